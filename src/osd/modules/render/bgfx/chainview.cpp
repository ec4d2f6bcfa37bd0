// What a chain run takes from the window and the running system: the
// screens in the window's view, the orientations and each screen's
// container adjustments.

#include "chainmanager.h"

#include "device/devenum.h"
#include "render/rendlay.h"
#include "runtime/driver.h"
#include "runtime/machine.h"
#include "screen.h"
#include "sdl/window.h"

// Collects what a chain run needs from the window, its render target and the machine, then passes
// it to the other run_screen_chains overload and returns that result. Values common to all screens
// are read once, up front; per-screen ones come from a callable that takes a screen index.
std::uint32_t chain_manager::run_screen_chains(bgfx::ViewId first_view, osd_window const &window)
{
	render_target const *const target = window.target();
	running_machine &machine = window.machine();
	layout_view const *const view = target ? target->current_view() : nullptr;
	std::uint32_t const screens_in_view = view ? std::uint32_t(view->visible_screen_count()) : 0;
	std::uint32_t const target_orientation = target ? std::uint32_t(target->orientation()) : 0;
	std::uint32_t const system_orientation = std::uint32_t(machine.system().flags & ORIENTATION_MASK);

	// Captures locals by reference, so the callable must not be kept beyond this call.
	auto const facts_of = [&] (std::uint32_t screen) {
		chain_view_facts facts;
		facts.screens_in_view = screens_in_view;
		facts.target_orientation = target_orientation;
		facts.system_orientation = system_orientation;
		screen_device const *const device = device_type_enumerator<screen_device>::by_index(machine.root_device(), 255, int(screen));
		// Without a device or container the scales and offsets keep their chain_view_facts
		// defaults.
		if (device && device->container())
		{
			render_container const &container = *device->container();
			// The facts hold the inverse adjustment: an xscale of 2 gives 0.5, an xoffset of 0.1
			// gives -0.1.
			facts.scale_x = 1.0f / container.xscale();
			facts.scale_y = 1.0f / container.yscale();
			facts.offset_x = -container.xoffset();
			facts.offset_y = -container.yoffset();
		}
		return facts;
	};
	return run_screen_chains(first_view, facts_of, effective_swap_xy(window));
}
