// Epson EX-800.
//
// Every peripheral access is logged with the processor's context and
// answered, where it reads, with the machine's reproducible random bytes.
// The ON LINE key toggles the processor's interrupt line 0 on each press.

#include "bus/centronics/epson_ex800.h"

#include "input/ioport.h"
#include "media/romentry.h"
#include "memory/addrmap.h"
#include "render/rendlay.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "speaker.h"

#include "ex800_layout.h"

// Models a printer board around a uPD7810 whose firmware runs from ROM and RAM, while nearly every
// other access ends in a log line. The configuration ties the processor's ports and memory map to
// small handlers; the reads hand back arbitrary bytes and the writes keep nothing, so the log is
// the main result. Two paths have a lasting effect: port C bit 7 gates the beeper, and a press of
// ON LINE drives an interrupt line through online_switch. The level for that line is the one piece
// of state held here between calls.
DEFINE_DEVICE_TYPE(EPSON_EX800, epson_ex800_device, "ex800", "Epson EX-800")

namespace {

using namespace romdef;

// The image fills the 0x8000-byte region exactly, and ex800_mem maps that region by name at
// address 0, so name and size must stay in step with the map. The R and S strings are the CRC-32
// and SHA-1 digests of the image.
compact_rom_entry const ex800_rom[] = {
	region("maincpu", 0x8000),
	load("w8_pe9.9b", 0x0000, 0x8000, "R" "6dd41e9b" "S" "8e30ead727b9317154742efd881206e9f9bbf95b"),
	end()
};

// an empty view, from ex800.lay
internal_layout const ex800_layout{ ex800_layout_size, sizeof(ex800_layout_data), LAYOUT_COMPRESSION_ZLIB, ex800_layout_data };

constexpr u32 CPU_CLOCK = 12'000'000;

// Each field gives its resting value, then its mask. A key whose resting value equals its mask is
// active low and reads 0 while held; one that rests at 0 is active high.
void ex800_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);

	b.begin_port("ONLISW");
	b.alloc_field(IPT_UNUSED, 0xfe, 0xfe);
	// This key is active high, unlike the others on the panel, so the handler sees a nonzero new
	// value on the press and zero on the release. online_switch depends on that.
	b.alloc_field(IPT_KEYBOARD, 0x00, 0x01, "ON LINE").add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_F9))
			.field_set_dynamic_write(ioport_field_write_delegate(owner, nullptr, &epson_ex800_device::online_switch, "epson_ex800_device::online_switch"));

	b.begin_port("FEED");
	b.alloc_field(IPT_UNUSED, 0xfc, 0xfc);
	// At rest both feed keys read 1, so with the unused bits the port idles at 0xff; holding FORM
	// FEED alone gives 0xfd.
	b.alloc_field(IPT_KEYBOARD, 0x02, 0x02, "FORM FEED").add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_F10));
	b.alloc_field(IPT_KEYBOARD, 0x01, 0x01, "LINE FEED").add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_F11));

	// the SelecType keys, active low
	struct key { ioport_value mask; char const *name; int item; };
	// Function key n sits on bit n-1: F1 is 0x01, F4 is 0x08 and F8 is 0x80. Together the eight
	// masks fill the byte, so no unused field is needed.
	key const selectype[] = {
		{ 0x80, "Draft", ITEM_ID_F8 }, { 0x40, "NLQ Roman", ITEM_ID_F7 }, { 0x20, "Pica", ITEM_ID_F6 },
		{ 0x10, "NLQ Sans Serif", ITEM_ID_F5 }, { 0x08, "Elite", ITEM_ID_F4 }, { 0x04, "Proportional", ITEM_ID_F3 },
		{ 0x02, "Normal", ITEM_ID_F2 }, { 0x01, "Condensed", ITEM_ID_F1 } };
	b.begin_port("SelecType");
	for (key const &k : selectype)
		b.alloc_field(IPT_KEYBOARD, k.mask, k.mask, k.name).add_field_code(SEQ_TYPE_STANDARD, keycode(k.item));

	// Both switch banks rest with every bit clear, which selects the first setting listed for each
	// field.
	b.begin_port("DSW_1");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x01, "Condensed characters");
	b.alloc_setting(0x00, input_string_token(INPUT_STRING_Off)).alloc_setting(0x01, input_string_token(INPUT_STRING_On));
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x02, "Slashed zero");
	b.alloc_setting(0x00, input_string_token(INPUT_STRING_Off)).alloc_setting(0x02, input_string_token(INPUT_STRING_On));
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x04, "Character table");
	b.alloc_setting(0x00, "Italics").alloc_setting(0x04, "Graphics");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x08, "Printer commands");
	b.alloc_setting(0x00, "ESC/P").alloc_setting(0x08, "IBM printer emulation");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x10, "Print quality");
	b.alloc_setting(0x00, "Draft").alloc_setting(0x10, "NLQ");
	// the eight character sets in the switch's three bits, in order
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0xe0, "Int. character set");
	b.alloc_setting(0x00, input_string_token(INPUT_STRING_USA)).alloc_setting(0x20, input_string_token(INPUT_STRING_French)).alloc_setting(0x40, input_string_token(INPUT_STRING_German)).alloc_setting(0x60, "UK");
	b.alloc_setting(0x80, "Danish").alloc_setting(0xa0, "Swedish").alloc_setting(0xc0, input_string_token(INPUT_STRING_Italian)).alloc_setting(0xe0, input_string_token(INPUT_STRING_Spanish));

	b.begin_port("DSW_2");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x01, "Page length");
	b.alloc_setting(0x00, "11 inch").alloc_setting(0x01, "12 inch");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x02, "Auto. sheet feeder");
	b.alloc_setting(0x00, "Canceled").alloc_setting(0x02, "Selected");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x04, "Skip-over-perforation");
	b.alloc_setting(0x00, input_string_token(INPUT_STRING_None)).alloc_setting(0x04, "1 inch");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x08, "Add LF after CR");
	b.alloc_setting(0x00, "CR only").alloc_setting(0x08, "CR + LF");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x30, "Interface type");
	// The interface type is a two-bit number in bits 4 and 5, so the settings step by 0x10; the
	// baud rate below uses bits 6 and 7 and steps by 0x40.
	b.alloc_setting(0x00, "Parallel").alloc_setting(0x10, "Serial (odd parity)").alloc_setting(0x20, "Serial (even parity)").alloc_setting(0x30, "Serial (no parity)");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0xc0, "Baud rate");
	b.alloc_setting(0x00, "9600").alloc_setting(0x40, "4800").alloc_setting(0x80, "1200").alloc_setting(0xc0, "300");
}

} // anonymous namespace

// The two tags given to the finders are the names under which add_device_configuration creates the
// devices. Both devices are required, so neither can be dropped from the configuration alone.
epson_ex800_device::epson_ex800_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, EPSON_EX800, tag, owner, clock)
	, device_centronics_peripheral_interface(mconfig, *this)
	, m_maincpu(*this, "maincpu")
	, m_beep(*this, "beeper")
{
}

compact_rom_entry const *epson_ex800_device::rom_definition() const
{
	return ex800_rom;
}

ioport_constructor epson_ex800_device::input_port_definition() const
{
	return &ex800_ports;
}

void epson_ex800_device::add_device_configuration(machine_config &config)
{
	// Every port gets both a read and a write handler, so no port access by the firmware escapes
	// the log.
	upd7810_device &cpu = m_maincpu(config, UPD7810, CPU_CLOCK);
	cpu.set_address_map(AS_PROGRAM, address_map_delegate(VORN_FUNC(epson_ex800_device::ex800_mem), this));
	cpu.pa_in_cb().set(*this, VORN_FUNC(epson_ex800_device::porta_r));
	cpu.pa_out_cb().set(*this, VORN_FUNC(epson_ex800_device::porta_w));
	cpu.pb_in_cb().set(*this, VORN_FUNC(epson_ex800_device::portb_r));
	cpu.pb_out_cb().set(*this, VORN_FUNC(epson_ex800_device::portb_w));
	cpu.pc_in_cb().set(*this, VORN_FUNC(epson_ex800_device::portc_r));
	cpu.pc_out_cb().set(*this, VORN_FUNC(epson_ex800_device::portc_w));

	config.set_device_layout(ex800_layout);

	config.add_device<speaker_device>(*this, "mono", SPEAKER, 0).set_position(0.0, 0.0, 1.0);
	// The 4000 is the beeper's tone in hertz. The handlers only switch that tone on and off; they
	// never change its pitch.
	m_beep(config, BEEP, 4000).add_output_route(device_sound_interface::ROUTE_ALL_OUTPUTS, "mono", 1.0);
}

void epson_ex800_device::ex800_mem(address_map &map)
{
	map(0x0000, 0x7fff).rom().region("maincpu", 0);
	map(0x8000, 0xbfff).ram();
	// The mirror repeats the 0x800-byte window up to 0xdfff. An access to 0xd803 loses the 0x1800
	// bits and arrives as 0xc003, which the handler sees as offset 3.
	map(0xc000, 0xc7ff).mirror(0x1800).r(VORN_FUNC(epson_ex800_device::devsel_r)).w(VORN_FUNC(epson_ex800_device::devsel_w));
	map(0xe000, 0xe7ff).r(VORN_FUNC(epson_ex800_device::gate5a_r)).w(VORN_FUNC(epson_ex800_device::gate5a_w));
	map(0xe800, 0xefff).r(VORN_FUNC(epson_ex800_device::iosel_r)).w(VORN_FUNC(epson_ex800_device::iosel_w));
	// Address bit 1 separates reads from writes, and the pair of ranges repeats every four bytes
	// up to 0xf7ff. A read of 0xf7fd arrives at offset 1, and a write to 0xf7fe at offset 0, since
	// offsets count from the start of each range.
	map(0xf000, 0xf001).mirror(0x07fc).r(VORN_FUNC(epson_ex800_device::gate7a_r));
	map(0xf002, 0xf003).mirror(0x07fc).w(VORN_FUNC(epson_ex800_device::gate7a_w));
	// Accesses here are dropped without a log line. The map stops at 0xfeff because the uPD7810
	// keeps its own 256 bytes of RAM from 0xff00 up.
	map(0xf800, 0xfeff).noprw();
}

void epson_ex800_device::on_start()
{
	// The first press after start drives the line to 1. on_reset leaves this level alone, so the
	// alternation carries on across a reset.
	m_irq_state = 1;
}

void epson_ex800_device::on_reset()
{
	// Keeps the beeper quiet until the firmware first writes port C, where a clear bit 7 would
	// turn it on.
	m_beep->write_state(0);
}

// each press drives the level, then flips it for the next press
void epson_ex800_device::online_switch(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval)
{
	// The handler runs on both edges of the key. Without this test the release would undo the
	// press, and the line would follow the key instead of toggling.
	if (newval)
	{
		// The level goes out before it is flipped: with m_irq_state at 1, the first press drives 1
		// and leaves 0, and the second drives 0 and leaves 1.
		m_maincpu->set_input_line(upd7810_device::UPD7810_INTF1, m_irq_state);
		m_irq_state = m_irq_state ? 0 : 1;
	}
}


//**************************************************************************
//  PROCESSOR PORTS
//**************************************************************************

u8 epson_ex800_device::porta_r()
{
	logerror("PA R %s\n", machine().context_description());
	// The cast keeps the low eight bits of the random number; the other read handlers do the same.
	return u8(machine().random_number());
}

void epson_ex800_device::porta_w(u8 data)
{
	if (data & 0x40)
		logerror("BNK0 selected.\n");
	if (data & 0x80)
		logerror("BNK1 selected.\n");
	logerror("PA W %x %s\n", data, machine().context_description());
}

u8 epson_ex800_device::portb_r()
{
	logerror("PB R %s\n", machine().context_description());
	return u8(machine().random_number());
}

void epson_ex800_device::portb_w(u8 data)
{
	// The context is fetched once because a single write can produce several log lines, which then
	// all carry the same text.
	std::string const context = machine().context_description();
	if (data & 0x03)
		logerror("PB0/1 Line feed %s\n", context);
	// Bit 2 is tested for being clear, the opposite sense to the other bits of this port, so a
	// write of 0x00 logs a line feed here.
	if (!(data & 0x04))
		logerror("PB2 Line feed %s\n", context);
	if (data & 0x08)
		logerror("PB3 Online LED on %s\n", context);
	else
		logerror("PB3 Online LED off %s\n", context);
	for (int bit = 4; bit <= 6; ++bit)
		if (data & (1 << bit))
			logerror("PB4 Serial %s\n", context);
	if (data & 0x80)
		logerror("PB3 Paper empty LED on %s\n", context);
	else
		logerror("PB3 Paper empty LED off %s\n", context);
}

u8 epson_ex800_device::portc_r()
{
	logerror("PC R %s\n", machine().context_description());
	return u8(machine().random_number());
}

void epson_ex800_device::portc_w(u8 data)
{
	// The beeper bit is active low: a write of 0x80 silences it and 0x00 sounds it. Apart from the
	// log, this is the one effect a port write has.
	m_beep->write_state((data & 0x80) ? 0 : 1);
	logerror("PC W %x %s\n", data, machine().context_description());
}


//**************************************************************************
//  CHIP SELECTS
//**************************************************************************

u8 epson_ex800_device::devsel_r(offs_t offset)
{
	// The offset counts from 0xc000 after mirroring, so the log can't tell an access at 0xc003
	// from one at 0xd803; the processor context is what separates them.
	logerror("DEVSEL R %s with offset %x\n", machine().context_description(), offset);
	return u8(machine().random_number());
}

void epson_ex800_device::devsel_w(offs_t offset, u8 data)
{
	logerror("DEVSEL W %x %s with offset %x\n", data, machine().context_description(), offset);
}

u8 epson_ex800_device::gate5a_r(offs_t offset)
{
	logerror("GATE5A R %s with offset %x\n", machine().context_description(), offset);
	return u8(machine().random_number());
}

void epson_ex800_device::gate5a_w(offs_t offset, u8 data)
{
	logerror("GATE5A W %x %s with offset %x\n", data, machine().context_description(), offset);
}

u8 epson_ex800_device::iosel_r(offs_t offset)
{
	logerror("IOSEL R %s with offset %x\n", machine().context_description(), offset);
	return u8(machine().random_number());
}

void epson_ex800_device::iosel_w(offs_t offset, u8 data)
{
	logerror("IOSEL W %x %s with offset %x\n", data, machine().context_description(), offset);
}

u8 epson_ex800_device::gate7a_r(offs_t offset)
{
	// Offset is 0 or 1 here, because the map decodes only two read addresses for this select.
	logerror("GATE7A R %s with offset %x\n", machine().context_description(), offset);
	return u8(machine().random_number());
}

void epson_ex800_device::gate7a_w(offs_t offset, u8 data)
{
	logerror("GATE7A W %x %s with offset %x\n", data, machine().context_description(), offset);
}
