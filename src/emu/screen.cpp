// The screen device.

#include "screen.h"

#include "runtime/mconfig.h"

DEFINE_DEVICE_TYPE(SCREEN, screen_device, "screen", "Video Screen")

screen_device::screen_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SCREEN, tag, owner, clock)
{
}

screen_device::~screen_device()
{
}

device_t &screen_device::configuring_device()
{
	device_t *const current = mconfig().current_device();
	return current ? *current : *this;
}

void screen_device::bind_device_objects()
{
	m_screen_update_rgb32.bind_by_tag();
}

void screen_device::on_start()
{
}

u32 screen_device::update_bitmap(bitmap_rgb32 &bitmap, pixel_rect const &cliprect)
{
	if (m_screen_update_rgb32.isnull())
		return 0;
	return m_screen_update_rgb32(*this, bitmap, cliprect);
}

void screen_device::add_vblank_listener(vblank_state_delegate const &callback)
{
	for (auto const &listener : m_vblank_listeners)
		if (*listener == callback)
			return;
	m_vblank_listeners.push_back(std::make_unique<vblank_state_delegate>(callback));
}

void screen_device::vblank_begin(s32 param)
{
	for (auto const &listener : m_vblank_listeners)
		(*listener)(*this, true);
}

void screen_device::vblank_end(s32 param)
{
	for (auto const &listener : m_vblank_listeners)
		(*listener)(*this, false);
}
