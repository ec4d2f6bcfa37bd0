// Epson LX-810L and ActionPrinter 2000.
//
// The firmware fires the print head through the processor's CO0 output:
// each pin set in the gate array's head word prints a dot in one of nine
// page rows under the head.  The head is a little ahead of the column the
// carriage stepper reports, and a dot fired right after a carriage step
// lands one column short of where it lands 400 microseconds later (the
// cr_tick sub-step), which is what the head's flight time amounts to at
// the firmware's firing times.

#include "bus/centronics/epson_lx810l.h"

#include "sound/dac.h"

#include "input/ioport.h"
#include "media/romentry.h"
#include "memory/addrmap.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/output.h"
#include "runtime/schedule.h"
#include "speaker.h"

// Runs the firmware of two related printers and turns its head and motor outputs into dots on a
// page bitmap. The gate array decodes the firmware's register writes and calls back with head pins
// and stepper patterns; the patterns move the bitmap printer, and the next drop of CO0 prints the
// held pins at the position reached. A timer shifts the print column a little after a carriage
// step, so motion, timer and firing share m_cr_substep. The settings EEPROM is driven bit by bit
// over ports B and C, with port C's select deciding what port B means. Both printers share all of
// this and differ here only in type and ROM set.
DEFINE_DEVICE_TYPE(EPSON_LX810L, epson_lx810l_device, "lx810l", "Epson LX-810L")
DEFINE_DEVICE_TYPE(EPSON_AP2000, epson_ap2000_device, "ap2000", "Epson ActionPrinter 2000")

namespace {

using namespace romdef;

// The EEPROM region is 0x20 bytes, sixteen 16-bit words stored high byte first, which is the full
// size of a 93C06.
compact_rom_entry const lx810l_rom[] = {
	region("maincpu", 0x8000),
	load("lx810l.ic3c", 0x0000, 0x8000, "R" "a66454e1" "S" "8e6f2f98abcbd8af6e34b9ba746edf0d18aef843"),
	// no good dump of the settings EEPROM is known
	region("eeprom", 0x20, ROMREGION_16BIT | ROMREGION_BE),
	load("at93c06", 0x0000, 0x0020, "!"),
	end()
};

// Region names and sizes match the other set, so the shared configuration works with either one.
compact_rom_entry const ap2000_rom[] = {
	region("maincpu", 0x8000),
	load("ap2k.ic3c", 0x0000, 0x8000, "R" "ee7294b7" "S" "219ffa6ff661ce95d5772c9fc1967093718f04e9"),
	region("eeprom", 0x20, ROMREGION_16BIT | ROMREGION_BE),
	load("at93c06", 0x0000, 0x0020, "!"),
	end()
};

// the dots land this far left of the column the carriage reports
constexpr int HEAD_TO_DOT = 14;
// a carriage step's sub-step comes this long after it
constexpr attotime cr_tick_delay() { return attotime::from_usec(400); }
// the gate array's ready line holds NMI this long
constexpr attotime ready_nmi_pulse() { return attotime::from_msec(90); }

// port C bits
constexpr u8 PC_ONLINE_LED = 0x04;    // active low
// In port C's value this bit is high while the key is held, although the key's own port is active
// low; portc_r inverts it.
constexpr u8 PC_ONLINE_SW = 0x08;
constexpr u8 PC_EEPROM_CLK = 0x10;
constexpr u8 PC_EEPROM_CS = 0x20;     // active low

// the bitmap printer's LEDs: the head's border and two of its bands
constexpr int LED_PAPER_END = 0;
// porta_r, portc_w and e05a30_ready_led each drive one of the three LEDs, and each LED is
// refreshed only when its own handler runs.
constexpr int LED_READY = 1;
constexpr int LED_ONLINE = 2;

void lx810l_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);

	// the panel buttons, active low
	using handler = void (epson_lx810l_device::*)(ioport_field &, u32, ioport_value, ioport_value);
	// A null handler marks a button the firmware only polls. The name travels with the pointer
	// because the delegate takes both.
	struct button { char const *port; char const *name; int key; handler changed; char const *changed_name; };
	button const buttons[] = {
		{ "ONLINE", "On Line", ITEM_ID_0_PAD, &epson_lx810l_device::online_sw, "epson_lx810l_device::online_sw" },
		{ "FORMFEED", "Form Feed", ITEM_ID_7_PAD, nullptr, nullptr },
		{ "LINEFEED", "Line Feed", ITEM_ID_9_PAD, nullptr, nullptr },
		{ "LOADEJECT", "Load/Eject", ITEM_ID_1_PAD, nullptr, nullptr },
		{ "PAPEREND", "Paper End Sensor", ITEM_ID_6_PAD, nullptr, nullptr },
		{ "RESET", "Reset Printer", ITEM_ID_2_PAD, &epson_lx810l_device::reset_printer, "epson_lx810l_device::reset_printer" },
	};
	for (button const &k : buttons)
	{
		// One port per button with the value in bit 0, resting at 1, so every reader masks with 1.
		b.begin_port(k.port);
		b.alloc_field(IPT_KEYBOARD, 1, 1, k.name).add_field_code(SEQ_TYPE_STANDARD, keycode(k.key));
		// The write handler attaches to the field allocated just before it, so this must follow
		// alloc_field directly.
		if (k.changed)
			b.field_set_dynamic_write(ioport_field_write_delegate(owner, nullptr, k.changed, k.changed_name));
	}

	// the switches as the earlier printers had them...
	b.begin_port("DIPSW1");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x01, "Character spacing").field_set_diplocation("SW 1:!1");
	b.alloc_setting(0x00, "10 cpi").alloc_setting(0x01, "12 cpi");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x02, "Shape of zero").field_set_diplocation("SW 1:!2");
	b.alloc_setting(0x00, "Not slashed").alloc_setting(0x02, "Slashed");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x04, "Character table").field_set_diplocation("SW 1:!3");
	b.alloc_setting(0x00, "Italics").alloc_setting(0x04, "Graphics");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x08, "Short tear-off").field_set_diplocation("SW 1:!4");
	b.alloc_setting(0x08, input_string_token(INPUT_STRING_Off)).alloc_setting(0x00, input_string_token(INPUT_STRING_On));
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x10, "Draft printing speed").field_set_diplocation("SW 1:!6");
	b.alloc_setting(0x10, input_string_token(INPUT_STRING_Normal)).alloc_setting(0x00, "High speed");
	b.alloc_field(IPT_DIPSWITCH, 0xe0, 0xe0, "International character set").field_set_diplocation("SW 1:!6,!7,!8");
	b.alloc_setting(0xe0, "USA (PC 437)").alloc_setting(0x60, "France (PC 850)").alloc_setting(0xa0, "Germany (PC 860)").alloc_setting(0x20, "UK (PC 863)");
	b.alloc_setting(0xc0, "Denmark (PC 865)").alloc_setting(0x40, "Sweden (PC 437)").alloc_setting(0x80, "Italy (PC 437)").alloc_setting(0x00, "Spain (PC 437)");

	// Bank 2 must exist before it can be selected for modification further down.
	epson_upd7810_printer_device_base::dipsw2_port(b);

	// ...and as the LX-810L moves them: each new field replaces the ones it
	// overlaps
	b.select_port_to_modify("DIPSW1");
	// This two-bit field takes the place of the character table at 0x04 and the tear-off at 0x08.
	// Its values are not in order of length: 0x00, the resting value, is 11 inches and 0x08 is
	// 8.5.
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x0c, "Page length").field_set_diplocation("SW 1:!3,!4");
	b.alloc_setting(0x08, "8.5\"").alloc_setting(0x00, "11\"").alloc_setting(0x0c, "11.7\" (A4)").alloc_setting(0x04, "12\"");
	// The character table moves up to bit 4 and displaces the printing speed field.
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x10, "Character table").field_set_diplocation("SW 1:!5");
	b.alloc_setting(0x00, "Italics").alloc_setting(0x10, "Graphics");

	b.select_port_to_modify("DIPSW2");
	// Rests at 1, which is Invalid; an0_r turns that into a reading of 0x00.
	b.alloc_field(IPT_DIPSWITCH, 0x01, 0x01, "Short tear-off").field_set_diplocation("SW 2:!1");
	b.alloc_setting(0x01, "Invalid").alloc_setting(0x00, "Valid");
}

} // anonymous namespace

// Delegates to the constructor that takes a device type, so both printers get the same finders and
// only the type differs.
epson_lx810l_device::epson_lx810l_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: epson_lx810l_device(mconfig, EPSON_LX810L, tag, owner, clock)
{
}

epson_lx810l_device::epson_lx810l_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: epson_upd7810_printer_device_base(mconfig, type, tag, owner, clock)
	, m_bitmap_printer(*this, "bitmap_printer")
	, m_eeprom(*this, "eeprom")
	, m_e05a30(*this, "e05a30")
	, m_loadeject(*this, "LOADEJECT")
	, m_paperend(*this, "PAPEREND")
	, m_dipsw1(*this, "DIPSW1")
{
}

epson_ap2000_device::epson_ap2000_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: epson_lx810l_device(mconfig, EPSON_AP2000, tag, owner, clock)
{
}

compact_rom_entry const *epson_lx810l_device::rom_definition() const
{
	return lx810l_rom;
}

compact_rom_entry const *epson_ap2000_device::rom_definition() const
{
	return ap2000_rom;
}

ioport_constructor epson_lx810l_device::input_port_definition() const
{
	return &lx810l_ports;
}

void epson_lx810l_device::add_device_configuration(machine_config &config)
{
	upd7810_device &cpu = m_maincpu(config, UPD7810, CPU_CLOCK);
	cpu.set_address_map(AS_PROGRAM, address_map_delegate(VORN_FUNC(epson_lx810l_device::lx810l_mem), this));
	cpu.pa_in_cb().set(*this, VORN_FUNC(epson_lx810l_device::porta_r));
	cpu.pa_out_cb().set(*this, VORN_FUNC(epson_lx810l_device::porta_w));
	cpu.pb_in_cb().set(*this, VORN_FUNC(epson_lx810l_device::portb_r));
	cpu.pb_out_cb().set(*this, VORN_FUNC(epson_lx810l_device::portb_w));
	cpu.pc_in_cb().set(*this, VORN_FUNC(epson_lx810l_device::portc_r));
	cpu.pc_out_cb().set(*this, VORN_FUNC(epson_lx810l_device::portc_w));
	cpu.an_func<0>().set(*this, VORN_FUNC(epson_lx810l_device::an0_r));
	cpu.an_func<1>().set(*this, VORN_FUNC(epson_lx810l_device::an1_r));
	cpu.an_func<2>().set(*this, VORN_FUNC(epson_lx810l_device::an2_r));
	cpu.an_func<3>().set(*this, VORN_FUNC(epson_lx810l_device::an3_r));
	cpu.an_func<4>().set(*this, VORN_FUNC(epson_lx810l_device::an4_r));
	cpu.an_func<5>().set(*this, VORN_FUNC(epson_lx810l_device::an5_r));
	cpu.an_func<6>().set(*this, VORN_FUNC(epson_lx810l_device::an6_r));
	cpu.an_func<7>().set(*this, VORN_FUNC(epson_lx810l_device::an7_r));
	cpu.co0_func().set(*this, VORN_FUNC(epson_lx810l_device::co0_w));
	// The firmware makes its own waveform on CO1, and the one-bit DAC turns each level into sound,
	// so pitch and length both come from the program.
	cpu.co1_func().set("dac", VORN_FUNC(dac_bit_interface::write));

	// the beeper
	config.add_device<speaker_device>(*this, "speaker", SPEAKER, 0).set_position(0.0, 0.0, 1.0);
	config.add_device<dac_1bit_device>(*this, "dac", DAC_1BIT, 0).add_output_route(device_sound_interface::ROUTE_ALL_OUTPUTS, "speaker", 0.25);

	// The array never touches the page itself: each of its outputs lands in a handler of this
	// class, which forwards it to the bitmap printer, the processor or a lamp.
	e05a30_device &ga = m_e05a30(config, E05A30, 0);
	ga.printhead().set(*this, VORN_FUNC(epson_lx810l_device::printhead));
	ga.pf_stepper().set(*this, VORN_FUNC(epson_lx810l_device::pf_stepper));
	ga.cr_stepper().set(*this, VORN_FUNC(epson_lx810l_device::cr_stepper));
	ga.ready().set(*this, VORN_FUNC(epson_lx810l_device::e05a30_ready));
	ga.centronics_ack().set(*this, VORN_FUNC(epson_lx810l_device::e05a30_centronics_ack));
	ga.centronics_busy().set(*this, VORN_FUNC(epson_lx810l_device::e05a30_centronics_busy));
	ga.centronics_perror().set(*this, VORN_FUNC(epson_lx810l_device::e05a30_centronics_perror));
	ga.centronics_fault().set(*this, VORN_FUNC(epson_lx810l_device::e05a30_centronics_fault));
	ga.centronics_select().set(*this, VORN_FUNC(epson_lx810l_device::e05a30_centronics_select));
	ga.cpu_reset().set(*this, VORN_FUNC(epson_lx810l_device::e05a30_cpu_reset));
	ga.ready_led().set(*this, VORN_FUNC(epson_lx810l_device::e05a30_ready_led));

	m_eeprom(config, EEPROM_93C06_16BIT, 0);

	// a page of 8.5 by 11 inches at 120 by 72 dots per inch
	bitmap_printer_device &printer = m_bitmap_printer(config, BITMAP_PRINTER, 0);
	// 792 rows at 72 per inch make exactly 11 inches; 1024 columns at 120 per inch make a little
	// over 8.5.
	printer.set_paper(1024, 792, 120, 72);
	printer.set_pf_stepper_ratio(1, 6);
	printer.set_cr_stepper_ratio(1, 1);
}

void epson_lx810l_device::lx810l_mem(address_map &map)
{
	common_map(map);
	// The whole range is backed by the single byte m_fakemem, whatever the address.
	map(0xa000, 0xbfff).r(VORN_FUNC(epson_lx810l_device::fakemem_r)).w(VORN_FUNC(epson_lx810l_device::fakemem_w));
	// Sixteen registers repeat through 0xdfff, chosen by the low four address bits: 0xd234 reaches
	// register 4.
	map(0xc000, 0xc00f).mirror(0x1ff0).r(VORN_FUNC(e05a30_device::read), "e05a30").w(VORN_FUNC(e05a30_device::write), "e05a30");
}

void epson_lx810l_device::on_start()
{
	epson_upd7810_printer_device_base::on_start();
	m_ready_led = &output_manager::lookup_or_add_output(*this, "ready_led");
	// Allocated once and armed again by cr_stepper, so it has to exist before the firmware's first
	// carriage step.
	m_cr_tick_timer = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(epson_lx810l_device::cr_tick), this));
}

void epson_lx810l_device::on_reset()
{
	m_cr_substep = 0;
}


//**************************************************************************
//  PROCESSOR PORTS
//**************************************************************************

u8 epson_lx810l_device::porta_r(offs_t offset)
{
	// bit 0: the carriage is away from home
	u8 result = (m_bitmap_printer->xpos() > 0) ? 0x01 : 0x00;
	// Read once, so the bit the firmware gets and the LED set below always agree.
	ioport_value const paperend = m_paperend->read() & 1;
	result |= u8(paperend << 1);
	// With the carriage at home and no button held, bits 1, 6 and 7 are set and the port reads
	// 0xc2.
	result |= u8((m_linefeed->read() & 1) << 6);
	result |= u8((m_formfeed->read() & 1) << 7);
	// The sensor button is active low, so holding it lights the LED. The change shows only when
	// the firmware next reads port A.
	m_bitmap_printer->set_led_state(LED_PAPER_END, paperend ? 0 : 1);
	return result;
}

// Output to this port is accepted and has no effect.
void epson_lx810l_device::porta_w(offs_t offset, u8 data)
{
}

u8 epson_lx810l_device::portb_r(offs_t offset)
{
	// The switches reach the firmware inverted: a set switch bit reads 0. With the bank at rest at
	// 0xe0, the port reads 0x1f.
	u8 result = u8(~m_dipsw1->read());
	// While the EEPROM is selected its data output replaces switch bit 0, and the other seven bits
	// still show the switches. A bank reading 0x1f becomes 0x1e when the chip outputs 0.
	if (m_eeprom_cs)
		result = u8((result & ~0x01) | (m_eeprom->do_read() & 1));
	return result;
}

void epson_lx810l_device::portb_w(offs_t offset, u8 data)
{
	// Bit 1 is the EEPROM's data input, passed on only while the chip is selected, so other writes
	// to port B can't disturb it.
	if (m_eeprom_cs)
		m_eeprom->di_write((data >> 1) & 1);
}

u8 epson_lx810l_device::portc_r(offs_t offset)
{
	// The key's port reads 0 while held, so the test swaps the two outcomes.
	u8 result = (m_online->read() & 1) ? 0 : PC_ONLINE_SW;
	result |= m_eeprom_clk ? PC_EEPROM_CLK : 0;
	result |= m_eeprom_cs ? PC_EEPROM_CS : 0;
	return result;
}

void epson_lx810l_device::portc_w(offs_t offset, u8 data)
{
	m_eeprom_clk = (data & PC_EEPROM_CLK) ? 1 : 0;
	// The select bit is active low on the port but kept as 1 for selected, the sense in which
	// portb_r and portb_w test it. A write of 0x14 raises the clock, selects the chip and turns
	// the lamp off.
	m_eeprom_cs = (data & PC_EEPROM_CS) ? 0 : 1;
	m_eeprom->clk_write(m_eeprom_clk);
	m_eeprom->cs_write(m_eeprom_cs);
	m_online_led->store_value((data & PC_ONLINE_LED) ? 0 : 1);
	// The LED copies the value just stored, so the panel output and the printer's picture can't
	// differ.
	m_bitmap_printer->set_led_state(LED_ONLINE, m_online_led->value());
}

// the DIPSW2 switches on AN0 to AN3: a switch that is on reads 0
u8 epson_lx810l_device::an0_r() { return (m_dipsw2->read() & 0x01) ? 0x00 : 0xff; }
u8 epson_lx810l_device::an1_r() { return (m_dipsw2->read() & 0x02) ? 0x00 : 0xff; }
u8 epson_lx810l_device::an2_r() { return (m_dipsw2->read() & 0x04) ? 0x00 : 0xff; }
u8 epson_lx810l_device::an3_r() { return (m_dipsw2->read() & 0x08) ? 0x00 : 0xff; }
u8 epson_lx810l_device::an4_r() { return 0xff; }
// the supply voltage the firmware checks
u8 epson_lx810l_device::an5_r() { return 0xcb; }
// Held reads 0x00 and released 0xff, the two ends of the converter's range.
u8 epson_lx810l_device::an6_r() { return (m_loadeject->read() & 1) ? 0xff : 0x00; }
u8 epson_lx810l_device::an7_r() { return 0xff; }

u8 epson_lx810l_device::fakemem_r()
{
	return m_fakemem;
}

void epson_lx810l_device::fakemem_w(u8 data)
{
	// A later read anywhere in the range returns this byte, even if it was written through another
	// address.
	m_fakemem = data;
}


//**************************************************************************
//  PRINT HEAD AND MOTORS
//**************************************************************************

void epson_lx810l_device::co0_w(int state)
{
	// The head fires when CO0 goes to 0; calls with the line high print nothing. The pins must
	// have been latched by printhead beforehand.
	if (state)
		return;
	// The extra offset counts only while the carriage moves right, so that passes in the two
	// directions can be lined up.
	int const direction_offset = (m_bitmap_printer->cr_direction() > 0) ? m_cr_right_offset : 0;
	// Moving left at position 100 with no sub-step, the dot column is 100 - 14 = 86; a sub-step of
	// -1 makes it 85.
	int const column = m_bitmap_printer->xpos() - HEAD_TO_DOT + m_cr_substep + direction_offset;
	int const row = m_bitmap_printer->ypos();
	// bit 8 is the top pin, bit 0 the bottom one
	for (int i = 0; i < 9; ++i)
		if ((m_head_pins >> (8 - i)) & 1)
			m_bitmap_printer->pixel(row + i, column) = 0;
}

void epson_lx810l_device::printhead(u16 data)
{
	// Only latched here. The pins stay until the next write, so repeated firings without new data
	// print the same pattern.
	m_head_pins = data;
}

void epson_lx810l_device::pf_stepper(u8 data)
{
	m_bitmap_printer->set_pf_stepper_pattern(data);
}

void epson_lx810l_device::cr_stepper(u8 data)
{
	// the motor's coils are wired in the reverse order
	u8 const reversed = u8(((data & 1) << 3) | ((data & 2) << 1) | ((data & 4) >> 1) | ((data & 8) >> 3));
	// Coil pattern 0x1 arrives as 0x8 and 0x3 as 0xc. The pattern goes in before the direction is
	// read below, so the timer gets the direction that holds after this step.
	m_bitmap_printer->set_cr_stepper_pattern(reversed);
	// A new step makes any earlier sub-step stale, because the reported position already accounts
	// for the movement.
	m_cr_substep = 0;
	if (!m_cr_tick_pending)
	{
		// The direction travels as the timer's parameter, so cr_tick uses the value from the time
		// of arming even if the carriage has since turned.
		m_cr_tick_timer->arm(cr_tick_delay(), m_bitmap_printer->cr_direction());
		// One tick at most is outstanding. A step that comes while it is pending clears the
		// sub-step but does not arm again, so no more than one tick is ever added between two
		// steps.
		m_cr_tick_pending = 1;
	}
}

void epson_lx810l_device::cr_tick(s32 param)
{
	m_cr_substep += param;
	// Cleared so that the next carriage step can arm the timer again.
	m_cr_tick_pending = 0;
}

void epson_lx810l_device::e05a30_ready(int state)
{
	// The level is not looked at: each call starts a pulse of the same length.
	m_maincpu->pulse_line(INPUT_LINE_NMI, ready_nmi_pulse());
}

void epson_lx810l_device::e05a30_cpu_reset(int state)
{
	// Only the low level acts, and the zero duration asserts and releases the line at once, so the
	// processor restarts without being held in reset.
	if (!state)
		m_maincpu->pulse_line(INPUT_LINE_RESET, attotime::zero);
}

void epson_lx810l_device::e05a30_ready_led(int state)
{
	m_ready_led->store_value(state);
	m_bitmap_printer->set_led_state(LED_READY, m_ready_led->value());
}


//**************************************************************************
//  PANEL
//**************************************************************************

void epson_lx810l_device::online_sw(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval)
{
	// The key is active low: pressing it gives a new value of 0 and asserts the interrupt, and
	// letting go clears it. The firmware can also poll the same key on port C bit 3.
	m_maincpu->set_input_line(upd7810_device::UPD7810_INTF2, newval ? CLEAR_LINE : ASSERT_LINE);
}

void epson_lx810l_device::reset_printer(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval)
{
	// the button acts when it is let go
	if (newval)
	{
		// The processor's reset line does not reach the gate array, so the array is reset
		// separately; otherwise it would keep its old registers while the firmware starts afresh.
		m_maincpu->pulse_line(INPUT_LINE_RESET, attotime::zero);
		m_e05a30->reset_with_children();
	}
}
