// The configuration menus of the filters, driven by keys through the UI:
// the choice list, the custom filter's sub-filters and the category menu.

#include "ui_harness.h"

#include "catalog.h"
#include "filters.h"
#include "vornmgr.h"

#include "osd/scratch_folder.h"

#include "corefile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::Contains;
using testing::ElementsAre;
using testing::Not;
using ui::machine_filter;

namespace {

class FilterMenus : public testing::Test
{
protected:
	FilterMenus()
	{
		h.start(ui_test::test_system());
		set.add_manufacturer("Maker A");
		set.add_manufacturer("NABU");
		set.add_year("1984");
		set.finish();
	}

	// opens the filter's menu and draws it once
	void open(machine_filter &filter)
	{
		filter.open_config_menu(h.ui(), h.container(), [this] (machine_filter &) { ++handled; });
		h.ui().activate_menu_ui();
		h.frame();
	}

	std::vector<std::string> texts()
	{
		std::vector<std::string> result;
		for (auto const &entry : h.top_menu()->items())
			result.push_back(entry.subtext.empty() ? entry.text : (entry.text + "=" + entry.subtext));
		return result;
	}

	// selects the row of that text (with "=subtext" when it has one)
	void select(std::string const &row, int occurrence = 0)
	{
		std::vector<std::string> const rows = texts();
		for (std::size_t i = 0; i < rows.size(); ++i)
		{
			if ((rows[i] == row) && !occurrence--)
			{
				h.top_menu()->set_selected_index(int(i));
				return;
			}
		}
		ADD_FAILURE() << "no row " << row;
	}

	void press(input_item_id key)
	{
		h.press(key);
		h.frame();
	}

	std::string settings(machine_filter const &filter)
	{
		util::core_file::ptr file;
		EXPECT_FALSE(util::core_file::open_file(folder.file("f.ini"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_WITHOUT_MARK, file));
		filter.write_settings(*file, 0);
		file.reset();
		return vorn_test::read_file(folder.file("f.ini"));
	}

	ui_test::ui_harness h;
	vorn_test::scratch_folder folder;
	system_filter_set set;
	int handled = 0;
};

TEST_F(FilterMenus, AChoiceIsPickedFromTheList)
{
	machine_filter::ptr const maker = machine_filter::create(machine_filter::MANUFACTURER, set);
	open(*maker);
	EXPECT_THAT(texts(), ElementsAre("Maker A", "NABU", "Return to Previous Menu"));
	EXPECT_EQ("Maker A", h.top_menu()->items()[h.top_menu()->selected_index()].text);
	select("NABU");
	press(ITEM_ID_ENTER);
	EXPECT_EQ(1, handled);
	EXPECT_STREQ("NABU", maker->choice_text());

	// cancelling keeps the choice and calls nobody
	open(*maker);
	press(ITEM_ID_ESC);
	EXPECT_EQ(1, handled);
	EXPECT_STREQ("NABU", maker->choice_text());

	// with no choices at all there is no list: the handler is called at once
	system_filter_set empty;
	machine_filter::ptr const none = machine_filter::create(machine_filter::MANUFACTURER, empty);
	ui::menu *const before = h.top_menu();
	none->open_config_menu(h.ui(), h.container(), [this] (machine_filter &) { ++handled; });
	EXPECT_EQ(2, handled);
	EXPECT_EQ(before, h.top_menu());
}

TEST_F(FilterMenus, TheCustomFilterMenuAddsSwitchesAndRemoves)
{
	machine_filter::ptr const custom = machine_filter::create(machine_filter::CUSTOM, set);
	open(*custom);
	EXPECT_THAT(texts(), Contains("Filter 1=Available"));
	EXPECT_THAT(texts(), Contains("Add filter"));
	EXPECT_THAT(texts(), Not(Contains("Remove last filter")));

	// the lowest admitted type: Available again, and the new row selected
	select("Add filter");
	press(ITEM_ID_ENTER);
	EXPECT_THAT(texts(), Contains("Filter 2=Available"));
	EXPECT_EQ("Filter 2", h.top_menu()->items()[h.top_menu()->selected_index()].text);
	EXPECT_THAT(texts(), Contains("Remove last filter"));

	// right from Available skips Unavailable, the inverse of filter 1
	press(ITEM_ID_RIGHT);
	EXPECT_THAT(texts(), Contains("Filter 2=Working"));

	// a type chosen from the list, then its value stepped
	select("Filter 2=Working");
	press(ITEM_ID_ENTER);
	select("Manufacturer");
	press(ITEM_ID_ENTER);
	std::string const value = render_font::substitute_command_glyphs("^!");
	EXPECT_THAT(texts(), Contains(value + "=Maker A"));
	select(value + "=Maker A");
	press(ITEM_ID_RIGHT);
	EXPECT_THAT(texts(), Contains(value + "=NABU"));

	// switched to Year and back, the maker chosen comes back
	select("Filter 2=Manufacturer");
	press(ITEM_ID_ENTER);
	select("Year");
	press(ITEM_ID_ENTER);
	EXPECT_THAT(texts(), Contains(value + "=1984"));
	select("Filter 2=Year");
	press(ITEM_ID_LEFT);
	EXPECT_THAT(texts(), Contains(value + "=NABU"));

	// closing hands the filter back
	press(ITEM_ID_ESC);
	EXPECT_EQ(1, handled);
	EXPECT_EQ("Custom Filter = 2\r\n  Available = 1\r\n  Manufacturer = NABU\r\n", settings(*custom));

	// removing the last keeps its value for the menu's lifetime only
	open(*custom);
	select("Remove last filter");
	press(ITEM_ID_ENTER);
	EXPECT_THAT(texts(), Not(Contains("Filter 2=Manufacturer")));
	EXPECT_THAT(texts(), Not(Contains("Remove last filter")));
	press(ITEM_ID_ESC);
	EXPECT_EQ("Custom Filter = 1\r\n  Available = 1\r\n", settings(*custom));
}

TEST_F(FilterMenus, TheCategoryMenu)
{
	emu_options emu;
	vorn_machine_manager &front = *vorn_machine_manager::create_singleton(emu, h.osd);
	struct singleton_end { ~singleton_end() { vorn_machine_manager::destroy_singleton(); } } const end_of_test;
	h.ui().options().assign_value("categorypath", folder.file("cats"), OPTION_PRIORITY_CMDLINE);
	h.ui().options().assign_value("ui_path", folder.file("ui"), OPTION_PRIORITY_CMDLINE);

	// no files: a notice only
	front.make_selection_stores(h.ui().options());
	machine_filter::ptr const none = machine_filter::create(machine_filter::CATEGORY, set);
	open(*none);
	EXPECT_THAT(texts(), Contains("No category INI files found"));
	press(ITEM_ID_ESC);
	EXPECT_EQ(1, handled);

	folder.write("cats/alltime.ini", "[Old]\nnabupc\n");
	folder.write("cats/genre.ini", "[Zeta]\nnabupc\n[Alpha]\nnabupc\n");
	folder.write("cats/plain.ini", "[FOLDER_SETTINGS]\n");
	front.make_selection_stores(h.ui().options());
	machine_filter::ptr const filter = machine_filter::create(machine_filter::CATEGORY, set, "genre.ini/Zeta");
	auto &category = static_cast<ui::category_machine_filter &>(*filter);
	open(category);
	EXPECT_THAT(texts(), Contains("File=genre.ini"));
	EXPECT_THAT(texts(), Contains("Group=Zeta"));
	EXPECT_THAT(texts(), Contains("Include clones=No"));

	// each file keeps its own group and clone setting
	select("Group=Zeta");
	press(ITEM_ID_LEFT);
	EXPECT_THAT(texts(), Contains("Group=Alpha"));
	select("File=genre.ini");
	press(ITEM_ID_LEFT);
	EXPECT_THAT(texts(), Contains("File=alltime.ini"));
	EXPECT_THAT(texts(), Contains("Include clones=Yes"));
	press(ITEM_ID_RIGHT);
	EXPECT_THAT(texts(), Contains("Group=Alpha"));
	select("Include clones=No");
	press(ITEM_ID_ENTER);
	EXPECT_THAT(texts(), Contains("Include clones=Yes"));

	press(ITEM_ID_ESC);
	EXPECT_EQ(2, handled);
	EXPECT_STREQ("genre.ini/Alpha", category.choice_text());
	EXPECT_TRUE(category.include_clones());
}

} // anonymous namespace
