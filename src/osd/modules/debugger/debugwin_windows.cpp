// The native Windows debugger module: its font and colours, the window
// list, the stop loop, the break keys, the saved window arrangement, and the
// top-level window base with the Debug menu and the common keys.

#include "modules/debugger/debugwin_windows.h"

#include "modules/host_window.h"
#include "modules/input/input_common.h"
#include "modules/provider_creators.h"
#include "sdl/sdlevents.h"
#include "windows/winutil.h"

#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "debugger/debugvw.h"
#include "device/device.h"
#include "emucore.h"
#include "input/ioport.h"
#include "runtime/config.h"
#include "runtime/driver.h"
#include "runtime/machine.h"
#include "osdcommon.h"
#include "osdoptions.h"
#include "unicode.h"
#include "xmlfile.h"

#include <algorithm>
#include <vector>

namespace osd::debugger::win {

// Runs the native debugger's windows under Win32. start_debugger makes the font and registers the
// configuration callbacks; enter_debugger then handles at most one message per call while the
// waiting flag is set. static_window_proc finds a window's object through the user data and hands
// the message to window_proc, where menu entries and command keys both arrive as WM_COMMAND. The
// module's list owns the window objects, and WM_NCDESTROY moves an object to a second list so that
// it outlives its own message. An arrangement read before the console exists is held as a copy
// until the first stop.
static_assert(vkey::F9 == VK_F9 && vkey::PRIOR == VK_PRIOR && vkey::RETURN == VK_RETURN);
// The rules header defines these values without the Windows headers; a sample of them is checked
// here against the system's own.
static_assert(scroll_request::THUMBTRACK == SB_THUMBTRACK && scroll_request::ENDSCROLL == SB_ENDSCROLL);

// The high bit is the key's state now. The low bit, pressed since the last query, is masked off
// because a query elsewhere can clear it.
bool key_held(int key)
{
	return (GetAsyncKeyState(key) & 0x8000) != 0;
}

// VK_MENU is the Alt key. The keys are read at the time of the call, not as they were when a key
// message was queued.
modifiers held_modifiers()
{
	return modifiers{ key_held(VK_CONTROL), key_held(VK_SHIFT), key_held(VK_MENU) };
}


//**************************************************************************
//  METRICS
//**************************************************************************

debugger_metrics::debugger_metrics(float font_size, std::string_view font_name)
	: m_hscroll_height(GetSystemMetrics(SM_CYHSCROLL))
	, m_vscroll_width(GetSystemMetrics(SM_CXVSCROLL))
{
	if (HDC const dc = GetDC(nullptr))
	{
		int const points = font_points(font_size);
		std::u16string const face = utf8_to_wide_text(font_face(font_name));
		// A negative height asks for the character height without internal leading. Points are
		// 1/72 inch, so 9 points at 96 dpi give -MulDiv(9, 96, 72) = -12 pixels.
		m_font = CreateFontW(-MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE,
				ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, reinterpret_cast<wchar_t const *>(face.c_str()));
		if (!m_font)
		{
			// No guard object owns the device context, so it must go back before the throw.
			ReleaseDC(nullptr, dc);
			throw emu_fatalerror("Unable to create debugger font\n");
		}
		HGDIOBJ const old = SelectObject(dc, m_font);
		TEXTMETRICW metrics;
		if (GetTextMetricsW(dc, &metrics))
		{
			// In a fixed-pitch font the average width is the width of a cell.
			m_char_width = metrics.tmAveCharWidth;
			m_char_height = metrics.tmHeight;
			m_baseline = metrics.tmExternalLeading + metrics.tmAscent;
		}
		// The old font goes back in first: a font still selected into a device context cannot be
		// deleted later.
		SelectObject(dc, old);
		ReleaseDC(nullptr, dc);
	}
	m_colors = *theme_table(THEME_LIGHT);
}

debugger_metrics::~debugger_metrics()
{
	if (m_font)
		DeleteObject(m_font);
}

// A number without a colour table changes nothing, so m_theme and m_colors stay a matching pair.
// Nothing is redrawn here; apply_theme does that for the open windows.
void debugger_metrics::use_theme(int theme)
{
	if (theme_colors const *const colors = theme_table(theme))
	{
		m_colors = *colors;
		m_theme = theme;
	}
}


//**************************************************************************
//  TOP-LEVEL WINDOWS
//**************************************************************************

namespace {

// Kept across messages and windows so that the small deltas of a fine wheel add up: three messages
// of 40 make one notch at the third.
wheel_accumulator s_wheel;
bool s_window_class_registered = false;

// The caller owns the result until it is appended to a bar, after which it is destroyed together
// with the bar. Null when the menu cannot be made, which callers must test.
HMENU build_menu(std::span<menu_entry const> entries)
{
	HMENU const menu = CreatePopupMenu();
	if (!menu)
		return nullptr;
	for (menu_entry const &entry : entries)
	{
		if (!entry.id)
			AppendMenuW(menu, MF_SEPARATOR | MF_DISABLED, 0, L"");
		else
			AppendMenuW(menu, MF_ENABLED, entry.id, reinterpret_cast<wchar_t const *>(utf8_to_wide_text(entry.text).c_str()));
	}
	return menu;
}

} // anonymous namespace

bool register_debug_class(wchar_t const *name, WNDPROC procedure)
{
	HINSTANCE const instance = GetModuleHandleW(nullptr);
	// Drops a class of the same name registered earlier, which would make RegisterClassW fail. The
	// result is ignored, since the first time there is nothing to drop.
	UnregisterClassW(name, instance);
	WNDCLASSW wc{};
	wc.lpfnWndProc = procedure;
	wc.hInstance = instance;
	wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(2));
	wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
	wc.lpszClassName = name;
	return RegisterClassW(&wc) != 0;
}

HMENU make_popup_menu(std::span<menu_entry const> entries)
{
	return build_menu(entries);
}

// A submenu that could not be made arrives as null and is left out. The menu keeps its own copy of
// the text, so the temporary string may go after the call.
void append_popup(HMENU bar, HMENU popup, char const *title)
{
	if (bar && popup)
		AppendMenuW(bar, MF_ENABLED | MF_POPUP, UINT_PTR(popup), reinterpret_cast<wchar_t const *>(utf8_to_wide_text(title).c_str()));
}

// When the system window cannot be made, the constructor returns with m_window null instead of
// throwing. The code that keeps such objects, open() and enter_debugger, tests is_valid() first.
debugwin_info::debugwin_info(debugger_windows_interface &debugger, bool is_main_console, char const *title, WNDPROC handler)
	: debugbase_info(debugger)
	, m_is_main_console(is_main_console)
{
	HINSTANCE const instance = GetModuleHandleW(nullptr);
	// Registered once for all windows: register_debug_class begins by unregistering, which fails
	// while a window of the class exists.
	if (!s_window_class_registered)
	{
		if (!register_debug_class(L"VORNDebugWindow", &debugwin_info::static_window_proc))
			throw emu_fatalerror("Unable to register debug window class\n");
		s_window_class_registered = true;
	}

	m_menu_bar = CreateMenu();
	if (m_menu_bar)
	{
		if (HMENU const debug = build_menu(debug_menu_entries()))
			AppendMenuW(m_menu_bar, MF_ENABLED | MF_POPUP, UINT_PTR(debug), L"Debug");
	}

	// WM_CREATE is sent before CreateWindowExW returns, when m_window is not yet set, so the
	// object's address travels in the creation data. static_window_proc declares the same
	// structure again; the two must stay alike. It lives on the stack and is read only during the
	// call.
	struct creation { debugwin_info *info; WNDPROC handler; } data{ this, handler };
	std::u16string const wide_title = utf8_to_wide_text(title);
	// The host window becomes the owner, not the parent, so this window stays above it.
	// WS_CLIPCHILDREN keeps the grey fill of paint_frame off the views. The size of 100 by 100 is
	// provisional.
	m_window = CreateWindowExW(0, L"VORNDebugWindow", reinterpret_cast<wchar_t const *>(wide_title.c_str()),
			WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN, 0, 0, 100, 100,
			HWND(first_host_window()), m_menu_bar, instance, &data);
	if (!m_window)
	{
		// A menu bar is destroyed with the window that carries it. Without a window it has to be
		// destroyed by hand, and its submenu goes with it.
		if (m_menu_bar)
			DestroyMenu(m_menu_bar);
		m_menu_bar = nullptr;
		return;
	}
	RECT work{};
	// The work area of the primary monitor bounds the window's size until arrange_children derives
	// the maximum width from the content.
	SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
	m_max_width = work.right - work.left;
	m_max_height = work.bottom - work.top;
}

debugwin_info::~debugwin_info()
{
	destroy_views();
	if (m_window)
	{
		// With the user data cleared, static_window_proc passes the destruction messages to
		// DefWindowProcW. Otherwise WM_NCDESTROY would call discard_window for an object whose
		// destructor is already running.
		SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
		osd_win::destroy_window_at_once(m_window);
	}
}

// The slots are emptied, not removed, so code that walks m_views has to expect null.
void debugwin_info::destroy_views()
{
	for (auto &view : m_views)
		view.reset();
}

// Destroys the system window but not this object: WM_NCDESTROY clears m_window and passes the
// object to the module's discard list, where it lives until that list is cleared.
void debugwin_info::destroy_window()
{
	destroy_views();
	if (m_window)
		osd_win::destroy_window_at_once(m_window);
}

void debugwin_info::set_view(int slot, std::unique_ptr<debugview_info> &&view)
{
	m_views[slot] = std::move(view);
}

// An unchanged title is not set again, which spares a redraw of the caption. The comparison sees
// at most 511 characters, so a longer title counts as changed each time.
void debugwin_info::set_title(std::string const &title)
{
	std::u16string const wide = utf8_to_wide_text(title);
	wchar_t current[512] = { 0 };
	GetWindowTextW(m_window, current, 512);
	if (std::u16string_view(reinterpret_cast<char16_t const *>(current)) != wide)
		SetWindowTextW(m_window, reinterpret_cast<wchar_t const *>(wide.c_str()));
}

// AdjustWindowRectEx moves the left and top edges below zero, so the size is the difference of the
// edges, not the right and bottom values. A menu counts as a single row, even where it would wrap.
SIZE debugwin_info::window_size_for(int client_width, int client_height, bool with_menu) const
{
	RECT bounds{ 0, 0, client_width, client_height };
	AdjustWindowRectEx(&bounds, DWORD(GetWindowLongPtrW(m_window, GWL_STYLE)), with_menu ? TRUE : FALSE, 0);
	return SIZE{ bounds.right - bounds.left, bounds.bottom - bounds.top };
}

// The upper 16 bits of a key message hold the scan code and flags, and the WM_CHAR made by
// TranslateMessage repeats those of its WM_KEYDOWN. Equal bits therefore mark the character of a
// key already used as a command. The match is cleared, so one key press swallows one character.
bool debugwin_info::take_ignored_char(LPARAM lparam)
{
	if (u16(u32(lparam) >> 16) != m_ignored_key_bits)
		return false;
	m_ignored_key_bits = 0;
	return true;
}

// Walks a ring made of the views and the default control, which has position -1. With three views
// and the focus in slot 2, the next position would be 3, so it wraps to -1 and then goes on to
// slot 0. Views without a cursor are passed over. The slots must be filled from 0 without a gap,
// as counting ends at the first empty one. The loop tries each position once and answers false
// when none takes the focus.
bool debugwin_info::focus_next_view(debugview_info *from)
{
	int filled = 0;
	while ((filled < MAX_VIEWS) && m_views[filled])
		filled++;
	int position = -1;
	if (from)
	{
		position = 0;
		for (int slot = filled - 1; slot >= 1; slot--)
			if (m_views[slot].get() == from)
				position = slot;
	}
	for (int steps = 0; steps <= filled; steps++)
	{
		position = (position + 1 >= filled) ? -1 : (position + 1);
		if (position == -1)
		{
			if (focus_default_control())
				return true;
			continue;
		}
		if (m_views[position]->cursor_supported())
		{
			SetFocus(m_views[position]->window());
			return true;
		}
	}
	return false;
}

// Walks the ring of focus_next_view backwards: from slot 0 to the default control, and from there
// to slot filled - 1.
bool debugwin_info::focus_previous_view(debugview_info *from)
{
	int filled = 0;
	while ((filled < MAX_VIEWS) && m_views[filled])
		filled++;
	int position = 1;
	if (from)
	{
		position = 0;
		for (int slot = filled - 1; slot >= 1; slot--)
			if (m_views[slot].get() == from)
				position = slot;
	}
	for (int steps = 0; steps <= filled; steps++)
	{
		if (position == -1)
			position = filled - 1;
		else
			position--;
		if (position == -1)
		{
			if (focus_default_control())
				return true;
			continue;
		}
		if ((position < filled) && m_views[position]->cursor_supported())
		{
			SetFocus(m_views[position]->window());
			return true;
		}
	}
	return false;
}

bool debugwin_info::process_key(int key, LPARAM lparam)
{
	// While the machine runs, held break keys count as consumed and send no command;
	// refresh_debugger polls them and requests the stop.
	if (!waiting_for_debugger() && debugger().break_keys_held())
		return true;
	int const id = common_key_command(key, held_modifiers());
	if (!id)
		return false;
	// Sent as a menu command, so a key and its menu entry take the same path through the window
	// procedure. The identifier leaves the high word zero, as execute_menu_command demands.
	SendMessageW(m_window, WM_COMMAND, id, 0);
	return true;
}

void debugwin_info::save_state(xml_tree_node &node)
{
	// The client area is stored, not the outer frame, so the content keeps its size when borders
	// or caption differ at the next load.
	RECT client{};
	POINT origin{ 0, 0 };
	if (!GetClientRect(m_window, &client) || !ClientToScreen(m_window, &origin))
		return;
	save_placement(node, placement{ int(origin.x), int(origin.y), int(client.right - client.left), int(client.bottom - client.top) });
}

void debugwin_info::load_state(xml_tree_node const &node)
{
	RECT client{};
	POINT origin{ 0, 0 };
	if (!GetClientRect(m_window, &client) || !ClientToScreen(m_window, &origin))
		return;
	placement const where = load_placement(node, placement{ int(origin.x), int(origin.y), int(client.right - client.left), int(client.bottom - client.top) });
	RECT bounds{ where.x, where.y, where.x + where.width, where.y + where.height };
	AdjustWindowRectEx(&bounds, DWORD(GetWindowLongPtrW(m_window, GWL_STYLE)), GetMenu(m_window) ? TRUE : FALSE, 0);
	// This first move brings the window to its stored place, since MonitorFromWindow below picks
	// the monitor by where the window is. The second move then fits it to that monitor's work
	// area.
	MoveWindow(m_window, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);

	MONITORINFO monitor{};
	monitor.cbSize = sizeof(monitor);
	if (GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTONEAREST), &monitor))
	{
		rect const kept = keep_on_work_area(rect{ int(bounds.left), int(bounds.top), int(bounds.right), int(bounds.bottom) },
				rect{ int(monitor.rcWork.left), int(monitor.rcWork.top), int(monitor.rcWork.right), int(monitor.rcWork.bottom) });
		MoveWindow(m_window, kept.left, kept.top, kept.width(), kept.height(), TRUE);
	}
	// Called directly because MoveWindow sends no WM_SIZE when the size stays the same.
	arrange_children();
}

// The base layout: the view in slot 0 fills the client area except for 3 pixels on each side, the
// room draw_border needs.
void debugwin_info::arrange_children()
{
	if (!m_views[0])
		return;
	RECT client{};
	GetClientRect(m_window, &client);
	InflateRect(&client, -3, -3);
	m_views[0]->place(client);
	// The 6 is the 3-pixel border on both sides. Only the width of the result is used, so the
	// height of 100 has no effect.
	m_max_width = window_size_for(m_views[0]->content_width() + 6, 100, false).cx;
}

// The edge is drawn outside the given bounds, so a layout must leave 3 free pixels around each
// child.
void debugwin_info::draw_border(HDC dc, RECT const &bounds)
{
	RECT edge = bounds;
	InflateRect(&edge, 3, 3);
	DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
}

void debugwin_info::draw_border(HDC dc, HWND child)
{
	RECT bounds{};
	GetWindowRect(child, &bounds);
	// GetWindowRect answers in screen coordinates. The rectangle is converted as two points, its
	// top-left and bottom-right corners.
	MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT *>(&bounds), 2);
	draw_border(dc, bounds);
}

void debugwin_info::paint_frame(HDC dc)
{
	RECT client{};
	GetClientRect(m_window, &client);
	FillRect(dc, &client, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
	for (auto const &view : m_views)
		if (view)
			draw_border(dc, view->window());
}

void debugwin_info::run_debug_command(int id)
{
	running_machine &mach = machine();
	device_t *const cpu = mach.debugger().console().get_visible_cpu();
	// There may be no visible CPU, or one without debug data, so the execution commands below test
	// this pointer.
	device_debug *const debug = cpu ? cpu->debug() : nullptr;
	switch (id)
	{
	case ID_NEW_MEMORY_WND: debugger().open_memory_window(); break;
	case ID_NEW_DISASM_WND: debugger().open_disasm_window(); break;
	case ID_NEW_LOG_WND: debugger().open_log_window(); break;
	case ID_NEW_POINTS_WND: debugger().open_points_window(); break;
	// The windows are hidden before execution resumes; the next enter_debugger shows them again.
	case ID_RUN_AND_HIDE:
		debugger().conceal_all_windows();
		[[fallthrough]];
	case ID_RUN:
		if (debug)
			debug->go();
		break;
	case ID_NEXT_CPU: if (debug) debug->go_next_device(); break;
	case ID_RUN_IRQ: if (debug) debug->go_interrupt(-1); break;
	case ID_RUN_VBLANK: if (debug) debug->go_vblank(); break;
	case ID_STEP: if (debug) debug->single_step(1); break;
	case ID_STEP_OVER: if (debug) debug->step_over(1); break;
	case ID_STEP_OUT: if (debug) debug->step_out(); break;
	case ID_REWIND_STEP:
		{
			mach.rewind_one_step();
			// Visited addresses and recorded writes describe execution that the rewind has undone,
			// so they are cleared for every device. The stack of pending devices walks the whole
			// tree without recursion.
			std::vector<device_t *> stack{ &mach.root_device() };
			while (!stack.empty())
			{
				device_t *const device = stack.back();
				stack.pop_back();
				if (device_debug *const d = device->debug())
				{
					d->clear_visited_pcs();
					d->clear_memory_writes();
				}
				for (device_t *child = device->first_child(); child; child = child->next())
					stack.push_back(child);
			}
			mach.debug_view().refresh_views(0);
			mach.debugger().refresh_display();
		}
		break;
	case ID_SOFT_RESET:
		mach.request_soft_reset();
		if (debug)
			debug->go();
		break;
	case ID_HARD_RESET: mach.request_hard_reset(); break;
	case ID_EXIT:
		focus_default_control();
		mach.request_exit();
		break;
	default: break;
	}
}

bool debugwin_info::execute_menu_command(WPARAM wparam, LPARAM lparam)
{
	// A nonzero high word means an accelerator or a control's notification, such as EN_CHANGE from
	// an edit box, whose low word is not a menu identifier.
	if (HIWORD(wparam) != 0)
		return false;
	int const id = LOWORD(wparam);
	if ((id < ID_NEW_MEMORY_WND) || (id > ID_EXIT))
		return false;
	run_debug_command(id);
	return true;
}

LRESULT CALLBACK debugwin_info::static_window_proc(HWND wnd, UINT message, WPARAM wparam, LPARAM lparam)
{
	if (message == WM_CREATE)
	{
		auto const *const create = reinterpret_cast<CREATESTRUCTW const *>(lparam);
		struct creation { debugwin_info *info; WNDPROC handler; };
		auto const *const data = static_cast<creation const *>(create->lpCreateParams);
		SetWindowLongPtrW(wnd, GWLP_USERDATA, LONG_PTR(data->info));
		// A window kind with its own procedure takes over from the next message on.
		if (data->handler)
			SetWindowLongPtrW(wnd, GWLP_WNDPROC, LONG_PTR(data->handler));
		return 0;
	}
	// Null for messages that come before WM_CREATE, such as WM_GETMINMAXINFO, and for those after
	// the user data was cleared.
	auto *const info = reinterpret_cast<debugwin_info *>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
	if (!info)
		return DefWindowProcW(wnd, message, wparam, lparam);
	return info->window_proc(message, wparam, lparam);
}

LRESULT debugwin_info::window_proc(UINT message, WPARAM wparam, LPARAM lparam)
{
	// Copied because WM_NCDESTROY clears m_window while the handle is still needed.
	HWND const wnd = m_window;
	switch (message)
	{
	case WM_SIZE:
	case WM_SIZING:
		arrange_children();
		InvalidateRect(wnd, nullptr, FALSE);
		break;
	case WM_ACTIVATE:
		if (wparam)
			focus_default_control();
		break;
	case WM_PAINT:
		{
			PAINTSTRUCT ps;
			HDC const dc = BeginPaint(wnd, &ps);
			if (dc)
				paint_frame(dc);
			EndPaint(wnd, &ps);
		}
		break;
	case WM_CLOSE:
		// Closing the console hides all windows and lets the machine run; the other kinds are
		// really destroyed.
		if (m_is_main_console)
			run_debug_command(ID_RUN_AND_HIDE);
		else
			destroy_window();
		break;
	case WM_GETMINMAXINFO:
		{
			auto *const info = reinterpret_cast<MINMAXINFO *>(lparam);
			info->ptMinTrackSize.x = m_min_width;
			info->ptMinTrackSize.y = m_min_height;
			// The maximum is never let below the minimum, as narrow content can give a maximum
			// width smaller than m_min_width.
			info->ptMaxSize.x = info->ptMaxTrackSize.x = std::max(m_max_width, m_min_width);
			info->ptMaxSize.y = info->ptMaxTrackSize.y = std::max(m_max_height, m_min_height);
		}
		break;
	case WM_NCDESTROY:
		m_window = nullptr;
		SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
		// The last message of the system window. The object moves to the discard list and is still
		// valid while the calls return.
		debugger().discard_window(*this);
		return 0;
	case WM_KEYDOWN:
		// The character of a consumed key is still to come as WM_CHAR; the remembered bits let
		// take_ignored_char swallow it.
		if (process_key(int(wparam), lparam))
			set_ignored_key_bits(lparam);
		break;
	case WM_CHAR:
		if (take_ignored_char(lparam))
			break;
		if (!waiting_for_debugger() && debugger().break_keys_held())
			break;
		return DefWindowProcW(wnd, message, wparam, lparam);
	case WM_COMMAND:
		if (!execute_menu_command(wparam, lparam))
			return DefWindowProcW(wnd, message, wparam, lparam);
		break;
	case WM_INITMENU:
		prepare_menu();
		break;
	case WM_MOUSEWHEEL:
		{
			UINT lines = 3;
			if (!SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
				lines = 3;
			int const notches = s_wheel.add(GET_WHEEL_DELTA_WPARAM(wparam));
			POINT point;
			GetCursorPos(&point);
			ScreenToClient(wnd, &point);
			// Answers null outside the client area, where slot 0 scrolls, and the window itself
			// between the children, where nothing does.
			HWND const child = ChildWindowFromPoint(wnd, point);
			debugview_info *target = nullptr;
			if (!child)
				target = m_views[0].get();
			else
				for (auto const &view : m_views)
					if (view && (view->window() == child))
						target = view.get();
			if (target && notches)
				target->scroll_lines(int(lines) * notches);
		}
		break;
	default:
		return DefWindowProcW(wnd, message, wparam, lparam);
	}
	return 0;
}


//**************************************************************************
//  THE MODULE
//**************************************************************************

namespace {

// Owns all debugger windows. The console, when there is one, is first in m_windows, and
// m_main_console points to it without owning it.
class debugger_windows : public osd_module, public debug_module, public debugger_windows_interface
{
public:
	debugger_windows() : osd_module("debugger", "windows") { }
	~debugger_windows() override { stop(); }

	int start(osd_options const &options) override
	{
		// The option's text may be null, from which a std::string must not be built.
		m_font_name = options.value_text("debugger_font") ? options.value_text("debugger_font") : "";
		m_font_size = options.value_float("debugger_font_size");
		return 0;
	}

	void stop() override
	{
		// The windows go first, since they use the font and colours of the metrics.
		destroy_all_windows();
		m_metrics.reset();
		free_held();
	}

	void destroy_all_windows()
	{
		// Each round shortens the list, since destroy_window normally leads to discard_window,
		// which takes the entry out. The object stays alive in m_discarded, so its address cannot
		// be reused before the comparison below.
		while (!m_windows.empty())
		{
			debugwin_info *const first = m_windows.front().get();
			first->destroy_window();
			// a window that could not go through its system window
			if (!m_windows.empty() && (m_windows.front().get() == first))
				m_windows.erase(m_windows.begin());
		}
		m_main_console = nullptr;
		m_discarded.clear();
	}

	// the views go before the machine's collection of them
	void machine_exit()
	{
		destroy_all_windows();
		// A null machine makes enter_debugger, refresh_debugger and break_keys_held return early.
		m_machine = nullptr;
	}

	// debug_module
	void start_debugger(running_machine &machine) override;
	void enter_debugger(device_t &device, bool first_stop) override;
	void refresh_debugger() override;

	// debugger_windows_interface
	running_machine &machine() const override { return *m_machine; }
	// May be called only between start_debugger and stop, while the metrics exist.
	debugger_metrics &metrics() const override { return *m_metrics; }
	void apply_theme(int theme) override
	{
		m_metrics->use_theme(theme);
		for (auto const &window : m_windows)
			window->redraw();
	}
	bool saves_window_arrangement() const override { return m_save_windows; }
	void set_saves_window_arrangement(bool save) override { m_save_windows = save; }
	bool const &waiting_flag() const override { return m_waiting_for_debugger; }
	bool break_keys_held() const override;
	debugwin_info *open_memory_window() override { return open<memorywin_info>(); }
	debugwin_info *open_disasm_window() override { return open<disasmwin_info>(); }
	debugwin_info *open_log_window() override { return open<logwin_info>(); }
	debugwin_info *open_points_window() override { return open<pointswin_info>(); }
	void discard_window(debugwin_info &info) override
	{
		auto const it = std::find_if(m_windows.begin(), m_windows.end(), [&info] (auto const &w) { return w.get() == &info; });
		if (it == m_windows.end())
			return;
		// With the pointer cleared, the next enter_debugger makes a new console.
		if (m_main_console == &info)
			m_main_console = nullptr;
		// the object goes after its window procedure has returned
		m_discarded.push_back(std::move(*it));
		m_windows.erase(it);
	}
	void reveal_all_windows() override
	{
		for (auto const &window : m_windows)
			window->show();
	}
	void conceal_all_windows() override
	{
		// Hiding the active window makes Windows activate another one, so the host window is
		// brought forward first.
		if (HWND const first = HWND(first_host_window()))
			SetForegroundWindow(first);
		for (auto const &window : m_windows)
			window->hide();
	}

private:
	// Answers null, and drops the object, when its system window could not be made. New windows go
	// to the end, which leaves the console in front.
	template <typename Kind> debugwin_info *open()
	{
		auto window = std::make_unique<Kind>(*this);
		if (!window->is_valid())
			return nullptr;
		m_windows.push_back(std::move(window));
		return m_windows.back().get();
	}
	void config_load(config_pass type, config_match match, xml_tree_node const *node);
	void config_save(config_pass type, xml_tree_node *node);
	void restore_windows(xml_tree_node const &section);
	void free_held()
	{
		if (m_held_configuration)
			m_held_configuration->free_document();
		m_held_configuration = nullptr;
	}

	running_machine *m_machine = nullptr;
	std::unique_ptr<debugger_metrics> m_metrics;
	bool m_waiting_for_debugger = false;
	std::vector<std::unique_ptr<debugwin_info>> m_windows;
	std::vector<std::unique_ptr<debugwin_info>> m_discarded;
	consolewin_info *m_main_console = nullptr;
	// Copies of the saved sections, waiting for the console; owned here and released by free_held.
	xml_tree_node *m_held_configuration = nullptr;
	bool m_save_windows = true;
	std::string m_font_name;
	float m_font_size = 0.0f;
};

void debugger_windows::start_debugger(running_machine &machine)
{
	m_machine = &machine;
	m_metrics = std::make_unique<debugger_metrics>(m_font_size, m_font_name);
	machine.configuration().register_section("debugger",
			config_section_loader(VORN_FUNC(debugger_windows::config_load), this),
			config_section_saver(VORN_FUNC(debugger_windows::config_save), this));
	machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(VORN_FUNC(debugger_windows::machine_exit), this));
}

void debugger_windows::enter_debugger(device_t &device, bool first_stop)
{
	if (!m_machine)
		return;
	if (m_main_console)
		m_main_console->show_device(device);
	else
	{
		auto console = std::make_unique<consolewin_info>(*this);
		if (console->is_valid())
		{
			// The plain pointer is taken before the move empties the unique_ptr.
			m_main_console = console.get();
			m_windows.insert(m_windows.begin(), std::move(console));
			m_main_console->show_device(device);
		}
	}

	if (first_stop && m_main_console)
	{
		if (m_held_configuration)
		{
			for (xml_tree_node const *section = m_held_configuration->get_first_child(); section; section = section->get_next_sibling())
				restore_windows(*section);
			// Released after one use, so later stops leave the windows where the user has put
			// them.
			free_held();
		}
		SetForegroundWindow(m_main_console->window());
		if (osd_window_has_focus())
			m_main_console->focus_default_control();
	}

	m_waiting_for_debugger = true;
	reveal_all_windows();
	if (auto *const osd = dynamic_cast<osd_common_t *>(m_machine->osd_layer()))
		poll_all_input_modules(*osd, *m_machine);

	MSG message;
	// Blocks until a message comes. The result is 0 for WM_QUIT and -1 for an error, on which
	// nothing is dispatched.
	BOOL const got = GetMessageW(&message, nullptr, 0, 0);
	if (got == 0)
		m_machine->request_exit();
	else if (got > 0)
	{
		// Windows delivers Alt combinations and plain F10 as system keys. Alt+F4 closes the
		// focused top-level window, F10 is passed on as an ordinary key so that it can be a
		// command, and the rest are dropped, which keeps Alt from opening the menu bar.
		if ((message.message == WM_SYSKEYDOWN) || (message.message == WM_SYSKEYUP))
		{
			HWND const top = GetAncestor(GetFocus(), GA_ROOT);
			if (message.wParam == VK_F4)
			{
				if ((message.message == WM_SYSKEYDOWN) && top)
					SendMessageW(top, WM_CLOSE, 0, 0);
			}
			else if ((message.wParam == VK_F10) && top)
				SendMessageW(top, (message.message == WM_SYSKEYDOWN) ? WM_KEYDOWN : WM_KEYUP, VK_F10, message.lParam);
		}
		else
		{
			// Queues the WM_CHAR for a later call, so the key press is handled first and can mark
			// that character as ignored.
			TranslateMessage(&message);
			DispatchMessageW(&message);
		}
	}
	// The dispatched window procedure has returned, so the objects it discarded can be deleted.
	m_discarded.clear();
	m_waiting_for_debugger = false;
}

bool debugger_windows::break_keys_held() const
{
	if (!m_machine)
		return false;
	osd::input_seq const &seq = m_machine->ioport().type_seq(IPT_UI_DEBUG_BREAK, 0, SEQ_TYPE_STANDARD);
	keyboard_key_table const &keys = keyboard_key_table::instance();
	bool result = false, invert = false, first = true;
	for (std::size_t i = 0; i < seq.length(); i++)
	{
		input_code const code = seq[i];
		if (code == osd::input_seq::or_operator)
		{
			if (result)
				return true;
			invert = false;
			first = true;
		}
		else if (code == osd::input_seq::not_operator)
			invert = true;
		else
		{
			int const key = keys.vkey_for_code(code.raw());
			bool const pressed = key && key_held(key);
			// All codes between two "or" operators must be met, and "not" inverts the code after
			// it. For "A not B or C" with only C held, A gives false, the unpressed B cannot
			// restore it, and after "or" the flag first lets C alone make the result true. A code
			// without a virtual key counts as not pressed, and an empty sequence answers false.
			result = (invert != pressed) && (result || first);
			invert = false;
			first = false;
		}
	}
	return result;
}

void debugger_windows::refresh_debugger()
{
	if (osd_window_has_focus() || !m_machine || m_machine->debugger().cpu().is_stopped())
		return;
	if ((m_machine->phase() != MACHINE_PHASE_RUNNING) || !break_keys_held())
		return;
	HWND const focus = GetFocus();
	m_machine->debugger().request_break();
	for (auto const &window : m_windows)
		window->reset_edit_text(focus);
}

void debugger_windows::config_load(config_pass type, config_match match, xml_tree_node const *node)
{
	if (!node)
		return;
	if (type == config_pass::DEFAULT)
	{
		// Loading starts from the values now in force, so the members can be assigned back
		// afterwards whatever the file contains.
		debugger_settings settings{ m_save_windows, m_metrics ? m_metrics->theme() : THEME_LIGHT };
		load_settings(*node, settings);
		m_save_windows = settings.save_windows;
		if (m_metrics)
			m_metrics->use_theme(settings.theme);
	}
	else if (type == config_pass::SYSTEM)
	{
		if (m_main_console)
			restore_windows(*node);
		else
		{
			if (!m_held_configuration)
				m_held_configuration = xml_tree_node::create_document();
			// The node belongs to the configuration's own document, so a copy is kept. Several
			// sections gather side by side and are restored in that order.
			if (m_held_configuration)
				node->clone_into(*m_held_configuration);
		}
	}
}

void debugger_windows::config_save(config_pass type, xml_tree_node *node)
{
	if (!node)
		return;
	if (type == config_pass::DEFAULT)
		save_settings(*node, debugger_settings{ m_save_windows, m_metrics ? m_metrics->theme() : THEME_LIGHT });
	else if ((type == config_pass::SYSTEM) && m_save_windows)
	{
		// The list order becomes the file order, and restore_windows opens the windows again in
		// the same sequence.
		for (auto const &window : m_windows)
			if (xml_tree_node *const child = node->append_child("window"))
				window->save_state(*child);
	}
}

void debugger_windows::restore_windows(xml_tree_node const &section)
{
	for_each_saved_window(section, [this] (int type, xml_tree_node const &node)
	{
		debugwin_info *window = nullptr;
		switch (type)
		{
		case WINDOW_TYPE_CONSOLE:
			// The console is only moved, never opened, here; enter_debugger makes it. Unknown
			// types, including the -1 of an element without one, are skipped.
			if (m_main_console)
				m_main_console->load_state(node);
			return;
		case WINDOW_TYPE_MEMORY_VIEWER: window = open_memory_window(); break;
		case WINDOW_TYPE_DISASSEMBLY_VIEWER: window = open_disasm_window(); break;
		case WINDOW_TYPE_ERROR_LOG_VIEWER: window = open_log_window(); break;
		case WINDOW_TYPE_POINTS_VIEWER: window = open_points_window(); break;
		default: return;
		}
		if (window)
			window->load_state(node);
	});
}

} // anonymous namespace

} // namespace osd::debugger::win

// The class is in an unnamed namespace, so other files obtain it through this function. Font and
// windows are not made until start_debugger and enter_debugger.
osd_module::ptr make_debugger_windows()
{
	return std::make_unique<osd::debugger::win::debugger_windows>();
}
