// The standard option files: the chain of INI files read at start, before a
// report verb and at every machine start, and the lookups that go with it.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class emu_options;
struct game_driver;

// Reads base name + ".ini" along "inipath" at the priority, when
// "readconfig" is on.  A missing file is skipped; the problems of a file
// that was read go to the error stream as "While parsing <path>:" text.
void read_option_file(emu_options &options, std::string_view basename, int priority, std::ostream *errors);

// Reads the whole chain for the system given, or for the selected one when
// none is given: vorn, debug, orientation, system type, screen type, source
// file, grandparent, parent and the system itself.
void read_standard_option_files(emu_options &options, std::ostream &errors, game_driver const *system);

// the built-in system the options select, or none
game_driver const *find_selected_system(emu_options const &options);

// Settles "hashpath" from a scratch parse of the arguments and the option
// files, before the real arguments are parsed.
void preread_hash_path(emu_options &options, std::vector<std::string> const &args);
