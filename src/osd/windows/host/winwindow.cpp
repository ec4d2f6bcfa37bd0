// The Win32 emulation windows: creation, sizing, full-screen switching, the
// per-frame hand-over to the renderer and the pointer.

#include "windows/host/winwindow.h"

#include "sdl/sdlevents.h"

#include "display/video.h"
#include "emucore.h"
#include "input/uiinput.h"
#include "render/render.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "osdcommon.h"
#include "osdcore.h"
#include "windows/winutil.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

wchar_t const WINDOW_CLASS[] = L"VORN";
// the window's own object, kept in its user data
LONG_PTR const WINDOW_STYLE = WS_OVERLAPPEDWINDOW;

// host milliseconds of the last refresh that drew
std::int64_t s_last_draw_ms = 0;

std::int64_t host_ms()
{
	return osd_ticks() / (osd_ticks_per_second() / 1000);
}

LRESULT CALLBACK window_procedure(HWND wnd, UINT message, WPARAM wparam, LPARAM lparam)
{
	if (message == WM_NCCREATE)
	{
		auto const *const create = reinterpret_cast<CREATESTRUCTW const *>(lparam);
		::SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
	}
	win_window_info *const window = win_window_info::from_handle(wnd);
	if (window)
		return window->window_proc(wnd, message, wparam, lparam);
	return ::DefWindowProcW(wnd, message, wparam, lparam);
}

} // anonymous namespace


void win_register_window_class()
{
	static bool registered = false;
	if (registered)
		return;
	WNDCLASSEXW wc{};
	wc.cbSize = sizeof(wc);
	wc.style = CS_DBLCLKS;
	wc.lpfnWndProc = window_procedure;
	wc.hInstance = osd_win::module_instance();
	wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
	wc.hIcon = ::LoadIconW(wc.hInstance, MAKEINTRESOURCEW(2));
	wc.lpszClassName = WINDOW_CLASS;
	if (!::RegisterClassExW(&wc))
		throw emu_fatalerror("Failed to create window class\n");
	registered = true;
}

win_window_info *win_window_info::from_handle(HWND wnd)
{
	if (!wnd)
		return nullptr;
	auto *const window = reinterpret_cast<win_window_info *>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
	if (!window)
		return nullptr;
	// only the program's own windows hold one
	for (auto const &other : osd_window_list())
		if (other.get() == window)
			return window;
	return nullptr;
}


win_window_info::win_window_info(running_machine &machine, int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config)
	: sized_window(machine, index, std::move(monitor), config)
{
}

win_window_info::~win_window_info()
{
	close_window();
}

void win_window_info::client_size(int &width, int &height) const
{
	if (m_hwnd)
	{
		RECT rect;
		::GetClientRect(m_hwnd, &rect);
		width = rect.right - rect.left;
		height = rect.bottom - rect.top;
		return;
	}
	// headless: the resolution asked for, else the default size, so that
	// frames and snapshots go on
	width = settings().width ? settings().width : DEFAULT_WIDTH;
	height = settings().height ? settings().height : DEFAULT_HEIGHT;
}

namespace {

RECT frame_of_style(bool fullscreen)
{
	RECT rect{ 0, 0, 100, 100 };
	if (!fullscreen)
		::AdjustWindowRectEx(&rect, DWORD(WINDOW_STYLE), FALSE, 0);
	return rect;
}

} // anonymous namespace

s32 win_window_info::frame_extra_width() const
{
	RECT const rect = frame_of_style(fullscreen());
	return (rect.right - rect.left) - 100;
}

s32 win_window_info::frame_extra_height() const
{
	RECT const rect = frame_of_style(fullscreen());
	return (rect.bottom - rect.top) - 100;
}

void win_window_info::confine_pointer()
{
	if (!m_hwnd || m_pointer_confined)
		return;
	RECT rect;
	::GetClientRect(m_hwnd, &rect);
	::MapWindowPoints(m_hwnd, nullptr, reinterpret_cast<POINT *>(&rect), 2);
	::ClipCursor(&rect);
	m_pointer_confined = true;
}

void win_window_info::unconfine_pointer()
{
	if (!m_pointer_confined)
		return;
	::ClipCursor(nullptr);
	m_pointer_confined = false;
}

void win_window_info::reveal_pointer()
{
	if (!m_pointer_concealed)
		return;
	::ShowCursor(TRUE);
	m_pointer_concealed = false;
}

void win_window_info::conceal_pointer()
{
	if (m_pointer_concealed || !m_hwnd)
		return;
	::ShowCursor(FALSE);
	m_pointer_concealed = true;
}

void win_window_info::close_window()
{
	unconfine_pointer();
	reveal_pointer();
	if (m_hwnd)
	{
		HWND const wnd = m_hwnd;
		m_hwnd = nullptr;
		// a foreign window stays its owner's
		if (!m_attached)
		{
			::SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
			::DestroyWindow(wnd);
		}
	}
	destroy_renderer();
}

void win_window_info::refresh()
{
	// a headless window has no host window but still builds its frames
	if (!target() || !renderer())
		return;

	// a frame still being drawn makes this one skip, unless the machine is
	// throttled or nothing was drawn for a quarter of a second
	bool const must_wait = machine().video().throttled() || (host_ms() - s_last_draw_ms) > 250;
	{
		std::unique_lock<std::mutex> lock(m_render_lock, std::defer_lock);
		if (must_wait)
			lock.lock();
		else if (!lock.try_lock())
			return;
	}

	primitive_list *const primlist = renderer()->prepare_primitives();
	s_last_draw_ms = host_ms();
	set_pending_primlist(primlist);
	draw_frame(0);
}

void win_window_info::draw_frame(int update)
{
	std::lock_guard<std::mutex> lock(m_render_lock);
	if (renderer() && !(m_hwnd && ::IsIconic(m_hwnd)))
		renderer()->render_frame(update);
}

void win_window_info::initial_client_size(int &width, int &height)
{
	if (settings().width && settings().height)
	{
		width = settings().width;
		height = settings().height;
		return;
	}
	s32 minwidth = 0, minheight = 0;
	if (target())
		target()->minimum_size(minwidth, minheight);
	if (minwidth <= 0 || minheight <= 0)
	{
		width = DEFAULT_WIDTH;
		height = DEFAULT_HEIGHT;
		return;
	}
	// the largest whole multiple that fits half of the work area, at least 1
	osd_rect area{ 0, 0, 1024, 768 };
	if (monitor())
		area = monitor()->work_area();
	int scale = 1;
	while ((minwidth * (scale + 1) <= area.width * 3 / 4) && (minheight * (scale + 1) <= area.height * 3 / 4) && scale < 8)
		++scale;
	width = std::max<int>(minwidth * scale, MIN_WINDOW_WIDTH);
	height = std::max<int>(minheight * scale, MIN_WINDOW_HEIGHT);
}

int win_window_info::finish_creation()
{
	std::unique_ptr<osd_renderer> renderer = osd_renderer::make_for_mode(video_config.mode, std::static_pointer_cast<osd_window>(shared_from_this()));
	if (!renderer)
		return 1;
	set_renderer(std::move(renderer));

	if (video_config.mode != VIDEO_MODE_NONE)
	{
		// "attach_window": a window of another program, by its handle as a
		// decimal number or else by its title; one that is not there fails
		char const *const attach = machine().options().has_option("attach_window") ? machine().options().value_text("attach_window") : nullptr;
		if (attach && *attach)
		{
			char *end = nullptr;
			unsigned long long const number = std::strtoull(attach, &end, 10);
			HWND foreign = (end && !*end) ? reinterpret_cast<HWND>(std::uintptr_t(number)) : nullptr;
			if (!foreign)
				foreign = ::FindWindowExW(nullptr, nullptr, nullptr, osd_win::wide(attach).c_str());
			if (!foreign || !::IsWindow(foreign))
				return 1;
			m_hwnd = foreign;
			m_attached = true;
			return this->renderer()->create() ? 1 : 0;
		}

		int width, height;
		initial_client_size(width, height);
		RECT rect{ 0, 0, width, height };
		::AdjustWindowRectEx(&rect, DWORD(WINDOW_STYLE), FALSE, 0);
		int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
		if (monitor())
		{
			// centred on the window's monitor
			osd_rect const &area = monitor()->work_area();
			x = area.x + std::max<int>(0, (area.width - (rect.right - rect.left)) / 2);
			y = area.y + std::max<int>(0, (area.height - (rect.bottom - rect.top)) / 2);
		}
		std::wstring const title = osd_win::wide(this->title());
		m_hwnd = ::CreateWindowExW(0, WINDOW_CLASS, title.c_str(), DWORD(WINDOW_STYLE),
				x, y, rect.right - rect.left, rect.bottom - rect.top,
				nullptr, nullptr, osd_win::module_instance(), this);
		if (!m_hwnd)
			return 1;
		::GetWindowRect(m_hwnd, &m_windowed_rect);
		if (fullscreen())
		{
			set_fullscreen(false);
			set_full_screen(true);
		}
		else
		{
			::ShowWindow(m_hwnd, machine().options().value_integer("maximize") ? SW_SHOWMAXIMIZED : SW_SHOW);
		}
		::UpdateWindow(m_hwnd);
	}

	if (this->renderer()->create())
		return 1;
	draw_frame(0);
	return 0;
}

void win_window_info::set_full_screen(bool full)
{
	if (!m_hwnd || m_attached || full == fullscreen())
	{
		set_fullscreen(full);
		return;
	}
	if (full)
	{
		::GetWindowRect(m_hwnd, &m_windowed_rect);
		// the whole monitor the window is on, without a frame
		HMONITOR const mon = ::MonitorFromWindow(m_hwnd, MONITOR_DEFAULTTONEAREST);
		MONITORINFO info{};
		info.cbSize = sizeof(info);
		::GetMonitorInfoW(mon, &info);
		::SetWindowLongPtrW(m_hwnd, GWL_STYLE, WS_POPUP | WS_VISIBLE);
		::SetWindowPos(m_hwnd, HWND_TOP, info.rcMonitor.left, info.rcMonitor.top,
				info.rcMonitor.right - info.rcMonitor.left, info.rcMonitor.bottom - info.rcMonitor.top,
				SWP_FRAMECHANGED | SWP_SHOWWINDOW);
	}
	else
	{
		::SetWindowLongPtrW(m_hwnd, GWL_STYLE, WINDOW_STYLE | WS_VISIBLE);
		::SetWindowPos(m_hwnd, HWND_NOTOPMOST, m_windowed_rect.left, m_windowed_rect.top,
				m_windowed_rect.right - m_windowed_rect.left, m_windowed_rect.bottom - m_windowed_rect.top,
				SWP_FRAMECHANGED | SWP_SHOWWINDOW);
	}
	set_fullscreen(full);
	set_resize_state(2);
}

LRESULT win_window_info::window_proc(HWND wnd, UINT message, WPARAM wparam, LPARAM lparam)
{
	ui_input_manager &ui = machine().ui_input();
	switch (message)
	{
	case WM_CLOSE:
		// the window stays until the machine exits
		machine().request_exit();
		return 0;

	case WM_PAINT:
		{
			PAINTSTRUCT paint;
			::BeginPaint(wnd, &paint);
			draw_frame(1);
			::EndPaint(wnd, &paint);
		}
		return 0;

	case WM_ERASEBKGND:
		return 1;

	case WM_SIZE:
		set_resize_state(2);
		return 0;

	case WM_SIZING:
		// the target's aspect while an edge is dragged, unless Control is held
		if (!fullscreen() && keepaspect() && target() && (target()->scale_mode() == 0) && !(::GetKeyState(VK_CONTROL) & 0x8000))
		{
			RECT *const r = reinterpret_cast<RECT *>(lparam);
			osd_rect const fitted = constrain_to_aspect(osd_rect{ r->left, r->top, r->right - r->left, r->bottom - r->top }, int(wparam));
			r->left = fitted.x;
			r->top = fitted.y;
			r->right = fitted.x + fitted.width;
			r->bottom = fitted.y + fitted.height;
		}
		return TRUE;

	case WM_GETMINMAXINFO:
		{
			// never smaller than the target's smallest size and the window's floor
			osd_dim const least = min_bounds(keepaspect());
			auto *const info = reinterpret_cast<MINMAXINFO *>(lparam);
			info->ptMinTrackSize.x = least.width;
			info->ptMinTrackSize.y = least.height;
		}
		return 0;

	case WM_SETFOCUS:
		ui.queue_window_focus(target());
		return 0;

	case WM_KILLFOCUS:
		ui.queue_window_defocus(target());
		return 0;

	case WM_MOUSEMOVE:
		{
			// leaving the client area is reported once per entry
			TRACKMOUSEEVENT track{ sizeof(TRACKMOUSEEVENT), TME_LEAVE, wnd, 0 };
			::TrackMouseEvent(&track);
			ui.queue_mouse_move(target(), GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
		}
		return 0;

	case WM_MOUSELEAVE:
		ui.queue_mouse_leave(target());
		return 0;

	case WM_LBUTTONDOWN:
		{
			LONG const now = ::GetMessageTime();
			int const x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
			// a second click within the double-click rule is one double click
			if (((now - m_lastclicktime) < DOUBLE_CLICK_MS) && (std::abs(x - m_lastclickx) < DOUBLE_CLICK_DISTANCE) && (std::abs(y - m_lastclicky) < DOUBLE_CLICK_DISTANCE))
			{
				m_lastclicktime = 0;
				ui.queue_mouse_double_click(target(), x, y);
			}
			else
			{
				m_lastclicktime = now;
				m_lastclickx = x;
				m_lastclicky = y;
				ui.queue_mouse_down(target(), x, y);
			}
		}
		return 0;

	case WM_LBUTTONUP:
		ui.queue_mouse_up(target(), GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
		return 0;

	case WM_RBUTTONDOWN:
		ui.queue_mouse_rdown(target(), GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
		return 0;

	case WM_RBUTTONUP:
		ui.queue_mouse_rup(target(), GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
		return 0;

	case WM_MOUSEWHEEL:
		{
			POINT where{ GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
			::ScreenToClient(wnd, &where);
			UINT lines = 3;
			::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
			ui.queue_mouse_wheel(target(), where.x, where.y, GET_WHEEL_DELTA_WPARAM(wparam), int(lines));
		}
		return 0;

	case WM_CHAR:
		{
			// a pair of UTF-16 units arrives as two messages
			static wchar_t high = 0;
			wchar_t const unit = wchar_t(wparam);
			if ((unit >= 0xd800) && (unit <= 0xdbff))
			{
				high = unit;
				return 0;
			}
			char32_t ch = unit;
			if ((unit >= 0xdc00) && (unit <= 0xdfff))
			{
				if (!high)
					return 0;
				ch = 0x10000 + ((char32_t(high) - 0xd800) << 10) + (unit - 0xdc00);
			}
			high = 0;
			ui.queue_char(target(), ch);
		}
		return 0;

	case WM_INPUT:
	case WM_INPUT_DEVICE_CHANGE:
		// raw input goes to the input modules with its handle as the data;
		// the default procedure still runs to release the record
		if (auto *const osd = dynamic_cast<osd_common_t *>(machine().osd_layer()))
		{
			window_input_event const kind = (message == WM_INPUT) ? window_input_event::RAWINPUT
					: (wparam == GIDC_ARRIVAL) ? window_input_event::DEVICE_ARRIVAL : window_input_event::DEVICE_REMOVAL;
			dispatch_input_event(*osd, kind, reinterpret_cast<void const *>(lparam));
		}
		break;

	case WM_SYSKEYDOWN:
		// Alt+Enter switches between windowed and full screen
		if ((wparam == VK_RETURN) && (lparam & 0x20000000) && !(lparam & 0x40000000))
		{
			toggle_full_screen();
			return 0;
		}
		break;

	case WM_SYSCOMMAND:
		// the keyboard does not open the window menu: Alt is the machine's
		if ((wparam & 0xfff0) == SC_KEYMENU)
			return 0;
		break;

	default:
		break;
	}
	return ::DefWindowProcW(wnd, message, wparam, lparam);
}


std::shared_ptr<win_window_info> create_window_for_screen(running_machine &machine, int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config)
{
	auto window = std::make_shared<win_window_info>(machine, index, monitor, config);
	if (index == 0)
	{
		window->set_main_window(window);
	}
	else
	{
		for (auto const &other : osd_window_list())
			if (other->index() == 0)
			{
				window->set_main_window(other);
				break;
			}
	}
	window->attach_render_target();
	if (window->finish_creation())
		throw emu_fatalerror("Unable to complete window creation\n");
	return window;
}

void toggle_full_screen()
{
	// not while the host debugger runs
	auto const &windows = osd_window_list();
	if (windows.empty())
		return;
	if (windows.front()->machine().debug_flags() & running_machine::DEBUG_FLAG_OSD_ENABLED)
		return;
	video_config.windowed = !video_config.windowed;
	for (auto const &window : windows)
		static_cast<win_window_info &>(*window).set_full_screen(!video_config.windowed);
}
