// The NEC PinWriter P72 on the printer port: its V33 at 8 MHz runs a short
// program (assembled with nasm, listed beside its bytes) from a 1 MiB ROM
// written into a scratch "rompath", reading the ROM through the whole
// program space and finding its own write dropped; the host's lines reach
// nothing.

#include "bus/centronics/ctronics.h"
#include "cpu/nec/nec.h"

#include "emu/bare_root_device.h"
#include "emu/machine_builder.h"
#include "osd/scratch_folder.h"

#include "media/romentry.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(P72_TEST_ROOT, vorn_test::bare_root_device, "p72_test_root", "P72 test root")

namespace {

std::function<void (int)> g_busy_sink;

void configure(machine_config &config, device_t &owner)
{
	auto &port = config.add_device<centronics_device>(owner, "centronics", CENTRONICS, 0);
	config.set_current_device(nullptr);
	port.configure(centronics_options, "p72");
	port.busy_handler().set([] (int state) { if (g_busy_sink) g_busy_sink(state); }, "busy");
}

compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };

game_driver const p72_test_system{
	P72_TEST_ROOT, "0", "2026", "VORN", &configure, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "p72test" };

// the V33's state entries
constexpr int STATE_CW = 2;
constexpr int STATE_BW = 4;

class P72 : public ::testing::Test
{
protected:
	P72() : options(emu_options::general_options_only)
	{
		g_busy_sink = [this] (int state) { busy.push_back(state); };
		// every byte its own address's low bits, so a read shows where it came from
		rom.resize(0x100000);
		for (std::size_t a = 0; a < rom.size(); ++a)
			rom[a] = char((a ^ (a >> 8) ^ (a >> 16)) & 0xff);
		put(0xffff0, { 0xea, 0x00, 0x01, 0x00, 0xf0 });   // jmp 0xf000:0x0100
		put(0xf0100, {
			0xb8, 0x00, 0xf0,         // mov ax,0xf000
			0x8e, 0xd8,               // mov ds,ax
			0xb0, 0xa5,               // mov al,0xa5
			0xa2, 0x00, 0x02,         // mov [0x200],al
			0x8a, 0x0e, 0x00, 0x02,   // mov cl,[0x200]
			0xbb, 0x34, 0x12,         // mov bx,0x1234
			0xeb, 0xfe,               // jmp $
		});
		put(0xf0200, { 0x5a });
		roms.write("p72/p72.2c", rom);
		options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
		config = std::make_unique<machine_config>(p72_test_system, vorn_test::unthrottled(options));
		machine = vorn_test::machine_builder(*config).running();
	}
	~P72() override
	{
		machine.reset();
		g_busy_sink = nullptr;
	}

	void put(std::size_t address, std::vector<u8> const &bytes)
	{
		for (u8 b : bytes)
			rom[address++] = char(b);
	}

	void run_for(attotime const &duration) { vorn_test::run_for(*machine, duration); }

	v33_device &cpu() { return *machine->root_device().subdevice<v33_device>("centronics:p72:maincpu"); }
	centronics_device &port() { return *machine->root_device().subdevice<centronics_device>("centronics"); }

	std::string rom;
	vorn_test::scratch_folder roms;
	emu_options options;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
	std::vector<int> busy;
};

} // anonymous namespace


TEST_F(P72, TheV33RunsItsRomAndItsWriteIsDropped)
{
	EXPECT_EQ(8'000'000u, cpu().clock());
	run_for(attotime::from_usec(100));
	EXPECT_EQ(0x5au, cpu().state_int(STATE_CW) & 0xff) << "read back after the write";
	EXPECT_EQ(0x1234u, cpu().state_int(STATE_BW));
	EXPECT_EQ(0xf0111u, cpu().pc());
}

TEST_F(P72, EveryProgramAddressReadsItsRomByte)
{
	address_space &program = cpu().space(AS_PROGRAM);
	for (offs_t a : { 0x00000u, 0x00001u, 0x12345u, 0x7ffffu, 0x80000u, 0xabcdeu, 0xf0200u, 0xfffffu })
		EXPECT_EQ(u8(rom[a]), program.read_8(a)) << std::hex << a;
	program.write_8(0x12345, u8(~rom[0x12345]));
	EXPECT_EQ(u8(rom[0x12345]), program.read_8(0x12345));
}

TEST_F(P72, TheHostsLinesReachNothing)
{
	EXPECT_FALSE(port().peripheral()->provides_pin35_5v());
	busy.clear();
	port().write_data0(1);
	port().write_strobe(0);
	port().write_strobe(1);
	port().write_init(0);
	run_for(attotime::from_usec(100));
	EXPECT_TRUE(busy.empty());
	EXPECT_EQ(0x1234u, cpu().state_int(STATE_BW)) << "not reset";
}
