// The validity checker over what is compiled into the program: the core's
// self-tests, the built-in systems and every registered device type.  Only
// the real registry is linked here, with no device types of its own.

#include "emu/runtime/validity_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace valtest;

TEST(validity_registry, built_in_systems_and_device_types_pass)
{
	emu_options options;
	report_capture capture;
	validity_checker checker(options, false);
	bool const ok = checker.check_all();
	EXPECT_EQ("", capture.report);
	EXPECT_EQ(0, checker.error_count());
	EXPECT_EQ(0, checker.warning_count());
	EXPECT_TRUE(ok);
	EXPECT_EQ(&capture, osd_output::top_handler());
}

TEST(validity_registry, verbose_run_names_every_device_type)
{
	emu_options options;
	options.assign_value_int("verbose", 1, OPTION_PRIORITY_CMDLINE);
	report_capture capture;
	validity_checker checker(options, false);
	EXPECT_TRUE(checker.check_all());

	// one line per registered type, the speaker among them
	std::size_t lines = 0;
	for (std::size_t pos = capture.report.find("Validating device "); pos != std::string::npos; pos = capture.report.find("Validating device ", pos + 1))
		++lines;
	EXPECT_EQ(device_type_registry::count(), lines);
	EXPECT_NE(std::string::npos, capture.report.find("Validating device speaker(speaker)...\n"));
	// the placeholder system is not checked; the built-in systems are
	EXPECT_EQ(std::string::npos, capture.report.find("Validating driver ___empty"));
	EXPECT_NE(std::string::npos, capture.report.find("Validating driver nabupc (nabupc)...\n"));
}

} // anonymous namespace
