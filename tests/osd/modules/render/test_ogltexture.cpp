// The OpenGL renderer's texture rules without a context: source formats,
// upload conversions, sizes and kinds, texture coordinates, the texture
// table with its collisions, and the texture size probe over a stand-in
// proxy texture.

#include "modules/render/gl_shader_mgr.h"
#include "modules/render/gl_shader_tool.h"
#include "modules/render/ogltexture.h"

#include "osd/output_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The palette argument turns RGB32 and YUY16 into their paletted variants, while ARGB32 keeps one
// source format with or without a palette. Texture formats that match no case must give -1 rather
// than a usable index.
TEST(ogl_texture, source_formats_follow_texture_format_and_palette)
{
	struct { u32 texformat; bool palette; int expected; } const cases[] =
	{
		{ TEXFORMAT_PALETTE16, true, OGL_TEXFORMAT_PALETTE16 },
		{ TEXFORMAT_RGB32, false, OGL_TEXFORMAT_RGB32 },
		{ TEXFORMAT_RGB32, true, OGL_TEXFORMAT_RGB32_PALETTED },
		{ TEXFORMAT_ARGB32, false, OGL_TEXFORMAT_ARGB32 },
		{ TEXFORMAT_ARGB32, true, OGL_TEXFORMAT_ARGB32 },
		{ TEXFORMAT_YUY16, false, OGL_TEXFORMAT_YUV16 },
		{ TEXFORMAT_YUY16, true, OGL_TEXFORMAT_YUV16_PALETTED },
		{ 0, false, -1 },
		{ 9, false, -1 },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.expected, ogl_source_format(c.texformat, c.palette)) << c.texformat << " " << c.palette;
	// The table is indexed by the same constants that ogl_source_format returns, so its entries
	// must stay in the order of those constants.
	EXPECT_STREQ("RGB32_PALETTED", ogl_texformats[OGL_TEXFORMAT_RGB32_PALETTED].name);
	EXPECT_TRUE(ogl_texformats[OGL_TEXFORMAT_RGB32_PALETTED].equal);
	EXPECT_TRUE(ogl_texformats[OGL_TEXFORMAT_RGB32_PALETTED].palette);
	EXPECT_FALSE(ogl_texformats[OGL_TEXFORMAT_YUV16].equal);
}

TEST(ogl_texture, yuv_to_rgb_fixed_point)
{
	// Y 16 with neutral chroma is black. With the factors of the worked example below, red is
	// (4768 + 52352 - 56992) >> 8 = 128 >> 8 = 0.
	EXPECT_EQ(0xff000000U, yuv_to_rgb(16, 128, 128));
	// Y 235 with neutral chroma is white: red is (70030 + 52352 - 56992) >> 8 = 65390 >> 8 = 255,
	// and green and blue reach the same sum.
	EXPECT_EQ(0xffffffffU, yuv_to_rgb(235, 128, 128));
	// Y 81, Cb 90, Cr 240 is nearly pure red: C = 24138;
	// R = (24138 + 98160 - 56992) >> 8 = 255, G = (24138 - 49920 - 9000 + 34784) >> 8 = 0,
	// B = (24138 + 46440 - 70688) >> 8 = -1 -> 0
	EXPECT_EQ(0xffff0000U, yuv_to_rgb(81, 90, 240));
}

// a texture record and info over caller pixels
struct conversion
{
	// Both records are filled by hand, without ogl_choose_texture_type or ogl_fit_texture_size, so
	// these tests exercise the pixel conversion alone.
	ogl_texture_info texture;
	texture_info info;

	// The pixels and palette are borrowed and must outlive this object. The pitch in rowpixels
	// counts pixels, not bytes, and may exceed the width.
	conversion(void const *base, u32 width, u32 height, u32 rowpixels, rgb_t const *palette, int prescale)
	{
		info.base = base;
		info.width = width;
		info.height = height;
		info.rowpixels = rowpixels;
		info.palette = palette;
		texture.xprescale = texture.yprescale = prescale;
		// The raw size is the prescaled output size, and run() allocates its buffer from it, so it
		// has to agree with the prescale factors set above.
		texture.rawwidth = int(width) * prescale;
		texture.rawheight = int(height) * prescale;
	}

	// Converts into a fresh buffer on each call, so one object can be run in several formats over
	// the same pixels.
	std::vector<u32> run(u32 texformat)
	{
		// one guard pixel after the area catches writes past its end
		std::vector<u32> out(std::size_t(texture.rawwidth) * texture.rawheight + 1, 0xdeadbeef);
		// The format travels in the flag word; texture.format is not set here. The check is an
		// EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
		// value.
		EXPECT_TRUE(ogl_convert_texture(texture, info, PRIMFLAG_TEXFORMAT(texformat), out.data()));
		EXPECT_EQ(0xdeadbeefU, out.back());
		// Dropping the guard leaves exactly rawwidth * rawheight pixels, so callers can compare
		// whole vectors and take back() as the last converted pixel.
		out.pop_back();
		return out;
	}
};

TEST(ogl_texture, palette16_rows_go_through_the_palette_opaque)
{
	// The three entries carry different alpha bytes (00, ff, 12), and each must come out as ff.
	rgb_t const palette[3] = { rgb_t(0x00112233), rgb_t(0xff445566), rgb_t(0x12345678) };
	// two rows of two pixels, the source pitch three pixels
	u16 const pixels[6] = { 0, 1, 0xffff, 2, 0, 0xffff };
	// With a pitch of three, the 0xffff at the end of each row is padding. It lies far outside the
	// three-entry palette, so it must not be looked up. The second row starts at pixels[3], index
	// 2, which gives 0xff345678.
	conversion c(pixels, 2, 2, 3, palette, 1);
	EXPECT_EQ((std::vector<u32>{ 0xff112233, 0xff445566, 0xff345678, 0xff112233 }), c.run(TEXFORMAT_PALETTE16));
}

TEST(ogl_texture, rgb32_with_and_without_tables)
{
	// blue table identity, green shifted into place, red inverted
	std::vector<rgb_t> tables(768);
	for (int i = 0; i < 256; ++i)
	{
		// The 768 entries are three tables of 256: blue from 0, green from 256, red from 512. Each
		// entry already has its channel in its final bit position, so the three looked-up values
		// can simply be combined.
		tables[i] = rgb_t(u32(i));
		tables[256 + i] = rgb_t(u32(i) << 8);
		tables[512 + i] = rgb_t(u32(255 - i) << 16);
	}
	u32 const pixels[2] = { 0x00102030, 0x80ff0001 };
	{
		conversion c(pixels, 2, 1, 2, tables.data(), 1);
		// In 0x00102030 red 0x10 becomes 255 - 16 = 0xef, while green 0x20 and blue 0x30 stay. In
		// 0x80ff0001 red 0xff becomes 0. RGB32 then forces the alpha to ff.
		EXPECT_EQ((std::vector<u32>{ 0xffef2030, 0xff000001 }), c.run(TEXFORMAT_RGB32));
		// ARGB keeps the source alpha through the tables
		EXPECT_EQ((std::vector<u32>{ 0x00ef2030, 0x80000001 }), c.run(TEXFORMAT_ARGB32));
	}
	{
		conversion c(pixels, 2, 1, 2, nullptr, 1);
		// Without tables RGB32 still has to set the alpha, while ARGB32 passes the pixels through
		// unchanged.
		EXPECT_EQ((std::vector<u32>{ 0xff102030, 0xffff0001 }), c.run(TEXFORMAT_RGB32));
		EXPECT_EQ((std::vector<u32>{ 0x00102030, 0x80ff0001 }), c.run(TEXFORMAT_ARGB32));
	}
}

TEST(ogl_texture, prescale_repeats_pixels_and_rows)
{
	u32 const pixels[2] = { 0x11, 0x22 };
	// Two pixels in one row at prescale 3 become three rows of six, 18 in all.
	conversion c(pixels, 2, 1, 2, nullptr, 3);
	std::vector<u32> const out = c.run(TEXFORMAT_RGB32);
	// This check is fatal because the loop below builds iterators up to element 18 and would run
	// past a shorter result.
	ASSERT_EQ(18U, out.size());
	for (int row = 0; row < 3; ++row)
		EXPECT_EQ((std::vector<u32>{ 0xff000011, 0xff000011, 0xff000011, 0xff000022, 0xff000022, 0xff000022 }),
				std::vector<u32>(out.begin() + row * 6, out.begin() + row * 6 + 6)) << row;
}

TEST(ogl_texture, yuy16_pairs_share_chroma_and_odd_widths_stay_inside)
{
	// Y in the high byte: (235, Cb 128) (16, Cr 128) (235, Cb 128)
	u16 const pixels[3] = { 0xeb80, 0x1080, 0xeb80 };
	// Width 1 has no second pixel to supply Cr, width 2 is a complete pair, and width 3 is a pair
	// followed by a lone pixel. The pitch stays 3 throughout.
	for (u32 width : { 1U, 2U, 3U })
	{
		conversion c(pixels, width, 1, 3, nullptr, 1);
		std::vector<u32> const out = c.run(TEXFORMAT_YUY16);
		// All chroma bytes are 128, so only luma shows: 0xeb is 235, white, and 0x10 is 16, black.
		std::vector<u32> const expected{ 0xffffffff, 0xff000000, 0xffffffff };
		EXPECT_EQ(std::vector<u32>(expected.begin(), expected.begin() + width), out) << width;
	}

	// with a palette the luma goes through the low byte of the entry
	std::vector<rgb_t> luma(256);
	// Luma 235 is remapped to 16 and the rest stay as they are, so the white first pixel turns
	// black only if the lookup takes place.
	for (int i = 0; i < 256; ++i)
		luma[i] = rgb_t(u32(i == 235 ? 16 : i));
	// Two pixels at prescale 2 give two rows of four, hence eight black pixels.
	conversion c(pixels, 2, 1, 2, luma.data(), 2);
	EXPECT_EQ((std::vector<u32>{ 0xff000000, 0xff000000, 0xff000000, 0xff000000, 0xff000000, 0xff000000, 0xff000000, 0xff000000 }),
			c.run(TEXFORMAT_YUY16));
}

TEST(ogl_texture, yuy16_rows_match_the_pixel_formula_everywhere)
{
	// every luma and chroma value appears; pairs share their chroma
	std::vector<u16> source(641);
	// Both multipliers are odd, so modulo 256 each byte runs through all 256 values in any 256
	// consecutive indices; 641 entries cover them more than twice.
	for (std::size_t i = 0; i < source.size(); ++i)
		source[i] = u16(((i * 37) & 0xff) << 8 | ((i * 101 + 7) & 0xff));
	conversion c(source.data(), 641, 1, 641, nullptr, 1);
	std::vector<u32> const out = c.run(TEXFORMAT_YUY16);
	// The bound i + 1 keeps the loop to whole pairs, ending with pixels 638 and 639. Pixel 640 is
	// left for the check after the loop.
	for (std::size_t i = 0; i + 1 < source.size(); i += 2)
	{
		// The even pixel of a pair carries Cb in its low byte and the odd one carries Cr; both
		// pixels use the two values.
		u8 const cb = u8(source[i] & 0xff), cr = u8(source[i + 1] & 0xff);
		EXPECT_EQ(yuv_to_rgb(u8(source[i] >> 8), cb, cr), out[i]) << i;
		EXPECT_EQ(yuv_to_rgb(u8(source[i + 1] >> 8), cb, cr), out[i + 1]) << i + 1;
	}
	// The last pixel has its own Cb but no partner, so the neutral value 0x80 stands in for Cr.
	EXPECT_EQ(yuv_to_rgb(u8(source[640] >> 8), u8(source[640] & 0xff), 0x80), out[640]);
}

TEST(ogl_texture, wide_odd_rows_convert_in_every_format)
{
	// 641 pixels at every prescale, each format, no write outside the area
	std::vector<u32> source32(641 * 3, 0x00406080);
	std::vector<u16> source16(641 * 3, 0x0001);
	std::vector<rgb_t> palette(768, rgb_t(0x00010203));
	// At prescale 8 the output is 5128 by 24 pixels. The last pixel of the last repeated row is
	// checked, which also catches a conversion that stops short.
	for (int prescale = 1; prescale <= 8; ++prescale)
	{
		conversion c32(source32.data(), 641, 3, 641, nullptr, prescale);
		EXPECT_EQ(0xff406080U, c32.run(TEXFORMAT_RGB32).back());
		conversion p16(source16.data(), 641, 3, 641, palette.data(), prescale);
		EXPECT_EQ(0xff010203U, p16.run(TEXFORMAT_PALETTE16).back());
		conversion y16(source16.data(), 641, 3, 641, nullptr, prescale);
		// No colour is compared here; run() itself checks the return value and the guard pixel.
		y16.run(TEXFORMAT_YUY16);
	}
}

TEST(ogl_texture, unknown_format_has_no_conversion)
{
	u32 pixel = 0;
	conversion c(&pixel, 1, 1, 1, nullptr, 1);
	u32 out = 0;
	// A format without a converter is reported through the return value, which callers have to
	// test before using the output.
	EXPECT_FALSE(ogl_convert_texture(c.texture, c.info, PRIMFLAG_TEXFORMAT(7), &out));
}


//**************************************************************************
//  KINDS, SIZES AND COORDINATES
//**************************************************************************

render_primitive full_quad()
{
	// The quad spans the texture from 0 to 1, so the coordinates computed from it show directly
	// the scaling and flipping that ogl_update_texture_coords applies.
	render_primitive prim;
	prim.type = render_primitive::QUAD;
	prim.texcoords.tl = { 0.0f, 0.0f };
	prim.texcoords.tr = { 1.0f, 0.0f };
	prim.texcoords.bl = { 0.0f, 1.0f };
	prim.texcoords.br = { 1.0f, 1.0f };
	return prim;
}

// Takes a fresh record through the setup steps in order: source format, kind, then size. The kind
// has to be known before fitting, because the created size depends on it: a width of 300 becomes
// 304 for a shader texture but stays 300 for a rectangle.
ogl_texture_info sized(ogl_texture_caps const &caps, u32 flags, u32 width, u32 height, int prescale = 1, rgb_t const *palette = nullptr)
{
	ogl_texture_info texture;
	texture.flags = flags;
	texture.texinfo.width = width;
	texture.texinfo.height = height;
	texture.texinfo.rowpixels = width;
	texture.texinfo.palette = palette;
	texture.xprescale = texture.yprescale = prescale;
	texture.format = ogl_source_format(PRIMFLAG_GET_TEXFORMAT(flags), palette != nullptr);
	ogl_choose_texture_type(texture, caps, width);
	ogl_fit_texture_size(texture, caps, int(width), int(height));
	return texture;
}

TEST(ogl_texture, power_of_two_screen_texture_sizes_and_coordinates)
{
	// Apart from the size limits the capabilities keep their defaults, and the power-of-two sizes
	// expected below rely on that.
	ogl_texture_caps caps;
	caps.max_width = caps.max_height = 16384;
	ogl_texture_info texture = sized(caps, PRIMFLAG_SCREENTEX_MASK | PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32), 640, 480);
	EXPECT_EQ(TEXTURE_TYPE_SURFACE, texture.type);
	EXPECT_TRUE(texture.nocopy);
	EXPECT_EQ(GLenum(GL_TEXTURE_2D), texture.texTarget);
	EXPECT_EQ(640, texture.rawwidth);
	EXPECT_EQ(480, texture.rawheight);
	// The raw size is the used area and the created size is the allocation around it: 640 rounds
	// up to 1024 and 480 to 512.
	EXPECT_EQ(1024, texture.rawwidth_create);
	EXPECT_EQ(512, texture.rawheight_create);

	render_primitive const prim = full_quad();
	ogl_update_texture_coords(texture, caps, prim, 0);
	// The array holds u, v pairs in the order top left, top right, bottom right, bottom left. The
	// used part ends at 640 / 1024 = 0.625 and 480 / 512 = 0.9375.
	EXPECT_EQ((std::array<GLfloat, 8>{ 0.0f, 0.0f, 0.625f, 0.0f, 0.625f, 0.9375f, 0.0f, 0.9375f }), texture.texCoord);
}

TEST(ogl_texture, kinds_by_screen_glsl_pbo_and_rectangle)
{
	// One set of capabilities is changed step by step, so each switch is turned off again before
	// the next block to keep the kinds apart.
	ogl_texture_caps caps;
	caps.max_width = caps.max_height = 4096;
	caps.texpoweroftwo = false;
	u32 const screen = PRIMFLAG_SCREENTEX_MASK | PRIMFLAG_TEXFORMAT(TEXFORMAT_RGB32);
	u32 const ui = PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32);
	std::vector<rgb_t> tables(768);

	// a shader texture is 8-aligned without power-of-two sizes
	caps.useglsl = true;
	ogl_texture_info shader = sized(caps, screen, 300, 201);
	EXPECT_EQ(TEXTURE_TYPE_SHADER, shader.type);
	EXPECT_EQ(304, shader.rawwidth_create);
	EXPECT_EQ(208, shader.rawheight_create);
	// prescale keeps a screen off the shader path
	EXPECT_EQ(TEXTURE_TYPE_SURFACE, sized(caps, screen, 300, 200, 2).type);
	caps.useglsl = false;

	// with pixel buffers a copied screen is dynamic, an in-place one a surface
	caps.usepbo = true;
	// The tables make the screen need a conversion, hence a copy; the next line passes none and
	// the pixels can be used in place.
	EXPECT_EQ(TEXTURE_TYPE_DYNAMIC, sized(caps, screen, 300, 200, 1, tables.data()).type);
	EXPECT_EQ(TEXTURE_TYPE_SURFACE, sized(caps, screen, 300, 200).type);
	EXPECT_EQ(TEXTURE_TYPE_PLAIN, sized(caps, ui, 300, 200).type);
	caps.usepbo = false;

	// rectangles take texel coordinates and no power of two
	caps.usetexturerect = true;
	// Power-of-two sizes are switched on deliberately, to show that a rectangle texture overrides
	// them.
	caps.texpoweroftwo = true;
	ogl_texture_info rect = sized(caps, ui, 300, 200);
	EXPECT_EQ(GLenum(GL_TEXTURE_RECTANGLE), rect.texTarget);
	EXPECT_FALSE(rect.texpow2);
	EXPECT_EQ(300, rect.rawwidth_create);
	ogl_update_texture_coords(rect, caps, full_quad(), 0);
	// Index 2 is u at the top right and index 5 is v at the bottom right, both in texels instead
	// of fractions.
	EXPECT_FLOAT_EQ(300.0f, rect.texCoord[2]);
	EXPECT_FLOAT_EQ(200.0f, rect.texCoord[5]);

	// a palette, or rows wider than the largest texture, force a copy
	caps.usetexturerect = false;
	EXPECT_FALSE(sized(caps, ui, 300, 200, 1, tables.data()).nocopy);
	EXPECT_TRUE(sized(caps, ui, 300, 200).nocopy);
	EXPECT_FALSE(sized(caps, PRIMFLAG_TEXFORMAT(TEXFORMAT_PALETTE16), 300, 200, 1, tables.data()).nocopy);
	// No palette is involved here; the row of 5000 pixels exceeds the limit of 4096, and that
	// alone rules out using it in place.
	EXPECT_FALSE(sized(caps, ui, 5000, 10).nocopy);
}

TEST(ogl_texture, prescale_shrinks_to_the_largest_texture_with_a_warning)
{
	ogl_texture_caps caps;
	caps.max_width = caps.max_height = 1024;
	caps.texpoweroftwo = false;
	caps.window_prescale = 3;
	// The capture must exist before sized() runs, since the warning is issued while the size is
	// being fitted.
	vorn_test::output_capture capture;
	ogl_texture_info const texture = sized(caps, PRIMFLAG_SCREENTEX_MASK | PRIMFLAG_TEXFORMAT(TEXFORMAT_RGB32), 400, 300, 3);
	// Each axis shrinks on its own: 400 * 3 = 1200 exceeds 1024, so x drops to 2 and gives 800,
	// while 300 * 3 = 900 fits and y stays at 3.
	EXPECT_EQ(2, texture.xprescale);
	EXPECT_EQ(3, texture.yprescale);
	EXPECT_EQ(800, texture.rawwidth);
	EXPECT_EQ(900, texture.rawheight);
	EXPECT_EQ("SDL: adjusting prescale from 3x3 to 2x3\n", capture.warning());
}

TEST(ogl_texture, shader_passes_after_the_bitmap_use_the_whole_flipped_view)
{
	ogl_texture_caps caps;
	caps.max_width = caps.max_height = 4096;
	caps.texpoweroftwo = true;
	caps.useglsl = true;
	// Of the three passes, 0 and 1 work on the bitmap and 2 works on the screen.
	caps.glsl_passes = 3;
	caps.last_vorn_pass = 1;
	caps.view_width = 600;
	caps.view_height = 400;
	ogl_texture_info texture = sized(caps, PRIMFLAG_SCREENTEX_MASK | PRIMFLAG_TEXFORMAT(TEXFORMAT_RGB32), 256, 192);
	ASSERT_EQ(TEXTURE_TYPE_SHADER, texture.type);
	render_primitive const prim = full_quad();

	// the first bitmap pass works on the whole bitmap, flipped
	ogl_update_texture_coords(texture, caps, prim, 0);
	// The 256 x 192 bitmap sits in a 256 x 256 texture, so v ends at 192 / 256 = 0.75. The flip
	// puts 0.75 at the top corners and 0 at the bottom ones.
	EXPECT_EQ((std::array<GLfloat, 8>{ 0.0f, 0.75f, 1.0f, 0.75f, 1.0f, 0.0f, 0.0f, 0.0f }), texture.texCoord);
	// the last bitmap pass draws the primitive
	ogl_update_texture_coords(texture, caps, prim, 1);
	EXPECT_EQ((std::array<GLfloat, 8>{ 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.75f, 0.0f, 0.75f }), texture.texCoord);
	// screen passes read the view inside its power-of-two surface
	ogl_update_texture_coords(texture, caps, prim, 2);
	// A view of 600 x 400 needs a 1024 x 512 surface. Dividing by powers of two is exact in these
	// cases, so the floats can be compared with plain equality.
	EXPECT_EQ((std::array<GLfloat, 8>{ 0.0f, 400.0f / 512.0f, 600.0f / 1024.0f, 400.0f / 512.0f, 600.0f / 1024.0f, 0.0f, 0.0f, 0.0f }), texture.texCoord);
}


//**************************************************************************
//  THE TABLE
//**************************************************************************

std::unique_ptr<ogl_texture_info> record(std::uintptr_t base, u32 flags)
{
	auto texture = std::make_unique<ogl_texture_info>();
	// The address is invented and points at no pixels, so the table may hash and compare it but
	// must not read through it.
	texture->texinfo.base = reinterpret_cast<void const *>(base);
	texture->texinfo.width = texture->texinfo.height = texture->texinfo.rowpixels = 4;
	texture->flags = flags;
	// The hash comes from the same flags and base that are stored in the record, and is set before
	// the record goes into the table.
	texture->hash = ogl_texture_hash(flags, texture->texinfo.base);
	return texture;
}

TEST(ogl_texture, table_matches_format_and_blend_but_not_orientation)
{
	ogl_texture_table table;
	int destroyed = 0;
	auto const destroy = [&destroyed] (ogl_texture_info &) { ++destroyed; };
	u32 const flags = PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32) | PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);
	table.insert(record(0x12345600, flags), destroy);

	texture_info info;
	info.base = reinterpret_cast<void const *>(std::uintptr_t(0x12345600));
	info.width = info.height = info.rowpixels = 4;
	EXPECT_NE(nullptr, table.find(info, flags));
	// Orientation and the screen bit may differ between primitives that share a texture, so they
	// must not cause a second record.
	EXPECT_NE(nullptr, table.find(info, flags | PRIMFLAG_TEXORIENT(ORIENT_FLIP_X) | PRIMFLAG_SCREENTEX_MASK));
	EXPECT_EQ(nullptr, table.find(info, PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32) | PRIMFLAG_BLENDMODE(BLENDMODE_ADD)));
	EXPECT_EQ(nullptr, table.find(info, PRIMFLAG_TEXFORMAT(TEXFORMAT_RGB32) | PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA)));
	// The same base with another pitch describes different pixels and must miss.
	info.rowpixels = 8;
	EXPECT_EQ(nullptr, table.find(info, flags));
	EXPECT_EQ(0, destroyed);
}

TEST(ogl_texture, table_collisions_fill_the_overflow_then_flush)
{
	// bases 1025 * 256 bytes apart share hash slot 0
	ogl_texture_table table;
	int destroyed = 0;
	auto const destroy = [&destroyed] (ogl_texture_info &) { ++destroyed; };
	// The step is 262400 bytes, so each multiple of it lands in slot 0.
	std::uintptr_t const step = 1025 * 256;
	EXPECT_EQ(0U, ogl_texture_hash(0, reinterpret_cast<void const *>(step)));
	EXPECT_EQ(0, table.insert(record(step, 0), destroy));
	int slot = -1;
	for (int i = 1; i <= 1024; ++i)
		slot = table.insert(record(step * (i + 1), 0), destroy);
	// Hash slots are 0 to 1024 and the overflow runs from 1025 to 2048. The first record takes
	// slot 0 and the next 1024 fill the overflow exactly, without destroying anything.
	EXPECT_EQ(2048, slot);
	EXPECT_EQ(1025, table.count());
	EXPECT_EQ(0, destroyed);

	// a colliding record found in the overflow
	texture_info info;
	info.base = reinterpret_cast<void const *>(step * 600);
	info.width = info.height = info.rowpixels = 4;
	// The base step * 600 was inserted at i = 599. The overflow fills from 1025 at i = 1, so this
	// record sits at 1025 + 598 = 1623.
	EXPECT_EQ(table.slot(1025 + 598), table.find(info, 0));

	// one more: everything goes, the newcomer takes its hash slot
	EXPECT_EQ(0, table.insert(record(step * 2000, 0), destroy));
	// The count covers the 1025 old records but not the newcomer, which is the one left in the
	// table.
	EXPECT_EQ(1025, destroyed);
	EXPECT_EQ(1, table.count());
	EXPECT_EQ(nullptr, table.find(info, 0));
}


//**************************************************************************
//  SHADER TOOL WITHOUT A CONTEXT
//**************************************************************************

// a proxy texture that takes nothing larger than 2048 x 2048
GLsizei s_proxy_width, s_proxy_height;
// Requests are logged at namespace scope because GL entry points are plain functions and cannot
// carry state. The log has to be cleared before a probe whose sequence is compared.
std::vector<std::pair<int, int>> s_proxy_requests;

// Behaves like a GL proxy target: a size that does not fit raises no error, but both dimensions
// then read back as 0.
void GLAPIENTRY proxy_teximage(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint, GLenum, GLenum, void const *)
{
	s_proxy_requests.emplace_back(width, height);
	bool const fits = width <= 2048 && height <= 2048;
	s_proxy_width = fits ? width : 0;
	s_proxy_height = fits ? height : 0;
}
void GLAPIENTRY proxy_level_parameter(GLenum, GLint, GLenum name, GLint *value)
{
	*value = (name == GL_TEXTURE_WIDTH) ? s_proxy_width : s_proxy_height;
}
// With no GL error ever reported, the probe can learn of a refusal only from the zero sizes.
GLenum GLAPIENTRY no_error() { return GL_NO_ERROR; }

TEST(gl_shader_tool, size_probe_halves_until_the_proxy_takes_it)
{
	// The entry points are replaced in the global g_gl table, which other code shares, so the test
	// resets it at its end.
	g_gl.glTexImage2D = proxy_teximage;
	g_gl.glGetTexLevelParameteriv = proxy_level_parameter;
	g_gl.glGetError = no_error;

	// The start values of -1 are not valid sizes, so the results below show that the probe wrote
	// both.
	GLint w = -1, h = -1;
	s_proxy_requests.clear();
	EXPECT_EQ(0, gl_texture_size_check(GL_TEXTURE_2D, 0, GL_RGBA8, 4096, 4096, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &w, &h, 0));
	// Height is halved first, then width, until the proxy accepts the size.
	EXPECT_EQ((std::vector<std::pair<int, int>>{ { 4096, 4096 }, { 4096, 2048 }, { 2048, 2048 } }), s_proxy_requests);
	EXPECT_EQ(2048, w);
	EXPECT_EQ(2048, h);

	EXPECT_EQ(0, gl_texture_size_check(GL_TEXTURE_2D, 0, GL_RGBA8, 640, 480, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &w, &h, 0));
	EXPECT_EQ(640, w);
	// A missing result pointer gives -1, while the zero width on the next line gives 1, so callers
	// can tell the two failures apart.
	EXPECT_EQ(-1, gl_texture_size_check(GL_TEXTURE_2D, 0, GL_RGBA8, 640, 480, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr, &h, 0));
	EXPECT_EQ(1, gl_texture_size_check(GL_TEXTURE_2D, 0, GL_RGBA8, 0, 480, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &w, &h, 0));
	g_gl = gl_api();
}

TEST(gl_shader_tool, round_to_pow2_and_filter_names)
{
	// Exact powers of two, including 1, stay as they are; other values go up to the next one.
	struct { int in, out; } const cases[] = { { 640, 1024 }, { 512, 512 }, { 1, 1 }, { 3, 4 }, { 65535, 65536 } };
	for (auto const &c : cases)
		EXPECT_EQ(c.out, gl_round_to_pow2(c.in)) << c.in;
	EXPECT_STREQ("plain", glsl_filter_name(0));
	EXPECT_STREQ("bilinear", glsl_filter_name(1));
	EXPECT_STREQ("bicubic", glsl_filter_name(2));
	EXPECT_STREQ("custom", glsl_filter_name(3));
	// An index outside the names on either side gives a fixed text instead of reading beyond them.
	EXPECT_STREQ("illegal shader feature", glsl_filter_name(4));
	EXPECT_STREQ("illegal shader feature", glsl_filter_name(-1));
}

TEST(gl_shader_tool, missing_slots_and_sources_are_refused)
{
	vorn_test::output_capture capture;
	// A valid slot lets the later calls get past the slot check and be refused for the missing
	// source or file.
	GLhandleARB slot = 0;
	EXPECT_EQ(-1, gl_compile_shader_source(nullptr, GL_VERTEX_SHADER_ARB, nullptr, 0));
	EXPECT_EQ(-1, gl_compile_shader_source(&slot, GL_VERTEX_SHADER_ARB, nullptr, 0));
	EXPECT_EQ(-1, gl_compile_shader_file(&slot, GL_VERTEX_SHADER_ARB, nullptr, 0));
	EXPECT_EQ(-1, gl_compile_shader_files(nullptr, &slot, nullptr, "a.vsh", "a.fsh", 0));
	// The messages are compared as one string, so their order counts too. The last call lacks both
	// a program and a fragment slot and reports both, not just the first.
	EXPECT_EQ("error: gl_compile_shader_source: nullptr shader passed\n"
			"error: gl_compile_shader_source: nullptr shader source passed\n"
			"error: gl_compile_shader_source: nullptr shader source passed\n"
			"error: gl_compile_shader_source: nullptr shader file passed\n"
			"no program ptr passed\n"
			"no fragment_shader ptr passed\n", capture.warning());
}

} // anonymous namespace
