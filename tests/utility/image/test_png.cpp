// PNG reading and writing: round trips of the bitmap kinds the writer
// takes, each error of the reader from a crafted file, Adam7 images, the
// colour types and depths the converter handles, and text chunks.

#include "png.h"

#include "utility/memory_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

// Appends the value with its high byte first, the order PNG uses for lengths, sizes and CRCs: 1000
// is 0x000003e8 and goes out as 00 00 03 e8.
void put32(bytes &out, std::uint32_t value)
{
	out.push_back(std::uint8_t(value >> 24));
	out.push_back(std::uint8_t(value >> 16));
	out.push_back(std::uint8_t(value >> 8));
	out.push_back(std::uint8_t(value));
}

// builds PNG files chunk by chunk
class png_builder
{
public:
	// A new builder already holds the eight signature bytes, so calling data() with no chunk added
	// gives a file that is a signature and nothing else. Two tests below rely on that.
	png_builder() { m_data = { 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a }; }

	// Writes length, type, data and CRC in the order a PNG chunk has them. The type must have at
	// least four characters, as exactly four are read from it. Nothing checks that the type or
	// data make sense, which lets the tests build wrong chunks on purpose. Returning the builder
	// allows the calls to be chained.
	png_builder &chunk(char const *type, bytes const &data, bool bad_crc = false)
	{
		// The length counts the data alone, without type and CRC, so an IEND chunk has length 0
		// and takes 12 bytes.
		put32(m_data, std::uint32_t(data.size()));
		bytes typed(type, type + 4);
		typed.insert(typed.end(), data.begin(), data.end());
		m_data.insert(m_data.end(), typed.begin(), typed.end());
		// The CRC runs over type and data but not the length, hence the joined copy. Flipping its
		// lowest bit for bad_crc is enough to make it wrong whatever the data is.
		std::uint32_t crc = crc32(0, typed.data(), uInt(typed.size()));
		put32(m_data, bad_crc ? (crc ^ 1) : crc);
		return *this;
	}
	// Values go in unchecked, so impossible sizes, depths and colour types can be written. The
	// compression and filter methods are fixed at 0; a test that needs another value there writes
	// the 13 bytes itself through chunk().
	png_builder &ihdr(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t type, std::uint8_t interlace = 0)
	{
		bytes data;
		put32(data, width);
		put32(data, height);
		data.insert(data.end(), { depth, type, 0, 0, interlace });
		return chunk("IHDR", data);
	}
	// the rows (with their filter bytes) deflated into one IDAT
	png_builder &idat(bytes const &raw)
	{
		// compressBound gives the worst case for the buffer. compress then stores the real length
		// in size, and the resize cuts off the unused tail, which would otherwise become part of
		// the chunk.
		uLongf size = compressBound(uLong(raw.size()));
		bytes packed(size);
		compress(packed.data(), &size, raw.data(), uLong(raw.size()));
		packed.resize(size);
		return chunk("IDAT", packed);
	}
	png_builder &iend() { return chunk("IEND", { }); }

	// The reference is into the builder. In a chain that starts from a temporary it is good only
	// until the end of the full expression, so callers copy it or use it within the same
	// statement.
	bytes const &data() const { return m_data; }

private:
	bytes m_data;
};

// Reads the whole file into info from a stream over its own copy of the bytes, so one file can be
// read several times.
std::error_condition read(bytes const &file, png_image_info &info)
{
	vorn_test::memory_stream stream(std::make_shared<bytes>(file));
	return info.read_file(stream);
}

// Like read(), but goes straight to a 32-bit ARGB bitmap, so the conversion from the file's colour
// type and depth is tested too.
std::error_condition read_bitmap(bytes const &file, bitmap_argb32 &bitmap)
{
	vorn_test::memory_stream stream(std::make_shared<bytes>(file));
	return read_png_into_bitmap(stream, bitmap);
}

// Returns the written file. It has to use EXPECT, because ASSERT needs a function that returns
// void; after a failure the test goes on with whatever bytes were written. The palette arguments
// matter for indexed bitmaps, and info carries text chunks.
bytes write(bitmap_t const &bitmap, int palette_length = 0, rgb_t const *palette = nullptr, png_image_info *info = nullptr)
{
	auto data = std::make_shared<bytes>();
	vorn_test::memory_stream stream(data);
	EXPECT_FALSE(write_png_image(stream, info, bitmap, palette_length, palette));
	return *data;
}


//**************************************************************************
//  ROUND TRIPS
//**************************************************************************

TEST(PngTest, Rgb32AndArgb32RoundTrips)
{
	bitmap_rgb32 rgb(7, 5);
	bitmap_argb32 argb(7, 5);
	for (int y = 0; y < 5; y++)
		for (int x = 0; x < 7; x++)
		{
			// The factor runs from 1 to 35, so the largest product is 0x00234669 and no channel
			// spills into the next. The top byte is set to 0x7f to show that it is not kept: the
			// pixel must come back with alpha 0xff.
			rgb.pix(y, x) = 0x00010203 * (y * 7 + x + 1) | 0x7f000000;
			// The factor again goes up to 35 and no channel overflows. Flipping the top bit gives
			// alphas from 0x81 to 0xa3, so each pixel is partly transparent and a lost or forced
			// alpha would show.
			argb.pix(y, x) = (0x01020304 * std::uint32_t(y * 7 + x + 1)) ^ 0x80000000;
		}

	png_image_info info;
	ASSERT_FALSE(read(write(rgb), info));
	// Colour type 2 is RGB without alpha; the ARGB bitmap further down must give type 6, RGB with
	// alpha.
	EXPECT_EQ(2, info.color_type);
	EXPECT_EQ(8, info.bit_depth);

	bitmap_argb32 back;
	ASSERT_FALSE(read_bitmap(write(rgb), back));
	for (int y = 0; y < 5; y++)
		for (int x = 0; x < 7; x++)
			EXPECT_EQ(rgb.pix(y, x) | 0xff000000, back.pix(y, x)) << x << "," << y;

	ASSERT_FALSE(read(write(argb), info));
	EXPECT_EQ(6, info.color_type);
	ASSERT_FALSE(read_bitmap(write(argb), back));
	for (int y = 0; y < 5; y++)
		for (int x = 0; x < 7; x++)
			EXPECT_EQ(argb.pix(y, x), back.pix(y, x)) << x << "," << y;
}

// The image data is deflated into memory before its chunk goes out: noise
// that deflates to many times the compressor's first block, and one colour
// that deflates to a few hundred bytes, each come out as whole chunks (the
// lengths, CRCs and the file's end agree) and read back pixel for pixel.
TEST(PngTest, ImageDataOfAnySizeGoesOutAsWholeChunks)
{
	bitmap_argb32 noise(300, 200);
	bitmap_argb32 flat(640, 480);
	std::uint32_t seed = 12345;
	for (int y = 0; y < 200; y++)
		for (int x = 0; x < 300; x++)
		{
			// The seed wraps modulo 2^32. The low bits of such a generator repeat after few steps,
			// so the high half is mixed in to keep the pixels hard to compress. The fixed start
			// makes each run write the same image.
			seed = seed * 1103515245 + 12345;
			noise.pix(y, x) = seed ^ (seed >> 16);
		}
	flat.fill(0xff204060);

	for (bitmap_argb32 const *bitmap : { &noise, &flat })
	{
		bytes const file = write(*bitmap);
		ASSERT_GT(file.size(), 8U);
		// The walk starts behind the eight signature bytes, and at then stands on the length field
		// of a chunk at each turn.
		std::size_t at = 8;
		std::uint64_t idat = 0;
		bool ended = false;
		// 12 bytes is the smallest chunk: length, type and CRC with no data. The test keeps the
		// header reads below inside the file.
		while (at + 12 <= file.size() && !ended)
		{
			// The top byte is widened to unsigned before the shift, since a byte promoted to int
			// could shift into the sign bit.
			std::uint32_t const length = (std::uint32_t(file[at]) << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) | file[at + 3];
			// This has to stop the test and not just record a failure, because the CRC below is
			// computed over length bytes that must be in the file.
			ASSERT_LE(at + 12 + length, file.size());
			std::string const type(file.begin() + at + 4, file.begin() + at + 8);
			std::uint32_t const crc = crc32(0, &file[at + 4], uInt(4 + length));
			// end is the position of the chunk's CRC, behind 4 bytes of length, 4 of type and the
			// data. Four bytes further on the next chunk starts.
			std::size_t const end = at + 8 + length;
			EXPECT_EQ(crc, (std::uint32_t(file[end]) << 24) | (file[end + 1] << 16) | (file[end + 2] << 8) | file[end + 3]) << type;
			if (type == "IDAT")
				idat += length;
			ended = (type == "IEND");
			at = end + 4;
		}
		EXPECT_TRUE(ended);
		// After IEND the position must equal the file size, so stray bytes behind the last chunk
		// fail here.
		EXPECT_EQ(file.size(), at);
		// The noise is 300 x 200 x 4 = 240000 bytes of pixels and must stay above 204800 when
		// packed. The flat image is 1228800 bytes and must shrink below 8192. The two bounds prove
		// that the test reaches both a large and a small stream.
		if (bitmap == &noise)
			EXPECT_GT(idat, 200U * 1024);
		else
			EXPECT_LT(idat, 8U * 1024);

		bitmap_argb32 back;
		ASSERT_FALSE(read_bitmap(file, back));
		ASSERT_EQ(bitmap->width(), back.width());
		ASSERT_EQ(bitmap->height(), back.height());
		// Differences are counted and reported once; a check per pixel could print up to 307200
		// failures for the flat image.
		int wrong = 0;
		for (int y = 0; y < bitmap->height(); y++)
			for (int x = 0; x < bitmap->width(); x++)
				wrong += (bitmap->pix(y, x) != back.pix(y, x));
		EXPECT_EQ(0, wrong);
	}
}

TEST(PngTest, IndexedBitmapsBecomePaletteOrRgbImages)
{
	// Red and green repeat every 256 entries but blue does not, so an index cut to 8 bits is
	// noticed: entry 285 is (29, 226, 142) while entry 29 is (29, 226, 14).
	std::vector<rgb_t> palette(300);
	for (int i = 0; i < 300; i++)
		palette[i] = rgb_t(std::uint8_t(i), std::uint8_t(255 - (i & 0xff)), std::uint8_t(i >> 1));
	bitmap_ind16 indexed(16, 16);
	for (int y = 0; y < 16; y++)
		for (int x = 0; x < 16; x++)
			indexed.pix(y, x) = std::uint16_t(y * 16 + x);

	// 256 colours: a palette image
	png_image_info info;
	bytes const small = write(indexed, 256, palette.data());
	ASSERT_FALSE(read(small, info));
	// Colour type 3 is a palette image. Its palette can hold at most 256 entries, so this is the
	// largest bitmap that can still be written that way.
	EXPECT_EQ(3, info.color_type);
	EXPECT_EQ(256u, info.num_palette);
	bitmap_argb32 back;
	ASSERT_FALSE(read_bitmap(small, back));
	// Pixels are addressed as row, column: row 3, column 5 holds 3 * 16 + 5 = 0x35, and row 15,
	// column 15 the last entry, 0xff.
	EXPECT_EQ(std::uint32_t(palette[0x35]), back.pix(3, 5));
	EXPECT_EQ(std::uint32_t(palette[0xff]), back.pix(15, 15));

	// 300 colours: RGB, pixels above 255 keep their colour
	for (int x = 0; x < 16; x++)
		indexed.pix(0, x) = std::uint16_t(280 + x);
	bytes const large = write(indexed, 300, palette.data());
	ASSERT_FALSE(read(large, info));
	// 300 entries do not fit a PNG palette, so the colours themselves are written. Row 0 now holds
	// 280 to 295, which makes column 5 entry 285.
	EXPECT_EQ(2, info.color_type);
	ASSERT_FALSE(read_bitmap(large, back));
	EXPECT_EQ(std::uint32_t(palette[285]), back.pix(0, 5));
	EXPECT_EQ(std::uint32_t(palette[0x35]), back.pix(3, 5));

	// other formats are refused
	bitmap_ind8 bytemap(4, 4);
	// Uses its own stream because write() expects success.
	auto data = std::make_shared<bytes>();
	vorn_test::memory_stream stream(data);
	EXPECT_EQ(png_error::unsupported_image_format, write_png_image(stream, nullptr, bytemap, 0, nullptr));
}

TEST(PngTest, TextChunksRoundTripAndAreChecked)
{
	png_image_info info;
	EXPECT_FALSE(info.append_text_chunk("Software", "VORN 0.1"));
	// The text is given in UTF-8 but must fit Latin-1. The bytes c3 bf are U+00FF, the last
	// character that does.
	EXPECT_FALSE(info.append_text_chunk("System", "Caf\xc3\xa9 \xc3\xbf"));
	// 79 characters is the longest keyword allowed, and an empty text is accepted.
	EXPECT_FALSE(info.append_text_chunk(std::string(79, 'k'), ""));
	// Each keyword breaks one rule: 80 characters, a leading space, a trailing space, two spaces
	// in a row, no characters at all, and a control character.
	for (std::string const &keyword : { std::string(80, 'k'), std::string(" lead"), std::string("trail "), std::string("two  spaces"), std::string(""), std::string("bad\x01") })
		EXPECT_EQ(png_error::unsupported_image_format, info.append_text_chunk(keyword, "text")) << keyword;
	// The explicit length 3 keeps the zero byte in the string; without it the text would end after
	// "a". A zero byte separates keyword from text in the chunk, so the text cannot contain one.
	EXPECT_EQ(png_error::unsupported_image_format, info.append_text_chunk("Key", std::string("a\0b", 3)));
	// c4 80 is U+0100, one past the Latin-1 range; the next line is a two-byte sequence cut off
	// after its first byte.
	EXPECT_EQ(png_error::unsupported_image_format, info.append_text_chunk("Key", "\xc4\x80"));
	EXPECT_EQ(png_error::unsupported_image_format, info.append_text_chunk("Key", "\xc3"));
	// The refused calls must add nothing, so just the three accepted entries remain.
	EXPECT_EQ(3u, info.textlist.size());

	bitmap_rgb32 bitmap(2, 2);
	bytes const file = write(bitmap, 0, nullptr, &info);
	png_image_info back;
	ASSERT_FALSE(read(file, back));
	ASSERT_EQ(3u, back.textlist.size());
	EXPECT_EQ("Software", back.textlist.front().first);
	EXPECT_EQ("VORN 0.1", back.textlist.front().second);
	// The second entry checks that the order is kept and that the accented characters come back as
	// the same UTF-8.
	EXPECT_EQ("Caf\xc3\xa9 \xc3\xbf", (++back.textlist.begin())->second);
}


//**************************************************************************
//  ERRORS
//**************************************************************************

TEST(PngTest, EachReaderErrorFromACraftedFile)
{
	bytes const pixel_row{ 0, 0x10, 0x20, 0x30 };
	// One row of the table: the name is printed on failure, and a default error_condition as the
	// expected value means the read must succeed.
	struct error_case
	{
		char const *name;
		bytes file;
		std::error_condition expected;
	};
	bytes wrong_signature = png_builder().ihdr(1, 1, 8, 2).idat(pixel_row).iend().data();
	// One byte of the signature is changed and the rest of the file stays valid, so nothing else
	// can cause the error.
	wrong_signature[1] = 'Q';
	bytes past_end = png_builder().ihdr(1, 1, 8, 2).data();
	// The chunk claims 1000 bytes of data but three follow.
	put32(past_end, 1000);
	past_end.insert(past_end.end(), { 'I', 'D', 'A', 'T', 1, 2, 3 });
	bytes huge_chunk = png_builder().ihdr(1, 1, 8, 2).data();
	// One more than the largest chunk length PNG allows. No data follows either, yet the expected
	// error is a corrupt file and not a truncated one, so the limit must be tested before the
	// length is compared with what is left.
	put32(huge_chunk, 0x80000000U);
	huge_chunk.insert(huge_chunk.end(), { 'I', 'D', 'A', 'T' });

	// Each entry departs from a valid 1 x 1 file in one respect. ABCD and abCD differ in the case
	// of the first letter: upper case marks a chunk the reader must know, lower case one it may
	// skip. Filter 5 is one past the last filter type. A 1-bit palette image has room for two
	// colours, and 9 bytes make three. The header is 13 bytes, grey tRNS 2, gAMA 4 and pHYs 9, so
	// those entries have the wrong length.
	std::vector<error_case> const cases{
		{ "good", png_builder().ihdr(1, 1, 8, 2).idat(pixel_row).iend().data(), std::error_condition() },
		{ "signature only", bytes(png_builder().data()), png_error::image_file_truncated },
		{ "short signature", bytes{ 0x89, 0x50 }, png_error::image_file_truncated },
		{ "signature", wrong_signature, png_error::bad_file_signature },
		{ "crc", png_builder().ihdr(1, 1, 8, 2).chunk("IDAT", { 1, 2 }, true).iend().data(), png_error::image_file_corrupt },
		{ "short header", png_builder().chunk("IHDR", bytes(12)).iend().data(), png_error::image_file_corrupt },
		{ "critical unknown", png_builder().ihdr(1, 1, 8, 2).chunk("ABCD", { 1 }).idat(pixel_row).iend().data(), png_error::unknown_chunk_type },
		{ "ancillary unknown", png_builder().ihdr(1, 1, 8, 2).chunk("abCD", { 1 }).idat(pixel_row).iend().data(), std::error_condition() },
		{ "filter", png_builder().ihdr(1, 1, 8, 2).idat({ 5, 1, 2, 3 }).iend().data(), png_error::unknown_filter_algorithm },
		{ "filter method", png_builder().chunk("IHDR", { 0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 1, 0 }).idat(pixel_row).iend().data(), png_error::unknown_filter_algorithm },
		{ "inflate", png_builder().ihdr(1, 1, 8, 2).chunk("IDAT", { 0x12, 0x34, 0x56, 0x78 }).iend().data(), png_error::decompression_error },
		{ "compression method", png_builder().chunk("IHDR", { 0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 1, 0, 0 }).idat(pixel_row).iend().data(), png_error::decompression_error },
		{ "colour type", png_builder().ihdr(1, 1, 8, 5).idat(pixel_row).iend().data(), png_error::unsupported_image_format },
		{ "depth 0", png_builder().ihdr(1, 1, 0, 2).idat(pixel_row).iend().data(), png_error::unsupported_image_format },
		{ "interlace 2", png_builder().ihdr(1, 1, 8, 2, 2).idat(pixel_row).iend().data(), png_error::unsupported_image_format },
		{ "palette missing", png_builder().ihdr(1, 1, 8, 3).idat({ 0, 0 }).iend().data(), png_error::image_file_corrupt },
		{ "palette too long", png_builder().ihdr(1, 1, 1, 3).chunk("PLTE", bytes(9)).idat({ 0, 0 }).iend().data(), png_error::image_file_corrupt },
		{ "palette not triples", png_builder().ihdr(1, 1, 8, 3).chunk("PLTE", bytes(4)).idat({ 0, 0 }).iend().data(), png_error::image_file_corrupt },
		{ "grey tRNS", png_builder().ihdr(1, 1, 8, 0).chunk("tRNS", { 1 }).idat({ 0, 0 }).iend().data(), png_error::image_file_corrupt },
		{ "gAMA", png_builder().ihdr(1, 1, 8, 2).chunk("gAMA", { 1, 2, 3 }).idat(pixel_row).iend().data(), png_error::image_file_corrupt },
		{ "pHYs", png_builder().ihdr(1, 1, 8, 2).chunk("pHYs", bytes(8)).idat(pixel_row).iend().data(), png_error::image_file_corrupt },
		{ "chunk past the end", past_end, png_error::image_file_truncated },
		{ "chunk over 2^31 - 1", huge_chunk, png_error::image_file_corrupt },
		{ "no IEND", png_builder().ihdr(1, 1, 8, 2).idat(pixel_row).data(), png_error::image_file_truncated },
	};
	for (error_case const &c : cases)
	{
		png_image_info info;
		EXPECT_EQ(c.expected, read(c.file, info)) << c.name;
		// An expected success converts to false here, so the check for an empty record runs for
		// the failing files alone.
		if (c.expected)
		{
			// a failed read leaves an empty record
			EXPECT_EQ(0u, info.width) << c.name;
			EXPECT_FALSE(info.image) << c.name;
		}
	}

	EXPECT_STREQ("png", png_error_category().name());
	EXPECT_EQ("Image file truncated", make_error_condition(png_error::image_file_truncated).message());
	EXPECT_EQ("Unknown error", png_error_category().message(99));
}

TEST(PngTest, HostileHeadersNeverGetAnUndersizedBuffer)
{
	// an enormous header with a tiny image stream: refused, not overrun
	png_image_info info;
	// At 8 bytes a pixel this image needs nearly 2^67 bytes, more than 64 bits can count. The
	// reader must report lack of memory and not work with a wrapped size.
	EXPECT_EQ(std::errc::not_enough_memory, read(png_builder().ihdr(0xffffffffU, 0xffffffffU, 16, 6).idat(bytes{ 0, 1, 2 }).iend().data(), info));

	// a header alone decodes to zeros; nothing the image data did not reach
	// is left uninitialised
	bitmap_argb32 bitmap;
	// With no IDAT at all the read still succeeds, and the last pixel of the 3 x 2 image must be
	// 0, that is transparent black.
	ASSERT_FALSE(read_bitmap(png_builder().ihdr(3, 2, 8, 6).iend().data(), bitmap));
	EXPECT_EQ(3, bitmap.width());
	EXPECT_EQ(0u, bitmap.pix(1, 2));

	// a palette index past the palette reads as black
	ASSERT_FALSE(read_bitmap(png_builder().ihdr(2, 1, 8, 3).chunk("PLTE", { 10, 20, 30 }).idat({ 0, 0, 7 }).iend().data(), bitmap));
	// The row is filter 0, then indices 0 and 7. The palette has one entry, 10 20 30 or 0x0a141e,
	// so index 7 has no colour and becomes opaque black.
	EXPECT_EQ(0xff0a141eu, bitmap.pix(0, 0));
	EXPECT_EQ(0xff000000u, bitmap.pix(0, 1));
}


//**************************************************************************
//  DEPTHS, COLOUR TYPES AND INTERLACING
//**************************************************************************

TEST(PngTest, OneBitGreyWithTransparency)
{
	// 10 pixels: 1 0 1 1 0 0 0 0 | 1 1, transparent grey 1
	bytes const file = png_builder().ihdr(10, 1, 1, 0).chunk("tRNS", { 0, 1 }).idat({ 0, 0xb0, 0xc0 }).iend().data();
	// 0xb0 is 1011 0000 and 0xc0 is 1100 0000. The last six bits pad the row to a whole byte and
	// are not pixels.
	png_image_info info;
	ASSERT_FALSE(read(file, info));
	// The tRNS value 1 is on the 1-bit scale. Widening turns sample 1 into 255, and the pixel must
	// still be found transparent afterwards.
	ASSERT_FALSE(info.expand_to_8bit());
	EXPECT_EQ(8, info.bit_depth);
	bitmap_argb32 bitmap;
	bool hasalpha = false;
	ASSERT_FALSE(info.expand_to_bitmap(bitmap, hasalpha));
	EXPECT_TRUE(hasalpha);
	// White is the transparent grey here: its colour stays and its alpha is 0, while black is
	// opaque.
	std::uint32_t const white = 0x00ffffff, black = 0xff000000;
	std::vector<std::uint32_t> row;
	for (int x = 0; x < 10; x++)
		row.push_back(bitmap.pix(0, x));
	// The vector needs its outer parentheses, because the macro would otherwise split its
	// arguments at the commas between the braces.
	EXPECT_EQ((std::vector<std::uint32_t>{ white, black, white, white, black, black, black, black, white, white }), row);
}

TEST(PngTest, GreyLevelsRepeatTheirBits)
{
	// The sample sits in the top bits of the packed byte and is repeated to fill 8 bits: 10
	// becomes 10101010 or 0xaa, 0101 becomes 0x55, and 1 becomes 0xff.
	struct depth_case { std::uint8_t depth; std::uint8_t packed; std::uint8_t first; };
	for (depth_case const &c : { depth_case{ 2, 0x80, 0xaa }, depth_case{ 4, 0x50, 0x55 }, depth_case{ 1, 0x80, 0xff } })
	{
		bitmap_argb32 bitmap;
		ASSERT_FALSE(read_bitmap(png_builder().ihdr(1, 1, c.depth, 0).idat({ 0, c.packed }).iend().data(), bitmap));
		EXPECT_EQ(0xff000000u | (std::uint32_t(c.first) * 0x010101), bitmap.pix(0, 0)) << int(c.depth);
	}
	// 2-bit palette indices stay indices
	bitmap_argb32 bitmap;
	// 0x90 is 10 01 00 00, so the two pixels are entries 2 and 1. Widened like a grey level, index
	// 2 would become 0xaa and miss the palette.
	ASSERT_FALSE(read_bitmap(png_builder().ihdr(2, 1, 2, 3).chunk("PLTE", { 1, 1, 1, 2, 2, 2, 3, 3, 3 }).idat({ 0, 0x90 }).iend().data(), bitmap));
	EXPECT_EQ(0xff030303u, bitmap.pix(0, 0));
	EXPECT_EQ(0xff020202u, bitmap.pix(0, 1));
}

TEST(PngTest, SixteenBitSamplesUseTheirHighBytes)
{
	// RGB 16: 0x1234 0x5678 0x9abc; then a transparent colour key
	bytes const row{ 0, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc };
	bitmap_argb32 bitmap;
	ASSERT_FALSE(read_bitmap(png_builder().ihdr(1, 1, 16, 2).idat(row).iend().data(), bitmap));
	// Of 0x1234, 0x5678 and 0x9abc the high bytes 12, 56 and 9a remain.
	EXPECT_EQ(0xff12569au, bitmap.pix(0, 0));
	// The key lists all three 16-bit samples and equals the pixel, so the alpha becomes 0 while
	// the colour is kept.
	ASSERT_FALSE(read_bitmap(png_builder().ihdr(1, 1, 16, 2).chunk("tRNS", { 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc }).idat(row).iend().data(), bitmap));
	EXPECT_EQ(0x0012569au, bitmap.pix(0, 0));
	// grey with alpha
	ASSERT_FALSE(read_bitmap(png_builder().ihdr(1, 1, 8, 4).idat({ 0, 0x40, 0x80 }).iend().data(), bitmap));
	EXPECT_EQ(0x80404040u, bitmap.pix(0, 0));
}

TEST(PngTest, EachFilterType)
{
	// two rows of two RGB pixels; the second row uses each filter in turn
	bytes const first{ 10, 20, 30, 40, 50, 60 };
	struct filter_case { std::uint8_t type; bytes encoded; };
	// the wanted second row is 11 22 33 44 55 66
	for (filter_case const &c : {
			// Worked for the second pixel's red, 44, with 11 to the left, 40 above and 10 above
			// left. Sub stores 44 - 11 = 33, Up 44 - 40 = 4, Average 44 - (11 + 40) / 2 = 44 - 25.
			// Paeth predicts 11 + 40 - 10 = 41, which is nearest to 40, so it stores 4 as well;
			// that is why types 2 and 4 have the same bytes. For the first pixel the left
			// neighbours count as 0.
			filter_case{ 0, { 11, 22, 33, 44, 55, 66 } },
			filter_case{ 1, { 11, 22, 33, 33, 33, 33 } },
			filter_case{ 2, { 1, 2, 3, 4, 5, 6 } },
			filter_case{ 3, { 6, 12, 18, 44 - 25, 55 - 36, 66 - 46 } },
			filter_case{ 4, { 1, 2, 3, 4, 5, 6 } } })
	{
		// The first row uses filter 0, so it decodes to itself and gives the second row known
		// values to predict from.
		bytes raw{ 0 };
		raw.insert(raw.end(), first.begin(), first.end());
		raw.push_back(c.type);
		raw.insert(raw.end(), c.encoded.begin(), c.encoded.end());
		bitmap_argb32 bitmap;
		ASSERT_FALSE(read_bitmap(png_builder().ihdr(2, 2, 8, 2).idat(raw).iend().data(), bitmap)) << int(c.type);
		// 0x0b1621 is 11 22 33 and 0x2c3742 is 44 55 66, the same for each filter.
		EXPECT_EQ(0xff0b1621u, bitmap.pix(1, 0)) << int(c.type);
		EXPECT_EQ(0xff2c3742u, bitmap.pix(1, 1)) << int(c.type);
	}
}

// the Adam7 passes of an image, each row with filter byte 0
bytes adam7_rows(bitmap_argb32 const &source)
{
	// First column and row of each pass, with the steps between its pixels below. A 3 x 3 image
	// gets 1, 0, 0, 1, 2, 2 and 3 pixels from the seven passes, 9 in all.
	static int const xs[7] = { 0, 4, 0, 2, 0, 1, 0 }, ys[7] = { 0, 0, 4, 0, 2, 0, 1 };
	static int const xstep[7] = { 8, 8, 4, 4, 2, 2, 1 }, ystep[7] = { 8, 8, 8, 4, 4, 2, 2 };
	bytes raw;
	for (int p = 0; p < 7; p++)
	{
		// A pass without pixels takes no bytes, not even filter bytes. Without the column test,
		// the second pass of a 3-pixel-wide image would still write a filter byte for row 0.
		if (xs[p] >= source.width() || ys[p] >= source.height())
			continue;
		for (int y = ys[p]; y < source.height(); y += ystep[p])
		{
			raw.push_back(0);
			for (int x = xs[p]; x < source.width(); x += xstep[p])
			{
				rgb_t const c = source.pix(y, x);
				raw.insert(raw.end(), { c.r(), c.g(), c.b(), c.a() });
			}
		}
	}
	return raw;
}

TEST(PngTest, Adam7Images)
{
	// The sizes cover passes left out for lack of columns or rows (3 x 3), more than one 8 x 8
	// block in both directions (9 x 10), the first pass alone (1 x 1), and a third pass with a
	// single row (17 x 5).
	for (auto const &[width, height] : { std::pair{ 3, 3 }, std::pair{ 9, 10 }, std::pair{ 1, 1 }, std::pair{ 17, 5 } })
	{
		// Red follows the column and blue the row, without wrapping at these sizes, so a pixel put
		// in the wrong place cannot match.
		bitmap_argb32 source(width, height);
		for (int y = 0; y < height; y++)
			for (int x = 0; x < width; x++)
				source.pix(y, x) = rgb_t(std::uint8_t(0x80 + x), std::uint8_t(x * 16), std::uint8_t(y * 16), std::uint8_t(x ^ y));
		bitmap_argb32 bitmap;
		ASSERT_FALSE(read_bitmap(png_builder().ihdr(width, height, 8, 6, 1).idat(adam7_rows(source)).iend().data(), bitmap)) << width << "x" << height;
		for (int y = 0; y < height; y++)
			for (int x = 0; x < width; x++)
				EXPECT_EQ(source.pix(y, x), bitmap.pix(y, x)) << width << "x" << height << " at " << x << "," << y;
	}

	// a 3-pixel-wide image: the passes without columns take no bytes
	png_image_info info;
	// Eight rows reach the first row of each pass, so the second one, which starts at column 4, is
	// the one left out.
	bitmap_argb32 narrow(3, 8);
	ASSERT_FALSE(read(png_builder().ihdr(3, 8, 8, 6, 1).idat(adam7_rows(narrow)).iend().data(), info));
}

TEST(PngTest, SignatureCheck)
{
	vorn_test::memory_stream good(std::make_shared<bytes>(png_builder().data()));
	EXPECT_FALSE(png_verify_signature(good));
	// Eight bytes long like the real signature, so the content decides and not the length. The
	// single byte further down is correct as far as it goes, and must be reported as truncated.
	vorn_test::memory_stream bad(std::make_shared<bytes>(bytes{ 'G', 'I', 'F', '8', '9', 'a', 0, 0 }));
	EXPECT_EQ(png_error::bad_file_signature, png_verify_signature(bad));
	vorn_test::memory_stream shortfile(std::make_shared<bytes>(bytes{ 0x89 }));
	EXPECT_EQ(png_error::image_file_truncated, png_verify_signature(shortfile));
}

} // anonymous namespace
