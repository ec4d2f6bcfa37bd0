// NABU PC hard-disk controller card: window offsets 0 to 7 are the WD1000's
// registers, offset 15 reads the identification byte 0xE8.

#include "bus/nabu/hdd.h"

#include "imagedev/harddriv.h"
#include "machine/wd1000.h"

#include "runtime/mconfig.h"

DEFINE_DEVICE_TYPE(NABU_OPTION_HDD, bus::nabu::hdd_device, "nabupc_option_hdd", "NABU PC Hard Disk Controller")

namespace bus::nabu {

hdd_device::hdd_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, NABU_OPTION_HDD, tag, owner, clock)
	, device_option_expansion_interface(mconfig, *this)
	, m_hdd(*this, "hdd")
{
}

void hdd_device::add_device_configuration(machine_config &config)
{
	m_hdd(config, WD1000, 0);
	// the controller finds its drives as its children "0" to "3"
	config.add_device(*this, "hdd:0", HARDDISK);
}

u8 hdd_device::read(offs_t offset)
{
	if (offset <= 7)
		return m_hdd->read_register(offset);
	if (offset == 15)
		return 0xe8;
	return 0xff;
}

void hdd_device::write(offs_t offset, u8 data)
{
	if (offset <= 7)
		m_hdd->write_register(offset, data);
}

} // namespace bus::nabu
