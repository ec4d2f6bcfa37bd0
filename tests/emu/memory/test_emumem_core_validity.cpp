// The check of address maps before a system runs: every problem of every
// entry is reported on the error channel, and nothing stops the check.

#include "emu/memory/emumem_fixture.h"
#include "osd/output_capture.h"

#include "osdcore.h"
#include "runtime/validity.h"

#include <gtest/gtest.h>

using namespace memtest;

namespace {

using map_fn = std::function<void (address_map &)>;

// the messages of checking one space's map
std::vector<std::string> check(std::vector<space_setup> setup, int spacenum, compact_rom_entry const *roms = nullptr, int mapspace = -1)
{
	// The machine is declared before the map so that it outlives the map built from its device.
	test_machine tm(std::move(setup), roms);
	address_map map(tm.device(), spacenum);
	// Overwrites the space number held by the map, so that it disagrees with the one given to
	// check_validity. The default of -1 leaves the two equal.
	if (mapspace >= 0)
		map.m_spacenum = mapspace;
	// Created after the machine and the map, just before the check, so that the expected lists
	// only need to hold what the check itself reports.
	vorn_test::output_capture out;
	validity_checker valid;
	map.check_validity(valid, spacenum);
	return out.messages(OSD_OUTPUT_CHANNEL_ERROR);
}

// The default is space 1 because space 0 treats a ROM without memory differently: it falls back to
// the device's own region. Tests that want that rule pass 0.
std::vector<std::string> check_one(address_space_settings config, map_fn fn, int spacenum = 1, compact_rom_entry const *roms = nullptr)
{
	return check({ { spacenum, std::move(config), std::move(fn) } }, spacenum, roms);
}

// The shift of 0 on an 8-bit bus means one address per byte, so no start or end can be misaligned.
// With 16 address bits the bus mask is ffff.
address_space_settings data8() { return address_space_settings("data", ENDIANNESS_LITTLE, 8, 16, 0); }

TEST(MemoryMapValidity, EmptyMapAndSpaceNumber)
{
	// an empty map reports nothing, not even a space number that differs
	EXPECT_TRUE(check({ { 0, data8(), nullptr } }, 0, nullptr, 3).empty());

	std::vector<std::string> const expected{ "Space 0 has address space 2 handlers!\n" };
	EXPECT_EQ(expected, check({ { 0, data8(), [] (address_map &map) { map(0, 0xff).ram(); } } }, 0, nullptr, 2));
}

TEST(MemoryMapValidity, RangesAgainstTheGlobalMask)
{
	// One entry can give several lines, and the lines follow the order in which the entries were
	// added, so reordering entries here means reordering the expected list.
	auto const lines = check_one(data8(), [] (address_map &map)
	{
		map.global_mask(0xff);
		// Only the end breaks the mask: 1ff has bit 100 outside ff, while start 0 fits.
		map(0x00, 0x1ff).ram();
		map(0x00, 0xff).ram().mirror(0xff00);     // mirror and global mask cover the bus exactly
		// Mirror 100 is neither inside ff nor the whole remainder ff00, so it is refused. The
		// suggested value is what the mask leaves of it: 100 & ff = 0.
		map(0x00, 0xff).ram().mirror(0x100);
		// Breaks several rules at once. Start, end, mask and select each have bits above ff, and
		// since 100 ^ 1ff = ff, bit 100 never changes within the range, so the mask gets a second
		// complaint.
		map(0x100, 0x1ff).ram().mask(0x100).select(0x200);
	});
	std::vector<std::string> const expected{
		"In data memory range 0-1ff, end address is outside of the global address mask ff\n",
		"In data range 0-ff mask 0 mirror 100 select 0, mirror is outside of the global address mask ff, did you mean 0 ?\n",
		"In data memory range 100-1ff, start address is outside of the global address mask ff\n",
		"In data memory range 100-1ff, end address is outside of the global address mask ff\n",
		"In data range 100-1ff mask 100 mirror 0 select 200, mask is outside of the global address mask ff, did you mean 0 ?\n",
		"In data range 100-1ff mask 100 mirror 0 select 200, select is outside of the global address mask ff, did you mean 0 ?\n",
		"In data memory range 100-1ff, mask 100 is trying to unmask an unchanging address bit (100)\n" };
	EXPECT_EQ(expected, lines);
}

TEST(MemoryMapValidity, MaskMirrorAndSelectBits)
{
	auto const lines = check_one(data8(), [] (address_map &map)
	{
		// The changing bits are 1000 ^ 1fff = fff, exactly the mask.
		map(0x1000, 0x1fff).ram().mask(0x0fff);    // fine
		// 1fff & ~fff = 1000, a bit that is the same throughout the range.
		map(0x1000, 0x1fff).ram().mask(0x1fff);
		// Bit 80 changes within the range and is also set in the end address 1ff, so one mirror
		// gives two lines.
		map(0x100, 0x1ff).ram().mirror(0x80);
		// Bit 100 is constant but set in both start and end, so only the set-bit line appears.
		map(0x100, 0x1ff).ram().mirror(0x100);
		// Bit 1000 is clear and constant in 0-ff, so the only conflict is between mirror and
		// select.
		map(0x000, 0x0ff).ram().mirror(0x1000).select(0x1000);
		map(0x000, 0x0ff).ram().select(0x10);
		// A reversed range gives a single line, worded for the read handler, although ram() covers
		// writes too.
		map(0x20, 0x10).ram();
	});
	std::vector<std::string> const expected{
		"In data memory range 1000-1fff, mask 1fff is trying to unmask an unchanging address bit (1000)\n",
		"In data memory range 100-1ff, mirror 80 touches a changing address bit (80)\n",
		"In data memory range 100-1ff, mirror 80 touches a set address bit (80)\n",
		"In data memory range 100-1ff, mirror 100 touches a set address bit (100)\n",
		"In data memory range 0-ff, mirror 1000 touches a select bit (1000)\n",
		"In data memory range 0-ff, select 10 touches a changing address bit (10)\n",
		"In data memory range 0-ff, select 10 touches a set address bit (10)\n",
		"Wrong data memory read handler start = 00000020 > end = 00000010\n" };
	EXPECT_EQ(expected, lines);
}

TEST(MemoryMapValidity, AlignmentToTheHandlerWidth)
{
	map_fn const fn = [] (address_map &map)
	{
		// The no-op halves have no width of their own and count as bus-wide. With two addresses
		// per 16-bit word, 101 is odd, so read and write are each reported.
		map(0x101, 0x101).nopr().nopw();
		map(0x103, 0x103).r(&test_mem_device::reg_read, "memtest::reg_read");
	};

	// a 16-bit byte-addressed bus: whole-bus halves need two addresses, an
	// 8-bit device handler only one
	std::vector<std::string> const expected{
		"Wrong data memory read handler start = 00000101, end = 00000101 ALIGN = 2\n",
		"Wrong data memory write handler start = 00000101, end = 00000101 ALIGN = 2\n" };
	EXPECT_EQ(expected, check_one(address_space_settings("data", ENDIANNESS_LITTLE, 16, 16, 0), fn));

	// word addresses: every address is aligned
	EXPECT_EQ(std::vector<std::string>(), check_one(address_space_settings("data", ENDIANNESS_LITTLE, 16, 16, -1), fn));
	// an 8-bit bus: likewise
	EXPECT_EQ(std::vector<std::string>(), check_one(data8(), fn));

	// bit addresses: one bus word spans 16 addresses
	std::vector<std::string> const bits{ "Wrong data memory read handler start = 00000008, end = 00000017 ALIGN = 16\n" };
	EXPECT_EQ(bits, check_one(address_space_settings("data", ENDIANNESS_LITTLE, 16, 16, 3), [] (address_map &map)
	{
		// Sixteen addresses long, yet it starts at 8, in the middle of a word, and so straddles
		// two words. The length alone does not make a range aligned.
		map(0x08, 0x17).nopr();
		// Starts at 32 and ends at 63, which is two whole words.
		map(0x20, 0x3f).nopr();
	}));
}

TEST(MemoryMapValidity, RomAndRamNeedMemory)
{
	auto const lines = check_one(data8(), [] (address_map &map)
	{
		map(0x000, 0x0ff).rom();
		// writeonly() takes the place of the read side set by rom(), so the complaint is about
		// .writeonly() and not .rom().
		map(0x100, 0x1ff).rom().writeonly();
		map(0x200, 0x2ff).nopr().writeonly();
		map(0x300, 0x3ff).rom().writeonly().share("shr");      // fine
		map(0x400, 0x4ff).ram();                               // fine: anonymous memory
	});
	// These messages print ranges in upper-case hex (1FF), unlike the lower-case range checks
	// (1ff). The strings are compared exactly.
	std::vector<std::string> const expected{
		"data space memory map entry 0-FF has .rom() but no .region() or .share()\n",
		"data space memory map entry 100-1FF has .writeonly() but no .share()\n",
		"data space memory map entry 200-2FF has .writeonly() but no .share()\n" };
	EXPECT_EQ(expected, lines);

	// in the first space a ROM without memory reads the device's own region,
	// which this device does not have
	std::vector<std::string> const implied{ "data space memory map entry 0-FFF references nonexistent region ':'\n" };
	EXPECT_EQ(implied, check_one(data8(), [] (address_map &map) { map(0x0000, 0x0fff).rom(); }, 0));
}

TEST(MemoryMapValidity, RegionsAreFoundSizedAndMatched)
{
	// Only a pointer is handed on, without a length, so the ROMENTRYTYPE_END entry has to stay
	// last.
	static compact_rom_entry const roms[] = {
		{ "rgn", nullptr, 0, 0x1000, ROMENTRYTYPE_REGION },
		{ "wide", nullptr, 0, 0x2000, ROMENTRYTYPE_REGION | (1 << 8) | 0x400 },    // 16-bit, big-endian
		{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };
	auto const lines = check_one(data8(), [] (address_map &map)
	{
		map(0x0000, 0x0fff).rom().region("rgn", 0);        // fine
		// The size is checked from the offset: 800 + 1000 = 1800, beyond the region's 1000.
		map(0x0000, 0x0fff).rom().region("rgn", 0x800);
		// Well within the region's 2000, so only width and byte order are reported, each on its
		// own line.
		map(0x1000, 0x10ff).rom().region("wide", 0);
		map(0x2000, 0x20ff).ram().region("rgn", 0);
		map(0x3000, 0x30ff).portr("port").region("rgn", 0);
		map(0x4000, 0x40ff).rom().region("gone", 0);
		map(0x5000, 0x50ff).rom().region("rgn", 0).share("shr");
	}, 1, roms);
	// Some messages quote the tag as the map wrote it ('rgn'), others the absolute tag (':wide').
	std::vector<std::string> const expected{
		"data space memory map entry 0-FFF extends beyond region 'rgn' size (1000)\n",
		"data space is 8-bit but references 16-bit region ':wide'\n",
		"data space is little-endian but references big-endian region ':wide'\n",
		"data space memory map entry 2000-20FF references memory region rgn, but wants to write to it\n",
		"data space memory map entry 3000-30FF references memory region rgn, but can't read it\n",
		"data space memory map entry 4000-40FF references nonexistent region 'gone'\n",
		"data space memory map entry 5000-50FF has both .region() and .share()\n" };
	EXPECT_EQ(expected, lines);

	// a 16-bit big-endian space matches the wide region; a byte region
	// matches any order
	auto const wide = check_one(address_space_settings("data", ENDIANNESS_BIG, 16, 16, 0), [] (address_map &map)
	{
		map(0x0000, 0x1fff).rom().region("wide", 0);
		map(0x0000, 0x0fff).rom().region("rgn", 0);
	}, 1, roms);
	std::vector<std::string> const wideexpected{ "data space is 16-bit but references 8-bit region ':rgn'\n" };
	EXPECT_EQ(wideexpected, wide);
}

TEST(MemoryMapValidity, DelegateDevicesAndTags)
{
	auto const lines = check_one(data8(), [] (address_map &map)
	{
		map(0x00, 0x00).r(&test_mem_device::reg_read, "memtest::reg_read", "nothere");
		map(0x01, 0x01).w(&test_mem_device::reg_write, "memtest::reg_write", "gone");
		// An empty tag and an omitted one both refer to the device itself, so neither half is
		// reported.
		map(0x02, 0x02).r(&test_mem_device::reg_read, "memtest::reg_read", "").w(&test_mem_device::reg_write, "memtest::reg_write");
		map(0x100, 0x1ff).bankr("bank1").bankw("Bank2");
		map(0x200, 0x2ff).ram().share("my share");
	});
	std::vector<std::string> const expected{
		"data space memory map entry reads from nonexistent device ':nothere'\n",
		"data space memory map entry writes to nonexistent device ':gone'\n",
		"Tag 'Bank2' contains upper-case characters\n",
		"Tag 'my share' contains spaces\n" };
	EXPECT_EQ(expected, lines);
}

TEST(MemoryMapValidity, ValidityRunChecksEveryMap)
{
	// Both spaces are called "data", which adds a name clash to the two map errors.
	test_machine tm({ { 0, data8(), [] (address_map &map) { map(0x20, 0x10).ram(); } },
			{ 1, data8(), [] (address_map &map) { map(0x00, 0xff).rom(); } } });
	vorn_test::output_capture out;
	validity_checker valid;
	// Goes through the device instead of one map. The clash is reported when space 1 is reached,
	// between the errors of the two maps.
	tm.device().check_validity(valid);
	std::vector<std::string> const expected{
		"Wrong data memory read handler start = 00000020 > end = 00000010\n",
		"Name for address space data (1) already used for space 0\n",
		"data space memory map entry 0-FF has .rom() but no .region() or .share()\n" };
	EXPECT_EQ(expected, out.messages(OSD_OUTPUT_CHANNEL_ERROR));
}

} // anonymous namespace
