// Pieces of the TAP network device provider.
#pragma once

#include "osdcomm.h"

#include <string>
#include <vector>

// pads a received frame to 60 bytes and appends its frame check sequence;
// the buffer holds at least max(length, 60) + 4 bytes.  The new length.
int taptun_complete_frame(u8 *buffer, int length);

// the TAP devices among the network devices of a /sys/class/net folder
std::vector<std::string> taptun_list_devices(std::string const &class_folder);
