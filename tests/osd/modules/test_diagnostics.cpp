// Crash report and sampling profiler.

#include "modules/diagnostics/diagnostics_module.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace {

// Checks how faults are named and reported, and that sampling finds a busy function. The signal
// table calls the naming function directly. The fault tests crash a child process on purpose and
// match what its handler prints, while the profiler test brackets real work with begin and end and
// searches the captured report. Both kinds look for function names, so the helpers are kept out of
// line.
TEST(CrashReport, SignalNames)
{
	struct row { int sig; int code; char const *name; };
	row const rows[] =
	{
		{ SIGSEGV, SEGV_MAPERR, "ACCESS VIOLATION" },
		{ SIGFPE, FPE_INTDIV, "INTEGER DIVIDE BY ZERO" },
		{ SIGFPE, FPE_FLTDIV, "FLOAT DIVIDE BY ZERO" },
		{ SIGFPE, 999, "UNKNOWN EXCEPTION" },
		{ SIGILL, ILL_ILLOPC, "ILLEGAL INSTRUCTION" },
		{ SIGILL, ILL_PRVOPC, "PRIVILEGED INSTRUCTION" },
		{ SIGBUS, BUS_ADRALN, "DATATYPE MISALIGNMENT" },
		{ SIGTRAP, TRAP_BRKPT, "BREAKPOINT" },
		{ SIGUSR1, 0, "UNKNOWN EXCEPTION" },
	};
	for (row const &r : rows)
		EXPECT_STREQ(r.name, crash_signal_name(r.sig, r.code)) << r.sig << " " << r.code;
}

// Both the pointer and its target are volatile, so the access is really made and faults at 0x10,
// the address the reports must show.
volatile int *volatile s_nowhere = reinterpret_cast<int *>(0x10);

[[gnu::noinline]] void write_nowhere() { *s_nowhere = 1; }
[[gnu::noinline]] int read_nowhere() { return *s_nowhere; }

TEST(CrashReportDeathTest, WriteFaultReport)
{
	// This style runs the test binary again for the child, and the handler is installed inside the
	// death statement, so the parent keeps its own signal handling.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(
			{
				diagnostics_module_instance().install_crash_handler();
				write_nowhere();
			},
			"Exception at EIP=[0-9A-F]+ \\(.*write_nowhere.*\\): ACCESS VIOLATION\n"
			"While attempting to write memory at 0000000000000010\n"
			".*RAX=[0-9A-F]+ RBX=.*R12=.*Stack crawl:\n  [0-9A-F]+: [0-9A-F]+ \\(.*write_nowhere");
	EXPECT_DEATH(
			{
				diagnostics_module_instance().install_crash_handler();
				std::printf("%d", read_nowhere());
			},
			"While attempting to read memory at 0000000000000010\n");
}

} // anonymous namespace

// outside the anonymous namespace, so that its name is exported
[[gnu::noinline]] double profiled_busy_function(int rounds)
{
	double x = 1.0;
	// Each round needs the x of the one before, and the result is returned, so the work cannot be
	// dropped.
	for (int i = 0; i < rounds; ++i)
		x = x * 1.0000001 + 0.5 / (x + 1.0);
	return x;
}

namespace {

TEST(SamplingProfiler, ReportsTheBusyFunction)
{
	testing::internal::CaptureStdout();
	diagnostics_module &diagnostics = diagnostics_module_instance();
	diagnostics.begin_profiling(10, 2);
	volatile double sink = 0.0;
	// a few hundred milliseconds of work in one function
	for (int i = 0; i < 200; ++i)
		sink = sink + profiled_busy_function(1'000'000 + i);
	// Sampling ends before the report is printed, and the capture must still be open then.
	diagnostics.end_profiling();
	diagnostics.report_profile();
	std::string const report = testing::internal::GetCapturedStdout();
	// entries "NN.N% - count : address (symbol)" with their callers below
	EXPECT_NE(std::string::npos, report.find("% - ")) << report;
	EXPECT_NE(std::string::npos, report.find("profiled_busy_function")) << report;
}

} // anonymous namespace
