// Console events: what each prints, and whether it ends the process or asks
// the running machine to exit.

#include "osdentry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ConsoleEventsDeathTest, WithoutAMachineEveryEventEndsTheProcess)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	struct row { unsigned event; char const *text; };
	row const rows[] =
	{
		{ 0, "^Caught Ctrl\\+C, exiting\n$" },
		{ 1, "^Caught Ctrl\\+break, exiting\n$" },
		{ 2, "^Caught console close, exiting\n$" },
		{ 6, "^Caught shutdown, exiting\n$" },
		{ 9, "^Caught unexpected console event, exiting\n$" },
	};
	for (row const &r : rows)
		EXPECT_EXIT({ osd_set_machine_running(false); console_ctrl_handler(r.event); }, testing::ExitedWithCode(3), r.text) << r.event;
}

TEST(ConsoleEventsDeathTest, WithAMachineLaterEventsHurryTheExitAndThenEndIt)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// Ctrl+C asks for an orderly exit as a shutdown does; a Ctrl+C or
	// Ctrl+break once an exit is under way stops the scripts at once (the
	// listener hears of it before the grace has passed), and one after that
	// ends the process, running the exit actions that are registered; other
	// events change nothing
	struct row { unsigned first, second, third; char const *text; };
	row const rows[] =
	{
		{ 0, 0, 0, "^Caught Ctrl\\+C, exit requested\nCaught Ctrl\\+C, scripts stopped\nlistener\nCaught Ctrl\\+C, exiting\naction\n$" },
		{ 1, 1, 1, "^Caught Ctrl\\+break, exit requested\nCaught Ctrl\\+break, scripts stopped\nlistener\nCaught Ctrl\\+break, exiting\naction\n$" },
		{ 6, 0, 1, "^Caught shutdown, exit requested\nCaught Ctrl\\+C, scripts stopped\nlistener\nCaught Ctrl\\+break, exiting\naction\n$" },
		{ 2, 6, 0, "^Caught console close, exit requested\nCaught shutdown, exit under way\nCaught Ctrl\\+C, scripts stopped\nlistener\n$" },
	};
	for (row const &r : rows)
		EXPECT_EXIT(
				{
					std::promise<void> heard;
					osd_set_exit_interrupt_listener([&] () { std::fputs("listener\n", stderr); heard.set_value(); });
					osd_exit_action kept;
					osd_exit_action cleared;
					kept.set([] () { std::fputs("action\n", stderr); });
					cleared.set([] () { std::fputs("cleared action\n", stderr); });
					cleared.clear();
					osd_set_machine_running(true);
					auto const start = std::chrono::steady_clock::now();
					if (!console_ctrl_handler(r.first) || !osd_exit_requested())
						std::_Exit(9);
					console_ctrl_handler(r.second);
					if (r.second == 6)
						console_ctrl_handler(r.third);
					if (heard.get_future().wait_for(std::chrono::seconds(30)) != std::future_status::ready)
						std::_Exit(9);
					if (std::chrono::steady_clock::now() - start >= osd_exit_bounds::INTERRUPT)
						std::_Exit(8);
					if (r.second == 6)
						std::_Exit(7);
					console_ctrl_handler(r.third);
					std::_Exit(7);
				},
				testing::ExitedWithCode((r.second == 6) ? 7 : 3), r.text) << r.first << " " << r.second;
}

TEST(ConsoleEventsDeathTest, AfterAMachineEndedAnEventLeavesTheEndAsItIs)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// the machine has ended in order and the program is closing: the event
	// is a request like any other, and the program's status stays its own
	// unless the exit cut work or the run gave up an output, which comes
	// first; a failed run's own status stays
	struct row { int result; bool cut; bool lost; int status; };
	row const rows[] =
	{
		{ 0, false, false, 0 },
		{ 2, false, false, 2 },
		{ 0, true, false, osd_exit_bounds::CUT_STATUS },
		{ 3, true, false, 3 },
		{ 0, false, true, osd_exit_bounds::LOST_OUTPUT_STATUS },
		{ 0, true, true, osd_exit_bounds::LOST_OUTPUT_STATUS },
		{ 2, false, true, 2 },
	};
	for (row const &r : rows)
		EXPECT_EXIT(
				{
					osd_set_machine_running(true);
					osd_set_machine_running(false);
					console_ctrl_handler(6);
					bool const asked = osd_exit_underway();
					if (r.cut)
						osd_exit_cut_work();
					if (r.lost)
						osd_output_given_up();
					int const status = osd_end_program(r.result);
					std::fprintf(stderr, "%d\n", asked);
					std::_Exit(status);
				},
				testing::ExitedWithCode(r.status), "^Caught shutdown, exit requested\n1\n$") << r.result << " " << r.cut << " " << r.lost;
}

TEST(ConsoleEventsDeathTest, AStreamAThreadHoldsNeitherKeepsTheLineNorTheEnd)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// a thread holds the console's streams and a file's for good (as one
	// blocked in a write to a terminal nobody reads, or in a script's read
	// of a pipe, holds its stream's lock): the event's line still comes, and
	// the exit at once still ends the process
	EXPECT_EXIT(
			{
				std::FILE *const held = std::tmpfile();
				if (!held)
					std::_Exit(9);
				std::promise<void> holding;
				std::thread([&] ()
				{
					::flockfile(stdout);
					::flockfile(stderr);
					::flockfile(held);
					holding.set_value();
					for (;;)
						::pause();
				}).detach();
				holding.get_future().wait();
				osd_set_machine_running(false);
				console_ctrl_handler(6);
				std::_Exit(7);
			},
			testing::ExitedWithCode(3), "^Caught shutdown, exiting\n$");
}

TEST(ConsoleEventsDeathTest, AnExitAtOnceRunsTheActionsUnlessAHoldKeepsThem)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// an exit at once removes the file an action names and leaves the one
	// whose action was cleared; a hold that never ends does not keep the
	// process from ending, and the actions are left out then (what they
	// would look at is half done)
	struct row { bool held; char const *text; };
	row const rows[] =
	{
		{ false, "exiting\nremoved 1, kept 1\n$" },
		{ true, "exiting\n$" },
	};
	for (row const &r : rows)
	{
		char removed[] = "/tmp/vorn-exit-action-XXXXXX";
		char kept[] = "/tmp/vorn-exit-action-XXXXXX";
		::close(::mkstemp(removed));
		::close(::mkstemp(kept));
		EXPECT_EXIT(
				{
					osd_exit_action removal;
					removal.remove_file(removed);
					osd_exit_action cleared;
					cleared.remove_file(kept);
					cleared.clear();
					osd_exit_action report;
					report.set([&] () { std::fprintf(stderr, "removed %d, kept %d\n", ::access(removed, F_OK) != 0, ::access(kept, F_OK) == 0); });
					osd_exit_action::hold_lock held;
					if (r.held)
						held = osd_exit_action::hold();
					osd_set_machine_running(true);
					// the exit at once comes from the thread of the events, as a
					// signal's does
					std::thread([] () { console_ctrl_handler(0); console_ctrl_handler(0); console_ctrl_handler(0); }).join();
					std::_Exit(7);
				},
				testing::ExitedWithCode(3), r.text) << r.held;
		::unlink(removed);
		::unlink(kept);
	}
}

TEST(ConsoleEventsDeathTest, ARequestStandsUntilAMachineTakesIt)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// what loops outside the frames sees the request pending; looking does
	// not take it, and the next machine of a hard reset takes it
	EXPECT_EXIT(
			{
				osd_set_machine_running(true);
				bool const before = osd_exit_requested();
				console_ctrl_handler(6);
				bool const pending = osd_exit_requested() && osd_exit_requested() && osd_exit_underway();
				osd_set_machine_running(true);
				bool const taken = osd_take_exit_request();
				bool const again = osd_take_exit_request();
				std::fprintf(stderr, "%d %d %d %d\n", before, pending, taken, again);
				std::_Exit(7);
			},
			testing::ExitedWithCode(7), "^Caught shutdown, exit requested\n0 1 1 0\n$");
}

TEST(ConsoleEventsDeathTest, TheInterruptComesAtItsBound)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// what runs may end by itself until the interrupt bound; then the
	// listener is told once, on the watch's thread
	EXPECT_EXIT(
			{
				std::promise<std::chrono::steady_clock::time_point> heard;
				int calls = 0;
				osd_set_exit_interrupt_listener([&] () { if (++calls == 1) heard.set_value(std::chrono::steady_clock::now()); });
				osd_set_machine_running(true);
				auto const start = std::chrono::steady_clock::now();
				console_ctrl_handler(6);
				bool const early = osd_exit_interrupting() || (calls != 0);
				auto result = heard.get_future();
				if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
					std::_Exit(9);
				bool const late_enough = (result.get() - start) >= osd_exit_bounds::INTERRUPT;
				std::fprintf(stderr, "%d %d %d\n", early, late_enough, osd_exit_interrupting());
				osd_set_exit_interrupt_listener(nullptr);
				std::_Exit(7);
			},
			testing::ExitedWithCode(7), "^Caught shutdown, exit requested\n0 1 1\n$");
}

TEST(ConsoleEventsDeathTest, SignalsBecomeEvents)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// a real SIGTERM reaches the signal thread: without a machine, status 3
	EXPECT_EXIT(
			{
				osd_install_console_handler();
				::kill(::getpid(), SIGTERM);
				::sleep(5);
				std::exit(0);
			},
			testing::ExitedWithCode(3), "Caught shutdown, exiting\n");
	// with a machine that never gets to its next frame the request is not
	// taken, and after a few seconds the process ends all the same
	EXPECT_EXIT(
			{
				osd_install_console_handler();
				osd_set_machine_running(true);
				::kill(::getpid(), SIGTERM);
				for (;;)
					::pause();
			},
			testing::ExitedWithCode(3), "Caught shutdown, exit requested\nThe running machine did not take the exit request, exiting\n");
	// SIGPIPE no longer ends the process
	EXPECT_EXIT(
			{
				osd_install_console_handler();
				int fds[2];
				if (::pipe(fds) == 0)
				{
					::close(fds[0]);
					char const byte = 0;
					[[maybe_unused]] auto const r = ::write(fds[1], &byte, 1);
				}
				std::exit(7);
			},
			testing::ExitedWithCode(7), "");
}

TEST(ConsoleEventsDeathTest, AnExitTakenStaysBoundedByTheWatch)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// the machine takes the request, then loops on its way out: at the
	// interrupt bound the listener hears of it, and at the limit the process
	// ends with status 3; a machine that ended in order, where only the
	// program's close holds it, ends at the closing bound with the status
	// of a cut run
	using clock = std::chrono::steady_clock;
	struct row { bool machine_ends; int status; std::chrono::milliseconds bound; char const *text; };
	row const rows[] =
	{
		{ false, 3, osd_exit_bounds::LIMIT, "^Caught shutdown, exit requested\nlistener\nThe running machine did not end after the exit request, exiting\n$" },
		{ true, osd_exit_bounds::CUT_STATUS, osd_exit_bounds::CLOSING, "^Caught shutdown, exit requested\nlistener\nThe program did not finish closing after the exit request, exiting\n$" },
	};
	for (row const &r : rows)
	{
		auto const start = clock::now();
		EXPECT_EXIT(
				{
					osd_install_console_handler();
					osd_set_machine_running(true);
					osd_set_exit_interrupt_listener([] () { std::fputs("listener\n", stderr); });
					::kill(::getpid(), SIGTERM);
					while (!osd_take_exit_request())
						::usleep(1000);
					if (r.machine_ends)
						osd_set_machine_running(false);
					for (;;)
						::pause();
				},
				testing::ExitedWithCode(r.status), r.text) << r.machine_ends;
		EXPECT_GE(clock::now() - start, r.bound) << r.machine_ends;
	}
}

// The host's close of its windows after the machine ended (a window system
// that waits for a window manager, a loaded host's graphics driver) is not
// the program's: a close held past the closing bound ends in order with
// the program's own status, the interrupt is not told meanwhile, and only
// a close held to the limit ends the process, with the forced status.  A
// machine that ends late still leaves the program its time to close
TEST(ConsoleEventsDeathTest, TheHostsCloseOfItsWindowsDoesNotCount)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	struct row { bool late_machine; bool close_ends; int status; char const *text; };
	row const rows[] =
	{
		{ false, true, 7, "^Caught shutdown, exit requested\nended 0\n$" },
		{ false, false, osd_exit_bounds::FORCED_STATUS, "^Caught shutdown, exit requested\nlistener\nThe windows did not finish closing after the exit request, exiting\n$" },
		// a machine that ends past the closing bound, and a close that
		// takes a tenth of a second after it
		{ true, true, 7, "^Caught shutdown, exit requested\nlistener\nended 0\n$" },
	};
	for (row const &r : rows)
	{
		EXPECT_EXIT(
				{
					osd_install_console_handler();
					osd_set_machine_running(true);
					osd_set_exit_interrupt_listener([] () { std::fputs("listener\n", stderr); });
					auto const start = std::chrono::steady_clock::now();
					::kill(::getpid(), SIGTERM);
					while (!osd_take_exit_request())
						::usleep(1000);
					if (r.late_machine)
						std::this_thread::sleep_until(start + osd_exit_bounds::CLOSING + std::chrono::milliseconds(200));
					{
						// the machine ends as the host layer ends it: the
						// host's close begins first
						osd_host_closing const closing;
						osd_set_machine_running(false);
						if (!r.close_ends)
							for (;;)
								::pause();
						if (!r.late_machine)
							std::this_thread::sleep_until(start + osd_exit_bounds::CLOSING + std::chrono::milliseconds(500));
					}
					if (r.late_machine)
						std::this_thread::sleep_for(std::chrono::milliseconds(100));
					int const status = osd_end_program(0);
					std::fprintf(stderr, "ended %d\n", status);
					std::_Exit(7);
				},
				testing::ExitedWithCode(r.status), r.text) << r.late_machine << r.close_ends;
	}
}

// the watch ends with the program: a request whose program ended in order
// is not forced out afterwards
TEST(ConsoleEventsDeathTest, TheWatchEndsWithTheProgram)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
			{
				osd_set_machine_running(true);
				console_ctrl_handler(6);
				osd_take_exit_request();
				osd_set_machine_running(false);
				int const status = osd_end_program(0);
				// what waits for the end (the Windows console handler) is let go
				osd_wait_for_program_end();
				std::fprintf(stderr, "ended %d\n", status);
				std::_Exit(7);
			},
			testing::ExitedWithCode(7), "^Caught shutdown, exit requested\nended 0\n$");
}

} // anonymous namespace
