// Serial interface: asynchronous framing, bit by bit.

#include "device/diserial.h"

#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

#include "strformat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>


namespace {

// What the clock timers' parameter says when only line changes are timed:
// the receive timer fires on the last sample of the frame, the transmit
// timer on the rising edge that presents bit (parameter - 1), the bits
// before it repeating the level on the line.  A timer that fires on every
// edge has parameter 0.
constexpr s32 RECEIVE_LAST_SAMPLE = 1;

// a byte's bits in the opposite order
constexpr std::array<u8, 256> bit_reversed = []
{
	std::array<u8, 256> table{ };
	for (unsigned byte = 0; byte < 256; ++byte)
		for (unsigned bit = 0; bit < 8; ++bit)
			if (byte & (1U << bit))
				table[byte] |= u8(0x80U >> bit);
	return table;
}();

// A span times a count: in 64 bits when the product stays under a second,
// as every serial line's bit periods do, else in the time's own arithmetic.
[[gnu::always_inline]] inline attotime times(attotime const &span, u32 count)
{
	if (!span.seconds() && span.attoseconds() >= 0 && (!count || u64(span.attoseconds()) <= u64(ATTOSECONDS_PER_SECOND - 1) / count))
		return attotime(0, attoseconds_t(u64(span.attoseconds()) * count));
	return span * count;
}

} // anonymous namespace


// In 64 bits for a span under a third of a second, as every serial line's
// half bits are; the time's own arithmetic rounds the half attosecond of an
// odd product up.
attotime device_serial_interface::one_and_a_half(attotime const &span)
{
	if (!span.seconds() && span.attoseconds() >= 0 && span.attoseconds() <= (ATTOSECONDS_PER_SECOND - 1) / 3)
		return attotime(0, (3 * span.attoseconds() + 1) / 2);
	return span * 3 / 2;
}


//**************************************************************************
//  CONSTRUCTION AND FRAME
//**************************************************************************

device_serial_interface::device_serial_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "serial")
{
	read_on_line();
}

device_serial_interface::~device_serial_interface()
{
}

void device_serial_interface::configure_frame(int start_bits, int data_bits, parity_t parity, stop_bits_t stop_bits)
{
	if (has_line_changes())
		run_line_changes(device().machine().time(), false);

	// a frame under way is sampled edge by edge to its new length
	if (m_rcv_flags & RECEIVE_REGISTER_SYNCHRONISED)
		resume_receive_timer_every_edge();

	m_df_start_bit_count = start_bits;
	m_df_word_length = u8(data_bits);
	m_df_parity = parity;

	// one and a half stop bits cannot be timed at half-bit resolution on the
	// transmit side, so they go out as two
	switch (stop_bits)
	{
	case STOP_BITS_1:
		m_df_stop_bit_count = 1;
		break;
	case STOP_BITS_1_5:
	case STOP_BITS_2:
		m_df_stop_bit_count = 2;
		break;
	default:
		m_df_stop_bit_count = 0;
		break;
	}

	m_rcv_bit_count = u8(m_df_word_length + m_df_stop_bit_count + ((m_df_parity != PARITY_NONE) ? 1 : 0));
	arm_line_change_timer();
}


//**************************************************************************
//  BIT RATES AND CLOCK TIMERS
//**************************************************************************

void device_serial_interface::stop_timer(scheduler_timer *timer)
{
	if (timer)
		timer->arm(attotime::never, 0, attotime::never);
}

void device_serial_interface::set_receive_rate(attotime const &bit_period)
{
	// the timer runs at twice the bit rate: one edge moves the clock up, the
	// next one samples
	m_rcv_rate = bit_period / 2;
	reset_receiver();
	stop_timer(m_rcv_clock);
	arm_line_change_timer();
}

void device_serial_interface::set_transmit_line(serial_line *line)
{
	m_tra_line = line;
}

void device_serial_interface::set_transmit_rate(attotime const &bit_period)
{
	resume_quiet_frame_end();
	catch_up_transmit();
	cut_frame_ahead();
	settle_transmit_clock();
	m_tra_rate = bit_period / 2;
	m_tra_flags |= TRANSMIT_REGISTER_EMPTY;
	stop_timer(m_tra_clock);
}

void device_serial_interface::receive_clock_expired(s32 param)
{
	// the line changed before this edge as written ahead; on the last
	// sample of the frame the edges before it run first, with the changes
	// when they run in one pass
	bool const ahead = has_line_changes();
	bool const last_sample = param == RECEIVE_LAST_SAMPLE;
	bool const caught_up = ahead && run_line_changes(device().machine().time(), false, last_sample);
	if (last_sample && !caught_up)
		catch_up_receive(false);
	set_receive_clock(!m_rcv_clock_state);
	// a frame that ended leaves the changes after it to their own timer
	if (ahead)
		arm_line_change_timer();
}

// The transmit timer fires on the rising edges only, once a bit: the
// falling edge half a bit earlier does nothing but lower the level.
void device_serial_interface::transmit_clock_expired(s32 param)
{
	// the bits before the one this edge presents repeated the level on the
	// line: they have gone out unseen
	u32 const edges = (param > m_tra_bit_count_transmitted + 1 && param <= m_tra_bit_count) ? u32(param - m_tra_bit_count_transmitted) : 1;
	m_tra_clock_state = 1;
	transmit_rising_edges(edges, true);

	// within a frame (not one loaded just now), the timer next fires on the
	// bit that changes the line or ends the frame; at its first bit the
	// frame's changes go to a line that takes them ahead
	if (m_line_changes_only && m_tra_clock->enabled() && !(m_tra_flags & TRANSMIT_REGISTER_EMPTY) && m_tra_bit_count_transmitted)
	{
		if (m_tra_line && m_tra_bit_count_transmitted == 1)
			write_frame_ahead(device().machine().time(), 1);
		arm_next_transmit_change();
	}
}

// The level the timed transmit clock has now: low from half a bit before
// the next rising edge.
void device_serial_interface::settle_transmit_clock()
{
	if (!m_tra_clock || !m_tra_clock->enabled() || m_tra_rate.is_never())
		return;
	attotime next = m_tra_clock->expire();
	attotime const now = device().machine().time();
	if (!m_line_changes_only || (m_tra_flags & TRANSMIT_REGISTER_EMPTY))
	{
		if (!next.is_never() && next > now && now >= next - m_tra_rate)
			m_tra_clock_state = 0;
		return;
	}

	// edges pass between the timer's firings: the next one is the first
	// of the bits still to go out, and the clock is high from each edge
	// for half a bit
	catch_up_transmit();
	s32 const param = m_tra_clock->param();
	if (!next.is_never() && param > m_tra_bit_count_transmitted + 1 && param <= m_tra_bit_count)
		next -= times(m_tra_rate, 2 * u32(param - m_tra_bit_count_transmitted - 1));
	if (!next.is_never() && next > now)
		m_tra_clock_state = (now >= next - m_tra_rate) ? 0 : 1;
}


//**************************************************************************
//  RECEIVE
//**************************************************************************

void device_serial_interface::set_receive_line(int level)
{
	attotime const now = device().machine().time();
	if (has_line_changes())
		run_line_changes(now, true);
	apply_receive_line(now, level);
}

void device_serial_interface::apply_receive_line(attotime const &when, int level)
{
	// within a frame only the receive clock samples the line; the samples
	// it has not taken yet saw the level the line had until now
	if (m_rcv_flags & RECEIVE_REGISTER_SYNCHRONISED)
	{
		catch_up_receive_at(when, true);
		m_rcv_line = u8(level);
		return;
	}
	m_rcv_line = u8(level);

	shift_in_bit(level);
	if (!(m_rcv_flags & RECEIVE_REGISTER_SYNCHRONISED))
		return;

	// a start bit: the first sample falls in the middle of the first data
	// bit, one and a half bit times from here
	if (m_rcv_clock && !m_rcv_rate.is_never())
	{
		attotime first = one_and_a_half(m_rcv_rate);
		s32 param = 0;
		if (m_line_changes_only)
		{
			// the timer fires on the edge of the last sample, every other
			// edge from the level the clock has now
			u32 const samples = std::max(1, m_rcv_bit_count - m_rcv_bit_count_received);
			u32 const edges = 2 * samples - (m_rcv_clock_state ? 1 : 0);
			first += times(m_rcv_rate, edges - 1);
			param = RECEIVE_LAST_SAMPLE;
		}
		// a start bit run late is timed from its own moment
		attotime const now = device().machine().time();
		if (when != now)
			first = (when + first > now) ? (when + first - now) : attotime::zero;
		m_rcv_clock->arm(first, param, m_rcv_rate);
	}
	else if (m_step_back_on_start_bit)
	{
		--m_rcv_bit_count_received;
	}
}

bool device_serial_interface::line_changes_ahead(std::span<serial_line::change const> changes)
{
	if (!m_line_changes_only || !m_rcv_clock || !m_line_change_timer || m_rcv_rate.is_never() || !read_line())
		return false;
	// they stay on the line until run; only the first change waiting
	// decides whether it needs a timer
	if (read_line()->unread() == changes.data())
		arm_line_change_timer(changes.front().when);
	return true;
}

void device_serial_interface::line_cut_after(attotime const &)
{
	// the line holds the changes up to then
	arm_line_change_timer();
}

void device_serial_interface::line_reached_now()
{
	run_line_changes(device().machine().time(), true);
}

bool device_serial_interface::run_line_changes(attotime const &until, bool including, bool catch_up)
{
	serial_line &line = *read_line();
	bool caught_up = false;
	while (serial_line::change const *change = line.unread())
	{
		if (change->when > until || (change->when == until && !including))
			break;
		if (run_changes_within_frame(line, until, including, catch_up, caught_up))
			continue;
		attotime const when = change->when;
		int const level = change->level ? 1 : 0;
		line.mark_read();
		apply_receive_line(when, level);
		caught_up = false;
	}
	arm_line_change_timer();
	return caught_up;
}

// Within a frame whose receive timer waits for its last sample, each
// change lets the clock's edges up to it (one at its own moment included)
// sample the level the line had before it, as apply_receive_line does
// change by change; no sample before the last completes the frame, so the
// frame stays under way.  The edges are counted once for all the changes,
// from the first edge of the frame's rest, in attoseconds from the last.
// With `catch_up`, when every change due by `until` has run, the edges
// after the last of them up to `until` run too, as catch_up_receive_at
// would run them next, and `caught_up` says so.
// Hot path: once a frame.
unsigned device_serial_interface::run_changes_within_frame(serial_line &line, attotime const &until, bool including, bool catch_up, bool &caught_up)
{
	caught_up = false;
	if (!m_line_changes_only || !(m_rcv_flags & RECEIVE_REGISTER_SYNCHRONISED) || !m_rcv_clock || !m_rcv_clock->enabled() || m_rcv_clock->param() != RECEIVE_LAST_SAMPLE)
		return 0;
	if (m_rcv_rate.seconds() || m_rcv_rate.attoseconds() <= 0 || m_rcv_rate.attoseconds() > ATTOSECONDS_PER_SECOND / 32)
		return 0;
	attotime const last = m_rcv_clock->expire();
	attotime const up_to = until;
	s64 const rate = m_rcv_rate.attoseconds();
	u32 const samples = std::max(1, m_rcv_bit_count - m_rcv_bit_count_received);
	u32 const edges = 2 * samples - (m_rcv_clock_state ? 1 : 0);
	s64 const first = -rate * s64(edges - 1);
	u32 passed = 0;
	unsigned taken = 0;
	// the edges of the frame's rest up to a change (one at its own moment
	// included); false for a change at or beyond the end, or too far from
	// the last edge to count in attoseconds
	auto const edges_up_to = [&] (attotime const &when, u32 &reached)
	{
		if (when > up_to || (when == up_to && !including))
			return false;
		s64 const seconds_apart = s64(when.seconds()) - s64(last.seconds());
		if (seconds_apart < -4 || seconds_apart > 4)
			return false;
		s64 const at = seconds_apart * ATTOSECONDS_PER_SECOND + (when.attoseconds() - last.attoseconds());
		reached = (at < first) ? 0 : u32(std::min<u64>(u64(at - first) / u64(rate) + 1, edges - 1));
		return true;
	};

	// hot path: a frame under way, a clock of level 0 or 1 and at most 16
	// samples to go (so fewer than 16 before the last): each change's
	// samples shift in at once, as shift_in_bits would, kept in locals
	if (!(m_rcv_flags & (RECEIVE_REGISTER_WAITING_FOR_START_BIT | RECEIVE_REGISTER_FULL)) && !(m_rcv_clock_state & ~1) && samples <= 16)
	{
		u16 data = m_rcv_register_data;
		u32 received = m_rcv_bit_count_received;
		int clock = m_rcv_clock_state;
		u8 level = m_rcv_line;
		bool framing_error = false;
		int const stop_from = int(m_rcv_bit_count) - int(m_df_stop_bit_count);
		// the changes read in place, marked read all at once after
		std::span<serial_line::change const> const unread = line.unread_changes();
		serial_line::change const *change = unread.data();
		serial_line::change const *const end = change + unread.size();
		// the edges up to `reached` sample the level the line has
		auto const run_edges = [&] (u32 reached)
		{
			if (reached <= passed)
				return;
			// the line is sampled on each falling edge
			u32 const count = reached - passed;
			u32 const taken_samples = (count + u32(clock)) / 2;
			clock ^= int(count & 1);
			if (taken_samples)
			{
				u16 const ones = level ? u16(0xffff << (16 - taken_samples)) : 0;
				data = u16(ones | (data >> taken_samples));
				received += taken_samples;
				// the stop bits must be high
				if (!level && int(received) > stop_from)
					framing_error = true;
			}
			passed = reached;
		};
		for (; change != end; ++change)
		{
			u32 reached;
			if (!edges_up_to(change->when, reached))
				break;
			run_edges(reached);
			level = u8(change->level ? 1 : 0);
		}
		taken = unsigned(change - unread.data());
		// every change due has run: the edges after the last of them up to
		// `until` (before it unless including it), but the frame's last,
		// counted as catch_up_receive_at counts them
		s64 const until_apart = s64(up_to.seconds()) - s64(last.seconds());
		if (catch_up && (change == end || change->when > up_to || (change->when == up_to && !including)) && until_apart >= -4 && until_apart <= 4)
		{
			s64 const span = until_apart * ATTOSECONDS_PER_SECOND + (up_to.attoseconds() - last.attoseconds()) - first;
			if (span > 0 || (span == 0 && including))
			{
				u64 const count = including ? (u64(span) / u64(rate) + 1) : (u64(span - 1) / u64(rate) + 1);
				run_edges(u32(std::min<u64>(count, edges - 1)));
			}
			caught_up = true;
		}
		line.mark_read(taken);
		m_rcv_register_data = data;
		m_rcv_bit_count_received = u8(received);
		m_rcv_clock_state = clock;
		m_rcv_line = level;
		if (framing_error)
			m_rcv_framing_error = 1;
		return taken;
	}

	while (serial_line::change const *change = line.unread())
	{
		u32 reached;
		if (!edges_up_to(change->when, reached))
			break;
		if (reached > passed)
		{
			receive_clock_edges(reached - passed);
			passed = reached;
		}
		m_rcv_line = u8(change->level ? 1 : 0);
		line.mark_read();
		++taken;
	}
	return taken;
}

// The changes written ahead are run lazily: within a frame the receive
// timer's last sample runs those before it.  A change that no such sample
// reaches (one on an idle line may begin a frame) gets a timer at its time.
void device_serial_interface::arm_line_change_timer()
{
	if (!m_line_change_timer)
		return;
	serial_line::change const *const first = read_line() ? read_line()->unread() : nullptr;
	if (!first)
	{
		if (m_line_change_timer->enabled())
			m_line_change_timer->arm(attotime::never);
		return;
	}
	arm_line_change_timer(first->when);
}

void device_serial_interface::arm_line_change_timer(attotime const &first)
{
	bool const reached = (m_rcv_flags & RECEIVE_REGISTER_SYNCHRONISED) && m_rcv_clock->enabled() && m_rcv_clock->param() == RECEIVE_LAST_SAMPLE && first < m_rcv_clock->expire();
	if (reached)
	{
		if (m_line_change_timer->enabled())
			m_line_change_timer->arm(attotime::never);
		return;
	}
	attotime const now = device().machine().time();
	attotime const delay = (first > now) ? (first - now) : attotime::zero;
	if (!m_line_change_timer->enabled() || m_line_change_timer->expire() != now + delay)
		m_line_change_timer->arm(delay);
}

void device_serial_interface::line_change_timer_expired(s32)
{
	run_line_changes(device().machine().time(), true);
}

// `count` samples of one level in turn; within a frame, those up to its end
// shift in at once.
[[gnu::always_inline]] inline void device_serial_interface::shift_in_bits(int level, u32 count)
{
	while (count)
	{
		if (!(m_rcv_flags & RECEIVE_REGISTER_WAITING_FOR_START_BIT) && (m_rcv_flags & RECEIVE_REGISTER_SYNCHRONISED))
		{
			int const left = m_rcv_bit_count - m_rcv_bit_count_received;
			u32 samples = 1;
			if (left > 1)
				samples = std::min(std::min(count, u32(left)), 16U);
			u16 const ones = level ? u16(0xffff << (16 - samples)) : 0;
			m_rcv_register_data = u16(ones | (m_rcv_register_data >> samples));
			m_rcv_bit_count_received = u8(m_rcv_bit_count_received + samples);
			count -= samples;

			// the stop bits must be high
			if (!level && (m_rcv_bit_count_received > (m_rcv_bit_count - m_df_stop_bit_count)))
				m_rcv_framing_error = 1;

			if (m_rcv_bit_count_received >= m_rcv_bit_count)
			{
				m_rcv_bit_count_received = 0;
				m_rcv_flags = RECEIVE_REGISTER_FULL | RECEIVE_REGISTER_WAITING_FOR_START_BIT;
			}
			continue;
		}

		bool const previous_high = (m_rcv_register_data & 0x8000) != 0;
		m_rcv_register_data = u16((level ? 0x8000 : 0x0000) | (m_rcv_register_data >> 1));
		--count;

		// a falling edge on an idle line begins a frame; any earlier
		// complete frame that was not taken is given up
		if ((m_rcv_flags & RECEIVE_REGISTER_WAITING_FOR_START_BIT) && previous_high && !level)
		{
			m_rcv_flags = RECEIVE_REGISTER_SYNCHRONISED;
			m_rcv_framing_error = 0;
			m_rcv_parity_error = 0;
			m_rcv_bit_count_received = 0;
		}
	}
}

// `edges` edges of the receive clock in turn, from the level it has: the
// line is sampled on each falling edge, and the sample that fills the
// register completes the frame.  With only line changes timed the line
// keeps its level over the edges, and the default sampling takes them all
// at once.
[[gnu::always_inline]] inline void device_serial_interface::receive_clock_edges(u32 edges)
{
	if (m_rcv_clock_state & ~1)
	{
		// a clock level other than 0 or 1 never falls to 0
		m_rcv_clock_state ^= int(edges & 1);
		return;
	}
	u32 const samples = (edges + u32(m_rcv_clock_state)) / 2;
	m_rcv_clock_state ^= int(edges & 1);
	if (!samples)
		return;
	if (m_line_changes_only)
		shift_in_bits(m_rcv_line, samples);
	else
		for (u32 i = 0; i < samples; ++i)
			receive_line_sample();
	if (m_rcv_flags & RECEIVE_REGISTER_FULL)
	{
		stop_timer(m_rcv_clock);
		receive_complete();
	}
}

// Runs the receive clock's edges that have passed since the line last
// changed (with only line changes timed): every other edge samples the
// level the line has had since.  The last edge of the frame is the timer's.
void device_serial_interface::catch_up_receive(bool including_now)
{
	catch_up_receive_at(device().machine().time(), including_now);
}

void device_serial_interface::catch_up_receive_at(attotime const &now, bool including_now)
{
	if (!m_line_changes_only || !(m_rcv_flags & RECEIVE_REGISTER_SYNCHRONISED) || !m_rcv_clock || !m_rcv_clock->enabled() || m_rcv_clock->param() != RECEIVE_LAST_SAMPLE)
		return;
	attotime const last = m_rcv_clock->expire();
	u32 const samples = std::max(1, m_rcv_bit_count - m_rcv_bit_count_received);
	u32 const edges = 2 * samples - (m_rcv_clock_state ? 1 : 0);
	u32 passed = 0;
	// hot path: a rate under a second and a frame due within a few seconds
	// count in 64 bits, from the attoseconds between the first edge and now
	s64 const seconds_apart = s64(now.seconds()) - s64(last.seconds());
	if (!m_rcv_rate.seconds() && m_rcv_rate.attoseconds() > 0 && m_rcv_rate.attoseconds() <= ATTOSECONDS_PER_SECOND / 32 && seconds_apart >= -4 && seconds_apart <= 4)
	{
		s64 const rate = m_rcv_rate.attoseconds();
		// from the first edge of the frame's rest to the last
		s64 const back = rate * s64(edges - 1);
		s64 const span = seconds_apart * ATTOSECONDS_PER_SECOND + (now.attoseconds() - last.attoseconds()) + back;
		if (span < 0 || (span == 0 && !including_now))
			return;
		u64 const count = including_now ? (u64(span) / u64(rate) + 1) : ((span > 0) ? (u64(span - 1) / u64(rate) + 1) : 0);
		passed = u32(std::min<u64>(count, edges - 1));
	}
	else
		passed = receive_edges_passed(last, now, edges, including_now);
	receive_clock_edges(passed);
}

// The same count for any times: how many of the frame's remaining edges but
// the last (due at 'last') have passed by now.
u32 device_serial_interface::receive_edges_passed(attotime const &last, attotime const &now, u32 edges, bool including_now) const
{
	attotime edge = last - m_rcv_rate * (edges - 1);
	if (edge > now || (edge == now && !including_now))
		return 0;
	// the edges passed, counted on the attoseconds since the first of them
	// (within a second), else edge by edge
	u32 passed = 0;
	attotime const span = now - edge;
	attoseconds_t const rate = m_rcv_rate.as_attoseconds();
	if (span.seconds() == 0 && m_rcv_rate.seconds() == 0 && rate > 0)
	{
		attoseconds_t const after = span.attoseconds();
		u64 const count = including_now ? (u64(after) / u64(rate) + 1) : ((after > 0) ? (u64(after - 1) / u64(rate) + 1) : 0);
		passed = u32(std::min<u64>(count, edges - 1));
	}
	else
	{
		for (u32 before_last = edges - 1; before_last >= 1; --before_last, edge += m_rcv_rate, ++passed)
			if (edge > now || (edge == now && !including_now))
				break;
	}
	return passed;
}

// A receiver reset within a frame leaves its clock running: from here it
// fires on every edge again.
void device_serial_interface::resume_receive_timer_every_edge()
{
	if (!m_line_changes_only || !m_rcv_clock || !m_rcv_clock->enabled() || m_rcv_clock->param() != RECEIVE_LAST_SAMPLE)
		return;
	catch_up_receive(false);
	attotime const last = m_rcv_clock->expire();
	attotime const now = device().machine().time();
	u32 const samples = std::max(1, m_rcv_bit_count - m_rcv_bit_count_received);
	u32 const edges = 2 * samples - (m_rcv_clock_state ? 1 : 0);
	attotime const next = last - m_rcv_rate * (edges - 1);
	m_rcv_clock->arm((next > now) ? (next - now) : attotime::zero, 0, m_rcv_rate);
}

void device_serial_interface::set_receive_clock(int level)
{
	if (level == m_rcv_clock_state)
		return;
	if (level)
	{
		m_rcv_clock_state = level;
		return;
	}
	// the falling edge: one edge from high
	m_rcv_clock_state = 1;
	receive_clock_edges(1);
}

void device_serial_interface::receive_line_sample()
{
	shift_in_bit(m_rcv_line);
}

void device_serial_interface::shift_in_bit(int level)
{
	shift_in_bits(level, 1);
}


void device_serial_interface::reset_receiver()
{
	bool const ahead = has_line_changes();
	if (ahead)
		run_line_changes(device().machine().time(), false);
	if (m_rcv_flags & RECEIVE_REGISTER_SYNCHRONISED)
		resume_receive_timer_every_edge();
	m_rcv_flags &= ~RECEIVE_REGISTER_FULL;
	m_rcv_bit_count_received = 0;
	if (m_df_start_bit_count)
		m_rcv_flags = (m_rcv_flags & ~RECEIVE_REGISTER_SYNCHRONISED) | RECEIVE_REGISTER_WAITING_FOR_START_BIT;
	else
		m_rcv_flags = (m_rcv_flags & ~RECEIVE_REGISTER_WAITING_FOR_START_BIT) | RECEIVE_REGISTER_SYNCHRONISED;
	if (ahead)
		arm_line_change_timer();
}

void device_serial_interface::extract_received_byte()
{
	reset_receiver();

	// the frame sits in the top bits of the register, first bit lowest; a
	// frame longer than the register is the configuring device's mistake
	// and must not shift by a negative amount
	unsigned const shift = (m_rcv_bit_count < 16) ? (16U - m_rcv_bit_count) : 0U;
	unsigned const data = unsigned(m_rcv_register_data) >> shift;
	unsigned const mask = (m_df_word_length < 16) ? ((1U << m_df_word_length) - 1U) : 0xffffU;
	u8 const byte = u8(data & mask);

	if (m_df_parity != PARITY_NONE)
	{
		unsigned const parity_bit = (data >> m_df_word_length) & 1U;
		bool failed = false;
		switch (m_df_parity)
		{
		case PARITY_ODD:
			failed = parity_bit == parity_table[byte];
			break;
		case PARITY_EVEN:
			failed = parity_bit != parity_table[byte];
			break;
		case PARITY_MARK:
			failed = parity_bit == 0;
			break;
		case PARITY_SPACE:
			failed = parity_bit == 1;
			break;
		}
		// cleared only by the next start bit
		if (failed)
			m_rcv_parity_error = 1;
	}

	m_rcv_byte_received = byte;
}


//**************************************************************************
//  TRANSMIT
//**************************************************************************

void device_serial_interface::load_transmit_byte(u8 byte)
{
	resume_quiet_frame_end();
	cut_frame_ahead();

	// the first bit goes out on the next rising edge: half a bit from a
	// low clock, a whole bit from a high one
	attotime to_first = attotime::never;
	if (m_tra_clock && !m_tra_rate.is_never())
	{
		settle_transmit_clock();
		to_first = m_tra_clock_state ? times(m_tra_rate, 2) : m_tra_rate;
	}

	m_tra_flags &= ~TRANSMIT_REGISTER_EMPTY;
	m_tra_bit_count_transmitted = 0;

	// the frame goes into the register first bit highest: the start bits
	// (zeros), the data bits from the lowest, the parity bit, and the stop
	// bits.  The clock presents each bit on a rising edge, so the line must
	// be held high one bit longer than the stop bits for the last of them to
	// last a whole bit time.
	unsigned const word = m_df_word_length;
	u32 frame = (word <= 8) ? (u32(bit_reversed[byte]) >> (8 - word)) : (u32(bit_reversed[byte]) << (word - 8));
	unsigned count = unsigned(std::max(m_df_start_bit_count, 0)) + word;
	int parity = -1;
	switch (m_df_parity)
	{
	case PARITY_ODD:
		parity = parity_table[byte] ^ 1U;
		break;
	case PARITY_EVEN:
		parity = parity_table[byte];
		break;
	case PARITY_MARK:
		parity = 1;
		break;
	case PARITY_SPACE:
		parity = 0;
		break;
	default:
		break;
	}
	if (parity >= 0)
	{
		frame = (frame << 1) | u32(parity);
		++count;
	}
	if (m_df_stop_bit_count)
	{
		unsigned const high = unsigned(m_df_stop_bit_count) + 1;
		frame = (frame << high) | ((1U << high) - 1U);
		count += high;
	}
	m_tra_register_data = u16(frame);
	m_tra_bit_count = u8(count);

	if (to_first.is_never())
		return;
	// a line whose reader reads ahead gets the whole frame at once, start
	// bit included, and the timer waits for the frame's last edge only;
	// else it fires on the first bit
	if (!m_line_changes_only || !m_tra_line || !write_frame_ahead(device().machine().time() + to_first, 0))
		m_tra_clock->arm(to_first, 0, times(m_tra_rate, 2));
}

void device_serial_interface::set_transmit_clock(int level)
{
	if (level == m_tra_clock_state)
		return;
	m_tra_clock_state = level;

	// bits change on the rising edge
	if (level)
		transmit_rising_edges(1, true);
}

// `edges` rising edges of the transmit clock in turn, each presenting the
// frame's next bit.  All but the last repeat the level on the line (the
// timer passed over them, with only line changes timed): they go out
// unseen at once.  The last presents its bit through transmit_bit_ready
// when `presents_last`, else goes out unseen as well (a catch-up to a
// moment before the timer's next edge).
[[gnu::always_inline]] inline void device_serial_interface::transmit_rising_edges(u32 edges, bool presents_last)
{
	u32 const unseen = presents_last ? edges - 1 : edges;
	if (unseen)
		m_tra_bit_count_transmitted = u8(std::min<u32>(m_tra_bit_count_transmitted + unseen, m_tra_bit_count));
	if (!presents_last)
		return;

	if (!(m_tra_flags & TRANSMIT_REGISTER_EMPTY))
	{
		transmit_bit_ready();
		if (m_tra_flags & TRANSMIT_REGISTER_EMPTY)
			transmit_complete();
		if (!(m_tra_flags & TRANSMIT_REGISTER_EMPTY))
			return;
	}

	// nothing more to send: the clock rests until the next byte is loaded
	if (!m_tra_rate.is_never())
		stop_timer(m_tra_clock);
}

int device_serial_interface::next_transmit_bit()
{
	// with nothing loaded the line rests high
	if (m_tra_bit_count_transmitted >= m_tra_bit_count)
	{
		m_tra_flags |= TRANSMIT_REGISTER_EMPTY;
		return 1;
	}

	int const bit = (m_tra_register_data >> (m_tra_bit_count - m_tra_bit_count_transmitted - 1)) & 1;
	++m_tra_bit_count_transmitted;
	if (m_tra_bit_count_transmitted >= m_tra_bit_count)
		m_tra_flags |= TRANSMIT_REGISTER_EMPTY;
	return bit;
}

void device_serial_interface::reset_transmitter()
{
	resume_quiet_frame_end();
	catch_up_transmit();
	cut_frame_ahead();
	m_tra_flags |= TRANSMIT_REGISTER_EMPTY;
}

int device_serial_interface::transmit_register_bit(int index) const
{
	return (m_tra_register_data >> (m_tra_bit_count - index - 1)) & 1;
}

// With only line changes timed, after the edge that presented a bit: the
// timer goes on to the next bit that differs from it, or to the last bit.
int device_serial_interface::next_transmit_change(int from, bool &changes) const
{
	// the bits still to go, first bit highest, that differ from the last
	int const left = m_tra_bit_count - from;
	u32 const level_mask = transmit_register_bit(from - 1) ? 0xffffU : 0U;
	u32 const differ = (u32(m_tra_register_data) ^ level_mask) & ((1U << left) - 1U);
	changes = differ != 0;
	// the first of them, or the last bit of the frame
	return differ ? (m_tra_bit_count - 1 - (31 - std::countl_zero(differ))) : (m_tra_bit_count - 1);
}

void device_serial_interface::arm_next_transmit_change()
{
	// the bits written ahead are on the line already
	int const sent = m_tra_bit_count_transmitted;
	bool differ;
	int const next = next_transmit_change(std::max(sent, int(m_tra_bits_ahead)), differ);
	u32 const edges = u32(next - sent + 1);
	if (!differ && m_quiet_frame_end && !transmit_queued())
	{
		// the rest of the frame repeats the level on the line and nothing
		// waits behind it: its last edge needs no event of its own
		m_tra_end_time = device().machine().time() + times(m_tra_rate, 2 * edges);
		m_tra_end_param = s32(next + 1);
		m_tra_end_pending = true;
		stop_timer(m_tra_clock);
		return;
	}
	// the bit just after is on the timer's next edge already
	if (edges > 1)
		m_tra_clock->arm(times(m_tra_rate, 2 * edges), s32(next + 1), times(m_tra_rate, 2));
}

// The frame's changes from bit `from` on (0: its start bit, 1: the bits
// after a first bit that is out) go to the line, each with the time of its
// edge, the first bit's edge at `start`, for as long as the line takes
// them.  From the start bit, true when the reader read the whole frame:
// the timer then goes to the frame's last edge, or to none for a frame
// that ends quietly.
bool device_serial_interface::write_frame_ahead(attotime const &start_ref, int from)
{
	// a copy: the changes the loop below writes cannot alias it
	attotime const start = start_ref;
	attotime const period = times(m_tra_rate, 2);
	// the frame's changes, and the bit of each
	std::span<serial_line::change, 16> const changes = m_tra_line->room_ahead();
	u8 first_bit = 0;
	unsigned count = 0;
	if (!from && (m_tra_line->final_level() != 1 || m_tra_bit_count < 2))
		return false;
	// the bits that differ from the one before them, first bit highest
	// (from the start bit, the line rests high before it)
	unsigned const bits_total = m_tra_bit_count;
	u32 const data = m_tra_register_data;
	u32 const before = (data >> 1) | (from ? 0U : (1U << (bits_total - 1)));
	u32 differ = (data ^ before) & ((1U << (bits_total - from)) - 1U);
	// bit n's edge n periods after the start bit's: for a period under a
	// sixteenth of a second, n periods in the attoseconds and one carry
	// into the seconds (the time's own arithmetic gives the same)
	bool const plain = !period.seconds() && period.attoseconds() >= 0 && period.attoseconds() <= ATTOSECONDS_PER_SECOND / 16
			&& start.seconds() >= 0 && start.seconds() < attotime::MAX_SECONDS;
	if (plain && bits_total - unsigned(from) <= 16)
	{
		// hot path: at most 16 bits, so at most 16 changes; each edge under
		// a second past the start's, so at most one carry
		attoseconds_t const base = start.attoseconds();
		attoseconds_t const step = period.attoseconds();
		s32 const seconds = start.seconds();
		unsigned const top = bits_total - 1;
		serial_line::change *out = changes.data();
		if (differ)
			first_bit = u8(top - unsigned(31 - std::countl_zero(differ)));
		while (differ)
		{
			unsigned const position = unsigned(31 - std::countl_zero(differ));
			differ ^= 1U << position;
			attoseconds_t attoseconds = base + step * attoseconds_t(top - position);
			bool const carry = attoseconds >= ATTOSECONDS_PER_SECOND;
			if (carry)
				attoseconds -= ATTOSECONDS_PER_SECOND;
			out->when = attotime(seconds + (carry ? 1 : 0), attoseconds);
			out->level = int((data >> position) & 1U);
			++out;
		}
		count = unsigned(out - changes.data());
	}
	else
		while (differ && count < 16)
		{
			int const position = 31 - std::countl_zero(differ);
			differ &= ~(1U << position);
			unsigned const bit = bits_total - 1 - unsigned(position);
			changes[count] = serial_line::change{ start + times(period, bit), int((data >> position) & 1U) };
			if (!count)
				first_bit = u8(bit);
			++count;
		}
	bool const read = m_tra_line->write_ahead(count);
	if (from)
	{
		m_tra_frame_start = start;
		// with a reader that reads them, the frame's bits are on the line already
		m_tra_bits_ahead = (read || !count) ? u8(m_tra_bit_count) : first_bit;
		return read;
	}
	if (!read)
		return false;
	m_tra_frame_start = start;
	m_tra_bits_ahead = m_tra_bit_count;
	// the frame's last edge presents its last bit, which repeats the level
	// on the line; a frame that ends quietly needs no event for it
	attotime const now = device().machine().time();
	attotime const end = start + times(period, u32(m_tra_bit_count - 1));
	if (m_quiet_frame_end && !transmit_queued())
	{
		m_tra_end_time = end;
		m_tra_end_param = s32(m_tra_bit_count);
		m_tra_end_pending = true;
		stop_timer(m_tra_clock);
	}
	else
		m_tra_clock->arm(end - now, s32(m_tra_bit_count), period);
	return true;
}

// The line is cut after now and the frame's changes still to come go out
// at their times: the timer goes to the first of them.
void device_serial_interface::drive_rest_of_frame()
{
	if (m_tra_bits_ahead <= 1)
		return;
	// a frame that ended without a timer event is over, or timed again
	resume_quiet_frame_end();
	if (m_tra_flags & TRANSMIT_REGISTER_EMPTY)
	{
		m_tra_bits_ahead = 0;
		return;
	}
	attotime const now = device().machine().time();
	attotime const period = times(m_tra_rate, 2);
	if (cut_before_first_bit())
		return;
	// the first bit's edge passed, unseen or fired on: it left the clock high
	m_tra_clock_state = 1;
	int first = 1;
	while (first < m_tra_bits_ahead && m_tra_frame_start + times(period, u32(first)) <= now)
		++first;
	if (first >= m_tra_bits_ahead)
		return;
	m_tra_line->cut_after(now);
	m_tra_bits_ahead = u8(first);

	// the timer goes to the first change from there, or the frame's last
	// bit (a state holds the timer of a frame that would end without one)
	catch_up_transmit();
	bool differ;
	int const next = next_transmit_change(std::max(int(m_tra_bit_count_transmitted), first), differ);
	attotime const at = m_tra_frame_start + times(period, u32(next));
	m_tra_clock->arm((at > now) ? (at - now) : attotime::zero, s32(next + 1), period);
}

// A frame written ahead whose first bit is still to come (its edge is now
// or later): the line is cut before it, and the timer fires on that edge
// as for a frame that was not written ahead.
bool device_serial_interface::cut_before_first_bit()
{
	attotime const now = device().machine().time();
	if (m_tra_frame_start < now)
		return false;
	m_tra_line->cut_after(now.is_zero() ? now : (now - attotime(0, 1)));
	m_tra_bits_ahead = 0;
	m_tra_end_pending = false;
	m_tra_clock->arm(m_tra_frame_start - now, 0, times(m_tra_rate, 2));
	return true;
}

// A frame cut short: the changes it written ahead for after now are void.
void device_serial_interface::cut_frame_ahead()
{
	if (m_tra_bits_ahead > 1 && !(m_tra_flags & TRANSMIT_REGISTER_EMPTY) && !cut_before_first_bit())
		m_tra_line->cut_after(device().machine().time());
	m_tra_bits_ahead = 0;
}

// Counts the bits whose edges have passed since the timer last fired (with
// only line changes timed): they repeated the level on the line.
bool device_serial_interface::catch_up_transmit()
{
	if (!m_line_changes_only || !m_tra_clock || !m_tra_clock->enabled() || (m_tra_flags & TRANSMIT_REGISTER_EMPTY))
		return false;
	s32 const param = m_tra_clock->param();
	if (param <= m_tra_bit_count_transmitted + 1 || param > m_tra_bit_count)
		return false;
	attotime const expire = m_tra_clock->expire();
	attotime const now = device().machine().time();
	attotime const period = times(m_tra_rate, 2);
	// bit (param - 1 - j) goes out on the edge j periods before the timer's;
	// one on an edge that is now has not gone out yet
	int pending = 1;
	while (m_tra_bit_count_transmitted + pending < param && expire - times(period, u32(pending)) >= now)
		++pending;
	u32 const passed = u32(param - pending - m_tra_bit_count_transmitted);
	transmit_rising_edges(passed, false);
	return passed != 0;
}

bool device_serial_interface::is_transmit_register_empty() const
{
	if (m_tra_flags & TRANSMIT_REGISTER_EMPTY)
		return true;
	// a frame ending without a timer event is over once its last edge passed
	return m_tra_end_pending && device().machine().time() > m_tra_end_time;
}

void device_serial_interface::resume_quiet_frame_end()
{
	if (!m_tra_end_pending)
		return;
	m_tra_end_pending = false;
	attotime const now = device().machine().time();
	if (now > m_tra_end_time)
	{
		// the frame went out whole; its last edge left the clock high and
		// the timer stopped, as it would have firing there
		m_tra_bit_count_transmitted = m_tra_bit_count;
		m_tra_flags |= TRANSMIT_REGISTER_EMPTY;
		m_tra_clock_state = 1;
		return;
	}
	// an edge that is now has not gone out yet: the timer fires on it
	m_tra_clock->arm(m_tra_end_time - now, m_tra_end_param, times(m_tra_rate, 2));
}

// Before a state is saved, the lazily timed clocks' counts and levels are
// made what a timer firing on every edge would have left.
void device_serial_interface::bring_up_to_date()
{
	if (!m_line_changes_only)
		return;
	// a saved state holds the timer of a frame ending without one, and
	// times the changes of a frame under way that were written ahead
	resume_quiet_frame_end();
	if (m_tra_line)
		drive_rest_of_frame();
	if (has_line_changes())
		run_line_changes(device().machine().time(), true);
	catch_up_receive(false);
	// an edge that went out unseen left the clock high, as its firing would
	if (catch_up_transmit())
		m_tra_clock_state = 1;
}


//**************************************************************************
//  LIFE CYCLE
//**************************************************************************

void device_serial_interface::hook_before_start()
{
	device_scheduler &scheduler = device().machine().scheduler();
	if (!m_rcv_clock)
		m_rcv_clock = &scheduler.allocate_timer(timer_expired_delegate(
				&device_serial_interface::receive_clock_expired, "device_serial_interface::rcv_clock", this));
	if (!m_tra_clock)
		m_tra_clock = &scheduler.allocate_timer(timer_expired_delegate(
				&device_serial_interface::transmit_clock_expired, "device_serial_interface::tra_clock", this));
	if (!m_line_change_timer)
		m_line_change_timer = &scheduler.allocate_timer(timer_expired_delegate(
				&device_serial_interface::line_change_timer_expired, "device_serial_interface::line_change", this));
	// the clocks tick at the line's half or whole bits; the line changes
	// are timed one at a time
	m_rcv_clock->set_shortest_period(attotime(0, SHORTEST_HALF_BIT));
	m_tra_clock->set_shortest_period(attotime(0, SHORTEST_HALF_BIT));
	m_line_change_timer->set_shortest_period(attotime::never);
	m_rcv_clock_state = 0;
	m_tra_clock_state = 0;
	m_tra_end_pending = false;
	m_tra_bits_ahead = 0;
}

void device_serial_interface::hook_after_start()
{
	device_t &owner = device();
	owner.save_item(m_df_start_bit_count, "m_df_start_bit_count");
	owner.save_item(m_df_word_length, "m_df_word_length");
	owner.save_item(m_df_parity, "m_df_parity");
	owner.save_item(m_df_stop_bit_count, "m_df_stop_bit_count");
	owner.save_item(m_rcv_register_data, "m_rcv_register_data");
	owner.save_item(m_rcv_flags, "m_rcv_flags");
	owner.save_item(m_rcv_bit_count_received, "m_rcv_bit_count_received");
	owner.save_item(m_rcv_bit_count, "m_rcv_bit_count");
	owner.save_item(m_rcv_byte_received, "m_rcv_byte_received");
	owner.save_item(m_rcv_framing_error, "m_rcv_framing_error");
	owner.save_item(m_rcv_parity_error, "m_rcv_parity_error");
	owner.save_item(m_tra_register_data, "m_tra_register_data");
	owner.save_item(m_tra_flags, "m_tra_flags");
	owner.save_item(m_tra_bit_count_transmitted, "m_tra_bit_count_transmitted");
	owner.save_item(m_tra_bit_count, "m_tra_bit_count");
	owner.save_item(m_rcv_rate, "m_rcv_rate");
	owner.save_item(m_tra_rate, "m_tra_rate");
	owner.save_item(m_rcv_line, "m_rcv_line");
	owner.save_item(m_tra_clock_state, "m_tra_clock_state");
	owner.save_item(m_rcv_clock_state, "m_rcv_clock_state");
	save_state_registry &save = owner.machine().save();
	if (save.registration_open())
	{
		save.add_load_check_callback(save_check_delegate(
				[this] () { return check_frame_load(); },
				"device_serial_interface::check_frame_load"));
		save.add_before_save_callback(save_prepost_delegate(
				[this] () { bring_up_to_date(); },
				"device_serial_interface::bring_up_to_date"));
		// a loaded state times its frames with the timers it holds
		save.add_after_load_callback(save_prepost_delegate(
				[this] ()
				{
					m_tra_end_pending = false;
					m_tra_bits_ahead = 0;
					// changes written ahead belong to the machine before the load
					if (read_line())
						read_line()->drop_unread();
					if (m_line_change_timer && m_line_change_timer->enabled())
						m_line_change_timer->arm(attotime::never);
				},
				"device_serial_interface::drop_quiet_frame_end"));
	}
}

// The loaded frame format and bit counts drive the shifts of both
// registers: every frame must fit the 16-bit registers, the receive length
// must be the one the format gives, and no count may pass its frame.
std::string device_serial_interface::check_frame_load() const
{
	char const *const tag = device().tag();
	if ((m_df_start_bit_count < 0) || (m_df_start_bit_count > 16) || (m_df_word_length > 16) || (m_df_parity > PARITY_SPACE) || (m_df_stop_bit_count > 2))
		return util::string_format("serial '%s': frame of %d start, %d data and %d stop bits with parity %d is not a frame", tag, m_df_start_bit_count, int(m_df_word_length), int(m_df_stop_bit_count), int(m_df_parity));
	int const receive_bits = m_df_word_length + m_df_stop_bit_count + ((m_df_parity != PARITY_NONE) ? 1 : 0);
	if (m_rcv_bit_count != receive_bits)
		return util::string_format("serial '%s': receive length %d does not match the frame (%d bits)", tag, int(m_rcv_bit_count), receive_bits);
	if (receive_bits > 16 || m_rcv_bit_count_received > m_rcv_bit_count)
		return util::string_format("serial '%s': %d of %d receive bits do not fit the register", tag, int(m_rcv_bit_count_received), int(m_rcv_bit_count));
	if ((m_tra_bit_count > 16) || (m_tra_bit_count_transmitted > m_tra_bit_count))
		return util::string_format("serial '%s': %d of %d transmit bits do not fit the register", tag, int(m_tra_bit_count_transmitted), int(m_tra_bit_count));
	// the clocks are armed from the rates: a rate no line has would tick
	// them millions of times for each bit, or below the scheduler's floor
	for (auto [rate, which] : { std::pair(m_rcv_rate, "receive"), std::pair(m_tra_rate, "transmit") })
		if (!rate.is_never() && (rate < attotime(0, SHORTEST_HALF_BIT)))
			return util::string_format("serial '%s': a %s half bit of %s seconds is shorter than the %s seconds of the fastest line (1,000,000 bits a second)", tag, which, rate.as_text(18), attotime(0, SHORTEST_HALF_BIT).as_text(18));
	u8 const receive_flags = RECEIVE_REGISTER_WAITING_FOR_START_BIT | RECEIVE_REGISTER_SYNCHRONISED | RECEIVE_REGISTER_FULL;
	if ((m_rcv_flags & ~receive_flags) || (m_tra_flags & ~TRANSMIT_REGISTER_EMPTY) || (m_rcv_framing_error > 1) || (m_rcv_parity_error > 1))
		return util::string_format("serial '%s': unknown register flags", tag);
	return std::string();
}


//**************************************************************************
//  BUFFERED SERIAL INTERFACE
//**************************************************************************

template <u32 FIFO_LENGTH>
device_buffered_serial_interface<FIFO_LENGTH>::device_buffered_serial_interface(machine_config const &mconfig, device_t &device)
	: device_serial_interface(mconfig, device)
	, m_fifo{}
{
}

template <u32 FIFO_LENGTH>
device_buffered_serial_interface<FIFO_LENGTH>::~device_buffered_serial_interface()
{
}

template <u32 FIFO_LENGTH>
void device_buffered_serial_interface<FIFO_LENGTH>::queue_transmit_byte(u8 byte)
{
	// a byte queued behind a frame ending without a timer event needs the
	// event after all
	this->resume_quiet_frame_end();
	if (m_empty && is_transmit_register_empty())
	{
		load_transmit_byte(byte);
	}
	else if (!m_empty && (m_head == m_tail))
	{
		device().logerror("FIFO overrun (byte = 0x%02x)", byte);
	}
	else
	{
		m_fifo[m_tail] = byte;
		m_empty = 0;
		m_tail = int((m_tail + 1) % FIFO_LENGTH);
	}
}

template <u32 FIFO_LENGTH>
void device_buffered_serial_interface<FIFO_LENGTH>::transmit_complete()
{
	if (!m_empty)
	{
		u8 const byte = m_fifo[m_head];
		m_head = int((m_head + 1) % FIFO_LENGTH);
		if (m_head == m_tail)
			m_empty = 1;
		load_transmit_byte(byte);
	}
}

template <u32 FIFO_LENGTH>
void device_buffered_serial_interface<FIFO_LENGTH>::receive_complete()
{
	extract_received_byte();
	byte_received(get_received_byte());
}

template <u32 FIFO_LENGTH>
void device_buffered_serial_interface<FIFO_LENGTH>::hook_after_start()
{
	device_serial_interface::hook_after_start();

	device_t &owner = device();
	owner.save_item(m_fifo, "m_fifo");
	owner.save_item(m_head, "m_head");
	owner.save_item(m_tail, "m_tail");
	owner.save_item(m_empty, "m_empty");
	save_state_registry &save = owner.machine().save();
	if (save.registration_open())
	{
		// head and tail index the queue; an empty queue has them together
		save.add_load_check_callback(save_check_delegate(
				[this] () -> std::string
				{
					if ((m_head < 0) || (m_head >= int(FIFO_LENGTH)) || (m_tail < 0) || (m_tail >= int(FIFO_LENGTH)))
						return util::string_format("serial '%s': transmit queue positions %d and %d are outside its %u bytes", device().tag(), m_head, m_tail, FIFO_LENGTH);
					if ((m_empty > 1) || (m_empty && (m_head != m_tail)))
						return util::string_format("serial '%s': transmit queue empty flag %d does not match its positions", device().tag(), int(m_empty));
					return std::string();
				},
				"device_buffered_serial_interface::check_load"));
	}
}

template class device_buffered_serial_interface<16U>;
