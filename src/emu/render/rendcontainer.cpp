// Render containers: lines, quads and characters in unit coordinates, the
// user settings and the colour lookups built from them, and overlays.

#include "render/render.h"

#include "render/rendfont.h"

#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "screen.h"

#include <algorithm>
#include <cmath>


//**************************************************************************
//  render_container
//**************************************************************************

render_container::render_container(render_manager &manager, screen_device *screen)
	: m_manager(manager)
	, m_screen(screen)
{
	if (screen)
	{
		emu_options const &options = manager.machine().options();
		m_user.m_orientation = screen->orientation();
		m_user.m_brightness = options.brightness();
		m_user.m_contrast = options.contrast();
		m_user.m_gamma = options.gamma();
	}
	// Needed without a screen too: adjust_color and adjusted_palette_table read these tables,
	// whatever settings the container has.
	recompute_lookups();
}

render_container::~render_container()
{
	clear_items();
	if (m_overlaytexture)
		m_manager.release_texture(m_overlaytexture);
	m_overlaytexture = nullptr;
}

// Takes an item from the pool and allocates only when the pool is empty. A recycled item still
// holds its previous values, so every field a draw call might leave alone is reset here; a field
// added to the item needs the same.
container_item &render_container::alloc_item(u8 type, float x0, float y0, float x1, float y1, rgb_t argb)
{
	container_item *item = m_item_pool.detach_head();
	if (!item)
		item = new container_item;

	item->type = type;
	item->bounds = render_bounds{ x0, y0, x1, y1 };
	item->color.a = float(argb.a()) * (1.0f / 255.0f);
	item->color.r = float(argb.r()) * (1.0f / 255.0f);
	item->color.g = float(argb.g()) * (1.0f / 255.0f);
	item->color.b = float(argb.b()) * (1.0f / 255.0f);
	item->flags = 0;
	item->internal = 0;
	item->width = 0.0f;
	item->texture = nullptr;
	m_itemlist.append(*item);
	return *item;
}

// Items go back to the pool rather than being freed, so a reference returned by an earlier draw
// call may later describe a different item.
void render_container::clear_items()
{
	m_item_pool.splice_all(m_itemlist);
}

container_item &render_container::draw_line(float x0, float y0, float x1, float y1, float width, rgb_t argb, u32 flags)
{
	container_item &item = alloc_item(container_item::LINE, x0, y0, x1, y1, argb);
	item.width = width;
	item.flags = flags;
	return item;
}

container_item &render_container::draw_quad(float x0, float y0, float x1, float y1, rgb_t argb, render_texture *texture, u32 flags)
{
	container_item &item = alloc_item(container_item::QUAD, x0, y0, x1, y1, argb);
	item.texture = texture;
	item.flags = flags;
	return item;
}

// Only the top-left corner is known at first; the font completes the bounds from the height and
// aspect, and they then place the quad.
container_item &render_container::draw_char(float x0, float y0, float height, float aspect, rgb_t argb, render_font &font, char32_t ch)
{
	render_bounds bounds{ x0, y0, 0.0f, 0.0f };
	render_texture *const texture = font.glyph_texture_and_bounds(height, aspect, ch, bounds);
	container_item &item = draw_quad(bounds.x0, bounds.y0, bounds.x1, bounds.y1, argb, texture, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA) | PRIMFLAG_PACKABLE);
	item.internal = container_item::INTERNAL_FLAG_CHAR;
	return item;
}

void render_container::apply_user_settings(user_settings const &settings)
{
	m_user = settings;
	recompute_lookups();
}

// Each table holds its values already shifted to their channel, so the parts are simply ORed
// together. Alpha passes through unchanged.
u32 render_container::adjust_color(rgb_t source) const
{
	return (u32(source) & 0xff000000)
			| u32(m_component_lookup[0x200 + source.r()])
			| u32(m_component_lookup[0x100 + source.g()])
			| u32(m_component_lookup[0x000 + source.b()]);
}

void render_container::recompute_lookups()
{
	for (int i = 0; i < 0x100; i++)
	{
		// Gamma comes first, then contrast as a factor and brightness as an offset around 1.0.
		// With gamma and contrast 1.0 and brightness 1.1, input 128 gives about 0.602, stored as
		// 153 (0x99), since the fraction is cut off.
		float v = std::pow(float(i) * 0.003921569f, 1.0f / m_user.m_gamma);
		v = v * m_user.m_contrast + m_user.m_brightness - 1.0f;
		v = std::clamp(v, 0.0f, 1.0f);
		u32 const adjusted = u32(v * 255.0f);
		m_component_lookup[0x000 + i] = rgb_t(adjusted);
		m_component_lookup[0x100 + i] = rgb_t(adjusted << 8);
		m_component_lookup[0x200 + i] = rgb_t(adjusted << 16);
		m_component_lookup[0x300 + i] = rgb_t(adjusted << 24);
	}

	// Must follow the loop above, because adjust_color reads the component tables just rebuilt.
	if (m_palclient)
	{
		color_palette const &palette = m_palclient->palette();
		rgb_t const *const source = palette.entry_list_adjusted();
		u32 const count = palette.max_index();
		if (!has_brightness_contrast_gamma_changes())
			std::copy_n(source, count, m_adjusted_palette.begin());
		else
			for (u32 i = 0; i < count; i++)
				m_adjusted_palette[i] = rgb_t(adjust_color(source[i]));
	}
}

rgb_t const *render_container::adjusted_palette_table(int texformat, u32 &out_length, color_palette *palette)
{
	switch (texformat)
	{
	case TEXFORMAT_PALETTE16:
		// The first palette passed in is the one tracked from then on; later calls ignore the
		// argument. The table has to be sized before recompute_lookups, which writes an entry for
		// each palette index.
		if (!m_palclient)
		{
			if (!palette)
			{
				out_length = 0;
				return nullptr;
			}
			m_palclient = std::make_unique<palette_change_tracker>(*palette);
			m_adjusted_palette.resize(palette->max_index());
			recompute_lookups();
		}
		out_length = u32(m_adjusted_palette.size());
		return m_adjusted_palette.data();

	case TEXFORMAT_RGB32:
	case TEXFORMAT_ARGB32:
	case TEXFORMAT_YUY16:
		// Four runs of 256 entries: blue, green, red, then the top byte.
		out_length = 0x400;
		return m_component_lookup;

	default:
		out_length = 0;
		return nullptr;
	}
}

// Refreshes just the entries reported as changed. Before a palette has been bound there is nothing
// to do.
void render_container::update_palette()
{
	if (!m_palclient)
		return;

	s32 lowest, highest;
	u32 const *const dirty = m_palclient->changed_entries(lowest, highest);
	if (!dirty)
		return;

	rgb_t const *const source = m_palclient->palette().entry_list_adjusted();
	if (!has_brightness_contrast_gamma_changes())
	{
		// The highest index is inclusive, hence the extra one.
		std::copy(source + lowest, source + highest + 1, m_adjusted_palette.begin() + lowest);
		return;
	}
	// One bit per entry, 32 to a word: changes from 40 to 70 visit words 1 and 2, and bit 8 of
	// word 1 is entry 40.
	for (s32 word = lowest / 32; word <= highest / 32; word++)
	{
		u32 bits = dirty[word];
		while (bits)
		{
			int const bit = std::countr_zero(bits);
			// Clears the lowest set bit, so the loop runs once per changed entry.
			bits &= bits - 1;
			u32 const index = u32(word) * 32 + bit;
			if (index < m_adjusted_palette.size())
				m_adjusted_palette[index] = rgb_t(adjust_color(source[index]));
		}
	}
}

// A null bitmap just removes the overlay. The previous texture is released first, as its pointer
// is about to be overwritten.
void render_container::replace_overlay(bitmap_argb32 *bitmap)
{
	if (m_overlaytexture)
		m_manager.release_texture(m_overlaytexture);
	m_overlaytexture = nullptr;

	m_overlaybitmap = bitmap;
	if (bitmap)
	{
		m_overlaytexture = m_manager.texture_alloc(&render_container::tile_overlay);
		m_overlaytexture->assign_bitmap(*bitmap, bitmap->cliprect(), TEXFORMAT_ARGB32);
	}
}

void render_container::tile_overlay(bitmap_argb32 &dest, bitmap_t &source, pixel_rect const &sbounds, void *param)
{
	// the whole source repeats from its top-left corner
	if (!source.valid() || source.width() <= 0 || source.height() <= 0)
	{
		dest.fill(0);
		return;
	}
	// The cast relies on replace_overlay, which attaches this scaler only to a texture given an
	// ARGB32 bitmap.
	bitmap_argb32 &src = static_cast<bitmap_argb32 &>(source);
	for (s32 y = 0; y < dest.height(); y++)
	{
		// Wrapping by remainder tiles without scaling: with a source 100 pixels wide, column 250
		// reads column 50.
		u32 const *const srow = &src.pix(y % src.height());
		u32 *const drow = &dest.pix(y);
		for (s32 x = 0; x < dest.width(); x++)
			drow[x] = srow[x % src.width()];
	}
}
