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

// passed as the new value to read a slider without changing it
constexpr s32 SLIDER_NOCHANGE = 0x12345678;

// One live adjustment: an integer range and a callable that applies a value
// to the machine and tells the current one, with its text when asked.
struct ui_slider
{
	using adjust_func = std::function<s32 (std::string *text, s32 newval)>;

	ui_slider(std::string &&desc, s32 minval, s32 defval, s32 maxval, s32 incval, adjust_func &&func)
		: adjust(std::move(func)), minimum(minval), default_value(defval), maximum(maxval), step(incval), description(std::move(desc))
	{
	}

	adjust_func adjust;
	s32 minimum;
	s32 default_value;
	s32 maximum;
	s32 step;
	std::string description;
};

// the slider entries of the machine that runs now, one per slider in order
std::vector<menu_entry> &slider_menu_items();

// the entry type of a slider
constexpr u32 MENU_SLIDER_ITEM = 1;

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
