// The main menu of a running system, the quit confirmation with the
// auto-pausing menu base, and the small list menus the main menu opens.
#pragma once

#include "menu.h"

#include "runtime/machine.h"

namespace ui {

// pauses a running machine while the menu is the active one
template <typename Base>
class autopause_menu : public Base
{
public:
	using Base::Base;

protected:
	void menu_activated() override
	{
		running_machine &mach = this->machine();
		if (mach.paused() || (mach.phase() != MACHINE_PHASE_RUNNING))
		{
			m_was_paused = true;
			m_running_when_suspended = false;
			return;
		}
		m_was_paused = false;
		if (!m_running_when_suspended)
			mach.enter_pause();
	}

	void menu_suspended() override
	{
		running_machine &mach = this->machine();
		bool const running = !mach.paused() && (mach.phase() == MACHINE_PHASE_RUNNING);
		m_running_when_suspended = running;
		if (!m_was_paused && !running)
			mach.leave_pause();
	}

private:
	bool m_was_paused = false;
	bool m_running_when_suspended = false;
};

class menu_confirm_quit : public autopause_menu<menu>
{
public:
	menu_confirm_quit(vorn_ui_manager &ui, render_container &container);

	// the question with the keys assigned now to select and cancel
	std::string question();

protected:
	void populate(float &extra_top, float &extra_bottom) override { }
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	void handle(menu_action const *action) override;
};

class menu_main : public menu
{
public:
	menu_main(vorn_ui_manager &ui, render_container &container);

	// the rows of the menu, as their references
	enum item_ref : int
	{
		INPUT_OPTIONS = 1, SETTINGS_DIP_SWITCHES, SETTINGS_DRIVER_CONFIG, BOOKKEEPING, GAME_INFO, WARN_INFO,
		IMAGE_MENU_IMAGE_INFO, IMAGE_MENU_FILE_MANAGER, TAPE_CONTROL, PTY_INFO, BIOS_SELECTION, SLOT_DEVICES,
		BARCODE_READ, NETWORK_DEVICES, SLIDERS, VIDEO_TARGETS, CROSSHAIR, CHEAT, PLUGINS, EXTERNAL_DATS,
		FAVORITE, ABOUT, QUIT_FROM_MACHINE, SELECT_GAME, DISMISS
	};

protected:
	void menu_activated() override;
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:

	s32 m_populated_phase = 0;
};

class menu_image_info : public menu
{
public:
	menu_image_info(vorn_ui_manager &ui, render_container &container);

protected:
	void menu_activated() override { clear_items(1); }
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override { }
};

class menu_pty_info : public menu
{
public:
	menu_pty_info(vorn_ui_manager &ui, render_container &container);

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override { }
};

} // namespace ui
