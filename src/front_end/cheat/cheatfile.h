// Cheat files: XML documents with the root element "vorncheat", read into
// cheats and written back.
//
// Every cheat keeps its expressions as text for writing back.  Read for a
// machine (with the cheat manager's symbol table), each cheat also gets its
// own symbol table and the parsed expressions that the cheat engine runs;
// read without one (the fuzzing harness, file tests) the texts alone are
// checked.
#pragma once

#include "cheat.h"

#include "debugger/express.h"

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

class cheat_manager;

struct cheat_output_argument
{
	u64 count = 1;
	std::string expression;
	std::unique_ptr<parsed_expression> parsed;

	// stores one value per count in values from next on, with the cheat's
	// argument index running from 0; a failed evaluation leaves its slot
	void evaluate_values(u64 &argindex, u64 *values, int &next) const;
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
	std::unique_ptr<parsed_expression> parsed_condition;
	std::unique_ptr<parsed_expression> parsed_action;

	// runs the entry: its condition, its action, its output line
	void execute(cheat_manager &manager, u64 &argindex) const;
};

struct cheat_script
{
	script_state state = SCRIPT_STATE_RUN;
	std::vector<cheat_script_entry> entries;
};

// the menu flags of a cheat's line
enum : u32
{
	CHEAT_MENU_LEFT_ARROW = 0x01,
	CHEAT_MENU_RIGHT_ARROW = 0x02,
	CHEAT_MENU_DISABLED = 0x10
};

struct cheat_item
{
	std::string description;
	std::string comment;
	int tempvariables = 10;
	std::unique_ptr<cheat_parameter> parameter;
	std::array<std::unique_ptr<cheat_script>, 4> scripts;     // by state

	// what a cheat read for a machine runs with
	cheat_manager *manager = nullptr;
	std::unique_ptr<symbol_table> symbols;
	std::vector<u64> temps;
	u64 argindex = 0;
	script_state state = SCRIPT_STATE_OFF;

	bool has_content() const;

	// the kinds that follow from the parts a cheat has
	bool is_text_only() const { return !parameter && !scripts[SCRIPT_STATE_ON] && !scripts[SCRIPT_STATE_OFF] && !scripts[SCRIPT_STATE_RUN]; }
	bool is_oneshot() const { return !parameter && !scripts[SCRIPT_STATE_RUN] && !scripts[SCRIPT_STATE_OFF] && scripts[SCRIPT_STATE_ON]; }
	bool is_onoff() const { return !parameter && (scripts[SCRIPT_STATE_RUN] || (scripts[SCRIPT_STATE_OFF] && scripts[SCRIPT_STATE_ON])); }
	bool is_oneshot_parameter() const { return parameter && !scripts[SCRIPT_STATE_RUN] && !scripts[SCRIPT_STATE_OFF] && scripts[SCRIPT_STATE_CHANGE]; }

	// the cheat menu's operations; each is true when something changed
	void menu_text(std::string &description_text, std::string &state_text, u32 &flags);
	bool next_state();
	bool previous_state();
	bool reset_to_default();
	bool trigger_one_shot();

	// every entry of a script in order, while the manager is enabled
	void execute_on_script() { execute_script(SCRIPT_STATE_ON); }
	void execute_off_script() { execute_script(SCRIPT_STATE_OFF); }
	void execute_change_script() { execute_script(SCRIPT_STATE_CHANGE); }
	void execute_run_script() { execute_script(SCRIPT_STATE_RUN); }

private:
	void execute_script(script_state which);
	bool set_state(script_state newstate);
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
// With a manager, each cheat gets a symbol table under the manager's and its
// expressions are parsed; one that does not parse leaves the cheat out.
bool read_cheat_file(std::string_view name, std::string_view text, std::vector<std::unique_ptr<cheat_item>> &cheats, cheat_manager *manager = nullptr);

// writes the cheats as a cheat file
void write_cheat_file(std::ostream &out, std::vector<std::unique_ptr<cheat_item>> const &cheats);

// Reads every "<name>.xml" along "cheatpath" and the "cheat" subfolders (or
// archives) of its folders, in search order, appending their cheats; a file
// error empties the list and ends the search (false).
class emu_options;
bool load_cheat_files(emu_options &options, std::string_view name, std::vector<std::unique_ptr<cheat_item>> &cheats, cheat_manager *manager = nullptr);

// Writes the cheats to "<name>.xml" in the first folder of "cheatpath" where
// it can be made; false when it cannot be written.
bool save_cheat_file(emu_options &options, std::string_view name, std::vector<std::unique_ptr<cheat_item>> const &cheats);
