// The settings menus of the selection screens: the general settings hub
// (plain, and with the system filter, customisation and folders), the
// per-system settings with its BIOS choice, and the running machine's BIOS
// selection.
#pragma once

#include "menu.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class emu_options;
class system_filter_set;
struct ui_system_info;

namespace ui {

class machine_filter;

class menu_simple_game_options : public menu
{
public:
	// The handler is an rvalue reference, so a caller has to pass a temporary or std::move a named
	// function.
	menu_simple_game_options(vorn_ui_manager &ui, render_container &container, std::function<void ()> &&handler);
	~menu_simple_game_options() override;

	// Numbering runs on from 1001, so SAVE_SETTINGS is 1009. The derived menu starts its own ids
	// at 2001, which leaves the two ranges apart when both handle the same menu's items.
	enum item_ref : int
	{
		VIDEO_OPTIONS = 1001, SOUND_OPTIONS, MISC_OPTIONS, INPUT_DEVICE_OPTIONS, INPUT_ASSIGNMENTS,
		ADVANCED_OPTIONS, PLUGINS, INPUT_DEVICES, SAVE_SETTINGS
	};

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	std::function<void ()> m_handler;
};

class menu_game_options : public menu_simple_game_options
{
public:
	menu_game_options(vorn_ui_manager &ui, render_container &container, system_filter_set &filter_data, std::function<void ()> &&handler);
	~menu_game_options() override;

	enum extra_ref : int { SYSTEM_FILTER = 2001, FILTER_ADJUSTER, CONFIGURE_FOLDERS, CUSTOMIZE_UI };

	// Returned by value, so a caller keeps the number as it was when asked.
	u16 main_filter() const { return m_main_filter; }

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	// writes the custom filter's file when that one was configured
	void save_custom_filter(machine_filter &filter);

	// Held by reference, so the filter set must outlive this menu.
	system_filter_set &m_filter_data;
	u16 m_main_filter;
};

class menu_machine_configure : public menu
{
public:
	// the handler receives (favourite now, favourite state changed)
	using handler_function = std::function<void (bool, bool)>;

	// Pairs the text of a choice with its BIOS number, which need not equal its position in the
	// list.
	struct bios_choice
	{
		std::string text;
		s32 number;
	};

	menu_machine_configure(vorn_ui_manager &ui, render_container &container, ui_system_info const &system, handler_function &&handler = handler_function());
	// Defined out of line because emu_options is incomplete here and unique_ptr needs the full
	// type to delete it.
	~menu_machine_configure() override;

	enum item_ref : int { ADDFAV = 1, DELFAV, SAVE, VIDEO, CONTROLLER, BIOS, ADVANCED };

	// Dereferences m_options unchecked, so it must hold an object by the time this is called.
	emu_options &system_options() { return *m_options; }
	std::vector<bios_choice> const &bios_choices() const { return m_bios_choices; }
	// A position in bios_choices(), not a BIOS number. It starts at 0, which is no valid index
	// while the list is empty.
	std::size_t current_bios() const { return m_current_bios; }

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	void setup_bios_choices();
	void save_settings();

	// Empty when the constructor's default is used, and calling an empty std::function throws.
	handler_function m_handler;
	ui_system_info const &m_system;
	std::unique_ptr<emu_options> m_options;
	std::vector<bios_choice> m_bios_choices;
	std::size_t m_current_bios = 0;
	// Kept beside the current state so that a change can be told from the final state alone.
	bool m_favourite_initial = false;
	bool m_favourite_current = false;
};

class menu_bios_selection : public menu
{
public:
	menu_bios_selection(vorn_ui_manager &ui, render_container &container);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;
};

} // namespace ui
