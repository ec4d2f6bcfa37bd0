// The host input manager over fake host devices: registration, code and
// sequence evaluation, tokens and names, device remapping, steadykey,
// off-screen reload and joystick shaping.

#include "emu/input/input_fixture.h"
#include "input/ioport.h"

#include "emu/allocation_counter.h"

#include "emu/fatal_text.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <map>
#include <string>

using input_test::fake_device;
using input_test::input_test_system;

namespace {

// Drives the input manager through fake host devices and compares its answers with tables of
// expected values. The tests choose options and devices first and then call run(), because options
// are read and devices registered while the machine starts. After that a test writes raw values
// into a fake device's state array and asks the manager for codes, sequences, tokens or names, so
// one run serves many cases. State left by one case is still there for the next, and several
// expectations rely on that order. Steadykey is the exception to plain reading: its values move on
// with frame notifications.
constexpr input_code DEF = osd::input_seq::default_marker;
constexpr input_code NOT = osd::input_seq::not_operator;
constexpr input_code OR = osd::input_seq::or_operator;

// Two keyboards, a mouse, a lightgun and two joysticks, each with a few
// items; every class enabled.
class InputTest : public ::testing::Test
{
protected:
	// Both options are set at command line priority, and a test that wants another value assigns
	// it again at the same priority before run(), as the disabled mouse test does with "0".
	InputTest()
	{
		system.options().assign_value("mouse", "1", OPTION_PRIORITY_CMDLINE);
		system.options().assign_value("lightgun", "1", OPTION_PRIORITY_CMDLINE);
		// The lambda calls the virtual method when the machine starts, not here. By then the
		// object is complete, so an override in a derived fixture is the one that runs; a direct
		// call in this constructor would reach the base version.
		system.host().register_devices = [this] (running_machine &machine) { register_devices(machine); };
	}

	// Registers devices in a fixed order, which decides their indexes: kbd1 and pad1 get index 0,
	// kbd2 and pad2 index 1. Codes, tokens and names in the tests are built on these places, so a
	// device added in front of another of its class shifts them.
	virtual void register_devices(running_machine &machine)
	{
		kbd1.attach(machine, DEVICE_CLASS_KEYBOARD, "Keyboard 1");
		kbd2.attach(machine, DEVICE_CLASS_KEYBOARD, "Keyboard 2");
		for (fake_device *kbd : { &kbd1, &kbd2 })
		{
			kbd->add("A", ITEM_ID_A);
			kbd->add("B", ITEM_ID_B);
			kbd->add("Left Shift", ITEM_ID_LSHIFT);
		}
		mouse.attach(machine, DEVICE_CLASS_MOUSE, "Mouse");
		mouse.add("X", ITEM_ID_XAXIS);
		mouse.add("Y", ITEM_ID_YAXIS);
		mouse.add("Left", ITEM_ID_BUTTON1);
		mouse.add("Wheel", ITEM_ID_ADD_RELATIVE1);
		gun.attach(machine, DEVICE_CLASS_LIGHTGUN, "Gun");
		gun.add("X", ITEM_ID_XAXIS);
		gun.add("Y", ITEM_ID_YAXIS);
		gun.add("Trigger", ITEM_ID_BUTTON1);
		gun.add("Reload", ITEM_ID_BUTTON2);
		pad1.attach(machine, DEVICE_CLASS_JOYSTICK, "Pad A", "usb-a");
		pad2.attach(machine, DEVICE_CLASS_JOYSTICK, "Pad B", "usb-b");
		for (fake_device *pad : { &pad1, &pad2 })
		{
			pad->add("X", ITEM_ID_XAXIS);
			pad->add("Y", ITEM_ID_YAXIS);
			pad->add("Button 1", ITEM_ID_BUTTON1);
			pad->add("Button 2", ITEM_ID_BUTTON2);
		}
	}

	// Starts the machine and hands back the manager. The expectation on the exit code does not
	// stop the test, but it prints the whole output of the run, which tells a failed start apart
	// from a wrong answer later.
	input_manager &run()
	{
		input_manager &input = system.run();
		EXPECT_EQ(0, system.exit_code()) << system.output();
		return input;
	}

	input_test_system system;
	fake_device kbd1, kbd2, mouse, gun, pad1, pad2;
};

constexpr input_code KEY_A = keycode(ITEM_ID_A);
constexpr input_code KEY_B = keycode(ITEM_ID_B);
constexpr input_code KEY_LSHIFT = keycode(ITEM_ID_LSHIFT);
// Codes count devices from 0 while tokens and names count from 1, so index 0 here is "JOYCODE_1"
// and "Joy 1". The axes give their item class explicitly; the button and key codes leave it to the
// helper's default.
constexpr input_code JOY1_X = joycode(ITEM_ID_XAXIS, 0, ITEM_CLASS_ABSOLUTE);
constexpr input_code JOY1_Y = joycode(ITEM_ID_YAXIS, 0, ITEM_CLASS_ABSOLUTE);
constexpr input_code JOY1_B1 = joycode(ITEM_ID_BUTTON1, 0);
constexpr input_code MOUSE_WHEEL = mousecode(ITEM_ID_ADD_RELATIVE1, 0, ITEM_CLASS_RELATIVE);

} // anonymous namespace


//**************************************************************************
//  REGISTRATION
//**************************************************************************

TEST_F(InputTest, DevicesTakeTheFirstFreeSlotAndAreAnnounced)
{
	// Must be set before run(): the lines looked for below are printed while the devices register.
	system.options().assign_value("verbose", "1", OPTION_PRIORITY_CMDLINE);
	input_manager &input = run();

	EXPECT_NE(std::string::npos, system.verbose().find("Input: Adding joystick #1: Pad A (device id: usb-a)\n")) << system.verbose();
	EXPECT_NE(std::string::npos, system.verbose().find("Input: Adding joystick #2: Pad B (device id: usb-b)\n"));
	EXPECT_NE(std::string::npos, system.verbose().find("Input: Adding keyboard #2: Keyboard 2\n"));

	input_class &joysticks = input.device_class(DEVICE_CLASS_JOYSTICK);
	EXPECT_STREQ("joystick", joysticks.name());
	// Two pads occupy indexes 0 and 1, so the highest index is 1, not the number of devices. An
	// empty slot and indexes outside the range, on either side, give a null pointer rather than an
	// error.
	EXPECT_EQ(1, joysticks.highest_index());
	EXPECT_EQ(pad2.device, joysticks.device(1));
	EXPECT_EQ(1, pad2.device->devindex());
	EXPECT_EQ(nullptr, joysticks.device(2));
	EXPECT_EQ(nullptr, joysticks.device(255));
	EXPECT_EQ(nullptr, joysticks.device(-1));
}

TEST_F(InputTest, ItemsGetTheirKindFromTheIdAndTheClass)
{
	input_manager &input = run();

	// The same id can give different kinds: the X axis is relative on a mouse but absolute on a
	// lightgun or joystick. Buttons and keys are switches whatever the class, and the additional
	// relative axes stay relative.
	struct { fake_device *dev; int id; input_item_class expected; } const cases[] = {
		{ &mouse, ITEM_ID_XAXIS, ITEM_CLASS_RELATIVE },
		{ &mouse, ITEM_ID_BUTTON1, ITEM_CLASS_SWITCH },
		{ &mouse, ITEM_ID_ADD_RELATIVE1, ITEM_CLASS_RELATIVE },
		{ &gun, ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE },
		{ &pad1, ITEM_ID_XAXIS, ITEM_CLASS_ABSOLUTE },
		{ &pad1, ITEM_ID_BUTTON2, ITEM_CLASS_SWITCH },
		{ &kbd1, ITEM_ID_LSHIFT, ITEM_CLASS_SWITCH } };
	for (auto const &c : cases)
		EXPECT_EQ(c.expected, c.dev->device->item(c.id)->itemclass()) << c.dev->device->name() << " " << c.id;

	// the same rule for ids a device does not have
	input_class &joysticks = input.device_class(DEVICE_CLASS_JOYSTICK);
	EXPECT_EQ(ITEM_CLASS_RELATIVE, joysticks.standard_item_class(ITEM_ID_ADD_RELATIVE16));
	EXPECT_EQ(ITEM_CLASS_RELATIVE, joysticks.standard_item_class(ITEM_ID_OTHER_AXIS_RELATIVE));
	EXPECT_EQ(ITEM_CLASS_ABSOLUTE, joysticks.standard_item_class(ITEM_ID_OTHER_AXIS_ABSOLUTE));
	EXPECT_EQ(ITEM_CLASS_SWITCH, joysticks.standard_item_class(ITEM_ID_OTHER_SWITCH));
	EXPECT_EQ(ITEM_CLASS_ABSOLUTE, joysticks.standard_item_class(ITEM_ID_ADD_ABSOLUTE1));
	EXPECT_EQ(ITEM_CLASS_SWITCH, joysticks.standard_item_class(ITEM_ID_HAT4RIGHT));

	// the token is the id's own, else the name without spaces and underscores
	EXPECT_EQ("XAXIS", pad1.device->item(ITEM_ID_XAXIS)->token());
	EXPECT_EQ("LSHIFT", kbd1.device->item(ITEM_ID_LSHIFT)->token());
}

TEST_F(InputTest, ExtraItemsTakeFreeIdsFrom231Up)
{
	fake_device pad;
	int first = 0, second = 0, extra_switch = 0, extra_abs = 0, extra_rel = 0;
	// This replaces the fixture's callback, so the pad is the sole device of the run. The ids that
	// add() returns are kept in locals, because items asked for under an "other" id learn their
	// real id at registration.
	system.host().register_devices = [&] (running_machine &machine)
	{
		pad.attach(machine, DEVICE_CLASS_JOYSTICK, "Pad");
		first = pad.add("Paddle_Left", ITEM_ID_OTHER_SWITCH, 1);
		second = pad.add("paddle right", ITEM_ID_OTHER_SWITCH, 2);
		extra_switch = pad.add("Foo_Bar baz", ITEM_ID_OTHER_SWITCH, 3);
		extra_abs = pad.add("Throttle", ITEM_ID_OTHER_AXIS_ABSOLUTE, 4);
		extra_rel = pad.add("Dial", ITEM_ID_OTHER_AXIS_RELATIVE, 5);
	};
	run();

	EXPECT_EQ(231, first);
	EXPECT_EQ(232, second);
	EXPECT_EQ(233, extra_switch);
	EXPECT_EQ(234, extra_abs);
	EXPECT_EQ(235, extra_rel);
	// One counter serves the three kinds: switch, absolute and relative items take consecutive
	// ids, 231 to 235 for five items. The kind therefore cannot be read from such an id; it comes
	// from the "other" id the item was registered with.
	EXPECT_EQ(235, pad.device->highest_item_id());
	EXPECT_EQ(ITEM_CLASS_SWITCH, pad.device->item(233)->itemclass());
	EXPECT_EQ(ITEM_CLASS_ABSOLUTE, pad.device->item(234)->itemclass());
	EXPECT_EQ(ITEM_CLASS_RELATIVE, pad.device->item(235)->itemclass());
	EXPECT_EQ("FOOBARBAZ", pad.device->item(233)->token());
	EXPECT_EQ("PADDLELEFT", pad.device->item(231)->token());
}

TEST_F(InputTest, RegistrationOutsideTheStartOrBeyondTheSlotsIsFatal)
{
	input_manager &input = run();

	// the machine has ended its start: no more devices or items
	EXPECT_EQ("Can only call input_class::add_device at init time!",
			vorn_test::fatal_text([&] { input.register_host_device(DEVICE_CLASS_JOYSTICK, "Late", "", nullptr); }));
	// The device itself exists and is in use here; it is the time of the call that is refused, for
	// items as for devices.
	EXPECT_EQ("Can only call input_device::add_item at init time!",
			vorn_test::fatal_text([&] { pad1.add("Late", ITEM_ID_BUTTON3); }));
}

TEST(InputRegistrationTest, TheTwoHundredFiftySixthDeviceOfAClassIsFatal)
{
	input_test_system system;
	std::string error;
	system.host().register_devices = [&] (running_machine &machine)
	{
		// 255 devices fill indexes 0 to 254, and the next one would get 255, an index that reads
		// as no device. The calls sit inside the callback because after the start they would fail
		// with the message about init time instead.
		for (int i = 0; i < 255; ++i)
			machine.input().register_host_device(DEVICE_CLASS_JOYSTICK, "Pad", "", nullptr);
		error = vorn_test::fatal_text([&] { machine.input().register_host_device(DEVICE_CLASS_JOYSTICK, "Pad 256", "", nullptr); });
	};
	system.run();
	EXPECT_EQ("Input: Too many joystick devices\n", error);
	EXPECT_EQ(254, system.input().device_class(DEVICE_CLASS_JOYSTICK).highest_index());
}

TEST(InputRegistrationTest, ItemIdsBeyondTheSlotsAreRefused)
{
	input_test_system system;
	std::string toohigh, full, zero, noreader;
	fake_device pad;
	system.host().register_devices = [&] (running_machine &machine)
	{
		pad.attach(machine, DEVICE_CLASS_JOYSTICK, "Pad");
		// An item id takes the low three hex digits of a code, as in 0x40023079 with id 0x079. The
		// largest id that fits is 4095, and 4096 would spill into the modifier's digit.
		toohigh = vorn_test::fatal_text([&] { pad.add("Big", input_item_id(4096), 0); });
		zero = vorn_test::fatal_text([&] { pad.add("Nothing", ITEM_ID_INVALID, 0); });
		noreader = vorn_test::fatal_text([&] { pad.device->add_item("Silent", ITEM_ID_BUTTON1, nullptr); });
		// Fills each id from the first extra one to the maximum, so the next request for a free id
		// has nowhere to go. The refused ids tried before this loop have taken none of the slots.
		for (int id = ITEM_ID_FIRST_EXTRA; id <= ITEM_ID_MAXIMUM; ++id)
			pad.add("Extra", ITEM_ID_OTHER_SWITCH, 0);
		full = vorn_test::fatal_text([&] { pad.add("One Too Many", ITEM_ID_OTHER_SWITCH, 0); });
	};
	system.run();
	EXPECT_EQ("Input: Item id 4096 of Big on Pad is out of range\n", toohigh);
	EXPECT_EQ("Input: Item id 0 of Nothing on Pad is out of range\n", zero);
	EXPECT_EQ("Input: No free item id for One Too Many on Pad\n", full);
	EXPECT_EQ("Input: Item Silent on Pad has no reader\n", noreader);
	// A refused item leaves nothing behind: the slot of the item without a reader is still empty.
	EXPECT_EQ(nullptr, pad.device->item(ITEM_ID_BUTTON1));
	EXPECT_EQ(ITEM_ID_MAXIMUM, pad.device->highest_item_id());
}

TEST(InputRegistrationTest, AHeadlessHostRegistersNothingAndEveryCodeReadsZero)
{
	input_test_system system;
	input_manager &input = system.run();
	// Besides ordinary codes the list holds one with device index 255 (0x4FF10081) and the default
	// code. Without devices each must read 0 instead of reaching for a missing device.
	for (input_code code : { KEY_A, JOY1_X, JOY1_B1, MOUSE_WHEEL, input_code(0x4FF10081u), input_code() })
		EXPECT_EQ(0, input.code_value(code)) << std::hex << code.raw();
	EXPECT_FALSE(input.seq_pressed(osd::input_seq{ KEY_A, OR, JOY1_B1 }));
	input_item_class itemclass;
	EXPECT_EQ(0, input.seq_axis_value(osd::input_seq{ JOY1_X }, itemclass));
	EXPECT_EQ("n/a", input.seq_name(osd::input_seq{ KEY_A }));
}


//**************************************************************************
//  CODES
//**************************************************************************

TEST_F(InputTest, ClassesReadAsOneCombineTheirDevices)
{
	input_manager &input = run();
	ASSERT_FALSE(input.device_class(DEVICE_CLASS_KEYBOARD).multi());

	// switches: A on the second keyboard presses keyboard 0's A
	kbd2.state[ITEM_ID_A] = 1;
	EXPECT_EQ(1, input.code_value(KEY_A));
	// When a class is read as one, its devices answer together under index 0, and codes of the
	// higher indexes read 0 even though the second keyboard's key is down. Otherwise one key press
	// would count under two codes.
	EXPECT_EQ(0, input.code_value(keycode(ITEM_ID_A, 1)));
	EXPECT_EQ(0, input.code_value(KEY_B));

	// joysticks are read one by one
	pad2.state[ITEM_ID_BUTTON1] = 1;
	EXPECT_EQ(0, input.code_value(JOY1_B1));
	EXPECT_EQ(1, input.code_value(joycode(ITEM_ID_BUTTON1, 1)));

	// a code of a device index nobody has, or index 255, reads nothing
	EXPECT_EQ(0, input.code_value(joycode(ITEM_ID_BUTTON1, 2)));
	EXPECT_EQ(0, input.code_value(joycode(ITEM_ID_BUTTON1, 255)));
	EXPECT_EQ(0, input.code_value(input_code(DEVICE_CLASS_INTERNAL, 0, ITEM_CLASS_SWITCH, ITEM_MODIFIER_NONE, ITEM_ID_A)));
	// 15 is the largest class number that fits the top hex digit of a code. It stands for no
	// class, so this covers a lookup with a class out of range.
	EXPECT_EQ(0, input.code_value(input_code(input_device_class(15), 0, ITEM_CLASS_SWITCH, ITEM_MODIFIER_NONE, ITEM_ID_A)));
}

TEST_F(InputTest, AbsoluteAxesTakeTheFirstNonZeroAndRelativeAxesAddUp)
{
	// With this option off the mice are read as one, which is what makes their wheels add up under
	// index 0.
	system.options().assign_value("multimouse", "0", OPTION_PRIORITY_CMDLINE);
	fake_device mouse2;
	system.host().register_devices = [&] (running_machine &machine)
	{
		// Keeps the fixture's devices and puts one more mouse after them, so that the first mouse
		// stays at index 0.
		register_devices(machine);
		mouse2.attach(machine, DEVICE_CLASS_MOUSE, "Mouse 2");
		mouse2.add("Wheel", ITEM_ID_ADD_RELATIVE1);
	};
	input_manager &input = run();

	mouse.state[ITEM_ID_ADD_RELATIVE1] = 30;
	mouse2.state[ITEM_ID_ADD_RELATIVE1] = -5;
	// 30 from the first wheel and -5 from the second give 25. The reverse modifier negates the
	// sum, hence -25 on the next line.
	EXPECT_EQ(25, input.code_value(MOUSE_WHEEL));
	EXPECT_EQ(-25, input.code_value(input_code(DEVICE_CLASS_MOUSE, 0, ITEM_CLASS_RELATIVE, ITEM_MODIFIER_REVERSE, ITEM_ID_ADD_RELATIVE1)));

	// among joysticks read as one, the first non-zero absolute value wins
	input.device_class(DEVICE_CLASS_JOYSTICK).set_multi(false);
	pad1.state[ITEM_ID_XAXIS] = 0;
	pad2.state[ITEM_ID_XAXIS] = 40000;
	// Joystick axes are shaped before they are reported, so the raw 40000 is not the expected
	// value. Asking the device for its shaped value keeps the test independent of the shaping
	// settings.
	EXPECT_EQ(pad2.device->shape_absolute_value(40000), input.code_value(JOY1_X));
	// Now both pads are off centre and the first in index order wins. The values are neither added
	// nor compared by size.
	pad1.state[ITEM_ID_XAXIS] = -50000;
	EXPECT_EQ(pad1.device->shape_absolute_value(-50000), input.code_value(JOY1_X));
	EXPECT_EQ(0, input.code_value(joycode(ITEM_ID_XAXIS, 1, ITEM_CLASS_ABSOLUTE)));
}

TEST_F(InputTest, ADisabledClassReadsNothing)
{
	system.options().assign_value("mouse", "0", OPTION_PRIORITY_CMDLINE);
	input_manager &input = run();
	mouse.state[ITEM_ID_BUTTON1] = 1;
	EXPECT_EQ(0, input.code_value(mousecode(ITEM_ID_BUTTON1)));
	// Disabling stops the reading, not the registration: the mouse is already in its slot, and
	// enabling the class at run time brings back its value without a new start.
	input.device_class(DEVICE_CLASS_MOUSE).enable();
	EXPECT_EQ(1, input.code_value(mousecode(ITEM_ID_BUTTON1)));
}

TEST_F(InputTest, PressedOnceReportsEachPressOnce)
{
	input_manager &input = run();
	EXPECT_FALSE(input.code_pressed_once(KEY_A));
	kbd1.state[ITEM_ID_A] = 1;
	EXPECT_TRUE(input.code_pressed_once(KEY_A));
	EXPECT_FALSE(input.code_pressed_once(KEY_A));
	EXPECT_FALSE(input.code_pressed_once(KEY_A));
	kbd1.state[ITEM_ID_A] = 0;
	// This call with the key up belongs to the sequence. It lets the manager see the release, so
	// the next press counts as a new one.
	EXPECT_FALSE(input.code_pressed_once(KEY_A));
	kbd1.state[ITEM_ID_A] = 1;
	EXPECT_TRUE(input.code_pressed_once(KEY_A));
}

TEST(InputPressedOnceTest, WithEverySlotTakenEveryCallReports)
{
	input_test_system system;
	fake_device kbd;
	system.host().register_devices = [&] (running_machine &machine)
	{
		kbd.attach(machine, DEVICE_CLASS_KEYBOARD, "Keyboard");
		for (int id = 1; id <= 65; ++id)
			kbd.add("Key", input_item_id(id));
	};
	input_manager &input = system.run();

	for (int id = 1; id <= 65; ++id)
		kbd.state[id] = 1;
	// Each reported key takes one of 64 places in which the manager remembers that it has been
	// reported. The assertion stops the test at the first failure, since the rest is meaningless
	// unless the places are all taken.
	for (int id = 1; id <= 64; ++id)
		ASSERT_TRUE(input.code_pressed_once(keycode(id))) << id;

	// nowhere to remember the 65th: it reports on every call
	EXPECT_TRUE(input.code_pressed_once(keycode(65)));
	EXPECT_TRUE(input.code_pressed_once(keycode(65)));

	// a released key frees its slot for the next
	kbd.state[1] = 0;
	EXPECT_FALSE(input.code_pressed_once(keycode(1)));
	// Key 65 has been held all along but was not remembered, so it reports once more while it
	// takes the freed place. From the next call on it is silent like the others.
	EXPECT_TRUE(input.code_pressed_once(keycode(65)));
	EXPECT_FALSE(input.code_pressed_once(keycode(65)));
}


//**************************************************************************
//  SEQUENCES
//**************************************************************************

TEST_F(InputTest, SequencesHoldPerGroup)
{
	input_manager &input = run();

	// The four flags are the expected results with no key, A alone, B alone and both. OR separates
	// groups, and a group holds when its plain codes are held and its negated ones are not. An
	// empty sequence, a lone NOT and the default marker never hold, although nothing in them is
	// unmet.
	struct { osd::input_seq seq; bool none, a, b, ab; } const cases[] = {
		{ { KEY_A }, false, true, false, true },
		{ { NOT }, false, false, false, false },
		{ { KEY_A, OR, KEY_B }, false, true, true, true },
		{ { KEY_A, KEY_B }, false, false, false, true },
		{ { NOT, KEY_A }, true, false, true, false },
		{ { KEY_B, NOT, KEY_A }, false, false, true, false },
		{ { KEY_A, KEY_B, OR, NOT, KEY_A }, true, false, true, true },
		{ osd::input_seq(), false, false, false, false },
		{ { DEF }, false, false, false, false } };
	for (auto const &c : cases)
	{
		std::string const name = input.seq_to_tokens(c.seq);
		// The order matches the bits of the loop counter: bit 0 is A and bit 1 is B. With held =
		// 2, for example, B alone is down and expected[2] is the flag for B.
		bool const expected[4] = { c.none, c.a, c.b, c.ab };
		for (int held = 0; held < 4; ++held)
		{
			kbd1.state[ITEM_ID_A] = held & 1;
			kbd1.state[ITEM_ID_B] = held >> 1;
			EXPECT_EQ(expected[held], input.seq_pressed(c.seq)) << name << " with keys " << held;
			// read group by group, the sequence holds as a whole does
			EXPECT_EQ(expected[held], input.seq_group_states(c.seq).holds != 0) << name << " with keys " << held;
		}
	}
}

// Group by group: each group's keys (its codes without NOT) all held, the
// group holding; a press edge is a group that holds
// whose keys were not all held before.  F12 with Alt let go is no edge when
// F12 was held with Alt; F12 pressed alone is.
TEST_F(InputTest, SequenceGroupsTellTheirKeysAndTheirPressEdge)
{
	input_manager &input = run();
	// The masks carry one bit per group, the first group in bit 0. "A B or B" with B down gives
	// keys = 2 and holds = 2: the second group alone is complete. A group made of negated codes
	// only, as in the last two rows, has no keys to hold; its keys bit stays 0 even when the group
	// itself holds.
	struct { osd::input_seq seq; bool a, b; u32 keys, holds; } const cases[] = {
		{ { KEY_A }, true, false, 1, 1 },
		{ { KEY_A, NOT, KEY_B }, true, true, 1, 0 },
		{ { KEY_A, NOT, KEY_B }, false, true, 0, 0 },
		{ { NOT, KEY_B, KEY_A }, true, false, 1, 1 },
		{ { KEY_A, KEY_B, OR, KEY_B }, false, true, 2, 2 },
		{ { KEY_A, KEY_B, OR, NOT, KEY_A }, true, false, 0, 0 },
		{ { KEY_A, KEY_B, OR, NOT, KEY_A }, false, false, 0, 2 } };
	for (auto const &c : cases)
	{
		kbd1.state[ITEM_ID_A] = c.a ? 1 : 0;
		kbd1.state[ITEM_ID_B] = c.b ? 1 : 0;
		input_manager::seq_groups const g = input.seq_group_states(c.seq);
		std::string const name = input.seq_to_tokens(c.seq) + (c.a ? " A" : "") + (c.b ? " B" : "");
		EXPECT_EQ(c.keys, g.keys) << name;
		EXPECT_EQ(c.holds, g.holds) << name;
	}

	// A with B held, then B let go: no edge; A alone again after A let go: an edge
	osd::input_seq const a_not_b{ KEY_A, NOT, KEY_B };
	kbd1.state[ITEM_ID_A] = 1;
	kbd1.state[ITEM_ID_B] = 1;
	// With both keys down the keys mask is 1, since B is negated and does not count, while holds
	// is 0. When B goes up the group starts to hold, but the remembered 1 shows that its key was
	// already down, so that is no edge. After A has been up the remembered mask is 0, and the same
	// holding group is an edge.
	u32 const before = input.seq_group_states(a_not_b).keys;
	kbd1.state[ITEM_ID_B] = 0;
	EXPECT_FALSE(input.seq_group_states(a_not_b).press_edge(before));
	kbd1.state[ITEM_ID_A] = 0;
	u32 const released = input.seq_group_states(a_not_b).keys;
	kbd1.state[ITEM_ID_A] = 1;
	EXPECT_TRUE(input.seq_group_states(a_not_b).press_edge(released));
}

TEST_F(InputTest, AxisSequencesCombineByItemClass)
{
	input_manager &input = run();
	// The gun supplies the absolute values because its axes come through unshaped, so the table
	// can use the raw numbers. The joystick axes are left at 0 and play the idle axis.
	mouse.state[ITEM_ID_ADD_RELATIVE1] = 300;
	gun.state[ITEM_ID_XAXIS] = 20000;
	gun.state[ITEM_ID_YAXIS] = 60000;
	input_code const GUN_X = guncode(ITEM_ID_XAXIS, 0, ITEM_CLASS_ABSOLUTE);
	input_code const GUN_Y = guncode(ITEM_ID_YAXIS, 0, ITEM_CLASS_ABSOLUTE);
	input_code const JOY2_Y = joycode(ITEM_ID_YAXIS, 1, ITEM_CLASS_ABSOLUTE);

	// Some rows by number: two wheel codes give 300 + 300 = 600, and the gun's 60000 + 20000 =
	// 80000 is cut to 65536. An absolute axis at 0 still names its class, but does not keep a
	// later relative axis with motion from taking over. In the row with Shift up, the gun's group
	// drops out and the idle stick answers with 0.
	struct { osd::input_seq seq; s32 value; input_item_class itemclass; char const *what; } const cases[] = {
		{ { GUN_X, OR, MOUSE_WHEEL }, 20000, ITEM_CLASS_ABSOLUTE, "relative ignored after absolute" },
		{ { MOUSE_WHEEL, OR, GUN_X }, 20000, ITEM_CLASS_ABSOLUTE, "absolute replaces relative" },
		{ { MOUSE_WHEEL, OR, MOUSE_WHEEL }, 600, ITEM_CLASS_RELATIVE, "relative adds up" },
		{ { GUN_Y, OR, GUN_X }, 65536, ITEM_CLASS_ABSOLUTE, "absolute sum clamped" },
		{ { JOY1_X }, 0, ITEM_CLASS_ABSOLUTE, "idle axis gives its class" },
		{ { JOY1_X, OR, MOUSE_WHEEL }, 300, ITEM_CLASS_RELATIVE, "idle axis then motion" },
		{ { KEY_LSHIFT, GUN_X, OR, JOY2_Y }, 0, ITEM_CLASS_ABSOLUTE, "switch gates its group" },
		{ { NOT, KEY_LSHIFT, GUN_X }, 20000, ITEM_CLASS_ABSOLUTE, "negated switch gates" },
		{ { NOT, GUN_X }, 20000, ITEM_CLASS_ABSOLUTE, "NOT does not negate axes" },
		{ { KEY_A }, 0, ITEM_CLASS_INVALID, "no axis" } };
	for (auto const &c : cases)
	{
		// Starts from a value that no row expects, so a call that failed to write the class would
		// show.
		input_item_class itemclass = ITEM_CLASS_MAXIMUM;
		EXPECT_EQ(c.value, input.seq_axis_value(c.seq, itemclass)) << c.what;
		EXPECT_EQ(c.itemclass, itemclass) << c.what;
	}

	// with shift held the gated group reads the gun
	kbd1.state[ITEM_ID_LSHIFT] = 1;
	input_item_class itemclass;
	EXPECT_EQ(20000, input.seq_axis_value(osd::input_seq{ KEY_LSHIFT, GUN_X, OR, JOY2_Y }, itemclass));
	// The same gate the other way round: Shift is now down, so the negated switch closes the group
	// and the gun's 20000 is not read.
	EXPECT_EQ(0, input.seq_axis_value(osd::input_seq{ NOT, KEY_LSHIFT, GUN_X }, itemclass));
}

TEST_F(InputTest, CleaningDropsCodesOfAbsentDevicesWithTheirOperators)
{
	input_manager &input = run();
	input_code const JOY9_B1 = joycode(ITEM_ID_BUTTON1, 8);
	input_code const KBD2_A = keycode(ITEM_ID_A, 1);
	// The pad is present but has no button 9, so cleaning goes by the item as well as by the
	// device.
	input_code const JOY1_B9 = joycode(ITEM_ID_BUTTON9, 0);

	// A dropped code takes the operators in front of it along, so "A or not (gone)" becomes "A".
	// Leaving the NOT behind would negate whatever code came next. A leading OR and the default
	// marker go as well.
	struct { osd::input_seq in, out; } const cases[] = {
		{ { OR, KEY_A }, { KEY_A } },
		{ { DEF }, osd::input_seq() },
		{ { NOT, KEY_A }, { NOT, KEY_A } },
		{ { KEY_A, OR, NOT, JOY9_B1 }, { KEY_A } },
		{ { KEY_A, OR, JOY1_B9, OR, KEY_B }, { KEY_A, OR, KEY_B } },
		{ { KEY_A, OR, KBD2_A }, { KEY_A } },               // keyboards read as one
		{ { KEY_A, OR }, { KEY_A, OR } },                    // a trailing operator stays
		{ { JOY1_B1, OR, JOY9_B1 }, { JOY1_B1 } } };
	for (auto const &c : cases)
		EXPECT_EQ(c.out, input.seq_clean(c.in)) << input.seq_to_tokens(c.in);
}

TEST_F(InputTest, ItemIdsFindTheirFirstDevice)
{
	input_manager &input = run();
	EXPECT_EQ(KEY_A, input.code_from_itemid(ITEM_ID_A));
	// The search goes through the classes in order and then takes the class's own kind for the
	// item. The mouse comes before the gun and the pads, so the X axis is found there as a
	// relative one; button 2 is missing on the mouse and is found on the gun.
	EXPECT_EQ(mousecode(ITEM_ID_XAXIS, 0, ITEM_CLASS_RELATIVE), input.code_from_itemid(ITEM_ID_XAXIS));
	EXPECT_EQ(guncode(ITEM_ID_BUTTON2), input.code_from_itemid(ITEM_ID_BUTTON2));
	EXPECT_EQ(input_code(), input.code_from_itemid(ITEM_ID_F12));
}


//**************************************************************************
//  TOKENS AND NAMES
//**************************************************************************

TEST_F(InputTest, CodesConvertToAndFromTokens)
{
	input_manager &input = run();

	// The hex digits of a code are, from the top: one for the device class, two for the device
	// index, one each for item class and modifier, three for the item id. JOYCODE_1_XAXIS_NEG is
	// thus 4, 00, 2, 3, 079. The index is the token's number less one, kept to eight bits: 257
	// gives 256, which becomes 0. The number too long to represent ends up at index 0xFE. A single
	// code token must be in upper case.
	struct { char const *token; u32 code; } const cases[] = {
		{ "KEYCODE_A", 0x10010001 },
		{ "KEYCODE_1_A", 0x10010001 },
		{ "KEYCODE_2_A", 0x10110001 },
		{ "JOYCODE_1_XAXIS_NEG", 0x40023079 },
		{ "JOYCODE_1_XAXIS_LEFT_SWITCH", 0x40014079 },
		{ "JOYCODE_1_YAXIS_UP_SWITCH", 0x4001607A },
		{ "MOUSECODE_1_XAXIS", 0x20030079 },
		{ "JOYCODE_9_BUTTON1", 0x40810081 },         // standard items need no device
		{ "JOYCODE_0_BUTTON1", 0x4FF10081 },         // index 0 wraps to 255
		{ "JOYCODE_257_BUTTON1", 0x40010081 },       // the index is taken modulo 256
		{ "JOYCODE_1_XAXIS_FOO", 0 },
		{ "JOYCODE_1_XAXIS_NEG_ABSOLUTE_X", 0 },
		{ "JOYCODE_1_BOGUS", 0 },
		{ "PADCODE_1_BUTTON1", 0 },
		{ "KEYCODE", 0 },
		{ "KEYCODE_1", 0x1001001C },           // the 1 key
		{ "keycode_a", 0 },
		{ "", 0 },
		{ "_", 0 },
		{ "KEYCODE__A", 0 },
		{ "JOYCODE_99999999999999999999999_BUTTON1", 0x4FE10081 } };
	for (auto const &c : cases)
		EXPECT_EQ(c.code, input.code_from_token(c.token).raw()) << c.token;

	// The way back depends on what is there: 0x40210082 is an item on joystick index 2, where the
	// fixture has no device, so the item's token is unknown though class, number and kind are
	// still written. The first device's number is left out for the keyboard but written for mouse
	// and joystick.
	struct { u32 code; char const *token; } const back[] = {
		{ 0x10010001, "KEYCODE_A" },
		{ 0x10110001, "KEYCODE_2_A" },
		{ 0x40023079, "JOYCODE_1_XAXIS_NEG" },
		{ 0x4001607A, "JOYCODE_1_YAXIS_UP_SWITCH" },
		{ 0x20030079, "MOUSECODE_1_XAXIS" },
		{ 0x40210082, "JOYCODE_3_UNKNOWN_SWITCH" },
		{ 0x500000EA, "INVALID" },
		{ 0, "INVALID" } };
	for (auto const &c : back)
		EXPECT_EQ(c.token, input.code_to_token(input_code(c.code))) << std::hex << c.code;
}

TEST_F(InputTest, DeviceSpecificItemsHaveTokensWhileTheirDeviceIsThere)
{
	fake_device pad;
	system.host().register_devices = [&] (running_machine &machine)
	{
		register_devices(machine);
		pad.attach(machine, DEVICE_CLASS_JOYSTICK, "Pad C");
		pad.add("Mode_Switch", ITEM_ID_OTHER_SWITCH, 1);
	};
	input_manager &input = run();

	// The token is derived from the item's name "Mode_Switch" and is looked up on the numbered
	// device alone. Pads 2 and 4 do not resolve it: one lacks the item, the other is not there.
	input_code const mode = input.code_from_token("JOYCODE_3_MODESWITCH");
	EXPECT_EQ(joycode(231, 2), mode);
	EXPECT_EQ("JOYCODE_3_MODESWITCH", input.code_to_token(mode));
	EXPECT_EQ(input_code(), input.code_from_token("JOYCODE_2_MODESWITCH"));
	EXPECT_EQ(input_code(), input.code_from_token("JOYCODE_4_MODESWITCH"));
}

TEST_F(InputTest, TokenStringsDropBadTokensWithTheirOperators)
{
	input_manager &input = run();
	// Created after run(), which captures its own output, so this one holds what the conversions
	// below print.
	vorn_test::output_capture output;

	// The bad token removes the OR and the NOT before it, which leaves A and B side by side in one
	// group: the result asks for both keys, not for either.
	EXPECT_EQ((osd::input_seq{ KEY_A, KEY_B }), input.seq_from_tokens("KEYCODE_A OR NOT KEYCODE_BOGUS KEYCODE_B"));
	EXPECT_EQ("Input: Dropping invalid input token KEYCODE_BOGUS\n", output.warning());

	// Token strings are accepted in lower case and with repeated blanks, unlike a single token
	// given to code_from_token.
	EXPECT_EQ((osd::input_seq{ KEY_A, OR, JOY1_B1 }), input.seq_from_tokens("keycode_a or  joycode_1_button1"));
	EXPECT_EQ((osd::input_seq{ DEF }), input.seq_from_tokens("DEFAULT"));
	EXPECT_EQ(osd::input_seq(), input.seq_from_tokens(""));
	EXPECT_EQ(osd::input_seq(), input.seq_from_tokens(" \t\n "));
	EXPECT_EQ((osd::input_seq{ KEY_A, NOT, KEY_LSHIFT }), input.seq_from_tokens("\tKEYCODE_A NOT\nKEYCODE_LSHIFT  "));
	// The captured text accumulates, so one message here means that the strings since the first
	// printed no warning. The check has to come before the next string, which contains another bad
	// token.
	EXPECT_EQ(std::string("Input: Dropping invalid input token KEYCODE_BOGUS\n"), output.warning());

	// tokens beyond the sixteenth slot are lost; an operator that did not
	// fit takes no accepted code with it when a bad token follows
	std::string many;
	for (int i = 0; i < 16; ++i)
		many += "KEYCODE_A ";
	// The sequence is full after sixteen codes, so the OR is not stored. If dropping BAD removed
	// an operator without looking, it would cut off the sixteenth key instead; length and last
	// code show that it does not.
	osd::input_seq const full = input.seq_from_tokens(many + "OR BAD");
	EXPECT_EQ(16u, full.length());
	EXPECT_EQ(KEY_A, full[15]);

	// and back
	EXPECT_EQ("KEYCODE_A OR NOT KEYCODE_LSHIFT OR DEFAULT", input.seq_to_tokens(osd::input_seq{ KEY_A, OR, NOT, KEY_LSHIFT, OR, DEF }));
	EXPECT_EQ("", input.seq_to_tokens(osd::input_seq()));
}

TEST_F(InputTest, NamesShowWhatIsPresent)
{
	input_manager &input = run();

	// A number appears where the devices of a class are told apart, as for the joysticks. "Kbd"
	// stays without one while the keyboards read as one. An axis used as a switch is named by its
	// direction, "Left", rather than by axis and sign.
	EXPECT_EQ("Kbd A", input.code_name(KEY_A));                // two keyboards read as one
	EXPECT_EQ("Joy 1 X -", input.code_name(joycode(ITEM_ID_XAXIS, 0, ITEM_CLASS_ABSOLUTE, ITEM_MODIFIER_NEG)));
	EXPECT_EQ("Joy 1 Left", input.code_name(joycode(ITEM_ID_XAXIS, 0, ITEM_CLASS_SWITCH, ITEM_MODIFIER_LEFT)));
	EXPECT_EQ("Joy 2 Button 1", input.code_name(joycode(ITEM_ID_BUTTON1, 1)));
	EXPECT_EQ("Mouse Wheel", input.code_name(MOUSE_WHEEL));
	EXPECT_EQ("", input.code_name(joycode(ITEM_ID_BUTTON1, 5)));
	EXPECT_EQ("", input.code_name(OR));

	EXPECT_EQ("None", input.seq_name(osd::input_seq()));
	EXPECT_EQ("n/a", input.seq_name(osd::input_seq{ joycode(ITEM_ID_BUTTON1, 5) }));
	EXPECT_EQ("Kbd A or not Kbd Left Shift Joy 1 Button 1", input.seq_name(osd::input_seq{ KEY_A, OR, NOT, KEY_LSHIFT, JOY1_B1 }));

	// Switching the class to separate devices after the start changes the names at once, as they
	// are composed on each call.
	input.device_class(DEVICE_CLASS_KEYBOARD).set_multi(true);
	EXPECT_EQ("Kbd 2 A", input.code_name(keycode(ITEM_ID_A, 1)));
}

TEST(InputNamesTest, ASingleKeyboardNamesTheKeyAlone)
{
	input_test_system system;
	fake_device kbd;
	system.host().register_devices = [&] (running_machine &machine)
	{
		kbd.attach(machine, DEVICE_CLASS_KEYBOARD, "Keyboard");
		kbd.add("A", ITEM_ID_A);
	};
	input_manager &input = system.run();
	// With one keyboard registered even the class prefix goes, because nothing else could be
	// meant.
	EXPECT_EQ("A", input.code_name(KEY_A));
	EXPECT_EQ("A", input.seq_name(osd::input_seq{ KEY_A }));
}


//**************************************************************************
//  DEVICE REMAPPING
//**************************************************************************

class InputRemapTest : public InputTest
{
protected:
	// The ids are distinct so that a part of one picks a single pad, and the third is in upper
	// case so that the match has to ignore case.
	void register_devices(running_machine &machine) override
	{
		pad1.attach(machine, DEVICE_CLASS_JOYSTICK, "Pad A", "usb-a-0001");
		pad2.attach(machine, DEVICE_CLASS_JOYSTICK, "Pad B", "usb-b-0002");
		pad3.attach(machine, DEVICE_CLASS_JOYSTICK, "Pad C", "USB-C-0003");
		for (fake_device *pad : { &pad1, &pad2, &pad3 })
			pad->add("Button 1", ITEM_ID_BUTTON1);
	}

	fake_device pad3;
};

TEST_F(InputRemapTest, AMatchedDeviceMovesAndTheOtherTakesItsPlace)
{
	system.options().assign_value("verbose", "1", OPTION_PRIORITY_CMDLINE);
	input_manager &input = run();
	input_class &joysticks = input.device_class(DEVICE_CLASS_JOYSTICK);
	vorn_test::output_capture output;

	// The key is a piece of the device id and the value a class token with a number from 1.
	// "c-0003" finds the third pad in slot 2 and sends it to slot 0; pad1, which was there, goes
	// to slot 2 in exchange, so no device is lost.
	EXPECT_TRUE(input.apply_device_mapping({ { "c-0003", "joycode_1" } }));
	EXPECT_EQ(pad3.device, joysticks.device(0));
	EXPECT_EQ(pad1.device, joysticks.device(2));
	EXPECT_EQ(0, pad3.device->devindex());
	EXPECT_EQ(2, pad1.device->devindex());
	EXPECT_EQ(2, joysticks.highest_index());
	// The exchange prints one message, for the device the map named. The pad that made room is not
	// announced.
	EXPECT_EQ("Input: Remapped joystick #1: Pad C (device id: USB-C-0003)\n", output.verbose());

	// codes follow the devices' new places
	pad3.state[ITEM_ID_BUTTON1] = 1;
	EXPECT_EQ(1, input.code_value(JOY1_B1));

	// a far index leaves the old slot empty
	EXPECT_TRUE(input.apply_device_mapping({ { "usb-b", "JOYCODE_9" } }));
	// JOYCODE_9 means slot 8. Nothing was there to exchange, so slot 1 is empty afterwards and the
	// highest index grows from 2 to 8 with a gap below it.
	EXPECT_EQ(pad2.device, joysticks.device(8));
	EXPECT_EQ(nullptr, joysticks.device(1));
	EXPECT_EQ(8, joysticks.highest_index());

	// no match changes nothing
	EXPECT_TRUE(input.apply_device_mapping({ { "nothing-like-it", "JOYCODE_1" } }));
	EXPECT_EQ(pad3.device, joysticks.device(0));
}

TEST_F(InputRemapTest, MalformedEntriesStopTheMap)
{
	input_manager &input = run();
	input_class &joysticks = input.device_class(DEVICE_CLASS_JOYSTICK);
	// The numbers are checked more strictly here than in code tokens: 0 and 256 are refused
	// instead of wrapping to an index. Words in place of a number, a missing number and an unknown
	// class are refused too, and pad3 stays in slot 2 throughout.
	for (char const *bad : { "JOYCODE", "JOYCODE_0", "JOYCODE_256", "PADCODE_1", "JOYCODE_", "JOYCODE_X", "_1", "JOYCODE_-1", "JOYCODE_99999999999999999999" })
	{
		EXPECT_FALSE(input.apply_device_mapping({ { "usb-c", bad } })) << bad;
		EXPECT_EQ(pad3.device, joysticks.device(2)) << bad;
	}

	// entries go in key order; the ones before a bad one stay done
	EXPECT_FALSE(input.apply_device_mapping({ { "a-0001", "JOYCODE_3" }, { "b-0002", "JOYCODE" }, { "c-0003", "JOYCODE_2" } }));
	// The first entry has exchanged pad1 and pad3. Had the entry after the bad one run as well,
	// pad3 would be in slot 1, so finding it in slot 0 shows that the map stopped.
	EXPECT_EQ(pad1.device, joysticks.device(2));
	EXPECT_EQ(pad3.device, joysticks.device(0));

	// text after a second "_" is ignored
	EXPECT_TRUE(input.apply_device_mapping({ { "b-0002", "JOYCODE_3_EXTRA" } }));
	EXPECT_EQ(pad2.device, joysticks.device(2));
}


//**************************************************************************
//  STEADYKEY AND OFF-SCREEN RELOAD
//**************************************************************************

TEST_F(InputTest, SteadykeyReportsKeysOneFrameLate)
{
	system.options().assign_value("steadykey", "1", OPTION_PRIORITY_CMDLINE);
	input_manager &input = run();
	running_machine &machine = system.machine();
	// The machine has already ended its run, so no frames come by themselves; each call stands for
	// one frame in which the keys are compared with the frame before.
	auto frame = [&] { machine.fire_notification(MACHINE_NOTIFY_FRAME); };

	// a tap seen for one frame: released, then pressed for one frame
	kbd1.state[ITEM_ID_A] = 1;
	frame();
	EXPECT_FALSE(input.code_pressed(KEY_A));
	kbd1.state[ITEM_ID_A] = 0;
	// The release is itself a change, yet the tap has not been reported so far. It is reported as
	// pressed for this frame, or a tap shorter than the delay would be lost.
	frame();
	EXPECT_TRUE(input.code_pressed(KEY_A));
	frame();
	EXPECT_FALSE(input.code_pressed(KEY_A));

	// a held key comes through after a quiet frame
	kbd1.state[ITEM_ID_B] = 1;
	// This frame sees a change, so the old state stays. The next one sees none, and the current
	// state is taken over.
	frame();
	EXPECT_FALSE(input.code_pressed(KEY_B));
	frame();
	EXPECT_TRUE(input.code_pressed(KEY_B));

	// keys pressed one frame apart come through together
	kbd1.state[ITEM_ID_A] = 1;
	frame();
	// Shift goes down while A is still held back. A change of one key holds back the others as
	// well, so both appear at the next frame without changes.
	kbd1.state[ITEM_ID_LSHIFT] = 1;
	frame();
	EXPECT_FALSE(input.code_pressed(KEY_A));
	EXPECT_FALSE(input.code_pressed(KEY_LSHIFT));
	frame();
	EXPECT_TRUE(input.code_pressed(KEY_A));
	EXPECT_TRUE(input.code_pressed(KEY_LSHIFT));
}

TEST_F(InputTest, OffscreenReloadTurnsTheSecondButtonIntoAShotOffTheScreen)
{
	system.options().assign_value("offscreen_reload", "1", OPTION_PRIORITY_CMDLINE);
	input_manager &input = run();
	input_code const GUN_X = guncode(ITEM_ID_XAXIS, 0, ITEM_CLASS_ABSOLUTE);
	input_code const GUN_Y = guncode(ITEM_ID_YAXIS, 0, ITEM_CLASS_ABSOLUTE);
	input_code const TRIGGER = guncode(ITEM_ID_BUTTON1);
	input_code const RELOAD = guncode(ITEM_ID_BUTTON2);

	// Sets an aim on the screen first, so that the values with the second button down are seen to
	// replace a real position and not a zero.
	gun.state[ITEM_ID_XAXIS] = 1000;
	gun.state[ITEM_ID_YAXIS] = -2000;
	EXPECT_EQ(1000, input.code_value(GUN_X));
	EXPECT_FALSE(input.code_pressed(TRIGGER));

	gun.state[ITEM_ID_BUTTON2] = 1;
	// While the second button is down, X reads as the minimum and Y as the maximum whatever the
	// gun reports. The trigger reads as pressed and the second button itself as released, so the
	// system under emulation sees a single shot.
	EXPECT_EQ(-65536, input.code_value(GUN_X));
	EXPECT_EQ(65536, input.code_value(GUN_Y));
	EXPECT_TRUE(input.code_pressed(TRIGGER));
	EXPECT_FALSE(input.code_pressed(RELOAD));

	// off the screen the gun has not been aimed anywhere
	EXPECT_FALSE(gun.device->item(ITEM_ID_XAXIS)->axis_moved_since(ITEM_MODIFIER_NONE, 0));
}

TEST_F(InputTest, AbsoluteAndRelativeItemsUnderModifiers)
{
	run();
	// A gun axis reports its raw value, so the table can state exact results for the modifiers
	// without the shaping of a joystick.
	input_device_item &gunx = *gun.device->item(ITEM_ID_XAXIS);
	input_device_item &wheel = *mouse.device->item(ITEM_ID_ADD_RELATIVE1);

	// POS and NEG stretch one half of the axis over the full range: the part in the chosen
	// direction, doubled, less 65536. NEG with -40000 gives 2 * 40000 - 65536 = 14464, and with
	// 40000, on the wrong side, it gives the minimum -65536. The direction modifiers leave the
	// absolute value alone and decide the switch by sign; a plain or reversed axis is not a
	// switch.
	struct { s32 raw; input_item_modifier modifier; s32 absolute, asswitch; } const cases[] = {
		{ 65536, ITEM_MODIFIER_POS, 65536, 1 },
		{ 0, ITEM_MODIFIER_POS, -65536, 0 },
		{ -40000, ITEM_MODIFIER_NEG, 14464, 1 },
		{ 40000, ITEM_MODIFIER_NEG, -65536, 0 },
		{ 1234, ITEM_MODIFIER_REVERSE, -1234, 0 },
		{ 1234, ITEM_MODIFIER_NONE, 1234, 0 },
		{ 1, ITEM_MODIFIER_RIGHT, 1, 1 },
		{ -1, ITEM_MODIFIER_UP, -1, 1 },
		{ -1, ITEM_MODIFIER_DOWN, -1, 0 } };
	for (auto const &c : cases)
	{
		gun.state[ITEM_ID_XAXIS] = c.raw;
		EXPECT_EQ(c.absolute, gunx.value_as_absolute(c.modifier)) << c.raw << " " << c.modifier;
		EXPECT_EQ(c.asswitch, gunx.value_as_switch(c.modifier)) << c.raw << " " << c.modifier;
		EXPECT_EQ(0, gunx.value_as_relative(c.modifier));
	}

	mouse.state[ITEM_ID_ADD_RELATIVE1] = -20;
	EXPECT_EQ(20, wheel.value_as_relative(ITEM_MODIFIER_REVERSE));
	// A relative axis works as a switch only under a direction: -20 counts as NEG and not as POS,
	// and without a sign to test it stays 0.
	EXPECT_EQ(0, wheel.value_as_switch(ITEM_MODIFIER_REVERSE));
	EXPECT_EQ(0, wheel.value_as_switch(ITEM_MODIFIER_NONE));
	EXPECT_EQ(1, wheel.value_as_switch(ITEM_MODIFIER_NEG));
	EXPECT_EQ(0, wheel.value_as_switch(ITEM_MODIFIER_POS));
	EXPECT_EQ(0, wheel.value_as_absolute(ITEM_MODIFIER_NONE));

	// movement thresholds, and the pollers' "nothing remembered"
	mouse.state[ITEM_ID_ADD_RELATIVE1] = 10241;
	EXPECT_TRUE(wheel.axis_moved_since(ITEM_MODIFIER_NONE, 0));
	// The distance must exceed 10240 for a relative axis: 10241 is far enough from 0 but not from
	// 1. The absolute axis below has the same kind of limit at 0x8000.
	EXPECT_FALSE(wheel.axis_moved_since(ITEM_MODIFIER_NONE, 1));
	// 0x7fffffff marks an axis with no remembered position. Taken as a number it would lie far
	// from any reading and count as movement, so this variant answers false for it.
	EXPECT_FALSE(wheel.axis_moved_if_remembered(ITEM_MODIFIER_NONE, 0x7fffffff));
	gun.state[ITEM_ID_XAXIS] = 0x8001;
	EXPECT_TRUE(gunx.axis_moved_if_remembered(ITEM_MODIFIER_NONE, 0));
	EXPECT_FALSE(gunx.axis_moved_since(ITEM_MODIFIER_NONE, 1));
	// A key is not an axis, so it reports no movement however far the remembered value lies from
	// its state.
	EXPECT_FALSE(kbd1.device->item(ITEM_ID_A)->axis_moved_since(ITEM_MODIFIER_NONE, 100000));
}

TEST_F(InputTest, EvaluatingSequencesAllocatesNothing)
{
	input_manager &input = run();
	// The groups mix keys, a negated key, an axis read as a switch, a relative axis and an
	// absolute one, so the loop takes the different paths of evaluation. The wheel makes the
	// sequence hold: no key is down and the stick points right, not left.
	osd::input_seq const pressed{ KEY_A, OR, KEY_B, OR, JOY1_B1, OR, NOT, KEY_LSHIFT, KEY_A, OR,
			joycode(ITEM_ID_XAXIS, 0, ITEM_CLASS_SWITCH, ITEM_MODIFIER_LEFT), OR, MOUSE_WHEEL, OR, JOY1_Y };
	osd::input_seq axes;
	// Sixteen codes fill the sequence to its limit; even places hold the wheel and odd ones the
	// joystick axis.
	for (int i = 0; i < 16; ++i)
		axes.add_code((i & 1) ? JOY1_X : MOUSE_WHEEL);
	pad1.state[ITEM_ID_XAXIS] = 30000;
	mouse.state[ITEM_ID_ADD_RELATIVE1] = 5;

	// Counted after the machine and both sequences are built, so that their allocations stay out
	// of the comparison.
	std::size_t const before = allocation_count;
	input_item_class itemclass;
	bool held = false;
	s32 value = 0;
	for (int i = 0; i < 100; ++i)
	{
		// Results are gathered in plain variables and judged after the loop, because an
		// expectation in here could allocate and spoil the count. Using them afterwards also shows
		// that the calls did real work.
		held |= input.seq_pressed(pressed);
		value += input.seq_axis_value(axes, itemclass);
	}
	EXPECT_EQ(before, allocation_count);
	EXPECT_TRUE(held);
	EXPECT_NE(0, value);
}
