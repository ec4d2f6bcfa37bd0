// The DIP switch and machine configuration menus: the fields of one type,
// device by device, with their settings, "Reset System", and for DIP
// switches the picture of the switch banks, whose knobs the pointer flips.
#pragma once

#include "menu.h"

#include <string>
#include <vector>

class device_t;
class ioport_field;

namespace ui {

class menu_confswitch : public menu
{
public:
	// one physical bank of up to 32 switches
	struct switch_bank
	{
		std::string const *name;       // the location name of the field that made it
		device_t *device;
		struct { ioport_field *field = nullptr; u32 bit = 0; } switches[32];
		u32 present = 0;               // bit n-1: switch n belongs to an enabled field
		u32 on = 0;                    // bit n-1: switch n is on
	};

	std::vector<switch_bank> const &banks() const { return m_switch_banks; }
	u32 active_banks() const { return m_active_banks; }

protected:
	menu_confswitch(vorn_ui_manager &ui, render_container &container, int type);

	void menu_activated() override { clear_items(2); }
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

	switch_bank *find_bank(device_t &device, std::string const &name);

	std::vector<ioport_field *> m_switch_fields;
	std::vector<switch_bank> m_switch_banks;
	u32 m_active_banks = 0;

private:
	int const m_field_type;
};

class menu_settings_dip_switches : public menu_confswitch
{
public:
	menu_settings_dip_switches(vorn_ui_manager &ui, render_container &container);

	u32 visible_banks() const { return m_visible_banks; }
	// where switch n (from 1) of a bank's row was drawn last: the middle of
	// its slot at the upper knob position
	std::pair<float, float> switch_position(unsigned bank, unsigned number) const;

protected:
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	bool pointer_pressed(ui_input_event const &event) override;
	void populate(float &extra_top, float &extra_bottom) override;

private:
	std::vector<float> m_bank_top;
	u32 m_visible_banks = 0;
	float m_switch_pitch = 0.0f;
	float m_knob_width = 0.0f;
	float m_switches_left = 0.0f;
	float m_knob_travel = 0.0f;
};

class menu_settings_machine_config : public menu_confswitch
{
public:
	menu_settings_machine_config(vorn_ui_manager &ui, render_container &container);
};

} // namespace ui
