// The OpenGL back end's context over WGL: a core-profile OpenGL 3.3 context
// on the kit's window where the driver makes one, else the driver's first
// context (which then must offer 3.3's entry points for the kit to start).
#include "kit_backend.h"

#include "../sdlglcontext.h"

#include "osdprint.h"

namespace bgfx::detail {

namespace {

class wgl_host_context final : public gl_host_context
{
public:
	explicit wgl_host_context(void *window) : m_context(window)
	{
		if (m_context.error_text())
			return;
		if (m_context.make_core_context(3, 3))
			osd_print_verbose("BGFX: drawing with an OpenGL 3.3 core-profile context\n");
		else
			osd_print_verbose("BGFX: no OpenGL 3.3 core context from the driver, drawing with its first context\n");
	}

	osd_gl_context &context() override { return m_context; }
	void activate_on(void *window) override { m_context.activate_on(window); }
	void present_on(void *window) override { m_context.present_on(window); }

private:
	win_gl_context m_context;
};

} // anonymous namespace

std::unique_ptr<gl_host_context> make_gl_host_context(void *window)
{
	return std::make_unique<wgl_host_context>(window);
}

} // namespace bgfx::detail
