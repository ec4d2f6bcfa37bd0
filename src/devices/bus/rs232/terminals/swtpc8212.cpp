// SWTPC 8212 video terminal board.
//
// Everything a terminal does with characters is the firmware's; the board
// gives it the strobes and latches the hardware has.  The keypad gives the
// index of its lowest pressed key (16 for none) in the top half of PIA0
// port A, over the four jumpers; the keyboard's byte sits on port B.  The
// control latch chooses 8-dot cells (bit 7) and the second character
// generator (bit 6).  The bell sounds for 250 ms after each fall of PIA0
// CA2; a fall of PIA1 CA2 prints the byte on PIA1 port A and pulses the
// printer's acknowledge on CA1.

#include "bus/rs232/terminals/swtpc8212.h"

#include "cpu/m6800/m6800.h"
#include "imagedev/printer.h"
#include "machine/6821pia.h"
#include "bus/rs232/terminals/generic_keyboard.h"
#include "machine/input_merger.h"
#include "machine/ins8250.h"
#include "sound/beep.h"
#include "video/mc6845.h"

#include "device/xtal.h"
#include "input/ioport.h"
#include "media/romentry.h"
#include "memory/addrmap.h"
#include "memory/emumem.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"
#include "screen.h"
#include "speaker.h"

// Models the board as devices wired to this class's own methods: add_device_configuration creates
// them, and their callbacks come back here. Input arrives through keyboard_put and keypad_changed,
// which store a value and only then strobe PIA0; the PIA's interrupt goes through a merger to the
// 6802, whose firmware reads the value back through the port handlers. Output runs the other way:
// the firmware fills video RAM and programs the CRTC, which calls update_row for each scan line.
// m_latch_data links latch_w to that drawing. Serial lines pass straight between the UART and the
// connector.
DEFINE_DEVICE_TYPE(SWTPC8212, swtpc8212_device, "swtpc8212_device", "SWTPC8212")

namespace {

using namespace romdef;

// The region sizes are relied on elsewhere: mem_map splits "program" into two 0x800 halves, one
// for each chip, and update_row indexes a character generator with 11 bits, 16 lines of 128
// characters, which is exactly 0x800 bytes.
compact_rom_entry const swtpc8212_rom[] = {
	region("program", 0x1000),
	load("8224g_ver.1.1_6oct80.ic1", 0x0000, 0x0800, "R" "7d7f3c21" "S" "f7e6e20b36a1c724a4e348bc784d0b7b5fb462a3"),
	load("8224g_ver.1.1_6oct80.ic2", 0x0800, 0x0800, "R" "2b118c22" "S" "5fa031c834c7c582d5715764941499fcef51f477"),
	region("chargen1", 0x0800),
	load("mcm66750.rom", 0x0000, 0x0800, "R" "aedc2830" "S" "49ce17d5b5cefb24e89ed3fd59887a652501b919"),
	region("chargen2", 0x0800),
	load("grafix_8x12_22aug80.bin", 0x0000, 0x0800, "R" "a525ed65" "S" "813d2e85ddb258c5b032b959e695ad33200cbcc4"),
	end()
};

constexpr XTAL MAIN_CLOCK = XTAL(1'843'200);
constexpr XTAL PIXEL_CLOCK = XTAL(17'074'800);

// control latch bits
constexpr u8 LATCH_8_DOT_CELLS = 0x80;
constexpr u8 LATCH_CHARGEN2 = 0x40;

constexpr u8 NO_KEYPAD_KEY = 16;

// the one stop bit patch: a byte of the firmware at B9AD
constexpr offs_t ONE_STOP_BIT_OFFSET = 0x1ad;
constexpr u8 ONE_STOP_BIT_VALUE = 0x02;

constexpr rgb_t NORMAL_COLOUR = rgb_t(0xff, 0x00, 0xd0, 0x00);
constexpr rgb_t BRIGHT_COLOUR = rgb_t(0xff, 0x10, 0xff, 0x10);

void swtpc8212_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	ioport_field_write_delegate const changed(owner, nullptr, &swtpc8212_device::keypad_changed, "swtpc8212_device::keypad_changed");

	// the key index is the bit number
	struct key { char const *name; int item; };
	// The order of this table is the interface to the firmware: the position of an entry becomes
	// its port bit, and keypad_changed turns that bit into the index read on PIA0. Moving an entry
	// changes the code its key sends. An item of -1 gives the key no default host key.
	static key const keypad[16] = {
		{ "9 / ??", -1 }, { "7 / Form", -1 }, { "8 / Xmit", -1 }, { "\xc3\xb7 / ??", -1 },
		{ "3 / \xe2\x86\x92", ITEM_ID_RIGHT }, { "1 / \xe2\x86\x90", ITEM_ID_LEFT }, { "2 / Home", ITEM_ID_HOME }, { "- / LF", -1 },
		{ "6 / Insert", ITEM_ID_0_PAD }, { "4 / Scroll Up", ITEM_ID_PGDN }, { "5 / \xe2\x86\x91", ITEM_ID_UP }, { "\xc3\x97 / ??", -1 },
		{ ". / Delete", ITEM_ID_DEL_PAD }, { "0 / Scroll Down", ITEM_ID_PGUP }, { "0 / \xe2\x86\x93", ITEM_ID_DOWN }, { "+ / CR", -1 } };
	b.begin_port("KEYPAD");
	for (int bit = 0; bit < 16; ++bit)
	{
		b.alloc_field(IPT_KEYPAD, 0, 1U << bit, keypad[bit].name);
		if (keypad[bit].item >= 0)
			b.add_field_code(SEQ_TYPE_STANDARD, keycode(keypad[bit].item));
		// Each key reports its own changes, but keypad_changed reads the whole port again, so one
		// handler serves all sixteen.
		b.field_set_dynamic_write(changed);
	}

	b.begin_port("DIP_SWITCHES");
	// The four fields of this port fill all eight bits, because PIA1 port B reads it whole. The
	// default of 25 selects 9600.
	b.alloc_field(IPT_DIPSWITCH, 25, 0x1f, "Baud Rate").field_set_diplocation("DIP:5,4,3,2,1");
	b.alloc_setting(4, "110").alloc_setting(10, "300").alloc_setting(13, "600").alloc_setting(15, "1200").alloc_setting(18, "2400");
	b.alloc_setting(22, "4800").alloc_setting(24, "7200").alloc_setting(25, "9600").alloc_setting(28, "19200").alloc_setting(31, "38400");
	b.alloc_field(IPT_DIPSWITCH, 0, 0x20, "Mode switch").field_set_diplocation("DIP:6");
	b.alloc_setting(0x00, "Conversational").alloc_setting(0x20, "Page edit");
	b.alloc_field(IPT_DIPSWITCH, 0, 0x40, "No Parity").field_set_diplocation("DIP:7");
	b.alloc_setting(0x00, "No Parity").alloc_setting(0x40, "Parity");
	b.alloc_field(IPT_DIPSWITCH, 0, 0x80, "Parity Select").field_set_diplocation("DIP:8");
	b.alloc_setting(0x00, "Odd or Mark").alloc_setting(0x80, "Even or Space");

	// These fields must stay within bits 0-3, since pia0_pa_r ORs the port with the key index in
	// bits 4-7. The defaults add up to 0x0d: half duplex, option ROM on, mark or space parity and
	// 8 data bits.
	b.begin_port("CONFIG");
	b.alloc_field(IPT_CONFIG, 1, 0x01, "Duplex");
	b.alloc_setting(0, "Full duplex").alloc_setting(1, "Half duplex");
	b.alloc_field(IPT_CONFIG, 0, 0x02, "Option ROM (Not used)");
	b.alloc_setting(0, "On").alloc_setting(2, "Off");
	b.alloc_field(IPT_CONFIG, 4, 0x04, "Parity Select (Jumper B)");
	b.alloc_setting(0, "Odd or Even (On)").alloc_setting(4, "Mark or Space (Off)");
	b.alloc_field(IPT_CONFIG, 8, 0x08, "Data bits (Jumper A)");
	b.alloc_setting(0, "7 bit data (On)").alloc_setting(8, "8 bit data (Off)");

	b.begin_port("ONE_STOP_BIT");
	b.alloc_field(IPT_CONFIG, 1, 0x01, "One stop bit patch");
	b.alloc_setting(0, "No").alloc_setting(1, "Yes - apply patch");
}

} // anonymous namespace

// The tags given here have to agree with the ones written as strings in mem_map, the ROM list and
// the port list, as the finders look their objects up by these names.
swtpc8212_device::swtpc8212_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SWTPC8212, tag, owner, clock)
	, m_maincpu(*this, "maincpu")
	, m_pia0(*this, "pia0")
	, m_pia1(*this, "pia1")
	, m_uart(*this, "uart")
	, m_crtc(*this, "crtc")
	, m_beeper(*this, "beeper")
	, m_printer(*this, "printer")
	, m_chargen1(*this, "chargen1")
	, m_chargen2(*this, "chargen2")
	, m_video_ram(*this, "videoram")
	, m_config(*this, "CONFIG")
	, m_keypad(*this, "KEYPAD")
	, m_one_stop_bit(*this, "ONE_STOP_BIT")
	, m_rs232_conn_txd_handler(*this)
	, m_rs232_conn_dtr_handler(*this)
	, m_rs232_conn_rts_handler(*this)
{
}

swtpc8212_device::~swtpc8212_device()
{
}

compact_rom_entry const *swtpc8212_device::rom_definition() const
{
	return swtpc8212_rom;
}

ioport_constructor swtpc8212_device::input_port_definition() const
{
	return &swtpc8212_ports;
}

void swtpc8212_device::add_device_configuration(machine_config &config)
{
	m6802_cpu_device &cpu = m_maincpu(config, M6802, MAIN_CLOCK.value());
	cpu.set_address_map(AS_PROGRAM, address_map_delegate(VORN_FUNC(swtpc8212_device::mem_map), this));

	auto &mainirq = config.add_device<input_merger_any_high_device>(*this, "mainirq", INPUT_MERGER_ANY_HIGH, 0);
	mainirq.output_handler().set_inputline(m_maincpu, 0);

	pia6821_device &pia0 = m_pia0(config, PIA6821, 0);
	pia0.port_a_in().set(*this, VORN_FUNC(swtpc8212_device::pia0_pa_r));
	pia0.port_b_in().set(*this, VORN_FUNC(swtpc8212_device::pia0_pb_r));
	pia0.ca2_out().set(*this, VORN_FUNC(swtpc8212_device::pia0_ca2_w));
	pia0.irq_a_out().set("mainirq", VORN_FUNC(input_merger_device::in_w<0>));
	pia0.irq_b_out().set("mainirq", VORN_FUNC(input_merger_device::in_w<1>));

	pia6821_device &pia1 = m_pia1(config, PIA6821, 0);
	pia1.port_a_out().set(*this, VORN_FUNC(swtpc8212_device::pia1_pa_w));
	pia1.ca2_out().set(*this, VORN_FUNC(swtpc8212_device::pia1_ca2_w));
	pia1.port_b_in().set_ioport("DIP_SWITCHES");

	// The UART divides this clock by 16 and by its programmed divisor, so 1,843,200 / 16 / 12
	// gives 9600 baud.
	ins8250_device &uart = m_uart(config, INS8250, MAIN_CLOCK.value());
	uart.txd_cb().set(*this, VORN_FUNC(swtpc8212_device::write_txd));
	uart.dtr_cb().set(*this, VORN_FUNC(swtpc8212_device::write_dtr));
	uart.rts_cb().set(*this, VORN_FUNC(swtpc8212_device::write_rts));
	uart.int_cb().set("mainirq", VORN_FUNC(input_merger_device::in_w<2>));

	screen_device &screen = config.add_device<screen_device>(*this, "screen", SCREEN, 0);
	screen.set_type(SCREEN_TYPE_RASTER);
	// A line of 918 dots is 102 cells of 9 dots, 738 of them (82 cells) visible. With 310 lines a
	// frame takes 284,580 dots, and 17,074,800 / 284,580 is exactly 60 frames a second.
	screen.set_raw(PIXEL_CLOCK, 918, 0, 738, 310, 0, 280);
	screen.set_screen_update("crtc", &mc6845_device::screen_update, "mc6845_device::screen_update");

	mc6845_device &crtc = m_crtc(config, MC6845, (PIXEL_CLOCK / 9).value());
	crtc.bind_screen_tag("screen");
	crtc.set_show_border_area(false);
	// This matches the 9-dot cells that on_reset's latch value selects; latch_w changes it
	// afterwards.
	crtc.set_char_width(9);
	crtc.set_row_draw_cb(mc6845_device::row_draw_delegate(*this, nullptr, &swtpc8212_device::update_row, "swtpc8212_device::update_row"));

	auto &keyboard = config.add_device<generic_keyboard_device>(*this, "keyboard", GENERIC_KEYBOARD, 0);
	keyboard.set_keyboard_callback(*this, nullptr, &swtpc8212_device::keyboard_put, "swtpc8212_device::keyboard_put");

	config.add_device<speaker_device>(*this, "bell", SPEAKER, 0).set_position(0.0, 0.0, 1.0);
	m_beeper(config, BEEP, 2000).add_output_route(device_sound_interface::ROUTE_ALL_OUTPUTS, "bell", 0.25);

	m_printer(config, PRINTER, 0);
}

void swtpc8212_device::mem_map(address_map &map)
{
	map(0x0080, 0x0083).r(VORN_FUNC(pia6821_device::read), "pia0").w(VORN_FUNC(pia6821_device::write), "pia0");
	map(0x0088, 0x0088).w(VORN_FUNC(mc6845_device::address_w), "crtc");
	map(0x0089, 0x0089).r(VORN_FUNC(mc6845_device::register_r), "crtc").w(VORN_FUNC(mc6845_device::register_w), "crtc");
	map(0x008c, 0x008c).w(VORN_FUNC(swtpc8212_device::latch_w));
	map(0x0090, 0x0097).r(VORN_FUNC(ins8250_device::ins8250_r), "uart").w(VORN_FUNC(ins8250_device::ins8250_w), "uart");
	map(0x0098, 0x009b).r(VORN_FUNC(pia6821_device::read), "pia1").w(VORN_FUNC(pia6821_device::write), "pia1");
	// The mirror leaves address bits 11 and 12 undecoded, so the 2 KiB repeat four times from
	// 0x4000 to 0x5fff.
	map(0x4000, 0x47ff).mirror(0x1800).ram().share("videoram");
	map(0xb800, 0xbfff).rom().region("program", 0);
	// The second ROM half repeats eight times up to 0xffff. That puts the 6802's vectors in ROM:
	// the reset vector at 0xfffe comes from offset 0xffe of the region.
	map(0xc000, 0xc7ff).mirror(0x3800).rom().region("program", 0x800);
}

// write_txd, write_dtr and write_rts call these handlers without a test of their own, so the
// binding has to be done before the UART moves a line.
void swtpc8212_device::bind_device_objects()
{
	m_rs232_conn_txd_handler.bind_targets_or_nothing();
	m_rs232_conn_dtr_handler.bind_targets_or_nothing();
	m_rs232_conn_rts_handler.bind_targets_or_nothing();
}

void swtpc8212_device::on_start()
{
	m_bell_timer = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(swtpc8212_device::bell_off), this));

	save_item(m_latch_data, "m_latch_data");
	save_item(m_keyboard_data, "m_keyboard_data");
	save_item(m_printer_data, "m_printer_data");
	save_item(m_printer_data_ready, "m_printer_data_ready");
}

// The strobe inputs are put at their resting levels, high for PIA0's CA1 and CB1 and low for
// PIA1's CA1, so that the next pulse on each gives a real edge.
void swtpc8212_device::on_reset()
{
	m_keyboard_data = 0;
	m_pia0->write_cb1(1);
	m_keypad_data = 0;
	m_pia0->write_ca1(1);
	// Bits 7 and 6 are clear in 0x1f, so update_row starts with 9-dot cells from the first
	// character generator.
	m_latch_data = 0x1f;
	m_beeper->write_state(0);
	m_printer_data = 0;
	m_printer_data_ready = 1;
	m_pia1->write_ca1(0);

	// the firmware's patch for one stop bit, kept until the ROM is loaded
	// again
	if (m_one_stop_bit->read())
	{
		// The setting is looked at only here, so a change to it takes effect at the next reset.
		// Offset 0x1ad is seen by the CPU at 0xb800 + 0x1ad = 0xb9ad.
		memory_region *const program = find_memory_region("program");
		if (program && program->bytes() > ONE_STOP_BIT_OFFSET)
			program->base()[ONE_STOP_BIT_OFFSET] = ONE_STOP_BIT_VALUE;
	}
}


//**************************************************************************
//  SERIAL CONNECTOR
//**************************************************************************

void swtpc8212_device::rxd_w(int state)
{
	m_uart->write_rxd(state);
}

void swtpc8212_device::cts_w(int state)
{
	m_uart->write_cts(state);
}

void swtpc8212_device::write_txd(int state)
{
	m_rs232_conn_txd_handler(state);
}

void swtpc8212_device::write_dtr(int state)
{
	m_rs232_conn_dtr_handler(state);
}

void swtpc8212_device::write_rts(int state)
{
	m_rs232_conn_rts_handler(state);
}


//**************************************************************************
//  PIAS: KEYBOARD, KEYPAD, BELL AND PRINTER
//**************************************************************************

u8 swtpc8212_device::pia0_pa_r()
{
	// For example, key index 5 with jumpers 0x0d reads as 0x5d.
	return u8((m_keypad_data << 4) | m_config->read());
}

u8 swtpc8212_device::pia0_pb_r()
{
	return m_keyboard_data;
}

void swtpc8212_device::keyboard_put(u8 data)
{
	// The byte must be in place before the strobe, because the strobe can raise the interrupt that
	// makes the firmware read it. There is room for one byte: a second key before that read
	// replaces the first. The full high-low-high pulse gives both edges, whichever one CB1 is
	// programmed to notice.
	m_keyboard_data = data;
	m_pia0->write_cb1(1);
	m_pia0->write_cb1(0);
	m_pia0->write_cb1(1);
}

void swtpc8212_device::keypad_changed(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval)
{
	// The index is worked out from every key held, not from the one that changed. With bits 3 and
	// 5 down the result is 3, and pressing bit 5 while 3 is held strobes again with index 3. A
	// release updates the index silently.
	ioport_value const keys = m_keypad->read();
	m_keypad_data = NO_KEYPAD_KEY;
	for (u8 bit = 0; bit < 16; ++bit)
	{
		if ((keys >> bit) & 1)
		{
			m_keypad_data = bit;
			break;
		}
	}

	// only a key going down strobes
	if (newval)
	{
		m_pia0->write_ca1(1);
		m_pia0->write_ca1(0);
		m_pia0->write_ca1(1);
	}
}

void swtpc8212_device::pia0_ca2_w(int state)
{
	// The bell is ended by the timer alone; CA2 going high again does nothing.
	if (!state)
	{
		m_beeper->write_state(1);
		m_bell_timer->arm(attotime::from_msec(250));
	}
}

void swtpc8212_device::bell_off(s32 param)
{
	m_beeper->write_state(0);
}

void swtpc8212_device::pia1_pa_w(u8 data)
{
	// Nothing prints yet. The firmware has to write the byte here before it drops CA2, as
	// pia1_ca2_w sends whatever was stored last.
	m_printer_data = data;
}

void swtpc8212_device::pia1_ca2_w(int state)
{
	// m_printer_data_ready holds the previous level of CA2, so a repeated low prints nothing more.
	// It starts at 1, which lets the first fall after a reset print.
	if (m_printer_data_ready && !state)
	{
		m_printer->output(m_printer_data);
		// the printer's acknowledge pulse
		m_pia1->write_ca1(0);
		m_pia1->write_ca1(1);
		m_pia1->write_ca1(0);
	}
	m_printer_data_ready = u8(state ? 1 : 0);
}


//**************************************************************************
//  VIDEO
//**************************************************************************

void swtpc8212_device::latch_w(u8 data)
{
	// The CRTC's width and the width update_row takes from m_latch_data must change together, or
	// the cells drawn would not match the CRTC's timing.
	m_crtc->set_char_width((data & LATCH_8_DOT_CELLS) ? 8 : 9);
	m_latch_data = data;
}

// hot path: once per visible scan line
void swtpc8212_device::update_row(bitmap_rgb32 &bitmap, pixel_rect const &cliprect, u16 ma, u8 ra, u16 y, u8 x_count, s8 cursor_x, int de, int hbp, int vbp)
{
	u8 const *const chargen = (m_latch_data & LATCH_CHARGEN2) ? &m_chargen2[0] : &m_chargen1[0];
	int const cell_width = (m_latch_data & LATCH_8_DOT_CELLS) ? 8 : 9;
	u32 *const row = &bitmap.pix(y);
	int x = 0;

	for (int i = 0; i < x_count; ++i)
	{
		// The address wraps within the 2 KiB, so a start address near the end continues at the
		// beginning: 0x7ff is followed by 0x000.
		u8 const code = m_video_ram[(ma + i) & 0x7ff];
		u8 const pattern = (ra < 16) ? chargen[((ra & 0x0f) << 7) | (code & 0x7f)] : chargen[0];
		int const cursor = (i == cursor_x) ? 1 : 0;
		rgb_t const colour = (code & 0x80) ? BRIGHT_COLOUR : NORMAL_COLOUR;

		for (int k = 0; k < 8; ++k)
		{
			int const dot = (pattern >> (7 - k)) & 1;
			// Comparing the dot with the cursor flag inverts the cell under the cursor: set dots
			// go black and clear ones take the colour. Outside the display area, with de at 0,
			// everything is black.
			row[x + k] = (dot != cursor && de) ? u32(colour) : 0;
		}
		x += cell_width;
	}
}
