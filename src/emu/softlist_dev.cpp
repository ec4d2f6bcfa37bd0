// Software list device: reading the list on demand, lookup, compatibility,
// image choice, the close-match report and validation.

#include "softlist_dev.h"

#include "corestr.h"
#include "emucore.h"
#include "hash.h"
#include "media/diimage.h"
#include "media/fileio.h"
#include "runtime/emuopts.h"
#include "runtime/mconfig.h"
#include "runtime/validity.h"
#include "osdprint.h"
#include "strformat.h"
#include "unicode.h"

#include <cstring>
#include <set>
#include <sstream>
#include <unordered_map>

// Reads a software list file into items and answers questions about them: lookup by name, whether
// a part suits the system, which items resemble a name and which image device can take a part.
// Name searches go through load_list(), which reads the file once and keeps the outcome in shared
// members until release_list() empties them. Item pointers handed out by the searches point into
// that storage, so they end with the release. The static functions walk the device tree of a
// machine configuration instead of using one list. Validation uses the same loading and lookup,
// and releases the list when done.
DEFINE_DEVICE_TYPE(SOFTWARE_LIST, software_list_device, "software_list", "Software List")

namespace {

// Both sides of a distance go through here, so that they are decomposed alike: an accented letter
// becomes its base letter plus a mark and still counts as close to the plain letter.
std::u32string folded_code_points(std::string_view text)
{
	return utf8_to_codepoints(normalize_utf8_view(text, utf8_normal_form::NFD, true));
}

} // anonymous namespace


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
	// The items sit in a std::list, so the returned reference stays good while further items are
	// added.
	return m_items.emplace_back(short_name, long_name);
}

void software_list_device::load_list()
{
	// The flag is set after a failed read too, so a missing or broken file is tried once and not
	// again until release_list().
	if (m_parsed)
		return;
	m_errors.clear();

	char const *const hashpath = mconfig().options().value_text("hashpath");
	emu_file file(hashpath ? hashpath : "", OPEN_FLAG_FOR_READ);
	std::error_condition const err = file.open(m_list_name + ".xml");
	// The path is taken before the outcome is looked at, because the messages of the branches
	// below and of validation name it.
	m_file_name = file.fullpath();
	// A missing file is only a verbose message and leaves m_errors empty; validation then sees a
	// list without items. Other failures to open are kept as errors.
	if (err == std::errc::no_such_file_or_directory)
	{
		osd_print_verbose("%s: Software list %s not found\n", tag(), m_file_name);
	}
	else if (err)
	{
		m_errors = util::string_format("Error opening file: %s\n", m_file_name);
	}
	else
	{
		std::ostringstream errs;
		try
		{
			// The reader does its work while it is constructed, filling the members and the error
			// stream passed to it; nothing is called on it afterwards.
			software_list_xml_reader reader(static_cast<util::core_file &>(file), m_file_name, m_short_name, m_description, m_items, errs);
		}
		catch (emu_fatalerror const &)
		{
			// an archive entry that cannot be loaded reads as a file that cannot be opened
			errs << util::string_format("Error opening file: %s\n", m_file_name);
		}
		file.close();
		// Items read before an error stay in m_items, so a list can hold both items and error
		// text.
		m_errors = errs.str();
	}
	m_parsed = true;
}

void software_list_device::release_list()
{
	osd_print_verbose("%s: Resetting %s\n", tag(), m_list_name);
	// Back to the unread state: the next query reads the file again. The list name, type and
	// filter are configuration and survive.
	m_parsed = false;
	m_file_name.clear();
	m_short_name.clear();
	m_description.clear();
	m_errors.clear();
	m_items.clear();
}

software_item const *software_list_device::find_item(std::string_view name)
{
	if (name.empty())
		return nullptr;

	bool const wildcard = text_has_wildcard(name);
	load_list();
	// List order decides: a pattern such as "a*" gives the first item that fits, not the closest
	// one.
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
	// Without a filter each part is accepted, even one that has an "incompatibility" feature.
	if (!m_filter)
		return software_compatibility::compatible;

	// every token keeps its comma, so that only whole names are found
	std::string const filter = std::string(m_filter) + ',';
	std::vector<std::string> tokens;
	// The comma added above ends the last token: "NTSC,PAL" becomes "NTSC,PAL," and splits into
	// "NTSC," and "PAL,". The feature lists below get a final comma too, or their last name could
	// not match.
	for (std::size_t start = 0, comma; (comma = filter.find(',', start)) != std::string::npos; start = comma + 1)
		tokens.push_back(filter.substr(start, comma - start + 1));

	// This comes before "compatibility", so one matching token refuses the part even when its
	// other feature lists the same system.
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

	// One shared token is enough. A part that names systems, but none from the filter, ends as
	// not_compatible, which is distinct from the explicit refusal above.
	std::string const list = std::string(compatible) + ',';
	for (std::string const &token : tokens)
		if (list.find(token) != std::string::npos)
			return software_compatibility::compatible;
	return software_compatibility::not_compatible;
}

void software_list_device::find_approximate_matches(std::string_view name, int count, software_item const **results, char const *interface)
{
	// This return leaves results untouched, so a caller that may pass an empty name must clear the
	// array first.
	if (name.empty())
		return;

	// The placeholder 2.0 is larger than the distance of a complete mismatch, 1.0, so a free slot
	// is taken by even the poorest match.
	std::vector<double> distances(count, 2.0);
	std::fill(results, results + count, nullptr);
	std::u32string const query = folded_code_points(name);

	load_list();
	for (software_item const &item : m_items)
	{
		// the item's names are normalised once, when a part first needs them
		bool folded = false;
		double d = 1.0;
		for (software_part_info const &part : item.parts())
		{
			// A null interface accepts parts of every interface. An item none of whose parts pass
			// is not listed.
			if ((interface && !part.interface_matches(interface)) || (check_compatibility(part) != software_compatibility::compatible))
				continue;

			if (!folded)
			{
				// The nearer of the two names counts, so the query may resemble either the
				// description or the short name.
				d = std::min(
						jaro_winkler_distance(query, folded_code_points(item.long_name())),
						jaro_winkler_distance(query, folded_code_points(item.short_name())));
				folded = true;
			}

			// several parts of one item are listed once
			bool duplicate = false;
			for (int i = 0; i < count; ++i)
			{
				// Names are compared, not addresses, so separate items with equal names are merged
				// as well. Exact equality of the distances works because equal names give the same
				// calculation.
				if (results[i] && (distances[i] == d) && (results[i]->long_name() == item.long_name()) && (results[i]->short_name() == item.short_name()))
					duplicate = true;
			}
			if (duplicate)
				continue;

			// Insertion from the worst slot upwards. With distances 0.1, 0.3, 2.0 and d = 0.2, the
			// item enters the last slot, then 0.3 moves down over it and the item takes the
			// middle: 0.1, 0.2, 0.3. The old last entry drops out. The strict comparison keeps the
			// earlier item ahead on a tie.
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
		// The walk goes on after a hit, so the test of result is what keeps the first list. The
		// name must match exactly, including case.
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
		// Cleared here because the search returns without writing the array when the name is
		// empty.
		software_item const *matches[16] = { };
		list->find_approximate_matches(name, 16, matches, interface);
		// Matches fill the array from the front, so an empty first slot means this list has none.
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
		// A successful interface() call sets image; testing result first keeps the earliest device
		// in tree order.
		if (result || !device.interface(image))
			return;
		char const *const interface = image->softlist_interface_name();
		// The filter runs last, so it only sees devices whose interface already fits the part.
		if (interface && part.interface_matches(interface) && filter(*image))
			result = image;
	});
	return result;
}

device_image_interface *software_list_device::find_mountable_image(machine_config const &config, software_part_info const &part)
{
	return find_mountable_image(config, part, [] (device_image_interface const &image) { return image.filename().empty(); });
}


//**************************************************************************
//  VALIDATION
//**************************************************************************

void software_list_device::check_device_validity(validity_checker &valid) const
{
	// each list once per run, and only when asked for explicitly
	if (valid.check_key_seen("softlist/" + m_list_name))
		return;
	// Validation loads and releases the list, which changes members, hence the cast in this const
	// function.
	if (!valid.quick_mode())
		const_cast<software_list_device *>(this)->validate_list(valid);
}

void software_list_device::validate_list(validity_checker &valid)
{
	load_list();

	// After a parsing error the items may be incomplete, so they are not checked one by one.
	if (!m_errors.empty())
	{
		osd_print_error("%s: Errors parsing software list:\n%s", m_file_name, m_errors);
		release_list();
		return;
	}

	// The short name stays empty when the file was not found, and there is nothing to compare
	// then.
	if (!m_short_name.empty())
	{
		if (m_short_name != m_list_name)
			osd_print_error("%s: Software list name %s does not match filename %s\n", m_file_name, m_short_name, m_list_name);
		if (m_short_name.length() > 24)
			osd_print_error("%s: %s software list name must be %d characters or less\n", m_file_name, m_short_name, 24);
	}

	// strchr() also finds the terminating zero of allowed, so a zero character needs its own test.
	// An empty text passes; where emptiness matters it is checked separately.
	auto const only_of = [] (std::string_view text, char const *allowed)
	{
		for (char const c : text)
			if (!std::strchr(allowed, c) || !c)
				return false;
		return true;
	};
	static char const name_chars[] = "0123456789abcdefghijklmnopqrstuvwxyz_";

	std::unordered_map<std::string, software_item const *> names;
	std::unordered_map<std::string, software_item const *> descriptions;
	for (software_item const &item : m_items)
	{
		std::string const &shortname = item.short_name();
		char const *const file = m_file_name.c_str();

		if (item.long_name().empty())
			osd_print_error("%s: %s has no description\n", file, shortname);
		if (item.year().empty())
			osd_print_error("%s: %s has no year\n", file, shortname);
		if (item.publisher().empty())
			osd_print_error("%s: %s has no publisher\n", file, shortname);
		if (item.parts().empty())
			osd_print_error("%s: %s has no parts\n", file, shortname);

		// emplace() keeps the existing entry on a duplicate, so byname.first leads to the earlier
		// item for the message.
		auto const byname = names.emplace(shortname, &item);
		if (!byname.second)
			osd_print_error("%s: %s is a duplicate name (%s)\n", file, shortname, byname.first->second->short_name());
		auto const bydesc = descriptions.emplace(item.long_name(), &item);
		if (!bydesc.second)
			osd_print_error("%s: %s has duplicate description '%s' (%s)\n", file, shortname, item.long_name(), bydesc.first->second->short_name());

		if (!item.parent_name().empty())
		{
			if (item.parent_name() == shortname)
			{
				osd_print_error("%s: %s is set as a clone of itself\n", file, shortname);
			}
			else
			{
				// The list is already loaded, so this lookup neither reads the file nor disturbs
				// the loop over m_items. The parent must itself have no parent: clones go one
				// level deep.
				software_item const *const parent = find_item(item.parent_name());
				if (!parent)
					osd_print_error("%s: %s is a clone of non-existent parent %s\n", file, shortname, item.parent_name());
				else if (!parent->parent_name().empty())
					osd_print_error("%s: %s is a clone %s which is a clone of %s\n", file, shortname, item.parent_name(), parent->parent_name());
			}
		}

		if (shortname.length() > 16)
			osd_print_error("%s: %s %s software name must be %d characters or less\n", file, shortname, item.parent_name().empty() ? "parent" : "clone", 16);
		if (!only_of(shortname, name_chars))
			osd_print_error("%s: %s contains invalid characters\n", file, shortname);
		// Question mark and plus are allowed beside digits, so "198?" passes and "1985a" does not.
		if (!only_of(item.year(), "0123456789?+"))
			osd_print_error("%s: %s has an invalid year '%s'\n", file, shortname, item.year());

		// Made anew for each item: part names must differ within an item but may recur in others.
		std::set<std::string> partnames;
		for (software_part_info const &part : item.parts())
		{
			std::string const &partname = part.name();
			if (part.interface_name().empty())
				osd_print_error("%s: %s part %s has no interface\n", file, shortname, partname);
			if (part.rom_entries().empty())
				osd_print_error("%s: %s part %s has no data areas\n", file, shortname, partname);
			if (!partnames.insert(partname).second)
				osd_print_error("%s: %s part %s has duplicate name\n", file, shortname, partname);
			if (partname.length() > 16)
				osd_print_error("%s: %s part %s name must be %d characters or less\n", file, shortname, partname, 16);
			if (!only_of(partname, name_chars))
				osd_print_error("%s: %s part %s contains invalid characters\n", file, shortname, partname);

			if (part.rom_entries().empty())
				continue;

			// the areas and their files, up to the end entry
			u32 arealength = 0;
			// Starts true so that the first area does not report an empty one before it.
			bool content = true;
			std::string areaname = "???";
			std::string romname = "???";
			std::set<std::string> areas;
			for (rom_entry const &entry : part.rom_entries())
			{
				if (entry.is_end())
				{
					if (!content)
						osd_print_verbose("%s: %s part %s has empty data area '%s' (warning)\n", file, shortname, partname, areaname);
					break;
				}
				if (entry.is_region())
				{
					// Whether an area was empty is known only when the next one starts or the end
					// entry comes, so both places report the area just finished.
					if (!content)
						osd_print_verbose("%s: %s part %s has empty data area '%s' (warning)\n", file, shortname, partname, areaname);
					// Disk areas and areas with the erase flag count as filled without any file.
					content = (entry.flags() & (ROMREGION_DATATYPEDISK | ROMREGION_ERASE)) != 0;
					areaname = entry.name();
					if (areaname.empty())
						osd_print_error("%s: %s part %s data area name '%s' is too short (must be at least %d characters)\n", file, shortname, partname, areaname, 1);
					else if (!only_of(areaname, "0123456789abcdefghijklmnopqrstuvwxyz$.:_"))
						osd_print_error("%s: %s part %s data area name '%s' contains invalid characters\n", file, shortname, partname, areaname);
					if (!areas.insert(areaname).second)
						osd_print_error("%s: %s part %s data area has duplicate name '%s'\n", file, shortname, partname, areaname);
					// Later entries are measured against this length. In an area of 0x10000 bytes,
					// offset 0x8000 with length 0x8000 just fits, while length 0x8001 is reported.
					arealength = entry.length();
					continue;
				}
				if (entry.is_file())
				{
					romname = entry.name();
					if (romname.length() > 127)
						osd_print_error("%s: %s part %s ROM label '%s' exceeds maximum 127 characters\n", file, shortname, partname, romname);
					bool badchar = false;
					// Bytes above 127 are refused whether char is signed or not: they are either
					// negative, below the space, or above the tilde.
					for (char const c : romname)
						if ((c < ' ') || (c > '~') || std::strchr("!$%/:\\", c))
							badchar = true;
					if (badchar)
						osd_print_error("%s: %s part %s ROM label '%s' contains invalid characters\n", file, shortname, partname, romname);
					rom_hash_set hashes;
					if (!hashes.parse_internal_text(entry.hashdata()))
						osd_print_error("%s: %s part %s ROM '%s' has invalid hash string '%s'\n", file, shortname, partname, romname, entry.hashdata());
				}
				if (entry.is_parameter() || !arealength)
					continue;
				// Entries other than files reach this point too; romname then still holds the last
				// file's name, which the message below uses.
				content = true;
				// in 64 bits, so that a sum past 32 bits cannot wrap below the area's end
				if ((entry.type() != ROMENTRYTYPE_IGNORE) && ((u64(entry.offset()) + u64(entry.length())) > arealength))
					osd_print_error("%s: %s part %s ROM '%s' extends past the defined data area\n", file, shortname, partname, romname);
			}
		}
	}

	// Leaves the list unread, as after a parsing error, so later use starts with a fresh read.
	release_list();
}
