// An OpenGL context of a host window: the interface the OpenGL renderer
// draws through, and its host forms: SDL's (a compatibility-profile context,
// so that immediate mode, quads and the ARB shader objects are there) and
// on Windows WGL's.
#pragma once

#include <memory>
#include <string>

class osd_window;
struct SDL_Window;

class osd_gl_context
{
public:
	virtual ~osd_gl_context() = default;

	// makes the context current on this thread
	virtual void activate_context() = 0;
	// what went wrong making the context, or none
	virtual char const *error_text() const = 0;
	virtual void *lookup_gl_function(char const *name) = 0;
	// nonzero waits for the vertical blank before each swap
	virtual void set_vsync_interval(int interval) = 0;
	virtual void present_buffers() = 0;
};

class sdl_gl_context : public osd_gl_context
{
public:
	// the longest error text kept
	static constexpr std::size_t MAX_ERROR_TEXT = 255;

	explicit sdl_gl_context(SDL_Window *window);
	~sdl_gl_context() override;

	sdl_gl_context(sdl_gl_context const &) = delete;
	sdl_gl_context &operator=(sdl_gl_context const &) = delete;

	void activate_context() override;
	char const *error_text() const override { return m_error.empty() ? nullptr : m_error.c_str(); }
	void *lookup_gl_function(char const *name) override;
	void set_vsync_interval(int interval) override;
	void present_buffers() override;

	// the same context on another window made with the same attributes:
	// drawing there, and showing what was drawn
	void activate_on(SDL_Window *window);
	void present_on(SDL_Window *window);
	SDL_Window *window() const { return m_window; }

	// the attributes of every window and context made for OpenGL; set them
	// before creating a window with SDL_WINDOW_OPENGL
	static void set_context_attributes();

private:
	void set_error_from_sdl();

	SDL_Window *m_window;
	void *m_context = nullptr;
	std::string m_error;
};

#ifdef _WIN32
// A WGL context on a window's device context: a double-buffered 32-bit
// pixel format, the entry points of OpenGL 1.1 from opengl32.dll and the
// later ones through wglGetProcAddress.
class win_gl_context : public osd_gl_context
{
public:
	static constexpr std::size_t MAX_ERROR_TEXT = 255;

	// window: the HWND
	explicit win_gl_context(void *window);
	~win_gl_context() override;

	win_gl_context(win_gl_context const &) = delete;
	win_gl_context &operator=(win_gl_context const &) = delete;

	void activate_context() override;
	char const *error_text() const override { return m_error.empty() ? nullptr : m_error.c_str(); }
	void *lookup_gl_function(char const *name) override;
	void set_vsync_interval(int interval) override;
	void present_buffers() override;

	// puts a core-profile context of this OpenGL version (or a later one
	// compatible with it) in the place of the first one, through
	// wglCreateContextAttribsARB; false, keeping the first context, when the
	// driver does not offer that call or cannot make such a context
	bool make_core_context(int major, int minor);

	// the same context on another window (an HWND), which is given the
	// window's pixel format: drawing there, and showing what was drawn
	void activate_on(void *window);
	void present_on(void *window);

private:
	void set_error(char const *call);
	void *dc_of(void *window);

	void *m_window;
	void *m_dc = nullptr;
	void *m_context = nullptr;
	void *m_opengl32 = nullptr;
	int m_format = 0;
	void *m_other_window = nullptr;  // the other window last drawn on, and its device context
	void *m_other_dc = nullptr;
	std::string m_error;
};
#endif

// The host's OpenGL library: loads it and shows that a window can have a
// context ("Using ... OpenGL driver" on the verbose channel); true on
// failure.  Stopping unloads it.
bool osd_gl_library_start();
void osd_gl_library_stop();

// the context of a window of the host (its error text set when making it
// failed)
std::unique_ptr<osd_gl_context> osd_make_window_gl_context(osd_window &window);
