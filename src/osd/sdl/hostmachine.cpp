// What the OSD objects of every host do the same way around their windows:
// the options forced at a machine's start, the renderer kind with its
// fallbacks, the per-frame refresh, the hot keys and closing the windows.

#include "hostmachine.h"

#include "sdlevents.h"
#include "window.h"

#include "modules/input/input_common.h"
#include "modules/monitor/monitor_module.h"
#include "osdoptions.h"

#include "emucore.h"
#include "input/input.h"
#include "input/inputdev.h"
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

namespace {

// Whether a key of each group of the sequence (a bit for each of the first
// 32 groups) reads held by a press of the user's own: a key that the window
// system let go as the focus left and held again as it came back continues
// the hold it had before, so a chord held down across a full-screen switch
// (which hides and shows the window) is one press.
u32 groups_pressed_by_user(input_manager &input, osd::input_seq const &seq)
{
	input_class const &keyboards = input.device_class(DEVICE_CLASS_KEYBOARD);
	u32 groups = 0;
	int group = 0;
	bool invert = false;
	for (std::size_t slot = 0; slot < osd::input_seq::MAX_LENGTH; ++slot)
	{
		input_code const code = seq[slot];
		if (code == osd::input_seq::end_marker)
			break;
		if (code == osd::input_seq::or_operator)
		{
			++group;
			invert = false;
			continue;
		}
		if (code == osd::input_seq::not_operator)
		{
			invert = true;
			continue;
		}
		bool const counted = !invert && group < 32;
		invert = false;
		if (!counted || (groups & (u32(1) << group)))
			continue;
		if (code.device_class() != DEVICE_CLASS_KEYBOARD)
		{
			// a button or axis has no focus to lose
			groups |= u32(1) << group;
			continue;
		}
		// the keyboards that take part, as the input manager reads the code
		int const first = keyboards.multi() ? code.device_index() : 0;
		int const last = keyboards.multi() ? code.device_index() : keyboards.highest_index();
		for (int index = first; index <= last; ++index)
		{
			input_device const *const device = keyboards.device(index);
			input_device_item *const item = device ? device->item(code.item_id()) : nullptr;
			if (!item || !item->read())
				continue;
			device_info const *const host = static_cast<device_info const *>(device->host_object());
			if (!host || !host->held_again(item->host_object()))
				groups |= u32(1) << group;
		}
	}
	return groups;
}

} // anonymous namespace

void osd_poll_host_hot_keys(running_machine &machine)
{
	// each acts once, at its own press edge with the modifiers as they
	// stood then (Alt+F12 does not become F12 when Alt is let go first; a
	// key held does not press again, nor does one held across a focus
	// change), whether a menu shows or not: the menus take every UI type's
	// press for themselves, so the host reads the types' sequences after
	// each input poll, as the ports do, with an edge of its own.  The poll
	// runs while the debugger holds the machine too, where the frames
	// stand still.
	static constexpr struct { int type; void (*act)(); } hot_keys[] = {
		{ IPT_OSD_1, &toggle_full_screen },
		{ IPT_OSD_2, &renderers_save_snapshot },
		{ IPT_OSD_3, &renderers_toggle_recording },
		{ IPT_OSD_4, &renderers_toggle_effects } };
	// for each, whether it held at the last poll and its groups' keys then
	static std::array<bool, std::size(hot_keys)> s_down{};
	static std::array<u32, std::size(hot_keys)> s_keys{};

	bool const enabled = machine.ui_input().presses_enabled();
	ioport_manager &ports = machine.ioport();
	input_manager &input = machine.input();
	for (std::size_t i = 0; i < std::size(hot_keys); ++i)
	{
		osd::input_seq const &seq = ports.type_seq(hot_keys[i].type, 0, SEQ_TYPE_STANDARD);
		input_manager::seq_groups const now = enabled ? input.seq_group_states(seq) : input_manager::seq_groups();
		u32 const rose = s_down[i] ? 0 : (now.holds & ~s_keys[i]);
		bool const edge = rose && (groups_pressed_by_user(input, seq) & rose);
		s_down[i] = now.holds != 0;
		s_keys[i] = now.keys;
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
