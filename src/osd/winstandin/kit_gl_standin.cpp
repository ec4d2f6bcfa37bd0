// Stand-in of the rendering kit's OpenGL back end while the Windows build
// has none (render/kit/kit_gl.cpp draws on SDL's windows): the kit cannot
// start on OpenGL there and says so.
#include "modules/render/kit/kit_backend.h"

#include "osdcore.h"

namespace bgfx::detail {

std::unique_ptr<backend> make_gl_backend(void *window, std::uint32_t width, std::uint32_t height)
{
	osd_print_error("BGFX: OpenGL is not available in this build\n");
	return nullptr;
}

} // namespace bgfx::detail
