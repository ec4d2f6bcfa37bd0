// The live machine.

#include "machine.h"

#include "driver.h"
#include "mconfig.h"

#include <ctime>

namespace {

host_datetime::calendar_fields calendar_of(std::tm const &t)
{
	host_datetime::calendar_fields result;
	result.second = u8(t.tm_sec);
	result.minute = u8(t.tm_min);
	result.hour = u8(t.tm_hour);
	result.mday = u8(t.tm_mday);
	result.month = u8(t.tm_mon);
	result.year = s32(t.tm_year) + 1900;
	result.weekday = u8(t.tm_wday);
	result.day = u16(t.tm_yday);
	result.is_dst = (t.tm_isdst > 0) ? 1 : 0;
	return result;
}

} // anonymous namespace


host_datetime::host_datetime(s64 value)
	: time(value)
{
	std::time_t const t = std::time_t(value);
	std::tm fields;
	if (localtime_r(&t, &fields))
		local_time = calendar_of(fields);
	if (gmtime_r(&t, &fields))
		utc_time = calendar_of(fields);
}


running_machine::running_machine(machine_config const &config)
	: m_config(config)
	, m_system(config.gamedrv())
	, m_save(*this)
	, m_memory(*this)
	, m_ioport(*this)
	, m_parameters(*this)
{
}

running_machine::~running_machine()
{
}

device_t &running_machine::root_device() const
{
	return m_config.root_device();
}

void running_machine::emit_log_text(char const *text)
{
	for (auto const &callback : m_logerror_list)
		callback(text);
}
