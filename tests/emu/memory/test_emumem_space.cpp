// The concrete address spaces: their masks, the reference check, the plain
// access function table, inspection, RAM, bank, device-map, port and view
// installation, unmapping, taps, and the announcements of every change.

#include "emu/memory/emumem_fixture.h"
#include "memory/emumem.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace memtest;

namespace {

// Builds a machine with a single program space and no map, so after start() the space is unmapped
// and a test installs what it needs. The caller must still call start() before using the space.
test_machine one_space(int width, int addrbits, int shift, int endian = ENDIANNESS_LITTLE)
{
	return test_machine({ { AS_PROGRAM, address_space_settings("program", endian, u8(width), u8(addrbits), s8(shift)), nullptr } });
}

// the announcements a space makes, in order
struct change_log
{
	// Kinds are kept as plain integers so that tests can compare them with short lists of READ
	// (1), WRITE (2) and READWRITE (3).
	std::vector<int> kinds;
	// Declared after the list, so it is destroyed first and no announcement can arrive once the
	// list is gone.
	util::notifier_subscription sub;

	// The delegate captures this object's address, so a log must stay where it was constructed for
	// as long as it is subscribed.
	explicit change_log(address_space &space)
		: sub(space.add_change_notifier(delegate<void (read_or_write)>([this] (read_or_write k) { kinds.push_back(int(k)); }, "change_log")))
	{
	}
};

// the entry of a map dump that covers an address
memory_entry const *entry_at(std::vector<memory_entry> const &map, offs_t address)
{
	// Both bounds are inclusive. The result points into the vector passed in, so callers keep the
	// dump in a variable while they use the entry.
	for (memory_entry const &e : map)
		if (e.start <= address && address <= e.end)
			return &e;
	return nullptr;
}


//**************************************************************************
//  LIFECYCLE AND REFERENCE CHECK
//**************************************************************************

TEST(MemorySpace, MasksAndDigits)
{
	// Digits are address bits divided by four and rounded up: 14 bits need 4 digits and 20 bits
	// need 5. The last row gives the logical address 24 bits on a 16-bit bus, so the two sets must
	// be computed apart.
	struct mask_case { int addrbits, logbits; offs_t mask, logmask; int digits, logdigits; };
	for (mask_case const &c : {
			mask_case{ 32, 32, 0xffffffff, 0xffffffff, 8, 8 },
			mask_case{ 16, 16, 0xffff, 0xffff, 4, 4 },
			mask_case{ 14, 14, 0x3fff, 0x3fff, 4, 4 },
			mask_case{ 20, 20, 0xfffff, 0xfffff, 5, 5 },
			mask_case{ 16, 24, 0xffff, 0xffffff, 4, 6 } })
	{
		test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, u8(c.addrbits), 0, u8(c.logbits), 0), nullptr } });
		tm.start();
		address_space &s = tm.space();
		EXPECT_EQ(c.mask, s.addrmask()) << c.addrbits;
		EXPECT_EQ(c.logmask, s.logaddrmask()) << c.logbits;
		EXPECT_EQ(c.digits, s.addrchars()) << c.addrbits;
		EXPECT_EQ(c.logdigits, s.logaddrchars()) << c.logbits;
	}
}

TEST(MemorySpace, AllocationByByteOrderAndAgain)
{
	// any byte order other than 1 is little-endian
	test_machine tm = one_space(16, 16, 0, 7);
	tm.start();
	// The unit 1234 tells the byte orders apart: little-endian has 34 at the lower address,
	// big-endian would have 12 there.
	std::vector<u16> ram(0x80, 0x1234);
	tm.space().install_ram(0x0000, 0x00ff, ram.data());
	EXPECT_EQ(0x34, tm.space().read_8(0x0000));
	EXPECT_EQ(0x12, tm.space().read_8(0x0001));

	// allocating again replaces the space; the old one is gone
	util::notifier_subscription const old = tm.space().add_change_notifier(delegate<void (read_or_write)>([] (read_or_write) { }, "n"));
	EXPECT_TRUE(old.active());
	tm.machine().memory().allocate_spaces(tm.device());
	EXPECT_FALSE(old.active());
	EXPECT_EQ(1, tm.device().space_count());
	// The RAM installed earlier went with the old space. The space is fetched again here, because
	// a reference kept from before the second allocation would dangle.
	EXPECT_EQ("unmapped", tm.space().handler_name_at(READ, 0x0000));
}

TEST(MemorySpace, FreshSpaceIsUnmappedEverywhere)
{
	test_machine tm = one_space(16, 20, 0, ENDIANNESS_BIG);
	tm.start();
	address_space &s = tm.space();
	// A dump is a pair of lists, reads first and writes second.
	auto const maps = s.dump_maps();
	ASSERT_FALSE(maps.first.empty());
	// The first entry must begin at 0 and the last end at fffff, the top of a 20-bit bus. The loop
	// below then checks the handlers in between.
	EXPECT_EQ(0u, maps.first.front().start);
	EXPECT_EQ(0xfffffu, maps.first.back().end);
	for (auto const *side : { &maps.first, &maps.second })
		for (memory_entry const &e : *side)
			EXPECT_EQ("unmapped", e.entry->handler_name());
	// The bottom, a middle address and the last 16-bit unit, fffff rounded down to fffffe's place
	// at ffffe.
	for (offs_t a : { 0x0u, 0x4000u, 0xffffeu })
	{
		EXPECT_EQ("unmapped", s.handler_name_at(READ, a));
		EXPECT_EQ(nullptr, s.read_pointer(a));
		EXPECT_EQ(nullptr, s.write_pointer(a));
	}
	EXPECT_EQ(0u, tm.reference_errors());
}

// The check compares the count stored in a handler with the references really found. The test
// spoils two counts on purpose and puts them right before the machine goes.
TEST(MemorySpace, ReferenceCheckReportsEveryWrongCount)
{
	test_machine tm = one_space(8, 16, 0);
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> ram(0x100);
	s.install_ram(0x0000, 0x00ff, ram.data());
	s.install_rom(0x0100, 0x01ff, ram.data());

	// one count too high, one too low: both are reported
	handler_entry *const nop = s.nop_read_handler();
	handler_entry *const unmap = s.unmapped_read_handler();
	u32 const nops = nop->reference_count();
	// Two references that nothing holds are added here and one to the unmapped handler below, so
	// both stored counts exceed the real ones.
	nop->add_references(2);
	unmap->add_references();
	// The report goes to standard error, so it must be captured around the call.
	testing::internal::CaptureStderr();
	// The result is the number of handlers with a wrong count, 2 here, not the sum of the
	// differences, which would be 3.
	EXPECT_EQ(2u, s.reference_count_errors());
	std::string const report = testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos, report.find(util::string_format("Reference count error on handler \"nop\" stored %u real %u.\n", nops + 2, nops)));
	EXPECT_NE(std::string::npos, report.find("Reference count error on handler \"unmapped\" stored "));
	// The death test runs the statement in a child process. The counts in this process stay
	// spoiled and are released by hand below.
	EXPECT_DEATH(s.check_reference_counts(), "Reference count error on handler \"nop\"");
	nop->release_reference();
	nop->release_reference();
	unmap->release_reference();
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemorySpace, SubscriptionsOutliveTheirSpace)
{
	// Both handles are declared outside the inner scope, so they outlive the machine and the space
	// they refer to.
	util::notifier_subscription sub;
	memory_passthrough_handler tap;
	{
		test_machine tm = one_space(8, 16, 0);
		tm.start();
		std::vector<u8> ram(0x100);
		tm.space().install_ram(0x0000, 0x00ff, ram.data());
		tap = tm.space().install_readwrite_tap(0x0000, 0x00ff, 0, "t", tap_function<u8>([] (offs_t, u8 &, u8) { }), tap_function<u8>([] (offs_t, u8 &, u8) { }));
		sub = tm.space().add_change_notifier(delegate<void (read_or_write)>([] (read_or_write) { }, "n"));
		EXPECT_TRUE(tap.active());
	}
	// the space went with its taps and owners: both handles are inert now
	EXPECT_FALSE(tap.active());
	// Removing through an inert handle and assigning over an inert subscription must do nothing.
	// Both would otherwise reach into the destroyed space.
	tap.remove();
	sub = util::notifier_subscription();
}


//**************************************************************************
//  FAST ACCESS AND INSPECTION
//**************************************************************************

TEST(MemorySpace, AccessTableMatchesTheTypedAccessors)
{
	// The byte order decides how an access wider than the bus is put together, so both orders are
	// compared.
	for (int endian : { ENDIANNESS_LITTLE, ENDIANNESS_BIG })
	{
		test_machine tm = one_space(16, 16, 0, endian);
		tm.start();
		address_space &s = tm.space();
		std::vector<u16> ram(0x800);
		// Both bytes change from one unit to the next (1234, 1335, 1436), so reading a
		// neighbouring unit or swapping lanes gives a different value.
		for (std::size_t i = 0; i < ram.size(); ++i)
			ram[i] = u16(i * 0x0101 + 0x1234);
		s.install_ram(0x0000, 0x0fff, ram.data());
		fast_access_table t;
		// The table is filled for this space, yet the space is still passed to each call, since
		// the entries are plain functions.
		s.fill_accessors(t);
		// The list mixes addresses aligned for 16, 32 and 64 bits with two odd ones, where the
		// table must treat the low bits as the member functions do.
		for (offs_t a : { 0x100u, 0x102u, 0x104u, 0x108u, 0x101u, 0x103u })
		{
			EXPECT_EQ(s.read_8(a), t.read_8(s, a)) << a;
			EXPECT_EQ(s.read_16(a), t.read_16(s, a)) << a;
			EXPECT_EQ(s.read_16_masked(a, 0xff00), t.read_16_masked(s, a, 0xff00)) << a;
			EXPECT_EQ(s.read_32(a), t.read_32(s, a)) << a;
			EXPECT_EQ(s.read_32_masked(a, 0x00ffff00), t.read_32_masked(s, a, 0x00ffff00)) << a;
			EXPECT_EQ(s.read_64(a), t.read_64(s, a)) << a;
			// The mask keeps the two outer bytes of the 64 bits, so the units in the middle of the
			// access contribute nothing.
			EXPECT_EQ(s.read_64_masked(a, 0xff000000000000ffULL), t.read_64_masked(s, a, 0xff000000000000ffULL)) << a;
		}
		t.write_8(s, 0x201, 0xab);
		EXPECT_EQ(0xab, s.read_8(0x201));
		t.write_16(s, 0x202, 0xbeef);
		EXPECT_EQ(0xbeef, s.read_16(0x202));
		// Mask 00ff replaces the low byte: beef with 1122 becomes be22.
		t.write_16_masked(s, 0x202, 0x1122, 0x00ff);
		EXPECT_EQ(0xbe22, s.read_16(0x202));
		t.write_32(s, 0x204, 0xcafef00d);
		EXPECT_EQ(0xcafef00du, s.read_32(0x204));
		// The mask covers the upper half alone, so cafe is cleared and f00d stays.
		t.write_32_masked(s, 0x204, 0, 0xffff0000);
		EXPECT_EQ(0x0000f00du, s.read_32(0x204));
		EXPECT_EQ(0u, tm.reference_errors());
	}
}

// The table entries and the member functions differ for some unaligned 64-bit writes. The test
// pins down both results, so neither can be replaced by the other without notice.
TEST(MemorySpace, AccessTableWidestWritesReachTheNextUnit)
{
	// 32-bit bus: the write_64 entry writes three units where write_64 writes two
	{
		test_machine tm = one_space(32, 16, 0);
		tm.start();
		address_space &s = tm.space();
		std::vector<u32> ram(0x400, 0);
		s.install_ram(0x0000, 0x0fff, ram.data());
		fast_access_table t;
		s.fill_accessors(t);
		// Address 102 is two bytes into unit 40. The low 16 bits, 7788, go to the top of that unit
		// and the next 32 bits fill unit 41. The upper 16 bits, 1122, are not written.
		s.write_64(0x102, 0x1122334455667788ULL);
		EXPECT_EQ(0x77880000u, ram[0x40]);
		EXPECT_EQ(0x33445566u, ram[0x41]);
		EXPECT_EQ(0u, ram[0x42]);
		// The same offset through the table carries on into a third unit, 82, which receives the
		// 1122.
		t.write_64(s, 0x202, 0x1122334455667788ULL);
		EXPECT_EQ(0x77880000u, ram[0x80]);
		EXPECT_EQ(0x33445566u, ram[0x81]);
		EXPECT_EQ(0x00001122u, ram[0x82]);
	}
	// 64-bit bus: write_64 stays in its unit, the write_64_masked entry does not
	{
		test_machine tm = one_space(64, 16, 0);
		tm.start();
		address_space &s = tm.space();
		std::vector<u64> ram(0x200, 0);
		s.install_ram(0x0000, 0x0fff, ram.data());
		fast_access_table t;
		s.fill_accessors(t);
		// On a 64-bit bus the low three address bits are dropped here: 103 falls in unit 20 and
		// the value is stored there unshifted.
		t.write_64(s, 0x103, 0x1122334455667788ULL);
		EXPECT_EQ(0x1122334455667788ULL, ram[0x20]);
		EXPECT_EQ(0u, ram[0x21]);
		s.write_64_masked(0x203, 0x1122334455667788ULL, ~u64(0));
		EXPECT_EQ(0x1122334455667788ULL, ram[0x40]);
		// Address 303 is three bytes into unit 60, so the value moves up by 24 bits. Its top three
		// bytes, 112233, spill into unit 61.
		t.write_64_masked(s, 0x303, 0x1122334455667788ULL, ~u64(0));
		EXPECT_EQ(0x4455667788000000ULL, ram[0x60]);
		EXPECT_EQ(0x0000000000112233ULL, ram[0x61]);
	}
}

TEST(MemorySpace, PointersAndNamesBySide)
{
	test_machine tm = one_space(8, 16, 0);
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> rom(0x1000), ram(0x1000);
	s.install_rom(0x0000, 0x0fff, rom.data());
	EXPECT_EQ(rom.data() + 0x123, s.read_pointer(0x0123));
	EXPECT_EQ(nullptr, s.write_pointer(0x0123));
	// This covers the same addresses as the ROM but changes the write side alone, so reads and
	// writes now end in different memory.
	s.install_writeonly(0x0000, 0x0fff, ram.data());

	// kind 1 is the read side, any other the write side
	EXPECT_EQ("memory@0", s.handler_name_at(READ, 0x10));
	for (int kind : { 0, 2, 3 })
		EXPECT_EQ("memory@0", s.handler_name_at(read_or_write(kind), 0x10));
	// After this the two sides differ at address 10, which makes the kinds tested below tell which
	// side they pick.
	s.unmap_read(0x0000, 0x00ff);
	EXPECT_EQ("unmapped", s.handler_name_at(READ, 0x10));
	for (int kind : { 0, 2, 3 })
		EXPECT_EQ("memory@0", s.handler_name_at(read_or_write(kind), 0x10)) << kind;

	// a tap gives no direct access
	memory_passthrough_handler const tap = s.install_write_tap(0x0800, 0x08ff, 0, "w", tap_function<u8>([] (offs_t, u8 &, u8) { }));
	EXPECT_EQ(nullptr, s.write_pointer(0x0800));
	// Address 900 is the first one past the tap, so the direct pointer is available again.
	EXPECT_EQ(ram.data() + 0x900, s.write_pointer(0x0900));
	EXPECT_EQ(0u, tm.reference_errors());
}


//**************************************************************************
//  RAM, BANKS AND DEVICE MAPS
//**************************************************************************

TEST(MemorySpace, RamRangesMirrorsAndSides)
{
	test_machine tm = one_space(8, 16, 0);
	tm.start();
	address_space &s = tm.space();
	change_log log(s);
	std::vector<u8> ram(0x1000);
	// Each byte holds the low eight bits of its offset, so a read shows which offset it reached:
	// 123 gives 23.
	for (std::size_t i = 0; i < ram.size(); ++i)
		ram[i] = u8(i);

	// a whole aligned block with the mirror bits just above it: one range
	s.install_ram(0x0000, 0x0fff, ram.data(), 0x3000);
	for (offs_t a : { 0x1000u, 0x2000u, 0x3000u })
		EXPECT_EQ(0x23, s.read_8(a + 0x123)) << a;
	auto maps = s.dump_maps();
	ASSERT_NE(nullptr, entry_at(maps.first, 0x2000));
	EXPECT_EQ(0x0000u, entry_at(maps.first, 0x2000)->start);
	EXPECT_EQ(0x3fffu, entry_at(maps.first, 0x2000)->end);

	// not a whole block: the copies stay apart
	s.install_rom(0x8000, 0x8bff, ram.data(), 0x1000);
	maps = s.dump_maps();
	EXPECT_EQ(0x8bffu, entry_at(maps.first, 0x8000)->end);
	EXPECT_EQ(0x9000u, entry_at(maps.first, 0x9000)->start);
	EXPECT_EQ("unmapped", s.handler_name_at(READ, 0x8c00));
	EXPECT_EQ(0x23, s.read_8(0x9123));
	EXPECT_EQ("unmapped", s.handler_name_at(WRITE, 0x9123));
	// ROM changes the read side alone, so the second announcement is READ.
	EXPECT_EQ((std::vector<int>{ READWRITE, READ }), log.kinds);

	// RAM over the middle of an older range leaves the older handler both ends
	std::vector<u8> other(0x100, 0xee);
	// The new block splits the older range. The bytes right outside it must still come from the
	// old memory at their old offsets: 3ff reads ff and 500 reads 00.
	s.install_ram(0x0400, 0x04ff, other.data());
	EXPECT_EQ(0xee, s.read_8(0x0400));
	EXPECT_EQ(0xff, s.read_8(0x03ff));
	EXPECT_EQ(0x00, s.read_8(0x0500));
	EXPECT_EQ(0u, tm.reference_errors());

	// the range is checked before anything happens
	log.kinds.clear();
	test_machine tm16 = one_space(16, 16, 0);
	tm16.start();
	EXPECT_EQ("install_ram_generic: In range 1-fff mirror 0, start address has low bits set, did you mean 0 ?\n",
			fatal_text([&] { tm16.space().install_ram(0x0001, 0x0fff, ram.data()); }));
	// A null pointer is refused by the same function that checks the range, and before the space
	// announces anything.
	EXPECT_EQ("install_ram_generic: In range 0-fff mirror 0, no memory to install.\n",
			fatal_text([&] { s.install_ram(0x0000, 0x0fff, nullptr); }));
	EXPECT_TRUE(log.kinds.empty());
}

TEST(MemorySpace, BanksFollowTheirEntry)
{
	test_machine tm = one_space(8, 16, 0);
	tm.start();
	address_space &s = tm.space();
	change_log log(s);
	std::vector<u8> a(0x1000, 0xaa), b(0x1000, 0xbb);
	memory_bank *const bank = tm.machine().memory().bank_alloc(tm.device(), ":wbank");
	bank->configure_entry(0, a.data());
	bank->configure_entry(1, b.data());
	// Installing the bank on the write side leaves reads at the same addresses unmapped and is
	// announced as WRITE.
	s.install_write_bank(0x4000, 0x4fff, bank);
	EXPECT_EQ(std::vector<int>{ WRITE }, log.kinds);
	EXPECT_EQ("unmapped", s.handler_name_at(READ, 0x4000));
	EXPECT_EQ("Bank ':wbank'", s.handler_name_at(WRITE, 0x4000));
	s.write_8(0x4001, 1);
	// Switching the entry redirects the installed bank in place: the first write lands in a and
	// the second in b, at the same address.
	bank->set_entry(1);
	s.write_8(0x4001, 2);
	EXPECT_EQ(1, a[1]);
	EXPECT_EQ(2, b[1]);
	EXPECT_EQ(b.data() + 0x10, s.write_pointer(0x4010));
	// Still the single announcement from the installation, so a listener on the space does not
	// hear about entry changes.
	EXPECT_EQ(std::vector<int>{ WRITE }, log.kinds);

	s.install_read_bank(0x5000, 0x5fff, bank);
	s.install_readwrite_bank(0x6000, 0x6fff, bank);
	EXPECT_EQ((std::vector<int>{ WRITE, READ, READWRITE }), log.kinds);
	// The bank was moved to entry 1 before this installation, and the new range follows the
	// current entry as well.
	EXPECT_EQ(0xbb, s.read_8(0x6000));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemorySpace, DeviceMapsAtRunTime)
{
	test_machine tm = one_space(8, 16, 0);
	tm.start();
	address_space &s = tm.space();
	// Addresses in the map are relative to the place where it is installed. With the start at
	// 8000, entry 100-1ff answers at 8100-81ff.
	address_map_delegate map([] (address_map &m)
	{
		m(0x000, 0x0ff).r(emu::read_delegate_o<u8>([] (offs_t o) { return u8(0x10 + o); }, "first"));
		m(0x100, 0x1ff).r(emu::read_delegate_o<u8>([] (offs_t o) { return u8(0x20 + o); }, "second"));
		// The installed range is 1000 addresses long. This entry crosses its end and is cut at
		// fff, while the one after it starts beyond the end and is dropped.
		m(0xf00, 0x10ff).r(emu::read_delegate_o<u8>([] (offs_t o) { return u8(0x30 + o); }, "cut"));
		m(0x1000, 0x10ff).r(emu::read_delegate_o<u8>([] (offs_t) { return u8(0x99); }, "dropped"));
	}, "map");
	s.install_device_delegate(0x8000, 0x8fff, tm.device(), map);
	EXPECT_EQ(0x11, s.read_8(0x8001));
	// The handler's offset counts from the start of its own entry: 8102 is offset 2 of the second
	// one, so the result is 20 + 2 in hexadecimal.
	EXPECT_EQ(0x22, s.read_8(0x8102));
	EXPECT_EQ("cut", s.handler_name_at(READ, 0x8fff));
	EXPECT_EQ("unmapped", s.handler_name_at(READ, 0x9000));
	EXPECT_EQ(0u, tm.reference_errors());

	// memory that would have to be made now is refused
	address_map_delegate late([] (address_map &m) { m(0x000, 0x0ff).ram(); }, "late");
	EXPECT_EQ("Trying to create memory in range 8000-80FF too late\n", fatal_text([&] { s.install_device_delegate(0x8000, 0x80ff, tm.device(), late); }));
	EXPECT_EQ("install_device_delegate: In range 8000-7fff, start address is after the end address.\n",
			fatal_text([&] { s.install_device_delegate(0x8000, 0x7fff, tm.device(), map); }));
}


//**************************************************************************
//  PORTS AND UNMAPPING
//**************************************************************************

TEST(MemorySpace, MissingPortsChangeNothing)
{
	test_machine tm = one_space(16, 16, 0);
	tm.start();
	address_space &s = tm.space();
	change_log log(s);
	EXPECT_EQ("Attempted to map non-existent port 'KEYS' for read in space program of device ':'\n",
			fatal_text([&] { s.install_read_port(0x10, 0x11, "KEYS"); }));
	EXPECT_EQ("Attempted to map non-existent port 'LEDS' for write in space program of device ':'\n",
			fatal_text([&] { s.install_write_port(0x10, 0x11, "LEDS"); }));
	// The range is checked before the port is looked up: KEYS does not exist here either, yet the
	// message is about the end address. The text names the read/write function because one-sided
	// installations go through it.
	EXPECT_EQ("install_readwrite_port: In range 10-10 mirror 0, end address has low bits unset, did you mean 11 ?\n",
			fatal_text([&] { s.install_read_port(0x10, 0x10, "KEYS"); }));
	EXPECT_TRUE(log.kinds.empty());

	// no tag on either side: the range is still checked, and a write change announced
	s.install_readwrite_port(0x10, 0x11, 0, 0, std::string(), std::string());
	EXPECT_EQ(std::vector<int>{ WRITE }, log.kinds);
	EXPECT_EQ("unmapped", s.handler_name_at(READ, 0x10));
	EXPECT_EQ(0u, tm.reference_errors());
}

// Plain unmapping shares the handlers that the space owns, and their reference counts show it.
// Asking for flags needs a separate handler, since flags on a shared one would apply wherever it
// is used.
TEST(MemorySpace, UnmappingUsesTheSharedHandlersOrNewOnes)
{
	test_machine tm = one_space(8, 13, 0);
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> ram(0x2000);
	s.install_ram(0x0000, 0x1fff, ram.data());
	change_log log(s);

	// level 0 of 13 bits: one entry per address
	u32 const before = s.unmapped_read_handler()->reference_count();
	s.unmap_readwrite(0x0000, 0x0fff);
	// One reference is held for each of the 1000 (hexadecimal) addresses, which is what the
	// reference check counts.
	EXPECT_EQ(before + 0x1000, s.unmapped_read_handler()->reference_count());
	s.nop_readwrite(0x1000, 0x1fff);
	EXPECT_EQ("nop", s.handler_name_at(READ, 0x1000));
	EXPECT_EQ(0u, s.nop_read_handler()->flags());
	EXPECT_EQ(0u, tm.reference_errors());

	// flags make a handler of its own, with the unmapped bit added
	s.unmap_read(0x0000, 0x00ff, 0, 0x0001);
	auto const maps = s.dump_maps();
	handler_entry *const own = entry_at(maps.first, 0x0000)->entry;
	EXPECT_NE(s.unmapped_read_handler(), own);
	EXPECT_EQ(0x10001u, own->flags());
	s.unmap_write(0x0000, 0x00ff);
	EXPECT_EQ((std::vector<int>{ READWRITE, READWRITE, READ, WRITE }), log.kinds);
	EXPECT_EQ(0u, tm.reference_errors());

	test_machine tm32 = one_space(32, 16, 0);
	tm32.start();
	// A 32-bit unit covers four addresses, so 0-3 passes. The range 2-5 has the same length but
	// straddles two units and is refused.
	tm32.space().unmap_readwrite(0x0000, 0x0003);
	EXPECT_EQ("unmap_generic: In range 2-5 mirror 0, start address has low bits set, did you mean 0 ?\n",
			fatal_text([&] { tm32.space().unmap_readwrite(0x0002, 0x0005); }));
}


//**************************************************************************
//  TAPS
//**************************************************************************

TEST(MemorySpace, TapOwnersAndAnnouncements)
{
	test_machine tm = one_space(8, 16, 0);
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> ram(0x10000, 0x5a);
	s.install_ram(0x0000, 0xffff, ram.data());
	change_log log(s);

	int calls = 0;
	// One function object serves reads and writes, so the counter adds up calls from both sides.
	auto const count = tap_function<u8>([&] (offs_t, u8 &, u8) { ++calls; });
	memory_passthrough_handler owner = s.install_readwrite_tap(0x1000, 0x10ff, 0, "a", count, count);
	EXPECT_EQ(std::vector<int>{ READWRITE }, log.kinds);
	ASSERT_TRUE(owner.active());
	auto const impl = owner.impl();
	// Passing the existing owner adds the tap to it, so the returned handle can be dropped and one
	// remove() later takes out both installations.
	s.install_read_tap(0x3000, 0x30ff, 0, "b", count, &owner);
	EXPECT_EQ(impl, owner.impl());
	// The read/write tap made two handlers and the read tap one.
	EXPECT_EQ(3u, impl->handlers().size());

	// a tap is a passthrough: flags 0x80000, named after what it stands before
	auto const maps = s.dump_maps();
	EXPECT_EQ(handler_entry::F_PASSTHROUGH, entry_at(maps.first, 0x1000)->entry->flags());
	// The name puts the tap's own name in brackets before that of the handler it passes the access
	// on to.
	EXPECT_EQ("(a) memory@0", s.handler_name_at(READ, 0x1000));
	s.read_8(0x1000);
	s.write_8(0x1000, 1);
	s.read_8(0x3000);
	EXPECT_EQ(3, calls);
	EXPECT_EQ(0u, tm.reference_errors());

	// removal announces before the taps go
	std::string during;
	// The listener looks the handler up during the announcement. It still finds the tap, so
	// listeners must not expect the final state of the space at that moment.
	auto const watch = s.add_change_notifier(delegate<void (read_or_write)>([&] (read_or_write) { during = s.handler_name_at(READ, 0x3000); }, "watch"));
	log.kinds.clear();
	owner.remove();
	EXPECT_EQ("(b) memory@0", during);
	// Taking out three handlers over two ranges is one announcement, READWRITE because both sides
	// are affected.
	EXPECT_EQ(std::vector<int>{ READWRITE }, log.kinds);
	EXPECT_EQ("memory@0", s.handler_name_at(READ, 0x3000));
	s.read_8(0x1000);
	s.write_8(0x1000, 1);
	s.read_8(0x3000);
	// The same three accesses ran again without adding to the count, so the taps are gone on both
	// sides and at both ranges.
	EXPECT_EQ(3, calls);
	// The test still holds the shared state behind the handle, which is why it can look into it
	// after the removal. It must have let go of its handlers.
	EXPECT_TRUE(impl->handlers().empty());
	EXPECT_EQ(0u, tm.reference_errors());

	// taps of another width than the bus
	EXPECT_EQ("Trying to install a 16-bits wide bus read tap in a 8-bits wide bus\n",
			fatal_text([&] { s.install_read_tap(0, 0xff, 0, "w", tap_function<u16>([] (offs_t, u16 &, u16) { })); }));
	test_machine tm16 = one_space(16, 16, 0);
	tm16.start();
	EXPECT_EQ("Tryingw to install a 32-bits wide bus read/write tap in a 16-bits wide bus\n",
			fatal_text([&] { tm16.space().install_readwrite_tap(0, 0xff, 0, "w", tap_function<u32>([] (offs_t, u32 &, u32) { }), tap_function<u32>([] (offs_t, u32 &, u32) { })); }));
	EXPECT_EQ("install_write_tap: In range 1-ff mirror 0, start address has low bits set, did you mean 0 ?\n",
			fatal_text([&] { tm16.space().install_write_tap(1, 0xff, 0, "w", tap_function<u16>([] (offs_t, u16 &, u16) { })); }));
}

TEST(MemorySpace, AnnouncementsTellWhetherOnlyTapsChanged)
{
	test_machine tm = one_space(8, 16, 0);
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> ram(0x10000, 0x5a);
	std::vector<u8> more(0x100, 0);
	s.install_ram(0x0000, 0xffff, ram.data());

	// each announcement as its kind, with 't' when only taps changed
	std::vector<std::string> heard;
	bool install_inside = false;
	auto const sub = s.add_change_notifier(delegate<void (read_or_write)>([&] (read_or_write k)
	{
		heard.push_back(std::to_string(int(k)) + (s.passthroughs_changing() ? "t" : ""));
		if (install_inside)
		{
			// a handler installed while a tap is announced is a change of its
			// own, told as such; the tap's cause holds again after it
			install_inside = false;
			s.install_writeonly(0x2000, 0x20ff, more.data());
			heard.push_back(s.passthroughs_changing() ? "after t" : "after");
		}
	}, "heard"));

	auto const none = tap_function<u8>([] (offs_t, u8 &, u8) { });
	memory_passthrough_handler tap = s.install_read_tap(0x1000, 0x10ff, 0, "r", none);
	// The tap joins the owner of the first, so the removal below covers a read tap and a
	// read/write tap and is told as 3t.
	s.install_readwrite_tap(0x1000, 0x10ff, 0, "rw", none, none, &tap);
	tap.remove();
	s.install_rom(0x3000, 0x30ff, ram.data());
	EXPECT_EQ((std::vector<std::string>{ "1t", "3t", "3t", "1" }), heard);
	EXPECT_FALSE(s.passthroughs_changing());

	heard.clear();
	install_inside = true;
	tap = s.install_read_tap(0x1000, 0x10ff, 0, "r", none);
	// The inner installation is heard as a plain 2 although a tap announcement is in progress, and
	// the flag is back afterwards. It must be saved and restored around a change, not simply
	// cleared.
	EXPECT_EQ((std::vector<std::string>{ "1t", "2", "after t" }), heard);
	EXPECT_FALSE(s.passthroughs_changing());
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemorySpace, AHandleOfAnotherSpaceMakesANewOwner)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), nullptr },
			{ AS_IO, address_space_settings("io", ENDIANNESS_LITTLE, 8, 8, 0), nullptr } });
	tm.start();
	std::vector<u8> ram(0x10000);
	tm.space(AS_PROGRAM).install_ram(0x0000, 0xffff, ram.data());
	tm.space(AS_IO).install_ram(0x00, 0xff, ram.data());
	int calls = 0;
	auto const count = tap_function<u8>([&] (offs_t, u8 &, u8) { ++calls; });
	memory_passthrough_handler prg = tm.space(AS_PROGRAM).install_read_tap(0x100, 0x1ff, 0, "p", count);
	// The handle belongs to the program space, so the tap cannot join it. A new owner is made, and
	// its handle has to be kept to remove the tap again.
	memory_passthrough_handler io = tm.space(AS_IO).install_read_tap(0x10, 0x1f, 0, "i", count, &prg);
	EXPECT_NE(prg.impl(), io.impl());

	// each handle takes out the taps of its own space
	prg.remove();
	// Removing the program tap must leave this one working, so the count goes to 1. After
	// io.remove() the same read leaves it there.
	tm.space(AS_IO).read_8(0x10);
	EXPECT_EQ(1, calls);
	io.remove();
	tm.space(AS_IO).read_8(0x10);
	EXPECT_EQ(1, calls);
	EXPECT_EQ(0u, tm.reference_errors());
}


//**************************************************************************
//  VIEWS AND CHANGE NOTIFICATION
//**************************************************************************

TEST(MemorySpace, ViewsAtMirroredCopiesAnnounceNothing)
{
	// the views outlive the machine, as a device's members would
	std::unique_ptr<memory_view> view, late;
	test_machine tm = one_space(8, 16, 0);
	tm.start();
	address_space &s = tm.space();
	change_log log(s);
	view = std::make_unique<memory_view>(tm.device(), "v");
	(*view)[0];
	// Mirror 8000 places the view at 4000-4fff and again at c000-cfff.
	s.install_view(0x4000, 0x4fff, 0x8000, *view);
	// Takes fresh dumps and asks whether both sides of an address lie inside the given view. An
	// entry outside views has an empty context, which must be ruled out before its first element
	// is read.
	auto const in_view = [&s] (offs_t a, memory_view const *v)
	{
		auto const maps = s.dump_maps();
		memory_entry const *const r = entry_at(maps.first, a);
		memory_entry const *const w = entry_at(maps.second, a);
		return r && w && !r->context.empty() && !w->context.empty() && r->context[0].view == v && w->context[0].view == v;
	};
	EXPECT_TRUE(in_view(0x4000, view.get()));
	EXPECT_TRUE(in_view(0xcfff, view.get()));
	EXPECT_FALSE(in_view(0x5000, view.get()));
	EXPECT_FALSE(in_view(0x8000, view.get()));
	EXPECT_TRUE(log.kinds.empty());
	// Installing the view announced nothing; selecting a slot does, since that changes what the
	// addresses lead to.
	view->select_slot(0);
	EXPECT_FALSE(log.kinds.empty());
	EXPECT_EQ(0u, tm.reference_errors());

	// a slot that cannot be populated fails after the roots are in place,
	// and that change is announced
	late = std::make_unique<memory_view>(tm.device(), "late");
	(*late)[0](0x2000, 0x20ff).portr("NOPE");
	log.kinds.clear();
	EXPECT_EQ("Attempted to map non-existent port ':NOPE' for read in space program of device ':'\n", fatal_text([&] { s.install_view(0x2000, 0x2fff, *late); }));
	EXPECT_EQ(std::vector<int>{ READWRITE }, log.kinds);
	// The view stays in the space after the failure, and the reference counts must balance in that
	// state too.
	EXPECT_TRUE(in_view(0x2000, late.get()));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemorySpace, ChangeNotificationPasses)
{
	test_machine tm = one_space(8, 16, 0);
	tm.start();
	address_space &s = tm.space();
	std::vector<std::string> calls;
	std::vector<util::notifier_subscription> subs;
	bool nest = false;
	auto const add = [&] (std::string name)
	{
		// The name is captured by value because it is a parameter of the function around it, gone
		// by the time of a call. The list, the space and the flag outlive the subscriptions' use.
		subs.push_back(s.add_change_notifier(delegate<void (read_or_write)>([&calls, &s, &nest, name] (read_or_write k)
		{
			calls.push_back(name + char('0' + int(k)));
			if (nest && name == "a")
			{
				// Cleared first, since the second inner call runs a whole pass and reaches this
				// listener again.
				nest = false;
				s.invalidate_caches(READ);        // already running: nobody
				s.invalidate_caches(READWRITE);   // a new part: a whole pass with 3
			}
		}, "n")));
	};
	add("a");
	add("b");
	add("c");

	// Kind 0 has neither the read nor the write bit, so nobody is called.
	s.invalidate_caches(read_or_write(0));
	EXPECT_TRUE(calls.empty());

	nest = true;
	s.invalidate_caches(READ);
	// Listener a hears the read pass and asks twice more. READ is already running and is dropped;
	// READWRITE adds the write part, so a, b and c hear 3. Then the outer pass goes on with b and
	// c.
	EXPECT_EQ((std::vector<std::string>{ "a1", "a3", "b3", "c3", "b1", "c1" }), calls);

	// the running set went back to what it was: a read change is heard again
	calls.clear();
	s.invalidate_caches(READ);
	EXPECT_EQ((std::vector<std::string>{ "a1", "b1", "c1" }), calls);

	// a freed slot is reused before the list grows
	subs[1] = util::notifier_subscription();
	add("d");
	calls.clear();
	s.invalidate_caches(WRITE);
	EXPECT_EQ((std::vector<std::string>{ "a2", "d2", "c2" }), calls);
	EXPECT_EQ(3u, s.change_notifier_count());
}

TEST(MemorySpace, NotifiersAddedOrDroppedDuringAPass)
{
	test_machine tm = one_space(8, 16, 0);
	tm.start();
	address_space &s = tm.space();
	std::vector<std::string> calls;
	// The handles are declared ahead of the listeners because the first one works on all of them
	// by reference while a pass is running.
	util::notifier_subscription first, second, added;
	first = s.add_change_notifier(delegate<void (read_or_write)>([&] (read_or_write)
	{
		calls.push_back("first");
		// The test for an active handle keeps a later pass from subscribing again. Adding comes
		// before dropping, so the new listener cannot take the place that the second one is about
		// to free.
		if (!added.active())
			added = s.add_change_notifier(delegate<void (read_or_write)>([&] (read_or_write) { calls.push_back("added"); }, "added"));
		second = util::notifier_subscription();
	}, "first"));
	second = s.add_change_notifier(delegate<void (read_or_write)>([&] (read_or_write) { calls.push_back("second"); }, "second"));

	// the second is dropped before its turn; the new one, beyond it, is heard
	s.invalidate_caches(READ);
	// The list may grow and lose members while it is being walked: the dropped listener is skipped
	// and the one added behind it still gets its turn in the same pass.
	EXPECT_EQ((std::vector<std::string>{ "first", "added" }), calls);
}

} // anonymous namespace
