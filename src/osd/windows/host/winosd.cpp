// The OSD object of the Windows host.

#include "windows/host/winosd.h"

#include "sdl/hostmachine.h"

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


windows_osd_interface::windows_osd_interface(windows_options &options)
	: windowed_osd_interface(options)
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
	windows_options &options = option_set();

	int const profile = osd_prepare_machine_options(options, machine);

	// sockets of the network devices and the debugger's stub
	WSADATA wsa;
	// True only while a successful WSAStartup still awaits its WSACleanup, which on_machine_exit
	// then makes.
	m_winsock = (::WSAStartup(MAKEWORD(2, 0), &wsa) == 0);
	// WSAStartup can succeed yet report another version than the one asked for; that start must
	// still be balanced by a cleanup.
	if (m_winsock && (LOBYTE(wsa.wVersion) != 2 || HIBYTE(wsa.wVersion) != 0))
	{
		::WSACleanup();
		m_winsock = false;
	}

	start_subsystems();

	osd_publish_window_orientations(machine);

	if (options.value_integer("oslog"))
		machine.add_logerror_callback([] (char const *text) { ::OutputDebugStringW(osd_win::wide(text).c_str()); });

	// the sampling profiler, for at most 1000 seconds
	if (profile > 0)
	{
		// The option value is one higher than the argument passed on: 1 passes 0, 3 passes 2, and
		// 0 leaves the profiler off.
		diagnostics_module_instance().begin_profiling(1000, profile - 1);
		m_profiling = true;
	}

}

void windows_osd_interface::on_machine_exit()
{
	// Read before the base class's exit runs, so that the final pump does not depend on what that
	// leaves in the member.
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
	// Handles the messages still queued after the shutdown steps above; with nodispatch false,
	// those of foreign windows are dispatched too.
	if (machine)
		pump_window_events(*machine, false, false);
}


//**************************************************************************
//  VIDEO
//**************************************************************************

void windows_osd_interface::create_screen_window(int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config)
{
	// No result is checked, since a failed creation throws emu_fatalerror.
	create_window_for_screen(*m_machine, index, std::move(monitor), config);
}

void windows_osd_interface::raise_first_window()
{
	// The window list must not be empty here, as front() needs an element; a headless first window
	// has a null handle and is passed over.
	if (HWND const first = static_cast<win_window_info &>(*osd_window_list().front()).platform_window())
		::SetForegroundWindow(first);
}

bool windows_osd_interface::start_windows()
{
	if (video_config.mode != VIDEO_MODE_NONE)
		win_register_window_class();
	// Made before the windows, whose procedures set and reset it around menu and size/move loops.
	create_modal_loop_event();

	// The mode that comes back may differ from the one requested. It is stored in video_config
	// because finish_creation picks each window's renderer from there, and in the member so that
	// the same kind is stopped later.
	int const mode = osd_start_renderer_kind(*m_machine, video_config.mode);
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
	// Windows go first: closing one destroys its renderer, which must happen while its renderer
	// kind is still started.
	osd_close_all_windows();

	osd_stop_renderer_kind(m_started_renderer);
	m_started_renderer = -1;
	close_modal_loop_event();
}
