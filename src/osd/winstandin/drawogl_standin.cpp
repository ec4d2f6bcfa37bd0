// Stand-in of the OpenGL renderer and the rendering kit's OpenGL back end
// while the Windows build has no OpenGL context of its own (render/drawogl.cpp
// and render/kit/kit_gl.cpp draw through SDL's): OpenGL never starts, so
// "-video opengl" falls back to GDI and the kit to its no-op back end.
#include "modules/render/drawogl.h"
#include "modules/render/kit/kit_backend.h"

bool renderer_ogl_start() { return true; }
void renderer_ogl_stop() { }

renderer_ogl::renderer_ogl(std::shared_ptr<osd_window> window) : osd_renderer(std::move(window), FLAG_FULL_CLEAR) { }
renderer_ogl::~renderer_ogl() = default;
bool renderer_ogl::create() { return true; }
int renderer_ogl::render_frame(int update) { return 1; }
void renderer_ogl::reset_messages() { }

namespace bgfx::detail {

std::unique_ptr<backend> make_gl_backend(void *window, std::uint32_t width, std::uint32_t height) { return nullptr; }

} // namespace bgfx::detail
