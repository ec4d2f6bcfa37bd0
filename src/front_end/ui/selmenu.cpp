// The selection menus' base: layout and drawing of the three columns, the
// header, tool bar, footer and error box, and the pointer and key handling.

#include "selmenu.h"

#include "selcache.h"
#include "filters.h"
#include "catalog.h"
#include "favorites.h"
#include "search.h"
#include "softinfo.h"
#include "sysinfo.h"
#include "datmenu.h"

#include "uihost.h"

#include "emucore.h"
#include "input/uiinput.h"
#include "render/render.h"
#include "render/rendfont.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"

#include "language.h"
#include "strformat.h"
#include "unicode.h"

#include "osdcore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

selection_panel_state &selection_panel_state::get()
{
	// One state is shared by the selection menus and outlives them, so the chosen tab is still
	// there when another menu opens.
	static selection_panel_state state;
	return state;
}

void last_launch_record::reset()
{
	system.clear();
	software.clear();
	list.clear();
	reselect = false;
}

// Names a system with no software. Unlike reset, it leaves the reselect flag alone.
void last_launch_record::set_system(std::string_view name)
{
	system.assign(name);
	software.clear();
	list.clear();
}

last_launch_record &last_launch_record::get()
{
	static last_launch_record record;
	return record;
}

namespace ui {

using namespace selection_style;

namespace {


constexpr float LINE_WIDTH = 0.002f;
// The colours are ARGB. A top byte of 0xef, 239 of 255, lets a little of the background show
// through.
constexpr u32 PANEL_COLOUR = 0xef12477b;
constexpr u32 SELECTED_CLONE_TEXT = 0xffcccc00;
constexpr u32 TOOL_TINT = 0xffcccccc;
constexpr u32 ERROR_BACKGROUND = 0xefb20000;


// the tool bar's tool tips by picture
char const *const TOOL_TIPS[] = { "Add or remove favorite", "Export displayed list to file", "Audit media", "Show DATs view" };

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION
//**************************************************************************

menu_select_launch::menu_select_launch(vorn_ui_manager &ui, render_container &container, bool is_swlist)
	: menu(ui, container)
	, m_is_swlist(is_swlist)
	, m_cache(ui.get_or_create<launch_cache>(ui.machine()))
	, m_machine_info(256)
{
	// process_key_input turns this flag into a repeat speed for the left and right keys, the same
	// speed as up and down have.
	set_process_flags(PROCESS_LR_REPEAT);
	set_needs_back_item(false);
}

menu_select_launch::~menu_select_launch() = default;

// The panel mode is 0 for both panels, 1 for the right one alone, 2 for the left one alone and 3
// for neither. The toggles in process_ui_events and the focus order in process_key_input rely on
// the same values.
bool menu_select_launch::left_panel_shown() const
{
	u16 const status = selection_panel_mode;
	return (status == 0) || (status == 2);
}

bool menu_select_launch::right_panel_shown() const
{
	u16 const status = selection_panel_mode;
	return (status == 0) || (status == 1);
}


//**************************************************************************
//  THE ERROR BOX
//**************************************************************************

bool menu_select_launch::dismiss_error()
{
	// The result tells the caller whether there was an error box to close.
	if (!m_error)
		return false;
	m_error = false;
	m_error_text.clear();
	machine().ui_input().clear_state();
	return true;
}

// Drops the items and raises the error box. While m_error is set, a pointer press or a typed
// character becomes an error action, and the keys that move the selection or the focus do nothing.
void menu_select_launch::set_error(int reselect, std::string text)
{
	clear_items(reselect);
	m_error = true;
	m_error_text = std::move(text);
}

void menu_select_launch::draw_error_text()
{
	if (!m_error)
		return;
	// wrapped so that the box, borders and all, stands inside the window
	// with the other boxes of the screen, one border's width in from each
	// side
	float const lr = ui().box_tb_border() * machine().render().container_aspect(&container());
	// With lr at 0.01 the text may be 0.96 wide. Its borders bring the box to 0.98, which leaves
	// 0.01 free on either side.
	ui_text_flow layout = ui().make_text_flow(container(), 1.0f - 4.0f * lr, ui_text_flow::justify::center, ui_text_flow::wrap::word);
	layout.add_text(m_error_text, flow_char_style{ 0xffffffff, 0, 1.0f });
	ui().draw_layout_in_box(container(), layout, 0.5f, 0.5f, ERROR_BACKGROUND);
}

// Returns the selection to the list entry remembered when the focus left the list, or to the top
// if none was. The remembered reference is dropped later, in draw_menu.
void menu_select_launch::select_prev()
{
	if (!m_prev_selected)
	{
		set_selected_index(0);
		return;
	}
	select_by_ref(m_prev_selected);
}


//**************************************************************************
//  LAYOUT
//**************************************************************************

void menu_select_launch::highlight_box(float x0, float y0, float x1, float y1, u32 colour)
{
	// the blue gradient under the fill colour: white keeps it blue, so the
	// yellow text of a selection stands out
	vorn_ui_manager::draw_bordered_box(container(), x0, y0, x1, y1, colour, HIGHLIGHT_OUTLINE, state().gradient_texture(), FLAGS_ALPHA);
}

// Besides drawing, this works out what lies under the pointer and how many lines fit. The event
// and key handling act on m_hover, m_window_lines, m_window_items and m_first_visible as the
// latest draw left them, so changes to the layout here also change what a press or a page key
// does.
void menu_select_launch::draw_menu(u32 flags)
{
	vorn_ui_manager &ui = this->ui();
	ui_colors const &colors = ui.colors();
	float const aspect = machine().render().container_aspect(&container());
	float const tb = ui.box_tb_border();
	float const lr = tb * aspect;
	float const lh = ui.line_height();
	float const lw = lh * aspect;
	float const icon_offset = m_has_icons ? (1.5f * lw) : 0.0f;
	float const gutter = 0.52f * lw;
	float const rpw = right_panel_shown() ? 0.3f : (2.0f * lr);

	paint_background_image();

	int const count = item_count();
	// Item indices end at count - 1, so this value matches no item. The drawing code below
	// replaces it when the pointer is over something.
	m_hover = count + 1;
	// The fixed items, separator included, are the last m_skip_main_items entries. Indices below
	// m_available_items belong to the list proper.
	m_available_items = count - m_skip_main_items;
	float const extra_height = extra_top() + extra_bottom() + float(m_skip_main_items) * lh;

	if (flags & PROCESS_PASSIVE)
		forget_pointer();
	else
		update_pointer_position();

	// With tb at 0.005, an extra height of 0.25 and lines of 0.025, 0.74 / 0.025 = 29.6 gives 29
	// lines. The clamp covers a window too small for any line.
	int lines = std::max(0, int(std::floor((1.0f - 2.0f * tb - extra_height) / lh)));
	selection_panel_state &panels = selection_panel_state::get();
	// The count is stored before it is limited to the number of items, so it tells how many lines
	// the window could hold.
	if (m_is_swlist)
		panels.software_visible_lines = lines;
	else
		panels.system_visible_lines = lines;

	float const visible_top = (1.0f - (float(lines) * lh + extra_height)) * 0.5f + extra_top();
	float const y1 = visible_top - tb;
	float const y2 = visible_top + float(lines) * lh + float(m_skip_main_items) * lh + tb;

	// The left panel returns its right edge plus one border. The list gets what remains, which is
	// why this panel has to be laid out first.
	float const L = paint_filter_panel(lr, y1, 3.0f * lr, y2);
	// With lr 0.01, L 0.2 and a right panel of 0.3, W is 0.48 and R is 0.69, so the right panel
	// ends at 0.99, one border short of the window's edge.
	float const W = 1.0f - 2.0f * lr - L - rpw;
	float const R = L + W + lr;
	m_list_x0 = L - lr;
	m_list_x1 = R;
	ui.draw_bordered_box(container(), L - lr, y1, R, y2, colors.background_color());

	lines = std::min(lines, m_available_items);
	m_window_lines = lines;

	// the scroll position
	int &top = m_first_visible;
	int const available = m_available_items;
	int s = selected_index();
	if (!selection_in_list())
	{
		// With a fixed item selected, the scroll position follows the remembered list entry. If
		// there is none, s stays at available, and a non-empty list keeps its position.
		s = available;
		if (m_prev_selected)
		{
			for (int i = 0; i < count; ++i)
			{
				if (items()[i].ref == m_prev_selected)
				{
					s = i;
					break;
				}
			}
		}
	}
	// The paging and wheel code may leave the position below zero, and this brings it back. Since
	// top refers to m_first_visible, the corrections here last beyond this draw.
	if ((top < 0) || (s == 0))
	{
		top = 0;
	}
	else if (s < available)
	{
		// A selection outside the window is centred. With 100 items, 20 lines and top at 0,
		// selecting 50 moves top to 40. The test excludes the top row itself, because that row
		// shows the arrow once the list is scrolled.
		if (!((s > top) && (s < top + lines)))
			top = std::max(0, s - lines / 2);
		// This keeps the last page full: with 100 items and 20 lines, top goes no further than 80.
		// Otherwise the selection is kept off the bottom row, which holds the down arrow.
		// Selecting 19 with top at 0 makes top 1.
		if (top + lines >= available)
			top = available - lines;
		else if (s >= top + lines - 2)
			top = s - lines + 1 + ((s == available - 1) ? 0 : 1);
	}
	top = std::max(0, top);

	// The remembered entry matters just while the focus or selection is away from the list. Kept
	// any longer, it would draw a second highlight.
	if ((m_focus == FOCUS_LIST) && selection_in_list())
		m_prev_selected = nullptr;

	float const text_left = L + gutter;
	float const text_width = W - 2.0f * gutter;
	float const hit_x0 = L - lr + 0.001f;
	float const hit_x1 = R - 0.001f;
	bool const show_up = top != 0;
	bool const show_down = (top + lines) != available;
	auto const hovered_line = [&] (float line_y) { return pointer_valid() && (pointer_x() >= hit_x0) && (pointer_x() < hit_x1) && (pointer_y() >= line_y) && (pointer_y() < line_y + lh); };

	for (int i = 0; i < lines; ++i)
	{
		int const n = top + i;
		if (n >= count)
			break;
		menu_entry const &entry = items()[n];
		float const line_y = visible_top + float(i) * lh;
		bool const hovered = hovered_line(line_y);
		// When there is more above or below, the first or last row shows an arrow in place of its
		// item, so the item hidden there cannot be clicked.
		bool const up_row = (i == 0) && show_up;
		bool const down_row = (i == lines - 1) && (n != available - 1);
		if (hovered && is_selectable(entry))
			m_hover = n;

		bool const clone = entry.flags & FLAG_ALT_COLOUR;
		u32 fg = clone ? colors.clone_color() : colors.text_color();
		u32 bg = colors.text_bg_color();
		// The order decides which look wins: the focused selection, then the row under the
		// pointer, then the entry remembered while the focus is elsewhere.
		if ((n == selected_index()) && (m_focus == FOCUS_LIST))
		{
			highlight_box(hit_x0 + 0.01f, line_y, hit_x1 - 0.01f, line_y + lh, 0xffffffff);
			fg = clone ? SELECTED_CLONE_TEXT : SELECTED_TEXT;
		}
		else if (n == m_hover)
		{
			draw_highlight_quad(hit_x0, line_y, hit_x1, line_y + lh, colors.mouseover_bg_color());
			fg = colors.mouseover_color();
			bg = colors.mouseover_bg_color();
		}
		else if (m_prev_selected && (entry.ref == m_prev_selected))
		{
			highlight_box(hit_x0 + 0.01f, line_y, hit_x1 - 0.01f, line_y + lh, colors.mouseover_bg_color());
			fg = colors.mouseover_color();
			bg = colors.mouseover_bg_color();
		}

		if (up_row || down_row)
		{
			// This replaces the item index stored above, so pressing an arrow row scrolls the list
			// and does not select the item behind it.
			if (hovered)
				m_hover = up_row ? HOVER_LIST_UP : HOVER_LIST_DOWN;
			float const cx = (L - lr + R) * 0.5f;
			draw_arrow(cx - lw * 0.5f, line_y + 0.25f * lh, cx + lw * 0.5f, line_y + 0.75f * lh, fg, up_row ? ORIENT_UP : ORIENT_DOWN);
			continue;
		}
		if (entry.type == MENU_SEPARATOR_ITEM)
		{
			container().draw_line(L, line_y + 0.5f * lh, L + W, line_y + 0.5f * lh, LINE_WIDTH, rgb_t(colors.text_color()), FLAGS_ALPHA);
			continue;
		}
		// The icon is drawn by window row, not by item index.
		if (m_has_icons)
			draw_entry_icon(i, entry.ref, text_left, line_y);
		if (entry.subtext.empty())
		{
			ui.draw_text_block(container(), entry.text, text_left + icon_offset, line_y, text_width - icon_offset,
					ui_text_flow::justify::left, ui_text_flow::wrap::truncate, vorn_ui_manager::draw_mode::normal, fg, bg);
		}
		else
		{
			// The subtext is measured first and the main text is cut to leave room for it. With a
			// width of 0.5, no icon, a subtext of 0.1 and a gutter of 0.01, the main text gets
			// 0.39. The subtext is then aligned right in the space after it.
			float const sw = std::min(ui.string_width(entry.subtext), text_width);
			float tw = 0.0f;
			ui.draw_text_block(container(), entry.text, text_left + icon_offset, line_y, std::max(0.0f, text_width - icon_offset - sw - gutter),
					ui_text_flow::justify::left, ui_text_flow::wrap::truncate, vorn_ui_manager::draw_mode::normal, fg, bg, &tw);
			ui.draw_text_block(container(), entry.subtext, text_left + icon_offset + tw, line_y, std::max(0.0f, text_width - icon_offset - tw),
					ui_text_flow::justify::right, ui_text_flow::wrap::never, vorn_ui_manager::draw_mode::normal, fg, bg);
		}
	}

	// the extra items below the list
	float extra_y = visible_top + float(lines) * lh;
	// The fixed items start right below the last drawn line, so they move up when the list is
	// shorter than the window.
	for (int n = available; n < count; ++n, extra_y += lh)
	{
		menu_entry const &entry = items()[n];
		bool const hovered = hovered_line(extra_y);
		if (hovered && is_selectable(entry))
			m_hover = n;
		u32 fg = colors.text_color();
		u32 bg = colors.text_bg_color();
		if ((n == selected_index()) && (m_focus == FOCUS_LIST))
		{
			highlight_box(hit_x0 + 0.01f, extra_y, hit_x1 - 0.01f, extra_y + lh, 0xffffffff);
			fg = SELECTED_TEXT;
		}
		else if (n == m_hover)
		{
			draw_highlight_quad(hit_x0, extra_y, hit_x1, extra_y + lh, colors.mouseover_bg_color());
			fg = colors.mouseover_color();
			bg = colors.mouseover_bg_color();
		}
		if (entry.type == MENU_SEPARATOR_ITEM)
			container().draw_line(L, extra_y + 0.5f * lh, L + W, extra_y + 0.5f * lh, LINE_WIDTH, rgb_t(colors.text_color()), FLAGS_ALPHA);
		else
			ui.draw_text_block(container(), entry.text, text_left, extra_y, text_width,
					ui_text_flow::justify::center, ui_text_flow::wrap::truncate, vorn_ui_manager::draw_mode::normal, fg, bg);
	}

	draw_right_panel(R, y1, R + rpw, y2);

	void *const selref = ((selected_index() >= 0) && (selected_index() < count)) ? items()[selected_index()].ref : nullptr;
	draw_extra(selref, extra_top(), extra_bottom(), lr, y1, 1.0f - lr, y2);

	// Counts the rows that show items, leaving out the arrows: 20 lines with both arrows give 18.
	// The page and scroll steps are built on this number.
	m_window_items = lines - (show_down ? 1 : 0) - (show_up ? 1 : 0);

	if (flags & PROCESS_PASSIVE)
	{
		// A passive menu is dimmed. A brightness of 0.65 gives an alpha of 89, and a brightness
		// above 1 gives a negative alpha and no dimming.
		float const brightness = machine().options().value_float("pause_brightness");
		float const alpha = (1.0f - brightness) * 255.0f;
		if (alpha >= 0.0f)
			container().draw_quad(0.0f, 0.0f, 1.0f, 1.0f, rgb_t(u8(std::min(alpha, 255.0f)), 0, 0, 0), nullptr, FLAGS_ALPHA);
	}
}

void menu_select_launch::draw_panel_arrow(float x1, float y1, float x2, float y2, bool point_right, int code)
{
	float const aspect = machine().render().container_aspect(&container());
	float const strip = x2 - x1;
	float const mid = (y1 + y2) * 0.5f;
	float const arrow_width = 0.4f * strip * aspect;
	float const cx = (x1 + x2) * 0.5f;
	u32 colour = ui().colors().text_color();
	// The whole strip reacts to the pointer, not just the arrow drawn in it.
	if (pointer_valid() && (pointer_x() >= x1) && (pointer_x() < x2) && (pointer_y() >= y1) && (pointer_y() < y2))
	{
		colour = ui().colors().mouseover_color();
		m_hover = code;
	}
	draw_arrow(cx - arrow_width * 0.5f, mid + 0.1f * strip, cx + arrow_width * 0.5f, mid + 0.9f * strip, colour, point_right ? ORIENT_RIGHT : ORIENT_LEFT);
}

void menu_select_launch::draw_collapsed_left_panel(float x1, float y1, float x2, float y2)
{
	ui().draw_bordered_box(container(), x1, y1, x2, y2, PANEL_COLOUR);
	draw_panel_arrow(x1, y1, x2, y2, true, HOVER_LEFT_PANEL);
}

// Draws one row per filter and returns the x position where the list's text may begin. The filter
// types must run from 0 to COUNT - 1, because the row number doubles as the type, as
// m_filter_highlight and as the offset from HOVER_FILTER_FIRST.
template <typename Filter>
float menu_select_launch::draw_left_panel(typename Filter::type current, std::map<typename Filter::type, typename Filter::ptr> const &filters, float x1, float y1, float x2, float y2)
{
	vorn_ui_manager &ui = this->ui();
	ui_colors const &colors = ui.colors();
	float const aspect = machine().render().container_aspect(&container());
	float const tb = ui.box_tb_border();
	float const lr = tb * aspect;
	if (!left_panel_shown())
	{
		draw_collapsed_left_panel(x1, y1, x2, y2);
		return x2 + lr;
	}

	constexpr int N = int(Filter::COUNT);
	float const text_size = ui.options().value_float("infos_text_size");
	float const lh = ui.line_height();
	float pitch = lh * text_size;
	// Twenty rows of 0.04 do not fit into 0.6, so the pitch becomes 0.03. The text size stays as
	// it was, so the rows just move closer together.
	if (float(N) * pitch > y2 - y1 - 2.0f * tb)
		pitch = (y2 - y1 - 2.0f * tb) / float(N);
	float const indent = ui.string_width(render_font::substitute_command_glyphs("_# "), text_size);

	float width = 0.0f;
	for (int j = 0; j < N; ++j)
		width = std::max(width, ui.string_width(Filter::display_name_of(typename Filter::type(j)), text_size) + indent);
	float const box_right = x1 + width + 2.0f * lr;
	ui.draw_bordered_box(container(), x1, y1, box_right, y2, colors.background_color());

	// The current filter may have no object in the map yet. In that case the loop below marks its
	// row with the arrow glyph itself.
	auto const found = filters.find(current);
	Filter const *const active = (found != filters.end()) ? found->second.get() : nullptr;
	float y = y1 + tb;
	for (int j = 0; j < N; ++j, y += pitch)
	{
		auto const which = typename Filter::type(j);
		std::string const name = Filter::display_name_of(which);
		std::string text;
		if (active)
			text = active->menu_label(which);
		else
			text = ((which == current) ? render_font::substitute_command_glyphs("_> ") : std::string()) + name;
		// A label equal to the plain name carries no marker, so it is indented to line up with the
		// marked ones.
		float const x = x1 + lr + ((text == name) ? indent : 0.0f);
		u32 fg = colors.text_color();
		u32 bg = colors.text_bg_color();
		if (pointer_valid() && (pointer_x() >= x1 + lr) && (pointer_x() < box_right - lr) && (pointer_y() >= y) && (pointer_y() < y + pitch))
		{
			fg = colors.mouseover_color();
			bg = colors.mouseover_bg_color();
			draw_highlight_quad(x1 + lr, y, box_right - lr, y + pitch, bg);
			m_hover = HOVER_FILTER_FIRST + j;
		}
		else if ((j == m_filter_highlight) && (m_focus == FOCUS_FILTERS))
		{
			highlight_box(x1 + lr, y, box_right - lr, y + pitch, 0xffffffff);
			fg = SELECTED_TEXT;
		}
		ui.draw_text_block(container(), text, x, y, box_right - lr - x, ui_text_flow::justify::left, ui_text_flow::wrap::never,
				vorn_ui_manager::draw_mode::normal, fg, bg, nullptr, nullptr, text_size);
	}

	ui.draw_bordered_box(container(), box_right, y1, box_right + 2.0f * lr, y2, PANEL_COLOUR);
	draw_panel_arrow(box_right, y1, box_right + 2.0f * lr, y2, false, HOVER_LEFT_PANEL);
	return box_right + 2.0f * lr + lr;
}

// The template's body is in this source file, so menus in other sources can link against it just
// for the types instantiated here. A new filter type needs its own line.
template float menu_select_launch::draw_left_panel<machine_filter>(machine_filter::type, std::map<machine_filter::type, machine_filter::ptr> const &, float, float, float, float);
template float menu_select_launch::draw_left_panel<software_filter>(software_filter::type, std::map<software_filter::type, software_filter::ptr> const &, float, float, float, float);

void menu_select_launch::draw_right_panel(float x1, float y1, float x2, float y2)
{
	float const aspect = machine().render().container_aspect(&container());
	float const lr = ui().box_tb_border() * aspect;
	bool const shown = right_panel_shown();
	ui().draw_bordered_box(container(), x1, y1, x2, y2, PANEL_COLOUR);
	// When the panel is shown, the arrow strip takes two borders of its width; when collapsed, the
	// strip is the entire panel.
	float const strip_right = shown ? (x1 + 2.0f * lr) : x2;
	draw_panel_arrow(x1, y1, strip_right, y2, shown, HOVER_RIGHT_PANEL);
	if (!shown)
		return;
	float const below = draw_right_panel_tabs(strip_right, y1, x2, y2);
	if (selection_panel_state::get().right_panel_tab == 1)
		draw_info_panel(strip_right, below, x2, y2);
	else
		draw_art_panel(strip_right, below, x2, y2);
}

// Draws the two tab titles and returns the y position where the panel's content starts.
float menu_select_launch::draw_right_panel_tabs(float x1, float y1, float x2, float y2)
{
	vorn_ui_manager &ui = this->ui();
	ui_colors const &colors = ui.colors();
	float const lh = ui.line_height();
	ui.draw_bordered_box(container(), x1, y1, x2, y2, colors.background_color());
	float const half = (x2 - x1) * 0.5f;
	std::string const titles[2] = { lang_translate("Images"), lang_translate("Infos") };
	float size = 1.0f;
	// Both titles use the smaller of the two scales. A half of 0.14 and a title of 0.17 give about
	// 0.78. The added 0.01 also keeps the divisor above zero.
	for (std::string const &title : titles)
		size = std::min(size, half / (ui.string_width(title) + 0.01f));
	container().draw_line(x1 + half, y1, x1 + half, y1 + lh, LINE_WIDTH, rgb_t(colors.border_color()), FLAGS_ALPHA);
	u8 const chosen = selection_panel_state::get().right_panel_tab;
	for (int i = 0; i < 2; ++i)
	{
		float const tx0 = x1 + half * float(i);
		float const tx1 = tx0 + half;
		u32 fg = colors.text_color();
		u32 bg = colors.text_bg_color();
		bool const hovered = pointer_valid() && (i != chosen) && (pointer_x() >= tx0) && (pointer_x() < tx1) && (pointer_y() >= y1) && (pointer_y() < y1 + lh);
		if (hovered)
		{
			fg = colors.mouseover_color();
			bg = colors.mouseover_bg_color();
			// This relies on the hover code for the second tab directly following that of the
			// first. process_ui_events subtracts the same base to get the tab number back.
			m_hover = HOVER_TAB_IMAGES + i;
		}
		if (i != chosen)
		{
			// The line is drawn under the unchosen tab alone, so the chosen one looks joined to
			// the panel below.
			container().draw_line(tx0, y1 + lh, tx1, y1 + lh, LINE_WIDTH, rgb_t(colors.border_color()), FLAGS_ALPHA);
			if (!hovered)
				fg = colors.clone_color();
		}
		if ((m_focus == FOCUS_TABS) && (i == chosen))
		{
			highlight_box(tx0 + 0.002f, y1 + 0.002f, tx1 - 0.002f, y1 + lh - 0.002f, 0xffffffff);
			fg = SELECTED_TEXT;
		}
		else if (hovered)
		{
			ui.draw_bordered_box(container(), tx0 + 0.002f, y1 + 0.002f, tx1 - 0.002f, y1 + lh - 0.002f, colors.mouseover_bg_color(), colors.mouseover_bg_color());
		}
		ui.draw_text_block(container(), titles[i], tx0, y1, half, ui_text_flow::justify::center, ui_text_flow::wrap::never,
				vorn_ui_manager::draw_mode::normal, fg, bg, nullptr, nullptr, size);
	}
	return y1 + lh + 0.002f;
}


//**************************************************************************
//  HEADER, TOOL BAR AND FOOTER
//**************************************************************************

void menu_select_launch::draw_extra(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	vorn_ui_manager &ui = this->ui();
	ui_colors const &colors = ui.colors();
	float const aspect = machine().render().container_aspect(&container());
	float const tb = ui.box_tb_border();
	float const lr = tb * aspect;
	float const lh = ui.line_height();
	float const lw = lh * aspect;

	std::string title[3];
	compose_title_lines(title[0], title[1], title[2]);
	std::vector<std::string> header;
	// Empty title lines are dropped here, while the footer passes all four of its lines on.
	for (std::string &line : title)
		if (!line.empty())
			header.push_back(std::move(line));
	draw_text_box(header, x1, x2, y1 - top, y1 - 3.0f * tb - lh, ui_text_flow::justify::center, ui_text_flow::wrap::never, true, colors.text_color(), colors.background_color(), 1.0f);

	// The bar is one line plus two borders high, so its buttons come out exactly one line high.
	draw_toolbar(x1, y1 - 3.0f * tb - lh, x2, y1 - tb);

	// the footer
	ui_software_info const *software = nullptr;
	ui_system_info const *system = nullptr;
	selected_entry(software, system);
	std::string lines[4];
	u32 background = colors.background_color();
	bool favorite = false;
	favorites_store *const favorites = ui_host::current() ? ui_host::current()->favorites() : nullptr;
	// A "start empty" record has no software details to show, so it falls through to the system
	// branch and uses its driver.
	if (software && !software->startempty)
	{
		lines[0] = describe_selection(software, system);
		lines[1] = util::string_format(lang_translate("%1$s, %2$s"), software->year, software->publisher);
		if (software->parentname.empty())
			lines[2] = lang_translate("Software is parent");
		else
			lines[2] = util::string_format(lang_translate("Software is clone of: %1$s"), !software->parentlongname.empty() ? software->parentlongname : software->parentname);
		if (software->supported == 2)
		{
			lines[3] = lang_translate("Supported: No");
			background = 0xefb20000;
		}
		else if (software->supported == 1)
		{
			lines[3] = lang_translate("Supported: Partial");
			background = 0xefcc7a28;
		}
		else
		{
			lines[3] = lang_translate("Supported: Yes");
			background = 0xef0a660a;
		}
		favorite = favorites && favorites->contains(*software);
	}
	else if (system || (software && software->driver))
	{
		// The system record takes precedence. The software's driver is used just when no system
		// came with it.
		game_driver const &driver = system ? *system->driver : *software->driver;
		lines[0] = util::string_format(lang_translate("%1$s, %2$s"), driver.year, driver.manufacturer);
		int const parent = system_list::find_index(driver.parent);
		// The tests must stay in this order: the driver may be looked up by index only after a
		// negative index has been ruled out. A system whose parent is a BIOS root is shown as a
		// parent itself.
		bool const is_parent = (std::strcmp(driver.parent, "0") == 0) || (parent < 0) || (system_list::driver(parent).flags & MACHINE_IS_BIOS_ROOT);
		if (is_parent)
			lines[1] = lang_translate("System is parent");
		else
			lines[1] = util::string_format(lang_translate("System is clone of: %1$s"), (system && !system->parent_display_name.empty()) ? system->parent_display_name : std::string(system_list::driver(parent).type.fullname));
		machine_info const &info = get_machine_info(driver);
		// The first match wins, so a system that does not work is not also reported for its
		// protection.
		if (info.flags & 0x40)
			lines[2] = lang_translate("Overall: NOT WORKING");
		else if ((info.unemulated | info.imperfect) & 0x1)
			lines[2] = lang_translate("Overall: Unemulated Protection");
		else
			lines[2] = lang_translate("Overall: Working");
		if (info.unemulated & 0x4)
			lines[3] = lang_translate("Graphics: Unimplemented, ");
		else if ((info.imperfect & (0x4 | 0x8)) || (info.unemulated & 0x8))
			lines[3] = lang_translate("Graphics: Imperfect, ");
		else
			lines[3] = lang_translate("Graphics: OK, ");
		if (driver.flags & MACHINE_NO_SOUND_HW)
			lines[3] += lang_translate("Sound: None");
		else if (info.unemulated & 0x10)
			lines[3] += lang_translate("Sound: Unimplemented");
		else if (info.imperfect & 0x10)
			lines[3] += lang_translate("Sound: Imperfect");
		else
			lines[3] += lang_translate("Sound: OK");
		background = info.status_colour;
		if (favorites)
			favorite = software ? favorites->contains(*software) : favorites->contains_system(driver);
	}
	else
	{
		lines[0] = util::string_format(lang_translate("%1$s %2$s"), application_name(), build_version_string());
		std::string_view const notice = build_notice_text();
		std::size_t const first = notice.find('\n');
		std::size_t const last = notice.rfind('\n');
		if (first == std::string_view::npos)
		{
			lines[1] = notice;
		}
		else
		{
			lines[1] = notice.substr(0, first);
			if (last != first)
				lines[2] = notice.substr(first + 1, last - first - 1);
			lines[3] = notice.substr(last + 1);
		}
	}
	draw_text_box(std::vector<std::string>(std::begin(lines), std::end(lines)), x1, x2, y2 + tb, y2 + bottom, ui_text_flow::justify::center, ui_text_flow::wrap::never, true, colors.text_color(), background, 1.0f);
	if (favorite)
	{
		// The favourite mark has the same size as the tool bar's buttons, so both ask the cache
		// for pictures of one size.
		m_cache.cache_toolbar(lw, lh);
		container().draw_quad(x1 + lr, y2 + 2.0f * tb, x1 + lr + lw, y2 + 2.0f * tb + lh, rgb_t(0xffffffff), m_cache.toolbar_texture(0), FLAGS_ALPHA);
	}
}

void menu_select_launch::draw_toolbar(float x1, float y1, float x2, float y2)
{
	vorn_ui_manager &ui = this->ui();
	float const aspect = machine().render().container_aspect(&container());
	float const tb = ui.box_tb_border();
	float const lr = tb * aspect;
	float const lh = ui.line_height();
	ui.draw_bordered_box(container(), x1, y1, x2, y2, PANEL_COLOUR);

	float const inner_x1 = x1 + lr;
	float const inner_x2 = x2 - lr;
	float const button_h = y2 - y1 - 2.0f * tb;
	float const button_w = button_h * aspect;
	float const by = y1 + tb;
	m_cache.cache_toolbar(button_w, button_h);

	// The numbers are shared: they index the pictures and TOOL_TIPS, and are added to
	// HOVER_TOOL_FAVORITE to form the hover code. Reordering one of these means reordering the
	// others. Software lists offer neither the export nor the audit.
	std::vector<int> buttons;
	if (m_is_swlist)
		buttons = { 0, 3 };
	else
		buttons = { 0, 1, 2, 3 };
	ui_software_info const *software = nullptr;
	ui_system_info const *system = nullptr;
	selected_entry(software, system);
	bool const have_entry = software || system;

	float const row = float(buttons.size()) * button_w + float(buttons.size() - 1) * 0.5f * button_w;
	float const back_x = inner_x2 - button_w;
	// Four buttons with half-button gaps take 5.5 button widths. The row is centred unless that
	// would bring it closer than half a button to the back button.
	float x = std::min((inner_x1 + inner_x2 - row) * 0.5f, back_x - 0.5f * button_w - row);
	auto const hovered = [&] (float bx) { return pointer_valid() && (pointer_x() >= bx) && (pointer_x() < bx + button_w) && (pointer_y() >= by) && (pointer_y() < by + button_h); };
	for (int const index : buttons)
	{
		// Export and audit work on no particular entry, so they stay enabled without a selection.
		// A disabled button still shows its tool tip but gives no hover code.
		bool const enabled = (index == 1) || (index == 2) || have_entry;
		bool const over = hovered(x);
		container().draw_quad(x, by, x + button_w, by + button_h, rgb_t((over && enabled) ? 0xffffffff : TOOL_TINT), m_cache.toolbar_texture(index), FLAGS_ALPHA);
		if (over)
		{
			if (enabled)
				m_hover = HOVER_TOOL_FAVORITE + index;
			ui.draw_text_in_box(container(), lang_translate(TOOL_TIPS[index]), ui_text_flow::justify::center, x + button_w * 0.5f, y2 + lh, ui.colors().background_color());
		}
		x += 1.5f * button_w;
	}

	// The last button leaves the program just when this is not a software list and the stack has a
	// root menu. Otherwise it goes back one menu.
	bool const exit = !m_is_swlist && state().stack_has_root_menu();
	bool const over = hovered(back_x);
	container().draw_quad(back_x, by, back_x + button_w, by + button_h, rgb_t(over ? 0xffffffff : TOOL_TINT), m_cache.toolbar_texture(exit ? 5 : 4), FLAGS_ALPHA);
	if (over)
	{
		m_hover = HOVER_TOOL_BACK;
		ui.draw_text_in_box(container(), exit ? lang_translate("Exit") : lang_translate("Return to Previous Menu"), ui_text_flow::justify::right, 1.0f - lr, y2 + lh, ui.colors().background_color());
	}
}


//**************************************************************************
//  INPUT
//**************************************************************************

bool menu_select_launch::step_filter_highlight(int key, int last)
{
	// The four keys report true even when the filters lack the focus, so the caller must not take
	// that as a sign of movement. The highlight stops at either end and does not wrap around.
	switch (key)
	{
	case IPT_UI_UP:
		if (m_focus == FOCUS_FILTERS)
			m_filter_highlight = std::max(0, m_filter_highlight - 1);
		return true;
	case IPT_UI_DOWN:
		if (m_focus == FOCUS_FILTERS)
			m_filter_highlight = std::min(last, m_filter_highlight + 1);
		return true;
	case IPT_UI_HOME:
		if (m_focus == FOCUS_FILTERS)
			m_filter_highlight = 0;
		return true;
	case IPT_UI_END:
		if (m_focus == FOCUS_FILTERS)
			m_filter_highlight = last;
		return true;
	default:
		return false;
	}
}

void menu_select_launch::arm_pointer_repeat()
{
	running_machine &mach = machine();
	s64 const now = mach.ui_input().ticks_now();
	// The first repeat comes after half a second and later ones after a quarter, because
	// m_repeat_time is zero until the first press has armed it. process_ui_events sets it back to
	// zero when the button is released or the pointer leaves the arrows.
	s64 const period = mach.ui_input().ticks_per_second() / (m_repeat_time ? 4 : 2);
	m_repeat_time = now + period;
	m_pointer_repeat = true;
}

// Returns true when the search text changed, which tells the caller to rebuild the list.
bool menu_select_launch::search_char(char32_t ch)
{
	if ((ch == 8) || (ch == 127))
	{
		if (m_search.empty())
			return false;
		char const *const end = m_search.data() + m_search.size();
		// The step back covers a whole UTF-8 character, so erasing a two-byte letter does not
		// leave half of it behind.
		char const *const back = utf8_step_back(end);
		m_search.resize(std::size_t(back - m_search.data()));
		return true;
	}
	if ((ch >= 32) && unicode_char_is_printable(ch))
	{
		char buffer[8];
		int const length = utf8_encode_char(buffer, sizeof(buffer), ch);
		if (length > 0)
		{
			m_search.append(buffer, std::size_t(length));
			return true;
		}
	}
	return false;
}

void menu_select_launch::process_ui_events(u32 flags, menu_action &action)
{
	ui_input_manager &input = machine().ui_input();
	if (m_pointer_repeat)
	{
		s32 px, py;
		bool button;
		render_target *const target = input.find_mouse(&px, &py, &button);
		// The repeat ends when the button is up, the pointer is on no target or it has left both
		// arrows.
		if (!target || !button || ((m_hover != HOVER_LIST_UP) && (m_hover != HOVER_LIST_DOWN)))
		{
			m_pointer_repeat = false;
			m_repeat_time = 0;
		}
		else if (input.ticks_now() >= m_repeat_time)
		{
			// The press is queued and taken by the loop below in the same call. Its arrow case
			// scrolls and arms the next repeat.
			input.queue_mouse_down(target, px, py);
		}
	}

	bool search_changed = false;
	ui_input_event event;
	int const count = item_count();
	selection_panel_state &panels = selection_panel_state::get();
	bool stop = false;
	// Events left over after a stop stay queued for a later call, so they are not applied before
	// the action has been handled.
	while (!stop && input.take_event(event))
	{
		switch (event.event_type)
		{
		case ui_input_event::type::MOUSE_DOWN:
			if (m_error)
			{
				action.key = ACTION_ERROR_PRESS;
				stop = true;
				break;
			}
			if ((m_hover >= 0) && (m_hover < count))
			{
				// The list entry has to be remembered before the index changes. Afterwards
				// selected_ref() would give the fixed item.
				if ((m_hover >= m_available_items) && selection_in_list())
					m_prev_selected = selected_ref();
				set_selected_index(m_hover);
				m_focus = FOCUS_LIST;
				break;
			}
			switch (m_hover)
			{
			case HOVER_INFO_UP:
				// Paging keeps three lines in view: with 20 visible lines the text moves by 17.
				m_info_top -= m_right_visible_lines - 3;
				break;
			case HOVER_INFO_DOWN:
				m_info_top += m_right_visible_lines - 3;
				break;
			case HOVER_SELECTOR_LEFT:
				action.key = IPT_UI_LEFT;
				break;
			case HOVER_SELECTOR_RIGHT:
				action.key = IPT_UI_RIGHT;
				break;
			case HOVER_LIST_UP:
				set_selected_index(std::max(0, selected_index() - m_window_items));
				// The step makes the pages join up. With 20 lines and top at 40, items 41 to 58
				// are visible, and moving by 18 shows 23 to 40. At the list's end one more row
				// holds an item, and the extra 1 makes up for it. draw_menu corrects a negative
				// result.
				m_first_visible += ((m_first_visible + m_window_lines == m_available_items) ? 1 : 0) - m_window_items;
				arm_pointer_repeat();
				break;
			case HOVER_LIST_DOWN:
				// From the top, items 0 to 18 are visible in 20 lines. The window moves by 18 and
				// a selection of 0 moves by 19, which lands on the first item not yet seen.
				set_selected_index(std::min(m_available_items - 1, selected_index() + m_window_lines - 2 + ((selected_index() == 0) ? 1 : 0)));
				m_first_visible += m_window_lines - 2;
				arm_pointer_repeat();
				break;
			case HOVER_TOOL_FAVORITE:
				action.key = IPT_UI_FAVORITES;
				stop = true;
				break;
			case HOVER_TOOL_AUDIT:
				action.key = IPT_UI_AUDIT;
				stop = true;
				break;
			case HOVER_TOOL_EXPORT:
				export_displayed_list();
				stop = true;
				break;
			case HOVER_TOOL_INFO:
				show_dats_view();
				stop = true;
				break;
			case HOVER_TOOL_BACK:
				action.key = IPT_UI_CANCEL;
				cancel_and_pop();
				stop = true;
				break;
			case HOVER_RIGHT_PANEL:
				// A panel about to be hidden must not keep the focus, or the keys would act on
				// something no longer on screen.
				if ((m_focus == FOCUS_TABS) || (m_focus == FOCUS_PANEL))
				{
					m_focus = FOCUS_LIST;
					select_prev();
				}
				// Toggles the right panel and keeps the left one: 0 and 2 change places, as do 1
				// and 3. The left panel's toggle below swaps 0 with 1 and 2 with 3.
				selection_panel_mode = u16((selection_panel_mode == 0) ? 2 : (selection_panel_mode == 1) ? 3 : (selection_panel_mode == 2) ? 0 : 1);
				break;
			case HOVER_LEFT_PANEL:
				if (m_focus == FOCUS_FILTERS)
				{
					m_focus = FOCUS_LIST;
					select_prev();
				}
				selection_panel_mode = u16((selection_panel_mode == 0) ? 1 : (selection_panel_mode == 1) ? 0 : (selection_panel_mode == 2) ? 3 : 2);
				break;
			case HOVER_TAB_IMAGES:
			case HOVER_TAB_INFOS:
				panels.right_panel_tab = u8(m_hover - HOVER_TAB_IMAGES);
				stop = true;
				break;
			default:
				if ((m_hover >= HOVER_FILTER_FIRST) && (m_hover <= HOVER_FILTER_LAST))
				{
					// open_filter_menu takes no argument, so the clicked row is left in the
					// highlight before the call.
					m_filter_highlight = m_hover - HOVER_FILTER_FIRST;
					open_filter_menu();
					stop = true;
				}
				break;
			}
			break;

		case ui_input_event::type::MOUSE_RDOWN:
			// A secondary press works on list entries alone, not on the fixed items.
			if ((m_hover >= 0) && (m_hover < count - m_skip_main_items))
			{
				set_selected_index(m_hover);
				m_prev_selected = selected_ref();
				m_focus = FOCUS_LIST;
				action.key = ACTION_SECONDARY_PRESS;
				stop = true;
			}
			break;

		case ui_input_event::type::MOUSE_DOUBLE_CLICK:
			if ((m_hover >= 0) && (m_hover < count))
			{
				set_selected_index(m_hover);
				action.key = IPT_UI_SELECT;
			}
			stop = true;
			break;

		case ui_input_event::type::MOUSE_WHEEL:
			{
				int const n = event.num_lines;
				if ((m_hover >= 0) && (m_hover < count - m_skip_main_items) && !m_error)
				{
					int const selected = selected_index();
					if (event.zdelta > 0)
					{
						if (selection_in_list() && (selected != 0))
						{
							int const next = std::max(0, selected - n);
							set_selected_index(next);
							// In a scrolled list the first item sits below the arrow row. With top
							// at 10 the first visible item is 11, so going from 12 to 9 scrolls
							// the window to 7.
							if (next < m_first_visible + ((m_first_visible != 0) ? 1 : 0))
								m_first_visible -= n;
						}
					}
					else if (selected < m_available_items - 1)
					{
						int const next = std::min(selected + n, m_available_items - 1);
						set_selected_index(next);
						// The same test at the lower end: with top at 10 and 18 item rows, 28 is
						// the last visible item, and reaching 29 scrolls.
						if (next >= m_first_visible + m_window_items + ((m_first_visible != 0) ? 1 : 0))
							m_first_visible += n;
					}
				}
				else if (m_hover == HOVER_INFO_TEXT)
				{
					m_info_top += (event.zdelta > 0) ? -n : n;
				}
			}
			break;

		case ui_input_event::type::IME_CHAR:
			{
				int key = 0;
				if (check_exclusive_key(key, IPT_UI_FOCUS_NEXT, 0) || check_exclusive_key(key, IPT_UI_FOCUS_PREV, 0))
				{
					// a character of the focus key: the key handling moves the focus
					m_pending_key = key;
					stop = true;
					break;
				}
				if (m_error)
				{
					action.key = ACTION_ERROR_CHAR;
					stop = true;
					break;
				}
				// Characters typed before the list is ready are dropped.
				if (list_ready() && search_char(event.ch))
				{
					search_changed = true;
					// a pointer event after the typing acts on the new list
					ui_input_event next;
					// Peeking leaves the event in the queue, so the next call handles it after the
					// items have been cleared.
					if (input.peek_event(next))
					{
						switch (next.event_type)
						{
						case ui_input_event::type::MOUSE_DOWN:
						case ui_input_event::type::MOUSE_RDOWN:
						case ui_input_event::type::MOUSE_DOUBLE_CLICK:
						case ui_input_event::type::MOUSE_WHEEL:
							stop = true;
							break;
						default:
							break;
						}
					}
				}
			}
			break;

		default:
			break;
		}
	}

	// The items are cleared once after the loop, so several characters typed together cause one
	// rebuild.
	if (search_changed)
		clear_items(0);
}

void menu_select_launch::process_key_input(u32 flags, int &key)
{
	ui_input_manager &input = machine().ui_input();
	// A focus key caught as a character is picked up here, unless the events already produced
	// another key. The exchange makes sure it acts once.
	if (!key)
		key = std::exchange(m_pending_key, 0);
	// A key set by a pointer event goes straight to the handler. The focus keys carry on, since
	// they are dealt with further down.
	if (key && (key != IPT_UI_FOCUS_NEXT) && (key != IPT_UI_FOCUS_PREV))
		return;
	if (!item_count())
		return;

	if (!key && input.pressed(IPT_UI_SELECT))
	{
		key = IPT_UI_SELECT;
		// The key stays set after the filter menu opens, so the caller still sees the selection.
		if (!m_error && (m_focus == FOCUS_FILTERS))
			open_filter_menu();
		return;
	}

	if (!key && input.pressed(IPT_UI_CANCEL))
	{
		key = IPT_UI_CANCEL;
		// Cancel works in layers. An open error box leaves the key to the handler, then a search
		// text is cleared, and only with neither present does the menu close.
		if (m_error)
			return;
		if (!m_search.empty())
		{
			m_search.clear();
			clear_items(2);
			return;
		}
		cancel_and_pop();
		return;
	}

	fix_selection(1);

	int const speed = (flags & PROCESS_LR_REPEAT) ? 6 : 0;
	if (check_exclusive_key(key, IPT_UI_LEFT, speed) || check_exclusive_key(key, IPT_UI_RIGHT, speed))
	{
		// with the tabs focused the key chooses a tab; otherwise it steps the
		// artwork kind, information source or filter choice in handle
		if (m_focus == FOCUS_TABS)
		{
			selection_panel_state::get().right_panel_tab = (key == IPT_UI_LEFT) ? 0 : 1;
			// The tab has already changed, so the key is cleared to keep the handler from acting
			// on it as well.
			key = 0;
		}
		return;
	}

	bool const left_shown = left_panel_shown();
	bool const right_shown = right_panel_shown();
	bool const right_focused = right_shown && ((m_focus == FOCUS_TABS) || (m_focus == FOCUS_PANEL));
	int const available = m_available_items;
	int const selected = selected_index();

	if (check_exclusive_key(key, IPT_UI_UP, 6))
	{
		if (left_shown && (m_focus == FOCUS_FILTERS))
			return;
		if (right_focused)
		{
			--m_info_top;
			return;
		}
		// Index available holds the separator, so up stops at available + 1, the first fixed item
		// after it. The way back into the list is the focus key.
		if ((selected != 0) && (selected != available + 1) && !m_error)
		{
			set_selected_index(selected - 1);
			// With top at 10, item 11 is the first one visible. Moving from 11 to 10 must scroll
			// to 9, or the selection would lie under the arrow.
			if ((selected == m_first_visible + 1) && (m_first_visible != 0))
				--m_first_visible;
		}
	}
	if (check_exclusive_key(key, IPT_UI_DOWN, 6))
	{
		if (left_shown && (m_focus == FOCUS_FILTERS))
			return;
		if (right_focused)
		{
			++m_info_top;
			return;
		}
		if ((selected != item_count() - 1) && (selected != available - 1) && !m_error)
		{
			set_selected_index(selected + 1);
			// With top at 0 and 19 item rows, leaving item 18 scrolls by one. In a scrolled list
			// the arrow row shifts the limit: with top at 10 and 18 rows it is 28.
			if (selected + ((m_first_visible == 0) ? 1 : 0) == m_first_visible + m_window_items)
				++m_first_visible;
		}
	}
	if (check_exclusive_key(key, IPT_UI_PAGE_UP, 6))
	{
		if (right_focused)
		{
			m_info_top += 3 - m_right_visible_lines;
			return;
		}
		if (selection_in_list() && !m_error)
		{
			set_selected_index(std::max(0, selected - m_window_items));
			// The same step as a press on the list's up arrow, and page down below matches the
			// down arrow, so both inputs have to change together.
			m_first_visible += ((available == m_window_lines + m_first_visible) ? 1 : 0) - m_window_items;
		}
	}
	if (check_exclusive_key(key, IPT_UI_PAGE_DOWN, 6))
	{
		if (right_focused)
		{
			m_info_top += m_right_visible_lines - 3;
			return;
		}
		if (selection_in_list() && !m_error)
		{
			m_first_visible += m_window_lines - 2;
			set_selected_index(std::min(available - 1, selected + m_window_lines - 2 + ((selected == 0) ? 1 : 0)));
		}
	}
	if (check_exclusive_key(key, IPT_UI_HOME, 0))
	{
		if (left_shown && (m_focus == FOCUS_FILTERS))
			return;
		if (right_focused)
		{
			m_info_top = 0;
			return;
		}
		if (selection_in_list() && !m_error)
			jump_to_first();
	}
	if (check_exclusive_key(key, IPT_UI_END, 0))
	{
		if (left_shown && (m_focus == FOCUS_FILTERS))
			return;
		if (right_focused)
		{
			m_info_top = m_info_lines;
			return;
		}
		if (selection_in_list() && !m_error)
		{
			set_selected_index(available - 1);
			// This is deliberately too far down. draw_menu pulls it back so that the last page is
			// full.
			m_first_visible = available - 1;
		}
	}

	u16 const status = selection_panel_mode;
	bool const extra = m_skip_main_items > 0;
	// The focus goes from the list to the fixed items, the filters, the tabs, the panel and back
	// to the list, skipping hidden panels. A key that arrived as a character is already set and
	// passes the first test.
	if ((key == IPT_UI_FOCUS_NEXT) || check_exclusive_key(key, IPT_UI_FOCUS_NEXT, 12))
	{
		if (!m_error)
		{
			if (m_focus == FOCUS_LIST)
			{
				if (selected_index() >= available)
				{
					if (status == 3)
						select_prev();
					else
						m_focus = (status == 1) ? FOCUS_TABS : FOCUS_FILTERS;
				}
				else if (extra || (status != 3))
				{
					m_prev_selected = selected_ref();
					set_selected_index(available + 1);
				}
			}
			else if (m_focus == FOCUS_FILTERS)
			{
				if (status == 2)
				{
					m_focus = FOCUS_LIST;
					select_prev();
				}
				else
				{
					m_focus = FOCUS_TABS;
				}
			}
			else if (m_focus == FOCUS_TABS)
			{
				m_focus = FOCUS_PANEL;
			}
			else
			{
				m_focus = FOCUS_LIST;
				select_prev();
			}
		}
	}
	else if ((key == IPT_UI_FOCUS_PREV) || check_exclusive_key(key, IPT_UI_FOCUS_PREV, 12))
	{
		if (!m_error)
		{
			if (m_focus == FOCUS_LIST)
			{
				if (selected_index() >= available)
				{
					select_prev();
				}
				else if (extra || (status != 3))
				{
					// The entry is remembered before the focus leaves, so that select_prev can
					// find it again.
					m_prev_selected = selected_ref();
					if (status == 3)
						set_selected_index(available + 1);
					else
						m_focus = (status == 2) ? FOCUS_FILTERS : FOCUS_PANEL;
				}
			}
			else if (m_focus == FOCUS_FILTERS)
			{
				m_focus = FOCUS_LIST;
				if (extra)
					set_selected_index(available + 1);
				else
					select_prev();
			}
			else if (m_focus == FOCUS_TABS)
			{
				if (status == 1)
				{
					m_focus = FOCUS_LIST;
					set_selected_index(available + 1);
				}
				else
				{
					m_focus = FOCUS_FILTERS;
				}
			}
			else
			{
				m_focus = FOCUS_TABS;
			}
		}
	}

	if (!m_error && input.pressed(IPT_UI_TOGGLE_CHEAT))
	{
		ui().toggle_cheats();
	}

	if (!m_error && list_ready() && input.pressed(IPT_UI_PASTE))
	{
		if (paste_clipboard_text(machine(), m_search))
			clear_items(0);
	}

	// Keys that moved the selection or the focus are still set here and end the function, so the
	// scan below runs just when nothing else was pressed.
	if (key || m_error)
		return;
	// Remaining interface keys are passed on for the handler, and the lowest type wins if several
	// are pressed. The focus keys were handled above and pause is not passed on.
	for (int type = int(IPT_UI_CONFIGURE); type <= int(IPT_OSD_16); ++type)
	{
		if ((type == IPT_UI_PAUSE) || (type == IPT_UI_FOCUS_NEXT) || (type == IPT_UI_FOCUS_PREV))
			continue;
		if (input.pressed(type))
		{
			key = type;
			return;
		}
	}
}

} // namespace ui
