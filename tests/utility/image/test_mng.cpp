// MNG movies: signature, header, one PNG datastream per frame, closing chunk.

#include "png.h"

#include "utility/memory_stream.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

// The casts come before the shifts because a byte promotes to signed int, where moving 0x80 or
// more up by 24 would overflow.
std::uint32_t be32(bytes const &d, std::size_t o) { return (std::uint32_t(d[o]) << 24) | (std::uint32_t(d[o + 1]) << 16) | (std::uint32_t(d[o + 2]) << 8) | d[o + 3]; }
std::string tag(bytes const &d, std::size_t o) { return std::string(reinterpret_cast<char const *>(&d[o]), 4); }

// offset is where the chunk's length field starts, so the payload begins at offset + 8, after
// length and type.
struct chunk_ref { std::string type; std::size_t offset; std::uint32_t length; };

// the chunks after the signature; each one's CRC must hold
std::vector<chunk_ref> walk(bytes const &d)
{
	std::vector<chunk_ref> result;
	std::size_t pos = 8;
	// The smallest chunk takes 12 bytes: length, type and CRC around an empty payload.
	while (pos + 12 <= d.size())
	{
		std::uint32_t const length = be32(d, pos);
		EXPECT_LE(pos + 12 + length, d.size());
		// EXPECT_LE records a failure and goes on, so this break is what keeps the CRC and tag
		// reads inside the data.
		if (pos + 12 + length > d.size())
			break;
		// The CRC covers the 4 type bytes and the payload, but not the length field.
		std::uint32_t const crc = std::uint32_t(crc32(0, &d[pos + 4], 4 + length));
		EXPECT_EQ(crc, be32(d, pos + 8 + length)) << tag(d, pos + 4);
		result.push_back(chunk_ref{ tag(d, pos + 4), pos, length });
		pos += 12 + length;
	}
	EXPECT_EQ(pos, d.size());
	return result;
}

TEST(MngTest, EmptyMovieIsSignatureHeaderAndEnd)
{
	auto data = std::make_shared<bytes>();
	vorn_test::memory_stream stream(data);
	bitmap_rgb32 bitmap(320, 200);
	ASSERT_FALSE(mng_begin(stream, bitmap, 60));
	ASSERT_FALSE(mng_end(stream));

	bytes const &d = *data;
	// 8 signature bytes, 12 + 28 for MHDR and 12 + 0 for MEND make 60.
	ASSERT_EQ(60U, d.size());
	EXPECT_EQ((bytes{ 0x8a, 0x4d, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a }), bytes(d.begin(), d.begin() + 8));
	auto const chunks = walk(d);
	ASSERT_EQ(2U, chunks.size());
	EXPECT_EQ("MHDR", chunks[0].type);
	ASSERT_EQ(28U, chunks[0].length);
	std::size_t const mhdr = chunks[0].offset + 8;
	EXPECT_EQ(320U, be32(d, mhdr + 0));
	EXPECT_EQ(200U, be32(d, mhdr + 4));
	EXPECT_EQ((bytes{ 0, 0, 0, 0x3c }), bytes(d.begin() + mhdr + 8, d.begin() + mhdr + 12));
	EXPECT_EQ(0U, be32(d, mhdr + 12));
	EXPECT_EQ(0U, be32(d, mhdr + 16));
	EXPECT_EQ(0U, be32(d, mhdr + 20));
	EXPECT_EQ(0x41U, be32(d, mhdr + 24));
	EXPECT_EQ("MEND", chunks[1].type);
	EXPECT_EQ(0U, chunks[1].length);
}

TEST(MngTest, FramesAreWholePngDatastreamsOfTheirOwnSize)
{
	auto data = std::make_shared<bytes>();
	vorn_test::memory_stream stream(data);
	bitmap_rgb32 first(4, 3);
	for (int y = 0; y < 3; y++)
		for (int x = 0; x < 4; x++)
			first.pix(y, x) = rgb_t(std::uint8_t(x * 60), std::uint8_t(y * 100), 7);
	bitmap_rgb32 second(2, 5);
	second.fill(rgb_t(1, 2, 3));

	ASSERT_FALSE(mng_begin(stream, first, 59));
	png_image_info info;
	// The text entry gives the first frame a tEXt chunk; the second, written from an empty info,
	// must have none.
	ASSERT_FALSE(info.append_text_chunk("Software", "VORN"));
	ASSERT_FALSE(mng_write_frame(stream, info, first, 0, nullptr));
	info.free_data();
	png_image_info plain;
	ASSERT_FALSE(mng_write_frame(stream, plain, second, 0, nullptr));
	ASSERT_FALSE(mng_end(stream));

	bytes const &d = *data;
	auto const chunks = walk(d);
	std::vector<std::string> types;
	for (auto const &c : chunks)
		types.push_back(c.type);
	EXPECT_EQ((std::vector<std::string>{ "MHDR", "IHDR", "IDAT", "tEXt", "IEND", "IHDR", "IDAT", "IEND", "MEND" }), types);
	// The payload starts at 8 and the frame rate lies 8 bytes into it, hence 16. IHDR opens with
	// width at 8 and height at 12.
	EXPECT_EQ(59U, be32(d, chunks[0].offset + 16));
	EXPECT_EQ(4U, be32(d, chunks[1].offset + 8));
	EXPECT_EQ(3U, be32(d, chunks[1].offset + 12));
	EXPECT_EQ(2U, be32(d, chunks[5].offset + 8));
	EXPECT_EQ(5U, be32(d, chunks[5].offset + 12));

	// each frame, behind a PNG signature, is a PNG file of its picture
	for (auto const &range : { std::pair<std::size_t, std::size_t>(1, 4), std::pair<std::size_t, std::size_t>(5, 7) })
	{
		// Frames are stored without a PNG signature, so one goes in front of the bytes from IHDR
		// through IEND, whose own 12 bytes are included. The ranges 1..4 and 5..7 index the chunk
		// list checked above.
		bytes png = { 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a };
		std::size_t const start = chunks[range.first].offset;
		std::size_t const end = chunks[range.second].offset + 12 + chunks[range.second].length;
		png.insert(png.end(), d.begin() + start, d.begin() + end);
		vorn_test::memory_stream in(std::make_shared<bytes>(png));
		bitmap_argb32 picture;
		ASSERT_FALSE(read_png_into_bitmap(in, picture));
		bitmap_rgb32 const &source = (range.first == 1) ? first : second;
		ASSERT_EQ(source.width(), picture.width());
		ASSERT_EQ(source.height(), picture.height());
		for (int y = 0; y < picture.height(); y++)
			for (int x = 0; x < picture.width(); x++)
				EXPECT_EQ(0xff000000U | source.pix(y, x), picture.pix(y, x));
	}
}

TEST(MngTest, ShortWritesAreErrors)
{
	bitmap_rgb32 bitmap(8, 8);
	bitmap.fill(0);
	// 4 bytes end inside the 8-byte signature; 20 end inside the MHDR payload, which starts at
	// byte 16.
	for (std::uint64_t limit : { 4U, 20U })
	{
		auto data = std::make_shared<bytes>();
		vorn_test::memory_stream stream(data);
		stream.limit_writes(limit);
		EXPECT_EQ(std::errc::io_error, mng_begin(stream, bitmap, 60)) << limit;
	}
	auto data = std::make_shared<bytes>();
	vorn_test::memory_stream stream(data);
	// Signature and MHDR use 48 of the 60 bytes, so mng_begin succeeds. The 12 left are too few
	// for the frame's IHDR chunk of 12 + 13 bytes, and the error chosen here must come back
	// unchanged.
	stream.limit_writes(60, std::errc::no_space_on_device);
	ASSERT_FALSE(mng_begin(stream, bitmap, 60));
	png_image_info info;
	EXPECT_EQ(std::errc::no_space_on_device, mng_write_frame(stream, info, bitmap, 0, nullptr));
	EXPECT_EQ(std::errc::no_space_on_device, mng_end(stream));
}

} // anonymous namespace
