// The sizing rules every host's windows share: the aspect the target wants
// kept while an edge is dragged, the largest and smallest client areas on
// the window's monitor, maximizing to the work area and shrinking to the
// smallest size, and keeping that character when the layout changes.  The
// host says how much its frame adds and where its window is.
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

	// the window's rectangle (frame included) on the desktop, and moving it
	virtual osd_rect window_rect() const = 0;
	virtual void set_window_rect(osd_rect const &rect) = 0;

	// the largest size the layout allows, centred in the work area of the
	// window's monitor (the host's own maximized state is not used: the
	// window stays a normal one of that size)
	void maximize_to_work_area();
	// the smallest size, the top-left corner kept
	void shrink_to_minimum();
	// whether the window is at its smallest or largest size now
	void update_size_state();
	bool at_minimum() const { return m_isminimized; }
	bool at_maximum() const { return m_ismaximized; }
	// after a switch of mode or a new layout: the aspect kept and the window
	// moved inside the nearest work area; in full screen the monitor
	void fit_after_major_change();

	// what the window remembers of its target, to notice layout changes
	void remember_target_state();
	bool target_state_changed() const;
	// on a new layout the window keeps its smallest or largest character
	void follow_layout_change();

	// a new window of a screen: its main window, whether it may go full
	// screen on its monitor (not as a second window there), its render
	// target and whether it starts at its largest size
	static void prepare_for_screen(std::shared_ptr<sized_window> const &window, std::vector<std::shared_ptr<osd_window>> const &windows);

	bool fullscreen_safe() const { return m_fullscreen_safe; }

protected:
	bool m_startmaximized = false;
	bool m_fullscreen_safe = true;

	// moves the window to the rectangle fit_after_major_change chose
	virtual void place_after_major_change(osd_rect const &rect) { set_window_rect(rect); }

private:
	bool m_isminimized = false;
	bool m_ismaximized = false;
	int m_targetview = 0;
	int m_targetorient = 0;
	u8 m_targetlayerconfig = 0;
	u32 m_targetvismask = 0;
	int m_targetscalemode = 0;
	bool m_targetkeepaspect = true;
};
