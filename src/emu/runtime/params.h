// The machine's table of named text parameters attached to device tags.
#pragma once

#include "emufwd.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class parameters_manager
{
public:
	explicit parameters_manager(running_machine &machine) : m_machine(machine) { }

	running_machine &machine() const { return m_machine; }

	// keeps the first value stored under a tag
	void store_value(std::string_view tag, std::string_view value);
	// the value under a tag, or an empty text
	std::string value_of(std::string_view tag) const;

private:
	// looked up by string_view without building a string
	struct tag_hash
	{
		using is_transparent = void;
		std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
	};

	running_machine &m_machine;
	std::unordered_map<std::string, std::string, tag_hash, std::equal_to<>> m_parameters;
};
