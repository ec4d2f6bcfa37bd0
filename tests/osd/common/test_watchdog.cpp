// The waitable event and the frame watchdog.

#include "watchdog.h"
#include "osdcore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Checks the event's waits and resets, then the watchdog, which ends the process when no reset()
// comes within its timeout. Time limits are loose, so a slow host does not fail them.
TEST(OsdSignal, TimeoutsAndResetModes)
{
	osd_signal manual(true, false);
	osd_ticks_t const start = osd_ticks();
	EXPECT_FALSE(manual.wait(0));
	EXPECT_LT(osd_ticks() - start, osd_ticks_per_second() / 10);

	EXPECT_TRUE(manual.set());
	EXPECT_FALSE(manual.set());                // already signalled
	EXPECT_TRUE(manual.wait(0));
	EXPECT_TRUE(manual.wait(0));               // manual reset: stays signalled
	manual.reset();
	EXPECT_FALSE(manual.wait(osd_ticks_per_second() / 100));

	osd_signal automatic(false, true);
	EXPECT_TRUE(automatic.wait(0));
	EXPECT_FALSE(automatic.wait(0));           // the wait cleared it
}

TEST(OsdSignal, WakesAWaiterFromAnotherThread)
{
	osd_signal event(true, false);
	// Manual reset keeps the event signalled, so the wake-up is not lost even if set() runs before
	// the wait begins.
	std::thread setter([&event] () { std::this_thread::sleep_for(std::chrono::milliseconds(20)); event.set(); });
	osd_ticks_t const start = osd_ticks();
	EXPECT_TRUE(event.wait(osd_ticks_per_second() * 10));
	EXPECT_LT(osd_ticks() - start, osd_ticks_per_second() * 5);
	setter.join();
}

TEST(FrameWatchdog, FramesKeepTheProcessAlive)
{
	frame_watchdog watchdog;
	watchdog.set_timeout(1);
	EXPECT_EQ(osd_ticks_per_second(), watchdog.timeout());
	// 15 sleeps of 100 ms make 1.5 s, past the 1 s timeout: the process survives only because each
	// reset() starts the time again.
	for (int i = 0; i < 15; ++i)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
		watchdog.reset();
	}
	// destruction ends the wait at once
	osd_ticks_t const start = osd_ticks();
	{
		frame_watchdog waiting;
	}
	EXPECT_LT(osd_ticks() - start, osd_ticks_per_second());
}

TEST(FrameWatchdogDeathTest, NoFramesEndTheProcess)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// Runs in a child process. If the watchdog failed to act, exit(0) after 5 s would give the
	// wrong code.
	EXPECT_EXIT(
			{
				frame_watchdog watchdog;
				watchdog.set_timeout(1);
				std::this_thread::sleep_for(std::chrono::seconds(5));
				std::exit(0);
			},
			testing::ExitedWithCode(255), "Terminating due to watchdog timeout\n");
}

} // anonymous namespace
