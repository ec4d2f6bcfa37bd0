// "Export Displayed List to File": the systems a selection menu shows,
// written into the UI settings folder as XML system information or as a
// text list, never over an existing file.
#pragma once

#include "menu.h"

#include <string>
#include <vector>

struct game_driver;

namespace ui {

class menu_export : public menu
{
public:
	menu_export(vorn_ui_manager &ui, render_container &container, std::vector<game_driver const *> &&systems);

	enum item_ref : int { XML_WITH_DEVICES = 1, TEXT_LIST, XML_WITHOUT_DEVICES };

	// the base name free for the extension in the UI settings folder:
	// "exported", else the first free "exported_%04d"
	std::string free_base_name(char const *extension);
	// the text list of the systems, in the order of the built-in list
	std::string text_list() const;

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	void export_xml(bool include_devices);
	void export_text();

	std::vector<game_driver const *> m_systems;
};

} // namespace ui
