// The renderer of video mode "none".

#include "drawnone.h"

#include "render/render.h"
#include "runtime/machine.h"

// Builds primitives through the base class only when the window or target is missing or the UI is
// observed; otherwise it sizes the target and returns null.
primitive_list *renderer_none::prepare_primitives()
{
	std::shared_ptr<osd_window> const win = window();
	if (!win || !win->target() || win->machine().ui_observed())
		return osd_renderer::prepare_primitives();
	int width = 0, height = 0;
	win->client_size(width, height);
	if (width > 0 && height > 0)
		win->target()->set_size(width, height, win->pixel_aspect_ratio());
	return nullptr;
}
