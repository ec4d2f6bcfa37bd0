// A machine run over a host's OSD object: the options, the OSD object with
// its providers registered, and a test system whose start runs the test's
// callback while the windows and providers are up, then exits.
//
// Include from one test source per program: it defines a device type.
#pragma once

#include "sdl/sdloptions.h"

#include "emu/bare_root_device.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "runtime/driver.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"
#include "emu/machine_builder.h"

#include <functional>
#include <memory>
#include <string>

namespace hosttest {

// runs the callback at the first timeslice, once the machine runs, then exits
class callback_root_device : public vorn_test::bare_root_device
{
public:
	using bare_root_device::bare_root_device;

	std::function<void (running_machine &)> on_start;

protected:
	void on_machine_start() override
	{
		m_timer = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(callback_root_device::run_callback), this));
		m_timer->arm(attotime::zero);
	}

private:
	void run_callback(s32)
	{
		if (on_start)
			on_start(machine());
		machine().request_exit();
	}

	scheduler_timer *m_timer = nullptr;
};

} // namespace hosttest

DEFINE_DEVICE_TYPE(HOST_TEST_SYSTEM, hosttest::callback_root_device, "hosttest", "Host test system")

namespace hosttest {

inline game_driver const host_test_driver{
		HOST_TEST_SYSTEM, "0", "2026", "VORN", nullptr, nullptr, nullptr, nullptr, "0", nullptr, 0, "hosttest" };

template <class Osd>
class host_machine_run
{
public:
	host_machine_run()
	{
		m_options.assign_value("cfg_directory", m_folder.file("cfg"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("nvram_directory", m_folder.file("nvram"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("state_directory", m_folder.file("sta"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("sound", "none", OPTION_PRIORITY_CMDLINE);
	}
	~host_machine_run()
	{
		m_machine.reset();
		m_system.reset();
	}

	sdl_options &options() { return m_options; }
	Osd &osd() { return *m_osd; }

	// registers the providers, then starts the machine, runs the callback
	// and exits
	int run(std::function<void (running_machine &)> on_start)
	{
		// the OSD object routes the output channels itself; the capture goes above it
		m_osd = std::make_unique<Osd>(m_options);
		vorn_test::output_capture capture;
		m_osd->register_modules();
		m_manager = std::make_unique<machine_manager>(m_options, *m_osd);
		// a machine run before goes first, then its configuration
		m_machine.reset();
		m_system = std::make_unique<vorn_test::machine_builder>(host_test_driver, m_options,
				[on_start = std::move(on_start)] (machine_config &config, device_t &owner) { dynamic_cast<callback_root_device &>(owner).on_start = on_start; });
		m_machine = m_system->manager(*m_manager).construct();
		int const result = m_machine->run(true);
		m_error = capture.error();
		m_warning = capture.warning();
		m_verbose = capture.verbose();
		return result;
	}

	std::string const &error() const { return m_error; }
	std::string const &warning() const { return m_warning; }
	std::string const &verbose() const { return m_verbose; }

private:
	vorn_test::scratch_folder m_folder;
	sdl_options m_options;
	std::unique_ptr<Osd> m_osd;
	std::unique_ptr<machine_manager> m_manager;
	std::unique_ptr<vorn_test::machine_builder> m_system;
	std::unique_ptr<running_machine> m_machine;
	std::string m_error, m_warning, m_verbose;
};

} // namespace hosttest
