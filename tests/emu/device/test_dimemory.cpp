// The memory interface: configurations by space number and their checks.

#include "emu/memory/emumem_fixture.h"
#include "osd/output_capture.h"

#include "osdcore.h"
#include "memory/emumem.h"
#include "runtime/validity.h"

#include <gtest/gtest.h>

using namespace memtest;

namespace {

TEST(MemoryInterface, SparseSpaceNumbers)
{
	// Spaces 0 and 2 are configured and number 1 is left as a gap between them.
	test_machine tm({ { 0, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), nullptr },
			{ 2, address_space_settings("io", ENDIANNESS_LITTLE, 8, 8, 0), nullptr } });
	device_memory_interface &mi = tm.device();
	// The count is the highest configured number plus one, not the number of configurations: two
	// entries, 0 and 2, give 3.
	EXPECT_EQ(3, mi.max_space_count());
	EXPECT_TRUE(mi.has_configuration(0));
	EXPECT_FALSE(mi.has_configuration(1));
	EXPECT_TRUE(mi.has_configuration(2));
	// A number past the end of the table yields null instead of failing.
	EXPECT_EQ(nullptr, mi.space_config(7));
	tm.start();
	EXPECT_FALSE(mi.has_space(1));
	EXPECT_STREQ("io", mi.space(2).name());
}

TEST(MemoryInterface, ValidityReports)
{
	test_machine tm({ { 0, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), nullptr },
			{ 1, address_space_settings("Data", ENDIANNESS_LITTLE, 8, 16, 0), nullptr },
			{ 2, address_space_settings("my io", ENDIANNESS_LITTLE, 8, 16, -1), nullptr },
			{ 3, address_space_settings("program", ENDIANNESS_LITTLE, 24, 16, 0), nullptr } });
	// Number 5 has a map but no configuration, which is reported as a warning, while the bad
	// settings above are errors.
	tm.device().set_address_map(5, address_map_delegate([] (address_map &) { }, "orphan"));
	vorn_test::output_capture out;
	validity_checker valid;
	tm.device().check_validity(valid);
	// The messages come in order of space number, and one space can give several: 2 and 3 give two
	// each, and 0 gives none.
	std::vector<std::string> const errors{
		"Name for address space Data (1) contains invalid character 'D'\n",
		"Name for address space my io (2) contains spaces\n",
		"Invalid shift -1 specified for address space my io (2)\n",
		"Name for address space program (3) already used for space 0\n",
		"Invalid data width 24 specified for address space program (3)\n" };
	std::vector<std::string> const warnings{ "Map configured for nonexistent memory space 5\n" };
	EXPECT_EQ(errors, out.messages(OSD_OUTPUT_CHANNEL_ERROR));
	EXPECT_EQ(warnings, out.messages(OSD_OUTPUT_CHANNEL_WARNING));
	// Five errors and one warning make six, so a message on some other channel would fail here
	// too.
	EXPECT_EQ(errors.size() + warnings.size(), out.count());
}

} // anonymous namespace
