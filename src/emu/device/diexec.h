// The execute interface: the mix-in of every device that runs instructions
// or counts cycles.  It ties the device's clock to emulated time, keeps its
// suspend state and its input lines, and is what the scheduler runs.
#pragma once

#include "device/device.h"
#include "device/devdelegate.h"

class device_scheduler;
class scheduler_timer;
class screen_device;

// states of an input line
enum line_state
{
	CLEAR_LINE = 0,   // release the line
	ASSERT_LINE,      // assert it
	HOLD_LINE         // assert it until the core acknowledges the interrupt
};

// input lines every executing device has: 64 for the core, then reset and
// halt, which the interface handles itself; the cores use line 64 for the
// non-maskable interrupt
enum
{
	MAX_INPUT_LINES = 64 + 3,
	INPUT_LINE_IRQ0 = 0,
	INPUT_LINE_NMI = MAX_INPUT_LINES - 3,
	INPUT_LINE_RESET = MAX_INPUT_LINES - 2,
	INPUT_LINE_HALT = MAX_INPUT_LINES - 1
};

class device_execute_interface : public device_interface
{
	friend class device_scheduler;

public:
	// suspend reasons
	static constexpr u32 SUSPEND_REASON_HALT      = 0x0001;  // halt line; the debugger stops devices this way too
	static constexpr u32 SUSPEND_REASON_RESET     = 0x0002;  // reset line, and from start to the first reset
	static constexpr u32 SUSPEND_REASON_TRIGGER   = 0x0008;  // waiting for a trigger
	static constexpr u32 SUSPEND_REASON_DISABLE   = 0x0010;  // disabled by the configuration
	static constexpr u32 SUSPEND_REASON_TIMESLICE = 0x0020;  // for one timeslice only
	static constexpr u32 SUSPEND_REASON_CLOCK     = 0x0040;  // the clock is zero
	static constexpr u32 SUSPEND_ANY_REASON       = ~0U;

	// a vector value that keeps the line's stored vector
	static constexpr int USE_STORED_VECTOR = int(0xff000000U);

	// the quantum of a device without a clock: just under one second
	static constexpr attoseconds_t QUANTUM_OF_STOPPED_CLOCK = ATTOSECONDS_PER_SECOND - 1;

	using interrupt_delegate = emu::device_delegate<void (device_t &)>;
	using irq_acknowledge_delegate = emu::device_delegate<int (device_t &, int)>;

	// One input line with its queue of pending changes.  Changes are queued
	// and applied between device runs, never in the middle of an instruction
	// of the receiving core.
	class device_input
	{
		friend class device_execute_interface;

	public:
		static constexpr int MAX_EVENTS = 32;

		// state in the low 8 bits, vector (or USE_STORED_VECTOR) above
		void queue_event(int state, int vector);
		void empty_event_queue(s32 param);

		int line() const { return m_linenum; }
		int state() const { return m_curstate; }
		int vector() const { return m_curvector; }
		int stored_vector() const { return m_stored_vector; }
		int pending_count() const { return m_qindex; }
		void set_stored_vector(int vector) { m_stored_vector = vector; }

	private:
		// one change: the line's state and vector, and what it does
		void apply_event(s32 event);
		// the rarer parts, apart, so that the common ones stay short
		[[gnu::noinline]] void queue_for_later(s32 event);
		[[gnu::noinline]] void apply_suspend_event();
		[[gnu::noinline]] void log_unknown_state() const;

		device_execute_interface *m_execute = nullptr;
		int m_linenum = 0;
		int m_stored_vector = 0;    // the line's default vector, reloaded at each reset
		int m_curvector = 0;
		u8 m_curstate = CLEAR_LINE;
		s32 m_queue[MAX_EVENTS] = { };
		int m_qindex = 0;
	};

	device_execute_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_execute_interface();

	// configuration
	void set_disable() { m_disabled = true; }
	bool disabled() const { return m_disabled; }
	void set_vblank_int(interrupt_delegate callback, char const *screen_tag);
	void set_periodic_int(interrupt_delegate callback, attotime const &period);
	void remove_periodic_int();
	void set_irq_acknowledge_callback(irq_acknowledge_delegate callback);
	char const *vblank_screen_tag() const { return m_vblank_screen; }
	attotime const &periodic_interval() const { return m_periodic_interval; }

	// conversions between the device's clock and its cycles
	virtual u64 convert_clocks_to_cycles(u64 clocks) const noexcept { return clocks; }
	virtual u64 convert_cycles_to_clocks(u64 cycles) const noexcept { return cycles; }
	// the core's shortest and longest instructions, its line count and vectors
	virtual u32 minimum_cycles() const noexcept { return 1; }
	virtual u32 maximum_cycles() const noexcept { return 1; }
	virtual u32 input_line_count() const noexcept { return 0; }
	virtual int default_interrupt_vector(int linenum) const noexcept { return 0; }
	virtual bool is_edge_triggered(int linenum) const noexcept { return false; }

	attotime cycles_to_attotime(u64 cycles) const;
	u64 attotime_to_cycles(attotime const &duration) const;
	u32 cycle_rate() const { return m_cycle_rate; }
	u64 cycle_attoseconds() const { return m_cycle_attoseconds; }
	u32 divisor() const { return m_divisor; }
	u8 divisor_shift() const { return m_divisor_shift; }

	// while a core hands a port the rounds of a repeating instruction at
	// once (a write_run_handler), the cycles from one round's start to the
	// next, its instruction start time that of the first; 0 otherwise
	u32 run_round_cycles() const { return m_run_round_cycles; }
	void set_run_round_cycles(u32 cycles) { m_run_round_cycles = cycles; }

	// execution state
	bool executing() const;
	s32 cycles_remaining() const;
	u64 cycles_so_far() const;
	u64 total_cycles() const { return cycles_so_far(); }
	attotime current_local_time() const;
	// the local time while the scheduler runs this device: the time its
	// timeslice began at and the cycles it has run since (what
	// current_local_time gives then)
	attotime running_local_time() const
	{
		if (!m_icountptr)
			return m_localtime;
		return time_after_slice_cycles(m_localtime, m_cycles_granted - *m_icountptr);
	}
	attotime local_time() const { return current_local_time(); }
	// the time the instruction being run began: an instruction begun before
	// the end of its timeslice runs to its end, so a device that places an
	// access against a moment the scheduler ends a slice at needs it; a core
	// that does not keep it gives its current time
	attotime instruction_start_time() const;
	// the same for the device the scheduler runs now (hot path: a device
	// that places each of many accesses in time)
	attotime running_instruction_start_time() const
	{
		if (!m_icountptr || !m_start_icountptr)
			return running_local_time();
		return time_after_slice_cycles(m_localtime, m_cycles_granted - *m_start_icountptr);
	}
	// what running_instruction_start_time counts from while the scheduler
	// runs this device, for a device that notes many moments cheaply and
	// turns them into times later: the time the timeslice began, and the
	// two counters whose difference is the cycles run since when the
	// instruction began (null while the core keeps no count of its own)
	attotime const &slice_start_time() const { return m_localtime; }
	s32 const *granted_cycles() const { return &m_cycles_granted; }
	int const *instruction_start_counter() const { return !m_icountptr ? nullptr : m_start_icountptr ? m_start_icountptr : m_icountptr; }
	// the time `cycles` cycles after `from`, a timeslice's start, as the
	// running times count them (hot path: less than a second's worth of
	// clocks into the slice)
	attotime time_after_slice_cycles(attotime const &from, s32 cycles) const
	{
		u64 const clocks = convert_cycles_to_clocks(u64(s64(cycles)));
		device_t const &owner = device();
		if (clocks < owner.clock())
			return from + attotime(0, attoseconds_t(clocks) * owner.attoseconds_per_clock());
		return from + owner.time_of_clocks(clocks);
	}
	attoseconds_t quantum_attoseconds() const;
	s32 cycles_granted() const { return m_cycles_granted; }
	s32 cycles_reclaimed() const { return m_cycles_reclaimed; }
	device_execute_interface *next_executing() const { return m_next_executing; }
	int interrupt_trigger() const { return m_interrupt_trigger; }

	// ends the timeslice: the remaining cycles are taken back, and local
	// time stops where execution stopped
	void abort_timeslice() noexcept;

	// suspension: changes take effect at the next timeslice
	void add_suspend_reasons(u32 reasons, bool eatcycles);
	void clear_suspend_reasons(u32 reasons);
	u32 suspend_reasons() const { return m_suspend; }
	u32 next_suspend_reasons() const { return m_nextsuspend; }
	bool suspended(u32 reasons = SUSPEND_ANY_REASON) const { return (m_nextsuspend & reasons) != 0; }
	bool eats_cycles() const { return m_eatcycles != 0; }
	void fire_trigger(int trigger);

	// input lines
	device_input &input(int linenum) { return m_input[linenum]; }
	device_input const &input(int linenum) const { return m_input[linenum]; }
	void set_input_line(int linenum, int state) { m_input[linenum].queue_event(state, USE_STORED_VECTOR); }
	void set_input_line_and_vector(int linenum, int state, int vector) { m_input[linenum].queue_event(state, vector); }
	void set_input_line_vector(int linenum, int vector) { m_input[linenum].set_stored_vector(vector); }
	int input_state(int linenum) const { return m_input[linenum].state(); }
	void pulse_line(int linenum, attotime const &duration);
	int acknowledge_input_line(int linenum);
	static int acknowledge_line_by_index(device_t &device, int linenum);

	// the core's counter of remaining cycles; every core sets it before its
	// start completes
	void set_icountptr(int &icount) { m_icountptr = &icount; }
	// the counter's value where the instruction being run began, for a core
	// that keeps it
	void set_instruction_start_icountptr(int &icount) { m_start_icountptr = &icount; }

protected:
	// what the core supplies: execute while the counter is above zero,
	// counting it down by each instruction's cycles
	virtual void run_cycles() = 0;
	virtual void burn_cycles(int cycles) { }
	virtual void apply_input_line(int linenum, int state) { }
	// whether the device looks at the line only between its instructions
	// (never inside one): a release of it that the device itself makes while
	// it runs is then applied at once, without ending its timeslice
	virtual bool input_line_sampled_between_instructions(int linenum) const noexcept { return false; }
	// the counter was moved down by the cycles given while the core runs
	// (taken back when the timeslice is cut short, or counted as run when
	// every timeslice ends): a core that keeps a count of its own against
	// the counter, such as where its instruction ends once all it owes is
	// charged, moves it along, so that settling it never gives cycles back
	virtual void counter_moved(s32 cycles) noexcept { }

	// interface hooks
	virtual void hook_validity_check(validity_checker &valid) const override;
	virtual void hook_before_start() override;
	virtual void hook_after_start() override;
	virtual void hook_before_reset() override;
	virtual void hook_after_reset() override;
	virtual void hook_clock_changed(bool sync_on_new_clock_domain) override;

private:
	void trigger_periodic_interrupt(s32 param);
	void timed_trigger_callback(s32 param);
	void irq_pulse_clear(s32 param);
	void on_vblank(screen_device &screen, bool vblank_state);
	screen_device *find_vblank_screen() const;
	int device_tree_index() const;
	void note_suspend_change() noexcept;

	device_scheduler *m_scheduler = nullptr;
	bool m_disabled = false;
	interrupt_delegate m_vblank_callback;
	char const *m_vblank_screen = nullptr;
	interrupt_delegate m_periodic_callback;
	attotime m_periodic_interval;
	device_execute_interface *m_next_executing = nullptr;
	irq_acknowledge_delegate m_irq_acknowledge;
	device_input m_input[MAX_INPUT_LINES];
	scheduler_timer *m_periodic_timer = nullptr;

	int *m_icountptr = nullptr;
	int *m_start_icountptr = nullptr;
	s32 m_cycles_granted = 0;
	s32 m_cycles_reclaimed = 0;

	u32 m_suspend = 0;
	u32 m_nextsuspend = 0;
	u8 m_eatcycles = 0;
	u8 m_nexteatcycles = 0;
	s32 m_trigger = 0;
	s32 m_interrupt_trigger = 0;

	u64 m_totalcycles = 0;
	attotime m_localtime;

	u32 m_divisor = 0;
	u8 m_divisor_shift = 0;
	u32 m_cycle_rate = 0;
	u64 m_cycle_attoseconds = 0;
	u32 m_run_round_cycles = 0;

	scheduler_timer *m_timed_trigger_timer = nullptr;
	scheduler_timer *m_pulse_clear_timers[MAX_INPUT_LINES] = { };
};
