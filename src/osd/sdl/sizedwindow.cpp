// The sizing rules every host's windows share: the aspect the target
// wants kept while an edge is dragged, and the largest and smallest client
// areas on the window's monitor.

#include "sizedwindow.h"

#include "render/render.h"

#include <algorithm>
#include <cstdlib>

bool sized_window::keepaspect() const
{
	return target() && target()->keepaspect();
}

std::shared_ptr<osd_monitor_info> sized_window::monitor_for_rect(osd_rect const *rect)
{
	if (fullscreen() || !monitor())
		return monitor_ptr();
	monitor_module &module = monitor()->module();
	std::shared_ptr<osd_monitor_info> found = rect ? module.find_by_rect(*rect) : module.find_for_window(*this);
	// a monitor the module no longer knows leaves the window where it was
	return found ? found : monitor_ptr();
}

osd_rect sized_window::constrain_to_aspect(osd_rect const &rect, int edge)
{
	if (edge < EDGE_LEFT || edge > EDGE_BOTTOMRIGHT || !target())
		return rect;

	s32 const extra_width = frame_extra_width();
	s32 const extra_height = frame_extra_height();
	std::shared_ptr<osd_monitor_info> const monitor = monitor_for_rect(&rect);
	float const pixel_aspect = monitor ? monitor->pixel_aspect() : 1.0f;

	// the proposed client size; the axis the edge does not move is free
	s32 propwidth = rect.width - extra_width;
	s32 propheight = rect.height - extra_height;
	if (edge == EDGE_LEFT || edge == EDGE_RIGHT)
		propheight = 10000;
	if (edge == EDGE_TOP || edge == EDGE_BOTTOM)
		propwidth = 10000;

	render_target &t = *target();
	t.fit_visible_area(propwidth, propheight, pixel_aspect, t.orientation(), propwidth, propheight);

	s32 minwidth, minheight;
	t.minimum_size(minwidth, minheight);

	s32 maxwidth = 10000, maxheight = 10000;
	if (monitor)
	{
		if (fullscreen())
		{
			maxwidth = monitor->position().width - extra_width;
			maxheight = monitor->position().height - extra_height;
		}
		else
		{
			maxwidth = monitor->work_area().width - extra_width;
			maxheight = monitor->work_area().height - extra_height;
			minwidth = std::min(minwidth, maxwidth / 2);
			minheight = std::min(minheight, maxheight / 2);
			if (settings().width)
				maxwidth = std::min(maxwidth, settings().width + extra_width);
			if (settings().height)
				maxheight = std::min(maxheight, settings().height + extra_height);
		}
	}

	propwidth = std::min(std::max(std::max(propwidth, MIN_WINDOW_WIDTH), minwidth), maxwidth);
	propheight = std::min(std::max(std::max(propheight, MIN_WINDOW_HEIGHT), minheight), maxheight);

	s32 viswidth, visheight;
	t.fit_visible_area(propwidth, propheight, pixel_aspect, t.orientation(), viswidth, visheight);
	viswidth = std::min(viswidth, propwidth);
	visheight = std::min(visheight, propheight);

	s32 const width = viswidth + extra_width;
	s32 const height = visheight + extra_height;
	osd_rect result = rect;
	result.width = width;
	result.height = height;
	switch (edge)
	{
	case EDGE_LEFT:
	case EDGE_TOP:
	case EDGE_TOPLEFT:
		// right and bottom stay
		result.x = rect.right() - width;
		result.y = rect.bottom() - height;
		break;
	case EDGE_TOPRIGHT:
		result.y = rect.bottom() - height;
		break;
	case EDGE_BOTTOMLEFT:
		result.x = rect.right() - width;
		break;
	default:
		break;
	}
	return result;
}

osd_dim sized_window::max_bounds(bool constrain)
{
	osd_rect work;
	if (monitor())
		work = monitor()->work_area();
	else
		work = osd_rect{ 0, 0, 10000, 10000 };

	osd_rect maximum = work;
	if (settings().width)
		maximum.width = std::min(maximum.width, frame_extra_width() + settings().width);
	if (settings().height)
		maximum.height = std::min(maximum.height, frame_extra_height() + settings().height);

	if (constrain)
		maximum = constrain_to_aspect(maximum, EDGE_BOTTOMRIGHT);
	return osd_dim{ maximum.width, maximum.height };
}

osd_dim sized_window::min_bounds(bool constrain)
{
	s32 minwidth = MIN_WINDOW_WIDTH, minheight = MIN_WINDOW_HEIGHT;
	if (target())
	{
		target()->minimum_size(minwidth, minheight);
		s32 fitwidth, fitheight;
		float const aspect = monitor() ? monitor()->aspect() : 1.0f;
		target()->fit_visible_area(minwidth, minheight, aspect, target()->orientation(), fitwidth, fitheight);
		minwidth = std::max({ fitwidth, minwidth, MIN_WINDOW_WIDTH });
		minheight = std::max({ fitheight, minheight, MIN_WINDOW_HEIGHT });
	}
	minwidth += frame_extra_width();
	minheight += frame_extra_height();

	if (constrain)
	{
		osd_rect const wide = constrain_to_aspect(osd_rect{ 0, 0, minwidth, 10000 }, EDGE_BOTTOMRIGHT);
		osd_rect const tall = constrain_to_aspect(osd_rect{ 0, 0, 10000, minheight }, EDGE_BOTTOMRIGHT);
		if (wide.width > tall.width)
			return osd_dim{ wide.width, wide.height };
		return osd_dim{ tall.width, tall.height };
	}
	return osd_dim{ minwidth, minheight };
}
