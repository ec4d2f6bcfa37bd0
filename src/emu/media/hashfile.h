// Hash information files: extra information about known media images, keyed
// by their CRC-32 and SHA-1, in one "<system>.hsi" XML file per system along
// "hashpath".
#pragma once

#include <string>

class rom_hash_set;
struct game_driver;

// Looks the hashes up in "<listname>.hsi": first by CRC-32 and SHA-1, then by
// CRC-32 alone.  True, filling extrainfo, when an entry was found; a missing
// or unparsable file, or a hash set without both hashes, finds nothing.
bool hash_file_extra_info(char const *hashpath, rom_hash_set const &hashes, char const *listname, std::string &extrainfo);

// The same along the system's files: the system, the systems along its
// compatible-with chain, its parent, the parent's chain, and so on.
bool hash_file_extra_info_for_system(char const *hashpath, game_driver const &system, rom_hash_set const &hashes, std::string &extrainfo);
