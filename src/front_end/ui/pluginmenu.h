// The plugin menus: the list of menus plugins registered, one plugin's menu
// built and driven by its populate and callback functions, and the choice of
// the plugins that start (written to plugin.ini).
#pragma once

#include "menu.h"

#include <string>
#include <string_view>

namespace ui {

// the entry flags an item's flag words give; unknown words are reported on
// the info channel with the item's index and text, and ignored
u32 plugin_item_flags(std::string_view words, int index, std::string_view text);
// the menu's process flags for its processing-flag words; wants_idle
// becomes true with "idle" or "nokeys"
u32 plugin_process_flags(std::string_view words, bool &wants_idle);

class menu_plugin : public menu
{
public:
	menu_plugin(vorn_ui_manager &ui, render_container &container);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;
};

class menu_plugin_opt : public menu
{
public:
	menu_plugin_opt(vorn_ui_manager &ui, render_container &container, std::string_view menu_name);

	std::string const &menu_name() const { return m_menu_name; }
	bool wants_idle() const { return m_wants_idle; }

protected:
	bool handle_cancel() override { return true; }
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	std::string m_menu_name;
	bool m_wants_idle = false;
};

class menu_plugins_configure : public menu
{
public:
	menu_plugins_configure(vorn_ui_manager &ui, render_container &container);
	~menu_plugins_configure() override;

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;
};

} // namespace ui
