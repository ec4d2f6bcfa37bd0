// The program run as "vorn nabupc -debug -debugscript FILE" with the homebrew
// boot ROM, no display and no sound: the debugger stops before the first
// instruction, the command file drives it through breakpoints, watchpoints,
// registerpoints, go targets and steps, and writes the console out with
// condump before quitting.  The ROM begins:
//   0000 di / 0001 ld sp,$BFF0 / 0004 jp $0007 / 0007 ld hl,$C000 /
//   000A ld b,$10 / 000C ld (hl),$00 / 000E inc hl / 000F djnz $000C /
//   0011 ld a,$01

#include "osd/scratch_folder.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

#if defined(VORN_PROGRAM) && defined(VORN_NABUPC_BOOT_ROM)

class NabuPCDebugScript : public ::testing::Test
{
protected:
	struct result
	{
		int status;
		std::string console;
		std::string error;
	};

	// runs the script (a condump and quit are added) in a scratch folder
	result run(std::string const &script, std::string const &extra = std::string())
	{
		m_folder.write("e.bin", "");
		m_folder.write("s.txt", script + "condump console.txt\nquit\n");
		std::string const rompath = std::string(VORN_NABUPC_BOOT_ROM).substr(0, std::string(VORN_NABUPC_BOOT_ROM).rfind("/nabupc/"));
		std::string const command = "cd '" + m_folder.path() + "' && '" VORN_PROGRAM "' nabupc -rompath '" + rompath
				+ "' -bitbanger e.bin -video none -sound none -noreadconfig -debug -debugscript s.txt " + extra + " >out.txt 2>err.txt";
		int const raw = std::system(command.c_str());
		int const status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
		return { status, m_folder.read("console.txt"), m_folder.read("err.txt") };
	}

	// the lines appear in this order, each right after the one before
	static void expect_sequence(std::string const &text, std::vector<std::string> const &lines)
	{
		std::string joined;
		for (std::string const &line : lines)
			joined += line + "\n";
		EXPECT_NE(std::string::npos, text.find(joined)) << text;
	}

	vorn_test::scratch_folder m_folder;
};

TEST_F(NabuPCDebugScript, StopsBeforeTheFirstInstructionThenAtABreakpoint)
{
	result const r = run("print pc\nbp 0c\nbplist\ng\nprint bc\nstep\nprint pc\n");
	EXPECT_EQ(0, r.status);
	expect_sequence(r.console, { ">print pc", "0" });
	expect_sequence(r.console, {
			">bp 0c", "Breakpoint 1 set",
			">bplist", "Device ':maincpu' breakpoints:", "    1 @ 000C",
			">g", "Stopped at breakpoint 1",
			">print bc", "1000",
			">step",
			">print pc", "E" });

	// the quit is told on the error channel, never in the console
	EXPECT_NE(std::string::npos, r.error.find("Exited via the debugger\n")) << r.error;
	EXPECT_EQ(std::string::npos, r.console.find("Exited via the debugger"));
}

TEST_F(NabuPCDebugScript, WatchpointAndRegisterpointStops)
{
	result const r = run("wp c000,1,w\ng\nprint pc\nprint wpaddr\nprint wpsize\nrp {hl==c004}\ng\nprint pc\n");
	EXPECT_EQ(0, r.status);
	expect_sequence(r.console, {
			">wp c000,1,w", "Watchpoint 1 set",
			">g", "Stopped at watchpoint 1 writing 00 to C000 (PC=000C)",
			">print pc", "E",
			">print wpaddr", "C000",
			">print wpsize", "8",
			">rp {hl==c004}", "Registerpoint 1 set",
			">g", "Stopped at registerpoint 1",
			">print pc", "F" });
}

// A one-shot point: its action clears it (by number or with every other),
// the stop names it once, and the file goes on.  The clear loop at 000C
// writes C004 on its fifth round, with HL = C004 from the inc at 000E.
TEST_F(NabuPCDebugScript, APointWhoseActionClearsItStopsOnceAndTheFileGoesOn)
{
	// each stop inside the loop goes on to its end at 0011, where the
	// loop has written all 16 bytes
	std::string const to_the_end = "go 11\nprint b@c00f\n";
	std::vector<std::string> const at_the_end = { ">go 11", "Stopped at temporary breakpoint 11 on CPU ':maincpu'", ">print b@c00f", "0" };
	struct one_shot { std::string script; std::vector<std::string> lines; };
	one_shot const cases[] = {
		{ "wp c004,1,w,1,{wpclear}\ng\nprint pc\nwplist\n" + to_the_end,
			{ ">g", "Cleared all watchpoints", "Stopped at watchpoint 1 writing 00 to C004 (PC=000C)", ">print pc", "E",
				">wplist", "No watchpoints currently installed" } },
		{ "wp c004,1,w,1,{wpclear 1}\ng\nprint pc\n" + to_the_end,
			{ ">g", "Watchpoint 1 cleared", "Stopped at watchpoint 1 writing 00 to C004 (PC=000C)", ">print pc", "E" } },
		{ "bp 0c,1,{bpclear}\ng\nprint pc\nbplist\n" + to_the_end,
			{ ">g", "Cleared all breakpoints", "Stopped at breakpoint 1", ">print pc", "C", ">bplist", "No breakpoints currently installed" } },
		{ "bp 0c,1,{bpclear 1}\ng\nprint pc\n" + to_the_end,
			{ ">g", "Breakpoint 1 cleared", "Stopped at breakpoint 1", ">print pc", "C" } },
		{ "rp {hl==c004},{rpclear}\ng\nprint pc\nrplist\n" + to_the_end,
			{ ">g", "Cleared all registerpoints", "Stopped at registerpoint 1", ">print pc", "F", ">rplist", "No registerpoints currently installed" } },
		{ "rp {hl==c004},{rpclear 1}\ng\nprint pc\n" + to_the_end,
			{ ">g", "Registerpoint 1 cleared", "Stopped at registerpoint 1", ">print pc", "F" } },
		// watchpoints on the same byte: the newest sees the write first, and
		// its action clears or disables the older one, which then sees nothing
		{ "wp c004,1,w\nwp c004,1,w,1,{wpclear}\ng\nprint pc\n" + to_the_end,
			{ ">g", "Cleared all watchpoints", "Stopped at watchpoint 2 writing 00 to C004 (PC=000C)", ">print pc", "E" } },
		{ "wp c004,1,w\nwp c004,1,w,1,{wpdisable 1}\ng\nprint pc\n" + to_the_end,
			{ ">g", "Watchpoint 1 disabled", "Stopped at watchpoint 2 writing 00 to C004 (PC=000C)", ">print pc", "E" } },
		// the rest of the action runs after the clear, here going on to a
		// breakpoint at the end of the loop
		{ "wp c004,1,w,1,{wpclear 1; printf \"after\"; g}\nbp 11\ng\nprint b@c00f\n",
			{ ">g", "Watchpoint 1 cleared", "after", "Stopped at breakpoint 1", ">print b@c00f", "0" } },
		{ "bp 0c,1,{bpclear 1; printf \"after\"; g}\nbp 11\ng\nprint b@c00f\n",
			{ ">g", "Breakpoint 1 cleared", "after", "Stopped at breakpoint 2", ">print b@c00f", "0" } },
		// an error after the clear (one only running finds: an unknown
		// command is refused when the point is set) echoes the action as
		// it was given
		{ "bp 0c,1,{bpclear 1; do 1/0}\ng\nprint pc\n" + to_the_end,
			{ ">g", "Breakpoint 1 cleared", ">bpclear 1; do 1/0", " ^", "error in assignment expression: divide by zero",
				"Stopped at breakpoint 1", ">print pc", "C" } },
		{ "wp c004,1,w,1,{wpclear 1; do 1/0}\ng\nprint pc\n" + to_the_end,
			{ ">g", "Watchpoint 1 cleared", ">wpclear 1; do 1/0", " ^", "error in assignment expression: divide by zero",
				"Stopped at watchpoint 1 writing 00 to C004 (PC=000C)", ">print pc", "E" } },
	};
	for (one_shot const &c : cases)
	{
		SCOPED_TRACE(c.script);
		result const r = run(c.script);
		EXPECT_EQ(0, r.status) << r.error;
		bool const went_on = c.lines.back() == "0";
		if (!went_on)
			expect_sequence(r.console, at_the_end);
		expect_sequence(r.console, c.lines);
		// no other stop
		size_t stops = 0;
		for (size_t at = r.console.find("Stopped at "); at != std::string::npos; at = r.console.find("Stopped at ", at + 1))
			stops++;
		EXPECT_EQ(went_on ? 1u : 2u, stops) << r.console;
	}
}

// A trace whose action ends it: the trace stops at its first line, which is
// not written, and the run goes on
TEST_F(NabuPCDebugScript, ATraceWhoseActionEndsItStopsThere)
{
	result const r = run("trace t.log,,,{trace off}\ngo 11\nprint pc\ntrace u.log,,,{trace v.log}\nstep\ntrace off\n");
	EXPECT_EQ(0, r.status) << r.error;
	expect_sequence(r.console, { ">trace t.log,,,{trace off}", "Tracing CPU ':maincpu' to file t.log", ">go 11", "Stopped tracing on CPU ':maincpu'",
			"Stopped at temporary breakpoint 11 on CPU ':maincpu'", ">print pc", "11" });
	EXPECT_TRUE(m_folder.exists("t.log"));
	EXPECT_EQ("", m_folder.read("t.log"));
	// an action that starts another trace: the new one takes the line
	expect_sequence(r.console, { ">step", "Tracing CPU ':maincpu' to file v.log", ">trace off", "Stopped tracing on CPU ':maincpu'" });
	EXPECT_EQ("", m_folder.read("u.log"));
	// the step from 0011 stops before 0013, whose hook writes the line
	EXPECT_EQ("0013: ld   ($C006),a\n", m_folder.read("v.log"));
}

TEST_F(NabuPCDebugScript, OverlappingWatchpointsAllSeeTheAccess)
{
	// three write watchpoints on C000 and three read watchpoints on 0004
	// (the opcode of jp $0007), each action printing its number and going
	// on.  Taps stack in the order they were laid: a read comes back
	// through the oldest first, a write passes the newest first.
	std::string script;
	for (int i = 1; i <= 3; i++)
		script += "wp c000,1,w,1,{printf \"write " + std::to_string(i) + "\"; go}\n";
	for (int i = 1; i <= 3; i++)
		script += "wp 4,1,r,1,{printf \"read " + std::to_string(i) + "\"; go}\n";
	result const r = run(script + "bp 11\ng\n");
	EXPECT_EQ(0, r.status);
	expect_sequence(r.console, { ">g", "read 1", "read 2", "read 3", "write 3", "write 2", "write 1", "Stopped at breakpoint 1" });
}

TEST_F(NabuPCDebugScript, GoTargetsStepOverAndInstructionCounts)
{
	result const r = run("go a0\nover\nprint pc\n");
	expect_sequence(r.console, { ">go a0", "Stopped at temporary breakpoint A0 on CPU ':maincpu'", ">over", ">print pc", "A3" });

	result const counted = run("gni 3\nprint pc\n");
	expect_sequence(counted.console, { ">gni 3", "Stopped at temporary breakpoint 7 on CPU ':maincpu'", ">print pc", "7" });
}

TEST_F(NabuPCDebugScript, RunningFreeKeepsTheHistoryUpToTheBreakpoint)
{
	// from the first stop to the breakpoint after the clear loop the hook
	// has nothing to stop at but 0011: the history still holds each
	// instruction run, the loop's last round last
	result const r = run("bp 11\ng\nhistory\n");
	expect_sequence(r.console, { ">g", "Stopped at breakpoint 1", ">history" });
	expect_sequence(r.console, { "000C: ld   (hl),$00", "000E: inc  hl", "000F: djnz $000C", "0011: ld   a,$01" });
	size_t rounds = 0;
	for (size_t at = r.console.find("000E: inc  hl"); at != std::string::npos; at = r.console.find("000E: inc  hl", at + 1))
		rounds++;
	EXPECT_EQ(16u, rounds) << r.console;
}

TEST_F(NabuPCDebugScript, ErrorsAreShownUnderTheLine)
{
	result const r = run("xyz\ntr\nprint )\nbpset\ndo 1,2\nprint zz\n");
	EXPECT_EQ(0, r.status);
	expect_sequence(r.console, { ">xyz", " ^", "unknown command" });
	expect_sequence(r.console, { ">tr", " ^", "ambiguous command" });
	expect_sequence(r.console, { ">print )", "       ^", "unbalanced parentheses" });
	expect_sequence(r.console, { ">bpset", " ^", "not enough parameters for command" });
	expect_sequence(r.console, { ">do 1,2", " ^", "too many parameters for command" });
	expect_sequence(r.console, { ">print zz", "Error in expression: zz", "                     ^unknown symbol" });
}

TEST_F(NabuPCDebugScript, CpuListIgnoreAndFocus)
{
	result const r = run("cpulist\nignore\nobserve\nfocus maincpu\n");
	expect_sequence(r.console, {
			">cpulist", "[*0] :maincpu",
			">ignore", "Not currently ignoring any devices",
			">observe", "Currently observing CPU ':maincpu'" });
	EXPECT_NE(std::string::npos, r.console.find(">focus maincpu\nNow focused on CPU ':maincpu'\n")) << r.console;
}

TEST_F(NabuPCDebugScript, TraceFoldsTheClearLoop)
{
	result const r = run("trace t_{game}.log\ngo 11\ntrace off\ntrace x,,noloop||logerror\n");
	expect_sequence(r.console, { ">trace t_{game}.log", "Tracing CPU ':maincpu' to file t_nabupc.log" });
	expect_sequence(r.console, { ">trace off", "Stopped tracing on CPU ':maincpu'" });
	expect_sequence(r.console, { ">trace x,,noloop||logerror", "Invalid flag ''" });

	// the trace starts with the instruction after the stop at 0000; the
	// loop body is written twice, then its other 14 rounds of three are
	// folded, and the stop at 0011 is traced too
	std::string const trace = m_folder.read("t_nabupc.log");
	ASSERT_EQ(0u, trace.find("0001: ")) << trace;
	std::vector<std::string> pcs;
	for (size_t pos = 0; pos < trace.size(); pos = trace.find('\n', pos) + 1)
	{
		if ((pos + 4 < trace.size()) && (trace[pos + 4] == ':'))
			pcs.push_back(trace.substr(pos, 4));
		if (trace.find('\n', pos) == std::string::npos)
			break;
	}
	EXPECT_EQ((std::vector<std::string>{ "0001", "0004", "0007", "000A", "000C", "000E", "000F", "000C", "000E", "000F" }), std::vector<std::string>(pcs.begin(), pcs.begin() + std::min<size_t>(pcs.size(), 10))) << trace;
	EXPECT_NE(std::string::npos, trace.find("000F: djnz $000C\n\n   (loops for 42 instructions)\n\n0011: ld   a,$01\n")) << trace;
	EXPECT_EQ(11u, pcs.size()) << trace;
}

TEST_F(NabuPCDebugScript, MemoryTrackingRecordsWritersOnlyWhileOn)
{
	// the clear loop at 000C writes 00 over C000-C00F; then 0013 writes 01
	// to C006, after tracking went off
	result const r = run("trackmem\ngo 11\npcatmem c000\npcatmem c006\ntrackmem 0\ngo 16\nprint b@c006\npcatmem c006\n");
	EXPECT_EQ(0, r.status);
	expect_sequence(r.console, { ">pcatmem c000", "0c", ">pcatmem c006", "0c", ">trackmem 0" });
	expect_sequence(r.console, { ">print b@c006", "1", ">pcatmem c006", "UNKNOWN PC" });
}

TEST_F(NabuPCDebugScript, DebugLogMirrorsTheConsole)
{
	result const r = run("print 1234\n", "-debuglog");
	EXPECT_EQ(0, r.status);
	std::string const log = m_folder.read("debug.log");
	EXPECT_NE(std::string::npos, log.find(">print 1234\n1234\n")) << log;
	EXPECT_NE(std::string::npos, log.find("Currently targeting nabupc (NABU PC)\n")) << log;
}

TEST_F(NabuPCDebugScript, AMissingCommandFileStopsTheRunBeforeItStarts)
{
	m_folder.write("e.bin", "");
	std::string const rompath = std::string(VORN_NABUPC_BOOT_ROM).substr(0, std::string(VORN_NABUPC_BOOT_ROM).rfind("/nabupc/"));
	std::string const command = "cd '" + m_folder.path() + "' && '" VORN_PROGRAM "' nabupc -rompath '" + rompath
			+ "' -bitbanger e.bin -video none -sound none -noreadconfig -debug -debugscript nosuch.txt >out.txt 2>err.txt";
	int const raw = std::system(command.c_str());
	// the fatal error's exit code, and the exit runs no callback of the
	// debugger that was never built
	EXPECT_TRUE(WIFEXITED(raw) && (WEXITSTATUS(raw) == 3)) << raw;
	EXPECT_NE(std::string::npos, m_folder.read("err.txt").find("Fatal error: Cannot open command file 'nosuch.txt'")) << m_folder.read("err.txt");
}

TEST_F(NabuPCDebugScript, AScriptWithoutQuitRunsOnUnderTheSilentFrontEnd)
{
	// the file ends while stopped: the "none" front end resumes, and the
	// run ends by its time limit
	m_folder.write("e.bin", "");
	m_folder.write("s.txt", "bp 0c\r\ng // comments go\r\nprint {pc}\r\n\r\nbpclear\r\n");
	std::string const rompath = std::string(VORN_NABUPC_BOOT_ROM).substr(0, std::string(VORN_NABUPC_BOOT_ROM).rfind("/nabupc/"));
	std::string const command = "cd '" + m_folder.path() + "' && '" VORN_PROGRAM "' nabupc -rompath '" + rompath
			+ "' -bitbanger e.bin -video none -sound none -noreadconfig -seconds_to_run 1 -nothrottle -debug -debuglog -debugscript s.txt >out.txt 2>err.txt";
	int const raw = std::system(command.c_str());
	EXPECT_TRUE(WIFEXITED(raw) && (WEXITSTATUS(raw) == 0));
	std::string const log = m_folder.read("debug.log");
	EXPECT_NE(std::string::npos, log.find(">g\nStopped at breakpoint 1\n>print {pc}\nC\n>bpclear\nCleared all breakpoints\n")) << log;
}

TEST_F(NabuPCDebugScript, ALineLongerThanTheConsoleTakesEndsTheCommandFile)
{
	// A console window's command line takes 511 characters.  A command
	// file's line of that length runs; a longer one ends the file with a
	// message, the lines after it never run, and a file without any line end
	// (a device that never ends) ends the same way.  The run then goes on
	// to its time limit under the silent front end.
	std::string const longest = "print 6 //" + std::string(511 - 10, 'x');
	std::string const too_long = "print 7 //" + std::string(512 - 10, 'x');
	struct file_case { char const *name; std::string script; std::string expected; };
	std::string const refused = "Command file line longer than 511 characters, script processing terminated\n";
	for (file_case const &c : {
			file_case{ "lines", "print 5\n" + longest + "\n" + too_long + "\nprint 8\n", ">print 5\n5\n>" + longest.substr(0, 7) + "\n6\n" + refused },
			file_case{ "no line end", "print 5\n" + std::string(100000, 'y'), ">print 5\n5\n" + refused },
			file_case{ "device", "/dev/zero", refused },
			file_case{ "sourced", "print 5\nsource /dev/zero\nprint 8\n", ">print 5\n5\n>source /dev/zero\n" + refused } })
	{
		SCOPED_TRACE(c.name);
		m_folder.write("e.bin", "");
		std::string file = "/dev/zero";
		if (c.script != "/dev/zero")
		{
			m_folder.write("s.txt", c.script);
			file = "s.txt";
		}
		std::filesystem::remove(m_folder.file("debug.log"));
		std::string const rompath = std::string(VORN_NABUPC_BOOT_ROM).substr(0, std::string(VORN_NABUPC_BOOT_ROM).rfind("/nabupc/"));
		std::string const command = "cd '" + m_folder.path() + "' && '" VORN_PROGRAM "' nabupc -rompath '" + rompath
				+ "' -bitbanger e.bin -video none -sound none -noreadconfig -seconds_to_run 1 -nothrottle -debug -debuglog -debugscript " + file + " >out.txt 2>err.txt";
		int const raw = std::system(command.c_str());
		EXPECT_TRUE(WIFEXITED(raw) && (WEXITSTATUS(raw) == 0)) << m_folder.read("err.txt");
		std::string const log = m_folder.read("debug.log");
		EXPECT_NE(std::string::npos, log.find("(NABU PC)\n" + c.expected)) << log;
		EXPECT_EQ(std::string::npos, log.find("print 8")) << log;
		EXPECT_EQ(std::string::npos, log.find(">print 7")) << log;
	}
}

TEST_F(NabuPCDebugScript, CodeListingsTracesAndHistory)
{
	result const r = run("comadd 0c,clear loop\ndasm d.txt,0,13\ndasm n.txt,0,13,0\ngo 4\nhistory\ntrace x,,noloop||logerror\n");
	expect_sequence(r.console, { ">dasm d.txt,0,13", "Data dumped successfully" });
	EXPECT_EQ("0000: F3       di\n"
			"0001: 31 F0 BF ld   sp,$BFF0\n"
			"0004: C3 07 00 jp   $0007\n"
			"0007: 21 00 C0 ld   hl,$C000\n"
			"000A: 06 10    ld   b,$10\n"
			"000C: 36 00    ld   (hl),$00 // clear loop\n"
			"000E: 23       inc  hl\n"
			"000F: 10 FB    djnz $000C\n"
			"0011: 3E 01    ld   a,$01\n", m_folder.read("d.txt"));
	EXPECT_EQ(0u, m_folder.read("n.txt").find("0000: di\n0001: ld   sp,$BFF0\n"));
	// the oldest first: the stop at 0000, then each instruction up to 0004
	expect_sequence(r.console, { ">history", "0000: di", "0001: ld   sp,$BFF0", "0004: jp   $0007" });
	expect_sequence(r.console, { ">trace x,,noloop||logerror", "Invalid flag ''" });
}

TEST_F(NabuPCDebugScript, MemoryDumpsFillsSearchesAndFiles)
{
	result const r = run("dump r.txt,0,8\ndump w.txt,0,8,3\ndump w.txt,0,8,1,1,0\nfill c000,4,\"AB\"\nfind c000,10,\"AB\"\n"
			"save sv.bin,c000,10\nfill c000,10,0\nload sv.bin,c000\nprint b@c002\nmap 1000\nmemdump\n"
			"save big.bin,fff0,20\nfind c000,10,\"\"\nload nosuch.bin,c000\n");
	EXPECT_EQ("0000:  F3 31 F0 BF C3 07 00 21" + std::string(26, ' ') + ".1.....!\n", m_folder.read("r.txt"));
	expect_sequence(r.console, { ">dump w.txt,0,8,3", "Invalid width! (must be 1,2,4 or 8)" });
	expect_sequence(r.console, { ">dump w.txt,0,8,1,1,0", "Invalid row size! (must be a positive multiple of 1)" });
	expect_sequence(r.console, { ">find c000,10,\"AB\"", "Found at C000", "Found at C002" });
	// four bytes filled; the rest of the RAM as it starts
	EXPECT_EQ("ABAB" + std::string(12, '\xff'), m_folder.read("sv.bin"));
	expect_sequence(r.console, { ">load sv.bin,c000", "Data loaded successfully to memory : 0xC000 to 0xC00F", ">print b@c002", "41" });
	EXPECT_NE(std::string::npos, r.console.find(">map 1000\n   Read: 1000 logical == 1000 physical -> ")) << r.console;
	EXPECT_NE(std::string::npos, r.console.find("\n  Write: 1000 logical == 1000 physical -> ")) << r.console;
	EXPECT_NE(std::string::npos, r.console.find("\n  Fetch: 1000 logical == 1000 physical -> ")) << r.console;
	expect_sequence(r.console, { ">memdump", "Dumping memory maps to memdump.log" });
	EXPECT_NE(std::string::npos, m_folder.read("memdump.log").find("  Zilog Z80 ':maincpu' space program read:\n")) << m_folder.read("memdump.log");
	expect_sequence(r.console, { ">save big.bin,fff0,20", "Length specified too large, save failed" });
	EXPECT_FALSE(m_folder.exists("big.bin"));
	expect_sequence(r.console, { ">find c000,10,\"\"", "Not found" });
	expect_sequence(r.console, { ">load nosuch.bin,c000", "Error opening file 'nosuch.bin'" });
}

TEST_F(NabuPCDebugScript, CommentCommands)
{
	result const r = run("comadd 0c\ncomlist\ncomadd 0c,clear loop\ncomsave\ncomlist\ncomdelete 0c\ncomdelete 0c\n");
	expect_sequence(r.console, { ">comadd 0c", "Error : comment text empty" });
	expect_sequence(r.console, { ">comlist", "Error while parsing XML file" });
	expect_sequence(r.console, { ">comsave", "Comment successfully saved", ">comlist", "@:maincpu", " 0000000C - clear loop", ">comdelete 0c", ">comdelete 0c" });
	EXPECT_NE(std::string::npos, m_folder.read("comments/nabupc.cmt").find("crc=\"C8C5838A\"")) << m_folder.read("comments/nabupc.cmt");
}

TEST_F(NabuPCDebugScript, CheatSearch)
{
	result const r = run("cheatnext eq\ncheatinit ub,c000,10\ncheatinit x\ncheatinit ux\ncheatinit ubx\ncheatnext dec\ncheatundo\n"
			"g 11\ncheatnext de\ng 16\ncheatnext in\ncheatundo\ncheatundo\ncheatundo\n");
	expect_sequence(r.console, { ">cheatnext eq", "Use cheatinit before cheatnext" });
	expect_sequence(r.console, { ">cheatinit ub,c000,10", "16 cheat locations initialized for Zilog Z80 ':maincpu' program space" });
	expect_sequence(r.console, { ">cheatinit x", "Invalid sign: expected s or u" });
	expect_sequence(r.console, { ">cheatinit ux", "Invalid width: expected b, w, d or q" });
	expect_sequence(r.console, { ">cheatinit ubx", "Invalid swap: expected s" });
	expect_sequence(r.console, { ">cheatnext dec", "Invalid condition type" });
	expect_sequence(r.console, { ">cheatundo", "Maximum undo reached" });
	// the RAM starts as ff; the clear loop zeroes the 16 bytes (up to 0011)
	// and then STATUS (c006) is set to 1 (up to 0016)
	expect_sequence(r.console, { ">cheatnext de", "16 cheats found" });
	expect_sequence(r.console, { ">cheatnext in", "Address=C006 Start=FF Current=01", "1 cheats found",
			">cheatundo", "15 cheat reactivated", ">cheatundo", "0 cheat reactivated", ">cheatundo", "Maximum undo reached" });
}

TEST_F(NabuPCDebugScript, MachineAndMediaCommands)
{
	result const r = run("snap\nrewind\nmount nosuch,x\nunmount nosuch\ndumpkbd e.bin/x\n");
	expect_sequence(r.console, { ">snap", "Saved snapshot" });
	EXPECT_TRUE(m_folder.exists("snap/nabupc/0000.png"));
	// rewind is off, and no error.log is written: the console says what
	// failed, not where to look for it
	expect_sequence(r.console, { ">rewind", "Rewind error: Rewind is disabled." });
	expect_sequence(r.console, { ">mount nosuch,x", "No image instance nosuch", ">unmount nosuch", "No image instance nosuch" });
	expect_sequence(r.console, { ">dumpkbd e.bin/x", "Cannot open \"e.bin/x\"" });
}

// A rewind with nothing to step to: with -log the console names error.log,
// which holds the line; without it, also with -rewind on, the console has
// the line itself, and error.log is not made
TEST_F(NabuPCDebugScript, RewindErrorNamesErrorLogOnlyWhereItIsWritten)
{
	result const logged = run("rewind\n", "-rewind -log");
	expect_sequence(logged.console, { ">rewind", "Rewind error occured.  See error.log for details." });
	EXPECT_NE(std::string::npos, m_folder.read("error.log").find("Rewind error: No rewind state to load.\n")) << m_folder.read("error.log");

	std::filesystem::remove(std::filesystem::path(m_folder.path()) / "error.log");
	result const unlogged = run("rewind\n", "-rewind");
	expect_sequence(unlogged.console, { ">rewind", "Rewind error: No rewind state to load." });
	EXPECT_EQ(std::string::npos, unlogged.console.find("See error.log")) << unlogged.console;
	EXPECT_NE(std::string::npos, unlogged.error.find("Rewind error: No rewind state to load.\n")) << unlogged.error;
	EXPECT_FALSE(m_folder.exists("error.log"));
}

// Without a window no popup shows the outcome of a state save or load: the
// console says it, a failure with its reason
TEST_F(NabuPCDebugScript, StateSavesAndLoadsSayTheirOutcomeWithoutAWindow)
{
	// the NABU PC does not claim to support states: each success says so
	std::string const warning = "Warning: Save states are not officially supported for this machine.";
	result const r = run("ss keep\nsl keep\nsl nosuch\n");
	EXPECT_EQ(0, r.status) << r.error;
	expect_sequence(r.console, { ">ss keep", "State successfully saved.", warning, ">sl keep", "State successfully loaded.", warning,
			">sl nosuch", "Error: No savestate file to load.", ">condump console.txt" });
	EXPECT_TRUE(m_folder.exists("sta/nabupc/keep.sta"));

	// the file the save writes first cannot be made: the system's folder of
	// states is a plain file
	std::filesystem::remove_all(m_folder.file("sta/nabupc"));
	m_folder.write("sta/nabupc", "a plain file\n");
	// a state the user asked for that was not written counts as a lost
	// output, as every file the run was to complete does
	result const refused = run("ss other\n");
	EXPECT_EQ(11, refused.status) << refused.error;
	expect_sequence(refused.console, { ">ss other", "Error: Failed to open file for save operation (Not a directory).", ">condump console.txt" });
	EXPECT_EQ("a plain file\n", m_folder.read("sta/nabupc"));
}

// A snapshot's name is taken inside the snapshot folder, a rooted one too:
// the answer names the file written
TEST_F(NabuPCDebugScript, ASnapshotNamesTheFileItWrote)
{
	result const r = run("snap /proc/x.png\nsnap shot\nsnap x.png,1\n");
	EXPECT_EQ(0, r.status) << r.error;
	expect_sequence(r.console, { ">snap /proc/x.png", "Saved screen #0 snapshot as 'snap/proc/x.png'",
			">snap shot", "Saved screen #0 snapshot as 'snap/shot.png'", ">snap x.png,1", "Invalid screen number '1'" });
	EXPECT_EQ("\x89PNG", m_folder.read("snap/proc/x.png").substr(0, 4));
	EXPECT_EQ("\x89PNG", m_folder.read("snap/shot.png").substr(0, 4));
	EXPECT_FALSE(m_folder.exists("snap/x.png"));
}

// Without a display nothing takes the screen's pixels, and the debugger
// takes none for its views: the screen leaves its frames undrawn until the
// first snapshot, which gets the frame all the same, the one a run that
// took the pixels from the start shows.
TEST_F(NabuPCDebugScript, TheFirstSnapshotShowsTheFrameOfARunThatDrewEveryFrame)
{
	result const late = run("gtime 400\nsnap late\n");
	expect_sequence(late.console, { ">snap late", "Saved screen #0 snapshot as 'snap/late.png'", ">condump console.txt" });
	std::string const late_picture = m_folder.read("snap/late.png");

	result const early = run("snap early\ngtime 400\nsnap drawn\n");
	expect_sequence(early.console, { ">snap early", "Saved screen #0 snapshot as 'snap/early.png'", ">gtime 400" });
	expect_sequence(early.console, { ">snap drawn", "Saved screen #0 snapshot as 'snap/drawn.png'" });
	std::string const drawn_picture = m_folder.read("snap/drawn.png");
	EXPECT_FALSE(late_picture.empty());
	EXPECT_EQ(drawn_picture, late_picture);
	// the picture has changed since the start
	EXPECT_NE(m_folder.read("snap/early.png"), late_picture);
}

// An interrupt asked for while the debugger holds the machine stopped.  The
// ROM waits for the network adapter in a loop (01A0 ld a,(RXTAIL) / 01A3
// ld hl,RXHEAD / 01A6 cp (hl) / 01A7 jr z,$01A0) with interrupts on in mode
// 2; the video processor's handler is at 01DB and counts the frames in the
// word at C002.  Port 41 selects the sound chip's port A, the interrupt
// mask, and port 40 writes it: 00 masks every interrupt, B0 lets the
// network adapter's, the keyboard's and the video processor's through.
// With the mask at 00 for a while the video processor's request waits;
// unmasking it from the debugger raises the processor's interrupt line.
// The instruction the machine stopped before runs, and the interrupt is
// taken before the next one, as without the debugger.

// the command file of the report, with the program counter printed: the
// step enters the handler, and the second timed run comes back
TEST_F(NabuPCDebugScript, AnInterruptUnmaskedWhileStoppedIsTakenAfterTheNextInstruction)
{
	result const r = run("go 1a0\ndo ib!41 = 0e\ndo ib!40 = 0\ngtime #50\ndo ib!40 = b0\nstep\nprint pc\ngtime #50\nprint pc\n",
			"-nothrottle -seconds_to_run 5");
	EXPECT_EQ(0, r.status) << r.error;
	expect_sequence(r.console, { ">do ib!40 = b0", ">step", ">print pc", "1DB", ">gtime #50", "Stopped at time interval 0.1", ">print pc" });
	EXPECT_NE(std::string::npos, r.error.find("Exited via the debugger\n")) << r.error;
}

// every way of running on from 01A0 stops in the handler of the interrupt
// taken right after the instruction at 01A0: its return address is 01A3
TEST_F(NabuPCDebugScript, EachWayOfRunningOnTakesTheInterruptAfterOneInstruction)
{
	struct way { char const *commands; std::vector<std::string> stop; };
	way const ways[] = {
		{ "step", { ">step" } },
		{ "over", { ">over" } },
		{ "go 1db", { ">go 1db", "Stopped at temporary breakpoint 1DB on CPU ':maincpu'" } },
		{ "bp 1db\ng", { ">bp 1db", "Breakpoint 1 set", ">g", "Stopped at breakpoint 1" } },
	};
	for (way const &w : ways)
	{
		SCOPED_TRACE(w.commands);
		result const r = run(std::string("go 1a0\ndo ib!41 = 0e\ndo ib!40 = 0\ngtime #50\ngo 1a0\ndo ib!40 = b0\n") + w.commands + "\nprint pc\nprint w@sp\n",
				"-nothrottle -seconds_to_run 5");
		EXPECT_EQ(0, r.status) << r.error;
		std::vector<std::string> lines = w.stop;
		lines.insert(lines.end(), { ">print pc", "1DB", ">print w@sp", "1A3" });
		expect_sequence(r.console, lines);
	}
}

// going on to 01A3 runs the handler on the way: one more frame is counted,
// and the stack is back where it was
TEST_F(NabuPCDebugScript, GoingOnToTheNextInstructionRunsTheHandlerFirst)
{
	result const r = run("go 1a0\ndo ib!41 = 0e\ndo ib!40 = 0\ngtime #50\ngo 1a0\nprint sp\nprint w@c002\ndo ib!40 = b0\ngo 1a3\nprint sp\nprint w@c002\n",
			"-nothrottle -seconds_to_run 5");
	EXPECT_EQ(0, r.status) << r.error;
	expect_sequence(r.console, { ">go 1a3", "Stopped at temporary breakpoint 1A3 on CPU ':maincpu'", ">print sp", "BFEC" });
	auto const value_after = [&r] (std::string const &line, size_t from) -> std::pair<unsigned long, size_t>
	{
		size_t const at = r.console.find(line + "\n", from);
		if (at == std::string::npos)
			return { 0, std::string::npos };
		size_t const value = at + line.size() + 1;
		return { std::stoul(r.console.substr(value, r.console.find('\n', value) - value), nullptr, 16), value };
	};
	auto const before = value_after(">print w@c002", 0);
	ASSERT_NE(std::string::npos, before.second) << r.console;
	auto const after = value_after(">print w@c002", before.second);
	ASSERT_NE(std::string::npos, after.second) << r.console;
	EXPECT_EQ(before.first + 1, after.first) << r.console;
}

#endif

} // anonymous namespace
