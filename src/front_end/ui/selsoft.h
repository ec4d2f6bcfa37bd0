// The software selection menu: every item of a system's software lists that
// the system can mount, after a first row that starts the system without
// software; filtered, searched, with icons and panels, and launched.
#pragma once

#include "selmenu.h"

#include "filters.h"
#include "softinfo.h"

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ui {

class menu_select_software : public menu_select_launch
{
public:
	struct search_item
	{
		ui_software_info const *entry = nullptr;
		std::u32string ucs_shortname;
		std::u32string ucs_longname;
		std::vector<std::u32string> ucs_alttitles;
		double penalty = 1.0;
	};

	// the list data of one system, kept for the last eight systems
	class machine_data
	{
	public:
		explicit machine_data(menu_select_software &menu);
		~machine_data();
		machine_data(machine_data const &) = delete;
		machine_data &operator=(machine_data const &) = delete;

		software_filter &filter_of_type(software_filter::type which);
		std::vector<search_item> const &find_matches(std::string const &search);

		util::lru_cache_map<ui_software_info const *, icon_entry> icon_cache;
		bool has_empty_start = true;
		software_filter_choices choices;
		std::map<software_filter::type, software_filter::ptr> filters;
		u16 current_type = 0;
		std::vector<ui_software_info> entries;

	private:
		void build_search_list();

		std::vector<search_item> m_search_list;
		std::unique_ptr<std::thread> m_search_thread;
	};

	menu_select_software(vorn_ui_manager &ui, render_container &container, ui_system_info const &system);
	~menu_select_software() override;

	std::vector<ui_software_info const *> const &displayed() const { return m_displayed; }
	machine_data const &data() const { return *m_data; }

	// display order of two software records
	static bool sorts_before(ui_software_info const &a, ui_software_info const &b);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

	void export_displayed_list() override { }
	float paint_filter_panel(float x1, float y1, float x2, float y2) override;
	void selected_entry(ui_software_info const *&software, ui_system_info const *&system) const override;
	render_texture *icon_for_entry(int line, void *ref) override;
	void compose_title_lines(std::string &line0, std::string &line1, std::string &line2) override;
	std::string describe_selection(ui_software_info const *software, ui_system_info const *system) override;
	void open_filter_menu() override;

private:
	void choose(ui_software_info const &software);

	std::map<std::string, std::string> m_icon_paths;
	ui_system_info const &m_system;
	std::shared_ptr<machine_data> m_data;
	std::vector<ui_software_info const *> m_displayed;
};

} // namespace ui
