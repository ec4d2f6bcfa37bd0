// The OpenGL back end's context over SDL: SDL's compatibility-profile
// context of the kit's window (sdl_gl_context), moved between SDL windows.
#include "kit_backend.h"

#include "../sdlglcontext.h"

#include <SDL2/SDL.h>

namespace bgfx::detail {

namespace {

class sdl_host_context final : public gl_host_context
{
public:
	explicit sdl_host_context(SDL_Window *window) : m_context(window) { }

	osd_gl_context &context() override { return m_context; }
	void activate_on(void *window) override { m_context.activate_on(static_cast<SDL_Window *>(window)); }
	void present_on(void *window) override { m_context.present_on(static_cast<SDL_Window *>(window)); }

private:
	sdl_gl_context m_context;
};

} // anonymous namespace

std::unique_ptr<gl_host_context> make_gl_host_context(void *window)
{
	return std::make_unique<sdl_host_context>(static_cast<SDL_Window *>(window));
}

} // namespace bgfx::detail
