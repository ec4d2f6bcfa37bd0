// The live machine.

#include "machine.h"

#include "driver.h"
#include "mconfig.h"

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
