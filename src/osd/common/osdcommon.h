// The shared part of every host OSD object: the provider registry and the
// selected provider of each kind, the frame watchdog, the routing of the
// output channels to the standard streams, and the help texts of the
// provider options, which list the providers this build can use.  The
// host's own object derives from it and adds windows, video and input.
#pragma once

#include "osdepend.h"
#include "osdcore.h"
#include "modules/osdmodule.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class frame_watchdog;
class input_type_entry;
class monitor_module;
class osd_options;
struct menu_entry;

class osd_common_t : public osd_interface, public osd_output
{
public:
	// pushes the object's output handler
	explicit osd_common_t(osd_options &options);
	~osd_common_t() override;

	// osd_interface
	void init_machine(running_machine &machine) override;
	void frame_update(bool skip_redraw) override;
	void poll_input() override = 0;
	bool input_state_changes(u64 &count) override;
	void input_catch_up(u64 up_to) override;
	u64 input_events_queued() override;
	void input_poll_limit(u64 up_to) override;
	void set_verbose_output(bool on) override;
	void start_debugger() override;
	void enter_debugger(device_t &device, bool first_stop) override;
	u64 debugger_input_taken() override;
	void stream_audio(s16 const *samples, int frames) override;
	void set_output_attenuation(int attenuation) override;
	bool sound_disabled() const override;
	void adjust_input_type_list(std::vector<input_type_entry> &typelist) override { }
	void record_audio(s16 const *samples, int frames) override { }
	std::vector<menu_entry> slider_list() override;
	std::unique_ptr<osd_font> make_font() override;
	bool list_font_families(std::string const &font_path, std::vector<std::pair<std::string, std::string> > &result) override;
	bool run_osd_command(char const *verb) override;
	std::unique_ptr<osd_midi_device> make_midi_device() override;
	std::string clipboard_text() override;
	std::error_condition put_clipboard_text(std::string_view text) override;
	std::vector<std::string> network_adapters() override;

	// creates every provider in the fixed order, keeps those this host can
	// use and rewrites the provider options' help texts
	virtual void register_modules();
	virtual void refresh_debugger_ui();
	// selects and starts the providers of the machine
	virtual void start_subsystems();
	virtual bool start_video() { return true; }
	virtual void register_video_modes() { }
	virtual bool start_windows() { return true; }
	virtual void resume_input();
	virtual void stop_video() { stop_windows(); }
	virtual void stop_windows() { }
	virtual void destroy_windows() { }
	virtual void on_machine_exit();
	virtual void add_video_mode(char const *name) { m_video_names.push_back(name); }
	virtual osd_options &option_set() { return m_options; }
	virtual bool start_input();
	virtual void pause_input();
	virtual void collect_sliders() { }
	virtual void recollect_sliders_if_changed() { }

	// osd_output: errors and warnings to standard error, information to
	// standard output, verbose messages to standard output while verbose
	// output is on, debug messages nowhere
	void write_channel_text(osd_output_channel channel, std::string_view text) override;

	// selects the provider of one kind from the option named after it
	osd_module *choose_provider(osd_options &options, char const *kind);
	// Why the ImGui debugger cannot draw, or nothing where it can; "auto"
	// asks before it picks it, and -debug in a window says it where "auto"
	// then starts no debugger.  It draws into the emulation window through the OpenGL
	// renderer.  Here, with no windows of its own, a display and a video
	// option that reaches OpenGL; a host with windows answers from the
	// renderer its video start settled on.
	virtual std::string why_imgui_cannot_draw(osd_options const &options) const;

	running_machine *machine() const { return m_machine; }
	bool verbose() const { return m_verbose; }
	provider_module_registry &registry() { return m_registry; }
	frame_watchdog *watchdog() const { return m_watchdog.get(); }
	std::vector<char const *> const &video_names() const { return m_video_names; }

	// the selected providers (null until the machine starts them)
	font_module *font_provider() const { return m_font_module; }
	sound_module *sound_provider() const { return m_sound; }
	debug_module *debugger_provider() const { return m_debugger; }
	midi_module *midi_provider() const { return m_midi; }
	input_module *keyboard_input() const { return m_keyboard_input; }
	input_module *mouse_input() const { return m_mouse_input; }
	input_module *lightgun_input() const { return m_lightgun_input; }
	input_module *joystick_input() const { return m_joystick_input; }
	output_module *output_provider() const { return m_output; }
	monitor_module *monitor_provider() const { return m_monitor_module; }

	// names joined for a help text: "a", "a or b", "a, b or c"
	static std::string join_provider_names(std::vector<std::string> const &names);

protected:
	// replaces an option's help text by its text followed by the names
	void update_option(char const *option_name, std::vector<std::string> const &names);

	running_machine *m_machine = nullptr;
	osd_options &m_options;
	bool m_verbose = false;
	// -debug has said why "auto" started no debugger (once a run)
	bool m_said_no_debugger = false;
	provider_module_registry m_registry;

	font_module *m_font_module = nullptr;
	sound_module *m_sound = nullptr;
	debug_module *m_debugger = nullptr;
	midi_module *m_midi = nullptr;
	input_module *m_keyboard_input = nullptr;
	input_module *m_mouse_input = nullptr;
	input_module *m_lightgun_input = nullptr;
	input_module *m_joystick_input = nullptr;
	output_module *m_output = nullptr;
	monitor_module *m_monitor_module = nullptr;

	std::unique_ptr<frame_watchdog> m_watchdog;
	std::vector<menu_entry> m_sliders;
	std::vector<char const *> m_video_names;
	std::unordered_map<std::string, std::string> m_option_descs;
	std::unordered_map<std::string, char const *> m_plain_descs;   // the texts they replaced

private:
	static void output_notifier_callback(char const *outname, s32 value, void *param);
};

// the host's default key bindings, with the UI-mode key of the options
void osd_default_host_keys(osd_options const &options, std::vector<input_type_entry> &typelist);
