// The menu framework: the widget textures, the entry list and selection,
// scrolling, keys, pointer and wheel, the stack and the menu UI handler, the
// scrolling text menu and the main menu.

#include "ui_harness.h"

#include "favorites.h"
#include "vornmgr.h"
#include "osd/scratch_folder.h"
#include "mainmenu.h"
#include "selgame.h"
#include "textbox.h"
#include "nabu/nabupc.h"

#include "device/device.h"
#include "media/diimage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using ::testing::ElementsAre;

namespace {

// what a test menu's handle saw
struct recorder
{
	// The key and the character of each action that reached handle, oldest first. The tests look
	// at back() for the latest one.
	std::vector<std::pair<int, char32_t>> actions;
	int activated = 0;
	int suspended = 0;
	int closed = 0;
};

// a list of numbered entries; with lines given, extra space above the list
// leaves room for exactly that many lines
class list_menu : public ui::menu
{
public:
	list_menu(vorn_ui_manager &ui, render_container &container, recorder &seen, int count, int lines = 0, bool back = false, u32 flags = 0)
		: ui::menu(ui, container), m_seen(seen), m_count(count), m_lines(lines)
	{
		set_needs_back_item(back);
		set_process_flags(flags);
	}

	// Runs at the start of populate, before any entry is added. If it throws, the list stays
	// empty, which the exception test relies on.
	std::function<void ()> on_populate;

protected:
	void populate(float &extra_top, float &extra_bottom) override
	{
		if (on_populate)
			on_populate();
		// The reference of an entry is its number plus one, so that Item 0 does not get a null
		// reference. Item 2 has reference 3.
		for (int i = 0; i < m_count; ++i)
			add_item(util::string_format("Item %d", i), reinterpret_cast<void *>(std::uintptr_t(i + 1)));
		// The screen is 1.0 high. After both borders this leaves m_lines and a half line heights,
		// so 10 lines get 10.5 and rounding can't cost the tenth.
		if (m_lines)
			extra_top = 1.0f - 2.0f * ui().box_tb_border() - (float(m_lines) + 0.5f) * ui().line_height();
	}
	void handle(ui::menu_action const *action) override
	{
		// handle can also be called with a null action, and such calls are not recorded.
		if (action)
			m_seen.actions.emplace_back(action->key, action->character);
	}
	void menu_activated() override { ++m_seen.activated; }
	void menu_suspended() override { ++m_seen.suspended; }
	void menu_closed() override { ++m_seen.closed; }

private:
	recorder &m_seen;
	int m_count;
	int m_lines;
};

class Menus : public ::testing::Test
{
protected:
	// The machine runs before the body of each test starts, so a test that must set options before
	// the start can't use this fixture.
	Menus() { h.start(ui_test::test_system()); }

	// Pushes a menu, turns the menu UI on and draws one frame, which fills the list. The stack
	// owns the menu, so the returned reference is good only while the menu is on the stack.
	list_menu &show(int count, int lines = 0, bool back = false, u32 flags = 0)
	{
		auto menu = std::make_unique<list_menu>(h.ui(), h.container(), seen, count, lines, back, flags);
		list_menu &result = *menu;
		h.menus().push_menu(std::move(menu));
		h.ui().activate_menu_ui();
		h.frame();
		return result;
	}

	// Counts the items of the last drawn frame that use the arrow texture. Draw a frame after
	// changing the selection, or the count is that of the old window.
	int arrows_drawn()
	{
		int count = 0;
		for (auto const &item : h.items())
			count += (item.texture == h.menus().arrow_texture()) ? 1 : 0;
		return count;
	}

	// moves the pointer down the middle of the container until it is over
	// the entry
	std::pair<s32, s32> point_at(ui::menu &menu, int entry)
	{
		// The hover target follows the pointer only when a frame is drawn, hence one frame per
		// step. Steps of two pixels are much smaller than a line, so no entry is jumped over.
		for (s32 y = 0; y < h.target->height(); y += 2)
		{
			h.machine().ui_input().queue_mouse_move(h.target, h.target->width() / 2, y);
			h.frame();
			if (menu.hover_target() == entry)
				return { h.target->width() / 2, y };
		}
		// Marks the test as failed but does not end it: the caller goes on with the point 0, 0.
		ADD_FAILURE() << "entry " << entry << " never under the pointer";
		return { 0, 0 };
	}

	ui_test::ui_harness h;
	recorder seen;
};

TEST_F(Menus, WidgetTexturesFadeAndShade)
{
	ui::menu::global_state &state = h.menus();
	auto alpha = [&state] (int x) { return state.highlight_bitmap().pix(0, x) >> 24; };
	EXPECT_EQ(0u, alpha(0));
	// The alpha climbs to full over 25 pixels, in whole numbers: 255 * 12 / 25 is 122.
	EXPECT_EQ(122u, alpha(12));
	EXPECT_EQ(255u, alpha(25));
	EXPECT_EQ(255u, alpha(231));
	// The right edge fades the same way, counted from x = 255: 255 - 232 is 23, and 255 * 23 / 25
	// is 234. One pixel earlier it is still full.
	EXPECT_EQ(234u, alpha(232));
	// The red part is already full where the alpha is only 122, so the fade lies in the alpha and
	// not in the colour.
	EXPECT_EQ(0xffu, (state.highlight_bitmap().pix(0, 12) >> 16) & 0xff);
	EXPECT_EQ(0xff0068c0u, state.gradient_bitmap().pix(64, 0));
	EXPECT_EQ(0xff00a9ffu, state.gradient_bitmap().pix(0, 0));
}

TEST_F(Menus, TheBackEntryStaysLastAndSelectionsAreRemembered)
{
	list_menu &menu = show(3, 0, true);
	ASSERT_EQ(4, menu.item_count());
	EXPECT_EQ("Return to Previous Menu", menu.items().back().text);
	EXPECT_EQ("Item 2", menu.items()[2].text);
	EXPECT_EQ(2, menu.items()[0].revision);

	menu.set_selected_index(2);
	menu.clear_items(1);
	// clear_items empties the list and the next frame fills it again, so the kept selection can be
	// checked only after that frame.
	h.frame();
	EXPECT_EQ(2, menu.selected_index());

	menu.set_selected_index(1);
	menu.clear_items(2);
	h.frame();
	EXPECT_EQ(1, menu.selected_index());
	// Reference 3 belongs to Item 2, at index 2. No entry has 99, so that call returns false.
	EXPECT_TRUE(menu.select_by_ref(reinterpret_cast<void *>(std::uintptr_t(3))));
	EXPECT_EQ(2, menu.selected_index());
	EXPECT_FALSE(menu.select_by_ref(reinterpret_cast<void *>(std::uintptr_t(99))));
}

TEST_F(Menus, FixSelectionStepsOverSeparatorsAndDisabledEntries)
{
	// Starts with an empty list and adds the entries by hand: a is 0, the separator 1, the
	// disabled b 2 and c 3.
	list_menu &menu = show(0);
	menu.add_item("a", nullptr, 0);
	menu.add_separator();
	menu.add_item("b", nullptr, ui::FLAG_DISABLE);
	menu.add_item("c", nullptr, 0);
	menu.set_selected_index(1);
	// From the separator the search goes forward past the disabled b and stops at 3. Backward from
	// b it passes the separator and stops at 0.
	menu.fix_selection(1);
	EXPECT_EQ(3, menu.selected_index());
	menu.set_selected_index(2);
	menu.fix_selection(-1);
	EXPECT_EQ(0, menu.selected_index());
	// An index beyond the end is brought back into the list first, and so ends on c, the last
	// entry.
	menu.set_selected_index(40);
	menu.fix_selection(1);
	EXPECT_EQ(3, menu.selected_index());
}

TEST_F(Menus, ALongListScrollsWithArrowRows)
{
	list_menu &menu = show(30, 10);
	ASSERT_EQ(10, menu.window_lines());
	EXPECT_EQ(0, menu.first_visible());
	// Ten lines, one of them taken by the down arrow, leave nine entries.
	EXPECT_EQ(9, menu.window_items());
	EXPECT_EQ(1, arrows_drawn()) << "only the down arrow";

	menu.set_selected_index(29);
	h.frame();
	// The last ten rows start at 20. The up arrow takes the first, so entries 21 to 29 are shown,
	// nine in all.
	EXPECT_EQ(20, menu.first_visible());
	EXPECT_EQ(9, menu.window_items());
	EXPECT_EQ(1, arrows_drawn()) << "only the up arrow";

	menu.set_selected_index(15);
	h.frame();
	// In the middle the selection sits five rows down, so 15 gives 10. Arrows take both end rows,
	// and entries 11 to 18 make eight.
	EXPECT_EQ(10, menu.first_visible());
	EXPECT_EQ(8, menu.window_items());
	EXPECT_EQ(2, arrows_drawn());
}

TEST_F(Menus, PagingMovesByTheWindow)
{
	list_menu &menu = show(30, 10);
	// Page Down moves by the ten lines less two, so 5 goes to 13. From entry 0 it moves nine, and
	// from 25 the sum of 33 is held at the last entry, 29.
	struct { int from; int key; int to; } const cases[] =
	{
		{ 5, ITEM_ID_PGDN, 13 },
		{ 0, ITEM_ID_PGDN, 9 },
		{ 25, ITEM_ID_PGDN, 29 },
		{ 29, ITEM_ID_DOWN, 0 },     // down from the last wraps to the first
		{ 0, ITEM_ID_UP, 29 },       // and up from the first to the last
		{ 12, ITEM_ID_HOME, 0 },
		{ 12, ITEM_ID_END, 29 }
	};
	for (auto const &c : cases)
	{
		menu.set_selected_index(c.from);
		// Draws once so that the window has followed the new selection before the key is pressed.
		h.frame();
		h.press(input_item_id(c.key));
		EXPECT_EQ(c.to, menu.selected_index()) << "from " << c.from << " key " << c.key;
	}
	ASSERT_FALSE(seen.actions.empty());
	// Keys that move the selection are passed to handle as well. The last case is End, so it is
	// the last action recorded.
	EXPECT_EQ(IPT_UI_END, seen.actions.back().first);
}

TEST_F(Menus, ReportedNavigationLeavesTheSelection)
{
	// With this flag the menu leaves navigation to handle. The key that takes 5 to 13 in the
	// paging test is only reported here.
	list_menu &menu = show(30, 10, false, ui::PROCESS_REPORT_NAVIGATION);
	menu.set_selected_index(5);
	h.frame();
	h.press(ITEM_ID_PGDN);
	EXPECT_EQ(5, menu.selected_index());
	ASSERT_FALSE(seen.actions.empty());
	EXPECT_EQ(IPT_UI_PAGE_DOWN, seen.actions.back().first);
}

TEST_F(Menus, ADoubleClickOnTheBackEntryCancels)
{
	list_menu &menu = show(3, 0, true);
	// The three items have indexes 0 to 2, so 3 is the back entry. Hovering over it closes
	// nothing, as the next check shows.
	auto const [x, y] = point_at(menu, 3);
	EXPECT_EQ(0, seen.closed);
	h.machine().ui_input().queue_mouse_double_click(h.target, x, y);
	h.frame();
	// The stack no longer holds the menu after the cancel, so the checks use the recorder and the
	// harness, not the reference.
	ASSERT_FALSE(seen.actions.empty());
	EXPECT_EQ(IPT_UI_CANCEL, seen.actions.back().first);
	EXPECT_EQ(1, seen.closed);
	EXPECT_EQ(nullptr, h.top_menu());
	EXPECT_FALSE(h.ui().menu_showing());
}

TEST_F(Menus, AClickSelectsAndTheWheelMoves)
{
	list_menu &menu = show(5);
	auto const [x, y] = point_at(menu, 3);
	h.machine().ui_input().queue_mouse_down(h.target, x, y);
	h.frame();
	EXPECT_EQ(3, menu.selected_index());
	EXPECT_TRUE(seen.actions.empty()) << "a click only selects";

	// A negative wheel value moves the selection down the list and a positive one up.
	h.machine().ui_input().queue_mouse_wheel(h.target, x, y, -120, 1);
	h.frame();
	EXPECT_EQ(4, menu.selected_index());
	h.machine().ui_input().queue_mouse_wheel(h.target, x, y, 120, 1);
	h.frame();
	EXPECT_EQ(3, menu.selected_index());
}

TEST_F(Menus, TypedCharactersReachHandleEvenInTextOnlyMenus)
{
	for (u32 flags : { 0u, u32(ui::PROCESS_TEXT_ONLY) })
	{
		// The recorder is shared by both rounds, so the actions of the first must go before
		// exactly one is expected in the second.
		seen.actions.clear();
		show(3, 0, false, flags);
		h.machine().ui_input().queue_char(h.target, U'x');
		h.frame();
		ASSERT_EQ(1u, seen.actions.size()) << flags;
		EXPECT_EQ(242, seen.actions[0].first);
		EXPECT_EQ(char32_t(0x78), seen.actions[0].second);
		h.menus().clear_stack();
		h.frame();
	}
}

TEST_F(Menus, ConfigureHidesTheMenuUiAndKeepsTheStack)
{
	list_menu &menu = show(3, 0, true);
	EXPECT_EQ(1, seen.activated);
	h.press(ITEM_ID_TAB);
	EXPECT_FALSE(h.ui().menu_showing());
	// Tab suspends the menu and does not close it. The second Tab shows the same object again, so
	// the activation count reaches 2 without a new menu.
	EXPECT_EQ(&menu, h.top_menu());
	EXPECT_EQ(1, seen.suspended);
	h.press(ITEM_ID_TAB);
	EXPECT_TRUE(h.ui().menu_showing());
	EXPECT_EQ(&menu, h.top_menu());
	EXPECT_EQ(2, seen.activated);
}

// a menu that says when it goes, as a menu whose destructor calls on the
// menu that opened it must be gone before that one
class parting_menu : public list_menu
{
public:
	parting_menu(vorn_ui_manager &ui, render_container &container, recorder &seen, std::vector<int> &gone, int number)
		: list_menu(ui, container, seen, 1), m_gone(gone), m_number(number) { }
	// Writes its number to the list on destruction, so the list ends up in the order in which the
	// menus were destroyed. The vector has to outlive the menus.
	~parting_menu() override { m_gone.push_back(m_number); }

private:
	std::vector<int> &m_gone;
	int m_number;
};

TEST_F(Menus, AStackClearedAtOnceGoesFromTheTopDown)
{
	// by a cleared stack (a launch), then at the end of the program
	for (bool const at_end : { false, true })
	{
		// The menus keep a reference to this vector, so each round has to destroy them before it
		// ends.
		std::vector<int> gone;
		for (int number = 1; number <= 3; ++number)
			h.menus().push_menu(std::make_unique<parting_menu>(h.ui(), h.container(), seen, gone, number));
		h.ui().activate_menu_ui();
		h.frame();
		if (at_end)
		{
			h.machine().fire_notification(MACHINE_NOTIFY_EXIT);
			// Takes the machine away from the harness, which is why this case is the last round.
			h.machine_ptr.reset();
		}
		else
		{
			h.menus().clear_stack();
			h.frame();
		}
		EXPECT_EQ((std::vector<int>{ 3, 2, 1 }), gone) << (at_end ? "at the end" : "cleared");
	}
}

TEST_F(Menus, AnExceptionFromPopulatePassesOn)
{
	auto menu = std::make_unique<list_menu>(h.ui(), h.container(), seen, 3);
	list_menu &failing = *menu;
	failing.on_populate = [] { throw std::runtime_error("populate failed"); };
	h.menus().push_menu(std::move(menu));
	h.ui().activate_menu_ui();
	EXPECT_THROW(h.frame(), std::runtime_error);
	// The hook threw before the first entry was added. Reading the count also shows that the menu
	// outlives the exception.
	EXPECT_EQ(0, failing.item_count());
}


//**************************************************************************
//  SCROLLING TEXT
//**************************************************************************

class fifty_lines : public ui::menu_textbox
{
public:
	fifty_lines(vorn_ui_manager &ui, render_container &container) : ui::menu_textbox(ui, container)
	{
		// The navigation keys must scroll the text, not move a selection, so they are reported to
		// handle, which gives them to handle_key.
		set_process_flags(ui::PROCESS_REPORT_NAVIGATION);
	}

protected:
	// Leaves 12.5 line heights, more than the ten text rows, because the back entry has to fit
	// below the text.
	void populate(float &extra_top, float &extra_bottom) override
	{
		// room for ten rows of text
		extra_top = 1.0f - 2.0f * ui().box_tb_border() - 12.5f * ui().line_height();
	}
	void handle(ui::menu_action const *action) override
	{
		if (action)
			handle_key(action->key);
	}
	void build_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines) override
	{
		std::string text;
		for (int i = 0; i < 50; ++i)
			text += util::string_format("Line %d\n", i);
		build_plain_text(layout, desired_width, desired_lines, text);
	}
};

TEST_F(Menus, ScrollingTextPagesBySevenInTenRows)
{
	h.menus().push_menu(std::make_unique<fifty_lines>(h.ui(), h.container()));
	h.ui().activate_menu_ui();
	h.frame();
	auto &text = *static_cast<fifty_lines *>(h.top_menu());
	ASSERT_EQ(10, text.visible_lines());
	// The text ends in a newline, but this adds no empty 51st line.
	EXPECT_EQ(50u, text.line_count());
	EXPECT_EQ(0, text.top_line());
	std::vector<std::string> shown = h.text_lines();
	EXPECT_EQ("Line 0", shown.front());
	EXPECT_EQ("Return to Previous Menu", shown.back());

	h.press(ITEM_ID_PGDN);
	EXPECT_EQ(7, text.top_line());
	h.frame();
	shown = h.text_lines();
	// the first row shows the up arrow, so the text starts one line later
	EXPECT_EQ("Line 8", shown.front());

	h.press(ITEM_ID_END);
	h.frame();
	// The last full window of 50 lines in ten rows starts at 40.
	EXPECT_EQ(40, text.top_line());
	h.press(ITEM_ID_DOWN);
	h.frame();
	EXPECT_EQ(40, text.top_line()) << "clamped at the next draw";
	h.press(ITEM_ID_HOME);
	EXPECT_EQ(0, text.top_line());
}


//**************************************************************************
//  THE MAIN MENU
//**************************************************************************

std::vector<std::string> texts_of(ui::menu const &menu)
{
	std::vector<std::string> result;
	for (auto const &entry : menu.items())
		result.push_back(entry.text);
	return result;
}

TEST_F(Menus, TheMainMenuOfASimpleSystem)
{
	// the favourites come from the front end's machine manager
	vorn_test::scratch_folder folder;
	// Sends favorites.ini to the scratch folder. It has to be set before make_selection_stores,
	// which is given these options.
	h.ui().options().assign_value("ui_path", folder.path(), OPTION_PRIORITY_CMDLINE);
	vorn_machine_manager &front = *vorn_machine_manager::create_singleton(h.options, h.osd);
	front.make_selection_stores(h.ui().options());
	// Destroys the singleton however the test ends, also when an ASSERT returns early. It is
	// declared after the folder, so the manager goes while the folder still exists.
	struct singleton_end { ~singleton_end() { vorn_machine_manager::destroy_singleton(); } } const end_of_test;
	favorites_store &favorites = *front.favorites();

	h.press(ITEM_ID_TAB);
	ASSERT_TRUE(h.ui().menu_showing());
	ui::menu *const main = h.top_menu();
	ASSERT_NE(nullptr, dynamic_cast<ui::menu_main *>(main));
	EXPECT_THAT(texts_of(*main), ElementsAre("Input Settings", "Bookkeeping Info", "System Information", "Slider Controls", "Video Options", "---", "Add To Favorites", "---",
			"About VORN", "---", "Select New System", "Close Menu"));

	// the favourite item turns over and the selection stays on its row
	main->set_selected_index(6);
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_EQ("Remove From Favorites", main->items()[6].text);
	EXPECT_EQ(6, main->selected_index());
	EXPECT_TRUE(favorites.contains_system(ui_test::test_system()));
	// The file is read while the menu is still open, so the change must be written at once and not
	// when the program ends.
	EXPECT_NE(std::string::npos, vorn_test::read_file(folder.file("favorites.ini")).find("uitest\r\nUI Test System\r\n"));
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_EQ("Add To Favorites", main->items()[6].text);
	EXPECT_FALSE(favorites.contains_system(ui_test::test_system()));

	// a submenu, and back
	main->set_selected_index(2);
	h.press(ITEM_ID_ENTER);
	EXPECT_NE(nullptr, dynamic_cast<ui::menu_game_info *>(h.top_menu()));
	h.press(ITEM_ID_ESC);
	EXPECT_EQ(main, h.top_menu());

	// "Close Menu" gives the frame back to the emulation
	main->set_selected_index(11);
	h.press(ITEM_ID_ENTER);
	EXPECT_FALSE(h.ui().menu_showing());
	// Unlike Tab, "Close Menu" empties the stack. The pointer main must not be used after this,
	// and the next Tab makes a new main menu.
	EXPECT_EQ(nullptr, h.top_menu());

	// shown again: a new main menu
	h.press(ITEM_ID_TAB);
	EXPECT_NE(nullptr, dynamic_cast<ui::menu_main *>(h.top_menu()));
	h.press(ITEM_ID_ESC);
	EXPECT_FALSE(h.ui().menu_showing());
}

TEST_F(Menus, SelectNewSystemOpensTheSelectionAboveTheMainMenu)
{
	vorn_test::scratch_folder folder;
	h.ui().options().assign_value("ui_path", folder.path(), OPTION_PRIORITY_CMDLINE);
	h.press(ITEM_ID_TAB);
	ui::menu &main = *h.top_menu();
	// The row is looked up by its text, so this test does not depend on which other rows the main
	// menu has.
	for (int i = 0; i < main.item_count(); ++i)
		if (main.items()[std::size_t(i)].text == "Select New System")
			main.set_selected_index(i);
	h.press(ITEM_ID_ENTER);
	auto *const selection = dynamic_cast<ui::menu_select_game *>(h.top_menu());
	ASSERT_NE(nullptr, selection);
	EXPECT_FALSE(selection->is_root());
	// no root menu on the stack: no settings entries, and the tool bar's last
	// button returns
	h.frame();
	EXPECT_THAT(texts_of(*selection), testing::Not(testing::Contains("General Settings")));
	h.press(ITEM_ID_ESC);
	EXPECT_EQ(&main, h.top_menu());
	// Escape ends the machine only from a root menu. Here the main menu lies below the selection,
	// so it just comes back.
	EXPECT_FALSE(h.machine().exit_pending());
}

TEST_F(Menus, TheAboutScreenNamesTheProgram)
{
	ui::menu::push_new_menu<ui::menu_about>(h.ui(), h.container());
	h.ui().activate_menu_ui();
	h.frame();
	auto &about = *static_cast<ui::menu_about *>(h.top_menu());
	EXPECT_EQ("VORN 0.1 (LP64)", about.header()[0]);
	// The revision differs between builds, so only its label is compared, and the next check asks
	// for some text after it.
	EXPECT_EQ(0u, about.header()[1].find("Revision: "));
	EXPECT_GT(about.header()[1].size(), std::string("Revision: ").size());
	std::vector<std::string> const shown = h.text_lines();
	ASSERT_GE(shown.size(), 3u);
	EXPECT_EQ("VORN 0.1 (LP64)", shown[0]);
	// The two header lines are drawn first, so index 2 is the first line of the text.
	EXPECT_EQ("VORN", shown[2]);
}

} // anonymous namespace

namespace {

// A plain TEST with its own harness, because the ROM path and the UI options have to be set before
// the machine starts.
TEST(MediaMenus, TheNabuPcListsItsEmptyImageDevices)
{
	ui_test::ui_harness h;
	vorn_test::scratch_folder roms;
	// A file of 4096 zero bytes under the expected name is enough for the system to start in this
	// test.
	roms.write("nabupc/nabupc-u53-90020060-reva-2732.bin", std::string(0x1000, '\0'));
	h.options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
	// the system has a keyboard: the UI keys work only with its controls on
	h.options.assign_value("ui_active", "1", OPTION_PRIORITY_CMDLINE);
	h.start(driver_nabupc);

	std::vector<std::string> instances;
	bool user_loadable = false;
	visit_devices(h.machine().root_device(), [&] (device_t &device)
	{
		device_image_interface *image = nullptr;
		if (device.interface(image))
		{
			// Collected in the order of the visit, which is also the order expected of the
			// information menu.
			instances.push_back(image->instance_name());
			user_loadable = user_loadable || image->user_loadable();
		}
	});
	// With no image devices the comparison at the end would check nothing but the back entry.
	ASSERT_FALSE(instances.empty());

	h.press(ITEM_ID_TAB);
	ui::menu *const main = h.top_menu();
	ASSERT_NE(nullptr, main);
	std::vector<std::string> const rows = texts_of(*main);
	bool const listed = std::find(rows.begin(), rows.end(), "Media Image Information") != rows.end();
	// The row has to be there exactly when at least one image device can be loaded by the user.
	EXPECT_EQ(user_loadable, listed);

	// The main menu is open, so the menu UI is already active and pushing the new menu is enough.
	// The frame then fills its list.
	ui::menu::push_new_menu<ui::menu_image_info>(h.ui(), h.container());
	h.frame();
	ui::menu const &info = *h.top_menu();
	// a block per device: its name with "[empty]", then a separator
	std::vector<std::string> expected;
	for (std::string const &name : instances)
	{
		expected.push_back(name + " = [empty]");
		expected.push_back("---");
	}
	expected.push_back("Return to Previous Menu");
	std::vector<std::string> shown;
	// The text and subtext are joined in the form used for the expected lines. Separators and the
	// back entry have no subtext and stay as they are.
	for (auto const &entry : info.items())
		shown.push_back(entry.subtext.empty() ? entry.text : (entry.text + " = " + entry.subtext));
	EXPECT_EQ(expected, shown);
}

} // anonymous namespace
