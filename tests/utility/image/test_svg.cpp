// SVG pictures pixel by pixel: rectangles and circles by area, the two fill
// rules, strokes, gradients, transforms and the view box, titles,
// visibility and bounds, and documents that are refused.

#include "svg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using util::svg_image;
using util::svg_rasterizer;

// a picture of w x h pixels, RGBA
struct picture
{
	int w, h;
	std::vector<std::uint8_t> pixels;

	// The buffer starts out as 0xcd, not 0, so a pixel the rasterizer leaves alone shows up with
	// alpha 205. The tests that expect alpha 0 therefore also check that the background is
	// cleared. Rows are packed, w * 4 bytes each.
	picture(svg_image const &image, int width, int height, float scale = 1.0f, float tx = 0.0f, float ty = 0.0f)
		: w(width), h(height), pixels(std::size_t(width) * height * 4, 0xcd)
	{
		svg_rasterizer().rasterize(image, tx, ty, scale, pixels.data(), w, h, w * 4);
	}

	// Points to the four bytes R, G, B, A of a pixel. There is no range check, so x and y must lie
	// inside the picture.
	std::uint8_t const *at(int x, int y) const { return &pixels[(std::size_t(y) * w + x) * 4]; }
	int alpha(int x, int y) const { return at(x, y)[3]; }
	// Adds up the alphas as fractions, which gives the painted area in pixels as long as the paint
	// is opaque and shapes do not overlap.
	double coverage() const
	{
		double total = 0.0;
		for (int y = 0; y < h; y++)
			for (int x = 0; x < w; x++)
				total += alpha(x, y) / 255.0;
		return total;
	}
};

// Wraps the body in an svg element. The result is null if the document is refused, so tests check
// it before use.
std::unique_ptr<svg_image> parse(std::string const &body, std::string const &size = "width=\"32\" height=\"32\"")
{
	return svg_image::parse("<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + ">" + body + "</svg>");
}

TEST(SvgTest, RectanglesCoverTheirPixelsExactly)
{
	// The second rectangle runs from x = 10.5 to 11.5, so it covers half of column 10 and half of
	// column 11 in two rows. Its area is still 2, next to 4 * 5 = 20 for the first.
	auto const image = parse("<rect x=\"2\" y=\"3\" width=\"4\" height=\"5\" fill=\"#ff0000\"/>"
			"<rect x=\"10.5\" y=\"10\" width=\"1\" height=\"2\" fill=\"#00f\"/>");
	ASSERT_TRUE(image);
	EXPECT_EQ(32.0f, image->width);
	picture const p(*image, 32, 32);
	for (int y = 0; y < 16; y++)
		for (int x = 0; x < 10; x++)
		{
			bool const inside = x >= 2 && x < 6 && y >= 3 && y < 8;
			std::uint8_t const *const px = p.at(x, y);
			if (inside)
				EXPECT_EQ((std::vector<int>{ 255, 0, 0, 255 }), (std::vector<int>{ px[0], px[1], px[2], px[3] })) << x << "," << y;
			else
				EXPECT_EQ(0, px[3]) << x << "," << y;
		}
	// half a pixel on each side: half covered, colour kept
	EXPECT_NEAR(128, p.alpha(10, 10), 4);
	EXPECT_NEAR(128, p.alpha(11, 11), 4);
	// Blue stays 255 at half coverage, so the colours are not multiplied by alpha.
	EXPECT_EQ(255, p.at(10, 10)[2]);
	EXPECT_EQ(0, p.alpha(12, 10));
	EXPECT_NEAR(20.0 + 2.0, p.coverage(), 0.05);
}

TEST(SvgTest, CircleAreaWithinOnePercent)
{
	auto const image = parse("<circle cx=\"32\" cy=\"32\" r=\"20\" fill=\"white\"/>", "width=\"64\" height=\"64\"");
	ASSERT_TRUE(image);
	picture const p(*image, 64, 64);
	// The exact area is pi * 20 * 20, about 1256.6 pixels, and the curve may miss it by about
	// 12.6.
	double const exact = 3.14159265358979 * 400.0;
	EXPECT_NEAR(exact, p.coverage(), exact * 0.01);
	EXPECT_EQ(255, p.alpha(32, 32));
	EXPECT_EQ(0, p.alpha(2, 2));
	// scaled by 2 into a larger picture: four times the area
	picture const big(*image, 128, 128, 2.0f);
	EXPECT_NEAR(exact * 4.0, big.coverage(), exact * 4.0 * 0.01);
}

TEST(SvgTest, EvenOddLeavesTheInnerSquareOpen)
{
	// Both squares run in the same direction, so the inner one has winding number 2. Nonzero fills
	// it, for 400 pixels; even-odd leaves it open, for 400 - 100 = 300.
	std::string const squares = "d=\"M0 0h20v20h-20z M5 5h10v10h-10z\"";
	auto const nonzero = parse("<path " + squares + "/>");
	auto const evenodd = parse("<path fill-rule=\"evenodd\" " + squares + "/>");
	ASSERT_TRUE(nonzero && evenodd);
	picture const a(*nonzero, 32, 32), b(*evenodd, 32, 32);
	EXPECT_EQ(255, a.alpha(10, 10));
	EXPECT_EQ(0, b.alpha(10, 10));
	EXPECT_EQ(255, a.alpha(2, 2));
	EXPECT_EQ(255, b.alpha(2, 2));
	EXPECT_NEAR(400.0, a.coverage(), 0.1);
	EXPECT_NEAR(300.0, b.coverage(), 0.1);
	// the same through style, in the opposite direction for the inner square
	auto const styled = parse("<path style=\"fill-rule:evenodd;fill:#808080\" d=\"M0 0h20v20h-20z M5 5v10h10v-10z\"/>");
	picture const c(*styled, 32, 32);
	EXPECT_EQ(0, c.alpha(10, 10));
	EXPECT_EQ(0x80, c.at(2, 2)[0]);
}

TEST(SvgTest, StrokedLinesWithButtAndSquareCaps)
{
	// A line at y = 5 of width 2 covers y from 4 to 6, which is exactly rows 4 and 5, so no pixel
	// there is half covered.
	auto const image = parse("<line x1=\"4\" y1=\"5\" x2=\"20\" y2=\"5\" stroke=\"#0000ff\" stroke-width=\"2\"/>"
			"<line x1=\"4\" y1=\"15\" x2=\"20\" y2=\"15\" stroke=\"#00ff00\" stroke-width=\"2\" stroke-linecap=\"square\"/>");
	ASSERT_TRUE(image);
	picture const p(*image, 32, 32);
	for (int x = 4; x < 20; x++)
	{
		EXPECT_EQ(255, p.alpha(x, 4)) << x;
		EXPECT_EQ(255, p.alpha(x, 5)) << x;
		EXPECT_EQ(255, p.at(x, 4)[2]);
		EXPECT_EQ(0, p.alpha(x, 3));
		EXPECT_EQ(0, p.alpha(x, 6));
	}
	EXPECT_EQ(0, p.alpha(3, 4));        // butt: nothing beyond the ends
	EXPECT_EQ(0, p.alpha(20, 4));
	EXPECT_EQ(255, p.alpha(3, 14));     // square: half the width beyond
	EXPECT_EQ(255, p.alpha(20, 14));
	EXPECT_EQ(0, p.alpha(21, 14));
	// The butt line is 16 long; the square caps add 1 at each end of the other and make it 18.
	// Both are 2 wide.
	EXPECT_NEAR(16.0 * 2 + 18.0 * 2, p.coverage(), 0.2);
}

TEST(SvgTest, DashesLeaveGaps)
{
	// The dashes cover 0 to 4, 8 to 12 and so on, half of the 32 units, so 16 * 2 = 32 pixels are
	// painted. The path is also filled by default, but a straight line encloses no area.
	auto const image = parse("<path d=\"M0 5H32\" stroke=\"black\" stroke-width=\"2\" stroke-dasharray=\"4 4\"/>");
	ASSERT_TRUE(image);
	picture const p(*image, 32, 32);
	EXPECT_EQ(255, p.alpha(1, 5));
	EXPECT_EQ(0, p.alpha(5, 5));
	EXPECT_EQ(255, p.alpha(9, 5));
	EXPECT_NEAR(32.0, p.coverage(), 0.2);
}

TEST(SvgTest, LinearGradientAcrossARectangle)
{
	auto const image = svg_image::parse(
			"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"4\">"
			"<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#000000\"/><stop offset=\"1\" stop-color=\"#ffffff\"/></linearGradient></defs>"
			"<rect width=\"256\" height=\"4\" fill=\"url(#g)\"/></svg>");
	ASSERT_TRUE(image);
	ASSERT_EQ(1u, image->shapes.size());
	// The url(#g) reference must have been resolved to the gradient itself by the time parsing
	// ends.
	EXPECT_EQ(svg_image::paint_type::LINEAR_GRADIENT, image->shapes[0].fill.type);
	picture const p(*image, 256, 4);
	for (int x : { 0, 64, 128, 200, 255 })
	{
		// the pixel centre lies at (x + 0.5) / 256 along the gradient
		EXPECT_NEAR((x + 0.5) / 256.0 * 255.0, p.at(x, 1)[0], 2.0) << x;
		EXPECT_EQ(p.at(x, 1)[0], p.at(x, 1)[1]);
		EXPECT_EQ(255, p.alpha(x, 1));
	}
}

TEST(SvgTest, TransformsViewBoxAndUnits)
{
	// a 10 x 10 view box shown 100 pixels wide: everything ten times larger
	auto const image = svg_image::parse(
			"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 10 10\">"
			"<g transform=\"translate(2,1)\"><rect transform=\"scale(2)\" width=\"1\" height=\"1\" fill=\"red\"/></g></svg>");
	ASSERT_TRUE(image);
	EXPECT_EQ(100.0f, image->width);
	// The unit square is scaled to 2 x 2, moved to 2..4 by 1..3, then enlarged ten times by the
	// view box: 20, 10, 40, 30. The bounds are left, top, right, bottom in final units.
	svg_image::shape const &shape = image->shapes[0];
	EXPECT_FLOAT_EQ(20.0f, shape.bounds[0]);
	EXPECT_FLOAT_EQ(10.0f, shape.bounds[1]);
	EXPECT_FLOAT_EQ(40.0f, shape.bounds[2]);
	EXPECT_FLOAT_EQ(30.0f, shape.bounds[3]);

	// an inch at 96 dots per inch, asked for in millimetres
	auto const inch = svg_image::parse("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1in\" height=\"2in\"/>", "mm", 96.0f);
	ASSERT_TRUE(inch);
	// The size comes back in the unit asked for: 1 inch is 25.4 mm.
	EXPECT_NEAR(25.4f, inch->width, 1e-3f);
	EXPECT_NEAR(50.8f, inch->height, 1e-3f);
}

TEST(SvgTest, TitlesVisibilityAndBounds)
{
	auto const image = parse(
			"<g><title>  lamp\n</title>"
			"<rect x=\"2\" y=\"2\" width=\"4\" height=\"4\" stroke=\"black\" stroke-width=\"2\"/>"
			"<circle cx=\"20\" cy=\"20\" r=\"3\"/>"
			"<rect x=\"10\" y=\"2\" width=\"4\" height=\"4\"><title>own</title></rect></g>"
			"<rect x=\"25\" y=\"25\" width=\"4\" height=\"4\" display=\"none\"><title>hidden</title></rect>"
			"<text x=\"1\" y=\"1\">skipped<tspan>too</tspan></text>");
	ASSERT_TRUE(image);
	// The two rectangles and the circle in the group and the hidden rectangle make four; the text
	// element and its tspan add no shape.
	ASSERT_EQ(4u, image->shapes.size());
	// A group's title passes to its shapes, with the white space around it removed, unless a shape
	// has its own title.
	EXPECT_EQ("lamp", image->shapes[0].title);
	EXPECT_EQ("lamp", image->shapes[1].title);
	EXPECT_EQ("own", image->shapes[2].title);
	EXPECT_EQ("hidden", image->shapes[3].title);
	// A shape with display none stays in the list, title included, and is only marked as not
	// visible.
	EXPECT_FALSE(image->shapes[3].visible);
	EXPECT_TRUE(image->shapes[0].visible);

	// the stroke's half width is inside the bounds
	float const *const b = image->shapes[0].bounds;
	// The rectangle spans 2 to 6 and the stroke adds 1 on each side, so the bounds must take in at
	// least 1 to 7; they may be larger.
	EXPECT_LE(b[0], 1.0f);
	EXPECT_LE(b[1], 1.0f);
	EXPECT_GE(b[2], 7.0f);
	EXPECT_GE(b[3], 7.0f);
	EXPECT_FLOAT_EQ(17.0f, image->shapes[1].bounds[0]);

	// hidden shapes are not drawn
	picture const p(*image, 32, 32);
	// The point lies inside the hidden rectangle, which spans 25 to 29.
	EXPECT_EQ(0, p.alpha(27, 27));
	EXPECT_EQ(255, p.alpha(20, 20));
}

TEST(SvgTest, DocumentsThatAreRefused)
{
	// The 300 groups are all closed again, so the depth of nesting is the one reason to refuse
	// this document.
	std::string deep;
	for (int i = 0; i < 300; i++)
		deep += "<g>";
	for (int i = 0; i < 300; i++)
		deep += "</g>";
	struct { std::string text; } const cases[] = {
		{ "" },
		{ "<svg><rect" },
		{ "<notsvg/>" },
		{ "<svg xmlns=\"http://www.w3.org/2000/svg\">" + deep + "</svg>" },
	};
	for (auto const &c : cases)
	{
		EXPECT_FALSE(svg_image::parse(c.text)) << c.text.substr(0, 40);
		// Each refusal must also leave a message behind.
		EXPECT_FALSE(svg_image::last_error().empty());
	}

	// damaged path data stops at the damage; odd numbers are refused
	auto const partial = parse("<path d=\"M0 0L10 0L10 10Lx 5 5\"/><rect width=\"1e999\" height=\"nan\"/>");
	ASSERT_TRUE(partial);
	// The rectangle, with an overflowing width and a height that is not a number, yields no shape,
	// so the path is the only one.
	ASSERT_EQ(1u, partial->shapes.size());
	// points holds x and y in turn, hence the division by 2. The start gives one point and each of
	// the two good lines three, 7 in all; the damaged third line adds none.
	EXPECT_EQ(1u + 3 * 2u, partial->shapes[0].paths[0].points.size() / 2);
}

} // anonymous namespace
