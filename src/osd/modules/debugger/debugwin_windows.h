// The native Windows debugger: its font and colours, the top-level windows
// with the common Debug menu and keys, the views that show core debug views
// as grids of character cells, the edit boxes with their history, and the
// console, disassembly, memory, error-log and point-list windows.
#pragma once

#include "modules/debugger/debugwin_base_windows.h"
#include "modules/debugger/debugwin_rules.h"
// the COM headers' keyword stands in the way of device_t::interface
#undef interface

#include <array>
#include <memory>
#include <string>

#include "debugger/debugvw.h"

class device_t;
class xml_tree_node;

namespace osd::debugger::win {

// Fixed for one font: the character sizes are read through const accessors, so layout code can
// rely on them while a debugger runs. Only the theme can change after construction, through
// use_theme.
class debugger_metrics
{
public:
	debugger_metrics(float font_size, std::string_view font_name);
	~debugger_metrics();

	// The handle is lent, not handed over. Callers select it into their windows or device contexts
	// and must not delete it.
	HFONT font() const { return m_font; }
	int char_width() const { return m_char_width; }
	int char_height() const { return m_char_height; }
	int baseline() const { return m_baseline; }
	int hscroll_height() const { return m_hscroll_height; }
	int vscroll_width() const { return m_vscroll_width; }
	view_metrics cells() const { return view_metrics{ m_char_width, m_char_height, m_hscroll_height, m_vscroll_width }; }

	// The qualified name is required. Inside the class a plain colors_for would find this member,
	// which takes one argument, and hide the namespace function that takes the palette as well.
	cell_colors colors_for(u8 attrib) const { return osd::debugger::win::colors_for(m_colors, attrib); }
	int theme() const { return m_theme; }
	void use_theme(int theme);

private:
	HFONT m_font = nullptr;
	int m_char_height = 0, m_char_width = 0, m_baseline = 0;
	int m_hscroll_height = 0, m_vscroll_width = 0;
	theme_colors m_colors{};
	int m_theme = THEME_LIGHT;
};


// Declared ahead because windows and views refer to each other: a window owns its views by
// unique_ptr, and a view keeps a reference to its window. Code that destroys a view needs the full
// class further down.
class debugview_info;

// a top-level debugger window
class debugwin_info : protected debugbase_info
{
public:
	debugwin_info(debugger_windows_interface &debugger, bool is_main_console, char const *title, WNDPROC handler = nullptr);
	virtual ~debugwin_info();

	// A constructor cannot return failure, so a window that could not be created shows up here.
	// Derived constructors test window() first and stop early when it is null.
	bool is_valid() const { return m_window != nullptr; }
	HWND window() const { return m_window; }

	bool focus_next_view(debugview_info *from);
	bool focus_previous_view(debugview_info *from);

	// Keeps the high word of a key message's lparam, which holds the scan code and key flags, and
	// drops the repeat count in the low word. For example 0x001E0001 is kept as 0x001E, so a
	// different repeat count does not spoil a later match.
	void set_ignored_key_bits(LPARAM lparam) { m_ignored_key_bits = u16(u32(lparam) >> 16); }
	// a character message whose key-down this window consumed
	bool take_ignored_char(LPARAM lparam);

	void show() { show_window_if_changed(m_window, true); }
	void hide() { show_window_if_changed(m_window, false); }
	void redraw() { RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN); }
	void destroy_window();

	virtual bool focus_default_control() { return false; }
	virtual bool reset_edit_text(HWND window) { return false; }
	// Overrides return true once they have used the key. Otherwise they pass it to the base class,
	// so the most derived window gets the first choice.
	virtual bool process_key(int key, LPARAM lparam);
	virtual void load_state(xml_tree_node const &node);
	virtual void arrange_children();
	virtual void prepare_menu() { }
	// Receives the parameters of WM_COMMAND. A zero high word in wparam is a menu command;
	// controls such as the source chooser put their notification code there and their handle in
	// lparam.
	virtual bool execute_menu_command(WPARAM wparam, LPARAM lparam);
	virtual void paint_frame(HDC dc);
	virtual void save_state(xml_tree_node &node);

protected:
	static constexpr int MAX_VIEWS = 4;

	bool is_main_console() const { return m_is_main_console; }
	// Gives null for an empty slot, and callers test for that. The slot number itself is not
	// checked and must be from 0 to MAX_VIEWS - 1.
	debugview_info *view(int slot) const { return m_views[slot].get(); }
	// Takes over ownership. Passing nullptr empties the slot, which the point-list window does
	// before it builds another list.
	void set_view(int slot, std::unique_ptr<debugview_info> &&view);
	void destroy_views();

	void set_title(std::string const &title);
	HMENU menu_bar() const { return m_menu_bar; }
	// the window size for a client size, with or without the menu
	SIZE window_size_for(int client_width, int client_height, bool with_menu) const;
	void draw_border(HDC dc, RECT const &bounds);
	void draw_border(HDC dc, HWND child);

	// Limits for the whole window in pixels, frame included, as window_size_for gives them. The
	// maximum width stays 0 until a derived window has measured its views.
	int m_min_width = 200, m_max_width = 0;
	int m_min_height = 200, m_max_height = 0;

private:
	// Win32 calls a window procedure without an object, so a static entry point stands beside the
	// member function.
	static LRESULT CALLBACK static_window_proc(HWND wnd, UINT message, WPARAM wparam, LPARAM lparam);
	LRESULT window_proc(UINT message, WPARAM wparam, LPARAM lparam);
	void run_debug_command(int id);

	bool m_is_main_console;
	HWND m_window = nullptr;
	HMENU m_menu_bar = nullptr;
	// The slot number carries meaning. The console keeps disassembly in 0, registers in 1 and the
	// console text in 2; the other windows use slot 0 alone.
	std::array<std::unique_ptr<debugview_info>, MAX_VIEWS> m_views;
	u16 m_ignored_key_bits = 0;
};


// a child window showing one core debug view
class debugview_info : protected debugbase_info
{
public:
	debugview_info(debugger_windows_interface &debugger, debugwin_info &owner, HWND parent, int kind);
	virtual ~debugview_info();

	// Creation can fail part way, so a new view is tested with this before set_view stores it. An
	// incomplete one is simply dropped by its unique_ptr.
	bool is_complete() const { return m_view && m_window && m_hscroll && m_vscroll; }
	HWND window() const { return m_window; }
	// Windows cast the result to the concrete core view type with static_cast. That is valid only
	// because each knows which kind of view it put into the slot.
	debug_view *core() const { return m_view; }

	int widest_width();
	int content_width();
	void place(RECT const &bounds);
	bool cursor_supported() const;
	bool cursor_visible() const;

	bool select_device_source(device_t *device);
	bool select_visible_cpu_source();
	bool select_source_at(int index);
	// Windows save this number and give it back to select_source_at when they load, so a saved
	// choice is a position in the source list and not a name.
	int source_index() const;
	std::string source_caption() const;
	device_t *view_device() const;
	bool shows_visible_cpu() const;

	void scroll_lines(int lines);
	void page_up();
	void page_down();
	// The chooser is a child of the given parent, so its notifications reach that window's
	// WM_COMMAND handling and not this view.
	HWND create_source_selector(HWND parent, debugwin_info &edit_window);

	void refresh_layout();
	void flush();

	virtual void load_view_state(xml_tree_node const &node);
	virtual void save_view_state(xml_tree_node &node);

protected:
	virtual void build_context_menu(HMENU menu);
	virtual void prepare_context_menu(HMENU menu);
	virtual void run_context_item(UINT id);

	debugwin_info &owner_window() const { return m_owner; }

private:
	static void update_callback(debug_view &view, void *user);
	static LRESULT CALLBACK static_view_proc(HWND wnd, UINT message, WPARAM wparam, LPARAM lparam);
	LRESULT view_proc(UINT message, WPARAM wparam, LPARAM lparam);
	void paint(HDC dc);
	void process_scroll(WPARAM wparam, LPARAM lparam);
	bool process_key(WPARAM wparam, LPARAM lparam);
	debug_view_xy cell_at(LPARAM lparam) const;
	void copy_visible();
	void paste();
	void update_selector();

	// A plain reference: the window owns the view through its slot, so the view must not outlive
	// it.
	debugwin_info &m_owner;
	debug_view *m_view = nullptr;
	HWND m_window = nullptr, m_hscroll = nullptr, m_vscroll = nullptr;
	HMENU m_context_menu = nullptr;
	HWND m_selector = nullptr;
};

class disasmview_info : public debugview_info
{
public:
	disasmview_info(debugger_windows_interface &debugger, debugwin_info &owner, HWND parent);
	void load_view_state(xml_tree_node const &node) override;
	void save_view_state(xml_tree_node &node) override;
};

class memoryview_info : public debugview_info
{
public:
	memoryview_info(debugger_windows_interface &debugger, debugwin_info &owner, HWND parent);
	void load_view_state(xml_tree_node const &node) override;
	void save_view_state(xml_tree_node &node) override;

protected:
	void build_context_menu(HMENU menu) override;
	void prepare_context_menu(HMENU menu) override;
	void run_context_item(UINT id) override;

private:
	std::string m_last_pc_text;
};


// a top-level window with a one-line edit box and its history
class editwin_info : public debugwin_info
{
public:
	editwin_info(debugger_windows_interface &debugger, bool is_main_console, char const *title, WNDPROC handler = nullptr);
	~editwin_info() override;

	bool focus_default_control() override;
	// Takes the window that the request concerns, and returns whether the request was handled; the
	// base window has no edit box and returns false.
	bool reset_edit_text(HWND window) override;
	void load_state(xml_tree_node const &node) override;
	void paint_frame(HDC dc) override;
	void save_state(xml_tree_node &node) override;

protected:
	HWND edit_box() const { return m_edit_box; }
	// Copies the text, so the caller's buffer need not outlive the call. The disassembly and
	// memory windows set it again after each submitted expression.
	void set_default_text(std::string_view text) { m_default_text.assign(text); }
	void set_edit_text(std::string_view text);
	void select_all_edit_text();
	void place_edit_box(RECT const &bounds);
	// The text may be empty, and its meaning belongs to the derived window: the console steps the
	// CPU on it, while the expression windows pass it on as it is.
	virtual void submit_text(std::string const &text) = 0;

	// the disassembly and memory windows: the edit box and the source
	// chooser above the view, the chooser's selection changes, its frame,
	// and the saved expression shown and submitted
	void arrange_with_selector(HWND selector);
	// Returns true when the message was a selection change of this selector, after which the
	// caller refreshes its caption. A null selector gives false.
	bool take_selector_change(WPARAM wparam, LPARAM lparam, HWND selector);
	void draw_selector_border(HDC dc, HWND selector);
	void load_expression(xml_tree_node const &node);

private:
	static LRESULT CALLBACK static_edit_proc(HWND wnd, UINT message, WPARAM wparam, LPARAM lparam);
	LRESULT edit_proc(UINT message, WPARAM wparam, LPARAM lparam);
	void show_history_line(std::u16string const &line);

	HWND m_edit_box = nullptr;
	std::string m_default_text;
	WNDPROC m_edit_procedure = nullptr;
	edit_history m_history;
};

// the edit window with a disassembly view: the console and disassembly windows
class disasmbasewin_info : public editwin_info
{
public:
	disasmbasewin_info(debugger_windows_interface &debugger, bool is_main_console, char const *title, WNDPROC handler = nullptr);

	bool process_key(int key, LPARAM lparam) override;
	void load_state(xml_tree_node const &node) override;
	void prepare_menu() override;
	bool execute_menu_command(WPARAM wparam, LPARAM lparam) override;
	void save_state(xml_tree_node &node) override;

protected:
	disasmview_info *disasm_view() const;
};

class consolewin_info : public disasmbasewin_info
{
public:
	explicit consolewin_info(debugger_windows_interface &debugger);

	// Does nothing when the device is already shown, so it can be called repeatedly without a new
	// layout.
	void show_device(device_t &device);

	void arrange_children() override;
	void prepare_menu() override;
	bool execute_menu_command(WPARAM wparam, LPARAM lparam) override;
	void save_state(xml_tree_node &node) override;

protected:
	void submit_text(std::string const &text) override;

private:
	void build_media_menu();
	void prepare_media_menu();
	bool execute_media_command(int id);

	// Not owned; it serves to recognise a repeated request for the same device.
	device_t *m_current_device = nullptr;
	HMENU m_media_menu = nullptr;
};

class disasmwin_info : public disasmbasewin_info
{
public:
	explicit disasmwin_info(debugger_windows_interface &debugger);

	void arrange_children() override;
	bool execute_menu_command(WPARAM wparam, LPARAM lparam) override;
	void load_state(xml_tree_node const &node) override;
	void paint_frame(HDC dc) override;
	void save_state(xml_tree_node &node) override;

protected:
	void submit_text(std::string const &text) override;

private:
	void update_caption();

	// Null until the constructor has built the view. Layout, painting and command handling all
	// accept null and leave the chooser out.
	HWND m_source_selector = nullptr;
};

class memorywin_info : public editwin_info
{
public:
	explicit memorywin_info(debugger_windows_interface &debugger);

	bool process_key(int key, LPARAM lparam) override;
	void arrange_children() override;
	void prepare_menu() override;
	bool execute_menu_command(WPARAM wparam, LPARAM lparam) override;
	void load_state(xml_tree_node const &node) override;
	void paint_frame(HDC dc) override;
	void save_state(xml_tree_node &node) override;

protected:
	void submit_text(std::string const &text) override;

private:
	// Needs the view in slot 0, whose source supplies the caption.
	void update_caption();

	HWND m_source_selector = nullptr;
};

class logwin_info : public debugwin_info
{
public:
	explicit logwin_info(debugger_windows_interface &debugger);

	bool execute_menu_command(WPARAM wparam, LPARAM lparam) override;
	void save_state(xml_tree_node &node) override;
};

// One view slot serves all three lists. Switching lists replaces the view, so pointers to the old
// one must not be kept across a menu command.
class pointswin_info : public debugwin_info
{
public:
	explicit pointswin_info(debugger_windows_interface &debugger);

	bool process_key(int key, LPARAM lparam) override;
	void prepare_menu() override;
	bool execute_menu_command(WPARAM wparam, LPARAM lparam) override;
	void load_state(xml_tree_node const &node) override;
	void save_state(xml_tree_node &node) override;
};

// registers a window class of the program once (after unregistering any
// class of that name); false when it cannot be registered
bool register_debug_class(wchar_t const *name, WNDPROC procedure);

// a popup menu of the entries, and one appended to a menu bar
HMENU make_popup_menu(std::span<menu_entry const> entries);
void append_popup(HMENU bar, HMENU popup, char const *title);

// the Win32 key state the rules read
modifiers held_modifiers();
bool key_held(int vkey);

} // namespace osd::debugger::win
