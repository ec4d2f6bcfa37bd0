// Scripts on a running NABU PC, started as "vorn nabupc" starts it with the
// run command's network image: the order of the machine events, the names
// the emu table gives, pause and the next system, and failing event
// functions.

#include "nabupc_run.h"

#include "clifront.h"

#include "runtime/emuopts.h"

#include "front_end/quiet_host.h"
#include "osdepend.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using lua_nabupc_test::run_result;

class LuaOnNabuPC : public lua_nabupc_test::nabupc_run
{
protected:
	run_result run(std::vector<std::string> extra)
	{
		std::vector<std::string> args = { "-hcca", "hcca_local", "-npz", VORN_NABUPC_HELLO_NPZ };
		args.insert(args.end(), extra.begin(), extra.end());
		return run_nabupc(args);
	}

	// a script function that appends its values to the file "out"
	std::string recorder()
	{
		return "function record(...) local f = assert(io.open('" + m_folder.file("out") + "', 'a')) "
				"local t = table.pack(...) for i = 1, t.n do t[i] = tostring(t[i]) end "
				"f:write(table.concat(t, '\\t', 1, t.n), '\\n') f:close() end\n";
	}

	std::vector<std::string> lines(std::string const &text)
	{
		std::vector<std::string> result;
		std::istringstream in(text);
		for (std::string line; std::getline(in, line); )
			result.push_back(line);
		return result;
	}

};

} // anonymous namespace


TEST_F(LuaOnNabuPC, EventsComeInTheirOrderAndEmuNamesTheSystem)
{
	m_folder.write("boot.lua", recorder() +
			"record('top', pcall(emu.time))\n"
			"local frames = 0\n"
			"emu.register_before_load_settings(function() record('before_load_settings', manager.machine ~= nil) end)\n"
			"emu.register_prestart(function() record('prestart') end)\n"
			"emu.register_start(function() record('start', emu.app_name(), emu.romname(), emu.gamename(), emu.softname()) end)\n"
			// the start-up screens draw frames before the machine starts:
			// none of them reaches a script
			"emu.register_frame_done(function() if frames < 3 then record('frame_done', manager.machine ~= nil) end end)\n"
			"emu.register_periodic(function() if frames < 3 then record('periodic') end end)\n"
			"emu.register_frame(function() if frames < 3 then record('frame') end frames = frames + 1 end)\n"
			"emu.register_stop(function() record('stop', frames > 100) end)\n");
	run_result const result = run({ "-seconds_to_run", "2" });
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ("top\tfalse\tno machine is running\n"
			"before_load_settings\ttrue\n"
			"prestart\n"
			"start\tvorn\tnabupc\tNABU PC\t\n"
			"frame_done\ttrue\nperiodic\nframe\n"
			"frame_done\ttrue\nperiodic\nframe\n"
			"frame_done\ttrue\nperiodic\nframe\n"
			"stop\ttrue\n", m_folder.read("out"));
}

TEST_F(LuaOnNabuPC, PauseHoldsEmulatedTimeAndAnUnknownSystemIsIgnored)
{
	m_folder.write("boot.lua", recorder());
	m_folder.write("s.lua",
			"local frames, held = 0\n"
			"emu.register_pause(function() record('pause') end)\n"
			"emu.register_resume(function() record('resume') end)\n"
			"emu.register_frame(function()\n"
			"  frames = frames + 1\n"
			"  if frames == 5 then record('start', emu.start('nope')) emu.pause() held = emu.time() end\n"
			"  if frames > 5 and frames <= 8 then record('paused', emu.time() == held) end\n"
			"  if frames == 8 then emu.unpause() end\n"
			"  if frames == 12 then record('running', emu.time() > held) end\n"
			"end)\n"
			"emu.register_stop(function() record('stop', frames > 100) end)\n");
	run_result const result = run({ "-seconds_to_run", "2", "-autoboot_script", m_folder.file("s.lua") });
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ("start\t1\npause\npaused\ttrue\npaused\ttrue\npaused\ttrue\nresume\nrunning\ttrue\nstop\ttrue\n", m_folder.read("out"));
}

TEST_F(LuaOnNabuPC, AFailingFrameFunctionIsSaidOnceThenCountedAndTheNextStillRuns)
{
	m_folder.write("boot.lua", recorder() +
			"local frames = 0\n"
			"emu.register_frame(function() error({}) end)\n"
			"emu.register_frame(function() frames = frames + 1 end)\n"
			"emu.register_stop(function() record(frames) end)\n");
	run_result const result = run({ "-seconds_to_run", "1" });
	EXPECT_EQ(0, result.code) << result.error;
	std::vector<std::string> const out = lines(m_folder.read("out"));
	ASSERT_EQ(1U, out.size());
	int const frames = std::stoi(out[0]);
	EXPECT_GT(frames, 30);
	// the first error, then the number of the others as the machine ends,
	// with the place of the function (boot.lua, line 3, after the recorder's
	// line and the count's)
	std::vector<std::string> const errors = lines(result.error);
	ASSERT_EQ(2U, errors.size()) << result.error;
	EXPECT_EQ("[LUA ERROR] in execute_function: ", errors[0]);
	std::string const count = ":3>: " + std::to_string(frames - 1) + " more errors after the first";
	EXPECT_TRUE(errors[1].starts_with("[LUA ERROR] in execute_function: function <")) << errors[1];
	EXPECT_TRUE(errors[1].ends_with("boot.lua" + count)) << errors[1];
}
