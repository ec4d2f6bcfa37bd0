// The machine's table of named text parameters.

#include "runtime/params.h"

// The lookup works on the view itself; strings are built just for a tag not yet present, so a
// repeated store changes nothing.
void parameters_manager::store_value(std::string_view tag, std::string_view value)
{
	if (m_parameters.find(tag) == m_parameters.end())
		m_parameters.emplace(std::string(tag), std::string(value));
}

std::string parameters_manager::value_of(std::string_view tag) const
{
	auto const found = m_parameters.find(tag);
	return (found != m_parameters.end()) ? found->second : std::string();
}
