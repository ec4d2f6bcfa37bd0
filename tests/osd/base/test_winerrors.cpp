// Windows error numbers as error conditions and their texts, checked on any
// host.

#include "winerrors.h"

#include <gtest/gtest.h>

namespace {

TEST(WinErrors, Win32Numbers)
{
	struct row { unsigned long error; std::errc expected; };
	row const rows[] =
	{
		{ 2, std::errc::no_such_file_or_directory },
		{ 3, std::errc::no_such_file_or_directory },
		{ 123, std::errc::no_such_file_or_directory },
		{ 4, std::errc::too_many_files_open },
		{ 5, std::errc::permission_denied },
		{ 32, std::errc::permission_denied },
		{ 6, std::errc::bad_file_descriptor },
		{ 12, std::errc::invalid_argument },
		{ 131, std::errc::invalid_argument },
		{ 160, std::errc::invalid_argument },
		{ 14, std::errc::not_enough_memory },
		{ 29, std::errc::io_error },
		{ 30, std::errc::io_error },
		{ 39, std::errc::no_space_on_device },
		{ 112, std::errc::no_space_on_device },
		{ 50, std::errc::not_supported },
		{ 148, std::errc::device_or_resource_busy },
		{ 170, std::errc::device_or_resource_busy },
		{ 183, std::errc::file_exists },
		{ 206, std::errc::filename_too_long },
		{ 223, std::errc::file_too_large },
		{ 80, std::errc::file_exists },
		{ 1, std::errc::function_not_supported },
		{ 120, std::errc::function_not_supported },
		{ 87, std::errc::invalid_argument },
		{ 19, std::errc::read_only_file_system },
		{ 20, std::errc::no_such_device },
		{ 21, std::errc::no_such_device },
		{ 55, std::errc::no_such_device },
		{ 1200, std::errc::no_such_device },
		{ 31, std::errc::io_error },
		{ 1117, std::errc::io_error },
	};
	for (row const &r : rows)
		EXPECT_EQ(std::error_condition(r.expected), win_error_condition(r.error)) << r.error;

	EXPECT_FALSE(win_error_condition(0));
	// the rest keep their number, in the system category
	std::error_condition const other = win_error_condition(1450);
	EXPECT_EQ(1450, other.value());
	EXPECT_EQ(&std::system_category(), &other.category());
}

// A Win32 number the system has no text for is said by its number, never
// as the C++ library's "Unknown error code"; a text the system has stays.
TEST(WinErrors, SystemTextsNameTheNumberWhereTheSystemHasNone)
{
	EXPECT_EQ("Windows error 1450", win_system_text(1450, "Unknown error code"));
	EXPECT_EQ("Windows error 1450", win_system_text(1450, ""));
	EXPECT_EQ("Insufficient system resources exist to complete the requested service",
			win_system_text(1450, "Insufficient system resources exist to complete the requested service"));
}

TEST(WinErrors, WinSockNumbers)
{
	struct row { int error; std::errc expected; };
	row const rows[] =
	{
		{ 8, std::errc::not_enough_memory },
		{ 87, std::errc::invalid_argument },
		{ 10022, std::errc::invalid_argument },
		{ 10004, std::errc::interrupted },
		{ 10035, std::errc::operation_would_block },
		{ 10048, std::errc::address_in_use },
		{ 10054, std::errc::connection_reset },
		{ 10057, std::errc::not_connected },
		{ 10060, std::errc::timed_out },
		{ 10061, std::errc::connection_refused },
		{ 10065, std::errc::host_unreachable },
		{ 10103, std::errc::operation_canceled },
		// nothing closer: an I/O error
		{ 10046, std::errc::io_error },
		{ 11001, std::errc::io_error },
	};
	for (row const &r : rows)
		EXPECT_EQ(std::error_condition(r.expected), wsa_error_condition(r.error)) << r.error;
	EXPECT_FALSE(wsa_error_condition(0));
}

// The Windows C library calls the network's numbers "Unknown error": each
// WinSock number's condition has the text a POSIX host gives it (this host's
// own message is the reference), and a condition the C library describes,
// or one of another category, keeps its own message.
TEST(WinErrors, NetworkConditionsHavePosixTexts)
{
	int with_text = 0;
	for (int error = 10000; error < 12000; ++error)
	{
		std::error_condition const condition = wsa_error_condition(error);
		if (char const *const text = win_condition_text(condition))
		{
			EXPECT_EQ(condition.message(), text) << error;
			++with_text;
		}
	}
	EXPECT_GT(with_text, 0);

	std::errc const network[] =
	{
		std::errc::connection_refused, std::errc::timed_out, std::errc::host_unreachable, std::errc::network_unreachable,
		std::errc::address_in_use, std::errc::address_not_available, std::errc::connection_reset, std::errc::connection_aborted,
		std::errc::not_connected, std::errc::operation_would_block, std::errc::operation_in_progress, std::errc::not_supported,
	};
	for (std::errc const condition : network)
	{
		char const *const text = win_condition_text(std::error_condition(condition));
		ASSERT_NE(nullptr, text) << int(condition);
		EXPECT_EQ(std::error_condition(condition).message(), text) << int(condition);
	}

	EXPECT_EQ(nullptr, win_condition_text(std::error_condition(std::errc::no_such_file_or_directory)));
	EXPECT_EQ(nullptr, win_condition_text(std::error_condition(std::errc::io_error)));
	EXPECT_EQ(nullptr, win_condition_text(std::error_condition(10061, std::system_category())));
}

} // anonymous namespace
