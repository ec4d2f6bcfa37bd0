// The system selection menu: the built-in systems from the catalogue,
// filtered or searched, or the favourites, with their availability, icons
// and panels; choosing one launches it or opens its software selection.
#pragma once

#include "selmenu.h"

#include "filters.h"
#include "search.h"

#include <string>
#include <vector>

class system_catalog;

namespace ui {

class menu_select_game : public menu_select_launch
{
public:
	// the system name is not used
	menu_select_game(vorn_ui_manager &ui, render_container &container, char const *gamename = nullptr);
	~menu_select_game() override;

	// the menu as the only, root menu, the machine paused
	static void open_as_root(vorn_ui_manager &ui, render_container &container);

	static void open_software_selection(vorn_ui_manager &ui, render_container &container, ui_system_info const &system);

	std::vector<ui_system_info const *> const &displayed() const { return m_displayed; }
	bool favorites_mode() const { return m_favorites_mode; }

	// the fixed items after the list
	enum : std::uintptr_t { CONF_OPTS = 1, CONF_MACHINE = 2 };

protected:
	void menu_activated() override;
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

	void export_displayed_list() override;
	float paint_filter_panel(float x1, float y1, float x2, float y2) override;
	void selected_entry(ui_software_info const *&software, ui_system_info const *&system) const override;
	bool list_ready() const override;
	render_texture *icon_for_entry(int line, void *ref) override;
	void compose_title_lines(std::string &line0, std::string &line1, std::string &line2) override;
	std::string describe_selection(ui_software_info const *software, ui_system_info const *system) override;
	void open_filter_menu() override;

private:
	void *selected_or_previous() const;
	bool is_entry(void *ref) const { return reinterpret_cast<std::uintptr_t>(ref) > std::uintptr_t(m_skip_main_items); }
	void read_custom_filter();
	void apply_configured_filter(machine_filter &filter);
	void rank_search_results();
	void open_general_settings();
	// "General Settings" and "System Settings": true when the reference is one
	bool open_fixed_item(void *ref);
	void launch_system_entry(void *ref);
	void launch_favorite_entry(void *ref);
	bool open_software_if_any(ui_system_info const &system);
	void change_info_view(bool next);
	void toggle_favorite(void *ref);
	void configure_entry();

	system_catalog &m_catalog;
	util::lru_cache_map<game_driver const *, icon_entry> m_icon_cache;
	std::string m_icon_path;
	std::vector<ui_system_info const *> m_displayed;
	std::vector<search_result> m_search_results;
	u32 m_search_key_kinds = 0;
	bool m_favorites_mode = false;
};

} // namespace ui
