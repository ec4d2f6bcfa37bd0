// The emulation windows of the Windows host: one window of class "VORN" per
// emulated screen (or none at all in headless mode), sized to the render
// target's aspect within the monitor's work area, switched between windowed
// and full-screen mode (with the display mode and gamma ramp the options
// ask for), and handed each frame under its render lock.
#pragma once

#include "sdl/sdlevents.h"
#include "sdl/sizedwindow.h"

#include "modules/monitor/monitor_module.h"

#include "windows/winutil.h"

#include <cstdint>
#include <mutex>
#include <string>

class win_window_info : public sized_window
{
public:
	// the client size of a new window, and of a headless one without a
	// resolution option
	static constexpr int DEFAULT_WIDTH = 640;
	static constexpr int DEFAULT_HEIGHT = 480;

	// messages of this host's own (from WM_USER)
	static constexpr UINT WM_OSD_DRAW = WM_USER + 2;
	static constexpr UINT WM_OSD_SET_FULL_SCREEN = WM_USER + 3;
	static constexpr UINT WM_OSD_MAXIMIZE = WM_USER + 4;
	static constexpr UINT WM_OSD_MINIMIZE = WM_USER + 5;

	// while Windows moves or sizes a window in a loop of its own, the window
	// is redrawn at its new size this often
	static constexpr UINT MODAL_LOOP_TIMER_ID = 1;
	static constexpr UINT MODAL_LOOP_TIMER_MS = 125;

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
	bool menu_present() const override { return m_hwnd && ::GetMenu(m_hwnd); }

	// sized_window: the frame of a windowed window; none in full screen
	s32 frame_extra_width() const override;
	s32 frame_extra_height() const override;
	osd_rect window_rect() const override;
	void set_window_rect(osd_rect const &rect) override;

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

protected:
	// in full screen the window covers the monitor, above other windows
	void place_after_major_change(osd_rect const &rect) override;

private:
	friend std::shared_ptr<win_window_info> create_window_for_screen(running_machine &, int, std::shared_ptr<osd_monitor_info>, screen_window_settings const &);

	// the monitor's place and work area as Windows has them now (after a
	// display mode change)
	void reread_monitor();
	// the full-screen display mode ("switchres") and gamma ramp, and the
	// desktop's back
	void enter_full_screen_display();
	void leave_full_screen_display();
	void redraw_in_modal_loop();

	// the steps of window_proc: true when the message is answered, with
	// the result to give
	bool handle_input_message(HWND wnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT &result);
	bool handle_size_message(HWND wnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT &result);
	bool handle_syscommand(HWND wnd, WPARAM wparam, LRESULT &result);
	void on_activate(WPARAM wparam, LPARAM lparam);
	void on_left_button_down(int x, int y);
	void on_utf16_char(wchar_t unit);

	HWND m_hwnd = nullptr;
	bool m_attached = false;    // m_hwnd is another program's window
	RECT m_windowed_rect{};
	std::mutex m_render_lock;
	bool m_pointer_concealed = false;
	bool m_pointer_confined = false;
	// the display device whose mode this window changed, empty when none
	std::wstring m_changed_display;
	std::wstring m_gamma_display;
	// the ramp in place before this window set its own
	bool m_gamma_set = false;
	WORD m_saved_gamma[3][256] = {};
};

// registers the window class "VORN" once
void win_register_window_class();

// makes and registers the window of one screen; fatal error when it cannot
// be completed
std::shared_ptr<win_window_info> create_window_for_screen(running_machine &machine, int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config);

// whether the handle is one of the emulation windows
bool is_own_window(HWND wnd);

// the pause of the machine while a menu or size/move loop runs; its event
// is set while the machine is held
modal_loop_pause &window_modal_loop_pause();
void create_modal_loop_event();
void close_modal_loop_event();
