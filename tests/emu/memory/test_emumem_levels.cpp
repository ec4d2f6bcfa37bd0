// The dispatch levels of up to 16 address bits on every bus, read and write
// side: plain, mirrored, narrower-than-bus and tap installation with the
// reference counts they leave, neighbour trimming, views and their slots,
// lookups and map dumps.  One suite runs over every pair and level size.

#include "emu/memory/emumem_level_fixture.h"
#include "memory/emumem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace memtest;

namespace {

// host memory with a recognisable byte at every position
std::vector<u8> pattern(std::size_t size, u8 seed)
{
	std::vector<u8> result(size);
	for (std::size_t i = 0; i != size; ++i)
		result[i] = u8(seed + i * 7 + (i >> 8));
	return result;
}

// the bus unit at `address` of host memory installed from `base`
u64 unit_of(level_case const &c, std::vector<u8> const &mem, offs_t base, offs_t address)
{
	std::size_t const offset = std::size_t((address - base) >> c.bus.unit_bits()) << c.bus.width;
	u64 value = 0;
	for (int i = (1 << c.bus.width) - 1; i >= 0; --i)
		value = (value << 8) | mem[offset + i];
	return value;
}

// memory installed from `base` serves the unit at `address` on the case's side
::testing::AssertionResult serves(address_space &s, level_case const &c, std::vector<u8> &mem, offs_t base, offs_t address)
{
	char buf[96];
	if (c.dir == READ)
	{
		u64 const got = read_unit(s, address);
		u64 const want = unit_of(c, mem, base, address);
		if (got == want)
			return ::testing::AssertionSuccess();
		std::snprintf(buf, sizeof(buf), "read %x gave %llx, memory holds %llx", address, (unsigned long long)got, (unsigned long long)want);
		return ::testing::AssertionFailure() << buf;
	}
	u64 const data = ~unit_of(c, mem, base, address) & c.bus.data_mask();
	write_unit(s, address, data);
	u64 const now = unit_of(c, mem, base, address);
	if (now == data)
		return ::testing::AssertionSuccess();
	std::snprintf(buf, sizeof(buf), "write %llx to %x left %llx in memory", (unsigned long long)data, address, (unsigned long long)now);
	return ::testing::AssertionFailure() << buf;
}

// the map dump of one side, without view contexts
std::vector<window> dump_side(address_space &s, read_or_write dir)
{
	auto const maps = s.dump_maps();
	std::vector<window> result;
	for (memory_entry const &e : (dir == WRITE) ? maps.second : maps.first)
		result.push_back(window{ e.start, e.end, e.entry });
	return result;
}

read_or_write other(read_or_write dir) { return (dir == READ) ? WRITE : READ; }

class DispatchLevels : public ::testing::TestWithParam<level_case>
{
protected:
	level_case const c = GetParam();
	offs_t const n = c.size();
	offs_t const last = c.last();
	offs_t const u = c.unit();
};


//**************************************************************************
//  PLAIN INSTALLATION
//**************************************************************************

TEST_P(DispatchLevels, PlainInstallationTrimsNeighbours)
{
	test_machine tm({ level_space(c) });
	tm.start();
	address_space &s = tm.space();
	handler_entry *const unmapped = lookup(s, c.dir, 0).handler;
	ASSERT_TRUE(unmapped->is_unmapped());
	EXPECT_EQ((window{ 0, last, unmapped }), lookup(s, c.dir, last));

	// one handler over the whole space: one reference per entry
	std::vector<u8> a = pattern(c.bytes(0, last), 0x11);
	install_memory(s, c.dir, 0, last, a.data());
	handler_entry *const ha = lookup(s, c.dir, 0).handler;
	EXPECT_EQ(c.entry_count(), ha->reference_count());
	EXPECT_EQ((window{ 0, last, ha }), lookup(s, c.dir, last));
	EXPECT_TRUE(serves(s, c, a, 0, last & ~(u - 1)));
	EXPECT_TRUE(lookup(s, other(c.dir), 0).handler->is_unmapped());

	// a second one over the second quarter cuts the first one's windows
	offs_t const q1 = n / 4, q2 = n / 2;
	std::vector<u8> b = pattern(c.bytes(q1, q2 - 1), 0x5b);
	install_memory(s, c.dir, q1, q2 - 1, b.data());
	handler_entry *const hb = lookup(s, c.dir, q1).handler;
	ASSERT_NE(ha, hb);
	EXPECT_EQ(c.cells(q1, q2 - 1), hb->reference_count());
	EXPECT_EQ(c.cells(0, q1 - 1) + c.cells(q2, last), ha->reference_count());
	EXPECT_EQ((window{ 0, q1 - 1, ha }), lookup(s, c.dir, 0));
	EXPECT_EQ((window{ 0, q1 - 1, ha }), lookup(s, c.dir, q1 - u));
	EXPECT_EQ((window{ q1, q2 - 1, hb }), lookup(s, c.dir, q1));
	EXPECT_EQ((window{ q1, q2 - 1, hb }), lookup(s, c.dir, q2 - u));
	EXPECT_EQ((window{ q2, last, ha }), lookup(s, c.dir, q2));
	EXPECT_EQ((window{ q2, last, ha }), lookup(s, c.dir, last & ~(u - 1)));
	EXPECT_TRUE(serves(s, c, b, q1, q1));
	EXPECT_TRUE(serves(s, c, b, q1, q2 - u));
	auto const pointer = [&] (offs_t address) { return (c.dir == WRITE) ? s.write_pointer(address) : s.read_pointer(address); };
	EXPECT_EQ(static_cast<void *>(b.data() + c.bytes(q1, q2 - u - 1)), pointer(q2 - u));
	EXPECT_EQ(static_cast<void *>(a.data() + c.bytes(0, q2 - 1)), pointer(q2));
	EXPECT_EQ(nullptr, (c.dir == WRITE) ? s.read_pointer(q2) : s.write_pointer(q2));
	EXPECT_TRUE(serves(s, c, a, 0, q1 - u));
	EXPECT_TRUE(serves(s, c, a, 0, q2));
	EXPECT_EQ((std::vector<window>{ { 0, q1 - 1, ha }, { q1, q2 - 1, hb }, { q2, last, ha } }), dump_side(s, c.dir));
	EXPECT_EQ((std::vector<window>{ { 0, last, lookup(s, other(c.dir), 0).handler } }), dump_side(s, other(c.dir)));
	EXPECT_EQ("", window_faults(s, c.dir, probes_for(c, { q1, q2 })));
	EXPECT_EQ(0u, tm.reference_errors());

	// two units astride the middle: on a big level two lower levels, and the
	// second one's block edges cut the windows of the first
	std::vector<u8> d = pattern(c.bytes(q2 - u, q2 + u - 1), 0xd0);
	install_memory(s, c.dir, q2 - u, q2 + u - 1, d.data());
	handler_entry *const hd = lookup(s, c.dir, q2).handler;
	EXPECT_EQ(2u, hd->reference_count());
	if (c.big())
	{
		EXPECT_EQ((window{ q2 - u, q2 - 1, hd }), lookup(s, c.dir, q2 - u));
		EXPECT_EQ((window{ q2 - u, q2 + u - 1, hd }), lookup(s, c.dir, q2));
		EXPECT_EQ((window{ q2 + u, last, ha }), lookup(s, c.dir, q2 + u));
		offs_t const next_block = (q2 | 0x3fff) + 1;
		EXPECT_EQ((window{ (next_block && next_block < last) ? next_block : q2 + u, last, ha }), lookup(s, c.dir, last & ~(u - 1)));
	}
	else
	{
		EXPECT_EQ((window{ q2 - u, q2 + u - 1, hd }), lookup(s, c.dir, q2 - u));
		EXPECT_EQ((window{ q2 + u, last, ha }), lookup(s, c.dir, last & ~(u - 1)));
	}
	EXPECT_EQ((window{ q1, q2 - u - 1, hb }), lookup(s, c.dir, q1));
	EXPECT_TRUE(serves(s, c, d, q2 - u, q2 - u));
	EXPECT_TRUE(serves(s, c, d, q2 - u, q2));
	EXPECT_TRUE(serves(s, c, a, 0, q2 + u));
	EXPECT_EQ((std::vector<window>{ { 0, q1 - 1, ha }, { q1, q2 - u - 1, hb }, { q2 - u, q2 + u - 1, hd }, { q2 + u, last, ha } }), dump_side(s, c.dir));
	EXPECT_EQ("", window_faults(s, c.dir, probes_for(c, { q1, q2 - u, q2, q2 + u })));
	EXPECT_EQ(0u, tm.reference_errors());

	// the whole space again drops every earlier handler and lower level
	std::vector<u8> e = pattern(c.bytes(0, last), 0xe7);
	install_memory(s, c.dir, 0, last, e.data());
	handler_entry *const he = lookup(s, c.dir, q2).handler;
	EXPECT_EQ(c.entry_count(), he->reference_count());
	EXPECT_EQ((window{ 0, last, he }), lookup(s, c.dir, q2 - u));
	EXPECT_EQ((std::vector<window>{ { 0, last, he } }), dump_side(s, c.dir));
	EXPECT_TRUE(serves(s, c, e, 0, q2));
	EXPECT_EQ(0u, tm.reference_errors());
}


//**************************************************************************
//  MIRRORS
//**************************************************************************

TEST_P(DispatchLevels, MirroredInstallationFillsEveryCopy)
{
	test_machine tm({ level_space(c) });
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> a = pattern(c.bytes(0, last), 0x21);
	install_memory(s, c.dir, 0, last, a.data());
	handler_entry *const ha = lookup(s, c.dir, 0).handler;

	// one unit with a mirror bit two units up and one at the middle: four
	// copies, each in its own entry (or lower-level entry)
	offs_t const half = n / 2;
	std::vector<u8> m = pattern(c.bytes(0, u - 1), 0x9c);
	install_memory(s, c.dir, 0, u - 1, m.data(), half | (2 * u));
	handler_entry *const hm = lookup(s, c.dir, 0).handler;
	EXPECT_EQ(4u, hm->reference_count());
	for (offs_t copy : { offs_t(0), 2 * u, half, half | (2 * u) })
	{
		EXPECT_EQ((window{ copy, copy + u - 1, hm }), lookup(s, c.dir, copy)) << copy;
		EXPECT_TRUE(serves(s, c, m, copy, copy)) << copy;
	}
	EXPECT_EQ(c.cells(u, 2 * u - 1) + c.cells(3 * u, half - 1) + c.cells(half + u, half + 2 * u - 1) + c.cells(half + 3 * u, last), ha->reference_count());
	EXPECT_EQ((window{ u, 2 * u - 1, ha }), lookup(s, c.dir, u));
	EXPECT_EQ((window{ 3 * u, half - 1, ha }), lookup(s, c.dir, 3 * u));
	EXPECT_EQ((window{ half + u, half + 2 * u - 1, ha }), lookup(s, c.dir, half + u));
	EXPECT_EQ((window{ half + 3 * u, last, ha }), lookup(s, c.dir, half + 3 * u));
	EXPECT_TRUE(serves(s, c, a, 0, 3 * u));
	EXPECT_EQ((std::vector<window>{ { 0, u - 1, hm }, { u, 2 * u - 1, ha }, { 2 * u, 3 * u - 1, hm }, { 3 * u, half - 1, ha },
			{ half, half + u - 1, hm }, { half + u, half + 2 * u - 1, ha }, { half + 2 * u, half + 3 * u - 1, hm }, { half + 3 * u, last, ha } }), dump_side(s, c.dir));
	EXPECT_EQ("", window_faults(s, c.dir, probes_for(c, { u, 3 * u, half, half + 3 * u })));
	EXPECT_EQ(0u, tm.reference_errors());

	// a mirror that only repeats the range a few units further on
	if (n / u < 64)
		return;
	offs_t const q3 = n / 4 + n / 8;
	std::vector<u8> r = pattern(c.bytes(q3, q3 + u - 1), 0x3e);
	install_memory(s, c.dir, q3, q3 + u - 1, r.data(), 4 * u);
	handler_entry *const hr = lookup(s, c.dir, q3).handler;
	EXPECT_EQ(2u, hr->reference_count());
	EXPECT_EQ((window{ q3 + 4 * u, q3 + 5 * u - 1, hr }), lookup(s, c.dir, q3 + 4 * u));
	EXPECT_EQ((window{ q3 + u, q3 + 4 * u - 1, ha }), lookup(s, c.dir, q3 + u));
	EXPECT_TRUE(serves(s, c, r, q3 + 4 * u, q3 + 4 * u));
	EXPECT_EQ("", window_faults(s, c.dir, probes_for(c, { q3, q3 + 4 * u })));
	EXPECT_EQ(0u, tm.reference_errors());
}


//**************************************************************************
//  HANDLERS NARROWER THAN THE BUS
//**************************************************************************

// installs a handler of half the bus width; reads give 0x5a in every byte,
// writes are counted
void install_half(address_space &s, level_case const &c, offs_t start, offs_t end, u64 unitmask, int &writes, u64 &written, offs_t mirror = 0)
{
	auto install = [&] (auto zero)
	{
		using T = decltype(zero);
		if (c.dir == READ)
			s.install_read_handler(start, end, 0, mirror, 0, emu::read_delegate_o<T>([] (offs_t) { return T(0x5a5a5a5a5a5a5a5aULL); }, "half"), unitmask);
		else
			s.install_write_handler(start, end, 0, mirror, 0, emu::write_delegate_o<T>([&writes, &written] (offs_t, T data) { ++writes; written += data; }, "half"), unitmask);
	};
	switch (c.bus.width)
	{
	case 1: install(u8(0)); break;
	case 2: install(u16(0)); break;
	default: install(u32(0)); break;
	}
}

// buses wider than 8 bits, and of those the byte-addressed ones, where half
// a unit has an address of its own
class NarrowLevels : public DispatchLevels { };
class PartialUnitLevels : public DispatchLevels { };

TEST_P(NarrowLevels, NarrowHandlersGetUnitsHandlers)
{
	test_machine tm({ level_space(c) });
	tm.start();
	address_space &s = tm.space();
	offs_t const q1 = n / 4, q2 = n / 2;
	int const halfbits = c.bus.data_bits() / 2;
	u64 const halfmask = (u64(1) << halfbits) - 1;
	int writes = 0;
	u64 written = 0;

	// both halves of every unit from one handler: one units handler shared
	// by every entry, one per whole block on a big level
	install_half(s, c, q1, q2 - 1, 0, writes, written);
	handler_entry *const h1 = lookup(s, c.dir, q1).handler;
	ASSERT_TRUE(h1->is_units()) << h1->handler_name();
	EXPECT_EQ(c.cells(q1, q2 - 1), h1->reference_count());
	EXPECT_EQ((window{ q1, q2 - 1, h1 }), lookup(s, c.dir, q2 - u));
	EXPECT_TRUE(lookup(s, c.dir, q2).handler->is_unmapped());
	if (c.dir == READ)
		EXPECT_EQ(u64(0x5a5a5a5a5a5a5a5aULL) & c.bus.data_mask(), read_unit(s, q1 + u));
	else
	{
		write_unit(s, q1 + u, (u64(3) << halfbits) | 5);
		EXPECT_EQ(2, writes);
		EXPECT_EQ(8u, written);
	}
	EXPECT_EQ("", window_faults(s, c.dir, probes_for(c, { q1, q2 })));
	EXPECT_EQ(0u, tm.reference_errors());

	// a second handler on the low half only: the units handlers are derived
	// from the old ones, which go
	install_half(s, c, q1, q2 - 1, halfmask, writes, written);
	handler_entry *const h2 = lookup(s, c.dir, q1).handler;
	ASSERT_TRUE(h2->is_units());
	EXPECT_EQ(c.cells(q1, q2 - 1), h2->reference_count());
	EXPECT_EQ(0u, tm.reference_errors());

	// a full-width handler over the range drops them all
	std::vector<u8> a = pattern(c.bytes(q1, q2 - 1), 0x44);
	install_memory(s, c.dir, q1, q2 - 1, a.data());
	EXPECT_FALSE(lookup(s, c.dir, q1).handler->is_units());
	EXPECT_TRUE(serves(s, c, a, q1, q1 + u));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST_P(NarrowLevels, MirroredNarrowHandlersKeepCachedWindowsHonest)
{
	test_machine tm({ level_space(c) });
	tm.start();
	address_space &s = tm.space();
	offs_t const half = n / 2;
	std::vector<u8> a = pattern(c.bytes(0, last), 0x27);
	install_memory(s, c.dir, 0, last, a.data());
	handler_entry *const ha = lookup(s, c.dir, 0).handler;

	// one unit, mirrored two units up and into the upper half: on a big
	// level each half gets a lower level, whose neighbours are cut at its edges
	int writes = 0;
	u64 written = 0;
	install_half(s, c, u, 2 * u - 1, 0, writes, written, half | (2 * u));
	for (offs_t copy : { u, 3 * u, half + u, half + 3 * u })
	{
		window const w = lookup(s, c.dir, copy);
		EXPECT_TRUE(w.handler->is_units()) << copy;
		EXPECT_EQ((window{ copy, copy + u - 1, w.handler }), w) << copy;
		if (c.dir == READ)
			EXPECT_EQ(u64(0x5a5a5a5a5a5a5a5aULL) & c.bus.data_mask(), read_unit(s, copy)) << copy;
		else
		{
			writes = 0;
			write_unit(s, copy, 0);
			EXPECT_EQ(2, writes) << copy;
		}
	}
	EXPECT_EQ((window{ 0, u - 1, ha }), lookup(s, c.dir, 0));
	EXPECT_EQ((window{ 2 * u, 3 * u - 1, ha }), lookup(s, c.dir, 2 * u));
	EXPECT_TRUE(serves(s, c, a, 0, 4 * u));
	EXPECT_EQ("", window_faults(s, c.dir, probes_for(c, { u, 3 * u, half - u, half, half + u, half + 3 * u, last })));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST_P(PartialUnitLevels, NarrowHandlerWithPartialFirstUnitKeepsItsLanes)
{
	test_machine tm({ level_space(c) });
	tm.start();
	address_space &s = tm.space();
	offs_t const q1 = n / 4, q2 = n / 2;
	int const halfbits = c.bus.data_bits() / 2;
	int writes = 0;
	u64 written = 0;

	// from the middle of the quarter's first unit: that unit serves its
	// upper half only, even where the rest of the range is a whole block
	install_half(s, c, q1 + u / 2, q2 - 1, 0, writes, written);
	if (c.dir == READ)
	{
		u64 const all = u64(0x5a5a5a5a5a5a5a5aULL) & c.bus.data_mask();
		EXPECT_EQ(all & ~((u64(1) << halfbits) - 1), read_unit(s, q1));
		EXPECT_EQ(all, read_unit(s, q1 + u));
		EXPECT_EQ(all, read_unit(s, q2 - u));
	}
	else
	{
		write_unit(s, q1, (u64(3) << halfbits) | 5);
		EXPECT_EQ(1, writes);
		EXPECT_EQ(3u, written);
		write_unit(s, q1 + u, (u64(3) << halfbits) | 5);
		EXPECT_EQ(3, writes);
		EXPECT_EQ(11u, written);
	}
	EXPECT_NE(lookup(s, c.dir, q1).handler, lookup(s, c.dir, q1 + u).handler);
	EXPECT_EQ("", window_faults(s, c.dir, probes_for(c, { q1, q2 })));
	EXPECT_EQ(0u, tm.reference_errors());
}


//**************************************************************************
//  TAPS
//**************************************************************************

TEST_P(DispatchLevels, TapsStandInFrontAndLeave)
{
	test_machine tm({ level_space(c) });
	tm.start();
	address_space &s = tm.space();
	offs_t const q1 = n / 4, q2 = n / 2;
	std::vector<u8> a = pattern(c.bytes(0, last), 0x61);
	install_memory(s, c.dir, 0, last, a.data());
	handler_entry *const ha = lookup(s, c.dir, 0).handler;

	int calls = 0;
	memory_passthrough_handler tap = install_counting_tap(s, c.dir, q1, q2 - 1, 0, calls);
	handler_entry *const ht = lookup(s, c.dir, q1).handler;
	ASSERT_TRUE(ht->is_passthrough());
	EXPECT_EQ(c.cells(q1, q2 - 1), ht->reference_count());
	EXPECT_EQ(c.cells(0, q1 - 1) + c.cells(q2, last) + 1, ha->reference_count());
	EXPECT_EQ((window{ q1, q2 - 1, ht }), lookup(s, c.dir, q2 - u));
	EXPECT_EQ((window{ 0, q1 - 1, ha }), lookup(s, c.dir, 0));
	EXPECT_EQ((window{ q2, last, ha }), lookup(s, c.dir, q2));
	if (c.dir == READ)
		EXPECT_EQ(~unit_of(c, a, 0, q1 + u) & c.bus.data_mask(), read_unit(s, q1 + u));
	else
	{
		write_unit(s, q1 + u, 0x21);
		EXPECT_EQ(~u64(0x21) & c.bus.data_mask(), unit_of(c, a, 0, q1 + u));
	}
	EXPECT_EQ(1, calls);
	EXPECT_TRUE(serves(s, c, a, 0, q2));
	EXPECT_EQ(1, calls);
	EXPECT_EQ("", window_faults(s, c.dir, probes_for(c, { q1, q2 })));
	EXPECT_EQ(0u, tm.reference_errors());

	// the handler behind gets its entries back, the windows stay cut
	tap.remove();
	EXPECT_TRUE(tap.active());    // the owner stays for a later installation
	EXPECT_EQ(c.cells(0, q1 - 1) + c.cells(q1, q2 - 1) + c.cells(q2, last), ha->reference_count());
	EXPECT_EQ((window{ q1, q2 - 1, ha }), lookup(s, c.dir, q1));
	EXPECT_TRUE(serves(s, c, a, 0, q1 + u));
	EXPECT_EQ(1, calls);
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST_P(DispatchLevels, MirroredTapsKeepCachedWindowsHonest)
{
	test_machine tm({ level_space(c) });
	tm.start();
	address_space &s = tm.space();
	offs_t const half = n / 2, q = (n / u >= 64) ? n / 8 : u;
	std::vector<u8> a = pattern(c.bytes(0, last), 0x72);
	install_memory(s, c.dir, 0, last, a.data());
	handler_entry *const ha = lookup(s, c.dir, 0).handler;

	// a tap of one unit, mirrored into both halves and two units up
	int calls = 0;
	memory_passthrough_handler tap = install_counting_tap(s, c.dir, q, q + u - 1, half | (2 * u), calls);
	handler_entry *const ht = lookup(s, c.dir, q).handler;
	ASSERT_TRUE(ht->is_passthrough());
	EXPECT_EQ(4u, ht->reference_count());
	for (offs_t copy : { q, q + 2 * u, half + q, half + q + 2 * u })
	{
		EXPECT_EQ((window{ copy, copy + u - 1, ht }), lookup(s, c.dir, copy)) << copy;
		calls = 0;
		if (c.dir == READ)
			read_unit(s, copy);
		else
			write_unit(s, copy, 0);
		EXPECT_EQ(1, calls) << copy;
	}

	// no window of the handler behind reaches over a copy of the tap
	EXPECT_EQ((window{ 0, q - 1, ha }), lookup(s, c.dir, 0));
	EXPECT_EQ((window{ q + u, q + 2 * u - 1, ha }), lookup(s, c.dir, q + u));
	EXPECT_EQ("", window_faults(s, c.dir, probes_for(c, { q, q + 2 * u, half - u, half, half + q, half + q + 2 * u, last })));
	EXPECT_EQ(0u, tm.reference_errors());

	tap.remove();
	EXPECT_EQ(ha, lookup(s, c.dir, half + q).handler);
	EXPECT_EQ(0u, tm.reference_errors());
}


//**************************************************************************
//  VIEWS
//**************************************************************************

TEST_P(DispatchLevels, ViewSlotsServeTheirOwnAndTheBackground)
{
	offs_t const half = n / 2, q3 = half + n / 4, q7 = q3 + n / 8;
	offs_t const small_end = std::min<offs_t>(255, n / 4 - 1);
	std::unique_ptr<memory_view> view, small;
	test_machine tm({ level_space(c, [&] (address_map &map)
		{
			map(0, last).ram();
			map(half, last).view(*view);
			(*view)[0](half, q3 - 1).ram();
			(*view)[1](q7, q7 + u - 1).ram();
			(*view)[2](half, half + u - 1).ram().mirror(n / 4);
			map(0, small_end).view(*small);
			(*small)[4](0, u - 1).ram();
		}) });
	view = std::make_unique<memory_view>(tm.device(), "v");
	small = std::make_unique<memory_view>(tm.device(), "s");
	tm.start();
	address_space &s = tm.space();
	EXPECT_EQ(0u, tm.reference_errors());

	// disabled: the background shows through, cut to the view's range
	handler_entry *const bg = lookup(s, c.dir, small_end + 1).handler;
	EXPECT_EQ((window{ small_end + 1, half - 1, bg }), lookup(s, c.dir, small_end + 1));
	EXPECT_EQ((window{ half, last, bg }), lookup(s, c.dir, half));
	EXPECT_EQ((window{ half, last, bg }), lookup(s, c.dir, last & ~(u - 1)));
	EXPECT_EQ((window{ 0, small_end, bg }), lookup(s, c.dir, 0));
	EXPECT_EQ("", window_faults(s, c.dir, probes_for(c, { half, q3, q7, small_end })));

	// slot 0: its RAM over the first half of the view, the background after
	view->select_slot(0);
	handler_entry *const s0 = lookup(s, c.dir, half).handler;
	EXPECT_NE(bg, s0);
	EXPECT_EQ((window{ half, q3 - 1, s0 }), lookup(s, c.dir, q3 - u));
	EXPECT_EQ((window{ q3, last, bg }), lookup(s, c.dir, q3));
	EXPECT_EQ("", window_faults(s, c.dir, probes_for(c, { half, q3, q7 })));

	// slot 1: one unit of its own
	view->select_slot(1);
	handler_entry *const s1 = lookup(s, c.dir, q7).handler;
	EXPECT_NE(bg, s1);
	EXPECT_EQ((window{ q7, q7 + u - 1, s1 }), lookup(s, c.dir, q7));
	// a lower level made in a big view root cuts its neighbour's window at the block edge
	offs_t const before_q7 = (c.bits - 1 > 14) ? std::min<offs_t>(q7 - 1, (q7 & ~offs_t(0x3fff)) - 1) : q7 - 1;
	EXPECT_EQ((window{ half, before_q7, bg }), lookup(s, c.dir, half));
	if (q7 + u <= last)
	{
		EXPECT_EQ((window{ q7 + u, last, bg }), lookup(s, c.dir, q7 + u));
	}
	EXPECT_EQ("", window_faults(s, c.dir, probes_for(c, { half, q3, q7 })));

	// slot 2: one unit mirrored a quarter of the space further, both copies
	// inside the view, reached through the view root's own masking
	view->select_slot(2);
	handler_entry *const s2 = lookup(s, c.dir, half).handler;
	EXPECT_EQ((window{ q3, q3 + u - 1, s2 }), lookup(s, c.dir, q3));
	write_unit(s, q3, 0x5a & c.bus.data_mask());
	EXPECT_EQ(u64(0x5a), read_unit(s, half));
	EXPECT_EQ("", window_faults(s, c.dir, probes_for(c, { half, q3 })));

	// the small view's slot
	small->select_slot(4);
	handler_entry *const s4 = lookup(s, c.dir, 0).handler;
	EXPECT_NE(bg, s4);
	EXPECT_EQ((window{ 0, u - 1, s4 }), lookup(s, c.dir, 0));
	if (u <= small_end)
	{
		EXPECT_EQ((window{ u, small_end, bg }), lookup(s, c.dir, u));
	}

	// the dump shows every copy of every view with its context
	auto const maps = s.dump_maps();
	auto const &dump = (c.dir == WRITE) ? maps.second : maps.first;
	auto const has = [&] (offs_t start, offs_t end, handler_entry *h, memory_view *v, bool disabled, int slot)
	{
		for (memory_entry const &e : dump)
			if (e.start == start && e.end == end && e.entry == h && !e.context.empty()
					&& e.context.back().view == v && e.context.back().disabled == disabled && (disabled || e.context.back().slot == slot))
				return true;
		return false;
	};
	EXPECT_TRUE(has(half, last, bg, view.get(), true, 0));
	EXPECT_TRUE(has(half, q3 - 1, s0, view.get(), false, 0));
	EXPECT_TRUE(has(q3, last, bg, view.get(), false, 0));
	EXPECT_TRUE(has(q7, q7 + u - 1, s1, view.get(), false, 1));
	EXPECT_TRUE(has(0, u - 1, s4, small.get(), false, 4));
	EXPECT_TRUE(std::any_of(dump.begin(), dump.end(), [&] (memory_entry const &e) { return e.start == small_end + 1 && e.end == half - 1 && e.entry == bg && e.context.empty(); }));
	for (memory_entry const &e : dump)
		EXPECT_LE(e.start, e.end);
	if (::testing::Test::HasFailure())
		for (memory_entry const &e : dump)
		{
			std::printf("%x-%x %s", e.start, e.end, e.entry->handler_name().c_str());
			for (memory_entry_context const &x : e.context)
				std::printf(" [%s %d %d]", x.view ? x.view->name().c_str() : "-", x.disabled, x.slot);
			std::printf("\n");
		}

	// a tap over both views reaches every slot and leaves them all
	int calls = 0;
	memory_passthrough_handler tap = install_counting_tap(s, c.dir, 0, last, 0, calls);
	auto const touch = [&] (offs_t a) { if (c.dir == READ) read_unit(s, a); else write_unit(s, a, 0); };
	for (int slot : { 0, 1 })
	{
		view->select_slot(slot);
		touch(half);
		touch(q7);
	}
	view->select_none();
	touch(q7);
	touch(0);
	EXPECT_EQ(6, calls);
	EXPECT_EQ(0u, tm.reference_errors());
	tap.remove();
	calls = 0;
	for (int slot : { 0, 1 })
	{
		view->select_slot(slot);
		touch(half);
		touch(q7);
	}
	small->select_none();
	touch(0);
	EXPECT_EQ(0, calls);
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST_P(DispatchLevels, DisabledViewServesWhatWasThereBefore)
{
	test_machine tm({ level_space(c) });
	tm.start();
	address_space &s = tm.space();

	// a background of three handlers, one of them a single unit
	offs_t const e8 = n / 8, half = n / 2;
	std::vector<u8> a = pattern(c.bytes(0, last), 0x13), b = pattern(c.bytes(half, half + e8 - 1), 0x57), d = pattern(c.bytes(0, u - 1), 0x99);
	install_memory(s, c.dir, 0, last, a.data());
	install_memory(s, c.dir, half, half + e8 - 1, b.data());
	install_memory(s, c.dir, e8 + u, e8 + 2 * u - 1, d.data());
	std::vector<offs_t> const probes = probes_for(c, { e8, e8 + u, e8 + 2 * u, half, half + e8 });
	std::vector<handler_entry *> before;
	for (offs_t p : probes)
		before.push_back(lookup(s, c.dir, p).handler);

	// a view over the second eighth to the end of the fifth: it covers
	// parts of blocks on a big level, so its root takes finer entries
	memory_view view(tm.device(), "v");
	s.install_view(e8, half + e8 - 1, view);
	EXPECT_EQ(0u, tm.reference_errors());
	for (std::size_t i = 0; i != probes.size(); ++i)
		EXPECT_EQ(before[i], lookup(s, c.dir, probes[i]).handler) << probes[i];
	EXPECT_EQ((window{ e8, e8 + u - 1, before[0] }), lookup(s, c.dir, e8));
	EXPECT_EQ((window{ e8 + 2 * u, half - 1, before[0] }), lookup(s, c.dir, e8 + 2 * u));
	EXPECT_EQ((window{ 0, e8 - 1, before[0] }), lookup(s, c.dir, 0));
	EXPECT_EQ((window{ half, half + e8 - 1, lookup(s, c.dir, half).handler }), lookup(s, c.dir, half + e8 - u));
	EXPECT_EQ("", window_faults(s, c.dir, probes));
	EXPECT_TRUE(serves(s, c, b, half, half));
	EXPECT_TRUE(serves(s, c, a, 0, e8 + 2 * u));
	EXPECT_TRUE(serves(s, c, d, e8 + u, e8 + u));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST_P(DispatchLevels, MirroredViewOverDifferentHandlersCollidesAndLeaksNothing)
{
	test_machine tm({ level_space(c) });
	tm.start();
	address_space &s = tm.space();
	offs_t const half = n / 2;
	std::vector<u8> a = pattern(c.bytes(0, half - 1), 0x31), b = pattern(c.bytes(half, last), 0x32);
	install_memory(s, c.dir, 0, half - 1, a.data());
	install_memory(s, c.dir, half, last, b.data());

	// both copies reach the same entries of the view root: the second finds
	// the first one's handler there
	memory_view view(tm.device(), "v");
	EXPECT_EQ("Collision on multiple init_handlers calls", fatal_text([&] { s.install_view(0, u - 1, half, view); }));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST_P(DispatchLevels, MirroredViewOverUnmappedSpaceIsFine)
{
	test_machine tm({ level_space(c) });
	tm.start();
	address_space &s = tm.space();
	memory_view view(tm.device(), "v");
	s.install_view(0, u - 1, n / 2, view);
	EXPECT_TRUE(lookup(s, c.dir, n / 2).handler->is_unmapped());
	EXPECT_EQ(0u, tm.reference_errors());
}

std::string case_name(::testing::TestParamInfo<level_case> const &info) { return info.param.name(); }

std::vector<level_case> cases_where(bool (*keep)(level_case const &))
{
	std::vector<level_case> result;
	for (level_case const &c : level_cases({ 8, 9, 12, 14, 15, 16 }))
		if (keep(c))
			result.push_back(c);
	return result;
}

INSTANTIATE_TEST_SUITE_P(AllPairs, DispatchLevels, ::testing::ValuesIn(level_cases({ 8, 9, 12, 14, 15, 16 })), case_name);
INSTANTIATE_TEST_SUITE_P(WideBuses, NarrowLevels, ::testing::ValuesIn(cases_where([] (level_case const &c) { return c.bus.width > 0; })), case_name);
INSTANTIATE_TEST_SUITE_P(ByteAddressed, PartialUnitLevels, ::testing::ValuesIn(cases_where([] (level_case const &c) { return c.bus.width > 0 && c.bus.shift == 0; })), case_name);


//**************************************************************************
//  WORKED EXAMPLES
//**************************************************************************

test_machine machine_of(int databits, int addrbits, int shift)
{
	return test_machine({ space_setup{ AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, u8(databits), u8(addrbits), s8(shift)), nullptr } });
}

TEST(DispatchLevelExamples, EntrySelection)
{
	struct row { int databits, addrbits, shift; offs_t address; offs_t entry; };
	row const rows[] = {
		{ 8, 15, 0, 0x0000, 0 }, { 8, 15, 0, 0x3fff, 0 }, { 8, 15, 0, 0x4000, 1 }, { 8, 15, 0, 0x7fff, 1 }, { 8, 15, 0, 0x8000, 0 },
		{ 8, 16, 0, 0xc000, 3 }, { 16, 16, 3, 0xc000, 3 }, { 64, 16, -3, 0x13fff, 0 }, { 32, 16, -1, 0x13fff, 0 },
		{ 32, 9, 3, 0x1f0, 15 }, { 32, 9, 3, 0x1e0, 15 }, { 16, 9, 3, 0x1f0, 31 },
		{ 16, 8, 3, 0x4f, 4 }, { 16, 4, 0, 0x1234, 2 }, { 16, 5, 0, 0x1234, 0xa }, { 8, 8, 0, 0x1ab, 0xab }, { 64, 4, 0, 0x9, 1 }, { 32, 5, 3, 0x1f, 0 },
	};
	for (row const &r : rows)
	{
		test_machine tm = machine_of(r.databits, r.addrbits, r.shift);
		tm.start();
		EXPECT_EQ(r.entry, root_level(tm.space(), READ)->dispatch_entry(r.address)) << r.databits << "/" << r.addrbits << "/" << r.shift << " " << r.address;
		EXPECT_EQ(r.entry, root_level(tm.space(), WRITE)->dispatch_entry(r.address)) << r.databits << "/" << r.addrbits << "/" << r.shift << " " << r.address;
		EXPECT_EQ("dispatch", root_level(tm.space(), READ)->handler_name());
	}
}

// a tap over two entries of a 4-bit level on a 16-bit bus shares one clone
TEST(DispatchLevelExamples, TapOverTwoEntriesOfAFourBitLevel)
{
	test_machine tm = machine_of(16, 4, 0);
	tm.start();
	address_space &s = tm.space();
	std::vector<u16> mem(8, 0x1234);
	s.install_rom(0x0, 0xf, mem.data());
	handler_entry *const m = lookup(s, READ, 0).handler;
	EXPECT_EQ(8u, m->reference_count());
	int calls = 0;
	memory_passthrough_handler tap = install_counting_tap(s, READ, 0x4, 0x7, 0, calls);
	handler_entry *const clone = lookup(s, READ, 0x4).handler;
	EXPECT_EQ(2u, clone->reference_count());
	EXPECT_EQ(7u, m->reference_count());
	EXPECT_EQ((window{ 0x4, 0x7, clone }), lookup(s, READ, 0x6));
	EXPECT_EQ((window{ 0x0, 0x3, m }), lookup(s, READ, 0x0));
	EXPECT_EQ((window{ 0x8, 0xf, m }), lookup(s, READ, 0xe));
	EXPECT_EQ(0u, tm.reference_errors());
}

// the map dump of a 5-bit level on a 16-bit bus: two records
TEST(DispatchLevelExamples, DumpOfAFiveBitLevel)
{
	test_machine tm = machine_of(16, 5, 0);
	tm.start();
	address_space &s = tm.space();
	std::vector<u16> mem(8);
	s.install_rom(0x00, 0x0f, mem.data());
	EXPECT_EQ((std::vector<window>{ { 0x00, 0x0f, lookup(s, READ, 0).handler }, { 0x10, 0x1f, s.unmapped_read_handler() } }), dump_side(s, READ));
}

// a lookup through a 14-bit lower level of a 16-bit level of pair (1, 3)
TEST(DispatchLevelExamples, LookupThroughALowerLevel)
{
	test_machine tm = machine_of(16, 16, 3);
	tm.start();
	address_space &s = tm.space();
	std::vector<u16> mem(1, 0xbeef);
	s.install_rom(0xc120, 0xc12f, mem.data());
	handler_entry *const root = root_level(s, READ);
	handler_entry *const sub = level_entry(root, 1, 3, READ, 3);
	ASSERT_TRUE(sub->is_dispatch());
	EXPECT_EQ(0x12u, sub->dispatch_entry(0xc123));
	EXPECT_EQ((window{ 0xc120, 0xc12f, level_entry(sub, 1, 3, READ, 0x12) }), lookup(s, READ, 0xc123));
	EXPECT_EQ(0xbeef, s.read_16(0xc120));
	EXPECT_EQ(0u, tm.reference_errors());
}

// a view over 0x1040-0x107f of a 16-bit space takes RAM installed over
// 0x0000-0x7fff with the range cut to the view's
TEST(DispatchLevelExamples, ViewRootTakesTheBackgroundCutToItsRange)
{
	test_machine tm = machine_of(8, 16, 0);
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> ram(0x8000);
	s.install_ram(0x0000, 0x7fff, ram.data());
	handler_entry *const h = lookup(s, READ, 0).handler;
	memory_view view(tm.device(), "v");
	s.install_view(0x1040, 0x107f, view);
	EXPECT_EQ((window{ 0x1040, 0x107f, h }), lookup(s, READ, 0x1050));
	EXPECT_EQ((window{ 0x1040, 0x107f, lookup(s, WRITE, 0).handler }), lookup(s, WRITE, 0x107f));
	EXPECT_EQ((window{ 0x0000, 0x103f, h }), lookup(s, READ, 0x0000));
	EXPECT_EQ((window{ 0x1080, 0x7fff, h }), lookup(s, READ, 0x1080));
	EXPECT_EQ(0u, tm.reference_errors());
}

// a view over 0x2000-0x9fff of a 16-bit space on a 16-bit bus: the third
// entry of its write root becomes a 14-bit lower level whose first half
// takes the space's entries and whose second half stays unmapped
TEST(DispatchLevelExamples, ViewRootTakesFinerEntries)
{
	test_machine tm = machine_of(16, 16, 0);
	tm.start();
	address_space &s = tm.space();
	std::vector<u16> a(0x8000), b(1);
	s.install_writeonly(0x0000, 0xffff, a.data());
	s.install_writeonly(0x9000, 0x9001, b.data());
	handler_entry *const ha = lookup(s, WRITE, 0).handler;
	handler_entry *const hb = lookup(s, WRITE, 0x9000).handler;
	memory_view view(tm.device(), "v");
	s.install_view(0x2000, 0x9fff, view);

	handler_entry *const root = view.write_root();
	handler_entry *const sub = level_entry(root, 1, 0, WRITE, 2);
	ASSERT_TRUE(sub->is_dispatch());
	EXPECT_EQ(ha, level_entry(sub, 1, 0, WRITE, 0));
	EXPECT_EQ(hb, level_entry(sub, 1, 0, WRITE, 0x800));
	EXPECT_EQ(ha, level_entry(sub, 1, 0, WRITE, 0xfff));
	EXPECT_TRUE(level_entry(sub, 1, 0, WRITE, 0x1000)->is_unmapped());
	EXPECT_TRUE(level_entry(level_entry(root, 1, 0, WRITE, 0), 1, 0, WRITE, 0xfff)->is_unmapped());
	EXPECT_EQ(ha, level_entry(level_entry(root, 1, 0, WRITE, 0), 1, 0, WRITE, 0x1000));
	EXPECT_EQ(ha, level_entry(root, 1, 0, WRITE, 1));
	EXPECT_EQ((window{ 0x9000, 0x9001, hb }), lookup(s, WRITE, 0x9000));
	EXPECT_EQ((window{ 0x9002, 0x9fff, ha }), lookup(s, WRITE, 0x9002));
	EXPECT_EQ((window{ 0x2000, 0x7fff, ha }), lookup(s, WRITE, 0x2000));
	s.write_16(0x9000, 0x4321);
	EXPECT_EQ(0x4321, b[0]);
	EXPECT_EQ(0u, tm.reference_errors());
}

// the refusals of view-root filling and of view-slot selection
TEST(DispatchLevelExamples, ViewRootRefusals)
{
	test_machine tm = machine_of(8, 16, 0);
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> ram(0x4000);
	s.install_ram(0x4000, 0x7fff, ram.data());
	memory_view view(tm.device(), "v");
	s.install_view(0x2000, 0x9fff, view);
	using reader = handler_entry_read<0, 0>;
	auto *const root = static_cast<reader *>(view.read_root());
	reader *callers[4] = { nullptr, nullptr, nullptr, static_cast<reader *>(s.nop_read_handler()) };
	handler_entry::range ranges[4] = { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0xc000, 0xffff } };

	// finer caller entries that reach two entries of the root
	EXPECT_EQ("Recursive init_handlers spanning multiple entries.\n", fatal_text([&] { root->init_handlers(0x1000, 0x5000, 0, 0x1000, 0x5000, callers, ranges); }));

	// an entry that still holds the unmapped handler can be filled once; the
	// range outside the view comes out with its start above its end
	u32 const nops = s.nop_read_handler()->reference_count();
	root->init_handlers(3, 3, 14, 0xc000, 0xffff, callers, ranges);
	EXPECT_EQ(nops + 1, s.nop_read_handler()->reference_count());
	EXPECT_EQ((window{ 0xc000, 0x9fff, s.nop_read_handler() }), lookup_in(root, 0, 0, READ, 0xc000));
	EXPECT_EQ("Collision on multiple init_handlers calls", fatal_text([&] { root->init_handlers(3, 3, 14, 0xc000, 0xffff, callers, ranges); }));
	EXPECT_EQ("Collision on multiple init_handlers calls", fatal_text([&] { root->init_handlers(1, 1, 14, 0x4000, 0x7fff, callers, ranges); }));
	EXPECT_EQ(0u, tm.reference_errors());
	EXPECT_EQ("init_handlers called on non-view class\n", fatal_text([&] { static_cast<reader *>(root_level(s, READ))->init_handlers(1, 1, 14, 0x4000, 0x7fff, callers, ranges); }));

	// slots: one past the last opens a new copy, further is refused
	EXPECT_EQ("out-of-range view selection.", fatal_text([&] { root->select_a(0); }));
	EXPECT_EQ("out-of-range view update selection.", fatal_text([&] { root->select_u(1); }));
	root->select_u(0);
	root->select_a(0);
	root->select_a(-1);
	EXPECT_EQ("out-of-range view update selection.", fatal_text([&] { root->select_u(2); }));
	EXPECT_EQ("view", root->handler_name());
	EXPECT_EQ(0u, tm.reference_errors());
}

} // anonymous namespace
