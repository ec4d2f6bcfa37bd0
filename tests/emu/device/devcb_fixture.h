// A small machine for the tests of finders, callbacks and outputs: a test
// system built from a machine configuration, a running machine over it, and
// a capture of the host output channels.
#pragma once

#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"

#include "osd/output_capture.h"
#include "emu/machine_builder.h"

#include <memory>

namespace vorn_test {

// The configuration of a system and, once made, a running machine with
// every device bound to it.
class test_machine
{
public:
	explicit test_machine(game_driver const &driver) : m_config(std::make_unique<machine_config>(driver, m_options)) { }
	~test_machine()
	{
		m_machine.reset();
		m_config.reset();
	}

	machine_config &config() { return *m_config; }
	device_t &root() { return m_config->root_device(); }
	running_machine &machine() { return *m_machine; }

	running_machine &make_machine()
	{
		m_machine = vorn_test::machine_builder(*m_config).construct();
		bind(root());
		return *m_machine;
	}

private:
	void bind(device_t &device)
	{
		device.bind_machine(*m_machine);
		for (device_t *child = device.first_child(); child; child = child->next())
			bind(*child);
	}

	emu_options m_options;
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
};

} // namespace vorn_test
