// The machine's table of named text parameters attached to device tags.
#pragma once

#include "emufwd.h"

#include <string>
#include <string_view>
#include <unordered_map>

class parameters_manager
{
public:
	explicit parameters_manager(running_machine &machine) : m_machine(machine) { }

	// keeps the first value stored under a tag
	void store_value(std::string_view tag, std::string_view value);
	// the value under a tag, or an empty text
	std::string value_of(std::string_view tag) const;

private:
	running_machine &m_machine;
	std::unordered_map<std::string, std::string> m_parameters;
};
