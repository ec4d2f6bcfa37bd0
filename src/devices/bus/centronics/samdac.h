// SAMDAC: a two-channel printer-port sound card.  A rising strobe edge
// sends the data to the left DAC, a falling one to the right DAC, so one
// strobe cycle delivers a stereo pair.
#pragma once

#include "bus/centronics/ctronics.h"
#include "device/devfind.h"

class dac_byte_interface;

class centronics_samdac_device : public device_t, public device_centronics_data_latch_interface
{
public:
	centronics_samdac_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void receive_strobe(int state) override;

protected:
	void add_device_configuration(machine_config &config) override;
	void on_start() override;

private:
	void set_data_bit(int bit, int state) override;
	void write_dac(int channel, u8 data);

	required_device_array<dac_byte_interface, 2> m_dac;
	int m_strobe = 0;
	u8 m_data[2] = { 0, 0 };
};

DECLARE_DEVICE_TYPE(CENTRONICS_SAMDAC, centronics_samdac_device)
