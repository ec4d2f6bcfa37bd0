// An OpenGL context of a host window: the interface the OpenGL renderer
// draws through, and its SDL form (a compatibility-profile context, so that
// immediate mode, quads and the ARB shader objects are there).
#pragma once

#include <string>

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
