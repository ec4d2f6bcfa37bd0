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
#include "osdprint.h"
#include "modules/render/displaymode.h"
#include "ui/uimain.h"
#include "windows/winutil.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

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

// a full-screen option's value; 1 (no change) on a host without it
float option_or_one(running_machine &machine, char const *name)
{
	core_options const &options = machine.options();
	return options.has_option(name) ? options.value_float(name) : 1.0f;
}

void set_modal_loop_event(bool set);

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

DWORD style_of(bool fullscreen)
{
	return fullscreen ? WS_POPUP : DWORD(WINDOW_STYLE);
}

DWORD extended_style_of(bool fullscreen)
{
	return fullscreen ? WS_EX_TOPMOST : 0;
}

RECT frame_of_style(bool fullscreen, bool menu)
{
	RECT rect{ 100, 100, 200, 200 };
	if (!fullscreen)
		::AdjustWindowRectEx(&rect, style_of(false), menu ? TRUE : FALSE, extended_style_of(false));
	return rect;
}

osd_rect rect_of(RECT const &r)
{
	return osd_rect{ r.left, r.top, r.right - r.left, r.bottom - r.top };
}

} // anonymous namespace

s32 win_window_info::frame_extra_width() const
{
	RECT const rect = frame_of_style(fullscreen(), menu_present());
	return (rect.right - rect.left) - 100;
}

s32 win_window_info::frame_extra_height() const
{
	RECT const rect = frame_of_style(fullscreen(), menu_present());
	return (rect.bottom - rect.top) - 100;
}

osd_rect win_window_info::window_rect() const
{
	if (!m_hwnd)
	{
		osd_rect rect;
		client_size(rect.width, rect.height);
		return rect;
	}
	RECT rect;
	::GetWindowRect(m_hwnd, &rect);
	return rect_of(rect);
}

void win_window_info::set_window_rect(osd_rect const &rect)
{
	if (m_hwnd && !m_attached)
		::SetWindowPos(m_hwnd, nullptr, rect.x, rect.y, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void win_window_info::place_after_major_change(osd_rect const &rect)
{
	if (m_hwnd && !m_attached)
		::SetWindowPos(m_hwnd, fullscreen() ? HWND_TOPMOST : HWND_TOP, rect.x, rect.y, rect.width, rect.height, 0);
}

void win_window_info::reread_monitor()
{
	if (!monitor())
		return;
	MONITORINFO info{};
	info.cbSize = sizeof(info);
	if (!::GetMonitorInfoW(reinterpret_cast<HMONITOR>(std::uintptr_t(monitor()->oshandle())), &info))
		return;
	monitor_ptr()->m_position = rect_of(info.rcMonitor);
	monitor_ptr()->m_work_area = rect_of(info.rcWork);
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
	// the desktop gets its own mode and ramp back
	leave_full_screen_display();
	if (m_hwnd)
	{
		HWND const wnd = m_hwnd;
		m_hwnd = nullptr;
		// a foreign window stays its owner's
		if (!m_attached)
		{
			::KillTimer(wnd, MODAL_LOOP_TIMER_ID);
			::SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
			osd_win::destroy_window_at_once(wnd);
		}
	}
	destroy_renderer();
}

void win_window_info::refresh()
{
	// a new view, orientation or layer set keeps the window's smallest or
	// largest character
	follow_layout_change();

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
	if (m_hwnd && !m_attached)
	{
		// the window's own procedure draws it
		::SendMessageW(m_hwnd, WM_OSD_DRAW, 0, reinterpret_cast<LPARAM>(primlist));
		return;
	}
	set_pending_primlist(primlist);
	draw_frame(0);
}

void win_window_info::draw_frame(int update)
{
	std::lock_guard<std::mutex> lock(m_render_lock);
	if (renderer() && !(m_hwnd && ::IsIconic(m_hwnd)))
		renderer()->render_frame(update);
}

void win_window_info::redraw_in_modal_loop()
{
	// the machine is paused: the same frame at the window's new size
	if (!target() || !renderer() || !m_hwnd)
		return;
	primitive_list *const primlist = renderer()->prepare_primitives();
	set_pending_primlist(primlist);
	draw_frame(0);
}

int win_window_info::finish_creation()
{
	// "menu" asks for a menu bar; no user interface here provides one, so
	// the window has none and its frame and client area are measured
	// without (menu_present asks the window itself)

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
			std::unique_ptr<osd_renderer> renderer = osd_renderer::make_for_mode(video_config.mode, std::static_pointer_cast<osd_window>(shared_from_this()));
			if (!renderer)
				return 1;
			set_renderer(std::move(renderer));
			this->renderer()->create();
			return 0;
		}

		// made hidden, then sized by the layout before it is shown
		osd_rect const area = monitor() ? monitor()->position() : osd_rect{ 0, 0, 1024, 768 };
		std::wstring const title = osd_win::wide(this->title());
		m_hwnd = ::CreateWindowExW(extended_style_of(fullscreen()), WINDOW_CLASS, title.c_str(), style_of(fullscreen()),
				area.x + 20, area.y + 20, 100, 100,
				nullptr, nullptr, osd_win::module_instance(), this);
		if (!m_hwnd)
			return 1;

		set_window_rect(osd_rect{ area.x + 20, area.y + 20,
				frame_extra_width() + (settings().width ? settings().width : DEFAULT_WIDTH),
				frame_extra_height() + (settings().height ? settings().height : DEFAULT_HEIGHT) });
		if (fullscreen())
		{
			if (m_fullscreen_safe)
				enter_full_screen_display();
		}
		else
		{
			if (m_startmaximized)
				maximize_to_work_area();
			else
				shrink_to_minimum();
		}
		fit_after_major_change();
		update_size_state();
	}

	if (!fullscreen() || m_fullscreen_safe || !m_hwnd)
	{
		std::unique_ptr<osd_renderer> renderer = osd_renderer::make_for_mode(video_config.mode, std::static_pointer_cast<osd_window>(shared_from_this()));
		if (!renderer)
			return 1;
		set_renderer(std::move(renderer));
		if (this->renderer()->create())
			return 1;
		if (m_hwnd)
			::ShowWindow(m_hwnd, SW_SHOW);
	}

	if (m_hwnd)
	{
		// black until the first frame
		HDC const dc = ::GetDC(m_hwnd);
		RECT client;
		::GetClientRect(m_hwnd, &client);
		::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
		::ReleaseDC(m_hwnd, dc);
	}
	return 0;
}

void win_window_info::enter_full_screen_display()
{
	if (!m_hwnd || m_attached || !monitor())
		return;
	MONITORINFOEXW info{};
	info.cbSize = sizeof(info);
	if (!::GetMonitorInfoW(reinterpret_cast<HMONITOR>(std::uintptr_t(monitor()->oshandle())), &info))
		return;

	// Direct3D switches the mode of its own full-screen device
	if (video_config.switchres && (video_config.mode != VIDEO_MODE_D3D) && !menu_present() && m_changed_display.empty())
	{
		osd_print_verbose("Display: Selecting video mode...\n");
		std::vector<display_mode> modes;
		std::vector<DEVMODEW> native;
		DEVMODEW mode{};
		mode.dmSize = sizeof(mode);
		for (DWORD index = 0; ::EnumDisplaySettingsExW(info.szDevice, index, &mode, 0); ++index)
		{
			if (mode.dmBitsPerPel == 32)
			{
				modes.push_back(display_mode{ int(mode.dmPelsWidth), int(mode.dmPelsHeight), int(mode.dmDisplayFrequency) });
				native.push_back(mode);
			}
			mode = DEVMODEW{};
			mode.dmSize = sizeof(mode);
		}
		s32 minwidth = 0, minheight = 0;
		if (target())
			target()->minimum_size(minwidth, minheight);
		int const best = choose_display_mode(modes, minwidth, minheight, first_screen_refresh(machine()), settings().width, settings().height, settings().refresh);
		DEVMODEW current{};
		current.dmSize = sizeof(current);
		bool const have_current = ::EnumDisplaySettingsExW(info.szDevice, ENUM_CURRENT_SETTINGS, &current, 0);
		if (best >= 0 && have_current && int(current.dmPelsWidth) == modes[best].width && int(current.dmPelsHeight) == modes[best].height
				&& int(current.dmDisplayFrequency) == modes[best].refresh && current.dmBitsPerPel == 32)
		{
			// the desktop is in that mode already
			osd_print_verbose("Display: Mode selected = %4dx%4d@%3dHz (unchanged)\n", modes[best].width, modes[best].height, modes[best].refresh);
		}
		else if (best >= 0)
		{
			DEVMODEW chosen = native[best];
			chosen.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
			LONG const result = ::ChangeDisplaySettingsExW(info.szDevice, &chosen, nullptr, CDS_FULLSCREEN, nullptr);
			if (result == DISP_CHANGE_SUCCESSFUL)
			{
				m_changed_display = info.szDevice;
				osd_print_verbose("Display: Mode selected = %4dx%4d@%3dHz\n", modes[best].width, modes[best].height, modes[best].refresh);
				reread_monitor();
			}
			else
			{
				osd_print_verbose("Display: mode change to %dx%d@%dHz refused (%ld)\n", modes[best].width, modes[best].height, modes[best].refresh, long(result));
			}
		}
	}

	// the ramp of the full-screen options; Direct3D sets its device's own
	std::uint16_t entries[256];
	if ((video_config.mode != VIDEO_MODE_D3D) && !m_gamma_set
			&& compute_gamma_ramp(option_or_one(machine(), "full_screen_brightness"), option_or_one(machine(), "full_screen_contrast"), option_or_one(machine(), "full_screen_gamma"), entries))
	{
		HDC const dc = ::CreateDCW(L"DISPLAY", info.szDevice, nullptr, nullptr);
		if (dc)
		{
			WORD ramp[3][256];
			for (int colour = 0; colour < 3; ++colour)
				std::copy(std::begin(entries), std::end(entries), ramp[colour]);
			if (::GetDeviceGammaRamp(dc, m_saved_gamma) && ::SetDeviceGammaRamp(dc, ramp))
			{
				m_gamma_set = true;
				m_gamma_display = info.szDevice;
			}
			else
			{
				osd_print_verbose("Display: the gamma ramp of %s cannot be set\n", osd_win::utf8(info.szDevice).c_str());
			}
			::DeleteDC(dc);
		}
	}
}

void win_window_info::leave_full_screen_display()
{
	if (m_gamma_set)
	{
		if (HDC const dc = ::CreateDCW(L"DISPLAY", m_gamma_display.c_str(), nullptr, nullptr))
		{
			::SetDeviceGammaRamp(dc, m_saved_gamma);
			::DeleteDC(dc);
		}
		m_gamma_set = false;
	}
	if (!m_changed_display.empty())
	{
		// the mode in the registry: the desktop's own
		::ChangeDisplaySettingsExW(m_changed_display.c_str(), nullptr, nullptr, 0, nullptr);
		m_changed_display.clear();
		reread_monitor();
	}
}

void win_window_info::set_full_screen(bool full)
{
	if (full == fullscreen())
		return;
	if (!m_hwnd || m_attached)
	{
		set_fullscreen(full);
		return;
	}
	set_fullscreen(full);

	if (ui_manager *const ui = machine().ui())
		ui->reset_menu_stack();

	destroy_renderer();
	::ShowWindow(m_hwnd, SW_HIDE);

	if (full)
	{
		::GetWindowRect(m_hwnd, &m_windowed_rect);
		::SetWindowLongPtrW(m_hwnd, GWL_STYLE, style_of(true));
		::SetWindowLongPtrW(m_hwnd, GWL_EXSTYLE, extended_style_of(true));
		::SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
		::SetWindowPos(m_hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
		// the monitor's first window sets its mode and ramp
		if (m_fullscreen_safe)
			enter_full_screen_display();
	}
	else
	{
		leave_full_screen_display();
		::SetWindowLongPtrW(m_hwnd, GWL_STYLE, style_of(false));
		::SetWindowLongPtrW(m_hwnd, GWL_EXSTYLE, extended_style_of(false));
		::SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
		::SetWindowPos(m_hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
		::SetWindowPos(m_hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
		if (m_windowed_rect.right != m_windowed_rect.left)
		{
			set_window_rect(rect_of(m_windowed_rect));
		}
		else
		{
			// started in full screen: no bounds saved, so fill the work area
			set_window_rect(osd_rect{ 0, 0, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT });
			maximize_to_work_area();
		}
	}

	fit_after_major_change();

	if (!full || m_fullscreen_safe)
	{
		if (video_config.mode != VIDEO_MODE_NONE)
			::ShowWindow(m_hwnd, SW_SHOW);
		set_renderer(osd_renderer::make_for_mode(video_config.mode, std::static_pointer_cast<osd_window>(shared_from_this())));
		if (!renderer() || renderer()->create())
		{
			osd_print_error("Unable to create the renderer after switching %s\n", full ? "to full screen" : "to a window");
			std::exit(1);
		}
	}
	fit_after_major_change();
	set_resize_state(2);
}

LRESULT win_window_info::window_proc(HWND wnd, UINT message, WPARAM wparam, LPARAM lparam)
{
	if (m_hwnd == wnd)
		update_size_state();
	LRESULT result = 0;
	if (handle_input_message(wnd, message, wparam, lparam, result) || handle_size_message(wnd, message, wparam, lparam, result))
		return result;
	switch (message)
	{
	case WM_CLOSE:
		// the window stays until the machine exits
		machine().request_exit();
		return 0;

	case WM_DESTROY:
		::KillTimer(wnd, MODAL_LOOP_TIMER_ID);
		destroy_renderer();
		if (m_hwnd == wnd)
			m_hwnd = nullptr;
		break;

	case WM_PAINT:
		{
			PAINTSTRUCT paint;
			::BeginPaint(wnd, &paint);
			draw_frame(1);
			if (menu_present())
				::DrawMenuBar(wnd);
			::EndPaint(wnd, &paint);
		}
		return 0;

	case WM_NCPAINT:
		// no frame in full screen
		if (fullscreen() && !menu_present())
			return 0;
		break;

	case WM_ERASEBKGND:
		return 1;

	case WM_ACTIVATE:
		if (renderer())
			on_activate(wparam, lparam);
		break;

	case WM_DISPLAYCHANGE:
		// the monitor's new size
		reread_monitor();
		if (monitor())
		{
			monitor_ptr()->m_position.width = LOWORD(lparam);
			monitor_ptr()->m_position.height = HIWORD(lparam);
		}
		return 0;

	case WM_OSD_DRAW:
		set_pending_primlist(reinterpret_cast<primitive_list *>(lparam));
		draw_frame(0);
		return 0;

	default:
		break;
	}
	return ::DefWindowProcW(wnd, message, wparam, lparam);
}

void win_window_info::on_activate(WPARAM wparam, LPARAM lparam)
{
	if (fullscreen())
	{
		// another program's window over a full-screen one minimizes
		// all of them; coming back restores them
		if (wparam == WA_ACTIVE || wparam == WA_CLICKACTIVE)
		{
			for (auto const &window : osd_window_list())
				if (HWND const other = static_cast<win_window_info &>(*window).platform_window())
					::ShowWindow(other, SW_RESTORE);
		}
		else if (wparam == WA_INACTIVE && !is_own_window(reinterpret_cast<HWND>(lparam)))
		{
			for (auto const &window : osd_window_list())
				if (HWND const other = static_cast<win_window_info &>(*window).platform_window())
					::ShowWindow(other, SW_MINIMIZE);
		}
	}
	ui_input_manager &ui = machine().ui_input();
	if (wparam == WA_ACTIVE || wparam == WA_CLICKACTIVE)
		ui.queue_window_focus(target());
	else if (wparam == WA_INACTIVE)
		ui.queue_window_defocus(target());
}

// The focus, the pointer, typed characters, raw input and Alt+Enter become
// the user interface's input events.  False for the other messages, and for
// those the default procedure must see too.
bool win_window_info::handle_input_message(HWND wnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT &result)
{
	ui_input_manager &ui = machine().ui_input();
	result = 0;
	switch (message)
	{
	case WM_SETFOCUS:
		ui.queue_window_focus(target());
		return true;

	case WM_KILLFOCUS:
		ui.queue_window_defocus(target());
		return true;

	case WM_MOUSEMOVE:
		{
			// leaving the client area is reported once per entry
			TRACKMOUSEEVENT track{ sizeof(TRACKMOUSEEVENT), TME_LEAVE, wnd, 0 };
			::TrackMouseEvent(&track);
			ui.queue_mouse_move(target(), GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
		}
		return true;

	case WM_MOUSELEAVE:
		ui.queue_mouse_leave(target());
		return true;

	case WM_LBUTTONDOWN:
		on_left_button_down(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
		return true;

	case WM_LBUTTONUP:
		ui.queue_mouse_up(target(), GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
		return true;

	case WM_RBUTTONDOWN:
		ui.queue_mouse_rdown(target(), GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
		return true;

	case WM_RBUTTONUP:
		ui.queue_mouse_rup(target(), GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
		return true;

	case WM_MOUSEWHEEL:
		{
			POINT where{ GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
			::ScreenToClient(wnd, &where);
			UINT lines = 3;
			::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
			ui.queue_mouse_wheel(target(), where.x, where.y, GET_WHEEL_DELTA_WPARAM(wparam), int(lines));
		}
		return true;

	case WM_CHAR:
		on_utf16_char(wchar_t(wparam));
		return true;

	case WM_UNICHAR:
		if (wparam == UNICODE_NOCHAR)
		{
			result = 1;
			return true;
		}
		ui.queue_char(target(), char32_t(wparam));
		return true;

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
		return false;

	case WM_SYSKEYDOWN:
		// Alt+Enter switches between windowed and full screen
		if ((wparam == VK_RETURN) && (lparam & 0x20000000) && !(lparam & 0x40000000))
		{
			toggle_full_screen();
			return true;
		}
		return false;

	default:
		return false;
	}
}

// a second click within the double-click rule is one double click
void win_window_info::on_left_button_down(int x, int y)
{
	ui_input_manager &ui = machine().ui_input();
	LONG const now = ::GetMessageTime();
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

// a pair of UTF-16 units arrives as two messages
void win_window_info::on_utf16_char(wchar_t unit)
{
	static wchar_t high = 0;
	if ((unit >= 0xd800) && (unit <= 0xdbff))
	{
		high = unit;
		return;
	}
	char32_t ch = unit;
	if ((unit >= 0xdc00) && (unit <= 0xdfff))
	{
		if (!high)
			return;
		ch = 0x10000 + ((char32_t(high) - 0xd800) << 10) + (unit - 0xdc00);
	}
	high = 0;
	// Enter's and Escape's characters as the SDL host types them
	if (ui_takes_typed_char(machine(), ch))
		machine().ui_input().queue_char(target(), ch);
}

// Sizing and moving: by the user (with Windows' own loop, during which the
// machine waits), by the window commands, and by the machine's requests.
// False for the other messages, and for those the default procedure must
// see too.
bool win_window_info::handle_size_message(HWND wnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT &result)
{
	result = 0;
	switch (message)
	{
	case WM_SIZE:
		set_resize_state(2);
		return true;

	case WM_SIZING:
		// the target's aspect while an edge is dragged, unless Control is held
		if (!fullscreen() && keepaspect() && target() && (target()->scale_mode() == 0) && !(::GetAsyncKeyState(VK_CONTROL) & 0x8000))
		{
			RECT *const r = reinterpret_cast<RECT *>(lparam);
			osd_rect const fitted = constrain_to_aspect(osd_rect{ r->left, r->top, r->right - r->left, r->bottom - r->top }, int(wparam));
			r->left = fitted.x;
			r->top = fitted.y;
			r->right = fitted.x + fitted.width;
			r->bottom = fitted.y + fitted.height;
		}
		::InvalidateRect(wnd, nullptr, FALSE);
		result = TRUE;
		return true;

	case WM_GETMINMAXINFO:
		{
			auto *const info = reinterpret_cast<MINMAXINFO *>(lparam);
			info->ptMinTrackSize.x = MIN_WINDOW_WIDTH;
			info->ptMinTrackSize.y = MIN_WINDOW_HEIGHT;
		}
		return true;

	case WM_ENTERSIZEMOVE:
		set_resize_state(1);
		// Windows moves and sizes the window in a loop of its own: the
		// machine waits, and a timer redraws the window at its new size
		::SetTimer(wnd, MODAL_LOOP_TIMER_ID, MODAL_LOOP_TIMER_MS, nullptr);
		[[fallthrough]];
	case WM_ENTERMENULOOP:
		if (window_modal_loop_pause().begin(machine()))
			set_modal_loop_event(true);
		return true;

	case WM_EXITSIZEMOVE:
		set_resize_state(2);
		::KillTimer(wnd, MODAL_LOOP_TIMER_ID);
		[[fallthrough]];
	case WM_EXITMENULOOP:
		if (window_modal_loop_pause().end(machine()))
			set_modal_loop_event(false);
		::InvalidateRect(wnd, nullptr, FALSE);
		return true;

	case WM_TIMER:
		if (wparam == MODAL_LOOP_TIMER_ID)
		{
			redraw_in_modal_loop();
			return true;
		}
		return false;

	case WM_OSD_SET_FULL_SCREEN:
		set_full_screen(wparam != 0);
		return true;

	case WM_OSD_MAXIMIZE:
		maximize_to_work_area();
		return true;

	case WM_OSD_MINIMIZE:
		shrink_to_minimum();
		return true;

	case WM_SYSCOMMAND:
		return handle_syscommand(wnd, wparam, result);

	default:
		return false;
	}
}

bool win_window_info::handle_syscommand(HWND wnd, WPARAM wparam, LRESULT &result)
{
	switch (wparam & 0xfff0)
	{
	case SC_KEYMENU:
		// the keyboard does not open the window menu: Alt is the machine's
		result = 0;
		return true;
	case SC_SCREENSAVE:
	case SC_MONITORPOWER:
		// no screen saver and no monitor power-off while the machine runs
		result = 1;
		return true;
	case SC_MAXIMIZE:
		// the maximize button: the largest size the layout allows, and
		// back to the smallest from there
		::InvalidateRect(wnd, nullptr, FALSE);
		update_size_state();
		if (at_maximum())
			shrink_to_minimum();
		else
			maximize_to_work_area();
		result = 0;
		return true;
	default:
		::InvalidateRect(wnd, nullptr, FALSE);
		return false;
	}
}


namespace {

modal_loop_pause s_modal_loop_pause;
HANDLE s_modal_loop_event = nullptr;

void set_modal_loop_event(bool set)
{
	if (!s_modal_loop_event)
		return;
	if (set)
		::SetEvent(s_modal_loop_event);
	else
		::ResetEvent(s_modal_loop_event);
}

} // anonymous namespace

modal_loop_pause &window_modal_loop_pause()
{
	return s_modal_loop_pause;
}

void create_modal_loop_event()
{
	if (s_modal_loop_event)
		return;
	s_modal_loop_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
	if (!s_modal_loop_event)
		throw emu_fatalerror("Failed to create pause event\n");
}

void close_modal_loop_event()
{
	if (s_modal_loop_event)
		::CloseHandle(s_modal_loop_event);
	s_modal_loop_event = nullptr;
}

bool is_own_window(HWND wnd)
{
	return win_window_info::from_handle(wnd) != nullptr;
}


std::shared_ptr<win_window_info> create_window_for_screen(running_machine &machine, int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config)
{
	auto window = std::make_shared<win_window_info>(machine, index, monitor, config);
	sized_window::prepare_for_screen(window, osd_window_list());
	if (window->finish_creation())
		throw emu_fatalerror("Unable to complete window creation\n");
	return window;
}

void toggle_full_screen()
{
	// not while the host debugger runs
	auto const &windows = osd_window_list();
	for (auto const &window : windows)
		if (window->machine().debug_flags() & running_machine::DEBUG_FLAG_OSD_ENABLED)
			return;
	if (windows.empty())
		return;
	video_config.windowed = !video_config.windowed;
	// the list may not change while the windows switch
	auto const copy = windows;
	for (auto const &window : copy)
	{
		auto &own = static_cast<win_window_info &>(*window);
		if (own.platform_window())
			::SendMessageW(own.platform_window(), win_window_info::WM_OSD_SET_FULL_SCREEN, video_config.windowed ? 0 : 1, 0);
		else
			own.set_full_screen(!video_config.windowed);
	}
	if (HWND const first = static_cast<win_window_info &>(*copy.front()).platform_window())
		::SetForegroundWindow(first);
}
