// Tests of the execute interface: clock and cycle arithmetic, suspension by
// reset, halt, disable and a stopped clock, the queue of input line changes,
// pulses, acknowledges, periodic and VBLANK interrupts, its save items and
// its validity checks.

#include "device/diexec.h"
#include "debugger/debugcpu.h"
#include "device/device.h"
#include "runtime/driver.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "osdcore.h"
#include "runtime/save.h"
#include "runtime/schedule.h"
#include "screen.h"
#include "strformat.h"
#include "runtime/validity.h"

#include "emu/bare_root_device.h"
#include "emu/device_test_support.h"
#include "emu/fatal_text.h"
#include "osd/output_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

DECLARE_DEVICE_TYPE(EXEC_CPU, exec_cpu_device)
DECLARE_DEVICE_TYPE(EXEC_CHILD, exec_child_device)
DECLARE_DEVICE_TYPE(EXEC_NOCOUNTER, exec_nocounter_device)

//**************************************************************************
//  FIXTURE DEVICES
//**************************************************************************

// counts its resets
class exec_child_device : public device_t
{
public:
	exec_child_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : device_t(mconfig, EXEC_CHILD, tag, owner, clock) { }
	int resets = 0;

protected:
	void on_start() override { }
	void on_reset() override { ++resets; }
};

// A processor of one-cycle instructions that records what reaches its
// input lines and when.
class exec_cpu_device : public device_t, public device_execute_interface
{
public:
	exec_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, EXEC_CPU, tag, owner, clock)
		, device_execute_interface(mconfig, *this)
	{
	}

	u32 clocks_per_cycle = 1;
	u32 edge_line = ~0U;
	u32 between_instructions = 0;     // lines looked at between instructions only
	int resets = 0;
	int runs = 0;
	std::vector<std::string> lines;   // "line=state@time"
	std::function<void (exec_cpu_device &)> step;
	// in place of the loop of one-cycle instructions, when set
	std::function<void (exec_cpu_device &)> whole_run;
	// set before the start: the core keeps the counter's values where its
	// instruction began and where it ends once all it owes is charged
	bool keeps_instruction_counters = false;
	int m_icount = 0;
	int m_start_icount = 0;
	int m_end_icount = 0;

	u64 convert_clocks_to_cycles(u64 clocks) const noexcept override { return clocks / clocks_per_cycle; }
	u64 convert_cycles_to_clocks(u64 cycles) const noexcept override { return cycles * clocks_per_cycle; }
	int default_interrupt_vector(int linenum) const noexcept override { return 0x40 + linenum; }
	bool is_edge_triggered(int linenum) const noexcept override { return u32(linenum) == edge_line; }
	bool input_line_sampled_between_instructions(int linenum) const noexcept override { return linenum < 32 && ((between_instructions >> linenum) & 1); }

	void add_device_configuration(machine_config &config) override
	{
		config.add_device_by_type("child", EXEC_CHILD, 0);
	}

protected:
	void on_start() override
	{
		set_icountptr(m_icount);
		if (keeps_instruction_counters)
			set_instruction_start_icountptr(m_start_icount);
		machine().save().register_item(this, name(), tag(), 0, "m_icount", &m_icount, 4, 1, 1, 4);
	}
	void on_reset() override { ++resets; }

	void run_cycles() override
	{
		++runs;
		if (whole_run)
		{
			whole_run(*this);
			return;
		}
		while (m_icount > 0)
		{
			if (step)
				step(*this);
			--m_icount;
		}
	}

	void counter_moved(s32 cycles) noexcept override
	{
		if (keeps_instruction_counters)
			m_end_icount -= cycles;
	}

	void apply_input_line(int linenum, int state) override
	{
		lines.push_back(util::string_format("%d=%d@%s", linenum, state, machine().time().as_text(6)));
	}
};

// a processor that forgets to set its cycle counter
class exec_nocounter_device : public device_t, public device_execute_interface
{
public:
	exec_nocounter_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, EXEC_NOCOUNTER, tag, owner, clock)
		, device_execute_interface(mconfig, *this)
	{
	}

protected:
	void on_start() override { }
	void run_cycles() override { }
};

DEFINE_DEVICE_TYPE(EXEC_ROOT, vorn_test::plain_root_device, "exec_root", "Execute Test System")
DEFINE_DEVICE_TYPE(EXEC_STARTED_ROOT, vorn_test::bare_root_device, "exec_started_root", "Execute Test System Started Whole")
DEFINE_DEVICE_TYPE(EXEC_CPU, exec_cpu_device, "exec_cpu", "Execute Test CPU")
DEFINE_DEVICE_TYPE(EXEC_CHILD, exec_child_device, "exec_child", "Execute Test Child")
DEFINE_DEVICE_TYPE(EXEC_NOCOUNTER, exec_nocounter_device, "exec_nocounter", "Execute Test CPU Without Counter")

namespace {

game_driver const s_exec_driver{
	EXEC_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "exectest" };
// the same, for machines started whole
game_driver const s_exec_started_driver{
	EXEC_STARTED_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "execstarted" };

constexpr attotime ms(int n) { return attotime(0, n * ATTOSECONDS_PER_MILLISECOND); }
constexpr attotime us(int n) { return attotime(0, n * ATTOSECONDS_PER_MICROSECOND); }

class ExecuteTest : public devtest::machine_test
{
protected:
	void build(std::function<void (machine_config &, device_t &)> config)
	{
		build_machine(std::move(config), s_exec_driver);
	}

	// one CPU at 1 MHz, the usual system of these tests
	void build_one(u32 clock = 1'000'000)
	{
		build([clock] (machine_config &config, device_t &) { config.add_device_by_type("cpu", EXEC_CPU, clock); });
	}

	// runs timeslices until the emulated time reaches the given moment
	void run_until(attotime const &when)
	{
		bool reached = false;
		scheduler_timer &stop = sched().allocate_timer(timer_expired_delegate([&reached] (s32) { reached = true; }, "test::stop"));
		stop.arm(when - sched().current_time());
		while (!reached)
			sched().run_timeslice();
	}

	exec_cpu_device &cpu(char const *tag = "cpu") { return dynamic_cast<exec_cpu_device &>(*m_machine->root_device().subdevice(tag)); }
};

using vorn_test::fatal_text;

} // anonymous namespace


//**************************************************************************
//  CLOCKS AND CYCLES
//**************************************************************************

TEST_F(ExecuteTest, ClockGivesRateAttosecondsAndA31BitDivisor)
{
	struct clock_case
	{
		u32 clock;
		u32 clocks_per_cycle;
		u32 rate;
		u64 attoseconds;
		u8 shift;
		u32 divisor;
	};
	// attoseconds = 10^18 / rate; shift until the value is below 2^31
	clock_case const cases[] = {
		{ 1'000'000'000, 1, 1'000'000'000, 1'000'000'000, 0, 1'000'000'000 },
		{ 1'000'000, 1, 1'000'000, 1'000'000'000'000, 9, 1'953'125'000 },           // 10^12 / 512
		{ 3'579'545, 1, 3'579'545, 279'365'114'840, 8, 1'091'269'979 },             // 279365114840 / 256
		{ 4'000'000, 4, 1'000'000, 1'000'000'000'000, 9, 1'953'125'000 },
		{ 1, 1, 1, 1'000'000'000'000'000'000, 29, 1'862'645'149 },                 // 10^18 / 2^29
		{ 2'147'483'647, 1, 2'147'483'647, 465'661'287, 0, 465'661'287 },
	};
	for (clock_case const &test : cases)
	{
		build([&test] (machine_config &config, device_t &) {
			dynamic_cast<exec_cpu_device &>(*config.add_device_by_type("cpu", EXEC_CPU, test.clock)).clocks_per_cycle = test.clocks_per_cycle;
		});
		start_devices();
		exec_cpu_device &c = cpu();
		EXPECT_EQ(test.rate, c.cycle_rate()) << test.clock;
		EXPECT_EQ(test.attoseconds, c.cycle_attoseconds()) << test.clock;
		EXPECT_EQ(test.shift, c.divisor_shift()) << test.clock;
		EXPECT_EQ(test.divisor, c.divisor()) << test.clock;
		EXPECT_EQ(attoseconds_t(test.attoseconds), c.quantum_attoseconds()) << test.clock;
		m_machine.reset();
		m_config.reset();
	}
}

TEST_F(ExecuteTest, ZeroClockSuspendsUntilTheClockReturns)
{
	build_one(0);
	start_devices();
	exec_cpu_device &c = cpu();
	EXPECT_EQ(device_execute_interface::SUSPEND_REASON_CLOCK, c.next_suspend_reasons());
	EXPECT_EQ(999'999'999'999'999'999, c.quantum_attoseconds());

	// a reset does not wake a device without a clock
	c.reset_with_children();
	EXPECT_EQ(device_execute_interface::SUSPEND_REASON_CLOCK, c.next_suspend_reasons());

	c.change_clock(2'000'000);
	EXPECT_EQ(0u, c.next_suspend_reasons());
	EXPECT_EQ(500'000'000'000, c.quantum_attoseconds());

	run_until(us(10));
	EXPECT_EQ(20u, c.total_cycles());
}

TEST_F(ExecuteTest, ResynchronisingClockChangeMovesToTheNextEdge)
{
	build_one(2'000'000);
	start_devices();
	exec_cpu_device &c = cpu();
	run_until(attotime(0, 2'500'000'000'000));
	EXPECT_EQ(attotime(0, 2'500'000'000'000), c.local_time());

	// at 1 MHz, 2.5 us lies between edges 2 and 3
	c.apply_base_clock(1'000'000, true);
	EXPECT_EQ(us(3), c.local_time());
	EXPECT_EQ(1'000'000u, c.cycle_rate());
}

TEST_F(ExecuteTest, LocalTimeAndCyclesAdvanceDuringARun)
{
	build_one(4'000'000);
	std::vector<std::pair<attotime, u64>> seen;
	start_devices();
	exec_cpu_device &c = cpu();
	c.clocks_per_cycle = 2;
	c.change_clock(4'000'001);
	c.change_clock(4'000'000);     // the rate now is 2 000 000 cycles a second
	c.step = [&] (exec_cpu_device &self) {
		if (self.cycles_so_far() == 5)
			seen.emplace_back(self.current_local_time(), self.cycles_remaining());
	};
	run_until(us(10));
	ASSERT_EQ(1u, seen.size());
	// five cycles of two clocks each at 250 ns a clock
	EXPECT_EQ(attotime(0, 2'500'000'000'000), seen[0].first);
	EXPECT_EQ(15u, seen[0].second);
	EXPECT_EQ(20u, c.total_cycles());
	EXPECT_EQ(attotime(0, 5'000'000'000'000), c.cycles_to_attotime(10));
	EXPECT_EQ(10u, c.attotime_to_cycles(us(5)));
	EXPECT_FALSE(c.executing());
}


// A core that charges what an instruction owes by setting its counter to
// the instruction's settled end: an instruction of 8 cycles, begun at the
// slice's start, has charged 5 and owes 3 when the slice is cut short.  An
// abort takes the rest back and an end of every timeslice counts it as
// run; either way the start and the end move with the counter, so the
// instruction still costs its 8 cycles and no time goes back.
TEST_F(ExecuteTest, ACutTimesliceMovesTheCoresInstructionCountersWithTheCounter)
{
	struct cut { char const *name; bool abort; };
	for (cut const how : { cut{ "abort", true }, cut{ "end of every timeslice", false } })
	{
		SCOPED_TRACE(how.name);
		build_one();
		exec_cpu_device &c = cpu();
		c.keeps_instruction_counters = true;
		start_devices();
		s32 granted = 0;
		std::vector<int> after_cut;
		attotime now, began, next_start;
		u64 next_total = 0;
		c.whole_run = [&] (exec_cpu_device &self) {
			if (self.runs > 1)
			{
				// where the first run left the device
				if (self.runs == 2)
				{
					next_start = self.local_time();
					next_total = self.total_cycles();
				}
				self.m_icount = 0;
				return;
			}
			granted = self.m_icount;
			self.m_start_icount = self.m_icount;
			self.m_icount -= 5;
			self.m_end_icount = self.m_icount - 3;
			if (how.abort)
				self.abort_timeslice();
			else
				sched().end_all_timeslices();
			after_cut = { self.m_icount, self.m_start_icount, self.m_end_icount };
			self.m_icount = self.m_end_icount;
			now = self.current_local_time();
			began = self.instruction_start_time();
		};
		run_until(ms(1));
		ASSERT_GT(granted, 8);
		EXPECT_EQ(attotime::zero, began);
		if (how.abort)
		{
			// the slice ends with the instruction: 8 cycles, 8 us at 1 MHz
			EXPECT_EQ((std::vector<int>{ 0, 5, -3 }), after_cut);
			EXPECT_EQ(us(8), now);
			EXPECT_EQ(8u, next_total);
			EXPECT_EQ(us(8), next_start);
		}
		else
		{
			// the whole slice counts as run, and the 3 owed on top of it,
			// which take the device past the end of the run
			EXPECT_EQ((std::vector<int>{ 0, granted, -3 }), after_cut);
			EXPECT_EQ(us(granted + 3), now);
			EXPECT_EQ(1, c.runs);
			EXPECT_EQ(u64(granted + 3), c.total_cycles());
			EXPECT_EQ(us(granted + 3), c.local_time());
		}
	}
}

//**************************************************************************
//  START, RESET AND SUSPENSION
//**************************************************************************

TEST_F(ExecuteTest, StartWithoutCycleCounterIsFatal)
{
	build([] (machine_config &config, device_t &) { config.add_device_by_type("bad", EXEC_NOCOUNTER, 1'000'000); });
	EXPECT_EQ("m_icountptr never initialized!", fatal_text([this] { m_machine->start_every_device(); }));
}

TEST_F(ExecuteTest, StartRegistersSaveItemsAndSuspendsUntilTheFirstReset)
{
	build_one();
	m_machine->start_every_device();
	exec_cpu_device &c = cpu();
	EXPECT_EQ(device_execute_interface::SUSPEND_REASON_RESET, c.suspend_reasons());

	std::string const prefix = "Execute Test CPU/:cpu/0/";
	for (char const *item : { "m_suspend", "m_nextsuspend", "m_eatcycles", "m_nexteatcycles", "m_trigger", "m_totalcycles",
			"m_localtime.seconds", "m_localtime.attoseconds", "m_input.m_stored_vector", "m_input.m_curvector", "m_input.m_curstate" })
		EXPECT_NE(nullptr, find_item(prefix + item)) << item;
	save_state_item const *const states = find_item(prefix + "m_input.m_curstate");
	ASSERT_NE(nullptr, states);
	EXPECT_EQ(1, states->element_size);
	EXPECT_EQ(67u, states->block_count);
	EXPECT_EQ(8u, find_item(prefix + "m_totalcycles")->element_size);

	// the interface's timers are saved too, one per line for the pulses
	// (the index is written in hexadecimal: 66 is 42)
	EXPECT_NE(nullptr, find_item("timer/device_execute_interface::irq_pulse_clear/42/m_param"));
	EXPECT_NE(nullptr, find_item("timer/device_execute_interface::timed_trigger_callback/0/m_param"));

	// the root is device 0, the CPU 1: its interrupt trigger is 1 - 2000
	EXPECT_EQ(-1999, c.interrupt_trigger());
	// vectors come from the core
	EXPECT_EQ(0x40 + 3, c.input(3).stored_vector());
	EXPECT_EQ(0x40 + 3, c.input(3).vector());
}

TEST_F(ExecuteTest, ResetClearsEveryReasonUnlessTheDeviceIsDisabled)
{
	build([] (machine_config &config, device_t &) {
		config.add_device_by_type("cpu", EXEC_CPU, 1'000'000);
		dynamic_cast<exec_cpu_device &>(*config.add_device_by_type("off", EXEC_CPU, 1'000'000)).set_disable();
	});
	start_devices();
	exec_cpu_device &on = cpu("cpu");
	exec_cpu_device &off = cpu("off");
	EXPECT_EQ(0u, on.next_suspend_reasons());
	EXPECT_EQ(device_execute_interface::SUSPEND_REASON_DISABLE, off.next_suspend_reasons());

	// the debugger's halt goes away with a reset, the disable stays
	on.add_suspend_reasons(device_execute_interface::SUSPEND_REASON_HALT, false);
	off.clear_suspend_reasons(device_execute_interface::SUSPEND_REASON_DISABLE);
	run_until(ms(1));
	EXPECT_EQ(0u, on.total_cycles());
	EXPECT_EQ(1000u, off.total_cycles());

	m_machine->root_device().reset_with_children();
	EXPECT_EQ(0u, on.next_suspend_reasons());
	EXPECT_EQ(device_execute_interface::SUSPEND_REASON_DISABLE, off.next_suspend_reasons());
	EXPECT_EQ(0u, off.total_cycles());
	run_until(ms(2));
	EXPECT_EQ(1, off.runs);                // it ran once, before the second reset
	EXPECT_EQ(1000u, off.total_cycles());  // then ate the cycles of the second millisecond
	EXPECT_EQ(1, on.runs);
}

TEST_F(ExecuteTest, SuspendChangesTakeEffectAtTheNextTimesliceAndEndTheCurrentOne)
{
	build_one();
	start_devices();
	exec_cpu_device &c = cpu();
	c.step = [&] (exec_cpu_device &self) {
		if (self.cycles_so_far() == 100)
			self.add_suspend_reasons(device_execute_interface::SUSPEND_REASON_HALT, false);
	};
	run_until(ms(1));
	// the halt ended the run after that instruction; no further run follows
	EXPECT_EQ(101u, c.total_cycles());
	EXPECT_EQ(1, c.runs);
	EXPECT_EQ(device_execute_interface::SUSPEND_REASON_HALT, c.suspend_reasons());
}

TEST_F(ExecuteTest, TriggerWakesOnlyAWaitingDeviceWithThatNumber)
{
	build_one();
	start_devices();
	exec_cpu_device &c = cpu();
	c.add_suspend_reasons(device_execute_interface::SUSPEND_REASON_TRIGGER, false);
	c.fire_trigger(5);
	EXPECT_TRUE(c.suspended(device_execute_interface::SUSPEND_REASON_TRIGGER));
	c.fire_trigger(0);
	EXPECT_FALSE(c.suspended(device_execute_interface::SUSPEND_REASON_TRIGGER));
}


//**************************************************************************
//  INPUT LINES
//**************************************************************************

TEST_F(ExecuteTest, LineChangesAreAppliedAtTheNextSchedulerTurn)
{
	build_one();
	start_devices();
	exec_cpu_device &c = cpu();
	c.set_input_line(0, ASSERT_LINE);
	c.set_input_line_and_vector(1, HOLD_LINE, 0x1234);
	EXPECT_TRUE(c.lines.empty());
	EXPECT_EQ(1, c.input(0).pending_count());

	run_until(ms(1));
	EXPECT_EQ((std::vector<std::string>{ "0=1@0.000000", "1=1@0.000000" }), c.lines);
	EXPECT_EQ(ASSERT_LINE, c.input_state(0));
	EXPECT_EQ(0x40, c.input(0).vector());
	EXPECT_EQ(HOLD_LINE, c.input_state(1));
	EXPECT_EQ(0x1234, c.input(1).vector());
	EXPECT_EQ(0, c.input(0).pending_count());
}

TEST_F(ExecuteTest, LineChangesFromATimerBetweenRunsAreAppliedBeforeTheDeviceRunsAgain)
{
	build_one();
	start_devices();
	exec_cpu_device &c = cpu();
	run_until(us(5));
	int runs_at_change = -1;
	std::vector<int> seen_by_later_timer;
	// two changes of one line and one of another in one callback, then a
	// timer due at the same moment that looks at the lines
	scheduler_timer &change = sched().allocate_timer(timer_expired_delegate([&] (s32)
	{
		c.set_input_line(0, ASSERT_LINE);
		c.set_input_line(0, CLEAR_LINE);
		c.set_input_line(1, ASSERT_LINE);
		c.set_input_line(INPUT_LINE_HALT, ASSERT_LINE);
		runs_at_change = c.runs;
	}, "test::change"));
	scheduler_timer &look = sched().allocate_timer(timer_expired_delegate([&] (s32)
	{
		seen_by_later_timer = { c.input_state(0), c.input_state(1), c.input(INPUT_LINE_HALT).pending_count() };
	}, "test::look"));
	change.arm(us(3));
	look.arm(us(3));
	run_until(us(20));
	EXPECT_EQ((std::vector<std::string>{ "0=1@0.000008", "0=0@0.000008", "1=1@0.000008" }), c.lines);
	// the other lines are in place for the later timer, the halt line
	// still waits for its own turn and then suspends the device
	EXPECT_EQ((std::vector<int>{ CLEAR_LINE, ASSERT_LINE, 1 }), seen_by_later_timer);
	EXPECT_TRUE(c.suspended(device_execute_interface::SUSPEND_REASON_HALT));
	EXPECT_EQ(runs_at_change, c.runs);
}

// A device that looks at a line only between its instructions and
// releases it itself while it runs has the release applied at once, its
// timeslice going on; a line it looks at any time, an assertion (which may
// wake a device) and a release of another device's line wait for the next
// turn, ending the timeslice.
TEST_F(ExecuteTest, ARunningDevicesReleaseOfALineItLooksAtBetweenInstructionsIsAppliedAtOnce)
{
	struct scenario
	{
		char const *name;
		u32 between;
		int line;
		int state;
		bool at_once;
	};
	scenario const scenarios[] = {
		{ "released, looked at between instructions", 1U << 0, 0, CLEAR_LINE, true },
		{ "released, looked at any time", 1U << 1, 0, CLEAR_LINE, false },
		{ "asserted, looked at between instructions", 1U << 0, 0, ASSERT_LINE, false },
	};
	for (scenario const &sc : scenarios)
	{
		SCOPED_TRACE(sc.name);
		build_one();
		start_devices();
		exec_cpu_device &c = cpu();
		c.between_instructions = sc.between;
		if (sc.state == CLEAR_LINE)
			c.set_input_line(sc.line, ASSERT_LINE);
		run_until(us(2));
		c.lines.clear();
		int const runs = c.runs;
		bool done = false;
		std::string applied_inside;
		c.step = [&] (exec_cpu_device &self) {
			if (!done && self.cycles_so_far() == 3)
			{
				done = true;
				self.set_input_line(sc.line, sc.state);
				applied_inside = self.lines.empty() ? "" : self.lines.back();
			}
		};
		// the next timeslice runs to 50 us, unless the change ends it
		run_until(us(50));
		ASSERT_TRUE(done);
		EXPECT_EQ(sc.state, c.input_state(sc.line));
		ASSERT_EQ(1u, c.lines.size());
		if (sc.at_once)
		{
			EXPECT_FALSE(applied_inside.empty());
			EXPECT_EQ(runs + 1, c.runs);
		}
		else
		{
			EXPECT_TRUE(applied_inside.empty());
			EXPECT_LT(runs + 1, c.runs);
		}
	}
}

TEST_F(ExecuteTest, LineWrittenBeforeTheDeviceStartsIsAppliedAtTheFirstTurn)
{
	// as a device that starts earlier and drives the line would
	build_one();
	auto &c = cpu();
	c.set_input_line(0, ASSERT_LINE);
	start_devices();
	run_until(us(1));
	EXPECT_EQ(std::vector<std::string>{ "0=1@0.000000" }, c.lines);
}

TEST_F(ExecuteTest, FullQueueIsAppliedInPlaceAndLoggedOnce)
{
	build_one();
	start_devices();
	exec_cpu_device &c = cpu();
	for (int i = 0; i < 33; ++i)
		c.set_input_line(2, (i % 2) ? CLEAR_LINE : ASSERT_LINE);

	// the first 32 are applied when the 33rd arrives
	ASSERT_EQ(32u, c.lines.size());
	EXPECT_EQ("2=1@0.000000", c.lines[0]);
	EXPECT_EQ("2=0@0.000000", c.lines[31]);
	EXPECT_EQ(1, c.input(2).pending_count());
	EXPECT_EQ("[:cpu] Exceeded pending input line event queue on device ':cpu'!\n", m_log);

	run_until(us(1));
	ASSERT_EQ(33u, c.lines.size());
	EXPECT_EQ("2=1@0.000000", c.lines[32]);
	EXPECT_EQ(ASSERT_LINE, c.input_state(2));
}

TEST_F(ExecuteTest, UnknownLineStateIsLoggedAndStillFiresTheTrigger)
{
	build_one();
	start_devices();
	exec_cpu_device &c = cpu();
	c.set_input_line(4, 7);
	run_until(us(1));
	EXPECT_TRUE(c.lines.empty());
	EXPECT_EQ("[:cpu] empty_event_queue device ':cpu', line 4, unknown state 7\n", m_log);
	EXPECT_EQ(7, c.input_state(4));
}

TEST_F(ExecuteTest, ResetLineResetsTheDeviceAndItsChildrenOnRelease)
{
	build_one();
	start_devices();
	exec_cpu_device &c = cpu();
	auto &child = dynamic_cast<exec_child_device &>(*c.subdevice("child"));
	int const resets = c.resets;
	int const child_resets = child.resets;

	// a release without an assert does nothing
	c.set_input_line(INPUT_LINE_RESET, CLEAR_LINE);
	run_until(us(10));
	EXPECT_EQ(resets, c.resets);

	c.set_input_line(INPUT_LINE_RESET, ASSERT_LINE);
	run_until(us(20));
	EXPECT_TRUE(c.suspended(device_execute_interface::SUSPEND_REASON_RESET));
	EXPECT_EQ(resets, c.resets);
	u64 const held = c.total_cycles();

	// held in reset, its time passes without running
	run_until(us(30));
	EXPECT_EQ(held + 10, c.total_cycles());

	c.set_input_line(INPUT_LINE_RESET, CLEAR_LINE);
	run_until(us(40));
	EXPECT_EQ(resets + 1, c.resets);
	EXPECT_EQ(child_resets + 1, child.resets);
	EXPECT_FALSE(c.suspended());
	EXPECT_TRUE(c.lines.empty());
}

TEST_F(ExecuteTest, HaltLineSuspendsAndReleases)
{
	build_one();
	start_devices();
	exec_cpu_device &c = cpu();
	c.set_input_line(INPUT_LINE_HALT, ASSERT_LINE);
	run_until(us(10));
	EXPECT_TRUE(c.suspended(device_execute_interface::SUSPEND_REASON_HALT));
	int const runs = c.runs;
	run_until(us(20));
	EXPECT_EQ(runs, c.runs);
	EXPECT_EQ(us(20), c.local_time());     // it eats its cycles

	c.set_input_line(INPUT_LINE_HALT, HOLD_LINE);    // other states are ignored
	run_until(us(25));
	EXPECT_TRUE(c.suspended(device_execute_interface::SUSPEND_REASON_HALT));
	c.set_input_line(INPUT_LINE_HALT, CLEAR_LINE);
	run_until(us(30));
	EXPECT_FALSE(c.suspended());
	EXPECT_GT(c.runs, runs);
}

TEST_F(ExecuteTest, AcknowledgeClearsAHeldLineAndAsksTheCallbackForTheVector)
{
	build_one();
	m_machine->set_debug_flags(running_machine::DEBUG_FLAG_ENABLED);
	start_devices();
	exec_cpu_device &c = cpu();
	c.set_input_line_and_vector(0, HOLD_LINE, 0xcd);
	c.set_input_line(1, ASSERT_LINE);
	run_until(us(1));
	c.lines.clear();

	EXPECT_EQ(0xcd, c.acknowledge_input_line(0));
	EXPECT_EQ(CLEAR_LINE, c.input_state(0));
	EXPECT_EQ(std::vector<std::string>{ "0=0@0.000001" }, c.lines);

	// an asserted line stays asserted
	EXPECT_EQ(0x41, device_execute_interface::acknowledge_line_by_index(c, 1));
	EXPECT_EQ(ASSERT_LINE, c.input_state(1));

	c.set_irq_acknowledge_callback(device_execute_interface::irq_acknowledge_delegate(
			[] (device_t &, int line) { return 0x100 + line; }, "test::ack"));
	EXPECT_EQ(0x101, c.acknowledge_input_line(1));
}

TEST_F(ExecuteTest, PulseAssertsNowAndClearsAfterTheDuration)
{
	build_one();
	start_devices();
	exec_cpu_device &c = cpu();
	c.pulse_line(3, us(5));
	run_until(us(20));
	EXPECT_EQ((std::vector<std::string>{ "3=1@0.000000", "3=0@0.000005" }), c.lines);
}

TEST_F(ExecuteTest, PulseRaisedDuringARunEndsAfterTheDevicesOwnTime)
{
	build_one();
	start_devices();
	exec_cpu_device &c = cpu();
	c.step = [] (exec_cpu_device &self) {
		if (self.cycles_so_far() == 7)
			self.pulse_line(3, us(2));
	};
	run_until(us(20));
	ASSERT_EQ(2u, c.lines.size());
	EXPECT_EQ("3=1@0.000007", c.lines[0]);
	EXPECT_EQ("3=0@0.000009", c.lines[1]);
}

TEST_F(ExecuteTest, ZeroWidthPulses)
{
	build_one();
	start_devices();
	exec_cpu_device &c = cpu();
	c.edge_line = 5;
	EXPECT_EQ("device ':cpu': zero-width pulse is not allowed for input line 2\n",
			fatal_text([&c] { c.pulse_line(2, attotime::zero); }));

	int const resets = c.resets;
	c.pulse_line(5, attotime::zero);
	c.pulse_line(INPUT_LINE_RESET, attotime::zero);
	run_until(us(1));
	EXPECT_EQ((std::vector<std::string>{ "5=1@0.000000", "5=0@0.000000" }), c.lines);
	EXPECT_EQ(resets + 1, c.resets);
}


//**************************************************************************
//  PERIODIC AND VBLANK INTERRUPTS
//**************************************************************************

TEST_F(ExecuteTest, PeriodicInterruptFiresEveryPeriodUnlessHalted)
{
	std::vector<attotime> calls;
	build([&calls] (machine_config &config, device_t &) {
		auto &c = dynamic_cast<exec_cpu_device &>(*config.add_device_by_type("cpu", EXEC_CPU, 1'000'000));
		c.set_periodic_int(device_execute_interface::interrupt_delegate([&calls] (device_t &device) {
				calls.push_back(device.machine().time());
			}, "test::periodic"), ms(1));
	});
	start_devices();
	run_until(attotime(0, 3'500'000'000'000'000));
	EXPECT_EQ((std::vector<attotime>{ ms(1), ms(2), ms(3) }), calls);

	cpu().add_suspend_reasons(device_execute_interface::SUSPEND_REASON_HALT, true);
	run_until(ms(6));
	EXPECT_EQ(3u, calls.size());
}

TEST_F(ExecuteTest, VblankInterruptFollowsTheScreenUnlessSuspended)
{
	int calls = 0;
	auto const system = [&calls] (bool vblank_int) {
		return [&calls, vblank_int] (machine_config &config, device_t &) {
			static_cast<screen_device &>(*config.add_device_by_type("screen", SCREEN, 0)).set_refresh_hz(60u);
			auto &c = dynamic_cast<exec_cpu_device &>(*config.add_device_by_type("cpu", EXEC_CPU, 1'000'000));
			if (vblank_int)
				c.set_vblank_int(device_execute_interface::interrupt_delegate([&calls] (device_t &) { ++calls; }, "test::vblank"), "^screen");
		};
	};
	auto const screen_of = [this] () -> screen_device & { return dynamic_cast<screen_device &>(*m_machine->root_device().subdevice("screen")); };
	// the machine's own listeners, then the one the interrupt adds
	build_machine(system(false), s_exec_started_driver);
	start();
	std::size_t const machine_listeners = screen_of().vblank_listener_count();
	build_machine(system(true), s_exec_started_driver);
	start();
	screen_device &screen = screen_of();
	EXPECT_EQ(machine_listeners + 1, screen.vblank_listener_count());

	screen.vblank_begin(0);
	screen.vblank_end(0);
	EXPECT_EQ(1, calls);

	cpu().add_suspend_reasons(device_execute_interface::SUSPEND_REASON_HALT, true);
	screen.vblank_begin(0);
	EXPECT_EQ(1, calls);
}

TEST_F(ExecuteTest, ValidityChecksOfTheInterruptConfiguration)
{
	auto const noop = device_execute_interface::interrupt_delegate([] (device_t &) { }, "test::noop");
	struct validity_case
	{
		char const *what;
		std::function<void (machine_config &, exec_cpu_device &)> configure;
		char const *expected;
	};
	validity_case const cases[] = {
		{ "fine", [&] (machine_config &config, exec_cpu_device &c) { c.set_periodic_int(noop, ms(1)); }, "" },
		{ "screenless", [&] (machine_config &config, exec_cpu_device &c) { c.set_vblank_int(noop, "screen"); },
			"VBLANK interrupt specified, but the driver is screenless\n" },
		{ "wrong screen", [&] (machine_config &config, exec_cpu_device &c) {
				config.add_device_by_type("screen", SCREEN, 0);
				c.set_vblank_int(noop, "monitor");
			}, "VBLANK interrupt references a nonexistent screen tag 'monitor'\n" },
		{ "period without callback", [&] (machine_config &config, exec_cpu_device &c) {
				c.set_periodic_int(device_execute_interface::interrupt_delegate(), ms(1));
			}, "No timer interrupt handler specified, but has a non-0 period given\n" },
		{ "callback without period", [&] (machine_config &config, exec_cpu_device &c) { c.set_periodic_int(noop, attotime::zero); },
			"Timed interrupt handler specified with 0 period\n" },
	};
	for (validity_case const &test : cases)
	{
		build([&test] (machine_config &config, device_t &) {
			auto &c = dynamic_cast<exec_cpu_device &>(*config.add_device_by_type("cpu", EXEC_CPU, 1'000'000));
			test.configure(config, c);
		});
		vorn_test::output_capture collector;
		validity_checker checker;
		cpu().check_validity(checker);
		EXPECT_EQ(test.expected, collector.error()) << test.what;
	}
}
