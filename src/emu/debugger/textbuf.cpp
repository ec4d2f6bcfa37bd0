// The text ring: lines are stored contiguously, each with its NUL, and a
// new line starts at offset 0 whenever the end of the ring could not hold a
// whole line.  Printing never allocates.

#include "debugger/textbuf.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// a whole line with its terminator, and one byte of slack
constexpr s32 LINE_ROOM = text_buffer::MAX_LINE_LENGTH + 2;

} // anonymous namespace

std::unique_ptr<text_buffer> text_buffer::create(u32 bytes, u32 lines)
{
	// the ring must hold at least four whole lines, so that characters carried to its start never reach the line they came from; the sizes are 32-bit
	// signed values
	if (bytes < u32(4 * LINE_ROOM) || bytes > 0x40000000U || lines < 2 || lines > 0x10000000U)
		return nullptr;
	std::unique_ptr<char []> chars(new (std::nothrow) char[bytes]);
	std::unique_ptr<s32 []> offsets(new (std::nothrow) s32[lines]);
	if (!chars || !offsets)
		return nullptr;
	return std::unique_ptr<text_buffer>(new (std::nothrow) text_buffer(std::move(chars), std::move(offsets), s32(bytes), s32(lines)));
}

text_buffer::text_buffer(std::unique_ptr<char []> chars, std::unique_ptr<s32 []> offsets, s32 bytes, s32 lines) :
	m_chars(std::move(chars)),
	m_line_offsets(std::move(offsets)),
	m_byte_capacity(bytes),
	m_line_capacity(lines)
{
	clear();
}

text_buffer::~text_buffer() = default;

void text_buffer::clear()
{
	m_oldest_byte = 0;
	m_write_pos = 0;
	m_oldest_line = 0;
	m_current_line = 0;
	m_oldest_seq = 0;
	m_widest = 0;
	m_line_offsets[0] = 0;
	m_chars[0] = 0;
}

s32 text_buffer::space_left() const
{
	s32 used = m_write_pos - m_oldest_byte;
	if (used < 0)
		used += m_byte_capacity;
	return m_byte_capacity - used;
}

u32 text_buffer::num_lines() const
{
	s32 count = m_current_line - m_oldest_line + 1;
	if (count <= 0)
		count += m_line_capacity;
	return u32(count);
}

char const *text_buffer::get_seqnum_line(u32 seqnum) const
{
	u32 const index = seqnum - m_oldest_seq;
	if (index >= num_lines())
		return nullptr;
	return &m_chars[m_line_offsets[(u32(m_oldest_line) + index) % u32(m_line_capacity)]];
}

void text_buffer::drop_oldest_line()
{
	m_oldest_seq++;
	if (++m_oldest_line == m_line_capacity)
		m_oldest_line = 0;
	m_oldest_byte = m_line_offsets[m_oldest_line];
}

void text_buffer::end_line(s32 wrapcol)
{
	s32 const start = m_line_offsets[m_current_line];
	s32 width = m_write_pos - start;
	s32 carried = 0;

	// break at the last blank, never at the line's first character
	bool wrapped = false;
	if (width >= wrapcol && width > 1)
	{
		for (s32 distance = 1; distance < width; distance++)
		{
			if (m_chars[m_write_pos - distance] == ' ')
			{
				m_chars[m_write_pos - distance] = 0;
				width -= distance;
				carried = distance - 1;
				wrapped = true;
				break;
			}
		}
	}
	if (!wrapped)
		m_chars[m_write_pos++] = 0;

	m_widest = std::max(m_widest, width);

	if (++m_current_line == m_line_capacity)
		m_current_line = 0;
	if (m_current_line == m_oldest_line)
		drop_oldest_line();

	if (m_write_pos + MAX_LINE_LENGTH + 1 >= m_byte_capacity)
	{
		// the carried characters move to the start of the ring with the line
		if (carried)
			std::memmove(&m_chars[0], &m_chars[m_write_pos - carried], carried);
		m_write_pos = carried;
	}
	m_line_offsets[m_current_line] = m_write_pos - carried;

	// room for the whole new line, made by dropping the oldest lines
	while (space_left() < LINE_ROOM && m_oldest_line != m_current_line)
		drop_oldest_line();
}

void text_buffer::print_wrapped(std::string_view data, int wrapcol)
{
	s32 const limit = std::clamp<s32>(wrapcol, 1, MAX_LINE_LENGTH);
	s32 const needed = s32(std::min<size_t>(data.size(), size_t(m_byte_capacity))) + MAX_LINE_LENGTH;
	while (space_left() < needed && m_oldest_line != m_current_line)
		drop_oldest_line();

	for (char const c : data)
	{
		if (c == '\r')
		{
			m_write_pos = m_line_offsets[m_current_line];
		}
		else if (c == '\n')
		{
			end_line(wrapcol);
		}
		else
		{
			m_chars[m_write_pos++] = c;
			if (m_write_pos - m_line_offsets[m_current_line] >= limit)
				end_line(wrapcol);
		}
	}
	m_chars[m_write_pos] = 0;
}

std::string_view text_buffer::line_iterator::operator*() const
{
	char const *const line = &m_buffer->m_chars[m_buffer->m_line_offsets[m_index]];
	return std::string_view(line, std::strlen(line));
}

text_buffer::line_iterator &text_buffer::line_iterator::operator++()
{
	if (++m_index == m_buffer->m_line_capacity)
		m_index = 0;
	return *this;
}
