// The bgfx renderer's host side on Windows: the kit draws on the windows'
// HWNDs through WGL.
#include "drawbgfx_host.h"

#include "windows/host/winwindow.h"
#include "windows/winutil.h"

void *bgfx_native_window(osd_window &window)
{
	auto *const win = dynamic_cast<win_window_info *>(&window);
	return win ? win->platform_window() : nullptr;
}

bool bgfx_probe_kit(bgfx::Init const &settings)
{
	HWND const probe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, osd_win::module_instance(), nullptr);
	if (!probe)
		return false;
	bool const started = bgfx_kit_starts_on(probe, settings);
	::DestroyWindow(probe);
	return started;
}
