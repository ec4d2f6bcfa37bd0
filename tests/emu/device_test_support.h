// Small pieces the device and machine-configuration tests share: a catcher
// of the host output channels, the text of the fatal error an action
// raises, adding a device under an owner as a configuration function would,
// and fixtures of a configuration that the case hands over as a callable and
// of a running machine over it.
#pragma once

#include "device/device.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "osdcore.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

#include "emu/fatal_text.h"
#include "osd/output_capture.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace devtest {

// catches the host output channels
using vorn_test::output_capture;

// the message of the fatal error the action raises, or "(no error)"
using vorn_test::fatal_text;

// the configuration function of the test systems' records: it adds
// nothing, and a test_system puts the case's own configuration in its place
inline void test_system_config(machine_config &config, device_t &owner)
{
}

// adds a device under the given owner, as a configuration function does;
// afterwards no device is current, so tags set on the new device are
// relative to the device itself
template <class T = device_t>
T &add_device(machine_config &config, device_t &owner, char const *tag, device_type type, u32 clock = 0)
{
	T &device = config.add_device<T>(owner, tag, type, clock);
	config.set_current_device(nullptr);
	return device;
}

// builds configurations of a test system whose configuration function runs
// the one the case hands over
class config_test : public ::testing::Test
{
protected:
	machine_config &build_system(vorn_test::system_configuration config, game_driver const &system)
	{
		// a configuration built before goes first: it refers to the record
		// the next one replaces
		m_config.reset();
		m_system = std::make_unique<vorn_test::test_system>(system, std::move(config));
		m_config = std::make_unique<machine_config>(m_system->driver(), m_options);
		return *m_config;
	}

	emu_options m_options;
	std::unique_ptr<vorn_test::test_system> m_system;
	std::unique_ptr<machine_config> m_config;
};

// adds to the above a running machine over the configuration, whose error
// log the test collects
class machine_test : public config_test
{
protected:
	running_machine &build_machine(vorn_test::system_configuration config, game_driver const &system)
	{
		// a machine built before goes first: it refers to the devices of the
		// configuration the next one replaces
		m_machine.reset();
		build_system(std::move(config), system);
		vorn_test::unthrottled(m_options);
		m_machine = vorn_test::machine_builder(*m_config).log([this] (char const *text) { m_log += text; }).construct();
		return *m_machine;
	}

	// starts the machine whole and takes it on to its running phase, as the
	// run loop does up to its first timeslice; the function, when given,
	// sees the machine between the two, while it is still starting
	void start(std::function<void ()> const &while_starting = nullptr)
	{
		m_machine->start_machine();
		if (while_starting)
			while_starting();
		// the machine's own note of its first reset is not the devices' log
		std::size_t const logged = m_log.size();
		m_machine->enter_running_phase();
		std::string_view const note = "Soft reset\n";
		if (m_log.compare(logged, note.size(), note) == 0)
			m_log.erase(logged, note.size());
	}

	// starts every device and resets the tree, without the managers of a
	// whole start: for tests of a service the machine embeds, whose system
	// has a plain root (vorn_test::plain_root_device)
	void start_devices()
	{
		m_machine->start_every_device();
		m_machine->root_device().reset_with_children();
	}

	device_scheduler &sched() { return m_machine->scheduler(); }

	// the saved item of that name, if any
	save_state_item const *find_item(std::string const &name) const
	{
		for (auto const &item : m_machine->save().items())
			if (item->name == name)
				return item.get();
		return nullptr;
	}

	std::unique_ptr<running_machine> m_machine;
	std::string m_log;
};

} // namespace devtest
