// The output latch and the four input mergers.

#include "machine/input_merger.h"
#include "machine/output_latch.h"

#include "devices/machine/chip_test_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GlueTest : public chip_test::fixture
{
protected:
	std::vector<std::string> m_sent;
};

TEST_F(GlueTest, LatchSendsOnlyChangedBitsAndFirstWriteSendsAll)
{
	build([this] (machine_config &config, device_t &owner) {
		auto &latch = add<output_latch_device>(config, owner, "latch", OUTPUT_LATCH);
		latch.bit_handler<0>().set([this] (int s) { m_sent.push_back("0=" + std::to_string(s)); });
		latch.bit_handler<1>().set([this] (int s) { m_sent.push_back("1=" + std::to_string(s)); });
		latch.bit_handler<5>().set([this] (int s) { m_sent.push_back("5=" + std::to_string(s)); });
		latch.bit_handler<7>().set([this] (int s) { m_sent.push_back("7=" + std::to_string(s)); });
	});
	output_latch_device &latch = dev<output_latch_device>("latch");
	latch.write(0x00);
	EXPECT_EQ((std::vector<std::string>{ "0=0", "1=0", "5=0", "7=0" }), m_sent);
	m_sent.clear();
	latch.write(0x01);
	EXPECT_EQ((std::vector<std::string>{ "0=1" }), m_sent);
	m_sent.clear();
	latch.write(0xa3);
	EXPECT_EQ((std::vector<std::string>{ "1=1", "5=1", "7=1" }), m_sent);
	// unconnected bits keep their levels too
	EXPECT_EQ(0, latch.bit_level(6));
	EXPECT_EQ(1, latch.bit_level(7));

	// a machine reset does not touch the lines; only changed bits follow
	m_sent.clear();
	m_machine->soft_reset(0);
	latch.write(0xa2);
	EXPECT_EQ((std::vector<std::string>{ "0=0" }), m_sent);
}

TEST_F(GlueTest, MergersCombineTheirInputsAtASynchronisedTime)
{
	struct step
	{
		unsigned line;
		int level;
		char const *sent;   // what the output is sent once the write is applied
	};
	struct merger_case
	{
		char const *name;
		device_type type;
		std::vector<step> steps;
	};
	std::vector<merger_case> const cases{
		{ "any high", INPUT_MERGER_ANY_HIGH, { { 0, 1, "1" }, { 2, 1, "1" }, { 0, 0, "1" }, { 2, 0, "0" }, { 2, 0, "" } } },
		// every input starts at 1: writing 1 changes nothing; once 0-2 were
		// driven low, the last of them raised completes the set again, since
		// inputs 3 to 31 are still 1
		{ "all high", INPUT_MERGER_ALL_HIGH, { { 0, 1, "" }, { 0, 0, "0" }, { 1, 0, "0" }, { 2, 0, "0" },
				{ 0, 1, "0" }, { 1, 1, "0" }, { 2, 1, "1" }, { 1, 0, "0" }, { 1, 0, "" } } },
		{ "any low", INPUT_MERGER_ANY_LOW, { { 4, 0, "1" }, { 4, 1, "0" }, { 4, 1, "" } } },
		{ "all low", INPUT_MERGER_ALL_LOW, { { 31, 1, "0" }, { 31, 0, "1" } } },
	};
	for (merger_case const &c : cases)
	{
		SCOPED_TRACE(c.name);
		m_sent.clear();
		build([this, &c] (machine_config &config, device_t &owner) {
			add<input_merger_device>(config, owner, "merge", c.type).output_handler().set([this] (int s) { m_sent.push_back(std::to_string(s)); });
		});
		input_merger_device &merge = dev<input_merger_device>("merge");
		for (step const &s : c.steps)
		{
			SCOPED_TRACE(s.line);
			m_sent.clear();
			if (s.level)
				merge.in_set(s.line);
			else
				merge.in_clear(s.line);
			// applied through the scheduler, not during the write
			EXPECT_TRUE(m_sent.empty());
			run_for(attotime::from_usec(1));
			EXPECT_EQ(*s.sent ? std::vector<std::string>{ s.sent } : std::vector<std::string>{}, m_sent);
		}
	}
}

TEST_F(GlueTest, MergerInputTemplatesAndSavedState)
{
	build([this] (machine_config &config, device_t &owner) {
		add<input_merger_device>(config, owner, "merge", INPUT_MERGER_ANY_HIGH).output_handler().set([this] (int s) { m_sent.push_back(std::to_string(s)); });
	});
	input_merger_device &merge = dev<input_merger_device>("merge");
	merge.in_w<1>(1);
	merge.in_w<3>(5);     // any nonzero level is 1
	run_for(attotime::from_usec(1));
	EXPECT_EQ(0x0au, merge.state());
	EXPECT_NE(nullptr, find_item("Input Merger (any high)/:merge/0/m_state"));
}

} // anonymous namespace
