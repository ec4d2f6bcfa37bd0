// Tests of the per-system configuration files: the written form, the load
// and save passes, which "system" elements apply from which file, elements
// no section claims, rejected files and the safe replacement of a file.

#include "emu/runtime/config_fixture.h"

#include "runtime/bookkeeping.h"
#include "emucore.h"
#include "media/fileio.h"

#include "xmlfile.h"

#include "emu/fatal_text.h"
#include "osd/file_size_limit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace cfg_test;

namespace {

// Indexed by the numeric value of config_pass, so the order here has to stay that of the
// enumeration; otherwise the recorded lines would name the wrong pass.
char const *const pass_names[] = { "init", "controller", "default", "system", "final" };
// Indexed by the numeric value of config_match in the same way, from the least specific match to
// the system itself.
char const *const match_names[] = { "default", "source", "bios", "parent", "system" };

// One line per handler call: "<section> <pass> <match> <element>", where
// the element is shown by its "v" attribute, or "none".
class ConfigTest : public machine_fixture
{
protected:
	// Registers a section whose handlers only write down how they were called. The label defaults
	// to the section name; a test that registers one section twice passes its own labels to tell
	// the two apart.
	void add_recorder(char const *section, char const *who = nullptr)
	{
		std::string const label = who ? who : section;
		// The handlers run later, from read_all_files() and write_all_files(), so they hold their
		// own copy of the label. They reach m_calls through the fixture, which has to outlive
		// them.
		manager().register_section(section,
				config_section_loader([this, label] (config_pass type, config_match level, xml_tree_node const *node) {
						// An element without "v" shows as "?", so it cannot be mistaken for a null
						// node, which shows as "none". A typical line is "alpha system system s".
						m_calls.push_back(label + " " + pass_names[int(type)] + " " + match_names[int(level)] + " " + (node ? node->attribute_text("v", "?") : "none"));
					}, "config_test::load"),
				config_section_saver([this, label] (config_pass type, xml_tree_node *node) {
						// Save lines have no match level and tell only whether there was an
						// element to fill, as in "alpha save init none".
						m_calls.push_back(label + " save " + pass_names[int(type)] + (node ? " element" : " none"));
					}, "config_test::save"));
	}

	// a section that writes the given attribute into its element when it
	// saves the system's file
	void add_writer(char const *section, char const *value)
	{
		// Copied because the saver runs long after this call, when the caller's characters may be
		// gone.
		std::string const text = value;
		manager().register_section(section,
				config_section_loader([] (config_pass, config_match, xml_tree_node const *) { }, "config_test::ignore"),
				config_section_saver([text] (config_pass type, xml_tree_node *node) {
						// An empty value leaves the element bare, which is how a test gets a
						// section with nothing to save. The pass check keeps the attribute out of
						// default.cfg.
						if (node && (type == config_pass::SYSTEM) && !text.empty())
							node->store_attribute("v", text);
					}, "config_test::write"));
	}

	// A complete file with one "system" element. The body goes in as it is, without escaping, so
	// it has to be XML already, or deliberately broken.
	static std::string document(std::string const &system_name, std::string const &body)
	{
		return "<?xml version=\"1.0\"?>\n<vornconfig version=\"10\">\n<system name=\"" + system_name + "\">\n" + body + "</system>\n</vornconfig>\n";
	}

	std::vector<std::string> m_calls;
};

} // anonymous namespace


//**************************************************************************
//  WRITTEN FORM
//**************************************************************************

TEST_F(ConfigTest, WritesTheExactDocumentsAndReadsThemBack)
{
	build();
	// Registers the "counters" section with this manager, so it has to exist before the files are
	// written.
	bookkeeping_manager counters(*m_machine, manager());
	// The "<" has to come out as "&lt;" in the file, which shows that attribute values are
	// escaped.
	add_writer("zeta", "a<b");
	for (int pulse = 0; pulse < 3; ++pulse)
	{
		// Up and down again, so that each turn is one rising edge and slot 0 ends at 3.
		counters.coin_counter_w(0, 1);
		counters.coin_counter_w(0, 0);
	}
	counters.increment_dispensed_tickets(12);

	manager().write_all_files();

	EXPECT_EQ(file_header +
			"<vornconfig version=\"10\">\r\n"
			"    <system name=\"default\" />\r\n"
			"</vornconfig>\r\n",
			m_folder.read("cfg/default.cfg"));
	EXPECT_EQ(file_header +
			"<vornconfig version=\"10\">\r\n"
			"    <system name=\"cfgtest\">\r\n"
			"        <counters>\r\n"
			"            <coins index=\"0\" number=\"3\" />\r\n"
			"            <tickets number=\"12\" />\r\n"
			"        </counters>\r\n"
			"        <zeta v=\"a&lt;b\" />\r\n"
			"    </system>\r\n"
			"</vornconfig>\r\n",
			m_folder.read("cfg/cfgtest.cfg"));
	// nothing is left beside the files
	EXPECT_EQ((std::vector<std::string>{ "cfgtest.cfg", "default.cfg" }), m_folder.list("cfg"));

	// a new run gets the counters back
	build();
	// The section is registered anew for the second run, before the read; the load hands elements
	// only to sections known by then.
	bookkeeping_manager restored(*m_machine, manager());
	EXPECT_TRUE(manager().read_all_files());
	EXPECT_EQ(3, restored.coin_count(0));
	EXPECT_EQ(12u, restored.dispensed_tickets());
}

// The sections are registered in the order ab, a_b, empty, a1, so neither the order of
// registration nor an order that skips the underscore would give the expected file.
TEST_F(ConfigTest, SectionsAreWrittenInByteOrderOfTheirNamesAndEmptyOnesAreDropped)
{
	build();
	add_writer("ab", "3");
	add_writer("a_b", "2");
	// Registered like the others, but its saver adds nothing, so the file must not hold an "empty"
	// element.
	add_writer("empty", "");
	add_writer("a1", "1");
	manager().write_all_files();

	// '1' < '_' < 'b'
	EXPECT_EQ(file_header +
			"<vornconfig version=\"10\">\r\n"
			"    <system name=\"cfgtest\">\r\n"
			"        <a1 v=\"1\" />\r\n"
			"        <a_b v=\"2\" />\r\n"
			"        <ab v=\"3\" />\r\n"
			"    </system>\r\n"
			"</vornconfig>\r\n",
			m_folder.read("cfg/cfgtest.cfg"));
}


//**************************************************************************
//  LOAD AND SAVE PASSES
//**************************************************************************

TEST_F(ConfigTest, LoadPassesRunInOrderWithTheElementOfEachSection)
{
	m_folder.write("cfg/default.cfg", document("default", "<alpha v=\"d\"/>\n"));
	// Beta stands before alpha both here and in the registrations below, yet alpha is called first
	// in each pass: the calls follow the section names, not the document.
	m_folder.write("cfg/cfgtest.cfg", document("cfgtest", "<beta v=\"s2\"/><alpha v=\"s\"/>\n"));
	build();
	add_recorder("beta");
	add_recorder("alpha");

	vorn_test::output_capture output;
	EXPECT_TRUE(manager().read_all_files());
	// A file that was read calls each section, with no element when the file has none for it, as
	// beta gets for default.cfg. The init and final passes frame the files and carry no element.
	EXPECT_EQ((std::vector<std::string>{
			"alpha init default none", "beta init default none",
			"alpha default default d", "beta default default none",
			"alpha system system s", "beta system system s2",
			"alpha final default none", "beta final default none" }), m_calls);
	EXPECT_EQ((std::vector<std::string>{
			"Attempting to parse: default.cfg\n", "Attempting to parse: cfgtest.cfg\n" }), output.messages(OSD_OUTPUT_CHANNEL_VERBOSE));
	EXPECT_TRUE(output.messages(OSD_OUTPUT_CHANNEL_WARNING).empty());
}

// Saving has no controller pass. The init and final passes get no element, so a saver has to check
// the node before it writes; the two passes between them fill default.cfg and then the system's
// file.
TEST_F(ConfigTest, SavePassesFrameTheTwoFiles)
{
	build();
	add_recorder("alpha");
	manager().write_all_files();
	EXPECT_EQ((std::vector<std::string>{
			"alpha save init none", "alpha save default element", "alpha save system element", "alpha save final none" }), m_calls);
}

// A first run has no files, so this is a normal case: the load returns false without a warning.
TEST_F(ConfigTest, MissingFilesAreReportedOnlyOnTheVerboseChannel)
{
	build();
	add_recorder("alpha");
	vorn_test::output_capture output;
	EXPECT_FALSE(manager().read_all_files());
	// Without a file there is no default or system pass at all, not even one with an empty
	// element; only init and final still run.
	EXPECT_EQ((std::vector<std::string>{ "alpha init default none", "alpha final default none" }), m_calls);
	EXPECT_EQ((std::vector<std::string>{
			"Configuration file default.cfg not found\n", "Configuration file cfgtest.cfg not found\n" }), output.messages(OSD_OUTPUT_CHANNEL_VERBOSE));
	EXPECT_TRUE(output.messages(OSD_OUTPUT_CHANNEL_WARNING).empty());
}

TEST_F(ConfigTest, FileThatCannotBeOpenedGivesTheOpenError)
{
	// symbolic links that point at themselves cannot be followed
	std::filesystem::create_directories(m_folder.file("cfg"));
	// The target is relative to the link's own folder, so the link leads back to itself and
	// opening it fails with ELOOP, a different error from a file that is missing.
	std::filesystem::create_symlink("default.cfg", m_folder.file("cfg/default.cfg"));
	std::filesystem::create_symlink("cfgtest.cfg", m_folder.file("cfg/cfgtest.cfg"));
	build();
	add_recorder("alpha");
	vorn_test::output_capture output;
	EXPECT_FALSE(manager().read_all_files());
	// Unlike a missing file, one that exists but cannot be opened is a warning, and it carries the
	// host's error text.
	EXPECT_EQ((std::vector<std::string>{
			"Error opening configuration file default.cfg (Too many levels of symbolic links)\n",
			"Error opening configuration file cfgtest.cfg (Too many levels of symbolic links)\n" }), output.messages(OSD_OUTPUT_CHANNEL_WARNING));
	EXPECT_EQ((std::vector<std::string>{ "alpha init default none", "alpha final default none" }), m_calls);
}

TEST_F(ConfigTest, AFolderThatCannotBeMadeMeansNothingIsSavedAndEachFileSaysWhy)
{
	// the configuration folder is a plain file
	m_folder.write("plain", "x");
	// The path names a file where a folder is needed, so creating anything below it fails with
	// ENOTDIR.
	m_options.assign_value("cfg_directory", m_folder.file("plain"), OPTION_PRIORITY_CMDLINE);
	build();
	add_writer("alpha", "1");
	vorn_test::output_capture output;
	manager().write_all_files();
	// The failure for default.cfg does not end the save: the system's file is tried too and gets
	// its own message.
	EXPECT_EQ((std::vector<std::string>{
			"Configuration file default.cfg was not written: Not a directory\n",
			"Configuration file cfgtest.cfg was not written: Not a directory\n" }), output.messages(OSD_OUTPUT_CHANNEL_ERROR));
	// The plain file that stands in the way must be neither replaced nor changed.
	EXPECT_EQ("x", m_folder.read("plain"));
	EXPECT_EQ((std::vector<std::string>{ "plain" }), m_folder.list());
}

// The old contents need not be XML, since this test never loads them; they only have to come back
// byte for byte.
TEST_F(ConfigTest, AWriteThatFailsPartWaySaysTheHostsReasonAndKeepsTheOldFile)
{
	m_folder.write("cfg/cfgtest.cfg", "old settings");
	build();
	// the system's file far longer than the host lets files grow: its
	// writes fail part-way; the short default file is written
	std::string const value(4096, 'v');
	add_writer("alpha", value.c_str());
	vorn_test::output_capture output;
	{
		// The value alone takes 4096 bytes, four times the limit of 1024, while the empty default
		// file stays well below it. The inner block keeps the limit to the save, away from the
		// checks that follow.
		vorn_test::file_size_limit const limit(1024);
		manager().write_all_files();
	}
	EXPECT_EQ((std::vector<std::string>{ "Configuration file cfgtest.cfg was not written: File too large; it still holds what it held\n" }),
			output.messages(OSD_OUTPUT_CHANNEL_ERROR));
	EXPECT_EQ("old settings", m_folder.read("cfg/cfgtest.cfg"));
	// The list shows both halves: default.cfg was still written, and the half-written file beside
	// cfgtest.cfg was removed.
	EXPECT_EQ((std::vector<std::string>{ "cfgtest.cfg", "default.cfg" }), m_folder.list("cfg"));
}

// Handlers of the same name run in the order they were registered. Each gets the first matching
// child of the "system" element, so the second alpha, "two", reaches neither of them.
TEST_F(ConfigTest, ASectionRegisteredTwiceGetsBothHandlersWithTheSameElement)
{
	m_folder.write("cfg/cfgtest.cfg", document("cfgtest", "<alpha v=\"one\"/><alpha v=\"two\"/>\n"));
	build();
	add_recorder("alpha", "first");
	add_recorder("alpha", "second");
	EXPECT_TRUE(manager().read_all_files());
	EXPECT_EQ((std::vector<std::string>{
			"first init default none", "second init default none",
			"first system system one", "second system system one",
			"first final default none", "second final default none" }), m_calls);
}


//**************************************************************************
//  WHICH ELEMENTS APPLY
//**************************************************************************

TEST_F(ConfigTest, TwoElementsForTheSystemApplyInOrderAndKeepTheirUnclaimedChildren)
{
	// Two "system" elements match, with an element between them that belongs to no system.
	m_folder.write("cfg/cfgtest.cfg",
			"<vornconfig version=\"10\">"
			"<system name=\"cfgtest\"><alpha v=\"1\"/><foo a=\"1\">text</foo></system>"
			"<other/>"
			"<system name=\"cfgtest\"><alpha v=\"2\"/><bar><deep x=\"y\"/></bar></system>"
			"</vornconfig>");
	build();
	add_recorder("alpha");
	EXPECT_TRUE(manager().read_all_files());
	// Each matching element gives its own system pass, so a section can be called more than once
	// between init and final. A handler that expects a single call would lose one of the two.
	EXPECT_EQ((std::vector<std::string>{
			"alpha init default none", "alpha system system 1", "alpha system system 2", "alpha final default none" }), m_calls);

	// the kept elements follow the registered sections when the file is saved
	add_writer("zzz", "last");
	manager().write_all_files();
	// The two elements are merged into one. The kept foo and bar follow in the order they were
	// read, and text is laid out again with the indentation. Alpha is gone because its section is
	// registered and saved nothing, and the element outside any system is not kept.
	EXPECT_EQ(file_header +
			"<vornconfig version=\"10\">\r\n"
			"    <system name=\"cfgtest\">\r\n"
			"        <zzz v=\"last\" />\r\n"
			"        <foo a=\"1\">\r\n"
			"            text\r\n"
			"        </foo>\r\n"
			"        <bar>\r\n"
			"            <deep x=\"y\" />\r\n"
			"        </bar>\r\n"
			"    </system>\r\n"
			"</vornconfig>\r\n",
			m_folder.read("cfg/cfgtest.cfg"));
}

// Elements nobody claims are written back to the file they came from, so settings of a section
// that is not registered in this run survive it. A controller file is only read, so its unclaimed
// elements have no file to return to.
TEST_F(ConfigTest, UnclaimedElementsOfDefaultCfgAreKeptButNotThoseOfAControllerFile)
{
	m_folder.write("cfg/default.cfg", document("default", "<keepme k=\"1\"/>\n"));
	m_folder.write("ctrlr/pad.cfg", document("default", "<dropme/>\n"));
	m_options.assign_value("ctrlr", "pad", OPTION_PRIORITY_CMDLINE);
	build();
	manager().read_all_files();
	// There is no cfgtest.cfg in this test, so only the default side has something to keep.
	ASSERT_NE(nullptr, manager().kept_default());
	EXPECT_EQ(nullptr, manager().kept_system());

	manager().write_all_files();
	EXPECT_EQ(file_header +
			"<vornconfig version=\"10\">\r\n"
			"    <system name=\"default\">\r\n"
			"        <keepme k=\"1\" />\r\n"
			"    </system>\r\n"
			"</vornconfig>\r\n",
			m_folder.read("cfg/default.cfg"));
	// The dropme element of the controller file must not turn up here, nor in default.cfg above.
	EXPECT_EQ(file_header +
			"<vornconfig version=\"10\">\r\n"
			"    <system name=\"cfgtest\" />\r\n"
			"</vornconfig>\r\n",
			m_folder.read("cfg/cfgtest.cfg"));
}

TEST_F(ConfigTest, ElementsForOtherSystemsAreIgnoredInDefaultAndSystemFiles)
{
	// Each file holds an element for a system that does not belong there: default.cfg accepts only
	// "default", and cfgtest.cfg only its own system.
	m_folder.write("cfg/default.cfg", document("cfgtest", "<alpha v=\"x\"/>\n"));
	m_folder.write("cfg/cfgtest.cfg", document("other", "<alpha v=\"y\"/>\n") );
	build();
	add_recorder("alpha");
	vorn_test::output_capture output;
	// Both files parse without trouble, yet the result is false, because no element of theirs was
	// applied.
	EXPECT_FALSE(manager().read_all_files());
	EXPECT_EQ((std::vector<std::string>{ "alpha init default none", "alpha final default none" }), m_calls);
	EXPECT_EQ((std::vector<std::string>{
			"Attempting to parse: default.cfg\n",
			"Ignoring configuration for system cfgtest in default configuration file default.cfg\n",
			"Attempting to parse: cfgtest.cfg\n",
			"Ignoring configuration for system other in system configuration file cfgtest.cfg\n" }), output.messages(OSD_OUTPUT_CHANNEL_VERBOSE));
}

TEST_F(ConfigTest, ControllerFileAppliesEveryMatchingLevelInDocumentOrder)
{
	// The order is mixed on purpose, neither from general to specific nor the reverse, so that the
	// calls can show which order is used.
	m_folder.write("ctrlr/pad.cfg",
			"<vornconfig version=\"10\">"
			"<system name=\"cfgbios\"><alpha v=\"bios\"/></system>"
			"<system name=\"CFGTEST\"><alpha v=\"wrongcase\"/></system>"
			"<system name=\"cfgtest\"><alpha v=\"sys\"/></system>"
			"<system name=\"unrelated\"><alpha v=\"no\"/></system>"
			"<system name=\"cfgsys.cpp\"><alpha v=\"src\"/></system>"
			"<system name=\"default\"><alpha v=\"def\"/></system>"
			"<system name=\"cfgpar\"><alpha v=\"par\"/></system>"
			"<system><alpha v=\"noname\"/></system>"
			"</vornconfig>");
	m_options.assign_value("ctrlr", "pad", OPTION_PRIORITY_CMDLINE);
	build();
	add_recorder("alpha");
	vorn_test::output_capture output;
	// The controller file was applied, but it does not count towards the result; the two files in
	// the cfg folder are missing.
	EXPECT_FALSE(manager().read_all_files());
	// The calls follow the document, so of two levels that set the same thing the later one in the
	// file has the last word, not the more specific one. CFGTEST, unrelated and the element
	// without a name give no call, since names are compared with case.
	EXPECT_EQ((std::vector<std::string>{
			"alpha init default none",
			"alpha controller bios bios",
			"alpha controller system sys",
			"alpha controller source src",
			"alpha controller default def",
			"alpha controller parent par",
			"alpha final default none" }), m_calls);
	std::vector<std::string> const verbose = output.messages(OSD_OUTPUT_CHANNEL_VERBOSE);
	// The range taken below needs at least six messages. Those after the sixth are not compared
	// here.
	ASSERT_LE(6u, verbose.size());
	// Parent and BIOS share one wording in the messages, although the handlers are given different
	// levels for them.
	EXPECT_EQ((std::vector<std::string>{
			"Attempting to parse: pad.cfg\n",
			"Applying configuration for parent/BIOS cfgbios from controller configuration file pad.cfg\n",
			"Applying configuration for system cfgtest from controller configuration file pad.cfg\n",
			"Applying configuration for source file cfgsys.cpp from controller configuration file pad.cfg\n",
			"Applying default configuration from controller configuration file pad.cfg\n",
			"Applying configuration for parent/BIOS cfgpar from controller configuration file pad.cfg\n" }),
			std::vector<std::string>(verbose.begin(), verbose.begin() + 6));
}

TEST_F(ConfigTest, ADirectParentThatIsABiosGivesTheBiosLevel)
{
	// the system "cfgpar" has the BIOS set as its direct parent
	m_folder.write("ctrlr/pad.cfg",
			"<vornconfig version=\"10\">"
			"<system name=\"cfgbios\"><alpha v=\"bios\"/></system>"
			"<system name=\"cfgtest\"><alpha v=\"child\"/></system>"
			"</vornconfig>");
	m_options.assign_value("ctrlr", "pad", OPTION_PRIORITY_CMDLINE);
	// With cfgpar as the running system, cfgbios is both its direct parent and a BIOS set.
	build(driver_cfgpar);
	add_recorder("alpha");
	manager().read_all_files();
	// The BIOS level wins over the parent level. The element for cfgtest gives no call: a system
	// takes settings from those above it, not from its children.
	EXPECT_EQ((std::vector<std::string>{
			"alpha init default none", "alpha controller bios bios", "alpha final default none" }), m_calls);
}

// The user asked for this controller file by name, so unlike the files in the cfg folder it may
// not be passed over quietly.
TEST_F(ConfigTest, MissingControllerFileIsFatal)
{
	m_options.assign_value("ctrlr", "nothere", OPTION_PRIORITY_CMDLINE);
	build();
	ASSERT_EQ("Could not load controller configuration file nothere.cfg", vorn_test::fatal_text([&] { manager().read_all_files(); }));

	// a controller file with nothing for this system is just as fatal
	m_folder.write("ctrlr/other.cfg", document("unrelated", ""));
	m_options.assign_value("ctrlr", "other", OPTION_PRIORITY_CMDLINE);
	// A new build, so that the second load starts from the changed option and not from what the
	// failed one left.
	build();
	EXPECT_THROW(manager().read_all_files(), emu_fatalerror);
}


//**************************************************************************
//  REJECTED FILES
//**************************************************************************

TEST_F(ConfigTest, FilesThatAreNotConfigurationFilesAreWarnedAboutAndIgnored)
{
	// The cases are an older version, a missing version (read as 0), another root element, an end
	// tag that does not match, and an empty file.
	struct rejection { char const *contents; char const *warning; };
	rejection const cases[] = {
		{ "<vornconfig version=\"9\"><system name=\"cfgtest\"><alpha v=\"1\"/></system></vornconfig>",
			"Configuration file cfgtest.cfg has unsupported version 9\n" },
		{ "<vornconfig><system name=\"cfgtest\"><alpha v=\"1\"/></system></vornconfig>",
			"Configuration file cfgtest.cfg has unsupported version 0\n" },
		{ "<otherconfig version=\"10\"><system name=\"cfgtest\"><alpha v=\"1\"/></system></otherconfig>",
			"Could not find root vornconfig element in configuration file cfgtest.cfg\n" },
		{ "<vornconfig version=\"10\"><system name=\"cfgtest\"><alpha v=\"1\"></system></vornconfig>",
			"Error parsing XML configuration file cfgtest.cfg\n" },
		{ "",
			"Error parsing XML configuration file cfgtest.cfg\n" },
	};
	for (rejection const &c : cases)
	{
		SCOPED_TRACE(c.contents);
		// The recorder appends to a list of the fixture, which a new build does not empty; without
		// this the calls of earlier cases would be compared again.
		m_calls.clear();
		m_folder.write("cfg/cfgtest.cfg", c.contents);
		build();
		add_recorder("alpha");
		vorn_test::output_capture output;
		EXPECT_FALSE(manager().read_all_files());
		// A rejected file gives no system pass, the same calls as for a missing file.
		EXPECT_EQ((std::vector<std::string>{ "alpha init default none", "alpha final default none" }), m_calls);
		std::vector<std::string> const warnings = output.messages(OSD_OUTPUT_CHANNEL_WARNING);
		ASSERT_FALSE(warnings.empty());
		// Only the first warning is compared, since a parse error adds a second one with the
		// position.
		EXPECT_EQ(c.warning, warnings[0]);
	}
}

TEST_F(ConfigTest, ParseErrorSaysWhereAndTheFileIsKeptAsideWhenSaving)
{
	std::string const broken = "<vornconfig version=\"10\">\n<system name=\"cfgtest\">\n<alpha v=\"1\">\n</system>\n</vornconfig>\n";
	m_folder.write("cfg/cfgtest.cfg", broken);
	build();
	add_writer("alpha", "new");
	vorn_test::output_capture output;
	EXPECT_FALSE(manager().read_all_files());
	std::vector<std::string> warnings = output.messages(OSD_OUTPUT_CHANNEL_WARNING);
	// The two entries are read by index below, so the count has to be right before going on.
	ASSERT_EQ(2u, warnings.size());
	EXPECT_EQ("Error parsing XML configuration file cfgtest.cfg\n", warnings[0]);
	// expat stops at the end tag that does not match, on line 4
	EXPECT_EQ(0u, warnings[1].find("cfgtest.cfg: ")) << warnings[1];
	EXPECT_NE(std::string::npos, warnings[1].find(" at line 4, column ")) << warnings[1];

	// saving writes the new settings and keeps the unreadable file intact
	output.clear();
	manager().write_all_files();
	// The copy has to be byte for byte the file that was rejected, so that a user can still repair
	// it by hand.
	EXPECT_EQ(broken, m_folder.read("cfg/cfgtest.cfg.bad"));
	EXPECT_EQ(file_header +
			"<vornconfig version=\"10\">\r\n"
			"    <system name=\"cfgtest\">\r\n"
			"        <alpha v=\"new\" />\r\n"
			"    </system>\r\n"
			"</vornconfig>\r\n",
			m_folder.read("cfg/cfgtest.cfg"));
	warnings = output.messages(OSD_OUTPUT_CHANNEL_WARNING);
	ASSERT_EQ(1u, warnings.size());
	// This message gives the full paths, where the warnings of the load give only the file name:
	// the user has to find the file that was kept.
	EXPECT_EQ("Configuration file " + m_folder.file("cfg/cfgtest.cfg") + " could not be used and was kept as " + m_folder.file("cfg/cfgtest.cfg.bad") + "\n", warnings[0]);

	// the next save just replaces the good file
	output.clear();
	// The rejection is used up by the first save. If it were not, this save would move the good
	// file over the .bad copy and the user's original would be lost.
	manager().write_all_files();
	EXPECT_EQ(broken, m_folder.read("cfg/cfgtest.cfg.bad"));
	EXPECT_EQ(0u, output.count()) << output.all();
}

// A file from a newer version parses well but cannot be used. It is kept aside like a broken one,
// so that going back to the newer version loses no settings.
TEST_F(ConfigTest, FileOfAnUnsupportedVersionIsNotOverwrittenEither)
{
	std::string const future = "<vornconfig version=\"11\"><system name=\"cfgtest\"><alpha/></system></vornconfig>";
	m_folder.write("cfg/cfgtest.cfg", future);
	build();
	manager().read_all_files();
	manager().write_all_files();
	EXPECT_EQ(future, m_folder.read("cfg/cfgtest.cfg.bad"));
	EXPECT_EQ((std::vector<std::string>{ "cfgtest.cfg", "cfgtest.cfg.bad", "default.cfg" }), m_folder.list("cfg"));
}

// Another run that shares the folder replaces the broken file with its own
// settings just after this run read it (at the warning that says the file
// could not be parsed): the other run's settings are not kept aside as
// unusable, since they are not what this run rejected.
TEST_F(ConfigTest, AFileReplacedRightAfterItWasReadIsNotKeptAsideAsBroken)
{
	// Stands in for the other run: the capture sees each message while the load is still at work,
	// so the replacement happens at a fixed point without threads or timing.
	class replace_at_warning : public vorn_test::output_capture
	{
	public:
		replace_at_warning(std::string from, std::string to) : m_from(std::move(from)), m_to(std::move(to)) { }
		void write_channel_text(osd_output_channel channel, std::string_view text) override
		{
			output_capture::write_channel_text(channel, text);
			// std::rename returns 0 on success, so m_done turns true only when the file was really
			// replaced, and later messages do not try again.
			if (!m_done && (text.find("Error parsing XML configuration file cfgtest.cfg") != std::string_view::npos))
				m_done = !std::rename(m_from.c_str(), m_to.c_str());
		}
		bool m_done = false;
	private:
		std::string const m_from, m_to;
	};

	std::string const broken = "<vornconfig version=\"10\"><system name=\"cfgtest\"> broken";
	std::string const theirs = document("cfgtest", "<alpha v=\"theirs\" />\n");
	m_folder.write("cfg/cfgtest.cfg", broken);
	// Written to the same folder, so the rename stays on one file system and replaces cfgtest.cfg
	// in a single step.
	m_folder.write("cfg/theirs.tmp", theirs);
	build();
	add_writer("alpha", "ours");
	{
		replace_at_warning other(m_folder.file("cfg/theirs.tmp"), m_folder.file("cfg/cfgtest.cfg"));
		EXPECT_FALSE(manager().read_all_files());
		// Without the replacement the checks below would say nothing about this case, so the test
		// stops here if it did not happen.
		ASSERT_TRUE(other.m_done);
		manager().write_all_files();
		EXPECT_EQ(std::string::npos, other.all().find("could not be used")) << other.all();
	}
	// No .bad file is left, and theirs.tmp is gone because the rename moved it.
	EXPECT_EQ((std::vector<std::string>{ "cfgtest.cfg", "default.cfg" }), m_folder.list("cfg"));
	// The save itself is an ordinary one: this run's settings replace those of the other run.
	EXPECT_NE(std::string::npos, m_folder.read("cfg/cfgtest.cfg").find("<alpha v=\"ours\" />"));
}

//**************************************************************************
//  SAFE REPLACEMENT
//**************************************************************************

TEST_F(ConfigTest, ASaveThatFailsPartWayLeavesThePreviousFileAndNoTemporaryFile)
{
	std::string const good = document("cfgtest", "<alpha v=\"kept\"/>\n");
	m_folder.write("cfg/cfgtest.cfg", good);
	build();
	// The saver throws only in the system pass, by which time default.cfg has already been
	// written.
	manager().register_section("alpha",
			config_section_loader([] (config_pass, config_match, xml_tree_node const *) { }, "config_test::ignore"),
			config_section_saver([] (config_pass type, xml_tree_node *node) {
					if (type == config_pass::SYSTEM)
						throw std::runtime_error("out of space");
				}, "config_test::fail"));
	manager().read_all_files();

	// The exception is passed on to the caller and not turned into a message, so cleaning up the
	// file beside has to work while the stack unwinds.
	EXPECT_THROW(manager().write_all_files(), std::runtime_error);
	EXPECT_EQ(good, m_folder.read("cfg/cfgtest.cfg"));
	// The earlier default.cfg stays, and no file with a temporary name is left next to it.
	EXPECT_EQ((std::vector<std::string>{ "cfgtest.cfg", "default.cfg" }), m_folder.list("cfg"));
}

// Something else may already use the name of the temporary file. The save must neither remove it
// nor give up, but move on to another name.
TEST_F(ConfigTest, AFolderBesideTheFileKeepsItsNameAndTheNextOneIsUsed)
{
	std::string const good = document("cfgtest", "<alpha v=\"kept\"/>\n");
	m_folder.write("cfg/cfgtest.cfg", good);
	// a folder stands where the file beside would go first: the name with
	// the first attempt
	std::string const temporary = "cfg/cfgtest.cfg.0.tmp";
	std::filesystem::create_directories(m_folder.file(temporary));
	build();
	add_writer("alpha", "new");
	vorn_test::output_capture output;
	manager().write_all_files();
	EXPECT_NE(m_folder.read("cfg/cfgtest.cfg").find("<alpha v=\"new\" />"), std::string::npos);
	EXPECT_TRUE(std::filesystem::is_directory(m_folder.file(temporary)));
	// Finding the first name taken is no failure, so nothing is reported to the user.
	EXPECT_TRUE(output.messages(OSD_OUTPUT_CHANNEL_ERROR).empty());
	// The only .tmp entry is the folder itself; the file written under the next name has become
	// cfgtest.cfg.
	EXPECT_EQ((std::vector<std::string>{ "cfgtest.cfg", "cfgtest.cfg.0.tmp", "default.cfg" }), m_folder.list("cfg"));
}

// None of the three nested folders exists at the start, so the save has to create the whole chain.
TEST_F(ConfigTest, MissingFoldersAreCreatedWhenSaving)
{
	m_options.assign_value("cfg_directory", m_folder.file("deep/er/cfg"), OPTION_PRIORITY_CMDLINE);
	build();
	add_writer("alpha", "1");
	manager().write_all_files();
	EXPECT_EQ((std::vector<std::string>{ "cfgtest.cfg", "default.cfg" }), m_folder.list("deep/er/cfg"));
}

TEST_F(ConfigTest, SearchPathIsTriedFolderByFolderWhenLoading)
{
	m_folder.write("second/cfgtest.cfg", document("cfgtest", "<alpha v=\"found\"/>\n"));
	// Folders are separated by ";". The first one does not exist, and the search has to go on past
	// it to the second.
	m_options.assign_value("cfg_directory", m_folder.file("first") + ";" + m_folder.file("second"), OPTION_PRIORITY_CMDLINE);
	build();
	add_recorder("alpha");
	EXPECT_TRUE(manager().read_all_files());
	// Entry 0 is the init pass. No default.cfg exists in either folder, so no default pass comes
	// between, and entry 1 is the call for the system's file.
	EXPECT_EQ("alpha system system found", m_calls[1]);
}
