// The IE15 terminal board and its keyboard, on an RS-232 port as the
// "ie15" card, with a host UART at 9600 baud on the port's lines.  The
// firmware is a hand-assembled idle loop, the character generator and the
// keyboard's code ROM are synthetic tables written to a scratch ROM folder;
// the test drives the board through the processor's I/O ports and checks
// what the board's frame buffer, lamps, beeper, keyboard handshake and
// serial line show.

#include "bus/rs232/rs232.h"
#include "bus/rs232/terminals/ie15.h"
#include "bus/rs232/terminals/ie15_kbd.h"
#include "cpu/ie15/ie15.h"

#include "devices/machine/chip_test_system.h"
#include "emu/input/fake_input.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "device/diserial.h"
#include "input/inputcode.h"
#include "input/ioport.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/output.h"
#include "screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

attotime const BIT_9600 = attotime(0, ATTOSECONDS_PER_SECOND / 9600);

// the host: a 9600 baud 8N1 UART on the port
class ie15_host_uart_device : public device_t, public device_serial_interface
{
public:
	ie15_host_uart_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void send(u8 byte) { load_transmit_byte(byte); }
	void rxd_w(int state) { set_receive_line(state); }

	std::string received;
	rs232_port_device *port = nullptr;

protected:
	void on_start() override { }
	void on_reset() override
	{
		configure_frame(1, 8, PARITY_NONE, STOP_BITS_1);
		set_transmit_rate(BIT_9600);
		set_receive_rate(BIT_9600);
	}
	void transmit_bit_ready() override { port->write_txd(next_transmit_bit()); }
	void receive_complete() override { extract_received_byte(); received.push_back(char(get_received_byte())); }
};

// the keyboard of a system that gives it no code ROM: the region does not
// exist
class romless_keyboard_device : public ie15_keyboard_device
{
public:
	using ie15_keyboard_device::ie15_keyboard_device;

protected:
	compact_rom_entry const *rom_definition() const override { return nullptr; }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(IE15_HOST_UART, ie15_host_uart_device, "ie15_host_uart", "Host UART")
DEFINE_DEVICE_TYPE(ROMLESS_IE15_KEYBOARD, romless_keyboard_device, "ie15kbd_romless", "Keyboard without its code ROM")

namespace {

ie15_host_uart_device::ie15_host_uart_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, IE15_HOST_UART, tag, owner, clock)
	, device_serial_interface(mconfig, *this)
{
}

// the firmware: an idle loop at 1-2 (a jump's target is its field plus one)
std::string firmware()
{
	std::string rom(0x1000, char(0xff));
	rom[0] = char(0x8f);        // nop
	rom[1] = char(0x10);        // jmp $0001
	rom[2] = char(0x00);
	return rom;
}

// the character generator: every glyph row of a code is the code itself;
// the control glyphs at 0x200 on are their codes inverted
u8 glyph(u8 code, bool control_plane = false)
{
	return control_plane ? u8(~code) : code;
}

std::string chargen()
{
	std::string rom(0x800, '\0');
	for (unsigned code = 0; code < 256; ++code)
		for (unsigned row = 0; row < 8; ++row)
			rom[code * 8 + row] = char(glyph(u8(code)));
	for (unsigned code = 0; code < 0x20; ++code)
		for (unsigned row = 0; row < 8; ++row)
			rom[0x200 + code * 8 + row] = char(glyph(u8(code), true));
	return rom;
}

// the key code ROM: the low byte of the address, with bit 6 flipped in the
// upper half
u8 key_code(unsigned address)
{
	return u8(address ^ ((address >> 8) * 0x40));
}

std::string key_rom()
{
	std::string rom(0x200, '\0');
	for (unsigned a = 0; a < 0x200; ++a)
		rom[a] = char(key_code(a));
	return rom;
}

constexpr u32 GREEN = 0xff00c000;
constexpr u32 BLACK = 0xff000000;

class Ie15 : public chip_test::fixture
{
protected:
	void SetUp() override
	{
		roms.write("ie15_device/dump1.bin", firmware());
		roms.write("ie15_device/chargen-15ie.bin", chargen());
		roms.write("ie15kbd/15bbb.rt5", key_rom());
		m_options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);

		build_machine([this] (machine_config &config, device_t &owner) {
			auto &port = add<rs232_port_device>(config, owner, "port", RS232_PORT);
			port.configure(rs232_port_options, "ie15");
			port.rxd_handler().set([this] (int s) { if (host) host->rxd_w(s); }, "rxd");
			add<ie15_host_uart_device>(config, owner, "host", IE15_HOST_UART);
		}, chip_test::s_driver);
		{
			// the synthetic ROMs have other checksums: ROM loading warns
			vorn_test::output_capture output;
			m_machine->start_machine();
		}
		host_input.attach(*m_machine);
		m_machine->ioport().set_safe_to_read(true);
		host_input.frame();
		m_machine->soft_reset(0);
		host = &dev<ie15_host_uart_device>("host");
		host->port = &dev<rs232_port_device>("port");
		video = m_machine->memory().region(":port:ie15:ie15:video")->base();
	}

	ie15_device &board() { return dev<ie15_device>("port:ie15:ie15"); }
	ie15_keyboard_device &keyboard() { return dev<ie15_keyboard_device>("port:ie15:ie15:keyboard"); }
	address_space &io() { return dev<ie15_cpu_device>("port:ie15:ie15:maincpu").space(AS_IO); }
	rs232_port_device &port() { return dev<rs232_port_device>("port"); }

	u8 in(offs_t port) { return io().read_8(port); }
	void out(offs_t port, u8 data) { io().write_8(port, data); }

	void key(input_item_id id, bool down)
	{
		host_input.key(id, down);
		host_input.frame();
	}
	// a key pressed long enough for the 1 ms row scan to see it, let go
	void tap(input_item_id id)
	{
		key(id, true);
		run_for(attotime::from_msec(10));
		key(id, false);
		run_for(attotime::from_msec(10));
	}

	void set_setting(char const *tag, ioport_value value)
	{
		input_test::set_user_setting(*m_machine, std::string("port:ie15:ie15:") + tag, value);
		host_input.frame();
	}

	// runs on to the end of a whole frame: every visible line drawn once
	void run_frame() { run_for(attotime::from_msec(21)); }
	// the reset finds the beam at the start of vertical blanking; the line
	// timer's first call at line 0 then waits for the line after that one,
	// and follows the beam from there: two frames bring it in step
	void lines_in_step() { run_for(attotime::from_msec(40)); }

	// the ten pixels of a character position on a line, as expected for a
	// glyph byte
	void expect_cell(int line, int position, u8 glyph_byte)
	{
		for (int k = 0; k < 10; ++k)
		{
			u32 const expected = (k < 7 && ((glyph_byte >> (7 - k)) & 1)) ? GREEN : BLACK;
			EXPECT_EQ(expected, board().frame_pixel(line, 200 + position * 10 + k)) << "line " << line << " position " << position << " pixel " << k;
		}
	}

	int count(std::string const &text) const
	{
		int n = 0;
		for (std::size_t at = m_log.find(text); at != std::string::npos; at = m_log.find(text, at + 1))
			++n;
		return n;
	}

	int output(char const *name) { return m_machine->output().value_by_name(name); }

	vorn_test::scratch_folder roms;
	input_test::fake_host_input host_input;
	ie15_host_uart_device *host = nullptr;
	u8 *video = nullptr;
};

//**************************************************************************
//  VIDEO MEMORY
//**************************************************************************

TEST_F(Ie15, AddressCounterPorts)
{
	struct counter_case { u32 start; offs_t port; u8 data; u32 result; };
	counter_case const cases[] = {
		{ 0x123, 3, 0x5a, 0x125 },      // the high nibble becomes bits 0-3
		{ 0x123, 2, 0x5a, 0x5a3 },      // the byte becomes bits 4-11
		{ 0x000, 5, 0x00, 0xfff },
		{ 0xfff, 4, 0x00, 0x000 },
	};
	for (counter_case const &c : cases)
	{
		SCOPED_TRACE(c.port);
		out(2, u8(c.start >> 4));
		out(3, u8(c.start << 4));
		ASSERT_EQ(c.start, board().video_addr());
		out(c.port, c.data);
		EXPECT_EQ(c.result, board().video_addr());
		// video off: the display start stays
		EXPECT_EQ(0u, board().display_addr());
	}

	// video on: the display start follows every counter write
	out(0x10, 1);
	out(2, 0x12);
	EXPECT_EQ(0x120u, board().display_addr());
	out(4, 0);
	EXPECT_EQ(0x121u, board().display_addr());
}

TEST_F(Ie15, DataWritesStoreEverySecondWriteAndReadsRestartTheToggle)
{
	out(2, 0x10);
	out(3, 0x00);
	// the first write only arms the latch
	out(0, 0x41);
	EXPECT_EQ(0x100u, board().video_addr());
	EXPECT_EQ(0x00, video[0x100]);
	out(0, 0x42);
	EXPECT_EQ(0x101u, board().video_addr());
	EXPECT_EQ(0x42, video[0x100]);
	out(0, 0x43);
	out(0, 0x44);
	EXPECT_EQ(0x44, video[0x101]);

	// a read advances and clears the toggle: the next write stores nothing
	out(3, 0x00);
	EXPECT_EQ(0x42, in(0));
	EXPECT_EQ(0x101u, board().video_addr());
	out(0, 0x55);
	EXPECT_EQ(0x44, video[0x101]);
	out(0, 0x56);
	EXPECT_EQ(0x56, video[0x101]);
	// neither data access moves the display start, video on or not
	out(0x10, 1);
	out(2, 0x20);
	u32 const display = board().display_addr();
	in(0);
	out(0, 1);
	out(0, 2);
	EXPECT_EQ(display, board().display_addr());
}

//**************************************************************************
//  PICTURE
//**************************************************************************

TEST_F(Ie15, LinesAreDrawnFromTheDisplayStartAndWrapTheVideoMemory)
{
	for (int i = 0; i < 0x10; ++i)
		video[i] = u8(0x80 + i);
	for (int a = 0xfc0; a < 0x1000; ++a)
		video[a] = 0x21;
	lines_in_step();
	out(0x10, 1);               // video on
	out(2, 0xfc);
	out(3, 0x00);
	ASSERT_EQ(0xfc0u, board().display_addr());
	run_frame();

	// every line of the first text row; glyph rows 0-7 of the cell
	for (int line = 22; line < 30; ++line)
	{
		expect_cell(line, 0, 0x21);
		expect_cell(line, 0x3f, 0x21);
		for (int i = 0; i < 0x10; ++i)
			expect_cell(line, 0x40 + i, u8(0x80 + i));
	}
	// cursor rows 8-10 of the cell are black while flag 1 is clear
	for (int x = 200; x < 1000; ++x)
		EXPECT_EQ(BLACK, board().frame_pixel(30, x)) << x;
	// the blanking part of a drawn line is left as it was
	EXPECT_EQ(0u, board().frame_pixel(22, 199));
}

TEST_F(Ie15, FirstRowBlankAndVideoOff)
{
	for (int a = 0; a < 0x1000; ++a)
		video[a] = 0x7e;
	lines_in_step();
	out(0x10, 1);
	out(0x13, 1);               // flag 3: the first text row blank
	run_frame();
	for (int line = 22; line <= 32; ++line)
		for (int x = 0; x < 1000; x += 7)
			ASSERT_EQ(0u, board().frame_pixel(line, x)) << line << " " << x;
	expect_cell(33, 0, 0x7e);

	// flag 0 clear: every visible line black
	out(0x10, 0);
	run_frame();
	for (int line = 22; line < 297; line += 5)
		for (int x = 200; x < 1000; x += 13)
			ASSERT_EQ(0u, board().frame_pixel(line, x)) << line << " " << x;
}

TEST_F(Ie15, FlagLines)
{
	// flags 3, 5, 6 and 7 always read 0; 4 reads back the alphabet
	for (offs_t flag : { 3, 5, 6, 7 })
	{
		out(0x10 + flag, 1);
		EXPECT_EQ(0, in(0x10 + flag)) << flag;
	}
	out(0x14, 1);
	EXPECT_EQ(1, in(0x14));
	EXPECT_EQ(1, keyboard().ruslat());
	out(0x14, 0);
	EXPECT_EQ(0, keyboard().ruslat());

	// flag 0 is high during the first 200 pixels of each line
	lines_in_step();
	screen_device &screen = dev<screen_device>("port:ie15:ie15:screen");
	run_for(screen.time_until_pos(100, 100));
	EXPECT_EQ(1, in(0x10));
	run_for(screen.time_until_pos(100, 500));
	EXPECT_EQ(0, in(0x10));
	// flag 1: rows 8-10 of a cell (line 8 mod 11 and on)
	run_for(screen.time_until_pos(30, 500));
	EXPECT_EQ(1, in(0x11));
	run_for(screen.time_until_pos(34, 500));
	EXPECT_EQ(0, in(0x11));
	// flag 2: out of vertical blanking
	run_for(screen.time_until_pos(150, 0));
	EXPECT_EQ(1, in(0x12));
	run_for(screen.time_until_pos(5, 0));
	EXPECT_EQ(0, in(0x12));
}

// The lamps are set as each frame starts, whether or not the screen is
// drawn; the screen update only copies the frame buffer.
TEST_F(Ie15, EachFrameSetsTheLampsAndTheUpdateCopiesTheFrame)
{
	for (int a = 0; a < 0x1000; ++a)
		video[a] = 0x55;
	lines_in_step();
	out(0x10, 1);
	run_frame();

	// lit while 0: DUP, LIN and RED with their switches on; PCH and PRD never
	EXPECT_EQ(1, output("lat_led"));
	EXPECT_EQ(1, output("nr_led"));
	EXPECT_EQ(1, output("pch_led"));
	EXPECT_EQ(0, output("dup_led"));
	EXPECT_EQ(0, output("lin_led"));
	EXPECT_EQ(0, output("red_led"));
	EXPECT_EQ(1, output("sdv_led"));
	EXPECT_EQ(1, output("prd_led"));

	screen_device &screen = dev<screen_device>("port:ie15:ie15:screen");
	bitmap_rgb32 bitmap(1000, 308);
	EXPECT_EQ(0u, board().screen_update(screen, bitmap, pixel_rect(0, 9, 0, 9)));
	// the whole buffer, whatever the clip
	EXPECT_EQ(board().frame_pixel(100, 500), bitmap.pix(100, 500));
	EXPECT_EQ(board().frame_pixel(300, 999), bitmap.pix(300, 999));

	// the alphabet lights LAT from the next frame on, with no update
	out(0x14, 1);
	run_frame();
	EXPECT_EQ(0, output("lat_led"));
	EXPECT_EQ(1, output("pch_led"));
	EXPECT_EQ(1, output("prd_led"));
}

//**************************************************************************
//  KEYBOARD
//**************************************************************************

TEST_F(Ie15, KeysReadTheirPlaneOfTheCodeRom)
{
	struct key_case
	{
		char const *name;
		std::vector<input_item_id> held;
		input_item_id key;
		bool ruslat;
		u16 word;
	};
	key_case const cases[] = {
		{ "J", { }, ITEM_ID_J, false, key_code(0x010) },
		{ "Shift J", { ITEM_ID_LSHIFT }, ITEM_ID_J, false, key_code(0x090) },
		{ "Rus Shift J", { ITEM_ID_RSHIFT }, ITEM_ID_J, true, key_code(0x0d0) },
		{ "Ctrl Shift J", { ITEM_ID_LCONTROL, ITEM_ID_LSHIFT }, ITEM_ID_J, false, u16(key_code(0x090) & 0x1f) },
		{ "keypad Enter", { }, ITEM_ID_ENTER_PAD, false, u16(key_code(0x10a) | 0x2000) },
		{ "Rus Shift PgDn", { ITEM_ID_LSHIFT }, ITEM_ID_PGDN, true, u16(key_code(0x1fa) | 0x2000) },
		{ "Tab", { }, ITEM_ID_TAB, false, key_code(0x102) },
	};
	for (key_case const &c : cases)
	{
		SCOPED_TRACE(c.name);
		out(0x14, c.ruslat ? 1 : 0);
		for (input_item_id id : c.held)
			host_input.key(id, true);
		m_log.clear();
		tap(c.key);
		for (input_item_id id : c.held)
			host_input.key(id, false);
		host_input.frame();
		run_for(attotime::from_msec(10));

		// one word a press, none on release
		EXPECT_EQ(1, count("keyboard data W")) << m_log;
		EXPECT_EQ(0x00, in(0x0b));
		EXPECT_EQ(u8(c.word), in(0x09));
		EXPECT_EQ(u8(c.word >> 8), board().kb_status());
		EXPECT_EQ((c.word & 0x2000) ? 0x80 : 0x00, in(0x0d));
		// cleared, then polled: the next code is taken
		out(0x0d, 0);
		EXPECT_EQ(0x80, in(0x0b));
	}
}

TEST_F(Ie15, KeyboardHandshakeDropsCodesThatComeTooSoon)
{
	tap(ITEM_ID_A);
	EXPECT_EQ(0x00, in(0x0b));
	u8 const first = in(0x09);
	// a code while one waits is lost, but its status replaces the old one
	tap(ITEM_ID_ENTER_PAD);
	EXPECT_EQ(first, in(0x09));
	EXPECT_EQ(0x20, board().kb_status());
	EXPECT_EQ(0x80, in(0x0d));
	// cleared: a code before the next poll is lost too
	out(0x0d, 0);
	EXPECT_EQ(0x81, board().kb_flag());
	tap(ITEM_ID_B);
	EXPECT_EQ(first, in(0x09));
	EXPECT_EQ(0x80, in(0x0b));
	tap(ITEM_ID_B);
	EXPECT_EQ(0x00, in(0x0b));
	EXPECT_EQ(key_code(0x037), in(0x09));
}

TEST_F(Ie15, SetUpTogglesTheSdvLine)
{
	EXPECT_EQ(0x00, in(0x0c));
	tap(ITEM_ID_MINUS_PAD);
	EXPECT_EQ(0x80, in(0x0c));
	// no code for it
	EXPECT_EQ(0x80, in(0x0b));
	tap(ITEM_ID_MINUS_PAD);
	EXPECT_EQ(0x00, in(0x0c));
}

//**************************************************************************
//  BEEPER AND SERIAL LINE
//**************************************************************************

TEST_F(Ie15, BeepsLast150Or400Milliseconds)
{
	struct beep_case { u8 short_beep; int ms; };
	for (beep_case const &c : { beep_case{ 1, 150 }, beep_case{ 0, 400 } })
	{
		SCOPED_TRACE(c.ms);
		out(0x12, c.short_beep);
		out(0x08, 0);
		EXPECT_TRUE(board().beeping());
		run_for(attotime::from_msec(c.ms - 1));
		EXPECT_TRUE(board().beeping());
		run_for(attotime::from_msec(2));
		EXPECT_FALSE(board().beeping());
	}
	// a new beep restarts the time
	out(0x12, 1);
	out(0x08, 0);
	run_for(attotime::from_msec(100));
	out(0x08, 0);
	run_for(attotime::from_msec(100));
	EXPECT_TRUE(board().beeping());
	run_for(attotime::from_msec(51));
	EXPECT_FALSE(board().beeping());
}

TEST_F(Ie15, SerialLineAt9600BaudAndTheCardsLines)
{
	// the card holds the control lines asserted
	EXPECT_EQ(1, port().rxd_r());
	EXPECT_EQ(0, port().dcd_r());
	EXPECT_EQ(0, port().dsr_r());
	EXPECT_EQ(0, port().cts_r());

	EXPECT_EQ(0x80, in(0x01));
	host->send('A');
	run_for(BIT_9600 * 12);
	EXPECT_EQ(0x00, in(0x01));
	EXPECT_EQ('A', in(0x06));
	EXPECT_EQ(0x80, in(0x01));

	EXPECT_EQ(0x80, in(0x08));
	out(0x06, 'Z');
	EXPECT_EQ(0x00, in(0x08));
	run_for(BIT_9600 * 12);
	EXPECT_EQ("Z", host->received);
	EXPECT_EQ(0x80, in(0x08));
}

TEST_F(Ie15, SerialSettingsApplyWhenChangedAndResetRestores8N1)
{
	set_setting("RS232_STOPBITS", 2);
	EXPECT_EQ(2, board().stop_bit_count());
	set_setting("RS232_DATABITS", 7);
	EXPECT_EQ(7, board().word_length());
	set_setting("RS232_TXBAUD", 1200);
	// the serial interface keeps half the bit period
	EXPECT_NEAR(1.0 / 2400, board().transmit_rate().as_double(), 1e-12);

	// after a reset the line is 9600 8N1 whatever the settings say
	m_machine->soft_reset(0);
	EXPECT_EQ(8, board().word_length());
	EXPECT_EQ(1, board().stop_bit_count());
	EXPECT_NEAR(1.0 / 19200, board().transmit_rate().as_double(), 1e-12);

	// a rate of 0 from a hand-edited configuration stops the clock
	set_setting("RS232_TXBAUD", 0);
	EXPECT_TRUE(board().transmit_rate().is_never());
	out(0x06, 'x');
	run_for(attotime::from_msec(10));
	EXPECT_EQ("", host->received);
}

//**************************************************************************
//  KEYBOARD WITHOUT ITS CODE ROM
//**************************************************************************

class Ie15KeyboardAlone : public chip_test::fixture
{
};

TEST_F(Ie15KeyboardAlone, WithoutACodeRomAKeySendsNothing)
{
	std::vector<u16> words;
	build_machine([&words] (machine_config &config, device_t &owner) {
		config.set_current_device(&owner);
		auto &kbd = dynamic_cast<ie15_keyboard_device &>(*config.add_device_by_type("keyboard", ROMLESS_IE15_KEYBOARD, 0));
		kbd.keyboard_cb().set([&words] (offs_t, u16 data, u16) { words.push_back(data); }, "words");
	}, chip_test::s_driver);
	input_test::fake_host_input host_input;
	start([&] { host_input.attach(*m_machine); });
	ASSERT_EQ(nullptr, m_machine->root_device().subdevice("keyboard")->find_memory_region("ie15kbd"));

	host_input.key(ITEM_ID_J, true);
	host_input.frame();
	run_for(attotime::from_msec(10));
	EXPECT_TRUE(words.empty());
}

} // anonymous namespace
