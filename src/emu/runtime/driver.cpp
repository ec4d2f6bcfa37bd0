// The root device of an emulated system.

#include "runtime/driver.h"
#include "input/ioport.h"
#include "media/image.h"

#include "runtime/drivenum.h"
#include "emucore.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"

#include <algorithm>
#include <cstring>

namespace {

// whether every device below the given one has started, looking at most
// 255 levels deep
bool all_started_below(device_t const &device, int depth)
{
	if (depth >= 255)
		return true;
	for (device_t const *child = device.first_child(); child; child = child->next())
		if (!child->started() || !all_started_below(*child, depth + 1))
			return false;
	return true;
}

game_driver const *find_in_system_list(char const *name)
{
	int const index = system_list::find_index(name);
	return (index >= 0) ? &system_list::driver(index) : nullptr;
}

} // anonymous namespace


driver_device::driver_device(machine_config const &mconfig, device_type type, char const *tag)
	: device_t(mconfig, type, tag, nullptr, 0)
	, m_system(&mconfig.gamedrv())
	, m_searchpath(build_search_path(*m_system, &find_in_system_list))
{
}

driver_device::~driver_device()
{
}

std::vector<std::string> driver_device::build_search_path(game_driver const &system, system_lookup const &lookup)
{
	std::vector<std::string> result;
	result.emplace_back(system.name);

	// follow the clone-of chain; a parent of "0", or a name that is not a
	// system, ends it
	std::vector<game_driver const *> met;
	game_driver const *const self = lookup(system.name);
	for (game_driver const *parent = self ? lookup(self->parent) : nullptr; parent; parent = lookup(parent->parent))
	{
		if (std::find(met.begin(), met.end(), parent) != met.end())
			throw emu_fatalerror("driver_device(%s): parent/clone relationships form a loop", system.name);
		met.push_back(parent);
		result.emplace_back(parent->name);
	}
	return result;
}

void driver_device::set_callback(callback_type type, callback_delegate &&callback)
{
	m_callbacks[type] = std::move(callback);
}

compact_rom_entry const *driver_device::rom_definition() const
{
	return m_system->rom;
}

void driver_device::add_device_configuration(machine_config &config)
{
	if (m_system->machine_creator)
		m_system->machine_creator(config, *this);
}

ioport_constructor driver_device::input_port_definition() const
{
	return m_system->ipt;
}

void driver_device::call_hook(callback_type type, void (driver_device::*hook)())
{
	callback_delegate &callback = m_callbacks[type];
	if (!callback.isnull())
	{
		callback.bind_by_tag();
		callback();
	}
	else
	{
		(this->*hook)();
	}
}

void driver_device::on_start()
{
	// the system starts once everything in it has
	if (!all_started_below(*this, 0))
		throw device_missing_dependencies();

	if (m_system->driver_init)
		m_system->driver_init(*this);

	// the loads of the images the options name, begun while the machine
	// started, finish now that every device has started
	machine().image().load_images_after_start();

	on_driver_start();
	call_hook(CB_MACHINE_START, &driver_device::on_machine_start);
	on_sound_start();
	call_hook(CB_VIDEO_START, &driver_device::on_video_start);

	save_item(m_flip_screen_x, "m_flip_screen_x");
	save_item(m_flip_screen_y, "m_flip_screen_y");
}

void driver_device::on_children_reset()
{
	on_driver_reset();
	call_hook(CB_MACHINE_RESET, &driver_device::on_machine_reset);
	on_sound_reset();
	on_video_reset();
}
