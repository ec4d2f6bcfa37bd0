// The one way a test builds a running machine.  The machine comes over a
// configuration the test owns, with or without a machine manager, and is
// started whole, as the run loop starts it: every manager exists and every
// device has started, so the code under test meets the machine the product
// runs.  A whole start leaves the machine starting: images named to load wait
// for the end of start-up, and the machine is paused.  Tests of a machine that
// runs take it on to the running phase, as the run loop does up to its first
// timeslice.  Tests of the machine's own start and of the services it embeds
// (the scheduler, save states, memory, parameters) may stop at construction.
//
//     auto machine = vorn_test::machine_builder(config).manager(manager).start();
//     auto running = vorn_test::machine_builder(config).running();
//
// A test system may also come as its driver's record and a callable that
// configures it: the builder then builds the configuration and keeps it, and
// the test keeps the builder for as long as its machines live.
//
//     vorn_test::machine_builder system(driver, options, [] (machine_config &config, device_t &owner) { ... });
//     auto running = system.running();
#pragma once

#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"

#include <functional>
#include <memory>
#include <utility>

class machine_manager;

namespace vorn_test {

// the options of a machine whose tests must not wait on the host's clock:
// emulated time is not held to real time
inline emu_options &unthrottled(emu_options &options)
{
	options.assign_value_int("throttle", 0, 151);
	return options;
}

// runs a running machine's timeslices until the duration has passed
inline void run_for(running_machine &machine, attotime const &duration)
{
	bool reached = false;
	machine.scheduler().schedule_after(duration, timer_expired_delegate([&reached] (s32) { reached = true; }, "run_for"));
	while (!reached)
		machine.scheduler().run_timeslice();
}

// what a test system adds under its root device
using system_configuration = std::function<void (machine_config &, device_t &)>;

// A system's record whose configuration function runs the callable given,
// if any: the function finds the callable through the record the
// configuration holds, a copy of the record given.  The options of a test may select it; it outlives every
// configuration built over it.
class test_system
{
public:
	test_system(game_driver const &record, system_configuration configure) :
		m_driver{ with_creator(record), std::move(configure) }
	{
	}

	test_system(test_system const &) = delete;
	test_system &operator=(test_system const &) = delete;

	game_driver const &driver() const { return m_driver; }

private:
	struct configured_driver : game_driver
	{
		system_configuration configure;

		static void run(machine_config &config, device_t &owner)
		{
			configured_driver const &driver = static_cast<configured_driver const &>(config.gamedrv());
			if (driver.configure)
				driver.configure(config, owner);
		}
	};

	static game_driver with_creator(game_driver record)
	{
		record.machine_creator = &configured_driver::run;
		return record;
	}

	configured_driver m_driver;
};

class machine_builder
{
public:
	// the configuration outlives every machine built over it
	explicit machine_builder(machine_config const &config) : m_config(&config) { }

	// the configuration of the test system of the record and callable; the
	// builder owns it and outlives every machine built over it
	machine_builder(game_driver const &record, emu_options &options, system_configuration configure) :
		m_owned(std::make_unique<owned_configuration>(record, options, std::move(configure))),
		m_config(&m_owned->config)
	{
	}

	machine_config const &config() const { return *m_config; }

	// the manager whose hooks and host layer the machine uses; without one
	// the machine has no user interface and no host services
	machine_builder &manager(machine_manager &manager) { m_manager = &manager; return *this; }

	// takes every line the machine logs, from its construction on
	machine_builder &log(std::function<void (char const *)> sink) { m_log = std::move(sink); return *this; }

	// sees the machine constructed, just before its start
	machine_builder &before_start(std::function<void (running_machine &)> hook) { m_before_start = std::move(hook); return *this; }

	// the machine constructed only: nothing is started and no manager of
	// the start exists yet
	std::unique_ptr<running_machine> construct() const
	{
		std::unique_ptr<running_machine> machine = m_manager
				? std::make_unique<running_machine>(*m_config, *m_manager)
				: std::make_unique<running_machine>(*m_config);
		if (m_log)
			machine->add_logerror_callback(m_log);
		return machine;
	}

	// the machine started whole; what the start throws reaches the caller
	std::unique_ptr<running_machine> start() const
	{
		std::unique_ptr<running_machine> machine = construct();
		if (m_before_start)
			m_before_start(*machine);
		machine->start_machine();
		return machine;
	}

	// the machine started whole and taken on to the running phase: settings
	// and non-volatile memory loaded, save registration closed, the first
	// reset done; no timeslice has run yet
	std::unique_ptr<running_machine> running() const
	{
		std::unique_ptr<running_machine> machine = start();
		machine->enter_running_phase();
		return machine;
	}

	// a machine from construct() that the test has prepared since: started
	// whole and taken on to the running phase, as running() does
	static void bring_up(running_machine &machine)
	{
		machine.start_machine();
		machine.enter_running_phase();
	}

private:
	struct owned_configuration
	{
		owned_configuration(game_driver const &record, emu_options &options, system_configuration configure) :
			system(record, std::move(configure)),
			config(system.driver(), options)
		{
		}

		test_system system;
		machine_config config;
	};

	std::unique_ptr<owned_configuration> m_owned;
	machine_config const *m_config;
	machine_manager *m_manager = nullptr;
	std::function<void (char const *)> m_log;
	std::function<void (running_machine &)> m_before_start;
};

} // namespace vorn_test
