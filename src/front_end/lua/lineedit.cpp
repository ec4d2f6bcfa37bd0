// Console line editing apart from the terminal.

#include "lineedit.h"

#include <algorithm>
#include <fstream>
#include <utility>

namespace line_edit {

namespace {

constexpr std::uint8_t ESC = 0x1b;

bool is_continuation(std::uint8_t byte) { return (byte & 0xc0) == 0x80; }

} // anonymous namespace

std::size_t text_columns(std::string_view text)
{
	std::size_t columns = 0;
	for (std::size_t i = 0; i < text.size(); )
	{
		// a lead byte and at most three continuation bytes make one
		// character; anything else stands alone
		std::uint8_t const lead = std::uint8_t(text[i++]);
		std::size_t const extra = (lead >= 0xf0 && lead < 0xf8) ? 3 : (lead >= 0xe0 && lead < 0xf0) ? 2 : (lead >= 0xc0 && lead < 0xe0) ? 1 : 0;
		for (std::size_t n = 0; (n < extra) && (i < text.size()) && is_continuation(std::uint8_t(text[i])); ++n)
			++i;
		++columns;
	}
	return columns;
}

// ======================> keys

key key_decoder::feed(std::uint8_t byte)
{
	switch (m_state)
	{
	case state::ground:
		switch (byte)
		{
		case ESC: m_state = state::escape; return key::none;
		case '\r': case '\n': return key::enter;
		case 0x01: return key::home;
		case 0x02: return key::left;
		case 0x03: return key::interrupt;
		case 0x04: return key::end_of_input;
		case 0x05: return key::end;
		case 0x06: return key::right;
		case 0x08: case 0x7f: return key::backspace;
		case '\t': return key::complete;
		case 0x0b: return key::kill_to_end;
		case 0x0c: return key::clear_screen;
		case 0x0e: return key::history_forward;
		case 0x10: return key::history_back;
		case 0x14: return key::transpose;
		case 0x15: return key::kill_line;
		case 0x17: return key::erase_word;
		default: return (byte < 0x20) ? key::none : key::character;
		}

	case state::escape:
		m_parameters.clear();
		m_overlong = false;
		m_state = (byte == '[') ? state::csi : (byte == 'O') ? state::ss3 : state::ground;
		return key::none;

	case state::ss3:
		m_state = state::ground;
		switch (byte)
		{
		case 'A': return key::history_back;
		case 'B': return key::history_forward;
		case 'C': return key::right;
		case 'D': return key::left;
		case 'H': return key::home;
		case 'F': return key::end;
		default: return key::none;
		}

	case state::csi:
		if (((byte >= '0') && (byte <= '9')) || (byte == ';'))
		{
			// parameters; an overlong run is no sequence of ours, and is
			// dropped up to its final byte
			if (m_parameters.size() < MAX_PARAMETERS)
				m_parameters.push_back(char(byte));
			else
				m_overlong = true;
			return key::none;
		}
		m_state = state::ground;
		if (m_overlong)
		{
			m_overlong = false;
			return key::none;
		}
		switch (byte)
		{
		case 'A': return key::history_back;
		case 'B': return key::history_forward;
		case 'C': return key::right;
		case 'D': return key::left;
		case 'H': return key::home;
		case 'F': return key::end;
		case '~':
			if ((m_parameters == "1") || (m_parameters == "7"))
				return key::home;
			if ((m_parameters == "4") || (m_parameters == "8"))
				return key::end;
			if (m_parameters == "3")
				return key::erase;
			return key::none;
		default:
			return key::none;
		}
	}
	return key::none;
}

// ======================> history

bool history::add(std::string const &line)
{
	if (!m_lines.empty() && (m_lines.back() == line))
		return false;
	m_lines.push_back(line);
	if (m_lines.size() > m_max)
		m_lines.erase(m_lines.begin(), m_lines.begin() + std::ptrdiff_t(m_lines.size() - m_max));
	return true;
}

bool history::set_max_length(std::size_t length)
{
	if (length < 1)
		return false;
	m_max = length;
	if (m_lines.size() > m_max)
		m_lines.erase(m_lines.begin(), m_lines.begin() + std::ptrdiff_t(m_lines.size() - m_max));
	return true;
}

std::string history::save(std::string const &path) const
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	if (!out)
		return "cannot open " + path + " for writing";
	for (std::string const &line : m_lines)
		out << line << '\n';
	out.flush();
	if (!out)
		return "cannot write " + path;
	return std::string();
}

std::string history::load(std::string const &path)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return "cannot open " + path;
	std::string line;
	while (std::getline(in, line))
	{
		if (!line.empty() && (line.back() == '\r'))
			line.pop_back();
		add(line);
	}
	if (in.bad())
		return "cannot read " + path;
	return std::string();
}

// ======================> one edited line

session::session(history &lines, std::string prompt, int columns, bool multiline, completer complete)
	: m_history(lines)
	, m_prompt(std::move(prompt))
	, m_columns((columns > 0) ? std::size_t(columns) : 80)
	, m_multiline(multiline)
	, m_complete(std::move(complete))
{
	// the session walks a copy of the history with the line being edited as
	// its newest entry, so that going back and forward again finds that line
	// with its changes, and the history itself changes only through add
	m_entries = m_history.lines();
	m_entries.emplace_back();
	m_output = m_prompt;
}

session::~session() = default;

std::string session::take_output()
{
	std::string out;
	std::swap(out, m_output);
	return out;
}

void session::finish(std::optional<std::string> line)
{
	if (m_finished)
		return;
	// past the end of the text before the next output
	if (m_multiline)
	{
		m_cursor = m_buffer.size();
		refresh();
	}
	m_output += "\r\n";
	m_finished = true;
	m_result = std::move(line);
}

void session::end_of_input()
{
	finish(m_buffer.empty() ? std::nullopt : std::optional<std::string>(m_buffer));
}

bool session::feed(std::uint8_t byte)
{
	if (m_finished)
		return true;
	key const k = m_decoder.feed(byte);
	if (k == key::none)
		return false;
	if (m_completing && (k != key::complete))
		accept_completion();
	apply(k, byte);
	return m_finished;
}

std::size_t session::previous_char(std::size_t at) const
{
	if (at == 0)
		return 0;
	std::size_t p = at - 1;
	// back over up to three continuation bytes to their lead
	for (int n = 0; (n < 3) && (p > 0) && is_continuation(std::uint8_t(m_buffer[p])); ++n)
		--p;
	if (is_continuation(std::uint8_t(m_buffer[p])) || (text_columns(std::string_view(m_buffer).substr(p, at - p)) != 1))
		return at - 1;
	return p;
}

std::size_t session::next_char(std::size_t at) const
{
	if (at >= m_buffer.size())
		return m_buffer.size();
	std::size_t end = at + 1;
	while ((end < m_buffer.size()) && (text_columns(std::string_view(m_buffer).substr(at, end + 1 - at)) == 1))
		++end;
	return end;
}

void session::show_history(std::size_t index)
{
	std::vector<std::string> &lines = m_entries;
	if (lines.size() < 2)
		return;
	// keep what was edited in the entry being left
	lines[lines.size() - 1 - m_history_index] = m_buffer;
	m_history_index = std::min(index, lines.size() - 1);
	m_buffer = lines[lines.size() - 1 - m_history_index];
	m_cursor = m_buffer.size();
	refresh();
}

void session::accept_completion()
{
	if (m_shown < m_candidates.size())
	{
		m_buffer = m_candidates[m_shown];
		m_cursor = m_buffer.size();
	}
	m_candidates.clear();
	m_completing = false;
}

void session::apply(key k, std::uint8_t byte)
{
	switch (k)
	{
	case key::none:
		break;

	case key::character:
		m_buffer.insert(m_cursor, 1, char(byte));
		++m_cursor;
		// within a character still being typed the cursor stays behind its
		// last byte; the picture is redrawn once per byte all the same
		refresh();
		break;

	case key::enter:
		finish(m_buffer);
		break;

	case key::interrupt:
		finish(std::nullopt);
		break;

	case key::end_of_input:
		if (m_buffer.empty())
		{
			finish(std::nullopt);
		}
		else if (m_cursor < m_buffer.size())
		{
			m_buffer.erase(m_cursor, next_char(m_cursor) - m_cursor);
			refresh();
		}
		break;

	case key::backspace:
		if (m_cursor > 0)
		{
			std::size_t const from = previous_char(m_cursor);
			m_buffer.erase(from, m_cursor - from);
			m_cursor = from;
			refresh();
		}
		break;

	case key::erase:
		if (m_cursor < m_buffer.size())
		{
			m_buffer.erase(m_cursor, next_char(m_cursor) - m_cursor);
			refresh();
		}
		break;

	case key::left:
		if (m_cursor > 0)
		{
			m_cursor = previous_char(m_cursor);
			refresh();
		}
		break;

	case key::right:
		if (m_cursor < m_buffer.size())
		{
			m_cursor = next_char(m_cursor);
			refresh();
		}
		break;

	case key::home:
		m_cursor = 0;
		refresh();
		break;

	case key::end:
		m_cursor = m_buffer.size();
		refresh();
		break;

	case key::history_back:
		show_history(m_history_index + 1);
		break;

	case key::history_forward:
		if (m_history_index > 0)
			show_history(m_history_index - 1);
		break;

	case key::complete:
		if (!m_completing)
		{
			m_candidates = m_complete ? m_complete(m_buffer) : std::vector<std::string>();
			if (m_candidates.empty())
			{
				m_output += '\a';
				break;
			}
			m_completing = true;
			m_shown = 0;
		}
		else
		{
			// through the candidates and back to the line itself
			m_shown = (m_shown + 1) % (m_candidates.size() + 1);
		}
		{
			// show the candidate without taking it yet
			std::string const line = m_buffer;
			std::size_t const cursor = m_cursor;
			if (m_shown < m_candidates.size())
			{
				m_buffer = m_candidates[m_shown];
				m_cursor = m_buffer.size();
			}
			refresh();
			m_buffer = line;
			m_cursor = cursor;
		}
		break;

	case key::kill_line:
		m_buffer.clear();
		m_cursor = 0;
		refresh();
		break;

	case key::kill_to_end:
		m_buffer.erase(m_cursor);
		refresh();
		break;

	case key::erase_word:
		{
			std::size_t from = m_cursor;
			while ((from > 0) && (m_buffer[from - 1] == ' '))
				--from;
			while ((from > 0) && (m_buffer[from - 1] != ' '))
				--from;
			m_buffer.erase(from, m_cursor - from);
			m_cursor = from;
			refresh();
		}
		break;

	case key::clear_screen:
		m_output += "\x1b[H\x1b[2J";
		m_rows_above = 0;
		refresh();
		break;

	case key::transpose:
		if ((m_cursor > 0) && (m_buffer.size() > 1))
		{
			// the character before the cursor with the one under it (or
			// the last two at the end), when both are single bytes
			std::size_t const at = (m_cursor == m_buffer.size()) ? m_cursor - 1 : m_cursor;
			if ((at > 0) && (std::uint8_t(m_buffer[at]) < 0x80) && (std::uint8_t(m_buffer[at - 1]) < 0x80))
			{
				std::swap(m_buffer[at - 1], m_buffer[at]);
				m_cursor = std::min(at + 1, m_buffer.size());
				refresh();
			}
		}
		break;
	}
}

void session::refresh()
{
	if (m_multiline)
		refresh_multi();
	else
		refresh_single();
}

// one row: the prompt and as much of the line as fits with the cursor in
// view, scrolled to the left when it would not
void session::refresh_single()
{
	std::size_t const prompt_columns = text_columns(m_prompt);
	std::size_t start = 0;
	std::size_t cursor_columns = text_columns(std::string_view(m_buffer).substr(0, m_cursor));
	while ((prompt_columns + cursor_columns >= m_columns) && (start < m_cursor))
	{
		start = next_char(start);
		cursor_columns = text_columns(std::string_view(m_buffer).substr(start, m_cursor - start));
	}
	std::size_t end = start;
	std::size_t shown = 0;
	while ((end < m_buffer.size()) && (prompt_columns + shown + 1 < m_columns))
	{
		end = next_char(end);
		++shown;
	}
	m_output += '\r';
	m_output += m_prompt;
	m_output.append(m_buffer, start, end - start);
	m_output += "\x1b[0K\r";
	if (prompt_columns + cursor_columns > 0)
		m_output += "\x1b[" + std::to_string(prompt_columns + cursor_columns) + "C";
}

// as many rows as the prompt and the line take, the terminal wrapping them
void session::refresh_multi()
{
	std::size_t const prompt_columns = text_columns(m_prompt);
	std::size_t const total = prompt_columns + text_columns(m_buffer);
	std::size_t const at = prompt_columns + text_columns(std::string_view(m_buffer).substr(0, m_cursor));

	// to the first row, cleared to the end of the screen
	if (m_rows_above > 0)
		m_output += "\x1b[" + std::to_string(m_rows_above) + "A";
	m_output += "\r\x1b[0J";
	m_output += m_prompt;
	m_output += m_buffer;

	// a line that fills its last row exactly leaves the terminal's cursor
	// at that row's end: a new row is started for the cursor at the end
	std::size_t end_row = total / m_columns;
	if ((total > 0) && (total % m_columns == 0))
	{
		if (at == total)
			m_output += "\r\n";
		else
			end_row = total / m_columns - 1;
	}
	std::size_t const cursor_row = at / m_columns;
	if (end_row > cursor_row)
		m_output += "\x1b[" + std::to_string(end_row - cursor_row) + "A";
	m_output += '\r';
	if (at % m_columns)
		m_output += "\x1b[" + std::to_string(at % m_columns) + "C";
	m_rows_above = cursor_row;
}

} // namespace line_edit
