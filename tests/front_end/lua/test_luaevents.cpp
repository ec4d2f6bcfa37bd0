// Scripts' event functions, plugin calls, plugin menus, thread objects and
// the emu functions that need no machine, driven through the engine as the
// rest of the program drives it; waits and events on a running placeholder
// system.

#include "clifront.h"
#include "luaengine.h"
#include "vornmgr.h"

#include "runtime/emuopts.h"
#include "runtime/main.h"

#include "front_end/quiet_host.h"
#include "osdepend.h"

#include "notifier.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "front_end/lua/lua_results.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using test_host = vorn_test::quiet_host;

// the manager with its engine and the API built, outside a run
class events_fixture : public ::testing::Test
{
protected:
	events_fixture()
	{
		m_manager = vorn_machine_manager::create_singleton(m_options, m_host);
		m_manager->lua().initialize(m_manager, m_manager->plugins());
	}
	~events_fixture() override { vorn_machine_manager::destroy_singleton(); }

	lua_engine &engine() { return m_manager->lua(); }

	// runs a chunk and gives its results joined by tabs, or its error
	std::string eval(std::string const &code)
	{
		lua_State *const L = engine().lua();
		int const base = lua_gettop(L);
		lua_engine::load_result const loaded = engine().load_string(code);
		int const status = loaded.valid() ? lua_bind::protected_call(L, 0, LUA_MULTRET) : loaded.status;
		return lua_test::results_text(L, base, status);
	}

	// polls a thread object until it is idle or waits in its yield; a
	// worker that never gets there fails the test after a long while
	bool settle(std::string const &thread)
	{
		for (int i = 0; i < 60000; ++i)
		{
			if (eval("return " + thread + ".busy and not " + thread + ".yield") == "false")
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		return false;
	}

	emu_options m_options;
	test_host m_host;
	vorn_machine_manager *m_manager;
};

} // anonymous namespace


TEST_F(events_fixture, EventFunctionsRunInOrderAndAFailureDoesNotStopTheWalk)
{
	vorn_test::output_capture output;
	eval("log = {} "
			"emu.register_frame(function() log[#log + 1] = 'first' error({}) end) "
			"emu.register_frame(5) "       // not callable: stored, skipped, not counted
			"emu.register_frame(nil) "     // stores nothing
			"emu.register_frame(setmetatable({}, { __call = function() log[#log + 1] = 'table' end })) "
			"emu.register_frame(function() log[#log + 1] = 'second' end)");
	EXPECT_EQ(3, engine().execute_function("LUA_ON_FRAME"));
	EXPECT_EQ(3, engine().execute_function("LUA_ON_FRAME"));
	EXPECT_EQ("first,table,second,first,table,second", eval("return table.concat(log, ',')"));
	// a function's first error is printed, the others counted
	EXPECT_EQ("[LUA ERROR] in execute_function: \n", output.error());

	// an event nothing registered for calls nothing
	EXPECT_EQ(0, engine().execute_function("LUA_ON_PAUSE"));
	EXPECT_FALSE(engine().run_frame_done_callbacks());
	// a failing frame-done function still counts as called
	eval("emu.register_frame_done(function() error('late', 0) end)");
	EXPECT_TRUE(engine().run_frame_done_callbacks());
	EXPECT_EQ("[LUA ERROR] in execute_function: \n[LUA ERROR] in execute_function: late\n", output.error());

	// the count is said when the machine ends, for each function that failed
	// more than once, named by where it was defined (a chunk of text by its
	// first 45 characters), the noun following the number, and counting
	// starts anew
	std::string expected = output.error();
	engine().report_event_errors();
	expected += "[LUA ERROR] in execute_function: function <[string \"" + std::string("log = {} emu.register_frame(function() log[#l") +
			"...\"]:1>: 1 more error after the first\n";
	EXPECT_EQ(expected, output.error());
	// the same function in two events is counted in each
	eval("load('counted = function() error(\"again\", 0) end', '=counted')() emu.register_pause(counted) emu.register_resume(counted)");
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(1, engine().execute_function("LUA_ON_PAUSE"));
	EXPECT_EQ(1, engine().execute_function("LUA_ON_RESUME"));
	engine().report_event_errors();
	expected += "[LUA ERROR] in execute_function: again\n[LUA ERROR] in execute_function: again\n"
			"[LUA ERROR] in execute_function: function <counted:1>: 2 more errors after the first\n";
	EXPECT_EQ(expected, output.error());
	EXPECT_EQ(1, engine().execute_function("LUA_ON_PAUSE"));
	EXPECT_EQ(expected + "[LUA ERROR] in execute_function: again\n", output.error());
}

TEST_F(events_fixture, LoadDofileLoadfileAndRequireAsTheLibrarys)
{
	// the engine's functions over the library's own (in a state of the
	// library alone): each chunk, loaded under the same name in both, gives
	// the same results or the same error
	vorn_test::scratch_folder folder;
	folder.write("env.lua", "return y, ...");
	folder.write("three.lua", "return 1, 2, 3");
	folder.write("yields.lua", "coroutine.yield('in') return 'out'");
	folder.write("trace.lua", "return debug.traceback('t')");
	folder.write("bad.lua", "return +");
	folder.write("m.lua", "return { name = ..., file = select(2, ...) }");
	std::string const at = "local at = '" + folder.path() + "/' ";
	std::string const chunks[] =
	{
		"return load('return 1 + 1')()",
		"return load('x = ', '=name')",
		"local parts, i = { 'return ', '4', '2' }, 0 return load(function() i = i + 1 return parts[i] end)()",
		"return pcall(load, function() return {} end)",
		"return load('return x', 'c', 't', { x = 5 })()",
		"return load(string.dump(function() end), 'b', 't')",
		"return load('return 1', 'n', 'q')",
		"return pcall(load)",
		"return pcall(load, nil)",
		"return loadfile('/nonexistent/x.lua')",
		"return pcall(dofile, '/nonexistent/x.lua')",
		at + "return loadfile(at .. 'env.lua', 't', { y = 7 })(8)",
		at + "return loadfile(at .. 'env.lua', 'b')",
		at + "return dofile(at .. 'three.lua')",
		at + "local co = coroutine.wrap(function() return dofile(at .. 'yields.lua') end) return co(), co()",
		at + "return dofile(at .. 'trace.lua')",
		at + "return pcall(dofile, at .. 'bad.lua')",
		at + "package.path = at .. '?.lua' local m = require('m') return m.name, m.file == at .. 'm.lua', require('m') == m",
		at + "package.path = at .. '?.lua' return pcall(require, 'bad')",
		at + "package.path = at .. '?.lua' package.cpath = '' return pcall(require, 'none')",
	};
	lua_State *const library = luaL_newstate();
	luaL_openlibs(library);
	auto const run = [] (lua_State *L, std::string const &chunk)
	{
		int const base = lua_gettop(L);
		int status = luaL_loadbuffer(L, chunk.data(), chunk.size(), "=chunk");
		if (status == LUA_OK)
			status = lua_pcall(L, 0, LUA_MULTRET, 0);
		return lua_test::results_text(L, base, status);
	};
	for (std::string const &chunk : chunks)
	{
		std::string const expected = run(library, chunk);
		EXPECT_EQ(expected, run(engine().lua(), chunk)) << chunk;
	}
	lua_close(library);
	EXPECT_EQ("1\t2\t3", run(engine().lua(), chunks[13]));
	EXPECT_EQ("in\tout", run(engine().lua(), chunks[14]));
}

TEST_F(events_fixture, FunctionsRegisteredDuringAWalkRunFromTheNextOne)
{
	eval("count = 0 "
			"emu.register_start(function() count = count + 1 emu.register_start(function() count = count + 100 end) end)");
	EXPECT_EQ(1, engine().execute_function("LUA_ON_START"));
	EXPECT_EQ("1", eval("return count"));
	// now the first function and the one it added run, and the first adds
	// another for the walk after
	EXPECT_EQ(2, engine().execute_function("LUA_ON_START"));
	EXPECT_EQ("102", eval("return count"));
}

TEST_F(events_fixture, TheAutobootScriptsRegistrationsGoAndTheOthersStayInOrder)
{
	// what goes is what the script's code is, whoever registers it: its own
	// functions, and those a plugin's function registers for it; a plugin's
	// service that the run calls keeps what it registers of its own, and a
	// C function is nobody's code of a chunk, so it stays
	lua_State *const L = engine().lua();
	eval("order = {} emu.register_frame(function() order[#order + 1] = 'plugin 1' end) "
			"function register_for(f) emu.register_frame(f) end "
			"function service() emu.register_frame(function() order[#order + 1] = 'service' end) end");
	std::string const script =
			"emu.register_frame(function() order[#order + 1] = 'script' end)\n"
			"register_for(function() order[#order + 1] = 'through' end)\n"
			"service()\n"
			"emu.register_stop(collectgarbage)\n"
			"emu.register_callback(function() return 'script' end, 'probe')\n"
			"emu.register_menu(function() end, function() return {} end, 'script menu')\n";
	ASSERT_TRUE(engine().load_string(script, lua_engine::chunk_owner::run).valid());
	ASSERT_EQ(LUA_OK, lua_pcall(L, 0, 0, 0));
	eval("emu.register_frame(function() order[#order + 1] = 'plugin 2' end) "
			"emu.register_menu(function() end, function() return {} end, 'plugin menu')");
	EXPECT_EQ(5, engine().execute_function("LUA_ON_FRAME"));
	EXPECT_EQ("script", engine().call_plugin_text("probe", "x").value_or("none"));
	EXPECT_EQ((std::vector<std::string>{ "script menu", "plugin menu" }), engine().menu_names());

	EXPECT_TRUE(engine().release_autoboot_registrations());
	EXPECT_EQ(3, engine().execute_function("LUA_ON_FRAME"));
	EXPECT_EQ("plugin 1\tscript\tthrough\tservice\tplugin 2\tplugin 1\tservice\tplugin 2", eval("return table.unpack(order)"));
	EXPECT_EQ(1, engine().execute_function("LUA_ON_STOP"));
	EXPECT_EQ(std::nullopt, engine().call_plugin_text("probe", "x"));
	EXPECT_EQ((std::vector<std::string>{ "plugin menu" }), engine().menu_names());
	// nothing is left to let go; a registration from elsewhere is kept
	EXPECT_FALSE(engine().release_autoboot_registrations());
	eval("register_for(function() end)");
	EXPECT_FALSE(engine().release_autoboot_registrations());
	EXPECT_EQ(4, engine().execute_function("LUA_ON_FRAME"));
}

TEST_F(events_fixture, EventTablesAreTablesOfTheRegistryOnly)
{
	// a userdata or number left under an event key is replaced by the first
	// registration and never walked
	lua_State *const L = engine().lua();
	lua_newuserdata(L, 16);
	lua_setfield(L, LUA_REGISTRYINDEX, "LUA_ON_RESUME");
	EXPECT_EQ(0, engine().execute_function("LUA_ON_RESUME"));
	eval("emu.register_resume(function() resumed = true end)");
	EXPECT_EQ(1, engine().execute_function("LUA_ON_RESUME"));
	EXPECT_EQ("true", eval("return resumed"));
}

TEST_F(events_fixture, MandatoryImageOverrideEndsAtTheFirstTrueResult)
{
	vorn_test::output_capture output;
	eval("seen = {} "
			"emu.register_mandatory_file_manager_override(function(n) seen[#seen + 1] = 'a:' .. n return false end) "
			"emu.register_mandatory_file_manager_override(function(n) seen[#seen + 1] = 'b:' .. n return true end) "
			"emu.register_mandatory_file_manager_override(function(n) seen[#seen + 1] = 'c:' .. n return true end)");
	EXPECT_TRUE(engine().on_missing_mandatory_image("floppy1"));
	EXPECT_EQ("a:floppy1,b:floppy1", eval("return table.concat(seen, ',')"));
	EXPECT_EQ("", output.error());
}

TEST_F(events_fixture, MandatoryImageIsClaimedByAnyTrueValue)
{
	struct row { char const *body; bool claimed; char const *error; };
	row const rows[] = {
		{ "return 1", true, "" },
		{ "return 'yes'", true, "" },
		{ "return nil", false, "" },
		{ "", false, "" },
		{ "error('no', 0)", false, "[LUA ERROR] in on_missing_mandatory_image: no\n" },
	};
	for (row const &r : rows)
	{
		vorn_machine_manager::destroy_singleton();
		m_manager = vorn_machine_manager::create_singleton(m_options, m_host);
		m_manager->lua().initialize(m_manager, m_manager->plugins());
		vorn_test::output_capture output;
		eval(std::string("emu.register_mandatory_file_manager_override(function(n) ") + r.body + " end)");
		EXPECT_EQ(r.claimed, engine().on_missing_mandatory_image("cassette")) << r.body;
		EXPECT_EQ(r.error, output.error()) << r.body;
	}
}

TEST_F(events_fixture, PluginCallsGiveTheFirstResultOrNil)
{
	vorn_test::output_capture output;
	eval("emu.register_callback(function(v) error('broken ' .. v, 0) end, 'data_list') "
			"emu.register_callback(function(v) return 'version ' .. v end, 'data_version') "
			"emu.register_callback(function(v) return { 'one', 2, 'three', {}, 'four' } end, 'data') "
			"emu.register_callback(function(v) return v end, 'echo') "
			"emu.register_callback(function(v) return 'replaced' end, 'echo')");

	EXPECT_EQ(std::nullopt, engine().call_plugin_text("data_list", "nabupc"));
	EXPECT_EQ("[LUA ERROR] in call_plugin: broken nabupc\n", output.error());
	EXPECT_EQ(std::vector<std::string>(), engine().call_plugin_list("data_list", ""));

	EXPECT_EQ("version 3", engine().call_plugin_text("data_version", lua_Integer(3)).value_or("none"));
	EXPECT_EQ((std::vector<std::string>{ "one", "three", "four" }), engine().call_plugin_list("data", ""));
	// a later registration replaces the earlier one
	EXPECT_EQ("replaced", engine().call_plugin_text("echo", "x").value_or("none"));
	// nothing registered: nil, and no error
	output.clear();
	EXPECT_EQ(std::nullopt, engine().call_plugin_text("nothing", "x"));
	EXPECT_EQ("", output.error());

	// the general form leaves exactly the result in place of the value
	lua_State *const L = engine().lua();
	int const base = lua_gettop(L);
	lua_pushinteger(L, 5);
	engine().call_plugin("data_version");
	EXPECT_EQ(base + 1, lua_gettop(L));
	EXPECT_STREQ("version 5", lua_tostring(L, -1));
	lua_settop(L, base);
}

TEST_F(events_fixture, MenuPopulateReadsItemsSelectionAndFlags)
{
	vorn_test::output_capture output;
	// the second registration of a name replaces the first's functions
	eval("emu.register_menu(function() end, function() end, 'full') "
			"emu.register_menu(function() end, function() return {{'x', 1, nil}} end, 'plain') "
			"emu.register_menu(function() end, function() error('bad', 0) end, 'failing') "
			"emu.register_menu(function() end, function() return 5, 2.5, 7 end, 'odd') "
			"emu.register_menu(function() end, function() return {{'a', 'b', ''}, 7, {'c', 'd', 'off'}}, 2, 'idle' end, 'full')");

	struct row
	{
		char const *menu;
		std::vector<lua_engine::menu_item> items;
		std::optional<std::int64_t> selection;
		char const *flags;
	};
	row const rows[] = {
		{ "full", { { "a", "b", "" }, { "c", "d", "off" } }, 2, "idle" },
		{ "plain", { { "x", "1", "" } }, std::nullopt, "" },
		{ "failing", { }, std::nullopt, "" },
		// a list that is not a table gives no items; a float selection is rounded
		{ "odd", { }, 3, "" },
		{ "nosuch", { }, std::nullopt, "" },
	};
	for (row const &r : rows)
	{
		std::vector<lua_engine::menu_item> items;
		std::string flags = "stale";
		std::optional<std::int64_t> const selection = engine().menu_populate(r.menu, items, flags);
		ASSERT_EQ(r.items.size(), items.size()) << r.menu;
		for (std::size_t i = 0; i < items.size(); ++i)
		{
			EXPECT_EQ(r.items[i].text, items[i].text) << r.menu;
			EXPECT_EQ(r.items[i].subtext, items[i].subtext) << r.menu;
			EXPECT_EQ(r.items[i].flags, items[i].flags) << r.menu;
		}
		EXPECT_EQ(r.selection, selection) << r.menu;
		EXPECT_EQ(r.flags, flags) << r.menu;
	}
	EXPECT_EQ("[LUA ERROR] in menu_populate: bad\n", output.error());
	// a name registered twice is listed twice
	EXPECT_EQ((std::vector<std::string>{ "full", "plain", "failing", "odd", "full" }), engine().menu_names());
}

TEST_F(events_fixture, MenuCallbackGivesChangedAndSelection)
{
	vorn_test::output_capture output;
	eval("calls = {} "
			"local function handler(answer) return function(i, e) calls[#calls + 1] = i .. e return table.unpack(answer) end end "
			"emu.register_menu(handler({ true, 3 }), function() end, 'changed') "
			"emu.register_menu(handler({ 1 }), function() end, 'truthy') "
			"emu.register_menu(handler({ false, 2.5 }), function() end, 'selects') "
			"emu.register_menu(function() error('cancelled', 0) end, function() end, 'failing')");

	struct row { char const *menu; char const *event; bool changed; std::optional<std::int64_t> selection; };
	row const rows[] = {
		{ "changed", "select", true, 3 },
		{ "truthy", "left", false, std::nullopt },
		{ "selects", "65", false, 3 },
		{ "failing", "cancel", false, std::nullopt },
		{ "nosuch", "up", false, std::nullopt },
	};
	for (row const &r : rows)
	{
		lua_engine::menu_result const result = engine().menu_callback(r.menu, 4, r.event);
		EXPECT_EQ(r.changed, result.changed) << r.menu;
		EXPECT_EQ(r.selection, result.selection) << r.menu;
	}
	EXPECT_EQ("4select,4left,465", eval("return table.concat(calls, ',')"));
	EXPECT_EQ("[LUA ERROR] in menu_callback: cancelled\n", output.error());
}

TEST_F(events_fixture, ThreadsRunChunksAndHandTextsOver)
{
	vorn_test::output_capture output;
	eval("t = emu.thread()");
	EXPECT_EQ("false\tfalse\t", eval("return t.busy, t.yield, t.result"));
	EXPECT_EQ("true", eval("return t:start('return 6*7')"));
	ASSERT_TRUE(settle("t"));
	EXPECT_EQ("42\tfalse", eval("return t.result, t.busy"));

	// a chunk that returns nothing keeps the previous result
	EXPECT_EQ("true", eval("return t:start('local x = 1')"));
	ASSERT_TRUE(settle("t"));
	EXPECT_EQ("42", eval("return t.result"));
	EXPECT_EQ("[LUA ERROR] in thread: return value must be string\n", output.error());

	// an exchange: the worker hands its status over in yield, waits, and
	// finds the text given to continue in its status
	output.clear();
	EXPECT_EQ("true", eval("return t:start('status = \"ready\" yield() return \"got \" .. status')"));
	ASSERT_TRUE(settle("t"));
	EXPECT_EQ("true\ttrue\tready", eval("return t.busy, t.yield, t.result"));
	// no second worker while one waits
	EXPECT_EQ("false", eval("return t:start('return 1')"));
	eval("t:continue('go')");
	ASSERT_TRUE(settle("t"));
	EXPECT_EQ("got go\tfalse", eval("return t.result, t.busy"));
	// continue on an idle thread does nothing
	eval("t:continue('lost')");
	EXPECT_EQ("got go", eval("return t.result"));
	EXPECT_EQ("", output.error());
}

TEST_F(events_fixture, ThreadFailuresPrintTheirLineAndLeaveTheThreadIdle)
{
	vorn_test::output_capture output;
	eval("t = emu.thread()");
	EXPECT_EQ("true", eval("return t:start('return = 1')"));
	ASSERT_TRUE(settle("t"));
	EXPECT_EQ("[LUA ERROR] when loading script for thread: [string \"return = 1\"]:1: unexpected symbol near '='\n", output.error());

	output.clear();
	EXPECT_EQ("true", eval("return t:start('error(\"deep\")')"));
	ASSERT_TRUE(settle("t"));
	// the worker's message handler adds a traceback
	EXPECT_EQ(0U, output.error().find("[LUA ERROR] in thread: [string \"error(\"deep\")\"]:1: deep\nstack traceback:\n")) << output.error();
	EXPECT_EQ("false\t", eval("return t.busy, t.result"));

	// a worker has its modules but no emu and no emulator
	EXPECT_EQ("true", eval("return t:start('return tostring(emu) .. type(require(\"zlib\")) .. type(require(\"lfs\"))')"));
	ASSERT_TRUE(settle("t"));
	EXPECT_EQ("niltabletable", eval("return t.result"));

	// bad arguments raise and leave the thread idle; a number is its text
	EXPECT_TRUE(eval("return t:start({})").starts_with("error: ")) << eval("return t:start({})");
	EXPECT_TRUE(eval("return t:start()").starts_with("error: "));
	EXPECT_TRUE(eval("return t.start('return 1')").starts_with("error: "));
	EXPECT_TRUE(eval("t.busy = true").starts_with("error: "));
	EXPECT_EQ("false", eval("return t.busy"));
	output.clear();
	EXPECT_EQ("true", eval("return t:start(7)"));
	ASSERT_TRUE(settle("t"));
	EXPECT_EQ(0U, output.error().find("[LUA ERROR] when loading script for thread: [string \"7\"]:1: ")) << output.error();
}

TEST_F(events_fixture, CollectingAWaitingThreadLetsItsWorkerEnd)
{
	// the worker keeps its context: it is woken with an empty text and ends
	// without touching freed memory (the sanitizer build watches this)
	eval("local t = emu.thread() t:start('status = \"x\" yield() return status') w = t");
	ASSERT_TRUE(settle("w"));
	EXPECT_EQ("true", eval("return w.yield"));
	eval("w = nil collectgarbage() collectgarbage()");
}

TEST_F(events_fixture, WaitsNeedACoroutineAndADuration)
{
	struct row { char const *code; char const *result; };
	row const rows[] = {
		{ "return pcall(emu.wait, 1)", "false\tcannot wait from outside coroutine" },
		{ "return pcall(emu.wait)", "false\tbad argument #1 to '?' (waiting duration expected)" },
		{ "return pcall(emu.wait, 'soon')", "false\tbad argument #1 to '?' (waiting duration expected)" },
		{ "return pcall(emu.wait, -1)", "false\tbad argument #1 to '?' (waiting duration expected)" },
		{ "return pcall(emu.wait, 0/0)", "false\tbad argument #1 to '?' (waiting duration expected)" },
		{ "return pcall(emu.wait, math.huge)", "false\tbad argument #1 to '?' (waiting duration expected)" },
		// in a coroutine without a machine
		{ "return coroutine.resume(coroutine.create(function() emu.wait('0.5') end))", "false\t[string \"return coroutine.resume(coroutine.create(func...\"]:1: no machine is running" },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.result, eval(r.code)) << r.code;
	EXPECT_EQ(0U, engine().waiting_count());
}

TEST_F(events_fixture, EmuFunctionsThatNeedNoMachine)
{
	vorn_test::output_capture output;
	::setenv("VORN_LUA_TEST_VALUE", "here", 1);
	struct row { std::string code; std::string result; };
	row const rows[] = {
		{ "return emu.app_name(), emu.app_version()", std::string("vorn\t") + bare_version_string() },
		{ "return emu.lang_translate('Paused'), emu.lang_translate('ctx', 'Paused')", "Paused\tPaused" },
		{ "return (pcall(emu.lang_translate, 1)), (pcall(emu.lang_translate)), (pcall(emu.lang_translate, 'a', 'b', 'c'))", "false\tfalse\tfalse" },
		{ "return emu.subst_env('${VORN_LUA_TEST_VALUE}/a $VORN_LUA_TEST_VALUE'), emu.subst_env(12)", "here/a here\t12" },
		{ "return emu.pid() == " + std::to_string(::getpid()), "true" },
		{ "return emu.osd_ticks() > 0, emu.osd_ticks_per_second() > 0, math.type(emu.osd_ticks())", "true\ttrue\tinteger" },
		{ "return pcall(emu.time)", "false\tno machine is running" },
		{ "return pcall(emu.pause)", "false\tno machine is running" },
		{ "return pcall(emu.start, 'nabupc')", "false\tno machine is running" },
		{ "return (pcall(emu.print_info, {}))", "false" },
		{ "return type(emu.thread), type(emu.thread.new), thread, notifier_subscription", "table\tfunction\tnil\tnil" },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.result, eval(r.code)) << r.code;

	output.clear();
	eval("emu.print_info(5) emu.print_error('e') emu.print_debug('d') emu.print_verbose('v')");
	EXPECT_EQ("5\n", output.text(OSD_OUTPUT_CHANNEL_INFO));
	EXPECT_EQ("e\n", output.error());
	EXPECT_EQ("d\n", output.text(OSD_OUTPUT_CHANNEL_DEBUG));
	EXPECT_EQ("v\n", output.verbose());
}

TEST_F(events_fixture, SubscriptionsEndOnceAndSeeTheirNotifierGo)
{
	lua_State *const L = engine().lua();
	auto notifier = std::make_unique<util::notifier<>>();
	int calls = 0;
	struct counter { int *calls; void count() { ++*calls; } } c{ &calls };
	lua_bind::push_unique(L, std::make_unique<util::notifier_subscription>(notifier->subscribe(delegate<void ()>(&counter::count, "counter::count", &c))));
	lua_setglobal(L, "sub");
	lua_bind::push_unique(L, std::make_unique<util::notifier_subscription>(notifier->subscribe(delegate<void ()>(&counter::count, "counter::count", &c))));
	lua_setglobal(L, "other");

	(*notifier)();
	EXPECT_EQ(2, calls);
	EXPECT_EQ("true\tfalse", eval("local a = sub.is_active sub:unsubscribe() return a, sub.is_active"));
	EXPECT_EQ("", eval("sub:unsubscribe()"));
	(*notifier)();
	EXPECT_EQ(3, calls);
	EXPECT_TRUE(eval("sub.is_active = true").starts_with("error: "));

	// the notifier goes first: the other subscription only drops its link
	notifier.reset();
	EXPECT_EQ("false", eval("other:unsubscribe() return other.is_active"));
	EXPECT_EQ("", eval("other = nil sub = nil collectgarbage()"));
}

TEST(AutobootCommand, EveryCharacterReachesKeypostAsTyped)
{
	emu_options options;
	test_host host;
	vorn_machine_manager *const manager = vorn_machine_manager::create_singleton(options, host);
	manager->lua().initialize(manager, manager->plugins());
	lua_State *const L = manager->lua().lua();
	luaL_dostring(L, "emu.keypost = function(text) typed = text end");

	for (std::string const command : { "plain", "it's", "back\\slash\\'", "two\nlines\r\n", "'\\n'" })
	{
		std::string const chunk = vorn_machine_manager::autoboot_command_chunk(command);
		ASSERT_TRUE(manager->lua().load_string(chunk).valid()) << chunk;
		ASSERT_EQ(LUA_OK, lua_bind::protected_call(L, 0, 0)) << chunk;
		lua_getglobal(L, "typed");
		EXPECT_EQ(command, lua_bind::error_text(L, -1)) << chunk;
		lua_pop(L, 1);
	}
	EXPECT_EQ("emu.keypost('a\\'b\\\\c\\nd\\r')", vorn_machine_manager::autoboot_command_chunk("a'b\\c\nd\r"));
	vorn_machine_manager::destroy_singleton();
}


namespace {

struct run_result
{
	int code;
	std::string error;
};

// runs the placeholder system with its files in the scratch folder
run_result run(vorn_test::scratch_folder const &folder, std::vector<std::string> extra)
{
	vorn_test::output_capture output;
	emu_options options;
	test_host host;
	std::vector<std::string> args = { "vorn", "-noreadconfig", "-nothrottle",
			"-cfg_directory", folder.file("cfg"), "-nvram_directory", folder.file("nvram"),
			"-pluginspath", folder.path() };
	args.insert(args.end(), extra.begin(), extra.end());
	int const code = run_frontend(options, host, args);
	return { code, output.error() };
}

// a script function that appends its values to the file "out", tab-separated
std::string recorder(vorn_test::scratch_folder const &folder)
{
	return "function record(...) local f = assert(io.open('" + folder.file("out") + "', 'a')) "
			"local t = table.pack(...) for i = 1, t.n do t[i] = tostring(t[i]) end "
			"f:write(table.concat(t, '\\t', 1, t.n), '\\n') f:close() end\n";
}

} // anonymous namespace

TEST(LuaWaits, CoroutinesWaitOnEmulatedTime)
{
	vorn_test::scratch_folder folder;
	folder.write("boot.lua", recorder(folder));
	folder.write("s.lua",
			"record('script', emu.time(), pcall(emu.wait, 1))\n"
			"coroutine.resume(coroutine.create(function() emu.wait(0.25) record('waited', emu.time()) emu.wait(0.5) record('again', emu.time()) end))\n"
			"coroutine.resume(coroutine.create(function() emu.wait(0.1) error('after the wait') end))\n"
			"emu.register_stop(function() record('stop') end)\n");
	run_result const result = run(folder, { "-seconds_to_run", "3", "-autoboot_delay", "2", "-autoboot_script", folder.file("s.lua") });
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ("script\t2.0\tfalse\tcannot wait from outside coroutine\n"
			"waited\t2.25\n"
			"again\t2.75\n"
			"stop\n", folder.read("out"));
	EXPECT_EQ("[LUA ERROR] in resume: " + folder.file("s.lua") + ":3: after the wait\n", result.error);
}

TEST(LuaWaits, APluginsWaitGoesOnOnTheNextMachine)
{
	// the first machine leaves a plugin's coroutine 0.5 s short of its wait
	// as it asks for the same system again at 0.25 s: the coroutine wakes in
	// the second machine once that is left from its first frame (1/30 s:
	// at 0.5333...), and is let go once it ended
	vorn_test::scratch_folder folder;
	folder.write("boot.lua", recorder(folder) +
			"runs = 0\n"
			"emu.register_start(function()\n"
			"  runs = runs + 1\n"
			"  if runs == 1 then\n"
			"    local co = coroutine.create(function() emu.wait(0.75) record('woke', runs, emu.time()) end)\n"
			"    coroutine.resume(co)\n"
			"    held = setmetatable({ co }, { __mode = 'v' })\n"
			"    co = nil\n"
			"    coroutine.resume(coroutine.create(function() emu.wait(0.25) record('first', emu.time(), emu.start(emu.romname())) end))\n"
			"  end\n"
			"end)\n"
			"emu.register_stop(function() collectgarbage() record('stop', runs, held[1] ~= nil) end)\n");
	run_result const result = run(folder, { "-seconds_to_run", "1" });
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ("first\t0.25\t1\nstop\t1\ttrue\nwoke\t2\t0.53333333333333\nstop\t2\tfalse\n", folder.read("out"));
}
