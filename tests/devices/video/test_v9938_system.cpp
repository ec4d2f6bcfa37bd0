// The V9938 in a small system: a Z80 program sets up "TEXT 1", writes two
// characters and counts frame interrupts; the screen shows the glyphs, and
// a state saved in the middle of a frame continues to the same frames.

#include "memory/emumem.h"
#include "v9938_test_system.h"

#include "z80_programs/text1_frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using v9938_test::machine;

namespace {

constexpr u16 COUNT = z80_program::text1_frames_labels::count;

// text1_frames.asm, from 0x0000
void load_program(machine &m)
{
	for (std::size_t i = 0; i < sizeof(z80_program::text1_frames); i++)
		m.cpu.space(AS_PROGRAM).write_8(offs_t(i), z80_program::text1_frames[i]);
}

// what the screen shows
bitmap_rgb32 screen_picture(machine &m)
{
	bitmap_rgb32 picture(684, 524);
	m.screen->update_bitmap(picture, picture.cliprect());
	return picture;
}

TEST(V9938System, Text1ProgramShowsItsGlyphsAndCountsFrames)
{
	machine m;
	load_program(m);
	m.run_until(attotime::from_msec(500));

	// 59.92 frames a second; the first frame flag comes at line 219
	EXPECT_EQ(30, m.cpu.space(AS_PROGRAM).read_8(COUNT));
	EXPECT_EQ(0, m.vdp.interrupt_state());

	bitmap_rgb32 const picture = screen_picture(m);
	u32 const white = m.vdp.pen(15);
	u32 const back = picture.pix(0, 0);
	EXPECT_NE(white, back);
	// display line 0 is video line 26, bitmap rows 52 and 53; the text
	// starts 32 pixels in and each chip pixel is two wide
	for (int row : { 52, 53 })
	{
		for (int x = 32; x < 44; x++)
			EXPECT_EQ(white, picture.pix(row, x)) << "A, x " << x;
		for (int x = 44; x < 54; x++)
			EXPECT_EQ(white, picture.pix(row, x)) << "B, x " << x;
		EXPECT_EQ(back, picture.pix(row, 31));
		EXPECT_EQ(back, picture.pix(row, 54));
		EXPECT_EQ(back, picture.pix(row, 56));
	}
	// 'A' line 1: the first and the sixth pixel
	EXPECT_EQ(white, picture.pix(54, 32));
	EXPECT_EQ(white, picture.pix(54, 33));
	EXPECT_EQ(back, picture.pix(54, 34));
	EXPECT_EQ(back, picture.pix(54, 41));
	EXPECT_EQ(white, picture.pix(54, 42));
	EXPECT_EQ(white, picture.pix(54, 43));
	// glyph line 7 is empty
	EXPECT_EQ(back, picture.pix(52 + 14, 32));
	// nothing outside the 544 visible pixels
	EXPECT_EQ(0u, picture.pix(52, 600));
}

TEST(V9938System, StateSavedMidFrameContinuesToTheSameFrames)
{
	machine m;
	load_program(m);
	m.run_until(attotime::from_msec(250) + attotime::from_usec(4321));
	int const line = m.vdp.scanline();
	EXPECT_GT(line, 10);
	attotime const saved_at = m.running.time();
	std::vector<u8> const state = m.save_state();

	attotime const target = saved_at + attotime::from_msec(100);
	m.run_until(target);
	bitmap_rgb32 const first = screen_picture(m);
	u8 const first_count = m.cpu.space(AS_PROGRAM).read_8(COUNT);

	// something else entirely, then back
	m.run_until(target + attotime::from_msec(37));
	m.reg_w(7, 0x1d);
	ASSERT_EQ(state_result::ok, m.load_state(state));
	EXPECT_EQ(line, m.vdp.scanline());
	m.run_until(target);
	bitmap_rgb32 const second = screen_picture(m);
	EXPECT_EQ(first_count, m.cpu.space(AS_PROGRAM).read_8(COUNT));

	int differences = 0;
	for (int y = 0; y < 524; y++)
		differences += std::memcmp(&first.pix(y), &second.pix(y), 684 * sizeof(u32)) != 0;
	EXPECT_EQ(0, differences);
}

} // anonymous namespace
