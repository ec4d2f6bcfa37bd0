// Small pieces the device and machine-configuration tests share: a catcher
// of the host output channels, the text of the fatal error an action
// raises, a system configuration function the test sets per case, and
// adding a device under an owner as a configuration function would.
#pragma once

#include "device.h"
#include "emucore.h"
#include "emuopts.h"
#include "mconfig.h"
#include "osdcore.h"

#include "osd/output_capture.h"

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
inline std::string fatal_text(std::function<void ()> const &action)
{
	try
	{
		action();
	}
	catch (emu_fatalerror const &err)
	{
		return err.what();
	}
	return "(no error)";
}

// what the system of the next configuration adds; nothing when empty
inline std::function<void (machine_config &, device_t &)> g_system_config;

// the configuration function of the test systems: runs the one set above
inline void test_system_config(machine_config &config, device_t &owner)
{
	if (g_system_config)
		g_system_config(config, owner);
}

// adds a device under the given owner, as a configuration function does
template <class T = device_t>
T &add_device(machine_config &config, device_t &owner, char const *tag, device_type type, u32 clock = 0)
{
	config.set_current_device(&owner);
	device_t *const added = config.add_device_by_type(tag, type, clock);
	config.set_current_device(nullptr);
	return dynamic_cast<T &>(*added);
}

// builds configurations of a test system whose configuration function runs
// the one the case hands over; the hook is empty again after each case
class config_test : public ::testing::Test
{
protected:
	~config_test() override { g_system_config = nullptr; }

	machine_config &build_system(std::function<void (machine_config &, device_t &)> config, game_driver const &system)
	{
		g_system_config = std::move(config);
		m_config = std::make_unique<machine_config>(system, m_options);
		return *m_config;
	}

	emu_options m_options;
	std::unique_ptr<machine_config> m_config;
};

} // namespace devtest
