// DirectInput state and naming fed as a device reports it: hat angles,
// axis ranges, the 128 buttons, capability limits, device ids, and the
// polls that change what the items read.

#include "modules/input/dinput_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>

namespace {

// Angles are hundredths of a degree clockwise from up, and direction indexes 0 to 3 mean left,
// right, up and down. The rows sit on the edges of the ranges: 31500 still presses left, 31501
// presses nothing and 31502 already presses up.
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
	// An index outside 0 to 3 presses nothing and has an empty name.
	EXPECT_FALSE(dinput_pov_pressed(0, 4));
	EXPECT_STREQ("Up", dinput_pov_direction_name(2));
	EXPECT_STREQ("", dinput_pov_direction_name(-1));
}

TEST(DirectInputJoystick, AxesScaleToTheirRange)
{
	// Entries left at zero stand for axes whose range was not read; scaling passes those through.
	dinput_axis_range ranges[8] = { };
	ranges[0] = { 0, 65535 };
	ranges[1] = { -1000, 1000 };
	struct row { s32 raw; s32 scaled; };
	// The middle of 0 to 65535 is 32767.5, so no raw value gives exactly 0: 32767 becomes -1 and
	// 32768 becomes 1. On the second axis 500 is half of the way from 0 to 1000, giving 65536 / 2
	// = 32768.
	row const rows[] = { { 0, -65536 }, { 32767, -1 }, { 32768, 1 }, { 65535, 65536 } };
	for (row const &r : rows)
	{
		// Scaling overwrites the axes in place, so each row needs a fresh state; a second pass
		// would scale values that are already scaled.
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
	// Eight 32-bit axes take bytes 0 to 31 and four 32-bit hats bytes 32 to 47. Adding or
	// reordering a field would shift the buttons away from where DirectInput's layout has them.
	EXPECT_EQ(32u, reinterpret_cast<u8 const *>(&state.pov[0]) - reinterpret_cast<u8 const *>(&state));

	struct row { int index; int item; };
	// Item numbers come in two runs with a gap: buttons 0 to 31 start at 129, and 32 to 47 start
	// again at 179, so 47 gives 179 + 15 = 194. From 48 on, buttons share the single item 227.
	row const rows[] = { { 0, 129 }, { 31, 160 }, { 32, 179 }, { 47, 194 }, { 48, 227 }, { 127, 227 } };
	for (row const &r : rows)
		EXPECT_EQ(r.item, dinput_joystick_button_item(r.index)) << r.index;
}

// The callback says whether the range of axis j can be read, where j is the byte offset divided by
// 4. The result lists the axes that passed, so it can skip numbers.
TEST(DirectInputJoystick, AxisItemsFromReadableRanges)
{
	// offsets 0 and 4 only: X and Y
	EXPECT_EQ((std::vector<int>{ 0, 1 }), dinput_joystick_axes(2, [] (int j) { return j < 2; }));
	// range fails at offset 8, succeeds at 12: the third item is RX
	EXPECT_EQ((std::vector<int>{ 0, 1, 3 }), dinput_joystick_axes(3, [] (int j) { return j != 2; }));
	// no more items than the axis count, never past the eight offsets
	EXPECT_EQ((std::vector<int>{ 0 }), dinput_joystick_axes(1, [] (int) { return true; }));
	// The count limits how many items are found, not how far the scan goes: the only readable axis
	// is the last, and it is still reached.
	EXPECT_EQ((std::vector<int>{ 7 }), dinput_joystick_axes(8, [] (int j) { return j == 7; }));
	EXPECT_TRUE(dinput_joystick_axes(0, [] (int) { return true; }).empty());
}

TEST(DirectInputCaps, LimitsOfMiceAndJoysticks)
{
	// The flag selects the button limit, 4 when false and 8 when true; axes stop at 3 either way.
	// Smaller counts pass through, as the 2 axes below show.
	dinput_limits const small = dinput_mouse_limits(5, 8, false);
	EXPECT_EQ(3, small.axes);
	EXPECT_EQ(4, small.buttons);
	EXPECT_EQ(8, dinput_mouse_limits(2, 16, true).buttons);
	EXPECT_EQ(2, dinput_mouse_limits(2, 16, true).axes);
	// The button count is unsigned and must be limited as such: taken as signed, 0xffffffff would
	// be -1 and pass under the limit of 128.
	dinput_limits const stick = dinput_joystick_limits(12, 9, 0xffffffff);
	EXPECT_EQ(8, stick.axes);
	EXPECT_EQ(4, stick.povs);
	EXPECT_EQ(128, stick.buttons);
	// One count of movement is 512 units, so -3 gives -1536. A product too large for 32 bits stops
	// at INT32_MAX instead of wrapping to a negative movement.
	EXPECT_EQ(-1536, dinput_mouse_units(-3));
	EXPECT_EQ(INT32_MAX, dinput_mouse_units(INT32_MAX / 2));
}

TEST(DirectInputNames, ObjectNamesAndIds)
{
	// A name reported by the device wins over the default, and a direction is appended to
	// whichever was chosen.
	EXPECT_EQ("Trigger", dinput_object_name(std::string("Trigger"), "Button 1"));
	EXPECT_EQ("Button 1", dinput_object_name(std::nullopt, "Button 1"));
	EXPECT_EQ("Hat 1 Left", dinput_object_name(std::nullopt, "Hat 1", "Left"));
	EXPECT_EQ("POV Up", dinput_object_name(std::string("POV"), "Hat 1", "Up"));
	// The number is decimal and padded to three digits.
	EXPECT_EQ("Scan007", dinput_scan_name(7));
	EXPECT_EQ("Scan200", dinput_scan_name(200));

	dinput_guid const product{ 0xc216046d, 0x0000, 0x0000, { 0x00, 0x00, 0x50, 0x49, 0x44, 0x56, 0x49, 0x44 } };
	// Leading zeros must survive in the text: 0x0ABCDEF1 becomes 0abcdef1, in lower case. The
	// first three fields print as numbers, the last eight bytes in array order.
	dinput_guid const instance{ 0x0ABCDEF1, 0x1234, 0xBEEF, { 0x80, 0x01, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00 } };
	EXPECT_EQ("c216046d-0000-0000-0000-504944564944", dinput_guid_text(product));
	EXPECT_EQ("Pad product_c216046d-0000-0000-0000-504944564944 instance_0abcdef1-1234-beef-8001-444553540000",
			dinput_device_id("Pad", product, instance));
}

// Each poll passes a reading, or none for a read that failed; it counts when
// anything an item reads differs from what the last poll left, including a
// return to an earlier state.
TEST(DirectInputPolls, KeyboardCountsWhatItsKeysShow)
{
	auto const keys = [] (std::initializer_list<std::pair<int, u8>> set)
	{
		// Keys that are not listed are up, so each reading describes the whole keyboard.
		dinput_keyboard_state state{};
		for (auto const &[index, value] : set)
			state[index] = value;
		return std::optional<dinput_keyboard_state>(state);
	};
	struct row { char const *what; std::optional<dinput_keyboard_state> reading; bool changed; u8 a_after; };
	// Rows build on each other, so their order matters. Only bit 0x80 counts as held: going from
	// 0x80 to 0x81 reports no change, though the new byte is still stored.
	row const rows[] =
	{
		{ "nothing held", keys({ }), false, 0x00 },
		{ "A down", keys({ { 0x1e, 0x80 } }), true, 0x80 },
		{ "A still down", keys({ { 0x1e, 0x80 } }), false, 0x80 },
		{ "read fails: A kept", std::nullopt, false, 0x80 },
		{ "only the low bits differ", keys({ { 0x1e, 0x81 }, { 0x30, 0x01 } }), false, 0x81 },
		{ "A up", keys({ }), true, 0x00 },
		{ "A down again", keys({ { 0x1e, 0x80 } }), true, 0x80 },
		{ "the last key", keys({ { 0x1e, 0x80 }, { 0xff, 0x80 } }), true, 0x80 },
	};
	dinput_keyboard_state state{};
	for (row const &r : rows)
	{
		EXPECT_EQ(r.changed, dinput_poll_keyboard(state, r.reading ? &*r.reading : nullptr)) << r.what;
		EXPECT_EQ(r.a_after, state[0x1e]) << r.what;
	}
	// The last row left two keys held, so the first clear reports a change; the second finds
	// nothing left to release.
	EXPECT_TRUE(dinput_clear_keyboard(state));
	EXPECT_EQ(0x00, state[0xff]);
	EXPECT_FALSE(dinput_clear_keyboard(state));
}

TEST(DirectInputPolls, MouseCountsMovementAndButtons)
{
	auto const mouse = [] (s32 x, s32 y, s32 z, u8 button1, u8 button8 = 0)
	{
		return std::optional<dinput_mouse_state>(dinput_mouse_state{ x, y, z, { button1, 0, 0, 0, 0, 0, 0, button8 } });
	};
	struct row { char const *what; std::optional<dinput_mouse_state> reading; bool changed; s32 x_after; };
	// Movement is relative to each poll and replaces the previous value instead of adding to it: 3
	// counts give 3 * 512 = 1536 both times, so the repeat is no change. Stopping is one, since
	// the axis returns to 0.
	row const rows[] =
	{
		{ "still", mouse(0, 0, 0, 0), false, 0 },
		{ "moves 3 right", mouse(3, 0, 0, 0), true, 1536 },
		{ "moves 3 right again: the axis reads the same", mouse(3, 0, 0, 0), false, 1536 },
		{ "read fails: the movement kept", std::nullopt, false, 1536 },
		{ "stops", mouse(0, 0, 0, 0), true, 0 },
		{ "a wheel turn", mouse(0, 0, -120, 0), true, 0 },
		{ "button 1", mouse(0, 0, 0, 0x80), true, 0 },
		{ "button 1 held", mouse(0, 0, 0, 0x80), false, 0 },
		{ "button 8 too", mouse(0, 0, 0, 0x80, 0x80), true, 0 },
		{ "moves up", mouse(0, -1, 0, 0x80, 0x80), true, 0 },
	};
	dinput_mouse_state state{};
	for (row const &r : rows)
	{
		EXPECT_EQ(r.changed, dinput_poll_mouse(state, r.reading ? &*r.reading : nullptr)) << r.what;
		EXPECT_EQ(r.x_after, state.x) << r.what;
	}
	// The final row moved one count up, -1 * 512.
	EXPECT_EQ(-512, state.y);
	EXPECT_TRUE(dinput_clear_mouse(state));
	EXPECT_FALSE(dinput_clear_mouse(state));
}

TEST(DirectInputPolls, JoystickCountsScaledAxesHatDirectionsAndButtons)
{
	// Only the first axis has a range; the last is polled raw and must still count as a change.
	dinput_axis_range ranges[8] = { };
	ranges[0] = { 0, 65535 };
	auto const stick = [] (s32 x, u32 pov, u8 button, u8 button128 = 0, s32 unread = 0)
	{
		dinput_joystick_state state{};
		state.axes[0] = x;
		state.axes[7] = unread;
		state.pov[0] = pov;
		// The other hats stay centred so that only the first can cause a change.
		state.pov[1] = state.pov[2] = state.pov[3] = 0xffffffff;
		state.buttons[0] = button;
		state.buttons[127] = button128;
		return std::optional<dinput_joystick_state>(state);
	};
	struct row { char const *what; std::optional<dinput_joystick_state> reading; bool changed; s32 x_after; };
	// Hats are compared by the directions they press, not by angle: 0 and 1000 both press only up,
	// while 4500 adds right. Axes are compared after scaling, with 32768 read as 1 and 65535 as
	// 65536.
	row const rows[] =
	{
		{ "centred", stick(32768, 0xffffffff, 0), true, 1 },    // the cleared state's hats point up
		{ "the same", stick(32768, 0xffffffff, 0), false, 1 },
		{ "a hat centred in its low word only", stick(32768, 0x0000ffff, 0), false, 1 },
		{ "hat up", stick(32768, 0, 0), true, 1 },
		{ "hat a little right of up: still only up", stick(32768, 1000, 0), false, 1 },
		{ "hat up and right", stick(32768, 4500, 0), true, 1 },
		{ "read fails: all kept", std::nullopt, false, 1 },
		{ "X fully right", stick(65535, 4500, 0), true, 65536 },
		{ "X back to the middle", stick(32768, 4500, 0), true, 1 },
		{ "button 1", stick(32768, 4500, 0x80), true, 1 },
		{ "button 128", stick(32768, 4500, 0x80, 0x80), true, 1 },
		{ "an axis without a range, raw", stick(32768, 4500, 0x80, 0x80, 7), true, 1 },
	};
	dinput_joystick_state state{};
	for (row const &r : rows)
	{
		// The ranges go in with each poll because the stored axes are the scaled ones; a failed
		// read passes null and leaves them as they were.
		EXPECT_EQ(r.changed, dinput_poll_joystick(state, r.reading ? &*r.reading : nullptr, ranges)) << r.what;
		EXPECT_EQ(r.x_after, state.axes[0]) << r.what;
	}
	EXPECT_EQ(7, state.axes[7]);
	// Clearing reports a change while anything still differs from the cleared state, so only the
	// first call does.
	EXPECT_TRUE(dinput_clear_joystick(state));
	EXPECT_FALSE(dinput_clear_joystick(state));
	// cleared, every hat points up
	EXPECT_TRUE(dinput_pov_pressed(state.pov[3], 2));
}

} // anonymous namespace
