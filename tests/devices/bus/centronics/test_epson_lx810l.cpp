// The Epson LX-810L and ActionPrinter 2000 on the printer port, running
// small hand-assembled uPD7810 firmware written into a scratch "rompath":
// the panel, switches and analog inputs as the firmware reads them, a
// print job (a byte from the host, pins fired through CO0 with the
// carriage's sub-step offsets, a page fed out) that leaves a PNG page in the
// snapshot folder, INIT and the RESET button resetting the processor, and
// the two models' ROM names.

#include "bus/centronics/ctronics.h"
#include "bus/centronics/epson/bitmap_printer.h"
#include "bus/centronics/epson_lx810l.h"

#include "devices/bus/centronics/card_fixture.h"
#include "emu/bare_root_device.h"
#include "emu/machine_builder.h"
#include "osd/scratch_folder.h"

#include "corefile.h"
#include "input/ioport.h"
#include "media/romentry.h"
#include "memory/emumem.h"
#include "png.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/output.h"
#include "runtime/schedule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(LX810L_TEST_ROOT, vorn_test::bare_root_device, "lx810l_test_root", "LX-810L test root")

namespace {

using centronics_test::no_roms;

game_driver const lx810l_test_system{
	LX810L_TEST_ROOT, "0", "2026", "VORN", nullptr, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "lx810ltest" };

// a ROM image: bytes placed at their addresses, the rest 0xFF
struct rom_image
{
	std::string bytes = std::string(0x8000, '\xff');
	void put(u16 address, std::vector<u8> const &data)
	{
		for (u8 b : data)
			bytes[address++] = char(b);
	}
};

// reset at 0: JMP 0100h; NMI at 4: RETI
void put_vectors(rom_image &rom)
{
	rom.put(0x0000, { 0x54, 0x00, 0x01 });
	rom.put(0x0004, { 0x62 });
}

// Samples the ports into RAM over and over:
//   8000 PA, 8001 PB, 8002 PC, 8003-8006 AN0-AN3, 8007-800A AN4-AN7
rom_image port_sampler()
{
	rom_image rom;
	put_vectors(rom);
	rom.put(0x0100, {
		0x04, 0x00, 0xa0,         // 0100 LXI SP,0A000h
		0x34, 0x00, 0x80,         // 0103 loop: LXI HL,8000h
		0x4c, 0xc0, 0x3d,         // 0106 MOV A,PA / STAX (HL+)
		0x4c, 0xc1, 0x3d,         // 0109 MOV A,PB / STAX (HL+)
		0x4c, 0xc2, 0x3d,         // 010C MOV A,PC / STAX (HL+)
		0x64, 0x80, 0x00,         // 010F MVI ANM,00h     scan AN0-AN3
		0x40, 0x00, 0x02,         // 0112 CALL delay
		0x4c, 0xe0, 0x3d, 0x4c, 0xe1, 0x3d, 0x4c, 0xe2, 0x3d, 0x4c, 0xe3, 0x3d,   // 0115 CR0-CR3
		0x64, 0x80, 0x08,         // 0121 MVI ANM,08h     scan AN4-AN7
		0x40, 0x00, 0x02,         // 0124 CALL delay
		0x4c, 0xe0, 0x3d, 0x4c, 0xe1, 0x3d, 0x4c, 0xe2, 0x3d, 0x4c, 0xe3, 0x3d,   // 0127 CR0-CR3
		0x54, 0x03, 0x01,         // 0133 JMP loop
	});
	rom.put(0x0200, {
		0x6a, 0xc8,               // 0200 delay: MVI B,200
		0x52,                     // 0202 DCR B       (skips at the borrow)
		0xfe,                     // 0203 JR 0202h
		0xb8,                     // 0204 RET
	});
	return rom;
}

// The print job: waits for a byte from the host and puts it on pins 1-8
// with pin 0; feeds 400 half-steps; moves the carriage 40 half-steps right
// and fires (A); 570 us later fires pin 7 (B); steps once left and fires
// pin 6 (C); 570 us later fires pin 5 (D); then feeds past the page end.
rom_image print_job()
{
	rom_image rom;
	put_vectors(rom);
	rom.put(0x0100, {
		0x04, 0x00, 0xa0,         // 0100 LXI SP,0A000h
		0x34, 0x02, 0xc0,         // 0103 LXI HL,0C002h
		0x2b,                     // 0106 wait: LDAX (HL)
		0x47, 0x80,               // 0107 ONI A,80h     a byte waits?
		0xfc,                     // 0109 JR wait
		0x70, 0x69, 0x03, 0xc0,   // 010A MOV A,(0C003h)
		0x70, 0x79, 0x06, 0xc0,   // 010E MOV (0C006h),A   pins 1-8
		0x69, 0x80,               // 0112 MVI A,80h
		0x70, 0x79, 0x05, 0xc0,   // 0114 MOV (0C005h),A   pin 0
		0x69, 0x00,               // 0118 MVI A,00h
		0x70, 0x79, 0x04, 0xc0,   // 011A MOV (0C004h),A   not busy
		0x6b, 0x31,               // 011E MVI C,49
		0x40, 0x20, 0x02,         // 0120 CALL feed      400 half-steps
		0x6b, 0x27,               // 0123 MVI C,39
		0x24, 0x00, 0x03,         // 0125 LXI DE,0300h
		0x2c,                     // 0128 step: LDAX (DE+)
		0x70, 0x79, 0x08, 0xc0,   // 0129 MOV (0C008h),A   carriage
		0x53,                     // 012D DCR C
		0xf9,                     // 012E JR step
		0x40, 0x10, 0x02,         // 012F CALL fire      A
		0x69, 0x00,               // 0132 MVI A,00h
		0x70, 0x79, 0x05, 0xc0,   // 0134 MOV (0C005h),A
		0x40, 0x00, 0x02,         // 0138 CALL delay
		0x69, 0x40,               // 013B MVI A,40h
		0x70, 0x79, 0x06, 0xc0,   // 013D MOV (0C006h),A
		0x40, 0x10, 0x02,         // 0141 CALL fire      B
		0x69, 0x05,               // 0144 MVI A,05h
		0x70, 0x79, 0x08, 0xc0,   // 0146 MOV (0C008h),A   one step left
		0x69, 0x20,               // 014A MVI A,20h
		0x70, 0x79, 0x06, 0xc0,   // 014C MOV (0C006h),A
		0x40, 0x10, 0x02,         // 0150 CALL fire      C
		0x40, 0x00, 0x02,         // 0153 CALL delay
		0x69, 0x10,               // 0156 MVI A,10h
		0x70, 0x79, 0x06, 0xc0,   // 0158 MOV (0C006h),A
		0x40, 0x10, 0x02,         // 015C CALL fire      D
		0x6a, 0x02,               // 015F MVI B,2
		0x6b, 0xff,               // 0161 out: MVI C,255
		0x40, 0x20, 0x02,         // 0163 CALL feed
		0x52,                     // 0166 DCR B
		0xf9,                     // 0167 JR out
		0xff,                     // 0168 JR 0168h
	});
	rom.put(0x0200, {
		0x6a, 0xc8,               // 0200 delay: MVI B,200
		0x52,                     // 0202 DCR B
		0xfe,                     // 0203 JR 0202h
		0xb8,                     // 0204 RET
	});
	rom.put(0x0210, {
		0x64, 0x83, 0x05,         // 0210 fire: MVI EOM,05h   LV0 0, CO0 out: fires
		0x64, 0x83, 0x09,         // 0213 MVI EOM,09h         LV0 1, CO0 out
		0xb8,                     // 0216 RET
	});
	// feed: C + 1 groups of the eight paper-feed patterns that move forward
	std::vector<u8> feed;
	for (u8 pattern : { 2, 6, 4, 5, 1, 9, 8, 10 })
		feed.insert(feed.end(), { 0x69, pattern, 0x70, 0x79, 0x07, 0xc0 });   // MVI A,p / MOV (0C007h),A
	feed.insert(feed.end(), {
		0x53,                     // 0250 DCR C
		0x54, 0x20, 0x02,         // 0251 JMP feed
		0xb8,                     // 0254 RET
	});
	rom.put(0x0220, feed);
	// the carriage values that step it right, five turns of the coils
	for (int turn = 0; turn < 5; ++turn)
		rom.put(u16(0x0300 + 8 * turn), { 0x0a, 0x0e, 0x04, 0x0c, 0x08, 0x0d, 0x05, 0x0f });
	return rom;
}

class Lx810l : public centronics_test::card_fixture
{
protected:
	Lx810l() : centronics_test::card_fixture(lx810l_test_system, "lx810l") { }

	void boot(rom_image const &rom, char const *card = "lx810l", char const *file = "lx810l.ic3c")
	{
		boot_image(card, file, rom.bytes);
	}

	std::string tag(char const *sub) const { return ":centronics:" + card + sub; }
	upd7810_device &cpu() { return *machine->root_device().subdevice<upd7810_device>(tag(":maincpu").c_str() + 1); }
	bitmap_printer_device &paper() { return *machine->root_device().subdevice<bitmap_printer_device>(tag(":bitmap_printer").c_str() + 1); }
	u8 ram(u16 address) { return cpu().space(AS_PROGRAM).read_8(address); }
	u16 pc() { return u16(cpu().pc()); }
	// the print job's loop that waits for a byte
	bool waiting_for_host() { return pc() >= 0x0106 && pc() <= 0x0109; }

	// presses (1) or releases (0) a panel button; the change reaches the
	// port at the next frame
	void button(char const *port, int pressed)
	{
		ioport_field &field = *machine->ioport().port(tag(":") + port)->fields().front();
		if (pressed)
			field.set_value(1);
		else
			field.clear_value();
		machine->ioport().frame_update();
	}

	void host_sends(u8 data)
	{
		port().write_strobe(1);
		for (int bit = 0; bit < 8; ++bit)
		{
			int const level = (data >> bit) & 1;
			switch (bit)
			{
			case 0: port().write_data0(level); break;
			case 1: port().write_data1(level); break;
			case 2: port().write_data2(level); break;
			case 3: port().write_data3(level); break;
			case 4: port().write_data4(level); break;
			case 5: port().write_data5(level); break;
			case 6: port().write_data6(level); break;
			default: port().write_data7(level); break;
			}
		}
		port().write_strobe(0);
		port().write_strobe(1);
	}
};

} // anonymous namespace


TEST_F(Lx810l, FirmwareReadsPanelSwitchesAndAnalogInputsAtTheirDefaults)
{
	boot(port_sampler());
	run_for(attotime::from_msec(5));
	// PA: paper end and the two feed buttons released, the carriage home;
	// PB: DIPSW1 inverted (USA 0xE0); PC: nothing held
	EXPECT_EQ(0xc2, ram(0x8000));
	EXPECT_EQ(0x1f, ram(0x8001));
	EXPECT_EQ(0x00, ram(0x8002));
	// AN0 is the short tear-off switch (set), AN1-AN3 clear switches
	std::vector<u8> an;
	for (u16 a = 0x8003; a <= 0x800a; ++a)
		an.push_back(ram(a));
	EXPECT_EQ((std::vector<u8>{ 0x00, 0xff, 0xff, 0xff, 0xff, 0xcb, 0xff, 0xff }), an);

	// held buttons: Load/Eject on AN6, On Line in PC bit 3, Form Feed and
	// Paper End low in PA
	button("LOADEJECT", 1);
	button("ONLINE", 1);
	button("FORMFEED", 1);
	button("PAPEREND", 1);
	run_for(attotime::from_msec(5));
	EXPECT_EQ(0x00, ram(0x8009));
	EXPECT_EQ(0x08, ram(0x8002));
	EXPECT_EQ(0x40, ram(0x8000));
	button("LOADEJECT", 0);
	button("PAPEREND", 0);
	run_for(attotime::from_msec(5));
	EXPECT_EQ(0xff, ram(0x8009));
	EXPECT_EQ(0x42, ram(0x8000));
}

TEST_F(Lx810l, PrintJobLeavesAPngPageWithTheFiredDots)
{
	boot(print_job());
	run_for(attotime::from_msec(2));
	EXPECT_TRUE(waiting_for_host()) << pc();
	busy.clear();
	host_sends(0x81);
	EXPECT_EQ(std::vector<int>{ 1 }, busy);

	// the page ends after some 4650 half-steps of the paper feed; it is
	// named as the system's screen snapshots are
	std::string const png = roms.file("snap") + "/lx810ltest/0000.png";
	for (int i = 0; i < 100 && (pc() != 0x0168 || !std::filesystem::exists(png)); ++i)
		run_for(attotime::from_msec(10));
	EXPECT_EQ(0x0168, pc()) << "the job's end";
	EXPECT_EQ((std::vector<int>{ 1, 0 }), busy);

	util::core_file::ptr file;
	ASSERT_FALSE(util::core_file::open_file(png, OPEN_FLAG_FOR_READ, file));
	png_image_info info;
	ASSERT_FALSE(info.read_file(*file));
	ASSERT_FALSE(info.expand_to_8bit());
	bitmap_argb32 page;
	bool alpha = false;
	ASSERT_FALSE(info.expand_to_bitmap(page, alpha));
	ASSERT_EQ(1024, page.width());
	ASSERT_EQ(792, page.height());

	// 400 half-steps of feed put the print line at row 402 / 6 = 67; the
	// carriage at column 42 after 40 steps right (the first one of 3), 41
	// after one step left
	struct dot { int row, column; };
	std::vector<dot> const dots = {
		{ 67, 25 }, { 74, 25 }, { 75, 25 },   // A: pins 8, 1 and 0, 17 columns left
		{ 68, 26 },                           // B: pin 7, 16 columns left
		{ 69, 27 },                           // C: pin 6, going left, 14 columns left
		{ 70, 26 },                           // D: pin 5, 15 columns left
	};
	int black = 0;
	for (int y = 0; y < page.height(); ++y)
		for (int x = 0; x < page.width(); ++x)
			if ((page.pix(y, x) & 0xffffff) == 0)
				++black;
	EXPECT_EQ(int(dots.size()), black);
	for (dot const &d : dots)
		EXPECT_EQ(0u, page.pix(d.row, d.column) & 0xffffff) << d.row << ", " << d.column;

	// the next page starts at the top margin
	EXPECT_EQ(18, paper().ypos());
}

TEST_F(Lx810l, InitFromTheHostRestartsTheFirmware)
{
	boot(print_job());
	run_for(attotime::from_msec(2));
	host_sends(0x01);
	run_for(attotime::from_msec(2));
	EXPECT_FALSE(waiting_for_host()) << pc();
	port().write_init(0);
	port().write_init(1);
	run_for(attotime::from_msec(1));
	EXPECT_TRUE(waiting_for_host()) << pc();
}

TEST_F(Lx810l, GateArrayResetPulsesNmi)
{
	// the NMI handler counts in RAM 8020h; the program idles
	rom_image rom;
	rom.put(0x0000, { 0x54, 0x00, 0x01 });   // JMP 0100h
	rom.put(0x0004, { 0x54, 0x80, 0x01 });   // JMP 0180h
	rom.put(0x0100, { 0xff });               // JR 0100h
	rom.put(0x0180, {
		0xb0, 0xb3,               // 0180 PUSH VA / PUSH HL
		0x34, 0x20, 0x80,         // 0182 LXI HL,8020h
		0x2b, 0x41, 0x3b,         // 0185 LDAX (HL) / INR A / STAX (HL)
		0xa3, 0xa0,               // 0188 POP HL / POP VA
		0x62,                     // 018A RETI
	});
	boot(rom);
	run_for(attotime::from_msec(100));
	u8 const before = ram(0x8020);
	// INIT resets the processor and the gate array, whose ready line
	// raises NMI again
	port().write_init(0);
	port().write_init(1);
	run_for(attotime::from_msec(1));
	EXPECT_EQ(u8(before + 1), ram(0x8020));
	EXPECT_EQ(0x0100, pc());
}

TEST_F(Lx810l, ResetButtonActsOnRelease)
{
	boot(print_job());
	run_for(attotime::from_msec(2));
	host_sends(0x01);
	run_for(attotime::from_msec(2));
	ASSERT_FALSE(waiting_for_host()) << pc();
	button("RESET", 1);
	run_for(attotime::from_msec(1));
	EXPECT_FALSE(waiting_for_host()) << "held " << pc();
	button("RESET", 0);
	run_for(attotime::from_msec(1));
	EXPECT_TRUE(waiting_for_host()) << "released " << pc();
}

TEST_F(Lx810l, OnLineLampFollowsPortCBitTwo)
{
	// port C all outputs, then copies RAM 8010h to it over and over
	rom_image rom;
	put_vectors(rom);
	rom.put(0x0100, {
		0x69, 0x00,               // 0100 MVI A,00h
		0x4d, 0xd4,               // 0102 MOV MC,A
		0x70, 0x69, 0x10, 0x80,   // 0104 loop: MOV A,(8010h)
		0x4d, 0xc2,               // 0108 MOV PC,A
		0xf9,                     // 010A JR loop
	});
	boot(rom);
	EXPECT_TRUE(port().peripheral()->provides_pin35_5v());
	// the reset left busy low and the ready lamp lit
	ASSERT_FALSE(busy.empty());
	EXPECT_EQ(0, busy.back());
	EXPECT_EQ(1, machine->output().value_by_name("ready_led"));

	cpu().space(AS_PROGRAM).write_8(0x8010, 0xfb);
	run_for(attotime::from_msec(1));
	EXPECT_EQ(1, machine->output().value_by_name("online_led"));
	cpu().space(AS_PROGRAM).write_8(0x8010, 0xff);
	run_for(attotime::from_msec(1));
	EXPECT_EQ(0, machine->output().value_by_name("online_led"));
}

TEST_F(Lx810l, ActionPrinter2000RunsItsOwnRom)
{
	boot(port_sampler(), "ap2000", "ap2k.ic3c");
	run_for(attotime::from_msec(5));
	EXPECT_EQ(0xc2, ram(0x8000));
	EXPECT_EQ(0xcb, ram(0x8008));
}
