// The cheat engine over a small machine with RAM: run scripts every frame,
// output lines, the menu operations of each kind of cheat, enabling and
// disabling all cheats, and expressions that do not parse or fail.

#include "cheat/cheatmgr.h"

#include "runtime/emuopts.h"

#include "emu/memory/emumem_fixture.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string cheats_file(std::string const &body)
{
	return "<?xml version=\"1.0\"?>\n<vorncheat version=\"1\">\n" + body + "</vorncheat>\n";
}

// a started machine with 32 KiB of RAM and a cheat file named after it
class cheat_engine_test : public ::testing::Test
{
protected:
	// The member order below matters: manager is declared last and so is destroyed first, while
	// the machine it was built on still exists.
	cheat_engine_test() :
		tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), [] (address_map &map) { map(0x0000, 0x7fff).ram(); } } })
	{
		tm.options().assign_value("cheatpath", folder.path(), OPTION_PRIORITY_CMDLINE);
	}

	// loads the cheats of the body as the system's cheat file
	cheat_manager &load(std::string const &body, bool cheat = true)
	{
		// The file and the option have to be in place before the manager is constructed, because
		// no later call asks it to load anything.
		folder.write("memtest.xml", cheats_file(body));
		tm.options().assign_value("cheat", cheat ? "1" : "0", OPTION_PRIORITY_CMDLINE);
		tm.machine().start_machine();
		manager = std::make_unique<cheat_manager>(tm.machine());
		return *manager;
	}

	// Reads back what the scripts wrote. Bare numbers in cheat expressions are hexadecimal, so
	// :.b@100 in a script is ram(0x100) here.
	u8 ram(offs_t address) { return tm.space().read_8(address); }

	// Needs load() to have run, since manager is null until then. An index past the loaded cheats
	// throws from at() and fails the test.
	cheat_item &cheat(std::size_t index) { return *manager->entries().at(index); }

	// Gives the state column of the cheat's menu line, and its arrow flags when the caller passes
	// a place for them; the description is dropped.
	std::string state_text(std::size_t index, u32 *flags = nullptr)
	{
		std::string description, state;
		u32 menu_flags;
		cheat(index).menu_text(description, state, menu_flags);
		if (flags)
			*flags = menu_flags;
		return state;
	}

	vorn_test::scratch_folder folder;
	memtest::test_machine tm;
	vorn_test::output_capture output;
	std::unique_ptr<cheat_manager> manager;
};

} // anonymous namespace


TEST_F(cheat_engine_test, RunScriptsRunEveryFrameWhileOnAndEnabled)
{
	cheat_manager &cheats = load(
			"<cheat desc=\"count\"><script state=\"run\"><action>:.b@100 = :.b@100 + 1</action></script>"
			"<script state=\"on\"><action>:.b@101 = 7</action></script><script state=\"off\"><action>:.b@101 = 9</action></script></cheat>\n");
	// An assertion rather than an expectation, because everything after it indexes entry 0. The
	// captured error text explains a cheat that was refused.
	ASSERT_EQ(1u, cheats.entries().size()) << output.error();
	EXPECT_EQ("Off", state_text(0));

	cheats.frame_update();
	EXPECT_EQ(0, ram(0x100)) << "a cheat that is off does not run";

	ASSERT_TRUE(cheat(0).next_state());
	EXPECT_EQ(7, ram(0x101));
	EXPECT_FALSE(cheat(0).next_state()) << "already on";
	cheats.frame_update();
	cheats.frame_update();
	EXPECT_EQ(2, ram(0x100));
	// The frame counter also counted the first update, made while the cheat was off: three
	// updates, but only two runs of the script.
	EXPECT_EQ(3u, cheats.frame());

	// disabled: off scripts of running cheats run first, then nothing runs,
	// but the menu still changes states
	cheats.enable_all(false);
	// The off script replaced the 7 with 9, although the cheat itself stays switched on.
	EXPECT_EQ(9, ram(0x101));
	EXPECT_TRUE(cheats.disabled());
	cheats.frame_update();
	EXPECT_EQ(2, ram(0x100));
	EXPECT_TRUE(cheat(0).previous_state());
	EXPECT_EQ("Off", state_text(0));
	// Leaves the cheat on again, so that enable_all(true) finds a running cheat whose on script it
	// can run.
	EXPECT_TRUE(cheat(0).next_state());

	cheats.enable_all(true);
	EXPECT_EQ(7, ram(0x101)) << "enabling runs the on scripts of running cheats";
	cheats.frame_update();
	// One more than the 2 from before; the update made while disabled added nothing.
	EXPECT_EQ(3, ram(0x100));
}

TEST_F(cheat_engine_test, ParameterStepsAndChangeScripts)
{
	// The # marks a decimal number, so the first cheat ends at ten, not sixteen. The run script of
	// the second cheat does nothing by itself, but keeps the cheat from being a one-shot one,
	// whose change script would wait for a trigger.
	cheat_manager &cheats = load(
			"<cheat desc=\"lives\"><parameter min=\"0\" max=\"#10\" step=\"3\"/>"
			"<script state=\"change\"><action>:.b@200 = param</action></script>"
			"<script state=\"run\"><action>:.b@201 = param</action></script></cheat>\n"
			"<cheat desc=\"items\"><parameter><item value=\"1\">one</item><item value=\"2\">two</item><item value=\"4\">four</item></parameter>"
			"<script state=\"change\"><action>:.b@202 = param</action></script><script state=\"run\"><action>0</action></script></cheat>\n");
	ASSERT_EQ(2u, cheats.entries().size()) << output.error();

	std::vector<u64> up, down;
	u32 flags = 0;
	EXPECT_EQ("Off", state_text(0, &flags));
	EXPECT_EQ(CHEAT_MENU_RIGHT_ARROW, flags);
	// Ends when next_state() refuses to go past the maximum, which leaves the cheat at its last
	// value for the checks below.
	while (cheat(0).next_state())
		up.push_back(cheat(0).parameter->value());
	// The step after 9 would give 12 and is cut to the maximum, 10.
	EXPECT_EQ((std::vector<u64>{ 0, 3, 6, 9, 10 }), up);
	EXPECT_EQ(10, ram(0x200));
	EXPECT_EQ("10 (0xA)", state_text(0, &flags));
	EXPECT_EQ(CHEAT_MENU_LEFT_ARROW, flags);
	// The step from the lowest value to off also succeeds, so the state is tested as well, to keep
	// that step out of the list.
	while (cheat(0).previous_state() && cheat(0).state != SCRIPT_STATE_OFF)
		down.push_back(cheat(0).parameter->value());
	// Steps count from the current value, not from the minimum: 10 gives 7, 4 and 1, then -2 is
	// cut to 0.
	EXPECT_EQ((std::vector<u64>{ 7, 4, 1, 0 }), down);
	EXPECT_EQ(SCRIPT_STATE_OFF, cheat(0).state) << "one step below the first value switches off";

	ASSERT_TRUE(cheat(1).next_state());
	EXPECT_EQ(1u, cheat(1).parameter->value());
	EXPECT_EQ("one", state_text(1, &flags));
	// Even the first item has a left arrow, because off lies below it.
	EXPECT_EQ(CHEAT_MENU_LEFT_ARROW | CHEAT_MENU_RIGHT_ARROW, flags);
	cheat(1).next_state();
	cheat(1).next_state();
	EXPECT_EQ("four", state_text(1, &flags));
	EXPECT_EQ(CHEAT_MENU_LEFT_ARROW, flags);
	EXPECT_FALSE(cheat(1).next_state()) << "the last item stays";
	EXPECT_EQ(4, ram(0x202));
	// True reports that something was reset; the second call finds the cheat already off and
	// returns false.
	EXPECT_TRUE(cheat(1).reset_to_default());
	EXPECT_FALSE(cheat(1).reset_to_default());
}

TEST_F(cheat_engine_test, KindsAndTheirMenuLines)
{
	// The kind follows from what a cheat contains: no script makes a heading, a blank description
	// a separator even with a script, an on script alone a one-shot cheat, and a parameter with
	// only a change script a one-shot parameter cheat. Leading spaces of a description are
	// dropped.
	cheat_manager &cheats = load(
			"<cheat desc=\"   Section\"/>\n"
			"<cheat desc=\"   \"><script state=\"change\"><action>:.b@0=1</action></script></cheat>\n"
			"<cheat desc=\"refill\"><script state=\"on\"><action>:.b@300 = :.b@300 + 1</action></script></cheat>\n"
			"<cheat desc=\"level\"><parameter max=\"5\"/><script state=\"change\"><action>:.b@301 = param</action></script></cheat>\n");
	ASSERT_EQ(4u, cheats.entries().size()) << output.error();

	struct { std::size_t index; char const *description; char const *state; u32 flags; } const lines[] =
	{
		{ 0, "Section", "", CHEAT_MENU_DISABLED },
		{ 1, "---", "", CHEAT_MENU_DISABLED },
		{ 2, "refill", "Set", 0 },
		{ 3, "level", "Set", CHEAT_MENU_RIGHT_ARROW },
	};
	for (auto const &line : lines)
	{
		std::string description, state;
		u32 flags;
		cheat(line.index).menu_text(description, state, flags);
		EXPECT_EQ(line.description, description) << line.index;
		EXPECT_EQ(line.state, state) << line.index;
		EXPECT_EQ(line.flags, flags) << line.index;
	}

	// a one-shot cheat runs its on script only when triggered, and never
	// leaves off
	EXPECT_FALSE(cheat(2).next_state());
	// The script adds 1 to a byte that was 0, so the value counts its runs.
	EXPECT_TRUE(cheat(2).trigger_one_shot());
	EXPECT_EQ(1, ram(0x300));
	EXPECT_FALSE(cheat(2).reset_to_default());
	EXPECT_EQ(SCRIPT_STATE_OFF, cheat(2).state);

	// a one-shot parameter cheat does not run its change script while
	// stepping, only when triggered
	EXPECT_FALSE(cheat(3).trigger_one_shot()) << "off";
	// Without a min or step the values are 0, 1, 2 and so on. Two steps are needed: after the
	// first the parameter is 0, and a change script run too early would not show in RAM.
	cheat(3).next_state();
	cheat(3).next_state();
	EXPECT_EQ(0, ram(0x301));
	EXPECT_TRUE(cheat(3).trigger_one_shot());
	EXPECT_EQ(1, ram(0x301));

	cheats.enable_all(false);
	EXPECT_FALSE(cheat(2).trigger_one_shot()) << "disabled";
	EXPECT_EQ(1, ram(0x300));
}

TEST_F(cheat_engine_test, OutputLinesFromTopAndBottom)
{
	// Outputs are placed in the order written. Plain ones go down from the top; line -1 is the
	// bottom line, and the plain output after it goes to the line above. The argument 41 is
	// hexadecimal, the character A.
	cheat_manager &cheats = load(
			"<cheat desc=\"show\"><script state=\"run\">"
			"<output format=\"a%d\"><argument>1</argument></output>"
			"<output format=\"b%02X %c\"><argument>frame</argument><argument>41</argument></output>"
			"<output format=\"last\" line=\"-1\" align=\"right\"/>"
			"<output format=\"above\"/>"
			"<output format=\"far\" line=\"100\" align=\"center\"/>"
			"<output format=\"%d %d %d\" condition=\"frame == 1\"><argument count=\"3\">argindex * 2</argument></output>"
			"</script></cheat>\n");
	ASSERT_EQ(1u, cheats.entries().size()) << output.error();
	cheat(0).next_state();
	cheats.frame_update();

	// Held by reference, so the same name shows the text of later frames after each
	// frame_update().
	auto const &lines = cheats.output_text();
	unsigned const visible = cheats.visible_lines();
	ASSERT_GE(visible, 3u);
	EXPECT_EQ("a1", lines[0]);
	EXPECT_EQ("b00 A", lines[1]);
	EXPECT_EQ("above", lines[visible - 2]);
	EXPECT_EQ("far", lines[visible - 1]) << "line 100 lands on the last visible line, replacing the earlier text";
	EXPECT_EQ(1, cheats.output_alignment()[visible - 1]);

	cheats.frame_update();
	EXPECT_EQ("b01 A", lines[1]);
	// The frame variable was 0 in the first update and is 1 in this one, so the condition holds.
	// The single argument element counts as three, with argindex 0, 1 and 2 doubled to 0, 2 and 4.
	EXPECT_EQ("0 2 4", lines[visible - 1]) << "the conditional output follows the one at the bottom";
	cheats.frame_update();
	// In the third update frame is 2, the condition fails and the earlier output shows again.
	EXPECT_EQ("far", lines[visible - 1]);
}

TEST_F(cheat_engine_test, ExpressionErrors)
{
	// Two temporaries are temp0 and temp1, so temp2 is an unknown name. In the last cheat temp1 is
	// never set and stays 0, which makes every division by it fail when run, not when parsed.
	cheat_manager &cheats = load(
			"<cheat desc=\"bad\"><script><action>nosuch + 1</action></script></cheat>\n"
			"<cheat desc=\"temps\" tempvariables=\"2\"><script><action>temp1 = temp2</action></script></cheat>\n"
			"<cheat desc=\"good\"><script><action>temp0 = frombcd(99) + tobcd(#99) + 0</action>"
			"<action condition=\"1 / temp1\">:.b@400 = 1</action><action>:.b@401 = 5 / temp1</action>"
			"<output format=\"%d\"><argument>7 % temp1</argument></output></script></cheat>\n");
	EXPECT_NE(std::string::npos, output.error().find("memtest.xml(3): error parsing cheat expression \"nosuch + 1\" (")) << output.error();
	EXPECT_NE(std::string::npos, output.error().find("memtest.xml(4): error parsing cheat expression \"temp1 = temp2\" (")) << output.error();
	// A cheat that does not parse is left out alone; the one after it still loads and becomes
	// entry 0.
	ASSERT_EQ(1u, cheats.entries().size());

	cheat(0).next_state();
	cheats.frame_update();
	// 99 + 153 = 252.
	EXPECT_EQ(99u + 0x99u, cheat(0).temps[0]) << "frombcd(0x99) is 99, tobcd(99) is 0x99";
	// An action whose condition fails to evaluate is not carried out.
	EXPECT_EQ(0, ram(0x400));
	EXPECT_NE(std::string::npos, output.warning().find("Error executing conditional expression \"1 / temp1\": ")) << output.warning();
	EXPECT_NE(std::string::npos, output.warning().find("Error executing expression \":.b@401 = 5 / temp1\": ")) << output.warning();
	EXPECT_NE(std::string::npos, output.warning().find("Error executing argument expression \"7 % temp1\": ")) << output.warning();
	EXPECT_EQ("0", cheats.output_text()[0]) << "a failed argument keeps its 0";
}

TEST_F(cheat_engine_test, WithoutTheCheatOptionNothingLoads)
{
	cheat_manager &cheats = load("<cheat desc=\"x\"><script><action>:.b@0=1</action></script></cheat>\n", false);
	EXPECT_TRUE(cheats.entries().empty());
	EXPECT_TRUE(cheats.disabled());
	// Enabling cannot overrule the option: the manager stays disabled.
	cheats.enable_all(true);
	EXPECT_TRUE(cheats.disabled());
	EXPECT_FALSE(folder.exists("output.xml"));
}
