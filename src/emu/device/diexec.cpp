// The execute interface: clocks and cycles, suspension, input lines and the
// standard interrupt acknowledge.

#include "device/diexec.h"

#include "debugger/debugcpu.h"
#include "emucore.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "osdprint.h"
#include "runtime/save.h"
#include "runtime/schedule.h"
#include "screen.h"

#include "strformat.h"

#include <algorithm>
#include <cassert>

namespace {

// the periodic and VBLANK interrupts are held off by halt, reset, disable
// and a stopped clock
constexpr u32 INTERRUPT_BLOCKING_REASONS =
		device_execute_interface::SUSPEND_REASON_HALT |
		device_execute_interface::SUSPEND_REASON_RESET |
		device_execute_interface::SUSPEND_REASON_DISABLE |
		device_execute_interface::SUSPEND_REASON_CLOCK;

// the distance, in device-tree order, of an interface's trigger numbers
// below zero
constexpr s32 INTERRUPT_TRIGGER_BASE = -2000;

// the tree is never walked deeper than this below the root
constexpr int MAX_TREE_DEPTH = 255;

// a depth-first pre-order search for the first device of exactly the
// screen class
bool any_screen_below(device_t const &device, int depth)
{
	if (device.type().is_class<screen_device>())
		return true;
	if (depth < MAX_TREE_DEPTH)
		for (device_t const *child = device.first_child(); child; child = child->next())
			if (any_screen_below(*child, depth + 1))
				return true;
	return false;
}

// a depth-first pre-order index of the device, or -1 when it is not found
bool index_below(device_t const &device, device_t const &wanted, int depth, int &index)
{
	if (&device == &wanted)
		return true;
	++index;
	if (depth < MAX_TREE_DEPTH)
		for (device_t const *child = device.first_child(); child; child = child->next())
			if (index_below(*child, wanted, depth + 1, index))
				return true;
	return false;
}

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION AND CONFIGURATION
//**************************************************************************

device_execute_interface::device_execute_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "execute")
{
	device.m_execute_interface = this;

	// the line records know their owner from the start, so that a line
	// written by a device that starts earlier is queued rather than lost
	for (int line = 0; line < MAX_INPUT_LINES; ++line)
	{
		m_input[line].m_execute = this;
		m_input[line].m_linenum = line;
	}
}

device_execute_interface::~device_execute_interface()
{
}

void device_execute_interface::set_vblank_int(interrupt_delegate callback, char const *screen_tag)
{
	m_vblank_callback = std::move(callback);
	m_vblank_screen = screen_tag;
}

void device_execute_interface::set_periodic_int(interrupt_delegate callback, attotime const &period)
{
	m_periodic_callback = std::move(callback);
	m_periodic_interval = period;
}

void device_execute_interface::remove_periodic_int()
{
	m_periodic_callback = interrupt_delegate();
	m_periodic_interval = attotime::zero;
}

void device_execute_interface::set_irq_acknowledge_callback(irq_acknowledge_delegate callback)
{
	m_irq_acknowledge = std::move(callback);
}


//**************************************************************************
//  CLOCKS, CYCLES AND LOCAL TIME
//**************************************************************************

attotime device_execute_interface::cycles_to_attotime(u64 cycles) const
{
	return device().time_of_clocks(convert_cycles_to_clocks(cycles));
}

u64 device_execute_interface::attotime_to_cycles(attotime const &duration) const
{
	return convert_clocks_to_cycles(device().clocks_in_time(duration));
}

bool device_execute_interface::executing() const
{
	return m_scheduler && m_scheduler->currently_executing() == this;
}

s32 device_execute_interface::cycles_remaining() const
{
	return (executing() && m_icountptr) ? *m_icountptr : 0;
}

u64 device_execute_interface::cycles_so_far() const
{
	if (executing() && m_icountptr)
		return m_totalcycles + u64(s64(m_cycles_granted - *m_icountptr));
	return m_totalcycles;
}

attotime device_execute_interface::current_local_time() const
{
	// while the device runs, its time moves on with every cycle it has run;
	// a counter above what was granted would take its time back before the
	// start of the slice
	if (executing())
	{
		assert((!m_icountptr || *m_icountptr <= m_cycles_granted) && "the device's time went back before the start of its timeslice");
		return running_local_time();
	}
	return m_localtime;
}

attotime device_execute_interface::instruction_start_time() const
{
	if (executing() && m_icountptr && m_start_icountptr)
	{
		assert(*m_start_icountptr <= m_cycles_granted && "the device's instruction began before the start of its timeslice");
		u64 const ran = u64(s64(m_cycles_granted - *m_start_icountptr));
		return m_localtime + device().time_of_clocks(convert_cycles_to_clocks(ran));
	}
	return current_local_time();
}

attoseconds_t device_execute_interface::quantum_attoseconds() const
{
	u32 const clock = device().clock();
	if (!clock)
		return QUANTUM_OF_STOPPED_CLOCK;

	u64 per_cycle = m_cycle_attoseconds;
	if (!per_cycle)
	{
		u64 const rate = convert_clocks_to_cycles(clock);
		per_cycle = rate ? u64(ATTOSECONDS_PER_SECOND) / rate : u64(QUANTUM_OF_STOPPED_CLOCK);
	}
	return attoseconds_t(per_cycle * minimum_cycles());
}

void device_execute_interface::hook_clock_changed(bool sync_on_new_clock_domain)
{
	u32 const clock = device().clock();
	u64 const rate = clock ? convert_clocks_to_cycles(clock) : 0;

	// a stopped clock suspends the device, letting its time pass; so does a
	// conversion that makes no cycles of a running clock
	if (!clock || !u32(rate))
	{
		add_suspend_reasons(SUSPEND_REASON_CLOCK, true);
		return;
	}
	if (suspended(SUSPEND_REASON_CLOCK))
		clear_suspend_reasons(SUSPEND_REASON_CLOCK);

	m_cycle_rate = u32(rate);
	m_cycle_attoseconds = u64(ATTOSECONDS_PER_SECOND) / m_cycle_rate;

	// restart on the first edge of the new clock after the current local time
	if (sync_on_new_clock_domain)
	{
		u64 ticks = u64(u32(m_localtime.seconds())) * clock;
		ticks += u64(attotime(0, m_localtime.attoseconds()).multiply(clock).seconds());
		++ticks;
		u64 const period = u64(ATTOSECONDS_PER_SECOND) / clock;
		if (ticks < clock)
			m_localtime = attotime(0, attoseconds_t(ticks * period));
		else
			m_localtime = attotime(s32(ticks / clock), attoseconds_t((ticks % clock) * period));
	}

	// the scheduler divides by a 31-bit divisor and a shift
	m_divisor_shift = 0;
	while ((m_cycle_attoseconds >> m_divisor_shift) >= 0x80000000U)
		++m_divisor_shift;
	m_divisor = u32(m_cycle_attoseconds >> m_divisor_shift);

	if (m_scheduler)
		m_scheduler->derive_interleave_quantum();
}


//**************************************************************************
//  SUSPENSION AND TRIGGERS
//**************************************************************************

void device_execute_interface::abort_timeslice() noexcept
{
	// the remaining cycles are taken back: local time stops where execution
	// stopped, and the core returns at its next counter check
	if (executing() && m_icountptr)
	{
		s32 const remaining = *m_icountptr;
		m_cycles_reclaimed += remaining;
		m_cycles_granted -= remaining;
		*m_icountptr -= remaining;
		if (m_start_icountptr)
			*m_start_icountptr -= remaining;
		counter_moved(remaining);
	}
}

void device_execute_interface::note_suspend_change() noexcept
{
	if (m_scheduler)
		m_scheduler->flag_suspend_change();
	abort_timeslice();
}

void device_execute_interface::add_suspend_reasons(u32 reasons, bool eatcycles)
{
	m_nextsuspend |= reasons;
	m_nexteatcycles = eatcycles ? 1 : 0;
	note_suspend_change();
}

void device_execute_interface::clear_suspend_reasons(u32 reasons)
{
	m_nextsuspend &= ~reasons;
	note_suspend_change();
}

void device_execute_interface::fire_trigger(int trigger)
{
	abort_timeslice();
	if ((m_nextsuspend & SUSPEND_REASON_TRIGGER) && m_trigger == trigger)
	{
		clear_suspend_reasons(SUSPEND_REASON_TRIGGER);
		m_trigger = 0;
	}
}

void device_execute_interface::timed_trigger_callback(s32 param)
{
	fire_trigger(param);
}


//**************************************************************************
//  INPUT LINES
//**************************************************************************

// in line where the queue or a change applied at once calls it (this file
// alone calls it)
[[gnu::always_inline]] inline void device_execute_interface::device_input::apply_event(s32 event)
{
	m_curstate = u8(event & 0xff);
	m_curvector = event >> 8;

	if (m_linenum == INPUT_LINE_RESET || m_linenum == INPUT_LINE_HALT) [[unlikely]]
	{
		apply_suspend_event();
		return;
	}

	device_execute_interface &exec = *m_execute;
	if (m_curstate == CLEAR_LINE)
		exec.apply_input_line(m_linenum, CLEAR_LINE);
	else if (m_curstate == ASSERT_LINE || m_curstate == HOLD_LINE)
		exec.apply_input_line(m_linenum, ASSERT_LINE);
	else
		log_unknown_state();

	// a device waiting for an interrupt wakes up
	if (m_curstate != CLEAR_LINE)
		exec.fire_trigger(exec.m_interrupt_trigger);
}

void device_execute_interface::device_input::queue_event(int state, int vector)
{
	if (vector == USE_STORED_VECTOR)
		vector = m_stored_vector;
	s32 const event = s32((u32(vector) << 8) | (u32(state) & 0xff));

	// hot path: once per interrupt request and release.  A change with
	// nothing queued before it is applied at once where that has the same
	// effect as the queue (a reset or halt line keeps its timer, as it
	// suspends devices): from a timer's callback between device runs, the
	// timer that would apply it fires in this same round, before any device
	// runs and before any later change of the line; and the running device
	// releasing a line of its own that it looks at only between
	// instructions next looks at the top of its next instruction, where the
	// timeslice would have resumed, and a release wakes nothing
	// (a line driven before the device starts waits in the queue)
	device_scheduler const *const started = m_execute->m_scheduler;
	if (!m_qindex && started && m_linenum != INPUT_LINE_RESET && m_linenum != INPUT_LINE_HALT)
	{
		if (started->firing_between_runs()
				|| (state == CLEAR_LINE && started->currently_executing() == m_execute && m_execute->input_line_sampled_between_instructions(m_linenum)))
		{
			apply_event(event);
			return;
		}
	}

	queue_for_later(event);
}

void device_execute_interface::device_input::queue_for_later(s32 event)
{
	int index = m_qindex++;

	// a full queue is applied in place, so no change is lost
	if (index == MAX_EVENTS)
	{
		m_qindex = MAX_EVENTS;
		empty_event_queue(0);
		index = 0;
		m_qindex = 1;
		m_execute->device().logerror("Exceeded pending input line event queue on device '%s'!\n", m_execute->device().tag());
	}
	m_queue[index] = event;

	// the first queued change asks for the queue to be applied as soon as
	// the running device returns
	if (index != 0)
		return;
	m_execute->device().machine().scheduler().schedule_now(timer_expired_delegate(&device_input::empty_event_queue, "device_execute_interface::device_input::empty_event_queue", this), 0);
}

void device_execute_interface::device_input::empty_event_queue(s32 param)
{
	for (int i = 0; i < m_qindex; ++i)
		apply_event(m_queue[i]);
	m_qindex = 0;
}

// the reset and halt lines suspend the device
void device_execute_interface::device_input::apply_suspend_event()
{
	device_execute_interface &exec = *m_execute;
	if (m_linenum == INPUT_LINE_RESET)
	{
		// the device is reset when the line is released
		if (m_curstate == ASSERT_LINE)
		{
			exec.add_suspend_reasons(SUSPEND_REASON_RESET, true);
		}
		else if (exec.suspended(SUSPEND_REASON_RESET))
		{
			exec.device().reset_with_children();
			exec.clear_suspend_reasons(SUSPEND_REASON_RESET);
		}
	}
	else
	{
		if (m_curstate == ASSERT_LINE)
			exec.add_suspend_reasons(SUSPEND_REASON_HALT, true);
		else if (m_curstate == CLEAR_LINE)
			exec.clear_suspend_reasons(SUSPEND_REASON_HALT);
	}
}

void device_execute_interface::device_input::log_unknown_state() const
{
	device_execute_interface const &exec = *m_execute;
	exec.device().logerror("empty_event_queue device '%s', line %d, unknown state %d\n", exec.device().tag(), m_linenum, int(m_curstate));
}

void device_execute_interface::pulse_line(int linenum, attotime const &duration)
{
	device_input &line = m_input[linenum];
	if (duration.is_zero())
	{
		if (linenum != INPUT_LINE_RESET && !is_edge_triggered(linenum))
			throw emu_fatalerror("device '%s': zero-width pulse is not allowed for input line %d\n", device().tag(), linenum);
		line.queue_event(ASSERT_LINE, USE_STORED_VECTOR);
		line.queue_event(CLEAR_LINE, USE_STORED_VECTOR);
	}
	else
	{
		line.queue_event(ASSERT_LINE, USE_STORED_VECTOR);

		// the pulse ends a duration after this device's own time, which may
		// differ from the time of the device that raised it
		attotime const end = current_local_time() + duration;
		m_pulse_clear_timers[linenum]->arm(end - m_scheduler->current_time(), linenum, attotime::never);
	}
}

void device_execute_interface::irq_pulse_clear(s32 param)
{
	m_input[param].queue_event(CLEAR_LINE, USE_STORED_VECTOR);
}

int device_execute_interface::acknowledge_input_line(int linenum)
{
	device_input &line = m_input[linenum];
	int vector = line.m_curvector;

	// a held line is released when its interrupt is taken
	if (line.m_curstate == HOLD_LINE)
	{
		apply_input_line(linenum, CLEAR_LINE);
		line.m_curstate = CLEAR_LINE;
	}

	if (!m_irq_acknowledge.isnull())
		vector = m_irq_acknowledge(device(), linenum);

	if (device().machine().debugger_enabled() && device().debug())
		device().debug()->on_interrupt(linenum);

	return vector;
}

int device_execute_interface::acknowledge_line_by_index(device_t &device, int linenum)
{
	return device.execute_interface()->acknowledge_input_line(linenum);
}


//**************************************************************************
//  PERIODIC AND VBLANK INTERRUPTS
//**************************************************************************

void device_execute_interface::trigger_periodic_interrupt(s32 param)
{
	if ((m_nextsuspend & INTERRUPT_BLOCKING_REASONS) || m_periodic_callback.isnull())
		return;
	m_periodic_callback(device());
}

void device_execute_interface::on_vblank(screen_device &screen, bool vblank_state)
{
	if ((m_nextsuspend & INTERRUPT_BLOCKING_REASONS) || m_vblank_callback.isnull() || !vblank_state)
		return;
	m_vblank_callback(device());
}

screen_device *device_execute_interface::find_vblank_screen() const
{
	if (!m_vblank_screen)
		return nullptr;
	char const *tag = m_vblank_screen;
	if (*tag == '^')
		++tag;

	// relative to the owner; a device without one only finds absolute tags
	device_t *found = nullptr;
	if (device_t *const owner = device().owner())
		found = owner->subdevice(tag);
	else if (*tag == ':')
		found = device().subdevice(tag);
	return dynamic_cast<screen_device *>(found);
}


//**************************************************************************
//  LIFE CYCLE HOOKS
//**************************************************************************

void device_execute_interface::hook_validity_check(validity_checker &valid) const
{
	if (!m_vblank_callback.isnull())
	{
		if (!any_screen_below(device().mconfig().root_device(), 0))
			osd_print_error("VBLANK interrupt specified, but the driver is screenless\n");
		else if (m_vblank_screen && !find_vblank_screen())
			osd_print_error("VBLANK interrupt references a nonexistent screen tag '%s'\n", m_vblank_screen);
	}

	if (!m_periodic_interval.is_zero() && m_periodic_callback.isnull())
		osd_print_error("No timer interrupt handler specified, but has a non-0 period given\n");
	if (!m_periodic_callback.isnull() && m_periodic_interval.is_zero())
		osd_print_error("Timed interrupt handler specified with 0 period\n");
}

int device_execute_interface::device_tree_index() const
{
	int index = 0;
	if (!index_below(device().machine().root_device(), device(), 0, index))
		return -1;
	return index;
}

void device_execute_interface::hook_before_start()
{
	m_scheduler = &device().machine().scheduler();

	m_vblank_callback.bind_by_tag();
	m_periodic_callback.bind_by_tag();
	m_irq_acknowledge.bind_by_tag();

	// suspended from start until the first reset
	m_suspend = SUSPEND_REASON_RESET;
	m_interrupt_trigger = device_tree_index() + INTERRUPT_TRIGGER_BASE;

	if (!m_periodic_interval.is_zero())
		m_periodic_timer = &m_scheduler->allocate_timer(timer_expired_delegate(
				VORN_FUNC(device_execute_interface::trigger_periodic_interrupt), this));
	m_timed_trigger_timer = &m_scheduler->allocate_timer(timer_expired_delegate(
			VORN_FUNC(device_execute_interface::timed_trigger_callback), this));
	// the trigger and the pulses' ends fire once each time they are armed
	m_timed_trigger_timer->set_shortest_period(attotime::never);
	for (auto &timer : m_pulse_clear_timers)
	{
		timer = &m_scheduler->allocate_timer(timer_expired_delegate(
				VORN_FUNC(device_execute_interface::irq_pulse_clear), this));
		timer->set_shortest_period(attotime::never);
	}
}

void device_execute_interface::hook_after_start()
{
	if (!m_icountptr)
		throw emu_fatalerror("m_icountptr never initialized!");

	device_t &owner = device();
	owner.save_item(m_suspend, "m_suspend");
	owner.save_item(m_nextsuspend, "m_nextsuspend");
	owner.save_item(m_eatcycles, "m_eatcycles");
	owner.save_item(m_nexteatcycles, "m_nexteatcycles");
	owner.save_item(m_trigger, "m_trigger");
	owner.save_item(m_totalcycles, "m_totalcycles");
	owner.save_item(m_localtime, "m_localtime");

	// one array item per field, over the line records
	owner.save_item(m_input, &device_input::m_stored_vector, "m_input.m_stored_vector");
	owner.save_item(m_input, &device_input::m_curvector, "m_input.m_curvector");
	owner.save_item(m_input, &device_input::m_curstate, "m_input.m_curstate");
	save_state_registry &save = owner.machine().save();
	if (save.registration_open())
	{
		// the cycle-eating flags are truth bytes, and a line state is one
		// of the three a line can be in
		save.add_load_check_callback(save_check_delegate(
				[this] () -> std::string
				{
					if ((m_eatcycles > 1) || (m_nexteatcycles > 1))
						return util::string_format("device '%s': cycle-eating flag %d is neither 0 nor 1", device().tag(), int(std::max(m_eatcycles, m_nexteatcycles)));
					for (int line = 0; line < MAX_INPUT_LINES; ++line)
						if (m_input[line].m_curstate > HOLD_LINE)
							return util::string_format("device '%s': input line %d has state %d", device().tag(), line, int(m_input[line].m_curstate));
					return std::string();
				},
				"device_execute_interface::check_load"));
	}

	for (int line = 0; line < MAX_INPUT_LINES; ++line)
	{
		device_input &input = m_input[line];
		input.m_execute = this;
		input.m_linenum = line;
		input.m_stored_vector = input.m_curvector = default_interrupt_vector(line);
	}
}

void device_execute_interface::hook_before_reset()
{
	m_totalcycles = 0;

	// a reset clears every reason, the debugger's halt included, unless the
	// device is disabled or has no clock
	if (m_disabled)
	{
		add_suspend_reasons(SUSPEND_REASON_DISABLE, true);
	}
	else if (device().clock())
	{
		m_nextsuspend = 0;
		note_suspend_change();
	}
}

void device_execute_interface::hook_after_reset()
{
	for (int line = 0; line < MAX_INPUT_LINES; ++line)
		m_input[line].m_stored_vector = m_input[line].m_curvector = default_interrupt_vector(line);

	if (m_vblank_screen)
		if (screen_device *const screen = find_vblank_screen())
			screen->add_vblank_listener(vblank_state_delegate(VORN_FUNC(device_execute_interface::on_vblank), this));

	if (m_periodic_timer)
		m_periodic_timer->arm(m_periodic_interval, 0, m_periodic_interval);
}
