// A span of X requests whose errors are counted instead of ending the test
// program.  Xlib's own handler ends the program at any error, and a window
// can go between two requests about it (another client's window, or one of
// a moment that the X server listed a moment before): a request about it
// then gets an error (BadWindow), which the caller takes as "gone" and
// looks again.
#pragma once

#include <X11/Xlib.h>

namespace vorn_test {

class x11_error_trap
{
public:
	explicit x11_error_trap(Display *display) : m_display(display)
	{
		XSync(m_display, 0);
		s_errors = 0;
		m_previous = XSetErrorHandler(&counted);
	}

	~x11_error_trap()
	{
		XSync(m_display, 0);
		XSetErrorHandler(m_previous);
	}

	x11_error_trap(x11_error_trap const &) = delete;
	x11_error_trap &operator=(x11_error_trap const &) = delete;

	// whether a request since the span began got an error, once the X
	// server has answered every request so far
	bool failed()
	{
		XSync(m_display, 0);
		return s_errors != 0;
	}

private:
	static int counted(Display *, XErrorEvent *)
	{
		++s_errors;
		return 0;
	}

	static inline int s_errors = 0;
	Display *m_display;
	XErrorHandler m_previous = nullptr;
};

} // namespace vorn_test
