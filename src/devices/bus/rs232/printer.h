// Serial printer cards: every byte the host sends on TxD is received with
// the configured frame and appended to the printout.  The plain printer
// holds the host's RxD at 1; the Radio Shack one holds it at 0.
#pragma once

#include "bus/rs232/rs232.h"
#include "bus/rs232/serial_settings.h"

#include "device/devfind.h"
#include "device/diserial.h"
#include "input/ioport.h"

class printer_image_device;

class serial_printer_device : public device_t, public device_serial_interface, public device_rs232_port_interface
{
public:
	serial_printer_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void receive_txd(int state) override { set_receive_line(state); }

	void update_serial(int = 0);
	void settings_changed(ioport_field &, u32, ioport_value, ioport_value) { update_serial(); }
	void printer_online(int state) { }

protected:
	serial_printer_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	void add_device_configuration(machine_config &config) override;
	ioport_constructor input_port_definition() const override;
	void on_start() override { }
	void on_reset() override;

	void receive_complete() override;

	int m_rxd;

private:
	required_device<printer_image_device> m_printer;
	rs232_settings::port_set m_settings;
};

class radio_shack_serial_printer_device : public serial_printer_device
{
public:
	radio_shack_serial_printer_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

DECLARE_DEVICE_TYPE(SERIAL_PRINTER, serial_printer_device)
DECLARE_DEVICE_TYPE(RADIO_SHACK_SERIAL_PRINTER, radio_shack_serial_printer_device)
