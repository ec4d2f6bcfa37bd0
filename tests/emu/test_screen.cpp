// The screen device: raw timing and retiming, validity, the beam and its
// timers on a running machine (listeners, scanline ticks, VBLANK, partial
// updates), the frame quad, and timing kept across a state save and load.

#include "emu/device_test_support.h"
#include "emu/bare_root_device.h"

#include "display/video.h"
#include "render/render.h"
#include "runtime/validity.h"
#include "screen.h"

#include "emu/runtime/state_patch.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

DEFINE_DEVICE_TYPE(SCREENTEST_ROOT, vorn_test::bare_root_device, "screentest_root", "Screen Test System")

namespace {

using devtest::output_capture;
using devtest::fatal_text;

game_driver const s_screen_driver{
	SCREENTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "screentest" };
// the same with a system orientation that swaps X and Y
game_driver const s_swapped_driver{
	SCREENTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, ORIENTATION_SWAP_XY, "screenswap" };

// 6 MHz, 400 x 250 in total, 320 x 240 visible
constexpr attoseconds_t FRAME = 16'666'666'666'600'000;
constexpr attoseconds_t LINE = FRAME / 250;
constexpr attoseconds_t PIXEL = FRAME / (250 * 400);

struct clip_record
{
	int min_x, max_x, min_y, max_y;
	bool operator==(clip_record const &) const = default;
};

std::ostream &operator<<(std::ostream &stream, clip_record const &clip)
{
	return stream << "(" << clip.min_x << ".." << clip.max_x << ", " << clip.min_y << ".." << clip.max_y << ")";
}

class ScreenTest : public devtest::machine_test
{
protected:
	// a machine with one screen; the configuration function sets it up
	screen_device &build(std::function<void (screen_device &)> setup, game_driver const &system = s_screen_driver)
	{
		build_machine([this, setup] (machine_config &config, device_t &owner) {
			auto &screen = devtest::add_device<screen_device>(config, owner, "screen", SCREEN);
			screen.set_screen_update(screen_update_rgb32_delegate([this] (screen_device &, bitmap_rgb32 &bitmap, pixel_rect const &clip) -> u32 {
				m_clips.push_back({ clip.min_x, clip.max_x, clip.min_y, clip.max_y });
				bitmap.fill(m_fill, clip);
				return m_update_result;
			}, "test::update"));
			setup(screen);
		}, system);
		return screen();
	}

	// start-up as the running machine does it, headless, with one window
	// showing the screens and no throttling
	void run_machine()
	{
		m_machine->start_machine();
		m_machine->soft_reset(0);
		m_machine->render().create_target(0);
		m_machine->video().set_throttled(false);
	}

	void run_until(attotime const &when)
	{
		bool reached = false;
		scheduler_timer &stop = sched().allocate_timer(timer_expired_delegate([&reached] (s32) { reached = true; }, "test::stop"));
		stop.arm(when - sched().current_time());
		while (!reached)
			sched().run_timeslice();
	}

	screen_device &screen() { return dynamic_cast<screen_device &>(*m_config->root_device().subdevice("screen")); }

	std::vector<clip_record> m_clips;
	u32 m_update_result = 0;
	u32 m_fill = 0xff102030;
};

attotime at(attoseconds_t attoseconds) { return attotime(s32(attoseconds / ATTOSECONDS_PER_SECOND), attoseconds % ATTOSECONDS_PER_SECOND); }


//**************************************************************************
//  CONFIGURATION AND TIMING
//**************************************************************************

TEST_F(ScreenTest, RawTimingFromAPixelClock)
{
	screen_device &s = build([] (screen_device &screen) { screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240); });
	EXPECT_EQ(6'000'000u, s.clock());
	EXPECT_EQ(400, s.width());
	EXPECT_EQ(250, s.height());
	EXPECT_EQ(16'666'666'666'600'000LL, s.refresh_attoseconds());
	EXPECT_EQ(666'666'666'664'000LL, s.vblank_duration());
	EXPECT_EQ(pixel_rect(0, 319, 0, 239), s.visible_area());

	// a horizontal blank start of 0 means the total; blanking lines at the top
	s.set_raw(6'000'000, 400, 16, 0, 524, 10, 476);
	EXPECT_EQ(pixel_rect(16, 399, 10, 475), s.visible_area());
	EXPECT_EQ((s.refresh_attoseconds() / 524) * (524 - 466), s.vblank_duration());
}

TEST_F(ScreenTest, RetimingRecomputesLineAndPixelTimes)
{
	screen_device &s = build([] (screen_device &screen) { screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240); });
	run_machine();
	s.set_timing(684, 524, pixel_rect(0, 543, 10, 475), 16'688'154'612'681'866);
	EXPECT_EQ(16'688'154'612'681'866LL / 524, s.scan_period());
	EXPECT_EQ(16'688'154'612'681'866LL / 358'416, s.pixel_period());
	EXPECT_EQ(58 * s.scan_period(), s.vblank_period());
	EXPECT_EQ(684, s.max_width());

	// the bitmaps follow: the drawn bitmap covers the whole frame
	ASSERT_NE(nullptr, s.curbitmap());
	EXPECT_EQ(684, s.curbitmap()->width());
	EXPECT_EQ(524, s.curbitmap()->height());

	// shrinking keeps the widest width seen
	s.set_timing(400, 250, pixel_rect(0, 319, 0, 239), FRAME);
	EXPECT_EQ(684, s.max_width());
}

TEST_F(ScreenTest, TimingThatCannotBeTimedIsFatal)
{
	screen_device &s = build([] (screen_device &screen) { screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240); });
	run_machine();
	struct bad_timing { int width, height; attoseconds_t period; };
	for (bad_timing const &bad : { bad_timing{ 0, 250, FRAME }, bad_timing{ 400, -1, FRAME }, bad_timing{ 400, 250, 0 }, bad_timing{ 400, 250, -5 }, bad_timing{ 684, 524, 300'000 } })
	{
		std::string const text = fatal_text([&] { s.set_timing(bad.width, bad.height, pixel_rect(0, 10, 0, 10), bad.period); });
		EXPECT_NE(std::string::npos, text.find(":screen")) << text;
	}
	// nothing changed
	EXPECT_EQ(FRAME, s.frame_period_attoseconds());
}

TEST(ScreenRatioTest, ReduceRatio)
{
	struct ratio_case { u32 n, d, rn, rd; };
	for (ratio_case const &c : { ratio_case{ 160, 144, 10, 9 }, ratio_case{ 0, 5, 0, 1 }, ratio_case{ 6, 0, 1, 0 }, ratio_case{ 0, 0, 0, 0 },
			ratio_case{ 640, 480, 4, 3 }, ratio_case{ 17, 13, 17, 13 }, ratio_case{ 0x80000000U, 0x40000000U, 2, 1 } })
	{
		u32 n = c.n, d = c.d;
		reduce_ratio(n, d);
		EXPECT_EQ(c.rn, n) << c.n << "/" << c.d;
		EXPECT_EQ(c.rd, d) << c.n << "/" << c.d;
	}
}

TEST_F(ScreenTest, DisplayAspect)
{
	screen_device &s = build([] (screen_device &screen) { screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240); });
	EXPECT_EQ(std::make_pair(4u, 3u), s.display_aspect());

	s.set_type(SCREEN_TYPE_LCD).set_visible_area(0, 159, 0, 143);
	EXPECT_EQ(std::make_pair(10u, 9u), s.display_aspect());

	s.set_physical_aspect(16, 10);
	EXPECT_EQ(std::make_pair(8u, 5u), s.display_aspect());

	s.set_physical_aspect(0, 0).set_type(SCREEN_TYPE_INVALID);
	EXPECT_EQ("(no error)", fatal_text([&] { s.set_type(SCREEN_TYPE_RASTER).display_aspect(); }));
	s.set_type(SCREEN_TYPE_INVALID);
	EXPECT_EQ(":screen: invalid screen type configured\n", fatal_text([&] { s.display_aspect(); }));
}

TEST_F(ScreenTest, SystemOrientationSwapsTheScreensFlipsFirst)
{
	screen_device &s = build([] (screen_device &screen) {
		screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240).set_orientation(ORIENTATION_FLIP_X);
	}, s_swapped_driver);
	EXPECT_EQ(ORIENTATION_FLIP_Y | ORIENTATION_SWAP_XY, s.orientation());
}

TEST_F(ScreenTest, ValidityMessages)
{
	struct validity_case
	{
		char const *name;
		std::function<void (screen_device &)> setup;
		char const *errors;
		char const *warnings;
	};
	std::vector<validity_case> const cases{
		{ "good", [] (screen_device &s) { }, "", "" },
		{ "no size", [] (screen_device &s) { s.set_size(0, 250); }, "Invalid display dimensions\nInvalid display area\n", "" },
		{ "area outside", [] (screen_device &s) { s.set_visible_area(0, 400, 0, 239); }, "Invalid display area\n", "" },
		{ "no update", [] (screen_device &s) { s.set_screen_update(screen_update_rgb32_delegate()); }, "Missing SCREEN_UPDATE function\n", "" },
		{ "vector variable width", [] (screen_device &s) { s.set_type(SCREEN_TYPE_VECTOR).set_video_flags(SCREEN_FLAG_VARIABLE_WIDTH); }, "Non-raster display cannot have a variable width\n", "" },
		{ "1 Hz", [] (screen_device &s) { s.set_refresh(ATTOSECONDS_PER_SECOND); }, "", "" },
		{ "under 1 Hz", [] (screen_device &s) { s.set_refresh(ATTOSECONDS_PER_SECOND + 1); }, "Invalid (under 1Hz) refresh rate\n", "" },
		{ "no refresh", [] (screen_device &s) { s.set_refresh(0); }, "Invalid (under 1Hz) refresh rate\n", "" },
		{ "palette not needed", [] (screen_device &s) { s.set_palette_tag("nopal"); }, "Screen references non-existent palette tag nopal\n", "Screen does not need palette defined\n" },
		{ "indexed without palette", [] (screen_device &s) {
				s.set_screen_update(screen_update_ind16_delegate([] (screen_device &, bitmap_ind16 &, pixel_rect const &) -> u32 { return 0; }, "test::ind16"));
			}, "Screen does not have palette defined\n", "" },
	};
	for (validity_case const &c : cases)
	{
		screen_device &s = build([&c] (screen_device &screen) {
			screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240);
			c.setup(screen);
		});
		validity_checker checker(m_options, true);
		output_capture capture;
		s.check_validity(checker);
		EXPECT_EQ(c.errors, capture.error()) << c.name;
		EXPECT_EQ(c.warnings, capture.warning()) << c.name;
	}
}


//**************************************************************************
//  THE BEAM ON A RUNNING MACHINE
//**************************************************************************

TEST_F(ScreenTest, BeamPositionAndTimeUntilPosition)
{
	screen_device &s = build([] (screen_device &screen) { screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240); });
	run_machine();

	// a frame starts with VBLANK: the beam is on line 240 at time 0
	EXPECT_EQ(240, s.beam_line());
	EXPECT_EQ(0, s.beam_pixel());
	EXPECT_TRUE(s.vblank());
	EXPECT_EQ(at(10 * LINE), s.time_until_pos(0, 0));
	// the position the beam is on is a whole frame away
	EXPECT_EQ(at(FRAME), s.time_until_pos(240, 0));

	run_until(at((10 + 98) * LINE + 150 * PIXEL));
	EXPECT_EQ(98, s.beam_line());
	EXPECT_EQ(150, s.beam_pixel());
	EXPECT_FALSE(s.vblank());
	EXPECT_EQ(at(2 * LINE - 150 * PIXEL), s.time_until_pos(100, 0));
	EXPECT_EQ(at(FRAME - 108 * LINE - 150 * PIXEL), s.time_until_vblank_start());
	EXPECT_EQ(at(FRAME + 10 * LINE - (10 + 98) * LINE - 150 * PIXEL), s.time_until_vblank_end());
}

TEST_F(ScreenTest, ListenersHearEachEdgeInOrderAndOnce)
{
	screen_device &s = build([] (screen_device &screen) { screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240); });
	std::vector<std::string> heard;
	std::vector<int> line;
	struct listener
	{
		std::vector<std::string> &heard;
		char const *name;
		void on_vblank(screen_device &, bool state) { heard.push_back(std::string(name) + (state ? " on" : " off")); }
	};
	listener one{ heard, "first" }, two{ heard, "second" };
	vblank_state_delegate const first(VORN_FUNC(listener::on_vblank), &one);
	vblank_state_delegate const second(VORN_FUNC(listener::on_vblank), &two);
	s.add_vblank_listener(first);
	s.add_vblank_listener(second);
	s.add_vblank_listener(first);
	EXPECT_EQ(2u, s.vblank_listener_count());
	s.screen_vblank().set([&line] (int state) { line.push_back(state); });
	run_machine();

	run_until(at(FRAME + 1));
	EXPECT_EQ((std::vector<std::string>{ "first on", "second on" }), heard);
	EXPECT_EQ((std::vector<int>{ 1 }), line);
	EXPECT_EQ(0u, s.frame_number());
	EXPECT_EQ(at(FRAME), s.vblank_start_time());
	EXPECT_EQ(at(FRAME + 10 * LINE), s.vblank_end_time());

	run_until(at(FRAME + 10 * LINE + 1));
	EXPECT_EQ((std::vector<std::string>{ "first on", "second on", "first off", "second off" }), heard);
	EXPECT_EQ((std::vector<int>{ 1, 0 }), line);
	EXPECT_EQ(1u, s.frame_number());
}

TEST_F(ScreenTest, ZeroVblankPeriodEndsVblankAtOnce)
{
	screen_device &s = build([] (screen_device &screen) { screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 250); });
	std::vector<bool> heard;
	s.add_vblank_listener(vblank_state_delegate([&heard] (screen_device &, bool state) { heard.push_back(state); }, "test::listener"));
	run_machine();
	EXPECT_EQ(0, s.vblank_period());

	run_until(at(3 * FRAME + 1));
	EXPECT_EQ((std::vector<bool>{ true, false, true, false, true, false }), heard);
	EXPECT_EQ(3u, s.frame_number());
}

TEST_F(ScreenTest, ScanlineTimerVisitsTheVisibleLinesOnly)
{
	std::vector<u32> lines;
	screen_device &s = build([&lines] (screen_device &screen) {
		screen.set_raw(6'000'000, 400, 0, 320, 250, 10, 240);
		screen.scanline().set([&lines] (u32 line) { lines.push_back(line); });
	});
	run_machine();

	// the first tick is line 0; from then on only lines 10 to 239
	run_until(at(2 * FRAME + 30 * LINE + 1));
	std::vector<u32> expected;
	for (u32 line = 0; line <= 239; line++)
		expected.push_back(line);
	for (int frame = 0; frame < 2; frame++)
		for (u32 line = 10; line <= 239; line++)
			expected.push_back(line);
	expected.resize(lines.size());
	EXPECT_EQ(expected, lines);
	EXPECT_EQ(240u + 230u + 11u, lines.size());
	EXPECT_EQ(20u, lines.back());
	EXPECT_EQ(pixel_rect(0, 319, 10, 239), s.visible_area());
}

TEST_F(ScreenTest, NoScanlineTimerWithoutACallbackOrPerLineDrawing)
{
	struct row { char const *name; bool callback; u32 flags; bool timer; };
	static row const rows[] = {
		{ "nothing asked", false, 0, false },
		{ "a callback", true, 0, true },
		{ "drawn per line", false, SCREEN_FLAG_PER_SCANLINE_UPDATE, true } };
	for (row const &r : rows)
	{
		SCOPED_TRACE(r.name);
		screen_device &s = build([&r] (screen_device &screen) {
			screen.set_raw(6'000'000, 400, 0, 320, 250, 10, 240);
			screen.set_video_flags(r.flags);
			if (r.callback)
				screen.scanline().set([] (u32) { });
		});
		run_machine();
		run_until(at(FRAME / 2));
		bool ticking = false;
		device_scheduler &scheduler = s.machine().scheduler();
		for (scheduler_timer *t = scheduler.first_active_timer(); t; t = device_scheduler::next_timer(*t))
			if (t->name() && std::string_view(t->name()) == "screen_device::scanline_tick")
				ticking = true;
		EXPECT_EQ(r.timer, ticking);
	}
}


//**************************************************************************
//  PARTIAL UPDATES
//**************************************************************************

TEST_F(ScreenTest, PartialUpdatesDrawWhatTheBeamPassedOnce)
{
	screen_device &s = build([] (screen_device &screen) { screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240); });
	run_machine();

	run_until(at((10 + 98) * LINE + 150 * PIXEL));
	s.render_up_to_beam();
	s.render_up_to_beam();
	EXPECT_EQ((std::vector<clip_record>{ { 0, 319, 0, 97 }, { 0, 149, 98, 98 } }), m_clips);

	run_until(at((10 + 100) * LINE + 200 * PIXEL));
	s.render_up_to_beam();
	EXPECT_EQ((std::vector<clip_record>{ { 0, 319, 0, 97 }, { 0, 149, 98, 98 }, { 150, 319, 98, 98 }, { 0, 319, 99, 99 }, { 0, 199, 100, 100 } }), m_clips);
	EXPECT_EQ(5u, s.partial_update_count());

	// lines already drawn are ignored; a line past the area draws only to its end
	m_clips.clear();
	EXPECT_FALSE(s.render_up_to_line(99));
	EXPECT_TRUE(s.render_up_to_line(500));
	EXPECT_EQ((std::vector<clip_record>{ { 0, 319, 100, 239 } }), m_clips);
	EXPECT_EQ(501, s.last_partial_scan());

	// the pixels drawn are in the bitmap being drawn
	EXPECT_EQ(0xff102030u, s.pixel(5, 5));
	EXPECT_EQ(0u, s.pixel(-1, 5));
	EXPECT_EQ(0u, s.pixel(400, 5));
}

TEST_F(ScreenTest, FrameEndFinishesTheFrameAndShowsOneQuad)
{
	screen_device &s = build([] (screen_device &screen) { screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240); });
	run_machine();
	s.set_brightness(0x80);

	run_until(at(FRAME + 1));
	// the frame update at VBLANK drew the whole visible area in one call
	EXPECT_EQ((std::vector<clip_record>{ { 0, 319, 0, 239 } }), m_clips);
	render_container &container = *s.container();
	ASSERT_EQ(1u, container.items().count());
	render_container::item const &quad = *container.first_item();
	// the screen's colour dimmed by the brightness, 1/255 per step
	EXPECT_FLOAT_EQ(1.0f, quad.color.a);
	EXPECT_FLOAT_EQ(128.0f / 255.0f, quad.color.r);
	EXPECT_FLOAT_EQ(128.0f / 255.0f, quad.color.g);
	EXPECT_FLOAT_EQ(128.0f / 255.0f, quad.color.b);
	EXPECT_EQ(0x2000u, quad.flags);
	EXPECT_EQ(s.texture(0), quad.texture);
	EXPECT_EQ(1, s.draw_index());
	EXPECT_EQ(0, s.show_index());
	// the screen textures carry the screen's number in their top bits
	EXPECT_EQ((u64(s.unique_id()) << 57) | 1, s.texture(1)->id());

	// an unchanged frame keeps both bitmaps where they are
	m_update_result = UPDATE_RESULT_UNCHANGED;
	run_until(at(2 * FRAME + 1));
	EXPECT_EQ(1, s.draw_index());
	EXPECT_EQ(s.texture(0), container.first_item()->texture);
}

// A resize keeps the pixels of the area the old and new sizes share and is
// black where the bitmaps grow, whether the new size fits their memory (a
// size they had before) or not; a frame bitmap is also black outside the
// visible area its frame was drawn in.  What a frame shows after a resize
// never depends on the sizes before.
TEST_F(ScreenTest, ResizesKeepTheSharedPictureAndAreBlackWhereTheyGrow)
{
	screen_device &s = build([] (screen_device &screen) { screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240); });
	run_machine();
	bitmap_rgb32 own;
	s.add_auto_resized_bitmap(own);
	run_until(at(FRAME + 1));
	pixel_rect const bigger(0, 399, 0, 279);
	// first into new memory, then into memory that held the larger size
	for (int round = 0; round < 2; round++)
	{
		bitmap_rgb32 &frame = *static_cast<bitmap_rgb32 *>(s.curbitmap());
		frame.fill(0xff445566, frame.cliprect());
		frame.fill(m_fill, s.visible_area());
		own.fill(0xff778899);
		s.set_timing(500, 300, bigger, FRAME);
		bitmap_rgb32 &grown = *static_cast<bitmap_rgb32 *>(s.curbitmap());
		ASSERT_EQ(500, grown.width()) << round;
		ASSERT_EQ(300, grown.height()) << round;
		EXPECT_EQ(m_fill, grown.pix(0, 0)) << round;
		EXPECT_EQ(m_fill, grown.pix(239, 319)) << round;
		// outside the area drawn in, and where it grew
		EXPECT_EQ(0u, grown.pix(245, 100)) << round;
		EXPECT_EQ(0u, grown.pix(100, 350)) << round;
		EXPECT_EQ(0u, grown.pix(290, 450)) << round;
		// a device's bitmap that follows the size keeps all it shares
		EXPECT_EQ(0xff778899u, own.pix(245, 350)) << round;
		EXPECT_EQ(0u, own.pix(290, 100)) << round;
		EXPECT_EQ(0u, own.pix(100, 450)) << round;
		grown.fill(0xff445566);
		own.fill(0xff445566);
		s.set_timing(400, 250, pixel_rect(0, 319, 0, 239), FRAME);
	}
}

// A frame whose end came before a resize, handed over only after it with
// the visible area it had, leaves the frame bitmap as handing it over at
// its end and resizing then would have: drawn in that area as far as the
// bitmap reaches, black outside it; and what it drew is made black at the
// next resize that leaves it outside the visible area.
TEST_F(ScreenTest, AFrameTakenLateInItsOwnAreaIsTheFrameTakenBeforeTheResize)
{
	pixel_rect const small(0, 319, 0, 239), big(0, 399, 0, 279);
	struct resize_case { char const *what; int from_w, from_h; pixel_rect from; int to_w, to_h; pixel_rect to; };
	resize_case const cases[] = {
		{ "growing", 400, 250, small, 500, 300, big },
		{ "shrinking", 500, 300, big, 400, 250, small },
	};
	// places inside both areas, inside one only, and outside both
	std::pair<int, int> const places[] = { { 10, 10 }, { 239, 319 }, { 245, 100 }, { 100, 350 }, { 270, 390 }, { 249, 399 } };
	for (resize_case const &c : cases)
	{
		std::vector<u32> in_time, late;
		for (bool taken_late : { false, true })
		{
			screen_device &s = build([] (screen_device &screen) { screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240); });
			run_machine();
			s.set_timing(c.from_w, c.from_h, c.from, FRAME);
			run_until(at(2 * FRAME + 1));
			m_fill = 0xff405060;
			m_clips.clear();
			if (!taken_late)
			{
				s.take_frame();
				s.set_timing(c.to_w, c.to_h, c.to, FRAME);
			}
			else
			{
				s.set_timing(c.to_w, c.to_h, c.to, FRAME);
				s.take_frame_drawn_in(c.from);
			}
			auto const &frame = static_cast<bitmap_rgb32 const &>(*s.texture(s.show_index())->bitmap());
			ASSERT_EQ(c.to_h, frame.height()) << c.what;
			std::vector<u32> &seen = taken_late ? late : in_time;
			for (auto [y, x] : places)
				seen.push_back((y < frame.height() && x < frame.width()) ? frame.pix(y, x) : 1u);
			if (taken_late)
			{
				// the update was asked for the old area, as far as the bitmap reaches
				pixel_rect const drawn = c.from & pixel_rect(0, c.to_w - 1, 0, c.to_h - 1);
				EXPECT_EQ((std::vector<clip_record>{ { drawn.min_x, drawn.max_x, drawn.min_y, drawn.max_y } }), m_clips) << c.what;
				// back to the first size and again: nothing drawn outside the area shown stays
				s.set_timing(c.from_w, c.from_h, c.from, FRAME);
				s.set_timing(c.to_w, c.to_h, c.to, FRAME);
				for (int i = 0; i < 2; i++)
				{
					auto const &kept = static_cast<bitmap_rgb32 const &>(*s.texture(i)->bitmap());
					for (auto [y, x] : places)
					{
						if (y < kept.height() && x < kept.width() && !c.to.contains(x, y))
						{
							EXPECT_EQ(0u, kept.pix(y, x)) << c.what << " bitmap " << i << " at " << x << ", " << y;
						}
					}
				}
			}
		}
		EXPECT_EQ(in_time, late) << c.what;
		// the frame's own area shows it
		EXPECT_EQ(0xff405060u, late[0]) << c.what;
	}
}

TEST_F(ScreenTest, NothingIsDrawnWhenNoTargetShowsTheScreen)
{
	screen_device &s = build([] (screen_device &screen) { screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240); });
	m_machine->start_machine();
	m_machine->soft_reset(0);
	m_machine->video().set_throttled(false);
	run_until(at(50 * LINE));
	EXPECT_FALSE(s.render_up_to_line(30));
	EXPECT_TRUE(m_clips.empty());

	// unless the screen asks to be drawn always
	s.set_video_flags(SCREEN_FLAG_ALWAYS_UPDATE);
	EXPECT_TRUE(s.render_up_to_line(30));
	EXPECT_EQ(1u, m_clips.size());
}

// Frames nobody watches are left undrawn, the moments the screen missed
// them noted; the first consumer of the pixels gets the frames all the
// same: the screen, with no device that keeps what they were drawn from,
// draws them as the consumer comes, from what the machine holds then, into
// both frame bitmaps (the one shown and the one drawn next), and shows
// them.  A consumer that comes while another watches finds the frames
// drawn.
TEST_F(ScreenTest, AFrameLeftUndrawnIsDrawnWhenTheFirstConsumerComes)
{
	screen_device &s = build([] (screen_device &screen) { screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240); });
	run_machine();
	m_machine->render().set_no_display(true);
	run_until(at(3 * FRAME + 1));
	EXPECT_TRUE(m_clips.empty());
	// the last two frame ends: VBLANK begins every frame from time 0
	EXPECT_EQ(at(2 * FRAME), s.missed_frame_ends()[0]);
	EXPECT_EQ(at(3 * FRAME), s.missed_frame_ends()[1]);

	m_fill = 0xff405060;
	consumer_handle first = m_machine->consumers().acquire(consumer_kind::pixels);
	EXPECT_EQ((std::vector<clip_record>{ { 0, 319, 0, 239 }, { 0, 319, 0, 239 } }), m_clips);
	EXPECT_EQ(0xff405060u, s.pixel(10, 10));
	ASSERT_EQ(1u, s.container()->items().count());
	EXPECT_EQ(s.texture(s.show_index()), s.container()->first_item()->texture);
	auto const &shown = static_cast<bitmap_rgb32 const &>(*s.texture(s.show_index())->bitmap());
	EXPECT_EQ(0xff405060u, shown.pix(200, 300));

	m_clips.clear();
	consumer_handle second = m_machine->consumers().acquire(consumer_kind::pixels);
	EXPECT_TRUE(m_clips.empty());

	// watched, the next frame is drawn at its end as any other
	run_until(at(4 * FRAME + 1));
	EXPECT_EQ((std::vector<clip_record>{ { 0, 319, 0, 239 } }), m_clips);
}

TEST_F(ScreenTest, TimingSurvivesAStateSaveAndLoad)
{
	screen_device &s = build([] (screen_device &screen) { screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240); });
	run_machine();
	s.set_timing(684, 524, pixel_rect(0, 543, 10, 475), 16'688'154'612'681'866);
	run_until(at(FRAME / 3));
	m_machine->save().set_registration_open(false);

	std::vector<u8> state(m_machine->save().total_state_size());
	ASSERT_EQ(state_result::ok, m_machine->save().write_to_buffer(state.data(), state.size()));

	s.set_timing(400, 250, pixel_rect(0, 319, 0, 239), FRAME);
	EXPECT_EQ(400, s.width());
	ASSERT_EQ(state_result::ok, m_machine->save().read_from_buffer(state.size(), state.data(), state.data() + state.size()));
	EXPECT_EQ(684, s.width());
	EXPECT_EQ(524, s.height());
	EXPECT_EQ(pixel_rect(0, 543, 10, 475), s.visible_area());
	EXPECT_EQ(16'688'154'612'681'866LL, s.frame_period_attoseconds());
	EXPECT_EQ(16'688'154'612'681'866LL / 524, s.scan_period());
	EXPECT_EQ(58 * s.scan_period(), s.vblank_period());
	// the bitmaps follow the restored geometry
	EXPECT_EQ(524, s.curbitmap()->height());
}

TEST_F(ScreenTest, StatesWithUnusableTimingAreRefused)
{
	screen_device &s = build([] (screen_device &screen) { screen.set_raw(6'000'000, 400, 0, 320, 250, 0, 240); });
	run_machine();
	run_until(at(FRAME / 3));
	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);
	std::vector<u8> const state = state_patch::save(save);

	std::string const screen_name = util::string_format("%s ':screen': ", s.name());
	struct { char const *field; s64 value; std::string message; } const bad[] = {
		{ "m_width", 0, screen_name + "width 0 is outside 1 to 16384" },
		{ "m_height", 1'000'000, screen_name + "height 1000000 is outside 1 to 16384" },
		{ "m_visarea.max_x", 400, screen_name + "visible right edge 400 is outside 0 to 399" },
		{ "m_visarea.min_y", -1, screen_name + "visible top edge -1 is outside 0 to 249" },
		{ "m_last_partial_scan", 251, screen_name + "last updated line 251 is outside 0 to 250" },
		{ "m_scantime", 0, screen_name + util::string_format("frame period %d, line time 0 and pixel time %d attoseconds do not time a 400 x 250 screen", FRAME, PIXEL) },
		{ "m_frame_period", 0, screen_name + util::string_format("frame period 0, line time %d and pixel time %d attoseconds do not time a 400 x 250 screen", LINE, PIXEL) },
		{ "m_vblank_period", -1, screen_name + "VBLANK period -1 attoseconds is not part of a frame" } };
	for (auto const &[field, value, message] : bad)
	{
		auto const [result, error] = state_patch::load(save, state_patch::patched(save, state, state_patch::item_name(save, ":screen", field), value));
		EXPECT_EQ(state_result::read_failed, result) << field;
		EXPECT_EQ(message, error);
		EXPECT_EQ(400, s.width());
		EXPECT_EQ(250, s.curbitmap()->height());
		EXPECT_EQ(LINE, s.scan_period());
	}

	// the machine runs on and draws its frame
	m_clips.clear();
	run_until(at(FRAME + LINE));
	EXPECT_FALSE(m_clips.empty());
}

} // anonymous namespace
