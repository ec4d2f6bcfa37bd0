// The host adapter list.

#include "modules/netdev/netdev_module.h"

#include <cstdio>
#include <cstring>

namespace {

// Keeps the adapters in one process-wide vector, filled by osd_netdev_add_adapter and emptied by
// osd_netdev_clear_adapters. An id is the entry's position when added, so ids run from 0 and start
// again after a clear; osd_netdev_open looks one up and calls that entry's creation function.
std::vector<std::unique_ptr<netdev_entry_t> > s_adapters;

void copy_text(char (&dest)[256], char const *text)
{
	// strncpy writes no terminator when the text fills the count: of 300 characters 255 are kept,
	// and the next line ends them.
	std::strncpy(dest, text ? text : "", sizeof(dest) - 1);
	dest[sizeof(dest) - 1] = '\0';
}

} // anonymous namespace

void osd_netdev_add_adapter(char const *name, char const *description, create_netdev func)
{
	auto entry = std::make_unique<netdev_entry_t>();
	entry->id = int(s_adapters.size());
	copy_text(entry->name, name);
	// Only a null description gets the substitute; an empty one stays empty.
	copy_text(entry->description, description ? description : "(no name)");
	entry->func = func;
	s_adapters.push_back(std::move(entry));
}

void osd_netdev_clear_adapters()
{
	s_adapters.clear();
}

std::vector<std::unique_ptr<netdev_entry_t> > const &osd_netdev_adapter_list()
{
	return s_adapters;
}

int osd_netdev_adapter_count()
{
	return int(s_adapters.size());
}

std::unique_ptr<osd_netdev> osd_netdev_open(int id, device_network_interface *ifdev, int rate)
{
	for (auto const &entry : s_adapters)
	{
		if (entry->id == id)
			return entry->func(entry->name, ifdev, rate);
	}
	return nullptr;
}

void osd_netdev_print_adapters()
{
	if (s_adapters.empty())
	{
		std::printf("No network adapters were found\n");
		return;
	}
	std::printf("Available network adapters:\n");
	for (auto const &entry : s_adapters)
		std::printf("    %s\n", entry->description);
}
