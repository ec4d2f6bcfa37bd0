// The root device of an emulated system.

#include "driver.h"

#include "mconfig.h"

driver_device::driver_device(machine_config const &mconfig, device_type type, char const *tag)
	: device_t(mconfig, type, tag, nullptr, 0)
	, m_system(&mconfig.gamedrv())
{
	// The short name becomes the first search path entry.
	m_searchpath.emplace_back(m_system->name);
}

tiny_rom_entry const *driver_device::rom_definition() const
{
	return m_system->rom;
}

void driver_device::add_device_configuration(machine_config &config)
{
	if (m_system->machine_creator)
		m_system->machine_creator(config, *this);
}

void driver_device::on_start()
{
	// The optional driver_init runs first, so the four start hooks can rely on whatever it set up.
	if (m_system->driver_init)
		m_system->driver_init(*this);
	on_driver_start();
	on_machine_start();
	on_sound_start();
	on_video_start();
}

void driver_device::on_children_reset()
{
	// A reset repeats the hook order of the start but does not run driver_init again.
	on_driver_reset();
	on_machine_reset();
	on_sound_reset();
	on_video_reset();
}
