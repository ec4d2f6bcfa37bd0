// The test fixture over the sound test machine: a scratch folder for
// configuration, state and WAV files, the host layer and the machine
// manager, and a run of a configuration through its steps.
//
// Include from one test source per program: it defines device types.
#pragma once

#include "emu/audio/sound_test_machine.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

namespace sound_test {

class fixture : public ::testing::Test
{
protected:
	fixture()
	{
		m_options.assign_value("cfg_directory", m_folder.file("cfg"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("ctrlrpath", m_folder.file("ctrlr"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("nvram_directory", m_folder.file("nvram"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("state_directory", m_folder.file("sta"), OPTION_PRIORITY_CMDLINE);
	}
	// the machine and its configuration go before the system they refer to
	~fixture() override
	{
		m_machine.reset();
		m_config.reset();
	}

	// builds the machine; run() then runs it through its steps
	running_machine &make(std::function<void (machine_config &, device_t &)> config, std::vector<step> steps)
	{
		m_machine.reset();
		m_config.reset();
		m_system = std::make_unique<vorn_test::test_system>(s_driver, with_steps(std::move(config), std::move(steps)));
		m_config = std::make_unique<machine_config>(m_system->driver(), m_options);
		m_machine = vorn_test::machine_builder(*m_config).manager(m_manager).construct();
		m_machine->add_logerror_callback([this] (char const *text) { m_log += text; });
		return *m_machine;
	}
	int run() { return m_machine->run(false); }
	int run(std::function<void (machine_config &, device_t &)> config, std::vector<step> steps)
	{
		make(std::move(config), std::move(steps));
		return run();
	}

	template <class T = device_t>
	T &device(char const *tag) { return dynamic_cast<T &>(*m_config->root_device().subdevice(tag)); }

	vorn_test::scratch_folder m_folder;
	emu_options m_options;
	host m_host;
	manager m_manager{ m_options, m_host };
	std::unique_ptr<vorn_test::test_system> m_system;
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
	std::string m_log;
};

} // namespace sound_test
