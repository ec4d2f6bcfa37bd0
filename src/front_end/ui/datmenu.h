// The external information view: texts a plugin supplies about a system or a
// software item, one tab per kind of information, with the justification
// directive a text may begin with.
#pragma once

#include "textbox.h"

#include <string>
#include <string_view>
#include <vector>

struct ui_software_info;
struct ui_system_info;

namespace ui {

// Appends a text to a layout obeying its directive line: "#jc", "#jr" and
// "#j2" (two columns split at a tab) centre, right-justify or split what
// follows the line; any other "#j?" line is dropped and the rest appended
// left-justified; a text without one is appended whole.
void append_dat_text(ui_text_flow &layout, std::string_view text, u32 colour, float size);

class menu_dats_view : public menu_textbox
{
public:
	struct tab
	{
		std::string label;
		s32 index;
		std::string revision;
	};

	// the system form; without a system, the running system's record once
	// the catalogue has its first phase
	menu_dats_view(vorn_ui_manager &ui, render_container &container, ui_system_info const *system = nullptr);
	// the software form
	menu_dats_view(vorn_ui_manager &ui, render_container &container, ui_software_info const *software);
	~menu_dats_view() override;

	std::vector<tab> const &tabs() const { return m_tabs; }
	s32 current_tab() const { return m_current_tab; }

	// the hover target of tab i
	static constexpr int HOVER_TAB = -960;

protected:
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	bool pointer_pressed(ui_input_event const &event) override;
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;
	void build_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines) override;

private:
	void add_plugin_tabs(std::string const &key, s32 first_index);

	ui_system_info const *m_system = nullptr;
	ui_software_info const *m_software = nullptr;
	bool m_is_software = false;
	s32 m_current_tab = 0;
	std::string m_list_name, m_short_name, m_long_name, m_parent_name;
	std::vector<tab> m_tabs;
	float m_built_width = -1.0f;
};

} // namespace ui
