// Named outputs: the small values an emulated system shows to the outside
// world (lamps, LEDs, digit segments, motor and pause indicators), kept by
// name, handed to subscribers on every change and saved with the machine.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class output_manager;

// Told of an output's new value: (output name, value, the parameter given
// when subscribing).
using output_notifier_func = void (*)(char const *outname, s32 value, void *param);


//**************************************************************************
//  ONE OUTPUT
//**************************************************************************

class output_record
{
	friend class output_manager;

public:
	output_record(output_manager &manager, std::string_view name, u32 id, s32 value);

	output_record(output_record const &) = delete;
	output_record &operator=(output_record const &) = delete;

	output_manager &manager() const { return m_manager; }
	std::string const &name() const { return m_name; }
	u32 id() const { return m_id; }
	s32 value() const { return m_value; }

	// stores the value and tells this output's subscribers, then everyone
	// subscribed to all outputs, even when the value did not change
	void set_value(s32 value);

	// what devices call when their line or latch changes: only a new value
	// is stored and told
	void store_value(s32 value)
	{
		if (value != m_value)
			set_value(value);
	}

	// subscribes to this output only
	void add_notifier(output_notifier_func callback, void *param) { m_notifiers.emplace_back(callback, param); }

private:
	output_manager &m_manager;
	std::string const m_name;
	u32 const m_id;
	s32 m_value;
	std::vector<std::pair<output_notifier_func, void *>> m_notifiers;
};


//**************************************************************************
//  OUTPUT MANAGER
//**************************************************************************

class output_manager
{
	friend class output_record;

public:
	// identifier of the first output made
	static constexpr u32 FIRST_ID = 12345;

	// made while the machine starts: it subscribes to the machine's pause
	// and resume notifications
	explicit output_manager(running_machine &machine);
	~output_manager();

	output_manager(output_manager const &) = delete;
	output_manager &operator=(output_manager const &) = delete;

	running_machine &machine() const { return m_machine; }

	// finding and making outputs
	output_record *lookup_item(std::string_view name) const;
	output_record &add_item(std::string_view name, s32 value);
	output_record &lookup_or_add_item(std::string_view name, s32 value);
	static output_record &lookup_or_add_output(device_t &device, std::string_view name);

	// by name; none of these but set_named_value creates an output
	void set_named_value(std::string_view name, s32 value);
	s32 value_by_name(std::string_view name) const;
	u32 id_by_name(std::string_view name) const;
	char const *name_by_id(u32 id) const;

	// numbered families: the name is the base name followed by the index
	s32 indexed_value(std::string_view basename, int index) const;
	void store_indexed_value(std::string_view basename, int index, s32 value);

	// subscribes to every output
	void subscribe_all_outputs(output_notifier_func callback, void *param) { m_global_notifiers.emplace_back(callback, param); }

	// the outputs that exist now become part of the saved state
	void register_saved_values();

	// what the machine's pause and resume notifications do to the "pause" output
	void pause();
	void resume();

	// the save-state registry's callbacks
	void presave();
	void postload();

	std::size_t count() const { return m_items.size(); }

private:
	struct name_hash
	{
		using is_transparent = void;
		std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
	};

	void notify_all(output_record const &item) const;

	running_machine &m_machine;
	std::unordered_map<std::string, std::unique_ptr<output_record>, name_hash, std::equal_to<>> m_items;
	std::vector<std::pair<output_notifier_func, void *>> m_global_notifiers;
	std::vector<output_record *> m_save_list;
	std::unique_ptr<u32 []> m_save_data;
	u32 m_next_id = FIRST_ID;
};
