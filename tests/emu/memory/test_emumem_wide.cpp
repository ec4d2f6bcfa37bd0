// Dispatch levels of 17 to 32 address bits, read and write, over every
// (data width, address shift) pair: range roots, installation of plain,
// mirrored, narrower-than-bus and tap handlers with the reference counts and
// recorded ranges they leave, lower levels made on demand, view roots and
// their slot copies, lookups and map dumps.

#include "emu/memory/emumem_fixture.h"
#include "memory/emumem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace memtest;

namespace {

// One bus layout: data width code, address shift, and the address bits
// inside one bus unit (so a 14-bit lower level has 2^(14 - unitbits) entries).
struct bus_pair
{
	int width;
	int shift;
	int unitbits;
};

constexpr std::array<bus_pair, 13> PAIRS{ {
	{ 0, 1, 1 }, { 0, 0, 0 },
	{ 1, 3, 4 }, { 1, 0, 1 }, { 1, -1, 0 },
	{ 2, 3, 5 }, { 2, 0, 2 }, { 2, -1, 1 }, { 2, -2, 0 },
	{ 3, 0, 3 }, { 3, -1, 2 }, { 3, -2, 1 }, { 3, -3, 0 } } };

constexpr std::array<int, 6> SIZES{ 17, 18, 20, 24, 26, 32 };

struct found
{
	offs_t start;
	offs_t end;
	handler_entry *handler;

	bool operator==(found const &) const = default;
};

std::ostream &operator<<(std::ostream &os, found const &f)
{
	return os << "{" << std::hex << f.start << ", " << f.end << ", " << (f.handler ? f.handler->handler_name() : std::string("null")) << "@" << static_cast<void const *>(f.handler) << "}";
}

// The operations of the typed handler interfaces, reached for a pair chosen
// at run time.
class typed_ops
{
public:
	virtual ~typed_ops() = default;
	virtual found lookup(handler_entry const *level, bool write, offs_t address) const = 0;
	virtual handler_entry *entry(handler_entry const *level, bool write, u32 index) const = 0;
	virtual handler_entry *duplicate(handler_entry *level, bool write) const = 0;
	virtual void init_handlers_from(handler_entry *level, bool write, offs_t first, offs_t last, u32 lowbits, offs_t ostart, offs_t oend, handler_entry *source, u32 count) const = 0;
};

template <int Width, int AddrShift>
class typed_ops_of final : public typed_ops
{
	using rtype = handler_entry_read<Width, AddrShift>;
	using wtype = handler_entry_write<Width, AddrShift>;

public:
	found lookup(handler_entry const *level, bool write, offs_t address) const override
	{
		offs_t start = 0, end = 0;
		if (write)
		{
			wtype *h = nullptr;
			static_cast<wtype const *>(level)->lookup(address, start, end, h);
			return { start, end, h };
		}
		rtype *h = nullptr;
		static_cast<rtype const *>(level)->lookup(address, start, end, h);
		return { start, end, h };
	}

	handler_entry *entry(handler_entry const *level, bool write, u32 index) const override
	{
		if (write)
			return static_cast<wtype const *>(level)->get_dispatch()[index];
		return static_cast<rtype const *>(level)->get_dispatch()[index];
	}

	handler_entry *duplicate(handler_entry *level, bool write) const override
	{
		if (write)
			return static_cast<wtype *>(level)->duplicate();
		return static_cast<rtype *>(level)->duplicate();
	}

	// hands the level count entries that all hold source, with the range (0, ~0)
	void init_handlers_from(handler_entry *level, bool write, offs_t first, offs_t last, u32 lowbits, offs_t ostart, offs_t oend, handler_entry *source, u32 count) const override
	{
		std::vector<handler_entry::range> ranges(count, handler_entry::range{ 0, ~offs_t(0) });
		if (write)
		{
			std::vector<wtype *> dispatch(count, static_cast<wtype *>(source));
			static_cast<wtype *>(level)->init_handlers(first, last, lowbits, ostart, oend, dispatch.data(), ranges.data());
		}
		else
		{
			std::vector<rtype *> dispatch(count, static_cast<rtype *>(source));
			static_cast<rtype *>(level)->init_handlers(first, last, lowbits, ostart, oend, dispatch.data(), ranges.data());
		}
	}
};

typed_ops const &ops_for(bus_pair const &p)
{
	static typed_ops_of<0, 1> const o0_1;
	static typed_ops_of<0, 0> const o0_0;
	static typed_ops_of<1, 3> const o1_3;
	static typed_ops_of<1, 0> const o1_0;
	static typed_ops_of<1, -1> const o1_m1;
	static typed_ops_of<2, 3> const o2_3;
	static typed_ops_of<2, 0> const o2_0;
	static typed_ops_of<2, -1> const o2_m1;
	static typed_ops_of<2, -2> const o2_m2;
	static typed_ops_of<3, 0> const o3_0;
	static typed_ops_of<3, -1> const o3_m1;
	static typed_ops_of<3, -2> const o3_m2;
	static typed_ops_of<3, -3> const o3_m3;
	switch ((p.width << 4) | (p.shift & 0xf))
	{
	case 0x01: return o0_1;
	case 0x00: return o0_0;
	case 0x13: return o1_3;
	case 0x10: return o1_0;
	case 0x1f: return o1_m1;
	case 0x23: return o2_3;
	case 0x20: return o2_0;
	case 0x2f: return o2_m1;
	case 0x2e: return o2_m2;
	case 0x30: return o3_0;
	case 0x3f: return o3_m1;
	case 0x3e: return o3_m2;
	default: return o3_m3;
	}
}

// a byte repeated over one bus unit
u64 pattern(int width, u8 byte)
{
	u64 result = 0;
	for (int i = 0; i < (1 << width); ++i)
		result = (result << 8) | byte;
	return result;
}

u64 read_unit(address_space &s, offs_t address)
{
	switch (s.data_width())
	{
	case 8: return s.read_8(address);
	case 16: return s.read_16(address);
	case 32: return s.read_32(address);
	default: return s.read_64(address);
	}
}

void write_unit(address_space &s, offs_t address, u64 data)
{
	switch (s.data_width())
	{
	case 8: s.write_8(address, u8(data)); break;
	case 16: s.write_16(address, u16(data)); break;
	case 32: s.write_32(address, u32(data)); break;
	default: s.write_64(address, data); break;
	}
}

// backing store for RAM over a range of the space, filled with one byte
std::vector<u8> ram_for(address_space &s, offs_t start, offs_t end, u8 fill)
{
	return std::vector<u8>(std::size_t(s.space_config().range_bytes(start, end)) + 16, fill);
}

bool holds_byte(std::vector<u8> const &v, u8 b)
{
	return std::find(v.begin(), v.end(), b) != v.end();
}


//**************************************************************************
//  THE SUITE OVER PAIRS AND LEVEL SIZES
//**************************************************************************

// Each test runs over the level sizes for the pair it is given.
class WideLevels : public ::testing::TestWithParam<int>
{
protected:
	WideLevels()
		: pair(PAIRS[GetParam()])
		, subentries(u32(1) << (14 - pair.unitbits))
		, ops(ops_for(pair))
	{
	}

	template <typename F>
	void for_each_size(F &&body)
	{
		for (int const b : SIZES)
		{
			bits = b;
			entries = u32(1) << (bits - 14);
			top = offs_t((u64(1) << bits) - 1);
			SCOPED_TRACE("level of " + std::to_string(bits) + " bits");
			body();
			if (HasFatalFailure())
				return;
		}
	}

	test_machine make_machine(std::function<void (address_map &)> map = nullptr) const
	{
		return test_machine({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, u8(8 << pair.width), u8(bits), s8(pair.shift)), std::move(map) } });
	}

	// sub-entries of a 14-bit lower level over a number of addresses
	u32 units(u32 addresses) const { return addresses >> pair.unitbits; }

	handler_entry *root(address_space &s, bool write) const { return write ? s.root_handlers().second : s.root_handlers().first; }
	handler_entry *unmapped(address_space &s, bool write) const { return write ? s.unmapped_write_handler() : s.unmapped_read_handler(); }
	found look(address_space &s, bool write, offs_t address) const { return ops.lookup(root(s, write), write, address); }

	bus_pair const pair;
	u32 const subentries;
	typed_ops const &ops;
	int bits = 0;
	u32 entries = 0;
	offs_t top = 0;
};

constexpr bool DIRECTIONS[] = { false, true };

std::string direction_name(bool write) { return write ? "write" : "read"; }

// A fresh space: one range root of the space's bit count, every entry on the
// unmapped handler with the whole space's range.
TEST_P(WideLevels, RangeRootOverTheWholeSpace)
{
	for_each_size([&]
	{
		test_machine tm = make_machine();
		tm.start();
		address_space &s = tm.space();
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const r = root(s, write);
			handler_entry *const u = unmapped(s, write);
			EXPECT_EQ(handler_entry::F_DISPATCH, r->flags());
			EXPECT_EQ("dispatch", r->handler_name());
			EXPECT_EQ(1u, r->reference_count());
			EXPECT_EQ(1u + entries, u->reference_count());
			EXPECT_EQ(u, ops.entry(r, write, 0));
			EXPECT_EQ(u, ops.entry(r, write, entries - 1));

			// the entry index takes bits 14 up to the level's top alone
			EXPECT_EQ(0u, r->dispatch_entry(0x3fff));
			EXPECT_EQ(1u, r->dispatch_entry(0x4000));
			EXPECT_EQ(entries - 1, r->dispatch_entry(0xffffffff));
			EXPECT_EQ(0x48u & (entries - 1), r->dispatch_entry(0x123456));
			if (bits < 32)
			{
				EXPECT_EQ(1u, r->dispatch_entry(offs_t(0x4000 | (u64(1) << bits))));
			}

			for (offs_t a : { offs_t(0), offs_t(0x4000), offs_t(0x123456 & top), top })
				EXPECT_EQ((found{ 0, top, u }), look(s, write, a)) << std::hex << a;

			std::vector<memory_entry> map;
			r->dump_map(map);
			ASSERT_EQ(1u, map.size());
			EXPECT_EQ(0u, map[0].start);
			EXPECT_EQ(top, map[0].end);
			EXPECT_EQ(u, map[0].entry);
			EXPECT_TRUE(map[0].context.empty());

			// a copy of a level holds the same handler in every entry; its
			// release gives back exactly those references
			handler_entry *const copy = ops.duplicate(r, write);
			EXPECT_NE(r, copy);
			EXPECT_EQ(handler_entry::F_DISPATCH, copy->flags());
			EXPECT_EQ(1u, copy->reference_count());
			EXPECT_EQ(1u + 2 * entries, u->reference_count());
			EXPECT_EQ((found{ 0, top, u }), ops.lookup(copy, write, top));
			copy->release_reference();
			EXPECT_EQ(1u + entries, u->reference_count());

			// a range root has its own copy alone
			EXPECT_EQ("(no error)", fatal_text([&] { r->select_a(-1); }));
			EXPECT_EQ("out-of-range view selection.", fatal_text([&] { r->select_a(0); }));
		}
		EXPECT_EQ(0u, read_unit(s, 0x4000));
		EXPECT_EQ(nullptr, s.read_pointer(0x4000));
		EXPECT_EQ(0u, tm.reference_errors());
	});
}

// Whole entries take the handler directly; a part of an entry goes to a
// 14-bit lower level made around the entry's handler; neighbours' ranges are
// trimmed at the installation and at the lower level's block.
TEST_P(WideLevels, PlainInstallationWithLowerLevelsOnDemand)
{
	for_each_size([&]
	{
		test_machine tm = make_machine();
		tm.start();
		address_space &s = tm.space();
		u64 const pa = pattern(pair.width, 0xaa), pg = pattern(pair.width, 0x99), pb = pattern(pair.width, 0xbb), pc = pattern(pair.width, 0xcc);

		// entries 2 to 5 whole
		std::vector<u8> a = ram_for(s, 0x8000, 0x17fff, 0xaa);
		s.install_ram(0x8000, 0x17fff, a.data());
		found ha[2];
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const u = unmapped(s, write);
			ha[write] = look(s, write, 0x8000);
			handler_entry *const h = ha[write].handler;
			EXPECT_EQ((found{ 0x8000, 0x17fff, h }), ha[write]);
			EXPECT_EQ(4u, h->reference_count());
			EXPECT_EQ(1u + entries - 4, u->reference_count());
			EXPECT_EQ((found{ 0, 0x7fff, u }), look(s, write, 0x7fff));
			EXPECT_EQ((found{ 0x18000, top, u }), look(s, write, 0x18000));
			for (u32 e = 2; e <= 5; ++e)
				EXPECT_EQ(h, ops.entry(root(s, write), write, e));
		}
		EXPECT_EQ(0u, tm.reference_errors());

		// host pointers come from the memory handler that serves the address
		EXPECT_EQ(a.data(), s.read_pointer(0x8000));
		EXPECT_EQ(a.data() + s.space_config().range_bytes(0x8000, 0x9fff), s.write_pointer(0xa000));
		EXPECT_EQ(nullptr, s.read_pointer(0x7fff & ~offs_t((1 << pair.unitbits) - 1)));

		// inside entry 3: a lower level takes the entry
		std::vector<u8> g = ram_for(s, 0xd000, 0xd0ff, 0x99);
		s.install_ram(0xd000, 0xd0ff, g.data());
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const h = ha[write].handler;
			handler_entry *const sub = ops.entry(root(s, write), write, 3);
			ASSERT_EQ(handler_entry::F_DISPATCH, sub->flags());
			EXPECT_EQ(1u, sub->reference_count());
			EXPECT_EQ(units(0x1000), sub->dispatch_entry(0xd000));
			EXPECT_EQ(subentries - 1, sub->dispatch_entry(0xffff));
			found const hg = look(s, write, 0xd000);
			EXPECT_EQ(units(0x100), hg.handler->reference_count());
			EXPECT_EQ(4u + subentries - 1 - units(0x100), h->reference_count());
			EXPECT_EQ((found{ 0xd000, 0xd0ff, hg.handler }), look(s, write, 0xd0ff));
			EXPECT_EQ((found{ 0x8000, 0xcfff, h }), look(s, write, 0xc000));
			EXPECT_EQ((found{ 0xd100, 0x17fff, h }), look(s, write, 0xd100));
			EXPECT_EQ((found{ 0x8000, 0xbfff, h }), look(s, write, 0x8000));
			EXPECT_EQ((found{ 0x10000, 0x17fff, h }), look(s, write, 0x17fff));
		}
		EXPECT_EQ(pg, read_unit(s, 0xd000));
		EXPECT_EQ(g.data(), s.read_pointer(0xd000));
		EXPECT_EQ(pa, read_unit(s, 0xcfff & ~offs_t((1 << pair.unitbits) - 1)));
		EXPECT_EQ(0u, tm.reference_errors());

		// a partial first entry, two whole ones and a partial last one
		std::vector<u8> b = ram_for(s, 0x12000, 0x1dfff, 0xbb);
		s.install_ram(0x12000, 0x1dfff, b.data());
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const u = unmapped(s, write);
			handler_entry *const h = ha[write].handler;
			found const hb = look(s, write, 0x14000);
			EXPECT_EQ((found{ 0x12000, 0x1dfff, hb.handler }), hb);
			EXPECT_EQ(2u + 2 * units(0x2000), hb.handler->reference_count());
			EXPECT_EQ(1u + 2 * subentries - units(0x100) - units(0x2000), h->reference_count());
			EXPECT_EQ(1u + entries - 4 - 2 + subentries - units(0x2000), u->reference_count());
			EXPECT_EQ((found{ 0x10000, 0x11fff, h }), look(s, write, 0x10000));
			EXPECT_EQ((found{ 0xd100, 0xffff, h }), look(s, write, 0xd100));
			EXPECT_EQ((found{ 0x12000, 0x1dfff, hb.handler }), look(s, write, 0x1dfff));
			EXPECT_EQ((found{ 0x1e000, top, u }), look(s, write, 0x1e000));
			if (bits > 17)
			{
				EXPECT_EQ((found{ 0x20000, top, u }), look(s, write, 0x20000));
			}
		}
		EXPECT_EQ(pb, read_unit(s, 0x12000));
		EXPECT_EQ(pb, read_unit(s, 0x18000));
		EXPECT_EQ(0u, read_unit(s, 0x1e000));
		write_unit(s, 0x1c000, pattern(pair.width, 0x5a));
		EXPECT_EQ(pattern(pair.width, 0x5a), read_unit(s, 0x1c000));
		EXPECT_TRUE(holds_byte(b, 0x5a));
		EXPECT_EQ(0u, tm.reference_errors());

		// a whole-entry installation over a lower level drops it and all it held
		std::vector<u8> c = ram_for(s, 0xc000, 0xffff, 0xcc);
		s.install_ram(0xc000, 0xffff, c.data());
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const h = ha[write].handler;
			EXPECT_EQ(1u + subentries - units(0x2000), h->reference_count());
			EXPECT_FALSE(ops.entry(root(s, write), write, 3)->is_dispatch());
			EXPECT_EQ((found{ 0x8000, 0xbfff, h }), look(s, write, 0x8000));
		}
		EXPECT_EQ(pc, read_unit(s, 0xd000));
		EXPECT_EQ(0u, tm.reference_errors());

		// the map lists every run once, in address order
		auto const maps = s.dump_maps();
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			std::vector<memory_entry> const &map = write ? maps.second : maps.first;
			std::vector<std::pair<offs_t, offs_t>> runs;
			for (memory_entry const &m : map)
				runs.emplace_back(m.start, m.end);
			std::vector<std::pair<offs_t, offs_t>> expected{ { 0, 0x7fff }, { 0x8000, 0xbfff }, { 0xc000, 0xffff }, { 0x10000, 0x11fff }, { 0x12000, 0x1dfff }, { 0x1e000, top } };
			EXPECT_EQ(expected, runs);
			ASSERT_EQ(6u, map.size());
			EXPECT_EQ(unmapped(s, write), map[0].entry);
			EXPECT_EQ(map[1].entry, map[3].entry);
			EXPECT_EQ(unmapped(s, write), map[5].entry);
		}
	});
}

// A range that covers the whole level: every entry, no trimming, one
// addition of entries - 1 references.
TEST_P(WideLevels, InstallationOverTheWholeLevel)
{
	for_each_size([&]
	{
		test_machine tm = make_machine();
		tm.start();
		address_space &s = tm.space();
		s.nop_readwrite(0, top, 0, 0x0004);
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			found const h = look(s, write, 0);
			EXPECT_EQ((found{ 0, top, h.handler }), h);
			EXPECT_EQ(entries, h.handler->reference_count());
			EXPECT_EQ(1u, unmapped(s, write)->reference_count());
			EXPECT_EQ((found{ 0, top, h.handler }), look(s, write, top));
		}
		EXPECT_EQ(0u, tm.reference_errors());
	});
}

// Mirrors: bits in the entry field make copies at this level, bits below 14
// go with each copy to the entry's lower level.  (The space folds mirror bits
// that continue a range's changing bits into the range, so these mirrors
// leave a gap above the range.)
TEST_P(WideLevels, MirroredInstallation)
{
	for_each_size([&]
	{
		test_machine tm = make_machine();
		tm.start();
		address_space &s = tm.space();

		// entry bits only: entries 0, 2, 4 and 6
		std::vector<u8> h = ram_for(s, 0, 0x3fff, 0x11);
		s.install_ram(0x0000, 0x3fff, h.data(), 0x18000);
		found hh[2];
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const u = unmapped(s, write);
			hh[write] = look(s, write, 0);
			handler_entry *const hd = hh[write].handler;
			EXPECT_EQ(4u, hd->reference_count());
			EXPECT_EQ(1u + entries - 4, u->reference_count());
			for (offs_t a : { 0x0000, 0x8000, 0x10000, 0x18000 })
			{
				EXPECT_EQ((found{ a, a + 0x3fff, hd }), look(s, write, a)) << std::hex << a;
				EXPECT_EQ(hd, ops.entry(root(s, write), write, a >> 14)) << std::hex << a;
			}
			EXPECT_EQ((found{ 0x4000, 0x7fff, u }), look(s, write, 0x4000));
			EXPECT_EQ((found{ 0xc000, 0xffff, u }), look(s, write, 0xffff));
			EXPECT_EQ((found{ 0x14000, 0x17fff, u }), look(s, write, 0x14000));
			EXPECT_EQ((found{ 0x1c000, top, u }), look(s, write, 0x1c000));
		}
		write_unit(s, 0x18000, pattern(pair.width, 0x3c));
		EXPECT_EQ(pattern(pair.width, 0x3c), read_unit(s, 0x0000));
		EXPECT_EQ(pattern(pair.width, 0x3c), read_unit(s, 0x8000));
		EXPECT_EQ(0u, read_unit(s, 0x4000));
		EXPECT_EQ(0u, tm.reference_errors());

		// bits below 14 only: entry 1 becomes a lower level holding both copies;
		// the level's neighbours keep their ranges
		std::vector<u8> j = ram_for(s, 0x4000, 0x40ff, 0x22);
		s.install_ram(0x4000, 0x40ff, j.data(), 0x200);
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const u = unmapped(s, write);
			handler_entry *const hd = hh[write].handler;
			handler_entry *const sub = ops.entry(root(s, write), write, 1);
			EXPECT_EQ(handler_entry::F_DISPATCH, sub->flags());
			found const hj = look(s, write, 0x4000);
			EXPECT_EQ((found{ 0x4000, 0x40ff, hj.handler }), hj);
			EXPECT_EQ((found{ 0x4200, 0x42ff, hj.handler }), look(s, write, 0x4200));
			EXPECT_EQ(2 * units(0x100), hj.handler->reference_count());
			EXPECT_EQ((found{ 0x4100, 0x41ff, u }), look(s, write, 0x4100));
			EXPECT_EQ((found{ 0x4300, 0x7fff, u }), look(s, write, 0x4300));
			EXPECT_EQ((found{ 0x0000, 0x3fff, hd }), look(s, write, 0x0000));
			EXPECT_EQ((found{ 0x8000, 0xbfff, hd }), look(s, write, 0x8000));
			EXPECT_EQ(4u, hd->reference_count());
			EXPECT_EQ(1u + entries - 5 + subentries - 2 * units(0x100), u->reference_count());
		}
		write_unit(s, 0x4200, pattern(pair.width, 0x4b));
		EXPECT_EQ(pattern(pair.width, 0x4b), read_unit(s, 0x4000));
		EXPECT_EQ(0u, read_unit(s, 0x4100));
		EXPECT_EQ(0u, tm.reference_errors());

		// both: entries 4 (the first handler) and 5 (unmapped) each get a lower
		// level with the low mirror bit
		std::vector<u8> k = ram_for(s, 0x10000, 0x100ff, 0x33);
		s.install_ram(0x10000, 0x100ff, k.data(), 0x4200);
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const u = unmapped(s, write);
			handler_entry *const hd = hh[write].handler;
			found const hk = look(s, write, 0x10000);
			EXPECT_EQ((found{ 0x10000, 0x100ff, hk.handler }), hk);
			for (offs_t a : { 0x10200, 0x14000, 0x142ff })
				EXPECT_EQ(hk.handler, look(s, write, a).handler) << std::hex << a;
			EXPECT_EQ(4 * units(0x100), hk.handler->reference_count());
			EXPECT_EQ(3u + subentries - 2 * units(0x100), hd->reference_count());
			EXPECT_EQ(1u + entries - 6 + 2 * (subentries - 2 * units(0x100)), u->reference_count());
			EXPECT_EQ((found{ 0x10100, 0x101ff, hd }), look(s, write, 0x10100));
			EXPECT_EQ((found{ 0x10300, 0x13fff, hd }), look(s, write, 0x10300));
			EXPECT_EQ((found{ 0x14300, 0x17fff, u }), look(s, write, 0x14300));
			EXPECT_TRUE(ops.entry(root(s, write), write, 4)->is_dispatch());
			EXPECT_TRUE(ops.entry(root(s, write), write, 5)->is_dispatch());
		}
		write_unit(s, 0x14200, pattern(pair.width, 0x5d));
		EXPECT_EQ(pattern(pair.width, 0x5d), read_unit(s, 0x10000));
		EXPECT_EQ(pattern(pair.width, 0x11), read_unit(s, 0x10300));
		EXPECT_EQ(0u, tm.reference_errors());
	});
}

// A mirror bit at the top of the level: the copies wrap in 32-bit
// arithmetic on a 32-bit level, and the enumeration still ends.
TEST_P(WideLevels, MirrorWithTheTopBit)
{
	for_each_size([&]
	{
		test_machine tm = make_machine();
		tm.start();
		address_space &s = tm.space();
		offs_t const topbit = offs_t(1) << (bits - 1);
		std::vector<u8> h = ram_for(s, 0x4000, 0x7fff, 0x2e);
		s.install_ram(0x4000, 0x7fff, h.data(), topbit | 0x8000);
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			found const hd = look(s, write, 0x4000);
			EXPECT_EQ(4u, hd.handler->reference_count());
			EXPECT_EQ(1u + entries - 4, unmapped(s, write)->reference_count());
			for (offs_t a : { offs_t(0x4000), offs_t(0xc000), offs_t(topbit | 0x4000), offs_t(topbit | 0xc000) })
				EXPECT_EQ((found{ a, a + 0x3fff, hd.handler }), look(s, write, a)) << std::hex << a;
			EXPECT_TRUE(look(s, write, topbit).handler->is_unmapped());
			EXPECT_TRUE(look(s, write, topbit | 0x8000).handler->is_unmapped());
		}
		write_unit(s, topbit | 0xc000, pattern(pair.width, 0x71));
		EXPECT_EQ(pattern(pair.width, 0x71), read_unit(s, 0x4000));
		EXPECT_EQ(0u, tm.reference_errors());
	});
}

// Handlers narrower than the bus: whole entries share one splitter per lane
// layout; a second handler on another lane in part of those entries makes
// lower levels whose units get a merged splitter.
TEST_P(WideLevels, NarrowHandlersShareSplitters)
{
	if (pair.width == 0)
		GTEST_SKIP() << "an 8-bit bus has no narrower handler";
	for_each_size([&]
	{
		test_machine tm = make_machine();
		tm.start();
		address_space &s = tm.space();
		u64 const lane0 = 0x00ff, lane1 = 0xff00;
		std::vector<u8> lo_written, hi_written;

		s.install_read_handler(0x4000, 0xbfff, emu::read_delegate_o<u8>([] (offs_t) { return u8(0x11); }, "d"), lane0);
		s.install_write_handler(0x4000, 0xbfff, emu::write_delegate_o<u8>([&] (offs_t, u8 data) { lo_written.push_back(data); }, "dw"), lane0);
		found n[2];
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			n[write] = look(s, write, 0x4000);
			ASSERT_TRUE(n[write].handler->is_units());
			EXPECT_EQ((found{ 0x4000, 0xbfff, n[write].handler }), n[write]);
			EXPECT_EQ(n[write].handler, look(s, write, 0xbfff).handler);
			EXPECT_EQ(2u, n[write].handler->reference_count());
			EXPECT_EQ(1u + entries - 2, unmapped(s, write)->reference_count());
			EXPECT_FALSE(ops.entry(root(s, write), write, 1)->is_dispatch());
		}
		EXPECT_EQ(0x11u, read_unit(s, 0x8000) & 0xff);
		EXPECT_EQ(0u, tm.reference_errors());

		s.install_read_handler(0x6000, 0x9fff, emu::read_delegate_o<u8>([] (offs_t) { return u8(0x22); }, "e"), lane1);
		s.install_write_handler(0x6000, 0x9fff, emu::write_delegate_o<u8>([&] (offs_t, u8 data) { hi_written.push_back(data); }, "ew"), lane1);
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const old = n[write].handler;
			found const merged = look(s, write, 0x6000);
			ASSERT_TRUE(merged.handler->is_units());
			EXPECT_NE(old, merged.handler);
			// the record starts and ends with the installation (a lower level
			// made later in the same installation may end it at its entry edge)
			found const tail = look(s, write, 0x9fff);
			EXPECT_EQ(0x6000u, merged.start);
			EXPECT_TRUE(merged.end == 0x9fff || merged.end == 0x7fff) << std::hex << merged.end;
			EXPECT_EQ(merged.handler, tail.handler);
			EXPECT_TRUE(tail.start == 0x6000 || tail.start == 0x8000) << std::hex << tail.start;
			EXPECT_EQ(0x9fffu, tail.end);
			EXPECT_EQ(2 * units(0x2000), merged.handler->reference_count());
			EXPECT_EQ(2 * units(0x2000), old->reference_count());
			EXPECT_EQ((found{ 0x4000, 0x5fff, old }), look(s, write, 0x4000));
			EXPECT_EQ((found{ 0xa000, 0xbfff, old }), look(s, write, 0xa000));
			EXPECT_TRUE(ops.entry(root(s, write), write, 1)->is_dispatch());
			EXPECT_TRUE(ops.entry(root(s, write), write, 2)->is_dispatch());
		}
		EXPECT_EQ(0x2211u, s.read_16(0x8000));
		EXPECT_EQ(0x11u, s.read_16(0x4000) & 0xff);
		s.write_16(0x8000, 0x7766);
		s.write_16(0x4000, 0x5544);
		EXPECT_EQ((std::vector<u8>{ 0x66, 0x44 }), lo_written);
		EXPECT_EQ((std::vector<u8>{ 0x77 }), hi_written);
		EXPECT_EQ(0u, tm.reference_errors());

		// mirror bits in the entry field: both copies share one splitter
		s.install_read_handler(0x10000, 0x13fff, 0, 0x8000, 0, emu::read_delegate_o<u8>([] (offs_t) { return u8(0x33); }, "m"), lane0);
		s.install_write_handler(0x10000, 0x13fff, 0, 0x8000, 0, emu::write_delegate_o<u8>([&] (offs_t, u8 data) { lo_written.push_back(data); }, "mw"), lane0);
		// mirror bits below 14: one lower level holds both copies
		s.install_read_handler(0xc000, 0xc0ff, 0, 0x200, 0, emu::read_delegate_o<u8>([] (offs_t) { return u8(0x44); }, "l"), lane1);
		s.install_write_handler(0xc000, 0xc0ff, 0, 0x200, 0, emu::write_delegate_o<u8>([&] (offs_t, u8 data) { hi_written.push_back(data); }, "lw"), lane1);
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			found const m = look(s, write, 0x10000);
			ASSERT_TRUE(m.handler->is_units());
			EXPECT_EQ((found{ 0x10000, 0x13fff, m.handler }), m);
			EXPECT_EQ((found{ 0x18000, 0x1bfff, m.handler }), look(s, write, 0x18000));
			EXPECT_EQ(2u, m.handler->reference_count());

			EXPECT_TRUE(ops.entry(root(s, write), write, 3)->is_dispatch());
			found const l = look(s, write, 0xc200);
			ASSERT_TRUE(l.handler->is_units());
			EXPECT_EQ((found{ 0xc200, 0xc2ff, l.handler }), l);
			EXPECT_EQ(l.handler, look(s, write, 0xc000).handler);
			EXPECT_TRUE(look(s, write, 0xc100).handler->is_unmapped());
			EXPECT_EQ(2 * units(0x100), l.handler->reference_count());
		}
		EXPECT_EQ(0x33u, read_unit(s, 0x1a000) & 0xff);
		EXPECT_EQ(0x4400u, s.read_16(0xc200) & 0xff00);
		lo_written.clear();
		hi_written.clear();
		s.write_16(0x1a000, 0x2a1a);
		s.write_16(0xc200, 0x2b1b);
		EXPECT_EQ((std::vector<u8>{ 0x1a }), lo_written);
		EXPECT_EQ((std::vector<u8>{ 0x2b }), hi_written);
		EXPECT_EQ(0u, tm.reference_errors());

		// a full-width handler over the range drops every splitter
		std::vector<u8> ram = ram_for(s, 0x4000, 0xbfff, 0x5e);
		s.install_ram(0x4000, 0xbfff, ram.data());
		EXPECT_EQ(pattern(pair.width, 0x5e), read_unit(s, 0x6000));
		EXPECT_EQ(0u, tm.reference_errors());
	});
}

// Taps: whole entries get one clone per handler met, parts of entries go to
// lower levels; a tap's lookup answers the tap itself; removal restores the
// counts.
TEST_P(WideLevels, TapsOverWholeAndPartialEntries)
{
	for_each_size([&]
	{
		test_machine tm = make_machine();
		tm.start();
		address_space &s = tm.space();
		s.nop_readwrite(0, top, 0, 0x0004);
		handler_entry *h[2] = { look(s, false, 0).handler, look(s, true, 0).handler };

		int rcalls = 0, wcalls = 0;
		memory_passthrough_handler owner;
		auto const install_taps = [&] (offs_t start, offs_t end, offs_t mirror, char const *name)
		{
			switch (pair.width)
			{
			case 0: owner = s.install_readwrite_tap(start, end, mirror, name, tap_function<u8>([&] (offs_t, u8 &, u8) { ++rcalls; }), tap_function<u8>([&] (offs_t, u8 &, u8) { ++wcalls; }), owner.active() ? &owner : nullptr); break;
			case 1: owner = s.install_readwrite_tap(start, end, mirror, name, tap_function<u16>([&] (offs_t, u16 &, u16) { ++rcalls; }), tap_function<u16>([&] (offs_t, u16 &, u16) { ++wcalls; }), owner.active() ? &owner : nullptr); break;
			case 2: owner = s.install_readwrite_tap(start, end, mirror, name, tap_function<u32>([&] (offs_t, u32 &, u32) { ++rcalls; }), tap_function<u32>([&] (offs_t, u32 &, u32) { ++wcalls; }), owner.active() ? &owner : nullptr); break;
			default: owner = s.install_readwrite_tap(start, end, mirror, name, tap_function<u64>([&] (offs_t, u64 &, u64) { ++rcalls; }), tap_function<u64>([&] (offs_t, u64 &, u64) { ++wcalls; }), owner.active() ? &owner : nullptr); break;
			}
		};

		// two whole entries: one clone in front of the handler
		install_taps(0x4000, 0xbfff, 0, "t1");
		found c[2];
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			c[write] = look(s, write, 0x4000);
			ASSERT_TRUE(c[write].handler->is_passthrough());
			EXPECT_EQ((found{ 0x4000, 0xbfff, c[write].handler }), c[write]);
			EXPECT_EQ(c[write].handler, look(s, write, 0xbfff).handler);
			EXPECT_EQ(2u, c[write].handler->reference_count());
			EXPECT_EQ(entries - 1, h[write]->reference_count());
			EXPECT_EQ((found{ 0, 0x3fff, h[write] }), look(s, write, 0));
			EXPECT_EQ((found{ 0xc000, top, h[write] }), look(s, write, 0xc000));
		}
		read_unit(s, 0x8000);
		write_unit(s, 0x8000, 0);
		read_unit(s, 0xc000);
		EXPECT_EQ(1, rcalls);
		EXPECT_EQ(1, wcalls);
		EXPECT_EQ(0u, tm.reference_errors());

		// inside entry 1: a lower level whose covered units get a clone of the clone
		install_taps(0x4100, 0x41ff, 0, "t2");
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const sub = ops.entry(root(s, write), write, 1);
			ASSERT_TRUE(sub->is_dispatch());
			found const c2 = look(s, write, 0x4100);
			ASSERT_TRUE(c2.handler->is_passthrough());
			EXPECT_EQ((found{ 0x4100, 0x41ff, c2.handler }), c2);
			EXPECT_EQ(units(0x100), c2.handler->reference_count());
			EXPECT_EQ(2u - 1 + subentries - units(0x100) + 1, c[write].handler->reference_count());
			EXPECT_EQ((found{ 0x4000, 0x40ff, c[write].handler }), look(s, write, 0x4000));
			EXPECT_EQ((found{ 0x4200, 0xbfff, c[write].handler }), look(s, write, 0x4200));
			// the next entry starts after the tapped units at the latest, or at
			// its own block when the new lower level's edges were trimmed too
			found const next = look(s, write, 0x8000);
			EXPECT_EQ(c[write].handler, next.handler);
			EXPECT_TRUE(next.start == 0x4200 || next.start == 0x8000) << std::hex << next.start;
			EXPECT_EQ(0xbfffu, next.end);
			EXPECT_EQ(entries - 1, h[write]->reference_count());
		}
		rcalls = wcalls = 0;
		read_unit(s, 0x4100);
		write_unit(s, 0x4100, 0);
		EXPECT_EQ(2, rcalls);
		EXPECT_EQ(2, wcalls);
		EXPECT_EQ(0u, tm.reference_errors());

		// mirrored over entries 4 and 6, and 12 and 14 when the level has bit 17
		offs_t const high = (bits > 17) ? 0x28000 : 0x8000;
		u32 const copies = (bits > 17) ? 4 : 2;
		install_taps(0x10000, 0x13fff, high, "t3");
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			found const c3 = look(s, write, 0x10000);
			ASSERT_TRUE(c3.handler->is_passthrough());
			EXPECT_EQ((found{ 0x10000, 0x13fff, c3.handler }), c3);
			for (offs_t a : { offs_t(0x18000), offs_t(0x10000 | high) })
				EXPECT_EQ((found{ a, a | 0x3fff, c3.handler }), look(s, write, a)) << std::hex << a;
			EXPECT_EQ(h[write], look(s, write, 0x14000).handler);
			EXPECT_EQ(copies, c3.handler->reference_count());
			EXPECT_EQ(entries - 1 - copies + 1, h[write]->reference_count());
		}
		EXPECT_EQ(0u, tm.reference_errors());

		// mirrored inside one entry: entry 3 becomes a lower level
		install_taps(0xc000, 0xc03f, 0x100, "t4");
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			EXPECT_TRUE(ops.entry(root(s, write), write, 3)->is_dispatch());
			found const c4 = look(s, write, 0xc100);
			ASSERT_TRUE(c4.handler->is_passthrough());
			EXPECT_EQ((found{ 0xc100, 0xc13f, c4.handler }), c4);
			EXPECT_EQ(c4.handler, look(s, write, 0xc000).handler);
			EXPECT_EQ(2 * units(0x40), c4.handler->reference_count());
			EXPECT_EQ(h[write], look(s, write, 0xc040).handler);
			EXPECT_EQ(entries - copies - 1 + subentries - 2 * units(0x40) + 1, h[write]->reference_count());
		}
		EXPECT_EQ(0u, tm.reference_errors());

		// one removal takes every tap of the owner out of every entry
		owner.remove();
		rcalls = wcalls = 0;
		for (offs_t a : { offs_t(0x4100), offs_t(0x8000), offs_t(0x10000), offs_t(0xc100) })
		{
			read_unit(s, a);
			write_unit(s, a, 0);
		}
		EXPECT_EQ(0, rcalls);
		EXPECT_EQ(0, wcalls);
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			EXPECT_EQ(h[write], look(s, write, 0x4100).handler);
			EXPECT_EQ(h[write], look(s, write, 0x8000).handler);
			EXPECT_EQ(h[write], look(s, write, 0x10000).handler);
		}
		EXPECT_EQ(0u, tm.reference_errors());
	});
}

// A view over two entries in the middle of a level of the same size: a view
// root of that size whose copy 0 takes the enclosing handlers with their
// ranges clipped to the view, one copy per slot, slot selection and
// selection refusals.
class WideViews : public WideLevels
{
protected:
	// a space filled with one silent handler, then a view over the two
	// middle entries with an empty slot 0 and a silent handler of its own
	// in slot 1 over the upper entry; the outer view, when asked for, has
	// one empty slot and is left for the test to install
	void build(bool with_outer = false)
	{
		outer.reset();
		view.reset();
		tm.reset();
		mid = offs_t(u64(1) << (bits - 1));
		vstart = mid - 0x4000;
		vend = mid + 0x3fff;
		tm = std::make_unique<test_machine>(std::vector<space_setup>{ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, u8(8 << pair.width), u8(bits), s8(pair.shift)), nullptr } });
		view = std::make_unique<memory_view>(tm->device(), "v");
		(*view)[0];
		(*view)[1](mid, mid + 0x3fff).noprw().flags(0x0008);
		if (with_outer)
		{
			outer = std::make_unique<memory_view>(tm->device(), "outer");
			(*outer)[0];
		}
		tm->start();
		address_space &s = tm->space();
		s.nop_readwrite(0, top, 0, 0x0004);
		h[0] = look(s, false, 0).handler;
		h[1] = look(s, true, 0).handler;
		s.install_view(vstart, vend, *view);
	}

	handler_entry *vroot(bool write) const { return write ? view->write_root() : view->read_root(); }

	offs_t mid = 0, vstart = 0, vend = 0;
	std::unique_ptr<test_machine> tm;
	std::unique_ptr<memory_view> view;
	std::unique_ptr<memory_view> outer;
	handler_entry *h[2] = { nullptr, nullptr };
};

TEST_P(WideViews, ViewRootOverTwoMiddleEntries)
{
	for_each_size([&]
	{
		build();
		address_space &s = tm->space();
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const u = unmapped(s, write);
			handler_entry *const v = vroot(write);
			EXPECT_EQ(handler_entry::F_VIEW, v->flags());
			EXPECT_EQ("view", v->handler_name());
			EXPECT_EQ(3u, v->reference_count());
			EXPECT_EQ(v, ops.entry(root(s, write), write, entries / 2 - 1));
			EXPECT_EQ(v, ops.entry(root(s, write), write, entries / 2));
			EXPECT_EQ(entries / 2, v->dispatch_entry(mid));
			EXPECT_EQ(entries - 1, v->dispatch_entry(top));

			// copy 0 and both slot copies hold the enclosing handler where no
			// slot installed anything; the unmapped handler fills the rest
			EXPECT_EQ(entries + 2 + 1, h[write]->reference_count());
			EXPECT_EQ(1u + 3 * (entries - 2), u->reference_count());
			EXPECT_EQ((found{ vstart, vend, h[write] }), ops.lookup(v, write, vstart));
			EXPECT_EQ((found{ vstart, vend, h[write] }), ops.lookup(v, write, mid));
			EXPECT_EQ((found{ 0, 0, u }), ops.lookup(v, write, 0));
			EXPECT_EQ((found{ 0, vstart - 1, h[write] }), look(s, write, 0));
			EXPECT_EQ((found{ vend + 1, top, h[write] }), look(s, write, top));

			// selections beyond the slots made so far are refused
			EXPECT_EQ("out-of-range view selection.", fatal_text([&] { v->select_a(2); }));
			EXPECT_EQ("out-of-range view update selection.", fatal_text([&] { v->select_u(3); }));
			EXPECT_NE("(no error)", fatal_text([&] { v->select_a(-2); }));
			EXPECT_NE("(no error)", fatal_text([&] { v->select_u(-2); }));

			// selecting copies that exist makes nothing new
			u32 const ucount = u->reference_count();
			EXPECT_EQ("(no error)", fatal_text([&] { v->select_u(0); v->select_u(-1); v->select_a(1); v->select_a(-1); }));
			EXPECT_EQ(ucount, u->reference_count());
		}
		EXPECT_EQ(0u, tm->reference_errors());

		// the slot's own handler shows only while its slot is selected
		view->select_slot(1);
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			found const p = look(s, write, mid);
			EXPECT_NE(h[write], p.handler);
			EXPECT_EQ((found{ mid, mid + 0x3fff, p.handler }), p);
			EXPECT_EQ(1u, p.handler->reference_count());
			EXPECT_EQ(h[write], look(s, write, vstart).handler);
		}
		view->select_slot(0);
		EXPECT_EQ(h[0], look(s, false, mid).handler);
		EXPECT_EQ(h[1], look(s, true, mid).handler);
		view->select_none();
		EXPECT_EQ(h[0], look(s, false, mid).handler);
		EXPECT_EQ(0u, tm->reference_errors());
	});
}

// A view root of each size below 32 bits, placed high in a 32-bit space:
// the space's root hands over the entries from 0x20000 on, and the view
// root's entries count from its own block.
TEST_P(WideLevels, ViewRootOfEachSizeInAThirtyTwoBitSpace)
{
	for_each_size([&]
	{
		if (bits == 32)
			return;
		offs_t const base = 0x80000000;
		offs_t const last = base + top;
		std::unique_ptr<memory_view> view;
		test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, u8(8 << pair.width), 32, s8(pair.shift)), nullptr } });
		view = std::make_unique<memory_view>(tm.device(), "v");
		(*view)[0](last - 0x3fff, last).noprw().flags(0x0008);
		tm.start();
		address_space &s = tm.space();
		s.nop_readwrite(0, 0xffffffff, 0, 0x0004);
		s.install_view(base, last, *view);
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const u = unmapped(s, write);
			handler_entry *const v = write ? view->write_root() : view->read_root();
			handler_entry *const r = root(s, write);
			found const h = look(s, write, 0);
			EXPECT_EQ(0x20000u, r->dispatch_entry(base));
			EXPECT_EQ(v, ops.entry(r, write, 0x20000));
			EXPECT_EQ(v, ops.entry(r, write, 0x20000 + entries - 1));
			EXPECT_EQ(h.handler, ops.entry(r, write, 0x20000 + entries));
			EXPECT_EQ(0u, v->dispatch_entry(base));
			EXPECT_EQ(entries - 1, v->dispatch_entry(last));

			// copy 0 and the slot's copy hold the space's handler over the
			// view, clipped to it; the slot's own handler fills its last entry
			EXPECT_EQ((found{ base, last, h.handler }), ops.lookup(v, write, base));
			EXPECT_EQ(0x40000u - entries + 2 * entries - 1, h.handler->reference_count());
			EXPECT_EQ(1u, u->reference_count());
			EXPECT_EQ(1u + entries, v->reference_count());
			EXPECT_EQ((found{ 0, base - 1, h.handler }), h);
			EXPECT_EQ((found{ last + 1, 0xffffffff, h.handler }), look(s, write, last + 1));
		}
		view->select_slot(0);
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			found const p = look(s, write, last);
			EXPECT_EQ((found{ last - 0x3fff, last, p.handler }), p);
			EXPECT_EQ(1u, p.handler->reference_count());
			EXPECT_EQ(look(s, write, 0).handler, look(s, write, last - 0x4000).handler);
		}
		EXPECT_EQ(0u, tm.reference_errors());

		// the same view starting 0x1000 addresses into its first entry: that
		// entry of the view root becomes a lower level, filled from the
		// space's lower level over the view's part of it alone
		std::unique_ptr<memory_view> view2;
		test_machine tm2({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, u8(8 << pair.width), 32, s8(pair.shift)), nullptr } });
		view2 = std::make_unique<memory_view>(tm2.device(), "v2");
		(*view2)[0];
		tm2.start();
		address_space &s2 = tm2.space();
		s2.nop_readwrite(0, 0xffffffff, 0, 0x0004);
		s2.install_view(base + 0x1000, last, *view2);
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const v = write ? view2->write_root() : view2->read_root();
			handler_entry *const h = look(s2, write, 0).handler;
			handler_entry *const sub = ops.entry(v, write, 0);
			ASSERT_TRUE(sub->is_dispatch());
			EXPECT_EQ(units(0x1000), sub->dispatch_entry(base + 0x1000));
			EXPECT_EQ((found{ 0, 0, unmapped(s2, write) }), ops.lookup(v, write, base + 0xfff));
			EXPECT_EQ(h, ops.lookup(v, write, base + 0x1000).handler);
			EXPECT_EQ(h, ops.lookup(v, write, base + 0x4000).handler);
			EXPECT_TRUE(ops.entry(root(s2, write), write, 0x20000)->is_dispatch());
			EXPECT_EQ(v, ops.entry(root(s2, write), write, 0x20001));
			EXPECT_EQ(h, look(s2, write, base + 0xfff).handler);
		}
		view2->select_slot(0);
		EXPECT_EQ(0u, read_unit(s2, base + 0x1000));
		EXPECT_EQ(0u, tm2.reference_errors());
	});
}

// Duplicating a view root hands out the view root itself; a copy of a level
// that holds it shares it, so a view nested in another view's slots keeps
// following its own selection.
TEST_P(WideViews, ViewRootIsSharedNotCopied)
{
	for_each_size([&]
	{
		build(true);
		address_space &s = tm->space();
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const v = vroot(write);
			handler_entry *const dup = ops.duplicate(v, write);
			EXPECT_EQ(v, dup);
			EXPECT_EQ(4u, v->reference_count());
			dup->release_reference();
			EXPECT_EQ(3u, v->reference_count());

			// a copy of the space's root shares the view root and every leaf handler
			u32 const hcount = h[write]->reference_count();
			handler_entry *const copy = ops.duplicate(root(s, write), write);
			EXPECT_NE(root(s, write), copy);
			EXPECT_EQ(handler_entry::F_DISPATCH, copy->flags());
			EXPECT_EQ(1u, copy->reference_count());
			EXPECT_EQ(v, ops.entry(copy, write, entries / 2));
			EXPECT_EQ(5u, v->reference_count());
			EXPECT_EQ(hcount + entries - 2, h[write]->reference_count());
			EXPECT_EQ((found{ vend + 1, top, h[write] }), ops.lookup(copy, write, top));
			copy->release_reference();
			EXPECT_EQ(3u, v->reference_count());
			EXPECT_EQ(hcount, h[write]->reference_count());
		}
		EXPECT_EQ(0u, tm->reference_errors());

		// an outer view over the whole level, installed over the inner one: its
		// slot copy holds the inner view root, which follows the inner selection
		s.install_view(0, top, *outer);
		outer->select_slot(0);
		view->select_slot(1);
		found const p = look(s, false, mid);
		EXPECT_NE(h[0], p.handler);
		EXPECT_EQ((found{ mid, mid + 0x3fff, p.handler }), p);
		view->select_none();
		EXPECT_EQ(h[0], look(s, false, mid).handler);
		EXPECT_EQ(0u, tm->reference_errors());
	});
}

// The map lists the space's runs around the view and the view's runs once
// per copy, copy by copy, each over the whole view.
TEST_P(WideViews, MapDumpGoesCopyByCopy)
{
	for_each_size([&]
	{
		build();
		address_space &s = tm->space();
		auto const maps = s.dump_maps();
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			std::vector<memory_entry> const &map = write ? maps.second : maps.first;
			struct expected_run { offs_t start, end; bool slot_handler; int contexts; bool off; int slot; };
			expected_run const expected[] = {
				{ 0, vstart - 1, false, 0, false, 0 },
				{ vstart, vend, false, 1, true, 0 },
				{ vstart, vend, false, 1, false, 0 },
				{ vstart, mid - 1, false, 1, false, 1 },
				{ mid, vend, true, 1, false, 1 },
				{ vend + 1, top, false, 0, false, 0 } };
			ASSERT_EQ(std::size(expected), map.size());
			for (std::size_t i = 0; i != std::size(expected); ++i)
			{
				SCOPED_TRACE(i);
				EXPECT_EQ(expected[i].start, map[i].start);
				EXPECT_EQ(expected[i].end, map[i].end);
				EXPECT_EQ(expected[i].slot_handler, h[write] != map[i].entry);
				ASSERT_EQ(std::size_t(expected[i].contexts), map[i].context.size());
				if (expected[i].contexts)
				{
					EXPECT_EQ(view.get(), map[i].context[0].view);
					EXPECT_EQ(expected[i].off, map[i].context[0].disabled);
					if (!expected[i].off)
					{
						EXPECT_EQ(expected[i].slot, map[i].context[0].slot);
					}
				}
			}
		}
	});
}

// A view that begins inside an entry: the enclosing level hands that part
// over from its lower level, so the view root's entry becomes a lower level
// of its own; the whole entries come from the space's root.
TEST_P(WideLevels, ViewRootWithAPartialFirstEntry)
{
	for_each_size([&]
	{
		std::unique_ptr<memory_view> view;
		test_machine tm = make_machine();
		view = std::make_unique<memory_view>(tm.device(), "v");
		(*view)[0];
		tm.start();
		address_space &s = tm.space();
		s.nop_readwrite(0, top, 0, 0x0004);
		std::vector<u8> a = ram_for(s, 0x4000, 0x5fff, 0xa1);
		std::vector<u8> b = ram_for(s, 0x6000, 0x7fff, 0xb2);
		s.install_ram(0x4000, 0x5fff, a.data());
		s.install_ram(0x6000, 0x7fff, b.data());
		s.install_view(0x5000, top, *view);

		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const u = unmapped(s, write);
			handler_entry *const vroot = write ? view->write_root() : view->read_root();
			handler_entry *const sub = ops.entry(vroot, write, 1);
			ASSERT_TRUE(sub->is_dispatch());
			EXPECT_EQ(1u, sub->reference_count());
			EXPECT_EQ(units(0x1000), sub->dispatch_entry(0x5000));
			EXPECT_EQ((found{ 0, 0, u }), ops.lookup(vroot, write, 0x1000));
			EXPECT_EQ((found{ 0, 0, u }), ops.lookup(vroot, write, 0x4fff));
			found const ha = look(s, write, 0x4000);
			found const hb = look(s, write, 0x6000);
			EXPECT_EQ(ha.handler, ops.lookup(vroot, write, 0x5000).handler);
			EXPECT_EQ(hb.handler, ops.lookup(vroot, write, 0x6000).handler);
			EXPECT_EQ(hb.handler, ops.lookup(vroot, write, 0x7fff).handler);
			EXPECT_EQ((found{ 0x4000, 0x4fff, ha.handler }), ha);
			EXPECT_EQ(ha.handler, look(s, write, 0x5000).handler);
			EXPECT_EQ(vroot, ops.entry(root(s, write), write, 2));
		}

		// every copy serves what the space held before the view came
		view->select_slot(0);
		EXPECT_EQ(pattern(pair.width, 0xa1), read_unit(s, 0x5000));
		EXPECT_EQ(pattern(pair.width, 0xb2), read_unit(s, 0x6000));
		view->select_none();
		EXPECT_EQ(pattern(pair.width, 0xb2), read_unit(s, 0x7000));
		EXPECT_EQ(0u, tm.reference_errors());
	});
}

// A view over whole entries of which one holds a lower level of the space:
// the view root's copy 0 takes that lower level itself, a slot's copy gets a
// copy of it, and both serve what it held.
TEST_P(WideLevels, ViewRootTakesOverLowerLevels)
{
	for_each_size([&]
	{
		std::unique_ptr<memory_view> view;
		test_machine tm = make_machine();
		view = std::make_unique<memory_view>(tm.device(), "v");
		(*view)[0];
		tm.start();
		address_space &s = tm.space();
		std::vector<u8> a = ram_for(s, 0x8100, 0x81ff, 0x6a);
		s.install_ram(0x8100, 0x81ff, a.data());
		handler_entry *const sub[2] = { ops.entry(root(s, false), false, 2), ops.entry(root(s, true), true, 2) };
		ASSERT_TRUE(sub[0]->is_dispatch());
		ASSERT_TRUE(sub[1]->is_dispatch());
		s.install_view(0, 0x1ffff, *view);
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const v = write ? view->write_root() : view->read_root();
			EXPECT_EQ(v, ops.entry(root(s, write), write, 2));
			EXPECT_EQ(sub[write], ops.entry(v, write, 2));
			EXPECT_EQ(1u, sub[write]->reference_count());
			found const ha = ops.lookup(v, write, 0x8100);
			EXPECT_EQ((found{ 0x8100, 0x81ff, ha.handler }), ha);
			EXPECT_EQ(2 * units(0x100), ha.handler->reference_count());
		}
		view->select_slot(0);
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const v = write ? view->write_root() : view->read_root();
			handler_entry *const copy = ops.entry(v, write, 2);
			EXPECT_NE(sub[write], copy);
			EXPECT_TRUE(copy->is_dispatch());
			EXPECT_EQ(1u, copy->reference_count());
			EXPECT_EQ(ops.lookup(sub[write], write, 0x8100), look(s, write, 0x8100));
		}
		write_unit(s, 0x8180, pattern(pair.width, 0x7b));
		EXPECT_EQ(pattern(pair.width, 0x7b), read_unit(s, 0x8180));
		view->select_none();
		EXPECT_EQ(pattern(pair.width, 0x7b), read_unit(s, 0x8180));
		EXPECT_EQ(pattern(pair.width, 0x6a), read_unit(s, 0x8100));
		EXPECT_EQ(0u, read_unit(s, 0x8000));
		EXPECT_EQ(0u, tm.reference_errors());
	});
}

// Direct use of a view root's initialisation: whole entries are taken over
// while they hold an unmapped handler; the first that holds anything else
// stops the call with the entries before it already replaced.
TEST_P(WideLevels, ViewRootInitialisationCollision)
{
	for_each_size([&]
	{
		std::unique_ptr<memory_view> view;
		test_machine tm = make_machine();
		view = std::make_unique<memory_view>(tm.device(), "v");
		tm.start();
		address_space &s = tm.space();
		s.nop_readwrite(0, top, 0, 0x0004);
		s.install_view(0x8000, top, *view);
		for (bool const write : DIRECTIONS)
		{
			SCOPED_TRACE(direction_name(write));
			handler_entry *const u = unmapped(s, write);
			handler_entry *const nop = write ? s.nop_write_handler() : s.nop_read_handler();
			handler_entry *const vroot = write ? view->write_root() : view->read_root();
			handler_entry *const h = ops.entry(vroot, write, 2);
			EXPECT_EQ(entries, h->reference_count());
			EXPECT_EQ(u, ops.entry(vroot, write, 0));
			EXPECT_EQ(u, ops.entry(vroot, write, 1));
			u32 const ucount = u->reference_count();
			u32 const nopcount = nop->reference_count();

			EXPECT_EQ("Collision on multiple init_handlers calls",
					fatal_text([&] { ops.init_handlers_from(vroot, write, 1, 2, 14, 0x8000, top, nop, entries); }));
			EXPECT_EQ(nop, ops.entry(vroot, write, 1));
			EXPECT_EQ(h, ops.entry(vroot, write, 2));
			EXPECT_EQ(nopcount + 1, nop->reference_count());
			EXPECT_EQ(ucount - 1, u->reference_count());
			EXPECT_EQ(entries, h->reference_count());

			// an entry that still holds the unmapped handler is taken over
			ops.init_handlers_from(vroot, write, 0, 0, 14, 0x8000, top, nop, entries);
			EXPECT_EQ(nop, ops.entry(vroot, write, 0));
			EXPECT_EQ(nopcount + 2, nop->reference_count());
			EXPECT_EQ(ucount - 2, u->reference_count());
		}
		EXPECT_EQ(0u, tm.reference_errors());
	});
}

//**************************************************************************
//  SPACES BUILT FROM ADDRESS MAPS
//**************************************************************************

// The shape of a video processor's memory: 18 address bits, 8-bit data,
// big-endian, 128 KiB of RAM, a 64 KiB expansion and a mirrored register
// block at the top (its mirror continues the range, so the space folds it
// into one range of 4 KiB).
TEST(WideSpaces, VideoMemoryOfEighteenBits)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("vram", ENDIANNESS_BIG, 8, 18, 0), [] (address_map &map)
		{
			map(0x00000, 0x1ffff).ram();
			map(0x20000, 0x2ffff).ram();
			map(0x3f000, 0x3f0ff).mirror(0x0f00).r(&test_mem_device::reg_read, "reg_read").w(&test_mem_device::reg_write, "reg_write");
		} } });
	tm.start();
	address_space &s = tm.space();
	handler_entry *const rroot = s.root_handlers().first;
	handler_entry *const wroot = s.root_handlers().second;
	EXPECT_EQ(15u, rroot->dispatch_entry(0x3ffff));
	EXPECT_EQ(0u, rroot->dispatch_entry(0x40000));

	// both RAM blocks keep their own cells, across the entries and the block edge
	s.write_8(0x00000, 0x12);
	s.write_8(0x1ffff, 0x34);
	s.write_8(0x20000, 0x56);
	s.write_8(0x2ffff, 0x78);
	EXPECT_EQ(0x12, s.read_8(0x00000));
	EXPECT_EQ(0x34, s.read_8(0x1ffff));
	EXPECT_EQ(0x56, s.read_8(0x20000));
	EXPECT_EQ(0x78, s.read_8(0x2ffff));
	EXPECT_EQ(0x0034, s.read_16(0x1fffe));
	EXPECT_EQ(0x12, s.read_8(0x40000));

	// the whole RAM entries share one handler each; the register block is a
	// lower level in the last entry, mirrored over its 4 KiB
	offs_t start, end;
	handler_entry_read<0, 0> *h;
	auto *const r8 = static_cast<handler_entry_read<0, 0> *>(rroot);
	r8->lookup(0x10000, start, end, h);
	EXPECT_EQ(0u, start);
	EXPECT_EQ(0x1ffffu, end);
	EXPECT_EQ(8u, h->reference_count());
	r8->lookup(0x2c000, start, end, h);
	EXPECT_EQ(0x20000u, start);
	EXPECT_EQ(4u, h->reference_count());
	EXPECT_TRUE(r8->get_dispatch()[15]->is_dispatch());
	r8->lookup(0x3f305, start, end, h);
	EXPECT_EQ(0x3f000u, start);
	EXPECT_EQ(0x3ffffu, end);
	EXPECT_EQ(0x1000u, h->reference_count());
	r8->lookup(0x3c000, start, end, h);
	EXPECT_TRUE(h->is_unmapped());
	EXPECT_EQ(0x30000u, start);
	EXPECT_EQ(0x3efffu, end);

	EXPECT_EQ(0x45, s.read_8(0x3f305));
	EXPECT_EQ(5u, tm.device().last_read_offset);
	s.write_8(0x3fa07, 0x9c);
	EXPECT_EQ(7u, tm.device().last_write_offset);
	EXPECT_EQ(0x9c, tm.device().last_write_data);
	EXPECT_EQ(0, s.read_8(0x30000));
	s.write_8(0x30000, 0xee);
	EXPECT_EQ(0, s.read_8(0x30000));
	EXPECT_EQ(1, tm.device().writes);

	auto const maps = s.dump_maps();
	EXPECT_EQ(maps.first.size(), maps.second.size());
	ASSERT_FALSE(maps.first.empty());
	EXPECT_EQ(0u, maps.first.front().start);
	EXPECT_EQ(0x3ffffu, maps.first.back().end);
	EXPECT_NE(nullptr, wroot);
	EXPECT_EQ(0u, tm.reference_errors());
}

// The shape of a 26-bit ARM system: 32-bit little-endian bus, RAM low,
// byte-wide device registers on lane 0, a switchable window and a second RAM
// block high up.
TEST(WideSpaces, ProgramSpaceOfTwentySixBits)
{
	std::unique_ptr<memory_view> view;
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 32, 26, 0), [&view] (address_map &map)
		{
			map(0x0000000, 0x00fffff).ram();
			map(0x2000000, 0x20fffff).view(*view);
			(*view)[0](0x2000000, 0x200ffff).ram();
			(*view)[1](0x2080000, 0x208ffff).ram();
			map(0x3200000, 0x32000ff).r(&test_mem_device::reg_read, "reg_read").w(&test_mem_device::reg_write, "reg_write").umask32(0x000000ff);
			map(0x3800000, 0x381ffff).ram();
		} } });
	view = std::make_unique<memory_view>(tm.device(), "window");
	tm.start();
	address_space &s = tm.space();
	handler_entry *const rroot = s.root_handlers().first;
	EXPECT_EQ(0xfffu, rroot->dispatch_entry(0x3ffffff));
	EXPECT_EQ(0x800u, rroot->dispatch_entry(0x2000000));

	// RAM with the bus's byte order and sizes
	s.write_32(0x10, 0xaabbccdd);
	EXPECT_EQ(0xaabbccddu, s.read_32(0x10));
	EXPECT_EQ(0xaabbu, s.read_16(0x12));
	EXPECT_EQ(0xaau, s.read_8(0x13));
	s.write_8(0x11, 0x44);
	EXPECT_EQ(0xaabb44ddu, s.read_32(0x10));
	s.write_32(0xffffc, 0x01020304);
	EXPECT_EQ(0x01020304u, s.read_32(0xffffc));
	EXPECT_EQ(0u, s.read_32(0x100000));
	s.write_32(0x381fffc, 0x55667788);
	EXPECT_EQ(0x55667788u, s.read_32(0x381fffc));
	EXPECT_EQ(0u, s.read_32(0x3820000));

	// byte registers on lane 0, one per word
	EXPECT_EQ(0x41u, s.read_32(0x3200004) & 0xff);
	EXPECT_EQ(1u, tm.device().last_read_offset);
	s.write_32(0x3200008, 0x12345678);
	EXPECT_EQ(2u, tm.device().last_write_offset);
	EXPECT_EQ(0x78, tm.device().last_write_data);
	s.write_8(0x3200009, 0x99);
	EXPECT_EQ(1, tm.device().writes);

	// the window: nothing without a slot, each slot its own RAM
	EXPECT_EQ(0u, s.read_32(0x2000000));
	view->select_slot(0);
	s.write_32(0x2000000, 0xcafef00d);
	EXPECT_EQ(0xcafef00du, s.read_32(0x2000000));
	EXPECT_EQ(0u, s.read_32(0x2080000));
	view->select_slot(1);
	EXPECT_EQ(0u, s.read_32(0x2000000));
	s.write_32(0x2080000, 0x0badf00d);
	EXPECT_EQ(0x0badf00du, s.read_32(0x2080000));
	view->select_slot(0);
	EXPECT_EQ(0xcafef00du, s.read_32(0x2000000));
	view->select_none();
	EXPECT_EQ(0u, s.read_32(0x2000000));
	EXPECT_EQ(0u, s.read_32(0x2080000));

	// a 20-bit view root in the 64 entries of its window
	handler_entry *const vroot = view->read_root();
	EXPECT_EQ(handler_entry::F_VIEW, vroot->flags());
	EXPECT_EQ(0x3fu, vroot->dispatch_entry(0x20fffff));
	EXPECT_EQ(1u + 64, vroot->reference_count());
	EXPECT_EQ(0u, tm.reference_errors());
}

std::string pair_case_name(::testing::TestParamInfo<int> const &info)
{
	bus_pair const &p = PAIRS[info.param];
	return "W" + std::to_string(p.width) + "S" + (p.shift < 0 ? "m" + std::to_string(-p.shift) : std::to_string(p.shift));
}

INSTANTIATE_TEST_SUITE_P(Pairs, WideLevels, ::testing::Range(0, int(PAIRS.size())), pair_case_name);
INSTANTIATE_TEST_SUITE_P(Pairs, WideViews, ::testing::Range(0, int(PAIRS.size())), pair_case_name);

} // anonymous namespace
