// The host-independent part of an emulation window (its machine and screen
// index, render target, monitor, renderer, title and requested geometry),
// the base of the per-window renderers with the factory that makes the
// renderer of a video mode, and the process-wide window list.
#pragma once

#include "video.h"

#include "ui/menuitem.h"

#include "osdcomm.h"

#include <memory>
#include <string>
#include <vector>

class osd_monitor_info;
class osd_renderer;
class primitive_list;
class render_target;
class running_machine;

class osd_window : public std::enable_shared_from_this<osd_window>
{
public:
	osd_window(running_machine &machine, int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config);
	virtual ~osd_window();

	osd_window(osd_window const &) = delete;
	osd_window &operator=(osd_window const &) = delete;

	// host operations
	virtual void client_size(int &width, int &height) const = 0;
	virtual void confine_pointer() = 0;
	virtual void unconfine_pointer() = 0;
	virtual void reveal_pointer() = 0;
	virtual void conceal_pointer() = 0;
	virtual void refresh() = 0;
	virtual void close_window() = 0;
	virtual bool menu_present() const = 0;

	// joins the window list and gets a render target with its starting view
	void attach_render_target();
	// leaves the list, closes the host window and drops the target
	void detach_and_close();

	void set_main_window(std::shared_ptr<osd_window> main) { m_main = std::move(main); }
	void set_renderer(std::unique_ptr<osd_renderer> &&renderer);

	// the monitor's aspect over its width/height, what a window pixel is
	// against a square one
	float pixel_aspect_ratio() const;

	running_machine &machine() const { return m_machine; }
	int index() const { return m_index; }
	render_target *target() const { return m_target; }
	osd_monitor_info *monitor() const { return m_monitor.get(); }
	std::shared_ptr<osd_monitor_info> const &monitor_ptr() const { return m_monitor; }
	void set_monitor(std::shared_ptr<osd_monitor_info> monitor) { m_monitor = std::move(monitor); }
	osd_renderer *renderer() const { return m_renderer.get(); }
	std::shared_ptr<osd_window> main_window() const { return m_main.lock(); }
	std::string const &title() const { return m_title; }
	screen_window_settings const &settings() const { return m_win_config; }
	bool fullscreen() const { return m_fullscreen; }
	int prescale() const { return m_prescale; }
	int resize_state() const { return m_resize_state; }
	void set_resize_state(int state) { m_resize_state = state; }
	primitive_list *pending_primlist() const { return m_primlist; }
	void set_pending_primlist(primitive_list *list) { m_primlist = list; }

protected:
	void set_fullscreen(bool fullscreen) { m_fullscreen = fullscreen; }
	void destroy_renderer() { m_renderer.reset(); }

private:
	int m_resize_state = 0;
	render_target *m_target = nullptr;
	primitive_list *m_primlist = nullptr;
	screen_window_settings m_win_config;
	int m_index;
	bool m_fullscreen;
	int m_prescale;
	running_machine &m_machine;
	std::shared_ptr<osd_monitor_info> m_monitor;
	std::unique_ptr<osd_renderer> m_renderer;
	std::weak_ptr<osd_window> m_main;   // weak: the first window is its own main window
	std::string m_title;
};

// whether exactly one of the system's orientation and the target's
// orientation swaps X and Y
bool effective_swap_xy(osd_window const &window);
// the refresh rate of the machine's first screen, 60 Hz without one
double first_screen_refresh(running_machine &machine);

// the windows of the process, in creation order; the first is "the first
// window"
std::vector<std::shared_ptr<osd_window>> &osd_window_list();

// the sliders of every window's renderer, and whether one has changed them
std::vector<menu_entry> collect_window_sliders();
bool window_sliders_changed();

// switches every window between windowed and full screen (not while the
// host debugger runs); each host's windows do it their own way
void toggle_full_screen();

// the hot keys of the host, over every window's renderer
void renderers_save_snapshot();
void renderers_toggle_recording();
void renderers_toggle_effects();


class osd_renderer
{
public:
	// set by renderers whose window's client size changed since the last frame
	static constexpr int FLAG_SIZE_CHANGED = 0x10000;

	virtual ~osd_renderer() = default;

	// true on failure
	virtual bool create() = 0;
	// the list to draw next, none when there is nothing to draw; by default
	// the target takes the window's client size (noting a change in the
	// flags) and builds its next list
	virtual primitive_list *prepare_primitives();
	virtual void record_audio(s16 const *buffer, int samples_this_frame) { }
	virtual std::vector<menu_entry> slider_list() { m_sliders_dirty = false; return m_sliders; }
	virtual int render_frame(int update) = 0;
	virtual int xy_to_render_target(int x, int y, int *xt, int *yt) { return 0; }
	virtual void save_snapshot() { }
	virtual void toggle_recording() { }
	virtual void toggle_effects() { }
	virtual bool has_slider_changes() const { return m_sliders_dirty; }
	virtual void set_sliders_dirty() { m_sliders_dirty = true; }

	int flags() const { return m_flags; }
	void set_flags(int flags) { m_flags |= flags; }
	void clear_flags(int flags) { m_flags &= ~flags; }

	std::shared_ptr<osd_window> window() const { return m_window.lock(); }
	bool has_window() const { return !m_window.expired(); }

	// the renderer of a video mode over a window; none for a mode that has
	// no renderer on this host
	static std::unique_ptr<osd_renderer> make_for_mode(int mode, std::shared_ptr<osd_window> window);

protected:
	osd_renderer(std::shared_ptr<osd_window> window, int extra_flags = 0) : m_window(window), m_flags(extra_flags) { }

	bool m_sliders_dirty = false;
	std::vector<menu_entry> m_sliders;

private:
	std::weak_ptr<osd_window> m_window;
	int m_flags;
	int m_last_width = 0;
	int m_last_height = 0;
};


// One-time starts and stops of the renderer kinds.  Each start reports
// failure with true; the OSD object falls back from bgfx to Direct3D to
// OpenGL, and from OpenGL to GDI.
bool renderer_bgfx_start(running_machine &machine);
void renderer_bgfx_stop();
bool renderer_d3d9_start();
void renderer_d3d9_stop();
bool renderer_ogl_start();
void renderer_ogl_stop();
