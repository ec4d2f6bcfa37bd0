// ROM definition entries.

#include "media/romentry.h"

rom_entry::rom_entry(tiny_rom_entry const &entry)
	: m_name(entry.name ? entry.name : "")
	, m_hashdata(entry.hashdata ? entry.hashdata : "")
	, m_offset(entry.offset)
	, m_length(entry.length)
	, m_flags(entry.flags)
{
}

std::vector<rom_entry> build_rom_entry_list(tiny_rom_entry const *entries)
{
	std::vector<rom_entry> result;
	if (!entries)
	{
		result.emplace_back(tiny_rom_entry{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END });
		return result;
	}
	for (;; ++entries)
	{
		result.emplace_back(*entries);
		if ((entries->flags & ROMENTRY_TYPEMASK) == ROMENTRYTYPE_END)
			break;
	}
	return result;
}
