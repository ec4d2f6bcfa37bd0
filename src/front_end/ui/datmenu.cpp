// The external information view.

#include "datmenu.h"

#include "catalog.h"
#include "softinfo.h"
#include "uihost.h"

#include "render/render.h"
#include "runtime/driver.h"
#include "runtime/machine.h"

#include "language.h"
#include "strformat.h"

#include <algorithm>

namespace ui {

namespace {

// Returns null both when there is no host and when its scripts are not running, so callers need a
// single test. The pointer refers to an object held by the host; callers ask again on each use
// instead of storing it.
ui_plugin_scripts *running_scripts()
{
	ui_host *const manager = ui_host::current();
	return (manager && manager->scripts().scripts_running()) ? &manager->scripts() : nullptr;
}

constexpr u32 GOOD_COLOUR = 0xef0a660a;

} // anonymous namespace

// A first line starting with "#j" picks the alignment by its third character and is not displayed.
// For example "#jc\nHello" centres "Hello", while text without such a line is appended whole,
// left-aligned.
void append_dat_text(ui_text_flow &layout, std::string_view text, u32 colour, float size)
{
	flow_char_style const style{ colour, 0, size };
	using justify = ui_text_flow::justify;
	std::size_t const first_newline = text.find('\n');
	// The newline must be at position 3 or later so that text[2] is a real kind character:
	// "#j\nabc" has it at 2 and is shown as plain text. The npos test is needed because npos would
	// also pass the >= 3 comparison.
	bool const directive = (text.size() > 3) && (text.substr(0, 2) == "#j") && (first_newline != std::string_view::npos) && (first_newline >= 3);
	if (!directive)
	{
		layout.append_text(text, justify::left, style);
		return;
	}
	char const kind = text[2];
	std::string_view rest = text.substr(first_newline + 1);
	switch (kind)
	{
	case '2':
		while (!rest.empty())
		{
			std::size_t const end = rest.find('\n');
			// The newline stays with its line, so a blank line still has length 1 and each pass
			// shortens rest; a last line without a newline takes what remains.
			std::string_view const line = (end == std::string_view::npos) ? rest : rest.substr(0, end + 1);
			rest.remove_prefix(line.size());
			std::size_t const tab = line.find('\t');
			if (tab == std::string_view::npos)
			{
				layout.append_text(line, justify::left, style);
			}
			else
			{
				layout.append_text(line.substr(0, tab), justify::left, style);
				// Only the first tab splits the line. "Name\tValue\n" gives "Name" on the left, a
				// space, then "Value\n" on the right, the newline coming last so that both halves
				// share a row.
				layout.append_text(" ", justify::left, style);
				layout.append_text(line.substr(tab + 1), justify::right, style);
			}
		}
		break;
	case 'c':
		layout.append_text(rest, justify::center, style);
		break;
	case 'r':
		layout.append_text(rest, justify::right, style);
		break;
	// An unknown kind still loses its directive line; the rest is left-aligned.
	default:
		layout.append_text(rest, justify::left, style);
		break;
	}
}

// A null system means the running machine, looked up in the catalog by name.
menu_dats_view::menu_dats_view(vorn_ui_manager &ui, render_container &container, ui_system_info const *system)
	: menu_textbox(ui, container)
	, m_system(system)
{
	if (!m_system)
	{
		system_catalog &catalog = system_catalog::singleton();
		if (!catalog.started())
			catalog.start_loading(ui.options());
		// The lookup below goes by name, so it has to wait until the names phase is done.
		catalog.wait_for_phases(system_catalog::phase_names);
		m_system = catalog.find(machine().system().name);
	}
	// The lookup may find nothing, in which case the running machine's own name serves as the key.
	std::string const key = m_system ? std::string(m_system->driver->name) : std::string(machine().system().name);
	add_plugin_tabs(key, 0);
	set_process_flags(PROCESS_REPORT_NAVIGATION | PROCESS_LR_ALWAYS);
}

// Accepts null software: the name fields are then left unset and no info tab is added, but
// m_is_software stays true, so titles and indices follow the software rules.
menu_dats_view::menu_dats_view(vorn_ui_manager &ui, render_container &container, ui_software_info const *software)
	: menu_textbox(ui, container)
	, m_software(software)
	, m_is_software(true)
{
	if (software)
	{
		m_list_name = software->listname;
		m_short_name = software->shortname;
		m_long_name = software->longname;
		m_parent_name = software->parentname;
		if (!software->infotext.empty())
			m_tabs.push_back(tab{ lang_translate("Software List Info"), 0, std::string() });
	}
	// The key is short name, comma, list name. Plugin tabs start at 1 because index 0 is reserved
	// for the software list text, even when that tab is absent.
	add_plugin_tabs(m_short_name + "," + m_list_name, 1);
	set_process_flags(PROCESS_REPORT_NAVIGATION | PROCESS_LR_ALWAYS);
}

menu_dats_view::~menu_dats_view() = default;

// Appends one tab per label the scripts return for the key, or none when scripts are not running.
// The stored index is the label position plus first_index, which build_text must undo.
void menu_dats_view::add_plugin_tabs(std::string const &key, s32 first_index)
{
	ui_plugin_scripts *const lua = running_scripts();
	if (!lua)
		return;
	std::vector<std::string> const labels = lua->plugin_text_list("data_list", key);
	for (std::size_t i = 0; i < labels.size(); ++i)
	{
		// The version is requested by the plain zero-based position, without first_index; no
		// answer becomes an empty revision.
		std::optional<std::string> revision = lua->plugin_text("data_version", std::int64_t(i));
		m_tabs.push_back(tab{ labels[i], s32(i) + first_index, revision ? std::move(*revision) : std::string() });
	}
}

void menu_dats_view::populate(float &extra_top, float &extra_bottom)
{
	float const lh = ui().line_height();
	float const tb = ui().box_tb_border();
	// Must match draw_extra: the title box takes lh + 2 tb, a gap takes tb, and the tab row takes
	// lh + tb. With lh 0.04 and tb 0.01 that is 0.06 + 0.01 + 0.05 = 0.12.
	extra_top = 2.0f * lh + 4.0f * tb;
	extra_bottom = lh + 3.0f * tb;
}

void menu_dats_view::handle(menu_action const *action)
{
	if (!action)
		return;
	// Left and right stop at the first and last tab instead of wrapping. Each change calls
	// reset_layout, since build_text keeps an existing layout of unchanged width and would go on
	// showing the old tab.
	if (action->key == IPT_UI_LEFT)
	{
		if (m_current_tab > 0)
		{
			--m_current_tab;
			reset_layout();
		}
	}
	else if (action->key == IPT_UI_RIGHT)
	{
		// Adding 1 to the index, rather than subtracting 1 from the unsigned size, keeps this
		// false when there are no tabs.
		if (std::size_t(m_current_tab) + 1 < m_tabs.size())
		{
			++m_current_tab;
			reset_layout();
		}
	}
	else
	{
		handle_key(action->key);
	}
}

// Tabs are recognised by the HOVER_TAB + i values that draw_extra assigns. Pressing the current
// tab is still consumed but does not rebuild the text.
bool menu_dats_view::pointer_pressed(ui_input_event const &event)
{
	int const target = hover_target();
	if ((target >= HOVER_TAB) && (target < HOVER_TAB + int(m_tabs.size())))
	{
		int const chosen = target - HOVER_TAB;
		if (chosen != m_current_tab)
		{
			m_current_tab = chosen;
			reset_layout();
		}
		return true;
	}
	return false;
}

void menu_dats_view::build_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines)
{
	if (layout && (layout->width() == desired_width))
		return;
	std::string text;
	if (!m_tabs.empty())
	{
		tab const &current = m_tabs[m_current_tab];
		// Index 0 in software mode is the list's own text and needs no scripts.
		if (m_is_software && (current.index == 0))
		{
			if (m_software)
				text = m_software->infotext;
		}
		else if (ui_plugin_scripts *const lua = running_scripts())
		{
			// Software indices are shifted back by one: the second plugin tab is stored as 2 and
			// requested as 1. Without an answer the text stays empty.
			std::optional<std::string> answer = lua->plugin_text("data", m_is_software ? (current.index - 1) : current.index);
			if (answer)
				text = std::move(*answer);
		}
	}
	layout.emplace(ui().make_text_flow(container(), desired_width, ui_text_flow::justify::left, ui_text_flow::wrap::word));
	append_dat_text(*layout, text, ui().colors().text_color(), 1.0f);
	desired_lines = 2147483647;
}

void menu_dats_view::draw_extra(void *selectedref, float top, float bottom, float x1, float y1, float x2, float y2)
{
	vorn_ui_manager &ui = this->ui();
	ui_colors const &colors = ui.colors();
	float const lh = ui.line_height();
	float const tb = ui.box_tb_border();
	float const lr = ui.box_lr_border();
	using justify = ui_text_flow::justify;
	using wrap = ui_text_flow::wrap;
	using mode = vorn_ui_manager::draw_mode;

	// the title
	std::string const title = m_is_software ? m_long_name : (m_system ? m_system->driver->type.fullname : machine().system().type.fullname);
	float width = 0.0f;
	// Draw mode none only measures; the width it reports sizes the box before anything is painted.
	ui.draw_text_block(container(), title, 0.0f, 0.0f, 1.0f, justify::center, wrap::truncate, mode::none, colors.text_color(), colors.text_bg_color(), &width);
	// The box is at least as wide as the body and centred on 0.5: a body 0.8 wide with a shorter
	// title spans 0.1 to 0.9.
	float const w = std::max(width + 2.0f * lr, x2 - x1);
	float const left = 0.5f - w * 0.5f, right = 0.5f + w * 0.5f;
	float const title_top = y1 - top;
	float const title_bottom = y1 - 2.0f * tb - lh;
	ui.draw_bordered_box(container(), left, title_top, right, title_bottom, GOOD_COLOUR);
	ui.draw_text_block(container(), title, left + lr, title_top + tb, w - 2.0f * lr, justify::center, wrap::never, mode::normal, colors.text_color(), colors.text_bg_color());

	// the tab row
	float const row_top = title_bottom + tb;
	float const row_bottom = title_bottom + 2.0f * tb + lh;
	float const label_y = title_bottom + 2.0f * tb;
	ui.draw_bordered_box(container(), left, row_top, right, row_bottom, colors.background_color());
	std::vector<float> widths;
	float total = 0.0f;
	for (tab const &t : m_tabs)
	{
		float wd = 0.0f;
		// Labels are measured in a first pass because the gap between them depends on their total
		// width.
		ui.draw_text_block(container(), t.label, 0.0f, 0.0f, 1.0f, justify::center, wrap::never, mode::none, colors.text_color(), colors.text_bg_color(), &wd);
		widths.push_back(wd);
		total += wd;
	}
	// Each tab gets this gap on both sides: widths 0.1 and 0.3 leave 0.6, split four ways into
	// 0.15. The empty case avoids dividing by zero.
	float const space = m_tabs.empty() ? 0.0f : (1.0f - total) / (2.0f * float(m_tabs.size()));
	float x = left;
	for (std::size_t i = 0; i < m_tabs.size(); ++i)
	{
		x += space;
		// The target reaches half a gap beyond the label, the same rectangle as the highlight
		// below, so a pointer midway between two tabs hits neither.
		if (pointer_valid() && (pointer_x() >= x - space * 0.5f) && (pointer_x() < x + widths[i] + space * 0.5f) && (pointer_y() >= label_y) && (pointer_y() < row_bottom))
			m_hover = HOVER_TAB + int(i);
		bool const current = int(i) == m_current_tab;
		u32 const fg = current ? 0xffffff00 : colors.text_color();
		u32 const bg = current ? 0xffffffff : colors.text_bg_color();
		// Only the current tab has a different background, so only it gets a box; if the
		// configured text background is also 0xffffffff, no box is drawn.
		if (bg != colors.text_bg_color())
			ui.draw_bordered_box(container(), x - space * 0.5f, label_y, x + widths[i] + space * 0.5f, row_bottom, bg, 0xff2b2b2b, state().gradient_texture(), 0x4100);
		ui.draw_text_block(container(), m_tabs[i].label, x, label_y, widths[i], justify::left, wrap::never, mode::normal, fg, bg);
		x += widths[i] + space;
	}

	// the footer
	if (!m_tabs.empty())
	{
		std::string const revision = util::string_format(lang_translate("Revision: %1$s"), m_tabs[m_current_tab].revision);
		float rwidth = 0.0f;
		ui.draw_text_block(container(), revision, 0.0f, 0.0f, 1.0f, justify::center, wrap::truncate, mode::none, colors.text_color(), colors.text_bg_color(), &rwidth);
		float const fw = std::max(rwidth + 2.0f * lr, x2 - x1);
		float const fl = 0.5f - fw * 0.5f;
		ui.draw_bordered_box(container(), fl, y2 + tb, 0.5f + fw * 0.5f, y2 + bottom, GOOD_COLOUR);
		ui.draw_text_block(container(), revision, fl + lr, y2 + 2.0f * tb, fw - 2.0f * lr, justify::center, wrap::truncate, mode::normal, colors.text_color(), colors.text_bg_color());
	}
}

} // namespace ui
