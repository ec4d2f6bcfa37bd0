// The Epson LX-800 and EX-800 on the printer port, running small
// hand-assembled uPD7810 firmware written into a scratch "rompath": the
// LX-800's keys and switches as the firmware reads them, its on-line lamp
// and beeper from port C, and its gate array's paper-out lamp; the EX-800's
// logged port writes, random reads and its on-line key toggling interrupt
// line 0.  Neither card takes anything from the host.

#include "bus/centronics/ctronics.h"
#include "cpu/upd7810/upd7810.h"

#include "devices/bus/centronics/card_fixture.h"
#include "emu/bare_root_device.h"
#include "emu/machine_builder.h"
#include "osd/scratch_folder.h"

#include "input/ioport.h"
#include "media/romentry.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/output.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(LX800_TEST_ROOT, vorn_test::bare_root_device, "lx800_test_root", "LX-800 test root")

namespace {

using centronics_test::no_roms;

game_driver const lx800_test_system{
	LX800_TEST_ROOT, "0", "2026", "VORN", nullptr, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "lx800test" };

// reset at 0 jumps to 0100h; the program's bytes follow there
std::string rom_with(std::vector<u8> const &program)
{
	std::string rom(0x8000, '\xff');
	rom[0] = char(0x54); rom[1] = 0x00; rom[2] = 0x01;   // JMP 0100h
	for (std::size_t i = 0; i < program.size(); ++i)
		rom[0x100 + i] = char(program[i]);
	return rom;
}

// samples the ports into RAM over and over: 8000 PA, 8001 PB, 8002 PC,
// 8003-8006 AN0-AN3, 8007-800A AN4-AN7
std::vector<u8> const port_sampler = {
	0x04, 0x00, 0xa0,         // 0100 LXI SP,0A000h
	0x34, 0x00, 0x80,         // 0103 loop: LXI HL,8000h
	0x4c, 0xc0, 0x3d,         // 0106 MOV A,PA / STAX (HL+)
	0x4c, 0xc1, 0x3d,         // 0109 MOV A,PB / STAX (HL+)
	0x4c, 0xc2, 0x3d,         // 010C MOV A,PC / STAX (HL+)
	0x64, 0x80, 0x00,         // 010F MVI ANM,00h     scan AN0-AN3
	0x6a, 0xc8, 0x52, 0xfe,   // 0112 MVI B,200 / DCR B / JR -2
	0x4c, 0xe0, 0x3d, 0x4c, 0xe1, 0x3d, 0x4c, 0xe2, 0x3d, 0x4c, 0xe3, 0x3d,   // 0116 CR0-CR3
	0x64, 0x80, 0x08,         // 0122 MVI ANM,08h     scan AN4-AN7
	0x6a, 0xc8, 0x52, 0xfe,   // 0125 MVI B,200 / DCR B / JR -2
	0x4c, 0xe0, 0x3d, 0x4c, 0xe1, 0x3d, 0x4c, 0xe2, 0x3d, 0x4c, 0xe3, 0x3d,   // 0129 CR0-CR3
	0x54, 0x03, 0x01,         // 0135 JMP loop
};

// port C as outputs, copied from RAM 8010h over and over
std::vector<u8> const port_c_writer = {
	0x69, 0x00,               // 0100 MVI A,00h
	0x4d, 0xd4,               // 0102 MOV MC,A
	0x70, 0x69, 0x10, 0x80,   // 0104 loop: MOV A,(8010h)
	0x4d, 0xc2,               // 0108 MOV PC,A
	0xf9,                     // 010A JR loop
};

class EpsonBoard : public centronics_test::card_fixture
{
protected:
	EpsonBoard() : centronics_test::card_fixture(lx800_test_system, "lx800") { }

	void boot(char const *card, char const *file, std::vector<u8> const &program)
	{
		boot_image(card, file, rom_with(program));
	}

	std::string tag(char const *sub) const { return "centronics:" + card + sub; }
	upd7810_device &cpu() { return *machine->root_device().subdevice<upd7810_device>(tag(":maincpu").c_str()); }
	address_space &program() { return cpu().space(AS_PROGRAM); }
	s32 output(char const *name) { return machine->output().value_by_name(name); }

	// whether the beeper sounds, from its saved state
	int beeping()
	{
		for (auto const &item : machine->save().items())
			if (item->tag == ":" + tag(":beeper") && item->name.ends_with("/m_enable"))
				return *static_cast<s32 const *>(item->base);
		ADD_FAILURE() << "no beeper";
		return -1;
	}

	void key(char const *port, ioport_value mask, int pressed)
	{
		ioport_field &field = *machine->ioport().port(":" + tag(":") + port)->field(mask);
		if (pressed)
			field.set_value(1);
		else
			field.clear_value();
		machine->ioport().frame_update();
	}

	void host_strobes(u8 data)
	{
		port().write_data0(data & 1);
		port().write_data7(data >> 7);
		port().write_strobe(1);
		port().write_strobe(0);
		port().write_strobe(1);
	}
};

} // anonymous namespace


TEST_F(EpsonBoard, Lx800FirmwareReadsKeysAndSwitches)
{
	boot("lx800", "lx800.ic3c", port_sampler);
	run_for(attotime::from_msec(5));
	EXPECT_EQ(0xb8, program().read_8(0x8000));
	EXPECT_EQ(0xe0, program().read_8(0x8001));
	EXPECT_EQ(0x08, program().read_8(0x8002));
	std::vector<u8> an;
	for (u16 a = 0x8003; a <= 0x8008; ++a)
		an.push_back(program().read_8(a));
	EXPECT_EQ((std::vector<u8>{ 0, 0, 0, 0, 0, 1 }), an);
	EXPECT_NE(std::string::npos, log.find(": lx800_porta_r(00)\n")) << log.substr(0, 400);

	key("FORMFEED", 1, 1);
	key("ONLINE", 1, 1);
	run_for(attotime::from_msec(5));
	EXPECT_EQ(0xa8, program().read_8(0x8000));
	EXPECT_EQ(0x00, program().read_8(0x8002));
}

TEST_F(EpsonBoard, Lx800PortCLightsTheOnLineLampAndSoundsTheBeeper)
{
	boot("lx800", "lx800.ic3c", port_c_writer);
	EXPECT_EQ(0, beeping()) << "off after reset";
	EXPECT_EQ(1, output("paperout_led")) << "the gate array's reset";
	EXPECT_TRUE(port().peripheral()->provides_pin35_5v());

	program().write_8(0x8010, 0xff);
	run_for(attotime::from_msec(1));
	EXPECT_EQ(0, output("online_led"));
	EXPECT_EQ(0, beeping());
	program().write_8(0x8010, 0x7b);
	run_for(attotime::from_msec(1));
	EXPECT_EQ(1, output("online_led"));
	EXPECT_EQ(1, beeping());
	EXPECT_NE(std::string::npos, log.find("--> err: 1, ack: 1, fire: 1, buzzer: 0\n"));
}

TEST_F(EpsonBoard, Lx800GateArrayAnswersThroughTheMap)
{
	boot("lx800", "lx800.ic3c", port_c_writer);
	// the Centronics read port, mirrored through 0xDFFF
	EXPECT_EQ(0x55, program().read_8(0xc002));
	EXPECT_EQ(0x55, program().read_8(0xdffa));
	EXPECT_NE(std::string::npos, log.find("centronics: data read\n"));
	program().write_8(0xc003, 0x04);
	EXPECT_EQ(0, output("paperout_led"));
	EXPECT_NE(std::string::npos, log.find("centronics: pe = 1\n"));

	// the host's bytes go nowhere
	busy.clear();
	host_strobes(0x81);
	run_for(attotime::from_msec(1));
	EXPECT_TRUE(busy.empty());
}

TEST_F(EpsonBoard, Ex800LogsPortBWrites)
{
	boot("ex800", "w8_pe9.9b", {
		0x69, 0x00,               // 0100 MVI A,00h
		0x4d, 0xd3,               // 0102 MOV MB,A
		0x69, 0x88,               // 0104 MVI A,88h
		0x4d, 0xc1,               // 0106 MOV PB,A
		0xff,                     // 0108 JR 0108h
	});
	run_for(attotime::from_msec(1));
	// the write of 0x88 at 0106, after the one that MOV MB made at 0102
	std::string const context = "':centronics:ex800:maincpu' (0108)\n";
	std::string const lines = log.substr(log.find(context) - 40);
	EXPECT_NE(std::string::npos, lines.find("[:centronics:ex800] PB2 Line feed " + context + "[:centronics:ex800] PB3 Online LED on " + context
			+ "[:centronics:ex800] PB3 Paper empty LED on " + context)) << log;
	EXPECT_EQ(std::string::npos, log.find("PB0/1")) << log;
	EXPECT_EQ(std::string::npos, log.find("PB4 Serial")) << log;
}

TEST_F(EpsonBoard, Ex800ChipSelectsReadRandomBytes)
{
	boot("ex800", "w8_pe9.9b", { 0xff });
	std::set<u8> seen;
	for (offs_t address : { 0xc000, 0xd800, 0xe000, 0xe800, 0xf000, 0xf7fd, 0xc000, 0xe000 })
		seen.insert(program().read_8(address));
	EXPECT_GT(seen.size(), 4u);
	EXPECT_NE(std::string::npos, log.find("DEVSEL R ")) << log;
	EXPECT_NE(std::string::npos, log.find(" with offset 0\n")) << log;
	EXPECT_NE(std::string::npos, log.find("GATE7A R ")) << log;
	program().write_8(0xe801, 0x5a);
	EXPECT_NE(std::string::npos, log.find("IOSEL W 5a ")) << log;
	EXPECT_NE(std::string::npos, log.find(" with offset 1\n")) << log;
	EXPECT_TRUE(port().peripheral()->provides_pin35_5v());
}

TEST_F(EpsonBoard, Ex800OnLineKeyTogglesInterruptLineZeroOnEachPress)
{
	boot("ex800", "w8_pe9.9b", { 0xff });
	std::vector<int> levels;
	for (int press = 0; press < 3; ++press)
	{
		key("ONLISW", 1, 1);
		run_for(attotime::from_usec(100));
		levels.push_back(cpu().input_state(upd7810_device::UPD7810_INTF1));
		key("ONLISW", 1, 0);
		run_for(attotime::from_usec(100));
		levels.push_back(cpu().input_state(upd7810_device::UPD7810_INTF1));
	}
	EXPECT_EQ((std::vector<int>{ 1, 1, 0, 0, 1, 1 }), levels);
}
