// Calendar dates and file times converted to the system clock.
//
// Archive formats keep file times either as broken-down calendar fields or as
// 100-nanosecond ticks since 1 January 1601. Both are converted here with
// proleptic Gregorian day arithmetic of our own, so that the result depends
// neither on the host's time zone nor on the range of its runtime library.
#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>


// 100-nanosecond ticks, the unit of file times
using tick_duration = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

// a point of the system clock in ticks since 1970-01-01 00:00:00 UTC
using tick_time_point = std::chrono::time_point<std::chrono::system_clock, tick_duration>;

// broken-down UTC date and time
struct calendar_datetime
{
	std::int32_t year = 1970;
	std::int32_t month = 1;         // 1-12
	std::int32_t day_of_month = 1;  // 1-31
	std::int32_t hour = 0;          // 0-23
	std::int32_t minute = 0;        // 0-59
	std::int32_t second = 0;        // 0-59 (no leap seconds)
};

// 28, 29, 30 or 31; months outside 1-12 count as 31-day months
int days_in_month(int month, std::int64_t year) noexcept;

// day number of a date, 1 January of year 1 being day 0
std::int64_t days_since_year_one(std::int64_t year, int month, int day) noexcept;

// convert a calendar value; without clamp an invalid field throws
// std::out_of_range naming the field, with clamp every field is forced into
// range; results beyond the 64-bit tick range saturate
tick_time_point datetime_to_ticks(calendar_datetime dt, bool clamp);

// convert a file time counted from 1601-01-01 00:00:00 UTC
tick_time_point ticks_since_1601_to_time_point(std::int64_t ticks) noexcept;

// the same point in the system clock's own unit; a point beyond the system
// clock's range (about 292 years either side of 1970 with nanoseconds) is
// clamped to its nearest end
std::chrono::system_clock::time_point ticks_to_system_clock(tick_time_point point) noexcept;
