// The serial-settings ports that RS-232 cards declare alike: transmit and
// receive rates, data bits, parity, stop bits and (for some) flow control,
// each a configuration field whose value indexes the tables here.
#pragma once

#include "device/devfind.h"
#include "device/diserial.h"
#include "input/ioport.h"

#include <optional>

namespace rs232_settings {

// the flow-control values
enum : ioport_value
{
	FLOW_OFF = 0,
	FLOW_RTS = 1,
	FLOW_DTR = 2,
	FLOW_XON_XOFF = 4
};

// declares "RS232_TXBAUD", "RS232_RXBAUD", "RS232_DATABITS", "RS232_PARITY",
// "RS232_STOPBITS" and, when asked, "FLOW_CONTROL"; a change handler given
// is called on each of their fields when its setting changes
void declare_ports(port_definition_builder &builder, bool flow_control, ioport_field_write_delegate const *changed = nullptr);

// the same for a chosen set of those ports, declared in the order above
enum : unsigned
{
	PORT_TXBAUD = 0x01,
	PORT_RXBAUD = 0x02,
	PORT_DATABITS = 0x04,
	PORT_PARITY = 0x08,
	PORT_STOPBITS = 0x10,
	PORT_FLOW_CONTROL = 0x20,
	PORTS_SERIAL = 0x1f
};
void declare_port_set(port_definition_builder &builder, unsigned ports, ioport_field_write_delegate const *changed = nullptr);

// one port of the baud list alone, for a card with a single rate: its tag,
// field name and default setting
void declare_baud_port(port_definition_builder &builder, char const *tag, char const *name, ioport_value default_setting, ioport_field_write_delegate const *changed = nullptr);

// table lookups; a value past a table (a hand-edited configuration file)
// takes the port's default
u32 baud_rate(ioport_value setting);
// the same for a port whose default is another setting
u32 baud_rate(ioport_value setting, ioport_value default_setting);
attotime bit_period(ioport_value setting);
int data_bits(ioport_value setting);
device_serial_interface::parity_t parity(ioport_value setting);
device_serial_interface::stop_bits_t stop_bits(ioport_value setting);

// The wait before the next poll of a quiet host stream by a card that sends
// what the host writes: a sixteenth of the time since the last byte either
// way (quiet), in whole transmit bit times, at least IDLE_POLL_MIN_BITS (about
// a character) and at most IDLE_POLL_LIMIT.  Each poll is a host read; one
// per bit would cost more host time than the rest of a machine, while a
// reply the host sends soon after the board's last byte is still picked up
// within about a character time.  Waits of whole bits keep the polls on the
// bit grid of the last byte.
constexpr u32 IDLE_POLL_MIN_BITS = 10;
constexpr attoseconds_t IDLE_POLL_LIMIT = ATTOSECONDS_PER_SECOND / 64;
attotime idle_poll_period(ioport_value txbaud, attotime const &quiet);

// The finders of the serial-settings ports a card declared, named by the
// same PORT_* set it gave declare_port_set (PORTS_SERIAL for
// declare_ports, with PORT_FLOW_CONTROL when it asked for flow control),
// and the update that sets the card's serial engine from them.  A card
// holds one, built in its constructor; each port of the set is required.
class port_set
{
public:
	port_set(device_t &card, unsigned ports);

	// the frame, the transmit rate when the set has "RS232_TXBAUD" and the
	// receive rate when it has "RS232_RXBAUD"
	void apply(device_serial_interface &serial) const;

	// the settings as read, for a card that reads one itself; each only
	// when its port is in the set
	ioport_value txbaud() const { return (*m_txbaud)->read(); }
	ioport_value rxbaud() const { return (*m_rxbaud)->read(); }
	ioport_value databits() const { return (*m_databits)->read(); }
	ioport_value parity() const { return (*m_parity)->read(); }
	ioport_value stopbits() const { return (*m_stopbits)->read(); }
	ioport_value flow_control() const { return (*m_flow_control)->read(); }

private:
	std::optional<required_ioport> m_txbaud;
	std::optional<required_ioport> m_rxbaud;
	std::optional<required_ioport> m_databits;
	std::optional<required_ioport> m_parity;
	std::optional<required_ioport> m_stopbits;
	std::optional<required_ioport> m_flow_control;
};

} // namespace rs232_settings
