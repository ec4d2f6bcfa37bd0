// The software selection menu over a test system's fixture list: the first
// row, the display order with a clone after its parent, the title lines,
// the search, a failed software audit, the part menu, and the options a
// launch writes.

#include "media_system.h"

#include "catalog.h"
#include "selsoft.h"
#include "softinfo.h"

#include "input/uiinput.h"
#include "render/render.h"
#include "runtime/drivenum.h"
#include "runtime/emuopts.h"
#include "softlist_dev.h"
#include "strformat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

namespace {

class SoftwareSelection : public ui_test::media_fixture
{
protected:
	SoftwareSelection()
	{
		files.write("hash/demo.xml",
				"<softwarelist name=\"demo\" description=\"Demo disks\">\n"
				"  <software name=\"zorkc\" cloneof=\"zork\"><description>Adventure (alt)</description><year>1985</year><publisher>A</publisher>\n"
				"    <part name=\"flop1\" interface=\"floppy_5_25\"><dataarea name=\"flop\" size=\"9\"><rom name=\"zorkc.img\" size=\"9\" crc=\"cbf43926\"/></dataarea></part>\n"
				"  </software>\n"
				"  <software name=\"zork\"><description>Adventure</description><year>1984</year><publisher>A</publisher>\n"
				"    <part name=\"flop2\" interface=\"floppy_5_25\"><dataarea name=\"flop\" size=\"9\"><rom name=\"zork2.img\" size=\"9\" crc=\"cbf43926\"/></dataarea></part>\n"
				"    <part name=\"flop1\" interface=\"floppy_5_25\"><feature name=\"part_id\" value=\"Boot disk\"/><dataarea name=\"flop\" size=\"9\"><rom name=\"zork1.img\" size=\"9\" crc=\"cbf43926\"/></dataarea></part>\n"
				"  </software>\n"
				"  <software name=\"basic\"><description>Basic</description><year>1984</year><publisher>B</publisher>\n"
				"    <part name=\"flop1\" interface=\"floppy_5_25\"><dataarea name=\"flop\" size=\"9\"><rom name=\"basic.img\" size=\"9\" crc=\"cbf43926\"/></dataarea></part>\n"
				"  </software>\n"
				"  <software name=\"tape\"><description>A Tape</description>\n"
				"    <part name=\"cass1\" interface=\"nothing_mounts_this\"><dataarea name=\"cass\" size=\"9\"/></part>\n"
				"  </software>\n"
				"</softwarelist>\n");
	}

	ui::menu_select_software &open_menu(game_driver const &system = ui_test::media_system())
	{
		start(system);
		record = std::make_unique<ui_system_info>(system, 0, true);
		record->display_name = "UI Media System";
		return open<ui::menu_select_software>(*record);
	}

	std::unique_ptr<ui_system_info> record;
};

TEST_F(SoftwareSelection, TheFirstRowStartsEmptyAndClonesFollowTheirParent)
{
	ui::menu_select_software &menu = open_menu();
	h.frame();
	// the tape item has no device to mount on and is not listed
	EXPECT_THAT(entries(), ElementsAre(Pair("[Start empty]", ""), Pair("Adventure", "floppydisk"), Pair("Adventure (alt)", "floppydisk"), Pair("Basic", "floppydisk")));
	EXPECT_TRUE(h.top_menu()->items()[2].flags & ui::FLAG_ALT_COLOUR);
	// the clone listed before its parent learnt the parent's name
	ui_software_info const &clone = *menu.displayed()[1];
	EXPECT_EQ("zorkc", clone.shortname);
	EXPECT_EQ("Adventure", clone.parentlongname);
	EXPECT_TRUE(shows("VORN 0.1 ( 3 / 3 software packages )"));
	EXPECT_TRUE(shows("UI Media System - select software"));
	EXPECT_TRUE(shows("Search: _"));
}

TEST_F(SoftwareSelection, ASystemThatNeedsMediaOffersTheFileManager)
{
	open_menu(ui_test::required_media_system());
	EXPECT_EQ("[Use file manager]", h.top_menu()->items()[0].text);
}

TEST_F(SoftwareSelection, TheSearchListsMatchesWithoutTheFirstRow)
{
	open_menu();
	type(U"basic");
	ASSERT_GE(h.top_menu()->item_count(), 1);
	EXPECT_EQ("Basic", h.top_menu()->items()[0].text);
	EXPECT_NE("[Start empty]", h.top_menu()->items()[0].text);
	EXPECT_TRUE(shows("VORN 0.1 ( 3 / 3 software packages )"));
	EXPECT_TRUE(shows("Search: basic_"));
}

TEST_F(SoftwareSelection, MissingSoftwareMediaShowTheSoftwareText)
{
	open_menu();
	choose("Basic");
	auto &menu = dynamic_cast<ui::menu_select_software &>(*h.top_menu());
	ASSERT_TRUE(menu.error_shown());
	EXPECT_THAT(menu.error_text(), HasSubstr("Required ROM/disk images for the selected software are missing or incorrect."));
	// nothing of the item was found: no file lines
	EXPECT_EQ("Required ROM/disk images for the selected software are missing or incorrect. Please acquire the correct files or select a different software item.\n\n"
			"Press any key to continue.", menu.error_text());
	EXPECT_EQ("Basic", selected_text());
	EXPECT_FALSE(h.machine().hard_reset_pending());
}

TEST_F(SoftwareSelection, TwoMatchingPartsOpenThePartMenuSortedByName)
{
	ui::menu_select_software &menu = open_menu();
	ui_software_info const *zork = nullptr;
	for (ui_software_info const *software : menu.displayed())
		if (software->shortname == "zork")
			zork = software;
	ASSERT_NE(nullptr, zork);
	software_list_device *const list = software_list_device::lookup_list(h.machine().config(), "demo");
	ASSERT_NE(nullptr, list);
	software_item const *const item = list->find_item("zork");
	ASSERT_NE(nullptr, item);
	ASSERT_TRUE(ui::menu_select_launch::select_part(h.ui(), h.container(), *item, *zork));
	h.frame();
	EXPECT_THAT(entries(), ElementsAre(Pair("flop1", "(Boot disk)"), Pair("flop2", "flop2"), Pair("---", ""), Pair("Return to Previous Menu", "")));
	EXPECT_TRUE(shows("Select Software Package Part"));

	// with the part menu skipped the caller launches at once
	h.press(ITEM_ID_ESC);
	h.ui().options().assign_value("skip_partsmenu", "1", OPTION_PRIORITY_CMDLINE);
	EXPECT_FALSE(ui::menu_select_launch::select_part(h.ui(), h.container(), *item, *zork));
}

TEST_F(SoftwareSelection, ALaunchWritesTheSoftwareOptions)
{
	start();
	game_driver const &system = ui_test::media_system();
	ui_software_info software;
	software.shortname = "basic";
	software.driver = &system;
	software.listname = "demo";
	try
	{
		ui::menu_select_launch::launch_system(h.ui(), system, &software, nullptr, nullptr);
	}
	catch (std::exception const &error)
	{
		FAIL() << typeid(error).name() << " " << error.what();
	}
	EXPECT_STREQ("demo/basic", h.machine().options().value_text("snapname"));
	EXPECT_EQ(&system, h.machine().options().system());
	EXPECT_TRUE(h.machine().hard_reset_pending());
	EXPECT_EQ("basic", last_launch_record::get().software);
	EXPECT_EQ("demo", last_launch_record::get().list);

	// the system alone: recorded as "[Start empty]", no software options
	h.machine().options().assign_value("snapname", "kept", OPTION_PRIORITY_CMDLINE);
	ui_software_info const empty(system);
	int const bios = 2;
	ui::menu_select_launch::launch_system(h.ui(), system, &empty, nullptr, &bios);
	EXPECT_STREQ("kept", h.machine().options().value_text("snapname"));
	EXPECT_EQ("[Start empty]", last_launch_record::get().software);
	EXPECT_EQ("", last_launch_record::get().list);
	EXPECT_EQ(2, h.machine().options().value_integer("bios"));
}

TEST_F(SoftwareSelection, TheListScrollsToKeepTheSelectionInView)
{
	std::string list = "<softwarelist name=\"demo\" description=\"Demo disks\">\n";
	for (int i = 0; i < 60; ++i)
		list += util::string_format("  <software name=\"s%02d\"><description>Item %02d</description>"
				"<part name=\"flop1\" interface=\"floppy_5_25\"><dataarea name=\"flop\" size=\"9\"/></part></software>\n", i, i);
	files.write("hash/demo.xml", list + "</softwarelist>\n");
	ui::menu_select_software &menu = open_menu();
	h.frame();
	int const lines = menu.visible_lines();
	int const available = menu.available_items();
	ASSERT_EQ(61, available);
	ASSERT_LT(lines, available);
	EXPECT_EQ(0, menu.top_line());

	// the last entry: the top line stops at available - lines
	h.top_menu()->set_selected_index(available - 1);
	h.frame();
	EXPECT_EQ(available - lines, menu.top_line());
	EXPECT_TRUE(shows("Item 59"));

	// an entry in the middle is centred
	h.top_menu()->set_selected_index(30);
	h.frame();
	EXPECT_EQ(30 - lines / 2, menu.top_line());

	// Page Down moves by the visible lines less two
	h.press(ITEM_ID_PGDN);
	EXPECT_EQ(30 + lines - 2, h.top_menu()->selected_index());

	// holding the pointer on the list's down arrow pages at once, again after
	// half a second and then every quarter second (the harness's clock runs
	// a sixtieth of a second per frame)
	h.top_menu()->set_selected_index(1);
	h.frame();
	std::pair<s32, s32> arrow{ -1, -1 };
	for (ui_test::item_dump const &item : h.items())
		if ((item.texture == h.menus().arrow_texture()) && ((item.flags & PRIMFLAG_TEXORIENT_MASK) == 2))
			arrow = h.pixel_of((item.x0 + item.x1) * 0.5f, (item.y0 + item.y1) * 0.5f);
	ASSERT_GE(arrow.first, 0);
	ui_input_manager &input = h.machine().ui_input();
	input.queue_mouse_move(h.target, arrow.first, arrow.second);
	h.frame();
	input.queue_mouse_down(h.target, arrow.first, arrow.second);
	std::vector<int> pages;
	int last = h.top_menu()->selected_index();
	for (int frame = 1; frame <= 60; ++frame)
	{
		h.frame();
		if (h.top_menu()->selected_index() != last)
		{
			pages.push_back(frame);
			last = h.top_menu()->selected_index();
		}
	}
	ASSERT_GE(pages.size(), 3U);
	EXPECT_EQ(1, pages[0]);
	EXPECT_EQ(31, pages[1]);
	EXPECT_EQ(46, pages[2]);
	// letting go stops it
	input.queue_mouse_up(h.target, arrow.first, arrow.second);
	h.frame();
	last = h.top_menu()->selected_index();
	h.frame(40);
	EXPECT_EQ(last, h.top_menu()->selected_index());

	// the wheel over an entry: up on the first entry stays there, down moves
	// by its line count
	h.top_menu()->set_selected_index(0);
	h.frame();
	auto const [ex, ey] = h.pixel_of((menu.list_left() + menu.list_right()) * 0.5f, 0.5f);
	input.queue_mouse_move(h.target, ex, ey);
	h.frame();
	input.queue_mouse_wheel(h.target, ex, ey, 120, 3);
	h.frame();
	EXPECT_EQ(0, h.top_menu()->selected_index());
	input.queue_mouse_wheel(h.target, ex, ey, -120, 3);
	h.frame();
	EXPECT_EQ(3, h.top_menu()->selected_index());
}

} // anonymous namespace
