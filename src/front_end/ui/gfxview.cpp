// The graphics viewer's pages.
//
// Palette: the grid shows columns x columns cells, the entry in the first
// cell being the offset; pens are shown as the palette adjusts them
// (brightness, contrast, gamma), indirect colours as they are stored.
// Graphics: the tiles of one element of a decoder drawn into a bitmap with
// a one-pixel gap between tiles, as many columns as fit at a scale of at
// least a quarter.  Tilemap: one tilemap drawn whole into a bitmap, scaled
// to fit or by a zoom, and scrolled.  Both bitmaps are redrawn only when
// dirty: on a change of settings or size, and every frame while the
// machine runs.

#include "gfxview.h"

#include "device/device.h"
#include "display/dipalette.h"
#include "display/drawgfx.h"
#include "display/tilemap.h"
#include "emucore.h"
#include "input/input.h"
#include "runtime/driver.h"
#include "screen.h"
#include "input/uiinput.h"
#include "render/render.h"
#include "runtime/machine.h"

#include "language.h"
#include "palette.h"
#include "strformat.h"

#include <algorithm>
#include <cmath>

namespace {

// Shared by the cells, label dots and bitmap quads; the tilemap page ORs its orientation bits into
// the same word.
constexpr u32 FLAGS_PLAIN = 0x100;   // alpha blending

char const *view_text(char const *text) { return lang_translate_in_context("gfxview", text); }

// a quarter turn: with swap set, swap and flip Y toggle, otherwise swap and
// flip X, so that four turns come back to the start
u8 quarter_turn(u8 rotation)
{
	// From 0 the sequence is swap with flip X, then both flips, then swap with flip Y, then 0
	// again.
	return (rotation & ORIENTATION_SWAP_XY) ? (rotation ^ (ORIENTATION_SWAP_XY | ORIENTATION_FLIP_Y)) : (rotation ^ (ORIENTATION_SWAP_XY | ORIENTATION_FLIP_X));
}

bool either_pressed(input_manager &input, input_item_id left, input_item_id right)
{
	return input.code_pressed(keycode(left)) || input.code_pressed(keycode(right));
}

} // anonymous namespace

gfx_viewer::gfx_viewer(running_machine &machine)
	: m_machine(machine)
{
	// Palettes are gathered before the decoders because the first one found becomes the fallback
	// for elements that have no palette of their own.
	visit_devices(machine.root_device(), [this] (device_t &device)
	{
		device_palette_interface *palette = nullptr;
		if (device.interface(palette))
			m_palettes.push_back(palette);
	});
	if (!m_palettes.empty())
		m_palette = m_palettes.front();

	// every element and tilemap starts in the system's own screen orientation
	u8 const rotation = u8(machine.system().flags & 7);
	visit_devices(machine.root_device(), [this, rotation] (device_t &device)
	{
		device_gfx_interface *decoder = nullptr;
		// A decoder without a first element is left out, so a stored set has at least one element.
		// Stepping back to the last element of a set relies on that, as it computes count - 1.
		if (!device.interface(decoder) || !decoder->gfx(0))
			return;
		graphics_set set;
		set.decoder = decoder;
		// Stops at the first missing element or after 32, so elements behind a gap are not listed.
		while (set.count < 32 && decoder->gfx(set.count))
		{
			graphics_element &gfx = *decoder->gfx(set.count);
			element_settings &settings = set.elements[set.count];
			settings.rotation = rotation;
			if (gfx.palette())
			{
				settings.palette = gfx.palette();
				settings.colour_count = gfx.colors();
			}
			else if (m_palette)
			{
				settings.palette = m_palette;
				// The colours that fit in the borrowed palette: 256 entries at a granularity of 16
				// give 16. Both limits of 1 matter, the inner against dividing by zero and the
				// outer so that at least one colour can be chosen.
				settings.colour_count = std::max<u32>(m_palette->entries() / std::max<u32>(gfx.granularity(), 1), 1);
			}
			++set.count;
		}
		m_sets.push_back(set);
	});
	// Remembered for the tilemap page, which leaves its bitmap cleared when the machine has no
	// screen device.
	visit_devices(machine.root_device(), [this] (device_t &device) { m_has_screen = m_has_screen || dynamic_cast<screen_device *>(&device); });
	for (tilemap_t *tilemap = machine.tilemap().first(); tilemap; tilemap = tilemap->next())
	{
		tilemap_settings settings;
		settings.tilemap = tilemap;
		settings.rotation = rotation;
		m_tilemaps.push_back(settings);
	}
}

gfx_viewer::~gfx_viewer()
{
	// The texture exists only once a graphics or tilemap page has been drawn, so a viewer that
	// showed palettes alone has none to release.
	if (m_texture)
		m_machine.render().release_texture(m_texture);
}

void gfx_viewer::open(vorn_ui_manager &ui)
{
	running_machine &machine = ui.machine();
	// Read before pausing, since this decides whether closing the viewer resumes the machine.
	bool const was_paused = machine.paused();
	if (!was_paused)
		machine.enter_pause();
	// The lambda looks the viewer up on each call instead of holding a pointer to it. It captures
	// ui by reference, so the manager must outlive the handler, while was_paused is copied because
	// this function returns first.
	ui.set_ui_handler(vorn_ui_manager::handler_kind::viewer, [&ui, was_paused] (render_container &container)
	{
		return ui.get_or_create<gfx_viewer>(ui.machine()).handle(container, ui, was_paused);
	});
}

// The index must be below the number of palettes, as it isn't checked here. Indirect colours are
// chosen only if the palette has some, so m_which stays 0 for one without them.
void gfx_viewer::select_palette(unsigned index, bool prefer_indirect)
{
	m_palette_index = index;
	m_palette = m_palettes[index];
	m_which = (prefer_indirect && m_palette->indirect_entries()) ? 1 : 0;
}

s32 gfx_viewer::handle(render_container &container, vorn_ui_manager &ui, bool was_paused)
{
	// nothing to show: the viewer ends before drawing anything
	if (!m_palette && m_sets.empty() && m_tilemaps.empty())
	{
		if (!was_paused)
			m_machine.leave_pause();
		// Leaves the bitmap marked for redrawing in case the same viewer object is opened again.
		m_bitmap_dirty = true;
		return vorn_ui_manager::HANDLER_CANCEL;
	}

	// a running machine keeps changing its tiles and maps
	if (!m_machine.paused())
		m_bitmap_dirty = true;

	// a page with nothing to show passes to the next
	for (int tries = 0; tries < 3; ++tries)
	{
		// The check above guarantees that one page has content, so three tries are enough to reach
		// it from any start. Without this test the draw functions would index an empty vector or
		// dereference a null palette.
		if ((m_page == 0 && m_palette) || (m_page == 1 && !m_sets.empty()) || (m_page == 2 && !m_tilemaps.empty()))
			break;
		m_page = (m_page + 1) % 3;
	}
	switch (m_page)
	{
	case 0:
		// Drawing comes before the keys on each page, so a key press shows its effect on the next
		// call.
		draw_palette(container, ui);
		palette_keys(ui);
		break;
	case 1:
		draw_graphics(container, ui);
		break;
	default:
		draw_tilemap(container, ui);
		break;
	}

	ui_input_manager &input = m_machine.ui_input();
	if (input.pressed(IPT_UI_SELECT))
	{
		// May land on a page without content; the loop above moves on from it at the next call.
		// The redraw is needed because the graphics and tilemap pages share one bitmap and could
		// ask for the same size.
		m_page = (m_page + 1) % 3;
		m_bitmap_dirty = true;
	}
	if (input.pressed(IPT_UI_PAUSE))
	{
		if (m_machine.paused())
			m_machine.leave_pause();
		else
			m_machine.enter_pause();
	}
	if (input.pressed(IPT_UI_CANCEL) || input.pressed(IPT_UI_SHOW_GFX))
	{
		if (!was_paused)
			m_machine.leave_pause();
		// Tiles can change while the viewer is closed, so the next opening must not show the old
		// bitmap.
		m_bitmap_dirty = true;
		return vorn_ui_manager::HANDLER_CANCEL;
	}
	return was_paused ? 1 : 0;
}

bool gfx_viewer::palette_keys(vorn_ui_manager &ui)
{
	ui_input_manager &input = m_machine.ui_input();
	device_palette_interface &palette = *m_palette;
	// Counts pens or indirect colours, whichever list is shown; the two may differ in length.
	int const total = int(m_which ? palette.indirect_entries() : palette.entries());
	bool changed = false;

	if (input.pressed(IPT_UI_ZOOM_OUT))
	{
		// Doubling and halving keep the grid between 4 and 64 columns: 16 goes to 32, then 64, and
		// stays there.
		m_columns = std::min(m_columns * 2, 64);
		changed = true;
	}
	if (input.pressed(IPT_UI_ZOOM_IN))
	{
		m_columns = std::max(m_columns / 2, 4);
		changed = true;
	}
	if (input.pressed(IPT_UI_ZOOM_DEFAULT))
	{
		m_columns = 16;
		changed = true;
	}
	// The groups form one line: the pens of a palette, its indirect colours if it has any, then
	// the pens of the next palette. Going back therefore enters the previous palette at its
	// indirect colours.
	if (input.pressed(IPT_UI_PREV_GROUP))
	{
		if (m_which)
			m_which = 0;
		else if (m_palette_index > 0)
			select_palette(m_palette_index - 1, true);
		changed = true;
	}
	if (input.pressed(IPT_UI_NEXT_GROUP))
	{
		// Going forward enters the next palette at its pens, hence the false, so no list is
		// skipped in this direction either.
		if (!m_which && palette.indirect_entries())
			m_which = 1;
		else if (m_palette_index + 1 < m_palettes.size())
			select_palette(m_palette_index + 1, false);
		changed = true;
	}

	// The grid is square, so 16 columns make a page of 256 entries.
	int const screen = m_columns * m_columns;
	if (input.pressed_repeat(IPT_UI_UP, 4))
		m_offset -= m_columns;
	if (input.pressed_repeat(IPT_UI_DOWN, 4))
		m_offset += m_columns;
	if (input.pressed_repeat(IPT_UI_PAGE_UP, 6))
		m_offset -= screen;
	if (input.pressed_repeat(IPT_UI_PAGE_DOWN, 6))
		m_offset += screen;
	if (input.pressed_repeat(IPT_UI_HOME, 4))
		m_offset = 0;
	// Deliberately past the end; the limit below pulls it back to the last full screen.
	if (input.pressed_repeat(IPT_UI_END, 4))
		m_offset = total;

	// the last screen ends with the last row that holds an entry
	int const limit = ((total + m_columns - 1) / m_columns) * m_columns;
	// With 1000 entries in 16 columns the limit is 63 rows or 1008, so the offset stops at 1008 -
	// 256 = 752.
	if (m_offset + screen > limit)
		m_offset = limit - screen;
	// Must follow the upper limit, which goes negative when the list is shorter than a screen: 100
	// entries in 16 columns give 112 - 256 = -144, and the offset becomes 0.
	if (m_offset < 0)
		m_offset = 0;
	return changed;
}

void gfx_viewer::draw_palette(render_container &container, vorn_ui_manager &ui)
{
	device_palette_interface &palette = *m_palette;
	bool const indirect = m_which != 0;
	int const total = int(indirect ? palette.indirect_entries() : palette.entries());
	// Null if the interface has no palette object; the lookup below then falls back to the raw
	// pens.
	rgb_t const *const adjusted = palette.palette() ? palette.palette()->entry_list_adjusted() : nullptr;
	// Used for both the title and the cells, so the value printed under the pointer comes from the
	// same source as the colour drawn there. The caller keeps the index below total.
	auto colour_of = [&] (int index) -> rgb_t
	{
		if (indirect)
			return palette.indirect_color(index);
		return adjusted ? adjusted[index] : rgb_t(palette.pen(u32(index)));
	};

	// Sizes here are fractions of the container, whose width and height are both 1.
	float const ch = ui.line_height();
	float const cw = ui.char_width(U'0');
	float const x0 = 0.5f * cw, y0 = 0.5f * ch;
	float const x1 = 1.0f - 0.5f * cw, y1 = 1.0f - 0.5f * ch;
	// Row labels end 5.5 characters from the box edge, which itself lies at 0.5, so they end at 6
	// and leave half a character before the cells.
	float const cells_x0 = 6.5f * cw, cells_x1 = 1.0f - cw;
	float const cells_y0 = 4.0f * ch, cells_y1 = 1.0f - ch;
	float const cell_w = (cells_x1 - cells_x0) / float(m_columns);
	float const cell_h = (cells_y1 - cells_y0) / float(m_columns);

	// the title, with what lies under the pointer
	std::string const tag = palette.device().tag();
	m_title = util::string_format(view_text(palette.indirect_entries() ? (indirect ? "[root%1$s] colors" : "[root%1$s] pens") : "[root%1$s]"), tag);
	s32 mx, my;
	float px, py;
	// The target may be null, so it is tested before the pointer position is used.
	render_target *const target = m_machine.ui_input().find_mouse(&mx, &my);
	if (target && target->point_to_container(mx, my, container, px, py)
			&& (px >= cells_x0) && (px <= cells_x1) && (py >= cells_y0) && (py <= cells_y1))
	{
		// The right and bottom edges count as inside, and there the division can yield m_columns
		// itself; the minimum keeps such a pointer in the last cell.
		int const col = std::min(int((px - cells_x0) / cell_w), m_columns - 1);
		int const row = std::min(int((py - cells_y0) / cell_h), m_columns - 1);
		int const index = row * m_columns + m_offset + col;
		// Empty cells after the last entry add nothing to the title, and no colour is looked up
		// for them.
		if (index < total)
		{
			rgb_t const c = colour_of(index);
			if (indirect)
			{
				// the pen table has one entry per pen: past it, no arrow
				if (u32(index) < palette.entries())
					m_title += util::string_format(" #%1$X \u2192 %2$X (A:%3$02X R:%4$02X G:%5$02X B:%6$02X)", index, palette.pen_indirect(u32(index)), c.a(), c.r(), c.g(), c.b());
				else
					m_title += util::string_format(" #%1$X (A:%2$02X R:%3$02X G:%4$02X B:%5$02X)", index, c.a(), c.r(), c.g(), c.b());
			}
			else
			{
				m_title += util::string_format(" #%1$X (A:%2$02X R:%3$02X G:%4$02X B:%5$02X)", index, c.a(), c.r(), c.g(), c.b());
			}
		}
	}

	// The title must be complete by now, since its width decides the box. The box is drawn first
	// so that labels and cells lie on top of it.
	float const box_x0 = draw_title(container, ui, x0, y0, x1, y1);
	draw_labels(container, ui, box_x0, y0, cells_x0, cells_y0, cell_w, cell_h, m_columns, m_columns, m_offset, m_columns, total);

	// the cells, each one rectangle of its colour made opaque
	for (int r = 0; r < m_columns; ++r)
	{
		for (int c = 0; c < m_columns; ++c)
		{
			int const index = r * m_columns + c + m_offset;
			if (index >= total)
				continue;
			// The stored alpha would let the box show through under alpha blending. The title
			// still reports the unmodified alpha.
			rgb_t const colour = colour_of(index) | 0xff000000;
			float const x = cells_x0 + float(c) * cell_w;
			float const y = cells_y0 + float(r) * cell_h;
			container.draw_quad(x, y, x + cell_w, y + cell_h, colour, nullptr, FLAGS_PLAIN);
		}
	}
}

// the title centred half a line below the box top, over a box widened for
// it; the result is the box's left edge
float gfx_viewer::draw_title(render_container &container, vorn_ui_manager &ui, float x0, float y0, float x1, float y1)
{
	float const ch = ui.line_height();
	float const cw = ui.char_width(U'0');
	float const title_width = ui.string_width(m_title);
	// Widens around the middle of the container, which suits boxes centred there. A title of 0.8
	// with characters of 0.02 turns a narrower box into one from 0.09 to 0.91.
	if (title_width + cw > x1 - x0)
	{
		x0 = 0.5f - 0.5f * (title_width + cw);
		x1 = 0.5f + 0.5f * (title_width + cw);
	}
	ui.draw_bordered_box(container, x0, y0, x1, y1, ui.colors().gfxviewer_bg_color());
	// The extra character of width is slack, so rounding in the measured width doesn't cut the
	// text.
	ui.draw_text_block(container, m_title, 0.5f - 0.5f * title_width, y0 + 0.5f * ch, title_width + cw, ui_text_flow::justify::left, ui_text_flow::wrap::never,
			vorn_ui_manager::draw_mode::normal, ui.colors().text_color(), 0);
	return x0;
}

// column digits over the cells and the first item of each row beside them,
// thinned out where cells are smaller than a character
void gfx_viewer::draw_labels(render_container &container, vorn_ui_manager &ui, float box_x0, float box_y0, float cells_x0, float cells_y0,
		float cell_w, float cell_h, int columns, int rows, int first, int step, int total)
{
	static char const hex[] = "0123456789ABCDEF";
	float const ch = ui.line_height();
	float const cw = ui.char_width(U'0');
	// How many columns to leave out after each labelled one: characters of 0.010 over cells of
	// 0.004 give 2, so every third column gets a digit. Cells at least as wide as a character
	// normally give 0.
	int const col_skip = (cell_w > 0.0f) ? int(cw / cell_w) : 0;
	for (int c = 0; c < columns; c += col_skip + 1)
	{
		// Shows the low hex digit of the column, so the digits repeat after 16 columns.
		float const x = cells_x0 + float(c) * cell_w;
		ui.draw_text_block(container, std::string(1, hex[c % 16]), x + (cell_w - cw) * 0.5f, box_y0 + 2.0f * ch, cw * 2.0f, ui_text_flow::justify::left,
				ui_text_flow::wrap::never, vorn_ui_manager::draw_mode::normal, ui.colors().text_color(), 0);
		if (col_skip)
		{
			// When columns are skipped, a dot halfway between digit and cells marks the one that
			// the digit belongs to. A line with equal ends draws it.
			float const dot_y = 0.5f * (box_y0 + 3.0f * ch + cells_y0);
			container.draw_line(x + 0.5f * cell_w, dot_y, x + 0.5f * cell_w, dot_y, 0.002f, rgb_t::white(), FLAGS_PLAIN);
		}
	}
	int const row_skip = (cell_h > 0.0f) ? int(ch / cell_h) : 0;
	for (int r = 0; r < rows; r += row_skip + 1)
	{
		// The step is the number of items in a row, so with a first item of 32 and 16 columns the
		// third row is labelled 40 in hex.
		int const index = first + r * step;
		if (index >= total)
			break;
		std::string const label = util::string_format("%5X", index);
		float const y = cells_y0 + float(r) * cell_h + 0.5f * cell_h - 0.5f * ch;
		float const width = ui.string_width(label);
		// The measured width is subtracted from a fixed right edge, so labels of different lengths
		// line up beside the cells. The left edge comes from draw_title, so they follow a box
		// widened for its title.
		ui.draw_text_block(container, label, box_x0 + 5.5f * cw - width, y, width + cw, ui_text_flow::justify::left, ui_text_flow::wrap::never,
				vorn_ui_manager::draw_mode::normal, ui.colors().text_color(), 0);
		if (row_skip)
		{
			float const dot_x = 0.5f * (box_x0 + 5.5f * cw + cells_x0);
			float const dot_y = cells_y0 + float(r) * cell_h + 0.5f * cell_h;
			container.draw_line(dot_x, dot_y, dot_x, dot_y, 0.002f, rgb_t::white(), FLAGS_PLAIN);
		}
	}
}

// a bitmap of a new size gets a new texture; the same size keeps both
void gfx_viewer::size_bitmap(u32 width, u32 height)
{
	// Returning here leaves m_bitmap_dirty alone, so an unchanged size alone causes no redraw.
	if (m_texture && u32(m_bitmap.width()) == width && u32(m_bitmap.height()) == height)
		return;
	render_manager &render = m_machine.render();
	// The old texture goes first, because it refers to the pixels that allocate is about to
	// replace.
	if (m_texture)
		render.release_texture(m_texture);
	m_bitmap.allocate(int(width), int(height));
	m_texture = render.texture_alloc();
	m_texture->assign_bitmap(m_bitmap, m_bitmap.cliprect(), TEXFORMAT_ARGB32);
	// The new pixels hold no picture yet. Callers therefore have to test the flag after this call,
	// not before.
	m_bitmap_dirty = true;
}

void gfx_viewer::draw_graphics(render_container &container, vorn_ui_manager &ui)
{
	graphics_set &set = m_sets[m_set_index];
	graphics_element &gfx = *set.decoder->gfx(int(m_element_index));
	element_settings &settings = set.elements[m_element_index];
	bool const swap = settings.rotation & ORIENTATION_SWAP_XY;
	// The tile's width as shown, after any swap of the axes, plus the one-pixel gap. The drawing
	// into the bitmap uses the same layout, which is what lets the pointer be mapped back to a
	// pixel.
	int const cell_x = (swap ? gfx.height() : gfx.width()) + 1;
	int const cell_y = (swap ? gfx.width() : gfx.height()) + 1;

	float const ch = ui.line_height();
	float const cw = ui.char_width(U'0');
	render_target *const target = m_machine.render().ui_target();
	float const target_w = target ? float(target->width()) : 0.0f;
	float const target_h = target ? float(target->height()) : 0.0f;
	m_title = util::string_format(view_text("[root%1$s] %2$d/%3$d"), set.decoder->device().tag(), m_element_index, set.count - 1);

	// a target without pixels has no room for cells: the box alone
	if (target_w <= 0.0f || target_h <= 0.0f)
	{
		draw_title(container, ui, 0.5f - 3.25f * cw, 0.5f - 2.0f * ch, 0.5f + 3.25f * cw, 0.5f + 2.0f * ch);
		// Keys still work without a drawable target, with one row standing in for the height of a
		// page.
		graphics_keys(1);
		return;
	}

	// the widest grid whose tiles are at least a quarter pixel each
	float const space_w = target_w * (1.0f - 7.5f * cw);
	float const space_h = target_h * (1.0f - 5.0f * ch);
	int n = settings.columns;
	// With 600 pixels for 16 columns of 17 pixels the scale is about 2.2, or 2 when whole scales
	// are asked for.
	auto scale_for = [&] (int columns)
	{
		float const scale = space_w / float(columns * cell_x);
		return settings.integer_scale ? std::floor(scale) : scale;
	};
	float scale;
	if (n < 2)
	{
		n = std::max(n, 1);
		scale = space_w / float(n * cell_x);
	}
	else
	{
		scale = scale_for(n);
		// Drops columns until tiles are large enough. A whole scale is 0 for anything below 1, so
		// in that mode the loop runs on until a scale of 1 fits or one column is left.
		while (scale < 0.25f && n > 1)
			scale = scale_for(--n);
		// Even a single column can be too wide for a whole scale. The fractional scale replaces
		// the 0, which would otherwise be a divisor below.
		if (scale == 0.0f)
			scale = space_w / float(n * cell_x);
	}
	int m = int(space_h / (float(cell_y) * scale));
	// Not even one row fits, so the height sets the scale instead and the columns are counted
	// again for the smaller tiles.
	if (m == 0)
	{
		m = 1;
		scale = space_h / float(cell_y);
		n = std::max(int(space_w / (float(cell_x) * scale)), 1);
	}
	// The result is written back, so the zoom keys continue from the number of columns actually
	// shown. It is capped at 255 because the setting is stored in a u8.
	settings.columns = u8(std::min(n, 255));

	float const area_w = std::min(float(n) * scale * float(cell_x), space_w);
	float const area_h = std::min(float(m) * scale * float(cell_y), space_h);
	// Six characters lie left of the cells and half a character right of them; likewise 3.5 lines
	// above and half a line below make up the 4 in the height.
	float const box_w = 6.5f * cw + area_w / target_w;
	float const box_h = 4.0f * ch + area_h / target_h;
	float const box_x0 = 0.5f - 0.5f * box_w, box_y0 = 0.5f - 0.5f * box_h;
	float const cells_x0 = box_x0 + 6.0f * cw, cells_y0 = box_y0 + 3.5f * ch;
	float const cells_x1 = cells_x0 + area_w / target_w, cells_y1 = cells_y0 + area_h / target_h;
	float const cell_w = (cells_x1 - cells_x0) / float(n);
	float const cell_h = (cells_y1 - cells_y0) / float(m);

	// what lies under the pointer
	s32 mx, my;
	float px, py;
	render_target *const mouse_target = m_machine.ui_input().find_mouse(&mx, &my);
	bool described = false;
	if (mouse_target && mouse_target->point_to_container(mx, my, container, px, py)
			&& (px >= cells_x0) && (px <= cells_x1) && (py >= cells_y0) && (py <= cells_y1))
	{
		int const col = std::min(int((px - cells_x0) / cell_w), n - 1);
		int const row = std::min(int((py - cells_y0) / cell_h), m - 1);
		int const code = row * n + col + settings.offset;
		// The remainder gives the position within one cell, in unscaled tile pixels as shown on
		// screen. The last column and row of a cell are the gap.
		int x = int((px - cells_x0) / (cell_w / float(cell_x))) % cell_x;
		int y = int((py - cells_y0) / (cell_h / float(cell_y))) % cell_y;
		// Past the last tile or on a gap there is no pixel to read, so the title falls back to the
		// element's description.
		if (u32(code) < gfx.elements() && x < cell_x - 1 && y < cell_y - 1)
		{
			// cell_x includes the gap, so the mirrored position is the width minus 1 minus x: for
			// a tile 8 wide, cell_x is 9 and 0 becomes 7.
			if (settings.rotation & ORIENTATION_FLIP_X)
				x = cell_x - x - 2;
			if (settings.rotation & ORIENTATION_FLIP_Y)
				y = cell_y - y - 2;
			// Flips are undone before the swap, in the same order as update_graphics_bitmap
			// applies them; the other way round would name the wrong pixel for a turned tile.
			if (swap)
				std::swap(x, y);
			u8 const pixel = gfx.get_data(u32(code))[y * gfx.rowbytes() + x];
			// With a granularity of 16, colour 3, a base of 0 and pixel value 5 the pen is 53,
			// printed as 35 in hex.
			u32 const pen = gfx.granularity() * settings.colour + gfx.colorbase() + pixel;
			m_title += util::string_format(" #%1$X:%2$X (%3$d %4$d) = %5$X", code, settings.colour, x, y, pen);
			described = true;
		}
	}
	if (!described)
		m_title += util::string_format(view_text(" %1$d\u00d7%2$d color %3$X/%4$X"), gfx.width(), gfx.height(), settings.colour, settings.colour_count);

	float const label_x0 = draw_title(container, ui, box_x0, box_y0, box_x0 + box_w, box_y0 + box_h);
	draw_labels(container, ui, label_x0, box_y0, cells_x0, cells_y0, cell_w, cell_h, n, m, settings.offset, n, int(gfx.elements()));
	// Must come before the quad, as it creates the texture at first use and replaces it when the
	// grid changes size.
	update_graphics_bitmap(n, m);
	container.draw_quad(cells_x0, cells_y0, cells_x1, cells_y1, rgb_t::white(), m_texture, FLAGS_PLAIN);

	// Passes the rows just drawn, so that a page step moves by exactly what was visible.
	graphics_keys(m);
}

// hot path while the machine runs: every tile of the grid, every frame
void gfx_viewer::update_graphics_bitmap(int columns, int rows)
{
	graphics_set &set = m_sets[m_set_index];
	graphics_element &gfx = *set.decoder->gfx(int(m_element_index));
	element_settings const &settings = set.elements[m_element_index];
	bool const swap = settings.rotation & ORIENTATION_SWAP_XY;
	bool const flip_x = settings.rotation & ORIENTATION_FLIP_X;
	bool const flip_y = settings.rotation & ORIENTATION_FLIP_Y;
	int const tile_w = swap ? gfx.height() : gfx.width();
	int const tile_h = swap ? gfx.width() : gfx.height();
	// Sizes are in tile pixels, not screen pixels; the scaling is left to the quad. A change of
	// size also sets the flag tested next.
	size_bitmap(u32(columns * (tile_w + 1)), u32(rows * (tile_h + 1)));
	if (!m_bitmap_dirty)
		return;

	// Zero is fully transparent in this format, so gaps and cells past the last tile show the box
	// behind them.
	m_bitmap.fill(0);
	rgb_t const *const pens = (settings.palette && settings.palette->palette()) ? settings.palette->palette()->entry_list_adjusted() : nullptr;
	u32 const pen_count = settings.palette ? settings.palette->entries() : 0;
	// The first pen of the chosen colour; pixel values are added to it.
	u32 const base = gfx.colorbase() + gfx.granularity() * settings.colour;
	for (int r = 0; r < rows; ++r)
	{
		for (int c = 0; c < columns; ++c)
		{
			u32 const code = u32(settings.offset + r * columns + c);
			if (code >= gfx.elements())
				continue;
			u8 const *const data = gfx.get_data(code);
			int const rowbytes = int(gfx.rowbytes());
			for (int y = 0; y < tile_h; ++y)
			{
				u32 *const dest = &m_bitmap.pix(r * (tile_h + 1) + y, c * (tile_w + 1));
				// Flips apply to the position as shown, and with swap the shown column then
				// selects the source row. The loops run over the destination, so each pixel of the
				// tile is written once.
				int const sy = flip_y ? (tile_h - 1 - y) : y;
				for (int x = 0; x < tile_w; ++x)
				{
					int const sx = flip_x ? (tile_w - 1 - x) : x;
					u8 const pixel = swap ? data[sx * rowbytes + sy] : data[sy * rowbytes + sx];
					u32 const pen = base + pixel;
					// Pens past the palette, or a missing palette, come out as opaque black.
					// Forcing the alpha keeps a tile's pixels distinct from the transparent gaps.
					dest[x] = ((pens && pen < pen_count) ? u32(pens[pen]) : 0) | 0xff000000;
				}
			}
		}
	}
	// Assigned again after each redraw, which also restores this format if the tilemap page last
	// used the texture with another one.
	m_texture->assign_bitmap(m_bitmap, m_bitmap.cliprect(), TEXFORMAT_ARGB32);
	m_bitmap_dirty = false;
}

void gfx_viewer::graphics_keys(int rows_shown)
{
	ui_input_manager &input = m_machine.ui_input();
	// Pointers instead of references, because a group key can move to another element and both are
	// then fetched again.
	graphics_set *set = &m_sets[m_set_index];
	element_settings *settings = &set->elements[m_element_index];
	bool const shift = either_pressed(m_machine.input(), ITEM_ID_LSHIFT, ITEM_ID_RSHIFT);
	bool dirty = false;

	// Steps back through the elements of a set, then to the last element of the set before; at the
	// very first element the position stays.
	if (input.pressed(IPT_UI_PREV_GROUP))
	{
		if (m_element_index > 0)
			--m_element_index;
		else if (m_set_index > 0)
			m_element_index = m_sets[--m_set_index].count - 1u;
		dirty = true;
	}
	if (input.pressed(IPT_UI_NEXT_GROUP))
	{
		if (m_element_index + 1 < set->count)
			++m_element_index;
		else if (m_set_index + 1 < m_sets.size())
		{
			++m_set_index;
			m_element_index = 0;
		}
		dirty = true;
	}
	// Everything below must act on the element now selected, whose columns, offset and colour are
	// its own.
	set = &m_sets[m_set_index];
	settings = &set->elements[m_element_index];
	graphics_element &gfx = *set->decoder->gfx(int(m_element_index));
	int const n = settings->columns;

	if (input.pressed(IPT_UI_ZOOM_OUT))
	{
		// Zooming out adds a column, up to 128. The next drawing may lower the number again if the
		// tiles would get too small.
		if (n < 128)
			settings->columns = u8(n + 1);
		// Each zoom key sets the scaling mode anew: with shift held the scale is whole, without it
		// fractional.
		settings->integer_scale = shift;
		dirty = true;
	}
	if (input.pressed(IPT_UI_ZOOM_IN))
	{
		if (n > 2)
			settings->columns = u8(n - 1);
		settings->integer_scale = shift;
		dirty = true;
	}
	if (input.pressed(IPT_UI_ZOOM_DEFAULT))
	{
		settings->columns = 16;
		settings->integer_scale = shift;
		dirty = true;
	}
	if (input.pressed(IPT_UI_ROTATE))
	{
		settings->rotation = quarter_turn(settings->rotation);
		dirty = true;
	}

	// Taken after the element switch, so the comparison at the end sees only scrolling within this
	// element.
	s32 const before = settings->offset;
	int const tiles = int(gfx.elements());
	if (input.pressed_repeat(IPT_UI_UP, 4))
		settings->offset -= n;
	if (input.pressed_repeat(IPT_UI_DOWN, 4))
		settings->offset += n;
	if (input.pressed_repeat(IPT_UI_PAGE_UP, 6))
		settings->offset -= n * rows_shown;
	if (input.pressed_repeat(IPT_UI_PAGE_DOWN, 6))
		settings->offset += n * rows_shown;
	if (input.pressed_repeat(IPT_UI_HOME, 4))
		settings->offset = 0;
	// One past the last tile, left for the limit below to correct.
	if (input.pressed_repeat(IPT_UI_END, 4))
		settings->offset = tiles;
	// At least 1, as it is the divisor for both colour keys.
	u32 const colours = std::max<u32>(settings->colour_count, 1);
	if (input.pressed_repeat(IPT_UI_LEFT, 4))
	{
		// Adding colours - 1 steps back without going below zero: with 16 colours, 0 becomes 15
		// and 5 becomes 4.
		settings->colour = (settings->colour + colours - 1) % colours;
		dirty = true;
	}
	if (input.pressed_repeat(IPT_UI_RIGHT, 4))
	{
		settings->colour = (settings->colour + 1) % colours;
		dirty = true;
	}

	// the last screen ends with the last row that holds a tile
	int const rows = (tiles + n - 1) / n;
	// With 1000 tiles in 16 columns there are 63 rows; showing 10 of them limits the offset to 53
	// * 16 = 848.
	if (n * rows < n * rows_shown + settings->offset)
		settings->offset = (rows - rows_shown) * n;
	// Needed after the limit above, which is negative when all rows fit on one screen.
	if (settings->offset < 0)
		settings->offset = 0;
	if (dirty || settings->offset != before)
		m_bitmap_dirty = true;
}

void gfx_viewer::draw_tilemap(render_container &container, vorn_ui_manager &ui)
{
	tilemap_settings &settings = m_tilemaps[m_tilemap_index];
	tilemap_t &tilemap = *settings.tilemap;
	bool const swap = settings.rotation & ORIENTATION_SWAP_XY;
	// The size as seen on screen, so a swapped orientation exchanges width and height. The title
	// keeps the tilemap's own order.
	u32 const map_w = swap ? tilemap.height() : tilemap.width();
	u32 const map_h = swap ? tilemap.width() : tilemap.height();

	float const ch = ui.line_height();
	float const cw = ui.char_width(U'0');
	render_target *const target = m_machine.render().ui_target();
	float const target_w = target ? float(target->width()) : 0.0f;
	float const target_h = target ? float(target->height()) : 0.0f;
	int const count = int(m_tilemaps.size());
	m_title = (settings.categories == ALL_CATEGORIES)
			? util::string_format(view_text("Tilemap %1$d/%2$d "), m_tilemap_index + 1, count)
			: util::string_format(view_text("Tilemap %1$d/%2$d category %3$u"), m_tilemap_index + 1, count, settings.categories);

	// a target or a map without pixels: the box alone
	if (target_w <= 0.0f || target_h <= 0.0f || !map_w || !map_h)
	{
		m_title += util::string_format(view_text(" %1$d\u00d7%2$d origin (%3$d %4$d)"), tilemap.width(), tilemap.height(), settings.x_offset, settings.y_offset);
		draw_title(container, ui, 0.5f * cw, 0.5f * ch, 1.0f - 0.5f * cw, 1.0f - 0.5f * ch);
		// No scale was worked out on this path, so the keys treat the map as shown at 1.
		tilemap_keys(1.0f);
		return;
	}

	// Screen pixels left after a character at either side and 3.5 lines for title and margins.
	u32 const space_w = u32(target_w * (1.0f - 2.0f * cw));
	u32 const space_h = u32(target_h * (1.0f - 3.5f * ch));
	float scale;
	// Integer division picks the largest whole scale at which both sides fit: a 512 by 256 map in
	// 1200 by 900 pixels gives the smaller of 2 and 3. A map too big for the space would give 0,
	// so it is raised to 1 and the map is cropped.
	if (settings.expand_to_fit)
		scale = float(std::max<u32>(std::min(space_h / map_h, space_w / map_w), 1));
	else
		scale = settings.zoom_is_divisor ? 1.0f / float(settings.zoom) : float(settings.zoom);
	// At larger zooms the map can exceed the space; the part shown is then cut to it, and
	// scrolling reaches the rest.
	u32 const shown_w = std::min(space_w, u32(std::lround(float(map_w) * scale)));
	u32 const shown_h = std::min(space_h, u32(std::lround(float(map_h) * scale)));

	float const area_w = float(shown_w) / target_w, area_h = float(shown_h) / target_h;
	float const map_x0 = cw + 0.5f * ((1.0f - 2.0f * cw) - area_w);
	float const map_y0 = 2.5f * ch + 0.5f * ((1.0f - 3.5f * ch) - area_h);
	float const map_x1 = map_x0 + area_w, map_y1 = map_y0 + area_h;

	// what lies under the pointer
	s32 mx, my;
	float px, py;
	render_target *const mouse_target = m_machine.ui_input().find_mouse(&mx, &my);
	if (mouse_target && mouse_target->point_to_container(mx, my, container, px, py)
			&& (px >= map_x0) && (px <= map_x1) && (py >= map_y0) && (py <= map_y1))
	{
		// Screen pixels from the corner of the shown area, before the scale is taken out.
		s32 x = s32((px - map_x0) * target_w);
		s32 y = s32((py - map_y0) * target_h);
		// The orientation is undone on the screen side, flips first and then the swap, because the
		// scroll offsets added below are in the map's own axes.
		if (settings.rotation & ORIENTATION_FLIP_X)
			x = s32(shown_w) - x - 1;
		if (settings.rotation & ORIENTATION_FLIP_Y)
			y = s32(shown_h) - y - 1;
		if (swap)
			std::swap(x, y);
		x = s32(std::lround(float(x) / scale)) + settings.x_offset;
		y = s32(std::lround(float(y) / scale)) + settings.y_offset;
		// The offset can push the position past the edge, where the map repeats, so the tile index
		// wraps: column 66 of a 64-column map is column 2.
		u32 const col = (u32(std::max(x, 0)) / tilemap.tilewidth()) % tilemap.cols();
		u32 const row = (u32(std::max(y, 0)) / tilemap.tileheight()) % tilemap.rows();
		int gfxnum;
		u32 code, colour;
		tilemap.tile_info_at(col, row, gfxnum, code, colour);
		// Prints the top left pixel of the tile, not the pixel under the pointer.
		m_title += util::string_format(" (%1$u %2$u) = GFX%3$u #%4$X:%5$X", col * tilemap.tilewidth(), row * tilemap.tileheight(), u32(gfxnum), code, colour);
	}
	else
	{
		m_title += util::string_format(view_text(" %1$d\u00d7%2$d origin (%3$d %4$d)"), tilemap.width(), tilemap.height(), settings.x_offset, settings.y_offset);
	}

	draw_title(container, ui, map_x0 - 0.5f * cw, map_y0 - 2.0f * ch, map_x1 + 0.5f * cw, map_y1 + 0.5f * ch);
	// Converts the shown size back into map pixels: 1000 screen pixels at a scale of 2 need a
	// bitmap 500 wide. Small zooms could round to 0, hence the minimum of 1.
	update_tilemap_bitmap(std::max<u32>(u32(std::lround(float(shown_w) / scale)), 1), std::max<u32>(u32(std::lround(float(shown_h) / scale)), 1));
	// The orientation goes into the quad's flags here, unlike the graphics page, which turns the
	// tiles while filling its bitmap.
	container.draw_quad(map_x0, map_y0, map_x1, map_y1, rgb_t::white(), m_texture, FLAGS_PLAIN | settings.rotation);

	tilemap_keys(scale);
}

void gfx_viewer::update_tilemap_bitmap(u32 width, u32 height)
{
	tilemap_settings const &settings = m_tilemaps[m_tilemap_index];
	// The caller passes the size as seen on screen, but the bitmap is filled in the map's own
	// axes.
	if (settings.rotation & ORIENTATION_SWAP_XY)
		std::swap(width, height);
	size_bitmap(width, height);
	if (!m_bitmap_dirty)
		return;

	m_bitmap.fill(0);
	// Without a screen the cleared bitmap is shown as it is.
	if (m_has_screen)
		settings.tilemap->draw_for_viewer(m_bitmap, u32(settings.x_offset), u32(settings.y_offset), settings.categories);
	m_texture->assign_bitmap(m_bitmap, m_bitmap.cliprect(), TEXFORMAT_RGB32);
	m_bitmap_dirty = false;
}

void gfx_viewer::tilemap_keys(float scale)
{
	ui_input_manager &input = m_machine.ui_input();
	input_manager &keys = m_machine.input();
	bool dirty = false;

	// Moving to another tilemap comes first, so that the remaining keys change the newly selected
	// one. Unlike the graphics page, pressing at either end doesn't cause a redraw.
	if (input.pressed(IPT_UI_PREV_GROUP) && m_tilemap_index > 0)
	{
		--m_tilemap_index;
		dirty = true;
	}
	if (input.pressed(IPT_UI_NEXT_GROUP) && m_tilemap_index + 1 < m_tilemaps.size())
	{
		++m_tilemap_index;
		dirty = true;
	}
	tilemap_settings &settings = m_tilemaps[m_tilemap_index];
	tilemap_t &tilemap = *settings.tilemap;

	auto show_zoom = [this, &settings] ()
	{
		if (settings.zoom_is_divisor)
			m_machine.show_popup_message(view_text("Zoom = 1/%1$d"), settings.zoom);
		else
			m_machine.show_popup_message(view_text("Zoom = %1$d"), settings.zoom);
	};
	if (input.pressed(IPT_UI_ZOOM_OUT))
	{
		// Leaving the fitted mode starts from the scale on screen: a fit of 3 becomes 2, and a fit
		// of 1 becomes 1/2.
		if (settings.expand_to_fit)
		{
			settings.expand_to_fit = false;
			u32 const fitted = u32(std::lround(scale));
			settings.zoom_is_divisor = fitted <= 1;
			settings.zoom = (fitted <= 1) ? 2 : fitted - 1;
			show_zoom();
			dirty = true;
		}
		else if (settings.zoom_is_divisor)
		{
			// The smallest zoom is 1/8.
			if (settings.zoom < 8)
			{
				++settings.zoom;
				show_zoom();
				dirty = true;
			}
		}
		else
		{
			// Passing below 1 switches to divisors, starting at 2. A divisor of 1 is not used,
			// which the zooming in below relies on.
			if (settings.zoom == 1)
			{
				settings.zoom = 2;
				settings.zoom_is_divisor = true;
			}
			else
			{
				--settings.zoom;
			}
			show_zoom();
			dirty = true;
		}
	}
	if (input.pressed(IPT_UI_ZOOM_IN))
	{
		if (settings.expand_to_fit)
		{
			settings.expand_to_fit = false;
			// One step above the fitted scale, but at most 8, so a fit of 10 goes down to 8.
			settings.zoom = std::min<u32>(u32(std::lround(scale)) + 1, 8);
			settings.zoom_is_divisor = false;
			show_zoom();
			dirty = true;
		}
		else if (settings.zoom_is_divisor)
		{
			// From 1/2 the divisor reaches 1 and the zoom becomes a plain factor of 1. As divisors
			// start at 2, the decrement can't reach 0.
			if (--settings.zoom == 1)
				settings.zoom_is_divisor = false;
			show_zoom();
			dirty = true;
		}
		else if (settings.zoom < 8)
		{
			++settings.zoom;
			show_zoom();
			dirty = true;
		}
	}
	if (input.pressed(IPT_UI_ZOOM_DEFAULT) && !settings.expand_to_fit)
	{
		settings.expand_to_fit = true;
		m_machine.show_popup_message(view_text("Expand to fit"));
		dirty = true;
	}
	if (input.pressed(IPT_UI_ROTATE))
	{
		settings.rotation = quarter_turn(settings.rotation);
		dirty = true;
	}
	if (input.pressed(IPT_UI_HOME))
	{
		settings.x_offset = settings.y_offset = 0;
		dirty = true;
	}
	// The choices form one line, all categories and then 0 to 15, with no wrapping at either end.
	// Page up moves towards all categories.
	if (input.pressed(IPT_UI_PAGE_UP))
	{
		if (settings.categories == 0)
		{
			settings.categories = ALL_CATEGORIES;
			m_machine.show_popup_message(view_text("All categories"));
			dirty = true;
		}
		else if (settings.categories != ALL_CATEGORIES)
		{
			--settings.categories;
			m_machine.show_popup_message(view_text("Category %1$d"), settings.categories);
			dirty = true;
		}
	}
	if (input.pressed(IPT_UI_PAGE_DOWN))
	{
		if (settings.categories == ALL_CATEGORIES)
		{
			settings.categories = 0;
			m_machine.show_popup_message(view_text("Category %1$d"), settings.categories);
			dirty = true;
		}
		else if (settings.categories < 15)
		{
			++settings.categories;
			m_machine.show_popup_message(view_text("Category %1$d"), settings.categories);
			dirty = true;
		}
	}

	// eight pixels a step, 64 with control, one with shift
	s32 step = 8;
	// Control is tested first, so it wins when shift is held as well.
	if (either_pressed(keys, ITEM_ID_LCONTROL, ITEM_ID_RCONTROL))
		step = 64;
	else if (either_pressed(keys, ITEM_ID_LSHIFT, ITEM_ID_RSHIFT))
		step = 1;
	bool const swap = settings.rotation & ORIENTATION_SWAP_XY;
	// The keys follow directions on screen. With the axes swapped, up and down therefore change
	// the map's x offset, and a flipped axis reverses its step.
	s32 &vertical = swap ? settings.x_offset : settings.y_offset;
	s32 &horizontal = swap ? settings.y_offset : settings.x_offset;
	s32 const v_step = (settings.rotation & ORIENTATION_FLIP_Y) ? -step : step;
	s32 const h_step = (settings.rotation & ORIENTATION_FLIP_X) ? -step : step;
	s32 const old_x = settings.x_offset, old_y = settings.y_offset;
	if (input.pressed_repeat(IPT_UI_UP, 4))
		vertical -= v_step;
	if (input.pressed_repeat(IPT_UI_DOWN, 4))
		vertical += v_step;
	if (input.pressed_repeat(IPT_UI_LEFT, 6))
		horizontal -= h_step;
	if (input.pressed_repeat(IPT_UI_RIGHT, 6))
		horizontal += h_step;

	// the map repeats: offsets wrap within its size
	auto wrap = [] (s32 value, u32 size) { return size ? s32(((value % s32(size)) + s32(size)) % s32(size)) : 0; };
	// The remainder of a negative number is negative in C++, so the size is added before a second
	// one: -8 in a map 512 wide becomes 504, while 512 becomes 0. A size of 0 gives 0 instead of a
	// division by zero.
	settings.x_offset = wrap(settings.x_offset, tilemap.width());
	settings.y_offset = wrap(settings.y_offset, tilemap.height());
	// Compared after wrapping, so a step that leads back to the same offset, such as 64 on a map
	// 64 wide, needs no redraw.
	if (dirty || settings.x_offset != old_x || settings.y_offset != old_y)
		m_bitmap_dirty = true;
}
