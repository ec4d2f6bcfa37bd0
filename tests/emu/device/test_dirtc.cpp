// Tests of the real-time-clock interface: how the host's date and time are
// handed to a clock chip.

#include "device/device.h"
#include "device/dirtc.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"

#include "emu/device_test_support.h"

#include "emu/bare_root_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// a clock chip that notes what it was told
class clock_chip : public device_t, public device_rtc_interface
{
public:
	clock_chip(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void on_start() override { }

	// Returned by keeps_full_year, so a test must set it before handing over a time.
	bool full_year = false;
	// One entry per on_time_set call, oldest first, with the values in parameter order: year,
	// month, day, day of week, hour, minute, second.
	std::vector<std::vector<int>> told;

protected:
	bool keeps_full_year() const override { return full_year; }
	void on_time_set(int year, int month, int day, int day_of_week, int hour, int minute, int second) override
	{
		told.push_back({ year, month, day, day_of_week, hour, minute, second });
	}
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(RTC_ROOT, vorn_test::bare_root_device, "rtc_root", "Clock test root")
DEFINE_DEVICE_TYPE(CLOCK_CHIP, clock_chip, "clock_chip", "Clock chip")

namespace {

clock_chip::clock_chip(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, CLOCK_CHIP, tag, owner, clock)
	, device_rtc_interface(mconfig, *this)
{
}

game_driver const s_rtc_driver{
	RTC_ROOT, "0", "2026", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "rtctest" };

class RtcTest : public ::testing::Test
{
protected:
	RtcTest() : m_config(s_rtc_driver, m_options)
	{
		// the host's local time is UTC for these tests
		char const *const tz = std::getenv("TZ");
		// The text is copied because the setenv below may invalidate the pointer that getenv
		// returned.
		if (tz)
			m_saved_tz = tz;
		// Kept apart from the text, since an empty TZ and an unset one both leave m_saved_tz empty
		// but must be restored differently.
		m_had_tz = tz != nullptr;
		::setenv("TZ", "UTC", 1);
		::tzset();

		chip = &devtest::add_device<clock_chip>(m_config, m_config.root_device(), "rtc", CLOCK_CHIP, 32'768);
	}

	// The environment belongs to the whole process, so the former zone is put back for later
	// tests; tzset makes the C library read it again.
	~RtcTest() override
	{
		if (m_had_tz)
			::setenv("TZ", m_saved_tz.c_str(), 1);
		else
			::unsetenv("TZ");
		::tzset();
	}

	std::string m_saved_tz;
	bool m_had_tz = false;
	// Must stay ahead of m_config, which is constructed from it: members are initialised in
	// declaration order.
	emu_options m_options;
	machine_config m_config;
	clock_chip *chip;
};

} // anonymous namespace


TEST_F(RtcTest, HostDateAndTime)
{
	// 2024-03-05 13:14:15 UTC, a Tuesday, the 65th day of the year
	host_datetime const time(1'709'644'455);
	EXPECT_EQ(time.time, 1'709'644'455);
	// With TZ set to UTC both breakdowns must agree, so one set of expectations serves for the
	// two.
	for (auto const *fields : { &time.local_time, &time.utc_time })
	{
		EXPECT_EQ(fields->year, 2024);
		// Months count from zero here, so March is 2.
		EXPECT_EQ(fields->month, 2);
		EXPECT_EQ(fields->mday, 5);
		// Weekdays count from Sunday as 0.
		EXPECT_EQ(fields->weekday, 2);
		// The day of the year also counts from zero: 31 days of January, 29 of February and 4
		// before the 5th make 64.
		EXPECT_EQ(fields->day, 64);
		EXPECT_EQ(fields->hour, 13);
		EXPECT_EQ(fields->minute, 14);
		EXPECT_EQ(fields->second, 15);
		EXPECT_EQ(fields->is_dst, 0);
	}

	// without a value: the start of 1970, a Thursday
	host_datetime const zero;
	EXPECT_EQ(zero.time, 0);
	EXPECT_EQ(zero.utc_time.year, 1970);
	EXPECT_EQ(zero.utc_time.mday, 1);
	EXPECT_EQ(zero.utc_time.weekday, 4);
}

TEST_F(RtcTest, TheClockCountsFromOneAndKeepsTwoDigitsOfTheYear)
{
	EXPECT_STREQ(chip->interface_type(), "rtc");
	EXPECT_TRUE(chip->accepts_host_time());

	chip->set_time_from_host(host_datetime(1'709'644'455));
	ASSERT_EQ(chip->told.size(), 1u);
	// The chip's form differs from the host's: 2024 becomes 24, month 2 becomes 3, and Tuesday
	// goes from 2 to 3 because the chip counts Sunday as 1.
	EXPECT_EQ(chip->told[0], (std::vector<int>{ 24, 3, 5, 3, 13, 14, 15 }));
	// The getters report the same converted values that on_time_set received.
	EXPECT_EQ(chip->rtc_year(), 24);
	EXPECT_EQ(chip->rtc_month(), 3);
	EXPECT_EQ(chip->rtc_day(), 5);
	EXPECT_EQ(chip->rtc_day_of_week(), 3);
	EXPECT_EQ(chip->rtc_hour(), 13);
	EXPECT_EQ(chip->rtc_minute(), 14);
	EXPECT_EQ(chip->rtc_second(), 15);

	// 1999-12-31 23:59:58, a Friday
	chip->set_time_from_host(host_datetime(946'684'798));
	// Two seconds before 2000 the year is still 99, and Friday, 5 for the host, becomes 6. This is
	// the second entry, so back() picks it.
	EXPECT_EQ(chip->told.back(), (std::vector<int>{ 99, 12, 31, 6, 23, 59, 58 }));
}

TEST_F(RtcTest, AChipThatKeepsTheFullYear)
{
	chip->full_year = true;
	chip->set_time_from_host(host_datetime(1'709'644'455));
	// The flag affects the year alone: month and weekday are still converted to count from one.
	EXPECT_EQ(chip->told.back(), (std::vector<int>{ 2024, 3, 5, 3, 13, 14, 15 }));
	EXPECT_EQ(chip->rtc_year(), 2024);
}
