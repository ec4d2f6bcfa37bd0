// The debugger's Lua API on the NABU PC with the homebrew boot ROM, run with
// -debug: the machine starts stopped, and the plugin boot script's periodic
// function, which the debugger's wait loop calls, drives it through a
// breakpoint, watchpoints and the console.  The ROM's loop at 000C
// (ld (hl),$00 / inc hl / djnz $000C) runs sixteen times.

#include "nabupc_run.h"

#include "clifront.h"

#include "runtime/emuopts.h"

#include "front_end/quiet_host.h"
#include "osdepend.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using lua_nabupc_test::run_result;

class LuaDebuggerOnNabuPC : public lua_nabupc_test::nabupc_run
{
protected:
	// the boot script: `put(...)` writes its values as one line of "out"
	run_result run(std::string const &body, std::vector<std::string> const &extra = { })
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
		std::vector<std::string> args = { "-debug", "-seconds_to_run", "5", "-bitbanger", m_folder.file("e.bin") };
		args.insert(args.end(), extra.begin(), extra.end());
		return run_nabupc(args);
	}

	// the body of a function run once, at the first call of the periodic
	// function, which then ends the machine
	run_result run_once_stopped(std::string const &body)
	{
		return run("local function body()\n" + body +
				"end\n"
				"emu.register_periodic(function()\n"
				"  if done or not manager.machine then return end\n"
				"  done = true\n"
				"  local ok, e = pcall(body) if not ok then put('failed', e) end\n"
				"  manager.machine:exit()\n"
				"end)\n");
	}

	// the body of the periodic function at each stop, with the machine m,
	// its CPU cpu and the number of the stop phase; it sets finished when
	// it ends the machine
	run_result run_at_stops(std::string const &body, std::vector<std::string> const &extra = { })
	{
		return run("local phase = 0\n"
				"emu.register_periodic(function()\n"
				"  local m = manager.machine\n"
				"  if not m or finished or m.debugger.execution_state ~= 'stop' then return end\n"
				"  local cpu = m.devices[':maincpu']\n"
				"  phase = phase + 1\n" + body +
				"end)\n", extra);
	}

};

} // anonymous namespace


TEST_F(LuaDebuggerOnNabuPC, BreakpointsWatchpointsAndTheConsole)
{
	run_result const result = run(
			"local phase = 0\n"
			"local bp\n"
			"local function stops(log) local n = 0 for i = 1, #log do if log[i] == 'Stopped at breakpoint 1' then n = n + 1 end end return n end\n"
			"local step\n"
			"emu.register_periodic(function()\n"
			"  if not manager.machine then return end\n"
			"  local ok, e = pcall(step)\n"
			"  if not ok then put('failed', e) manager.machine:exit() end\n"
			"end)\n"
			"step = function()\n"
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
			"end\n");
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

TEST_F(LuaDebuggerOnNabuPC, SymbolTablesAndExpressions)
{
	run_result const result = run_once_stopped(
			"  local m = manager.machine\n"
			"  local cpu = m.devices[':maincpu']\n"
			"  local sp = cpu.spaces['program']\n"
			"  local st = emu.symbol_table(m)\n"
			"  local r = 3.5\n"
			"  st:add('g', function() return r end)\n"
			"  local e = emu.parsed_expression(st, 'g+3')\n"
			"  put('getter', st:value('g'), e:execute())\n"
			"  r = -2.5 put('negative', e:execute())\n"
			"  r = 'x' put('string', st:value('g'))\n"
			"  put('base', emu.parsed_expression(st, '10'):execute(), emu.parsed_expression(st, '10', 10):execute(), e.original_string, e.is_empty, emu.parsed_expression(st).is_empty)\n"
			"  local c = st:add('c', 5)\n"
			"  put('constant', c.name, c.value, c.is_lval, c.is_function, err(function() st:find('c').value = 1 end))\n"
			"  local v = st:add('v') v.value = 7\n"
			"  put('value', st:value('v'), v.is_lval, st:value('nothing'), st:set_value('nothing', 1))\n"
			"  local stored\n"
			"  st:add('s', function() return 1 end, function(x) stored = x end, '%04X')\n"
			"  st:set_value('s', 0x1234) put('setter', stored, st:find('s').format, st:find('s').is_lval)\n"
			"  st:add('f', 1, 2, function(a, b) return a + (b or 0) end)\n"
			"  put('function', emu.parsed_expression(st, 'f(2,3)'):execute(), st:find('f').is_function, err(function() return st:find('f').value end))\n"
			"  st:add('neg', 1, 1, function(a) return a < 0 and 1 or 2 end)\n"
			"  st:add('bad', 0, 0, function() return 'x' end)\n"
			"  st:add('boom', 0, 0, function() error('boom') end)\n"
			"  put('top bit', emu.parsed_expression(st, 'neg(8000000000000000)'):execute(), emu.parsed_expression(st, 'neg(1)'):execute(), emu.parsed_expression(st, 'bad()+boom()'):execute())\n"
			"  put('errors', select(2, err(emu.parsed_expression, st, 'nosuch')), select(2, err(function() return emu.parsed_expression(st, 'f(1,2,3)'):execute() end)), (select(2, err(function() return emu.parsed_expression(st, '1/0'):execute() end)):sub(1, 14)))\n"
			"  local child = emu.symbol_table(st, nil)\n"
			"  put('parent', child:find('c'), child:find_deep('c').value, child.parent == nil, child:value('v'))\n"
			"  local old = c\n"
			"  local ec = emu.parsed_expression(st, 'c*2')\n"
			"  st:add('c', 6)\n"
			"  put('re-add', ec:execute(), old.value)\n"
			"  local other = emu.symbol_table(m) other:add('c', 100)\n"
			"  ec.symbols = other\n"
			"  put('symbols', ec:execute())\n"
			"  local gone = emu.symbol_table(m):add('t', 1)\n"
			"  collectgarbage() collectgarbage()\n"
			"  put('gone', err(function() return gone.value end))\n"
			"  st:set_memory_modified_func(5)\n"
			"  local modified = 0\n"
			"  child:set_memory_modified_func(function() modified = modified + 1 end)\n"
			"  local ct = emu.symbol_table(child, cpu)\n"
			"  emu.parsed_expression(ct, 'b@c006 = 5a'):execute()\n"
			"  st:set_memory_modified_func(setmetatable({}, { __call = function() modified = modified + 10 end }))\n"
			"  emu.parsed_expression(emu.symbol_table(st, cpu), 'b@c009 = 1'):execute()\n"
			"  local dt = emu.symbol_table(cpu)\n"
			"  put('memory', modified, dt:memory_value(nil, 'x', 0xc006, 1, true) == sp:read_u8(0xc006), sp:read_u8(0xc006), dt:read_memory(sp, 0xc006, 1, false))\n"
			"  dt:set_memory_value(nil, 'p', 0xc007, 1, 0x21, false) dt:write_memory(sp, 0xc008, 0x43, 1, true)\n"
			"  put('written', sp:read_u8(0xc007), sp:read_u8(0xc008))\n"
			"  local n = 0 for k, s in pairs(st.entries) do n = n + 1 end put('entries', n, st.entries.c.value, #st.entries, st.entries.nothing, (pcall(function() st.entries.x = 1 end)), (pcall(st.entries.add, st.entries, 'y')), #st.entries)\n"
			// a function that empties its own place while it runs
			"  local own, ot = 0, emu.symbol_table(cpu)\n"
			"  ot:set_memory_modified_func(function() own = own + 1 ot:set_memory_modified_func(nil) collectgarbage() end)\n"
			"  ot:write_memory(sp, 0xc00a, 1, 1, false) ot:write_memory(sp, 0xc00a, 2, 1, false)\n"
			"  put('own func', own, sp:read_u8(0xc00a))\n"
			);
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ(
			"getter\t4\t7\n"
			"negative\t0\n"
			"string\t0\n"
			"base\t16\t10\tg+3\tfalse\ttrue\n"
			"constant\tc\t5\tfalse\tfalse\tfalse\tSymbol 'c' is read-only\n"
			"value\t7\ttrue\t0\n"
			"setter\t4660\t%04X\ttrue\n"
			"function\t5\ttrue\tfalse\tSymbol 'f' is a function and cannot be used in this context\n"
			"top bit\t1\t2\t0\n"
			"errors\tunknown symbol (at offset 0)\ttoo many parameters (no more than 2 accepted) (at offset 1)\tdivide by zero\n"
			"parent\tnil\t5\tfalse\t7\n"
			"re-add\t12\t6\n"
			"symbols\t200\n"
			"gone\tfalse\tsymbol 't' no longer exists\n"
			"memory\t11\ttrue\t90\t90\n"
			"written\t33\t67\n"
			"entries\t8\t6\t8\tnil\tfalse\tfalse\t8\n"
			"own func\t1\t2\n",
			m_folder.read("out"));
	// one line for each read of the getter that returned no number
	std::string const line = "[LUA EROR] invalid return from symbol value getter callback\n";
	EXPECT_EQ(line, result.error.substr(0, line.size())) << result.error;
	EXPECT_NE(std::string::npos, result.error.find("[LUA ERROR] must call set_memory_modified_func with function or nil\n")) << result.error;
}

TEST_F(LuaDebuggerOnNabuPC, SymbolTableEdgesAndBadInput)
{
	run_result const result = run_once_stopped(
			"  local m = manager.machine\n"
			"  local cpu = m.devices[':maincpu']\n"
			"  local sp = cpu.spaces['program']\n"
			// a parent held only by its child
			"  local child do local p = emu.symbol_table(m) p:add('pp', 9) child = emu.symbol_table(p, nil) end\n"
			"  collectgarbage() collectgarbage()\n"
			"  put('parent', child:find_deep('pp').value, child:value('pp'))\n"
			// 2^64 - 1 is past the integers
			"  local st = emu.symbol_table(m) local big = st:add('big') big.value = -1\n"
			"  put('big', math.type(big.value), big.value == 2^64)\n"
			// 3 bytes is no size: all ones of it; an unknown space is the program space
			"  local dt = emu.symbol_table(cpu)\n"
			"  put('sizes', dt:read_memory(sp, 0xc006, 3, false), dt:memory_value(nil, 'zz', 0xc006, 1, true) == sp:read_u8(0xc006))\n"
			"  put('bad', (pcall(emu.parsed_expression, st, '((')), (pcall(emu.parsed_expression, st, 'b@')), (pcall(emu.parsed_expression, st, string.rep('(', 10000))), (pcall(emu.parsed_expression, st, 'pp')))\n"
			"  local dbg = m.debugger dbg:command('') dbg:command(string.rep('x', 5000)) dbg:command('nosuch 1')\n"
			"  put('console', #dbg.consolelog > 0)\n"
			);
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ(
			"parent\t9\t9\n"
			"big\tfloat\ttrue\n"
			"sizes\t16777215\ttrue\n"
			"bad\tfalse\tfalse\tfalse\tfalse\n"
			"console\ttrue\n",
			m_folder.read("out"));
}

TEST_F(LuaDebuggerOnNabuPC, TheConsoleLogCountsEveryLineWhileItEvicts)
{
	// more lines than the console keeps: the length still counts each one,
	// the first lines read nil once gone, and the next index is the line
	// being written.  The numbers are hexadecimal, as the console reads them.
	run_result const result = run_once_stopped(
			"  local dbg = manager.machine.debugger\n"
			"  local log = dbg.consolelog\n"
			"  local before, first = #log, log[1]\n"
			"  for i = 1, 60000 do dbg:command('print ' .. i) end\n"
			"  put('log', #log - before, first ~= nil, log[1], log[#log], log[#log + 1], log[#log + 2], log[0], log[-1], log.x)\n");
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ("log\t60000\ttrue\tnil\t60000\t\tnil\tnil\tnil\tnil\n", m_folder.read("out"));
}

TEST_F(LuaDebuggerOnNabuPC, EachWatchpointLaysItsTapsOnceAndAgainAfterAHandlerChange)
{
	// The space announces every tap laid or removed (one read and one write
	// tap for an "rw" watchpoint of this 8-bit bus, one write tap for a "w"
	// one) and every handler change.  A watchpoint that laid its taps again
	// on another's announcement would add announcements of its own for each
	// watchpoint set before it.  Hiding and showing the boot ROM through the
	// control port installs RAM over the whole space and the ROM again,
	// under every tap: each watchpoint lays its taps again once per change,
	// and the one on C000 must still see the clear loop.
	run_result const result = run_at_stops(
			"  local sp = cpu.spaces['program']\n"
			"  if phase == 1 then\n"
			"    heard = { }\n"
			"    sub = sp:add_change_notifier(function(k) heard[#heard + 1] = k end)\n"
			"    for i = 0, 49 do cpu.debug:wpset(sp, 'rw', 0x9000 + 4 * i, 1) end\n"
			"    put('api', #heard)\n"
			"    heard = { }\n"
			"    for i = 0, 19 do m.debugger:command(string.format('wpset %x,1,w', 0xa000 + i)) end\n"
			"    m.debugger:command('wp c000,1,w')\n"
			"    put('console', #heard)\n"
			"    heard = { }\n"
			"    local io = cpu.spaces['io']\n"
			"    io:write_u8(0, 1) io:write_u8(0, 0)\n"
			"    put('handlers', table.concat(heard, ' '))\n"
			"    m.debugger.execution_state = 'run'\n"
			"  else\n"
			"    local log = m.debugger.consolelog\n"
			"    put('stop', log[#log])\n"
			"    heard = { }\n"
			"    cpu.debug:wpclear()\n"
			"    put('cleared', #heard, next(cpu.debug:wplist(sp)))\n"
			"    finished = true m:exit()\n"
			"  end\n");
	EXPECT_EQ(0, result.code) << result.error;
	// the RAM with the ROM hidden, the RAM and the ROM again.  The ROM
	// changes the read side only: while that is announced, each of the 50
	// watchpoints with a read tap takes it away to lay it again, and taking
	// taps away announces both sides, of which the write side is news.
	std::string handlers = "rw rw r";
	for (int i = 0; i < 50; i++)
		handlers += " rw";
	// 71 watchpoints: the last is 0x47; 50 with two taps, 21 with one
	EXPECT_EQ("api\t100\n"
			"console\t21\n"
			"handlers\t" + handlers + "\n"
			"stop\tStopped at watchpoint 47 writing 00 to C000 (PC=000C)\n"
			"cleared\t121\tnil\n",
			m_folder.read("out"));
}

TEST_F(LuaDebuggerOnNabuPC, StepCountsRoundAndDefaultToOne)
{
	// The machine counts as stopped from its start, before its first
	// instruction hook, and the periodic function already runs there: a
	// step asked for then counts from 0000, as one from a stop in the wait
	// loop does.  di, ld sp,$BFF0 (0001), jp $0007 (0004), ld hl,$C000
	// (0007), ld b,$10 (000A), ld (hl),$00 (000C), inc hl (000E), djnz (000F).
	run_result const result = run_at_stops(
			"  local counts = { 1, 2.5, 3.7, 'x' }\n"
			"  put(string.format('%04X', cpu.state['PC'].value))\n"
			"  if counts[phase] then cpu.debug:step(counts[phase]) elseif phase == 5 then cpu.debug:step() else finished = true m:exit() end\n");
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ("0000\n0001\n000A\n000C\n000E\n000F\n", m_folder.read("out"));
}

// An interrupt unmasked by a port write while the machine stands stopped
// is taken after the next instruction, as without the debugger.  The ROM
// waits for the network adapter in a loop at 01A0 (ld a,(RXTAIL) / 01A3
// ld hl,RXHEAD / 01A6 cp (hl) / 01A7 jr z,$01A0) with interrupts on; the
// video processor's handler is at 01DB.  Register 14 of the sound chip
// (selected at port 41, written at port 40) is the interrupt mask: 00 holds
// the video processor's request back for 50 ms, B0 lets it through.  The
// step from 01A0 runs that instruction and enters the handler with 01A3 on
// the stack; the machine's time read at every frame never goes back, and a
// timed run after the step comes back.
TEST_F(LuaDebuggerOnNabuPC, AStepAfterAPortWriteEntersTheInterruptHandler)
{
	run_result const result = run(
			"local phase, last, back = 0, 0, false\n"
			"emu.register_frame_done(function() local t = emu.time() if t < last then back = true end last = t end)\n"
			"emu.register_periodic(function()\n"
			"  local m = manager.machine\n"
			"  if not m or finished or m.debugger.execution_state ~= 'stop' then return end\n"
			"  local cpu = m.devices[':maincpu']\n"
			"  local io = cpu.spaces['io']\n"
			"  phase = phase + 1\n"
			"  if phase == 1 then cpu.debug:go(0x1a0)\n"
			"  elseif phase == 2 then io:write_u8(0x41, 0x0e) io:write_u8(0x40, 0x00) m.debugger:command('gtime #50')\n"
			"  elseif phase == 3 then cpu.debug:go(0x1a0)\n"
			"  elseif phase == 4 then io:write_u8(0x40, 0xb0) cpu.debug:step()\n"
			"  elseif phase == 5 then\n"
			"    put(string.format('%04X', cpu.state['PC'].value), string.format('%04X', cpu.spaces['program']:read_u16(cpu.state['SP'].value)))\n"
			"    m.debugger:command('gtime #50')\n"
			"  else\n"
			"    put('after', m.debugger.consolelog[#m.debugger.consolelog], back, last > 0.1)\n"
			"    finished = true m:exit()\n"
			"  end\n"
			"end)\n");
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ("01DB\t01A3\nafter\tStopped at time interval 0.1\tfalse\ttrue\n", m_folder.read("out"));
}

#if defined(VORN_NABUPC_HELLO_NPZ)
// the run command's program, loaded over the network adapter: a breakpoint
// on its first instruction (at 0x140F, behind its two header bytes) stops
// the machine there (the quiet host has no
// debugger front end, as "-debugger none" gives none)
TEST_F(LuaDebuggerOnNabuPC, ABreakpointStopsTheLoadedProgram)
{
	run_result const result = run_at_stops(
			"  if phase == 1 then\n"
			"    put('start', m.debugger.execution_state, cpu.debug:bpset(0x140f))\n"
			"    m.debugger.execution_state = 'run'\n"
			"  elseif phase == 2 then\n"
			"    local log, found = m.debugger.consolelog, false\n"
			"    for i = 1, #log do found = found or log[i] == 'Stopped at breakpoint 1' end\n"
			"    put('stop', string.format('%04X', cpu.state['PC'].value), found, cpu.spaces['program']:read_u8(0x140f))\n"
			"    finished = true m:exit()\n"
			"  end\n",
			{ "-hcca", "hcca_local", "-npz", VORN_NABUPC_HELLO_NPZ, "-seconds_to_run", "30" });
	EXPECT_EQ(0, result.code) << result.error;
	EXPECT_EQ("start\tstop\t1\nstop\t140F\ttrue\t243\n", m_folder.read("out"));
}
#endif
