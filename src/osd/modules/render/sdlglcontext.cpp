// The SDL OpenGL context of a window, and SDL's OpenGL library.

#include "sdlglcontext.h"

#include "sdl/sdlwindow.h"

#include "osdprint.h"

#include <SDL2/SDL.h>

namespace {

// Makes, uses and checks SDL OpenGL contexts. osd_gl_library_start loads the library and tries a
// context on a hidden window, after which osd_make_window_gl_context builds one per window.
// Failures are not thrown: a context keeps an error text, and its other calls do nothing or fail
// quietly. The flag here pairs one load with one unload.
bool s_library_loaded = false;

} // anonymous namespace

void sdl_gl_context::set_context_attributes()
{
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	// The sizes are minimums; SDL may pick a format with more bits.
	SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
	SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
	SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
	SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
	SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
}

sdl_gl_context::sdl_gl_context(SDL_Window *window) : m_window(window)
{
	if (!m_window)
	{
		m_error = "no window to draw on";
		return;
	}
	set_context_attributes();
	m_context = SDL_GL_CreateContext(m_window);
	if (!m_context)
	{
		set_error_from_sdl();
		return;
	}
	// A context that cannot be made current is kept for the destructor to delete, but the error
	// text marks it as failed.
	if (SDL_GL_MakeCurrent(m_window, m_context) != 0)
		set_error_from_sdl();
}

sdl_gl_context::~sdl_gl_context()
{
	if (m_context)
		SDL_GL_DeleteContext(m_context);
}

void sdl_gl_context::set_error_from_sdl()
{
	char const *const text = SDL_GetError();
	// Copied because later SDL calls may overwrite the text. The fallback keeps m_error from being
	// empty, which error_text() reports as success.
	m_error.assign(text && *text ? text : "unknown OpenGL context error");
	if (m_error.size() > MAX_ERROR_TEXT)
		m_error.resize(MAX_ERROR_TEXT);
}

void sdl_gl_context::activate_context()
{
	if (m_context)
		SDL_GL_MakeCurrent(m_window, m_context);
}

void *sdl_gl_context::lookup_gl_function(char const *name)
{
	return SDL_GL_GetProcAddress(name);
}

void sdl_gl_context::set_vsync_interval(int interval)
{
	// SDL applies the interval to the current context, so activate this one first. Any nonzero
	// value, 2 or -1 alike, becomes 1.
	if (m_context)
		SDL_GL_SetSwapInterval(interval ? 1 : 0);
}

void sdl_gl_context::present_buffers()
{
	if (m_context)
		SDL_GL_SwapWindow(m_window);
}

void sdl_gl_context::activate_on(SDL_Window *window)
{
	// The other window stays the drawing target until activate_context() switches back.
	if (m_context && window)
		SDL_GL_MakeCurrent(window, m_context);
}

void sdl_gl_context::present_on(SDL_Window *window)
{
	if (m_context && window)
		SDL_GL_SwapWindow(window);
}


bool osd_gl_library_start()
{
	if (!SDL_WasInit(SDL_INIT_VIDEO))
	{
		osd_print_verbose("OpenGL: %s\n", "the video subsystem is not running");
		return true;
	}
	if (!s_library_loaded)
	{
		if (SDL_GL_LoadLibrary(nullptr) != 0)
		{
			osd_print_verbose("OpenGL: %s\n", SDL_GetError());
			return true;
		}
		s_library_loaded = true;
	}

	// a context on a hidden window shows that windows can have one
	sdl_gl_context::set_context_attributes();
	SDL_Window *const probe = SDL_CreateWindow("OpenGL probe", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
	if (!probe)
	{
		osd_print_verbose("OpenGL: %s\n", SDL_GetError());
		osd_gl_library_stop();
		return true;
	}
	bool failed;
	{
		// The inner block deletes the context before its window is destroyed.
		sdl_gl_context context(probe);
		failed = context.error_text() != nullptr;
		if (failed)
			osd_print_verbose("OpenGL: %s\n", context.error_text());
	}
	SDL_DestroyWindow(probe);
	if (failed)
	{
		// A failed probe unloads the library, so a later start begins from a fresh load.
		osd_gl_library_stop();
		return true;
	}
	osd_print_verbose("Using SDL OpenGL driver\n");
	return false;
}

void osd_gl_library_stop()
{
	if (s_library_loaded)
	{
		SDL_GL_UnloadLibrary();
		s_library_loaded = false;
	}
}

std::unique_ptr<osd_gl_context> osd_make_window_gl_context(osd_window &window)
{
	// The cast is unchecked: the window must be an sdl_window_info. The result is not null even on
	// failure, so test error_text().
	return std::make_unique<sdl_gl_context>(static_cast<sdl_window_info &>(window).platform_window());
}
