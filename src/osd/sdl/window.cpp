// The host-independent part of the emulation windows and the renderer
// factory.

#include "window.h"

#include "modules/monitor/monitor_module.h"

#include "runtime/emuopts.h"
#include "render/render.h"
#include "runtime/driver.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "device/devenum.h"
#include "screen.h"

#include "strformat.h"

#include <algorithm>
#include <cstring>

// Keeps the process-wide window list and the render target each window draws from. A window joins
// the list and gets its target in attach_render_target, its renderer then sizes that target and
// builds a primitive list from it through prepare_primitives, and detach_and_close undoes the
// attachment. Renderers hold their window only weakly, so they have to lock it before use. The
// functions at the end walk the list and skip windows that have no renderer.
std::vector<std::shared_ptr<osd_window>> &osd_window_list()
{
	static std::vector<std::shared_ptr<osd_window>> list;
	return list;
}


osd_window::osd_window(running_machine &machine, int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config)
	: m_win_config(config)
	, m_index(index)
	, m_fullscreen(!video_config.windowed)
	, m_prescale(video_config.prescale)
	, m_machine(machine)
	, m_monitor(std::move(monitor))
{
	// the title ends with the data model of the build: LP64 (long and
	// pointers 64 bits) or LLP64 (only long long and pointers)
	game_driver const &system = machine.system();
	// With 8-byte pointers, an 8-byte long gives "" + "L" + "P64", so LP64, and a 4-byte long
	// gives LLP64.
	char const *const long_model = (sizeof(long) < sizeof(void *)) ? "L" : "";
	if (video_config.numscreens <= 1)
	{
		m_title = util::string_format("%s [%s] - %s %s (%s%sP%d)",
				system.type.fullname, system.name, application_name(), build_version_string(), long_model, "L", int(sizeof(void *) * 8));
	}
	else
	{
		m_title = util::string_format("%s [%s] screen %d - %s %s (%s%sP%d)",
				system.type.fullname, system.name, index, application_name(), build_version_string(), long_model, "L", int(sizeof(void *) * 8));
	}
}

osd_window::~osd_window()
{
}

void osd_window::attach_render_target()
{
	// shared_from_this needs a shared_ptr that already owns the window, so this cannot be called
	// from the constructor.
	osd_window_list().push_back(shared_from_this());

	m_target = machine().render().create_target(0);

	// the per-screen view wins over the common one unless it is "auto"
	emu_options const &options = machine().options();
	char const *view = per_screen_option_name(options, "view", m_index);
	if (!view)
		view = "auto";
	// An empty per-screen view counts as "auto" too, and the common view replaces it only when
	// that is not "auto" itself.
	if (!*view || !std::strcmp(view, "auto"))
	{
		char const *const common = options.has_option("view") ? options.value_text("view") : "auto";
		if (std::strcmp(common, "auto"))
			view = common;
	}
	m_target->select_view(m_target->select_configured_view(view, m_index, video_config.numscreens));
}

void osd_window::detach_and_close()
{
	auto &list = osd_window_list();
	// keeps this object alive while it closes, whatever the list held
	std::shared_ptr<osd_window> const self = shared_from_this();
	// Taken out of the list before closing, so that code walking the list during the close no
	// longer meets this window.
	list.erase(std::remove_if(list.begin(), list.end(), [this] (auto const &w) { return w.get() == this; }), list.end());

	close_window();

	if (m_target)
	{
		// The target goes back to the render manager that created it, after the host window has
		// closed; nulling the pointer keeps it from being destroyed twice.
		machine().render().destroy_target(m_target);
		m_target = nullptr;
	}
}

void osd_window::set_renderer(std::unique_ptr<osd_renderer> &&renderer)
{
	m_renderer = std::move(renderer);
}

primitive_list *osd_renderer::prepare_primitives()
{
	std::shared_ptr<osd_window> const win = window();
	if (!win || !win->target())
		return nullptr;
	int width = 0, height = 0;
	win->client_size(width, height);
	// The size is recorded before the empty check below, so going from 640x480 to 0x0 and back
	// raises the flag both times. The flag stays set until clear_flags takes it away.
	if (width != m_last_width || height != m_last_height)
	{
		m_last_width = width;
		m_last_height = height;
		set_flags(FLAG_SIZE_CHANGED);
	}
	// An empty client area has nothing to draw, and the target keeps its previous size.
	if (width <= 0 || height <= 0)
		return nullptr;
	win->target()->set_size(width, height, win->pixel_aspect_ratio());
	return win->target()->build_primitives();
}

float osd_window::pixel_aspect_ratio() const
{
	// Without a monitor the pixels are taken as square.
	return m_monitor ? m_monitor->pixel_aspect() : 1.0f;
}

bool effective_swap_xy(osd_window const &window)
{
	bool const system_swap = (window.machine().system().flags & ORIENTATION_SWAP_XY) != 0;
	bool const target_swap = window.target() && ((window.target()->orientation() & ORIENTATION_SWAP_XY) != 0);
	// Two swaps cancel out: a swapped system on a swapped target gives false. A window without a
	// target counts as unswapped there.
	return system_swap != target_swap;
}

double first_screen_refresh(running_machine &machine)
{
	screen_device const *const screen = device_type_enumerator<screen_device>::by_index(machine.root_device(), 255, 0);
	if (!screen || screen->frame_period_attoseconds() <= 0)
		return 60.0;
	// A period of 20,000,000,000,000,000 attoseconds gives 50 Hz. The check above keeps a zero
	// period out of this division.
	return double(ATTOSECONDS_PER_SECOND) / double(screen->frame_period_attoseconds());
}


std::vector<menu_entry> collect_window_sliders()
{
	std::vector<menu_entry> result;
	for (auto const &window : osd_window_list())
		if (window->renderer())
		{
			// The default slider_list also clears the renderer's changed mark, so collecting is
			// what makes window_sliders_changed go quiet again.
			std::vector<menu_entry> const sliders = window->renderer()->slider_list();
			result.insert(result.end(), sliders.begin(), sliders.end());
		}
	return result;
}

bool window_sliders_changed()
{
	for (auto const &window : osd_window_list())
		if (window->renderer() && window->renderer()->has_slider_changes())
			return true;
	return false;
}

void renderers_save_snapshot()
{
	// The base class versions of this and the two toggles do nothing, so only renderers that
	// override them react.
	for (auto const &window : osd_window_list())
		if (window->renderer())
			window->renderer()->save_snapshot();
}

void renderers_toggle_recording()
{
	for (auto const &window : osd_window_list())
		if (window->renderer())
			window->renderer()->toggle_recording();
}

void renderers_toggle_effects()
{
	for (auto const &window : osd_window_list())
		if (window->renderer())
			window->renderer()->toggle_effects();
}
