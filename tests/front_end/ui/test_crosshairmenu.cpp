// The crosshair options menu on a test system with light guns for two
// players: visibility, the graphics found along "crosshairpath" with odd
// names, the auto-hide delay, and the selector of graphics.

#include "ui_ports.h"

#include "miscmenu.h"
#include "selector.h"

#include "render/crsshair.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

using ui_test::rows_of;
using ui_test::index_of;

// The fixture starts a machine with two light gun fields and a folder of graphics, opens the
// crosshair menu on it and keeps a pointer to that menu. Tests select a row, press keys and run a
// frame, then compare the row's text and arrows with the state of the machine's crosshairs. The
// frame matters, because the rows are filled again from the machine there. A test that changes the
// machine directly has to empty the rows first.
class CrosshairMenu : public ::testing::Test
{
protected:
	CrosshairMenu()
	{
		ports.devices = { "gun" };
		ports.ports[":gun"] = [] (port_definition_builder &b)
		{
			b.begin_port("P1X");
			b.alloc_field(IPT_LIGHTGUN_X, 0x80, 0xff).field_set_min_max(0, 0xff).field_set_sensitivity(50).field_set_delta(10).field_set_crosshair(CROSSHAIR_AXIS_X, 1.0f, 0.0f, 0.0f);
			b.begin_port("P2X");
			// Players count from zero, so player 1 here gives the rows marked P2.
			b.alloc_field(IPT_LIGHTGUN_X, 0x80, 0xff).field_set_min_max(0, 0xff).field_set_sensitivity(50).field_set_delta(10).field_set_crosshair(CROSSHAIR_AXIS_X, 1.0f, 0.0f, 0.0f).field_set_player(1);
		};
		// Written out of order, with an upper-case extension and a name that is not UTF-8, so the
		// list has to sort and must cope with raw bytes.
		for (char const *name : { "b.png", "a.png", "c.PNG", "notes.txt", ".png", "\xff\xfe.png" })
			graphics.write(name, "");
		// The second folder does not exist; the graphics of the first must still be found.
		h.options.assign_value("crosshairpath", std::string(graphics.path()) + ";/no/such/folder", OPTION_PRIORITY_CMDLINE);
		h.options.assign_value("ui_active", "1", OPTION_PRIORITY_CMDLINE);
		h.start(ui_test::ports_system(), ports.configuration());
		ui::menu::push_new_menu<ui::menu_crosshair>(h.ui(), h.container());
		h.ui().activate_menu_ui();
		h.frame();
		menu = dynamic_cast<ui::menu_crosshair *>(h.top_menu());
	}

	// The text must be that of a row now in the menu, without its value, since index_of gives -1
	// for a missing row.
	void select(std::string const &text) { menu->set_selected_index(index_of(*menu, text)); }

	// Members are destroyed in reverse order, so the harness goes before the ports and the folder
	// it uses.
	vorn_test::scratch_folder graphics;
	ui_test::port_system ports;
	ui_test::ui_harness h;
	// Not owned here: it points into the harness's menu stack and is of no use once that stack is
	// cleared.
	ui::menu_crosshair *menu = nullptr;
};

TEST_F(CrosshairMenu, PlayersGraphicsAndTheDelay)
{
	ASSERT_NE(nullptr, menu);
	// odd names are listed, after the others; ".png" alone and other files are not
	EXPECT_THAT(menu->graphics(), ElementsAre("a", "b", "c", "\xff\xfe"));
	EXPECT_THAT(rows_of(*menu), ElementsAre("P1 Visibility = When moved", "P1 Crosshair = [built-in]", "---",
			"P2 Visibility = When moved", "P2 Crosshair = [built-in]", "---", "Auto-Hide Delay = 15 s", "---", "Return to Previous Menu"));

	select("Auto-Hide Delay");
	// With shift held a step is 10 seconds instead of a single one, so 15 becomes 25.
	h.hold(ITEM_ID_LSHIFT);
	h.press(ITEM_ID_RIGHT);
	h.hold(ITEM_ID_LSHIFT, false);
	h.frame();
	EXPECT_EQ("25 s", menu->items()[index_of(*menu, "Auto-Hide Delay")].subtext);
	EXPECT_EQ(25, h.machine().crosshair().auto_time());
	h.machine().crosshair().set_auto_time(45);
	// The delay was set behind the menu's back; emptying the rows makes the next frame read 45
	// from the machine.
	menu->clear_items(2);
	h.frame();
	h.hold(ITEM_ID_LSHIFT);
	h.press(ITEM_ID_RIGHT);
	h.hold(ITEM_ID_LSHIFT, false);
	h.frame();
	// 45 + 10 would be 55, but the delay stops at 50.
	EXPECT_EQ(50, h.machine().crosshair().auto_time());
	// Select puts the default of 15 seconds back.
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_EQ(15, h.machine().crosshair().auto_time());
}

TEST_F(CrosshairMenu, VisibilitySteps)
{
	select("P1 Visibility");
	// The order is Never, Always, When moved, so two steps left reach the lower end, where just
	// the right arrow remains.
	h.press(ITEM_ID_LEFT);
	h.frame();
	h.press(ITEM_ID_LEFT);
	h.frame();
	EXPECT_EQ("Never", menu->items()[0].subtext);
	EXPECT_EQ(ui::FLAG_RIGHT_ARROW, menu->items()[0].flags);
	EXPECT_FALSE(h.machine().crosshair().get_crosshair(0)->is_visible());
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("Always", menu->items()[0].subtext);
	EXPECT_TRUE(h.machine().crosshair().get_crosshair(0)->is_visible());

	// with nobody on "When moved" there is no delay to set
	select("P2 Visibility");
	h.press(ITEM_ID_LEFT);
	h.frame();
	// Player 1 is on Always and player 2 has now stepped from When moved to Always, so the row is
	// left out.
	EXPECT_EQ(-1, index_of(*menu, "Auto-Hide Delay"));
	// Select restores the default, and with it the delay row.
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_EQ("When moved", menu->items()[index_of(*menu, "P2 Visibility")].subtext);
	EXPECT_NE(-1, index_of(*menu, "Auto-Hide Delay"));
}

TEST_F(CrosshairMenu, GraphicsStepAndSelect)
{
	select("P1 Crosshair");
	int const row = menu->selected_index();
	EXPECT_EQ(ui::FLAG_RIGHT_ARROW, menu->items()[row].flags);
	h.press(ITEM_ID_RIGHT);
	h.frame();
	// The built-in graphic comes before the files, so one step gives "a" and the next "b", which
	// has neighbours on both sides.
	EXPECT_EQ("a", menu->items()[row].subtext);
	EXPECT_EQ("a", h.machine().crosshair().get_crosshair(0)->image_name());
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("b", menu->items()[row].subtext);
	EXPECT_EQ(ui::FLAG_LEFT_ARROW | ui::FLAG_RIGHT_ARROW, menu->items()[row].flags);

	// the selector lists the built-in one first, on the current graphic
	h.press(ITEM_ID_ENTER);
	auto *selector = dynamic_cast<ui::menu_selector *>(h.top_menu());
	ASSERT_NE(nullptr, selector);
	h.frame();
	EXPECT_EQ("[built-in]", selector->items()[0].text);
	EXPECT_EQ("b", selector->selected_entry()->text);
	selector->set_selected_index(0);
	h.press(ITEM_ID_ENTER);
	h.frame(2);
	// The same menu object is on top again: the selector was closed, not replaced by a new menu.
	EXPECT_EQ(menu, h.top_menu());
	EXPECT_EQ("[built-in]", menu->items()[row].subtext);

	// a graphic gone from the folders: only right, back to the built-in one
	h.machine().crosshair().get_crosshair(0)->set_image_name("gone");
	// Without this the row would still show the graphic chosen before.
	menu->clear_items(2);
	h.frame();
	EXPECT_EQ("gone", menu->items()[row].subtext);
	EXPECT_EQ(ui::FLAG_RIGHT_ARROW, menu->items()[row].flags);
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("[built-in]", menu->items()[row].subtext);
}

TEST_F(CrosshairMenu, TheMainMenuOffersIt)
{
	// The fixture's menu leaves the stack, so its pointer must not be used from here on.
	h.menus().clear_stack();
	h.press(ITEM_ID_TAB);
	ui::menu *const main = h.top_menu();
	ASSERT_NE(nullptr, main);
	int const row = index_of(*main, "Crosshair Options");
	// A missing row would be -1, which must not be used as a selection.
	ASSERT_GE(row, 0);
	main->set_selected_index(row);
	h.press(ITEM_ID_ENTER);
	EXPECT_NE(nullptr, dynamic_cast<ui::menu_crosshair *>(h.top_menu()));
}

} // anonymous namespace
