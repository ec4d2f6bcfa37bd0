// The live machine built from a machine configuration.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"
#include "runtime/consumers.h"
#include "runtime/params.h"
#include "runtime/registration.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

#include "strformat.h"
#include "vecstream.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class bookkeeping_manager;
class config_file_manager;
class emu_file;
class rom_loader;
class input_manager;
class ioport_manager;
class machine_manager;
class memory_manager;
class natural_keyboard;
class osd_interface;
class output_manager;
class ui_manager;
class sound_manager;
class render_manager;
class tilemap_collection;
class crosshair_manager;
class network_manager;
class debug_view_collection;
class debugger_manager;
class image_manager;
class ui_input_manager;
class video_manager;

// A host date and time: the time value (seconds since 1970) with its
// local and UTC calendar fields.
struct host_datetime
{
	struct calendar_fields
	{
		u8 second = 0;      // 0-59
		u8 minute = 0;      // 0-59
		u8 hour = 0;        // 0-23
		u8 mday = 0;        // day of month, 1-31
		u8 month = 0;       // 0-11
		s32 year = 0;       // full year, such as 2023
		u8 weekday = 0;     // day of week, 0-6 from Sunday
		u16 day = 0;        // day of year, 0-365
		u8 is_dst = 0;      // daylight saving time in effect
	};

	host_datetime() : host_datetime(0) { }
	explicit host_datetime(s64 value);

	s64 time;
	calendar_fields local_time;
	calendar_fields utc_time;
};


// Notifications of machine events; each kind has its own list of notifiers.
enum machine_notification : int
{
	MACHINE_NOTIFY_FRAME = 0,
	MACHINE_NOTIFY_RESET,
	MACHINE_NOTIFY_PAUSE,
	MACHINE_NOTIFY_RESUME,
	MACHINE_NOTIFY_EXIT,
	MACHINE_NOTIFY_COUNT
};

using machine_notify_delegate = delegate<void ()>;

// The phases a machine goes through; notifiers may only be added while it
// starts.
enum machine_phase : s32
{
	MACHINE_PHASE_CONSTRUCTED = 0,
	MACHINE_PHASE_STARTING,
	MACHINE_PHASE_RESETTING,
	MACHINE_PHASE_RUNNING,
	MACHINE_PHASE_EXITING
};


class running_machine
{
public:
	// a machine driven by the front end's machine manager, whose hooks it
	// calls while it starts and runs
	running_machine(machine_config const &config, machine_manager &manager);
	// a machine without a manager: no hooks, no user interface, no host
	// services; used where a configuration is run on its own
	explicit running_machine(machine_config const &config);
	~running_machine();

	running_machine(running_machine const &) = delete;
	running_machine &operator=(running_machine const &) = delete;

	machine_config const &config() const { return m_config; }
	game_driver const &system() const { return m_system; }
	emu_options &options() const;
	device_t &root_device() const;
	machine_manager *manager() const { return m_manager; }
	osd_interface *osd_layer() const;
	save_state_registry &save() { return m_save; }
	memory_manager &memory() { return *m_memory; }
	ioport_manager &ioport() { return *m_ioport; }
	parameters_manager &parameters() { return m_parameters; }
	device_scheduler &scheduler() { return m_scheduler; }

	// the managers built by start-up; none before it.  A started machine has
	// every one of them
	config_file_manager &configuration() const { return *m_configuration; }
	bookkeeping_manager &bookkeeping() const { return *m_bookkeeping; }
	output_manager &output() const { return *m_output; }
	input_manager &input() const { return *m_input; }
	bool has_input() const { return bool(m_input); }
	ui_input_manager &ui_input() const { return *m_ui_input; }
	ui_manager *ui() const { return m_ui; }
	rom_loader &rom_load() const { return *m_romload; }
	image_manager &image() const { return *m_image; }
	natural_keyboard &natkeyboard() const { return *m_natkeyboard; }
	sound_manager &sound() const { return *m_sound; }
	render_manager &render() const { return *m_render; }
	video_manager &video() const { return *m_video; }
	tilemap_collection &tilemap() const { return *m_tilemap; }
	crosshair_manager &crosshair() const { return *m_crosshair; }
	network_manager &network() const { return *m_network; }
	// the debugger and its views, made by the start when debugging is
	// enabled; none otherwise
	debug_view_collection &debug_view() const { return *m_debug_view; }
	debug_view_collection *debug_view_ptr() const { return m_debug_view.get(); }
	debugger_manager &debugger() const { return *m_debugger; }
	debugger_manager *debugger_ptr() const { return m_debugger.get(); }

	std::string const &basename() const { return m_basename; }
	int sample_rate() const { return m_sample_rate; }
	bool ui_active() const { return m_ui_active; }
	void set_ui_active(bool active) { m_ui_active = active; }
	s64 base_time() const { return m_base_time; }
	void emulated_base_time(host_datetime &result) const { result = host_datetime(m_base_time); }

	// the scheduler's current emulated time
	attotime time() const { return m_scheduler.current_time(); }

	s32 phase() const { return m_phase; }
	bool exit_pending() const { return m_exit_pending; }
	// the run ended with an error (a fatal one, an exception): outputs that
	// replace a file keep the one there
	bool ended_by_error() const { return m_ended_by_error; }
	bool hard_reset_pending() const { return m_hard_reset_pending; }

	// the life of the machine: start, configuration and NVRAM, first reset,
	// timeslices until an exit or hard reset is requested, NVRAM and
	// configuration saved, exit notifiers; returns the exit code
	int run(bool quiet);

	// requests take effect between timeslices: each ends the running
	// device's timeslice
	void request_exit();
	void request_hard_reset();
	void request_soft_reset();
	void request_state_save(std::string_view name);
	void request_state_load(std::string_view name);
	// a state saved or loaded at once; what the popup says of the outcome,
	// empty when the request has to wait (a temporary timer in flight).
	// Refused inside a device's instruction (a memory access, a tap, a
	// watchpoint's action), as the state would hold half the instruction:
	// the popup then says why
	std::string save_state_immediately(std::string_view name);
	std::string load_state_immediately(std::string_view name);
	// why a state cannot be saved (or loaded) at once at this moment, or
	// nothing when it can
	std::string immediate_state_refusal(bool loading) const;
	// why a save or load of the registry came to the result (not ok): for
	// a load, the value a check refused when one did, else what the
	// result means; the words a refused state file's line ends with
	std::string state_failure_reason(state_result result, bool loading) const;
	// true while a device's instruction is under way: a memory access, a
	// tap or a watchpoint's action runs inside it; the debugger's hook
	// before each instruction and everything outside a device's run stand
	// between two instructions
	bool inside_instruction() const;
	void handle_pending_save_load();
	bool save_load_pending() const { return m_saveload_request != SAVELOAD_NONE; }
	std::string const &pending_state_file() const { return m_pending_state_file; }

	// where states and NVRAM live
	std::string state_file_path(std::string_view name, std::optional<std::string> &searchpath) const;
	std::string expand_state_name(std::string_view name_template) const;
	std::string nvram_name_for(device_t &device) const;
	void load_all_nvram();
	void save_all_nvram();

	// rewind steps of the save-state registry's rewind buffer
	bool rewind_capture_state();
	bool rewind_one_step();
	void discard_rewind_future();

	// the debugger takes the open debug log over
	std::unique_ptr<emu_file> take_debug_log();

	// notifiers: exit notifiers run newest first, the others in order of
	// registration; added only while the machine starts
	void add_notifier(machine_notification kind, machine_notify_delegate callback, bool first = false);
	void fire_notification(machine_notification kind);
	// the same, for a part that can be destroyed before the machine: the
	// registration lasts as long as the handle
	[[nodiscard]] machine_registration add_owned_notifier(machine_notification kind, machine_notify_delegate callback, bool first = false);

	// logging goes to every registered callback; nothing is formatted when
	// there is none.  Callbacks are refused once the machine has started.
	bool allow_logging() const { return !m_logerror_list.empty(); }
	// error.log is open and written (-log), not only some other log
	bool writes_error_log() const;
	void add_logerror_callback(std::function<void (char const *)> callback);
	[[nodiscard]] machine_registration add_owned_logerror_callback(std::function<void (char const *)> callback);
	void emit_log_text(char const *text);

	// formats one message into the shared buffer and hands it to the callbacks
	template <typename Format, typename... Params>
	void logerror(Format &&fmt, Params &&... args)
	{
		if (m_logerror_list.empty())
			return;
		m_string_buffer.clear();
		m_string_buffer.seekp(0);
		util::format_to_stream(m_string_buffer, std::forward<Format>(fmt), std::forward<Params>(args)...);
		m_string_buffer.put('\0');
		emit_log_text(m_string_buffer.contents().data());
	}

	// pop-up messages on the user interface, shown longer the longer they are
	template <typename Format, typename... Params>
	void show_popup_message(Format &&fmt, Params &&... args)
	{
		show_popup_now(util::string_format(std::forward<Format>(fmt), std::forward<Params>(args)...));
	}
	void clear_popup_message();
	void show_popup_text(char const *text);
	void show_popup_formatted(char const *format, char const *argument);

	// pause: the machine also counts as paused while it is not running
	bool paused() const { return m_paused || (m_phase != MACHINE_PHASE_RUNNING); }
	void enter_pause();
	void leave_pause();
	void flip_pause_state();

	// a reproducible random sequence, saved with the machine
	u32 random_number();

	// "'tag' (PC)" of the processor executing now, else "(no context)"
	std::string context_description() const;

	// while a guard lives, device handlers avoid side effects (the debugger
	// reading memory)
	class side_effects_guard
	{
	public:
		explicit side_effects_guard(running_machine &machine) : m_machine(machine) { ++m_machine.m_side_effects_suppressed; }
		~side_effects_guard() { if (m_armed) --m_machine.m_side_effects_suppressed; }
		side_effects_guard(side_effects_guard &&that) noexcept : m_machine(that.m_machine), m_armed(that.m_armed) { that.m_armed = false; }
		side_effects_guard(side_effects_guard const &) = delete;
		side_effects_guard &operator=(side_effects_guard const &) = delete;
	private:
		running_machine &m_machine;
		bool m_armed = true;
	};
	side_effects_guard disable_side_effects() { return side_effects_guard(*this); }
	bool side_effects_disabled() const { return m_side_effects_suppressed != 0; }

	// who consumes the pixels, the sound and the user interface now
	consumer_registry &consumers() { return m_consumers; }
	consumer_registry const &consumers() const { return m_consumers; }

	// whether a user interface can be seen or read: a host display shows
	// it; without one a script or a web server's client may read it
	bool ui_observed() const;

	u32 debug_flags() const { return m_debug_flags; }
	bool debugger_enabled() const { return (m_debug_flags & DEBUG_FLAG_ENABLED) != 0; }
	void set_debug_flags(u32 flags);
	void break_into_debugger();
	// makes the debugger's view collection and then the debugger, when
	// debugging is enabled and they do not exist yet; part of the start
	void start_debugger();

	static constexpr u32 DEBUG_FLAG_ENABLED = 0x00000001;
	static constexpr u32 DEBUG_FLAG_CALL_HOOK = 0x00000002;
	static constexpr u32 DEBUG_FLAG_OSD_ENABLED = 0x00001000;

	// start-up: the services the devices need, then every device
	void start_machine();
	void start_every_device();
	// what the run loop does between the start and its first timeslice: the
	// settings and non-volatile memory loaded, save registration closed, the
	// first reset done; the machine is then in its running phase
	void enter_running_phase();

	// a machine whose devices are started one by one, without start_machine,
	// gets its host input here: the input manager (when it has none yet) and
	// the host devices the function registers with it, as the host layer
	// registers its own while a machine starts
	input_manager &start_host_input(std::function<void (input_manager &)> const &register_devices);

	// the machine's own notifiers, timer callback and save-state callbacks
	void soft_reset(s32 param);
	void reset_every_device();
	void stop_every_device();
	void hold_web_clients_consumer();
	void presave_all_devices();
	void postload_all_devices();

private:
	enum : s32 { SAVELOAD_NONE = 0, SAVELOAD_SAVE = 1, SAVELOAD_LOAD = 2 };

	void common_construct();
	void set_saveload_request(std::string_view name, s32 request);
	void end_timeslice_for_state_request();
	std::string state_immediately(std::string_view name, bool loading);
	void show_popup_now(std::string const &text);
	void write_error_log(char const *text);
	void run_loop(bool quiet);

	// destroyed in reverse order: the log buffer first, then the scheduler
	// with every timer, then the other embedded services, the lists, the log
	// files and last the owned managers
	u32 m_side_effects_suppressed = 0;
	u32 m_debug_flags = 0;
	consumer_registry m_consumers;
	// the web server's clients see the user interface
	consumer_handle m_http_ui;
	machine_config const &m_config;
	game_driver const &m_system;
	machine_manager *m_manager;
	ui_manager *m_ui = nullptr;
	std::unique_ptr<bookkeeping_manager> m_bookkeeping;
	std::unique_ptr<config_file_manager> m_configuration;
	std::unique_ptr<output_manager> m_output;
	std::unique_ptr<input_manager> m_input;
	std::unique_ptr<ui_input_manager> m_ui_input;
	std::unique_ptr<natural_keyboard> m_natkeyboard;
	std::unique_ptr<render_manager> m_render;
	std::unique_ptr<video_manager> m_video;
	std::unique_ptr<sound_manager> m_sound;
	std::unique_ptr<rom_loader> m_romload;
	std::unique_ptr<image_manager> m_image;
	std::unique_ptr<tilemap_collection> m_tilemap;
	std::unique_ptr<crosshair_manager> m_crosshair;
	std::unique_ptr<network_manager> m_network;
	std::unique_ptr<debug_view_collection> m_debug_view;
	std::unique_ptr<debugger_manager> m_debugger;
	s32 m_phase = MACHINE_PHASE_CONSTRUCTED;
	bool m_paused = false;
	bool m_hard_reset_pending = false;
	bool m_exit_pending = false;
	bool m_ended_by_error = false;
	scheduler_timer *m_soft_reset_timer = nullptr;
	u32 m_rand_seed = 0x9d14abd7;
	bool m_ui_active = false;
	s64 m_base_time = 0;
	std::string m_basename;
	int m_sample_rate = 0;
	std::unique_ptr<emu_file> m_logfile;
	std::unique_ptr<emu_file> m_debuglogfile;
	// the save or load request being handled
	s32 m_saveload_request = SAVELOAD_NONE;
	attotime m_saveload_request_time;
	bool m_saveload_put_off_said = false;   // the request was said to wait for a temporary timer
	bool m_saveload_timers_logged = false;  // the timers that held it are in the error log
	std::string m_pending_state_file;
	// the popups an immediate save or load shows, kept for its caller
	bool m_keep_popups = false;
	std::string m_kept_popups;
	std::optional<std::string> m_pending_searchpath;
	// the requests asked for while one was pending, each made in its turn
	struct state_request
	{
		s32 request;
		std::string file;
		std::optional<std::string> searchpath;
		attotime time;
	};
	std::deque<state_request> m_queued_state_requests;
	state_request current_state_request() const;
	void begin_state_request(state_request request);
	void handle_state_request();
	// a line about a state request that waited: the error channel (a
	// warning, or an error), the popup, and the debugger's console, where
	// the console's command that asked for it does not print it itself
	void say_state_line(std::string const &line, bool error);
	// shared with the weak references of the owned registrations' handles
	std::vector<std::shared_ptr<machine_notify_delegate>> m_notifier_lists[MACHINE_NOTIFY_COUNT];
	std::vector<std::shared_ptr<std::function<void (char const *)>>> m_logerror_list;
	save_state_registry m_save;
	// the memory and input-port managers are built with the machine, right
	// after the save-state registry, and live as long as it does; they are
	// held by pointer only so that this header need not parse theirs
	std::unique_ptr<memory_manager> m_memory;
	std::unique_ptr<ioport_manager> m_ioport;
	parameters_manager m_parameters;
	device_scheduler m_scheduler;
	util::ovectorstream m_string_buffer;
};
