// Graphics decoding and bitmap copies.

#include "display/drawgfx.h"

#include "display/dipalette.h"
#include "emucore.h"
#include "memory/emumem.h"
#include "osdprint.h"
#include "runtime/validity.h"

#include <algorithm>
#include <cstring>

// Decodes tile graphics from regions and shares into one byte per pixel, and copies RGB32 bitmaps
// with flipping, transparency and scrolling. decode_all resolves each table entry to a source and
// a layout in plain bit offsets and builds a graphics_element from them. That only sets up buffers
// and marks the tiles dirty; the pixels are made later, tile by tile, in decode_tile. The bitmap
// copies are independent of this: the scroll list version splits its work into clipped calls of
// copy_bitmap_scrolled, which end in copy_scrolled_core.
DEFINE_DEVICE_TYPE(GFXDECODE, gfxdecode_device, "gfxdecode", "gfxdecode")

namespace {

// the bit offset a region fraction stands for
u32 frac_bits(u32 offset, u64 region_bits)
{
	// In a region of 8388608 bits, one half plus offset 8 becomes 4194312. The 64-bit product does
	// not wrap, and a zero denominator leaves just the offset.
	u32 const den = FRAC_DEN(offset);
	return den ? u32(region_bits * FRAC_NUM(offset) / den + FRAC_OFFSET(offset)) : FRAC_OFFSET(offset);
}

inline bool readbit(u8 const *src, u32 bitnum)
{
	// Bit 0 is the top bit of the first byte: bit 10 is mask 0x20 in byte 1.
	return (src[bitnum >> 3] & (0x80 >> (bitnum & 7))) != 0;
}

} // anonymous namespace


//**************************************************************************
//  GRAPHICS ELEMENTS
//**************************************************************************

graphics_element::graphics_element(device_palette_interface *palette, graphics_layout const &gl, u8 const *srcdata, u32 xormask, u32 total_colors, u32 color_base)
	: m_palette(palette)
	, m_color_base(color_base)
	, m_total_colors(total_colors)
	, m_xormask(xormask)
{
	set_layout(gl, srcdata);
}

void graphics_element::set_layout(graphics_layout const &gl, u8 const *srcdata)
{
	m_srcdata = srcdata;
	m_width = m_origwidth = gl.width;
	m_height = m_origheight = gl.height;
	m_startx = m_starty = 0;
	m_total_elements = gl.total;
	// Four planes give 16 colours. The shift is capped at 15 so that the result still fits in 16
	// bits.
	m_color_depth = m_color_granularity = u16(1U << std::min<u16>(gl.planes, 15));
	m_layout_planes = u8(gl.planes);
	m_layout_charincrement = gl.charincrement;
	m_layout_is_raw = (gl.planeoffset[0] == GFX_RAW);

	if (m_layout_is_raw)
	{
		m_layout_planeoffset.clear();
		m_layout_xoffset.clear();
		m_layout_yoffset.clear();
		m_gfxdata_allocated.clear();
		// In a raw layout the first y offset is the distance between rows in bits, and the pixels
		// are read straight from the source without a buffer.
		m_line_modulo = (gl.extyoffs ? gl.extyoffs[0] : gl.yoffset[0]) / 8;
		m_char_modulo = gl.charincrement / 8;
		m_gfxdata = srcdata;
	}
	else
	{
		// The offsets are copied out of the layout, because decode_all passes one whose extended
		// arrays live only for the duration of the call.
		m_layout_planeoffset.assign(gl.planeoffset, gl.planeoffset + std::min<int>(gl.planes, MAX_GFX_PLANES));
		m_layout_xoffset.resize(gl.width);
		for (int x = 0; x < gl.width; x++)
			m_layout_xoffset[x] = gl.xoffs(x);
		m_layout_yoffset.resize(gl.height);
		for (int y = 0; y < gl.height; y++)
			m_layout_yoffset[y] = gl.yoffs(y);
		// Decoded tiles are packed with no padding: an 8x8 tile takes 64 bytes, and tile n starts
		// at n * 64.
		m_line_modulo = gl.width;
		m_char_modulo = u32(gl.width) * gl.height;
		m_gfxdata_allocated.assign(std::size_t(m_char_modulo) * m_total_elements, 0);
		m_gfxdata = m_gfxdata_allocated.data();
	}

	m_dirty.assign(m_total_elements, 1);
	// Pen usage is a 32-bit mask with one bit per pen, so it is kept only up to 32 colours; an
	// empty vector means there is none.
	if (m_color_depth <= 32)
		m_pen_usage.assign(m_total_elements, 0);
	else
		m_pen_usage.clear();
}

void graphics_element::set_source(u8 const *source)
{
	// The layout and the number of tiles stay, so the new source must be arranged like the old
	// one. Raw tiles have to be pointed at it as well, since they are never copied.
	m_srcdata = source;
	if (m_layout_is_raw)
		m_gfxdata = source;
	mark_all_dirty();
}

void graphics_element::mark_all_dirty()
{
	std::fill(m_dirty.begin(), m_dirty.end(), 1);
	m_dirtyseq++;
}

void graphics_element::decode_tile(u32 code)
{
	if (code >= m_total_elements)
		return;
	u8 *const decode_base = m_layout_is_raw ? nullptr : m_gfxdata_allocated.data() + code * m_char_modulo;

	if (!m_layout_is_raw && m_srcdata)
	{
		// The planes are ORed in one by one below, so pixels from an earlier decode must be
		// cleared first.
		std::memset(decode_base, 0, m_char_modulo);
		// The first plane is the most significant bit: with four planes the bits are 8, 4, 2 and
		// 1.
		int planebit = 1 << (m_layout_planes - 1);
		for (int plane = 0; plane < m_layout_planes; plane++, planebit >>= 1)
		{
			u32 const planeoffs = code * m_layout_charincrement + m_layout_planeoffset[plane];
			for (int y = 0; y < m_origheight; y++)
			{
				u32 const yoffs = planeoffs + m_layout_yoffset[y];
				u8 *dp = decode_base + y * m_line_modulo;
				// The mask is applied to the complete bit offset, after tile, plane, row and
				// column are added up, so it swaps bits or bytes at their place in the source.
				for (int x = 0; x < m_origwidth; x++)
					if (readbit(m_srcdata, (yoffs + m_layout_xoffset[x]) ^ m_xormask))
						dp[x] |= planebit;
			}
		}
	}

	if (!m_pen_usage.empty())
	{
		// A raw tile has its pixels in the source, or none at all when no source is set, which
		// leaves the usage at 0.
		u8 const *dp = m_layout_is_raw ? (m_gfxdata ? m_gfxdata + code * m_char_modulo : nullptr) : decode_base;
		u32 usage = 0;
		if (dp)
			for (int y = 0; y < m_origheight; y++, dp += m_line_modulo)
				for (int x = 0; x < m_origwidth; x++)
					usage |= 1U << (dp[x] & 31);
		// A tile that uses just pens 0 and 3 gets the mask 9.
		m_pen_usage[code] = usage;
	}

	// The flag is cleared even when there was no source to read; set_source marks the tile dirty
	// again once there is one.
	m_dirty[code] = 0;
}


//**************************************************************************
//  THE DECODING INTERFACE
//**************************************************************************

device_gfx_interface::device_gfx_interface(machine_config const &mconfig, device_t &device, graphics_decode_entry const *gfxinfo, char const *palette_tag)
	: device_interface(device, "gfx")
	, m_paletteDevice(device, palette_tag)
	, m_gfxdecodeinfo(gfxinfo)
{
}

device_gfx_interface::~device_gfx_interface()
{
}

void device_gfx_interface::hook_before_start()
{
	// A palette is demanded unless it was disabled. The dummy tag means that none was ever named,
	// which gets its own message.
	if (!m_palette_is_disabled && !m_paletteDevice.found())
	{
		if (m_paletteDevice.finder_tag() == finder_dummy_tag)
			throw emu_fatalerror("No palette specified for device %s\n", device().tag());
		throw emu_fatalerror("Device '%s' specifies nonexistent device '%s' relative to '%s' as palette\n",
				device().tag(), m_paletteDevice.finder_tag(), m_paletteDevice.finder_base_device().tag());
	}
}

void device_gfx_interface::hook_after_start()
{
	// An earlier call of decode_all leaves m_decoded set, and its elements are then kept.
	if (!m_decoded)
		decode_all(m_gfxdecodeinfo);
}

void device_gfx_interface::decode_all(graphics_decode_entry const *gfxdecodeinfo)
{
	// The table ends at the first entry without a layout; a null table has no entries.
	for (int curgfx = 0; gfxdecodeinfo && curgfx < MAX_GFX_ELEMENTS && gfxdecodeinfo[curgfx].gfxlayout; curgfx++)
	{
		graphics_decode_entry const &entry = gfxdecodeinfo[curgfx];
		// The flags hold each scale less one, so a field of 0 means 1 and a field of 1 means 2.
		u32 const xscale = (entry.flags & GFXENTRY_XSCALEMASK) + 1;
		u32 const yscale = ((entry.flags & GFXENTRY_YSCALEMASK) >> 8) + 1;
		// XOR with 7 reverses the order of the bits within each byte.
		u32 xormask = (entry.flags & GFXENTRY_REVERSE) ? 7 : 0;

		// the source: a region or a share, by the owner's tag or our own
		u8 const *region_base = nullptr;
		u32 region_length = 0;
		if (entry.memory_region)
		{
			// Tags are relative to the owner unless the entry asks for the device itself; a device
			// without an owner always uses itself.
			device_t &basedevice = ((entry.flags & GFXENTRY_DEVICE) || !device().owner()) ? device() : *device().owner();
			u8 width = 1;
			bool big = false;
			if (entry.flags & GFXENTRY_ISRAM)
			{
				memory_share *const share = basedevice.find_memory_share(entry.memory_region);
				if (!share)
					throw emu_fatalerror("%s: gfx[%d] references nonexistent share '%s'\n", device().tag(), curgfx, basedevice.expand_subtag(entry.memory_region));
				region_base = static_cast<u8 const *>(share->ptr());
				region_length = u32(share->bytes());
				width = share->bytewidth();
				big = share->big_endian();
			}
			else
			{
				memory_region *const region = basedevice.find_memory_region(entry.memory_region);
				if (!region)
					throw emu_fatalerror("%s: gfx[%d] references nonexistent region '%s'\n", device().tag(), curgfx, basedevice.expand_subtag(entry.memory_region));
				region_base = region->base();
				region_length = region->bytes();
				width = region->bytewidth();
				big = region->big_endian();
			}
			// the bit offsets swap bytes within each big-endian word
			if (big)
			{
				// XOR on bits 3 and up picks the mirrored byte of the word: with width 4, bit 5 in
				// byte 0 becomes bit 29 in byte 3. Combined with a reversed bit order the mask is
				// 31.
				if (width == 2)
					xormask |= 8;
				else if (width == 4)
					xormask |= 24;
				else if (width == 8)
					xormask |= 56;
			}
		}
		// An entry without a region has a length of 0 and gets a null source, so a fractional
		// total comes out as 0 tiles; a plain number keeps its value.
		u64 const region_bits = u64(region_length) * 8;

		// The layout belongs to the table, so scaling and fractions are worked out on a copy.
		graphics_layout glcopy = *entry.gfxlayout;
		if (IS_FRAC(glcopy.total))
		{
			u32 const den = FRAC_DEN(glcopy.total);
			// A region of 262144 bits with 128 bits per tile holds 2048 tiles, and a total of one
			// half gives 1024.
			glcopy.total = (glcopy.charincrement && den) ? u32((region_bits / glcopy.charincrement) * FRAC_NUM(glcopy.total) / den) : 0;
		}

		std::vector<u32> extxoffs, extyoffs;
		if (glcopy.planeoffset[0] == GFX_RAW)
		{
			// shrink until the last element fits in the region
			s64 const rowbytes = s64(glcopy.height) * s64(s32(glcopy.yoffs(0))) / 8;
			// With 16384 bytes per element and a region of 65536, four elements fit from start 0,
			// but from start 256 only three do. The sums are signed 64-bit, so a start beyond the
			// region counts down to 0 instead of wrapping.
			while (glcopy.total > 0 && s64(entry.start) + s64((u64(glcopy.total - 1) * glcopy.charincrement) / 8) + rowbytes > s64(region_length))
				glcopy.total--;
		}
		else
		{
			extxoffs.resize(std::size_t(glcopy.width) * xscale);
			for (int x = 0; x < glcopy.width; x++)
				extxoffs[x] = glcopy.xoffs(x);
			extyoffs.resize(std::size_t(glcopy.height) * yscale);
			for (int y = 0; y < glcopy.height; y++)
				extyoffs[y] = glcopy.yoffs(y);

			// each source pixel is repeated xscale times across, yscale times down
			if (xscale > 1)
			{
				glcopy.width = u16(glcopy.width * xscale);
				// Running from the end lets the array be stretched in place: at scale 2, place 15
				// reads place 7, which has not been overwritten yet.
				for (int j = glcopy.width - 1; j >= 0; j--)
					extxoffs[j] = extxoffs[j / xscale];
			}
			if (yscale > 1)
			{
				glcopy.height = u16(glcopy.height * yscale);
				for (int j = glcopy.height - 1; j >= 0; j--)
					extyoffs[j] = extyoffs[j / yscale];
			}

			// Fractions can be resolved only here, where the size of the region is known;
			// decode_tile expects plain bit offsets.
			for (int p = 0; p < std::min<int>(glcopy.planes, MAX_GFX_PLANES); p++)
				if (IS_FRAC(glcopy.planeoffset[p]))
					glcopy.planeoffset[p] = frac_bits(glcopy.planeoffset[p], region_bits);
			for (auto &offs : extxoffs)
				if (IS_FRAC(offs))
					offs = frac_bits(offs, region_bits);
			for (auto &offs : extyoffs)
				if (IS_FRAC(offs))
					offs = frac_bits(offs, region_bits);

			// The pointers lead into local vectors, which is enough because the graphics_element
			// constructor reads them before they go.
			glcopy.extxoffs = extxoffs.data();
			glcopy.extyoffs = extyoffs.data();
		}

		device_palette_interface *const palette = m_paletteDevice.found() ? m_paletteDevice.target() : nullptr;
		m_gfx[curgfx] = std::make_unique<graphics_element>(palette, glcopy, region_base ? region_base + entry.start : nullptr, xormask, entry.total_color_codes, entry.color_codes_start);
	}
	m_decoded = true;
}

void device_gfx_interface::hook_validity_check(validity_checker &valid) const
{
	if (!m_palette_is_disabled)
	{
		// The tag must lead to a device that also has a palette interface; any other device is
		// reported as nonexistent too.
		device_t *const found = (m_paletteDevice.finder_tag() != finder_dummy_tag) ? m_paletteDevice.finder_base_device().subdevice(m_paletteDevice.finder_tag()) : nullptr;
		if (!found || !dynamic_cast<device_palette_interface *>(found))
		{
			if (m_paletteDevice.finder_tag() == finder_dummy_tag)
				osd_print_error("No palette specified for device '%s'\n", device().tag());
			else
				osd_print_error("Device '%s' specifies nonexistent device '%s' relative to '%s' as palette\n",
						device().tag(), m_paletteDevice.finder_tag(), m_paletteDevice.finder_base_device().tag());
		}
	}

	if (!m_gfxdecodeinfo)
		return;

	for (int gfxnum = 0; gfxnum < MAX_GFX_ELEMENTS && m_gfxdecodeinfo[gfxnum].gfxlayout; gfxnum++)
	{
		graphics_decode_entry const &gfx = m_gfxdecodeinfo[gfxnum];
		graphics_layout const &layout = *gfx.gfxlayout;

		// Shares are left out here; decode_all looks them up and throws if one is missing.
		if (gfx.memory_region && !(gfx.flags & GFXENTRY_ISRAM))
		{
			device_t const &basedevice = ((gfx.flags & GFXENTRY_DEVICE) || !device().owner()) ? device() : *device().owner();
			std::string const gfxregion = basedevice.expand_subtag(gfx.memory_region);
			u32 const len = valid.region_length(gfxregion);
			if (len == 0)
				osd_print_error("gfx[%d] references nonexistent region '%s'\n", gfxnum, gfxregion);
			else if (!IS_FRAC(layout.total))
			{
				// Only a fixed total can run past the end; a fractional one is computed from the
				// region's size.
				u32 const increment = layout.charincrement;
				u32 highest = 0;
				for (int plane = 0; plane < std::min<int>(layout.planes, MAX_GFX_PLANES); plane++)
					highest = std::max(highest, layout.planeoffset[plane]);
				// For a power-of-two increment this rounds the highest plane offset down to a
				// whole tile. With offsets 0 to 3, 256 bits per tile and 1024 tiles, 32768 bytes
				// are needed.
				u64 const needed = ((u64(highest) & ~u64(increment - 1)) + u64(layout.total) * increment) / 8;
				// An increment below 8 bits would make the mask's increment / 8 zero, so the start
				// is then used as it is.
				u64 const start = (increment >= 8) ? (gfx.start & ~(increment / 8 - 1)) : gfx.start;
				s64 const avail = s64(len) - s64(start);
				if (avail < s64(needed))
					osd_print_error("gfx[%d] extends past allocated memory of region '%s'\n", gfxnum, gfx.memory_region);
			}
		}

		u32 const xscale = (gfx.flags & GFXENTRY_XSCALEMASK) + 1;
		u32 const yscale = ((gfx.flags & GFXENTRY_YSCALEMASK) >> 8) + 1;
		if (layout.planeoffset[0] == GFX_RAW)
		{
			if (layout.total != RGN_FRAC(1, 1))
				osd_print_error("gfx[%d] RAW layouts can only be RGN_FRAC(1,1)\n", gfxnum);
			// decode_all applies the scales only to layouts that are not raw.
			if (xscale != 1 || yscale != 1)
				osd_print_error("gfx[%d] RAW layouts do not support xscale/yscale\n", gfxnum);
		}
		else
		{
			if (layout.planes > MAX_GFX_PLANES)
				osd_print_error("gfx[%d] planes > %d\n", gfxnum, MAX_GFX_PLANES);
			// Offsets past MAX_GFX_SIZE have to come from the extended arrays.
			if (layout.width > MAX_GFX_SIZE && !layout.extxoffs)
				osd_print_error("gfx[%d] width > %d but missing extended xoffset info\n", gfxnum, MAX_GFX_SIZE);
			if (layout.height > MAX_GFX_SIZE && !layout.extyoffs)
				osd_print_error("gfx[%d] height > %d but missing extended yoffset info\n", gfxnum, MAX_GFX_SIZE);
		}
	}
}


//**************************************************************************
//  gfxdecode_device
//**************************************************************************

gfxdecode_device::gfxdecode_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, GFXDECODE, tag, owner, clock)
	, device_gfx_interface(mconfig, *this)
{
}

gfxdecode_device::gfxdecode_device(machine_config const &mconfig, char const *tag, device_t *owner, char const *palette_tag, graphics_decode_entry const *gfxinfo)
	: device_t(mconfig, GFXDECODE, tag, owner, 0)
	, device_gfx_interface(mconfig, *this, gfxinfo, palette_tag)
{
}


//**************************************************************************
//  BITMAP COPIES
//**************************************************************************

namespace {

template <bool Transparent>
void copy_scrolled_core(bitmap_rgb32 &dest, bitmap_rgb32 const &src, bool flipx, bool flipy, s32 destx, s32 desty, pixel_rect const &cliprect, u32 transparent)
{
	if (cliprect.max_x < cliprect.min_x || cliprect.max_y < cliprect.min_y)
		return;
	// The position tests use 64 bits, so a destx near the s32 limit plus the width cannot
	// overflow.
	s64 const srcw = src.width(), srch = src.height();
	if (s64(destx) > cliprect.max_x || s64(destx) + srcw - 1 < cliprect.min_x || s64(desty) > cliprect.max_y || s64(desty) + srch - 1 < cliprect.min_y)
		return;

	// the clip must lie within the destination
	pixel_rect clip = cliprect & dest.cliprect();
	// The bounds are inclusive and cover just the overlap of the clip, the destination and the
	// placed source, so the loops below need no further checks.
	s32 const x0 = std::max(destx, clip.min_x), x1 = s32(std::min<s64>(clip.max_x, s64(destx) + srcw - 1));
	s32 const y0 = std::max(desty, clip.min_y), y1 = s32(std::min<s64>(clip.max_y, s64(desty) + srch - 1));
	if (x0 > x1 || y0 > y1)
		return;

	// With a 16-pixel source at destx -4 and the clip starting at 0, sx is 4. Flipped, it becomes
	// 11 and then runs down.
	s32 sx = x0 - destx, sy = y0 - desty;
	if (flipx)
		sx = s32(srcw - 1 - sx);
	if (flipy)
		sy = s32(srch - 1 - sy);
	int const dx = flipx ? -1 : 1;
	int const dy = flipy ? -1 : 1;
	int const count = x1 - x0 + 1;

	for (s32 y = y0; y <= y1; y++, sy += dy)
	{
		// The source pointer steps backwards along the row when flipx is set, while the
		// destination always runs forwards.
		u32 const *s = &src.pix(sy, sx);
		u32 *d = &dest.pix(y, x0);
		// hot path: four pixels at a time, then the rest
		int n = count;
		for (; n >= 4; n -= 4, d += 4, s += 4 * dx)
		{
			for (int k = 0; k < 4; k++)
			{
				// Transparent is a template constant, so the opaque version carries no comparison
				// per pixel.
				u32 const value = s[k * dx];
				if (!Transparent || value != transparent)
					d[k] = value;
			}
		}
		for (; n > 0; n--, d++, s += dx)
			if (!Transparent || *s != transparent)
				*d = *s;
	}
}

s32 wrapped(s32 value, s32 size)
{
	if (size <= 0)
		return 0;
	// Brings a scroll value into 0 to size: -3 with size 256 gives 253. A negative multiple such
	// as -256 gives 256 rather than 0; callers start one size lower, so their copies then begin at
	// 0 and still cover the destination.
	return (value >= 0) ? (value % size) : (size - ((-s64(value)) % size));
}

} // anonymous namespace

void copy_bitmap_scrolled(bitmap_rgb32 &dest, bitmap_rgb32 const &src, bool flipx, bool flipy, s32 destx, s32 desty, pixel_rect const &cliprect)
{
	copy_scrolled_core<false>(dest, src, flipx, flipy, destx, desty, cliprect, 0);
}

void copy_bitmap_scrolled_trans(bitmap_rgb32 &dest, bitmap_rgb32 const &src, bool flipx, bool flipy, s32 destx, s32 desty, pixel_rect const &cliprect, u32 transparent_color)
{
	// The whole 32-bit value is compared, alpha included.
	copy_scrolled_core<true>(dest, src, flipx, flipy, destx, desty, cliprect, transparent_color);
}

void copy_bitmap_scroll_lists(bitmap_rgb32 &dest, bitmap_rgb32 const &src, u32 numrows, s32 const *rowscroll, u32 numcols, s32 const *colscroll, pixel_rect const &cliprect)
{
	s32 const srcw = src.width(), srch = src.height();
	s32 const destw = dest.width(), desth = dest.height();
	if (srcw <= 0 || srch <= 0)
		return;

	// Without any scroll values the source is copied once at the origin and not repeated.
	if (numrows == 0 && numcols == 0)
	{
		copy_bitmap_scrolled(dest, src, false, false, 0, 0, cliprect);
		return;
	}
	// Only one axis may have a list; with two lists nothing is drawn.
	if (numrows > 1 && numcols > 1)
		return;

	if (numrows <= 1 && numcols <= 1)
	{
		s32 const xs = wrapped((numrows && rowscroll) ? rowscroll[0] : 0, srcw);
		s32 const ys = wrapped((numcols && colscroll) ? colscroll[0] : 0, srch);
		// Starting one source size before the scroll position fills the gap at the top and left:
		// with ys 10 and a height of 256 the copies start at -246, 10 and so on until the
		// destination ends.
		for (s32 sy = ys - srch; sy < desth; sy += srch)
			for (s32 sx = xs - srcw; sx < destw; sx += srcw)
				copy_bitmap_scrolled(dest, src, false, false, sx, sy, cliprect);
		return;
	}

	if (numcols > 1)
	{
		// runs of columns with equal scroll values share one copy each
		s32 const colwidth = srcw / s32(numcols);
		// A single row value still scrolls the whole picture sideways while the columns move up
		// and down.
		s32 const xs = wrapped((numrows && rowscroll) ? rowscroll[0] : 0, srcw);
		for (u32 col = 0; col < numcols; )
		{
			u32 run = 1;
			while (col + run < numcols && colscroll[col + run] == colscroll[col])
				run++;
			s32 const ys = wrapped(colscroll[col], srch);
			for (s32 sx = xs - srcw; sx < destw; sx += srcw)
			{
				pixel_rect clip = cliprect;
				// Columns are counted in the source, so the strip moves along with sx. With
				// 8-pixel columns, a run of three from column 2 covers 16 to 39 plus sx. Strips
				// outside the clip become empty, and the copy returns at once.
				clip.min_x = std::max<s32>(clip.min_x, s32(col) * colwidth + sx);
				clip.max_x = std::min<s32>(clip.max_x, s32(col + run) * colwidth - 1 + sx);
				for (s32 sy = ys - srch; sy < desth; sy += srch)
					copy_bitmap_scrolled(dest, src, false, false, sx, sy, clip);
			}
			col += run;
		}
		return;
	}

	// runs of rows with equal scroll values
	s32 const rowheight = srch / s32(numrows);
	s32 const ys = wrapped((numcols && colscroll) ? colscroll[0] : 0, srch);
	for (u32 row = 0; row < numrows; )
	{
		u32 run = 1;
		// Grouping equal neighbours saves copies: if all rows share one value, the full height is
		// a single run.
		while (row + run < numrows && rowscroll[row + run] == rowscroll[row])
			run++;
		s32 const xs = wrapped(rowscroll[row], srcw);
		for (s32 sy = ys - srch; sy < desth; sy += srch)
		{
			pixel_rect clip = cliprect;
			// Rows are counted in the source as well, so each vertical repeat gets its own strip,
			// while the inner loop repeats the picture sideways within it.
			clip.min_y = std::max<s32>(clip.min_y, s32(row) * rowheight + sy);
			clip.max_y = std::min<s32>(clip.max_y, s32(row + run) * rowheight - 1 + sy);
			for (s32 sx = xs - srcw; sx < destw; sx += srcw)
				copy_bitmap_scrolled(dest, src, false, false, sx, sy, clip);
		}
		row += run;
	}
}
