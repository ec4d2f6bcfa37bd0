// Tests of the software list reader: the records it builds from a list
// file, the entries of areas and files, every message with its
// "file(line.column): " prefix, a syntax error stopping the reading, and the
// identifiers that join list, item and part names.

#include "media/softlist.h"

#include "corefile.h"

#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What one read leaves behind. The items stay in a std::list, whose elements keep their addresses
// when the list is moved out of read_list; a part refers back to its item, and the tests compare
// those addresses.
struct read_result
{
	std::string listname;
	std::string description;
	std::list<software_item> items;
	std::string errors;
};

// Reads the text as if it were a file named demo.xml, the name that the expected messages begin
// with. The reader does its work in its constructor, so the fields of the result are filled as
// soon as the object exists. A failed open is an EXPECT, because a gtest ASSERT cannot stand in a
// function that returns a value.
read_result read_list(std::string const &text)
{
	read_result result;
	util::core_file::ptr file;
	EXPECT_FALSE(util::core_file::open_memory(text.data(), text.size(), OPEN_FLAG_FOR_READ, file));
	std::ostringstream errors;
	software_list_xml_reader reader(*file, "demo.xml", result.listname, result.description, result.items, errors);
	result.errors = errors.str();
	return result;
}

// a list of one item of one part holding the given lines at depth 4
std::string one_part(std::string const &areas)
{
	return "<softwarelist name=\"demo\">\n"
			"  <software name=\"game\">\n"
			"    <description>Game</description>\n"
			"    <part name=\"flop1\" interface=\"floppy\">\n"
			+ areas +
			"    </part>\n"
			"  </software>\n"
			"</softwarelist>\n";
}

// The compared fields of a rom_entry as plain values, so that whole lists can be compared with one
// EXPECT_EQ through the defaulted operator.
struct entry_view
{
	std::string name;
	std::string hash;
	u32 offset;
	u32 length;
	u32 flags;
	bool operator==(entry_view const &) const = default;
};

// Lets gtest print an entry when a comparison fails. The stream is set back to decimal at the end,
// since std::hex stays in force and would turn the offsets and lengths of the following entries
// into hex.
std::ostream &operator<<(std::ostream &os, entry_view const &e)
{
	return os << "{" << e.name << "," << e.hash << "," << e.offset << "," << e.length << ",0x" << std::hex << e.flags << std::dec << "}";
}

// Takes the entries of the first part of the first item. A list without items or parts gives an
// empty vector, so the comparison fails with a message instead of calling front() on an empty
// list.
std::vector<entry_view> entries_of(read_result const &r)
{
	std::vector<entry_view> result;
	if (r.items.empty() || r.items.front().parts().empty())
		return result;
	for (rom_entry const &e : r.items.front().parts().front().rom_entries())
		result.push_back({ e.name(), e.hashdata(), e.offset(), e.length(), e.flags() });
	return result;
}

} // anonymous namespace


// The notes element and the info element with an empty value are accepted without a message, as
// the empty error text shows.
TEST(SoftwareListReader, ItemsPartsAndFeatures)
{
	read_result const r = read_list(
			"<?xml version=\"1.0\"?>\n"
			"<softwarelist name=\"demo\" description=\"Demo disks\">\n"
			"  <software name=\"game\" cloneof=\"orig\" supported=\"partial\">\n"
			"    <description>A  Game</description>\n"
			"    <year>198?</year>\n"
			"    <publisher>Maker</publisher>\n"
			"    <notes>anything at all</notes>\n"
			"    <info name=\"serial\" value=\"\"/>\n"
			"    <info name=\"serial\" value=\"2\"/>\n"
			"    <sharedfeat name=\"shared\" value=\"s\"/>\n"
			"    <sharedfeat name=\"mine\" value=\"item\"/>\n"
			"    <part name=\"flop1\" interface=\"floppy\">\n"
			"      <feature name=\"mine\" value=\"part\"/>\n"
			"      <dataarea name=\"flop\" size=\"0x100\">\n"
			"        <rom name=\"game.dsk\" size=\"256\" crc=\"01234567\" sha1=\"0123456789012345678901234567890123456789\"/>\n"
			"      </dataarea>\n"
			"    </part>\n"
			"    <sharedfeat name=\"late\" value=\"l\"/>\n"
			"    <part name=\"flop2\" interface=\"floppy\"/>\n"
			"  </software>\n"
			"  <software name=\"other\" supported=\"no\"/>\n"
			"  <software name=\"third\" supported=\"maybe\"/>\n"
			"</softwarelist>\n");
	EXPECT_EQ("", r.errors);
	EXPECT_EQ("demo", r.listname);
	EXPECT_EQ("Demo disks", r.description);
	ASSERT_EQ(3u, r.items.size());

	software_item const &game = r.items.front();
	EXPECT_EQ("game", game.short_name());
	EXPECT_EQ("orig", game.parent_name());
	EXPECT_EQ(software_support::partial, game.support());
	EXPECT_EQ("A  Game", game.long_name());
	EXPECT_EQ("198?", game.year());
	EXPECT_EQ("Maker", game.publisher());
	// Info pairs are kept in file order, with repeated names and empty values; a map would lose
	// the first "serial".
	EXPECT_EQ((std::list<std::pair<std::string, std::string>>{ { "serial", "" }, { "serial", "2" } }), game.info());
	ASSERT_EQ(2u, game.parts().size());

	// a part's own feature wins; only features shared before the part's end
	// are copied into it
	software_part_info const &first = game.parts().front();
	EXPECT_EQ(&game, &first.item());
	EXPECT_EQ((std::map<std::string, std::string>{ { "mine", "part" }, { "shared", "s" } }), first.features());
	EXPECT_STREQ("part", first.feature_value("mine"));
	EXPECT_EQ(nullptr, first.feature_value("late"));
	// "late" is shared after the end of flop1 and before flop2, so flop2 has it and flop1 does
	// not.
	EXPECT_STREQ("l", game.parts().back().feature_value("late"));
	// a part without areas has no entries, not even the end
	EXPECT_TRUE(game.parts().back().rom_entries().empty());

	// The third item's "maybe" is no known support value: it reads as yes and draws no message.
	EXPECT_EQ(software_support::no, (++r.items.begin())->support());
	EXPECT_EQ(software_support::yes, r.items.back().support());

	// An empty name matches by interface alone and gives the first such part. The interface
	// argument may be a comma-separated list, and when both name and interface are given, both
	// must match: flop1 exists but is not on "cart".
	EXPECT_EQ(&first, game.find_part("flop1"));
	EXPECT_EQ(&first, game.find_part("", "cart,floppy"));
	EXPECT_EQ(nullptr, game.find_part("flop1", "cart"));
	EXPECT_EQ(&game.parts().back(), game.find_part("flop2", "floppy"));
	EXPECT_TRUE(game.has_multiple_parts("floppy"));
	EXPECT_FALSE(game.has_multiple_parts("cart"));
}

// The sizes and offsets are written in several number forms: "010" is octal and gives 8, "0x40" is
// hex, and the offset "-1" wraps to 0xffffffff.
TEST(SoftwareListReader, EntriesOfAreasAndFiles)
{
	read_result const r = read_list(one_part(
			"      <dataarea name=\"rom\" size=\"010\" width=\"16\" endianness=\"big\">\n"
			"        <rom name=\"a.bin\" size=\"4\" crc=\"89abcdef\" sha1=\"0123456789012345678901234567890123456789\" status=\"baddump\" loadflag=\"load16_word_swap\"/>\n"
			"        <rom size=\"4\" offset=\"4\" loadflag=\"reload\"/>\n"
			"        <rom size=\"2\" offset=\"0\" loadflag=\"reload_plain\"/>\n"
			"        <rom size=\"2\" offset=\"2\" loadflag=\"continue\"/>\n"
			"        <rom size=\"2\" offset=\"6\" value=\"0xff\" loadflag=\"fill\"/>\n"
			"        <rom size=\"0x100\" offset=\"0x40\" loadflag=\"ignore\"/>\n"
			"        <rom name=\"b.bin\" size=\"1\" offset=\"-1\" status=\"nodump\" loadflag=\"load32_byte\"/>\n"
			"      </dataarea>\n"
			"      <diskarea name=\"hdd\">\n"
			"        <disk name=\"disk\" sha1=\"0123456789012345678901234567890123456789\" writeable=\"yes\"/>\n"
			"        <disk name=\"bad\" sha1=\"0123456789012345678901234567890123456789\" status=\"baddump\"/>\n"
			"        <disk name=\"none\" sha1=\"0123456789012345678901234567890123456789\" status=\"nodump\"/>\n"
			"        <disk name=\"quiet\" status=\"nodump\"/>\n"
			"        <rom name=\"in_disk\" size=\"x1\"/>\n"
			"      </diskarea>\n"
			"      <dataarea name=\"wide\" size=\"4294967295\" width=\"64\"/>\n"));
	std::string const sha1 = "0123456789012345678901234567890123456789";
	// Each area gives an entry of its own before those of its files, and a single end entry closes
	// the part after the last area. A fill keeps its value, "0xff", in the hash text. A bad dump
	// appends "^" to the hashes and a missing dump "!", which stands alone for b.bin as it has no
	// hashes. The disk "quiet", a missing dump without a SHA-1, gives neither an entry nor a
	// message.
	std::vector<entry_view> const expected = {
		{ "rom", "", 0, 8, 0x001 | 0x100 | 0x400 },
		{ "a.bin", "R89abcdefS" + sha1 + "^", 0, 4, 0x140 },
		{ "", "", 4, 4, 0x83 },
		{ "", "", 0, 2, 0x03 },
		{ "", "", 2, 2, 0x84 },
		{ "", "0xff", 6, 2, 0x05 },
		{ "", "", 0, 0x100, 0x88 },
		{ "b.bin", "!", 0xffffffffu, 1, 0x3000 },
		{ "hdd", "", 0, 1, 0x4001 },
		{ "disk", "S" + sha1, 0, 0, 0x00 },
		{ "bad", "S" + sha1 + "^", 0, 0, 0x10 },
		{ "none", "S" + sha1 + "!", 0, 0, 0x10 },
		// accepted inside a disk area; a size that is no number reads as 0
		{ "in_disk", "", 0, 0, 0x00 },
		// beyond 32 signed bits the size saturates
		{ "wide", "", 0, 0x7fffffff, 0x301 },
		{ "", "", 0, 0, 0x02 },
	};
	EXPECT_EQ(expected, entries_of(r));
	EXPECT_EQ("demo.xml(19.8): Incomplete rom hash definition\n", r.errors);
}

TEST(SoftwareListReader, MessagesCarryFileLineAndColumn)
{
	struct { char const *what; std::string text; std::string errors; } const cases[] = {
		{ "unknown root and attributes",
			"<list>\n"
			"  <software name=\"a\" colour=\"red\"/>\n"
			"</list>\n",
			"demo.xml(1.0): Unknown tag: list\n"
			"demo.xml(2.2): Unknown attribute: colour\n" },
		{ "item without a name: its children are outside any item",
			"<softwarelist>\n"
			"  <software>\n"
			"    <description>text</description>\n"
			"  </software>\n"
			"  <bogus/>\n"
			"</softwarelist>\n",
			"demo.xml(2.2): No name defined for item\n"
			"demo.xml(3.4): Tag description found outside of software context\n"
			"demo.xml(3.17): Unexpected content\n"
			"demo.xml(5.2): Unknown tag: bogus\n" },
		{ "item children",
			"<softwarelist>\n"
			"  <software name=\"a\">\n"
			"    <info name=\"x\"/>\n"
			"    <sharedfeat name=\"f\" value=\"1\"/>\n"
			"    <sharedfeat name=\"f\" value=\"2\"/>\n"
			"    <sharedfeat value=\"2\"/>\n"
			"    <part name=\"p\"/>\n"
			"    <dataarea name=\"d\" size=\"1\"/>\n"
			"    stray\n"
			"  </software>\n"
			"</softwarelist>\n",
			"demo.xml(3.4): Incomplete other_info definition\n"
			"demo.xml(5.4): Duplicate sharedfeat name\n"
			"demo.xml(6.4): Incomplete sharedfeat definition\n"
			"demo.xml(7.4): Incomplete part definition\n"
			"demo.xml(8.4): Unknown tag: dataarea\n"
			"demo.xml(9.0): Unexpected content\n" },
		{ "part children and areas",
			one_part(
			"      <feature name=\"f\" value=\"1\"/>\n"
			"      <feature name=\"f\" value=\"2\"/>\n"
			"      <feature name=\"g\"/>\n"
			"      <dataarea name=\"d\"/>\n"
			"      <diskarea/>\n"
			"      <dataarea name=\"d\" size=\"1\" width=\"12\" endianness=\"middle\"/>\n"
			"      <dataarea name=\"d\" size=\"1\">\n"
			"        <rom size=\"1\"/>\n"
			"        <rom name=\"r\"/>\n"
			"        <rom name=\"r\" size=\"1\" status=\"nodump\" crc=\"00000000\" sha1=\"0000000000000000000000000000000000000000\"/>\n"
			"        <disk name=\"k\"/>\n"
			"        <blob/>\n"
			"        <rom name=\"deep\" size=\"1\" crc=\"00000000\" sha1=\"0000000000000000000000000000000000000000\"><a><b/></a></rom>\n"
			"      </dataarea>\n"
			"      <area/>\n"),
			"demo.xml(6.6): Duplicate feature name\n"
			"demo.xml(7.6): Incomplete feature definition\n"
			"demo.xml(8.6): Incomplete dataarea definition\n"
			"demo.xml(9.6): Incomplete diskarea definition\n"
			"demo.xml(10.6): Invalid dataarea width\n"
			"demo.xml(10.6): Invalid dataarea endianness\n"
			"demo.xml(11.6): Duplicated dataarea d in software game\n"
			"demo.xml(12.8): Rom name missing\n"
			"demo.xml(13.8): Incomplete rom definition\n"
			"demo.xml(14.8): No need for hash definition\n"
			"demo.xml(15.8): Incomplete disk definition\n"
			"demo.xml(16.8): Unknown tag: blob\n"
			"demo.xml(19.6): Unknown tag: area\n" },
		{ "parts outside an item and areas outside a part",
			"<softwarelist>\n"
			"  <software name=\"a\">\n"
			"    <part name=\"p\">\n"
			"      <dataarea name=\"d\" size=\"1\">\n"
			"        <rom name=\"r\" size=\"1\"/>\n"
			"      </dataarea>\n"
			"    </part>\n"
			"  </software>\n"
			"</softwarelist>\n",
			"demo.xml(3.4): Incomplete part definition\n"
			"demo.xml(4.6): Tag dataarea found outside of part context\n"
			"demo.xml(5.8): Tag rom found outside of part context\n" },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.errors, read_list(c.text).errors) << c.what;
}

TEST(SoftwareListReader, SyntaxErrorStopsTheReadingKeepingWhatWasBuilt)
{
	read_result const r = read_list(
			"<softwarelist>\n"
			"  <software name=\"first\"><description>One</description></software>\n"
			"  <software name=\"second\"\n"
			"  <software name=\"third\"/>\n"
			"</softwarelist>\n");
	EXPECT_EQ("demo.xml(4.2): not well-formed (invalid token)\n", r.errors);
	ASSERT_EQ(1u, r.items.size());
	EXPECT_EQ("One", r.items.front().long_name());

	// a file that ends early
	EXPECT_EQ("demo.xml(2.0): no element found\n", read_list("<softwarelist>\n").errors);

	// entity expansion beyond the parser's amplification limit is refused
	std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE s [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n";
	// Each entity from b to k holds 16 references to the one before it, so k stands for 16 to the
	// 10th power, about 1.1 million million, copies of the text of a.
	for (char e = 'b'; e <= 'k'; ++e)
	{
		std::string body;
		for (int i = 0; i < 16; ++i)
			body += std::string("&") + char(e - 1) + ";";
		bomb += std::string("<!ENTITY ") + e + " \"" + body + "\">\n";
	}
	// Declaring the entities expands nothing; the reference to k inside the description sets it
	// off.
	bomb += "]>\n<softwarelist><software name=\"x\"><description>&k;</description></software></softwarelist>\n";
	read_result const big = read_list(bomb);
	EXPECT_NE(std::string::npos, big.errors.find("amplification")) << big.errors;
	// The refusal may come before or after an item was built, so both are accepted; if there is
	// one, its description must have stayed under 1 MiB.
	EXPECT_TRUE(big.items.empty() || big.items.front().long_name().size() < (1u << 20));
}

// One field is the item, two are item and part, three are list, item and part. Splitting ends
// after the second colon, so "a:b:c:d" has the part "c:d".
TEST(SoftwareListReader, Identifiers)
{
	struct { char const *text; bool valid; char const *list = ""; char const *item = ""; char const *part = ""; } const cases[] = {
		{ "game", true, "", "game", "" },
		{ "game:flop1", true, "", "game", "flop1" },
		{ "list:game:flop1", true, "list", "game", "flop1" },
		{ "a:b:c:d", true, "a", "b", "c:d" },
		{ "Game_2", true, "", "Game_2", "" },
		{ "", false },
		{ ":game", false },
		{ "game:", false },
		{ "a::b", false },
		{ "two words", false },
		{ "game.dsk", false },
		{ "caf\xc3\xa9", false },
		{ "/tmp/x", false },
	};
	for (auto const &c : cases)
	{
		// The starting letters tell an untouched output from an emptied one: "game" must change L
		// and P to empty strings, while a refused text must leave the three as they were.
		std::string list = "L", item = "I", part = "P";
		EXPECT_EQ(c.valid, parse_software_identifier(c.text, &list, &item, &part)) << c.text;
		if (c.valid)
		{
			EXPECT_EQ(c.list, list) << c.text;
			EXPECT_EQ(c.item, item) << c.text;
			EXPECT_EQ(c.part, part) << c.text;
		}
		else
		{
			EXPECT_EQ("L", list) << c.text;
			EXPECT_EQ("I", item) << c.text;
			EXPECT_EQ("P", part) << c.text;
		}
	}
	// A caller that wants just the verdict may pass null for the outputs.
	EXPECT_TRUE(parse_software_identifier("a:b", nullptr, nullptr, nullptr));
}
