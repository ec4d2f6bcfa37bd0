// Stand-in of the rendering kit's OpenGL back end while the Windows build
// has no kit OpenGL context of its own (render/kit/kit_gl.cpp draws through
// SDL's): the kit falls back to its no-op back end.
#include "modules/render/kit/kit_backend.h"

namespace bgfx::detail {

std::unique_ptr<backend> make_gl_backend(void *window, std::uint32_t width, std::uint32_t height) { return nullptr; }

} // namespace bgfx::detail
