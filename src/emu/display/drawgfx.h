// Graphics decoding and bitmap copies.  Video circuits draw from tile and
// sprite graphics stored packed or planar in ROM or RAM; the decoder turns
// such data into graphics elements (arrays of equally sized items with one
// byte per pixel, each a pen number) from a layout giving the bit position
// of every plane, column and row.  Devices gain decoding through
// device_gfx_interface; gfxdecode_device only carries it.
#pragma once

#include "device/devfind.h"
#include "device/device.h"
#include "display/dipalette.h"

#include "bitmap.h"

#include <memory>
#include <vector>


// a region fraction: numerator/denominator of the source region, as a bit
// offset or as an element count, plus an offset in bits 0-22
constexpr u32 RGN_FRAC(u32 num, u32 den) { return 0x80000000U | ((num & 0x0f) << 27) | ((den & 0x0f) << 23); }
constexpr bool IS_FRAC(u32 offset) { return (offset & 0x80000000U) != 0; }
constexpr u32 FRAC_NUM(u32 offset) { return (offset >> 27) & 0x0f; }
constexpr u32 FRAC_DEN(u32 offset) { return (offset >> 23) & 0x0f; }
constexpr u32 FRAC_OFFSET(u32 offset) { return offset & 0x007fffff; }

// plane offset 0 of a layout whose data already holds one byte per pixel
constexpr u32 GFX_RAW = 0x12345678;
constexpr int MAX_GFX_PLANES = 8;
constexpr int MAX_GFX_SIZE = 32;
constexpr int MAX_GFX_ELEMENTS = 32;

// decode entry flags
constexpr u32 GFXENTRY_XSCALEMASK = 0x000000ff;
constexpr u32 GFXENTRY_YSCALEMASK = 0x0000ff00;
constexpr u32 GFXENTRY_ISRAM = 0x00010000;      // the tag names a memory share
constexpr u32 GFXENTRY_DEVICE = 0x00020000;     // the tag is relative to the decoding device
constexpr u32 GFXENTRY_REVERSE = 0x00040000;    // bits of each byte in reverse order

struct graphics_layout
{
	u16 width;
	u16 height;
	u32 total;
	u16 planes;
	u32 planeoffset[MAX_GFX_PLANES];
	u32 xoffset[MAX_GFX_SIZE];
	u32 yoffset[MAX_GFX_SIZE];
	u32 charincrement;
	u32 const *extxoffs;
	u32 const *extyoffs;

	u32 xoffs(int x) const { return extxoffs ? extxoffs[x] : xoffset[x]; }
	u32 yoffs(int y) const { return extyoffs ? extyoffs[y] : yoffset[y]; }
};

struct graphics_decode_entry
{
	char const *memory_region;
	u32 start;
	graphics_layout const *gfxlayout;
	u16 color_codes_start;
	u16 total_color_codes;
	u32 flags;
};


//**************************************************************************
//  graphics_element
//**************************************************************************

class graphics_element
{
public:
	graphics_element(device_palette_interface *palette, graphics_layout const &gl, u8 const *srcdata, u32 xormask, u32 total_colors, u32 color_base);

	void set_layout(graphics_layout const &gl, u8 const *srcdata);
	void set_source(u8 const *source);

	u16 width() const { return m_width; }
	u16 height() const { return m_height; }
	u32 elements() const { return m_total_elements; }
	u32 colorbase() const { return m_color_base; }
	u16 depth() const { return m_color_depth; }
	u16 granularity() const { return m_color_granularity; }
	u32 colors() const { return m_total_colors; }
	u32 rowbytes() const { return m_line_modulo; }
	bool has_pen_usage() const { return !m_pen_usage.empty(); }
	u32 dirtyseq() const { return m_dirtyseq; }
	device_palette_interface *palette() const { return m_palette; }
	u32 xormask() const { return m_xormask; }

	// the pixels of an element, decoding it first when it is dirty
	u8 const *get_data(u32 code)
	{
		code %= m_total_elements;
		if (m_dirty[code])
			decode_tile(code);
		return m_gfxdata + code * m_char_modulo;
	}
	u32 pen_usage(u32 code)
	{
		code %= m_total_elements;
		if (m_dirty[code])
			decode_tile(code);
		return m_pen_usage[code];
	}
	bool dirty(u32 code) const { return m_dirty[code % m_total_elements] != 0; }
	void mark_dirty(u32 code)
	{
		if (code < m_total_elements)
		{
			m_dirty[code] = 1;
			m_dirtyseq++;
		}
	}
	void mark_all_dirty();

	void decode_tile(u32 code);

private:
	device_palette_interface *m_palette;
	u16 m_width;
	u16 m_height;
	u16 m_startx = 0;
	u16 m_starty = 0;
	u16 m_origwidth;
	u16 m_origheight;
	u32 m_total_elements;
	u32 m_color_base;
	u16 m_color_depth;
	u16 m_color_granularity;
	u32 m_total_colors;
	u32 m_line_modulo;
	u32 m_char_modulo;
	u8 const *m_srcdata;
	u32 m_dirtyseq = 1;
	u8 const *m_gfxdata;
	std::vector<u8> m_gfxdata_allocated;
	std::vector<u8> m_dirty;
	std::vector<u32> m_pen_usage;
	bool m_layout_is_raw;
	u8 m_layout_planes;
	u32 m_layout_charincrement;
	std::vector<u32> m_layout_planeoffset;
	std::vector<u32> m_layout_xoffset;
	std::vector<u32> m_layout_yoffset;
	u32 m_xormask;
};


//**************************************************************************
//  device_gfx_interface
//**************************************************************************

class device_gfx_interface : public device_interface
{
public:
	device_gfx_interface(machine_config const &mconfig, device_t &device, graphics_decode_entry const *gfxinfo = nullptr, char const *palette_tag = finder_dummy_tag);
	virtual ~device_gfx_interface();

	// configuration
	void set_info(graphics_decode_entry const *gfxinfo) { m_gfxdecodeinfo = gfxinfo; }
	void set_palette(char const *tag) { m_paletteDevice.retarget(tag); }
	void set_no_palette() { m_palette_is_disabled = true; }

	device_palette_interface &palette() const { return *m_paletteDevice; }
	graphics_element *gfx(int index) const { return (index >= 0 && index < MAX_GFX_ELEMENTS) ? m_gfx[index].get() : nullptr; }
	void set_gfx(int index, std::unique_ptr<graphics_element> &&element) { m_gfx[index] = std::move(element); }

	// builds the elements of a decode table
	void decode_all(graphics_decode_entry const *gfxdecodeinfo);
	void decode_all() { decode_all(m_gfxdecodeinfo); }

protected:
	void hook_validity_check(validity_checker &valid) const override;
	void hook_before_start() override;
	void hook_after_start() override;

private:
	optional_device<device_palette_interface> m_paletteDevice;
	std::unique_ptr<graphics_element> m_gfx[MAX_GFX_ELEMENTS];
	graphics_decode_entry const *m_gfxdecodeinfo;
	bool m_palette_is_disabled = false;
	bool m_decoded = false;
};


//**************************************************************************
//  gfxdecode_device
//**************************************************************************

DECLARE_DEVICE_TYPE(GFXDECODE, gfxdecode_device)

class gfxdecode_device : public device_t, public device_gfx_interface
{
public:
	gfxdecode_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
	gfxdecode_device(machine_config const &mconfig, char const *tag, device_t *owner, char const *palette_tag, graphics_decode_entry const *gfxinfo);

protected:
	void on_start() override { }
};


//**************************************************************************
//  BITMAP COPIES
//**************************************************************************

// copies the source at (destx, desty), mirrored on request, within the clip
void copy_bitmap_scrolled(bitmap_rgb32 &dest, bitmap_rgb32 const &src, bool flipx, bool flipy, s32 destx, s32 desty, pixel_rect const &cliprect);
void copy_bitmap_scrolled_trans(bitmap_rgb32 &dest, bitmap_rgb32 const &src, bool flipx, bool flipy, s32 destx, s32 desty, pixel_rect const &cliprect, u32 transparent_color);

// copies the source wrapping around, with per-row or per-column scroll values
void copy_bitmap_scroll_lists(bitmap_rgb32 &dest, bitmap_rgb32 const &src, u32 numrows, s32 const *rowscroll, u32 numcols, s32 const *colscroll, pixel_rect const &cliprect);
