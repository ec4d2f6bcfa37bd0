// IE15 terminal card.
//
// The board's transmit line is the host's RxD and the host's TxD its
// receive line; DTR, RTS and the clock lines from the host are ignored.
// At reset the card holds carrier, data set ready and clear to send
// asserted.

#include "bus/rs232/ie15.h"

#include "bus/rs232/terminals/ie15.h"

#include "input/ioport.h"
#include "runtime/mconfig.h"

DEFINE_DEVICE_TYPE(SERIAL_TERMINAL_IE15, ie15_terminal_device, "ie15_terminal", "IE15 Terminal")

namespace {

// the card adds no ports of its own
void no_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
}

} // anonymous namespace

ie15_terminal_device::ie15_terminal_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SERIAL_TERMINAL_IE15, tag, owner, clock)
	, device_rs232_port_interface(mconfig, *this)
	, m_ie15(*this, "ie15")
{
}

ie15_terminal_device::~ie15_terminal_device()
{
}

void ie15_terminal_device::add_device_configuration(machine_config &config)
{
	ie15_device &board = m_ie15(config, IE15, 0);
	board.rs232_conn_txd_handler().set([this] (int state) { output_rxd(state); }, "ie15_terminal_device::output_rxd");
}

ioport_constructor ie15_terminal_device::input_port_definition() const
{
	return &no_ports;
}

void ie15_terminal_device::on_reset()
{
	output_rxd(1);
	output_dcd(0);
	output_dsr(0);
	output_cts(0);
}

void ie15_terminal_device::receive_txd(int state)
{
	m_ie15->serial_rx_callback(state);
}
