// Epson LX-800.
//
// What the firmware sees: the panel keys (active low) on ports A and C,
// DIP switch bank 1 on port B and bank 2 on the analog inputs AN0 to AN3.
// Port C bit 2 lights the on-line lamp (active low) and bit 7 silences the
// beeper.  Carriage and paper-feed outputs are only logged.

#include "bus/centronics/epson_lx800.h"

#include "input/ioport.h"
#include "media/romentry.h"
#include "memory/addrmap.h"
#include "render/rendlay.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/output.h"
#include "speaker.h"

#include "lx800_layout.h"

// Connects a uPD7810 running the printer's firmware to a gate array, a beeper, the panel keys and
// two lamps. The configuration binds processor ports, analog inputs and gate array outputs to
// handlers that convert between the firmware's bits and the devices. Firmware reaches the gate
// array through memory at 0xc000, and the array calls back into this class for the paper-out lamp,
// the paper-end line and the host's data byte. Key and switch values are read from their ports at
// the moment the firmware asks, so nothing is cached between accesses.
DEFINE_DEVICE_TYPE(EPSON_LX800, epson_lx800_device, "lx800", "Epson LX-800")

namespace {

using namespace romdef;

// The image fills the region exactly. The memory map itself refers to no region by name, so the
// program's mapping has to come from common_map.
compact_rom_entry const lx800_rom[] = {
	region("maincpu", 0x8000),
	load("lx800.ic3c", 0x0000, 0x8000, "R" "da06c45b" "S" "9618c940dd10d5b43cd1edd5763b90e6447de667"),
	end()
};

// the panel's four lamps, from lx800.lay
internal_layout const lx800_layout{ lx800_layout_size, sizeof(lx800_layout_data), LAYOUT_COMPRESSION_ZLIB, lx800_layout_data };

// port A
constexpr u8 PA_FIXED = 0xa0;
// port C
constexpr u8 PC_ONLINE_LED = 0x04;    // active low
// The same polarity as the lamp bit above, so a write of 0x00 to port C turns on both the lamp and
// the tone, and 0x84 turns both off.
constexpr u8 PC_BUZZER = 0x80;        // active low

// Each panel key has a port to itself with its value in bit 0, resting at 1. The port handlers
// mask with 1 and shift the result to the pin they need.
void lx800_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);

	// the panel keys, active low
	b.begin_port("ONLINE");
	b.alloc_field(IPT_KEYBOARD, 1, 1, "On Line").add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_O));
	b.begin_port("FORMFEED");
	b.alloc_field(IPT_KEYBOARD, 1, 1, "Form Feed").add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_F));
	b.begin_port("LINEFEED");
	b.alloc_field(IPT_KEYBOARD, 1, 1, "Line Feed").add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_L));

	b.begin_port("DIPSW1");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x01, "Typeface").field_set_diplocation("SW 1:!1");
	b.alloc_setting(0x00, input_string_token(INPUT_STRING_Normal)).alloc_setting(0x01, "Condensed");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x02, "Shape of zero").field_set_diplocation("SW 1:!2");
	b.alloc_setting(0x00, "Not slashed").alloc_setting(0x02, "Slashed");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x04, "Character table").field_set_diplocation("SW 1:!3");
	b.alloc_setting(0x00, "Italics").alloc_setting(0x04, "Graphics");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x08, "Paper-out detection").field_set_diplocation("SW 1:!4");
	b.alloc_setting(0x00, "Invalid").alloc_setting(0x08, "Valid");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x10, "Printing quality").field_set_diplocation("SW 1:!5");
	b.alloc_setting(0x00, "Draft").alloc_setting(0x10, "NLQ");
	// Unlike the other fields in this bank, this one rests with all its bits set, so the untouched
	// bank reads 0xe0.
	b.alloc_field(IPT_DIPSWITCH, 0xe0, 0xe0, "International character set").field_set_diplocation("SW 1:!6,!7,!8");
	// The settings count down with bit 5 as the heaviest bit: USA is 0xe0 (seven), France 0x60 has
	// bits 5 and 6 (six), Germany 0xa0 has bits 5 and 7 (five), and so on down to Spain at zero.
	b.alloc_setting(0xe0, input_string_token(INPUT_STRING_USA)).alloc_setting(0x60, "France").alloc_setting(0xa0, "Germany").alloc_setting(0x20, "UK");
	b.alloc_setting(0xc0, "Denmark").alloc_setting(0x40, "Sweden").alloc_setting(0x80, "Italy").alloc_setting(0x00, "Spain");

	// Adds the second bank through the base class's shared definition; an0_r to an3_r read it back
	// one switch at a time.
	epson_upd7810_printer_device_base::dipsw2_port(b);
}

} // anonymous namespace

epson_lx800_device::epson_lx800_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: epson_upd7810_printer_device_base(mconfig, EPSON_LX800, tag, owner, clock)
	, m_beep(*this, "beeper")
{
}

compact_rom_entry const *epson_lx800_device::rom_definition() const
{
	return lx800_rom;
}

ioport_constructor epson_lx800_device::input_port_definition() const
{
	return &lx800_ports;
}

void epson_lx800_device::add_device_configuration(machine_config &config)
{
	upd7810_device &cpu = m_maincpu(config, UPD7810, CPU_CLOCK);
	cpu.set_address_map(AS_PROGRAM, address_map_delegate(VORN_FUNC(epson_lx800_device::lx800_mem), this));
	cpu.pa_in_cb().set(*this, VORN_FUNC(epson_lx800_device::porta_r));
	cpu.pa_out_cb().set(*this, VORN_FUNC(epson_lx800_device::porta_w));
	// The bank goes straight to port B with no handler and no inversion, so the firmware sees the
	// setting values exactly as listed in lx800_ports.
	cpu.pb_in_cb().set_ioport("DIPSW1");
	cpu.pc_in_cb().set(*this, VORN_FUNC(epson_lx800_device::portc_r));
	cpu.pc_out_cb().set(*this, VORN_FUNC(epson_lx800_device::portc_w));
	// Only AN0 to AN3 carry switches; AN4 and AN5 are bound to handlers that return constants.
	cpu.an_func<0>().set(*this, VORN_FUNC(epson_lx800_device::an0_r));
	cpu.an_func<1>().set(*this, VORN_FUNC(epson_lx800_device::an1_r));
	cpu.an_func<2>().set(*this, VORN_FUNC(epson_lx800_device::an2_r));
	cpu.an_func<3>().set(*this, VORN_FUNC(epson_lx800_device::an3_r));
	cpu.an_func<4>().set(*this, VORN_FUNC(epson_lx800_device::an4_r));
	cpu.an_func<5>().set(*this, VORN_FUNC(epson_lx800_device::an5_r));

	config.set_device_layout(lx800_layout);

	config.add_device<speaker_device>(*this, "mono", SPEAKER, 0).set_position(0.0, 0.0, 1.0);
	// The tone is a fixed 4000 Hz, mixed in at a twentieth of full level; portc_w only gates it.
	m_beep(config, BEEP, 4000).add_output_route(device_sound_interface::ROUTE_ALL_OUTPUTS, "mono", 0.05);

	// The tag must stay the same as the one in lx800_mem, which finds the array's register
	// handlers by this name.
	e05a03_device &ga = config.add_device<e05a03_device>(*this, "ic3b", E05A03, 0);
	ga.paperout_lamp().set(*this, VORN_FUNC(epson_lx800_device::paperout_led_w));
	ga.reset_out().set(*this, VORN_FUNC(epson_lx800_device::reset_w));
	ga.paper_end().set(*this, VORN_FUNC(epson_lx800_device::centronics_pe_w));
	ga.data_in().set(*this, VORN_FUNC(epson_lx800_device::centronics_data_r));
}

void epson_lx800_device::lx800_mem(address_map &map)
{
	common_map(map);
	map(0xa000, 0xbfff).noprw();
	// Eight registers repeat through 0xdfff. Only the low three address bits select one, so 0xd235
	// reaches register 5.
	map(0xc000, 0xc007).mirror(0x1ff8).r(VORN_FUNC(e05a03_device::read), "ic3b").w(VORN_FUNC(e05a03_device::write), "ic3b");
}

void epson_lx800_device::on_start()
{
	// The base class does its own start work first; this override only adds the paper-out lamp.
	epson_upd7810_printer_device_base::on_start();
	// The record is looked up once and its pointer kept, so paperout_led_w can store to it without
	// a search. It must be set before the gate array first reports the lamp.
	m_paperout_led = &output_manager::lookup_or_add_output(*this, "paperout_led");
}

void epson_lx800_device::on_reset()
{
	// Silences the beeper until the firmware's first write to port C decides its state.
	m_beep->write_state(0);
}


//**************************************************************************
//  PROCESSOR PORTS
//**************************************************************************

u8 epson_lx800_device::porta_r(offs_t offset)
{
	logerror("%s: lx800_porta_r(%02x)\n", machine().context_description(), offset);
	// Bits 5 and 7 always read 1. With both keys at rest the result is 0xa0 + 0x10 + 0x08 = 0xb8;
	// holding Form Feed clears bit 4 and gives 0xa8.
	return u8(PA_FIXED | ((m_formfeed->read() & 1) << 4) | ((m_linefeed->read() & 1) << 3));
}

void epson_lx800_device::porta_w(offs_t offset, u8 data)
{
	logerror("%s: lx800_porta_w(%02x): %02x\n", machine().context_description(), offset, data);
	// Bits 0 and 2 are picked out for the log alone; no motor state is kept from them.
	logerror("--> carriage: %d, paper feed: %d\n", data & 1, (data >> 2) & 1);
}

u8 epson_lx800_device::portc_r(offs_t offset)
{
	logerror("%s: lx800_portc_r(%02x)\n", machine().context_description(), offset);
	// Only bit 3 can be set: 0x08 with the On Line key at rest, 0x00 while it is held.
	return u8((m_online->read() & 1) << 3);
}

void epson_lx800_device::portc_w(offs_t offset, u8 data)
{
	logerror("%s: lx800_portc_w(%02x): %02x\n", machine().context_description(), offset, data);
	// These are the raw bit levels, so a buzzer value of 0 in the log means that the tone is
	// sounding.
	logerror("--> err: %d, ack: %d, fire: %d, buzzer: %d\n", (data >> 4) & 1, (data >> 5) & 1, (data >> 6) & 1, (data >> 7) & 1);
	// The output holds 1 for lit, so the active-low bit is inverted here. A write of 0x80 lights
	// the lamp and silences the beeper.
	m_online_led->store_value((data & PC_ONLINE_LED) ? 0 : 1);
	m_beep->write_state((data & PC_BUZZER) ? 0 : 1);
}

// DIP switch bank 2, one switch per analog input
u8 epson_lx800_device::an0_r() { return u8(m_dipsw2->read() & 1); }
// Each of these shifts its switch down to bit 0, so the result is 0 or 1 whatever the switch's
// position in the bank: 0x02 in the bank gives 1 here.
u8 epson_lx800_device::an1_r() { return u8((m_dipsw2->read() >> 1) & 1); }
u8 epson_lx800_device::an2_r() { return u8((m_dipsw2->read() >> 2) & 1); }
u8 epson_lx800_device::an3_r() { return u8((m_dipsw2->read() >> 3) & 1); }
u8 epson_lx800_device::an4_r() { return 0; }
u8 epson_lx800_device::an5_r() { return 1; }


//**************************************************************************
//  GATE ARRAY
//**************************************************************************

void epson_lx800_device::paperout_led_w(int state)
{
	// The state is stored as it comes, without the inversion the on-line lamp needs.
	m_paperout_led->store_value(state);
}

// the gate array never drives its reset output
void epson_lx800_device::reset_w(int state)
{
	logerror("cpu reset");
	m_maincpu->reset_with_children();
}

void epson_lx800_device::centronics_pe_w(int state)
{
	// The paper-end level stops here and is not passed on to the port.
	logerror("centronics: pe = %d\n", state);
}

// the card is not wired to the port's data lines
u8 epson_lx800_device::centronics_data_r()
{
	logerror("centronics: data read\n");
	// A fixed pattern, so every data byte the firmware takes from the gate array is the same.
	return 0x55;
}
