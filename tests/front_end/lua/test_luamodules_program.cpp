// The "lsqlite3" and "linenoise" modules as a script run by the vorn program
// sees them: databases in memory and in files (read back by a second run),
// lines piped into the program, and lines edited on a pseudo terminal.

#include "front_end/lua/program_run.h"

#include "osd/scratch_folder.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<std::string> program_arguments(std::string const &folder)
{
	return { VORN_PROGRAM, "-noreadconfig", "-video", "none", "-sound", "none", "-nothrottle", "-seconds_to_run", "1",
			"-pluginspath", folder, "-autoboot_script", "s.lua" };
}

// runs the script as s.lua in the folder and gives what it printed
std::string run_script(vorn_test::scratch_folder const &folder, std::string const &script, std::string const &input = "")
{
	folder.write("s.lua", script);
	lua_test::program_result const result = lua_test::run_program(program_arguments(folder.path()), input, folder.path());
	EXPECT_EQ(0, result.code) << result.err;
	EXPECT_EQ("", result.err);
	return result.out;
}

} // anonymous namespace


TEST(LuaModulesProgram, SqliteDatabaseInMemory)
{
	vorn_test::scratch_folder folder;
	std::string const out = run_script(folder,
			"sqlite3 = require('lsqlite3')\n"
			"local db = sqlite3.open_memory()\n"
			"print(db:exec(\"create table t(a, b); insert into t values(2, 'y'); insert into t values(1, 'x');\"))\n"
			"for a, b in db:urows('select a, b from t order by a') do print(a, b) end\n"
			"print(db:close())\n");
	EXPECT_EQ("0\n1\tx\n2\ty\n0\n", out);
}

TEST(LuaModulesProgram, SqliteObjectsReachedAfterTheirFinalizerAreClosed)
{
	// as the state closes, a finalizer makes another that uses a database
	// and its statement, and collects: the two objects' own finalizers run
	// first, and the later one finds them closed (the sanitizer build
	// watches that nothing freed is read)
	vorn_test::scratch_folder folder;
	std::string const out = run_script(folder,
			"local sqlite3 = require('lsqlite3')\n"
			"local db = sqlite3.open_memory()\n"
			"local s = db:prepare('select 7')\n"
			"setmetatable({}, { __gc = function()\n"
			"  setmetatable({}, { __gc = function()\n"
			"    print(pcall(db.exec, db, 'select 1'))\n"
			"    print(pcall(s.step, s))\n"
			"    print(db:isopen(), tostring(db))\n"
			"    print(s:isopen(), tostring(s), s:finalize())\n"
			"    print(s)\n"
			"  end })\n"
			"  collectgarbage()\n"
			"end })\n"
			"manager.machine:exit()\n");
	EXPECT_EQ("false\tattempt to use closed sqlite database\n"
			"false\tattempt to use closed sqlite3 statement\n"
			"false\tsqlite database (closed)\n"
			"false\tsqlite statement (closed)\t0\n"
			"sqlite statement (closed)\n", out);
}

#if defined(VORN_NABUPC_ROM_PATH)
// the same script on the NABU PC with its homebrew boot ROM, whose checksum
// the run warns about on the error output
TEST(LuaModulesProgram, SqliteDatabaseOnTheNabuPC)
{
	vorn_test::scratch_folder folder;
	folder.write("stream.bin", "");
	folder.write("s.lua",
			"sqlite3 = require('lsqlite3')\n"
			"local db = sqlite3.open_memory()\n"
			"print(db:exec(\"create table t(a, b); insert into t values(2, 'y'); insert into t values(1, 'x');\"))\n"
			"for a, b in db:urows('select a, b from t order by a') do print(a, b) end\n"
			"print(db:close())\n");
	std::vector<std::string> args = program_arguments(folder.path());
	args.insert(args.begin() + 1, { "nabupc", "-rompath", VORN_NABUPC_ROM_PATH, "-bitbanger", "stream.bin" });
	lua_test::program_result const result = lua_test::run_program(args, "", folder.path());
	EXPECT_EQ(0, result.code) << result.err;
	EXPECT_EQ("0\n1\tx\n2\ty\n0\n", result.out) << result.err;
}
#endif

TEST(LuaModulesProgram, SqliteOpenFailureGivesNilCodeAndMessage)
{
	vorn_test::scratch_folder folder;
	EXPECT_EQ("nil\t14\tunable to open database file\n",
			run_script(folder, "print(require('lsqlite3').open('/nonexistent/dir/x.db'))\n"));
}

TEST(LuaModulesProgram, SqlitePreparedStatementWithBoundValues)
{
	vorn_test::scratch_folder folder;
	std::string const out = run_script(folder,
			"local sqlite3 = require('lsqlite3')\n"
			"local s = sqlite3.open_memory():prepare('select ?1 + ?2')\n"
			"print(s:bind_values(2, 3))\n"
			"print(s:step() == sqlite3.ROW, s:get_value(0), math.type(s:get_value(0)))\n"
			"print(s:step() == sqlite3.DONE, sqlite3.ROW, sqlite3.DONE)\n");
	EXPECT_EQ("0\ntrue\t5\tinteger\ntrue\t100\t101\n", out);
}

TEST(LuaModulesProgram, SqliteFileDatabaseOutlivesTheRun)
{
	vorn_test::scratch_folder folder;
	EXPECT_EQ("0\n0\n", run_script(folder,
			"local db = require('lsqlite3').open('kept.db')\n"
			"print(db:exec(\"create table k(v); insert into k values('kept'); insert into k values(x'00ff00');\"))\n"
			"print(db:close())\n"));
	ASSERT_TRUE(folder.exists("kept.db"));
	EXPECT_EQ("kept\n3\t0\t255\t0\n", run_script(folder,
			"local db = require('lsqlite3').open('kept.db', require('lsqlite3').OPEN_READONLY)\n"
			"local rows = {}\n"
			"for v in db:urows('select v from k order by rowid') do rows[#rows + 1] = v end\n"
			"print(rows[1]) print(#rows[2], rows[2]:byte(1, -1))\n"));
}

TEST(LuaModulesProgram, LinenoiseReadsPipedLinesWithoutPrompt)
{
	vorn_test::scratch_folder folder;
	std::string const out = run_script(folder,
			"local L = require('linenoise')\n"
			"print(L.linenoise('> ')) print(L.linenoise('> ')) print(L.linenoise('> '))\n",
			"first\nsecond\n");
	EXPECT_EQ("first\nsecond\nnil\n", out);
}

TEST(LuaModulesProgram, LinenoiseEditsOnATerminal)
{
	vorn_test::scratch_folder folder;
	folder.write("s.lua",
			"local L = require('linenoise')\n"
			"L.setcompletion(function(c, line) if line == 'he' then L.addcompletion(c, 'help') end end)\n"
			"local out = io.open('results', 'w')\n"
			"for i = 1, 5 do\n"
			"  local line = L.linenoise('p' .. i .. '> ')\n"
			"  out:write(tostring(line), '\\n')\n"
			"  if line then L.historyadd(line) end\n"
			"end\n"
			"out:write(tostring(L.historysave('history.txt')), '\\n')\n"
			"out:close()\n");
	// each line waits for its own prompt: raw mode begins by discarding
	// what was typed ahead
	lua_test::terminal_result const result = lua_test::run_on_terminal(program_arguments(folder.path()), folder.path(), {
			{ "p1> ", "abc\x1b[D\x1b[DX\r" },       // Left, Left, X, Enter
			{ "p2> ", "\x1b[A\r" },                  // Up, Enter: the line before
			{ "p3> ", "he\t\r" },                    // Tab completes
			{ "p4> ", "zz\x03" },                    // Ctrl-C
			{ "p5> ", "\x04" },                      // Ctrl-D on an empty line
		});
	EXPECT_FALSE(result.waited_in_vain) << result.transcript;
	EXPECT_EQ(0, result.code) << result.transcript;
	EXPECT_EQ("aXbc\naXbc\nhelp\nnil\nnil\ntrue\n", folder.read("results")) << result.transcript;
	// one line per entry; the repeated line went in once
	EXPECT_EQ("aXbc\nhelp\n", folder.read("history.txt"));
	// the terminal is back in its own mode
	EXPECT_TRUE(result.mode_after.c_lflag & ICANON);
	EXPECT_TRUE(result.mode_after.c_lflag & ECHO);
}

// a run of the NABU PC in real time that the script ends
std::vector<std::string> terminal_program_arguments(std::string const &folder)
{
	return { VORN_PROGRAM, "-noreadconfig", "-video", "none", "-sound", "none", "-seconds_to_run", "120",
			"-pluginspath", folder, "-autoboot_script", "s.lua" };
}

TEST(LuaModulesProgram, LinenoiseHistoryIsOneForEveryStateOfTheProcess)
{
	// a console that reads each line in a fresh worker state: Up recalls
	// the lines the workers and the main state added
	vorn_test::scratch_folder folder;
	folder.write("s.lua",
			"if not emu.thread then io.open('results', 'w'):write('no thread\\n') manager.machine:exit() return end\n"
			"local L = require('linenoise')\n"
			"L.historyadd('first')\n"
			"local out = io.open('results', 'w')\n"
			"local t, n, done = emu.thread(), 0, false\n"
			"local reader = [[local L = require('linenoise')\n"
			"  L.setcompletion(function(c, s) L.addcompletion(c, s .. '!') end)\n"
			"  local line = L.linenoise('w%d> ') if line then L.historyadd(line) end return tostring(line)]]\n"
			"local function next_reader() n = n + 1 t:start(string.format(reader, n)) end\n"
			"next_reader()\n"
			"emu.register_frame(function()\n"
			"  if done or t.busy then return end\n"
			"  out:write(t.result, '\\n') out:flush()\n"
			"  if n == 3 then done = true out:close() manager.machine:exit() else next_reader() end\n"
			"end)\n");
	lua_test::terminal_result const result = lua_test::run_on_terminal(terminal_program_arguments(folder.path()), folder.path(), {
			{ "w1> ", "ab\t\r" },                     // the worker's own completion
			{ "w2> ", "\x1b[A\r" },                   // Up: the first worker's line
			{ "w3> ", "\x1b[A\x1b[A\r" },             // Up, Up: the main state's line
		});
	if (folder.read("results") == "no thread\n")
		GTEST_SKIP() << "this build has no Lua threads";
	EXPECT_FALSE(result.waited_in_vain) << result.transcript;
	EXPECT_EQ(0, result.code) << result.transcript;
	EXPECT_EQ("ab!\nab!\nfirst\n", folder.read("results")) << result.transcript;
}

TEST(LuaModulesProgram, TheMachinesExitPutsTheTerminalBackFromAWorkersLine)
{
	// the worker edits a line in raw mode (its completion function, run by
	// Tab, tells the main state so); the main state ends the machine, and
	// the lines printed on the way out start at the first column
	vorn_test::scratch_folder folder;
	folder.write("s.lua",
			"if not emu.thread then print('no thread') manager.machine:exit() return end\n"
			"local t = emu.thread()\n"
			"t:start([[local L = require('linenoise')\n"
			"  L.setcompletion(function(c, s) io.open('editing', 'w'):close() end)\n"
			"  return tostring(L.linenoise('w> '))]])\n"
			"local done = false\n"
			"emu.register_frame(function()\n"
			"  if done or not io.open('editing') then return end\n"
			"  done = true\n"
			"  manager.machine:exit()\n"
			"end)\n"
			"emu.register_stop(function() print('stop one') print('stop two') end)\n");
	lua_test::terminal_result const result = lua_test::run_on_terminal(terminal_program_arguments(folder.path()), folder.path(), {
			{ "w> ", "\t" },
			// the worker's line ends, so that it does not hold the exit
			{ "stop two", "\r" },
		});
	if (result.transcript.find("no thread") != std::string::npos)
		GTEST_SKIP() << "this build has no Lua threads";
	EXPECT_FALSE(result.waited_in_vain) << result.transcript;
	EXPECT_EQ(0, result.code) << result.transcript;
	EXPECT_NE(std::string::npos, result.transcript.find("stop one\r\nstop two\r\n")) << result.transcript;
	EXPECT_TRUE(result.mode_after.c_lflag & ICANON);
}

TEST(LuaModulesProgram, WorkerStatesHaveLinenoiseButNotSqlite)
{
	vorn_test::scratch_folder folder;
	std::string const out = run_script(folder,
			"if not emu.thread then print('no thread') return end\n"
			"local t = emu.thread()\n"
			"t:start('return type(require(\"linenoise\")) .. tostring(pcall(require, \"lsqlite3\"))')\n"
			"while t.busy do end\n"
			"print(t.result)\n");
	if (out == "no thread\n")
		GTEST_SKIP() << "this build has no Lua threads";
	EXPECT_EQ("tablefalse\n", out);
}
