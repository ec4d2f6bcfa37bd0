// Real-time-clock interface: a clock chip that the running machine sets
// from the host's date and time when it starts.
#pragma once

#include "device/device.h"

struct host_datetime;

class device_rtc_interface : public device_interface
{
public:
	device_rtc_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_rtc_interface();

	// takes the host's local date and time: the year is kept to two digits
	// unless the chip keeps the full year, the month and the day of the
	// week count from 1
	void set_time_from_host(host_datetime const &time);

	// the time last set, as the chip counts it
	int rtc_second() const { return m_second; }
	int rtc_minute() const { return m_minute; }
	int rtc_hour() const { return m_hour; }
	int rtc_day() const { return m_day; }
	int rtc_month() const { return m_month; }
	int rtc_day_of_week() const { return m_day_of_week; }
	int rtc_year() const { return m_year; }

protected:
	// whether the chip counts the year in full rather than in two digits
	virtual bool keeps_full_year() const { return false; }
	// whether the chip keeps its time apart from the emulated machine's
	// (its time is then not worth saving with the machine's state)
	virtual bool keeps_own_time() const { return false; }

public:
	// whether the running machine should set the chip from the host at start
	virtual bool accepts_host_time() const { return true; }

protected:
	// the chip's registers take the new time
	virtual void on_time_set(int year, int month, int day, int day_of_week, int hour, int minute, int second) = 0;

private:
	int m_second = 0;
	int m_minute = 0;
	int m_hour = 0;
	int m_day = 0;
	int m_month = 0;
	int m_day_of_week = 0;
	int m_year = 0;
};
