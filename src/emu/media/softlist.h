// Software lists: the items a family of systems runs from removable media.
//
// A list is one XML file; each item (a program, a game, a set of disks) has
// names, a year, a publisher, free-form information and one or more parts;
// each part is one medium with an interface name, named features and the
// data areas and files of its contents, held as ROM entries that the ROM
// loader consumes like a system's own definitions.  The reader streams the
// file through expat, builds the records as it goes and writes every problem
// as one line "file(line.column): message" to an error stream, going on after
// each one; a syntax error stops the reading.
#pragma once

#include "media/romentry.h"

#include "osdcomm.h"

#include <list>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace util { class read_stream; }

class software_item;

enum class software_support : int { yes = 0, partial = 1, no = 2 };

// one medium of an item: a disk, a tape, a cartridge
class software_part_info
{
public:
	software_part_info(software_item &item, std::string_view name, std::string_view interface);

	software_item &item() const { return m_item; }
	std::string const &name() const { return m_name; }
	std::string const &interface_name() const { return m_interface; }
	std::map<std::string, std::string> &features() { return m_features; }
	std::map<std::string, std::string> const &features() const { return m_features; }
	std::vector<rom_entry> &rom_entries() { return m_rom_entries; }
	std::vector<rom_entry> const &rom_entries() const { return m_rom_entries; }

	// the value of a feature, or none
	char const *feature_value(std::string_view name) const;

	// true when the part's interface is empty or is one of the comma-separated
	// names of the list
	bool interface_matches(char const *interfaces) const;

private:
	software_item &m_item;
	std::string m_name;
	std::string m_interface;
	std::map<std::string, std::string> m_features;
	std::vector<rom_entry> m_rom_entries;
};

// one program, game or set of media of a list
class software_item
{
public:
	software_item(std::string_view short_name, std::string_view long_name);
	software_item(std::string_view short_name, std::string_view parent_name, software_support support);

	software_item(software_item const &) = delete;
	software_item &operator=(software_item const &) = delete;

	std::string const &short_name() const { return m_short_name; }
	std::string const &long_name() const { return m_long_name; }
	std::string const &parent_name() const { return m_parent_name; }
	std::string const &year() const { return m_year; }
	std::string const &publisher() const { return m_publisher; }
	software_support support() const { return m_support; }
	std::list<std::pair<std::string, std::string>> &info() { return m_info; }
	std::list<std::pair<std::string, std::string>> const &info() const { return m_info; }
	std::map<std::string, std::string> &shared_features() { return m_shared_features; }
	std::map<std::string, std::string> const &shared_features() const { return m_shared_features; }
	std::list<software_part_info> &parts() { return m_parts; }
	std::list<software_part_info> const &parts() const { return m_parts; }

	void set_long_name(std::string_view text) { m_long_name.assign(text); }
	void set_year(std::string_view text) { m_year.assign(text); }
	void set_publisher(std::string_view text) { m_publisher.assign(text); }
	void set_parent_name(std::string_view text) { m_parent_name.assign(text); }
	void set_support(software_support support) { m_support = support; }

	software_part_info &add_part(std::string_view name, std::string_view interface);

	// the first part of that name (any name when empty) whose interface
	// matches the list (any when null)
	software_part_info const *find_part(std::string_view name, char const *interfaces = nullptr) const;
	// more than one part matches the list
	bool has_multiple_parts(char const *interfaces) const;

private:
	software_support m_support = software_support::yes;
	std::string m_short_name;
	std::string m_long_name;
	std::string m_parent_name;
	std::string m_year;
	std::string m_publisher;
	std::list<std::pair<std::string, std::string>> m_info;
	std::map<std::string, std::string> m_shared_features;
	std::list<software_part_info> m_parts;
};


// Reads one list file from the stream into the outputs; the constructor
// reads the whole file.  Items are appended; nothing is cleared first.
class software_list_xml_reader
{
public:
	software_list_xml_reader(util::read_stream &file, std::string_view filename, std::string &listname, std::string &description, std::list<software_item> &infolist, std::ostream &errors);

private:
	struct state;
};


// Splits "item", "item:part" or "list:item:part"; false, leaving the
// outputs as they are, when the text is not runs of ASCII letters, digits
// and '_' joined by single colons.  Each output may be null.
bool parse_software_identifier(std::string_view identifier, std::string *list_name, std::string *item_name, std::string *part_name);
