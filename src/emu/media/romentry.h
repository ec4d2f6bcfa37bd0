// ROM definition entries: the compact form devices declare and the expanded
// form the loader and the checks walk.
#pragma once

#include "osdcomm.h"

#include <string>
#include <vector>

// Entry kinds, in the low four bits of an entry's flags.
constexpr u32 ROMENTRY_TYPEMASK = 0x0000000f;
constexpr u32 ROMENTRYTYPE_ROM = 0;
constexpr u32 ROMENTRYTYPE_REGION = 1;
constexpr u32 ROMENTRYTYPE_END = 2;
constexpr u32 ROMENTRYTYPE_IGNORE = 8;
constexpr u32 ROMENTRYTYPE_SYSTEM_BIOS = 9;
constexpr u32 ROMENTRYTYPE_DEFAULT_BIOS = 10;
constexpr u32 ROMENTRYTYPE_PARAMETER = 11;

// Region flags: a region cleared before loading, or holding disk data, may stay empty.
constexpr u32 ROMREGION_ERASE = 0x00002000;
constexpr u32 ROMREGION_DATATYPEDISK = 0x00004000;

class tiny_rom_entry
{
public:
	char const *name;
	char const *hashdata;
	u32 offset;
	u32 length;
	u32 flags;
};

class rom_entry
{
public:
	explicit rom_entry(tiny_rom_entry const &entry);

	std::string const &name() const { return m_name; }
	std::string const &hashdata() const { return m_hashdata; }
	u32 offset() const { return m_offset; }
	u32 length() const { return m_length; }
	u32 flags() const { return m_flags; }

private:
	std::string m_name;
	std::string m_hashdata;
	u32 m_offset;
	u32 m_length;
	u32 m_flags;
};

// expands a compact list up to and including its end marker; a null list
// gives a single end entry
std::vector<rom_entry> build_rom_entry_list(tiny_rom_entry const *entries);
