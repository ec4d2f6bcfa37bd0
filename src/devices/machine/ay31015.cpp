// AY-3-1015 / AY-5-1013 UART.  Every receiver step runs on one rising edge
// of RCP and every transmitter step on one falling edge of TCP; the pulse
// counters count down through each bit (16 pulses).

#include "machine/ay31015.h"

#include <algorithm>
#include <array>
#include <bit>

#include "runtime/machine.h"
#include "runtime/save.h"
#include "strformat.h"

namespace {

// quiet steps, then none that ever acts until a pin changes (and every such
// change takes the clock's edges in first): no edge is armed, so a
// character's last steps and the rest that follows take no edge of their own
constexpr u32 SKIP_FOREVER = ~u32(0);
// how far ahead the steps are looked at; a longer stretch is asked again
constexpr u32 SKIP_LOOKAHEAD = 1024;

// the count of one bits of a byte (a character's data bits, or where they
// change): a table, as a host without a population count instruction
// would otherwise call out for it
constexpr std::array<u8, 256> ones_in = []
{
	std::array<u8, 256> table{};
	for (unsigned n = 0; n < 256; ++n)
		for (unsigned bit = n; bit; bit >>= 1)
			table[n] = u8(table[n] + (bit & 1));
	return table;
}();

} // anonymous namespace

DEFINE_DEVICE_TYPE(AY31015, ay31015_device, "ay31015", "AY-3-1015 UART")
DEFINE_DEVICE_TYPE(AY51013, ay51013_device, "ay51013", "AY-5-1013 UART")

ay31015_device::ay31015_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
	, device_clock_reader_interface(mconfig, *this)
	, m_serial_in_cb(*this)
	, m_serial_out_cb(*this)
	, m_parity_error_cb(*this)
	, m_framing_error_cb(*this)
	, m_overrun_cb(*this)
	, m_data_available_cb(*this)
	, m_tx_buffer_empty_cb(*this)
	, m_end_of_char_cb(*this)
	, m_so_line(*this)
{
	// SI's changes written ahead stay on its line until the steps read them
	read_on_line();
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
	m_si_pulled = m_serial_in_cb.has_targets();
	m_eoc_unheard = !m_end_of_char_cb.has_targets();
	m_so_line.connect(m_serial_out_cb);
}

bool ay31015_device::reads_clock_as_value(devcb_write_line const &line)
{
	// the steps run both halves: one clock on both clock pins
	return line.drives(*this, &ay31015_device::write_rcp_tcp);
}

serial_line::reader *ay31015_device::line_reader(devcb_write_line const &output)
{
	return output.drives(*this, &ay31015_device::write_si) ? this : nullptr;
}

void ay31015_device::on_start()
{
	save_item(m_pins, "m_pins");
	save_item(m_control_reg, "m_control_reg");
	save_item(m_status_reg, "m_status_reg");
	save_item(m_second_stop_bit, "m_second_stop_bit");
	save_item(m_total_pulses, "m_total_pulses");
	save_item(m_rx.sample, "m_internal_sample");
	save_item(m_rx.state, "m_rx_state");
	save_item(m_rx.data, "m_rx_data");
	save_item(m_rx_buffer, "m_rx_buffer");
	save_item(m_rx.bit_count, "m_rx_bit_count");
	save_item(m_rx.parity, "m_rx_parity");
	save_item(m_rx.pulses, "m_rx_pulses");
	save_item(m_tx.state, "m_tx_state");
	save_item(m_tx.data, "m_tx_data");
	save_item(m_tx_buffer, "m_tx_buffer");
	save_item(m_tx.parity, "m_tx_parity");
	save_item(m_tx.pulses, "m_tx_pulses");
	machine().save().add_load_check_callback(save_check_delegate(VORN_FUNC(ay31015_device::check_loaded_state), this));
	// changes of SI noted in a stretch are run, and the changes of SO
	// written ahead cut off, before the state is taken
	machine().save().add_before_save_callback(save_prepost_delegate(VORN_FUNC(ay31015_device::settle_before_save), this));
}

void ay31015_device::on_after_load()
{
	// the clock's stretch, if any, was saved without changes noted in it
	m_stretch_open = false;
	m_si_change_count = 0;
	m_so_ahead = 0;
	m_ahead_kept = false;
	m_tx_ahead.kept = false;
	m_tx_period = attotime::never;
	forget_wave();
	m_outputs_shown = shown_outputs();
	// changes written ahead on SI belong to the machine before the load
	if (read_line())
		read_line()->drop_unread();
}

// The loaded states select the steps; the bit count shifts a byte.
std::string ay31015_device::check_loaded_state() const
{
	if (m_rx.state > WAIT || m_tx.state > PREP_TIME)
		return util::string_format("%s: receiver or transmitter state %u/%u out of range", tag(), m_rx.state, m_tx.state);
	if (m_rx.bit_count > 8)
		return util::string_format("%s: received bit count %u out of range", tag(), m_rx.bit_count);
	return std::string();
}

void ay31015_device::on_reset()
{
	sync_to(machine().time());
	m_tx_period = attotime::never;
	m_rx.data = 0;
	if (!m_pins[CS])
	{
		m_control_reg = 0;
		reset_framing();
	}
	plan();
}

void ay31015_device::reset_framing_common()
{
	m_total_pulses = u16((5 + (m_control_reg & 3)) * 16);
	if (m_control_reg & 0x04)
		m_second_stop_bit = (m_control_reg & 3) ? 16 : 8;
	else
		m_second_stop_bit = 0;

	// a character cut short cuts the line after the changes it wrote ahead
	cut_serial_out();
	m_status_reg = STATUS_EOC | STATUS_TBMT;
	m_tx.state = IDLE;
	m_tx.data = 0;
	m_rx.state = WAIT;
	m_ahead_kept = false;
	m_tx_ahead.kept = false;
	m_pins[SO] = 1;
	m_pins[SI] = 1;
	m_pins[EOC] = 1;
	m_pins[TBMT] = 1;
	m_outputs_shown = shown_outputs();
	drive_so(1);
}

void ay31015_device::reset_framing()
{
	reset_framing_common();
	m_rx.data = 0;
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
	// hot path: the clock pins arrive millions of times a second
	s32 const state = level ? 1 : 0;
	if (pin == SI && !m_si_pulled)
	{
		// the changes written ahead on SI's line come first
		if (si_written_ahead())
			line_reached_now();
		// a line driven again at its level (a sender's bits) changes nothing
		if (state == m_pins[SI])
			return;
		// nor does a change that the skipped steps will sample in turn
		if (m_stretch_open && note_si_change(state))
			return;
	}
	// the clock's edges are taken in before anything changes here
	sync_to(machine().time());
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
	// settled: the next edge that acts is armed from here
	plan();
}

u8 ay31015_device::sample_serial_input()
{
	if (m_si_pulled)
		m_pins[SI] = m_serial_in_cb() ? 1 : 0;
	else if (si_written_ahead())
		read_si_until(machine().time(), false);
	return u8(m_pins[SI]);
}

void ay31015_device::drive_so(int level)
{
	m_so_line.driven(level);
	m_serial_out_cb(level);
}

// At the start bit, on the edge that puts it out: the character's other
// changes of SO go to the line now, each with the time of its edge, as
// far as the line takes them.  The data bits, the parity bit and the stop
// bit follow every 16 falling edges of TCP.
void ay31015_device::write_character_ahead()
{
	if (!m_so_changes_only || m_catching_up || !m_so_line.reads_ahead() || !clock_source())
		return;
	// (the wave keeps its period until it says it changes)
	if (m_tx_period.is_never())
		m_tx_period = clock_source()->wave().period;
	attotime const period = m_tx_period;
	if (period.is_never() || period.is_zero())
		return;
	// the character's levels after its start bit, in turn: the data bits
	// (least significant first), the parity bit, the stop bit; a change
	// wherever one differs from the level before it
	unsigned const bits = 5 + (m_control_reg & 3);
	u32 const data = m_tx.data & ((1U << bits) - 1U);
	u32 levels = data;
	unsigned length = bits;
	if (!(m_control_reg & 0x10))
		levels |= u32((ones_in[data] & 1) == ((m_control_reg >> 3) & 1)) << length++;
	levels |= 1U << length++;
	u32 differ = (levels ^ ((levels << 1) | u32(m_pins[SO]))) & ((1U << length) - 1U);
	// bit n's edge 16 n edges after the start bit's, the edges a whole
	// period apart: for a period under 1/256 s, in the attoseconds with one
	// carry into the seconds (the time's own arithmetic gives the same)
	attotime const now = machine().time();
	bool const plain = !period.seconds() && period.attoseconds() < ATTOSECONDS_PER_SECOND / 256 && now.seconds() >= 0 && now.seconds() < attotime::MAX_SECONDS;
	std::span<serial_line::change, 16> const changes = m_so_line.room_ahead();
	unsigned count = 0;
	while (differ)
	{
		unsigned const n = unsigned(std::countr_zero(differ));
		differ &= differ - 1;
		attotime edge;
		if (plain)
		{
			attoseconds_t attoseconds = now.attoseconds() + period.attoseconds() * attoseconds_t(16 * (n + 1));
			s32 seconds = now.seconds();
			if (attoseconds >= ATTOSECONDS_PER_SECOND)
			{
				attoseconds -= ATTOSECONDS_PER_SECOND;
				++seconds;
			}
			edge = attotime(seconds, attoseconds);
		}
		else
			edge = now + period * (16 * (n + 1));
		changes[count++] = serial_line::change{ edge, s32((levels >> n) & 1) };
	}
	m_so_ahead = m_so_line.write_ahead(count) ? u8(count) : 0;
}

// The line is cut before the changes still to come: from here SO
// goes out change by change.  The transmitter has caught up to now.
void ay31015_device::cut_serial_out()
{
	if (!m_so_ahead)
		return;
	m_so_ahead = 0;
	m_tx_ahead.kept = false;
	m_so_line.cut_after(machine().time());
}

void ay31015_device::clock_wave_changing()
{
	m_tx_period = attotime::never;
	device_clock_reader_interface::clock_wave_changing();
	cut_serial_out();
}

// one output pin to the level of its status bit, which differs from it;
// returns the pins of `shown` still to change (a callback may look at the
// chip again and change the status: the image is the pins' now)
[[gnu::always_inline]] inline u8 ay31015_device::refresh_pin(int pin, u8 bit, devcb_write_line &callback, u8 shown)
{
	s32 const level = (m_status_reg & bit) ? 1 : 0;
	m_pins[pin] = level;
	m_outputs_shown = u8(m_outputs_shown ^ bit);
	callback(level);
	return u8((m_status_reg ^ m_outputs_shown) & shown);
}

// the levels of the status outputs as the bits of the status register
u8 ay31015_device::shown_outputs() const
{
	return u8((m_pins[PE] ? STATUS_PE : 0) | (m_pins[FE] ? STATUS_FE : 0) | (m_pins[OR] ? STATUS_OR : 0)
			| (m_pins[DAV] ? STATUS_DAV : 0) | (m_pins[TBMT] ? STATUS_TBMT : 0) | (m_pins[EOC] ? STATUS_EOC : 0));
}

// The output pins to the status bits they show, in turn where one differs:
// PE, FE, OR, DAV, TBMT (with SWE low), then EOC.
void ay31015_device::refresh_outputs()
{
	// hot path: a few times a character, mostly with one pin to change
	u8 const shown = shown_status();
	u8 changed = u8((m_status_reg ^ m_outputs_shown) & shown);
	if (!changed)
		return;
	if (changed & STATUS_PE)
		changed = refresh_pin(PE, STATUS_PE, m_parity_error_cb, shown);
	if (changed & STATUS_FE)
		changed = refresh_pin(FE, STATUS_FE, m_framing_error_cb, shown);
	if (changed & STATUS_OR)
		changed = refresh_pin(OR, STATUS_OR, m_overrun_cb, shown);
	if (changed & STATUS_DAV)
		changed = refresh_pin(DAV, STATUS_DAV, m_data_available_cb, shown);
	if (changed & STATUS_TBMT)
		changed = refresh_pin(TBMT, STATUS_TBMT, m_tx_buffer_empty_cb, shown);
	if (changed & STATUS_EOC)
		refresh_pin(EOC, STATUS_EOC, m_end_of_char_cb, shown);
}


//**************************************************************************
//  RECEIVER
//**************************************************************************

// How the receiver reads SI at its steps, and whether a step may present a
// byte or its status.  A step that reads SI to choose its way decides on it;
// the others only sample it.  A reading of -1 (or a refused presentation)
// stops the run before the step.

// SI over a run of steps: its level at the first, and the changes that
// follow, each with the count of rising edges before it; a step sees the
// changes that came before its edge.
struct ay31015_device::si_timeline
{
	si_change const *changes = nullptr;
	unsigned count = 0;
	s32 first_level = 1;
};

namespace {

// The registers a look ahead had before the step of the first quiet
// character end it passed (the step has counted its pulse down already),
// and that step: the catch-up runs it and those after it with their effects.
template <typename Regs>
void keep_end(Regs const &r, u32 step, Regs &kept, u32 &kept_step)
{
	kept = r;
	kept.pulses = u16(r.pulses + 1);
	kept_step = step;
}

// A receiver's look ahead passing quiet character ends (only when
// allowed), with the registers before the first one's step
template <typename Regs>
struct character_end_mark
{
	bool may_pass = false;
	bool passed = false;
	Regs before{};
	u32 step = 0;
	bool pass(Regs const &r, u32 at)
	{
		if (may_pass && !passed)
			keep_end(r, at, before, step);
		passed = passed || may_pass;
		return may_pass;
	}
};

} // anonymous namespace

// On time, edge by edge: SI as it is now.
struct ay31015_device::rx_on_time
{
	ay31015_device &uart;
	int sample() { return uart.sample_serial_input(); }
	int decide() { return uart.sample_serial_input(); }
	bool present() { return true; }
	void pass_character_end(rx_regs const &) { }
};

// SI pushed in (through write_si or its line) as the steps of a run meet
// it, one step after another.
struct ay31015_device::rx_caught_up
{
	static constexpr bool LOOKS_AHEAD = false;
	ay31015_device &uart;
	bool const pushed;
	si_timeline const si;
	unsigned taken = 0;
	s32 si_level = si.first_level;
	u32 step = 0;
	s32 level()
	{
		while (taken < si.count && si.changes[taken].edges_passed <= step)
			si_level = si.changes[taken++].level;
		return si_level;
	}
	int sample() { return pushed ? level() : uart.sample_serial_input(); }
	int decide() { return sample(); }
	bool present() { return true; }
	void pass_character_end(rx_regs const &) { }
	// every sample of a data bit is taken: the data bits pass in strides
	bool strides() const { return true; }
	// the steps from this one on that see the level SI has at it
	u32 steady()
	{
		level();
		return (taken < si.count) ? si.changes[taken].edges_passed - step : SKIP_FOREVER;
	}
};

// Looked ahead on a copy of the registers: SI pushed in keeps its level,
// SI read through the callback may change at any step; nothing is
// presented.
struct ay31015_device::rx_looked_ahead
{
	static constexpr bool LOOKS_AHEAD = true;
	bool const pushed;
	s32 const si;
	u32 step = 0;
	// the last step that reads SI to choose its way (one past it)
	u32 last_decision = 0;
	int sample() { return pushed ? si : -1; }
	int decide()
	{
		if (!pushed)
			return -1;
		last_decision = step + 1;
		return si;
	}
	bool present() { return false; }
	// a quiet character end passed (only when allowed), and the registers
	// before its step
	character_end_mark<rx_regs> end{};
	bool pass_character_end(rx_regs const &r) { return end.pass(r, step); }
	s32 level() { return si; }
	u32 steady() { return SKIP_FOREVER; }
	// SI pushed in is sampled as it is: the data bits pass in strides
	bool strides() const { return pushed; }
};

// The same with SI's changes written ahead on its line: each step reads
// the level its edge finds there.
struct ay31015_device::rx_read_ahead : rx_caught_up
{
	static constexpr bool LOOKS_AHEAD = true;
	u32 last_decision = 0;
	int sample() { return level(); }
	int decide()
	{
		last_decision = step + 1;
		return level();
	}
	bool present() { return false; }
	character_end_mark<rx_regs> end{};
	bool pass_character_end(rx_regs const &r) { return end.pass(r, step); }
};

// One step of the receiver, on a rising edge of RCP; false when `in` stops
// the run before it.
template <typename Input>
[[gnu::always_inline]] inline bool ay31015_device::step(rx_regs &r, Input &in)
{
	u16 const n = --r.pulses;
	switch (r.state)
	{
	case IDLE:
	{
		int const s = in.decide();
		if (s < 0)
			return false;
		if (!s)
		{
			r.state = START_BIT;
			r.pulses = 15;
		}
		break;
	}

	case START_BIT:
		if (n == 8)
		{
			// a line back at 1 in the middle of the start bit was noise
			int const s = in.decide();
			if (s < 0)
				return false;
			if (s)
				r.state = IDLE;
		}
		else if (n == 0)
		{
			r.pulses = m_total_pulses;
			r.state = DATA_BITS;
			r.data = 0;
			r.bit_count = 0;
			r.parity = 0;
		}
		break;

	case DATA_BITS:
		if (n == 0)
		{
			r.pulses = 16;
			r.state = (m_control_reg & 0x10) ? FIRST_STOP_BIT : PARITY_BIT;
		}
		else if ((n & 15) == 0)
		{
			++r.bit_count;
		}
		else if ((n & 15) == 8)
		{
			int const s = in.sample();
			if (s < 0)
				return false;
			r.parity ^= u8(s);
			r.sample = u8(s);
			r.data |= u8(s << (r.bit_count & 7));
		}
		break;

	case PARITY_BIT:
		if (n == 8)
		{
			int const s = in.sample();
			if (s < 0)
				return false;
			r.parity ^= u8(s);
			r.sample = u8(s);
		}
		else if (n == 0)
		{
			r.pulses = 16;
			r.state = FIRST_STOP_BIT;
			if (m_control_reg & 0x08)
				r.parity = r.parity ? 1 : 0;   // even parity: an odd count is an error
			else
				r.parity = r.parity ? 0 : 1;   // odd parity: an even count is an error
		}
		break;

	case FIRST_STOP_BIT:
		if (n == 8)
		{
			int const s = in.sample();
			if (s < 0)
				return false;
			r.sample = u8(s);
		}
		else if (n == 7)
		{
			if (!in.present())
			{
				// looking ahead: a character end that changes no output pin
				// passes, its byte and status bits set as the steps catch up
				// (a read of the byte catches up first); the registers run
				// ahead are those it leaves, as it keeps the receiver's state
				if constexpr (requires { in.end.passed; })
					if (quiet_character_end(r) && in.pass_character_end(r))
						break;
				return false;
			}
			if (r.sample)
			{
				m_status_reg &= ~STATUS_FE;
			}
			else
			{
				// no stop bit: the byte is held but not announced, and the
				// receiver waits for the line to return to 1
				m_status_reg |= STATUS_FE;
				r.state = WAIT;
			}
			if (r.parity && !(m_control_reg & 0x10))
				m_status_reg |= STATUS_PE;
			else
				m_status_reg &= ~STATUS_PE;
			if (m_status_reg & STATUS_DAV)
				m_status_reg |= STATUS_OR;
			else
				m_status_reg &= ~STATUS_OR;
			m_rx_buffer = r.data;
			// (mostly the pins keep their levels)
			if ((m_status_reg ^ m_outputs_shown) & shown_status())
				refresh_outputs();
		}
		else if (n == 6)
		{
			if (!in.present())
				return false;
			m_status_reg |= STATUS_DAV;
			refresh_outputs();
		}
		else if (n == 4)
		{
			if (m_second_stop_bit)
			{
				r.state = SECOND_STOP_BIT;
				r.pulses = u16(m_second_stop_bit - 3);
			}
		}
		else if (n == 0)
		{
			r.state = IDLE;
		}
		break;

	case SECOND_STOP_BIT:
		if (n == 0)
			r.state = WAIT;
		break;

	case WAIT:
	{
		int const s = in.decide();
		if (s < 0)
			return false;
		if (s)
			r.state = IDLE;
		break;
	}

	default:
		break;
	}
	return true;
}

void ay31015_device::receive_clock_tick()
{
	m_ahead_kept = false;
	rx_on_time in{ *this };
	step(m_rx, in);
}

u8 ay31015_device::receive()
{
	// a character end the clock's stretch passed may have come: the steps
	// catch up first (a catch-up changes nothing a later one would not)
	bool const catch_up_first = m_end_unseen;
	if (catch_up_first)
		sync_to(machine().time());
	if (m_clear_dav_on_read && !machine().side_effects_disabled())
	{
		m_status_reg &= ~STATUS_DAV;
		refresh_outputs();
	}
	if (catch_up_first)
		plan();
	return m_rx_buffer;
}


//**************************************************************************
//  TRANSMITTER
//**************************************************************************

void ay31015_device::transmit(u8 data)
{
	sync_to(machine().time());
	if (m_status_reg & STATUS_TBMT)
	{
		m_tx_buffer = data;
		m_status_reg &= ~STATUS_TBMT;
		refresh_outputs();
	}
	plan();
}

void ay31015_device::end_of_character(tx_regs &t)
{
	m_status_reg |= STATUS_EOC;
	after_character(t);
	refresh_outputs();
}

// What follows a character: rest, or a byte written during the character
// without an idle pulse.
void ay31015_device::after_character(tx_regs &t) const
{
	if (m_status_reg & STATUS_TBMT)
	{
		t.state = IDLE;
	}
	else
	{
		t.state = START_BIT;
		t.pulses = 16;
	}
}

// What the transmitter's steps do outside the chip.  On time and caught up
// alike, they act: each bit goes to SO, the holding register empties, the
// character ends.
struct ay31015_device::tx_on_time
{
	static constexpr bool LOOKS_AHEAD = false;
	ay31015_device &uart;
	u32 step = 0;
	bool acts() { return true; }
	bool strides() const { return true; }
	bool put(s32 bit) { uart.set_so(bit); return true; }
	bool end_character(tx_regs &t) { uart.end_of_character(t); return true; }
};

// Looked ahead on a copy of the registers: only a bit that changes nothing
// on the line passes, one that repeats its level (SO reported at its
// changes) or whose change was written ahead already; the end of a
// character passes while nothing hears of EOC (the flag is set when the
// steps are caught up, the other status bits stay as they are).
struct ay31015_device::tx_looked_ahead
{
	static constexpr bool LOOKS_AHEAD = true;
	ay31015_device const &uart;
	bool const changes_only;
	bool const eoc_unheard;
	s32 so;
	u32 ahead;
	u32 step = 0;
	// the first character end passed: the registers and SO before its step
	bool end_passed = false;
	tx_regs before_end{};
	u32 end_step = 0;
	s32 so_at_end = 1;
	u32 ahead_at_end = 0;
	bool acts() { return false; }
	bool strides() const { return true; }
	bool end_character(tx_regs &t)
	{
		if (!eoc_unheard)
			return false;
		if (!end_passed)
		{
			// (the step ending a character has not counted its pulse down)
			end_passed = true;
			before_end = t;
			end_step = step;
			so_at_end = so;
			ahead_at_end = ahead;
		}
		uart.after_character(t);
		return true;
	}
	bool put(s32 bit)
	{
		if (!changes_only)
			return false;
		if (bit == so)
			return true;
		if (!ahead)
			return false;
		--ahead;
		so = bit;
		return true;
	}
};

// One step of the transmitter, on a falling edge of TCP; false when `out`
// stops the run before it.  A state that loads the counter for the next
// state does not count down.
template <typename Output>
[[gnu::always_inline]] inline bool ay31015_device::step(tx_regs &t, Output &out)
{
	u16 const c = t.pulses;
	// the data bits first: they take most of a character's steps
	if (t.state == DATA_BITS)
	{
		if ((c & 15) == 0)
		{
			s32 const bit = t.data & 1;
			if (!out.put(bit))
				return false;
			t.parity += u8(bit);
			t.data >>= 1;
		}
		if (c == 1)
		{
			t.pulses = 16;
			t.state = (m_control_reg & 0x10) ? FIRST_STOP_BIT : PARITY_BIT;
		}
		else
			--t.pulses;
		return true;
	}
	switch (t.state)
	{
	case IDLE:
		if (!(m_status_reg & STATUS_TBMT))
		{
			t.state = PREP_TIME;
			t.pulses = 1;
		}
		break;

	case PREP_TIME:
		if (c == 1)
		{
			t.state = START_BIT;
			t.pulses = 16;
		}
		else
			--t.pulses;
		break;

	case START_BIT:
		if (c == 16)
		{
			if (!out.acts())
				return false;
			t.data = m_tx_buffer;
			m_status_reg |= STATUS_TBMT;
			out.put(0);
			t.parity = 0;
			m_status_reg &= ~STATUS_EOC;
			write_character_ahead();
			refresh_outputs();
		}
		if (c == 1)
		{
			t.pulses = m_total_pulses;
			t.state = DATA_BITS;
		}
		else
			--t.pulses;
		break;

	case PARITY_BIT:
		if (c == 16 && !out.put(((t.parity & 1) == ((m_control_reg >> 3) & 1)) ? 1 : 0))
			return false;
		if (c == 1)
		{
			t.pulses = 16;
			t.state = FIRST_STOP_BIT;
		}
		else
			--t.pulses;
		break;

	case FIRST_STOP_BIT:
		if (c == 16 && !out.put(1))
			return false;
		if (c == 1)
		{
			// the character ends here or goes on to its second stop bit
			if (m_second_stop_bit)
			{
				t.state = SECOND_STOP_BIT;
				t.pulses = m_second_stop_bit;
			}
			else if (!out.end_character(t))
				return false;
		}
		else
			--t.pulses;
		break;

	case SECOND_STOP_BIT:
		if (c == 1)
		{
			if (!out.end_character(t))
				return false;
		}
		else
			--t.pulses;
		break;

	default:
		break;
	}
	return true;
}

void ay31015_device::transmit_clock_tick()
{
	m_tx_ahead.kept = false;
	tx_on_time out{ *this };
	step(m_tx, out);
}


//**************************************************************************
//  CLOCK EDGE SKIPPING
//**************************************************************************


// The receiver's steps from a pulse count that only count down, in the
// given state, before the next one that does more: each step that samples
// or changes the state counts (a look ahead takes the samples too, so that
// the registers it reaches are those the catch-up would).
[[gnu::always_inline]] inline u16 ay31015_device::rx_counting_steps(u8 state, u16 pulses)
{
	// steps before the one that leaves count n
	auto const upto = [pulses] (u16 n) { return u16(pulses - 1 - n); };
	switch (state)
	{
	case START_BIT:
		return std::min(upto(8), upto(0));
	case DATA_BITS:
		// (the ends of the bits count on as the counter passes them)
		return std::min(upto(0), u16(upto(8) & 15));
	case PARITY_BIT:
		return std::min(upto(8), upto(0));
	case FIRST_STOP_BIT:
		// pairwise: the compiler unrolls it, where a list is a loop
		return std::min(std::min(std::min(upto(8), upto(7)), std::min(upto(6), upto(4))), upto(0));
	case SECOND_STOP_BIT:
		return upto(0);
	default:
		// at rest every step looks at the line
		return 0;
	}
}

// The receiver's steps from here that only count down, as a count of edges
// to pass at once: those before the next step that does more, or, at rest
// on a line pushed in that keeps its level (idle on 1, waiting on 0), every
// step while it keeps it.
template <typename Input>
[[gnu::always_inline]] inline u32 ay31015_device::counting_steps(rx_regs const &r, Input &in)
{
	if (in.pushed && (r.state == IDLE || r.state == WAIT) && (r.state == IDLE) == (in.level() != 0))
		return in.steady();
	return rx_counting_steps(r.state, r.pulses);
}

// The same for the transmitter: idle with nothing to send, it rests until
// transmit fills the holding register (which takes the edges in); the pulse
// counter stands still meanwhile.
template <typename Output>
[[gnu::always_inline]] inline u32 ay31015_device::counting_steps(tx_regs const &t, Output &)
{
	if (t.state == IDLE)
		return (m_status_reg & STATUS_TBMT) ? SKIP_FOREVER : 0;
	return tx_counting_steps(t.state, t.pulses);
}

// Up to `steps` steps of the receiver or the transmitter in turn, on their
// edges of the clock; returns how many ran, or SKIP_FOREVER when looking
// ahead reaches a rest that lasts until a pin changes.  The steps that only
// count down pass at once.
template <typename Regs, typename Policy>
[[gnu::always_inline]] inline u32 ay31015_device::run_steps(Regs &r, u32 steps, Policy &p, u32 from)
{
	for (u32 k = from; k < steps; ++k)
	{
		p.step = k;
		if constexpr (requires { p.strides(); })
			if (r.state == DATA_BITS && p.strides())
			{
				k = data_bits_stride(r, k, steps, p);
				if (k >= steps)
					return steps;
				p.step = k;
			}
		u32 const counting = counting_steps(r, p);
		if (Policy::LOOKS_AHEAD && counting == SKIP_FOREVER)
			return SKIP_FOREVER;
		if (counting >= steps - k)
		{
			r.count_down(steps - k);
			return steps;
		}
		r.count_down(counting);
		k += counting;
		p.step = k;
		if (!step(r, p))
			return k;
	}
	return steps;
}

// The receiver's steps within the data bits from step `k` on, up to `steps`
// or the one that leaves them, at once: the samples in the middle of each
// bit are taken in turn, each shifted in at the bit count the ends of the
// bits passed before it give, and the bit count moves on by the ends passed.
// Returns the step it stopped before.
template <typename Input>
[[gnu::always_inline]] inline u32 ay31015_device::data_bits_stride(rx_regs &r, u32 k, u32 steps, Input &in)
{
	// the pulse count the first of them leaves, and how many stay in the bits
	u32 const first = u16(r.pulses - 1);
	u32 const stay = std::min(steps - k, first);
	if (!stay)
		return k;
	u32 const last = first - stay + 1;
	u8 data = r.data;
	u8 parity = r.parity;
	u8 sample = r.sample;
	// the samples leave counts 8, 24, 40 ...: the first at or below `first`
	for (u32 n = first - ((first - 8) & 15); n >= last && n <= first; n -= 16)
	{
		in.step = k + (first - n);
		int const s = in.sample();
		parity ^= u8(s);
		sample = u8(s);
		data |= u8(s << (u8(r.bit_count + (first >> 4) - (n >> 4)) & 7));
	}
	r.data = data;
	r.parity = parity;
	r.sample = sample;
	r.bit_count = u8(r.bit_count + (first >> 4) - ((first - stay) >> 4));
	r.pulses = u16(r.pulses - stay);
	return k + stay;
}

// The transmitter's steps within the data bits from step `k` on, up to
// `steps` or the one that leaves them, at once: each bit goes out on its
// step in turn.  Returns the step it stopped before (one whose bit `out`
// refuses, left to run as a step).
template <typename Output>
[[gnu::always_inline]] inline u32 ay31015_device::data_bits_stride(tx_regs &t, u32 k, u32 steps, Output &out)
{
	u32 const c = t.pulses;
	if (c < 2)
		return k;
	u32 const stay = std::min(steps - k, c - 1);
	u32 const last = c - stay + 1;
	u8 data = t.data;
	u8 parity = t.parity;
	for (u32 b = c & ~15u; b >= last && b; b -= 16)
	{
		s32 const bit = data & 1;
		out.step = k + (c - b);
		if (!out.put(bit))
		{
			t.data = data;
			t.parity = parity;
			t.pulses = u16(b);
			return k + (c - b);
		}
		parity = u8(parity + bit);
		data >>= 1;
	}
	t.data = data;
	t.parity = parity;
	t.pulses = u16(c - stay);
	return k + stay;
}

// The receiver's steps from now that change nothing outside the chip: the
// counters and the state move, the bits are shifted in, but no output pin
// changes and no status bit or received byte is presented.  With SI pushed
// in through write_si, every change of the line takes the edges in first, so a
// step caught up later samples the level it would have sampled on time;
// with SI read through its callback, a sampling step must come on time.
u32 ay31015_device::rx_quiet_steps(bool pushed_input, s32 si, u32 &last_decision, bool &end_unseen)
{
	// at rest on a line pushed in that keeps its level (idle on 1, waiting
	// on 0) no step acts until a pin changes
	end_unseen = false;
	if (pushed_input && rests_on(m_rx.state, si))
	{
		last_decision = SKIP_FOREVER;
		return SKIP_FOREVER;
	}
	// the last steps of a stop bit whose byte is presented only count down
	// to rest, where the line keeps its level: none that acts follows
	if (pushed_input && si && m_rx.state == FIRST_STOP_BIT && !m_second_stop_bit && m_rx.pulses >= 1 && m_rx.pulses <= 6)
	{
		rx_regs r = m_rx;
		r.state = IDLE;
		r.pulses = 0;
		last_decision = SKIP_FOREVER;
		keep_look_ahead(r, SKIP_FOREVER, m_rx.pulses, false, r, 0, si_timeline{ nullptr, 0, si });
		return SKIP_FOREVER;
	}
	rx_regs r = m_rx;
	rx_looked_ahead in{ pushed_input, si };
	in.end.may_pass = !m_ends_on_time;
	u32 const quiet = run_steps(r, SKIP_LOOKAHEAD, in);
	// the steps after the lookahead are not looked at: any of them may read SI
	last_decision = (quiet >= SKIP_LOOKAHEAD) ? SKIP_FOREVER : in.last_decision;
	end_unseen = in.end.passed;
	if (pushed_input)
		keep_look_ahead(r, quiet, in.step, in.end.passed, in.end.before, in.end.step, si_timeline{ nullptr, 0, si });
	return quiet;
}

// What a look ahead on SI pushed in reached, kept for the catch-up: the
// registers after its quiet steps (before the step that stopped it, or at
// the rest it reached), or before the first quiet character end it passed,
// whose effects the catch-up must have.
// (a look ahead that stopped at its first step keeps nothing: the catch-up
// has nothing to pass)
void ay31015_device::keep_look_ahead(rx_regs r, u32 quiet, u32 at, bool end_passed, rx_regs const &before_end, u32 end_step, si_timeline const &si)
{
	u32 const kept = end_passed ? end_step : (quiet == SKIP_FOREVER) ? at : quiet;
	if (!kept)
		return;
	if (end_passed)
		r = before_end;
	else if (quiet < SKIP_LOOKAHEAD)
		r.pulses = u16(r.pulses + 1);   // the step that stopped the run had counted its pulse down
	m_ahead_regs = r;
	m_ahead_step = kept;
	m_ahead_from = m_rx;
	m_ahead_si_count = si.count;
	m_ahead_si_first = si.first_level;
	m_ahead_si_when = m_si_line_first;
	m_ahead_kept = true;
}

// Whether the catch-up meets what the look ahead kept: the registers it
// started from and SI over its steps the same.
bool ay31015_device::look_ahead_holds(si_timeline const &si) const
{
	return m_rx == m_ahead_from && si.count == m_ahead_si_count && si.first_level == m_ahead_si_first
		&& (!si.count || (si.changes == m_si_line && m_si_line_first == m_ahead_si_when));
}

// The same with changes of SI written ahead on its line.
u32 ay31015_device::rx_quiet_steps_read_ahead(si_timeline const &si, u32 &last_decision, bool &end_unseen)
{
	rx_regs r = m_rx;
	rx_read_ahead in{ { *this, true, si } };
	in.end.may_pass = !m_ends_on_time;
	u32 const quiet = run_steps(r, SKIP_LOOKAHEAD, in, rx_character_ahead(r, in));
	last_decision = (quiet >= SKIP_LOOKAHEAD) ? SKIP_FOREVER : in.last_decision;
	end_unseen = in.end.passed;
	keep_look_ahead(r, quiet, in.step, in.end.passed, in.end.before, in.end.step, si);
	return quiet;
}

// A character read ahead from rest (or the end of the character before
// it), its changes on SI's line: the steps from there to the sample of its
// stop bit taken at once.  The
// start bit is the first step that finds SI low, checked in its middle; the
// data bits (and the parity bit) are sampled in the middle of each, every
// 16 steps, at the levels the line has there; the registers are those the
// steps leave before the one after the stop bit's sample (which presents the
// byte).  Returns how many steps that is; 0, the registers and the line's
// reading as they were, where the receiver is not at rest, the start bit
// was noise, or the character does not end within the look ahead.
u32 ay31015_device::rx_character_ahead(rx_regs &r, rx_read_ahead &in) const
{
	u32 const total = m_total_pulses;
	if ((total & 15) || !total || total > 128)
		return 0;
	// (the last steps of a stop bit whose byte is presented only count down
	// to rest)
	u32 const rest = (r.state == FIRST_STOP_BIT && !m_second_stop_bit && r.pulses >= 1 && r.pulses <= 6) ? r.pulses : 0;
	if (!rest && r.state != IDLE)
		return 0;
	// the line at a step: the level of the last change before its edge
	// (the steps come in order: the reading moves on, as the steps' does)
	si_change const *const changes = in.si.changes;
	unsigned const count = in.si.count;
	unsigned taken = 0;
	s32 level = in.si.first_level;
	auto const level_at = [&] (u32 step)
	{
		while (taken < count && changes[taken].edges_passed <= step)
			level = changes[taken++].level;
		return level;
	};
	// the first step at rest that finds the line low (the steps before it
	// pass as the line keeps its level)
	u32 start = rest;
	level_at(start);
	while (level && taken < count)
	{
		start = changes[taken].edges_passed;
		level_at(start);
	}
	// (a start bit beyond the look ahead is not looked at)
	if (level || start >= SKIP_LOOKAHEAD)
		return 0;
	bool const parity_bit = !(m_control_reg & 0x10);
	// the first data bit's step, and the first stop bit's
	u32 const data_from = start + 16;
	u32 const stop_from = data_from + total + (parity_bit ? 16 : 0);
	if (stop_from + 10 >= SKIP_LOOKAHEAD || level_at(start + 7))
		return 0;
	// the line read at each step that reads it to choose its way: the last
	// of them is the middle of the start bit
	in.last_decision = start + 8;
	// the samples come every 16 steps, from the middle of the first data bit
	// to that of the stop bit, on the level of the start bit: each change up
	// to the last sets the level of those from the first after it, in turn
	u32 const bits = total >> 4;
	u32 const last = bits + (parity_bit ? 1 : 0);
	u32 levels = 0;
	while (taken < count)
	{
		// (a change after the middle of the start bit, the sample before)
		u32 const first = (changes[taken].edges_passed - (start + 8)) >> 4;
		if (first > last)
			break;
		level = changes[taken++].level;
		levels = level ? (levels | (~0u << first)) : (levels & ~(~0u << first));
	}
	u8 const data = u8(levels & ((1u << bits) - 1));
	u8 parity = u8(ones_in[data] & 1);
	if (parity_bit)
	{
		parity ^= u8((levels >> bits) & 1);
		// even parity: an odd count is an error; odd parity: an even count
		parity = (m_control_reg & 0x08) ? parity : u8(parity ^ 1);
	}
	r.state = FIRST_STOP_BIT;
	r.pulses = 8;
	r.data = data;
	r.bit_count = u8(bits - 1);
	r.parity = parity;
	r.sample = u8((levels >> last) & 1);
	// the steps after these read the line from here on
	in.taken = taken;
	in.si_level = level;
	in.step = stop_from + 8;
	return stop_from + 8;
}

// The end of a character with its stop bit high keeps the receiver's state
// and sets FE, PE and OR from the character and DAV: quiet when the pins
// that show the status keep their levels (with SWE high they show none).
// A run looked ahead passes the data and parity samples without taking
// them, so a character with a parity bit ends on its edge.
bool ay31015_device::quiet_character_end(rx_regs const &r) const
{
	if (!r.sample || !(m_control_reg & 0x10))
		return false;
	u8 status = u8(m_status_reg & ~(STATUS_FE | STATUS_PE | STATUS_OR));
	if (m_status_reg & STATUS_DAV)
		status |= STATUS_OR;
	auto const keeps = [this, status] (int pin, u8 bit) { return ((status & bit) ? 1 : 0) == m_pins[pin]; };
	if (!keeps(EOC, STATUS_EOC))
		return false;
	return m_pins[SWE] || (keeps(PE, STATUS_PE) && keeps(FE, STATUS_FE) && keeps(OR, STATUS_OR) && keeps(DAV, STATUS_DAV) && keeps(TBMT, STATUS_TBMT));
}

// The transmitter's steps from a state and pulse count that only count its
// pulse counter down, before the next one that does more (loads a bit,
// changes the state).
[[gnu::always_inline]] inline u16 ay31015_device::tx_counting_steps(u8 state, u16 c)
{
	// the data bits first: they take most of a character's steps
	if (state == DATA_BITS)
		return std::min(u16(c - 1), u16(c & 15));
	switch (state)
	{
	case PREP_TIME:
	case SECOND_STOP_BIT:
		return u16(c - 1);
	case START_BIT:
	case PARITY_BIT:
	case FIRST_STOP_BIT:
		return (c == 16) ? 0 : u16(c - 1);
	default:
		return 0;
	}
}

// The transmitter's steps from now that change nothing outside the chip:
// every bit it puts on SO, and the holding register and end of character
// flags, come on time.  With SO reported only when it changes, a bit that
// repeats the level on the line is no such step, nor is one whose change
// was written ahead: it is on the line already.
//
// What it reached is kept for the catch-up as for the receiver: the
// registers and SO after its quiet steps, or before the first character end
// it passed (whose flag the catch-up sets).  Every bit it passed changes
// nothing the catch-up's would not: SO ends at the level it reached, with
// the changes written ahead that it met taken off.
u32 ay31015_device::tx_quiet_steps()
{
	// idle with nothing to send, it rests until transmit fills the holding
	// register
	if (m_tx.state == IDLE && (m_status_reg & STATUS_TBMT))
		return SKIP_FOREVER;
	tx_regs t = m_tx;
	tx_looked_ahead out{ *this, m_so_changes_only, m_eoc_unheard, m_pins[SO], m_so_ahead };
	u32 const quiet = run_steps(t, SKIP_LOOKAHEAD, out, tx_character_ahead(t, out));
	u32 const kept = out.end_passed ? out.end_step : (quiet == SKIP_FOREVER) ? out.step : quiet;
	if (kept)
	{
		m_tx_ahead.from = m_tx;
		m_tx_ahead.so_from = m_pins[SO];
		m_tx_ahead.ahead_from = m_so_ahead;
		m_tx_ahead.regs = out.end_passed ? out.before_end : t;
		m_tx_ahead.step = kept;
		m_tx_ahead.so = out.end_passed ? out.so_at_end : out.so;
		m_tx_ahead.ahead = u8(out.end_passed ? out.ahead_at_end : out.ahead);
		m_tx_ahead.kept = true;
	}
	return quiet;
}

// Within a character whose bits still to come all pass a look ahead (each
// repeats the level on SO or has its change written ahead), the steps up
// to the one that ends it taken at once (and before a character, those up
// to its start bit): the bits are shifted out and
// counted by arithmetic, SO and the changes written ahead still to come
// move on as the steps would move them, and the registers are those the
// steps leave before the character's last step.  Returns how many steps
// that is; 0, the registers as they were, where a bit still to come stops
// the look ahead or the state is not within a character.
u32 ay31015_device::tx_character_ahead(tx_regs &t, tx_looked_ahead &out) const
{
	u32 const c = t.pulses;
	// a byte to send: the idle step and the pulse before the start bit, up
	// to the start bit's first step (which acts)
	if (t.state == IDLE || t.state == PREP_TIME)
	{
		u32 const steps = (t.state == IDLE) ? 2 : c;
		if ((t.state == IDLE) ? (m_status_reg & STATUS_TBMT) : (c < 1 || c > SKIP_LOOKAHEAD))
			return 0;
		t.state = START_BIT;
		t.pulses = 16;
		return steps;
	}
	if (!out.changes_only)
		return 0;
	bool const parity_bit = !(m_control_reg & 0x10);
	u32 const second = m_second_stop_bit;
	// the steps up to the first stop bit, the data bits still to go out and
	// whether the parity bit and the first stop bit do
	u32 steps;
	u32 bits = 0;
	bool puts_parity = false;
	bool puts_stop = false;
	switch (t.state)
	{
	case START_BIT:
		// (the start bit itself acts)
		if (c < 1 || c > 15)
			return 0;
		bits = m_total_pulses >> 4;
		steps = c + m_total_pulses + (parity_bit ? 16 : 0);
		puts_parity = parity_bit;
		puts_stop = true;
		break;
	case DATA_BITS:
		bits = c >> 4;
		if (c < 1 || bits > 8)
			return 0;
		steps = c + (parity_bit ? 16 : 0);
		puts_parity = parity_bit;
		puts_stop = true;
		break;
	case PARITY_BIT:
		if (c < 1 || c > 16)
			return 0;
		steps = c;
		puts_parity = c == 16;
		puts_stop = true;
		break;
	case FIRST_STOP_BIT:
		if (c < 1 || c > 16)
			return 0;
		steps = 0;
		puts_stop = c == 16;
		break;
	case SECOND_STOP_BIT:
		// (a count beyond the look ahead, from a loaded state, is stepped)
		if (c < 1 || c > SKIP_LOOKAHEAD)
			return 0;
		t.pulses = 1;
		return c - 1;
	default:
		return 0;
	}
	// the first stop bit: to its last step, or through it to the second's
	u32 const stop = (t.state == FIRST_STOP_BIT) ? c : 16;
	steps += second ? (stop + second - 1) : (stop - 1);

	// the levels in turn from SO's: the data bits (least significant
	// first), the parity bit, the stop bit; each change takes one written ahead
	u32 const mask = (1u << bits) - 1;
	u32 const x = t.data & mask;
	u32 changes = ones_in[(x ^ ((x << 1) | u32(out.so))) & mask];
	s32 level = bits ? s32((x >> (bits - 1)) & 1) : out.so;
	u8 const parity = u8(t.parity + ones_in[x]);
	if (puts_parity)
	{
		s32 const bit = ((parity & 1) == ((m_control_reg >> 3) & 1)) ? 1 : 0;
		changes += (bit != level) ? 1 : 0;
		level = bit;
	}
	if (puts_stop)
	{
		changes += (level != 1) ? 1 : 0;
		level = 1;
	}
	if (changes > out.ahead)
		return 0;
	out.so = level;
	out.ahead -= changes;
	t.data = u8(t.data >> bits);
	t.parity = parity;
	t.state = second ? SECOND_STOP_BIT : FIRST_STOP_BIT;
	t.pulses = 1;
	return steps;
}

u64 ay31015_device::edges_to_next_action()
{
	// an input read through its callback may change at any edge
	bool const pushed_input = !m_si_pulled;
	m_ahead_kept = false;
	m_tx_ahead.kept = false;

	// rising edges before the first receiver step that acts (SI pushed in
	// keeps its level but for the changes written ahead on its line, each
	// read at the rising edge after it), falling edges before the first
	// transmitter step that acts
	u32 last_decision;
	u32 rx;
	bool read_ahead = false;
	if (pushed_input && si_written_ahead()) [[unlikely]]
	{
		read_si_until(machine().time(), true);
		if (si_written_ahead())
		{
			m_stretch_wave = synced_wave(m_pins[RCP]);
			if (!m_stretch_wave.steady())
				return 1;
			read_ahead = true;
			m_si_line_count = 0;
		}
	}
	bool end_unseen = false;
	if (read_ahead)
		rx = rx_quiet_steps_read_ahead(si_line_timeline(), last_decision, end_unseen);
	else
		rx = rx_quiet_steps(pushed_input, m_pins[SI], last_decision, end_unseen);
	u32 const tx = tx_quiet_steps();
	// From a rising edge the falling edges come first (the first, third ...
	// edge), from a falling edge the rising ones: the edge of the first
	// step that acts, the receiver's or the transmitter's, none while both
	// rest until a pin changes.
	u32 const first = m_pins[RCP] ? tx : rx;
	u32 const second = m_pins[RCP] ? rx : tx;
	u64 edges;
	if (first == SKIP_FOREVER && second == SKIP_FOREVER)
		edges = 0;
	else if (first <= second)
		edges = 2 * u64(first) + 1;
	else
		edges = 2 * u64(second) + 2;
	if (edges == 1)
		return 1;
	// the edges pass unseen from here: a change of SI after the last step of the
	// stretch that reads it may wait for the stretch to end
	m_stretch_open = true;
	m_end_unseen = end_unseen;
	m_wave_read = read_ahead;
	m_end_read = false;
	m_si_decided_until = last_decision;
	return edges;
}

// The rising edges the stretch under way has let pass by a moment, read
// from the clock's wave (whose rising edge is the last at or before the
// edge the stretch began after): up to the edge it ends on (delivered) and
// not that one; from that edge on ~0, unless `up_to_its_end` asks for all
// it skips.  The wave keeps its shape through the stretch (a change of it
// ends the stretch first): it is read once.
u32 ay31015_device::rising_edges_skipped_by(attotime const &when, bool up_to_its_end)
{
	if (!m_wave_read)
	{
		// (SI's changes counted on another wave count again)
		m_stretch_wave = synced_wave(m_pins[RCP]);
		m_wave_read = true;
		m_si_line_count = 0;
	}
	if (!m_end_read)
	{
		m_stretch_end = armed_edge();
		m_end_read = true;
	}
	if (when < m_stretch_end)
		return u32(m_stretch_wave.rises_to(when));
	if (!up_to_its_end)
		return SKIP_FOREVER;
	return u32(m_stretch_wave.rises_to(m_stretch_end - attotime(0, 1)));
}

// A change of SI pushed in before the edge armed: when no step before it
// still to come chooses its way by SI, the steps only sample it, so the
// change is noted with the count of rising edges before it and the steps
// catch up later with the level each would have seen.
bool ay31015_device::note_si_change(s32 level)
{
	// (changes written ahead on the line are read up to now first)
	if (m_si_decided_until == SKIP_FOREVER || m_si_change_count >= SI_CHANGES || !clock_source() || si_written_ahead())
		return false;
	u32 const passed = rising_edges_skipped_by(machine().time(), true);
	if (passed < m_si_decided_until)
		return false;
	if (!m_si_change_count)
		m_si_before_changes = m_pins[SI];
	m_si_changes[m_si_change_count++] = si_change{ passed, level };
	m_pins[SI] = level;
	return true;
}

// SI's changes written ahead on its line, in time order, that came by a
// moment: each folds into the pin as read.
void ay31015_device::read_si_until(attotime const &until, bool including)
{
	m_pins[SI] = read_line()->read_until(until, including, m_pins[SI]) ? 1 : 0;
}

// SI's changes on its line not read yet, each with the count of rising
// edges of the stretch's wave before it (a step sees those that came
// before its edge); those counted for the stretch already are kept.
ay31015_device::si_timeline ay31015_device::si_line_timeline()
{
	std::span<serial_line::change const> const changes = read_line()->unread_changes();
	if (m_si_line_count && (m_si_line_count > changes.size() || changes.front().when != m_si_line_first))
		m_si_line_count = 0;
	if (!changes.empty())
		m_si_line_first = changes.front().when;
	// (a serial clock's period under a second and a change within a few
	// seconds of the wave's edge count in 64 bits, as the wave counts them)
	clock_wave const &w = m_stretch_wave;
	bool const near = w.steady() && !w.period.seconds() && w.period.attoseconds() > 0;
	// (kept in locals: the stores below cannot alias them)
	u64 const period = u64(w.period.attoseconds());
	s64 const rise_seconds = w.rise.seconds();
	s64 const rise_attoseconds = w.rise.attoseconds();
	serial_line::change const *const from = changes.data();
	unsigned const count = unsigned(changes.size());
	si_change *const out = m_si_line;
	for (unsigned i = m_si_line_count; i < count; ++i)
	{
		attotime const &when = from[i].when;
		s64 const seconds_apart = s64(when.seconds()) - rise_seconds;
		u32 passed;
		if (near && seconds_apart >= -4 && seconds_apart <= 4)
		{
			// a change before the wave's edge has none before it
			s64 const span = seconds_apart * ATTOSECONDS_PER_SECOND + (when.attoseconds() - rise_attoseconds);
			passed = (span < 0) ? 0 : u32(std::min<u64>(u64(span) / period, u64(SKIP_FOREVER - 1)));
		}
		else
			passed = u32(std::clamp<s64>(w.rises_to(when), 0, s64(SKIP_FOREVER - 1)));
		out[i] = si_change{ passed, from[i].level ? 1 : 0 };
	}
	m_si_line_count = unsigned(changes.size());
	return si_timeline{ m_si_line, m_si_line_count, m_pins[SI] };
}

// The stretch under way ends here and is asked for again from here.
void ay31015_device::replan_stretch()
{
	sync_to(machine().time());
	plan();
}

// Changes written ahead on SI that all come after now: the steps from the
// last edge taken in are looked at again on them, without being run first
// (none of them before now reads a change written); a look that ends
// before now runs them after all.
void ay31015_device::replan_from_synced()
{
	std::span<serial_line::change const> const unread = read_line()->unread_changes();
	attotime const now = machine().time();
	if (m_si_change_count || m_catching_up || unread.empty() || unread.front().when <= now)
	{
		replan_stretch();
		return;
	}
	if (!read_synced())
		return;
	plan();
	if (armed_edge() <= now)
		replan_stretch();
}

// Changes written ahead on SI stay on the line, read at the steps' times.
// The stretch under way is asked for again when one of its steps that
// chooses its way by SI comes after the first of them (or changes pushed
// in were noted in it): its steps were chosen on the level SI had.
bool ay31015_device::line_changes_ahead(std::span<serial_line::change const> changes)
{
	if (m_si_pulled)
		return false;
	// (an edge armed on a loaded state's plan is planned again, as
	// is one whose edges come on time)
	// (a stretch any of whose steps may read SI to choose its way, as at
	// rest, is asked for again without counting the changes)
	if (!m_stretch_open || m_si_decided_until == SKIP_FOREVER)
		replan_from_synced();
	else if (clock_source())
	{
		u32 const passed = rising_edges_skipped_by(changes.front().when, false);
		if (m_si_change_count || (passed != SKIP_FOREVER && passed < m_si_decided_until))
			replan_stretch();
	}
	return true;
}

// The changes after a moment are gone from the line: a stretch under way
// that may have been chosen on them is asked for again.
void ay31015_device::line_cut_after(attotime const &)
{
	if (m_stretch_open)
		replan_stretch();
}

// The line lets go of its changes up to now: the steps read them first.
void ay31015_device::line_reached_now()
{
	if (m_stretch_open)
		replan_stretch();
	else
		read_si_until(machine().time(), true);
}

// Before a state is saved: the clock catches up, running the skipped steps
// with the changes noted, and plans on from there.
void ay31015_device::settle_si_changes()
{
	if (!m_si_change_count)
		return;
	replan_stretch();
}

// A saved state holds no change written ahead: the clock catches up, the
// line is cut after now, and the next edge is armed up to the next
// change of SO from there.
void ay31015_device::settle_before_save()
{
	// a saved stretch ends at each character end, as a chip whose reads
	// take the byte as it is expects
	m_ends_on_time = true;
	if (m_end_unseen)
		replan_stretch();
	if (!m_so_ahead)
		settle_si_changes();
	else
	{
		sync_to(machine().time());
		cut_serial_out();
		plan();
	}
	// SI is saved at its level now: a stretch under way reads its line up
	// to now as it catches up
	if (si_written_ahead() && !m_si_pulled)
	{
		if (m_stretch_open)
			replan_stretch();
		else
			read_si_until(machine().time(), true);
	}
	m_ends_on_time = false;
}

void ay31015_device::clock_edges(u32 rising, int level)
{
	// the edges alternate from the level last seen: the falling ones number
	// as many as the rising ones, one more when the level went from 1 to 0,
	// one fewer from 0 to 1
	s32 const now = level ? 1 : 0;
	u32 const falling = u32(rising) + u32(m_pins[TCP]) - u32(now);

	// the stretch is over; the changes of SI noted in it are taken in turn,
	// each from the first step after the edges that passed before it
	m_stretch_open = false;
	m_end_unseen = false;
	m_catching_up = true;
	bool const pushed_input = !m_si_pulled;
	// SI at each step: the changes noted in the stretch, or those written
	// ahead on the line, each seen from the first step after it
	bool const on_line = pushed_input && si_written_ahead();
	si_timeline si{ m_si_changes, m_si_change_count, m_si_change_count ? m_si_before_changes : m_pins[SI] };
	if (on_line && !m_si_change_count && m_wave_read)
		si = si_line_timeline();

	// the skipped steps run now, in order: none of them reaches an output,
	// and the receiver and the transmitter share nothing they change
	// (the steps a look ahead ran on the same registers and the same SI
	// are not run again: the catch-up goes on from where it stopped)
	// (at rest on a line pushed in that keeps its level throughout, every
	// step only counts down)
	if (pushed_input && !si.count && rests_on(m_rx.state, si.first_level))
		m_rx.count_down(rising);
	else
	{
		rx_caught_up in{ *this, pushed_input, si };
		rx_regs r = m_rx;
		u32 from = 0;
		if (m_ahead_kept && rising >= m_ahead_step && pushed_input && look_ahead_holds(si))
		{
			r = m_ahead_regs;
			from = m_ahead_step;
		}
		run_steps(r, rising, in, from);
		m_rx = r;
	}
	m_ahead_kept = false;
	if (on_line)
		read_si_until(machine().time(), true);
	m_si_change_count = 0;
	// (the character's changes are written ahead only on time: the registers
	// run in a copy)
	tx_on_time out{ *this };
	tx_regs t = m_tx;
	u32 tx_from = 0;
	if (m_tx_ahead.kept && falling >= m_tx_ahead.step && m_tx == m_tx_ahead.from && m_pins[SO] == m_tx_ahead.so_from && m_so_ahead == m_tx_ahead.ahead_from)
	{
		t = m_tx_ahead.regs;
		m_pins[SO] = m_tx_ahead.so;
		m_so_ahead = m_tx_ahead.ahead;
		tx_from = m_tx_ahead.step;
	}
	m_tx_ahead.kept = false;
	run_steps(t, falling, out, tx_from);
	m_tx = t;
	m_catching_up = false;
	m_pins[RCP] = now;
	m_pins[TCP] = now;
}
