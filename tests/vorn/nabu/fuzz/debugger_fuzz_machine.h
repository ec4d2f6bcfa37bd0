// The machine of the debugger's fuzzing harnesses: a NABU PC on the homebrew
// boot ROM, started with debugging on, its comment folder and ROM folder in
// a scratch folder.
#pragma once

#include "nabu/nabupc.h"

#include "osd/scratch_folder.h"

#include "debugger/debugcmd.h"
#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "emu/machine_builder.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"

#include "nabupc_build_files.h"

#include <memory>
#include <string>

namespace vorn_fuzz {

struct debugger_machine
{
	debugger_machine()
	{
		std::string rom = vorn_test::read_file(VORN_NABUPC_BOOT_ROM);
		rom.resize(0x1000, '\0');
		folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", rom);
		options.assign_value("rompath", folder.file("roms"), OPTION_PRIORITY_CMDLINE);
		options.assign_value("comment_directory", folder.file("comments"), OPTION_PRIORITY_CMDLINE);
		options.assign_value("debug", "1", OPTION_PRIORITY_CMDLINE);
		config = std::make_unique<machine_config>(driver_nabupc, options);
		machine = vorn_test::machine_builder(*config).start();
	}
	~debugger_machine()
	{
		machine.reset();
		config.reset();
	}

	debugger_console &console() { return machine->debugger().console(); }

	vorn_test::scratch_folder folder;
	emu_options options;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
};

} // namespace vorn_fuzz
