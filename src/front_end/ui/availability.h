// Which built-in systems the selection menus show as available: read from
// the availability cache that the media audit writes ("vorn_avail.ini" in
// the folder of "ui_path"), or judged by a quick look at the names in the
// ROM path folders.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>

class emu_options;
class system_catalog;
class ui_options;
namespace util { class core_file; }

// the file name of the cache: the application name and "_avail.ini"
std::string availability_cache_name();

// the short names a cache file lists, or none when it belongs to another
// build
std::optional<std::unordered_set<std::string>> read_availability_list(util::core_file &file);

// marks every sorted system of the catalogue from the cache; false, with
// nothing changed, when there is no cache of this build
bool read_availability_cache(ui_options const &options, system_catalog &catalog);

// marks the systems named by an entry of a "rompath" folder, and unless
// "hide_romless" is set those that need no ROM of their own
void scan_rom_path(emu_options const &options, ui_options const &ui, system_catalog &catalog);

// writes the cache: every available system, in display order
void save_availability_cache(ui_options const &options, system_catalog const &catalog);
