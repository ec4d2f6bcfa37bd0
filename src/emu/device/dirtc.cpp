// Real-time-clock interface.

#include "device/dirtc.h"

#include "runtime/machine.h"

// Converts the host's local time to the chip's counting and hands it to the device.
device_rtc_interface::device_rtc_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "rtc")
{
}

device_rtc_interface::~device_rtc_interface()
{
}

void device_rtc_interface::set_time_from_host(host_datetime const &time)
{
	auto const &local = time.local_time;
	// For example, 2024 is stored as 24 unless the chip keeps the full year.
	m_year = keeps_full_year() ? local.year : (local.year % 100);
	m_month = local.month + 1;
	m_day_of_week = local.weekday + 1;
	m_second = local.second;
	m_minute = local.minute;
	m_hour = local.hour;
	m_day = local.mday;
	// Called last, so the getters already return the new time inside it.
	on_time_set(m_year, m_month, m_day, m_day_of_week, m_hour, m_minute, m_second);
}
