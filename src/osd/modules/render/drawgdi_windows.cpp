// The software renderer's copy to a Win32 window: the buffer as a top-down
// 32-bit DIB, drawn onto the client area with StretchDIBits.

#include "drawgdi.h"

#include "windows/host/winwindow.h"

#include <windows.h>

int renderer_gdi::render_frame(int update)
{
	int width = 0, height = 0;
	std::shared_ptr<osd_window> const win = draw_for_window(width, height);
	if (!win)
		return 0;

	HWND const wnd = static_cast<win_window_info &>(*win).platform_window();
	if (!wnd)
		return 0;
	HDC const dc = ::GetDC(wnd);
	if (!dc)
		return 0;
	BITMAPINFO info{};
	info.bmiHeader.biSize = sizeof(info.bmiHeader);
	info.bmiHeader.biWidth = pitch();
	info.bmiHeader.biHeight = -height; // top-down rows
	info.bmiHeader.biPlanes = 1;
	info.bmiHeader.biBitCount = 32;
	info.bmiHeader.biCompression = BI_RGB;
	::StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, buffer(), &info, DIB_RGB_COLORS, SRCCOPY);
	::ReleaseDC(wnd, dc);
	return 0;
}
