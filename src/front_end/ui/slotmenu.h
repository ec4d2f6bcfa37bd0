// The slot devices menu, which chooses the card of every slot in the
// emulator's slot options for the next hard reset, and the information
// screen of one card option: what plugging that card in would bring.
#pragma once

#include "menu.h"
#include "textbox.h"

#include "device/dislot.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class machine_config;

namespace ui {

class menu_slot_devices : public menu
{
public:
	menu_slot_devices(vorn_ui_manager &ui, render_container &container);
	~menu_slot_devices() override;

protected:
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	device_slot_interface::slot_option const *current_option(device_slot_interface &slot) const;
	void change_card(device_slot_interface &slot, bool right);

	std::unique_ptr<machine_config> m_preview_config;
	std::map<std::string, std::string> m_remembered_values;
	std::string m_choice_slot;
	std::vector<std::string> m_choices;
	std::size_t m_current_choice = 0;
};

class menu_device_config : public menu_textbox
{
public:
	menu_device_config(vorn_ui_manager &ui, render_container &container, device_slot_interface &slot, device_slot_interface::slot_option const &option);

	bool mounted() const { return m_mounted; }
	// the text the screen shows
	std::string text();

protected:
	void populate(float &extra_top, float &extra_bottom) override { }
	void handle(menu_action const *action) override { if (action) handle_key(action->key); }
	void build_text(std::optional<ui_text_flow> &layout, float &desired_width, int &desired_lines) override;

private:
	device_slot_interface::slot_option const &m_option;
	bool m_mounted;
};

} // namespace ui
