// XInput pad records mapped to the values the core reads, the polls that
// change them, and the product keys found in Plug and Play device ids.

#include "modules/input/xinput_state.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(XInputPad, SticksAndTriggers)
{
	struct row { s16 lx, ly; u8 lt, rt; s32 left_x, left_y, left_trigger, right_trigger; };
	row const rows[] =
	{
		{ 0, 0, 0, 0, 0, 0, 0, 0 },
		{ -32768, 32767, 255, 255, -65536, -65536, -65536, -65536 },  // fully left and up, both pulled
		{ 32767, -32768, 1, 128, 65536, 65536, -257, -32896 },        // -32768 on Y gives +65536
		{ 16384, -16384, 0, 0, 32769, 32769, 0, 0 },
	};
	for (row const &r : rows)
	{
		xinput_pad_values values;
		values.map(xinput_gamepad{ 0, r.lt, r.rt, r.lx, r.ly, r.lx, r.ly });
		EXPECT_EQ(r.left_x, values.left_x) << r.lx;
		EXPECT_EQ(r.left_y, values.left_y) << r.ly;
		EXPECT_EQ(r.left_x, values.right_x) << r.lx;
		EXPECT_EQ(r.left_y, values.right_y) << r.ly;
		EXPECT_EQ(r.left_trigger, values.left_trigger) << int(r.lt);
		EXPECT_EQ(r.right_trigger, values.right_trigger) << int(r.rt);
	}
}

TEST(XInputPad, ButtonsAndDpad)
{
	xinput_pad_values values;
	// A held and the d-pad's Down
	values.map(xinput_gamepad{ 0x1000 | 0x0002, 0, 0, 0, 0, 0, 0 });
	EXPECT_EQ(0xff, values.buttons[0]);
	EXPECT_EQ(0xff, values.dpad[1]);
	for (int i = 1; i < 10; ++i)
		EXPECT_EQ(0, values.buttons[i]) << i;
	EXPECT_EQ(0, values.dpad[0]);

	// every bit to its switch: A B X Y LB RB Start Back LS RS, Up Down Left Right
	u16 const button_bits[10] = { 0x1000, 0x2000, 0x4000, 0x8000, 0x0100, 0x0200, 0x0010, 0x0020, 0x0040, 0x0080 };
	for (int i = 0; i < 10; ++i)
	{
		values.map(xinput_gamepad{ button_bits[i], 0, 0, 0, 0, 0, 0 });
		for (int j = 0; j < 10; ++j)
			EXPECT_EQ((i == j) ? 0xff : 0x00, values.buttons[j]) << i << " " << j;
	}
	values.map(xinput_gamepad{ 0xffff, 9, 9, 9, 9, 9, 9 });
	values.clear();
	EXPECT_EQ(0, values.buttons[3]);
	EXPECT_EQ(0, values.dpad[3]);
	EXPECT_EQ(0, values.left_trigger);
	EXPECT_EQ(0, values.right_y);
}

// A poll counts when any value the items read differs from the last poll's,
// a return to an earlier state included; a failed read keeps the values.
TEST(XInputPad, PollsCountWhatTheItemsRead)
{
	struct row { char const *what; std::optional<xinput_gamepad> pad; bool changed; };
	row const rows[] =
	{
		{ "at rest", xinput_gamepad{ 0, 0, 0, 0, 0, 0, 0 }, false },
		{ "A", xinput_gamepad{ 0x1000, 0, 0, 0, 0, 0, 0 }, true },
		{ "A held", xinput_gamepad{ 0x1000, 0, 0, 0, 0, 0, 0 }, false },
		{ "read fails", std::nullopt, false },
		{ "the guide bit no item reads", xinput_gamepad{ 0x1400, 0, 0, 0, 0, 0, 0 }, false },
		{ "left stick fully left", xinput_gamepad{ 0x1400, 0, 0, -32767, 0, 0, 0 }, true },
		{ "one further: still fully left", xinput_gamepad{ 0x1400, 0, 0, -32768, 0, 0, 0 }, false },
		{ "d-pad up", xinput_gamepad{ 0x1401, 0, 0, -32768, 0, 0, 0 }, true },
		{ "right trigger", xinput_gamepad{ 0x1401, 0, 1, -32768, 0, 0, 0 }, true },
		{ "right stick down", xinput_gamepad{ 0x1401, 0, 1, -32768, 0, 0, -5 }, true },
		{ "back at rest", xinput_gamepad{ 0, 0, 0, 0, 0, 0, 0 }, true },
		{ "A again", xinput_gamepad{ 0x1000, 0, 0, 0, 0, 0, 0 }, true },
	};
	xinput_pad_values values;
	for (row const &r : rows)
		EXPECT_EQ(r.changed, values.poll(r.pad ? &*r.pad : nullptr)) << r.what;
	EXPECT_EQ(0xff, values.buttons[0]);
	EXPECT_TRUE(values.clear());
	EXPECT_FALSE(values.clear());
}

TEST(XInputPad, PlayerNames)
{
	EXPECT_EQ("XInput Player 1", xinput_player_name(0));
	EXPECT_EQ("XInput Player 3", xinput_player_name(2));
}

TEST(XInputKeys, ProductKeysFromDeviceIds)
{
	struct row { char16_t const *id; std::optional<u32> key; };
	row const rows[] =
	{
		{ u"USB\\VID_045E&PID_028E&IG_00\\6&1234&0&00", 0x028e045eu },
		{ u"HID\\VID_045e&PID_02ff&IG_00\\7&abc", 0x02ff045eu },        // either case
		{ u"USB\\VID_045E&PID_028E\\6&1234", std::nullopt },            // not an XInput pad
		{ u"HID\\IG_00&VID_12", 0x00000012u },                          // no product: 0
		{ u"IG_", 0u },
		{ u"IG_VID_12345PID_ZZ", 0x00001234u },                         // four digits at most
		{ u"IG_VID_-1&PID_ 7", 0u },                                    // no digits: 0
		{ u"", std::nullopt },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.key, xinput_product_key_from_device_id(r.id));
}

} // anonymous namespace
