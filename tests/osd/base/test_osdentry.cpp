// Console events: what each prints, and whether it ends the process or asks
// the running machine to exit.

#include "osdentry.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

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

TEST(ConsoleEventsDeathTest, CtrlCEndsTheProcessEvenWithAMachine)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT({ osd_set_machine_running(true); console_ctrl_handler(0); }, testing::ExitedWithCode(3), "^Caught Ctrl\\+C, exiting\n$");
	EXPECT_EXIT({ osd_set_machine_running(true); console_ctrl_handler(1); }, testing::ExitedWithCode(3), "^Caught Ctrl\\+break, exiting\n$");
}

TEST(ConsoleEvents, ShutdownWithAMachineAsksForAnOrderlyExit)
{
	osd_set_machine_running(true);
	EXPECT_FALSE(osd_take_exit_request());
	testing::internal::CaptureStderr();
	EXPECT_TRUE(console_ctrl_handler(6));
	EXPECT_TRUE(console_ctrl_handler(2));
	EXPECT_EQ("Caught shutdown, exit requested\nCaught console close, exit requested\n", testing::internal::GetCapturedStderr());
	EXPECT_TRUE(osd_take_exit_request());
	EXPECT_FALSE(osd_take_exit_request());      // taken once
	osd_set_machine_running(false);
}

TEST(ConsoleEvents, TheListenerHearsOfEachExitRequestWhichStaysToBeTaken)
{
	// what loops outside the frames is told at once and sees the request
	// pending; only taking it clears it
	osd_set_machine_running(true);
	int calls = 0;
	bool pending_when_called = false;
	osd_set_exit_request_listener([&] () { ++calls; pending_when_called = osd_exit_requested(); });
	EXPECT_FALSE(osd_exit_requested());
	testing::internal::CaptureStderr();
	console_ctrl_handler(6);
	EXPECT_EQ(1, calls);
	EXPECT_TRUE(pending_when_called);
	EXPECT_TRUE(osd_exit_requested());
	EXPECT_TRUE(osd_exit_requested());          // looking does not take it
	EXPECT_TRUE(osd_take_exit_request());
	EXPECT_FALSE(osd_exit_requested());

	// cleared, it hears nothing more
	osd_set_exit_request_listener(nullptr);
	console_ctrl_handler(2);
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(1, calls);
	EXPECT_TRUE(osd_take_exit_request());
	osd_set_machine_running(false);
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
	// the machine takes the request, then loops on its way out: the request
	// is made again (the listener hears of it twice), and the process ends
	// with status 3 all the same
	struct row { bool machine_ends; int status; char const *text; };
	row const rows[] =
	{
		{ false, 3, "^Caught shutdown, exit requested\nlistener\nlistener\nThe running machine did not end after the exit request, exiting\n$" },
		// the machine ended in order and only the program's close holds it
		{ true, 0, "^Caught shutdown, exit requested\nlistener\nlistener\nThe program did not finish closing after the exit request, exiting\n$" },
	};
	for (row const &r : rows)
		EXPECT_EXIT(
				{
					osd_install_console_handler();
					osd_set_machine_running(true);
					osd_set_exit_request_listener([] () { std::fputs("listener\n", stderr); });
					::kill(::getpid(), SIGTERM);
					while (!osd_take_exit_request())
						::usleep(1000);
					if (r.machine_ends)
						osd_set_machine_running(false);
					for (;;)
						::pause();
				},
				testing::ExitedWithCode(r.status), r.text) << r.machine_ends;
}

} // anonymous namespace
