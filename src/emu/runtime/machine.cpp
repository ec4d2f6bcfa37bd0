// The live machine.

#include "runtime/machine.h"
#include "runtime/lostoutput.h"
#include "media/image.h"
#include "media/romload.h"

#include "runtime/bookkeeping.h"
#include "runtime/config.h"
#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "debugger/debugvw.h"
#include "device/devcpu.h"
#include "device/device.h"
#include "media/diimage.h"
#include "device/dinvram.h"
#include "device/dirtc.h"
#include "audio/soundmgr.h"
#include "device/distate.h"
#include "runtime/driver.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/filereplace.h"
#include "media/fileio.h"
#include "memory/emumem.h"
#include "http/http.h"
#include "http/machine_route.h"
#include "http/network.h"
#include "input/input.h"
#include "input/ioport.h"
#include "input/natkeyboard.h"
#include "input/uiinput.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "runtime/output.h"
#include "runtime/rewind.h"
#include "ui/uimain.h"
#include "display/tilemap.h"
#include "render/crsshair.h"
#include "display/video.h"
#include "render/render.h"

#include "corefile.h"
#include "delegate.h"
#include "osdfile.h"
#include "osdprint.h"
#include "osdepend.h"
#include "osdentry.h"
#include "osdfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>

#include <cxxabi.h>

namespace {

// a type's name as written in the source ("std::system_error"), not the
// compiler's encoded form that type_info gives
std::string readable_type_name(std::type_info const &type)
{
	int status = 0;
	std::unique_ptr<char, void (*)(void *)> const plain(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
	return (status == 0 && plain) ? std::string(plain.get()) : std::string(type.name());
}

host_datetime::calendar_fields calendar_of(std::tm const &t)
{
	host_datetime::calendar_fields result;
	result.second = u8(t.tm_sec);
	result.minute = u8(t.tm_min);
	result.hour = u8(t.tm_hour);
	result.mday = u8(t.tm_mday);
	result.month = u8(t.tm_mon);
	result.year = s32(t.tm_year) + 1900;
	result.weekday = u8(t.tm_wday);
	result.day = u16(t.tm_yday);
	result.is_dst = (t.tm_isdst > 0) ? 1 : 0;
	return result;
}

// every walk of the device tree visits a device before its children, the
// children in list order, and goes at most this deep below the root
constexpr int MAX_TREE_DEPTH = 255;

// the host's path separator in state and NVRAM file names
constexpr char PATH_SEPARATOR[] = "/";

template <typename Action>
void for_each_device(device_t &device, Action &&action, int depth = 0)
{
	action(device);
	if (depth < MAX_TREE_DEPTH)
		for (device_t *child = device.first_child(); child; child = child->next())
			for_each_device(*child, action, depth + 1);
}

} // anonymous namespace


host_datetime::host_datetime(s64 value)
	: time(value)
{
	std::time_t const t = std::time_t(value);
	std::tm fields;
	if (localtime_r(&t, &fields))
		local_time = calendar_of(fields);
	if (gmtime_r(&t, &fields))
		utc_time = calendar_of(fields);
}


running_machine::running_machine(machine_config const &config, machine_manager &manager)
	: m_config(config)
	, m_system(config.gamedrv())
	, m_manager(&manager)
	, m_save(*this)
	, m_memory(std::make_unique<memory_manager>(*this))
	, m_ioport(std::make_unique<ioport_manager>(*this))
	, m_parameters(*this)
	, m_scheduler(*this)
{
	common_construct();
}

running_machine::running_machine(machine_config const &config)
	: m_config(config)
	, m_system(config.gamedrv())
	, m_manager(nullptr)
	, m_save(*this)
	, m_memory(std::make_unique<memory_manager>(*this))
	, m_ioport(std::make_unique<ioport_manager>(*this))
	, m_parameters(*this)
	, m_scheduler(*this)
{
	common_construct();
}

void running_machine::common_construct()
{
	emu_options &opts = options();
	m_ui_active = opts.value_integer("ui_active") != 0;
	m_basename = m_system.name;
	m_sample_rate = opts.value_integer("samplerate");

	for_each_device(root_device(), [this] (device_t &device) { device.bind_machine(*this); });

	if (opts.value_integer("debug") != 0)
		set_debug_flags(DEBUG_FLAG_ENABLED | DEBUG_FLAG_CALL_HOOK | DEBUG_FLAG_OSD_ENABLED);
}

void running_machine::set_debug_flags(u32 flags)
{
	m_debug_flags = flags;
}

running_machine::~running_machine()
{
}

// The web server's clients see the user interface while any is connected:
// a client that connects is served from the next frame, and the last one
// closing lets the user interface rest from the next frame.
void running_machine::hold_web_clients_consumer()
{
	http_manager const *const http = m_manager ? m_manager->http() : nullptr;
	m_consumers.hold_while(m_http_ui, consumer_kind::ui, http && http->client_count() != 0);
}

bool running_machine::ui_observed() const
{
	return !m_render || m_consumers.consumed(consumer_kind::ui);
}

emu_options &running_machine::options() const
{
	return m_config.options();
}

device_t &running_machine::root_device() const
{
	return m_config.root_device();
}

osd_interface *running_machine::osd_layer() const
{
	return m_manager ? &m_manager->osd() : nullptr;
}


//**************************************************************************
//  LOGGING AND POP-UPS
//**************************************************************************

void running_machine::add_logerror_callback(std::function<void (char const *)> callback)
{
	// the set of sinks is fixed once the machine leaves its start; a machine
	// not yet run (constructed only) may take sinks too, so code that drives
	// a machine without the run loop can see its log
	if (m_phase > MACHINE_PHASE_STARTING)
		throw emu_fatalerror("Can only call running_machine::add_logerror_callback at init time!");
	m_string_buffer.reserve(1024);
	m_logerror_list.push_back(std::make_shared<std::function<void (char const *)>>(std::move(callback)));
}

machine_registration running_machine::add_owned_logerror_callback(std::function<void (char const *)> callback)
{
	add_logerror_callback(std::move(callback));
	std::shared_ptr<std::function<void (char const *)>> const &entry = m_logerror_list.back();
	return machine_registration(entry,
			[this, raw = entry.get()] ()
			{
				std::erase_if(m_logerror_list, [raw] (auto const &item) { return item.get() == raw; });
			});
}

void running_machine::emit_log_text(char const *text)
{
	// by index: a callback taken back while the text goes out only shortens
	// the list
	for (size_t index = 0; index < m_logerror_list.size(); ++index)
		(*m_logerror_list[index])(text);
}

bool running_machine::writes_error_log() const
{
	return m_logfile && m_logfile->is_open();
}

void running_machine::write_error_log(char const *text)
{
	if (!m_logfile || !m_logfile->is_open())
		return;

	// a log that fails (a full disk, a reader that takes nothing) is said
	// once and closed; the machine goes on
	std::string_view const line(text);
	util::core_file &file = *m_logfile;
	std::size_t actual = 0;
	std::error_condition err = file.write(line.data(), line.size(), actual);
	if (!err && (actual != line.size()))
		err = std::errc::io_error;
	if (!err)
		err = file.flush();
	if (err)
	{
		m_logfile->close();
		report_lost_output("Error writing error.log (%s): the log ends here\n", osd_error_text(err));
	}
}

void running_machine::show_popup_now(std::string const &text)
{
	// two seconds, and one more for every 40 characters
	s32 const seconds = s32(text.length() / 40 + 2);
	if (m_keep_popups)
		m_kept_popups += (m_kept_popups.empty() ? "" : "\n") + text;
	if (m_ui)
		m_ui->show_timed_popup(seconds, text);
}

void running_machine::clear_popup_message()
{
	if (m_ui)
		m_ui->show_timed_popup(0, " ");
}

void running_machine::show_popup_text(char const *text)
{
	if (!text)
		clear_popup_message();
	else
		show_popup_now(text);
}

void running_machine::show_popup_formatted(char const *format, char const *argument)
{
	if (!format)
		clear_popup_message();
	else
		show_popup_now(util::string_format(format, argument ? argument : ""));
}


//**************************************************************************
//  NOTIFIERS
//**************************************************************************

void running_machine::add_notifier(machine_notification kind, machine_notify_delegate callback, bool first)
{
	if (m_phase != MACHINE_PHASE_STARTING)
		throw emu_fatalerror("Can only call running_machine::add_notifier at init time!");

	// exit notifiers run in reverse order of registration
	auto &list = m_notifier_lists[kind];
	auto item = std::make_shared<machine_notify_delegate>(std::move(callback));
	if (first || kind == MACHINE_NOTIFY_EXIT)
		list.insert(list.begin(), std::move(item));
	else
		list.push_back(std::move(item));
}

machine_registration running_machine::add_owned_notifier(machine_notification kind, machine_notify_delegate callback, bool first)
{
	add_notifier(kind, std::move(callback), first);
	auto &list = m_notifier_lists[kind];
	std::shared_ptr<machine_notify_delegate> const &entry = (first || kind == MACHINE_NOTIFY_EXIT) ? list.front() : list.back();

	// the entry is emptied, not erased, so that a list being fired keeps its
	// shape; the firing skips empty entries
	return machine_registration(entry, [raw = entry.get()] () { *raw = machine_notify_delegate(); });
}

void running_machine::fire_notification(machine_notification kind)
{
	for (auto const &notifier : m_notifier_lists[kind])
		if (!notifier->isnull())
			(*notifier)();
}


//**************************************************************************
//  SMALL SERVICES
//**************************************************************************

void running_machine::enter_pause()
{
	if (m_paused)
		return;
	m_paused = true;
	fire_notification(MACHINE_NOTIFY_PAUSE);
}

void running_machine::leave_pause()
{
	if (!m_paused)
		return;
	m_paused = false;
	fire_notification(MACHINE_NOTIFY_RESUME);
}

void running_machine::flip_pause_state()
{
	if (paused())
	{
		discard_rewind_future();
		leave_pause();
	}
	else
	{
		enter_pause();
	}
}

u32 running_machine::random_number()
{
	m_rand_seed = m_rand_seed * 1664525U + 1013904223U;
	return (m_rand_seed >> 16) | (m_rand_seed << 16);
}

std::string running_machine::context_description() const
{
	device_execute_interface *const executing = m_scheduler.currently_executing();
	if (executing)
	{
		cpu_device *const cpu = dynamic_cast<cpu_device *>(&executing->device());
		if (cpu)
		{
			device_memory_interface &memory = *cpu;
			if (memory.has_space(0))
			{
				address_space &space = memory.space(0);
				device_state_interface &state = *cpu;
				u64 const pc = state.state_find_entry(STATE_GENPC) ? state.pc() : 0;
				if (space.is_octal())
					return util::string_format("'%s' (%0*o)", cpu->tag(), space.logaddrchars(), pc);
				return util::string_format("'%s' (%0*X)", cpu->tag(), space.logaddrchars(), pc);
			}
		}
	}
	return "(no context)";
}

void running_machine::break_into_debugger()
{
	if (debugger_enabled() && m_debugger)
		m_debugger->request_break();
}

void running_machine::start_debugger()
{
	if (!debugger_enabled() || m_debugger)
		return;
	m_debug_view = std::make_unique<debug_view_collection>(*this);
	m_debugger = std::make_unique<debugger_manager>(*this);

	// the host's front end starts once the debugger is whole, so that one
	// that refuses to start ends the run with the debugger's exit handling
	// in place
	if (osd_interface *const osd = osd_layer())
		osd->start_debugger();
}


//**************************************************************************
//  START-UP
//**************************************************************************

void running_machine::start_machine()
{
	m_phase = MACHINE_PHASE_STARTING;

	// each manager may use, while it is built, only those built before it;
	// managers of the render, sound, video, image and debugger layers take
	// their places in this sequence as they are added
	m_configuration = std::make_unique<config_file_manager>(*this);
	m_input = std::make_unique<input_manager>(*this);
	m_output = std::make_unique<output_manager>(*this);
	m_render = std::make_unique<render_manager>(*this);
	m_bookkeeping = std::make_unique<bookkeeping_manager>(*this, *m_configuration);

	m_soft_reset_timer = &m_scheduler.allocate_timer(timer_expired_delegate(VORN_FUNC(running_machine::soft_reset), this));
	m_soft_reset_timer->set_shortest_period(attotime::never);

	m_ui_input = std::make_unique<ui_input_manager>(*this);
	if (osd_interface *const osd = osd_layer())
		osd->init_machine(*this);
	m_video = std::make_unique<video_manager>(*this);
	m_ui = m_manager ? m_manager->create_user_interface(*this) : nullptr;

	// the emulated clock starts at the host's time, unless an input playback
	// recorded its own start
	m_base_time = s64(std::time(nullptr));
	s64 const recorded = m_ioport->build_all_ports();
	if (recorded != 0)
		m_base_time = recorded;

	m_natkeyboard = std::make_unique<natural_keyboard>(*this);
	m_sound = std::make_unique<sound_manager>(*this);
	for_each_device(root_device(), [] (device_t &device) { device.prepare_log_buffer(); });
	m_romload = std::make_unique<rom_loader>(*this);
	m_memory->initialize_spaces();
	m_save.save_item(nullptr, "global", nullptr, 0, m_rand_seed, "m_rand_seed");
	m_image = std::make_unique<image_manager>(*this);
	m_tilemap = std::make_unique<tilemap_collection>(*this);
	m_crosshair = std::make_unique<crosshair_manager>(*this);
	m_network = std::make_unique<network_manager>(*this);
	// when debugging, the debugger's views and then the debugger itself
	start_debugger();

	if (m_manager)
		m_manager->on_managers_ready(*this);

	for_each_device(root_device(), [] (device_t &device) { device.resolve_finders_and_bind(); });

	add_notifier(MACHINE_NOTIFY_RESET, machine_notify_delegate(VORN_FUNC(running_machine::reset_every_device), this));
	add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(VORN_FUNC(running_machine::stop_every_device), this));
	if (http_manager const *const http = m_manager ? m_manager->http() : nullptr; http && http->is_active())
	{
		hold_web_clients_consumer();
		add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate(VORN_FUNC(running_machine::hold_web_clients_consumer), this));
	}

	m_save.add_before_save_callback(save_prepost_delegate(VORN_FUNC(running_machine::presave_all_devices), this));
	start_every_device();
	m_save.add_after_load_callback(save_prepost_delegate(VORN_FUNC(running_machine::postload_all_devices), this));

	m_output->register_saved_values();
	// layout items bind to the outputs and inputs the devices made
	m_render->resolve_item_tags();

	if (m_manager)
		m_manager->on_devices_started(*this);

	// the outputs that replace what was there are made once the start can
	// no longer fail for a missing ROM or a device: the input recording
	// first, which stops the start where it cannot be made, then the movies
	m_ioport->record_init();
	m_video->begin_recording_from_options();

	emu_options &opts = options();
	char const *const state = opts.state();
	if (state && *state)
		request_state_load(state);
	else if (opts.autosave() && (m_system.flags & MACHINE_SUPPORTS_SAVE))
		request_state_load("auto");
	if (opts.autosave() && !(m_system.flags & MACHINE_SUPPORTS_SAVE))
	{
		// the "auto" state is only for the systems that save theirs: the
		// option is taken and does nothing, which the run says once
		bool said = false;
		bool &said_before = m_manager ? m_manager->said_no_autosave() : said;
		if (!said_before)
			osd_print_warning("Warning: -autosave loads and saves no state here: %s (%s) is not marked as saving its state, "
					"so no \"auto\" state is loaded at the start or saved at the exit (a state named in a request or by -state still is)\n",
					m_system.type.fullname, m_system.name);
		said_before = true;
	}

	if (m_manager)
		m_manager->attach_scripting();
}

input_manager &running_machine::start_host_input(std::function<void (input_manager &)> const &register_devices)
{
	// the input classes and their devices are made only while starting
	s32 const phase = m_phase;
	m_phase = MACHINE_PHASE_STARTING;
	try
	{
		if (!m_input)
			m_input = std::make_unique<input_manager>(*this);
		if (register_devices)
			register_devices(*m_input);
	}
	catch (...)
	{
		m_phase = phase;
		throw;
	}
	m_phase = phase;
	return *m_input;
}

void running_machine::start_every_device()
{
	// a device whose dependencies have not started is tried again on the
	// next pass, as long as every pass starts at least one more device
	int last = -1;
	while (last != 0)
	{
		int failed = 0;
		for_each_device(root_device(), [this, &failed] (device_t &device)
		{
			if (device.started())
				return;
			if (!device.machine_ptr())
				device.bind_machine(*this);
			osd_print_verbose("Starting %s '%s'\n", device.name(), device.tag());
			try
			{
				device.start_device();
			}
			catch (device_missing_dependencies const &)
			{
				osd_print_verbose("  (missing dependencies; rescheduling)\n");
				++failed;
			}
		});

		if (failed == last)
			throw emu_fatalerror("Circular dependency in device startup!");
		last = failed;
	}
}


void running_machine::enter_running_phase()
{
	if (m_manager)
		m_manager->on_settings_about_to_load(*this);
	m_configuration->read_all_files();

	// no save item may be added from here on; the items take their final order
	m_save.set_registration_open(false);

	load_all_nvram();

	host_datetime const now(m_base_time);
	for_each_device(root_device(), [&now] (device_t &device)
	{
		device_rtc_interface *const rtc = dynamic_cast<device_rtc_interface *>(&device);
		if (rtc && rtc->accepts_host_time())
			rtc->set_time_from_host(now);
	});

	m_sound->set_muted(false, sound_manager::MUTE_REASON_UI);
	m_sound->start_recording();

	m_hard_reset_pending = false;
	if (m_manager)
		m_manager->on_before_first_reset(*this);

	// the first reset, performed directly
	soft_reset(0);

	if (m_saveload_request != SAVELOAD_NONE)
		handle_pending_save_load();
}


//**************************************************************************
//  RUN LOOP
//**************************************************************************

int running_machine::run(bool quiet)
{
	int error = 0;
	try
	{
		run_loop(quiet);
	}
	catch (emu_fatalerror const &fatal)
	{
		osd_print_error("Fatal error: %s\n", fatal.what());
		error = fatal.exit_status() ? fatal.exit_status() : 3;
	}
	catch (emu_exception const &)
	{
		osd_print_error("Caught unhandled emulator exception\n");
		error = 3;
	}
	catch (binding_type_exception const &failure)
	{
		osd_print_error("Error performing a late bind of function expecting type %s to instance of type %s\n", readable_type_name(failure.target_type()), readable_type_name(failure.actual_type()));
		error = 3;
	}
	catch (tag_add_exception const &failure)
	{
		osd_print_error("Tag '%s' already exists in tagged map\n", failure.tag());
		error = 3;
	}
	catch (std::exception const &failure)
	{
		osd_print_error("Caught unhandled %s exception: %s\n", readable_type_name(typeid(failure)), failure.what());
		error = 3;
	}
	catch (...)
	{
		osd_print_error("Caught unhandled exception\n");
		error = 3;
	}

	m_ended_by_error = (error != 0);
	m_phase = MACHINE_PHASE_EXITING;
	fire_notification(MACHINE_NOTIFY_EXIT);
	m_logfile.reset();
	return error;
}

void running_machine::run_loop(bool quiet)
{
	emu_options &opts = options();
	http_manager *const http = m_manager ? m_manager->http() : nullptr;
	if (http)
		http->clear_handlers();

	m_phase = MACHINE_PHASE_STARTING;

	// the logs are outputs like any other: one that cannot be opened (a
	// FIFO nobody opens for reading, a folder in the way) is said with its
	// reason, and the machine runs without it.  One whose FIFO gave up
	// waiting for its reader because a console event came before the
	// machine started ends the run with the program, at once: the machine
	// does not start, and nothing else is made
	auto const open_log = [] (char const *name, char const *without)
	{
		auto file = std::make_unique<emu_file>(OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
		if (std::error_condition const err = file->open(name))
		{
			osd_give_way_to_exit_at_once();
			report_lost_output("Unable to open %s (%s): %s\n", name, osd_error_text(err), without);
			file.reset();
		}
		return file;
	};
	if (opts.log() && !quiet)
	{
		m_logfile = open_log("error.log", "the machine's log is not kept");
		if (m_logfile)
			add_logerror_callback([this] (char const *text) { write_error_log(text); });
	}
	if (opts.debug() && opts.debug_log())
		m_debuglogfile = open_log("debug.log", "the debugger's console is not logged");

	start_machine();
	enter_running_phase();

	if (http && http->is_active())
		add_machine_route(*http, *this);

	// every request lands between two timeslices, when no device is in the
	// middle of executing; a pending save or load (the exit's autosave) is
	// finished before the loop ends
	while ((!m_hard_reset_pending && !m_exit_pending) || (m_saveload_request != SAVELOAD_NONE))
	{
		if (m_paused)
		{
			// the video manager's frame update keeps the screen and input
			// alive without advancing emulated time
			m_video->frame_update(false);
		}
		else
		{
			m_scheduler.run_timeslice();
		}
		// a shutdown signal's exit request is taken between two timeslices
		// too, not only at a frame: a machine whose frames have stopped, or
		// come seconds apart, still ends at once (a plain load first: this
		// runs thousands of times a second)
		if (osd_exit_requested() && osd_take_exit_request())
			request_exit();
		if (m_saveload_request != SAVELOAD_NONE)
			handle_pending_save_load();
	}

	if (http)
		http->clear_handlers();

	m_sound->set_muted(true, sound_manager::MUTE_REASON_UI);
	m_phase = MACHINE_PHASE_EXITING;

	if (opts.nvram_save())
		save_all_nvram();
	m_configuration->write_all_files();
}


//**************************************************************************
//  REQUESTS
//**************************************************************************

void running_machine::request_exit()
{
	bool const first = !m_exit_pending;
	m_exit_pending = true;
	if (first && m_manager)
		m_manager->on_exit_requested(*this);
	m_scheduler.end_all_timeslices();

	// the "auto" state is written on the way out when the system can save
	if (options().autosave() && (m_system.flags & MACHINE_SUPPORTS_SAVE) && (time() > attotime::zero))
		request_state_save("auto");
}

void running_machine::request_hard_reset()
{
	m_hard_reset_pending = true;
	m_scheduler.end_all_timeslices();
}

void running_machine::request_soft_reset()
{
	m_soft_reset_timer->arm(attotime::zero, 0, attotime::never);
	leave_pause();
	m_scheduler.end_all_timeslices();
}

void running_machine::soft_reset(s32 param)
{
	logerror("Soft reset\n");
	m_phase = MACHINE_PHASE_RESETTING;
	fire_notification(MACHINE_NOTIFY_RESET);
	m_phase = MACHINE_PHASE_RUNNING;
}

// A request asked for while another is pending waits behind it, and each
// is made in the order asked: two saves asked for in one frame make both
// files, and a save then a load saves the machine before it loads
void running_machine::set_saveload_request(std::string_view name, s32 request)
{
	state_request asked{ request, std::string(), std::nullopt, m_scheduler.current_time() };
	asked.file = state_file_path(name, asked.searchpath);
	if (m_saveload_request != SAVELOAD_NONE)
		m_queued_state_requests.push_back(std::move(asked));
	else
		begin_state_request(std::move(asked));
}

running_machine::state_request running_machine::current_state_request() const
{
	return state_request{ m_saveload_request, m_pending_state_file, m_pending_searchpath, m_saveload_request_time };
}

void running_machine::begin_state_request(state_request request)
{
	m_saveload_put_off_said = false;
	m_saveload_timers_logged = false;
	m_pending_state_file = std::move(request.file);
	m_pending_searchpath = std::move(request.searchpath);
	m_saveload_request = request.request;
	m_saveload_request_time = request.time;
}

// A save or load asked for while a device runs (a tap's function, a
// watchpoint's action) ends that device's timeslice after the instruction
// under way, as a timer due now does: the state's moment is that
// instruction's end, and not the next timer's expiry, which lies wherever
// the devices' own timers happen to be planned (a video chip nobody watches
// plans fewer of them than one whose every line is drawn).
void running_machine::end_timeslice_for_state_request()
{
	if (m_scheduler.currently_executing())
		m_scheduler.schedule_now(timer_expired_delegate([] (s32) { }, "running_machine::state_request"));
}

void running_machine::request_state_save(std::string_view name)
{
	set_saveload_request(name, SAVELOAD_SAVE);
	end_timeslice_for_state_request();
	leave_pause();
}

void running_machine::request_state_load(std::string_view name)
{
	set_saveload_request(name, SAVELOAD_LOAD);
	end_timeslice_for_state_request();
	leave_pause();
}

bool running_machine::inside_instruction() const
{
	if (!m_scheduler.currently_executing())
		return false;
	// the debugger's hook before each instruction stands between two
	return !(debugger_enabled() && m_debugger && m_debugger->cpu().between_instructions());
}

std::string running_machine::immediate_state_refusal(bool loading) const
{
	if (!inside_instruction())
		return std::string();
	// the processor's registers stand halfway through the instruction: a
	// state saved now would resume it from its start with half its work
	// done, and one loaded now would have the rest of it run in the loaded
	// machine
	if (loading)
		return "a state cannot be loaded inside an instruction (a memory access, a tap or a watchpoint's action): the rest of the instruction would run in the loaded machine; load from a breakpoint's action or at a stop, or ask for the load (machine:load), which waits for the end of the timeslice";
	return "a state cannot be saved inside an instruction (a memory access, a tap or a watchpoint's action): it would hold half the instruction; save from a breakpoint's action or at a stop, or ask for the save (machine:save), which waits for the end of the timeslice";
}

std::string running_machine::save_state_immediately(std::string_view name)
{
	return state_immediately(name, false);
}

std::string running_machine::load_state_immediately(std::string_view name)
{
	return state_immediately(name, true);
}

// a save or load handled at once, the popups it shows kept for the caller
std::string running_machine::state_immediately(std::string_view name, bool loading)
{
	m_kept_popups.clear();
	m_keep_popups = true;
	if (std::string const refusal = immediate_state_refusal(loading); !refusal.empty())
		show_popup_message(loading ? "Error: State not loaded: %s." : "Error: State not saved: %s.", refusal);
	else
	{
		// a request pending waits while this one is handled, and comes
		// after it should this one be put off
		state_request const held = current_state_request();
		state_request now{ loading ? SAVELOAD_LOAD : SAVELOAD_SAVE, std::string(), std::nullopt, m_scheduler.current_time() };
		now.file = state_file_path(name, now.searchpath);
		begin_state_request(std::move(now));
		handle_state_request();
		if (held.request != SAVELOAD_NONE)
		{
			if (m_saveload_request == SAVELOAD_NONE)
				begin_state_request(held);
			else
				m_queued_state_requests.push_front(held);
		}
	}
	m_keep_popups = false;
	return std::move(m_kept_popups);
}


//**************************************************************************
//  STATE SAVES AND LOADS
//**************************************************************************

std::string running_machine::state_file_path(std::string_view name, std::optional<std::string> &searchpath) const
{
	if (osd_path_is_rooted(name))
	{
		searchpath.reset();
		return std::string(name);
	}
	char const *const folder = options().state_directory();
	searchpath = folder ? folder : "";
	return util::string_format("%s%s%s.sta", expand_state_name(options().state_name() ? options().state_name() : ""), PATH_SEPARATOR, name);
}

std::string running_machine::expand_state_name(std::string_view name_template) const
{
	std::string result(name_template.empty() ? std::string_view("%g") : name_template);

	// no extension
	std::size_t const dot = result.rfind('.');
	if (dot != std::string::npos)
		result.erase(dot);

	// "%d_<device>" names the image mounted in that device
	std::size_t const marker = result.find("%d_");
	if (marker != std::string::npos)
	{
		if (result.find("%d_", marker + 3) != std::string::npos)
		{
			result = "%g";
		}
		else
		{
			static char const allowed[] = "abcdefghijklmnopqrstuvwxyz1234567890";
			std::size_t end = marker + 3;
			while ((end < result.length()) && std::strchr(allowed, result[end]) && result[end])
				++end;
			std::string const devname = result.substr(marker + 3, end - marker - 3);

			bool matched = false;
			for_each_device(root_device(), [&] (device_t &device)
			{
				if (matched)
					return;
				device_image_interface *const image = dynamic_cast<device_image_interface *>(&device);
				if (!image || (image->brief_instance_name() != devname) || image->basename_noext().empty())
					return;
				matched = true;
				std::string const &mounted = image->basename_noext();
				for (std::size_t at = result.find(devname); at != std::string::npos; at = result.find(devname, at + mounted.length()))
					result.replace(at, devname.length(), mounted);
				result.erase(result.find("%d_"), 3);
			});
			if (!matched)
				result = "%g";
		}
	}

	// the host's separator, then the system's name
	for (char &c : result)
		if (c == '/' || c == '\\')
			c = PATH_SEPARATOR[0];
	for (std::size_t at = result.find("%g"); at != std::string::npos; at = result.find("%g", at + m_basename.length()))
		result.replace(at, 2, m_basename);
	return result;
}

namespace {

// what a state save or load that got as far as its file says it came to
std::string state_result_message(state_result result, char const *verb, char const *done, bool supports_save)
{
	switch (result)
	{
	case state_result::ok:
		return supports_save
				? util::string_format("State successfully %s.", done)
				: util::string_format("State successfully %s.\nWarning: Save states are not officially supported for this machine.", done);
	case state_result::late_registration:
		return util::string_format("Error: Unable to %s state due to illegal registrations. See error.log for details.", verb);
	case state_result::header_mismatch:
		return util::string_format("Error: Unable to %s state due to an invalid header. Make sure the save state is correct for this machine.", verb);
	case state_result::old_layout:
		return util::string_format("Error: Unable to %s state: it was saved by an earlier build whose states this build cannot read.", verb);
	case state_result::read_failed:
		return util::string_format("Error: Unable to %s state due to a read error (file is likely corrupt).", verb);
	case state_result::write_failed:
		return util::string_format("Error: Unable to %s state due to a write error. Verify there is enough disk space.", verb);
	default:
		return util::string_format("Error: Unknown error during state %s.", done);
	}
}

// the message without its "Error: " and its last full stop
std::string_view message_reason(std::string_view message)
{
	if (message.starts_with("Error: "))
		message.remove_prefix(7);
	if (message.ends_with('.'))
		message.remove_suffix(1);
	return message;
}

} // anonymous namespace

std::string running_machine::state_failure_reason(state_result result, bool loading) const
{
	if (loading && !m_save.last_load_error().empty())
		return m_save.last_load_error();
	std::string const message = state_result_message(result, loading ? "load" : "save", loading ? "loaded" : "saved", (m_system.flags & MACHINE_SUPPORTS_SAVE) != 0);
	return std::string(message_reason(message));
}

void running_machine::handle_pending_save_load()
{
	handle_state_request();
	// the requests asked for behind it are made at the same moment, unless
	// one is put off
	while ((m_saveload_request == SAVELOAD_NONE) && !m_queued_state_requests.empty())
	{
		state_request next = std::move(m_queued_state_requests.front());
		m_queued_state_requests.pop_front();
		begin_state_request(std::move(next));
		handle_state_request();
	}
}

void running_machine::say_state_line(std::string const &line, bool error)
{
	if (error)
		osd_print_error("%s\n", line);
	else
		osd_print_warning("%s\n", line);
	show_popup_message("%s", line);
	// a save or load asked for at once hands its popups to its caller (the
	// console's command prints them); one made or dropped later is said to
	// the console here
	if (!m_keep_popups && debugger_enabled() && m_debugger)
		m_debugger->console().print_formatted("%s\n", line);
}

void running_machine::handle_state_request()
{
	if (!m_pending_state_file.empty())
	{
		bool const loading = (m_saveload_request == SAVELOAD_LOAD);
		char const *const verb = loading ? "load" : "save";
		char const *const done = loading ? "loaded" : "saved";

		// a temporary timer in flight cannot be saved; wait up to one second.
		// A request made while a device ran ahead of the machine's time (a
		// device's time from a loaded state may lie hours ahead) counts from
		// the machine's time, so that the wait, and an exit behind it, ends.
		if (!m_scheduler.state_saving_allowed())
		{
			if (m_saveload_request_time > time())
				m_saveload_request_time = time();
			attotime const given_up = m_saveload_request_time + attotime::from_seconds(1);
			// the first refusal that holds the request past this moment says
			// at once that it waits, and until when: a script's emu.wait,
			// among others, is such a timer (one a device asked for "now"
			// fires at the next timeslice, and is not worth a word)
			//
			// It is made at the first retry that finds none in flight, which
			// may never come: a script that waits in a loop sets its next
			// wait as the last one fires.  So the line says what holds the
			// request and until when it is retried, never that it will be
			// made.
			char const *name = nullptr;
			bool script = false;
			attotime const end = m_scheduler.temporary_timers_end(&name, &script);
			// the error log lists the timers once a request, not at every
			// retry (thousands a second)
			if (!m_saveload_timers_logged)
			{
				m_saveload_timers_logged = true;
				logerror("State %s put off by the temporary timers in flight:\n", m_pending_state_file);
				m_scheduler.log_timer_list();
			}
			// a window's user reads in the popup what the error channel says
			if (!m_saveload_put_off_said && !end.is_never() && (end > time()))
			{
				m_saveload_put_off_said = true;
				std::string said;
				if (script && (end <= given_up))
					said = util::string_format("State %s is put off: a script waits (emu.wait) until %s s, and a state cannot be %s while a script waits; "
							"the %s is made if no script waits at some moment up to %s s, and dropped otherwise",
							m_pending_state_file, end.as_text(6), done, verb, given_up.as_text(6));
				else if (script)
					said = util::string_format("State %s is put off: a script waits (emu.wait) until %s s, past the one second a %s waits (to %s s), "
							"and a state cannot be %s while a script waits; the %s is dropped then, unless the wait is let go before "
							"(a reset ends the waits of a script's run)",
							m_pending_state_file, end.as_text(6), verb, given_up.as_text(6), done, verb);
				else if (end <= given_up)
					said = util::string_format("State %s is put off: a temporary timer (%s) is in flight until %s s; "
							"the %s is made once none is in flight, if that comes by %s s, and dropped otherwise",
							m_pending_state_file, name ? name : "unnamed", end.as_text(6), verb, given_up.as_text(6));
				else
					said = util::string_format("State %s is put off: a temporary timer (%s) is in flight until %s s, past the one second a %s waits (to %s s); "
							"the %s is dropped then, unless no timer is in flight before",
							m_pending_state_file, name ? name : "unnamed", end.as_text(6), verb, given_up.as_text(6), verb);
				say_state_line(said, false);
			}
			if ((time() - m_saveload_request_time) <= attotime::from_seconds(1))
				return;
			std::string const dropped = m_scheduler.script_wait_pending()
					? util::string_format("Error: state %s was not %s: a script was still waiting (emu.wait) one second after the %s was asked for, "
							"and a state cannot be %s while a script waits", m_pending_state_file, done, verb, done)
					: util::string_format("Error: state %s was not %s: a temporary timer was still in flight", m_pending_state_file, done);
			say_state_line(dropped, true);
		}
		else
		{
			state_result result = state_result::ok;
			bool opened = false;
			std::string renamed_error;
			// what the state's file holds after a failure before its
			// replacement took its place
			std::string replacement_left;
			std::string const searchpath = m_pending_searchpath ? *m_pending_searchpath : std::string();
			if (loading)
			{
				emu_file file(searchpath, OPEN_FLAG_FOR_READ);
				std::error_condition const err = file.open(m_pending_state_file);
				if (err)
				{
					if (err == std::errc::no_such_file_or_directory)
						show_popup_message("Error: No savestate file to load.");
					else
						show_popup_message("Error: Failed to open file for %s operation (%s).", verb, osd_error_text(err));
					// the error channel says it too, for a run without a window
					osd_print_error("Error: state %s was not loaded: %s\n", m_pending_state_file, osd_error_text(err));
				}
				else if (std::string const refusal = stored_file_refusal(file, m_save.largest_state_file()); !refusal.empty())
				{
					// a FIFO or a device there is not read: its reading may
					// never end, or wait for a writer
					show_popup_message("Error: state %s was not loaded: %s.", m_pending_state_file, refusal);
					osd_print_error("Error: state %s was not loaded: %s\n", m_pending_state_file, refusal);
				}
				else
				{
					opened = true;
					// the registry reads the whole state and checks it before
					// any item changes, so a bad file leaves the machine as it was
					result = m_save.read_state_file(file);
				}
			}
			else
			{
				// the state goes to a file beside the old one and replaces it
				// only once it is complete, so a failed save keeps the last good state
				// (an exit at once removes it)
				u32 const flags = OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS;
				std::string const path = emu_file(searchpath, flags).first_path(m_pending_state_file);
				emu_file file(flags);
				file_replacement replacement;
				std::error_condition const err = replacement.create(path, [&file] (std::string const &temporary) { return file.open(temporary); });
				if (err)
				{
					show_popup_message("Error: Failed to open file for %s operation (%s).", verb, osd_error_text(err));
					report_lost_output("Error: state %s was not saved: %s%s\n", m_pending_state_file, osd_error_text(err), replacement.left_text());
				}
				else
				{
					opened = true;
					result = m_save.write_state_file(file);
					file.close();
					replacement_left = replacement.left_text();
					if (result == state_result::ok)
					{
						if (std::error_condition const renamed = replacement.replace())
						{
							renamed_error = replacement.failure_text();
							result = state_result::write_failed;
						}
					}
				}
			}

			if (opened)
			{
				// a state written whole that could not take the old one's
				// place says why the host refused (the name is a folder, or
				// a busy mount point)
				std::string const message = !renamed_error.empty()
						? util::string_format("Error: Unable to %s state: %s.", verb, renamed_error)
						: state_result_message(result, verb, done, (m_system.flags & MACHINE_SUPPORTS_SAVE) != 0);
				show_popup_message("%s", message);
				// a request said to be put off says that it was made at last
				if (m_saveload_put_off_said && (result == state_result::ok))
					say_state_line(util::string_format("State %s was %s at %s s, once nothing held it", m_pending_state_file, done, time().as_text(6)), false);

				// a run without a window shows no popup: the error channel
				// says that the state was not loaded and why, naming the
				// value when a check refused one, else with the popup's
				// reason (its header, its framing or its data)
				if (loading && (result != state_result::ok))
				{
					std::string const &reason = m_save.last_load_error();
					if (reason.empty())
						osd_print_error("Error: state %s was not loaded: %s\n", m_pending_state_file, std::string_view(message).substr(message.starts_with("Error: ") ? 7 : 0));
					else
						osd_print_error("Error: state %s was refused: %s\n", m_pending_state_file, reason);
				}
				else if (result != state_result::ok)
				{
					// the earlier state of that name, if any, is kept
					if (!renamed_error.empty())
						report_lost_output("Error: state %s was not saved: %s\n", m_pending_state_file, renamed_error);
					else
					{
						std::string_view reason = std::string_view(message).substr(message.starts_with("Error: ") ? 7 : 0);
						if (!replacement_left.empty() && reason.ends_with('.'))
							reason.remove_suffix(1);
						report_lost_output("Error: state %s was not saved: %s%s\n", m_pending_state_file, reason, replacement_left);
					}
				}
			}
		}
	}

	m_pending_state_file.clear();
	m_pending_searchpath.reset();
	m_saveload_request = SAVELOAD_NONE;
}

// the rewind buffer's states are saved and loaded at once: never inside an
// instruction (a step asked for in a watchpoint's action keeps no snapshot)
bool running_machine::rewind_capture_state()
{
	if (inside_instruction())
		return false;
	return m_save.rewind().add_snapshot();
}

bool running_machine::rewind_one_step()
{
	if (inside_instruction())
		return false;
	return m_save.rewind().step_back();
}

void running_machine::discard_rewind_future()
{
	m_save.rewind().drop_future_states();
}

std::unique_ptr<emu_file> running_machine::take_debug_log()
{
	return std::move(m_debuglogfile);
}


//**************************************************************************
//  NVRAM
//**************************************************************************

std::string running_machine::nvram_name_for(device_t &device) const
{
	std::string result = m_basename;

	// a BIOS other than the default keeps its own NVRAM
	device_t &root = root_device();
	if ((root.system_bios() != 0) && (root.system_bios() != root.default_bios()))
		result += util::string_format("_%d", root.system_bios() - 1);

	if (&device != &root)
	{
		// an owning device with a mounted image adds a folder level
		for (device_t *owner = &device; owner && (owner != &root); owner = owner->owner())
		{
			device_image_interface *const image = dynamic_cast<device_image_interface *>(owner);
			if (image)
			{
				if (!image->basename_noext().empty())
					result.append(PATH_SEPARATOR).append(image->basename_noext());
				break;
			}
		}

		std::string tag(device.tag());
		if (!tag.empty() && tag[0] == ':')
			tag.erase(0, 1);
		for (char &c : tag)
			if (c == ':')
				c = '_';
		result.append(PATH_SEPARATOR).append(tag);
	}
	return result;
}

void running_machine::load_all_nvram()
{
	char const *const folder = options().nvram_directory();
	for_each_device(root_device(), [this, folder] (device_t &device)
	{
		device_nvram_interface *const nvram = dynamic_cast<device_nvram_interface *>(&device);
		if (!nvram)
			return;
		emu_file file(folder ? folder : "", OPEN_FLAG_FOR_READ);
		if (nvram->nvram_backup_enabled() && !file.open(nvram_name_for(device)))
		{
			// a FIFO or a device there is not read (/dev/zero would give
			// contents of zeros, a FIFO waits for its writer); a regular
			// file of another length than the contents' the device refuses
			std::string const refusal = stored_file_refusal(file, std::numeric_limits<u64>::max());
			if (!refusal.empty())
			{
				osd_print_error("Error reading NVRAM file %s: %s; the contents start as new\n", file.fullpath(), refusal);
				nvram->load_default_contents();
			}
			else if (!nvram->read_contents(static_cast<util::core_file &>(file)))
			{
				osd_print_error("Error reading NVRAM file %s\n", file.filename());
			}
			file.close();
		}
		else
		{
			nvram->load_default_contents();
		}
	});
}

void running_machine::save_all_nvram()
{
	char const *const folder = options().nvram_directory();
	for_each_device(root_device(), [this, folder] (device_t &device)
	{
		device_nvram_interface *const nvram = dynamic_cast<device_nvram_interface *>(&device);
		if (!nvram || !nvram->nvram_backup_enabled() || !nvram->has_contents_to_save())
			return;

		// written beside the old file and renamed over it once complete, so
		// a failed write keeps the contents of the last run
		std::string const name = nvram_name_for(device);
		// (an exit at once removes it)
		u32 const flags = OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS;
		std::string const path = emu_file(folder ? folder : "", flags).first_path(name);
		emu_file file(flags);
		file_replacement replacement;
		if (std::error_condition const err = replacement.create(path, [&file] (std::string const &temporary) { return file.open(temporary); }))
		{
			report_lost_output("Error writing NVRAM file %s (%s%s)\n", name, osd_error_text(err), replacement.left_text());
			return;
		}
		bool const written = nvram->write_contents(static_cast<util::core_file &>(file));
		file.close();
		if (!written)
		{
			replacement.discard();
			report_lost_output("Error writing NVRAM file %s: its contents could not be written%s\n", name, replacement.left_text());
		}
		else if (replacement.replace())
		{
			report_lost_output("Error writing NVRAM file %s: %s\n", name, replacement.failure_text());
		}
	});
}


//**************************************************************************
//  THE MACHINE'S OWN NOTIFIERS AND CALLBACKS
//**************************************************************************

void running_machine::reset_every_device()
{
	root_device().reset_with_children();
}

void running_machine::stop_every_device()
{
	// the debugger's comments are written while the devices still exist
	if (debugger_enabled() && m_debugger)
		m_debugger->cpu().save_comments();
	for_each_device(root_device(), [] (device_t &device) { device.stop_device(); });
}

void running_machine::presave_all_devices()
{
	for_each_device(root_device(), [] (device_t &device) { device.prepare_for_save(); });
}

void running_machine::postload_all_devices()
{
	for_each_device(root_device(), [] (device_t &device) { device.finish_load(); });
}
