// The plugin list of the machine manager: one record per "plugin.json" found
// in the plugin folders, in the order they were found, with the start flags
// the user chose in "plugin.ini" and on the command line.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

class core_options;
namespace util { class core_file; }

class plugin_options
{
public:
	struct plugin
	{
		std::string name;
		std::string description;
		std::string type;
		std::string directory;      // the folder that holds the plugin.json
		bool start = false;
	};

	std::vector<plugin> &plugins() { return m_plugins; }
	std::vector<plugin> const &plugins() const { return m_plugins; }

	// Loads every "plugin.json" in the folder and, when recursive, in the
	// folders below it; a folder that cannot be opened gives nothing, and
	// each folder is entered once however links lead back to it.
	void scan_plugin_folder(std::string const &path, bool recursive);

	// Reads one description file; false, after a message on the error
	// channel, when it is no valid description.
	bool load_plugin_description(std::string const &path);
	// the same for a description already in memory, read as from the path
	bool load_plugin_description_text(std::string_view json, std::string const &path);

	// the first plugin of that exact name, or none
	plugin *lookup_plugin(std::string_view name);

	// Reads "plugin.ini": each plugin's start flag becomes its option's
	// value; names of plugins not in the list are ignored.  An
	// options_exception of the parser reaches the caller.
	void read_ini(util::core_file &file);
	// the text of "plugin.ini" for the list as it stands
	std::string ini_text() const;

private:
	// the option set of "plugin.ini": a header, then one boolean per plugin
	void build_option_set(core_options &options) const;
	void scan_folder(std::string const &path, bool recursive, std::set<std::string> &entered);

	std::vector<plugin> m_plugins;
};
