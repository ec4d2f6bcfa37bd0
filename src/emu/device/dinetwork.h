// The network mix-in of an emulated network interface: it exchanges
// Ethernet frames with a host network device opened by adapter index.
#pragma once

#include "device/device.h"

#include <memory>

class osd_netdev;

class device_network_interface : public device_interface
{
public:
	// bandwidth in bits per second and the frame size limit in bytes set the
	// rate at which the host device is polled
	device_network_interface(device_t &device, u32 bandwidth, u32 mtu = 1500);
	~device_network_interface() override;

	// one frame received by the host device
	virtual void receive_frame(u8 const *frame, int length) = 0;

	// opens the host adapter with that index (the old one stops polling and
	// goes); -1 when none opens.  Virtual, like set_mac, so that the core's
	// network settings reach the host layer's code through the table alone.
	virtual void set_interface(int id);
	virtual void set_mac(u8 const *mac);
	int interface_index() const { return m_intf; }
	u8 const *mac() const { return m_mac; }
	osd_netdev *host_device() const { return m_dev.get(); }

	// bytes sent to the host
	int send_frame(u8 const *frame, int length);

	// the host device polls on a timer of the machine: it closes when the
	// machine stops, before the timer goes with the machine
	void hook_after_stop() override;

private:
	u32 const m_bandwidth;
	u32 const m_mtu;
	int m_intf = -1;
	u8 m_mac[6] = { 0, 0, 0, 0, 0, 0 };
	std::unique_ptr<osd_netdev> m_dev;
};
