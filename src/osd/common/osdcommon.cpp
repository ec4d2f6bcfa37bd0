// The shared part of the host OSD object.

#include "osdcommon.h"

#include "osdentry.h"
#include "osdlib.h"
#include "osdoptions.h"
#include "osdprint.h"
#include "sdlhost.h"
#include "strformat.h"
#include "watchdog.h"
#include "modules/provider_creators.h"
#include "modules/input/input_common.h"
#include "modules/monitor/monitor_module.h"
#include "modules/netdev/netdev_module.h"

#include "runtime/machine.h"
#include "runtime/output.h"
#include "display/video.h"
#include "ui/menuitem.h"

#include <cstdio>
#include <cstring>

osd_common_t::osd_common_t(osd_options &options)
	: m_options(options)
{
	osd_output::push_handler(this);
}

osd_common_t::~osd_common_t()
{
	osd_output::pop_handler(this);
	// the option set outlives this object: its options get their own help
	// texts back before the texts written here go
	for (auto const &[name, plain] : m_plain_descs)
	{
		auto const stored = m_option_descs.find(name);
		if ((stored != m_option_descs.end()) && (m_options.description_of(name) == stored->second.c_str()))
			m_options.change_description(name, plain);
	}
	m_option_descs.clear();
	m_video_names.clear();
	m_sliders.clear();
	m_watchdog.reset();
}


//**************************************************************************
//  PROVIDERS
//**************************************************************************

std::string osd_common_t::join_provider_names(std::vector<std::string> const &names)
{
	std::string result;
	for (std::size_t i = 0; i < names.size(); ++i)
	{
		if (i)
			result += (i == (names.size() - 1)) ? " or " : ", ";
		result += names[i];
	}
	return result;
}

void osd_common_t::update_option(char const *option_name, std::vector<std::string> const &names)
{
	char const *const current = m_options.description_of(option_name);
	if (!current)
		return;
	// the option set keeps only a pointer to the text: the map owns it, and
	// the option's own text, kept from the first rewrite, is what the names
	// follow every time and what the option gets back at the end
	char const *const plain = m_plain_descs.emplace(option_name, current).first->second;
	std::string &stored = m_option_descs[option_name];
	stored = std::string(plain) + join_provider_names(names);
	m_options.change_description(option_name, stored.c_str());
}

void osd_common_t::register_modules()
{
	for (provider_table_row const &row : provider_table)
		m_registry.register_module(row.creator);

	static char const *const kinds[] =
	{
		osd_options::MONITOR_PROVIDER,
		osd_options::UIFONT_PROVIDER,
		osd_options::KEYBOARDINPUT_PROVIDER,
		osd_options::MOUSEINPUT_PROVIDER,
		osd_options::LIGHTGUNINPUT_PROVIDER,
		osd_options::JOYSTICKINPUT_PROVIDER,
		osd_options::SOUND_PROVIDER,
		osd_options::DEBUG_PROVIDER,
		osd_options::OUTPUT_PROVIDER
	};
	for (char const *kind : kinds)
	{
		char const *names[20];
		int count = 0;
		m_registry.module_names(kind, 20, count, names);
		update_option(kind, std::vector<std::string>(names, names + count));
	}

	add_video_mode("none");
	register_video_modes();
	update_option(osd_options::VIDEO_OPTION, std::vector<std::string>(m_video_names.begin(), m_video_names.end()));
}

namespace {

// The debugger front end "auto" takes: the first registered one, in table
// order, that can run here.  The native Windows debugger opens its own
// windows; the ImGui one draws into the emulation window, so it needs the
// OpenGL renderer there (drawable); the GDB stub would hold every run for a
// client, so only its name selects it.
std::string auto_debugger(provider_module_registry const &registry, bool drawable)
{
	for (std::string const &name : registry.module_names(osd_options::DEBUG_PROVIDER))
	{
		if (name == "gdbstub" || (name == "imgui" && !drawable))
			continue;
		return name;
	}
	return std::string();
}

} // anonymous namespace

std::string osd_common_t::why_imgui_cannot_draw(osd_options const &options) const
{
	if (osd_headless_requested(options))
		return "this run has no window (no display, or -video none)";
	char const *const video = options.value_text("video");
	std::string_view const mode = video ? video : "";
	if (mode == "auto" || mode == "opengl" || mode == "bgfx")
		return std::string();
	return util::string_format("-video %s does not draw with OpenGL", mode);
}

osd_module *osd_common_t::choose_provider(osd_options &options, char const *kind)
{
	std::string name;
	if (options.find_entry(kind))
	{
		char const *const value = options.value_text(kind);
		name = value ? value : "";
	}
	if (name == "auto")
	{
		name.clear();
	}
	else if (!name.empty() && !m_registry.has_module(kind, name))
	{
		osd_print_warning("Value %s not supported for option %s - falling back to auto\n", name, kind);
		name.clear();
	}
	// an unknown debugger name falls back as "auto" does, not to whichever
	// front end happens to be registered first
	if (name.empty() && !std::strcmp(kind, osd_options::DEBUG_PROVIDER))
	{
		std::string const refusal = why_imgui_cannot_draw(options);
		name = auto_debugger(m_registry, refusal.empty());
		// -debug in a window that gets no debugger says why, once: the
		// machine then runs as without it.  Without a window (-video none,
		// no display) the debugger's console and its command files are the
		// debugger, and nothing is missing
		if ((name.empty() || (name == "none")) && options.debug() && !m_said_no_debugger && !osd_headless_requested(options))
		{
			m_said_no_debugger = true;
			if (!refusal.empty())
				osd_print_warning("Warning: -debug starts no debugger: the ImGui debugger draws with the OpenGL renderer, and %s\n", refusal);
			else
				osd_print_warning("Warning: -debug starts no debugger: this build has none that can run here\n");
		}
	}
	return m_registry.select_module(kind, name);
}

void osd_common_t::start_subsystems()
{
	// the windows need the monitors
	m_monitor_module = dynamic_cast<monitor_module *>(choose_provider(m_options, osd_options::MONITOR_PROVIDER));
	if (m_monitor_module)
		m_monitor_module->start(m_options);

	if (!start_video())
	{
		stop_windows();
		osd_print_error("video_init: Initialization failed!\n\n\n");
		std::fflush(stderr);
		std::fflush(stdout);
		std::exit(-1);
	}

	m_keyboard_input = dynamic_cast<input_module *>(choose_provider(m_options, osd_options::KEYBOARDINPUT_PROVIDER));
	m_mouse_input = dynamic_cast<input_module *>(choose_provider(m_options, osd_options::MOUSEINPUT_PROVIDER));
	m_lightgun_input = dynamic_cast<input_module *>(choose_provider(m_options, osd_options::LIGHTGUNINPUT_PROVIDER));
	m_joystick_input = dynamic_cast<input_module *>(choose_provider(m_options, osd_options::JOYSTICKINPUT_PROVIDER));

	m_font_module = dynamic_cast<font_module *>(choose_provider(m_options, osd_options::UIFONT_PROVIDER));

	m_sound = dynamic_cast<sound_module *>(choose_provider(m_options, osd_options::SOUND_PROVIDER));
	if (m_sound)
	{
		m_sound->m_sample_rate = m_options.value_integer("samplerate");
		m_sound->m_audio_latency = m_options.value_integer("audio_latency");
	}

	m_debugger = dynamic_cast<debug_module *>(choose_provider(m_options, osd_options::DEBUG_PROVIDER));
	choose_provider(m_options, osd_options::NETDEV_PROVIDER);
	m_midi = dynamic_cast<midi_module *>(choose_provider(m_options, osd_options::MIDI_PROVIDER));

	m_output = dynamic_cast<output_module *>(choose_provider(m_options, osd_options::OUTPUT_PROVIDER));
	if (m_output)
	{
		m_output->set_machine(m_machine);
		if (m_machine)
			m_machine->output().subscribe_all_outputs(&osd_common_t::output_notifier_callback, this);
	}

	m_registry.start_selected(m_options);

	start_input();

	if (m_machine)
	{
		osd_set_machine_running(true);
		m_machine->add_notifier(MACHINE_NOTIFY_PAUSE, machine_notify_delegate(VORN_FUNC(osd_common_t::pause_input), this));
		m_machine->add_notifier(MACHINE_NOTIFY_RESUME, machine_notify_delegate(VORN_FUNC(osd_common_t::resume_input), this));
	}
}

void osd_common_t::output_notifier_callback(char const *outname, s32 value, void *param)
{
	auto *const self = static_cast<osd_common_t *>(param);
	if (self->m_output)
		self->m_output->report_output(outname, value);
}

void osd_common_t::on_machine_exit()
{
	// the host's own close, whose time the exit's bounds leave out: begun
	// before the machine reads as ended, which makes the closing bound apply
	osd_host_closing const closing;
	// the two machines of a hard reset are one run to a console event: an
	// exit request made between them is the next one's to take
	osd_set_machine_running(m_machine && m_machine->hard_reset_pending() && !m_machine->exit_pending());
	m_registry.stop_selected();
	m_font_module = nullptr;
	m_sound = nullptr;
	m_debugger = nullptr;
	m_midi = nullptr;
	m_keyboard_input = nullptr;
	m_mouse_input = nullptr;
	m_lightgun_input = nullptr;
	m_joystick_input = nullptr;
	m_output = nullptr;
	m_monitor_module = nullptr;
	stop_video();
}


//**************************************************************************
//  MACHINE
//**************************************************************************

void osd_common_t::init_machine(running_machine &machine)
{
	m_machine = &machine;
	if (m_options.value_integer("verbose"))
		set_verbose_output(true);

	machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(VORN_FUNC(osd_common_t::on_machine_exit), this));

	// a negative time-out means none, like 0
	int const watchdog = m_options.value_integer("watchdog");
	if (watchdog > 0)
	{
		m_watchdog.reset();
		m_watchdog = std::make_unique<frame_watchdog>();
		m_watchdog->set_timeout(watchdog);
	}
}

void osd_common_t::frame_update(bool skip_redraw)
{
	if (m_watchdog)
		m_watchdog->reset();
	// a shutdown or hang-up signal asked for an orderly exit
	if (m_machine && osd_take_exit_request())
		m_machine->request_exit();
	recollect_sliders_if_changed();
}

void osd_common_t::set_verbose_output(bool on)
{
	m_verbose = on;
}

void osd_common_t::start_debugger()
{
	if (m_debugger && m_machine)
		m_debugger->start_debugger(*m_machine);
}

void osd_common_t::enter_debugger(device_t &device, bool first_stop)
{
	if (m_debugger)
		m_debugger->enter_debugger(device, first_stop);
}

u64 osd_common_t::debugger_input_taken()
{
	return m_debugger ? m_debugger->input_taken() : EVERY_INPUT_EVENT;
}

void osd_common_t::refresh_debugger_ui()
{
	if (m_debugger)
		m_debugger->refresh_debugger();
}

void osd_common_t::stream_audio(s16 const *samples, int frames)
{
	if (m_sound)
	{
		bool const throttled = m_machine && m_machine->video().throttled();
		m_sound->stream_frame(throttled, samples, frames);
	}
}

void osd_common_t::set_output_attenuation(int attenuation)
{
	if (m_sound)
		m_sound->set_attenuation(attenuation);
}

bool osd_common_t::sound_disabled() const
{
	char const *const value = m_options.value_text(osd_options::SOUND_PROVIDER);
	return value && !std::strcmp(value, "none");
}

std::vector<menu_entry> osd_common_t::slider_list()
{
	return m_sliders;
}

std::unique_ptr<osd_font> osd_common_t::make_font()
{
	return m_font_module ? m_font_module->make_font() : nullptr;
}

bool osd_common_t::list_font_families(std::string const &font_path, std::vector<std::pair<std::string, std::string> > &result)
{
	return m_font_module && m_font_module->list_families(font_path, result);
}

std::unique_ptr<osd_midi_device> osd_common_t::make_midi_device()
{
	return m_midi ? m_midi->make_midi_device() : nullptr;
}

std::string osd_common_t::clipboard_text()
{
	return osd_clipboard_text();
}

std::error_condition osd_common_t::put_clipboard_text(std::string_view text)
{
	return osd_put_clipboard_text(text);
}

std::vector<std::string> osd_common_t::network_adapters()
{
	std::vector<std::string> result;
	for (auto const &adapter : osd_netdev_adapter_list())
		result.emplace_back(adapter->description);
	return result;
}

bool osd_common_t::run_osd_command(char const *verb)
{
	if (!verb)
		return false;
	if (!std::strcmp(verb, "listnetwork"))
	{
		if (osd_module *const module = choose_provider(m_options, osd_options::NETDEV_PROVIDER))
		{
			module->start(m_options);
			osd_netdev_print_adapters();
		}
		// started here and stopped here: nothing stays selected
		m_registry.stop_selected();
		return true;
	}
	if (!std::strcmp(verb, "listmidi"))
	{
		osd_module *const module = choose_provider(m_options, osd_options::MIDI_PROVIDER);
		if (midi_module *const midi = dynamic_cast<midi_module *>(module))
		{
			module->start(m_options);
			midi->print_midi_ports();
		}
		m_registry.stop_selected();
		return true;
	}
	return false;
}


//**************************************************************************
//  INPUT
//**************************************************************************

bool osd_common_t::start_input()
{
	if (m_machine)
	{
		for (input_module *module : { m_keyboard_input, m_mouse_input, m_lightgun_input, m_joystick_input })
		{
			if (module)
				module->enumerate_devices(*m_machine);
		}
	}
	return true;
}

void osd_common_t::input_catch_up(u64 up_to)
{
	// the polls' limit goes with the catch-up: what the polls left is taken
	// up to where it asks, the rest is the polls'
	limit_host_input_polls(osd_interface::EVERY_INPUT_EVENT);
	if (!m_machine)
		return;
	for (input_module *module : { m_keyboard_input, m_mouse_input, m_lightgun_input, m_joystick_input })
		if (module)
			module->catch_up(*m_machine, up_to);
}

void osd_common_t::input_poll_limit(u64 up_to)
{
	limit_host_input_polls(up_to);
}

u64 osd_common_t::input_events_queued()
{
	return host_input_events_queued();
}

bool osd_common_t::input_state_changes(u64 &count)
{
	if (!m_machine)
		return false;
	u64 sum = 0;
	for (input_module *module : { m_keyboard_input, m_mouse_input, m_lightgun_input, m_joystick_input })
	{
		if (!module)
			continue;
		module->poll_if_due(*m_machine);
		std::uint64_t changes;
		if (!module->state_changes(changes))
			return false;
		sum += changes;
	}
	count = sum;
	return true;
}

void osd_common_t::pause_input()
{
	for (input_module *module : { m_keyboard_input, m_mouse_input, m_lightgun_input, m_joystick_input })
	{
		if (module)
			module->pause_polling();
	}
}

void osd_common_t::resume_input()
{
	for (input_module *module : { m_keyboard_input, m_mouse_input, m_lightgun_input, m_joystick_input })
	{
		if (module)
			module->resume_polling();
	}
}


//**************************************************************************
//  OUTPUT CHANNELS
//**************************************************************************

void osd_common_t::write_channel_text(osd_output_channel channel, std::string_view text)
{
	switch (channel)
	{
	case OSD_OUTPUT_CHANNEL_ERROR:
	case OSD_OUTPUT_CHANNEL_WARNING:
		// what waits in the standard output's buffer goes out first: where
		// both streams go to one log, the lines keep their order and none
		// is cut in two by an error; a worker's write that waits for a
		// reader of standard output holds the error no more than a moment
		osd_flush_stream(stdout);
		std::fwrite(text.data(), 1, text.size(), stderr);
		std::fflush(stderr);
		break;
	case OSD_OUTPUT_CHANNEL_INFO:
		std::fwrite(text.data(), 1, text.size(), stdout);
		break;
	case OSD_OUTPUT_CHANNEL_VERBOSE:
		if (m_verbose)
			std::fwrite(text.data(), 1, text.size(), stdout);
		break;
	default:
		break;
	}
}
