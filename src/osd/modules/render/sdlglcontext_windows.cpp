// The WGL context of a window, and the host's OpenGL library (opengl32.dll).

#include "sdlglcontext.h"

#include "windows/host/winwindow.h"

#include "osdprint.h"
#include "strformat.h"
#include "windows/winutil.h"

namespace {

using swap_interval_fn = BOOL (WINAPI *)(int);
using create_context_attribs_fn = HGLRC (WINAPI *)(HDC, HGLRC, int const *);

// WGL_ARB_create_context and WGL_ARB_create_context_profile
constexpr int WGL_CONTEXT_MAJOR_VERSION = 0x2091;
constexpr int WGL_CONTEXT_MINOR_VERSION = 0x2092;
constexpr int WGL_CONTEXT_PROFILE_MASK = 0x9126;
constexpr int WGL_CONTEXT_CORE_PROFILE_BIT = 0x0001;

// This handle is the start and stop pair's own reference. Each context loads opengl32.dll again
// for itself, and since Windows counts loads per process, freeing one reference leaves the others
// valid.
HMODULE s_opengl32 = nullptr;

} // anonymous namespace


// Every failing step records an error and returns early, leaving the fields set so far for the
// destructor to undo. Construction therefore yields an object even on failure, and on full success
// the new context is current on the calling thread.
win_gl_context::win_gl_context(void *window) : m_window(window)
{
	HWND const wnd = static_cast<HWND>(window);
	m_opengl32 = ::LoadLibraryW(L"opengl32.dll");
	HDC const dc = wnd ? ::GetDC(wnd) : nullptr;
	if (!dc)
	{
		set_error("GetDC");
		return;
	}
	m_dc = dc;

	PIXELFORMATDESCRIPTOR pfd{};
	pfd.nSize = sizeof(pfd);
	pfd.nVersion = 1;
	pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
	pfd.iPixelType = PFD_TYPE_RGBA;
	pfd.cColorBits = 32;
	pfd.cAlphaBits = 8;
	pfd.cDepthBits = 16;
	pfd.iLayerType = PFD_MAIN_PLANE;
	int const format = ::ChoosePixelFormat(dc, &pfd);
	if (!format)
	{
		set_error("ChoosePixelFormat");
		return;
	}
	// a window keeps the pixel format it was given first
	if ((::GetPixelFormat(dc) != format) && !::SetPixelFormat(dc, format, &pfd))
	{
		set_error("SetPixelFormat");
		return;
	}
	// Kept because dc_of must give this same format to other windows before the context can draw
	// on them.
	m_format = format;
	HGLRC const context = ::wglCreateContext(dc);
	if (!context)
	{
		set_error("wglCreateContext");
		return;
	}
	// Stored before the context is made current, so the destructor deletes it even if that last
	// step fails.
	m_context = context;
	if (!::wglMakeCurrent(dc, context))
		set_error("wglMakeCurrent");
}

// The context goes first, and is detached if it is current on this thread. The device contexts
// follow, each released with the window it came from, and the library reference is dropped last.
win_gl_context::~win_gl_context()
{
	if (m_context)
	{
		if (::wglGetCurrentContext() == static_cast<HGLRC>(m_context))
			::wglMakeCurrent(nullptr, nullptr);
		::wglDeleteContext(static_cast<HGLRC>(m_context));
	}
	if (m_other_dc)
		::ReleaseDC(static_cast<HWND>(m_other_window), static_cast<HDC>(m_other_dc));
	if (m_dc)
		::ReleaseDC(static_cast<HWND>(m_window), static_cast<HDC>(m_dc));
	if (m_opengl32)
		::FreeLibrary(static_cast<HMODULE>(m_opengl32));
}

// Reads the thread's last error code, so it must be called straight after the failing call, before
// another Windows call can replace the code.
void win_gl_context::set_error(char const *call)
{
	m_error = util::string_format("%s failed with error 0x%X", call, unsigned(::GetLastError()));
	if (m_error.size() > MAX_ERROR_TEXT)
		m_error.resize(MAX_ERROR_TEXT);
}

void win_gl_context::activate_context()
{
	if (m_context)
		::wglMakeCurrent(static_cast<HDC>(m_dc), static_cast<HGLRC>(m_context));
}

void *win_gl_context::lookup_gl_function(char const *name)
{
	// OpenGL 1.1 is exported by opengl32.dll; later functions come from the
	// driver, and some drivers answer 1, 2, 3 or -1 for what they lack
	void *address = reinterpret_cast<void *>(::wglGetProcAddress(name));
	// A signed value lets one range test catch -1 along with null and the small numbers. All of
	// them become null, which sends the lookup on to the library's own exports.
	std::intptr_t const value = reinterpret_cast<std::intptr_t>(address);
	if ((value >= -1) && (value <= 3))
		address = nullptr;
	if (!address && m_opengl32)
		address = reinterpret_cast<void *>(::GetProcAddress(static_cast<HMODULE>(m_opengl32), name));
	return address;
}

// Any non-zero interval becomes 1, so 2 still means one swap per refresh. Where the driver lacks
// the function, the swap behaviour stays as it was.
void win_gl_context::set_vsync_interval(int interval)
{
	if (!m_context)
		return;
	auto const swap_interval = reinterpret_cast<swap_interval_fn>(lookup_gl_function("wglSwapIntervalEXT"));
	if (swap_interval)
		swap_interval(interval ? 1 : 0);
}

void win_gl_context::present_buffers()
{
	if (m_dc)
		::SwapBuffers(static_cast<HDC>(m_dc));
}

// Swaps the legacy context for a core profile one of the given version. On false the object still
// holds its earlier context, so the caller can go on with that.
bool win_gl_context::make_core_context(int major, int minor)
{
	if (!m_context)
		return false;
	// the call comes from the driver, so only through a current context
	::wglMakeCurrent(static_cast<HDC>(m_dc), static_cast<HGLRC>(m_context));
	auto const create = reinterpret_cast<create_context_attribs_fn>(lookup_gl_function("wglCreateContextAttribsARB"));
	if (!create)
		return false;
	// The driver reads this as name and value pairs up to the closing 0; without it the driver
	// would read past the array.
	int const attributes[] = {
		WGL_CONTEXT_MAJOR_VERSION, major,
		WGL_CONTEXT_MINOR_VERSION, minor,
		WGL_CONTEXT_PROFILE_MASK, WGL_CONTEXT_CORE_PROFILE_BIT,
		0 };
	// The null argument means no sharing: textures, buffers and shaders made in the old context do
	// not exist in the new one, so they must be created after this switch.
	HGLRC const core = create(static_cast<HDC>(m_dc), nullptr, attributes);
	if (!core)
		return false;
	// The old context is deleted only once the new one is current; until then it is the one to
	// fall back to.
	if (!::wglMakeCurrent(static_cast<HDC>(m_dc), core))
	{
		::wglDeleteContext(core);
		::wglMakeCurrent(static_cast<HDC>(m_dc), static_cast<HGLRC>(m_context));
		return false;
	}
	::wglDeleteContext(static_cast<HGLRC>(m_context));
	m_context = core;
	return true;
}

// Remembers the device context of one window besides its own. Repeated calls for that window cost
// nothing, while alternating between two others releases and fetches each time.
void *win_gl_context::dc_of(void *window)
{
	if (window == m_window)
		return m_dc;
	if (window != m_other_window)
	{
		// Must run before m_other_window is overwritten, as ReleaseDC needs the window that the
		// device context was taken from.
		if (m_other_dc)
			::ReleaseDC(static_cast<HWND>(m_other_window), static_cast<HDC>(m_other_dc));
		m_other_window = window;
		m_other_dc = window ? ::GetDC(static_cast<HWND>(window)) : nullptr;
		// a context draws only on windows of its own pixel format
		HDC const dc = static_cast<HDC>(m_other_dc);
		// A window that never had a format reports 0, which differs from m_format, so it is given
		// the context's format here.
		if (dc && (::GetPixelFormat(dc) != m_format))
		{
			PIXELFORMATDESCRIPTOR pfd{};
			::DescribePixelFormat(dc, m_format, sizeof(pfd), &pfd);
			::SetPixelFormat(dc, m_format, &pfd);
		}
	}
	return m_other_dc;
}

// The context stays on that window afterwards; activate_context brings it back to its own. A null
// window with no device context changes nothing.
void win_gl_context::activate_on(void *window)
{
	if (m_context)
		if (HDC const dc = static_cast<HDC>(dc_of(window)))
			::wglMakeCurrent(dc, static_cast<HGLRC>(m_context));
}

void win_gl_context::present_on(void *window)
{
	if (m_context)
		if (HDC const dc = static_cast<HDC>(dc_of(window)))
			::SwapBuffers(dc);
}


// Returns true on failure and false on success. Success keeps the library loaded until
// osd_gl_library_stop; each failure leaves it unloaded.
bool osd_gl_library_start()
{
	if (!s_opengl32)
	{
		s_opengl32 = ::LoadLibraryW(L"opengl32.dll");
		if (!s_opengl32)
		{
			osd_print_verbose("OpenGL: LoadLibrary(opengl32.dll) failed with error 0x%X\n", unsigned(::GetLastError()));
			return true;
		}
	}
	// a context on a hidden window shows that windows can have one
	HWND const probe = ::CreateWindowExW(0, L"STATIC", L"OpenGL probe", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, osd_win::module_instance(), nullptr);
	if (!probe)
	{
		osd_print_verbose("OpenGL: CreateWindowEx failed with error 0x%X\n", unsigned(::GetLastError()));
		osd_gl_library_stop();
		return true;
	}
	// Declared outside the inner block because the context must be gone before the window is
	// destroyed: its destructor still releases that window's device context. The error text is
	// printed inside, while its owner lives.
	bool failed;
	{
		win_gl_context context(probe);
		failed = context.error_text() != nullptr;
		if (failed)
			osd_print_verbose("OpenGL: %s\n", context.error_text());
	}
	::DestroyWindow(probe);
	if (failed)
	{
		osd_gl_library_stop();
		return true;
	}
	osd_print_verbose("Using Windows OpenGL driver\n");
	return false;
}

// Clearing the handle makes a second call do nothing and lets a later start load the library
// again.
void osd_gl_library_stop()
{
	if (s_opengl32)
	{
		::FreeLibrary(s_opengl32);
		s_opengl32 = nullptr;
	}
}

// The cast is unchecked, so the window must really be a win_window_info. The result is never null;
// a failed setup shows only in its error text.
std::unique_ptr<osd_gl_context> osd_make_window_gl_context(osd_window &window)
{
	return std::make_unique<win_gl_context>(static_cast<win_window_info &>(window).platform_window());
}
