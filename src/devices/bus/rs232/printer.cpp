// Serial printer cards.
//
// The printer only listens: it takes whatever byte its receiver assembled,
// without looking at parity or framing errors, and holds carrier, data set
// ready and clear to send asserted.

#include "bus/rs232/printer.h"

#include "bus/rs232/serial_settings.h"
#include "imagedev/printer.h"

#include "runtime/mconfig.h"

// Bits from the host's TxD go to the serial receiver, which calls receive_complete once a frame is
// assembled, and that passes the byte to the printer image. The frame and receive rate come from
// the settings ports, which update_serial reads at reset and whenever a setting changes, so a new
// setting needs no reset. The same function drives the host's lines again. The two device types
// share all of this and differ in the RxD level they hold.
DEFINE_DEVICE_TYPE(SERIAL_PRINTER, serial_printer_device, "serial_printer", "Serial Printer")
DEFINE_DEVICE_TYPE(RADIO_SHACK_SERIAL_PRINTER, radio_shack_serial_printer_device, "rs_serial_printer", "Radio Shack Serial Printer")

namespace {

// the printer only receives
constexpr unsigned SETTINGS = rs232_settings::PORT_RXBAUD | rs232_settings::PORT_DATABITS | rs232_settings::PORT_PARITY | rs232_settings::PORT_STOPBITS;

void serial_printer_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	ioport_field_write_delegate const changed(owner, nullptr, &serial_printer_device::settings_changed, "serial_printer_device::update_serial");
	rs232_settings::declare_port_set(builder, SETTINGS, &changed);
}

} // anonymous namespace

serial_printer_device::serial_printer_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: serial_printer_device(mconfig, SERIAL_PRINTER, tag, owner, clock)
{
}

serial_printer_device::serial_printer_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
	, device_serial_interface(mconfig, *this)
	, device_rs232_port_interface(mconfig, *this)
	, m_rxd(1)
	, m_printer(*this, "printer")
	, m_settings(*this, SETTINGS)
{
	// the receiver only samples the line
	set_line_changes_only(true);
}

radio_shack_serial_printer_device::radio_shack_serial_printer_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: serial_printer_device(mconfig, RADIO_SHACK_SERIAL_PRINTER, tag, owner, clock)
{
	// Set after the base constructor has stored 1. That is early enough, since RxD is first driven
	// from update_serial.
	m_rxd = 0;
}

void serial_printer_device::add_device_configuration(machine_config &config)
{
	printer_image_device &printer = m_printer(config, PRINTER, 0);
	printer.online_callback().set(*this, VORN_FUNC(serial_printer_device::printer_online));
}

ioport_constructor serial_printer_device::input_port_definition() const
{
	return &serial_printer_ports;
}

void serial_printer_device::on_reset()
{
	update_serial();
}

void serial_printer_device::update_serial(int)
{
	// SETTINGS has no transmit baud port, so this sets the frame and the receive rate and leaves
	// the transmit rate alone.
	m_settings.apply(*this);

	output_rxd(m_rxd);
	output_dcd(0);
	output_dsr(0);
	output_cts(0);
}

void serial_printer_device::receive_complete()
{
	// Must come first: it takes the byte out of the received frame for get_received_byte to
	// return.
	extract_received_byte();
	m_printer->output(get_received_byte());
}
