// States a script asks for while a wait of emu.wait is pending, in the vorn
// program itself: the wait's timer is a temporary one, which keeps a state
// from being saved until it has fired, at most one second.  The program
// says at once that the save is put off and until when, or that it will
// not be made, and the save is made, or refused, as it said.

#include "front_end/lua/program_run.h"

#include "osd/scratch_folder.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// a coroutine waits from the start to the given time; the save is asked
// for at the first frame end after 6 s, and the next frame end says so on
// the same stream as the program's lines
std::string saving_script(char const *wait_until)
{
	return std::string(
			"local co = coroutine.create(function() emu.wait(") + wait_until + ") io.stderr:write('woke\\n') end)\n"
			"coroutine.resume(co)\n"
			"local asked, after\n"
			"emu.register_frame_done(function()\n"
			"  local t = manager.machine.time:as_double()\n"
			"  if not asked and t >= 6.0 then asked = t manager.machine:save('w') io.stderr:write('asked\\n')\n"
			"  elseif asked and not after then after = true io.stderr:write('next frame\\n') end\n"
			"  if t > 7.5 then manager.machine:exit() end\n"
			"end)\n";
}

lua_test::program_result run_saving(vorn_test::scratch_folder const &folder, char const *wait_until)
{
	folder.write("s.lua", saving_script(wait_until));
	return lua_test::run_program({ VORN_PROGRAM, "nabupc", "-rompath", VORN_NABUPC_ROM_PATH, "-bitbanger", "/dev/null",
			"-noreadconfig", "-video", "none", "-sound", "none", "-nothrottle", "-seconds_to_run", "30",
			"-autoboot_script", "s.lua" }, "", folder.path());
}

// the lines of the error stream from the script's "asked" on
std::string from_the_request(std::string const &err)
{
	std::size_t const at = err.find("asked\n");
	return (at == std::string::npos) ? std::string() : err.substr(at);
}

} // anonymous namespace


#if defined(VORN_NABUPC_ROM_PATH)
TEST(LuaStateProgram, ASaveAskedWhileAWaitIsPendingIsSaidToBePutOff)
{
	// the wait ends 0.2 s after the request: the save is put off until then,
	// said before the next frame, and made once the wait has fired
	{
		vorn_test::scratch_folder folder;
		lua_test::program_result const result = run_saving(folder, "6.2");
		EXPECT_EQ(0, result.code) << result.err;
		EXPECT_EQ("asked\n"
				"State nabupc/w.sta is put off: a temporary timer (lua_engine::resume) is in flight until 6.200000 s; the save is made once it has fired\n"
				"next frame\n"
				"woke\n",
				from_the_request(result.err));
		EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder.path()) / "sta" / "nabupc" / "w.sta"));
	}

	// the wait ends past the second a save waits: the program says at once
	// that it will not be made, and refuses it when the second has passed
	{
		vorn_test::scratch_folder folder;
		lua_test::program_result const result = run_saving(folder, "9.0");
		EXPECT_EQ(0, result.code) << result.err;
		std::string const said = from_the_request(result.err);
		std::string const put_off = "asked\nState nabupc/w.sta is put off: a temporary timer (lua_engine::resume) is in flight until 9.000000 s, "
				"past the one second a save waits (to 7.0";
		EXPECT_EQ(put_off, said.substr(0, put_off.size())) << said;
		std::string const rest = " s): it will not be saved\n"
				"next frame\n"
				"Error: state nabupc/w.sta was not saved: a temporary timer was still in flight\n";
		EXPECT_NE(std::string::npos, said.find(rest)) << said;
		EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.path()) / "sta" / "nabupc" / "w.sta"));
	}
}

TEST(LuaStateProgram, RequestsAskedInOneFrameAreEachMadeInTheirOrder)
{
	// each frame's requests, asked one after another in its callback: all
	// are made, at the frame's end, in the order asked
	vorn_test::scratch_folder folder;
	folder.write("s.lua",
			"local n = 0\n"
			"emu.register_frame_done(function()\n"
			"  n = n + 1\n"
			"  if n == 10 then manager.machine:save('a') manager.machine:save('b') manager.machine:save('c') end\n"
			"  if n == 20 then manager.machine:save('d') manager.machine:load('a') manager.machine:save('e') end\n"
			"  if n == 30 then manager.machine:load('d') manager.machine:save('f') manager.machine:save('g') end\n"
			// a save put off by a pending wait keeps the ones behind it
			"  if n == 40 then local co = coroutine.create(function() emu.wait(0.1) end) coroutine.resume(co)\n"
			"    manager.machine:save('w') manager.machine:save('x') end\n"
			"  if n == 60 then manager.machine:exit() end\n"
			"end)\n");
	lua_test::program_result const result = lua_test::run_program({ VORN_PROGRAM, "nabupc", "-rompath", VORN_NABUPC_ROM_PATH,
			"-bitbanger", "/dev/null", "-noreadconfig", "-video", "none", "-sound", "none", "-nothrottle", "-seconds_to_run", "30",
			"-autoboot_script", "s.lua" }, "", folder.path());
	EXPECT_EQ(0, result.code) << result.err;
	EXPECT_NE(std::string::npos, result.err.find("State nabupc/w.sta is put off")) << result.err;
	EXPECT_EQ(std::string::npos, result.err.find("Error")) << result.err;
	auto const state = [&folder] (char const *name) { return folder.read(std::string("sta/nabupc/") + name + ".sta"); };
	for (char const *name : { "a", "b", "c", "d", "e", "f", "g", "w", "x" })
		EXPECT_FALSE(state(name).empty()) << name;
	// one moment: the same state
	EXPECT_EQ(state("a"), state("b"));
	EXPECT_EQ(state("a"), state("c"));
	// saved before the load, and after it: the machine then was the loaded one
	EXPECT_NE(state("a"), state("d"));
	EXPECT_EQ(state("a"), state("e"));
	EXPECT_EQ(state("d"), state("f"));
	EXPECT_EQ(state("f"), state("g"));
	EXPECT_EQ(state("w"), state("x"));
}
TEST(LuaStateProgram, APluginsWaitsCarriedToTheNextMachineDoNotHoldItsStartState)
{
	// a first run saves a state at its 60th frame (1 s); the second starts
	// from it (-state) on every machine.  Its plugin, from the script's 5th
	// frame on, holds a wait of 3 s and loops on waits of 0.1 s; the script
	// asks for a hard reset at its 20th frame.  The new machine loads the
	// state as it starts, unhindered by the waits left from the first
	// machine (a timer in flight would put the load off, and one of 3 s
	// would drop it), and the plugin's loop goes on there
	vorn_test::scratch_folder folder;
	std::vector<std::string> const args = { VORN_PROGRAM, "nabupc", "-rompath", VORN_NABUPC_ROM_PATH, "-bitbanger", "/dev/null",
			"-noreadconfig", "-video", "none", "-sound", "none", "-nothrottle", "-seconds_to_run", "30", "-pluginspath", folder.path(),
			"-autoboot_script", "s.lua" };
	folder.write("s.lua",
			"local frames = 0\n"
			"emu.register_frame(function()\n"
			"  frames = frames + 1\n"
			"  if frames == 60 then manager.machine:save('h') elseif frames == 70 then manager.machine:exit() end\n"
			"end)\n");
	lua_test::program_result const saved = lua_test::run_program(args, "", folder.path());
	ASSERT_EQ(0, saved.code) << saved.err;
	ASSERT_TRUE(std::filesystem::exists(folder.file("sta/nabupc/h.sta"))) << saved.err;

	folder.write("boot.lua",
			"wakes = 0\n"
			"emu.register_frame(function()\n"
			"  if go and not started then\n"
			"    started = true\n"
			"    coroutine.resume(coroutine.create(function() while true do emu.wait(3) end end))\n"
			"    coroutine.resume(coroutine.create(function() while true do emu.wait(0.1) wakes = wakes + 1 end end))\n"
			"  end\n"
			"end)\n");
	folder.write("s.lua",
			"_G.runs = (_G.runs or 0) + 1\n"
			"local run, frames, at = _G.runs, 0, 0\n"
			"emu.register_frame(function()\n"
			"  frames = frames + 1\n"
			"  if frames == 1 then at = wakes print(run, manager.machine.time:as_double() >= 1) end\n"
			"  if run == 1 and frames == 5 then _G.go = true end\n"
			"  if frames == 20 then\n"
			"    print(run, wakes > at)\n"
			"    if run == 1 then manager.machine:hard_reset() else manager.machine:exit() end\n"
			"  end\n"
			"end)\n");
	std::vector<std::string> from_state = args;
	from_state.insert(from_state.end(), { "-state", "h" });
	lua_test::program_result const result = lua_test::run_program(from_state, "", folder.path());
	EXPECT_EQ(0, result.code) << result.err;
	EXPECT_EQ("1\ttrue\n1\ttrue\n2\ttrue\n2\ttrue\n", result.out) << result.err;
	EXPECT_EQ(std::string::npos, result.err.find("put off")) << result.err;
	EXPECT_EQ(std::string::npos, result.err.find("not loaded")) << result.err;
}
#endif
