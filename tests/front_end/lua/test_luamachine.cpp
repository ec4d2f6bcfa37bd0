// The value and option usertypes that need no running machine: emulated
// times with their conversions and arithmetic, files along search paths,
// and the emulator's option set through the manager.

#include "luaengine.h"
#include "vornmgr.h"

#include "runtime/emuopts.h"

#include "front_end/quiet_host.h"
#include "osdepend.h"

#include "osd/scratch_folder.h"

#include "front_end/lua/lua_results.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs short Lua chunks against a manager built without a machine and compares what they return,
// as text, with expected strings. The fixture creates the manager singleton from its own options
// and host, and eval loads a chunk into the manager's Lua engine, calls it and turns its results
// into one string. The tests are mostly tables of code and result pairs run in order. Lua globals
// and option values persist between rows of one test, while each test gets a new fixture and so
// starts from fresh options.
class machine_api_fixture : public ::testing::Test
{
protected:
	machine_api_fixture()
	{
		m_manager = vorn_machine_manager::create_singleton(m_options, m_host);
		m_manager->lua().initialize(m_manager, m_manager->plugins());
	}
	// The singleton goes before the next test's fixture creates its own. This body runs before the
	// members are destroyed, so the options and host outlive the manager built on them.
	~machine_api_fixture() override { vorn_machine_manager::destroy_singleton(); }

	// Gives all results of the chunk as tab-separated text, so "return 1, 'a'" reads as "1\ta".
	std::string eval(std::string const &code)
	{
		lua_engine &engine = m_manager->lua();
		lua_State *const L = engine.lua();
		// The stack height before loading marks where this chunk's results begin, as LUA_MULTRET
		// leaves their number open.
		int const base = lua_gettop(L);
		lua_engine::load_result const loaded = engine.load_string(code);
		// A chunk that fails to load is not called; its load status takes the place of the call's
		// status.
		int const status = loaded.valid() ? lua_bind::protected_call(L, 0, LUA_MULTRET) : loaded.status;
		return lua_test::results_text(L, base, status);
	}

	emu_options m_options;
	vorn_test::quiet_host m_host;
	vorn_machine_manager *m_manager;
};

} // anonymous namespace


TEST_F(machine_api_fixture, AttotimeConversionsAndArithmetic)
{
	struct row { char const *code; char const *result; };
	// The msec, usec and nsec fields give only the part below one second: 1500 ms reads as 1
	// second and msec 500. A difference below zero borrows a second: 250 ms minus 1 s is -0.75 s,
	// held as -1 s plus 250000000000000000 attoseconds.
	row const rows[] = {
		{ "return tostring(emu.attotime(1, 234567891000000000))", "0001.234,567,891" },
		{ "local t = emu.attotime.from_msec(1500) return t.seconds, t.attoseconds, t.msec, t.usec, t.nsec", "1\t500000000000000000\t500\t500000\t500000000" },
		{ "local t = emu.attotime.from_double(2.25) return t.seconds, t.attoseconds", "2\t250000000000000000" },
		{ "return emu.attotime.from_ticks(3, 4).attoseconds, emu.attotime.from_ticks(9, 4).seconds, emu.attotime.from_ticks(9, 4).attoseconds", "750000000000000000\t2\t250000000000000000" },
		{ "return emu.attotime.from_ticks(5, 0).is_never, emu.attotime().is_zero, emu.attotime.new().is_zero", "true\ttrue\ttrue" },
		// never minus anything stays never; the right side is not tested
		{ "local never = emu.attotime.from_ticks(5, 0) return (never - emu.attotime.from_seconds(1)).is_never", "true" },
		{ "local d = emu.attotime.from_seconds(1) - emu.attotime.from_msec(500) return d.seconds, d.attoseconds", "0\t500000000000000000" },
		{ "local d = emu.attotime.from_msec(250) - emu.attotime.from_seconds(1) return d.seconds, d.attoseconds", "-1\t250000000000000000" },
		{ "local s = emu.attotime.from_msec(750) + emu.attotime.from_msec(500) return s.seconds, s.msec", "1\t250" },
		{ "local m = emu.attotime.from_msec(300) * 5 return m.seconds, m.msec, (emu.attotime.from_seconds(3) / 4).msec", "1\t500\t750" },
		{ "return emu.attotime.from_msec(-1500).seconds, emu.attotime.from_msec(-1500).attoseconds", "-1\t-500000000000000000" },
		{ "return emu.attotime():as_hz(), emu.attotime.from_ticks(1, 0):as_hz(), emu.attotime.from_msec(250):as_hz()", "inf\t0.0\t4.0" },
		{ "return emu.attotime.from_msec(1500):as_double(), emu.attotime.from_msec(1500):as_ticks(1000)", "1.5\t1500" },
		{ "local a = emu.attotime.from_seconds(7) local b = emu.attotime(a) return b.seconds, rawequal(a, b)", "7\tfalse" },
		{ "return (pcall(emu.attotime, 'x')), (pcall(function() emu.attotime().seconds = 1 end))", "false\tfalse" },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.result, eval(r.code)) << r.code;
}

TEST_F(machine_api_fixture, OptionEntriesTakeValuesOfTheirOwnType)
{
	struct row { char const *code; char const *result; };
	// Order matters: the out-of-range row expects the 2.5 set by the row before it. Integer
	// options round a float, so 2.5 becomes 3, but refuse a string.
	row const rows[] = {
		{ "local e = manager.options.entries.throttle e:value(false) return e:value()", "false" },
		{ "local e = manager.options.entries.throttle return pcall(e.value, e, 1)", "false\tCannot set option to wrong type" },
		{ "local e = manager.options.entries.autoboot_delay e:value(2.5) return e:value(), math.type(e:value())", "3\tinteger" },
		{ "local e = manager.options.entries.autoboot_delay return pcall(e.value, e, '4')", "false\tCannot set option to wrong type" },
		{ "local e = manager.options.entries.speed e:value(2.5) return e:value()", "2.5" },
		// out of range: the entry keeps its value
		{ "local e = manager.options.entries.speed e:value(500) return e:value()", "2.5" },
		{ "local e = manager.options.entries.autoboot_script e:value('go.lua') return e:value()", "go.lua" },
		{ "local e = manager.options.entries.samplerate return e:has_range(), e:minimum(), e:maximum(), e:default_value(), e:description()", "true\t1000\t1000000\t48000\tsound output sample rate" },
		{ "local e = manager.options.entries.throttle return e:has_range(), e:minimum(), e:maximum()", "false\tnil\tnil" },
		// no headers, commands or positional arguments; aliases are not keys
		{ "local e = manager.options.entries return e['<UNADORNED0>'], e.help, e.sr, e.samplerate ~= nil", "nil\tnil\tnil\ttrue" },
		{ "return manager.options:slot_option('nosuch'), manager.options:command()", "nil\t" },
		{ "return manager.machine", "nil" },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.result, eval(r.code)) << r.code;
	// Reading the C++ object shows that the scripts changed the fixture's own options; the refused
	// '4' left the delay at 3.
	EXPECT_EQ("go.lua", std::string(m_options.autoboot_script()));
	EXPECT_EQ(3, m_options.autoboot_delay());
}

TEST_F(machine_api_fixture, FilesReadWriteAndSeekAlongTheirSearchPath)
{
	vorn_test::scratch_folder folder;
	std::string const path = folder.path();
	// A successful open returns nil, and write and puts return the bytes written, 5 and 3.
	EXPECT_EQ("nil\t5\t3", eval("local f = emu.file('" + path + "', 'wc') local e = f:open('f.txt') local n = f:write('hello') local m = f:puts('!ok') f:close() return e, n, m"));
	EXPECT_EQ("hello!ok", folder.read("f.txt"));

	struct row { std::string code; std::string result; };
	// The rows share f and its position. After the first reads 2 of 8 bytes, the second ends at 3,
	// so the third reads "lo!ok". An unknown seek origin counts from the start. The failed open
	// leaves f without a file, so no later row may use it.
	row const rows[] = {
		{ "return f:size(), f:read(2), f:seek()", "8\the\t2" },
		{ "return f:seek('end'), f:seek('set', 1), f:seek('bogus', 3), f:seek(1, 1), f:seek('cur', -1)", "8\t1\t3\t4\t3" },
		// a huge count reads what remains
		{ "return f:read(0x7fffffff), f:read(10)", "lo!ok\t" },
		{ "return f:filename(), f:fullpath()", "f.txt\t" + folder.file("f.txt") },
		{ "return type(f:open('missing.txt')), f:read(4), f:seek(), f:seek('set'), f:write('x')", "string\t\t0\tnil\t0" },
		{ "return emu.file(1):open('" + folder.file("f.txt") + "'), (pcall(emu.file, {}))", "nil\tfalse" },
	};
	// Without "local", f is a global and survives into the later eval calls. The result is
	// dropped, so a failed open here shows only in the rows below.
	eval("f = emu.file('" + path + "', 'rwcx') f:close() f = emu.file('" + path + "', 1) f:open('f.txt')");
	for (row const &r : rows)
		EXPECT_EQ(r.result, eval(r.code)) << r.code;
}
