// The scheduler: emulated time, timers and the interleaving of executing
// devices, one timeslice at a time, on the main thread.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"
#include "attotime.h"
#include "delegate.h"

#include <string>

class device_scheduler;

// a timer's callback, given the timer's parameter
using timer_expired_delegate = delegate<void (s32)>;


//**************************************************************************
//  SCHEDULER TIMER
//**************************************************************************

// One timer.  It lives in the scheduler's active list (enabled, finite
// expiry, sorted), its idle list, or its pool of spare timers.
class scheduler_timer
{
	friend class device_scheduler;

public:
	scheduler_timer(scheduler_timer const &) = delete;
	scheduler_timer &operator=(scheduler_timer const &) = delete;

	device_scheduler &scheduler() const { return *m_scheduler; }
	char const *name() const { return m_name; }
	s32 param() const { return m_param; }
	bool enabled() const { return m_enabled != 0; }
	bool temporary() const { return m_temporary; }
	// a temporary timer of a script's wait rather than a device's
	bool script_wait() const { return m_script_wait; }
	attotime const &period() const { return m_period; }
	attotime const &start() const { return m_start; }
	attotime const &expire() const { return m_expire; }

	// the shortest period a periodic timer may have: a timer firing every
	// attosecond would take the scheduler 10^18 passes per emulated second
	static constexpr attoseconds_t MINIMUM_PERIOD = ATTOSECONDS_PER_NANOSECOND;

	// arms the timer: fires after the delay (a negative delay counts as
	// zero), then every period; a period of zero or never makes it one-shot;
	// any other period shorter than MINIMUM_PERIOD is a fatal error and
	// leaves the timer as it was
	void arm(attotime const &delay, s32 param = 0, attotime const &period = attotime::never);
	// arms the timer as a one-shot one with no parameter to fire at a
	// moment, or now if it has passed: what arm() does with the delay from
	// now to that moment, without working the delay out and back
	void arm_at(attotime const &expire);
	// returns the previous state
	bool set_enabled(bool enable);
	// A periodic timer disabled keeps its schedule: its next tick stays in
	// expire().  This enables it again on that schedule: the ticks that came
	// while it was disabled pass without firing, and it fires at the first
	// one still to come.  A tick due at this very moment has come, as a
	// timer firing all along would have fired it before the devices ran on,
	// except from a timer's callback: it then fires after every timer of
	// the moment.  Returns the count of ticks that passed; a timer enabled,
	// or not periodic, is left as it is.
	u64 resume_on_schedule();
	void set_param(s32 param) { m_param = param; }

	// for a timer its owner keeps running for the machine's whole life (a
	// screen's frames, the sound mix): a loaded state that leaves it
	// disabled or never due is refused, and so is one that gives it another
	// period than this one, unless this is never (one-shot, re-armed by its
	// own callback)
	void keep_running(attotime const &period = attotime::never);
	bool kept_running() const { return m_kept_running; }
	// the shortest period the timer's device ever arms it with (never: the
	// device arms it as a one-shot timer only); a loaded state that gives
	// it a shorter period is refused, as the device could not run at it
	void set_shortest_period(attotime const &shortest) { m_shortest_period = shortest; }

	attotime time_left() const;
	attotime time_since_start() const;

	void log_line() const;
	void register_saved_fields(save_state_registry &registry);

private:
	explicit scheduler_timer(device_scheduler &scheduler) : m_scheduler(&scheduler) { }
	void arm_from(attotime const &now, attotime const &expire, s32 param, attotime const &period);
	[[noreturn]] void refuse_period(attotime const &period) const;

	// a period that is neither one-shot (zero or never) nor at least
	// MINIMUM_PERIOD; the seconds decide for nearly every period
	static bool period_too_short(attotime const &period)
	{
		return period.seconds() == 0 && period.attoseconds() != 0 && period.attoseconds() < MINIMUM_PERIOD;
	}

	device_scheduler *m_scheduler;
	scheduler_timer *m_next = nullptr;
	scheduler_timer *m_prev = nullptr;
	timer_expired_delegate m_callback;
	char const *m_name = nullptr;
	s32 m_param = 0;
	u8 m_enabled = 0;          // 0 or 1; a byte, since a state load restores it as one
	bool m_temporary = false;
	// a script's wait: a load keeps it (schedule_script_wait)
	bool m_script_wait = false;
	bool m_active = false;     // linked into the active list
	bool m_kept_running = false;
	attotime m_period = attotime::never;
	attotime m_start;
	attotime m_expire = attotime::never;
	attotime m_kept_period = attotime::never;   // only the load check reads it
	attotime m_shortest_period;                 // the load check's too; zero: any period
};


//**************************************************************************
//  DEVICE SCHEDULER
//**************************************************************************

class device_scheduler
{
	friend class scheduler_timer;

public:
	// no quantum is shorter than one picosecond
	static constexpr attoseconds_t DEFAULT_QUANTUM_FLOOR = 1'000'000;
	// the base quantum when the configuration asks for none shorter: 1/60 s
	static constexpr attoseconds_t DEFAULT_BASE_QUANTUM = ATTOSECONDS_PER_SECOND / 60;

	explicit device_scheduler(running_machine &machine);
	~device_scheduler();

	device_scheduler(device_scheduler const &) = delete;
	device_scheduler &operator=(device_scheduler const &) = delete;

	running_machine &machine() const { return m_machine; }

	// timers the caller keeps for the machine's life, and temporary timers
	// the scheduler owns and recycles once they have fired
	scheduler_timer &allocate_timer(timer_expired_delegate const &callback);
	void schedule_now(timer_expired_delegate const &callback, s32 param = 0);
	void schedule_after(attotime const &duration, timer_expired_delegate const &callback, s32 param = 0);
	// A temporary timer for a script's wait (emu.wait): the wait follows
	// the machine's time but is no part of its state, so a state loaded
	// while it is pending (a rewind step, a script's buffer_load) keeps it
	// for the time it had left, counted from the loaded moment.  It keeps a
	// state from being saved as any temporary timer does.
	void schedule_script_wait(attotime const &duration, timer_expired_delegate const &callback, s32 param);
	// A script's wait let go (its coroutine will never resume from it: the
	// autoboot script's run ended, or a script resumed the coroutine by
	// hand): its timer, the one with that parameter, leaves the lists, so
	// that it holds no state back and wakes nothing.  The timer whose
	// callback runs now is left to the firing loop.
	void drop_script_wait(s32 param);

	attotime current_time() const
	{
		// most callers ask from a timer's callback
		if (m_firing_timer)
			return m_firing_expire;
		return time_outside_callbacks();
	}
	attotime const &base_time() const { return m_basetime; }
	// the device whose run is in progress (none between device runs), and
	// the list of every executing device, running ones first
	device_execute_interface *currently_executing() const { return m_running_device; }
	// counts the starts and ends of device runs: a moment noted against a
	// run's start holds while it stands the same
	u64 const *run_serial() const { return &m_run_serial; }
	// true while a timer's callback runs outside every device's run: what
	// it schedules for now fires before the devices run again
	bool firing_between_runs() const { return m_firing_timer && !m_running_device; }
	device_execute_interface *first_executing() const { return m_run_list; }

	// one timeslice: run every device up to the next due timer, fire the
	// due timers, return
	void run_timeslice();
	// consumes the running device's remaining cycles: they count as run
	void end_all_timeslices();
	// recomputes the quantum floor; called whenever a device's clock changes
	void derive_interleave_quantum();

	// every change of a device's next suspend state lands here
	void flag_suspend_change() { m_suspend_changes_pending = true; }

	// whether no temporary timer is in flight: no state holds one
	bool state_saving_allowed() const;
	// the latest expiry of the temporary timers in flight, which keep a
	// state from being saved until they have fired, with that timer's name
	// (null when it has none) and whether it is a script's wait; never when
	// there is none
	attotime temporary_timers_end(char const **name = nullptr, bool *script_wait = nullptr) const;
	// whether a script's wait is among the temporary timers in flight
	bool script_wait_pending() const;
	void log_timer_list() const;

	// the quantum in force and the floor below which no quantum goes
	attoseconds_t quantum_floor() const { return m_quantum_floor; }
	attoseconds_t current_quantum() const;
	attoseconds_t requested_quantum() const;

	// the timer lists, in order, for inspection
	scheduler_timer *first_active_timer() const { return m_active_timers; }
	scheduler_timer *first_idle_timer() const { return m_idle_timers; }
	static scheduler_timer *next_timer(scheduler_timer const &timer) { return timer.m_next; }
	static scheduler_timer *previous_timer(scheduler_timer const &timer) { return timer.m_prev; }
	int spare_timer_count() const { return m_spare_count; }

	// save-state callbacks
	void presave();
	void begin_state_write();
	void end_state_write();
	std::string check_load() const;
	void preload();
	void postload();

private:
	// one scheduling quantum request
	struct quantum_entry
	{
		quantum_entry *m_next = nullptr;
		attoseconds_t m_effective = 0;  // the larger of the request and the floor
		attoseconds_t m_requested = 0;
		attotime m_expire;              // no longer applies after this
	};

	scheduler_timer &init_timer(timer_expired_delegate const &callback, attotime const &delay, s32 param, bool temporary, bool script_wait = false);
	attotime time_outside_callbacks() const;
	void timer_list_insert(scheduler_timer &timer);
	void timer_list_insert_active(scheduler_timer &timer, scheduler_timer *prev, scheduler_timer *scan);
	void timer_list_remove(scheduler_timer &timer);
	void timer_list_rearmed(scheduler_timer &timer);
	void recycle_timer(scheduler_timer &timer);
	void fire_due_timers();
	void commit_suspend_changes();
	void collect_executing_devices();
	void push_quantum(attotime const &quantum, attotime const &duration);
	void recycle_quantum(quantum_entry &entry);
	void end_timeslice_if_first(scheduler_timer &timer);

	running_machine &m_machine;
	device_execute_interface *m_running_device = nullptr;  // whose run_cycles is in progress
	u64 m_run_serial = 0;
	device_execute_interface *m_run_list = nullptr;        // every executing device
	attotime m_basetime;                                    // every device has reached this

	scheduler_timer *m_active_timers = nullptr;    // enabled, finite expiry, ascending; end marker last
	scheduler_timer *m_idle_timers = nullptr;      // disabled, or never expiring
	scheduler_timer *m_spare_first = nullptr;      // kept for reuse, first in first out
	scheduler_timer *m_spare_last = nullptr;
	int m_spare_count = 0;

	scheduler_timer *m_firing_timer = nullptr;     // whose callback is running
	bool m_firing_rearmed = false;                 // it re-armed itself from its callback
	bool m_firing_dropped = false;                 // a load took it, a temporary one, off the lists
	attotime m_firing_expire;                      // the current time while it fires
	attotime m_time_before_load;                   // the machine's time as a load began
	scheduler_timer *m_written_as_due = nullptr;   // the firing timer, enabled while a state is written
	// a state written while a device runs: the device, and what its moment
	// replaced while the state was written
	device_execute_interface *m_written_mid_run = nullptr;
	attotime m_written_basetime;
	attotime m_written_localtime;
	u64 m_written_totalcycles = 0;
	bool m_loaded_mid_run = false;                 // a state was loaded into the running device

	bool m_suspend_changes_pending = true;

	quantum_entry *m_quanta_first = nullptr;       // ascending requested quantum
	quantum_entry *m_quanta_last = nullptr;
	int m_quanta_count = 0;
	quantum_entry *m_spare_quanta_first = nullptr;
	quantum_entry *m_spare_quanta_last = nullptr;
	int m_spare_quanta_count = 0;
	attoseconds_t m_quantum_floor = DEFAULT_QUANTUM_FLOOR;
};
