// IE15 terminal board.
//
// Video memory (ports 0-5): a 12-bit address counter.  Port 2 sets its
// bits 4-11, port 3 its bits 0-3 from the high nibble, ports 4 and 5 step
// it; while video is on each of these also moves the display start.  A
// data write only stores on every second write (a toggle cleared by a
// read), and both data accesses advance the counter.
//
// The picture: a line timer stops at pixel 0 of every line (horizontal
// blanking starts) and at pixel 200 (it ends, and the line just begun is
// drawn into a private frame buffer from the display start of that moment).
// The screen update only copies the buffer; the lamps are set as each
// frame starts, whether or not anything draws it.  Cells are 11 lines high: glyph
// rows 0-7, then three rows that show glyph rows 0-2 as the cursor in the
// first five frames of every ten.

#include "bus/rs232/terminals/ie15.h"

#include "cpu/ie15/ie15.h"
#include "bus/rs232/terminals/ie15_kbd.h"
#include "sound/beep.h"

#include "display/drawgfx.h"
#include "display/emupal.h"
#include "input/ioport.h"
#include "media/romentry.h"
#include "memory/addrmap.h"
#include "render/rendlay.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"
#include "screen.h"
#include "speaker.h"

#include "ie15_layout.h"

#include <algorithm>

// Joins a processor, its firmware ROM, a raster screen, a keyboard, a serial line and a beeper
// into one terminal. The firmware drives it through the I/O map, whose handlers change the state
// that the line timer reads when it renders a line. Key codes come in through kbd_put and wait
// behind a three-state handshake, while serial bytes use two ready flags that the firmware polls.
// on_start has to come first, since it creates the timers and the frame buffer; on_reset then arms
// the line timer, which re-arms itself from there on.
DEFINE_DEVICE_TYPE(IE15, ie15_device, "ie15_device", "IE15")

namespace {

using namespace romdef;

// Both firmware images load at offset 0 of the same region, and the BIOS choice decides which one
// is there, 5chip by default. The video region has no file: it is 4 KiB filled with zero that
// mem_w writes at run time, so it serves as RAM. Neither on_start nor on_reset clears it, so its
// text outlives a reset until the firmware overwrites it.
compact_rom_entry const ie15_rom[] = {
	region("maincpu", 0x1000),
	default_bios("5chip"),
	system_bios(1, "5chip", "5-chip firmware (newer)"),
	load("dump1.bin", 0, 0x1000, "R" "14b82284" "S" "5ac4159fbb1c3b81445605e26cd97a713ae12b5f", rom_bios(1)),
	system_bios(2, "6chip", "6-chip firmware (older)"),
	load("dump5.bin", 0, 0x1000, "R" "01f2e065" "S" "2b72dc0594e38a528400cd25aed0c47e0c432895", rom_bios(2)),
	region("video", 0x1000, romregion_erase_value(0x00)),
	region("chargen", 0x0800),
	load("chargen-15ie.bin", 0, 0x0800, "R" "ed16bf6b" "S" "6af9fb75f5375943d5c0ce9ed408e0fb4621b17e"),
	end()
};

// the lamps, and the screen above them; generated from ie15.lay and
// compressed at build time
internal_layout const ie15_layout{ ie15_layout_size, sizeof(ie15_layout_data), LAYOUT_COMPRESSION_ZLIB, ie15_layout_data };

constexpr XTAL XTAL_30_8MHz = XTAL(30'800'000);

// the raw picture
constexpr int HBLANK_END = 200;
constexpr int VBLANK_END = 22;
constexpr int VBLANK_START = 297;
constexpr int CELL_LINES = 11;
constexpr int COLUMNS = 80;
// 80 columns of 10 pixels exactly fill the 800 pixels between HBLANK_END and WIDTH. A larger value
// for either would make draw_scanline run past the end of its line in the frame buffer.
constexpr int CELL_PIXELS = 10;

constexpr u32 GREEN = 0xff00c000;
constexpr u32 BLACK = 0xff000000;

// the panel switches of "io_keyboard"
constexpr ioport_value SW_RED = 0x01;
// update_lamps picks the switches out by shift count (bits 0, 3 and 4), not by these masks, so
// moving a switch to another bit means changing both places.
constexpr ioport_value SW_DUP = 0x08;
constexpr ioport_value SW_LIN = 0x10;

// the keyboard handshake
constexpr u8 KB_EMPTY = 0x80;
constexpr u8 KB_WAITING = 0x00;
// Bit 7 set tells the firmware that no code waits. Bit 0 is the board's own mark for a code that
// was cleared but not yet polled again: 0x81 differs from KB_EMPTY, so kbd_put refuses new codes
// until kb_ready_r masks the value down to 0x80.
constexpr u8 KB_CLEARED = 0x81;

// These two values serve both serial flags. In the transmit flag, busy means a byte is still going
// out; in the receive flag the same 0x00 means a byte is waiting to be read.
constexpr u8 SERIAL_IDLE = 0x80;
constexpr u8 SERIAL_BUSY = 0x00;

attotime const SHORT_BEEP = attotime::from_msec(150);
attotime const LONG_BEEP = attotime::from_msec(400);

// the glyphs for the graphics viewer
graphics_layout const ie15_charlayout = {
	7, 8, 256, 1, { 0 },
	{ 0, 1, 2, 3, 4, 5, 6 },
	{ 0 * 8, 1 * 8, 2 * 8, 3 * 8, 4 * 8, 5 * 8, 6 * 8, 7 * 8 },
	8 * 8, nullptr, nullptr };
graphics_decode_entry const ie15_gfxdecode[] = {
	{ "chargen", 0, &ie15_charlayout, 0, 1, 0 },
	{ nullptr, 0, nullptr, 0, 0, 0 } };

void ie15_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	b.begin_port("io_keyboard");
	b.alloc_field(IPT_DIPSWITCH, SW_RED, SW_RED, "RED (Interpret controls)");
	b.alloc_setting(0, input_string_token(INPUT_STRING_Off)).alloc_setting(SW_RED, input_string_token(INPUT_STRING_On));
	b.alloc_field(IPT_DIPSWITCH, SW_DUP, SW_DUP, "DUP (Full duplex)");
	b.alloc_setting(0, input_string_token(INPUT_STRING_Off)).alloc_setting(SW_DUP, input_string_token(INPUT_STRING_On));
	b.alloc_field(IPT_DIPSWITCH, SW_LIN, SW_LIN, "LIN (Online)");
	b.alloc_setting(0, input_string_token(INPUT_STRING_Off)).alloc_setting(SW_LIN, input_string_token(INPUT_STRING_On));

	// One delegate serves all five line settings, because update_serial ignores which field
	// changed and reads the whole set again.
	ioport_field_write_delegate const changed(owner, nullptr, &ie15_device::update_serial, "ie15_device::update_serial");
	static unsigned const rates[] = { 300, 600, 1200, 2400, 4800, 9600, 19200 };
	static char const *const rate_names[] = { "300", "600", "1200", "2400", "4800", "9600", "19200" };
	for (char const *tag : { "RS232_RXBAUD", "RS232_TXBAUD" })
	{
		b.begin_port(tag);
		// The field value is the rate itself, so the mask must be wide enough for 19200, and
		// bit_period gets it without a lookup. tag[6] is the first letter after the "RS232_"
		// prefix, R or T.
		b.alloc_field(IPT_CONFIG, 9600, 0xffff, (tag[6] == 'R') ? "RX Baud" : "TX Baud").field_set_dynamic_write(changed);
		for (unsigned i = 0; i < std::size(rates); ++i)
			b.alloc_setting(rates[i], rate_names[i]);
	}
	b.begin_port("RS232_DATABITS");
	b.alloc_field(IPT_CONFIG, 8, 0x0f, "Data Bits").field_set_dynamic_write(changed);
	b.alloc_setting(7, "7").alloc_setting(8, "8");
	b.begin_port("RS232_PARITY");
	b.alloc_field(IPT_CONFIG, 0, 0x07, "Parity").field_set_dynamic_write(changed);
	// These values index the parity table in apply_serial_settings, so the order here and there
	// must stay the same.
	b.alloc_setting(0, input_string_token(INPUT_STRING_None)).alloc_setting(1, "Odd").alloc_setting(2, "Even").alloc_setting(3, "Mark").alloc_setting(4, "Space");
	b.begin_port("RS232_STOPBITS");
	b.alloc_field(IPT_CONFIG, 1, 0x03, "Stop Bits").field_set_dynamic_write(changed);
	b.alloc_setting(1, "1").alloc_setting(2, "2");
}

// a rate in bits per second as a bit period; 0 stops the clock
attotime bit_period(u32 rate)
{
	if (!rate)
		return attotime::never;
	// Dividing by 1 would give a full second of attoseconds, but the attosecond part of an
	// attotime must stay below one second, so this rate goes through the seconds field. At 9600
	// the division below gives about 104.17 microseconds.
	if (rate == 1)
		return attotime::from_seconds(1);
	return attotime(0, ATTOSECONDS_PER_SECOND / rate);
}

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION AND CONFIGURATION
//**************************************************************************

ie15_device::ie15_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, IE15, tag, owner, clock)
	, device_serial_interface(mconfig, *this)
	, m_maincpu(*this, "maincpu")
	, m_video(*this, "video")
	, m_chargen(*this, "chargen")
	, m_beeper(*this, "beeper")
	, m_screen(*this, "screen")
	, m_keyboard(*this, "keyboard")
	, m_io_keyboard(*this, "io_keyboard")
	, m_settings(*this, rs232_settings::PORTS_SERIAL)
	, m_lat_led(*this, "lat_led")
	, m_nr_led(*this, "nr_led")
	, m_pch_led(*this, "pch_led")
	, m_dup_led(*this, "dup_led")
	, m_lin_led(*this, "lin_led")
	, m_red_led(*this, "red_led")
	, m_sdv_led(*this, "sdv_led")
	, m_prd_led(*this, "prd_led")
	, m_rs232_conn_txd(*this)
{
}

ie15_device::~ie15_device()
{
}

compact_rom_entry const *ie15_device::rom_definition() const
{
	return ie15_rom;
}

ioport_constructor ie15_device::input_port_definition() const
{
	return &ie15_ports;
}

void ie15_device::add_device_configuration(machine_config &config)
{
	screen_device &screen = m_screen(config, SCREEN, 0);
	screen.set_type(SCREEN_TYPE_RASTER);
	screen.set_color(rgb_t(0xff00ff00));
	// The pixel clock is 15.4 MHz; with 1000 pixels a line and 308 lines a frame that makes 15400
	// lines and exactly 50 frames a second. The processor below runs at 3.08 MHz from the same
	// crystal, so one line lasts 200 of its clocks.
	screen.set_raw(XTAL_30_8MHz / 2, WIDTH, HBLANK_END, WIDTH, LINES, VBLANK_END, VBLANK_START);
	screen.set_screen_update(screen_update_rgb32_delegate(*this, nullptr, VORN_FUNC(ie15_device::screen_update)));

	ie15_cpu_device &cpu = m_maincpu(config, IE15_CPU, (XTAL_30_8MHz / 10).value());
	XTAL_30_8MHz.check_known(std::string("Instantiating device ") + cpu.tag());
	cpu.set_address_map(AS_PROGRAM, address_map_delegate(VORN_FUNC(ie15_device::ie15_mem), this));
	cpu.set_address_map(AS_IO, address_map_delegate(VORN_FUNC(ie15_device::ie15_io), this));

	ie15_keyboard_device &keyboard = m_keyboard(config, IE15_KEYBOARD, 0);
	keyboard.keyboard_cb().set(*this, &ie15_device::kbd_put, "ie15_device::kbd_put");
	keyboard.sdv_cb().set(*this, &ie15_device::kbd_sdv, "ie15_device::kbd_sdv");

	config.add_device<speaker_device>(*this, "mono", SPEAKER, 0).set_position(0.0, 0.0, 1.0);
	beep_device &beeper = m_beeper(config, BEEP, 2400);
	beeper.add_output_route(device_sound_interface::ROUTE_ALL_OUTPUTS, "mono", 0.15);

	// The decoder and its two-entry palette do not feed the picture: draw_scanline reads m_chargen
	// itself and writes finished RGB values.
	gfxdecode_device &gfxdecode = config.add_device<gfxdecode_device>(*this, "gfxdecode", GFXDECODE, 0);
	gfxdecode.set_palette("palette");
	gfxdecode.set_info(ie15_gfxdecode);
	palette_device &palette = config.add_device<palette_device>(*this, "palette", PALETTE, 0);
	palette.set_init(palette_device::init_delegate(palette, nullptr, VORN_FUNC(palette_device::palette_init_monochrome)));
	palette.set_entries(2);

	config.set_device_layout(ie15_layout);
}

void ie15_device::ie15_mem(address_map &map)
{
	map.unmap_value_high();
	map(0x0000, 0x0fff).rom().region("maincpu", 0);
}

// The single-purpose status ports (1, 8 and 0x0a to 0x0f) answer in bit 7, while the beam flags at
// 0x10 to 0x12 answer in bit 0. Reading and writing one port number can reach unrelated things:
// port 8 reads the transmit flag but starts a beep when written.
void ie15_device::ie15_io(address_map &map)
{
	map.unmap_value_high();
	map(0x00, 0x00).r(VORN_FUNC(ie15_device::mem_r)).w(VORN_FUNC(ie15_device::mem_w));
	map(0x01, 0x01).r(VORN_FUNC(ie15_device::serial_rx_ready_r)).nopw();
	map(0x02, 0x02).w(VORN_FUNC(ie15_device::mem_addr_hi_w));
	map(0x03, 0x03).w(VORN_FUNC(ie15_device::mem_addr_lo_w));
	map(0x04, 0x04).w(VORN_FUNC(ie15_device::mem_addr_inc_w));
	map(0x05, 0x05).w(VORN_FUNC(ie15_device::mem_addr_dec_w));
	map(0x06, 0x06).r(VORN_FUNC(ie15_device::serial_r)).w(VORN_FUNC(ie15_device::serial_w));
	map(0x08, 0x08).r(VORN_FUNC(ie15_device::serial_tx_ready_r)).w(VORN_FUNC(ie15_device::beep_w));
	map(0x09, 0x09).r(VORN_FUNC(ie15_device::kb_r));
	map(0x0a, 0x0a).r(VORN_FUNC(ie15_device::kb_s_red_r));
	map(0x0b, 0x0b).r(VORN_FUNC(ie15_device::kb_ready_r));
	map(0x0c, 0x0c).r(VORN_FUNC(ie15_device::kb_s_sdv_r)).w(VORN_FUNC(ie15_device::serial_speed_w));
	map(0x0d, 0x0d).r(VORN_FUNC(ie15_device::kb_s_dk_r)).w(VORN_FUNC(ie15_device::kb_ready_w));
	map(0x0e, 0x0e).r(VORN_FUNC(ie15_device::kb_s_dupl_r));
	map(0x0f, 0x0f).r(VORN_FUNC(ie15_device::kb_s_lin_r));
	// The handlers get the offset within this range, 0 to 7, not the port number, so port 0x14
	// arrives as offset 4.
	map(0x10, 0x17).r(VORN_FUNC(ie15_device::flag_r)).w(VORN_FUNC(ie15_device::flag_w));
}


//**************************************************************************
//  LIFE CYCLE
//**************************************************************************

void ie15_device::bind_device_objects()
{
	m_rs232_conn_txd.bind_targets_or_nothing();
}

void ie15_device::on_start()
{
	device_scheduler &sched = machine().scheduler();
	// Both timers are created disabled. The line timer waits for on_reset, the beep timer for the
	// first beep_w.
	m_hblank_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(ie15_device::hblank_onoff_tick), this));
	m_hblank_timer->set_enabled(false);
	m_beep_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(ie15_device::ie15_beepoff), this));
	m_beep_timer->set_enabled(false);

	m_latch = 0;
	m_video_addr = 0;
	m_display_addr = 0;

	m_frame_buffer = std::make_unique<u32[]>(WIDTH * LINES);
	std::fill_n(m_frame_buffer.get(), WIDTH * LINES, 0);
}

void ie15_device::on_reset()
{
	apply_serial_settings();

	m_cursor_rows = m_video_on = m_first_row_blank = 0;
	m_video_addr = m_display_addr = 0;
	m_short_beep = m_kb_status = m_kb_data = m_kb_ready_logged = 0;
	m_kb_flag = KB_EMPTY;
	m_ruslat = 0;
	m_sdv = 0;

	// Starting in the blanked state sends the first timer call into the drawing half of
	// hblank_onoff_tick, the half that belongs to pixel 200, which is the position armed here.
	m_hblank = 1;
	m_hblank_timer->arm(m_screen->time_until_pos(0, HBLANK_END));
	m_line = m_screen->beam_line();
	m_row_gap = (m_line % CELL_LINES) > 7;

	m_beeper->write_state(0);
	m_beeper_on = false;

	m_serial_rx_ready = SERIAL_IDLE;
	m_serial_tx_ready = SERIAL_IDLE;

	// whatever the settings, the line runs at 9600 baud 8N1 after a reset
	configure_frame(1, 8, PARITY_NONE, STOP_BITS_1);
	// This replaces the rates that apply_serial_settings set at the top of the reset. The chosen
	// settings come into force the next time one of the fields changes and update_serial runs.
	set_receive_rate(attotime(0, ATTOSECONDS_PER_SECOND / 9600));
	set_transmit_rate(attotime(0, ATTOSECONDS_PER_SECOND / 9600));
}


//**************************************************************************
//  VIDEO MEMORY
//**************************************************************************

u8 ie15_device::mem_r()
{
	u8 const data = m_video[m_video_addr];
	// The counter moves without a call to address_moved, so reading or storing text leaves the
	// display start alone even while video is on.
	m_video_addr = (m_video_addr + 1) & 0xfff;
	m_latch = 0;
	return data;
}

void ie15_device::mem_w(u8 data)
{
	// every second write stores
	m_latch ^= 1;
	// With the toggle at 0, writing 0x41 and then 0x42 sets it to 1 and drops 0x41, then sets it
	// to 0 and stores 0x42. Only the storing write advances the counter.
	if (!m_latch)
	{
		m_video[m_video_addr] = data;
		m_video_addr = (m_video_addr + 1) & 0xfff;
	}
}

void ie15_device::address_moved()
{
	// With video off the firmware can move the counter anywhere to edit text, and the next picture
	// still starts from the old display address.
	if (m_video_on)
		m_display_addr = m_video_addr;
}

void ie15_device::mem_addr_hi_w(u8 data)
{
	// The low four bits are kept: with the counter at 0x345, writing 0x12 gives 0x125.
	m_video_addr = ((u32(data) << 4) | (m_video_addr & 0x00f)) & 0xfff;
	address_moved();
}

void ie15_device::mem_addr_lo_w(u8 data)
{
	// Only the high nibble of the byte counts: with the counter at 0x125, writing 0x70 gives
	// 0x127.
	m_video_addr = (m_video_addr & 0xff0) | (data >> 4);
	address_moved();
}

void ie15_device::mem_addr_inc_w(u8 data)
{
	m_video_addr = (m_video_addr + 1) & 0xfff;
	address_moved();
}

void ie15_device::mem_addr_dec_w(u8 data)
{
	// Stepping back from 0 wraps the unsigned counter, and the mask turns that into 0xfff, the
	// last cell of the video memory.
	m_video_addr = (m_video_addr - 1) & 0xfff;
	address_moved();
}


//**************************************************************************
//  FLAGS AND PANEL
//**************************************************************************

u8 ie15_device::flag_r(offs_t offset)
{
	switch (offset)
	{
	case 0:
		return u8(m_hblank);
	case 1:
		return u8(m_row_gap);
	case 2:
		// Reads 0 during vertical blanking and 1 once its end time has passed, the opposite sense
		// to the horizontal flag at offset 0.
		return (machine().time() >= m_screen->vblank_end_time()) ? 1 : 0;
	case 4:
		return m_ruslat;
	default:
		return 0;
	}
}

void ie15_device::flag_w(offs_t offset, u8 data)
{
	switch (offset)
	{
	case 0:
		// Any nonzero byte turns the picture on. This does not load the display start: lines come
		// from the old m_display_addr until a write to one of ports 2 to 5 moves it.
		m_video_on = data;
		break;
	case 1:
		m_cursor_rows = data;
		break;
	case 2:
		m_short_beep = data;
		break;
	case 3:
		m_first_row_blank = data;
		break;
	case 4:
		m_ruslat = data;
		// The board keeps its own copy for flag_r and the lamp; the keyboard has to be told as
		// well, because its alphabet flag picks the ROM plane for later keys.
		m_keyboard->set_ruslat(data ? 1 : 0);
		break;
	default:
		break;
	}
}

u8 ie15_device::kb_s_red_r()
{
	return (m_io_keyboard->read() & SW_RED) ? 0x80 : 0x00;
}

u8 ie15_device::kb_s_dupl_r()
{
	return (m_io_keyboard->read() & SW_DUP) ? 0x80 : 0x00;
}

u8 ie15_device::kb_s_lin_r()
{
	return (m_io_keyboard->read() & SW_LIN) ? 0x80 : 0x00;
}


//**************************************************************************
//  KEYBOARD
//**************************************************************************

namespace {

char printable(u8 data)
{
	// Bit 7 is dropped first, so 0x41 and 0xc1 both log as 'A', while control codes and 0x7f log
	// as a space.
	u8 const ch = data & 0x7f;
	return (ch >= 0x20 && ch < 0x7f) ? char(ch) : ' ';
}

} // anonymous namespace

void ie15_device::kbd_put(offs_t offset, u16 data, u16 mem_mask)
{
	logerror("keyboard data W %02X<-%02X '%c' %02X (%c)\n", m_kb_data, data, printable(u8(data)), m_kb_flag, m_kb_flag ? 'n' : 'y');
	// The high byte is kept even when the code itself is refused below, so kb_s_dk_r may describe
	// a later key than the one still held in m_kb_data.
	m_kb_status = u8(data >> 8);
	// a code is taken only while none waits and the last one was polled
	if (m_kb_flag == KB_EMPTY)
	{
		m_kb_data = u8(data);
		m_kb_flag = KB_WAITING;
	}
}

u8 ie15_device::kb_r()
{
	logerror("keyboard data R %02X '%c'\n", m_kb_data, printable(m_kb_data));
	return m_kb_data;
}

u8 ie15_device::kb_ready_r()
{
	// The mask keeps a waiting code at 0x00 and turns 0x81 into 0x80, which reopens kbd_put. This
	// read is therefore part of the handshake: after kb_ready_w, no new key gets in until the
	// firmware polls here.
	m_kb_flag &= KB_EMPTY;
	// Only a change is logged, so a firmware loop polling this port does not flood the log.
	if (m_kb_flag != m_kb_ready_logged)
		logerror("keyboard ready? %c\n", (m_kb_flag & 0x80) ? 'n' : 'y');
	m_kb_ready_logged = m_kb_flag;
	return m_kb_flag;
}

void ie15_device::kb_ready_w(u8 data)
{
	logerror("keyboard clear ready\n");
	m_kb_flag = KB_CLEARED;
}


//**************************************************************************
//  SERIAL LINE AND BEEPER
//**************************************************************************

void ie15_device::transmit_bit_ready()
{
	// Called once per bit period by the serial base class, which supplies start, data, parity and
	// stop bits in order.
	m_rs232_conn_txd(next_transmit_bit());
}

void ie15_device::transmit_complete()
{
	m_serial_tx_ready = SERIAL_IDLE;
}

void ie15_device::receive_complete()
{
	// a byte not yet read is replaced
	extract_received_byte();
	m_serial_rx_char = get_received_byte();
	// Announces the byte, so the character must already be in m_serial_rx_char. serial_r takes the
	// flag back but leaves the character, so a second read returns the same byte.
	m_serial_rx_ready = SERIAL_BUSY;
}

u8 ie15_device::serial_r()
{
	m_serial_rx_ready = SERIAL_IDLE;
	return m_serial_rx_char;
}

void ie15_device::serial_w(u8 data)
{
	// The flag goes busy before the byte is loaded and stays so until transmit_complete reports
	// the whole frame sent.
	m_serial_tx_ready = SERIAL_BUSY;
	load_transmit_byte(data);
}

void ie15_device::update_serial(ioport_field &, u32, u32, u32)
{
	apply_serial_settings();
}

void ie15_device::apply_serial_settings()
{
	static parity_t const parities[] = { PARITY_NONE, PARITY_ODD, PARITY_EVEN, PARITY_MARK, PARITY_SPACE };
	u32 const parity = m_settings.parity();
	// One start bit is fixed. A parity value outside the table falls back to none, and a stop bit
	// setting other than 2 counts as one.
	configure_frame(1, int(m_settings.databits()),
			(parity < std::size(parities)) ? parities[parity] : PARITY_NONE,
			(m_settings.stopbits() == 2) ? STOP_BITS_2 : STOP_BITS_1);
	set_transmit_rate(bit_period(m_settings.txbaud()));
	set_receive_rate(bit_period(m_settings.rxbaud()));
}

void ie15_device::beep_w(u8 data)
{
	if (machine().debug_flags() & running_machine::DEBUG_FLAG_ENABLED)
		logerror("beep (%s)\n", m_short_beep ? "short" : "long");
	// A write during a beep re-arms the same timer, so the tone ends 150 or 400 ms after the
	// latest write. The byte written has no effect; the length comes from flag 2.
	m_beep_timer->arm(m_short_beep ? SHORT_BEEP : LONG_BEEP);
	m_beeper->write_state(1);
	m_beeper_on = true;
}

void ie15_device::ie15_beepoff(s32)
{
	m_beeper->write_state(0);
	m_beeper_on = false;
}

bool ie15_device::beeping() const
{
	return m_beeper_on;
}


//**************************************************************************
//  VIDEO
//**************************************************************************

// one scan line of 80 cells from the display start
void ie15_device::draw_scanline(u32 *p, u16 offset, u8 scanline)
{
	// The ten-frame count drives two opposite blinks: cursor rows show in frames 0 to 4, control
	// characters in frames 5 to 9. At 50 frames a second a full cycle takes a fifth of a second.
	u8 const frame = u8(m_screen->frame_number() % 10);
	bool const controls = (frame > 4) && (m_io_keyboard->read() & SW_RED) && m_first_row_blank;

	// rows 8-10 of a cell: the cursor rows, blinking
	if (scanline > 7 && (!m_cursor_rows || frame > 4))
	{
		std::fill_n(p, COLUMNS * CELL_PIXELS, BLACK);
		return;
	}
	u8 const glyph_row = scanline & 7;

	for (int x = 0; x < COLUMNS; ++x)
	{
		// The address wraps at 4 KiB, so a row starting at 0xff0 shows 16 cells from the end of
		// the memory and 64 from its start.
		u8 const code = m_video[(offset + x) & 0xfff];
		u8 glyph;
		// Codes below 0x20 are blank unless control characters are shown; then 0x200 moves them on
		// by 64 glyphs. Code 0x01 on row 0 reads 0x208, the glyph of code 0x41.
		if (code >= 0x20)
			glyph = m_chargen[code * 8 + glyph_row];
		else
			glyph = controls ? m_chargen[code * 8 + glyph_row + 0x200] : 0;

		// Bits 7 to 1 give seven pixels and bit 0 is not shown; the three black pixels after them
		// complete the 10-pixel cell.
		for (int bit = 7; bit >= 1; --bit)
			*p++ = ((glyph >> bit) & 1) ? GREEN : BLACK;
		*p++ = BLACK;
		*p++ = BLACK;
		*p++ = BLACK;
	}
}

// Runs twice a line and re-arms itself each time, with m_hblank telling the two events apart.
// m_line is the line whose pixel 200 comes next: the drawing half uses it and moves it on, so the
// other half can aim at the new line.
void ie15_device::hblank_onoff_tick(s32)
{
	if (!m_hblank)
	{
		m_hblank = 1;
		m_hblank_timer->arm(m_screen->time_until_pos(m_line, HBLANK_END));
		return;
	}

	m_hblank = 0;
	m_hblank_timer->arm(m_screen->time_until_pos((m_line + 1) % LINES, 0));
	int const line = m_line;
	m_line = (line + 1) % LINES;
	m_row_gap = (m_line % CELL_LINES) > 7;
	if (m_line == 0)
		update_lamps();

	if (line >= VBLANK_END && line < VBLANK_START)
	{
		u32 *const p = &m_frame_buffer[line * WIDTH];
		int const text_line = line - VBLANK_END;
		// A blanked line is cleared over its full width. A drawn one changes only pixels 200 to
		// 999, and the first 200 keep the zeros from on_start.
		if (!m_video_on || (text_line < CELL_LINES && m_first_row_blank))
			std::fill_n(p, WIDTH, 0);
		else
			draw_scanline(p + HBLANK_END, u16(m_display_addr), u8(text_line % CELL_LINES));
	}
}

// lamps are lit while their outputs are 0
void ie15_device::update_lamps()
{
	// Each lamp inverts its source bit: with only DUP on, the port reads 0x08, so the dup output
	// becomes 0 and the lin and red outputs 1. The prd output is held at 1, so that lamp stays
	// dark.
	ioport_value const k = m_io_keyboard->read();
	m_lat_led = m_ruslat ^ 1;
	m_nr_led = (m_kb_status & 0x80) ? 0 : 1;
	m_pch_led = ((k >> 6) & 1) ^ 1;
	m_dup_led = ((k >> 3) & 1) ^ 1;
	m_lin_led = ((k >> 4) & 1) ^ 1;
	m_red_led = (k & 1) ^ 1;
	m_sdv_led = m_sdv ^ 1;
	m_prd_led = 1;
}

u32 ie15_device::screen_update(screen_device &screen, bitmap_rgb32 &bitmap, pixel_rect const &cliprect)
{
	// Both loops stop at the smaller of buffer and bitmap, so a bitmap of another size is not
	// overrun. The clip rectangle is not consulted; the whole picture is copied.
	for (int y = 0; y < LINES && y < bitmap.height(); ++y)
		std::copy_n(&m_frame_buffer[y * WIDTH], std::min(WIDTH, int(bitmap.width())), &bitmap.pix(y));
	return 0;
}
