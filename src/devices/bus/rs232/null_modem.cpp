// Null modem card.
//
// While data flows each byte starts as soon as the previous one has left the
// shift register; while idle the card polls its stream less often the
// longer the line has been quiet (rs232_settings::idle_poll_period).  While
// the board sends without a pause of two characters, its reply is not due
// yet: the card then polls only as often as a quiet line of 1/64 s.

#include "bus/rs232/null_modem.h"
#include "input/ioport.h"

#include "bus/rs232/serial_settings.h"
#include "imagedev/bitbngr.h"

#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

DEFINE_DEVICE_TYPE(NULL_MODEM, null_modem_device, "null_modem", "RS232 Null Modem")

namespace {

void null_modem_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	// a setting changed in a menu takes effect at once, not at the next reset
	port_definition_builder builder(owner, portlist, errorbuf);
	ioport_field_write_delegate const changed(owner, nullptr, &null_modem_device::settings_changed, "null_modem_device::update_serial");
	rs232_settings::declare_ports(builder, true, &changed);
}

} // anonymous namespace

null_modem_device::null_modem_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, NULL_MODEM, tag, owner, clock)
	, device_serial_interface(mconfig, *this)
	, device_rs232_port_interface(mconfig, *this)
	, m_stream(*this, "stream")
	, m_settings(*this, rs232_settings::PORTS_SERIAL | rs232_settings::PORT_FLOW_CONTROL)
{
	// the line only carries the shift registers' bits, and the receiver
	// reads the host's TxD ahead
	set_line_changes_only(true);
	set_txd_reader(*this);
}

void null_modem_device::add_device_configuration(machine_config &config)
{
	m_stream(config, BITBANGER, 0);
}

ioport_constructor null_modem_device::input_port_definition() const
{
	return &null_modem_ports;
}

void null_modem_device::on_start()
{
	m_timer_poll = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(null_modem_device::update_queue), this));
	// each poll arms the next one
	m_timer_poll->set_shortest_period(attotime::never);
}

void null_modem_device::on_reset()
{
	m_last_active = machine().time();
	m_last_received = attotime::zero;
	m_read_limit = attotime(0, rs232_settings::IDLE_POLL_LIMIT);
	m_received_in_a_row = 0;
	update_serial();
	update_queue();
}

void null_modem_device::update_serial(int)
{
	m_settings.apply(*this);
	m_receive_pause = rs232_settings::bit_period(m_settings.rxbaud()) * (2 * rs232_settings::IDLE_POLL_MIN_BITS);
	m_pause_end = m_last_received + m_receive_pause;

	output_rxd(1);
	output_dcd(0);
	output_dsr(0);
	output_cts(0);
	m_xoff = 0;
}

void null_modem_device::update_queue(s32)
{
	if (!is_transmit_register_empty())
		return;

	if (m_input_index == m_input_count)
	{
		attotime const now = machine().time();
		// an idle poll (the last read found nothing) waits while the board talks
		if (!m_input_count && board_still_sending(now))
		{
			// the poll waits for a pause, or for the longest wait of a quiet line
			m_timer_poll->arm(std::min(m_pause_end, m_read_limit) - now);
			return;
		}
		m_input_index = 0;
		m_read_limit = now + attotime(0, rs232_settings::IDLE_POLL_LIMIT);
		m_input_count = m_stream->read_input(m_input_buffer, BUFFER_LENGTH);
	}

	if (m_input_count != 0)
	{
		bool send;
		switch (m_settings.flow_control())
		{
		case rs232_settings::FLOW_OFF: send = true; break;
		case rs232_settings::FLOW_RTS: send = m_rts == 0; break;
		case rs232_settings::FLOW_DTR: send = m_dtr == 0; break;
		case rs232_settings::FLOW_XON_XOFF: send = m_xoff == 0; break;
		default: send = false; break;
		}

		if (send)
		{
			load_transmit_byte(m_input_buffer[m_input_index++]);
			m_timer_poll->arm(attotime::never);
			return;
		}
	}

	m_timer_poll->arm(rs232_settings::idle_poll_period(m_settings.txbaud(), machine().time() - m_last_active));
}

void null_modem_device::transmit_bit_ready()
{
	output_rxd(next_transmit_bit());
}

void null_modem_device::transmit_complete()
{
	m_last_active = machine().time();
	update_queue();
}

// Bytes from the board less than two characters apart: it has not finished
// what it says, and a poll for the host's answer would come too soon.
bool null_modem_device::board_still_sending(attotime const &now) const
{
	return m_pause_end > now && m_read_limit > now && m_received_in_a_row > 1;
}

void null_modem_device::receive_complete()
{
	extract_received_byte();
	u8 const data = get_received_byte();
	attotime const now = machine().time();
	// a byte within two characters of the last one continues what the board sends
	m_received_in_a_row = (m_pause_end > now) ? m_received_in_a_row + 1 : 1;
	m_last_received = now;
	m_pause_end = m_last_received + m_receive_pause;
	m_last_active = now;

	if (m_settings.flow_control() == rs232_settings::FLOW_XON_XOFF)
	{
		if (data == 0x11)
		{
			m_xoff = 0;
			return;
		}
		if (data == 0x13)
		{
			m_xoff = 1;
			return;
		}
	}

	m_stream->write_output(data);
}
