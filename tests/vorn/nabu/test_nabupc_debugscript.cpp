// The program run as "vorn nabupc -debug -debugscript FILE" with the homebrew
// boot ROM, no display and no sound: the debugger stops before the first
// instruction, the command file drives it through breakpoints, watchpoints,
// registerpoints, go targets and steps, and writes the console out with
// condump before quitting.  The ROM begins:
//   0000 di / 0001 ld sp,$BFF0 / 0004 jp $0007 / 0007 ld hl,$C000 /
//   000A ld b,$10 / 000C ld (hl),$00 / 000E inc hl / 000F djnz $000C /
//   0011 ld a,$01

#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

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

TEST_F(NabuPCDebugScript, GoTargetsStepOverAndInstructionCounts)
{
	result const r = run("go a0\nover\nprint pc\n");
	expect_sequence(r.console, { ">go a0", "Stopped at temporary breakpoint A0 on CPU ':maincpu'", ">over", ">print pc", "A3" });

	result const counted = run("gni 3\nprint pc\n");
	expect_sequence(counted.console, { ">gni 3", "Stopped at temporary breakpoint 7 on CPU ':maincpu'", ">print pc", "7" });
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
	EXPECT_TRUE(WIFEXITED(raw) && (WEXITSTATUS(raw) != 0));
	EXPECT_NE(std::string::npos, m_folder.read("err.txt").find("Cannot open command file 'nosuch.txt'")) << m_folder.read("err.txt");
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

#endif

} // anonymous namespace
