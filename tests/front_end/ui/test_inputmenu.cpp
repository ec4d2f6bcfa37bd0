// The input menus on a test system of two devices: the "Input Settings"
// hub, recording sequences with "or", clearing and restoring them, the red
// box of an invalid recording, the input groups, the host devices, the
// analog adjustments, the toggles and the keyboard mode.

#include "ui_ports.h"

#include "inputmenu.h"
#include "mainmenu.h"

#include "input/input.h"
#include "input/natkeyboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using ui_test::rows_of;
using ui_test::index_of;

// Drives the input menus with simulated key presses and checks the rows they hold, the text they
// draw and the input fields they change. Two devices' ports are described by callbacks stored
// under the device tag, and the fixture hands that description to the harness when start() runs,
// so a test that needs other ports replaces or erases the callbacks first. Menus are reached by
// keys from the main menu or pushed directly with open(). Rows are mostly read after a frame has
// run, since a key press or a new menu may need one before its rows are up to date.
void two_devices(ui_test::port_system &ports)
{
	ports.devices = { "dev", "dev2" };
	ports.ports[":dev"] = [] (port_definition_builder &b)
	{
		b.begin_port("IN0");
		b.alloc_field(IPT_BUTTON1, 0, 0x01, "Fire");
		// Having a character attached is what sets this key apart: dev gets a row in the keyboard
		// mode menu and dev2, which has no such field, gets none.
		b.alloc_field(IPT_KEYBOARD, 0, 0x02, "A").add_field_char({ 'a' });
		// The position and the mask both matter to the toggle test: it fetches this field as the
		// third of IN0, fields()[2], and expects a live value of 0x04 when it is on.
		b.alloc_field(IPT_BUTTON3, 0, 0x04, "Lock").field_add_flags(ioport_field::FIELD_FLAG_TOGGLE);
		b.begin_port("AN");
		// The speed of 20 and the sensitivity of 100 come back as the starting values in the
		// analog menu's rows. No centering speed is given, and that row reads 0.
		b.alloc_field(IPT_PADDLE, 0x80, 0xff, "Knob").field_set_min_max(0, 0xff).field_set_sensitivity(100).field_set_delta(20);
	};
	ports.ports[":dev2"] = [] (port_definition_builder &b)
	{
		b.begin_port("IN1");
		b.alloc_field(IPT_BUTTON2, 0, 0x01, "Jump");
		// A second toggle on another device gives the toggle menu two groups, so the keys that
		// jump between groups have somewhere to go.
		b.alloc_field(IPT_BUTTON4, 0, 0x02, "Hold").field_add_flags(ioport_field::FIELD_FLAG_TOGGLE);
	};
}

class InputMenus : public ::testing::Test
{
protected:
	InputMenus()
	{
		// Filled in here and not in start(), so a test body can still swap a device's callback
		// before the machine is built.
		two_devices(ports);
		h.options.assign_value("ui_active", "1", OPTION_PRIORITY_CMDLINE);
	}

	void start() { h.start(ui_test::ports_system(), ports.configuration()); }

	// Pushes a new T on top of whatever menu is showing, makes the menus the active handler and
	// runs a frame so that the rows exist before the caller reads them. The menu stack owns the
	// menu; the reference holds only while the menu stays on it. A test may call this repeatedly,
	// and each call stacks one more menu.
	template <typename T>
	T &open()
	{
		ui::menu::push_new_menu<T>(h.ui(), h.container());
		h.ui().activate_menu_ui();
		h.frame();
		T *const menu = dynamic_cast<T *>(h.top_menu());
		EXPECT_NE(nullptr, menu);
		return *menu;
	}

	// Moves the selection by the row's text without its value, so "Fire" is found whatever
	// sequence it shows. The ASSERT leaves only this helper: a missing row marks the test as
	// failed, but the caller carries on with the old selection.
	void select(ui::menu &menu, std::string const &text)
	{
		int const index = index_of(menu, text);
		ASSERT_GE(index, 0) << text;
		menu.set_selected_index(index);
	}

	// a key pressed while a sequence records, then a second's wait
	void record(input_item_id key)
	{
		h.press(key);
		// The idle wait is what ends a recording. After a single frame the sequence is still open
		// and a further key joins it, which the invalid recording test depends on.
		h.frame(70);
	}

	// Declared before the harness and therefore destroyed after it, so the port callbacks outlive
	// the machine configured from them.
	ui_test::port_system ports;
	ui_test::ui_harness h;
};

TEST_F(InputMenus, TheHubListsWhatAppliesAndOpensIt)
{
	start();
	h.press(ITEM_ID_TAB);
	ui::menu &main = *h.top_menu();
	ASSERT_EQ("Input Settings", main.items()[0].text);
	main.set_selected_index(0);
	h.press(ITEM_ID_ENTER);
	ui::menu &hub = *h.top_menu();
	EXPECT_NE(nullptr, dynamic_cast<ui::menu_input_options *>(&hub));
	EXPECT_THAT(rows_of(hub), ElementsAre("Input Assignments (this system)", "Analog Input Adjustments", "Keyboard Selection", "Toggle Inputs", "---",
			"Input Assignments (general)", "Input Devices", "---", "Return to Previous Menu"));

	// Pairs a row's text with a check of the menu type it must open. The lambdas capture nothing,
	// so they convert to plain function pointers.
	struct row { char const *text; bool (*is)(ui::menu *); };
	row const rows[] = {
		{ "Input Assignments (this system)", [] (ui::menu *m) { return dynamic_cast<ui::menu_input_specific *>(m) != nullptr; } },
		{ "Analog Input Adjustments", [] (ui::menu *m) { return dynamic_cast<ui::menu_analog *>(m) != nullptr; } },
		{ "Keyboard Selection", [] (ui::menu *m) { return dynamic_cast<ui::menu_keyboard_mode *>(m) != nullptr; } },
		{ "Toggle Inputs", [] (ui::menu *m) { return dynamic_cast<ui::menu_input_toggles *>(m) != nullptr; } },
		{ "Input Assignments (general)", [] (ui::menu *m) { return dynamic_cast<ui::menu_input_groups *>(m) != nullptr; } },
		{ "Input Devices", [] (ui::menu *m) { return dynamic_cast<ui::menu_input_devices *>(m) != nullptr; } } };
	for (row const &r : rows)
	{
		select(hub, r.text);
		h.press(ITEM_ID_ENTER);
		EXPECT_TRUE(r.is(h.top_menu())) << r.text;
		h.press(ITEM_ID_ESC);
		// Comparing addresses shows that the very same hub is on top again, not a rebuilt one. The
		// next turn of the loop needs this too, as it selects its row through the same reference.
		EXPECT_EQ(&hub, h.top_menu()) << r.text;
	}
}

TEST_F(InputMenus, ASystemWithOnlySwitchesHasOnlyTheGeneralMenus)
{
	ports.ports[":dev"] = [] (port_definition_builder &b)
	{
		b.begin_port("DSW");
		b.alloc_field(IPT_DIPSWITCH, 0, 0x01, "Mode").alloc_setting(0, "Off").alloc_setting(1, "On");
		// Setting values are given in place within the mask: the field owns bit 0x02, so its
		// second setting is 2 and not 1.
		b.alloc_field(IPT_CONFIG, 0, 0x02, "Colour").alloc_setting(0, "Mono").alloc_setting(2, "Colour");
	};
	// Removes dev2's button and toggle, which would otherwise bring back the rows for this system.
	// The device itself is still in the list of devices.
	ports.ports.erase(":dev2");
	start();
	auto &hub = open<ui::menu_input_options>();
	// With no row for this system left, the separator that would follow that group is gone as
	// well.
	EXPECT_THAT(rows_of(hub), ElementsAre("Input Assignments (general)", "Input Devices", "---", "Return to Previous Menu"));

	// and nothing to assign
	auto &specific = open<ui::menu_input_specific>();
	EXPECT_THAT(rows_of(specific), ElementsAre("[no assignable inputs are enabled]", "---", "Return to Previous Menu"));
	// nor analog inputs, nor toggles
	auto &analog = open<ui::menu_analog>();
	EXPECT_THAT(rows_of(analog), ElementsAre("[no analog inputs are enabled]", "---", "Return to Previous Menu"));
	auto &toggles = open<ui::menu_input_toggles>();
	EXPECT_THAT(rows_of(toggles), ElementsAre("[no toggle inputs are enabled]", "---", "Return to Previous Menu"));
}

// inputs whose condition does not hold now count for nothing: a button,
// a toggle and a paddle behind a switch that is off
TEST_F(InputMenus, InputsWhoseConditionFailsDoNotCount)
{
	ports.ports[":dev"] = [] (port_definition_builder &b)
	{
		b.begin_port("DSW");
		b.alloc_field(IPT_DIPSWITCH, 0, 0x01, "Extras").alloc_setting(0, "Off").alloc_setting(1, "On");
		b.begin_port("IN0");
		// The condition holds when the DSW port masked with 0x01 equals 0x01. The switch defaults
		// to 0, so 0 & 1 is 0 and the button is out; at setting 1 it is in.
		b.alloc_field(IPT_BUTTON1, 0, 0x01, "Fire").set_field_condition(ioport_condition::EQUALS, "DSW", 0x01, 0x01);
		b.alloc_field(IPT_BUTTON3, 0, 0x04, "Lock").field_add_flags(ioport_field::FIELD_FLAG_TOGGLE).set_field_condition(ioport_condition::EQUALS, "DSW", 0x01, 0x01);
		b.begin_port("AN");
		b.alloc_field(IPT_PADDLE, 0x80, 0xff, "Knob").field_set_min_max(0, 0xff).field_set_sensitivity(100).field_set_delta(20)
				.set_field_condition(ioport_condition::EQUALS, "DSW", 0x01, 0x01);
	};
	ports.ports.erase(":dev2");
	start();
	auto &hub = open<ui::menu_input_options>();
	EXPECT_THAT(rows_of(hub), ElementsAre("Input Assignments (general)", "Input Devices", "---", "Return to Previous Menu"));

	// the switch on: all three count, and the hub follows when it is
	// shown again
	ioport_field &extras = *h.machine().ioport().port(":dev:DSW")->fields().front();
	ioport_field_user_settings settings;
	// The settings are read, changed in one member and written back whole, so the members not
	// touched here keep their present values.
	extras.get_user_settings(settings);
	settings.value = 1;
	extras.set_user_settings(settings);
	h.osd.host.frame();
	auto &again = open<ui::menu_input_options>();
	// "Keyboard Selection" is still absent: this version of dev's ports has no key with a
	// character, whatever the switch says.
	EXPECT_THAT(rows_of(again), ElementsAre("Input Assignments (this system)", "Analog Input Adjustments", "Toggle Inputs", "---",
			"Input Assignments (general)", "Input Devices", "---", "Return to Previous Menu"));
}

TEST_F(InputMenus, TheGroupsOfTheGeneralAssignments)
{
	start();
	auto &groups = open<ui::menu_input_groups>();
	std::vector<std::string> expected{ "User Interface" };
	for (int player = 1; player <= 10; ++player)
		expected.push_back("Player " + std::to_string(player) + " Controls");
	// One interface group, ten players, the other controls, a separator and the return row make 14
	// rows, compared in order.
	expected.insert(expected.end(), { "Other Controls", "---", "Return to Previous Menu" });
	EXPECT_EQ(expected, rows_of(groups, false));

	select(groups, "Player 2 Controls");
	h.press(ITEM_ID_ENTER);
	auto *general = dynamic_cast<ui::menu_input_general *>(h.top_menu());
	ASSERT_NE(nullptr, general);
	h.frame();
	// the types of player 2 only, and analog types three times
	EXPECT_GE(index_of(*general, "P2 Button 1"), 0);
	// An index of -1 means that no row has this text. Player 1's button would be found if the menu
	// ignored the chosen group.
	EXPECT_EQ(-1, index_of(*general, "P1 Button 1"));
	EXPECT_GE(index_of(*general, "Paddle 2 Analog"), 0);
	EXPECT_GE(index_of(*general, "Paddle 2 Analog Inc"), 0);
	EXPECT_GE(index_of(*general, "Paddle 2 Analog Dec"), 0);
}

TEST_F(InputMenus, RecordingReplacesThenAppendsWithOr)
{
	start();
	auto &menu = open<ui::menu_input_specific>();
	// a heading per device, the root's devices in tag order
	EXPECT_EQ("UI Port Device [root:dev]", menu.items()[0].text);
	EXPECT_TRUE(menu.items()[0].flags & ui::FLAG_HEADING);
	EXPECT_GE(index_of(menu, "UI Port Device [root:dev2]"), 0);
	EXPECT_GE(index_of(menu, "Knob Analog"), 0);
	EXPECT_GE(index_of(menu, "Knob Analog Inc"), 0);
	EXPECT_GE(index_of(menu, "Knob Analog Dec"), 0);

	select(menu, "Fire");
	// The index is kept because the row stays in place while its sub-text and flags change; the
	// later checks read the same position again.
	int const fire = menu.selected_index();
	std::string const default_name = menu.items()[fire].subtext;
	// No flags at all means the field still has its default sequence: no arrows for a recording
	// under way and no second colour for a changed one.
	EXPECT_EQ(0u, menu.items()[fire].flags);
	EXPECT_THAT(h.text(), HasSubstr("Press ENTER or Joy 1 Button 1 or ENTERPAD to set"));

	h.press(ITEM_ID_ENTER);
	EXPECT_TRUE(menu.recording());
	h.frame();
	// Until the first key arrives the row shows three blanks in place of the old sequence, with an
	// arrow on both sides.
	EXPECT_EQ("   ", menu.items()[fire].subtext);
	EXPECT_EQ(ui::FLAG_LEFT_ARROW | ui::FLAG_RIGHT_ARROW, menu.items()[fire].flags);
	record(ITEM_ID_A);
	EXPECT_FALSE(menu.recording());
	h.frame();
	EXPECT_EQ("A", menu.items()[fire].subtext);
	// The other colour marks a sequence that differs from the default. It disappears again at the
	// end of this test, when the default is restored.
	EXPECT_EQ(ui::FLAG_ALT_COLOUR, menu.items()[fire].flags);
	// A finished recording switches appending on for the row, and the prompt changes from "set" to
	// "append". That is why the next recording gives "A or B" and not just "B".
	EXPECT_TRUE(menu.append_mode());
	EXPECT_THAT(h.text(), HasSubstr("Press ENTER or Joy 1 Button 1 or ENTERPAD to append"));

	h.press(ITEM_ID_ENTER);
	record(ITEM_ID_B);
	h.frame();
	EXPECT_EQ("A or B", menu.items()[fire].subtext);

	// the field itself has the sequence, and keeps it over a rebuild
	ioport_field &field = *h.machine().ioport().port(":dev:IN0")->fields().front();
	EXPECT_EQ("A or B", h.machine().input().seq_name(field.input_seq()));

	// left or right turns appending off: the next recording replaces
	h.press(ITEM_ID_LEFT);
	EXPECT_FALSE(menu.append_mode());
	h.press(ITEM_ID_ENTER);
	record(ITEM_ID_C);
	h.frame();
	EXPECT_EQ("C", menu.items()[fire].subtext);

	// clear empties it, clear again restores the default
	h.press(ITEM_ID_DEL);
	h.frame();
	// "None" is the name of an empty sequence. Being empty is also what turns the next press of
	// the same key from clearing into restoring.
	EXPECT_EQ("None", menu.items()[fire].subtext);
	EXPECT_THAT(h.text(), HasSubstr("Press DEL to restore default"));
	h.press(ITEM_ID_DEL);
	h.frame();
	EXPECT_EQ(default_name, menu.items()[fire].subtext);
	EXPECT_EQ(0u, menu.items()[fire].flags);
}

TEST_F(InputMenus, CancelAtOnceClearsOrRestores)
{
	start();
	auto &menu = open<ui::menu_input_specific>();
	select(menu, "Jump");
	int const jump = menu.selected_index();
	std::string const default_name = menu.items()[jump].subtext;
	h.press(ITEM_ID_ENTER);
	// Cancelled before any key was recorded, so the result depends on what the field had: a
	// sequence is cleared to "None", and an already empty one goes back to its default on the
	// second round.
	h.press(ITEM_ID_ESC);
	h.frame();
	EXPECT_FALSE(menu.recording());
	EXPECT_EQ("None", menu.items()[jump].subtext);
	h.press(ITEM_ID_ENTER);
	h.press(ITEM_ID_ESC);
	h.frame();
	EXPECT_EQ(default_name, menu.items()[jump].subtext);
	// The cancel key was used up by the recording each time; otherwise it would have closed this
	// menu.
	EXPECT_EQ(&menu, h.top_menu());
}

TEST_F(InputMenus, AnInvalidRecordingShowsTheRedBox)
{
	std::filesystem::create_directories("ui_pictures");
	start();
	auto &menu = open<ui::menu_input_specific>();
	select(menu, "Fire");
	int const fire = menu.selected_index();
	std::string const before = menu.items()[fire].subtext;

	h.press(ITEM_ID_ENTER);
	// Only pressed, without the long wait of record(), so that the sequence is still open when the
	// same key comes a second time.
	h.press(ITEM_ID_A);
	h.frame();
	// the box under the list shows what is recorded so far
	EXPECT_THAT(h.text_lines(), Contains("A"));
	ASSERT_TRUE(h.save_png("ui_pictures/input_assignment_recording.png"));

	// the same key again makes it "not A": nothing must be pressed
	record(ITEM_ID_A);
	h.frame();
	EXPECT_FALSE(menu.recording());
	EXPECT_EQ("Invalid combination entered", menu.error_text());
	// A refused recording leaves the assignment as it was: the row shows its earlier sequence
	// again and not the rejected one.
	EXPECT_EQ(before, menu.items()[fire].subtext);
	EXPECT_THAT(h.text_lines(), Contains("Invalid combination entered"));
	bool red = false;
	// The box is recognised by its exact background colour among the drawn items, as its text
	// alone would not show that it is red.
	for (auto const &item : h.items())
		red = red || (item.argb == 0xefb20000);
	EXPECT_TRUE(red);
	ASSERT_TRUE(h.save_png("ui_pictures/input_assignment_invalid.png"));

	// moving away clears it
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("", menu.error_text());
}

TEST_F(InputMenus, GroupKeysJumpBetweenDevices)
{
	start();
	auto &menu = open<ui::menu_input_specific>();
	select(menu, "Fire");
	h.press(ITEM_ID_CLOSEBRACE);
	EXPECT_EQ("Jump", menu.selected_entry()->text);   // dev2's first input
	h.press(ITEM_ID_CLOSEBRACE);
	// There is no device after dev2, so the key leaves the selection where it is and does not wrap
	// round to dev.
	EXPECT_EQ("Jump", menu.selected_entry()->text);
	select(menu, "Hold");
	select(menu, "Jump");
	h.press(ITEM_ID_OPENBRACE);
	// Row 0 is the device's heading, which cannot be the target, so the first input is row 1.
	EXPECT_EQ(1, menu.selected_index());                 // dev's first input
	h.press(ITEM_ID_OPENBRACE);
	EXPECT_EQ(1, menu.selected_index());
}

TEST_F(InputMenus, HostDevicesShowLiveValues)
{
	start();
	auto &devices = open<ui::menu_input_devices>();
	std::vector<std::string> const rows = rows_of(devices);
	// The size is asserted first because the checks below index the rows: a class heading, the
	// keyboard, the next heading and the first joystick at row 3.
	ASSERT_GE(rows.size(), 4u);
	EXPECT_EQ("keyboard", rows[0]);
	EXPECT_EQ("1 = Test keyboard", rows[1]);
	EXPECT_EQ("joystick", rows[2]);

	select(devices, "1");
	h.press(ITEM_ID_CLOSEBRACE);
	EXPECT_EQ(3, devices.selected_index());   // the first joystick
	h.press(ITEM_ID_DOWN);
	h.press(ITEM_ID_OPENBRACE);
	EXPECT_EQ(1, devices.selected_index());   // back to the keyboard
	devices.set_selected_index(1);
	h.press(ITEM_ID_ENTER);
	auto *device = dynamic_cast<ui::menu_input_device *>(h.top_menu());
	ASSERT_NE(nullptr, device);
	h.frame();
	EXPECT_EQ("Copy Device ID", device->items()[0].text);
	int const a = index_of(*device, "A");
	ASSERT_GE(a, 0);
	EXPECT_EQ("0", device->items()[a].subtext);
	// Held down and not pressed, so the key is still down while the following frames read it; the
	// value goes back to 0 only after the release.
	h.hold(ITEM_ID_A);
	h.frame(2);
	EXPECT_EQ("1", device->items()[a].subtext);
	h.hold(ITEM_ID_A, false);
	h.frame(2);
	EXPECT_EQ("0", device->items()[a].subtext);

	device->set_selected_index(0);
	h.press(ITEM_ID_ENTER);
	// Whether the copy succeeds depends on the host's clipboard, so either message passes; what
	// counts is that selecting the row tries it and reports the result.
	EXPECT_THAT(vorn_ui_manager::popup_text(), testing::AnyOf("Copied device ID to clipboard", "Error copying device ID to clipboard"));
}

// the bar of the selected axis: an axis pushed past its full range fills
// to the bar's right edge and no further; a keyboard has no bar
TEST_F(InputMenus, AnAxisBarStopsAtItsEdge)
{
	start();
	auto &devices = open<ui::menu_input_devices>();
	u32 const text_colour = h.ui().colors().text_color();
	auto fills = [this, text_colour]
	{
		std::vector<ui_test::item_dump> result;
		// The fill of the bar is picked out as a plain rectangle in the text colour: borders are
		// lines, and glyphs are marked as characters. The lambda collects anew on each call, so it
		// must run after the frame whose drawing is wanted.
		for (auto const &item : h.items())
			if (!item.line && !item.textured && !item.character && (item.argb == text_colour))
				result.push_back(item);
		return result;
	};

	// the keyboard: switches only
	select(devices, "1");
	h.press(ITEM_ID_ENTER);
	ui::menu &keyboard = *h.top_menu();
	keyboard.set_selected_index(index_of(keyboard, "A"));
	h.frame(2);
	EXPECT_TRUE(fills().empty());
	h.press(ITEM_ID_ESC);

	// the first joystick, its X axis far past the right end
	int const joystick = index_of(devices, "joystick");
	ASSERT_GE(joystick, 0);
	// The row right after a class heading is that class's first device.
	devices.set_selected_index(joystick + 1);
	h.press(ITEM_ID_ENTER);
	ui::menu &pad = *h.top_menu();
	ASSERT_NE(&pad, &devices);
	h.frame();
	pad.set_selected_index(index_of(pad, "X"));
	h.osd.host.joystick1.state[ITEM_ID_XAXIS] = 400000;
	h.frame(2);
	std::vector<ui_test::item_dump> const bar = fills();
	// Exactly one fill is expected; with none, reading bar[0] below would go past the end of the
	// vector.
	ASSERT_EQ(1u, bar.size());
	// the box's right border is the rightmost line; the bar ends a border
	// inside it
	float right = 0.0f;
	for (auto const &item : h.items())
		if (item.line)
			right = std::max({ right, item.x0, item.x1 });
	// The border is measured against the container's height. Horizontal positions use the width,
	// so it is scaled by the aspect before being taken from the right edge.
	float const border = h.ui().box_tb_border() * h.machine().render().container_aspect(&h.container());
	EXPECT_NEAR(right - border, bar[0].x1, 1e-4);
	EXPECT_LT(bar[0].x0, bar[0].x1);
	h.osd.host.joystick1.state[ITEM_ID_XAXIS] = 0;
}

TEST_F(InputMenus, AnalogSettingsAndTheirRanges)
{
	start();
	auto &menu = open<ui::menu_analog>();
	// One paddle gives four adjustable rows under its device's heading, each starting from the
	// value in the port definition.
	EXPECT_THAT(rows_of(menu), ElementsAre("UI Port Device [root:dev]", "Knob Increment/Decrement Speed = 20", "Knob Auto-centering Speed = 0",
			"Knob Reverse = Off", "Knob Sensitivity = 100", "---", "Return to Previous Menu"));
	select(menu, "Knob Sensitivity");
	h.hold(ITEM_ID_LSHIFT);
	// With left shift held one step is ten, from 100 to 110. The step with right shift below is
	// the plain one, from 110 to 109.
	h.press(ITEM_ID_RIGHT);
	h.hold(ITEM_ID_LSHIFT, false);
	h.frame();
	EXPECT_EQ("110", menu.selected_entry()->subtext);
	ioport_field_user_settings settings;
	h.machine().ioport().port(":dev:AN")->fields().front()->get_user_settings(settings);
	// The field already has the new value while the menu is open; no closing or confirming is
	// needed.
	EXPECT_EQ(110, settings.sensitivity);
	// right shift is not a larger step
	h.hold(ITEM_ID_RSHIFT);
	h.press(ITEM_ID_LEFT);
	h.hold(ITEM_ID_RSHIFT, false);
	EXPECT_EQ("109", menu.selected_entry()->subtext);

	// the limits: sensitivity 1 to 400, speed 0 to 255
	auto const *sensitivity = reinterpret_cast<ui::menu_analog::item_data const *>(menu.selected_ref());
	// The selected row's reference is an untyped pointer to its item data. The cast is valid only
	// with a setting selected, not a separator or the return row, and the pointer is fetched again
	// after the selection moves to the speed.
	EXPECT_EQ(1, sensitivity->minimum);
	EXPECT_EQ(400, sensitivity->maximum);
	select(menu, "Knob Increment/Decrement Speed");
	auto const *speed = reinterpret_cast<ui::menu_analog::item_data const *>(menu.selected_ref());
	EXPECT_EQ(0, speed->minimum);
	EXPECT_EQ(255, speed->maximum);

	// select restores the field's own default of "Reverse"
	select(menu, "Knob Reverse");
	h.press(ITEM_ID_RIGHT);
	EXPECT_EQ("On", menu.selected_entry()->subtext);
	// "On" is the last choice, so only the arrow back to "Off" remains.
	EXPECT_EQ(ui::FLAG_LEFT_ARROW, menu.selected_entry()->flags);
	h.press(ITEM_ID_ENTER);
	EXPECT_EQ("Off", menu.selected_entry()->subtext);

	// the graphs alone, and back
	h.press(ITEM_ID_TILDE);
	EXPECT_TRUE(menu.hidden());
	EXPECT_THAT(h.text(), HasSubstr("to show menu"));
	h.press(ITEM_ID_TILDE);
	EXPECT_FALSE(menu.hidden());
}

TEST_F(InputMenus, TogglesTurnOnAndOff)
{
	start();
	auto &menu = open<ui::menu_input_toggles>();
	// Here dev2 comes before dev, the reverse of the assignment menu. "Lock" is therefore row 3,
	// after dev2's heading, "Hold" and dev's heading, and the checks below use that index.
	EXPECT_THAT(rows_of(menu), ElementsAre("UI Port Device [root:dev2]", "Hold = Off", "UI Port Device [root:dev]", "Lock = Off", "---", "Return to Previous Menu"));
	select(menu, "Lock");
	EXPECT_EQ(ui::FLAG_RIGHT_ARROW, menu.selected_entry()->flags);
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("On", menu.items()[3].subtext);
	ioport_field &lock = *h.machine().ioport().port(":dev:IN0")->fields()[2];
	// The live value of a toggle that is on is its mask, 0x04 for this field, and not 1.
	EXPECT_EQ(0x04u, lock.live().value);
	h.press(ITEM_ID_DEL);
	h.frame();
	EXPECT_EQ("Off", menu.items()[3].subtext);
	EXPECT_EQ(0u, lock.live().value);
	// clear at the default changes nothing
	h.press(ITEM_ID_DEL);
	EXPECT_EQ("Off", menu.items()[3].subtext);

	h.press(ITEM_ID_OPENBRACE);
	EXPECT_EQ("Hold", menu.selected_entry()->text);
	h.press(ITEM_ID_CLOSEBRACE);
	EXPECT_EQ("Lock", menu.selected_entry()->text);
}

TEST_F(InputMenus, KeyboardModeChangesInPlace)
{
	start();
	auto &menu = open<ui::menu_keyboard_mode>();
	EXPECT_THAT(rows_of(menu), ElementsAre("Keyboard Mode = Emulated", "---", "UI Port Device [root:dev] = Enabled", "---", "Return to Previous Menu"));
	menu.set_selected_index(0);
	// left in emulated mode changes nothing
	h.press(ITEM_ID_LEFT);
	EXPECT_FALSE(h.machine().natkeyboard().in_use());
	// Taken after the key that changed nothing, so the difference measured below belongs to the
	// change of mode alone.
	s32 const revision = menu.items()[0].revision;
	h.press(ITEM_ID_RIGHT);
	EXPECT_TRUE(h.machine().natkeyboard().in_use());
	EXPECT_EQ("Natural", menu.items()[0].subtext);
	EXPECT_EQ(ui::FLAG_LEFT_ARROW, menu.items()[0].flags);
	// The same row is altered and not built afresh. Its counter rises by two, and two things about
	// it differ: the sub-text and the arrow.
	EXPECT_EQ(revision + 2, menu.items()[0].revision);

	menu.set_selected_index(2);
	h.press(ITEM_ID_ENTER);
	EXPECT_EQ("Disabled", menu.items()[2].subtext);
	// Keyboard 0 is dev's, the only one listed, and switching it off here reaches the natural
	// keyboard at once.
	EXPECT_FALSE(h.machine().natkeyboard().keyboard_enabled(0));
}

} // anonymous namespace
