// IE15 terminal on an RS-232 port: the terminal board with its serial
// line joined to the port's data lines.
#pragma once

#include "bus/rs232/rs232.h"

#include "device/devfind.h"

class ie15_device;

class ie15_terminal_device : public device_t, public device_rs232_port_interface
{
public:
	ie15_terminal_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	virtual ~ie15_terminal_device();

	void receive_txd(int state) override;

protected:
	void add_device_configuration(machine_config &config) override;
	ioport_constructor input_port_definition() const override;
	void on_start() override { }
	void on_reset() override;

private:
	required_device<ie15_device> m_ie15;
};

DECLARE_DEVICE_TYPE(SERIAL_TERMINAL_IE15, ie15_terminal_device)
