// Console line editing for the "linenoise" module, apart from the terminal:
// the decoder that turns the bytes a terminal sends into keys, the history,
// and one editing session that takes bytes and gives back what to write to
// the terminal.  The terminal itself (raw mode, reading and writing) is the
// module's business, so that the editing can be driven and checked without
// one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace line_edit {

enum class key
{
	none,           // nothing yet, or a sequence that means nothing here
	character,      // a byte of text
	enter,
	interrupt,      // Ctrl-C
	end_of_input,   // Ctrl-D
	backspace,
	erase,          // Delete
	left,
	right,
	home,
	end,
	history_back,   // Up, Ctrl-P
	history_forward,// Down, Ctrl-N
	complete,       // Tab
	kill_line,      // Ctrl-U
	kill_to_end,    // Ctrl-K
	erase_word,     // Ctrl-W
	clear_screen,   // Ctrl-L
	transpose       // Ctrl-T
};

// Turns terminal bytes into keys: control characters, CSI (ESC [) and SS3
// (ESC O) sequences for the cursor and editing keys.  A sequence that breaks
// off or ends in something unknown is dropped whole.
class key_decoder
{
public:
	key feed(std::uint8_t byte);

private:
	enum class state { ground, escape, csi, ss3 };
	static constexpr std::size_t MAX_PARAMETERS = 8;

	state m_state = state::ground;
	std::string m_parameters;
	bool m_overlong = false;
};

// The history of one editor, oldest first.
class history
{
public:
	// adds a line unless it repeats the newest one; false when it was not
	// added
	bool add(std::string const &line);
	// at least 1; drops the oldest lines beyond it
	bool set_max_length(std::size_t length);
	// one line per entry; the error text, empty on success
	std::string save(std::string const &path) const;
	std::string load(std::string const &path);

	std::vector<std::string> &lines() { return m_lines; }
	std::size_t max_length() const { return m_max; }

private:
	std::vector<std::string> m_lines;
	std::size_t m_max = 100;
};

// Gives the completions of a line.
using completer = std::function<std::vector<std::string>(std::string const &line)>;

// One line being edited: bytes in, terminal output out, the line (or none,
// for Ctrl-C and for Ctrl-D on an empty line) at the end.
class session
{
public:
	session(history &lines, std::string prompt, int columns, bool multiline, completer complete);
	~session();

	session(session const &) = delete;
	session &operator=(session const &) = delete;

	// true when the line is finished; result() then tells it
	bool feed(std::uint8_t byte);
	// what the terminal must show since the last call
	std::string take_output();
	// the end of input: the line so far when there is one, else none
	void end_of_input();

	bool finished() const { return m_finished; }
	std::optional<std::string> const &result() const { return m_result; }
	std::string const &buffer() const { return m_buffer; }
	std::size_t cursor() const { return m_cursor; }

private:
	void apply(key k, std::uint8_t byte);
	void finish(std::optional<std::string> line);
	void refresh();
	void refresh_single();
	void refresh_multi();
	std::size_t previous_char(std::size_t at) const;
	std::size_t next_char(std::size_t at) const;
	void show_history(std::size_t index);
	void accept_completion();

	history &m_history;
	std::string m_prompt;
	std::size_t m_columns;
	bool m_multiline;
	completer m_complete;
	key_decoder m_decoder;

	std::vector<std::string> m_entries; // the history and the line being edited
	std::string m_buffer;
	std::size_t m_cursor = 0;        // byte offset, always at a character start
	std::size_t m_history_index = 0; // 0 is the line being edited
	std::string m_output;
	std::size_t m_rows_above = 0;    // multiline: rows from the first to the cursor

	// completion in progress: the candidates and the one shown (the line
	// itself when it equals the count)
	std::vector<std::string> m_candidates;
	std::size_t m_shown = 0;
	bool m_completing = false;

	bool m_finished = false;
	std::optional<std::string> m_result;
};

// columns a text takes: one per character, a broken UTF-8 byte counting as
// one
std::size_t text_columns(std::string_view text);

} // namespace line_edit
