// The table of input types: every logical input a machine can declare (a
// player's joystick direction or button, a coin slot, an analog axis, a UI
// command), once per player that can own it, with its configuration token,
// display name, menu group and default host input sequences.
#pragma once

#include "input/inputcode.h"

#include "osdcomm.h"

#include <array>
#include <string>
#include <vector>

// menu groups of the input types
enum ioport_group : int
{
	IPG_UI = 0,
	IPG_PLAYER1,
	IPG_PLAYER2,
	IPG_PLAYER3,
	IPG_PLAYER4,
	IPG_PLAYER5,
	IPG_PLAYER6,
	IPG_PLAYER7,
	IPG_PLAYER8,
	IPG_PLAYER9,
	IPG_PLAYER10,
	IPG_OTHER,
	IPG_TOTAL_GROUPS,
	IPG_INVALID = 13
};

// the kinds of a type's or field's three sequences
enum input_seq_type : int
{
	SEQ_TYPE_STANDARD = 0,
	SEQ_TYPE_INCREMENT,
	SEQ_TYPE_DECREMENT,
	SEQ_TYPE_TOTAL
};

// the players a type lookup covers
constexpr int MAX_PLAYERS = 10;

// One row of the table.  Token and name are static texts the row does not
// own; the name may hold "%p" for the player label.
class input_type_entry
{
public:
	// with one sequence: the standard one
	input_type_entry(int type, int group, int player, char const *token, char const *name, osd::input_seq const &standard) noexcept;
	// with three sequences, given as standard, decrement, increment
	input_type_entry(int type, int group, int player, char const *token, char const *name, osd::input_seq const &standard, osd::input_seq const &decrement, osd::input_seq const &increment) noexcept;

	int type() const noexcept { return m_type; }
	int group() const noexcept { return m_group; }
	u8 player() const noexcept { return m_player; }
	char const *token() const noexcept { return m_token; }
	char const *raw_name() const noexcept { return m_name; }

	// the display name: translated, with the player label for player groups
	std::string name() const;

	osd::input_seq &defseq(int kind = SEQ_TYPE_STANDARD) noexcept { return m_defseq[kind]; }
	osd::input_seq const &defseq(int kind = SEQ_TYPE_STANDARD) const noexcept { return m_defseq[kind]; }
	osd::input_seq &seq(int kind = SEQ_TYPE_STANDARD) noexcept { return m_seq[kind]; }
	osd::input_seq const &seq(int kind = SEQ_TYPE_STANDARD) const noexcept { return m_seq[kind]; }
	std::string &cfg(int kind = SEQ_TYPE_STANDARD) noexcept { return m_cfg[kind]; }
	std::string const &cfg(int kind = SEQ_TYPE_STANDARD) const noexcept { return m_cfg[kind]; }

	// the current sequences start as the defaults
	void restore_default_seq() noexcept { m_seq = m_defseq; }

	// the host layer names its own command rows
	void set_osd_token_and_name(char const *token, char const *name) noexcept { m_token = token; m_name = name; }

private:
	int m_type;
	int m_group;
	u8 m_player;
	char const *m_token;
	char const *m_name;
	std::array<osd::input_seq, SEQ_TYPE_TOTAL> m_defseq;
	std::array<osd::input_seq, SEQ_TYPE_TOTAL> m_seq;
	std::array<std::string, SEQ_TYPE_TOTAL> m_cfg;
};

// the number of rows of the core table
constexpr std::size_t CORE_TYPE_COUNT = 753;

// appends every core row in menu order
void build_core_type_table(std::vector<input_type_entry> &typelist);

// "%p" becomes the translated player label ("P1" for player index 0), "%%"
// one "%"; any other "%" stays as it is
std::string expand_player_placeholder(char const *text, int player);
