// The scheduler: timers, quanta and the timeslice loop.

#include "runtime/schedule.h"

#include "attocount.h"
#include "debugger/debugcpu.h"
#include "device/device.h"
#include "device/diexec.h"
#include "emucore.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"

#include "strformat.h"

#include <cstring>

namespace {

// two timers share a save-state name when both texts are equal or both are
// missing
bool same_timer_name(char const *a, char const *b)
{
	if (!a || !b)
		return a == b;
	return !std::strcmp(a, b);
}

} // anonymous namespace


//**************************************************************************
//  TIMER LISTS
//**************************************************************************

// An unlinked, enabled timer of finite expiry goes after every active timer
// of the same expiry.  The walk starts at scan; prev is the timer before it
// (none at the front), and every timer up to prev expires no later.
inline void device_scheduler::timer_list_insert_active(scheduler_timer &timer, scheduler_timer *prev, scheduler_timer *scan)
{
	attotime const &expire = timer.m_expire;
	while (scan && !(expire < scan->m_expire))
	{
		prev = scan;
		scan = scan->m_next;
	}

	timer.m_active = true;
	timer.m_prev = prev;
	timer.m_next = scan;
	if (scan)
		scan->m_prev = &timer;
	if (prev)
		prev->m_next = &timer;
	else
		m_active_timers = &timer;
}

inline void device_scheduler::timer_list_insert(scheduler_timer &timer)
{
	if (!timer.m_enabled || timer.m_expire.is_never())
	{
		// idle timers go to the front
		timer.m_active = false;
		timer.m_prev = nullptr;
		timer.m_next = m_idle_timers;
		if (m_idle_timers)
			m_idle_timers->m_prev = &timer;
		m_idle_timers = &timer;
		return;
	}
	timer_list_insert_active(timer, nullptr, m_active_timers);
}

inline void device_scheduler::timer_list_remove(scheduler_timer &timer)
{
	if (timer.m_prev)
		timer.m_prev->m_next = timer.m_next;
	else if (m_active_timers == &timer)
		m_active_timers = timer.m_next;
	else if (m_idle_timers == &timer)
		m_idle_timers = timer.m_next;
	if (timer.m_next)
		timer.m_next->m_prev = timer.m_prev;
	timer.m_next = timer.m_prev = nullptr;
	timer.m_active = false;
}

// A timer armed anew or put back after firing takes the place a removal and
// an insertion would give it.  Already in the active list, it stays where it
// is when its neighbours still frame its new expiry, and it only walks on
// from its successor when it moves later.
[[gnu::always_inline]] inline void device_scheduler::timer_list_rearmed(scheduler_timer &timer)
{
	if (timer.m_active && timer.m_enabled && !timer.m_expire.is_never())
	{
		attotime const &expire = timer.m_expire;
		scheduler_timer *const prev = timer.m_prev;
		scheduler_timer *const next = timer.m_next;
		if (!prev || !(expire < prev->m_expire))
		{
			if (!next || expire < next->m_expire)
				return;

			// every timer up to the successor expires no later
			if (prev)
				prev->m_next = next;
			else
				m_active_timers = next;
			next->m_prev = prev;
			timer_list_insert_active(timer, next, next->m_next);
			return;
		}
	}
	timer_list_remove(timer);
	timer_list_insert(timer);
}

//**************************************************************************
//  SCHEDULER TIMER
//**************************************************************************

void scheduler_timer::refuse_period(attotime const &period) const
{
	throw emu_fatalerror("timer '%s': a period of %s seconds is shorter than one nanosecond\n", m_name ? m_name : "unnamed", period.as_text(18));
}

// the arming both forms share: from now until the expiry given, which is
// not before now
[[gnu::always_inline]] inline void scheduler_timer::arm_from(attotime const &now, attotime const &expire, s32 param, attotime const &period)
{
	device_scheduler &sched = *m_scheduler;

	// re-arming from inside its own callback keeps the new arming
	if (sched.m_firing_timer == this)
		sched.m_firing_rearmed = true;

	m_param = param;
	m_enabled = 1;
	m_start = now;
	m_expire = expire;
	m_period = period;

	sched.timer_list_rearmed(*this);
	sched.end_timeslice_if_first(*this);
}

void scheduler_timer::arm(attotime const &delay, s32 param, attotime const &period)
{
	if (period_too_short(period)) [[unlikely]]
		refuse_period(period);

	attotime const now = m_scheduler->current_time();
	arm_from(now, (delay.seconds() < 0) ? now : (now + delay), param, period);
}

void scheduler_timer::arm_at(attotime const &expire)
{
	attotime const now = m_scheduler->current_time();
	arm_from(now, (expire > now) ? expire : now, 0, attotime::never);
}

bool scheduler_timer::set_enabled(bool enable)
{
	bool const previous = m_enabled != 0;
	if (previous != enable)
	{
		m_enabled = enable ? 1 : 0;
		m_scheduler->timer_list_remove(*this);
		m_scheduler->timer_list_insert(*this);
	}
	return previous;
}

u64 scheduler_timer::resume_on_schedule()
{
	if (m_enabled || m_period.is_zero() || m_period.is_never() || m_expire.is_never())
		return 0;

	device_scheduler &sched = *m_scheduler;
	attotime const now = sched.current_time();
	u64 passed = 0;
	if (m_expire <= now)
	{
		// a device that runs at a tick's time runs after the timers of that
		// moment; a timer's callback before the timers after it
		bool const due_now_fired = !sched.m_firing_timer;
		attocount const period = as_attocount(m_period);
		attocount const since = as_attocount(now - m_expire);
		attocount ticks = since / period + 1;
		if (!due_now_fired && since % period == 0)
			--ticks;
		passed = u64(ticks);
		m_expire = from_attocount(as_attocount(m_expire) + ticks * period);
	}
	arm(m_expire - now, m_param, m_period);
	return passed;
}

void scheduler_timer::keep_running(attotime const &period)
{
	m_kept_running = true;
	m_kept_period = period;
}

attotime scheduler_timer::time_left() const
{
	attotime const now = m_scheduler->current_time();
	if (m_expire <= now)
		return attotime::zero;
	if (m_expire.is_never())
		return attotime::never;
	return m_expire - now;
}

attotime scheduler_timer::time_since_start() const
{
	attotime const now = m_scheduler->current_time();
	if (now.is_never())
		return attotime::never;
	return now - m_start;
}

void scheduler_timer::log_line() const
{
	running_machine &machine = m_scheduler->machine();
	machine.logerror("%p: en=%d temp=%d exp=%15s start=%15s per=%15s param=%d",
			static_cast<void const *>(this), int(m_enabled), int(m_temporary),
			m_expire.as_text(9), m_start.as_text(9), m_period.as_text(9), m_param);
	if (m_name)
		machine.logerror(" cb=%s\n", m_name);
	else
		machine.logerror(" cb=NULL\n");
}

void scheduler_timer::register_saved_fields(save_state_registry &registry)
{
	char const *const name = m_name ? m_name : "unnamed";

	// timers of the same name are told apart by the order of allocation
	u32 index = 0;
	device_scheduler const &sched = *m_scheduler;
	for (scheduler_timer const *scan = sched.m_active_timers; scan; scan = scan->m_next)
		if (!scan->m_temporary && same_timer_name(scan->m_name, m_name))
			++index;
	for (scheduler_timer const *scan = sched.m_idle_timers; scan; scan = scan->m_next)
		if (same_timer_name(scan->m_name, m_name))
			++index;

	// a time of a timer is at most never; beyond it the arithmetic that
	// turns times into cycles has no meaning
	save_range const up_to_never = save_range::up_to(attotime::MAX_SECONDS + 1);
	registry.save_item(nullptr, "timer", name, index, m_param, "m_param");
	registry.save_item(nullptr, "timer", name, index, m_enabled, "m_enabled");
	registry.save_item(nullptr, "timer", name, index, m_period, "m_period", up_to_never);
	registry.save_item(nullptr, "timer", name, index, m_start, "m_start", up_to_never);
	registry.save_item(nullptr, "timer", name, index, m_expire, "m_expire", up_to_never);
}


//**************************************************************************
//  SCHEDULER: CONSTRUCTION
//**************************************************************************

device_scheduler::device_scheduler(running_machine &machine)
	: m_machine(machine)
{
	// the end marker: a temporary timer that never expires, always last in
	// the active list, so the list is never empty
	scheduler_timer &marker = init_timer(timer_expired_delegate(), attotime::never, 0, true);
	timer_list_remove(marker);
	m_active_timers = &marker;
	marker.m_active = true;

	save_state_registry &save = machine.save();
	// the machine's time is never never: nothing would run again
	save.save_item(nullptr, "global", nullptr, 0, m_basetime, "m_basetime", save_range::up_to(attotime::MAX_SECONDS));
	save.add_before_save_callback(save_prepost_delegate(VORN_FUNC(device_scheduler::presave), this));
	save.add_state_writing_callbacks(save_prepost_delegate(VORN_FUNC(device_scheduler::begin_state_write), this),
			save_prepost_delegate(VORN_FUNC(device_scheduler::end_state_write), this));
	save.add_before_load_callback(save_prepost_delegate(VORN_FUNC(device_scheduler::preload), this));
	save.add_load_check_callback(save_check_delegate(VORN_FUNC(device_scheduler::check_load), this));
	save.add_after_load_callback(save_prepost_delegate(VORN_FUNC(device_scheduler::postload), this));
}

device_scheduler::~device_scheduler()
{
	auto free_list = [] (scheduler_timer *timer)
	{
		while (timer)
		{
			scheduler_timer *const next = timer->m_next;
			delete timer;
			timer = next;
		}
	};
	free_list(m_idle_timers);
	free_list(m_active_timers);
	free_list(m_spare_first);

	auto free_quanta = [] (quantum_entry *entry)
	{
		while (entry)
		{
			quantum_entry *const next = entry->m_next;
			delete entry;
			entry = next;
		}
	};
	free_quanta(m_quanta_first);
	free_quanta(m_spare_quanta_first);
}


//**************************************************************************
//  SCHEDULER: TIMERS
//**************************************************************************

scheduler_timer &device_scheduler::allocate_timer(timer_expired_delegate const &callback)
{
	return init_timer(callback, attotime::never, 0, false);
}

void device_scheduler::schedule_now(timer_expired_delegate const &callback, s32 param)
{
	init_timer(callback, attotime::zero, param, true);
}

void device_scheduler::schedule_after(attotime const &duration, timer_expired_delegate const &callback, s32 param)
{
	init_timer(callback, duration, param, true);
}

void device_scheduler::schedule_script_wait(attotime const &duration, timer_expired_delegate const &callback, s32 param)
{
	init_timer(callback, duration, param, true, true);
}

void device_scheduler::drop_script_wait(s32 param)
{
	for (scheduler_timer *timer = m_active_timers; timer; timer = timer->m_next)
	{
		if (timer->m_script_wait && (timer->m_param == param) && (timer != m_firing_timer))
		{
			timer_list_remove(*timer);
			recycle_timer(*timer);
			return;
		}
	}
}

scheduler_timer &device_scheduler::init_timer(timer_expired_delegate const &callback, attotime const &delay, s32 param, bool temporary, bool script_wait)
{
	scheduler_timer *timer = m_spare_first;
	if (timer)
	{
		m_spare_first = timer->m_next;
		if (!m_spare_first)
			m_spare_last = nullptr;
		--m_spare_count;
	}
	else
	{
		timer = new scheduler_timer(*this);
	}

	timer->m_scheduler = this;
	timer->m_next = timer->m_prev = nullptr;
	timer->m_callback = callback;
	timer->m_name = callback.name();
	timer->m_param = param;
	timer->m_temporary = temporary;
	timer->m_script_wait = script_wait;
	timer->m_period = attotime::never;
	timer->m_start = current_time();
	timer->m_expire = timer->m_start + delay;
	timer->m_enabled = timer->m_expire.is_never() ? 0 : 1;

	if (!temporary)
		timer->register_saved_fields(m_machine.save());

	timer_list_insert(*timer);
	end_timeslice_if_first(*timer);
	return *timer;
}

// a timer that becomes the earliest ends the running device's timeslice, so
// that it fires on time
void device_scheduler::end_timeslice_if_first(scheduler_timer &timer)
{
	if (m_active_timers == &timer && m_running_device)
		m_running_device->abort_timeslice();
}

void device_scheduler::recycle_timer(scheduler_timer &timer)
{
	timer.m_next = timer.m_prev = nullptr;
	timer.m_active = false;
	if (m_spare_last)
		m_spare_last->m_next = &timer;
	else
		m_spare_first = &timer;
	m_spare_last = &timer;
	++m_spare_count;
}

// only the timeslice loop calls this, once per timeslice
[[gnu::always_inline]] inline void device_scheduler::fire_due_timers()
{
	for (;;)
	{
		// the end marker never fires, even if the base time saturates
		scheduler_timer &timer = *m_active_timers;
		if (!(timer.m_expire <= m_basetime) || !timer.m_next)
			break;

		// a one-shot timer is disabled before its callback runs
		bool const was_enabled = timer.m_enabled != 0;
		if (timer.m_period.is_zero() || timer.m_period.is_never())
			timer.m_enabled = 0;

		m_firing_rearmed = false;
		m_firing_dropped = false;
		m_firing_timer = &timer;
		m_firing_expire = timer.m_expire;

		if (was_enabled && !timer.m_callback.isnull())
			timer.m_callback(timer.m_param);

		// a state loaded by the callback dropped the timer from the lists
		// (a temporary one) or placed it as loaded (any other)
		if (m_firing_dropped)
		{
			recycle_timer(timer);
			continue;
		}
		if (m_firing_rearmed)
			continue;
		if (timer.m_temporary)
		{
			timer_list_remove(timer);
			recycle_timer(timer);
			continue;
		}

		// a periodic timer still first in the list moves on from its
		// successor, if at all
		timer.m_start = timer.m_expire;
		timer.m_expire += timer.m_period;
		timer_list_rearmed(timer);
	}
	m_firing_timer = nullptr;
}

attotime device_scheduler::time_outside_callbacks() const
{
	if (m_running_device)
		return m_running_device->running_local_time();
	return m_basetime;
}


//**************************************************************************
//  SCHEDULER: TIMESLICES
//**************************************************************************

void device_scheduler::run_timeslice()
{
	// hot path: one pass per timeslice and device, no allocation
	bool const call_debugger = m_machine.debugger_enabled();

	if (!m_run_list)
		collect_executing_devices();

	while (m_quanta_first && m_quanta_first->m_expire <= m_basetime)
	{
		quantum_entry &expired = *m_quanta_first;
		m_quanta_first = expired.m_next;
		if (!m_quanta_first)
			m_quanta_last = nullptr;
		--m_quanta_count;
		recycle_quantum(expired);
	}

	for (;;)
	{
		if (m_active_timers->m_expire <= m_basetime)
		{
			fire_due_timers();
			return;
		}

		// the end of this pass: the next timer, or one quantum ahead if that
		// comes first; every active timer but the end marker expires before
		// never, and the marker's expiry is never itself
		attotime target = m_active_timers->m_expire;
		attoseconds_t const quantum = m_quanta_first ? m_quanta_first->m_effective : DEFAULT_BASE_QUANTUM;
		// the timer is not due, so in the same second it expires after the
		// base time; no more than a quantum after it, it comes first
		bool const timer_first = target.seconds() == m_basetime.seconds() && quantum >= 0
				&& u64(target.attoseconds()) - u64(m_basetime.attoseconds()) <= u64(quantum);
		if (!timer_first && m_basetime.seconds() <= attotime::MAX_SECONDS)
		{
			s32 seconds = m_basetime.seconds();
			attoseconds_t attoseconds = m_basetime.attoseconds() + quantum;
			if (attoseconds >= ATTOSECONDS_PER_SECOND)
			{
				attoseconds -= ATTOSECONDS_PER_SECOND;
				++seconds;
			}
			if (seconds <= attotime::MAX_SECONDS && attotime(seconds, attoseconds) < target)
				target = attotime(seconds, attoseconds);
		}

		if (m_suspend_changes_pending)
			commit_suspend_changes();

		for (device_execute_interface *exec = m_run_list; exec; exec = exec->m_next_executing)
		{
			if (exec->m_suspend && !exec->m_eatcycles)
				continue;

			// a device already ahead of the target is skipped on the seconds alone
			attotime &local = exec->m_localtime;
			if (target.seconds() < local.seconds())
				continue;

			attoseconds_t delta = target.attoseconds() - local.attoseconds();
			if (delta < 0 && target.seconds() > local.seconds())
				delta += ATTOSECONDS_PER_SECOND;

			// a device that counts no cycles keeps pace without running
			if (!exec->m_cycle_attoseconds)
			{
				local = target;
				continue;
			}
			if (delta < attoseconds_t(exec->m_cycle_attoseconds))
				continue;

			s32 const cycles = s32((u64(delta) >> exec->m_divisor_shift) / exec->m_divisor);
			exec->m_cycles_granted = cycles;

			s32 ran;
			if (!exec->m_suspend)
			{
				exec->m_cycles_reclaimed = 0;
				m_running_device = exec;
				m_run_serial++;
				*exec->m_icountptr = cycles;

				device_debug *const debug = call_debugger ? exec->device().debug() : nullptr;
				if (debug && m_machine.debugger_enabled())
					debug->on_timeslice_start(target);
				exec->run_cycles();
				if (debug && m_machine.debugger_enabled())
					debug->on_timeslice_stop();

				ran = cycles - (*exec->m_icountptr + exec->m_cycles_reclaimed);
				m_running_device = nullptr;
				m_run_serial++;
			}
			else
			{
				// suspended but eating cycles: its time passes anyway
				ran = cycles;
			}

			exec->m_totalcycles += u64(s64(ran));

			// advance the local time by the cycles run, without a division in
			// the common case of less than one second's worth
			u32 const ran_cycles = u32(ran);
			u32 const rate = exec->m_cycle_rate;
			u32 whole = 0;
			u32 rest = ran_cycles;
			if (ran_cycles >= rate)
			{
				whole = ran_cycles / rate;
				rest = ran_cycles % rate;
			}
			if (local.seconds() > attotime::MAX_SECONDS || whole > u32(attotime::MAX_SECONDS))
			{
				local = attotime::never;
			}
			else
			{
				attoseconds_t attoseconds = local.attoseconds() + attoseconds_t(u64(rest) * exec->m_cycle_attoseconds);
				s64 seconds = s64(local.seconds()) + whole;
				if (attoseconds >= ATTOSECONDS_PER_SECOND)
				{
					attoseconds -= ATTOSECONDS_PER_SECOND;
					++seconds;
				}
				local = (seconds > attotime::MAX_SECONDS) ? attotime::never : attotime(s32(seconds), attoseconds);
			}

			// a device that stopped early holds the devices after it back;
			// one a state was loaded into while it ran ends the slice at the
			// loaded time
			if ((local < target) || m_loaded_mid_run)
			{
				target = ((local > m_basetime) && !m_loaded_mid_run) ? local : m_basetime;
				m_loaded_mid_run = false;
			}
		}

		m_basetime = target;
	}
}

void device_scheduler::end_all_timeslices()
{
	// only the running device has cycles in flight; they count as run
	device_execute_interface *const exec = m_running_device;
	if (exec && exec->m_icountptr)
	{
		s32 &icount = *exec->m_icountptr;
		s32 const before = icount;
		if (icount >= 1'000'000'000)
			icount -= 1'000'000'000;
		else
			icount = 0;
		exec->counter_moved(before - icount);
	}
}

void device_scheduler::commit_suspend_changes()
{
	bool changed = false;
	for (device_execute_interface *exec = m_run_list; exec; exec = exec->m_next_executing)
	{
		if (exec->m_nextsuspend != exec->m_suspend)
			changed = true;
		exec->m_suspend = exec->m_nextsuspend;
		exec->m_eatcycles = exec->m_nexteatcycles;
		exec->m_nextsuspend &= ~device_execute_interface::SUSPEND_REASON_TIMESLICE;
	}

	// a change may bring another one next time (the one-timeslice reason)
	if (changed)
		collect_executing_devices();
	else
		m_suspend_changes_pending = false;
}

void device_scheduler::collect_executing_devices()
{
	if (!m_quanta_first)
	{
		attotime quantum = m_machine.config().smallest_quantum(attotime(0, DEFAULT_BASE_QUANTUM));
		if (device_execute_interface *const interleave = m_machine.config().interleave_device())
		{
			attotime const perfect(0, interleave->quantum_attoseconds());
			if (perfect < quantum)
				quantum = perfect;
		}
		push_quantum(quantum, attotime::never);
	}

	// running devices first, then suspended ones, each in tree order
	device_execute_interface *running_first = nullptr;
	device_execute_interface **running_tail = &running_first;
	device_execute_interface *suspended_first = nullptr;
	device_execute_interface **suspended_tail = &suspended_first;

	struct walker
	{
		device_execute_interface **&running_tail;
		device_execute_interface **&suspended_tail;

		void visit(device_t &device, int depth)
		{
			if (device_execute_interface *const exec = device.execute_interface())
			{
				exec->m_next_executing = nullptr;
				device_execute_interface **&tail = exec->m_suspend ? suspended_tail : running_tail;
				*tail = exec;
				tail = &exec->m_next_executing;
			}
			if (depth < 255)
				for (device_t *child = device.first_child(); child; child = child->next())
					visit(*child, depth + 1);
		}
	} walk{ running_tail, suspended_tail };
	walk.visit(m_machine.root_device(), 0);

	*running_tail = suspended_first;
	m_run_list = running_first;
}


//**************************************************************************
//  SCHEDULER: QUANTA
//**************************************************************************

attoseconds_t device_scheduler::current_quantum() const
{
	return m_quanta_first ? m_quanta_first->m_effective : 0;
}

attoseconds_t device_scheduler::requested_quantum() const
{
	return m_quanta_first ? m_quanta_first->m_requested : 0;
}

void device_scheduler::recycle_quantum(quantum_entry &entry)
{
	entry.m_next = nullptr;
	if (m_spare_quanta_last)
		m_spare_quanta_last->m_next = &entry;
	else
		m_spare_quanta_first = &entry;
	m_spare_quanta_last = &entry;
	++m_spare_quanta_count;
}

void device_scheduler::push_quantum(attotime const &quantum, attotime const &duration)
{
	attoseconds_t const requested = quantum.attoseconds();
	attotime const now = current_time();
	attotime const expire = now + duration;

	// prune the entries that no longer apply, remembering where the new one goes
	quantum_entry *insert_after = nullptr;
	quantum_entry *prev = nullptr;
	for (quantum_entry *entry = m_quanta_first; entry; )
	{
		quantum_entry *const next = entry->m_next;
		if (entry->m_expire <= now)
		{
			if (prev)
				prev->m_next = next;
			else
				m_quanta_first = next;
			if (m_quanta_last == entry)
				m_quanta_last = prev;
			--m_quanta_count;
			recycle_quantum(*entry);
		}
		else
		{
			if (entry->m_requested <= requested)
				insert_after = entry;
			prev = entry;
		}
		entry = next;
	}

	// an equal request only extends the existing entry
	if (insert_after && insert_after->m_requested == requested)
	{
		if (expire > insert_after->m_expire)
			insert_after->m_expire = expire;
		return;
	}

	quantum_entry *entry = m_spare_quanta_first;
	if (entry)
	{
		m_spare_quanta_first = entry->m_next;
		if (!m_spare_quanta_first)
			m_spare_quanta_last = nullptr;
		--m_spare_quanta_count;
	}
	else
	{
		entry = new quantum_entry;
	}
	entry->m_requested = requested;
	entry->m_effective = (requested > m_quantum_floor) ? requested : m_quantum_floor;
	entry->m_expire = expire;

	if (insert_after)
	{
		entry->m_next = insert_after->m_next;
		insert_after->m_next = entry;
	}
	else
	{
		entry->m_next = m_quanta_first;
		m_quanta_first = entry;
	}
	if (!entry->m_next)
		m_quanta_last = entry;
	++m_quanta_count;
}

void device_scheduler::derive_interleave_quantum()
{
	if (!m_run_list)
		collect_executing_devices();
	if (!m_run_list)
		return;

	// the floor is the second smallest quantum: the fastest device may run
	// alone at its own pace, the others are interleaved at the next one's
	attoseconds_t smallest = m_run_list->quantum_attoseconds();
	attoseconds_t second = attotime::MAX_ATTOSECONDS;
	for (device_execute_interface *exec = m_run_list->m_next_executing; exec; exec = exec->m_next_executing)
	{
		attoseconds_t const quantum = exec->quantum_attoseconds();
		if (quantum < smallest)
		{
			second = smallest;
			smallest = quantum;
		}
		else if (quantum < second)
		{
			second = quantum;
		}
	}

	if (second != m_quantum_floor)
	{
		m_quantum_floor = second;
		for (quantum_entry *entry = m_quanta_first; entry; entry = entry->m_next)
			entry->m_effective = (entry->m_requested > m_quantum_floor) ? entry->m_requested : m_quantum_floor;
	}
}


//**************************************************************************
//  SCHEDULER: SAVE STATES AND DUMPS
//**************************************************************************

bool device_scheduler::state_saving_allowed() const
{
	for (scheduler_timer const *timer = m_active_timers; timer; timer = timer->m_next)
	{
		if (timer->m_temporary && !timer->m_expire.is_never())
			return false;
	}
	return true;
}

attotime device_scheduler::temporary_timers_end(char const **name, bool *script_wait) const
{
	attotime latest = attotime::never;
	for (scheduler_timer const *timer = m_active_timers; timer; timer = timer->m_next)
	{
		if (timer->m_temporary && !timer->m_expire.is_never() && (latest.is_never() || (timer->m_expire >= latest)))
		{
			latest = timer->m_expire;
			if (name)
				*name = timer->m_name;
			if (script_wait)
				*script_wait = timer->m_script_wait;
		}
	}
	return latest;
}

bool device_scheduler::script_wait_pending() const
{
	for (scheduler_timer const *timer = m_active_timers; timer; timer = timer->m_next)
		if (timer->m_script_wait && !timer->m_expire.is_never())
			return true;
	return false;
}

void device_scheduler::log_timer_list() const
{
	m_machine.logerror("=============================================\n");
	m_machine.logerror("Timer Dump: Time = %15s\n", current_time().as_text(9));
	for (scheduler_timer const *timer = m_active_timers; timer; timer = timer->m_next)
		timer->log_line();
	for (scheduler_timer const *timer = m_idle_timers; timer; timer = timer->m_next)
		timer->log_line();
	m_machine.logerror("=============================================\n");
}

void device_scheduler::presave()
{
}

// A state written from inside a timer's callback (a script's frame hook
// runs inside the screen's VBLANK start) finds that timer disabled if it
// is a one-shot timer that the callback has not armed again yet: the
// scheduler disables one-shot timers before their callbacks run.  Written
// that way, the state would hold a screen that never starts another frame.
// It shows the timer as it stood when its callback began instead, still
// enabled and due at the time it fires: a machine that loads the state runs
// the callback again, as it does for a periodic timer saved while it fires,
// and the callback arms it as ever.  The running machine keeps its own view.
//
// A state written while a device runs (the debugger stopped in its
// instruction hook, or a script that runs there) is written in the middle
// of that device's timeslice: its local time and cycle count still stand
// where the slice began, and the machine's time where every device had
// reached.  The state shows the moment it was written at instead: the
// device's current time and the cycles it has run so far, and the
// machine's time moved up to that moment, so that a machine that loads it
// goes on from that very cycle (the beam, the timers and the next
// interrupt all follow from the time).
void device_scheduler::begin_state_write()
{
	// the running device's slice start moves for the write, and back after it
	m_run_serial++;
	scheduler_timer *const timer = m_firing_timer;
	if (timer && !timer->m_temporary && !timer->m_enabled && !m_firing_rearmed && !m_firing_dropped && (timer->m_expire == m_firing_expire))
	{
		timer->m_enabled = 1;
		m_written_as_due = timer;
	}

	if (device_execute_interface *const exec = m_running_device)
	{
		attotime const now = exec->current_local_time();
		u64 const cycles = exec->cycles_so_far();
		m_written_mid_run = exec;
		m_written_basetime = m_basetime;
		m_written_localtime = exec->m_localtime;
		m_written_totalcycles = exec->m_totalcycles;
		exec->m_localtime = now;
		exec->m_totalcycles = cycles;
		if (now > m_basetime)
			m_basetime = now;
	}
}

void device_scheduler::end_state_write()
{
	m_run_serial++;
	if (device_execute_interface *const exec = m_written_mid_run)
	{
		exec->m_localtime = m_written_localtime;
		exec->m_totalcycles = m_written_totalcycles;
		m_basetime = m_written_basetime;
		m_written_mid_run = nullptr;
	}
	if (m_written_as_due)
	{
		m_written_as_due->m_enabled = 0;
		m_written_as_due = nullptr;
	}
}

// The times of the timers are checked with every other saved time; what is
// left is the enabled byte, which the lists take as a truth value.
std::string device_scheduler::check_load() const
{
	// The timers' start times say when the machine last armed or fired
	// them: the sound manager's update timer alone fires fifty times a
	// second, so a saved machine's time lies at most a fraction of a second
	// after the latest of them.  A time far beyond every start, or a timer
	// started or due far beyond the machine's time, would leave the machine
	// catching up for hours or waiting for hours for its next event.
	attotime const slack = attotime::from_seconds(1);
	attotime latest_start = attotime::zero;
	bool any_saved = false;
	std::string overdue;
	for (scheduler_timer const *const list : { m_active_timers, m_idle_timers })
		for (scheduler_timer const *timer = list; timer; timer = timer->m_next)
		{
			char const *const name = timer->m_name ? timer->m_name : "unnamed";
			if (timer->m_enabled > 1)
				return util::string_format("timer '%s': enabled byte %d is neither 0 nor 1", name, int(timer->m_enabled));
			if (scheduler_timer::period_too_short(timer->m_period))
				return util::string_format("timer '%s': a period of %s seconds is shorter than one nanosecond", name, timer->m_period.as_text(18));
			// a device that arms its timer at its own rates only would fire
			// it, at a faster one, millions of times for each of its events
			bool const has_period = !timer->m_period.is_zero() && !timer->m_period.is_never();
			if (has_period && !timer->m_shortest_period.is_zero() && (timer->m_period < timer->m_shortest_period))
			{
				if (timer->m_shortest_period.is_never())
					return util::string_format("timer '%s': a period of %s seconds, but its device arms it to fire once", name, timer->m_period.as_text(18));
				return util::string_format("timer '%s': a period of %s seconds, but its device runs it every %s seconds at the fastest", name, timer->m_period.as_text(18), timer->m_shortest_period.as_text(18));
			}

			// temporary timers and the end marker are not in the state
			if (timer->m_temporary)
				continue;
			if (timer->m_start > m_basetime + slack)
				return util::string_format("timer '%s': started at %s s, more than a second after the machine's time %s s", name, timer->m_start.as_text(), m_basetime.as_text());
			// a timer its owner never stops, stopped, would leave the machine
			// without frames (and so without input or exit requests) or
			// without its sound mix; at another period it would run the
			// machine at a crawl, or mix hours of sound at once
			if (timer->m_kept_running && (!timer->m_enabled || timer->m_expire.is_never()))
				return util::string_format("timer '%s': %s, but it runs as long as the machine does", name, timer->m_enabled ? "never due" : "disabled");
			if (timer->m_kept_running && !timer->m_kept_period.is_never() && (timer->m_period != timer->m_kept_period))
			{
				bool const one_shot = timer->m_period.is_never() || timer->m_period.is_zero();
				std::string const loaded = one_shot ? std::string("no period") : util::string_format("a period of %s seconds", timer->m_period.as_text(18));
				return util::string_format("timer '%s': %s, but it always runs every %s seconds", name, loaded, timer->m_kept_period.as_text(18));
			}
			// (a periodic timer held at never waits for its device to arm it)
			bool const periodic = timer->m_enabled && !timer->m_period.is_zero() && !timer->m_period.is_never();
			if (periodic && !timer->m_expire.is_never() && (timer->m_expire > m_basetime + timer->m_period + slack))
				return util::string_format("timer '%s': due at %s s, more than its period and a second after the machine's time %s s", name, timer->m_expire.as_text(), m_basetime.as_text());
			// the machine's own states hold no due timer that has not fired:
			// one due long before the machine's time would fire every tick
			// it missed before anything else ran (a machine's time far ahead
			// of every timer is the reason to give first)
			if (periodic && overdue.empty() && (m_basetime > slack) && (timer->m_expire < m_basetime - slack))
				overdue = util::string_format("timer '%s': due at %s s, more than a second before the machine's time %s s", name, timer->m_expire.as_text(), m_basetime.as_text());
			any_saved = true;
			if (timer->m_start > latest_start)
				latest_start = timer->m_start;
		}

	if (any_saved && (m_basetime > latest_start + slack))
		return util::string_format("global/0/m_basetime: %s s, more than a second after the last start of a timer at %s s", m_basetime.as_text(), latest_start.as_text());
	return overdue;
}

// the time a script's wait had left as the load began is counted from the
// loaded moment (postload)
void device_scheduler::preload()
{
	m_time_before_load = current_time();
}

void device_scheduler::postload()
{
	// collect every timer but the end marker on a private stack, linked
	// through the previous pointers
	scheduler_timer *stack = nullptr;
	scheduler_timer *waits = nullptr;
	scheduler_timer **waits_end = &waits;
	auto push = [&stack] (scheduler_timer &timer)
	{
		timer.m_next = nullptr;
		timer.m_prev = stack;
		stack = &timer;
	};

	while (m_idle_timers)
	{
		scheduler_timer &timer = *m_idle_timers;
		m_idle_timers = timer.m_next;
		push(timer);
	}
	while (m_active_timers->m_next)
	{
		scheduler_timer &timer = *m_active_timers;
		m_active_timers = timer.m_next;
		m_active_timers->m_prev = nullptr;
		// pending temporary timers do not survive a load, but for the
		// scripts' waits; the one whose callback runs now is recycled by the
		// firing loop, once
		if (timer.m_temporary && (&timer == m_firing_timer))
			m_firing_dropped = true;
		else if (timer.m_script_wait)
		{
			// kept in their order, which equal expiries keep
			timer.m_next = nullptr;
			*waits_end = &timer;
			waits_end = &timer.m_next;
		}
		else if (timer.m_temporary)
			recycle_timer(timer);
		else
			push(timer);
	}

	// the rest of a callback that loaded runs at the loaded time; the
	// firing timer, if it stays, keeps the place the load gave it
	if (m_firing_timer)
	{
		m_firing_expire = m_basetime;
		if (!m_firing_dropped)
		{
			m_firing_rearmed = true;
			// a one-shot timer loaded as due by now was saved from inside
			// this very callback (begin_state_write): the firing in progress
			// is that one, so the timer is disabled as when it fired, and
			// the rest of the callback arms it again if it does
			scheduler_timer &timer = *m_firing_timer;
			bool const one_shot = timer.m_period.is_zero() || timer.m_period.is_never();
			if (one_shot && timer.m_enabled && (timer.m_expire <= m_basetime))
				timer.m_enabled = 0;
		}
	}

	while (stack)
	{
		scheduler_timer &timer = *stack;
		stack = timer.m_prev;
		timer.m_next = timer.m_prev = nullptr;
		// enabled timers go after every timer of equal expiry, the others to
		// the front of the idle list
		timer_list_insert(timer);
	}

	// a state loaded while a device runs (the debugger stopped in its
	// instruction hook) holds that device's local time and cycle count at
	// the loaded moment: what it ran of this timeslice before the load is
	// taken back, the instruction it is about to run is the last of the
	// slice, and the slice ends at the loaded time (run_timeslice)
	if (device_execute_interface *const exec = m_running_device)
	{
		if (exec->m_icountptr)
		{
			exec->abort_timeslice();
			exec->m_cycles_reclaimed += exec->m_cycles_granted;
			exec->m_cycles_granted = 0;
			// an instruction that began before the load began in the other
			// time line: the loaded one begins it now
			if (exec->m_start_icountptr && (*exec->m_start_icountptr > *exec->m_icountptr))
				*exec->m_start_icountptr = *exec->m_icountptr;
		}
		m_loaded_mid_run = true;
	}

	// a script's wait goes on in the loaded machine for the time it had
	// left (one due as the load began fires at once)
	attotime const now = current_time();
	while (waits)
	{
		scheduler_timer &timer = *waits;
		waits = timer.m_next;
		timer.m_next = timer.m_prev = nullptr;
		attotime const left = (timer.m_expire > m_time_before_load) ? (timer.m_expire - m_time_before_load) : attotime::zero;
		timer.m_start = now;
		timer.m_expire = now + left;
		timer_list_insert(timer);
	}

	m_suspend_changes_pending = true;
	collect_executing_devices();
}
