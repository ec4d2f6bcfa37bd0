// The memory view: a dump of an address space, a memory region or a saved
// item as rows of chunks in hexadecimal, octal or floating point, with an
// address column and a text column.  In the digit formats a cursor marks one
// digit, and typing a digit writes memory at once.
#pragma once

#include "debugger/debugvw.h"

#include <array>
#include <string>
#include <string_view>

class address_space;
class device_memory_interface;
class memory_region;
struct save_state_item_info;

// one data format of the view: the bytes of a chunk, the characters it
// takes with its separator, and per character the bit position of its digit
// in the chunk value (a code with bit 7 set is a blank whose low bits name
// the digit the cursor moves to from it)
struct memory_view_format
{
	u8 bytes_per_chunk;
	u8 chars_per_chunk;
	std::array<u8, 28> digit_shifts;
	char const *label;   // as the front ends show it; none for the rows that are not formats
};

// indexed by the view's data format; rows of 0 bytes are not formats
extern std::array<memory_view_format, 16> const memory_format_table;

// an 80-bit extended value (sign and 15-bit exponent, 64-bit significand
// with its explicit integer bit) as the nearest double
double extended80_to_double(u16 sign_exponent, u64 significand);

class debug_view_memory_source : public debug_view_source
{
public:
	debug_view_memory_source(std::string &&name, address_space &space);
	debug_view_memory_source(std::string &&name, memory_region &region);
	debug_view_memory_source(save_state_item_info const &item);

	address_space *space() const { return m_space; }
	device_memory_interface *memory_interface() const { return m_memintf; }
	u8 *base() const { return m_base; }
	u32 block_length() const { return m_block_length; }
	u32 block_count() const { return m_block_count; }
	u32 block_stride() const { return m_block_stride; }
	u32 offset_xor() const { return m_offset_xor; }
	int endianness() const { return m_endianness; }
	u8 preferred_size() const { return m_prefsize; }

	// the bytes of block memory, 0 for an address space
	u64 block_bytes() const { return u64(m_block_length) * m_block_count; }

private:
	address_space *m_space = nullptr;
	device_memory_interface *m_memintf = nullptr;
	u8 *m_base = nullptr;
	u32 m_block_length = 0;
	u32 m_block_count = 0;
	u32 m_block_stride = 0;
	u32 m_offset_xor = 0;
	int m_endianness = 0;
	u8 m_prefsize = 1;
};

class debug_view_memory : public debug_view
{
public:
	// a cursor position: the byte address of its chunk and the bit position
	// of its digit within the chunk value
	struct cursor_pos
	{
		u64 address = 0;
		u8 shift = 0;
	};

	// the most chunks a row holds
	static constexpr u32 MAX_CHUNKS_PER_ROW = 4096;

	debug_view_memory(running_machine &machine, debug_view_update_func callback, void *user_data);

	std::string const &expression() const { return m_expression.string(); }
	int data_format() const { return m_data_format; }
	u32 chunks_per_row() const { return m_chunks_per_row; }
	u8 bytes_per_chunk() const { return m_bytes_per_chunk; }
	u32 bytes_per_row() const { return m_bytes_per_row; }
	u8 address_radix() const { return m_address_radix; }
	bool physical() const { return m_physical; }
	bool reverse() const { return m_reverse; }
	bool edit_enabled() const { return m_edit_enabled; }
	u8 digit_bits() const { return m_digit_bits; }
	std::string const &address_format() const { return m_address_format; }

	void set_expression(std::string_view expression);
	void set_data_format(int format);
	void set_chunks_per_row(u32 count);
	void set_address_radix(int radix);
	void set_address_mode(bool physical);
	void set_reverse(bool reverse);

	// the chunk and digit under the cursor cell
	cursor_pos cursor_address() const;

	void on_char(int key) override;
	void on_click(int button, debug_view_xy pos) override;

protected:
	void recompute() override;
	void on_notify(debug_view_notification type) override;

private:
	struct section
	{
		s32 pos = 0;
		s32 width = 0;
		bool contains(s32 x) const { return x >= pos && x < pos + width; }
	};

	debug_view_memory_source const &memory_source() const { return static_cast<debug_view_memory_source const &>(*m_source); }
	memory_view_format const &format() const { return memory_format_table[m_data_format]; }
	u8 first_digit_shift() const { return format().digit_shifts[0] & 0x7f; }

	void build_source_list();
	void layout_sections();
	void compute_layout();
	void place_cursor(cursor_pos pos);
	u64 expression_byte() const;
	u64 byte_to_address(u64 byte) const;
	u64 address_to_byte(u64 address) const;
	u64 address_to_last_byte(u64 address) const;
	bool fetch_chunk(u64 address, int size, u64 &value) const;
	void store_chunk(u64 address, int size, u64 value);
	bool fetch_byte(u64 byte, u8 &value) const;
	void draw_row(s32 row, u64 address);
	void put_char(s32 row, s32 column, char ch);

	debug_view_expression m_expression;
	u32 m_chunks_per_row = 16;
	u8 m_bytes_per_chunk = 1;
	u8 m_steps_per_chunk = 1;
	int m_data_format = 1;
	bool m_reverse = false;
	bool m_ascii = true;
	bool m_physical = false;
	bool m_edit_enabled = true;
	u8 m_digit_bits = 4;
	u8 m_address_radix = 16;
	u64 m_max_address = 0;
	u64 m_last_byte = 0;
	u32 m_bytes_per_row = 16;
	u32 m_byte_offset = 0;
	std::string m_address_format;
	std::array<section, 3> m_section{ };
	std::string m_text;   // the text column of the row being drawn
};
