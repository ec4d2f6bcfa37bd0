// The NABU PC started as "vorn nabupc" starts it, through the command-line
// front end: no settings read, the boot ROM a test gives in a scratch ROM
// folder, the settings, non-volatile memory and INI folders in the test's
// scratch folder, and what the run wrote to the error, verbose and warning
// channels.
#pragma once

#include "clifront.h"

#include "runtime/emuopts.h"

#include "front_end/quiet_host.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nabupc_test {

struct run_result
{
	int code;
	std::string error;
	std::string verbose;
	std::string warning;
};

class command_line : public ::testing::Test
{
protected:
	// the boot ROM, padded to 4 KiB, in the scratch ROM folder
	void boot_rom(std::string rom)
	{
		rom.resize(0x1000, '\0');
		m_folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", rom);
	}

	// the run with the arguments given after the common ones; the ROM path
	// is the scratch ROM folder unless one is given
	run_result run(std::vector<std::string> const &extra, std::string const &roms = std::string())
	{
		std::vector<std::string> args = {
			"/usr/games/vorn", "nabupc", "-noreadconfig",
			"-rompath", roms.empty() ? m_folder.file("roms") : roms,
			"-cfg_directory", m_folder.file("cfg"),
			"-nvram_directory", m_folder.file("nvram"),
			"-inipath", m_folder.path() };
		args.insert(args.end(), extra.begin(), extra.end());
		vorn_test::output_capture output;
		emu_options options;
		vorn_test::quiet_host host;
		int const code = run_frontend(options, host, args);
		return { code, output.error(), output.verbose(), output.warning() };
	}

	vorn_test::scratch_folder m_folder;
};

} // namespace nabupc_test
