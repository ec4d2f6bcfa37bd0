// Data separators on their own: the analog loop's phase and frequency
// correction and its limits, the digital separator's cell length, and where
// each puts a written transition.

#include "machine/fdc_pll.h"

#include <gtest/gtest.h>

namespace {

constexpr attotime us(double n) { return attotime(0, attoseconds_t(n * 1e12)); }

TEST(AnalogPll, CentredTransitionsKeepThePeriod)
{
	fdc_data_pll pll;
	pll.set_clock(us(2));
	pll.reset(attotime::zero);
	attotime tm;
	for (int n = 0; n < 50; n++)
	{
		attotime const centre = us(2.0 * n + 1.0);
		EXPECT_EQ(1, pll.read_next_bit(tm, centre, attotime::never));
		EXPECT_EQ(us(2.0 * n + 2.0), tm);
	}
	EXPECT_EQ(us(2), pll.period);
	EXPECT_EQ(attotime::zero, pll.phase_adjust);
	// no transition in a cell: 0, and the phase correction is dropped
	EXPECT_EQ(0, pll.read_next_bit(tm, attotime::never, attotime::never));
}

TEST(AnalogPll, LateTransitionsMovePhaseThenFrequency)
{
	fdc_data_pll pll;
	pll.set_clock(us(2));
	pll.reset(attotime::zero);
	attotime tm;
	// one late transition: phase only
	EXPECT_EQ(1, pll.read_next_bit(tm, us(1.2), attotime::never));
	EXPECT_EQ(us(2), pll.period);
	EXPECT_EQ(us(0.13), pll.phase_adjust);
	EXPECT_EQ(1, pll.freq_hist);
	// a second late one: the period grows by base x delta / period
	attotime const next_centre = us(2.0 + 0.13) + us(1.0);
	EXPECT_EQ(1, pll.read_next_bit(tm, next_centre + us(0.2), attotime::never));
	EXPECT_EQ(2, pll.freq_hist);
	EXPECT_NEAR(2e-6 + 0.1e-6 * 0.2e-6 / 2e-6, pll.period.as_double(), 1e-12);

	// always far late: the period stops at 1.25 times the nominal cell
	for (int n = 0; n < 2000; n++)
		pll.read_next_bit(tm, pll.ctime + pll.period + pll.phase_adjust - attotime(0, 1), attotime::never);
	EXPECT_EQ(pll.max_period, pll.period);
	EXPECT_NEAR(2.5e-6, pll.max_period.as_double(), 1e-12);
	EXPECT_NEAR(1.5e-6, pll.min_period.as_double(), 1e-12);

	// a cell ending after the limit is left for later
	attotime const before = pll.ctime;
	EXPECT_EQ(-1, pll.read_next_bit(tm, attotime::never, pll.ctime));
	EXPECT_EQ(before, pll.ctime);
}

TEST(AnalogPll, WritingBuffersMidCellTransitions)
{
	fdc_data_pll pll;
	pll.set_clock(us(2));
	pll.reset(us(10));
	attotime tm;
	EXPECT_FALSE(pll.write_next_bit(true, tm, nullptr, attotime::never));
	EXPECT_FALSE(pll.write_next_bit(false, tm, nullptr, attotime::never));
	ASSERT_EQ(1, pll.write_position);
	EXPECT_EQ(us(11), pll.write_buffer[0]);
	EXPECT_EQ(us(10), pll.write_start_time);
	EXPECT_EQ(us(14), tm);
	EXPECT_TRUE(pll.write_next_bit(true, tm, nullptr, us(15)));
	// more than 32 transitions before a commit are dropped
	for (int i = 0; i < 40; i++)
		pll.write_next_bit(true, tm, nullptr, attotime::never);
	EXPECT_EQ(32, pll.write_position);
	pll.commit_writes(nullptr, tm);
	EXPECT_EQ(0, pll.write_position);
	EXPECT_TRUE(pll.write_start_time.is_never());
}

TEST(DigitalPll, CellsWithoutTransitionsLastSixteenSteps)
{
	fdc_digital_pll pll;
	attotime const step = attotime(0, 125'000'000'000);   // 8 MHz
	pll.reset(step, attotime::zero);
	attotime tm;
	for (int n = 1; n <= 10; n++)
	{
		EXPECT_EQ(0, pll.read_bit(tm, nullptr, attotime::never));
		EXPECT_EQ(us(2.0 * n), tm);
		EXPECT_EQ(128, pll.increment);
	}
	// a limit inside a cell keeps the steps done so far
	EXPECT_EQ(-1, pll.read_bit(tm, nullptr, us(21)));
	EXPECT_EQ(8, pll.slot);
	EXPECT_EQ(0, pll.read_bit(tm, nullptr, attotime::never));
	EXPECT_EQ(us(22), tm);

	// a 1 is written where the counter crosses 0x400: after 8 steps
	pll.reset(step, attotime::zero);
	EXPECT_FALSE(pll.write_bit(true, tm, nullptr, attotime::never));
	ASSERT_EQ(1, pll.write_position);
	EXPECT_EQ(us(1), pll.write_buffer[0]);
	EXPECT_FALSE(pll.write_bit(false, tm, nullptr, attotime::never));
	EXPECT_EQ(1, pll.write_position);
	EXPECT_EQ(us(4), tm);
}

} // anonymous namespace
