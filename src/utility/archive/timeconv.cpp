// Calendar dates and file times converted to the system clock.
#include "timeconv.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <stdexcept>


namespace {

constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;

constexpr bool is_leap_year(std::int64_t year) noexcept
{
	return ((year % 4) == 0) && (((year % 100) != 0) || ((year % 400) == 0));
}

// the tick count of a day number and a time of day, saturated at the limits of
// the 64-bit range so that far-off years give the nearest representable time
std::int64_t to_ticks(std::int64_t days, std::int64_t hour, std::int64_t minute, std::int64_t second) noexcept
{
	std::int64_t result;
	if (__builtin_mul_overflow(days, 1440, &result)
			|| __builtin_add_overflow(result, hour * 60 + minute, &result)
			|| __builtin_mul_overflow(result, 60, &result)
			|| __builtin_add_overflow(result, second, &result)
			|| __builtin_mul_overflow(result, TICKS_PER_SECOND, &result))
	{
		return (days < 0) ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
	}
	return result;
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) noexcept
{
	std::int64_t result;
	if (__builtin_add_overflow(a, b, &result))
		return (b < 0) ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
	return result;
}

// Where the runtime library's time value 0 lies, in ticks since 1970-01-01:
// zero on every host that counts time values from 1970.
std::int64_t compute_epoch_adjustment() noexcept
{
	std::time_t const zero = 0;
	std::tm broken;
	if (!gmtime_r(&zero, &broken))
		return 0;
	std::int64_t const year = std::int64_t(broken.tm_year) + 1900;
	std::int64_t const days = days_since_year_one(year, 1, 1) + broken.tm_yday - days_since_year_one(1970, 1, 1);
	return to_ticks(days, broken.tm_hour, broken.tm_min, broken.tm_sec);
}

std::int64_t epoch_adjustment() noexcept
{
	static std::int64_t const adjustment = compute_epoch_adjustment();
	return adjustment;
}

// computed before main so that later calls only read it
[[maybe_unused]] std::int64_t const f_epoch_adjustment_init = epoch_adjustment();

} // anonymous namespace


int days_in_month(int month, std::int64_t year) noexcept
{
	switch (month)
	{
	case 4: case 6: case 9: case 11:
		return 30;
	case 2:
		return is_leap_year(year) ? 29 : 28;
	default:
		return 31;
	}
}


std::int64_t days_since_year_one(std::int64_t year, int month, int day) noexcept
{
	std::int64_t const y = year - 1;
	std::int64_t result = (365 * y) + (y / 4) - (y / 100) + (y / 400);
	int const months_before = std::min(month - 1, 12);
	for (int m = 1; m <= months_before; ++m)
		result += days_in_month(m, year);
	return result + day - 1;
}


tick_time_point datetime_to_ticks(calendar_datetime dt, bool clamp)
{
	if (!clamp)
	{
		if ((dt.month < 1) || (dt.month > 12))
			throw std::out_of_range("invalid dt.month");
		if ((dt.day_of_month < 1) || (dt.day_of_month > days_in_month(dt.month, dt.year)))
			throw std::out_of_range("invalid dt.day_of_month");
		if ((dt.hour < 0) || (dt.hour > 23))
			throw std::out_of_range("invalid dt.hour");
		if ((dt.minute < 0) || (dt.minute > 59))
			throw std::out_of_range("invalid dt.minute");
		if ((dt.second < 0) || (dt.second > 59))
			throw std::out_of_range("invalid dt.second");
	}
	else
	{
		// the day is clamped against the length of the already clamped month
		dt.month = std::clamp(dt.month, 1, 12);
		dt.day_of_month = std::clamp(dt.day_of_month, 1, days_in_month(dt.month, dt.year));
		dt.hour = std::clamp(dt.hour, 0, 23);
		dt.minute = std::clamp(dt.minute, 0, 59);
		dt.second = std::clamp(dt.second, 0, 59);
	}

	std::int64_t const days = days_since_year_one(dt.year, dt.month, dt.day_of_month) - days_since_year_one(1970, 1, 1);
	return tick_time_point(tick_duration(to_ticks(days, dt.hour, dt.minute, dt.second)));
}


tick_time_point ticks_since_1601_to_time_point(std::int64_t ticks) noexcept
{
	// 1601-01-01 00:00:00 lies 134774 days before 1970-01-01
	constexpr std::int64_t EPOCH_1601 = -116'444'736'000'000'000;
	return tick_time_point(tick_duration(saturating_add(saturating_add(ticks, EPOCH_1601), epoch_adjustment())));
}


std::chrono::system_clock::time_point ticks_to_system_clock(tick_time_point point) noexcept
{
	using system_duration = std::chrono::system_clock::duration;
	tick_duration ticks = point.time_since_epoch();
	if constexpr (std::ratio_less_equal_v<system_duration::period, tick_duration::period>)
	{
		// a finer system unit holds fewer ticks than the 64-bit range
		constexpr tick_duration highest = std::chrono::floor<tick_duration>(system_duration::max());
		constexpr tick_duration lowest = std::chrono::ceil<tick_duration>(system_duration::min());
		ticks = std::clamp(ticks, lowest, highest);
	}
	return std::chrono::system_clock::time_point(std::chrono::duration_cast<system_duration>(ticks));
}
