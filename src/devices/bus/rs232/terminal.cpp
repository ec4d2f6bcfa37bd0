// Serial terminal card.
//
// The line runs at the five serial settings; changing one takes effect at
// once, empties the transmit queue and abandons any frame in progress.  The
// card holds carrier, data set ready and clear to send asserted.

#include "bus/rs232/terminal.h"

#include "bus/rs232/rs232.h"
#include "bus/rs232/serial_settings.h"
#include "bus/rs232/terminals/terminal.h"
#include "sound/beep.h"

#include "device/diserial.h"
#include "input/ioport.h"

namespace {

class serial_terminal_device : public generic_terminal_device, public device_buffered_serial_interface<16U>, public device_rs232_port_interface
{
public:
	serial_terminal_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void receive_txd(int state) override { set_receive_line(state); }

	void update_serial(int = 0);
	void settings_changed(ioport_field &, u32, ioport_value, ioport_value) { update_serial(); }

protected:
	ioport_constructor input_port_definition() const override;
	void on_reset() override;

	void send_char(u8 data) override { queue_transmit_byte(data); }
	void byte_received(u8 byte) override { display_char(byte); }
	void transmit_bit_ready() override { output_rxd(next_transmit_bit()); }

private:
	rs232_settings::port_set m_settings;
};

void serial_terminal_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	generic_terminal_device::declare_term_conf(builder);
	ioport_field_write_delegate const changed(owner, nullptr, &serial_terminal_device::settings_changed, "serial_terminal_device::update_serial");
	rs232_settings::declare_ports(builder, false, &changed);
}

serial_terminal_device::serial_terminal_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: generic_terminal_device(mconfig, SERIAL_TERMINAL, tag, owner, clock, TERMINAL_WIDTH, TERMINAL_HEIGHT)
	, device_buffered_serial_interface<16U>(mconfig, *this)
	, device_rs232_port_interface(mconfig, *this)
	, m_settings(*this, rs232_settings::PORTS_SERIAL)
{
	// the line only carries the shift registers' bits
	set_line_changes_only(true);
}

ioport_constructor serial_terminal_device::input_port_definition() const
{
	return &serial_terminal_ports;
}

void serial_terminal_device::on_reset()
{
	generic_terminal_device::on_reset();
	update_serial();
}

void serial_terminal_device::update_serial(int)
{
	clear_transmit_queue();
	m_settings.apply(*this);

	output_rxd(1);
	output_dcd(0);
	output_dsr(0);
	output_cts(0);

	reset_receiver();
	reset_transmitter();
}

} // anonymous namespace

DEFINE_DEVICE_TYPE(SERIAL_TERMINAL, serial_terminal_device, "serial_terminal", "Serial Terminal")
