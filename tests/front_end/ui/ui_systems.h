// Test systems whose own device type declares emulation features: one with
// an imperfect feature only (timing), one with unemulated graphics and sound.
#pragma once

#include "ui_harness.h"

namespace ui_test {

namespace detail {

inline device_type_record const imperfect_record{
	&emu::detail::create_device<vorn_test::bare_root_device>, typeid(vorn_test::bare_root_device),
	"uiimperfect", "UI Imperfect System", "src/vorn/test/uiimperfect", 0, 0x02, nullptr, nullptr };
inline emu::detail::device_type_registrar const imperfect_registrar(imperfect_record);

inline device_type_record const broken_record{
	&emu::detail::create_device<vorn_test::bare_root_device>, typeid(vorn_test::bare_root_device),
	"uibroken", "UI Broken System", "src/vorn/test/uibroken", 0x04 | 0x10, 0x04, nullptr, nullptr };
inline emu::detail::device_type_registrar const broken_registrar(broken_record);

} // namespace detail

inline game_driver const &imperfect_system()
{
	static game_driver const system{ detail::imperfect_record, "0", "2026", "Tests", &empty_configuration, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "uiimperfect" };
	return system;
}

inline game_driver const &broken_system()
{
	static game_driver const system{ detail::broken_record, "0", "2026", "Tests", &empty_configuration, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "uibroken" };
	return system;
}

// presses a key on every start-up screen and notes the text each showed;
// the configure key on a screen opens the main menu, which it then cancels
struct screen_presser
{
	explicit screen_presser(ui_harness &harness, input_item_id key = ITEM_ID_SPACE) : h(harness), m_key(key)
	{
		h.osd.on_frame = [this] (int) { step(); };
	}
	~screen_presser() { h.osd.on_frame = nullptr; }

	void step()
	{
		if (!h.manager || !h.manager->ui)
			return;
		vorn_ui_manager::handler_kind const kind = h.manager->ui->current_handler_kind();
		if (m_holding)
		{
			h.hold(m_holding, false);
			m_holding = ITEM_ID_INVALID;
			return;
		}
		if (kind == vorn_ui_manager::handler_kind::modal)
		{
			screens.push_back(h.text());
			m_holding = m_key;
			h.hold(m_key, true);
		}
		else if (kind == vorn_ui_manager::handler_kind::menu)
		{
			menus_seen++;
			m_holding = ITEM_ID_ESC;
			h.hold(ITEM_ID_ESC, true);
		}
	}

	ui_harness &h;
	std::vector<std::string> screens;
	int menus_seen = 0;

private:
	input_item_id m_key;
	input_item_id m_holding = ITEM_ID_INVALID;
};

} // namespace ui_test
