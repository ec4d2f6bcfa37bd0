// The open host network device's receive polling, and the emulated side's
// choice of host adapter.

#include "modules/netdev/netdev_module.h"
#include "modules/netdev/osdnetdev.h"

#include "osdcore.h"
#include "device/dinetwork.h"
#include "runtime/machine.h"

#include <cstring>

// Ties an emulated network interface to one open host device. set_interface opens an adapter by id
// and keeps it in m_dev; the constructor here arms a timer whose recv_poll drains waiting frames
// into the interface, while send_frame goes the other way. With a null interface no timer is
// allocated, so m_timer must be tested before use.
osd_netdev::osd_netdev(device_network_interface *ifdev, int rate)
	: m_dev(ifdev)
{
	if (!ifdev)
		return;
	m_timer = &ifdev->device().machine().scheduler().allocate_timer(timer_expired_delegate(&osd_netdev::recv_poll, "osd_netdev::recv", this));
	// A rate of 1 has its own case because a full second belongs in the seconds field, not in the
	// attoseconds.
	attotime const period = (rate <= 0) ? attotime::never : (rate == 1) ? attotime(1, 0) : attotime(0, ATTOSECONDS_PER_SECOND / rate);
	m_timer->arm(period, 0, period);
}

osd_netdev::~osd_netdev()
{
	stop_polling();
}

void osd_netdev::stop_polling()
{
	if (m_timer)
		m_timer->set_enabled(false);
}

void osd_netdev::recv_poll(s32 param)
{
	// every frame already received, while polling is on
	while (m_timer && m_timer->enabled())
	{
		u8 *frame = nullptr;
		int const length = receive_frame(&frame);
		if (length <= 0)
			break;
		m_dev->receive_frame(frame, length);
	}
}


device_network_interface::device_network_interface(device_t &device, u32 bandwidth, u32 mtu)
	: device_interface(device, "network")
	, m_bandwidth(bandwidth)
	, m_mtu(mtu ? mtu : 1500)
{
}

device_network_interface::~device_network_interface() = default;

// The rate is an integer quotient: 1250000 / 1500 gives 833 polls a second, while a bandwidth
// below the MTU gives 0 and never polls.
void device_network_interface::set_interface(int id)
{
	if (m_dev)
		m_dev->stop_polling();
	std::unique_ptr<osd_netdev> dev = osd_netdev_open(id, this, int(m_bandwidth / m_mtu));
	if (!dev)
	{
		device().logerror("Network interface %d not found\n", id);
		id = -1;
	}
	else
	{
		dev->set_station_address(m_mac);
	}
	// On failure this stores null, so the previous device is closed even when the new id is not
	// found.
	m_dev = std::move(dev);
	m_intf = id;
}

void device_network_interface::hook_after_stop()
{
	m_dev.reset();
}

void device_network_interface::set_mac(u8 const *mac)
{
	std::memcpy(m_mac, mac, sizeof(m_mac));
	if (m_dev)
		m_dev->set_station_address(m_mac);
}

int device_network_interface::send_frame(u8 const *frame, int length)
{
	return m_dev ? m_dev->transmit_frame(frame, length) : 0;
}
