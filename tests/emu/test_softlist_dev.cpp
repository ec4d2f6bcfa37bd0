// Tests of the software list records and device: item lookup, the
// compatibility decision, interface matching, the choice of an image device
// for a part, lists read once from the hash path, the close-match printout
// and the validation of a list's contents.

#include "softlist_dev.h"

#include "runtime/emuopts.h"
#include "runtime/validity.h"

#include "emu/runtime/options_test_system.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a machine configuration with one software list that is filled by code, so these cases
// read no list file. Each case gets its own configuration from SetUp() and may change the list
// freely; the cases on parts mostly make a loose software_item and ask the list or the
// configuration about it.
class SoftwareList : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The hook has to be in place before m_systems.full() is handed to machine_config below,
		// as the list device comes into being while that configuration is built.
		m_systems.extra = [] (machine_config &config, device_t &owner)
		{
			auto *const list = static_cast<software_list_device *>(config.add_device_by_type("softlist", SOFTWARE_LIST, 0));
			list->set_list_name("disks");
			list->add_item("alpha", "Alpha");
			list->add_item("beta", "Beta");
			// The order of these items matters: "beta" comes before "beta2", so a pattern that
			// fits both gives "beta". "Caps" is the one name with a capital.
			list->add_item("Caps", "Capitals");
			list->add_item("beta2", "Beta Two");
		};
		m_config = std::make_unique<machine_config>(m_systems.full(), m_options);
		// A missing device and a device of another class both end as null here, since dynamic_cast
		// passes null through; the assertion then stops the case before m_list is used.
		m_list = dynamic_cast<software_list_device *>(m_config->root_device().subdevices().find("softlist"));
		ASSERT_NE(nullptr, m_list);
	}

	// Gives the name of the item found, or a text with brackets that none of the item names can
	// equal, so that hits and misses compare in the same way.
	char const *found(char const *name)
	{
		software_item const *const item = m_list->find_item(name);
		return item ? item->short_name().c_str() : "(none)";
	}

	opt_test::systems m_systems;
	emu_options m_options{ emu_options::general_options_only };
	std::unique_ptr<machine_config> m_config;
	// Not owned: the device belongs to m_config and goes with it.
	software_list_device *m_list = nullptr;
};

} // anonymous namespace


TEST_F(SoftwareList, FindItemByNameAndPattern)
{
	EXPECT_STREQ("beta", found("beta"));
	EXPECT_STREQ("beta", found("BETA"));
	EXPECT_STREQ("beta", found("b?ta"));
	EXPECT_STREQ("beta", found("bet*"));        // the first item that begins so
	EXPECT_STREQ("beta2", found("beta2*"));     // an item of exactly the text before the star
	EXPECT_STREQ("beta2", found("????2"));
	EXPECT_STREQ("(none)", found("be?"));       // without a star both names end together
	EXPECT_STREQ("alpha", found("*"));
	EXPECT_STREQ("(none)", found(""));
	EXPECT_STREQ("(none)", found("gamma"));

	// an item name with capitals is found only through a pattern
	EXPECT_STREQ("(none)", found("Caps"));
	EXPECT_STREQ("Caps", found("cap?"));

	// List names, unlike item patterns, are compared with their case, so "Disks" does not find
	// "disks".
	EXPECT_EQ(m_list, software_list_device::lookup_list(*m_config, "disks"));
	EXPECT_EQ(nullptr, software_list_device::lookup_list(*m_config, "Disks"));
}

TEST_F(SoftwareList, CompatibilityByWholeTokens)
{
	software_item item("game", "Game");
	software_part_info &part = item.add_part("flop1", "floppy");

	// no filter: everything is compatible
	EXPECT_EQ(software_compatibility::compatible, m_list->check_compatibility(part));

	// Two filter entries, of which a part needs to name just one: "C,A" passes through its A. A
	// part without the compatibility feature passes too, unless its incompatibility feature names
	// an entry. That second feature wins over the first, as the row with "A" in both columns
	// shows.
	m_list->set_filter("A,B");
	struct { char const *compatibility; char const *incompatibility; software_compatibility expected; } const cases[] =
	{
		{ nullptr, nullptr, software_compatibility::compatible },
		{ "B", nullptr, software_compatibility::compatible },
		{ "C,A", nullptr, software_compatibility::compatible },
		{ "A_X", nullptr, software_compatibility::not_compatible },
		{ "XB", nullptr, software_compatibility::compatible },        // a plain substring search
		{ "C", nullptr, software_compatibility::not_compatible },
		{ "A", "A", software_compatibility::incompatible },
		{ nullptr, "C,B", software_compatibility::incompatible },
		{ nullptr, "C", software_compatibility::compatible },
	};
	for (auto const &c : cases)
	{
		// One part serves the whole table, so the features of the row before must go first;
		// otherwise the row with null and "C,B" would still carry "A" as its compatibility.
		part.features().clear();
		// A null column leaves the feature absent rather than present and empty.
		if (c.compatibility)
			part.features()["compatibility"] = c.compatibility;
		if (c.incompatibility)
			part.features()["incompatibility"] = c.incompatibility;
		EXPECT_EQ(c.expected, m_list->check_compatibility(part))
				<< (c.compatibility ? c.compatibility : "-") << " / " << (c.incompatibility ? c.incompatibility : "-");
	}
}

// The part holds one interface name and the argument is a comma-separated list of names. A name
// must agree at both ends: "floppy5" and "xfloppy" both contain "floppy" and are refused. A null
// list matches no named interface, while a part with an empty interface accepts "tape".
TEST_F(SoftwareList, InterfaceMatchesWholeNames)
{
	software_item item("game", "Game");
	// This reference is used after the next add_part(), so adding a part must not move the parts
	// already there.
	software_part_info const &floppy = item.add_part("flop1", "floppy");
	software_part_info const &any = item.add_part("any", "");

	EXPECT_TRUE(floppy.interface_matches("floppy"));
	EXPECT_TRUE(floppy.interface_matches("tape,floppy"));
	EXPECT_TRUE(floppy.interface_matches("floppy,tape"));
	EXPECT_FALSE(floppy.interface_matches("floppy5"));
	EXPECT_FALSE(floppy.interface_matches("xfloppy,tape"));
	EXPECT_FALSE(floppy.interface_matches(nullptr));
	EXPECT_TRUE(any.interface_matches("tape"));
}

TEST_F(SoftwareList, MountableImageHonoursAutomountAndTheFilter)
{
	software_item item("game", "Game");
	software_part_info &part = item.add_part("flop1", "floppy");
	auto const everything = [] (device_image_interface const &) { return true; };

	// With a filter that accepts everything, the first image device whose interface fits the part
	// is chosen.
	device_image_interface *image = software_list_device::find_mountable_image(*m_config, part, everything);
	ASSERT_NE(nullptr, image);
	EXPECT_EQ("floppydisk1", image->instance_name());

	// The filter refuses the first drive, so the search has to go on to the second one instead of
	// giving up.
	image = software_list_device::find_mountable_image(*m_config, part, [] (device_image_interface const &i) { return i.instance_name() != "floppydisk1"; });
	ASSERT_NE(nullptr, image);
	EXPECT_EQ("floppydisk2", image->instance_name());

	// The feature's value is compared exactly: "NO" still lets the part be mounted, and "no" a few
	// lines down prevents it.
	part.features()["automount"] = "NO";
	EXPECT_NE(nullptr, software_list_device::find_mountable_image(*m_config, part, everything));
	part.features()["automount"] = "no";
	EXPECT_EQ(nullptr, software_list_device::find_mountable_image(*m_config, part, everything));

	// the cartridge port names no software-list interface
	software_part_info &cart = item.add_part("cart", "cartridge");
	EXPECT_EQ(nullptr, software_list_device::find_mountable_image(*m_config, cart, everything));
}

TEST_F(SoftwareList, ApproximateMatchesListEachItemOnce)
{
	// This item has two parts that both fit, so a search that goes through parts could meet it
	// twice. The loop below gives one part to each item that has none, which makes five items with
	// six parts.
	software_item &twoparts = m_list->add_item("twoparts", "Two Parts");
	twoparts.add_part("flop1", "floppy");
	twoparts.add_part("flop2", "floppy");
	for (software_item &item : m_list->items())
		if (item.parts().empty())
			item.add_part("flop1", "floppy");

	// The array is not initialised, so the call must set each of the 16 slots: five items, then
	// eleven nulls. The counting loop below reads them all. An empty search name would not do
	// here, as it leaves the array untouched.
	software_item const *results[16];
	// The null interface sets no limit here: the floppy items are still listed. That differs from
	// interface_matches(), where null fits no named interface.
	m_list->find_approximate_matches("twoparts", 16, results, nullptr);
	EXPECT_EQ("twoparts", results[0]->short_name());
	int listed = 0;
	int twice = 0;
	for (software_item const *item : results)
	{
		listed += item ? 1 : 0;
		twice += (item == &twoparts) ? 1 : 0;
	}
	EXPECT_EQ(5, listed);       // every item, even one that shares nothing
	EXPECT_EQ(1, twice);
}

// The list device itself stays usable after a release; it just holds no items.
TEST_F(SoftwareList, ReleaseDropsTheItems)
{
	EXPECT_EQ(4u, m_list->items().size());
	m_list->release_list();
	EXPECT_TRUE(m_list->items().empty());
}


//**************************************************************************
//  LISTS READ FROM THE HASH PATH
//**************************************************************************

namespace {

// Eight hex digits of CRC and forty of SHA-1, the lengths the validation accepts. Inside a ROM
// entry the same pair becomes one string, with R before the CRC and S before the SHA-1.
std::string const good_hash = "crc=\"01234567\" sha1=\"0123456789abcdef0123456789abcdef01234567\"";

// a part of one area holding one file that fits
std::string good_part(char const *name = "flop1")
{
	// The file of 0x100 bytes fills its area of 0x100 exactly, so the part gives no message when
	// validated.
	return std::string("<part name=\"") + name + "\" interface=\"floppy\"><dataarea name=\"flop\" size=\"0x100\">"
			"<rom name=\"f.dsk\" size=\"0x100\" " + good_hash + "/></dataarea></part>";
}

// an item with its three texts and the given parts
std::string item(char const *name, char const *attributes, char const *description, std::string const &parts, char const *year = "1984")
{
	// The attributes follow the closing quote of the name directly, so a caller must begin them
	// with a space, as in " cloneof=\"good\"". The line break at the end keeps each item on a line
	// of its own.
	return std::string("<software name=\"") + name + "\"" + attributes + "><description>" + description + "</description><year>" + year
			+ "</year><publisher>Maker</publisher>" + parts + "</software>\n";
}

// lists whose files are in a "hash" folder of a scratch folder; the
// configuration holds the list devices the case names
class SoftwareListFile : public ::testing::Test
{
protected:
	// One list device to create: its tag in the machine, the list name that selects the file, its
	// type, and a filter that may be null for none.
	struct list_setup { char const *tag; char const *name; software_list_type type; char const *filter; };

	SoftwareListFile()
	{
		// The hash path must point into the scratch folder before a list is first asked for
		// something, as that is when its file is looked for.
		m_options.assign_value("hashpath", m_folder.file("hash"), OPTION_PRIORITY_CMDLINE);
	}

	void configure(std::vector<list_setup> lists)
	{
		// The vector is captured by value because the hook is stored in m_systems and outlives
		// this function's parameter.
		m_systems.extra = [lists] (machine_config &config, device_t &owner)
		{
			for (list_setup const &setup : lists)
			{
				auto *const list = static_cast<software_list_device *>(config.add_device_by_type(setup.tag, SOFTWARE_LIST, 0));
				list->set_list_name(setup.name);
				list->set_list_type(setup.type);
				list->set_filter(setup.filter);
			}
		};
		m_config = std::make_unique<machine_config>(m_systems.full(), m_options);
	}

	// The tag must be one given to configure(), which has to run first: the result of find() is
	// dereferenced directly. A device of another class would throw std::bad_cast.
	software_list_device &list(char const *tag)
	{
		return dynamic_cast<software_list_device &>(*m_config->root_device().subdevices().find(tag));
	}

	std::string write_list(char const *name, std::string const &body, char const *attributes = "")
	{
		std::string const path = m_folder.file(std::string("hash/") + name + ".xml");
		m_folder.write(std::string("hash/") + name + ".xml", std::string("<?xml version=\"1.0\"?>\n<softwarelist name=\"") + name + "\"" + attributes + ">\n" + body + "</softwarelist>\n");
		return path;
	}

	// Declared first and so destroyed last: the folder is still there while the configuration and
	// its lists are taken down.
	vorn_test::scratch_folder m_folder;
	opt_test::systems m_systems;
	emu_options m_options{ emu_options::general_options_only };
	std::unique_ptr<machine_config> m_config;
};

} // anonymous namespace


// Covers the life of a loaded list: the first query reads the file, later ones use the items kept,
// and release_list() makes the next query read again.
TEST_F(SoftwareListFile, ReadOnceFromTheHashPath)
{
	std::string const path = write_list("demo", item("first", "", "First", good_part()) + item("second", "", "Second", good_part()), " description=\"Demo disks\"");
	configure({ { "demo", "demo", software_list_type::original, nullptr }, { "gone", "gone", software_list_type::original, nullptr } });

	vorn_test::output_capture out;
	software_list_device &demo = list("demo");
	// This lookup is what makes the list read its file, so it comes before the checks of what was
	// read.
	ASSERT_NE(nullptr, demo.find_item("second"));
	EXPECT_EQ(path, demo.file_name());
	EXPECT_EQ("Demo disks", demo.description());
	EXPECT_EQ("demo", demo.short_name());
	EXPECT_EQ("", demo.errors());
	EXPECT_EQ(2u, demo.items().size());

	// the file is not read again until the list is released
	write_list("demo", item("third", "", "Third", good_part()));
	// The file now holds just "third", but the items from the first read still answer.
	EXPECT_EQ(nullptr, demo.find_item("third"));
	demo.release_list();
	EXPECT_NE(nullptr, demo.find_item("third"));
	EXPECT_EQ(nullptr, demo.find_item("first"));

	// a missing list is told on the verbose channel only, once
	software_list_device &gone = list("gone");
	EXPECT_EQ(nullptr, gone.find_item("first"));
	// A second miss on the absent list must not repeat the message; the verbose text below holds
	// it once. An absent list is not an error either, so errors() stays empty.
	EXPECT_EQ(nullptr, gone.find_item("second"));
	EXPECT_EQ("", gone.errors());
	EXPECT_EQ("", out.error());
	EXPECT_EQ(":demo: Resetting demo\n:gone: Software list " + gone.file_name() + " not found\n", out.verbose());

	// reader messages are kept with the file name, line and column
	write_list("demo", "  <software name=\"x\"><bogus/></software>\n");
	demo.release_list();
	EXPECT_EQ(path + "(3.21): Unknown tag: bogus\n", demo.errors());
	EXPECT_NE(nullptr, demo.find_item("x"));
}

TEST_F(SoftwareListFile, ApproximateMatchesPrintout)
{
	// Each item stands for one case: an exact name, a name one letter off, a part of another
	// interface, a part the list's filter "A" refuses since it names "B", and a name with nothing
	// in common.
	write_list("demo",
			item("alpha", "", "Alpha Game", good_part())
			+ item("alphb", "", "Something", good_part())
			+ item("tapeonly", "", "Alpha Tape", "<part name=\"t\" interface=\"tape\"/>")
			+ item("filtered", "", "Alpha Filtered", "<part name=\"f\" interface=\"floppy\"><feature name=\"compatibility\" value=\"B\"/></part>")
			+ item("zzzzz", "", "Qqqqq", good_part()),
			" description=\"Demo disks\"");
	write_list("more", item("beta", "", "Alpha Beta", good_part()), " description=\"More software\"");
	write_list("tapes", item("tape1", "", "Alpha", "<part name=\"t\" interface=\"tape\"/>"), " description=\"Tapes\"");
	// "tapes" has a file but no floppy part, and "gone" has no file; neither may show a heading.
	// The type decides between the headings "Software list" and "Compatible software list".
	configure({
			{ "demo", "demo", software_list_type::original, "A" },
			{ "more", "more", software_list_type::compatible, nullptr },
			{ "tapes", "tapes", software_list_type::original, nullptr },
			{ "gone", "gone", software_list_type::original, nullptr } });

	vorn_test::output_capture out;
	software_list_device::print_approximate_matches(*m_config, "alpha", "floppy");
	// the exact name first, then one letter off, then a name sharing
	// nothing; parts of another interface or filter are left out, and so
	// are lists with nothing to show
	EXPECT_EQ("\n\"alpha\" approximately matches the following\nsupported software items (best match first):\n\n"
			"* Software list \"demo\" (Demo disks) matches: \n"
			"alpha             Alpha Game\n"
			"alphb             Something\n"
			"zzzzz             Qqqqq\n"
			"\n"
			"* Compatible software list \"more\" (More software) matches: \n"
			"beta              Alpha Beta\n"
			"\n", out.error());

	// the long name counts as much as the short one
	software_item const *best[2] = { };
	// "Something" is the description of alphb and resembles none of the short names, so the first
	// place can come just from the long name.
	list("demo").find_approximate_matches("Something", 2, best, nullptr);
	ASSERT_NE(nullptr, best[0]);
	EXPECT_EQ("alphb", best[0]->short_name());

	// an empty name leaves the results as the caller set them
	software_item const sentinel("s", "S");
	// A recognisable pointer is put in first, so the check can tell a slot left alone from one set
	// to null.
	software_item const *kept[1] = { &sentinel };
	list("demo").find_approximate_matches("", 1, kept, nullptr);
	EXPECT_EQ(&sentinel, kept[0]);
}

// Without list devices even the heading that repeats the name is left out.
TEST_F(SoftwareListFile, NoListsNoPrintout)
{
	configure({ });
	vorn_test::output_capture out;
	software_list_device::print_approximate_matches(*m_config, "alpha", nullptr);
	EXPECT_EQ("", out.error());
}

// One file holds both the faulty entries and their closest valid neighbours, and the whole text is
// compared, so an extra message for a valid entry fails the case as surely as a missing one.
TEST_F(SoftwareListFile, ValidationMessages)
{
	// One character over the 127 allowed for a ROM label.
	std::string const x128(128, 'x');
	// Names are tested at their limit: sixteen_chars_ab has 16 characters and passes, the names
	// with 17 in them have 17 and fail. Clones may go one step deep, so clone1 of good passes and
	// clone2 of clone1 does not. A year may hold '?' and '+', as in "198?+", but not a letter. The
	// two bare items share an empty description, which counts as a duplicate.
	std::string const path = write_list("checks",
			item("good", "", "Good", good_part())
			+ "<software name=\"bare\"/>\n"
			+ "<software name=\"bare2\"/>\n"
			+ item("good", "", "Good", good_part())
			+ item("selfie", " cloneof=\"selfie\"", "Selfie", good_part())
			+ item("orphan", " cloneof=\"nosuch\"", "Orphan", good_part())
			+ item("clone1", " cloneof=\"good\"", "Clone 1", good_part())
			+ item("clone2", " cloneof=\"clone1\"", "Clone 2", good_part())
			+ item("a_name_of_17_char", "", "Long", good_part())
			+ item("sixteen_chars_ab", "", "Sixteen", good_part())
			+ item("clone_name_of_17c", " cloneof=\"good\"", "Long clone", good_part())
			+ item("Bad-Name", "", "Bad name", good_part())
			+ item("yr", "", "Bad year", good_part(), "19x4")
			+ item("yq", "", "Odd year", good_part(), "198?+")
			+ item("parts", "", "Parts",
				"<part name=\"p1\" interface=\"floppy\"/>"
				+ good_part("p1")
				+ good_part("Part_X")
				+ good_part("part_name_of_17ch")
				+ "<part name=\"areas\" interface=\"floppy\">"
					"<dataarea name=\"Flop\" size=\"0x100\"><rom name=\"in.flop\" size=\"0x100\" " + good_hash + "/></dataarea>"
					"<dataarea name=\"roms\" size=\"0x100\">"
						"<rom name=\"a:b\" size=\"0x10\" " + good_hash + "/>"
						"<rom name=\"" + x128 + "\" size=\"0x10\" " + good_hash + "/>"
						"<rom name=\"badhash\" size=\"0x10\" crc=\"01234567\" sha1=\"0123\"/>"
						"<rom name=\"fits\" size=\"0x10\" offset=\"0xf0\" " + good_hash + "/>"
						"<rom name=\"over\" size=\"0x20\" offset=\"0xf0\" " + good_hash + "/>"
						"<rom name=\"wrap\" size=\"0x20\" offset=\"-16\" " + good_hash + "/>"
						"<rom size=\"0x1000\" loadflag=\"ignore\"/>"
						"<rom size=\"0x20\" offset=\"0xf0\" loadflag=\"reload\"/>"
					"</dataarea>"
					"<dataarea name=\"empty\" size=\"0\"><rom name=\"inempty\" size=\"0x1000\" offset=\"0x10\" " + good_hash + "/></dataarea>"
					"<dataarea name=\"none\" size=\"0x10\"/>"
					"<dataarea name=\"$last.1:x_\" size=\"0x10\"><rom name=\"inlast\" size=\"0x10\" " + good_hash + "/></dataarea>"
					"<diskarea name=\"hd\"><disk name=\"hd\" sha1=\"0123456789abcdef0123456789abcdef01234567\"/></diskarea>"
				"</part>"),
			" description=\"Checks\"");
	configure({ { "checks", "checks", software_list_type::original, nullptr } });

	validity_checker valid;
	vorn_test::output_capture out;
	// Reads the file, checks it and releases the list again; the release is why a "Resetting" line
	// ends the verbose text.
	list("checks").validate_list(valid);
	std::string const f = path + ": ";
	// In an area of 0x100, "fits" ends at 0xf0 + 0x10 = 0x100 and passes, while "over" ends at
	// 0x110. For "wrap" a 32-bit sum would come to 0x10 and slip through. The ignored entry of
	// 0x1000 bytes is not measured, and the unnamed reload, ending at 0x110, is reported under the
	// last named ROM. Area "empty" has size 0, so its oversized ROM brings a verbose warning
	// instead of an error. The disk passes with a SHA-1 alone.
	EXPECT_EQ(
			f + "bare has no description\n"
			+ f + "bare has no year\n"
			+ f + "bare has no publisher\n"
			+ f + "bare has no parts\n"
			+ f + "bare2 has no description\n"
			+ f + "bare2 has no year\n"
			+ f + "bare2 has no publisher\n"
			+ f + "bare2 has no parts\n"
			+ f + "bare2 has duplicate description '' (bare)\n"
			+ f + "good is a duplicate name (good)\n"
			+ f + "good has duplicate description 'Good' (good)\n"
			+ f + "selfie is set as a clone of itself\n"
			+ f + "orphan is a clone of non-existent parent nosuch\n"
			+ f + "clone2 is a clone clone1 which is a clone of good\n"
			+ f + "a_name_of_17_char parent software name must be 16 characters or less\n"
			+ f + "clone_name_of_17c clone software name must be 16 characters or less\n"
			+ f + "Bad-Name contains invalid characters\n"
			+ f + "yr has an invalid year '19x4'\n"
			+ f + "parts part p1 has no data areas\n"
			+ f + "parts part p1 has duplicate name\n"
			+ f + "parts part Part_X contains invalid characters\n"
			+ f + "parts part part_name_of_17ch name must be 16 characters or less\n"
			+ f + "parts part areas data area name 'Flop' contains invalid characters\n"
			+ f + "parts part areas ROM label 'a:b' contains invalid characters\n"
			+ f + "parts part areas ROM label '" + x128 + "' exceeds maximum 127 characters\n"
			+ f + "parts part areas ROM 'badhash' has invalid hash string 'R01234567S0123'\n"
			+ f + "parts part areas ROM 'over' extends past the defined data area\n"
			+ f + "parts part areas ROM 'wrap' extends past the defined data area\n"   // 0xfffffff0 + 0x20 in 64 bits
			+ f + "parts part areas ROM 'wrap' extends past the defined data area\n",  // the reload after it
			out.error());
	// the empty-area warnings are verbose; the list is released when checked
	EXPECT_EQ(
			f + "parts part areas has empty data area 'empty' (warning)\n"
			+ f + "parts part areas has empty data area 'none' (warning)\n"
			+ ":checks: Resetting checks\n",
			out.verbose());
}

// Errors from reading end the check of that list: item x also lacks its description, year,
// publisher and parts, yet just the reader's message appears. A list without a name attribute
// passes without a message.
TEST_F(SoftwareListFile, ValidationOfListNamesAndParseErrors)
{
	std::string const broken = write_list("broken", "  <software name=\"x\"><bogus/></software>\n");
	std::string const named = write_list("named", item("good", "", "Good", good_part()));
	std::string const renamed = m_folder.file("hash/renamed.xml");
	// Written directly, since write_list() would put the same name in the file and in its file
	// name. This name has 25 characters, one over the limit, so it brings two messages.
	m_folder.write("hash/renamed.xml", "<softwarelist name=\"a_list_name_of_25_letters\">\n" + item("good", "", "Good", good_part()) + "</softwarelist>\n");
	std::string const anonymous = m_folder.file("hash/anonymous.xml");
	m_folder.write("hash/anonymous.xml", "<softwarelist>\n" + item("good", "", "Good", good_part()) + "</softwarelist>\n");
	configure({
			{ "broken", "broken", software_list_type::original, nullptr },
			{ "named", "named", software_list_type::original, nullptr },
			{ "renamed", "renamed", software_list_type::original, nullptr },
			{ "anonymous", "anonymous", software_list_type::original, nullptr } });

	validity_checker valid;
	vorn_test::output_capture out;
	for (char const *tag : { "broken", "named", "renamed", "anonymous" })
		list(tag).validate_list(valid);
	EXPECT_EQ(broken + ": Errors parsing software list:\n" + broken + "(3.21): Unknown tag: bogus\n"
			+ renamed + ": Software list name a_list_name_of_25_letters does not match filename renamed\n"
			+ renamed + ": a_list_name_of_25_letters software list name must be 24 characters or less\n",
			out.error());
	// every list was released after its check
	for (char const *tag : { "broken", "named", "renamed", "anonymous" })
		EXPECT_NE(std::string::npos, out.verbose().find(std::string(":") + tag + ": Resetting " + tag + "\n")) << tag;
}

TEST_F(SoftwareListFile, ValidationOfEntriesNoFileCanHold)
{
	// The file is valid but has no items, so the messages can come just from the item built below.
	write_list("api", "");
	configure({ { "api", "api", software_list_type::original, nullptr } });
	software_list_device &api = list("api");
	std::string const f = api.file_name() + ": ";

	// The item gets all its texts, which leaves the part as the sole source of messages.
	software_item &built = api.add_item("built", "Built");
	built.set_year("1984");
	built.set_publisher("Maker");
	// An empty interface is an error in validation, even though interface_matches() lets such a
	// part fit.
	software_part_info &part = built.add_part("p", "");
	auto &entries = part.rom_entries();
	// The entries form one flat sequence: a region entry opens an area, the ROM entries after it
	// belong to it, and an end entry closes the whole. Here the first area has an empty name and
	// the next two are both "d". Each holds one valid ROM, so no warning of an empty area is
	// added.
	entries.emplace_back("", "", 0, 0x10, ROMENTRYTYPE_REGION);
	entries.emplace_back("a.bin", "R01234567S0123456789abcdef0123456789abcdef01234567", 0, 0x10, ROMENTRYTYPE_ROM);
	entries.emplace_back("d", "", 0, 0x10, ROMENTRYTYPE_REGION);
	entries.emplace_back("b.bin", "R01234567S0123456789abcdef0123456789abcdef01234567", 0, 0x10, ROMENTRYTYPE_ROM);
	entries.emplace_back("d", "", 0, 0x10, ROMENTRYTYPE_REGION);
	entries.emplace_back("c.bin", "R01234567S0123456789abcdef0123456789abcdef01234567", 0, 0x10, ROMENTRYTYPE_ROM);
	entries.emplace_back("", "", 0, 0, ROMENTRYTYPE_END);

	validity_checker valid;
	vorn_test::output_capture out;
	api.validate_list(valid);
	EXPECT_EQ(f + "built part p has no interface\n"
			+ f + "built part p data area name '' is too short (must be at least 1 characters)\n"
			+ f + "built part p data area has duplicate name 'd'\n",
			out.error());
	// The built item is gone because validation released the list; the file has no items to bring
	// back.
	EXPECT_TRUE(api.items().empty());
}

TEST_F(SoftwareListFile, EachListValidatedOncePerRun)
{
	write_list("shared", "<software name=\"bare\"/>\n");
	// Two devices with different tags and types name the same list.
	configure({ { "one", "shared", software_list_type::original, nullptr }, { "two", "shared", software_list_type::compatible, nullptr } });

	validity_checker valid;
	vorn_test::output_capture out;
	// check_validity() is the call that skips a list already done, where validate_list() in the
	// cases above checks directly. The four messages must therefore come from the first device
	// alone.
	list("one").check_validity(valid);
	list("two").check_validity(valid);
	std::string const f = m_folder.file("hash/shared.xml") + ": bare ";
	EXPECT_EQ(f + "has no description\n" + f + "has no year\n" + f + "has no publisher\n" + f + "has no parts\n", out.error());
}
