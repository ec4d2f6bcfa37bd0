// The software rasteriser on small destinations: rectangle rounding and
// clipping, texel addressing (point, bilinear, wrap, clamp), every shading
// form worked out by hand, antialiased and plain lines, and the errors.

#include "emu/fatal_text.h"

#include "display/rendersw.h"
#include "render/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using vorn_test::fatal_text;

// a destination with a guard column right of the width, which no routine
// may touch
struct canvas
{
	canvas(s32 w, s32 h, u32 fill = 0) : width(w), height(h), pitch(w + 1), pixels(std::size_t(pitch) * h, fill)
	{
		for (s32 y = 0; y < h; y++)
			at(w, y) = GUARD;
	}

	static constexpr u32 GUARD = 0xdeadbeef;
	u32 &at(s32 x, s32 y) { return pixels[std::size_t(y) * pitch + x]; }
	u32 *base() { return pixels.data(); }
	bool guards_intact()
	{
		for (s32 y = 0; y < height; y++)
			if (at(width, y) != GUARD)
				return false;
		return true;
	}
	std::vector<u32> row(s32 y) { return std::vector<u32>(&at(0, y), &at(0, y) + width); }

	s32 width, height, pitch;
	std::vector<u32> pixels;
};

render_primitive quad(float x0, float y0, float x1, float y1, render_color color, u32 flags = 0)
{
	render_primitive prim;
	prim.type = render_primitive::QUAD;
	prim.bounds = { x0, y0, x1, y1 };
	prim.color = color;
	prim.flags = flags | PRIMFLAG_TYPE_QUAD;
	prim.texcoords.tl = { 0.0f, 0.0f };
	prim.texcoords.tr = { 1.0f, 0.0f };
	prim.texcoords.bl = { 0.0f, 1.0f };
	prim.texcoords.br = { 1.0f, 1.0f };
	return prim;
}

render_primitive line(float x0, float y0, float x1, float y1, float width, render_color color, bool antialias)
{
	render_primitive prim;
	prim.type = render_primitive::LINE;
	prim.bounds = { x0, y0, x1, y1 };
	prim.color = color;
	prim.width = width;
	prim.flags = antialias ? PRIMFLAG_ANTIALIAS_MASK : 0;
	return prim;
}

template <typename T>
void attach(render_primitive &prim, std::vector<T> const &texels, u32 width, u32 height, rgb_t const *palette = nullptr)
{
	prim.texture.base = texels.data();
	prim.texture.rowpixels = width;
	prim.texture.width = width;
	prim.texture.height = height;
	prim.texture.palette = palette;
}

u32 flags_of(texture_format format, blend_mode blend, bool wrap = false)
{
	return PRIMFLAG_TEXFORMAT(format) | PRIMFLAG_BLENDMODE(blend) | (wrap ? PRIMFLAG_TEXWRAP_MASK : 0);
}

constexpr render_color WHITE{ 1.0f, 1.0f, 1.0f, 1.0f };

using point = snapshot_rasteriser_point;
using bilinear = snapshot_rasteriser_bilinear;


//**************************************************************************
//  RECTANGLES AND CLIPPING
//**************************************************************************

TEST(RasteriserRect, EndsRoundToNearestAndTheEndColumnIsExclusive)
{
	canvas c(32, 2);
	point::rasterise_rect(quad(10.4f, 0.0f, 20.6f, 1.0f, WHITE), c.base(), c.width, c.height, c.pitch);
	for (s32 x = 0; x < 32; x++)
		EXPECT_EQ(c.at(x, 0), (x >= 10 && x <= 20) ? 0x00ffffffu : 0u) << "column " << x;
	EXPECT_EQ(c.row(1), std::vector<u32>(32, 0));
}

TEST(RasteriserRect, QuadsOutsideDrawNothingAndOverhangsAreClipped)
{
	struct { render_bounds bounds; int expected_pixels; } const cases[] = {
		{ { -10.0f, 0.0f, -2.0f, 4.0f }, 0 },           // left of the destination
		{ { 0.0f, -10.0f, 4.0f, -1.0f }, 0 },           // above it
		{ { 5.0f, 0.0f, 9.0f, 4.0f }, 0 },              // right of it
		{ { -5.0f, -5.0f, 2.0f, 2.0f }, 4 },            // overhangs top left
		{ { 3.0f, 3.0f, 100.0f, 100.0f }, 1 },          // overhangs bottom right
		{ { -1e30f, -1e30f, 1e30f, 1e30f }, 16 },       // far beyond every edge
		{ { 2.0f, 0.0f, 2.0f, 4.0f }, 0 },              // no width
		{ { NAN, 0.0f, NAN, 4.0f }, 0 },                // not a number
	};
	for (auto const &tc : cases)
	{
		canvas c(4, 4);
		render_primitive prim = quad(tc.bounds.x0, tc.bounds.y0, tc.bounds.x1, tc.bounds.y1, WHITE);
		point::rasterise_rect(prim, c.base(), c.width, c.height, c.pitch);
		int drawn = 0;
		for (s32 y = 0; y < 4; y++)
			for (s32 x = 0; x < 4; x++)
				drawn += (c.at(x, y) != 0);
		EXPECT_EQ(drawn, tc.expected_pixels) << tc.bounds.x0 << "," << tc.bounds.y0 << " - " << tc.bounds.x1 << "," << tc.bounds.y1;
		EXPECT_TRUE(c.guards_intact());
	}
}

TEST(RasteriserRect, FillAndAlphaBlend)
{
	struct { char const *name; render_color color; u32 blend; u32 expected; } const cases[] = {
		{ "white", WHITE, BLENDMODE_NONE, 0x00ffffff },                                  // 256 limited to 255
		{ "opaque", { 1.0f, 0.5f, 1.0f, 1.0f }, BLENDMODE_ALPHA, 0x0080ffff },           // a plain fill
		{ "none ignores alpha", { 0.5f, 1.0f, 1.0f, 1.0f }, BLENDMODE_NONE, 0x00ffffff },
		// alpha 0.5, colour 1.0: c8 = 128, i = 128; (128 * 256 + P * 128) >> 8
		{ "half", { 0.5f, 1.0f, 1.0f, 1.0f }, BLENDMODE_ALPHA, 0x00a09080 },
		{ "add blends as alpha", { 0.5f, 1.0f, 1.0f, 1.0f }, BLENDMODE_ADD, 0x00a09080 },
		{ "multiply blends as alpha", { 0.5f, 1.0f, 1.0f, 1.0f }, BLENDMODE_RGB_MULTIPLY, 0x00a09080 },
		{ "alpha 0", { 0.0f, 0.5f, 0.5f, 0.5f }, BLENDMODE_ALPHA, 0x00402000 },          // untouched
		{ "transparent", { 0.00005f, 1.0f, 1.0f, 1.0f }, BLENDMODE_ALPHA, 0x00402000 },
	};
	for (auto const &tc : cases)
	{
		canvas c(2, 1, 0x00402000);
		render_primitive prim = quad(0.0f, 0.0f, 2.0f, 1.0f, tc.color, PRIMFLAG_BLENDMODE(tc.blend));
		point::rasterise_rect(prim, c.base(), c.width, c.height, c.pitch);
		EXPECT_EQ(c.at(0, 0), tc.expected) << tc.name;
		EXPECT_EQ(c.at(1, 0), tc.expected) << tc.name;
	}
}

TEST(RasteriserQuad, OneToOnePointSamplingCopiesEveryTexelOnce)
{
	std::vector<u32> texels;
	for (u32 i = 0; i < 12; i++)
		texels.push_back(0xa0000000 | (i * 0x00111111));
	canvas c(6, 4);
	render_primitive prim = quad(1.0f, 0.0f, 5.0f, 3.0f, WHITE, flags_of(TEXFORMAT_RGB32, BLENDMODE_NONE));
	attach(prim, texels, 4, 3);
	point::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch);
	for (s32 y = 0; y < 3; y++)
		for (s32 x = 0; x < 4; x++)
			EXPECT_EQ(c.at(x + 1, y), texels[y * 4 + x]) << x << "," << y;  // the top byte goes along
	EXPECT_EQ(c.at(0, 0), 0u);
	EXPECT_EQ(c.at(5, 0), 0u);
	EXPECT_EQ(c.row(3), std::vector<u32>(6, 0));
}

TEST(RasteriserQuad, ColumnMinusOneWrapsToTheFarEdgeOrClampsToZero)
{
	// u from -1/3 to 2/3 over three pixels: the first sample is at column -1
	std::vector<u32> const texels = { 0x000000aa, 0x000000bb, 0x000000cc };
	for (bool wrap : { true, false })
	{
		canvas c(3, 1);
		render_primitive prim = quad(0.0f, 0.0f, 3.0f, 1.0f, WHITE, flags_of(TEXFORMAT_RGB32, BLENDMODE_NONE, wrap));
		prim.texcoords.tl.u = prim.texcoords.bl.u = -1.0f / 3.0f;
		prim.texcoords.tr.u = 2.0f / 3.0f;
		attach(prim, texels, 3, 1);
		point::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch);
		std::vector<u32> const expected = wrap ? std::vector<u32>{ 0xcc, 0xaa, 0xbb } : std::vector<u32>{ 0xaa, 0xaa, 0xbb };
		EXPECT_EQ(c.row(0), expected) << (wrap ? "wrap" : "clamp");
	}
}

TEST(RasteriserQuad, PointClampedRowsReadEachColumnAndClampBothEnds)
{
	// a 4 x 2 texture on an 8 x 2 destination; u and v ranges as given
	std::vector<u32> const texels = { 0xa0, 0xa1, 0xa2, 0xa3, 0xb0, 0xb1, 0xb2, 0xb3 };
	struct
	{
		char const *name;
		float u0, u1, v0, v1;
		std::vector<u32> row0, row1;
	} const cases[] = {
		// one texel a pixel from column -2 to 5
		{ "overhang both sides", -0.5f, 1.5f, 0.0f, 1.0f,
			{ 0xa0, 0xa0, 0xa0, 0xa1, 0xa2, 0xa3, 0xa3, 0xa3 }, { 0xb0, 0xb0, 0xb0, 0xb1, 0xb2, 0xb3, 0xb3, 0xb3 } },
		// wholly right of the texture: its last column
		{ "beyond the right edge", 1.25f, 3.25f, 0.0f, 1.0f,
			{ 0xa3, 0xa3, 0xa3, 0xa3, 0xa3, 0xa3, 0xa3, 0xa3 }, { 0xb3, 0xb3, 0xb3, 0xb3, 0xb3, 0xb3, 0xb3, 0xb3 } },
		// two pixels a texel
		{ "magnified", 0.0f, 1.0f, 0.0f, 1.0f,
			{ 0xa0, 0xa0, 0xa1, 0xa1, 0xa2, 0xa2, 0xa3, 0xa3 }, { 0xb0, 0xb0, 0xb1, 0xb1, 0xb2, 0xb2, 0xb3, 0xb3 } },
		// rows -1 and 1: the first clamps to row 0
		{ "row above the top", 0.0f, 2.0f, -1.0f, 1.0f,
			{ 0xa0, 0xa1, 0xa2, 0xa3, 0xa3, 0xa3, 0xa3, 0xa3 }, { 0xb0, 0xb1, 0xb2, 0xb3, 0xb3, 0xb3, 0xb3, 0xb3 } },
	};
	for (auto const &tc : cases)
	{
		canvas c(8, 2);
		render_primitive prim = quad(0.0f, 0.0f, 8.0f, 2.0f, WHITE, flags_of(TEXFORMAT_RGB32, BLENDMODE_NONE));
		prim.texcoords.tl = { tc.u0, tc.v0 };
		prim.texcoords.tr = { tc.u1, tc.v0 };
		prim.texcoords.bl = { tc.u0, tc.v1 };
		prim.texcoords.br = { tc.u1, tc.v1 };
		attach(prim, texels, 4, 2);
		point::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch);
		EXPECT_EQ(c.row(0), tc.row0) << tc.name;
		EXPECT_EQ(c.row(1), tc.row1) << tc.name;
		EXPECT_TRUE(c.guards_intact()) << tc.name;
	}
}

TEST(RasteriserQuad, BilinearClampKeepsOutsideColourOutAndWrapBlendsTheFarEdge)
{
	// two texels magnified over four pixels: samples at texel positions
	// -0.25, 0.25, 0.75 and 1.25 with weights 192/64 of their neighbours
	std::vector<u32> const texels = { 0x00000000, 0x00ff00ff };
	struct { bool wrap; std::vector<u32> expected; } const cases[] = {
		// clamp: the ends blend their own texel with itself
		{ false, { 0x00000000, 0x003f003f, 0x00bf00bf, 0x00ff00ff } },
		// wrap: the ends blend with the opposite edge
		{ true, { 0x003f003f, 0x003f003f, 0x00bf00bf, 0x00bf00bf } },
	};
	for (auto const &tc : cases)
	{
		canvas c(4, 1);
		render_primitive prim = quad(0.0f, 0.0f, 4.0f, 1.0f, WHITE, flags_of(TEXFORMAT_RGB32, BLENDMODE_NONE, tc.wrap));
		attach(prim, texels, 2, 1);
		bilinear::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch);
		EXPECT_EQ(c.row(0), tc.expected) << (tc.wrap ? "wrap" : "clamp");
	}
}

TEST(RasteriserQuad, DegenerateQuadsAndTexturesDrawNothing)
{
	std::vector<u32> const texels = { 0x00ffffff, 0x00ffffff };
	struct { render_bounds bounds; u32 tex_width; } const cases[] = {
		{ { 1.0f, 0.0f, 1.0f, 2.0f }, 2 },               // x1 equal to x0: infinite steps
		{ { 0.0f, 1.0f, 2.0f, 1.0f }, 2 },               // y1 equal to y0
		{ { NAN, NAN, NAN, NAN }, 2 },
		{ { 0.0f, 0.0f, 2.0f, 2.0f }, 0 },               // a texture without texels
	};
	for (auto const &tc : cases)
		for (bool wrap : { false, true })
		{
			canvas c(2, 2);
			render_primitive prim = quad(tc.bounds.x0, tc.bounds.y0, tc.bounds.x1, tc.bounds.y1, WHITE, flags_of(TEXFORMAT_RGB32, BLENDMODE_NONE, wrap));
			attach(prim, texels, tc.tex_width, 1);
			point::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch);
			bilinear::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch);
			EXPECT_EQ(c.row(0), std::vector<u32>(2, 0));
			EXPECT_EQ(c.row(1), std::vector<u32>(2, 0));
		}

	// a nearly empty quad has huge steps, which are limited, not undefined
	canvas c(2, 1);
	render_primitive prim = quad(0.4999f, 0.0f, 0.5001f, 1.0f, WHITE, flags_of(TEXFORMAT_RGB32, BLENDMODE_NONE, true));
	attach(prim, texels, 2, 1);
	point::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch);
	bilinear::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch);
	EXPECT_EQ(c.at(0, 0), 0x00ffffffu);
	EXPECT_TRUE(c.guards_intact());
}


//**************************************************************************
//  SHADING
//**************************************************************************

struct shading_case
{
	char const *name;
	texture_format format;
	blend_mode blend;
	render_color color;
	u32 texel;
	u32 dest;
	u32 expected;
};

TEST(RasteriserQuad, ShadingOfThirtyTwoBitTextures)
{
	shading_case const cases[] = {
		// plain: the texel as it is, top byte included
		{ "rgb32 plain", TEXFORMAT_RGB32, BLENDMODE_NONE, WHITE, 0x12345678, 0x00ffffff, 0x12345678 },
		{ "argb32 none", TEXFORMAT_ARGB32, BLENDMODE_NONE, WHITE, 0x00345678, 0x00ffffff, 0x00345678 },
		// tinted: s = 128, 256, 64 on 0x80 each
		{ "rgb32 tinted", TEXFORMAT_RGB32, BLENDMODE_ALPHA, { 1.0f, 0.5f, 1.0f, 0.25f }, 0xff808080, 0x00ffffff, 0x00408020 },
		// translucent: s = 128, i = 128
		{ "rgb32 translucent", TEXFORMAT_RGB32, BLENDMODE_ALPHA, { 0.5f, 1.0f, 1.0f, 1.0f }, 0x00ff0000, 0x0000ff00, 0x007f7f00 },
		{ "rgb32 transparent", TEXFORMAT_RGB32, BLENDMODE_ALPHA, { 0.00005f, 1.0f, 1.0f, 1.0f }, 0x00ff0000, 0x0000ff00, 0x0000ff00 },
		{ "rgb32 none transparent", TEXFORMAT_RGB32, BLENDMODE_NONE, { 0.0f, 1.0f, 1.0f, 1.0f }, 0x00ff0000, 0x0000ff00, 0x0000ff00 },
		// argb32 alpha: texel alpha 0 leaves the pixel
		{ "alpha 0", TEXFORMAT_ARGB32, BLENDMODE_ALPHA, WHITE, 0x00ffffff, 0x00123456, 0x00123456 },
		// texel alpha 255, white: (T * 255 + P) >> 8
		{ "alpha 255", TEXFORMAT_ARGB32, BLENDMODE_ALPHA, WHITE, 0xff804020, 0x00000000, 0x007f3f1f },
		{ "alpha 255 over white", TEXFORMAT_ARGB32, BLENDMODE_ALPHA, WHITE, 0xff804020, 0x00ffffff, 0x00804020 },
		// texel alpha 128: (T * 128 + P * 128) >> 8
		{ "alpha 128", TEXFORMAT_ARGB32, BLENDMODE_ALPHA, WHITE, 0x80ff0000, 0x0000ff40, 0x007f7f20 },
		// colour alpha 0.5: t = 255 * 128 = 32640, j = 32896 * 256;
		// r = (128 * 32640 * 256 + 255 * j) >> 24 = 191, g = (0 + 0) = 0,
		// b = (0 * ... + 64 * j) >> 24 = 32
		{ "alpha tinted", TEXFORMAT_ARGB32, BLENDMODE_ALPHA, { 0.5f, 1.0f, 1.0f, 1.0f }, 0xff800000, 0x00ff0040, 0x00bf0020 },
		{ "alpha colour 0", TEXFORMAT_ARGB32, BLENDMODE_ALPHA, { 0.0f, 1.0f, 1.0f, 1.0f }, 0xffffffff, 0x00123456, 0x00123456 },
		// multiply: (P * T) >> 8
		{ "multiply", TEXFORMAT_RGB32, BLENDMODE_RGB_MULTIPLY, WHITE, 0x00ff8000, 0x00808080, 0x007f4000 },
		{ "multiply argb32 ignores alpha", TEXFORMAT_ARGB32, BLENDMODE_RGB_MULTIPLY, WHITE, 0x00ff8000, 0x00808080, 0x007f4000 },
		// colour alpha 0 turns the pixels black
		{ "multiply alpha 0", TEXFORMAT_RGB32, BLENDMODE_RGB_MULTIPLY, { 0.0f, 1.0f, 1.0f, 1.0f }, 0x00ffffff, 0x00808080, 0x00000000 },
		// s = 128: (P * T * 128) >> 16
		{ "multiply half", TEXFORMAT_RGB32, BLENDMODE_RGB_MULTIPLY, { 0.5f, 1.0f, 1.0f, 1.0f }, 0x00ff8000, 0x00808080, 0x003f2000 },
		// add saturates each channel separately; the top byte is 0
		{ "add", TEXFORMAT_RGB32, BLENDMODE_ADD, WHITE, 0xff204080, 0xaaf08010, 0x00ffc090 },
		// s_a = 128, s_c = 256: (T * 128 * 256) >> 16 = T / 2
		{ "add half", TEXFORMAT_RGB32, BLENDMODE_ADD, { 0.5f, 1.0f, 1.0f, 1.0f }, 0x00ff8040, 0x00f00000, 0x00ff4020 },
		// argb32 add: t = 128: (T * 128) >> 8
		{ "argb add", TEXFORMAT_ARGB32, BLENDMODE_ADD, WHITE, 0x80ff8040, 0x00f00000, 0x00ff4020 },
		{ "argb add alpha 0", TEXFORMAT_ARGB32, BLENDMODE_ADD, WHITE, 0x00ff8040, 0xaaf00000, 0xaaf00000 },
		// t = 255 * 256, s = 128, 256, 256: (T * t * s) >> 24
		{ "argb add tinted", TEXFORMAT_ARGB32, BLENDMODE_ADD, { 1.0f, 0.5f, 1.0f, 1.0f }, 0xff808080, 0x00000000, 0x003f7f7f },
	};
	for (auto const &tc : cases)
		for (bool wrap : { false, true })
		{
			std::vector<u32> const texels(4, tc.texel);
			canvas c(2, 2, tc.dest);
			render_primitive prim = quad(0.0f, 0.0f, 2.0f, 2.0f, tc.color, flags_of(tc.format, tc.blend, wrap));
			attach(prim, texels, 2, 2);
			point::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch);
			EXPECT_EQ(c.at(1, 1), tc.expected) << tc.name << (wrap ? " (wrap)" : " (clamp)");
			// the same texel all over: the bilinear instance gives the same
			canvas b(2, 2, tc.dest);
			bilinear::rasterise_quad(prim, b.base(), b.width, b.height, b.pitch);
			EXPECT_EQ(b.at(0, 1), tc.expected) << tc.name << " bilinear" << (wrap ? " (wrap)" : " (clamp)");
		}
}

TEST(RasteriserQuad, BrightnessLookupAppliesToEachChannel)
{
	// an inverting table: entry k holds 255 - k in its low byte
	std::vector<rgb_t> lut(0x400);
	for (u32 k = 0; k < 256; k++)
		lut[k] = rgb_t(255 - k);
	shading_case const cases[] = {
		{ "plain", TEXFORMAT_RGB32, BLENDMODE_NONE, WHITE, 0xff102030, 0x00000000, 0x00efdfcf },
		{ "tinted", TEXFORMAT_RGB32, BLENDMODE_NONE, { 1.0f, 0.5f, 1.0f, 1.0f }, 0xff102030, 0x00000000, 0x0077dfcf },
		// the texel's own alpha is kept for the alpha routine: 128
		{ "alpha", TEXFORMAT_ARGB32, BLENDMODE_ALPHA, WHITE, 0x80ff00ff, 0x00000000, 0x00007f00 },
		{ "add", TEXFORMAT_RGB32, BLENDMODE_ADD, WHITE, 0x00ff00ff, 0x00010101, 0x0001ff01 },
	};
	for (auto const &tc : cases)
	{
		std::vector<u32> const texels(1, tc.texel);
		canvas c(1, 1, tc.dest);
		render_primitive prim = quad(0.0f, 0.0f, 1.0f, 1.0f, tc.color, flags_of(tc.format, tc.blend));
		attach(prim, texels, 1, 1, lut.data());
		point::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch);
		EXPECT_EQ(c.at(0, 0), tc.expected) << tc.name;
	}
}

TEST(RasteriserQuad, PaletteTexturesAndBlackSkippedInAdd)
{
	std::vector<rgb_t> const palette = { rgb_t(0xff000000), rgb_t(0x80102030), rgb_t(0x00010101) };
	std::vector<u16> const texels = { 1, 0, 2, 1 };

	// plain: the whole palette entry
	canvas plain(4, 1, 0x00050505);
	render_primitive prim = quad(0.0f, 0.0f, 4.0f, 1.0f, WHITE, flags_of(TEXFORMAT_PALETTE16, BLENDMODE_NONE));
	attach(prim, texels, 4, 1, palette.data());
	point::rasterise_quad(prim, plain.base(), plain.width, plain.height, plain.pitch);
	EXPECT_EQ(plain.row(0), (std::vector<u32>{ 0x80102030, 0xff000000, 0x00010101, 0x80102030 }));

	// add: the black entry leaves its pixel; the rest keep their positions
	for (bool filtered : { false, true })
	{
		canvas c(4, 1, 0x00050505);
		prim.flags = PRIMFLAG_TYPE_QUAD | flags_of(TEXFORMAT_PALETTE16, BLENDMODE_ADD);
		if (filtered)
			bilinear::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch);
		else
			point::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch);
		if (!filtered)
			EXPECT_EQ(c.row(0), (std::vector<u32>{ 0x00152535, 0x00050505, 0x00060606, 0x00152535 }));
		else
			EXPECT_EQ(c.at(0, 0), 0x00152535u);   // 1:1 bilinear samples texel centres exactly
	}

	// a missing colour table draws nothing rather than reading through null
	canvas none(4, 1);
	prim.texture.palette = nullptr;
	point::rasterise_quad(prim, none.base(), none.width, none.height, none.pitch);
	EXPECT_EQ(none.row(0), std::vector<u32>(4, 0));
}

TEST(RasteriserQuad, Yuy16TexelsConvertThroughStudioRange)
{
	// Y = 16 with Cb = Cr = 128 is black (top byte set); Y = 235 is white
	EXPECT_EQ(point::ycbcr_to_rgb(0x808010), 0xff000000u);
	EXPECT_EQ(point::ycbcr_to_rgb(0x8080eb), 0xffffffffu);
	// pure Cr: R = 298 * 128 + 409 * 240 - 56992 = 79312 -> 255;
	// G = 38144 - 12800 - 49920 + 34784 = 10208 -> 39; B = 38144 + 66048 - 70688 = 33504 -> 130
	EXPECT_EQ(point::ycbcr_to_rgb(0xf08080), 0xffff2782u);

	// a pair: even word Y0 | Cb, odd word Y1 | Cr
	std::vector<u16> const texels = { 0x1080, 0xeb80 };
	for (bool filtered : { false, true })
	{
		canvas c(2, 1);
		render_primitive prim = quad(0.0f, 0.0f, 2.0f, 1.0f, WHITE, flags_of(TEXFORMAT_YUY16, BLENDMODE_NONE));
		attach(prim, texels, 2, 1);
		if (filtered)
			bilinear::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch);
		else
			point::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch);
		EXPECT_EQ(c.row(0), (std::vector<u32>{ 0xff000000, 0xffffffff })) << (filtered ? "bilinear" : "point");

		// add: top byte 0, white saturates
		canvas a(2, 1, 0x00101010);
		prim.flags = PRIMFLAG_TYPE_QUAD | flags_of(TEXFORMAT_YUY16, BLENDMODE_ADD);
		point::rasterise_quad(prim, a.base(), a.width, a.height, a.pitch);
		EXPECT_EQ(a.row(0), (std::vector<u32>{ 0x00101010, 0x00ffffff }));
	}

	// an odd width: the unpaired last column is left out, not read past
	std::vector<u16> const odd = { 0x1080, 0xeb80, 0xeb80 };
	canvas c(3, 1);
	render_primitive prim = quad(0.0f, 0.0f, 3.0f, 1.0f, WHITE, flags_of(TEXFORMAT_YUY16, BLENDMODE_NONE));
	attach(prim, odd, 3, 1);
	bilinear::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch);
	EXPECT_TRUE(c.guards_intact());
}

TEST(RasteriserQuad, BilinearBlendMatchesThePerChannelFormula)
{
	// hand-worked: four opposite corners at the middle give 63 everywhere
	EXPECT_EQ(point::bilinear_blend(0xff000000, 0x00ff0000, 0x0000ff00, 0x000000ff, 128, 128), 0x3f3f3f3fu);
	EXPECT_EQ(point::bilinear_blend(0x12345678, 0xffffffff, 0xffffffff, 0xffffffff, 0, 0), 0x12345678u);
	EXPECT_EQ(point::bilinear_blend(0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 255, 255), 0xffffffffu);

	// the packed arithmetic against the formula taken one byte at a time
	auto const reference = [] (u32 tl, u32 tr, u32 bl, u32 br, u32 fu, u32 fv)
	{
		u32 result = 0;
		for (int shift = 0; shift < 32; shift += 8)
		{
			u32 const top = ((tl >> shift) & 0xff) * (256 - fu) + ((tr >> shift) & 0xff) * fu;
			u32 const bottom = ((bl >> shift) & 0xff) * (256 - fu) + ((br >> shift) & 0xff) * fu;
			result |= (((top >> 1) * (256 - fv) + (bottom >> 1) * fv) >> 15) << shift;
		}
		return result;
	};
	u32 seed = 12345;
	auto const next = [&seed] { seed = seed * 1664525 + 1013904223; return seed; };
	for (int i = 0; i < 20000; i++)
	{
		u32 const tl = next(), tr = next(), bl = next(), br = next(), f = next();
		u32 const fu = f & 0xff, fv = (f >> 8) & 0xff;
		ASSERT_EQ(bilinear::bilinear_blend(tl, tr, bl, br, fu, fv), reference(tl, tr, bl, br, fu, fv));
	}
}


//**************************************************************************
//  LINES
//**************************************************************************

TEST(RasteriserLine, ThinAntialiasedLinesAreOnePixelBeams)
{
	// a horizontal line centred on row 5's middle: the beam starts exactly
	// on row 5, which gets 255/256 of the colour; the row below gets 0
	for (float width : { 0.2f, 1.0f })
	{
		canvas c(8, 8);
		point::rasterise_line(line(2.0f, 5.5f, 6.0f, 5.5f, width, WHITE, true), c.base(), c.width, c.height, c.pitch);
		for (s32 y = 0; y < 8; y++)
			for (s32 x = 0; x < 8; x++)
				EXPECT_EQ(c.at(x, y), (y == 5 && x >= 2 && x <= 6) ? 0x00fefefeu : 0u) << x << "," << y << " width " << width;
	}

	// a zero-length line draws one column of the beam
	canvas dot(8, 8);
	point::rasterise_line(line(3.5f, 3.5f, 3.5f, 3.5f, 1.0f, WHITE, true), dot.base(), dot.width, dot.height, dot.pitch);
	for (s32 y = 0; y < 8; y++)
		for (s32 x = 0; x < 8; x++)
			EXPECT_EQ(dot.at(x, y), (x == 3 && y == 3) ? 0x00fefefeu : 0u) << x << "," << y;

	u32 const *const table = point::beam_width_table();
	EXPECT_EQ(table[0], 1u << 28);
	EXPECT_EQ(table[2048], 379625062u);    // 2^28 * sqrt(2), rounded
}

TEST(RasteriserLine, DiagonalAntialiasedLineSpreadsOverTwoRows)
{
	// 45 degrees: bw = (2^20 * 379625062) >> 32 = 92681; every column
	// starts 46340 above the centre, so rows x-1 and x each get 181/256
	canvas c(6, 6);
	point::rasterise_line(line(0.0f, 0.0f, 4.0f, 4.0f, 1.0f, WHITE, true), c.base(), c.width, c.height, c.pitch);
	u32 const half = (255 * 181) >> 8;
	for (s32 y = 0; y < 6; y++)
		for (s32 x = 0; x < 6; x++)
		{
			bool const covered = x <= 4 && (y == x || y == x - 1);
			EXPECT_EQ(c.at(x, y), covered ? half * 0x010101 : 0u) << x << "," << y;
		}
}

TEST(RasteriserLine, WideLinesAreLimitedTo2047Pixels)
{
	// a beam of 5000 pixels would overflow; it is drawn 2047 wide: half a
	// pixel at row 1476, 2046 full rows, half a pixel at row 3523
	canvas c(2, 5000);
	point::rasterise_line(line(0.0f, 2500.0f, 1.0f, 2500.0f, 5000.0f, WHITE, true), c.base(), c.width, c.height, c.pitch);
	int full = 0;
	for (s32 y = 0; y < 5000; y++)
		full += (c.at(0, y) == 0x00ffffff);
	EXPECT_EQ(full, 2046);
	EXPECT_EQ(c.at(0, 1475), 0u);
	EXPECT_EQ(c.at(0, 1476), 0x007e7e7eu);   // 127/256 of 255
	EXPECT_EQ(c.at(0, 3523), 0x007f7f7fu);   // 128/256 of 255
	EXPECT_EQ(c.at(0, 3524), 0u);
	EXPECT_TRUE(c.guards_intact());
}

TEST(RasteriserLine, PlainLinesAddTheirColourOncePerPixel)
{
	// (0.2, 0.2)-(0.4, 0.4): both ends round to (0, 0), plotted once;
	// colour 0.2 gives trunc(0.2 * 255) = 51
	canvas c(4, 4, 0x00010101);
	render_color const dim{ 1.0f, 0.2f, 0.2f, 0.2f };
	point::rasterise_line(line(0.2f, 0.2f, 0.4f, 0.4f, 9.0f, dim, false), c.base(), c.width, c.height, c.pitch);
	EXPECT_EQ(c.at(0, 0), 0x00343434u);
	EXPECT_EQ(c.at(1, 0), 0x00010101u);

	// a steep line: Bresenham with e = dy / 2 steps one column every other row
	canvas s(4, 6);
	point::rasterise_line(line(0.0f, 0.0f, 2.0f, 4.0f, 1.0f, WHITE, false), s.base(), s.width, s.height, s.pitch);
	std::vector<std::pair<int, int>> const lit = { { 0, 0 }, { 0, 1 }, { 1, 2 }, { 1, 3 }, { 2, 4 } };
	for (s32 y = 0; y < 6; y++)
		for (s32 x = 0; x < 4; x++)
		{
			bool const on = std::find(lit.begin(), lit.end(), std::make_pair(x, y)) != lit.end();
			EXPECT_EQ(s.at(x, y), on ? 0x00ffffffu : 0u) << x << "," << y;
		}

	// lines crossing the edges and far outside stay inside the destination
	canvas e(4, 4);
	for (bool aa : { false, true })
	{
		point::rasterise_line(line(-3.0f, 1.0f, 9.0f, 2.0f, 3.0f, WHITE, aa), e.base(), e.width, e.height, e.pitch);
		point::rasterise_line(line(-1e9f, -1e9f, 1e9f, 1e9f, 1e9f, WHITE, aa), e.base(), e.width, e.height, e.pitch);
		point::rasterise_line(line(NAN, 0.0f, 2.0f, NAN, NAN, WHITE, aa), e.base(), e.width, e.height, e.pitch);
	}
	EXPECT_TRUE(e.guards_intact());
}


//**************************************************************************
//  LISTS AND ERRORS
//**************************************************************************

TEST(RasteriserErrors, UnknownCombinationsNameFormatAndBlendMode)
{
	std::vector<u16> const texels(4, 0);
	std::vector<rgb_t> const palette(1);
	struct { texture_format format; u32 blend; char const *message; } const cases[] = {
		{ TEXFORMAT_PALETTE16, BLENDMODE_RGB_MULTIPLY, "Unknown texformat(1)/blendmode(2) combo\n" },
		{ TEXFORMAT_UNDEFINED, BLENDMODE_NONE, "Unknown texformat(0)/blendmode(0) combo\n" },
		{ TEXFORMAT_YUY16, BLENDMODE_RGB_MULTIPLY, "Unknown texformat(4)/blendmode(2) combo\n" },
		{ texture_format(5), BLENDMODE_NONE, "Unknown texformat(5)/blendmode(0) combo\n" },
		{ TEXFORMAT_RGB32, 4, "Unknown texformat(2)/blendmode(4) combo\n" },
	};
	for (auto const &tc : cases)
	{
		canvas c(2, 2);
		render_primitive prim = quad(0.0f, 0.0f, 2.0f, 2.0f, WHITE, PRIMFLAG_TEXFORMAT(tc.format) | PRIMFLAG_BLENDMODE(tc.blend));
		attach(prim, texels, 2, 2, palette.data());
		EXPECT_EQ(fatal_text([&] { point::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch); }), tc.message);
		EXPECT_EQ(fatal_text([&] { bilinear::rasterise_quad(prim, c.base(), c.width, c.height, c.pitch); }), tc.message);
	}
}

TEST(RasteriserErrors, ListsDrawInOrderUntilAnUnknownPrimitive)
{
	primitive_list list;
	auto add = [&list] (render_primitive::primitive_type type, render_primitive const &from)
	{
		render_primitive &prim = *list.alloc(type);
		prim.bounds = from.bounds;
		prim.color = from.color;
		prim.flags = from.flags;
		prim.width = from.width;
		list.append(prim);
		return &prim;
	};
	add(render_primitive::QUAD, quad(0.0f, 0.0f, 4.0f, 4.0f, { 1.0f, 0.25f, 0.25f, 0.25f }));
	add(render_primitive::QUAD, quad(1.0f, 1.0f, 3.0f, 3.0f, { 1.0f, 0.5f, 0.5f, 0.5f }));
	add(render_primitive::LINE, line(0.0f, 0.0f, 3.0f, 0.0f, 1.0f, { 1.0f, 0.5f, 0.5f, 0.5f }, false));

	canvas c(4, 4);
	point::draw_primitives(list, c.base(), c.width, c.height, c.pitch);
	EXPECT_EQ(c.at(0, 3), 0x00404040u);
	EXPECT_EQ(c.at(2, 2), 0x00808080u);
	EXPECT_EQ(c.at(2, 0), 0x00bfbfbfu);   // 0x40 + trunc(0.5 * 255)

	// an invalid primitive ends the drawing; what came before stays drawn
	list.acquire_lock();
	add(render_primitive::INVALID, quad(0.0f, 0.0f, 4.0f, 4.0f, WHITE));
	add(render_primitive::QUAD, quad(0.0f, 0.0f, 4.0f, 4.0f, WHITE));
	canvas d(4, 4);
	EXPECT_EQ(fatal_text([&] { bilinear::draw_primitives(list, d.base(), d.width, d.height, d.pitch); }), "Unexpected render_primitive type");
	EXPECT_EQ(d.at(2, 2), 0x00808080u);
	list.release_lock();
	list.release_all();
}

} // anonymous namespace
