// The memory system on a Z80-style machine: a 16-bit program space with ROM
// over RAM, a banked window and a view, and an 8-bit I/O space with device
// handlers; accessed through the space, the cached and the direct accessors.

#include "emu/memory/emumem_fixture.h"
#include "memory/emumem.h"

#include <gtest/gtest.h>

using namespace memtest;

namespace {

// program: ROM 0000-1fff from region "rom", RAM 2000-7fff, bank 8000-bfff,
// view c000-ffff (slot 0 RAM, slot 1 ROM); io: 8 address bits with a
// device handler at 10-1f and RAM at 80-ff
struct z80_machine
{
	memory_view *view = nullptr;
	std::unique_ptr<test_machine> tm;
	std::vector<u8> bank0 = std::vector<u8>(0x4000, 0xb0);
	std::vector<u8> bank1 = std::vector<u8>(0x4000, 0xb1);

	z80_machine()
	{
		tm = std::make_unique<test_machine>(std::vector<space_setup>{
				{ AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), [this] (address_map &map)
					{
						map(0x0000, 0x1fff).rom().region("rom", 0);
						map(0x2000, 0x7fff).ram();
						map(0x8000, 0xbfff).bankrw("bank");
						map(0xc000, 0xffff).view(*view);
						(*view)[0](0xc000, 0xffff).ram();
						(*view)[1](0xc000, 0xdfff).rom().region("rom", 0);
					} },
				{ AS_IO, address_space_settings("io", ENDIANNESS_LITTLE, 8, 16, 0), [] (address_map &map)
					{
						map.global_mask(0xff);
						map.unmap_value_high();
						map(0x10, 0x1f).r(VORN_FUNC(test_mem_device::reg_read)).w(VORN_FUNC(test_mem_device::reg_write));
						map(0x80, 0xff).ram();
					} } });
		view = new memory_view(tm->device(), "view");
		memory_region *const rom = tm->machine().memory().region_alloc(":rom", 0x2000, 1, ENDIANNESS_LITTLE);
		for (int i = 0; i < 0x2000; ++i)
			rom->base()[i] = u8(i ^ (i >> 8));
		tm->start();
		memory_bank *const bank = tm->machine().memory().bank_find(":bank");
		bank->configure_entry(0, bank0.data());
		bank->configure_entry(1, bank1.data());
	}

	~z80_machine()
	{
		tm.reset();
		delete view;
	}
};

TEST(MemoryZ80Map, ReadsAndWritesReachTheirHandlers)
{
	z80_machine m;
	address_space &prg = m.tm->space(AS_PROGRAM);
	address_space &io = m.tm->space(AS_IO);

	// ROM reads the region, writes go nowhere
	EXPECT_EQ(0x12 ^ 0x01, prg.read_8(0x0112));
	prg.write_8(0x0112, 0xff);
	EXPECT_EQ(0x12 ^ 0x01, prg.read_8(0x0112));

	// RAM keeps what is written
	prg.write_8(0x2345, 0x5a);
	EXPECT_EQ(0x5a, prg.read_8(0x2345));
	EXPECT_EQ(0, prg.read_8(0x2346));

	// the bank follows its current entry at every access
	EXPECT_EQ(0xb0, prg.read_8(0x8000));
	prg.write_8(0x8001, 0x77);
	EXPECT_EQ(0x77, m.bank0[1]);
	m.tm->machine().memory().bank_find(":bank")->set_entry(1);
	EXPECT_EQ(0xb1, prg.read_8(0x8001));

	// the view shows the space's own handlers (unmapped) until a slot is chosen
	EXPECT_EQ(0, prg.read_8(0xc000));
	m.view->select_slot(0);
	prg.write_8(0xc010, 0x99);
	EXPECT_EQ(0x99, prg.read_8(0xc010));
	m.view->select_slot(1);
	EXPECT_EQ(0x10 ^ 0x00, prg.read_8(0xc010));
	EXPECT_EQ(0, prg.read_8(0xe010));
	m.view->select_slot(0);
	EXPECT_EQ(0x99, prg.read_8(0xc010));
	m.view->select_none();
	EXPECT_EQ(0, prg.read_8(0xc010));

	// I/O: the global mask folds the high address byte away, the device sees
	// offsets from the start of its range, unmapped reads give all ones
	EXPECT_EQ(0x43, io.read_8(0x1213));
	EXPECT_EQ(3u, m.tm->device().last_read_offset);
	io.write_8(0x0015, 0x21);
	EXPECT_EQ(5u, m.tm->device().last_write_offset);
	EXPECT_EQ(0x21, m.tm->device().last_write_data);
	EXPECT_EQ(0xff, io.read_8(0x0030));
	io.write_8(0x0181, 0x66);
	EXPECT_EQ(0x66, io.read_8(0x0081));

	EXPECT_EQ(0u, m.tm->reference_errors());
}

TEST(MemoryZ80Map, AccessorsAgreeWithTheSpace)
{
	z80_machine m;
	address_space &prg = m.tm->space(AS_PROGRAM);
	cached_space_accessor<0, 0, ENDIANNESS_LITTLE> cache;
	direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE> direct;
	prg.cache(cache);
	prg.specific(direct);

	// right after binding the window is empty
	EXPECT_GT(cache.read_start(), cache.read_end());
	EXPECT_EQ(0x13 ^ 0x00, cache.read_byte(0x0013));
	EXPECT_EQ(0x0000u, cache.read_start());
	EXPECT_EQ(0x1fffu, cache.read_end());

	direct.write_byte(0x3000, 0x42);
	EXPECT_EQ(0x42, cache.read_byte(0x3000));
	EXPECT_EQ(0x2000u, cache.read_start());
	EXPECT_EQ(0x7fffu, cache.read_end());
	cache.write_byte(0x3001, 0x43);
	EXPECT_EQ(0x43, direct.read_byte(0x3001));

	// switching the view empties the window, so the new slot is seen
	m.view->select_slot(0);
	prg.write_8(0xc000, 0x11);
	EXPECT_EQ(0x11, cache.read_byte(0xc000));
	m.view->select_slot(1);
	EXPECT_GT(cache.read_start(), cache.read_end());
	EXPECT_EQ(0x00, cache.read_byte(0xc000));
	EXPECT_EQ(0x00, direct.read_byte(0xc000));

	// an installation tells the accessor; a write-side change leaves the read window
	EXPECT_EQ(0x42, cache.read_byte(0x3000));
	std::vector<u8> other(0x1000, 0xee);
	prg.install_writeonly(0x5000, 0x5fff, other.data());
	EXPECT_EQ(0x2000u, cache.read_start());
	prg.install_rom(0x5000, 0x5fff, other.data());
	EXPECT_GT(cache.read_start(), cache.read_end());
	EXPECT_EQ(0xee, cache.read_byte(0x5000));
	// splitting the block of 4000-7fff cut the RAM's recorded range back to
	// the block edge in the neighbouring block too
	EXPECT_EQ(0x42, cache.read_byte(0x3000));
	EXPECT_EQ(0x2000u, cache.read_start());
	EXPECT_EQ(0x3fffu, cache.read_end());

	EXPECT_EQ(0u, m.tm->reference_errors());
}

TEST(MemoryZ80Map, NamesAndPointers)
{
	z80_machine m;
	address_space &prg = m.tm->space(AS_PROGRAM);
	EXPECT_EQ("memory@0", prg.handler_name_at(READ, 0x0000));
	EXPECT_EQ("unmapped", prg.handler_name_at(WRITE, 0x0000));
	EXPECT_EQ("memory@2000", prg.handler_name_at(WRITE, 0x2001));
	EXPECT_EQ("Bank ':bank'", prg.handler_name_at(READ, 0x9000));
	EXPECT_EQ("test_mem_device::reg_read", m.tm->space(AS_IO).handler_name_at(READ, 0x11));

	u8 *const ram = static_cast<u8 *>(prg.read_pointer(0x2000));
	ASSERT_NE(nullptr, ram);
	EXPECT_EQ(ram + 0x10, prg.write_pointer(0x2010));
	EXPECT_EQ(m.bank0.data() + 0x20, prg.read_pointer(0x8020));
	EXPECT_EQ(nullptr, prg.read_pointer(0xc000));
	EXPECT_EQ(nullptr, m.tm->space(AS_IO).read_pointer(0x10));
}

TEST(MemoryZ80Map, MapDumpCoversTheSpaceInOrder)
{
	z80_machine m;
	auto const maps = m.tm->space(AS_PROGRAM).dump_maps();
	std::vector<memory_entry> const &r = maps.first;
	ASSERT_FALSE(r.empty());
	EXPECT_EQ(0x0000u, r.front().start);
	EXPECT_EQ(0x1fffu, r.front().end);
	EXPECT_EQ("memory@0", r.front().entry->handler_name());

	// the view's copies follow one another: disabled, then slots 0 and 1
	int disabled = 0, slot0 = 0, slot1 = 0;
	for (memory_entry const &e : r)
		if (!e.context.empty())
		{
			EXPECT_EQ(m.view, e.context[0].view);
			if (e.context[0].disabled)
				++disabled;
			else if (e.context[0].slot == 0)
				++slot0;
			else
				++slot1;
		}
	EXPECT_EQ(1, disabled);
	EXPECT_EQ(1, slot0);
	EXPECT_EQ(2, slot1);
}

TEST(MemoryZ80Map, ViewErrors)
{
	z80_machine m;
	EXPECT_EQ("out-of-range view selection.", fatal_text([&] { m.view->read_root()->select_a(2); }));
	EXPECT_EQ("out-of-range view update selection.", fatal_text([&] { m.view->read_root()->select_u(3); }));
	EXPECT_EQ("memory_view::id_to_slot on unknown id 5\n", fatal_text([&] { m.view->id_to_slot(5); }));
	EXPECT_EQ(1, m.view->id_to_slot(1));

	// a view goes into a space once; the second attempt changes nothing
	EXPECT_EQ("A memory_view can be installed only once.", fatal_text([&] { m.tm->space(AS_PROGRAM).install_view(0xc000, 0xffff, *m.view); }));
	EXPECT_EQ(0u, m.tm->reference_errors());
}

TEST(MemoryZ80Map, FreshSpaceReferenceCounts)
{
	// 16 address bits on an 8-bit bus: level 1, four root entries
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), nullptr },
			{ AS_IO, address_space_settings("io", ENDIANNESS_LITTLE, 8, 8, 0), nullptr } });
	tm.start();
	EXPECT_EQ(5u, tm.space(AS_PROGRAM).unmapped_read_handler()->reference_count());
	EXPECT_EQ(5u, tm.space(AS_PROGRAM).unmapped_write_handler()->reference_count());
	EXPECT_EQ(1u, tm.space(AS_PROGRAM).nop_read_handler()->reference_count());
	EXPECT_EQ(257u, tm.space(AS_IO).unmapped_read_handler()->reference_count());
	EXPECT_EQ(0u, tm.reference_errors());
}

} // anonymous namespace
