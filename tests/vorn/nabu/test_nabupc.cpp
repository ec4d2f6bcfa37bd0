// The NABU PC as a whole, headless, with the homebrew boot ROM the build
// assembles: the boot program sets up video, sound, keyboard and the HCCA
// line, asks a fake network adapter on a loopback socket for a segment,
// loads its packet and runs it; the segment prints on the Centronics
// printer.  Then the memory map, the control register, the interrupt
// encoder, the option slots and the default cards, driven through the
// Z80's own I/O space.

#include "nabu/nabupc.h"
#include "vorn/nabu/nabupc_machine.h"
#include "vorn/nabu/nabupc_rs232.h"

#include "bus/centronics/ctronics.h"
#include "bus/nabu/option.h"
#include "bus/rs232/null_modem.h"
#include "bus/rs232/rs232.h"
#include "cpu/z80/z80.h"
#include "imagedev/bitbngr.h"
#include "media/diimage.h"
#include "machine/ay31015.h"
#include "video/v9938.h"

#include "devices/bus/loopback_peer.h"
#include "devices/bus/nabu/segment_test_packets.h"
#include "emu/input/fake_input.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"
#include "emu/fatal_text.h"
#include "z80_programs/segment_print.h"

#include "emucore.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/output.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr offs_t STATUS = 0xc006;
constexpr offs_t FRAMES = 0xc002;
constexpr offs_t KEYCOUNT = 0xc004;
constexpr offs_t KEYLAST = 0xc005;

// the segment the tests serve (segment_print.asm)
std::vector<u8> const segment_program(std::begin(z80_program::segment_print), std::end(z80_program::segment_print));

using hcca_test::single_packet;

class NabuPC : public nabupc_test::nabupc_machine
{
protected:
	// options: the system selected, then the case's slot and image choices
	void choose(std::function<void (emu_options &)> choices)
	{
		options.select_system(&driver_nabupc);
		if (choices)
		{
			choices(options);
			options.reevaluate_slot_and_image_options();
		}
	}
	void slot(emu_options &o, char const *name, char const *card) { o.slot_option_by_name(name)->specify(card); }
	void image(emu_options &o, char const *name, std::string const &path)
	{
		options.reevaluate_slot_and_image_options();
		o.image_option_by_name(name).assign_value(path);
	}

	// builds and starts the machine on the boot ROM or the bytes given
	void boot(std::vector<u8> const &rom = {})
	{
		std::string const bytes = rom.empty() ? nabupc_test::homebrew_rom() : std::string(rom.begin(), rom.end());
		nabupc_machine::boot(bytes, driver_nabupc, [this] (running_machine &m) { m.add_logerror_callback([this] (char const *text) { log += text; }); });
	}

	// the sound chip's registers through ports 0x41 and 0x40
	void psg_w(u8 reg, u8 data) { io().write_8(0x41, reg); io().write_8(0x40, data); }
	u8 psg_r(u8 reg) { io().write_8(0x41, reg); return io().read_8(0x40); }

	// the fake network adapter: answers one segment request with the packet
	void serve(bustest::loopback_peer &peer, std::vector<u8> const &packet, attotime const &limit)
	{
		std::string from_nabu;
		attotime const end = machine->time() + limit;
		int stage = 0;
		while (machine->time() < end && stage < 3)
		{
			run_for(attotime::from_usec(500));
			from_nabu += peer.receive();
			if (stage == 0 && from_nabu.size() >= 1 && u8(from_nabu[0]) == 0x84)
			{
				peer.send(std::string("\x10\x06", 2));
				stage = 1;
			}
			if (stage == 1 && from_nabu.size() >= 5)
			{
				request = from_nabu.substr(0, 5);
				peer.send(std::string("\xe4\x91", 2));
				stage = 2;
			}
			if (stage == 2 && from_nabu.size() >= 7)
			{
				ack = from_nabu.substr(5, 2);
				std::string line;
				for (u8 b : packet)
				{
					if (b == 0x10)
						line.push_back(char(0x10));
					line.push_back(char(b));
				}
				line += std::string("\x10\xe1", 2);
				peer.send(line);
				stage = 3;
			}
		}
	}

	std::string log;
	std::string request;
	std::string ack;
	vorn_test::scratch_folder folder;
};

TEST_F(NabuPC, DefaultCardsAndStream)
{
	choose(nullptr);
	// no stream given: the adapter program's usual place
	EXPECT_EQ("socket.127.0.0.1:5816", options.image_option_by_name("bitbanger").value());
	emu_options given;
	given.select_system(&driver_nabupc);
	given.image_option_by_name("bitbanger").assign_value("socket.127.0.0.1:1234");
	machine_config kept(driver_nabupc, given);
	EXPECT_EQ("socket.127.0.0.1:1234", given.image_option_by_name("bitbanger").value());

	machine_config cfg(driver_nabupc, options);
	device_t &root = cfg.root_device();
	EXPECT_EQ("bitbanger", root.subdevice<device_image_interface>("hcca:null_modem:stream")->instance_name());
	EXPECT_NE(nullptr, dynamic_cast<rs232_port_device &>(*root.subdevice("kbd")).card());
	EXPECT_STREQ("nabu_hle_kbd", root.subdevice("kbd")->first_child()->type_shortname());
	EXPECT_STREQ("null_modem", root.subdevice("hcca")->first_child()->type_shortname());
	for (char const *slot : { "option1", "option2", "option3", "option4" })
		EXPECT_EQ(nullptr, dynamic_cast<bus::nabu::option_slot_device &>(*root.subdevice(slot)).card()) << slot;
	EXPECT_EQ(nullptr, dynamic_cast<centronics_device &>(*root.subdevice("centronics")).card());
	// the clocks
	EXPECT_EQ(3'579'545u, root.subdevice("maincpu")->clock());
	EXPECT_EQ(21'477'272u, root.subdevice("v9938")->clock());
	EXPECT_EQ(1'789'772u, root.subdevice("ay8910")->clock());
	EXPECT_EQ(1'789'772u, root.subdevice("kbduart")->clock());
	EXPECT_EQ(111'860u, root.subdevice("sclk")->clock());
	EXPECT_EQ(1'789'772u, root.subdevice("pclk")->clock());
	EXPECT_EQ(3'579'545u, root.subdevice("bus")->clock());
	EXPECT_EQ(3'579'545u, root.subdevice("option1")->clock());
}

TEST_F(NabuPC, TheDefaultStreamBelongsToTheHccaPortsNullModemOnly)
{
	// a null modem on the RS-232 option card, with the HCCA port's own null
	// modem or with the local adapter there
	struct { char const *hcca; char const *hcca_stream; char const *card_stream; } const cases[] = {
		{ "hcca_local", nullptr, "bitbanger" },
		{ "null_modem", "bitbanger1", "bitbanger2" },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.hcca);
		emu_options o;
		o.select_system(&driver_nabupc);
		o.slot_option_by_name("hcca")->specify(c.hcca);
		o.reevaluate_slot_and_image_options();
		nabupc_rs232::plug(o, "option1", "null_modem");
		machine_config cfg(driver_nabupc, o);
		device_t &root = cfg.root_device();
		EXPECT_EQ(c.card_stream, root.subdevice<device_image_interface>("option1:rs232:rs232:null_modem:stream")->instance_name());
		EXPECT_EQ("", o.image_option_by_name(c.card_stream).value());
		if (c.hcca_stream)
		{
			EXPECT_EQ(c.hcca_stream, root.subdevice<device_image_interface>("hcca:null_modem:stream")->instance_name());
			EXPECT_EQ("socket.127.0.0.1:5816", o.image_option_by_name(c.hcca_stream).value());
		}
	}
}

TEST_F(NabuPC, UnreachableStreamFailsTheStartNamingIt)
{
	// a port nobody listens on
	std::string const nowhere = "socket.127.0.0.1:1";
	choose([&] (emu_options &o) { image(o, "bitbanger", nowhere); });
	vorn_test::output_capture output;
	std::string const fatal = vorn_test::fatal_text([this] { boot(); });
	EXPECT_NE(std::string::npos, fatal.find(nowhere)) << fatal;
}

TEST_F(NabuPC, TheDefaultStreamThatNobodyAnswersEndsTheStartWithAHint)
{
	// 127.0.0.1:5816 held bound and not listening: a connection there is
	// refused, and nothing else can listen there meanwhile
	int const holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	ASSERT_GE(holder, 0);
	sockaddr_in address{};
	address.sin_family = AF_INET;
	address.sin_port = htons(5816);
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	if (::bind(holder, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
	{
		::close(holder);
		GTEST_SKIP() << "something else holds port 5816";
	}

	choose(nullptr);
	vorn_test::output_capture output;
	int status = 0;
	std::string fatal = "(no error)";
	try
	{
		boot();
	}
	catch (emu_fatalerror const &err)
	{
		fatal = err.what();
		status = err.exit_status();
	}
	::close(holder);
	EXPECT_EQ(4, status);
	std::string::size_type const newline = fatal.find('\n');
	ASSERT_NE(std::string::npos, newline) << fatal;
	EXPECT_NE(std::string::npos, fatal.substr(0, newline).find("(-bitbanger socket.127.0.0.1:5816) failed: ")) << fatal;
	EXPECT_EQ("no adapter server answered on 127.0.0.1:5816: start one, or run with -hcca hcca_local -npz <file>", fatal.substr(newline + 1));
}

TEST_F(NabuPC, BootsLoadsASegmentAndPrintsIt)
{
	bustest::loopback_peer peer;
	std::string const printout = folder.file("printout.prn");
	choose([&] (emu_options &o) {
		slot(o, "centronics", "printer");
		o.reevaluate_slot_and_image_options();
		image(o, "bitbanger", peer.path());
		image(o, "printout", printout);
	});
	boot();
	ASSERT_TRUE(peer.accept());
	serve(peer, single_packet(0x000001, segment_program), attotime::from_msec(500));
	// the request: 0x84, packet 0, segment 1 low byte first; the acknowledge
	EXPECT_EQ(std::string("\x84\x00\x01\x00\x00", 5), request);
	EXPECT_EQ(std::string("\x10\x06", 2), ack);
	run_for(attotime::from_msec(200));
	EXPECT_EQ(3, ram(STATUS));

	// the boot program's frame and the video: about 60 frames a second
	u16 const frames_before = ram(FRAMES) | (ram(FRAMES + 1) << 8);
	run_for(attotime::from_msec(500));
	u16 const frames_after = ram(FRAMES) | (ram(FRAMES + 1) << 8);
	EXPECT_NEAR(30, frames_after - frames_before, 1);

	// the keyboard's status bytes reached the keyboard UART: 0x95 at 0.5 s,
	// 0x94 at 1.0 s
	run_until(attotime::from_msec(1100));
	EXPECT_EQ(2, ram(KEYCOUNT));
	EXPECT_EQ(0x94, ram(KEYLAST));

	// the sound chip holds the boot's tone
	EXPECT_EQ(0x7e, psg_r(7));
	EXPECT_EQ(0x0f, psg_r(8));

	// the PAUSE lamp from the segment, the ON lamp from reset
	EXPECT_EQ(1, machine->output().value_by_name("led0"));
	EXPECT_EQ(1, machine->output().value_by_name("led1"));
	EXPECT_EQ(0, machine->output().value_by_name("led2"));

	machine->root_device().subdevice<device_image_interface>("centronics:printer:printer")->unload();
	EXPECT_EQ("HELLO, NABU\r\n", vorn_test::read_file(printout));
}

TEST_F(NabuPC, TheControlRegisterShowsTheRomOrTheRamBelowIt)
{
	// the ROM: di, a = 5, show RAM through port 0 (strobe idle high); the
	// processor's next fetch comes from RAM if the switch took effect
	std::vector<u8> rom(0x1000, 0x00);
	u8 const program_bytes[] = {
		0xf3,                   // di
		0x3e, 0x05,             // ld a, 0x05
		0xd3, 0x00,             // out (0x00), a
		0x3e, 0x55,             // ld a, 0x55      (in ROM only)
		0x32, 0x00, 0xc0,       // ld (0xc000), a
		0x76 };                 // halt
	std::copy(std::begin(program_bytes), std::end(program_bytes), rom.begin());
	rom[0x0fff] = 0xa5;
	choose(nullptr);
	vorn_test::output_capture output;
	bustest::loopback_peer peer;
	image(options, "bitbanger", peer.path());
	boot(rom);

	// writes go to RAM also where the ROM answers reads
	u8 const ram_code[] = { 0x3e, 0x66, 0x32, 0x00, 0xc0, 0x76 };   // ld a, 0x66; ld (0xc000), a; halt
	for (offs_t i = 0; i < sizeof(ram_code); i++)
		program().write_8(0x0005 + i, ram_code[i]);
	program().write_8(0x0000, 0xaa);
	program().write_8(0x0fff, 0x5a);
	program().write_8(0x1000, 0x3c);
	EXPECT_EQ(0xf3, ram(0x0000));
	EXPECT_EQ(0xa5, ram(0x0fff));
	EXPECT_EQ(0x3c, ram(0x1000));

	// the processor switches while running from the ROM and goes on in RAM
	run_for(attotime::from_msec(1));
	EXPECT_EQ(0x66, ram(0xc000));
	EXPECT_EQ(0x05, state->control());
	EXPECT_EQ(0xaa, ram(0x0000));
	EXPECT_EQ(0x5a, ram(0x0fff));

	// a state saved with RAM visible brings RAM back, and one with the ROM
	// visible the ROM, whatever the control register says before the load
	save_state_registry &save = machine->save();
	std::vector<u8> ram_state(save.total_state_size());
	ASSERT_EQ(state_result::ok, save.write_to_buffer(ram_state.data(), ram_state.size()));
	io().write_8(0x00, 0x04);
	EXPECT_EQ(0xf3, ram(0x0000));
	std::vector<u8> rom_state(save.total_state_size());
	ASSERT_EQ(state_result::ok, save.write_to_buffer(rom_state.data(), rom_state.size()));
	ASSERT_EQ(state_result::ok, save.read_buffer_span(ram_state.data(), ram_state.size()));
	EXPECT_EQ(0xaa, ram(0x0000));
	ASSERT_EQ(state_result::ok, save.read_buffer_span(rom_state.data(), rom_state.size()));
	EXPECT_EQ(0xf3, ram(0x0000));

	// "8k BIOS": the ROM reaches up to 0x1FFF after the next reset, the
	// region's upper half unloaded by the 4 KiB image
	ioport_field &size = *machine->ioport().port(":CONFIG")->fields().front();
	ioport_field_user_settings settings;
	size.get_user_settings(settings);
	settings.value = 0x01;
	size.set_user_settings(settings);
	machine->ioport().frame_update();
	machine->root_device().reset_with_children();
	EXPECT_EQ(0x2000, state->bios_size());
	u8 const *const ipl = machine->root_device().find_memory_region("ipl")->base();
	EXPECT_EQ(ipl[0x1000], ram(0x1000));
	EXPECT_NE(0x3c, ipl[0x1000]);
	EXPECT_EQ(0xa5, ram(0x0fff));
	program().write_8(0x2000, 0x99);
	EXPECT_EQ(0x99, ram(0x2000));
}

// A wait shaped like the genuine BIOS's: interrupts off, the sound chip's
// status register (port B, the interrupt status) selected and read until an
// enabled line is pending, each video frame served by hand (the status
// read, a count in RAM).  The chip answers that such a round made again
// would change nothing, so the processor counts the rounds at once; with a
// tap before the data port, which sees each read, every round is run.  Both come out alike: the frames
// served, the time, the processor's cycles and the whole saved state.
TEST_F(NabuPC, TheIdleWaitOnTheSoundChipRunsAsWhenEveryRoundIsSeen)
{
	std::vector<u8> rom(0x1000, 0x00);
	u8 const program_bytes[] = {
		0xf3,                               // di
		0x3e, 0x07, 0xd3, 0x41,             // mixer: port A out, port B in
		0x3e, 0x7f, 0xd3, 0x40,
		0x3e, 0x0e, 0xd3, 0x41,             // the mask: the video line
		0x3e, 0x10, 0xd3, 0x40,
		0x3e, 0x60, 0xd3, 0xa1,             // R#1: display on, frame interrupt
		0x3e, 0x81, 0xd3, 0xa1,
		// wait: ld a, 15; out (0x41), a; in a, (0x40); rrca; jr nc, wait
		0x3e, 0x0f, 0xd3, 0x41, 0xdb, 0x40, 0x0f, 0x30, 0xf7,
		// in a, (0xa1); ld hl, (0xc000); inc hl; ld (0xc000), hl; jr wait
		0xdb, 0xa1, 0x2a, 0x00, 0xc0, 0x23, 0x22, 0x00, 0xc0, 0x18, 0xec };
	std::copy(std::begin(program_bytes), std::end(program_bytes), rom.begin());

	struct outcome
	{
		u16 frames;
		attotime time;
		u64 cycles;
		std::vector<u8> state;
	};
	int taps = 0;
	auto const run = [&] (bool tapped)
	{
		machine.reset();
		config.reset();
		choose(nullptr);
		bustest::loopback_peer peer;
		image(options, "bitbanger", peer.path());
		boot(rom);
		memory_passthrough_handler tap;
		if (tapped)
			tap = io().install_read_tap(0x40, 0x40, 0, "watch", [&taps] (offs_t, u8 &, u8) { ++taps; });
		run_until(attotime::from_msec(500));
		save_state_registry &save = machine->save();
		outcome result{ u16(ram(0xc000) | (ram(0xc001) << 8)), machine->time(), cpu().total_cycles(), std::vector<u8>(save.total_state_size()) };
		EXPECT_EQ(state_result::ok, save.write_to_buffer(result.state.data(), result.state.size()));
		if (!tapped)
		{
			// the sound chip answers that the wait's select and status
			// read, made again, would change nothing
			using accessor = direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE>;
			accessor ports;
			io().specific(ports);
			accessor::write_type const *select = nullptr;
			ports.write_through_handler(0x41, 0x0f, select);
			accessor::read_type const *status = nullptr;
			u8 const value = ports.read_through_handler(0x40, status);
			EXPECT_NE(nullptr, select);
			EXPECT_NE(nullptr, status);
			if (select && status)
			{
				EXPECT_TRUE(ports.write_repeats_quietly(select, 0x41, 0x0f));
				EXPECT_FALSE(ports.write_repeats_quietly(select, 0x41, 0x0e));
				EXPECT_TRUE(ports.read_repeats_quietly(status, 0x40, value));
			}
		}
		return result;
	};
	outcome const seen = run(true);
	outcome const counted = run(false);
	// about 30 frames in half a second, each round of the wait 45 T-states
	EXPECT_LE(29, seen.frames);
	EXPECT_LT(seen.cycles / 45 - 1000, u64(taps));
	EXPECT_EQ(seen.frames, counted.frames);
	EXPECT_EQ(seen.time, counted.time);
	EXPECT_EQ(seen.cycles, counted.cycles);
	EXPECT_TRUE(seen.state == counted.state);
}

// lines of error and warning text
std::size_t message_lines(vorn_test::output_capture const &output)
{
	std::size_t lines = 0;
	for (std::string const *text : { &output.error(), &output.warning() })
		for (char c : *text)
			lines += (c == '\n');
	return lines;
}

TEST_F(NabuPC, APeerThatClosesMidPacketOrSendsNoiseLeavesTheMachineRunning)
{
	for (bool noise : { false, true })
	{
		SCOPED_TRACE(noise ? "noise" : "closes mid-packet");
		bustest::loopback_peer peer;
		choose([&] (emu_options &o) { image(o, "bitbanger", peer.path()); });
		boot();
		ASSERT_TRUE(peer.accept());
		vorn_test::output_capture output;
		if (noise)
		{
			// 64 KiB of noise at once: the boot program takes a wrong answer
			// and stops in its failure loop
			std::mt19937 random(1234);
			std::string bytes(65536, '\0');
			for (char &c : bytes)
				c = char(random());
			peer.send(bytes);
		}
		else
		{
			// half the packet, then the connection closes
			std::vector<u8> packet = single_packet(0x000001, segment_program);
			packet.resize(packet.size() / 2);
			serve(peer, packet, attotime::from_msec(500));
			peer.close_peer();
		}
		run_until(attotime::from_seconds(2));
		u16 const frames_before = ram(FRAMES) | (ram(FRAMES + 1) << 8);
		run_until(attotime::from_seconds(12));
		// the frame interrupt is still served 60 times a second
		u16 const frames_after = ram(FRAMES) | (ram(FRAMES + 1) << 8);
		EXPECT_NEAR(600, u16(frames_after - frames_before), 2);
		EXPECT_EQ(noise ? 0xff : 0x01, ram(STATUS));
		EXPECT_LE(message_lines(output), 1u) << output.error() << output.warning();
		machine.reset();
		config.reset();
	}
}

TEST_F(NabuPC, APeerThatStopsReadingForAMinuteLeavesTheMachineRunning)
{
	// a program that sends a byte on the HCCA line about every 109 µs (389
	// T-states a round, longer than a 10-bit frame at 111,860 baud) and
	// counts the bytes at 0xC000
	std::vector<u8> const rom = {
		0xf3,                   // di
		0x31, 0xf0, 0xbf,       // ld sp, 0xbff0
		0x21, 0x00, 0x00,       // ld hl, 0
		0x22, 0x00, 0xc0,       // ld (0xc000), hl
		0x7d,                   // loop: ld a, l           4
		0xd3, 0x80,             // out (0x80), a           11
		0x23,                   // inc hl                  6
		0x22, 0x00, 0xc0,       // ld (0xc000), hl         16
		0x06, 0x1a,             // ld b, 26                7
		0x10, 0xfe,             // djnz $                  25 x 13 + 8
		0x18, 0xf3 };           // jr loop                 12
	bustest::loopback_peer peer;
	choose([&] (emu_options &o) { image(o, "bitbanger", peer.path()); });
	boot(rom);
	ASSERT_TRUE(peer.accept());
	peer.shrink_buffers();
	vorn_test::output_capture output;

	// a minute without reading: the host's buffers fill and what does not
	// fit is dropped, the program never waits
	run_until(attotime::from_seconds(60));
	// 60 s x 3,579,545 T-states / 389 = 552,115 rounds, 552,115 mod 65,536
	// = 27,827 in the counter
	u16 const count = ram(0xc000) | (ram(0xc001) << 8);
	EXPECT_NEAR(27827, count, 2);
	std::string const first = peer.receive();
	EXPECT_GT(first.size(), 0u);
	EXPECT_LT(first.size(), 552115u);
	EXPECT_LE(message_lines(output), 1u) << output.error() << output.warning();
}

TEST_F(NabuPC, HostKeysReachTheBootProgramThroughTheKeyboard)
{
	// a key held on the host: the frame update presses the keyboard's
	// field, the keyboard's scan reads it and sends its code, and the boot
	// program's keyboard interrupt counts the byte
	bustest::loopback_peer peer;
	choose([&] (emu_options &o) { image(o, "bitbanger", peer.path()); });
	boot();
	input_test::fake_host_input host;
	host.attach(*machine);
	run_until(attotime::from_msec(1100));
	ASSERT_EQ(2, ram(KEYCOUNT));

	host.key(ITEM_ID_A, true);
	run_for(attotime::from_msec(50));
	EXPECT_EQ(3, ram(KEYCOUNT));
	EXPECT_EQ(0x61, ram(KEYLAST));
	host.key(ITEM_ID_A, false);
	run_for(attotime::from_msec(50));
	EXPECT_EQ(3, ram(KEYCOUNT));

	// the cursor key sends its code going down and its release code going up
	host.key(ITEM_ID_RIGHT, true);
	run_for(attotime::from_msec(50));
	EXPECT_EQ(4, ram(KEYCOUNT));
	EXPECT_EQ(0xe0, ram(KEYLAST));
	host.key(ITEM_ID_RIGHT, false);
	run_for(attotime::from_msec(50));
	EXPECT_EQ(5, ram(KEYCOUNT));
	EXPECT_EQ(0xf0, ram(KEYLAST));
}

} // anonymous namespace
