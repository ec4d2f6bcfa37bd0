// Host network devices: the process-wide list of host adapters that the
// selected network device provider fills while it is started, and the base
// of an open host device, which polls for received frames on an
// emulated-time timer and hands them to the emulated interface.
#pragma once

#include "modules/osdmodule.h"
#include "modules/netdev/osdnetdev.h"

#include <memory>
#include <string>
#include <vector>

class device_network_interface;
class osd_netdev;
class scheduler_timer;

using create_netdev = std::unique_ptr<osd_netdev> (*)(char const *name, device_network_interface *ifdev, int rate);

struct netdev_entry_t
{
	int id = 0;
	char name[256] = { 0 };
	char description[256] = { 0 };
	create_netdev func = nullptr;
};

void osd_netdev_add_adapter(char const *name, char const *description, create_netdev func);
void osd_netdev_clear_adapters();
std::vector<std::unique_ptr<netdev_entry_t> > const &osd_netdev_adapter_list();
int osd_netdev_adapter_count();
// opens the adapter whose id is given; null when none has it
std::unique_ptr<osd_netdev> osd_netdev_open(int id, device_network_interface *ifdev, int rate);
// the adapter list on standard output
void osd_netdev_print_adapters();
