// SWTPC 8212 terminal card.
//
// The host's DTR, RTS and clocks are ignored; the card drives RxD from the
// terminal's TxD, holds carrier and data set ready asserted, and drives the
// host's CTS either from the terminal's DTR or, without flow control,
// asserted.

#include "bus/rs232/swtpc8212.h"

#include "bus/rs232/terminals/swtpc8212.h"

#include "input/ioport.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"

DEFINE_DEVICE_TYPE(SERIAL_TERMINAL_SWTPC8212, swtpc8212_terminal_device, "swtpc8212_terminal", "SWTPC8212 Terminal")

namespace {

void swtpc8212_terminal_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	b.begin_port("FLOW_CONTROL");
	b.alloc_field(IPT_CONFIG, 1, 0x01, "Flow control");
	b.alloc_setting(0, "None").alloc_setting(1, "Terminal DTR to remote CTS");
	b.field_set_dynamic_write(ioport_field_write_delegate(owner, nullptr, &swtpc8212_terminal_device::flow_control, "swtpc8212_terminal_device::flow_control"));
}

} // anonymous namespace

swtpc8212_terminal_device::swtpc8212_terminal_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SERIAL_TERMINAL_SWTPC8212, tag, owner, clock)
	, device_rs232_port_interface(mconfig, *this)
	, m_swtpc8212(*this, "swtpc8212")
	, m_flow_control(*this, "FLOW_CONTROL")
{
}

swtpc8212_terminal_device::~swtpc8212_terminal_device()
{
}

ioport_constructor swtpc8212_terminal_device::input_port_definition() const
{
	return &swtpc8212_terminal_ports;
}

void swtpc8212_terminal_device::add_device_configuration(machine_config &config)
{
	swtpc8212_device &board = m_swtpc8212(config, SWTPC8212, 0);
	board.rs232_conn_txd_handler().set([this] (int state) { output_rxd(state); }, "swtpc8212_terminal_device::output_rxd");
	board.rs232_conn_rts_handler().set(*this, VORN_FUNC(swtpc8212_terminal_device::route_term_rts));
	board.rs232_conn_dtr_handler().set(*this, VORN_FUNC(swtpc8212_terminal_device::route_term_dtr));
}

void swtpc8212_terminal_device::on_start()
{
	save_item(m_dtr, "m_dtr");
}

void swtpc8212_terminal_device::on_reset()
{
	// the board's UART resets after this and raises its own outputs
	m_swtpc8212->cts_w(0);
	output_rxd(1);
	output_dcd(0);
	output_dsr(0);
	if (!m_flow_control->read())
		output_cts(0);
}

void swtpc8212_terminal_device::receive_txd(int state)
{
	m_swtpc8212->rxd_w(state);
}

void swtpc8212_terminal_device::route_term_rts(int state)
{
	m_swtpc8212->cts_w(state);
}

void swtpc8212_terminal_device::route_term_dtr(int state)
{
	if (m_flow_control->read())
		output_cts(state);
	m_dtr = state;
}

void swtpc8212_terminal_device::flow_control(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval)
{
	output_cts(newval ? m_dtr : 0);
}
