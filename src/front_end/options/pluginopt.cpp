// The plugin list: finding plugin descriptions and the plugin.ini choices.

#include "pluginopt.h"

#include "corefile.h"
#include "options.h"
#include "osdprint.h"
#include "osdfile.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

// the number of bytes a plugin description may have; plugin.json files are a
// few hundred bytes, and a larger file is no description
constexpr std::uint64_t DESCRIPTION_LIMIT = 1024 * 1024;

// how deeply arrays and objects may nest; a description needs two levels,
// and a deeper file is refused before it can exhaust anything
constexpr unsigned NESTING_LIMIT = 64;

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

// Builds the document from the reader's events, refusing to open more than
// NESTING_LIMIT arrays and objects one inside the other.  The reader runs
// iteratively, so no input can make the parse itself recurse.
class depth_limited_builder
{
public:
	using Ch = char;

	explicit depth_limited_builder(rapidjson::Document &document) : m_document(document) { }

	bool too_deep() const { return m_too_deep; }

	bool Null() { return m_document.Null(); }
	bool Bool(bool b) { return m_document.Bool(b); }
	bool Int(int i) { return m_document.Int(i); }
	bool Uint(unsigned i) { return m_document.Uint(i); }
	bool Int64(std::int64_t i) { return m_document.Int64(i); }
	bool Uint64(std::uint64_t i) { return m_document.Uint64(i); }
	bool Double(double d) { return m_document.Double(d); }
	bool RawNumber(Ch const *str, rapidjson::SizeType length, bool copy) { return m_document.RawNumber(str, length, copy); }
	bool String(Ch const *str, rapidjson::SizeType length, bool copy) { return m_document.String(str, length, copy); }
	bool Key(Ch const *str, rapidjson::SizeType length, bool copy) { return m_document.Key(str, length, copy); }
	bool StartObject() { return enter() && m_document.StartObject(); }
	bool EndObject(rapidjson::SizeType count) { --m_depth; return m_document.EndObject(count); }
	bool StartArray() { return enter() && m_document.StartArray(); }
	bool EndArray(rapidjson::SizeType count) { --m_depth; return m_document.EndArray(count); }

private:
	bool enter()
	{
		if (m_depth >= NESTING_LIMIT)
		{
			m_too_deep = true;
			return false;
		}
		++m_depth;
		return true;
	}

	rapidjson::Document &m_document;
	unsigned m_depth = 0;
	bool m_too_deep = false;
};

// Parses the text into the document; on failure gives the reason in words
// (RapidJSON's English text, or the nesting limit's).
bool parse_description(std::string_view json, rapidjson::Document &document, std::string &reason)
{
	rapidjson::MemoryStream bytes(json.data(), json.size());
	rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
	rapidjson::Reader reader;
	depth_limited_builder builder(document);
	rapidjson::ParseResult result;
	auto generate = [&] (rapidjson::Document &) -> bool
	{
		result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, builder);
		return !result.IsError();
	};
	document.Populate(generate);
	if (!result.IsError())
		return true;
	reason = builder.too_deep()
			? ("Arrays and objects nest deeper than " + std::to_string(NESTING_LIMIT) + " levels.")
			: std::string(rapidjson::GetParseError_En(result.Code()));
	return false;
}

void report_unparsable(std::string const &path, std::string const &reason)
{
	osd_print_error("Unable to parse plugin definition file %s. Errors returned:\n%s\n", path, reason);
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
	if (std::error_condition const error = util::core_file::open_file(path, OPEN_FLAG_FOR_READ, file))
	{
		report_unparsable(path, "The file cannot be opened: " + error.message() + ".");
		return false;
	}
	if (std::error_condition const error = file->length(length))
	{
		report_unparsable(path, "The file's size cannot be read: " + error.message() + ".");
		return false;
	}
	if (length > DESCRIPTION_LIMIT)
	{
		report_unparsable(path, "The file is larger than " + std::to_string(DESCRIPTION_LIMIT) + " bytes.");
		return false;
	}
	std::string text(std::size_t(length), '\0');
	std::size_t actual = 0;
	if (std::error_condition const error = file->read_at_offset(0, text.data(), text.size(), actual))
	{
		report_unparsable(path, "The file cannot be read: " + error.message() + ".");
		return false;
	}
	text.resize(actual);
	return load_plugin_description_text(text, path);
}

bool plugin_options::load_plugin_description_text(std::string_view json, std::string const &path)
{
	rapidjson::Document document;
	std::string reason;
	if (!parse_description(json, document, reason))
	{
		report_unparsable(path, reason);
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
