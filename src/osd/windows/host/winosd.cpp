// The OSD object of the Windows host.

#include "windows/host/winosd.h"

#include "windows/host/winwindow.h"

#include "sdl/sdlevents.h"
#include "sdl/video.h"

#include "modules/diagnostics/diagnostics_module.h"
#include "modules/input/input_common.h"
#include "modules/monitor/monitor_module.h"

#include "emucore.h"
#include "input/inputtypes.h"
#include "input/ioport.h"
#include "input/uiinput.h"
#include "render/render.h"
#include "runtime/machine.h"
#include "runtime/output.h"

#include "osdlib.h"
#include "strformat.h"

#include "windows/winutil.h"

#include <winsock2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int OPTION_PRIORITY_MAXIMUM = 255;

} // anonymous namespace


windows_osd_interface::windows_osd_interface(windows_options &options)
	: osd_common_t(options)
	, m_win_options(options)
{
}

windows_osd_interface::~windows_osd_interface()
{
}


//**************************************************************************
//  MACHINE START AND EXIT
//**************************************************************************

void windows_osd_interface::init_machine(running_machine &machine)
{
	osd_common_t::init_machine(machine);
	windows_options &options = m_win_options;

	// a benchmark runs flat out, without windows or sound
	int const bench = options.value_integer("bench");
	if (bench > 0)
	{
		options.assign_value("sleep", "0", OPTION_PRIORITY_MAXIMUM);
		options.assign_value("throttle", "0", OPTION_PRIORITY_MAXIMUM);
		options.assign_value("sound", "none", OPTION_PRIORITY_MAXIMUM);
		options.assign_value("video", "none", OPTION_PRIORITY_MAXIMUM);
		options.assign_value_int("seconds_to_run", bench, OPTION_PRIORITY_MAXIMUM);
	}

	int const profile = options.value_integer("profile");
	if (profile > 0)
	{
		options.assign_value("throttle", "0", OPTION_PRIORITY_MAXIMUM);
		options.assign_value("numprocessors", "1", OPTION_PRIORITY_MAXIMUM);
	}

	if (!(machine.debug_flags() & running_machine::DEBUG_FLAG_OSD_ENABLED))
		osd_set_thread_priority(options.value_integer("priority"));

	char const *const numprocessors = options.value_text("numprocessors");
	if (std::strcmp(numprocessors, "auto") && std::atoi(numprocessors) < 1)
		osd_print_warning("Warning: numprocessors < 1 doesn't make much sense. Assuming auto ...\n");

	// sockets of the network devices and the debugger's stub
	WSADATA wsa;
	m_winsock = (::WSAStartup(MAKEWORD(2, 0), &wsa) == 0);
	if (m_winsock && (LOBYTE(wsa.wVersion) != 2 || HIBYTE(wsa.wVersion) != 0))
	{
		::WSACleanup();
		m_winsock = false;
	}

	start_subsystems();

	// each window's orientation, named after its monitor
	for (auto const &window : osd_window_list())
	{
		std::string const monitor = window->monitor() ? window->monitor()->devicename() : std::string("UNKNOWN");
		machine.output().set_named_value(util::string_format("Orientation(%s)", monitor), window->target() ? window->target()->orientation() : 0);
	}

	if (options.value_integer("oslog"))
		machine.add_logerror_callback([] (char const *text) { ::OutputDebugStringW(osd_win::wide(text).c_str()); });

	// the sampling profiler, for at most 1000 seconds
	if (profile > 0)
	{
		diagnostics_module_instance().begin_profiling(1000, profile - 1);
		m_profiling = true;
	}

}

void windows_osd_interface::on_machine_exit()
{
	running_machine *const machine = m_machine;
	osd_common_t::on_machine_exit();
	if (m_profiling)
	{
		diagnostics_module_instance().end_profiling();
		diagnostics_module_instance().report_profile();
		m_profiling = false;
	}
	if (m_winsock)
	{
		::WSACleanup();
		m_winsock = false;
	}
	if (machine)
		pump_window_events(*machine, false, false);
}


//**************************************************************************
//  VIDEO
//**************************************************************************

void windows_osd_interface::register_video_modes()
{
	add_video_mode("gdi");
	add_video_mode("d3d");
	add_video_mode("opengl");
	add_video_mode("bgfx");
}

bool windows_osd_interface::start_video()
{
	bool const osd_debugger = m_machine && (m_machine->debug_flags() & running_machine::DEBUG_FLAG_OSD_ENABLED);
	read_video_options(m_win_options, osd_debugger);

	start_windows();

	for (int index = 0; index < video_config.numscreens; ++index)
	{
		std::shared_ptr<osd_monitor_info> monitor;
		if (monitor_provider())
			monitor = monitor_provider()->choose_monitor(m_win_options, index);
		create_window_for_screen(*m_machine, index, monitor, video_config.window[index]);
	}

	if (video_config.mode != VIDEO_MODE_NONE && !osd_window_list().empty())
		if (HWND const first = static_cast<win_window_info &>(*osd_window_list().front()).platform_window())
			::SetForegroundWindow(first);
	return true;
}

bool windows_osd_interface::start_windows()
{
	if (video_config.mode != VIDEO_MODE_NONE)
		win_register_window_class();

	// the renderer kind, falling back while a start fails
	int mode = video_config.mode;
	while (true)
	{
		if (mode == VIDEO_MODE_NONE || mode == VIDEO_MODE_GDI)
			break;
		if (mode == VIDEO_MODE_BGFX)
		{
			if (renderer_bgfx_start(*m_machine))
			{
				mode = VIDEO_MODE_D3D;
				continue;
			}
			break;
		}
		if (mode == VIDEO_MODE_D3D)
		{
			if (renderer_d3d9_start())
			{
				mode = VIDEO_MODE_OPENGL;
				continue;
			}
			break;
		}
		if (mode == VIDEO_MODE_OPENGL)
		{
			if (renderer_ogl_start())
			{
				mode = VIDEO_MODE_GDI;
				continue;
			}
			break;
		}
		throw emu_fatalerror("Unknown video mode.");
	}
	video_config.mode = mode;
	m_started_renderer = mode;
	return true;
}

void windows_osd_interface::stop_windows()
{
	destroy_windows();
}

void windows_osd_interface::destroy_windows()
{
	auto &windows = osd_window_list();
	if (!windows.empty())
	{
		windows.front()->reveal_pointer();
		while (!windows.empty())
			windows.front()->detach_and_close();
	}

	switch (m_started_renderer)
	{
	case VIDEO_MODE_BGFX: renderer_bgfx_stop(); break;
	case VIDEO_MODE_OPENGL: renderer_ogl_stop(); break;
	case VIDEO_MODE_D3D: renderer_d3d9_stop(); break;
	default: break;
	}
	m_started_renderer = -1;
}


//**************************************************************************
//  FRAMES AND INPUT
//**************************************************************************

void windows_osd_interface::frame_update(bool skip_redraw)
{
	osd_common_t::frame_update(skip_redraw);

	if (!skip_redraw)
	{
		// a refresh may not change the list under this walk
		auto const windows = osd_window_list();
		for (auto const &window : windows)
			window->refresh();
	}

	if (m_machine && (m_machine->debug_flags() & running_machine::DEBUG_FLAG_OSD_ENABLED))
		refresh_debugger_ui();
}

void windows_osd_interface::poll_input()
{
	if (!m_machine)
		return;
	pump_window_events(*m_machine, true, false);
	poll_all_input_modules(*this, *m_machine);

	ui_input_manager &ui = m_machine->ui_input();
	if (ui.pressed(IPT_OSD_1))
		toggle_full_screen();
	if (ui.pressed(IPT_OSD_2))
		renderers_save_snapshot();
	if (ui.pressed(IPT_OSD_3))
		renderers_toggle_recording();
	if (ui.pressed(IPT_OSD_4))
		renderers_toggle_effects();
}

void windows_osd_interface::record_audio(s16 const *samples, int frames)
{
	auto const &windows = osd_window_list();
	if (!windows.empty() && windows.front()->renderer())
		windows.front()->renderer()->record_audio(samples, frames);
}

void windows_osd_interface::set_focus_any_window(bool any)
{
	::set_focus_any_window(any);
}

void windows_osd_interface::collect_sliders()
{
	m_sliders = collect_window_sliders();
}

void windows_osd_interface::recollect_sliders_if_changed()
{
	if (window_sliders_changed())
		collect_sliders();
}

void windows_osd_interface::adjust_input_type_list(std::vector<input_type_entry> &typelist)
{
	osd_default_host_keys(m_win_options, typelist);
}
