// The Lua engine as the program starts it: the globals and modules that
// boot.lua sees, the failures of boot.lua and of the autoboot script with
// their texts and exit code, the autoboot script running once after the
// reset, the plugin list as scripts see it, and the machine pointer between
// machines.

#include "clifront.h"
#include "luaengine.h"
#include "luamemory.h"
#include "vornmgr.h"

#include "runtime/emuopts.h"

#include "front_end/quiet_host.h"
#include "osdepend.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "front_end/lua/lua_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_host = vorn_test::quiet_host;

struct run_result
{
	int code;
	std::string error;
};

// runs the placeholder system for one emulated second with its files in the
// scratch folder
run_result run(vorn_test::scratch_folder const &folder, std::vector<std::string> extra)
{
	vorn_test::output_capture output;
	emu_options options;
	test_host host;
	std::vector<std::string> args = { "vorn", "-noreadconfig", "-seconds_to_run", "1",
			"-cfg_directory", folder.file("cfg"), "-nvram_directory", folder.file("nvram") };
	args.insert(args.end(), extra.begin(), extra.end());
	int const code = run_frontend(options, host, args);
	return { code, output.error() };
}

// a script line that appends its values to the file "out", tab-separated
std::string record(vorn_test::scratch_folder const &folder, std::string const &values)
{
	return "do local f = assert(io.open('" + folder.file("out") + "', 'a')); "
			"local t = table.pack(" + values + "); for i = 1, t.n do t[i] = tostring(t[i]) end; "
			"f:write(table.concat(t, '\\t', 1, t.n), '\\n'); f:close() end\n";
}

} // anonymous namespace


TEST(LuaEngineStart, BootScriptSeesTheApiWithOrWithoutPlugins)
{
	for (char const *plugins : { "-plugins", "-noplugins" })
	{
		vorn_test::scratch_folder folder;
		folder.write("boot.lua",
				record(folder, "rawequal(manager, vorn_manager), machine, plugin, emu.machine, zlib, lfs") +
				record(folder, "type(require('zlib')), type(require('lfs')), type(emu)") +
				record(folder, "pcall(function() manager.plugins = {} end)") +
				record(folder, "#manager.plugins, type(manager.plugins.size), (pcall(function() manager.plugins:clear() end))") +
				record(folder, "manager.plugins ~= manager.plugins, manager.plugins:empty(), manager.plugins:at(1)"));
		run_result const result = run(folder, { "-pluginspath", folder.path(), plugins });
		EXPECT_EQ(0, result.code) << result.error;
		std::string const out = folder.read("out");
		std::string const expected =
				"false\tnil\tnil\tnil\tnil\tnil\n"
				"table\ttable\ttable\n"
				"false\t" + folder.file("boot.lua") + ":3: property 'plugins' of manager is read-only\n"
				"0\tfunction\tfalse\n"
				"true\ttrue\tnil\n";
		EXPECT_EQ(expected, out) << plugins;
	}
}

TEST(LuaEngineStart, BootScriptFailuresEndTheProgramWithCodeThree)
{
	struct row { char const *script; std::string first_line; std::string message; };
	row const rows[] = {
		{ "x = = 1\n", "Error plugin bootstrap script %s: syntax error", ":1: unexpected symbol near '='" },
		{ "error('x')\n", "Error running plugin bootstrap script %s: runtime error", ":1: x" },
		// an error value that is not text gives an empty message
		{ "error({})\n", "Error running plugin bootstrap script %s: runtime error", "" },
	};
	for (row const &r : rows)
	{
		vorn_test::scratch_folder folder;
		folder.write("boot.lua", r.script);
		run_result const result = run(folder, { "-pluginspath", folder.path() });
		std::string const path = folder.file("boot.lua");
		std::string first = r.first_line;
		first.replace(first.find("%s"), 2, path);
		EXPECT_EQ(3, result.code) << r.script;
		// the front end trims the text before its line break
		std::string const expected = first + "\n" + (r.message.empty() ? "" : path + r.message + "\n");
		EXPECT_EQ(expected, result.error) << r.script;
	}
}

TEST(LuaEngineStart, MissingBootScriptIsNoError)
{
	vorn_test::scratch_folder folder;
	run_result const result = run(folder, { "-pluginspath", folder.file("none") });
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ("", result.error);
}

TEST(LuaEngineStart, AutobootScriptRunsOnceAfterTheResetInItsOwnEnvironment)
{
	vorn_test::scratch_folder folder;
	// the boot script's global is visible; the autoboot script's own global
	// stays in its environment
	folder.write("boot.lua", "shared = 'seen'\n");
	folder.write("s.lua", "mine = 1\n" + record(folder, "'hi', shared, rawget(_G, 'mine'), mine"));
	run_result const result = run(folder, { "-pluginspath", folder.path(), "-autoboot_script", folder.file("s.lua") });
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ("hi\tseen\tnil\t1\n", folder.read("out"));
}

TEST(LuaEngineStart, AutobootScriptFailuresAreFatalErrorsOfTheMachine)
{
	struct row { char const *script; bool exists; std::string text; };
	row const rows[] = {
		{ "x = = 1\n", true, "Fatal error: Error loading autoboot script %s: syntax error\n%s:1: unexpected symbol near '='\n\n" },
		{ "error('y')\n", true, "Fatal error: Error running autoboot script %s: runtime error\n%s:1: y\n\n" },
		{ "", false, "Fatal error: Error loading autoboot script %s: file error\ncannot open %s: No such file or directory\n\n" },
	};
	for (row const &r : rows)
	{
		vorn_test::scratch_folder folder;
		if (r.exists)
			folder.write("s.lua", r.script);
		std::string const path = folder.file("s.lua");
		run_result const result = run(folder, { "-pluginspath", folder.path(), "-autoboot_script", path });
		std::string expected = r.text;
		for (std::size_t at; (at = expected.find("%s")) != std::string::npos; )
			expected.replace(at, 2, path);
		EXPECT_EQ(3, result.code) << r.script;
		EXPECT_EQ(expected, result.error) << r.script;
	}
}

TEST(LuaEngineStart, AutobootCommandFailureIsNotExamined)
{
	// the command types through emu.keypost; a failing chunk leaves the
	// machine running
	vorn_test::scratch_folder folder;
	run_result const result = run(folder, { "-pluginspath", folder.path(), "-autoboot_command", "it's" });
	EXPECT_EQ(0, result.code) << result.error;
}


namespace {

// the manager with its engine, outside a run of the front end
class engine_fixture : public ::testing::Test
{
protected:
	engine_fixture()
	{
		m_manager = vorn_machine_manager::create_singleton(m_options, m_host);
	}
	~engine_fixture() override { vorn_machine_manager::destroy_singleton(); }

	void add_plugin(std::string name, bool start)
	{
		m_manager->plugins().plugins().push_back({ name, name + " plugin", "plugin", "plugins/" + name, start });
	}

	// runs a chunk and gives its results joined by tabs, or its error
	std::string eval(std::string const &code)
	{
		lua_engine &engine = m_manager->lua();
		lua_State *const L = engine.lua();
		int const base = lua_gettop(L);
		lua_engine::load_result const loaded = engine.load_string(code);
		int const status = loaded.valid() ? lua_bind::protected_call(L, 0, LUA_MULTRET) : loaded.status;
		return lua_test::results_text(L, base, status);
	}

	emu_options m_options;
	test_host m_host;
	vorn_machine_manager *m_manager;
};

} // anonymous namespace

TEST_F(engine_fixture, TheStateHoldsNoMoreThanItsAllocatorsLimit)
{
	lua_memory &memory = m_manager->lua().memory();
	EXPECT_EQ(lua_memory::DEFAULT_LIMIT, memory.limit());
	// a smaller limit than the program's, so that the test stays small
	memory.set_limit(memory.bytes_in_use() + 32 * 1024 * 1024);
	EXPECT_EQ("error: not enough memory", eval("local hold, i = {}, 0 while true do i = i + 1 hold[i] = { i, i, i, i } end"));
	// a string built past the limit fails in the library that builds it
	std::string const text = eval("local hold = {} while true do hold[#hold + 1] = string.rep('x', 1 << 20) .. #hold end");
	EXPECT_TRUE(text.ends_with(": not enough memory for buffer allocation")) << text;
	// what the scripts held is garbage now, and the engine goes on
	EXPECT_EQ("7", eval("return #string.rep('z', 7)"));
}

TEST_F(engine_fixture, PluginListAnswersLikeAReadOnlyCollection)
{
	add_plugin("a", false);
	add_plugin("b", true);
	add_plugin("size", true);
	m_manager->lua().initialize(m_manager, m_manager->plugins());

	struct row { char const *code; char const *result; };
	row const rows[] = {
		{ "return manager.plugins['b'].start, manager.plugins.a.start, manager.plugins.b.directory", "true\tfalse\tplugins/b" },
		{ "local t = {} for k, p in pairs(manager.plugins) do t[#t + 1] = k .. '=' .. p.name end return table.concat(t, ',')", "a=a,b=b,size=size" },
		{ "local t = {} for i, p in ipairs(manager.plugins) do t[#t + 1] = i .. p.name end return table.concat(t, ',')", "1a,2b,3size" },
		{ "local l = manager.plugins return l:index_of(l:at(2)), l:index_of(l.b), l:index_of(vorn_manager.plugins.b), l:index_of(io.stdout), l:index_of(nil)", "2\t2\t2\tnil\tnil" },
		// method names win over the names of entries
		{ "local l = manager.plugins return type(l.size), l:size(), #l, l:get('size').name, l:get('nope')", "function\t3\t3\tsize\tnil" },
		{ "local l = manager.plugins return l:at(0), l:at(4), l:at(1.4).name, l:at(2.5).name", "nil\tnil\ta\tsize" },
		{ "local l = manager.plugins local k, p = l:next() local k2 = l:next(k) return k, p.name, k2", "a\ta\tb" },
		{ "local ok, e = pcall(function() manager.plugins.b.start = false end) return ok, e:match(':1: (.*)')", "false\tproperty 'start' of plugin is read-only" },
		{ "return manager.plugins.b.start", "true" },
		{ "return manager.plugins.nope, manager.plugins[{}], manager.plugins[true]", "nil\tnil\tnil" },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.result, eval(r.code)) << r.code;

	for (char const *modifier : { "set", "add", "insert", "clear", "erase" })
		EXPECT_EQ("error: [string \"return manager.plugins:" + std::string(modifier) + "()\"]:1: this collection cannot be modified", eval("return manager.plugins:" + std::string(modifier) + "()")) << modifier;
	EXPECT_TRUE(eval("manager.plugins.x = 1").starts_with("error: ")) << eval("manager.plugins.x = 1");
	EXPECT_EQ(3U, m_manager->plugins().plugins().size());
}

TEST_F(engine_fixture, GlobalsAndMembersOfTheApi)
{
	m_manager->lua().initialize(m_manager, m_manager->plugins());
	EXPECT_EQ("nil\tnil\tnil\tnil\tnil", eval("return machine, plugin, notifier_subscription, linenoise, emu.machine"));
	EXPECT_EQ("false\ttrue", eval("return rawequal(manager, vorn_manager), manager.plugins:size() == vorn_manager.plugins:size()"));
	EXPECT_EQ("nil", eval("return manager.nosuch"));
	EXPECT_TRUE(eval("manager.nosuch = 1").starts_with("error: ")) << eval("manager.nosuch = 1");
	EXPECT_EQ("false", eval("return getmetatable(manager)"));
	// a method of one type called on another, or on foreign values
	for (char const *self : { "nil", "1", "'x'", "io.stdout", "manager", "{}" })
		EXPECT_TRUE(eval(std::string("local l = manager.plugins return l.size(") + self + ")").starts_with("error: ")) << self;
}

TEST_F(engine_fixture, TextChunksAreNamedByTheirText)
{
	std::string const long_text = "error('z')" + std::string(600, ' ');
	EXPECT_EQ("error: [string \"error('z')\"]:1: z", eval("error('z')"));
	// a name longer than Lua shows is cut; the name itself ends in "..."
	EXPECT_EQ(long_text.substr(0, 508) + "...", lua_bind::text_chunk_name(long_text));
	EXPECT_EQ("x", lua_bind::text_chunk_name("x"));
}

namespace {

int machine_probe(lua_State *L)
{
	lua_engine::of(L)->machine(L);
	lua_pushboolean(L, 1);
	return 1;
}

} // anonymous namespace

TEST_F(engine_fixture, MachineCallsWithoutAMachineRaise)
{
	lua_engine &engine = m_manager->lua();
	engine.initialize(m_manager, m_manager->plugins());
	lua_register(engine.lua(), "machine_probe", &machine_probe);
	EXPECT_EQ(nullptr, engine.machine_if_any());
	EXPECT_EQ("false\tno machine is running", eval("return pcall(machine_probe)"));
	EXPECT_FALSE(engine.machine_life());
}

TEST_F(engine_fixture, TheGuardedLibraryFunctionsHoldNoneOfTheLibrarysOwn)
{
	// the engine's resume, wrap and sethook keep the interrupt; what the
	// library's own would do around them must stay out of a script's reach
	struct row { char const *code; char const *result; };
	row const rows[] = {
		{ "return debug.getupvalue(debug.sethook, 1)", "" },
		{ "return debug.getupvalue(coroutine.resume, 1)", "" },
		{ "return debug.getupvalue(coroutine.wrap, 1), debug.getupvalue(coroutine.wrap, 2)", "nil" },
		// a wrapped function holds its coroutine only, as the library's does
		{ "local w = coroutine.wrap(function() end) local n, v = debug.getupvalue(w, 1) "
				"return n, type(v), debug.getupvalue(w, 2)", "\tthread" },
		// and they still do what the library's do
		{ "local w = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) error('boom ' .. b) end) "
				"return w(1), select(2, pcall(w, 5))", "2\t[string \"local w = coroutine.wrap(function(a) local b ...\"]:1: boom 5" },
		{ "return coroutine.resume(coroutine.create(function(x) return x * 2 end), 21)", "true\t42" },
		{ "return select(2, pcall(coroutine.resume, 5))", "bad argument #1 to 'coroutine.resume' (thread expected)" },
		{ "local f = function() end debug.sethook(f, 'l') local h, m = debug.gethook() debug.sethook() "
				"return h == f, m, (debug.gethook())", "true\tl\tnil" },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.result, eval(r.code)) << r.code;
}
