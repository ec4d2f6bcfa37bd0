// The V9938 keeps a bitmap row whose inputs have not changed since it was
// drawn.  These tests drive two machines through the same random changes:
// "kept" as it runs, "fresh" with every line forced to be drawn anew (its
// palette entry 0 rewritten with the same colour before each line), and
// compare the frame bitmaps and the status registers frame by frame.

#include "v9938_test_system.h"
#include "render/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>

using v9938_test::machine;
using v9938_test::settings;

namespace {

// changes R#7 and back, and rewrites palette entry 0 with the colour the
// test gave it: the picture is the same, but the chip has to draw the next
// line again (two ways, so that neither alone decides it)
void force_redraw(machine &m)
{
	u8 const r7 = m.vdp.control_register(7);
	m.reg_w(7, r7 ^ 1);
	m.reg_w(7, r7);
	m.reg_w(16, 0);
	m.palette_w(0x11);
	m.palette_w(0x02);
}

// the first differing bitmap row, or -1
int first_different_row(machine &a, machine &b)
{
	bitmap_rgb32 const &x = a.vdp.frame_bitmap(), &y = b.vdp.frame_bitmap();
	if (x.width() != y.width() || x.height() != y.height())
		return -2;
	for (int row = 0; row < x.height(); row++)
		if (std::memcmp(&x.pix(row), &y.pix(row), x.width() * sizeof(u32)) != 0)
			return row;
	return -1;
}

// the display on in GRAPHIC 4, page 0 filled with bytes from `random`
void show_random_graphic4(machine &m, std::mt19937 &random)
{
	std::vector<u8> vram(0x8000);
	for (u8 &b : vram)
		b = u8(random());
	m.vram_fill(0, vram);
	m.reg_w(0, 0x06);                    // GRAPHIC 4
	m.reg_w(1, 0x40);
	m.reg_w(2, 0x1f);
}

struct pair_of_machines
{
	explicit pair_of_machines(settings const &s) : kept(s), fresh(s) { }

	template <typename Action> void both(Action &&action) { action(kept); action(fresh); }

	// one video line on each; the fresh machine draws it anew
	void line()
	{
		kept.vdp.step_line();
		force_redraw(fresh);
		fresh.vdp.step_line();
	}

	machine kept;
	machine fresh;
};

struct scenario
{
	char const *name;
	u8 r0, r1;
	bool v9958;
};

// the display registers a change may hit (R#25 to R#27 on the V9958 only)
constexpr int display_registers[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 18, 19, 23, 25, 26, 27 };

TEST(V9938Redraw, KeptRowsMatchRowsDrawnAnewInEveryMode)
{
	static scenario const scenarios[] = {
		{ "TEXT 1", 0x00, 0x10, false }, { "MULTICOLOR", 0x00, 0x08, false }, { "GRAPHIC 1", 0x00, 0x00, false },
		{ "GRAPHIC 2", 0x02, 0x00, false }, { "GRAPHIC 3", 0x04, 0x00, false }, { "GRAPHIC 4", 0x06, 0x00, false },
		{ "GRAPHIC 5", 0x08, 0x00, false }, { "GRAPHIC 6", 0x0a, 0x00, false }, { "GRAPHIC 7", 0x0e, 0x00, false },
		{ "TEXT 2", 0x04, 0x10, false }, { "UNKNOWN", 0x02, 0x10, false }, { "GRAPHIC 7 YJK", 0x0e, 0x00, true } };

	for (scenario const &sc : scenarios)
	{
		SCOPED_TRACE(sc.name);
		settings s;
		s.vram_size = 0x20000;
		s.v9958 = sc.v9958;
		pair_of_machines p(s);
		std::mt19937 random(std::hash<std::string>()(sc.name) & 0xffff);
		auto const pick = [&random] (u32 n) { return u32(random() % n); };

		// random VRAM, a fixed colour 0, 32 sprites near the top of the
		// screen, then the mode with its tables spread over VRAM
		std::vector<u8> vram(0x20000);
		for (u8 &b : vram)
			b = u8(random());
		p.both([&] (machine &m)
		{
			m.vram_fill(0, vram);
			m.reg_w(16, 0);
			m.palette_w(0x11);
			m.palette_w(0x02);
			m.reg_w(0, sc.r0);
			m.reg_w(1, sc.r1 | 0x40 | 0x02);
			m.reg_w(2, 0x1f);
			m.reg_w(3, 0xff);
			m.reg_w(4, 0x03);
			m.reg_w(5, 0xef);
			m.reg_w(6, 0x0f);
			m.reg_w(7, 0xf4);
			m.reg_w(13, 0x21);
			if (sc.v9958)
				m.reg_w(25, 0x08);
		});

		for (int frame = 0; frame < 12; frame++)
		{
			SCOPED_TRACE("frame " + std::to_string(frame));
			// every third frame changes nothing, so kept rows are shown
			int const changes = (frame % 3 == 2) ? 0 : int(pick(6));
			std::vector<int> at(changes);
			for (int &line : at)
				line = int(pick(262));
			for (int line = 0; line < 262; line++)
			{
				for (int c = 0; c < changes; c++)
				{
					if (at[c] != line)
						continue;
					u32 const what = pick(7);
					u32 const address = pick(0x20000);
					u8 const value = u8(random());
					int const reg = display_registers[pick(std::size(display_registers))];
					int const entry = int(pick(16));
					p.both([&] (machine &m)
					{
						switch (what)
						{
						case 0: m.vram_fill(address, { value, u8(value ^ 0x5a), u8(value + 1) }); break;
						case 1: m.vram_set(address, value); break;
						case 2:
							// R#9: no PAL switch here, the frame length stays
							if (reg == 1)
								m.reg_w(1, (value & 0x03) | 0x40 | sc.r1);
							else
								m.reg_w(reg, reg == 9 ? (value & ~0x02) : value);
							break;
						case 3: if (entry != 0) { m.reg_w(16, entry); m.palette_w(value); m.palette_w(value >> 4); } break;
						case 4: (void)m.status(0); break;    // clears the sprite flags
						case 5:
							// a rectangle filled by the command engine
							m.reg_w(36, value); m.reg_w(37, 0); m.reg_w(38, value & 0x7f); m.reg_w(39, 0);
							m.reg_w(40, 40); m.reg_w(41, 0); m.reg_w(42, 20); m.reg_w(43, 0);
							m.reg_w(44, value ^ 0xff); m.reg_w(45, 0); m.reg_w(46, 0xc0);
							break;
						case 6: m.reg_w(23, value); break;
						}
					});
				}
				p.line();
			}
			EXPECT_EQ(-1, first_different_row(p.kept, p.fresh));
			for (int reg : { 0, 1, 2, 3, 4, 5, 6 })
				EXPECT_EQ(p.fresh.vdp.status_register(reg), p.kept.vdp.status_register(reg)) << "S#" << reg;
		}
	}
}

// changes the chip does not make itself: a switch to PAL and back (a new
// bitmap), interlace with alternating pages, and a state load
TEST(V9938Redraw, NewBitmapsInterlaceAndStateLoadsAreDrawnAgain)
{
	settings s;
	s.vram_size = 0x20000;
	pair_of_machines p(s);
	// whole frames; the first differing row of any of them, or -1
	auto const frames = [&p] (int count)
	{
		int different = -1;
		for (int f = 0; f < count; f++)
		{
			for (int line = 0, height = p.kept.vdp.frame_bitmap().height() / 2; line < height; line++)
				p.line();
			if (different == -1)
				different = first_different_row(p.kept, p.fresh);
		}
		return different;
	};
	std::vector<u8> page0(0x8000), page1(0x8000);
	for (std::size_t i = 0; i < page0.size(); i++)
	{
		page0[i] = u8(i * 7 + (i >> 9));
		page1[i] = u8(i * 13 + 5);
	}
	p.both([&] (machine &m)
	{
		m.reg_w(16, 0);
		m.palette_w(0x11);
		m.palette_w(0x02);
		m.vram_fill(0, page0);
		m.vram_fill(0x8000, page1);
		m.reg_w(0, 0x06);                    // GRAPHIC 4
		m.reg_w(1, 0x40);
		m.reg_w(2, 0x3f);                    // page 1 on odd fields
		m.reg_w(8, 0x02);
	});
	EXPECT_EQ(-1, frames(2));

	// a colour changed on its own, with nothing else written
	p.both([] (machine &m) { m.reg_w(16, 5); m.palette_w(0x70); m.palette_w(0x07); });
	EXPECT_EQ(-1, frames(2));

	p.both([] (machine &m) { m.reg_w(9, 0x04); });       // pages alternate by field
	EXPECT_EQ(-1, frames(3));

	p.both([] (machine &m) { m.reg_w(9, 0x0c); });       // interlace, EO
	EXPECT_EQ(-1, frames(3));

	p.both([] (machine &m) { m.reg_w(9, 0x02); });       // PAL
	EXPECT_EQ(-1, frames(3));
	EXPECT_EQ(626, p.kept.vdp.frame_bitmap().height());
	p.both([] (machine &m) { m.reg_w(9, 0x00); });       // back to NTSC
	EXPECT_EQ(-1, frames(3));
	EXPECT_EQ(524, p.kept.vdp.frame_bitmap().height());

	// a state saved now, loaded after the picture has changed everywhere
	std::vector<u8> const state = p.kept.save_state();
	ASSERT_FALSE(state.empty());
	p.kept.vram_fill(0x8000, page0);
	ASSERT_NE(-1, frames(1));
	ASSERT_EQ(state_result::ok, p.kept.load_state(state));
	EXPECT_EQ(-1, frames(1));
}

// Frames nobody watches are not drawn, and the bitmap keeps what it showed.
// A display that starts showing the screen in the middle of a frame, which
// it shows from the end of that frame, gets the picture at once when
// nothing the chip draws changed since the last frame it drew; after a
// change, from the first frame the chip draws whole.  (A consumer that may
// look at a moment nothing announces has the frames the chip kept drawn
// when it comes: the consumers' program test checks it.)
TEST(V9938Redraw, APictureUnchangedSinceItWasDrawnIsThereAtOnce)
{
	for (bool const changed : { false, true })
	{
		SCOPED_TRACE(changed ? "changed while unwatched" : "unchanged while unwatched");
		settings s;
		s.vram_size = 0x20000;
		machine watched(s), looking(s);
		std::mt19937 random(99);
		std::vector<u8> vram(0x4000);
		for (u8 &b : vram)
			b = u8(random());
		for (machine *m : { &watched, &looking })
		{
			m->vram_fill(0, vram);
			m->reg_w(0, 0x00);               // GRAPHIC 1, display on, sprites off
			m->reg_w(1, 0x40);
			m->reg_w(2, 0x06);
			m->reg_w(3, 0x80);
			m->reg_w(4, 0x00);
			m->reg_w(7, 0xf4);
			m->reg_w(8, 0x02);
			m->frames(2);
		}
		ASSERT_EQ(-1, first_different_row(watched, looking));
		looking.running.render().set_no_display(true);
		for (machine *m : { &watched, &looking })
		{
			m->frames(2);
			m->to_scanline(60);
			if (changed)
				m->reg_w(7, 0xf6);
			m->frames(1);
			m->to_scanline(120);
		}
		looking.running.render().set_no_display(false);
		if (changed)
			EXPECT_NE(-1, first_different_row(watched, looking));
		else
			EXPECT_EQ(-1, first_different_row(watched, looking));
		screen_device &screen = *looking.screen;
		bitmap_rgb32 update(screen.width(), screen.height());
		looking.vdp.screen_update(screen, update, screen.visible_area());
		if (!changed)
		{
			EXPECT_EQ(-1, first_different_row(watched, looking)) << "after the screen's first update";
		}
		for (machine *m : { &watched, &looking })
			m->frames(2);
		EXPECT_EQ(-1, first_different_row(watched, looking));
	}
}

// The screen shows one of its two frame bitmaps while the other is drawn,
// and rows the chip has not drawn again are not copied again: each of the
// two must still get every row that changed since it last got one, also
// across frames the screen keeps because nothing in them changed.
// Changes come on alternate frames, so a change lands while one bitmap is
// shown and must reach the other a frame later; a switch to PAL gives the
// screen new bitmaps.
TEST(V9938Redraw, BothFrameBitmapsOfTheScreenFollowThePicture)
{
	settings s;
	s.vram_size = 0x20000;
	machine m(s);
	ASSERT_NE(nullptr, m.running.render().create_target(0));
	screen_device &screen = *m.screen;

	std::mt19937 random(1234);
	show_random_graphic4(m, random);

	// the rows of the visible area where the screen's bitmap being drawn
	// differs from the chip's, after the screen has drawn the frame
	auto const stale_rows = [&] ()
	{
		screen.render_up_to_line(screen.visible_area().max_y);
		auto const &drawn = static_cast<bitmap_rgb32 const &>(*screen.curbitmap());
		bitmap_rgb32 const &chip = m.vdp.frame_bitmap();
		pixel_rect const area = screen.visible_area();
		int const width = std::min({ area.max_x, drawn.width() - 1, chip.width() - 1 }) - area.min_x + 1;
		int stale = 0;
		for (int y = area.min_y; y <= std::min({ area.max_y, drawn.height() - 1, chip.height() - 1 }); y++)
			if (std::memcmp(&drawn.pix(y, area.min_x), &chip.pix(y, area.min_x), width * sizeof(u32)) != 0)
				stale++;
		int const drawing = screen.draw_index();
		bool const changed = screen.submit_frame_quad();
		EXPECT_EQ(changed, drawing != screen.draw_index()) << "a new frame swaps the bitmaps, only a new one";
		screen.restart_partial_updates();
		return std::pair(stale, changed);
	};

	for (int frame = 0; frame < 12; frame++)
	{
		SCOPED_TRACE("frame " + std::to_string(frame));
		if (frame == 6)
			m.reg_w(9, 0x02);                // PAL: a new frame geometry
		if (frame % 2 == 0)
			for (int change = 0; change < 4; change++)
				m.vram_fill(u32(random() % 0x6a00), { u8(random()), u8(random()), u8(random()) });
		m.frames(1);
		auto const [stale, changed] = stale_rows();
		EXPECT_EQ(0, stale);
		// the frames of the changes are new ones; between them the bitmap
		// drawn catches up and then holds the picture shown
		if (frame % 2 == 0)
		{
			EXPECT_TRUE(changed);
		}
	}
}

// A frame that changes nothing visible leaves the screen showing the frame
// it was given before: the update reports it unchanged, the screen keeps
// its bitmaps, and the bitmap shown still holds the chip's picture.  Each
// kind of change makes the next frame a new one, and once both of the
// screen's bitmaps hold it the frames are unchanged again.
TEST(V9938Redraw, OnlyAChangedPictureIsANewFrame)
{
	settings s;
	s.vram_size = 0x20000;
	machine m(s);
	ASSERT_NE(nullptr, m.running.render().create_target(0));
	screen_device &screen = *m.screen;

	std::mt19937 random(77);
	show_random_graphic4(m, random);
	m.reg_w(7, 0x04);

	// one frame through the screen: whether it was a new one, and checks
	// that the bitmap shown holds what the chip drew
	auto const frame = [&] ()
	{
		m.frames(1);
		screen.render_up_to_line(screen.visible_area().max_y);
		int const drawing = screen.draw_index();
		bool const changed = screen.submit_frame_quad();
		EXPECT_EQ(changed, drawing != screen.draw_index()) << "a new frame swaps the bitmaps, only a new one";
		screen.restart_partial_updates();
		auto const &shown = static_cast<bitmap_rgb32 const &>(*screen.texture(screen.show_index())->bitmap());
		bitmap_rgb32 const &chip = m.vdp.frame_bitmap();
		pixel_rect const area = screen.visible_area();
		int const width = std::min({ area.max_x, shown.width() - 1, chip.width() - 1 }) - area.min_x + 1;
		int stale = 0;
		for (int y = area.min_y; y <= std::min({ area.max_y, shown.height() - 1, chip.height() - 1 }); y++)
			if (std::memcmp(&shown.pix(y, area.min_x), &chip.pix(y, area.min_x), width * sizeof(u32)) != 0)
				stale++;
		EXPECT_EQ(0, stale) << "rows shown that the chip no longer shows";
		return changed;
	};
	// frames until one is unchanged; a picture that keeps changing fails
	auto const settles = [&] ()
	{
		for (int i = 0; i < 4; i++)
			if (!frame())
				return true;
		return false;
	};
	ASSERT_TRUE(settles());
	EXPECT_FALSE(frame());
	EXPECT_FALSE(frame());

	struct change
	{
		char const *name;
		std::function<void ()> apply;
	};
	change const changes[] = {
		{ "one byte of VRAM", [&] { m.vram_fill(0x1234, { 0x5a }); } },
		{ "a palette entry", [&] { m.reg_w(16, 3); m.palette_w(0x70); m.palette_w(0x05); } },
		{ "the border colour", [&] { m.reg_w(7, 0x09); } },
		{ "the mode", [&] { m.reg_w(0, 0x08); } },
		{ "blanking", [&] { m.reg_w(1, 0x00); } },
		{ "the display back on", [&] { m.reg_w(1, 0x40); } },
		{ "the vertical offset", [&] { m.reg_w(23, 0x10); } },
		{ "interlace", [&] { m.reg_w(9, 0x08); } },
		{ "even/odd pages", [&] { m.reg_w(9, 0x0c); } },
		{ "interlace off", [&] { m.reg_w(9, 0x00); } },
	};
	for (change const &c : changes)
	{
		SCOPED_TRACE(c.name);
		c.apply();
		EXPECT_TRUE(frame());
		// interlaced fields and alternating pages are new pictures each
		// frame; anything else is the same picture again
		if (!(m.vdp.control_register(9) & 0x08))
			EXPECT_TRUE(settles());
		else
			for (int i = 0; i < 4; i++)
				frame();
	}

	// a change in a frame the screen did not show is still shown later
	EXPECT_TRUE(settles());
	m.vram_fill(0x2000, { 0xa5, 0x5a });
	m.frames(1);
	screen.restart_partial_updates();
	EXPECT_TRUE(frame());
}

// When the chip has drawn most rows anew, the screen's update swaps the
// chip's bitmap with the screen's instead of copying the rows.  Two
// machines go through the same frames, one swapping and one copying every
// row: the scroll register moves every row in most frames, some frames
// change a few bytes, some nothing; the screen draws in pieces at random
// lines, a reader looks at the bitmap being drawn in the middle of frames,
// and the screen switches to PAL and back.  The screen's two bitmaps, what
// it reads back and the chip's bitmap are the same in both at every step.
TEST(V9938Redraw, ASwappedBitmapShowsWhatACopiedOneShows)
{
	settings s;
	s.vram_size = 0x20000;
	machine swapping(s), copying(s);
	copying.vdp.set_frames_copied(true);
	std::mt19937 random(4321);
	std::vector<u8> vram(0x8000);
	for (u8 &b : vram)
		b = u8(random());
	for (machine *m : { &swapping, &copying })
	{
		ASSERT_NE(nullptr, m->running.render().create_target(0));
		m->vram_fill(0, vram);
		m->reg_w(0, 0x06);                   // GRAPHIC 4
		m->reg_w(1, 0x40);
		m->reg_w(2, 0x1f);
		m->reg_w(8, 0x02);
	}
	auto const same_bitmaps = [] (bitmap_rgb32 const &a, bitmap_rgb32 const &b)
	{
		if (a.width() != b.width() || a.height() != b.height())
			return -2;
		for (int y = 0; y < a.height(); y++)
			if (std::memcmp(&a.pix(y), &b.pix(y), a.width() * sizeof(u32)) != 0)
				return y;
		return -1;
	};
	auto const drawn = [] (machine &m) -> bitmap_rgb32 const & { return static_cast<bitmap_rgb32 const &>(*m.screen->curbitmap()); };
	auto const shown = [] (machine &m) -> bitmap_rgb32 const & { return static_cast<bitmap_rgb32 const &>(*m.screen->texture(m.screen->show_index())->bitmap()); };

	// a renderer keeps what it uploaded by the memory's address and the
	// texture's sequence number: the same pair must always show the same
	// pixels, though memory moves from one of the screen's textures to the
	// other
	std::map<std::pair<void const *, u32>, std::vector<u32>> uploads;
	auto const uploaded_rightly = [&] (screen_device &screen)
	{
		render_texture const &texture = *screen.texture(screen.show_index());
		auto const &pixels = static_cast<bitmap_rgb32 const &>(*texture.bitmap());
		std::vector<u32> picture;
		for (int y = 0; y < pixels.height(); y++)
			picture.insert(picture.end(), &pixels.pix(y), &pixels.pix(y) + pixels.width());
		auto const [kept, added] = uploads.try_emplace(std::pair(pixels.raw_pixptr(0), texture.sequence()), picture);
		return added || kept->second == picture;
	};

	int swapped = 0;
	for (int frame = 0; frame < 40; frame++)
	{
		SCOPED_TRACE("frame " + std::to_string(frame));
		u32 const kind = random() % 4;
		int const piece = int(random() % 200) + 20;
		int const look = int(random() % 240);
		u8 const scroll = u8(random());
		u32 const address = random() % 0x6a00;
		u8 const value = u8(random());
		u32 const x = random() % 544, y = random() % 480;
		void const *const before = &drawn(swapping).pix(0);
		for (machine *m : { &swapping, &copying })
		{
			if (frame == 20)
				m->reg_w(9, 0x02);           // PAL: the screen's bitmaps are resized
			if (frame == 26)
				m->reg_w(9, 0x00);
			if (kind < 2)
				m->reg_w(23, scroll);
			else if (kind == 2)
				m->vram_fill(address, { value, u8(value ^ 0xff) });
			m->lines(1);
			m->to_scanline(piece / 2);
			m->screen->render_up_to_line(piece);
			m->to_scanline(look);
		}
		EXPECT_EQ(copying.screen->pixel(s32(x), s32(y)), swapping.screen->pixel(s32(x), s32(y)));
		EXPECT_EQ(-1, same_bitmaps(drawn(copying), drawn(swapping)));
		for (machine *m : { &swapping, &copying })
		{
			m->to_scanline(0);
			m->screen->render_up_to_line(m->screen->visible_area().max_y);
		}
		EXPECT_EQ(-1, same_bitmaps(drawn(copying), drawn(swapping)));
		if (&drawn(swapping).pix(0) != before)
			swapped++;
		bool const changed = copying.screen->submit_frame_quad();
		EXPECT_EQ(changed, swapping.screen->submit_frame_quad());
		for (machine *m : { &swapping, &copying })
			m->screen->restart_partial_updates();
		EXPECT_EQ(-1, same_bitmaps(shown(copying), shown(swapping)));
		EXPECT_EQ(-1, same_bitmaps(drawn(copying), drawn(swapping)));
		EXPECT_EQ(-1, first_different_row(copying, swapping));
		EXPECT_TRUE(uploaded_rightly(*swapping.screen));
		// a render target whose colours are adjusted through a table gives
		// the texture shown new numbers while it is shown
		for (u32 n = random() % 4; n > 0; n--)
		{
			swapping.screen->texture(swapping.screen->show_index())->next_sequence();
			EXPECT_TRUE(uploaded_rightly(*swapping.screen));
		}
	}
	// most frames moved every row and were swapped
	EXPECT_GE(swapped, 10);
}

} // anonymous namespace
