// Emulated time: whole seconds plus attoseconds (10^-18 s).
//
// A plain value with saturating arithmetic: every value whose seconds exceed
// 999999999 counts as never, the moment that will not come.  Emulated time
// has nothing to do with host time; it only advances when the scheduler runs
// devices.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

using attoseconds_t = std::int64_t;

constexpr attoseconds_t ATTOSECONDS_PER_SECOND = 1'000'000'000'000'000'000;
constexpr attoseconds_t ATTOSECONDS_PER_MILLISECOND = ATTOSECONDS_PER_SECOND / 1'000;
constexpr attoseconds_t ATTOSECONDS_PER_MICROSECOND = ATTOSECONDS_PER_SECOND / 1'000'000;
constexpr attoseconds_t ATTOSECONDS_PER_NANOSECOND = ATTOSECONDS_PER_SECOND / 1'000'000'000;


class attotime
{
public:
	static constexpr std::int32_t MAX_SECONDS = 999'999'999;
	static constexpr attoseconds_t MAX_ATTOSECONDS = ATTOSECONDS_PER_SECOND - 1;

	static attotime const zero;
	static attotime const never;

	constexpr attotime() noexcept = default;
	// the fields are stored as given, without normalisation
	constexpr attotime(std::int32_t seconds, attoseconds_t attoseconds) noexcept : m_seconds(seconds), m_attoseconds(attoseconds) { }

	constexpr std::int32_t seconds() const noexcept { return m_seconds; }
	constexpr attoseconds_t attoseconds() const noexcept { return m_attoseconds; }

	constexpr bool is_zero() const noexcept { return !m_seconds && !m_attoseconds; }
	constexpr bool is_never() const noexcept { return m_seconds > MAX_SECONDS; }

	// conversions to other units
	double as_double() const noexcept { return double(m_seconds) + double(m_attoseconds) * 1e-18; }
	constexpr attoseconds_t as_attoseconds() const noexcept;
	std::uint64_t as_ticks(std::uint32_t frequency) const noexcept;
	double as_hz() const noexcept;
	double as_khz() const noexcept;
	double as_mhz() const noexcept;
	// parts of the fraction
	constexpr std::uint32_t msec() const noexcept { return std::uint32_t(m_attoseconds / ATTOSECONDS_PER_MILLISECOND); }
	constexpr std::uint32_t usec() const noexcept { return std::uint32_t(m_attoseconds / ATTOSECONDS_PER_MICROSECOND); }
	constexpr std::uint32_t nsec() const noexcept { return std::uint32_t(m_attoseconds / ATTOSECONDS_PER_NANOSECOND); }

	// texts: as_text returns one of 8 rotating buffers of this thread (so 8
	// results stay valid together); as_timecode gives "[-]SSSS.mmm,uuu,nnn"
	char const *as_text(unsigned precision = 9) const;
	std::string as_timecode() const;

	// conversions from other units
	static constexpr attotime from_frequency(std::int32_t frequency) noexcept;
	static constexpr attotime from_ticks(std::uint64_t ticks, std::uint32_t frequency) noexcept;
	static constexpr attotime from_seconds(std::int32_t seconds) noexcept { return attotime(seconds, 0); }
	static constexpr attotime from_msec(std::int64_t msec) noexcept { return attotime(std::int32_t(msec / 1'000), (msec % 1'000) * ATTOSECONDS_PER_MILLISECOND); }
	static constexpr attotime from_usec(std::int64_t usec) noexcept { return attotime(std::int32_t(usec / 1'000'000), (usec % 1'000'000) * ATTOSECONDS_PER_MICROSECOND); }
	static constexpr attotime from_nsec(std::int64_t nsec) noexcept { return attotime(std::int32_t(nsec / 1'000'000'000), (nsec % 1'000'000'000) * ATTOSECONDS_PER_NANOSECOND); }
	static attotime from_double(double seconds) noexcept;

	// arithmetic, saturating to never
	constexpr attotime &operator+=(attotime const &that) noexcept;
	constexpr attotime &operator-=(attotime const &that) noexcept;
	constexpr attotime &multiply(std::uint32_t factor) noexcept;
	constexpr attotime &divide(std::uint32_t divisor) noexcept;
	constexpr attotime &operator*=(std::uint32_t factor) noexcept { return multiply(factor); }
	constexpr attotime &operator/=(std::uint32_t divisor) noexcept { return divide(divisor); }

	friend constexpr attotime operator+(attotime left, attotime const &right) noexcept { return left += right; }
	friend constexpr attotime operator-(attotime left, attotime const &right) noexcept { return left -= right; }
	friend constexpr attotime operator*(attotime left, std::uint32_t factor) noexcept { return left.multiply(factor); }
	friend constexpr attotime operator/(attotime left, std::uint32_t divisor) noexcept { return left.divide(divisor); }

	// seconds first, then attoseconds, both signed
	friend constexpr bool operator==(attotime const &, attotime const &) noexcept = default;
	friend constexpr std::strong_ordering operator<=>(attotime const &, attotime const &) noexcept = default;

	// the fields are registered directly for save states
	std::int32_t m_seconds = 0;
	attoseconds_t m_attoseconds = 0;

private:
	static constexpr std::uint64_t SPLIT = 1'000'000'000;
};

inline constexpr attotime attotime::zero(0, 0);
inline constexpr attotime attotime::never(MAX_SECONDS + 1, 0);


//-------------------------------------------------
//  as_attoseconds - the time as a signed 64-bit
//  attosecond count, clamped to +/- one second
//-------------------------------------------------

constexpr attoseconds_t attotime::as_attoseconds() const noexcept
{
	if (!m_seconds)
		return m_attoseconds;
	else if (m_seconds == -1)
		return m_attoseconds - ATTOSECONDS_PER_SECOND;
	else if (m_seconds > 0)
		return ATTOSECONDS_PER_SECOND;
	else
		return -ATTOSECONDS_PER_SECOND;
}


//-------------------------------------------------
//  from_frequency - the period of one cycle;
//  never for zero or negative frequencies
//-------------------------------------------------

constexpr attotime attotime::from_frequency(std::int32_t frequency) noexcept
{
	if (frequency > 1)
		return attotime(0, attoseconds_t(std::uint64_t(ATTOSECONDS_PER_SECOND) / std::uint64_t(frequency)));
	else if (frequency == 1)
		return attotime(1, 0);
	else
		return never;
}


//-------------------------------------------------
//  from_ticks - the time of a number of cycles of
//  a clock; the period is truncated first
//-------------------------------------------------

constexpr attotime attotime::from_ticks(std::uint64_t ticks, std::uint32_t frequency) noexcept
{
	if (!frequency)
		return never;
	attoseconds_t const period = attoseconds_t(std::uint64_t(ATTOSECONDS_PER_SECOND) / frequency);
	if (ticks < frequency)
		return attotime(0, attoseconds_t(ticks) * period);
	std::uint64_t const seconds = ticks / frequency;
	if (seconds > std::uint64_t(MAX_SECONDS))
		return never;
	return attotime(std::int32_t(seconds), period * attoseconds_t(ticks % frequency));
}


//-------------------------------------------------
//  operator+= - add with carry; never when either
//  side is never or the seconds overflow
//-------------------------------------------------

constexpr attotime &attotime::operator+=(attotime const &that) noexcept
{
	if ((m_seconds > MAX_SECONDS) || (that.m_seconds > MAX_SECONDS))
		return *this = never;

	m_attoseconds += that.m_attoseconds;
	std::int64_t seconds = std::int64_t(m_seconds) + that.m_seconds;
	if (m_attoseconds >= ATTOSECONDS_PER_SECOND)
	{
		m_attoseconds -= ATTOSECONDS_PER_SECOND;
		++seconds;
	}
	if (seconds > MAX_SECONDS)
		return *this = never;
	m_seconds = std::int32_t(seconds);
	return *this;
}


//-------------------------------------------------
//  operator-= - subtract with borrow; only the
//  left side is tested for never
//-------------------------------------------------

constexpr attotime &attotime::operator-=(attotime const &that) noexcept
{
	if (m_seconds > MAX_SECONDS)
		return *this = never;

	m_attoseconds -= that.m_attoseconds;
	std::int64_t seconds = std::int64_t(m_seconds) - that.m_seconds;
	if (m_attoseconds < 0)
	{
		m_attoseconds += ATTOSECONDS_PER_SECOND;
		--seconds;
	}
	m_seconds = std::int32_t(seconds);
	return *this;
}


//-------------------------------------------------
//  multiply - multiply by an unsigned factor in
//  three 10^9 digits; never on overflow
//-------------------------------------------------

constexpr attotime &attotime::multiply(std::uint32_t factor) noexcept
{
	if (m_seconds > MAX_SECONDS)
		return *this = never;
	if (!factor)
		return *this = zero;

	std::uint64_t const high = std::uint64_t(m_attoseconds) / SPLIT;
	std::uint64_t const low = std::uint64_t(m_attoseconds) % SPLIT;
	std::uint64_t const low_product = std::uint64_t(factor) * low;
	std::uint64_t const high_product = std::uint64_t(factor) * high + low_product / SPLIT;
	// a negative seconds field reads as a huge unsigned value and ends in never
	std::uint64_t const seconds = std::uint64_t(factor) * std::uint32_t(m_seconds) + high_product / SPLIT;
	if (seconds >= std::uint64_t(MAX_SECONDS) + 1)
		return *this = never;

	m_seconds = std::int32_t(seconds);
	m_attoseconds = attoseconds_t((high_product % SPLIT) * SPLIT + low_product % SPLIT);
	return *this;
}


//-------------------------------------------------
//  divide - divide by an unsigned divisor in
//  three 10^9 digits, rounding the last
//-------------------------------------------------

constexpr attotime &attotime::divide(std::uint32_t divisor) noexcept
{
	if (m_seconds > MAX_SECONDS)
		return *this = never;
	if (!divisor)
		return *this;

	// a negative time is divided as its magnitude and negated back
	bool const negative = m_seconds < 0;
	if (negative)
		*this = zero - *this;

	std::uint64_t const high = std::uint64_t(m_attoseconds) / SPLIT;
	std::uint64_t const low = std::uint64_t(m_attoseconds) % SPLIT;
	std::uint64_t const seconds = std::uint64_t(std::uint32_t(m_seconds)) / divisor;
	std::uint64_t const t1 = (std::uint64_t(std::uint32_t(m_seconds)) % divisor) * SPLIT + high;
	std::uint64_t const t2 = (t1 % divisor) * SPLIT + low;
	std::uint64_t attoseconds = (t1 / divisor) * SPLIT + t2 / divisor;

	// round on the remainder; halving the divisor truncates, so a divisor of
	// 1 always adds one attosecond
	if ((t2 % divisor) >= (divisor / 2))
		++attoseconds;

	if (attoseconds >= std::uint64_t(ATTOSECONDS_PER_SECOND))
		*this = attotime(std::int32_t(seconds + 1), 0);
	else
		*this = attotime(std::int32_t(seconds), attoseconds_t(attoseconds));

	if (negative)
		*this = zero - *this;
	return *this;
}
