// The renderer factory of the video modes, and the process-wide starts of
// the renderer kinds this host does not have.
//
// "none" draws nothing and keeps the frames going (headless runs,
// snapshots); "gdi" is the software renderer; "opengl" the OpenGL one.
// Direct3D and bgfx do not exist on this host: their starts fail, and the
// OSD object falls back from bgfx to Direct3D to OpenGL, and from OpenGL to
// the software renderer.

#include "drawd3d.h"
#include "drawgdi.h"
#include "drawnone.h"
#include "drawogl.h"

std::unique_ptr<osd_renderer> osd_renderer::make_for_mode(int mode, std::shared_ptr<osd_window> window)
{
	switch (mode)
	{
	case VIDEO_MODE_NONE:
		return std::make_unique<renderer_none>(window);
	case VIDEO_MODE_GDI:
		return std::make_unique<renderer_gdi>(window);
	case VIDEO_MODE_OPENGL:
		return std::make_unique<renderer_ogl>(window);
	case VIDEO_MODE_D3D:
		return std::make_unique<renderer_d3d9>(window);
	default:
		// bgfx never starts here; other modes have no renderer
		return nullptr;
	}
}

bool renderer_bgfx_start(running_machine &machine)
{
	// the bgfx kit is not part of this host
	return true;
}

void renderer_bgfx_stop()
{
}
