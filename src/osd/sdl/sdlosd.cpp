// The OSD object of this host.

#include "sdlosd.h"

#include "hostmachine.h"

#include "displaywatch.h"
#include "sdlevents.h"
#include "sdlwindow.h"
#include "video.h"

#include "modules/diagnostics/diagnostics_module.h"
#include "modules/monitor/monitor_module.h"
#include "modules/input/input_common.h"
#include "sdlhost.h"

#include "emucore.h"
#include "input/inputtypes.h"
#include "input/ioport.h"
#include "input/uiinput.h"
#include "runtime/config.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/output.h"
#include "render/render.h"

#include "osdlib.h"
#include "osdprint.h"
#include "strformat.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// above every other source of an option, as a benchmark's forced options
constexpr int OPTION_PRIORITY_MAXIMUM = 255;

} // anonymous namespace

std::atomic<running_machine *> sdl_osd_interface::s_current_machine{ nullptr };
std::atomic<bool> sdl_osd_interface::s_settings_unwritten{ false };


sdl_osd_interface::sdl_osd_interface(sdl_options &options)
	: windowed_osd_interface(options)
{
}

sdl_osd_interface::~sdl_osd_interface()
{
	if (m_video_acquired)
		osd_sdl_video_release();
}


//**************************************************************************
//  MACHINE START AND EXIT
//**************************************************************************

void sdl_osd_interface::init_machine(running_machine &machine)
{
	osd_common_t::init_machine(machine);
	sdl_options &options = option_set();

	int const profile = osd_prepare_machine_options(options, machine);

	// a break of the display from SDL's first look at it on (the monitors'
	// start opens it) ends the run as the watch says
	if (!osd_headless_requested(options))
		osd_watch_display();
	start_subsystems();

	osd_publish_window_orientations(machine);

	if (options.value_integer("oslog"))
		machine.add_logerror_callback([] (char const *text) { std::fputs(text, stderr); });

	// the sampling profiler, for at most 1000 seconds
	if (profile > 0)
	{
		diagnostics_module_instance().begin_profiling(1000, profile - 1);
		m_profiling = true;
	}

	// the settings' read and write, told by a section of no settings of its
	// own: a display lost where the run cannot end in order writes them in
	// between (write_settings_at_once)
	s_settings_unwritten.store(false);
	machine.configuration().register_section("host_display",
			config_section_loader(VORN_FUNC(sdl_osd_interface::settings_read), this),
			config_section_saver(VORN_FUNC(sdl_osd_interface::settings_written), this));
	osd_display_lost_settings_writer(&sdl_osd_interface::write_settings_at_once);

	s_current_machine.store(&machine);
}

void sdl_osd_interface::settings_read(config_pass pass, config_match, xml_tree_node const *)
{
	if (pass == config_pass::FINAL)
		s_settings_unwritten.store(true);
}

void sdl_osd_interface::settings_written(config_pass pass, xml_tree_node *)
{
	if (pass == config_pass::INIT)
		s_settings_unwritten.store(false);
}

void sdl_osd_interface::write_settings_at_once()
{
	// on the machine's thread, between its timeslices: what its end in
	// order writes before the windows close
	running_machine *const machine = s_current_machine.load();
	if (!machine || !s_settings_unwritten.load())
		return;
	try
	{
		if (machine->options().nvram_save())
			machine->save_all_nvram();
		machine->configuration().write_all_files();
	}
	catch (...)
	{
		// the end at once goes on regardless
	}
}

void sdl_osd_interface::on_machine_exit()
{
	s_current_machine.store(nullptr);
	running_machine *const machine = m_machine;
	osd_common_t::on_machine_exit();
	if (m_profiling)
	{
		diagnostics_module_instance().end_profiling();
		diagnostics_module_instance().report_profile();
		m_profiling = false;
	}
	if (machine)
		pump_window_events(*machine, false, false);
}


//**************************************************************************
//  VIDEO
//**************************************************************************

void sdl_osd_interface::create_screen_window(int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config)
{
	create_window_for_screen(*m_machine, index, std::move(monitor), config);
}

void sdl_osd_interface::raise_first_window()
{
	if (SDL_Window *const first = static_cast<sdl_window_info &>(*osd_window_list().front()).platform_window())
		SDL_RaiseWindow(first);
}

bool sdl_osd_interface::start_windows()
{
	// no display at all: run without windows
	if (video_config.mode != VIDEO_MODE_NONE)
	{
		if (osd_headless_requested(option_set()) || !(m_video_acquired = osd_sdl_video_acquire()))
		{
			char const *const display = std::getenv("DISPLAY");
			if (osd_sdl_display_unanswered() && display && *display)
				osd_print_warning("Video: the display %s cannot be opened (DISPLAY names no X server that answers), running without windows\n", display);
			else
				osd_print_warning("Video: no display available, running without windows\n");
			video_config.mode = VIDEO_MODE_NONE;
			// the run is one without windows from here on, as with -video
			// none: no window can take a key, so the start-up screens go by
			// as they do there, and the next machine's start asks for no
			// display again (so this is said once)
			option_set().assign_value("video", "none", OPTION_PRIORITY_MAXIMUM);
		}
		else
		{
			SDL_DisableScreenSaver();
		}
	}

	int const mode = osd_start_renderer_kind(*m_machine, video_config.mode);
	video_config.mode = mode;
	m_started_renderer = mode;
	return true;
}

void sdl_osd_interface::stop_windows()
{
	destroy_windows();
}

void sdl_osd_interface::destroy_windows()
{
	osd_close_all_windows();

	osd_stop_renderer_kind(m_started_renderer);
	m_started_renderer = -1;

	if (m_video_acquired)
	{
		osd_sdl_video_release();
		m_video_acquired = false;
	}
}
