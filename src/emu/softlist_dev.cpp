// Software lists: item and part records, lookup, compatibility, image choice
// and the close-match report.

#include "softlist_dev.h"

#include "corestr.h"
#include "media/diimage.h"
#include "runtime/mconfig.h"
#include "osdcore.h"
#include "unicode.h"

#include <cstring>

DEFINE_DEVICE_TYPE(SOFTWARE_LIST, software_list_device, "software_list", "Software List")

namespace {

std::u32string folded_code_points(std::string_view text)
{
	return utf8_to_codepoints(normalize_utf8_view(text, utf8_normal_form::NFD, true));
}

} // anonymous namespace


//**************************************************************************
//  ITEMS AND PARTS
//**************************************************************************

software_part_info::software_part_info(software_item &item, std::string_view name, std::string_view interface)
	: m_item(item)
	, m_name(name)
	, m_interface(interface)
{
}

char const *software_part_info::feature_value(std::string_view name) const
{
	auto const found = m_features.find(std::string(name));
	return (found != m_features.end()) ? found->second.c_str() : nullptr;
}

bool software_part_info::interface_matches(char const *interfaces) const
{
	if (m_interface.empty())
		return true;
	if (!interfaces)
		return false;

	// a whole token: bounded by the text's ends or by commas
	std::string_view const list(interfaces);
	for (std::size_t start = 0; start <= list.size(); )
	{
		std::size_t const comma = list.find(',', start);
		std::size_t const end = (comma == std::string_view::npos) ? list.size() : comma;
		if (list.substr(start, end - start) == m_interface)
			return true;
		if (comma == std::string_view::npos)
			break;
		start = comma + 1;
	}
	return false;
}

software_item::software_item(std::string_view short_name, std::string_view long_name)
	: m_short_name(short_name)
	, m_long_name(long_name)
{
}

software_part_info &software_item::add_part(std::string_view name, std::string_view interface)
{
	return m_parts.emplace_back(*this, name, interface);
}


//**************************************************************************
//  SOFTWARE LIST DEVICE
//**************************************************************************

software_list_device::software_list_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SOFTWARE_LIST, tag, owner, clock)
{
}

software_list_device::~software_list_device()
{
}

software_item &software_list_device::add_item(std::string_view short_name, std::string_view long_name)
{
	return m_items.emplace_back(short_name, long_name);
}

void software_list_device::load_list()
{
	// list files are not read yet: the list holds what was added to it
	m_parsed = true;
}

void software_list_device::release_list()
{
	osd_print_verbose("%s: Resetting %s\n", tag(), m_list_name);
	m_parsed = false;
	m_description.clear();
	m_items.clear();
}

software_item const *software_list_device::find_item(std::string_view name)
{
	if (name.empty())
		return nullptr;

	bool const wildcard = text_has_wildcard(name);
	load_list();
	for (software_item const &item : m_items)
	{
		// the searched name is lower-cased, the item's own name is not
		if (wildcard && !compare_text_wildcard(name, item.short_name()))
			return &item;
		if (text_equals_nocase(name, item.short_name()))
			return &item;
	}
	return nullptr;
}

software_compatibility software_list_device::check_compatibility(software_part_info const &part) const
{
	if (!m_filter)
		return software_compatibility::compatible;

	// every token keeps its comma, so that only whole names are found
	std::string const filter = std::string(m_filter) + ',';
	std::vector<std::string> tokens;
	for (std::size_t start = 0, comma; (comma = filter.find(',', start)) != std::string::npos; start = comma + 1)
		tokens.push_back(filter.substr(start, comma - start + 1));

	if (char const *const incompatible = part.feature_value("incompatibility"))
	{
		std::string const list = std::string(incompatible) + ',';
		for (std::string const &token : tokens)
			if (list.find(token) != std::string::npos)
				return software_compatibility::incompatible;
	}

	char const *const compatible = part.feature_value("compatibility");
	if (!compatible)
		return software_compatibility::compatible;

	std::string const list = std::string(compatible) + ',';
	for (std::string const &token : tokens)
		if (list.find(token) != std::string::npos)
			return software_compatibility::compatible;
	return software_compatibility::not_compatible;
}

void software_list_device::find_approximate_matches(std::string_view name, int count, software_item const **results, char const *interface)
{
	if (name.empty())
		return;

	std::vector<double> distances(count, 2.0);
	std::fill(results, results + count, nullptr);
	std::u32string const query = folded_code_points(name);

	load_list();
	for (software_item const &item : m_items)
	{
		for (software_part_info const &part : item.parts())
		{
			if ((interface && !part.interface_matches(interface)) || (check_compatibility(part) != software_compatibility::compatible))
				continue;

			double const d = std::min(
					jaro_winkler_distance(query, folded_code_points(item.long_name())),
					jaro_winkler_distance(query, folded_code_points(item.short_name())));

			// several parts of one item are listed once
			bool duplicate = false;
			for (int i = 0; i < count; ++i)
			{
				if (results[i] && (distances[i] == d) && (results[i]->long_name() == item.long_name()) && (results[i]->short_name() == item.short_name()))
					duplicate = true;
			}
			if (duplicate)
				continue;

			for (int i = count - 1; (i >= 0) && (distances[i] > d); --i)
			{
				if (i < (count - 1))
				{
					results[i + 1] = results[i];
					distances[i + 1] = distances[i];
				}
				results[i] = &item;
				distances[i] = d;
			}
		}
	}
}

software_list_device *software_list_device::lookup_list(machine_config const &config, std::string_view name)
{
	software_list_device *result = nullptr;
	visit_devices(config.root_device(), [&result, name] (device_t &device)
	{
		software_list_device *const list = dynamic_cast<software_list_device *>(&device);
		if (!result && list && (list->list_name() == name))
			result = list;
	});
	return result;
}

void software_list_device::print_approximate_matches(machine_config const &config, std::string_view name, char const *interface)
{
	std::vector<software_list_device *> lists;
	visit_devices(config.root_device(), [&lists] (device_t &device)
	{
		if (software_list_device *const list = dynamic_cast<software_list_device *>(&device))
			lists.push_back(list);
	});
	if (lists.empty())
		return;

	osd_print_error("\n\"%s\" approximately matches the following\nsupported software items (best match first):\n\n", name);
	for (software_list_device *list : lists)
	{
		software_item const *matches[16] = { };
		list->find_approximate_matches(name, 16, matches, interface);
		if (!matches[0])
			continue;

		if (list->list_type() == software_list_type::original)
			osd_print_error("* Software list \"%s\" (%s) matches: \n", list->list_name(), list->description());
		else
			osd_print_error("* Compatible software list \"%s\" (%s) matches: \n", list->list_name(), list->description());
		for (software_item const *item : matches)
			if (item)
				osd_print_error("%-18s%s\n", item->short_name(), item->long_name());
		osd_print_error("\n");
	}
}

device_image_interface *software_list_device::find_mountable_image(machine_config const &config, software_part_info const &part, std::function<bool (device_image_interface const &)> const &filter)
{
	char const *const automount = part.feature_value("automount");
	if (automount && !std::strcmp(automount, "no"))
		return nullptr;

	device_image_interface *result = nullptr;
	visit_devices(config.root_device(), [&result, &part, &filter] (device_t &device)
	{
		device_image_interface *image;
		if (result || !device.interface(image))
			return;
		char const *const interface = image->softlist_interface_name();
		if (interface && part.interface_matches(interface) && filter(*image))
			result = image;
	});
	return result;
}
