// What the OSD objects of every host do the same way around their windows:
// the options forced at a machine's start, the renderer kind with its
// fallbacks, the per-frame refresh, the hot keys and closing the windows.

#include "hostmachine.h"

#include "sdlevents.h"
#include "window.h"

#include "modules/monitor/monitor_module.h"
#include "osdoptions.h"

#include "emucore.h"
#include "input/input.h"
#include "input/inputtypes.h"
#include "input/uiinput.h"
#include "input/ioport.h"
#include "render/render.h"
#include "runtime/machine.h"
#include "runtime/output.h"

#include "osdprint.h"
#include "osdlib.h"
#include "strformat.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

constexpr int OPTION_PRIORITY_MAXIMUM = 255;

} // anonymous namespace

int osd_prepare_machine_options(osd_options &options, running_machine &machine)
{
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

	return profile;
}

void osd_publish_window_orientations(running_machine &machine)
{
	// each window's orientation, named after its monitor
	for (auto const &window : osd_window_list())
	{
		std::string const monitor = window->monitor() ? window->monitor()->devicename() : std::string("UNKNOWN");
		machine.output().set_named_value(util::string_format("Orientation(%s)", monitor), window->target() ? window->target()->orientation() : 0);
	}

}

int osd_start_renderer_kind(running_machine &machine, int mode)
{
	// falling back while a start fails
	while (true)
	{
		if (mode == VIDEO_MODE_NONE || mode == VIDEO_MODE_GDI)
			break;
		if (mode == VIDEO_MODE_BGFX)
		{
			if (renderer_bgfx_start(machine))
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
		if (mode == VIDEO_MODE_SDL2ACCEL)
			throw emu_fatalerror("SDL2-Accel renderer unavailable on this host.");
		if (mode == VIDEO_MODE_SOFT)
			throw emu_fatalerror("SDL1 renderer unavailable on this host.");
		throw emu_fatalerror("Unknown video mode.");
	}
	machine.render().set_no_display(mode == VIDEO_MODE_NONE);
	return mode;
}

void osd_stop_renderer_kind(int mode)
{
	switch (mode)
	{
	case VIDEO_MODE_BGFX: renderer_bgfx_stop(); break;
	case VIDEO_MODE_OPENGL: renderer_ogl_stop(); break;
	case VIDEO_MODE_D3D: renderer_d3d9_stop(); break;
	default: break;
	}
}

void osd_close_all_windows()
{
	auto &windows = osd_window_list();
	if (!windows.empty())
	{
		windows.front()->reveal_pointer();
		while (!windows.empty())
			windows.front()->detach_and_close();
	}
}

void osd_refresh_all_windows()
{
	// a refresh may not change the list under this walk
	auto const windows = osd_window_list();
	for (auto const &window : windows)
		window->refresh();
}

void host_hot_keys::poll(running_machine &machine)
{
	// each acts once, at its own press edge with the modifiers as they
	// stood then (Alt+F12 does not become F12 when Alt is let go first; a
	// key held does not press again, nor does one held across a focus
	// change, which the window layer keeps held), whether a menu shows or
	// not: the menus take every UI type's press for themselves, so the host
	// reads the types' sequences after each input poll, as the ports do,
	// with an edge of its own.  The poll runs while the debugger holds the
	// machine too, where the frames stand still.
	static constexpr struct { int type; void (*act)(); } hot_keys[] = {
		{ IPT_OSD_1, &toggle_full_screen },
		{ IPT_OSD_2, &renderers_save_snapshot },
		{ IPT_OSD_3, &renderers_toggle_recording },
		{ IPT_OSD_4, &renderers_toggle_effects } };
	static_assert(std::size(hot_keys) == COUNT);

	bool const enabled = machine.ui_input().presses_enabled();
	ioport_manager &ports = machine.ioport();
	input_manager &input = machine.input();
	for (int i = 0; i < COUNT; ++i)
	{
		input_manager::seq_groups const now = enabled ? input.seq_group_states(ports.type_seq(hot_keys[i].type, 0, SEQ_TYPE_STANDARD)) : input_manager::seq_groups();
		bool const edge = !m_down[i] && now.press_edge(m_keys[i]);
		m_down[i] = now.holds != 0;
		m_keys[i] = now.keys;
		if (edge)
			hot_keys[i].act();
	}
}

void renderers_record_audio(s16 const *samples, int frames)
{
	auto const &windows = osd_window_list();
	if (!windows.empty() && windows.front()->renderer())
		windows.front()->renderer()->record_audio(samples, frames);
}
