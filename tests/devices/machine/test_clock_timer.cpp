// The clock device's wave, duty cycles and clock changes, and the timer
// device's periodic, generic and scanline forms with their validity checks.

#include "machine/clock.h"
#include "machine/timer.h"

#include "devices/machine/chip_test_system.h"

#include "runtime/validity.h"
#include "screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

DECLARE_DEVICE_TYPE(TEST_CLOCK_READER, clock_reader_probe_device)

// A device reading a clock as a value: the edges delivered to its input
// (before the clock is steady), the edges taken in and the edges armed
// run on their time go to the case's functions, and `next` answers how
// many edges on the next one to arm lies.
class clock_reader_probe_device : public device_t, public device_clock_reader_interface
{
public:
	clock_reader_probe_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, TEST_CLOCK_READER, tag, owner, clock)
		, device_clock_reader_interface(mconfig, *this)
	{
	}

	void write_edge(int state) { level = state; on_edge(state); }
	bool reads_clock_as_value(devcb_write_line const &line) override { return line.drives(*this, &clock_reader_probe_device::write_edge); }
	void clock_wave_changing() override { ++wave_changes; device_clock_reader_interface::clock_wave_changing(); }

	// the edges up to now taken in, then the next one armed
	void take_in() { sync_to(machine().time()); }
	void arm() { plan(); }

	int level = 0;
	int wave_changes = 0;
	std::function<void (int)> on_edge;
	std::function<void (u32, int)> on_taken;
	std::function<void ()> on_event;
	std::function<u64 ()> next;

protected:
	void on_start() override { }
	int clock_level() const override { return level; }
	void clock_edges(u32 rising, int to) override { level = to; on_taken(rising, to); }
	void clock_edge(int to) override { level = to; on_event(); }
	u64 edges_to_next_action() override { return next(); }
};

DEFINE_DEVICE_TYPE(TEST_CLOCK_READER, clock_reader_probe_device, "test_clock_reader", "Clock reader probe")

using devtest::output_capture;
using devtest::fatal_text;

struct edge
{
	attotime when;
	int level;
	bool operator==(edge const &) const = default;
};

std::ostream &operator<<(std::ostream &stream, edge const &e)
{
	return stream << e.when.as_attoseconds() << "=" << e.level;
}

attotime us(s64 n) { return attotime::from_usec(n); }

class ClockTest : public chip_test::fixture
{
protected:
	clock_device &build_clock(u32 frequency, std::function<void (clock_device &)> setup = nullptr)
	{
		build([this, frequency, setup] (machine_config &config, device_t &owner) {
			auto &clk = add<clock_device>(config, owner, "clk", CLOCK, frequency);
			clk.signal_handler().set([this] (int state) { m_edges.push_back({ now(), state }); });
			if (setup)
				setup(clk);
		});
		return dev<clock_device>("clk");
	}

	// the clock's line to a reader that arms the edges `next` counts and
	// records the edges it takes in
	clock_device &build_clock_with_reader(u32 frequency, std::function<u64 ()> next, std::function<void (clock_device &)> setup = nullptr)
	{
		m_taken.clear();
		m_events.clear();
		build([this, frequency, next, setup] (machine_config &config, device_t &owner) {
			auto &reader = add<clock_reader_probe_device>(config, owner, "reader", TEST_CLOCK_READER);
			reader.on_edge = [this] (int state) { m_edges.push_back({ now(), state }); };
			reader.on_taken = [this] (u32 rising, int level) { m_taken.emplace_back(rising, level); };
			reader.on_event = [this] () { m_events.push_back(now()); };
			reader.next = next;
			auto &clk = add<clock_device>(config, owner, "clk", CLOCK, frequency);
			clk.signal_handler().set("reader", VORN_FUNC(clock_reader_probe_device::write_edge));
			if (setup)
				setup(clk);
		});
		return dev<clock_device>("clk");
	}

	std::vector<std::pair<u32, int>> m_taken;
	std::vector<attotime> m_events;
	std::vector<edge> m_edges;
};

TEST_F(ClockTest, SquareWaveAtTheDeviceClock)
{
	build_clock(1000);
	run_until(us(2600));
	// reset sends the resting level once; then a flip every half period
	std::vector<edge> const expected{ { us(0), 0 }, { us(500), 1 }, { us(1000), 0 }, { us(1500), 1 }, { us(2000), 0 }, { us(2500), 1 } };
	EXPECT_EQ(expected, m_edges);
}

// A reader arms an edge of either kind some edges ahead: the clock calls
// there and not before, the edges before it pass unseen, taken in as the
// rising edges that passed and the level they left, and the wave read
// meanwhile counts the rising edges passed so far.  The first edges reach
// the reader's input until the clock is steady.
TEST_F(ClockTest, AReaderArmsAnEdgeOfEitherKindAndCountsTheEdgesBeforeIt)
{
	std::vector<std::pair<attotime, u32>> counted;
	// from the falling edge at 1000 us five edges: the rising one at
	// 3500 us; from there five more: the falling one at 6000 us
	build_clock_with_reader(1000, [this] () -> u64 { return (now() < us(6000)) ? 5 : 0; });
	for (int at : { 2900, 3100, 4400, 5200, 5700 })
	{
		run_until(us(at));
		// from the edge the clock called at last
		counted.emplace_back(us(at), u32(dev<clock_device>("clk").wave().rising_edges(us(at < 3500 ? 1000 : 3500), now())));
	}
	run_until(us(6600));

	// the reset level and the rising edge at 500 us reach the input; the
	// clock calls at the next edge and the two armed
	EXPECT_EQ((std::vector<edge>{ { us(0), 0 }, { us(500), 1 } }), m_edges);
	EXPECT_EQ((std::vector<attotime>{ us(1000), us(3500), us(6000) }), m_events);
	// none before 1000 us; 1500 and 2500 us with the level 0 after the
	// falling edge at 3000 us; 4500 and 5500 us with the level 1 after it
	EXPECT_EQ((std::vector<std::pair<u32, int>>{ { 0, 1 }, { 2, 0 }, { 2, 1 } }), m_taken);
	EXPECT_EQ((std::vector<std::pair<attotime, u32>>{ { us(2900), 2 }, { us(3100), 2 }, { us(4400), 0 }, { us(5200), 1 }, { us(5700), 2 } }), counted);
}

// An armed edge comes on time wherever it lies: beyond a second from the
// last edge taken in, and on a clock whose phases last more than a second.
// From the first falling edge, 2n edges on: the falling edge after n
// cycles, with the n rising edges and the level 1 before it.
TEST_F(ClockTest, AnArmedEdgeComesOnTimeBeyondASecondAndOnASlowClock)
{
	struct armed_case
	{
		char const *name;
		u32 frequency;
		attotime period;           // without a frequency
		u32 cycles;
		std::vector<attotime> expected;
	};
	std::vector<armed_case> const cases{
		// 1 kHz: falling at 1,000 us, then 1,200 cycles of 1 ms
		{ "beyond a second", 1000, attotime::never, 1200, { us(1000), us(1201000) } },
		// 3 s: phases of 1.5 s, falling at 3 s, then 2 cycles of 3 s
		{ "phases over a second", 0, attotime::from_seconds(3), 2, { us(3000000), us(9000000) } },
	};
	for (armed_case const &c : cases)
	{
		SCOPED_TRACE(c.name);
		build_clock_with_reader(c.frequency,
			[this, &c] () -> u64 { return (m_events.size() == 1) ? 2 * u64(c.cycles) : 0; },
			[&] (clock_device &clk) {
				if (!c.period.is_never())
					clk.set_period(c.period);
			});
		run_until(c.expected.back() + us(100));
		EXPECT_EQ(c.expected, m_events);
		EXPECT_EQ((std::vector<std::pair<u32, int>>{ { 0, 1 }, { c.cycles, 1 } }), m_taken);
	}
}

// With no edge armed for longer than a second, the reader counts every
// rising edge that passed when it takes them in, and the clock keeps its
// phase.  At 1 kHz the rising edges after the falling one at 1000 us come
// at 1500 us, 2500 us and so on: 1,499 of them by 1,500,300 us, the last
// edge (falling) at 1,500,000 us left the level 0, and the next edge,
// rising, comes at 1,500,500 us.
TEST_F(ClockTest, NoEdgeArmedForSecondsCountsEveryEdgeAndKeepsThePhase)
{
	u64 next = 0;
	build_clock_with_reader(1000, [&next] () { return next; });
	clock_device &clk = dev<clock_device>("clk");
	clock_reader_probe_device &reader = dev<clock_reader_probe_device>("reader");
	run_until(us(1500300));
	EXPECT_EQ(1499u, clk.wave().rising_edges(us(1000), now()));
	EXPECT_EQ(attotime::never, clk.reader_event());
	reader.take_in();
	next = 1;
	reader.arm();
	EXPECT_EQ(us(1500500), clk.reader_event());
	run_until(us(1500600));
	// none between the falling edge at 1,500,000 us and the rising one armed
	EXPECT_EQ((std::vector<std::pair<u32, int>>{ { 0, 1 }, { 1499, 0 }, { 0, 0 } }), m_taken);
	EXPECT_EQ((std::vector<attotime>{ us(1000), us(1500500) }), m_events);
}

// A clock read as a value that changes its period tells the reader first,
// then sends its edges to the reader's input until its wave is steady
// again, on the timing of the same clock with nothing on its line: the
// slower wave waits for the phase under way (to 1500 us), and the clock
// calls again at the edge after.
TEST_F(ClockTest, AClockReadAsAValueThatChangesGoesEdgeByEdgeUntilSteady)
{
	clock_device &clk = build_clock_with_reader(1000, [] () -> u64 { return 0; });
	run_until(us(1200));
	clk.change_clock(500);
	run_until(us(2600));
	EXPECT_EQ(1, dev<clock_reader_probe_device>("reader").wave_changes);
	EXPECT_EQ((std::vector<edge>{ { us(0), 0 }, { us(500), 1 }, { us(1500), 1 } }), m_edges);
	EXPECT_EQ((std::vector<attotime>{ us(1000), us(2500) }), m_events);
}

TEST_F(ClockTest, DutyCyclePulseWidthAndPeriod)
{
	struct wave_case
	{
		char const *name;
		u32 frequency;
		std::function<void (clock_device &)> setup;
		std::vector<edge> expected;   // up to 2.6 ms
	};
	std::vector<wave_case> const cases{
		{ "duty 0 stays low", 1000, [] (clock_device &c) { c.set_duty_cycle(0.0); }, { { us(0), 0 } } },
		{ "duty 1 rises at once and stays", 1000, [] (clock_device &c) { c.set_duty_cycle(1.0); }, { { us(0), 0 }, { us(0), 1 } } },
		{ "duty 0.25", 1000, [] (clock_device &c) { c.set_duty_cycle(0.25); },
				{ { us(0), 0 }, { us(750), 1 }, { us(1000), 0 }, { us(1750), 1 }, { us(2000), 0 } } },
		{ "pulse width 100 us", 1000, [] (clock_device &c) { c.set_pulse_width(us(100)); },
				{ { us(0), 0 }, { us(900), 1 }, { us(1000), 0 }, { us(1900), 1 }, { us(2000), 0 } } },
		{ "pulse width longer than the period", 1000, [] (clock_device &c) { c.set_pulse_width(us(5000)); }, { { us(0), 0 }, { us(0), 1 } } },
		{ "period without a clock", 0, [] (clock_device &c) { c.set_period(us(2000)); }, { { us(0), 0 }, { us(1000), 1 }, { us(2000), 0 } } },
		{ "no clock and no period", 0, nullptr, { { us(0), 0 } } },
		{ "one hertz", 1, nullptr, { { us(0), 0 } } },
	};
	for (wave_case const &c : cases)
	{
		SCOPED_TRACE(c.name);
		m_edges.clear();
		build_clock(c.frequency, c.setup);
		run_until(us(2600));
		EXPECT_EQ(c.expected, m_edges);
	}
}

TEST_F(ClockTest, SlowerClockWaitsForTheRunningPhaseFasterOneActsAtOnce)
{
	clock_device &clk = build_clock(1000);
	run_until(us(200));
	clk.change_clock(500);
	run_until(us(2600));
	// the low phase ends at 0.5 ms as planned, then 1 ms phases
	std::vector<edge> const slower{ { us(0), 0 }, { us(500), 1 }, { us(1500), 0 }, { us(2500), 1 } };
	EXPECT_EQ(slower, m_edges);

	m_edges.clear();
	clock_device &fast = build_clock(1000);
	run_until(us(200));
	fast.change_clock(10000);
	run_until(us(400));
	// one new phase of 50 us after the change, sooner than 0.5 ms
	std::vector<edge> const faster{ { us(0), 0 }, { us(250), 1 }, { us(300), 0 }, { us(350), 1 }, { us(400), 0 } };
	EXPECT_EQ(faster, m_edges);
}

TEST_F(ClockTest, ZeroPeriodIsInvalidAndStopsTheClock)
{
	machine_config &config = configure([] (machine_config &config, device_t &owner) {
		devtest::add_device<clock_device>(config, owner, "clk", CLOCK, 0).set_period(attotime::zero);
	});
	validity_checker checker(m_options, true);
	output_capture capture;
	config.root_device().subdevice("clk")->check_validity(checker);
	EXPECT_EQ("Clock has a period of zero\n", capture.error());

	// at run time the line rests instead of flipping at one instant for ever
	build_clock(0, [] (clock_device &c) { c.set_period(attotime::zero); });
	run_until(us(100));
	EXPECT_EQ((std::vector<edge>{ { us(0), 0 } }), m_edges);
}

TEST_F(ClockTest, WaveSurvivesSaveAndLoad)
{
	build_clock(1000);
	run_until(us(700));
	std::vector<u8> const state = save_state();
	clock_device &clk = dev<clock_device>("clk");
	EXPECT_EQ(1, clk.signal());
	run_until(us(1200));
	EXPECT_EQ(0, clk.signal());
	ASSERT_EQ(state_result::ok, load_state(state));
	EXPECT_EQ(1, clk.signal());
	EXPECT_EQ(us(500), clk.high_time());
}


//**************************************************************************
//  TIMER DEVICE
//**************************************************************************

class TimerTest : public chip_test::fixture
{
protected:
	std::vector<std::pair<attotime, s32>> m_calls;

	timer_device_expired_delegate recorder()
	{
		return timer_device_expired_delegate([this] (timer_device &, s32 param) { m_calls.push_back({ now(), param }); }, "test::timer");
	}
};

TEST_F(TimerTest, PeriodicTimerStartsAfterItsDelay)
{
	build([this] (machine_config &config, device_t &owner) {
		add<timer_device>(config, owner, "t", TIMER).configure_periodic(recorder(), us(1000)).set_start_delay(us(300)).set_param(7);
	});
	run_until(us(2500));
	EXPECT_EQ((std::vector<std::pair<attotime, s32>>{ { us(300), 7 }, { us(1300), 7 }, { us(2300), 7 } }), m_calls);
}

TEST_F(TimerTest, GenericTimerWaitsForItsOwnerAndOnlyItMayBeAdjusted)
{
	build([this] (machine_config &config, device_t &owner) {
		add<timer_device>(config, owner, "g", TIMER).configure_generic(recorder());
		add<timer_device>(config, owner, "p", TIMER).configure_periodic(recorder(), us(1000));
	});
	timer_device &g = dev<timer_device>("g");
	run_until(us(500));
	EXPECT_FALSE(g.enabled());
	// only the periodic one has fired
	EXPECT_EQ(1u, m_calls.size());

	m_calls.clear();
	g.adjust(us(100), 42);
	EXPECT_TRUE(g.enabled());
	run_until(us(900));
	EXPECT_EQ((std::vector<std::pair<attotime, s32>>{ { us(600), 42 } }), m_calls);
	EXPECT_FALSE(g.enabled());

	EXPECT_EQ("Cannot adjust a non-generic timer.\n", fatal_text([this] { dev<timer_device>("p").adjust(us(1)); }));
}

TEST_F(TimerTest, ScanlineTimerEveryEighthLineWrapsToTheFirst)
{
	build([this] (machine_config &config, device_t &owner) {
		// 262 lines of 400 pixels at 6 MHz
		add<screen_device>(config, owner, "screen", SCREEN).set_raw(6'000'000, 400, 0, 320, 262, 0, 240)
				.set_screen_update(screen_update_rgb32_delegate([] (screen_device &, bitmap_rgb32 &, pixel_rect const &) -> u32 { return 0; }, "test::update"));
		add<timer_device>(config, owner, "t", TIMER).configure_scanline(recorder(), "screen", 0, 8);
	});
	screen_device &screen = dev<screen_device>("screen");
	attotime const frame = screen.frame_period();
	run_until(frame + frame + frame);

	std::vector<s32> lines;
	for (auto const &call : m_calls)
		lines.push_back(call.second);
	ASSERT_GE(lines.size(), 40u);
	for (std::size_t i = 0; i < 40; ++i)
		EXPECT_EQ(s32((i % 33) * 8), lines[i]) << i;
	// every call falls on the start of its line
	for (auto const &call : m_calls)
		EXPECT_EQ(0, (call.first - m_calls.front().first).as_attoseconds() % screen.scan_period());
}

TEST_F(TimerTest, ScanlineTimerWithoutIncrementFiresOncePerFrame)
{
	build([this] (machine_config &config, device_t &owner) {
		add<screen_device>(config, owner, "screen", SCREEN).set_raw(6'000'000, 400, 0, 320, 262, 0, 240)
				.set_screen_update(screen_update_rgb32_delegate([] (screen_device &, bitmap_rgb32 &, pixel_rect const &) -> u32 { return 0; }, "test::update"));
		add<timer_device>(config, owner, "t", TIMER).configure_scanline(recorder(), "screen", 100, 0);
	});
	attotime const frame = dev<screen_device>("screen").frame_period();
	run_until(frame * 3);
	ASSERT_EQ(3u, m_calls.size());
	for (auto const &call : m_calls)
		EXPECT_EQ(100, call.second);
	EXPECT_EQ(frame, m_calls[1].first - m_calls[0].first);
}

TEST_F(TimerTest, ValidityMessages)
{
	struct validity_case
	{
		char const *name;
		std::function<void (timer_device &)> setup;
		char const *errors;
		char const *warnings;
	};
	auto const callback = timer_device_expired_delegate([] (timer_device &, s32) { }, "test::cb");
	std::vector<validity_case> const cases{
		{ "generic, plain", [&] (timer_device &t) { t.configure_generic(callback); }, "", "" },
		{ "generic with a period", [&] (timer_device &t) { t.configure_generic(callback).set_period(us(5)); }, "", "Generic timer specified parameters for a periodic timer\n" },
		{ "generic with a start delay", [&] (timer_device &t) { t.configure_generic(callback).set_start_delay(us(5)); }, "",
				"Generic timer specified parameters for a scanline timer\nGeneric timer specified parameters for a periodic timer\n" },
		{ "periodic without a period", [&] (timer_device &t) { t.configure_periodic(callback, attotime::zero); }, "Periodic timer specified invalid period\n", "" },
		{ "periodic with a first line", [&] (timer_device &t) { t.configure_periodic(callback, us(5)).set_first_vpos(3); }, "", "Periodic timer specified parameters for a scanline timer\n" },
		{ "scanline without a screen", [&] (timer_device &t) { t.configure_scanline(callback, nullptr, 0, 0); }, "Scanline timer has no screen specified\n", "" },
		{ "scanline with a missing screen", [&] (timer_device &t) { t.configure_scanline(callback, "nowhere", 0, 0).set_param(1); },
				"Scanline timer specifies nonexistent screen nowhere\n", "Scanline timer specified parameter which is ignored\n" },
		{ "scanline with a period", [&] (timer_device &t) { t.configure_scanline(callback, "screen", 0, 0).set_period(us(1)); }, "",
				"Scanline timer specified parameters for a periodic timer\n" },
		{ "bad kind", [&] (timer_device &t) { t.set_type(timer_device::timer_type(7)); }, "Invalid type specified\n", "" },
	};
	for (validity_case const &c : cases)
	{
		SCOPED_TRACE(c.name);
		machine_config &config = configure([&c] (machine_config &config, device_t &owner) {
			devtest::add_device<screen_device>(config, owner, "screen", SCREEN).set_raw(6'000'000, 400, 0, 320, 262, 0, 240);
			auto &t = devtest::add_device<timer_device>(config, owner, "t", TIMER);
			config.set_current_device(&owner);
			c.setup(t);
		});
		validity_checker checker(m_options, true);
		output_capture capture;
		config.root_device().subdevice("t")->check_validity(checker);
		EXPECT_EQ(c.errors, capture.error());
		EXPECT_EQ(c.warnings, capture.warning());
	}
}

} // anonymous namespace
