// Core exceptions: fatal errors with their messages and exit codes, and the
// missing-dependencies signal of device start.

#include "emucore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <exception>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct throwing
{
};

std::ostream &operator<<(std::ostream &str, throwing const &)
{
	throw std::runtime_error("cannot print");
}

TEST(emucore, fatal_error_message_and_exit_code)
{
	emu_fatalerror const plain("Unknown system '%s'", "foo");
	EXPECT_STREQ(plain.what(), "Unknown system 'foo'");
	EXPECT_EQ(plain.exit_status(), 0);   // none given: handlers report 3

	emu_fatalerror const coded(5, "No matching systems found for '%s'", "bar");
	EXPECT_STREQ(coded.what(), "No matching systems found for 'bar'");
	EXPECT_EQ(coded.exit_status(), 5);

	emu_fatalerror const counted(1, "Validity check failed (%d errors, %d warnings in total)\n", 2, 3);
	EXPECT_STREQ(counted.what(), "Validity check failed (2 errors, 3 warnings in total)\n");
	EXPECT_EQ(counted.exit_status(), 1);

	// the message is exactly what the format made, white space included
	EXPECT_STREQ(emu_fatalerror("  %s  \n", "x").what(), "  x  \n");
	EXPECT_STREQ(emu_fatalerror(std::string("100%% sure")).what(), "100% sure");
}

TEST(emucore, fatal_error_format_follows_the_engine)
{
	// more conversions than arguments, or none at all: no checks of its own
	EXPECT_STREQ(emu_fatalerror("%d").what(), "%d");
	EXPECT_STREQ(emu_fatalerror("%s and %s", "one").what(), "one and %s");
	EXPECT_STREQ(emu_fatalerror(3, "%q%%").what(), "%q%");

	// a formatting failure propagates in place of the fatal error
	EXPECT_THROW(emu_fatalerror("%s", throwing{}), std::runtime_error);
	EXPECT_THROW(throw_fatal_error("%s", throwing{}), std::runtime_error);
}

TEST(emucore, copies_keep_their_own_text)
{
	std::string message = "Device %s load failed: %s";
	emu_fatalerror const original(4, message, "cart", "bad header");
	message.clear();
	emu_fatalerror const copy(original);
	EXPECT_STREQ(copy.what(), "Device cart load failed: bad header");
	EXPECT_NE(copy.what(), original.what());
	EXPECT_EQ(copy.exit_status(), 4);

	emu_fatalerror assigned("first\n");
	assigned = emu_fatalerror(7, "Out of %d files, %d matched, %d are not roms.\n", 3, 2, 1);
	EXPECT_STREQ(assigned.what(), "Out of 3 files, 2 matched, 1 are not roms.\n");
	EXPECT_EQ(assigned.exit_status(), 7);
}

TEST(emucore, throw_fatal_error_throws_without_exit_code)
{
	try
	{
		throw_fatal_error("Recursive init_handlers spanning multiple entries.\n");
		FAIL() << "nothing thrown";
	}
	catch (emu_fatalerror const &err)
	{
		EXPECT_STREQ(err.what(), "Recursive init_handlers spanning multiple entries.\n");
		EXPECT_EQ(err.exit_status(), 0);
	}

	// caught as the core's base and as a standard exception too
	EXPECT_THROW(throw_fatal_error("%s %d", "x", 1), emu_exception);
	EXPECT_THROW(throw_fatal_error("x"), std::exception);
}

TEST(emucore, other_core_exceptions)
{
	static_assert(std::is_base_of_v<std::exception, emu_exception>);
	static_assert(std::is_base_of_v<emu_exception, emu_fatalerror>);
	static_assert(std::is_base_of_v<emu_exception, device_missing_dependencies>);
	static_assert(std::is_copy_constructible_v<emu_exception>);
	static_assert(std::is_nothrow_default_constructible_v<device_missing_dependencies>);

	std::exception const standard;
	EXPECT_STREQ(device_missing_dependencies().what(), standard.what());
	EXPECT_STREQ(emu_exception().what(), standard.what());

	// a fatal error is not a missing dependency
	bool caught_fatal = false;
	try
	{
		throw device_missing_dependencies();
	}
	catch (emu_fatalerror const &)
	{
		caught_fatal = true;
	}
	catch (device_missing_dependencies const &)
	{
	}
	EXPECT_FALSE(caught_fatal);
}


// Runs the function in a child process traced by this one.  Returns 1 when
// the child stopped on SIGTRAP, 0 when it ran to its end, -1 when tracing is
// not permitted here, and anything else for other outcomes.
template <typename Function>
int run_traced(Function &&function)
{
	pid_t const child = fork();
	if (child < 0)
		return 2;
	if (!child)
	{
		if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
			_exit(77);
		// the message of the break is not wanted in the test output
		int const null = open("/dev/null", O_WRONLY);
		if (null >= 0)
			dup2(null, STDERR_FILENO);
		function();
		_exit(0);
	}

	int status = 0;
	if (waitpid(child, &status, 0) != child)
		return 3;
	if (WIFSTOPPED(status))
	{
		kill(child, SIGKILL);
		int ignored;
		waitpid(child, &ignored, 0);
		return (WSTOPSIG(status) == SIGTRAP) ? 1 : 4;
	}
	if (WIFEXITED(status))
		return (WEXITSTATUS(status) == 77) ? -1 : (WEXITSTATUS(status) == 0) ? 0 : 5;
	return 6;
}

TEST(emucore, debugger_break_only_without_exit_code)
{
	// no debugger attached here: construction has no other effect
	emu_fatalerror const quiet("no debugger\n");
	EXPECT_STREQ(quiet.what(), "no debugger\n");

	int const with_code = run_traced([] () { emu_fatalerror const err(5, "with code\n"); });
	if (with_code == -1)
		GTEST_SKIP() << "tracing is not permitted here";
	EXPECT_EQ(with_code, 0);   // never stops in the debugger

	EXPECT_EQ(run_traced([] () { emu_fatalerror const err("without code\n"); }), 1);
	EXPECT_EQ(run_traced([] () { try { throw_fatal_error("thrown\n"); } catch (emu_fatalerror const &) { } }), 1);
}

} // anonymous namespace
