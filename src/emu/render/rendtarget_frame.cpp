// The frame build of a render target: the current view's items and
// containers into a primitive list, and the clear extents that leave only
// the uncovered parts of the target to be cleared.

#include "render/render.h"

#include "render/rendbounds.h"
#include "render/rendlay.h"
#include "render/rendutil.h"

#include "emucore.h"
#include "runtime/driver.h"
#include "runtime/machine.h"
#include "screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using render_detail::apply_orientation;
using render_detail::intersect_bounds;
using render_detail::normalize_bounds;
using render_detail::render_round_nearest;

namespace {

// one colour channel through a container's brightness, contrast and gamma
inline float apply_bcg(float value, render_container::user_settings const &settings)
{
	// With gamma, contrast and brightness all at 1 a value comes out unchanged; 0.5 with
	// brightness 1.2 gives 0.5 * 1 + 1.2 - 1 = 0.7. The max() keeps a negative base away from
	// pow(), which returns NaN for a negative base with a fractional exponent, and clamp() would
	// let that NaN through.
	float result = std::pow(std::max(value, 0.0f), 1.0f / settings.m_gamma) * settings.m_contrast + settings.m_brightness - 1.0f;
	return std::clamp(result, 0.0f, 1.0f);
}

} // anonymous namespace


//-------------------------------------------------
//  the frame build
//-------------------------------------------------

primitive_list *render_target::build_primitives()
{
	// The lists are used in turn, so the next two calls leave the one returned here alone and the
	// third builds into it again. A caller must be done with a list by then.
	primitive_list &list = m_primlist[m_listindex];
	m_listindex = (m_listindex + 1) % 3;
	// Held from here to the return. Another thread that holds this lock while it reads the list
	// makes the build wait before release_all() takes the old primitives away.
	std::lock_guard<std::recursive_mutex> guard(list.m_lock);
	list.release_all();

	// The fitted size is centred in the target: 1440 by 1080 visible in 1920 by 1080 gives xoffs
	// 240 and yoffs 0. The scales are whole pixel sizes, so positions multiplied by them later are
	// fractions of the visible area.
	s32 viswidth, visheight;
	fit_visible_area(m_width, m_height, m_pixel_aspect, m_orientation, viswidth, visheight);

	item_transform root_xform;
	root_xform.xoffs = float(m_width - viswidth) * 0.5f;
	root_xform.yoffs = float(m_height - visheight) * 0.5f;
	root_xform.xscale = float(viswidth);
	root_xform.yscale = float(visheight);
	root_xform.color = render_color{ 1.0f, 1.0f, 1.0f, 1.0f };
	root_xform.orientation = m_orientation;
	root_xform.no_center = false;

	if (m_manager.machine().phase() < MACHINE_PHASE_RESETTING)
	{
		// a grey frame with a black inside until the machine runs
		render_primitive *prim = list.alloc(render_primitive::QUAD);
		prim->bounds = render_bounds{ 0.0f, 0.0f, float(m_width), float(m_height) };
		prim->full_bounds = prim->bounds;
		prim->color = render_color{ 1.0f, 0.1f, 0.1f, 0.1f };
		prim->flags = PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);
		list.append(*prim);

		// The inner quad is one pixel smaller on each side; at a width or height of 1 its right or
		// bottom edge would come before its left or top one.
		if (m_width > 1 && m_height > 1)
		{
			prim = list.alloc(render_primitive::QUAD);
			prim->bounds = render_bounds{ 1.0f, 1.0f, float(m_width - 1), float(m_height - 1) };
			prim->full_bounds = prim->bounds;
			prim->color = render_color{ 1.0f, 0.0f, 0.0f, 0.0f };
			prim->flags = PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);
			list.append(*prim);
		}
	}
	else
	{
		// Without a current view no item is added, yet the user interface and the clear quads
		// still follow below.
		if (layout_view *const view = current_view())
		{
			view->prepare_items();
			for (layout_view_item *item : view->visible_items())
			{
				render_bounds bounds = item->bounds();
				apply_orientation(bounds, root_xform.orientation);

				item_transform item_xform;
				// min() and fabs() give the same rectangle whichever end the orientation has put
				// first. An item from 0.25 to 0.75 in a root 1440 wide at offset 240 gets xoffs
				// 0.25 * 1440 + 240 = 600 and xscale 720.
				item_xform.xoffs = std::min(bounds.x0, bounds.x1) * root_xform.xscale + root_xform.xoffs;
				item_xform.yoffs = std::min(bounds.y0, bounds.y1) * root_xform.yscale + root_xform.yoffs;
				item_xform.xscale = std::fabs(bounds.x1 - bounds.x0) * root_xform.xscale;
				item_xform.yscale = std::fabs(bounds.y1 - bounds.y0) * root_xform.yscale;
				render_color const color = item->color();
				item_xform.color.a = color.a * root_xform.color.a;
				item_xform.color.r = color.r * root_xform.color.r;
				item_xform.color.g = color.g * root_xform.color.g;
				item_xform.color.b = color.b * root_xform.color.b;
				item_xform.orientation = orientation_add(item->orientation(), root_xform.orientation);
				item_xform.no_center = false;

				// An item with a screen stays in this branch even if the screen has no container;
				// it then draws nothing and is not tried as an element.
				if (screen_device *const screen = item->screen())
				{
					if (render_container *const container = screen->container())
						append_container_primitives(list, root_xform, item_xform, *container, item->blend_mode());
				}
				else
				{
					append_element_primitives(list, item_xform, *item);
				}
			}
		}
	}

	// the user interface also before the reset phase: the start-up screens
	// (system information, warnings) run while the machine is still
	// starting, and wait for a key that a user can only press on what they
	// see
	if (is_ui_target())
	{
		// The interface spans the whole target and not the fitted view area, and it is added after
		// the view's items so that it is drawn over them.
		item_transform ui_xform;
		ui_xform.xoffs = 0.0f;
		ui_xform.yoffs = 0.0f;
		ui_xform.xscale = float(m_width);
		ui_xform.yscale = float(m_height);
		ui_xform.color = render_color{ 1.0f, 1.0f, 1.0f, 1.0f };
		ui_xform.orientation = m_orientation;
		ui_xform.no_center = false;
		append_container_primitives(list, root_xform, ui_xform, m_manager.ui_container(), BLENDMODE_ALPHA);
	}

	// Has to come last, since it walks the finished list from the front and then puts the clear
	// quads before it.
	optimize_and_clear(list);
	return &list;
}

// Turns the container's items into primitives placed by xform. The root transform matters only for
// vector items while m_transform_container is off. A blendmode of -1 leaves textured and vector
// buffer quads with the item's own mode.
void render_target::append_container_primitives(primitive_list &list, item_transform const &root_xform, item_transform const &xform, render_container &container, int blendmode)
{
	container.update_palette();

	// The limit is the item's rectangle before the container's scale and offset are applied, so a
	// container enlarged beyond its item is cut at the item's edge and does not spill over its
	// neighbours.
	render_bounds const cliprect = intersect_bounds(render_bounds{ xform.xoffs, xform.yoffs, xform.xoffs + xform.xscale, xform.yoffs + xform.yscale }, m_bounds);
	float const root_xoffs = root_xform.xoffs + std::fabs(root_xform.xscale - xform.xscale) * 0.5f;
	float const root_yoffs = root_xform.yoffs + std::fabs(root_xform.yscale - xform.yscale) * 0.5f;
	render_bounds const root_cliprect = intersect_bounds(render_bounds{ root_xoffs, root_yoffs, root_xoffs + root_xform.xscale, root_yoffs + root_xform.yscale }, m_bounds);

	// the container's own scale and offset on top of the item's placement
	item_transform container_xform;
	{
		int const orientation = orientation_add(container.orientation(), xform.orientation);
		float xscale, yscale, xoffs, yoffs;
		// The container's settings are in its own axes. When the axes are swapped its vertical
		// scale and offset act on the target's horizontal, and a flip turns the direction of an
		// offset round.
		if (orientation & ORIENT_SWAP_XY)
		{
			xscale = container.yscale();
			yscale = container.xscale();
			xoffs = container.yoffset();
			yoffs = container.xoffset();
		}
		else
		{
			xscale = container.xscale();
			yscale = container.yscale();
			xoffs = container.xoffset();
			yoffs = container.yoffset();
		}
		if (orientation & ORIENT_FLIP_X)
			xoffs = -xoffs;
		if (orientation & ORIENT_FLIP_Y)
			yoffs = -yoffs;
		// Drops the container's scale and offset but not its orientation, which is still stored in
		// container_xform below.
		if (!m_transform_container)
		{
			xscale = yscale = 1.0f;
			xoffs = yoffs = 0.0f;
		}
		container_xform.xscale = xform.xscale * xscale;
		container_xform.yscale = xform.yscale * yscale;
		if (xform.no_center)
		{
			container_xform.xoffs = xform.xscale * xoffs + xform.xoffs;
			container_xform.yoffs = xform.yscale * yoffs + xform.yoffs;
		}
		else
		{
			// Keeps a scaled container centred: at xform.xscale 800 and a scale of 0.5 the term is
			// 800 * (0.5 - 0.25) = 200, so the 400 pixel picture has 200 pixels on either side.
			// With no_center it would start at the left edge instead.
			container_xform.xoffs = xform.xscale * (0.5f - 0.5f * xscale + xoffs) + xform.xoffs;
			container_xform.yoffs = xform.yscale * (0.5f - 0.5f * yscale + yoffs) + xform.yoffs;
		}
		container_xform.color = xform.color;
		container_xform.orientation = orientation;
	}

	render_container::user_settings const &settings = container.get_user_settings();
	for (container_item &curitem : container.items())
	{
		// A copy, because apply_orientation() changes its argument and the container's item has to
		// stay as it is for the next frame.
		render_bounds bounds = curitem.bounds;
		apply_orientation(bounds, container_xform.orientation);

		float xoffs = container_xform.xoffs, yoffs = container_xform.yoffs;
		// With the container transform off, vector items take the root offsets and the root clip
		// rectangle, while their scale still comes from container_xform.
		bool const vector_root = !m_transform_container && (curitem.flags & PRIMFLAG_VECTOR_MASK);
		if (vector_root)
		{
			xoffs = root_xoffs;
			yoffs = root_yoffs;
		}

		render_primitive *const prim = list.alloc(render_primitive::INVALID);
		prim->container = &container;
		// Each edge is rounded from its final position, so two items that share an edge round it
		// to the same pixel and leave neither a gap nor an overlap.
		prim->bounds.x0 = float(render_round_nearest(xoffs + bounds.x0 * container_xform.xscale));
		prim->bounds.y0 = float(render_round_nearest(yoffs + bounds.y0 * container_xform.yscale));
		// With a width of 7.4, rounding both edges gives 17 - 10 = 7 pixels at position 10.0 but
		// 18 - 10 = 8 at 10.4. Rounding the width by itself gives 7 in both places, so a letter
		// does not change its size within a line of text.
		if (curitem.internal & container_item::INTERNAL_FLAG_CHAR)
		{
			// glyphs keep their rounded size wherever they fall
			prim->bounds.x1 = prim->bounds.x0 + float(render_round_nearest((bounds.x1 - bounds.x0) * container_xform.xscale));
			prim->bounds.y1 = prim->bounds.y0 + float(render_round_nearest((bounds.y1 - bounds.y0) * container_xform.yscale));
		}
		else
		{
			prim->bounds.x1 = float(render_round_nearest(xoffs + bounds.x1 * container_xform.xscale));
			prim->bounds.y1 = float(render_round_nearest(yoffs + bounds.y1 * container_xform.yscale));
		}
		prim->color.a = container_xform.color.a * curitem.color.a;
		prim->color.r = container_xform.color.r * curitem.color.r;
		prim->color.g = container_xform.color.g * curitem.color.g;
		prim->color.b = container_xform.color.b * curitem.color.b;
		// Taken before normalize_bounds() and the clipping, which work on bounds. It therefore
		// holds the unclipped rectangle, with its ends still in the order the orientation left
		// them.
		prim->full_bounds = prim->bounds;

		// Starts as true so that an item type the switch does not handle reaches
		// append_or_return() as clipped; its primitive type would still be INVALID, which
		// optimize_and_clear() rejects with an exception.
		bool clipped = true;
		switch (curitem.type)
		{
		case container_item::LINE:
			// Lines put alpha through the settings as well, unlike the untextured quads below,
			// which change red, green and blue alone. The blendmode argument has no effect on
			// lines; their flags come from the item.
			prim->color.a = apply_bcg(prim->color.a, settings);
			prim->color.r = apply_bcg(prim->color.r, settings);
			prim->color.g = apply_bcg(prim->color.g, settings);
			prim->color.b = apply_bcg(prim->color.b, settings);
			prim->type = render_primitive::LINE;
			prim->flags |= curitem.flags;
			// The smaller scale is used, so a line is equally thick in both directions: 0.002 at
			// 1440 by 1080 gives 2.16 pixels.
			prim->width = curitem.width * std::min(container_xform.xscale, container_xform.yscale);
			clipped = clip_line(prim->bounds, vector_root ? root_cliprect : cliprect);
			break;

		case container_item::QUAD:
			prim->type = render_primitive::QUAD;
			prim->flags |= PRIMFLAG_TYPE_QUAD;
			// Orientation can leave x1 below x0. The texture size below is taken from the
			// differences, and a negative one would be clamped to 0.
			normalize_bounds(prim->bounds);
			if (curitem.texture)
			{
				int const finalorient = orientation_add(PRIMFLAG_GET_TEXORIENT(curitem.flags), container_xform.orientation);
				float const dx = prim->bounds.x1 - prim->bounds.x0, dy = prim->bounds.y1 - prim->bounds.y0;
				// The texture is asked for in its own axes, so with swapped axes a quad of 768 by
				// 1024 needs a picture of 1024 by 768. The casts lose nothing, as the edges are
				// already whole numbers.
				s32 width = s32((finalorient & ORIENT_SWAP_XY) ? dy : dx);
				s32 height = s32((finalorient & ORIENT_SWAP_XY) ? dx : dy);
				width = std::clamp<s32>(width, 0, m_maxtexwidth);
				height = std::clamp<s32>(height, 0, m_maxtexheight);
				curitem.texture->get_scaled(u32(width), u32(height), prim->texture, list);

				texture_format const format = curitem.texture->format();
				// The settings reach a textured quad through a colour table and not through its
				// colour. PALETTE16 needs a table in any case, because its pixels are indexes; the
				// direct formats get one here only when brightness, contrast or gamma has been
				// changed.
				switch (format)
				{
				case TEXFORMAT_PALETTE16:
				{
					bitmap_t *const bitmap = curitem.texture->bitmap();
					prim->texture.palette = container.adjusted_palette_table(TEXFORMAT_PALETTE16, prim->texture.palette_length, bitmap ? bitmap->palette() : nullptr);
					break;
				}
				case TEXFORMAT_RGB32:
				case TEXFORMAT_ARGB32:
				case TEXFORMAT_YUY16:
					if (container.has_brightness_contrast_gamma_changes())
						prim->texture.palette = container.adjusted_palette_table(format, prim->texture.palette_length);
					break;
				default:
					break;
				}
				// the table's colours may change while the picture stays
				if (prim->texture.palette && curitem.texture->owner_reports_changes())
					prim->texture.seqid = curitem.texture->next_sequence();

				prim->texcoords = render_orientation_texcoords[finalorient & ORIENTATION_MASK];
				// The texture coordinates are clipped together with the bounds, so a quad cut at
				// the edge shows part of its picture instead of the whole picture squeezed into
				// the rest.
				clipped = clip_quad(prim->bounds, cliprect, &prim->texcoords);
				// The item's low twelve flag bits are dropped, and the orientation and format
				// worked out here are put in. They have to describe the texture as it was fetched
				// above.
				prim->flags |= (curitem.flags & ~u32(0xfff)) | PRIMFLAG_TEXORIENT(finalorient) | PRIMFLAG_TEXFORMAT(format)
						| ((blendmode != -1) ? PRIMFLAG_BLENDMODE(u32(blendmode)) : (curitem.flags & PRIMFLAG_BLENDMODE_MASK));
			}
			else
			{
				// There is no texture and so no colour table to carry the settings, which is why
				// they are applied to the colour itself.
				prim->color.r = apply_bcg(prim->color.r, settings);
				prim->color.g = apply_bcg(prim->color.g, settings);
				prim->color.b = apply_bcg(prim->color.b, settings);
				if (curitem.flags & PRIMFLAG_VECTORBUF_MASK)
				{
					// a vector screen's buffer, turned as the system is
					int const sysorient = int(m_manager.machine().system().flags & ORIENTATION_MASK);
					int vectororient = sysorient & (ORIENT_FLIP_X | ORIENT_FLIP_Y);
					// Toggles both flips in two cases: a bare SWAP_XY goes from no flip to both,
					// and the full mask from both to none. Other orientations keep their flips,
					// and the swap itself is not carried into vectororient.
					if (sysorient == ORIENTATION_MASK || sysorient == ORIENT_SWAP_XY)
						vectororient ^= ORIENT_FLIP_X | ORIENT_FLIP_Y;
					int const finalorient = orientation_add(vectororient, container_xform.orientation);
					prim->texcoords = render_orientation_texcoords[finalorient & ORIENTATION_MASK];
					clipped = clip_quad(prim->bounds, cliprect, &prim->texcoords);
					prim->flags |= (curitem.flags & ~u32(0xfff)) | PRIMFLAG_TEXORIENT(finalorient)
							| ((blendmode != -1) ? PRIMFLAG_BLENDMODE(u32(blendmode)) : (curitem.flags & PRIMFLAG_BLENDMODE_MASK));
				}
				else
				{
					// The old blend bits must be cleared first, since OR-ing a mode onto another
					// would mix the two. Plain quads use alpha blending whatever the blendmode
					// argument says.
					prim->flags |= (curitem.flags & ~PRIMFLAG_BLENDMODE_MASK) | PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);
					clipped = clip_quad(prim->bounds, cliprect, nullptr);
				}
			}
			break;

		default:
			break;
		}

		list.append_or_return(*prim, clipped);
	}

	// the overlay is multiplied over the whole item
	render_texture *const overlay = container.overlay();
	if (overlay && screen_overlay_enabled())
	{
		render_primitive *const prim = list.alloc(render_primitive::QUAD);
		// Built from xform and not container_xform, so the overlay covers the item's full
		// rectangle even when the container is scaled or shifted within it.
		prim->bounds = render_bounds{ xform.xoffs, xform.yoffs, xform.xoffs + xform.xscale, xform.yoffs + xform.yscale };
		prim->full_bounds = prim->bounds;
		prim->color = container_xform.color;
		s32 const width = render_round_nearest(prim->bounds.x1) - render_round_nearest(prim->bounds.x0);
		s32 const height = render_round_nearest(prim->bounds.y1) - render_round_nearest(prim->bounds.y0);
		bool const swap = (container_xform.orientation & ORIENT_SWAP_XY) != 0;
		// A negative size converted to u32 would become a huge one, hence the max() with 0.
		overlay->get_scaled(u32(std::max(swap ? height : width, 0)), u32(std::max(swap ? width : height, 0)), prim->texture, list);
		prim->texcoords = render_orientation_texcoords[container_xform.orientation & ORIENTATION_MASK];
		prim->flags = PRIMFLAG_TEXORIENT(container_xform.orientation) | PRIMFLAG_BLENDMODE(BLENDMODE_RGB_MULTIPLY) | PRIMFLAG_TEXFORMAT(overlay->format()) | (1u << PRIMFLAG_TEXSHADE_SHIFT);
		list.append(*prim);
	}
}

void render_target::append_element_primitives(primitive_list &list, item_transform const &xform, layout_view_item &item)
{
	layout_element *const element = item.element();
	if (!element)
		return;
	// A negative state is drawn as state 0. A missing element or a state without a texture leaves
	// the item out without an error.
	int const state = std::max(item.element_state(), 0);
	render_texture *const texture = element->state_texture(state);
	if (!texture)
		return;

	render_primitive *const prim = list.alloc(render_primitive::QUAD);
	prim->color = xform.color;
	int const blendmode = (item.blend_mode() >= 0) ? item.blend_mode() : BLENDMODE_ALPHA;
	bool const wrapx = item.scroll_wrap_x(), wrapy = item.scroll_wrap_y();
	prim->flags = PRIMFLAG_BLENDMODE(u32(blendmode)) | PRIMFLAG_TEXFORMAT(texture->format()) | PRIMFLAG_TEXORIENT(u32(xform.orientation));
	// One flag serves both directions, so wrapping in either sets it.
	if (wrapx || wrapy)
		prim->flags |= PRIMFLAG_TEXWRAP_MASK;

	// Size and position are rounded apart from one another, so an element keeps its pixel size
	// wherever it is placed.
	s32 width = render_round_nearest(xform.xscale);
	s32 height = render_round_nearest(xform.yscale);
	s32 const x = render_round_nearest(xform.xoffs);
	s32 const y = render_round_nearest(xform.yoffs);
	prim->bounds = render_bounds{ float(x), float(y), float(x + width), float(y + height) };
	prim->full_bounds = prim->bounds;

	bool const swap = (xform.orientation & ORIENT_SWAP_XY) != 0;
	// The scroll size is the share of the texture that is visible at once: a window of 200 pixels
	// at 0.5 needs a texture 400 wide. The floor of 0.01 prevents a division by zero and holds the
	// texture to 100 times the window.
	float const xwindow = std::max(item.scroll_size_x(), 0.01f);
	float const ywindow = std::max(item.scroll_size_y(), 0.01f);
	// The lower limit of 1 matters because both sizes are divisors further down.
	s32 const texwidth = std::clamp<s32>(render_round_nearest(float(swap ? height : width) / xwindow), 1, m_maxtexwidth);
	s32 const texheight = std::clamp<s32>(render_round_nearest(float(swap ? width : height) / ywindow), 1, m_maxtexheight);
	texture->get_scaled(u32(texwidth), u32(texheight), prim->texture, list);

	render_bounds const cliprect = intersect_bounds(prim->bounds, m_bounds);

	// From here on width and height run along the texture's own u and v axes. The bounds and the
	// texture size above needed them as they lie on the target.
	if (swap)
		std::swap(width, height);
	// Without wrapping, positions 0 to 1 cover the hidden part: with 400 and 200, position 1
	// starts at 200 / 400 = 0.5 and the window ends exactly at 1.0. With wrapping they cover the
	// full texture, so position 1 shows the same as 0. Rounding is done in texels, which starts
	// the window on a texel edge.
	float const ustart = float(render_round_nearest(item.scroll_pos_x() * float(texwidth - (wrapx ? 0 : width)))) / float(texwidth);
	float const vstart = float(render_round_nearest(item.scroll_pos_y() * float(texheight - (wrapy ? 0 : height)))) / float(texheight);
	float const du = float(width) / float(texwidth);
	float const dv = float(height) / float(texheight);
	quad_texcoords const &base = render_orientation_texcoords[xform.orientation & ORIENTATION_MASK];
	// Squeezes the oriented unit corners into the window, so the orientation decides which corner
	// of the window goes where.
	prim->texcoords.tl = render_texuv{ ustart + base.tl.u * du, vstart + base.tl.v * dv };
	prim->texcoords.tr = render_texuv{ ustart + base.tr.u * du, vstart + base.tr.v * dv };
	prim->texcoords.bl = render_texuv{ ustart + base.bl.u * du, vstart + base.bl.v * dv };
	prim->texcoords.br = render_texuv{ ustart + base.br.u * du, vstart + base.br.v * dv };

	bool const clipped = clip_quad(prim->bounds, cliprect, &prim->texcoords);
	list.append_or_return(*prim, clipped);
}


//-------------------------------------------------
//  clear extents
//-------------------------------------------------

void render_target::init_clear_extents()
{
	// The table is a run of rows from top to bottom: the negated row height, the number of widths,
	// then widths that alternate between clear and covered, beginning with clear. A 640 by 480
	// target starts as -480, 1, 640. The count is in table entries, not rows.
	m_clear_extents[0] = -m_height;
	m_clear_extents[1] = 1;
	m_clear_extents[2] = m_width;
	m_clear_extent_count = 3;
}

// Cuts a quad out of the clear area. The result is false when the quad meets something already
// covered, reaches past a row's side edge, covers no whole pixel or does not fit into the table;
// optimize_and_clear() then stops.
bool render_target::remove_clear_extent(render_bounds const &bounds)
{
	// only pixels wholly inside the quad count; a quad that covers none,
	// or whose bounds are not numbers, is not cut out
	if (!std::isfinite(bounds.x0) || !std::isfinite(bounds.y0) || !std::isfinite(bounds.x1) || !std::isfinite(bounds.y1))
		return false;
	float constexpr LIMIT = 1.0e8f;
	// Rounds inwards, so 10.2 to 20.7 becomes 11 to 20. The clamp comes before the cast because
	// converting a float that s32 cannot hold is undefined.
	s32 const boundsx0 = s32(std::clamp(std::ceil(bounds.x0), -LIMIT, LIMIT));
	s32 const boundsx1 = s32(std::clamp(std::floor(bounds.x1), -LIMIT, LIMIT));
	s32 const boundsy0 = s32(std::clamp(std::ceil(bounds.y0), -LIMIT, LIMIT));
	s32 const boundsy1 = s32(std::clamp(std::floor(bounds.y1), -LIMIT, LIMIT));
	if (boundsx0 >= boundsx1 || boundsy0 >= boundsy1)
		return false;

	s32 *const base = m_clear_extents;
	s32 *const max = base + MAX_CLEAR_EXTENTS;
	s32 *last = base + m_clear_extent_count;
	s32 *ext = base;
	s32 y1 = 0;
	bool result = true;

	// copies the row at ext right behind itself; false when there is no room
	auto duplicate_row = [&last, max] (s32 *row) -> bool
	{
		s32 const rowlen = 2 + row[1];
		if (last + rowlen > max)
			return false;
		// Moves this row and everything behind it down by one row length, which leaves the
		// original in place and so doubles it. The ranges overlap, hence memmove().
		std::memmove(row + rowlen, row, std::size_t(last - row) * sizeof(s32));
		last += rowlen;
		return true;
	};

	while (ext < last)
	{
		s32 y0 = y1;
		// Heights are stored negated, so the subtraction adds the height. Rows hold no position of
		// their own; y1 carries it from one row to the next.
		y1 = y0 - ext[0];
		s32 const rowlen = 2 + ext[1];

		if (boundsy0 >= y1 || y0 >= boundsy1)
		{
			ext += rowlen;
			continue;
		}

		// split off the part of the row above the quad
		if (y0 < boundsy0)
		{
			if (!duplicate_row(ext))
			{
				result = false;
				break;
			}
			// For a row from 0 to 480 and a quad from 100 to 300 this leaves rows of 100 and 380,
			// and ext moves on to the second.
			ext[0] = -(boundsy0 - y0);
			ext[rowlen] = -(y1 - boundsy0);
			ext += rowlen;
			y0 = boundsy0;
		}

		// and the part below it
		if (y1 > boundsy1)
		{
			if (!duplicate_row(ext))
			{
				result = false;
				break;
			}
			// In the same example the 380 become 200 and 180. Setting y1 to the quad's lower edge
			// lets the next pass start at 300, where the remaining row lies outside the quad and
			// is skipped.
			ext[0] = -(boundsy1 - y0);
			ext[rowlen] = -(y1 - boundsy1);
			y1 = boundsy1;
		}

		// cut the quad out of the clear spans of this row
		s32 *const widths = ext + 2;
		s32 count = ext[1];
		s32 x1 = 0;
		for (s32 i = 0; i < count; )
		{
			s32 x0 = x1;
			x1 = x0 + widths[i];
			if (boundsx0 >= x0 && boundsx1 <= x1)
			{
				// Inside one clear span the quad turns one width into three: 640 with a quad from
				// 100 to 300 becomes 100, 200, 340. The sum stays 640, and a width of 0 is kept
				// when the quad touches the edge, because the alternation depends on it.
				if (last + 2 > max)
				{
					result = false;
					break;
				}
				std::memmove(&widths[i + 2], &widths[i], std::size_t(last - &widths[i]) * sizeof(s32));
				last += 2;
				widths[i] = boundsx0 - x0;
				widths[i + 1] = boundsx1 - boundsx0;
				widths[i + 2] = x1 - boundsx1;
				count += 2;
				x1 = boundsx1;
				i += 2;
				continue;
			}
			else if (boundsx0 < x1 && boundsx1 > x0)
			{
				result = false;
				break;
			}

			// A row ends with a clear width, so the last one has no covered width after it.
			// Overlap with a covered width means an earlier quad lies beneath this one.
			if (i + 1 < count)
			{
				x0 = x1;
				x1 = x0 + widths[i + 1];
				if (boundsx0 < x1 && boundsx1 > x0)
				{
					result = false;
					break;
				}
			}
			i += 2;
		}
		// Written back before the failure check, so the row's count agrees with its widths however
		// the loop ended.
		ext[1] = count;
		if (!result)
			break;
		ext += 2 + count;
	}

	// Stored after a failure too, since rows split before it stay split and append_clear_quads()
	// has to walk them to the right end.
	m_clear_extent_count = int(last - base);
	return result;
}

void render_target::append_clear_quads(primitive_list &list)
{
	render_list<render_primitive> clears;
	s32 const *ext = m_clear_extents;
	s32 const *const last = ext + m_clear_extent_count;
	s32 y1 = 0;
	while (ext < last)
	{
		s32 const y0 = y1;
		y1 = y0 - ext[0];
		s32 const count = ext[1];
		s32 const *const widths = ext + 2;
		s32 x = 0;
		// Walks the widths in pairs and draws the clear ones: 100, 200, 340 gives black quads from
		// 0 to 100 and from 300 to 640. Clear widths of 0 still advance the position but get no
		// quad.
		for (s32 i = 0; i < count; i += 2)
		{
			s32 const clear = widths[i];
			s32 const covered = (i + 1 < count) ? widths[i + 1] : 0;
			if (clear > 0)
			{
				render_primitive *const prim = list.alloc(render_primitive::QUAD);
				prim->bounds = render_bounds{ float(x), float(y0), float(x + clear), float(y1) };
				prim->full_bounds = prim->bounds;
				prim->color = render_color{ 1.0f, 0.0f, 0.0f, 0.0f };
				prim->flags = PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);
				clears.append(*prim);
			}
			x += clear + covered;
		}
		ext += 2 + count;
	}

	// in front of everything else, in order
	clears.splice_all(list.m_primlist);
	// The frame's primitives have been moved behind the clears, and the joined list goes back
	// here, because clears is a local that ends with this method.
	list.m_primlist.splice_all(clears);
}

// A quad at the front of the list that hides its area needs no clearing beneath it. The walk ends
// at the first primitive that cannot be cut out: it is missing from the table, so a later quad
// overlapping it would go unnoticed and be treated as drawn over black.
void render_target::optimize_and_clear(primitive_list &list)
{
	init_clear_extents();
	for (render_primitive *prim = list.first(); prim; prim = prim->next())
	{
		if (prim->type == render_primitive::LINE)
			break;
		if (prim->type != render_primitive::QUAD)
			throw emu_fatalerror("Unexpected primitive type");
		// These textures have alpha per pixel, so whatever lies beneath can show through and still
		// has to be cleared.
		if (PRIMFLAG_GET_TEXFORMAT(prim->flags) == TEXFORMAT_ARGB32)
			break;
		if (!remove_clear_extent(prim->bounds))
			break;

		// drawn over black: the blend is folded into the colour
		if (PRIMFLAG_GET_BLENDMODE(prim->flags) == BLENDMODE_RGB_MULTIPLY)
		{
			// Black multiplied by anything stays black, so the texture is not needed.
			prim->color = render_color{ 1.0f, 0.0f, 0.0f, 0.0f };
			prim->texture = texture_info();
		}
		prim->flags &= ~PRIMFLAG_BLENDMODE_MASK;
		// Over black, alpha blending leaves colour times alpha: 0.8 at alpha 0.5 becomes 0.4 with
		// alpha 1, and the quad can be drawn without blending.
		prim->color.r *= prim->color.a;
		prim->color.g *= prim->color.a;
		prim->color.b *= prim->color.a;
		prim->color.a = 1.0f;
	}
	append_clear_quads(list);
}
