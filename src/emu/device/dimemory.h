// Memory interface: the mix-in of every device that has address spaces.  The
// device declares a configuration per space number, the machine
// configuration may give a map per space number, and the memory system
// creates the spaces at start and stores them here.
#pragma once

#include "device/device.h"
#include "memory/emumem.h"

#include <memory>
#include <utility>
#include <vector>

class device_memory_interface : public device_interface
{
	friend class memory_manager;

public:
	using space_config_vector = std::vector<std::pair<int, address_space_settings const *>>;

	device_memory_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_memory_interface();

	// the configuration side
	void set_address_map(int spacenum, address_map_delegate map);
	address_map_delegate const *address_map_for(int spacenum) const
	{
		return (spacenum >= 0 && std::size_t(spacenum) < m_address_map.size()) ? &m_address_map[spacenum] : nullptr;
	}
	address_space_settings const *space_config(int spacenum = 0) const
	{
		return (spacenum >= 0 && std::size_t(spacenum) < m_address_config.size()) ? m_address_config[spacenum] : nullptr;
	}
	int max_space_count() const { return int(m_address_config.size()); }
	bool has_configuration(int spacenum) const { return space_config(spacenum) != nullptr; }

	// the spaces, once the memory system has made them
	int space_count() const { return int(m_addrspace.size()); }
	bool has_space(int spacenum = 0) const { return spacenum >= 0 && std::size_t(spacenum) < m_addrspace.size() && m_addrspace[spacenum]; }
	address_space &space(int spacenum = 0) const { return *m_addrspace[spacenum]; }

	// the device's declared configurations
	virtual space_config_vector memory_space_config() const = 0;
	virtual bool memory_translate(int spacenum, int intention, offs_t &address, address_space *&target_space);

	// stores a space made by the memory system; a space already there is destroyed
	void set_space(int spacenum, std::unique_ptr<address_space> &&space);

protected:
	void hook_config_complete() override;
	void hook_validity_check(validity_checker &valid) const override;

private:
	std::vector<address_map_delegate> m_address_map;
	std::vector<address_space_settings const *> m_address_config;
	std::vector<std::unique_ptr<address_space>> m_addrspace;
};
