// Placeholders of the external information view and the export menu, until
// their own units are merged: the view shows nothing, the export offers only
// the way back.

#include "datmenu.h"
#include "exportmenu.h"

namespace ui {

// Only a first line that begins with "#j" is read as a layout directive. Text without one is
// appended unchanged and left-justified, in a single call.
void append_dat_text(ui_text_flow &layout, std::string_view text, u32 colour, float size)
{
	std::string_view body = text;
	ui_text_flow::justify justify = ui_text_flow::justify::left;
	if (body.starts_with("#j"))
	{
		// The directive line is removed even when none of the names below match, so text under
		// "#jx" still comes out left-justified.
		std::size_t const end = body.find('\n');
		std::string_view const directive = body.substr(0, end);
		// The check for npos matters: npos + 1 wraps to 0, and substr would then give back the
		// directive itself as text.
		body = (end == std::string_view::npos) ? std::string_view() : body.substr(end + 1);
		if (directive == "#jc")
			justify = ui_text_flow::justify::center;
		else if (directive == "#jr")
			justify = ui_text_flow::justify::right;
		else if (directive == "#j2")
		{
			// Two-column mode: "Year\t1985" becomes "Year " on the left and "1985" on the right of
			// the same line. Only the first tab splits a line; later tabs stay in the right part.
			while (!body.empty())
			{
				std::size_t const line_end = body.find('\n');
				std::string_view const line = body.substr(0, line_end);
				std::size_t const tab = line.find('\t');
				if (tab == std::string_view::npos)
				{
					layout.append_text(std::string(line) + "\n", ui_text_flow::justify::left, flow_char_style{ colour, 0, size });
				}
				else
				{
					layout.append_text(std::string(line.substr(0, tab)) + " ", ui_text_flow::justify::left, flow_char_style{ colour, 0, size });
					layout.append_text(std::string(line.substr(tab + 1)) + "\n", ui_text_flow::justify::right, flow_char_style{ colour, 0, size });
				}
				// Without a final newline the rest becomes empty, which ends the loop. The last
				// line still gets a newline from the calls above.
				body = (line_end == std::string_view::npos) ? std::string_view() : body.substr(line_end + 1);
			}
			// Every line has been appended by now, so falling through would only add an empty run.
			return;
		}
	}
	layout.append_text(body, justify, flow_char_style{ colour, 0, size });
}

menu_dats_view::menu_dats_view(vorn_ui_manager &ui, render_container &container, ui_system_info const *system)
	: menu_textbox(ui, container), m_system(system)
{
}

menu_dats_view::menu_dats_view(vorn_ui_manager &ui, render_container &container, ui_software_info const *software)
	: menu_textbox(ui, container), m_software(software), m_is_software(true)
{
}

menu_dats_view::~menu_dats_view() = default;

void menu_dats_view::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) { }
bool menu_dats_view::pointer_pressed(ui_input_event const &event) { return false; }
void menu_dats_view::populate(float &extra_top, float &extra_bottom) { }
void menu_dats_view::handle(menu_action const *action) { }
void menu_dats_view::build_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines)
{
	// Passes an empty string, so the text box still goes through its normal layout path but has no
	// words to show.
	build_plain_text(layout, desired_width, desired_lines, std::string());
}

menu_export::menu_export(vorn_ui_manager &ui, render_container &container, std::vector<game_driver const *> &&systems)
	: menu(ui, container), m_systems(std::move(systems))
{
}

void menu_export::populate(float &extra_top, float &extra_bottom) { }
void menu_export::handle(menu_action const *action) { }

} // namespace ui
