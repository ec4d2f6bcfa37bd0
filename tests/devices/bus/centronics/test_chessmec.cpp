// The ChessMachine on the printer port: the ARM held in reset until the
// host releases it, the boot program run from the PROMs, RAM switched in
// five ARM cycles after a read of 0x1800000, the input latch and FIQ from
// data lines 0 and 7, and the board's output latch seen as busy.  The boot
// PROMs are written from a hand-assembled program into a scratch "rompath".

#include "bus/centronics/chess/chessmachine.h"
#include "bus/centronics/chessmec.h"
#include "bus/centronics/ctronics.h"

#include "emu/bare_root_device.h"
#include "emu/machine_builder.h"
#include "osd/scratch_folder.h"

#include "media/romentry.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(CHESSMEC_TEST_ROOT, vorn_test::bare_root_device, "chessmec_test_root", "ChessMachine test root")

namespace {

std::function<void (int)> g_busy_sink;

void configure(machine_config &config, device_t &owner)
{
	auto &port = config.add_device<centronics_device>(owner, "centronics", CENTRONICS, 0);
	config.set_current_device(nullptr);
	port.configure(centronics_options, "chessmec");
	port.busy_handler().set([] (int state) { if (g_busy_sink) g_busy_sink(state); }, "busy");
}

compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };

game_driver const chessmec_test_system{
	CHESSMEC_TEST_ROOT, "0", "2026", "VORN", &configure, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "chessmectest" };

// the boot program: answers 1 on the output latch, reads the input latch,
// switches the ROM out and jumps to RAM at 0x100
std::vector<u32> const boot_program = {
	0xe3a00506,   // 00 MOV R0, #&1800000
	0xe3a02001,   // 04 MOV R2, #1
	0xe3a03501,   // 08 MOV R3, #&400000
	0xe5832000,   // 0C STR R2, [R3]
	0xe5934000,   // 10 LDR R4, [R3]
	0xe5901000,   // 14 LDR R1, [R0]
	0xea000038,   // 18 B &100
};

constexpr u32 RAM_AT_0 = 0xdeadbeef;
constexpr int STATE_R15 = 16;
constexpr int STATE_R4 = 5;

class ChessMachine : public ::testing::Test
{
protected:
	ChessMachine() : options(emu_options::general_options_only)
	{
		g_busy_sink = [this] (int state) { busy.push_back(state); };
		// PROM n holds byte n - 1 of every word
		for (int n = 0; n < 4; ++n)
		{
			std::string prom(0x20, '\0');
			for (std::size_t i = 0; i < boot_program.size(); ++i)
				prom[i] = char(boot_program[i] >> (8 * n));
			roms.write("chessmachine/74s288." + std::to_string(n + 1), prom);
		}
		options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
		config = std::make_unique<machine_config>(chessmec_test_system, vorn_test::unthrottled(options));
		machine = vorn_test::machine_builder(*config).running();

		// what RAM holds under the ROM, and a loop at 0x100
		memory_share *const share = machine->root_device().find_memory_share("centronics:chessmec:chessm:ram");
		ram = static_cast<u32 *>(share->ptr());
		ram[0] = RAM_AT_0;
		ram[0x100 / 4] = 0xeafffffe;
	}
	~ChessMachine() override { g_busy_sink = nullptr; }

	centronics_device &port() { return *machine->root_device().subdevice<centronics_device>("centronics"); }
	arm_cpu_device &cpu() { return *machine->root_device().subdevice<arm_cpu_device>("centronics:chessmec:chessm:maincpu"); }
	address_space &program() { return cpu().space(AS_PROGRAM); }

	void run_for(attotime const &duration) { vorn_test::run_for(*machine, duration); }

	vorn_test::scratch_folder roms;
	emu_options options;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
	u32 *ram = nullptr;
	std::vector<int> busy;
};

TEST_F(ChessMachine, HeldInResetUntilReleasedThenBootsFromRom)
{
	// the output latch cleared; a held ARM writes nothing
	program().write_32(0x400000, 0);
	busy.clear();
	run_for(attotime::from_msec(1));
	EXPECT_EQ(0x0c000003u, cpu().state_int(STATE_R15));
	EXPECT_EQ(boot_program[0], program().read_32(0));
	EXPECT_TRUE(busy.empty());

	port().write_data1(1);
	port().write_data1(0);
	run_for(attotime::from_msec(1));
	// the boot program answered 1, switched to RAM and loops at 0x100
	ASSERT_FALSE(busy.empty());
	EXPECT_EQ(1, busy.back());
	EXPECT_EQ(0u, cpu().state_int(STATE_R4));
	EXPECT_EQ(RAM_AT_0, program().read_32(0));
	EXPECT_EQ(0x100u, cpu().state_int(STATE_R15) & 0x3fffffc);
}

TEST_F(ChessMachine, RamReplacesRomFiveCyclesAfterTheSwitchRead)
{
	// 5 cycles at 15 MHz are 333 ns
	program().read_32(0x1800000);
	run_for(attotime::from_nsec(200));
	program().read_32(0x1800000);   // a second read does not restart the wait
	EXPECT_EQ(boot_program[0], program().read_32(0));
	run_for(attotime::from_nsec(120));
	EXPECT_EQ(boot_program[0], program().read_32(0));
	run_for(attotime::from_nsec(30));
	EXPECT_EQ(RAM_AT_0, program().read_32(0));

	// RAM is written through at 0 now; the reset line puts the ROM back
	// over it, hiding but keeping what RAM holds
	program().write_32(0x10, 0x1234);
	port().write_data1(1);
	EXPECT_EQ(boot_program[0], program().read_32(0));
	EXPECT_EQ(boot_program[4], program().read_32(0x10));
	EXPECT_EQ(0x1234u, ram[4]);
	EXPECT_EQ(RAM_AT_0, ram[0]);

	// with the ROM in place writes at 0 go nowhere
	program().write_32(0, 0x5555);
	EXPECT_EQ(RAM_AT_0, ram[0]);
}

TEST_F(ChessMachine, DataLinesSetTheInputLatchAndFiq)
{
	port().write_data7(1);
	port().write_data0(1);
	run_for(attotime::from_usec(1));
	EXPECT_EQ(0x81u, program().read_32(0x400000) & 0xff);
	EXPECT_EQ(0x81u, program().read_32(0x7ffffc) & 0xff);   // mirrored
	EXPECT_EQ(ASSERT_LINE, cpu().input_state(arm_cpu_device::ARM_FIRQ_LINE));

	port().write_data7(0);
	run_for(attotime::from_usec(1));
	EXPECT_EQ(0x01u, program().read_32(0x400000) & 0xff);
	EXPECT_EQ(CLEAR_LINE, cpu().input_state(arm_cpu_device::ARM_FIRQ_LINE));
}

TEST_F(ChessMachine, OutputLatchDrivesBusy)
{
	busy.clear();
	program().write_32(0x400000, 0x00000003);
	program().write_32(0x400004, 0x000000fe);
	EXPECT_EQ((std::vector<int>{ 1, 0 }), busy);
}

TEST_F(ChessMachine, OtherLinesChangeNothing)
{
	busy.clear();
	port().write_data2(1);
	port().write_data3(1);
	port().write_data4(1);
	port().write_data5(1);
	port().write_data6(1);
	port().write_strobe(0);
	port().write_init(0);
	run_for(attotime::from_msec(1));
	EXPECT_EQ(0u, program().read_32(0x400000) & 0xff);
	EXPECT_EQ(0x0c000003u, cpu().state_int(STATE_R15));
	EXPECT_TRUE(busy.empty());
}

TEST_F(ChessMachine, LoadedStateBringsBackTheMapping)
{
	save_state_registry &save = machine->save();
	std::vector<u8> with_rom(save.total_state_size());
	ASSERT_EQ(state_result::ok, save.write_to_buffer(with_rom.data(), with_rom.size()));

	program().read_32(0x1800000);
	run_for(attotime::from_usec(1));
	ASSERT_EQ(RAM_AT_0, program().read_32(0));
	std::vector<u8> with_ram(save.total_state_size());
	ASSERT_EQ(state_result::ok, save.write_to_buffer(with_ram.data(), with_ram.size()));

	ASSERT_EQ(state_result::ok, save.read_buffer_span(with_rom.data(), with_rom.size()));
	machine->postload_all_devices();
	EXPECT_EQ(boot_program[0], program().read_32(0));

	ASSERT_EQ(state_result::ok, save.read_buffer_span(with_ram.data(), with_ram.size()));
	machine->postload_all_devices();
	EXPECT_EQ(RAM_AT_0, program().read_32(0));
}

} // anonymous namespace
