// The clock device.  A tick flips the level and arms the timer for the
// phase that begins; an initialisation step, run at start and after each
// change of the clock or the wave's shape, works out the two phase lengths.

#include "machine/clock.h"

#include "attocount.h"
#include "osdprint.h"
#include "runtime/machine.h"
#include "runtime/schedule.h"

#include <cmath>

DEFINE_DEVICE_TYPE(CLOCK, clock_device, "clock", "Clock")

namespace {

// a length in double seconds as a time: whole seconds (floor) and attoseconds
attotime split_seconds(double seconds)
{
	double const whole = std::floor(seconds);
	return attotime(s32(whole), attoseconds_t((seconds - whole) * double(ATTOSECONDS_PER_SECOND)));
}

} // anonymous namespace

clock_device::clock_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: clock_device(mconfig, CLOCK, tag, owner, clock)
{
}

clock_device::clock_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
	, device_edge_source_interface(mconfig, *this)
	, m_signal_handler(*this)
{
}

void clock_device::check_device_validity(validity_checker &valid) const
{
	// a wave of zero length would re-arm its timer at the same instant for ever
	if (!clock() && !m_period.is_never() && m_period.is_zero())
		osd_print_error("Clock has a period of zero\n");
}

void clock_device::on_start()
{
	m_signal_handler.bind_targets();
	connect_edge_sink(m_signal_handler);
	save_item(m_signal, "m_signal");
	save_item(m_output, "m_output");
	save_item(m_duty, "m_duty");
	save_item(m_period, "m_period");
	save_item(m_pw, "m_pw");
	save_item(m_thigh, "m_thigh");
	save_item(m_tlow, "m_tlow");
	save_item(m_skipping, "m_skipping");
	save_item(m_skip_cycles, "m_skip_cycles");
	save_item(m_skip_half, "m_skip_half");
	save_item(m_skip_start, "m_skip_start");

	device_scheduler &sched = machine().scheduler();
	m_init_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(clock_device::clock_init), this));
	m_tick_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(clock_device::clock_tick), this));
	m_init_timer->arm(attotime::zero);
}

bool clock_device::steady() const
{
	return !m_thigh.is_zero() && !m_tlow.is_zero() && m_tick_timer && (m_delivering || m_tick_timer->enabled() || m_skipping);
}

clock_wave clock_device::wave() const
{
	if (!steady())
		return clock_wave{};
	// the last edge that passed: the one being delivered, the one a stretch
	// of skipped edges began after, or the one before the edge the timer
	// waits for; the wave's rising edge is that one or the one before it
	attotime const last = m_delivering ? m_tick_timer->expire() : m_skipping ? m_skip_start : (m_tick_timer->expire() - (m_signal ? m_thigh : m_tlow));
	return clock_wave{ m_signal ? last : (last - m_thigh), m_thigh, m_thigh + m_tlow };
}

attotime clock_device::stretch_end() const
{
	return (m_skipping && m_skip_cycles != ~u32(0)) ? m_tick_timer->expire() : attotime::never;
}

void clock_device::on_reset()
{
	wake();
	if (m_signal != m_output)
	{
		m_output = m_signal;
		m_signal_handler(m_output);
	}
}

void clock_device::on_clock_change()
{
	reinit();
}

void clock_device::reinit()
{
	if (m_init_timer)
		m_init_timer->arm(attotime::zero);
}

void clock_device::clock_init(s32)
{
	attotime period;
	u32 const c = clock();
	if (c == 0)
		period = m_period;
	else if (c == 1)
		period = attotime::from_seconds(1);
	else
		period = attotime(0, ATTOSECONDS_PER_SECOND / c);

	attotime high = attotime::zero;
	attotime low = attotime::zero;
	if (period.is_never())
		;
	else if (!m_pw.is_never())
	{
		high = (m_pw < period) ? m_pw : period;
		low = period - high;
	}
	else if (m_duty == 0.5)
	{
		high = period / 2;
		low = high;
	}
	else if (m_duty == 0.0)
	{
		low = period;
	}
	else if (m_duty == 1.0)
	{
		high = period;
	}
	else
	{
		double const total = double(period.seconds()) + double(period.attoseconds()) / double(ATTOSECONDS_PER_SECOND);
		high = split_seconds(m_duty * total);
		low = split_seconds((1.0 - m_duty) * total);
	}

	// a new wave starts from where the old one is now; one read as a value
	// that keeps its shape goes on as it is
	if (read_as_value())
	{
		if (!period.is_never() && high == m_thigh && low == m_tlow)
			return;
		clock_reader()->clock_wave_changing();
		stop_reading_as_value();
	}
	else
		wake();

	attotime const old_high = m_thigh;
	attotime const old_low = m_tlow;
	bool const was_steady = steady();
	if (period.is_never())
	{
		if (was_steady && edge_sink())
			edge_sink()->edge_wave_changed();
		m_tick_timer->arm(attotime::never);
		return;
	}

	m_thigh = high;
	m_tlow = low;

	if (was_steady && (m_thigh != old_high || m_tlow != old_low) && edge_sink())
		edge_sink()->edge_wave_changed();

	// a wave with no length at all stops rather than firing at one instant for ever
	if (m_thigh.is_zero() && m_tlow.is_zero())
	{
		m_tick_timer->arm(attotime::never);
		return;
	}

	// a faster clock takes effect at once, a slower one when the running phase ends
	attotime const due = m_signal ? m_thigh : m_tlow;
	if (due < m_tick_timer->time_left() || !m_tick_timer->enabled())
		m_tick_timer->arm(due);
}

void clock_device::clock_tick(s32)
{
	// the edge the reader waits for: it runs it, and arms the timer again
	if (read_as_value())
	{
		clock_reader()->clock_event();
		return;
	}

	// a counted stretch of skipped cycles ends at this edge: the listeners
	// hear of it first
	if (m_skipping)
	{
		m_skipping = 0;
		u32 rising = m_skip_cycles;
		if (m_skip_half)
		{
			// the edge after the skipped cycles passed unseen as well
			m_signal ^= 1;
			m_output = m_signal;
			rising += u32(m_signal);
		}
		if (edge_sink())
			edge_sink()->catch_up(rising, m_signal);
	}

	// hot path: a flip, one arming and at most one output call
	if (m_thigh.is_zero())
		m_signal = 0;
	else if (m_tlow.is_zero())
		m_signal = 1;
	else
		m_signal ^= 1;

	if (m_signal != m_output)
	{
		m_output = m_signal;
		// a listener settling inside this call is asked again just below;
		// nothing it can call re-arms the timer while it is told, or asked
		// next, whose expiry is the edge told (the wave read meanwhile
		// starts there)
		m_delivering = true;
		m_signal_handler(m_output);
	}

	// the timer goes to the edge after the skipped ones, or to the next
	if (!edge_sink() || !consider_skipping())
		m_tick_timer->arm(m_signal ? m_thigh : m_tlow);
	m_delivering = false;
	// a reader takes in the edges from this one on as a value
	if (clock_reader())
		start_reading_as_value();
}

void clock_device::start_reading_as_value()
{
	// only a wave with two phases is steady
	if (m_thigh.is_zero() || m_tlow.is_zero())
		return;
	m_skipping = 1;
	m_skip_start = machine().time();
	m_skip_cycles = 0;
	m_skip_half = 0;
}

void clock_device::stop_reading_as_value()
{
	// the reader took in the edges up to now (never the one it waits for,
	// which then comes first); the timer waits for the one after
	attotime const now = machine().time();
	attotime const event = m_tick_timer->expire();
	attotime const upto = (event.is_never() || now < event) ? now : (event - attotime(0, 1));
	int level;
	attotime const last = wave().last_edge(std::max(upto, m_skip_start), level);
	m_skipping = 0;
	m_signal = level;
	m_output = level;
	attotime const next = last + (level ? m_thigh : m_tlow);
	m_tick_timer->arm((next > now) ? (next - now) : attotime::zero);
}

attotime clock_device::arm_reader_event(attotime const &synced, int level, u64 edges)
{
	// kept as a stretch of skipped edges from the last edge taken in, up
	// to the edge the reader waits for
	m_skipping = 1;
	m_signal = level;
	m_output = level;
	if (!edges)
	{
		m_skip_start = synced;
		m_skip_cycles = ~u32(0);
		m_skip_half = 0;
		m_tick_timer->arm(attotime::never);
		return attotime::never;
	}
	u64 const after = edges - 1;
	m_skip_start = synced;
	m_skip_cycles = u32(after >> 1);
	m_skip_half = u8(after & 1);
	// the edge: the phase that begins at the last edge taken in, whole
	// cycles, and the phase after them for an even count
	attotime edge;
	attotime const &first = level ? m_thigh : m_tlow;
	attotime const &second = level ? m_tlow : m_thigh;
	// hot path: phases under a second (every clock of a serial line) add
	// up in 128 bits without a division
	if (!m_thigh.seconds() && !m_tlow.seconds())
	{
		attocount const period = attocount(m_thigh.attoseconds()) + attocount(m_tlow.attoseconds());
		attocount const span = attocount(first.attoseconds()) + period * m_skip_cycles + (m_skip_half ? attocount(second.attoseconds()) : 0);
		edge = (span < attocount(ATTOSECONDS_PER_SECOND)) ? (synced + attotime(0, attoseconds_t(span))) : from_attocount(as_attocount(synced) + span);
	}
	else
		edge = clock_wave{ synced, m_thigh, m_thigh + m_tlow }.edge_after(synced, level, edges);
	// (a timer waiting for that edge already stays as it is)
	if (edge != m_tick_timer->expire() || !m_tick_timer->enabled())
	{
		attotime const now = machine().time();
		m_tick_timer->arm((edge > now) ? (edge - now) : attotime::zero);
	}
	return edge;
}

attotime clock_device::reader_synced() const
{
	if (!m_skipping)
		return attotime::never;
	return m_skip_start;
}

attotime clock_device::reader_event() const
{
	return m_tick_timer->expire();
}

bool clock_device::consider_skipping()
{
	// only a wave with two phases has cycles to skip
	if (m_thigh.is_zero() || m_tlow.is_zero())
		return false;
	u32 const answer = edge_sink()->next_output_change();
	if (!answer)
		return false;

	// the edge after the skipped ones ends the phase that begins now
	begin_skipping(answer, machine().time(), m_signal ? m_thigh : m_tlow);
	return true;
}

void clock_device::begin_skipping(u32 answer, attotime phase_start, attotime to_next_edge)
{
	m_skipping = 1;
	m_skip_start = phase_start;
	if (answer == ~u32(0))
	{
		m_skip_cycles = answer;
		m_skip_half = 0;
		m_tick_timer->arm(attotime::never);
	}
	else
	{
		m_skip_cycles = answer & ~SKIP_HALF;
		m_skip_half = (answer & SKIP_HALF) ? 1 : 0;
		// with the edge after the cycles, the phase that edge begins as well
		attotime const &after = m_signal ? m_tlow : m_thigh;
		// a stretch of under nine seconds from phases of under one second
		// (every clock of a serial line) adds up in 64 bits
		if (!m_thigh.seconds() && !m_tlow.seconds() && !to_next_edge.seconds() && to_next_edge.attoseconds() >= 0)
		{
			u64 const period = u64(m_thigh.attoseconds()) + u64(m_tlow.attoseconds());
			u64 const half = m_skip_half ? u64(after.attoseconds()) : 0;
			u64 const limit = u64(9) * u64(ATTOSECONDS_PER_SECOND);
			// the cycles stay under the limit (without a division)
			if (period && attocount(u64(m_skip_cycles) + 1) * period <= limit)
			{
				u64 const total = u64(to_next_edge.attoseconds()) + period * m_skip_cycles + half;
				if (total < u64(ATTOSECONDS_PER_SECOND))
					m_tick_timer->arm(attotime(0, attoseconds_t(total)));
				else
					m_tick_timer->arm(attotime(s32(total / u64(ATTOSECONDS_PER_SECOND)), attoseconds_t(total % u64(ATTOSECONDS_PER_SECOND))));
				return;
			}
		}
		attocount const period = as_attocount(m_thigh) + as_attocount(m_tlow);
		attocount const half = m_skip_half ? as_attocount(after) : 0;
		m_tick_timer->arm(from_attocount(as_attocount(to_next_edge) + period * m_skip_cycles + half));
	}
}

void clock_device::wake(int state)
{
	// a reader takes in the edges itself
	if (clock_reader())
		return;
	if (m_skipping)
		catch_up();
	if (!state)
		resume_skipping();
}

attotime clock_device::machine_time() const
{
	return machine().time();
}

void clock_device::skipped_by(attotime const &now, u32 &cycles, bool &extra, attotime *ahead) const
{
	// hot path: phases under a second and a stretch begun under three
	// seconds ago (every clock of a serial line) count in signed 64 bits,
	// ahead included
	s64 const seconds_apart = s64(now.seconds()) - s64(m_skip_start.seconds());
	if (!m_thigh.seconds() && !m_tlow.seconds() && seconds_apart >= -1 && seconds_apart <= 2)
	{
		s64 const p = s64(m_thigh.attoseconds()) + s64(m_tlow.attoseconds());
		s64 const f = m_signal ? s64(m_thigh.attoseconds()) : s64(m_tlow.attoseconds());
		s64 const apart = seconds_apart * s64(ATTOSECONDS_PER_SECOND) + (s64(now.attoseconds()) - s64(m_skip_start.attoseconds()));
		s64 const e = (apart > 0) ? apart : 0;
		s64 w = e / p;
		extra = (e - w * p) >= f;
		if (m_skip_cycles != ~u32(0) && (w > s64(m_skip_cycles) || (w == s64(m_skip_cycles) && !m_skip_half)))
		{
			w = m_skip_cycles;
			extra = m_skip_half != 0;
		}
		cycles = u32(w);
		if (ahead)
		{
			s64 const value = w * p + (extra ? p : f) - e;
			*ahead = (value >= 0 && value < s64(ATTOSECONDS_PER_SECOND)) ? attotime(0, value) : from_attocount(value);
		}
		return;
	}

	// the arithmetic is on spans from the last edge delivered, which stay
	// short: in 64 bits while they are under nine seconds
	attotime const period_time = m_thigh + m_tlow;
	attotime const first_time = m_signal ? m_thigh : m_tlow;
	// a wake from before the last edge passed (a processor that ran ahead
	// of the timers woke the clock first) finds no edge passed
	attotime const elapsed_time = (now > m_skip_start) ? (now - m_skip_start) : attotime::zero;
	attocount whole;
	attocount period;
	attocount first;
	attocount elapsed;
	if (elapsed_time.seconds() < 9 && period_time.seconds() < 9)
	{
		// whole seconds count: a span of more than one is not clamped
		auto const span = [] (attotime const &t) { return u64(t.seconds()) * u64(ATTOSECONDS_PER_SECOND) + u64(t.attoseconds()); };
		u64 const p = span(period_time);
		u64 const e = span(elapsed_time);
		u64 const w = e / p;
		whole = w;
		period = p;
		first = span(first_time);
		elapsed = e;
		extra = (e - w * p) >= u64(first);
	}
	else
	{
		period = as_attocount(m_thigh) + as_attocount(m_tlow);
		first = as_attocount(first_time);
		elapsed = as_attocount(elapsed_time);
		whole = elapsed / period;
		extra = (elapsed - whole * period) >= first;
	}
	if (m_skip_cycles != ~u32(0) && (whole > m_skip_cycles || (whole == m_skip_cycles && !m_skip_half)))
	{
		// the edge that ends a counted stretch is always delivered; the one
		// before it passes unseen when the stretch takes half a cycle more
		whole = m_skip_cycles;
		extra = m_skip_half != 0;
	}
	cycles = u32(whole);
	if (ahead)
		*ahead = from_attocount(whole * period + (extra ? period : first) - elapsed);
}

void clock_device::catch_up()
{
	m_skipping = 0;

	u32 cycles;
	bool extra;
	attotime ahead;
	skipped_so_far(cycles, extra, &ahead);
	u32 const rising = cycles + ((extra && !m_signal) ? 1 : 0);
	if (extra)
		m_signal ^= 1;
	m_output = m_signal;
	m_tick_timer->arm(ahead);
	if (edge_sink())
		edge_sink()->catch_up(rising, m_signal);
}

void clock_device::resume_skipping()
{
	// the listener has settled after a catch-up: the edges from the last one
	// passed may be skipped at once, as after an edge delivered
	if (m_skipping || m_delivering || !edge_sink() || m_thigh.is_zero() || m_tlow.is_zero())
		return;
	// (from inside a processor's timeslice too: its time is where the
	// listener settled, and no edge falls between it and the next one)
	attotime const next = m_tick_timer->expire();
	attotime const now = machine().time();
	if (!m_tick_timer->enabled() || next.is_never() || next <= now)
		return;
	u32 const answer = edge_sink()->next_output_change();
	if (!answer)
		return;

	begin_skipping(answer, next - (m_signal ? m_thigh : m_tlow), next - now);
}
