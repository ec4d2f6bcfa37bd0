// The V9938's display: mode selection, the line renderers with their
// borders, scrolling, pages and the V9958's YJK colours, and the sprites.
// Lines are rendered by stepping the line timer by hand; the frame bitmap
// holds every video line twice, at rows 2s and 2s + 1.

#include "v9938_test_system.h"

#include <gtest/gtest.h>

using v9938_test::machine;
using v9938_test::settings;

namespace {

// NTSC without LN: display line 0 is video line 26
constexpr int FIRST_LINE = 26;

settings big_vram(bool v9958 = false)
{
	settings s;
	s.vram_size = 0x20000;
	s.v9958 = v9958;
	return s;
}

// renders display line L and returns its bitmap row
u32 const *show_line(machine &m, int line)
{
	m.to_scanline(FIRST_LINE + line);
	m.lines(1);
	return &m.vdp.frame_bitmap().pix(2 * (FIRST_LINE + line));
}

void set_mode(machine &m, u8 r0, u8 r1)
{
	m.reg_w(0, r0);
	m.reg_w(1, r1 | 0x40);      // display on
}

void fill(machine &m, u32 address, u32 count, u8 value)
{
	m.set_write_address(address);
	for (u32 i = 0; i < count; i++)
		m.data_w(value);
}

// the number of equal pixels at the start and the end of a row
int leading(u32 const *row, u32 colour) { int n = 0; while (n < 544 && row[n] == colour) n++; return n; }
int trailing(u32 const *row, u32 colour) { int n = 0; while (n < 544 && row[543 - n] == colour) n++; return n; }

TEST(V9938Modes, ModeBitsSelectTheTableRow)
{
	struct row { u8 r0, r1; int mode; char const *name; };
	static row const rows[] = {
		{ 0x00, 0x10, v99x8_device::MODE_TEXT1, "TEXT 1" },
		{ 0x00, 0x08, v99x8_device::MODE_MULTI, "MULTICOLOR" },
		{ 0x00, 0x00, v99x8_device::MODE_GRAPHIC1, "GRAPHIC 1" },
		{ 0x02, 0x00, v99x8_device::MODE_GRAPHIC2, "GRAPHIC 2" },
		{ 0x04, 0x00, v99x8_device::MODE_GRAPHIC3, "GRAPHIC 3" },
		{ 0x06, 0x00, v99x8_device::MODE_GRAPHIC4, "GRAPHIC 4" },
		{ 0x08, 0x00, v99x8_device::MODE_GRAPHIC5, "GRAPHIC 5" },
		{ 0x0a, 0x00, v99x8_device::MODE_GRAPHIC6, "GRAPHIC 6" },
		{ 0x0e, 0x00, v99x8_device::MODE_GRAPHIC7, "GRAPHIC 7" },
		{ 0x04, 0x10, v99x8_device::MODE_TEXT2, "TEXT 2" },
		{ 0x02, 0x10, v99x8_device::MODE_UNKNOWN, "UNKNOWN" },     // M1 with M3
		{ 0x0c, 0x00, v99x8_device::MODE_UNKNOWN, "UNKNOWN" },     // M4 with M5
		{ 0x00, 0x18, v99x8_device::MODE_UNKNOWN, "UNKNOWN" } };   // M1 with M2
	machine m;
	for (row const &r : rows)
	{
		set_mode(m, r.r0, r.r1);
		EXPECT_EQ(r.mode, m.vdp.display_mode()) << r.name;
		EXPECT_STREQ(r.name, v99x8_device::mode_name(m.vdp.display_mode()));
	}
}

TEST(V9938Modes, HorizontalAdjustMovesThePictureNotTheRowWidth)
{
	machine m(big_vram());
	set_mode(m, 0x06, 0x00);                 // GRAPHIC 4
	m.reg_w(2, 0x1f);
	m.reg_w(7, 0x04);
	fill(m, 0x0000, 0x8000, 0xff);
	u32 const backdrop = m.vdp.pen(4), white = m.vdp.pen(15);

	struct row { u8 r18; int left, right; };
	static row const rows[] = { { 0x00, 16, 16 }, { 0x07, 2, 30 }, { 0x08, 32, 0 }, { 0x0f, 18, 14 } };
	for (row const &r : rows)
	{
		m.reg_w(18, r.r18);
		u32 const *line = show_line(m, 5);
		EXPECT_EQ(r.left, leading(line, backdrop)) << "R#18 " << int(r.r18);
		EXPECT_EQ(r.right, trailing(line, backdrop)) << "R#18 " << int(r.r18);
		EXPECT_EQ(white, line[r.left]);
		EXPECT_EQ(white, line[543 - r.right]);
	}
}

TEST(V9938Modes, DisplayOffAndRetraceShowTheBorder)
{
	machine m(big_vram());
	set_mode(m, 0x06, 0x00);
	m.reg_w(2, 0x1f);
	m.reg_w(7, 0x06);
	fill(m, 0x0000, 0x8000, 0xff);
	m.reg_w(1, 0x00);                        // display off
	EXPECT_EQ(544, leading(show_line(m, 10), m.vdp.pen(6)));
	m.reg_w(1, 0x40);
	EXPECT_EQ(16, leading(show_line(m, 11), m.vdp.pen(6)));
	// below the active display VR is set: border only
	EXPECT_EQ(544, leading(show_line(m, 200), m.vdp.pen(6)));
}

TEST(V9938Modes, VerticalScrollDirectionDependsOnTheMode)
{
	// GRAPHIC 1 fetches line (L - R#23): scroll 1 shows VRAM line 255
	{
		machine m(big_vram());
		set_mode(m, 0x00, 0x00);
		m.reg_w(2, 0x06);                    // names 0x1800
		m.reg_w(3, 0x80);                    // colours 0x2000
		m.reg_w(4, 0x00);                    // patterns 0x0000
		m.reg_w(7, 0x04);
		fill(m, 0x1800 + 31 * 32, 32, 0x01);     // row 31 of the name table: name 1
		fill(m, 0x0008 + 7, 1, 0xf0);             // pattern 1, line 7: left half set
		fill(m, 0x2000, 1, 0xf5);                 // names 0-7: white on colour 5
		m.reg_w(23, 1);
		u32 const *line = show_line(m, 0);
		EXPECT_EQ(m.vdp.pen(15), line[16]);
		EXPECT_EQ(m.vdp.pen(15), line[16 + 7]);
		EXPECT_EQ(m.vdp.pen(5), line[16 + 8]);
		m.reg_w(23, 0);
		line = show_line(m, 0);
		EXPECT_EQ(m.vdp.pen(5), line[16]);
	}
	// GRAPHIC 4 fetches line (L + R#23): scroll 1 shows VRAM line 1
	{
		machine m(big_vram());
		set_mode(m, 0x06, 0x00);
		m.reg_w(2, 0x1f);
		fill(m, 0x0000, 128, 0x22);
		fill(m, 0x0080, 128, 0x33);
		fill(m, 0x7f80, 128, 0x44);
		m.reg_w(23, 1);
		EXPECT_EQ(m.vdp.pen(3), show_line(m, 0)[16]);
		m.reg_w(23, 0);
		EXPECT_EQ(m.vdp.pen(2), show_line(m, 0)[16]);
	}
}

TEST(V9938Modes, BitmapPageFollowsR2EoAndBlink)
{
	machine m(big_vram());
	set_mode(m, 0x06, 0x00);
	m.reg_w(2, 0x1f);                        // first page
	fill(m, 0x0000, 128, 0x22);
	fill(m, 0x8000, 128, 0x33);
	EXPECT_EQ(m.vdp.pen(2), show_line(m, 0)[16]);
	m.reg_w(2, 0x3f);                        // second page
	EXPECT_EQ(m.vdp.pen(3), show_line(m, 0)[16]);
	// with blink on and off times the page alternates every 10 frames
	m.reg_w(13, 0x11);
	int switches = 0;
	u32 last = show_line(m, 0)[16];
	for (int frame = 0; frame < 45; frame++)
	{
		u32 const now = show_line(m, 0)[16];
		if (now != last)
			switches++;
		last = now;
	}
	EXPECT_EQ(4, switches);
}

TEST(V9938Modes, UnknownModeShowsATextColourBlock)
{
	machine m;
	set_mode(m, 0x02, 0x10);
	m.reg_w(7, 0xf4);
	u32 const *line = show_line(m, 3);
	EXPECT_EQ(16, leading(line, m.vdp.pen(4)));
	EXPECT_EQ(512, leading(line + 16, m.vdp.pen(15)));
	EXPECT_EQ(16, trailing(line, m.vdp.pen(4)));
}

TEST(V9938Modes, ColourZeroShowsTheBackdropUnlessOpaque)
{
	machine m(big_vram());
	set_mode(m, 0x0e, 0x00);                 // GRAPHIC 7
	m.reg_w(2, 0x1f);
	m.reg_w(7, 0x1c);                        // backdrop: fixed colour 0x1C, red
	fill(m, 0x0000, 256, 0x00);
	u32 const *line = show_line(m, 0);
	EXPECT_EQ(0x00ff0000U, line[16]);
	EXPECT_EQ(0xffff0000U, line[0]);          // the border is pen(16 + R#7)
	m.reg_w(8, 0x20);                        // TP: colour 0 is itself
	line = show_line(m, 0);
	EXPECT_EQ(m.vdp.pen(16), line[16]);
	// the palette is as before after the line
	EXPECT_EQ(0x00000000U, m.vdp.pen(16));
}

TEST(V9938Modes, Graphic5DrawsTwoBitPixelsWithEvenAndOddBorders)
{
	machine m(big_vram());
	set_mode(m, 0x08, 0x00);
	m.reg_w(2, 0x1f);
	m.reg_w(7, 0x09);                        // even border pen 2, odd border pen 1
	fill(m, 0x0000, 128, 0x1b);              // pixels 0, 1, 2, 3
	u32 const *line = show_line(m, 0);
	EXPECT_EQ(m.vdp.pen(2), line[0]);
	EXPECT_EQ(m.vdp.pen(1), line[1]);
	// colour 0 takes the border colour of its column
	EXPECT_EQ(m.vdp.pen(2), line[16]);
	EXPECT_EQ(m.vdp.pen(1), line[17]);
	EXPECT_EQ(m.vdp.pen(2), line[18]);
	EXPECT_EQ(m.vdp.pen(3), line[19]);
}

TEST(V9938Modes, Graphic6ReadsInterleavedBytes)
{
	machine m(big_vram());
	set_mode(m, 0x0a, 0x00);
	m.reg_w(2, 0x1f);
	m.vram_fill(0x0000, { 0x12, 0x34 });     // linear: one byte in each bank
	EXPECT_EQ(0x12, m.vram_at(0x00000));
	EXPECT_EQ(0x34, m.vram_at(0x10000));
	u32 const *line = show_line(m, 0);
	EXPECT_EQ(m.vdp.pen(1), line[16]);
	EXPECT_EQ(m.vdp.pen(2), line[17]);
	EXPECT_EQ(m.vdp.pen(3), line[18]);
	EXPECT_EQ(m.vdp.pen(4), line[19]);
}

TEST(V9938Modes, Text2BlinksCharactersWithR12Colours)
{
	machine m(big_vram());
	set_mode(m, 0x04, 0x10);
	m.reg_w(2, 0x03);                        // names 0x0000
	m.reg_w(3, 0x27);                        // blink table 0x0800
	m.reg_w(10, 0x00);
	m.reg_w(4, 0x02);                        // patterns 0x1000
	m.reg_w(7, 0xf4);
	m.reg_w(12, 0x2a);
	fill(m, 0x0000, 80, 0x01);
	fill(m, 0x1008, 8, 0x80);                // character 1: leftmost pixel
	fill(m, 0x0800, 1, 0x80);                // the first character blinks
	m.reg_w(13, 0x10);                       // always in the blink phase
	m.frames(1);
	u32 const *line = show_line(m, 0);
	// 16 border pixels, then 16 more before the first character
	EXPECT_EQ(32, leading(line, m.vdp.pen(4)));
	EXPECT_EQ(m.vdp.pen(2), line[32]);       // blinking: R#12 colours
	EXPECT_EQ(m.vdp.pen(10), line[33]);
	EXPECT_EQ(m.vdp.pen(15), line[32 + 6]);  // the second character does not blink
	EXPECT_EQ(m.vdp.pen(4), line[32 + 7]);
	EXPECT_EQ(32 + 5, trailing(line, m.vdp.pen(4)));
}

TEST(V9938Yjk, YjkAndYaeColours)
{
	machine m(big_vram(true));
	set_mode(m, 0x0e, 0x00);
	m.reg_w(2, 0x1f);
	m.reg_w(25, 0x08);                       // YJK
	fill(m, 0x0000, 256, 0xf8);              // Y 31, J 0, K 0
	u32 const *line = show_line(m, 0);
	EXPECT_EQ(0xffffffffU, line[16]);
	EXPECT_EQ(0xffffffffU, line[16 + 511]);

	// J and K are spread over the low bits of four pixels: K = 31, J = -32
	m.vram_fill(0x0000, { 0x07, 0x03, 0x00, 0x04 });
	line = show_line(m, 0);
	// first pixel, Y 0: red = Y + J clamps to 0, green = Y + K = 31, blue = (0 + 64 - 31) / 4 = 8
	EXPECT_EQ(0xff00ff42U, line[16]);

	// YAE: a byte with bit 3 set is palette colour byte >> 4
	m.reg_w(25, 0x18);
	m.reg_w(16, 1);
	m.palette_w(0x70);
	m.palette_w(0x00);
	m.vram_fill(0x0000, { 0x18, 0x00, 0x00, 0x00 });
	line = show_line(m, 0);
	EXPECT_EQ(0xffff0000U, line[16]);
	EXPECT_EQ(0xff000000U, line[18]);        // Y 0, J 0, K 0
}

TEST(V9938Yjk, V9958HorizontalScrollAndMask)
{
	machine m(big_vram(true));
	set_mode(m, 0x06, 0x00);                 // GRAPHIC 4
	m.reg_w(2, 0x1f);
	m.reg_w(7, 0x0f);
	m.set_write_address(0x0000);
	for (int i = 0; i < 128; i++)
		m.data_w(((i % 14) + 1) * 0x11);     // byte i shows pen (i mod 14) + 1
	m.set_write_address(0x8000);
	for (int i = 0; i < 128; i++)
		m.data_w(0xee);

	auto chip = [] (u32 const *line, int x) { return line[16 + 2 * x] & 0xffffff; };
	auto pen = [&m] (int n) { return m.vdp.pen(n) & 0xffffff; };
	m.reg_w(26, 1);                          // four bytes in
	u32 const *line = show_line(m, 0);
	EXPECT_EQ(pen(5), chip(line, 0));
	EXPECT_EQ(pen(5), chip(line, 1));
	EXPECT_EQ(pen(6), chip(line, 2));
	// the row wraps within its 128 bytes
	EXPECT_EQ(pen(1), chip(line, 248));

	m.reg_w(27, 3);                          // three pixels of backdrop first
	line = show_line(m, 0);
	EXPECT_EQ(pen(15), chip(line, 0));
	EXPECT_EQ(pen(15), chip(line, 2));
	EXPECT_EQ(pen(5), chip(line, 3));
	EXPECT_EQ(16, trailing(line, m.vdp.pen(15)));

	m.reg_w(25, 0x02);                       // MSK: the first 8 pixels are backdrop
	line = show_line(m, 0);
	EXPECT_EQ(pen(15), chip(line, 7));
	EXPECT_EQ(pen(7), chip(line, 8));

	// SP2: the row runs on into the second page
	m.reg_w(25, 0x01);
	m.reg_w(27, 0);
	m.reg_w(26, 0x1f);
	line = show_line(m, 0);
	EXPECT_EQ(pen(((124 % 14) + 1)), chip(line, 0));
	EXPECT_EQ(pen(14), chip(line, 8));
}

TEST(V9938Yjk, V9938HasNoYjk)
{
	machine m(big_vram());
	set_mode(m, 0x0e, 0x00);
	m.reg_w(2, 0x1f);
	m.reg_w(25, 0x08);
	fill(m, 0x0000, 256, 0xf8);
	EXPECT_EQ(m.vdp.pen(16 + 0xf8), show_line(m, 0)[16]);
}


//**************************************************************************
//  SPRITES
//**************************************************************************

// GRAPHIC 1 (sprite mode 1) with its tables at the usual places: sprite
// attributes 0x1B00, sprite patterns 0x3800; the background is backdrop
struct mode1 : machine
{
	mode1() : machine(big_vram())
	{
		set_mode(*this, 0x00, 0x00);
		reg_w(2, 0x06);
		reg_w(3, 0x80);
		reg_w(4, 0x00);
		reg_w(5, 0x36);
		reg_w(6, 0x07);
		reg_w(7, 0x04);
		fill(*this, 0x3800, 8, 0xff);        // pattern 0: solid
		fill(*this, 0x3808, 8, 0x80);        // pattern 1: one pixel
		fill(*this, 0x1b00, 128, 0xd0);      // every sprite ends the list
	}
	void sprite(int n, u8 y, u8 x, u8 pattern, u8 colour) { vram_fill(0x1b00 + n * 4, { y, x, pattern, colour }); }
	// colours without alpha: colour 0 shows the backdrop with alpha 0
	u32 at(u32 const *line, int x) { return line[16 + 2 * x] & 0xffffff; }
	u32 rgb(int pen) { return vdp.pen(pen) & 0xffffff; }
};

// GRAPHIC 4 (sprite mode 2): attributes 0x7600, colours 0x7400, patterns 0x7800
struct mode2 : machine
{
	mode2() : machine(big_vram())
	{
		set_mode(*this, 0x06, 0x00);
		reg_w(2, 0x1f);
		reg_w(5, 0xef);
		reg_w(6, 0x0f);
		reg_w(7, 0x04);
		fill(*this, 0x7800, 8, 0xff);
		fill(*this, 0x7600, 128, 0xd8);
	}
	void sprite(int n, u8 y, u8 x, u8 colour)
	{
		vram_fill(0x7600 + n * 4, { y, x, 0, 0 });
		fill(*this, 0x7400 + n * 16, 16, colour);
	}
	// colours without alpha: colour 0 shows the backdrop with alpha 0
	u32 at(u32 const *line, int x) { return line[16 + 2 * x] & 0xffffff; }
	u32 rgb(int pen) { return vdp.pen(pen) & 0xffffff; }
};

TEST(V9938Sprites, Mode1FourPerLineThenFifthSpriteFlag)
{
	mode1 m;
	for (int n = 0; n < 5; n++)
		m.sprite(n, 9, n * 20, 0, 2 + n);
	u32 const *line = show_line(m, 12);
	for (int n = 0; n < 4; n++)
		EXPECT_EQ(m.rgb(2 + n), m.at(line, n * 20)) << n;
	EXPECT_EQ(m.rgb(4), m.at(line, 80));
	EXPECT_EQ(0x44, m.vdp.status_register(0) & 0x5f);
	// the flag holds until S#0 is read
	show_line(m, 30);
	EXPECT_EQ(0x44, m.vdp.status_register(0) & 0x5f);
	EXPECT_EQ(0x44, m.status(0) & 0x5f);
	EXPECT_EQ(0x00, m.vdp.status_register(0) & 0x40);
}

TEST(V9938Sprites, TerminatorsHideTheRest)
{
	{
		mode1 m;
		m.sprite(0, 208, 0, 0, 15);
		m.sprite(1, 9, 0, 0, 15);
		EXPECT_EQ(m.rgb(4), m.at(show_line(m, 12), 0));
		EXPECT_EQ(0x00, m.vdp.status_register(0) & 0x1f);
		// a Y of 216 is no terminator in mode 1
		m.sprite(0, 216, 0, 0, 15);
		show_line(m, 12);
		EXPECT_EQ(0x02, m.vdp.status_register(0) & 0x1f);
	}
	{
		mode2 m;
		m.sprite(0, 216, 0, 15);
		m.sprite(1, 9, 0, 15);
		EXPECT_EQ(m.rgb(4), m.at(show_line(m, 12), 0));
		EXPECT_EQ(0x00, m.vdp.status_register(0) & 0x1f);
	}
	{
		// no terminator at all: the scan ends at sprite 31
		mode1 m;
		for (int n = 0; n < 32; n++)
			m.sprite(n, 100, 0, 0, 2);
		show_line(m, 12);
		EXPECT_EQ(31, m.vdp.status_register(0) & 0x1f);
	}
}

TEST(V9938Sprites, Mode1CollisionsAndTransparentSprites)
{
	mode1 m;
	m.sprite(0, 9, 10, 0, 6);
	m.sprite(1, 9, 14, 0, 9);
	u32 const *line = show_line(m, 12);
	EXPECT_EQ(m.rgb(6), m.at(line, 14));    // the lower number wins
	EXPECT_EQ(m.rgb(9), m.at(line, 18));
	EXPECT_EQ(0x20, m.status(0) & 0x20);

	// a transparent sprite draws nothing but still collides
	m.sprite(1, 9, 14, 0, 0);
	m.sprite(0, 9, 100, 0, 6);
	m.sprite(2, 9, 18, 0, 7);
	line = show_line(m, 12);
	EXPECT_EQ(m.rgb(4), m.at(line, 14));
	EXPECT_EQ(m.rgb(7), m.at(line, 18));
	EXPECT_EQ(0x20, m.status(0) & 0x20);

	// apart, nothing collides
	m.sprite(2, 9, 60, 0, 7);
	show_line(m, 12);
	EXPECT_EQ(0x00, m.status(0) & 0x20);
}

TEST(V9938Sprites, MagnifiedSpriteAtTheRightEdge)
{
	mode1 m;
	m.reg_w(1, 0x41);                         // MAG
	m.sprite(0, 9, 255, 1, 8);                // one pattern pixel, two wide
	u32 const *line = show_line(m, 12);
	EXPECT_EQ(m.rgb(8), m.at(line, 255));
	EXPECT_EQ(m.rgb(4), m.at(line, 254));
	EXPECT_EQ(16, trailing(line, m.vdp.pen(4)));
	// magnified sprites are 16 lines high
	EXPECT_EQ(m.rgb(8), m.at(show_line(m, 25), 255));
	EXPECT_EQ(m.rgb(4), m.at(show_line(m, 26), 255));
}

TEST(V9938Sprites, EarlyClockAndVerticalScroll)
{
	mode1 m;
	m.sprite(0, 9, 0x80 + 8, 1, 8 | 0x80);   // EC: 32 pixels to the left
	EXPECT_EQ(m.rgb(8), m.at(show_line(m, 12), 0x80 + 8 - 32));

	// with R#23 = 16 a sprite at Y = 15 starts on display line 0
	m.reg_w(23, 16);
	m.sprite(0, 15, 40, 1, 8);
	EXPECT_EQ(m.rgb(8), m.at(show_line(m, 0), 40));
	EXPECT_EQ(m.rgb(8), m.at(show_line(m, 7), 40));
	EXPECT_NE(m.rgb(8), m.at(show_line(m, 8), 40));
	// a sprite near Y = 255 comes in from above
	m.reg_w(23, 0);
	m.sprite(0, 253, 40, 1, 8);
	EXPECT_EQ(m.rgb(8), m.at(show_line(m, 0), 40));
	EXPECT_EQ(m.rgb(8), m.at(show_line(m, 5), 40));
	EXPECT_NE(m.rgb(8), m.at(show_line(m, 6), 40));
}

TEST(V9938Sprites, Mode2EightPerLine)
{
	mode2 m;
	for (int n = 0; n < 9; n++)
		m.sprite(n, 9, n * 20, 2 + n);
	u32 const *line = show_line(m, 12);
	for (int n = 0; n < 8; n++)
		EXPECT_EQ(m.rgb(2 + n), m.at(line, n * 20)) << n;
	EXPECT_EQ(m.rgb(4), m.at(line, 160));
	EXPECT_EQ(0x48, m.vdp.status_register(0) & 0x5f);
}

TEST(V9938Sprites, Mode2CombinedAndCollisionFreeSprites)
{
	mode2 m;
	m.sprite(0, 9, 10, 0x01);
	m.sprite(1, 9, 14, 0x40 | 0x02);          // CC: ORed into sprite 0
	u32 const *line = show_line(m, 12);
	EXPECT_EQ(m.rgb(1), m.at(line, 10));
	EXPECT_EQ(m.rgb(3), m.at(line, 14));
	EXPECT_EQ(m.rgb(2), m.at(line, 18));  // where only sprite 1 lies
	EXPECT_EQ(0x00, m.status(0) & 0x20);      // CC sprites never collide

	// a CC sprite with no ordinary sprite before it is not drawn
	m.sprite(0, 9, 10, 0x40 | 0x01);
	line = show_line(m, 12);
	EXPECT_EQ(m.rgb(4), m.at(line, 10));
	EXPECT_EQ(m.rgb(4), m.at(line, 18));

	// IC sprites never set C; ordinary ones do
	m.sprite(0, 9, 10, 0x20 | 0x05);
	m.sprite(1, 9, 14, 0x06);
	line = show_line(m, 12);
	EXPECT_EQ(m.rgb(5), m.at(line, 14));
	EXPECT_EQ(0x00, m.status(0) & 0x20);
	m.sprite(0, 9, 10, 0x05);
	show_line(m, 12);
	EXPECT_EQ(0x20, m.status(0) & 0x20);
}

TEST(V9938Sprites, SpritesOffLeaveTheFlagsAlone)
{
	mode1 m;
	for (int n = 0; n < 5; n++)
		m.sprite(n, 9, 0, 0, 2);
	m.reg_w(8, 0x02);
	u32 const *line = show_line(m, 12);
	EXPECT_EQ(m.rgb(4), m.at(line, 0));
	EXPECT_EQ(0x00, m.vdp.status_register(0) & 0x7f);
}

TEST(V9938Sprites, Graphic7UsesFixedSpriteColours)
{
	machine m(big_vram());
	set_mode(m, 0x0e, 0x00);
	m.reg_w(2, 0x1f);
	m.reg_w(5, 0xef);
	m.reg_w(6, 0x0f);
	// the sprite tables are linear addresses in GRAPHIC 7
	m.vram_fill(0x7800, { 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff });
	m.vram_fill(0x7600, { 9, 30, 0, 0, 0xd8 });
	fill(m, 0x7400, 16, 0x08);               // fixed colour 8: 482 = red 7, green 4, blue 2
	u32 const *line = show_line(m, 12);
	EXPECT_EQ(0xffff9249U, line[16 + 60]);
	EXPECT_EQ(0xffff9249U, line[16 + 75]);
}

} // anonymous namespace
