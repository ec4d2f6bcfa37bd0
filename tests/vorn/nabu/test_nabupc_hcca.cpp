// The NABU PC with the homebrew boot ROM and the local network adapter on
// its HCCA port: the ROM loads segment 1 packet by packet from a ZIP image
// the test makes (a program spread over three packets, as a raw image and
// as a packet file) and runs it, and the program prints its text on the
// Centronics printer.  The ROM enters the segment at 0x140F, past its two
// header bytes, as the genuine BIOS does.  The image the run command
// serves, assembled by the build, goes the same way, and greets on the
// screen and the printer also when the boot ROM leaves what the genuine
// BIOS leaves: the printer strobe low, and the video processor's name and
// pattern tables where the BIOS keeps them.

#include "vorn/nabu/nabupc_printer_machine.h"

#include "bus/nabu/hcca_adapter.h"
#include "bus/rs232/rs232.h"

#include "emu/runtime/state_patch.h"

#include "display/video.h"
#include "render/render.h"
#include "screen.h"
#include "video/v9938.h"

#include "nabupc_build_files.h"

#include <cstdlib>

#if defined(VORN_PROGRAM)
#include "front_end/lua/program_run.h"
#endif

namespace {

using namespace nabupc_test;

class NabuPCHcca : public printer_machine
{
protected:
	// a ZIP image of one member, made with the zip tool
	std::string image_of(std::string const &member, bytes const &data)
	{
		folder.write("m/" + member, std::string(data.begin(), data.end()));
		std::string const command = "cd '" + folder.path() + "/m' && zip -q ../segments.npz '" + member + "'";
		EXPECT_EQ(0, std::system(command.c_str())) << command;
		return folder.file("segments.npz");
	}

	// the local adapter serving the image
	void boot(std::string const &npz, std::string const &rom = homebrew_rom())
	{
		printer_machine::boot("hcca_local", [&npz] (emu_options &options) { options.image_option_by_name("npz_file").assign_value(npz); }, rom);
	}

	// the line to the UART at the stop bit's 1 the last byte left; a soft
	// reset then starts the boot ROM again, which loads the segment in one
	// packet and runs it
	void soft_reset_loads_again()
	{
		rs232_port_device &hcca = *machine->root_device().subdevice<rs232_port_device>("hcca");
		EXPECT_EQ(1, hcca.rxd_r());

		machine->request_soft_reset();
		run_for(attotime::from_msec(1));
		EXPECT_EQ(1, ram(STATUS));
		run_for(attotime::from_msec(500));
		EXPECT_EQ(3, ram(STATUS));
		EXPECT_EQ(1, ram(PACKETS));
	}
};

TEST_F(NabuPCHcca, LoadsARawImageOverThreePackets)
{
	bytes const program = print_program("LOADED OVER HCCA\r\n");
	ASSERT_GT(program.size(), 2u * 991);
	boot(image_of("000001.nabu", program));
	// three packets of up to 1,009 bytes at 7,500 bytes a second
	run_for(attotime::from_msec(700));
	EXPECT_EQ(3, ram(STATUS));
	EXPECT_EQ(3, ram(PACKETS));
	EXPECT_EQ(0xf3, ram(LOADAT));          // the header loaded as it came
	EXPECT_EQ(0x21, ram(ENTRY));
	EXPECT_EQ('L', ram(LOADAT + TEXT_AT));
	EXPECT_EQ("LOADED OVER HCCA\r\n", printed());
}

// A state saved while a character of the program is on its way to the
// UART, and loaded again, lets the load go on as it went: the same bytes
// arrive and the program prints its text, whether the state is loaded at
// once or into a machine started afresh.  The moments fall through a
// character's bits, its stop bit (whose end needs no event of the
// adapter's own while the line keeps its level) among them.
TEST_F(NabuPCHcca, AStateSavedWithinACharacterOnItsWayLoadsAndTheLoadGoesOn)
{
	bytes const program = print_program("LOADED OVER HCCA\r\n");
	std::string const npz = image_of("000001.nabu", program);
	for (bool const afresh : { false, true })
		for (int const moment : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 })
		{
			SCOPED_TRACE(testing::Message() << (afresh ? "afresh" : "at once") << ", moment " << moment);
			boot(npz);
			// within the second packet: a byte every 133 us, 89 us of bits
			run_for(attotime::from_msec(300) + attotime::from_nsec(11'131 * moment));
			std::vector<u8> const state = state_patch::save(machine->save());
			if (afresh)
			{
				machine.reset();
				config.reset();
				boot(npz);
				run_for(attotime::from_msec(20));
			}
			ASSERT_EQ(state_result::ok, state_patch::load(machine->save(), state).first);
			run_for(attotime::from_msec(400));
			EXPECT_EQ(3, ram(STATUS));
			EXPECT_EQ(3, ram(PACKETS));
			EXPECT_EQ("LOADED OVER HCCA\r\n", printed());
			machine.reset();
			config.reset();
		}
}

TEST_F(NabuPCHcca, EntersTheSegmentPastItsTwoHeaderBytes)
{
	// the header is "di / halt": a program entered at 0x140D stops there
	// for good and prints nothing; entered at 0x140F it prints and idles
	// in its own loop
	boot(image_of("000001.nabu", print_program("ENTERED AT 140F\r\n")));
	run_for(attotime::from_msec(700));
	EXPECT_EQ(3, ram(STATUS));
	EXPECT_EQ("ENTERED AT 140F\r\n", printed());
	EXPECT_GT(cpu().state_int(STATE_GENPC), u64(ENTRY));
	EXPECT_LT(cpu().state_int(STATE_GENPC), u64(LOADAT + TEXT_AT));
}

TEST_F(NabuPCHcca, LoadsAPacketFile)
{
	boot(image_of("000001.pak", packet_file(1, print_program("FROM A PACKET FILE\r\n"))));
	run_for(attotime::from_msec(700));
	EXPECT_EQ(3, ram(STATUS));
	EXPECT_EQ("FROM A PACKET FILE\r\n", printed());
}

TEST_F(NabuPCHcca, MissingSegmentStopsTheBoot)
{
	boot(image_of("000002.nabu", print_program("NOT THIS ONE\r\n")));
	run_for(attotime::from_msec(300));
	EXPECT_EQ(0xff, ram(STATUS));
	EXPECT_EQ("", printed());
	EXPECT_NE(std::string::npos, output.error().find("000001")) << output.error();
}

// A member whose deflated data is damaged: the segment is not served, and
// the error channel says why in one line, naming the member and the image.
TEST_F(NabuPCHcca, ADamagedMemberIsReportedInOneLine)
{
	std::string const npz = image_of("000001.nabu", print_program("NEVER PRINTED\r\n"));
	std::string data = vorn_test::read_file(npz);
	// the local header (30 bytes, the 11-byte name, the zip tool's extra
	// field) comes first; a few bytes into the data are turned over
	ASSERT_GT(data.size(), 64u);
	ASSERT_EQ(8, u8(data[8]));          // deflated
	std::size_t const start = 30 + u8(data[26]) + (u8(data[27]) << 8) + u8(data[28]) + (u8(data[29]) << 8);
	for (std::size_t i = start + 5; i < start + 25; ++i)
		data[i] = char(data[i] ^ 0x5a);
	folder.write("segments.npz", data);
	boot(npz);
	run_for(attotime::from_msec(300));
	EXPECT_EQ(0xff, ram(STATUS));
	EXPECT_EQ("", printed());
	EXPECT_EQ(":hcca:hcca_local: segment 000001 not served: Decompression error (000001.nabu in " + npz + ")\n", output.error());
}

TEST_F(NabuPCHcca, TheRunCommandsImage)
{
	boot(VORN_NABUPC_HELLO_NPZ);
	run_for(attotime::from_msec(500));
	EXPECT_EQ(3, ram(STATUS));
	EXPECT_EQ("HELLO FROM THE NABU PC!\r\n", printed());
}

// The genuine BIOS leaves the printer strobe low; the printer latches a
// byte only on a falling edge.  The homebrew ROM's first control write
// (ld a, 0x04 / out (0x00), a: strobe idle high, ROM visible, lamps off)
// made 0x00 keeps the strobe low from reset until the program runs.
TEST_F(NabuPCHcca, TheRunCommandsImagePrintsItsWholeLineWhenTheBootRomLeftTheStrobeLow)
{
	std::string rom = homebrew_rom();
	std::string const first_control_write("\x3e\x04\xd3\x00", 4);
	std::string::size_type const at = rom.find(first_control_write);
	ASSERT_NE(std::string::npos, at);
	rom[at + 1] = 0x00;

	boot(VORN_NABUPC_HELLO_NPZ, rom);
	run_for(attotime::from_msec(500));
	EXPECT_EQ(3, ram(STATUS));
	EXPECT_EQ("HELLO FROM THE NABU PC!\r\n", printed());
}

// The genuine BIOS leaves TEXT 1 with its names at 0x0800 (R#2 = 0x02) and
// its patterns at 0x0000 (R#4 = 0x00); the homebrew ROM's video set-up
// (R#2 = 0x00, R#4 = 0x01) made so.  The demo sets the registers it relies
// on itself, so its first line reads on the screen under either ROM.
TEST_F(NabuPCHcca, TheRunCommandsImageGreetsOnTheScreenWithTheGenuineBiosVideoTables)
{
	// the top pixel row of "HELLO FROM THE NABU PC!" (the demo's font, row 0
	// of each character, bits 7 to 2 shown), from text column 8
	u8 const top_row[] = { 0x88, 0xf8, 0x80, 0x80, 0x70, 0x00, 0xf8, 0xf0, 0x70, 0x88, 0x00, 0xf8, 0x88, 0xf8, 0x00,
		0x88, 0x70, 0xf0, 0x88, 0x00, 0xf0, 0x70, 0x20 };

	for (bool genuine_tables : { false, true })
	{
		SCOPED_TRACE(genuine_tables ? "genuine BIOS tables" : "homebrew ROM tables");
		std::string rom = homebrew_rom();
		if (genuine_tables)
		{
			std::string::size_type const r2 = rom.find(std::string("\x00\x82", 2));
			std::string::size_type const r4 = rom.find(std::string("\x01\x84", 2));
			ASSERT_NE(std::string::npos, r2);
			ASSERT_NE(std::string::npos, r4);
			rom[r2] = 0x02;
			rom[r4] = 0x00;
		}
		boot(VORN_NABUPC_HELLO_NPZ, rom);
		run_for(attotime::from_msec(600));
		EXPECT_EQ(3, ram(STATUS));
		EXPECT_EQ("HELLO FROM THE NABU PC!\r\n", printed());

		// the first row of the frame that shows the text colour is the top
		// of the first line; its 'H' begins at text column 8, 12 bitmap
		// pixels a column (6 dots, each two wide)
		v99x8_device &vdp = *machine->root_device().subdevice<v99x8_device>("v9938");
		bitmap_rgb32 const &frame = vdp.frame_bitmap();
		u32 const fg = vdp.pen(15), bg = vdp.pen(4);
		int top = -1, left = -1;
		for (int y = 0; y < frame.height() && top < 0; y++)
			for (int x = 0; x < frame.width(); x++)
				if (frame.pix(y, x) == fg)
				{
					top = y;
					left = x;
					break;
				}
		ASSERT_GE(top, 0) << "no text on the screen";
		int const origin = left - 8 * 12;
		ASSERT_GE(origin, 0);
		ASSERT_LE(origin + 40 * 12, frame.width());
		std::string expected, seen;
		for (int column = 0; column < 40; column++)
			for (int dot = 0; dot < 6; dot++)
			{
				int const i = column - 8;
				bool const lit = (i >= 0) && (i < int(std::size(top_row))) && (top_row[i] & (0x80 >> dot));
				expected += lit ? '#' : '.';
				u32 const left_half = frame.pix(top, origin + column * 12 + dot * 2), right_half = frame.pix(top, origin + column * 12 + dot * 2 + 1);
				seen += (left_half == fg && right_half == fg) ? '#' : (left_half == bg && right_half == bg) ? '.' : '?';
			}
		EXPECT_EQ(expected, seen);
		machine.reset();
		config.reset();
	}
}
// A soft reset starts the boot ROM again, which loads the segment and runs
// it once more, as the genuine BIOS does: the greeting is printed twice,
// under the homebrew ROM and under the stand-in for the genuine BIOS.  The
// adapter hands each byte's line changes to the UART ahead of their time;
// the last one left the line at its stop bit's 1, and that is the level
// the port gives the UART again at the reset.
//
// The printer keeps its strobe level and the data lines their byte over the
// reset.  The stand-in's first control write lowers the strobe the program
// left high, so the printer takes the byte still on the lines, the line
// feed that ended the greeting; the homebrew ROM raises it instead.
std::string const greeting = "HELLO FROM THE NABU PC!\r\n";

std::string printed_twice(bool genuine)
{
	return greeting + (genuine ? "\n" : "") + greeting;
}

TEST_F(NabuPCHcca, ASoftResetLoadsAndRunsTheProgramAgain)
{
	for (bool genuine : { false, true })
	{
		SCOPED_TRACE(genuine ? "genuine BIOS stand-in" : "homebrew boot ROM");
		std::string const rom = genuine ? genuine_bios_stand_in() : homebrew_rom();
		ASSERT_FALSE(rom.empty());
		boot(VORN_NABUPC_HELLO_NPZ, rom);
		run_for(attotime::from_msec(500));
		EXPECT_EQ(3, ram(STATUS));
		soft_reset_loads_again();
		EXPECT_EQ(printed_twice(genuine), printed());
		machine.reset();
		config.reset();
	}
}

// The same after a state saved once the program ran and loaded later: the
// saved line is the level the last byte left.
TEST_F(NabuPCHcca, ASoftResetAfterAStateLoadLoadsTheProgramAgain)
{
	boot(VORN_NABUPC_HELLO_NPZ);
	run_for(attotime::from_msec(500));
	ASSERT_EQ(3, ram(STATUS));
	std::vector<u8> const state = state_patch::save(machine->save());
	run_for(attotime::from_msec(100));
	ASSERT_EQ(state_result::ok, state_patch::load(machine->save(), state).first);
	soft_reset_loads_again();
}

#if defined(VORN_PROGRAM)
// The same through the vorn program: a script started with -autoboot_script
// (run again after every reset, what its run before registered let go)
// soft-resets the machine
// through manager.machine:soft_reset() once the program has run, and ends
// the run once it has run again.
TEST(NabuPCHccaProgram, ASoftResetFromAScriptPrintsTheGreetingTwice)
{
	for (bool genuine : { false, true })
	{
		SCOPED_TRACE(genuine ? "genuine BIOS stand-in" : "homebrew boot ROM");
		vorn_test::scratch_folder folder;
		std::string rompath = VORN_BUILD_DIR;
		if (genuine)
		{
			std::string rom = genuine_bios_stand_in();
			ASSERT_FALSE(rom.empty());
			rom.resize(0x1000, '\0');
			folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", rom);
			rompath = folder.file("roms");
		}
		// each run of the script starts afresh (its globals and callbacks
		// from the run before are let go): the phase is kept in the global
		// table itself, which the runs share
		folder.write("reset.lua",
				"_G.phase = _G.phase or 'first'\n"
				"local m = manager.machine\n"
				"local sp = m.devices[':maincpu'].spaces.program\n"
				"emu.register_frame_done(function()\n"
				"  local status = sp:read_u8(0xc006)\n"
				"  if _G.phase == 'first' and status == 3 then _G.phase = 'reset' m:soft_reset()\n"
				"  elseif _G.phase == 'reset' and status ~= 3 then _G.phase = 'second'\n"
				"  elseif _G.phase == 'second' and status == 3 then _G.phase = 'done' print('ran twice') m:exit() end\n"
				"end)\n");
		lua_test::program_result const result = lua_test::run_program({ VORN_PROGRAM, "nabupc", "-rompath", rompath,
				"-hcca", "hcca_local", "-npz", VORN_NABUPC_HELLO_NPZ, "-centronics", "printer", "-printout", folder.file("printout.txt"),
				"-video", "none", "-sound", "none", "-nothrottle", "-seconds_to_run", "30", "-noreadconfig",
				"-autoboot_script", folder.file("reset.lua") }, "", folder.path());
		EXPECT_EQ(0, result.code) << result.err;
		EXPECT_NE(std::string::npos, result.out.find("ran twice")) << result.out;
		EXPECT_EQ(printed_twice(genuine), vorn_test::read_file(folder.file("printout.txt")));
	}
}
#endif

#if defined(VORN_NABUPC_BUSY_NPZ)
// The busy benchmark program (Graphic 1, its name table rewritten on every
// pass, sprites off) on a machine whose screen nobody watches for its first
// 3 s, and on one that is watched throughout: the video processor's status
// registers and the processor frame by frame are the same, the unwatched
// machine's lines were not drawn, and once it is watched again its screen
// shows the same frame as the other's.
TEST_F(NabuPCHcca, AScreenNobodyWatchesIsNotDrawnAndRunsAlike)
{
	struct run_record
	{
		std::vector<u32> frames;     // S#0, S#1, S#2 and the PC, each frame
		std::vector<u32> bitmap;     // the chip's bitmap at 3 s
		std::vector<u32> shown;      // the snapshot 0.2 s after 3 s
	};
	auto const run = [this] (bool unwatched)
	{
		run_record record;
		boot(VORN_NABUPC_BUSY_NPZ);
		machine->render().set_no_display(unwatched);
		v9938_device &vdp = *machine->root_device().subdevice<v9938_device>("v9938");
		screen_device &screen = *machine->root_device().subdevice<screen_device>("screen");
		EXPECT_EQ(!unwatched, screen.pixels_watched());
		u64 frame = screen.frame_number();
		while (machine->time() < attotime::from_seconds(3))
		{
			machine->scheduler().run_timeslice();
			if (screen.frame_number() == frame)
				continue;
			frame = screen.frame_number();
			record.frames.push_back(u32(vdp.status_register(0)) | (u32(vdp.status_register(1)) << 8) | (u32(vdp.status_register(2)) << 16));
			record.frames.push_back(cpu().pc());
		}
		bitmap_rgb32 const &bitmap = vdp.frame_bitmap();
		for (s32 y = 0; y < bitmap.height(); y++)
			record.bitmap.insert(record.bitmap.end(), &bitmap.pix(y), &bitmap.pix(y) + bitmap.width());
		machine->render().set_no_display(false);
		run_for(attotime::from_msec(200));
		machine->video().snapshot_pixels(record.shown);
		machine.reset();
		config.reset();
		return record;
	};
	run_record const watched = run(false);
	run_record const unwatched = run(true);
	// not drawn: the rows are left from before the program ran
	EXPECT_FALSE(watched.bitmap == unwatched.bitmap);
	EXPECT_GT(watched.frames.size(), 2u * 170);
	EXPECT_EQ(watched.frames, unwatched.frames);
	ASSERT_FALSE(watched.shown.empty());
	EXPECT_TRUE(watched.shown == unwatched.shown);
	// the program ran
	EXPECT_GE(watched.frames.back(), LOADAT);
	EXPECT_LT(watched.frames.back(), 0x1600u);
}
#endif

} // anonymous namespace
