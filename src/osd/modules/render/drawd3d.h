// Direct3D 9 on this host: the process-wide start looks for the runtime
// library and reports failure, so the window layer falls back to OpenGL;
// a window renderer of the mode fails its creation.
#pragma once

#include "sdl/window.h"

class renderer_d3d9 : public osd_renderer
{
public:
	explicit renderer_d3d9(std::shared_ptr<osd_window> window) : osd_renderer(std::move(window)) { }

	bool create() override;
	int render_frame(int update) override { return 1; }
};
