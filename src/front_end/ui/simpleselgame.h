// The simple system selection menu ("-ui simple"): up to fifteen of the
// systems found in the ROM path, chosen by how closely their names match a
// typed text, with a status box; no panels, filters or favourites.
#pragma once

#include "menu.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class system_enumerator;
struct game_driver;

namespace ui {

class simple_menu_select_game : public menu
{
public:
	simple_menu_select_game(vorn_ui_manager &ui, render_container &container, char const *gamename);
	~simple_menu_select_game() override;

	static void open_as_root(vorn_ui_manager &ui, render_container &container);

	bool roms_missing_notice() const { return m_roms_missing_notice; }
	bool media_error_shown() const { return m_media_error_shown; }
	std::string const &typed_text() const { return m_typed_text; }
	std::vector<game_driver const *> const &found_systems() const { return m_found_systems; }

	enum : std::uintptr_t { EXIT_REF = 0, CONFIGURE_REF = 1 };

protected:
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	bool handle_cancel() override { return !m_typed_text.empty(); }
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	static constexpr int MATCHES = 15;

	void build_driver_list();
	void select_entry(void *ref);

	bool m_roms_missing_notice = false;
	bool m_media_error_shown = false;
	bool m_redraw_random = false;
	std::string m_typed_text;
	std::array<int, MATCHES> m_best_matches;
	std::vector<game_driver const *> m_found_systems;
	std::unique_ptr<system_enumerator> m_system_scan;
	game_driver const *m_status_system = nullptr;
	u32 m_status_flags = 0x40;
	u32 m_status_unemulated = 0;
	u32 m_status_imperfect = 0;
	u32 m_status_colour = 0;
};

} // namespace ui
