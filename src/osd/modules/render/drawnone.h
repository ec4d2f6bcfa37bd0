// The renderer of video mode "none": it keeps the target at the window's
// size and draws nothing.  Its frames are built only while something can
// read them (the debugger, a script, the web server); otherwise a headless
// frame is seen by nobody and not built.
#pragma once

#include "sdl/window.h"

class renderer_none : public osd_renderer
{
public:
	explicit renderer_none(std::shared_ptr<osd_window> window) : osd_renderer(std::move(window)) { }

	bool create() override { return false; }
	primitive_list *prepare_primitives() override;
	int render_frame(int update) override { return 0; }
};
