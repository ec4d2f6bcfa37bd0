// Render utilities: resampling by averaging and bilinear filtering with the
// colour and blending, line and quad clipping, lines as quads, and picture
// loading with format detection and the loaders' failures.

#include "render/rendutil.h"

#include "ioprocs.h"
#include "ioprocsfill.h"

#include "osd/output_capture.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace {

using vorn_test::output_capture;

// Checks the render utilities on inputs small enough to work out by hand. The resampling and
// clipping tests call the functions directly and compare pixels or coordinates with exact or
// nearly exact values. The picture tests first build PNG, JPEG and BMP files in memory, wrap them
// in a reader held by the fixture, and pass that to format detection or a loader. Captured output
// then shows whether a loader stayed quiet or printed the message expected.
constexpr render_color WHITE{ 1.0f, 1.0f, 1.0f, 1.0f };


//**************************************************************************
//  RESAMPLING
//**************************************************************************

TEST(ResampleTest, ShrinkingAveragesAndTruncates)
{
	bitmap_argb32 source(2, 1), dest(1, 1);
	// The odd sums show the truncation: blue is (0x30 + 0x33) / 2 = 0x31, with the half dropped.
	source.pix(0, 0) = 0xff102030;
	source.pix(0, 1) = 0x80112233;
	resample_argb_hq(dest, source, WHITE);
	// (0xff + 0x80) / 2 = 0xbf, (0x10 + 0x11) / 2 = 0x10, ...
	EXPECT_EQ(0xbf102131u, dest.pix(0, 0));

	// 3 to 2: each destination pixel covers one and a half source pixels;
	// (0x30 x 1 + 0x60 x 0.5) / 1.5 = 0x40, (0x60 x 0.5 + 0x90 x 1) / 1.5 = 0x80
	bitmap_argb32 three(3, 1), two(2, 1);
	three.pix(0, 0) = 0x30000000;
	three.pix(0, 1) = 0x60000000;
	three.pix(0, 2) = 0x90000000;
	resample_argb_hq(two, three, WHITE);
	EXPECT_EQ(0x40000000u, two.pix(0, 0));
	EXPECT_EQ(0x80000000u, two.pix(0, 1));
}

TEST(ResampleTest, EnlargingFadesTheEdgesToTransparentBlack)
{
	// each of the four pixels takes 9/16 of the source: 255 x 9 / 16 = 143
	bitmap_argb32 source(1, 1), dest(2, 2);
	// The centre of each destination pixel lies a quarter pixel off the source's centre on both
	// axes, so the weight is 3/4 x 3/4. The other 7/16 falls outside the source and counts as
	// zero, in alpha as well as in colour.
	source.pix(0, 0) = 0xffffffff;
	resample_argb_hq(dest, source, WHITE);
	for (int y = 0; y < 2; y++)
		for (int x = 0; x < 2; x++)
			EXPECT_EQ(0x8f8f8f8fu, dest.pix(y, x)) << x << "," << y;
}

TEST(ResampleTest, SameSizeCopiesAndForcedAveragingToo)
{
	bitmap_argb32 source(3, 2), dest(3, 2), forced(3, 2);
	// Every pixel gets a different value, so a swapped row or column would show; i = 5 goes to row
	// 1, column 2 as 0xff0c1218.
	for (int i = 0; i < 6; i++)
		source.pix(i / 3, i % 3) = 0x01020304u * u32(i + 1) | 0xff000000;
	resample_argb_hq(dest, source, WHITE);
	// The last argument forces averaging. At equal size each destination pixel covers exactly one
	// source pixel, so the average is that pixel.
	resample_argb_hq(forced, source, WHITE, true);
	for (int i = 0; i < 6; i++)
	{
		EXPECT_EQ(source.pix(i / 3, i % 3), dest.pix(i / 3, i % 3)) << i;
		EXPECT_EQ(source.pix(i / 3, i % 3), forced.pix(i / 3, i % 3)) << i;
	}
}

TEST(ResampleTest, ColourScalesAndHalfAlphaBlendsOverTheDestination)
{
	bitmap_argb32 source(1, 1), dest(1, 1);
	source.pix(0, 0) = 0xffc08040;

	// colour (a 1, r 0.5, g 1, b 0): channels scaled in 1/256 steps
	resample_argb_hq(dest, source, render_color{ 1.0f, 0.5f, 1.0f, 0.0f }, true);
	// Red is 0xc0 x 128 / 256 = 0x60, green keeps 0x80 at a full 256 / 256, and blue is multiplied
	// by 0.
	EXPECT_EQ(0xff608000u, dest.pix(0, 0));

	// alpha 0.5: half the source plus half what is there
	dest.pix(0, 0) = 0x80204060;
	resample_argb_hq(dest, source, render_color{ 0.5f, 1.0f, 1.0f, 1.0f }, true);
	// Both halves are shifted down before they are added, so each loses its own fraction: alpha is
	// 0x7f + 0x40 = 0xbf, red 0x60 + 0x10 = 0x70. The whole pixel comes to 0xbf706050.
	EXPECT_EQ(u32(((0xff * 128) >> 8) + ((0x80 * 128) >> 8)) << 24
			| u32(((0xc0 * 128) >> 8) + ((0x20 * 128) >> 8)) << 16
			| u32(((0x80 * 128) >> 8) + ((0x40 * 128) >> 8)) << 8
			| u32(((0x40 * 128) >> 8) + ((0x60 * 128) >> 8)), dest.pix(0, 0));
}

TEST(ResampleTest, EmptyBitmapsAreHarmless)
{
	bitmap_argb32 source(4, 4), empty, dest(2, 2);
	// The fill makes the second call prove itself: an empty source has to write zeros, not leave
	// the old pixels standing.
	dest.fill(0x12345678);
	resample_argb_hq(empty, source, WHITE);                 // nothing to write
	resample_argb_hq(dest, empty, WHITE, true);             // nothing to read
	EXPECT_EQ(0u, dest.pix(1, 1));
}


//**************************************************************************
//  CLIPPING
//**************************************************************************

TEST(ClipTest, QuadsAreCutWithTheirTextureCoordinates)
{
	render_bounds const clip{ 0.0f, 0.0f, 100.0f, 100.0f };
	// This is a copy, because clip_quad changes the coordinates in place; the table entry has to
	// stay whole for the next case.
	quad_texcoords tex = render_orientation_texcoords[0];
	render_bounds quad{ -10.0f, 0.0f, 10.0f, 10.0f };
	// False means that something is left to draw. Ten of the quad's 20 units are cut on the left,
	// so the left u moves to 10 / 20 = 0.5 while the right one stays at 1.
	EXPECT_FALSE(clip_quad(quad, clip, &tex));
	EXPECT_EQ(0.0f, quad.x0);
	EXPECT_EQ(10.0f, quad.x1);
	EXPECT_EQ(0.5f, tex.tl.u);
	EXPECT_EQ(0.5f, tex.bl.u);
	EXPECT_EQ(1.0f, tex.tr.u);

	// top and bottom together: v from 0.25 to 0.75
	tex = render_orientation_texcoords[0];
	render_bounds tall{ 10.0f, -50.0f, 20.0f, 150.0f };
	// The quad is 200 high and loses 50 at each end: 50 / 200 = 0.25 and 150 / 200 = 0.75.
	EXPECT_FALSE(clip_quad(tall, clip, &tex));
	EXPECT_EQ(0.0f, tall.y0);
	EXPECT_EQ(100.0f, tall.y1);
	EXPECT_FLOAT_EQ(0.25f, tex.tl.v);
	EXPECT_FLOAT_EQ(0.75f, tex.bl.v);

	// touching an edge stays; beyond it goes
	render_bounds touching{ 100.0f, 10.0f, 120.0f, 20.0f };
	// The texture coordinates are optional; null clips the bounds alone.
	EXPECT_FALSE(clip_quad(touching, clip, nullptr));
	render_bounds outside{ 101.0f, 10.0f, 120.0f, 20.0f };
	EXPECT_TRUE(clip_quad(outside, clip, nullptr));
}

TEST(ClipTest, LinesEndOnTheEdges)
{
	render_bounds const clip{ 0.0f, 0.0f, 100.0f, 100.0f };
	render_bounds line{ -10.0f, 5.0f, 10.0f, 5.0f };
	EXPECT_FALSE(clip_line(line, clip));
	EXPECT_EQ(0.0f, line.x0);
	EXPECT_EQ(5.0f, line.y0);
	EXPECT_EQ(10.0f, line.x1);

	// a diagonal through a corner region, cut at both ends
	render_bounds diagonal{ -50.0f, 50.0f, 50.0f, 150.0f };
	// The line is y = x + 100, which meets the clip area only in the corner (0, 100). Both ends
	// land there, and the line still counts as visible although its length is now zero.
	EXPECT_FALSE(clip_line(diagonal, clip));
	EXPECT_FLOAT_EQ(0.0f, diagonal.x0);
	EXPECT_FLOAT_EQ(100.0f, diagonal.y0);
	EXPECT_FLOAT_EQ(0.0f, diagonal.x1);
	EXPECT_FLOAT_EQ(100.0f, diagonal.y1);

	render_bounds left{ -20.0f, 10.0f, -5.0f, 90.0f };
	EXPECT_TRUE(clip_line(left, clip));
}

TEST(ClipTest, LinesBecomeQuads)
{
	// A width of 2 puts the corners 1 to either side of the line. Each returned bounds holds the
	// two corners at one end, not a rectangle.
	auto [start, end] = line_to_quad(render_bounds{ 0.0f, 0.0f, 10.0f, 0.0f }, 2.0f, 0.0f);
	EXPECT_FLOAT_EQ(0.0f, start.x0);
	EXPECT_FLOAT_EQ(1.0f, start.y0);
	EXPECT_FLOAT_EQ(0.0f, start.x1);
	EXPECT_FLOAT_EQ(-1.0f, start.y1);
	EXPECT_FLOAT_EQ(10.0f, end.x0);
	EXPECT_FLOAT_EQ(1.0f, end.y0);
	EXPECT_FLOAT_EQ(10.0f, end.x1);
	EXPECT_FLOAT_EQ(-1.0f, end.y1);

	// The last argument is the total extra length, shared by both ends: 2 moves each of them out
	// by 1, to -1 and 11.
	auto [xstart, xend] = line_to_quad(render_bounds{ 0.0f, 0.0f, 10.0f, 0.0f }, 2.0f, 2.0f);
	EXPECT_FLOAT_EQ(-1.0f, xstart.x0);
	EXPECT_FLOAT_EQ(11.0f, xend.x1);

	// a point becomes a square of side 2 turned by 45 degrees around it
	auto [pstart, pend] = line_to_quad(render_bounds{ 5.0f, 5.0f, 5.0f, 5.0f }, 2.0f, 0.0f);
	// Half the diagonal of a square of side 2 is the square root of 2, so the corners lie about
	// 1.414 from the point along the axes, for example at x = 3.586 and 6.414.
	float const r = std::sqrt(2.0f);
	EXPECT_NEAR(5.0f - r, pstart.x0, 1e-5f);
	EXPECT_NEAR(5.0f, pstart.y0, 1e-5f);
	EXPECT_NEAR(5.0f, pstart.x1, 1e-5f);
	EXPECT_NEAR(5.0f - r, pstart.y1, 1e-5f);
	EXPECT_NEAR(5.0f, pend.x0, 1e-5f);
	EXPECT_NEAR(5.0f + r, pend.y0, 1e-5f);
	EXPECT_NEAR(5.0f + r, pend.x1, 1e-5f);
	EXPECT_NEAR(5.0f, pend.y1, 1e-5f);
}


//**************************************************************************
//  PICTURES
//**************************************************************************

void put32(std::vector<u8> &out, u32 value)
{
	// PNG stores its numbers with the highest byte first, so 0x01020304 goes out as 01 02 03 04.
	for (int shift = 24; shift >= 0; shift -= 8)
		out.push_back(u8(value >> shift));
}

// a PNG from raw rows (each with its filter byte)
std::vector<u8> make_png(u32 width, u32 height, u8 depth, u8 colortype, std::vector<u8> const &rows, std::vector<u8> const &palette = { })
{
	std::vector<u8> out = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
	auto chunk = [&out] (char const *type, std::vector<u8> const &data)
	{
		put32(out, u32(data.size()));
		// The start is taken after the length field because the checksum covers the type and the
		// data but not the length.
		std::size_t const start = out.size();
		out.insert(out.end(), type, type + 4);
		out.insert(out.end(), data.begin(), data.end());
		put32(out, u32(crc32(0, &out[start], uInt(out.size() - start))));
	};
	std::vector<u8> ihdr;
	put32(ihdr, width);
	put32(ihdr, height);
	// After depth and colour type come compression, filter method and interlacing, all 0: deflate,
	// the standard filters and no interlacing.
	ihdr.insert(ihdr.end(), { depth, colortype, 0, 0, 0 });
	chunk("IHDR", ihdr);
	if (!palette.empty())
		chunk("PLTE", palette);
	// compressBound gives the worst case; compress then replaces length with the size really used,
	// and the buffer is cut to it.
	uLongf length = compressBound(uLong(rows.size()));
	std::vector<u8> packed(length);
	compress(packed.data(), &length, rows.data(), uLong(rows.size()));
	packed.resize(length);
	chunk("IDAT", packed);
	chunk("IEND", { });
	return out;
}

// a JPEG of one flat colour through the library's compressor
std::vector<u8> make_jpeg(int width, int height, int components, J_COLOR_SPACE space, u8 value)
{
	jpeg_compress_struct cinfo;
	jpeg_error_mgr jerr;
	// The error handler has to be in place before the compressor is created, since creation itself
	// may report through it.
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_compress(&cinfo);
	// Starting from null and 0 makes the library allocate the buffer with malloc and enlarge it as
	// needed, which is why it is released with free and not delete.
	unsigned char *buffer = nullptr;
	unsigned long size = 0;
	jpeg_mem_dest(&cinfo, &buffer, &size);
	cinfo.image_width = width;
	cinfo.image_height = height;
	cinfo.input_components = components;
	cinfo.in_color_space = space;
	// The defaults depend on in_color_space, so they are set after it; the quality comes last
	// because the defaults would overwrite it.
	jpeg_set_defaults(&cinfo);
	jpeg_set_quality(&cinfo, 100, TRUE);
	jpeg_start_compress(&cinfo, TRUE);
	// One row serves for the whole picture, as all samples are equal.
	std::vector<JSAMPLE> row(std::size_t(width) * components, value);
	while (cinfo.next_scanline < cinfo.image_height)
	{
		JSAMPROW rows[1] = { row.data() };
		jpeg_write_scanlines(&cinfo, rows, 1);
	}
	jpeg_finish_compress(&cinfo);
	std::vector<u8> result(buffer, buffer + size);
	jpeg_destroy_compress(&cinfo);
	std::free(buffer);
	return result;
}

// a BMP file: 24 bits per pixel, rows bottom-up, padded to four bytes
std::vector<u8> make_bmp24(int width, int height, std::vector<u32> const &pixels)
{
	// Rounds up to a multiple of four: two pixels take 6 bytes and become 8, three take 9 and
	// become 12.
	int const rowbytes = (width * 3 + 3) & ~3;
	u32 const filesize = 14 + 40 + u32(rowbytes * height);
	// The zero fill supplies the row padding and the header fields not set below, among them the
	// compression type, where 0 means none.
	std::vector<u8> out(filesize, 0);
	auto le32 = [&out] (std::size_t at, u32 v) { for (int i = 0; i < 4; i++) out[at + i] = u8(v >> (8 * i)); };
	out[0] = 'B';
	out[1] = 'M';
	le32(2, filesize);
	// The pixels start at 54, after the 14-byte file header and the 40-byte info header.
	le32(10, 54);
	le32(14, 40);
	le32(18, u32(width));
	le32(22, u32(height));
	out[26] = 1;
	out[28] = 24;
	for (int y = 0; y < height; y++)
		for (int x = 0; x < width; x++)
		{
			// The caller lists pixels from the top, while the file's first row is the bottom one:
			// with height 2, file row 0 takes pixels from row 1.
			u32 const pix = pixels[std::size_t((height - 1 - y) * width + x)];
			std::size_t const at = 54 + std::size_t(y) * rowbytes + std::size_t(x) * 3;
			// The bytes go in as blue, green, red.
			out[at] = u8(pix);
			out[at + 1] = u8(pix >> 8);
			out[at + 2] = u8(pix >> 16);
		}
	return out;
}

// Keeps the current reader alive while a loader uses it and captures what is printed during the
// test.
class PictureTest : public ::testing::Test
{
protected:
	// Each call replaces the previous reader, so a reference from an earlier call must not be used
	// again. A temporary vector passed here lasts until the end of the full expression, which
	// includes the load around it.
	util::random_read &reader(std::vector<u8> const &data)
	{
		m_reader = util::make_memory_reader(data.empty() ? nullptr : data.data(), data.size());
		return *m_reader;
	}

	std::unique_ptr<util::random_read> m_reader;
	output_capture m_capture;
};

TEST_F(PictureTest, FormatsAreToldApartAndTheStreamRewound)
{
	std::vector<u8> const png = make_png(1, 1, 8, 0, { 0, 0x40 });
	// Twelve bytes hold the 8-byte signature and the length of the first chunk, but no chunk type.
	std::vector<u8> damaged(png.begin(), png.begin() + 12);
	std::vector<u8> const jpeg = make_jpeg(8, 8, 1, JCS_GRAYSCALE, 0x40);
	std::vector<u8> const bmp = make_bmp24(2, 2, { 1, 2, 3, 4 });
	std::vector<u8> const empty;
	std::vector<u8> const text = { 'h', 'e', 'l', 'l', 'o' };

	struct { std::vector<u8> const *data; image_format expected; } const cases[] = {
		{ &png, image_format::PNG },
		{ &damaged, image_format::PNG },        // the signature alone decides
		{ &jpeg, image_format::JPEG },
		{ &bmp, image_format::DIB },
		{ &empty, image_format::UNRECOGNISED },
		{ &text, image_format::UNRECOGNISED },
	};
	for (auto const &c : cases)
	{
		util::random_read &file = reader(*c.data);
		EXPECT_EQ(c.expected, detect_image_format(file)) << c.data->size();
		// Starts away from 0 so that a tell that stores nothing cannot pass for a rewound stream.
		u64 position = 99;
		file.tell(position);
		EXPECT_EQ(0u, position);
	}
}

TEST_F(PictureTest, PicturesLoadAsArgb)
{
	// grey PNG with a transparent pixel in grey+alpha
	bitmap_argb32 bitmap;
	// The leading 0 is the row's filter byte, meaning no filter; grey and alpha pairs follow, and
	// the grey is copied to all three colours.
	EXPECT_TRUE(load_png_into_argb(bitmap, reader(make_png(2, 1, 8, 4, { 0, 0x40, 0xff, 0x80, 0x10 }))));
	ASSERT_EQ(2, bitmap.width());
	EXPECT_EQ(0xff404040u, bitmap.pix(0, 0));
	EXPECT_EQ(0x10808080u, bitmap.pix(0, 1));

	load_jpeg_into_argb(bitmap, reader(make_jpeg(16, 8, 1, JCS_GRAYSCALE, 0x40)));
	ASSERT_EQ(16, bitmap.width());
	ASSERT_EQ(8, bitmap.height());
	EXPECT_EQ(0xff404040u, bitmap.pix(3, 5));

	// A width of 3 also exercises the padding, 9 bytes in a 12-byte row. The pixels have no alpha,
	// so it is expected as 0xff.
	load_dib_into_argb(bitmap, reader(make_bmp24(3, 2, { 0x112233, 0x445566, 0x778899, 0xaabbcc, 0xddeeff, 0x000102 })));
	ASSERT_EQ(3, bitmap.width());
	EXPECT_EQ(0xff112233u, bitmap.pix(0, 0));
	EXPECT_EQ(0xff778899u, bitmap.pix(0, 2));
	EXPECT_EQ(0xff000102u, bitmap.pix(1, 2));
	EXPECT_TRUE(m_capture.all().empty()) << m_capture.all();
}

TEST_F(PictureTest, AlphaPngsGiveTheirBrightness)
{
	// In this mode the bitmap has to exist already with the PNG's size: only its alpha is
	// replaced, and the colour 0x123456 must survive. The result tells whether some alpha fell
	// below 255.
	bitmap_argb32 bitmap(2, 1);
	bitmap.fill(0xff123456);
	// RGB (255, 0, 0): 222 x 255 / 1000 = 56; white: 255
	EXPECT_TRUE(load_png_into_argb(bitmap, reader(make_png(2, 1, 8, 2, { 0, 255, 0, 0, 255, 255, 255 })), true));
	EXPECT_EQ(0x38123456u, bitmap.pix(0, 0));
	EXPECT_EQ(0xff123456u, bitmap.pix(0, 1));

	// all white: nothing below 255
	EXPECT_FALSE(load_png_into_argb(bitmap, reader(make_png(2, 1, 8, 0, { 0, 255, 255 })), true));

	// grey with alpha: the grey byte, the alpha byte skipped
	EXPECT_TRUE(load_png_into_argb(bitmap, reader(make_png(2, 1, 8, 4, { 0, 0x20, 0xff, 0x30, 0x00 })), true));
	EXPECT_EQ(0x20123456u, bitmap.pix(0, 0));
	EXPECT_EQ(0x30123456u, bitmap.pix(0, 1));

	// palette: the entry's brightness; 2 bits per sample are widened first
	EXPECT_TRUE(load_png_into_argb(bitmap, reader(make_png(2, 1, 2, 3, { 0, 0x10 }, { 0, 0, 0, 0, 255, 0 })), true));
	EXPECT_EQ(0x00123456u, bitmap.pix(0, 0));
	// The byte 0x10 holds the 2-bit samples 0, 1, 0, 0, of which the width uses two. Entry 1 is
	// pure green: 707 x 255 / 1000 = 180.
	EXPECT_EQ(u32((707 * 255) / 1000) << 24 | 0x123456, bitmap.pix(0, 1));
	EXPECT_TRUE(m_capture.all().empty()) << m_capture.all();
}

TEST_F(PictureTest, FailuresPrintTheirMessagesAndLeaveNoPicture)
{
	std::vector<u8> const png = make_png(1, 1, 8, 0, { 0, 0x40 });
	// Twenty bytes end inside the header chunk, right after the width.
	std::vector<u8> const damaged(png.begin(), png.begin() + 20);

	// (loader, data, message, bitmap stays valid)
	bitmap_argb32 bitmap;
	// The bitmap is made valid before every load, so an invalid one afterwards is the loader's
	// doing. A capture for each load keeps its message apart from the others.
	auto check = [&] (auto load, std::vector<u8> const &data, std::string const &message)
	{
		output_capture capture;
		bitmap.allocate(4, 4);
		load(data);
		EXPECT_EQ(message, capture.error());
		EXPECT_FALSE(bitmap.valid()) << message;
	};
	check([&] (auto const &d) { EXPECT_FALSE(load_png_into_argb(bitmap, reader(d))); }, damaged, "Error reading PNG file\n");
	check([&] (auto const &d) { load_jpeg_into_argb(bitmap, reader(d)); }, std::vector<u8>(), "JPEG error reading data from file: Empty input file\n");
	// Four-component CMYK is not accepted. The second message line is the library's own, given
	// when decompression is finished before the rows have been read.
	check([&] (auto const &d) { load_jpeg_into_argb(bitmap, reader(d)); }, make_jpeg(8, 8, 4, JCS_CMYK, 0x40),
			"Cannot read JPEG data from file.\nJPEG error reading data from file: Application transferred too few scanlines\n");
	std::vector<u8> bmp = make_bmp24(2, 2, { 1, 2, 3, 4 });
	// The last row ends in two padding bytes, so cutting three also takes a byte of real pixel
	// data.
	bmp.resize(bmp.size() - 3);
	check([&] (auto const &d) { load_dib_into_argb(bitmap, reader(d)); }, bmp, "Error reading Microsoft DIB file\n");
}

TEST_F(PictureTest, AlphaPngFailuresKeepThePicture)
{
	bitmap_argb32 bitmap(2, 1);
	bitmap.fill(0xff123456);

	// another size: quietly refused
	EXPECT_FALSE(load_png_into_argb(bitmap, reader(make_png(1, 1, 8, 0, { 0, 0 })), true));
	// A picture of the wrong size is an ordinary refusal, without a message, unlike the
	// unsupported depth below.
	EXPECT_TRUE(m_capture.error().empty());

	// 16 bits per sample
	EXPECT_FALSE(load_png_into_argb(bitmap, reader(make_png(2, 1, 16, 0, { 0, 0, 0, 0, 0 })), true));
	EXPECT_EQ("Unsupported bit depth 16 (8 bit max)\n", m_capture.error());
	EXPECT_EQ(0xff123456u, bitmap.pix(0, 0));
}

TEST_F(PictureTest, ShortJpegsEndWithAWarningAndKeepTheirRows)
{
	std::vector<u8> jpeg = make_jpeg(16, 16, 1, JCS_GRAYSCALE, 0x80);
	jpeg.resize(jpeg.size() - 2);               // the end-of-image marker is gone
	bitmap_argb32 bitmap;
	load_jpeg_into_argb(bitmap, reader(jpeg));
	ASSERT_EQ(16, bitmap.width());
	// The bottom right pixel belongs to the last row, so its value shows that the decoder reached
	// the end of the picture.
	EXPECT_EQ(0xff808080u, bitmap.pix(15, 15));
	EXPECT_TRUE(m_capture.error().empty()) << m_capture.error();
}

} // anonymous namespace
