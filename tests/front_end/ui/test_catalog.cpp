// The system catalogue: its loader's phases, the translated names file, the
// display order of parents and clones, and which systems are available.

#include "availability.h"
#include "catalog.h"
#include "search.h"
#include "uioptions.h"

#include "emu/bare_root_device.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "runtime/driver.h"
#include "runtime/drivenum.h"
#include "runtime/emuopts.h"
#include "runtime/main.h"

#include "unicode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::ElementsAre;

namespace {

// Loads system catalogues and checks what they then hold: names, search keys, display order,
// filters and availability. Catalogue works on the built-in systems with its options pointed at a
// scratch folder, and Availability extends it with a finished load and a ROM path, while the order
// and search tests use a small table of their own. Loading follows one path: set the options, call
// start_loading, then wait_for_phases before reading what those phases fill in. A catalogue that
// has started ignores another start until drop_cache is called.
std::vector<std::string> sorted_names(system_catalog const &catalog)
{
	std::vector<std::string> names;
	for (ui_system_info const *system : catalog.sorted_systems())
		names.push_back(system->driver->name);
	return names;
}

class Catalogue : public testing::Test
{
protected:
	Catalogue()
	{
		// Both paths lie in the scratch folder: a names file given by its bare name is written
		// there, and the availability cache goes to its "ui" subfolder.
		options.assign_value("historypath", folder.path(), OPTION_PRIORITY_CMDLINE);
		options.assign_value("ui_path", folder.file("ui"), OPTION_PRIORITY_CMDLINE);
	}

	// the built-in systems loaded with a names file of that text
	system_catalog &load_with_names(std::string const &text)
	{
		// The file and the option must be in place before the start. The caller has to drop the
		// cache first if the catalogue was loaded before, or the new text is not read.
		folder.write("names.txt", text);
		options.assign_value("system_names", "names.txt", OPTION_PRIORITY_CMDLINE);
		catalog.start_loading(options);
		catalog.wait_for_phases(system_catalog::phase_all);
		return catalog;
	}

	// Members are destroyed in reverse order, so the catalogue goes before the options and the
	// folder it was loaded from.
	vorn_test::scratch_folder folder;
	ui_options options;
	system_catalog catalog{ system_list::table() };
};

TEST_F(Catalogue, WithoutANamesFileShowsTheFullNames)
{
	// an empty mask needs nothing, not even a start
	catalog.wait_for_phases(0);
	EXPECT_EQ(0U, catalog.phases());

	catalog.start_loading(options);
	// bit 256 comes after bit 2
	catalog.wait_for_phases(system_catalog::phase_filter_set);
	EXPECT_TRUE(catalog.phases() & system_catalog::phase_sorted);
	catalog.wait_for_phases(system_catalog::phase_all);
	// phases() returns a plain mask, hence the cast of the enumerator for the comparison.
	EXPECT_EQ(u32(system_catalog::phase_all), catalog.phases());

	EXPECT_THAT(sorted_names(catalog), ElementsAre("nabupc"));
	EXPECT_EQ(0, catalog.bios_count());
	ASSERT_EQ(system_list::total(), catalog.systems().size());
	ui_system_info const *const nabupc = catalog.find("nabupc");
	ASSERT_NE(nullptr, nabupc);
	EXPECT_EQ("NABU PC", nabupc->display_name);
	EXPECT_FALSE(nabupc->available);
	EXPECT_EQ(U"nabupc", nabupc->key_short_name);
	EXPECT_EQ(U"nabu pc", nabupc->key_display_name);
	// The maker "NABU" and the shown name "NABU PC" are joined by a space and case folded. The key
	// of the full name stays empty, because without a translation it would repeat the key of the
	// shown name.
	EXPECT_EQ(U"nabu nabu pc", nabupc->key_maker_display_name);
	EXPECT_TRUE(nabupc->key_full_name.empty());
	EXPECT_THAT(catalog.filter_set().manufacturers(), ElementsAre("NABU"));
	EXPECT_THAT(catalog.filter_set().years(), ElementsAre("1984"));

	// a second start does nothing
	catalog.start_loading(options);
	EXPECT_EQ(u32(system_catalog::phase_all), catalog.phases());
}

// A line holds the short name, the shown name and an optional reading, separated by TABs. Each
// case gives the text of a file, the name and reading that result, and the exact list of warnings.
TEST_F(Catalogue, TranslatedNamesFile)
{
	struct names_case
	{
		std::string text;
		char const *display_name;
		std::u16string reading;
		std::vector<std::string> warnings;
	};
	// An empty description keeps the built-in name but still takes the reading. When a system is
	// repeated the first description wins, yet the later reading replaces the earlier one. In the
	// last case "nabupc", TAB and "Long" are 11 bytes and 1100 spaces follow, so the cut at 1023
	// leaves 88 spaces before the second TAB: the rest is a line with a blank key, and "ignored"
	// never becomes a reading.
	names_case const cases[] = {
		{ "nabupc\t  Nabu PC  \r\n", "Nabu PC", u"", { } },
		{ "nabupc\t\tRd\n", "NABU PC", u"Rd", { "Empty translated description for system 'nabupc'\n" } },
		{ "nabupc\tFirst\tR1\nnabupc\tSecond\tR2\n", "First", u"R2", { "Multiple translated descriptions for system 'nabupc' ('First' and 'Second')\n" } },
		{ "nabupc\tShown\t \n", "Shown", u"", { "Empty translated description reading for system 'nabupc'\n" } },
		// no TAB, an empty key, an unknown system: nothing at all
		{ "nabupc Nabu\n\tNabu\nnosuch\tNabu\n", "NABU PC", u"", { } },
		// the part of a long line beyond 1023 bytes is a line of its own
		{ std::string("nabupc\tLong") + std::string(1100, ' ') + "\tignored\n", "Long", u"", { } } };
	for (names_case const &test : cases)
	{
		SCOPED_TRACE(test.text);
		vorn_test::output_capture output;
		// The cases share one catalogue, so each must drop the previous load. Dropping empties
		// systems(), which is why the system is looked up again after loading.
		catalog.drop_cache();
		load_with_names(test.text);
		ui_system_info const &nabupc = *catalog.find("nabupc");
		EXPECT_EQ(test.display_name, nabupc.display_name);
		EXPECT_EQ(test.reading, nabupc.sort_reading);
		// The load has waited for all phases, so its warnings are complete here. The capture is
		// made anew for each case and holds none from the case before.
		EXPECT_EQ(test.warnings, output.messages(OSD_OUTPUT_CHANNEL_WARNING));
	}
}

TEST_F(Catalogue, TranslatedNamesFillTheirKeys)
{
	load_with_names("nabupc\tNabú\tnabu yomi\n");
	ui_system_info const &nabupc = *catalog.find("nabupc");
	// NFD with case folding: the accent is a code point of its own
	EXPECT_EQ(U"nabu\u0301", nabupc.key_display_name);
	EXPECT_EQ(U"nabu yomi", nabupc.key_reading);
	// The reading gets a key joined with the maker too, just as the shown name does.
	EXPECT_EQ(U"nabu nabu yomi", nabupc.key_maker_reading);
	// the untranslated name stays searchable
	EXPECT_EQ(U"nabu pc", nabupc.key_full_name);
	EXPECT_EQ(U"nabu nabu pc", nabupc.key_maker_full_name);
}

TEST_F(Catalogue, DroppingTheCacheLoadsAnewWithTheNewOptions)
{
	load_with_names("nabupc\tFirst\n");
	EXPECT_EQ("First", catalog.find("nabupc")->display_name);

	// Dropping returns the catalogue to its state before the first start: no phases, no systems
	// and empty filters.
	catalog.drop_cache();
	EXPECT_EQ(0U, catalog.phases());
	EXPECT_FALSE(catalog.started());
	EXPECT_TRUE(catalog.sorted_systems().empty());
	EXPECT_TRUE(catalog.systems().empty());
	EXPECT_TRUE(catalog.filter_set().manufacturers().empty());

	folder.write("other.txt", "nabupc\tSecond\n");
	// The new file has another name, so "Second" can come only from the changed option.
	options.assign_value("system_names", "other.txt", OPTION_PRIORITY_CMDLINE);
	catalog.start_loading(options);
	// The shown names are ready after this phase; the rest of the load is waited for before the
	// test ends.
	catalog.wait_for_phases(system_catalog::phase_names);
	EXPECT_EQ("Second", catalog.find("nabupc")->display_name);
	catalog.wait_for_phases(system_catalog::phase_all);
}


//-------------------------------------------------
//  the display order
//-------------------------------------------------

void no_configuration(machine_config &config, device_t &owner) { }

// Defines a device type named after the first argument, so aaa gives aaa_type. The drivers below
// take their full names from these records, and the closing semicolon is part of the macro.
#define TEST_SYSTEM(var, shortname, fullname) \
	device_type_record const var##_type{ &emu::detail::create_device<vorn_test::bare_root_device>, typeid(vorn_test::bare_root_device), shortname, fullname, "src/test", 0, 0, nullptr, nullptr };

// The full names are chosen to disagree with the short names: "Alpha clone" would come first if
// its parent did not hold it back, and aaa and eee share "Zeta".
TEST_SYSTEM(empty, "___empty", "No Driver Loaded")
TEST_SYSTEM(aaa, "aaa", "Zeta")
TEST_SYSTEM(bbb, "bbb", "Alpha clone")
TEST_SYSTEM(bios, "biosx", "Middle BIOS")
TEST_SYSTEM(ccc, "ccc", "Beta")
TEST_SYSTEM(ddd, "ddd", "Gamma")
TEST_SYSTEM(eee, "eee", "Zeta")

game_driver const empty_driver{ empty_type, "0", "", "", &no_configuration, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "___empty" };
// The second value is the parent's short name, or "0" for none. bbb is an ordinary clone of aaa,
// ccc hangs on the BIOS set biosx, and ddd names a parent that is not in the table.
game_driver const aaa_driver{ aaa_type, "0", "1990", "Maker (Japan)", &no_configuration, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "aaa" };
game_driver const bbb_driver{ bbb_type, "aaa", "1991", "Maker", &no_configuration, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "bbb" };
game_driver const bios_driver{ bios_type, "0", "1989", "Other", &no_configuration, nullptr, nullptr, nullptr, nullptr, nullptr, 0x200, "biosx" };
game_driver const ccc_driver{ ccc_type, "biosx", "1990", "Other", &no_configuration, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "ccc" };
game_driver const ddd_driver{ ddd_type, "missing", "1992", "(c) Nobody", &no_configuration, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "ddd" };
game_driver const eee_driver{ eee_type, "0", "1990", "Maker", &no_configuration, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "eee" };
game_driver const *const test_table[] = { &empty_driver, &aaa_driver, &bbb_driver, &bios_driver, &ccc_driver, &ddd_driver, &eee_driver };

// By full name the expected order reads Beta, Gamma, Middle BIOS, Zeta, Alpha clone, Zeta. The
// clone bbb stays directly behind aaa, even ahead of eee, whose name equals that of its parent.
TEST(CatalogueOrder, ParentsAreFollowedByTheirClones)
{
	ui_options options;
	system_catalog catalog{ system_table(test_table) };
	catalog.start_loading(options);
	catalog.wait_for_phases(system_catalog::phase_all);

	// a clone of a BIOS set and one of an unlisted parent sort on their own
	// names; equal names keep the list order
	EXPECT_THAT(sorted_names(catalog), ElementsAre("ccc", "ddd", "biosx", "aaa", "bbb", "eee"));
	EXPECT_EQ(1, catalog.bios_count());

	ui_system_info const &bbb = *catalog.find("bbb");
	EXPECT_TRUE(bbb.sorted_as_clone);
	EXPECT_EQ("Zeta", bbb.parent_display_name);
	EXPECT_FALSE(catalog.find("ccc")->sorted_as_clone);
	ui_system_info const &ddd = *catalog.find("ddd");
	EXPECT_FALSE(ddd.sorted_as_clone);
	// With no such system to supply a full name, the parent's short name is shown as it stands.
	EXPECT_EQ("missing", ddd.parent_display_name);
	// The placeholder entry can be found, but it has no shown name and is absent from the sorted
	// list.
	EXPECT_TRUE(catalog.find("___empty")->display_name.empty());

	// a parent before its clone whatever their names
	EXPECT_TRUE(system_catalog::sorts_before(*catalog.find("aaa"), bbb));
	EXPECT_FALSE(system_catalog::sorts_before(bbb, *catalog.find("aaa")));

	// the manufacturer keys drop a parenthesised note, and a text that
	// begins with "(" stays whole
	EXPECT_THAT(catalog.filter_set().manufacturers(), ElementsAre("(c) Nobody", "Maker", "Other"));
	// Three systems are from 1990 and the year is listed once; the placeholder's empty year and
	// maker are left out. "Maker (Japan)" likewise merges with "Maker".
	EXPECT_THAT(catalog.filter_set().years(), ElementsAre("1989", "1990", "1991", "1992"));
}


// The last argument of rank_search_results is a mask of finished phases, which decides the keys
// that may be compared. A lower score is a closer match, and 0 is an exact one.
TEST(CatalogueSearch, RanksByTheClosestKnownKey)
{
	ui_options options;
	system_catalog catalog{ system_table(test_table) };
	catalog.start_loading(options);
	catalog.wait_for_phases(system_catalog::phase_all);
	std::vector<search_result> results;
	for (ui_system_info *system : catalog.sorted_systems())
		results.emplace_back(1.0, system);
	// Captures the results by reference, so each call reports the order left by the latest
	// ranking.
	auto const names = [&results] ()
	{
		std::vector<std::string> shown;
		for (search_result const &result : results)
			shown.push_back(result.second->driver->name);
		return shown;
	};

	// no key known yet: every score is 1 and the order stays
	rank_search_results(results, U"zeta", 0);
	EXPECT_THAT(names(), ElementsAre("ccc", "ddd", "biosx", "aaa", "bbb", "eee"));

	// the two systems named Zeta match exactly, in the order they had
	rank_search_results(results, U"zeta", system_catalog::phase_all);
	// Equal scores keep their earlier order, so aaa stays ahead of eee.
	EXPECT_EQ(0.0, results[0].first);
	EXPECT_EQ(0.0, results[1].first);
	EXPECT_THAT(names(), testing::ElementsAre("aaa", "eee", testing::_, testing::_, testing::_, testing::_));

	// the short name alone, and the maker with the name
	rank_search_results(results, U"ddd", system_catalog::phase_short_keys);
	EXPECT_EQ("ddd", names().front());
	// This is the maker "Other" with the full name "Beta". The list still has the order of the
	// last ranking, but its scores are computed afresh.
	rank_search_results(results, U"other beta", system_catalog::phase_all);
	EXPECT_EQ("ccc", names().front());
	EXPECT_EQ(0.0, results.front().first);
}

TEST(SearchText, PastingKeepsPrintableCharactersWithinTheLimit)
{
	auto const printable = [] (char32_t ch) { return unicode_char_is_printable(ch); };
	// The limit counts bytes, not characters. In the fourth case "ab" takes 2 of 3 bytes and the
	// accented letter needs 2 more, so pasting stops there and "c" is not added although it would
	// fit; in the fifth, 1 + 2 bytes reach the limit exactly. The literals are split because a
	// hexadecimal escape would otherwise swallow the "b" or "c" after it.
	struct paste_case { char const *before; char const *pasted; std::size_t limit; char const *after; bool added; };
	for (paste_case const &test : std::initializer_list<paste_case>{
			{ "na", "bu\n\tpc", std::string::npos, "nabupc", true },
			{ "", "", std::string::npos, "", false },
			{ "", "\n\t", std::string::npos, "", false },
			// a bad byte is skipped, a character that would pass the limit ends it
			{ "", "a\xff" "b\xc3\xa9" "c", 3, "ab", true },
			{ "x", "\xc3\xa9", 3, "x\xc3\xa9", true } })
	{
		std::string text = test.before;
		EXPECT_EQ(test.added, append_pasted_text(text, test.pasted, test.limit, printable)) << test.pasted;
		EXPECT_EQ(test.after, text) << test.pasted;
	}
}

//-------------------------------------------------
//  availability
//-------------------------------------------------

class Availability : public Catalogue
{
protected:
	// The base constructor sets the paths but starts nothing, so the load can begin here.
	// Availability is judged on a catalogue whose phases are all done.
	Availability()
	{
		emu.assign_value("rompath", folder.file("roms"), OPTION_PRIORITY_CMDLINE);
		catalog.start_loading(options);
		catalog.wait_for_phases(system_catalog::phase_all);
	}

	bool nabupc_available() { return catalog.find("nabupc")->available; }

	emu_options emu;
};

TEST_F(Availability, TheRomPathScanFindsArchivesAndFolders)
{
	// Nothing has been written under "roms" yet, so the first scan finds no media.
	scan_rom_path(emu, options, catalog);
	EXPECT_FALSE(nabupc_available());

	// The name matches despite its capitals, and the content is no real archive: finding the file
	// is enough.
	folder.write("roms/NabuPC.zip", "not opened");
	scan_rom_path(emu, options, catalog);
	EXPECT_TRUE(nabupc_available());

	vorn_test::scratch_folder other;
	other.write("nabupc/nabupc-u53-ver14-2732.bin", "x");
	// Two folders separated by a semicolon, the first of which does not exist: the scan carries on
	// to the second.
	emu.assign_value("rompath", folder.file("nowhere") + ";" + other.path(), OPTION_PRIORITY_CMDLINE);
	// Cleared by hand, so that the mark checked below must come from the new scan.
	catalog.find("nabupc")->available = false;
	scan_rom_path(emu, options, catalog);
	EXPECT_TRUE(nabupc_available());

	// its ROMs are its own, whatever "hide_romless" says
	emu.assign_value("rompath", folder.file("nowhere"), OPTION_PRIORITY_CMDLINE);
	options.assign_value("hide_romless", "0", OPTION_PRIORITY_CMDLINE);
	scan_rom_path(emu, options, catalog);
	// The mark was still set from the scan before, so a scan also clears it when nothing is found.
	EXPECT_FALSE(nabupc_available());
}

TEST_F(Availability, TheCacheWrittenIsReadBack)
{
	// No cache has been written yet, and reading reports that by returning false.
	EXPECT_FALSE(read_availability_cache(options, catalog));

	catalog.find("nabupc")->available = true;
	save_availability_cache(options, catalog);
	// The file is compared byte for byte: a UTF-8 byte order mark, CR LF line ends, a header with
	// the program's version, then the short names of the available systems.
	std::string const expected = std::string("\xEF\xBB\xBF#\r\n# UI INFO ") + bare_version_string() + "\r\n#\r\n\r\nnabupc\r\n";
	EXPECT_EQ(expected, vorn_test::read_file(folder.file("ui/vorn_avail.ini")));

	// Reset in memory, so that only the file can bring the mark back.
	catalog.find("nabupc")->available = false;
	EXPECT_TRUE(read_availability_cache(options, catalog));
	EXPECT_TRUE(nabupc_available());
}

TEST_F(Availability, CacheFilesOfOtherFormsAndBuilds)
{
	// Unlike the file the program writes, this header has no byte order mark and ends its lines
	// with LF alone; it is accepted all the same.
	std::string const header = std::string("#\n# UI INFO ") + bare_version_string() + "\n#\n\n";
	struct cache_case
	{
		std::string text;
		bool valid;
		bool available;
	};
	// The return value and the mark are separate results. Names under a "[ROOT_FOLDER]" section
	// leave the file valid but mark nothing, whereas a header of another build or one cut short
	// rejects the file, and its names are not used.
	cache_case const cases[] = {
		{ header + "  # a comment\n\n  nabupc  \n", true, true },
		{ header + "[ROOT_FOLDER]\nnabupc\n", true, false },
		{ "#\n# UI INFO 0.0-other\n#\n\nnabupc\n", false, false },
		{ "#\n", false, false } };
	for (cache_case const &test : cases)
	{
		SCOPED_TRACE(test.text);
		folder.write("ui/vorn_avail.ini", test.text);
		// The cases share one catalogue, so a mark left by an earlier case would hide a failure.
		catalog.find("nabupc")->available = false;
		EXPECT_EQ(test.valid, read_availability_cache(options, catalog));
		EXPECT_EQ(test.available, nabupc_available());
	}
}

} // anonymous namespace
