// The palette interface of devices.

#include "display/dipalette.h"

#include "emucore.h"
#include "osdprint.h"
#include "runtime/machine.h"
#include "runtime/save.h"

#include <algorithm>

// Builds a device's palette at start and carries it through drawing, save states and stop.
// hook_before_start calls allocate_palette first, then derives the pens, the shadow and highlight
// tables and the indirection from the result, so the format and the answers of the device must be
// settled by then. Colours set through the indirection end up in the same m_color_palette entries
// as direct ones. The save hooks copy those entries to and from plain arrays, and hook_after_stop
// drops the palette.
device_palette_interface::device_palette_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "palette")
{
}

device_palette_interface::~device_palette_interface()
{
	// a palette still held (a machine that never stopped) goes with us
	if (m_color_palette)
		m_color_palette->release();
}

rgb_t device_palette_interface::pen_color(u32 pen) const
{
	// Without a palette (before start or after stop), and for a pen past the end, the answer is
	// black.
	if (!m_color_palette || pen >= m_color_palette->num_colors())
		return rgb_t::black();
	return m_color_palette->entry_color(pen);
}

float device_palette_interface::pen_contrast(u32 pen) const
{
	if (!m_color_palette || pen >= m_color_palette->num_colors())
		return 1.0f;
	return m_color_palette->entry_contrast(pen);
}

rgb_t device_palette_interface::indirect_color(int index) const
{
	if (index < 0 || std::size_t(index) >= m_indirect_colors.size())
		return rgb_t::black();
	return m_indirect_colors[index];
}

u16 device_palette_interface::pen_indirect(u32 pen) const
{
	return (pen < m_indirect_pens.size()) ? m_indirect_pens[pen] : 0;
}

void device_palette_interface::set_indirect_color(int index, rgb_t color)
{
	// scripts reach this with any index: one outside the table is ignored
	if (index < 0 || std::size_t(index) >= m_indirect_colors.size())
		return;
	// The stored colours are opaque from here on, so the comparison below tells a never-set entry
	// (alpha 0) from black and skips repeated writes of the same colour.
	color.set_a(0xff);
	if (m_indirect_colors[index] == color)
		return;
	m_indirect_colors[index] = color;
	// Several pens may share one indirect colour, so the whole pen table is searched.
	for (u32 pen = 0; pen < m_indirect_pens.size(); pen++)
		if (m_indirect_pens[pen] == index)
			m_color_palette->entry_set_color(pen, color);
}

void device_palette_interface::set_pen_indirect(u32 pen, u16 index)
{
	if (pen >= m_indirect_pens.size() || index >= m_indirect_colors.size())
		return;
	// The pen takes the current colour of its new index at once; later changes reach it through
	// set_indirect_color.
	m_indirect_pens[pen] = index;
	m_color_palette->entry_set_color(pen, m_indirect_colors[index]);
}

void device_palette_interface::configure_rgb_shadows(int slot, float factor)
{
	// a 15-bit colour table per slot: each 5-bit component is expanded to
	// 8 bits and scaled in 8.8 fixed point, saturating at 255
	int const ifactor = int(factor * 256.0f);
	// A slot is null until hook_before_start has set it, and stays null when its shadow or
	// highlight group is disabled.
	u32 *const table = m_shadow_slots[slot & 3];
	if (!table)
		return;
	for (int rgb15 = 0; rgb15 < 32768; rgb15++)
	{
		auto scale = [ifactor] (int c5) -> int
		{
			int const x = (c5 << 3) | (c5 >> 2);
			// With factor 0.6, ifactor is 153: component 31 expands to 255, and 255 * 153 >> 8
			// gives 152. With 1.6666666 it is 426: component 20 expands to 165, the product 70290
			// passes 65535, and the result is 255.
			int const p = x * ifactor;
			return (p < 0) ? 0 : (p < 65536) ? (p >> 8) : 255;
		};
		int const r = scale((rgb15 >> 10) & 0x1f);
		int const g = scale((rgb15 >> 5) & 0x1f);
		int const b = scale(rgb15 & 0x1f);
		if (m_format == BITMAP_FORMAT_RGB32)
			table[rgb15] = 0xff000000U | (u32(r) << 16) | (u32(g) << 8) | u32(b);
		else
			table[rgb15] = (u32(r >> 3) << 10) | (u32(g >> 3) << 5) | u32(b >> 3);
	}
}

void device_palette_interface::hook_validity_check(validity_checker &valid) const
{
	if (entries() == 0)
		osd_print_error("Palette has no entries specified\n");
}

void device_palette_interface::allocate_palette(u32 numentries)
{
	// Group 0 holds the normal colours, so a group number of 0 also means that shadows or
	// highlights are off.
	u32 numgroups = 1;
	if (shadows_enabled())
		m_shadow_group = numgroups++;
	if (highlights_enabled())
		m_highlight_group = numgroups++;

	// the product in 64 bits: a huge entry count must not wrap below the limit
	if (u64(numentries) * numgroups > MAX_COLORS)
		throw emu_fatalerror("%s(%s): Palette has more than 65536 colors.", device().type_shortname(), device().tag());

	// With 2048 entries and both extra groups, this is 3 groups and 6144 pens in all.
	m_color_palette = color_palette::allocate(numentries, numgroups);
	if (m_shadow_group)
		m_color_palette->group_set_contrast(m_shadow_group, 0.6f);
	if (m_highlight_group)
		m_color_palette->group_set_contrast(m_highlight_group, 1.6666666f);

	// start-up colours cycle through the eight primaries
	for (u32 index = 0; index < numentries; index++)
		m_color_palette->entry_set_color(index, rgb_t(0xff000000U | ((index & 1) ? 0xff0000U : 0) | ((index & 2) ? 0x00ff00U : 0) | ((index & 4) ? 0x0000ffU : 0)));

	// black and white sit right after the last group
	u32 const total = numentries * numgroups;
	if (m_format == BITMAP_FORMAT_IND16)
	{
		// For 6144 pens black is 6144 and white 6145. When the groups fill the 16-bit range, the
		// pens fall back to 0 and 65535.
		m_black_pen = (total < 65536) ? total : 0;
		m_white_pen = (total + 1 < 65536) ? total + 1 : 65535;
	}
	else if (m_format == BITMAP_FORMAT_RGB32)
	{
		// In RGB32 a pen is the colour itself, not an index.
		m_black_pen = rgb_t::black();
		m_white_pen = rgb_t::white();
	}
}

void device_palette_interface::hook_before_start()
{
	u32 const numentries = entries();
	allocate_palette(numentries);
	u32 const total = numentries * m_color_palette->num_groups();

	// pens
	if (m_format == BITMAP_FORMAT_IND16)
	{
		// Each pen maps to itself; the two extra places are for the black and white pens.
		m_pen_table.resize(total + 2);
		for (u32 i = 0; i < total + 2; i++)
			m_pen_table[i] = i;
		m_pens = m_pen_table.data();
	}
	else if (m_format == BITMAP_FORMAT_RGB32)
		m_pens = reinterpret_cast<u32 const *>(m_color_palette->entry_list_adjusted());
	else
		m_pens = nullptr;

	// shadows: slot 0 and 2
	if (m_shadow_group)
	{
		m_shadow_storage.assign(65536, 0);
		m_shadow_slots[0] = m_shadow_storage.data();
		if (m_format == BITMAP_FORMAT_IND16)
		{
			// Indexed drawing has one table for both slots: a normal pen moves up by one group,
			// and pens beyond the normal ones stay as they are.
			m_shadow_slots[2] = m_shadow_slots[0];
			for (u32 i = 0; i < 65536; i++)
				m_shadow_storage[i] = (i < numentries) ? (i + numentries) : i;
		}
		else
		{
			// RGB tables need 32768 places each, so the two slots split the storage. Slot 2 stays
			// all zero until configure_rgb_shadows fills it.
			m_shadow_slots[2] = m_shadow_storage.data() + 32768;
			configure_rgb_shadows(0, 0.6f);
		}
	}

	// highlights: slot 1 and 3
	if (m_highlight_group)
	{
		m_highlight_storage.assign(65536, 0);
		m_shadow_slots[1] = m_highlight_storage.data();
		if (m_format == BITMAP_FORMAT_IND16)
		{
			m_shadow_slots[3] = m_shadow_slots[1];
			for (u32 i = 0; i < 65536; i++)
				m_highlight_storage[i] = (i < numentries) ? (i + 2 * numentries) : i;
		}
		else
		{
			m_shadow_slots[3] = m_highlight_storage.data() + 32768;
			configure_rgb_shadows(1, 1.6666666f);
		}
	}

	// Drawing starts in mode 0; the table is null when shadows are off.
	m_shadow_table = m_shadow_slots[0];

	// indirection: colours start with alpha 0, so the first real colour set
	// always counts as a change
	u32 const indirect = indirect_entries();
	if (indirect > 0)
	{
		m_indirect_colors.assign(indirect, rgb_t(0));
		m_indirect_pens.resize(numentries);
		// Pens start out cycling through the indirect colours: with 256 of them, pen 300 refers to
		// colour 44.
		for (u32 pen = 0; pen < numentries; pen++)
			m_indirect_pens[pen] = u16(pen % indirect);
	}
}

void device_palette_interface::hook_after_start()
{
	u32 const numcolors = m_color_palette->num_colors();
	// These arrays only stage the data: hook_before_save fills them and hook_after_load reads them
	// back.
	m_save_pen.assign(numcolors, 0);
	m_save_contrast.assign(numcolors, 1.0f);

	device().save_item(m_save_pen, "m_save_pen");
	device().save_item(m_save_contrast, "m_save_contrast");
	if (!m_indirect_colors.empty())
	{
		device().save_item(m_indirect_colors, "m_indirect_colors");
		device().save_item(m_indirect_pens, "m_indirect_pens");
	}
}

void device_palette_interface::hook_after_stop()
{
	if (m_color_palette)
		m_color_palette->release();
	// Clearing the pointer keeps the destructor from releasing the palette a second time. The pens
	// go too, since in RGB32 they point into the palette's own list.
	m_color_palette = nullptr;
	m_pens = nullptr;
}

void device_palette_interface::hook_before_save()
{
	for (u32 i = 0; i < m_save_pen.size(); i++)
	{
		m_save_pen[i] = m_color_palette->entry_color(i);
		m_save_contrast[i] = m_color_palette->entry_contrast(i);
	}
}

void device_palette_interface::hook_after_load()
{
	// Colours set through the indirection are part of m_save_pen, so they come back without
	// walking the indirect tables again.
	for (u32 i = 0; i < m_save_pen.size(); i++)
	{
		m_color_palette->entry_set_color(i, rgb_t(m_save_pen[i]));
		m_color_palette->entry_set_contrast(i, m_save_contrast[i]);
	}
}
