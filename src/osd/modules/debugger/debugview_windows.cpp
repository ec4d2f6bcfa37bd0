// The native debugger's views: child windows that draw a core debug view as
// a grid of character cells with two scroll bars and pass keys, clicks and
// pasted text to it; the edit boxes with their history; and the shared part
// of the console and disassembly windows with its breakpoint commands.

#include "modules/debugger/debugwin_windows.h"

#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "debugger/debugvw_disasm.h"
#include "debugger/debugvw_memory.h"
#include "debugger/points.h"
#include "device/device.h"
#include "device/dimemory.h"
#include "emucore.h"
#include "memory/emumem.h"
#include "runtime/machine.h"
#include "strformat.h"
#include "unicode.h"
#include "xmlfile.h"

#include "osdprint.h"

#include <mmsystem.h>
#undef interface

#include <algorithm>
#include <vector>

namespace osd::debugger::win {

namespace {

// One flag serves all views: the first one constructed registers the window class, and the flag is
// set only after that succeeds, so a failed registration throws and leaves it false.
bool s_view_class_registered = false;

// With flags of 0, PlaySoundW looks the name up as a system sound event first and plays
// synchronously, so the call returns when the sound has finished.
void beep()
{
	PlaySoundW(L"SystemAsterisk", nullptr, 0);
}

// the signed coordinates of a mouse message
int x_of(LPARAM lparam) { return int(short(LOWORD(lparam))); }
// Going through short keeps the sign: a high word of 0xFFFB gives -5, where HIWORD alone would
// give 65531. Screen positions are negative on a monitor above or to the left of the primary one.
int y_of(LPARAM lparam) { return int(short(HIWORD(lparam))); }

// Relies on wchar_t having 16 bits, as it does on Windows. The pointer belongs to the string
// passed in; when that is a temporary, it lasts only to the end of the full expression, so use the
// result inside the same call and don't store it.
wchar_t const *wide(std::u16string const &text)
{
	return reinterpret_cast<wchar_t const *>(text.c_str());
}

} // anonymous namespace


//**************************************************************************
//  VIEWS
//**************************************************************************

debugview_info::debugview_info(debugger_windows_interface &debugger, debugwin_info &owner, HWND parent, int kind)
	: debugbase_info(debugger)
	, m_owner(owner)
{
	HINSTANCE const instance = GetModuleHandleW(nullptr);
	if (!s_view_class_registered)
	{
		if (!register_debug_class(L"VORNDebugView", &debugview_info::static_view_proc))
			throw emu_fatalerror("Unable to register debug view class\n");
		s_view_class_registered = true;
	}

	// Passing this as the creation parameter lets static_view_proc attach the object to the window
	// during WM_CREATE. The 100 by 100 size is a placeholder until place() is called.
	m_window = CreateWindowExW(0, L"VORNDebugView", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100, parent, nullptr, instance, this);
	if (m_window)
	{
		m_hscroll = CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, CW_USEDEFAULT, m_window, nullptr, instance, this);
		m_vscroll = CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, CW_USEDEFAULT, 100, m_window, nullptr, instance, this);
	}
	// The core view comes last because its callback runs refresh_layout, which positions the
	// window's scroll bars.
	if (m_hscroll && m_vscroll)
		m_view = machine().debug_view().create_view(kind, &debugview_info::update_callback, this);
	// On any failure all that was created is undone and the handles are nulled. The constructor
	// doesn't throw here, so the creator has to test is_complete() before using the view, and the
	// destructor finds nothing left to release.
	if (!is_complete())
	{
		if (m_hscroll)
			DestroyWindow(m_hscroll);
		if (m_vscroll)
			DestroyWindow(m_vscroll);
		if (m_window)
		{
			// Detaching the object first sends the messages that DestroyWindow triggers to
			// DefWindowProcW instead of to a half-built view.
			SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
			DestroyWindow(m_window);
		}
		if (m_view)
			machine().debug_view().free_view(*m_view);
		m_view = nullptr;
		m_window = m_hscroll = m_vscroll = nullptr;
	}
}

// The window is detached from the object before it is destroyed, so no message reaches view_proc
// during teardown. The scroll bars are its children and go with it. The core view is freed last,
// once no window can ask it for data.
debugview_info::~debugview_info()
{
	if (m_context_menu)
		DestroyMenu(m_context_menu);
	if (m_window)
	{
		SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
		DestroyWindow(m_window);
	}
	if (m_view)
		machine().debug_view().free_view(*m_view);
}

// The user pointer is the this that the constructor gave to create_view. Each object has a single
// core view, so the view argument isn't needed.
void debugview_info::update_callback(debug_view &view, void *user)
{
	static_cast<debugview_info *>(user)->refresh_layout();
}

// An empty begin and finish pair makes the core view carry out an update it has pending. Call this
// before reading sizes, cursor state or cell data, which could otherwise still describe the state
// before the last change.
void debugview_info::flush()
{
	if (m_view && m_view->update_pending())
	{
		m_view->begin_update();
		m_view->finish_update();
	}
}

bool debugview_info::cursor_supported() const
{
	return m_view && m_view->cursor_supported();
}

bool debugview_info::cursor_visible() const
{
	return m_view && m_view->cursor_visible();
}

// Measures by selecting each source in turn and then putting the earlier one back. With a widest
// source of 80 columns, 8 pixel characters and a 17 pixel scroll bar the result is 80 * 8 + 17 =
// 657 pixels.
int debugview_info::widest_width()
{
	if (!m_view)
		return 0;
	debug_view_source const *const current = m_view->source();
	int widest = 0;
	for (auto const &source : m_view->sources())
	{
		m_view->select_source(*source);
		// total_size() may still belong to the previously selected source until the pending update
		// has run.
		flush();
		widest = std::max(widest, int(m_view->total_size().x));
	}
	if (current)
		m_view->select_source(*current);
	// A view without sources still has a size of its own, which the loop above can't have
	// measured.
	if (m_view->sources().empty())
	{
		flush();
		widest = m_view->total_size().x;
	}
	return widest * metrics().char_width() + metrics().vscroll_width();
}

// Unlike widest_width(), this measures the current source alone and leaves the selection
// untouched.
int debugview_info::content_width()
{
	if (!m_view)
		return 0;
	flush();
	return m_view->total_size().x * metrics().char_width() + metrics().vscroll_width();
}

// The bounds are relative to the parent's client area. The layout is refreshed explicitly because
// Windows sends WM_SIZE only when the size really changes, not on a plain move.
void debugview_info::place(RECT const &bounds)
{
	if (!m_window)
		return;
	set_window_position_relative(m_window, GetParent(m_window), bounds);
	refresh_layout();
}

// Returns false and keeps the current source when the view has no sources or none belongs to the
// device. On success the combo box is brought into line as well.
bool debugview_info::select_device_source(device_t *device)
{
	if (!m_view || m_view->sources().empty())
		return false;
	debug_view_source const *const source = m_view->source_for_device(device);
	if (!source)
		return false;
	m_view->select_source(*source);
	update_selector();
	return true;
}

bool debugview_info::select_visible_cpu_source()
{
	device_t *const cpu = machine().debugger().console().get_visible_cpu();
	return cpu && select_device_source(cpu);
}

// The index counts in the order of sources(), which is also the order in which
// create_source_selector fills the combo box, so a combo box selection can be passed straight in.
// Anything out of range, including -1 for no selection, is refused.
bool debugview_info::select_source_at(int index)
{
	if (!m_view || (index < 0) || (index >= int(m_view->sources().size())))
		return false;
	m_view->select_source(*m_view->sources()[index]);
	update_selector();
	return true;
}

// Compares object identity, not names. The -1 for no source also suits CB_SETCURSEL, which takes
// it as a request to clear the selection.
int debugview_info::source_index() const
{
	if (!m_view || !m_view->source())
		return -1;
	auto const &sources = m_view->sources();
	for (std::size_t i = 0; i < sources.size(); i++)
		if (sources[i].get() == m_view->source())
			return int(i);
	return -1;
}

std::string debugview_info::source_caption() const
{
	return (m_view && m_view->source()) ? m_view->source()->name() : std::string();
}

device_t *debugview_info::view_device() const
{
	return (m_view && m_view->source()) ? m_view->source()->device() : nullptr;
}

// The test for a null device matters: without it, a view with no device would count as a match
// whenever the console has no visible CPU either.
bool debugview_info::shows_visible_cpu() const
{
	device_t *const device = view_device();
	return device && (device == machine().debugger().console().get_visible_cpu());
}

// Positive counts scroll up and negative ones down: 3 sends SB_LINEUP three times, -2 sends
// SB_LINEDOWN twice. Using messages takes the same path through process_scroll as a click on the
// scroll bar, including its position limits.
void debugview_info::scroll_lines(int lines)
{
	if (!m_vscroll)
		return;
	int const count = (lines < 0) ? -lines : lines;
	for (int i = 0; i < count; i++)
		SendMessageW(m_window, WM_VSCROLL, (lines >= 0) ? SB_LINEUP : SB_LINEDOWN, LPARAM(m_vscroll));
}

// Goes through process_scroll by way of the window procedure. The bar's handle must be in lparam,
// since process_scroll uses it to tell the two directions apart. The edit box calls this to scroll
// the view without giving up the focus.
void debugview_info::page_up()
{
	if (m_vscroll)
		SendMessageW(m_window, WM_VSCROLL, SB_PAGEUP, LPARAM(m_vscroll));
}

void debugview_info::page_down()
{
	if (m_vscroll)
		SendMessageW(m_window, WM_VSCROLL, SB_PAGEDOWN, LPARAM(m_vscroll));
}

HWND debugview_info::create_source_selector(HWND parent, debugwin_info &edit_window)
{
	// For a drop-down combo box the height covers the opened list too, so 1000 is room for the
	// list and not the height of the closed box.
	HWND const box = CreateWindowExW(0, L"COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
			0, 0, 100, 1000, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
	if (!box)
		return nullptr;
	// The user data refers to the window passed in, not to this view, so code that reads it back
	// must cast to debugwin_info.
	SetWindowLongPtrW(box, GWLP_USERDATA, LONG_PTR(&edit_window));
	SendMessageW(box, WM_SETFONT, WPARAM(metrics().font()), FALSE);
	// Has to be set before update_selector(), which does nothing without it. The box is a child of
	// the given parent and is destroyed along with that window.
	m_selector = box;
	if (m_view)
		for (auto const &source : m_view->sources())
			SendMessageW(box, CB_ADDSTRING, 0, LPARAM(wide(utf8_to_wide_text(source->name()))));
	update_selector();
	return box;
}

// Needed after every change of source, since the combo box doesn't follow the core view by itself.
// CB_SETCURSEL sends no CBN_SELCHANGE, so this can't set off another selection.
void debugview_info::update_selector()
{
	if (!m_selector || !m_view)
		return;
	std::size_t longest = 0;
	for (auto const &source : m_view->sources())
		longest = std::max(longest, source->name().size());
	SendMessageW(m_selector, CB_SETCURSEL, WPARAM(source_index()), 0);
	// Widens the list to fit the longest name plus two characters of margin and a scroll bar: 20
	// characters of 8 pixels with a 17 pixel bar give 22 * 8 + 17 = 193.
	SendMessageW(m_selector, CB_SETDROPPEDWIDTH, WPARAM((longest + 2) * metrics().char_width() + metrics().vscroll_width()), 0);
}

// Brings the scroll bars, the core view's visible area and the window into agreement. It runs on
// core updates, on WM_SIZE and from place(). layout_view works out the numbers from the content
// size, scroll position and client area; the rest applies them.
void debugview_info::refresh_layout()
{
	if (!m_view || !m_window)
		return;
	flush();
	RECT client{};
	GetClientRect(m_window, &client);
	debug_view_xy const total = m_view->total_size();
	debug_view_xy const topleft = m_view->visible_position();
	view_layout const layout = layout_view(metrics().cells(), total.x, total.y, topleft.x, topleft.y, client.right, client.bottom);

	SCROLLINFO info{};
	info.cbSize = sizeof(info);
	info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
	info.nMin = 0;
	// The scroll range includes its upper end, so it is the last row's index. With 100 rows and a
	// page of 20, the range is 0 to 99 and Windows lets the thumb reach 99 - 19 = 80.
	info.nMax = total.y - 1;
	// nPage is unsigned, so a negative count would turn into a huge page; it is raised to 0 first.
	info.nPage = UINT(std::max(layout.page_rows, 0));
	info.nPos = layout.top;
	SetScrollInfo(m_vscroll, SB_CTL, &info, TRUE);
	// The structure is reused for the horizontal bar: size, mask and minimum stay the same and
	// only these three values change.
	info.nMax = total.x - 1;
	info.nPage = UINT(std::max(layout.page_columns, 0));
	info.nPos = layout.left;
	SetScrollInfo(m_hscroll, SB_CTL, &info, TRUE);

	m_view->set_visible_size(debug_view_xy{ layout.visible_columns, layout.visible_rows });
	m_view->set_visible_position(debug_view_xy{ layout.left, layout.top });
	// No background erase is requested, because paint() covers the whole client area itself.
	InvalidateRect(m_window, nullptr, FALSE);

	auto const to_rect = [] (rect const &r) { return RECT{ r.left, r.top, r.right, r.bottom }; };
	// A bar's rectangle is used only when the layout shows that bar. It is moved before it is made
	// visible, so it doesn't appear at its old place.
	if (layout.vscroll)
		set_window_position_relative(m_vscroll, m_window, to_rect(layout.vscroll_rect));
	show_window_if_changed(m_vscroll, layout.vscroll);
	if (layout.hscroll)
		set_window_position_relative(m_hscroll, m_window, to_rect(layout.hscroll_rect));
	show_window_if_changed(m_hscroll, layout.hscroll);
}

// Draws everything into an off-screen bitmap and copies it in one go, which avoids flicker. Each
// row is split into runs of cells with equal attributes and drawn in two passes, backgrounds first
// and text second, so that a glyph reaching past its cell isn't cut off by the next run's
// background.
void debugview_info::paint(HDC dc)
{
	flush();
	std::vector<debug_view_char> const &cells = m_view->viewdata();
	debug_view_xy const visible = m_view->visible_size();
	int const cw = metrics().char_width(), ch = metrics().char_height();
	RECT client{};
	GetClientRect(m_window, &client);
	// True when pixels remain under the last row: 10 rows of 16 pixels end at 160, so a client
	// area 170 high leaves 10 to fill.
	bool const extra_below = (visible.y * ch) < client.bottom;

	HDC const memory = CreateCompatibleDC(dc);
	HBITMAP const bitmap = memory ? CreateCompatibleBitmap(dc, client.right, client.bottom) : nullptr;
	// Without the off-screen surface nothing is drawn. The caller still runs EndPaint, so the
	// window doesn't keep asking to be painted.
	if (!memory || !bitmap)
	{
		if (memory)
			DeleteDC(memory);
		return;
	}
	HGDIOBJ const old_bitmap = SelectObject(memory, bitmap);
	// The cell area ends above the horizontal scroll bar while that is visible.
	int const height = IsWindowVisible(m_hscroll) ? (client.bottom - metrics().hscroll_height()) : client.bottom;

	HGDIOBJ const old_font = SelectObject(memory, metrics().font());
	COLORREF const old_color = GetTextColor(memory);
	int const old_mode = GetBkMode(memory);
	SetBkMode(memory, TRANSPARENT);

	std::u16string run;
	for (int row = 0; row < visible.y; row++)
	{
		int const top = row * ch;
		// Cells are stored row by row, visible.x to a row, so row 2 of an 80 column view starts at
		// index 160.
		std::size_t const base = std::size_t(row) * visible.x;
		for (int pass = 0; pass < 2; pass++)
		{
			COLORREF brush_color = metrics().colors_for(0).background;
			HBRUSH brush = CreateSolidBrush(brush_color);
			int left = 0;
			int col = 0;
			while (col < visible.x)
			{
				std::size_t const index = base + col;
				// Positions past the end of the cell data count as blanks with attribute 0, here
				// and in the loop below, so a short buffer is not read past its end.
				u8 const attrib = (index < cells.size()) ? cells[index].attrib : 0;
				int end = col;
				run.clear();
				// Extends the run while the attribute stays the same: attributes 0 0 0 2 2 give
				// one run over columns 0 to 2 and another over 3 to 4. The first cell matches
				// itself, so a run has at least one cell and the outer loop moves forward.
				while ((end < visible.x) && (((base + end) < cells.size() ? cells[base + end].attrib : 0) == attrib))
				{
					run.push_back(char16_t((base + end) < cells.size() ? cells[base + end].byte : ' '));
					end++;
				}
				bool const last = end >= visible.x;
				RECT bounds{ left, top, left + (end - col) * cw, top + ch };
				// The last run reaches to the window's edge, which fills the pixels that are too
				// few for another column.
				if (last)
					bounds.right = client.right;
				cell_colors const colors = metrics().colors_for(attrib);
				if (pass == 0)
				{
					// The brush is kept from run to run and replaced only when the background
					// colour changes. The one in use at the end of the pass is deleted after the
					// loop.
					if (colors.background != brush_color)
					{
						DeleteObject(brush);
						brush_color = colors.background;
						brush = CreateSolidBrush(brush_color);
					}
					FillRect(memory, &bounds, brush);
					if ((row == visible.y - 1) && extra_below)
					{
						RECT below{ bounds.left, bounds.bottom, bounds.right, height };
						// Only the auxiliary attribute carries on below the last row, so its
						// column colouring runs to the bottom while other highlights end with
						// their text.
						HBRUSH const fill = CreateSolidBrush(metrics().colors_for(attrib & debug_view_attribute::auxiliary).background);
						FillRect(memory, &below, fill);
						DeleteObject(fill);
					}
				}
				else
				{
					SetTextColor(memory, colors.foreground);
					ExtTextOutW(memory, left, top, 0, nullptr, reinterpret_cast<wchar_t const *>(run.data()), UINT(run.size()), nullptr);
				}
				left += (end - col) * cw;
				col = end;
			}
			DeleteObject(brush);
		}
	}
	// With no visible rows the loop above has drawn nothing, so the uninitialised bitmap must be
	// filled here before it is copied to the window.
	if (visible.y == 0)
	{
		HBRUSH const fill = CreateSolidBrush(metrics().colors_for(0).background);
		RECT all{ 0, 0, client.right, height };
		FillRect(memory, &all, fill);
		DeleteObject(fill);
	}
	// The window was created with WS_CLIPCHILDREN, so the copy doesn't draw over the bars. What
	// shows of this strip is the part that the horizontal bar leaves uncovered.
	if (IsWindowVisible(m_hscroll))
	{
		RECT strip{ 0, client.bottom - metrics().hscroll_height(), client.right, client.bottom };
		FillRect(memory, &strip, HBRUSH(GetStockObject(WHITE_BRUSH)));
	}

	SetBkMode(memory, old_mode);
	SetTextColor(memory, old_color);
	SelectObject(memory, old_font);
	BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
	// GDI can't delete a bitmap that is still selected into a device context, so the old one goes
	// back first, after the copy has been made.
	SelectObject(memory, old_bitmap);
	DeleteObject(bitmap);
	DeleteDC(memory);
}

// lparam tells which bar was moved. The new position is worked out from the bar's own state,
// written back to it and then given to the core view, with the other axis left as it was.
void debugview_info::process_scroll(WPARAM wparam, LPARAM lparam)
{
	HWND const bar = HWND(lparam);
	flush();
	SCROLLINFO info{};
	info.cbSize = sizeof(info);
	// The full state is read because the message carries just 16 bits of thumb position, while
	// nTrackPos has all 32.
	info.fMask = SIF_ALL;
	GetScrollInfo(bar, SB_CTL, &info);
	int const position = scroll_position(LOWORD(wparam), info.nPos, int(info.nPage), info.nMax, info.nTrackPos);
	info.fMask = SIF_POS;
	info.nPos = position;
	SetScrollInfo(bar, SB_CTL, &info, TRUE);
	debug_view_xy topleft = m_view->visible_position();
	if (bar == m_hscroll)
		topleft.x = position;
	else
		topleft.y = position;
	m_view->set_visible_position(topleft);
	machine().debug_view().flush_front_end_updates();
}

// The owner gets the key first, so its commands win over the view's own. A handled key leaves its
// bits with the owner, and the WM_CHAR that follows from the same key press is then dropped. A
// return of false leaves that character free to reach the view as typed text.
bool debugview_info::process_key(WPARAM wparam, LPARAM lparam)
{
	if (m_owner.process_key(int(wparam), lparam))
	{
		m_owner.set_ignored_key_bits(lparam);
		return true;
	}
	bool const ctrl = key_held(VK_CONTROL);
	switch (wparam)
	{
	case VK_TAB:
		if (key_held(VK_SHIFT))
			m_owner.focus_previous_view(this);
		else
			m_owner.focus_next_view(this);
		break;
	case VK_ESCAPE:
		m_owner.focus_default_control();
		break;
	default:
		// A code of 0 means the key isn't a navigation key.
		if (int const code = view_navigation_code(int(wparam), ctrl))
		{
			m_view->on_char(code);
			break;
		}
		return false;
	}
	m_owner.set_ignored_key_bits(lparam);
	return true;
}

// Turns a pixel position into an absolute cell of the content: with column 10 at the left edge and
// 8 pixel characters, x = 35 gives 10 + 35 / 8 = 14. The result is held to the last visible cell
// and to no less than 0, and the divisor is at least 1.
debug_view_xy debugview_info::cell_at(LPARAM lparam) const
{
	int const x = x_of(lparam);
	int const y = y_of(lparam);
	debug_view_xy const topleft = m_view->visible_position();
	debug_view_xy const visible = m_view->visible_size();
	debug_view_xy cell{ topleft.x + x / std::max(metrics().char_width(), 1), topleft.y + y / std::max(metrics().char_height(), 1) };
	cell.x = std::max(0, std::min(cell.x, topleft.x + visible.x - 1));
	cell.y = std::max(0, std::min(cell.y, topleft.y + visible.y - 1));
	return cell;
}

// Item numbers start at 1 because TrackPopupMenu returns 0 when nothing is chosen. The memory view
// adds its own item as 101.
void debugview_info::build_context_menu(HMENU menu)
{
	AppendMenuW(menu, MF_ENABLED, 1, L"Copy Visible");
	AppendMenuW(menu, MF_ENABLED, 2, L"Paste");
}

// Runs before each display of the menu, since the clipboard's contents may have changed since the
// last one.
void debugview_info::prepare_context_menu(HMENU menu)
{
	EnableMenuItem(menu, 2, MF_BYCOMMAND | (IsClipboardFormatAvailable(CF_UNICODETEXT) ? MF_ENABLED : MF_GRAYED));
}

void debugview_info::run_context_item(UINT id)
{
	switch (id)
	{
	case 1: copy_visible(); break;
	case 2: paste(); break;
	default: osd_print_warning("debugview_info: unhandled context menu item %u\n", id); break;
	}
}

// Puts the visible cells on the clipboard as text. An empty view, a failed allocation or a
// clipboard held by another program leads to a beep, with the old clipboard contents still in
// place.
void debugview_info::copy_visible()
{
	flush();
	std::vector<debug_view_char> const &cells = m_view->viewdata();
	debug_view_xy const visible = m_view->visible_size();
	if (cells.empty() || (visible.x <= 0) || (visible.y <= 0))
	{
		beep();
		return;
	}
	std::vector<u8> chars;
	chars.reserve(cells.size());
	for (debug_view_char const &cell : cells)
		chars.push_back(cell.byte);
	std::u16string const text = visible_text(chars, visible.x, visible.y);

	// Clipboard data must be in a movable global block, and CF_UNICODETEXT must end in a null
	// character, hence the extra element.
	HGLOBAL const block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
	if (!block)
	{
		beep();
		return;
	}
	if (!OpenClipboard(m_window))
	{
		GlobalFree(block);
		beep();
		return;
	}
	EmptyClipboard();
	if (void *const data = GlobalLock(block))
	{
		std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<char16_t *>(data));
		GlobalUnlock(block);
	}
	// On success the system owns the block and it must not be freed here; only a failed call
	// leaves it with this method.
	if (!SetClipboardData(CF_UNICODETEXT, block))
	{
		GlobalFree(block);
		beep();
	}
	CloseClipboard();
}

// Feeds the text to the core view one character at a time, as if typed. Only codes 32 to 127 get
// through, so line breaks and tabs are left out: "12", a line break and "34" arrive as 1234.
void debugview_info::paste()
{
	if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(m_window))
	{
		beep();
		return;
	}
	HANDLE const data = GetClipboardData(CF_UNICODETEXT);
	auto const *const text = data ? static_cast<char16_t const *>(GlobalLock(data)) : nullptr;
	if (!text)
	{
		CloseClipboard();
		beep();
		return;
	}
	for (char16_t const *c = text; *c; c++)
		if ((*c >= 32) && (*c <= 127))
			m_view->on_char(int(*c));
	// The handle belongs to the clipboard, so it is unlocked but not freed, and the text must not
	// be used after this.
	GlobalUnlock(data);
	CloseClipboard();
}

void debugview_info::save_view_state(xml_tree_node &node)
{
	debug_view_xy const cursor = m_view->cursor_position();
	debug_view_xy const topleft = m_view->visible_position();
	save_view_position(node, view_position{ m_view->cursor_supported(), m_view->cursor_visible(), cursor.x, cursor.y, topleft.x, topleft.y },
			metrics().char_width(), metrics().char_height());
}

// The changes are grouped between begin_update and finish_update so that they are applied
// together. The visible position is set after the cursor, so the saved scroll position prevails
// over any scrolling that moving the cursor causes.
void debugview_info::load_view_state(xml_tree_node const &node)
{
	debug_view_xy const cursor = m_view->cursor_position();
	debug_view_xy const topleft = m_view->visible_position();
	view_position const current{ m_view->cursor_supported(), m_view->cursor_visible(), cursor.x, cursor.y, topleft.x, topleft.y };
	view_position const loaded = load_view_position(node, current, metrics().char_width(), metrics().char_height());
	m_view->begin_update();
	if (loaded.cursor_supported)
	{
		m_view->set_cursor_visible(loaded.cursor_visible);
		m_view->set_cursor_position(debug_view_xy{ loaded.cursor_x, loaded.cursor_y });
	}
	m_view->set_visible_position(debug_view_xy{ loaded.left, loaded.top });
	m_view->finish_update();
}

// Until WM_CREATE has stored the object, and until the constructor has set both m_window and
// m_view, messages get default handling. The same holds once teardown has cleared the user data.
LRESULT CALLBACK debugview_info::static_view_proc(HWND wnd, UINT message, WPARAM wparam, LPARAM lparam)
{
	if (message == WM_CREATE)
	{
		auto const *const create = reinterpret_cast<CREATESTRUCTW const *>(lparam);
		SetWindowLongPtrW(wnd, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
		return 0;
	}
	auto *const info = reinterpret_cast<debugview_info *>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
	if (!info || !info->m_view || (info->m_window != wnd))
		return DefWindowProcW(wnd, message, wparam, lparam);
	return info->view_proc(message, wparam, lparam);
}

// A case that returns has dealt with the message; one that breaks goes on to DefWindowProcW.
LRESULT debugview_info::view_proc(UINT message, WPARAM wparam, LPARAM lparam)
{
	HWND const wnd = m_window;
	switch (message)
	{
	case WM_PAINT:
		{
			PAINTSTRUCT ps;
			HDC const dc = BeginPaint(wnd, &ps);
			if (dc)
				paint(dc);
			EndPaint(wnd, &ps);
		}
		return 0;
	// Reports the background as erased, since paint() covers it all and an erase would flicker.
	case WM_ERASEBKGND:
		return 1;
	case WM_SIZE:
		refresh_layout();
		return 0;
	case WM_HSCROLL:
	case WM_VSCROLL:
		process_scroll(wparam, lparam);
		return 0;
	// The cursor shows only while the view has the focus, for views that support one.
	case WM_SETFOCUS:
	case WM_KILLFOCUS:
		if (m_view->cursor_supported())
			m_view->set_cursor_visible(message == WM_SETFOCUS);
		return 0;
	// Windows reports F10 as a system key. It is handled like a normal key, while the other system
	// keys stay with the default procedure so that the menu bar's Alt keys work.
	case WM_SYSKEYDOWN:
		if (wparam != VK_F10)
			break;
		[[fallthrough]];
	case WM_KEYDOWN:
		process_key(wparam, lparam);
		return 0;
	case WM_CHAR:
		// Drops the character of a key press that was already handled as a command, which would
		// otherwise also be typed into the view.
		if (m_owner.take_ignored_char(lparam))
			return 0;
		// While the machine is running and the break keys are held, the characters they produce
		// must not end up in the view.
		if (!waiting_for_debugger() && debugger().break_keys_held())
			return 0;
		if ((wparam >= 32) && (wparam < 127))
		{
			if (m_view->cursor_supported())
				m_view->set_cursor_visible(true);
			m_view->on_char(int(wparam));
			return 0;
		}
		break;
	case WM_LBUTTONDOWN:
	case WM_MBUTTONDOWN:
		m_view->on_click((message == WM_LBUTTONDOWN) ? 1 : 3, cell_at(lparam));
		SetFocus(wnd);
		return 0;
	// Moves the cursor to the clicked cell before the menu opens, because items such as the memory
	// view's last PC work on the cursor's address. Default handling then continues and leads to
	// WM_CONTEXTMENU when the button is released.
	case WM_RBUTTONDOWN:
		if (m_view->cursor_supported())
		{
			m_view->set_cursor_position(cell_at(lparam));
			m_view->set_cursor_visible(true);
		}
		break;
	case WM_CONTEXTMENU:
		{
			POINT point{ x_of(lparam), y_of(lparam) };
			POINT client = point;
			ScreenToClient(wnd, &client);
			RECT bounds{};
			GetClientRect(wnd, &bounds);
			// The message carries screen coordinates. A click outside the client area, or the -1,
			// -1 that a keyboard request carries, normally fails this test and gets default
			// handling.
			if (!PtInRect(&bounds, client))
				break;
			// The menu is built on first use and kept until the destructor; only its changing
			// items are updated before each display.
			if (!m_context_menu)
			{
				m_context_menu = CreatePopupMenu();
				if (!m_context_menu)
					break;
				build_context_menu(m_context_menu);
			}
			prepare_context_menu(m_context_menu);
			// The chosen item comes back as the return value and no WM_COMMAND is sent, so these
			// numbers can't clash with the owner's menu commands.
			UINT flags = TPM_RETURNCMD | TPM_NONOTIFY;
			if (GetSystemMetrics(SM_MENUDROPALIGNMENT))
				flags |= TPM_RIGHTALIGN;
			UINT const id = UINT(TrackPopupMenu(m_context_menu, flags, point.x, point.y, 0, wnd, nullptr));
			if (id)
				run_context_item(id);
		}
		return 0;
	default:
		break;
	}
	return DefWindowProcW(wnd, message, wparam, lparam);
}


//**************************************************************************
//  DISASSEMBLY AND MEMORY VIEWS
//**************************************************************************

disasmview_info::disasmview_info(debugger_windows_interface &debugger, debugwin_info &owner, HWND parent)
	: debugview_info(debugger, owner, parent, DVT_DISASSEMBLY)
{
}

// The cast holds because the constructor asked for a DVT_DISASSEMBLY view.
void disasmview_info::save_view_state(xml_tree_node &node)
{
	debugview_info::save_view_state(node);
	node.store_attribute_integer("rightbar", static_cast<debug_view_disasm *>(core())->right_column());
}

// The right column is restored before the base state, as it affects the content that the saved
// scroll position refers to. A missing attribute keeps the current setting.
void disasmview_info::load_view_state(xml_tree_node const &node)
{
	auto *const view = static_cast<debug_view_disasm *>(core());
	view->set_right_column(int(node.attribute_as_integer("rightbar", view->right_column())));
	debugview_info::load_view_state(node);
}

memoryview_info::memoryview_info(debugger_windows_interface &debugger, debugwin_info &owner, HWND parent)
	: debugview_info(debugger, owner, parent, DVT_MEMORY)
{
}

void memoryview_info::save_view_state(xml_tree_node &node)
{
	debugview_info::save_view_state(node);
	auto *const view = static_cast<debug_view_memory *>(core());
	node.store_attribute_integer("reverse", view->reverse() ? 1 : 0);
	node.store_attribute_integer("addressmode", view->physical() ? 1 : 0);
	node.store_attribute_integer("addressradix", view->address_radix());
	node.store_attribute_integer("dataformat", view->data_format());
	node.store_attribute_integer("rowchunks", view->chunks_per_row());
}

// The order matters: each flush lets the core view apply the settings so far before the next one
// is read or set, and the cursor and scroll position come last, once the layout they refer to is
// in place. Missing attributes fall back to the view's current values.
void memoryview_info::load_view_state(xml_tree_node const &node)
{
	auto *const view = static_cast<debug_view_memory *>(core());
	view->set_reverse(node.attribute_as_integer("reverse", view->reverse() ? 1 : 0) != 0);
	view->set_address_mode(node.attribute_as_integer("addressmode", view->physical() ? 1 : 0) != 0);
	view->set_address_radix(int(node.attribute_as_integer("addressradix", view->address_radix())));
	flush();
	view->set_data_format(int(node.attribute_as_integer("dataformat", view->data_format())));
	flush();
	s64 const chunks = node.attribute_as_integer("rowchunks", view->chunks_per_row());
	// Zero, negative and oversized row lengths are ignored, and the view keeps the one it has. The
	// check comes before the cast to u32, which would turn -1 into a huge count.
	if ((chunks > 0) && (chunks <= 0xffff))
		view->set_chunks_per_row(u32(chunks));
	debugview_info::load_view_state(node);
}

void memoryview_info::build_context_menu(HMENU menu)
{
	debugview_info::build_context_menu(menu);
	AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
	// Starts greyed out with a placeholder text; prepare_context_menu replaces both before the
	// menu is shown.
	AppendMenuW(menu, MF_GRAYED, 101, L"Last PC");
}

// Works out which instruction last wrote the value under the cursor and shows it as the text of
// item 101. It converts the cursor's address to the space's units, translates it, reads the value
// there and asks the CPU's debug data for the matching write. Each step that fails puts its own
// message in the greyed item.
void memoryview_info::prepare_context_menu(HMENU menu)
{
	debugview_info::prepare_context_menu(menu);
	auto *const view = static_cast<debug_view_memory *>(core());
	// The dynamic cast gives null both for a missing source and for one that isn't a memory
	// source; either way there is no space to look in.
	auto const *const source = dynamic_cast<debug_view_memory_source const *>(view->source());
	address_space *const space = source ? source->space() : nullptr;
	bool enabled = false;
	if (!space)
		m_last_pc_text = "Not an address space";
	else if (!view->cursor_visible())
		m_last_pc_text = "No address";
	else
	{
		offs_t a = offs_t(view->cursor_address().address);
		int const shift = space->addr_shift();
		// Converts the view's address by the space's shift: with a shift of -1, 0x200 becomes
		// 0x100; with a positive shift it moves left instead.
		a = (shift <= 0) ? (a >> -shift) : (a << shift);
		// Translation may change both the address and the space, so the memory is read through
		// translated and target. The unmasked, untranslated a is kept for the lookup and the
		// message.
		offs_t translated = a & space->logaddrmask();
		address_space *target = space;
		if (!space->device().memory_interface()->memory_translate(space->spacenum(), 8, translated, target) || !target)
			m_last_pc_text = "Bad address";
		else
		{
			u64 value;
			{
				// Reading memory can trigger device handlers, and opening a menu must not change
				// the emulated machine. The inner block limits the guard to the read.
				auto guard = machine().disable_side_effects();
				switch (target->data_width())
				{
				case 8: value = target->read_8(translated); break;
				case 16: value = target->read_16_unaligned(translated); break;
				case 32: value = target->read_32_unaligned(translated); break;
				default: value = target->read_64_unaligned(translated); break;
				}
			}
			device_debug *const debug = space->device().debug();
			// The lookup takes the value as well as the address. An address of all ones stands for
			// no answer, which is also the result for a device without debug data.
			offs_t const pc = debug ? debug->pc_of_last_write(space->spacenum(), a, value) : offs_t(~0);
			if (pc == offs_t(~0))
				m_last_pc_text = "Unknown PC";
			else
			{
				m_last_pc_text = space->is_octal()
						? util::string_format("Address %o written at PC=%o", a, pc)
						: util::string_format("Address %x written at PC=%x", a, pc);
				enabled = true;
			}
		}
	}
	// The item is given its own number again, because ModifyMenuW replaces it and the next call
	// has to find it under 101.
	ModifyMenuW(menu, 101, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED), 101, wide(utf8_to_wide_text(m_last_pc_text)));
}

// Item 101 only displays information, so choosing it does nothing.
void memoryview_info::run_context_item(UINT id)
{
	if (id != 101)
		debugview_info::run_context_item(id);
}


//**************************************************************************
//  EDIT WINDOWS
//**************************************************************************

editwin_info::editwin_info(debugger_windows_interface &debugger, bool is_main_console, char const *title, WNDPROC handler)
	: debugwin_info(debugger, is_main_console, title, handler)
{
	if (!window())
		return;
	m_edit_box = CreateWindowExW(0, L"EDIT", nullptr, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 100, 100, window(), nullptr, GetModuleHandleW(nullptr), nullptr);
	if (!m_edit_box)
		return;
	// The original procedure and the object pointer must be stored before the new procedure is
	// installed, as it needs both from its first message on.
	m_edit_procedure = WNDPROC(GetWindowLongPtrW(m_edit_box, GWLP_WNDPROC));
	SetWindowLongPtrW(m_edit_box, GWLP_USERDATA, LONG_PTR(this));
	SetWindowLongPtrW(m_edit_box, GWLP_WNDPROC, LONG_PTR(&editwin_info::static_edit_proc));
	SendMessageW(m_edit_box, WM_SETFONT, WPARAM(metrics().font()), FALSE);
	SendMessageW(m_edit_box, EM_LIMITTEXT, 256, 0);
	SendMessageW(m_edit_box, WM_SETTEXT, 0, LPARAM(L""));
}

// Puts the original procedure back before clearing the pointer, so that messages still arriving
// for the edit box get the control's normal handling and don't reach this object.
editwin_info::~editwin_info()
{
	if (m_edit_box)
	{
		SetWindowLongPtrW(m_edit_box, GWLP_WNDPROC, LONG_PTR(m_edit_procedure));
		SetWindowLongPtrW(m_edit_box, GWLP_USERDATA, 0);
	}
}

bool editwin_info::focus_default_control()
{
	if (m_edit_box)
		SetFocus(m_edit_box);
	return true;
}

// Returns true only when the window given is this object's own edit box. Selecting the default
// text means that the next typed character replaces it.
bool editwin_info::reset_edit_text(HWND wnd)
{
	if (!m_edit_box || (wnd != m_edit_box))
		return false;
	set_edit_text(m_default_text);
	select_all_edit_text();
	return true;
}

void editwin_info::set_edit_text(std::string_view text)
{
	SendMessageW(m_edit_box, WM_SETTEXT, 0, LPARAM(wide(utf8_to_wide_text(text))));
}

void editwin_info::select_all_edit_text()
{
	SendMessageW(m_edit_box, EM_SETSEL, 0, -1);
}

void editwin_info::place_edit_box(RECT const &bounds)
{
	if (m_edit_box)
		set_window_position_relative(m_edit_box, window(), bounds);
}

void editwin_info::paint_frame(HDC dc)
{
	debugwin_info::paint_frame(dc);
	if (m_edit_box)
		draw_border(dc, m_edit_box);
}

void editwin_info::save_state(xml_tree_node &node)
{
	debugwin_info::save_state(node);
	save_history(node, m_history);
}

void editwin_info::load_state(xml_tree_node const &node)
{
	load_history(node, m_history);
	debugwin_info::load_state(node);
}

// An empty selection at the end of the line puts the caret there, ready for the recalled command
// to be extended.
void editwin_info::show_history_line(std::u16string const &line)
{
	SendMessageW(m_edit_box, WM_SETTEXT, 0, LPARAM(wide(line)));
	SendMessageW(m_edit_box, EM_SETSEL, line.size(), line.size());
}

LRESULT CALLBACK editwin_info::static_edit_proc(HWND wnd, UINT message, WPARAM wparam, LPARAM lparam)
{
	auto *const info = reinterpret_cast<editwin_info *>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
	if (!info)
		return DefWindowProcW(wnd, message, wparam, lparam);
	return info->edit_proc(message, wparam, lparam);
}

// Sees the edit box's messages before the control does. Returning 0 keeps a message from the
// control, and breaking passes it on, so ordinary typing and editing still work as usual.
LRESULT editwin_info::edit_proc(UINT message, WPARAM wparam, LPARAM lparam)
{
	HWND const wnd = m_edit_box;
	std::u16string line;
	switch (message)
	{
	case WM_SYSKEYDOWN:
		if (wparam != VK_F10)
			break;
		[[fallthrough]];
	case WM_KEYDOWN:
		switch (wparam)
		{
		// The null argument says that the move starts from the edit box and not from one of the
		// views.
		case VK_TAB:
			if (key_held(VK_SHIFT))
				focus_previous_view(nullptr);
			else
				focus_next_view(nullptr);
			set_ignored_key_bits(lparam);
			return 0;
		case VK_PRIOR:
			if (view(0))
				view(0)->page_up();
			return 0;
		case VK_NEXT:
			if (view(0))
				view(0)->page_down();
			return 0;
		// When the history has no line to offer in that direction, the text in the box is left as
		// it is.
		case VK_UP:
			if (m_history.up(line))
				show_history_line(line);
			return 0;
		case VK_DOWN:
			if (m_history.down(line))
				show_history_line(line);
			return 0;
		// Keys without a meaning here are offered to the window's commands. A key used that way
		// leaves its bits behind so that its WM_CHAR isn't typed into the box.
		default:
			if (process_key(int(wparam), lparam))
			{
				set_ignored_key_bits(lparam);
				return 0;
			}
			break;
		}
		break;
	case WM_CHAR:
		if (take_ignored_char(lparam))
			return 0;
		if (!waiting_for_debugger() && debugger().break_keys_held())
			return 0;
		if (wparam == 13)
		{
			wchar_t buffer[256] = { 0 };
			SendMessageW(wnd, WM_GETTEXT, 256, LPARAM(buffer));
			std::u16string const text(reinterpret_cast<char16_t const *>(buffer));
			// The line is recorded before it is submitted, so it is in the history by the time the
			// command runs.
			m_history.enter(text);
			submit_text(wide_to_utf8_text(text));
			return 0;
		}
		if (wparam == 27)
		{
			if (GetWindowTextLengthW(wnd) > 0)
			{
				set_ignored_key_bits(lparam);
				set_edit_text(m_default_text);
				select_all_edit_text();
			}
			return 0;
		}
		break;
	default:
		break;
	}
	// A replaced window procedure has to be called through CallWindowProcW, not directly.
	return CallWindowProcW(m_edit_procedure, wnd, message, wparam, lparam);
}


//**************************************************************************
//  DISASSEMBLY BASE
//**************************************************************************

disasmbasewin_info::disasmbasewin_info(debugger_windows_interface &debugger, bool is_main_console, char const *title, WNDPROC handler)
	: editwin_info(debugger, is_main_console, title, handler)
{
	// On either early return slot 0 stays unfilled, which is why the methods below test
	// disasm_view() before using it.
	if (!window())
		return;
	auto view = std::make_unique<disasmview_info>(debugger, *this, window());
	if (!view->is_complete())
		return;
	// The pointer is taken before ownership moves to set_view, which leaves view empty. The object
	// itself stays where it is, so core remains valid.
	auto *const core = static_cast<debug_view_disasm *>(view->core());
	set_view(0, std::move(view));
	append_popup(menu_bar(), make_popup_menu(disasm_options_entries()), "Options");
	core->set_expression("curpc");
	disasm_view()->select_visible_cpu_source();
}

// The cast relies on the constructor having put a disasmview_info in slot 0.
disasmview_info *disasmbasewin_info::disasm_view() const
{
	return static_cast<disasmview_info *>(view(0));
}

// Both the edit box and the view pass their keys here. While the machine runs with the break keys
// held, a key is swallowed without any action. Otherwise it is turned into a menu command, so
// keyboard and menu share one implementation, or handed to the base class.
bool disasmbasewin_info::process_key(int key, LPARAM lparam)
{
	if (!waiting_for_debugger() && debugger().break_keys_held())
		return true;
	modifiers const held = held_modifiers();
	int id = disasm_key_command(key, held);
	// Enter steps only when the cursor is visible and the view shows the console's visible CPU;
	// otherwise the key goes on to the base class.
	if (!id && (key == VK_RETURN) && disasm_view() && disasm_view()->cursor_visible() && disasm_view()->shows_visible_cpu())
		id = ID_STEP;
	if (id)
	{
		SendMessageW(window(), WM_COMMAND, id, 0);
		return true;
	}
	return editwin_info::process_key(key, lparam);
}

bool disasmbasewin_info::execute_menu_command(WPARAM wparam, LPARAM lparam)
{
	int const id = LOWORD(wparam);
	// The range test needs the breakpoint, run and column commands to have consecutive numbers. A
	// nonzero high word marks something other than a menu choice, which the base class handles.
	if ((HIWORD(wparam) != 0) || (id < ID_TOGGLE_BREAKPOINT) || (id > ID_SHOW_COMMENTS))
		return editwin_info::execute_menu_command(wparam, lparam);
	disasmview_info *const dv = disasm_view();
	if (!dv)
		return true;
	auto *const core = static_cast<debug_view_disasm *>(dv->core());
	debugger_console &console = machine().debugger().console();
	switch (id)
	{
	case ID_TOGGLE_BREAKPOINT:
	case ID_DISABLE_BREAKPOINT:
	case ID_RUN_TO_CURSOR:
		{
			// Brings the cursor and the selected address up to date before they decide where the
			// command applies.
			dv->flush();
			if (!dv->cursor_visible())
				return true;
			offs_t const address = core->selected_address();
			device_t *const device = dv->view_device();
			device_debug *const debug = device ? device->debug() : nullptr;
			if (!debug)
				return true;
			debug_breakpoint *const bp = debug->find_breakpoint(address);
			// Ordinary windows act directly on their own view's device. The main console issues
			// console commands instead, which apply to the visible CPU, so its breakpoint changes
			// are made only while its view shows that CPU.
			bool const local = !is_main_console();
			if (id == ID_TOGGLE_BREAKPOINT)
			{
				if (local)
				{
					if (!bp)
					{
						int const index = debug->add_breakpoint(address, nullptr, "");
						console.print_formatted("Breakpoint %X set\n", index);
					}
					else
					{
						// The number is saved first, because bp no longer points to a breakpoint
						// once it has been removed.
						int const index = bp->index();
						debug->remove_breakpoint(index);
						console.print_formatted("Breakpoint %X cleared\n", index);
					}
					// Other windows may show the same code, so all views are refreshed and not
					// just this one.
					machine().debug_view().refresh_views(0);
					machine().debugger().refresh_display();
				}
				else if (dv->shows_visible_cpu())
				{
					// Numbers are written in hexadecimal with a 0x prefix: breakpoint 10 is
					// cleared with "bpclear 0xA".
					std::string const command = bp
							? util::string_format("bpclear 0x%X", bp->index())
							: util::string_format("bpset 0x%X", address);
					console.run_command(command, true);
				}
			}
			else if (id == ID_DISABLE_BREAKPOINT)
			{
				if (!bp)
					return true;
				if (local)
				{
					bool const enable = !bp->enabled();
					int const index = bp->index();
					debug->enable_breakpoint(index, enable);
					console.print_formatted("Breakpoint %X %s\n", index, enable ? "enabled" : "disabled");
					machine().debug_view().refresh_views(0);
					machine().debugger().refresh_display();
				}
				else if (dv->shows_visible_cpu())
				{
					console.run_command(util::string_format(bp->enabled() ? "bpdisable 0x%X" : "bpenable 0x%X", bp->index()), true);
				}
			}
			else if (dv->shows_visible_cpu())
				console.run_command(util::string_format("go 0x%X", address), true);
			else
				debug->go(address);
		}
		return true;
	case ID_SHOW_RAW:
	case ID_SHOW_ENCRYPTED:
	case ID_SHOW_COMMENTS:
		// Maps the three consecutive commands to columns 1, 2 and 3, the values that prepare_menu
		// compares when it places the check mark.
		core->set_right_column(id - ID_SHOW_RAW + 1);
		// The column chosen can change the width of the content, so the child windows are laid out
		// again.
		arrange_children();
		return true;
	default:
		return true;
	}
}

// Updates the menu to match the cursor and any breakpoint under it, so each item names what
// execute_menu_command would do at that moment.
void disasmbasewin_info::prepare_menu()
{
	editwin_info::prepare_menu();
	HMENU const menu = menu_bar();
	disasmview_info *const dv = disasm_view();
	if (!menu || !dv)
		return;
	auto *const core = static_cast<debug_view_disasm *>(dv->core());
	// Each item keeps its number, so it can be found again next time. Replacing an item also
	// enables it, which is why the EnableMenuItem calls have to come after the text is set.
	auto const set_text = [menu] (int id, wchar_t const *text) { ModifyMenuW(menu, id, MF_BYCOMMAND | MF_STRING, id, text); };
	dv->flush();
	if (!dv->cursor_visible())
	{
		set_text(ID_TOGGLE_BREAKPOINT, L"Toggle breakpoint at cursor\tF9");
		set_text(ID_DISABLE_BREAKPOINT, L"Disable breakpoint at cursor\tShift+F9");
		EnableMenuItem(menu, ID_TOGGLE_BREAKPOINT, MF_BYCOMMAND | MF_GRAYED);
		EnableMenuItem(menu, ID_DISABLE_BREAKPOINT, MF_BYCOMMAND | MF_GRAYED);
		EnableMenuItem(menu, ID_RUN_TO_CURSOR, MF_BYCOMMAND | MF_GRAYED);
	}
	else
	{
		device_t *const device = dv->view_device();
		device_debug *const debug = device ? device->debug() : nullptr;
		debug_breakpoint *const bp = debug ? debug->find_breakpoint(core->selected_address()) : nullptr;
		if (bp)
		{
			set_text(ID_TOGGLE_BREAKPOINT, L"Clear breakpoint at cursor\tF9");
			set_text(ID_DISABLE_BREAKPOINT, bp->enabled() ? L"Disable breakpoint at cursor\tShift+F9" : L"Enable breakpoint at cursor\tShift+F9");
			// The main console can't switch a breakpoint on or off while its view shows another
			// CPU, so the item is greyed in that case.
			bool const grey = is_main_console() && !dv->shows_visible_cpu();
			EnableMenuItem(menu, ID_DISABLE_BREAKPOINT, MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED));
		}
		else
		{
			set_text(ID_TOGGLE_BREAKPOINT, L"Set breakpoint at cursor\tF9");
			set_text(ID_DISABLE_BREAKPOINT, L"Disable breakpoint at cursor\tShift+F9");
			EnableMenuItem(menu, ID_DISABLE_BREAKPOINT, MF_BYCOMMAND | MF_GRAYED);
		}
		EnableMenuItem(menu, ID_TOGGLE_BREAKPOINT, MF_BYCOMMAND | MF_ENABLED);
		EnableMenuItem(menu, ID_RUN_TO_CURSOR, MF_BYCOMMAND | MF_ENABLED);
	}
	// The three comparisons exclude one another, so at most one of the column items is checked.
	int const column = core->right_column();
	CheckMenuItem(menu, ID_SHOW_RAW, MF_BYCOMMAND | ((column == 1) ? MF_CHECKED : MF_UNCHECKED));
	CheckMenuItem(menu, ID_SHOW_ENCRYPTED, MF_BYCOMMAND | ((column == 2) ? MF_CHECKED : MF_UNCHECKED));
	CheckMenuItem(menu, ID_SHOW_COMMENTS, MF_BYCOMMAND | ((column == 3) ? MF_CHECKED : MF_UNCHECKED));
}

void disasmbasewin_info::save_state(xml_tree_node &node)
{
	editwin_info::save_state(node);
	if (disasm_view())
		disasm_view()->save_view_state(node);
}

// The window's own state is restored before the view's. The test covers a window whose view could
// not be created.
void disasmbasewin_info::load_state(xml_tree_node const &node)
{
	editwin_info::load_state(node);
	if (disasm_view())
		disasm_view()->load_view_state(node);
}

} // namespace osd::debugger::win
