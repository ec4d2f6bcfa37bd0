// Epson LX-810L and ActionPrinter 2000: nine-pin dot-matrix printers on the
// printer port, at chip level.  A uPD7810 runs the printer's firmware; the
// E05A30 gate array takes the host's bytes and drives the print head and
// the two stepper motors; a 93C06 EEPROM keeps the settings; a 1-bit DAC
// sounds the beeper; and a bitmap printer turns head firings and motor
// steps into a page written as a PNG file at page end.  The two models
// differ only in their firmware.
#pragma once

#include "bus/centronics/epson/bitmap_printer.h"
#include "bus/centronics/epson/e05a30.h"
#include "bus/centronics/epson_upd7810.h"
#include "machine/eepromser.h"

#include "device/devfind.h"

class ioport_field;
class output_record;
class scheduler_timer;
using ioport_value = u32;

class epson_lx810l_device : public epson_upd7810_printer_device_base
{
public:
	epson_lx810l_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	// host side
	void receive_strobe(int state) override { m_e05a30->centronics_strobe_w(state); }
	void receive_init(int state) override { m_e05a30->centronics_init_w(state); }

	// the panel buttons' change handlers
	void online_sw(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval);
	void reset_printer(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval);

protected:
	epson_lx810l_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	compact_rom_entry const *rom_definition() const override;
	void add_device_configuration(machine_config &config) override;
	ioport_constructor input_port_definition() const override;
	void on_start() override;
	void on_reset() override;

private:
	void set_data_bit(int bit, int state) override { m_e05a30->centronics_data_w(bit, state); }
	void lx810l_mem(address_map &map);

	u8 porta_r(offs_t offset);
	void porta_w(offs_t offset, u8 data);
	u8 portb_r(offs_t offset);
	void portb_w(offs_t offset, u8 data);
	u8 portc_r(offs_t offset);
	void portc_w(offs_t offset, u8 data);
	u8 an0_r();
	u8 an1_r();
	u8 an2_r();
	u8 an3_r();
	u8 an4_r();
	u8 an5_r();
	u8 an6_r();
	u8 an7_r();
	void co0_w(int state);

	u8 fakemem_r();
	void fakemem_w(u8 data);

	void printhead(u16 data);
	void pf_stepper(u8 data);
	void cr_stepper(u8 data);
	void e05a30_ready(int state);
	void e05a30_centronics_ack(int state) { output_ack(state); }
	void e05a30_centronics_busy(int state) { output_busy(state); }
	void e05a30_centronics_perror(int state) { output_perror(state); }
	void e05a30_centronics_fault(int state) { output_fault(state); }
	void e05a30_centronics_select(int state) { output_select(state); }
	void e05a30_cpu_reset(int state);
	void e05a30_ready_led(int state);
	void cr_tick(s32 param);

	required_device<bitmap_printer_device> m_bitmap_printer;
	required_device<eeprom_serial_93cxx_device> m_eeprom;
	required_device<e05a30_device> m_e05a30;
	required_ioport m_loadeject;
	required_ioport m_paperend;
	required_ioport m_dipsw1;
	output_record *m_ready_led = nullptr;
	scheduler_timer *m_cr_tick_timer = nullptr;

	int m_eeprom_clk = 0;
	int m_eeprom_cs = 0;
	u16 m_head_pins = 0;
	int m_cr_tick_pending = 0;
	u8 m_fakemem = 0;
	int m_cr_substep = 0;
	int m_cr_right_offset = -3;
};

class epson_ap2000_device : public epson_lx810l_device
{
public:
	epson_ap2000_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

protected:
	compact_rom_entry const *rom_definition() const override;
};

DECLARE_DEVICE_TYPE(EPSON_LX810L, epson_lx810l_device)
DECLARE_DEVICE_TYPE(EPSON_AP2000, epson_ap2000_device)
