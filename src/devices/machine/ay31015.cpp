// AY-3-1015 / AY-5-1013 UART.  Every receiver step runs on one rising edge
// of RCP and every transmitter step on one falling edge of TCP; the pulse
// counters count down through each bit (16 pulses).

#include "machine/ay31015.h"

#include <algorithm>

#include "machine/chipsave.h"

#include "runtime/machine.h"
#include "runtime/save.h"
#include "strformat.h"

DEFINE_DEVICE_TYPE(AY31015, ay31015_device, "ay31015", "AY-3-1015 UART")
DEFINE_DEVICE_TYPE(AY51013, ay51013_device, "ay51013", "AY-5-1013 UART")

ay31015_device::ay31015_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
	, m_serial_in_cb(*this)
	, m_serial_out_cb(*this)
	, m_parity_error_cb(*this)
	, m_framing_error_cb(*this)
	, m_overrun_cb(*this)
	, m_data_available_cb(*this)
	, m_tx_buffer_empty_cb(*this)
	, m_end_of_char_cb(*this)
	, m_clock_wake_cb(*this)
{
}

ay31015_device::ay31015_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: ay31015_device(mconfig, AY31015, tag, owner, clock)
{
}

ay51013_device::ay51013_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: ay31015_device(mconfig, AY51013, tag, owner, clock)
{
}

void ay31015_device::bind_device_objects()
{
	m_serial_in_cb.bind_targets();
	m_serial_out_cb.bind_targets();
	m_parity_error_cb.bind_targets();
	m_framing_error_cb.bind_targets();
	m_overrun_cb.bind_targets();
	m_data_available_cb.bind_targets();
	m_tx_buffer_empty_cb.bind_targets();
	m_end_of_char_cb.bind_targets();
	m_clock_wake_cb.bind_targets();
}

void ay31015_device::on_start()
{
	chipsave::item(*this, "m_pins", m_pins);
	chipsave::item(*this, "m_control_reg", m_control_reg);
	chipsave::item(*this, "m_status_reg", m_status_reg);
	chipsave::item(*this, "m_second_stop_bit", m_second_stop_bit);
	chipsave::item(*this, "m_total_pulses", m_total_pulses);
	chipsave::item(*this, "m_internal_sample", m_internal_sample);
	chipsave::item(*this, "m_rx_state", m_rx_state);
	chipsave::item(*this, "m_rx_data", m_rx_data);
	chipsave::item(*this, "m_rx_buffer", m_rx_buffer);
	chipsave::item(*this, "m_rx_bit_count", m_rx_bit_count);
	chipsave::item(*this, "m_rx_parity", m_rx_parity);
	chipsave::item(*this, "m_rx_pulses", m_rx_pulses);
	chipsave::item(*this, "m_tx_state", m_tx_state);
	chipsave::item(*this, "m_tx_data", m_tx_data);
	chipsave::item(*this, "m_tx_buffer", m_tx_buffer);
	chipsave::item(*this, "m_tx_parity", m_tx_parity);
	chipsave::item(*this, "m_tx_pulses", m_tx_pulses);
	machine().save().add_load_check_callback(save_check_delegate(&ay31015_device::check_loaded_state, "ay31015_device::check_loaded_state", this));
}

// The loaded states select the steps; the bit count shifts a byte.
std::string ay31015_device::check_loaded_state() const
{
	if (m_rx_state > WAIT || m_tx_state > PREP_TIME)
		return util::string_format("%s: receiver or transmitter state %u/%u out of range", tag(), m_rx_state, m_tx_state);
	if (m_rx_bit_count > 8)
		return util::string_format("%s: received bit count %u out of range", tag(), m_rx_bit_count);
	return std::string();
}

void ay31015_device::on_reset()
{
	m_clock_wake_cb(1);
	m_rx_data = 0;
	if (!m_pins[CS])
	{
		m_control_reg = 0;
		reset_framing();
	}
}

void ay31015_device::reset_framing_common()
{
	m_total_pulses = u16((5 + (m_control_reg & 3)) * 16);
	if (m_control_reg & 0x04)
		m_second_stop_bit = (m_control_reg & 3) ? 16 : 8;
	else
		m_second_stop_bit = 0;

	m_status_reg = STATUS_EOC | STATUS_TBMT;
	m_tx_state = IDLE;
	m_tx_data = 0;
	m_rx_state = WAIT;
	m_pins[SO] = 1;
	m_pins[SI] = 1;
	m_pins[EOC] = 1;
	m_pins[TBMT] = 1;
	m_serial_out_cb(1);
}

void ay31015_device::reset_framing()
{
	reset_framing_common();
	m_rx_data = 0;
}

void ay51013_device::reset_framing()
{
	reset_framing_common();
}


//**************************************************************************
//  PINS
//**************************************************************************

void ay31015_device::drive_input_pin(int pin, int level)
{
	// a clock skipping edges catches up before anything changes here
	m_clock_wake_cb(1);
	// hot path: the clock pins arrive millions of times a second
	s32 const state = level ? 1 : 0;
	switch (pin)
	{
	case RCP:
		if (!m_pins[RCP] && state)
			receive_clock_tick();
		m_pins[RCP] = state;
		break;

	case TCP:
		if (m_pins[TCP] && !state)
			transmit_clock_tick();
		m_pins[TCP] = state;
		break;

	case SI:
		m_pins[SI] = state;
		break;

	case SWE:
		m_pins[SWE] = state;
		refresh_outputs();
		break;

	case RDAV:
		m_pins[RDAV] = state;
		if (!state)
		{
			m_status_reg &= ~STATUS_DAV;
			refresh_outputs();
		}
		break;

	case XR:
		m_pins[XR] = state;
		if (state)
			reset_framing();
		break;

	case CS:
	case NP:
	case TSB:
	case NB2:
	case NB1:
	case EPS:
		m_pins[pin] = state;
		if (m_pins[CS])
		{
			u8 const control = u8((m_pins[NB1] ? 0x01 : 0) | (m_pins[NB2] ? 0x02 : 0) | (m_pins[TSB] ? 0x04 : 0) | (m_pins[EPS] ? 0x08 : 0) | (m_pins[NP] ? 0x10 : 0));
			if (control != m_control_reg)
			{
				m_control_reg = control;
				reset_framing();
			}
		}
		break;

	default:
		break;
	}
}

u8 ay31015_device::sample_serial_input()
{
	if (m_serial_in_cb.has_targets())
		m_pins[SI] = m_serial_in_cb() ? 1 : 0;
	return u8(m_pins[SI]);
}

void ay31015_device::set_so(int level)
{
	m_pins[SO] = level;
	m_serial_out_cb(level);
}

void ay31015_device::refresh_pin(int pin, u8 bit, devcb_write_line &callback)
{
	s32 const level = (m_status_reg & bit) ? 1 : 0;
	if (level != m_pins[pin])
	{
		m_pins[pin] = level;
		callback(level);
	}
}

void ay31015_device::refresh_outputs()
{
	if (!m_pins[SWE])
	{
		refresh_pin(PE, STATUS_PE, m_parity_error_cb);
		refresh_pin(FE, STATUS_FE, m_framing_error_cb);
		refresh_pin(OR, STATUS_OR, m_overrun_cb);
		refresh_pin(DAV, STATUS_DAV, m_data_available_cb);
		refresh_pin(TBMT, STATUS_TBMT, m_tx_buffer_empty_cb);
	}
	refresh_pin(EOC, STATUS_EOC, m_end_of_char_cb);
}


//**************************************************************************
//  RECEIVER
//**************************************************************************

void ay31015_device::receive_clock_tick()
{
	u16 const n = --m_rx_pulses;
	switch (m_rx_state)
	{
	case IDLE:
		if (!sample_serial_input())
		{
			m_rx_state = START_BIT;
			m_rx_pulses = 15;
		}
		break;

	case START_BIT:
		if (n == 8)
		{
			// a line back at 1 in the middle of the start bit was noise
			if (sample_serial_input())
				m_rx_state = IDLE;
		}
		else if (n == 0)
		{
			m_rx_pulses = m_total_pulses;
			m_rx_state = DATA_BITS;
			m_rx_data = 0;
			m_rx_bit_count = 0;
			m_rx_parity = 0;
		}
		break;

	case DATA_BITS:
		if (n == 0)
		{
			m_rx_pulses = 16;
			m_rx_state = (m_control_reg & 0x10) ? FIRST_STOP_BIT : PARITY_BIT;
		}
		else if ((n & 15) == 0)
		{
			++m_rx_bit_count;
		}
		else if ((n & 15) == 8)
		{
			u8 const s = sample_serial_input();
			m_rx_parity ^= s;
			m_internal_sample = s;
			m_rx_data |= u8(s << (m_rx_bit_count & 7));
		}
		break;

	case PARITY_BIT:
		if (n == 8)
		{
			u8 const s = sample_serial_input();
			m_rx_parity ^= s;
			m_internal_sample = s;
		}
		else if (n == 0)
		{
			m_rx_pulses = 16;
			m_rx_state = FIRST_STOP_BIT;
			if (m_control_reg & 0x08)
				m_rx_parity = m_rx_parity ? 1 : 0;   // even parity: an odd count is an error
			else
				m_rx_parity = m_rx_parity ? 0 : 1;   // odd parity: an even count is an error
		}
		break;

	case FIRST_STOP_BIT:
		if (n == 8)
		{
			m_internal_sample = sample_serial_input();
		}
		else if (n == 7)
		{
			if (m_internal_sample)
			{
				m_status_reg &= ~STATUS_FE;
			}
			else
			{
				// no stop bit: the byte is held but not announced, and the
				// receiver waits for the line to return to 1
				m_status_reg |= STATUS_FE;
				m_rx_state = WAIT;
			}
			if (m_rx_parity && !(m_control_reg & 0x10))
				m_status_reg |= STATUS_PE;
			else
				m_status_reg &= ~STATUS_PE;
			if (m_status_reg & STATUS_DAV)
				m_status_reg |= STATUS_OR;
			else
				m_status_reg &= ~STATUS_OR;
			m_rx_buffer = m_rx_data;
			refresh_outputs();
		}
		else if (n == 6)
		{
			m_status_reg |= STATUS_DAV;
			refresh_outputs();
		}
		else if (n == 4)
		{
			if (m_second_stop_bit)
			{
				m_rx_state = SECOND_STOP_BIT;
				m_rx_pulses = u16(m_second_stop_bit - 3);
			}
		}
		else if (n == 0)
		{
			m_rx_state = IDLE;
		}
		break;

	case SECOND_STOP_BIT:
		if (n == 0)
			m_rx_state = WAIT;
		break;

	case WAIT:
		if (sample_serial_input())
			m_rx_state = IDLE;
		break;

	default:
		break;
	}
}

u8 ay31015_device::receive()
{
	if (m_clear_dav_on_read && !machine().side_effects_disabled())
	{
		m_status_reg &= ~STATUS_DAV;
		refresh_outputs();
	}
	return m_rx_buffer;
}


//**************************************************************************
//  TRANSMITTER
//**************************************************************************

void ay31015_device::transmit(u8 data)
{
	m_clock_wake_cb(1);
	if (m_status_reg & STATUS_TBMT)
	{
		m_tx_buffer = data;
		m_status_reg &= ~STATUS_TBMT;
		refresh_outputs();
	}
}

void ay31015_device::end_of_character()
{
	m_status_reg |= STATUS_EOC;
	if (m_status_reg & STATUS_TBMT)
	{
		m_tx_state = IDLE;
	}
	else
	{
		// a byte written during the character follows without an idle pulse
		m_tx_state = START_BIT;
		m_tx_pulses = 16;
	}
	refresh_outputs();
}

void ay31015_device::transmit_clock_tick()
{
	// a state that loads the counter for the next state does not count down
	u16 const c = m_tx_pulses;
	switch (m_tx_state)
	{
	case IDLE:
		if (!(m_status_reg & STATUS_TBMT))
		{
			m_tx_state = PREP_TIME;
			m_tx_pulses = 1;
		}
		break;

	case PREP_TIME:
		if (c == 1)
		{
			m_tx_state = START_BIT;
			m_tx_pulses = 16;
		}
		else
			--m_tx_pulses;
		break;

	case START_BIT:
		if (c == 16)
		{
			m_tx_data = m_tx_buffer;
			m_status_reg |= STATUS_TBMT;
			set_so(0);
			m_tx_parity = 0;
			m_status_reg &= ~STATUS_EOC;
			refresh_outputs();
		}
		if (c == 1)
		{
			m_tx_pulses = m_total_pulses;
			m_tx_state = DATA_BITS;
		}
		else
			--m_tx_pulses;
		break;

	case DATA_BITS:
		if ((c & 15) == 0)
		{
			int const bit = m_tx_data & 1;
			set_so(bit);
			m_tx_parity += u8(bit);
			m_tx_data >>= 1;
		}
		if (c == 1)
		{
			m_tx_pulses = 16;
			m_tx_state = (m_control_reg & 0x10) ? FIRST_STOP_BIT : PARITY_BIT;
		}
		else
			--m_tx_pulses;
		break;

	case PARITY_BIT:
		if (c == 16)
			set_so(((m_tx_parity & 1) == ((m_control_reg >> 3) & 1)) ? 1 : 0);
		if (c == 1)
		{
			m_tx_pulses = 16;
			m_tx_state = FIRST_STOP_BIT;
		}
		else
			--m_tx_pulses;
		break;

	case FIRST_STOP_BIT:
		if (c == 16)
			set_so(1);
		if (c == 1)
		{
			if (m_second_stop_bit)
			{
				m_tx_state = SECOND_STOP_BIT;
				m_tx_pulses = m_second_stop_bit;
			}
			else
				end_of_character();
		}
		else
			--m_tx_pulses;
		break;

	case SECOND_STOP_BIT:
		if (c == 1)
			end_of_character();
		else
			--m_tx_pulses;
		break;

	default:
		break;
	}
}


//**************************************************************************
//  CLOCK EDGE SKIPPING
//**************************************************************************

namespace {

constexpr u32 SKIP_FOREVER = ~u32(0);
// how far ahead the counters are looked at; a longer stretch is asked again
constexpr u32 SKIP_LOOKAHEAD = 64;

} // anonymous namespace

u32 ay31015_device::clock_skip_query()
{
	// an input read through its callback may change at any edge
	bool const pushed_input = !m_serial_in_cb.has_targets();

	// receiver: rising edges before the first one that acts, given the
	// pulse count each would leave
	u32 rx;
	switch (m_rx_state)
	{
	case IDLE:
		rx = (pushed_input && m_pins[SI]) ? SKIP_FOREVER : 0;
		break;
	case WAIT:
		rx = (pushed_input && !m_pins[SI]) ? SKIP_FOREVER : 0;
		break;
	default:
		for (rx = 0; rx < SKIP_LOOKAHEAD; ++rx)
		{
			u16 const n = u16(m_rx_pulses - rx - 1);
			bool acts;
			switch (m_rx_state)
			{
			case DATA_BITS: acts = (n & 7) == 0; break;
			case FIRST_STOP_BIT: acts = n == 8 || n == 7 || n == 6 || n == 4 || n == 0; break;
			case SECOND_STOP_BIT: acts = n == 0; break;
			default: acts = n == 8 || n == 0; break;
			}
			if (acts)
				break;
		}
		break;
	}
	if (!rx)
		return 0;

	// transmitter: falling edges before the first one that acts, given the
	// pulse count it finds
	u32 tx;
	if (m_tx_state == IDLE)
	{
		tx = (m_status_reg & STATUS_TBMT) ? SKIP_FOREVER : 0;
	}
	else
	{
		for (tx = 0; tx < SKIP_LOOKAHEAD; ++tx)
		{
			u16 const c = u16(m_tx_pulses - tx);
			bool acts = (c <= 1);
			switch (m_tx_state)
			{
			case START_BIT:
			case PARITY_BIT:
			case FIRST_STOP_BIT: acts = acts || c == 16; break;
			case DATA_BITS: acts = acts || (c & 15) == 0; break;
			case SECOND_STOP_BIT: break;
			default: acts = true; break;
			}
			if (acts)
				break;
		}
	}
	return std::min(rx, tx);
}

void ay31015_device::clock_edges_skipped(offs_t rising, u32 level)
{
	// the edges alternate from the level last seen: the falling ones number
	// as many as the rising ones, one more when the level went from 1 to 0,
	// one fewer from 0 to 1
	s32 const now = level ? 1 : 0;
	u32 const falling = u32(rising) + u32(m_pins[TCP]) - u32(now);
	m_rx_pulses = u16(m_rx_pulses - rising);
	if (m_tx_state != IDLE)
		m_tx_pulses = u16(m_tx_pulses - falling);
	m_pins[RCP] = now;
	m_pins[TCP] = now;
}
