// Emulated time: conversions and texts.
#include "attotime.h"

#include "strformat.h"

#include <climits>
#include <cmath>
#include <cstdio>


//-------------------------------------------------
//  as_ticks - whole cycles of a clock of the
//  given frequency in this time
//-------------------------------------------------

std::uint64_t attotime::as_ticks(std::uint32_t frequency) const noexcept
{
	// whole cycles in the fraction: attoseconds * frequency / 10^18, worked
	// out in 10^9 digits so nothing overflows and nothing saturates
	std::uint64_t const high = std::uint64_t(m_attoseconds) / SPLIT;
	std::uint64_t const low = std::uint64_t(m_attoseconds) % SPLIT;
	std::uint64_t const low_product = std::uint64_t(frequency) * low;
	std::uint64_t const high_product = std::uint64_t(frequency) * high + low_product / SPLIT;
	return std::uint64_t(std::int64_t(m_seconds)) * frequency + high_product / SPLIT;
}


//-------------------------------------------------
//  as_hz/as_khz/as_mhz - the frequency whose
//  period this time is; 0 for never
//-------------------------------------------------

double attotime::as_hz() const noexcept
{
	if (!m_seconds)
		return double(ATTOSECONDS_PER_SECOND) / double(m_attoseconds);
	else if (is_never())
		return 0.0;
	else
		return 1.0 / as_double();
}

double attotime::as_khz() const noexcept
{
	if (!m_seconds)
		return double(ATTOSECONDS_PER_MILLISECOND) / double(m_attoseconds);
	else if (is_never())
		return 0.0;
	else
		return 0.001 / as_double();
}

double attotime::as_mhz() const noexcept
{
	if (!m_seconds)
		return double(ATTOSECONDS_PER_MICROSECOND) / double(m_attoseconds);
	else if (is_never())
		return 0.0;
	else
		return 0.000001 / as_double();
}


//-------------------------------------------------
//  from_double - whole seconds by floor, the
//  fraction truncated to attoseconds
//-------------------------------------------------

attotime attotime::from_double(double seconds) noexcept
{
	// values the seconds field cannot hold saturate instead of overflowing
	if (std::isnan(seconds) || (seconds >= double(MAX_SECONDS) + 1.0))
		return never;
	if (seconds < double(INT32_MIN))
		return attotime(INT32_MIN, 0);

	double const whole = std::floor(seconds);
	return attotime(std::int32_t(whole), attoseconds_t((seconds - whole) * double(ATTOSECONDS_PER_SECOND)));
}


//-------------------------------------------------
//  as_text - seconds with the given number of
//  fraction digits, truncated
//-------------------------------------------------

char const *attotime::as_text(unsigned precision) const
{
	// 8 buffers so that several times can be printed in one message; the
	// longest text is an eleven-character seconds part (-2147483648), the
	// point and 18 digits
	static thread_local char buffers[8][32];
	static thread_local unsigned nextbuf = 0;
	char *const buffer = buffers[nextbuf++ % 8];

	// there are no more than 18 fraction digits to show
	if (precision > 18)
		precision = 18;

	if ((m_seconds == never.m_seconds) && (m_attoseconds == never.m_attoseconds))
	{
		std::snprintf(buffer, sizeof(buffers[0]), "%-*s", int(precision), "(never)");
	}
	else if (!precision)
	{
		std::snprintf(buffer, sizeof(buffers[0]), "%d", int(m_seconds));
	}
	else if (precision <= 9)
	{
		attoseconds_t value = m_attoseconds / ATTOSECONDS_PER_NANOSECOND;
		for (unsigned digit = precision; digit < 9; ++digit)
			value /= 10;
		std::snprintf(buffer, sizeof(buffers[0]), "%d.%0*d", int(m_seconds), int(precision), int(value));
	}
	else
	{
		attoseconds_t const upper = m_attoseconds / ATTOSECONDS_PER_NANOSECOND;
		attoseconds_t lower = m_attoseconds % ATTOSECONDS_PER_NANOSECOND;
		for (unsigned digit = precision; digit < 18; ++digit)
			lower /= 10;
		std::snprintf(buffer, sizeof(buffers[0]), "%d.%09d%0*d", int(m_seconds), int(upper), int(precision - 9), int(lower));
	}
	return buffer;
}


//-------------------------------------------------
//  as_timecode - "SSSS.mmm,uuu,nnn" with a "-"
//  in front of negative times
//-------------------------------------------------

std::string attotime::as_timecode() const
{
	char const *sign = "";
	std::int64_t seconds = m_seconds;
	attoseconds_t attoseconds = m_attoseconds;
	if (seconds < 0)
	{
		sign = "-";
		if (attoseconds)
		{
			// a time made field by field may hold any attoseconds: the
			// difference wraps rather than overflows
			seconds = -seconds - 1;
			attoseconds = attoseconds_t(std::uint64_t(ATTOSECONDS_PER_SECOND) - std::uint64_t(attoseconds));
		}
		else
		{
			seconds = -seconds;
		}
	}

	attoseconds_t const nsec = attoseconds / ATTOSECONDS_PER_NANOSECOND;
	return util::string_format(
			"%s%04d.%03d,%03d,%03d",
			sign,
			seconds,
			int(nsec / 1'000'000),
			int((nsec / 1'000) % 1'000),
			int(nsec % 1'000));
}
