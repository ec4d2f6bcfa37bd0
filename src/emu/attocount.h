// Emulated times as 128-bit counts of attoseconds, for the arithmetic the
// seconds-and-attoseconds form of attotime does not hold: a span divided
// into periods, a period times a count of ticks, at any span up to never.
#pragma once

#include "attotime.h"

#include <cstdint>

// a signed count of attoseconds; any time, never included, times a 64-bit
// count fits
using attocount = __int128;

// the attoseconds of a time (never counts as its seconds say)
constexpr attocount as_attocount(attotime const &t) noexcept
{
	return attocount(t.seconds()) * ATTOSECONDS_PER_SECOND + t.attoseconds();
}

// The time of a count of attoseconds: never beyond the last second a time
// holds; a negative count borrows as attotime's subtraction does (the
// attoseconds from 0 up), down to the least seconds a time can hold.
constexpr attotime from_attocount(attocount count) noexcept
{
	// spans under a second need no division, spans under nine seconds
	// divide in 64 bits
	if (count >= 0 && count < ATTOSECONDS_PER_SECOND)
		return attotime(0, attoseconds_t(count));
	if (count >= 0 && count < attocount(INT64_MAX))
		return attotime(std::int32_t(std::uint64_t(count) / std::uint64_t(ATTOSECONDS_PER_SECOND)), attoseconds_t(std::uint64_t(count) % std::uint64_t(ATTOSECONDS_PER_SECOND)));

	attocount seconds = count / ATTOSECONDS_PER_SECOND;
	attocount rest = count % ATTOSECONDS_PER_SECOND;
	if (rest < 0)
	{
		rest += ATTOSECONDS_PER_SECOND;
		--seconds;
	}
	if (seconds > attotime::MAX_SECONDS)
		return attotime::never;
	if (seconds < INT32_MIN)
		return attotime(INT32_MIN, 0);
	return attotime(std::int32_t(seconds), attoseconds_t(rest));
}
