// The base of the NABU PC machine tests: a boot ROM given to the ROM loader
// as the default BIOS's file in a scratch "rompath" folder, the machine
// built, started unthrottled and reset, and the driver's state, memory and
// ports at hand.  The tests choose their options before starting.
#pragma once

#include "nabu/nabupc.h"

#include "osd/scratch_folder.h"

#include "emucore.h"
#include "input/ioport.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"
#include "emu/machine_builder.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace nabupc_test {

#if defined(VORN_NABUPC_BOOT_ROM)
// the homebrew boot ROM the build assembles
inline std::string homebrew_rom() { return vorn_test::read_file(VORN_NABUPC_BOOT_ROM); }
#endif

class nabupc_machine : public ::testing::Test
{
protected:
	// the machine goes before its configuration
	~nabupc_machine() override
	{
		machine.reset();
		config.reset();
	}

	// the ROM (padded to 4 KiB) in the system's ROM folder; the machine built
	// from the options and started, unthrottled unless a test needs host
	// time and emulated time to pass alike; `before_start` sees the machine
	// first
	void start(std::string rom, game_driver const &system = driver_nabupc, std::function<void (running_machine &)> const &before_start = nullptr)
	{
		rom.resize(0x1000, '\0');
		roms.write(std::string(system.name) + "/nabupc-u53-90020060-reva-2732.bin", rom);
		options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
		options.assign_value_int("throttle", throttled ? 1 : 0, OPTION_PRIORITY_CMDLINE);
		config = std::make_unique<machine_config>(system, options);
		machine = vorn_test::machine_builder(*config).before_start(before_start).start();
	}

	// started, then reset with the ports safe to read, and the driver found
	void boot(std::string const &rom, game_driver const &system = driver_nabupc, std::function<void (running_machine &)> const &before_start = nullptr)
	{
		start(rom, system, before_start);
		machine->ioport().set_safe_to_read(true);
		machine->soft_reset(0);
		state = dynamic_cast<nabupc_state *>(&machine->root_device());
		ASSERT_NE(nullptr, state);
	}

	void run_until(attotime const &when)
	{
		while (machine->time() < when)
			machine->scheduler().run_timeslice();
	}
	void run_for(attotime const &duration) { run_until(machine->time() + duration); }

	z80_device &cpu() { return *machine->root_device().subdevice<z80_device>("maincpu"); }
	address_space &program() { return cpu().space(AS_PROGRAM); }
	address_space &io() { return cpu().space(AS_IO); }
	u8 ram(offs_t address) { return program().read_8(address); }

	bool throttled = false;
	vorn_test::scratch_folder roms;
	emu_options options;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
	nabupc_state *state = nullptr;
};

} // namespace nabupc_test
