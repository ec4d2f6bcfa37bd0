// What the autoboot script's run owns, as the vorn program shows it across
// soft and hard resets: a plugin's callbacks stay, the script's own and its
// modules' go; how failing callbacks and change notifiers are reported; and
// the stack a message handler of xpcall sees.

#include "front_end/lua/program_run.h"

#include "osd/scratch_folder.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <cstdio>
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

// the standard output without the speed line that a machine of more than
// two seconds prints as it ends
std::string script_output(std::string const &text)
{
	std::string result;
	std::size_t start = 0;
	while (start < text.size())
	{
		std::size_t end = text.find('\n', start);
		end = (end == std::string::npos) ? text.size() : end + 1;
		if (text.compare(start, 14, "Average speed:") != 0)
			result += text.substr(start, end - start);
		start = end;
	}
	return result;
}

} // anonymous namespace


TEST(LuaResetProgram, APluginsCallbacksStayAtAReset)
{
	// each run starts the service and registers the shared function, then
	// counts ten frames of its own: the plugin's callback runs in each of
	// them; the shared function is the plugin's code, so every run's
	// registration of it stays beside the plugin's own (twice in the first
	// run's frames, three times in the second's, four in the third's)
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
		EXPECT_EQ("1\t10\t20\n2\t10\t30\n3\t10\t40\n", result.out) << reset << ": " << result.err;
	}
}

TEST(LuaResetProgram, AWaitBelongsToItsRun)
{
	// 300 coroutines of each run loop on waits of 0.051 to 0.350 s, so that
	// about 300 are pending at each reset, soft or hard; the plugin's
	// coroutine loops on waits of 0.01 s from its first frame on.  Each run
	// counts the waits of its own that ended before or after their time, its
	// coroutines that woke at all, and the plugin's wakes in its frames 5 to
	// 30 (25 frames of the empty system's 30 a second: 0.833 s, 83 or 84 of
	// them); a coroutine of an ended run that wakes is counted as stale.
	// The second reset is the script's or the debugger's softreset command
	struct reset_case
	{
		char const *second;
		std::vector<std::string> options;
	};
	reset_case const cases[] = {
		{ "manager.machine:soft_reset()", {} },
		{ "manager.machine.debugger:command('softreset')", { "-debug", "-debugger", "none" } },
	};
	for (reset_case const &c : cases)
	{
		vorn_test::scratch_folder folder;
		folder.write("boot.lua",
				"plugin_wakes = 0\n"
				"local co = coroutine.create(function() while true do emu.wait(0.01) plugin_wakes = plugin_wakes + 1 end end)\n"
				"emu.register_frame(function() if not started then started = true coroutine.resume(co) end end)\n");
		folder.write("s.lua",
				"_G.runs = (_G.runs or 0) + 1\n"
				"_G.stale = _G.stale or 0\n"
				"local run = _G.runs\n"
				"local function now() return manager.machine.time:as_double() end\n"
				"local early, late, woke = 0, 0, {}\n"
				"for i = 1, 300 do\n"
				"  coroutine.resume(coroutine.create(function()\n"
				"    local d = 0.05 + i * 0.001\n"
				"    while true do\n"
				"      local from = now()\n"
				"      emu.wait(d)\n"
				"      if _G.runs ~= run then _G.stale = _G.stale + 1 end\n"
				"      local took = now() - from\n"
				"      if took < d - 1e-9 then early = early + 1 elseif took > d + 1e-9 then late = late + 1 end\n"
				"      woke[i] = true\n"
				"    end\n"
				"  end))\n"
				"end\n"
				"local frames, plugin_at = 0, 0\n"
				"emu.register_frame(function()\n"
				"  frames = frames + 1\n"
				"  if frames == 5 then plugin_at = plugin_wakes end\n"
				"  if frames == 30 then\n"
				"    local n = 0\n"
				"    for _ in pairs(woke) do n = n + 1 end\n"
				"    local plugin = plugin_wakes - plugin_at\n"
				"    print(run, early, late, n, (plugin == 83 or plugin == 84) and 'plugin woke' or ('plugin woke ' .. plugin .. ' times'), _G.stale)\n"
				"    if run == 1 then manager.machine:soft_reset() elseif run == 2 then " + std::string(c.second) + "\n"
				"    elseif run == 3 then manager.machine:hard_reset() else manager.machine:exit() end\n"
				"  end\n"
				"end)\n");
		lua_test::program_result const result = run_vorn(folder, "s.lua", c.options);
		EXPECT_EQ(0, result.code) << c.second << ": " << result.err;
		EXPECT_EQ("1\t0\t0\t300\tplugin woke\t0\n"
				"2\t0\t0\t300\tplugin woke\t0\n"
				"3\t0\t0\t300\tplugin woke\t0\n"
				"4\t0\t0\t300\tplugin woke\t0\n", script_output(result.out)) << c.second << ": " << result.err;
		EXPECT_EQ("", lua_errors(result.err)) << c.second;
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

namespace {

// boot.lua as a plugin loader: each plugin folder whose plugin.json says
// start is required by its name (its init.lua), and modules of the plugins
// path are found by require from plugins and script alike
char const PLUGIN_LOADER[] =
		"for _, p in pairs(manager.plugins) do\n"
		"  if p.start then\n"
		"    package.path = p.directory .. '/../?/init.lua;' .. p.directory .. '/../?.lua;' .. package.path\n"
		"    require(p.name)\n"
		"  end\n"
		"end\n";

// a folder with boot.lua as the loader and the plugin "probe", started, whose
// init.lua is the text
void write_plugin(vorn_test::scratch_folder const &folder, std::string const &init)
{
	folder.write("boot.lua", PLUGIN_LOADER);
	folder.write("probe/plugin.json", "{\"plugin\":{\"name\":\"probe\",\"description\":\"Probe\",\"type\":\"plugin\",\"start\":\"true\"}}");
	folder.write("probe/init.lua", init);
}

// the script around a case's body: five runs (three soft resets, then a
// hard reset), each counting its frames; the body sets mark, called at the
// run's fifth frame, and report, whose text the run prints at its tenth
std::string five_runs(std::string const &body)
{
	return "_G.runs = (_G.runs or 0) + 1\n"
			"local run, frames = _G.runs, 0\n"
			"local mark, report\n" + body +
			"emu.register_frame(function()\n"
			"  frames = frames + 1\n"
			"  if frames == 5 then mark() end\n"
			"  if frames == 10 then\n"
			"    print(run .. ': ' .. report())\n"
			"    if run <= 3 then manager.machine:soft_reset()\n"
			"    elseif run == 4 then manager.machine:hard_reset()\n"
			"    else manager.machine:exit() end\n"
			"  end\n"
			"end)\n";
}

// a module of the plugins path that registers what it is given: as it is,
// each function of a table, and in a closure of its own
char const FRAME_MODULE[] =
		"local M = {}\n"
		"function M.every_frame(f) emu.register_frame(f) end\n"
		"function M.every_frame_of(t) for _, f in ipairs(t) do emu.register_frame(f) end end\n"
		"function M.wrap(f) emu.register_frame(function() f() end) end\n"
		"return M\n";

// a plugin's services that call what they are given from its own frame
// callback: later(fn) calls fn at the next frame, resume_later(co) resumes
// the coroutine there
char const LATER_SERVICES[] =
		"local pending, queued = {}, {}\n"
		"function later(fn) pending[#pending + 1] = fn end\n"
		"function resume_later(co) queued[#queued + 1] = co end\n"
		"emu.register_frame(function()\n"
		"  local p, q = pending, queued\n"
		"  pending, queued = {}, {}\n"
		"  for _, f in ipairs(p) do f() end\n"
		"  for _, co in ipairs(q) do coroutine.resume(co) end\n"
		"end)\n";

// the script's counts by name in _G.calls, a mark at the fifth frame, and a
// report of what moved since: this run's names by their letter, and the
// number of earlier runs whose names moved
char const COUNTS_BY_NAME[] =
		"_G.calls = _G.calls or {}\n"
		"local calls = _G.calls\n"
		"local function count(name) calls[name] = (calls[name] or 0) + 1 end\n"
		"local before = {}\n"
		"mark = function() for k, v in pairs(calls) do before[k] = v end end\n"
		"report = function()\n"
		"  local moved, earlier = {}, {}\n"
		"  for k, v in pairs(calls) do\n"
		"    if v ~= before[k] then\n"
		"      if k == k:sub(1, 1) .. run then moved[#moved + 1] = k:sub(1, 1) .. '=' .. (v - (before[k] or 0))\n"
		"      else earlier[k:sub(2)] = true end\n"
		"    end\n"
		"  end\n"
		"  table.sort(moved)\n"
		"  local runs = 0\n"
		"  for _ in pairs(earlier) do runs = runs + 1 end\n"
		"  return table.concat(moved, ' ') .. ' earlier=' .. runs\n"
		"end\n";

// boot.lua and a plugin written in environments of their own: a frame and a
// periodic function of each, a service that the script starts, and a
// module in the same style that the plugin requires, which registers a
// frame function as it loads
char const SANDBOXED_BOOT[] =
		"local _ENV = setmetatable({}, { __index = _G })\n"
		"boot_frames = 0\n"
		"emu.register_frame(function() boot_frames = boot_frames + 1 end)\n"
		"_G.boot_env = _ENV\n";
char const SANDBOXED_PLUGIN[] =
		"local _ENV = setmetatable({}, { __index = _G })\n"
		"frames, periods, service_frames = 0, 0, 0\n"
		"emu.register_frame(function() frames = frames + 1 end)\n"
		"emu.register_periodic(function() periods = periods + 1 end)\n"
		"function _G.sandbox_start()\n"
		"  if started then return end\n"
		"  started = true\n"
		"  emu.register_frame(function() service_frames = service_frames + 1 end)\n"
		"end\n"
		"module = require('emod')\n"
		"_G.sandbox = _ENV\n";
char const SANDBOXED_MODULE[] =
		"local _ENV = setmetatable({}, { __index = _G })\n"
		"calls = 0\n"
		"emu.register_frame(function() calls = calls + 1 end)\n"
		"return _ENV\n";

// a module that registers a frame function as it loads, and the script's
// part that requires it: whether this run's require loaded it, and the calls
// of its function in the run's five frames
char const REGISTERING_MODULE[] =
		"emod_loads = (emod_loads or 0) + 1\n"
		"emu.register_frame(function() emod_calls = (emod_calls or 0) + 1 end)\n"
		"return {}\n";
char const REQUIRE_REGISTERING_MODULE[] =
		"local loads = emod_loads or 0\n"
		"require('emod')\n"
		"local loaded = (emod_loads > loads) and 'loaded ' or 'found '\n"
		"local before\n"
		"mark = function() before = emod_calls end\n"
		"report = function() return loaded .. (emod_calls - before) end\n";

} // anonymous namespace

TEST(LuaResetProgram, WhatTheRunRegisteredGoesWhicheverWayTheCodeCameToBe)
{
	struct reset_case
	{
		char const *name;
		char const *plugin;     // the plugin's init.lua
		char const *module;     // emod.lua, a module that registers as it loads
		char const *body;       // the script's part, run by five_runs
		char const *report;     // what every run reports, after its number
		char const *boot = "";  // what boot.lua does before it loads the plugins
	};
	reset_case const cases[] = {
		// the plugin's own frame callback registers its own function through
		// a module that the script loaded first
		{ "a plugin's registration through the script's module",
				"plugin_calls = 0\n"
				"local armed = false\n"
				"emu.register_frame(function()\n"
				"  if not armed and package.loaded.mod then\n"
				"    armed = true\n"
				"    require('mod').every_frame(function() plugin_calls = plugin_calls + 1 end)\n"
				"  end\n"
				"end)\n",
				"",
				"require('mod')\n"
				"local before\n"
				"mark = function() before = plugin_calls end\n"
				"report = function() return plugin_calls - before end\n",
				"5" },
		// both load a chunk from a reader function; the plugin's, built and
		// registered once the script has loaded its own, stays
		{ "a plugin's function loaded from a reader",
				"reader_calls = 0\n"
				"local built = false\n"
				"emu.register_frame(function()\n"
				"  if not built and script_loaded then\n"
				"    built = true\n"
				"    local parts = { 'reader_calls = reader_calls + 1' }\n"
				"    emu.register_frame(load(function() return table.remove(parts, 1) end))\n"
				"  end\n"
				"end)\n",
				"",
				"local parts = { 'return 1' }\n"
				"load(function() return table.remove(parts, 1) end)()\n"
				"_G.script_loaded = true\n"
				"local before\n"
				"mark = function() before = reader_calls end\n"
				"report = function() return reader_calls - before end\n",
				"5" },
		// the script's functions, whoever's code registers them and
		// whenever: through a module the plugin required first (as they
		// are, reaching globals or only upvalues, callable tables, each of a
		// table), at the plugin's next frame (later(fn), and a coroutine the
		// plugin resumes), after a wait, as a coroutine.wrap function: each
		// run's own alone are called in it
		{ "the script's functions, whoever registers them",
				"require('mod')\n" ,
				"",
				"local mod = require('mod')\n"
				"mod.every_frame(function() count('d' .. run) end)\n"
				"mod.every_frame(function() _G.calls['D' .. run] = (_G.calls['D' .. run] or 0) + 1 end)\n"
				"mod.every_frame(setmetatable({}, { __call = function() count('t' .. run) end }))\n"
				"mod.every_frame_of{ function() count('u' .. run) end }\n"
				"later(function() emu.register_frame(function() count('l' .. run) end) end)\n"
				"resume_later(coroutine.create(function() emu.register_frame(function() count('r' .. run) end) end))\n"
				"coroutine.resume(coroutine.create(function() emu.wait(0.01) emu.register_frame(function() count('e' .. run) end) end))\n"
				"emu.register_frame(coroutine.wrap(function() while true do count('c' .. run) coroutine.yield() end end))\n",
				"D=5 c=5 d=5 e=5 l=5 r=5 t=5 u=5 earlier=0" },
		// a closure that the plugin's module makes around the script's
		// function is the plugin's code: it stays, and goes on calling the
		// function of the run that handed it over
		{ "a plugin's closure around the script's function",
				"require('mod')\n",
				"",
				"local mod = require('mod')\n"
				"mod.wrap(function() count('w' .. run) end)\n"
				"mod.every_frame(function() count('d' .. run) end)\n",
				"d=5 w=5 earlier={earlier}" },
		// boot.lua and a plugin in environments of their own keep their
		// frame and periodic functions, their service's and their module's
		{ "boot.lua and a plugin in environments of their own",
				SANDBOXED_PLUGIN, SANDBOXED_MODULE,
				"sandbox_start()\n"
				"local at = {}\n"
				"mark = function() at = { boot_env.boot_frames, sandbox.frames, sandbox.periods, sandbox.service_frames, sandbox.module.calls } end\n"
				"report = function()\n"
				"  return (boot_env.boot_frames - at[1]) .. ' ' .. (sandbox.frames - at[2]) .. ' ' .. ((sandbox.periods > at[3]) and 'periodic' or 'none')\n"
				"      .. ' ' .. (sandbox.service_frames - at[4]) .. ' ' .. (sandbox.module.calls - at[5])\n"
				"end\n",
				"5 5 periodic 5 5", SANDBOXED_BOOT },
		// a plugin's service that each run starts registers functions of its
		// own once, one reaching a global, one only its upvalues: both stay
		{ "a plugin's service that the run starts",
				"local own = 0\n"
				"service = {}\n"
				"function service.start()\n"
				"  if started then return end\n"
				"  started = true\n"
				"  emu.register_frame(function() own = own + 1 end)\n"
				"  emu.register_frame(function() plugin_frames = (plugin_frames or 0) + 1 end)\n"
				"end\n"
				"function service.own() return own end\n",
				"",
				"service.start()\n"
				"local own, global\n"
				"mark = function() own, global = service.own(), plugin_frames end\n"
				"report = function() return (service.own() - own) .. ' ' .. (plugin_frames - global) end\n",
				"5 5" },
		// a module that registers a frame function as it loads: loaded
		// afresh by each run, its function called once a frame
		{ "a module the script loads that registers as it loads", "", REGISTERING_MODULE, REQUIRE_REGISTERING_MODULE, "loaded 5" },
		// the same module loaded first by the plugin is the plugin's: its
		// function stays, and the script's require finds it loaded
		{ "the same module loaded first by the plugin", "require('emod')\n", REGISTERING_MODULE, REQUIRE_REGISTERING_MODULE, "found 5" },
		// the module found by a searcher the plugin added (loading its text
		// itself) is the run's all the same
		{ "a module found by a plugin's searcher",
				"table.insert(package.searchers, 1, function(name)\n"
				"  if name ~= 'emod' then return nil end\n"
				"  local f = io.open('emod.lua') local text = f:read('a') f:close()\n"
				"  return load(text, '=emod')\n"
				"end)\n",
				REGISTERING_MODULE, REQUIRE_REGISTERING_MODULE, "loaded 5" },
		// load as a coroutine's body, called by the script: the chunk is the
		// run's
		{ "chunks that load gives as a coroutine's body",
				"",
				"",
				"local function text(name) return \"local k = '\" .. name .. run .. \"' emu.register_frame(function() _G.calls[k] = (_G.calls[k] or 0) + 1 end)\" end\n"
				"coroutine.wrap(load)(text('w'))()\n"
				"select(2, coroutine.resume(coroutine.create(load), text('x')))()\n",
				"w=5 x=5 earlier=0" },
		// whatever the script finds among the upvalues of the searchers, the
		// chunk it loads through them is the run's
		{ "a chunk loaded through what debug.getupvalue finds in a searcher",
				"",
				"local k = 'g' .. _G.runs\n"
				"emu.register_frame(function() _G.calls[k] = (_G.calls[k] or 0) + 1 end)\n",
				"local searcher = package.searchers[2]\n"
				"for n = 1, 10 do\n"
				"  local _, v = debug.getupvalue(package.searchers[2], n)\n"
				"  if type(v) == 'function' then searcher = v end\n"
				"end\n"
				"searcher('emod')()\n",
				"g=5 earlier=0" },
	};
	for (reset_case const &c : cases)
	{
		vorn_test::scratch_folder folder;
		write_plugin(folder, std::string(LATER_SERVICES) + c.plugin);
		folder.write("boot.lua", std::string(c.boot) + PLUGIN_LOADER);
		folder.write("mod.lua", FRAME_MODULE);
		folder.write("emod.lua", c.module);
		folder.write("s.lua", five_runs(std::string(COUNTS_BY_NAME) + c.body));
		lua_test::program_result const result = run_vorn(folder, "s.lua");
		EXPECT_EQ(0, result.code) << c.name << ": " << result.err;
		std::string expected;
		for (int run = 1; run <= 5; ++run)
		{
			// "{earlier}" stands for the number of runs before this one
			std::string report = c.report;
			if (std::size_t const at = report.find("{earlier}"); at != std::string::npos)
				report.replace(at, 9, std::to_string(run - 1));
			expected += std::to_string(run) + ": " + report + "\n";
		}
		EXPECT_EQ(expected, result.out) << c.name << ": " << result.err;
		EXPECT_EQ("", lua_errors(result.err)) << c.name;
	}
}

TEST(LuaResetProgram, ACoroutineIsTheCodeItWasMadeWith)
{
	// each run starts a coroutine that loops on waits and counts its wakes
	// under the run's number: through a plugin's spawn, whose function ends
	// in a tail call of the script's loop (the plugin's code: every run's
	// loop goes on, across the hard reset too), or as a coroutine of the
	// script's own that tail-calls a plugin's loop (the run's: only the
	// current run's loop wakes).  A coroutine made with a C function (pcall,
	// xpcall) is no chunk's code: it is the code that resumed it, the
	// script's or a plugin's spawn, whatever function it runs.  Each run
	// reports the runs whose loops woke in its frames 5 to 10
	struct tail_case
	{
		char const *name;
		char const *body;
		char const *reports[5];
	};
	tail_case const cases[] = {
		{ "a plugin's spawn that tail-calls the script's loop",
				"spawn(function() while true do emu.wait(0.01) woke(run) end end)\n",
				{ "1", "1 2", "1 2 3", "1 2 3 4", "1 2 3 4 5" } },
		{ "the script's coroutine that tail-calls a plugin's loop",
				"coroutine.resume(coroutine.create(function() return plugin_loop(run) end))\n",
				{ "1", "2", "3", "4", "5" } },
		{ "the same through coroutine.wrap",
				"coroutine.wrap(function() return plugin_loop(run) end)()\n",
				{ "1", "2", "3", "4", "5" } },
		{ "the script's coroutine.wrap(pcall) of its loop",
				"coroutine.wrap(pcall)(function() while true do emu.wait(0.01) woke(run) end end)\n",
				{ "1", "2", "3", "4", "5" } },
		{ "the script's coroutine.wrap(xpcall) of its loop",
				"coroutine.wrap(xpcall)(function() while true do emu.wait(0.01) woke(run) end end, debug.traceback)\n",
				{ "1", "2", "3", "4", "5" } },
		{ "the script's coroutine.create(pcall) of its loop",
				"coroutine.resume(coroutine.create(pcall), function() while true do emu.wait(0.01) woke(run) end end)\n",
				{ "1", "2", "3", "4", "5" } },
		{ "the script's coroutine.wrap(pcall) of a plugin's loop",
				"coroutine.wrap(pcall)(plugin_loop, run)\n",
				{ "1", "2", "3", "4", "5" } },
		{ "a plugin's spawn through coroutine.wrap(pcall) of the script's loop",
				"spawn_in_c(function() while true do emu.wait(0.01) woke(run) end end)\n",
				{ "1", "1 2", "1 2 3", "1 2 3 4", "1 2 3 4 5" } },
	};
	for (tail_case const &c : cases)
	{
		vorn_test::scratch_folder folder;
		write_plugin(folder,
				"function spawn(f) coroutine.resume(coroutine.create(function() return f() end)) end\n"
				"function spawn_in_c(f) coroutine.wrap(pcall)(f) end\n"
				"function woke(r) _G.wakes[r] = (_G.wakes[r] or 0) + 1 end\n"
				"function plugin_loop(r) while true do emu.wait(0.01) woke(r) end end\n"
				"_G.wakes = {}\n");
		folder.write("s.lua", five_runs(std::string(
				"local before = {}\n"
				"mark = function() before = {} for k, v in pairs(_G.wakes) do before[k] = v end end\n"
				"report = function()\n"
				"  local runs = {}\n"
				"  for k, v in pairs(_G.wakes) do if v ~= before[k] then runs[#runs + 1] = k end end\n"
				"  table.sort(runs)\n"
				"  return table.concat(runs, ' ')\n"
				"end\n") + c.body));
		lua_test::program_result const result = run_vorn(folder, "s.lua");
		EXPECT_EQ(0, result.code) << c.name << ": " << result.err;
		std::string expected;
		for (int run = 1; run <= 5; ++run)
			expected += std::to_string(run) + ": " + c.reports[run - 1] + "\n";
		EXPECT_EQ(expected, result.out) << c.name << ": " << result.err;
		EXPECT_EQ("", lua_errors(result.err)) << c.name;
	}
}

TEST(LuaResetProgram, LoadsOfDistinctTextsKeepNothingOfThem)
{
	// 200,000 chunks of distinct texts of 1 KB and of a few bytes, loaded
	// and run 2,000 a frame: by the script's run, by a plugin's frame
	// callback and by a plugin's service that the run calls.  After a full
	// collection the resident size at 200,000 is that at 100,000: nothing
	// of a gone chunk is kept (a name kept per chunk would be some 100 MB, a
	// pointer kept per chunk some megabytes)
	char const loads[] =
			"local pad = string.rep('x', PAD)\n"
			"local function resident()\n"
			"  collectgarbage() collectgarbage()\n"
			"  for line in io.lines('/proc/self/status') do\n"
			"    local kb = line:match('^VmRSS:%s+(%d+)')\n"
			"    if kb then return tonumber(kb) end\n"
			"  end\n"
			"end\n"
			"local done, half = 0\n"
			"function next_loads()\n"
			"  for i = 1, 2000 do\n"
			"    done = done + 1\n"
			"    load('return ' .. done .. ' -- ' .. pad)()\n"
			"  end\n"
			"  if done == 100000 then half = resident() end\n"
			"  if done == 200000 then print(half, resident()) manager.machine:exit() end\n"
			"end\n";
	struct loads_case
	{
		char const *name;
		char const *plugin;
		char const *script;
	};
	loads_case const cases[] = {
		{ "the script's run", "", "dofile('loads.lua') emu.register_frame(next_loads)\n" },
		{ "a plugin's frame callback", "dofile('loads.lua') emu.register_frame(function() if go then next_loads() end end)\n", "_G.go = true\n" },
		{ "a plugin's service the run calls", "dofile('loads.lua')\n", "emu.register_frame(function() next_loads() end)\n" },
	};
	// a sanitized build holds what is freed in a quarantine of 256 MB, which
	// the short texts' loads do not fill: their resident size measures it
#if defined(VORN_SANITIZED)
	char const *const pads[] = { "1000" };
	long const bound = 8 * 1024;
#else
	char const *const pads[] = { "1000", "0" };
	long const bound = 1024;
#endif
	for (char const *pad : pads)
	{
		for (loads_case const &c : cases)
		{
			vorn_test::scratch_folder folder;
			write_plugin(folder, c.plugin);
			std::string text = loads;
			text.replace(text.find("PAD"), 3, pad);
			folder.write("loads.lua", text);
			folder.write("s.lua", c.script);
			lua_test::program_result const result = run_vorn(folder, "s.lua");
			EXPECT_EQ(0, result.code) << c.name << ", pad " << pad << ": " << result.err;
			long half = 0, whole = 0;
			ASSERT_EQ(2, std::sscanf(result.out.c_str(), "%ld %ld", &half, &whole)) << c.name << ": " << result.out << result.err;
			EXPECT_LT(whole - half, bound) << c.name << ", pad " << pad << ": " << half << " KB, then " << whole << " KB";
		}
	}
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
TEST(LuaResetProgram, WhatATapsFunctionRegistersIsItsCodes)
{
	// a tap's function runs for nobody in particular: the script's run's
	// tap registers a frame function of the run, which goes at the reset;
	// the plugin's tap, placed once, registers one of the plugin, which
	// stays through the resets and the new machine
	vorn_test::scratch_folder folder;
	folder.write("stream.bin", "");
	write_plugin(folder,
			"plugin_tapped = 0\n"
			"emu.register_frame(function()\n"
			"  if tap then return end\n"
			"  local registered = false\n"
			"  tap = manager.machine.devices[':maincpu'].spaces['program']:install_read_tap(0, 0xffff, 'plugin', function(o, d)\n"
			"    if not registered then\n"
			"      registered = true\n"
			"      emu.register_frame(function() plugin_tapped = plugin_tapped + 1 end)\n"
			"    end\n"
			"    return d\n"
			"  end)\n"
			"end)\n");
	folder.write("s.lua", five_runs(
			"_G.tapped = _G.tapped or {}\n"
			"local registered = false\n"
			"tap = manager.machine.devices[':maincpu'].spaces['program']:install_read_tap(0, 0xffff, 'script', function(o, d)\n"
			"  if not registered then\n"
			"    registered = true\n"
			"    emu.register_frame(function() _G.tapped[run] = (_G.tapped[run] or 0) + 1 end)\n"
			"  end\n"
			"  return d\n"
			"end)\n"
			"local before, plugin = {}\n"
			"mark = function() for k, v in pairs(_G.tapped) do before[k] = v end plugin = plugin_tapped end\n"
			"report = function()\n"
			"  local moved = {}\n"
			"  for k, v in pairs(_G.tapped) do if v ~= before[k] then moved[#moved + 1] = (k == run and 'run' or k) .. '=' .. (v - (before[k] or 0)) end end\n"
			"  table.sort(moved)\n"
			"  return table.concat(moved, ' ') .. ' plugin=' .. (plugin_tapped - plugin)\n"
			"end\n"));
	lua_test::program_result const result = run_vorn(folder, "s.lua",
			{ "nabupc", "-rompath", VORN_NABUPC_ROM_PATH, "-bitbanger", "stream.bin" });
	EXPECT_EQ(0, result.code) << result.err;
	EXPECT_EQ("1: run=5 plugin=5\n2: run=5 plugin=5\n3: run=5 plugin=5\n4: run=5 plugin=5\n5: run=5 plugin=5\n", result.out) << result.err;
	EXPECT_EQ("", lua_errors(result.err));
}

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
