// The save-state and load-state menus: the state files of the system's
// state folder listed newest first, each named after the key or joystick
// button that selects its slot, so that a state is saved or loaded with two
// presses (the hot key, then the slot key); states can also be deleted.
#pragma once

#include "mainmenu.h"
#include "poller.h"

#include <chrono>
#include <string>
#include <unordered_map>

namespace ui {

class menu_load_save_state_base : public autopause_menu<menu>
{
public:
	struct file_entry
	{
		std::string slot_name;
		std::string visible_name;
		std::chrono::system_clock::time_point last_modified;
	};

	// the slot used last by either menu, for the whole program
	static std::string const &last_used_slot();

	// the folder the machine keeps its states in
	std::string state_directory() const;

	std::string const &confirmation_text() const { return m_confirmation_text; }

	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	void process_key_input(u32 flags, int &key) override;

protected:
	menu_load_save_state_base(vorn_ui_manager &ui, render_container &container, char const *heading, char const *prompt, bool must_exist, bool one_shot);

	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

	virtual void process_state_file(std::string const &slot_name) = 0;

private:
	void build_input_names();
	void slot_selected(std::string const &slot_name);
	void clear_confirmation();
	void delete_pending_state();

	switch_code_poller m_switch_poller;
	std::unordered_map<std::string, file_entry> m_file_entries;
	std::unordered_map<std::string, std::string> m_input_names;
	std::string m_prompt;
	std::string m_delete_hint;
	std::string m_confirmation_text;
	file_entry const *m_pending_deletion = nullptr;
	bool m_must_exist;
	bool m_switches_released = false;
	input_code m_code_awaiting_release;
};

class menu_load_state : public menu_load_save_state_base
{
public:
	menu_load_state(vorn_ui_manager &ui, render_container &container, bool one_shot);

protected:
	void process_state_file(std::string const &slot_name) override;
};

class menu_save_state : public menu_load_save_state_base
{
public:
	menu_save_state(vorn_ui_manager &ui, render_container &container, bool one_shot);

protected:
	void process_state_file(std::string const &slot_name) override;
};

} // namespace ui
