// ROM definitions: expanding compact entries (fill values and copy offsets
// become text), walking regions, files and parameters, and the length a file
// must have over continue, ignore and reload entries.

#include "media/romentry.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RomEntries, CompactEntriesExpand)
{
	compact_rom_entry const roms[] = {
		romdef::region("maincpu", 0x10000),
		romdef::fill(0, 0x100, 255),
		romdef::copy(":maincpu", 0x8000, 0x100, 0x100),
		romdef::load("a.bin", 0, 0x1000, nullptr),
		romdef::end(),
		romdef::region("never", 1) };
	std::vector<rom_entry> const list = build_rom_entry_list(roms);
	ASSERT_EQ(5U, list.size());
	EXPECT_EQ("0xff", list[1].hashdata());
	EXPECT_EQ("0x8000", list[2].hashdata());
	EXPECT_EQ("", list[3].hashdata());
	EXPECT_TRUE(list[4].is_end());

	std::vector<rom_entry> const none = build_rom_entry_list(nullptr);
	ASSERT_EQ(1U, none.size());
	EXPECT_TRUE(none[0].is_end());
	EXPECT_EQ(nullptr, first_rom_region(none.data()));
}

TEST(RomEntries, WalkAndTotalLengths)
{
	compact_rom_entry const roms[] = {
		romdef::system_bios(1, "a", "A"),
		romdef::default_bios("a"),
		romdef::region("one", 0x8000),
		romdef::load("a.bin", 0, 0x1000, "R00000000"),
		romdef::cont(0x2000, 0x1000),
		romdef::cont(0x4000, 0x1000),
		romdef::reload(0x6000, 0x800),
		romdef::fill(0x7000, 0x10, 0),
		romdef::load("b.bin", 0x7800, 0x400, "R00000000"),
		romdef::ignore(0x400),
		romdef::parameter("speed", "1"),
		romdef::region("two", 0x10),
		romdef::load("c.bin", 0, 0x10, "R00000000"),
		romdef::parameter("last", "2"),
		romdef::end() };
	std::vector<rom_entry> const list = build_rom_entry_list(roms);

	rom_entry const *const one = first_rom_region(list.data());
	ASSERT_NE(nullptr, one);
	EXPECT_EQ("one", one->name());

	rom_entry const *const a = first_rom_file(one);
	ASSERT_NE(nullptr, a);
	EXPECT_EQ("a.bin", a->name());
	// three reads of 0x1000 in the first pass; the reload pass is shorter
	EXPECT_EQ(0x3000U, rom_file_total_length(a));

	rom_entry const *const b = next_rom_file(a);
	ASSERT_NE(nullptr, b);
	EXPECT_EQ(0x800U, rom_file_total_length(b));
	EXPECT_EQ(nullptr, next_rom_file(b));

	rom_entry const *const two = next_rom_region(b);
	ASSERT_NE(nullptr, two);
	EXPECT_EQ("two", two->name());
	// only parameters follow the last region
	EXPECT_EQ(nullptr, next_rom_region(two));
}
