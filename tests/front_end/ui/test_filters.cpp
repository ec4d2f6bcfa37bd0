// System and software filters: their matching rules, their choice lists,
// the custom filter's combination and admitted types, and filter files.

#include "catalog.h"
#include "filters.h"
#include "softinfo.h"

#include "emu/bare_root_device.h"
#include "osd/scratch_folder.h"
#include "nabu/nabupc.h"

#include "media/romentry.h"
#include "media/softlist.h"
#include "render/rendfont.h"
#include "runtime/driver.h"

#include "corefile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::ElementsAre;
using ui::machine_filter;
using ui::software_filter;

namespace {

// Leaves the machine configuration as it is. The clone and odd drivers need a function to point
// to, but the filters judge them by the driver record, the ROM list and the ui_system_info
// arguments.
void no_configuration(machine_config &config, device_t &owner) { }

// Both device types create the same bare root device and differ only in their names. The short
// name, fclone here and fodd below, is the same string that ends the matching driver record.
device_type_record const clone_type{ &emu::detail::create_device<vorn_test::bare_root_device>, typeid(vorn_test::bare_root_device), "fclone", "Filter Clone", "src/test", 0, 0, nullptr, nullptr };
device_type_record const odd_type{ &emu::detail::create_device<vorn_test::bare_root_device>, typeid(vorn_test::bare_root_device), "fodd", "Filter Odd", "src/test", 0, 0, nullptr, nullptr };

// One disk image in a disk region is what lets the clone pass CHD. The odd driver has a null ROM
// list, which has to count as having no disk.
compact_rom_entry const disk_roms[] = {
	romdef::region("ide:hdd", 0, ROMREGION_DATATYPEDISK),
	romdef::disk_image("disk", 0, "S0123456789012345678901234567890123456789"),
	romdef::end() };

// a working clone of the NABU PC from 1985 that can save, with a disk
game_driver const clone_driver{ clone_type, "nabupc", "1985", "NABU (Canada)", &no_configuration, nullptr, nullptr, disk_roms, nullptr, nullptr, 0x80, "fclone" };
// a mechanical vertical BIOS set that does not work, of an unlisted parent
game_driver const odd_driver{ odd_type, "missing", "1984", "a(b)", &no_configuration, nullptr, nullptr, nullptr, nullptr, nullptr, 0x4000 | 0x200 | 0x40 | 0x4, "fodd" };

// The last argument is what the availability filters read: only this record is built with true,
// and it alone of the three passes AVAILABLE.
ui_system_info const nabupc_info(driver_nabupc, 1, true);
ui_system_info const clone_info(clone_driver, 2, false);
ui_system_info const odd_info(odd_driver, 3, false);

// a filter set whose lists hold the makers and years of the three systems
struct filter_lists
{
	// Three makers and three years go in, but the finished lists hold two of each: "NABU (Canada)"
	// shares the key "NABU" with the NABU PC, and 1984 occurs twice.
	filter_lists()
	{
		for (game_driver const *system : { &driver_nabupc, &clone_driver, &odd_driver })
		{
			set.add_manufacturer(system->manufacturer);
			set.add_year(system->year);
		}
		// Has to follow the last add and come before a filter is created from the set, since a
		// filter looks up its wanted value in the finished lists.
		set.finish();
	}
	system_filter_set set;
};

// the filter file text of a filter
std::string written(ui::machine_filter const &filter, vorn_test::scratch_folder const &folder)
{
	util::core_file::ptr file;
	// Opened without OPEN_FLAG_WITHOUT_MARK, so the file starts with the three bytes EF BB BF, and
	// expected texts must carry them too. Each call writes the same filter.ini anew.
	EXPECT_FALSE(util::core_file::open_file(folder.file("filter.ini"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file));
	filter.write_settings(*file, 0);
	// Closes the file, so that the whole text is on disk before the same path is read back.
	file.reset();
	return vorn_test::read_file(folder.file("filter.ini"));
}

// Callers pass temporary strings and read the file after this function has returned, so the file
// has to hold its own copy of the text and must not point into it.
util::core_file::ptr memory_file(std::string const &text)
{
	util::core_file::ptr file;
	util::core_file::open_memory_copy(text.data(), text.size(), OPEN_FLAG_FOR_READ, file);
	return file;
}

TEST(FilterTexts, KeysAndRegions)
{
	struct key_case { char const *text; char const *manufacturer; char const *publisher; };
	// The results fit a cut one character before the parenthesis: "Foo (Japan)" leaves "Foo",
	// while "a(b)" leaves nothing because the "a" goes as well. The two keys differ when the text
	// starts with a parenthesis: the manufacturer key keeps it whole, the publisher key is empty.
	for (key_case const &test : std::initializer_list<key_case>{
			{ "Foo (Japan)", "Foo", "Foo" },
			{ "(x) Bar", "(x) Bar", "" },
			{ "a(b)", "", "" },
			{ "Plain", "Plain", "Plain" } })
	{
		EXPECT_EQ(test.manufacturer, manufacturer_key(test.text)) << test.text;
		EXPECT_EQ(test.publisher, publisher_key(test.text)) << test.text;
	}

	struct region_case { char const *title; char const *region; };
	for (region_case const &test : std::initializer_list<region_case>{
			{ "Game (USA, Europe)", "USA" },
			{ "Game (Europe)", "<none>" },
			{ "Game (Euro)", "Euro" },
			{ "Game (tw)", "tw" },
			{ "Game", "<none>" },
			{ "Game (1984)", "<none>" },
			{ "Game (", "<none>" },
			{ "Game (Japan) (USA)", "<none>" } })
		EXPECT_EQ(test.region, region_of_title(test.title)) << test.title;

	char line[] = "text\r\n";
	EXPECT_STREQ("text", strip_line_end(line));
	EXPECT_STREQ("", text_or_empty(nullptr));
	// A number without a decimal point still counts one digit, so "12" gives 1 and not 0.
	EXPECT_EQ(2, fraction_digits("1.25"));
	EXPECT_EQ(1, fraction_digits("12"));
}

TEST(SystemFilters, FlagAndNameRules)
{
	filter_lists lists;
	// the systems each type passes, of nabupc, the clone and the odd one
	struct type_case { machine_filter::type type; bool nabupc, clone, odd; };
	// Apart from UNFILTERED and FAVORITE, which pass all three systems, the types come in opposite
	// pairs, and each system passes exactly one of a pair. AVAILABLE gives true, false, false, for
	// example, and UNAVAILABLE gives false, true, true. A new pair should keep to this.
	for (type_case const &test : std::initializer_list<type_case>{
			{ machine_filter::UNFILTERED, true, true, true },
			{ machine_filter::AVAILABLE, true, false, false },
			{ machine_filter::UNAVAILABLE, false, true, true },
			{ machine_filter::WORKING, true, true, false },
			{ machine_filter::NOT_WORKING, false, false, true },
			{ machine_filter::MECHANICAL, false, false, true },
			{ machine_filter::NOT_MECHANICAL, true, true, false },
			{ machine_filter::FAVORITE, true, true, true },
			{ machine_filter::BIOS, false, false, true },
			{ machine_filter::NOT_BIOS, true, true, false },
			// a system whose parent is not built in counts as a parent
			{ machine_filter::PARENTS, true, false, true },
			{ machine_filter::CLONES, false, true, false },
			{ machine_filter::SAVE, false, true, false },
			{ machine_filter::NOSAVE, true, false, true },
			{ machine_filter::CHD, false, true, false },
			{ machine_filter::NOCHD, true, false, true },
			{ machine_filter::VERTICAL, false, false, true },
			{ machine_filter::HORIZONTAL, true, true, false } })
	{
		SCOPED_TRACE(machine_filter::config_name(test.type));
		machine_filter::ptr const filter = machine_filter::create(test.type, lists.set);
		// An assertion that ends the test, because the lines below use the pointer.
		ASSERT_TRUE(filter);
		EXPECT_EQ(test.type, filter->filter_type());
		EXPECT_EQ(test.nabupc, filter->matches(nabupc_info));
		EXPECT_EQ(test.clone, filter->matches(clone_info));
		EXPECT_EQ(test.odd, filter->matches(odd_info));
	}
	// A number that is no filter type gives a null pointer, so a caller with an unchecked number
	// has to test the result.
	EXPECT_FALSE(machine_filter::create(machine_filter::type(22), lists.set));
}

TEST(SystemFilters, ChoiceFilters)
{
	filter_lists lists;
	// "a(b)" gives an empty key, listed but never passing
	ASSERT_THAT(lists.set.manufacturers(), ElementsAre("", "NABU"));
	// The lists come out sorted and without duplicates, which the steps and the fallback to the
	// first entry below depend on.
	ASSERT_THAT(lists.set.years(), ElementsAre("1984", "1985"));

	machine_filter::ptr const maker = machine_filter::create(machine_filter::MANUFACTURER, lists.set, "NABU");
	EXPECT_STREQ("NABU", maker->choice_text());
	EXPECT_TRUE(maker->matches(nabupc_info));
	EXPECT_TRUE(maker->matches(clone_info));
	EXPECT_FALSE(maker->matches(odd_info));
	// "NABU" is the last of the two entries, so 1 stands for a possible step back only. After that
	// step the empty key, the first entry, is chosen and the value is 2, a step forward only.
	// Steps do not wrap round: at either end they return false.
	EXPECT_EQ(1U, maker->adjuster_arrows());
	EXPECT_FALSE(maker->step_forward());
	EXPECT_TRUE(maker->step_back());
	// The chosen key is now empty, and the maker "a(b)" gives an empty key as well, yet the system
	// is refused: two empty keys are not a match.
	EXPECT_FALSE(maker->matches(odd_info));
	EXPECT_EQ(2U, maker->adjuster_arrows());
	EXPECT_FALSE(maker->step_back());

	// a value not in the list, trailing spaces included, selects the first
	machine_filter::ptr const year = machine_filter::create(machine_filter::YEAR, lists.set, "1985 ");
	EXPECT_STREQ("1984", year->choice_text());
	EXPECT_TRUE(year->matches(odd_info));
	EXPECT_FALSE(year->matches(clone_info));

	// with no choices at all the filter passes everything and has no value item
	system_filter_set empty;
	machine_filter::ptr const none = machine_filter::create(machine_filter::MANUFACTURER, empty, "NABU");
	EXPECT_TRUE(none->matches(odd_info));
	EXPECT_FALSE(none->has_adjuster());
	// Null rather than an empty string, so a caller has to test it before using it as text.
	EXPECT_EQ(nullptr, none->choice_text());
}

TEST(SystemFilters, LastUsedTextAndLabels)
{
	filter_lists lists;
	EXPECT_EQ("Unfiltered", lists.set.last_used_text());
	// No Year filter has been stored yet, so the text is the type's name alone. The comma and the
	// value appear once set_filter has supplied a filter with a choice.
	lists.set.set_current_type(machine_filter::YEAR);
	EXPECT_EQ("Year", lists.set.last_used_text());
	lists.set.set_filter(machine_filter::create(machine_filter::YEAR, lists.set, "1984"));
	EXPECT_EQ("Year,1984", lists.set.last_used_text());
	lists.set.set_current_type(machine_filter::AVAILABLE);
	// Called for its effect, with the result dropped: no Available filter was stored before, so
	// the set has to make one in order to return a reference. As that filter has no choice text,
	// no comma follows the name.
	lists.set.filter_of_type(machine_filter::AVAILABLE);
	EXPECT_EQ("Available", lists.set.last_used_text());

	// the pointer glyph marks the filter's own type
	machine_filter &available = lists.set.filter_of_type(machine_filter::AVAILABLE);
	EXPECT_EQ(render_font::substitute_command_glyphs("_> ") + "Available", available.menu_label(machine_filter::AVAILABLE));
	EXPECT_EQ("Year", available.menu_label(machine_filter::YEAR));
}


//-------------------------------------------------
//  the custom filter and filter files
//-------------------------------------------------

TEST(FilterFiles, ACustomFilterIsWrittenAndReadBack)
{
	vorn_test::scratch_folder folder;
	filter_lists lists;
	// Plain line feeds and no byte order mark here, against CR LF and a mark in the written text:
	// the reader takes both forms, the writer produces one.
	std::string const text = "Custom Filter = 2\n  Available = 1\n  Manufacturer = NABU\n";
	util::core_file::ptr const file = memory_file(text);
	machine_filter::ptr const custom = machine_filter::read_from_file(*file, lists.set, 0);
	ASSERT_TRUE(custom);
	EXPECT_EQ(machine_filter::CUSTOM, custom->filter_type());
	EXPECT_EQ("\xEF\xBB\xBF" "Custom Filter = 2\r\n  Available = 1\r\n  Manufacturer = NABU\r\n", written(*custom, folder));

	// This text starts with the byte order mark, so the reader has to skip it before it compares
	// the first name.
	util::core_file::ptr const again = memory_file(vorn_test::read_file(folder.file("filter.ini")));
	machine_filter::ptr const back = machine_filter::read_from_file(*again, lists.set, 0);
	ASSERT_TRUE(back);
	EXPECT_EQ(vorn_test::read_file(folder.file("filter.ini")), written(*back, folder));
	// Sub-filters of different types must all pass. The clone has the right maker but is not
	// available, so it fails on the first one.
	EXPECT_TRUE(back->matches(nabupc_info));
	EXPECT_FALSE(back->matches(clone_info));

	// the custom filter's label marks its own type and its sub-filters'
	EXPECT_EQ(render_font::substitute_command_glyphs("@custom2 ") + "Manufacturer", custom->menu_label(machine_filter::MANUFACTURER));
	// The number in the glyph above is the sub-filter's position, Manufacturer being the second.
	// Year is not among the sub-filters and keeps its bare name.
	EXPECT_EQ("Year", custom->menu_label(machine_filter::YEAR));
}

TEST(FilterFiles, LinesThatGiveNoFilterOrFewerSubFilters)
{
	vorn_test::scratch_folder folder;
	filter_lists lists;
	struct line_case
	{
		char const *text;
		char const *written;        // null: no filter
	};
	// A name must match exactly, case included, with a space on both sides of the equals sign and
	// no indentation at the top level. "Year = 1985 = 1984" fits a split at the first separator:
	// the value "1985 = 1984" is not listed, so the first year, 1984, is chosen. A count of "x"
	// reads no sub-filters and leaves the default Available; an unindented line ends the
	// sub-filters early; a count of 12 is cut to 8.
	for (line_case const &test : std::initializer_list<line_case>{
			{ "Available=1\n", nullptr },
			{ "  Available = 1\n", nullptr },
			{ "Availability = 1\n", nullptr },
			{ "available = 1\n", nullptr },
			{ "", nullptr },
			{ "Year = 1985\r\n", "Year = 1985\r\n" },
			{ "Year = 1985 = 1984\n", "Year = 1984\r\n" },
			// Unavailable is refused as the inverse of the first, so one
			// sub-filter is read and the rest stays unread
			{ "Custom Filter = 3\n  Available = 1\n  Unavailable = 1\n  Year = 1984\n", "Custom Filter = 1\r\n  Available = 1\r\n" },
			{ "Custom Filter = x\n  Working = 1\n", "Custom Filter = 1\r\n  Available = 1\r\n" },
			{ "Custom Filter = 2\n  Working = 1\nYear = 1984\n", "Custom Filter = 1\r\n  Working = 1\r\n" },
			{ "Custom Filter = 12\n  Working = 1\n  Working = 1\n  Working = 1\n  Working = 1\n  Working = 1\n  Working = 1\n  Working = 1\n  Working = 1\n  Working = 1\n",
				"Custom Filter = 8\r\n  Working = 1\r\n  Working = 1\r\n  Working = 1\r\n  Working = 1\r\n  Working = 1\r\n  Working = 1\r\n  Working = 1\r\n  Working = 1\r\n" } })
	{
		SCOPED_TRACE(test.text);
		util::core_file::ptr const file = memory_file(test.text);
		machine_filter::ptr const filter = machine_filter::read_from_file(*file, lists.set, 0);
		if (!test.written)
		{
			EXPECT_FALSE(filter);
			continue;
		}
		ASSERT_TRUE(filter);
		EXPECT_EQ(std::string("\xEF\xBB\xBF") + test.written, written(*filter, folder));
	}

	// after an early end the lines that follow are read on as they stand
	util::core_file::ptr const file = memory_file("Custom Filter = 3\n  Available = 1\n  Unavailable = 1\nYear = 1985\n");
	// Each call reads one filter and leaves the file where it stopped. The refused Unavailable
	// line has been used up by then, so the second call starts at "Year = 1985", and the third
	// finds the end of the file and returns false.
	EXPECT_TRUE(lists.set.load_current(*file));
	EXPECT_EQ(machine_filter::CUSTOM, lists.set.current_type());
	EXPECT_TRUE(lists.set.load_current(*file));
	EXPECT_EQ("Year,1985", lists.set.last_used_text());
	EXPECT_FALSE(lists.set.load_current(*file));
}

TEST(CustomFilters, OrTypesAndAndTypes)
{
	filter_lists lists;
	// two years pass either; a year and Working must both pass
	util::core_file::ptr const years = memory_file("Custom Filter = 2\n  Year = 1984\n  Year = 1985\n");
	machine_filter::ptr const either = machine_filter::read_from_file(*years, lists.set, 0);
	// Sub-filters of the same choice type are alternatives: the NABU PC and the odd system pass by
	// 1984, the clone by 1985. If both years had to match, no system could pass.
	EXPECT_TRUE(either->matches(nabupc_info));
	EXPECT_TRUE(either->matches(clone_info));
	EXPECT_TRUE(either->matches(odd_info));

	util::core_file::ptr const both = memory_file("Custom Filter = 2\n  Year = 1984\n  Working = 1\n");
	machine_filter::ptr const working_1984 = machine_filter::read_from_file(*both, lists.set, 0);
	// Each refused system fails on a different half: the clone works but is from 1985, the odd
	// system is from 1984 but does not work.
	EXPECT_TRUE(working_1984->matches(nabupc_info));
	EXPECT_FALSE(working_1984->matches(clone_info));
	EXPECT_FALSE(working_1984->matches(odd_info));
}

TEST(CustomFilters, AdmittedTypes)
{
	filter_lists lists;
	// Eight places, the most sub-filters a custom filter keeps. Places 2 to 7 stay null, so the
	// check has to pass over empty places.
	std::unique_ptr<machine_filter> children[8];
	children[0] = machine_filter::create(machine_filter::AVAILABLE, lists.set);
	children[1] = machine_filter::create(machine_filter::CLONES, lists.set);
	struct allowed_case { unsigned position; machine_filter::type type; bool allowed; };
	// Only an inverse in another place rules a type out: PARENTS is refused because of CLONES in
	// place 1, while a second AVAILABLE is allowed, as a repeat is no conflict. UNFILTERED,
	// FAVORITE and CUSTOM are refused whatever the other places hold.
	for (allowed_case const &test : std::initializer_list<allowed_case>{
			{ 2, machine_filter::UNFILTERED, false },
			{ 2, machine_filter::FAVORITE, false },
			{ 2, machine_filter::CUSTOM, false },
			{ 2, machine_filter::AVAILABLE, true },
			{ 2, machine_filter::UNAVAILABLE, false },
			{ 2, machine_filter::PARENTS, false },
			// the position's own filter does not count against it
			{ 0, machine_filter::UNAVAILABLE, true },
			{ 2, machine_filter::CATEGORY, true },
			{ 2, machine_filter::MANUFACTURER, true },
			{ 2, machine_filter::YEAR, true },
			{ 2, machine_filter::HORIZONTAL, true } })
		EXPECT_EQ(test.allowed, ui::custom_filter_type_allowed(children, 8, test.position, test.type)) << test.position << ' ' << test.type;

	std::unique_ptr<software_filter> software[8];
	software_filter_choices choices;
	software[0] = software_filter::create(software_filter::SUPPORTED, choices);
	// The table type is reused, so software types travel as machine_filter::type numbers and are
	// cast back in the call; the machine names of those numbers mean nothing here. The three
	// support types exclude one another, so SUPPORTED in place 0 rules out both others but not
	// itself.
	for (allowed_case const &test : std::initializer_list<allowed_case>{
			{ 1, machine_filter::type(software_filter::PARTIAL_SUPPORTED), false },
			{ 1, machine_filter::type(software_filter::UNSUPPORTED), false },
			{ 1, machine_filter::type(software_filter::SUPPORTED), true },
			{ 1, machine_filter::type(software_filter::LIST), true },
			{ 1, machine_filter::type(software_filter::ALL), false },
			{ 1, machine_filter::type(software_filter::CUSTOM), false } })
		EXPECT_EQ(test.allowed, ui::custom_filter_type_allowed(software, 8, test.position, software_filter::type(test.type))) << test.type;
}


//-------------------------------------------------
//  software filters
//-------------------------------------------------

ui_software_info item(char const *shortname, char const *longname, char const *list, std::vector<std::pair<std::string, std::string>> info = { })
{
	// Fields that are not set below keep their defaults. The device type is one of them, which is
	// why the device type list in the next but one test holds a single empty string.
	ui_software_info record;
	record.shortname = shortname;
	record.longname = longname;
	record.listname = list;
	record.info = std::move(info);
	return record;
}

TEST(SoftwareFilters, TheSystemsOwnRecord)
{
	software_filter_choices choices;
	// Made from the driver alone, this is the entry that starts the system without software. It
	// belongs to no list and has to pass as available, supported and a parent.
	ui_software_info const system(driver_nabupc);
	EXPECT_EQ(1, system.startempty);
	EXPECT_TRUE(system.available);
	EXPECT_TRUE(system.listname.empty());
	EXPECT_EQ("NABU PC", system.longname);
	for (auto const type : { software_filter::AVAILABLE, software_filter::PARENTS, software_filter::SUPPORTED })
		EXPECT_TRUE(software_filter::create(type, choices)->matches(system)) << type;
	for (auto const type : { software_filter::UNAVAILABLE, software_filter::CLONES, software_filter::PARTIAL_SUPPORTED, software_filter::UNSUPPORTED })
		EXPECT_FALSE(software_filter::create(type, choices)->matches(system)) << type;
	EXPECT_FALSE(software_filter::create(software_filter::type(19), choices));
}

TEST(SoftwareFilters, ChoicesFromInformationListsAndRegions)
{
	software_filter_choices choices;
	// The two lists share a description on purpose, so that looking one up by its description is
	// ambiguous.
	choices.add_list("flop", "Floppies");
	choices.add_list("flop2", "Floppies");
	ui_software_info const first = item("a", "Alpha (USA, Europe)", "flop", { { "developer", "Ann" }, { "developer", "Bob" } });
	ui_software_info const second = item("b", "Beta (Europe)", "flop2", { { "developer", "Cid" } });
	for (ui_software_info const *record : { &first, &second })
	{
		choices.add_region(record->longname);
		for (auto const &pair : record->info)
			choices.add_info(pair.first, pair.second);
		choices.add_device_type(record->devicetype);
	}
	// Comes after the last add and before the lists are read or a filter is created from them.
	choices.finish();
	EXPECT_THAT(choices.regions(), ElementsAre("<none>", "USA"));
	EXPECT_THAT(choices.developers(), ElementsAre("Ann", "Bob", "Cid"));
	EXPECT_THAT(choices.device_types(), ElementsAre(""));

	// either of two developer pairs matches
	software_filter::ptr const developer = software_filter::create(software_filter::DEVELOPERS, choices, "Bob");
	EXPECT_TRUE(developer->matches(first));
	EXPECT_FALSE(developer->matches(second));

	software_filter::ptr const region = software_filter::create(software_filter::REGION, choices, "<none>");
	EXPECT_FALSE(region->matches(first));
	EXPECT_TRUE(region->matches(second));

	// a list by its description: read back, the first of two equal ones
	software_filter::ptr const list = software_filter::create(software_filter::LIST, choices, "Floppies");
	EXPECT_TRUE(list->matches(first));
	EXPECT_FALSE(list->matches(second));
	// The step moves to the second "Floppies". The visible text stays the same, but the match
	// changes from flop to flop2, so the filter compares the list's short name and not its
	// description.
	EXPECT_TRUE(list->step_forward());
	EXPECT_FALSE(list->matches(first));
	EXPECT_TRUE(list->matches(second));

	// no author anywhere: everything passes and there is no value item
	software_filter::ptr const author = software_filter::create(software_filter::AUTHORS, choices);
	EXPECT_TRUE(author->matches(first));
	EXPECT_FALSE(author->has_adjuster());
}

TEST(SoftwareRecords, AlternateTitlesFollowTheCopy)
{
	software_item source("game", "Game (USA)");
	// The unrelated entry between the two titles makes their positions differ: the second
	// alternate title is entry 2 of the information but entry 1 of the titles.
	source.info().emplace_back("alt_title", "First Title");
	source.info().emplace_back("oddname", "Value");
	source.info().emplace_back("alt_title", "Second Title");
	software_part_info &part = source.add_part("flop1", "nabu_flop");

	auto original = std::make_unique<ui_software_info>(source, part, driver_nabupc, "flop", "floppydisk1", "floppydisk");
	// A known name such as alt_title is shown by its label, while an unknown one such as oddname
	// is shown as it stands. A blank line parts the sections, and none follows the last.
	EXPECT_EQ("Game (USA)\n\nSoftware list/item\nflop:game\n\nAlternate Title\nFirst Title\n\noddname\nValue\n\nAlternate Title\nSecond Title", original->infotext);
	ui_software_info const copy(*original);
	// The alternate titles are references into the record's own information. Destroying the
	// original first means that a copy still referring to the original's strings would read freed
	// memory below.
	original.reset();
	ASSERT_EQ(2U, copy.alttitles.size());
	EXPECT_EQ("First Title", copy.alttitles[0].get());
	EXPECT_EQ("Second Title", copy.alttitles[1].get());
	// Compares addresses, not texts: equal text alone would not show that the copy's reference
	// points into the copy's own information.
	EXPECT_EQ(&copy.info[2].second, &copy.alttitles[1].get());
	EXPECT_EQ("flop1", copy.part);
	EXPECT_EQ("nabu_flop", copy.interface);
	EXPECT_FALSE(copy.available);
}

} // anonymous namespace
