// The Epson uPD7810 printers' shared part.

#include "bus/centronics/epson_upd7810.h"

#include "input/ioport.h"
#include "memory/addrmap.h"
#include "runtime/output.h"

// Gives the uPD7810 printers the lookups, memory map and switch bank that a printer class builds
// on. The constructor only binds each finder to a tag; the processor and the ports behind those
// tags have to come from the derived printer.
epson_upd7810_printer_device_base::epson_upd7810_printer_device_base(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
	, device_centronics_data_latch_interface(mconfig, *this)
	, m_maincpu(*this, "maincpu")
	, m_online(*this, "ONLINE")
	, m_formfeed(*this, "FORMFEED")
	, m_linefeed(*this, "LINEFEED")
	, m_dipsw2(*this, "DIPSW2")
{
}

void epson_upd7810_printer_device_base::on_start()
{
	// The lamp pointer is null until this runs, so a printer that overrides on_start has to call
	// this one too.
	m_online_led = &output_manager::lookup_or_add_output(*this, "online_led");
}

void epson_upd7810_printer_device_base::common_map(address_map &map)
{
	map(0x0000, 0x7fff).rom().region("maincpu", 0);
	map(0x8000, 0x9fff).ram();
	// Addresses 0xa000 to 0xdfff are left out above, free for the printer's own map.
	map(0xe000, 0xfeff).noprw();
}

void epson_upd7810_printer_device_base::dipsw2_port(port_definition_builder &b)
{
	// Each switch is one bit, 0 by default: 0x05 means 12-inch pages and a 1-inch skip, with
	// feeder mode and auto line feed off.
	b.begin_port("DIPSW2");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x01, "Page length").field_set_diplocation("SW 2:!1");
	b.alloc_setting(0x00, "11\"").alloc_setting(0x01, "12\"");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x02, "Cut-sheet feeder mode").field_set_diplocation("SW 2:!2");
	b.alloc_setting(0x00, input_string_token(INPUT_STRING_Off)).alloc_setting(0x02, input_string_token(INPUT_STRING_On));
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x04, "Skip over perforation").field_set_diplocation("SW 2:!3");
	b.alloc_setting(0x00, input_string_token(INPUT_STRING_Off)).alloc_setting(0x04, "1\"");
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x08, "Auto line feed").field_set_diplocation("SW 2:!4");
	b.alloc_setting(0x00, input_string_token(INPUT_STRING_Off)).alloc_setting(0x08, input_string_token(INPUT_STRING_On));
}
