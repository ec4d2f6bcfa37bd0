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

	game_driver const &gamedrv() const { return m_gamedrv; }
	emu_options &options() const { return m_options; }
	device_t &root_device() const { return *m_root_device; }
	device_t *current_device() const { return m_current_device; }
	void set_current_device(device_t *device) { m_current_device = device; }
	std::map<std::string, internal_layout const *> const &device_layouts() const { return m_default_layouts; }

	device_t *add_device_by_type(std::string_view tag, device_type_record const &type, u32 clock);
	device_t *add_device_by_crystal(std::string_view tag, device_type_record const &type, crystal_value const &clock);
	device_t *add_device_instance(std::unique_ptr<device_t> &&device, device_t *owner);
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
