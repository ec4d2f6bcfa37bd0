// The debugger's console commands for memory, comments, the machine and its
// media: dumps, fills, searches, binary files, address maps, code comments,
// snapshots, states, rewind, images, typed input and the key table.

#include "debugger/debugcmd.h"

#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "debugger/debugvw.h"
#include "debugger/express.h"

#include "device/devenum.h"
#include "device/dimemory.h"
#include "display/video.h"
#include "input/natkeyboard.h"
#include "media/diimage.h"
#include "media/fileio.h"
#include "media/softlist.h"
#include "memory/emumem.h"
#include "render/render.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/rewind.h"
#include "screen.h"

#include "osdfile.h"
#include "strformat.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// bytes of an address unit, and the conversions between addresses and bytes
u64 address_to_byte(address_space const &space, u64 address)
{
	// A negative shift means that one address covers several bytes: at -1, address 0x100 is byte
	// 0x200. A positive one means several addresses per byte: at 3, address 0x100 is byte 0x20.
	int const shift = space.addr_shift();
	return (shift < 0) ? (address << -shift) : (address >> shift);
}

u64 byte_to_address(address_space const &space, u64 byte)
{
	// The inverse of address_to_byte. With a negative shift the position inside the unit is lost:
	// at -1, bytes 0x200 and 0x201 both give address 0x100.
	int const shift = space.addr_shift();
	return (shift < 0) ? (byte >> -shift) : (byte << shift);
}

// Gives 1 for positive shifts as well, where a single address is less than a byte, since the byte
// is the smallest access made here.
int unit_bytes(address_space const &space)
{
	int const shift = space.addr_shift();
	return (shift < 0) ? (1 << -shift) : 1;
}

// Overwrites address with the translated one, so a caller that still needs the logical address
// must keep a copy. Without a memory interface there is nothing to translate: the address stays as
// it is and the result is true.
bool translate(address_space &space, int intention, offs_t &address)
{
	address_space *target = &space;
	device_memory_interface *const memory = space.device().memory_interface();
	return !memory || memory->memory_translate(space.spacenum(), intention, address, target);
}

// Widths other than 1, 2 and 4 are read as 8 bytes, so the caller has to check the width first, as
// cmd_dump does.
u64 read_unaligned(address_space &space, offs_t address, int width)
{
	switch (width)
	{
	case 1: return space.read_8(address);
	case 2: return space.read_16_unaligned(address);
	case 4: return space.read_32_unaligned(address);
	default: return space.read_64_unaligned(address);
	}
}

// The counterpart of read_unaligned with the same rule for widths; data is cut to the width
// written.
void write_unaligned(address_space &space, offs_t address, int width, u64 data)
{
	switch (width)
	{
	case 1: space.write_8(address, u8(data)); break;
	case 2: space.write_16_unaligned(address, u16(data)); break;
	case 4: space.write_32_unaligned(address, u32(data)); break;
	default: space.write_64_unaligned(address, data); break;
	}
}

// the part of a region that the file commands "saver" and "loadr" name
// (parameters 1 to 3: offset, length and region): a length of 0, or one past
// the region's end, runs to the end; false, reported, when a parameter is bad
// or the offset lies beyond the region
bool region_span(debugger_console &console, std::vector<std::string_view> const &params, memory_region *&region, u64 &offset, u64 &length)
{
	// Reads params[1] to params[3] without checking the count, so both file commands need four
	// parameters.
	if (!console.parse_number_param(params[1], offset) || !console.parse_number_param(params[2], length) || !console.parse_region_param(params[3], region))
		return false;
	u32 const size = region->bytes();
	// Refusing the offset here keeps the subtraction below from going under zero and leaves at
	// least one byte to transfer. An empty region refuses any offset.
	if (offset >= size)
	{
		console.print_formatted("Invalid offset\n");
		return false;
	}
	// In a region of 0x1000 bytes, offset 0xf00 with length 0x200 is shortened to 0x100.
	if ((length == 0) || (offset + length >= size))
		length = size - offset;
	return true;
}

} // anonymous namespace


//**************************************************************************
//  MEMORY COMMANDS
//**************************************************************************

void debugger_commands::cmd_dump(int spacenum, parameter_list const &params)
{
	// The parameters are file, address, length and then, optionally, element width, ASCII switch
	// and row size. Length and row size count addresses, the width counts bytes.
	address_space *space;
	u64 address, length;
	if (!m_console.parse_target_address_param(params[1], spacenum, space, address))
		return;
	if (!m_console.parse_number_param(params[2], length))
		return;
	u64 width = 0;
	if ((params.size() > 3) && !m_console.parse_number_param(params[3], width))
		return;
	bool ascii = true;
	if ((params.size() > 4) && !m_console.parse_bool_param(params[4], ascii))
		return;
	int const shift = space->addr_shift();
	// The default row is 16 bytes expressed in addresses: 8 at shift -1, 16 at shift 0 and 128 at
	// shift 3.
	u64 rowsize = (shift <= 0) ? (16 >> -shift) : (16 << shift);
	if ((params.size() > 5) && !m_console.parse_number_param(params[5], rowsize))
		return;

	// A width of 0, which is also the default, selects the space's own data width, such as 4 bytes
	// for a 32-bit bus.
	if (width == 0)
		width = space->data_width() / 8;
	// An element cannot be smaller than one address unit. Raising it here also guarantees that
	// step below is at least 1 and can be divided by.
	if (width < u64(unit_bytes(*space)))
		width = unit_bytes(*space);
	if ((width != 1) && (width != 2) && (width != 4) && (width != 8))
	{
		m_console.print_formatted("Invalid width! (must be 1,2,4 or 8)\n");
		return;
	}
	// The distance between two elements in addresses: 4-byte elements lie 2 apart at shift -1 and
	// 32 apart at shift 3.
	u64 const step = byte_to_address(*space, width);
	// A row size of 0 would keep the row loop from advancing, and one that is no multiple of step
	// would make the rows overlap.
	if ((rowsize == 0) || (rowsize % step))
	{
		m_console.print_formatted("Invalid row size! (must be a positive multiple of %d)\n", int(step));
		return;
	}

	// The end is inclusive, so address 0x100 with length 0x20 ends at 0x11f.
	u64 const end = (address + length - 1) & space->addrmask();
	u64 const start = address & space->addrmask();

	// The file is opened after the parameters have passed their checks, so a mistyped command
	// touches no file.
	std::ofstream file;
	if (!open_output(file, params[0]))
		return;

	{
		// Held while memory is read, so that looking at device registers does not set off what a
		// real access would. The block ends it before the file is finished.
		auto const guard = m_machine.disable_side_effects();
		bool const little = space->endianness() == ENDIANNESS_LITTLE;
		for (u64 row = start; row <= end; row += rowsize)
		{
			std::string line = util::string_format("%0*X: ", space->logaddrchars(), row);
			for (u64 j = 0; j < rowsize; j += step)
			{
				// A copy, since translate overwrites it while the loop goes on counting in logical
				// addresses.
				offs_t a = offs_t(row + j);
				// Positions past the end are filled with blanks as wide as an element, which keeps
				// the ASCII column of a short last row in line. An element whose address does not
				// translate shows asterisks of the same width.
				if (row + j > end)
					line += util::string_format(" %*s", int(width * 2), "");
				else if (!translate(*space, debugger_translate::READ, a))
					line += util::string_format(" %.*s", int(width * 2), "****************");
				else
				{
					u64 const value = read_unaligned(*space, a, int(width));
					switch (width)
					{
					case 1: line += util::string_format(" %02X", value); break;
					case 2: line += util::string_format(" %04X", value); break;
					case 4: line += util::string_format(" %08X", value); break;
					default: line += util::string_format(" %016X", value); break;
					}
				}
			}
			if (ascii)
			{
				line += "  ";
				// The row is read a second time for its text, and this pass stops at the end of
				// the range instead of padding.
				for (u64 j = 0; (j < rowsize) && (row + j <= end); j += step)
				{
					offs_t a = offs_t(row + j);
					if (!translate(*space, debugger_translate::READ, a))
					{
						line += ' ';
						continue;
					}
					u64 const value = read_unaligned(*space, a, int(width));
					for (u64 b = 0; b < width; b++)
					{
						// Takes the bytes in memory order: 0x41424344 gives "DCBA" in a
						// little-endian space and "ABCD" in a big-endian one.
						u8 const byte = u8(value >> (8 * (little ? b : (width - 1 - b))));
						line += ((byte >= 0x20) && (byte <= 0x7e)) ? char(byte) : '.';
					}
				}
			}
			file << line << '\n';
			// Leaves the loop when the next row would pass the 64-bit limit, since the wrapped
			// value could satisfy row <= end again.
			if (row + rowsize < row)
				break;
		}
	}
	if (finish_output(file, params[0]))
		m_console.print_formatted("Data dumped successfully\n");
}

void debugger_commands::cmd_strdump(int spacenum, parameter_list const &params)
{
	// Writes the memory as quoted strings, one to a line, each headed by its address. The
	// terminator defaults to 0, and the space comes from spacenum alone because the address is
	// parsed as a plain number.
	u64 address, length, term = 0;
	if (!m_console.parse_number_param(params[1], address) || !m_console.parse_number_param(params[2], length))
		return;
	if ((params.size() > 3) && !m_console.parse_number_param(params[3], term))
		return;
	address_space *space;
	if (!m_console.parse_cpu_space_param(std::string_view(), spacenum, space))
		return;
	// Accepts a byte value from 0 to 0xff, or -0x80 as a special mode in which a set top bit marks
	// the last character of a string.
	if ((term >= 0x100) && (term != u64(s64(-0x80))))
	{
		m_console.print_formatted("Invalid termination character\n");
		return;
	}

	std::ofstream file;
	if (!open_output(file, params[0]))
		return;

	int const shift = space->addr_shift();
	int const m = unit_bytes(*space);
	// With a positive shift one byte spans several addresses, so the address moves on by 8 at
	// shift 3, and the length is divided by the same amount to count units.
	u64 const step = (shift >= 0) ? (u64(1) << shift) : 1;
	if (shift > 0)
		length >>= shift;
	// at most one pass over the space
	u64 const units = u64(space->addrmask()) + 1;
	if (length > units)
		length = units;
	offs_t current = offs_t(address) & space->addrmask();

	{
		auto const guard = m_machine.disable_side_effects();
		// Starts out true so that the first unit opens a line. From there on it means that the
		// last string has been closed and the next data needs a new heading.
		bool terminated = true;
		std::string line;
		for (u64 i = 0; i < length; i++)
		{
			if (terminated)
			{
				terminated = false;
				line = util::string_format("%0*X: \"", space->logaddrchars(), current);
			}
			offs_t a = current;
			// Stays 0 where the address does not translate, so such a unit is handled as zero
			// bytes.
			u64 value = 0;
			if (translate(*space, debugger_translate::READ, a))
			{
				switch (m)
				{
				case 1: value = space->read_8(a); break;
				case 2: value = space->read_16(a); break;
				case 4: value = space->read_32(a); break;
				default: value = space->read_64(a); break;
				}
				// The loop below takes bytes from the low end. Reversing the unit of a big-endian
				// space puts them in memory order: 0x4142 becomes 0x4241 and "A" comes out before
				// "B".
				if (space->endianness() != ENDIANNESS_LITTLE)
				{
					u64 swapped = 0;
					for (int k = 0; k < m; k++)
						swapped |= ((value >> (8 * k)) & 0xff) << (8 * (m - 1 - k));
					value = swapped;
				}
			}
			for (int k = 0; k < m; k++, value >>= 8)
			{
				u8 c = u8(value);
				// The previous string ended inside this unit, so the new heading adds the byte's
				// position: a string starting at the second byte of unit 100 is headed 100.1.
				if (terminated)
				{
					terminated = false;
					file << line << "\"\n";
					line = util::string_format("%0*X.%d: \"", space->logaddrchars(), current, k);
				}
				// In this mode the marked byte still belongs to the string: 0xc1 prints as "A" and
				// ends it.
				if (term == u64(s64(-0x80)))
				{
					if (c & 0x80)
					{
						terminated = true;
						c &= 0x7f;
					}
				}
				else if (c == term)
				{
					// An ordinary terminator ends the string without being printed.
					terminated = true;
					continue;
				}
				// Printable characters go out as they are, with quote and backslash escaped. Codes
				// 7 to 13 pick their letter by position, so 10 becomes \n, and the rest appear as
				// three octal digits.
				if ((c >= 0x20) && (c <= 0x7e))
				{
					if ((c == '"') || (c == '\\'))
						line += '\\';
					line += char(c);
				}
				else if ((c >= 7) && (c <= 13))
					line += util::string_format("\\%c", "abtnvfr"[c - 7]);
				else
					line += util::string_format("\\%03o", c);
			}
			// A string that ends on the unit's last byte is written here, because the test inside
			// the byte loop sees only strings ended by an earlier byte.
			if (terminated)
			{
				file << line << "\"\n";
				line.clear();
			}
			current = offs_t(current + step);
		}
		// A string still open when the length runs out gets a backslash after its closing quote,
		// which tells it apart from one that met its terminator.
		if (!terminated)
			file << line << "\"\\\n";
	}
	if (finish_output(file, params[0]))
		m_console.print_formatted("Data dumped successfully\n");
}

// Turns the parameters from first onwards into the data items that fill writes and find looks for.
// Returns false, with a message printed, when the limit is passed or a number does not parse;
// items may then hold a part of the list.
bool debugger_commands::parse_items(address_space &space, parameter_list const &params, size_t first, bool wildcards, std::vector<data_item> &items)
{
	// The size used until a prefix changes it: one address unit, or 2 bytes where an address is
	// less than a byte.
	int default_size = (space.addr_shift() > 0) ? 2 : unit_bytes(space);
	for (size_t i = first; i < params.size(); i++)
	{
		std::string_view param = params[i];
		if ((param.size() >= 1) && (param.front() == '"') && (param.back() == '"'))
		{
			// A quoted string gives one single-byte item per character, whatever size is in force,
			// and leaves that size unchanged for later parameters. An empty pair of quotes adds
			// nothing.
			for (size_t k = 1; k + 1 < param.size(); k++)
			{
				if (items.size() >= MAX_DATA_ITEMS)
				{
					m_console.print_formatted("Too many data items (at most %d)\n", int(MAX_DATA_ITEMS));
					return false;
				}
				items.push_back({ u64(u8(param[k])), 1, false });
			}
			continue;
		}

		int size = default_size;
		if (param.size() >= 2)
		{
			static char const prefixes[] = { 'b', 'w', 'd', 'q' };
			static int const sizes[] = { 1, 2, 4, 8 };
			for (int p = 0; p < 4; p++)
			{
				if ((param.size() >= 2) && (std::tolower(u8(param[0])) == prefixes[p]) && (param[1] == '.'))
				{
					// A prefix also sets the default for the parameters after it: "w.1", "2",
					// "b.3" give items of 2, 2 and 1 bytes.
					size = default_size = sizes[p];
					param.remove_prefix(2);
				}
			}
		}

		if (items.size() >= MAX_DATA_ITEMS)
		{
			m_console.print_formatted("Too many data items (at most %d)\n", int(MAX_DATA_ITEMS));
			return false;
		}
		if (wildcards && (param == "?"))
		{
			// A wildcard has no value but keeps its size, so "w.?" steps over two bytes.
			items.push_back({ 0, size, true });
			continue;
		}
		u64 value;
		if (!m_console.parse_number_param(param, value))
			return false;
		// Cuts the number to the item's size, so 0x1234 after "b." becomes 0x34. Size 8 is left
		// out because a shift by 64 is undefined.
		if (size < 8)
			value &= (u64(1) << (8 * size)) - 1;
		items.push_back({ value, size, false });
	}
	return true;
}

void debugger_commands::cmd_fill(int spacenum, parameter_list const &params)
{
	address_space *space;
	u64 address, length;
	if (!m_console.parse_target_address_param(params[0], spacenum, space, address))
		return;
	if (!m_console.parse_number_param(params[1], length))
		return;
	std::vector<data_item> items;
	// At least one item is needed, since the loop below takes its index modulo the number of
	// items.
	if (!parse_items(*space, params, 2, false, items) || items.empty())
		return;

	// From here on the position and the rest are counted in bytes, as item sizes are, and go back
	// to addresses for each write.
	u64 byte = address_to_byte(*space, address & space->addrmask());
	u64 remaining = address_to_byte(*space, length);
	// at most one pass over the space
	u64 const space_bytes = address_to_byte(*space, u64(space->addrmask()) + 1);
	if (remaining > space_bytes)
		remaining = space_bytes;

	auto const guard = m_machine.disable_side_effects();
	// The items repeat until the length is used up. The last one is written whole: a length of 3
	// bytes with a 2-byte item writes 4.
	for (size_t item = 0; remaining > 0; item = (item + 1) % items.size())
	{
		// The mask makes a fill that passes the top of the space go on at its bottom.
		offs_t a = offs_t(byte_to_address(*space, byte)) & space->logaddrmask();
		// Kept for the message, since translate may change a.
		offs_t const logical = a;
		// A page fault stops the fill, and what has been written up to that point stays in memory.
		if (!translate(*space, debugger_translate::WRITE, a))
		{
			m_console.print_formatted("Fill aborted due to page fault at %0*X\n", space->logaddrchars(), logical);
			return;
		}
		write_unaligned(*space, a, items[item].size, items[item].value);
		byte += items[item].size;
		// Leaving before the subtraction keeps the unsigned remainder from going below zero.
		if (u64(items[item].size) >= remaining)
			break;
		remaining -= items[item].size;
	}
}

void debugger_commands::cmd_find(int spacenum, parameter_list const &params)
{
	address_space *space;
	u64 address, length;
	if (!m_console.parse_target_address_param(params[0], spacenum, space, address))
		return;
	if (!m_console.parse_number_param(params[1], length))
		return;
	std::vector<data_item> items;
	if (!parse_items(*space, params, 2, true, items))
		return;
	// Reached when no data was given, or just an empty string; the search loop reads items[0] and
	// needs at least one.
	if (items.empty())
	{
		m_console.print_formatted("Not found\n");
		return;
	}

	u64 const first = address_to_byte(*space, address & space->addrmask());
	offs_t const last_unit = offs_t(address + length - 1) & space->addrmask();
	// The last byte of the last unit. At shift -1, last unit 0x10f begins at byte 0x21e, and its
	// second byte makes the end 0x21f.
	u64 const last = address_to_byte(*space, last_unit) + ((space->addr_shift() < 0) ? (unit_bytes(*space) - 1) : 0);

	auto const guard = m_machine.disable_side_effects();
	bool found = false;
	// The search moves by the size of the first item, so a pattern starting with a 2-byte item is
	// found at even distances from the start only. The end limits where a match may begin; its
	// later items may lie beyond.
	for (u64 p = first; p <= last; p += items[0].size)
	{
		bool match = true;
		u64 at = p;
		for (data_item const &item : items)
		{
			if (!item.wildcard)
			{
				offs_t a = offs_t(byte_to_address(*space, at)) & space->logaddrmask();
				// Memory that does not translate matches no value, but a wildcard passes over it
				// without a read.
				if (!translate(*space, debugger_translate::READ, a))
					match = false;
				else
				{
					u64 value = read_unaligned(*space, a, item.size);
					if (item.size < 8)
						value &= (u64(1) << (8 * item.size)) - 1;
					match = value == item.value;
				}
			}
			if (!match)
				break;
			// Moves on after wildcards too, so the items behind them are compared at the right
			// place.
			at += item.size;
		}
		if (match)
		{
			// The match position is turned back into an address, so a match inside a unit is
			// reported as that unit.
			m_console.print_formatted("Found at %0*X\n", space->addrchars(), offs_t(byte_to_address(*space, p)));
			found = true;
		}
	}
	if (!found)
		m_console.print_formatted("Not found\n");
}

void debugger_commands::cmd_save(int spacenum, parameter_list const &params)
{
	address_space *space;
	u64 address, length;
	if (!m_console.parse_target_address_param(params[1], spacenum, space, address))
		return;
	if (!m_console.parse_number_param(params[2], length))
		return;
	// Start and end are both inclusive and masked. The test that follows relies on this: a range
	// that wraps comes out with its end below its start.
	u64 start = address & space->addrmask();
	u64 end = (address + length - 1) & space->addrmask();
	// a range reaching past the top of the space is refused whole
	if ((length == 0) || (length - 1 > u64(space->addrmask())) || (end < start))
	{
		m_console.print_formatted("Length specified too large, save failed\n");
		return;
	}

	std::ofstream file;
	if (!open_output(file, params[0], std::ios::out | std::ios::binary | std::ios::trunc))
		return;

	{
		auto const guard = m_machine.disable_side_effects();
		int const shift = space->addr_shift();
		// Stands in for units that do not translate, cut to their size, so the file keeps its
		// length and later data its position.
		u64 const unmap = space->unmap();
		// Copies the first bytes of the 64-bit value as they lie in host memory, which on a
		// little-endian host are its low ones.
		auto const put = [&file] (u64 value, int bytes) { file.write(reinterpret_cast<char const *>(&value), bytes); };
		if (shift == 3)
		{
			// At shift 3 a 16-bit word covers 16 addresses, and whole words are saved. Start and
			// stop are both rounded down: address 5 with length 0x20 ends at 0x24 and saves the
			// two words from 0 to 0x1f.
			start &= ~u64(15);
			u64 const stop = (end + 1) & ~u64(15);
			for (u64 a = start; a < stop; a += 16)
			{
				offs_t t = offs_t(a);
				put(translate(*space, debugger_translate::READ, t) ? space->read_16(t) : (unmap & 0xffff), 2);
			}
		}
		else if ((shift <= 0) && (shift >= -3))
		{
			// With the other shifts handled here, one address is one unit of 1, 2, 4 or 8 bytes,
			// and the address goes up by one for each.
			for (u64 a = start; a <= end; a++)
			{
				offs_t t = offs_t(a);
				bool const ok = translate(*space, debugger_translate::READ, t);
				switch (shift)
				{
				case 0: put(ok ? space->read_8(t) : (unmap & 0xff), 1); break;
				case -1: put(ok ? space->read_16(t) : (unmap & 0xffff), 2); break;
				case -2: put(ok ? space->read_32(t) : (unmap & 0xffffffff), 4); break;
				default: put(ok ? space->read_64(t) : unmap, 8); break;
				}
			}
		}
	}
	if (finish_output(file, params[0]))
		m_console.print_formatted("Data saved successfully\n");
}

// Without a length the whole file is loaded, and the file size decides where the range ends.
void debugger_commands::cmd_load(int spacenum, parameter_list const &params)
{
	address_space *space;
	u64 address;
	if (!m_console.parse_target_address_param(params[1], spacenum, space, address))
		return;
	u64 length = 0;
	bool const have_length = params.size() > 2;
	if (have_length && !m_console.parse_number_param(params[2], length))
		return;

	std::ifstream file(std::string(params[0]), std::ios::in | std::ios::binary);
	if (!file.is_open())
	{
		m_console.print_formatted("Error opening file '%s'\n", params[0]);
		return;
	}
	int const shift = space->addr_shift();
	if (!have_length)
	{
		file.seekg(0, std::ios::end);
		// tellg gives -1 on failure, which would become a huge number as u64, so it is raised to
		// 0.
		u64 const size = u64(std::max<std::streamoff>(file.tellg(), 0));
		file.seekg(0, std::ios::beg);
		// Turns bytes into addresses: a file of 0x200 bytes covers 0x100 addresses at shift -1 and
		// 0x1000 at shift 3.
		length = (shift < 0) ? (size >> -shift) : (size << shift);
	}

	u64 const mask = space->addrmask();
	u64 start = address & mask;
	// For a load that fills the whole space the end comes out just below the start. The loops test
	// for that case separately, because a <= end would fail at once.
	u64 end = (address + length - 1) & mask;
	u64 a = start;
	{
		auto const guard = m_machine.disable_side_effects();
		auto const get = [&file] (int bytes) { u64 value = 0; file.read(reinterpret_cast<char *>(&value), bytes); return value; };
		if (shift == 3)
		{
			// Words lie 16 addresses apart here, so both ends are rounded down to the word that
			// holds them.
			start &= ~u64(15);
			end &= ~u64(15);
			a = start;
			for (u64 count = 0; file.good() && ((a <= end) || (end == ((start - 16) & mask))) && (count <= mask); a = (a + 16) & mask, count += 16)
			{
				u64 const value = get(2);
				if (!file)
					break;
				offs_t t = offs_t(a);
				if (translate(*space, debugger_translate::WRITE, t))
					space->write_16(t, u16(value));
				if (((a + 16) & mask) == start)
				{
					a += 16;
					break;
				}
			}
		}
		else if ((shift <= 0) && (shift >= -3))
		{
			int const bytes = 1 << -shift;
			// The count limits the load to one pass over the space, and file.good() ends it after
			// a failed read.
			for (u64 count = 0; file.good() && ((a <= end) || (end == ((start - 1) & mask))) && (count <= mask); a++, count++)
			{
				u64 const value = get(bytes);
				// A read that came up short is not written, so no unit is stored half filled.
				if (!file)
					break;
				offs_t t = offs_t(a);
				// A unit that does not translate is skipped, but its bytes have been taken from
				// the file, so those after it still land at their own addresses.
				if (translate(*space, debugger_translate::WRITE, t))
				{
					switch (bytes)
					{
					case 1: space->write_8(t, u8(value)); break;
					case 2: space->write_16(t, u16(value)); break;
					case 4: space->write_32(t, u32(value)); break;
					default: space->write_64(t, value); break;
					}
				}
				// The whole space has been filled. Here a is not masked, so it ends past the start
				// (from 0x100 in a 16-bit space at 0x10100), and the test for a == start does not
				// mistake a full load for an empty one.
				if (((a + 1) & mask) == start)
				{
					a++;
					break;
				}
			}
		}
	}

	// The end-of-file flag is set by reading past the end, not by reading the last byte, so a load
	// of exactly the file's size passes. A length beyond the file is reported as an error, though
	// the units read before stay in memory.
	if (file.fail() || file.eof())
		m_console.print_formatted("I/O error, load failed\n");
	else if (a == start)
		m_console.print_formatted("Length specified too large, load failed\n");
	else
		m_console.print_formatted("Data loaded successfully to memory : 0x%X to 0x%X\n", start, a - 1);
}

void debugger_commands::cmd_saver(parameter_list const &params)
{
	// Works on the region's bytes directly, without an address space or translation, so offset and
	// length are plain byte counts.
	u64 offset, length;
	memory_region *region;
	// The span is checked before the file is opened, and region_span has already reported what was
	// wrong.
	if (!region_span(m_console, params, region, offset, length))
		return;

	std::ofstream file;
	if (!open_output(file, params[0], std::ios::out | std::ios::binary | std::ios::trunc))
		return;
	// region_span has limited offset and length to the region, so this copy cannot run past its
	// end.
	file.write(reinterpret_cast<char const *>(region->base() + offset), std::streamsize(length));
	if (finish_output(file, params[0]))
		m_console.print_formatted("Data saved successfully\n");
}

void debugger_commands::cmd_loadr(parameter_list const &params)
{
	u64 offset, length;
	memory_region *region;
	if (!region_span(m_console, params, region, offset, length))
		return;

	std::ifstream file(std::string(params[0]), std::ios::in | std::ios::binary);
	if (!file.is_open())
	{
		m_console.print_formatted("Error opening file '%s'\n", params[0]);
		return;
	}
	file.seekg(0, std::ios::end);
	u64 const filesize = u64(std::max<std::streamoff>(file.tellg(), 0));
	file.seekg(0, std::ios::beg);
	// A file shorter than the span fills just its beginning and leaves the rest of the region
	// unchanged.
	length = std::min(length, filesize);
	file.read(reinterpret_cast<char *>(region->base() + offset), std::streamsize(length));
	file.close();
	m_console.print_formatted("Data loaded successfully to memory : 0x%X to 0x%X\n", offset, offset + length - 1);
}

void debugger_commands::cmd_map(int spacenum, parameter_list const &params)
{
	address_space *space;
	u64 address;
	if (!m_console.parse_target_address_param(params[0], spacenum, space, address))
		return;

	// The three kinds of access are shown separately because a device may translate them
	// differently.
	static struct { int intention; char const *name; } const kinds[] = {
		{ debugger_translate::READ, "Read" }, { debugger_translate::WRITE, "Write" }, { debugger_translate::FETCH, "Fetch" } };
	for (auto const &kind : kinds)
	{
		// Taken afresh from the typed address for each kind, since translate leaves the physical
		// address in it.
		offs_t a = offs_t(address) & space->addrmask();
		if (!translate(*space, kind.intention, a))
		{
			m_console.print_formatted("%7s: %0*X logical is unmapped\n", kind.name, space->logaddrchars(), address);
			continue;
		}
		// The handler is looked up by read or write only, so a fetch shows the read handler at its
		// own translated address.
		std::string const handler = space->handler_name_at((kind.intention == debugger_translate::WRITE) ? WRITE : READ, a);
		m_console.print_formatted("%7s: %0*X logical == %0*X physical -> %s\n", kind.name, space->logaddrchars(), address, space->addrchars(), a, handler);
	}
}

void debugger_commands::cmd_memdump(parameter_list const &params)
{
	// The dump covers this device and those below it, the whole machine when no device is named.
	device_t *root = &m_machine.root_device();
	if ((params.size() > 1) && !m_console.parse_device_param(params[1], root))
		return;
	std::string const filename = params.empty() ? std::string("memdump.log") : std::string(params[0]);

	std::ofstream file(filename);
	if (!file.is_open())
	{
		m_console.print_formatted("Error opening file %s\n", filename);
		return;
	}
	m_console.print_formatted("Dumping memory maps to %s\n", filename);

	std::vector<device_t *> devices;
	// Collects the devices depth first, each before its children, down to depth 255. It is a
	// std::function because a lambda held in an auto variable could not call itself by name.
	std::function<void (device_t &, int)> walk = [&] (device_t &device, int depth)
	{
		devices.push_back(&device);
		if (depth < 255)
			for (device_t *child = device.first_child(); child; child = child->next())
				walk(*child, depth + 1);
	};
	walk(*root, 0);

	for (device_t *device : devices)
	{
		device_memory_interface *const memory = device->memory_interface();
		if (!memory)
			continue;
		for (int spacenum = 0; spacenum < memory->max_space_count(); spacenum++)
		{
			// Space numbers may have gaps, so each one is tested before it is used.
			if (!memory->has_space(spacenum))
				continue;
			address_space &space = memory->space(spacenum);
			bool const octal = space.is_octal();
			// Rounded up as elsewhere: a 24-bit address takes 8 octal or 6 hexadecimal digits.
			int const digits = octal ? ((space.addr_width() + 2) / 3) : ((space.addr_width() + 3) / 4);
			// A pair of lists, reads first and writes second, fetched once and used by both rounds
			// of the loop below.
			auto const maps = space.dump_maps();
			for (int which = 0; which < 2; which++)
			{
				util::format_to_stream(file, "  %s '%s' space %s %s:\n", device->name(), device->tag(), space.name(), which ? "write" : "read");
				for (memory_entry const &entry : which ? maps.second : maps.first)
				{
					util::format_to_stream(file, octal ? "%0*o - %0*o:" : "%0*x - %0*x:", digits, entry.start, digits, entry.end);
					// An entry that depends on views names each of them with the selected slot, or
					// with "off" where the view is disabled.
					for (memory_entry_context const &context : entry.context)
					{
						if (context.disabled)
							util::format_to_stream(file, " %s[off]", context.view->name());
						else
							util::format_to_stream(file, " %s[%d]", context.view->name(), context.slot);
					}
					util::format_to_stream(file, " %s\n", entry.entry->handler_name());
				}
				file << '\n';
			}
		}
	}
}


//**************************************************************************
//  COMMENT COMMANDS
//**************************************************************************

void debugger_commands::cmd_comadd(parameter_list const &params)
{
	u64 address;
	if (!m_console.parse_number_param(params[0], address))
		return;
	device_t *cpu;
	if (!m_console.parse_cpu_param(std::string_view(), cpu))
		return;
	// The number of parameters is tested before params[1] is read; a missing text and an empty one
	// get the same answer.
	if ((params.size() < 2) || params[1].empty())
	{
		m_console.print_formatted("Error : comment text empty\n");
		return;
	}
	cpu->debug()->add_comment(offs_t(address), params[1], 0xff0000);
	// The disassembly views show the comments, so they have to be redrawn after a change.
	m_machine.debug_view().refresh_views(DVT_DISASSEMBLY);
}

void debugger_commands::cmd_commit(parameter_list const &params)
{
	// cmd_comadd returns no result, so the save follows even when it refused the comment. Both get
	// the same list, but cmd_comsave reads nothing from it.
	cmd_comadd(params);
	cmd_comsave(params);
}

void debugger_commands::cmd_comdelete(parameter_list const &params)
{
	u64 address;
	if (!m_console.parse_number_param(params[0], address))
		return;
	device_t *cpu;
	if (!m_console.parse_cpu_param(std::string_view(), cpu))
		return;
	// No message follows, whether or not there was a comment at this address.
	cpu->debug()->remove_comment(offs_t(address));
	m_machine.debug_view().refresh_views(DVT_DISASSEMBLY);
}

void debugger_commands::cmd_comsave(parameter_list const &params)
{
	if (m_cpu.save_comments())
		m_console.print_formatted("Comment successfully saved\n");
	else
		m_console.print_formatted("Comment not saved\n");
}

void debugger_commands::cmd_comlist(parameter_list const &params)
{
	// Speaks up only on failure; a successful load prints nothing here.
	if (!m_cpu.load_comments(false))
		m_console.print_formatted("Error while parsing XML file\n");
}


//**************************************************************************
//  MACHINE, MEDIA AND STATE COMMANDS
//**************************************************************************

void debugger_commands::forget_tracking()
{
	// Called after a state load or a rewind: visited addresses and memory writes recorded before
	// the jump do not belong to the state the machine is in now.
	for (device_t *device : debugger_device_list(m_machine))
	{
		// Devices without debugger data are passed over.
		if (device_debug *const debug = device->debug())
		{
			debug->clear_visited_pcs();
			debug->clear_memory_writes();
		}
	}
}

// The screens draw only while something takes their pixels, and the
// debugger's views show none of them.  The first snapshot takes them for the
// rest of the run: the screens then draw the frames they left undrawn, as a
// run that drew every frame holds them, before the snapshot is written.
void debugger_commands::hold_snapshot_pixels()
{
	// Once held, further calls change nothing, so the snapshot paths can call this without
	// checking.
	if (!m_snapshot_pixels.held())
		m_snapshot_pixels = m_machine.consumers().acquire(consumer_kind::pixels);
}

void debugger_commands::cmd_snap(parameter_list const &params)
{
	// Without parameters the video manager writes its own set of snapshots and picks the names.
	// Otherwise params[0] is the file name and params[1] the screen number, 0 by default.
	if (params.empty())
	{
		hold_snapshot_pixels();
		m_machine.video().write_snapshots();
		m_console.print_formatted("Saved snapshot\n");
		return;
	}

	u64 scrnum = 0;
	if ((params.size() > 1) && !m_console.parse_number_param(params[1], scrnum))
		return;
	// The number is limited before the cast to int; cut to 32 bits, 0x100000000 would turn into
	// screen 0 instead of being refused.
	screen_device *const screen = device_type_enumerator<screen_device>::by_index(m_machine.root_device(), 255, int(std::min<u64>(scrnum, 0x7fffffff)));
	if (!screen || !m_machine.render().screen_visible_in_any_target(*screen))
	{
		m_console.print_formatted("Invalid screen number '%d'\n", int(scrnum));
		return;
	}

	std::string filename(params[0]);
	// The ending is added unless ".png" already occurs somewhere in the name.
	if (filename.find(".png") == std::string::npos)
		filename += ".png";
	emu_file file(m_machine.options().value_text("snapshot_directory"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
	std::error_condition const err = file.open(filename);
	if (err)
	{
		m_console.print_formatted("Error creating file '%s' (%s:%d %s)\n", params[0], err.category().name(), err.value(), err.message());
		return;
	}
	// the name is taken inside the snapshot folder, a rooted one too: the
	// answer names the file written
	std::string const written = std::filesystem::path(file.fullpath()).lexically_normal().string();
	// Taken after the file has opened, so a command that fails earlier does not make the screens
	// draw, and before the write that needs the pixels.
	hold_snapshot_pixels();
	std::error_condition const written_err = m_machine.video().write_snapshot_png(screen, file);
	// Closed before the result is looked at, so both outcomes leave the file closed.
	file.close();
	if (written_err)
	{
		m_console.print_formatted("Error writing file '%s' (%s)\n", written, osd_error_text(written_err));
		return;
	}
	m_console.print_formatted("Saved screen #%d snapshot as '%s'\n", int(scrnum), written);
}

void debugger_commands::cmd_source(parameter_list const &params)
{
	// The string_view need not end in a zero byte, so a temporary string supplies one; it lives
	// until the call returns.
	m_console.open_command_file(std::string(params[0]).c_str());
}

// The console says what the popup says (the same lines), or that the
// request waits; a request put off says later, in the console too, whether
// it was made or dropped.
void debugger_commands::print_state_outcome(char const *verb, std::string const &outcome)
{
	// An empty outcome means that the request has been put off and there is no result to show yet.
	if (outcome.empty())
		m_console.print_formatted("State %s waits for the machine's temporary timers to end (a second at most).\n", verb);
	else
		m_console.print_formatted("%s\n", outcome);
}

void debugger_commands::cmd_statesave(parameter_list const &params)
{
	// The refusal is a text that says why, and an empty one allows the request. The flag is false
	// for saving and true for loading.
	if (std::string const refusal = m_machine.immediate_state_refusal(false); !refusal.empty())
	{
		m_console.print_formatted("State not saved: %s.\n", refusal);
		return;
	}
	print_state_outcome("save", m_machine.save_state_immediately(params[0]));
}

void debugger_commands::cmd_stateload(parameter_list const &params)
{
	if (std::string const refusal = m_machine.immediate_state_refusal(true); !refusal.empty())
	{
		m_console.print_formatted("State not loaded: %s.\n", refusal);
		return;
	}
	std::string const outcome = m_machine.load_state_immediately(params[0]);
	// Done whatever the outcome says, so the records are also cleared when the load failed or
	// still waits.
	forget_tracking();
	print_state_outcome("load", outcome);
}

void debugger_commands::cmd_rewind(parameter_list const &params)
{
	rewind_buffer &rewind = m_machine.save().rewind();
	// A rewind goes back to an earlier state, so it asks the same question as a load.
	if (std::string const refusal = m_machine.immediate_state_refusal(true); !refusal.empty())
	{
		m_console.print_formatted("Rewind refused: %s.\n", refusal);
		return;
	}
	// (a line an earlier rewind left is not this one's)
	rewind.take_last_failure();
	// The records are dropped only when the step back was made. In the failure branches the stored
	// line is taken first, even when error.log is to be named instead, so it does not linger for a
	// later rewind.
	if (m_machine.rewind_one_step())
		forget_tracking();
	else if (std::string const failure = rewind.take_last_failure(); m_machine.writes_error_log())
		m_console.print_formatted("Rewind error occured.  See error.log for details.\n");
	else if (!failure.empty())
		// no error.log is written: the line it would hold says what failed
		m_console.print_formatted("%s\n", failure);
	else
		m_console.print_formatted("Rewind error occured.\n");
}

void debugger_commands::cmd_images(parameter_list const &params)
{
	bool any = false;
	for (device_t *device : debugger_device_list(m_machine))
	{
		device_image_interface *image;
		// The call fills in image when the device has the interface; the others are skipped.
		if (!device->interface(image))
			continue;
		any = true;
		// Checked first because the lines after it ask for a file name or a software list entry,
		// which need mounted media.
		if (!image->exists())
			m_console.print_formatted("%s: [no media]\n", image->brief_instance_name());
		else if (image->loaded_through_softlist())
			m_console.print_formatted("%s: %s:%s:%s\n", image->brief_instance_name(), image->software_list_name(), image->part_entry()->item().short_name(), image->part_entry()->name());
		else
			m_console.print_formatted("%s: %s\n", image->brief_instance_name(), image->filename());
	}
	if (!any)
		m_console.print_formatted("No image devices present\n");
}

// Looks for an exact match with the full or the brief instance name and returns the first device
// that fits. It prints the message itself when there is none, so callers just return on null.
device_image_interface *debugger_commands::find_image(std::string_view instance)
{
	for (device_t *device : debugger_device_list(m_machine))
	{
		device_image_interface *image;
		if (device->interface(image) && ((image->instance_name() == instance) || (image->brief_instance_name() == instance)))
			return image;
	}
	m_console.print_formatted("No image instance %s\n", instance);
	return nullptr;
}

void debugger_commands::cmd_mount(parameter_list const &params)
{
	device_image_interface *const image = find_image(params[0]);
	if (!image)
		return;
	// The load itself opens the file; anything but a pass is reported as one general failure.
	if (image->load(params[1]) != IMAGE_INIT_PASS)
		m_console.print_formatted("Unable to mount file %s on %s\n", params[1], params[0]);
	else
		m_console.print_formatted("File %s mounted on %s\n", params[1], params[0]);
}

void debugger_commands::cmd_unmount(parameter_list const &params)
{
	device_image_interface *const image = find_image(params[0]);
	if (!image)
		return;
	// Tested first so that an empty device gets its own message and no unload.
	if (image->exists())
	{
		image->unload();
		m_console.print_formatted("Unmounted media from %s\n", params[0]);
	}
	else
	{
		m_console.print_formatted("No media mounted on %s\n", params[0]);
	}
}

void debugger_commands::cmd_input(parameter_list const &params)
{
	m_machine.natkeyboard().post_coded(params[0], attotime::zero);
}

void debugger_commands::cmd_dumpkbd(parameter_list const &params)
{
	// No parameter and an empty one mean the same: the table goes to the console.
	std::string const filename = params.empty() ? std::string() : std::string(params[0]);
	std::unique_ptr<std::ofstream> file;
	if (!filename.empty())
	{
		file = std::make_unique<std::ofstream>(filename);
		if (!file->is_open())
		{
			m_console.print_formatted("Cannot open \"%s\"\n", filename);
			return;
		}
	}
	// Fetched after the file has opened, so a bad file name ends the command before the table is
	// built.
	std::string const table = m_machine.natkeyboard().dump();
	if (file)
		*file << table << '\n';
	else
		m_console.print_formatted("%s\n", table);
}
