// Address maps: builders, submap import and the preparation of a space's map.

#include "emu/memory/emumem_fixture.h"
#include "memory/emumem.h"

#include <gtest/gtest.h>

using namespace memtest;

namespace {

// Plain copy of an entry's range and unit mask. It holds no pointer into the map, so results stay
// usable after the map and its machine are gone.
struct span { offs_t start, end; u64 mask; };

// Follows the map's linked list from first(), so the indexes used by the tests follow the order of
// the entries.
std::vector<span> spans(address_map const &map)
{
	std::vector<span> result;
	for (address_map_entry const *e = map.first(); e; e = e->next())
		result.push_back({ e->m_addrstart, e->m_addrend, e->m_mask });
	return result;
}

// imports one submap entry over a map function that declares the given ranges
std::vector<span> import(u8 width, s8 shift, offs_t start, offs_t end, u64 umask, std::vector<std::pair<offs_t, offs_t>> sub, u64 submask = 0)
{
	// The space itself gets no map and the machine is not started. Only the local map below goes
	// through the import.
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, width, 16, shift), nullptr } });
	address_map map(tm.device(), AS_PROGRAM);
	// The delegate keeps its own copies of sub and submask, and its body runs only when the import
	// asks for the submap's entries. A umask of 0 means no unit mask.
	map(start, end).m(&tm.device(), address_map_delegate([sub, submask] (address_map &m) {
		for (auto const &[s, e] : sub)
			m(s, e).umask64(submask);
	}, "sub")).umask64(umask);
	// Replaces the submap entry by the entries it declares, moved to the window's start, so
	// spans() sees only the imported ranges.
	map.import_submap(tm.machine(), tm.device(), width, ENDIANNESS_LITTLE, shift);
	return spans(map);
}

TEST(AddressMap, BuildersSetFields)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), nullptr } });
	address_map map(tm.device(), AS_PROGRAM);
	address_map_entry &e = map(0x1000, 0x1fff).mirror(0x8000).umask32(0xff).cswidth(8).flags(3).rom().region("r", 0x10);
	// A 32-bit mask is repeated in both halves of the 64-bit field, so it holds for each half of a
	// wider bus.
	EXPECT_EQ(0x000000ff000000ffULL, e.m_mask);
	EXPECT_EQ(0x8000u, e.m_addrmirror);
	EXPECT_EQ(map_handler_kind::rom, e.m_read.handlertype);
	// rom() describes the read side only and leaves the write side without a handler.
	EXPECT_EQ(map_handler_kind::none, e.m_write.handlertype);
	EXPECT_EQ(0x10u, e.m_rgnoffs);
	map(0, 1).portrw("p");
	EXPECT_STREQ("port", map_handler_kind_name(map.first()->next()->m_write.handlertype));
	map(2, 3).r(VORN_FUNC(test_mem_device::reg_read));
	EXPECT_EQ(map_handler_kind::delegate_offset, map.first()->next()->next()->m_read.handlertype);
	// The width comes from the handler's type: reg_read returns a u8, hence 8 bits.
	EXPECT_EQ(8, map.first()->next()->next()->m_read.bits);
	EXPECT_EQ(3u, map.count());
}

TEST(AddressMap, ImportWithoutUnitMask)
{
	// The window is 0x100 addresses long. 10-1f moves to 1010-101f, 0-ffff is cut at the window's
	// end 10ff, and 200-2ff starts beyond the window and is dropped, which leaves two entries.
	auto const r = import(8, 0, 0x1000, 0x10ff, 0, { { 0x10, 0x1f }, { 0x00, 0xffff }, { 0x200, 0x2ff } });
	ASSERT_EQ(2u, r.size());
	EXPECT_EQ(0x1010u, r[0].start);
	EXPECT_EQ(0x101fu, r[0].end);
	EXPECT_EQ(0x1000u, r[1].start);
	EXPECT_EQ(0x10ffu, r[1].end);
}

TEST(AddressMap, ImportWithUnitMask)
{
	// Mask 00ff leaves one byte lane of the two on the bus, so the submap's four bytes take four
	// bus words: eight byte addresses, 100-107.
	auto const r = import(16, 0, 0x100, 0x1ff, 0x00ff, { { 0, 3 } });
	ASSERT_EQ(1u, r.size());
	EXPECT_EQ(0x100u, r[0].start);
	EXPECT_EQ(0x107u, r[0].end);
	EXPECT_EQ(0x00ffu, r[0].mask);

	// With shift -1 each address is a whole 16-bit word, so the same four bytes take only four
	// addresses, 80-83.
	auto const w = import(16, -1, 0x80, 0xff, 0x00ff, { { 0, 3 } });
	ASSERT_EQ(1u, w.size());
	EXPECT_EQ(0x80u, w[0].start);
	EXPECT_EQ(0x83u, w[0].end);

	// a full sub-entry mask is spread over the import's lanes
	auto const f = import(16, 0, 0x100, 0x1ff, 0x00ff, { { 0, 3 } }, 0xffff);
	EXPECT_EQ(0x00ffu, f[0].mask);

	// This message names the sub-entry's own range, 0-3; the next one names the import's range,
	// 100-1ff, because there the import mask alone is at fault.
	EXPECT_EQ("import_submap: In range 0-3 mask 0 mirror 0 select 0 of device , the import unitmask of 00ff combined with an entry unitmask of 000f does not fit in 16 bits.\n",
			fatal_text([] { import(16, 0, 0x100, 0x1ff, 0x00ff, { { 0, 3 } }, 0x000f); }));

	// an import mask with no lane on the bus cannot scale anything
	EXPECT_EQ("import_submap: In range 100-1ff mask 0 mirror 0 select 0 of device , the import unitmask of 00ff000000000000 has no bit inside the 16-bit bus.\n",
			fatal_text([] { import(16, 0, 0x100, 0x1ff, 0x00ff000000000000ULL, { { 0, 3 } }); }));
}

TEST(AddressMap, MissingSubmapDevice)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), nullptr } });
	address_map map(tm.device(), AS_PROGRAM);
	map(0, 0xff).ram();
	map(0x100, 0x1ff).m("nothere", address_map_delegate([] (address_map &) { }, "sub"));
	// The relative tag is resolved against the root device, which gives ':nothere'.
	EXPECT_EQ("Attempted to submap a non-existent device ':nothere' in space 0 of device 'root'\n",
			fatal_text([&] { map.import_submap(tm.machine(), tm.device(), 8, ENDIANNESS_LITTLE, 0); }));
}

TEST(AddressMap, PreparationErrors)
{
	struct prep_case { std::function<void (address_map &)> map; char const *error; };
	// Each case needs a fresh machine, since its start ends in a fatal error partway through the
	// preparation.
	for (prep_case const &c : {
			// The global mask has 17 bits for a 16-bit bus. Of the cases below, 0-1ff at region
			// offset 10 would end at 20f in a region of 200 bytes, and the two uses of share "s"
			// differ in size, 100 against 80.
			prep_case{ [] (address_map &m) { m.global_mask(0x1ffff); }, "Can't set a global address mask of 0001ffff on a 16-bits address width bus.\n" },
			prep_case{ [] (address_map &m) { m(0, 0xff).rom().region("missing", 0); }, "device ':' program space memory map entry 0-FF references nonexistent region \"missing\"\n" },
			prep_case{ [] (address_map &m) { m(0, 0x1ff).rom().region("rom", 0x10); }, "device ':' program space memory map entry 0-1FF extends beyond region \"rom\" size (200)\n" },
			prep_case{ [] (address_map &m) { m(0, 0xff).ram().share("s"); m(0x100, 0x17f).ram().share("s"); }, "share :s found with unexpected size (expected 80, found 100)\n" },
			prep_case{ [] (address_map &m) { m(0, 0xff).rom().region("rom", 0).share("t"); }, "device ':' program space memory map entry 0-FF has both .region() and .share()\n" },
			prep_case{ [] (address_map &m) { m(0x100, 0x1ff).rom(); }, "device ':' program space memory map entry 100-1FF has .rom() but no .region() or .share()\n" } })
	{
		test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), c.map } });
		// The region must exist before the start, which is when the entries are matched with it.
		tm.machine().memory().region_alloc(":rom", 0x200, 1, ENDIANNESS_LITTLE);
		EXPECT_EQ(c.error, fatal_text([&] { tm.start(); }));
	}
}

TEST(AddressMap, MasksSharesAndImpliedRegion)
{
	// With 15 address bits the addresses are masked with 7fff, so 8000-8fff becomes 0-fff.
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 15, 0), [] (address_map &m)
		{
			m(0x8000, 0x8fff).ram();
			m(0x1000, 0x10ff).ram().share("s");
			// Same share name and same size as the entry above, so both ranges reach one block of
			// memory, this one for reads only.
			m(0x2000, 0x20ff).readonly().share("s");
		} } });
	tm.start();
	address_space &s = tm.space();
	// the entry above the address bus lands at 0
	s.write_8(0x0010, 0x5a);
	// The access address loses bit 15 too: 8010 becomes 0010.
	EXPECT_EQ(0x5a, s.read_8(0x8010));
	s.write_8(0x1003, 0x77);
	EXPECT_EQ(0x77, s.read_8(0x2003));
	// The share is found by its full tag, and byte 3 is 1003 less the entry's start 1000.
	EXPECT_EQ(0x77, static_cast<u8 *>(tm.machine().memory().share_find(":s")->ptr())[3]);

	// too late for new memory at run time
	address_map_delegate late([] (address_map &m) { m(0, 0xff).ram().share("new"); }, "late");
	EXPECT_EQ("Trying to create share ':new' too late\n", fatal_text([&] { s.install_device_delegate(0x4000, 0x40ff, tm.device(), late); }));
	// This map is accepted at run time because share "s" already exists with the same size, 0x100
	// bytes.
	address_map_delegate reuse([] (address_map &m) { m(0, 0xff).ram().share("s"); }, "reuse");
	s.install_device_delegate(0x4000, 0x40ff, tm.device(), reuse);
	EXPECT_EQ(0x77, s.read_8(0x4003));
	// Checked after both the refused and the accepted installation.
	EXPECT_EQ(0u, tm.reference_errors());
}

} // anonymous namespace

namespace {

TEST(AddressMap, RomReadsTheDevicesOwnRegion)
{
	// a ROM of the first space that names nothing reads the region named
	// like the device, from the entry's byte offset
	{
		test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 16, 16, -1), [] (address_map &m) { m(0x0000, 0x0fff).rom(); } } });
		// ":" is the root device's own tag. The 0x1000 words of the entry cover exactly these
		// 0x2000 bytes.
		memory_region *const own = tm.machine().memory().region_alloc(":", 0x2000, 2, ENDIANNESS_LITTLE);
		// Both bytes of a word hold the low byte of its word number, so the value read does not
		// depend on byte order.
		for (int i = 0; i < 0x2000; ++i)
			own->base()[i] = u8(i >> 1);
		tm.start();
		// word addresses: word 0x123 holds bytes 0x246 and 0x247
		EXPECT_EQ(0x2323, tm.space().read_16(0x123));
		EXPECT_EQ(0u, tm.reference_errors());
	}

	// the entry's last address is compared with the region's byte count: a
	// word-addressed entry 1000-1fff takes the region and overruns it ...
	{
		// The last address 1fff is below 2000, so the region is chosen, but word 1000 is byte
		// 2000, already past the region's last byte.
		test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 16, 16, -1), [] (address_map &m) { m(0x1000, 0x1fff).rom(); } } });
		tm.machine().memory().region_alloc(":", 0x2000, 2, ENDIANNESS_LITTLE);
		EXPECT_EQ("device ':' program space memory map entry 1000-1FFF extends beyond region \":\" size (2000)\n", fatal_text([&] { tm.start(); }));
	}

	// ... while a byte-addressed entry past the region gets none, and with
	// nothing behind it the start stops
	{
		// Here the last address, 3fff, is not below the region's 2000 bytes, so no region is
		// implied.
		test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), [] (address_map &m) { m(0x2000, 0x3fff).rom(); } } });
		tm.machine().memory().region_alloc(":", 0x2000, 1, ENDIANNESS_LITTLE);
		EXPECT_EQ("device ':' program space memory map entry 2000-3FFF has .rom() but no .region() or .share()\n", fatal_text([&] { tm.start(); }));
	}
}

} // anonymous namespace
