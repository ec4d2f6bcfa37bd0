// SWTPC 8212 terminal on an RS-232 port: the terminal board's UART lines to
// the host, with the terminal's RTS looped back to its own CTS and, by
// choice, its DTR driving the host's CTS for flow control.
#pragma once

#include "bus/rs232/rs232.h"

#include "device/devfind.h"

class ioport_field;
class swtpc8212_device;
using ioport_value = u32;

class swtpc8212_terminal_device : public device_t, public device_rs232_port_interface
{
public:
	swtpc8212_terminal_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
	virtual ~swtpc8212_terminal_device();

	void receive_txd(int state) override;

	// the "Flow control" setting's change handler
	void flow_control(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval);

protected:
	void add_device_configuration(machine_config &config) override;
	ioport_constructor input_port_definition() const override;
	void on_start() override;
	void on_reset() override;

private:
	void route_term_rts(int state);
	void route_term_dtr(int state);

	required_device<swtpc8212_device> m_swtpc8212;
	required_ioport m_flow_control;

	int m_dtr = 1;   // the terminal's last DTR level
};

DECLARE_DEVICE_TYPE(SERIAL_TERMINAL_SWTPC8212, swtpc8212_terminal_device)
