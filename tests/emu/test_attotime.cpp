// Emulated time: arithmetic, saturation to never, conversions and texts.
#include "attotime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <set>
#include <string>

// readable failures
void PrintTo(attotime const &t, std::ostream *os)
{
	*os << "(" << t.seconds() << " s, " << t.attoseconds() << " as)";
}

namespace {

// Half a second in attoseconds; two of them carry into exactly one more second, which the addition
// tests rely on.
constexpr attoseconds_t HALF = 500'000'000'000'000'000;
// The largest attosecond part of a normalised time, one below ATTOSECONDS_PER_SECOND, so one
// attosecond more has to carry.
constexpr attoseconds_t MAX_AS = 999'999'999'999'999'999;

TEST(attotime, constants)
{
	EXPECT_EQ(attotime(0, 0), attotime::zero);
	// The constant is the exact pair of 1,000,000,000 s and 0 as, so comparing equal to it is
	// stricter than is_never(), which also accepts 1,500,000,000 s.
	EXPECT_EQ(attotime(1'000'000'000, 0), attotime::never);
	EXPECT_TRUE(attotime::never.is_never());
	EXPECT_TRUE(attotime(1'500'000'000, 0).is_never());
	// The last finite time: never starts at the seconds value, whatever the attoseconds are.
	EXPECT_FALSE(attotime(999'999'999, MAX_AS).is_never());
	EXPECT_TRUE(attotime::zero.is_zero());
	EXPECT_FALSE(attotime(0, 1).is_zero());
	EXPECT_EQ(1'000'000'000'000'000'000, ATTOSECONDS_PER_SECOND);

	// usable at compile time
	static_assert(attotime::from_frequency(1) == attotime(1, 0));
	// 0.6 s + 0.7 s adds up to 1.3 x 10^18 attoseconds, so the carry has to work in a constant
	// expression too; otherwise the build fails here.
	static_assert((attotime(0, 600'000'000'000'000'000) + attotime(0, 700'000'000'000'000'000)) == attotime(1, 300'000'000'000'000'000));
}

TEST(attotime, ordering)
{
	// seconds first, then attoseconds, both signed
	EXPECT_LT(attotime(0, MAX_AS), attotime(1, 0));
	EXPECT_LT(attotime(1, 5), attotime(1, 6));
	// The attoseconds count upwards from the seconds even below zero: -1 s plus half a second is
	// -0.5 s.
	EXPECT_LT(attotime(-1, HALF), attotime::zero);
	EXPECT_LT(attotime(999'999'999, MAX_AS), attotime::never);
	EXPECT_GT(attotime::never, attotime(0, 1));
	EXPECT_EQ(attotime(3, 4), attotime(3, 4));
	EXPECT_NE(attotime(3, 4), attotime(4, 3));
	EXPECT_LE(attotime(3, 4), attotime(3, 4));
}

TEST(attotime, from_frequency)
{
	// Neither zero nor a negative frequency has a usable period, so both give never instead of
	// dividing.
	EXPECT_EQ(attotime::never, attotime::from_frequency(0));
	EXPECT_EQ(attotime::never, attotime::from_frequency(-5));
	EXPECT_EQ(attotime(1, 0), attotime::from_frequency(1));
	EXPECT_EQ(attotime(0, HALF), attotime::from_frequency(2));
	EXPECT_EQ(attotime(0, 333'333'333'333'333'333), attotime::from_frequency(3));
	EXPECT_EQ(attotime(0, 279'365'114'840), attotime::from_frequency(3'579'545)); // truncated
}

TEST(attotime, addition_carries_and_saturates)
{
	// A never on either side settles the sum before anything is added: 1,200,000,000 s plus
	// -500,000,000 s would be a finite 700,000,000 s, yet the row expects never. Finite operands
	// saturate when the sum reaches 1,000,000,000 s, also when only the carry takes it there, as
	// in 999,999,999 s and MAX_AS plus one attosecond.
	struct { attotime a, b, sum; } const cases[] = {
		{ attotime(0, 600'000'000'000'000'000), attotime(0, 700'000'000'000'000'000), attotime(1, 300'000'000'000'000'000) },
		{ attotime(2, HALF), attotime(3, HALF), attotime(6, 0) },
		{ attotime(1, 2), attotime(3, 4), attotime(4, 6) },
		{ attotime::never, attotime(0, 1), attotime::never },
		{ attotime(0, 1), attotime::never, attotime::never },
		{ attotime(1'200'000'000, 0), attotime(-500'000'000, 0), attotime::never },
		{ attotime(999'999'999, 0), attotime(1, 0), attotime::never },
		{ attotime(999'999'999, MAX_AS), attotime(0, 1), attotime::never },
		{ attotime(999'999'998, MAX_AS), attotime(0, 1), attotime(999'999'999, 0) },
		// negative seconds are allowed
		{ attotime(-1, HALF), attotime(0, HALF), attotime::zero },
		{ attotime(-3, 0), attotime(1, 250'000'000'000'000'000), attotime(-2, 250'000'000'000'000'000) },
	};
	for (auto const &c : cases)
	{
		// Eighteen digits make a difference of one attosecond visible in the message. Two
		// as_text() results can stand in one expression because successive calls write to
		// different buffers.
		EXPECT_EQ(c.sum, c.a + c.b) << c.a.as_text(18) << " + " << c.b.as_text(18);
		attotime in_place = c.a;
		in_place += c.b;
		EXPECT_EQ(c.sum, in_place) << c.a.as_text(18) << " += " << c.b.as_text(18);
	}
}

TEST(attotime, subtraction_borrows)
{
	// In the first row 0.5 s - 0.7 s leaves -0.2 s of attoseconds, so a second is borrowed and 0.8
	// s remains. A never on the left stays the exact never pair: 1,300,000,000 s less 1,000 s does
	// not become 1,299,999,000 s.
	struct { attotime a, b, difference; } const cases[] = {
		{ attotime(1, HALF), attotime(0, 700'000'000'000'000'000), attotime(0, 800'000'000'000'000'000) },
		{ attotime(5, 7), attotime(2, 3), attotime(3, 4) },
		{ attotime::zero, attotime(0, 250'000'000'000'000'000), attotime(-1, 750'000'000'000'000'000) },
		{ attotime::never, attotime(0, 1), attotime::never },
		{ attotime(1'300'000'000, 0), attotime(1'000, 0), attotime::never },
		// the right side is not tested for never
		{ attotime(5, 0), attotime::never, attotime(-999'999'995, 0) },
	};
	for (auto const &c : cases)
	{
		EXPECT_EQ(c.difference, c.a - c.b) << c.a.as_text(18) << " - " << c.b.as_text(18);
		attotime in_place = c.a;
		in_place -= c.b;
		EXPECT_EQ(c.difference, in_place) << c.a.as_text(18) << " -= " << c.b.as_text(18);
	}
}

TEST(attotime, multiply)
{
	// The rows fix the order of the tests: never wins over a factor of 0, then a factor of 0 gives
	// zero even for a negative time, and a negative time with a factor of 2 gives never. A finite
	// time saturates by its product: 600,000,000 s x 2 is too large, while 499,999,999.5 s x 2 is
	// 999,999,999 s and stays finite.
	struct { attotime t; std::uint32_t factor; attotime product; } const cases[] = {
		{ attotime::never, 0, attotime::never },
		{ attotime(1'500'000'000, 7), 1, attotime::never },
		{ attotime(2, HALF), 0, attotime::zero },
		{ attotime(0, HALF), 3, attotime(1, HALF) },
		{ attotime(600'000'000, 0), 2, attotime::never },
		{ attotime(499'999'999, HALF), 2, attotime(999'999'999, 0) },
		{ attotime(-1, 0), 0, attotime::zero },
		{ attotime(-1, 0), 2, attotime::never },
		// the low and high digits carry into each other
		{ attotime(1, 123'456'789'012'345'678), 1'000, attotime(1'123, 456'789'012'345'678'000) },
		// 0.999999999999999999 s x 1000 is 999.999999999999999 s
		{ attotime(0, MAX_AS), 1'000, attotime(999, 999'999'999'999'999'000) },
		// x 4000000000 it is 3999999999.999999996 s: beyond the largest finite time
		{ attotime(0, MAX_AS), 4'000'000'000U, attotime::never },
	};
	for (auto const &c : cases)
	{
		// multiply() changes the object and also returns the result, so the returned value, the
		// object and the separate operator are compared in turn.
		attotime in_place = c.t;
		EXPECT_EQ(c.product, in_place.multiply(c.factor)) << c.t.as_text(18) << " * " << c.factor;
		EXPECT_EQ(c.product, in_place) << c.t.as_text(18) << " * " << c.factor;
		EXPECT_EQ(c.product, c.t * c.factor) << c.t.as_text(18) << " * " << c.factor;
	}
}

TEST(attotime, divide_rounds_the_last_digit)
{
	// The remainder is compared with half the divisor in whole numbers, and reaching that half
	// rounds up. 6 / 4 is 1 with 2 left, which meets the half of 2 and gives 2; 5 / 4 leaves 1 and
	// stays 1. With a divisor of 1 the half is 0, which a remainder of 0 already meets. A divisor
	// of 0 leaves the time as it was.
	struct { attotime t; std::uint32_t divisor; attotime quotient; } const cases[] = {
		{ attotime(3, 7), 0, attotime(3, 7) },
		{ attotime::never, 0, attotime::never },
		{ attotime::never, 5, attotime::never },
		{ attotime(1, 0), 3, attotime(0, 333'333'333'333'333'334) },
		{ attotime(1, 0), 2, attotime(0, HALF) },
		{ attotime(1, 0), 4, attotime(0, 250'000'000'000'000'000) },
		{ attotime(7, 0), 2, attotime(3, HALF) },
		{ attotime(1'000, 0), 60, attotime(16, 666'666'666'666'666'667) },
		// the halving truncates: a divisor of 1 always adds one attosecond
		{ attotime(2, HALF), 1, attotime(2, HALF + 1) },
		{ attotime(0, MAX_AS), 1, attotime(1, 0) },
		{ attotime::zero, 1, attotime(0, 1) },
		// a divisor of 3 rounds a remainder of 1 up
		{ attotime(0, 1), 3, attotime(0, 1) },
		{ attotime(0, 2), 3, attotime(0, 1) },
		{ attotime(0, 4), 4, attotime(0, 1) },
		{ attotime(0, 6), 4, attotime(0, 2) },
		{ attotime(0, 5), 4, attotime(0, 1) },
		// a negative time is divided as its magnitude
		{ attotime(-1, HALF), 2, attotime(-1, 750'000'000'000'000'000) },
	};
	for (auto const &c : cases)
	{
		attotime in_place = c.t;
		EXPECT_EQ(c.quotient, in_place.divide(c.divisor)) << c.t.as_text(18) << " / " << c.divisor;
		EXPECT_EQ(c.quotient, in_place) << c.t.as_text(18) << " / " << c.divisor;
		EXPECT_EQ(c.quotient, c.t / c.divisor) << c.t.as_text(18) << " / " << c.divisor;
	}

	// multiply then divide, as the frame pacing does
	attotime now(10, 0);
	// Multiplying first keeps the division's rounding to the very end, but the product in between
	// must stay finite: from 1,000,000 s upwards, x 1,000 would saturate, and divide() keeps never
	// as never.
	now.multiply(1'000).divide(2'000);
	EXPECT_EQ(attotime(5, 0), now);
}


TEST(attotime, ticks)
{
	EXPECT_EQ(attotime::never, attotime::from_ticks(5, 0));
	EXPECT_EQ(attotime(0, 750'000'000'000'000'000), attotime::from_ticks(3, 4));
	// Ten ticks at 4 Hz are two whole seconds and two ticks left over, each a quarter of a second.
	EXPECT_EQ(attotime(2, HALF), attotime::from_ticks(10, 4));
	EXPECT_EQ(attotime::zero, attotime::from_ticks(0, 3));
	// the period is truncated first: 7 ticks at 3 Hz
	EXPECT_EQ(attotime(2, 333'333'333'333'333'333), attotime::from_ticks(7, 3));
	// seconds the time cannot hold
	EXPECT_EQ(attotime::never, attotime::from_ticks(std::numeric_limits<std::uint64_t>::max(), 1));
	EXPECT_EQ(attotime(999'999'999, 0), attotime::from_ticks(999'999'999, 1));

	EXPECT_EQ(10U, attotime(2, HALF).as_ticks(4));
	EXPECT_EQ(0U, attotime::zero.as_ticks(1'000'000));
	// The count is above what a signed 32-bit number holds, so neither the clock nor the result
	// may pass through one.
	EXPECT_EQ(3'000'000'000U, attotime(1, 0).as_ticks(3'000'000'000U));
	// 0.999999999999999999 s at 4 GHz: 3999999999.999999996 cycles, truncated
	EXPECT_EQ(3'999'999'999U, attotime(0, MAX_AS).as_ticks(4'000'000'000U));
	// round trip at a clock whose period is exact
	EXPECT_EQ(1'234'567U, attotime::from_ticks(1'234'567, 4'000'000).as_ticks(4'000'000));
	// At 4 MHz a tick is exactly 250,000,000,000 attoseconds, so no truncation builds up over
	// 1,234,567 of them.
	EXPECT_EQ(attotime(0, 308'641'750'000'000'000), attotime::from_ticks(1'234'567, 4'000'000));
}

TEST(attotime, frequencies)
{
	EXPECT_DOUBLE_EQ(4.0, attotime(0, 250'000'000'000'000'000).as_hz());
	EXPECT_DOUBLE_EQ(0.5, attotime(2, 0).as_hz());
	EXPECT_EQ(0.0, attotime::never.as_hz());
	// The zero period is not special-cased into a finite number: callers get infinity and have to
	// expect it.
	EXPECT_TRUE(std::isinf(attotime::zero.as_hz()));
	EXPECT_DOUBLE_EQ(1.0, attotime(0, ATTOSECONDS_PER_MILLISECOND).as_khz());
	EXPECT_DOUBLE_EQ(0.0005, attotime(2, 0).as_khz());
	EXPECT_DOUBLE_EQ(1.0, attotime(0, ATTOSECONDS_PER_MICROSECOND).as_mhz());
	EXPECT_EQ(0.0, attotime::never.as_mhz());
	// the truncated period makes the frequency a hair higher
	EXPECT_NEAR(3'579'545.0, attotime::from_frequency(3'579'545).as_hz(), 0.001);
}

TEST(attotime, other_units)
{
	attotime const t = attotime::from_msec(1'500);
	EXPECT_EQ(attotime(1, HALF), t);
	// These three give the part within the current second, not the whole time: 1.5 s answers 500
	// ms, not 1,500.
	EXPECT_EQ(500U, t.msec());
	EXPECT_EQ(500'000U, t.usec());
	EXPECT_EQ(500'000'000U, t.nsec());
	EXPECT_EQ(attotime(2, 250'000'000'000'000'000), attotime::from_double(2.25));
	// Unlike the integer conversions below, from_double() normalises: -0.5 is stored as -1 s plus
	// half a second.
	EXPECT_EQ(attotime(-1, HALF), attotime::from_double(-0.5));
	EXPECT_EQ(attotime(7, 0), attotime::from_seconds(7));
	EXPECT_EQ(attotime(2, 1'000'000'000), attotime::from_nsec(2'000'000'001));
	EXPECT_EQ(attotime(3, 4'000'000'000'000), attotime::from_usec(3'000'004));
	// counts truncate toward zero, without normalisation
	EXPECT_EQ(attotime(0, -1'500'000'000'000'000), attotime::from_usec(-1'500));
	// -1,001 ms stays as -1 s and -1 ms, both parts negative, where a normalised time would hold
	// -2 s and 999 ms.
	EXPECT_EQ(attotime(-1, -ATTOSECONDS_PER_MILLISECOND), attotime::from_msec(-1'001));
	// doubles the seconds field cannot hold
	EXPECT_EQ(attotime::never, attotime::from_double(1e10));
	// Converting a NaN to an integer is undefined in C++, so it has to be settled before any cast.
	EXPECT_EQ(attotime::never, attotime::from_double(std::nan("")));
	// The low end clamps to the smallest seconds value, as there is no negative counterpart of
	// never.
	EXPECT_EQ(attotime(INT32_MIN, 0), attotime::from_double(-1e12));

	EXPECT_DOUBLE_EQ(1.5, attotime(1, HALF).as_double());
	EXPECT_DOUBLE_EQ(-0.25, attotime(-1, 750'000'000'000'000'000).as_double());

	// attoseconds, clamped to one second either way
	EXPECT_EQ(5, attotime(0, 5).as_attoseconds());
	// -1 s + 0.75 s is -0.25 s, within the one-second limit, so the value comes back exact.
	EXPECT_EQ(-250'000'000'000'000'000, attotime(-1, 750'000'000'000'000'000).as_attoseconds());
	EXPECT_EQ(ATTOSECONDS_PER_SECOND, attotime(3, 0).as_attoseconds());
	EXPECT_EQ(-ATTOSECONDS_PER_SECOND, attotime(-5, 0).as_attoseconds());
}


TEST(attotime, as_text)
{
	// The never text is padded with spaces to the precision but not cut below its own seven
	// characters. For negative times the two stored parts are printed as they are: -1 s with 0.75
	// s reads "-1.75", though as_double() gives -0.25 for the same pair.
	struct { attotime t; unsigned precision; char const *text; } const cases[] = {
		{ attotime::never, 9, "(never)  " },
		{ attotime::never, 0, "(never)" },
		{ attotime::never, 12, "(never)     " },
		{ attotime(1, HALF), 9, "1.500000000" },
		{ attotime(7, 900'000'000'000'000'000), 0, "7" },
		{ attotime(1, HALF), 12, "1.500000000000" },
		{ attotime(12, 345'678'901'234'567'891), 1, "12.3" },
		{ attotime(12, 345'678'901'234'567'891), 3, "12.345" },
		{ attotime(12, 345'678'901'234'567'891), 9, "12.345678901" },
		{ attotime(12, 345'678'901'234'567'891), 10, "12.3456789012" },
		{ attotime(12, 345'678'901'234'567'891), 15, "12.345678901234567" },
		{ attotime(12, 345'678'901'234'567'891), 18, "12.345678901234567891" },
		{ attotime(0, 1), 18, "0.000000000000000001" },
		{ attotime(0, 999'999'999'999'999'999), 9, "0.999999999" },  // truncated, never rounded
		// only the exact never pair prints as never
		{ attotime(1'000'000'000, 5), 3, "1000000000.000" },
		{ attotime(-1, 750'000'000'000'000'000), 2, "-1.75" },
		// there are no more than 18 digits to show
		{ attotime(12, 345'678'901'234'567'891), 25, "12.345678901234567891" },
		{ attotime(INT32_MIN, MAX_AS), 18, "-2147483648.999999999999999999" },
	};
	for (auto const &c : cases)
		EXPECT_STREQ(c.text, c.t.as_text(c.precision)) << c.precision;
	// Without an argument the precision is nine digits, down to the nanosecond.
	EXPECT_STREQ("3.000000000", attotime(3, 0).as_text());
}

TEST(attotime, as_text_keeps_eight_results)
{
	char const *results[9];
	// Keeps the pointers, not copies of the texts, so that the checks below can see which buffer
	// each call used.
	for (int i = 0; i < 9; ++i)
		results[i] = attotime(i, 0).as_text(0);

	// The set compares addresses, so eight entries mean eight separate buffers.
	std::set<char const *> const distinct(results, results + 8);
	EXPECT_EQ(8U, distinct.size());
	// Starts at 1 because the ninth call has already written "8" over the text of result 0.
	for (int i = 1; i < 8; ++i)
		EXPECT_EQ(std::to_string(i), results[i]);

	// the ninth call reuses the buffer of the first
	EXPECT_EQ(results[0], results[8]);
	EXPECT_STREQ("8", results[0]);
}

TEST(attotime, as_timecode)
{
	// Here, unlike as_text(), a negative time is printed as its magnitude behind a sign: for -1 s
	// with 0.75 s, 10^18 less the attoseconds leaves 0.25 s and one second is taken off, giving
	// "-0000.250,000,000". Seconds are padded to four digits and grow beyond that, digits below a
	// nanosecond are dropped, and never prints as a plain number. The magnitude of INT32_MIN does
	// not fit in 32 signed bits, so the sign cannot be removed in that type.
	struct { attotime t; char const *text; } const cases[] = {
		{ attotime(12, 345'678'901'000'000'000), "0012.345,678,901" },
		{ attotime(12, 345'678'901'999'999'999), "0012.345,678,901" },
		{ attotime(-1, 750'000'000'000'000'000), "-0000.250,000,000" },
		{ attotime(-2, 0), "-0002.000,000,000" },
		{ attotime::zero, "0000.000,000,000" },
		{ attotime(12'345, ATTOSECONDS_PER_MILLISECOND), "12345.001,000,000" },
		{ attotime(0, 1'000'000'000), "0000.000,000,001" },
		{ attotime::never, "1000000000.000,000,000" },
		{ attotime(INT32_MIN, 0), "-2147483648.000,000,000" },
		// attoseconds a script stored unchecked: 10^18 - (-2^63) wraps to
		// -8,223,372,036,854,775,808, shown as it stands
		{ attotime(-1, INT64_MIN), "-0000.-8223,-372,-36" },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.text, c.t.as_timecode());
}

} // anonymous namespace
