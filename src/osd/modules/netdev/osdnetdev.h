// An open host network device: polls for received frames on a timer of the
// emulated machine and hands each to the emulated network interface.
#pragma once

#include "osdcomm.h"

class device_network_interface;
class scheduler_timer;

class osd_netdev
{
public:
	// polls rate times per emulated second (never for 0 or less)
	osd_netdev(device_network_interface *ifdev, int rate);
	virtual ~osd_netdev();

	osd_netdev(osd_netdev const &) = delete;
	osd_netdev &operator=(osd_netdev const &) = delete;

	// sends one frame unchanged: the bytes sent
	virtual int transmit_frame(u8 const *frame, int length) { return 0; }
	virtual void set_station_address(u8 const *mac) { }
	// one waiting frame: its length (0 when none), *frame pointing at it
	virtual int receive_frame(u8 **frame) { return 0; }

	void stop_polling();

	device_network_interface *interface() const { return m_dev; }

protected:
	void recv_poll(s32 param);

private:
	device_network_interface *const m_dev;
	scheduler_timer *m_timer = nullptr;
};
