// Pointer mapping of a render target: a point on the target onto the view,
// a container, or a clickable item and its input.

#include "render/render.h"

#include "render/rendlay.h"

#include "runtime/machine.h"
#include "screen.h"
#include "ui/uimain.h"

#include <utility>

// Maps a pixel on a render target to a view position, then to a position inside a container or a
// clickable item. Both lookups start from point_to_view, which measures across the whole target
// while a menu shows and across the centred visible area otherwise. For layout items,
// unorient_point then undoes the target's orientation before the bounds are compared. Hits run
// from 0 to 1 across the thing hit, and a miss is reported as -1.
void render_target::point_to_view(s32 target_x, s32 target_y, float &view_x, float &view_y) const
{
	s32 viswidth, visheight;
	fit_visible_area(m_width, m_height, m_pixel_aspect, m_orientation, viswidth, visheight);
	ui_manager const *const ui = m_manager.machine().ui();
	if (ui && ui->menu_showing())
	{
		view_x = (m_width > 0) ? (float(target_x) / float(m_width)) : -1.0f;
		view_y = (m_height > 0) ? (float(target_y) / float(m_height)) : -1.0f;
	}
	else
	{
		// Half the leftover border comes off first: with 800 of 1000 pixels visible, x = 300 gives
		// (300 - 100) / 800 = 0.25. Points in the border fall outside 0 to 1 and are not clamped.
		view_x = (viswidth > 0) ? ((float(target_x) - float(m_width - viswidth) * 0.5f) / float(viswidth)) : -1.0f;
		view_y = (visheight > 0) ? ((float(target_y) - float(m_height - visheight) * 0.5f) / float(visheight)) : -1.0f;
	}
}

namespace {

// undoes a target orientation on a point in view coordinates
void unorient_point(float &x, float &y, int orientation)
{
	if (orientation & ORIENT_FLIP_X)
		x = 1.0f - x;
	if (orientation & ORIENT_FLIP_Y)
		y = 1.0f - y;
	// The swap must follow the flips, because the flip bits refer to the axes as they stand before
	// it.
	if (orientation & ORIENT_SWAP_XY)
		std::swap(x, y);
}

} // anonymous namespace

bool render_target::point_to_container(s32 target_x, s32 target_y, render_container const &container, float &container_x, float &container_y) const
{
	float view_x, view_y;
	point_to_view(target_x, target_y, view_x, view_y);

	if (&container == &m_manager.ui_container())
	{
		if (view_x >= 0.0f && view_x < 1.0f && view_y >= 0.0f && view_y < 1.0f)
		{
			container_x = float(target_x) / float(m_width);
			container_y = float(target_y) / float(m_height);
			return true;
		}
	}
	else if (layout_view const *const view = current_view())
	{
		unorient_point(view_x, view_y, m_orientation);
		for (layout_view_item const *item : view->visible_screen_items())
			if (item->screen() && item->screen()->container() == &container)
			{
				render_bounds const bounds = item->bounds();
				if (bounds.x0 <= view_x && view_x <= bounds.x1 && bounds.y0 <= view_y && view_y <= bounds.y1)
				{
					float const w = (bounds.x1 > bounds.x0) ? (bounds.x1 - bounds.x0) : 1.0f;
					float const h = (bounds.y1 > bounds.y0) ? (bounds.y1 - bounds.y0) : 1.0f;
					container_x = (view_x - bounds.x0) / w;
					container_y = (view_y - bounds.y0) / h;
					return true;
				}
				// Only the first item showing this container is tried, so a miss there ends the
				// search.
				break;
			}
	}

	container_x = container_y = -1.0f;
	return false;
}

bool render_target::point_to_input(s32 target_x, s32 target_y, ioport_port *&input_port, u32 &input_mask, float &input_x, float &input_y)
{
	input_port = nullptr;
	input_mask = 0;
	input_x = input_y = -1.0f;
	layout_view const *const view = current_view();
	if (!view)
		return false;

	float view_x, view_y;
	point_to_view(target_x, target_y, view_x, view_y);
	unorient_point(view_x, view_y, m_orientation);

	// the items whose x and y spans hold the point, from the sorted edges
	auto const &items = view->interactive_items();
	std::size_t const count = items.size();
	// One bit per item for x, then one per item for y: 20 items need 40 bits, so (40 + 31) / 32 =
	// 2 words.
	m_hit_test.assign((2 * count + 31) / 32, 0);
	auto set_bit = [this] (std::size_t bit, bool on)
	{
		if (on)
			m_hit_test[bit / 32] |= u32(1) << (bit % 32);
		else
			m_hit_test[bit / 32] &= ~(u32(1) << (bit % 32));
	};
	auto walk = [&set_bit, count] (auto const &edges, float position, std::size_t offset)
	{
		for (auto const &edge : edges)
		{
			// The edges must be sorted by position, leading before trailing where equal. Stopping
			// at a trailing edge exactly on the point leaves the item's bit set, which matches the
			// inclusive bounds test below.
			if (edge.position > position || (edge.position == position && edge.trailing))
				break;
			if (edge.index < count)
				set_bit(offset + edge.index, !edge.trailing);
		}
	};
	walk(view->interactive_edges_x(), view_x, 0);
	walk(view->interactive_edges_y(), view_y, count);

	for (std::size_t i = 0; i < count; i++)
	{
		bool const inx = (m_hit_test[i / 32] >> (i % 32)) & 1;
		bool const iny = (m_hit_test[(count + i) / 32] >> ((count + i) % 32)) & 1;
		if (!inx || !iny)
			continue;
		layout_view_item const &item = *items[i];
		render_bounds const bounds = item.bounds();
		if (bounds.x0 <= view_x && view_x <= bounds.x1 && bounds.y0 <= view_y && view_y <= bounds.y1)
		{
			// The first item in list order that holds the point decides; without a port it blocks
			// the items after it.
			if (!item.input_port())
				return false;
			input_port = item.input_port();
			input_mask = item.input_mask();
			float const w = (bounds.x1 > bounds.x0) ? (bounds.x1 - bounds.x0) : 1.0f;
			float const h = (bounds.y1 > bounds.y0) ? (bounds.y1 - bounds.y0) : 1.0f;
			input_x = (view_x - bounds.x0) / w;
			input_y = (view_y - bounds.y0) / h;
			return true;
		}
	}
	return false;
}
