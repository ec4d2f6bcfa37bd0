// What the autoboot script's run owns, as the vorn program shows it across
// soft and hard resets: a plugin's callbacks stay, the script's own and its
// modules' go; how failing callbacks and change notifiers are reported; and
// the stack a message handler of xpcall sees.

#include "front_end/lua/program_run.h"

#include "osd/scratch_folder.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// runs the empty system with the folder as plugins path and working folder;
// a script ends the run itself, long before the emulated bound
lua_test::program_result run_vorn(vorn_test::scratch_folder const &folder, std::string const &script, std::vector<std::string> extra = {})
{
	std::vector<std::string> args = { VORN_PROGRAM };
	args.insert(args.end(), extra.begin(), extra.end());
	args.insert(args.end(), { "-noreadconfig", "-video", "none", "-sound", "none", "-nothrottle", "-seconds_to_run", "30",
			"-pluginspath", folder.path(), "-autoboot_script", script });
	return lua_test::run_program(args, "", folder.path());
}

// the lines of the error output that a script's errors gave
std::string lua_errors(std::string const &text)
{
	std::string result;
	std::size_t start = 0;
	while (start < text.size())
	{
		std::size_t end = text.find('\n', start);
		end = (end == std::string::npos) ? text.size() : end + 1;
		if (text.compare(start, 12, "[LUA ERROR] ") == 0)
			result += text.substr(start, end - start);
		start = end;
	}
	return result;
}

// a plugin's boot.lua offers a service that registers the plugin's own frame
// callback; the plugin also registers a function of its own that the script
// registers too
char const PLUGIN_BOOT[] =
		"service = {}\n"
		"function service.start()\n"
		"  if started then return end\n"
		"  started = true\n"
		"  emu.register_frame(function() plugin_frames = plugin_frames + 1 end)\n"
		"end\n"
		"plugin_frames, shared_calls = 0, 0\n"
		"shared = function() shared_calls = shared_calls + 1 end\n"
		"emu.register_frame(shared)\n";

} // anonymous namespace


TEST(LuaResetProgram, APluginsCallbacksStayAtAReset)
{
	// each run starts the service and registers the shared function, then
	// counts ten frames of its own: the plugin's callback runs in each of
	// them, the shared function twice (the plugin's and this run's)
	for (char const *reset : { "soft_reset", "hard_reset" })
	{
		vorn_test::scratch_folder folder;
		folder.write("boot.lua", PLUGIN_BOOT);
		folder.write("s.lua", std::string(
				"_G.runs = (_G.runs or 0) + 1\n"
				"local run = _G.runs\n"
				"service.start()\n"
				"emu.register_frame(shared)\n"
				"local frames, plugin_at, shared_at = 0, plugin_frames, shared_calls\n"
				"emu.register_frame(function()\n"
				"  frames = frames + 1\n"
				"  if frames == 10 then\n"
				"    print(run, plugin_frames - plugin_at, shared_calls - shared_at)\n"
				"    if run < 3 then manager.machine:") + reset + "() else manager.machine:exit() end\n"
				"  end\n"
				"end)\n");
		lua_test::program_result const result = run_vorn(folder, "s.lua");
		EXPECT_EQ(0, result.code) << reset << ": " << result.err;
		EXPECT_EQ("1\t10\t20\n2\t10\t20\n3\t10\t20\n", result.out) << reset << ": " << result.err;
	}
}

TEST(LuaResetProgram, TheModulesOfTheScriptsRunGoAtEachReset)
{
	// the module registers a frame function from a periodic callback; after
	// each soft reset only the frame function of the current run fires
	vorn_test::scratch_folder folder;
	folder.write("mod.lua",
			"local m = {}\n"
			"function m.start(run)\n"
			"  local armed = true\n"
			"  emu.register_periodic(function()\n"
			"    if armed then\n"
			"      armed = false\n"
			"      emu.register_frame(function() fired[run] = true end)\n"
			"    end\n"
			"  end)\n"
			"end\n"
			"return m\n");
	for (char const *load : { "dofile('mod.lua')", "require('mod')", "loadfile('mod.lua')()",
			"load(io.open('mod.lua'):read('a'), '=mod')()" })
	{
		// the runs of the frame functions that fired in frames 5 to 10
		folder.write("s.lua", std::string(
				"_G.runs = (_G.runs or 0) + 1\n"
				"_G.fired = {}\n"
				"local run = _G.runs\n"
				"local m = ") + load + "\n"
				"m.start(run)\n"
				"local frames = 0\n"
				"emu.register_frame(function()\n"
				"  frames = frames + 1\n"
				"  if frames == 5 then _G.fired = {} end\n"
				"  if frames == 10 then\n"
				"    local seen = {}\n"
				"    for r in pairs(fired) do seen[#seen + 1] = r end\n"
				"    table.sort(seen)\n"
				"    print(run, table.concat(seen, ' '))\n"
				"    if run < 4 then manager.machine:soft_reset() else manager.machine:exit() end\n"
				"  end\n"
				"end)\n");
		lua_test::program_result const result = run_vorn(folder, "s.lua");
		EXPECT_EQ(0, result.code) << load << ": " << result.err;
		EXPECT_EQ("1\t1\n2\t2\n3\t3\n4\t4\n", result.out) << load << ": " << result.err;
		EXPECT_EQ("", lua_errors(result.err)) << load;
	}
}

TEST(LuaResetProgram, AScriptsOwnFunctionGoesThoughAPluginRegisteredIt)
{
	// the plugin's helper registers what it is given: a function of the
	// script's run is that run's, and goes with it
	vorn_test::scratch_folder folder;
	folder.write("boot.lua", "function on_every_frame(f) emu.register_frame(f) end\n");
	folder.write("s.lua",
			"_G.runs = (_G.runs or 0) + 1\n"
			"local run, frames = _G.runs, 0\n"
			"_G.calls = {}\n"
			"on_every_frame(function() calls[run] = (calls[run] or 0) + 1 end)\n"
			"emu.register_frame(function()\n"
			"  frames = frames + 1\n"
			"  if frames == 10 then\n"
			"    print(run, calls[1], calls[2])\n"
			"    if run < 2 then manager.machine:soft_reset() else manager.machine:exit() end\n"
			"  end\n"
			"end)\n");
	lua_test::program_result const result = run_vorn(folder, "s.lua");
	EXPECT_EQ(0, result.code) << result.err;
	EXPECT_EQ("1\t10\tnil\n2\tnil\t10\n", result.out) << result.err;
}

TEST(LuaResetProgram, AFailingFunctionOfTheScriptIsCountedUntilItsRunEnds)
{
	// each run's frame function fails in its first five frames: its first
	// error is printed, the count of the others when the reset lets it go
	// (and at the end of the machine for the last run)
	vorn_test::scratch_folder folder;
	folder.write("s.lua",
			"_G.runs = (_G.runs or 0) + 1\n"
			"local run, frames = _G.runs, 0\n"
			"emu.register_frame(function()\n"
			"  frames = frames + 1\n"
			"  if frames == 5 then if run < 2 then manager.machine:soft_reset() else manager.machine:exit() end end\n"
			"  if frames <= 5 then error('run ' .. run, 0) end\n"
			"end)\n");
	lua_test::program_result const result = run_vorn(folder, "s.lua");
	EXPECT_EQ(0, result.code) << result.err;
	EXPECT_EQ("[LUA ERROR] in execute_function: run 1\n"
			"[LUA ERROR] in execute_function: function <s.lua:3>: 4 more errors after the first\n"
			"[LUA ERROR] in execute_function: run 2\n"
			"[LUA ERROR] in execute_function: function <s.lua:3>: 4 more errors after the first\n",
			lua_errors(result.err));
}

#if defined(VORN_NABUPC_ROM_PATH)
TEST(LuaResetProgram, FailingNotifiersAndFrameFunctionsAreSaidOnceThenCounted)
{
	// three taps placed each call the change notifier, whose function fails.
	// A frame function fails at its first ten calls.  Both counts are said
	// as the machine ends: the frame function's as the scripts let the
	// machine go, the notifier's as its space goes
	vorn_test::scratch_folder folder;
	folder.write("stream.bin", "");
	folder.write("s.lua",
			"local sp = manager.machine.devices[':maincpu'].spaces['program']\n"
			"sub = sp:add_change_notifier(function(kind) error('boom ' .. kind, 0) end)\n"
			"local taps, frames, failed = {}, 0, 0\n"
			"emu.register_frame(function()\n"
			"  frames = frames + 1\n"
			"  if frames <= 3 then taps[frames] = sp:install_read_tap(0x100, 0x100, 't' .. frames, function() end) end\n"
			"  if frames == 4 then sub:unsubscribe() end\n"
			"  if frames == 20 then manager.machine:exit() end\n"
			"end)\n"
			"emu.register_frame(function()\n"
			"  failed = failed + 1\n"
			"  if failed <= 10 then error('always', 0) end\n"
			"end)\n");
	lua_test::program_result const result = run_vorn(folder, "s.lua",
			{ "nabupc", "-rompath", VORN_NABUPC_ROM_PATH, "-bitbanger", "stream.bin" });
	EXPECT_EQ(0, result.code) << result.err;
	EXPECT_EQ("[LUA ERROR] in change notifier: boom r\n"
			"[LUA ERROR] in execute_function: always\n"
			"[LUA ERROR] in execute_function: function <s.lua:10>: 9 more errors after the first\n"
			"[LUA ERROR] in change notifier: function <s.lua:2>: 2 more errors after the first\n",
			lua_errors(result.err));
}
#endif

TEST(LuaResetProgram, AMessageHandlerSeesTheStackOfTheFailure)
{
	// the handler's traceback: the handler's own frame is the traceback's
	// function, then the function that failed, xpcall and the script.  And
	// the levels debug.getinfo gives there
	vorn_test::scratch_folder folder;
	folder.write("s.lua",
			"print(select(2, xpcall(function() error('x') end, debug.traceback)))\n"
			"xpcall(function() local t return t.x end, function()\n"
			"  for l = 1, 4 do local i = debug.getinfo(l, 'Sl') print(l, i.what, i.short_src, i.currentline) end\n"
			"end)\n"
			"manager.machine:exit()\n");
	lua_test::program_result const result = run_vorn(folder, "s.lua");
	EXPECT_EQ(0, result.code) << result.err;
	EXPECT_EQ("s.lua:1: x\n"
			"stack traceback:\n"
			"\t[C]: in function 'error'\n"
			"\ts.lua:1: in function <s.lua:1>\n"
			"\t[C]: in function 'xpcall'\n"
			"\ts.lua:1: in main chunk\n"
			// the handler (level 1), then the function that failed at its
			// index, xpcall and the script's line
			"1\tLua\ts.lua\t3\n"
			"2\tLua\ts.lua\t2\n"
			"3\tC\t[C]\t-1\n"
			"4\tmain\ts.lua\t2\n", result.out);
}
