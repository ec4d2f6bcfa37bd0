// Helpers the report verbs share: name patterns, the parent of a system and
// the temporary device a verb adds to look at one device type.
#pragma once

#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/drivenum.h"
#include "runtime/mconfig.h"

#include "corestr.h"

#include <string_view>

namespace verb_util {

// whether a name matches a pattern: letter case ignored, '?' any one
// character, a '*' ends the comparison with a match
inline bool name_matches(std::string_view pattern, std::string_view name)
{
	return compare_text_wildcard(pattern, name) == 0;
}

// the system the parent field names, when it names a built-in system
inline game_driver const *parent_system(game_driver const &system)
{
	int const index = system_list::find_index(system.parent);
	return (index < 0) ? nullptr : &system_list::driver(index);
}

// the flag of a system record that marks a BIOS root
constexpr u32 SYSTEM_IS_BIOS_ROOT = 0x0200;

// A device of the type added as "_tmp" under the configuration's root, with
// its own subdevices configured, for as long as the object lives.
class temporary_device
{
public:
	temporary_device(machine_config &config, device_type_record const &type)
		: m_config(config)
		, m_scope(config, &config.root_device())
		, m_device(config.add_device_by_type("_tmp", type, 0))
	{
		visit_devices(*m_device, [] (device_t &each)
		{
			if (!each.configured())
				each.complete_configuration();
		});
	}
	~temporary_device() { m_config.remove_device("_tmp"); }

	temporary_device(temporary_device const &) = delete;
	temporary_device &operator=(temporary_device const &) = delete;

	device_t &device() const { return *m_device; }

private:
	machine_config &m_config;
	machine_config::current_device_scope m_scope;
	device_t *m_device;
};

} // namespace verb_util
