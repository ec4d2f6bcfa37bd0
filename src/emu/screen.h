// The screen device: a raster display whose beam sweeps each frame in
// emulated time.  Other devices listen for the start and end of its
// vertical blanking period.  This is the least form the core needs: the
// settings a machine configuration gives a screen, its update function and
// its VBLANK listeners.
#pragma once

#include "device/device.h"
#include "device/devdelegate.h"

#include "bitmap.h"

#include <memory>
#include <vector>

class screen_device;

// called at the start (true) and at the end (false) of each VBLANK
using vblank_state_delegate = delegate<void (screen_device &, bool)>;

// draws the screen's picture into the bitmap, within the clip rectangle
using screen_update_rgb32_delegate = emu::device_delegate<u32 (screen_device &, bitmap_rgb32 &, pixel_rect const &)>;

enum screen_type_enum
{
	SCREEN_TYPE_INVALID = 0,
	SCREEN_TYPE_RASTER,
	SCREEN_TYPE_VECTOR,
	SCREEN_TYPE_LCD,
	SCREEN_TYPE_SVG
};

DECLARE_DEVICE_TYPE(SCREEN, screen_device)

class screen_device : public device_t
{
public:
	screen_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	~screen_device();

	// configuration
	screen_device &set_type(screen_type_enum type) { m_type = type; return *this; }
	screen_device &set_refresh(attoseconds_t period) { m_refresh = period; return *this; }
	screen_device &set_size(u16 width, u16 height) { m_width = width; m_height = height; return *this; }
	screen_device &set_visarea(s16 minx, s16 maxx, s16 miny, s16 maxy) { m_visarea.set(minx, maxx, miny, maxy); return *this; }

	// the update function: a member of the device being configured, bound to
	// it by name when the machine starts (a device of another class cannot
	// be bound)
	template <class C>
	screen_device &set_screen_update(u32 (C::*func)(screen_device &, bitmap_rgb32 &, pixel_rect const &), char const *name)
	{
		m_screen_update_rgb32 = screen_update_rgb32_delegate(configuring_device(), nullptr, func, name);
		return *this;
	}
	screen_device &set_screen_update(screen_update_rgb32_delegate &&callback)
	{
		m_screen_update_rgb32 = std::move(callback);
		return *this;
	}

	// settings
	screen_type_enum screen_type() const { return m_type; }
	attoseconds_t refresh_attoseconds() const { return m_refresh; }
	int width() const { return m_width; }
	int height() const { return m_height; }
	pixel_rect const &visible_area() const { return m_visarea; }
	screen_update_rgb32_delegate const &screen_update_rgb32() const { return m_screen_update_rgb32; }

	// draws into the bitmap through the update function; 0 without one
	u32 update_bitmap(bitmap_rgb32 &bitmap, pixel_rect const &cliprect);

	// adds a listener unless an equal delegate is listed already
	void add_vblank_listener(vblank_state_delegate const &callback);
	std::size_t vblank_listener_count() const { return m_vblank_listeners.size(); }

	// the VBLANK edges: every listener hears about them in registration order
	void vblank_begin(s32 param);
	void vblank_end(s32 param);

protected:
	void bind_device_objects() override;
	void on_start() override;

private:
	// the device whose configuration is adding the screen's settings
	device_t &configuring_device();

	screen_type_enum m_type = SCREEN_TYPE_INVALID;
	attoseconds_t m_refresh = 0;
	int m_width = 0;
	int m_height = 0;
	pixel_rect m_visarea;
	screen_update_rgb32_delegate m_screen_update_rgb32;
	std::vector<std::unique_ptr<vblank_state_delegate>> m_vblank_listeners;
};
