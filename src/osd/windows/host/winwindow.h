// The emulation windows of the Windows host: one window of class "VORN" per
// emulated screen (or none at all in headless mode), sized to the render
// target's aspect within the monitor's work area, switched between windowed
// and full-screen mode, and handed each frame under its render lock.
#pragma once

#include "sdl/window.h"

#include "modules/monitor/monitor_module.h"

#include "windows/winutil.h"

#include <mutex>

class win_window_info : public osd_window
{
public:
	// the client size of a headless window without a resolution option
	static constexpr int DEFAULT_WIDTH = 640;
	static constexpr int DEFAULT_HEIGHT = 480;
	// the smallest client area a window takes
	static constexpr int MIN_WINDOW_WIDTH = 200;
	static constexpr int MIN_WINDOW_HEIGHT = 50;

	win_window_info(running_machine &machine, int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config);
	~win_window_info() override;

	// osd_window
	void client_size(int &width, int &height) const override;
	void confine_pointer() override;
	void unconfine_pointer() override;
	void reveal_pointer() override;
	void conceal_pointer() override;
	void refresh() override;
	void close_window() override;
	bool menu_present() const override { return false; }

	HWND platform_window() const { return m_hwnd; }
	void set_full_screen(bool fullscreen);
	void draw_frame(int update);
	LRESULT window_proc(HWND wnd, UINT message, WPARAM wparam, LPARAM lparam);

	// 0 on success
	int finish_creation();

	// the window a handle belongs to, none for other windows
	static win_window_info *from_handle(HWND wnd);

	// the last left click, for the double-click rule of the pump
	LONG m_lastclicktime = 0;
	int m_lastclickx = 0;
	int m_lastclicky = 0;

private:
	// the client size a new window takes: the resolution asked for, else the
	// target's smallest size scaled up to fill about half the work area
	void initial_client_size(int &width, int &height);

	HWND m_hwnd = nullptr;
	RECT m_windowed_rect{};
	std::mutex m_render_lock;
	bool m_pointer_concealed = false;
	bool m_pointer_confined = false;
};

// registers the window class "VORN" once
void win_register_window_class();

// makes and registers the window of one screen; fatal error when it cannot
// be completed
std::shared_ptr<win_window_info> create_window_for_screen(running_machine &machine, int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config);

// switches every window between windowed and full screen
void toggle_full_screen();
