// The favourites store with favorites.ini, and the category file index with
// the category filter, as the machine manager makes them.

#include "category.h"
#include "catalog.h"
#include "favorites.h"
#include "filters.h"
#include "uioptions.h"
#include "vornmgr.h"

#include "emu/bare_root_device.h"
#include "front_end/quiet_host.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"
#include "nabu/nabupc.h"

#include "runtime/driver.h"
#include "runtime/emuopts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using testing::ElementsAre;

namespace {

// A second system is defined by hand as a clone of nabupc, and the fixture points the interface
// options at a scratch folder and creates the machine manager. Making the selection stores reads
// the favourites and category files, so tests write their files first and make the stores again to
// see what was saved. Checks cover the exact bytes written, the order of entries, and the answers
// of the filters. The filters are not handed a store, so the manager singleton has to exist while
// they are used.
void no_configuration(machine_config &config, device_t &owner) { }

// Its description begins with A so that it sorts before that of nabupc in the display order.
device_type_record const other_type{ &emu::detail::create_device<vorn_test::bare_root_device>, typeid(vorn_test::bare_root_device), "favother", "Apple PC", "src/test", 0, 0, nullptr, nullptr };
// a clone of the NABU PC
game_driver const other_driver{ other_type, "nabupc", "1985", "Other", &no_configuration, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "favother" };

class SelectionStores : public testing::Test
{
protected:
	SelectionStores()
	{
		ui.assign_value("ui_path", folder.file("ui"), OPTION_PRIORITY_CMDLINE);
		ui.assign_value("categorypath", folder.file("cats"), OPTION_PRIORITY_CMDLINE);
		manager = vorn_machine_manager::create_singleton(emu, host);
	}
	// The body of a destructor runs before the members are destroyed, so the manager goes while
	// its options and host still exist.
	~SelectionStores() override { vorn_machine_manager::destroy_singleton(); }

	favorites_store &favorites()
	{
		// Each call makes the stores anew from the files, so a reference from an earlier call must
		// not be used afterwards.
		manager->make_selection_stores(ui);
		return *manager->favorites();
	}
	std::string favorites_file() const { return vorn_test::read_file(folder.file("ui/favorites.ini")); }

	// Declared first and so destroyed last, after everything that is given paths inside it.
	vorn_test::scratch_folder folder;
	emu_options emu;
	ui_options ui;
	vorn_test::quiet_host host;
	vorn_machine_manager *manager = nullptr;
};

// a software record of a list
ui_software_info software(game_driver const &system, char const *list, char const *shortname, char const *longname)
{
	ui_software_info record;
	record.shortname = shortname;
	record.longname = longname;
	record.listname = list;
	// Only the address is kept, so the system must outlive the record; both systems used here last
	// for the whole program.
	record.driver = &system;
	record.part = "flop1";
	record.supported = 1;
	record.available = true;
	record.info.emplace_back("developer", "Someone");
	return record;
}

TEST_F(SelectionStores, AFavouriteSystemIsWrittenAndRemoved)
{
	favorites_store &store = favorites();
	EXPECT_TRUE(store.entries().empty());
	store.add_system(driver_nabupc);
	EXPECT_TRUE(store.contains_system(driver_nabupc));
	// A byte order mark, two headings and an empty line come first, then sixteen lines for each
	// entry with empty ones for unset fields, all with CR and LF. The name is the first line and
	// the system the eighth.
	std::string const expected =
			"\xEF\xBB\xBF[ROOT_FOLDER]\r\n[Favorite]\r\n\r\n"
			"nabupc\r\nNABU PC\r\n\r\n\r\n\r\n0\r\n\r\nnabupc\r\n\r\n\r\n\r\n1\r\n\r\n\r\n\r\n1\r\n";
	EXPECT_EQ(expected, favorites_file());

	// adding it again leaves the file alone
	folder.write("ui/favorites.ini", "changed");
	// The file was replaced by hand, so any writing would show; a duplicate must not cause one.
	store.add_system(driver_nabupc);
	EXPECT_EQ("changed", favorites_file());

	EXPECT_TRUE(store.remove_system(driver_nabupc));
	// Removing the last favourite deletes the file, so no bare headings are left behind.
	EXPECT_FALSE(std::filesystem::exists(folder.file("ui/favorites.ini")));
	EXPECT_FALSE(store.remove_system(driver_nabupc));
}

TEST_F(SelectionStores, SoftwareFavouritesAreReadBack)
{
	favorites_store &store = favorites();
	ui_software_info game = software(driver_nabupc, "flop", "game", "A Game\nTwo Lines");
	game.parentname = "gamep";
	game.year = "1985";
	store.add_software(game);
	store.add_system(driver_nabupc);

	// a line break in a field is written as a space
	favorites_store &again = favorites();
	// These entries come from the file, not from the store filled above. The system is first
	// although it was added last.
	ASSERT_EQ(2U, again.entries().size());
	ui_software_info const &system = *again.entries().begin();
	EXPECT_EQ(1, system.startempty);
	ui_software_info const &read = *std::next(again.entries().begin());
	EXPECT_EQ("A Game Two Lines", read.longname);
	EXPECT_EQ("gamep", read.parentname);
	EXPECT_EQ("1985", read.year);
	EXPECT_EQ(1, read.supported);
	EXPECT_EQ("flop1", read.part);
	EXPECT_EQ(&driver_nabupc, read.driver);
	EXPECT_TRUE(read.available);
	// The info list is not part of the file, and the text below is put together from the title,
	// the list and the item.
	EXPECT_TRUE(read.info.empty());
	EXPECT_EQ("A Game Two Lines\nSoftware list/item\nflop:game", read.infotext);
	EXPECT_TRUE(again.contains(read));
}

TEST_F(SelectionStores, FilesWithUnknownSystemsAndCutEntries)
{
	std::string const entry = "game\nA Game\n\n1984\nPub\n0\nflop1\nnabupc\nflop\nnabu_flop\nfloppydisk1\n0\n\n\nfloppydisk\n1\n";
	// Also sixteen lines, with a system that does not exist on the eighth.
	std::string const unknown = "lost\nLost\n\n\n\n0\n\nnosuch\n\n\n\n1\n\n\n\n1\n";
	struct file_case
	{
		std::string text;
		std::size_t entries;
	};
	// The unknown entry must be skipped in full, or the reader would be out of step for the valid
	// one after it. That case also mixes both kinds of line end, the next one has a duplicate that
	// counts once, and the last has a single very long line.
	for (file_case const &test : std::initializer_list<file_case>{
			{ "[ROOT_FOLDER]\n", 0 },
			{ "[ROOT_FOLDER]\r\n[Favorite]\r\n\r\n" + unknown + entry, 1 },
			{ "[ROOT_FOLDER]\n[Favorite]\n\n" + entry + entry, 1 },
			// an entry cut off by the end of the file is dropped
			{ "[ROOT_FOLDER]\n[Favorite]\n\n" + entry + "other\nOther\n\n", 1 },
			{ "[ROOT_FOLDER]\n[Favorite]\n\n" + std::string(3000, 'x') + "\n", 0 } })
	{
		SCOPED_TRACE(test.text);
		folder.write("ui/favorites.ini", test.text);
		favorites_store &store = favorites();
		ASSERT_EQ(test.entries, store.entries().size());
		// With no entries begin() must not be dereferenced.
		if (test.entries)
		{
			EXPECT_EQ("game", store.entries().begin()->shortname);
			// The device type is the fifteenth line, so a reader that lost a line would fail here.
			EXPECT_EQ("floppydisk", store.entries().begin()->devicetype);
		}
	}
}

TEST_F(SelectionStores, OrdersAndSoftwareAcrossSystems)
{
	favorites_store &store = favorites();
	store.add_software(software(other_driver, "flop", "game", "Game"));
	store.add_software(software(driver_nabupc, "flop", "game", "game"));
	store.add_software(software(driver_nabupc, "cass", "zed", "Game"));
	store.add_system(other_driver);

	// entry order: systems first, then by list and item, then system
	std::vector<std::string> order;
	for (ui_software_info const &entry : store.entries())
		order.push_back(entry.listname + ":" + entry.shortname + "@" + entry.driver->name);
	// A system has an empty list name, which puts it first.
	EXPECT_THAT(order, ElementsAre(":favother@favother", "cass:zed@nabupc", "flop:game@favother", "flop:game@nabupc"));

	// the same item of another system is the same software
	ui_software_info const probe = software(driver_nabupc, "flop", "game", "");
	EXPECT_TRUE(store.contains_software(probe));
	// The system is ignored in this search, but the item's name still counts.
	EXPECT_FALSE(store.contains_software(software(driver_nabupc, "flop", "nogame", "")));

	// display order: title without letter case, then the systems'
	// descriptions, then list names
	std::vector<std::string> shown;
	store.apply_sorted([&shown] (ui_software_info const &entry) { shown.push_back(entry.listname + "@" + entry.driver->name); });
	// The system's own title begins with A and leads. The other three titles are equal without
	// letter case, so favother comes before nabupc, and within nabupc the list cass before flop.
	EXPECT_THAT(shown, ElementsAre("@favother", "flop@favother", "cass@nabupc", "flop@nabupc"));
}

TEST_F(SelectionStores, TheFavouriteSoftwareFilter)
{
	favorites_store &store = favorites();
	software_filter_choices choices;
	ui::software_filter::ptr const filter = ui::software_filter::create(ui::software_filter::FAVORITE, choices);
	ui_software_info const game = software(driver_nabupc, "flop", "game", "Game");
	EXPECT_FALSE(filter->matches(game));
	store.add_software(software(other_driver, "flop", "game", "Game"));
	// The same filter object now passes the item, so it asks the store at each call. The favourite
	// belongs to the other system, which does not matter.
	EXPECT_TRUE(filter->matches(game));
}


//-------------------------------------------------
//  category files
//-------------------------------------------------

TEST_F(SelectionStores, CategoryFilesAreIndexedByGroupName)
{
	// The groups are out of order, the settings section is not a group, one system is unknown, and
	// Beta lacks its closing bracket but still counts.
	folder.write("cats/genre.ini", "[FOLDER_SETTINGS]\nRootFolderIcon x\n[Zeta]\nnabupc\n[Alpha]\nnosuch\n\nnabupc\n[Beta\nfavother\n");
	folder.write("cats/settings.INI", "[FOLDER_SETTINGS]\nnabupc\n");
	folder.write("cats/notes.txt", "[Group]\nnabupc\n");
	folder.write("cats/Alltime.ini", "lines before\n[Old]\n");
	// The index is built here, so the files have to be written before.
	manager->make_selection_stores(ui);
	category_file_index const &index = *manager->category_index();

	// Of four files two remain: one has nothing but the settings section, and one is not an INI
	// file.
	ASSERT_EQ(2U, index.file_count());
	EXPECT_EQ("Alltime.ini", index.file_name(0));
	EXPECT_EQ("genre.ini", index.file_name(1));
	ASSERT_EQ(3U, index.group_count(1));
	EXPECT_EQ("Alpha", index.group_name(1, 0));
	EXPECT_EQ("Beta", index.group_name(1, 1));
	EXPECT_EQ("Zeta", index.group_name(1, 2));

	std::unordered_set<game_driver const *> members;
	index.load_group_systems(1, 0, members);
	// Alpha names two systems, but the unknown one is dropped.
	EXPECT_EQ(1U, members.size());
	EXPECT_TRUE(members.count(&driver_nabupc));
	// Emptied so that the result for Old, a group without members, is not mixed with that of
	// Alpha.
	members.clear();
	index.load_group_systems(0, 0, members);
	EXPECT_TRUE(members.empty());

	vorn_test::output_capture output;
	// The index keeps its names of files and groups, but members are read from the file on
	// request, so a file deleted later is noticed only by the load.
	std::filesystem::remove(folder.file("cats/genre.ini"));
	index.load_group_systems(1, 2, members);
	EXPECT_EQ("Failed to open category file genre.ini for reading\n", output.error());
}

TEST_F(SelectionStores, TheCategoryFilter)
{
	system_filter_set set;
	ui_system_info const nabupc(driver_nabupc, 1, false);
	ui_system_info const clone(other_driver, 2, false);

	// without files every system passes
	manager->make_selection_stores(ui);
	ui::machine_filter::ptr const none = ui::machine_filter::create(ui::machine_filter::CATEGORY, set, "genre.ini/Zeta");
	EXPECT_TRUE(none->matches(nabupc));
	EXPECT_EQ("[no category INI files]", none->adjuster_text());
	EXPECT_FALSE(none->has_adjuster());
	// With nothing to choose there is no text either, although one was passed in.
	EXPECT_EQ(nullptr, none->choice_text());

	folder.write("cats/genre.ini", "[Zeta]\nnabupc\n[Alpha]\nfavother\n[Empty]\n");
	folder.write("cats/alltime.ini", "[Old]\nnabupc\n");
	manager->make_selection_stores(ui);

	ui::machine_filter::ptr const zeta = ui::machine_filter::create(ui::machine_filter::CATEGORY, set, "genre.ini/Zeta");
	EXPECT_STREQ("genre.ini/Zeta", zeta->choice_text());
	EXPECT_TRUE(zeta->matches(nabupc));
	// A choice given in full does not take clones along: the parent is in Zeta, the clone is not.
	EXPECT_FALSE(zeta->matches(clone));

	// alltime.ini without a group: its first group, with clones
	ui::machine_filter::ptr const owner = ui::machine_filter::create(ui::machine_filter::CATEGORY, set, "alltime.ini");
	// The clone setting and the group are reached only through the category type, which CATEGORY
	// stands for.
	auto &old = static_cast<ui::category_machine_filter &>(*owner);
	EXPECT_STREQ("alltime.ini/Old", old.choice_text());
	EXPECT_TRUE(old.include_clones());
	// The clone is not named in the file; it passes because its parent is.
	EXPECT_TRUE(old.matches(clone));
	// only the clone setting changed: the members stay loaded
	old.set_choice(old.file_index(), old.group_index(), false);
	EXPECT_TRUE(old.group_loaded());
	EXPECT_FALSE(old.matches(clone));
	old.set_choice(1, 0, false);
	// Another group drops the loaded members; the next call of matches reads the new ones.
	EXPECT_FALSE(old.group_loaded());
	// Groups are numbered by name, so 0 is Alpha although Zeta stands first in the file.
	EXPECT_STREQ("genre.ini/Alpha", old.choice_text());
	// members must be built-in systems
	EXPECT_FALSE(old.matches(clone));
	EXPECT_FALSE(old.matches(nabupc));

	// an unknown group leaves the first one
	ui::machine_filter::ptr const unknown = ui::machine_filter::create(ui::machine_filter::CATEGORY, set, "genre.ini/Nothing");
	EXPECT_STREQ("genre.ini/Alpha", unknown->choice_text());
}

} // anonymous namespace
