// A small system run from start to exit: a driver with two processors of
// different clocks, a latch and a slot with two cards, built from a machine
// configuration, started, reset, run for ten milliseconds of emulated time
// and stopped.  The tests follow the devices' hooks and the order in which
// the timers of all devices fire.

#include "device/diexec.h"
#include "device/device.h"
#include "device/dislot.h"
#include "runtime/driver.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "osdcore.h"
#include "runtime/save.h"
#include "runtime/schedule.h"
#include "strformat.h"

#include "emu/runtime/config_fixture.h"

#include "osd/output_capture.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

DECLARE_DEVICE_TYPE(SYSTEST_ROOT, systest_state)
DECLARE_DEVICE_TYPE(SYSTEST_CPU, systest_cpu_device)
DECLARE_DEVICE_TYPE(SYSTEST_LATCH, systest_latch_device)
DECLARE_DEVICE_TYPE(SYSTEST_SLOT, systest_slot_device)
DECLARE_DEVICE_TYPE(SYSTEST_FAST_CARD, systest_fast_card_device)
DECLARE_DEVICE_TYPE(SYSTEST_SLOW_CARD, systest_slow_card_device)
DECLARE_DEVICE_TYPE(SYSTEST_WAITER, systest_waiter_device)

namespace {

// every hook and timer of the system, in order
std::vector<std::string> g_trace;
// the timer firings alone, as "tag@time"
std::vector<std::string> g_timers;
// when the root asks the machine to exit, and whether to reset on the way
attotime g_exit_time;
attotime g_soft_reset_time = attotime::never;

void trace(device_t const &device, char const *what)
{
	g_trace.push_back(std::string(device.basetag()) + ":" + what);
}

} // anonymous namespace


//**************************************************************************
//  THE SYSTEM'S DEVICES
//**************************************************************************

// Records its life-cycle hooks; fires a periodic timer counted in its own
// clock, armed at each reset.
class systest_device_base : public device_t
{
protected:
	systest_device_base(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, u32 period_clocks)
		: device_t(mconfig, type, tag, owner, clock)
		, m_period_clocks(period_clocks)
	{
	}

	void on_start() override
	{
		trace(*this, "start");
		if (m_period_clocks)
			m_timer = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(systest_device_base::tick), this));
		machine().save().register_item(this, name(), tag(), 0, "m_ticks", &m_ticks, 4, 1, 1, 4);
	}
	void on_reset() override
	{
		trace(*this, "reset");
		if (m_timer)
		{
			attotime const period = attotime::from_ticks(m_period_clocks, clock());
			m_timer->arm(period, 0, period);
		}
	}
	void on_children_reset() override { trace(*this, "children_reset"); }
	void on_stop() override { trace(*this, "stop"); }
	void on_clock_change() override { trace(*this, "clock"); }

public:
	void tick(s32 param);

protected:
	u32 m_period_clocks;
	scheduler_timer *m_timer = nullptr;
	s32 m_ticks = 0;
};

// A processor of one-cycle instructions.
class systest_cpu_device : public systest_device_base, public device_execute_interface
{
public:
	systest_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: systest_device_base(mconfig, SYSTEST_CPU, tag, owner, clock, 0)
		, device_execute_interface(mconfig, *this)
	{
	}

	void set_period(u32 clocks) { m_period_clocks = clocks; }
	u64 instructions = 0;

protected:
	void on_start() override
	{
		systest_device_base::on_start();
		set_icountptr(m_icount);
	}

	void run_cycles() override
	{
		while (m_icount > 0)
		{
			++instructions;
			--m_icount;
		}
	}

private:
	int m_icount = 0;
};

class systest_latch_device : public systest_device_base
{
public:
	systest_latch_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: systest_device_base(mconfig, SYSTEST_LATCH, tag, owner, clock, 0)
	{
	}

protected:
	// a one-shot, 4 ms after each reset
	void on_start() override
	{
		systest_device_base::on_start();
		m_strobe = &machine().scheduler().allocate_timer(timer_expired_delegate(&systest_device_base::tick, "systest_latch_device::strobe", this));
	}
	void on_reset() override
	{
		systest_device_base::on_reset();
		m_strobe->arm(attotime::from_msec(4));
	}

private:
	scheduler_timer *m_strobe = nullptr;
};

class systest_slot_device : public systest_device_base, public device_slot_interface
{
public:
	systest_slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: systest_device_base(mconfig, SYSTEST_SLOT, tag, owner, clock, 0)
		, device_slot_interface(mconfig, *this)
	{
	}
};

// Two cards of the slot, told apart by the rate of their timers: 3000 and
// 9000 ticks of the slot's clock.
class systest_fast_card_device : public systest_device_base
{
public:
	systest_fast_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: systest_device_base(mconfig, SYSTEST_FAST_CARD, tag, owner, clock, 3000)
	{
	}
};

class systest_slow_card_device : public systest_device_base
{
public:
	systest_slow_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: systest_device_base(mconfig, SYSTEST_SLOW_CARD, tag, owner, clock, 9000)
	{
	}
};

// Waits for the device its tag names to start first.
class systest_waiter_device : public systest_device_base
{
public:
	systest_waiter_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: systest_device_base(mconfig, SYSTEST_WAITER, tag, owner, clock, 0)
	{
	}

	char const *other = nullptr;

protected:
	void on_start() override
	{
		if (!owner()->subdevice(other)->started())
			throw device_missing_dependencies();
		systest_device_base::on_start();
	}
};

// The driver: asks for the exit (and perhaps a soft reset) at set times.
class systest_state : public driver_device
{
public:
	systest_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: driver_device(mconfig, SYSTEST_ROOT, tag)
	{
	}

	s32 phase_at_reset = -1;

protected:
	void on_machine_start() override
	{
		trace(*this, "machine_start");
		m_exit_timer = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(systest_state::exit_now), this));
		m_reset_timer = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(systest_state::reset_now), this));
		m_exit_timer->arm(g_exit_time);
		m_reset_timer->arm(g_soft_reset_time);
	}
	void on_reset() override
	{
		trace(*this, "reset");
		phase_at_reset = machine().phase();
	}
	void on_machine_reset() override { trace(*this, "machine_reset"); }
	void on_stop() override { trace(*this, "stop"); }
	void on_clock_change() override { trace(*this, "clock"); }

private:
	void exit_now(s32 param)
	{
		g_timers.push_back(util::string_format("exit@%s", machine().time().as_text(9)));
		machine().request_exit();
	}
	void reset_now(s32 param)
	{
		g_timers.push_back(util::string_format("soft_reset@%s", machine().time().as_text(9)));
		machine().request_soft_reset();
	}

	scheduler_timer *m_exit_timer = nullptr;
	scheduler_timer *m_reset_timer = nullptr;
};

void systest_device_base::tick(s32 param)
{
	++m_ticks;
	attotime const now = machine().time();
	g_timers.push_back(util::string_format("%s@%s", basetag(), now.as_text(9)));

	// every processor has run up to the moment the timer fires, to within
	// one of its own cycles
	for (device_t *device = machine().root_device().first_child(); device; device = device->next())
	{
		if (device_execute_interface const *const exec = device->execute_interface())
		{
			attotime const local = exec->local_time();
			attotime const cycle(0, attoseconds_t(exec->cycle_attoseconds()));
			EXPECT_LE(local, now) << device->tag() << " at " << now.as_text(18);
			EXPECT_GT(local + cycle, now) << device->tag() << " at " << now.as_text(18);
		}
	}
}

DEFINE_DEVICE_TYPE(SYSTEST_ROOT, systest_state, "systest", "System Test Driver")
DEFINE_DEVICE_TYPE(SYSTEST_CPU, systest_cpu_device, "systest_cpu", "System Test CPU")
DEFINE_DEVICE_TYPE(SYSTEST_LATCH, systest_latch_device, "systest_latch", "System Test Latch")
DEFINE_DEVICE_TYPE(SYSTEST_SLOT, systest_slot_device, "systest_slot", "System Test Slot")
DEFINE_DEVICE_TYPE(SYSTEST_FAST_CARD, systest_fast_card_device, "systest_fast", "System Test Fast Card")
DEFINE_DEVICE_TYPE(SYSTEST_SLOW_CARD, systest_slow_card_device, "systest_slow", "System Test Slow Card")
DEFINE_DEVICE_TYPE(SYSTEST_WAITER, systest_waiter_device, "systest_waiter", "System Test Waiting Device")

namespace {

// the system: a 4 MHz processor with a timer of 10000 clocks (2.5 ms), a
// 1.5 MHz processor with one of 5000 clocks (3.333 ms), a latch and a 2 MHz
// slot whose default card is the fast one
void systest_config(machine_config &config, device_t &owner)
{
	dynamic_cast<systest_cpu_device &>(*config.add_device_by_type("maincpu", SYSTEST_CPU, 4'000'000)).set_period(10'000);
	dynamic_cast<systest_cpu_device &>(*config.add_device_by_type("subcpu", SYSTEST_CPU, 1'500'000)).set_period(5'000);
	config.add_device_by_type("latch", SYSTEST_LATCH, 0);
	auto &slot = dynamic_cast<systest_slot_device &>(*config.add_device_by_type("slot", SYSTEST_SLOT, 2'000'000));
	slot.add_card_option("fast", SYSTEST_FAST_CARD);
	slot.add_card_option("slow", SYSTEST_SLOW_CARD);
	slot.set_default_option("fast");
}

// two devices that each wait for the other
void circular_config(machine_config &config, device_t &owner)
{
	dynamic_cast<systest_waiter_device &>(*config.add_device_by_type("a", SYSTEST_WAITER, 0)).other = "b";
	dynamic_cast<systest_waiter_device &>(*config.add_device_by_type("b", SYSTEST_WAITER, 0)).other = "a";
}

game_driver const s_systest_driver{
	SYSTEST_ROOT, "0", "2026", "Tests", &systest_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "systest" };
game_driver const s_circular_driver{
	SYSTEST_ROOT, "0", "2026", "Tests", &circular_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "circular" };

class SystemTest : public ::testing::Test
{
protected:
	SystemTest()
	{
		g_trace.clear();
		g_timers.clear();
		g_exit_time = attotime::from_msec(10);
		g_soft_reset_time = attotime::never;

		// the run keeps its configuration files in a scratch folder
		m_options.assign_value("cfg_directory", m_folder.file("cfg"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("ctrlrpath", m_folder.file("ctrlr"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("nvram_directory", m_folder.file("nvram"), OPTION_PRIORITY_CMDLINE);
	}

	int run(game_driver const &system = s_systest_driver)
	{
		m_config = std::make_unique<machine_config>(system, m_options);
		m_machine = vorn_test::machine_builder(*m_config).construct();
		return m_machine->run(false);
	}

	template <class T> T &device(char const *tag) { return dynamic_cast<T &>(*m_config->root_device().subdevice(tag)); }

	// the hooks of the whole tree in one reset: each device before its
	// children, the driver's machine reset once all of them are done
	static std::vector<std::string> reset_sequence(char const *card)
	{
		std::string const c(card);
		return {
			"root:reset",
			"maincpu:reset", "maincpu:children_reset",
			"subcpu:reset", "subcpu:children_reset",
			"latch:reset", "latch:children_reset",
			"slot:reset", c + ":reset", c + ":children_reset", "slot:children_reset",
			"root:machine_reset" };
	}

	cfg_test::scratch_folder m_folder;
	emu_options m_options;
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
};

std::vector<std::string> slice(std::vector<std::string> const &from, std::size_t start, std::size_t count)
{
	if (start >= from.size())
		return { };
	return std::vector<std::string>(from.begin() + start, from.begin() + std::min(from.size(), start + count));
}

} // anonymous namespace


TEST_F(SystemTest, StartsResetsRunsAndStopsInOrder)
{
	vorn_test::output_capture output;
	EXPECT_EQ(0, run());
	running_machine &machine = *m_machine;
	EXPECT_EQ(MACHINE_PHASE_EXITING, machine.phase());
	EXPECT_TRUE(machine.exit_pending());
	EXPECT_FALSE(machine.hard_reset_pending());
	EXPECT_FALSE(machine.save().registration_open());
	EXPECT_TRUE(output.error().empty()) << output.error();

	// start: the driver waits for its devices and starts in the second pass;
	// every device learns its clock right after its own start
	std::vector<std::string> const start_sequence{
		"maincpu:start", "maincpu:clock",
		"subcpu:start", "subcpu:clock",
		"latch:start", "latch:clock",
		"slot:start", "slot:clock",
		"fast:start", "fast:clock",
		"root:machine_start", "root:clock" };
	EXPECT_EQ(start_sequence, slice(g_trace, 0, 12));
	EXPECT_NE(std::string::npos, output.verbose().find(
			"Starting System Test Driver ':'\n"
			"  (missing dependencies; rescheduling)\n"
			"Starting System Test CPU ':maincpu'\n")) << output.verbose();

	// the first reset runs in the resetting phase
	EXPECT_EQ(reset_sequence("fast"), slice(g_trace, 12, 12));
	EXPECT_EQ(MACHINE_PHASE_RESETTING, device<systest_state>("").phase_at_reset);

	// the exit stops every device, a device before its children
	std::vector<std::string> const stop_sequence{ "root:stop", "maincpu:stop", "subcpu:stop", "latch:stop", "slot:stop", "fast:stop" };
	EXPECT_EQ(stop_sequence, slice(g_trace, 24, 100));

	// the timers of all devices fire in time order; times from the clocks:
	// 10000 / 4 MHz = 2.5 ms, 5000 / 1.5 MHz = 5000 x 666666666666 as,
	// 3000 / 2 MHz = 1.5 ms, the latch at 4 ms, the exit at 10 ms
	std::vector<std::string> const timers{
		"fast@0.001500000",
		"maincpu@0.002500000",
		"fast@0.003000000",
		"subcpu@0.003333333",
		"latch@0.004000000",
		"fast@0.004500000",
		"maincpu@0.005000000",
		"fast@0.006000000",
		"subcpu@0.006666666",
		"maincpu@0.007500000",
		"fast@0.007500000",
		"fast@0.009000000",
		"subcpu@0.009999999",
		"exit@0.010000000",
		"maincpu@0.010000000" };
	EXPECT_EQ(timers, g_timers);

	// both processors ran the whole stretch, each at its own clock
	EXPECT_EQ(40'000u, device<systest_cpu_device>("maincpu").instructions);
	EXPECT_EQ(15'000u, device<systest_cpu_device>("subcpu").instructions);
	EXPECT_EQ(attotime::from_msec(10), machine.time());
}

TEST_F(SystemTest, SlotOptionPlugsTheOtherCard)
{
	m_options.select_system(&s_systest_driver);
	m_options.slot_option_by_name("slot")->specify("slow");
	EXPECT_EQ(0, run());

	EXPECT_EQ(nullptr, m_config->root_device().subdevice("slot:fast"));
	EXPECT_EQ(reset_sequence("slow"), slice(g_trace, 12, 12));

	// 9000 / 2 MHz = 4.5 ms
	std::vector<std::string> card_timers;
	for (std::string const &event : g_timers)
		if (event.starts_with("slow@") || event.starts_with("fast@"))
			card_timers.push_back(event);
	EXPECT_EQ((std::vector<std::string>{ "slow@0.004500000", "slow@0.009000000" }), card_timers);
}

TEST_F(SystemTest, SoftResetRunsTheResetSequenceAgainBetweenTimeslices)
{
	g_soft_reset_time = attotime::from_msec(5);
	g_exit_time = attotime::from_msec(8);
	EXPECT_EQ(0, run());

	EXPECT_EQ(reset_sequence("fast"), slice(g_trace, 12, 12));
	EXPECT_EQ(reset_sequence("fast"), slice(g_trace, 24, 12));
	EXPECT_EQ(MACHINE_PHASE_RESETTING, device<systest_state>("").phase_at_reset);

	// the periodic timers start over from the reset at 5 ms
	std::vector<std::string> const timers{
		"fast@0.001500000",
		"maincpu@0.002500000",
		"fast@0.003000000",
		"subcpu@0.003333333",
		"latch@0.004000000",
		"fast@0.004500000",
		"soft_reset@0.005000000",
		"maincpu@0.005000000",
		"fast@0.006500000",
		"maincpu@0.007500000",
		"exit@0.008000000",
		"fast@0.008000000" };
	EXPECT_EQ(timers, g_timers);
}

TEST_F(SystemTest, CircularStartDependencyEndsTheRunWithAFatalError)
{
	vorn_test::output_capture output;
	EXPECT_EQ(3, run(s_circular_driver));
	EXPECT_EQ("Fatal error: Circular dependency in device startup!\n", output.error());
	EXPECT_EQ(MACHINE_PHASE_EXITING, m_machine->phase());
}
