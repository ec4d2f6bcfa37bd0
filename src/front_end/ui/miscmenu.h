// The crosshair options and network devices menus.
#pragma once

#include "menu.h"

#include <string>
#include <vector>

class player_crosshair;

namespace ui {

class menu_crosshair : public menu
{
public:
	menu_crosshair(vorn_ui_manager &ui, render_container &container);

	enum class item_kind : u8 { visibility = 0, graphic = 1, auto_hide_delay = 2 };

	// one adjustable setting
	struct crosshair_item
	{
		player_crosshair *crosshair;
		item_kind kind;
		u8 player;
		u8 minimum;
		u8 maximum;
		s32 current;
		u8 default_value;
		std::string previous_name;
		std::string next_name;
	};

	std::vector<std::string> const &graphics() const { return m_graphics; }

	// the graphic names of a search path ("a;b;c"): every file name of its
	// folders ending in ".png", without it, in UTF-16 code unit order
	static std::vector<std::string> find_graphics(std::string const &searchpath);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	std::vector<crosshair_item> m_items;
	std::vector<std::string> m_graphics;
	bool m_graphics_listed = false;
};

class menu_network_devices : public menu
{
public:
	menu_network_devices(vorn_ui_manager &ui, render_container &container);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;
};

} // namespace ui
