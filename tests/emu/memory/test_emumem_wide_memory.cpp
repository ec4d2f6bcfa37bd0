// The memory that wide dispatch levels take: a level of B address bits holds
// 2^(B-14) entries of one handler pointer and one pair of 32-bit addresses
// per copy, made only when a space or a view of that size exists.

#include "emu/allocation_counter.h"
#include "emu/memory/emumem_fixture.h"
#include "memory/emumem.h"

#include <gtest/gtest.h>

#include <memory>

using namespace memtest;

namespace {

// one copy of a level's arrays: a pointer and a two-address range per entry
constexpr std::size_t ENTRY_BYTES = sizeof(void *) + 2 * sizeof(offs_t);

std::size_t copy_bytes(int bits)
{
	return (std::size_t(1) << (bits - 14)) * ENTRY_BYTES;
}

// bytes alive after building and starting a machine with one 8-bit space
std::size_t machine_bytes(int bits, std::unique_ptr<test_machine> &tm)
{
	std::size_t const before = live_bytes;
	tm = std::make_unique<test_machine>(std::vector<space_setup>{ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, u8(bits), 0), nullptr } });
	tm->start();
	return live_bytes - before;
}

TEST(WideLevelMemory, SpaceRootsTakeOneCopyPerDirection)
{
	// a first machine pays for what is made once per process (texts,
	// tables), so the three measured ones differ only by their spaces
	std::unique_ptr<test_machine> warm, small, medium, large;
	machine_bytes(16, warm);
	std::size_t const b16 = machine_bytes(16, small);
	std::size_t const b26 = machine_bytes(26, medium);
	std::size_t const b32 = machine_bytes(32, large);

	// a 16-bit root has 4 entries: the difference is the wide roots' arrays,
	// read and write, and nothing of a larger size is made
	std::size_t const want26 = 2 * (copy_bytes(26) - 4 * ENTRY_BYTES);
	std::size_t const want32 = 2 * (copy_bytes(32) - 4 * ENTRY_BYTES);
	EXPECT_GE(b26 - b16, want26);
	EXPECT_LE(b26 - b16, want26 + 16384);
	EXPECT_GE(b32 - b16, want32);
	EXPECT_LE(b32 - b16, want32 + 65536);
	EXPECT_EQ(0u, large->reference_errors());
}

TEST(WideLevelMemory, ThirtyTwoBitViewRootGrowsOneCopyPerSlot)
{
	std::unique_ptr<memory_view> view;
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 32, 0), nullptr } });
	view = std::make_unique<memory_view>(tm.device(), "v");
	(*view)[0];
	(*view)[1];
	tm.start();

	// copy 0 of the read and write view roots, then one copy each per slot
	std::size_t const before = live_bytes;
	tm.space().install_view(0, 0xffffffff, *view);
	std::size_t const grown = live_bytes - before;
	std::size_t const want = 2 * 3 * copy_bytes(32);
	EXPECT_GE(grown, want) << grown;
	EXPECT_LE(grown, want + 65536) << grown;

	view->select_slot(1);
	EXPECT_EQ(0, tm.space().read_8(0x12345678));
	EXPECT_EQ(0u, tm.reference_errors());
}

} // anonymous namespace
