// The emulator's option set: every core option with its default, range and
// help text, plus the options that depend on the selected system (the system
// name, one option per slot and one per image device of its device tree, and
// the software name).
//
// The host layer derives its own option sets from this one, so that a single
// object holds every option of a run.
#pragma once

#include "options.h"
#include "osdcomm.h"
#include "emufwd.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class device_image_interface;
class emu_options;


//**************************************************************************
//  SLOT AND IMAGE SETTINGS
//**************************************************************************

// The setting of one slot of the selected system: the card plugged into it,
// optionally with a BIOS for that card.
class slot_option
{
public:
	slot_option(emu_options &host, std::string_view default_value);
	~slot_option();

	slot_option(slot_option const &) = delete;
	slot_option &operator=(slot_option const &) = delete;

	// the card in use: the one chosen, else the one the mounted software asks
	// for, else the slot's default
	std::string const &current_value() const;

	// empty when nothing was chosen; else the card, with ",bios=name" when a
	// BIOS was given
	std::string compose_text() const;

	bool specified() const { return m_specified; }
	std::string const &specified_value() const { return m_specified_value; }
	std::string const &bios() const { return m_requested_bios; }
	std::string const &default_card_software() const { return m_default_card_software; }
	std::string const &default_value() const { return m_default_value; }

	// chooses a card ("card" or "card,bios=name"); with peg, the choice is
	// held at the highest priority so that weaker sources cannot undo it
	void specify(std::string_view text, bool peg = false);

	// gives the card in use a BIOS, fixing the card as the chosen one
	void assign_bios(std::string_view bios);

	// the slot option's entry in the option list; none for a fixed slot or
	// once the entry was removed
	core_options::entry::shared_ptr option_entry() const { return m_entry.lock(); }

private:
	friend class emu_options;

	emu_options &m_host;
	bool m_specified = false;
	std::string m_specified_value;
	std::string m_requested_bios;
	std::string m_default_card_software;
	std::string m_default_value;
	core_options::entry::weak_ptr m_entry;
};


// The setting of one image device of the selected system: the file, or the
// software part, mounted in it.
class image_setting
{
public:
	image_setting(emu_options &host, std::string_view canonical_instance_name);
	~image_setting();

	image_setting(image_setting const &) = delete;
	image_setting &operator=(image_setting const &) = delete;

	std::string const &canonical_instance_name() const { return m_canonical_instance_name; }
	std::string const &value() const { return m_value; }

	// mounts a new file name or part reference; with peg, the choice is held
	// at the highest priority
	void assign_value(std::string_view text, bool peg = false);

	// none for an image device that is not user-loadable
	core_options::entry::shared_ptr option_entry() const { return m_entry.lock(); }

	// a line for the user, shown after the fatal error when the image
	// cannot be loaded from this value (what the system that gave the value
	// by default suggests doing instead); empty for none, and emptied when
	// another value is assigned
	std::string const &failure_hint() const { return m_failure_hint; }
	void set_failure_hint(std::string_view hint) { m_failure_hint = hint; }

private:
	friend class emu_options;

	emu_options &m_host;
	std::string m_canonical_instance_name;
	std::string m_value;
	std::string m_failure_hint;
	core_options::entry::weak_ptr m_entry;
};


// What a software item asks of the slots and image devices.
struct software_choices
{
	std::unordered_map<std::string, std::string> slot;      // slot name -> card option name
	std::unordered_map<std::string, std::string> image;     // instance name -> "list:software:part"
};


//**************************************************************************
//  EMULATOR OPTIONS
//**************************************************************************

class emu_options : public core_options
{
public:
	// which of the system-dependent options exist; fixed at construction
	enum support_level : u32
	{
		all_options = 0,            // system, software, slot and image options
		with_system_options = 1,    // system name only
		general_options_only = 2    // none: the bare arguments are plain texts
	};

	// the kind of user interface
	enum ui_option : u32
	{
		ui_cabinet = 0,
		ui_simple = 1
	};

	explicit emu_options(support_level support = all_options);
	~emu_options();

	support_level option_support() const { return m_support; }

	// the core option table (ends with an end row)
	static option_table_row const *option_table();

	// selected system
	game_driver const *system() const { return m_system; }
	char const *selected_name_text() const;
	std::string const &system_name() const { return m_system_name; }
	void select_system(std::string_view text);
	void select_system(game_driver const *system);

	// software named by the second bare argument
	std::string const &software_name() const { return m_software_name; }
	software_choices evaluate_software(std::string_view name);
	void assign_software(std::string_view name);

	// slot and image settings of the selected system
	slot_option *slot_option_by_name(std::string_view name);
	slot_option const *slot_option_by_name(std::string_view name) const;
	image_setting &image_option_by_name(std::string_view instance_name);
	std::unordered_map<std::string, slot_option> const &slot_options() const { return m_slot_options; }
	std::unordered_map<std::string, image_setting> const &image_settings() const { return m_image_settings; }
	static std::vector<std::string> image_option_names(device_image_interface const &image);

	// keeping the slot and image settings in step with the device tree
	bool sync_slot_options();
	bool sync_image_options();
	void reevaluate_slot_and_image_options();
	void refresh_default_card_software();
	std::string default_card_software_for(device_slot_interface &slot);

	// core configuration
	bool read_config() const { return flag("readconfig"); }
	bool write_config() const { return flag("writeconfig"); }

	// search paths
	char const *home_path() const { return value_text("homepath"); }
	char const *rom_path() const { return value_text("rompath"); }
	char const *hash_path() const { return value_text("hashpath"); }
	char const *sample_path() const { return value_text("samplepath"); }
	char const *art_path() const { return value_text("artpath"); }
	char const *ctrlr_path() const { return value_text("ctrlrpath"); }
	char const *ini_path() const { return value_text("inipath"); }
	char const *font_path() const { return value_text("fontpath"); }
	char const *cheat_path() const { return value_text("cheatpath"); }
	char const *crosshair_path() const { return value_text("crosshairpath"); }
	char const *plugins_path() const { return value_text("pluginspath"); }
	char const *language_path() const { return value_text("languagepath"); }
	char const *sw_path() const { return value_text("swpath"); }

	// output directories
	char const *cfg_directory() const { return value_text("cfg_directory"); }
	char const *nvram_directory() const { return value_text("nvram_directory"); }
	char const *input_directory() const { return value_text("input_directory"); }
	char const *state_directory() const { return value_text("state_directory"); }
	char const *snapshot_directory() const { return value_text("snapshot_directory"); }
	char const *diff_directory() const { return value_text("diff_directory"); }
	char const *comment_directory() const { return value_text("comment_directory"); }
	char const *share_directory() const { return value_text("share_directory"); }

	// state and playback
	char const *state() const { return value_text("state"); }
	bool autosave() const { return flag("autosave"); }
	bool rewind() const { return flag("rewind"); }
	int rewind_capacity() const { return value_integer("rewind_capacity"); }
	char const *playback() const { return value_text("playback"); }
	char const *record() const { return value_text("record"); }
	bool exit_after_playback() const { return flag("exit_after_playback"); }
	char const *mng_write() const { return value_text("mngwrite"); }
	char const *avi_write() const { return value_text("aviwrite"); }
	char const *wav_write() const { return value_text("wavwrite"); }
	char const *snap_name() const { return value_text("snapname"); }
	char const *snap_size() const { return value_text("snapsize"); }
	char const *snap_view() const { return value_text("snapview"); }
	bool snap_bilinear() const { return flag("snapbilinear"); }
	char const *state_name() const { return value_text("statename"); }
	bool burnin() const { return flag("burnin"); }

	// performance
	bool auto_frameskip() const { return flag("autoframeskip"); }
	int frameskip() const { return value_integer("frameskip"); }
	int seconds_to_run() const { return value_integer("seconds_to_run"); }
	bool throttle() const { return flag("throttle"); }
	bool sleep() const { return m_sleep; }
	float speed() const { return value_float("speed"); }
	bool refresh_speed() const { return m_refresh_speed; }
	bool low_latency() const { return flag("lowlatency"); }

	// render
	bool keep_aspect() const { return flag("keepaspect"); }
	bool uneven_stretch() const { return flag("unevenstretch"); }
	bool uneven_stretch_x() const { return flag("unevenstretchx"); }
	bool uneven_stretch_y() const { return flag("unevenstretchy"); }
	bool auto_stretch_xy() const { return flag("autostretchxy"); }
	bool int_overscan() const { return flag("intoverscan"); }
	int int_scale_x() const { return value_integer("intscalex"); }
	int int_scale_y() const { return value_integer("intscaley"); }

	// rotation
	bool rotate() const { return flag("rotate"); }
	bool ror() const { return flag("ror"); }
	bool rol() const { return flag("rol"); }
	bool auto_ror() const { return flag("autoror"); }
	bool auto_rol() const { return flag("autorol"); }
	bool flipx() const { return flag("flipx"); }
	bool flipy() const { return flag("flipy"); }

	// artwork
	bool artwork_crop() const { return flag("artwork_crop"); }
	char const *fallback_artwork() const { return value_text("fallback_artwork"); }
	char const *override_artwork() const { return value_text("override_artwork"); }

	// screen
	float brightness() const { return value_float("brightness"); }
	float contrast() const { return value_float("contrast"); }
	float gamma() const { return value_float("gamma"); }
	float pause_brightness() const { return value_float("pause_brightness"); }
	char const *effect() const { return value_text("effect"); }

	// vector
	float beam_width_min() const { return value_float("beam_width_min"); }
	float beam_width_max() const { return value_float("beam_width_max"); }
	float beam_dot_size() const { return value_float("beam_dot_size"); }
	float beam_intensity_weight() const { return value_float("beam_intensity_weight"); }
	float flicker() const { return value_float("flicker"); }

	// sound
	int sample_rate() const { return value_integer("samplerate"); }
	bool samples() const { return flag("samples"); }
	int volume() const { return value_integer("volume"); }
	bool compressor() const { return flag("compressor"); }
	int speaker_report() const { return value_integer("speaker_report"); }

	// input
	bool coin_lockout() const { return flag("coin_lockout"); }
	char const *ctrlr() const { return value_text("ctrlr"); }
	bool mouse() const { return flag("mouse"); }
	bool joystick() const { return flag("joystick"); }
	bool lightgun() const { return flag("lightgun"); }
	bool multi_keyboard() const { return flag("multikeyboard"); }
	bool multi_mouse() const { return flag("multimouse"); }
	bool steady_key() const { return flag("steadykey"); }
	bool ui_active() const { return flag("ui_active"); }
	bool offscreen_reload() const { return flag("offscreen_reload"); }
	char const *joystick_map() const { return value_text("joystick_map"); }
	float joystick_deadzone() const { return value_float("joystick_deadzone"); }
	float joystick_saturation() const { return value_float("joystick_saturation"); }
	bool natural_keyboard() const { return flag("natural"); }
	bool joystick_contradictory() const { return m_joystick_contradictory; }
	int coin_impulse() const { return m_coin_impulse; }

	// automatic enabling of input devices
	char const *paddle_device() const { return value_text("paddle_device"); }
	char const *adstick_device() const { return value_text("adstick_device"); }
	char const *pedal_device() const { return value_text("pedal_device"); }
	char const *dial_device() const { return value_text("dial_device"); }
	char const *trackball_device() const { return value_text("trackball_device"); }
	char const *lightgun_device() const { return value_text("lightgun_device"); }
	char const *positional_device() const { return value_text("positional_device"); }
	char const *mouse_device() const { return value_text("mouse_device"); }

	// debugging
	bool verbose() const { return flag("verbose"); }
	bool log() const { return flag("log"); }
	bool oslog() const { return flag("oslog"); }
	bool debug() const { return flag("debug"); }
	bool update_in_pause() const { return flag("update_in_pause"); }
	char const *debugger_script() const { return value_text("debugscript"); }
	bool debug_log() const { return flag("debuglog"); }

	// communication
	char const *comm_local_host() const { return value_text("comm_localhost"); }
	char const *comm_local_port() const { return value_text("comm_localport"); }
	char const *comm_remote_host() const { return value_text("comm_remotehost"); }
	char const *comm_remote_port() const { return value_text("comm_remoteport"); }
	bool comm_frame_sync() const { return flag("comm_framesync"); }

	// miscellaneous
	bool drc() const { return flag("drc"); }
	bool drc_use_c() const { return flag("drc_use_c"); }
	bool drc_log_uml() const { return flag("drc_log_uml"); }
	bool drc_log_native() const { return flag("drc_log_native"); }
	char const *bios() const { return value_text("bios"); }
	bool cheat() const { return flag("cheat"); }
	bool skip_gameinfo() const { return flag("skip_gameinfo"); }
	char const *ui_font() const { return value_text("uifont"); }
	ui_option ui() const { return m_ui; }
	char const *ram_size() const { return value_text("ramsize"); }
	bool confirm_quit() const { return flag("confirm_quit"); }
	bool ui_mouse() const { return flag("ui_mouse"); }
	char const *language() const { return value_text("language"); }
	bool nvram_save() const { return flag("nvram_save"); }

	// scripting
	char const *autoboot_command() const { return value_text("autoboot_command"); }
	int autoboot_delay() const { return value_integer("autoboot_delay"); }
	char const *autoboot_script() const { return value_text("autoboot_script"); }
	bool console() const { return flag("console"); }
	bool plugins() const { return flag("plugins"); }
	char const *plugin() const { return value_text("plugin"); }
	char const *no_plugin() const { return value_text("noplugin"); }

	// HTTP server
	bool http() const { return flag("http"); }
	int http_port() const { return value_integer("http_port"); }
	char const *http_root() const { return value_text("http_root"); }

protected:
	// a listing command given one plain system name selects that system, so
	// that its slot and image options exist for the rest of the command line
	void after_verb_argument() override;

private:
	friend class slot_option;
	friend class image_setting;

	bool flag(std::string_view name) const { return value_integer(name) != 0; }
	void apply_system(game_driver const *system);
	void add_slot_option_entry(std::string const &name, slot_option &option);
	void add_image_option_entry(device_image_interface const &image, image_setting &setting);

	support_level m_support;
	game_driver const *m_system = nullptr;
	std::unordered_map<std::string, slot_option> m_slot_options;
	std::unordered_map<std::string, image_setting> m_image_settings;
	std::unordered_map<std::string, image_setting *> m_image_settings_by_instance;
	s32 m_coin_impulse = 0;
	bool m_joystick_contradictory = false;
	bool m_sleep = true;
	bool m_refresh_speed = false;
	ui_option m_ui = ui_cabinet;
	std::string m_system_name;
	std::string m_software_name;
};
