// Pieces of the TAP network device providers.
#pragma once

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
