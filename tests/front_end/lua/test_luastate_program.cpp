// A script's waits and the states, in the vorn program itself.  A wait's
// timer is a temporary one, which keeps a state from being saved while it
// is in flight, for one second at most: the program says at once that the
// save is put off by a script's wait and until when it is tried, or that
// it is dropped unless the wait is let go before, and the save is made (and
// said to be), or refused, as it said.  A
// state loaded at once (a rewind step, buffer_load) keeps the waits, each
// for the time it had left; and a wait's timer wakes only its own wait.

#include "front_end/lua/program_run.h"

#include "osd/scratch_folder.h"
#include "strformat.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// a coroutine waits from the start to the given time (or, with no time,
// loops on waits of 0.02 s); the save is asked for at the first frame end
// after 6 s, and the next frame end says so on the same stream as the
// program's lines
std::string saving_script(char const *wait_until)
{
	std::string const body = wait_until ? std::string("emu.wait(") + wait_until + ") io.stderr:write('woke\\n')" : "while true do emu.wait(0.02) end";
	return "local co = coroutine.create(function() " + body + " end)\n"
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
TEST(LuaStateProgram, ASaveAskedWhileAScriptWaitsIsSaidToBePutOff)
{
	// the save is asked for at the first frame end after 6 s, so the second
	// it is tried for ends at 7.0... s
	std::string const dropped = "Error: state nabupc/w.sta was not saved: a script was still waiting (emu.wait) one second after the save was asked for, "
			"and a state cannot be saved while a script waits\n";
	struct put_off_case
	{
		char const *name;
		char const *wait_until;     // none: a loop of waits
		char const *said;           // the line up to the second's end
		char const *rest;           // what follows it
		bool saved;
	};
	put_off_case const cases[] = {
		// the wait ends 0.2 s after the request: put off, said before the
		// next frame, and made once the wait has fired
		{ "one wait that ends within the second", "6.2",
				"State nabupc/w.sta is put off: a script waits (emu.wait) until 6.200000 s, and a state cannot be saved while a script waits; "
				"the save is made if no script waits at some moment up to 7.0",
				" s, and dropped otherwise\nnext frame\nwoke\n", true },
		// the wait ends past the second: the program says at once that it
		// is dropped then unless the wait is let go before, and refuses it
		// when the second has passed
		{ "one wait past the second", "9.0",
				"State nabupc/w.sta is put off: a script waits (emu.wait) until 9.000000 s, past the one second a save waits (to 7.0",
				" s), and a state cannot be saved while a script waits; the save is dropped then, unless the wait is let go before "
				"(a reset ends the waits of a script's run)\nnext frame\n", false },
		// a loop of waits sets its next wait as the last one fires: no moment
		// comes without one, and the line promised nothing
		{ "a loop of waits", nullptr,
				"State nabupc/w.sta is put off: a script waits (emu.wait) until 6.0",
				" s, and dropped otherwise\nnext frame\n", false },
	};
	for (put_off_case const &c : cases)
	{
		vorn_test::scratch_folder folder;
		lua_test::program_result const result = run_saving(folder, c.wait_until);
		EXPECT_EQ(0, result.code) << c.name << ": " << result.err;
		std::string const said = from_the_request(result.err);
		std::string const first = std::string("asked\n") + c.said;
		EXPECT_EQ(first, said.substr(0, first.size())) << c.name << ": " << said;
		EXPECT_NE(std::string::npos, said.find(c.rest, first.size())) << c.name << ": " << said;
		// a save dropped when the second has passed says so
		if (c.saved)
		{
			EXPECT_EQ(std::string::npos, said.find("Error")) << c.name << ": " << said;
			// and that it was made, once the wait let it
			EXPECT_NE(std::string::npos, said.find("\nState nabupc/w.sta was saved at ", first.size())) << c.name << ": " << said;
		}
		else
			EXPECT_NE(std::string::npos, said.find(dropped)) << c.name << ": " << said;
		EXPECT_EQ(c.saved, std::filesystem::exists(std::filesystem::path(folder.path()) / "sta" / "nabupc" / "w.sta")) << c.name;
	}
}

TEST(LuaStateProgram, AWaitLetGoHoldsNoState)
{
	// the autoboot script's first run begins a wait of 5 s; the second,
	// after a soft reset at the first's 10th frame, asks for a save at its
	// 20th.  A wait let go (its run ended, or a script resumed its
	// coroutine by hand) holds nothing: the save is made at once.  A wait
	// still pending puts it off past its second, and it is dropped
	struct let_go_case
	{
		char const *name;
		char const *at_frame_10;   // what the first run does at its 10th frame
		bool saved;
	};
	let_go_case const cases[] = {
		{ "the run's wait, let go at a soft reset", "manager.machine:soft_reset()", true },
		{ "a wait its coroutine left, resumed by hand", "coroutine.resume(co) manager.machine:soft_reset()", true },
		// a plugin's wait goes on across the reset, and holds the save
		{ "a plugin's wait, kept across the reset", "_G.plugin_wait() manager.machine:soft_reset()", false },
	};
	for (let_go_case const &c : cases)
	{
		vorn_test::scratch_folder folder;
		// the plugin's code is no chunk the script loaded: its wait is not
		// the run's
		folder.write("boot.lua",
				"function plugin_wait() coroutine.resume(coroutine.create(function() emu.wait(5) end)) end\n");
		folder.write("s.lua", std::string(
				"_G.runs = (_G.runs or 0) + 1\n"
				"local run, frames = _G.runs, 0\n"
				"local co = coroutine.create(function() if run == 1 then emu.wait(5) if manager.machine.time:as_double() >= 5 then print('woke') end end end)\n"
				"coroutine.resume(co)\n"
				"emu.register_frame_done(function()\n"
				"  frames = frames + 1\n"
				"  if run == 1 and frames == 10 then ") + c.at_frame_10 + " end\n"
				"  if run == 2 and frames == 20 then manager.machine:save('x') io.stderr:write('asked\\n') end\n"
				"  if run == 2 and frames == 100 then manager.machine:exit() end\n"
				"end)\n");
		lua_test::program_result const result = lua_test::run_program({ VORN_PROGRAM, "nabupc", "-rompath", VORN_NABUPC_ROM_PATH,
				"-bitbanger", "/dev/null", "-noreadconfig", "-video", "none", "-sound", "none", "-nothrottle", "-seconds_to_run", "30",
				"-pluginspath", folder.path(), "-autoboot_script", "s.lua" }, "", folder.path());
		EXPECT_EQ(0, result.code) << c.name << ": " << result.err;
		std::string const said = from_the_request(result.err);
		ASSERT_FALSE(said.empty()) << c.name << ": " << result.err;
		EXPECT_EQ(c.saved, said.find("put off") == std::string::npos) << c.name << ": " << said;
		EXPECT_EQ(c.saved, std::filesystem::exists(std::filesystem::path(folder.path()) / "sta" / "nabupc" / "x.sta")) << c.name << ": " << said;
		// no wait woke: the run ends before 5 s
		EXPECT_EQ("", result.out) << c.name;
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
namespace {

lua_test::program_result run_script(vorn_test::scratch_folder const &folder, std::string const &script, std::vector<std::string> const &extra = {})
{
	folder.write("s.lua", script);
	std::vector<std::string> args = { VORN_PROGRAM, "nabupc", "-rompath", VORN_NABUPC_ROM_PATH, "-bitbanger", "/dev/null",
			"-noreadconfig", "-video", "none", "-sound", "none", "-nothrottle", "-seconds_to_run", "30", "-autoboot_script", "s.lua" };
	args.insert(args.end(), extra.begin(), extra.end());
	return lua_test::run_program(args, "", folder.path());
}

} // anonymous namespace

TEST(LuaStateProgram, AStateLoadedAtOnceKeepsTheWaitsForTheTimeTheyHadLeft)
{
	// the debugger's rewind: 20 coroutines wait 0.05 s to 1 s from the
	// start; the machine stops at 30 ms, steps three times (each step keeps
	// a rewind state), steps back one state (a few instructions earlier)
	// and runs to 3 s: every wait wakes, at its own time give or take the
	// instructions taken back
	{
		vorn_test::scratch_folder folder;
		folder.write("c.txt", "gtime #30\ns\ns\ns\nrewind\ngtime #3000\nquit\n");
		lua_test::program_result const result = run_script(folder,
				"local woke, off = 0, 0\n"
				"local start = manager.machine.time:as_double()\n"
				"for i = 1, 20 do\n"
				"  coroutine.resume(coroutine.create(function()\n"
				"    emu.wait(0.05 * i)\n"
				"    woke = woke + 1\n"
				"    if math.abs(manager.machine.time:as_double() - (start + 0.05 * i)) > 0.001 then off = off + 1 end\n"
				"  end))\n"
				"end\n"
				"emu.register_stop(function() print(woke .. ' of 20 waits woke, ' .. off .. ' off their time') end)\n",
				{ "-rewind", "-debug", "-debugger", "none", "-debugscript", "c.txt" });
		EXPECT_EQ(0, result.code) << result.err;
		EXPECT_NE(std::string::npos, result.out.find("20 of 20 waits woke, 0 off their time\n")) << result.out << result.err;
	}

	// buffer_load of a state from 20 frames (a third of a second) before: a
	// wait of 1 s begun 10 frames before the load wakes when what it had
	// left as the load began has passed from the loaded moment
	{
		vorn_test::scratch_folder folder;
		lua_test::program_result const result = run_script(folder,
				"local function now() return manager.machine.time:as_double() end\n"
				"local frames, buffer, due, before, after, woke = 0\n"
				"emu.register_frame_done(function()\n"
				"  frames = frames + 1\n"
				"  if frames == 10 then buffer = manager.machine:buffer_save() end\n"
				"  if frames == 20 then\n"
				"    due = now() + 1\n"
				"    coroutine.resume(coroutine.create(function() emu.wait(1) woke = now() end))\n"
				"  end\n"
				"  if frames == 30 then before = now() manager.machine:buffer_load(buffer) after = now() print(before - after > 0.3) end\n"
				"  if woke then\n"
				"    print(string.format('%.6f', math.abs(woke - (after + (due - before)))))\n"
				"    manager.machine:exit()\n"
				"  end\n"
				"end)\n");
		EXPECT_EQ(0, result.code) << result.err;
		EXPECT_EQ("true\n0.000000\n", result.out) << result.err;
	}
}

TEST(LuaStateProgram, APutOffRequestListsTheTimersOnceInTheErrorLog)
{
	// a loop of waits holds a save and the load asked behind it for a
	// second each, tried after every timeslice: the error log lists the
	// timers once for each request
	vorn_test::scratch_folder folder;
	lua_test::program_result const result = run_script(folder,
			"coroutine.resume(coroutine.create(function() while true do emu.wait(0.02) end end))\n"
			"local frames = 0\n"
			"emu.register_frame_done(function()\n"
			"  frames = frames + 1\n"
			"  if frames == 10 then manager.machine:save('y') manager.machine:load('y') end\n"
			"  if frames == 150 then manager.machine:exit() end\n"
			"end)\n",
			{ "-log" });
	EXPECT_EQ(0, result.code) << result.err;
	EXPECT_NE(std::string::npos, result.err.find("Error: state nabupc/y.sta was not saved")) << result.err;
	EXPECT_NE(std::string::npos, result.err.find("Error: state nabupc/y.sta was not loaded")) << result.err;
	std::string const log = folder.read("error.log");
	auto const count = [&log] (std::string const &text)
	{
		int found = 0;
		for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
			++found;
		return found;
	};
	EXPECT_EQ(2, count("Timer Dump")) << log.size();
	EXPECT_EQ(2, count("State nabupc/y.sta put off by the temporary timers in flight:\n")) << log.size();
}

TEST(LuaStateProgram, BufferLoadSaysWhyItRefusesAndTakesAStateOfAnyTime)
{
	// a first run writes its buffer_save of 5 s (its 300th frame) to a
	// file; a second run, at 1 s, loads it with buffer_load: the state is
	// measured against its own time, as machine:load measures it, and the
	// machine goes on from 5 s.  Each buffer refused says why, as a state
	// file's refusal does
	vorn_test::scratch_folder folder;
	lua_test::program_result const saved = run_script(folder,
			"local frames = 0\n"
			"emu.register_frame_done(function()\n"
			"  frames = frames + 1\n"
			"  if frames == 300 then local f = io.open('s.bin', 'wb') f:write(manager.machine:buffer_save()) f:close() manager.machine:exit() end\n"
			"end)\n");
	ASSERT_EQ(0, saved.code) << saved.err;
	lua_test::program_result const result = run_script(folder,
			"local frames = 0\n"
			"local function try(name, data)\n"
			"  local ok, err = pcall(function() return manager.machine:buffer_load(data) end)\n"
			"  print(name .. ': ' .. (ok and 'loaded' or err:gsub('^[^:]*:%d+: ', '')))\n"
			"end\n"
			"emu.register_frame_done(function()\n"
			"  frames = frames + 1\n"
			"  if frames == 60 then\n"
			"    local f = io.open('s.bin', 'rb') local data = f:read('a') f:close()\n"
			"    print('length ' .. #data)\n"
			"    try('four bytes', 'VORN')\n"
			// the header's version byte (its ninth)
			"    try('another version', data:sub(1, 8) .. string.char((data:byte(9) + 1) % 256) .. data:sub(10))\n"
			"    try('a byte more', data .. 'x')\n"
			"    try('every value all ones', data:sub(1, 32) .. string.rep('\\255', #data - 32))\n"
			"    local before = manager.machine.time:as_double()\n"
			"    try('four seconds ahead', data)\n"
			"    print(string.format('from %.0f s to %.0f s', before, manager.machine.time:as_double()))\n"
			"  end\n"
			"  if frames == 70 then manager.machine:exit() end\n"
			"end)\n");
	EXPECT_EQ(0, result.code) << result.err;
	std::size_t const at = result.out.find("length ");
	ASSERT_NE(std::string::npos, at) << result.out;
	unsigned long const length = std::stoul(result.out.substr(at + 7));
	std::string const lines = result.out.substr(result.out.find('\n', at) + 1);
	std::string const expected_start =
			"four bytes: buffer_load: the buffer holds 4 bytes, and a state of this machine ";
	EXPECT_EQ(expected_start, lines.substr(0, expected_start.size())) << lines;
	EXPECT_NE(std::string::npos, lines.find("\nanother version: buffer_load: Unable to load state due to an invalid header. "
			"Make sure the save state is correct for this machine\n")) << lines;
	EXPECT_NE(std::string::npos, lines.find(util::string_format("\na byte more: buffer_load: the buffer holds %u bytes, and a state of the layout its header names %u\n",
			length + 1, length))) << lines;
	// the first item checked names itself and its value
	EXPECT_NE(std::string::npos, lines.find("\nevery value all ones: buffer_load: ")) << lines;
	EXPECT_NE(std::string::npos, lines.find(" is outside ", lines.find("\nevery value all ones: "))) << lines;
	EXPECT_NE(std::string::npos, lines.find("\nfour seconds ahead: loaded\nfrom 1 s to 5 s\n")) << lines;
	EXPECT_EQ(std::string::npos, lines.find("State load error")) << lines;
}

TEST(LuaStateProgram, AutosaveOnASystemThatDoesNotSaveItsStateIsSaidOnce)
{
	// the NABU PC is not marked as saving its state: -autosave loads and
	// saves nothing, and the run says so once, not again on the machine a
	// hard reset builds
	vorn_test::scratch_folder folder;
	lua_test::program_result const result = run_script(folder,
			"local mark = io.open('reset.mark')\n"
			"if mark then mark:close() print('after the reset') end\n"
			"local frames = 0\n"
			"emu.register_frame_done(function()\n"
			"  frames = frames + 1\n"
			"  if frames == 10 then\n"
			"    if mark then manager.machine:exit() else io.open('reset.mark', 'w'):close() manager.machine:hard_reset() end\n"
			"  end\n"
			"end)\n",
			{ "-autosave" });
	EXPECT_EQ(0, result.code) << result.err;
	EXPECT_EQ("after the reset\n", result.out) << result.err;
	std::string const said = "Warning: -autosave loads and saves no state here: NABU PC (nabupc) is not marked as saving its state, "
			"so no \"auto\" state is loaded at the start or saved at the exit (a state named in a request or by -state still is)\n";
	std::size_t const at = result.err.find(said);
	EXPECT_NE(std::string::npos, at) << result.err;
	EXPECT_EQ(std::string::npos, result.err.find(said, at + 1)) << result.err;
	EXPECT_FALSE(std::filesystem::exists(folder.file("sta/nabupc/auto.sta")));
}

TEST(LuaStateProgram, AWaitsTimerWakesOnlyItsOwnWait)
{
	// A waits 0.5 s; a frame callback resumes it by hand at frame 3, and it
	// yields elsewhere, to be resumed again at frame 60 (past 0.5 s).  B
	// waits 0.5 s too, is resumed by hand at frame 3 and waits 0.6 s anew:
	// it wakes at 0.65 s, not at the first wait's 0.5 s
	vorn_test::scratch_folder folder;
	lua_test::program_result const result = run_script(folder,
			"local function now() return manager.machine.time:as_double() end\n"
			"local a = coroutine.create(function()\n"
			"  emu.wait(0.5)\n"
			"  print('A resumed by hand')\n"
			"  print('A after its yield got ' .. tostring(coroutine.yield()))\n"
			"end)\n"
			"local b_from\n"
			"local b = coroutine.create(function()\n"
			"  emu.wait(0.5)\n"
			"  b_from = now()\n"
			"  emu.wait(0.6)\n"
			"  print(string.format('B woke %.3f s after its second wait began', now() - b_from))\n"
			"end)\n"
			"coroutine.resume(a) coroutine.resume(b)\n"
			"local n = 0\n"
			"emu.register_frame(function()\n"
			"  n = n + 1\n"
			"  if n == 3 then coroutine.resume(a) coroutine.resume(b) end\n"
			"  if n == 60 then coroutine.resume(a, 'frame 60') end\n"
			"  if n == 70 then manager.machine:exit() end\n"
			"end)\n");
	EXPECT_EQ(0, result.code) << result.err;
	EXPECT_EQ("A resumed by hand\nB woke 0.600 s after its second wait began\nA after its yield got frame 60\n", result.out) << result.err;
}
#endif
