// DirectInput device state and naming.

#include "modules/input/dinput_state.h"

#include "modules/input/input_common.h"

#include "strformat.h"

#include <algorithm>

// Turns DirectInput readings into the values the input items use, and builds the names, ids and
// item lists of the devices. A poll converts a copy of the reading, compares it with the kept
// state and then replaces that state, so the state holds converted values, not raw ones. Clears
// take the same path with an all-zero state.
std::string dinput_guid_text(dinput_guid const &g)
{
	return util::string_format("%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
			g.data1, g.data2, g.data3,
			g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
}

std::string dinput_device_id(std::string_view name, dinput_guid const &product, dinput_guid const &instance)
{
	std::string result(name);
	result += " product_";
	result += dinput_guid_text(product);
	result += " instance_";
	result += dinput_guid_text(instance);
	return result;
}

std::string dinput_object_name(std::optional<std::string> const &described, std::string_view default_name, std::string_view suffix)
{
	std::string result = described ? *described : std::string(default_name);
	if (!suffix.empty())
	{
		result += ' ';
		result += suffix;
	}
	return result;
}

std::string dinput_scan_name(int scancode)
{
	return util::string_format("Scan%03d", scancode);
}

void dinput_scale_axes(dinput_joystick_state &state, dinput_axis_range const (&ranges)[8])
{
	for (int i = 0; i < 8; ++i)
	{
		// A range of 0 to 0 stands for one never read. With 0 to 65535 the centre is 32767.5, so
		// raw 0 becomes -65536 and raw 65535 becomes 65536.
		if (ranges[i].minimum || ranges[i].maximum)
			state.axes[i] = scale_to_absolute_range(state.axes[i], ranges[i].minimum, ranges[i].maximum);
	}
}

bool dinput_pov_pressed(u32 angle, int direction)
{
	// A centred hat reports 0xffff in the low word, whatever the high word holds, and presses
	// nothing.
	if ((angle & 0xffff) == 0xffff)
		return false;
	switch (direction)
	{
	case 0: return (angle >= 22500) && (angle <= 31500);
	// Both ends belong to the sector, so diagonals press two directions: 4500 is right and up,
	// 13500 right and down.
	case 1: return (angle >= 4500) && (angle <= 13500);
	case 2: return (angle <= 4500) || (angle >= 31502);
	case 3: return (angle >= 13500) && (angle <= 22500);
	default: return false;
	}
}

char const *dinput_pov_direction_name(int direction)
{
	static char const *const names[4] = { "Left", "Right", "Up", "Down" };
	return ((direction >= 0) && (direction < 4)) ? names[direction] : "";
}

int dinput_joystick_button_item(int index)
{
	// Index 0 gives 129 and 31 gives 160; 32 gives 179 and 47 gives 194. From 48 on all buttons
	// share 227.
	if (index < 32)
		return 129 + index;
	if (index < 48)
		return 147 + index;
	return 227;
}

std::vector<int> dinput_joystick_axes(int axis_count, std::function<bool (int axis)> const &range_readable)
{
	std::vector<int> result;
	// Unreadable offsets are skipped without using up the count: with a count of 2 and only 1, 5
	// and 6 readable, the result is 1 and 5, and 6 is not asked about.
	for (int j = 0; (j < 8) && (int(result.size()) < axis_count); ++j)
	{
		if (range_readable(j))
			result.push_back(j);
	}
	return result;
}

dinput_limits dinput_mouse_limits(u32 axes, u32 buttons, bool eight_buttons)
{
	// The cap is applied while the counts are still unsigned, so a huge value cannot turn negative
	// in the cast.
	return dinput_limits{ int(std::min<u32>(axes, 3)), 0, int(std::min<u32>(buttons, eight_buttons ? 8 : 4)) };
}

dinput_limits dinput_joystick_limits(u32 axes, u32 povs, u32 buttons)
{
	return dinput_limits{ int(std::min<u32>(axes, 8)), int(std::min<u32>(povs, 4)), int(std::min<u32>(buttons, 128)) };
}

s32 dinput_mouse_units(s32 mickeys)
{
	// The product needs 64 bits: 4194304 mickeys times 512 is 2147483648, one more than an s32
	// holds, and is clamped to 2147483647.
	return s32(std::clamp<s64>(s64(mickeys) * INPUT_RELATIVE_PER_PIXEL, INT32_MIN, INT32_MAX));
}


//**************************************************************************
//  POLLS
//**************************************************************************

namespace {

// bit 7 is what a switch item reads
bool switches_differ(u8 const *a, u8 const *b, std::size_t count)
{
	for (std::size_t i = 0; i < count; ++i)
		if ((a[i] ^ b[i]) & 0x80)
			return true;
	return false;
}

bool mouse_differs(dinput_mouse_state const &a, dinput_mouse_state const &b)
{
	return (a.x != b.x) || (a.y != b.y) || (a.z != b.z) || switches_differ(a.buttons, b.buttons, 8);
}

bool joystick_differs(dinput_joystick_state const &a, dinput_joystick_state const &b)
{
	for (int i = 0; i < 8; ++i)
		if (a.axes[i] != b.axes[i])
			return true;
	// Hats are compared by the directions they press, not by angle: a move from 9000 to 10000
	// stays right and is no change.
	for (int h = 0; h < 4; ++h)
		for (int d = 0; d < 4; ++d)
			if (dinput_pov_pressed(a.pov[h], d) != dinput_pov_pressed(b.pov[h], d))
				return true;
	return switches_differ(a.buttons, b.buttons, 128);
}

// the state becomes the new one; true when an item reads differently
template <typename State, typename Differs>
bool take(State &state, State const &next, Differs differs)
{
	// The comparison must come before the assignment, which overwrites the old state, including
	// bytes the comparison ignores.
	bool const changed = differs(state, next);
	state = next;
	return changed;
}

} // anonymous namespace

bool dinput_poll_keyboard(dinput_keyboard_state &keys, dinput_keyboard_state const *reading)
{
	if (!reading)
		return false;
	return take(keys, *reading, [] (auto const &a, auto const &b) { return switches_differ(a.data(), b.data(), a.size()); });
}

bool dinput_clear_keyboard(dinput_keyboard_state &keys)
{
	dinput_keyboard_state const released{};
	// Clearing is a poll with no key down, so it returns true only if some key was held.
	return dinput_poll_keyboard(keys, &released);
}

bool dinput_poll_mouse(dinput_mouse_state &state, dinput_mouse_state const *reading)
{
	if (!reading)
		return false;
	dinput_mouse_state next = *reading;
	next.x = dinput_mouse_units(reading->x);
	next.y = dinput_mouse_units(reading->y);
	next.z = dinput_mouse_units(reading->z);
	return take(state, next, &mouse_differs);
}

bool dinput_clear_mouse(dinput_mouse_state &state)
{
	return take(state, dinput_mouse_state{}, &mouse_differs);
}

bool dinput_poll_joystick(dinput_joystick_state &state, dinput_joystick_state const *reading, dinput_axis_range const (&ranges)[8])
{
	if (!reading)
		return false;
	dinput_joystick_state next = *reading;
	// Scaling comes before the comparison because the kept axes are already scaled; raw values set
	// against them would show changes on a stick at rest.
	dinput_scale_axes(next, ranges);
	return take(state, next, &joystick_differs);
}

bool dinput_clear_joystick(dinput_joystick_state &state)
{
	return take(state, dinput_joystick_state{}, &joystick_differs);
}
