// Intel 8251 USART: mode, sync characters and commands through the control
// port, one character each way through the data port, bits shifted on the
// edges of the receive and transmit clocks.

#include "machine/i8251.h"

#include <algorithm>

#include "runtime/machine.h"
#include "runtime/save.h"
#include "strformat.h"

DEFINE_DEVICE_TYPE(I8251, i8251_device, "i8251", "Intel 8251 USART")
DEFINE_DEVICE_TYPE(V5X_SCU, v5x_scu_device, "v5x_scu", "NEC V5X SCU")

namespace {

// command byte
constexpr u8 CMD_TXEN = 0x01;
constexpr u8 CMD_DTR = 0x02;
constexpr u8 CMD_RXE = 0x04;
constexpr u8 CMD_SBRK = 0x08;
constexpr u8 CMD_ER = 0x10;
constexpr u8 CMD_RTS = 0x20;
constexpr u8 CMD_IR = 0x40;
constexpr u8 CMD_EH = 0x80;

} // anonymous namespace


i8251_device::i8251_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
	, device_serial_interface(mconfig, *this)
	, device_clock_reader_interface(mconfig, *this)
	, m_txd_handler(*this)
	, m_dtr_handler(*this)
	, m_rts_handler(*this)
	, m_rxrdy_handler(*this)
	, m_txrdy_handler(*this)
	, m_txempty_handler(*this)
	, m_syndet_handler(*this)
{
}

i8251_device::i8251_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: i8251_device(mconfig, I8251, tag, owner, clock)
{
}

void i8251_device::bind_device_objects()
{
	m_txd_handler.bind_targets();
	m_dtr_handler.bind_targets();
	m_rts_handler.bind_targets();
	m_rxrdy_handler.bind_targets();
	m_txrdy_handler.bind_targets();
	m_txempty_handler.bind_targets();
	m_syndet_handler.bind_targets();
}

void i8251_device::on_start()
{
	save_item(m_flags, "m_flags");
	save_item(m_sync_byte_count, "m_sync_byte_count");
	save_item(m_status, "m_status");
	save_item(m_command, "m_command");
	save_item(m_mode_byte, "m_mode_byte");
	save_item(m_delayed_tx_en, "m_delayed_tx_en");
	save_item(m_sync1, "m_sync1");
	save_item(m_sync2, "m_sync2");
	save_item(m_sync8, "m_sync8");
	save_item(m_sync16, "m_sync16");
	save_item(m_cts, "m_cts");
	save_item(m_dsr, "m_dsr");
	save_item(m_rxd, "m_rxd");
	save_item(m_rxc, "m_rxc");
	save_item(m_txc, "m_txc");
	save_item(m_rxc_count, "m_rxc_count");
	save_item(m_txc_count, "m_txc_count");
	save_item(m_br_factor, "m_br_factor");
	save_item(m_rx_data, "m_rx_data");
	save_item(m_tx_data, "m_tx_data");
	save_item(m_syndet_pin, "m_syndet_pin");
	save_item(m_hunt_on, "m_hunt_on");
	save_item(m_ext_syn_set, "m_ext_syn_set");
	save_item(m_rxd_bits, "m_rxd_bits");
	save_item(m_data_bits_count, "m_data_bits_count");
	machine().save().add_load_check_callback(save_check_delegate(VORN_FUNC(i8251_device::check_loaded_state), this));
}

// The loaded counts size shifts and comparisons: they must be ones the
// mode and sync bytes can give.
std::string i8251_device::check_loaded_state() const
{
	if (m_flags > I8251_EXPECTING_SYNC_BYTE_2)
		return util::string_format("%s: control byte state %u out of range", tag(), m_flags);
	if (m_sync_byte_count > 2)
		return util::string_format("%s: sync character count %u out of range", tag(), m_sync_byte_count);
	if (m_data_bits_count < 5 || m_data_bits_count > 8)
		return util::string_format("%s: character length %u out of range", tag(), m_data_bits_count);
	if (m_rxd_bits > m_data_bits_count + 1)
		return util::string_format("%s: received bit count %u out of range", tag(), m_rxd_bits);
	if (m_br_factor != 1 && m_br_factor != 16 && m_br_factor != 64)
		return util::string_format("%s: clock factor %d not 1, 16 or 64", tag(), m_br_factor);
	if (m_rxc_count < 0 || m_rxc_count > 96 || m_txc_count < 0 || m_txc_count > 64)
		return util::string_format("%s: clock edge counts %d and %d out of range", tag(), m_rxc_count, m_txc_count);
	return std::string();
}

void i8251_device::on_after_load()
{
	// the clock's wave is read again as loaded
	forget_wave();
}

void i8251_device::on_reset()
{
	sync_to(machine().time());
	m_txd_handler(1);
	m_dtr_handler(1);
	m_rts_handler(1);

	reset_transmitter();
	reset_receiver();
	m_flags = I8251_EXPECTING_MODE;
	m_rxc_count = 0;
	m_txc_count = 0;
	m_status = STATUS_TX_EMPTY | STATUS_TX_READY;
	m_command = 0;
	m_mode_byte = 0;
	m_rx_data = 0;
	m_tx_data = 0;
	m_br_factor = 1;

	m_txd_handler(1);
	m_txempty_handler(1);
	m_rxrdy_handler(0);
	m_txrdy_handler(0);
	plan();
}


//**************************************************************************
//  OUTPUTS
//**************************************************************************

void i8251_device::update_rx_ready()
{
	m_rxrdy_handler(((m_command & CMD_RXE) && (m_status & STATUS_RX_READY)) ? 1 : 0);
}

void i8251_device::update_tx_ready()
{
	m_txrdy_handler((is_tx_enabled() && !m_cts && (m_status & STATUS_TX_READY)) ? 1 : 0);
}

void i8251_device::update_tx_empty()
{
	if (m_status & STATUS_TX_EMPTY)
		m_txd_handler((m_command & CMD_SBRK) ? 0 : 1);
	m_txempty_handler((m_status & STATUS_TX_EMPTY) ? 1 : 0);
}

void i8251_device::refresh_outputs()
{
	update_rx_ready();
	update_tx_ready();
	update_tx_empty();
}

bool i8251_device::is_tx_enabled() const
{
	return (m_command & CMD_TXEN) != 0;
}

void i8251_device::start_tx()
{
	load_transmit_byte(m_tx_data);
	m_status &= ~STATUS_TX_EMPTY;
	m_status |= STATUS_TX_READY;
}

void i8251_device::check_for_tx_start()
{
	if (is_tx_enabled() && !m_cts && ((m_status & (STATUS_TX_READY | STATUS_TX_EMPTY)) == STATUS_TX_EMPTY))
		start_tx();
}


//**************************************************************************
//  CLOCKS
//**************************************************************************

void i8251_device::write_txc(int state)
{
	state = state ? 1 : 0;
	if (m_txc == state)
		return;
	m_txc = u8(state);
	if (!state)
		transmit_clock();
}

void i8251_device::transmit_clock()
{
	if (++m_txc_count != m_br_factor)
		return;
	m_txc_count = 0;

	if (is_transmit_register_empty())
	{
		if (!(m_status & STATUS_TX_READY) && ((is_tx_enabled() && !m_cts) || m_delayed_tx_en))
			start_tx();
		else
			m_status |= STATUS_TX_EMPTY;
		update_tx_ready();
		update_tx_empty();
	}
	// a character loaded on this tick sends its start bit on it, so that
	// characters written back to back follow each other with no idle bit
	if (!is_transmit_register_empty())
		m_txd_handler(next_transmit_bit());
}

void i8251_device::write_rxc(int state)
{
	state = state ? 1 : 0;
	if (!m_rxc && state)
		receive_edges(1);
	m_rxc = u8(state);
}

void i8251_device::receive_clock()
{
	if (!(m_command & CMD_RXE))
		return;

	if (m_mode_byte & 0x03)
	{
		// asynchronous: count edges to the middle of the next bit
		bool const in_frame = (receive_flags() & RECEIVE_REGISTER_SYNCHRONISED) != 0;
		if (in_frame)
		{
			if (m_rxc_count > 0)
				--m_rxc_count;
			if (m_rxc_count > 0)
				return;
		}

		shift_in_bit(m_rxd);
		if (receive_flags() & RECEIVE_REGISTER_SYNCHRONISED)
			m_rxc_count = in_frame ? m_br_factor : (m_br_factor * 3 / 2);

		if (is_receive_register_full())
		{
			extract_received_byte();
			if (is_receive_parity_error())
				m_status |= STATUS_PE;
			if (is_receive_framing_error())
				m_status |= STATUS_FE;
			receive_character(get_received_byte());
		}
	}
	else if (m_sync_byte_count == 1)
	{
		sync1_rxc();
	}
	else
	{
		sync2_rxc();
	}
}

void i8251_device::sync1_rxc()
{
	if (m_syndet_pin && !m_ext_syn_set)
		return;

	bool sync_found = false;
	unsigned const bits = m_data_bits_count;
	if ((m_mode_byte & 0x10) && (m_rxd_bits == bits))
	{
		if (m_rxd != parity_table[m_sync1])
			m_status |= STATUS_PE;
	}
	else
	{
		m_sync1 = u8((unsigned(m_rxd) << (bits - 1)) | (m_sync1 >> 1));
		if (m_hunt_on)
		{
			if (m_sync1 != m_sync8)
				return;
			m_hunt_on = 0;
			sync_found = true;
			m_rxd_bits = u8(bits);
		}
	}

	++m_rxd_bits;
	if (m_rxd_bits >= bits + ((m_mode_byte & 0x10) ? 1 : 0))
	{
		if (!sync_found)
			receive_character(m_sync1);
		if (m_sync1 == m_sync8)
			update_syndet(true);
		m_rxd_bits = 0;
		m_sync1 = 0;
	}
}

void i8251_device::sync2_rxc()
{
	if (m_syndet_pin && !m_ext_syn_set)
		return;

	bool sync_found = false;
	unsigned const bits = m_data_bits_count;
	if ((m_mode_byte & 0x10) && (m_rxd_bits == bits))
	{
		if (m_rxd != parity_table[m_sync1])
			m_status |= STATUS_PE;
	}
	else
	{
		m_sync1 = u8((unsigned(m_rxd) << (bits - 1)) | (m_sync1 >> 1));
		m_sync2 = u16((unsigned(m_rxd) << (2 * bits - 1)) | (m_sync2 >> 1));
		if (m_hunt_on)
		{
			if (m_sync2 != m_sync16)
				return;
			m_hunt_on = 0;
			sync_found = true;
			m_rxd_bits = u8(bits);
		}
	}

	++m_rxd_bits;
	if (m_rxd_bits >= bits + ((m_mode_byte & 0x10) ? 1 : 0))
	{
		if (!sync_found)
			receive_character(m_sync1);
		if (m_sync2 == m_sync16)
			update_syndet(true);
		m_rxd_bits = 0;
		m_sync1 = 0;
		m_sync2 = 0;
	}
}

void i8251_device::receive_character(u8 ch)
{
	m_rx_data = ch;
	if (m_status & STATUS_RX_READY)
		m_status |= STATUS_OE;
	m_status |= STATUS_RX_READY;
	update_rx_ready();
}

void i8251_device::update_syndet(bool voltage)
{
	if (voltage)
		m_status |= STATUS_SYNDET;
	else
		m_status &= ~STATUS_SYNDET;
	if (!m_syndet_pin)
		m_syndet_handler(voltage ? 1 : 0);
}


//**************************************************************************
//  RECEIVE CLOCK EDGE SKIPPING
//**************************************************************************

namespace {

constexpr u32 SKIP_FOREVER = ~u32(0);
// the receive register's width: more idle bits than this leave it the same
constexpr u32 REGISTER_BITS = 16;

} // anonymous namespace

bool i8251_device::reads_clock_as_value(devcb_write_line const &line)
{
	return line.drives(*this, &i8251_device::write_rxc);
}

// The rising edges of RxC from the next one on that change nothing outside
// the chip: within a frame those that only count down to the next sample,
// and while the receiver looks for a start bit on a high line every edge,
// each shifting a one in, until the line, the mode or the command changes
// (a disabled receiver ignores the clock).  The synchronous receiver acts
// on every edge.
u32 i8251_device::quiet_receive_edges() const
{
	if (!(m_command & CMD_RXE))
		return SKIP_FOREVER;
	if (!(m_mode_byte & 0x03))
		return 0;
	if (receive_flags() & RECEIVE_REGISTER_SYNCHRONISED)
		return (m_rxc_count > 1) ? u32(m_rxc_count - 1) : 0;
	return m_rxd ? SKIP_FOREVER : 0;
}

// `edges` rising edges of RxC in turn: the quiet ones pass at once, each
// other one is a step of its own.
void i8251_device::receive_edges(u32 edges)
{
	while (edges)
	{
		u32 const quiet = std::min(quiet_receive_edges(), edges);
		if (!quiet)
		{
			receive_clock();
			--edges;
			continue;
		}
		edges -= quiet;
		if (!(m_command & CMD_RXE))
			continue;
		if (receive_flags() & RECEIVE_REGISTER_SYNCHRONISED)
		{
			m_rxc_count -= int(quiet);
		}
		else
		{
			// the ones shifted in, as far as the register sees them
			for (u32 i = 0, shifts = std::min(quiet, REGISTER_BITS); i < shifts; ++i)
				shift_in_bit(1);
		}
	}
}

void i8251_device::clock_edges(u32 rising, int level)
{
	receive_edges(rising);
	m_rxc = u8(level);
}

// The next rising edge that acts: after the quiet ones, from a rising edge
// two edges a cycle, from a falling one the next edge first.
u64 i8251_device::edges_to_next_action()
{
	u32 const quiet = quiet_receive_edges();
	if (quiet == SKIP_FOREVER)
		return 0;
	return m_rxc ? (2 * u64(quiet) + 2) : (2 * u64(quiet) + 1);
}


//**************************************************************************
//  LINE INPUTS
//**************************************************************************

void i8251_device::write_rxd(int state)
{
	u8 const level = state ? 1 : 0;
	if (level == m_rxd)
		return;
	// an idle receiver's clock passes edges while the line stays high
	sync_to(machine().time());
	m_rxd = level;
	plan();
}

void i8251_device::write_cts(int state)
{
	m_cts = state ? 1 : 0;
	if (!started())
		return;
	if (is_tx_enabled() && !m_cts)
		check_for_tx_start();
	update_tx_ready();
	update_tx_empty();
}


//**************************************************************************
//  PROCESSOR SIDE
//**************************************************************************

void i8251_device::mode_w(u8 data)
{
	sync_to(machine().time());
	m_mode_byte = data;
	m_data_bits_count = u8(5 + ((data >> 2) & 3));
	m_br_factor = 1;
	m_flags = I8251_EXPECTING_COMMAND;
	m_sync_byte_count = 0;
	m_syndet_pin = 0;

	parity_t parity = PARITY_NONE;
	switch ((data >> 4) & 3)
	{
	case 1: parity = PARITY_ODD; break;
	case 3: parity = PARITY_EVEN; break;
	default: break;
	}

	if (data & 0x03)
	{
		configure_frame(1, m_data_bits_count, parity, stop_bits_t((data >> 6) & 3));
		switch (data & 0x03)
		{
		case 2: m_br_factor = 16; break;
		case 3: m_br_factor = 64; break;
		default: break;
		}
	}
	else
	{
		m_sync_byte_count = (data & 0x80) ? 1 : 2;
		m_flags = (data & 0x80) ? I8251_EXPECTING_SYNC_BYTE_2 : I8251_EXPECTING_SYNC_BYTE;
		configure_frame(0, m_data_bits_count, parity, STOP_BITS_0);
		m_sync8 = 0;
		m_syndet_pin = (data >> 6) & 1;
		m_sync16 = 0;
		m_rxd_bits = 0;
		m_sync1 = 0;
	}

	reset_receiver();
	m_txc_count = 0;
	plan();
}

void i8251_device::command_w(u8 data)
{
	m_command = data;
	m_rts_handler((data & CMD_RTS) ? 0 : 1);
	m_dtr_handler((data & CMD_DTR) ? 0 : 1);

	if (data & CMD_ER)
		m_status &= ~(STATUS_PE | STATUS_OE | STATUS_FE);
	if (data & CMD_IR)
		m_flags = I8251_EXPECTING_MODE;

	m_hunt_on = 0;
	update_syndet(false);

	if (!(m_mode_byte & 0x03))
	{
		m_hunt_on = (data & CMD_EH) ? 1 : 0;
		if (m_hunt_on)
			m_ext_syn_set = 0;
	}

	if (data & CMD_SBRK)
		m_txd_handler(0);

	check_for_tx_start();
	refresh_outputs();
}

void i8251_device::control_w(u8 data)
{
	// a new mode or command may change what the receive clock's edges do
	sync_to(machine().time());
	switch (m_flags)
	{
	case I8251_EXPECTING_SYNC_BYTE:
		m_sync16 = u16(data << 8);
		m_flags = I8251_EXPECTING_SYNC_BYTE_2;
		break;

	case I8251_EXPECTING_SYNC_BYTE_2:
		if (m_sync_byte_count == 2)
			m_sync16 |= data;
		else
			m_sync8 = data;
		m_flags = I8251_EXPECTING_COMMAND;
		break;

	case I8251_EXPECTING_MODE:
		mode_w(data);
		break;

	default:
		command_w(data);
		break;
	}
	plan();
}

u8 i8251_device::status_r()
{
	u8 const value = u8((m_status & 0x7f) | (m_dsr ? STATUS_DSR : 0));
	if (!machine().side_effects_disabled())
		update_syndet(false);
	return value;
}

void i8251_device::data_w(u8 data)
{
	m_status &= ~STATUS_TX_READY;
	m_tx_data = data;
	m_txrdy_handler(0);
	m_delayed_tx_en = (is_tx_enabled() && !m_cts) ? 1 : 0;
	if (is_tx_enabled())
		check_for_tx_start();
	refresh_outputs();
}

u8 i8251_device::data_r()
{
	if (!machine().side_effects_disabled())
	{
		m_status &= ~STATUS_RX_READY;
		update_rx_ready();
	}
	return m_rx_data;
}

u8 i8251_device::read(offs_t offset)
{
	return offset ? status_r() : data_r();
}

void i8251_device::write(offs_t offset, u8 data)
{
	if (offset)
		control_w(data);
	else
		data_w(data);
}


//**************************************************************************
//  V5X SERIAL CONTROL UNIT
//**************************************************************************

v5x_scu_device::v5x_scu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: i8251_device(mconfig, V5X_SCU, tag, owner, clock)
{
}

void v5x_scu_device::on_start()
{
	i8251_device::on_start();
	save_item(m_simk, "m_simk");
}

void v5x_scu_device::on_reset()
{
	m_simk = 0x03;
	i8251_device::on_reset();
}

u8 v5x_scu_device::read(offs_t offset)
{
	switch (offset)
	{
	case 0: return data_r();
	case 1: return status_r();
	case 3: return m_simk;
	default: return 0;
	}
}

void v5x_scu_device::write(offs_t offset, u8 data)
{
	switch (offset)
	{
	case 0: data_w(data); break;
	case 1: control_w(data); break;
	case 2: mode_w(data); break;
	case 3: m_simk = data; break;
	default: break;
	}
}
