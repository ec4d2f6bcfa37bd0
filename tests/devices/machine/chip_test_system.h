// A bare test system for the support chips: the case adds the chips and
// wires their lines, the fixture binds and starts every device, resets the
// tree and runs the scheduler to chosen times.
//
// Include from one source per program: it defines a device type.
#pragma once

#include "emu/bare_root_device.h"
#include "emu/device_test_support.h"

#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

#include <functional>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(CHIP_TEST_ROOT, vorn_test::bare_root_device, "chiptest_root", "Support chip test system")

namespace chip_test {

inline game_driver const s_driver{
	CHIP_TEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "chiptest" };

// one recorded level change of a line, at its emulated time
struct edge
{
	attotime when;
	int level;
};

class fixture : public devtest::machine_test
{
protected:
	// builds, binds, starts and resets a system of the devices the
	// configuration adds under the root
	running_machine &build(std::function<void (machine_config &, device_t &)> config)
	{
		m_marker = nullptr;
		m_machine.reset();
		build_machine(std::move(config), s_driver);
		m_machine->start_machine();
		// the marker's state registers while registration is still open
		m_marker = &sched().allocate_timer(timer_expired_delegate([] (s32) { }, "chip_test::marker"));
		m_machine->soft_reset(0);
		return *m_machine;
	}

	// builds the configuration only, for the validity checks
	machine_config &configure(std::function<void (machine_config &, device_t &)> config)
	{
		return build_system(std::move(config), s_driver);
	}

	// adds a device under the owner and leaves the owner as the device
	// being configured, so that tags the case names are relative to it
	template <class T>
	T &add(machine_config &config, device_t &owner, char const *tag, device_type type, u32 clock = 0)
	{
		config.set_current_device(&owner);
		return dynamic_cast<T &>(*config.add_device_by_type(tag, type, clock));
	}

	// the whole state of the machine, and loading it back
	std::vector<u8> save_state()
	{
		save_state_registry &save = m_machine->save();
		save.set_registration_open(false);
		std::vector<u8> state(save.total_state_size());
		EXPECT_EQ(state_result::ok, save.write_to_buffer(state.data(), state.size()));
		return state;
	}
	state_result load_state(std::vector<u8> const &state)
	{
		return m_machine->save().read_buffer_span(state.data(), state.size());
	}

	template <class T>
	T &dev(char const *tag) { return dynamic_cast<T &>(*m_machine->root_device().subdevice(tag)); }

	attotime now() const { return m_machine->time(); }

	// runs every timer due up to the time, and stops there
	void run_until(attotime const &when)
	{
		if (!m_marker)
			m_marker = &sched().allocate_timer(timer_expired_delegate([] (s32) { }, "chip_test::marker"));
		m_marker->arm(when - now());
		while (sched().base_time() < when)
			sched().run_timeslice();
	}
	void run_for(attotime const &duration) { run_until(now() + duration); }

	// fires what is due now (writes handed to the scheduler) without
	// moving time on
	void settle()
	{
		if (!m_marker)
			m_marker = &sched().allocate_timer(timer_expired_delegate([] (s32) { }, "chip_test::marker"));
		m_marker->arm(attotime::zero);
		sched().run_timeslice();
	}

	scheduler_timer *m_marker = nullptr;
};

} // namespace chip_test
