// SWTPC 8212 video terminal board: a 6802 runs the terminal's firmware and
// reaches two 6821 PIAs, an INS8250 UART, an MC6845 with 2 KiB of video RAM
// and two character generators, and a control latch.  PIA0 reads the
// keyboard (port B, CB1 strobe), the keypad index and the jumpers (port A,
// CA1 strobe) and rings the bell on CA2; PIA1 drives the printer port and
// reads the DIP switches.  The serial lines come out as TxD, DTR and RTS
// and go in through rxd_w and cts_w.
#pragma once

#include "device/devcb.h"
#include "device/devfind.h"
#include "device/device.h"

#include "bitmap.h"

class address_map;
class beep_device;
class ins8250_device;
class ioport_field;
class m6802_cpu_device;
class mc6845_device;
class pia6821_device;
class printer_image_device;
class scheduler_timer;
using ioport_value = u32;

class swtpc8212_device : public device_t
{
public:
	swtpc8212_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
	virtual ~swtpc8212_device();

	auto rs232_conn_txd_handler() { return m_rs232_conn_txd_handler.bind(); }
	auto rs232_conn_dtr_handler() { return m_rs232_conn_dtr_handler.bind(); }
	auto rs232_conn_rts_handler() { return m_rs232_conn_rts_handler.bind(); }

	// the serial connector's inputs
	void rxd_w(int state);
	void cts_w(int state);

	// a change of any keypad key
	void keypad_changed(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval);

protected:
	compact_rom_entry const *rom_definition() const override;
	void add_device_configuration(machine_config &config) override;
	ioport_constructor input_port_definition() const override;
	void bind_device_objects() override;
	void on_start() override;
	void on_reset() override;

private:
	void mem_map(address_map &map);

	u8 pia0_pa_r();
	u8 pia0_pb_r();
	void pia0_ca2_w(int state);
	void pia1_pa_w(u8 data);
	void pia1_ca2_w(int state);
	void latch_w(u8 data);
	void keyboard_put(u8 data);
	void write_txd(int state);
	void write_dtr(int state);
	void write_rts(int state);
	void update_row(bitmap_rgb32 &bitmap, pixel_rect const &cliprect, u16 ma, u8 ra, u16 y, u8 x_count, s8 cursor_x, int de, int hbp, int vbp);
	void bell_off(s32 param);

	required_device<m6802_cpu_device> m_maincpu;
	required_device<pia6821_device> m_pia0;
	required_device<pia6821_device> m_pia1;
	required_device<ins8250_device> m_uart;
	required_device<mc6845_device> m_crtc;
	required_device<beep_device> m_beeper;
	required_device<printer_image_device> m_printer;
	required_region_ptr<u8> m_chargen1;
	required_region_ptr<u8> m_chargen2;
	required_shared_ptr<u8> m_video_ram;
	required_ioport m_config;
	required_ioport m_keypad;
	required_ioport m_one_stop_bit;

	scheduler_timer *m_bell_timer = nullptr;

	devcb_write_line m_rs232_conn_txd_handler;
	devcb_write_line m_rs232_conn_dtr_handler;
	devcb_write_line m_rs232_conn_rts_handler;

	u8 m_latch_data = 0;
	u8 m_keyboard_data = 0;
	u8 m_keypad_data = 16;      // lowest pressed keypad key, 16 for none
	u8 m_printer_data = 0;
	u8 m_printer_data_ready = 1;
};

DECLARE_DEVICE_TYPE(SWTPC8212, swtpc8212_device)
