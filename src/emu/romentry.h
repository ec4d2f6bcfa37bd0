// ROM definition entries: the compact form devices declare and the expanded
// form the loader and the checks walk.
#pragma once

#include "osdcomm.h"

#include <string>
#include <vector>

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
