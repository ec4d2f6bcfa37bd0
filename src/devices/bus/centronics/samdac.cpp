// SAMDAC stereo sampler.
//
// Both data bytes always hold the line levels; the strobe edge chooses the
// channel.  Unlike the Covox cards, it writes to its DACs before it has
// started too.

#include "bus/centronics/samdac.h"

#include "sound/dac.h"

#include "runtime/mconfig.h"
#include "runtime/save.h"
#include "speaker.h"

DEFINE_DEVICE_TYPE(CENTRONICS_SAMDAC, centronics_samdac_device, "centronics_samdac", "SAMDAC")

centronics_samdac_device::centronics_samdac_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, CENTRONICS_SAMDAC, tag, owner, clock)
	, device_centronics_data_latch_interface(mconfig, *this)
	, m_dac(*this, "dac%u", 0U)
{
}

void centronics_samdac_device::add_device_configuration(machine_config &config)
{
	config.add_device<speaker_device>(*this, "lspeaker", SPEAKER, 0).set_position(-0.2, 0.0, 1.0);
	config.add_device<speaker_device>(*this, "rspeaker", SPEAKER, 0).set_position(0.2, 0.0, 1.0);
	config.add_device<dac_device_base>(*this, m_dac[0].finder_tag(), DAC_8BIT_R2R, 0).add_output_route(device_sound_interface::ROUTE_ALL_OUTPUTS, "lspeaker", 0.5);
	config.add_device<dac_device_base>(*this, m_dac[1].finder_tag(), DAC_8BIT_R2R, 0).add_output_route(device_sound_interface::ROUTE_ALL_OUTPUTS, "rspeaker", 0.5);
}

void centronics_samdac_device::on_start()
{
	save_item(m_strobe, "m_strobe");
	save_item(m_data, "m_data");
}

void centronics_samdac_device::set_data_bit(int bit, int state)
{
	for (u8 &data : m_data)
		data = with_data_bit(data, bit, state);
}

void centronics_samdac_device::receive_strobe(int state)
{
	if (!m_strobe && state)
		write_dac(0, m_data[0]);
	else if (m_strobe && !state)
		write_dac(1, m_data[1]);
	m_strobe = state;
}

void centronics_samdac_device::write_dac(int channel, u8 data)
{
	// the card does not wait for its own start, but a DAC that has not
	// started has nothing to convert with yet
	dac_byte_interface &dac = *m_dac[channel];
	if (dynamic_cast<device_t &>(dac).started())
		dac.write(data);
}
