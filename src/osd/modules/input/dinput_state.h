// DirectInput device state and naming, free of the host's headers: the
// 128-button joystick state, hat directions, axis scaling after a read,
// the items a device gets from its capabilities, and device ids.
#pragma once

#include "osdcomm.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct dinput_guid
{
	u32 data1;
	u16 data2;
	u16 data3;
	u8 data4[8];
};

// lower-case hexadecimal, no braces
std::string dinput_guid_text(dinput_guid const &guid);
// the instance name, then the product and the instance GUID
std::string dinput_device_id(std::string_view name, dinput_guid const &product, dinput_guid const &instance);

// An object's name as DirectInput describes it, or the default; a suffix
// follows after one space.
std::string dinput_object_name(std::optional<std::string> const &described, std::string_view default_name, std::string_view suffix = std::string_view());
// the default name of a keyboard object: "Scan%03d"
std::string dinput_scan_name(int scancode);

// The joystick state in the 128-button layout (eight axes, four hats, 128
// buttons, then velocities, accelerations and forces nobody reads).
struct dinput_joystick_state
{
	s32 axes[8];        // X, Y, Z, RX, RY, RZ, slider 0, slider 1
	u32 pov[4];         // hundredths of a degree clockwise from north
	u8 buttons[128];
	s32 unused[24];
};
static_assert(sizeof(dinput_joystick_state) == 272);

struct dinput_axis_range
{
	s32 minimum = 0;
	s32 maximum = 0;
};

// after a read: each axis with a range is scaled to -65536..65536; an axis
// whose range was never read keeps its raw value
void dinput_scale_axes(dinput_joystick_state &state, dinput_axis_range const (&ranges)[8]);

// the hat directions, numbered as the items' contexts: 0 left, 1 right,
// 2 up, 3 down
bool dinput_pov_pressed(u32 angle, int direction);
char const *dinput_pov_direction_name(int direction);

// the core's item id of joystick button i (0-based): buttons 1 to 32, the
// sixteen additional switches, then other switches
int dinput_joystick_button_item(int index);

// The axes that get items: the first of the eight offsets whose range can
// be read, until as many items exist as the capped axis count.
std::vector<int> dinput_joystick_axes(int axis_count, std::function<bool (int axis)> const &range_readable);

struct dinput_limits
{
	int axes;
	int povs;
	int buttons;
};
// what a mouse reports: up to 3 axes, 4 buttons in the small format or 8
dinput_limits dinput_mouse_limits(u32 axes, u32 buttons, bool eight_buttons);
// what a joystick reports: up to 8 axes, 4 hats, 128 buttons
dinput_limits dinput_joystick_limits(u32 axes, u32 povs, u32 buttons);

// mouse movement in the core's relative units after a read
s32 dinput_mouse_units(s32 mickeys);


// The state a device keeps, polled: a poll passes what the device read, or
// null when the read failed.  A reading replaces the state; a failed read
// keeps it as the last poll left it.  Each poll returns true when it changed
// anything an item reads (bit 7 of a key or button, an axis, the directions
// a hat presses), which the device counts as one change; a clear tells the
// same of the state it empties.

using dinput_keyboard_state = std::array<u8, 256>;
bool dinput_poll_keyboard(dinput_keyboard_state &keys, dinput_keyboard_state const *reading);
bool dinput_clear_keyboard(dinput_keyboard_state &keys);

// a mouse in the large format's layout: the movement since the last read,
// in mickeys as read and in the core's units as kept, and eight buttons
struct dinput_mouse_state
{
	s32 x, y, z;
	u8 buttons[8];
};
static_assert(sizeof(dinput_mouse_state) == 20);
bool dinput_poll_mouse(dinput_mouse_state &state, dinput_mouse_state const *reading);
bool dinput_clear_mouse(dinput_mouse_state &state);

// the reading's axes are raw; the state keeps them scaled to their ranges
bool dinput_poll_joystick(dinput_joystick_state &state, dinput_joystick_state const *reading, dinput_axis_range const (&ranges)[8]);
// the whole state 0: every hat then points up, as a 0 angle says
bool dinput_clear_joystick(dinput_joystick_state &state);
