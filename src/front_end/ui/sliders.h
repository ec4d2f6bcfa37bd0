// Sliders: the live adjustments of a running machine (volumes, adjuster
// inputs, overclocking, refresh rates, screen brightness and position, the
// vector beam), and the menu that moves them, with its frame or as the bare
// on-screen display.
#pragma once

#include "menu.h"

#include "ui/menuitem.h"

#include <functional>
#include <string>
#include <vector>

// the slider entries of the machine that runs now, one per slider in order
std::vector<menu_entry> &slider_menu_items();

namespace ui {

class menu_sliders : public menu
{
public:
	menu_sliders(vorn_ui_manager &ui, render_container &container, bool menuless);

	bool hidden() const { return m_hidden; }

protected:
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	void menu_activated() override { clear_items(1); }
	void menu_suspended() override;
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	// the slider the menuless display showed last, kept in the UI manager's store
	struct remembered { void *slider = nullptr; };

	bool const m_menuless;
	bool m_hidden;
};

} // namespace ui
