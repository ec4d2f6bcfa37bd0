// Output channels and their handler stack, the default console handler, host
// ticks and a host count read as ticks, sleeping and the debugger break.

#include "osdcore.h"
#include "osdprint.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct message
{
	osd_output_channel channel;
	std::string text;
	bool operator==(message const &) const = default;
};

class recording_output : public osd_output
{
public:
	virtual void write_channel_text(osd_output_channel channel, std::string_view text) override
	{
		messages.push_back(message{ channel, std::string(text) });
		if (forward)
			chain_output(channel, text);
	}

	std::vector<message> messages;
	bool forward = false;
};

// An argument that notes whether it was ever printed.
struct print_probe
{
	bool *printed;
};

std::ostream &operator<<(std::ostream &str, print_probe const &probe)
{
	*probe.printed = true;
	return str << "probe";
}

// Every test leaves the process-wide stack as it found it: empty.
class OsdOutputTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_EQ(osd_output::top_handler(), nullptr);
	}

	void TearDown() override
	{
		while (osd_output *const top = osd_output::top_handler())
			osd_output::pop_handler(top);
	}
};


TEST_F(OsdOutputTest, nothing_happens_without_a_handler)
{
	bool printed = false;
	osd_print_error("%s\n", print_probe{ &printed });
	osd_print_verbose("%s\n", print_probe{ &printed });
	EXPECT_FALSE(printed);   // not even formatted
}

TEST_F(OsdOutputTest, channels_reach_the_top_handler)
{
	recording_output bottom, top;
	osd_output::push_handler(&bottom);
	osd_output::push_handler(&top);

	bool printed = false;
	osd_print_error("error %d\n", 1);
	osd_print_warning("warning %s\n", "two");
	osd_print_info("info %03d\n", 3);
	osd_print_debug("debug %s\n", print_probe{ &printed });
	osd_print_verbose("verbose %x\n", 255);
	osd_printf_fixed_message("fixed 100%\n");

	std::vector<message> const expected{
		{ OSD_OUTPUT_CHANNEL_ERROR, "error 1\n" },
		{ OSD_OUTPUT_CHANNEL_WARNING, "warning two\n" },
		{ OSD_OUTPUT_CHANNEL_INFO, "info 003\n" },
		{ OSD_OUTPUT_CHANNEL_DEBUG, "debug probe\n" },
		{ OSD_OUTPUT_CHANNEL_VERBOSE, "verbose ff\n" },
		{ OSD_OUTPUT_CHANNEL_ERROR, "fixed 100%\n" },
	};
	EXPECT_EQ(top.messages, expected);
	EXPECT_TRUE(bottom.messages.empty());
	EXPECT_EQ(int(OSD_OUTPUT_CHANNEL_LOG), 5);

	// a handler passes messages down its chain
	top.messages.clear();
	top.forward = true;
	osd_print_warning("passed on\n");
	std::vector<message> const passed{ { OSD_OUTPUT_CHANNEL_WARNING, "passed on\n" } };
	EXPECT_EQ(top.messages, passed);
	EXPECT_EQ(bottom.messages, passed);
}

TEST_F(OsdOutputTest, push_chains_to_the_previous_top)
{
	recording_output a, b, c;
	osd_output::push_handler(&a);
	osd_output::push_handler(&b);
	osd_output::push_handler(&c);
	EXPECT_EQ(osd_output::top_handler(), &c);
	EXPECT_EQ(c.next_output(), &b);
	EXPECT_EQ(b.next_output(), &a);
	EXPECT_EQ(a.next_output(), nullptr);

	// pushing a handler that is already on the stack would loop its chain
	osd_output::push_handler(&a);
	EXPECT_EQ(osd_output::top_handler(), &c);
	EXPECT_EQ(a.next_output(), nullptr);

	// popping the top hands the stack to the one below
	osd_output::pop_handler(&c);
	EXPECT_EQ(osd_output::top_handler(), &b);
	osd_print_error("x");
	EXPECT_EQ(b.messages.size(), 1U);
	EXPECT_TRUE(c.messages.empty());
}

TEST_F(OsdOutputTest, pop_from_the_middle)
{
	recording_output a, b, c, stranger;
	osd_output::push_handler(&a);
	osd_output::push_handler(&b);
	osd_output::push_handler(&c);

	// not on the stack: nothing changes
	osd_output::pop_handler(&stranger);
	EXPECT_EQ(osd_output::top_handler(), &c);
	EXPECT_EQ(c.next_output(), &b);

	osd_output::pop_handler(&b);
	EXPECT_EQ(osd_output::top_handler(), &c);
	EXPECT_EQ(c.next_output(), &a);
	EXPECT_EQ(b.next_output(), &a);   // the removed handler keeps its own chain

	// the stack shrank by one: c, then a, then empty
	osd_output::pop_handler(&c);
	EXPECT_EQ(osd_output::top_handler(), &a);
	osd_output::pop_handler(&a);
	EXPECT_EQ(osd_output::top_handler(), nullptr);

	// popping the bottom one leaves the chain above it ending there
	osd_output::push_handler(&a);
	osd_output::push_handler(&b);
	osd_output::pop_handler(&a);
	EXPECT_EQ(osd_output::top_handler(), &b);
	EXPECT_EQ(b.next_output(), nullptr);
}

TEST_F(OsdOutputTest, at_most_ten_handlers)
{
	recording_output handlers[11];
	for (auto &h : handlers)
		osd_output::push_handler(&h);
	EXPECT_EQ(osd_output::top_handler(), &handlers[9]);
	EXPECT_EQ(handlers[10].next_output(), nullptr);   // the ignored push left it alone

	osd_print_error("to the tenth\n");
	EXPECT_EQ(handlers[9].messages.size(), 1U);
	EXPECT_TRUE(handlers[10].messages.empty());

	// after a pop there is room again
	osd_output::pop_handler(&handlers[4]);
	osd_output::push_handler(&handlers[10]);
	EXPECT_EQ(osd_output::top_handler(), &handlers[10]);
	EXPECT_EQ(handlers[10].next_output(), &handlers[9]);
	EXPECT_EQ(handlers[5].next_output(), &handlers[3]);
}


// Runs the function with the standard output and error streams sent to
// files; returns what each received.
template <typename Function>
std::pair<std::string, std::string> capture_console(Function &&function)
{
	char dir_template[] = "/tmp/osdcore_test_XXXXXX";
	char const *const dir = mkdtemp(dir_template);
	if (!dir)
		return { "mkdtemp failed", "" };
	std::string const out_path = std::string(dir) + "/out";
	std::string const err_path = std::string(dir) + "/err";

	std::fflush(stdout);
	std::fflush(stderr);
	int const saved_out = dup(STDOUT_FILENO);
	int const saved_err = dup(STDERR_FILENO);
	int const out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	int const err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	dup2(out, STDOUT_FILENO);
	dup2(err, STDERR_FILENO);
	close(out);
	close(err);

	function();

	std::fflush(stdout);
	std::fflush(stderr);
	dup2(saved_out, STDOUT_FILENO);
	dup2(saved_err, STDERR_FILENO);
	close(saved_out);
	close(saved_err);

	auto const read_file = [] (std::string const &path)
	{
		std::ifstream file(path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
	};
	std::pair<std::string, std::string> result{ read_file(out_path), read_file(err_path) };
	unlink(out_path.c_str());
	unlink(err_path.c_str());
	rmdir(dir);
	return result;
}

TEST_F(OsdOutputTest, default_handler_routes_channels)
{
	osd_default_output console;
	osd_output::push_handler(&console);
	EXPECT_FALSE(console.verbose());

	auto const quiet = capture_console([] ()
	{
		osd_print_error("E%d\n", 0);
		osd_print_warning("W%d\n", 1);
		osd_print_info("I%d\n", 2);
		osd_print_debug("D%d\n", 3);
		osd_print_verbose("V%d\n", 4);
	});
	EXPECT_EQ(quiet.first, "I2\n");
	EXPECT_EQ(quiet.second, "E0\nW1\n");

	console.set_verbose(true);
	auto const verbose = capture_console([] ()
	{
		osd_print_verbose("V%d\n", 4);
		osd_print_error("E%d\n", 0);
	});
	EXPECT_EQ(verbose.first, "");
	EXPECT_EQ(verbose.second, "V4\nE0\n");
}


TEST(osdcore, ticks_are_monotonic_nanoseconds)
{
	EXPECT_EQ(osd_ticks_per_second(), 1'000'000'000);
	osd_ticks_t const first = osd_ticks();
	osd_ticks_t const second = osd_ticks();
	EXPECT_GT(first, 0);
	EXPECT_GE(second, first);

	// a sleep lasts at least as long as asked
	osd_ticks_t const before = osd_ticks();
	osd_sleep(osd_ticks_per_second() / 100);
	EXPECT_GE(osd_ticks() - before, osd_ticks_per_second() / 100);

	// nothing to sleep
	osd_sleep(0);
	osd_sleep(-5);
	osd_sleep_ticks(1);
}

// A host clock at another rate is read as nanoseconds: a POSIX host counts
// nanoseconds, Windows' performance counter 10 MHz as a rule, and other
// rates are scaled without overflow however long the counter has run.
TEST(osdcore, a_host_count_is_read_as_nanoseconds)
{
	struct { std::int64_t count, per_second, ns; } const cases[] =
	{
		{ 0, 1'000'000'000, 0 },
		{ 123'456'789'012, 1'000'000'000, 123'456'789'012 },
		// 10 MHz: 100 ns a count
		{ 100'000, 10'000'000, 10'000'000 },
		{ 12'345'678'901'234, 10'000'000, 1'234'567'890'123'400 },
		// 3,579,545 Hz: five seconds and one count (1e9 / 3579545 = 279.4 ns)
		{ 3'579'545LL * 5 + 1, 3'579'545, 5'000'000'279 },
		// 3 GHz for 97 years (9.2e18 counts): a count is a third of a
		// nanosecond, and the whole nanoseconds are exact
		{ 9'200'000'000'000'000'000LL, 3'000'000'000, 3'066'666'666'666'666'666LL },
		{ 9'200'000'000'000'000'001LL, 3'000'000'000, 3'066'666'666'666'666'667LL },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.ns, osd_count_to_ticks(c.count, c.per_second)) << c.count << " counts at " << c.per_second << " a second";
}

TEST(osdcore, debugger_break_without_debugger_does_nothing)
{
	if (osd_debugger_present())
		GTEST_SKIP() << "running under a debugger";
	osd_debugger_break("not shown\n");
	SUCCEED();
}

TEST(osdcore, debugger_break_stops_a_traced_process)
{
	int pipe_fds[2];
	ASSERT_EQ(pipe(pipe_fds), 0);
	pid_t const child = fork();
	ASSERT_GE(child, 0);
	if (!child)
	{
		// the parent becomes this process's tracer
		close(pipe_fds[0]);
		if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
			_exit(77);
		dup2(pipe_fds[1], STDERR_FILENO);
		if (!osd_debugger_present())
			_exit(78);
		osd_debugger_break("stopping here\n");
		_exit(0);
	}

	close(pipe_fds[1]);
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	if (WIFEXITED(status) && (WEXITSTATUS(status) == 77))
	{
		close(pipe_fds[0]);
		GTEST_SKIP() << "tracing is not permitted here";
	}
	bool const stopped = WIFSTOPPED(status) && (WSTOPSIG(status) == SIGTRAP);
	EXPECT_TRUE(stopped) << "status " << status;
	if (WIFSTOPPED(status))
	{
		kill(child, SIGKILL);
		waitpid(child, &status, 0);
	}

	char text[64] = { };
	ssize_t const got = read(pipe_fds[0], text, sizeof(text) - 1);
	close(pipe_fds[0]);
	EXPECT_EQ(std::string(text, got > 0 ? std::size_t(got) : 0), "stopping here\n");
}

} // anonymous namespace
