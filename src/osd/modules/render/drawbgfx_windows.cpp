// The bgfx renderer's host side on Windows: the rendering kit has no OpenGL
// context of its own on Win32 windows yet, so the kit never starts there and
// "bgfx" falls back to Direct3D.
#include "drawbgfx_host.h"

#include "modules/render/kit/bgfx.h"

void *bgfx_native_window(osd_window &window)
{
	return nullptr;
}

bool bgfx_probe_kit(bgfx::Init const &init)
{
	return false;
}
