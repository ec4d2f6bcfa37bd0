// The graphics viewer: a full-screen UI handler, opened with the
// "Show Decoded Graphics" key, with three pages: the colours of the
// machine's palettes, the decoded tiles of its graphics decoders, and its
// tilemaps, each with what lies under the pointer in the title.  Its state lives
// in the UI manager's typed store for as long as the machine runs, so the
// viewer opens again where it was left.
#pragma once

#include "vornui.h"

#include "bitmap.h"

#include <array>
#include <vector>

class device_gfx_interface;
class device_palette_interface;
class render_texture;
class running_machine;
class tilemap_t;

class gfx_viewer
{
public:
	explicit gfx_viewer(running_machine &machine);
	~gfx_viewer();

	// the UI handler of one frame: the flag tells whether the machine was
	// paused when the viewer opened; HANDLER_CANCEL ends the viewer
	s32 handle(render_container &container, vorn_ui_manager &ui, bool was_paused);

	// opens the viewer over the running machine, pausing it
	static void open(vorn_ui_manager &ui);

	// the palette page's state
	device_palette_interface *palette() const { return m_palette; }
	int which() const { return m_which; }
	int columns() const { return m_columns; }
	int offset() const { return m_offset; }
	// the title as last drawn
	std::string const &title() const { return m_title; }

	// the page shown: 0 palette, 1 graphics, 2 tilemap
	int page() const { return m_page; }

	// the settings of one slot of a graphics decoder
	struct element_settings
	{
		device_palette_interface *palette = nullptr;
		s32 offset = 0;             // tile code in the first cell
		u32 colour = 0;
		u32 colour_count = 1;
		u8 rotation = 0;            // 1 flip X, 2 flip Y, 4 swap X and Y
		u8 columns = 16;
		bool integer_scale = false;
	};
	struct graphics_set
	{
		device_gfx_interface *decoder = nullptr;
		u8 count = 0;               // consecutive elements from slot 0
		std::array<element_settings, 32> elements;
	};
	struct tilemap_settings
	{
		tilemap_t *tilemap = nullptr;
		s32 x_offset = 0, y_offset = 0;
		u32 zoom = 1;
		bool zoom_is_divisor = false;
		bool expand_to_fit = true;
		u8 rotation = 0;
		u32 categories = ALL_CATEGORIES;
	};
	static constexpr u32 ALL_CATEGORIES = 512;

	// the graphics page's state
	std::vector<graphics_set> const &graphics_sets() const { return m_sets; }
	unsigned set_index() const { return m_set_index; }
	unsigned element_index() const { return m_element_index; }
	element_settings const &element() const { return m_sets[m_set_index].elements[m_element_index]; }
	bitmap_rgb32 const &bitmap() const { return m_bitmap; }
	render_texture const *texture() const { return m_texture; }

	// the tilemap page's state
	std::vector<tilemap_settings> const &tilemaps() const { return m_tilemaps; }
	unsigned tilemap_index() const { return m_tilemap_index; }

private:
	bool palette_keys(vorn_ui_manager &ui);
	void draw_palette(render_container &container, vorn_ui_manager &ui);
	void select_palette(unsigned index, bool prefer_indirect);

	void graphics_keys(int rows_shown);
	void draw_graphics(render_container &container, vorn_ui_manager &ui);
	void update_graphics_bitmap(int columns, int rows);

	void tilemap_keys(float scale);
	void draw_tilemap(render_container &container, vorn_ui_manager &ui);
	void update_tilemap_bitmap(u32 width, u32 height);

	void size_bitmap(u32 width, u32 height);
	float draw_title(render_container &container, vorn_ui_manager &ui, float x0, float y0, float x1, float y1);
	void draw_labels(render_container &container, vorn_ui_manager &ui, float box_x0, float box_y0, float cells_x0, float cells_y0,
			float cell_w, float cell_h, int columns, int rows, int first, int step, int total);

	running_machine &m_machine;
	std::vector<device_palette_interface *> m_palettes;
	device_palette_interface *m_palette = nullptr;
	unsigned m_palette_index = 0;
	int m_which = 0;
	int m_columns = 16;
	int m_offset = 0;

	std::vector<graphics_set> m_sets;
	unsigned m_set_index = 0;
	unsigned m_element_index = 0;

	std::vector<tilemap_settings> m_tilemaps;
	unsigned m_tilemap_index = 0;
	bool m_has_screen = false;       // tilemaps draw for the first screen

	int m_page = 0;
	bitmap_rgb32 m_bitmap;
	render_texture *m_texture = nullptr;
	bool m_bitmap_dirty = false;
	std::string m_title;
};
