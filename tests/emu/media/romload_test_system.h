// What the ROM loading tests share: a system whose ROM definition each test
// sets and that exits as soon as it has started, and a fixture that builds
// and runs it with "rompath", "cfg_directory", "nvram_directory" and
// "diff_directory" in a scratch folder and the output captured.  A test
// program defines its own system type and driver (their short name is the
// set name files are looked for under).
#pragma once

#include "media/romentry.h"

#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"

#include "osdepend.h"
#include "unzip.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <memory>

namespace romload_test {

// the definition the next machine loads
inline compact_rom_entry const *g_roms = nullptr;

class system_state : public driver_device
{
public:
	system_state(machine_config const &mconfig, device_type type, char const *tag)
		: driver_device(mconfig, type, tag)
	{
	}
	compact_rom_entry const *rom_definition() const override { return g_roms; }

protected:
	void on_machine_start() override { machine().request_exit(); }
};

inline compact_rom_entry const no_roms[] = { romdef::end() };

class test_osd : public osd_interface
{
public:
	void init_machine(running_machine &machine) override { }
};

class fixture : public ::testing::Test
{
protected:
	explicit fixture(game_driver const &driver) : m_driver(driver)
	{
		util::clear_zip_cache();
		m_options.assign_value("rompath", m_folder.file("roms"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("cfg_directory", m_folder.file("cfg"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("nvram_directory", m_folder.file("nvram"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("diff_directory", m_folder.file("diff"), OPTION_PRIORITY_CMDLINE);
	}
	~fixture() override { util::clear_zip_cache(); }

	// builds a new machine with the definition and runs it; its exit code
	int run(compact_rom_entry const *roms)
	{
		g_roms = roms;
		m_output.clear();
		m_machine.reset();
		m_config = std::make_unique<machine_config>(m_driver, m_options);
		m_machine = vorn_test::machine_builder(*m_config).manager(m_manager).construct();
		return m_machine->run(false);
	}

	game_driver const &m_driver;
	vorn_test::scratch_folder m_folder;
	vorn_test::output_capture m_output;
	emu_options m_options;
	test_osd m_osd;
	machine_manager m_manager{ m_options, m_osd };
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
};

} // namespace romload_test
