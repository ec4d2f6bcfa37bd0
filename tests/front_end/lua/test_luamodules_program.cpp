// The "lsqlite3" and "linenoise" modules as a script run by the vorn program
// sees them: databases in memory and in files (read back by a second run),
// lines piped into the program, and lines edited on a pseudo terminal.

#include "front_end/lua/program_run.h"

#include "osd/scratch_folder.h"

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
