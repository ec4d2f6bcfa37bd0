// The sizing rules every host's windows share: the aspect the target wants
// kept while an edge is dragged, and the largest and smallest client areas
// on the window's monitor.  The host says how much its frame adds.
#pragma once

#include "window.h"

#include "modules/monitor/monitor_module.h"

struct osd_dim
{
	s32 width = 0;
	s32 height = 0;
};

class sized_window : public osd_window
{
public:
	// the smallest client area a window takes
	static constexpr s32 MIN_WINDOW_WIDTH = 200;
	static constexpr s32 MIN_WINDOW_HEIGHT = 50;

	// sizing edges, numbered as the host's sizing messages number them
	enum sizing_edge : int
	{
		EDGE_LEFT = 1, EDGE_RIGHT, EDGE_TOP, EDGE_TOPLEFT, EDGE_TOPRIGHT, EDGE_BOTTOM, EDGE_BOTTOMLEFT, EDGE_BOTTOMRIGHT
	};

	using osd_window::osd_window;

	// what the frame, title bar and menu add to the client area
	virtual s32 frame_extra_width() const = 0;
	virtual s32 frame_extra_height() const = 0;

	// geometry of the window (frame included), in desktop pixels
	bool keepaspect() const;
	osd_rect constrain_to_aspect(osd_rect const &rect, int edge);
	osd_dim max_bounds(bool constrain);
	osd_dim min_bounds(bool constrain);
	// the monitor showing most of the rectangle (the window's own place
	// without one); the window's monitor in full screen
	std::shared_ptr<osd_monitor_info> monitor_for_rect(osd_rect const *rect);
};
