// Serial keyboard card: the generic keyboard on an RS-232 port.  Every
// character it produces, repeats included, is sent to the host on RxD;
// what the host sends is received and dropped.
#pragma once

#include "bus/rs232/rs232.h"
#include "bus/rs232/serial_settings.h"
#include "bus/rs232/terminals/generic_keyboard.h"

#include "device/diserial.h"
#include "input/ioport.h"

class serial_keyboard_device : public generic_keyboard_device, public device_buffered_serial_interface<16U>, public device_rs232_port_interface
{
public:
	serial_keyboard_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void receive_txd(int state) override { set_receive_line(state); }

	// a changed setting resets the keyboard
	void update_serial(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval);

protected:
	ioport_constructor input_port_definition() const override;
	void on_reset() override;

	void emit_char(u8 ch) override { queue_transmit_byte(ch); }
	void byte_received(u8 byte) override { }
	void transmit_bit_ready() override { output_rxd(next_transmit_bit()); }

private:
	rs232_settings::port_set m_settings;
};

DECLARE_DEVICE_TYPE(SERIAL_KEYBOARD, serial_keyboard_device)
