// The software renderer's copy to a Win32 window: the buffer as a top-down
// 32-bit DIB, drawn onto the client area with StretchDIBits.

#include "drawgdi.h"

#include "windows/host/winwindow.h"

#include <windows.h>

int renderer_gdi::render_frame(int update)
{
	std::shared_ptr<osd_window> const win = window();
	if (!win)
		return 0;
	if (win->resize_state() == 2)
		win->set_resize_state(0);

	int width = 0, height = 0;
	win->client_size(width, height);
	if (width <= 0 || height <= 0)
		return 0;

	draw_into_buffer(win->pending_primlist(), width, height);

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
