// Memory interface: configuration side and the store of a device's spaces.

#include "device/dimemory.h"

#include "memory/addrmap.h"
#include "emucore.h"
#include "osdprint.h"

#include <algorithm>
#include <map>
#include <string>

// Keeps three separate tables indexed by space number: maps from the machine configuration,
// settings declared by the device, and the live spaces. hook_config_complete must run before
// space_config or the validity check can see any settings. set_space fills the last table, which
// memory_translate reads. A number may be present in one table and absent from another.
device_memory_interface::device_memory_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "memory")
{
	device.m_memory_interface = this;
}

device_memory_interface::~device_memory_interface()
{
}

void device_memory_interface::set_address_map(int spacenum, address_map_delegate map)
{
	// Growing to a higher number leaves null maps in the gap, which the validity check skips.
	if (std::size_t(spacenum) >= m_address_map.size())
		m_address_map.resize(spacenum + 1);
	m_address_map[spacenum] = std::move(map);
}

// Leaves the address unchanged and returns true even when the space does not exist, so the caller
// must test target_space for null.
bool device_memory_interface::memory_translate(int spacenum, int intention, offs_t &address, address_space *&target_space)
{
	target_space = has_space(spacenum) ? &space(spacenum) : nullptr;
	return true;
}

void device_memory_interface::set_space(int spacenum, std::unique_ptr<address_space> &&space)
{
	if (std::size_t(spacenum) >= m_addrspace.size())
		m_addrspace.resize(spacenum + 1);
	// Holds the old space until the function returns, so it is destroyed only after the new one is
	// in place.
	std::unique_ptr<address_space> old = std::move(m_addrspace[spacenum]);
	m_addrspace[spacenum] = std::move(space);
}

void device_memory_interface::hook_config_complete()
{
	for (auto const &[spacenum, config] : memory_space_config())
	{
		if (std::size_t(spacenum) >= m_address_config.size())
			m_address_config.resize(spacenum + 1, nullptr);
		m_address_config[spacenum] = config;
	}
}

void device_memory_interface::hook_validity_check(validity_checker &valid) const
{
	std::map<std::string, int> names;
	std::size_t const count = std::max(m_address_config.size(), m_address_map.size());
	for (std::size_t spacenum = 0; spacenum < count; ++spacenum)
	{
		address_space_settings const *const config = space_config(int(spacenum));
		if (config)
		{
			char const *const name = config->name();
			if (!name || !*name)
			{
				osd_print_error("Name is empty for address space %d\n", int(spacenum));
			}
			else
			{
				for (char const *c = name; *c; ++c)
				{
					if (*c == ' ')
					{
						osd_print_error("Name for address space %s (%d) contains spaces\n", name, int(spacenum));
						break;
					}
					if (std::string_view("abcdefghijklmnopqrstuvwxyz0123456789_").find(*c) == std::string_view::npos)
					{
						osd_print_error("Name for address space %s (%d) contains invalid character '%c'\n", name, int(spacenum), *c);
						break;
					}
				}
				auto const [found, inserted] = names.emplace(name, int(spacenum));
				if (!inserted)
					osd_print_error("Name for address space %s (%d) already used for space %d\n", name, int(spacenum), found->second);
			}

			int const width = config->data_width();
			if (width != 8 && width != 16 && width != 32 && width != 64)
				osd_print_error("Invalid data width %d specified for address space %s (%d)\n", width, name ? name : "", int(spacenum));
			// A negative shift narrows the unit one address selects: 16 data bits with shift -1
			// give 8 and pass, with -2 give 4 and are an error.
			int const shift = config->addr_shift();
			if (shift < 0 && (width >> -shift) < 8)
				osd_print_error("Invalid shift %d specified for address space %s (%d)\n", shift, name ? name : "", int(spacenum));

			try
			{
				address_map const map(const_cast<device_t &>(device()), int(spacenum));
				map.check_validity(valid, int(spacenum));
			}
			catch (emu_fatalerror const &err)
			{
				// An error thrown while building or checking one map is printed here, so the loop
				// still reaches the other spaces.
				osd_print_error("%s", err.what());
			}
		}
		else if (spacenum < m_address_map.size() && !m_address_map[spacenum].isnull())
		{
			osd_print_warning("Map configured for nonexistent memory space %d\n", int(spacenum));
		}
	}
}
