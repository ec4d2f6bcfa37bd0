// JEDEC fuse maps of programmable logic devices.
//
// A fuse map travels as JEDEC (JESD3) text between STX and ETX characters,
// made of fields that each end with '*'. The text is read into a table of fuse
// bits, and the table is written in a compact binary form whose hashes
// identify the dump.
#pragma once

#include <cstddef>
#include <cstdint>


namespace util { class random_read; }


// room for 65536 fuses; fuse i is bit (i mod 8) of byte i / 8 and bits at and
// above the fuse count are 0
constexpr std::uint32_t JEDEC_MAX_FUSES = 65536;

struct jedec_fuse_table
{
	std::uint32_t fuse_count = 0;
	std::uint8_t fuse_bits[JEDEC_MAX_FUSES / 8] = { };
};

using jedec_fuse_map = jedec_fuse_table;

// what the fields seen so far have announced
struct jedec_parse_state
{
	std::uint16_t checksum = 0;     // value of the 'C' field, 0 when absent
	std::uint32_t fuse_count = 0;   // value of the 'QF' field, 0 when absent
};

// results of parse_jedec_text
enum : int
{
	JEDEC_OK = 0,
	JEDEC_INVALID = 1,              // read failure, missing STX, ETX or field terminator, too many fuses
	JEDEC_TRANSMISSION_SUM = 2,     // the checksum after the ETX differs
	JEDEC_FUSE_SUM = 3              // the 'C' field differs from the fuse bytes
};

// read the JEDEC text from the source's current position into the table
int parse_jedec_text(util::random_read &src, jedec_fuse_table &table);

// apply one field running from start up to its terminating '*' at end
void parse_jedec_field(char const *start, char const *end, jedec_fuse_table &table, jedec_parse_state &state);

// skip line feeds, carriage returns and spaces, then read a decimal number
// (saturating at the 32-bit limit); the cursor ends after the last digit
std::uint32_t parse_jedec_number(char const *&cursor, char const *end);
inline std::uint32_t read_jedec_number(char const *&cursor, char const *end) { return parse_jedec_number(cursor, end); }

// size of the binary form (a 32-bit big-endian fuse count, then the fuse
// bytes); the form is written only when length is at least that size, so
// callers ask with no buffer first; a count above the table's room is written
// as JEDEC_MAX_FUSES
std::size_t write_jedec_binary(jedec_fuse_table const &table, void *output, std::size_t length);
