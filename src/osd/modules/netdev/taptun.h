// Pieces of the TAP network device providers.
#pragma once

#include "modules/netdev/netdev_module.h"
#include "modules/netdev/osdnetdev.h"

#include "osdcomm.h"

#include <string>
#include <vector>

class host_registry;

// pads a received frame to 60 bytes and appends its frame check sequence;
// the buffer holds at least max(length, 60) + 4 bytes.  The new length.
int taptun_complete_frame(u8 *buffer, int length);

// the TAP devices among the network devices of a /sys/class/net folder
std::vector<std::string> taptun_list_devices(std::string const &class_folder);

// A TAP-Windows adapter: its instance GUID text and its connection name
// (empty when it has none).
struct taptun_adapter
{
	std::u16string guid;
	std::u16string connection_name;
};

// the adapters of component "tap0901" in a host registry, in key order
std::vector<taptun_adapter> taptun_find_adapters(host_registry const &registry);


// An open TAP device: whole Ethernet frames in and out.  The station address
// is kept; a received frame is completed as above.
class taptun_netdev : public osd_netdev
{
public:
	// the largest frame read
	static constexpr int MAX_FRAME = 2048;

	using osd_netdev::osd_netdev;

	void set_station_address(u8 const *mac) override;
	int receive_frame(u8 **frame) override;

protected:
	// one waiting frame read into the buffer without waiting for one: its
	// length, 0 (or less) when none came
	virtual int read_frame(u8 *buffer, int size) = 0;

private:
	u8 m_mac[6] = { 0, 0, 0, 0, 0, 0 };
	u8 m_buffer[MAX_FRAME + 4];
};

// A host TAP adapter: the name it opens by, and its description.
struct taptun_adapter_name
{
	std::string name;
	std::string description;
};

// The "taptun" network device provider: started, it lists the host's TAP
// adapters, each opened by the host's function; stopped, it empties the list.
class taptun_module : public osd_module, public netdev_module
{
public:
	using adapter_lister = std::vector<taptun_adapter_name> (*)();

	taptun_module(adapter_lister list, create_netdev create);

	int start(osd_options const &options) override;
	void stop() override;

private:
	adapter_lister const m_list;
	create_netdev const m_create;
};
