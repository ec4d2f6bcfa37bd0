// Calendar and file-time conversion.
#include "timeconv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>


namespace {

// Checks the calendar arithmetic from the bottom up: month lengths, day counts from year one, then
// whole dates turned into ticks of 100 ns around 1970, and last the shift from a 1601 epoch to the
// 1970 one. The date tests go through this helper, which reduces the returned time point to its
// bare count so that it compares with plain integers. Its flag picks between throwing on a bad
// field and forcing the field into range.
std::int64_t ticks_of(calendar_datetime const &dt, bool clamp)
{
	return datetime_to_ticks(dt, clamp).time_since_epoch().count();
}

// 86,400 seconds of 10,000,000 ticks each.
constexpr std::int64_t DAY = 864'000'000'000; // ticks in one day

TEST(timeconv, days_in_month_follows_gregorian_leap_rule)
{
	// February covers each branch of the rule: 2024 divides by 4, 1900 and 2100 by 100 but not
	// 400, 2000 and 1600 by 400.
	struct { int month; int year; int days; } const cases[] = {
		{ 1, 2021, 31 }, { 2, 2021, 28 }, { 3, 2021, 31 }, { 4, 2021, 30 },
		{ 5, 2021, 31 }, { 6, 2021, 30 }, { 7, 2021, 31 }, { 8, 2021, 31 },
		{ 9, 2021, 30 }, { 10, 2021, 31 }, { 11, 2021, 30 }, { 12, 2021, 31 },
		{ 2, 2024, 29 }, { 2, 2000, 29 }, { 2, 1900, 28 }, { 2, 2100, 28 }, { 2, 1600, 29 } };
	for (auto const &c : cases)
		EXPECT_EQ(c.days, days_in_month(c.month, c.year)) << c.month << "/" << c.year;
}

TEST(timeconv, days_since_year_one)
{
	// The count is zero-based, and the arguments run year, month, day, whereas days_in_month takes
	// the month first.
	EXPECT_EQ(0, days_since_year_one(1, 1, 1));
	EXPECT_EQ(31, days_since_year_one(1, 2, 1));
	EXPECT_EQ(365, days_since_year_one(2, 1, 1));
	// 1969 years of 365 days plus 492 - 19 + 4 leap days
	EXPECT_EQ(719162, days_since_year_one(1970, 1, 1));
	// 2000 is a leap year: January 31 + February 29
	EXPECT_EQ(days_since_year_one(2000, 1, 1) + 60, days_since_year_one(2000, 3, 1));
}

TEST(timeconv, strict_conversion_of_valid_dates)
{
	// The 1601 row is 369 * 365 + 89 leap days = 134,774 days before 1970, times DAY.
	struct { calendar_datetime dt; std::int64_t ticks; } const cases[] = {
		{ { 1970, 1, 1, 0, 0, 0 }, 0 },
		{ { 1970, 1, 2, 0, 0, 0 }, 864'000'000'000 },
		{ { 1970, 1, 1, 0, 0, 1 }, 10'000'000 },
		{ { 1970, 1, 1, 23, 59, 59 }, 86'399 * 10'000'000LL },
		{ { 1969, 12, 31, 0, 0, 0 }, -DAY },
		// 30 years including the 7 leap days 1972..1996
		{ { 2000, 1, 1, 0, 0, 0 }, (30 * 365 + 7) * DAY },
		{ { 2000, 2, 29, 12, 0, 0 }, (30 * 365 + 7 + 59) * DAY + 12 * 3600 * 10'000'000LL },
		{ { 1601, 1, 1, 0, 0, 0 }, -116'444'736'000'000'000 } };
	for (auto const &c : cases)
	{
		EXPECT_EQ(c.ticks, ticks_of(c.dt, false)) << c.dt.year << "-" << c.dt.month << "-" << c.dt.day_of_month;
		EXPECT_EQ(c.ticks, ticks_of(c.dt, true)) << c.dt.year << "-" << c.dt.month << "-" << c.dt.day_of_month;
	}
}

TEST(timeconv, strict_conversion_names_the_first_bad_field)
{
	// The row with every field but the year bad must report the month: the day's limit depends on
	// it, so it has to be checked first. Second 60 is refused, so leap seconds have no
	// representation.
	struct { calendar_datetime dt; char const *message; } const cases[] = {
		{ { 1900, 2, 29, 0, 0, 0 }, "invalid dt.day_of_month" },
		{ { 2021, 4, 31, 0, 0, 0 }, "invalid dt.day_of_month" },
		{ { 2021, 1, 0, 0, 0, 0 }, "invalid dt.day_of_month" },
		{ { 2000, 13, 1, 0, 0, 0 }, "invalid dt.month" },
		{ { 2000, 0, 1, 0, 0, 0 }, "invalid dt.month" },
		{ { 2000, 13, 40, 24, 60, 60 }, "invalid dt.month" },
		{ { 2000, 1, 1, 24, 0, 0 }, "invalid dt.hour" },
		{ { 2000, 1, 1, -1, 0, 0 }, "invalid dt.hour" },
		{ { 2000, 1, 1, 23, 60, 0 }, "invalid dt.minute" },
		{ { 2000, 1, 1, 23, 59, 60 }, "invalid dt.second" },
		{ { 2000, 1, 1, 23, 59, -1 }, "invalid dt.second" } };
	for (auto const &c : cases)
	{
		try
		{
			datetime_to_ticks(c.dt, false);
			ADD_FAILURE() << "no exception for " << c.message;
		}
		catch (std::out_of_range const &e)
		{
			// Wrapping one side in std::string compares the text; two char pointers would compare
			// addresses.
			EXPECT_EQ(std::string(c.message), e.what());
		}
	}
}

TEST(timeconv, clamped_conversion_forces_fields_into_range)
{
	calendar_datetime const wild{ 2021, 2, 31, 25, 61, 61 };
	calendar_datetime const tame{ 2021, 2, 28, 23, 59, 59 };
	EXPECT_EQ(ticks_of(tame, false), ticks_of(wild, true));

	// month first, then the day against the clamped month's length
	EXPECT_EQ(ticks_of({ 2021, 12, 31, 0, 0, 0 }, false), ticks_of({ 2021, 14, 35, 0, 0, 0 }, true));
	// The lower bounds differ: month and day rise to 1, the time fields to 0.
	EXPECT_EQ(ticks_of({ 2021, 1, 1, 0, 0, 0 }, false), ticks_of({ 2021, -3, -5, -1, -1, -1 }, true));
	EXPECT_EQ(ticks_of({ 2024, 2, 29, 0, 0, 0 }, false), ticks_of({ 2024, 2, 30, 0, 0, 0 }, true));
}

TEST(timeconv, extreme_years_saturate_instead_of_wrapping)
{
	// 64-bit ticks reach only some 29,000 years either side of 1970. The year is not a refused
	// field, so even strict mode saturates here rather than throws.
	EXPECT_EQ(std::numeric_limits<std::int64_t>::max(), ticks_of({ std::numeric_limits<std::int32_t>::max(), 12, 31, 23, 59, 59 }, false));
	EXPECT_EQ(std::numeric_limits<std::int64_t>::min(), ticks_of({ std::numeric_limits<std::int32_t>::min(), 1, 1, 0, 0, 0 }, true));
}

TEST(timeconv, file_times_from_1601)
{
	EXPECT_EQ(0, ticks_since_1601_to_time_point(116'444'736'000'000'000).time_since_epoch().count());
	EXPECT_EQ(-116'444'736'000'000'000, ticks_since_1601_to_time_point(0).time_since_epoch().count());
	EXPECT_EQ(DAY + 5, ticks_since_1601_to_time_point(116'444'736'000'000'000 + DAY + 5).time_since_epoch().count());
	// Subtracting the 1601 offset from the minimum would overflow, so the result stays at the
	// minimum.
	EXPECT_EQ(std::numeric_limits<std::int64_t>::min(), ticks_since_1601_to_time_point(std::numeric_limits<std::int64_t>::min()).time_since_epoch().count());

	// the result is a time point of the system clock with its 1970 epoch
	std::chrono::system_clock::time_point const t = ticks_since_1601_to_time_point(116'444'736'000'000'000 + 10'000'000);
	EXPECT_EQ(1, std::chrono::system_clock::to_time_t(t));
}

} // anonymous namespace
