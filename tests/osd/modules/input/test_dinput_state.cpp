// DirectInput state and naming fed as a device reports it: hat angles,
// axis ranges, the 128 buttons, capability limits and device ids.

#include "modules/input/dinput_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

TEST(DirectInputHat, AnglesPressDirections)
{
	struct row { u32 angle; bool left, right, up, down; };
	row const rows[] =
	{
		{ 0, false, false, true, false },
		{ 4500, false, true, true, false },        // diagonals press two
		{ 9000, false, true, false, false },
		{ 13500, false, true, false, true },
		{ 18000, false, false, false, true },
		{ 22500, true, false, false, true },
		{ 27000, true, false, false, false },
		{ 31500, true, false, false, false },      // Left only
		{ 31501, false, false, false, false },     // between: none
		{ 31502, false, false, true, false },
		{ 35999, false, false, true, false },
		{ 0xffffffff, false, false, false, false }, // centred
		{ 0x0000ffff, false, false, false, false }, // the low word alone says centred
		{ 0x00010000, false, false, true, false },  // 65536 is past 31502
	};
	for (row const &r : rows)
	{
		EXPECT_EQ(r.left, dinput_pov_pressed(r.angle, 0)) << r.angle;
		EXPECT_EQ(r.right, dinput_pov_pressed(r.angle, 1)) << r.angle;
		EXPECT_EQ(r.up, dinput_pov_pressed(r.angle, 2)) << r.angle;
		EXPECT_EQ(r.down, dinput_pov_pressed(r.angle, 3)) << r.angle;
	}
	EXPECT_FALSE(dinput_pov_pressed(0, 4));
	EXPECT_STREQ("Up", dinput_pov_direction_name(2));
	EXPECT_STREQ("", dinput_pov_direction_name(-1));
}

TEST(DirectInputJoystick, AxesScaleToTheirRange)
{
	dinput_axis_range ranges[8] = { };
	ranges[0] = { 0, 65535 };
	ranges[1] = { -1000, 1000 };
	struct row { s32 raw; s32 scaled; };
	row const rows[] = { { 0, -65536 }, { 32767, -1 }, { 32768, 1 }, { 65535, 65536 } };
	for (row const &r : rows)
	{
		dinput_joystick_state state{};
		state.axes[0] = r.raw;
		state.axes[1] = 500;
		state.axes[2] = 1234;      // no range read: raw
		dinput_scale_axes(state, ranges);
		EXPECT_EQ(r.scaled, state.axes[0]) << r.raw;
		EXPECT_EQ(32768, state.axes[1]);
		EXPECT_EQ(1234, state.axes[2]);
	}
}

TEST(DirectInputJoystick, ButtonsBeyond32ComeFromTheLargeState)
{
	// the 128-button layout: buttons right after the four hats, at 48
	dinput_joystick_state state{};
	EXPECT_EQ(48u, reinterpret_cast<u8 const *>(&state.buttons[0]) - reinterpret_cast<u8 const *>(&state));
	EXPECT_EQ(32u, reinterpret_cast<u8 const *>(&state.pov[0]) - reinterpret_cast<u8 const *>(&state));

	struct row { int index; int item; };
	row const rows[] = { { 0, 129 }, { 31, 160 }, { 32, 179 }, { 47, 194 }, { 48, 227 }, { 127, 227 } };
	for (row const &r : rows)
		EXPECT_EQ(r.item, dinput_joystick_button_item(r.index)) << r.index;
}

TEST(DirectInputJoystick, AxisItemsFromReadableRanges)
{
	// offsets 0 and 4 only: X and Y
	EXPECT_EQ((std::vector<int>{ 0, 1 }), dinput_joystick_axes(2, [] (int j) { return j < 2; }));
	// range fails at offset 8, succeeds at 12: the third item is RX
	EXPECT_EQ((std::vector<int>{ 0, 1, 3 }), dinput_joystick_axes(3, [] (int j) { return j != 2; }));
	// no more items than the axis count, never past the eight offsets
	EXPECT_EQ((std::vector<int>{ 0 }), dinput_joystick_axes(1, [] (int) { return true; }));
	EXPECT_EQ((std::vector<int>{ 7 }), dinput_joystick_axes(8, [] (int j) { return j == 7; }));
	EXPECT_TRUE(dinput_joystick_axes(0, [] (int) { return true; }).empty());
}

TEST(DirectInputCaps, LimitsOfMiceAndJoysticks)
{
	dinput_limits const small = dinput_mouse_limits(5, 8, false);
	EXPECT_EQ(3, small.axes);
	EXPECT_EQ(4, small.buttons);
	EXPECT_EQ(8, dinput_mouse_limits(2, 16, true).buttons);
	EXPECT_EQ(2, dinput_mouse_limits(2, 16, true).axes);
	dinput_limits const stick = dinput_joystick_limits(12, 9, 0xffffffff);
	EXPECT_EQ(8, stick.axes);
	EXPECT_EQ(4, stick.povs);
	EXPECT_EQ(128, stick.buttons);
	EXPECT_EQ(-1536, dinput_mouse_units(-3));
	EXPECT_EQ(INT32_MAX, dinput_mouse_units(INT32_MAX / 2));
}

TEST(DirectInputNames, ObjectNamesAndIds)
{
	EXPECT_EQ("Trigger", dinput_object_name(std::string("Trigger"), "Button 1"));
	EXPECT_EQ("Button 1", dinput_object_name(std::nullopt, "Button 1"));
	EXPECT_EQ("Hat 1 Left", dinput_object_name(std::nullopt, "Hat 1", "Left"));
	EXPECT_EQ("POV Up", dinput_object_name(std::string("POV"), "Hat 1", "Up"));
	EXPECT_EQ("Scan007", dinput_scan_name(7));
	EXPECT_EQ("Scan200", dinput_scan_name(200));

	dinput_guid const product{ 0xc216046d, 0x0000, 0x0000, { 0x00, 0x00, 0x50, 0x49, 0x44, 0x56, 0x49, 0x44 } };
	dinput_guid const instance{ 0x0ABCDEF1, 0x1234, 0xBEEF, { 0x80, 0x01, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00 } };
	EXPECT_EQ("c216046d-0000-0000-0000-504944564944", dinput_guid_text(product));
	EXPECT_EQ("Pad product_c216046d-0000-0000-0000-504944564944 instance_0abcdef1-1234-beef-8001-444553540000",
			dinput_device_id("Pad", product, instance));
}

} // anonymous namespace
