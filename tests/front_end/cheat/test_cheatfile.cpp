// Cheat files read from memory: the file errors that empty the list, the
// cheat errors that skip one cheat, the warnings, and the file written back.

#include "cheat/cheatfile.h"

#include "runtime/emuopts.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Keeps what one read gave: its result, the cheats and the captured texts. The cheats are owned
// through unique_ptr, so a result can be moved but not copied.
struct read_result
{
	bool ok;
	std::vector<std::unique_ptr<cheat_item>> cheats;
	std::string error;
	std::string warning;
};

// The capture starts before the read and ends with this function, so the texts are taken out
// before returning. The name passed here is what the messages show as "nabupc.xml".
read_result read(std::string const &text)
{
	vorn_test::output_capture output;
	read_result result;
	result.ok = read_cheat_file("nabupc", text, result.cheats);
	result.error = output.error();
	result.warning = output.warning();
	return result;
}

std::string cheats_file(std::string const &body)
{
	return "<?xml version=\"1.0\"?>\n<vorncheat version=\"1\">\n" + body + "</vorncheat>\n";
}

} // anonymous namespace


// A file error makes the read fail as a whole, unlike an error inside one cheat. A wrong version
// is reported with its line, here 2, while a missing top node has no line to give.
TEST(CheatFile, FileErrorsGiveNoCheats)
{
	struct { char const *text; char const *error; } const cases[] = {
		{ "<?xml version=\"1.0\"?>\n<vorncheat version=\"2\">\n<cheat desc=\"a\"/>\n</vorncheat>\n",
			"nabupc.xml(2): Invalid cheat XML file: unsupported version\n" },
		{ "<?xml version=\"1.0\"?>\n<cheats version=\"1\"/>\n", "nabupc.xml: missing vorncheatnode node\n" },
	};
	for (auto const &c : cases)
	{
		read_result const result = read(c.text);
		EXPECT_FALSE(result.ok);
		EXPECT_TRUE(result.cheats.empty());
		EXPECT_EQ(c.error, result.error);
	}
	read_result const broken = read("<vorncheat version=\"1\"><cheat></vorncheat>");
	EXPECT_FALSE(broken.ok);
	// Just the beginning is compared, as the text in the brackets comes from the XML parser.
	EXPECT_EQ(0u, broken.error.find("nabupc.xml(1): error parsing XML (")) << broken.error;
}

TEST(CheatFile, BadCheatsAreSkippedWithTheirMessages)
{
	// Builds an output that breaks one rule alone. The format has 33 placeholders and the
	// arguments supply 32 + 1 = 33 values, so the two agree and the limit of 32 is what refuses
	// it.
	std::string const arguments33 = [] {
		std::string format, args;
		for (int i = 0; i < 33; ++i)
			format += "%d";
		args = "<argument count=\"32\">a</argument><argument>b</argument>";
		return "<output format=\"" + format + "\">" + args + "</output>";
	}();
	// Each row goes wrong in one place and must give exactly one message. An argument's count says
	// how many values it supplies: one with count 2 is too many for a single "%d", and none is too
	// few for "%d %d". The format check is stricter than printf: "100%%" and a width of 300 are
	// both refused.
	struct { std::string cheat; char const *error; } const cases[] = {
		{ "<cheat desc=\"t\" tempvariables=\"0\"/>", "nabupc.xml(4): invalid tempvariables attribute (0)\n" },
		{ "<cheat desc=\"t\" tempvariables=\"10001\"/>", "nabupc.xml(4): invalid tempvariables attribute (10001)\n" },
		{ "<cheat desc=\"\"/>", "nabupc.xml(4): empty or missing desc attribute on cheat\n" },
		{ "<cheat desc=\"t\"><parameter><item value=\"1\"></item></parameter></cheat>", "nabupc.xml(4): item is missing text\n" },
		{ "<cheat desc=\"t\"><parameter><item>x</item></parameter></cheat>", "nabupc.xml(4): item is value\n" },
		{ "<cheat desc=\"t\"><script state=\"sometimes\"/></cheat>", "nabupc.xml(4): invalid script state 'sometimes'\n" },
		{ "<cheat desc=\"t\"><script><action/></script></cheat>", "nabupc.xml(4): missing expression in action tag\n" },
		{ "<cheat desc=\"t\"><script><output/></script></cheat>", "nabupc.xml(4): missing format in output tag\n" },
		{ "<cheat desc=\"t\"><script><output format=\"%d\" align=\"middle\"><argument>1</argument></output></script></cheat>",
			"nabupc.xml(4): invalid alignment 'middle' specified\n" },
		{ "<cheat desc=\"t\"><script><output format=\"%d\"><argument/></output></script></cheat>",
			"nabupc.xml(4): missing expression in argument tag\n" },
		{ "<cheat desc=\"t\"><script>" + arguments33 + "</script></cheat>", "nabupc.xml(4): too many arguments (found 33, max is 32)\n" },
		{ "<cheat desc=\"t\"><script><output format=\"100%%\"/></script></cheat>", "nabupc.xml(4): invalid format specification \"100%%\"\n" },
		{ "<cheat desc=\"t\"><script><output format=\"%s\"><argument>1</argument></output></script></cheat>",
			"nabupc.xml(4): invalid format specification \"%s\"\n" },
		{ "<cheat desc=\"t\"><script><output format=\"x%\"/></script></cheat>", "nabupc.xml(4): invalid format specification \"x%\"\n" },
		{ "<cheat desc=\"t\"><script><output format=\"%300d\"><argument>1</argument></output></script></cheat>",
			"nabupc.xml(4): invalid format specification \"%300d\"\n" },
		{ "<cheat desc=\"t\"><script><output format=\"%d\"><argument count=\"2\">1</argument></output></script></cheat>",
			"nabupc.xml(4): too many arguments provided (2) for format \"%d\"\n" },
		{ "<cheat desc=\"t\"><script><output format=\"%d %d\"/></script></cheat>",
			"nabupc.xml(4): not enough arguments provided (0) for format \"%d %d\"\n" },
	};
	for (auto const &c : cases)
	{
		read_result const result = read(cheats_file("<cheat desc=\"before\"/>\n" + c.cheat + "\n<cheat desc=\"after\"/>\n"));
		// An error in a cheat does not fail the file.
		EXPECT_TRUE(result.ok);
		ASSERT_EQ(2u, result.cheats.size()) << c.cheat;
		EXPECT_EQ("before", result.cheats[0]->description);
		EXPECT_EQ("after", result.cheats[1]->description);
		EXPECT_EQ(c.error, result.error) << c.cheat;
	}
}

TEST(CheatFile, WarningsKeepTheFirstOfEach)
{
	read_result const result = read(cheats_file(
			"<cheat desc=\"t\">\n"
			"<comment>first</comment>\n"
			"<comment>second</comment>\n"
			"<parameter min=\"1\" max=\"5\"><item value=\"9\">nine</item></parameter>\n"
			"<parameter/>\n"
			"<script state=\"on\"><action>1</action></script>\n"
			"<script state=\"on\"><action>2</action></script>\n"
			"<script><action>3</action><jump/></script>\n"
			"<script state=\"run\"><action>4</action></script>\n"
			"</cheat>\n"));
	ASSERT_EQ(1u, result.cheats.size());
	cheat_item const &cheat = *result.cheats[0];
	EXPECT_EQ("first", cheat.comment);
	// The item's value of 9 lies above the stated maximum of 5 and raises it.
	EXPECT_EQ(9u, cheat.parameter->maximum().value);
	EXPECT_EQ("1", cheat.scripts[SCRIPT_STATE_ON]->entries[0].action);
	// A script without a state attribute is a run script, so the one with action 3 takes that
	// place and the later one with state "run" is dropped. The unknown tag beside the action costs
	// a warning but not the script.
	EXPECT_EQ("3", cheat.scripts[SCRIPT_STATE_RUN]->entries[0].action);
	EXPECT_EQ("nabupc.xml(5): only one comment node is retained; ignoring additional nodes\n"
			"nabupc.xml(7): only one parameter node allowed; ignoring additional nodes\n"
			"nabupc.xml(9): only one on script allowed; ignoring additional scripts\n"
			"nabupc.xml(10): unknown script item 'jump' will be lost if saved\n"
			"nabupc.xml(11): only one on script allowed; ignoring additional scripts\n", result.warning);
	// Dropped extras are warnings, so the error text stays empty and the cheat is kept.
	EXPECT_EQ("", result.error);
}

TEST(CheatFile, WrittenBackInItsRows)
{
	// The input differs on purpose from the form that is written. The run script comes before the
	// on script, the step is given although it is 1, and the operators are escaped symbols.
	read_result const result = read(cheats_file(
			"<cheat desc=\"Plain &amp; simple\"/>\n"
			"<cheat desc=\"Lives\" tempvariables=\"3\">\n"
			" <comment>keep it</comment>\n"
			" <parameter min=\"$10\" max=\"0x20\" step=\"1\"/>\n"
			" <script state=\"run\"><action condition=\"a &lt; b &amp;&amp; c &lt;&lt; 2\">maincpu.pb@1234=param</action>\n"
			"  <output format=\"%d %02X\" line=\"-1\" align=\"right\"><argument count=\"2\">temp0 &amp; 3</argument></output>\n"
			"  <output format=\"hello\"/></script>\n"
			" <script state=\"on\"><action>temp0=1</action></script>\n"
			"</cheat>\n"
			"<cheat desc=\"Pick\"><parameter><item value=\"#4\">four &lt;4&gt;</item></parameter></cheat>\n"));
	ASSERT_EQ(3u, result.cheats.size()) << result.error;
	std::ostringstream out;
	write_cheat_file(out, result.cheats);
	// The on script is written before the run script whatever their order in the input, and a step
	// of 1 is left out. Numbers keep their notation, as in "$10" and "0x20". Expressions use words
	// in place of '<' and '&', whereas item texts are escaped. A parameter with neither limit
	// given gets none written.
	EXPECT_EQ(
			"<?xml version=\"1.0\"?>\n"
			"<!-- This file is autogenerated; comments and unknown tags will be stripped -->\n"
			"<vorncheat version=\"1\">\n"
			"\t<cheat desc=\"Plain &amp; simple\" />\n"
			"\t<cheat desc=\"Lives\" tempvariables=\"3\">\n"
			"\t\t<comment><![CDATA[\nkeep it\n\t\t]]></comment>\n"
			"\t\t<parameter min=\"$10\" max=\"0x20\"/>\n"
			"\t\t<script state=\"on\">\n"
			"\t\t\t<action>temp0=1</action>\n"
			"\t\t</script>\n"
			"\t\t<script state=\"run\">\n"
			"\t\t\t<action condition=\"a lt b and c lshift 2\">maincpu.pb@1234=param</action>\n"
			"\t\t\t<output format=\"%d %02X\" line=\"-1\" align=\"right\">\n"
			"\t\t\t\t<argument count=\"2\">temp0 band 3</argument>\n"
			"\t\t\t</output>\n"
			"\t\t\t<output format=\"hello\" />\n"
			"\t\t</script>\n"
			"\t</cheat>\n"
			"\t<cheat desc=\"Pick\">\n"
			"\t\t<parameter>\n"
			"\t\t\t<item value=\"#4\">four &lt;4&gt;</item>\n"
			"\t\t</parameter>\n"
			"\t</cheat>\n"
			"</vorncheat>\n", out.str());

	// and it reads back the same
	read_result const again = read(out.str());
	ASSERT_EQ(3u, again.cheats.size()) << again.error;
	std::ostringstream second;
	write_cheat_file(second, again.cheats);
	// Writing what was read back must change nothing more. This also shows that the line break and
	// tabs written around a comment are not taken into its text, or they would grow with each
	// save.
	EXPECT_EQ(out.str(), second.str());
}


// Loading gathers the cheats of each file found along the path, in path order, and saving goes to
// the first folder.
TEST(CheatFile, FoundAlongTheCheatPathAndSavedToIt)
{
	vorn_test::scratch_folder folder;
	// The two files lie at different depths: one directly in its folder, the other in a "cheat"
	// folder below it. Both places are searched.
	folder.write("a/nabupc.xml", cheats_file("<cheat desc=\"from a\"/>\n"));
	folder.write("b/cheat/nabupc.xml", cheats_file("<cheat desc=\"from b\"/>\n"));
	emu_options options;
	// Folders on the path are separated by semicolons, and "a" comes first.
	options.assign_value("cheatpath", folder.file("a") + ";" + folder.file("b"), OPTION_PRIORITY_CMDLINE);

	vorn_test::output_capture output;
	std::vector<std::unique_ptr<cheat_item>> cheats;
	EXPECT_TRUE(load_cheat_files(options, "nabupc", cheats));
	ASSERT_EQ(2u, cheats.size());
	EXPECT_EQ("from a", cheats[0]->description);
	EXPECT_EQ("from b", cheats[1]->description);
	EXPECT_NE(std::string::npos, output.verbose().find("Loading cheats file from " + folder.file("a/nabupc.xml") + "\n")) << output.verbose();

	// Saved under another name, so the file just loaded from "a" is not replaced and can be loaded
	// again below.
	EXPECT_TRUE(save_cheat_file(options, "output", cheats));
	std::string const written = vorn_test::read_file(folder.file("a/output.xml"));
	EXPECT_NE(std::string::npos, written.find("<cheat desc=\"from b\" />")) << written;

	// a bad file later on the path empties the list
	folder.write("b/cheat/nabupc.xml", "<?xml version=\"1.0\"?>\n<vorncheat version=\"2\"/>\n");
	// Emptied by hand so that the last check speaks of the second load alone. The file in "a" is
	// still good, so its cheat has to be dropped again when the one in "b" fails.
	cheats.clear();
	EXPECT_FALSE(load_cheat_files(options, "nabupc", cheats));
	EXPECT_TRUE(cheats.empty());
}
