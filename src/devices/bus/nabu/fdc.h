// NABU PC floppy controller card: a WD2797 with two 5.25" double-density
// drives, and a control register that sets the density and picks a drive.
#pragma once

#include "bus/nabu/option.h"

class wd_fdc_device_base;
class floppy_connector;

namespace bus::nabu {

class fdc_device : public device_t, public device_option_expansion_interface
{
public:
	fdc_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	u8 read(offs_t offset) override;
	void write(offs_t offset, u8 data) override;

protected:
	void add_device_configuration(machine_config &config) override;
	void on_start() override { }
	void on_reset() override;

private:
	void control_w(u8 data);

	required_device<wd_fdc_device_base> m_wd2797;
	required_device_array<floppy_connector, 2> m_floppies;
};

} // namespace bus::nabu

extern device_type_record const &NABU_OPTION_FDC;
