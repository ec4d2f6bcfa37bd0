// Times as 128-bit attosecond counts: the conversions both ways at the
// edges of their fast paths, beyond never and below zero, and the span
// arithmetic they are there for.

#include "attocount.h"

#include <gtest/gtest.h>

namespace {

constexpr attocount PER_SECOND = ATTOSECONDS_PER_SECOND;

TEST(Attocount, CountsAndTimesConvertBothWays)
{
	struct row { attocount count; attotime time; char const *what; };
	row const rows[] = {
		{ 0, attotime::zero, "zero" },
		{ 1, attotime(0, 1), "one attosecond" },
		{ PER_SECOND - 1, attotime(0, ATTOSECONDS_PER_SECOND - 1), "the last count under a second" },
		{ PER_SECOND, attotime(1, 0), "one second" },
		// 2^63 - 1 and 2^63 attoseconds: the last count a 64-bit division takes and the first it does not
		{ attocount(INT64_MAX), attotime(9, 223'372'036'854'775'807), "2^63 - 1" },
		{ attocount(INT64_MAX) + 1, attotime(9, 223'372'036'854'775'808), "2^63" },
		{ attocount(attotime::MAX_SECONDS) * PER_SECOND + PER_SECOND - 1, attotime(attotime::MAX_SECONDS, ATTOSECONDS_PER_SECOND - 1), "the last time before never" },
		{ -1, attotime(-1, ATTOSECONDS_PER_SECOND - 1), "minus one attosecond borrows a second" },
		{ -PER_SECOND, attotime(-1, 0), "minus one second" },
		{ -PER_SECOND * 3 - 5, attotime(-4, ATTOSECONDS_PER_SECOND - 5), "minus three seconds and five attoseconds" },
	};
	for (row const &r : rows)
	{
		EXPECT_EQ(r.time, from_attocount(r.count)) << r.what;
		EXPECT_TRUE(as_attocount(r.time) == r.count) << r.what;
	}
}

TEST(Attocount, CountsBeyondTheLastSecondAreNever)
{
	attocount const never_count = attocount(attotime::MAX_SECONDS + 1) * PER_SECOND;
	EXPECT_EQ(attotime::never, from_attocount(never_count));
	EXPECT_EQ(attotime::never, from_attocount(never_count + 12345));
	EXPECT_EQ(attotime::never, from_attocount(attocount(1) << 120));
	// never counts as its own seconds, so it comes back as itself
	EXPECT_TRUE(as_attocount(attotime::never) == never_count);
	// far below zero: the least seconds a time holds
	EXPECT_EQ(attotime(INT32_MIN, 0), from_attocount(-(attocount(1) << 120)));
}

TEST(Attocount, SpansDivideIntoPeriodsPastWhatSixtyFourBitsHold)
{
	// ten and a half seconds of 1/6,993 s periods (143,000,143,000,143
	// attoseconds) hold 73,426 whole periods, 10.499928499928499918 s
	attotime const period(0, ATTOSECONDS_PER_SECOND / 6993);
	attotime const span(10, ATTOSECONDS_PER_SECOND / 2);
	attocount const periods = as_attocount(span) / as_attocount(period);
	EXPECT_TRUE(periods == 73'426);
	attotime const whole = from_attocount(periods * as_attocount(period));
	EXPECT_EQ(attotime(10, 499'928'499'928'499'918), whole);
	EXPECT_EQ(span - whole, from_attocount(as_attocount(span) % as_attocount(period)));
}

} // anonymous namespace
