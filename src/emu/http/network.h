// The network settings of a running machine: which host network device each
// emulated network interface uses and the MAC address it answers to, kept in
// the "network" section of the system's own configuration file.
#pragma once

#include "runtime/config.h"

#include "osdcomm.h"

#include <string>
#include <string_view>

class running_machine;
class xml_tree_node;

class network_manager
{
public:
	explicit network_manager(running_machine &machine);

	running_machine &machine() const { return m_machine; }

	// the "mac" text of an address: six two-digit lower-case hexadecimal
	// numbers joined by ':'
	static std::string mac_text(u8 const *mac);
	// reads such a text (either letter case); false, leaving the bytes as
	// they are, for any other text
	static bool parse_mac_text(std::string_view text, u8 *mac);

private:
	void load_settings(config_pass type, config_match level, xml_tree_node const *parentnode);
	void save_settings(config_pass type, xml_tree_node *parentnode);

	running_machine &m_machine;
};
