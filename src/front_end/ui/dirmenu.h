// "Configure Folders": the kinds of folder the system searches, each kind's
// folders with adding, changing and removing, and the folder browser.
#pragma once

#include "menu.h"

#include <string>
#include <vector>

namespace ui {

class menu_directory : public menu
{
public:
	menu_directory(vorn_ui_manager &ui, render_container &container);
	~menu_directory() override;

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;
};

} // namespace ui
