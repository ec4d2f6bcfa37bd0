// The native debugger's rules that need no window system.

#include "debugwin_rules.h"

#include "debugger/debugvw.h"
#include "unicode.h"

#include <algorithm>
#include <cmath>

namespace osd::debugger::win {

//**************************************************************************
//  COLOURS AND FONT
//**************************************************************************

namespace {

// Both themes are read by position through the FG_ and BG_ constants, so the order of the entries
// here and in DARK_THEME has to stay the same.
constexpr theme_colors LIGHT_THEME =
{
	rgb(0, 0, 0),           // normal foreground
	rgb(255, 0, 0),         // changed
	rgb(0, 0, 255),         // highlighted
	rgb(0, 128, 0),         // comment
	rgb(255, 255, 255),     // normal background
	rgb(255, 128, 128),     // selected
	rgb(224, 224, 224),     // auxiliary
	rgb(255, 255, 0),       // current
	rgb(255, 192, 128),     // selected and current
	rgb(192, 224, 255)      // visited
};

constexpr theme_colors DARK_THEME =
{
	rgb(224, 224, 224),
	rgb(255, 96, 255),
	rgb(0, 192, 224),
	rgb(0, 224, 0),
	rgb(0, 0, 0),
	rgb(224, 0, 0),
	rgb(64, 64, 64),
	rgb(0, 0, 192),
	rgb(176, 96, 0),
	rgb(0, 64, 128)
};

} // anonymous namespace

// The null result for an unknown theme doubles as a validity test: load_settings uses it to reject
// a stored number that names no table.
theme_colors const *theme_table(int theme)
{
	switch (theme)
	{
	case THEME_LIGHT: return &LIGHT_THEME;
	case THEME_DARK: return &DARK_THEME;
	default: return nullptr;
	}
}

cell_colors colors_for(theme_colors const &colors, u8 attrib)
{
	namespace attr = debug_view_attribute;
	cell_colors result;
	// The background is settled first because dimming below mixes the text colour with it. The
	// combined case must come before the two single ones, and the order of the rest is the
	// priority: a cell both auxiliary and visited shows as auxiliary.
	if ((attrib & attr::selected) && (attrib & attr::current))
		result.background = colors[BG_SELECTED_CURRENT];
	else if (attrib & attr::selected)
		result.background = colors[BG_SELECTED];
	else if (attrib & attr::current)
		result.background = colors[BG_CURRENT];
	else if (attrib & attr::auxiliary)
		result.background = colors[BG_AUXILIARY];
	else if (attrib & attr::visited)
		result.background = colors[BG_VISITED];
	else
		result.background = colors[BG_NORMAL];

	// Comment text returns at once, so highlight, changed and dimmed have no effect on it.
	if (attrib & attr::comment)
	{
		result.foreground = colors[FG_COMMENT];
		return result;
	}
	if (attrib & attr::highlight)
		result.foreground = colors[FG_HIGHLIGHT];
	else if (attrib & attr::changed)
		result.foreground = colors[FG_CHANGED];
	else
		result.foreground = colors[FG_NORMAL];
	// Dimming takes the average of text and background for each 8-bit channel, rounded up. Normal
	// text of the light theme on its normal background mixes 0 and 255 into (0 + 255 + 1) / 2 =
	// 128.
	if (attrib & attr::dimmed)
	{
		u32 mixed = 0;
		for (int shift = 0; shift < 24; shift += 8)
		{
			u32 const fg = (result.foreground >> shift) & 0xff;
			u32 const bg = (result.background >> shift) & 0xff;
			mixed |= ((fg + bg + 1) / 2) << shift;
		}
		result.foreground = mixed;
	}
	return result;
}

int font_points(float option)
{
	// Written as a negated test so that a NaN, which fails every comparison, gets the default of 9
	// along with zero and negative sizes. Fractions are cut off below: 10.7 gives 10.
	if (!(option > 0.0f))
		return 9;
	// far beyond any screen; keeps the conversion defined
	return int(std::min(option, 4096.0f));
}

std::string font_face(std::string_view option)
{
	if (option.empty() || (option == "auto"))
		return "Lucida Console";
	return std::string(option);
}


//**************************************************************************
//  MENUS AND KEYS
//**************************************************************************

namespace {

// The part after the tab is only caption text. The keys themselves are matched in the key command
// functions further down, so a changed shortcut has to be changed in both places. Entries with id
// 0 and no text stand between groups.
constexpr menu_entry DEBUG_MENU[] =
{
	{ ID_NEW_MEMORY_WND, "New Memory Window\tCtrl+M" },
	{ ID_NEW_DISASM_WND, "New Disassembly Window\tCtrl+D" },
	{ ID_NEW_LOG_WND, "New Error Log Window\tCtrl+L" },
	{ ID_NEW_POINTS_WND, "New (Break|Watch)points Window\tCtrl+B" },
	{ 0, "" },
	{ ID_RUN, "Run\tF5" },
	{ ID_RUN_AND_HIDE, "Run and Hide Debugger\tF12" },
	{ ID_NEXT_CPU, "Run to Next CPU\tF6" },
	{ ID_RUN_IRQ, "Run until Next Interrupt on This CPU\tF7" },
	{ ID_RUN_VBLANK, "Run until Next VBLANK\tF8" },
	{ 0, "" },
	{ ID_STEP, "Step Into\tF11" },
	{ ID_STEP_OVER, "Step Over\tF10" },
	{ ID_STEP_OUT, "Step Out\tShift+F11" },
	{ ID_REWIND_STEP, "Rewind Step\tCtrl+F11" },
	{ 0, "" },
	{ ID_SOFT_RESET, "Soft Reset\tF3" },
	{ ID_HARD_RESET, "Hard Reset\tShift+F3" },
	{ ID_EXIT, "Exit" }
};

constexpr menu_entry DISASM_OPTIONS[] =
{
	{ ID_TOGGLE_BREAKPOINT, "Toggle breakpoint at cursor\tF9" },
	{ ID_DISABLE_BREAKPOINT, "Disable breakpoint at cursor\tShift+F9" },
	{ ID_RUN_TO_CURSOR, "Run to cursor\tF4" },
	{ 0, "" },
	{ ID_SHOW_RAW, "Raw opcodes\tCtrl+R" },
	{ ID_SHOW_ENCRYPTED, "Encrypted opcodes\tCtrl+E" },
	{ ID_SHOW_COMMENTS, "Comments\tCtrl+N" }
};

// The digits 1, 2, 4 and 8 name the hexadecimal chunk sizes directly; the octal ones take the
// digits left over, 3, 5, 7 and 9, in rising size.
constexpr menu_entry MEMORY_OPTIONS[] =
{
	{ ID_1_BYTE_CHUNKS_HEX, "1-byte Chunks (Hex)\tCtrl+1" },
	{ ID_2_BYTE_CHUNKS_HEX, "2-byte Chunks (Hex)\tCtrl+2" },
	{ ID_4_BYTE_CHUNKS_HEX, "4-byte Chunks (Hex)\tCtrl+4" },
	{ ID_8_BYTE_CHUNKS_HEX, "8-byte Chunks (Hex)\tCtrl+8" },
	{ ID_1_BYTE_CHUNKS_OCT, "1-byte Chunks (Octal)\tCtrl+3" },
	{ ID_2_BYTE_CHUNKS_OCT, "2-byte Chunks (Octal)\tCtrl+5" },
	{ ID_4_BYTE_CHUNKS_OCT, "4-byte Chunks (Octal)\tCtrl+7" },
	{ ID_8_BYTE_CHUNKS_OCT, "8-byte Chunks (Octal)\tCtrl+9" },
	{ ID_FLOAT_32BIT, "32-bit Floating Point\tCtrl+Shift+F" },
	{ ID_FLOAT_64BIT, "64-bit Floating Point\tCtrl+Shift+D" },
	{ ID_FLOAT_80BIT, "80-bit Floating Point\tCtrl+Shift+E" },
	{ 0, "" },
	{ ID_HEX_ADDRESSES, "Hexadecimal Addresses\tCtrl+Shift+H" },
	{ ID_DEC_ADDRESSES, "Decimal Addresses" },
	{ ID_OCT_ADDRESSES, "Octal Addresses\tCtrl+Shift+O" },
	{ 0, "" },
	{ ID_LOGICAL_ADDRESSES, "Logical Addresses\tCtrl+L" },
	{ ID_PHYSICAL_ADDRESSES, "Physical Addresses\tCtrl+Y" },
	{ 0, "" },
	{ ID_REVERSE_VIEW, "Reverse View\tCtrl+R" },
	{ 0, "" },
	{ ID_INCREASE_MEM_WIDTH, "Increase Bytes Per Line\tCtrl+P" },
	{ ID_DECREASE_MEM_WIDTH, "Decrease Bytes Per Line\tCtrl+O" }
};

constexpr menu_entry POINTS_OPTIONS[] =
{
	{ ID_SHOW_BREAKPOINTS, "Breakpoints\tCtrl+1" },
	{ ID_SHOW_WATCHPOINTS, "Watchpoints\tCtrl+2" },
	{ ID_SHOW_REGISTERPOINTS, "Registerpoints\tCtrl+3" }
};

constexpr menu_entry SETTINGS[] =
{
	{ ID_SAVE_WINDOWS, "Save Window Arrangement" },
	{ 0, "" },
	{ ID_LIGHT_BACKGROUND, "Light Background" },
	{ ID_DARK_BACKGROUND, "Dark Background" }
};

// commands 17 to 27 in order
constexpr int MEMORY_FORMATS[] = { 1, 2, 4, 8, 12, 13, 14, 15, 9, 10, 11 };

} // anonymous namespace

std::span<menu_entry const> debug_menu_entries() { return DEBUG_MENU; }
std::span<menu_entry const> disasm_options_entries() { return DISASM_OPTIONS; }
std::span<menu_entry const> memory_options_entries() { return MEMORY_OPTIONS; }
std::span<menu_entry const> points_options_entries() { return POINTS_OPTIONS; }
std::span<menu_entry const> settings_entries() { return SETTINGS; }

int memory_format_of_command(int id)
{
	// The range test guards the array index and relies on the eleven format commands having
	// consecutive ids in table order. The command four places after the first gives format 12.
	// Zero is not in the table, so it can mean that the command selects no format.
	if ((id < ID_1_BYTE_CHUNKS_HEX) || (id > ID_FLOAT_80BIT))
		return 0;
	return MEMORY_FORMATS[id - ID_1_BYTE_CHUNKS_HEX];
}

int command_of_memory_format(int format)
{
	// Inverse of memory_format_of_command over the same table: format 9 is found at index 8 and
	// gives the first command's id plus 8. An unlisted format gives 0.
	for (int i = 0; i < int(std::size(MEMORY_FORMATS)); i++)
		if (MEMORY_FORMATS[i] == format)
			return ID_1_BYTE_CHUNKS_HEX + i;
	return 0;
}

int common_key_command(int key, modifiers held)
{
	// The letters look at Ctrl alone, so Ctrl+Shift+D also opens a disassembly window here.
	// memory_key_command claims that combination and Ctrl+L for itself, so the order in which a
	// caller asks the two functions decides which command wins. Other Ctrl keys go on to the
	// function keys below.
	if (held.ctrl)
	{
		switch (key)
		{
		case 'M': return ID_NEW_MEMORY_WND;
		case 'D': return ID_NEW_DISASM_WND;
		case 'L': return ID_NEW_LOG_WND;
		case 'B': return ID_NEW_POINTS_WND;
		default: break;
		}
	}
	switch (key)
	{
	case vkey::F3: return held.shift ? ID_HARD_RESET : ID_SOFT_RESET;
	// F4 is a common command only with Alt; without it the result is 0, which leaves the key to
	// disasm_key_command's run to cursor.
	case vkey::F4: return held.alt ? ID_EXIT : 0;
	case vkey::F5: return ID_RUN;
	case vkey::F6: return ID_NEXT_CPU;
	case vkey::F7: return ID_RUN_IRQ;
	case vkey::F8: return ID_RUN_VBLANK;
	case vkey::F10: return ID_STEP_OVER;
	case vkey::F11:
		// Ctrl takes precedence over Shift: Ctrl+Shift+F11 is a rewind step, and only Shift
		// without Ctrl steps out.
		if (held.shift && !held.ctrl)
			return ID_STEP_OUT;
		return held.ctrl ? ID_REWIND_STEP : ID_STEP;
	case vkey::F12: return ID_RUN_AND_HIDE;
	default: return 0;
	}
}

int disasm_key_command(int key, modifiers held)
{
	// A Ctrl key not listed here still reaches the second switch, so F4 and F9 work whether or not
	// Ctrl is held.
	if (held.ctrl)
	{
		switch (key)
		{
		case 'E': return ID_SHOW_ENCRYPTED;
		case 'N': return ID_SHOW_COMMENTS;
		case 'R': return ID_SHOW_RAW;
		default: break;
		}
	}
	switch (key)
	{
	case vkey::F4: return ID_RUN_TO_CURSOR;
	case vkey::F9: return held.shift ? ID_DISABLE_BREAKPOINT : ID_TOGGLE_BREAKPOINT;
	default: return 0;
	}
}

int memory_key_command(int key, modifiers held)
{
	if (!held.ctrl)
		return 0;
	// Shift selects a separate set of keys with no fallback to the plain Ctrl set: Ctrl+O narrows
	// the lines while Ctrl+Shift+O switches to octal addresses, and Ctrl+Shift+1 gives nothing.
	if (held.shift)
	{
		switch (key)
		{
		case 'D': return ID_FLOAT_64BIT;
		case 'E': return ID_FLOAT_80BIT;
		case 'F': return ID_FLOAT_32BIT;
		case 'H': return ID_HEX_ADDRESSES;
		case 'O': return ID_OCT_ADDRESSES;
		default: return 0;
		}
	}
	switch (key)
	{
	case '1': return ID_1_BYTE_CHUNKS_HEX;
	case '2': return ID_2_BYTE_CHUNKS_HEX;
	case '3': return ID_1_BYTE_CHUNKS_OCT;
	case '4': return ID_4_BYTE_CHUNKS_HEX;
	case '5': return ID_2_BYTE_CHUNKS_OCT;
	case '7': return ID_4_BYTE_CHUNKS_OCT;
	case '8': return ID_8_BYTE_CHUNKS_HEX;
	case '9': return ID_8_BYTE_CHUNKS_OCT;
	case 'L': return ID_LOGICAL_ADDRESSES;
	case 'O': return ID_DECREASE_MEM_WIDTH;
	case 'P': return ID_INCREASE_MEM_WIDTH;
	case 'R': return ID_REVERSE_VIEW;
	case 'Y': return ID_PHYSICAL_ADDRESSES;
	default: return 0;
	}
}

int points_key_command(int key, modifiers held)
{
	if (!held.ctrl)
		return 0;
	switch (key)
	{
	case '1': return ID_SHOW_BREAKPOINTS;
	case '2': return ID_SHOW_WATCHPOINTS;
	case '3': return ID_SHOW_REGISTERPOINTS;
	default: return 0;
	}
}

int view_navigation_code(int key, bool ctrl)
{
	// Ctrl changes only Left, Right, Home and End; the other keys give the same code with or
	// without it. Zero means that the key does not navigate.
	switch (key)
	{
	case vkey::UP: return 1;
	case vkey::DOWN: return 2;
	case vkey::LEFT: return ctrl ? 12 : 3;
	case vkey::RIGHT: return ctrl ? 11 : 4;
	case vkey::PRIOR: return 5;
	case vkey::NEXT: return 6;
	case vkey::HOME: return ctrl ? 8 : 7;
	case vkey::END: return ctrl ? 10 : 9;
	default: return 0;
	}
}


//**************************************************************************
//  LAYOUT AND SCROLLING
//**************************************************************************

view_layout layout_view(view_metrics const &m, int total_columns, int total_rows, int left, int top, int width, int height)
{
	// A zero character size would divide by zero below, so both are held to at least one pixel.
	int const cw = std::max(m.char_width, 1);
	int const ch = std::max(m.char_height, 1);
	int const hs = m.hscroll_height;
	int const vs = m.vscroll_width;
	view_layout out;

	// a horizontal bar when the columns do not fit, then a vertical one
	// when the rows do not, which may take enough width to need the
	// horizontal one after all
	int usable_width = width;
	int usable_height = height;
	// A bar is used only when it is thinner than the view itself, so the usable size stays above
	// zero whenever one is taken off.
	if ((hs < height) && ((width / cw) < total_columns))
	{
		out.hscroll = true;
		usable_height = height - hs;
	}
	int rows = usable_height / ch;
	int columns = width / cw;
	if ((vs < width) && (rows < total_rows))
	{
		out.vscroll = true;
		usable_width = width - vs;
		columns = usable_width / cw;
		// Example with 8x16 characters, 16 pixel bars, 80 columns, 100 rows and a view of 650x400:
		// 81 columns fit, so there is no horizontal bar yet. Only 25 rows fit, so the vertical bar
		// comes and leaves 634 pixels, or 79 columns. That calls for the horizontal bar here and
		// cuts the rows to 24.
		if (!out.hscroll && (hs < height) && (columns < total_columns))
		{
			out.hscroll = true;
			usable_height = height - hs;
			rows = usable_height / ch;
		}
	}

	// Both bar rectangles are filled in even for a bar that is not needed, so hscroll and vscroll
	// have to be consulted before using them. With both bars in place, each stops short of the
	// corner they would share.
	out.vscroll_rect = rect{ width - vs, 0, width, height - (out.hscroll ? hs : 0) };
	out.hscroll_rect = rect{ 0, height - hs, width - (out.vscroll ? vs : 0), height };

	// keep the content in view
	if (total_rows < (rows + top))
		top = std::max(total_rows - rows, 0);
	// Same rule as for the rows, where 100 rows with 24 on a page and a top of 90 move back to 76.
	// Content smaller than the page starts at 0.
	if (total_columns < (columns + left))
		left = std::max(total_columns - columns, 0);
	// The page size is taken before partly shown cells are added, so it counts whole columns and
	// rows only.
	out.page_columns = columns;
	out.page_rows = rows;

	// a part column or row counts
	if (((columns * cw) < usable_width) && ((columns + left) < total_columns))
		columns++;
	// The extra row is added only if pixels are left over and the content has a row to put there.
	// In the example above 24 * 16 fills all 384 pixels, so none is added, while the 2 pixels left
	// beside 79 columns show part of the 80th.
	if (((rows * ch) < usable_height) && ((rows + top) < total_rows))
		rows++;
	out.visible_columns = columns;
	out.visible_rows = rows;
	out.left = left;
	out.top = top;
	return out;
}

int scroll_position(int request, int position, int page, int maximum, int track)
{
	// The last position that still fills a page, with maximum counted as a valid position itself:
	// a page of 10 and a maximum of 99 give 90. A page that reaches the maximum leaves 0 as the
	// only position.
	int const highest = (page < maximum) ? (maximum - page + 1) : 0;
	int wanted = position;
	switch (request)
	{
	case scroll_request::LINEUP: wanted = position - 1; break;
	case scroll_request::LINEDOWN: wanted = position + 1; break;
	// Paging moves by one less than a page, so one line of the old page stays in view.
	case scroll_request::PAGEUP: wanted = position - (page - 1); break;
	case scroll_request::PAGEDOWN: wanted = position + (page - 1); break;
	case scroll_request::THUMBTRACK: wanted = track; break;
	case scroll_request::TOP: wanted = 0; break;
	case scroll_request::BOTTOM: wanted = highest; break;
	default: break;
	}
	// The requests above may overshoot either end and are brought back here. With a highest
	// position of 90, a page of 10 down from 85 asks for 94 and gets 90. An unknown request
	// returns the present position, also clamped.
	return std::clamp(wanted, 0, highest);
}

console_rects layout_console(rect const &client, int register_width, int char_height)
{
	console_rects out;
	// The registers take the full height at the left; the other three panes share the rest, with 3
	// pixels to the client edge and 6 between panes. A client of 800x600 with a register width of
	// 200 gives registers from 3 to 203 and the other panes from 209 to 797.
	out.registers = rect{ client.left + 3, client.top + 3, client.left + 3 + register_width, client.bottom - 3 };
	int const left = out.registers.right + 6;
	int const right = client.right - 3;
	out.edit = rect{ left, client.bottom - (char_height + 7), right, client.bottom - 3 };
	// Half the height above the edit box, measured from the client's top, which is why client.top
	// is added again below. In the 800x600 client with 13 pixel characters the edit box starts at
	// 580, so middle is 290, the disassembly ends at 287 and the console starts at 293.
	int const middle = (out.edit.top - client.top) / 2;
	out.disasm = rect{ left, client.top + 3, right, client.top + middle - 3 };
	out.console = rect{ left, client.top + middle + 3, right, out.edit.top - 3 };
	return out;
}

edit_view_rects layout_edit_view(rect const &client, int char_height)
{
	edit_view_rects out;
	// The edit box and the selector split the top strip at the middle, 3 pixels to each side, and
	// the view takes everything below. A client of 400x300 with 13 pixel characters puts the edit
	// box at 3 to 197, the selector at 203 to 397 and the view's top at 29.
	int const middle = client.left + (client.right - client.left) / 2;
	int const top = client.top + 3;
	int const bottom = top + char_height + 7;
	out.edit = rect{ client.left + 3, top, middle - 3, bottom };
	out.selector = rect{ middle + 3, top, client.right - 3, bottom };
	out.view = rect{ client.left + 3, bottom + 6, client.right - 3, client.bottom - 3 };
	return out;
}

rect keep_on_work_area(rect window, rect const &work)
{
	auto shift = [&window] (int dx, int dy)
	{
		window.left += dx;
		window.right += dx;
		window.top += dy;
		window.bottom += dy;
	};
	// Right and bottom are corrected before left and top, so a window too large for the area ends
	// up aligned to its left and top edges.
	if (window.right > work.right)
		shift(work.right - window.right, 0);
	if (window.bottom > work.bottom)
		shift(0, work.bottom - window.bottom);
	if (window.left < work.left)
		shift(work.left - window.left, 0);
	if (window.top < work.top)
		shift(0, work.top - window.top);
	// Shifting keeps the size, so only a window larger than the area is cut here. On an area from
	// 0 to 1000, a window from 900 to 2100 moves to -200 to 1000, then to 0 to 1200, and is
	// trimmed to 1000.
	window.right = std::min(window.right, work.right);
	window.bottom = std::min(window.bottom, work.bottom);
	return window;
}


//**************************************************************************
//  EDIT BOX AND VIEW TEXT
//**************************************************************************

void edit_history::push_front(std::u16string_view line)
{
	// The newest line is at the front, so the oldest falls off the back. Making room before
	// inserting keeps the history from ever exceeding LIMIT.
	while (m_entries.size() >= LIMIT)
		m_entries.pop_back();
	m_entries.emplace_front(line);
}

void edit_history::enter(std::u16string_view line)
{
	// Only the newest entry is compared, so a line repeated at once is stored once, but one used
	// earlier is stored again.
	if (!line.empty() && (m_entries.empty() || (m_entries.front() != line)))
		push_front(line);
	// Standing on the oldest entry makes the next up() wrap to the newest: with three entries the
	// position becomes 2, then 3, then 0. An empty history leaves -1, which up() turns into 0 once
	// a line has been added. An empty line resets the position too.
	m_position = int(m_entries.size()) - 1;
}

bool edit_history::up(std::u16string &line)
{
	// On an empty history the caller's line is left untouched.
	if (m_entries.empty())
		return false;
	m_position++;
	if (m_position >= int(m_entries.size()))
		m_position = 0;
	line = m_entries[m_position];
	return true;
}

bool edit_history::down(std::u16string &line)
{
	if (m_entries.empty())
		return false;
	// Steps towards newer entries and wraps from the newest, at 0, to the oldest.
	m_position = ((m_position >= 1) ? m_position : int(m_entries.size())) - 1;
	// a position left from a longer history stays inside this one
	m_position = std::min(m_position, int(m_entries.size()) - 1);
	line = m_entries[m_position];
	return true;
}

void edit_history::restore(std::u16string_view line)
{
	// Unlike enter(), this neither drops repeats nor moves the position. Lines have to come oldest
	// first, since each one goes in front of those before it.
	if (!line.empty())
		push_front(line);
}

std::u16string visible_text(std::span<u8 const> chars, int columns, int rows)
{
	auto const blank = [] (char16_t c) { return (c == u'\t') || (c == u'\n') || (c == u'\v') || (c == u'\r') || (c == u' '); };
	std::u16string text;
	// Stays set from the first visible character on. Rows before it keep their full width of
	// blanks, while that row and the later ones lose their trailing blanks. Three columns holding
	// three spaces, "ab " and three spaces give three spaces, "ab" and an empty line.
	bool seen_text = false;
	for (int row = 0; row < rows; row++)
	{
		std::size_t const row_start = text.size();
		for (int col = 0; col < columns; col++)
		{
			// Widened before multiplying so that a large grid cannot overflow an int. Cells past
			// the end of a short buffer read as spaces.
			std::size_t const index = std::size_t(row) * columns + col;
			char16_t const c = (index < chars.size()) ? char16_t(chars[index]) : u' ';
			text.push_back(c);
			seen_text = seen_text || !blank(c);
		}
		// The row_start bound matters because the line break of the previous row also counts as
		// blank and would otherwise be stripped by an empty row.
		if (seen_text)
			while ((text.size() > row_start) && blank(text.back()))
				text.pop_back();
		text += u"\r\n";
	}
	return text;
}


//**************************************************************************
//  MEDIA MENU
//**************************************************************************

std::string media_label(std::string_view basename, std::string_view part_name, char const *part_id)
{
	if (basename.empty())
		return "---";
	std::string label(basename);
	// The part id appears only along with a part name: "disk", "Side A" and "flop1" give "disk
	// (Side A: flop1)", and a null id leaves "disk (Side A)".
	if (!part_name.empty())
	{
		label.append(" (").append(part_name);
		if (part_id)
			label.append(": ").append(part_id);
		label.append(")");
	}
	return label;
}

std::string media_item_text(std::string_view instance, std::string_view brief, std::string_view label)
{
	std::string text;
	text.append(instance).append(" (").append(brief).append("): ").append(label);
	// Capitalises a leading ASCII letter without consulting the locale, so "cartridge", "cart" and
	// "---" become "Cartridge (cart): ---".
	if (!text.empty() && (text[0] >= 'a') && (text[0] <= 'z'))
		text[0] = char(text[0] - 'a' + 'A');
	return text;
}

namespace {

std::vector<std::string_view> split_extensions(std::string_view extensions)
{
	// The pieces are views into the caller's text, which must outlive the list. Empty pieces are
	// dropped, so "bin,,rom" gives two entries.
	std::vector<std::string_view> list;
	while (!extensions.empty())
	{
		std::size_t const comma = extensions.find(',');
		std::string_view const one = extensions.substr(0, comma);
		if (!one.empty())
			list.push_back(one);
		// Has to leave before the prefix is removed: npos + 1 wraps to 0, which would remove
		// nothing and repeat the last piece forever.
		if (comma == std::string_view::npos)
			break;
		extensions.remove_prefix(comma + 1);
	}
	return list;
}

} // anonymous namespace

std::vector<dialog_file_type> dialog_file_types(std::string_view extensions, bool archives)
{
	std::vector<dialog_file_type> types;
	dialog_file_type media{ "Media Image Files (", "" };
	bool first = true;
	for (std::string_view const ext : split_extensions(extensions))
	{
		// The visible name separates patterns with "; " and the pattern itself with a bare ";".
		// For "bin,rom" they read "*.bin; *.rom" and "*.bin;*.rom".
		media.name.append(first ? "*." : "; *.").append(ext);
		media.pattern.append(first ? "*." : ";*.").append(ext);
		first = false;
	}
	media.name.append(")");
	types.push_back(std::move(media));
	if (archives)
		types.push_back(dialog_file_type{ "Archive Files (*.zip; *.7z)", "*.zip;*.7z" });
	types.push_back(dialog_file_type{ "All Files (*.*)", "*.*" });
	return types;
}

std::string default_extension(std::string_view extensions)
{
	std::vector<std::string_view> const list = split_extensions(extensions);
	// The first non-empty extension, without a dot: ",bin,rom" gives "bin".
	return list.empty() ? std::string() : std::string(list.front());
}


//**************************************************************************
//  WINDOW ARRANGEMENT
//**************************************************************************

void save_placement(xml_tree_node &node, placement const &where)
{
	node.store_attribute_integer("position_x", where.x);
	node.store_attribute_integer("position_y", where.y);
	node.store_attribute_integer("size_x", where.width);
	node.store_attribute_integer("size_y", where.height);
}

placement load_placement(xml_tree_node const &node, placement const &current)
{
	// Each value falls back to the current one by itself, so a node with only a position moves the
	// window and keeps its size.
	placement where;
	where.x = int(node.attribute_as_integer("position_x", current.x));
	where.y = int(node.attribute_as_integer("position_y", current.y));
	where.width = int(node.attribute_as_integer("size_x", current.width));
	where.height = int(node.attribute_as_integer("size_y", current.height));
	return where;
}

void save_history(xml_tree_node &node, edit_history const &history)
{
	xml_tree_node *const list = node.append_child("history");
	if (!list)
		return;
	auto const &entries = history.entries();
	// Written from the oldest to the newest, the order load_history needs to rebuild the same
	// history through restore().
	for (auto it = entries.rbegin(); it != entries.rend(); ++it)
		list->append_child("item", wide_to_utf8_text(*it).c_str());
}

void load_history(xml_tree_node const &node, edit_history &history)
{
	// Cleared before looking for the list, so a node without a saved history leaves an empty one,
	// not the old lines.
	history.clear();
	xml_tree_node const *const list = node.first_child_named("history");
	if (!list)
		return;
	for (xml_tree_node const *item = list->first_child_named("item"); item; item = item->next_sibling_named("item"))
		history.restore(utf8_to_wide_text(item->get_value()));
}

void save_view_position(xml_tree_node &node, view_position const &position, int char_width, int char_height)
{
	if (position.cursor_supported)
	{
		if (xml_tree_node *const selection = node.append_child("selection"))
		{
			selection->store_attribute_integer("visible", position.cursor_visible ? 1 : 0);
			selection->store_attribute_integer("start_x", position.cursor_x);
			selection->store_attribute_integer("start_y", position.cursor_y);
		}
	}
	if (xml_tree_node *const scroll = node.append_child("scroll"))
	{
		// Scroll offsets are stored in pixels, not cells: top row 10 with 16 pixel characters is
		// saved as 160.
		scroll->store_attribute_integer("position_x", position.left * char_width);
		scroll->store_attribute_integer("position_y", position.top * char_height);
	}
}

view_position load_view_position(xml_tree_node const &node, view_position const &current, int char_width, int char_height)
{
	view_position result = current;
	// Whether a cursor exists is taken from the present view, not from the file, so a stored
	// selection is ignored by a view without one.
	if (current.cursor_supported)
	{
		if (xml_tree_node const *const selection = node.first_child_named("selection"))
		{
			result.cursor_visible = selection->attribute_as_integer("visible", current.cursor_visible ? 1 : 0) != 0;
			result.cursor_x = int(selection->attribute_as_integer("start_x", current.cursor_x));
			result.cursor_y = int(selection->attribute_as_integer("start_y", current.cursor_y));
		}
	}
	if (xml_tree_node const *const scroll = node.first_child_named("scroll"))
	{
		int const cw = std::max(char_width, 1);
		int const ch = std::max(char_height, 1);
		// Dividing by the present character size turns pixels back into cells, so 160 saved at 16
		// pixels loads as row 8 at 20. The fallback is multiplied first so that the division
		// returns the current value, and widened to keep that product from overflowing.
		result.left = int(scroll->attribute_as_integer("position_x", s64(current.left) * cw) / cw);
		result.top = int(scroll->attribute_as_integer("position_y", s64(current.top) * ch) / ch);
	}
	return result;
}

void save_settings(xml_tree_node &section, debugger_settings const &settings)
{
	section.store_attribute_integer("savewindows", settings.save_windows ? 1 : 0);
	if (xml_tree_node *const colors = section.append_child("colors"))
		colors->store_attribute_integer("theme", settings.theme);
}

void load_settings(xml_tree_node const &section, debugger_settings &settings)
{
	settings.save_windows = section.attribute_as_integer("savewindows", settings.save_windows ? 1 : 0) != 0;
	if (xml_tree_node const *const colors = section.first_child_named("colors"))
	{
		s64 const theme = colors->attribute_as_integer("theme", settings.theme);
		// The theme is looked up after narrowing to int, so the second test rejects a wide number
		// whose low bits happen to match a theme. A rejected value leaves the current theme in
		// place.
		if (theme_table(int(theme)) && (theme == int(theme)))
			settings.theme = int(theme);
	}
}

} // namespace osd::debugger::win
