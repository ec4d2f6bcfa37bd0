// Cheat files: XML documents with the root element "vorncheat", read into
// cheats and written back.
//
// The cheats read here hold their expressions as text; the cheat manager
// parses them against the machine's symbol tables when it takes the cheats
// over.
#pragma once

#include "cheat.h"

#include <array>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class xml_tree_node;

// the states of cheats and scripts
enum script_state : int
{
	SCRIPT_STATE_OFF = 0,
	SCRIPT_STATE_ON = 1,
	SCRIPT_STATE_RUN = 2,
	SCRIPT_STATE_CHANGE = 3
};

struct cheat_output_argument
{
	u64 count = 1;
	std::string expression;
};

// an action (an expression) or an output (a format with arguments)
struct cheat_script_entry
{
	std::string condition;
	std::string action;
	std::string format;
	std::vector<cheat_output_argument> arguments;
	s8 line = 0;
	int align = 0;                  // 0 left, 1 center, 2 right
};

struct cheat_script
{
	script_state state = SCRIPT_STATE_RUN;
	std::vector<cheat_script_entry> entries;
};

struct cheat_item
{
	std::string description;
	std::string comment;
	int tempvariables = 10;
	std::unique_ptr<cheat_parameter> parameter;
	std::array<std::unique_ptr<cheat_script>, 4> scripts;     // by state

	bool has_content() const;
};

// the most arguments one output takes, and the limits that keep a cheat
// file from making every frame allocate without bound
constexpr int CHEAT_MAX_ARGUMENTS = 32;
constexpr int CHEAT_MAX_TEMPVARIABLES = 10000;
constexpr int CHEAT_MAX_FORMAT_FIELD = 255;

// Reads one cheat file's text, named for messages by its name without
// extension.  Cheats that fail are reported on the error channel and left
// out; warnings go to the warning channel.  A file that does not parse, lacks
// the root element or has another version gives false, with its message on
// the error channel.
bool read_cheat_file(std::string_view name, std::string_view text, std::vector<std::unique_ptr<cheat_item>> &cheats);

// writes the cheats as a cheat file
void write_cheat_file(std::ostream &out, std::vector<std::unique_ptr<cheat_item>> const &cheats);

// Reads every "<name>.xml" along "cheatpath" and the "cheat" subfolders (or
// archives) of its folders, in search order, appending their cheats; a file
// error empties the list and ends the search (false).
class emu_options;
bool load_cheat_files(emu_options &options, std::string_view name, std::vector<std::unique_ptr<cheat_item>> &cheats);

// Writes the cheats to "<name>.xml" in the first folder of "cheatpath" where
// it can be made; false when it cannot be written.
bool save_cheat_file(emu_options &options, std::string_view name, std::vector<std::unique_ptr<cheat_item>> const &cheats);
