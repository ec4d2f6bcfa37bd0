// Epson LX-800 on the printer port: a uPD7810 runs the printer's firmware
// with RAM, an E05A03 gate array, a beeper, the panel keys, two banks of
// DIP switches and the panel lamps.  The print mechanism is not modelled
// and the card takes nothing from the port's data lines: the firmware's
// Centronics read answers a constant.
#pragma once

#include "bus/centronics/epson/e05a03.h"
#include "bus/centronics/epson_upd7810.h"
#include "sound/beep.h"

#include "device/devfind.h"

class output_record;

class epson_lx800_device : public epson_upd7810_printer_device_base
{
public:
	epson_lx800_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

protected:
	compact_rom_entry const *rom_definition() const override;
	void add_device_configuration(machine_config &config) override;
	ioport_constructor input_port_definition() const override;
	void on_start() override;
	void on_reset() override;

private:
	// the card is not wired to the port's data lines
	void set_data_bit(int bit, int state) override { }
	void lx800_mem(address_map &map);

	u8 porta_r(offs_t offset);
	void porta_w(offs_t offset, u8 data);
	u8 portc_r(offs_t offset);
	void portc_w(offs_t offset, u8 data);
	u8 an0_r();
	u8 an1_r();
	u8 an2_r();
	u8 an3_r();
	u8 an4_r();
	u8 an5_r();

	void paperout_led_w(int state);
	void reset_w(int state);
	void centronics_pe_w(int state);
	u8 centronics_data_r();

	required_device<beep_device> m_beep;
	output_record *m_paperout_led = nullptr;
};

DECLARE_DEVICE_TYPE(EPSON_LX800, epson_lx800_device)
