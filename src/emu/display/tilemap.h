// Tilemaps: grids of tiles drawn from graphics elements, as the background
// layers of many video circuits use them.  A tilemap caches the whole map
// as 16-bit pens plus an 8-bit flags map, redraws a tile only when it is
// dirty, and copies the cached pixels to a destination with transparency by
// layer and category, optional alpha and wrap-around scrolling.  A mapper
// turns grid positions into memory positions, and a tile-information
// callback says what to show at a memory position.
#pragma once

#include "device/devdelegate.h"
#include "device/devfind.h"
#include "device/device.h"
#include "display/drawgfx.h"
#include "display/memarray.h"

#include "bitmap.h"

#include <memory>
#include <vector>

class device_gfx_interface;
class device_palette_interface;
class running_machine;
class tilemap_collection;
class tilemap_t;

// what the tile-information callback fills in
struct tile_data
{
	device_gfx_interface *decoder = nullptr;
	u8 const *pen_data = nullptr;
	u8 const *mask_data = nullptr;
	u32 palette_base = 0;
	u8 category = 0;
	u8 group = 0;
	u8 flags = 0;
	u8 pen_mask = 0xff;
	u8 gfxnum = 0xff;
	u32 code = 0;

	// the pixels of element code of graphics element gfxnum, in colour
	void set(int gfxnum, u32 rawcode, u32 rawcolor, u8 flags);
};

// tile flags of the tile information
constexpr u8 TILE_FLIPX = 0x01;
constexpr u8 TILE_FLIPY = 0x02;
constexpr u8 TILE_FORCE_LAYER0 = 0x10;
constexpr u8 TILE_FORCE_LAYER1 = 0x20;
constexpr u8 TILE_FORCE_LAYER2 = 0x40;

// pixel flags: bits 0-3 category, then the layers
constexpr u8 TILEMAP_PIXEL_CATEGORY_MASK = 0x0f;
constexpr u8 TILEMAP_PIXEL_TRANSPARENT = 0x00;
constexpr u8 TILEMAP_PIXEL_LAYER0 = 0x10;
constexpr u8 TILEMAP_PIXEL_LAYER1 = 0x20;
constexpr u8 TILEMAP_PIXEL_LAYER2 = 0x40;

// attributes of the whole map
constexpr u8 TILEMAP_FLIPX = 0x01;
constexpr u8 TILEMAP_FLIPY = 0x02;

// the standard mappers; 8 means a custom one
enum tilemap_standard_mapper
{
	TILEMAP_SCAN_ROWS = 0,
	TILEMAP_SCAN_ROWS_FLIP_X,
	TILEMAP_SCAN_ROWS_FLIP_Y,
	TILEMAP_SCAN_ROWS_FLIP_XY,
	TILEMAP_SCAN_COLS,
	TILEMAP_SCAN_COLS_FLIP_X,
	TILEMAP_SCAN_COLS_FLIP_Y,
	TILEMAP_SCAN_COLS_FLIP_XY,
	TILEMAP_STANDARD_COUNT
};

using tilemap_get_info_delegate = emu::device_delegate<void (tilemap_t &, tile_data &, u32)>;
using tilemap_mapper_delegate = emu::device_delegate<u32 (u32, u32, u32, u32)>;

// what one drawing pass uses
struct tilemap_blit_params
{
	bitmap_rgb32 *bitmap = nullptr;
	bitmap_ind8 *priority = nullptr;
	pixel_rect cliprect;
	u32 tilemap_priority_code = 0;
	u8 mask = 0;
	u8 value = 0;
	u8 alpha = 0xff;
};


//**************************************************************************
//  tilemap_t
//**************************************************************************

class tilemap_t
{
	friend class tilemap_collection;
	friend class tilemap_device;

public:
	static constexpr u32 INVALID_LOGICAL_INDEX = ~u32(0);
	static constexpr u8 TILE_FLAG_DIRTY = 0xff;

	tilemap_t(device_t &owner);
	virtual ~tilemap_t();

	tilemap_t &configure(tilemap_collection &collection, device_gfx_interface &decoder, tilemap_get_info_delegate tile_get_info, tilemap_mapper_delegate mapper, u16 tilewidth, u16 tileheight, u32 cols, u32 rows);

	// geometry
	u32 rows() const { return m_rows; }
	u32 cols() const { return m_cols; }
	u16 tilewidth() const { return m_tilewidth; }
	u16 tileheight() const { return m_tileheight; }
	u32 width() const { return m_width; }
	u32 height() const { return m_height; }
	tilemap_t *next() const { return m_next; }
	device_palette_interface &palette() const { return *m_palette; }
	device_gfx_interface &decoder() const { return *m_tileinfo.decoder; }

	// state
	bool enabled() const { return m_enable; }
	void enable(bool enable = true) { m_enable = enable; }
	u8 flip() const { return m_attributes; }
	void set_flip(u8 attributes);
	u32 palette_offset() const { return m_palette_offset; }
	void set_palette_offset(u32 offset) { m_palette_offset = offset; }
	void set_scrolldx(s32 dx, s32 dx_flipped) { m_dx = dx; m_dx_flipped = dx_flipped; }
	void set_scrolldy(s32 dy, s32 dy_flipped) { m_dy = dy; m_dy_flipped = dy_flipped; }
	void set_scroll_rows(u32 scroll_rows) { m_scrollrows = scroll_rows; }
	void set_scroll_cols(u32 scroll_cols) { m_scrollcols = scroll_cols; }
	void set_scrollx(int which, s32 value) { if (which >= 0 && u32(which) < m_scrollrows && u32(which) < m_rowscroll.size()) m_rowscroll[which] = value; }
	void set_scrolly(int which, s32 value) { if (which >= 0 && u32(which) < m_scrollcols && u32(which) < m_colscroll.size()) m_colscroll[which] = value; }
	void mark_all_dirty() { m_all_tiles_dirty = true; }
	void mark_tile_dirty(u32 memindex);

	// which layer each pen of a group draws in
	void map_pen_to_layer(int group, int pen, u8 layermask);
	void set_transparent_pen(int pen) { map_pen_to_layer(0, pen, TILEMAP_PIXEL_TRANSPARENT); }

	// the cached maps
	bitmap_ind16 &pixmap() { return m_pixmap; }
	bitmap_ind8 &flagsmap() { return m_flagsmap; }
	u8 tile_flag(u32 logindex) const { return m_tileflags[logindex]; }
	u32 memory_index(u32 col, u32 row) const { return m_logical_to_memory[row * m_cols + col]; }
	u32 logical_index(u32 memindex) const { return (memindex < m_memory_to_logical.size()) ? m_memory_to_logical[memindex] : INVALID_LOGICAL_INDEX; }

	// the engine
	void update_mappings();
	void postload();
	void flush_dirty_state();
	void render_tile(u32 logindex, u32 col, u32 row);
	void blit_instance(tilemap_blit_params const &blit, s32 xpos, s32 ypos);
	void pixmap_update() { flush_dirty_state(); for (u32 i = 0; i < m_rows * m_cols; i++) if (m_tileflags[i] == TILE_FLAG_DIRTY) render_tile(i, i % m_cols, i / m_cols); }

	// the viewer
	void draw_for_viewer(bitmap_rgb32 &dest, u32 scrollx, u32 scrolly, u32 flags);
	void tile_info_at(u32 col, u32 row, int &gfxnum, u32 &code, u32 &color);

	// the standard mappers
	u32 scan_rows(u32 col, u32 row, u32 num_cols, u32 num_rows);
	u32 scan_rows_flip_x(u32 col, u32 row, u32 num_cols, u32 num_rows);
	u32 scan_rows_flip_y(u32 col, u32 row, u32 num_cols, u32 num_rows);
	u32 scan_rows_flip_xy(u32 col, u32 row, u32 num_cols, u32 num_rows);
	u32 scan_cols(u32 col, u32 row, u32 num_cols, u32 num_rows);
	u32 scan_cols_flip_x(u32 col, u32 row, u32 num_cols, u32 num_rows);
	u32 scan_cols_flip_y(u32 col, u32 row, u32 num_cols, u32 num_rows);
	u32 scan_cols_flip_xy(u32 col, u32 row, u32 num_cols, u32 num_rows);

private:
	void draw_run(tilemap_blit_params const &blit, s32 xpos, s32 ypos, int y1, int y2, int x1, int x2, int state);

	tilemap_collection *m_collection = nullptr;
	device_t *m_device;
	device_palette_interface *m_palette = nullptr;
	tilemap_t *m_next = nullptr;
	u32 m_rows = 0, m_cols = 0;
	u16 m_tilewidth = 0, m_tileheight = 0;
	u32 m_width = 0, m_height = 0;
	tilemap_mapper_delegate m_mapper;
	std::vector<u32> m_memory_to_logical;
	std::vector<u32> m_logical_to_memory;
	tilemap_get_info_delegate m_tile_get_info;
	tile_data m_tileinfo;
	bool m_enable = true;
	u8 m_attributes = 0;
	bool m_all_tiles_dirty = true;
	u32 m_palette_offset = 0;
	u32 m_gfx_used = 0;
	u32 m_gfx_dirtyseq[32] = { };
	u32 m_scrollrows = 1, m_scrollcols = 1;
	std::vector<s32> m_rowscroll;
	std::vector<s32> m_colscroll;
	s32 m_dx = 0, m_dx_flipped = 0, m_dy = 0, m_dy_flipped = 0;
	bitmap_ind16 m_pixmap;
	bitmap_ind8 m_flagsmap;
	std::vector<u8> m_tileflags;
	std::vector<u8> m_pen_to_flags;
	bool m_owned_by_collection = true;
};


//**************************************************************************
//  tilemap_collection
//**************************************************************************

class tilemap_collection
{
public:
	explicit tilemap_collection(running_machine &machine);
	~tilemap_collection();

	running_machine &machine() const { return m_machine; }
	tilemap_t *first() const { return m_head; }
	int count() const { return m_count; }
	u32 next_instance() { return ++m_instance; }

	// a new tilemap (or the given one) over a standard or custom mapper
	tilemap_t &create(device_gfx_interface &decoder, tilemap_get_info_delegate tile_get_info, tilemap_standard_mapper mapper, u16 tilewidth, u16 tileheight, u32 cols, u32 rows, tilemap_t *allocated = nullptr);
	tilemap_t &create(device_gfx_interface &decoder, tilemap_get_info_delegate tile_get_info, tilemap_mapper_delegate mapper, u16 tilewidth, u16 tileheight, u32 cols, u32 rows, tilemap_t *allocated = nullptr);

private:
	tilemap_t &append(tilemap_t &tilemap);

	running_machine &m_machine;
	tilemap_t *m_head = nullptr;
	tilemap_t *m_tail = nullptr;
	int m_count = 0;
	u32 m_instance = 0;
};


//**************************************************************************
//  tilemap_device
//**************************************************************************

DECLARE_DEVICE_TYPE(TILEMAP, tilemap_device)

class tilemap_device : public device_t, public tilemap_t
{
public:
	tilemap_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	// configuration
	tilemap_device &set_gfxdecode(char const *tag) { m_gfxdecode.retarget(tag); return *this; }
	tilemap_device &set_info_callback(tilemap_get_info_delegate &&callback) { m_get_info = std::move(callback); return *this; }
	tilemap_device &set_layout(tilemap_standard_mapper mapper, u32 columns, u32 rows) { m_standard_mapper = mapper; m_num_columns = columns; m_num_rows = rows; return *this; }
	tilemap_device &set_layout(tilemap_mapper_delegate &&mapper, u32 columns, u32 rows) { m_standard_mapper = TILEMAP_STANDARD_COUNT; m_mapper = std::move(mapper); m_num_columns = columns; m_num_rows = rows; return *this; }
	tilemap_device &set_tile_size(u16 width, u16 height) { m_tile_width = width; m_tile_height = height; return *this; }
	tilemap_device &set_bytes_per_entry(int bpe) { m_bytes_per_entry = bpe; return *this; }
	tilemap_device &set_configured_transparent_pen(u32 pen) { m_transparent_pen_set = true; m_transparent_pen = pen; return *this; }

	memory_array &basemem() { return m_basemem; }
	memory_array &extmem() { return m_extmem; }

protected:
	void on_start() override;

private:
	required_device<gfxdecode_device> m_gfxdecode;
	tilemap_get_info_delegate m_get_info;
	tilemap_standard_mapper m_standard_mapper = TILEMAP_STANDARD_COUNT;
	tilemap_mapper_delegate m_mapper;
	int m_bytes_per_entry = 0;
	u16 m_tile_width = 8;
	u16 m_tile_height = 8;
	u32 m_num_columns = 64;
	u32 m_num_rows = 64;
	bool m_transparent_pen_set = false;
	u32 m_transparent_pen = 0;
	memory_array m_basemem;
	memory_array m_extmem;
};
