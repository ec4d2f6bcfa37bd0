// An SDL window under the test's own X server (tests/osd/sdl/xvfb_test.sh):
// its X handle, its input focus and its pixels as the server shows them,
// saved as PNG files to look at.  Included last: Xlib's macros (None,
// True, Bool...) clash with names in the other headers.
#pragma once

#include "corefile.h"
#include "png.h"

#include "osd/sdl/x11_error_trap.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace vorn_test {

inline SDL_SysWMinfo x11_of(SDL_Window *window)
{
	SDL_SysWMinfo x11;
	SDL_VERSION(&x11.version);
	EXPECT_TRUE(SDL_GetWindowWMInfo(window, &x11) && (x11.subsystem == SDL_SYSWM_X11));
	return x11;
}

// true once the X server and SDL both say the window has the focus (asked
// for again at each call)
inline bool window_focused(SDL_Window *window)
{
	SDL_SysWMinfo const x11 = x11_of(window);
	SDL_SetWindowInputFocus(window);
	XSync(x11.info.x11.display, 0);
	::Window focus = 0;
	int revert = 0;
	XGetInputFocus(x11.info.x11.display, &focus, &revert);
	return (focus == x11.info.x11.window) && (SDL_GetKeyboardFocus() == window);
}

// the window's pixels as the X server shows them, 0xRRGGBB, rows top down
struct picture
{
	int width = 0, height = 0;
	std::vector<u32> pixels;
};

// the window's picture; an empty one when the X server cannot give it
inline picture window_picture(SDL_Window *window)
{
	SDL_SysWMinfo const x11 = x11_of(window);
	Display *const display = x11.info.x11.display;
	x11_error_trap trap(display);
	XWindowAttributes attributes;
	picture result;
	if (!XGetWindowAttributes(display, x11.info.x11.window, &attributes))
		return result;
	XImage *const image = XGetImage(display, x11.info.x11.window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
	if (!image)
		return result;
	result.width = attributes.width;
	result.height = attributes.height;
	for (int y = 0; y < result.height; ++y)
		for (int x = 0; x < result.width; ++x)
			result.pixels.push_back(u32(XGetPixel(image, x, y)) & 0xffffff);
	XDestroyImage(image);
	return result;
}

inline void save_picture(picture const &p, std::string const &path)
{
	bitmap_argb32 bitmap(p.width, p.height);
	for (int y = 0; y < p.height; ++y)
		for (int x = 0; x < p.width; ++x)
			bitmap.pix(y, x) = 0xff000000 | p.pixels[std::size_t(y) * p.width + x];
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	util::core_file::ptr file;
	if (!util::core_file::open_file(path, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file))
		write_png_image(*file, nullptr, bitmap, 0, nullptr);
}

} // namespace vorn_test
