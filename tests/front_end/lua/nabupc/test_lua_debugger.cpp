// The debugger's Lua API on the NABU PC with the homebrew boot ROM, run with
// -debug: the machine starts stopped, and the plugin boot script's periodic
// function, which the debugger's wait loop calls, drives it through a
// breakpoint, watchpoints and the console.  The ROM's loop at 000C
// (ld (hl),$00 / inc hl / djnz $000C) runs sixteen times.

#include "clifront.h"

#include "runtime/emuopts.h"

#include "front_end/quiet_host.h"
#include "osdepend.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct run_result
{
	int code;
	std::string error;
};

class LuaDebuggerOnNabuPC : public ::testing::Test
{
protected:
	// the boot script: `put(...)` writes its values as one line of "out"
	run_result run(std::string const &body)
	{
		m_folder.write("e.bin", "");
		m_folder.write("boot.lua",
				"local out = assert(io.open('" + m_folder.file("out") + "', 'w'))\n"
				"function put(...)\n"
				"  local t = table.pack(...)\n"
				"  for i = 1, t.n do t[i] = tostring(t[i]) end\n"
				"  out:write(table.concat(t, '\\t'), '\\n') out:flush()\n"
				"end\n"
				"function err(f, ...) local ok, e = pcall(f, ...) return ok, (tostring(e):gsub('^.-:%d+: ', '')) end\n"
				+ body);
		std::string const roms = std::filesystem::path(VORN_NABUPC_BOOT_ROM).parent_path().parent_path().string();
		std::vector<std::string> args = {
			"vorn", "nabupc", "-noreadconfig", "-nothrottle", "-debug", "-seconds_to_run", "5",
			"-rompath", roms, "-bitbanger", m_folder.file("e.bin"),
			"-cfg_directory", m_folder.file("cfg"), "-nvram_directory", m_folder.file("nvram"),
			"-pluginspath", m_folder.path() };
		vorn_test::output_capture output;
		emu_options options;
		vorn_test::quiet_host host;
		int const code = run_frontend(options, host, args);
		return { code, output.error() };
	}

	vorn_test::scratch_folder m_folder;
};

} // anonymous namespace


TEST_F(LuaDebuggerOnNabuPC, BreakpointsWatchpointsAndTheConsole)
{
	run_result const result = run(
			"local phase = 0\n"
			"local bp\n"
			"local function stops(log) local n = 0 for i = 1, #log do if log[i] == 'Stopped at breakpoint 1' then n = n + 1 end end return n end\n"
			"emu.register_periodic(function()\n"
			"  local m = manager.machine\n"
			"  local dbg = m.debugger\n"
			"  if dbg.execution_state ~= 'stop' then return end\n"
			"  local cpu = m.devices[':maincpu']\n"
			"  local sp = cpu.spaces['program']\n"
			"  phase = phase + 1\n"
			"  if phase == 1 then\n"
			"    put('first', cpu.state['PC'].value, dbg.visible_cpu.tag)\n"
			"    put('bpset', cpu.debug:bpset(0x000c), cpu.debug:bpset(0x0100, 'a==1', 'print 1'))\n"
			"    local l = cpu.debug:bplist() put('bplist', l[1].address, l[1].condition, l[1].action, l[2].address, l[2].condition, l[2].action, l[1].enabled)\n"
			"    put('clear one', cpu.debug:bpclear(2), cpu.debug:bpclear(2), cpu.debug:bpclear(999))\n"
			"    put('gone', err(function() return l[2].address end))\n"
			"    dbg.execution_state = 'run'\n"
			"  elseif phase == 2 then\n"
			"    put('stop', cpu.state['PC'].value, stops(dbg.consolelog))\n"
			"    dbg.execution_state = 'STOP' local s = dbg.execution_state dbg.execution_state = 'stop'\n"
			"    put('STOP', s, dbg.execution_state)\n"
			"    local w1 = cpu.debug:wpset(sp, 'wr', 0xc006, 1)\n"
			"    local w2 = cpu.debug:wpset(sp, 'x', 0xc008, 2)\n"
			"    local wl = cpu.debug:wplist(sp)\n"
			"    put('wpset', wl[w1].type, wl[w1].address, wl[w1].length, wl[w2].type, wl[w2].length, wl[w1].condition, wl[w1].action)\n"
			"    put('wpclear', cpu.debug:wpclear(w2), select('#', cpu.debug:wpclear()), next(cpu.debug:wplist(sp)))\n"
			"    put('wrong', cpu.debug:bpenable('a'), cpu.debug:wpdisable({}))\n"
			"    put('disable', cpu.debug:bpdisable(), cpu.debug:bplist()[1].enabled)\n"
			"    bp = cpu.debug:bplist()[1]\n"
			"    bp.enabled = true\n"
			"    dbg:command('print b')\n"
			"    put('command', dbg.consolelog[#dbg.consolelog])\n"
			"    dbg.consolelog[1] = 'x'\n"
			"    put('log', dbg.consolelog[#dbg.consolelog + 2], type(getmetatable(dbg.consolelog)))\n"
			"    dbg.execution_state = 'run'\n"
			"  elseif phase == 3 then\n"
			"    put('again', cpu.state['PC'].value, stops(dbg.consolelog), bp.index)\n"
			"    put('bpclear', select('#', cpu.debug:bpclear()))\n"
			"    put('stale', err(function() return bp.enabled end))\n"
			"    m:exit()\n"
			"  end\n"
			"end)\n");
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ(
			"first\t0\t:maincpu\n"
			"bpset\t1\t2\n"
			"bplist\t12\t1\t\t256\ta==1\tprint 1\ttrue\n"
			"clear one\ttrue\tfalse\tfalse\n"
			"gone\tfalse\tbreakpoint 2 of ':maincpu' no longer exists\n"
			"stop\t12\t1\n"
			"STOP\trun\tstop\n"
			"wpset\trw\t49158\t1\tr\t2\t1\t\n"
			"wpclear\ttrue\t0\tnil\n"
			"wrong\tnil\tnil\n"
			"disable\tnil\tfalse\n"
			"command\t10\n"
			"log\tnil\tfunction\n"
			"again\t12\t2\t1\n"
			"bpclear\t0\n"
			"stale\tfalse\tbreakpoint 1 of ':maincpu' no longer exists\n",
			m_folder.read("out"));
	EXPECT_NE(std::string::npos, result.error.find("[LUA ERROR] must call bpenable with integer or nil\n")) << result.error;
	EXPECT_NE(std::string::npos, result.error.find("[LUA ERROR] must call wpdisable with integer or nil\n")) << result.error;
}
