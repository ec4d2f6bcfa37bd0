// Pseudo terminal card: works as the null modem does, with a host pseudo
// terminal for the stream and without flow control.  When the host gives
// no pseudo terminal the card is connected to nothing: it never sends and
// drops what it receives.

#include "bus/rs232/pty.h"
#include "input/ioport.h"

#include "bus/rs232/serial_settings.h"

#include "runtime/machine.h"
#include "runtime/schedule.h"

DEFINE_DEVICE_TYPE(PSEUDO_TERMINAL, pseudo_terminal_device, "pseudo_terminal", "Pseudo terminal")

namespace {

void pty_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	// a setting changed in a menu takes effect at once, not at the next reset
	port_definition_builder builder(owner, portlist, errorbuf);
	ioport_field_write_delegate const changed(owner, nullptr, &pseudo_terminal_device::settings_changed, "pseudo_terminal_device::update_serial");
	rs232_settings::declare_ports(builder, false, &changed);
}

} // anonymous namespace

pseudo_terminal_device::pseudo_terminal_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, PSEUDO_TERMINAL, tag, owner, clock)
	, device_serial_interface(mconfig, *this)
	, device_rs232_port_interface(mconfig, *this)
	, device_pty_interface(mconfig, *this)
	, m_settings(*this, rs232_settings::PORTS_SERIAL)
{
}

ioport_constructor pseudo_terminal_device::input_port_definition() const
{
	return &pty_ports;
}

void pseudo_terminal_device::on_start()
{
	m_timer_poll = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(pseudo_terminal_device::update_queue), this));
	// each poll arms the next one
	m_timer_poll->set_shortest_period(attotime::never);
	open_host_pty();
}

void pseudo_terminal_device::on_stop()
{
	close_host_pty();
}

void pseudo_terminal_device::on_reset()
{
	m_last_active = machine().time();
	update_serial();
	update_queue();
}

void pseudo_terminal_device::update_serial(int)
{
	m_settings.apply(*this);

	output_rxd(1);
	output_dcd(0);
	output_dsr(0);
	output_cts(0);
}

void pseudo_terminal_device::update_queue(s32)
{
	if (!is_transmit_register_empty())
		return;

	if (m_input_index == m_input_count)
	{
		m_input_index = 0;
		int const got = read_pty(m_input_buffer, int(BUFFER_LENGTH));
		m_input_count = (got > 0) ? u32(got) : 0;
	}

	if (m_input_count != 0)
	{
		load_transmit_byte(m_input_buffer[m_input_index++]);
		m_timer_poll->arm(attotime::never);
	}
	else
	{
		m_timer_poll->arm(rs232_settings::idle_poll_period(m_settings.txbaud(), machine().time() - m_last_active));
	}
}

void pseudo_terminal_device::transmit_bit_ready()
{
	output_rxd(next_transmit_bit());
}

void pseudo_terminal_device::transmit_complete()
{
	m_last_active = machine().time();
	update_queue();
}

void pseudo_terminal_device::receive_complete()
{
	extract_received_byte();
	m_last_active = machine().time();
	write_pty_byte(get_received_byte());
}
