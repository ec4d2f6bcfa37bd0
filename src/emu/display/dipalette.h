// The palette of a device: a colour_palette of entries x groups, the pens
// that indexed-16 or RGB32 drawing uses, an optional darkened shadow group
// and brightened highlight group with their lookup tables, and an optional
// indirection table (pens that refer to a smaller set of indirect colours).
// Video chips with their own colour logic carry this interface themselves;
// palette_device carries it for systems whose palette is a separate device.
#pragma once

#include "device/device.h"

#include "bitmap.h"
#include "palette.h"

#include <vector>

class device_palette_interface : public device_interface
{
public:
	static constexpr u32 MAX_COLORS = 65536;

	virtual ~device_palette_interface();

	// what the device answers
	virtual u32 entries() const = 0;
	virtual u32 indirect_entries() const { return 0; }
	virtual bool shadows_enabled() const { return false; }
	virtual bool highlights_enabled() const { return false; }

	// the pen format the screen draws with; set before start
	u32 pen_format() const { return m_format; }
	void set_pen_format(u32 format) { m_format = format; }

	// the colour table and the pens
	color_palette *palette() const { return m_color_palette; }
	u32 const *pens() const { return m_pens; }
	u32 pen(u32 index) const { return m_pens[index]; }
	u32 black_pen() const { return m_black_pen; }
	u32 white_pen() const { return m_white_pen; }
	rgb_t pen_color(u32 pen) const;
	float pen_contrast(u32 pen) const;

	// colour setters, on the entry of every group
	void set_pen_color(u32 pen, rgb_t color) { m_color_palette->entry_set_color(pen, color); }
	void set_pen_color(u32 pen, u8 r, u8 g, u8 b) { set_pen_color(pen, rgb_t(r, g, b)); }
	void set_pen_red_level(u32 pen, u8 level) { m_color_palette->entry_set_red_level(pen, level); }
	void set_pen_green_level(u32 pen, u8 level) { m_color_palette->entry_set_green_level(pen, level); }
	void set_pen_blue_level(u32 pen, u8 level) { m_color_palette->entry_set_blue_level(pen, level); }
	void set_pen_contrast(u32 pen, float contrast) { m_color_palette->entry_set_contrast(pen, contrast); }

	// indirection; indexes outside the tables are ignored
	rgb_t indirect_color(int index) const;
	u16 pen_indirect(u32 pen) const;
	void set_indirect_color(int index, rgb_t color);
	void set_pen_indirect(u32 pen, u16 index);

	// shadows and highlights
	void set_shadow_factor(double factor) { m_color_palette->group_set_contrast(m_shadow_group, float(factor)); }
	void set_highlight_factor(double factor) { m_color_palette->group_set_contrast(m_highlight_group, float(factor)); }
	void set_shadow_mode(int mode) { m_shadow_table = m_shadow_slots[mode & 3]; }
	u32 const *shadow_table() const { return m_shadow_table; }
	void configure_rgb_shadows(int slot, float factor);

protected:
	device_palette_interface(machine_config const &mconfig, device_t &device);

	void hook_validity_check(validity_checker &valid) const override;
	void hook_before_start() override;
	void hook_after_start() override;
	void hook_after_stop() override;
	void hook_before_save() override;
	void hook_after_load() override;

private:
	void allocate_palette(u32 numentries);

	color_palette *m_color_palette = nullptr;
	u32 const *m_pens = nullptr;
	u32 m_format = BITMAP_FORMAT_RGB32;
	u32 *m_shadow_table = nullptr;
	u32 m_shadow_group = 0;
	u32 m_highlight_group = 0;
	u32 m_white_pen = 0;
	u32 m_black_pen = 0;
	std::vector<rgb_t> m_indirect_colors;
	std::vector<u16> m_indirect_pens;
	u32 *m_shadow_slots[4] = { nullptr, nullptr, nullptr, nullptr };
	std::vector<u32> m_save_pen;
	std::vector<float> m_save_contrast;
	std::vector<u32> m_pen_table;
	std::vector<u32> m_shadow_storage;
	std::vector<u32> m_highlight_storage;
};
