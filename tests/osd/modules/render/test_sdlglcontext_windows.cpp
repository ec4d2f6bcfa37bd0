// The WGL context of a window as the rendering kit uses it: made again as a
// core-profile OpenGL 3.3 context, moved to another window (which is given
// the first window's pixel format) and back, drawing where it is current.
#include "modules/render/sdlglcontext.h"

#include "windows/winutil.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class gl_window
{
public:
	// shown, apart from the other windows, so that every pixel is its own
	explicit gl_window(int x) :
		m_hwnd(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, x, 0, 32, 32, nullptr, nullptr, osd_win::module_instance(), nullptr))
	{ }
	~gl_window() { if (m_hwnd) ::DestroyWindow(m_hwnd); }
	gl_window(gl_window const &) = delete;
	gl_window &operator=(gl_window const &) = delete;

	HWND hwnd() const { return m_hwnd; }
	int pixel_format() const
	{
		HDC const dc = ::GetDC(m_hwnd);
		int const format = ::GetPixelFormat(dc);
		::ReleaseDC(m_hwnd, dc);
		return format;
	}

private:
	HWND m_hwnd;
};

template <typename F>
F entry(win_gl_context &context, char const *name)
{
	return reinterpret_cast<F>(context.lookup_gl_function(name));
}

// clears the current window to a colour and reads one pixel back
std::uint32_t clear_and_read(win_gl_context &context, float red, float green, float blue)
{
	auto const clear_color = entry<decltype(&::glClearColor)>(context, "glClearColor");
	auto const clear = entry<decltype(&::glClear)>(context, "glClear");
	auto const read_pixels = entry<decltype(&::glReadPixels)>(context, "glReadPixels");
	clear_color(red, green, blue, 1.0f);
	clear(GL_COLOR_BUFFER_BIT);
	std::uint8_t pixel[4] = { };
	read_pixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
	return (std::uint32_t(pixel[0]) << 16) | (std::uint32_t(pixel[1]) << 8) | pixel[2];
}

TEST(WinGlContext, CoreContextMovesBetweenWindows)
{
	gl_window first(0), second(64);
	ASSERT_TRUE(first.hwnd() && second.hwnd());
	win_gl_context context(first.hwnd());
	ASSERT_EQ(nullptr, context.error_text());
	HGLRC const before = ::wglGetCurrentContext();
	ASSERT_TRUE(context.make_core_context(3, 3));
	HGLRC const core = ::wglGetCurrentContext();
	EXPECT_NE(before, core) << "the first context gives way to the core one";

	auto const get_integer = entry<decltype(&::glGetIntegerv)>(context, "glGetIntegerv");
	auto const get_string = entry<decltype(&::glGetString)>(context, "glGetString");
	ASSERT_TRUE(get_integer && get_string);
	GLint major = 0, minor = 0, profile = 0;
	get_integer(GL_MAJOR_VERSION, &major);
	get_integer(GL_MINOR_VERSION, &minor);
	get_integer(GL_CONTEXT_PROFILE_MASK, &profile);
	EXPECT_GE(major * 10 + minor, 33) << reinterpret_cast<char const *>(get_string(GL_VERSION));
	EXPECT_EQ(GL_CONTEXT_CORE_PROFILE_BIT, profile & (GL_CONTEXT_CORE_PROFILE_BIT | GL_CONTEXT_COMPATIBILITY_PROFILE_BIT));
	// the kit's entry points come through the core context
	EXPECT_NE(nullptr, context.lookup_gl_function("glGenVertexArrays"));
	EXPECT_NE(nullptr, context.lookup_gl_function("glBlitFramebuffer"));

	// on the other window: its pixel format is the first one's, the same
	// context draws there, and drawing there leaves the first window's
	// pixels alone
	EXPECT_EQ(0, second.pixel_format());
	EXPECT_EQ(0x0000FFu, clear_and_read(context, 0.0f, 0.0f, 1.0f));
	context.activate_on(second.hwnd());
	EXPECT_EQ(first.pixel_format(), second.pixel_format());
	EXPECT_EQ(core, ::wglGetCurrentContext());
	EXPECT_EQ(::WindowFromDC(::wglGetCurrentDC()), second.hwnd());
	EXPECT_EQ(0x00FF00u, clear_and_read(context, 0.0f, 1.0f, 0.0f));
	context.present_on(second.hwnd());

	context.activate_on(first.hwnd());
	EXPECT_EQ(::WindowFromDC(::wglGetCurrentDC()), first.hwnd());
	auto const read_pixels = entry<decltype(&::glReadPixels)>(context, "glReadPixels");
	std::uint8_t pixel[4] = { };
	read_pixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
	EXPECT_EQ(0u, pixel[1]);
	EXPECT_EQ(255u, pixel[2]);
}

TEST(WinGlContext, VersionTheDriverCannotMakeKeepsTheFirstContext)
{
	gl_window window(0);
	ASSERT_TRUE(window.hwnd());
	win_gl_context context(window.hwnd());
	ASSERT_EQ(nullptr, context.error_text());
	HGLRC const first = ::wglGetCurrentContext();
	EXPECT_FALSE(context.make_core_context(99, 0));
	EXPECT_EQ(first, ::wglGetCurrentContext());
	EXPECT_EQ(0xFF0000u, clear_and_read(context, 1.0f, 0.0f, 0.0f)) << "the first context still draws";
}

TEST(WinGlContext, NoWindowMakesNoContext)
{
	win_gl_context context(nullptr);
	EXPECT_NE(nullptr, context.error_text());
	EXPECT_FALSE(context.make_core_context(3, 3));
	// moving a context that was never made does nothing
	context.activate_on(nullptr);
	context.present_on(nullptr);
}

} // anonymous namespace
