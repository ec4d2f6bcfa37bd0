// NABU PC serial card.
//
// Window offsets 0 and 1 are the UART's registers, 4 and 5 the timer's
// counters 0 and 1 (the transmit and receive clocks), 7 the timer's control
// port; offset 15 reads the identification byte 0x08.  Counter 2 is not
// reachable.

#include "bus/nabu/rs232.h"

#include "bus/rs232/rs232.h"
#include "machine/i8251.h"
#include "machine/pit8253.h"

#include "input/ioport.h"
#include "runtime/mconfig.h"

DEFINE_DEVICE_TYPE(NABU_OPTION_RS232, bus::nabu::rs232_device, "nabupc_option_rs232", "NABU PC RS232 Card")

namespace bus::nabu {

namespace {

// the terminal's settings when one is plugged into the card's port
input_device_default const terminal_defaults[] = {
	{ "RS232_RXBAUD", 0xff, 0x07 },
	{ "RS232_TXBAUD", 0xff, 0x07 },
	{ "RS232_DATABITS", 0xff, 0x03 },
	{ "RS232_PARITY", 0xff, 0x00 },
	{ "RS232_STOPBITS", 0xff, 0x01 },
	{ nullptr, 0, 0 } };

} // anonymous namespace

rs232_device::rs232_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, NABU_OPTION_RS232, tag, owner, clock)
	, device_option_expansion_interface(mconfig, *this)
	, m_i8251(*this, "i8251")
	, m_pit8253(*this, "i8253")
{
}

void rs232_device::add_device_configuration(machine_config &config)
{
	u32 const half = clock() / 2;

	i8251_device &uart = m_i8251(config, I8251, half);
	uart.rxrdy_handler().set(*this, VORN_FUNC(rs232_device::rxrdy_w));
	uart.txd_handler().set("rs232", VORN_FUNC(rs232_port_device::write_txd));

	pit8253_device &pit = m_pit8253(config, PIT8253, half);
	pit.set_clk<0>(half);
	pit.set_clk<1>(half);
	pit.out_handler<0>().set("i8251", VORN_FUNC(i8251_device::write_txc));
	pit.out_handler<1>().set("i8251", VORN_FUNC(i8251_device::write_rxc));

	auto &port = config.add_device<rs232_port_device>(*this, "rs232", RS232_PORT);
	port.configure(rs232_port_options, nullptr, false);
	if (device_slot_interface::slot_option *const terminal = port.card_option_or_null("terminal"))
		terminal->input_device_defaults(terminal_defaults);
	port.rxd_handler().set("i8251", VORN_FUNC(i8251_device::write_rxd));
	port.cts_handler().set("i8251", VORN_FUNC(i8251_device::write_cts));
}

void rs232_device::rxrdy_w(int state)
{
	slot_int_w(state ? 0 : 1);
}

u8 rs232_device::read(offs_t offset)
{
	switch (offset)
	{
	case 0:
	case 1:
		return m_i8251->read(offset);
	case 4:
	case 5:
	case 7:
		return m_pit8253->read(offset & 3);
	case 15:
		return 0x08;
	default:
		return 0xff;
	}
}

void rs232_device::write(offs_t offset, u8 data)
{
	switch (offset)
	{
	case 0:
	case 1:
		m_i8251->write(offset, data);
		break;
	case 4:
	case 5:
	case 7:
		m_pit8253->write(offset & 3, data);
		break;
	default:
		break;
	}
}

} // namespace bus::nabu
