// The network settings of a running machine.

#include "http/network.h"

#include "device/dinetwork.h"
#include "emucore.h"
#include "runtime/machine.h"

#include "strformat.h"
#include "xmlfile.h"

#include <climits>
#include <cstring>

namespace {

// Every network interface of the machine, depth first in device-tree order.
// Interfaces are found by their registered kind rather than by a dynamic
// cast: their code lives with the host layer, and the calls below reach it
// through their virtual functions alone.
template <typename Visitor>
void for_each_network_interface(device_t &root, Visitor &&visitor)
{
	visit_devices(root, [&visitor] (device_t &device)
	{
		for (device_interface *intf = device.first_interface(); intf; intf = intf->interface_next())
			if (!std::strcmp(intf->interface_type(), "network"))
				visitor(static_cast<device_network_interface &>(*intf));
	});
}

int hex_digit(char ch)
{
	if ((ch >= '0') && (ch <= '9'))
		return ch - '0';
	if ((ch >= 'a') && (ch <= 'f'))
		return ch - 'a' + 10;
	if ((ch >= 'A') && (ch <= 'F'))
		return ch - 'A' + 10;
	return -1;
}

} // anonymous namespace


network_manager::network_manager(running_machine &machine)
	: m_machine(machine)
{
	machine.configuration().register_section("network",
			config_section_loader(VORN_FUNC(network_manager::load_settings), this),
			config_section_saver(VORN_FUNC(network_manager::save_settings), this));
}

std::string network_manager::mac_text(u8 const *mac)
{
	return util::string_format("%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

bool network_manager::parse_mac_text(std::string_view text, u8 *mac)
{
	if (text.size() != 17)
		return false;
	u8 bytes[6];
	for (int i = 0; i < 6; ++i)
	{
		int const high = hex_digit(text[i * 3]);
		int const low = hex_digit(text[i * 3 + 1]);
		if ((high < 0) || (low < 0) || ((i < 5) && (text[i * 3 + 2] != ':')))
			return false;
		bytes[i] = u8((high << 4) | low);
	}
	std::memcpy(mac, bytes, sizeof(bytes));
	return true;
}

void network_manager::load_settings(config_pass type, config_match level, xml_tree_node const *parentnode)
{
	// only the system's own file: default.cfg holds no network settings
	if ((type != config_pass::SYSTEM) || !parentnode)
		return;

	for (xml_tree_node const *node = parentnode->first_child_named("device"); node; node = node->next_sibling_named("device"))
	{
		char const *const tag = node->attribute_text("tag");
		if (!tag || !*tag)
			continue;
		for_each_network_interface(m_machine.root_device(), [node, tag] (device_network_interface &network)
		{
			if (std::strcmp(network.device().tag(), tag))
				return;
			// an index no int can hold names no host device either
			std::int64_t const index = node->attribute_as_integer("interface", 0);
			network.set_interface((index < INT_MIN) ? INT_MIN : (index > INT_MAX) ? INT_MAX : int(index));
			char const *const mac = node->attribute_text("mac");
			u8 address[6];
			if (mac && parse_mac_text(mac, address))
				network.set_mac(address);
		});
	}
}

void network_manager::save_settings(config_pass type, xml_tree_node *parentnode)
{
	if (type != config_pass::SYSTEM)
		return;

	for_each_network_interface(m_machine.root_device(), [parentnode] (device_network_interface &network)
	{
		xml_tree_node *const node = parentnode->append_child("device");
		if (!node)
			return;
		node->store_attribute("tag", network.device().tag());
		node->store_attribute_integer("interface", network.interface_index());
		node->store_attribute("mac", mac_text(network.mac()));
	});
}
