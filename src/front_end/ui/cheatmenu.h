// The cheat menu: the running machine's cheats with their states, stepped,
// fired, reset and reloaded.
#pragma once

#include "menu.h"

namespace ui {

class menu_cheat : public menu
{
public:
	menu_cheat(vorn_ui_manager &ui, render_container &container);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;
};

} // namespace ui
