// The plugin list of the machine manager: one record per plugin found in the
// plugin folders, in the order they were found.
#pragma once

#include <string>
#include <vector>

class plugin_options
{
public:
	struct plugin
	{
		std::string name;
		std::string description;
		std::string type;
		std::string directory;
		bool start = false;
	};

	std::vector<plugin> &plugins() { return m_plugins; }
	std::vector<plugin> const &plugins() const { return m_plugins; }

private:
	std::vector<plugin> m_plugins;
};
