// Host diagnostics: a crash report of any fatal signal (what happened,
// where, the registers and a stack crawl, written to standard error before
// the process dies) and a sampling profiler that records the main thread's
// call stack about once per millisecond of its running time and reports the
// thirty most frequent stacks.
#pragma once

class diagnostics_module
{
public:
	virtual ~diagnostics_module() = default;

	// installs the fatal-signal handlers; 0 on success
	virtual int install_crash_handler() = 0;
	// samples the calling (main) thread: at most max_seconds of samples of
	// up to stack_depth callers each (clamped to 253)
	virtual void begin_profiling(int max_seconds, int stack_depth) = 0;
	virtual void end_profiling() = 0;
	// the report on standard output
	virtual void report_profile() = 0;
};

// the one process-wide instance
diagnostics_module &diagnostics_module_instance();

// the report's name of a fatal signal with its code (POSIX)
char const *crash_signal_name(int signal, int code);

// the report's name of a Windows exception code, "UNKNOWN EXCEPTION" for
// codes it does not know
char const *crash_exception_name(unsigned long code);
