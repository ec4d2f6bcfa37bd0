// UI fonts through fontconfig and FreeType: face matching and the glyph
// contract (advance, ink cropped to its columns, cell-tall bitmaps of
// white pixels with the ink in alpha).

#include "modules/provider_creators.h"
#include "bitmap.h"
#include "osdoptions.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct font_fixture : testing::Test
{
	osd_module::ptr module = make_font_sdl();
	font_module &fonts = *dynamic_cast<font_module *>(module.get());
};

TEST_F(font_fixture, FaceMatching)
{
	struct row { char const *name; bool opens; };
	row const rows[] =
	{
		{ "default", true },
		{ "DejaVu Sans", true },
		{ "dejavu sans", true },             // family names compare ignoring case
		{ "DejaVu Sans[B][i]", true },
		{ "default[B]", false },             // only the plain name is replaced
		{ "No Such Family At All", false },  // a substitute is not the face asked for
		{ "", false },
	};
	for (row const &r : rows)
	{
		osd_font::ptr font = fonts.make_font();
		int height = 0;
		EXPECT_EQ(r.opens, font->open_face(".", r.name, height)) << r.name;
		if (r.opens)
		{
			EXPECT_EQ(200, height) << r.name;
		}
	}
}

TEST_F(font_fixture, GlyphContract)
{
	osd_font::ptr font = fonts.make_font();
	int height = 0;
	ASSERT_TRUE(font->open_face(".", "default", height));

	// a space has an advance and no ink
	bitmap_argb32 bitmap;
	s32 width = -1, xoffs = 12345, yoffs = 12345;
	EXPECT_FALSE(font->render_glyph(U' ', bitmap, width, xoffs, yoffs));
	EXPECT_GT(width, 0);
	EXPECT_EQ(12345, xoffs);
	EXPECT_FALSE(bitmap.valid());

	for (char32_t c : { U'A', U'g', U'|', U'\u00e9' })
	{
		bitmap_argb32 glyph;
		ASSERT_TRUE(font->render_glyph(c, glyph, width, xoffs, yoffs)) << u32(c);
		EXPECT_EQ(200, glyph.height());
		EXPECT_GT(width, 0);
		EXPECT_LE(glyph.width(), width + 20);
		// pixels are white, with the ink in alpha; the first and last columns
		// hold ink (cropped)
		std::set<u32> values;
		bool left_ink = false, right_ink = false;
		for (int y = 0; y < glyph.height(); ++y)
		{
			for (int x = 0; x < glyph.width(); ++x)
				values.insert(glyph.pix(y, x));
			left_ink |= glyph.pix(y, 0) == 0xFFFFFFFFu;
			right_ink |= glyph.pix(y, glyph.width() - 1) == 0xFFFFFFFFu;
		}
		for (u32 v : values)
			EXPECT_TRUE((v == 0xFFFFFFFFu) || (v == 0x00FFFFFFu)) << std::hex << v;
		EXPECT_TRUE(left_ink);
		EXPECT_TRUE(right_ink);
		// the same y offset for every glyph: the descent less one
		EXPECT_GT(yoffs, 0);
		EXPECT_LT(yoffs, 100);
	}

	// no glyph for values that are no characters
	bitmap_argb32 none;
	EXPECT_FALSE(font->render_glyph(char32_t(0xD800), none, width, xoffs, yoffs));
	EXPECT_FALSE(font->render_glyph(char32_t(0x110000), none, width, xoffs, yoffs));
}

TEST_F(font_fixture, FamilyListIsSortedWithoutRepeats)
{
	std::vector<std::pair<std::string, std::string> > families;
	ASSERT_TRUE(fonts.list_families(".", families));
	ASSERT_FALSE(families.empty());
	EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
	EXPECT_EQ(families.end(), std::adjacent_find(families.begin(), families.end()));
	bool dejavu = false;
	for (auto const &f : families)
	{
		EXPECT_NE('@', f.first[0]);
		dejavu |= f.first == "DejaVu Sans";
	}
	EXPECT_TRUE(dejavu);
}

TEST(FontNone, OpensNothing)
{
	osd_module::ptr module = make_font_none();
	auto &fonts = *dynamic_cast<font_module *>(module.get());
	int height = 0;
	EXPECT_FALSE(fonts.make_font()->open_face(".", "default", height));
	std::vector<std::pair<std::string, std::string> > families{ { "kept", "kept" } };
	EXPECT_FALSE(fonts.list_families(".", families));
	EXPECT_EQ(1u, families.size());
}

} // anonymous namespace
