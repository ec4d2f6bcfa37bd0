// Sun keyboard adaptor: an RS-232 card carrying a Sun keyboard port.  The
// host's TxD goes to the keyboard and the keyboard's serial output comes
// back on RxD, level by level: the adaptor neither frames nor buffers, so
// the host must itself talk at the keyboard's 1200 baud 8N1.
#pragma once

#include "bus/rs232/rs232.h"

#include "device/devfind.h"

class sun_keyboard_port_device;

class sun_keyboard_adaptor_device : public device_t, public device_rs232_port_interface
{
public:
	sun_keyboard_adaptor_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	virtual ~sun_keyboard_adaptor_device();

	void receive_txd(int state) override;

protected:
	void add_device_configuration(machine_config &config) override;
	void on_start() override { }
	void on_reset() override;

private:
	required_device<sun_keyboard_port_device> m_keyboard_port;
};

DECLARE_DEVICE_TYPE(SUN_KBD_ADAPTOR, sun_keyboard_adaptor_device)
