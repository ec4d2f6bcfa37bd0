// The renderer of video mode "none": it builds the target's primitive list
// every frame, so the target keeps its size and layout, and draws nothing.
#pragma once

#include "sdl/window.h"

class renderer_none : public osd_renderer
{
public:
	explicit renderer_none(std::shared_ptr<osd_window> window) : osd_renderer(std::move(window)) { }

	bool create() override { return false; }
	int render_frame(int update) override { return 0; }
};
