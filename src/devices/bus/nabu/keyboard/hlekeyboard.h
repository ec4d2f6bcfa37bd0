// NABU PC keyboard without its firmware: scans a 16 x 4 key matrix, turns
// presses and releases into the keyboard's byte codes, reports two
// joysticks and sends the periodic status bytes, all at 6,993 baud on the
// port's received-data line.
#pragma once

#include "bus/rs232/rs232.h"
#include "machine/keyboard.h"
#include "device/devfind.h"
#include "device/diserial.h"

class scheduler_timer;

namespace bus::nabu::keyboard {

class hle_keyboard_device : public device_t, public device_buffered_serial_interface<16U>, public device_rs232_port_interface, protected device_matrix_keyboard_interface<16U>
{
public:
	hle_keyboard_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// the codes of the three planes (plain, Shift, Control), row x 4 + column
	static u8 const hle_key_codes[3 * 64];

	// with resting off the scan timer fires on every row (the reference
	// the resting scan is measured against)
	void set_scan_rests(bool rests) { device_matrix_keyboard_interface<16U>::set_scan_rests(rests); }

protected:
	ioport_constructor input_port_definition() const override;
	void on_start() override;
	void on_reset() override;

	void transmit_bit_ready() override;
	void transmit_complete() override;
	void byte_received(u8 byte) override { }

	void on_key_down(u8 row, u8 column) override;
	void on_key_up(u8 row, u8 column) override;
	void after_full_scan() override;
	bool scan_can_rest() override;

private:
	void watchdog_tick(s32 param);
	static bool is_key(u8 row, u8 column);
	u8 translate(u8 row, u8 column);
	void send(u8 byte);

	required_ioport m_modifiers;
	required_ioport m_joystick1;
	required_ioport m_joystick2;
	scheduler_timer *m_watchdog_timer = nullptr;
	u8 m_prev_gameport1 = 0;
	u8 m_prev_gameport2 = 0;
};

} // namespace bus::nabu::keyboard

extern device_type_record const &NABU_HLE_KEYBOARD;
