// DirectInput device state and naming.

#include "modules/input/dinput_state.h"

#include "modules/input/input_common.h"

#include "strformat.h"

#include <algorithm>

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
		if (ranges[i].minimum || ranges[i].maximum)
			state.axes[i] = scale_to_absolute_range(state.axes[i], ranges[i].minimum, ranges[i].maximum);
	}
}

bool dinput_pov_pressed(u32 angle, int direction)
{
	if ((angle & 0xffff) == 0xffff)
		return false;
	switch (direction)
	{
	case 0: return (angle >= 22500) && (angle <= 31500);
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
	if (index < 32)
		return 129 + index;
	if (index < 48)
		return 147 + index;
	return 227;
}

std::vector<int> dinput_joystick_axes(int axis_count, std::function<bool (int axis)> const &range_readable)
{
	std::vector<int> result;
	for (int j = 0; (j < 8) && (int(result.size()) < axis_count); ++j)
	{
		if (range_readable(j))
			result.push_back(j);
	}
	return result;
}

dinput_limits dinput_mouse_limits(u32 axes, u32 buttons, bool eight_buttons)
{
	return dinput_limits{ int(std::min<u32>(axes, 3)), 0, int(std::min<u32>(buttons, eight_buttons ? 8 : 4)) };
}

dinput_limits dinput_joystick_limits(u32 axes, u32 povs, u32 buttons)
{
	return dinput_limits{ int(std::min<u32>(axes, 8)), int(std::min<u32>(povs, 4)), int(std::min<u32>(buttons, 128)) };
}

s32 dinput_mouse_units(s32 mickeys)
{
	return s32(std::clamp<s64>(s64(mickeys) * INPUT_RELATIVE_PER_PIXEL, INT32_MIN, INT32_MAX));
}
