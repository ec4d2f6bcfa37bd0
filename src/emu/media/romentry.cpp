// ROM definition entries.

#include "media/romentry.h"

#include "device/device.h"

#include "strformat.h"

#include <algorithm>

// For a fill or copy the union holds a number, so it must be read through hashvalue and never as a
// text pointer. The number becomes hexadecimal text, so a fill value of 255 is kept as "0xff" and
// the loader parses it back.
rom_entry::rom_entry(compact_rom_entry const &entry)
	: m_name(entry.name ? entry.name : "")
	, m_offset(entry.offset)
	, m_length(entry.length)
	, m_flags(entry.flags)
{
	u32 const kind = entry.flags & ROMENTRY_TYPEMASK;
	if ((kind == ROMENTRYTYPE_FILL) || (kind == ROMENTRYTYPE_COPY))
		m_hashdata = util::string_format("0x%x", u32(entry.hashvalue));
	else if (entry.hashdata)
		m_hashdata = entry.hashdata;
}

std::vector<rom_entry> build_rom_entry_list(compact_rom_entry const *entries)
{
	std::vector<rom_entry> result;
	if (!entries)
	{
		// The walks stop at an end entry and test no size, so even a null definition has to give a
		// list with one.
		result.emplace_back(compact_rom_entry{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END });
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

namespace {

// past a run of parameter entries; a region or the end stops
rom_entry const *region_or_null(rom_entry const *entry)
{
	// Leaves a run of parameters behind; the end entry is no parameter, so the loop cannot pass
	// it.
	while (entry->is_parameter())
		++entry;
	return entry->is_end() ? nullptr : entry;
}

} // anonymous namespace

rom_entry const *first_rom_region(rom_entry const *entries)
{
	rom_entry const *entry = entries;
	while (true)
	{
		u32 const kind = entry->type();
		if ((kind == ROMENTRYTYPE_SYSTEM_BIOS) || (kind == ROMENTRYTYPE_DEFAULT_BIOS) || (kind == ROMENTRYTYPE_PARAMETER))
			++entry;
		else
			break;
	}
	return entry->is_end() ? nullptr : entry;
}

rom_entry const *first_rom_region(device_t &device)
{
	return first_rom_region(device.rom_entries().data());
}

rom_entry const *next_rom_region(rom_entry const *entry)
{
	// Stepping first lets a region entry be passed in without being returned again.
	++entry;
	while (!entry->is_region() && !entry->is_end() && !entry->is_parameter())
		++entry;
	return region_or_null(entry);
}

rom_entry const *first_rom_file(rom_entry const *region)
{
	return next_rom_file(region);
}

rom_entry const *next_rom_file(rom_entry const *entry)
{
	for (++entry; ; ++entry)
	{
		// Reload, continue, fill and copy entries fall through both tests, so only the entries
		// that name a file are returned.
		u32 const kind = entry->type();
		if ((kind == ROMENTRYTYPE_REGION) || (kind == ROMENTRYTYPE_END) || (kind == ROMENTRYTYPE_PARAMETER))
			return nullptr;
		if (kind == ROMENTRYTYPE_ROM)
			return entry;
	}
}

u32 rom_file_total_length(rom_entry const *file)
{
	// A file of 0x4000 continued by 0x4000 and then reloaded for 0x4000 has passes of 0x8000 and
	// 0x4000, giving 0x8000. Ignored bytes count too, since the file must contain them. The sums
	// are 64-bit and the result is capped at 0xffffffff instead of wrapping.
	u64 largest = 0;
	u64 pass = 0;
	for (rom_entry const *entry = file; ; ++entry)
	{
		u32 const kind = entry->type();
		if ((entry != file) && (kind == ROMENTRYTYPE_RELOAD))
		{
			largest = std::max(largest, pass);
			pass = 0;
		}
		else if ((entry != file) && (kind != ROMENTRYTYPE_CONTINUE) && (kind != ROMENTRYTYPE_IGNORE))
		{
			break;
		}
		pass += entry->length();
	}
	return u32(std::min<u64>(std::max(largest, pass), 0xffffffffU));
}

rom_entry const *first_rom_parameter(device_t &device)
{
	rom_entry const *entry = device.rom_entries().data();
	while (!entry->is_end() && !entry->is_parameter())
		++entry;
	return entry->is_end() ? nullptr : entry;
}

rom_entry const *next_rom_parameter(rom_entry const *entry)
{
	for (++entry; !entry->is_end(); ++entry)
		if (entry->is_parameter())
			return entry;
	return nullptr;
}
