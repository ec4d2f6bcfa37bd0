// The V9938's clockwork: the line timer, the frame and line interrupts, the
// blink phase, interlace and the NTSC and PAL screen timing.

#include "v9938_test_system.h"

#include <gtest/gtest.h>

using v9938_test::machine;
using v9938_test::settings;

namespace {

constexpr attoseconds_t NTSC_PERIOD = 16'688'154'612'681'866LL;
constexpr attoseconds_t PAL_PERIOD = 19'936'611'941'065'620LL;

TEST(V9938Timing, ScreenTimingAfterResetAndAfterPal)
{
	for (bool pal_config : { false, true })
	{
		settings s;
		s.pal = pal_config;
		machine m(s);
		ASSERT_NE(nullptr, m.screen);
		// the reset applies the current standard, NTSC, whatever the configuration
		EXPECT_EQ(684, m.screen->width());
		EXPECT_EQ(524, m.screen->height());
		EXPECT_EQ(pixel_rect(0, 543, 10, 475), m.screen->visible_area());
		EXPECT_EQ(NTSC_PERIOD, m.screen->frame_period().as_attoseconds());
		EXPECT_EQ(684, m.vdp.frame_bitmap().width());
		EXPECT_EQ(524, m.vdp.frame_bitmap().height());

		// PAL takes effect at the next frame start
		m.reg_w(9, 0x02);
		m.lines(10);
		EXPECT_EQ(524, m.screen->height());
		m.to_scanline(0);
		EXPECT_EQ(626, m.screen->height());
		EXPECT_EQ(pixel_rect(0, 543, 10, 577), m.screen->visible_area());
		EXPECT_EQ(PAL_PERIOD, m.screen->frame_period().as_attoseconds());
		EXPECT_EQ(626, m.vdp.frame_bitmap().height());
		// a PAL frame has 313 lines
		m.lines(312);
		EXPECT_EQ(312, m.vdp.scanline());
		m.lines(1);
		EXPECT_EQ(0, m.vdp.scanline());
	}
}

TEST(V9938Timing, LineTimerRunsOnceEvery1368Clocks)
{
	machine m;
	// one frame of 262 lines in machine time
	attotime const line = m.vdp.time_of_clocks(1368);
	m.running.scheduler().run_timeslice();
	attotime const start = m.running.time();
	int const first = m.vdp.scanline();
	while (m.running.time() < start + line * 262)
		m.running.scheduler().run_timeslice();
	EXPECT_EQ(first, m.vdp.scanline());
}

TEST(V9938Timing, FrameFlagRisesAtTheEndOfTheActiveDisplay)
{
	struct row { u8 r9; int start; int visible; };
	static row const rows[] = { { 0x00, 26, 192 }, { 0x80, 16, 212 } };
	for (row const &r : rows)
	{
		machine m;
		m.reg_w(9, r.r9);
		m.frames(1);                          // LN takes effect at the frame start
		m.status(0);
		m.to_scanline(r.start);
		EXPECT_EQ(0x40, m.vdp.status_register(2) & 0x40);
		m.lines(1);                           // the first active line clears VR
		EXPECT_EQ(0x00, m.vdp.status_register(2) & 0x40);
		m.to_scanline(r.start + r.visible);
		EXPECT_EQ(0x00, m.vdp.status_register(0) & 0x80);
		m.lines(1);
		EXPECT_EQ(0x80, m.vdp.status_register(0) & 0x80);
		EXPECT_EQ(0x40, m.vdp.status_register(2) & 0x40);
	}
}

TEST(V9938Timing, LineInterruptWithR19)
{
	machine m;
	m.reg_w(19, 100);
	m.frames(1);
	// IE1 clear: FH is set for the matching line only
	m.to_scanline(26 + 100);
	m.lines(1);
	EXPECT_EQ(0x01, m.vdp.status_register(1) & 0x01);
	EXPECT_EQ(0, m.vdp.interrupt_state());
	m.lines(1);
	EXPECT_EQ(0x00, m.vdp.status_register(1) & 0x01);

	// IE1 set: FH stays until S#1 is read, and drives the interrupt
	m.reg_w(0, 0x10);
	m.to_scanline(26 + 100);
	m.lines(1);
	EXPECT_EQ(1, m.vdp.interrupt_state());
	m.lines(20);
	EXPECT_EQ(0x01, m.vdp.status_register(1) & 0x01);
	EXPECT_EQ(0x01, m.status(1) & 0x01);
	EXPECT_EQ(0, m.vdp.interrupt_state());

	// the vertical scroll moves the matching line
	m.reg_w(23, 50);
	m.status(1);
	m.to_scanline(26 + 50);
	m.lines(1);
	EXPECT_EQ(0x01, m.status(1) & 0x01);
}

TEST(V9938Timing, BlinkPhases)
{
	struct row { u8 r13; int on, off; };
	static row const rows[] = { { 0x11, 10, 10 }, { 0x32, 30, 20 } };
	for (row const &r : rows)
	{
		machine m;
		m.reg_w(13, r.r13);
		// how many frames each phase lasts
		std::vector<int> phases;
		int run = 0;
		int last = -1;
		for (int frame = 0; frame < 200; frame++)
		{
			m.frames(1);
			int const now = m.vdp.blink_phase();
			if (now == last)
				run++;
			else
			{
				if (last >= 0)
					phases.push_back(run);
				run = 1;
				last = now;
			}
		}
		ASSERT_GE(phases.size(), 4u);
		// the first phase may be short; later ones alternate exactly
		for (std::size_t i = 1; i + 1 < phases.size(); i += 2)
		{
			EXPECT_EQ(phases[i] + phases[i + 1], r.on + r.off) << int(r.r13);
			EXPECT_TRUE((phases[i] == r.on && phases[i + 1] == r.off) || (phases[i] == r.off && phases[i + 1] == r.on)) << int(r.r13);
		}
	}
	// an off time of 0 keeps the phase at 1, an on time of 0 at 0
	machine m;
	m.reg_w(13, 0x10);
	m.frames(3);
	EXPECT_EQ(1, m.vdp.blink_phase());
	m.reg_w(13, 0x01);
	m.frames(3);
	EXPECT_EQ(0, m.vdp.blink_phase());
}

TEST(V9938Timing, InterlaceDrawsOneRowPerFieldChosenByEo)
{
	machine m;
	m.reg_w(1, 0x40);
	m.reg_w(7, 0x05);
	m.reg_w(9, 0x08);
	m.frames(2);
	// the backdrop through colour 0 has alpha 0: colours without alpha
	u32 const blue = m.vdp.pen(5) & 0xffffff;
	int const s = 40;
	int const eo = (m.vdp.status_register(2) & 0x02) ? 1 : 0;
	// after two fields both rows are drawn
	EXPECT_EQ(blue, m.pixel(2 * s, 100) & 0xffffff);
	EXPECT_EQ(blue, m.pixel(2 * s + 1, 100) & 0xffffff);
	// a new backdrop reaches one row per field
	// (the odd field flag toggles at the blanking start, after line 40)
	m.reg_w(7, 0x06);
	m.frames(1);
	EXPECT_NE(eo, (m.vdp.status_register(2) & 0x02) ? 1 : 0);
	int const drawn = 2 * s + eo;
	u32 const red = m.vdp.pen(6) & 0xffffff;
	EXPECT_EQ(red, m.pixel(drawn, 100) & 0xffffff);
	EXPECT_EQ(blue, m.pixel(drawn ^ 1, 100) & 0xffffff);
	m.frames(1);
	EXPECT_EQ(red, m.pixel(drawn ^ 1, 100) & 0xffffff);
}

TEST(V9938Timing, ClockZeroNeverFires)
{
	settings s;
	s.clock = 0;
	machine m(s);
	m.reg_w(1, 0x60);
	// a tick of our own bounds the timeslices: 50 ms of machine time
	m.running.save().set_registration_open(true);
	scheduler_timer &tick = m.running.scheduler().allocate_timer(timer_expired_delegate([] (s32) { }, "tick"));
	m.running.save().set_registration_open(false);
	tick.arm(attotime::from_msec(1), 0, attotime::from_msec(1));
	while (m.running.time() < attotime::from_msec(50))
		m.running.scheduler().run_timeslice();
	EXPECT_EQ(0, m.vdp.scanline());
	EXPECT_EQ(0, m.vdp.interrupt_state());
	EXPECT_EQ(0u, m.pixel(100, 100));
}

TEST(V9938Timing, WithoutAScreenTheChipKeepsTimeButDrawsNothing)
{
	settings s;
	s.with_screen = false;
	machine m(s);
	EXPECT_FALSE(m.vdp.frame_bitmap().valid());
	m.reg_w(1, 0x60);
	m.to_scanline(230);
	EXPECT_EQ(1, m.vdp.interrupt_state());
	EXPECT_EQ(0x80, m.status(0) & 0x80);
	m.frames(2);
	EXPECT_EQ(0, m.vdp.scanline());
}

} // anonymous namespace
