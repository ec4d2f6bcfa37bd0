// Covox Speech Thing and Covox Stereo-in-1.
//
// The host's output latch passes only the bits that change, one call per
// bit, so a byte reaches the DAC through its intermediate values.  Before
// the card has started, line changes are only stored.

#include "bus/centronics/covox.h"

#include "sound/dac.h"

#include "runtime/mconfig.h"
#include "runtime/save.h"
#include "speaker.h"

DEFINE_DEVICE_TYPE(CENTRONICS_COVOX, centronics_covox_device, "covox", "Covox Speech Thing")
DEFINE_DEVICE_TYPE(CENTRONICS_COVOX_STEREO, centronics_covox_stereo_device, "covox_stereo", "Covox (Stereo-in-1)")

//**************************************************************************
//  MONO
//**************************************************************************

centronics_covox_device::centronics_covox_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, CENTRONICS_COVOX, tag, owner, clock)
	, device_centronics_data_latch_interface(mconfig, *this)
	, m_dac(*this, "dac")
{
}

void centronics_covox_device::add_device_configuration(machine_config &config)
{
	config.add_device<speaker_device>(*this, "speaker", SPEAKER, 0).set_position(0.0, 0.0, 1.0);
	config.add_device<dac_device_base>(*this, "dac", DAC_8BIT_R2R, 0).add_output_route(device_sound_interface::ROUTE_ALL_OUTPUTS, "speaker", 0.5);
}

void centronics_covox_device::on_start()
{
	save_item(m_data, "m_data");
}

void centronics_covox_device::set_data_bit(int bit, int state)
{
	m_data = with_data_bit(m_data, bit, state);
	if (started())
		m_dac->write(m_data);
}

//**************************************************************************
//  STEREO
//**************************************************************************

centronics_covox_stereo_device::centronics_covox_stereo_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, CENTRONICS_COVOX_STEREO, tag, owner, clock)
	, device_centronics_data_latch_interface(mconfig, *this)
	, m_ldac(*this, "ldac")
	, m_rdac(*this, "rdac")
{
}

void centronics_covox_stereo_device::add_device_configuration(machine_config &config)
{
	config.add_device<speaker_device>(*this, "lspeaker", SPEAKER, 0).set_position(-0.2, 0.0, 1.0);
	config.add_device<speaker_device>(*this, "rspeaker", SPEAKER, 0).set_position(0.2, 0.0, 1.0);
	config.add_device<dac_device_base>(*this, "ldac", DAC_8BIT_R2R, 0).add_output_route(device_sound_interface::ROUTE_ALL_OUTPUTS, "lspeaker", 0.5);
	config.add_device<dac_device_base>(*this, "rdac", DAC_8BIT_R2R, 0).add_output_route(device_sound_interface::ROUTE_ALL_OUTPUTS, "rspeaker", 0.5);
}

void centronics_covox_stereo_device::on_start()
{
	save_item(m_strobe, "m_strobe");
	save_item(m_data, "m_data");
	save_item(m_autofd, "m_autofd");
}

// strobe at 1 enables the left channel and autofd at 1 the right one; every
// change of a line rewrites the byte to each enabled channel, left first
void centronics_covox_stereo_device::update_dacs()
{
	if (!started())
		return;
	if (m_strobe)
		m_ldac->write(m_data);
	if (m_autofd)
		m_rdac->write(m_data);
}

void centronics_covox_stereo_device::set_data_bit(int bit, int state)
{
	m_data = with_data_bit(m_data, bit, state);
	update_dacs();
}

void centronics_covox_stereo_device::receive_data7(int state)
{
	set_data_bit(7, state);
	if (started())
		output_busy(state ? 1 : 0);
}

void centronics_covox_stereo_device::receive_strobe(int state)
{
	m_strobe = state;
	update_dacs();
}

void centronics_covox_stereo_device::receive_autofd(int state)
{
	m_autofd = state;
	update_dacs();
}
