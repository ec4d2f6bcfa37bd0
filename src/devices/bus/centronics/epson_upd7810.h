// What the Epson printers run by a uPD7810 share, the LX-800 and the
// LX-810L family: the processor at 14.7456 MHz with the firmware ROM at
// 0x0000 and 8 KiB of RAM at 0x8000, the On Line, Form Feed and Line Feed
// keys, DIP switch bank 2 (read on the analog inputs), the on-line lamp,
// and 5 V on the port's pin 35.  Each printer adds its gate array, its other
// ports and its own reading of the keys and switches.
#pragma once

#include "bus/centronics/ctronics.h"
#include "cpu/upd7810/upd7810.h"

#include "device/devfind.h"

class output_record;
class port_definition_builder;

class epson_upd7810_printer_device_base : public device_t, public device_centronics_data_latch_interface
{
public:
	bool provides_pin35_5v() override { return true; }

	// DIP switch bank 2 ("DIPSW2") as both printers label it, for their
	// port definitions
	static void dipsw2_port(port_definition_builder &b);

protected:
	static constexpr u32 CPU_CLOCK = 14'745'600;

	epson_upd7810_printer_device_base(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	void on_start() override;

	// the firmware ROM, the RAM and the unmapped top of the program space
	void common_map(address_map &map);

	required_device<upd7810_device> m_maincpu;
	required_ioport m_online;
	required_ioport m_formfeed;
	required_ioport m_linefeed;
	required_ioport m_dipsw2;
	output_record *m_online_led = nullptr;
};
