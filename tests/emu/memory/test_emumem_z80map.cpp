// A whole Z80-style machine map: a 16-bit program space with RAM under a
// boot ROM, a banked window, a switchable view and a memory-mapped device,
// and an 8-bit I/O space whose control port remaps the program space while
// the access that reached it is still running.

#include "emu/memory/emumem_fixture.h"
#include "memory/emumem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace memtest;

namespace {

// program: RAM 0000-ffff (share "ram") with the ROM of region "rom" read
//          over 0000-1fff, bank "bank" at 8000-bfff, view c000-ffff (slot 0
//          its own RAM, slot 1 the device's registers at c000-c0ff);
// io:      8 address bits; 00 control (bit 0 ROM off, bit 1 view slot 1,
//          bit 2 view slot 0), 10-1f the device's registers, 20 a latch,
//          40-41 the device's registers again, which it answers for
//          (whether an access would be quiet) and which take and give
//          runs,
//          mirrored at 42-43,
//          80-ff silent; unmapped reads give all ones
struct z80_map
{
	std::unique_ptr<memory_view> view;
	std::unique_ptr<test_machine> tm;
	std::vector<u8> bank0 = std::vector<u8>(0x4000, 0xb0);
	std::vector<u8> bank1 = std::vector<u8>(0x4000, 0xb1);
	u8 latch = 0;
	u8 *ram = nullptr;
	u8 *rom = nullptr;

	z80_map()
	{
		tm = std::make_unique<test_machine>(std::vector<space_setup>{
				{ AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), [this] (address_map &map)
					{
						map(0x0000, 0xffff).ram().share("ram");
						map(0x0000, 0x1fff).rom().region("rom", 0);
						map(0x8000, 0xbfff).bankrw("bank");
						map(0xc000, 0xffff).view(*view);
						(*view)[0](0xc000, 0xffff).ram();
						(*view)[1](0xc000, 0xc0ff).r(VORN_FUNC(test_mem_device::reg_read)).w(VORN_FUNC(test_mem_device::reg_write));
					} },
				{ AS_IO, address_space_settings("io", ENDIANNESS_LITTLE, 8, 8, 0), [this] (address_map &map)
					{
						map.unmap_value_high();
						map(0x00, 0x00).w(emu::write_delegate_o<u8>([this] (offs_t, u8 data) { control_w(data); }, "z80_map::control_w"));
						map(0x10, 0x1f).r(VORN_FUNC(test_mem_device::reg_read)).w(VORN_FUNC(test_mem_device::reg_write));
						map(0x20, 0x20).r(emu::read_delegate_p<u8>([this] () { return latch; }, "z80_map::latch_r"))
								.w(emu::write_delegate_p<u8>([this] (u8 data) { latch = data; }, "z80_map::latch_w"));
						map(0x40, 0x41).mirror(0x02).r(VORN_FUNC(test_mem_device::reg_read)).w(VORN_FUNC(test_mem_device::reg_write))
								.quiet_r(VORN_FUNC(test_mem_device::reg_read_quiet)).quiet_w(VORN_FUNC(test_mem_device::reg_write_quiet))
								.run_r(VORN_FUNC(test_mem_device::reg_read_run)).run_w(VORN_FUNC(test_mem_device::reg_write_run));
						map(0x80, 0xff).noprw();
					} } });
		view = std::make_unique<memory_view>(tm->device(), "view");
		memory_region *const region = tm->machine().memory().region_alloc(":rom", 0x2000, 1, ENDIANNESS_LITTLE);
		rom = region->base();
		for (int i = 0; i < 0x2000; ++i)
			rom[i] = u8(0xc3 ^ i);
		tm->start();
		ram = static_cast<u8 *>(tm->machine().memory().share_find(":ram")->ptr());
		memory_bank *const bank = tm->machine().memory().bank_find(":bank");
		bank->configure_entry(0, bank0.data());
		bank->configure_entry(1, bank1.data());
	}

	~z80_map()
	{
		tm.reset();
	}

	address_space &program() { return tm->space(AS_PROGRAM); }
	address_space &io() { return tm->space(AS_IO); }

	// the write reaches here through the I/O space and changes the program
	// space before returning
	void control_w(u8 data)
	{
		program().install_rom(0x0000, 0x1fff, (data & 1) ? ram : rom);
		if (data & 2)
			view->select_slot(1);
		else if (data & 4)
			view->select_slot(0);
	}
};

TEST(MemoryZ80Machine, EveryPartOfTheMapServes)
{
	z80_map m;
	address_space &prg = m.program();
	address_space &io = m.io();

	// ROM over RAM: reads see the ROM, writes reach the RAM below it
	EXPECT_EQ(u8(0xc3 ^ 0x34), prg.read_8(0x0034));
	prg.write_8(0x0034, 0x76);
	EXPECT_EQ(u8(0xc3 ^ 0x34), prg.read_8(0x0034));
	EXPECT_EQ(0x76, m.ram[0x34]);
	EXPECT_EQ("memory@0", prg.handler_name_at(READ, 0x0034));
	EXPECT_EQ(m.rom + 0x34, prg.read_pointer(0x0034));
	EXPECT_EQ(m.ram + 0x34, prg.write_pointer(0x0034));

	// RAM above the ROM
	prg.write_8(0x4321, 0x5a);
	EXPECT_EQ(0x5a, prg.read_8(0x4321));
	EXPECT_EQ(0x5a, m.ram[0x4321]);

	// the banked window follows its entry
	EXPECT_EQ(0xb0, prg.read_8(0x8000));
	prg.write_8(0x9000, 0x12);
	EXPECT_EQ(0x12, m.bank0[0x1000]);
	m.tm->machine().memory().bank_find(":bank")->set_entry(1);
	EXPECT_EQ(0xb1, prg.read_8(0x9000));

	// the view: the space's own RAM until a slot is chosen through the I/O space
	prg.write_8(0xc005, 0x33);
	EXPECT_EQ(0x33, m.ram[0xc005]);
	io.write_8(0x00, 0x04);
	EXPECT_EQ(0x00, prg.read_8(0xc005));
	prg.write_8(0xc005, 0x44);
	EXPECT_EQ(0x44, prg.read_8(0xc005));
	EXPECT_EQ(0x33, m.ram[0xc005]);
	io.write_8(0x00, 0x02);
	EXPECT_EQ(0x45, prg.read_8(0xc005));
	prg.write_8(0xc0ff, 0x9e);
	EXPECT_EQ(0xffu, m.tm->device().last_write_offset);
	EXPECT_EQ(0x9e, m.tm->device().last_write_data);
	// the rest of the slot shows the space's own RAM
	m.ram[0xc100] = 0x71;
	EXPECT_EQ(0x71, prg.read_8(0xc100));

	// the I/O space: registers, a latch, silent and unmapped ports
	EXPECT_EQ(0x4d, io.read_8(0x1d));
	EXPECT_EQ(0x0du, m.tm->device().last_read_offset);
	io.write_8(0x20, 0xa7);
	EXPECT_EQ(0xa7, io.read_8(0x20));
	EXPECT_EQ(0xff, io.read_8(0x30));
	EXPECT_EQ(0xff, io.read_8(0x90));
	EXPECT_EQ("nop", io.handler_name_at(READ, 0x90));
	EXPECT_EQ("unmapped", io.handler_name_at(READ, 0x30));
	EXPECT_EQ("z80_map::control_w", io.handler_name_at(WRITE, 0x00));

	EXPECT_EQ(0u, m.tm->reference_errors());
}

TEST(MemoryZ80Machine, ARemapFromAnIoWriteReachesTheAccessors)
{
	z80_map m;
	address_space &prg = m.program();
	cached_space_accessor<0, 0, ENDIANNESS_LITTLE> code;
	direct_space_accessor<0, 0, 0, ENDIANNESS_LITTLE> ports;
	prg.cache(code);
	m.io().specific(ports);

	// the boot ROM is fetched through the cache; its window is the ROM's range
	EXPECT_EQ(u8(0xc3 ^ 0x10), code.read_byte(0x0010));
	EXPECT_EQ(0x0000u, code.read_start());
	EXPECT_EQ(0x1fffu, code.read_end());
	code.write_byte(0x0010, 0xed);

	// switching the ROM off from the I/O space replaces the handler the cache
	// held while the write is still inside the I/O handler
	ports.write_byte(0x00, 0x01);
	EXPECT_GT(code.read_start(), code.read_end());
	EXPECT_EQ(0xed, code.read_byte(0x0010));
	EXPECT_EQ(m.ram + 0x10, prg.read_pointer(0x0010));
	ports.write_byte(0x00, 0x00);
	EXPECT_EQ(u8(0xc3 ^ 0x10), code.read_byte(0x0010));

	// the accessors and the space agree on every part of the map
	ports.write_byte(0x00, 0x04);
	code.write_byte(0xd000, 0x61);
	EXPECT_EQ(0x61, prg.read_8(0xd000));
	EXPECT_EQ(0x4c, ports.read_byte(0x1c));
	ports.write_byte(0x20, 0x3c);
	EXPECT_EQ(0x3c, m.io().read_8(0x20));
	EXPECT_EQ(0xff, ports.read_byte(0x55));

	EXPECT_EQ(0u, m.tm->reference_errors());
}

// A processor's port accessor gives out, with each access, the handler
// whose device answers whether the access made again would be quiet, where
// the map declared the answers (at every mirror, in both directions): the
// device's own handlers and nothing else.  Asked through the accessor, the
// device gets the offset its handler gives it and the data, and a read
// counts as quiet only when it would read what was read.  The same
// device's registers where the map did not declare answers, a latch, a
// silent or unmapped port, and a port with a tap before it (which sees the
// access) are never asked; each installation counts as a new generation
// of the ports.
TEST(MemoryZ80Machine, QuietAnswersComeFromTheDevicesOwnHandlers)
{
	z80_map m;
	direct_space_accessor<0, 0, 0, ENDIANNESS_LITTLE> ports;
	m.io().specific(ports);
	test_mem_device &device = m.tm->device();
	using read_type = direct_space_accessor<0, 0, 0, ENDIANNESS_LITTLE>::read_type;
	using write_type = direct_space_accessor<0, 0, 0, ENDIANNESS_LITTLE>::write_type;

	struct port_case
	{
		offs_t port;
		bool read_asked;
		bool write_asked;
	};
	auto const check = [&] (std::vector<port_case> const &cases, char const *when)
	{
		for (port_case const &c : cases)
		{
			SCOPED_TRACE(testing::Message() << when << ", port " << std::hex << c.port);
			read_type const *rasked = nullptr;
			u8 const data = ports.read_through_handler(c.port, rasked);
			EXPECT_EQ(m.io().read_8(c.port), data);
			EXPECT_EQ(c.read_asked, rasked != nullptr);
			write_type const *wasked = nullptr;
			ports.write_through_handler(c.port, 0x5a, wasked);
			EXPECT_EQ(c.write_asked, wasked != nullptr);
			if (rasked)
			{
				device.asked.clear();
				for (bool const answer : { true, false })
				{
					device.answer = answer;
					EXPECT_EQ(answer, ports.read_repeats_quietly(rasked, c.port | 0x100, data));
				}
				EXPECT_FALSE(ports.read_repeats_quietly(rasked, c.port, u8(data + 1)));
				EXPECT_EQ(c.port & 1, device.asked.at(0).first);
			}
			if (wasked)
			{
				device.asked.clear();
				device.answer = true;
				EXPECT_TRUE(ports.write_repeats_quietly(wasked, c.port, 0x77));
				EXPECT_EQ((std::pair<offs_t, u8>(c.port & 1, 0x77)), device.asked.at(0));
			}
		}
	};
	check({ { 0x40, true, true }, { 0x41, true, true }, { 0x42, true, true }, { 0x43, true, true },
			{ 0x10, false, false }, { 0x20, false, false }, { 0x30, false, false }, { 0x90, false, false } }, "as mapped");

	u32 const before = ports.generation();
	memory_passthrough_handler tap = m.io().install_read_tap(0x41, 0x41, 0x02, "watch", [] (offs_t, u8 &, u8) { });
	EXPECT_NE(before, ports.generation());
	check({ { 0x40, true, true }, { 0x41, false, true }, { 0x43, false, true } }, "a read tap before 41");
	tap.remove();
	check({ { 0x41, true, true }, { 0x43, true, true } }, "the tap gone");
	EXPECT_EQ(0u, m.tm->reference_errors());
}

// A run of bytes for one port, written or read, reaches the device's run
// entry where the map declared one, at every mirror, with the offset the device's handler gives
// it, and as far as the device takes it; every other port (the same
// registers without the entry, a latch, a silent or unmapped port) and a
// port with a tap before it (which must see each byte) take none.  A
// run from memory finds its bytes in place where a piece of plain memory
// holds them, with the bytes to the piece's end or start (a bank's window
// is reached through its handler).
TEST(MemoryZ80Machine, RunsReachTheDevicesRunEntryAlone)
{
	z80_map m;
	direct_space_accessor<0, 0, 0, ENDIANNESS_LITTLE> ports;
	m.io().specific(ports);
	test_mem_device &device = m.tm->device();
	u8 const bytes[] = { 1, 2, 3, 4, 5 };
	struct port_case
	{
		offs_t port;
		u32 taken;
	};
	auto const check = [&] (std::vector<port_case> const &cases, char const *when)
	{
		for (port_case const &c : cases)
		{
			SCOPED_TRACE(testing::Message() << when << ", port " << std::hex << c.port);
			device.run_bytes.clear();
			device.run_offsets.clear();
			EXPECT_EQ(c.taken, ports.write_run_through_handler(c.port | 0x300, bytes + 4, -1, 5));
			// from the last byte down, as the step says
			EXPECT_EQ(std::vector<u8>(std::end(bytes) - c.taken, std::end(bytes)), std::vector<u8>(device.run_bytes.rbegin(), device.run_bytes.rend()));
			if (c.taken)
			{
				EXPECT_EQ(std::vector<offs_t>{ c.port & 1 }, device.run_offsets);
			}
		}
	};
	check({ { 0x40, 5 }, { 0x41, 5 }, { 0x42, 5 }, { 0x43, 5 }, { 0x00, 0 }, { 0x10, 0 }, { 0x20, 0 }, { 0x30, 0 }, { 0x90, 0 } }, "as mapped");
	device.run_takes = 2;
	check({ { 0x41, 2 } }, "a device that takes two");
	device.run_takes = 0;
	check({ { 0x41, 0 } }, "a device that takes none");
	device.run_takes = ~u32(0);
	memory_passthrough_handler tap = m.io().install_write_tap(0x41, 0x41, 0x02, "watch", [] (offs_t, u8 &, u8) { });
	check({ { 0x40, 5 }, { 0x41, 0 }, { 0x43, 0 } }, "a write tap before 41");
	tap.remove();
	check({ { 0x41, 5 }, { 0x43, 5 } }, "the tap gone");

	// runs of reads the same way, into the bytes in the step's direction
	auto const check_reads = [&] (std::vector<port_case> const &cases, char const *when)
	{
		for (port_case const &c : cases)
		{
			SCOPED_TRACE(testing::Message() << when << ", port " << std::hex << c.port);
			u8 into[5] = { 0, 0, 0, 0, 0 };
			device.run_offsets.clear();
			device.reads = 0;
			EXPECT_EQ(c.taken, ports.read_run_through_handler(c.port | 0x300, into + 4, -1, 5));
			for (u32 i = 0; i < 5; i++)
				EXPECT_EQ((i < c.taken) ? u8((c.port & 1) + i) : 0, into[4 - i]) << i;
		}
	};
	check_reads({ { 0x40, 5 }, { 0x43, 5 }, { 0x10, 0 }, { 0x20, 0 }, { 0x30, 0 }, { 0x90, 0 } }, "as mapped");
	memory_passthrough_handler read_tap = m.io().install_read_tap(0x41, 0x41, 0x02, "watch", [] (offs_t, u8 &, u8) { });
	check_reads({ { 0x40, 5 }, { 0x41, 0 }, { 0x43, 0 } }, "a read tap before 41");
	read_tap.remove();

	direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE> data;
	m.program().specific(data);
	// the first access after a change finds the plain pieces again
	EXPECT_EQ(u8(0xc3 ^ 0x10), data.read_byte(0x0010));
	struct memory_case
	{
		offs_t address;
		int step;
		u8 const *at;                        // null: not plain memory
		u32 units;
	};
	memory_case const cases[] = {
		{ 0x0010, 1, m.rom + 0x10, 0x0ff0 }, { 0x0010, -1, m.rom + 0x10, 0x11 },
		{ 0x2fff, 1, m.ram + 0x2fff, 1 }, { 0x3000, -1, m.ram + 0x3000, 1 }, { 0x7abc, 1, m.ram + 0x7abc, 0x544 },
		{ 0x8123, 1, nullptr, 0 }, { 0xc000, 1, m.ram + 0xc000, 0x1000 } };
	for (memory_case const &c : cases)
	{
		SCOPED_TRACE(testing::Message() << std::hex << c.address << " step " << c.step);
		u32 units = 0;
		EXPECT_EQ(c.at, data.read_run_in_place(c.address, c.step, units));
		if (c.at)
		{
			EXPECT_EQ(c.units, units);
		}
	}
	// the write side: RAM under the ROM
	u32 write_units = 0;
	EXPECT_EQ(m.ram + 0x10, data.write_run_in_place(0x0010, 1, write_units));
	EXPECT_EQ(0x0ff0u, write_units);
	// the view's device slot is no plain memory
	m.io().write_8(0x00, 0x02);
	data.read_byte(0xc010);
	u32 units = 0;
	EXPECT_EQ(nullptr, data.read_run_in_place(0xc010, 1, units));
	EXPECT_EQ(nullptr, data.write_run_in_place(0xc010, 1, units));
	EXPECT_EQ(0u, m.tm->reference_errors());
}

TEST(MemoryZ80Machine, TheMapDumpNamesEveryRange)
{
	z80_map m;
	auto const maps = m.program().dump_maps();

	// the read side outside the view runs without a gap up to it
	offs_t next = 0;
	std::string at0000, at2000, at8000;
	int viewed = 0;
	for (memory_entry const &e : maps.first)
	{
		if (!e.context.empty())
		{
			EXPECT_EQ(m.view.get(), e.context[0].view);
			++viewed;
			continue;
		}
		EXPECT_EQ(next, e.start);
		next = e.end + 1;
		if (e.start == 0x0000)
			at0000 = e.entry->handler_name();
		if (e.start <= 0x2000 && 0x2000 <= e.end)
			at2000 = e.entry->handler_name();
		if (e.start <= 0x8000 && 0x8000 <= e.end)
			at8000 = e.entry->handler_name();
	}
	EXPECT_EQ(0xc000u, next);
	EXPECT_LT(0, viewed);
	EXPECT_EQ("memory@0", at0000);
	EXPECT_EQ("memory@0", at2000);
	EXPECT_EQ("Bank ':bank'", at8000);
	EXPECT_EQ(0u, m.tm->reference_errors());
}

} // anonymous namespace
