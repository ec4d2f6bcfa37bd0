// The memory view: memory is read chunk by chunk on every recompute, with
// the devices' side effects suppressed, and only the visible rows are drawn.
// Addresses of a space are in its own units; the cursor and the row layout
// count bytes, and the conversions between the two sit in one place each.

#include "debugger/debugvw_memory.h"

#include "debugger/debugcpu.h"
#include "device/dimemory.h"
#include "memory/emumem.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "strformat.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The tail after the listed codes stays zero, and an empty list leaves element 0 at zero.
// cursor_address and place_cursor take a zero first code as the sign of a format without digits,
// so a digit format must start with a non-zero code. The longest list, for 8-byte octal, fills all
// 28 elements.
constexpr std::array<u8, 28> shifts(std::initializer_list<u8> codes)
{
	std::array<u8, 28> result{ };
	std::copy(codes.begin(), codes.end(), result.begin());
	return result;
}

// The parent is visited before its children, siblings in list order. The visitor is handed down as
// an lvalue, so one object sees the whole tree, and the depth limit ends the recursion.
template <typename Visitor>
void walk_devices(device_t &device, int depth, Visitor &&visitor)
{
	visitor(device);
	if (depth < 255)
		for (device_t *child = device.first_child(); child; child = child->next())
			walk_devices(*child, depth + 1, visitor);
}

// Eight bytes are a case of their own because shifting a 64-bit value by 64 is undefined.
// size_mask(2) gives 0xffff.
constexpr u64 size_mask(int bytes)
{
	return (bytes >= 8) ? ~u64(0) : ((u64(1) << (bytes * 8)) - 1);
}

// the text column's character for one byte
char text_char(u8 byte)
{
	// The tab would otherwise fall through to the dot with the other control codes, and 0xad, the
	// soft hyphen of Latin-1, would pass as a printable character from the upper range.
	if (byte == 0x09)
		return ' ';
	if (byte == 0xad)
		return '-';
	if ((byte >= 0x20 && byte <= 0x7e) || byte >= 0xa0)
		return char(byte);
	return '.';
}

char const hex_digits[] = "0123456789ABCDEF";

} // anonymous namespace

// The index is the format number: 1, 2, 4 and 8 are hexadecimal and equal their byte count, 9 to
// 11 are floating point, 12 to 15 octal. Other code tests these ranges directly, so entries can't
// be reordered. The fields are bytes per chunk, columns per chunk, one code per column and the
// name. A code is the right shift of the digit in that column; with bit 7 set the column is blank,
// and the low bits name the digit a cursor there snaps to. In 2-byte hexadecimal, 0x8c is a blank
// belonging to the digit at shift 12.
std::array<memory_view_format, 16> const memory_format_table = { {
	{ 0, 0, shifts({ }), nullptr },
	{ 1, 3, shifts({ 0x04, 0x00, 0x80 }), "1-byte hexadecimal" },
	{ 2, 6, shifts({ 0x8c, 0x0c, 0x08, 0x04, 0x00, 0x80 }), "2-byte hexadecimal" },
	{ 0, 0, shifts({ }), nullptr },
	{ 4, 12, shifts({ 0x9c, 0x9c, 0x1c, 0x18, 0x14, 0x10, 0x0c, 0x08, 0x04, 0x00, 0x80, 0x80 }), "4-byte hexadecimal" },
	{ 0, 0, shifts({ }), nullptr },
	{ 0, 0, shifts({ }), nullptr },
	{ 0, 0, shifts({ }), nullptr },
	{ 8, 24, shifts({ 0xbc, 0xbc, 0xbc, 0xbc, 0x3c, 0x38, 0x34, 0x30, 0x2c, 0x28, 0x24, 0x20, 0x1c, 0x18, 0x14, 0x10, 0x0c, 0x08, 0x04, 0x00, 0x80, 0x80, 0x80, 0x80 }), "8-byte hexadecimal" },
	{ 4, 16, shifts({ }), "32-bit floating point" },
	{ 8, 32, shifts({ }), "64-bit floating point" },
	{ 10, 32, shifts({ }), "80-bit floating point" },
	{ 1, 4, shifts({ 0x06, 0x03, 0x00, 0x80 }), "1-byte octal" },
	{ 2, 8, shifts({ 0x8f, 0x0f, 0x0c, 0x09, 0x06, 0x03, 0x00, 0x80 }), "2-byte octal" },
	{ 4, 15, shifts({ 0x9e, 0x9e, 0x1e, 0x1b, 0x18, 0x15, 0x12, 0x0f, 0x0c, 0x09, 0x06, 0x03, 0x00, 0x80, 0x80 }), "4-byte octal" },
	{ 8, 28, shifts({ 0xbf, 0xbf, 0xbf, 0x3f, 0x3c, 0x39, 0x36, 0x33, 0x30, 0x2d, 0x2a, 0x27, 0x24, 0x21, 0x1e, 0x1b, 0x18, 0x15, 0x12, 0x0f, 0x0c, 0x09, 0x06, 0x03, 0x00, 0x80, 0x80, 0x80 }), "8-byte octal" },
} };


//**************************************************************************
//  80-BIT EXTENDED VALUES
//**************************************************************************

namespace {

// value >> shift, rounded to nearest with ties to even, for shifts of 1 and up
u64 shift_right_round_even(u64 value, int shift)
{
	// Beyond 64 the value is less than half of one result unit, so it rounds to zero. A shift of
	// exactly 64 can still round up to 1 and goes through the code below.
	if (shift > 64)
		return 0;
	// A 64-bit shift by 64 is undefined, so that case has its quotient and remainder set by hand.
	u64 const quotient = (shift == 64) ? 0 : (value >> shift);
	u64 const remainder = (shift == 64) ? value : (value & ((u64(1) << shift) - 1));
	u64 const half = u64(1) << (shift - 1);
	// An exact tie goes up only from an odd quotient. With a shift of 2, 6 is 1 remainder 2 and
	// gives 2, while 10 is 2 remainder 2 and stays 2.
	if ((remainder > half) || ((remainder == half) && (quotient & 1)))
		return quotient + 1;
	return quotient;
}

} // anonymous namespace

// The result is put together as the bits of a double, rounding once on the way. 1.0 arrives as
// 0x3fff with only bit 63 of the significand set: unbiased becomes 0, the mantissa 2^52, and the
// exponent field 1023.
double extended80_to_double(u16 sign_exponent, u64 significand)
{
	u64 const sign = u64(sign_exponent >> 15) << 63;
	int const exponent = sign_exponent & 0x7fff;
	u64 bits;

	if (exponent == 0x7fff)
	{
		// the integer bit does not count: any other fraction bit is a NaN,
		// made quiet and keeping the top of its payload
		u64 const fraction = significand & 0x7fff'ffff'ffff'ffffULL;
		if (fraction)
			bits = sign | 0x7ff8'0000'0000'0000ULL | ((fraction >> 11) & 0x000f'ffff'ffff'ffffULL);
		else
			bits = sign | 0x7ff0'0000'0000'0000ULL;
	}
	else if (significand == 0)
	{
		// Only the sign survives, so minus zero stays minus zero. This branch also keeps zero away
		// from the leading-bit search, which would give a top of -1.
		bits = sign;
	}
	else
	{
		// the value is significand x 2^(e - 16383 - 63), where a zero
		// exponent field counts as 1 (denormals); an integer bit of 0 with
		// a non-zero exponent (an unnormal) is taken at its value as well
		int const top = 63 - std::countl_zero(significand);
		// The leading one moves to bit 63, and the exponent takes in its old position so that the
		// value is unchanged.
		u64 const normalised = significand << (63 - top);
		int unbiased = ((exponent != 0) ? exponent : 1) - 16383 - 63 + top;
		if (unbiased >= -1022)
		{
			// 64 significant bits shrink to the 53 of a double, the leading one landing on bit 52.
			// It is masked off when the fields are joined.
			u64 mantissa = shift_right_round_even(normalised, 11);
			// Rounding can carry out of the top: a significand of all ones becomes 2^53. Halving
			// it and raising the exponent restores the form, and this must come before the
			// overflow test because the raise can itself pass 1023.
			if (mantissa >> 53)
			{
				mantissa >>= 1;
				unbiased++;
			}
			if (unbiased > 1023)
				bits = sign | 0x7ff0'0000'0000'0000ULL;
			else
				bits = sign | (u64(unbiased + 1023) << 52) | (mantissa & 0x000f'ffff'ffff'ffffULL);
		}
		else
		{
			// a double denormal; rounding up into 2^52 gives the smallest
			// normal, whose exponent field is the carry
			bits = sign | shift_right_round_even(normalised, 11 + (-1022 - unbiased));
		}
	}

	// The bits are copied, not cast through a pointer, which the aliasing rules forbid.
	double result;
	std::memcpy(&result, &bits, sizeof(result));
	return result;
}


//**************************************************************************
//  SOURCES
//**************************************************************************

debug_view_memory_source::debug_view_memory_source(std::string &&name, address_space &space) :
	debug_view_source(std::move(name), &space.device()),
	m_space(&space),
	m_memintf(space.device().memory_interface()),
	m_endianness(space.endianness()),
	m_prefsize(u8(std::clamp(space.data_width() / 8, 1, 8)))
{
}

// For a region that isn't little-endian the XOR turns a byte address into its place within the
// stored unit. With 2-byte units it is 1, so address 0 reads stored byte 1 and address 1 reads
// stored byte 0. One-byte units give an XOR of 0. An empty region has a null base.
debug_view_memory_source::debug_view_memory_source(std::string &&name, memory_region &region) :
	debug_view_source(std::move(name)),
	m_base(region.bytes() ? region.base() : nullptr),
	m_block_length(region.bytes()),
	m_block_count(1),
	m_block_stride(0),
	// the region keeps its units in host order
	m_offset_xor((region.endianness() != ENDIANNESS_LITTLE && region.bytewidth()) ? u32(region.bytewidth() - 1) : 0),
	m_endianness(region.endianness()),
	m_prefsize(u8(std::clamp(int(region.bytewidth()), 1, 8)))
{
}

// The item's blocks may lie apart in memory; the view shows them as one run of addresses, and
// fetch_chunk and store_chunk step over the gaps with the stride. The block length is multiplied
// in 64 bits and clipped, so a huge item is cut short and doesn't wrap to a small length.
debug_view_memory_source::debug_view_memory_source(save_state_item_info const &item) :
	debug_view_source(std::string(item.name)),
	m_base(static_cast<u8 *>(item.base)),
	m_block_length(u32(std::min<u64>(u64(item.element_size) * item.element_count, std::numeric_limits<u32>::max()))),
	m_block_count(item.block_count),
	m_block_stride(item.stride),
	m_offset_xor(0),
	m_endianness(ENDIANNESS_LITTLE),
	m_prefsize(u8(std::clamp(int(item.element_size), 1, 8)))
{
}


//**************************************************************************
//  CONSTRUCTION
//**************************************************************************

debug_view_memory::debug_view_memory(running_machine &machine, debug_view_update_func callback, void *user_data) :
	debug_view(machine, DVT_MEMORY, callback, user_data),
	m_expression(machine)
{
	m_section[0] = { 0, 10 };
	m_section[1].pos = 10;
	build_source_list();
	// The layout and cursor code use the current source without testing for one, so a view can't
	// exist with an empty list.
	if (m_source_list.empty())
		throw std::bad_alloc();
	m_supports_cursor = true;

	// the rows of the first source are known before the first jump
	layout_sections();
}

// The order of the list is spaces in device-tree order, then regions, then saved items. Its first
// entry becomes the starting source.
void debug_view_memory::build_source_list()
{
	// The list owns the sources, so the current-source pointer is dropped along with them and set
	// again once the new list is complete.
	m_source_list.clear();
	m_source = nullptr;
	save_state_registry &save = machine().save();
	m_source_list.reserve(save.item_count());

	// every space of every device
	walk_devices(machine().root_device(), 0, [this] (device_t &device)
	{
		device_memory_interface *const memory = device.memory_interface();
		if (!memory)
			return;
		for (int spacenum = 0; spacenum < memory->max_space_count(); spacenum++)
		{
			if (memory->has_space(spacenum))
			{
				address_space &space = memory->space(spacenum);
				m_source_list.emplace_back(std::make_unique<debug_view_memory_source>(
						util::string_format("%s '%s' %s space memory", device.name(), device.tag(), space.name()), space));
			}
		}
	});

	// the regions, by name: the manager keeps them unordered
	std::vector<memory_region *> regions;
	for (auto const &region : machine().memory().regions())
		regions.push_back(region.second.get());
	std::sort(regions.begin(), regions.end(), [] (memory_region const *a, memory_region const *b) { return a->name() < b->name(); });
	for (memory_region *region : regions)
		m_source_list.emplace_back(std::make_unique<debug_view_memory_source>(util::string_format("Region '%s'", region->name()), *region));

	// the saved items, by name, without the timers
	size_t const first_item = m_source_list.size();
	for (size_t index = 0; index < save.item_count(); index++)
	{
		std::optional<save_state_item_info> const item = save.item_at(int(index));
		if (item && !item->name.starts_with("timer/"))
			m_source_list.emplace_back(std::make_unique<debug_view_memory_source>(*item));
	}
	// Sorting starts at first_item, so the spaces and regions in front keep their places. It moves
	// the owning pointers, not the sources themselves.
	std::sort(m_source_list.begin() + first_item, m_source_list.end(),
			[] (auto const &a, auto const &b) { return a->name() < b->name(); });

	// the first source is chosen without a recompute: the view is not
	// complete yet
	if (!m_source_list.empty())
	{
		m_source = m_source_list.front().get();
		on_notify(VIEW_NOTIFY_SOURCE_CHANGED);
	}
}


//**************************************************************************
//  SETTINGS
//**************************************************************************

void debug_view_memory::set_expression(std::string_view expression)
{
	// The string is only stored here. Evaluating it and jumping to the address happen in
	// recompute, which asks the expression whether it is dirty.
	begin_update();
	m_expression.set_string(expression);
	m_recompute = true;
	m_update_pending = true;
	finish_update();
}

void debug_view_memory::set_data_format(int format)
{
	// Numbers outside the table and its empty entries are ignored. An empty entry has zero bytes
	// per chunk, which later serves as a divisor.
	if (format < 0 || format >= int(memory_format_table.size()))
		return;
	memory_view_format const &next = memory_format_table[format];
	if (next.bytes_per_chunk == 0 || format == m_data_format)
		return;

	begin_update();
	// The position must be read while the old format and layout still stand, since it is worked
	// out from the cursor's screen column. It is turned back into a column after the new layout.
	cursor_pos cursor = cursor_address();
	bool const big = memory_source().endianness() == ENDIANNESS_BIG;
	if (m_data_format <= 8 && format <= 8)
	{
		// between hexadecimal formats the cursor stays on its byte and digit
		u32 const old_e = big ? (m_bytes_per_chunk - 1) : 0;
		// The digit's byte number within the value becomes its place in memory. In a big-endian
		// source the top byte comes first, and the XOR with size - 1 reverses the count, as the
		// sizes are powers of two. From 4-byte to 2-byte chunks, big-endian, shift 28 is byte 3 ^
		// 3 = 0; the new shift is (1 ^ 0) * 8 + 28 % 8 = 12, again the top digit of the first
		// byte.
		u64 const byte = cursor.address + ((cursor.shift >> 3) ^ old_e);
		m_bytes_per_chunk = next.bytes_per_chunk;
		// This is the chunk's length in address units. It is at least 1, because a chunk narrower
		// than one unit would convert to 0.
		m_steps_per_chunk = u8(std::max<u64>(byte_to_address(m_bytes_per_chunk), 1));
		m_chunks_per_row = std::max<u32>(m_bytes_per_row / m_bytes_per_chunk, 1);
		u32 const new_e = big ? (m_bytes_per_chunk - 1) : 0;
		u32 const within = u32(byte % m_bytes_per_chunk);
		cursor.address = byte - within;
		cursor.shift = u8(((new_e ^ within) * 8) + (cursor.shift % 8));
	}
	else
	{
		if (format <= 8)
		{
			m_supports_cursor = m_edit_enabled = true;
			m_digit_bits = 4;
		}
		else if (format >= 12)
		{
			m_supports_cursor = m_edit_enabled = true;
			m_digit_bits = 3;
		}
		else
		{
			// the floating-point formats have no cursor
			m_supports_cursor = m_cursor_visible = m_edit_enabled = false;
			// Zero bits per digit makes draw_row take its floating-point path.
			m_digit_bits = 0;
		}
		m_bytes_per_chunk = next.bytes_per_chunk;
		m_chunks_per_row = std::max<u32>(m_bytes_per_row / m_bytes_per_chunk, 1);
		m_steps_per_chunk = u8(std::max<u64>(byte_to_address(m_bytes_per_chunk), 1));
		// Byte and digit have no counterpart between these formats, so the cursor goes to the
		// first digit of the chunk that holds its address.
		cursor.address -= cursor.address % m_bytes_per_chunk;
		cursor.shift = next.digit_shifts[0] & 0x7f;
	}

	m_update_pending = true;
	m_recompute = true;
	// The new number must be in place before the layout and the cursor placement, which take the
	// column widths and digit codes from the current format.
	m_data_format = format;
	layout_sections();
	place_cursor(cursor);
	finish_update();
}

void debug_view_memory::set_chunks_per_row(u32 count)
{
	// A zero count would make the row length zero, and the layout divides by it.
	if (count == 0)
		return;
	begin_update();
	// This setting and those below share one pattern: read the cursor's address under the old
	// layout, change the setting, lay out, then place the cursor on that address again. Reading it
	// after the change would give another byte.
	cursor_pos const cursor = cursor_address();
	m_chunks_per_row = std::min(count, MAX_CHUNKS_PER_ROW);
	m_update_pending = true;
	m_recompute = true;
	layout_sections();
	place_cursor(cursor);
	finish_update();
}

void debug_view_memory::set_address_radix(int radix)
{
	if (radix != 8 && radix != 10 && radix != 16)
		return;
	begin_update();
	cursor_pos const cursor = cursor_address();
	m_address_radix = u8(radix);
	// Addresses typed into the expression are read in the same base as the address column shows
	// them.
	m_expression.set_default_base(radix);
	m_update_pending = true;
	m_recompute = true;
	layout_sections();
	place_cursor(cursor);
	finish_update();
}

void debug_view_memory::set_address_mode(bool physical)
{
	begin_update();
	cursor_pos const cursor = cursor_address();
	// The flag selects which address mask and width the layout uses, and whether fetch_chunk and
	// store_chunk treat addresses as logical.
	m_physical = physical;
	m_update_pending = true;
	m_recompute = true;
	layout_sections();
	place_cursor(cursor);
	finish_update();
}

void debug_view_memory::set_reverse(bool reverse)
{
	begin_update();
	cursor_pos const cursor = cursor_address();
	m_reverse = reverse;
	m_update_pending = true;
	m_recompute = true;
	layout_sections();
	place_cursor(cursor);
	finish_update();
}

void debug_view_memory::on_notify(debug_view_notification type)
{
	if (type == VIEW_NOTIFY_CURSOR_CHANGED)
	{
		// the cursor snaps onto a digit
		place_cursor(cursor_address());
	}
	else if (type == VIEW_NOTIFY_SOURCE_CHANGED)
	{
		// the row keeps its bytes where the new source's chunk size allows
		debug_view_memory_source const &src = memory_source();
		u8 const preferred = std::max<u8>(src.preferred_size(), 1);
		// This uses the old chunk size and so must precede the next assignment. Sixteen 1-byte
		// chunks become four 4-byte ones. The lower limit keeps one chunk when the new chunk is
		// longer than the old row.
		m_chunks_per_row = std::clamp<u32>(m_bytes_per_chunk * m_chunks_per_row / preferred, 1, MAX_CHUNKS_PER_ROW);
		m_bytes_per_chunk = std::min<u8>(preferred, 8);
		bool const octal = src.space() && src.space()->is_octal();
		int format = m_data_format;
		switch (m_bytes_per_chunk)
		{
		case 1: format = octal ? 12 : 1; break;
		case 2: format = octal ? 13 : 2; break;
		case 4: format = octal ? 14 : 4; break;
		case 8: format = octal ? 15 : 8; break;
		default: break;
		}
		m_data_format = format;
		if (format <= 8 || format >= 12)
		{
			// a digit format has its cursor and editing back
			m_digit_bits = octal ? 3 : 4;
			m_supports_cursor = m_edit_enabled = true;
		}
		m_steps_per_chunk = u8(std::max<u64>(byte_to_address(m_bytes_per_chunk), 1));

		// Symbols in the expression are looked up in the table of the device that owns the space.
		// Regions and saved items have no device here and clear the context.
		device_debug *const debug = src.space() ? src.space()->device().debug() : nullptr;
		m_expression.set_context(debug ? &debug->symtable() : nullptr);
		m_address_radix = octal ? 8 : 16;
		m_expression.set_default_base(m_address_radix);
		// Only the flag is set; the new layout is made by the next recompute or, during
		// construction, by the constructor itself.
		m_recompute = true;
	}
}


//**************************************************************************
//  ADDRESSES AND LAYOUT
//**************************************************************************

u64 debug_view_memory::byte_to_address(u64 byte) const
{
	address_space const *const space = memory_source().space();
	if (!space)
		return byte;
	// A negative shift means that one address covers several bytes: with -1, byte 6 is address 3.
	// A positive shift means several addresses to a byte: with 3, byte 2 is address 16.
	int const shift = space->addr_shift();
	return (shift < 0) ? (byte >> -shift) : (byte << shift);
}

u64 debug_view_memory::address_to_byte(u64 address) const
{
	address_space const *const space = memory_source().space();
	if (!space)
		return address;
	// The result is the first byte of the address unit: with a shift of -1, address 3 gives byte
	// 6.
	int const shift = space->addr_shift();
	return (shift < 0) ? (address << -shift) : (address >> shift);
}

u64 debug_view_memory::address_to_last_byte(u64 address) const
{
	address_space const *const space = memory_source().space();
	if (!space)
		return address;
	// The last byte of the unit is wanted, so that the end of the space includes the whole of its
	// final unit. With a shift of -1, address 0xffff ends at byte 0x1ffff, where address_to_byte
	// gives 0x1fffe.
	int const shift = space->addr_shift();
	return (shift < 0) ? ((address << -shift) | ((u64(1) << -shift) - 1)) : (address >> shift);
}

u64 debug_view_memory::expression_byte() const
{
	// The expression counts in the source's own units and is cut to 32 bits. In a space it wraps
	// at the address mask; for other sources it can lie past the end, and recompute limits the
	// row.
	u64 value = u32(m_expression.value());
	if (address_space const *const space = memory_source().space())
		value = address_to_byte(value & (m_physical ? space->addrmask() : space->logaddrmask()));
	return value;
}

void debug_view_memory::layout_sections()
{
	// The steps depend on each other: the address limit gives the digit count, the row length
	// gives the byte offset, and the section widths give the positions. It must run again after a
	// change to chunk size, row length, radix, address mode, direction or source.
	debug_view_memory_source const &src = memory_source();
	memory_view_format const &fmt = format();

	int digits;
	if (address_space const *const space = src.space())
	{
		m_max_address = m_physical ? space->addrmask() : space->logaddrmask();
		m_last_byte = address_to_last_byte(m_max_address);
		// An octal digit holds three bits, so the division rounds up: 16 address bits need 6
		// digits.
		if (m_address_radix == 8)
			digits = ((m_physical ? space->addr_width() : space->logaddr_width()) + 2) / 3;
		else
			digits = m_physical ? space->addrchars() : space->logaddrchars();
	}
	else
	{
		// an empty block shows as one unmapped row
		m_max_address = m_last_byte = std::max<u64>(src.block_bytes(), 1) - 1;
		digits = int(util::string_format((m_address_radix == 8) ? "%o" : "%X", m_max_address).size());
	}

	switch (m_address_radix)
	{
	case 8:
		{
			// The result is itself a format string, filled in later for every row: the doubled
			// percent sign survives this first pass. With 6 digits the padding is 5, giving five
			// blanks and then %06o, or the blanks behind it when reversed.
			int const pad = std::max(11 - digits, 0);
			m_address_format = m_reverse
					? util::string_format("%%0%do%*s", digits, pad, "")
					: util::string_format("%*s%%0%do", pad, "", digits);
		}
		break;
	case 10:
		m_address_format = m_reverse ? "%-10d" : "%10d";
		break;
	default:
		{
			// Short addresses are padded to eight columns: 4 digits give four blanks followed by
			// %04X.
			int const pad = std::max(8 - digits, 0);
			m_address_format = m_reverse
					? util::string_format("%%0%dX%*s", digits, pad, "")
					: util::string_format("%*s%%0%dX", pad, "", digits);
		}
		break;
	}

	m_bytes_per_row = m_bytes_per_chunk * m_chunks_per_row;
	// Rows start at this phase so that the expression's byte opens a row. An expression of 0x1003
	// with 16 bytes per row gives 3, and the first row then starts at byte 3.
	m_byte_offset = u32(expression_byte() % m_bytes_per_row);

	// The widths are the 8, 10 or 11 columns of the formatted address plus one margin column on
	// either side. The -1 and +1 in the cursor and drawing code step over the left margin.
	m_section[0].width = (m_address_radix == 16) ? 10 : (m_address_radix == 10) ? 12 : 13;
	m_section[1].width = s32(fmt.chars_per_chunk * m_chunks_per_row + 2);
	m_section[2].width = m_ascii ? s32(m_bytes_per_row + 2) : 0;
	if (m_reverse)
	{
		m_section[2].pos = 0;
		m_section[1].pos = m_section[2].width;
		m_section[0].pos = m_section[1].pos + m_section[1].width;
	}
	else
	{
		m_section[0].pos = 0;
		m_section[1].pos = m_section[0].width;
		m_section[2].pos = m_section[1].pos + m_section[1].width;
	}
	m_total.x = m_section[0].width + m_section[1].width + m_section[2].width;
	// The row count is rounded up: a last byte of 255, an offset of 3 and 16 bytes per row give
	// 268 / 16 = 16. The inner minimum stops the unsigned subtraction from wrapping when the
	// source is shorter than the offset, which leaves one row.
	u64 const rows = (m_last_byte - std::min<u64>(m_byte_offset, m_last_byte) + m_bytes_per_row) / m_bytes_per_row;
	m_total.y = s32(std::min<u64>(rows, std::numeric_limits<s32>::max()));
}

void debug_view_memory::compute_layout()
{
	// The cursor is read before the expression is evaluated again, because a new value can change
	// the byte offset on which the conversion rests. The cursor thus stays on its memory, not on
	// its screen cell.
	cursor_pos const cursor = cursor_address();
	m_expression.recompute();
	layout_sections();
	place_cursor(cursor);
}

debug_view_memory::cursor_pos debug_view_memory::cursor_address() const
{
	memory_view_format const &fmt = format();
	// This is the reverse of place_cursor: a screen position becomes the byte address of the chunk
	// plus the shift of a digit. The two must change together.
	s64 x = s64(m_cursor.x) - m_section[1].pos - 1;
	cursor_pos pos;
	pos.address = m_byte_offset + u64(std::max(m_cursor.y, 0)) * m_bytes_per_row;

	s64 chunk;
	if (fmt.digit_shifts[0] != 0)
	{
		// Columns outside the chunk section are pulled to its nearest column, and masking off bit
		// 7 turns a blank column into its neighbouring digit. Column 0 of a 2-byte hexadecimal
		// chunk has code 0x8c and yields shift 12.
		s64 const last = s64(fmt.chars_per_chunk) * m_chunks_per_row - 1;
		x = std::clamp<s64>(x, 0, last);
		chunk = x / fmt.chars_per_chunk;
		pos.shift = fmt.digit_shifts[size_t(x % fmt.chars_per_chunk)] & 0x7f;
	}
	else
	{
		chunk = std::min<s64>(std::max<s64>(x, 0) / fmt.chars_per_chunk, m_chunks_per_row - 1);
		pos.shift = 0;
	}
	if (m_reverse)
		chunk = m_chunks_per_row - 1 - chunk;
	pos.address += u64(chunk) * m_bytes_per_chunk;
	return pos;
}

void debug_view_memory::place_cursor(cursor_pos pos)
{
	memory_view_format const &fmt = format();
	// Bytes before the offset appear in no row, so such an address is moved up to the first one
	// shown.
	u64 const a = std::max<u64>(pos.address, m_byte_offset) - m_byte_offset;
	u64 const row = a / m_bytes_per_row;
	u64 chunk = (a % m_bytes_per_row) / m_bytes_per_chunk;
	if (m_reverse)
		chunk = m_chunks_per_row - 1 - chunk;

	u64 column = u64(m_section[1].pos) + 1 + chunk * fmt.chars_per_chunk;
	if (fmt.digit_shifts[0] != 0)
	{
		// The unmasked code is compared, so a blank column can't match and the cursor lands on the
		// digit itself. A shift that no column has leaves the cursor just behind the chunk.
		int position = fmt.chars_per_chunk;
		for (int k = 0; k < fmt.chars_per_chunk; k++)
		{
			if (fmt.digit_shifts[k] == pos.shift)
			{
				position = k;
				break;
			}
		}
		column += position;
	}

	m_cursor.x = s32(std::min<u64>(column, u64(std::max(m_total.x, 0))));
	m_cursor.y = s32(std::min<u64>(row, u64(std::max(m_total.y, 0))));
	adjust_visible_x_for_cursor();
	adjust_visible_y_for_cursor();
}


//**************************************************************************
//  READING AND WRITING
//**************************************************************************

bool debug_view_memory::fetch_chunk(u64 address, int size, u64 &value) const
{
	debug_view_memory_source const &src = memory_source();
	if (address_space *const space = src.space())
	{
		// The guard lasts until the function returns, so it covers the translation and the read.
		auto const guard = machine().disable_side_effects();
		bool mapped = address <= m_max_address;
		offs_t const offset = offs_t(address);
		// The translation only decides whether the address is mapped. Its result is dropped, and
		// the read below gets the original address together with the logical flag.
		if (mapped && !m_physical && src.memory_interface())
		{
			offs_t translated = offset;
			address_space *target = nullptr;
			mapped = src.memory_interface()->memory_translate(space->spacenum(), debugger_translate::READ, translated, target);
		}
		value = size_mask(size);
		if (mapped)
			value = m_expression.context()->read_memory(*space, offset, size, !m_physical);
		return mapped;
	}

	if (size > 1)
	{
		// Blocks are read in halves down to single bytes, which applies the XOR and the bounds to
		// each byte. The size must therefore be a power of two. A missing half reads as all ones,
		// and one present half is enough for the chunk to count as mapped.
		int const half = size / 2;
		u64 low = size_mask(half), high = size_mask(half);
		bool const first = fetch_chunk(address, half, low);
		bool const second = fetch_chunk(address + half, half, high);
		// Bytes 12 34 in address order give 0x3412 in a little-endian source and 0x1234 in a
		// big-endian one.
		if (src.endianness() == ENDIANNESS_LITTLE)
			value = (high << (half * 8)) | low;
		else
			value = (low << (half * 8)) | high;
		return first || second;
	}

	u64 const offset = address ^ src.offset_xor();
	// The bound is tested before the division below, so a source without bytes returns here. The
	// value is left alone, and callers that use it regardless must set it beforehand.
	if (offset >= src.block_bytes())
		return false;
	// The address is split into a block number and a place in the block. With blocks of 4 bytes
	// and a stride of 16, offset 6 is block 1, place 2, so the byte at 18 is read.
	value = src.base()[(offset / src.block_length()) * src.block_stride() + offset % src.block_length()];
	return true;
}

void debug_view_memory::store_chunk(u64 address, int size, u64 value)
{
	debug_view_memory_source const &src = memory_source();
	if (address_space *const space = src.space())
	{
		auto const guard = machine().disable_side_effects();
		m_expression.context()->write_memory(*space, offs_t(address), value, size, !m_physical);
		return;
	}

	if (size > 1)
	{
		int const half = size / 2;
		// The split mirrors fetch_chunk. The upper bits passed along with the low half do no harm,
		// as each byte is cut out at the end. Bytes past the end of the source are dropped one by
		// one, so a chunk can be written in part.
		if (src.endianness() == ENDIANNESS_LITTLE)
		{
			store_chunk(address, half, value);
			store_chunk(address + half, half, value >> (half * 8));
		}
		else
		{
			store_chunk(address + half, half, value);
			store_chunk(address, half, value >> (half * 8));
		}
		return;
	}

	u64 const offset = address ^ src.offset_xor();
	if (offset < src.block_bytes())
		src.base()[(offset / src.block_length()) * src.block_stride() + offset % src.block_length()] = u8(value);
}

bool debug_view_memory::fetch_byte(u64 byte, u8 &value) const
{
	// a byte inside a wider address unit is cut from the whole unit
	address_space const *const space = memory_source().space();
	// Preset because a single-byte fetch outside a block source returns without writing it.
	u64 unit = 0xff;
	if (space && space->addr_shift() < 0)
	{
		// With a shift of -1, byte 5 lies in address 2 at lane 1. A little-endian space takes bits
		// 8 to 15 of the unit; a big-endian one flips the lane to 0 and takes the low bits.
		int const unit_bytes = 1 << -space->addr_shift();
		bool const mapped = fetch_chunk(byte_to_address(byte), unit_bytes, unit);
		int lane = int(byte % unit_bytes);
		if (space->endianness() == ENDIANNESS_BIG)
			lane = unit_bytes - 1 - lane;
		value = u8(unit >> (lane * 8));
		return mapped;
	}
	bool const mapped = fetch_chunk(byte_to_address(byte), 1, unit);
	value = u8(unit);
	return mapped;
}


//**************************************************************************
//  KEYS AND CLICKS
//**************************************************************************

void debug_view_memory::on_char(int key)
{
	// This also turns off the movement keys, which work on digits.
	if (!m_edit_enabled)
		return;

	cursor_pos pos = cursor_address();
	u8 const first = first_digit_shift();
	u64 const bpr = m_bytes_per_row;
	u64 const bpc = m_bytes_per_chunk;
	u64 const last_byte = m_last_byte;

	auto advance = [&] ()
	{
		// Digits run from the highest shift down to 0, so moving right subtracts. After shift 0
		// comes the first digit of the next chunk.
		if (pos.shift != 0)
			pos.shift -= m_digit_bits;
		else if (pos.address != last_byte)
		{
			pos.shift = first;
			pos.address += bpc;
		}
	};

	switch (key)
	{
	case 1:   // up
		// The limit is the offset, not zero, because the first row starts there.
		if (pos.address >= m_byte_offset + bpr)
			pos.address -= bpr;
		break;
	case 2:   // down
		// The length is tested first because the subtraction is unsigned and would wrap for a
		// source shorter than a row.
		if (last_byte >= bpr && pos.address <= last_byte - bpr)
			pos.address += bpr;
		break;
	case 12:  // control+left
		if (pos.address >= m_byte_offset + bpc)
			pos.address -= bpc;
		break;
	case 11:  // control+right
		if (last_byte >= bpc && pos.address <= last_byte - bpc)
			pos.address += bpc;
		break;
	case 3:   // left
		if (pos.shift == first)
		{
			if (pos.address != m_byte_offset)
			{
				pos.address -= bpc;
				pos.shift = 0;
			}
		}
		else
		{
			pos.shift += m_digit_bits;
		}
		break;
	case 4:   // right
		advance();
		break;
	case 5:   // page up
		// A page is two rows less than the window. If that doesn't fit, the step shrinks a row at
		// a time until it does, so the cursor goes as far as it can in its column. With 20 visible
		// rows of 16 bytes the first try is 288 bytes.
		for (s64 delta = s64(std::max(m_visible.y - 2, 0)) * s64(bpr); delta > 0; delta -= s64(bpr))
		{
			if (pos.address >= m_byte_offset + u64(delta))
			{
				pos.address -= u64(delta);
				break;
			}
		}
		break;
	case 6:   // page down
		for (s64 delta = s64(std::max(m_visible.y - 2, 0)) * s64(bpr); delta > 0; delta -= s64(bpr))
		{
			if (last_byte >= u64(delta) && pos.address <= last_byte - u64(delta))
			{
				pos.address += u64(delta);
				break;
			}
		}
		break;
	case 7:   // home
		pos.address -= pos.address % bpr;
		pos.shift = first;
		break;
	case 8:   // control+home
		pos.address = m_byte_offset;
		pos.shift = first;
		break;
	case 9:   // end
		pos.address = pos.address - pos.address % bpr + bpr - 1;
		pos.shift = 0;
		break;
	case 10:  // control+end
		pos.address = last_byte;
		pos.shift = 0;
		break;
	default:
		{
			// a typed digit writes the chunk under the cursor
			if (key < 0 || key > 255)
				break;
			static char const digits[] = "0123456789abcdef";
			char const lower = char(std::tolower(key));
			char const *const found = std::strchr(digits, lower);
			// strchr also finds the terminating zero, so a zero character has to be ruled out by
			// itself. Letters sort above '8' in ASCII, so the octal test rejects them too.
			if (!lower || !found || (m_digit_bits == 3 && lower >= '8'))
				break;

			u64 const address = byte_to_address(pos.address);
			u64 value;
			// A digit replaces part of a chunk, so the rest of it must be readable first. Unmapped
			// chunks ignore typing.
			if (!fetch_chunk(address, int(bpc), value))
				break;

			u64 digit = u64(found - digits);
			int const chunk_bits = int(bpc * 8);
			// The top octal digit may have fewer than three bits left. In a 1-byte chunk it sits
			// at shift 6 with two bits, so a typed 7 is stored as 3.
			if (pos.shift + m_digit_bits > chunk_bits && chunk_bits - pos.shift < 8)
				digit &= (u64(1) << (chunk_bits - pos.shift)) - 1;
			u64 const field = ((u64(1) << m_digit_bits) - 1) << pos.shift;
			// Only the digit's own bits change: typing a at shift 8 turns 0x1234 into 0x1a34. The
			// size mask drops the part of a top octal field that reaches past the chunk.
			value = ((value & ~field) | (digit << pos.shift)) & size_mask(int(bpc));
			store_chunk(address, int(bpc), value);

			// memory that does not take the value keeps the cursor
			if (memory_source().space())
			{
				u64 check;
				fetch_chunk(address, int(bpc), check);
				if (check != value)
					break;
			}
			advance();
		}
		break;
	}

	begin_update();
	place_cursor(pos);
	m_update_pending = true;
	finish_update();
}

void debug_view_memory::on_click(int button, debug_view_xy pos)
{
	pos.x = std::clamp(pos.x, 0, std::max(m_total.x, 0));
	pos.y = std::clamp(pos.y, 0, std::max(m_total.y, 0));

	begin_update();
	// A click on the cursor's own cell toggles its visibility, and a click elsewhere shows it. The
	// comparison has to come before the position is overwritten.
	m_cursor_visible = (pos == m_cursor) ? !m_cursor_visible : true;
	m_cursor = pos;
	on_notify(VIEW_NOTIFY_CURSOR_CHANGED);
	m_update_pending = true;
	finish_update();
}


//**************************************************************************
//  RECOMPUTE AND DRAWING
//**************************************************************************

void debug_view_memory::recompute()
{
	if (m_expression.dirty())
	{
		// a new start address: the view jumps to its row, cursor on the
		// first digit of its chunk
		m_expression.recompute();
		// The jump needs the row length and row count of the new address, so the layout comes
		// first.
		layout_sections();
		u64 const byte = expression_byte();
		// An address past the end stops at the last row. Byte 0x1234 with 16 bytes per row goes to
		// row 0x123 with an offset of 4.
		m_topleft.y = s32(std::min<u64>(u64(std::max(m_total.y - 1, 0)), byte / m_bytes_per_row));
		m_byte_offset = u32(byte % m_bytes_per_row);
		place_cursor({ byte, first_digit_shift() });
		m_recompute = false;
		compute_layout();
	}
	else if (m_recompute)
	{
		m_recompute = false;
		compute_layout();
	}

	s32 const cols = m_visible.x;
	for (s32 row = 0; row < m_visible.y; row++)
	{
		debug_view_char *dest = &m_viewdata[size_t(row) * size_t(cols)];
		for (s32 col = 0; col < cols; col++, dest++)
		{
			// Blank cells and their attributes are set for the whole row before any text. draw_row
			// then changes characters only, so the cursor highlight and the section colours
			// survive, and rows past the end stay blank.
			s32 const x = m_topleft.x + col;
			dest->byte = ' ';
			dest->attrib = m_section[1].contains(x) ? 0 : debug_view_attribute::auxiliary;
			if (m_cursor_visible && m_cursor.x == x && m_cursor.y == m_topleft.y + row)
				dest->attrib |= debug_view_attribute::selected;
		}

		s64 const content_row = s64(m_topleft.y) + row;
		if (content_row >= 0 && content_row < m_total.y)
			draw_row(row, byte_to_address(m_byte_offset + u64(content_row) * m_bytes_per_row));
	}
}

void debug_view_memory::put_char(s32 row, s32 column, char ch)
{
	// The row counts from the top of the window, but the column counts from the left of the whole
	// content. Columns scrolled out of view are dropped here, so callers needn't clip.
	s32 const col = column - m_topleft.x;
	if (col >= 0 && col < m_visible.x)
		m_viewdata[size_t(row) * size_t(m_visible.x) + size_t(col)].byte = u8(ch);
}

// one row: the address, the chunks and their text
void debug_view_memory::draw_row(s32 row, u64 address)
{
	debug_view_memory_source const &src = memory_source();
	memory_view_format const &fmt = format();
	address_space const *const space = src.space();
	bool const big = src.endianness() == ENDIANNESS_BIG;

	std::string const address_text = util::string_format(m_address_format, address);
	for (size_t i = 0; i < address_text.size() && s32(i) < m_section[0].width - 1; i++)
		put_char(row, m_section[0].pos + 1 + s32(i), address_text[i]);

	// the chunks' columns on screen
	auto first_column = [this, &fmt] (u32 n)
	{
		// In reverse order chunk 0 takes the rightmost place, while the digits within a chunk keep
		// their order.
		u32 const p = m_reverse ? (m_chunks_per_row - 1 - n) : n;
		return m_section[1].pos + 1 + s32(p * fmt.chars_per_chunk);
	};
	// chunks wholly outside the visible columns are not read
	auto chunk_visible = [this, &fmt, &first_column] (u32 n)
	{
		s32 const start = first_column(n);
		return (start + fmt.chars_per_chunk > m_topleft.x) && (start < m_topleft.x + m_visible.x);
	};
	bool const text_visible = (m_section[2].width > 0)
			&& (m_section[2].pos + m_section[2].width > m_topleft.x) && (m_section[2].pos < m_topleft.x + m_visible.x);

	m_text.clear();
	auto append_text = [this] (u64 value, int bytes, bool mapped)
	{
		// Bytes are added from the most significant down, matching the digits beside them: a
		// little-endian 0x3412 gives the character for 0x34 first.
		for (int i = 0; i < bytes; i++)
			m_text.push_back(mapped ? text_char(u8(value >> ((bytes - 1 - i) * 8))) : '.');
	};

	if (m_digit_bits != 0)
	{
		u64 const digit_mask = (u64(1) << m_digit_bits) - 1;
		int const unit_bytes = (space && space->addr_shift() < 0) ? (1 << -space->addr_shift()) : 1;
		for (u32 n = 0; n < m_chunks_per_row; n++)
		{
			bool const shown = chunk_visible(n);
			if (!shown && !text_visible)
			{
				// Blanks keep one character per byte, so the text of later chunks stays at its own
				// column.
				m_text.append(m_bytes_per_chunk, ' ');
				continue;
			}

			u64 value = 0;
			bool mapped;
			if (space)
			{
				u64 const chunk_address = address + byte_to_address(u64(n) * m_bytes_per_chunk);
				// A chunk smaller than one address unit can't be addressed alone, so the whole
				// unit is read and the chunk cut out. With 2-byte units and 1-byte chunks, chunk 3
				// has i = 1: bits 8 to 15 when little-endian, or i = 0 and the low bits when
				// big-endian.
				if (m_bytes_per_chunk < unit_bytes)
				{
					u64 unit;
					mapped = fetch_chunk(chunk_address, unit_bytes, unit);
					int i = int((u64(n) * m_bytes_per_chunk) % unit_bytes);
					if (big)
						i = unit_bytes - m_bytes_per_chunk - i;
					value = (unit >> (i * 8)) & size_mask(m_bytes_per_chunk);
				}
				else
				{
					mapped = fetch_chunk(chunk_address, m_bytes_per_chunk, value);
				}
			}
			else
			{
				mapped = fetch_chunk(address + u64(n) * m_bytes_per_chunk, m_bytes_per_chunk, value);
			}

			if (shown)
			{
				s32 const start = first_column(n);
				for (int k = 0; k < fmt.chars_per_chunk; k++)
				{
					u8 const code = fmt.digit_shifts[k];
					// Codes with bit 7 set are blank columns and keep the space recompute put
					// there.
					if (code < 0x40)
						put_char(row, start + k, mapped ? hex_digits[(value >> code) & digit_mask] : '*');
				}
			}
			append_text(value, m_bytes_per_chunk, mapped);
		}
	}
	else
	{
		char buffer[64];
		for (u32 n = 0; n < m_chunks_per_row; n++)
		{
			u64 const chunk_address = address + u64(n) * m_steps_per_chunk;
			bool mapped = false;
			u64 value = 0;
			// Ten bytes can't go through the halving in fetch_chunk, so the two fields are read
			// separately. Little-endian has the significand first and the word 8 bytes on;
			// big-endian has the word first and the significand 2 bytes on.
			if (m_data_format == 11)
			{
				// an 80-bit value: 64-bit significand and sign-and-exponent
				// word, in the source's byte order
				u64 significand = 0, sign_exponent = 0;
				bool sig_mapped, exp_mapped;
				u64 const eight = space ? byte_to_address(8) : 8;
				u64 const two = space ? byte_to_address(2) : 2;
				if (big)
				{
					exp_mapped = fetch_chunk(chunk_address, 2, sign_exponent);
					sig_mapped = fetch_chunk(chunk_address + two, 8, significand);
				}
				else
				{
					sig_mapped = fetch_chunk(chunk_address, 8, significand);
					if (space)
					{
						exp_mapped = fetch_chunk(chunk_address + eight, 2, sign_exponent);
					}
					else
					{
						u64 low = 0xff, high = 0xff;
						bool const a = fetch_chunk(chunk_address + 8, 1, low);
						bool const b = fetch_chunk(chunk_address + 9, 1, high);
						sign_exponent = (high << 8) | low;
						exp_mapped = a || b;
					}
				}
				// Half an 80-bit value means nothing as a number, so both fields must be mapped.
				// The value is shown after conversion to double, with the precision and range of
				// that type.
				mapped = sig_mapped && exp_mapped;
				if (mapped)
					std::snprintf(buffer, sizeof(buffer), "%.24g", extended80_to_double(u16(sign_exponent), significand));

				// the text shows the ten bytes in address order
				if (text_visible)
				{
					// fetch_byte counts in bytes, so the chunk's address is converted back from
					// the source's units.
					u64 const first_byte = address_to_byte(chunk_address);
					for (int i = 0; i < 10; i++)
					{
						u8 byte = 0;
						m_text.push_back(fetch_byte(first_byte + i, byte) ? text_char(byte) : '.');
					}
				}
			}
			else
			{
				mapped = fetch_chunk(chunk_address, m_bytes_per_chunk, value);
				if (mapped && m_data_format == 9)
				{
					u32 const bits = u32(value);
					float f;
					std::memcpy(&f, &bits, sizeof(f));
					std::snprintf(buffer, sizeof(buffer), "%.8g", double(f));
				}
				else if (mapped)
				{
					double d;
					std::memcpy(&d, &value, sizeof(d));
					std::snprintf(buffer, sizeof(buffer), "%.24g", d);
				}
				append_text(value, m_bytes_per_chunk, mapped);
			}
			if (!mapped)
				std::strcpy(buffer, "*");

			s32 const start = first_column(n);
			size_t const length = std::strlen(buffer);
			// The whole chunk width is written: a short number is padded with blanks, and a longer
			// one is cut at the chunk's edge so that it can't run into its neighbour.
			for (int k = 0; k < fmt.chars_per_chunk; k++)
				put_char(row, start + k, (size_t(k) < length) ? buffer[k] : ' ');
		}
	}

	// The text keeps ascending chunk order in reverse mode as well; only the section as a whole
	// moves to the left.
	if (m_section[2].width > 0)
		for (size_t i = 0; i < m_text.size(); i++)
			put_char(row, m_section[2].pos + 1 + s32(i), m_text[i]);
}
