// The UI customisation menu (languages, side panels), the font menu, the
// colour menus with their editor and palette, and the folder setup with its
// browser.

#include "ui_harness.h"
#include "ui_ports.h"

#include "custui.h"
#include "dirmenu.h"
#include "selstate.h"

#include "runtime/emuopts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ui_test::index_of;
using ui_test::rows_of;

namespace {

// The fixture holds just the harness, so each test sets its own options, starts the machine and
// opens the menu it needs. Keys are then pressed as a user would, and the outcome is read from the
// rows, the drawn text or the options. Machine options are assigned before the start and interface
// options after it. The customisation, font and colour menus write their options on closing, so
// their tests press cancel before they check them. The side panel test also changes globals that
// outlive the harness.
class CustomMenus : public ::testing::Test
{
protected:
	ui_test::ui_harness h;
};


//**************************************************************************
//  CUSTOMISATION
//**************************************************************************

TEST_F(CustomMenus, LanguagesAreListedByTheirDisplayNames)
{
	vorn_test::scratch_folder languages;
	// The underscore form becomes a display name, pt_BR giving "pt (BR)". The capital Z shows that
	// sorting ignores letter case, as a plain byte order would put it before "de".
	for (char const *const folder : { "Zh_cn", "de", "pt_BR", "fr" })
		std::filesystem::create_directories(languages.file(folder));
	languages.write("notes.txt", "");
	h.options.assign_value("languagepath", languages.path(), OPTION_PRIORITY_CMDLINE);
	// The option holds the display form, which has to find the entry made from the folder pt_BR.
	h.options.assign_value("language", "pt (BR)", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	// Built apart from open_menu so that the language list can be read before ownership moves to
	// the harness. The empty function means that closing must work with no handler.
	auto menu = std::make_unique<ui::menu_custom_ui>(h.ui(), h.container(), std::function<void ()>());
	EXPECT_THAT(menu->languages(), ElementsAre("[built-in]", "de", "fr", "pt (BR)", "Zh (cn)"));
	h.open_menu(std::move(menu));
	EXPECT_EQ("pt (BR)", h.row_subtext("Language"));

	// clear goes back to the built-in texts; closing writes an empty language
	ASSERT_TRUE(h.select_row("Language"));
	h.press(ITEM_ID_DEL);
	h.frame();
	EXPECT_EQ("[built-in]", h.row_subtext("Language"));
	// The built-in entry is the first, so there is nothing to the left of it.
	EXPECT_EQ(ui::FLAG_RIGHT_ARROW, h.top_menu()->items()[index_of(*h.top_menu(), "Language")].flags);
	h.press(ITEM_ID_ESC);
	EXPECT_STREQ("", h.machine().options().value_text("language"));
}

TEST_F(CustomMenus, HideBothIsWrittenWhenTheMenuCloses)
{
	// These globals are shared by the whole test program, so they are set here and put back at the
	// end.
	selection_panel_mode = 0;
	selection_reload_requested = false;
	h.start(ui_test::test_system());
	bool called = false;
	h.open_menu(std::make_unique<ui::menu_custom_ui>(h.ui(), h.container(), [&called] () { called = true; }));
	EXPECT_EQ("Show All", h.row_subtext("Show Side Panels"));
	ASSERT_TRUE(h.select_row("Show Side Panels"));
	// The modes run from 0 to 3, so the fourth press has to stay on Hide Both and not wrap round
	// to Show All.
	for (int i = 0; i < 4; ++i)
		h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("Hide Both", h.row_subtext("Show Side Panels"));
	EXPECT_EQ(3, selection_panel_mode);
	// The global follows the keys at once, while the option keeps its old value until the menu
	// closes.
	EXPECT_EQ(0, h.ui().options().value_integer("hide_main_panel"));
	h.press(ITEM_ID_ESC);
	EXPECT_EQ(3, h.ui().options().value_integer("hide_main_panel"));
	EXPECT_TRUE(selection_reload_requested);
	EXPECT_TRUE(called);
	selection_panel_mode = 0;
	selection_reload_requested = false;
}


//**************************************************************************
//  FONTS
//**************************************************************************

TEST_F(CustomMenus, InfoTextSizeStepsByHundredths)
{
	h.start(ui_test::test_system());
	h.open_menu(std::make_unique<ui::menu_font_ui>(h.ui(), h.container(), std::function<void (bool)>()));
	EXPECT_EQ("0.75", h.row_subtext("Infos text size"));
	ASSERT_TRUE(h.select_row("Infos text size"));
	// Each size is collected, not just the last, so that a rounding slip in any of the 0.05 steps
	// would show.
	std::vector<std::string> shown;
	for (int i = 0; i < 5; ++i)
	{
		h.press(ITEM_ID_LEFT);
		h.frame();
		shown.push_back(h.row_subtext("Infos text size"));
	}
	EXPECT_THAT(shown, ElementsAre("0.70", "0.65", "0.60", "0.55", "0.50"));
	// down to the minimum: the left arrow goes at 0.20, the option takes every value
	for (int i = 0; i < 10; ++i)
		h.press(ITEM_ID_LEFT);
	// Six of the ten presses lead from 0.50 to 0.20; the other four must leave it there.
	h.frame();
	EXPECT_EQ("0.20", h.row_subtext("Infos text size"));
	EXPECT_EQ(ui::FLAG_RIGHT_ARROW, h.top_menu()->items()[index_of(*h.top_menu(), "Infos text size")].flags);
	h.press(ITEM_ID_ESC);
	EXPECT_FLOAT_EQ(0.20f, h.ui().options().value_float("infos_text_size"));
}

TEST_F(CustomMenus, FontMarkersOpenBoldAndItalic)
{
	// Each pair is the name kept in the option and the name shown, so "X" appears as "X Sans".
	h.osd.font_families = { { "Arial", "Arial" }, { "X", "X Sans" } };
	// Markers are read in either letter case and on both sides of the name.
	h.options.assign_value("uifont", "[B]X[i]", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	bool changed = false;
	h.open_menu(std::make_unique<ui::menu_font_ui>(h.ui(), h.container(), [&changed] (bool c) { changed = c; }));
	EXPECT_EQ("X Sans", h.row_subtext("UI Font"));
	EXPECT_EQ("On", h.row_subtext("Bold"));
	EXPECT_EQ("On", h.row_subtext("Italic"));
	ASSERT_TRUE(h.select_row("Lines"));
	h.press(ITEM_ID_RIGHT);
	h.press(ITEM_ID_ESC);
	// The handler is told on closing that something changed, here the line count, which went from
	// 30 to 31.
	EXPECT_TRUE(changed);
	// The font is written back in one form: capital markers in front, then the option's name and
	// not the shown one.
	EXPECT_STREQ("[B][I]X", h.machine().options().value_text("uifont"));
	EXPECT_EQ(31, h.ui().options().value_integer("font_rows"));
}


TEST_F(CustomMenus, TheDefaultFontHasNoBoldOrItalic)
{
	h.osd.font_families = { { "Arial", "Arial" } };
	h.options.assign_value("uifont", "[b]Arial", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	h.open_menu(std::make_unique<ui::menu_font_ui>(h.ui(), h.container(), std::function<void (bool)>()));
	EXPECT_EQ("On", h.row_subtext("Bold"));
	EXPECT_EQ("Off", h.row_subtext("Italic"));
	ASSERT_TRUE(h.select_row("UI Font"));
	h.press(ITEM_ID_ENTER);
	// Select on the font row opened a list of fonts, and this row is in that list.
	ASSERT_TRUE(h.select_row("default"));
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_EQ("default", h.row_subtext("UI Font"));
	// The default font has no styles, so both rows disappear, and the bold marker it started with
	// is not written either.
	EXPECT_EQ(-1, h.row_index("Bold"));
	EXPECT_EQ(-1, h.row_index("Italic"));
	h.press(ITEM_ID_ESC);
	EXPECT_STREQ("default", h.machine().options().value_text("uifont"));
}

//**************************************************************************
//  COLOURS
//**************************************************************************

class ColourMenus : public CustomMenus
{
protected:
	// Every colour test starts with the colours menu open and a pointer to it, which stays usable
	// while an editor or a palette lies on top.
	ColourMenus()
	{
		h.start(ui_test::test_system());
		h.open_menu(std::make_unique<ui::menu_colors_ui>(h.ui(), h.container()));
		colours = dynamic_cast<ui::menu_colors_ui *>(h.top_menu());
	}

	// the colour editor of an item of the colours menu
	void edit(std::string const &item)
	{
		// A failed ASSERT leaves this helper alone; the calling test goes on.
		ASSERT_TRUE(h.select_row(item));
		h.press(ITEM_ID_ENTER);
	}

	ui::menu_colors_ui *colours = nullptr;
};

TEST_F(ColourMenus, TypedDigitsAreClampedAndPadded)
{
	ASSERT_NE(nullptr, colours);
	EXPECT_EQ("Normal text", colours->items()[0].text);
	h.frame();
	// Pictures go to a folder below the current one, and it is no error if it already exists.
	std::filesystem::create_directories("ui_pictures");
	ASSERT_TRUE(h.save_png("ui_pictures/colours.png"));
	edit("Normal text");
	EXPECT_THAT(rows_of(*h.top_menu()), ElementsAre("ARGB Settings", "Alpha = 255", "Red = 255", "Green = 255", "Blue = 255", "---", "Choose from palette", "---", "Return to Previous Menu"));
	ASSERT_TRUE(h.select_row("Red"));
	h.press(ITEM_ID_LEFT);
	h.frame();
	EXPECT_EQ("254", h.row_subtext("Red"));

	// Select on a colour row starts typing with an empty field, where the underscore is the
	// cursor.
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_EQ("_", h.row_subtext("Red"));
	h.type_text(U"3x00");      // a letter is refused, a fourth digit too
	h.type_text(U"9");
	EXPECT_EQ("300_", h.row_subtext("Red"));
	h.press(ITEM_ID_ESC);    // cancel does not leave while typing
	h.press(ITEM_ID_ENTER);
	h.frame();
	// Typing ends with the second select, and 300 is clamped to 255.
	EXPECT_EQ("255", h.row_subtext("Red"));

	h.press(ITEM_ID_ENTER);
	h.type_text(U"07");
	h.press(ITEM_ID_ENTER);
	h.frame();
	// The digits 07 are read as the number 7 and padded with spaces to three places.
	EXPECT_EQ("  7", h.row_subtext("Red"));
	// The bytes are alpha, red, green and blue, so just the red one became 07. The first row of
	// the menu is entry 15 of the colours: the two orders differ.
	EXPECT_EQ(0xff07ffffu, colours->colours()[15].value);
	h.frame();
	ASSERT_TRUE(h.save_png("ui_pictures/colour_editor.png"));
}

TEST_F(ColourMenus, ThePaletteSetsTheWholeColour)
{
	edit("Border");
	// Kept to show that the palette returns to this very editor.
	ui::menu *const editor = h.top_menu();
	ASSERT_TRUE(h.select_row("Choose from palette"));
	h.press(ITEM_ID_ENTER);
	ASSERT_TRUE(h.select_row("Violet"));
	EXPECT_EQ("FF8F00FF", h.row_subtext("Violet"));
	h.press(ITEM_ID_ENTER);
	h.frame();
	ASSERT_EQ(editor, h.top_menu());
	EXPECT_EQ("Choose from palette", h.top_menu()->selected_entry()->text);
	EXPECT_EQ("255", h.row_subtext("Alpha"));
	// The palette text is in hexadecimal and the rows are decimal: 8F is 8 * 16 + 15 = 143.
	EXPECT_EQ("143", h.row_subtext("Red"));
	EXPECT_EQ("  0", h.row_subtext("Green"));
	EXPECT_EQ("255", h.row_subtext("Blue"));
	// The editor changes the colours held by the menu beneath it, before anything is saved.
	EXPECT_EQ(0xff8f00ffu, colours->colours()[2].value);
}

TEST_F(ColourMenus, RestoreDefaultsWritesAllSixteenOnClose)
{
	for (char const *const name : { "ui_bg_color", "ui_text_color", "ui_unavail_color" })
		h.ui().options().assign_value(name, "12345678", OPTION_PRIORITY_CMDLINE);
	// The fixture's menu was made before the options changed, so a new one is opened to start from
	// the changed values.
	h.menus().clear_stack();
	h.open_menu(std::make_unique<ui::menu_colors_ui>(h.ui(), h.container()));
	ASSERT_TRUE(h.select_row("Restore default colors"));
	h.press(ITEM_ID_ENTER);
	h.press(ITEM_ID_ESC);
	ui_options const defaults;
	for (auto const &entry : defaults.entry_list())
	{
		std::string const &name = entry->canonical_name();
		// The length test comes first, since size() - 6 would wrap round for a shorter name.
		if ((name.size() > 6) && (name.compare(name.size() - 6, 6, "_color") == 0))
		{
			EXPECT_STREQ(entry->default_value(), h.ui().options().value_text(name)) << name;
			// Most of these options had their default text already; the priority tells that they
			// were written too.
			EXPECT_EQ(OPTION_PRIORITY_CMDLINE, h.ui().options().find_entry(name)->priority()) << name;
		}
	}
	// Closing also refreshes the colours in use, not just the options.
	EXPECT_EQ(0xef101030u, h.ui().colors().background_color());
}


//**************************************************************************
//  FOLDERS
//**************************************************************************

TEST_F(CustomMenus, RemovingAFolderRewritesTheList)
{
	h.options.assign_value("rompath", "roms;/a;/b", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	h.open_menu(std::make_unique<ui::menu_directory>(h.ui(), h.container()));
	ASSERT_TRUE(h.select_row("ROMs"));
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_THAT(rows_of(*h.top_menu()), ElementsAre("Add Folder", "Remove Folder", "---", "Return to Previous Menu"));
	EXPECT_THAT(h.text(), HasSubstr("ROMs Folders"));
	ASSERT_TRUE(h.select_row("Remove Folder"));
	h.press(ITEM_ID_ENTER);
	EXPECT_THAT(rows_of(*h.top_menu()), ElementsAre("roms", "/a", "/b", "---", "Return to Previous Menu"));
	// Taking the middle entry shows that the others keep their order and are joined again by a
	// single semicolon.
	ASSERT_TRUE(h.select_row("/a"));
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_STREQ("roms;/b", h.machine().options().value_text("rompath"));
	EXPECT_THAT(rows_of(*h.top_menu()), ElementsAre("Add Folder", "Remove Folder", "---", "Return to Previous Menu"));

	// leaving the setup writes ui.ini
	h.press(ITEM_ID_ESC);
	// The first cancel merely goes back to the list of kinds, so nothing is written yet.
	EXPECT_FALSE(h.ini.exists("ui.ini"));
	h.press(ITEM_ID_ESC);
	h.frame();
	EXPECT_TRUE(h.ini.exists("ui.ini"));
}

TEST_F(CustomMenus, FolderHeadingsNameTheKind)
{
	h.start(ui_test::test_system());
	h.open_menu(std::make_unique<ui::menu_directory>(h.ui(), h.container()));
	// DATs can have several folders and UI Settings has one, hence the plural and the singular.
	// The first pair is spelled out so that the list's type can be deduced.
	for (auto const &[kind, heading] : { std::pair<char const *, char const *>{ "DATs", "DATs Folders" }, { "UI Settings", "UI Settings Folder" } })
	{
		ASSERT_TRUE(h.select_row(kind));
		h.press(ITEM_ID_ENTER);
		h.frame();
		EXPECT_THAT(h.text(), HasSubstr(heading));
		// Back to the list of kinds, where the next round selects its row.
		h.press(ITEM_ID_ESC);
	}
}

TEST_F(CustomMenus, TheBrowserOpensInTheCurrentFolderAndTabAppends)
{
	vorn_test::scratch_folder here;
	std::filesystem::create_directories(here.file("games"));
	std::filesystem::create_directories(here.file("Gold"));
	// Declared after the scratch folder, so it is destroyed before it.
	vorn_test::working_folder const change(here.path());
	// Read back from the system instead of taken from the scratch folder, as the two spellings can
	// differ, for instance through a symbolic link.
	std::string const root = std::filesystem::current_path().string();
	h.start(ui_test::test_system());
	h.ui().options().assign_value("historypath", "dats", OPTION_PRIORITY_CMDLINE);
	h.open_menu(std::make_unique<ui::menu_directory>(h.ui(), h.container()));
	ASSERT_TRUE(h.select_row("DATs"));
	h.press(ITEM_ID_ENTER);
	ASSERT_TRUE(h.select_row("Add Folder"));
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_THAT(h.text(), HasSubstr(root));
	EXPECT_EQ("/", h.top_menu()->items()[0].text);
	EXPECT_EQ("[DRIVE]", h.top_menu()->items()[0].subtext);
	EXPECT_NE(-1, index_of(*h.top_menu(), ".."));

	// a paste types its printable characters; bytes that are no UTF-8
	// are dropped rather than typed as replacement characters
	h.top_menu()->set_selected_index(0);
	// Of these four bytes only "Go" can be typed: the first is not valid UTF-8 and the last is a
	// control character.
	h.osd.clipboard = "\xffGo\x01";
	h.hold(ITEM_ID_LSHIFT);
	h.press(ITEM_ID_SCRLOCK);
	h.hold(ITEM_ID_LSHIFT, false);
	h.frame();
	EXPECT_EQ("Gold", h.top_menu()->selected_entry()->text);
	// Two backspaces take "Go" out again, or the next search would be for "Gogam".
	h.type_text(U"\b\b");

	// typing moves to the best match; selecting enters the folder
	h.top_menu()->set_selected_index(0);
	h.type_text(U"gam");
	EXPECT_EQ("games", h.top_menu()->selected_entry()->text);
	h.press(ITEM_ID_ENTER);
	h.frame();
	// Tab adds the folder entered, not a selected row, and puts it behind the "dats" already in
	// the option.
	h.type_text(U"\t");
	h.frame();
	EXPECT_EQ("dats;" + root + "/games", std::string(h.ui().options().value_text("historypath")));
}

TEST_F(CustomMenus, AFolderThatCannotBeListedLeavesTheDrives)
{
	vorn_test::scratch_folder here;
	std::filesystem::create_directories(here.file("gone"));
	vorn_test::working_folder const change(here.file("gone"));
	// The current folder is removed while the process is in it, so there is nothing the browser
	// could list on opening.
	std::filesystem::remove(here.file("gone"));
	h.start(ui_test::test_system());
	h.open_menu(std::make_unique<ui::menu_directory>(h.ui(), h.container()));
	ASSERT_TRUE(h.select_row("Cheat Files"));
	h.press(ITEM_ID_ENTER);
	ASSERT_TRUE(h.select_row("Add Folder"));
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_THAT(rows_of(*h.top_menu()), ElementsAre("/ = [DRIVE]", "---", "Return to Previous Menu"));
	// the drive leads on
	ASSERT_TRUE(h.select_row("/"));
	h.press(ITEM_ID_ENTER);
	h.frame();
	// The drive leads to the root folder, which is expected to have a tmp folder on the system
	// running the tests.
	EXPECT_NE(-1, h.row_index("tmp"));
}

} // anonymous namespace
