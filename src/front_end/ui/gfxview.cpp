// The graphics viewer's palette page.
//
// The grid shows columns x columns cells, the entry in the first cell being
// the offset; pens are shown as the palette adjusts them (brightness,
// contrast, gamma), indirect colours as they are stored.

#include "gfxview.h"

#include "device/device.h"
#include "display/dipalette.h"
#include "emucore.h"
#include "input/uiinput.h"
#include "render/render.h"
#include "runtime/machine.h"

#include "language.h"
#include "palette.h"
#include "strformat.h"

#include <algorithm>

namespace {

constexpr u32 FLAGS_PLAIN = 0x100;   // alpha blending

char const *view_text(char const *text) { return lang_translate_in_context("gfxview", text); }

} // anonymous namespace

gfx_viewer::gfx_viewer(running_machine &machine)
	: m_machine(machine)
{
	visit_devices(machine.root_device(), [this] (device_t &device)
	{
		device_palette_interface *palette = nullptr;
		if (device.interface(palette))
			m_palettes.push_back(palette);
	});
	if (!m_palettes.empty())
		m_palette = m_palettes.front();
}

gfx_viewer::~gfx_viewer() = default;

void gfx_viewer::open(vorn_ui_manager &ui)
{
	running_machine &machine = ui.machine();
	bool const was_paused = machine.paused();
	if (!was_paused)
		machine.enter_pause();
	ui.set_ui_handler(vorn_ui_manager::handler_kind::viewer, [&ui, was_paused] (render_container &container)
	{
		return ui.get_or_create<gfx_viewer>(ui.machine()).handle(container, ui, was_paused);
	});
}

void gfx_viewer::select_palette(unsigned index, bool prefer_indirect)
{
	m_palette_index = index;
	m_palette = m_palettes[index];
	m_which = (prefer_indirect && m_palette->indirect_entries()) ? 1 : 0;
}

s32 gfx_viewer::handle(render_container &container, vorn_ui_manager &ui, bool was_paused)
{
	// nothing to show: the viewer ends before drawing anything
	if (!m_palette)
	{
		if (!was_paused)
			m_machine.leave_pause();
		return vorn_ui_manager::HANDLER_CANCEL;
	}

	draw_palette(container, ui);
	palette_keys(ui);

	ui_input_manager &input = m_machine.ui_input();
	if (input.pressed(IPT_UI_PAUSE))
	{
		if (m_machine.paused())
			m_machine.leave_pause();
		else
			m_machine.enter_pause();
	}
	if (input.pressed(IPT_UI_CANCEL) || input.pressed(IPT_UI_SHOW_GFX))
	{
		if (!was_paused)
			m_machine.leave_pause();
		return vorn_ui_manager::HANDLER_CANCEL;
	}
	return was_paused ? 1 : 0;
}

bool gfx_viewer::palette_keys(vorn_ui_manager &ui)
{
	ui_input_manager &input = m_machine.ui_input();
	device_palette_interface &palette = *m_palette;
	int const total = int(m_which ? palette.indirect_entries() : palette.entries());
	bool changed = false;

	if (input.pressed(IPT_UI_ZOOM_OUT))
	{
		m_columns = std::min(m_columns * 2, 64);
		changed = true;
	}
	if (input.pressed(IPT_UI_ZOOM_IN))
	{
		m_columns = std::max(m_columns / 2, 4);
		changed = true;
	}
	if (input.pressed(IPT_UI_ZOOM_DEFAULT))
	{
		m_columns = 16;
		changed = true;
	}
	if (input.pressed(IPT_UI_PREV_GROUP))
	{
		if (m_which)
			m_which = 0;
		else if (m_palette_index > 0)
			select_palette(m_palette_index - 1, true);
		changed = true;
	}
	if (input.pressed(IPT_UI_NEXT_GROUP))
	{
		if (!m_which && palette.indirect_entries())
			m_which = 1;
		else if (m_palette_index + 1 < m_palettes.size())
			select_palette(m_palette_index + 1, false);
		changed = true;
	}

	int const screen = m_columns * m_columns;
	if (input.pressed_repeat(IPT_UI_UP, 4))
		m_offset -= m_columns;
	if (input.pressed_repeat(IPT_UI_DOWN, 4))
		m_offset += m_columns;
	if (input.pressed_repeat(IPT_UI_PAGE_UP, 6))
		m_offset -= screen;
	if (input.pressed_repeat(IPT_UI_PAGE_DOWN, 6))
		m_offset += screen;
	if (input.pressed_repeat(IPT_UI_HOME, 4))
		m_offset = 0;
	if (input.pressed_repeat(IPT_UI_END, 4))
		m_offset = total;

	// the last screen ends with the last row that holds an entry
	int const limit = ((total + m_columns - 1) / m_columns) * m_columns;
	if (m_offset + screen > limit)
		m_offset = limit - screen;
	if (m_offset < 0)
		m_offset = 0;
	return changed;
}

void gfx_viewer::draw_palette(render_container &container, vorn_ui_manager &ui)
{
	device_palette_interface &palette = *m_palette;
	bool const indirect = m_which != 0;
	int const total = int(indirect ? palette.indirect_entries() : palette.entries());
	rgb_t const *const adjusted = palette.palette() ? palette.palette()->entry_list_adjusted() : nullptr;
	auto colour_of = [&] (int index) -> rgb_t
	{
		if (indirect)
			return palette.indirect_color(index);
		return adjusted ? adjusted[index] : rgb_t(palette.pen(u32(index)));
	};

	float const ch = ui.line_height();
	float const cw = ui.char_width(U'0');
	float const x0 = 0.5f * cw, y0 = 0.5f * ch;
	float const x1 = 1.0f - 0.5f * cw, y1 = 1.0f - 0.5f * ch;
	float const cells_x0 = 6.5f * cw, cells_x1 = 1.0f - cw;
	float const cells_y0 = 4.0f * ch, cells_y1 = 1.0f - ch;
	float const cell_w = (cells_x1 - cells_x0) / float(m_columns);
	float const cell_h = (cells_y1 - cells_y0) / float(m_columns);

	// the title, with what lies under the pointer
	std::string const tag = palette.device().tag();
	m_title = util::string_format(view_text(palette.indirect_entries() ? (indirect ? "[root%1$s] colors" : "[root%1$s] pens") : "[root%1$s]"), tag);
	s32 mx, my;
	float px, py;
	render_target *const target = m_machine.ui_input().find_mouse(&mx, &my);
	if (target && target->point_to_container(mx, my, container, px, py)
			&& (px >= cells_x0) && (px <= cells_x1) && (py >= cells_y0) && (py <= cells_y1))
	{
		int const col = std::min(int((px - cells_x0) / cell_w), m_columns - 1);
		int const row = std::min(int((py - cells_y0) / cell_h), m_columns - 1);
		int const index = row * m_columns + m_offset + col;
		if (index < total)
		{
			rgb_t const c = colour_of(index);
			if (indirect)
			{
				// the pen table has one entry per pen: past it, no arrow
				if (u32(index) < palette.entries())
					m_title += util::string_format(" #%1$X \u2192 %2$X (A:%3$02X R:%4$02X G:%5$02X B:%6$02X)", index, palette.pen_indirect(u32(index)), c.a(), c.r(), c.g(), c.b());
				else
					m_title += util::string_format(" #%1$X (A:%2$02X R:%3$02X G:%4$02X B:%5$02X)", index, c.a(), c.r(), c.g(), c.b());
			}
			else
			{
				m_title += util::string_format(" #%1$X (A:%2$02X R:%3$02X G:%4$02X B:%5$02X)", index, c.a(), c.r(), c.g(), c.b());
			}
		}
	}

	// the box, widened for a long title
	float const title_width = ui.string_width(m_title);
	float bx0 = x0, bx1 = x1;
	if (title_width + cw > bx1 - bx0)
	{
		bx0 = 0.5f - 0.5f * (title_width + cw);
		bx1 = 0.5f + 0.5f * (title_width + cw);
	}
	ui.draw_bordered_box(container, bx0, y0, bx1, y1, ui.colors().gfxviewer_bg_color());
	ui.draw_text_block(container, m_title, 0.5f - 0.5f * title_width, y0 + 0.5f * ch, title_width + cw, ui_text_flow::justify::left, ui_text_flow::wrap::never,
			vorn_ui_manager::draw_mode::normal, ui.colors().text_color(), 0);

	// column and row labels, thinned out where cells are narrower than a digit
	static char const hex[] = "0123456789ABCDEF";
	int const col_skip = int(cw / cell_w);
	for (int c = 0; c < m_columns; c += col_skip + 1)
	{
		float const x = cells_x0 + float(c) * cell_w;
		ui.draw_text_block(container, std::string(1, hex[c % 16]), x + (cell_w - cw) * 0.5f, y0 + 2.0f * ch, cw * 2.0f, ui_text_flow::justify::left,
				ui_text_flow::wrap::never, vorn_ui_manager::draw_mode::normal, ui.colors().text_color(), 0);
		if (col_skip)
		{
			float const dot_y = 0.5f * (y0 + 3.0f * ch + cells_y0);
			container.draw_line(x + 0.5f * cell_w, dot_y, x + 0.5f * cell_w, dot_y, 0.002f, rgb_t::white(), FLAGS_PLAIN);
		}
	}
	int const row_skip = int(ch / cell_h);
	for (int r = 0; r < m_columns; r += row_skip + 1)
	{
		int const first = r * m_columns + m_offset;
		if (first >= total)
			break;
		std::string const label = util::string_format("%5X", first);
		float const y = cells_y0 + float(r) * cell_h + 0.5f * cell_h - 0.5f * ch;
		float const width = ui.string_width(label);
		ui.draw_text_block(container, label, bx0 + 5.5f * cw - width, y, width + cw, ui_text_flow::justify::left, ui_text_flow::wrap::never,
				vorn_ui_manager::draw_mode::normal, ui.colors().text_color(), 0);
		if (row_skip)
		{
			float const dot_x = 0.5f * (bx0 + 5.5f * cw + cells_x0);
			float const dot_y = cells_y0 + float(r) * cell_h + 0.5f * cell_h;
			container.draw_line(dot_x, dot_y, dot_x, dot_y, 0.002f, rgb_t::white(), FLAGS_PLAIN);
		}
	}

	// the cells, each one rectangle of its colour made opaque
	for (int r = 0; r < m_columns; ++r)
	{
		for (int c = 0; c < m_columns; ++c)
		{
			int const index = r * m_columns + c + m_offset;
			if (index >= total)
				continue;
			rgb_t const colour = colour_of(index) | 0xff000000;
			float const x = cells_x0 + float(c) * cell_w;
			float const y = cells_y0 + float(r) * cell_h;
			container.draw_quad(x, y, x + cell_w, y + cell_h, colour, nullptr, FLAGS_PLAIN);
		}
	}
}
