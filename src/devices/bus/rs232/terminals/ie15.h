// IE15 terminal board: the IE15 processor with a 4 KiB firmware ROM, a
// 4 KiB video memory reached only through a port-addressed address
// counter, a 2 KiB character generator, the matrix keyboard, a serial line,
// a beeper, eight front-panel lamps and three panel switches.  The picture
// is built a scan line at a time, each line from the display start address
// the firmware last set, so the firmware moves that address between text
// rows while the picture is drawn.
//
// The RS-232 card of the same name wraps the board and joins its serial
// line to the port's data lines.
#pragma once

#include "bus/rs232/serial_settings.h"

#include "device/devcb.h"
#include "device/devfind.h"
#include "device/diserial.h"

#include "bitmap.h"

#include <memory>

class address_map;
class beep_device;
class ie15_cpu_device;
class ie15_keyboard_device;
class ioport_field;
class scheduler_timer;
class screen_device;

class ie15_device : public device_t, public device_serial_interface
{
public:
	ie15_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	virtual ~ie15_device();

	// the transmit line
	auto rs232_conn_txd_handler() { return m_rs232_conn_txd.bind(); }
	// the receive line
	void serial_rx_callback(int state) { set_receive_line(state); }

	// the processor's ports
	u8 mem_r();
	void mem_w(u8 data);
	void mem_addr_hi_w(u8 data);
	void mem_addr_lo_w(u8 data);
	void mem_addr_inc_w(u8 data);
	void mem_addr_dec_w(u8 data);
	u8 serial_rx_ready_r() { return m_serial_rx_ready; }
	u8 serial_r();
	void serial_w(u8 data);
	u8 serial_tx_ready_r() { return m_serial_tx_ready; }
	void beep_w(u8 data);
	u8 kb_r();
	u8 kb_s_red_r();
	u8 kb_ready_r();
	u8 kb_s_sdv_r() { return m_sdv ? 0x80 : 0x00; }
	void serial_speed_w(u8 data) { }
	u8 kb_s_dk_r() { return (m_kb_status & 0x20) ? 0x80 : 0x00; }
	void kb_ready_w(u8 data);
	u8 kb_s_dupl_r();
	u8 kb_s_lin_r();
	u8 flag_r(offs_t offset);
	void flag_w(offs_t offset, u8 data);

	// the keyboard's lines
	void kbd_put(offs_t offset, u16 data, u16 mem_mask);
	void kbd_sdv(int state) { m_sdv = state ? 1 : 0; }

	// a serial setting changed
	void update_serial(ioport_field &field, u32 param, u32 oldval, u32 newval);

	u32 screen_update(screen_device &screen, bitmap_rgb32 &bitmap, pixel_rect const &cliprect);

	// what tests and the debugger look at
	u32 video_addr() const { return m_video_addr; }
	u32 display_addr() const { return m_display_addr; }
	u8 kb_flag() const { return m_kb_flag; }
	u8 kb_data() const { return m_kb_data; }
	u8 kb_status() const { return m_kb_status; }
	u32 frame_pixel(int line, int x) const { return m_frame_buffer[line * WIDTH + x]; }
	bool beeping() const;

	static constexpr int WIDTH = 1000;
	static constexpr int LINES = 308;

protected:
	compact_rom_entry const *rom_definition() const override;
	void add_device_configuration(machine_config &config) override;
	ioport_constructor input_port_definition() const override;
	void bind_device_objects() override;
	void on_start() override;
	void on_reset() override;

	void transmit_bit_ready() override;
	void transmit_complete() override;
	void receive_complete() override;

private:
	void ie15_mem(address_map &map);
	void ie15_io(address_map &map);

	void hblank_onoff_tick(s32 param);
	void ie15_beepoff(s32 param);
	void draw_scanline(u32 *p, u16 offset, u8 scanline);
	void update_lamps();
	void address_moved();
	void apply_serial_settings();

	required_device<ie15_cpu_device> m_maincpu;
	required_region_ptr<u8> m_video;
	required_region_ptr<u8> m_chargen;
	required_device<beep_device> m_beeper;
	required_device<screen_device> m_screen;
	required_device<ie15_keyboard_device> m_keyboard;
	required_ioport m_io_keyboard;
	// the shared serial-settings ports, holding the IE15's own values (rates
	// in baud, bits as counted): apply_serial_settings reads them, not the
	// shared tables' apply
	rs232_settings::port_set m_settings;
	output_finder<> m_lat_led;
	output_finder<> m_nr_led;
	output_finder<> m_pch_led;
	output_finder<> m_dup_led;
	output_finder<> m_lin_led;
	output_finder<> m_red_led;
	output_finder<> m_sdv_led;
	output_finder<> m_prd_led;
	devcb_write_line m_rs232_conn_txd;

	std::unique_ptr<u32[]> m_frame_buffer;
	scheduler_timer *m_hblank_timer = nullptr;
	scheduler_timer *m_beep_timer = nullptr;

	u8 m_short_beep = 0;
	u8 m_kb_status = 0;
	u8 m_kb_data = 0;
	u8 m_kb_ready_logged = 0;
	u8 m_kb_flag = 0x80;
	u8 m_ruslat = 0;
	u8 m_latch = 0;
	u8 m_cursor_rows = 0;
	u8 m_video_on = 0;
	u8 m_first_row_blank = 0;
	u32 m_video_addr = 0;
	u32 m_display_addr = 0;
	u8 m_serial_rx_ready = 0x80;
	u8 m_serial_rx_char = 0;
	u8 m_serial_tx_ready = 0x80;
	int m_hblank = 0;
	int m_line = 0;
	int m_row_gap = 0;
	u8 m_sdv = 0;
	bool m_beeper_on = false;
};

DECLARE_DEVICE_TYPE(IE15, ie15_device)
