// Software lists: the items a family of systems runs from removable media,
// and the device a machine configuration adds for each list it can use.
//
// This is the part the option set and the system list need: the records of
// items and parts, item lookup, the compatibility decision, the choice of an
// image device for a part, the close-match report and the release of a
// loaded list. Reading list files comes with the media layer; until then a
// list holds the items added to it.
#pragma once

#include "device/device.h"

#include <functional>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class device_image_interface;
class software_item;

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
};

enum class software_support : int { yes = 0, partial = 1, no = 2 };

// one program, game or set of media of a list
class software_item
{
public:
	software_item(std::string_view short_name, std::string_view long_name);

	software_item(software_item const &) = delete;
	software_item &operator=(software_item const &) = delete;

	std::string const &short_name() const { return m_short_name; }
	std::string const &long_name() const { return m_long_name; }
	std::string const &parent_name() const { return m_parent_name; }
	std::string const &year() const { return m_year; }
	std::string const &publisher() const { return m_publisher; }
	software_support support() const { return m_support; }
	std::map<std::string, std::string> &shared_features() { return m_shared_features; }
	std::map<std::string, std::string> const &shared_features() const { return m_shared_features; }
	std::list<software_part_info> &parts() { return m_parts; }
	std::list<software_part_info> const &parts() const { return m_parts; }

	software_part_info &add_part(std::string_view name, std::string_view interface);

private:
	software_support m_support = software_support::yes;
	std::string m_short_name;
	std::string m_long_name;
	std::string m_parent_name;
	std::string m_year;
	std::string m_publisher;
	std::map<std::string, std::string> m_shared_features;
	std::list<software_part_info> m_parts;
};

enum class software_compatibility : int { compatible = 0, incompatible = 1, not_compatible = 2 };

enum class software_list_type : int { original = 0, compatible = 1 };


class software_list_device : public device_t
{
public:
	software_list_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	~software_list_device();

	// configuration
	void set_list_name(std::string_view name) { m_list_name.assign(name); }
	void set_list_type(software_list_type type) { m_list_type = type; }
	void set_filter(char const *filter) { m_filter = filter; }

	std::string const &list_name() const { return m_list_name; }
	software_list_type list_type() const { return m_list_type; }
	char const *filter() const { return m_filter; }
	std::string const &description() { load_list(); return m_description; }
	std::list<software_item> &items() { load_list(); return m_items; }

	// adds an item at the end of the list
	software_item &add_item(std::string_view short_name, std::string_view long_name);

	void load_list();
	void release_list();

	// the first item whose short name matches (wildcards allowed); none for
	// an empty name
	software_item const *find_item(std::string_view name);

	// whether the system this list belongs to accepts the part
	software_compatibility check_compatibility(software_part_info const &part) const;

	// the best matches of a name among the compatible parts, best first
	void find_approximate_matches(std::string_view name, int count, software_item const **results, char const *interface);

	// the first list of a configuration with that name, or none
	static software_list_device *lookup_list(machine_config const &config, std::string_view name);

	// prints the close matches of every list of a configuration
	static void print_approximate_matches(machine_config const &config, std::string_view name, char const *interface);

	// the image device to mount a part on, or none
	static device_image_interface *find_mountable_image(machine_config const &config, software_part_info const &part, std::function<bool (device_image_interface const &)> const &filter);

protected:
	void on_start() override { }

private:
	std::string m_list_name;
	software_list_type m_list_type = software_list_type::original;
	char const *m_filter = nullptr;
	bool m_parsed = false;
	std::string m_description;
	std::list<software_item> m_items;
};

DECLARE_DEVICE_TYPE(SOFTWARE_LIST, software_list_device)
