// Serial keyboard card.
//
// The card sends at the transmit rate and frame of its settings and holds
// carrier, data set ready and clear to send asserted.  A setting changed in
// a menu resets the whole keyboard: the key states are forgotten, so a key
// still held is reported again at the next scan of its row.

#include "bus/rs232/keyboard.h"

#include "bus/rs232/serial_settings.h"

#include "input/ioport.h"

DEFINE_DEVICE_TYPE(SERIAL_KEYBOARD, serial_keyboard_device, "serial_keyboard", "Serial Keyboard")

namespace {

// the keyboard only sends
constexpr unsigned SETTINGS = rs232_settings::PORT_TXBAUD | rs232_settings::PORT_DATABITS | rs232_settings::PORT_PARITY | rs232_settings::PORT_STOPBITS;

void serial_keyboard_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	generic_keyboard_device::declare_ports(builder);
	ioport_field_write_delegate const changed(owner, nullptr, &serial_keyboard_device::update_serial, "serial_keyboard_device::update_serial");
	rs232_settings::declare_port_set(builder, SETTINGS, &changed);
}

} // anonymous namespace

serial_keyboard_device::serial_keyboard_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: generic_keyboard_device(mconfig, SERIAL_KEYBOARD, tag, owner, clock)
	, device_buffered_serial_interface<16U>(mconfig, *this)
	, device_rs232_port_interface(mconfig, *this)
	, m_settings(*this, SETTINGS)
{
	// the line only carries the shift register's bits
	set_line_changes_only(true);
}

ioport_constructor serial_keyboard_device::input_port_definition() const
{
	return &serial_keyboard_ports;
}

void serial_keyboard_device::update_serial(ioport_field &, u32, ioport_value, ioport_value)
{
	reset_with_children();
}

void serial_keyboard_device::on_reset()
{
	generic_keyboard_device::on_reset();

	clear_transmit_queue();
	m_settings.apply(*this);

	output_rxd(1);
	output_dcd(0);
	output_dsr(0);
	output_cts(0);

	reset_receiver();
	reset_transmitter();
}
