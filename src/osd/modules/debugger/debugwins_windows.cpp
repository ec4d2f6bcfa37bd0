// The native debugger's window kinds: the console, disassembly, memory,
// error-log and point-list windows, each with its views, layout, menus,
// keys and saved settings.

#include "modules/debugger/debugwin_windows.h"

#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "debugger/debugvw_disasm.h"
#include "debugger/debugvw_memory.h"
#include "debugger/debugvw_text.h"
#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/machine.h"
#include "strformat.h"
#include "xmlfile.h"

#include <algorithm>

namespace osd::debugger::win {

namespace {

// The layout functions work with the plain rect type; this turns their results into the Win32 type
// just before windows are placed.
RECT to_win(rect const &r)
{
	return RECT{ r.left, r.top, r.right, r.bottom };
}

rect client_of(HWND window)
{
	// Starts zeroed, so a failed GetClientRect yields an empty rectangle and not random values.
	RECT client{};
	GetClientRect(window, &client);
	return rect{ int(client.left), int(client.top), int(client.right), int(client.bottom) };
}

// places a window at x, y with the size, shown
void place_window(HWND window, int x, int y, int width, int height)
{
	SetWindowPos(window, HWND_TOP, x, y, width, height, SWP_SHOWWINDOW);
}

} // anonymous namespace


//**************************************************************************
//  EDIT WINDOWS WITH A SOURCE CHOOSER
//**************************************************************************

void editwin_info::arrange_with_selector(HWND selector)
{
	// With no view, as after a failed set-up, there is nothing to measure or place.
	if (!view(0))
		return;
	// Measured again at each layout because the content width can change, for instance with the
	// memory view's chunks per row. Only cx is used, so the height of 100 is arbitrary and the
	// menu is left out.
	m_max_width = window_size_for(view(0)->content_width() + 6, 100, false).cx;
	edit_view_rects const r = layout_edit_view(client_of(window()), metrics().char_height());
	place_edit_box(to_win(r.edit));
	// the combo box's height includes its drop-down list
	if (selector)
		set_window_position_relative(selector, window(), RECT{ r.selector.left, r.selector.top, r.selector.right, r.selector.top + 1000 });
	view(0)->place(to_win(r.view));
}

bool editwin_info::take_selector_change(WPARAM wparam, LPARAM lparam, HWND selector)
{
	// The handle is compared as well as the code, so a notification from another control is left
	// to the other handlers.
	if ((HIWORD(wparam) != CBN_SELCHANGE) || !selector || (HWND(lparam) != selector))
		return false;
	LRESULT const index = SendMessageW(selector, CB_GETCURSEL, 0, 0);
	// CB_ERR means that no entry is selected. The message still counts as handled, but source and
	// focus stay as they are.
	if ((index != CB_ERR) && view(0))
	{
		view(0)->select_source_at(int(index));
		// Choosing from the list leaves the focus on the combo box; this moves it back so that
		// typing can go on.
		focus_default_control();
	}
	return true;
}

void editwin_info::draw_selector_border(HDC dc, HWND selector)
{
	if (!selector)
		return;
	RECT bounds{};
	GetWindowRect(selector, &bounds);
	// GetWindowRect answers in screen coordinates, while the border is drawn in the client area.
	// The RECT is converted as two points, its top left and bottom right corners.
	MapWindowPoints(nullptr, window(), reinterpret_cast<POINT *>(&bounds), 2);
	// The height is derived from the font and not taken from the control: characters 14 pixels
	// high give a frame of 21.
	bounds.bottom = bounds.top + metrics().char_height() + 7;
	draw_border(dc, bounds);
}

void editwin_info::load_expression(xml_tree_node const &node)
{
	xml_tree_node const *const expression = node.first_child_named("expression");
	// A missing or empty expression leaves the window's present one in force. The caller must have
	// checked view(0), because submit_text uses it without a test.
	if (expression && !expression->get_value().empty())
	{
		set_edit_text(expression->get_value());
		submit_text(expression->get_value());
	}
}


//**************************************************************************
//  CONSOLE
//**************************************************************************

consolewin_info::consolewin_info(debugger_windows_interface &debugger)
	: disasmbasewin_info(debugger, true, "Debug", nullptr)
{
	// The base constructors may have failed to create the window or the disassembly view; the
	// window is then left without further views.
	if (!window() || !view(0))
		return;
	auto registers = std::make_unique<debugview_info>(debugger, *this, window(), DVT_STATE);
	auto console = std::make_unique<debugview_info>(debugger, *this, window(), DVT_CONSOLE);
	// Both new views are held locally until both are known to be complete. If either fails, the
	// disassembly view goes too, so the console has all its views or is given up.
	if (!registers->is_complete() || !console->is_complete())
	{
		destroy_views();
		return;
	}
	set_view(1, std::move(registers));
	set_view(2, std::move(console));

	// Menus are appended at the end of the bar, so the order of these calls is the order on
	// screen.
	build_media_menu();
	append_popup(menu_bar(), make_popup_menu(settings_entries()), "Settings");
	// The bar was changed after the window was created, and Windows does not redraw it by itself.
	DrawMenuBar(window());

	int const register_width = view(1)->widest_width();
	int const widest = std::max(view(0)->widest_width(), view(2)->widest_width());
	// The limits come from the client widths needed. With registers 200 wide and the wider of the
	// other two views 600, the client may range from 312 to 812 pixels; window_size_for then adds
	// the frame.
	m_min_width = window_size_for(register_width + 112, 100, false).cx;
	m_max_width = window_size_for(widest + register_width + 12, 100, false).cx;

	RECT work{};
	// The work area leaves out the taskbar, so the console is not placed beneath it.
	SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
	int const width = std::min(int(work.right - work.left), m_max_width);
	int const height = std::min(int(work.bottom - work.top), 500);
	// Puts the window into the bottom right corner. For a work area of 1920 by 1040 and a width of
	// 900, it lands at 1020, 540 with a height of 500.
	place_window(window(), work.right - width, work.bottom - height, width, height);
	if (device_t *const cpu = machine().debugger().console().get_visible_cpu())
		show_device(*cpu);
	focus_default_control();
}

void consolewin_info::show_device(device_t &device)
{
	if (&device == m_current_device)
		return;
	// Stored before the views change, so a repeated call for this device returns at the test
	// above.
	m_current_device = &device;
	if (view(0))
		view(0)->select_device_source(&device);
	// Disassembly and registers follow the device. The console text in slot 2 is left alone.
	if (view(1))
		view(1)->select_device_source(&device);
	set_title(util::string_format("Debug: %s - %s '%s'", machine().system().name, device.name(), device.tag()));
	// The register view may need another width for the new device, and the other views are laid
	// out around it.
	arrange_children();
}

void consolewin_info::arrange_children()
{
	// The layout shares one client area among three views, so it waits until all of them exist.
	if (!view(0) || !view(1) || !view(2))
		return;
	// The registers' widest width is measured anew each time and decides how the client area is
	// split.
	console_rects const r = layout_console(client_of(window()), view(1)->widest_width(), metrics().char_height());
	view(1)->place(to_win(r.registers));
	view(0)->place(to_win(r.disasm));
	view(2)->place(to_win(r.console));
	place_edit_box(to_win(r.edit));
}

void consolewin_info::prepare_menu()
{
	disasmbasewin_info::prepare_menu();
	prepare_media_menu();
	HMENU const menu = menu_bar();
	if (!menu)
		return;
	// The marks are read from the current settings, so the commands that change them need not
	// touch the menu. MF_BYCOMMAND also searches the submenus, which is why the bar's handle is
	// enough.
	CheckMenuItem(menu, ID_SAVE_WINDOWS, MF_BYCOMMAND | (debugger().saves_window_arrangement() ? MF_CHECKED : MF_UNCHECKED));
	CheckMenuItem(menu, ID_LIGHT_BACKGROUND, MF_BYCOMMAND | ((metrics().theme() == THEME_LIGHT) ? MF_CHECKED : MF_UNCHECKED));
	CheckMenuItem(menu, ID_DARK_BACKGROUND, MF_BYCOMMAND | ((metrics().theme() == THEME_DARK) ? MF_CHECKED : MF_UNCHECKED));
}

bool consolewin_info::execute_menu_command(WPARAM wparam, LPARAM lparam)
{
	if (HIWORD(wparam) == 0)
	{
		switch (LOWORD(wparam))
		{
		case ID_SAVE_WINDOWS:
			// Toggles the setting by writing back the opposite of what is now in force.
			debugger().set_saves_window_arrangement(!debugger().saves_window_arrangement());
			return true;
		case ID_LIGHT_BACKGROUND:
			debugger().apply_theme(THEME_LIGHT);
			return true;
		case ID_DARK_BACKGROUND:
			debugger().apply_theme(THEME_DARK);
			return true;
		default:
			// Identifiers from ID_DEVICE_OPTIONS upwards are offered to the media menu first. If
			// it does not know the command, the switch ends and the base class gets it.
			if ((LOWORD(wparam) >= ID_DEVICE_OPTIONS) && execute_media_command(LOWORD(wparam)))
				return true;
			break;
		}
	}
	return disasmbasewin_info::execute_menu_command(wparam, lparam);
}

void consolewin_info::submit_text(std::string const &text)
{
	// An empty line is a shortcut for a single step of the visible CPU. Without a visible CPU, or
	// when it has no debug object, nothing is run.
	if (!text.empty())
		machine().debugger().console().run_command(text, true);
	else if (device_t *const cpu = machine().debugger().console().get_visible_cpu())
	{
		if (device_debug *const debug = cpu->debug())
			debug->single_step(1);
	}
	// The box is cleared in every case, ready for the next command.
	set_edit_text("");
}

void consolewin_info::save_state(xml_tree_node &node)
{
	disasmbasewin_info::save_state(node);
	// The type tells which kind of window the saved node describes.
	node.store_attribute_integer("type", WINDOW_TYPE_CONSOLE);
}


//**************************************************************************
//  DISASSEMBLY
//**************************************************************************

disasmwin_info::disasmwin_info(debugger_windows_interface &debugger)
	: disasmbasewin_info(debugger, false, "Disassembly", nullptr)
{
	if (!window() || !view(0))
		return;
	// The edit box starts with the same text as the default, selected as a whole so that typing
	// replaces it.
	set_default_text("curpc");
	set_edit_text("curpc");
	select_all_edit_text();
	m_source_selector = view(0)->create_source_selector(window(), *this);
	update_caption();
	// Laid out twice on purpose. The first pass computes m_max_width, which place_window needs;
	// the second fits the children to the size the window has then received.
	arrange_children();
	place_window(window(), 100, 100, m_max_width, 200);
	arrange_children();
	focus_default_control();
}

void disasmwin_info::update_caption()
{
	// Uses view(0) unchecked. The callers have tested it, or have just handled the selector, which
	// is created only from an existing view.
	set_title("Disassembly: " + view(0)->source_caption());
}

void disasmwin_info::arrange_children()
{
	arrange_with_selector(m_source_selector);
}

bool disasmwin_info::execute_menu_command(WPARAM wparam, LPARAM lparam)
{
	// Tested first because a selection change arrives as WM_COMMAND too and must not be read as a
	// menu command.
	if (take_selector_change(wparam, lparam, m_source_selector))
	{
		update_caption();
		return true;
	}
	return disasmbasewin_info::execute_menu_command(wparam, lparam);
}

void disasmwin_info::submit_text(std::string const &text)
{
	// The cast relies on slot 0 holding a disassembly view in this window.
	static_cast<debug_view_disasm *>(view(0)->core())->set_expression(text);
	select_all_edit_text();
	set_default_text(text);
}

void disasmwin_info::paint_frame(HDC dc)
{
	disasmbasewin_info::paint_frame(dc);
	draw_selector_border(dc, m_source_selector);
}

void disasmwin_info::save_state(xml_tree_node &node)
{
	disasmbasewin_info::save_state(node);
	node.store_attribute_integer("type", WINDOW_TYPE_DISASSEMBLY_VIEWER);
	// Without a view only the base settings and the type are stored; source and expression would
	// have to come from it.
	if (!view(0))
		return;
	node.store_attribute_integer("cpu", view(0)->source_index());
	node.append_child("expression", static_cast<debug_view_disasm *>(view(0)->core())->expression().c_str());
}

void disasmwin_info::load_state(xml_tree_node const &node)
{
	if (view(0))
	{
		// A node without the attribute keeps the present source, since its index serves as the
		// default.
		view(0)->select_source_at(int(node.attribute_as_integer("cpu", view(0)->source_index())));
		// Changing the source from code does not pass through execute_menu_command, so the caption
		// is refreshed here.
		update_caption();
		load_expression(node);
	}
	disasmbasewin_info::load_state(node);
}


//**************************************************************************
//  MEMORY
//**************************************************************************

memorywin_info::memorywin_info(debugger_windows_interface &debugger)
	: editwin_info(debugger, false, "Memory", nullptr)
{
	if (!window())
		return;
	auto memory = std::make_unique<memoryview_info>(debugger, *this, window());
	// On failure the slot stays empty, and the other methods that need the view test for that.
	if (!memory->is_complete())
		return;
	set_view(0, std::move(memory));
	append_popup(menu_bar(), make_popup_menu(memory_options_entries()), "Options");

	// The core view and the edit box are given the same starting expression, so the box shows what
	// the view uses.
	static_cast<debug_view_memory *>(view(0)->core())->set_expression("0");
	set_default_text("0");
	set_edit_text("0");
	select_all_edit_text();
	// The source is chosen before the selector and the caption are made from the view.
	view(0)->select_visible_cpu_source();
	m_source_selector = view(0)->create_source_selector(window(), *this);
	update_caption();
	// This pass supplies m_max_width for place_window; the one after it fits the children to the
	// final size.
	arrange_children();
	place_window(window(), 100, 100, m_max_width, 200);
	arrange_children();
	focus_default_control();
}

void memorywin_info::update_caption()
{
	set_title("Memory: " + view(0)->source_caption());
}

void memorywin_info::arrange_children()
{
	arrange_with_selector(m_source_selector);
}

bool memorywin_info::process_key(int key, LPARAM lparam)
{
	if (view(0))
	{
		modifiers held = held_modifiers();
		// Replaces the shift flag with the asynchronous key state, which follows the keyboard
		// itself and not the messages processed so far.
		held.shift = GetAsyncKeyState(VK_SHIFT) != 0;
		if (int const id = memory_key_command(key, held))
		{
			// Sent as a menu command, so keys and menu share the code in execute_menu_command. An
			// identifier of 0 means that the key has no command here.
			SendMessageW(window(), WM_COMMAND, id, 0);
			return true;
		}
	}
	return editwin_info::process_key(key, lparam);
}

void memorywin_info::prepare_menu()
{
	editwin_info::prepare_menu();
	HMENU const menu = menu_bar();
	if (!menu || !view(0))
		return;
	auto *const core = static_cast<debug_view_memory *>(view(0)->core());
	auto const check = [menu] (int id, bool on) { CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
	int const chosen = command_of_memory_format(core->data_format());
	// Relies on the format commands having consecutive identifiers. Every item is set or cleared,
	// so the mark of an earlier format does not remain.
	for (int id = ID_1_BYTE_CHUNKS_HEX; id <= ID_FLOAT_80BIT; id++)
		check(id, id == chosen);
	check(ID_HEX_ADDRESSES, core->address_radix() == 16);
	check(ID_DEC_ADDRESSES, core->address_radix() == 10);
	check(ID_OCT_ADDRESSES, core->address_radix() == 8);
	check(ID_LOGICAL_ADDRESSES, !core->physical());
	check(ID_PHYSICAL_ADDRESSES, core->physical());
	check(ID_REVERSE_VIEW, core->reverse());
	// At one chunk per row the item is greyed, because a further decrease would ask for 0.
	EnableMenuItem(menu, ID_DECREASE_MEM_WIDTH, MF_BYCOMMAND | ((core->chunks_per_row() < 2) ? MF_GRAYED : MF_ENABLED));
}

bool memorywin_info::execute_menu_command(WPARAM wparam, LPARAM lparam)
{
	if (take_selector_change(wparam, lparam, m_source_selector))
	{
		update_caption();
		return true;
	}
	int const id = LOWORD(wparam);
	// Only the range from the first format command to the width commands belongs here. The rest,
	// and all control notifications, go to the base class.
	if ((HIWORD(wparam) != 0) || !view(0) || (id < ID_1_BYTE_CHUNKS_HEX) || (id > ID_DECREASE_MEM_WIDTH))
		return editwin_info::execute_menu_command(wparam, lparam);
	auto *const core = static_cast<debug_view_memory *>(view(0)->core());
	// A result of 0 means that the command is not a data format, and the switch then deals with
	// it.
	if (int const format = memory_format_of_command(id))
		core->set_data_format(format);
	else switch (id)
	{
	case ID_HEX_ADDRESSES: core->set_address_radix(16); break;
	case ID_DEC_ADDRESSES: core->set_address_radix(10); break;
	case ID_OCT_ADDRESSES: core->set_address_radix(8); break;
	case ID_LOGICAL_ADDRESSES: core->set_address_mode(false); break;
	case ID_PHYSICAL_ADDRESSES: core->set_address_mode(true); break;
	case ID_REVERSE_VIEW: core->set_reverse(!core->reverse()); break;
	case ID_INCREASE_MEM_WIDTH:
		core->set_chunks_per_row(core->chunks_per_row() + 1);
		// Another chunk changes the content width, so the maximum window width and the view's
		// place are worked out again.
		arrange_children();
		break;
	case ID_DECREASE_MEM_WIDTH:
		core->set_chunks_per_row(core->chunks_per_row() - 1);
		arrange_children();
		break;
	default: break;
	}
	return true;
}

void memorywin_info::submit_text(std::string const &text)
{
	// The view is updated first; then the text is selected for overtyping and becomes the new
	// default.
	static_cast<debug_view_memory *>(view(0)->core())->set_expression(text);
	select_all_edit_text();
	set_default_text(text);
}

void memorywin_info::paint_frame(HDC dc)
{
	editwin_info::paint_frame(dc);
	draw_selector_border(dc, m_source_selector);
}

void memorywin_info::save_state(xml_tree_node &node)
{
	editwin_info::save_state(node);
	node.store_attribute_integer("type", WINDOW_TYPE_MEMORY_VIEWER);
	if (!view(0))
		return;
	node.store_attribute_integer("memoryregion", view(0)->source_index());
	node.append_child("expression", static_cast<debug_view_memory *>(view(0)->core())->expression().c_str());
	// The view adds its own settings to the same node, where load_state looks for them.
	view(0)->save_view_state(node);
}

void memorywin_info::load_state(xml_tree_node const &node)
{
	if (view(0))
	{
		// Source first, then caption and expression, so the saved expression is submitted with the
		// saved source already selected.
		view(0)->select_source_at(int(node.attribute_as_integer("memoryregion", view(0)->source_index())));
		update_caption();
		load_expression(node);
	}
	editwin_info::load_state(node);
	// Comes last, after the source, the expression and the base settings have been restored.
	if (view(0))
		view(0)->load_view_state(node);
}


//**************************************************************************
//  ERROR LOG
//**************************************************************************

logwin_info::logwin_info(debugger_windows_interface &debugger)
	: debugwin_info(debugger, false, util::string_format("Errorlog: %s [%s]", debugger.machine().system().type.fullname, debugger.machine().system().name).c_str(), nullptr)
{
	if (!window())
		return;
	auto log = std::make_unique<debugview_info>(debugger, *this, window(), DVT_LOG);
	if (!log->is_complete())
		return;
	set_view(0, std::move(log));
	HMENU const popup = CreatePopupMenu();
	if (popup)
	{
		AppendMenuW(popup, MF_ENABLED, ID_CLEAR_LOG, L"Clear");
		// Once attached, the popup belongs to the menu bar and is destroyed along with it.
		AppendMenuW(menu_bar(), MF_ENABLED | MF_POPUP, UINT_PTR(popup), L"Log");
	}
	// The height is used here as well, so the menu is counted in. The 6 extra pixels are added to
	// the widest width of the view.
	SIZE const size = window_size_for(view(0)->widest_width() + 6, 200, true);
	m_max_width = size.cx;
	place_window(window(), 100, 100, size.cx, size.cy);
	arrange_children();
}

bool logwin_info::execute_menu_command(WPARAM wparam, LPARAM lparam)
{
	if ((HIWORD(wparam) == 0) && (LOWORD(wparam) == ID_CLEAR_LOG) && view(0))
	{
		static_cast<debug_view_textbuf *>(view(0)->core())->clear();
		// Clearing changes the text buffer; the refresh makes the log views show it.
		machine().debug_view().refresh_views(DVT_LOG);
		return true;
	}
	return debugwin_info::execute_menu_command(wparam, lparam);
}

void logwin_info::save_state(xml_tree_node &node)
{
	debugwin_info::save_state(node);
	node.store_attribute_integer("type", WINDOW_TYPE_ERROR_LOG_VIEWER);
}


//**************************************************************************
//  POINT LISTS
//**************************************************************************

pointswin_info::pointswin_info(debugger_windows_interface &debugger)
	: debugwin_info(debugger, false, "All Breakpoints", nullptr)
{
	if (!window())
		return;
	auto list = std::make_unique<debugview_info>(debugger, *this, window(), DVT_BREAK_POINTS);
	if (!list->is_complete())
		return;
	set_view(0, std::move(list));
	append_popup(menu_bar(), make_popup_menu(points_options_entries()), "Options");
	SIZE const size = window_size_for(view(0)->widest_width() + 6, 200, true);
	m_max_width = size.cx;
	place_window(window(), 100, 100, size.cx, size.cy);
	arrange_children();
}

bool pointswin_info::process_key(int key, LPARAM lparam)
{
	// An identifier of 0 means that the key is not a list shortcut; the base class then sees it.
	if (int const id = points_key_command(key, held_modifiers()))
	{
		SendMessageW(window(), WM_COMMAND, id, 0);
		return true;
	}
	return debugwin_info::process_key(key, lparam);
}

void pointswin_info::prepare_menu()
{
	HMENU const menu = menu_bar();
	if (!menu)
		return;
	// The checked item follows the kind of the view in the slot, so no separate record of the
	// current list is needed.
	int const kind = view(0) ? view(0)->core()->kind() : 0;
	CheckMenuItem(menu, ID_SHOW_BREAKPOINTS, MF_BYCOMMAND | ((kind == DVT_BREAK_POINTS) ? MF_CHECKED : MF_UNCHECKED));
	CheckMenuItem(menu, ID_SHOW_WATCHPOINTS, MF_BYCOMMAND | ((kind == DVT_WATCH_POINTS) ? MF_CHECKED : MF_UNCHECKED));
	CheckMenuItem(menu, ID_SHOW_REGISTERPOINTS, MF_BYCOMMAND | ((kind == DVT_REGISTER_POINTS) ? MF_CHECKED : MF_UNCHECKED));
}

bool pointswin_info::execute_menu_command(WPARAM wparam, LPARAM lparam)
{
	int const id = LOWORD(wparam);
	if ((HIWORD(wparam) != 0) || (id < ID_SHOW_BREAKPOINTS) || (id > ID_SHOW_REGISTERPOINTS))
		return debugwin_info::execute_menu_command(wparam, lparam);
	// Both tables follow the order of the menu identifiers. With the second command, which is 1
	// and picks the watchpoint view and its title.
	static constexpr int kinds[] = { DVT_BREAK_POINTS, DVT_WATCH_POINTS, DVT_REGISTER_POINTS };
	static constexpr char const *titles[] = { "All Breakpoints", "All Watchpoints", "All Registerpoints" };
	int const which = id - ID_SHOW_BREAKPOINTS;
	// The old view goes before the new one is created, so the two never share the window. If the
	// new one is incomplete the slot stays empty.
	set_view(0, nullptr);
	auto list = std::make_unique<debugview_info>(debugger(), *this, window(), kinds[which]);
	if (list->is_complete())
		set_view(0, std::move(list));
	set_title(titles[which]);
	arrange_children();
	return true;
}

void pointswin_info::save_state(xml_tree_node &node)
{
	debugwin_info::save_state(node);
	node.store_attribute_integer("type", WINDOW_TYPE_POINTS_VIEWER);
	int const kind = view(0) ? view(0)->core()->kind() : DVT_BREAK_POINTS;
	// Stored relative to the first list: 0 for breakpoints, 1 for watchpoints and 2 for
	// registerpoints. With no view, 0 is written.
	node.store_attribute_integer("bwtype", kind - DVT_BREAK_POINTS);
}

void pointswin_info::load_state(xml_tree_node const &node)
{
	s64 const type = node.attribute_as_integer("bwtype", -1);
	// Goes through the menu command, so the view, title and layout change as they do for a user's
	// choice. A missing attribute reads as -1 and keeps the breakpoint list.
	if ((type >= 0) && (type <= 2))
		SendMessageW(window(), WM_COMMAND, ID_SHOW_BREAKPOINTS + int(type), 0);
	debugwin_info::load_state(node);
}

} // namespace osd::debugger::win
