// The native debugger's rules that need no window system: the two colour
// themes and the colours of a view cell, the font choice, the menu tables
// and the keys that send their commands, the layout of a view with its
// scroll bars and of the window kinds, scrolling, the mouse wheel, the edit
// box's history, the text of "Copy Visible", and the window arrangement
// kept in the configuration files.  The Win32 windows apply them.
#pragma once

#include "osdcomm.h"

#include <array>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xmlfile.h"

namespace osd::debugger::win {

//**************************************************************************
//  COLOURS AND FONT
//**************************************************************************

// colours are 0x00BBGGRR, as the Win32 COLORREF
constexpr u32 rgb(u32 r, u32 g, u32 b) { return r | (g << 8) | (b << 16); }

enum theme_slot : int
{
	FG_NORMAL = 0,
	FG_CHANGED,
	FG_HIGHLIGHT,
	FG_COMMENT,
	BG_NORMAL,
	BG_SELECTED,
	BG_AUXILIARY,
	BG_CURRENT,
	BG_SELECTED_CURRENT,
	BG_VISITED,
	THEME_SLOTS
};

using theme_colors = std::array<u32, THEME_SLOTS>;

enum debugger_theme : int { THEME_LIGHT = 0, THEME_DARK = 1 };

// the theme's colours; none for a number other than 0 and 1
theme_colors const *theme_table(int theme);

struct cell_colors
{
	u32 foreground;
	u32 background;
};

// a cell's colours from its attribute bits; a dimmed foreground lies half
// way towards the background, rounded up
cell_colors colors_for(theme_colors const &colors, u8 attrib);

// the font's point size from "debugger_font_size" (9 unless positive,
// truncated) and its face from "debugger_font"
int font_points(float option);
std::string font_face(std::string_view option);


//**************************************************************************
//  MENUS AND KEYS
//**************************************************************************

// the menu command identifiers of every window kind
enum menu_command : int
{
	ID_NEW_MEMORY_WND = 1,
	ID_NEW_DISASM_WND,
	ID_NEW_LOG_WND,
	ID_NEW_POINTS_WND,
	ID_RUN,
	ID_RUN_AND_HIDE,
	ID_RUN_VBLANK,
	ID_RUN_IRQ,
	ID_NEXT_CPU,
	ID_STEP,
	ID_STEP_OVER,
	ID_STEP_OUT,
	ID_REWIND_STEP,
	ID_HARD_RESET,
	ID_SOFT_RESET,
	ID_EXIT,

	ID_1_BYTE_CHUNKS_HEX,       // 17
	ID_2_BYTE_CHUNKS_HEX,
	ID_4_BYTE_CHUNKS_HEX,
	ID_8_BYTE_CHUNKS_HEX,
	ID_1_BYTE_CHUNKS_OCT,
	ID_2_BYTE_CHUNKS_OCT,
	ID_4_BYTE_CHUNKS_OCT,
	ID_8_BYTE_CHUNKS_OCT,
	ID_FLOAT_32BIT,
	ID_FLOAT_64BIT,
	ID_FLOAT_80BIT,
	ID_HEX_ADDRESSES,
	ID_DEC_ADDRESSES,
	ID_OCT_ADDRESSES,
	ID_LOGICAL_ADDRESSES,
	ID_PHYSICAL_ADDRESSES,
	ID_REVERSE_VIEW,
	ID_INCREASE_MEM_WIDTH,
	ID_DECREASE_MEM_WIDTH,      // 35

	ID_TOGGLE_BREAKPOINT,       // 36
	ID_DISABLE_BREAKPOINT,
	ID_RUN_TO_CURSOR,
	ID_SHOW_RAW,
	ID_SHOW_ENCRYPTED,
	ID_SHOW_COMMENTS,           // 41

	ID_SHOW_BREAKPOINTS,        // 42
	ID_SHOW_WATCHPOINTS,
	ID_SHOW_REGISTERPOINTS,

	ID_CLEAR_LOG,               // 45

	ID_SAVE_WINDOWS,            // 46
	ID_LIGHT_BACKGROUND,
	ID_DARK_BACKGROUND,

	ID_DEVICE_OPTIONS           // 49: 49 + 11 × device + command
};

// one menu entry; identifier 0 is a separator
struct menu_entry
{
	int id;
	char const *text;
};

std::span<menu_entry const> debug_menu_entries();
std::span<menu_entry const> disasm_options_entries();
std::span<menu_entry const> memory_options_entries();
std::span<menu_entry const> points_options_entries();
std::span<menu_entry const> settings_entries();

// the memory view's data format of commands 17 to 27, and back (0 for a
// format no command chooses)
int memory_format_of_command(int id);
int command_of_memory_format(int format);

// the Win32 virtual keys the rules name
namespace vkey {
	constexpr int TAB = 0x09, RETURN = 0x0d, ESCAPE = 0x1b;
	constexpr int PRIOR = 0x21, NEXT = 0x22, END = 0x23, HOME = 0x24;
	constexpr int LEFT = 0x25, UP = 0x26, RIGHT = 0x27, DOWN = 0x28;
	constexpr int F3 = 0x72, F4 = 0x73, F5 = 0x74, F6 = 0x75, F7 = 0x76, F8 = 0x77;
	constexpr int F9 = 0x78, F10 = 0x79, F11 = 0x7a, F12 = 0x7b;
}

struct modifiers
{
	bool ctrl = false;
	bool shift = false;
	bool alt = false;
};

// the command a key sends in every window, 0 when it is not consumed
int common_key_command(int key, modifiers held);
// the keys a window kind tests before the common ones (Enter in the
// disassembly windows depends on the view and is left to the window)
int disasm_key_command(int key, modifiers held);
int memory_key_command(int key, modifiers held);
int points_key_command(int key, modifiers held);

// the navigation code a key in a view passes to the core view, 0 for none
int view_navigation_code(int key, bool ctrl);


//**************************************************************************
//  LAYOUT AND SCROLLING
//**************************************************************************

struct rect
{
	int left = 0, top = 0, right = 0, bottom = 0;
	int width() const { return right - left; }
	int height() const { return bottom - top; }
	bool operator==(rect const &) const = default;
};

struct view_metrics
{
	int char_width;
	int char_height;
	int hscroll_height;
	int vscroll_width;
};

// where a view's scroll bars go and how much of the core view it shows
struct view_layout
{
	bool hscroll = false, vscroll = false;
	rect hscroll_rect, vscroll_rect;
	// the scroll bars' ranges: maximum total - 1, page, position
	int page_columns = 0, page_rows = 0;
	// the visible size given to the core view (a part cell counts) and the
	// top-left kept in the content
	int visible_columns = 0, visible_rows = 0;
	int left = 0, top = 0;
};

// a core view of total_columns × total_rows with its top-left at left, top
// in a client area of width × height pixels
view_layout layout_view(view_metrics const &m, int total_columns, int total_rows, int left, int top, int width, int height);

// the scroll bar requests (SB_ values of Win32)
namespace scroll_request {
	constexpr int LINEUP = 0, LINEDOWN = 1, PAGEUP = 2, PAGEDOWN = 3;
	constexpr int THUMBPOSITION = 4, THUMBTRACK = 5, TOP = 6, BOTTOM = 7, ENDSCROLL = 8;
}

// the new position of a scroll bar with minimum 0, the given maximum and page
int scroll_position(int request, int position, int page, int maximum, int track);

// the notches of wheel messages: one accumulator serves every window
class wheel_accumulator
{
public:
	// adds a delta and answers the whole notches (120 each) it completes
	int add(int delta)
	{
		m_total += delta;
		int const notches = m_total / 120;
		m_total -= notches * 120;
		return notches;
	}

private:
	int m_total = 0;
};

// the console: registers at the left, disassembly above the console output
// at the right, the edit box at the bottom
struct console_rects
{
	rect registers, disasm, console, edit;
};
console_rects layout_console(rect const &client, int register_width, int char_height);

// the disassembly and memory windows: edit box and source chooser side by
// side above the view
struct edit_view_rects
{
	rect edit, selector, view;
};
edit_view_rects layout_edit_view(rect const &client, int char_height);

// a window rectangle kept on a monitor's work area: moved by its overshoot,
// then cut at the right and bottom when still too large
rect keep_on_work_area(rect window, rect const &work);


//**************************************************************************
//  EDIT BOX AND VIEW TEXT
//**************************************************************************

// The lines entered in an edit box, newest first, at most 100; Up and Down
// walk them, wrapping at either end.
class edit_history
{
public:
	static constexpr std::size_t LIMIT = 100;

	// Enter: a line that is not empty and not the newest entry goes in
	// front; the position goes to the oldest entry
	void enter(std::u16string_view line);
	// the line Up or Down shows; false with an empty history
	bool up(std::u16string &line);
	bool down(std::u16string &line);

	void clear() { m_entries.clear(); m_position = 0; }
	// a line read from the configuration: empty lines are skipped
	void restore(std::u16string_view line);

	std::deque<std::u16string> const &entries() const { return m_entries; }
	int position() const { return m_position; }

private:
	void push_front(std::u16string_view line);

	std::deque<std::u16string> m_entries;
	int m_position = 0;
};

// "Copy Visible": the visible cells row by row, each row's trailing blanks
// cut (but never into an earlier row, and not while only blanks came so
// far), each row ended by CR LF; cells hold a character byte and an
// attribute byte
std::u16string visible_text(std::span<u8 const> chars, int columns, int rows);


//**************************************************************************
//  MEDIA MENU
//**************************************************************************

// the commands of one image device's submenu: identifier
// ID_DEVICE_OPTIONS + 11 × device + command
enum media_command : int
{
	MEDIA_MOUNT = 0,
	MEDIA_CREATE,
	MEDIA_UNMOUNT,
	MEDIA_NOTHING,
	MEDIA_TAPE_STOP,
	MEDIA_TAPE_PLAY,
	MEDIA_TAPE_RECORD,
	MEDIA_TAPE_REWIND,
	MEDIA_TAPE_FAST_FORWARD,
	MEDIA_TAPE_MOTOR,
	MEDIA_TAPE_SOUND,
	MEDIA_COMMANDS
};

constexpr int media_command_id(int device, int command) { return ID_DEVICE_OPTIONS + MEDIA_COMMANDS * device + command; }

// the label of a device's submenu: the image's base name with the loaded
// software part and its "part_id", "---" without a base name
std::string media_label(std::string_view basename, std::string_view part_name, char const *part_id);
// the submenu's text: instance name, brief name and label, the very first
// character upper-cased
std::string media_item_text(std::string_view instance, std::string_view brief, std::string_view label);

// one file type of the mount and create dialogs
struct dialog_file_type
{
	std::string name;
	std::string pattern;
};
// from a comma-separated extension list: the media files, the archives when
// offered, and all files
std::vector<dialog_file_type> dialog_file_types(std::string_view extensions, bool archives);
// the first extension of the list, the dialogs' default extension
std::string default_extension(std::string_view extensions);


//**************************************************************************
//  WINDOW ARRANGEMENT
//**************************************************************************

// window type numbers in the configuration files
enum window_type : int
{
	WINDOW_TYPE_CONSOLE = 1,
	WINDOW_TYPE_MEMORY_VIEWER,
	WINDOW_TYPE_DISASSEMBLY_VIEWER,
	WINDOW_TYPE_ERROR_LOG_VIEWER,
	WINDOW_TYPE_POINTS_VIEWER
};

// a window's client area in screen coordinates
struct placement
{
	int x = 0, y = 0, width = 0, height = 0;
};

void save_placement(xml_tree_node &node, placement const &where);
// the stored placement, each missing attribute taken from the current one
placement load_placement(xml_tree_node const &node, placement const &current);

void save_history(xml_tree_node &node, edit_history const &history);
// empties the history, then restores the items in file order
void load_history(xml_tree_node const &node, edit_history &history);

// a core view's cursor and scroll position
struct view_position
{
	bool cursor_supported = false;
	bool cursor_visible = false;
	int cursor_x = 0, cursor_y = 0;
	int left = 0, top = 0;   // in cells
};
void save_view_position(xml_tree_node &node, view_position const &position, int char_width, int char_height);
view_position load_view_position(xml_tree_node const &node, view_position const &current, int char_width, int char_height);

// the settings of the default configuration file
struct debugger_settings
{
	bool save_windows = true;
	int theme = THEME_LIGHT;
};
void save_settings(xml_tree_node &section, debugger_settings const &settings);
// reads "savewindows" and the "colors" theme; a theme other than 0 and 1
// is ignored
void load_settings(xml_tree_node const &section, debugger_settings &settings);

// the "window" elements of a section in order, each with its type (-1
// when it has none)
template <typename Visit>
void for_each_saved_window(xml_tree_node const &section, Visit &&visit);

} // namespace osd::debugger::win

template <typename Visit>
void osd::debugger::win::for_each_saved_window(xml_tree_node const &section, Visit &&visit)
{
	for (xml_tree_node const *node = section.first_child_named("window"); node; node = node->next_sibling_named("window"))
		visit(int(node->attribute_as_integer("type", -1)), *node);
}
