// The NABU PC run as "vorn nabupc" runs it, through the command-line front
// end, for the tests of scripts on it: no settings read, no throttle, the
// ROM path of the build, the settings, non-volatile memory and plugin
// folders in the test's scratch folder, and what the run wrote to the error
// channel.  Needs the boot ROM the build assembles (VORN_NABUPC_BOOT_ROM).
#pragma once

#include "clifront.h"

#include "runtime/emuopts.h"

#include "front_end/quiet_host.h"
#include "osdepend.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lua_nabupc_test {

struct run_result
{
	int code;
	std::string error;
};

class nabupc_run : public ::testing::Test
{
protected:
	// the run with the arguments given after the common ones; the boot ROM
	// lies in the build's "nabupc" folder, so the folder above it is the ROM
	// path
	run_result run_nabupc(std::vector<std::string> const &more)
	{
		std::string const roms = std::filesystem::path(VORN_NABUPC_BOOT_ROM).parent_path().parent_path().string();
		std::vector<std::string> args = {
			"vorn", "nabupc", "-noreadconfig", "-nothrottle", "-rompath", roms,
			"-cfg_directory", m_folder.file("cfg"), "-nvram_directory", m_folder.file("nvram"),
			"-pluginspath", m_folder.path() };
		args.insert(args.end(), more.begin(), more.end());
		vorn_test::output_capture output;
		emu_options options;
		vorn_test::quiet_host host;
		int const code = run_frontend(options, host, args);
		return { code, output.error() };
	}

	// the start of a script whose `check(name, code)` writes a line of
	// "out": name, then each value of the chunk's results or "error: " and
	// its message without the chunk's position
	std::string checker() const
	{
		return "local out = assert(io.open('" + m_folder.file("out") + "', 'w'))\n"
				"function check(name, code)\n"
				"  local r = table.pack(pcall(load(code)))\n"
				"  local t = { name }\n"
				"  if not r[1] then t[2] = 'error: ' .. tostring(r[2]):gsub('^%[string \".-\"%]:%d+: ', '') else for i = 2, r.n do t[#t + 1] = tostring(r[i]) end end\n"
				"  out:write(table.concat(t, '\\t'), '\\n') out:flush()\n"
				"end\n";
	}

	vorn_test::scratch_folder m_folder;
};

} // namespace lua_nabupc_test
