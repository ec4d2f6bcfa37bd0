// The IE15 terminal on the NABU PC's RS-232 card.  Through the command-line
// front end without its ROMs the run stops with exit code 2 naming the
// terminal's three files; with synthetic ROMs in the ROM folder it runs
// with a checksum warning.  On a machine started with those ROMs the
// terminal's firmware, a hand-assembled program that writes "HI" to the
// video memory and turns the picture on, shows its text in the terminal's
// frame and screen bitmap.

#include "nabu/nabupc.h"
#include "vorn/nabu/nabupc_command_line.h"
#include "vorn/nabu/nabupc_machine.h"
#include "vorn/nabu/nabupc_rs232.h"

#include "bus/rs232/terminals/ie15.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "runtime/emuopts.h"
#include "screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// the firmware: "HI" at video addresses 0 and 1, then video on with the
// display start at 0, then an idle loop
std::string firmware()
{
	static u8 const program[] = {
		0x30, 0x00,     // 000 lca  #$00
		0xf2,           // 002 ota  #$02       counter 0x000
		0xf3,           // 003 ota  #$03
		0x30, 0x48,     // 004 lca  #$48       'H'
		0xf0,           // 006 ota  #$00       arms the write latch
		0xf0,           // 007 ota  #$00       stores, counter 0x001
		0x30, 0x49,     // 008 lca  #$49       'I'
		0xf0,           // 00A ota  #$00
		0xf0,           // 00B ota  #$00
		0xc8,           // 00C sfl  #0         video on
		0x30, 0x00,     // 00D lca  #$00
		0xf2,           // 00F ota  #$02       display start 0x000
		0xf3,           // 010 ota  #$03
		0x8f,           // 011 nop
		0x10, 0x10,     // 012 jmp  $0011
	};
	std::string rom(0x1000, char(0xff));
	rom.replace(0, sizeof(program), reinterpret_cast<char const *>(program), sizeof(program));
	return rom;
}

// every glyph row of a code is the code itself
std::string chargen()
{
	std::string rom(0x800, '\0');
	for (unsigned i = 0; i < 0x800; ++i)
		rom[i] = char(i / 8);
	return rom;
}

void write_ie15_roms(vorn_test::scratch_folder const &folder, std::string const &roms)
{
	folder.write(roms + "/ie15_device/dump1.bin", firmware());
	folder.write(roms + "/ie15_device/chargen-15ie.bin", chargen());
	folder.write(roms + "/ie15kbd/15bbb.rt5", std::string(0x200, '\0'));
}

constexpr u32 GREEN = 0xff00c000;
constexpr u32 BLACK = 0xff000000;

//**************************************************************************
//  COMMAND LINE
//**************************************************************************

using nabupc_test::run_result;

class NabuIe15CommandLine : public nabupc_test::command_line
{
protected:
	NabuIe15CommandLine()
	{
		// a boot ROM of the machine's own: the terminal's files are the
		// only ones a run can miss
		boot_rom(std::string("\xf3\x76", 2));
		// the network adapter's line on an empty stream file
		m_folder.write("stream.bin", "");
	}

	run_result run(std::vector<std::string> const &extra)
	{
		std::vector<std::string> args = { "-bitbanger", m_folder.file("stream.bin") };
		std::vector<std::string> const card = nabupc_rs232::plug_arguments("option1", "ie15");
		args.insert(args.end(), card.begin(), card.end());
		args.insert(args.end(), extra.begin(), extra.end());
		return command_line::run(args);
	}
};

TEST_F(NabuIe15CommandLine, WithoutItsRomsTheRunStopsWithExitCodeTwo)
{
	run_result const result = run({ "-seconds_to_run", "1" });
	EXPECT_EQ(2, result.code);
	std::string const all = result.warning + result.error;
	for (char const *file : { "dump1.bin", "chargen-15ie.bin", "15bbb.rt5" })
		EXPECT_NE(std::string::npos, all.find(std::string(file) + " NOT FOUND")) << file << "\n" << all;
	EXPECT_NE(std::string::npos, result.error.find("Required files are missing, the machine cannot be run.\n")) << result.error;
}

TEST_F(NabuIe15CommandLine, WithSyntheticRomsItRunsWithAChecksumWarning)
{
	write_ie15_roms(m_folder, "roms");
	run_result const result = run({ "-seconds_to_run", "1" });
	EXPECT_EQ(0, result.code) << result.error;
	std::string const all = result.warning + result.error;
	for (char const *file : { "dump1.bin", "chargen-15ie.bin", "15bbb.rt5" })
		EXPECT_NE(std::string::npos, all.find(std::string(file) + " WRONG CHECKSUMS:\n")) << file << "\n" << all;
}

//**************************************************************************
//  THE FIRMWARE'S TEXT
//**************************************************************************

class NabuIe15 : public nabupc_rs232::card_fixture<nabupc_test::nabupc_machine>
{
protected:
	void SetUp() override
	{
		options.select_system(&driver_nabupc);
		nabupc_rs232::plug(options, "option1", "ie15");
		roms.write("ie15_device/dump1.bin", firmware());
		roms.write("ie15_device/chargen-15ie.bin", chargen());
		roms.write("ie15kbd/15bbb.rt5", std::string(0x200, '\0'));
		// the network adapter's line on an empty stream file
		roms.write("stream.bin", "");
		options.image_option_by_name("bitbanger").assign_value(roms.file("stream.bin"));
		vorn_test::output_capture output;      // the checksum warnings
		// the NABU PC halts: only the terminal runs
		boot(std::string("\xf3\x76", 2));
	}

	ie15_device &terminal() { return card<ie15_device>("ie15:ie15"); }
};

TEST_F(NabuIe15, FirmwareTextShowsInTheTerminalsScreen)
{
	run_for(attotime::from_msec(100));
	// the first text row, glyph row 0: 'H' (0x48) at position 0, 'I' (0x49)
	// at 1, bits 7 to 1 of the glyph byte as pixels 0 to 6
	for (auto const &[position, code] : { std::pair{ 0, u8(0x48) }, std::pair{ 1, u8(0x49) } })
		for (int k = 0; k < 10; ++k)
		{
			u32 const expected = (k < 7 && ((code >> (7 - k)) & 1)) ? GREEN : BLACK;
			EXPECT_EQ(expected, terminal().frame_pixel(22, 200 + position * 10 + k)) << position << " " << k;
		}

	// the screen's bitmap is a copy of the frame
	screen_device &screen = card<screen_device>("ie15:ie15:screen");
	bitmap_rgb32 bitmap(1000, 308);
	terminal().screen_update(screen, bitmap, screen.visible_area());
	EXPECT_EQ(GREEN, bitmap.pix(22, 201));     // 'H' bit 6
	EXPECT_EQ(BLACK, bitmap.pix(22, 200));
}

} // anonymous namespace
