// The autoboot script of the vorn program as a user starts it on the NABU PC
// (its homebrew boot ROM): from a state saved at a later moment than the
// delay, the script runs the delay after the state is loaded; a script that
// loads a state itself runs once.

#include "front_end/lua/program_run.h"

#include "osd/scratch_folder.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(VORN_PROGRAM) && defined(VORN_NABUPC_ROM_PATH)

namespace {

// the NABU PC without a window or sound, its state files in sta/ of the
// folder
std::vector<std::string> nabupc_arguments(std::vector<std::string> const &extra)
{
	std::vector<std::string> args = { VORN_PROGRAM, "nabupc", "-rompath", VORN_NABUPC_ROM_PATH, "-bitbanger", "stream.bin",
			"-video", "none", "-sound", "none", "-nothrottle", "-noreadconfig", "-state_directory", "sta" };
	args.insert(args.end(), extra.begin(), extra.end());
	return args;
}

// appends the emulated time at which the script runs to the file "ran"
char const RECORD_SCRIPT[] =
		"local f = assert(io.open('ran', 'a')) f:write(emu.time(), '\\n') f:close()\n";

// saves the state "moment" 1.5 emulated seconds after the start
char const SAVE_SCRIPT[] =
		"coroutine.resume(coroutine.create(function() emu.wait(1.5) manager.machine:save('moment') end))\n";

class AutobootProgram : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_folder.write("stream.bin", "");
		m_folder.write("save.lua", SAVE_SCRIPT);
		lua_test::program_result const saved = lua_test::run_program(nabupc_arguments({ "-seconds_to_run", "2", "-autoboot_script", "save.lua" }), "", m_folder.path());
		ASSERT_EQ(0, saved.code) << saved.err;
		ASSERT_FALSE(vorn_test::read_file(m_folder.file("sta/nabupc/moment.sta")).empty()) << saved.err;
	}

	// the times at which the script ran, one a line
	std::vector<double> times_ran() const
	{
		std::vector<double> times;
		std::string const text = vorn_test::read_file(m_folder.file("ran"));
		for (std::size_t start = 0; start < text.size(); )
		{
			std::size_t const end = text.find('\n', start);
			times.push_back(std::stod(text.substr(start, end - start)));
			start = (end == std::string::npos) ? text.size() : end + 1;
		}
		return times;
	}

	vorn_test::scratch_folder m_folder;
};

} // anonymous namespace


TEST_F(AutobootProgram, TheScriptRunsTheDelayAfterTheStateGivenAtTheStart)
{
	// the state holds the autoboot timer long fired; the script still runs,
	// counted from the saved moment (1.5 s and the end of that timeslice)
	struct delay_case { char const *delay; double earliest; };
	for (delay_case const &c : { delay_case{ "0", 1.5 }, delay_case{ "1", 2.5 } })
	{
		SCOPED_TRACE(c.delay);
		m_folder.write("ran", "");
		m_folder.write("record.lua", RECORD_SCRIPT);
		lua_test::program_result const result = lua_test::run_program(nabupc_arguments({ "-state", "moment", "-autoboot_delay", c.delay,
				"-autoboot_script", "record.lua", "-seconds_to_run", "4" }), "", m_folder.path());
		EXPECT_EQ(0, result.code) << result.err;
		EXPECT_EQ(std::string::npos, result.err.find("not loaded")) << result.err;
		std::vector<double> const times = times_ran();
		ASSERT_EQ(1U, times.size()) << result.err;
		EXPECT_GE(times[0], c.earliest);
		EXPECT_LT(times[0], c.earliest + 0.1);
	}
}

TEST_F(AutobootProgram, AScriptThatLoadsAStateRunsOnce)
{
	// the load it asks for comes after it has run, so the timer stays as the
	// state saved it
	m_folder.write("ran", "");
	m_folder.write("load.lua", std::string(RECORD_SCRIPT) + "manager.machine:load('moment')\n");
	lua_test::program_result const result = lua_test::run_program(nabupc_arguments({ "-autoboot_delay", "1",
			"-autoboot_script", "load.lua", "-seconds_to_run", "4" }), "", m_folder.path());
	EXPECT_EQ(0, result.code) << result.err;
	std::vector<double> const times = times_ran();
	ASSERT_EQ(1U, times.size()) << result.err;
	EXPECT_EQ(1.0, times[0]);
}

#endif
