// The XML system information: one document describing the built-in systems
// and the device types of this build.
//
// Systems are described 20 to a task on worker threads while the document
// keeps the order of the system list; device types follow the systems.  The
// listxml verb writes to standard output, the export menu to a file.
#pragma once

#include "osdcomm.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class emu_options;
struct game_driver;
using system_table = std::span<game_driver const *const>;


class info_xml_creator
{
public:
	// takes a short name (of a system or a device type) and the done flag,
	// which it may set to say that nothing more will be accepted
	using filter_function = std::function<bool (char const *shortname, bool &done)>;

	// called on a batch task before it writes (finished false) and after
	// (finished true); lets tests and tools see the tasks at work
	using batch_hook = std::function<void (std::size_t batch, bool finished)>;

	// the options given are not consulted: every system is described in its
	// default configuration
	info_xml_creator(emu_options const &options, bool include_dtd = true);
	~info_xml_creator();

	// the document for the systems the filter accepts, then the device types
	void output(std::ostream &out, filter_function const &filter = filter_function(), bool include_devices = true);

	// the document for the names matching any pattern; a pattern matching
	// nothing is a fatal error with exit code 5, after the document
	void output_patterns(std::ostream &out, std::vector<std::string> const &patterns);

	// the four markup characters as entities, everything else unchanged
	static std::string escape_text(std::string_view text);

	// the name of one feature bit, or none
	static char const *feature_name(u32 feature);

	// the DTD with its placeholder names, 161 lines without a final newline
	static std::string const &dtd_template();

	// another system table sorted like the system list (tests and tools)
	void set_system_table(system_table table);
	void set_batch_hook(batch_hook hook) { m_batch_hook = std::move(hook); }

private:
	struct prepared_info;

	void write_header(std::ostream &out) const;

	std::unique_ptr<emu_options> m_lookup_options;
	bool m_include_dtd;
	system_table m_table;
	batch_hook m_batch_hook;
};


// The input summary of a system or device: the controls per player, counted
// from the input fields.  Fields are given port by port; write() merges
// stray buttons into the player's first control and writes the element.
class xml_input_summary
{
public:
	struct field_info
	{
		u32 type = 0;
		u8 player = 0;              // 0 is player 1
		bool optional = false;
		bool reverse = false;
		u8 ways = 0;
		s32 minimum = 0;
		s32 maximum = 0;
		s32 sensitivity = 0;
		s32 keydelta = 0;
	};

	static constexpr int PLAYERS = 10;
	static constexpr int KINDS = 15;

	void begin_port();
	void add_field(field_info const &field);
	void write(std::ostream &out);

private:
	struct cell
	{
		char const *type = nullptr;
		int player = 0;
		int buttons = 0;
		int required = 0;
		int highest = 0;
		int ways = 0;
		bool analog = false;
		u8 directions[3] = { 0, 0, 0 };
		s32 minimum = 0;
		s32 maximum = 0;
		s32 sensitivity = 0;
		s32 keydelta = 0;
		bool reverse = false;
	};

	cell *cell_at(int player, int kind);

	cell m_cells[PLAYERS * KINDS];
	int m_players = 0;
	int m_coins = 0;
	bool m_service = false;
	bool m_tilt = false;
	int m_kind = 0;
	bool m_analog = false;
};


// Gives the controller devices of a system consecutive player numbers: each
// device's fields move past the players of the devices before it, and each
// keyboard device's keyboard fields past the keyboards before it.
class xml_player_renumbering
{
public:
	void begin_device() { m_highest = 0; m_new_keyboard = false; }
	void renumber(u32 type, u8 &player);
	void end_device();

private:
	unsigned m_player_offset = 0;
	unsigned m_keyboard_offset = 0;
	unsigned m_highest = 0;
	bool m_new_keyboard = false;
};
