// Raw screen texture uploads and the processor conversions to BGRA8.

#include "modules/render/bgfx/screen_texture.h"

#include "noop_kit.h"

#include "palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using screen_texture = vorn_test::noop_kit;

struct upload_case
{
	std::uint32_t format_bits;
	std::uint32_t rowpixels;
	bgfx::TextureFormat::Enum format;
	std::uint32_t divisor, multiplier;
	std::uint16_t pitch;
	std::uint32_t bytes;     // for 2 rows
};

TEST_F(screen_texture, upload_table)
{
	upload_case const cases[] = {
		{ 0x10, 100, bgfx::TextureFormat::R8, 1, 2, 200, 400 },
		{ 0x20, 100, bgfx::TextureFormat::BGRA8, 1, 1, 400, 800 },
		{ 0x30, 100, bgfx::TextureFormat::BGRA8, 1, 1, 400, 800 },
		{ 0x40, 640, bgfx::TextureFormat::BGRA8, 2, 1, 1280, 2560 },
	};
	std::vector<std::uint8_t> pixels(4 * 640 * 2);
	for (std::size_t i = 0; i < pixels.size(); ++i)
		pixels[i] = std::uint8_t(i * 7);
	for (upload_case const &c : cases)
	{
		SCOPED_TRACE(c.format_bits);
		bgfx::TextureFormat::Enum format = bgfx::TextureFormat::Unknown;
		std::uint16_t pitch = 0;
		std::uint32_t divisor = 9, multiplier = 9;
		bgfx::Memory const *const memory = screen_texture_upload(format, c.format_bits, c.rowpixels, 2, nullptr, pixels.data(), pitch,
				divisor, multiplier);
		ASSERT_NE(nullptr, memory);
		EXPECT_EQ(c.format, format);
		EXPECT_EQ(c.pitch, pitch);
		EXPECT_EQ(c.divisor, divisor);
		EXPECT_EQ(c.multiplier, multiplier);
		ASSERT_EQ(c.bytes, memory->size);
		// the kit reads the pixels where they are: no copy of the frame
		EXPECT_EQ(pixels.data(), memory->data);
		EXPECT_EQ(0, std::memcmp(pixels.data(), memory->data, memory->size));
		// a block not handed to the kit is freed by handing it to a call
		bgfx::updateTexture2D(bgfx::TextureHandle{}, 0, 0, 0, 0, 1, 1, memory);
	}
}

TEST_F(screen_texture, unknown_format_gives_no_block_and_leaves_the_outputs)
{
	std::uint16_t const pixels[4] = {};
	for (std::uint32_t bits : { 0x00u, 0x50u, 0xf0u })
	{
		bgfx::TextureFormat::Enum format = bgfx::TextureFormat::D32F;
		std::uint16_t pitch = 77;
		std::uint32_t divisor = 5, multiplier = 6;
		EXPECT_EQ(nullptr, screen_texture_upload(format, bits, 2, 2, nullptr, pixels, pitch, divisor, multiplier));
		EXPECT_EQ(bgfx::TextureFormat::D32F, format);
		EXPECT_EQ(77, pitch);
		EXPECT_EQ(5u, divisor);
		EXPECT_EQ(6u, multiplier);
	}
}

// the converted pixels, the block freed
std::vector<std::uint32_t> convert(std::uint32_t bits, std::uint32_t width, std::uint32_t height, std::uint32_t rowpixels,
		std::vector<std::uint32_t> const *table, void const *pixels)
{
	bgfx::Memory const *const memory = texture_to_bgra(bits, width, height, rowpixels,
			table ? reinterpret_cast<rgb_t const *>(table->data()) : nullptr, pixels);
	EXPECT_EQ(width * height * 4, memory->size);
	std::vector<std::uint32_t> result(width * height);
	std::memcpy(result.data(), memory->data, memory->size);
	bgfx::updateTexture2D(bgfx::TextureHandle{}, 0, 0, 0, 0, 1, 1, memory);
	return result;
}

TEST_F(screen_texture, rgb_and_argb_conversions)
{
	// rows 3 pixels apart, 2 converted
	std::uint32_t const pixels[6] = { 0x00102030, 0x80102030, 0xdeadbeef, 0x7f000000, 0x00ffffff, 0x12345678 };
	EXPECT_EQ((std::vector<std::uint32_t>{ 0xff102030, 0xff102030, 0xff000000, 0xffffffff }), convert(0x20, 2, 2, 3, nullptr, pixels));
	EXPECT_EQ((std::vector<std::uint32_t>{ 0x00102030, 0x80102030, 0x7f000000, 0x00ffffff }), convert(0x30, 2, 2, 3, nullptr, pixels));

	// the three tables: entry R, 256 + G, 512 + B, then bytes 0 and 2
	// exchanged; R 0x10 -> 0x000001, G 0x20 -> 0x000200, B 0x30 -> 0x030000
	std::vector<std::uint32_t> table(768, 0);
	table[0x10] = 0x000001;
	table[256 + 0x20] = 0x000200;
	table[512 + 0x30] = 0x030000;
	EXPECT_EQ((std::vector<std::uint32_t>{ 0xff010203 }), convert(0x20, 1, 1, 1, &table, pixels));
	EXPECT_EQ((std::vector<std::uint32_t>{ 0x80010203 }), convert(0x30, 1, 1, 1, &table, &pixels[1]));
}

TEST_F(screen_texture, palette_indices_take_the_palette_colour_opaque)
{
	std::vector<std::uint32_t> palette = { 0x00112233, 0x80445566, 0xffffffff };
	std::uint16_t const pixels[4] = { 1, 0, 2, 9 };
	EXPECT_EQ((std::vector<std::uint32_t>{ 0xff445566, 0xff112233, 0xffffffff }), convert(0x10, 3, 1, 4, &palette, pixels));
	EXPECT_EQ(std::vector<std::uint32_t>(3, 0xff000000), convert(0x10, 3, 1, 4, nullptr, pixels));
}

TEST_F(screen_texture, yuy16_pairs_and_the_odd_last_pixel)
{
	// (Y << 8) | chroma; Cb with the first pixel of a pair, Cr with the second
	std::uint16_t const white[2] = { 235 << 8 | 128, 235 << 8 | 128 };
	std::uint16_t const black[2] = { 16 << 8 | 128, 16 << 8 | 128 };
	EXPECT_EQ((std::vector<std::uint32_t>{ 0xffffffff, 0xffffffff }), convert(0x40, 2, 1, 2, nullptr, white));
	EXPECT_EQ((std::vector<std::uint32_t>{ 0xff000000, 0xff000000 }), convert(0x40, 2, 1, 2, nullptr, black));

	// Y 100, Cb 90, Cr 200: R = (29800 + 81800 - 56992) >> 8 = 213,
	// G = (29800 - 9000 - 41600 + 34784) >> 8 = 54, B = (29800 + 46440 - 70688) >> 8 = 21
	std::uint16_t const colour[3] = { 100 << 8 | 90, 100 << 8 | 200, 235 << 8 | 128 };
	EXPECT_EQ((std::vector<std::uint32_t>{ 0xffd53615, 0xffd53615, 0xff000000 }), convert(0x40, 3, 1, 3, nullptr, colour));

	// the luma goes through byte 0 of the table: Y 100 reads entry 100
	std::vector<std::uint32_t> luma(256, 0);
	luma[100] = 0xabcdef00 | 235;
	std::uint16_t const through[2] = { 100 << 8 | 128, 100 << 8 | 128 };
	EXPECT_EQ((std::vector<std::uint32_t>{ 0xffffffff, 0xffffffff }), convert(0x40, 2, 1, 2, &luma, through));

	// repeat writes each pixel that many times
	std::uint32_t out[6] = { 1, 1, 1, 1, 1, 1 };
	yuy16_to_bgra(out, white, 2, nullptr, 3);
	for (std::uint32_t pixel : out)
		EXPECT_EQ(0xffffffffu, pixel);
}

TEST_F(screen_texture, unknown_format_rows_are_opaque_black)
{
	std::uint32_t const pixels[4] = { 1, 2, 3, 4 };
	EXPECT_EQ(std::vector<std::uint32_t>(4, 0xff000000), convert(0x50, 2, 2, 2, nullptr, pixels));
}

} // anonymous namespace
