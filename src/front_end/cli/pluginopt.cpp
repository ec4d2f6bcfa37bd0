// The plugin list: finding plugin descriptions and the plugin.ini choices.

#include "pluginopt.h"

#include "corefile.h"
#include "options.h"
#include "osdcore.h"
#include "osdfile.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// the number of bytes a plugin description may have; plugin.json files are a
// few hundred bytes, and a larger file is no description
constexpr std::uint64_t DESCRIPTION_LIMIT = 1024 * 1024;

// the folder's entries are joined to it with "/" unless it already ends in a
// separator
std::string child_path(std::string const &folder, char const *name)
{
	std::string result = folder;
	if (!result.empty() && (result.back() != '/') && (result.back() != ':') && (result.back() != '\\'))
		result.push_back('/');
	result.append(name);
	return result;
}

// a member that must be a string when present
bool string_member(rapidjson::Value const &object, char const *name, bool required, std::string &text)
{
	auto const member = object.FindMember(name);
	if (member == object.MemberEnd())
		return !required;
	if (!member->value.IsString())
		return false;
	text.assign(member->value.GetString(), member->value.GetStringLength());
	return true;
}

} // anonymous namespace


void plugin_options::scan_plugin_folder(std::string const &path, bool recursive)
{
	std::set<std::string> entered;
	scan_folder(path, recursive, entered);
}

void plugin_options::scan_folder(std::string const &path, bool recursive, std::set<std::string> &entered)
{
	// a folder reached again through a link is not scanned again, so that a
	// loop of links cannot recurse for ever
	std::error_code error;
	std::filesystem::path const canonical = std::filesystem::canonical(path, error);
	if (!error && !entered.insert(canonical.string()).second)
		return;

	osd::directory::ptr const folder = osd::directory::open_path(path);
	if (!folder)
		return;
	while (osd::directory::entry const *const entry = folder->next_entry())
	{
		std::string_view const name(entry->name);
		if (entry->type == osd::directory::entry::entry_type::FILE)
		{
			if (name == "plugin.json")
				load_plugin_description(child_path(path, entry->name));
		}
		else if (entry->type == osd::directory::entry::entry_type::DIR)
		{
			if (recursive && (name != ".") && (name != ".."))
				scan_folder(child_path(path, entry->name), recursive, entered);
		}
	}
}

bool plugin_options::load_plugin_description(std::string const &path)
{
	util::core_file::ptr file;
	std::uint64_t length = 0;
	std::string text;
	if (!util::core_file::open_file(path, OPEN_FLAG_FOR_READ, file) && !file->length(length) && (length <= DESCRIPTION_LIMIT))
	{
		text.resize(std::size_t(length));
		std::size_t actual = 0;
		if (file->read_at_offset(0, text.data(), text.size(), actual))
			actual = 0;
		text.resize(actual);
	}
	return load_plugin_description_text(text, path);
}

bool plugin_options::load_plugin_description_text(std::string_view json, std::string const &path)
{
	rapidjson::Document document;
	document.Parse<rapidjson::kParseDefaultFlags>(json.data(), json.size());
	if (document.HasParseError())
	{
		osd_print_error("Unable to parse plugin definition file %s. Errors returned:\n%s", path, rapidjson::GetParseError_En(document.GetParseError()));
		return false;
	}

	plugin found;
	bool valid = document.IsObject() && document.HasMember("plugin") && document["plugin"].IsObject();
	std::string start;
	if (valid)
	{
		// every text must be a string: a number or an object is no text
		rapidjson::Value const &description = document["plugin"];
		valid = string_member(description, "name", true, found.name)
				&& string_member(description, "description", true, found.description)
				&& string_member(description, "type", true, found.type)
				&& string_member(description, "start", false, start);
	}
	if (!valid)
	{
		osd_print_error("Bad plugin definition file %s:\n", path);
		return false;
	}

	std::string::size_type const separator = path.rfind('/');
	found.directory = (separator == std::string::npos) ? std::string(".") : path.substr(0, separator);
	found.start = (start == "true");
	m_plugins.push_back(std::move(found));
	return true;
}

plugin_options::plugin *plugin_options::lookup_plugin(std::string_view name)
{
	for (plugin &each : m_plugins)
		if (each.name == name)
			return &each;
	return nullptr;
}

void plugin_options::build_option_set(core_options &options) const
{
	options.insert_header("PLUGINS OPTIONS");
	for (plugin const &each : m_plugins)
		options.create_entry(std::vector<std::string>{ each.name }, nullptr, core_options::kind_boolean, each.start ? "1" : "0");
}

void plugin_options::read_ini(util::core_file &file)
{
	core_options options;
	build_option_set(options);
	// the values read before a problem still count
	auto const apply = [&] ()
	{
		for (plugin &each : m_plugins)
			each.start = options.value_integer(each.name) != 0;
	};
	try
	{
		options.parse_ini_stream(file, 100, true);
	}
	catch (...)
	{
		apply();
		throw;
	}
	apply();
}

std::string plugin_options::ini_text() const
{
	core_options options;
	build_option_set(options);
	return options.write_ini_text();
}
