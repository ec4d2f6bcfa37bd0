// NABU PC floppy controller card.
//
// Window offsets 0 to 3 are the controller's registers; offset 15 reads the
// card's identification byte 0x10 and takes the control register:
//   bit 0  the controller's DDEN input
//   bit 1  selects drive 0
//   bit 2  selects drive 1 (wins over bit 1)
// Both motors run whenever any drive is selected.

#include "bus/nabu/fdc.h"

#include "imagedev/floppy.h"
#include "machine/wd_fdc.h"
#include "nabupc_dsk.h"

#include "device/xtal.h"
#include "runtime/mconfig.h"

DEFINE_DEVICE_TYPE(NABU_OPTION_FDC, bus::nabu::fdc_device, "nabu_option_fdc", "NABU PC Floppy Controller")

namespace bus::nabu {

namespace {

void nabu_floppy_formats(format_registration &fr)
{
	fr.add(FLOPPY_NABUPC_CPM_FORMAT);
}

} // anonymous namespace

fdc_device::fdc_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, NABU_OPTION_FDC, tag, owner, clock)
	, device_option_expansion_interface(mconfig, *this)
	, m_wd2797(*this, "fdc")
	, m_floppies(*this, "fdc:%u", 0)
{
}

void fdc_device::add_device_configuration(machine_config &config)
{
	wd_fdc_device_base &fdc = m_wd2797(config, WD2797, XTAL(4'000'000).value() / 4);
	fdc.set_ready_forced(true);
	for (auto &connector : m_floppies)
	{
		floppy_connector &con = connector(config, FLOPPY_CONNECTOR, 0);
		con.add_card_option("525dd", FLOPPY_525_DD);
		con.set_default_option("525dd");
		con.set_fixed(false);
		con.set_formats(nabu_floppy_formats);
	}
}

void fdc_device::on_reset()
{
	m_wd2797->set_floppy(nullptr);
	m_wd2797->write_dden(0);
}

u8 fdc_device::read(offs_t offset)
{
	if (offset <= 3)
		return m_wd2797->read_register(offset);
	if (offset == 15)
		return 0x10;
	return 0xff;
}

void fdc_device::write(offs_t offset, u8 data)
{
	if (offset <= 3)
		m_wd2797->write_register(offset, data);
	else if (offset == 15)
		control_w(data);
}

void fdc_device::control_w(u8 data)
{
	m_wd2797->write_dden(data & 0x01);

	floppy_image_device *floppy = nullptr;
	if (data & 0x02)
		floppy = m_floppies[0]->drive();
	if (data & 0x04)
		floppy = m_floppies[1]->drive();
	m_wd2797->set_floppy(floppy);

	int const motor = (data & 0x06) ? 0 : 1;
	for (auto &connector : m_floppies)
		if (floppy_image_device *const drive = connector->drive())
			drive->mon_w(motor);
}

} // namespace bus::nabu
