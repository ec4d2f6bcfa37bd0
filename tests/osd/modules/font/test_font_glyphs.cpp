// What the host font providers share: name markers, the family list, the
// crop of a drawn glyph, and design-unit arithmetic.

#include "modules/font/font_glyphs.h"

#include "bitmap.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

TEST(FontNames, MarkersAskForBoldAndItalic)
{
	struct row { char const *name; char const *family; bool bold, italic; };
	row const rows[] =
	{
		{ "default", "Segoe UI", false, false },
		{ "default[B]", "default", true, false },        // not replaced: fails to open later
		{ "Arial[B][i]", "Arial", true, true },
		{ "Tahoma[b][I]", "Tahoma", true, true },
		{ "[B]Times[B] New", "Times New", true, false },
		{ "Courier", "Courier", false, false },
		{ "[i]", "", false, true },
	};
	for (row const &r : rows)
	{
		bool bold = !r.bold, italic = !r.italic;
		EXPECT_EQ(r.family, apply_font_name_markers(r.name, "Segoe UI", bold, italic)) << r.name;
		EXPECT_EQ(r.bold, bold) << r.name;
		EXPECT_EQ(r.italic, italic) << r.name;
	}
}

TEST(FontNames, FamilyListSkipsVerticalFacesAndRepeats)
{
	font_family_list list{ { "Zeta", "Zeta" } };     // an entry already there takes part
	for (char const *name : { "Tahoma", "Tahoma", "@MS Gothic", "Arial", "Tahoma", "MS Gothic" })
		font_family_list_add(list, name);
	font_family_list_sort(list);
	font_family_list const expected{ { "Arial", "Arial" }, { "MS Gothic", "MS Gothic" }, { "Tahoma", "Tahoma" }, { "Tahoma", "Tahoma" }, { "Zeta", "Zeta" } };
	EXPECT_EQ(expected, list);
	// bytes compare: upper case before lower case
	font_family_list cased{ { "arial", "arial" }, { "Zeta", "Zeta" } };
	font_family_list_sort(cased);
	EXPECT_EQ("Zeta", cased.front().first);
}

TEST(FontGlyphs, AlphaGlyphIsCroppedToItsInk)
{
	int const stride = 64, rows = 110, cell = 10;
	std::vector<u8> work(std::size_t(stride) * rows, 0);
	// ink at columns 53..55 of rows 50..51, and a speck at column 60 of row 5
	// (above the cell: it widens the crop but is not copied)
	work[50 * stride + 53] = 0xff;
	work[51 * stride + 55] = 0x80;
	work[5 * stride + 60] = 0x10;
	bitmap_argb32 glyph;
	int x_left = -1;
	ASSERT_TRUE(crop_alpha_glyph(work.data(), stride, stride, rows, cell, glyph, x_left));
	EXPECT_EQ(53, x_left);
	EXPECT_EQ(8, glyph.width());
	EXPECT_EQ(cell, glyph.height());
	EXPECT_EQ(0xffffffffu, glyph.pix(0, 0));
	EXPECT_EQ(0x80ffffffu, glyph.pix(1, 2));
	EXPECT_EQ(0x00ffffffu, glyph.pix(0, 7));
	EXPECT_EQ(0x00ffffffu, glyph.pix(9, 0));
}

TEST(FontGlyphs, MonoGlyphIsCroppedToItsInk)
{
	int const stride = 8, rows = 104;
	std::vector<u8> work(std::size_t(stride) * rows, 0);
	work[50 * stride + 6] = 0x20;     // column 50
	work[52 * stride + 7] = 0x01;     // column 63
	bitmap_argb32 glyph;
	int x_left = -1;
	ASSERT_TRUE(crop_mono_glyph(work.data(), stride, rows, 4, glyph, x_left));
	EXPECT_EQ(50, x_left);
	EXPECT_EQ(14, glyph.width());
	EXPECT_EQ(4, glyph.height());
	for (int y = 0; y < 4; ++y)
		for (int x = 0; x < 14; ++x)
		{
			bool const inked = ((y == 0) && (x == 0)) || ((y == 2) && (x == 13));
			EXPECT_EQ(inked ? 0xffffffffu : 0x00ffffffu, glyph.pix(y, x)) << x << "," << y;
		}
}

TEST(FontGlyphs, BlankGlyphOrEmptyCellLeavesTheBitmap)
{
	std::vector<u8> work(64 * 110, 0);
	bitmap_argb32 glyph;
	int x_left = 1234;
	EXPECT_FALSE(crop_alpha_glyph(work.data(), 64, 64, 110, 10, glyph, x_left));
	EXPECT_FALSE(crop_mono_glyph(work.data(), 8, 110, 10, glyph, x_left));
	work[60 * 64 + 10] = 1;
	EXPECT_FALSE(crop_alpha_glyph(work.data(), 64, 64, 110, 0, glyph, x_left));
	EXPECT_EQ(1234, x_left);
	EXPECT_FALSE(glyph.valid());
	// a cell taller than the work rows is padded, not read past
	ASSERT_TRUE(crop_alpha_glyph(work.data(), 64, 64, 110, 200, glyph, x_left));
	EXPECT_EQ(200, glyph.height());
	EXPECT_EQ(0x01ffffffu, glyph.pix(10, 0));
	EXPECT_EQ(0x00ffffffu, glyph.pix(199, 0));
}

TEST(FontGlyphs, WorkWidthRoundsUp)
{
	EXPECT_EQ(128, glyph_work_width(0));      // 100 -> 128
	EXPECT_EQ(128, glyph_work_width(28));
	EXPECT_EQ(160, glyph_work_width(29));
}

TEST(FontDimensions, PixelsAndScale)
{
	// 2048 units per em drawn at 166.5: 1000 units are 81.298 pixels
	FontDimension const a(2048, 166.5f, 1000.0f);
	FontDimension const b(2048, 166.5f, 24.0f);
	EXPECT_EQ(81, a.to_pixels());
	EXPECT_EQ(83, (a + b).to_pixels());
	EXPECT_EQ(79, (a - b).to_pixels());
	EXPECT_EQ(-2, FontDimension(2048, 166.5f, -24.0f).to_pixels());   // floor, not truncation
	EXPECT_EQ(0, FontDimension(0, 166.5f, 5.0f).to_pixels());

	FontDimension const other(1000, 166.5f, 1.0f);
	try { (void)(a + other); FAIL(); }
	catch (std::invalid_argument const &e) { EXPECT_STREQ("Attempted addition of FontDimension with different scale.", e.what()); }
	try { (void)(a - FontDimension(2048, 100.0f, 1.0f)); FAIL(); }
	catch (std::invalid_argument const &e) { EXPECT_STREQ("Attempted subtraction of FontDimension with different scale.", e.what()); }
}

TEST(FontDimensions, GlyphCellFromMetrics)
{
	// 1000 units per em at 100: one unit per hundredth of a pixel
	glyph_cell const cell = glyph_cell_from_metrics(1000, 100.0f, 800, 250, 50, 600, 70);
	EXPECT_EQ(5, cell.left);
	EXPECT_EQ(48, cell.black);     // 600 - 50 - 70 = 480
	EXPECT_EQ(7, cell.right);
	EXPECT_EQ(60, cell.width());
	EXPECT_EQ(80, cell.ascent);
	EXPECT_EQ(105, cell.cell_height);
	// a space: no ink, but its advance
	glyph_cell const space = glyph_cell_from_metrics(1000, 100.0f, 800, 250, 0, 250, 250);
	EXPECT_EQ(25, space.width());
}

} // anonymous namespace
