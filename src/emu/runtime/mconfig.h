// Machine configuration: builds and edits the device tree of one system
// before any machine runs.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"
#include "attotime.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

struct internal_layout;
class crystal_value;

class machine_config
{
public:
	machine_config(game_driver const &gamedrv, emu_options &options);
	~machine_config();

	machine_config(machine_config const &) = delete;
	machine_config &operator=(machine_config const &) = delete;

	// Makes a device the current device, the owner of the devices added
	// next, for as long as the scope lasts; release (or the end of the
	// scope) gives the previous current device back.
	class current_device_scope
	{
	public:
		current_device_scope(machine_config &config, device_t *device)
			: m_config(&config)
			, m_previous(config.m_current_device)
		{
			config.m_current_device = device;
		}
		~current_device_scope() { release(); }

		current_device_scope(current_device_scope const &) = delete;
		current_device_scope &operator=(current_device_scope const &) = delete;

		void release()
		{
			if (m_config)
			{
				m_config->m_current_device = m_previous;
				m_config = nullptr;
			}
		}

	private:
		machine_config *m_config;
		device_t *m_previous;
	};

	game_driver const &gamedrv() const { return m_gamedrv; }
	emu_options &options() const { return m_options; }
	device_t &root_device() const { return *m_root_device; }
	device_t *current_device() const { return m_current_device; }
	void set_current_device(device_t *device) { m_current_device = device; }
	std::map<std::string, internal_layout const *> const &device_layouts() const { return m_default_layouts; }

	device_t *add_device_by_type(std::string_view tag, device_type_record const &type, u32 clock);
	device_t *add_device_by_crystal(std::string_view tag, device_type_record const &type, crystal_value const &clock);
	device_t *add_device_instance(std::unique_ptr<device_t> &&device, device_t *owner);

	// Adds a device under the owner (the tag may name a path below it),
	// whichever device is current, and hands it back as DeviceClass;
	// a device of another class is a fatal error.
	template <class DeviceClass = device_t>
	DeviceClass &add_device(device_t &owner, std::string_view tag, device_type_record const &type, u32 clock = 0)
	{
		device_t &added = add_device_under(owner, tag, type, clock);
		DeviceClass *const device = dynamic_cast<DeviceClass *>(&added);
		if (!device)
			throw_device_of_other_class(tag, added);
		return *device;
	}
	std::pair<std::string, device_t *> resolve_owner_and_tag(std::string_view tag) const;
	void remove_device(std::string_view tag);
	void set_device_layout(internal_layout const &layout);

	// scheduling requests of the current device: a limit on the quantum,
	// and the device (relative to the base, empty for the base itself)
	// whose every instruction the others interleave with
	void set_minimum_quantum(attotime const &quantum);
	void set_perfect_quantum(device_t &base, std::string tag);
	std::map<std::string, attotime> const &minimum_quanta() const { return m_minimum_quanta; }
	attotime smallest_quantum(attotime const &default_quantum) const;
	device_execute_interface *interleave_device() const;

private:
	device_t &add_device_under(device_t &owner, std::string_view tag, device_type_record const &type, u32 clock);
	[[noreturn]] static void throw_device_of_other_class(std::string_view tag, device_t const &device);
	void drop_references_to(device_t &device);
	void apply_slot_options();
	void apply_slot_options_below(device_t &device, int depth);
	void complete_all(device_t &device, int depth);

	game_driver const &m_gamedrv;
	emu_options &m_options;
	std::unique_ptr<device_t> m_root_device;
	std::map<std::string, internal_layout const *> m_default_layouts;
	device_t *m_current_device = nullptr;
	std::map<std::string, attotime> m_minimum_quanta;
	device_t *m_perfect_quantum_device = nullptr;
	std::string m_perfect_quantum_tag;
};
