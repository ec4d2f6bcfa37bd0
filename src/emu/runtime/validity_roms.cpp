// The validity checker: ROM definitions.  Regions, BIOS sets and file
// entries are checked before any file is looked for.

#include "runtime/validity.h"
#include "runtime/validity_internal.h"

#include "device/device.h"
#include "media/romentry.h"

#include "hash.h"
#include "osdprint.h"

#include <unordered_map>

namespace {

// the BIOS number of a BIOS set or of a file that belongs to one
constexpr unsigned bios_number(u32 flags) { return (flags >> 24) & 0xff; }

// The messages below spell out 16 and 127 as text, so a changed limit needs its message changed as
// well.
constexpr std::size_t MAX_BIOS_NAME_LENGTH = 16;
constexpr std::size_t MAX_ROM_LABEL_LENGTH = 127;

// Upper case is rejected here, as it is for ROM labels; the label set additionally allows the
// space and the characters '+', ',', '@' and '='.
bool is_bios_name_char(char ch)
{
	return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch == '.') || (ch == '_') || (ch == '-');
}

bool is_rom_label_char(char ch)
{
	return (ch == ' ') || (ch == '+') || (ch == ',') || (ch == '-') || (ch == '.') || (ch >= '0' && ch <= '9') ||
			(ch == '@') || (ch == '_') || (ch >= 'a' && ch <= 'z') || (ch == '=');
}

} // anonymous namespace


void validity_checker::check_roms(device_t &root)
{
	check_device_roms(root, 0);
}

// Makes one pass over the device's ROM entries, with the local variables remembering the current
// region and the BIOS numbers seen so far. They start afresh for each device, whereas
// m_region_lengths is a member and collects the regions of the whole walk.
void validity_checker::check_device_roms(device_t &device, int depth)
{
	m_current_device = &device;

	std::string last_region_name = "???";
	std::string last_rom_name = "???";
	u32 region_length = 0;
	// Starting at 1 keeps the first region entry from reporting an empty region before it, when
	// there was none.
	int items_since_region = 1;
	unsigned last_bios = 0;
	unsigned highest_file_bios = 0;
	std::string default_bios;
	bool have_default_bios = false;
	std::unordered_map<std::string, unsigned> bios_names;
	std::unordered_map<std::string, std::string> bios_descriptions;

	auto const warn_if_empty = [&] ()
	{
		if (items_since_region == 0)
			osd_print_warning("Empty ROM region '%s' (warning)\n", last_region_name);
	};

	compact_rom_entry const *entry = device.rom_definition();
	for ( ; entry && ((entry->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END); ++entry)
	{
		u32 const kind = entry->flags & ROMENTRY_TYPEMASK;
		char const *const name = entry->name ? entry->name : "";

		if (kind == ROMENTRYTYPE_REGION)
		{
			// This reports on the region that is just ending, so it has to run before the counter
			// and the name are overwritten for the new one.
			warn_if_empty();
			// Erased regions and disk regions may legitimately hold no entries, so their count
			// starts at 1 and they are not reported as empty.
			items_since_region = (entry->flags & (ROMREGION_ERASE | ROMREGION_DATATYPEDISK)) ? 1 : 0;
			last_region_name = name;
			if (!entry->name)
			{
				osd_print_error("ROM_REGION tag with nullptr name\n");
				continue;
			}

			check_tag(entry->name);
			// The expanded tag includes the device's place in the tree, so two devices can each
			// have a region with the same short name. On a duplicate, emplace keeps the length
			// recorded first, while the entries that follow are measured against the new length.
			std::string fulltag = device.expand_subtag(entry->name);
			region_length = entry->length;
			if (!m_region_lengths.emplace(fulltag, region_length).second)
				osd_print_error("Multiple ROM_REGIONs with the same tag '%s' defined\n", fulltag);
			continue;
		}

		if (kind == ROMENTRYTYPE_SYSTEM_BIOS)
		{
			unsigned const number = bios_number(entry->flags);
			// BIOS numbers in the flags start at 1, but the message counts from 0. If 3 follows 1,
			// it says "specified as 2, expected to be 1".
			if (number != last_bios + 1)
				osd_print_error("Non-sequential BIOS %s (specified as %d, expected to be %d)\n", name, int(number) - 1, int(last_bios));
			// The number is taken over even after a gap, so one gap gives one message and not one
			// for every later BIOS.
			last_bios = number;

			std::string_view const bios(name);
			if (bios.length() > MAX_BIOS_NAME_LENGTH)
				osd_print_error("BIOS name %s exceeds maximum 16 characters\n", bios);
			for (char const ch : bios)
			{
				if (!is_bios_name_char(ch))
				{
					osd_print_error("BIOS name %s contains invalid characters\n", bios);
					break;
				}
			}

			auto const [named, name_added] = bios_names.emplace(name, number);
			if (!name_added)
				osd_print_error("Duplicate BIOS name %s specified (%d and %d)\n", bios, int(named->second), int(number) - 1);

			char const *const description = entry->hashdata ? entry->hashdata : "";
			auto const [described, description_added] = bios_descriptions.emplace(description, name);
			if (!description_added)
				osd_print_error("BIOS %s has duplicate description '%s' (was %s)\n", bios, description, described->second);
		}
		else if (kind == ROMENTRYTYPE_DEFAULT_BIOS)
		{
			// The name is only remembered here and looked up after the loop, since the BIOS set it
			// names may be defined further down.
			default_bios = name;
			have_default_bios = true;
		}
		else if (kind == ROMENTRYTYPE_ROM)
		{
			last_rom_name = name;
			// A number of 0 means that the file belongs to no BIOS set, and it cannot raise the
			// maximum.
			if (bios_number(entry->flags) > highest_file_bios)
				highest_file_bios = bios_number(entry->flags);

			std::string_view const label(name);
			if (label.length() > MAX_ROM_LABEL_LENGTH)
				osd_print_error("ROM label %s exceeds maximum 127 characters\n", label);
			for (char const ch : label)
			{
				if (!is_rom_label_char(ch))
				{
					osd_print_error("ROM label %s contains invalid characters\n", label);
					break;
				}
			}

			char const *const hash = entry->hashdata ? entry->hashdata : "";
			rom_hash_set hashes;
			if (!hashes.parse_internal_text(hash))
				osd_print_error("ROM '%s' has an invalid hash string '%s'\n", label, hash);
		}

		// everything that places data counts towards its region and must
		// stay inside it; the sum is taken wide so that it cannot wrap
		if ((kind != ROMENTRYTYPE_PARAMETER) && (region_length != 0))
		{
			++items_since_region;
			if ((kind != ROMENTRYTYPE_IGNORE) && (u64(entry->offset) + u64(entry->length) > region_length))
				osd_print_error("ROM '%s' extends past the defined memory region\n", last_rom_name);
		}
	}

	warn_if_empty();
	if (have_default_bios && (bios_names.find(default_bios) == bios_names.end()))
		osd_print_error("Default BIOS '%s' not found\n", default_bios);
	if (!device.default_bios_tag().empty() && (bios_names.find(device.default_bios_tag()) == bios_names.end()))
		osd_print_error("Configured BIOS '%s' not found\n", device.default_bios_tag());
	// Both numbers count from 1, so equality is allowed: a file may belong to the last BIOS set
	// defined.
	if (last_bios < highest_file_bios)
		osd_print_error("BIOS %d set on file is higher than maximum system BIOS number %d\n", int(highest_file_bios) - 1, int(last_bios) - 1);
	warn_if_empty();

	m_current_device = nullptr;

	if (depth < VALIDITY_MAX_DEPTH)
		for (device_t *child = device.first_child(); child; child = child->next())
			check_device_roms(*child, depth + 1);
}
