// Tests of the bookkeeping counters: counting and lock-outs by slot, the save
// items, and the "counters" section of the configuration files.

#include "emu/runtime/config_fixture.h"

#include "runtime/bookkeeping.h"
#include "runtime/save.h"

#include "xmlfile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace cfg_test;

namespace {

using document_ptr = std::unique_ptr<xml_tree_node, void (*)(xml_tree_node *)>;

// The tree is released through free_document(), not delete, so the pointer carries its own
// deleter. Nodes taken from the tree are valid only as long as the returned pointer lives.
document_ptr parse(char const *text)
{
	return document_ptr(xml_tree_node::load_from_text(text, nullptr), [] (xml_tree_node *doc) { if (doc) doc->free_document(); });
}

class BookkeepingTest : public machine_fixture
{
protected:
	BookkeepingTest()
	{
		// The counters are built from the machine and its configuration manager, so build() has to
		// come first.
		build();
		m_counters = std::make_unique<bookkeeping_manager>(*m_machine, manager());
	}

	bookkeeping_manager &counters() { return *m_counters; }

	// Each turn raises the line and drops it again, which makes one rising edge and leaves the
	// slot low, ready to count the first pulse of the next call.
	void pulse(int index, int times)
	{
		for (int i = 0; i < times; ++i)
		{
			counters().coin_counter_w(index, 1);
			counters().coin_counter_w(index, 0);
		}
	}

	// the counts of the eight slots
	std::vector<int> counts()
	{
		std::vector<int> result;
		for (int index = 0; index < 8; ++index)
			result.push_back(counters().coin_count(index));
		return result;
	}

	// As a member of the derived class it is destroyed before anything machine_fixture holds.
	// Tests that call build() again make a bookkeeping_manager of their own and leave this one
	// alone.
	std::unique_ptr<bookkeeping_manager> m_counters;
};

} // anonymous namespace


// Slot 2 sees the levels 1, 1, 0, 5: the edges are 0 to 1 and 0 to 5, so it counts 2. The two
// pulses on slot 7 show that the slots keep separate levels and counts.
TEST_F(BookkeepingTest, CounterCountsRisingEdgesOfItsSlotOnly)
{
	counters().coin_counter_w(2, 1);
	counters().coin_counter_w(2, 1);        // held high: one coin
	counters().coin_counter_w(2, 0);
	counters().coin_counter_w(2, 5);        // any non-zero level is high
	pulse(7, 2);
	EXPECT_EQ((std::vector<int>{ 0, 0, 2, 0, 0, 0, 0, 2 }), counts());
}

TEST_F(BookkeepingTest, IndicesOutsideTheEightSlotsAreIgnored)
{
	// Just below the first slot, just past the last one, and far outside.
	for (int index : { -1, 8, 1000 })
	{
		counters().coin_counter_w(index, 1);
		counters().coin_lockout_w(index, 1);
		EXPECT_EQ(0, counters().coin_count(index)) << index;
		EXPECT_EQ(0, counters().coin_lockout_state(index)) << index;
	}
	// A write by a bad index must not land in one of the real slots either.
	EXPECT_EQ((std::vector<int>(8, 0)), counts());
}

TEST_F(BookkeepingTest, LockoutsFollowTheirLines)
{
	counters().coin_lockout_w(3, 1);
	EXPECT_NE(0, counters().coin_lockout_state(3));
	EXPECT_EQ(0, counters().coin_lockout_state(2));
	// The global line sets the eight slots themselves instead of masking them, which is why slot 3
	// can be released on its own afterwards.
	counters().coin_lockout_global_w(1);
	for (int index = 0; index < 8; ++index)
		EXPECT_NE(0, counters().coin_lockout_state(index)) << index;
	counters().coin_lockout_w(3, 0);
	EXPECT_EQ(0, counters().coin_lockout_state(3));
}

TEST_F(BookkeepingTest, FourArraysAreSavedAsAMachineService)
{
	struct expected_item { char const *name; u8 size; u32 count; };
	// Element size in bytes and element count: eight 4-byte values for the arrays kept by slot, a
	// single one for the tickets.
	expected_item const expected[] = {
		{ "m_coin_count", 4, 8 }, { "m_coinlockedout", 4, 8 }, { "m_lastcoin", 4, 8 }, { "m_dispensed_tickets", 4, 1 } };
	for (expected_item const &e : expected)
	{
		SCOPED_TRACE(e.name);
		save_state_item const *found = nullptr;
		// The item is looked up by the module "global", an empty tag, no owner and index 0, which
		// tell a machine service from a device's item. The slash before the name makes the last
		// part match as a whole.
		for (auto const &item : m_machine->save().items())
			if (item->module == "global" && item->tag.empty() && !item->owner && item->index == 0 && item->name.ends_with(std::string("/") + e.name))
				found = item.get();
		// The checks below read through the pointer, so the test has to stop here when nothing
		// matched.
		ASSERT_NE(nullptr, found);
		EXPECT_EQ(e.size, found->element_size);
		EXPECT_EQ(e.count, found->element_count);
		EXPECT_EQ(1u, found->block_count);
	}
}

TEST_F(BookkeepingTest, CountersSectionIsReadFromTheSystemFileOnly)
{
	struct load_case { char const *section; std::vector<int> counts; u32 tickets; };
	load_case const cases[] = {
		{ "<counters><coins index=\"0\" number=\"3\"/><coins index=\"7\" number=\"44\"/><tickets number=\"12\"/></counters>",
			{ 3, 0, 0, 0, 0, 0, 0, 44 }, 12 },
		// slot 8 and a missing index are ignored; a missing number is 0
		{ "<counters><coins index=\"8\" number=\"5\"/><coins number=\"6\"/><coins index=\"1\"/><coins index=\"2\" number=\"9\"/></counters>",
			{ 0, 0, 9, 0, 0, 0, 0, 0 }, 0 },
		// a later element for the same slot wins; tickets without number are 0
		{ "<counters><coins index=\"4\" number=\"1\"/><coins index=\"4\" number=\"2\"/><tickets/></counters>",
			{ 0, 0, 0, 0, 2, 0, 0, 0 }, 0 },
	};
	for (load_case const &c : cases)
	{
		SCOPED_TRACE(c.section);
		document_ptr const doc = parse(c.section);
		ASSERT_TRUE(doc);
		xml_tree_node const *const node = doc->first_child_named("counters");

		// leftovers from before: the init pass clears counts and tickets but
		// not the lock-outs
		pulse(1, 1);
		counters().increment_dispensed_tickets(99);
		counters().coin_lockout_w(5, 1);
		// The init pass comes with no element. It runs before the files are read, so it is the
		// place where old counts are dropped.
		counters().load_counters(config_pass::INIT, config_match::DEFAULT, nullptr);
		EXPECT_EQ((std::vector<int>(8, 0)), counts());
		EXPECT_EQ(0u, counters().dispensed_tickets());
		EXPECT_NE(0, counters().coin_lockout_state(5));

		// default.cfg and controller files have no effect
		counters().load_counters(config_pass::DEFAULT, config_match::DEFAULT, node);
		// Even an element that matches the system itself is ignored when it comes in the
		// controller pass: the pass decides, not the match.
		counters().load_counters(config_pass::CONTROLLER, config_match::SYSTEM, node);
		EXPECT_EQ((std::vector<int>(8, 0)), counts());
		EXPECT_EQ(0u, counters().dispensed_tickets());

		counters().load_counters(config_pass::SYSTEM, config_match::SYSTEM, node);
		EXPECT_EQ(c.counts, counts());
		EXPECT_EQ(c.tickets, counters().dispensed_tickets());
		counters().coin_lockout_w(5, 0);
	}
}

TEST_F(BookkeepingTest, CountersInDefaultCfgOrAControllerFileHaveNoEffect)
{
	std::string const body =
			"<counters><coins index=\"0\" number=\"3\"/><tickets number=\"12\"/></counters>";
	m_folder.write("cfg/default.cfg", "<vornconfig version=\"10\"><system name=\"default\">" + body + "</system></vornconfig>");
	// The element names the system under test, so the file does apply and the load is not fatal;
	// it is the counters handler that ignores what it gets.
	m_folder.write("ctrlr/pad.cfg", "<vornconfig version=\"10\"><system name=\"cfgtest\">" + body + "</system></vornconfig>");
	m_options.assign_value("ctrlr", "pad", OPTION_PRIORITY_CMDLINE);
	// Built again now that the option is set; the fresh bookkeeping_manager then has to exist
	// before the files are read, or no handler would get the section.
	build();
	bookkeeping_manager fresh(*m_machine, manager());
	manager().read_all_files();
	EXPECT_EQ(0, fresh.coin_count(0));
	EXPECT_EQ(0u, fresh.dispensed_tickets());
}

TEST_F(BookkeepingTest, SavedSectionHoldsOnlyNonZeroCounters)
{
	struct save_case { std::vector<int> pulses; int tickets; char const *system; };
	save_case const cases[] = {
		// all zero: no "counters" element at all
		{ { 0, 0, 0, 0, 0, 0, 0, 0 }, 0,
			"    <system name=\"cfgtest\" />\r\n" },
		// only tickets: just the tickets child
		{ { 0, 0, 0, 0, 0, 0, 0, 0 }, 7,
			"    <system name=\"cfgtest\">\r\n"
			"        <counters>\r\n"
			"            <tickets number=\"7\" />\r\n"
			"        </counters>\r\n"
			"    </system>\r\n" },
		// slots in order, zero slots left out
		{ { 0, 2, 0, 0, 0, 0, 0, 1 }, 0,
			"    <system name=\"cfgtest\">\r\n"
			"        <counters>\r\n"
			"            <coins index=\"1\" number=\"2\" />\r\n"
			"            <coins index=\"7\" number=\"1\" />\r\n"
			"        </counters>\r\n"
			"    </system>\r\n" },
	};
	for (save_case const &c : cases)
	{
		SCOPED_TRACE(c.system);
		// Each case gets a new build and new counters, so the counts of the case before cannot
		// reach the file.
		build();
		bookkeeping_manager fresh(*m_machine, manager());
		for (int index = 0; index < 8; ++index)
			for (int i = 0; i < c.pulses[index]; ++i)
			{
				fresh.coin_counter_w(index, 1);
				fresh.coin_counter_w(index, 0);
			}
		fresh.increment_dispensed_tickets(c.tickets);
		manager().write_all_files();
		EXPECT_EQ(file_header + "<vornconfig version=\"10\">\r\n" + c.system + "</vornconfig>\r\n", m_folder.read("cfg/cfgtest.cfg"));
		// default.cfg never carries counters
		EXPECT_EQ(file_header + "<vornconfig version=\"10\">\r\n    <system name=\"default\" />\r\n</vornconfig>\r\n", m_folder.read("cfg/default.cfg"));
	}
}

TEST_F(BookkeepingTest, CountsSurviveFromOneRunToTheNext)
{
	pulse(0, 3);
	pulse(5, 1);
	counters().increment_dispensed_tickets(12);
	counters().coin_lockout_w(0, 1);
	manager().write_all_files();

	build();
	bookkeeping_manager next(*m_machine, manager());
	EXPECT_TRUE(manager().read_all_files());
	EXPECT_EQ((std::vector<int>{ 3, 0, 0, 0, 0, 1, 0, 0 }), (std::vector<int>{
			next.coin_count(0), next.coin_count(1), next.coin_count(2), next.coin_count(3),
			next.coin_count(4), next.coin_count(5), next.coin_count(6), next.coin_count(7) }));
	EXPECT_EQ(12u, next.dispensed_tickets());
	// lock-outs are not kept between runs
	EXPECT_EQ(0, next.coin_lockout_state(0));

	// counting goes on from the restored value
	next.coin_counter_w(0, 1);
	// The file gave 3 and the line starts low, so this one edge makes 4.
	EXPECT_EQ(4, next.coin_count(0));
}
