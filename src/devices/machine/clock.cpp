// The clock device.  A tick flips the level and arms the timer for the
// phase that begins; an initialisation step, run at start and after each
// change of the clock or the wave's shape, works out the two phase lengths.

#include "machine/clock.h"

#include "machine/chipsave.h"

#include "osdcore.h"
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
	: device_t(mconfig, CLOCK, tag, owner, clock)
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
	chipsave::item(*this, "m_signal", m_signal);
	chipsave::item(*this, "m_output", m_output);
	chipsave::item(*this, "m_duty", m_duty);
	chipsave::item(*this, "m_period", m_period);
	chipsave::item(*this, "m_pw", m_pw);
	chipsave::item(*this, "m_thigh", m_thigh);
	chipsave::item(*this, "m_tlow", m_tlow);

	device_scheduler &sched = machine().scheduler();
	m_init_timer = &sched.allocate_timer(timer_expired_delegate(&clock_device::clock_init, "clock_device::clock_init", this));
	m_tick_timer = &sched.allocate_timer(timer_expired_delegate(&clock_device::clock_tick, "clock_device::clock_tick", this));
	m_init_timer->arm(attotime::zero);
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

	if (period.is_never())
	{
		m_tick_timer->arm(attotime::never);
		return;
	}

	if (!m_pw.is_never())
	{
		m_thigh = (m_pw < period) ? m_pw : period;
		m_tlow = period - m_thigh;
	}
	else if (m_duty == 0.5)
	{
		m_thigh = period / 2;
		m_tlow = m_thigh;
	}
	else if (m_duty == 0.0)
	{
		m_thigh = attotime::zero;
		m_tlow = period;
	}
	else if (m_duty == 1.0)
	{
		m_thigh = period;
		m_tlow = attotime::zero;
	}
	else
	{
		double const total = double(period.seconds()) + double(period.attoseconds()) / double(ATTOSECONDS_PER_SECOND);
		m_thigh = split_seconds(m_duty * total);
		m_tlow = split_seconds((1.0 - m_duty) * total);
	}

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
	// hot path: a flip, a re-arm and at most one output call
	if (m_thigh.is_zero())
		m_signal = 0;
	else if (m_tlow.is_zero())
		m_signal = 1;
	else
		m_signal ^= 1;

	m_tick_timer->arm(m_signal ? m_thigh : m_tlow);

	if (m_signal != m_output)
	{
		m_output = m_signal;
		m_signal_handler(m_output);
	}
}
