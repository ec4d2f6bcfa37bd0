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
	, device_clock_source_interface(mconfig, *this)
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
	connect_clock_reader(m_signal_handler);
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
	// each edge arms the timer for the next one
	m_init_timer->set_shortest_period(attotime::never);
	m_tick_timer->set_shortest_period(attotime::never);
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
	// the last edge that passed: the one being delivered, the last one the
	// reader took in, or the one before the edge the timer waits for; the
	// wave's rising edge is that one or the one before it
	attotime const last = m_delivering ? m_tick_timer->expire() : m_skipping ? m_skip_start : (m_tick_timer->expire() - (m_signal ? m_thigh : m_tlow));
	return clock_wave{ m_signal ? last : (last - m_thigh), m_thigh, m_thigh + m_tlow };
}

void clock_device::on_reset()
{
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
	bool const told = read_as_value();
	if (told)
	{
		if (!period.is_never() && high == m_thigh && low == m_tlow)
			return;
		clock_reader()->clock_wave_changing();
		stop_reading_as_value();
	}

	attotime const old_high = m_thigh;
	attotime const old_low = m_tlow;
	bool const was_steady = steady();
	if (period.is_never())
	{
		if (was_steady && !told && clock_reader())
			clock_reader()->clock_wave_changing();
		m_tick_timer->arm(attotime::never);
		return;
	}

	m_thigh = high;
	m_tlow = low;

	if (was_steady && !told && (m_thigh != old_high || m_tlow != old_low) && clock_reader())
		clock_reader()->clock_wave_changing();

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
		// the wave read while it is told starts at the edge told (the
		// timer's expiry)
		m_delivering = true;
		m_signal_handler(m_output);
	}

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
	// hot path: phases under a second and a span under a second (every
	// clock of a serial line, a character ahead) add up in 64 bits
	u64 cycles_span;
	if (!m_thigh.seconds() && !m_tlow.seconds() && !__builtin_mul_overflow(u64(m_thigh.attoseconds()) + u64(m_tlow.attoseconds()), u64(m_skip_cycles), &cycles_span) && cycles_span < u64(ATTOSECONDS_PER_SECOND))
	{
		u64 const span = u64(first.attoseconds()) + cycles_span + (m_skip_half ? u64(second.attoseconds()) : 0);
		// (each of the three parts is under a second)
		u64 const second_of = u64(ATTOSECONDS_PER_SECOND);
		s32 const whole = (span < second_of) ? 0 : (span < 2 * second_of) ? 1 : 2;
		edge = synced + attotime(whole, attoseconds_t(span - u64(whole) * second_of));
	}
	else if (!m_thigh.seconds() && !m_tlow.seconds())
	{
		attocount const period = attocount(m_thigh.attoseconds()) + attocount(m_tlow.attoseconds());
		attocount const span = attocount(first.attoseconds()) + period * m_skip_cycles + (m_skip_half ? attocount(second.attoseconds()) : 0);
		edge = from_attocount(as_attocount(synced) + span);
	}
	else
		edge = clock_wave{ synced, m_thigh, m_thigh + m_tlow }.edge_after(synced, level, edges);
	// (a timer waiting for that edge already stays as it is)
	if (edge != m_tick_timer->expire() || !m_tick_timer->enabled())
		m_tick_timer->arm_at(edge);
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

