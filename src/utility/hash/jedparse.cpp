// JEDEC fuse maps of programmable logic devices.
//
// Only the parts of the JESD3 transfer format needed to rebuild the fuse
// array are honoured: the default fuse state (F), fuse lists (L), the fuse
// count (QF), the fuse checksum (C) and the transmission checksum after the
// ETX. Every other field, notes included, is skipped.
#include "jedparse.h"

#include "ioprocs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>


namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;

constexpr bool is_space(char c) noexcept
{
	return (c == ' ') || (c == '\n') || (c == '\r');
}

// the standard writes hexadecimal in upper case only
constexpr int hex_value(char c) noexcept
{
	if ((c >= '0') && (c <= '9'))
		return c - '0';
	else if ((c >= 'A') && (c <= 'F'))
		return c - 'A' + 10;
	else
		return -1;
}

// reads a stream one byte at a time through a block buffer, keeping the
// absolute position; a failed or short read is the end
class byte_reader
{
public:
	byte_reader(util::random_read &src, std::uint64_t position) noexcept : m_src(src), m_position(position) { }

	std::uint64_t position() const noexcept { return m_position; }

	bool next(char &c) noexcept
	{
		if (m_next == m_valid)
		{
			if (m_eof)
				return false;
			std::size_t actual = 0;
			std::error_condition const err = m_src.read(m_buffer, sizeof(m_buffer), actual);
			if (err || (actual < sizeof(m_buffer)))
				m_eof = true;
			actual = std::min(actual, sizeof(m_buffer));
			m_next = 0;
			m_valid = actual;
			if (!actual)
				return false;
		}
		c = m_buffer[m_next++];
		++m_position;
		return true;
	}

private:
	util::random_read &m_src;
	std::uint64_t m_position;
	char m_buffer[4096];
	std::size_t m_next = 0;
	std::size_t m_valid = 0;
	bool m_eof = false;
};

void set_fuse(jedec_fuse_table &table, std::uint64_t fuse, bool state) noexcept
{
	if (fuse >= JEDEC_MAX_FUSES)
		return;
	std::uint8_t const mask = std::uint8_t(1U << (fuse & 7));
	if (state)
		table.fuse_bits[fuse >> 3] |= mask;
	else
		table.fuse_bits[fuse >> 3] &= ~mask;
}

} // anonymous namespace


std::uint32_t parse_jedec_number(char const *&cursor, char const *end)
{
	while ((cursor < end) && is_space(*cursor))
		++cursor;

	std::uint64_t result = 0;
	while ((cursor < end) && (*cursor >= '0') && (*cursor <= '9'))
	{
		result = std::min<std::uint64_t>(result * 10 + (*cursor - '0'), std::numeric_limits<std::uint32_t>::max());
		++cursor;
	}
	return std::uint32_t(result);
}


void parse_jedec_field(char const *start, char const *end, jedec_fuse_table &table, jedec_parse_state &state)
{
	if (start >= end)
		return;

	switch (start[0])
	{
	case 'C':
		// fuse checksum: four hexadecimal digits or the field is ignored
		if ((end - start) >= 5)
		{
			if (std::all_of(start + 1, start + 5, [] (char c) { return hex_value(c) >= 0; }))
			{
				std::uint16_t checksum = 0;
				for (char const *cursor = start + 1; (cursor < end) && (hex_value(*cursor) >= 0); ++cursor)
					checksum = std::uint16_t((checksum << 4) | hex_value(*cursor));
				state.checksum = checksum;
			}
		}
		break;

	case 'F':
		// default state of the fuses no list mentions
		{
			bool const blown = !(((start + 1) < end) && (start[1] == '0'));
			std::memset(table.fuse_bits, blown ? 0xff : 0x00, sizeof(table.fuse_bits));
		}
		break;

	case 'L':
		// fuse list: a starting fuse number, then one digit per fuse
		{
			char const *cursor = start + 1;
			std::uint64_t fuse = parse_jedec_number(cursor, end);
			bool written = false;
			for ( ; cursor < end; ++cursor)
			{
				if ((*cursor == '0') || (*cursor == '1'))
				{
					set_fuse(table, fuse++, *cursor == '1');
					written = true;
				}
			}
			if (written)
			{
				std::uint32_t const count = std::uint32_t(std::min<std::uint64_t>(fuse, std::numeric_limits<std::uint32_t>::max()));
				table.fuse_count = std::max(table.fuse_count, count);
			}
		}
		break;

	case 'Q':
		// fuse count
		if (((start + 1) < end) && (start[1] == 'F'))
		{
			char const *cursor = start + 2;
			std::uint32_t const count = parse_jedec_number(cursor, end);
			table.fuse_count = count;
			state.fuse_count = count;
		}
		break;

	default:
		break;
	}
}


int parse_jedec_text(util::random_read &src, jedec_fuse_table &table)
{
	table.fuse_count = 0;
	std::memset(table.fuse_bits, 0, sizeof(table.fuse_bits));
	jedec_parse_state state;

	std::uint64_t start;
	if (src.tell(start))
		return JEDEC_INVALID;
	byte_reader reader(src, start);

	// find the STX; what comes before it is not part of the transmission
	char c;
	do
	{
		if (!reader.next(c))
			return JEDEC_INVALID;
	}
	while (c != STX);

	// sum everything up to and including the ETX; the fields begin after the
	// first '*', which ends the free-text header
	std::uint16_t sum = STX;
	bool star_seen = false;
	std::uint64_t fields_start = 0;
	do
	{
		if (!reader.next(c))
			return JEDEC_INVALID;
		sum = std::uint16_t(sum + (std::uint8_t(c) & 0x7f));
		if ((c == '*') && !star_seen)
		{
			star_seen = true;
			fields_start = reader.position();
		}
	}
	while (c != ETX);
	std::uint64_t const fields_end = reader.position() - 1;

	// four hexadecimal digits after the ETX are the transmission checksum; zero
	// means the sender did not compute one
	unsigned transmission = 0;
	bool have_transmission = true;
	for (int i = 0; (i < 4) && have_transmission; ++i)
	{
		if (!reader.next(c) || (hex_value(c) < 0))
			have_transmission = false;
		else
			transmission = (transmission << 4) | hex_value(c);
	}
	if (have_transmission && transmission && (transmission != sum))
		return JEDEC_TRANSMISSION_SUM;

	if (!star_seen)
		return JEDEC_INVALID;

	// bring the fields into memory
	std::vector<char> text;
	try
	{
		std::uint64_t const size = fields_end - fields_start;
		if (size > std::numeric_limits<std::size_t>::max())
			return JEDEC_INVALID;
		text.resize(std::size_t(size));
	}
	catch (std::bad_alloc const &)
	{
		return JEDEC_INVALID;
	}
	if (fields_start > std::uint64_t(std::numeric_limits<std::int64_t>::max()) || src.seek(std::int64_t(fields_start), SEEK_SET))
		return JEDEC_INVALID;
	std::size_t actual = 0;
	if (src.read(text.data(), text.size(), actual) || (actual != text.size()))
		return JEDEC_INVALID;

	// every field ends with '*'
	char const *cursor = text.data();
	char const *const end = cursor + text.size();
	while (cursor < end)
	{
		if (is_space(*cursor))
		{
			++cursor;
		}
		else
		{
			char const *const field_end = std::find(cursor, end, '*');
			if (field_end == end)
				return JEDEC_INVALID;
			parse_jedec_field(cursor, field_end, table, state);
			cursor = field_end + 1;
		}
	}

	// an explicit count wins over the highest fuse listed; the table cannot
	// hold more than its room
	if (state.fuse_count)
		table.fuse_count = state.fuse_count;
	if (table.fuse_count > JEDEC_MAX_FUSES)
		return JEDEC_INVALID;

	// nothing at or above the count survives a default state of 1
	std::uint32_t const used_bytes = (table.fuse_count + 7) / 8;
	if (table.fuse_count & 7)
		table.fuse_bits[table.fuse_count / 8] &= std::uint8_t((1U << (table.fuse_count & 7)) - 1);
	std::memset(table.fuse_bits + used_bytes, 0, sizeof(table.fuse_bits) - used_bytes);

	std::uint16_t fuse_sum = 0;
	for (std::uint32_t i = 0; i < used_bytes; ++i)
		fuse_sum = std::uint16_t(fuse_sum + table.fuse_bits[i]);
	if (state.checksum && (state.checksum != fuse_sum))
		return JEDEC_FUSE_SUM;

	return JEDEC_OK;
}


std::size_t write_jedec_binary(jedec_fuse_table const &table, void *output, std::size_t length)
{
	std::uint32_t const count = std::min(table.fuse_count, JEDEC_MAX_FUSES);
	std::size_t const bytes = (std::size_t(count) + 7) / 8;
	std::size_t const size = bytes + 4;
	if (output && (length >= size))
	{
		std::uint8_t *const dest = static_cast<std::uint8_t *>(output);
		dest[0] = std::uint8_t(count >> 24);
		dest[1] = std::uint8_t(count >> 16);
		dest[2] = std::uint8_t(count >> 8);
		dest[3] = std::uint8_t(count);
		std::memcpy(dest + 4, table.fuse_bits, bytes);
	}
	return size;
}
