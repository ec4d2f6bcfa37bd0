// The crash report's exception names and the profile report, read on any
// host.

#include "modules/diagnostics/diagnostics_module.h"
#include "modules/diagnostics/profile_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(CrashNames, WindowsExceptionCodes)
{
	struct row { unsigned long code; char const *name; };
	row const rows[] =
	{
		{ 0xC0000005, "ACCESS VIOLATION" },
		{ 0x80000003, "BREAKPOINT" },
		{ 0xC0000094, "INTEGER DIVIDE BY ZERO" },
		{ 0xC00000FD, "STACK OVERFLOW" },
		{ 0xC0000008, "INVALID HANDLE" },
		{ 0x80000001, "GUARD PAGE VIOLATION" },
		{ 0xE06D7363, "UNKNOWN EXCEPTION" }, // a C++ throw that nobody caught
		{ 0, "UNKNOWN EXCEPTION" },
	};
	for (row const &r : rows)
		EXPECT_STREQ(r.name, crash_exception_name(r.code)) << std::hex << r.code;
}

// function starts: 0x1000 holds 0x1000-0x1fff, 0x2000 the rest
std::string symbol(std::uintptr_t address, std::uintptr_t &start)
{
	start = (address >= 0x2000) ? 0x2000 : 0x1000;
	return (start == 0x2000) ? " (two)" : " (one)";
}

TEST(ProfileReport, SamplesOfOneFunctionShareItsStart)
{
	// depth 1: count, the sampled address and one caller
	std::vector<std::uintptr_t> buffer =
	{
		2, 0x1010, 0x2100,
		2, 0x1020, 0x2100,  // same function, same caller: one stack
		1, 0x2200, 0,
		2, 0x1030, 0x2300,  // same function, another caller
		0, 0, 0,            // no sample
	};
	testing::internal::CaptureStdout();
	print_profile_report(buffer.data(), 5, 3, symbol);
	std::string const text = testing::internal::GetCapturedStdout();
	EXPECT_EQ(
			"50.0% -      2 : 0000000000001000 (one)\n"
			"                 0000000000002100 (two)\n"
			"\n"
			"25.0% -      1 : 0000000000001000 (one)\n"
			"                 0000000000002300 (two)\n"
			"\n"
			"25.0% -      1 : 0000000000002000 (two)\n"
			"\n", text);
}

TEST(ProfileReport, OneStackIsTheWholeShare)
{
	std::vector<std::uintptr_t> buffer = { 1, 0x1004, 1, 0x1008, 1, 0x1fff };
	testing::internal::CaptureStdout();
	print_profile_report(buffer.data(), 3, 2, symbol);
	EXPECT_EQ("100.0% -      3 : 0000000000001000 (one)\n\n", testing::internal::GetCapturedStdout());
}

} // anonymous namespace
