// The renderers of the video modes, and the factory that makes them.
//
// "none" draws nothing and keeps the frames going (headless runs, snapshots).
// "gdi" and "opengl" build the target's primitive list at the window's size
// and clear the window; drawing the primitives comes with the renderers
// proper.  Direct3D and bgfx do not exist on this host: their starts fail,
// and the OSD object falls back from bgfx to Direct3D to OpenGL, and from
// OpenGL to the software renderer.

#include "sdl/sdlwindow.h"

#include "render/render.h"

#include <SDL2/SDL.h>

namespace {

// The primitive preparation every renderer here shares: the target takes
// the window's client size and the monitor's pixel aspect, then builds the
// next list.  A minimized (zero-size) window has nothing to draw.
class renderer_base : public osd_renderer
{
public:
	explicit renderer_base(std::shared_ptr<osd_window> window) : osd_renderer(std::move(window)) { }

	primitive_list *prepare_primitives() override
	{
		std::shared_ptr<osd_window> const win = window();
		if (!win || !win->target())
			return nullptr;
		int width = 0, height = 0;
		win->client_size(width, height);
		if (width != m_last_width || height != m_last_height)
		{
			m_last_width = width;
			m_last_height = height;
			set_flags(FLAG_SIZE_CHANGED);
		}
		if (width <= 0 || height <= 0)
			return nullptr;
		win->target()->set_size(width, height, win->pixel_aspect_ratio());
		return win->target()->build_primitives();
	}

protected:
	int m_last_width = 0;
	int m_last_height = 0;
};

class renderer_none : public renderer_base
{
public:
	using renderer_base::renderer_base;
	bool create() override { return false; }
	int render_frame(int update) override { return 0; }
};

// clears the window through its SDL surface
class renderer_gdi : public renderer_base
{
public:
	using renderer_base::renderer_base;

	bool create() override { return false; }

	int render_frame(int update) override
	{
		std::shared_ptr<osd_window> const win = window();
		if (!win)
			return 0;
		SDL_Window *const sdlwin = static_cast<sdl_window_info &>(*win).platform_window();
		if (!sdlwin)
			return 0;
		if (SDL_Surface *const surface = SDL_GetWindowSurface(sdlwin))
		{
			SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
			SDL_UpdateWindowSurface(sdlwin);
		}
		return 0;
	}
};

// an OpenGL context on the window, cleared and swapped each frame
class renderer_ogl : public renderer_base
{
public:
	using renderer_base::renderer_base;

	~renderer_ogl() override
	{
		if (m_context)
			SDL_GL_DeleteContext(m_context);
	}

	bool create() override
	{
		std::shared_ptr<osd_window> const win = window();
		SDL_Window *const sdlwin = win ? static_cast<sdl_window_info &>(*win).platform_window() : nullptr;
		if (!sdlwin)
			return false;
		m_context = SDL_GL_CreateContext(sdlwin);
		if (!m_context)
			return true;
		m_clear_color = reinterpret_cast<clear_color_func>(SDL_GL_GetProcAddress("glClearColor"));
		m_clear = reinterpret_cast<clear_func>(SDL_GL_GetProcAddress("glClear"));
		return !m_clear_color || !m_clear;
	}

	int render_frame(int update) override
	{
		std::shared_ptr<osd_window> const win = window();
		SDL_Window *const sdlwin = win ? static_cast<sdl_window_info &>(*win).platform_window() : nullptr;
		if (!sdlwin || !m_context)
			return 0;
		SDL_GL_MakeCurrent(sdlwin, m_context);
		m_clear_color(0.0f, 0.0f, 0.0f, 1.0f);
		m_clear(0x00004000);    // the colour buffer
		SDL_GL_SwapWindow(sdlwin);
		return 0;
	}

private:
	using clear_color_func = void (*)(float, float, float, float);
	using clear_func = void (*)(unsigned);

	SDL_GLContext m_context = nullptr;
	clear_color_func m_clear_color = nullptr;
	clear_func m_clear = nullptr;
};

bool s_ogl_loaded = false;

} // anonymous namespace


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
	default:
		// bgfx and Direct3D never start here; other modes have no renderer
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

bool renderer_d3d9_start()
{
	// Direct3D does not exist on this host
	return true;
}

void renderer_d3d9_stop()
{
}

bool renderer_ogl_start()
{
	if (s_ogl_loaded)
		return false;
	if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GL_LoadLibrary(nullptr) != 0)
		return true;
	s_ogl_loaded = true;
	return false;
}

void renderer_ogl_stop()
{
	if (s_ogl_loaded)
	{
		SDL_GL_UnloadLibrary();
		s_ogl_loaded = false;
	}
}
