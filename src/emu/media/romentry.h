// ROM definitions: the compact entries devices declare in static arrays, the
// expanded entries the loader and the checks walk, and the walk itself,
// region by region and file by file.
#pragma once

#include "osdcomm.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class device_t;

// Entry kinds, in the low four bits of an entry's flags.
constexpr u32 ROMENTRY_TYPEMASK = 0x0000000f;
constexpr u32 ROMENTRYTYPE_ROM = 0;             // a file: name, hash, offset, length
constexpr u32 ROMENTRYTYPE_REGION = 1;          // a region: tag, size, region flags
constexpr u32 ROMENTRYTYPE_END = 2;             // the end of the whole definition
constexpr u32 ROMENTRYTYPE_RELOAD = 3;          // the previous file read again from its start
constexpr u32 ROMENTRYTYPE_CONTINUE = 4;        // the previous file read on from where it stopped
constexpr u32 ROMENTRYTYPE_FILL = 5;            // bytes set to a value
constexpr u32 ROMENTRYTYPE_COPY = 6;            // bytes copied from another region
constexpr u32 ROMENTRYTYPE_IGNORE = 8;          // bytes of the file skipped
constexpr u32 ROMENTRYTYPE_SYSTEM_BIOS = 9;     // a BIOS choice: name, description, number
constexpr u32 ROMENTRYTYPE_DEFAULT_BIOS = 10;   // the BIOS chosen when none is asked for
constexpr u32 ROMENTRYTYPE_PARAMETER = 11;      // a parameter: tag and value

// Region flags.
constexpr u32 ROMREGION_WIDTHMASK = 0x00000300;     // data width: 1 << field bytes
constexpr u32 ROMREGION_BE = 0x00000400;            // big-endian data
constexpr u32 ROMREGION_INVERT = 0x00000800;        // every byte inverted after loading
constexpr u32 ROMREGION_ERASE = 0x00002000;         // filled with the erase value first
constexpr u32 ROMREGION_DATATYPEDISK = 0x00004000;  // the region lists disk images
constexpr u32 ROMREGION_ERASEVALMASK = 0x00ff0000;
constexpr u32 ROMREGION_16BIT = 0x00000100;
constexpr u32 ROMREGION_32BIT = 0x00000200;
constexpr u32 ROMREGION_64BIT = 0x00000300;
constexpr u32 romregion_erase_value(u8 value) { return ROMREGION_ERASE | (u32(value) << 16); }

// File flags.
constexpr u32 ROM_READONLY = 0x00000010;        // disks: no difference file
constexpr u32 ROM_OPTIONAL = 0x00000020;        // missing is a warning only
constexpr u32 ROM_REVERSE = 0x00000040;         // bytes of each group stored in reverse
constexpr u32 ROM_INHERITFLAGS = 0x00000080;    // takes the layout of the file before
constexpr u32 ROM_GROUPMASK = 0x00000f00;
constexpr u32 ROM_SKIPMASK = 0x0000f000;
constexpr u32 ROM_BITWIDTHMASK = 0x000f0000;
constexpr u32 ROM_BITSHIFTMASK = 0x00f00000;
constexpr u32 ROM_BIOSFLAGSMASK = 0xff000000;
constexpr u32 rom_groupsize(u32 bytes) { return ((bytes - 1) & 15) << 8; }
constexpr u32 rom_skip(u32 bytes) { return (bytes & 15) << 12; }
constexpr u32 rom_bitwidth(u32 bits) { return (bits & 15) << 16; }
constexpr u32 rom_bitshift(u32 bits) { return (bits & 15) << 20; }
constexpr u32 rom_bios(u32 number) { return (number & 0xff) << 24; }

// fields of an entry's flags
constexpr u32 romentry_type(u32 flags) { return flags & ROMENTRY_TYPEMASK; }
constexpr u32 romregion_width_bytes(u32 flags) { return 1U << ((flags & ROMREGION_WIDTHMASK) >> 8); }
constexpr u8 romregion_erase_byte(u32 flags) { return u8((flags & ROMREGION_ERASEVALMASK) >> 16); }
constexpr u32 rom_groupsize_of(u32 flags) { return ((flags & ROM_GROUPMASK) >> 8) + 1; }
constexpr u32 rom_skip_of(u32 flags) { return (flags & ROM_SKIPMASK) >> 12; }
constexpr u32 rom_bitwidth_of(u32 flags) { return (flags & ROM_BITWIDTHMASK) ? ((flags & ROM_BITWIDTHMASK) >> 16) : 8; }
constexpr u32 rom_bitshift_of(u32 flags) { return (flags & ROM_BITSHIFTMASK) >> 20; }
constexpr u32 rom_bios_of(u32 flags) { return (flags & ROM_BIOSFLAGSMASK) >> 24; }


// One entry of a device's static definition.  For fills and copies the hash
// field holds a number (the fill value, the source offset) instead of text.
class compact_rom_entry
{
public:
	// the tables' five fields in order, the hash as text (a constructor
	// rather than aggregate initialisation: the union takes no braces)
	constexpr compact_rom_entry(char const *name_, char const *hash, u32 offset_, u32 length_, u32 flags_)
		: name(name_), hashdata(hash), offset(offset_), length(length_), flags(flags_) { }
	constexpr compact_rom_entry() : compact_rom_entry(nullptr, nullptr, 0, 0, 0) { }

	char const *name;
	union
	{
		char const *hashdata;
		std::uintptr_t hashvalue;
	};
	u32 offset;
	u32 length;
	u32 flags;
};

// Builders for static definitions.
namespace romdef {

constexpr compact_rom_entry region(char const *tag, u32 length, u32 flags = 0) { return { tag, nullptr, 0, length, ROMENTRYTYPE_REGION | flags }; }
constexpr compact_rom_entry load(char const *name, u32 offset, u32 length, char const *hash, u32 flags = 0) { return { name, hash, offset, length, ROMENTRYTYPE_ROM | flags }; }
constexpr compact_rom_entry reload(u32 offset, u32 length, u32 flags = 0) { return { nullptr, nullptr, offset, length, ROMENTRYTYPE_RELOAD | flags }; }
constexpr compact_rom_entry cont(u32 offset, u32 length, u32 flags = 0) { return { nullptr, nullptr, offset, length, ROMENTRYTYPE_CONTINUE | flags }; }
constexpr compact_rom_entry ignore(u32 length, u32 flags = 0) { return { nullptr, nullptr, 0, length, ROMENTRYTYPE_IGNORE | flags }; }
constexpr compact_rom_entry fill(u32 offset, u32 length, u8 value, u32 flags = 0)
{
	compact_rom_entry entry(nullptr, nullptr, offset, length, ROMENTRYTYPE_FILL | flags);
	entry.hashvalue = value;
	return entry;
}
constexpr compact_rom_entry copy(char const *source, u32 source_offset, u32 offset, u32 length)
{
	compact_rom_entry entry(source, nullptr, offset, length, ROMENTRYTYPE_COPY);
	entry.hashvalue = source_offset;
	return entry;
}
constexpr compact_rom_entry system_bios(u32 number, char const *name, char const *description) { return { name, description, 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | rom_bios(number) }; }
constexpr compact_rom_entry default_bios(char const *name) { return { name, nullptr, 0, 0, ROMENTRYTYPE_DEFAULT_BIOS }; }
constexpr compact_rom_entry parameter(char const *tag, char const *value) { return { tag, value, 0, 0, ROMENTRYTYPE_PARAMETER }; }
constexpr compact_rom_entry disk_image(char const *name, u32 index, char const *hash, u32 flags = 0) { return { name, hash, index, 0, ROMENTRYTYPE_ROM | flags }; }
constexpr compact_rom_entry end() { return { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END }; }

} // namespace romdef


// One expanded entry.
class rom_entry
{
public:
	// inline, so that readers of definitions (the software list reader)
	// need nothing else of the core
	rom_entry(std::string &&name, std::string &&hashdata, u32 offset, u32 length, u32 flags)
		: m_name(std::move(name)), m_hashdata(std::move(hashdata)), m_offset(offset), m_length(length), m_flags(flags)
	{
	}
	explicit rom_entry(compact_rom_entry const &entry);

	std::string const &name() const { return m_name; }
	std::string const &hashdata() const { return m_hashdata; }
	u32 offset() const { return m_offset; }
	u32 length() const { return m_length; }
	u32 flags() const { return m_flags; }
	u32 type() const { return m_flags & ROMENTRY_TYPEMASK; }

	bool is_region() const { return type() == ROMENTRYTYPE_REGION; }
	bool is_file() const { return type() == ROMENTRYTYPE_ROM; }
	bool is_end() const { return type() == ROMENTRYTYPE_END; }
	bool is_parameter() const { return type() == ROMENTRYTYPE_PARAMETER; }

private:
	std::string m_name;
	std::string m_hashdata;
	u32 m_offset;
	u32 m_length;
	u32 m_flags;
};

// expands a compact list up to and including its end marker; a null list
// gives a single end entry
std::vector<rom_entry> build_rom_entry_list(compact_rom_entry const *entries);

// The walk.  Entries are read from a list that ends with an end entry.
// the first region, past leading BIOS, default BIOS and parameter entries
rom_entry const *first_rom_region(rom_entry const *entries);
rom_entry const *first_rom_region(device_t &device);
// from any entry of a region, the next region; null at the end
rom_entry const *next_rom_region(rom_entry const *entry);
// the files of a region
rom_entry const *first_rom_file(rom_entry const *region);
rom_entry const *next_rom_file(rom_entry const *entry);
// the bytes a file must have: its largest read pass
u32 rom_file_total_length(rom_entry const *file);
// the parameter entries, in order
rom_entry const *first_rom_parameter(device_t &device);
rom_entry const *next_rom_parameter(rom_entry const *entry);
