// Tests of the scheduler: timer lists and firing order, periodic and
// temporary timers, the timeslice loop with executing devices of different
// clocks, suspension, quanta, save checks, the timer dump and the list
// rebuild after a state load.

#include "device/diexec.h"
#include "debugger/debugcpu.h"
#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"
#include "runtime/schedule.h"
#include "strformat.h"

#include "emu/bare_root_device.h"
#include "emu/device_test_support.h"
#include "emu/runtime/state_patch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

DECLARE_DEVICE_TYPE(SCHED_CPU, sched_cpu_device)

//**************************************************************************
//  FIXTURE DEVICES
//**************************************************************************

// A processor whose instructions take a fixed number of cycles; a test
// function runs before each instruction.
class sched_cpu_device : public device_t, public device_execute_interface
{
public:
	sched_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, SCHED_CPU, tag, owner, clock)
		, device_execute_interface(mconfig, *this)
	{
	}

	std::function<void (sched_cpu_device &)> step;
	u32 instruction_cycles = 1;
	u32 min_cycles = 1;
	int runs = 0;
	u64 instructions = 0;
	int m_icount = 0;

	u32 minimum_cycles() const noexcept override { return min_cycles; }

protected:
	void on_start() override
	{
		set_icountptr(m_icount);
		machine().save().register_item(this, name(), tag(), 0, "m_icount", &m_icount, 4, 1, 1, 4);
	}

	void run_cycles() override
	{
		++runs;
		while (m_icount > 0)
		{
			if (step)
				step(*this);
			++instructions;
			m_icount -= int(instruction_cycles);
		}
	}
};

DEFINE_DEVICE_TYPE(SCHED_ROOT, vorn_test::plain_root_device, "sched_root", "Scheduler Test System")
DEFINE_DEVICE_TYPE(SCHED_CPU, sched_cpu_device, "sched_cpu", "Scheduler Test CPU")

namespace {

game_driver const s_sched_driver{
	SCHED_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "schedtest" };

constexpr attotime ms(int n) { return attotime(0, n * ATTOSECONDS_PER_MILLISECOND); }
constexpr attotime us(int n) { return attotime(0, n * ATTOSECONDS_PER_MICROSECOND); }

class SchedulerTest : public devtest::machine_test
{
protected:
	// builds the system: a root and whatever the function adds
	void build(std::function<void (machine_config &, device_t &)> config = nullptr)
	{
		build_machine(std::move(config), s_sched_driver);
	}

	static void add_cpu(machine_config &config, char const *tag, u32 clock)
	{
		config.add_device_by_type(tag, SCHED_CPU, clock);
	}

	sched_cpu_device &cpu(char const *tag) { return dynamic_cast<sched_cpu_device &>(*m_machine->root_device().subdevice(tag)); }

	// a timer whose callback records the current time and its parameter
	scheduler_timer &recording_timer(char const *name, std::vector<std::string> &record)
	{
		return sched().allocate_timer(timer_expired_delegate([this, name, &record] (s32 param) {
				record.push_back(util::string_format("%s@%s/%d", name, sched().current_time().as_text(9), param));
			}, name));
	}

	static std::vector<scheduler_timer const *> active_list(device_scheduler &s)
	{
		std::vector<scheduler_timer const *> result;
		for (scheduler_timer const *t = s.first_active_timer(); t; t = device_scheduler::next_timer(*t))
			result.push_back(t);
		return result;
	}

	static std::vector<scheduler_timer const *> idle_list(device_scheduler &s)
	{
		std::vector<scheduler_timer const *> result;
		for (scheduler_timer const *t = s.first_idle_timer(); t; t = device_scheduler::next_timer(*t))
			result.push_back(t);
		return result;
	}
};

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION AND TIMER LISTS
//**************************************************************************

TEST_F(SchedulerTest, NewSchedulerHasOnlyTheEndMarkerAndSavesItsBaseTime)
{
	build();
	auto const active = active_list(sched());
	ASSERT_EQ(1u, active.size());
	EXPECT_TRUE(active[0]->temporary());
	EXPECT_TRUE(active[0]->expire().is_never());
	EXPECT_TRUE(idle_list(sched()).empty());
	EXPECT_EQ(attotime::zero, sched().current_time());
	EXPECT_EQ(device_scheduler::DEFAULT_QUANTUM_FLOOR, sched().quantum_floor());

	// a machine service: module "global", no owner, no tag, index 0
	for (char const *field : { "m_basetime.seconds", "m_basetime.attoseconds" })
	{
		save_state_item const *found = nullptr;
		for (auto const &item : m_machine->save().items())
			if (item->module == "global" && item->tag.empty() && !item->owner && item->index == 0 && item->name.ends_with(std::string("/") + field))
				found = item.get();
		EXPECT_NE(nullptr, found) << field;
	}
}

TEST_F(SchedulerTest, AllocatedTimerIsIdleAndRegisteredUnderItsName)
{
	build();
	std::vector<std::string> fired;
	scheduler_timer &first = recording_timer("test::tick", fired);
	scheduler_timer &second = recording_timer("test::tick", fired);
	scheduler_timer &unnamed = sched().allocate_timer(timer_expired_delegate([] (s32) { }));

	EXPECT_FALSE(first.enabled());
	EXPECT_FALSE(first.temporary());
	EXPECT_EQ(0, first.param());
	EXPECT_TRUE(first.expire().is_never());
	EXPECT_TRUE(first.period().is_never());

	// newest at the front of the idle list
	auto const idle = idle_list(sched());
	ASSERT_EQ(3u, idle.size());
	EXPECT_EQ(&unnamed, idle[0]);
	EXPECT_EQ(&second, idle[1]);
	EXPECT_EQ(&first, idle[2]);

	// timers of one name are numbered in order of allocation
	for (char const *field : { "m_param", "m_enabled", "m_period.seconds", "m_start.attoseconds", "m_expire.seconds" })
	{
		EXPECT_NE(nullptr, find_item(std::string("timer/test::tick/0/") + field)) << field;
		EXPECT_NE(nullptr, find_item(std::string("timer/test::tick/1/") + field)) << field;
		EXPECT_NE(nullptr, find_item(std::string("timer/unnamed/0/") + field)) << field;
	}
	save_state_item const *const param = find_item("timer/test::tick/1/m_param");
	ASSERT_NE(nullptr, param);
	EXPECT_EQ(4, param->element_size);
	EXPECT_EQ(1u, param->element_count);
	EXPECT_EQ(1, find_item("timer/test::tick/1/m_enabled")->element_size);
}

TEST_F(SchedulerTest, PendingTemporaryTimersDoNotCountForTheSaveIndex)
{
	build();
	timer_expired_delegate const callback([] (s32) { }, "test::shared");
	sched().schedule_after(ms(5), callback);
	sched().allocate_timer(callback);
	EXPECT_NE(nullptr, find_item("timer/test::shared/0/m_param"));
	EXPECT_EQ(nullptr, find_item("timer/test::shared/1/m_param"));
}

TEST_F(SchedulerTest, TimerArmedWithZeroDelayFiresBeforeAnyDeviceRuns)
{
	build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 1'000'000); });
	start_devices();
	std::vector<std::string> fired;
	scheduler_timer &timer = recording_timer("now", fired);
	timer.arm(attotime::zero, 7);

	sched().run_timeslice();
	EXPECT_EQ(std::vector<std::string>{ "now@0.000000000/7" }, fired);
	EXPECT_EQ(0, cpu("cpu").runs);
	EXPECT_EQ(attotime::zero, sched().base_time());
	// a one-shot timer ends disabled in the idle list
	EXPECT_FALSE(timer.enabled());
	EXPECT_EQ(&timer, sched().first_idle_timer());
}

TEST_F(SchedulerTest, TimersOfEqualExpiryFireInOrderOfArming)
{
	build();
	std::vector<std::string> fired;
	scheduler_timer &a = recording_timer("a", fired);
	scheduler_timer &b = recording_timer("b", fired);
	scheduler_timer &c = recording_timer("c", fired);
	scheduler_timer &early = recording_timer("early", fired);
	b.arm(ms(2));
	a.arm(ms(2));
	early.arm(ms(1));
	c.arm(ms(2));

	auto const active = active_list(sched());
	ASSERT_EQ(5u, active.size());
	EXPECT_EQ(&early, active[0]);
	EXPECT_EQ(&b, active[1]);
	EXPECT_EQ(&a, active[2]);
	EXPECT_EQ(&c, active[3]);

	sched().run_timeslice();
	sched().run_timeslice();
	EXPECT_EQ((std::vector<std::string>{ "early@0.001000000/0", "b@0.002000000/0", "a@0.002000000/0", "c@0.002000000/0" }), fired);
}

TEST_F(SchedulerTest, PeriodicTimerFiresEveryPeriodAndRestartsAtEachExpiry)
{
	build();
	std::vector<attotime> starts;
	std::vector<attotime> times;
	scheduler_timer *timer = nullptr;
	timer = &sched().allocate_timer(timer_expired_delegate([&] (s32) {
			times.push_back(sched().current_time());
			starts.push_back(timer->start());
		}, "test::periodic"));
	timer->arm(ms(1), 0, ms(1));

	for (int i = 0; i < 3; ++i)
		sched().run_timeslice();
	EXPECT_EQ((std::vector<attotime>{ ms(1), ms(2), ms(3) }), times);
	// inside the callback the start is still that of the current period
	EXPECT_EQ((std::vector<attotime>{ ms(0), ms(1), ms(2) }), starts);
	EXPECT_EQ(ms(3), timer->start());
	EXPECT_EQ(ms(4), timer->expire());
	EXPECT_TRUE(timer->enabled());
}

TEST_F(SchedulerTest, CallbackThatRearmsItsTimerKeepsTheNewArming)
{
	build();
	int count = 0;
	scheduler_timer *timer = nullptr;
	timer = &sched().allocate_timer(timer_expired_delegate([&] (s32 param) {
			++count;
			if (param < 2)
				timer->arm(ms(3), param + 1);
		}, "test::rearm"));
	timer->arm(ms(1));

	sched().run_timeslice();
	EXPECT_EQ(ms(4), timer->expire());
	EXPECT_EQ(ms(1), timer->start());
	EXPECT_EQ(1, timer->param());
	EXPECT_TRUE(timer->enabled());
	sched().run_timeslice();
	sched().run_timeslice();
	EXPECT_EQ(3, count);
	EXPECT_EQ(ms(7), sched().base_time());
	EXPECT_FALSE(timer->enabled());
	EXPECT_EQ(timer, sched().first_idle_timer());
}

TEST_F(SchedulerTest, OneShotTimersAfterFiringByPeriod)
{
	build();
	std::vector<std::string> fired;
	scheduler_timer &zero = recording_timer("zero", fired);
	scheduler_timer &never = recording_timer("never", fired);
	zero.arm(ms(1), 0, attotime::zero);
	never.arm(ms(1), 0, attotime::never);
	sched().run_timeslice();

	// period zero keeps the moment it fired, period never makes it never
	EXPECT_FALSE(zero.enabled());
	EXPECT_EQ(ms(1), zero.expire());
	EXPECT_FALSE(never.enabled());
	EXPECT_TRUE(never.expire().is_never());

	// enabled again, the first fires once more at the next timeslice, the
	// second stays idle
	EXPECT_FALSE(zero.set_enabled(true));
	EXPECT_FALSE(never.set_enabled(true));
	EXPECT_EQ(&zero, sched().first_active_timer());
	EXPECT_EQ(&never, sched().first_idle_timer());
	sched().run_timeslice();
	EXPECT_EQ((std::vector<std::string>{ "zero@0.001000000/0", "never@0.001000000/0", "zero@0.001000000/0" }), fired);
	EXPECT_EQ(ms(1), sched().base_time());
}

TEST_F(SchedulerTest, SetEnabledMovesTimersBetweenListsAndReturnsThePreviousState)
{
	build();
	std::vector<std::string> fired;
	scheduler_timer &timer = recording_timer("t", fired);
	timer.arm(ms(5));
	EXPECT_TRUE(timer.set_enabled(false));
	EXPECT_EQ(&timer, sched().first_idle_timer());
	EXPECT_FALSE(timer.set_enabled(false));
	EXPECT_FALSE(timer.set_enabled(true));
	EXPECT_EQ(&timer, sched().first_active_timer());
	EXPECT_EQ(ms(5), timer.expire());
}

TEST_F(SchedulerTest, APeriodicTimerResumedOnItsScheduleFiresWhereATimerFiringAllAlongFires)
{
	// Two timers of one period armed together: one fires all along, the
	// other stops in each of its callbacks and is resumed later.  Resumed,
	// it fires next at the tick the first fires next and tells how many
	// ticks it let pass: between timeslices off a tick and on one, from a
	// callback on a tick (that tick is still to fire), from a device's run
	// on a tick (the tick fired before the run), and after a rest of more
	// than 2^63 attoseconds.
	build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 1'000'000); });
	start_devices();
	attotime const period = us(100);
	std::vector<attotime> resting_fired;
	scheduler_timer &reference = sched().allocate_timer(timer_expired_delegate([] (s32) { }, "test::all_along"));
	scheduler_timer *resting = nullptr;
	resting = &sched().allocate_timer(timer_expired_delegate([&] (s32 param) {
			EXPECT_EQ(3, param);
			resting_fired.push_back(sched().current_time());
			resting->set_enabled(false);
		}, "test::resting"));
	reference.arm(period, 0, period);
	resting->arm(period, 3, period);

	// runs to the time, ending between timeslices
	auto const run_to = [this] (attotime const &when) {
		bool reached = false;
		sched().schedule_after(when - sched().current_time(), timer_expired_delegate([&reached] (s32) { reached = true; }, "test::stop"));
		while (!reached)
			sched().run_timeslice();
	};
	struct resumption { u64 passed; attotime expire; attotime reference; };
	auto const resume = [&] () { u64 const passed = resting->resume_on_schedule(); return resumption{ passed, resting->expire(), reference.expire() }; };

	run_to(us(150));
	EXPECT_EQ(std::vector<attotime>{ us(100) }, resting_fired);
	EXPECT_FALSE(resting->enabled());
	EXPECT_EQ(us(200), resting->expire());

	// off a tick: 200 to 1000 passed
	run_to(us(1050));
	resumption r = resume();
	EXPECT_EQ(9u, r.passed);
	EXPECT_EQ(us(1100), r.expire);
	EXPECT_EQ(r.reference, r.expire);
	EXPECT_TRUE(resting->enabled());
	// resuming an enabled timer changes nothing
	EXPECT_EQ(0u, resting->resume_on_schedule());
	EXPECT_EQ(us(1100), resting->expire());

	// on a tick, which the other timer has fired: 1200 to 2000 passed
	run_to(us(2000));
	r = resume();
	EXPECT_EQ(9u, r.passed);
	EXPECT_EQ(us(2100), r.expire);
	EXPECT_EQ(r.reference, r.expire);

	// from a callback on a tick: 2200 to 2900 passed, and 3000 fires in the
	// same pass as the callback, as the other timer's tick does
	resumption from_callback{ };
	sched().schedule_after(us(3000) - sched().current_time(), timer_expired_delegate([&] (s32) { from_callback = resume(); }, "test::resume"));
	run_to(us(3050));
	EXPECT_EQ(8u, from_callback.passed);
	EXPECT_EQ(us(3000), from_callback.expire);
	EXPECT_EQ(from_callback.reference, from_callback.expire);
	EXPECT_EQ(us(3000), resting_fired.back());

	// from a device's run on a tick: 3100 to 4000 passed
	resumption in_run{ };
	bool resumed_in_run = false;
	cpu("cpu").step = [&] (sched_cpu_device &) {
		if (!resumed_in_run && sched().current_time() == us(4000))
		{
			in_run = resume();
			resumed_in_run = true;
		}
	};
	run_to(us(4050));
	ASSERT_TRUE(resumed_in_run);
	EXPECT_EQ(10u, in_run.passed);
	EXPECT_EQ(us(4100), in_run.expire);
	EXPECT_EQ(in_run.reference, in_run.expire);
	cpu("cpu").step = nullptr;

	// ten seconds on: 4200 us to 10.0041 s passed, 100,000 ticks
	run_to(attotime(10, 4'150 * ATTOSECONDS_PER_MICROSECOND));
	r = resume();
	EXPECT_EQ(100'000u, r.passed);
	EXPECT_EQ(attotime(10, 4'200 * ATTOSECONDS_PER_MICROSECOND), r.expire);
	EXPECT_EQ(r.reference, r.expire);

	// a one-shot timer stays as it is
	scheduler_timer &once = sched().allocate_timer(timer_expired_delegate([] (s32) { }, "test::once"));
	once.arm(us(10));
	once.set_enabled(false);
	EXPECT_EQ(0u, once.resume_on_schedule());
	EXPECT_FALSE(once.enabled());
}

// Re-arming a timer puts it where a removal and a fresh insertion would:
// after every timer of the same expiry, before every later one, whether it
// was active, idle or at the front.
TEST_F(SchedulerTest, RearmedTimerGoesAfterEveryTimerOfTheSameExpiry)
{
	struct rearm_case
	{
		char const *what;
		char which;           // a..d start at 1, 2, 2 and 3 ms in this order; e is idle
		attotime delay;
		char const *order;    // the active list afterwards, end marker left out
	};
	static rearm_case const cases[] = {
		{ "later, between its neighbours", 'a', us(1500), "abcd" },
		{ "to its own expiry, next one later", 'c', ms(2), "abcd" },
		{ "to its own expiry, next one equal", 'b', ms(2), "acbd" },
		{ "later, past equal successors", 'a', ms(2), "bcad" },
		{ "later than every timer", 'a', ms(5), "bcda" },
		{ "the front timer earlier still", 'a', us(500), "abcd" },
		{ "earlier than its predecessor", 'd', ms(1), "adbc" },
		{ "earlier than every timer", 'c', us(500), "cabd" },
		{ "from idle, equal to two", 'e', ms(2), "abced" },
		{ "from idle, first", 'e', attotime::zero, "eabcd" },
		{ "never: it goes idle", 'b', attotime::never, "acd" },
	};

	for (rearm_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		build();
		std::vector<std::string> fired;
		scheduler_timer *timers[5];
		char const *const names[] = { "a", "b", "c", "d", "e" };
		for (int i = 0; i < 5; ++i)
			timers[i] = &recording_timer(names[i], fired);
		timers[0]->arm(ms(1));
		timers[1]->arm(ms(2));
		timers[2]->arm(ms(2));
		timers[3]->arm(ms(3));

		timers[c.which - 'a']->arm(c.delay);

		std::string order;
		for (scheduler_timer const *t : active_list(sched()))
			if (!t->temporary())
				order += t->name();
		EXPECT_EQ(c.order, order);
		// the list links back as it links forward
		scheduler_timer const *prev = nullptr;
		for (scheduler_timer const *t = sched().first_active_timer(); t; t = device_scheduler::next_timer(*t))
		{
			EXPECT_EQ(prev, device_scheduler::previous_timer(*t));
			prev = t;
		}
	}
}

// A timer put back after firing, by its period or by its own callback, goes
// after the timers already waiting for its new expiry.
TEST_F(SchedulerTest, TimersPutBackAfterFiringGoAfterTheTimersWaitingForTheSameMoment)
{
	build();
	std::vector<std::string> fired;
	scheduler_timer &periodic = recording_timer("periodic", fired);
	scheduler_timer &waiting = recording_timer("waiting", fired);
	scheduler_timer *self = nullptr;
	self = &sched().allocate_timer(timer_expired_delegate([&] (s32 param) {
			fired.push_back(util::string_format("self@%s/%d", sched().current_time().as_text(9), param));
			if (param < 2)
				self->arm(ms(1), param + 1);
		}, "self"));
	self->arm(ms(1));
	periodic.arm(ms(1), 0, ms(1));
	waiting.arm(ms(2));

	// at 1 ms the periodic timer fires last, first in the list, with the
	// waiting timer and the re-armed one next at its new expiry
	for (int i = 0; i < 3; ++i)
		sched().run_timeslice();
	EXPECT_EQ((std::vector<std::string>{
			"self@0.001000000/0", "periodic@0.001000000/0",
			"waiting@0.002000000/0", "self@0.002000000/1", "periodic@0.002000000/0",
			"self@0.003000000/2", "periodic@0.003000000/0" }), fired);
	EXPECT_EQ(&periodic, sched().first_active_timer());
	EXPECT_EQ(ms(4), periodic.expire());
	EXPECT_FALSE(self->enabled());
}

TEST_F(SchedulerTest, NegativeDelayFiresAtTheCurrentTime)
{
	build();
	std::vector<std::string> fired;
	scheduler_timer &later = recording_timer("later", fired);
	later.arm(ms(5));
	sched().run_timeslice();

	scheduler_timer &late = recording_timer("late", fired);
	late.arm(attotime(-1, 0), 3);
	EXPECT_EQ(ms(5), late.expire());
	sched().run_timeslice();
	EXPECT_EQ((std::vector<std::string>{ "later@0.005000000/0", "late@0.005000000/3" }), fired);
}

// Arming a timer for a moment is arming it, one-shot and with no
// parameter, with the delay from now to that moment: a moment passed fires
// now, never leaves it idle.  Both ways run the same machine, between
// timeslices, from a device in its timeslice and from the timer's own
// callback, and give it the same start, expiry, place in the lists,
// firings and timeslice ends.
TEST_F(SchedulerTest, ArmingForAMomentIsArmingWithTheDelayToIt)
{
	enum class from { between, device, callback };
	struct moment_case
	{
		char const *what;
		from context;
		attotime ahead;            // from the moment of the arming; never for never
		bool passed;               // that far before it instead
	};
	static moment_case const cases[] = {
		{ "between, later than both neighbours", from::between, us(1500), false },
		{ "between, equal to a neighbour", from::between, ms(1), false },
		{ "between, now", from::between, attotime::zero, false },
		{ "between, passed", from::between, us(100), true },
		{ "between, beyond a second", from::between, attotime(1, 250 * ATTOSECONDS_PER_MILLISECOND), false },
		{ "between, never", from::between, attotime::never, false },
		{ "device, earlier than every timer", from::device, us(50), false },
		{ "device, equal to a neighbour", from::device, us(700), false },
		{ "device, passed", from::device, us(10), true },
		{ "device, never", from::device, attotime::never, false },
		{ "callback, later", from::callback, us(800), false },
		{ "callback, now", from::callback, attotime::zero, false },
		{ "callback, never", from::callback, attotime::never, false },
	};

	for (moment_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		std::vector<std::string> seen[2];
		for (int at = 0; at < 2; ++at)
		{
			build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 1'000'000); });
			start_devices();
			std::vector<std::string> &record = seen[at];
			scheduler_timer *t = nullptr;
			auto arm_t = [&] () {
				attotime const now = sched().current_time();
				attotime const moment = c.ahead.is_never() ? attotime::never : c.passed ? (now - c.ahead) : (now + c.ahead);
				if (at)
					t->arm_at(moment);
				else
					t->arm(moment - now);
				record.push_back(util::string_format("armed start=%s expire=%s en=%d param=%d period=%s",
						t->start().as_text(18), t->expire().as_text(18), int(t->enabled()), t->param(), t->period().as_text(18)));
				std::string order;
				for (scheduler_timer const *scan : active_list(sched()))
					if (!scan->temporary())
						order += scan->name();
				order += '/';
				for (scheduler_timer const *scan : idle_list(sched()))
					order += scan->name();
				record.push_back(order);
			};
			scheduler_timer &a = recording_timer("a", record);
			scheduler_timer &b = recording_timer("b", record);
			bool armed = false;
			t = &sched().allocate_timer(timer_expired_delegate([&] (s32 param) {
					record.push_back(util::string_format("t@%s/%d cycles=%u", sched().current_time().as_text(18), param, unsigned(cpu("cpu").total_cycles())));
					if (c.context == from::callback && !armed)
					{
						armed = true;
						arm_t();
					}
				}, "t"));
			cpu("cpu").step = [&] (sched_cpu_device &) {
				if (c.context == from::device && !armed && sched().current_time() >= us(1300))
				{
					armed = true;
					arm_t();
				}
			};
			// a periodic timer with a parameter: the arming makes it one-shot with none
			t->arm(us(500), 7, ms(1));
			a.arm(ms(1));
			b.arm(ms(2));
			// (a timeslice ends at the next timer: one keeps coming)
			sched().allocate_timer(timer_expired_delegate([] (s32) { }, "tick")).arm(ms(10), 0, ms(10));
			if (c.context == from::between)
			{
				while (sched().base_time() < ms(1))
					sched().run_timeslice();
				armed = true;
				arm_t();
			}
			for (int slices = 0; slices < 400 && sched().base_time() < attotime(1, 500 * ATTOSECONDS_PER_MILLISECOND); ++slices)
			{
				sched().run_timeslice();
				record.push_back(util::string_format("slice to %s cycles=%u", sched().base_time().as_text(18), unsigned(cpu("cpu").total_cycles())));
			}
			EXPECT_TRUE(armed);
		}
		EXPECT_EQ(seen[0], seen[1]);
	}
}

TEST_F(SchedulerTest, TimeLeftAndTimeSinceStart)
{
	build();
	std::vector<std::string> fired;
	scheduler_timer &pending = recording_timer("pending", fired);
	scheduler_timer &stopper = recording_timer("stopper", fired);
	scheduler_timer &idle = recording_timer("idle", fired);

	pending.arm(ms(10));
	stopper.arm(ms(4), 0, attotime::zero);
	sched().run_timeslice();

	EXPECT_EQ(ms(6), pending.time_left());
	EXPECT_EQ(ms(4), pending.time_since_start());
	EXPECT_EQ(attotime::zero, stopper.time_left());     // it expired at the current time
	EXPECT_EQ(attotime::zero, stopper.time_since_start());
	EXPECT_TRUE(idle.time_left().is_never());
	EXPECT_EQ(ms(4), idle.time_since_start());
}


//**************************************************************************
//  TEMPORARY TIMERS AND SAVE CHECKS
//**************************************************************************

TEST_F(SchedulerTest, TemporaryTimersAreRecycledAfterFiring)
{
	build();
	std::vector<attotime> fired;
	timer_expired_delegate const callback([&] (s32 param) { fired.push_back(sched().current_time()); EXPECT_EQ(9, param); }, "test::temp");
	sched().schedule_after(ms(2), callback, 9);
	sched().schedule_now(callback, 9);
	EXPECT_EQ(0, sched().spare_timer_count());

	sched().run_timeslice();
	sched().run_timeslice();
	EXPECT_EQ((std::vector<attotime>{ ms(0), ms(2) }), fired);
	EXPECT_EQ(2, sched().spare_timer_count());
	EXPECT_EQ(1u, active_list(sched()).size());

	// the pool serves the next ones, first in first out
	sched().schedule_after(ms(1), callback, 9);
	EXPECT_EQ(1, sched().spare_timer_count());
	// temporary timers are never saved
	EXPECT_EQ(nullptr, find_item("timer/test::temp/0/m_param"));
}

TEST_F(SchedulerTest, SavingIsRefusedWhileATemporaryTimerIsPending)
{
	build();
	EXPECT_TRUE(sched().state_saving_allowed());
	EXPECT_TRUE(m_log.empty());

	sched().schedule_after(ms(3), timer_expired_delegate([] (s32) { }, "test::pending"));
	EXPECT_FALSE(sched().state_saving_allowed());
	// the question logs nothing: a request put off asks it after every
	// timeslice, and the machine logs the timers once for the request
	EXPECT_TRUE(m_log.empty()) << m_log;

	sched().run_timeslice();
	EXPECT_TRUE(sched().state_saving_allowed());
}

TEST_F(SchedulerTest, TimerDumpListsActiveThenIdleTimers)
{
	build();
	scheduler_timer &idle = sched().allocate_timer(timer_expired_delegate([] (s32) { }, "test::idle"));
	scheduler_timer &armed = sched().allocate_timer(timer_expired_delegate([] (s32) { }, "test::armed"));
	armed.arm(ms(1), -5, ms(2));
	scheduler_timer const &marker = *device_scheduler::next_timer(armed);

	m_log.clear();
	sched().log_timer_list();
	std::string const separator(45, '=');
	std::string const expected =
			separator + "\n" +
			"Timer Dump: Time =     0.000000000\n" +
			util::string_format("%p: en=1 temp=0 exp=    0.001000000 start=    0.000000000 per=    0.002000000 param=-5 cb=test::armed\n", static_cast<void const *>(&armed)) +
			util::string_format("%p: en=0 temp=1 exp=      (never)   start=    0.000000000 per=      (never)   param=0 cb=NULL\n", static_cast<void const *>(&marker)) +
			util::string_format("%p: en=0 temp=0 exp=      (never)   start=    0.000000000 per=      (never)   param=0 cb=test::idle\n", static_cast<void const *>(&idle)) +
			separator + "\n";
	EXPECT_EQ(expected, m_log);
}

TEST_F(SchedulerTest, LoadRebuildsTheTimerListsFromTheLoadedFields)
{
	build();
	std::vector<std::string> fired;
	scheduler_timer &a = recording_timer("a", fired);
	scheduler_timer &b = recording_timer("b", fired);
	scheduler_timer &c = recording_timer("c", fired);
	a.arm(ms(5));
	c.arm(ms(5));
	sched().schedule_after(ms(1), timer_expired_delegate([&] (s32) { fired.push_back("temporary"); }, "test::temp"));
	int const spares = sched().spare_timer_count();

	// what a load writes: a disabled, b enabled at 3 ms, c unchanged
	*static_cast<bool *>(find_item("timer/a/0/m_enabled")->base) = false;
	*static_cast<bool *>(find_item("timer/b/0/m_enabled")->base) = true;
	*static_cast<s32 *>(find_item("timer/b/0/m_expire.seconds")->base) = 0;
	*static_cast<attoseconds_t *>(find_item("timer/b/0/m_expire.attoseconds")->base) = 3 * ATTOSECONDS_PER_MILLISECOND;
	m_machine->save().call_after_load_callbacks();

	auto const active = active_list(sched());
	ASSERT_EQ(3u, active.size());
	EXPECT_EQ(&b, active[0]);
	EXPECT_EQ(&c, active[1]);
	EXPECT_TRUE(active[2]->temporary());
	EXPECT_TRUE(active[2]->expire().is_never());
	EXPECT_EQ(std::vector<scheduler_timer const *>{ &a }, idle_list(sched()));
	EXPECT_EQ(spares + 1, sched().spare_timer_count());

	sched().run_timeslice();
	sched().run_timeslice();
	EXPECT_EQ((std::vector<std::string>{ "b@0.003000000/0", "c@0.005000000/0" }), fired);
}

TEST_F(SchedulerTest, LoadReversesTheOrderOfTimersWithEqualExpiry)
{
	build();
	std::vector<std::string> fired;
	scheduler_timer &a = recording_timer("a", fired);
	scheduler_timer &b = recording_timer("b", fired);
	scheduler_timer &c = recording_timer("c", fired);
	a.arm(ms(2));
	b.arm(ms(2));
	c.arm(ms(2));
	m_machine->save().call_after_load_callbacks();
	// they are collected in list order and reinserted from a stack
	auto const active = active_list(sched());
	ASSERT_EQ(4u, active.size());
	EXPECT_EQ(&c, active[0]);
	EXPECT_EQ(&b, active[1]);
	EXPECT_EQ(&a, active[2]);
}


TEST_F(SchedulerTest, SavedStateBringsBackTimesAndTimers)
{
	build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 1'000'000); });
	start_devices();
	std::vector<std::string> fired;
	scheduler_timer &periodic = recording_timer("periodic", fired);
	scheduler_timer &oneshot = recording_timer("oneshot", fired);
	periodic.arm(ms(1), 5, ms(1));
	oneshot.arm(attotime(0, 2'500 * ATTOSECONDS_PER_MICROSECOND), 6);
	sched().run_timeslice();

	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);
	std::vector<u8> state(save.total_state_size());
	ASSERT_EQ(state_result::ok, save.write_to_buffer(state.data(), state.size()));

	sched().run_timeslice();
	sched().run_timeslice();
	sched().schedule_after(ms(5), timer_expired_delegate([&] (s32) { fired.push_back("temporary"); }, "test::temp"));
	EXPECT_EQ((std::vector<std::string>{ "periodic@0.001000000/5", "periodic@0.002000000/5", "oneshot@0.002500000/6" }), fired);

	ASSERT_EQ(state_result::ok, save.read_buffer_span(state.data(), state.size()));
	EXPECT_EQ(ms(1), sched().base_time());
	EXPECT_EQ(ms(1), cpu("cpu").local_time());
	EXPECT_EQ(1000u, cpu("cpu").total_cycles());
	auto const active = active_list(sched());
	ASSERT_EQ(3u, active.size());
	EXPECT_EQ(&periodic, active[0]);
	EXPECT_EQ(&oneshot, active[1]);

	// the same timers fire again at the same times; the temporary is gone
	fired.clear();
	for (int i = 0; i < 4; ++i)
		sched().run_timeslice();
	EXPECT_EQ((std::vector<std::string>{ "periodic@0.002000000/5", "oneshot@0.002500000/6", "periodic@0.003000000/5", "periodic@0.004000000/5" }), fired);
	EXPECT_EQ(4000u, cpu("cpu").total_cycles());
}


// A state written while a device runs (the debugger stopped in its hook)
// holds that moment to the cycle, and loaded while a device runs puts the
// machine back there: the time, the cycle count and the timers go on from
// it as they did after the save.  The load comes in a timeslice of another
// length than the save's, where the counter the device saves with its
// state stands elsewhere
TEST_F(SchedulerTest, AStateWrittenAndLoadedWhileADeviceRunsHoldsTheMomentOfTheSave)
{
	build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 1'000'000); });
	start_devices();
	std::vector<std::string> fired;
	recording_timer("periodic", fired).arm(ms(1), 0, ms(1));
	recording_timer("oneshot", fired).arm(us(2'500), 1);
	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);

	std::vector<u8> state(save.total_state_size());
	std::vector<std::pair<attotime, u64>> seen;
	cpu("cpu").step = [&] (sched_cpu_device &self) {
		if (self.instructions == 250)
		{
			ASSERT_EQ(state_result::ok, save.write_to_buffer(state.data(), state.size()));
			seen.emplace_back(sched().current_time(), self.total_cycles());
		}
		else if (self.instructions == 2'700)
		{
			ASSERT_EQ(state_result::ok, save.read_buffer_span(state.data(), state.size()));
			seen.emplace_back(sched().current_time(), self.total_cycles());
		}
	};

	// the save 250 cycles into the first millisecond, the load 200 cycles
	// into the half millisecond after the one-shot timer; from the load on
	// the timers fire as they did after the save, and the device has run
	// the cycles of the time it has reached
	while ((sched().base_time() < ms(3)) || (seen.size() < 2))
		sched().run_timeslice();
	ASSERT_EQ(2u, seen.size());
	EXPECT_EQ(std::make_pair(us(250), u64(250)), seen[0]);
	EXPECT_EQ(std::make_pair(us(250), u64(250)), seen[1]);
	EXPECT_EQ((std::vector<std::string>{ "periodic@0.001000000/0", "periodic@0.002000000/0", "oneshot@0.002500000/1",
			"periodic@0.001000000/0", "periodic@0.002000000/0", "oneshot@0.002500000/1", "periodic@0.003000000/0" }), fired);
	EXPECT_EQ(ms(3), sched().base_time());
	EXPECT_EQ(3'000u, cpu("cpu").total_cycles());
	EXPECT_EQ(ms(3), cpu("cpu").local_time());
}

TEST_F(SchedulerTest, AStateLoadedFromATimersCallbackLeavesThatTimerToTheFiringLoop)
{
	// a script resumed by its temporary timer loads a state, then waits
	// again: the firing timer is recycled once, the next waits count from
	// the loaded time and fire; a periodic timer that loads keeps the
	// place and time the load gave it
	build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 1'000'000); });
	start_devices();
	std::vector<std::string> fired;
	scheduler_timer &periodic = recording_timer("periodic", fired);
	periodic.arm(ms(1), 5, ms(1));
	save_state_registry *save = nullptr;
	std::vector<u8> state;
	bool load_in_loader = false;
	scheduler_timer &loader = sched().allocate_timer(timer_expired_delegate([&] (s32)
		{
			if (std::exchange(load_in_loader, false))
			{
				EXPECT_EQ(state_result::ok, save->read_buffer_span(state.data(), state.size()));
			}
		}, "test::loader"));
	loader.arm(attotime(0, 500 * ATTOSECONDS_PER_MICROSECOND), 0, ms(1));
	save = &m_machine->save();
	save->set_registration_open(false);
	state.resize(save->total_state_size());
	ASSERT_EQ(state_result::ok, save->write_to_buffer(state.data(), state.size()));

	timer_expired_delegate const waited([&] (s32 param) { fired.push_back(util::string_format("waited@%s/%d", sched().current_time().as_text(9), param)); }, "test::waited");
	sched().schedule_after(ms(2), timer_expired_delegate([&] (s32)
		{
			fired.push_back("loading");
			EXPECT_EQ(state_result::ok, save->read_buffer_span(state.data(), state.size()));
			EXPECT_EQ(attotime::zero, sched().current_time());
			sched().schedule_after(ms(3), waited, 1);
			sched().schedule_after(ms(4), waited, 2);
		}, "test::loads"));
	int const spares = sched().spare_timer_count();
	for (int i = 0; i < 16; ++i)
		sched().run_timeslice();
	// (a re-armed timer goes after those of the same expiry: the load
	// timer at 2 ms, the first wait at 3 ms)
	EXPECT_EQ((std::vector<std::string>{ "periodic@0.001000000/5", "loading",
			"periodic@0.001000000/5", "periodic@0.002000000/5", "waited@0.003000000/1", "periodic@0.003000000/5",
			"waited@0.004000000/2", "periodic@0.004000000/5" }), std::vector<std::string>(fired.begin(), fired.begin() + std::min<size_t>(fired.size(), 8)));
	// each of the three temporary timers went to the pool once; the lists
	// hold the two timers and the end marker
	EXPECT_EQ(spares + 3, sched().spare_timer_count());
	EXPECT_EQ(3u, active_list(sched()).size());

	// the loader loads at its next expiry: it stays armed as loaded, for
	// 0.5 ms, not moved a period on by the firing loop
	load_in_loader = true;
	while (load_in_loader)
		sched().run_timeslice();
	EXPECT_EQ(attotime(0, 500 * ATTOSECONDS_PER_MICROSECOND), loader.expire());
	EXPECT_EQ(&loader, active_list(sched())[0]);
}

TEST_F(SchedulerTest, AScriptsWaitsGoOnAfterALoadForTheTimeTheyHadLeft)
{
	// saved at 1 ms, loaded at 2 ms: a device's temporary timer is gone; the
	// scripts' waits are due, after the loaded 1 ms, what they had left at
	// 2 ms (waits 1 and 2 due at 5 ms at 4 ms, in their order; wait 3 due
	// at 3 ms at 2 ms, after the periodic timer loaded as due then), and
	// they still keep a state from being saved
	build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 1'000'000); });
	start_devices();
	std::vector<std::string> fired;
	recording_timer("periodic", fired).arm(ms(1), 0, ms(1));
	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);
	while (sched().base_time() < ms(1))
		sched().run_timeslice();
	std::vector<u8> state(save.total_state_size());
	ASSERT_EQ(state_result::ok, save.write_to_buffer(state.data(), state.size()));

	auto const recorded = [&] (char const *name)
	{
		return timer_expired_delegate([this, &fired, name] (s32 param) { fired.push_back(util::string_format("%s@%s/%d", name, sched().current_time().as_text(9), param)); }, name);
	};
	sched().schedule_after(ms(4), recorded("temporary"), 0);
	sched().schedule_script_wait(ms(4), recorded("wait"), 1);
	sched().schedule_script_wait(ms(4), recorded("wait"), 2);
	sched().schedule_script_wait(ms(2), recorded("wait"), 3);
	while (sched().base_time() < ms(2))
		sched().run_timeslice();
	fired.clear();
	ASSERT_EQ(state_result::ok, save.read_buffer_span(state.data(), state.size()));
	EXPECT_FALSE(sched().state_saving_allowed());
	EXPECT_TRUE(sched().script_wait_pending());

	while (sched().base_time() < ms(6))
		sched().run_timeslice();
	EXPECT_EQ((std::vector<std::string>{ "periodic@0.002000000/0", "wait@0.002000000/3", "periodic@0.003000000/0",
			"wait@0.004000000/1", "wait@0.004000000/2", "periodic@0.004000000/0", "periodic@0.005000000/0", "periodic@0.006000000/0" }), fired);
	EXPECT_TRUE(sched().state_saving_allowed());
	EXPECT_FALSE(sched().script_wait_pending());
}

//**************************************************************************
//  TIMESLICES
//**************************************************************************

TEST_F(SchedulerTest, WithoutDevicesTheBaseTimeMovesToTheFirstExpiry)
{
	build();
	std::vector<std::string> fired;
	recording_timer("t", fired).arm(ms(50));
	sched().run_timeslice();
	EXPECT_EQ(std::vector<std::string>{ "t@0.050000000/0" }, fired);
	EXPECT_EQ(ms(50), sched().base_time());
	EXPECT_EQ(device_scheduler::DEFAULT_BASE_QUANTUM, sched().requested_quantum());
	EXPECT_EQ(16666666666666666, sched().current_quantum());
}

TEST_F(SchedulerTest, DevicesOfDifferentClocksRunToTheSameTarget)
{
	build([] (machine_config &config, device_t &) {
		add_cpu(config, "slow", 1'000'000);
		add_cpu(config, "fast", 3'000'000);
	});
	start_devices();
	std::vector<std::string> fired;
	recording_timer("t", fired).arm(us(100));
	sched().run_timeslice();

	EXPECT_EQ(100u, cpu("slow").instructions);
	EXPECT_EQ(300u, cpu("fast").instructions);
	EXPECT_EQ(us(100), cpu("slow").local_time());
	EXPECT_EQ(100u, cpu("slow").total_cycles());
	EXPECT_EQ(300u, cpu("fast").total_cycles());
	// 10^18 / 3000000 = 333333333333 attoseconds per cycle, truncated
	EXPECT_EQ(attotime(0, 300 * 333333333333), cpu("fast").local_time());
	EXPECT_EQ(us(100), sched().base_time());
	EXPECT_EQ(std::vector<std::string>{ "t@0.000100000/0" }, fired);
}

TEST_F(SchedulerTest, QuantumFloorIsTheSecondSmallestDeviceQuantum)
{
	build([] (machine_config &config, device_t &) { add_cpu(config, "only", 1'000'000); });
	start_devices();
	EXPECT_EQ(999'999'999'999'999'999, sched().quantum_floor());

	// a lone device runs up to the next timer in one go, even one second away
	std::vector<std::string> fired;
	recording_timer("t", fired).arm(attotime(0, 900 * ATTOSECONDS_PER_MILLISECOND));
	sched().run_timeslice();
	EXPECT_EQ(1, cpu("only").runs);
	EXPECT_EQ(900'000u, cpu("only").total_cycles());
}

TEST_F(SchedulerTest, TwoDevicesInterleaveAtTheSlowerOnesQuantum)
{
	build([] (machine_config &config, device_t &) {
		add_cpu(config, "fast", 4'000'000);
		add_cpu(config, "slow", 1'000'000);
	});
	sched_cpu_device *slow = nullptr;
	start_devices();
	slow = &cpu("slow");
	slow->min_cycles = 4;
	sched().derive_interleave_quantum();
	// quanta: 250 ns and 4 us; the floor is the larger
	EXPECT_EQ(4 * ATTOSECONDS_PER_MICROSECOND, sched().quantum_floor());

	std::vector<std::string> fired;
	recording_timer("t", fired).arm(ms(1));
	sched().run_timeslice();
	EXPECT_EQ(1, cpu("fast").runs);     // 1/60 s is longer than the timer
	EXPECT_EQ(4000u, cpu("fast").total_cycles());
	EXPECT_EQ(1000u, slow->total_cycles());
}

TEST_F(SchedulerTest, ConfiguredMinimumAndPerfectInterleaveQuanta)
{
	struct quantum_case
	{
		char const *what;
		attotime minimum;
		bool perfect;
		attoseconds_t expected;
	};
	quantum_case const cases[] = {
		{ "none", attotime::zero, false, 16'666'666'666'666'666 },
		{ "longer than 1/60 s", ms(20), false, 16'666'666'666'666'666 },
		{ "shorter than 1/60 s", ms(10), false, 10 * ATTOSECONDS_PER_MILLISECOND },
		{ "perfect interleave at 4 MHz", attotime::zero, true, 250 * ATTOSECONDS_PER_NANOSECOND },
	};
	for (quantum_case const &test : cases)
	{
		build([&test] (machine_config &config, device_t &owner) {
			add_cpu(config, "cpu", 4'000'000);
			if (!test.minimum.is_zero())
				config.set_minimum_quantum(test.minimum);
			if (test.perfect)
				config.set_perfect_quantum(owner, "cpu");
		});
		start_devices();
		std::vector<std::string> fired;
		recording_timer("t", fired).arm(ms(1));
		sched().run_timeslice();
		EXPECT_EQ(test.expected, sched().requested_quantum()) << test.what;
		// never below the floor, which a lone device sets to just under 1 s
		EXPECT_EQ(999'999'999'999'999'999, sched().current_quantum()) << test.what;
		m_machine.reset();
		m_config.reset();
	}
}

// With a quantum shorter than the way to the next timer, a timeslice makes
// one pass per quantum and a last one up to the timer.
TEST_F(SchedulerTest, PassesEndAtEachQuantumBeforeAFartherTimer)
{
	struct pass_case
	{
		attotime timer;
		int passes;
	};
	static pass_case const cases[] = {
		{ us(5), 1 },
		{ us(10), 1 },
		{ us(20), 2 },
		{ us(25), 3 },
	};
	for (pass_case const &test : cases)
	{
		SCOPED_TRACE(test.timer.as_text(9));
		build([] (machine_config &config, device_t &) {
			add_cpu(config, "fast", 4'000'000);
			add_cpu(config, "slow", 1'000'000);
			config.set_minimum_quantum(us(10));
		});
		start_devices();
		cpu("slow").min_cycles = 4;
		sched().derive_interleave_quantum();
		// requested 10 us, floor 4 us
		ASSERT_EQ(10 * ATTOSECONDS_PER_MICROSECOND, sched().current_quantum());

		std::vector<std::string> fired;
		recording_timer("t", fired).arm(test.timer);
		sched().run_timeslice();
		EXPECT_EQ(1u, fired.size());
		EXPECT_EQ(test.timer, sched().base_time());
		EXPECT_EQ(test.passes, cpu("fast").runs);
		EXPECT_EQ(test.passes, cpu("slow").runs);
		EXPECT_EQ(test.timer.as_ticks(4'000'000), cpu("fast").total_cycles());
	}
}

TEST_F(SchedulerTest, TimerArmedFromADeviceEndsItsTimeslice)
{
	build([] (machine_config &config, device_t &) {
		add_cpu(config, "a", 1'000'000);
		add_cpu(config, "b", 1'000'000);
	});
	start_devices();
	std::vector<std::string> fired;
	timer_expired_delegate const callback([&] (s32) {
		fired.push_back(sched().current_time().as_text(9));
	}, "test::now");

	sched_cpu_device &a = cpu("a");
	a.step = [&] (sched_cpu_device &self) {
		if (self.instructions == 10)
		{
			EXPECT_EQ(us(10), sched().current_time());
			sched().schedule_now(callback);
		}
	};
	recording_timer("far", fired).arm(ms(1));
	sched().run_timeslice();

	// the timer fires at the moment of the call; a stopped at the end of
	// that instruction and b ran only as far
	EXPECT_EQ(std::vector<std::string>{ "0.000010000" }, fired);
	EXPECT_EQ(11u, a.total_cycles());
	EXPECT_EQ(us(11), a.local_time());
	EXPECT_EQ(11u, cpu("b").total_cycles());
	EXPECT_EQ(us(11), sched().base_time());
	EXPECT_EQ(990, a.cycles_reclaimed());
	EXPECT_EQ(10, a.cycles_granted());
}

TEST_F(SchedulerTest, AStateAskedForWhileADeviceRunsIsTakenAtTheEndOfTheInstructionUnderWay)
{
	// the timeslice ends at that instruction's end, wherever the next timer
	// lies: the state's moment does not follow the timers other devices plan
	for (attotime const next : { us(30), ms(1) })
	{
		build([] (machine_config &config, device_t &) {
			add_cpu(config, "a", 1'000'000);
			add_cpu(config, "b", 1'000'000);
		});
		start_devices();
		sched_cpu_device &a = cpu("a");
		a.instruction_cycles = 2;
		a.step = [this] (sched_cpu_device &self) {
			if (self.instructions == 5)
				m_machine->request_state_save("asked");
			else if (self.instructions == 6)
				m_machine->request_state_load("asked");
		};
		std::vector<std::string> fired;
		recording_timer("next", fired).arm(next);
		recording_timer("last", fired).arm(ms(2));
		sched().run_timeslice();
		EXPECT_TRUE(fired.empty()) << next.as_text(9);
		EXPECT_EQ(6u, a.instructions);
		EXPECT_EQ(us(12), sched().base_time()) << next.as_text(9);
		EXPECT_EQ(12u, cpu("b").total_cycles());
		// nothing is left in flight to put the request off
		EXPECT_TRUE(sched().state_saving_allowed());
		// the load asked at the next instruction ends its timeslice the same way
		sched().run_timeslice();
		EXPECT_EQ(7u, a.instructions);
		EXPECT_EQ(us(14), sched().base_time()) << next.as_text(9);
	}

	// asked for between two timeslices (a timer's callback), it waits for
	// nothing: no timer is added, which a paused machine would never fire
	build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 1'000'000); });
	start_devices();
	sched().allocate_timer(timer_expired_delegate([this] (s32) { m_machine->request_state_save("asked"); }, "test::ask")).arm(us(20));
	sched().run_timeslice();
	EXPECT_EQ(us(20), sched().base_time());
	EXPECT_EQ(nullptr, sched().currently_executing());
	EXPECT_TRUE(sched().state_saving_allowed());
	EXPECT_TRUE(sched().first_active_timer()->expire().is_never());
}

TEST_F(SchedulerTest, EndingAllTimeslicesCountsTheRemainingCyclesAsRun)
{
	build([] (machine_config &config, device_t &) {
		add_cpu(config, "a", 1'000'000);
		add_cpu(config, "b", 1'000'000);
	});
	start_devices();
	sched_cpu_device &a = cpu("a");
	a.step = [&] (sched_cpu_device &self) {
		if (self.instructions == 10)
			sched().end_all_timeslices();
	};
	std::vector<std::string> fired;
	recording_timer("t", fired).arm(us(100));
	sched().run_timeslice();

	// a ran 11 instructions, but the cycles it gave up count as run, the
	// overrun of its last instruction included
	EXPECT_EQ(11u, a.instructions);
	EXPECT_EQ(us(101), a.local_time());
	EXPECT_EQ(101u, a.total_cycles());
	EXPECT_EQ(100u, cpu("b").instructions);
	EXPECT_EQ(us(100), sched().base_time());
}

TEST_F(SchedulerTest, CurrentTimeFollowsTheRunningDevice)
{
	build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 2'000'000); });
	start_devices();
	std::vector<attotime> seen;
	cpu("cpu").step = [&] (sched_cpu_device &self) {
		if (self.instructions == 3)
			seen.push_back(sched().current_time());
	};
	std::vector<std::string> fired;
	recording_timer("t", fired).arm(us(10));
	sched().run_timeslice();
	ASSERT_EQ(1u, seen.size());
	EXPECT_EQ(attotime(0, 3 * 500'000'000'000), seen[0]);
	EXPECT_EQ(us(10), sched().current_time());
	EXPECT_EQ(nullptr, sched().currently_executing());
}

TEST_F(SchedulerTest, SuspendedDevicesEatCyclesOrFallBehind)
{
	build([] (machine_config &config, device_t &) {
		add_cpu(config, "eater", 1'000'000);
		add_cpu(config, "sleeper", 1'000'000);
		add_cpu(config, "runner", 1'000'000);
	});
	start_devices();
	cpu("eater").add_suspend_reasons(device_execute_interface::SUSPEND_REASON_HALT, true);
	cpu("sleeper").add_suspend_reasons(device_execute_interface::SUSPEND_REASON_HALT, false);

	std::vector<std::string> fired;
	recording_timer("t", fired).arm(ms(1));
	sched().run_timeslice();

	EXPECT_EQ(0, cpu("eater").runs);
	EXPECT_EQ(1000u, cpu("eater").total_cycles());
	EXPECT_EQ(ms(1), cpu("eater").local_time());
	EXPECT_EQ(0, cpu("sleeper").runs);
	EXPECT_EQ(0u, cpu("sleeper").total_cycles());
	EXPECT_EQ(attotime::zero, cpu("sleeper").local_time());
	EXPECT_EQ(1000u, cpu("runner").total_cycles());

	// running devices come first in the rebuilt list, each part in tree order
	EXPECT_EQ(&cpu("runner"), sched().first_executing());
	EXPECT_EQ(&cpu("eater"), cpu("runner").next_executing());
	EXPECT_EQ(&cpu("sleeper"), cpu("eater").next_executing());

	// woken up, the sleeper catches up in one run
	cpu("sleeper").clear_suspend_reasons(device_execute_interface::SUSPEND_REASON_HALT);
	recording_timer("u", fired).arm(ms(1));
	sched().run_timeslice();
	EXPECT_EQ(1, cpu("sleeper").runs);
	EXPECT_EQ(2000u, cpu("sleeper").total_cycles());
}

TEST_F(SchedulerTest, OneTimesliceSuspensionHoldsForExactlyOneTimeslice)
{
	build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 1'000'000); });
	start_devices();
	sched_cpu_device &c = cpu("cpu");
	std::vector<std::string> fired;
	recording_timer("t1", fired).arm(ms(1));
	recording_timer("t2", fired).arm(ms(2));

	c.add_suspend_reasons(device_execute_interface::SUSPEND_REASON_TIMESLICE, false);
	sched().run_timeslice();
	EXPECT_EQ(0, c.runs);
	EXPECT_EQ(0u, c.next_suspend_reasons());
	EXPECT_EQ(device_execute_interface::SUSPEND_REASON_TIMESLICE, c.suspend_reasons());

	sched().run_timeslice();
	EXPECT_EQ(1, c.runs);
	EXPECT_EQ(2000u, c.total_cycles());
	EXPECT_EQ(0u, c.suspend_reasons());
}

TEST_F(SchedulerTest, DebuggerFlagWithoutADebuggerRunsAsUsual)
{
	// a machine whose devices start one by one has no debugger: the flag
	// alone leaves the devices without debug state and the run unchanged
	build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 1'000'000); });
	m_machine->set_debug_flags(running_machine::DEBUG_FLAG_ENABLED);
	start_devices();
	sched_cpu_device &c = cpu("cpu");
	EXPECT_EQ(nullptr, c.debug());

	std::vector<std::string> fired;
	recording_timer("t", fired).arm(ms(3));
	sched().run_timeslice();
	EXPECT_EQ(1, c.runs);
}

TEST_F(SchedulerTest, ZeroClockDeviceKeepsPaceWithoutRunning)
{
	build([] (machine_config &config, device_t &) { add_cpu(config, "stopped", 0); });
	start_devices();
	sched_cpu_device &c = cpu("stopped");
	EXPECT_EQ(device_execute_interface::SUSPEND_REASON_CLOCK, c.next_suspend_reasons());

	std::vector<std::string> fired;
	recording_timer("t", fired).arm(ms(2));
	sched().run_timeslice();
	EXPECT_EQ(0, c.runs);
	EXPECT_EQ(ms(2), c.local_time());
	EXPECT_EQ(0u, c.total_cycles());
}

TEST_F(SchedulerTest, LoadsRefuseUnusableTimerValues)
{
	build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 1'000'000); });
	start_devices();
	std::vector<std::string> fired;
	scheduler_timer &timer = recording_timer("checked", fired);
	timer.arm(ms(2), 7);
	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);
	std::vector<u8> const state = state_patch::save(save);
	timer.arm(ms(3), 8);

	struct { char const *item; s64 value; char const *message; } const bad[] = {
		{ "timer/checked/0/m_enabled", 2, "timer 'checked': enabled byte 2 is neither 0 nor 1" },
		{ "timer/checked/0/m_enabled", 255, "timer 'checked': enabled byte 255 is neither 0 nor 1" },
		{ "timer/checked/0/m_expire.attoseconds", ATTOSECONDS_PER_SECOND, "timer/checked/0/m_expire: 1000000000000000000 attoseconds is not a fraction of a second" },
		{ "timer/checked/0/m_start.attoseconds", -1, "timer/checked/0/m_start: -1 attoseconds is not a fraction of a second" },
		{ "timer/checked/0/m_period.seconds", -5, "timer/checked/0/m_period: -5 seconds lies before the start" },
		{ "global/0/m_basetime.attoseconds", INT64_MAX, "global/0/m_basetime: 9223372036854775807 attoseconds is not a fraction of a second" } };
	for (auto const &[item, value, message] : bad)
	{
		auto const [result, error] = state_patch::load(save, state_patch::patched(save, state, item, value));
		EXPECT_EQ(state_result::read_failed, result) << item;
		EXPECT_EQ(message, error);
		EXPECT_TRUE(timer.enabled());
		EXPECT_EQ(8, timer.param());
		EXPECT_EQ(ms(3), timer.expire());
	}

	// the machine runs on with its own timer
	for (int i = 0; i < 10 && fired.empty(); ++i)
		sched().run_timeslice();
	EXPECT_EQ((std::vector<std::string>{ "checked@0.003000000/8" }), fired);
	EXPECT_FALSE(timer.enabled());

	// a byte of 1 or 0 is taken
	EXPECT_EQ(state_result::ok, state_patch::load(save, state_patch::patched(save, state, "timer/checked/0/m_enabled", 0)).first);
	EXPECT_FALSE(timer.enabled());
	EXPECT_EQ(state_result::ok, state_patch::load(save, state).first);
	EXPECT_TRUE(timer.enabled());
	EXPECT_EQ(ms(2), timer.expire());
}

TEST_F(SchedulerTest, LoadsRefuseTimesFarAheadOfTheMachinesTime)
{
	// the machine stands at 10 ms: a periodic timer fired there, a one-shot
	// armed there for 30 s ahead
	build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 1'000'000); });
	start_devices();
	std::vector<std::string> fired;
	scheduler_timer &periodic = recording_timer("periodic", fired);
	scheduler_timer &oneshot = recording_timer("oneshot", fired);
	periodic.arm(ms(10), 0, ms(10));
	for (int i = 0; i < 10 && fired.empty(); ++i)
		sched().run_timeslice();
	ASSERT_EQ(ms(10), sched().base_time());
	oneshot.arm(attotime::from_seconds(30));
	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);
	std::vector<u8> const state = state_patch::save(save);

	struct { char const *item; s64 value; char const *message; } const bad[] = {
		{ "global/0/m_basetime.seconds", 0x10000,
				"global/0/m_basetime: 65536.010000000 s, more than a second after the last start of a timer at 0.010000000 s" },
		{ "global/0/m_basetime.seconds", 2,
				"global/0/m_basetime: 2.010000000 s, more than a second after the last start of a timer at 0.010000000 s" },
		{ "timer/oneshot/0/m_start.seconds", 0x10000,
				"timer 'oneshot': started at 65536.010000000 s, more than a second after the machine's time 0.010000000 s" },
		{ "timer/periodic/0/m_expire.seconds", 0x10000,
				"timer 'periodic': due at 65536.020000000 s, more than its period and a second after the machine's time 0.010000000 s" },
		{ "timer/periodic/0/m_expire.seconds", 2,
				"timer 'periodic': due at 2.020000000 s, more than its period and a second after the machine's time 0.010000000 s" } };
	for (auto const &[item, value, message] : bad)
	{
		auto const [result, error] = state_patch::load(save, state_patch::patched(save, state, item, value));
		EXPECT_EQ(state_result::read_failed, result) << item;
		EXPECT_EQ(message, error);
		EXPECT_EQ(ms(10), sched().base_time());
	}

	// within a second they are taken, and so are the one-shot's long delay
	// and a periodic timer held at never
	struct { char const *item; s64 value; } const good[] = {
		{ "global/0/m_basetime.seconds", 1 },
		{ "timer/periodic/0/m_expire.seconds", 1 },
		{ "timer/periodic/0/m_expire.seconds", attotime::MAX_SECONDS + 1 },
		{ "timer/oneshot/0/m_expire.seconds", 0x10000 } };
	for (auto const &[item, value] : good)
		EXPECT_EQ(state_result::ok, state_patch::load(save, state_patch::patched(save, state, item, value)).first) << item;
	EXPECT_EQ(state_result::ok, state_patch::load(save, state).first);
	EXPECT_EQ(ms(10), sched().base_time());
}

TEST_F(SchedulerTest, LoadsRefuseDeviceTimersFasterThanTheirDevicesAndLongOverdue)
{
	// the machine stands at 2.5 s: a timer its device arms once at a time,
	// one it runs every millisecond at the fastest, and one with no floor
	build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 1'000'000); });
	start_devices();
	std::vector<std::string> fired;
	scheduler_timer &once = recording_timer("once", fired);
	scheduler_timer &clock = recording_timer("clock", fired);
	scheduler_timer &free = recording_timer("free", fired);
	once.set_shortest_period(attotime::never);
	clock.set_shortest_period(ms(1));
	attotime const start(2, ms(500).attoseconds());
	free.arm(start, 0, start);
	for (int i = 0; i < 1000 && fired.empty(); ++i)
		sched().run_timeslice();
	ASSERT_EQ(start, sched().base_time());
	once.arm(ms(5));
	clock.arm(ms(2), 0, ms(2));
	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);
	std::vector<u8> const state = state_patch::save(save);

	auto patched = [&] (std::vector<std::pair<char const *, s64>> const &items)
	{
		std::vector<u8> result = state;
		for (auto const &[item, value] : items)
			result = state_patch::patched(save, result, item, value);
		return result;
	};
	s64 const nanosecond = ATTOSECONDS_PER_NANOSECOND;
	struct { std::vector<std::pair<char const *, s64>> items; char const *message; } const bad[] = {
		{ { { "timer/once/0/m_period.seconds", 0 }, { "timer/once/0/m_period.attoseconds", nanosecond } },
				"timer 'once': a period of 0.000000001000000000 seconds, but its device arms it to fire once" },
		{ { { "timer/once/0/m_period.seconds", 1 } },
				"timer 'once': a period of 1.000000000000000000 seconds, but its device arms it to fire once" },
		{ { { "timer/clock/0/m_period.attoseconds", nanosecond } },
				"timer 'clock': a period of 0.000000001000000000 seconds, but its device runs it every 0.001000000000000000 seconds at the fastest" },
		{ { { "timer/clock/0/m_period.attoseconds", ms(1).attoseconds() - 1 } },
				"timer 'clock': a period of 0.000999999999999999 seconds, but its device runs it every 0.001000000000000000 seconds at the fastest" },
		// at its own period, due from time 0: 1,250 ticks to catch up
		{ { { "timer/clock/0/m_expire.seconds", 0 }, { "timer/clock/0/m_expire.attoseconds", 0 } },
				"timer 'clock': due at 0.000000000 s, more than a second before the machine's time 2.500000000 s" },
		{ { { "timer/free/0/m_expire.seconds", 1 }, { "timer/free/0/m_expire.attoseconds", ms(499).attoseconds() } },
				"timer 'free': due at 1.499000000 s, more than a second before the machine's time 2.500000000 s" } };
	for (auto const &[items, message] : bad)
	{
		auto const [result, error] = state_patch::load(save, patched(items));
		EXPECT_EQ(state_result::read_failed, result) << message;
		EXPECT_EQ(message, error);
		EXPECT_EQ(start, sched().base_time());
		EXPECT_EQ(ms(2), clock.period());
	}

	// the device's own periods, no period, a tick due a second before, and
	// a disabled timer due long before (it resumes on its schedule) are
	// taken
	struct { std::vector<std::pair<char const *, s64>> items; } const good[] = {
		{ {} },
		{ { { "timer/once/0/m_period.seconds", attotime::MAX_SECONDS + 1 } } },
		{ { { "timer/clock/0/m_period.attoseconds", ms(1).attoseconds() } } },
		{ { { "timer/free/0/m_expire.seconds", 1 }, { "timer/free/0/m_expire.attoseconds", ms(500).attoseconds() } } },
		{ { { "timer/clock/0/m_enabled", 0 }, { "timer/clock/0/m_expire.seconds", 0 } } } };
	for (auto const &[items] : good)
		EXPECT_EQ(state_result::ok, state_patch::load(save, patched(items)).first) << (items.empty() ? "unchanged" : items.front().first);
	EXPECT_EQ(state_result::ok, state_patch::load(save, state).first);
	EXPECT_EQ(ms(2), clock.period());
}

TEST_F(SchedulerTest, PeriodsShorterThanOneNanosecondAreRefused)
{
	// a timer firing every attosecond would leave the machine 10^18 passes
	// of the scheduler per emulated second: such a period is refused when
	// armed and when loaded, and the timer keeps its arming
	build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 1'000'000); });
	start_devices();
	std::vector<std::string> fired;
	scheduler_timer &timer = recording_timer("fast", fired);
	timer.arm(ms(1), 3, ms(1));

	struct { attotime period; char const *message; } const refused[] = {
		{ attotime(0, 1), "timer 'fast': a period of 0.000000000000000001 seconds is shorter than one nanosecond\n" },
		{ attotime(0, ATTOSECONDS_PER_NANOSECOND - 1), "timer 'fast': a period of 0.000000000999999999 seconds is shorter than one nanosecond\n" } };
	for (auto const &[period, message] : refused)
	{
		try
		{
			timer.arm(attotime::zero, 9, period);
			ADD_FAILURE() << "armed with " << period.as_text(18);
		}
		catch (emu_fatalerror const &error)
		{
			EXPECT_STREQ(message, error.what());
		}
		EXPECT_EQ(3, timer.param());
		EXPECT_EQ(ms(1), timer.period());
		EXPECT_EQ(ms(1), timer.expire());
	}

	// a state holding such a period is refused before anything is applied
	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);
	std::vector<u8> const state = state_patch::save(save);
	auto const [result, error] = state_patch::load(save, state_patch::patched(save, state, "timer/fast/0/m_period.attoseconds", 1));
	EXPECT_EQ(state_result::read_failed, result);
	EXPECT_EQ("timer 'fast': a period of 0.000000000000000001 seconds is shorter than one nanosecond", error);
	EXPECT_EQ(ms(1), timer.period());

	// zero and never stay one-shot; one nanosecond is a period, and the
	// scheduler moves on by it
	timer.arm(attotime::zero, 0, attotime::zero);
	timer.arm(attotime::zero, 0, attotime::never);
	fired.clear();
	timer.arm(attotime::zero, 1, attotime(0, ATTOSECONDS_PER_NANOSECOND));
	for (int i = 0; i < 3; ++i)
		sched().run_timeslice();
	EXPECT_EQ((std::vector<std::string>{ "fast@0.000000000/1", "fast@0.000000001/1", "fast@0.000000002/1" }), fired);
}

TEST_F(SchedulerTest, AOneShotTimerSavedFromItsOwnCallbackIsSavedDueAndFiresAgainOnLoad)
{
	// a frame hook inside a screen's VBLANK start saves before the screen
	// arms the timer for the next frame; the state holds the timer as its
	// callback found it, due at 1 ms, and the running machine's view stays
	build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 1'000'000); });
	start_devices();
	std::vector<std::string> fired;
	save_state_registry &save = m_machine->save();
	std::vector<u8> state;
	bool enabled_while_saving = true;
	scheduler_timer *frame = nullptr;
	frame = &sched().allocate_timer(timer_expired_delegate([&] (s32 param)
		{
			fired.push_back(util::string_format("frame@%s/%d", sched().current_time().as_text(9), param));
			if (state.empty())
			{
				state = state_patch::save(save);
				enabled_while_saving = frame->enabled();
			}
			frame->arm(ms(1), param + 1);
		}, "test::frame"));
	frame->arm(ms(1), 1);
	scheduler_timer &oneshot = recording_timer("oneshot", fired);
	int round_trips = 0;
	scheduler_timer &once = sched().allocate_timer(timer_expired_delegate([&] (s32)
		{
			// (a timer that fired again and again would stop after four)
			if (++round_trips <= 4)
			{
				EXPECT_EQ(state_result::ok, state_patch::load(save, state_patch::save(save)).first);
			}
		}, "test::once"));
	save.set_registration_open(false);
	for (int i = 0; i < 10 && fired.size() < 2; ++i)
		sched().run_timeslice();
	ASSERT_FALSE(state.empty());
	EXPECT_FALSE(enabled_while_saving);
	EXPECT_EQ(ms(3), frame->expire());

	ASSERT_EQ(state_result::ok, state_patch::load(save, state).first);
	EXPECT_TRUE(frame->enabled());
	EXPECT_EQ(ms(1), frame->expire());
	EXPECT_EQ(ms(1), sched().base_time());
	fired.clear();
	for (int i = 0; i < 10 && fired.size() < 2; ++i)
		sched().run_timeslice();
	EXPECT_EQ((std::vector<std::string>{ "frame@0.001000000/1", "frame@0.002000000/2" }), fired);

	// saved and loaded again inside its callback, which does not arm it,
	// the timer has fired once: the firing in progress is the saved one
	once.arm(attotime::zero);
	fired.clear();
	for (int i = 0; i < 10 && fired.size() < 2; ++i)
		sched().run_timeslice();
	EXPECT_EQ(1, round_trips);
	EXPECT_FALSE(once.enabled());
	EXPECT_EQ((std::vector<std::string>{ "frame@0.003000000/3", "frame@0.004000000/4" }), fired);

	// saved between timeslices, a timer its callback left disabled stays so
	oneshot.arm(attotime::zero);
	sched().run_timeslice();
	EXPECT_FALSE(oneshot.enabled());
	EXPECT_EQ(0, state_patch::item_value<u8>(save, "oneshot", "m_enabled"));
	std::vector<u8> const later = state_patch::save(save);
	ASSERT_EQ(state_result::ok, state_patch::load(save, later).first);
	EXPECT_FALSE(oneshot.enabled());
}

TEST_F(SchedulerTest, LoadsRefuseStatesThatStopOrRetimeATimerKeptRunning)
{
	// a screen's VBLANK start (one-shot, re-armed by its callback) and the
	// sound mix (every 20 ms) run as long as the machine does
	build([] (machine_config &config, device_t &) { add_cpu(config, "cpu", 1'000'000); });
	start_devices();
	std::vector<std::string> fired;
	scheduler_timer &frame = recording_timer("frame", fired);
	scheduler_timer &mix = recording_timer("mix", fired);
	scheduler_timer &other = recording_timer("other", fired);
	frame.arm(ms(16));
	frame.keep_running();
	mix.arm(ms(20), 0, ms(20));
	mix.keep_running(ms(20));
	other.arm(ms(20), 0, ms(20));
	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);
	std::vector<u8> const state = state_patch::save(save);

	struct { std::vector<std::pair<char const *, s64>> patches; char const *message; } const cases[] = {
		{ { { "timer/frame/0/m_enabled", 0 } }, "timer 'frame': disabled, but it runs as long as the machine does" },
		{ { { "timer/frame/0/m_expire.seconds", attotime::MAX_SECONDS + 1 } }, "timer 'frame': never due, but it runs as long as the machine does" },
		{ { { "timer/mix/0/m_enabled", 0 } }, "timer 'mix': disabled, but it runs as long as the machine does" },
		{ { { "timer/mix/0/m_period.attoseconds", ATTOSECONDS_PER_NANOSECOND } },
				"timer 'mix': a period of 0.000000001000000000 seconds, but it always runs every 0.020000000000000000 seconds" },
		{ { { "timer/mix/0/m_period.seconds", 0x10000 } },
				"timer 'mix': a period of 65536.020000000000000000 seconds, but it always runs every 0.020000000000000000 seconds" },
		{ { { "timer/mix/0/m_period.seconds", attotime::MAX_SECONDS + 1 }, { "timer/mix/0/m_period.attoseconds", 0 } },
				"timer 'mix': no period, but it always runs every 0.020000000000000000 seconds" },
		// what other timers do is theirs
		{ { { "timer/other/0/m_enabled", 0 } }, "" },
		{ { { "timer/other/0/m_period.attoseconds", ATTOSECONDS_PER_NANOSECOND } }, "" } };
	for (auto const &[patches, message] : cases)
	{
		std::vector<u8> patched = state;
		for (auto const &[item, value] : patches)
			patched = state_patch::patched(save, patched, item, value);
		auto const [result, error] = state_patch::load(save, patched);
		EXPECT_EQ(*message ? state_result::read_failed : state_result::ok, result) << message;
		EXPECT_EQ(message, error);
		// a refused state leaves the machine's timers as they were
		EXPECT_TRUE(frame.enabled());
		EXPECT_EQ(ms(20), mix.period());
		ASSERT_EQ(state_result::ok, state_patch::load(save, state).first);
	}
}
