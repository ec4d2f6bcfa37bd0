// BMP files with the 12-byte core header (as ImageMagick's BMP2 writes them)
// next to ones with the 40-byte header, made by ImageMagick at test time.
#include "dib.h"

#include "utility/memory_stream.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

// out is ImageMagick's format prefix and a file name ("BMP2:core.bmp")
bytes convert_to_bmp(vorn_test::scratch_folder const &folder, std::string const &args, std::string const &out)
{
	std::size_t const colon = out.find(':');
	std::string const path = folder.path() + "/" + out.substr(colon + 1);
	std::string const command = "convert " + args + " " + out.substr(0, colon + 1) + "'" + path + "'";
	EXPECT_EQ(0, std::system(command.c_str())) << command;
	std::ifstream in(path, std::ios::binary);
	return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::error_condition read_image(bytes const &data, bitmap_argb32 &bitmap)
{
	vorn_test::memory_stream stream(std::make_shared<bytes>(data));
	return read_dib_image(stream, bitmap);
}

std::error_condition read_header(bytes const &data)
{
	vorn_test::memory_stream stream(std::make_shared<bytes>(data));
	return read_dib_header(stream);
}

std::uint32_t info_header_size(bytes const &bmp) { return bmp[14] | (bmp[15] << 8) | (bmp[16] << 16) | (std::uint32_t(bmp[17]) << 24); }

TEST(Dib, ImageMagickFilesReadWithEitherHeader)
{
	struct image_case { char const *args; char const *file; std::uint32_t header; int width, height; std::vector<std::uint32_t> pixels; };
	image_case const cases[] = {
		// 24-bit core header: four rows of 12 bytes padded to 12
		{ "-size 4x3 xc:red", "BMP2:core.bmp", 12, 4, 3, std::vector<std::uint32_t>(12, 0xffff0000) },
		// a 2-colour palette of 3-byte entries: red then lime, left to right
		{ "-size 1x2 xc:red -size 1x2 xc:lime +append -type palette", "BMP2:palette.bmp", 12, 2, 2, { 0xffff0000, 0xff00ff00, 0xffff0000, 0xff00ff00 } },
		{ "-size 4x3 xc:red", "BMP3:info.bmp", 40, 4, 3, std::vector<std::uint32_t>(12, 0xffff0000) },
		{ "-size 1x2 xc:red -size 1x2 xc:lime +append -type palette", "BMP3:info_palette.bmp", 40, 2, 2, { 0xffff0000, 0xff00ff00, 0xffff0000, 0xff00ff00 } },
	};
	vorn_test::scratch_folder folder;
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.file);
		bytes const bmp = convert_to_bmp(folder, c.args, c.file);
		ASSERT_GT(bmp.size(), 26u);
		ASSERT_EQ(c.header, info_header_size(bmp));
		EXPECT_FALSE(read_header(bmp));
		bitmap_argb32 bitmap;
		ASSERT_FALSE(read_image(bmp, bitmap));
		ASSERT_EQ(c.width, bitmap.width());
		ASSERT_EQ(c.height, bitmap.height());
		for (int y = 0; y < c.height; y++)
			for (int x = 0; x < c.width; x++)
				EXPECT_EQ(c.pixels[y * c.width + x], bitmap.pix(y, x)) << x << "," << y;

		// one byte short of the last row
		bytes cut = bmp;
		cut.pop_back();
		EXPECT_EQ(dib_error::file_truncated, read_image(cut, bitmap));
	}
}

TEST(Dib, CoreHeaderSizeChecksCountTwelveBytes)
{
	// 4x3 at 24 bits: rows of 12 bytes, so 14 + 12 + 36 = 62 bytes in all
	auto make = [] (std::uint32_t file_size, std::size_t actual) {
		bytes b = { 'B', 'M', std::uint8_t(file_size), 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0,
			12, 0, 0, 0, 4, 0, 3, 0, 1, 0, 24, 0 };
		b.resize(actual, 0x80);
		return b;
	};
	EXPECT_FALSE(read_header(make(62, 62)));
	EXPECT_EQ(dib_error::file_truncated, read_header(make(61, 62)));

	bitmap_argb32 bitmap;
	ASSERT_FALSE(read_image(make(62, 62), bitmap));
	EXPECT_EQ(0xff808080u, bitmap.pix(2, 3));
	EXPECT_EQ(dib_error::file_truncated, read_image(make(61, 62), bitmap));
	EXPECT_EQ(dib_error::file_truncated, read_image(make(62, 61), bitmap));
}

} // anonymous namespace
