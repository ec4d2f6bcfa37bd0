// The SDL emulation windows: creation, aspect-kept sizing against the
// monitor, full-screen switching, the per-frame hand-over to the renderer
// and the pointer.

#include "sdlwindow.h"

#include "displaywatch.h"

#include "sdlosd.h"

#include "osdcore.h"
#include "osdprint.h"

#include "display/video.h"
#include "emucore.h"
#include "render/render.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// host milliseconds of the last refresh that drew
std::int64_t s_last_event_check_ms = 0;

std::int64_t host_ms()
{
	return osd_ticks() / (osd_ticks_per_second() / 1000);
}

} // anonymous namespace


bool sdl_video_active()
{
	return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}


sdl_window_info::sdl_window_info(running_machine &machine, int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config)
	: sized_window(machine, index, std::move(monitor), config)
	, m_lastclicktime(std::numeric_limits<std::int64_t>::min())
{
}

sdl_window_info::~sdl_window_info()
{
	close_window();
}


//**************************************************************************
//  HOST OPERATIONS
//**************************************************************************

void sdl_window_info::client_size(int &width, int &height) const
{
	if (m_sdl_window)
	{
		SDL_GetWindowSize(m_sdl_window, &width, &height);
		return;
	}
	// headless: the resolution asked for, else the default size, so that
	// frames and snapshots go on
	width = settings().width ? settings().width : DEFAULT_WIDTH;
	height = settings().height ? settings().height : DEFAULT_HEIGHT;
}

void sdl_window_info::confine_pointer()
{
	if (!m_sdl_window || m_pointer_confined)
		return;
	// the mouse reads relative motion while the pointer is captured
	SDL_SetWindowGrab(m_sdl_window, SDL_TRUE);
	SDL_SetRelativeMouseMode(SDL_TRUE);
	m_pointer_confined = true;
}

void sdl_window_info::unconfine_pointer()
{
	if (!m_sdl_window || !m_pointer_confined)
		return;
	SDL_SetRelativeMouseMode(SDL_FALSE);
	SDL_SetWindowGrab(m_sdl_window, SDL_FALSE);
	m_pointer_confined = false;
}

void sdl_window_info::reveal_pointer()
{
	if (!sdl_video_active())
		return;
	SDL_ShowCursor(SDL_ENABLE);
	m_pointer_concealed = false;
}

void sdl_window_info::conceal_pointer()
{
	if (!sdl_video_active())
		return;
	SDL_ShowCursor(SDL_DISABLE);
	m_pointer_concealed = true;
}

void sdl_window_info::close_window()
{
	if (m_sdl_window)
	{
		unconfine_pointer();
		destroy_renderer();
		// a window whose display went away is left to the process's end:
		// SDL hides a window it destroys, and waits for the server's word
		// that it is hidden, which never comes
		osd_display_window_call(SDL_DestroyWindow, m_sdl_window);
		m_sdl_window = nullptr;
		m_window_id = 0;
	}
}

osd_rect sdl_window_info::window_rect() const
{
	osd_rect rect;
	if (m_sdl_window)
	{
		SDL_GetWindowPosition(m_sdl_window, &rect.x, &rect.y);
		SDL_GetWindowSize(m_sdl_window, &rect.width, &rect.height);
	}
	else
	{
		client_size(rect.width, rect.height);
	}
	return rect;
}

void sdl_window_info::set_window_rect(osd_rect const &rect)
{
	if (!m_sdl_window)
		return;
	SDL_SetWindowSize(m_sdl_window, std::max(rect.width, 1), std::max(rect.height, 1));
	SDL_SetWindowPosition(m_sdl_window, rect.x, rect.y);
}


//**************************************************************************
//  GEOMETRY
//**************************************************************************

void sdl_window_info::place_after_major_change(osd_rect const &rect)
{
	if (!fullscreen())
		set_window_rect(rect);
}


//**************************************************************************
//  FRAMES
//**************************************************************************

void sdl_window_info::refresh()
{
	follow_layout_change();

	// a headless window has no host window but still builds its frames
	if ((!m_sdl_window && sdl_video_active() && video_config.mode != VIDEO_MODE_NONE) || !target() || !renderer())
		return;

	// a frame still being drawn makes this one skip, unless the machine is
	// throttled or nothing was drawn for a quarter of a second
	bool const must_wait = machine().video().throttled() || (host_ms() - s_last_event_check_ms) > 250;
	{
		std::unique_lock<std::mutex> lock(m_render_lock, std::defer_lock);
		if (must_wait)
			lock.lock();
		else if (!lock.try_lock())
			return;
	}

	primitive_list *const primlist = renderer()->prepare_primitives();
	s_last_event_check_ms = host_ms();

	// the window's own thread is this one: draw directly
	set_pending_primlist(primlist);
	draw_frame(0);
}

void sdl_window_info::draw_frame(int update)
{
	std::lock_guard<std::mutex> lock(m_render_lock);
	bool const minimized = m_sdl_window && (SDL_GetWindowFlags(m_sdl_window) & SDL_WINDOW_MINIMIZED);
	if (renderer() && !minimized)
		renderer()->render_frame(update);
}


//**************************************************************************
//  FULL SCREEN
//**************************************************************************

void sdl_window_info::set_full_screen(bool full)
{
	if (full == fullscreen())
		return;
	// the menus stay as they are, a text being typed in one too: they are
	// laid out again for the window's new size at their next frame
	set_fullscreen(full);

	destroy_renderer();
	if (m_sdl_window)
		osd_display_window_call(SDL_HideWindow, m_sdl_window);

	if (full)
	{
		m_non_fullscreen_bounds = window_rect();
		if (m_sdl_window)
		{
			// the monitor's bounds first, as at creation
			if (monitor())
				set_window_rect(monitor()->position());
			SDL_SetWindowFullscreen(m_sdl_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
		}
	}
	else
	{
		if (m_sdl_window)
			SDL_SetWindowFullscreen(m_sdl_window, 0);
		if (m_non_fullscreen_bounds.width != 0)
		{
			set_window_rect(m_non_fullscreen_bounds);
		}
		else
		{
			// started in full screen: no bounds saved, so fill the work area
			set_window_rect(osd_rect{ 0, 0, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT });
			maximize_to_work_area();
		}
	}

	fit_after_major_change();

	if (!full || m_fullscreen_safe)
	{
		if (m_sdl_window && video_config.mode != VIDEO_MODE_NONE)
			osd_display_window_call(SDL_ShowWindow, m_sdl_window);
		// a display lost in the switch gets no renderer: the window is left
		// without one, as a lost display's window is left, and the run ends
		// as the loss asked (the GL driver's start of a context on a broken
		// connection reads replies that never came)
		if (m_sdl_window && !osd_display_answers_now())
			return;
		set_renderer(osd_renderer::make_for_mode(video_config.mode, shared_from_this()));
		if (!renderer() || renderer()->create())
		{
			if (osd_display_lost())
			{
				destroy_renderer();
				return;
			}
			osd_print_error("Unable to create the renderer after switching %s\n", full ? "to full screen" : "to a window");
			std::exit(1);
		}
		fit_after_major_change();
	}
	else
	{
		fit_after_major_change();
	}
}

void toggle_full_screen()
{
	auto const &windows = osd_window_list();
	for (auto const &window : windows)
		if (window->machine().debug_flags() & running_machine::DEBUG_FLAG_OSD_ENABLED)
			return;

	video_config.windowed = !video_config.windowed;
	// the list may not change while the windows switch
	auto const copy = windows;
	for (auto const &window : copy)
		static_cast<sdl_window_info &>(*window).set_full_screen(!video_config.windowed);
	if (!copy.empty())
		if (SDL_Window *const first = static_cast<sdl_window_info &>(*copy.front()).platform_window())
			SDL_RaiseWindow(first);
}


//**************************************************************************
//  CREATION
//**************************************************************************

std::shared_ptr<sdl_window_info> create_window_for_screen(running_machine &machine, int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config)
{
	auto window = std::make_shared<sdl_window_info>(machine, index, monitor, config);

	sized_window::prepare_for_screen(window, osd_window_list());

	int const result = window->finish_creation();
	window->m_init_state = result ? -1 : 1;
	if (result)
		throw emu_fatalerror("Unable to complete window creation\n");
	return window;
}

int sdl_window_info::finish_creation()
{
	// "menu" asks for a menu bar; this host has none, and the request
	// succeeds without one

	osd_rect const monitor_area = monitor() ? monitor()->position() : osd_rect{ 0, 0, DEFAULT_WIDTH, DEFAULT_HEIGHT };
	char const *const attach = machine().options().has_option("attach_window") ? machine().options().value_text("attach_window") : "";

	if (attach && *attach)
	{
		// an X11 window id, in decimal
		char *end = nullptr;
		unsigned long long const id = std::strtoull(attach, &end, 10);
		if (!id || *end || !sdl_video_active())
			return 1;
		m_sdl_window = SDL_CreateWindowFrom(reinterpret_cast<void const *>(std::uintptr_t(id)));
		if (!m_sdl_window)
			return 1;
		m_attached = true;
	}
	else if (video_config.mode != VIDEO_MODE_NONE && sdl_video_active())
	{
		Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
		if (video_config.mode == VIDEO_MODE_OPENGL || video_config.mode == VIDEO_MODE_BGFX)
			flags |= SDL_WINDOW_OPENGL;
		// a full-screen window covers the monitor from the start: a display
		// without a window manager leaves a window where it was made, as
		// nothing there acts on the full-screen state
		osd_rect first{ monitor_area.x + 20, monitor_area.y + 20, 100, 100 };
		if (fullscreen())
		{
			flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
			first = monitor_area;
		}
		m_sdl_window = SDL_CreateWindow(title().c_str(), first.x, first.y, std::max(first.width, 1), std::max(first.height, 1), flags);
		if (!m_sdl_window)
			return 1;
		SDL_SetWindowMinimumSize(m_sdl_window, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
	}

	if (m_sdl_window)
	{
		osd_watch_display_of(m_sdl_window);
		m_window_id = SDL_GetWindowID(m_sdl_window);
		SDL_SetWindowData(m_sdl_window, "vorn_window", this);
	}

	// headless or attached: only the renderer
	if (video_config.mode == VIDEO_MODE_NONE || m_attached || !m_sdl_window)
	{
		set_renderer(osd_renderer::make_for_mode(video_config.mode, shared_from_this()));
		if (renderer())
			renderer()->create();
		return 0;
	}

	// a full-screen window stays over the monitor it was made on
	if (!fullscreen())
	{
		set_window_rect(osd_rect{ monitor_area.x + 20, monitor_area.y + 20,
				frame_extra_width() + (settings().width ? settings().width : DEFAULT_WIDTH),
				frame_extra_height() + (settings().height ? settings().height : DEFAULT_HEIGHT) });
		if (m_startmaximized)
			maximize_to_work_area();
		else
			shrink_to_minimum();
	}
	fit_after_major_change();

	if (!fullscreen() || m_fullscreen_safe)
	{
		set_renderer(osd_renderer::make_for_mode(video_config.mode, shared_from_this()));
		if (!renderer() || renderer()->create())
			return 1;
		osd_display_window_call(SDL_ShowWindow, m_sdl_window);
	}

	// black until the first frame
	set_pending_primlist(nullptr);
	draw_frame(0);
	return 0;
}
