// Pseudo terminal card: joins the RS-232 port to a host pseudo terminal, so
// a terminal program on the host talks to the emulated serial line.
#pragma once

#include "bus/rs232/rs232.h"
#include "bus/rs232/serial_settings.h"
#include "device/devfind.h"
#include "device/dipty.h"
#include "device/diserial.h"
#include "input/ioport.h"

class scheduler_timer;

class pseudo_terminal_device : public device_t, public device_serial_interface, public device_rs232_port_interface, public device_pty_interface
{
public:
	pseudo_terminal_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void receive_txd(int state) override { set_receive_line(state); }

	void update_serial(int = 0);
	// the serial-settings ports' change handler
	void settings_changed(ioport_field &, u32, ioport_value, ioport_value) { update_serial(); }

protected:
	ioport_constructor input_port_definition() const override;
	void on_start() override;
	void on_stop() override;
	void on_reset() override;

	void transmit_bit_ready() override;
	void transmit_complete() override;
	void receive_complete() override;

private:
	void update_queue(s32 param = 0);

	rs232_settings::port_set m_settings;

	static constexpr u32 BUFFER_LENGTH = 1024;
	u8 m_input_buffer[BUFFER_LENGTH];
	u32 m_input_count = 0;
	u32 m_input_index = 0;
	scheduler_timer *m_timer_poll = nullptr;
	attotime m_last_active;   // the end of the last byte sent or received
};

DECLARE_DEVICE_TYPE(PSEUDO_TERMINAL, pseudo_terminal_device)
