// Saved states taken apart by item name: a test saves a machine into a
// buffer, patches one item's bytes, and loads the patched state, to see
// what a load does with a value it must refuse.
#pragma once

#include "runtime/save.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace state_patch {

// the full name of the item of that tag whose name ends in the field
inline std::string item_name(save_state_registry const &registry, std::string_view tag, std::string_view field)
{
	for (auto const &item : registry.items())
	{
		std::string_view const name(item->name);
		if (item->tag == tag && name.size() > field.size() && name.ends_with(field) && name[name.size() - field.size() - 1] == '/')
			return item->name;
	}
	throw std::invalid_argument("no saved item " + std::string(field) + " of " + std::string(tag));
}

// the memory behind that item, to look at the machine's own value
template <typename T>
inline T const &item_value(save_state_registry const &registry, std::string_view tag, std::string_view field)
{
	std::string const name = item_name(registry, tag, field);
	for (auto const &item : registry.items())
		if (item->name == name)
			return *static_cast<T const *>(item->base);
	throw std::invalid_argument("no saved item " + name);
}

// the whole state of the registry's machine, uncompressed
inline std::vector<u8> save(save_state_registry &registry)
{
	std::vector<u8> state(registry.total_state_size());
	if (registry.write_to_buffer(state.data(), state.size()) != state_result::ok)
		throw std::runtime_error("the state could not be saved");
	return state;
}

// A copy of the state with the first element of an item replaced by the
// value, stored in the element's own size (the host's byte order).  The
// items follow the header in name order, each as long as its data.
inline std::vector<u8> patched(save_state_registry const &registry, std::vector<u8> state, std::string_view name, s64 value)
{
	u64 offset = save_state_registry::HEADER_SIZE;
	for (auto const &item : registry.items())
	{
		if (item->name == name)
		{
			std::memcpy(state.data() + offset, &value, item->element_size);
			return state;
		}
		offset += item->state_size();
	}
	throw std::invalid_argument("no saved item " + std::string(name));
}

// the load of a state, and what the registry said about it
inline std::pair<state_result, std::string> load(save_state_registry &registry, std::vector<u8> const &state)
{
	state_result const result = registry.read_buffer_span(state.data(), state.size());
	return { result, registry.last_load_error() };
}

} // namespace state_patch
