// Tilemaps.

#include "display/tilemap.h"

#include "display/dipalette.h"
#include "display/drawgfx.h"
#include "emucore.h"
#include "memory/emumem.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "strformat.h"

#include <algorithm>
#include <cstring>
#include <string>

// Keeps a grid of tiles as a cached picture of palette indexes plus a parallel map of flag bits,
// and blits it wrapped and clipped into a 32-bit bitmap. A mapper turns column and row into a
// memory index, and a callback fills in the tile for that index. Tiles are rendered lazily:
// changes only mark them dirty, and blit_instance renders the dirty ones it meets. The flush must
// therefore come before a blit, and configure before either. The collection links tilemaps in
// creation order and deletes those it owns, while tilemap_device wraps a tilemap that belongs to
// the device.
DEFINE_DEVICE_TYPE(TILEMAP, tilemap_device, "tilemap", "Tilemap")

namespace {

// the state of a run of columns while drawing
enum : int { RUN_NONE = -1, RUN_TRANSPARENT = 0, RUN_MASKED = 1, RUN_OPAQUE = 2 };

} // anonymous namespace


// Wraps the code and colour into the range of the chosen graphics set: with 512 elements, code 513
// becomes 1. If the set is absent or has no elements, the fields keep what they held. Group,
// category, pen mask and mask data are not touched here either, so the callback has to set those
// itself when they differ from tile to tile.
void tile_data::set(int gfxnum_in, u32 rawcode, u32 rawcolor, u8 flags_in)
{
	graphics_element *const gfx = decoder ? decoder->gfx(gfxnum_in) : nullptr;
	if (!gfx || !gfx->elements())
		return;
	code = rawcode % gfx->elements();
	pen_data = gfx->get_data(code);
	palette_base = gfx->colorbase() + gfx->granularity() * (gfx->colors() ? (rawcolor % gfx->colors()) : 0);
	flags = flags_in;
	gfxnum = u8(gfxnum_in);
}


//**************************************************************************
//  CONFIGURATION
//**************************************************************************

tilemap_t::tilemap_t(device_t &owner)
	: m_device(&owner)
{
}

tilemap_t::~tilemap_t()
{
}

// Puts the tilemap in its starting state and registers it for saving. The mapper must already be
// callable, since it is run over the whole grid here. The tables have to be sized before
// update_mappings and map_pen_to_layer, which write into them.
tilemap_t &tilemap_t::configure(tilemap_collection &collection, device_gfx_interface &decoder, tilemap_get_info_delegate tile_get_info, tilemap_mapper_delegate mapper, u16 tilewidth, u16 tileheight, u32 cols, u32 rows)
{
	m_collection = &collection;
	m_palette = &decoder.palette();
	m_mapper = std::move(mapper);
	m_tile_get_info = std::move(tile_get_info);
	m_tilewidth = tilewidth;
	m_tileheight = tileheight;
	m_cols = cols;
	m_rows = rows;
	m_width = cols * tilewidth;
	m_height = rows * tileheight;

	m_enable = true;
	m_attributes = 0;
	m_all_tiles_dirty = true;
	m_palette_offset = 0;
	m_gfx_used = 0;
	std::fill(std::begin(m_gfx_dirtyseq), std::end(m_gfx_dirtyseq), 0);
	m_scrollrows = m_scrollcols = 1;
	// One entry per pixel row, and below one per pixel column, which is the upper limit for the
	// scroll counts that the load check enforces.
	m_rowscroll.assign(m_height, 0);
	m_colscroll.assign(m_width, 0);
	m_dx = m_dx_flipped = m_dy = m_dy_flipped = 0;

	m_pixmap.allocate(s32(m_width), s32(m_height));
	m_flagsmap.allocate(s32(m_width), s32(m_height));
	m_pen_to_flags.assign(256 * 256, 0);

	// The mapper may leave gaps or return indexes beyond the number of tiles, so the table is
	// sized by the largest index it gives, not by rows times columns.
	u32 max_index = 0;
	for (u32 row = 0; row < m_rows; row++)
		for (u32 col = 0; col < m_cols; col++)
			max_index = std::max(max_index, m_mapper(col, row, m_cols, m_rows));
	m_memory_to_logical.assign(std::size_t(max_index) + 1, INVALID_LOGICAL_INDEX);
	m_logical_to_memory.assign(std::size_t(m_rows) * m_cols, 0);
	m_tileflags.assign(std::size_t(m_rows) * m_cols, TILE_FLAG_DIRTY);
	update_mappings();

	m_tileinfo = tile_data();
	m_tileinfo.decoder = &decoder;

	// every pen starts in layer 0
	for (int group = 0; group < 256; group++)
		for (int pen = 0; pen < 256; pen++)
			map_pen_to_layer(group, pen, TILEMAP_PIXEL_LAYER0);

	// The items below share one device and the same names, so the instance number is what tells
	// several tilemaps of a device apart.
	u32 const instance = collection.next_instance();
	save_state_registry &save = collection.machine().save();
	save.save_item(m_device, "tilemap", nullptr, instance, m_enable, "m_enable");
	save.save_item(m_device, "tilemap", nullptr, instance, m_attributes, "m_attributes");
	save.save_item(m_device, "tilemap", nullptr, instance, m_palette_offset, "m_palette_offset");
	save.save_item(m_device, "tilemap", nullptr, instance, m_scrollrows, "m_scrollrows");
	save.save_item(m_device, "tilemap", nullptr, instance, m_scrollcols, "m_scrollcols");
	// The storage address is handed over, so the list must have its final size by now. An empty
	// list is not registered.
	if (m_height)
		save.save_pointer(m_device, "tilemap", nullptr, instance, m_rowscroll.data(), m_height, "m_rowscroll");
	if (m_width)
		save.save_pointer(m_device, "tilemap", nullptr, instance, m_colscroll.data(), m_width, "m_colscroll");
	save.save_item(m_device, "tilemap", nullptr, instance, m_dx, "m_dx");
	save.save_item(m_device, "tilemap", nullptr, instance, m_dx_flipped, "m_dx_flipped");
	save.save_item(m_device, "tilemap", nullptr, instance, m_dy, "m_dy");
	save.save_item(m_device, "tilemap", nullptr, instance, m_dy_flipped, "m_dy_flipped");
	// Neither the index tables nor the rendered pixels are registered, so they have to be rebuilt
	// from the restored attributes.
	save.add_after_load_callback(save_prepost_delegate(VORN_FUNC(tilemap_t::postload), this));
	if (save.registration_open())
	{
		// the scroll counts say how much of the scroll lists is used, and
		// the enable flag was restored as a raw byte
		save.add_load_check_callback(save_check_delegate(
				[this, instance] () -> std::string
				{
					// Copied as a byte because reading a bool that holds something other than 0 or
					// 1 is undefined behaviour.
					u8 enable;
					std::memcpy(&enable, &m_enable, 1);
					if (enable > 1)
						return util::string_format("tilemap %u: enable flag %u is neither 0 nor 1", instance, enable);
					if (m_scrollrows > m_rowscroll.size())
						return util::string_format("tilemap %u: %u scroll rows is more than its %u rows", instance, m_scrollrows, u32(m_rowscroll.size()));
					if (m_scrollcols > m_colscroll.size())
						return util::string_format("tilemap %u: %u scroll columns is more than its %u columns", instance, m_scrollcols, u32(m_colscroll.size()));
					// An empty string reports that the values passed.
					return std::string();
				},
				"tilemap_t::check_load"));
	}
	return *this;
}

// The flip is built into the index tables and the rendered pixels, so a change rebuilds the first
// and dirties the second. Setting the same value again costs nothing.
void tilemap_t::set_flip(u8 attributes)
{
	if (m_attributes != attributes)
	{
		m_attributes = attributes;
		update_mappings();
	}
}

// Entries are 256 per group: group 2, pen 5 is entry 517. The flags are copied into the flags map
// when a tile is rendered, so a changed entry dirties all tiles. Numbers outside 0-255 are
// ignored.
void tilemap_t::map_pen_to_layer(int group, int pen, u8 layermask)
{
	if (group < 0 || group > 255 || pen < 0 || pen > 255)
		return;
	u8 &entry = m_pen_to_flags[group * 256 + pen];
	if (entry != layermask)
	{
		entry = layermask;
		m_all_tiles_dirty = true;
	}
}

// Takes a memory index, as the tile callback does, and not a grid position. An index without a
// tile is ignored.
void tilemap_t::mark_tile_dirty(u32 memindex)
{
	u32 const logindex = logical_index(memindex);
	if (logindex != INVALID_LOGICAL_INDEX)
		m_tileflags[logindex] = TILE_FLAG_DIRTY;
}


//**************************************************************************
//  MAPPERS
//**************************************************************************

u32 tilemap_t::scan_rows(u32 col, u32 row, u32 num_cols, u32 num_rows) { return row * num_cols + col; }
// With 32 columns, column 0 of row 1 gives 32 + 31 = 63.
u32 tilemap_t::scan_rows_flip_x(u32 col, u32 row, u32 num_cols, u32 num_rows) { return row * num_cols + (num_cols - 1 - col); }
u32 tilemap_t::scan_rows_flip_y(u32 col, u32 row, u32 num_cols, u32 num_rows) { return (num_rows - 1 - row) * num_cols + col; }
// In a grid of 4 columns and 3 rows, the top left tile gives 2 * 4 + 3 = 11, the last index.
u32 tilemap_t::scan_rows_flip_xy(u32 col, u32 row, u32 num_cols, u32 num_rows) { return (num_rows - 1 - row) * num_cols + (num_cols - 1 - col); }
// Memory runs down a column first: with 32 rows, column 1, row 2 gives 34.
u32 tilemap_t::scan_cols(u32 col, u32 row, u32 num_cols, u32 num_rows) { return col * num_rows + row; }
u32 tilemap_t::scan_cols_flip_x(u32 col, u32 row, u32 num_cols, u32 num_rows) { return (num_cols - 1 - col) * num_rows + row; }
u32 tilemap_t::scan_cols_flip_y(u32 col, u32 row, u32 num_cols, u32 num_rows) { return col * num_rows + (num_rows - 1 - row); }
u32 tilemap_t::scan_cols_flip_xy(u32 col, u32 row, u32 num_cols, u32 num_rows) { return (num_cols - 1 - col) * num_rows + (num_rows - 1 - row); }

// The mapper sees unflipped coordinates; the flip then moves the tile's place in the grid. With 4
// columns, scan_rows and a horizontal flip, index 1 has memory index 1 but lands in column 2, so
// memory 1 maps to logical 2 and back. If two tiles share a memory index, the later one takes the
// memory-to-logical entry.
void tilemap_t::update_mappings()
{
	std::fill(m_memory_to_logical.begin(), m_memory_to_logical.end(), INVALID_LOGICAL_INDEX);
	u32 const total = m_rows * m_cols;
	for (u32 index = 0; index < total; index++)
	{
		u32 col = index % m_cols;
		u32 row = index / m_cols;
		u32 const memindex = m_mapper(col, row, m_cols, m_rows);
		if (m_attributes & TILEMAP_FLIPY)
			row = m_rows - 1 - row;
		if (m_attributes & TILEMAP_FLIPX)
			col = m_cols - 1 - col;
		u32 const logindex = row * m_cols + col;
		// The table was sized in configure, so a larger index that the mapper returns later is
		// left out of it.
		if (memindex < m_memory_to_logical.size())
			m_memory_to_logical[memindex] = logindex;
		m_logical_to_memory[logindex] = memindex;
	}
	m_all_tiles_dirty = true;
}

void tilemap_t::postload()
{
	update_mappings();
}


//**************************************************************************
//  TILE RENDERING
//**************************************************************************

void tilemap_t::flush_dirty_state()
{
	// Even with nothing marked, a graphics set may have been altered since tiles were rendered
	// from it. Its sequence number then differs from the recorded one, and all tiles are redone,
	// because no record says which tiles used which set.
	if (!m_all_tiles_dirty)
	{
		bool changed = false;
		for (int gfxnum = 0; gfxnum < 32; gfxnum++)
			if (m_gfx_used & (1U << gfxnum))
			{
				graphics_element *const gfx = m_tileinfo.decoder->gfx(gfxnum);
				if (gfx && gfx->dirtyseq() != m_gfx_dirtyseq[gfxnum])
				{
					m_gfx_dirtyseq[gfxnum] = gfx->dirtyseq();
					changed = true;
				}
			}
		if (!changed)
			return;
	}
	std::fill(m_tileflags.begin(), m_tileflags.end(), TILE_FLAG_DIRTY);
	m_all_tiles_dirty = false;
	// Rendering starts afresh, so render_tile collects the sets in use again.
	m_gfx_used = 0;
}

// Asks the callback for the tile, then writes its palette indexes and flag bits into the two maps.
// The tile's flag byte, which was dirty, ends up holding the flag bits that differ between its
// pixels.
void tilemap_t::render_tile(u32 logindex, u32 col, u32 row)
{
	u32 const memindex = m_logical_to_memory[logindex];
	m_tile_get_info(*this, m_tileinfo, memindex);

	// A flipped tile in a map flipped the same way comes out unflipped, hence the exclusive or.
	u8 const flags = m_tileinfo.flags ^ (m_attributes & 3);
	u32 const x0 = col * m_tilewidth;
	u32 const y0 = row * m_tileheight;
	bool const flipx = (flags & TILE_FLIPX) != 0;
	bool const flipy = (flags & TILE_FLIPY) != 0;
	u8 const *pen = m_tileinfo.pen_data;
	u8 const *const pen_to_flags = &m_pen_to_flags[u32(m_tileinfo.group) * 256];
	// Bits 4-6 of the tile's flags are put on each of its pixels, whatever layer the pens belong
	// to.
	u8 const forced = flags & 0x70;
	u8 const category = m_tileinfo.category & TILEMAP_PIXEL_CATEGORY_MASK;

	u8 ormask = 0, andmask = 0xff;
	for (u32 ty = 0; ty < m_tileheight; ty++)
	{
		// The source is read straight through, one byte per pixel with no gap between rows, and
		// flipping only changes where the pixel is written.
		s32 const y = s32(flipy ? (y0 + m_tileheight - 1 - ty) : (y0 + ty));
		u16 *const pixrow = &m_pixmap.pix(y, 0);
		u8 *const flagrow = &m_flagsmap.pix(y, 0);
		for (u32 tx = 0; tx < m_tilewidth; tx++)
		{
			u32 const x = flipx ? (x0 + m_tilewidth - 1 - tx) : (x0 + tx);
			// Without pen data the whole tile is drawn as pen 0.
			u8 const p = (pen ? *pen++ : 0) & m_tileinfo.pen_mask;
			u8 const f = pen_to_flags[p];
			pixrow[x] = u16(m_tileinfo.palette_base + p);
			flagrow[x] = forced | category | f;
			ormask |= f;
			andmask &= f;
		}
	}
	// Zero means that all pens used have the same flags, which lets blit_instance judge the tile
	// by one pixel. Pixels of 0x10 and 0x00 give 0x10 ^ 0x00 = 0x10, so that bit must be tested
	// per pixel.
	m_tileflags[logindex] = ormask ^ andmask;

	// a mask makes its clear pixels transparent, unless a layer is forced
	if (!forced && m_tileinfo.mask_data)
	{
		u8 const *mask = m_tileinfo.mask_data;
		u32 bit = 0;
		ormask = 0;
		andmask = 0xff;
		for (u32 ty = 0; ty < m_tileheight; ty++)
		{
			s32 const y = s32(flipy ? (y0 + m_tileheight - 1 - ty) : (y0 + ty));
			u8 *const flagrow = &m_flagsmap.pix(y, 0);
			for (u32 tx = 0; tx < m_tilewidth; tx++, bit++)
			{
				u32 const x = flipx ? (x0 + m_tilewidth - 1 - tx) : (x0 + tx);
				// The mask has one bit per pixel, highest bit first, running on across rows
				// without padding: bit 10 is 0x20 in byte 1. A clear bit leaves the pixel its
				// category but no layer.
				if (!(mask[bit >> 3] & (0x80 >> (bit & 7))))
					flagrow[x] = category;
				ormask |= flagrow[x];
				andmask &= flagrow[x];
			}
		}
		// Worked out again, since the mask may have made a uniform tile mixed. The category is the
		// same in all pixels and cancels out.
		m_tileflags[logindex] = ormask ^ andmask;
	}

	// The number is recorded on the first use only. If the set changes between two tiles, the old
	// number stays and the next flush still notices that the earlier tile is stale.
	if (m_tileinfo.gfxnum != 0xff && m_tileinfo.gfxnum < 32 && !(m_gfx_used & (1U << m_tileinfo.gfxnum)))
	{
		m_gfx_used |= 1U << m_tileinfo.gfxnum;
		if (graphics_element *const gfx = m_tileinfo.decoder->gfx(m_tileinfo.gfxnum))
			m_gfx_dirtyseq[m_tileinfo.gfxnum] = gfx->dirtyseq();
	}
}


//**************************************************************************
//  DRAWING
//**************************************************************************

void tilemap_t::draw_run(tilemap_blit_params const &blit, s32 xpos, s32 ypos, int y1, int y2, int x1, int x2, int state)
{
	// The coordinates are those of the tilemap's own picture, ends exclusive; xpos and ypos shift
	// them into the destination. Clipping has to be done by then, as there are no bounds checks
	// below.
	if (state == RUN_TRANSPARENT || state == RUN_NONE || x1 >= x2)
		return;
	color_palette *const palette = m_palette ? m_palette->palette() : nullptr;
	rgb_t const *const colors = palette ? palette->entry_list_adjusted() : nullptr;
	u32 const colorcount = palette ? palette->max_index() : 0;
	// The code packs three values: palette offset in bits 16-31, the priority bits to keep in 8-15
	// and the bits to set in 0-7.
	u32 const paloffset = blit.tilemap_priority_code >> 16;
	// Keeping all bits and setting none would change nothing, so 0xff00 skips the priority bitmap
	// altogether.
	bool const write_priority = (blit.tilemap_priority_code & 0xffff) != 0xff00;
	u8 const primask = u8(blit.tilemap_priority_code >> 8);
	u8 const pricode = u8(blit.tilemap_priority_code);
	u32 const alpha = blit.alpha;

	for (int y = y1; y < y2; y++)
	{
		u16 const *const src = &m_pixmap.pix(y, 0);
		u8 const *const flags = &m_flagsmap.pix(y, 0);
		u32 *const dest = blit.bitmap ? &blit.bitmap->pix(y + ypos, 0) : nullptr;
		u8 *const pri = (blit.priority && blit.priority->valid() && write_priority) ? &blit.priority->pix(y + ypos, 0) : nullptr;
		// hot path: one run of pixels of one tile row band
		for (int x = x1; x < x2; x++)
		{
			if (state == RUN_MASKED && (flags[x] & blit.mask) != blit.value)
				continue;
			if (dest)
			{
				u32 const index = paloffset + src[x];
				// An index past the end of the palette, or a missing palette, gives black.
				rgb_t const color = (colors && index < colorcount) ? colors[index] : rgb_t::black();
				if (alpha == 0xff)
					dest[x + xpos] = color;
				else
				{
					// Weights are out of 256: at alpha 0x80, 200 under 100 gives (200 * 128 + 100
					// * 128) >> 8 = 150. Alpha 0xff would fall just short of the full colour, so
					// it is stored directly above. The destination keeps its own alpha byte.
					rgb_t const under = dest[x + xpos];
					dest[x + xpos] = rgb_t(under.a(),
							u8((under.r() * (256 - alpha) + color.r() * alpha) >> 8),
							u8((under.g() * (256 - alpha) + color.g() * alpha) >> 8),
							u8((under.b() * (256 - alpha) + color.b() * alpha) >> 8));
				}
			}
			if (pri)
				pri[x + xpos] = (pri[x + xpos] & primask) | pricode;
		}
	}
}

// Draws one copy of the tilemap with its top left corner at xpos, ypos. It goes tile row by tile
// row and joins neighbouring tiles of the same state into one run, so that draw_run is called as
// seldom as possible.
void tilemap_t::blit_instance(tilemap_blit_params const &blit, s32 xpos, s32 ypos)
{
	// 64-bit sums keep position plus size from overflowing. The clip rectangle's maximum is
	// inclusive, hence the added 1.
	s64 x1 = std::max<s64>(xpos, blit.cliprect.min_x);
	s64 x2 = std::min<s64>(s64(xpos) + m_width, s64(blit.cliprect.max_x) + 1);
	s64 y1 = std::max<s64>(ypos, blit.cliprect.min_y);
	s64 y2 = std::min<s64>(s64(ypos) + m_height, s64(blit.cliprect.max_y) + 1);
	if (x1 >= x2 || y1 >= y2)
		return;
	x1 -= xpos;
	x2 -= xpos;
	y1 -= ypos;
	y2 -= ypos;

	int const mincol = int(x1 / m_tilewidth);
	// Rounded up to take in a partly visible tile: with 8-pixel tiles, x from 5 to 20 covers
	// columns 0 to 2 and maxcol is 3.
	int const maxcol = int((x2 + m_tilewidth - 1) / m_tilewidth);
	int y = int(y1);
	// The first band may start inside a tile: with 8-pixel tiles, y = 5 gives a band ending at 8,
	// and later bands are whole tiles up to the clip edge.
	int nexty = std::min<int>(int(y2), (y / m_tileheight + 1) * m_tileheight);
	while (y < y2)
	{
		u32 const row = u32(y / m_tileheight);
		int prev_state = RUN_NONE;
		int x_start = int(x1);
		// The loop goes one step past the last column, with no tile looked up there, to draw the
		// run still open at the right edge.
		for (int column = mincol; column <= maxcol; column++)
		{
			int state;
			if (column == maxcol)
				state = RUN_NONE;
			else
			{
				u32 const logindex = row * m_cols + u32(column);
				// Must come before the flags are read, as a dirty tile has neither valid flags nor
				// valid pixels.
				if (m_tileflags[logindex] == TILE_FLAG_DIRTY)
					render_tile(logindex, u32(column), row);
				u8 const tileflag = m_tileflags[logindex];
				// A bit the mask looks at varies within the tile, so each pixel needs its own
				// test. Otherwise the leftmost pixel on this line speaks for the whole tile.
				if (tileflag & blit.mask)
					state = RUN_MASKED;
				else if ((m_flagsmap.pix(y, column * m_tilewidth) & blit.mask) == blit.value)
					state = RUN_OPAQUE;
				else
					state = RUN_TRANSPARENT;
			}
			if (state != prev_state || column == maxcol)
			{
				if (prev_state != RUN_NONE)
				{
					// Clamped because tiles at the edges stick out of the clip. For x from 5 to
					// 20, opaque columns 0 and 1 followed by a transparent one draw 5 to 16; the
					// closing step then ends the transparent run at 20, and draw_run drops it.
					int const x_end = std::max<int>(int(x1), std::min<int>(int(x2), column * m_tilewidth));
					draw_run(blit, xpos, ypos, y, nexty, x_start, x_end, prev_state);
					x_start = x_end;
				}
				prev_state = state;
			}
		}
		y = nexty;
		nexty = std::min<int>(int(y2), nexty + m_tileheight);
	}
}

// Repeats the tilemap over the whole bitmap, taking the scroll from its arguments and not from the
// scroll lists. Bits 0-3 of flags choose the category, bit 8 turns on the alpha in bits 24-31, and
// bit 9 draws all categories.
void tilemap_t::draw_for_viewer(bitmap_rgb32 &dest, u32 scrollx, u32 scrolly, u32 flags)
{
	tilemap_blit_params blit;
	bitmap_ind8 no_priority;
	blit.bitmap = &dest;
	blit.priority = &no_priority;
	blit.cliprect = dest.cliprect();
	blit.tilemap_priority_code = (m_palette_offset << 16) + 0xff00;
	blit.alpha = (flags & 0x100) ? u8(flags >> 24) : 0xff;
	// Only the category bits are compared, so pens mapped as transparent are drawn as well.
	blit.mask = 0x0f;
	blit.value = u8(flags & 0x0f);
	// With mask and value both 0 the comparison holds for any pixel.
	if (flags & 0x200)
		blit.mask = blit.value = 0;

	flush_dirty_state();
	// An empty tilemap would divide by zero below, and the loops would never advance.
	if (!m_width || !m_height)
		return;
	// The result lies between 1 and the width, so the first copy starts at or left of 0. With a
	// width of 512, scrollx 520 gives 504, and copies start at -8 and 504.
	s32 const sx = s32(m_width - scrollx % m_width);
	s32 const sy = s32(m_height - scrolly % m_height);
	for (s32 ypos = sy - s32(m_height); ypos <= blit.cliprect.max_y; ypos += s32(m_height))
		for (s32 xpos = sx - s32(m_width); xpos <= blit.cliprect.max_x; xpos += s32(m_width))
			blit_instance(blit, xpos, ypos);
}

// Column and row are unflipped and not checked against the grid. The callback overwrites the
// shared m_tileinfo, which render_tile has filled again for each tile it draws.
void tilemap_t::tile_info_at(u32 col, u32 row, int &gfxnum, u32 &code, u32 &color)
{
	u32 const memindex = m_mapper(col, row, m_cols, m_rows);
	m_tile_get_info(*this, m_tileinfo, memindex);
	gfxnum = (m_tileinfo.gfxnum == 0xff) ? -1 : m_tileinfo.gfxnum;
	code = m_tileinfo.code;
	color = m_tileinfo.palette_base;
	// Undoes the sum made in tile_data::set: base 256, granularity 16 and palette base 304 give
	// colour 3. Without a graphics set, the palette base itself is returned as the colour.
	if (m_tileinfo.gfxnum != 0xff)
		if (graphics_element *const gfx = m_tileinfo.decoder->gfx(m_tileinfo.gfxnum))
			if (gfx->granularity())
				color = (m_tileinfo.palette_base - gfx->colorbase()) / gfx->granularity();
}


//**************************************************************************
//  THE COLLECTION
//**************************************************************************

tilemap_collection::tilemap_collection(running_machine &machine)
	: m_machine(machine)
{
}

tilemap_collection::~tilemap_collection()
{
	// tilemaps of devices go with their devices
	tilemap_t *next;
	for (tilemap_t *tilemap = m_head; tilemap; tilemap = next)
	{
		// Read first, since the tilemap may be deleted in this step.
		next = tilemap->m_next;
		tilemap->m_next = nullptr;
		if (tilemap->m_owned_by_collection)
			delete tilemap;
	}
}

// Adding at the tail keeps the list in creation order. The tilemap must not be in a list already.
tilemap_t &tilemap_collection::append(tilemap_t &tilemap)
{
	if (m_tail)
		m_tail->m_next = &tilemap;
	else
		m_head = &tilemap;
	m_tail = &tilemap;
	++m_count;
	return tilemap;
}

tilemap_t &tilemap_collection::create(device_gfx_interface &decoder, tilemap_get_info_delegate tile_get_info, tilemap_standard_mapper mapper, u16 tilewidth, u16 tileheight, u32 cols, u32 rows, tilemap_t *allocated)
{
	static char const *const s_names[TILEMAP_STANDARD_COUNT] = {
		"tilemap_t::scan_rows", "tilemap_t::scan_rows_flip_x", "tilemap_t::scan_rows_flip_y", "tilemap_t::scan_rows_flip_xy",
		"tilemap_t::scan_cols", "tilemap_t::scan_cols_flip_x", "tilemap_t::scan_cols_flip_y", "tilemap_t::scan_cols_flip_xy" };
	static u32 (tilemap_t::*const s_functions[TILEMAP_STANDARD_COUNT])(u32, u32, u32, u32) = {
		&tilemap_t::scan_rows, &tilemap_t::scan_rows_flip_x, &tilemap_t::scan_rows_flip_y, &tilemap_t::scan_rows_flip_xy,
		&tilemap_t::scan_cols, &tilemap_t::scan_cols_flip_x, &tilemap_t::scan_cols_flip_y, &tilemap_t::scan_cols_flip_xy };
	// Checked before the value indexes the two tables, whose entries must stay in the same order
	// as each other and as the enumeration.
	if (int(mapper) < 0 || mapper >= TILEMAP_STANDARD_COUNT)
		throw emu_fatalerror("Tilemap init unknown mapper %d", int(mapper));

	std::unique_ptr<tilemap_t> owned;
	if (!allocated)
	{
		owned = std::make_unique<tilemap_t>(decoder.device());
		allocated = owned.get();
	}
	// The standard mappers are member functions, so the tilemap has to exist before one can be
	// bound to it.
	tilemap_mapper_delegate const bound(s_functions[mapper], s_names[mapper], allocated);
	allocated->configure(*this, decoder, std::move(tile_get_info), bound, tilewidth, tileheight, cols, rows);
	// Until here the pointer frees a new tilemap if configure throws; from now on it is reached
	// through the list. For a tilemap passed in, it is empty and this does nothing.
	owned.release();
	return append(*allocated);
}

tilemap_t &tilemap_collection::create(device_gfx_interface &decoder, tilemap_get_info_delegate tile_get_info, tilemap_mapper_delegate mapper, u16 tilewidth, u16 tileheight, u32 cols, u32 rows, tilemap_t *allocated)
{
	std::unique_ptr<tilemap_t> owned;
	if (!allocated)
	{
		owned = std::make_unique<tilemap_t>(decoder.device());
		allocated = owned.get();
	}
	allocated->configure(*this, decoder, std::move(tile_get_info), std::move(mapper), tilewidth, tileheight, cols, rows);
	owned.release();
	return append(*allocated);
}


//**************************************************************************
//  tilemap_device
//**************************************************************************

tilemap_device::tilemap_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, TILEMAP, tag, owner, clock)
	, tilemap_t(static_cast<device_t &>(*this))
	, m_gfxdecode(*this, finder_dummy_tag)
{
	// Stops the collection's destructor from deleting a part of the device.
	m_owned_by_collection = false;
}

void tilemap_device::on_start()
{
	if (m_get_info.isnull())
		throw emu_fatalerror("Tilemap device '%s' has no get info callback!", tag());
	if (m_standard_mapper == TILEMAP_STANDARD_COUNT && m_mapper.isnull())
		throw emu_fatalerror("Tilemap device '%s' has no mapper callback!", tag());
	// Tested before anything is bound or registered, so that this exit leaves no half-made tilemap
	// in the collection.
	if (!m_gfxdecode->started())
		throw device_missing_dependencies();

	m_get_info.bind_by_tag();
	m_mapper.bind_by_tag();
	if (m_standard_mapper == TILEMAP_STANDARD_COUNT)
		machine().tilemap().create(*m_gfxdecode, m_get_info, m_mapper, m_tile_width, m_tile_height, m_num_columns, m_num_rows, this);
	else
		machine().tilemap().create(*m_gfxdecode, m_get_info, m_standard_mapper, m_tile_width, m_tile_height, m_num_columns, m_num_rows, this);

	// Both shares are optional: one has the device's own tag, the other that tag with "_ext"
	// added.
	if (memory_share *const share = find_memory_share(tag()))
		m_basemem.set_from_share(*share, m_bytes_per_entry);
	if (memory_share *const share_ext = find_memory_share(std::string(tag()) + "_ext"))
		m_extmem.set_from_share(*share_ext, m_bytes_per_entry);

	// Has to follow create, because configure sizes the pen table and puts all pens in layer 0.
	// Only group 0 is changed, and a pen number of 256 or more leaves that group without a
	// transparent pen.
	if (m_transparent_pen_set)
	{
		for (int pen = 0; pen < 256; pen++)
			map_pen_to_layer(0, pen, TILEMAP_PIXEL_LAYER0);
		if (m_transparent_pen < 256)
			map_pen_to_layer(0, int(m_transparent_pen), TILEMAP_PIXEL_TRANSPARENT);
	}
}
