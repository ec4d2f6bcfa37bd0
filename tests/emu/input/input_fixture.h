// A machine whose host layer registers fake input devices while the machine
// starts, as the real host layer does, and then exits at once.  The input
// manager lives on with the machine object, so tests read codes and
// sequences after the run; a fake device's items read the values the test
// puts into its state array.
//
// Include from one test source per program: it defines a device type.
#pragma once

#include "input/input.h"
#include "input/inputdev.h"
#include "input/ioport.h"

#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "osdepend.h"

#include "emu/bare_root_device.h"
#include "emu/input/fake_input.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"
#include "emu/machine_builder.h"


#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(INPUT_TEST_SYSTEM, vorn_test::exiting_root_device, "inputtest", "Input test system")

namespace input_test {

inline game_driver const input_test_driver{
		INPUT_TEST_SYSTEM, "0", "2026", "VORN", nullptr, nullptr, nullptr, nullptr, "0", nullptr, 0, "inputtest" };

// the host layer of the test: it registers devices while the machine starts
class fake_host_layer : public osd_interface
{
public:
	void init_machine(running_machine &machine) override
	{
		if (register_devices)
			register_devices(machine);
	}
	void adjust_input_type_list(std::vector<input_type_entry> &typelist) override
	{
		if (adjust_types)
			adjust_types(typelist);
	}
	bool input_state_changes(u64 &count) override
	{
		return state_changes && state_changes(count);
	}

	std::function<void (running_machine &)> register_devices;
	std::function<void (std::vector<input_type_entry> &)> adjust_types;
	// the host's count of changes of its devices; none counts nothing
	std::function<bool (u64 &)> state_changes;
};

// Options, host layer, manager and machine of one run.
class input_test_system
{
public:
	input_test_system()
	{
		m_options.assign_value("cfg_directory", m_folder.file("cfg"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("ctrlrpath", m_folder.file("ctrlr"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("nvram_directory", m_folder.file("nvram"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("state_directory", m_folder.file("sta"), OPTION_PRIORITY_CMDLINE);
	}
	~input_test_system()
	{
		m_machine.reset();
		m_config.reset();
	}

	emu_options &options() { return m_options; }
	fake_host_layer &host() { return m_host; }
	running_machine &machine() { return *m_machine; }
	input_manager &input() { return m_machine->input(); }

	// runs the machine through its start and exit; the run's output is kept
	input_manager &run()
	{
		m_machine.reset();
		m_config = std::make_unique<machine_config>(input_test_driver, m_options);
		m_machine = vorn_test::machine_builder(*m_config).manager(m_manager).construct();
		vorn_test::output_capture capture;
		m_exit_code = m_machine->run(true);
		m_output = capture.all();
		m_verbose = capture.verbose();
		m_error = capture.error();
		m_warning = capture.warning();
		return m_machine->input();
	}

	int exit_code() const { return m_exit_code; }
	std::string const &output() const { return m_output; }
	std::string const &verbose() const { return m_verbose; }
	std::string const &error() const { return m_error; }
	std::string const &warning() const { return m_warning; }

private:
	vorn_test::scratch_folder m_folder;
	emu_options m_options;
	fake_host_layer m_host;
	machine_manager m_manager{ m_options, m_host };
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
	int m_exit_code = -1;
	std::string m_output, m_verbose, m_error, m_warning;
};

} // namespace input_test
