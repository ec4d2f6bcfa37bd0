// The scrolling text menus.

#include "textbox.h"

#include "sysinfo.h"

#include "device/device.h"
#include "emucore.h"
#include "media/romload.h"
#include "render/render.h"
#include "runtime/bookkeeping.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/schedule.h"

#include "language.h"
#include "strformat.h"

#include <algorithm>
#include <sstream>

#if !defined(VORN_REVISION)
// Used only when the build does not define a revision, so that the about header always has a
// string to show.
#define VORN_REVISION "unknown"
#endif

namespace ui {

namespace {

// Width of the line that separates the text from the menu item below it.
constexpr float UI_LINE_WIDTH = 0.002f;
// Background of the about header; the value equals COLOUR_GOOD of system_flags_info.
constexpr u32 ABOUT_HEADER_COLOUR = 0xef0a660a;

} // anonymous namespace


menu_textbox::menu_textbox(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
}

// Dropping the layout makes the next draw_menu call build_text again, and the view starts over at
// the first line because the new text may have a different length.
void menu_textbox::reset_layout()
{
	m_layout.reset();
	m_top_line = 0;
}

// Moves the top line without checking limits; draw_menu brings it back into range before drawing.
// The steps depend on m_visible_lines as the last draw left it.
void menu_textbox::handle_key(int key)
{
	switch (key)
	{
	case IPT_UI_UP: --m_top_line; break;
	case IPT_UI_DOWN: ++m_top_line; break;
	case IPT_UI_HOME: m_top_line = 0; break;
	case IPT_UI_END: m_top_line = int(line_count()) - m_visible_lines; break;
	// The scroll arrows take the first and last visible rows, so a page of 20 shows 18 lines of
	// text. Moving by 17 leaves one line common to both pages.
	case IPT_UI_PAGE_UP: m_top_line += 3 - m_visible_lines; break;
	case IPT_UI_PAGE_DOWN: m_top_line += m_visible_lines - 3; break;
	default: break;
	}
}

bool menu_textbox::wheel_scrolled(int lines)
{
	// Shares the unchecked top line with handle_key, so draw_menu limits wheel movement as well.
	m_top_line += lines;
	return true;
}

// desired_width goes in as the room available and comes out as the width the text really takes.
// desired_lines is written only when a layout is built, so on reuse the caller's earlier count has
// to be still valid.
void menu_textbox::build_plain_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines, std::string const &text)
{
	// Compares the width the layout was made for, not the width of its text. The text is not
	// compared, so changed text needs reset_layout first.
	if (layout && (layout->width() == desired_width))
	{
		desired_width = layout->total_width();
		return;
	}
	layout.emplace(ui().make_text_flow(container(), desired_width, ui_text_flow::justify::left, ui_text_flow::wrap::word));
	layout->add_text(text, flow_char_style{ ui().colors().text_color(), 0, 1.0f });
	desired_lines = int(layout->lines());
	desired_width = layout->total_width();
}

void menu_textbox::draw_menu(u32 flags)
{
	vorn_ui_manager &ui = this->ui();
	ui_colors const &colors = ui.colors();
	paint_background_image();
	update_pointer_position();

	float const lh = ui.line_height();
	float const aspect = machine().render().container_aspect(&container());
	float const h = ui.target_font_height();
	float const tb = h * 0.25f;
	float const lr = tb * aspect;
	float const gutter = lh * 0.5f * aspect;
	float const arrow_width = lh * aspect;

	// Besides the space derived menus ask for, two lines are reserved: one around the separator
	// and one for the menu item at the bottom.
	float const extra = extra_top() + extra_bottom() + 2.0f * lh;
	// The conversion cuts off the fraction, so a row that would fit only partly is not counted.
	m_visible_lines = int((1.0f - 2.0f * tb - extra) / lh);
	float const maxwidth = 1.0f - 2.0f * lr;
	float const textwidth = maxwidth - 2.0f * gutter;

	// m_layout_width remembers the width that was requested. m_desired_width cannot serve for this
	// test, since build_text overwrites it with the width of the finished text.
	if (!m_layout || (m_layout_width != textwidth))
	{
		m_desired_width = textwidth;
		build_text(m_layout, m_desired_width, m_desired_lines);
		m_layout_width = textwidth;
	}

	// A short text shrinks the box to its own height. The value is then held in a constant, so
	// that the box and the bottom row keep the same geometry even if the visible count is lowered
	// again below.
	m_visible_lines = std::min(m_visible_lines, m_desired_lines);
	int const V = m_visible_lines;
	float const ytop = (1.0f - (float(V) * lh + extra)) * 0.5f + extra_top();

	// The conditional yields a temporary string, which the const reference keeps alive to the end
	// of the function.
	std::string const &back = items().empty() ? std::string() : items().front().text;
	// The box is as wide as the wider of text and bottom item, but no wider than the room the text
	// was wrapped to.
	float w = std::max(m_desired_width, ui.string_width(back) + 2.0f * gutter);
	w = std::min(w, textwidth);

	// Half of the unused width is taken off each side, which centres the box and leaves its width
	// at w plus two gutters.
	float const x1 = lr + (textwidth - w) * 0.5f;
	float const x2 = lr + maxwidth - (textwidth - w) * 0.5f;
	float const y1 = ytop - tb;
	float const y2 = ytop + float(V) * lh + tb + 2.0f * lh;
	float const text_x = x1 + gutter;
	ui.draw_bordered_box(container(), x1, y1, x2, y2, colors.background_color());

	int const n = int(line_count());
	m_visible_lines = std::min(m_visible_lines, n);
	// The lower limit comes first, then the upper one. With 50 lines and 20 visible, a top of -3
	// becomes 0 and a top of 45 becomes 30. The visible count was just limited to n, so the second
	// step does not go below zero.
	m_top_line = std::max(m_top_line, 0);
	if (m_top_line + m_visible_lines >= n)
		m_top_line = n - m_visible_lines;

	// Starts from an index beyond the items, meaning nothing is hovered; the arrows and the bottom
	// item replace it when the pointer is over them.
	m_hover = item_count() + 1;
	float const hx0 = x1 + 0.001f;
	float const hx1 = x2 - 0.001f;
	// The lower bounds are inclusive and the upper ones exclusive, so a pointer on the border of
	// two adjoining rows hits just one.
	auto row_hovered = [this, hx0, hx1] (float y, float height)
	{
		return pointer_valid() && (pointer_x() >= hx0) && (pointer_x() < hx1) && (pointer_y() >= y) && (pointer_y() < y + height);
	};

	// Both must be read after the top line has been limited, or an arrow could show where there is
	// nothing left to scroll to.
	bool const up = m_top_line > 0;
	bool const down = m_top_line + m_visible_lines < n;
	auto draw_scroll_arrow = [&] (float y, int hover, int orientation)
	{
		u32 colour = colors.text_color();
		if (row_hovered(y, lh))
		{
			colour = colors.mouseover_color();
			// The highlight is drawn before the arrow so that it lies behind it.
			draw_highlight_quad(hx0, y, hx1, y + lh, colors.mouseover_bg_color());
			m_hover = hover;
		}
		draw_arrow((x1 + x2 - arrow_width) * 0.5f, y + lh * 0.25f, (x1 + x2 + arrow_width) * 0.5f, y + lh * 0.75f, colour, orientation);
	};
	if (up)
		draw_scroll_arrow(ytop, HOVER_ARROW_UP, 0);
	if (down)
		draw_scroll_arrow(ytop + float(m_visible_lines - 1) * lh, HOVER_ARROW_DOWN, 2);

	if (m_layout)
	{
		int const count = m_visible_lines - (up ? 1 : 0) - (down ? 1 : 0);
		if (count > 0)
			m_layout->draw_lines(container(), std::size_t(m_top_line + (up ? 1 : 0)), std::size_t(count), text_x, up ? (ytop + lh) : ytop);
	}

	// The separator runs through the middle of the first reserved line, and the bottom item fills
	// the second.
	float const sep_y = ytop + float(V) * lh + lh * 0.5f;
	container().draw_line(x1, sep_y, x2, sep_y, UI_LINE_WIDTH, rgb_t(colors.text_color()), 0x100);

	float const yb = ytop + float(V) * lh + lh;
	if (!items().empty() && row_hovered(yb, lh) && is_selectable(items().front()))
		m_hover = 0;
	// This row is drawn in the selected colours whether or not the pointer is on it; hovering
	// changes only m_hover.
	draw_highlight_quad(hx0, yb, hx1, yb + lh, colors.selected_bg_color());
	ui.draw_text_block(container(), back, text_x, yb, w, ui_text_flow::justify::center, ui_text_flow::wrap::truncate,
			vorn_ui_manager::draw_mode::normal, colors.selected_color(), colors.selected_bg_color());

	// The selected index may lie outside the items, in which case draw_extra receives a null
	// reference.
	void *const ref = ((selected_index() >= 0) && (selected_index() < item_count())) ? items()[selected_index()].ref : nullptr;
	draw_extra(ref, extra_top(), extra_bottom(), x1, y1, x2, y2);
}


//**************************************************************************
//  SYSTEM INFORMATION AND WARNINGS
//**************************************************************************

menu_game_info::menu_game_info(vorn_ui_manager &ui, render_container &container)
	: menu_text_screen(ui, container)
{
	set_process_flags(PROCESS_REPORT_NAVIGATION);
}

void menu_game_info::build_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines)
{
	system_flags_info const *const info = ui().flags_info();
	// Without flags information the text is empty, not an error.
	build_plain_text(layout, desired_width, desired_lines, info ? info->system_info_text() : std::string());
}

menu_warn_info::menu_warn_info(vorn_ui_manager &ui, render_container &container)
	: menu_text_screen(ui, container)
{
	set_process_flags(PROCESS_REPORT_NAVIGATION);
}

void menu_warn_info::build_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines)
{
	// Returns before any text is gathered, since the device walk below is wasted when the layout
	// can be kept.
	if (layout && (layout->width() == desired_width))
	{
		desired_width = layout->total_width();
		return;
	}
	system_flags_info const *const info = ui().flags_info();
	running_machine &mach = machine();
	int const knownbad = mach.rom_load().knownbad();
	std::ostringstream out;
	// Tells whether a block can start without a blank line before it. Known bad dumps have already
	// produced a message, so the first block then needs the gap.
	bool first = (knownbad == 0);
	std::vector<device_type_record const *> shown;
	if (info)
	{
		// The status part takes the features merged over all devices, while the blocks below take
		// those of one type at a time, so each problem stands under the device it belongs to.
		system_flags_info::rom_status_text(out, mach, info->machine_flags(), info->unemulated_features(), info->imperfect_features());
		device_type_record const &root = mach.root_device().type();
		if ((info->machine_flags() & system_flags_info::WARNING_FLAGS) || root.unemulated_features || root.imperfect_features)
		{
			// Records the root's type so that the walk below does not print it a second time.
			shown.push_back(&root);
			if (knownbad)
				out << '\n';
			out << util::string_format(lang_translate("%1$s:\n"), root.fullname);
			system_flags_info::warning_lines(out, mach, info->machine_flags(), root.unemulated_features, root.imperfect_features);
			first = false;
		}
	}
	visit_devices(mach.root_device(), [&out, &shown, &first] (device_t &device)
	{
		device_type_record const &type = device.type();
		// Types are compared by the address of their record: four devices of one type give a
		// single block. Types without any feature bits are passed over.
		if (!(type.unemulated_features || type.imperfect_features) || (std::find(shown.begin(), shown.end(), &type) != shown.end()))
			return;
		shown.push_back(&type);
		if (!first)
			out << '\n';
		out << util::string_format(lang_translate("%1$s:\n"), type.fullname);
		system_flags_info::feature_warning_text(out, type.unemulated_features, type.imperfect_features);
		first = false;
	});
	build_plain_text(layout, desired_width, desired_lines, out.str());
}


//**************************************************************************
//  BOOKKEEPING
//**************************************************************************

menu_bookkeeping::menu_bookkeeping(vorn_ui_manager &ui, render_container &container)
	: menu_textbox(ui, container)
{
	set_process_flags(PROCESS_REPORT_NAVIGATION);
}

std::string menu_bookkeeping::text_for(running_machine &machine, int seconds)
{
	std::string text;
	// The hours appear only from 3600 seconds on: 125 reads 2:05, and 3725 reads 1:02:05.
	if (seconds < 3600)
		text += util::string_format(lang_translate("Uptime: %1$d:%2$02d\n\n"), seconds / 60, seconds % 60);
	else
		text += util::string_format(lang_translate("Uptime: %1$d:%2$02d:%3$02d\n\n"), seconds / 3600, (seconds / 60) % 60, seconds % 60);

	bookkeeping_manager &books = machine.bookkeeping();
	if (int(books.dispensed_tickets()) >= 1)
		text += util::string_format(lang_translate("Tickets dispensed: %1$d\n\n"), int(books.dispensed_tickets()));
	// The eight slots are lettered A to H.
	for (int slot = 0; slot < 8; ++slot)
	{
		std::string const locked = books.coin_lockout_state(slot) ? lang_translate(" (locked)") : "";
		char const letter = char('A' + slot);
		if (books.coin_count(slot))
			text += util::string_format(lang_translate("Coin %1$c: %2$d%3$s\n"), letter, books.coin_count(slot), locked);
		else
			text += util::string_format(lang_translate("Coin %1$c: NA%3$s\n"), letter, 0, locked);
	}
	return text;
}

void menu_bookkeeping::handle(menu_action const *action)
{
	// The shown uptime is stale as soon as the second changes. The test stands before the one for
	// an action, so the text is renewed even when there is no input.
	if (int(machine().time().seconds()) != m_shown_seconds)
		reset_layout();
	if (action)
		handle_key(action->key);
}

void menu_bookkeeping::build_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines)
{
	if (layout && (layout->width() == desired_width))
	{
		desired_width = layout->total_width();
		return;
	}
	// Stored before the text is made and used for it, so handle compares the clock with exactly
	// the second on display.
	m_shown_seconds = int(machine().time().seconds());
	layout.reset();
	build_plain_text(layout, desired_width, desired_lines, text_for(machine(), m_shown_seconds));
}


//**************************************************************************
//  ABOUT
//**************************************************************************

menu_about::menu_about(vorn_ui_manager &ui, render_container &container)
	: menu_textbox(ui, container)
{
	// the data model: long and pointer both 64 bits is LP64, only pointers LLP64
	char const *const model = (sizeof(long) == 8) ? "L" : "LL";
	// The pieces join into the name of the data model: with 8-byte longs and pointers, L, P and 64
	// make LP64. The header is filled here because populate needs its line count.
	m_header.push_back(util::string_format(lang_translate_in_context("about-header", "%1$s %2$s (%3$s%4$sP%5$s)"),
			application_name(), build_version_string(), "", model, int(sizeof(void *) * 8)));
	m_header.push_back(util::string_format(lang_translate_in_context("about-header", "Revision: %1$s"), VORN_REVISION));
	set_process_flags(PROCESS_REPORT_NAVIGATION);
}

void menu_about::populate(float &extra_top, float &extra_bottom)
{
	// Reserves the header lines and three borders: two lie inside the header's box, and draw_extra
	// leaves the third as a gap above the text box.
	extra_top = float(m_header.size()) * ui().line_height() + 3.0f * ui().box_tb_border();
}

void menu_about::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1)
{
	// y0 is the top edge of the text box, so the header reaches from the start of the reserved
	// space down to one border above that edge.
	draw_text_box(m_header, x0, x1, y0 - top, y0 - ui().box_tb_border(), ui_text_flow::justify::center, ui_text_flow::wrap::truncate,
			false, ui().colors().text_color(), ABOUT_HEADER_COLOUR, 1.0f);
}

void menu_about::build_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines)
{
	if (layout && (layout->width() == desired_width))
	{
		desired_width = layout->total_width();
		return;
	}
	layout.emplace(ui().make_text_flow(container(), desired_width, ui_text_flow::justify::left, ui_text_flow::wrap::word));
	flow_char_style const style{ ui().colors().text_color(), 0, 1.0f };
	for (char const *line : notice())
	{
		// The notice lines carry no line ends, so one is added to each; an empty string thereby
		// becomes a blank line. Lines too long for the width are still wrapped.
		layout->add_text(line, style);
		layout->add_text("\n", style);
	}
	desired_lines = int(layout->lines());
	desired_width = layout->total_width();
}

// The vector is built on the first call and lives until the program ends, so callers may keep the
// reference. Its order is the order on screen.
std::vector<char const *> const &menu_about::notice()
{
	// what the program is and the licences of what it is built from
	static std::vector<char const *> const lines =
	{
		"VORN",
		"Copyright the VORN developers, distributed under a free licence.",
		"",
		"This program contains or links the following; each keeps its own",
		"copyright and licence:",
		"",
		"zlib - Copyright Jean-loup Gailly and Mark Adler; zlib licence.",
		"Expat - Copyright Thai Open Source Software Center Ltd and",
		"Clark Cooper, and the Expat maintainers; MIT licence.",
		"utf8proc - Copyright Steven G. Johnson, Jiahao Chen, Tony Kelman,",
		"Jonas Fonseca and contributors; MIT licence and the Unicode",
		"data files licence.",
		"libFLAC - Copyright Josh Coalson and the Xiph.Org Foundation;",
		"BSD-style licence.",
		"liblzma (XZ Utils) - public domain / BSD Zero Clause licence.",
		"libdeflate - Copyright Eric Biggers; MIT licence.",
		"libjpeg - this software is based in part on the work of the",
		"Independent JPEG Group.",
		"pugixml - Copyright Arseny Kapoulkine; MIT licence.",
		"Lua 5.3 - Copyright Lua.org, PUC-Rio; MIT licence.",
		"lua-zlib - Copyright Brian Maher; MIT licence.",
		"LuaFileSystem - Copyright the Kepler Project; MIT licence.",
		"SDL2 - Copyright Sam Lantinga; zlib licence.",
		"FreeType - portions of this software are copyright The FreeType",
		"Project (www.freetype.org); FreeType licence.",
		"Fontconfig - Copyright Keith Packard and others; MIT-style licence.",
		"libunwind - Copyright Hewlett-Packard Co. and others; MIT licence.",
		"Terminus Font (the built-in fonts) - Copyright Dimitar Toshkov",
		"Zhekov; SIL Open Font License 1.1.",
		"",
		"Permission notices of the MIT licence:",
		"Permission is hereby granted, free of charge, to any person",
		"obtaining a copy of this software and associated documentation",
		"files, to deal in the Software without restriction, subject to",
		"the conditions that the copyright notice and this permission",
		"notice be included in all copies or substantial portions of the",
		"Software. THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF",
		"ANY KIND."
	};
	return lines;
}

} // namespace ui
