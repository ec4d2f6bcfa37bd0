// System availability: the cache file and the ROM path scan.

#include "availability.h"

#include "catalog.h"
#include "filters.h"
#include "uioptions.h"

#include "media/fileio.h"
#include "media/romentry.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/main.h"

#include "corefile.h"
#include "corestr.h"
#include "hash.h"
#include "strformat.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

constexpr char const *CACHE_VERSION_PREFIX = "# UI INFO ";

// the ROM files of a definition that make a system need its own media:
// neither optional nor known to have no good dump
bool counts(compact_rom_entry const &rom)
{
	return (romentry_type(rom.flags) == ROMENTRYTYPE_ROM) && !(rom.flags & ROM_OPTIONAL) && !(rom.hashdata && std::strchr(rom.hashdata, '!'));
}

rom_hash_set hashes_of(compact_rom_entry const &rom)
{
	rom_hash_set hashes;
	hashes.parse_internal_text(rom.hashdata ? rom.hashdata : "");
	return hashes;
}

// a file the parent's definition has too, with the same length and hashes
bool parent_has(compact_rom_entry const *parent, compact_rom_entry const &rom)
{
	rom_hash_set const wanted = hashes_of(rom);
	for (; parent && (romentry_type(parent->flags) != ROMENTRYTYPE_END); ++parent)
		if (counts(*parent) && (parent->length == rom.length) && (hashes_of(*parent) == wanted))
			return true;
	return false;
}

// a system without a ROM of its own is available as it stands; one whose
// files all come from an available parent is available too
bool romless(game_driver const &system, system_table table, std::vector<bool> const &marked)
{
	for (compact_rom_entry const *rom = system.rom; rom; ++rom)
	{
		if (romentry_type(rom->flags) == ROMENTRYTYPE_END)
			return true;
		if (!counts(*rom))
			continue;
		int const parent = (system.parent && std::strcmp(system.parent, "0")) ? system_list::find_index_in(table, system.parent) : -1;
		if ((parent < 0) || !marked[parent])
			return false;
		compact_rom_entry const *const parent_roms = table[parent]->rom;
		if (parent_roms == system.rom)
			return true;
		for (compact_rom_entry const *own = rom; romentry_type(own->flags) != ROMENTRYTYPE_END; ++own)
			if (counts(*own) && !parent_has(parent_roms, *own))
				return false;
		return true;
	}
	return true;
}

} // anonymous namespace


std::string availability_cache_name()
{
	return std::string(application_name_lower()) + "_avail.ini";
}

std::optional<std::unordered_set<std::string>> read_availability_list(util::core_file &file)
{
	char buffer[256];
	if (!file.read_line(buffer, sizeof(buffer)) || !file.read_line(buffer, sizeof(buffer)))
		return std::nullopt;
	if (std::string(strip_line_end(buffer)) != (std::string(CACHE_VERSION_PREFIX) + bare_version_string()))
		return std::nullopt;

	// a cache that runs past the bound is no cache the program wrote: the
	// scan makes it anew
	std::unordered_set<std::string> names;
	util::bounded_line_reader reader(file);
	while (reader.read_line(buffer, sizeof(buffer)))
	{
		std::string_view const line = trim_space(strip_line_end(buffer));
		if (line.empty() || (line[0] == '#'))
			continue;
		if (line[0] == '[')
			break;
		names.emplace(line);
	}
	if (reader.over())
		return std::nullopt;
	return names;
}

bool read_availability_cache(ui_options const &options, system_catalog &catalog)
{
	std::optional<std::unordered_set<std::string>> names;
	{
		emu_file file(options.value_text("ui_path"), OPEN_FLAG_FOR_READ);
		if (file.open(availability_cache_name()))
			return false;
		names = read_availability_list(file);
	}
	if (!names)
		return false;

	// each name marks one system
	catalog.wait_for_phases(system_catalog::phase_sorted);
	for (ui_system_info *system : catalog.sorted_systems())
		system->available = names->erase(system->driver->name) != 0;
	return true;
}

void scan_rom_path(emu_options const &options, ui_options const &ui, system_catalog &catalog)
{
	system_table const table = system_list::table();
	std::vector<bool> marked(table.size(), false);

	// every name in the folders, lower-cased up to its first "."
	search_path_file_enumerator entries{ search_path_iterator(options.rom_path()) };
	for (search_path_file_enumerator::entry const *entry = entries.next(); entry; entry = entries.next())
	{
		std::string name = entry->name.substr(0, std::min<std::size_t>(entry->name.find('.'), 49));
		std::transform(name.begin(), name.end(), name.begin(), [] (unsigned char ch) { return char(std::tolower(ch)); });
		int const index = system_list::find_index(name.c_str());
		if (index >= 0)
			marked[index] = true;
	}

	if (!ui.value_integer("hide_romless"))
	{
		for (std::size_t index = 0; index < table.size(); ++index)
		{
			game_driver const &system = *table[index];
			if (!marked[index] && std::strcmp(system.name, "___empty") && romless(system, table, marked))
				marked[index] = true;
		}
	}

	catalog.wait_for_phases(system_catalog::phase_sorted);
	for (ui_system_info *system : catalog.sorted_systems())
		system->available = marked[system->list_index];
}

void save_availability_cache(ui_options const &options, system_catalog const &catalog)
{
	emu_file file(options.value_text("ui_path"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
	if (file.open(availability_cache_name()))
		return;
	file.puts(util::string_format("#\n%s%s\n#\n\n", CACHE_VERSION_PREFIX, bare_version_string()));
	for (ui_system_info const *system : catalog.sorted_systems())
		if (system->available)
			file.puts(util::string_format("%s\n", system->driver->name));
	file.close();
}
