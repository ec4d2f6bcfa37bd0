// NABU PC hard-disk controller card: a WD1000 with one hard disk.
#pragma once

#include "bus/nabu/option.h"
#include "machine/wd1000.h"

namespace bus::nabu {

class hdd_device : public device_t, public device_option_expansion_interface
{
public:
	hdd_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	u8 read(offs_t offset) override;
	void write(offs_t offset, u8 data) override;

protected:
	void add_device_configuration(machine_config &config) override;
	void on_start() override { }

private:
	required_device<wd1000_device> m_hdd;
};

} // namespace bus::nabu

extern device_type_record const &NABU_OPTION_HDD;
