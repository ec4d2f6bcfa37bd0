// Crystal values: the frequency of a known oscillator crystal, optionally
// multiplied or divided, as given for device clocks in machine
// configurations.
//
//     XTAL(10'738'635) / 3
//
// keeps the crystal itself (10.738635 MHz) as the base frequency, which is
// checked against the table of crystals known to exist, and 3.579545 MHz as
// the current frequency, which becomes the device's clock.
#pragma once

#include "osdcomm.h"

#include <string_view>

class crystal_value
{
public:
	constexpr explicit crystal_value(double base) noexcept : m_base(base), m_current(base) { }
	constexpr crystal_value(double base, double current) noexcept : m_base(base), m_current(current) { }

	// the crystal itself, and the frequency after multiplications and divisions
	constexpr double base() const noexcept { return m_base; }
	constexpr double dvalue() const noexcept { return m_current; }
	// the integer clock: the current frequency plus 0.001, truncated
	constexpr u32 value() const noexcept { return u32(m_current + 0.001); }

	// scaling changes only the current frequency; the crystal stays
	constexpr crystal_value operator*(int factor) const noexcept { return crystal_value(m_base, m_current * factor); }
	constexpr crystal_value operator*(double factor) const noexcept { return crystal_value(m_base, m_current * factor); }
	constexpr crystal_value operator/(int divisor) const noexcept { return crystal_value(m_base, m_current / divisor); }
	constexpr crystal_value operator/(double divisor) const noexcept { return crystal_value(m_base, m_current / divisor); }
	friend constexpr crystal_value operator*(int factor, crystal_value const &value) noexcept { return value * factor; }
	friend constexpr crystal_value operator*(double factor, crystal_value const &value) noexcept { return value * factor; }

	// returns when the base frequency is a known crystal; otherwise throws
	// emu_fatalerror naming the nearest known values and the context
	void check_known(std::string_view context) const;

	// true when the frequency is a known crystal; on failure the nearest
	// known values below and above (0 for none) are kept for report_unknown
	static bool verify(double frequency);
	[[noreturn]] static void report_unknown(double frequency, std::string_view context);

	// the last frequency accepted by verify, -1.0 before the first
	static double last_good_crystal() noexcept;

private:
	double m_base;
	double m_current;
};

using XTAL = crystal_value;
