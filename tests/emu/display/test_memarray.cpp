// Memory arrays: entries of 1, 2 and 4 bytes over 8- to 64-bit words of
// either byte order.

#include "display/memarray.h"

#include "emu/fatal_text.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using vorn_test::fatal_text;

// reading entry 0 and 1 of the bytes 12 34 56 78 9A BC DE F0
TEST(MemoryArrayTest, ByteOrderTable)
{
	// Endianness 0 is little and 1 is big; bpe is the entry size in bytes and membits the word
	// size in bits.
	struct order_case { int bpe, membits, endianness; u32 entry0, entry1; };
	// Words are read in host order, and the values assume a little-endian host. Endianness only
	// decides which part of a word, or which word of an entry, comes first. For { 2, 32, 1 } the
	// word is 0x78563412 and its high half 0x7856 is entry 0. For { 4, 16, 1 } the words 0x3412
	// and 0x7856 join high first into 0x34127856. Where entry and word are equally wide, both
	// orders agree.
	order_case const cases[] = {
		{ 1,  8, 0, 0x12, 0x34 },
		{ 1,  8, 1, 0x12, 0x34 },
		{ 1, 16, 0, 0x12, 0x34 },
		{ 1, 16, 1, 0x34, 0x12 },
		{ 1, 32, 0, 0x12, 0x34 },
		{ 1, 32, 1, 0x78, 0x56 },
		{ 1, 64, 0, 0x12, 0x34 },
		{ 1, 64, 1, 0xf0, 0xde },
		{ 2,  8, 0, 0x3412, 0x7856 },
		{ 2,  8, 1, 0x1234, 0x5678 },
		{ 2, 16, 0, 0x3412, 0x7856 },
		{ 2, 16, 1, 0x3412, 0x7856 },
		{ 2, 32, 0, 0x3412, 0x7856 },
		{ 2, 32, 1, 0x7856, 0x3412 },
		{ 2, 64, 0, 0x3412, 0x7856 },
		{ 2, 64, 1, 0xf0de, 0xbc9a },
		{ 4,  8, 0, 0x78563412, 0xf0debc9a },
		{ 4,  8, 1, 0x12345678, 0x9abcdef0 },
		{ 4, 16, 0, 0x78563412, 0xf0debc9a },
		{ 4, 16, 1, 0x34127856, 0xbc9af0de },
		{ 4, 32, 0, 0x78563412, 0xf0debc9a },
		{ 4, 32, 1, 0x78563412, 0xf0debc9a },
		{ 4, 64, 0, 0x78563412, 0xf0debc9a },
		{ 4, 64, 1, 0xf0debc9a, 0x78563412 },
	};
	for (order_case const &c : cases)
	{
		// Filled afresh for each case, because the write below changes entry 1.
		alignas(8) std::array<u8, 8> ram{ 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0 };
		memory_array array(ram.data(), 8, c.membits, c.endianness, c.bpe);
		SCOPED_TRACE(testing::Message() << c.bpe << " bytes over " << c.membits << " bits, endianness " << c.endianness);
		EXPECT_EQ(c.entry0, array.read_entry(0));
		EXPECT_EQ(c.entry1, array.read_entry(1));

		// a write stores exactly the bytes the read takes, in the same order
		array.write_entry(1, c.entry0);
		EXPECT_EQ(c.entry0, array.read_entry(1));
		EXPECT_EQ(c.entry0, array.read_entry(0));
	}
}

TEST(MemoryArrayTest, WritesLandOnTheirBytesAndTruncate)
{
	alignas(8) std::array<u8, 8> ram{ };
	memory_array array(ram.data(), 8, 8, 1, 2);
	// Only the low 16 bits fit: 0xabcd goes to byte offset 3 x 2 = 6, high byte first.
	array.write_entry(3, 0x1abcd);
	EXPECT_EQ(0xab, ram[6]);
	EXPECT_EQ(0xcd, ram[7]);
	EXPECT_EQ(0xabcdu, array.read_entry(3));
	EXPECT_EQ(4u, array.entries());
}

TEST(MemoryArrayTest, RepickingTheLayout)
{
	alignas(8) std::array<u8, 8> ram{ 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0 };
	memory_array array(ram.data(), 8, 32, 1, 2);
	EXPECT_EQ(0x7856u, array.read_entry(0));
	array.set_membits(16);
	EXPECT_EQ(16, array.membits());
	// The new word size applies to the same bytes at once, with entry size and endianness kept.
	EXPECT_EQ(0x3412u, array.read_entry(0));
	array.set_endianness(0);
	EXPECT_EQ(0x3412u, array.read_entry(0));

	// Pairs are entry bytes, then word bits; each holds one illegal value.
	for (auto const &bad : { std::array<int, 2>{ 3, 8 }, std::array<int, 2>{ 1, 24 }, std::array<int, 2>{ 8, 64 }, std::array<int, 2>{ 0, 8 } })
		EXPECT_EQ("Illegal memory bits/bus width combo in memory_array", fatal_text([&] { memory_array(ram.data(), 8, bad[1], 0, bad[0]); }));
}

} // anonymous namespace
