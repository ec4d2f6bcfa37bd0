// The RAM device: size texts, option lists, validity, the "ramsize" option
// and the block it allocates.

#include "machine/ram.h"

#include "devices/machine/chip_test_system.h"

#include "runtime/emuopts.h"
#include "runtime/validity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using devtest::output_capture;

TEST(RamSize, ParsesNumbersAndSuffixes)
{
	struct size_case { char const *text; u32 expected; };
	// A text that cannot be parsed gives 0, not an error code. The limits are exact: 4095M is 4095
	// * 1048576 = 4293918720 and fits a u32, while 4194304K is 4194304 * 1024 = 2^32, one more
	// than a u32 holds. Cut to 32 bits, 4097M would pass for 1048576.
	size_case const cases[] = {
		{ "64K", 65536 }, { "64k", 65536 }, { "64 kb", 65536 }, { "64KiB", 65536 }, { "65536", 65536 },
		{ "1M", 1048576 }, { "2mb", 2097152 }, { "3 MiB", 3145728 }, { " 12", 12 },
		{ "64KB2", 0 },       // unknown suffix
		{ "K", 0 },           // no number
		{ "", 0 },
		{ "64X", 0 },
		{ "-1", 0 },          // no negative sizes
		{ "4095M", 4293918720u },
		{ "4096M", 0 },       // 2^32 bytes do not fit
		{ "4097M", 0 },       // and do not wrap to a small size
		{ "4194304K", 0 },
		{ "4294967295", 4294967295u },
		{ "4294967296", 0 },
		{ "99999999999999999999K", 0 },
		{ "64K trailing", 65536 },   // what follows the suffix is not read
	};
	for (size_case const &c : cases)
		EXPECT_EQ(c.expected, ram_device::parse_size(c.text)) << '"' << c.text << '"';
}

TEST(RamSize, OptionListsStopAtTheFirstBadItem)
{
	std::string bad;
	auto list = ram_device::parse_option_list("32K,64K, 128K", &bad);
	ASSERT_EQ(3u, list.size());
	EXPECT_EQ("128K", list[2].first);
	EXPECT_EQ(131072u, list[2].second);
	EXPECT_EQ("", bad);

	// Items ahead of the bad one are kept; the 64K behind it is valid but never reaches the list.
	list = ram_device::parse_option_list("32K,foo,64K", &bad);
	ASSERT_EQ(1u, list.size());
	EXPECT_EQ("32K", list[0].first);
	EXPECT_EQ("foo", bad);

	// The string still holds "foo" from the call before, so the empty text expected below also
	// proves that a clean parse resets it. The trailing comma adds no item.
	list = ram_device::parse_option_list("\t16K,", &bad);
	ASSERT_EQ(1u, list.size());
	EXPECT_EQ("16K", list[0].first);
	EXPECT_EQ("", bad);
}

class RamTest : public chip_test::fixture
{
protected:
	// The "ramsize" option takes effect during the build, so a test must assign it before calling
	// this. A null extra leaves the option list unset.
	ram_device &build_ram(char const *tag, char const *default_size, char const *extra = nullptr)
	{
		build([tag, default_size, extra] (machine_config &config, device_t &owner) {
			auto &ram = config.add_device<ram_device>(owner, tag, RAM);
			ram.set_default_size(default_size);
			if (extra)
				ram.set_extra_options(extra);
		});
		return dev<ram_device>(tag);
	}

	std::string validity_errors(char const *default_size, char const *extra)
	{
		machine_config &config = configure([default_size, extra] (machine_config &config, device_t &owner) {
			auto &ram = devtest::add_device<ram_device>(config, owner, "ram", RAM);
			ram.set_default_size(default_size);
			if (extra)
				ram.set_extra_options(extra);
		});
		validity_checker checker(m_options, true);
		// Capturing starts after the configuration is made, so the returned text holds just what
		// the device's own check reports.
		output_capture capture;
		config.root_device().subdevice("ram")->check_validity(checker);
		return capture.error();
	}
};

TEST_F(RamTest, ValidityOfDefaultAndOptions)
{
	EXPECT_EQ("", validity_errors("64K", nullptr));
	EXPECT_EQ("", validity_errors("64K", "32K,64K, 128K"));
	EXPECT_EQ("Invalid default RAM option: 64Q\n", validity_errors("64Q", nullptr));
	EXPECT_EQ("Invalid RAM option: foo\n", validity_errors("64K", "32K,foo,64K"));
	// Duplicates are found by byte count, not by spelling: 64K is 64 * 1024 = 65536.
	EXPECT_EQ("Duplicate RAM options: 64K == 65536 (65536)\n", validity_errors("64K", "64K,65536"));
	// Each repeat is reported against the first entry of that size, so 1mb is paired with 1M and
	// not with 1024K.
	EXPECT_EQ("Duplicate RAM options: 1M == 1024K (1048576)\nDuplicate RAM options: 1M == 1mb (1048576)\n",
			validity_errors("1M", "1M,1024K,1mb"));
}

TEST_F(RamTest, DefaultSizeFilledWithTheDefaultValue)
{
	ram_device &ram = build_ram("ram", "64K");
	ASSERT_EQ(65536u, ram.size());
	for (u32 i = 0; i < ram.size(); ++i)
		ASSERT_EQ(0xff, ram.pointer()[i]) << i;
	// offsets wrap at the size
	ram.write(0x10005, 0x5a);
	// 0x10005 less the size 0x10000 leaves offset 5.
	EXPECT_EQ(0x5a, ram.pointer()[5]);
	EXPECT_EQ(0x5a, ram.read(5));
	EXPECT_NE(nullptr, find_item("RAM/:ram/0/m_pointer"));
	EXPECT_NE(nullptr, find_item("RAM/:ram/0/m_size"));
}

TEST_F(RamTest, RamsizeOptionPicksAListedSize)
{
	m_options.assign_value("ramsize", "128k", OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ(131072u, build_ram("ram", "64K", "32K,64K,128K").size());
	// The match is by size: 32768 selects the entry written 32K.
	m_options.assign_value("ramsize", "32768", OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ(32768u, build_ram("ram", "64K", "32K,128K").size());
}

TEST_F(RamTest, UnlistedRamsizeIsReportedAndTheDefaultUsed)
{
	struct option_case
	{
		char const *extra;
		char const *error;
	};
	// The default leads the list of valid options only when the extras lack it; the second case
	// already has 64K and keeps its order.
	option_case const cases[] = {
		{ nullptr, "Cannot recognize the RAM option 32K (valid options are 64K).\n" },
		{ "16K,64K", "Cannot recognize the RAM option 32K (valid options are 16K,64K).\n" },
		{ "16K,128K", "Cannot recognize the RAM option 32K (valid options are 64K,16K,128K).\n" },
	};
	m_options.assign_value("ramsize", "32K", OPTION_PRIORITY_CMDLINE);
	for (option_case const &c : cases)
	{
		// A fresh capture for each case, opened before the build because the messages are issued
		// during it.
		output_capture capture;
		ram_device &ram = build_ram("ram", "64K", c.extra);
		EXPECT_EQ(c.error, capture.error());
		EXPECT_EQ("Setting value to default 64K\n", capture.warning());
		ASSERT_EQ(65536u, ram.size());
		EXPECT_EQ(0xff, ram.pointer()[0]);
		EXPECT_EQ(0xff, ram.pointer()[65535]);
	}
}

TEST_F(RamTest, OnlyTheMainRamLooksAtTheOption)
{
	m_options.assign_value("ramsize", "32K", OPTION_PRIORITY_CMDLINE);
	output_capture capture;
	// 32K is not offered here either, so consulting the option would give the error seen in the
	// test above.
	EXPECT_EQ(65536u, build_ram("ram2", "64K").size());
	EXPECT_EQ("", capture.error());
}

} // anonymous namespace
