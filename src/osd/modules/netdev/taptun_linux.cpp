// Host network devices through TAP interfaces: every network device the
// host lists under /sys/class/net whose tun flags mark a TAP device is an
// adapter, opened through /dev/net/tun without packet information, so that
// whole Ethernet frames go in and out.

#include "modules/netdev/netdev_module.h"
#include "modules/netdev/osdnetdev.h"
#include "modules/netdev/taptun.h"
#include "modules/provider_creators.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Finds the host's TAP interfaces and opens them as non-blocking descriptors. The module made at
// the end passes host_adapters and create_tap to the shared provider, which lists each interface
// name and later opens a netdev_tap by it. A device that fails to open still exists with m_fd at
// -1, and its reads and writes then return 0.
std::vector<std::string> taptun_list_devices(std::string const &class_folder)
{
	std::vector<std::string> result;
	DIR *const dir = ::opendir(class_folder.c_str());
	if (!dir)
		return result;
	while (dirent const *const item = ::readdir(dir))
	{
		std::string const name = item->d_name;
		if (name.empty() || (name[0] == '.'))
			continue;
		std::ifstream flags(class_folder + "/" + name + "/tun_flags");
		std::string text;
		// A network device without a readable tun_flags file is not a tun or TAP device and is
		// passed over.
		if (!(flags >> text))
			continue;
		unsigned long const value = std::strtoul(text.c_str(), nullptr, 16);
		// IFF_TAP is 0x0002, so flags of 0x1002 are kept, while 0x1001, a tun device carrying IP
		// packets, is dropped.
		if (value & IFF_TAP)
			result.push_back(name);
	}
	::closedir(dir);
	// readdir promises no order, and adapter ids follow list positions; sorting gives the same set
	// of devices the same ids each time.
	std::sort(result.begin(), result.end());
	return result;
}

namespace {

class netdev_tap : public taptun_netdev
{
public:
	netdev_tap(char const *name, device_network_interface *ifdev, int rate)
		: taptun_netdev(ifdev, rate)
	{
		// O_NONBLOCK makes a read with no frame waiting fail at once, which read_frame reports as
		// 0 and which ends the polling loop.
		m_fd = ::open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
		if (m_fd < 0)
			return;
		ifreq request{};
		request.ifr_flags = IFF_TAP | IFF_NO_PI;
		// The request is zeroed and the copy stops one short of IFNAMSIZ, so the name stays
		// terminated.
		std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
		if (::ioctl(m_fd, TUNSETIFF, &request) < 0)
		{
			::close(m_fd);
			m_fd = -1;
		}
	}

	~netdev_tap() override
	{
		if (m_fd >= 0)
			::close(m_fd);
	}

	int transmit_frame(u8 const *frame, int length) override
	{
		if ((m_fd < 0) || (length <= 0))
			return 0;
		ssize_t done;
		do
			done = ::write(m_fd, frame, std::size_t(length));
		while ((done < 0) && (errno == EINTR));
		return (done > 0) ? int(done) : 0;
	}

protected:
	int read_frame(u8 *buffer, int size) override
	{
		if (m_fd < 0)
			return 0;
		ssize_t got;
		do
			got = ::read(m_fd, buffer, std::size_t(size));
		while ((got < 0) && (errno == EINTR));
		return (got > 0) ? int(got) : 0;
	}

private:
	int m_fd = -1;
};

std::unique_ptr<osd_netdev> create_tap(char const *name, device_network_interface *ifdev, int rate)
{
	return std::make_unique<netdev_tap>(name, ifdev, rate);
}

// every TAP device, named by its interface name
std::vector<taptun_adapter_name> host_adapters()
{
	std::vector<taptun_adapter_name> result;
	for (std::string const &name : taptun_list_devices("/sys/class/net"))
		result.push_back(taptun_adapter_name{ name, name });
	return result;
}

} // anonymous namespace

osd_module::ptr make_taptun_module()
{
	return std::make_unique<taptun_module>(&host_adapters, &create_tap);
}
