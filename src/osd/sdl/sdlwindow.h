// The emulation windows of this host: one SDL window per emulated screen
// (or none at all in headless mode), sized to the render target's aspect and
// to the monitor, switched between windowed and full-screen desktop mode,
// and handed each frame under its render lock.
#pragma once

#include "sizedwindow.h"

#include "modules/monitor/monitor_module.h"

#include <cstdint>
#include <mutex>

struct SDL_Window;

class sdl_window_info : public sized_window
{
public:
	// the client size of a new window, and of a headless one without a
	// resolution option
	static constexpr s32 DEFAULT_WIDTH = 640;
	static constexpr s32 DEFAULT_HEIGHT = 480;

	sdl_window_info(running_machine &machine, int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config);
	~sdl_window_info() override;

	// osd_window
	void client_size(int &width, int &height) const override;
	void confine_pointer() override;
	void unconfine_pointer() override;
	void reveal_pointer() override;
	void conceal_pointer() override;
	void refresh() override;
	void close_window() override;
	bool menu_present() const override { return false; }

	// the frame, title bar and menu belong to the window manager: the SDL
	// window's size is its client size
	s32 frame_extra_width() const override { return 0; }
	s32 frame_extra_height() const override { return 0; }

	void set_full_screen(bool fullscreen);
	void draw_frame(int update);
	// 0 on success, 1 on failure
	int finish_creation();

	// the window's rectangle (client area) on the desktop
	osd_rect window_rect() const override;
	void set_window_rect(osd_rect const &rect) override;

	SDL_Window *platform_window() const { return m_sdl_window; }
	std::uint32_t window_id() const { return m_window_id; }
	bool attached() const { return m_attached; }
	int creation_state() const { return m_init_state; }

	// the last left click, for the double-click rule of the event pump
	std::int64_t m_lastclicktime;
	int m_lastclickx = 0;
	int m_lastclicky = 0;

protected:
	// the desktop-sized full-screen window is the window manager's
	void place_after_major_change(osd_rect const &rect) override;

private:
	friend std::shared_ptr<sdl_window_info> create_window_for_screen(running_machine &, int, std::shared_ptr<osd_monitor_info>, screen_window_settings const &);

	SDL_Window *m_sdl_window = nullptr;
	std::uint32_t m_window_id = 0;
	int m_init_state = 0;
	osd_rect m_non_fullscreen_bounds;
	std::mutex m_render_lock;
	bool m_attached = false;
	// the pointer hidden by conceal_pointer
	bool m_pointer_concealed = false;
	bool m_pointer_confined = false;
};

// makes and registers the window of one screen; fatal error when it
// cannot be completed
std::shared_ptr<sdl_window_info> create_window_for_screen(running_machine &machine, int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config);


// whether SDL's video subsystem runs (false in headless mode)
bool sdl_video_active();
