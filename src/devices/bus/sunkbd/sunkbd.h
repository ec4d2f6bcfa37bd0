// Sun keyboard port: the connector of a Sun keyboard.  A host exposes one
// port and one keyboard is plugged into it.  Two data lines cross it: TxD
// from the host to the keyboard and RxD from the keyboard to the host, each
// a logic level with 1 the idle (mark) level.  The port sets RxD to 1 once,
// when it starts; at a reset the keyboard drives it again itself.
#pragma once

#include "device/device.h"
#include "device/devcb.h"
#include "device/dislot.h"

class sun_keyboard_port_device;

// The keyboard side: every Sun keyboard implements it.
class device_sun_keyboard_port_interface : public device_interface
{
public:
	device_sun_keyboard_port_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_sun_keyboard_port_interface();

	// the host's TxD changed
	virtual void receive_txd(int state) { }

protected:
	// the keyboard's RxD towards the host; every call reaches the host
	void output_rxd(int state);

	sun_keyboard_port_device *m_port;
};


class sun_keyboard_port_device : public device_t, public device_single_card_slot_interface<device_sun_keyboard_port_interface>
{
	friend class device_sun_keyboard_port_interface;

public:
	using card_list = void (*)(device_slot_interface &slot);

	sun_keyboard_port_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
	sun_keyboard_port_device(machine_config const &mconfig, char const *tag, device_t *owner, card_list cards, char const *default_card);
	virtual ~sun_keyboard_port_device();

	auto rxd_handler() { return m_rxd_handler.bind(); }

	// the host's TxD towards the keyboard; not stored
	void write_txd(int state);

	int rxd_r() const { return m_rxd; }

protected:
	void on_config_complete() override;
	void bind_device_objects() override;
	void on_start() override;

private:
	int m_rxd = 0;
	devcb_write_line m_rxd_handler;
	device_sun_keyboard_port_interface *m_card = nullptr;
};

// the keyboards a port can carry
void sun_keyboard_options(device_slot_interface &slot);

DECLARE_DEVICE_TYPE(SUNKBD_PORT, sun_keyboard_port_device)
