// The renderer factory of the video modes, and the process-wide starts of
// the renderer kinds this host does not have.
//
// "none" draws nothing and keeps the frames going (headless runs,
// snapshots); "gdi" is the software renderer; "opengl" the OpenGL one;
// "bgfx" draws through the rendering kit (its start and stop are in
// drawbgfx.cpp).  Direct3D does not exist on this host: its start fails, and
// the OSD object falls back from bgfx to Direct3D to OpenGL, and from OpenGL
// to the software renderer.

#include "drawbgfx.h"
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
	case VIDEO_MODE_BGFX:
		return std::make_unique<renderer_bgfx>(window);
	default:
		// other modes have no renderer
		return nullptr;
	}
}
