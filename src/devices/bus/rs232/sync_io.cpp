// Synchronous I/O card.
//
// The clock timer ticks twice a bit.  On the rising edge the card samples
// the host's TxD; on the falling edge it decides whether each direction
// runs for the next byte and puts the next bit on RxD.  With half duplex
// on, the card listens while the host holds RTS asserted (0) and talks
// while it does not.  A byte takes eight clock periods; an empty stream
// gives 0xFF bytes, unless RxC runs only when a byte is there.

#include "bus/rs232/sync_io.h"

#include "bus/rs232/serial_settings.h"
#include "imagedev/bitbngr.h"

#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

DEFINE_DEVICE_TYPE(RS232_SYNC_IO, rs232_sync_io_device, "rs232_sync_io", "RS232 Synchronous I/O")

namespace {

// "txcontrol" and "rxcontrol"
constexpr ioport_value TXC_ALWAYS = 0;
constexpr ioport_value RXC_ALWAYS = 0;
constexpr ioport_value RXC_WHEN_BYTE_AVAILABLE = 2;

// the default rate: 2,400 baud
constexpr ioport_value DEFAULT_BAUD = 5;

void sync_io_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	ioport_field_write_delegate const changed(owner, nullptr, &rs232_sync_io_device::update_serial, "rs232_sync_io_device::update_serial");
	rs232_settings::declare_baud_port(b, "RS232_BAUD", "Baud rate", DEFAULT_BAUD, &changed);

	b.begin_port("rtsduplex");
	b.alloc_field(IPT_CONFIG, 0x01, 0x01, "RTS controls half-duplex");
	b.alloc_setting(0x00, "Off").alloc_setting(0x01, "On");

	b.begin_port("txcontrol");
	b.alloc_field(IPT_CONFIG, 0x01, 0x01, "TxC generated");
	b.alloc_setting(0x00, "Always").alloc_setting(0x01, "When Tx is active");

	b.begin_port("rxcontrol");
	b.alloc_field(IPT_CONFIG, 0x01, 0x03, "RxC generated");
	b.alloc_setting(0x00, "Always").alloc_setting(0x01, "When Rx is active").alloc_setting(0x02, "When a byte is available");
}

} // anonymous namespace

rs232_sync_io_device::rs232_sync_io_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, RS232_SYNC_IO, tag, owner, clock)
	, device_rs232_port_interface(mconfig, *this)
	, m_stream(*this, "stream")
	, m_rs232_baud(*this, "RS232_BAUD")
	, m_rtsduplex(*this, "rtsduplex")
	, m_txcontrol(*this, "txcontrol")
	, m_rxcontrol(*this, "rxcontrol")
{
}

void rs232_sync_io_device::add_device_configuration(machine_config &config)
{
	m_stream(config, BITBANGER, 0);
}

ioport_constructor rs232_sync_io_device::input_port_definition() const
{
	return &sync_io_ports;
}

void rs232_sync_io_device::on_start()
{
	m_clock = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(rs232_sync_io_device::clock_tick), this));
	// half bits of the fastest rate the settings offer, 115,200 bits a second
	m_clock->set_shortest_period(attotime(0, ATTOSECONDS_PER_SECOND / (2 * 115200)));
}

void rs232_sync_io_device::on_reset()
{
	output_dcd(0);
	output_dsr(0);
	output_rxd(1);
	output_cts(1);

	apply_rate();

	m_clk = 0;
	m_rx_byte = 0xff;
	m_tx_counter = 0;
	m_rx_counter = 0;
	m_tx_enabled = 0;
	m_rx_enabled = 0;

	output_txc(1);
	output_rxc(1);
}

void rs232_sync_io_device::update_serial(ioport_field &, u32, ioport_value, ioport_value)
{
	apply_rate();
}

void rs232_sync_io_device::apply_rate()
{
	u32 const rate = rs232_settings::baud_rate(m_rs232_baud->read(), DEFAULT_BAUD);
	if (2 * rate > 1)
	{
		attotime const half_bit(0, ATTOSECONDS_PER_SECOND / (2 * rate));
		m_clock->arm(half_bit, 0, half_bit);
	}
	else
	{
		m_clock->arm(attotime::never);
	}
}

void rs232_sync_io_device::clock_tick(s32)
{
	m_clk = m_clk ? 0 : 1;

	if (m_clk)
	{
		output_txc(1);
		output_rxc(1);

		if (m_tx_enabled)
		{
			// bits come least significant first: each one enters at the top
			m_tx_byte = u8((m_tx_byte >> 1) | (m_txd ? 0x80 : 0x00));
			if (++m_tx_counter == 8)
			{
				m_tx_counter = 0;
				m_stream->write_output(m_tx_byte);
				m_tx_enabled = 0;
			}
		}
		return;
	}

	bool const half_duplex = m_rtsduplex->read() != 0;

	if (!m_tx_enabled)
	{
		m_tx_enabled = (m_rts && half_duplex) ? 0 : 1;
		output_cts(m_tx_enabled ? 0 : 1);
	}
	if (m_tx_enabled || m_txcontrol->read() == TXC_ALWAYS)
		output_txc(0);

	if (!m_rx_enabled && (m_rts || !half_duplex))
	{
		m_rx_enabled = 1;
		if (m_stream->read_input(&m_rx_byte, 1) != 1)
		{
			// an idle line is all ones
			m_rx_byte = 0xff;
			if (m_rxcontrol->read() == RXC_WHEN_BYTE_AVAILABLE)
				m_rx_enabled = 0;
		}
	}
	if (m_rx_enabled || m_rxcontrol->read() == RXC_ALWAYS)
		output_rxc(0);

	if (m_rx_enabled)
	{
		output_rxd(m_rx_byte & 0x01);
		m_rx_byte >>= 1;
		if (++m_rx_counter == 8)
		{
			m_rx_counter = 0;
			m_rx_enabled = 0;
		}
	}
}
