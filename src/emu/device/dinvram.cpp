// NVRAM interface.

#include "device/dinvram.h"

// Stores the backup choice that nvram_backup_enabled reports and set_nvram_backup can change
// later.
device_nvram_interface::device_nvram_interface(machine_config const &mconfig, device_t &device, bool backup)
	: device_interface(device, "nvram")
	, m_kept_between_runs(backup)
{
}

device_nvram_interface::~device_nvram_interface()
{
}
