// The software list device: one for every software list a system can use.
//
// It records which list it stands for, whether the list is the system's own
// or a related system's, and the system's compatibility filter.  It reads
// its list file from "hashpath" on first use and offers item lookup with
// wildcards, the compatibility decision, the close-match search, the choice
// of an image device for a part and the validation of the list's contents.
#pragma once

#include "device/device.h"
#include "media/softlist.h"

#include <functional>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class device_image_interface;
class validity_checker;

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
	std::string const &file_name() { load_list(); return m_file_name; }
	std::string const &short_name() { load_list(); return m_short_name; }
	std::string const &description() { load_list(); return m_description; }
	std::string const &errors() { load_list(); return m_errors; }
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

	// the image device to mount a part on, or none; without a filter only
	// images with nothing mounted are taken
	static device_image_interface *find_mountable_image(machine_config const &config, software_part_info const &part, std::function<bool (device_image_interface const &)> const &filter);
	static device_image_interface *find_mountable_image(machine_config const &config, software_part_info const &part);

	// checks the list and prints every problem
	void validate_list(validity_checker &valid);

protected:
	void on_start() override { }
	void check_device_validity(validity_checker &valid) const override;

private:
	std::string m_list_name;
	software_list_type m_list_type = software_list_type::original;
	char const *m_filter = nullptr;
	bool m_parsed = false;
	std::string m_file_name;
	std::string m_short_name;
	std::string m_description;
	std::string m_errors;
	std::list<software_item> m_items;
};

DECLARE_DEVICE_TYPE(SOFTWARE_LIST, software_list_device)
