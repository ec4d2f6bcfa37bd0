// A host registry made of a table, for the providers that look names up.
#pragma once

#include "modules/host_registry.h"

#include <map>
#include <string>
#include <vector>

namespace vorn_test {

class fake_registry : public host_registry
{
public:
	// adds a key (and its parents, so that they list it as a subkey)
	fake_registry &key(std::u16string const &path)
	{
		if (m_keys.count(path))
			return *this;
		m_keys[path];
		std::size_t const slash = path.find_last_of(u'\\');
		if (slash != std::u16string::npos)
		{
			std::u16string const parent = path.substr(0, slash);
			key(parent);
			m_keys[parent].subkeys.push_back(path.substr(slash + 1));
		}
		return *this;
	}
	fake_registry &value(std::u16string const &path, std::u16string const &name, std::u16string const &text)
	{
		key(path);
		m_keys[path].values[name] = text;
		return *this;
	}
	// a key that is listed by its parent but cannot be opened
	fake_registry &locked(std::u16string const &path) { key(path); m_keys[path].locked = true; return *this; }

	bool has_key(std::u16string const &path) const override
	{
		auto const found = m_keys.find(path);
		return (found != m_keys.end()) && !found->second.locked;
	}
	std::optional<std::u16string> read_text(std::u16string const &path, std::u16string const &name) const override
	{
		if (!has_key(path))
			return std::nullopt;
		auto const &values = m_keys.at(path).values;
		auto const found = values.find(name);
		return (found == values.end()) ? std::u16string() : found->second;
	}
	std::optional<std::u16string> subkey_name(std::u16string const &path, std::uint32_t index) const override
	{
		if (!has_key(path))
			return std::nullopt;
		auto const &subkeys = m_keys.at(path).subkeys;
		if (index >= subkeys.size())
			return std::nullopt;
		return subkeys[index];
	}

private:
	struct entry
	{
		std::map<std::u16string, std::u16string> values;
		std::vector<std::u16string> subkeys;
		bool locked = false;
	};
	std::map<std::u16string, entry> m_keys;
};

} // namespace vorn_test
