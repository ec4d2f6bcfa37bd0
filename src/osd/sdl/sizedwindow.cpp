// The sizing rules every host's windows share: the aspect the target
// wants kept while an edge is dragged, the largest and smallest client
// areas on the window's monitor, and the moves that follow from them.

#include "sizedwindow.h"

#include "render/render.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "osdprint.h"

#include <algorithm>
#include <cstdlib>

// Works out sizes and positions for a host's windows and leaves the actual move to the virtual
// set_window_rect and place_after_major_change. The maximum, minimum and fitting steps share
// constrain_to_aspect, which turns a proposed outer rectangle into one that matches the target's
// picture and the monitor's limits. Sizes passed between methods include the frame, which is taken
// off only while the target is asked for a fit. prepare_for_screen comes first, as it attaches the
// target and saves the state that follow_layout_change later compares with.
bool sized_window::keepaspect() const
{
	return target() && target()->keepaspect();
}

// A full-screen window stays with its own monitor wherever the rectangle lies. A null rect looks
// the monitor up by the window itself.
std::shared_ptr<osd_monitor_info> sized_window::monitor_for_rect(osd_rect const *rect)
{
	if (fullscreen() || !monitor())
		return monitor_ptr();
	monitor_module &module = monitor()->module();
	std::shared_ptr<osd_monitor_info> found = rect ? module.find_by_rect(*rect) : module.find_for_window(*this);
	// a monitor the module no longer knows leaves the window where it was
	return found ? found : monitor_ptr();
}

// The edge tells which sides may move. An edge outside the range, or a window without a target,
// gives the rectangle back unchanged.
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
	// The free axis gets 10000 so that the dragged one decides the fit: with a 4:3 picture and
	// square pixels, a left edge dragged to a width of 800 gives 800 by 600.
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
			// The target's minimum may take at most half the work area: on one 1000 wide, a
			// minimum of 700 drops to 500.
			minwidth = std::min(minwidth, maxwidth / 2);
			minheight = std::min(minheight, maxheight / 2);
			if (settings().width)
				maxwidth = std::min(maxwidth, settings().width + extra_width);
			if (settings().height)
				maxheight = std::min(maxheight, settings().height + extra_height);
		}
	}

	// The maximum is applied last, so it wins where the limits conflict.
	propwidth = std::min(std::max(std::max(propwidth, MIN_WINDOW_WIDTH), minwidth), maxwidth);
	propheight = std::min(std::max(std::max(propheight, MIN_WINDOW_HEIGHT), minheight), maxheight);

	// Clamping each axis by itself can break the aspect, so the picture is fitted again inside the
	// clamped size and may not grow past it.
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
	// The right, bottom and bottom-right edges keep the top left corner.
	default:
		break;
	}
	return result;
}

// The largest outer size: the work area, cut down to the resolution asked for if there is one.
// Without a monitor, 10000 stands for no limit.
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
		// Each axis's minimum is tried with the other left free, and the wider result meets both.
		// For a 4:3 picture with a least size of 200 by 200, the tries give 200 by 150 and about
		// 267 by 200, so the second is taken.
		osd_rect const wide = constrain_to_aspect(osd_rect{ 0, 0, minwidth, 10000 }, EDGE_BOTTOMRIGHT);
		osd_rect const tall = constrain_to_aspect(osd_rect{ 0, 0, 10000, minheight }, EDGE_BOTTOMRIGHT);
		if (wide.width > tall.width)
			return osd_dim{ wide.width, wide.height };
		return osd_dim{ tall.width, tall.height };
	}
	return osd_dim{ minwidth, minheight };
}

namespace {

bool same_rect(osd_rect const &a, osd_rect const &b)
{
	return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // anonymous namespace

void sized_window::maximize_to_work_area()
{
	osd_dim const size = max_bounds(keepaspect());
	osd_rect const work = monitor() ? monitor()->work_area() : osd_rect{ 0, 0, size.width, size.height };
	// Centred in the work area: a width of 1440 in 1920 leaves 240 on each side.
	set_window_rect(osd_rect{ work.x + (work.width - size.width) / 2, work.y + (work.height - size.height) / 2, size.width, size.height });
}

void sized_window::shrink_to_minimum()
{
	osd_dim const size = min_bounds(keepaspect());
	osd_rect const current = window_rect();
	set_window_rect(osd_rect{ current.x, current.y, size.width, size.height });
}

void sized_window::update_size_state()
{
	if (fullscreen())
	{
		m_ismaximized = true;
		m_isminimized = false;
		return;
	}
	osd_rect const current = window_rect();
	osd_dim const minimum = min_bounds(keepaspect());
	osd_dim const maximum = max_bounds(keepaspect());
	// One matching axis is enough, since a window that keeps its aspect often reaches a limit on
	// one axis only.
	m_isminimized = (current.width == minimum.width) || (current.height == minimum.height);
	m_ismaximized = (current.width == maximum.width) || (current.height == maximum.height);
	// Where both limits match, maximized wins, so follow_layout_change does not shrink the window
	// first.
	if (m_ismaximized)
		m_isminimized = false;
}

void sized_window::fit_after_major_change()
{
	osd_rect const current = window_rect();
	osd_rect newrect = current;

	if (fullscreen())
	{
		if (monitor())
			newrect = monitor()->position();
	}
	else
	{
		if (keepaspect())
			newrect = constrain_to_aspect(newrect, EDGE_BOTTOMRIGHT);

		std::shared_ptr<osd_monitor_info> const nearest = monitor_for_rect(&newrect);
		if (nearest)
		{
			osd_rect const work = nearest->work_area();
			// Right and bottom are pulled in before left and top, so a window too large for the
			// work area still shows its top left corner. With a work area from 0 to 1000, a window
			// at 300 and 1200 wide goes to -200, then to 0.
			if (newrect.right() > work.right())
				newrect.x -= newrect.right() - work.right();
			if (newrect.bottom() > work.bottom())
				newrect.y -= newrect.bottom() - work.bottom();
			if (newrect.x < work.x)
				newrect.x = work.x;
			if (newrect.y < work.y)
				newrect.y = work.y;
		}
	}

	if (!same_rect(newrect, current))
		place_after_major_change(newrect);

	if (index() == 0)
		osd_print_verbose("Physical width %d, height %d\n", newrect.width, newrect.height);
}

// The window must not be in the list yet, or it would match its own monitor below and lose
// m_fullscreen_safe. Window 0 is its own main window; a later one finds its main window only if
// window 0 is already listed.
void sized_window::prepare_for_screen(std::shared_ptr<sized_window> const &window, std::vector<std::shared_ptr<osd_window>> const &windows)
{
	if (window->index() == 0)
	{
		window->set_main_window(window);
	}
	else
	{
		for (auto const &other : windows)
			if (other->index() == 0)
			{
				window->set_main_window(other);
				break;
			}
	}

	// a second window on one monitor cannot go full screen there
	osd_monitor_info *const monitor = window->monitor();
	for (auto const &other : windows)
		if (monitor && other->monitor() == monitor)
			window->m_fullscreen_safe = false;

	// The target has to be attached before its state is remembered, as remember_target_state saves
	// nothing without one.
	window->attach_render_target();
	window->remember_target_state();
	window->m_startmaximized = window->machine().options().value_integer("maximize") != 0;
}

void sized_window::remember_target_state()
{
	render_target const *const t = target();
	if (!t)
		return;
	m_targetview = t->view();
	m_targetorient = t->orientation();
	m_targetlayerconfig = t->layer_config();
	m_targetvismask = t->visibility_mask();
	m_targetscalemode = t->scale_mode();
	m_targetkeepaspect = t->keepaspect();
}

bool sized_window::target_state_changed() const
{
	render_target const *const t = target();
	if (!t)
		return false;
	return int(t->view()) != m_targetview || t->orientation() != m_targetorient || t->layer_config() != m_targetlayerconfig
			|| t->visibility_mask() != m_targetvismask || t->scale_mode() != m_targetscalemode || t->keepaspect() != m_targetkeepaspect;
}

void sized_window::follow_layout_change()
{
	if (!target_state_changed())
		return;
	// Saved before any resizing, and in full screen too, so that one change is acted on once. A
	// window at neither limit keeps its size.
	remember_target_state();
	if (!fullscreen())
	{
		if (m_isminimized)
			shrink_to_minimum();
		if (m_ismaximized)
			maximize_to_work_area();
	}
}
