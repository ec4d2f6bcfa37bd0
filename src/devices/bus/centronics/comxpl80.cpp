// COMX PL-80 plotter card.
//
// The plotter's own processor is not part of this build: the card holds its
// program ROM and font packs, its eight panel switches (active low) and the
// state a running plotter would keep, and takes the data lines into a latch.

#include "bus/centronics/comxpl80.h"

#include "input/ioport.h"
#include "media/romentry.h"
#include "runtime/save.h"

DEFINE_DEVICE_TYPE(COMX_PL80, comx_pl80_device, "comx_pl80", "COMX PL-80")

namespace {

using namespace romdef;

compact_rom_entry const pl80_rom[] = {
	region("cx005", 0x1000),
	load("pl80.pt6", 0x0080, 0x0e00, "R" "ae059e5b" "S" "f25812606b0082d32eb603d0a702a2187089d332"),
	// the font packs; a missing pack reads as erased ROM
	region("gfx1", 0x6000, romregion_erase_value(0xff)),
	load("it.em.ou.bin", 0x2000, 0x2000, "R" "1b4a3198" "S" "138ff6666a31c2d18cd63e609dd94d9cd1529931"),
	load("tiny.bin", 0x4000, 0x0400, "R" "940ec1ed" "S" "ad83a3b57e2f0fbaa1e40644cd999b3f239635e8"),
	end()
};

struct switch_field { ioport_value mask; char const *name; };
constexpr switch_field switches[] = {
	{ 0x01, "DOWN" }, { 0x02, "PEN-SEL" }, { 0x04, "UP" }, { 0x08, "CR" },
	{ 0x10, "ON LINE" }, { 0x20, "PE" }, { 0x40, "RIGHT" }, { 0x80, "LEFT" } };

void pl80_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	b.begin_port("FONT");
	b.alloc_field(IPT_CONFIG, 0, 0x03, "COMX PL-80 Font Pack");
	b.alloc_setting(0, "None").alloc_setting(1, "Italic, Emphasized and Outline").alloc_setting(2, "Tiny");

	// active low: 1 while released; no host key unless the user gives one
	b.begin_port("SW");
	for (switch_field const &s : switches)
		b.alloc_field(IPT_OTHER, s.mask, s.mask, s.name);
}

} // anonymous namespace

comx_pl80_device::comx_pl80_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, COMX_PL80, tag, owner, clock)
	, device_centronics_data_latch_interface(mconfig, *this)
	, m_font(*this, "gfx1")
	, m_font_pack(*this, "FONT")
	, m_sw(*this, "SW")
{
}

compact_rom_entry const *comx_pl80_device::rom_definition() const
{
	return pl80_rom;
}

ioport_constructor comx_pl80_device::input_port_definition() const
{
	return &pl80_ports;
}

void comx_pl80_device::on_start()
{
	save_item(m_font_addr, "m_font_addr");
	save_item(m_x_motor_phase, "m_x_motor_phase");
	save_item(m_y_motor_phase, "m_y_motor_phase");
	save_item(m_z_motor_phase, "m_z_motor_phase");
	save_item(m_plotter_data, "m_plotter_data");
	save_item(m_plotter_ack, "m_plotter_ack");
	save_item(m_plotter_online, "m_plotter_online");
}
