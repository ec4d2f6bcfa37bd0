// The screen device: a raster display whose beam sweeps each frame in
// emulated time.  Other devices listen for the start and end of its
// vertical blanking period.
#pragma once

#include "device.h"

#include <memory>
#include <vector>

class screen_device;

// called at the start (true) and at the end (false) of each VBLANK
using vblank_state_delegate = delegate<void (screen_device &, bool)>;

DECLARE_DEVICE_TYPE(SCREEN, screen_device)

class screen_device : public device_t
{
public:
	screen_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	~screen_device();

	// adds a listener unless an equal delegate is listed already
	void add_vblank_listener(vblank_state_delegate const &callback);
	std::size_t vblank_listener_count() const { return m_vblank_listeners.size(); }

	// the VBLANK edges: every listener hears about them in registration order
	void vblank_begin(s32 param);
	void vblank_end(s32 param);

protected:
	void on_start() override;

private:
	std::vector<std::unique_ptr<vblank_state_delegate>> m_vblank_listeners;
};
