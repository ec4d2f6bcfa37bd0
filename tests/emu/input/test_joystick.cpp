// Joysticks: dead zone and saturation, the direction maps and their texts,
// and the options that choose them.

#include "emu/input/input_fixture.h"

#include <gtest/gtest.h>

#include <string>

using input_test::fake_device;
using input_test::input_test_system;

namespace {

// the map's cells as one character each, row after row
std::string cells_as_text(joystick_map const &map)
{
	// The text holds the map string and a newline, then nine rows of two spaces, nine cells and a
	// newline. Searching for the first newline therefore works for a map string of any length.
	std::string const full = map.to_string();
	std::string result;
	std::size_t pos = full.find('\n') + 1;
	for (int row = 0; row < 9; ++row)
	{
		result += full.substr(pos + 2, 9);
		// Two spaces, nine cells and a newline make 12 characters per row.
		pos += 12;
	}
	return result;
}

// Asks for the axis as a switch, so the answer comes from the joystick map cell. Left and right
// can rely on the default X item, while up and down must pass the Y axis.
constexpr input_code joydir(input_item_modifier direction, int itemid = ITEM_ID_XAXIS)
{
	return joycode(itemid, 0, ITEM_CLASS_SWITCH, direction);
}

class JoystickTest : public ::testing::Test
{
protected:
	JoystickTest()
	{
		// The devices are made when this callback runs, not in the constructor. A test can
		// therefore still set second or change options, as long as it does so before system.run().
		system.host().register_devices = [this] (running_machine &machine)
		{
			pad.attach(machine, DEVICE_CLASS_JOYSTICK, "Pad");
			pad.add("X", ITEM_ID_XAXIS);
			pad.add("Y", ITEM_ID_YAXIS);
			pad.add("Z", ITEM_ID_ZAXIS);
			if (second)
			{
				pad2.attach(machine, DEVICE_CLASS_JOYSTICK, "Pad 2");
				pad2.add("X", ITEM_ID_XAXIS);
				pad2.add("Y", ITEM_ID_YAXIS);
			}
		};
	}

	// Valid only once the callback has attached the pad, so call it after system.run(). The cast
	// relies on the pad being attached under DEVICE_CLASS_JOYSTICK.
	input_device_joystick &joystick() { return static_cast<input_device_joystick &>(*pad.device); }

	// the directions the stick reads at a raw position, as "LRUD" letters
	std::string directions(input_manager &input, s32 x, s32 y)
	{
		// Negative X is left and negative Y is up. The raw position stays set after the call, and
		// with a map that has sticky cells the result also depends on the positions read by
		// earlier calls.
		pad.state[ITEM_ID_XAXIS] = x;
		pad.state[ITEM_ID_YAXIS] = y;
		std::string result;
		if (input.code_pressed(joydir(ITEM_MODIFIER_LEFT))) result += 'L';
		if (input.code_pressed(joydir(ITEM_MODIFIER_RIGHT))) result += 'R';
		if (input.code_pressed(joydir(ITEM_MODIFIER_UP, ITEM_ID_YAXIS))) result += 'U';
		if (input.code_pressed(joydir(ITEM_MODIFIER_DOWN, ITEM_ID_YAXIS))) result += 'D';
		return result;
	}

	input_test_system system;
	fake_device pad, pad2;
	bool second = false;
};

} // anonymous namespace


// A row of fewer than nine characters repeats its last one up to the middle column, then mirrors:
// 7778 gives 777888999, with 7 turning into 9. When the text ends in the upper half, the middle
// row repeats the row above and the lower rows mirror the upper ones, so 777888999 comes back as
// 111222333.
TEST(JoystickMapTest, TextsParseToTheirCells)
{
	struct { char const *text; char const *cells; } const cases[] = {
		{ "7778...4445",
		  "777888999" "777888999" "777888999" "444555666" "444555666" "444555666" "111222333" "111222333" "111222333" },
		{ "5", "555555555" "555555555" "555555555" "555555555" "555555555" "555555555" "555555555" "555555555" "555555555" },
		{ "s", "sssssssss" "sssssssss" "sssssssss" "sssssssss" "sssssssss" "sssssssss" "sssssssss" "sssssssss" "sssssssss" },
		{ joystick_map::FOUR_WAY_DIAGONAL_MAP,
		  "4444s8888" "4444s8888" "444458888" "444555888" "ss55555ss" "222555666" "222256666" "2222s6666" "2222s6666" },
		// a short row mirrors its left half; a dot repeats the row above even
		// in the lower half, where the end of the text mirrors the top half
		{ "9.......1", "999997777" "999997777" "999997777" "999997777" "999997777" "999997777" "999997777" "111113333" "333331111" },
		// more than nine characters start the next row
		{ "1234567891", "123456789" "111113333" "111113333" "111113333" "111113333" "777779999" "777779999" "777779999" "789456123" } };
	for (auto const &c : cases)
	{
		joystick_map map;
		ASSERT_TRUE(map.parse(c.text)) << c.text;
		EXPECT_EQ(c.cells, cells_as_text(map)) << c.text;
		EXPECT_EQ(c.text, map.text());
	}

	// the invalid ones change nothing
	for (char const *bad : { "", ".", ".5", "S", "7778x", "5.5.5.5.5.5.5.5.0", "\x80" })
	{
		joystick_map map;
		EXPECT_FALSE(map.parse(bad)) << bad;
		EXPECT_EQ(joystick_map::DEFAULT_MAP, map.text());
		// The text alone would not show a half-applied parse. The map with 0 in its ninth row has
		// eight good rows before the error, and its first cell would read 5 here if they had been
		// stored.
		EXPECT_EQ('7', cells_as_text(map)[0]);
	}

	joystick_map map;
	EXPECT_EQ("7778...4445\n  777888999\n  777888999\n  777888999\n  444555666\n  444555666\n  444555666\n"
			"  111222333\n  111222333\n  111222333\n", map.to_string());
}

TEST_F(JoystickTest, DeadZoneAndSaturationShapeTheAxes)
{
	input_manager &input = system.run();
	// The defaults are fractions of 65536, rounded down: 0.3 gives 19660 and 0.85 gives 55705.
	EXPECT_EQ(19660, joystick().deadzone());
	EXPECT_EQ(55705, joystick().saturation());

	// Between the two limits the value is scaled as (raw - 19660) * 65536 / 36045, rounded toward
	// zero: 37682 gives 18022 * 65536 / 36045 = 32767. The sign is kept, and the smallest s32 is
	// included because its magnitude does not fit in an s32.
	struct { s32 raw, shaped; } const cases[] = {
		{ 0, 0 }, { 19659, 0 }, { 19660, 0 }, { 37682, 32767 }, { 37683, 32768 }, { 55704, 65534 },
		{ 55705, 65536 }, { 65536, 65536 }, { -60000, -65536 }, { -37682, -32767 }, { -19659, 0 },
		{ 0x7fffffff, 65536 }, { -0x7fffffff - 1, -65536 } };
	for (auto const &c : cases)
	{
		pad.state[ITEM_ID_ZAXIS] = c.raw;
		EXPECT_EQ(c.shaped, input.code_value(joycode(ITEM_ID_ZAXIS, 0, ITEM_CLASS_ABSOLUTE))) << c.raw;
	}
}

TEST_F(JoystickTest, SaturationAtOrBelowTheDeadZoneReadsFullFromTheDeadZoneUp)
{
	system.options().assign_value("joystick_deadzone", "0.5", OPTION_PRIORITY_CMDLINE);
	system.options().assign_value("joystick_saturation", "0.5", OPTION_PRIORITY_CMDLINE);
	system.run();
	// Equal limits leave a range of zero width, so scaling would divide by zero. The value must
	// jump from 0 to full at 0.5 * 65536 = 32768.
	EXPECT_EQ(joystick().deadzone(), joystick().saturation());
	EXPECT_EQ(0, joystick().shape_absolute_value(32767));
	EXPECT_EQ(65536, joystick().shape_absolute_value(32768));
	EXPECT_EQ(-65536, joystick().shape_absolute_value(-40000));

	input_test_system inverted;
	fake_device pad;
	inverted.options().assign_value("joystick_deadzone", "0.75", OPTION_PRIORITY_CMDLINE);
	inverted.options().assign_value("joystick_saturation", "0.25", OPTION_PRIORITY_CMDLINE);
	inverted.host().register_devices = [&] (running_machine &machine) { pad.attach(machine, DEVICE_CLASS_JOYSTICK, "Pad"); };
	inverted.run();
	// 49151 is far above the saturation point of 16384 but still below the dead zone of 49152, so
	// the dead zone has to win.
	EXPECT_EQ(0, pad.device->shape_absolute_value(49151));
	EXPECT_EQ(65536, pad.device->shape_absolute_value(49152));
}

TEST_F(JoystickTest, TheDefaultMapReadsEightWays)
{
	input_manager &input = system.run();
	// The range from -65536 to 65536 is split into nine cells about 14564 wide. 30000 falls in
	// column 6 and -30000 in row 2, which is a 9 cell: right and up together.
	EXPECT_EQ("RU", directions(input, 30000, -30000));
	EXPECT_EQ("", directions(input, 20000, 0));
	EXPECT_EQ("LD", directions(input, -65536, 65536));
	EXPECT_EQ("D", directions(input, 0, 30000));
	// beyond the host's range the stick is held at the edge of the map
	EXPECT_EQ("LU", directions(input, -0x7fffffff - 1, -0x7fffffff - 1));
	EXPECT_EQ("RD", directions(input, 0x7fffffff, 0x7fffffff));

	// the digital directions come from the map, not from the shaped value:
	// 20000 reads as an axis but lies in the map's centre band
	EXPECT_NE(0, joystick().shape_absolute_value(20000));
	EXPECT_EQ("", directions(input, 20000, 0));
	// The three centre columns end near 21845, so 25000 is already in the right-hand band.
	EXPECT_EQ("R", directions(input, 25000, 0));
}

TEST_F(JoystickTest, TheFourWayMapHoldsTheLastDirectionInItsStickyCells)
{
	// Must be set before run(), as the callback reads it while the devices are being registered.
	second = true;
	system.options().assign_value("verbose", "1", OPTION_PRIORITY_CMDLINE);
	input_manager &input = system.run();
	auto &joysticks = static_cast<input_class_joystick &>(input.device_class(DEVICE_CLASS_JOYSTICK));
	// Starts after run(), so start-up messages stay out of the exact comparison below. With two
	// sticks attached, that comparison also proves the change is reported once, not once per
	// device.
	vorn_test::output_capture output;

	ASSERT_TRUE(joysticks.apply_joystick_map_to_all(joystick_map::FOUR_WAY_DIAGONAL_MAP));
	EXPECT_EQ(std::string("Input: Changing default joystick map = ") + joystick_map::FOUR_WAY_DIAGONAL_MAP
			+ "\n  4444s8888\n  4444s8888\n  444458888\n  444555888\n  ss55555ss\n  222555666\n  222256666\n  2222s6666\n  2222s6666\n\n",
			output.verbose());
	EXPECT_EQ(joystick_map::FOUR_WAY_DIAGONAL_MAP, static_cast<input_device_joystick &>(*pad2.device).joymap().text());

	// diagonals give one direction
	EXPECT_EQ("U", directions(input, 30000, -30000));
	EXPECT_EQ("U", directions(input, 30000, -65536));
	EXPECT_EQ("R", directions(input, 65536, 30000));
	// row 0, column 4 is sticky: up-left stays left, up-right stays up
	EXPECT_EQ("L", directions(input, -65536, -65536));
	// The order of these four reads matters: the sticky cell has no direction of its own, so the
	// same position gives L after up-left and U after up-right.
	EXPECT_EQ("L", directions(input, 0, -65536));
	EXPECT_EQ("U", directions(input, 65536, -65536));
	EXPECT_EQ("U", directions(input, 0, -65536));

	// an invalid map changes nothing and says nothing
	EXPECT_FALSE(joysticks.apply_joystick_map_to_all("7778.x"));
	EXPECT_EQ(joystick_map::FOUR_WAY_DIAGONAL_MAP, joystick().joymap().text());
}

TEST_F(JoystickTest, TheMapOptionIsCheckedAndShown)
{
	// Both auto and an empty option select the default map silently. The word is case-sensitive,
	// so Auto is parsed as a map, fails, and leaves the default in place with an error. Only a map
	// that was really taken from the option is shown.
	struct { char const *option; char const *text; char const *error; bool shown; } const cases[] = {
		{ "auto", joystick_map::DEFAULT_MAP, "", false },
		{ "", joystick_map::DEFAULT_MAP, "", false },
		{ "5", "5", "", true },
		{ "Auto", joystick_map::DEFAULT_MAP, "Invalid joystick map: Auto\n", false },
		{ ".bad", joystick_map::DEFAULT_MAP, "Invalid joystick map: .bad\n", false } };
	for (auto const &c : cases)
	{
		// Each case needs its own system, because the option is applied while the system starts.
		// These locals hide the fixture's pad, and the fixture's own system is not run in this
		// test.
		input_test_system run;
		fake_device pad;
		run.options().assign_value("verbose", "1", OPTION_PRIORITY_CMDLINE);
		run.options().assign_value("joystick_map", c.option, OPTION_PRIORITY_CMDLINE);
		run.host().register_devices = [&] (running_machine &machine) { pad.attach(machine, DEVICE_CLASS_JOYSTICK, "Pad"); };
		run.run();
		auto &joystick = static_cast<input_device_joystick &>(*pad.device);
		EXPECT_EQ(c.text, joystick.joymap().text()) << c.option;
		EXPECT_EQ(c.error, run.error()) << c.option;
		EXPECT_EQ(c.shown, run.verbose().find("Input: Default joystick map = ") != std::string::npos) << c.option;
	}
}
