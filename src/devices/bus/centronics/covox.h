// Covox Speech Thing and Covox Stereo-in-1: printer-port sound cards that
// turn the eight data lines into an analogue level through 8-bit R-2R DACs.
// They have no timing of their own: every line change reaches the DACs at
// once.  The stereo card feeds the left DAC while strobe is 1 and the right
// one while autofd is 1, and shows data bit 7 on busy.
#pragma once

#include "bus/centronics/ctronics.h"
#include "device/devfind.h"

class dac_byte_interface;

class centronics_covox_device : public device_t, public device_centronics_data_latch_interface
{
public:
	centronics_covox_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);


protected:
	void add_device_configuration(machine_config &config) override;
	void on_start() override;

private:
	void set_data_bit(int bit, int state) override;

	required_device<dac_byte_interface> m_dac;
	u8 m_data = 0;
};

class centronics_covox_stereo_device : public device_t, public device_centronics_data_latch_interface
{
public:
	centronics_covox_stereo_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void receive_strobe(int state) override;
	void receive_data7(int state) override;
	void receive_autofd(int state) override;

protected:
	void add_device_configuration(machine_config &config) override;
	void on_start() override;

private:
	void set_data_bit(int bit, int state) override;
	void update_dacs();

	required_device<dac_byte_interface> m_ldac;
	required_device<dac_byte_interface> m_rdac;
	int m_strobe = 0;
	u8 m_data = 0;
	int m_autofd = 0;
};

DECLARE_DEVICE_TYPE(CENTRONICS_COVOX, centronics_covox_device)
DECLARE_DEVICE_TYPE(CENTRONICS_COVOX_STEREO, centronics_covox_stereo_device)
