// The system selection menu as the placeholder system opens it: title and
// rows, the layout with hidden panels, type-to-search with Backspace and
// cancel, the missing-media box, the BIOS menu and the launch of forged
// media, the favourite button and the Favorites filter, the audit menu and
// the availability it marks, the focus cycle, the selected row's colours and
// the audit box's place, and the simple menu of "-ui simple".

#include "ui_harness.h"
#include "ico_files.h"

#include "auditmenu.h"
#include "catalog.h"
#include "favorites.h"
#include "gameopts.h"
#include "selcache.h"
#include "selgame.h"
#include "selstate.h"
#include "simpleselgame.h"
#include "softinfo.h"

#include "cli/vornmgr.h"

#include "front_end/forged_roms.h"
#include "osd/scratch_folder.h"

#include "runtime/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

namespace {

class SystemSelection : public testing::Test
{
protected:
	// ui.ini points the selection files into the scratch folder; the ROM
	// path is empty unless forged files are asked for
	void start(bool forged_roms = false, char const *ui = nullptr, char const *ui_ini = "")
	{
		std::ofstream(h.ini.file("ui.ini")) << "ui_path " << folder.file("ui") << "\nhide_main_panel 3\nskip_warnings 1\n" << ui_ini;
		if (forged_roms)
			for (vorn_test::nabupc_rom const &rom : vorn_test::nabupc_roms)
				folder.write("roms/nabupc/" + std::string(rom.name), vorn_test::forged(rom.crc, rom.length));
		std::filesystem::create_directories(folder.file("roms"));
		h.options.assign_value("rompath", folder.file("roms"), OPTION_PRIORITY_CMDLINE);
		if (ui)
			h.options.assign_value("ui", ui, OPTION_PRIORITY_CMDLINE);
		// the catalogue outlives a test: each begins unfiltered
		if (system_catalog::singleton().started())
		{
			system_catalog::singleton().wait_for_phases(system_catalog::phase_all);
			system_catalog::singleton().filter_set().set_current_type(ui::machine_filter::UNFILTERED);
		}
		last_launch_record::get().reset();
		// so does the reload request a settings submenu makes: one left open
		// at a test's end would restart the next test's selection menu
		selection_reload_requested = false;
		front = vorn_machine_manager::create_singleton(h.options, h.osd);
		h.start(driver____empty);
		front->make_selection_stores(h.ui().options());
		system_catalog::singleton().wait_for_phases(system_catalog::phase_all);
		h.frame(2);
	}

	~SystemSelection() override
	{
		h.machine().fire_notification(MACHINE_NOTIFY_EXIT);
		h.machine_ptr.reset();
		vorn_machine_manager::destroy_singleton();
	}

	ui::menu_select_game &menu() { return dynamic_cast<ui::menu_select_game &>(*h.top_menu()); }

	void type(std::u32string const &text)
	{
		for (char32_t ch : text)
			h.machine().ui_input().queue_char(h.target, ch);
		h.frame(2);
	}

	void select(std::string const &text)
	{
		ui::menu &top = *h.top_menu();
		for (int i = 0; i < top.item_count(); ++i)
			if (top.items()[std::size_t(i)].text == text)
				top.set_selected_index(i);
		h.frame();
	}

	// the audit menu's full audit run to its end, back in the selection menu
	void complete_audit()
	{
		ui::menu *const audit = h.top_menu();
		select("Audit media for all 1 systems");
		h.press(ITEM_ID_ENTER);
		// the tasks end on their own, perhaps within the key press already
		for (int frame = 0; (frame < 100000) && (h.top_menu() == audit); ++frame)
			h.frame();
		ASSERT_NE(audit, h.top_menu());
	}

	std::string file(std::string const &name)
	{
		std::ifstream in(folder.file(name), std::ios::binary);
		std::ostringstream text;
		text << in.rdbuf();
		return text.str();
	}

	vorn_test::scratch_folder folder;
	ui_test::ui_harness h;
	vorn_machine_manager *front = nullptr;
};

TEST_F(SystemSelection, TheRootMenuShowsItsTitleRowAndLayout)
{
	start();
	ASSERT_NE(nullptr, dynamic_cast<ui::menu_select_game *>(h.top_menu()));
	EXPECT_TRUE(h.top_menu()->is_root());
	EXPECT_TRUE(h.machine().paused());
	std::string const text = h.text();
	EXPECT_THAT(text, HasSubstr("VORN 0.1 ( 1 / 1 systems (0 BIOS) )"));
	EXPECT_THAT(h.text_lines(), Contains("NABU PC"));
	EXPECT_THAT(text, HasSubstr("General Settings"));
	EXPECT_THAT(text, HasSubstr("System Settings"));
	EXPECT_THAT(text, HasSubstr("Search: _"));

	// both panels hidden: the list box runs from 3 lr to 1 - 3 lr
	float const lr = h.ui().box_tb_border() * h.machine().render().container_aspect(&h.container());
	EXPECT_NEAR(3.0f * lr, menu().list_left(), 1e-5f);
	EXPECT_NEAR(1.0f - 3.0f * lr, menu().list_right(), 1e-5f);
}

TEST_F(SystemSelection, AShortBoundedRunIsNotHeldPaused)
{
	// scripts run the placeholder for a few emulated seconds
	h.options.assign_value("seconds_to_run", "10", OPTION_PRIORITY_CMDLINE);
	start();
	EXPECT_NE(nullptr, dynamic_cast<ui::menu_select_game *>(h.top_menu()));
	EXPECT_FALSE(h.machine().paused());
}

TEST_F(SystemSelection, TheBiosFilterListsNothingAndTheFooterShowsTheBuild)
{
	// the menu opens with the filter it closed with
	start(false, nullptr, "last_used_filter BIOS\n");
	ASSERT_EQ(ui::machine_filter::BIOS, system_catalog::singleton().filter_set().current_type());
	EXPECT_EQ(0, menu().available_items());
	std::vector<std::string> const lines = h.text_lines();
	EXPECT_THAT(lines, Contains("VORN 0.1"));
	EXPECT_THAT(lines, Contains("Copyright the VORN developers"));
	EXPECT_THAT(lines, Contains("It comes without any warranty."));
}

TEST_F(SystemSelection, SearchBackspaceAndCancel)
{
	start();
	type(U"nab");
	EXPECT_EQ("nab", menu().search_text());
	ASSERT_FALSE(menu().displayed().empty());
	EXPECT_STREQ("nabupc", menu().displayed().front()->driver->name);
	EXPECT_THAT(h.text(), HasSubstr("Search: nab_"));

	// Backspace takes a whole UTF-8 character
	type(U"\u00e9");
	EXPECT_EQ("nab\xc3\xa9", menu().search_text());
	type(U"\b");
	EXPECT_EQ("nab", menu().search_text());

	// the first cancel clears the search, the second leaves the root menu and
	// asks the machine to exit
	h.press(ITEM_ID_ESC);
	ASSERT_NE(nullptr, h.top_menu());
	EXPECT_EQ("", menu().search_text());
	EXPECT_FALSE(h.machine().exit_pending());
	h.press(ITEM_ID_ESC);
	EXPECT_TRUE(h.machine().exit_pending());
}

TEST_F(SystemSelection, MissingMediaShowTheErrorBoxUntilAKey)
{
	start();
	select("NABU PC");
	h.press(ITEM_ID_ENTER);
	ASSERT_TRUE(menu().error_shown());
	EXPECT_THAT(menu().error_text(), HasSubstr("Required ROM/disk images for the selected system are missing or incorrect. "));
	EXPECT_TRUE(menu().error_text().ends_with("Press any key to continue."));
	EXPECT_THAT(h.text(), HasSubstr("Press any key to continue."));
	EXPECT_FALSE(h.machine().hard_reset_pending());
	// the selection is kept, and a key dismisses the box
	EXPECT_EQ("NABU PC", h.top_menu()->items()[std::size_t(h.top_menu()->selected_index())].text);
	type(U" ");
	EXPECT_FALSE(menu().error_shown());
}

TEST_F(SystemSelection, ForgedMediaOfferTheBiosMenuAndLaunch)
{
	start(true);
	select("NABU PC");
	h.press(ITEM_ID_ENTER);
	ui::menu *const bios = h.top_menu();
	ASSERT_NE(nullptr, bios);
	ASSERT_EQ(nullptr, dynamic_cast<ui::menu_select_game *>(bios)) << h.text();
	ASSERT_GE(bios->item_count(), 6);
	EXPECT_EQ("4k BIOS (default)", bios->items()[0].text);
	// the default first, the others in the order of the ROM list, numbered
	// from 0
	ui::menu_select_launch::bios_list list;
	EXPECT_TRUE(ui::menu_select_launch::has_multiple_bios(*system_catalog::singleton().find("nabupc")->driver, list));
	ui::menu_select_launch::bios_list const expected = {
		{ "4k BIOS (default)", 0 }, { "4k BIOS - Floppy support (V14)", 1 }, { "4k BIOS - Floppy support (V17)", 2 },
		{ "8k BIOS - Floppy support (Rev B)", 3 }, { "8k BIOS - Floppy support (Ver 29)", 4 } };
	EXPECT_EQ(expected, list);
	EXPECT_THAT(h.text(), HasSubstr("Select System BIOS"));

	bios->set_selected_index(0);
	h.frame();
	h.press(ITEM_ID_ENTER);
	EXPECT_TRUE(h.machine().hard_reset_pending());
	EXPECT_STREQ("nabupc", h.machine().options().selected_name_text());
	EXPECT_EQ(0, h.machine().options().value_integer("bios"));
	EXPECT_EQ(nullptr, h.top_menu());
	EXPECT_EQ("nabupc", last_launch_record::get().system);
}

TEST_F(SystemSelection, WithTheBiosMenuSkippedTheSystemStartsAtOnce)
{
	start(true, nullptr, "skip_biosmenu 1\n");
	std::string const bios = h.machine().options().value_text("bios");
	select("NABU PC");
	h.press(ITEM_ID_ENTER);
	EXPECT_EQ(nullptr, h.top_menu());
	EXPECT_TRUE(h.machine().hard_reset_pending());
	EXPECT_EQ(bios, h.machine().options().value_text("bios"));
}

// the centre of the first quad drawn with the texture, in target pixels
std::pair<s32, s32> centre_of(ui_test::ui_harness &h, render_texture const *texture)
{
	for (ui_test::item_dump const &item : h.items())
		if (item.texture == texture)
			return h.pixel_of((item.x0 + item.x1) * 0.5f, (item.y0 + item.y1) * 0.5f);
	return { -1, -1 };
}

TEST_F(SystemSelection, TheFavouriteButtonAddsRemovesAndTheFilterListsIt)
{
	start();
	select("NABU PC");
	h.frame();
	auto *const cache = h.ui().find_stored<ui::menu_select_launch::launch_cache>();
	ASSERT_NE(nullptr, cache);
	auto const [x, y] = centre_of(h, cache->toolbar_texture(0));
	ASSERT_GE(x, 0);
	auto click = [&, x = x, y = y]
	{
		h.machine().ui_input().queue_mouse_move(h.target, x, y);
		h.frame();
		h.machine().ui_input().queue_mouse_down(h.target, x, y);
		h.machine().ui_input().queue_mouse_up(h.target, x, y);
		h.frame();
	};
	click();
	EXPECT_EQ("NABU PC\n added to favorites list.", vorn_ui_manager::popup_text());
	ui_system_info const &nabupc = *system_catalog::singleton().find("nabupc");
	EXPECT_TRUE(front->favorites()->contains_system(*nabupc.driver));
	EXPECT_THAT(file("ui/favorites.ini"), HasSubstr("nabupc\r\nNABU PC\r\n"));

	// the Favorites filter lists it, and typing does nothing there
	system_catalog::singleton().filter_set().set_current_type(ui::machine_filter::FAVORITE);
	menu().clear_items(0);
	h.frame(2);
	EXPECT_TRUE(menu().favorites_mode());
	EXPECT_EQ(1, menu().available_items());
	EXPECT_EQ("NABU PC", h.top_menu()->items()[0].text);
	type(U"x");
	EXPECT_EQ("", menu().search_text());

	system_catalog::singleton().filter_set().set_current_type(ui::machine_filter::UNFILTERED);
	menu().clear_items(0);
	h.frame(2);
	select("NABU PC");
	click();
	EXPECT_EQ("NABU PC\n removed from favorites list.", vorn_ui_manager::popup_text());
	EXPECT_FALSE(front->favorites()->contains_system(*nabupc.driver));
}

// the audit menu opened by the tool bar's button
void open_audit_menu(ui_test::ui_harness &h)
{
	auto *const cache = h.ui().find_stored<ui::menu_select_launch::launch_cache>();
	auto const [x, y] = centre_of(h, cache->toolbar_texture(2));
	ASSERT_GE(x, 0);
	h.machine().ui_input().queue_mouse_move(h.target, x, y);
	h.frame();
	h.machine().ui_input().queue_mouse_down(h.target, x, y);
	h.frame(2);
	ASSERT_NE(nullptr, dynamic_cast<ui::menu_audit *>(h.top_menu()));
}

TEST_F(SystemSelection, TheAuditButtonOpensTheAuditMenu)
{
	start();
	select("NABU PC");
	h.frame();
	open_audit_menu(h);
	EXPECT_THAT(h.text(), HasSubstr("Audit media for all 1 systems"));
	EXPECT_THAT(h.text(), HasSubstr("Results will be saved to vorn_avail.ini"));

	// a complete audit writes the cache and the list below is rebuilt
	complete_audit();
	EXPECT_NE(nullptr, dynamic_cast<ui::menu_select_game *>(h.top_menu()));
	std::string const saved = file("ui/vorn_avail.ini");
	// nothing found in the empty ROM path: the header alone
	EXPECT_EQ("\xEF\xBB\xBF#\r\n# UI INFO 0.1\r\n#\r\n\r\n", saved);
}

// The quick scan of the ROM path counts a folder of the system's name; the
// audit marks the system available only when its whole ROM set is there, so
// one BIOS file of the five leaves the NABU PC unavailable
class SystemAvailability : public SystemSelection, public testing::WithParamInterface<int>
{
};

TEST_P(SystemAvailability, TheAuditMarksASystemAvailableOnlyWithItsWholeRomSet)
{
	int const files = GetParam();
	for (int i = 0; i < files; ++i)
		folder.write("roms/nabupc/" + std::string(vorn_test::nabupc_roms[i].name), vorn_test::forged(vorn_test::nabupc_roms[i].crc, vorn_test::nabupc_roms[i].length));
	start();
	EXPECT_TRUE(system_catalog::singleton().find("nabupc")->available) << "the scan";
	select("NABU PC");
	open_audit_menu(h);
	complete_audit();
	bool const whole = files == int(std::size(vorn_test::nabupc_roms));
	EXPECT_EQ(whole, system_catalog::singleton().find("nabupc")->available) << "the audit";
	EXPECT_EQ(whole, file("ui/vorn_avail.ini").ends_with("\r\n\r\nnabupc\r\n")) << file("ui/vorn_avail.ini");
}

INSTANTIATE_TEST_SUITE_P(BiosFiles, SystemAvailability, testing::Values(1, 4, 5));

TEST_F(SystemSelection, TheFocusCyclesThroughTheExtraItemsWithBothPanelsHidden)
{
	start();
	select("NABU PC");
	int const available = menu().available_items();
	// list -> the first settings entry -> back to the remembered entry
	h.press(ITEM_ID_TAB);
	EXPECT_EQ(available + 1, h.top_menu()->selected_index());
	EXPECT_EQ(0, menu().focus());
	h.press(ITEM_ID_TAB);
	EXPECT_EQ("NABU PC", h.top_menu()->items()[std::size_t(h.top_menu()->selected_index())].text);
}

TEST_F(SystemSelection, TheFocusCyclesThroughBothPanels)
{
	start(false, nullptr, "hide_main_panel 0\n");
	select("NABU PC");
	int const available = menu().available_items();
	// list -> extra items -> filter panel -> tabs -> right panel -> list
	int const expected[][2] = { { 0, available + 1 }, { 1, -1 }, { 2, -1 }, { 3, -1 }, { 0, 0 } };
	for (auto const &step : expected)
	{
		h.press(ITEM_ID_TAB);
		EXPECT_EQ(step[0], menu().focus());
		if (step[1] >= 0)
		{
			EXPECT_EQ(step[1], h.top_menu()->selected_index());
		}
	}
	EXPECT_EQ("NABU PC", h.top_menu()->items()[std::size_t(h.top_menu()->selected_index())].text);

	// with the tabs focused, left and right choose the tab
	h.press(ITEM_ID_TAB);
	h.press(ITEM_ID_TAB);
	h.press(ITEM_ID_TAB);
	ASSERT_EQ(2, menu().focus());
	h.press(ITEM_ID_RIGHT);
	EXPECT_EQ(1, selection_panel_state::get().right_panel_tab);
	EXPECT_THAT(h.text(), HasSubstr("General Info"));
	h.press(ITEM_ID_LEFT);
	EXPECT_EQ(0, selection_panel_state::get().right_panel_tab);
}

TEST_F(SystemSelection, TheRightPanelShowsArtworkKindsAndTheGeneralInfo)
{
	start(false, nullptr, "hide_main_panel 0\n");
	select("NABU PC");
	h.frame();
	// a system that is no arcade system shows its cabinet first; nothing is
	// found, so the no-image picture with its words
	EXPECT_EQ(1, menu().image_view());
	std::string text = h.text();
	EXPECT_THAT(text, HasSubstr("Cabinet"));
	EXPECT_THAT(text, HasSubstr("No image"));
	EXPECT_THAT(text, HasSubstr("Available"));
	h.press(ITEM_ID_RIGHT);
	EXPECT_EQ(2, menu().image_view());
	EXPECT_THAT(h.text(), HasSubstr("Control Panel"));
	h.press(ITEM_ID_LEFT);
	h.press(ITEM_ID_LEFT);
	h.press(ITEM_ID_LEFT);
	// the first kind is the last step back
	EXPECT_EQ(0, menu().image_view());
	EXPECT_THAT(h.text(), HasSubstr("Snapshots"));

	selection_panel_state::get().right_panel_tab = 1;
	h.frame(2);
	text = h.text();
	EXPECT_THAT(text, HasSubstr("General Info"));
	EXPECT_THAT(text, HasSubstr("Short Name"));
	EXPECT_THAT(text, HasSubstr("nabupc"));
	EXPECT_THAT(text, HasSubstr("Manufacturer"));
	EXPECT_THAT(text, HasSubstr("NABU"));
	std::string info;
	menu().general_info(system_catalog::singleton().find("nabupc"), *system_catalog::singleton().find("nabupc")->driver, info);
	EXPECT_TRUE(info.starts_with("#j2\nNABU PC\t\n\nShort Name\tnabupc\nYear\t1984\nManufacturer\tNABU\nSystem is Parent\t\n")) << info;
	EXPECT_THAT(info, HasSubstr("Overall\tWorking\n"));
	EXPECT_THAT(info, HasSubstr("System is BIOS\tNo\n"));
	EXPECT_TRUE(info.ends_with("Requires CHD\tNo\nMedia Audit\tDisabled\nSamples Audit\tDisabled\n")) << info;
	selection_panel_state::get().right_panel_tab = 0;
}

TEST_F(SystemSelection, ADamagedPictureGivesTheNoImagePicture)
{
	using namespace ui_test::ico;
	// a PNG cut short for the cabinet, a good one for the control panel
	std::vector<std::uint8_t> const good = png_image(64, 0x00ff00);
	folder.write("art/cab/nabupc.png", std::string(good.begin(), good.begin() + 40));
	folder.write("art/cpanel/nabupc.png", std::string(good.begin(), good.end()));
	start(false, nullptr, ("hide_main_panel 0\ncabinets_directory " + folder.file("art/cab") + "\ncpanels_directory " + folder.file("art/cpanel") + "\n").c_str());
	select("NABU PC");
	h.frame();
	ASSERT_EQ(1, menu().image_view());
	EXPECT_THAT(h.text(), HasSubstr("No image"));
	h.press(ITEM_ID_RIGHT);
	ASSERT_EQ(2, menu().image_view());
	EXPECT_THAT(h.text(), Not(HasSubstr("No image")));
}

TEST_F(SystemSelection, AnIconFileGivesItsLargestImageBeforeTheEntry)
{
	using namespace ui_test::ico;
	std::vector<std::uint8_t> const icon = icon_file({ { 32, 32, dib_image(32, 0xff0000) }, { 256, 32, png_image(256, 0x00ff00) } });
	folder.write("icons/nabupc.ico", std::string(icon.begin(), icon.end()));
	start(false, nullptr, ("icons_directory " + folder.file("icons") + "\n").c_str());
	EXPECT_TRUE(menu().has_icons());
	h.frame();

	// one line high and square, the PNG scaled down into it
	float const lh = h.ui().line_height();
	float const lw = lh * h.machine().render().container_aspect(&h.container());
	int found = 0;
	for (ui_test::item_dump const &item : h.items())
	{
		if (!item.texture || !item.texture->bitmap() || (std::abs((item.x1 - item.x0) - lw) > 1e-4f) || (std::abs((item.y1 - item.y0) - lh) > 1e-4f))
			continue;
		auto const &bitmap = static_cast<bitmap_argb32 const &>(*item.texture->bitmap());
		if (bitmap.pix(0, 0) == 0xff00ff00)
			++found;
	}
	EXPECT_EQ(1, found);
}

TEST_F(SystemSelection, TheSettingsEntriesOpenTheirMenus)
{
	start();
	select("General Settings");
	h.press(ITEM_ID_ENTER);
	EXPECT_NE(nullptr, dynamic_cast<ui::menu_game_options *>(h.top_menu()));
	h.press(ITEM_ID_ESC);
	ASSERT_NE(nullptr, dynamic_cast<ui::menu_select_game *>(h.top_menu()));

	// the per-system settings are those of the entry the list remembers
	select("NABU PC");
	select("System Settings");
	EXPECT_EQ(system_catalog::singleton().find("nabupc"), menu().previous_selection());
	h.press(ITEM_ID_ENTER);
	EXPECT_NE(nullptr, dynamic_cast<ui::menu_machine_configure *>(h.top_menu()));
}

TEST_F(SystemSelection, TheProgramEndsWithGeneralSettingsOpen)
{
	// the settings menu's destructor asks the selection menu under it to
	// refresh its list: the stack goes from the top down, and the fixture
	// ends the program with both open
	start();
	select("General Settings");
	h.press(ITEM_ID_ENTER);
	ASSERT_NE(nullptr, dynamic_cast<ui::menu_game_options *>(h.top_menu()));
}

TEST_F(SystemSelection, TheProgramEndsWithASubmenuOfGeneralSettingsOpen)
{
	start();
	select("General Settings");
	h.press(ITEM_ID_ENTER);
	ui::menu *const settings = h.top_menu();
	ASSERT_NE(nullptr, dynamic_cast<ui::menu_game_options *>(settings));
	select("Sound Options");
	h.press(ITEM_ID_ENTER);
	ASSERT_NE(settings, h.top_menu());
}

TEST_F(SystemSelection, TheSimpleMenuWithoutRomsShowsItsNotice)
{
	start(false, "simple");
	auto *const simple = dynamic_cast<ui::simple_menu_select_game *>(h.top_menu());
	ASSERT_NE(nullptr, simple);
	EXPECT_TRUE(simple->roms_missing_notice());
	EXPECT_THAT(h.text(), HasSubstr("No system ROMs found. Please check the rompath setting\nspecified in the vorn.ini file."));
	EXPECT_THAT(h.text(), HasSubstr("Configure Options"));
	EXPECT_THAT(h.text(), HasSubstr("Exit"));
	// "Exit" pops the root menu
	select("Exit");
	h.press(ITEM_ID_ENTER);
	EXPECT_EQ(nullptr, h.top_menu());
}

} // anonymous namespace

// one BIOS file of the five: the selected row is yellow on the blue gradient,
// and the launch's audit names the four missing files in a red box that
// stands inside the window, one border in from each side, its text wrapped
// inside it
TEST_F(SystemSelection, TheSelectedRowIsReadableAndTheAuditBoxFitsTheWindow)
{
	vorn_test::nabupc_rom const &rom = vorn_test::nabupc_roms[0];
	folder.write("roms/nabupc/" + std::string(rom.name), vorn_test::forged(rom.crc, rom.length));
	start();
	select("NABU PC");
	std::filesystem::create_directories("ui_pictures");
	ASSERT_TRUE(h.save_png("ui_pictures/selection_row.png"));

	render_texture const *const gradient = h.menus().gradient_texture();
	std::vector<ui_test::item_dump> rows;
	for (ui_test::item_dump const &item : h.items())
		if (!item.line && item.textured && (item.argb == 0xffffffff) && (item.texture == gradient))
			rows.push_back(item);
	ASSERT_EQ(1U, rows.size());
	// left of the text the box shows the gradient's blue, not white
	bitmap_argb32 const shown = h.picture();
	auto const [px, py] = h.pixel_of(rows[0].x0 + 0.004f, (rows[0].y0 + rows[0].y1) * 0.5f);
	rgb_t const under(shown.pix(py, px));
	EXPECT_LT(under.r(), 0x40) << std::hex << u32(under);
	EXPECT_LT(under.g(), 0xc0) << std::hex << u32(under);
	EXPECT_GT(under.b(), 0x80) << std::hex << u32(under);

	h.press(ITEM_ID_ENTER);
	ASSERT_TRUE(menu().error_shown());
	for (int i = 1; i < 5; ++i)
		EXPECT_THAT(menu().error_text(), HasSubstr(std::string(vorn_test::nabupc_roms[i].name) + " - not found"));
	ASSERT_TRUE(h.save_png("ui_pictures/selection_audit_failure.png"));

	float const lr = h.ui().box_tb_border() * h.machine().render().container_aspect(&h.container());
	std::vector<ui_test::item_dump> const all = h.items(true);
	auto const box = std::find_if(all.begin(), all.end(), [] (ui_test::item_dump const &item) { return !item.line && (item.argb == 0xefb20000); });
	ASSERT_NE(all.end(), box);
	EXPECT_GE(box->x0, lr - 1e-4f);
	EXPECT_LE(box->x1, 1.0f - lr + 1e-4f);
	int inside = 0;
	for (auto item = box; item != all.end(); ++item)
		if (item->character)
		{
			EXPECT_GE(item->x0, box->x0);
			EXPECT_LE(item->x1, box->x1);
			++inside;
		}
	EXPECT_GT(inside, 100);
}
