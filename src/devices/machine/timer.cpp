// The timer device: a scheduler timer with a configured callback, armed by
// reset (periodic), by its owner (generic) or for the lines of a screen.

#include "machine/timer.h"

#include "emucore.h"
#include "osdprint.h"
#include "runtime/machine.h"
#include "runtime/schedule.h"
#include "screen.h"

// Runs a configured callback from one scheduler timer, which on_start allocates with one of two
// handlers. A scanline timer uses scanline_tick, which arms the next expiry itself; the other
// types use generic_tick, which passes the parameter on and leaves repetition to the period given
// to arm. Reset starts scanline timers and those with a period above zero, while a generic timer
// without one waits for adjust. The type has to be settled before start, because the handler is
// picked only there.
DEFINE_DEVICE_TYPE(TIMER, timer_device, "timer", "Timer")

timer_device::timer_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, TIMER, tag, owner, clock)
	, m_screen(*this, finder_dummy_tag)
{
}

timer_device::~timer_device()
{
}

void timer_device::check_device_validity(validity_checker &valid) const
{
	// A finder with a null tag or still on the dummy tag counts as having no screen.
	bool const has_screen = m_screen.finder_tag() && (m_screen.finder_tag() != finder_dummy_tag);
	switch (m_type)
	{
	case TIMER_TYPE_GENERIC:
		if (has_screen || m_first_vpos || !m_start_delay.is_zero())
			osd_print_warning("Generic timer specified parameters for a scanline timer\n");
		if (!m_period.is_zero() || !m_start_delay.is_zero())
			osd_print_warning("Generic timer specified parameters for a periodic timer\n");
		break;

	case TIMER_TYPE_PERIODIC:
		if (has_screen || m_first_vpos)
			osd_print_warning("Periodic timer specified parameters for a scanline timer\n");
		// This is an error because on_reset arms only for a period above zero, so the callback
		// would not run.
		if (m_period <= attotime::zero)
			osd_print_error("Periodic timer specified invalid period\n");
		break;

	case TIMER_TYPE_SCANLINE:
		if (!m_period.is_zero() || !m_start_delay.is_zero())
			osd_print_warning("Scanline timer specified parameters for a periodic timer\n");
		if (m_param)
			osd_print_warning("Scanline timer specified parameter which is ignored\n");
		if (!has_screen)
			osd_print_error("Scanline timer has no screen specified\n");
		else if (!dynamic_cast<screen_device *>(m_screen.finder_base_device().subdevice(m_screen.finder_tag())))
			osd_print_error("Scanline timer specifies nonexistent screen %s\n", m_screen.finder_tag());
		break;

	default:
		osd_print_error("Invalid type specified\n");
		break;
	}
}

void timer_device::on_start()
{
	device_scheduler &sched = machine().scheduler();
	if (m_type == TIMER_TYPE_SCANLINE)
		m_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(timer_device::scanline_tick), this));
	else
		m_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(timer_device::generic_tick), this));

	// A callback with neither a base device nor an object is resolved from the owner; this has to
	// be set before bind_by_tag uses it.
	if (!m_callback.isnull() && !m_callback.base_device() && !m_callback.has_object() && owner())
		m_callback.set_tag_reference(*owner());
	m_callback.bind_by_tag();

	save_item(m_first_time, "m_first_time");
}

void timer_device::on_reset()
{
	if (m_type == TIMER_TYPE_SCANLINE)
	{
		if (!m_screen.found())
			throw emu_fatalerror("timer '%s': unable to find screen '%s'\n", tag(), m_screen.finder_tag() ? m_screen.finder_tag() : "");
		// The first tick only works out when the first line comes and does not call back.
		m_first_time = 1;
		m_timer->arm(attotime::zero);
		return;
	}

	if (m_period > attotime::zero)
	{
		// Without a positive start delay the first expiry falls at the reset time itself.
		attotime const delay = (m_start_delay > attotime::zero) ? m_start_delay : attotime::zero;
		m_timer->arm(delay, m_param, m_period);
	}
}

void timer_device::generic_tick(s32 param)
{
	if (!m_callback.isnull())
		m_callback(*this, param);
}

void timer_device::scanline_tick(s32)
{
	screen_device &screen = *m_screen;
	int next_vpos = m_first_vpos;
	if (!m_first_time)
	{
		// The line is read before the callback, so the callback and the next step use the same
		// value.
		int const vpos = screen.beam_line();
		if (!m_callback.isnull())
			m_callback(*this, vpos);
		if (m_increment != 0 && (vpos + m_increment) < screen.height())
			next_vpos = vpos + m_increment;
	}
	m_first_time = 0;
	m_timer->arm(screen.time_until_pos(next_vpos));
}

void timer_device::adjust(attotime const &delay, s32 param, attotime const &period) const
{
	if (m_type != TIMER_TYPE_GENERIC)
		throw emu_fatalerror("Cannot adjust a non-generic timer.\n");
	m_timer->arm(delay, param, period);
}

bool timer_device::enabled() const
{
	// A timer armed for never counts as disabled, even if its enable flag is set.
	return m_timer && m_timer->enabled() && !m_timer->expire().is_never();
}

void timer_device::enable(bool enable) const
{
	m_timer->set_enabled(enable);
}

s32 timer_device::param() const
{
	// Before start this answers with the configured parameter.
	return m_timer ? m_timer->param() : m_param;
}

attotime timer_device::time_left() const
{
	return m_timer ? m_timer->time_left() : attotime::never;
}

attotime timer_device::expire() const
{
	return m_timer ? m_timer->expire() : attotime::never;
}
