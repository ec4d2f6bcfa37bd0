// High-level Sun keyboards: the type 3, type 4 and type 5 keyboards as they
// behave on their serial line, without their own microcontroller.  The
// engine scans a matrix of 8 rows of 16 keys, sends a make code
// (row * 16 + column) when a key goes down, the make code OR 0x80 when it
// goes up and the idle code 0x7F when the last key is released, answers the
// host's commands (reset, bell, key click, LEDs, layout) and drives a
// 2,083 Hz beeper and five LED outputs.  Frames are 1200 baud 8N1.
#pragma once

#include "bus/sunkbd/sunkbd.h"
#include "machine/keyboard.h"

#include "device/devfind.h"
#include "device/diserial.h"

class beep_device;
class scheduler_timer;

namespace bus::sunkbd {

class hle_device_base
		: public device_t
		, public device_buffered_serial_interface<16U>
		, public device_sun_keyboard_port_interface
		, protected device_matrix_keyboard_interface<8U>
{
public:
	virtual ~hle_device_base();

	void receive_txd(int state) override { set_receive_line(state); }

	// bit 0: the bell is on; bit 1: a key click sounds
	u8 beeper_state() const { return m_beeper_state; }
	bool keyclick() const { return m_keyclick != 0; }
	// keys down, counted by the make and break codes sent
	u8 make_count() const { return m_make_count; }

protected:
	hle_device_base(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	void add_device_configuration(machine_config &config) override;
	void on_start() override;
	void on_reset() override;

	// the byte sent after 0xFF when the keyboard resets
	virtual u8 ident_byte() = 0;

	required_ioport m_dips;

private:
	// the serial line
	void byte_received(u8 byte) override;
	void transmit_bit_ready() override { output_rxd(next_transmit_bit()); }
	void transmit_complete() override;

	// the matrix
	void on_key_down(u8 row, u8 column) override;
	void on_key_up(u8 row, u8 column) override;

	void send_byte(u8 code);
	void click_off(s32 param);
	void update_beeper();
	void set_leds(u8 data);

	scheduler_timer *m_click_timer = nullptr;
	required_device<beep_device> m_beeper;
	output_finder<5> m_leds;

	u8 m_make_count = 0;
	u8 m_rx_state = 0;
	u8 m_keyclick = 0;
	u8 m_beeper_state = 0;

	// bytes that came after others in one step while the transmit queue
	// was full, in order; they go in as the queue takes them
	u8 m_pending[16];
	u8 m_pending_count = 0;
};

} // namespace bus::sunkbd

extern device_type_record const &SUN_TYPE3_HLE_KEYBOARD;
extern device_type_record const &SUN_TYPE4_HLE_KEYBOARD;
extern device_type_record const &SUN_TYPE5_HLE_KEYBOARD;
extern device_type_record const &SUN_TYPE5_GB_HLE_KEYBOARD;
extern device_type_record const &SUN_TYPE5_SE_HLE_KEYBOARD;
extern device_type_record const &SUN_TYPE5_JP_HLE_KEYBOARD;
