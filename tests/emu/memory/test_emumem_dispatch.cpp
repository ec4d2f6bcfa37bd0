// Installation into the dispatch levels: plain, mirrored, narrower than the
// bus and taps, with the reference counts and recorded ranges they leave.

#include "emu/memory/emumem_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

using namespace memtest;

namespace {

template <int Width, int AddrShift>
std::tuple<offs_t, offs_t, handler_entry *> read_lookup(address_space &space, offs_t address)
{
	offs_t start, end;
	handler_entry_read<Width, AddrShift> *handler;
	static_cast<handler_entry_read<Width, AddrShift> *>(space.root_handlers().first)->lookup(address, start, end, handler);
	return { start, end, handler };
}

std::tuple<offs_t, offs_t, handler_entry *> lookup8(address_space &space, offs_t address)
{
	return read_lookup<0, 0>(space, address);
}

test_machine make_machine(u8 datawidth, u8 addrwidth, int endianness = ENDIANNESS_LITTLE, s8 shift = 0)
{
	return test_machine({ { AS_PROGRAM, address_space_settings("program", endianness, datawidth, addrwidth, shift), nullptr } });
}

// the worked example of neighbour trimming on a 256-entry level
TEST(MemoryDispatch, NeighbourTrimmingOnEightBits)
{
	test_machine tm = make_machine(8, 8);
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> a(0x100), b(0x100), c(0x100);
	s.install_rom(0x00, 0xff, a.data());
	handler_entry *const ha = std::get<2>(lookup8(s, 0));
	EXPECT_EQ(256u, ha->reference_count());

	s.install_rom(0x40, 0x4f, b.data());
	handler_entry *const hb = std::get<2>(lookup8(s, 0x40));
	EXPECT_EQ(240u, ha->reference_count());
	EXPECT_EQ(16u, hb->reference_count());
	EXPECT_EQ((std::make_tuple(offs_t(0x00), offs_t(0x3f), ha)), lookup8(s, 0x00));
	EXPECT_EQ((std::make_tuple(offs_t(0x50), offs_t(0xff), ha)), lookup8(s, 0xff));

	s.install_rom(0x48, 0x4f, c.data());
	EXPECT_EQ(8u, hb->reference_count());
	EXPECT_EQ((std::make_tuple(offs_t(0x40), offs_t(0x47), hb)), lookup8(s, 0x44));
	EXPECT_EQ(0u, tm.reference_errors());
}

// the worked example of a lower level made on demand in a 16-bit level
TEST(MemoryDispatch, LowerLevelOnDemand)
{
	test_machine tm = make_machine(8, 16);
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> a(0xc000, 0xaa), b(0x100, 0xbb);
	s.install_rom(0x0000, 0xbfff, a.data());
	handler_entry *const ha = std::get<2>(lookup8(s, 0));
	EXPECT_EQ(3u, ha->reference_count());

	s.install_rom(0x4100, 0x41ff, b.data());
	handler_entry *const hb = std::get<2>(lookup8(s, 0x4100));
	EXPECT_EQ(0x100u, hb->reference_count());
	EXPECT_EQ(0x3f02u, ha->reference_count());
	EXPECT_EQ((std::make_tuple(offs_t(0x0000), offs_t(0x3fff), ha)), lookup8(s, 0x1000));
	EXPECT_EQ((std::make_tuple(offs_t(0x0000), offs_t(0x40ff), ha)), lookup8(s, 0x4000));
	EXPECT_EQ((std::make_tuple(offs_t(0x4200), offs_t(0xbfff), ha)), lookup8(s, 0x4200));
	EXPECT_EQ((std::make_tuple(offs_t(0x8000), offs_t(0xbfff), ha)), lookup8(s, 0x8000));
	EXPECT_EQ(0xbb, s.read_8(0x41ff));
	EXPECT_EQ(0xaa, s.read_8(0x4200));

	// a whole-block installation drops the lower level and all it held
	std::vector<u8> h(0x4000, 0xcc);
	s.install_rom(0x4000, 0x7fff, h.data());
	EXPECT_EQ(2u, ha->reference_count());
	EXPECT_EQ(0xcc, s.read_8(0x4100));

	// across three blocks: two lower levels and one whole entry
	std::vector<u8> g(0x8000, 0xdd);
	s.install_rom(0x2000, 0x9fff, g.data());
	handler_entry *const hg = std::get<2>(lookup8(s, 0x2000));
	EXPECT_EQ(0x4001u, hg->reference_count());
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryDispatch, MirroredInstallation)
{
	test_machine tm = make_machine(8, 8);
	tm.start();
	address_space &s = tm.space();
	u8 cell = 0x5c;
	s.install_ram(0x01, 0x01, &cell, 0x1a);
	handler_entry *const h = std::get<2>(lookup8(s, 0x01));
	EXPECT_EQ(8u, h->reference_count());
	for (offs_t a : { 0x01, 0x03, 0x09, 0x0b, 0x11, 0x13, 0x19, 0x1b })
		EXPECT_EQ(0x5c, s.read_8(a)) << a;
	EXPECT_EQ(0, s.read_8(0x05));
	EXPECT_EQ((std::make_tuple(offs_t(0x09), offs_t(0x09), h)), lookup8(s, 0x09));

	// mirrors on a level above 14 bits: low bits go to a lower level
	test_machine big = make_machine(8, 16);
	big.start();
	std::vector<u8> ram(0x100, 0x33);
	big.space().install_ram(0x1000, 0x10ff, ram.data(), 0xc200);
	for (offs_t a : { 0x1000, 0x1200, 0x5000, 0x5200, 0x9000, 0x9200, 0xd000, 0xd2ff })
		EXPECT_EQ(0x33, big.space().read_8(a)) << a;
	EXPECT_EQ(0, big.space().read_8(0x1100));
	EXPECT_EQ(0u, big.reference_errors());
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryDispatch, NarrowHandlersShareUnits)
{
	test_machine tm = make_machine(16, 16);
	tm.start();
	address_space &s = tm.space();
	std::vector<offs_t> lo_offsets, hi_offsets;
	s.install_read_handler(0x0000, 0x00ff, emu::read_delegate_o<u8>([&] (offs_t o) { lo_offsets.push_back(o); return u8(0x10 + o); }, "lo"), 0x00ff);
	s.install_read_handler(0x0000, 0x00ff, emu::read_delegate_o<u8>([&] (offs_t o) { hi_offsets.push_back(o); return u8(0x80 + o); }, "hi"), 0xff00);

	// one splitter per bus unit with both bytes, low lane first
	EXPECT_EQ(0x8111, s.read_16(0x0002));
	EXPECT_EQ(std::vector<offs_t>{ 1 }, lo_offsets);
	EXPECT_EQ(std::vector<offs_t>{ 1 }, hi_offsets);
	EXPECT_EQ(0x12, s.read_8(0x0004));
	EXPECT_EQ(0x82, s.read_8(0x0005));
	EXPECT_EQ("7-0:7-0:1:0:0:lo 15-8:15-8:1:0:8:hi", s.handler_name_at(READ, 0x10));

	// replacing one lane keeps the other
	s.install_read_handler(0x0000, 0x00ff, emu::read_delegate_o<u8>([] (offs_t o) { return u8(0xe0); }, "new"), 0xff00);
	EXPECT_EQ(0xe012, s.read_16(0x0004));
	EXPECT_EQ(0u, tm.reference_errors());

	// a full-width handler over the range drops the splitters
	std::vector<u16> ram(0x80, 0x1234);
	s.install_ram(0x0000, 0x00ff, ram.data());
	EXPECT_EQ(0x1234, s.read_16(0x0010));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryDispatch, NarrowHandlerWithPartialFirstUnitOnABigLevel)
{
	test_machine tm = make_machine(16, 16);
	tm.start();
	address_space &s = tm.space();
	std::vector<offs_t> offsets;
	s.install_write_handler(0x4001, 0x7fff, emu::write_delegate_o<u8>([&] (offs_t o, u8 d) { offsets.push_back(o); }, "w"));
	s.install_read_handler(0x4001, 0x7fff, emu::read_delegate_o<u8>([] (offs_t o) { return u8(o); }, "r"));

	// the first unit serves its high byte only, the others both
	s.write_8(0x4000, 1);
	EXPECT_TRUE(offsets.empty());
	s.write_8(0x4001, 1);
	s.write_8(0x4002, 1);
	EXPECT_EQ((std::vector<offs_t>{ 0, 1 }), offsets);
	EXPECT_EQ(0x0201, s.read_16(0x4002));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryDispatch, RefusedInstallationsChangeNothing)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), nullptr },
			{ 1, address_space_settings("data", ENDIANNESS_LITTLE, 32, 16, 0), nullptr } });
	tm.start();
	EXPECT_EQ("install_read_handler: cannot install a 16-wide handler in a 8-wide bus",
			fatal_text([&] { tm.space().install_read_handler(0, 0xff, emu::read_delegate_o<u16>([] (offs_t) { return u16(0); }, "w")); }));
	EXPECT_EQ("Trying to install a 16-bits wide bus read tap in a 8-bits wide bus\n",
			fatal_text([&] { tm.space().install_read_tap(0, 0xff, 0, "t", tap_function<u16>([] (offs_t, u16 &, u16) { })); }));
	EXPECT_EQ("Tryingw to install a 32-bits wide bus read/write tap in a 8-bits wide bus\n",
			fatal_text([&] { tm.space().install_readwrite_tap(0, 0xff, 0, "t", tap_function<u32>(), tap_function<u32>()); }));

	// three active byte lanes cannot be served
	EXPECT_EQ("Unit mask 00FFFFFF for a 8-bit handler has 3 active slices, which cannot be served\n",
			fatal_text([&] { tm.space(1).install_read_handler(0, 0xff, emu::read_delegate_o<u8>([] (offs_t) { return u8(1); }, "n"), 0x00ffffff); }));
	EXPECT_EQ("unmapped", tm.space(1).handler_name_at(READ, 0));
	EXPECT_EQ(0u, tm.reference_errors());
}

// a level of up to 14 bits has one entry per bus unit, so a mirror bit
// inside a unit is refused before anything changes, on both sides
TEST(MemoryDispatch, MirrorBitsInsideOneUnitAreRefused)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 16, 12, 0), nullptr } });
	tm.start();
	address_space &s = tm.space();
	auto *const rroot = static_cast<handler_entry_read<1, 0> *>(s.root_handlers().first);
	auto *const wroot = static_cast<handler_entry_write<1, 0> *>(s.root_handlers().second);
	auto *const rh = static_cast<handler_entry_read<1, 0> *>(rroot->get_dispatch()[0]);
	auto *const wh = static_cast<handler_entry_write<1, 0> *>(wroot->get_dispatch()[0]);
	u32 const rcount = rh->reference_count(), wcount = wh->reference_count();
	std::vector<handler_entry_read<1, 0>::passthrough_replacement> rlist;
	std::vector<handler_entry_write<1, 0>::passthrough_replacement> wlist;

	EXPECT_EQ("populate_mirrored: mirror 401 has bits inside one bus unit\n",
			fatal_text([&] { rroot->populate_mirrored(0x100, 0x1ff, 0x100, 0x1ff, 0x401, rh); }));
	EXPECT_EQ("populate_mirrored: mirror 3 has bits inside one bus unit\n",
			fatal_text([&] { wroot->populate_mirrored(0x100, 0x1ff, 0x100, 0x1ff, 0x3, wh); }));
	EXPECT_EQ("populate_passthrough_mirrored: mirror 801 has bits inside one bus unit\n",
			fatal_text([&] { rroot->populate_passthrough_mirrored(0x100, 0x1ff, 0x100, 0x1ff, 0x801, nullptr, rlist); }));
	EXPECT_EQ("populate_passthrough_mirrored: mirror 1 has bits inside one bus unit\n",
			fatal_text([&] { wroot->populate_passthrough_mirrored(0x100, 0x1ff, 0x100, 0x1ff, 0x1, nullptr, wlist); }));

	EXPECT_EQ(rcount, rh->reference_count());
	EXPECT_EQ(wcount, wh->reference_count());
	EXPECT_TRUE(rlist.empty());
	EXPECT_TRUE(wlist.empty());
	EXPECT_EQ("unmapped", s.handler_name_at(READ, 0x100));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryTaps, ReadAndWriteTaps)
{
	test_machine tm = make_machine(8, 16);
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> ram(0x8000);
	s.install_ram(0x0000, 0x7fff, ram.data());
	cached_space_accessor<0, 0, ENDIANNESS_LITTLE> cache;
	s.cache(cache);
	EXPECT_EQ(0, cache.read_byte(0x1000));

	std::vector<offs_t> seen;
	memory_passthrough_handler const rtap = s.install_read_tap(0x1000, 0x10ff, 0, "watch", tap_function<u8>([&] (offs_t a, u8 &d, u8) { seen.push_back(a); d ^= 0xff; }));
	memory_passthrough_handler wtap = s.install_write_tap(0x1000, 0x1fff, 0, "poke", tap_function<u8>([] (offs_t, u8 &d, u8) { d += 1; }));
	EXPECT_EQ("(watch) memory@0", s.handler_name_at(READ, 0x1000));

	// the cached window no longer reaches past the tap
	EXPECT_EQ(0xff, cache.read_byte(0x1000));
	EXPECT_EQ(0x1000u, cache.read_start());
	EXPECT_EQ(0x10ffu, cache.read_end());
	EXPECT_EQ(0, cache.read_byte(0x0fff));
	EXPECT_EQ(0x0fffu, cache.read_end());

	s.write_8(0x1100, 0x41);
	EXPECT_EQ(0x42, ram[0x1100]);
	EXPECT_EQ(0u, tm.reference_errors());

	// removing the write tap leaves the read tap alone
	wtap.remove();
	EXPECT_TRUE(wtap.active());    // the owner stays for a later installation
	s.write_8(0x1100, 0x41);
	EXPECT_EQ(0x41, ram[0x1100]);
	EXPECT_EQ(0xff, s.read_8(0x1001));
	EXPECT_EQ(0u, tm.reference_errors());
}

// RAM over the first bytes of the space, each byte unlike its neighbours
std::vector<u8> install_patterned_ram(address_space &s, std::size_t size)
{
	std::vector<u8> ram(size);
	for (std::size_t i = 0; i < ram.size(); i++)
		ram[i] = u8(i ^ (i >> 8));
	s.install_ram(0x0000, offs_t(size - 1), ram.data());
	return ram;
}

// a started machine whose 16-bit space has patterned RAM from 0000h
struct patterned_machine
{
	explicit patterned_machine(std::size_t size) : tm(make_machine(8, 16))
	{
		tm.start();
		ram = install_patterned_ram(tm.space(), size);
	}

	test_machine tm;
	std::vector<u8> ram;
};

// the in-place reads of the two accessors: plain memory only, never past a
// window's end or into a tap
TEST(MemoryTaps, InPlaceReadsStopAtTapsAndWindowEnds)
{
	patterned_machine machine(0x8000);
	address_space &s = machine.tm.space();
	std::vector<u8> const &ram = machine.ram;
	cached_space_accessor<0, 0, ENDIANNESS_LITTLE> cache;
	s.cache(cache);
	direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE> direct;
	s.specific(direct);

	u8 first = 0, second = 0, value = 0;
	// nothing known before the first read
	EXPECT_FALSE(cache.read_pair_in_place(0x1000, first, second));
	EXPECT_FALSE(cache.read_in_place(0x1000, value));
	EXPECT_FALSE(direct.read_in_place(0x1000, value));
	cache.read_byte(0x1000);
	direct.read_byte(0x1000);

	EXPECT_TRUE(cache.read_pair_in_place(0x1234, first, second));
	EXPECT_EQ(ram[0x1234], first);
	EXPECT_EQ(ram[0x1235], second);
	EXPECT_TRUE(cache.read_in_place(0x7fff, value));
	EXPECT_EQ(ram[0x7fff], value);
	// the pair would leave the window
	EXPECT_FALSE(cache.read_pair_in_place(0x7fff, first, second));
	EXPECT_FALSE(cache.read_pair_in_place(0x9000, first, second));
	EXPECT_TRUE(direct.read_in_place(0x5678, value));
	EXPECT_EQ(ram[0x5678], value);
	// unmapped: through the handler
	EXPECT_FALSE(direct.read_in_place(0x9000, value));

	memory_passthrough_handler const rtap = s.install_read_tap(0x1000, 0x10ff, 0, "watch", tap_function<u8>([] (offs_t, u8 &, u8) { }));
	EXPECT_FALSE(cache.read_pair_in_place(0x0800, first, second));
	EXPECT_FALSE(direct.read_in_place(0x5678, value));
	cache.read_byte(0x0fff);
	direct.read_byte(0x5678);
	EXPECT_TRUE(cache.read_pair_in_place(0x0ffe, first, second));
	// the second byte is the tap's
	EXPECT_FALSE(cache.read_pair_in_place(0x0fff, first, second));
	EXPECT_TRUE(cache.read_in_place(0x0fff, value));
	EXPECT_FALSE(cache.read_in_place(0x1000, value));
	// a window that starts past the tap: the byte just below its start, and
	// a pair starting there, are the tap's
	cache.read_byte(0x1100);
	EXPECT_TRUE(cache.read_pair_in_place(0x1100, first, second));
	EXPECT_EQ(ram[0x1101], second);
	EXPECT_FALSE(cache.read_in_place(0x10ff, value));
	EXPECT_FALSE(cache.read_pair_in_place(0x10ff, first, second));
	EXPECT_FALSE(cache.read_in_place(0x0000, value));
	// the 4 KiB piece holding the tap goes through its handler, the pieces
	// around it stay plain
	EXPECT_FALSE(direct.read_in_place(0x1000, value));
	EXPECT_FALSE(direct.read_in_place(0x1fff, value));
	EXPECT_TRUE(direct.read_in_place(0x0fff, value));
	EXPECT_EQ(ram[0x0fff], value);
	EXPECT_TRUE(direct.read_in_place(0x2000, value));
	EXPECT_EQ(ram[0x2000], value);
}

// a span in place: found only where all its units lie in the window, never
// into a tap, never with in-place reads off or with no span set
TEST(MemoryTaps, SpansInPlaceLieWhollyInTheWindow)
{
	patterned_machine machine(0x8000);
	address_space &s = machine.tm.space();
	std::vector<u8> const &ram = machine.ram;
	cached_space_accessor<0, 0, ENDIANNESS_LITTLE> cache;
	s.cache(cache);
	cache.read_byte(0x1000);
	// no span set: none found
	EXPECT_EQ(nullptr, cache.span_in_place(0x1000));

	cache.set_in_place_span(3);
	EXPECT_EQ(nullptr, cache.span_in_place(0x1000));
	cache.read_byte(0x1000);
	u8 const *const at = cache.span_in_place(0x1234);
	ASSERT_NE(nullptr, at);
	EXPECT_EQ(ram[0x1234], at[0]);
	EXPECT_EQ(ram[0x1236], at[2]);
	// the window is the RAM, 0x0000-0x7fff: the last span starts 2 below
	// its end; a span from below the window's start, or past its end, is
	// not found
	struct { offs_t address; bool found; } const cases[] = {
		{ 0x0000, true }, { 0x7ffd, true }, { 0x7ffe, false }, { 0x7fff, false }, { 0x8000, false }, { 0xffff, false } };
	for (auto const &c : cases)
	{
		u8 const *const span = cache.span_in_place(c.address);
		EXPECT_EQ(c.found, span != nullptr) << std::hex << c.address;
		if (span)
		{
			EXPECT_EQ(ram[c.address + 1], span[1]) << std::hex << c.address;
		}
	}

	// a tap at 0x1000 ends the window below it at 0x0fff
	memory_passthrough_handler const rtap = s.install_read_tap(0x1000, 0x10ff, 0, "watch", tap_function<u8>([] (offs_t, u8 &, u8) { }));
	EXPECT_EQ(nullptr, cache.span_in_place(0x0800));
	cache.read_byte(0x0800);
	EXPECT_NE(nullptr, cache.span_in_place(0x0ffd));
	EXPECT_EQ(nullptr, cache.span_in_place(0x0ffe));
	EXPECT_EQ(nullptr, cache.span_in_place(0x1000));

	// in-place reads off: nothing, even after a read
	cache.set_in_place_reads(false);
	cache.read_byte(0x0800);
	EXPECT_EQ(nullptr, cache.span_in_place(0x0800));
	cache.set_in_place_reads(true);
	cache.read_byte(0x0800);
	EXPECT_NE(nullptr, cache.span_in_place(0x0800));
	// a span longer than the window is never found
	cache.set_in_place_span(0x1001);
	cache.read_byte(0x0800);
	EXPECT_EQ(nullptr, cache.span_in_place(0x0000));
}

// with in-place reads off, a cache finds nothing in place and reads
// through the handlers; on again, it reads in place after the next read
TEST(MemoryTaps, InPlaceReadsOffLeaveEveryReadToTheHandlers)
{
	patterned_machine machine(0x10000);
	address_space &s = machine.tm.space();
	std::vector<u8> const &ram = machine.ram;
	cached_space_accessor<0, 0, ENDIANNESS_LITTLE> cache;
	s.cache(cache);
	cache.set_in_place_reads(false);

	u8 first = 0, second = 0, value = 0;
	EXPECT_EQ(ram[0x1234], cache.read_byte(0x1234));
	EXPECT_FALSE(cache.read_in_place(0x1234, value));
	EXPECT_FALSE(cache.read_in_place<false>(0x1234, value));
	EXPECT_FALSE(cache.read_pair_in_place(0x1234, first, second));
	// the window is still known: the space is plain memory there
	EXPECT_TRUE(cache.reads_plain_memory(0x1234));

	cache.set_in_place_reads(true);
	EXPECT_FALSE(cache.read_in_place(0x1234, value));
	cache.read_byte(0x1234);
	EXPECT_TRUE(cache.read_in_place<false>(0xfffe, value));
	EXPECT_EQ(ram[0xfffe], value);
	EXPECT_TRUE(cache.read_pair_in_place(0x1234, first, second));
	EXPECT_EQ(ram[0x1235], second);
}

// reads and writes through the handlers reach plain memory, handlers and
// taps as the byte accesses do
TEST(MemoryTaps, AccessesThroughTheHandlersMeetWhatTheByteAccessesMeet)
{
	patterned_machine machine(0x8000);
	address_space &s = machine.tm.space();
	std::vector<u8> const &ram = machine.ram;
	u8 latch = 0;
	s.install_readwrite_handler(0x9000, 0x9000,
			emu::read_delegate_o<u8>([&latch] (offs_t) -> u8 { return u8(latch + 1); }, "latch_r"),
			emu::write_delegate_o<u8>([&latch] (offs_t, u8 data) { latch = data; }, "latch_w"));
	direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE> direct;
	s.specific(direct);

	EXPECT_EQ(ram[0x1234], direct.read_through_handler(0x1234));
	direct.write_through_handler(0x1234, 0x5a);
	EXPECT_EQ(0x5a, ram[0x1234]);
	direct.write_through_handler(0x9000, 0x41);
	EXPECT_EQ(0x41, latch);
	EXPECT_EQ(0x42, direct.read_through_handler(0x9000));
	int taps = 0;
	memory_passthrough_handler const wtap = s.install_write_tap(0x2000, 0x2000, 0, "watch", tap_function<u8>([&taps] (offs_t, u8 &, u8) { ++taps; }));
	direct.write_through_handler(0x2000, 0x77);
	EXPECT_EQ(1, taps);
	EXPECT_EQ(0x77, ram[0x2000]);
}

// a port space of 256 addresses calls each address's own handler: the one
// installed last, and a tap from the access after it is placed until the
// access after it is taken away
TEST(MemoryTaps, SmallSpacesReachEachAddresssOwnHandler)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("io", ENDIANNESS_LITTLE, 8, 16, 0), [] (address_map &map) { map.global_mask(0xff); } } });
	tm.start();
	address_space &s = tm.space();
	u8 latch = 0;
	s.install_readwrite_handler(0x40, 0x41,
			emu::read_delegate_o<u8>([&latch] (offs_t) -> u8 { return u8(latch ^ 0x80); }, "latch_r"),
			emu::write_delegate_o<u8>([&latch] (offs_t, u8 data) { latch = data; }, "latch_w"));
	direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE> direct;
	s.specific(direct);

	direct.write_through_handler(0x40, 0x10);
	EXPECT_EQ(0x10, latch);
	EXPECT_EQ(0x90, direct.read_through_handler(0x41));
	// the address within the space's mask
	EXPECT_EQ(0x90, direct.read_through_handler(0x3441));
	direct.write_through_handler(0xff40, 0x11);
	EXPECT_EQ(0x11, latch);

	s.install_read_handler(0x41, 0x41, emu::read_delegate_o<u8>([] (offs_t) -> u8 { return 0x5a; }, "fixed_r"));
	EXPECT_EQ(0x5a, direct.read_through_handler(0x41));
	EXPECT_EQ(0x91, direct.read_through_handler(0x40));

	int taps = 0;
	memory_passthrough_handler wtap = s.install_write_tap(0x40, 0x40, 0, "watch", tap_function<u8>([&taps] (offs_t, u8 &data, u8) { ++taps; data ^= 0x01; }));
	direct.write_through_handler(0x40, 0x22);
	EXPECT_EQ(1, taps);
	EXPECT_EQ(0x23, latch);
	wtap.remove();
	direct.write_through_handler(0x40, 0x33);
	EXPECT_EQ(1, taps);
	EXPECT_EQ(0x33, latch);
	EXPECT_EQ(0u, tm.reference_errors());
}

// a port space of 64 K addresses calls the handler it found last for
// every address in the range that handler serves, and looks again for an
// address outside it; a tap placed inside the range is reached from the
// access after it is placed until the access after it is taken away
TEST(MemoryTaps, LargeSpacesRememberTheHandlerOfARange)
{
	test_machine tm = make_machine(8, 16);
	tm.start();
	address_space &s = tm.space();
	std::array<u8, 2> latches{};
	for (int i = 0; i < 2; ++i)
	{
		u8 &latch = latches[i];
		offs_t const base = 0x1000 + 0x100 * i;
		// each range repeats at 8000h
		s.install_readwrite_handler(base, base + 0xff, 0, 0x8000, 0,
				emu::read_delegate_o<u8>([&latch, i] (offs_t) -> u8 { return u8(latch + 0x10 * (i + 1)); }, "latch_r"),
				emu::write_delegate_o<u8>([&latch] (offs_t, u8 data) { latch = data; }, "latch_w"));
	}
	direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE> direct;
	s.specific(direct);

	// each access reaches the handler of its own address, in turn
	struct step { offs_t address; u8 data; int latch; };
	step const steps[] = {
		{ 0x1000, 0x01, 0 }, { 0x10ff, 0x02, 0 }, { 0x1100, 0x03, 1 }, { 0x10fe, 0x04, 0 },
		{ 0x11ff, 0x05, 1 }, { 0x9080, 0x06, 0 }, { 0x1080, 0x07, 0 }, { 0x9180, 0x08, 1 },
	};
	for (step const &st : steps)
	{
		SCOPED_TRACE(st.address);
		direct.write_through_handler(st.address, st.data);
		EXPECT_EQ(st.data, latches[st.latch]);
		EXPECT_EQ(u8(st.data + 0x10 * (st.latch + 1)), direct.read_through_handler(st.address));
	}
	EXPECT_EQ(u8(s.unmap()), direct.read_through_handler(0x2000));
	EXPECT_EQ(0x17, direct.read_through_handler(0x1000));

	// a tap over one address within the range last served
	int rtaps = 0, wtaps = 0;
	memory_passthrough_handler tap = s.install_readwrite_tap(0x1080, 0x1080, 0, "watch",
			tap_function<u8>([&rtaps] (offs_t, u8 &, u8) { ++rtaps; }), tap_function<u8>([&wtaps] (offs_t, u8 &, u8) { ++wtaps; }));
	EXPECT_EQ(0x17, direct.read_through_handler(0x1000));
	direct.write_through_handler(0x1080, 0x21);
	EXPECT_EQ(0x31, direct.read_through_handler(0x1080));
	direct.write_through_handler(0x10ff, 0x22);
	EXPECT_EQ(0x32, direct.read_through_handler(0x1081));
	EXPECT_EQ(1, rtaps);
	EXPECT_EQ(1, wtaps);
	// a tap takes no run, and gives its handler out to no question
	u8 const run[] = { 1, 2 };
	EXPECT_EQ(0u, direct.write_run_through_handler(0x1080, run, 1, 2));
	handler_entry_write<0, 0> const *asked = nullptr;
	direct.write_through_handler(0x1080, 0x23, asked);
	EXPECT_EQ(nullptr, asked);
	EXPECT_EQ(2, wtaps);
	EXPECT_EQ(0x23, latches[0]);

	tap.remove();
	direct.write_through_handler(0x1080, 0x24);
	EXPECT_EQ(0x34, direct.read_through_handler(0x1080));
	EXPECT_EQ(1, rtaps);
	EXPECT_EQ(2, wtaps);
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryTaps, InPlacePairsStayInOnePieceOfPlainMemory)
{
	test_machine tm = make_machine(8, 16);
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> ram(0x8000, 0x11);
	std::vector<u8> rom(0x8000, 0x22);
	s.install_ram(0x0000, 0x7fff, ram.data());
	s.install_rom(0x8000, 0xffff, rom.data());
	direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE> direct;
	s.specific(direct);
	direct.read_byte(0x0000);

	u8 first = 0, second = 0;
	EXPECT_TRUE(direct.write_pair_in_place(0x2ffe, 0xa1, 0xa2));
	EXPECT_EQ(0xa1, ram[0x2ffe]);
	EXPECT_EQ(0xa2, ram[0x2fff]);
	EXPECT_TRUE(direct.read_pair_in_place(0x2ffe, first, second));
	EXPECT_EQ(0xa1, first);
	EXPECT_EQ(0xa2, second);
	// a pair across two pieces, or round the top of the space, is left to
	// the byte accesses and nothing is written
	EXPECT_FALSE(direct.write_pair_in_place(0x2fff, 0xb1, 0xb2));
	EXPECT_EQ(0xa2, ram[0x2fff]);
	EXPECT_EQ(0x11, ram[0x3000]);
	EXPECT_FALSE(direct.read_pair_in_place(0x7fff, first, second));
	EXPECT_FALSE(direct.read_pair_in_place(0xffff, first, second));
	// ROM is read in place and never written there
	EXPECT_TRUE(direct.read_pair_in_place(0x9000, first, second));
	EXPECT_EQ(0x22, first);
	EXPECT_FALSE(direct.write_pair_in_place(0x9000, 0xc1, 0xc2));
	EXPECT_EQ(0x22, rom[0x1000]);

	// a write tap takes its piece's writes through the handlers
	int tapped = 0;
	memory_passthrough_handler const wtap = s.install_write_tap(0x1000, 0x1000, 0, "watch", tap_function<u8>([&tapped] (offs_t, u8 &, u8) { ++tapped; }));
	direct.read_byte(0x0000);
	EXPECT_FALSE(direct.write_pair_in_place(0x1800, 0xd1, 0xd2));
	EXPECT_EQ(0x11, ram[0x1800]);
	EXPECT_TRUE(direct.write_pair_in_place(0x2000, 0xd1, 0xd2));
	EXPECT_EQ(0xd2, ram[0x2001]);
	EXPECT_EQ(0, tapped);
}

TEST(MemoryTaps, StackedTapsOfOneOwnerAllGo)
{
	test_machine tm = make_machine(8, 16);
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> ram(0x10000, 0x10);
	s.install_ram(0x0000, 0xffff, ram.data());
	int calls = 0;
	memory_passthrough_handler owner = s.install_read_tap(0x2000, 0x2fff, 0, "a", tap_function<u8>([&] (offs_t, u8 &, u8) { ++calls; }));
	s.install_read_tap(0x2000, 0x2fff, 0, "b", tap_function<u8>([&] (offs_t, u8 &, u8) { ++calls; }), &owner);
	s.install_read_tap(0x2800, 0x28ff, 0x8000, "c", tap_function<u8>([&] (offs_t, u8 &, u8) { ++calls; }), &owner);
	s.read_8(0x2800);
	EXPECT_EQ(3, calls);
	s.read_8(0xa800);
	EXPECT_EQ(4, calls);
	EXPECT_EQ(0u, tm.reference_errors());

	owner.remove();
	calls = 0;
	s.read_8(0x2800);
	s.read_8(0xa800);
	EXPECT_EQ(0, calls);
	EXPECT_EQ("memory@0", s.handler_name_at(READ, 0x2800));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryTaps, TapsInViewSlotsAreRemovedToo)
{
	std::unique_ptr<memory_view> view;
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), [&view] (address_map &map)
		{
			map(0x0000, 0xffff).ram();
			map(0x8000, 0x8fff).view(*view);
			(*view)[3](0x8000, 0x8fff).ram();
		} } });
	view = std::make_unique<memory_view>(tm.device(), "v");
	tm.start();
	address_space &s = tm.space();
	int calls = 0;
	memory_passthrough_handler owner = s.install_read_tap(0x8000, 0x80ff, 0, "t", tap_function<u8>([&] (offs_t, u8 &, u8) { ++calls; }));
	s.read_8(0x8000);
	view->select_slot(3);
	s.read_8(0x8000);
	EXPECT_EQ(2, calls);
	owner.remove();
	s.read_8(0x8000);
	view->select_none();
	s.read_8(0x8000);
	EXPECT_EQ(2, calls);
	EXPECT_EQ(0u, tm.reference_errors());
}

} // anonymous namespace

#include "memory/emumem_hand.h"

namespace {

// the worked examples of the access unit descriptor, 32-bit byte-addressed bus
TEST(MemoryDescriptor, WorkedExamples)
{
	using desc = access_unit_descriptor<2, 0>;
	{
		desc const d(1, ENDIANNESS_LITTLE, nullptr, 0x1000, 0x1fff, 0xfff, 0x0000ffff, 16);
		EXPECT_EQ(0x400u, d.handler_address_base());
		EXPECT_EQ(0x3ffu, d.handler_address_mask());
		for (int i = 0; i < 4; ++i)
			EXPECT_EQ(0x03, d.position_key(i));
		auto const &l = d.entries_for_key(0x03);
		ASSERT_EQ(1u, l.size());
		EXPECT_EQ(0x0000ffffu, l[0].chip_select_mask);
		EXPECT_EQ(2, l[0].offset_shift);
		EXPECT_EQ(0, l[0].ordinal);
	}
	{
		desc const d(0, ENDIANNESS_LITTLE, nullptr, 0x1001, 0x1ffe, 0xfff, 0xffffffff, 8);
		EXPECT_EQ(0x1001u, d.handler_address_base());
		EXPECT_EQ((std::array<u8, 4>{ 0x0f, 0x0e, 0x07, 0x06 }), (std::array<u8, 4>{ d.position_key(0), d.position_key(1), d.position_key(2), d.position_key(3) }));
		auto const &l = d.entries_for_key(0x06);
		ASSERT_EQ(2u, l.size());
		EXPECT_EQ(8, l[0].lane_shift);
		EXPECT_EQ(1, l[0].ordinal);
		EXPECT_EQ(16, l[1].lane_shift);
		EXPECT_EQ(2, l[1].ordinal);
	}
	{
		desc const d(0, ENDIANNESS_BIG, nullptr, 0x1001, 0x1ffe, 0xfff, 0xffffffff, 8);
		EXPECT_EQ(0x07, d.position_key(1));
		EXPECT_EQ(0x0e, d.position_key(2));
		auto const &l = d.entries_for_key(0x0f);
		ASSERT_EQ(4u, l.size());
		EXPECT_EQ(3, l[0].ordinal);
		EXPECT_EQ(0, l[3].ordinal);
	}
	{
		desc const d(0, ENDIANNESS_LITTLE, nullptr, 0x1000, 0x1fff, 0xfff, 0x00ff00ff, 16);
		EXPECT_EQ(0x800u, d.handler_address_base());
		EXPECT_EQ(0x7ffu, d.handler_address_mask());
		auto const &l = d.entries_for_key(0x05);
		ASSERT_EQ(2u, l.size());
		EXPECT_EQ(0x0000ffffu, l[0].chip_select_mask);
		EXPECT_EQ(0xffff0000u, l[1].chip_select_mask);
		EXPECT_EQ(1, l[1].ordinal);
	}
	{
		// a word-addressed 16-bit bus: more lanes than addresses per word
		access_unit_descriptor<1, -1> const d(0, ENDIANNESS_LITTLE, nullptr, 0x800, 0xfff, 0x7ff, 0xffff, 8);
		EXPECT_EQ(0x1000u, d.handler_address_base());
		EXPECT_EQ(0xfffu, d.handler_address_mask());
		EXPECT_EQ(-1, d.entries_for_key(0x03)[0].offset_shift);
	}
}

} // anonymous namespace
