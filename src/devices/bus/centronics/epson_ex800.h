// Epson EX-800 on the printer port: a uPD7810 runs the printer's firmware
// with ROM and RAM, a beeper and the front-panel keys.  A bring-up model:
// the board's chip selects and the processor's ports only log their
// accesses and read back pseudo-random bytes, so of the panel the firmware
// sees only the on-line key, which drives an interrupt line.  No mechanism,
// no page, nothing taken from the port.
#pragma once

#include "bus/centronics/ctronics.h"
#include "cpu/upd7810/upd7810.h"
#include "sound/beep.h"

#include "device/devfind.h"

class ioport_field;
using ioport_value = u32;

class epson_ex800_device : public device_t, public device_centronics_peripheral_interface
{
public:
	epson_ex800_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	bool provides_pin35_5v() override { return true; }

	// the ON LINE key's change handler
	void online_switch(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval);

protected:
	compact_rom_entry const *rom_definition() const override;
	void add_device_configuration(machine_config &config) override;
	ioport_constructor input_port_definition() const override;
	void on_start() override;
	void on_reset() override;

private:
	void ex800_mem(address_map &map);

	u8 porta_r();
	void porta_w(u8 data);
	u8 portb_r();
	void portb_w(u8 data);
	u8 portc_r();
	void portc_w(u8 data);

	u8 devsel_r(offs_t offset);
	void devsel_w(offs_t offset, u8 data);
	u8 gate5a_r(offs_t offset);
	void gate5a_w(offs_t offset, u8 data);
	u8 iosel_r(offs_t offset);
	void iosel_w(offs_t offset, u8 data);
	u8 gate7a_r(offs_t offset);
	void gate7a_w(offs_t offset, u8 data);

	required_device<upd7810_device> m_maincpu;
	required_device<beep_device> m_beep;

	int m_irq_state = 1;   // the on-line level the next press drives
};

DECLARE_DEVICE_TYPE(EPSON_EX800, epson_ex800_device)
