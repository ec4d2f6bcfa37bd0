// The shared serial-settings ports.

#include "bus/rs232/serial_settings.h"

#include <algorithm>
#include <array>

namespace rs232_settings {

namespace {

// indexed by the setting's value; "134.5" runs at 134
constexpr std::array<u32, 23> rates = {
	110, 150, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200,
	50, 75, 134, 200, 1800, 2000, 3600, 7200, 111900 };

// the baud settings in the order they are declared
struct baud_setting { ioport_value value; char const *label; };
// Each value is an index into rates, while the order here is by speed for the menu. The first
// entry, 14, gives rates[14], which is 50. A new rate belongs at the end of rates, because
// inserting it earlier would shift the meaning of every later value.
constexpr baud_setting baud_settings[] = {
	{ 14, "50" }, { 15, "75" }, { 0, "110" }, { 16, "134.5" }, { 1, "150" }, { 17, "200" }, { 2, "300" },
	{ 3, "600" }, { 4, "1200" }, { 18, "1800" }, { 19, "2000" }, { 5, "2400" }, { 20, "3600" }, { 6, "4800" },
	{ 21, "7200" }, { 7, "9600" }, { 8, "14400" }, { 9, "19200" }, { 10, "28800" }, { 11, "38400" },
	{ 12, "57600" }, { 22, "111900" }, { 13, "115200" } };

// rates[7] is 9600.
constexpr ioport_value DEFAULT_BAUD = 7;

void declare_baud(port_definition_builder &builder, char const *tag, char const *name, ioport_field_write_delegate const *changed, ioport_value default_setting = DEFAULT_BAUD)
{
	builder.begin_port(tag);
	builder.alloc_field(IPT_CONFIG, default_setting, 0xff, name);
	for (baud_setting const &s : baud_settings)
		builder.alloc_setting(s.value, s.label);
	// The handler attaches to the field just allocated, so this has to follow alloc_field.
	if (changed)
		builder.field_set_dynamic_write(*changed);
}

} // anonymous namespace

void declare_ports(port_definition_builder &builder, bool flow_control, ioport_field_write_delegate const *changed)
{
	declare_port_set(builder, PORTS_SERIAL | (flow_control ? unsigned(PORT_FLOW_CONTROL) : 0U), changed);
}

void declare_port_set(port_definition_builder &builder, unsigned ports, ioport_field_write_delegate const *changed)
{
	// The tags declared here must match those port_set looks up, and a card must give both the
	// same set of ports.
	if (ports & PORT_TXBAUD)
		declare_baud(builder, "RS232_TXBAUD", "TX Baud", changed);
	if (ports & PORT_RXBAUD)
		declare_baud(builder, "RS232_RXBAUD", "RX Baud", changed);

	if (ports & PORT_DATABITS)
	{
		builder.begin_port("RS232_DATABITS");
		builder.alloc_field(IPT_CONFIG, 3, 0xff, "Data Bits");
		builder.alloc_setting(0, "5").alloc_setting(1, "6").alloc_setting(2, "7").alloc_setting(3, "8");
		if (changed)
			builder.field_set_dynamic_write(*changed);
	}

	if (ports & PORT_PARITY)
	{
		builder.begin_port("RS232_PARITY");
		builder.alloc_field(IPT_CONFIG, 0, 0xff, "Parity");
		builder.alloc_setting(0, "None").alloc_setting(1, "Odd").alloc_setting(2, "Even").alloc_setting(3, "Mark").alloc_setting(4, "Space");
		if (changed)
			builder.field_set_dynamic_write(*changed);
	}

	if (ports & PORT_STOPBITS)
	{
		builder.begin_port("RS232_STOPBITS");
		builder.alloc_field(IPT_CONFIG, 1, 0xff, "Stop Bits");
		builder.alloc_setting(0, "0").alloc_setting(1, "1").alloc_setting(2, "1.5").alloc_setting(3, "2");
		if (changed)
			builder.field_set_dynamic_write(*changed);
	}

	if (ports & PORT_FLOW_CONTROL)
	{
		builder.begin_port("FLOW_CONTROL");
		// The mask needs three bits because FLOW_XON_XOFF is 4; the values are not consecutive.
		builder.alloc_field(IPT_CONFIG, 0, 0x07, "Flow Control");
		builder.alloc_setting(FLOW_OFF, "Off").alloc_setting(FLOW_RTS, "RTS").alloc_setting(FLOW_DTR, "DTR").alloc_setting(FLOW_XON_XOFF, "XON/XOFF");
	}
}

void declare_baud_port(port_definition_builder &builder, char const *tag, char const *name, ioport_value default_setting, ioport_field_write_delegate const *changed)
{
	declare_baud(builder, tag, name, changed, default_setting);
}

u32 baud_rate(ioport_value setting)
{
	return baud_rate(setting, DEFAULT_BAUD);
}

u32 baud_rate(ioport_value setting, ioport_value default_setting)
{
	// There are 23 rates, so 23 and above fall back to the caller's default. If that is out of
	// range too, 9600 is used, so the index below always fits.
	if (setting >= rates.size())
		setting = (default_setting < rates.size()) ? default_setting : DEFAULT_BAUD;
	return rates[setting];
}

attotime bit_period(ioport_value setting)
{
	// Integer division drops the fraction: 9600 baud gives 104166666666666 attoseconds, about
	// 104.17 microseconds.
	return attotime(0, ATTOSECONDS_PER_SECOND / baud_rate(setting));
}

attotime idle_poll_period(ioport_value txbaud, attotime const &quiet)
{
	attotime const bit = bit_period(txbaud);
	// as_attoseconds clamps at a second, well past the limit
	attoseconds_t wait = quiet.as_attoseconds() / 16;
	if (wait > IDLE_POLL_LIMIT)
		wait = IDLE_POLL_LIMIT;
	// every table rate is above 1 baud, so a bit is shorter than a second
	u32 const bits = u32(wait / bit.as_attoseconds());
	// At 9600 baud, 100 ms of quiet gives a wait of 6.25 ms, or 60 bits, and a full second is cut
	// to 15.625 ms, or 150 bits. The minimum is applied last and so wins over the limit at low
	// rates: at 50 baud a bit lasts 20 ms, the division gives 0, and the wait is 10 bits, or 200
	// ms.
	return bit * std::max(bits, IDLE_POLL_MIN_BITS);
}

int data_bits(ioport_value setting)
{
	// Settings 0 to 3 mean 5 to 8 bits.
	return (setting <= 3) ? int(setting) + 5 : 8;
}

device_serial_interface::parity_t parity(ioport_value setting)
{
	// The cast relies on parity_t numbering its values in the order of the menu: none, odd, even,
	// mark, space.
	return (setting <= 4) ? device_serial_interface::parity_t(setting) : device_serial_interface::PARITY_NONE;
}

device_serial_interface::stop_bits_t stop_bits(ioport_value setting)
{
	return (setting <= 3) ? device_serial_interface::stop_bits_t(setting) : device_serial_interface::STOP_BITS_1;
}

port_set::port_set(device_t &card, unsigned ports)
{
	// Finders outside the set stay empty, so a port the card did not declare is never required.
	if (ports & PORT_TXBAUD)
		m_txbaud.emplace(card, "RS232_TXBAUD");
	if (ports & PORT_RXBAUD)
		m_rxbaud.emplace(card, "RS232_RXBAUD");
	if (ports & PORT_DATABITS)
		m_databits.emplace(card, "RS232_DATABITS");
	if (ports & PORT_PARITY)
		m_parity.emplace(card, "RS232_PARITY");
	if (ports & PORT_STOPBITS)
		m_stopbits.emplace(card, "RS232_STOPBITS");
	if (ports & PORT_FLOW_CONTROL)
		m_flow_control.emplace(card, "FLOW_CONTROL");
}

void port_set::apply(device_serial_interface &serial) const
{
	// The frame always has one start bit. This line reads data bits, parity and stop bits
	// unconditionally, so a set passed to apply must contain all three; only the rates are
	// optional. The namespace is spelled out because the member parity() would otherwise hide the
	// lookup function.
	serial.configure_frame(1, data_bits(databits()), rs232_settings::parity(parity()), stop_bits(stopbits()));
	if (m_txbaud)
		serial.set_transmit_rate(bit_period(txbaud()));
	if (m_rxbaud)
		serial.set_receive_rate(bit_period(rxbaud()));
}

} // namespace rs232_settings
