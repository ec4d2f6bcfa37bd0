// Monitors through SDL's displays.  Without a display (video "none", a
// benchmark run, no X11 or Wayland display, or SDL video failing to start)
// one primary 1024 x 768 monitor with an empty name stands in, so that
// windows and frames still have a monitor to work with.

#include "modules/monitor/monitor_module.h"
#include "modules/provider_creators.h"

#include "osdcore.h"
#include "osdoptions.h"
#include "sdlhost.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace {

class sdl_monitor_module : public monitor_module_base
{
public:
	sdl_monitor_module() : monitor_module_base("monitorprovider", "sdl") { }
	~sdl_monitor_module() override { release_video(); }

	int start(osd_options const &options) override
	{
		if (m_initialized)
			return 0;
		m_headless = osd_headless_requested(options);
		return monitor_module_base::start(options);
	}

	void stop() override
	{
		monitor_module_base::stop();
		release_video();
	}

	int enumerate_monitors() override
	{
		if (!m_headless && osd_sdl_video_acquire())
		{
			m_video_held = true;
			int const count = SDL_GetNumVideoDisplays();
			for (int i = 0; i < count; ++i)
			{
				SDL_Rect bounds, usable;
				if (SDL_GetDisplayBounds(i, &bounds) != 0)
					continue;
				if (SDL_GetDisplayUsableBounds(i, &usable) != 0)
					usable = bounds;
				char const *const name = SDL_GetDisplayName(i);
				add_monitor(u64(i), name ? name : "", osd_rect{ bounds.x, bounds.y, bounds.w, bounds.h }, osd_rect{ usable.x, usable.y, usable.w, usable.h }, i == 0);
			}
		}
		finish_list();
		return 0;
	}

	monitor_ptr find_by_rect(osd_rect const &rect) override
	{
		if (!m_initialized || m_list.empty())
			return nullptr;
		// the monitor sharing the largest area with the rectangle, else the
		// one whose centre is nearest to the rectangle's
		monitor_ptr best;
		s64 best_area = 0;
		for (auto const &monitor : m_list)
		{
			osd_rect const &m = monitor->position();
			s64 const w = s64(std::min(m.right(), rect.right())) - std::max(m.left(), rect.left());
			s64 const h = s64(std::min(m.bottom(), rect.bottom())) - std::max(m.top(), rect.top());
			if ((w > 0) && (h > 0) && ((w * h) > best_area))
			{
				best_area = w * h;
				best = monitor;
			}
		}
		if (best)
			return best;

		s64 best_distance = -1;
		s64 const cx = s64(rect.x) * 2 + rect.width, cy = s64(rect.y) * 2 + rect.height;
		for (auto const &monitor : m_list)
		{
			osd_rect const &m = monitor->position();
			s64 const dx = s64(m.x) * 2 + m.width - cx, dy = s64(m.y) * 2 + m.height - cy;
			s64 const distance = dx * dx + dy * dy;
			if ((best_distance < 0) || (distance < best_distance))
			{
				best_distance = distance;
				best = monitor;
			}
		}
		return best;
	}

	monitor_ptr find_for_window(osd_window const &window) override
	{
		// a window that knows its own place asks with find_by_rect; this
		// answer is the primary monitor
		if (!m_initialized)
			return nullptr;
		for (auto const &monitor : m_list)
		{
			if (monitor->is_primary())
				return monitor;
		}
		return m_list.empty() ? nullptr : m_list.front();
	}

private:
	void release_video()
	{
		if (m_video_held)
		{
			osd_sdl_video_release();
			m_video_held = false;
		}
	}

	bool m_headless = false;
	bool m_video_held = false;
};

} // anonymous namespace

osd_module::ptr make_sdl_monitor_module()
{
	return std::make_unique<sdl_monitor_module>();
}
