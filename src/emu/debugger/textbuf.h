// The most recent lines of a text stream, in fixed memory: a ring of bytes
// holding the lines' characters and a ring of line start offsets.  The
// debugger console keeps its output and the machine's log in two of them;
// views read lines by sequence number, which stays with a line while it is
// kept.
#pragma once

#include "osdcomm.h"

#include <memory>
#include <string_view>

class text_buffer
{
public:
	// the longest line kept; longer lines wrap
	static constexpr s32 MAX_LINE_LENGTH = 250;

	// none when an allocation fails, or for rings too small to hold a line
	static std::unique_ptr<text_buffer> create(u32 bytes, u32 lines);
	~text_buffer();

	void clear();
	void print(std::string_view data) { print_wrapped(data, MAX_LINE_LENGTH); }
	void print_wrapped(std::string_view data, int wrapcol);

	u32 num_lines() const;
	u32 line_index_to_seqnum(u32 index) const { return m_oldest_seq + index; }
	char const *get_seqnum_line(u32 seqnum) const;
	s32 max_width() const { return m_widest; }
	s32 space_left() const;

	// the completed lines, oldest first
	class line_iterator
	{
	public:
		line_iterator(text_buffer const &buffer, s32 index) : m_buffer(&buffer), m_index(index) { }
		std::string_view operator*() const;
		line_iterator &operator++();
		bool operator==(line_iterator const &that) const { return m_index == that.m_index; }
		bool operator!=(line_iterator const &that) const { return m_index != that.m_index; }

	private:
		text_buffer const *m_buffer;
		s32 m_index;
	};
	line_iterator begin() const { return line_iterator(*this, m_oldest_line); }
	line_iterator end() const { return line_iterator(*this, m_current_line); }

private:
	text_buffer(std::unique_ptr<char []> chars, std::unique_ptr<s32 []> offsets, s32 bytes, s32 lines);

	void drop_oldest_line();
	void end_line(s32 wrapcol);

	std::unique_ptr<char []> m_chars;
	std::unique_ptr<s32 []> m_line_offsets;
	s32 m_byte_capacity;
	s32 m_oldest_byte = 0;
	s32 m_write_pos = 0;
	s32 m_line_capacity;
	s32 m_oldest_line = 0;
	s32 m_current_line = 0;
	u32 m_oldest_seq = 0;
	s32 m_widest = 0;
};
