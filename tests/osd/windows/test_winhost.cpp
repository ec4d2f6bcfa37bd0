// The Windows host layer under test on its own host: the clock, files by
// UTF-8 path, directories, TCP sockets and named pipes as files, the crash
// report, the monitors, the key names and the debugger front end "-debug"
// gets.

#include "osdcore.h"
#include "osdfile.h"
#include "osdcommon.h"
#include "osdlib.h"
#include "osdoptions.h"
#include "modules/diagnostics/diagnostics_module.h"
#include "modules/monitor/monitor_module.h"
#include "modules/provider_creators.h"
#include "windows/winutil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

namespace {

// a folder of its own below the host's temporary folder
class scratch
{
public:
	scratch()
	{
		wchar_t base[MAX_PATH + 1];
		::GetTempPathW(MAX_PATH + 1, base);
		m_path = osd_win::utf8(base) + "vorn_test_" + std::to_string(::GetCurrentProcessId());
		std::filesystem::create_directories(std::filesystem::path(osd_win::wide(m_path)));
	}
	~scratch()
	{
		std::error_code ec;
		std::filesystem::remove_all(std::filesystem::path(osd_win::wide(m_path)), ec);
	}
	std::string const &path() const { return m_path; }

private:
	std::string m_path;
};

std::string read_all(osd_file &file, std::uint32_t length)
{
	std::string data(length, '\0');
	std::uint32_t actual = 0;
	EXPECT_FALSE(file.read_at(data.data(), 0, length, actual));
	data.resize(actual);
	return data;
}

// The host's ticks are nanoseconds here too: the performance counter's
// count converted, between two readings of the counter itself.
TEST(WinHostClock, TicksAreNanoseconds)
{
	EXPECT_EQ(1'000'000'000, osd_ticks_per_second());
	LARGE_INTEGER frequency, before, after;
	::QueryPerformanceFrequency(&frequency);
	::QueryPerformanceCounter(&before);
	osd_ticks_t const now = osd_ticks();
	::QueryPerformanceCounter(&after);
	EXPECT_LE(osd_count_to_ticks(before.QuadPart, frequency.QuadPart), now);
	EXPECT_GE(osd_count_to_ticks(after.QuadPart, frequency.QuadPart), now);
}

TEST(WinHostFiles, NonAsciiNamesRoundTrip)
{
	scratch dir;
	// Greek, a CJK character and one outside the BMP, with '/' joins
	std::string const path = dir.path() + "/\xce\xb1\xce\xb2\xce\xb3 \xe6\xbc\xa2 \xf0\x9f\x98\x80/nested/file.bin";
	osd_file::ptr file;
	std::uint64_t size = 1;
	ASSERT_FALSE(osd_file::open_path(path, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS, file, size));
	EXPECT_EQ(0u, size);
	std::uint32_t actual = 0;
	ASSERT_FALSE(file->write_at("0123456789", 0, 10, actual));
	EXPECT_EQ(10u, actual);
	ASSERT_FALSE(file->write_at("AB", 4, 2, actual));
	file.reset();

	ASSERT_FALSE(osd_file::open_path(path, OPEN_FLAG_FOR_READ, file, size));
	EXPECT_EQ(10u, size);
	EXPECT_EQ("0123AB6789", read_all(*file, 64));
	file.reset();

	// the folder lists the file by its UTF-8 name
	std::set<std::string> names;
	osd::directory::ptr const folder = osd::directory::open_path(dir.path());
	ASSERT_TRUE(folder);
	while (osd::directory::entry const *entry = folder->next_entry())
		names.insert(entry->name);
	EXPECT_EQ((std::set<std::string>{ ".", "..", "\xce\xb1\xce\xb2\xce\xb3 \xe6\xbc\xa2 \xf0\x9f\x98\x80" }), names);

	auto const info = osd_path_info(path);
	ASSERT_TRUE(info);
	EXPECT_EQ(osd::directory::entry::entry_type::FILE, info->type);
	EXPECT_EQ(10u, info->size);
	EXPECT_FALSE(osd_delete_file(path));
	EXPECT_FALSE(osd_path_info(path));
}

TEST(WinHostFiles, Errors)
{
	scratch dir;
	osd_file::ptr file;
	std::uint64_t size = 0;
	// a missing file is the generic "no such file" (2)
	std::error_condition const missing = osd_file::open_path(dir.path() + "\\missing.bin", OPEN_FLAG_FOR_READ, file, size);
	EXPECT_EQ(2, missing.value());
	EXPECT_EQ(&std::generic_category(), &missing.category());
	EXPECT_FALSE(file);
	// a missing folder without the flag that makes it
	EXPECT_EQ(std::errc::no_such_file_or_directory, osd_file::open_path(dir.path() + "\\a\\b\\c.bin", OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file, size));
	EXPECT_EQ(std::errc::invalid_argument, osd_file::open_path(dir.path() + "\\x.bin", 0, file, size));
	EXPECT_EQ(std::errc::no_such_file_or_directory, osd_delete_file(dir.path() + "\\missing.bin"));
	std::string name;
	EXPECT_EQ(std::errc::not_supported, osd_file::open_pseudo_terminal(file, name));
}

TEST(WinHostFiles, PathServices)
{
	std::string absolute;
	ASSERT_FALSE(osd_absolute_path(absolute, "C:/one/./two/../three"));
	EXPECT_EQ("C:\\one\\three", absolute);
	ASSERT_FALSE(osd_absolute_path(absolute, "socket.localhost:1234"));
	EXPECT_EQ("socket.localhost:1234", absolute);
	EXPECT_TRUE(osd_path_is_rooted("C:\\x"));
	EXPECT_FALSE(osd_path_is_rooted("x\\y"));

	std::vector<std::string> const volumes = osd_volume_list();
	EXPECT_NE(volumes.end(), std::find(volumes.begin(), volumes.end(), "C:\\"));

	// a drive letter is there even when no drive answers for it
	auto const drive = osd_path_info("Q:");
	ASSERT_TRUE(drive);
	EXPECT_STREQ("Q:", drive->name);

	::SetEnvironmentVariableW(L"VORN_TEST_FOLDER", L"C:\\some folder");
	EXPECT_EQ("C:\\some folder\\file %UNSET_NAME_FOR_VORN%", osd_expand_environment("%VORN_TEST_FOLDER%\\file %UNSET_NAME_FOR_VORN%"));
}

// reads until the file gives the bytes asked for or the wait ends
std::string read_for(osd_file &file, std::size_t wanted)
{
	std::string result;
	for (int tries = 0; (tries < 500) && (result.size() < wanted); ++tries)
	{
		char buffer[64];
		std::uint32_t actual = 0;
		std::error_condition const err = file.read_at(buffer, 0, sizeof(buffer), actual);
		if (err && (err != std::errc::operation_would_block))
		{
			ADD_FAILURE() << err.message();
			break;
		}
		result.append(buffer, actual);
		if (result.size() < wanted)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return result;
}

TEST(WinHostStreams, SocketRoundTrip)
{
	// a free port from the host
	osd_file::ptr server, client;
	std::uint64_t size = 0;
	std::string path;
	for (int port = 43210; port < 43260 && !server; ++port)
	{
		path = "socket.127.0.0.1:" + std::to_string(port);
		osd_file::open_path(path, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, server, size);
	}
	ASSERT_TRUE(server);
	char buffer[16];
	std::uint32_t actual = 1;
	EXPECT_EQ(std::errc::operation_would_block, server->read_at(buffer, 0, sizeof(buffer), actual));
	EXPECT_EQ(0u, actual);

	ASSERT_FALSE(osd_file::open_path(path, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE, client, size));
	ASSERT_FALSE(client->write_at("hello", 0, 5, actual));
	EXPECT_EQ("hello", read_for(*server, 5));
	ASSERT_FALSE(server->write_at("back", 0, 4, actual));
	EXPECT_EQ("back", read_for(*client, 4));
	EXPECT_EQ(std::errc::bad_file_descriptor, server->set_length(0));

	// nothing listens once the server is gone: the connection is refused,
	// in the words a POSIX host uses rather than the C library's "Unknown
	// error"
	client.reset();
	server.reset();
	std::error_condition const refused = osd_file::open_path(path, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE, client, size);
	EXPECT_EQ(std::errc::connection_refused, refused);
	EXPECT_EQ("Connection refused", osd_error_text(refused));
	// a condition the C library describes keeps its text
	EXPECT_EQ("No such file or directory", osd_error_text(std::errc::no_such_file_or_directory));
}

TEST(WinHostStreams, NamedPipeRoundTrip)
{
	std::string const path = "\\\\.\\pipe\\vorn_test_" + std::to_string(::GetCurrentProcessId());
	osd_file::ptr server, client;
	std::uint64_t size = 0;
	// nobody serves it yet
	EXPECT_TRUE(osd_file::open_path(path, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE, client, size));
	ASSERT_FALSE(osd_file::open_path(path, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, server, size));
	char buffer[16];
	std::uint32_t actual = 1;
	EXPECT_EQ(std::errc::operation_would_block, server->read_at(buffer, 0, sizeof(buffer), actual));

	// the other separator names the same pipe
	std::string other = path;
	std::replace(other.begin(), other.end(), '\\', '/');
	ASSERT_FALSE(osd_file::open_path(other, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE, client, size));
	ASSERT_FALSE(client->write_at("ping", 0, 4, actual));
	EXPECT_EQ("ping", read_for(*server, 4));
	ASSERT_FALSE(server->write_at("pong", 0, 4, actual));
	EXPECT_EQ("pong", read_for(*client, 4));
	EXPECT_EQ(std::errc::invalid_argument, osd_file::open_path("\\\\.\\pipe\\", OPEN_FLAG_FOR_READ, client, size));
}

[[gnu::noinline]] void fault_for_the_crash_report(int volatile *where)
{
	*where = 1;
}

TEST(WinHostCrashDeathTest, ReportNamesTheFaultAndTheStack)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
			{
				diagnostics_module_instance().install_crash_handler();
				// an address the compiler cannot see, so that it neither
				// warns of the bad write nor drops it
				std::uintptr_t volatile address = 0x10;
				fault_for_the_crash_report(reinterpret_cast<int volatile *>(std::uintptr_t(address)));
			},
			[] (int status) { return status != 0; },
			testing::AllOf(testing::HasSubstr("Exception at EIP="), testing::HasSubstr(": ACCESS VIOLATION\n"),
					testing::ContainsRegex("While attempting to write memory at 0+10\n"),
					testing::HasSubstr("RAX="), testing::HasSubstr("Stack crawl:\n"),
					testing::HasSubstr("fault_for_the_crash_report")));
}

[[gnu::noinline]] unsigned busy_for_the_profiler(unsigned rounds)
{
	unsigned volatile value = 1;
	for (unsigned i = 0; i < rounds; ++i)
		value = value * 1664525u + 1013904223u;
	return value;
}

TEST(WinHostProfiler, SamplesTheMainThread)
{
	// rounds of busy work until a sample lands in it (each round samples
	// for a fifth of a second; a host this slow for twenty rounds is broken)
	diagnostics_module &diagnostics = diagnostics_module_instance();
	std::string report;
	for (int round = 0; (round < 20) && (report.find("busy_for_the_profiler") == std::string::npos); ++round)
	{
		diagnostics.begin_profiling(10, 2);
		auto const until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
		while (std::chrono::steady_clock::now() < until)
			busy_for_the_profiler(100000);
		diagnostics.end_profiling();
		testing::internal::CaptureStdout();
		diagnostics.report_profile();
		report = testing::internal::GetCapturedStdout();
	}
	// share, hits, the function with its callers
	EXPECT_THAT(report, testing::ContainsRegex("\\d\\.\\d% - +\\d+ : "));
	EXPECT_THAT(report, testing::HasSubstr("busy_for_the_profiler"));
}

TEST(WinHostMonitors, TheScreenIsThePrimaryMonitor)
{
	int const width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
	osd_options options;
	for (auto const creator : { make_win32_monitor_module, make_dxgi_monitor_module })
	{
		osd_module::ptr module = creator();
		ASSERT_TRUE(module->is_available()) << module->name();
		ASSERT_EQ(0, module->start(options)) << module->name();
		auto &monitors = static_cast<monitor_module &>(*module);
		auto const first = monitors.choose_monitor(options, 0);
		ASSERT_TRUE(first) << module->name();
		EXPECT_TRUE(first->is_primary()) << module->name();
		EXPECT_EQ(width, first->position().width) << module->name();
		EXPECT_EQ(height, first->position().height) << module->name();
		module->stop();
	}
}

TEST(WinHostKeys, ScanCodeNames)
{
	// the host's name of scan code 0x1E, as the win32 keyboard names its items
	wchar_t name[100];
	int const length = ::GetKeyNameTextW(LONG(0x1e << 16), name, 100);
	ASSERT_GT(length, 0);
	EXPECT_EQ("A", osd_win::utf8(std::wstring_view(name, std::size_t(length))));
}

// "-debug" alone: the native debugger, whatever draws the emulation window;
// an unknown name falls back to it
TEST(WinHostDebugger, AutoIsTheNativeDebugger)
{
	class test_osd : public osd_common_t
	{
	public:
		using osd_common_t::osd_common_t;
		void poll_input() override { }
		void register_video_modes() override { }
	};
	struct row { char const *debugger; char const *video; char const *chosen; };
	row const rows[] =
	{
		{ "auto", "auto", "windows" }, { "auto", "d3d", "windows" }, { "auto", "gdi", "windows" },
		{ "auto", "opengl", "windows" }, { "auto", "bgfx", "windows" }, { "auto", "none", "windows" },
		{ "", "auto", "windows" }, { "qt", "gdi", "windows" }, { "none", "auto", "none" },
	};
	for (row const &r : rows)
	{
		osd_options options;
		test_osd osd(options);
		osd.register_modules();
		options.assign_value("debugger", r.debugger, 200);
		options.assign_value("video", r.video, 200);
		osd_module *const module = osd.choose_provider(options, "debugger");
		ASSERT_NE(nullptr, module) << r.debugger << " " << r.video;
		EXPECT_EQ(std::string(r.chosen), module->name()) << r.debugger << " " << r.video;
		osd.registry().stop_selected();
	}
}

} // anonymous namespace
