// The video manager on a fake host clock: the frame sequence in order, idle
// frames, throttling against real time, frame skipping, speed measurement
// and its texts, the "seconds_to_run" stop and the refresh-rate speed.

#include "emu/device_test_support.h"
#include "emu/bare_root_device.h"

#include "display/video.h"
#include "input/input.h"
#include "render/render.h"
#include "runtime/main.h"
#include "screen.h"
#include "ui/uimain.h"

#include "osdepend.h"
#include "emu/machine_builder.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(VIDEOTEST_ROOT, vorn_test::bare_root_device, "videotest_root", "Video Manager Test System")

namespace {

using devtest::output_capture;

game_driver const s_video_driver{
	VIDEOTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "videotest" };

constexpr attoseconds_t FRAME = ATTOSECONDS_PER_SECOND / 60;

std::vector<std::string> g_events;

// while set, each reader of the controls in a frame's update notes the
// frame's reads it runs in (0: none)
input_manager *g_input = nullptr;
std::vector<u64> g_reads;

// a read that takes the last frame's poll and no new one
constexpr u64 LAST_POLL = ~u64(0);

void note_reads()
{
	if (g_input)
		g_reads.push_back(g_input->reads_last_poll() ? LAST_POLL : g_input->frame_reads());
}

class test_osd : public osd_interface
{
public:
	void init_machine(running_machine &machine) override { }
	void frame_update(bool skip_redraw) override { g_events.push_back(skip_redraw ? "host frame (skip)" : "host frame"); }
	void poll_input() override { g_events.push_back("poll input"); note_reads(); }
};

class test_ui : public ui_manager
{
public:
	void frame_update() override { g_events.push_back("ui frame"); note_reads(); }
};

class test_manager : public machine_manager
{
public:
	using machine_manager::machine_manager;
	ui_manager *create_user_interface(running_machine &machine) override { return &m_ui; }
	bool lua_frame_done() override { g_events.push_back("lua frame done"); note_reads(); return m_scripted; }
	void lua_periodic() override { g_events.push_back("lua periodic"); note_reads(); }

	bool m_scripted = false;
	test_ui m_ui;
};

// a host clock in nanoseconds whose sleeps pass exactly the time asked
struct fake_clock
{
	// 0 would stand for "no speed window yet"
	s64 now = 1'000'000'000;
	std::vector<s64> sleeps;

	video_manager::host_clock clock()
	{
		return video_manager::host_clock{
			[this] () { return now; },
			[] () -> s64 { return 1'000'000'000; },
			[this] (s64 ticks) { sleeps.push_back(ticks); now += ticks; } };
	}
};

class VideoManagerTest : public devtest::config_test
{
protected:
	VideoManagerTest() { g_events.clear(); g_reads.clear(); }
	~VideoManagerTest() override { g_input = nullptr; }

	// a machine with one 60 Hz screen whose update reports a change unless
	// told otherwise
	running_machine &build(std::vector<std::string> const &arguments = { }, bool with_screen = true)
	{
		if (!arguments.empty())
		{
			std::vector<std::string> args{ "vorn" };
			args.insert(args.end(), arguments.begin(), arguments.end());
			m_options.parse_arguments(args, OPTION_PRIORITY_CMDLINE);
		}
		build_system([this, with_screen] (machine_config &config, device_t &owner) {
			if (!with_screen)
				return;
			auto &screen = devtest::add_device<screen_device>(config, owner, "screen", SCREEN);
			screen.set_refresh(m_frame).set_size(320, 240).set_visible_area(0, 319, 0, 239);
			screen.set_screen_update(screen_update_rgb32_delegate([this] (screen_device &, bitmap_rgb32 &, pixel_rect const &) -> u32 {
				g_events.push_back("screen update");
				return m_update_result;
			}, "test::update"));
		}, s_video_driver);
		m_manager = std::make_unique<test_manager>(m_options, m_osd);
		m_machine = vorn_test::machine_builder(*m_config).manager(*m_manager).start();
		m_machine->soft_reset(0);
		m_target = m_machine->render().create_target(0);
		video().set_host_clock(m_clock.clock());
		return *m_machine;
	}

	video_manager &video() { return m_machine->video(); }

	void run_until(attotime const &when)
	{
		bool reached = false;
		scheduler_timer &stop = m_machine->scheduler().allocate_timer(timer_expired_delegate([&reached] (s32) { reached = true; }, "test::stop"));
		stop.arm(when - m_machine->scheduler().current_time());
		while (!reached)
			m_machine->scheduler().run_timeslice();
	}

	test_osd m_osd;
	std::unique_ptr<test_manager> m_manager;
	std::unique_ptr<running_machine> m_machine;
	render_target *m_target = nullptr;
	fake_clock m_clock;
	u32 m_update_result = 0;
	attoseconds_t m_frame = FRAME;
};

TEST_F(VideoManagerTest, FrameSequenceInOrder)
{
	build({ "-nothrottle" });
	EXPECT_TRUE(video().speed_factor() == 1000);
	g_events.clear();
	run_until(attotime(0, FRAME + 1));
	EXPECT_EQ((std::vector<std::string>{ "screen update", "ui frame", "lua frame done", "host frame", "poll input", "lua periodic" }), g_events);

	// from the debugger: no frame notifiers, no skip decisions, a redraw
	g_events.clear();
	video().frame_update(true);
	EXPECT_EQ((std::vector<std::string>{ "screen update", "ui frame", "lua frame done", "host frame", "poll input", "lua periodic" }), g_events);
}

// Every reader of the controls in one frame's update sees one host poll,
// the one after the pacing wait, so that a key pressed during the wait
// reaches the ports in this frame: the interface, which reads its in-game
// keys as it draws, and the scripts' frame hook come before the wait and
// read the last frame's poll without taking one; the host's poll, the
// scripts' periodic work and the frame notifiers (the ports) after it are
// all in one frame's reads, which look at the host's clock for a poll
// once.  From the debugger there are no frame's reads: each read looks at
// the clock.
TEST_F(VideoManagerTest, EveryReaderOfAFrameSeesOnePoll)
{
	running_machine &machine = build();
	g_input = &machine.input();
	for (int frame = 1; frame <= 3; ++frame)
	{
		g_reads.clear();
		run_until(attotime(0, frame * FRAME + 1));
		// the interface, the scripts' frame hook, the host's poll, the
		// scripts' periodic work (the frame notifiers come right after it)
		ASSERT_EQ(4U, g_reads.size()) << "frame " << frame;
		EXPECT_EQ(LAST_POLL, g_reads[0]) << "frame " << frame;
		EXPECT_EQ(LAST_POLL, g_reads[1]) << "frame " << frame;
		EXPECT_NE(0U, g_reads[2]) << "frame " << frame;
		EXPECT_NE(LAST_POLL, g_reads[2]) << "frame " << frame;
		EXPECT_EQ(g_reads[2], g_reads[3]) << "frame " << frame;
	}
	u64 const last = g_reads[2];

	g_reads.clear();
	video().frame_update(true);
	EXPECT_EQ((std::vector<u64>{ 0, 0, 0, 0 }), g_reads);

	// the next frame's reads are new ones
	g_reads.clear();
	run_until(attotime(0, 4 * FRAME + 1));
	ASSERT_EQ(4U, g_reads.size());
	EXPECT_GT(g_reads[2], last);
}

TEST_F(VideoManagerTest, IdleFramesSkipThreeRedrawsOfFour)
{
	build({ "-nothrottle" });
	m_update_result = UPDATE_RESULT_UNCHANGED;
	std::vector<bool> skipped;
	for (int frame = 1; frame <= 9; frame++)
	{
		g_events.clear();
		run_until(attotime(0, FRAME * frame + 1));
		for (std::string const &event : g_events)
			if (event.starts_with("host frame"))
				skipped.push_back(event == "host frame (skip)");
	}
	// the first frame still shows the start-up change
	EXPECT_EQ((std::vector<bool>{ false, true, true, true, false, true, true, true, false }), skipped);

	// a scripted frame-done hook keeps every frame
	m_manager->m_scripted = true;
	g_events.clear();
	run_until(attotime(0, FRAME * 10 + 1));
	EXPECT_NE(g_events.end(), std::find(g_events.begin(), g_events.end(), "host frame"));

	// without a display nothing is redrawn for it: three frames of four
	// skip again, the hook running in every one
	m_machine->render().set_no_display(true);
	skipped.clear();
	int hooks = 0;
	for (int frame = 11; frame <= 18; frame++)
	{
		g_events.clear();
		run_until(attotime(0, FRAME * frame + 1));
		for (std::string const &event : g_events)
		{
			if (event.starts_with("host frame"))
				skipped.push_back(event == "host frame (skip)");
			hooks += event == "lua frame done";
		}
	}
	EXPECT_EQ(8, hooks);
	EXPECT_EQ(6, std::count(skipped.begin(), skipped.end(), true));
	EXPECT_EQ(8u, skipped.size());
}

TEST_F(VideoManagerTest, ThrottleKeepsRealTimeWithEmulatedTime)
{
	build();
	s64 const start = m_clock.now;
	for (int frame = 1; frame <= 5; frame++)
		video().throttle_frame(attotime(0, FRAME * frame));
	// the first frame finds more than a second since the clock's start and
	// resynchronises; then one sleep per frame, each a frame long
	ASSERT_EQ(4u, m_clock.sleeps.size());
	EXPECT_NEAR(16'666'666.0, double(m_clock.sleeps[0]), 2.0);
	EXPECT_NEAR(4 * 16'666'666.0, double(m_clock.now - start), 5.0);
}

// However fast the emulation runs (the fake clock moves only while the
// throttle sleeps), a throttled run waits out its emulated time, whether its
// frames change or stay idle (three of four not redrawn) and at a refresh
// rate whose four frames outlast the throttle's 0.1 s resync window
TEST_F(VideoManagerTest, AThrottledRunKeepsRealTimeWhetherOrNotItsFramesAreRedrawn)
{
	struct run_case { int hertz; u32 update_result; };
	for (run_case const each : { run_case{ 60, 0 }, run_case{ 60, UPDATE_RESULT_UNCHANGED }, run_case{ 30, UPDATE_RESULT_UNCHANGED }, run_case{ 24, UPDATE_RESULT_UNCHANGED } })
	{
		SCOPED_TRACE(testing::Message() << each.hertz << " Hz, update result " << each.update_result);
		m_frame = ATTOSECONDS_PER_SECOND / each.hertz;
		m_update_result = each.update_result;
		m_clock = fake_clock();
		build();
		run_until(attotime(0, m_frame / 2));
		s64 const start = m_clock.now;
		int redrawn = 0, idle = 0;
		g_events.clear();
		run_until(attotime(3, m_frame / 2));
		for (std::string const &event : g_events)
		{
			redrawn += (event == "host frame");
			idle += (event == "host frame (skip)");
		}
		// three seconds of frames, each waited for as it comes
		EXPECT_EQ(3 * each.hertz, redrawn + idle);
		EXPECT_NEAR(3e9, double(m_clock.now - start), 1e9 / each.hertz + 1.0);
		if (each.update_result == 0)
			EXPECT_EQ(3 * each.hertz, redrawn);
		else
			EXPECT_NEAR(3.0 * each.hertz / 4, double(redrawn), 1.0);
		m_machine.reset();
		m_manager.reset();
	}
}

// Fast forward draws one frame of twelve, however long the picture has
// stayed the same: the idle frames (three of four not redrawn) leave that
// one alone, wherever their count stands against the frame skip's cycle
// (a frame skip of 1 for a few frames and back to 0 sets the count going
// again, as the keys F9 and F8 do).  Otherwise nothing, the speed text
// neither, would ever be redrawn.
TEST_F(VideoManagerTest, FastForwardDrawsOneFrameOfTwelveOverAStillPicture)
{
	for (int frames_at_1 = 1; frames_at_1 <= 4; frames_at_1++)
	{
		SCOPED_TRACE(testing::Message() << frames_at_1 << " frames at frame skip 1");
		m_clock = fake_clock();
		build();
		m_update_result = UPDATE_RESULT_UNCHANGED;
		run_until(attotime(0, FRAME * 30 + FRAME / 2));
		video().choose_frameskip(1);
		run_until(attotime(0, FRAME * (30 + frames_at_1) + FRAME / 2));
		video().choose_frameskip(0);
		run_until(attotime(0, FRAME * 40 + FRAME / 2));
		// the frame under way was planned without the skip
		video().set_fastforward(true);
		run_until(attotime(0, FRAME * 41 + FRAME / 2));
		g_events.clear();
		run_until(attotime(0, FRAME * (41 + 48) + FRAME / 2));
		EXPECT_EQ(4, std::count(g_events.begin(), g_events.end(), "host frame"));
		EXPECT_EQ(44, std::count(g_events.begin(), g_events.end(), "host frame (skip)"));
		m_machine.reset();
		m_manager.reset();
	}
}

TEST_F(VideoManagerTest, HalfSpeedCountsEmulatedTimeDouble)
{
	build({ "-speed", "0.5" });
	EXPECT_EQ(500u, video().speed_factor());
	video().throttle_frame(attotime(0, FRAME));
	m_clock.sleeps.clear();
	video().throttle_frame(attotime(0, FRAME * 2));
	video().throttle_frame(attotime(0, FRAME * 3));
	ASSERT_EQ(2u, m_clock.sleeps.size());
	EXPECT_NEAR(2 * 16'666'666.0, double(m_clock.sleeps[0]), 3.0);
	EXPECT_NEAR(2 * 16'666'666.0, double(m_clock.sleeps[1]), 3.0);
}

TEST_F(VideoManagerTest, ThrottleResynchronisesInsteadOfCatchingUp)
{
	build();
	video().throttle_frame(attotime(0, FRAME));
	m_clock.sleeps.clear();

	// more than a second of real time passes (a debugger stop)
	m_clock.now += 3'000'000'000;
	video().throttle_frame(attotime(0, FRAME * 2));
	EXPECT_TRUE(m_clock.sleeps.empty());
	// the next frame waits one frame again, with no burst of catching up
	video().throttle_frame(attotime(0, FRAME * 3));
	ASSERT_EQ(1u, m_clock.sleeps.size());
	EXPECT_NEAR(16'666'666.0, double(m_clock.sleeps[0]), 2.0);

	// an emulated jump of more than 0.1 s resynchronises too
	m_clock.sleeps.clear();
	video().throttle_frame(attotime(1, 0));
	EXPECT_TRUE(m_clock.sleeps.empty());
}

TEST_F(VideoManagerTest, AutomaticFrameSkipping)
{
	build();
	video().choose_frameskip(-1);
	EXPECT_EQ(-1, video().frameskip());

	// measured at 70% of the target: the level rises by 2 at once
	video().measure_speed(attotime::zero);
	m_clock.now += 428'571'429;
	video().measure_speed(attotime(0, ATTOSECONDS_PER_SECOND / 10 * 3));
	EXPECT_NEAR(0.7, video().speed_percent(), 0.001);
	video().adapt_frameskip();
	EXPECT_EQ(2, video().frameskip_level());
	// the level decides which of the 12 frames are drawn: level 2 skips 5 and 11
	std::vector<bool> skips;
	for (int i = 0; i < 12; i++)
	{
		skips.push_back(video().skip_this_frame());
		video().adapt_frameskip();
	}
	EXPECT_EQ((std::vector<bool>{ false, false, false, false, true, false, false, false, false, false, true, false }), skips);

	video().choose_frameskip(25);
	EXPECT_EQ(10, video().frameskip());
	video().choose_frameskip(4);
	video().choose_frameskip(-1);
	EXPECT_EQ(0, video().frameskip_level());
	EXPECT_TRUE(video().auto_frameskip());
}

TEST_F(VideoManagerTest, StatusTexts)
{
	build();
	EXPECT_EQ("skip 0/10 100%", video().speed_status_text());
	video().choose_frameskip(-1);
	EXPECT_EQ("auto 0/10 100%", video().speed_status_text());
	video().set_fastforward(true);
	EXPECT_EQ("fast  100%", video().speed_status_text());
	m_machine->enter_pause();
	EXPECT_EQ("paused", video().speed_status_text());
}

TEST_F(VideoManagerTest, SecondsToRunStopsWithTheAverageSpeed)
{
	// the run ends with a snapshot: keep it in a folder of the test's own
	vorn_test::scratch_folder snaps;
	build({ "-nothrottle", "-seconds_to_run", "2", "-snapshot_directory", snaps.path() });
	// real time follows emulated time exactly: full speed
	video().set_host_clock(video_manager::host_clock{
		[this] () -> s64 { attotime const now = m_machine->scheduler().current_time(); return 1'000'000'000 + now.attoseconds() / 1'000'000'000 + s64(now.seconds()) * 1'000'000'000; },
		[] () -> s64 { return 1'000'000'000; },
		[] (s64) { } });
	while (!m_machine->exit_pending())
		m_machine->scheduler().run_timeslice();
	EXPECT_EQ(2, m_machine->time().seconds());

	output_capture capture;
	video().report_average_speed();
	EXPECT_EQ("Average speed: 100.00% (1 seconds)\n", capture.text(OSD_OUTPUT_CHANNEL_INFO));
}

TEST_F(VideoManagerTest, SecondsToRunEndsOnTimeThroughIdleFrames)
{
	// a picture that never changes leaves three frames of four unredrawn;
	// the run still ends with the first frame of its last second
	// (at 50 Hz the last second starts at each place of the cycle of four)
	m_frame = ATTOSECONDS_PER_SECOND / 50;
	for (char const *seconds : { "1", "2", "3", "4" })
	{
		SCOPED_TRACE(seconds);
		vorn_test::scratch_folder snaps;
		build({ "-nothrottle", "-seconds_to_run", seconds, "-snapshot_directory", snaps.path() });
		m_update_result = UPDATE_RESULT_UNCHANGED;
		while (!m_machine->exit_pending())
			m_machine->scheduler().run_timeslice();
		EXPECT_EQ(std::atoi(seconds), m_machine->time().seconds());
		EXPECT_LT(m_machine->time().attoseconds(), m_frame);
		// the machine goes before the next build replaces the devices it uses
		m_machine.reset();
		m_manager.reset();
	}
}

TEST_F(VideoManagerTest, RefreshSpeedFollowsTheHostDisplay)
{
	build({ "-refreshspeed", "-verbose" });
	m_target->set_max_update_rate(60);
	output_capture capture;
	video().adjust_speed_to_refresh();
	EXPECT_EQ(995u, video().speed_factor());
	EXPECT_EQ("Adjusting target speed to 99.5% (hw=60.00Hz, game=60.00Hz, adjusted=59.70Hz)\n", capture.verbose());
}

TEST_F(VideoManagerTest, ASystemWithoutScreensStillGetsFrames)
{
	build({ "-nothrottle" }, false);
	g_events.clear();
	run_until(attotime(0, 3 * FRAME + 1));
	EXPECT_EQ(3, std::count(g_events.begin(), g_events.end(), "host frame"));
}

} // anonymous namespace
