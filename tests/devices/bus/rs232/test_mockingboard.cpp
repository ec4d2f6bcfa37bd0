// The Mockingboard D on an RS-232 port, running small hand-assembled 6803
// firmware written into a scratch "rompath": the latch and port 1 strobes
// reaching the two sound chips, the host's TxD on port 2 bit 3, the serial
// transmitter on the host's RxD, the card's status lines, the stereo
// wiring, and the start without the card's ROM.

#include "bus/rs232/rs232.h"
#include "cpu/m6800/m6801.h"
#include "sound/ay8910.h"

#include "emu/bare_root_device.h"
#include "emu/machine_builder.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "audio/disound.h"
#include "audio/sound.h"
#include "media/romentry.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

#include "osdepend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(MOCKINGBOARD_TEST_ROOT, vorn_test::bare_root_device, "mockingboard_test_root", "Mockingboard test root")

namespace {

// the host board's view of the port's lines
std::function<void (char const *, int)> g_line_sink;

void configure(machine_config &config, device_t &owner)
{
	auto &port = config.add_device<rs232_port_device>(owner, "rs232", RS232_PORT, 0);
	config.set_current_device(nullptr);
	port.configure(rs232_port_options, "mockingboard");
	port.rxd_handler().set([] (int state) { if (g_line_sink) g_line_sink("rxd", state); }, "rxd");
	port.dcd_handler().set([] (int state) { if (g_line_sink) g_line_sink("dcd", state); }, "dcd");
	port.dsr_handler().set([] (int state) { if (g_line_sink) g_line_sink("dsr", state); }, "dsr");
	port.cts_handler().set([] (int state) { if (g_line_sink) g_line_sink("cts", state); }, "cts");
}

compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };

game_driver const mockingboard_test_system{
	MOCKINGBOARD_TEST_ROOT, "0", "2026", "VORN", &configure, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "mbtest" };

// the 2 KiB ROM at F800: the program from F800, the reset vector pointing at it
std::string rom_with(std::vector<u8> const &program)
{
	std::string rom(0x800, '\x01');   // NOPs
	for (std::size_t i = 0; i < program.size(); ++i)
		rom[i] = char(program[i]);
	rom[0x7fe] = char(0xf8);
	rom[0x7ff] = char(0x00);
	return rom;
}

// latch and strobe: "ay1" register 7 = 38h, then with both of "ay2"'s
// strobes at once (0Ch) the address 02h, then AAh as its data; then port 2
// copied to 8000h over and over
std::vector<u8> const chip_writer = {
	0x86, 0xff,          // F800 LDAA #FFh
	0x97, 0x00,          // F802 STAA P1DDR
	0x86, 0x07,          // F804 LDAA #07h
	0xb7, 0xc0, 0x00,    // F806 STAA C000h
	0x86, 0x02,          // F809 LDAA #02h      ay1 address
	0x97, 0x02,          // F80B STAA P1
	0x86, 0x38,          // F80D LDAA #38h
	0xb7, 0xc0, 0x00,    // F80F STAA C000h
	0x86, 0x01,          // F812 LDAA #01h      ay1 data
	0x97, 0x02,          // F814 STAA P1
	0x86, 0x02,          // F816 LDAA #02h
	0xb7, 0xc0, 0x00,    // F818 STAA C000h
	0x86, 0x0c,          // F81B LDAA #0Ch      ay2 address and data strobes
	0x97, 0x02,          // F81D STAA P1
	0x86, 0xaa,          // F81F LDAA #AAh
	0xb7, 0xc0, 0x00,    // F821 STAA C000h
	0x86, 0x04,          // F824 LDAA #04h      ay2 data
	0x97, 0x02,          // F826 STAA P1
	0x86, 0x00,          // F828 LDAA #00h      strobes off
	0x97, 0x02,          // F82A STAA P1
	0x96, 0x03,          // F82C loop: LDAA P2
	0xb7, 0x80, 0x00,    // F82E STAA 8000h
	0x20, 0xf9,          // F831 BRA loop
};

// the serial transmitter at E/16 (76800 baud) sends C5h once
std::vector<u8> const transmitter = {
	0x86, 0x04,          // F800 LDAA #04h      internal clock, E/16
	0x97, 0x10,          // F802 STAA RMCR
	0x86, 0x02,          // F804 LDAA #02h      transmitter on
	0x97, 0x11,          // F806 STAA TRCSR
	0x96, 0x11,          // F808 wait: LDAA TRCSR
	0x85, 0x20,          // F80A BITA #20h      TDRE
	0x27, 0xfa,          // F80C BEQ wait
	0x86, 0xc5,          // F80E LDAA #C5h
	0x97, 0x13,          // F810 STAA TDR
	0x20, 0xfe,          // F812 BRA *
};

class test_osd : public osd_interface
{
public:
	void init_machine(running_machine &machine) override { }
};

struct line_change
{
	std::string line;
	int level;
	attotime when;
};

class Mockingboard : public ::testing::Test
{
protected:
	Mockingboard() : options(emu_options::general_options_only)
	{
		g_line_sink = [this] (char const *line, int level) {
			changes.push_back({ line, level, machine && machine->phase() >= 0 ? machine->scheduler().current_time() : attotime::zero });
		};
		options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
	}
	~Mockingboard() override
	{
		machine.reset();
		g_line_sink = nullptr;
	}

	void boot(std::vector<u8> const &program)
	{
		roms.write("mockingboardd/mockingboard d rom.bin", rom_with(program));
		config = std::make_unique<machine_config>(mockingboard_test_system, vorn_test::unthrottled(options));
		machine = vorn_test::machine_builder(*config).running();
	}

	rs232_port_device &port() { return *machine->root_device().subdevice<rs232_port_device>("rs232"); }
	m6803_cpu_device &cpu() { return *machine->root_device().subdevice<m6803_cpu_device>("rs232:mockingboard:mbdcpu"); }
	u8 ram(offs_t address) { return cpu().space(AS_PROGRAM).read_8(address); }

	// a sound chip's registers, from its saved state
	std::vector<u8> registers(char const *chip)
	{
		std::string const tag = std::string(":rs232:mockingboard:") + chip;
		for (auto const &item : machine->save().items())
			if (item->tag == tag && item->name.ends_with("/m_regs"))
				return std::vector<u8>(static_cast<u8 const *>(item->base), static_cast<u8 const *>(item->base) + 16);
		ADD_FAILURE() << "no registers of " << chip;
		return std::vector<u8>(16, 0);
	}

	// the devices whose outputs feed a speaker
	std::set<std::string> sources_of(char const *speaker)
	{
		std::set<std::string> result;
		device_sound_interface *sound = nullptr;
		machine->root_device().subdevice(std::string("rs232:mockingboard:") + speaker)->interface(sound);
		for (int i = 0; i < sound->input_count(); ++i)
		{
			int index = 0;
			sound_stream *const stream = sound->stream_for_input(i, index);
			if (stream && stream->input(index).valid())
				result.insert(stream->input(index).source()->stream().device().tag());
		}
		return result;
	}

	void run_for(attotime const &duration) { vorn_test::run_for(*machine, duration); }

	std::vector<line_change> of_line(char const *line) const
	{
		std::vector<line_change> result;
		for (line_change const &c : changes)
			if (c.line == line)
				result.push_back(c);
		return result;
	}

	vorn_test::scratch_folder roms;
	emu_options options;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
	std::vector<line_change> changes;
};

} // anonymous namespace


TEST_F(Mockingboard, LatchAndPort1StrobesWriteTheSoundChips)
{
	boot(chip_writer);
	run_for(attotime::from_msec(1));

	std::vector<u8> const ay1 = registers("ay1");
	EXPECT_EQ(0x38, ay1[7]) << "the latch went to register 7 of the left chip";
	EXPECT_EQ(0x00, ay1[2]) << "the right chip's writes stay off the left one";

	// 0Ch selected the register address, so AAh landed in register 2; a
	// data strobe winning would have put 02h into register 0
	std::vector<u8> const ay2 = registers("ay2");
	EXPECT_EQ(0xaa, ay2[2]);
	EXPECT_EQ(0x00, ay2[0]);
	EXPECT_EQ(0x00, ay2[7]);
}

TEST_F(Mockingboard, HostTxdReadsOnPort2Bit3)
{
	boot(chip_writer);
	run_for(attotime::from_msec(1));
	EXPECT_EQ(0x08, ram(0x8000)) << "an idle host line";

	port().write_txd(0);
	run_for(attotime::from_msec(1));
	EXPECT_EQ(0x00, ram(0x8000));

	// only bit 0 of the level counts
	port().write_txd(3);
	run_for(attotime::from_msec(1));
	EXPECT_EQ(0x08, ram(0x8000));
}

TEST_F(Mockingboard, ResetAssertsTheStatusLinesAndTheTransmitterDrivesRxd)
{
	boot(transmitter);
	EXPECT_EQ(0, port().dcd_r());
	EXPECT_EQ(0, port().dsr_r());
	EXPECT_EQ(0, port().cts_r());
	EXPECT_EQ(1, port().rxd_r());
	ASSERT_FALSE(of_line("cts").empty());
	EXPECT_EQ(0, of_line("cts").back().level);

	changes.clear();
	run_for(attotime::from_msec(2));

	// decode the frame at the middle of each bit of 1/76800 s
	std::vector<line_change> const rxd = of_line("rxd");
	auto level_at = [&rxd] (attotime const &when) {
		int level = 1;
		for (line_change const &c : rxd)
			if (c.when <= when)
				level = c.level;
		return level;
	};
	auto start = std::find_if(rxd.begin(), rxd.end(), [] (line_change const &c) { return c.level == 0; });
	ASSERT_NE(rxd.end(), start) << "no start bit";
	attotime const bit = attotime::from_frequency(76800);
	attotime const t0 = start->when;
	attotime half = bit;
	half /= 2;
	EXPECT_EQ(0, level_at(t0 + half)) << "start bit";
	u8 byte = 0;
	for (int i = 0; i < 8; ++i)
		byte |= u8(level_at(t0 + bit * u32(i + 1) + half) << i);
	EXPECT_EQ(0xc5, byte);
	EXPECT_EQ(1, level_at(t0 + bit * 9 + half)) << "stop bit";
	EXPECT_EQ(1, port().rxd_r());
}

TEST_F(Mockingboard, LeftChipOnTheLeftSpeakerRightChipOnTheRight)
{
	boot(chip_writer);
	EXPECT_EQ(std::set<std::string>{ ":rs232:mockingboard:ay1" }, sources_of("lspeaker"));
	EXPECT_EQ(std::set<std::string>{ ":rs232:mockingboard:ay2" }, sources_of("rspeaker"));
}

TEST_F(Mockingboard, StartWithoutTheRomExitsWithCodeTwoNamingTheFile)
{
	vorn_test::output_capture output;
	test_osd osd;
	machine_manager manager(options, osd);
	config = std::make_unique<machine_config>(mockingboard_test_system, vorn_test::unthrottled(options));
	machine = vorn_test::machine_builder(*config).manager(manager).construct();
	EXPECT_EQ(2, machine->run(false));
	EXPECT_NE(std::string::npos, output.error().find("mockingboard d rom.bin NOT FOUND")) << output.error();
	machine.reset();
}
