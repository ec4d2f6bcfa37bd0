// A clock as a value: the rising edges between two moments, worked out by
// hand for a fast serial-like wave (64-bit counting), spans and periods
// beyond the few seconds that count in 64 bits, moments before the wave's
// own rising edge, and a wave that is not steady.

#include "device/dilinetime.h"

#include <gtest/gtest.h>

namespace {

attotime ns(s64 n) { return attotime::from_nsec(n); }

TEST(ClockWave, CountsTheRisingEdgesAfterOneMomentUpToAnother)
{
	// rising at 1,000 ns and every 500 ns before and after it
	clock_wave const fast{ ns(1000), ns(200), ns(500) };
	// every 3 s from 0, high for 1.5 s
	clock_wave const slow{ attotime::zero, attotime(1, ATTOSECONDS_PER_SECOND / 2), attotime::from_seconds(3) };
	struct edge_case
	{
		char const *what;
		clock_wave const &wave;
		attotime from;
		attotime to;
		u64 rising;
	};
	edge_case const cases[] = {
		{ "no span", fast, ns(1000), ns(1000), 0 },
		{ "backwards", fast, ns(1600), ns(1000), 0 },
		{ "an edge at the end counts", fast, ns(999), ns(1000), 1 },
		{ "an edge at the start does not", fast, ns(1000), ns(1499), 0 },
		{ "the next one", fast, ns(1000), ns(1500), 1 },
		{ "edges before the wave's own", fast, attotime::zero, ns(1000), 2 },
		{ "from a falling edge", fast, ns(1200), ns(2700), 3 },
		{ "across a second", fast, attotime(0, ATTOSECONDS_PER_SECOND - 300'000'000), attotime(1, 300'000'000), 1 },
		// 10 s of 500 ns periods: beyond what counts in 64 bits
		{ "ten seconds", fast, ns(1000), attotime(10, 1000 * ATTOSECONDS_PER_NANOSECOND), 20'000'000 },
		{ "periods of seconds", slow, attotime::zero, attotime::from_seconds(9), 3 },
		{ "periods of seconds from within one", slow, attotime::from_seconds(1), attotime::from_seconds(9), 3 },
		{ "not steady", clock_wave{}, attotime::zero, attotime::from_seconds(1), 0 },
	};
	for (edge_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		EXPECT_EQ(c.rising, c.wave.rising_edges(c.from, c.to));
	}
	// counted from the wave's own edge, negative before it
	EXPECT_EQ(-1, fast.rises_to(ns(600)));
	EXPECT_EQ(0, fast.rises_to(ns(1499)));
	EXPECT_EQ(2, fast.rises_to(ns(2000)));
}

} // anonymous namespace
