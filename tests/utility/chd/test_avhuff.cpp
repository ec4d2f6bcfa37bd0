// A/V Huffman codec: the video code sequences worked out by hand, frames
// without audio or without video, decoding into a whole frame or into
// configured bitmap and sample targets, the targets' limits, the "AVAV"
// setup of the compressor, and the fixtures of the Python writer (version 5
// with avhu hunks, version 4 with compression 3).

#include "chd_test_helpers.h"
#include "avhuff.h"

#include "chd.h"

#include "utility/memory_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;
using codes = std::vector<std::uint16_t>;

// Both fixtures report this tag, including the version 4 file whose header only holds compression
// number 3.
constexpr std::uint32_t AVHU = chd_codec_tag('a', 'v', 'h', 'u');

using chd_test::chd_err;

using chd_test::thrown;

// Stores the low 16 bits, high byte first, as the frame header, samples and pixels of a raw frame
// are laid out.
void put16(bytes &b, std::size_t at, std::uint32_t v) { b[at] = std::uint8_t(v >> 8); b[at + 1] = std::uint8_t(v); }

// an uncompressed frame: audio a slow wave per channel (big-endian), video
// gradients with flat stretches, metadata bytes 1, 2, 3...
bytes make_frame(int metasize, int channels, int samples, int width, int height, std::size_t hunk = 0)
{
	// Twelve header bytes, the metadata, then two bytes for each sample and each pixel. With 2
	// metadata bytes, 1 channel of 50 samples and 16 x 4 pixels that is 12 + 2 + 2 * (50 + 64) =
	// 242.
	bytes f(12 + metasize + 2 * (channels * samples + width * height));
	std::memcpy(f.data(), "chav", 4);
	f[4] = std::uint8_t(metasize);
	f[5] = std::uint8_t(channels);
	put16(f, 6, samples);
	put16(f, 8, width);
	put16(f, 10, height);
	for (int i = 0; i < metasize; ++i)
		f[12 + i] = std::uint8_t(i + 1);
	std::size_t at = 12 + metasize;
	// Channels follow one another whole, not interleaved. The shift of 13 samples per channel
	// makes them differ, so a decoder that swapped them would be noticed.
	for (int ch = 0; ch < channels; ++ch)
		for (int i = 0; i < samples; ++i, at += 2)
			put16(f, at, std::uint16_t(std::int16_t(8000 * std::sin((i + 13 * ch) / 20.0))));
	// Pixels are made in pairs of four bytes, so width has to be even; an odd one would write past
	// the space counted above.
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; x += 2, at += 4)
		{
			// The flat left third and the flat right half of the fourth byte give runs, while the
			// ramps give nonzero deltas that wrap past 255.
			f[at + 0] = std::uint8_t((x < width / 3) ? 16 : (x + y) * 3);
			f[at + 1] = std::uint8_t(128 + (y % 5));
			f[at + 2] = std::uint8_t((x < width / 3) ? 16 : (x + y) * 3 + 1);
			f[at + 3] = std::uint8_t((x > width / 2) ? 90 : 128 - (x % 7));
		}
	// Zero padding up to the hunk size lets a test compare a decoded hunk as a whole. A hunk
	// smaller than the frame would cut it off, so callers pass one that is large enough.
	if (hunk)
		f.resize(hunk, 0);
	return f;
}

std::unique_ptr<chd_decompressor> decompressor(std::uint32_t hunk)
{
	// Static because the decompressor is made with a reference to it and outlives this call.
	static chd_file owner;
	for (chd_codec_entry const &entry : chd_codec_list())
		if (entry.tag == AVHU)
			return entry.make_decompressor(owner, hunk, false);
	return nullptr;
}

bytes compress(bytes const &frame)
{
	// The output buffer is only as large as the raw frame, so a frame that grew under compression
	// would have to be refused here.
	avhuff_encoder encoder;
	bytes out(frame.size());
	std::uint32_t length = 0;
	// EXPECT, since ASSERT returns without a value and does not compile in a function that returns
	// bytes.
	EXPECT_EQ(avhuff_status::NONE, encoder.encode_data(frame.data(), std::uint32_t(frame.size()), out.data(), std::uint32_t(out.size()), length));
	out.resize(length);
	return out;
}


TEST(AvHuff, VideoCodeSequences)
{
	// A value is coded as its difference from the one before, modulo 256, starting from 0: 3 after
	// 250 gives 9, and 1 after 200 gives 57. Repeats become run codes from eight upwards: 256
	// stands for 8, 263 for 15, 265 for 32, and 271 for all that is left of the row. Forty repeats
	// are therefore 265 and 256.
	struct { char const *what; std::vector<std::uint8_t> row; codes expected; } const cases[] = {
		// a row of 100 equal values that differ from the previous 0
		{ "delta, then a run to the row's end", std::vector<std::uint8_t>(100, 7), { 7, 271 } },
		// forty repeats of the previous value, then another value
		{ "32 and 8 repeats", [] { std::vector<std::uint8_t> r(1, 5); r.resize(41, 5); r.push_back(9); return r; }(), { 5, 265, 256, 4 } },
		{ "seven repeats are seven zeros", { 5, 5, 5, 5, 5, 5, 5, 5, 6 }, { 5, 0, 0, 0, 0, 0, 0, 0, 1 } },
		{ "deltas wrap", { 250, 3 }, { 250, 9 } },
		{ "a run of 15 repeats, then one more value", [] { std::vector<std::uint8_t> r(16, 200); r.push_back(1); return r; }(), { 200, 263, 57 } },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.expected, avhuff_plane_codes(c.row.data(), 1, int(c.row.size()), 1, 0)) << c.what;

	// a second row starts afresh: its run cannot come from the row before
	std::vector<std::uint8_t> const rows(20, 7);
	// The run stops at the row's end, but the previous value carries over: the second row needs no
	// delta for its first 7, and one 271 covers all ten values.
	EXPECT_EQ((codes{ 7, 271, 271 }), avhuff_plane_codes(rows.data(), 2, 10, 1, 10));
}

TEST(AvHuff, FramesRoundTripIntoAWholeFrame)
{
	struct { char const *what; int metasize, channels, samples, width, height; } const cases[] = {
		{ "audio and video", 4, 2, 200, 64, 12 },
		{ "no audio", 0, 0, 0, 64, 12 },
		{ "no video", 3, 2, 300, 0, 0 },
		{ "width 0", 0, 1, 100, 0, 8 },
		{ "wide flat rows", 0, 0, 0, 2400, 2 },
	};
	for (auto const &c : cases)
	{
		// The 64 spare bytes are zero in the frame but 0xee in the buffer decoded into, so the
		// comparison also proves that the decoder clears the rest of the hunk.
		std::size_t const hunk = 12 + c.metasize + 2 * (c.channels * c.samples + c.width * c.height) + 64;
		bytes const frame = make_frame(c.metasize, c.channels, c.samples, c.width, c.height, hunk);
		bytes const packed = compress(frame);
		ASSERT_FALSE(packed.empty()) << c.what;
		// Bytes 8 and 9 of a packed frame tell how its audio is coded. This encoder writes 0xffff
		// whenever there are channels; other values are covered by the fixtures.
		if (!c.channels)
			EXPECT_EQ(0, (packed[8] << 8) | packed[9]) << c.what;
		else
			EXPECT_EQ(0xffff, (packed[8] << 8) | packed[9]) << c.what;

		auto d = decompressor(std::uint32_t(hunk));
		bytes back(hunk, 0xee);
		d->decompress(packed.data(), std::uint32_t(packed.size()), back.data(), std::uint32_t(hunk));
		EXPECT_EQ(frame, back) << c.what;
	}
}

TEST(AvHuff, ConfiguredTargetsGetNativeSamplesAndPixels)
{
	bytes const frame = make_frame(5, 2, 120, 16, 4);
	bytes const packed = compress(frame);

	bitmap_yuy16 video(16, 4);
	std::vector<std::int16_t> left(120), right(120);
	std::uint8_t meta[8] = { };
	std::uint32_t samples = 0, metalength = 0;
	avhuff_decode_config config;
	config.video = &video;
	config.maxsamples = 120;
	config.actsamples = &samples;
	config.audio[0] = left.data();
	config.audio[1] = right.data();
	config.maxmetalength = 8;
	config.actmetalength = &metalength;
	config.metadata = meta;

	auto d = decompressor(4096);
	d->apply_parameter(AVHUFF_APPLY_DECODE_CONFIG, &config);
	// No destination is given, so the output can only go to the configured targets.
	d->decompress(packed.data(), std::uint32_t(packed.size()), nullptr, 4096);
	EXPECT_EQ(120u, samples);
	EXPECT_EQ(5u, metalength);
	EXPECT_EQ(3, meta[2]);
	EXPECT_EQ(std::int16_t((frame[12 + 5 + 2 * 7] << 8) | frame[12 + 5 + 2 * 7 + 1]), left[7]);
	// The right channel starts 240 bytes after the left one, 120 samples of two bytes.
	EXPECT_EQ(std::int16_t((frame[12 + 5 + 240 + 2 * 9] << 8) | frame[12 + 5 + 240 + 2 * 9 + 1]), right[9]);
	std::size_t const pixels = 12 + 5 + 480;
	EXPECT_EQ((frame[pixels] << 8) | frame[pixels + 1], video.pix(0, 0));
	// Row 2, column 3: a row of 16 pixels takes 32 bytes, and the third column starts at byte 6.
	// pix takes the row first.
	EXPECT_EQ((frame[pixels + 2 * 32 + 6] << 8) | frame[pixels + 2 * 32 + 7], video.pix(2, 3));

	// targets too small: statuses 2, 3, 4, all CHD error 11, no pixel written
	struct { char const *what; std::function<void (avhuff_decode_config &)> change; } const small[] = {
		{ "narrower bitmap", [] (avhuff_decode_config &c) { static bitmap_yuy16 narrow(14, 4); narrow.fill(0x1234); c.video = &narrow; } },
		{ "fewer samples", [] (avhuff_decode_config &c) { c.maxsamples = 119; } },
		{ "shorter metadata", [] (avhuff_decode_config &c) { c.maxmetalength = 4; } },
	};
	avhuff_decoder decoder;
	for (auto const &s : small)
	{
		// Starts from the good configuration each time, so just one limit is too small. The bitmap
		// put in by the first case is static because the configuration keeps only its address.
		avhuff_decode_config bad = config;
		s.change(bad);
		decoder.configure(bad);
		// The decoder reports a status of its own for each limit, while the codec turns them into
		// one CHD error, so both are asked.
		avhuff_status const status = decoder.decode_data(packed.data(), std::uint32_t(packed.size()), nullptr);
		EXPECT_NE(avhuff_status::NONE, status) << s.what;
		d->apply_parameter(AVHUFF_APPLY_DECODE_CONFIG, &bad);
		EXPECT_EQ(chd_err(chd_error::DECOMPRESSION_ERROR), thrown([&] { d->decompress(packed.data(), std::uint32_t(packed.size()), nullptr, 4096); })) << s.what;
		if (bad.video != config.video)
		{
			EXPECT_EQ(0x1234, bad.video->pix(0, 0));
		}
	}
	avhuff_decode_config narrow = config;
	bitmap_yuy16 narrowmap(14, 4);
	narrow.video = &narrowmap;
	decoder.configure(narrow);
	EXPECT_EQ(avhuff_status::VIDEO_TOO_LARGE, decoder.decode_data(packed.data(), std::uint32_t(packed.size()), nullptr));
	avhuff_decode_config fewer = config;
	fewer.maxsamples = 100;
	decoder.configure(fewer);
	EXPECT_EQ(avhuff_status::AUDIO_TOO_LARGE, decoder.decode_data(packed.data(), std::uint32_t(packed.size()), nullptr));

	EXPECT_EQ(std::error_condition(std::errc::invalid_argument), thrown([&] { d->apply_parameter(2, &config); }));
}

TEST(AvHuff, DamagedFramesAreRefused)
{
	// Packed, this frame has a 10-byte header, a 2-byte length for its one channel, 2 metadata
	// bytes, the audio and then the video. The video marker is thus at 14 plus the audio length.
	// Setting the low width byte to 0x40 makes 64 x 4 pixels, a frame of 12 + 2 + 100 + 512 = 626
	// bytes against a hunk of 600.
	bytes const frame = make_frame(2, 1, 50, 16, 4, 600);
	bytes const packed = compress(frame);
	auto d = decompressor(600);
	bytes back(600);
	struct { char const *what; std::function<void (bytes &)> change; } const cases[] = {
		{ "17 channels", [] (bytes &p) { p[1] = 17; } },
		{ "height 32768", [] (bytes &p) { p[6] = 0x80; p[7] = 0; } },
		{ "channel block past the end", [] (bytes &p) { p[10] = 0x7f; } },
		{ "video without its marker", [] (bytes &p) { p[10 + 2 + 2 + ((p[10] << 8) | p[11])] = 0x00; } },
		{ "video cut short", [] (bytes &p) { p.resize(p.size() - 2); } },
		{ "a byte more than the video", [] (bytes &p) { p.push_back(0); } },
		{ "frame larger than the hunk", [] (bytes &p) { p[5] = 0x40; } },
		{ "header cut", [] (bytes &p) { p.resize(9); } },
	};
	for (auto const &c : cases)
	{
		bytes bad = packed;
		c.change(bad);
		EXPECT_EQ(chd_err(chd_error::DECOMPRESSION_ERROR), thrown([&] { d->decompress(bad.data(), std::uint32_t(bad.size()), back.data(), 600); })) << c.what;
	}
	// The same decompressor has refused every damaged frame by now and must still decode the good
	// one, so a failure may leave no state behind.
	d->decompress(packed.data(), std::uint32_t(packed.size()), back.data(), 600);
	EXPECT_EQ(frame, back);
}

TEST(AvHuff, CompressorSetupFromTheAvMetadata)
{
	struct { char const *what; std::string text; std::uint32_t hunk; std::error_condition expected; } const cases[] = {
		{ "fits", "FPS:29.970030 WIDTH:16 HEIGHT:4 INTERLACED:1 CHANNELS:2 SAMPLERATE:48000", 8192, { } },
		{ "six fields", "FPS:29.970030 WIDTH:16 HEIGHT:4 INTERLACED:1 CHANNELS:2", 4096, chd_err(chd_error::INVALID_METADATA) },
		// 1602 samples x 2 channels and 16 x 4 pixels need 6548 bytes
		{ "hunk too small", "FPS:29.970030 WIDTH:16 HEIGHT:4 INTERLACED:1 CHANNELS:2 SAMPLERATE:48000", 6547, chd_err(chd_error::INVALID_METADATA) },
		{ "just large enough", "FPS:29.970030 WIDTH:16 HEIGHT:4 INTERLACED:1 CHANNELS:2 SAMPLERATE:48000", 6548, { } },
	};
	for (auto const &c : cases)
	{
		chd_file chd;
		// The file is created without codecs; it serves only to hold the metadata that the
		// compressor looks up.
		ASSERT_FALSE(chd.create_on_stream(std::make_unique<vorn_test::memory_stream>(std::make_shared<bytes>()), c.hunk * 2, c.hunk, c.hunk, chd_file::codec_tags{ }));
		ASSERT_FALSE(chd.store_metadata(chd_codec_tag('A', 'V', 'A', 'V'), 0, c.text));
		// Made outside the check for a thrown condition: bad metadata must not show before the
		// first compress call.
		auto compressor = chd_make_compressor(AVHU, chd);
		// Only 100 samples, well below the 1602 the metadata allows for, so the frame fits even
		// the smallest hunk and the outcome depends on the metadata alone.
		bytes const frame = make_frame(0, 2, 100, 16, 4, c.hunk);
		bytes out(c.hunk);
		EXPECT_EQ(c.expected, thrown([&] { compressor->compress(frame.data(), c.hunk, out.data()); })) << c.what;
	}

	// no metadata at all: its error, when the first hunk is compressed
	chd_file bare;
	ASSERT_FALSE(bare.create_on_stream(std::make_unique<vorn_test::memory_stream>(std::make_shared<bytes>()), 8192, 4096, 4096, chd_file::codec_tags{ }));
	auto compressor = chd_make_compressor(AVHU, bare);
	bytes const frame = make_frame(0, 0, 0, 16, 4, 4096);
	bytes out(4096);
	EXPECT_EQ(chd_err(chd_error::METADATA_NOT_FOUND), thrown([&] { compressor->compress(frame.data(), 4096, out.data()); }));
}

// frames written by the Python writer: plain and Huffman-coded audio deltas
// (which this encoder never makes) and a frame without audio, as a version
// 5 file and as a version 4 file with compression 3
TEST(AvHuff, FixtureFramesReadBack)
{
	for (char const *name : { "av.chd", "v4_av.chd" })
	{
		std::ifstream in(std::string(VORN_TEST_DATA_DIR) + "/chd/" + name, std::ios::binary);
		// A file that cannot be opened gives an empty buffer here, not an error.
		auto data = std::make_shared<bytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		chd_file chd;
		ASSERT_FALSE(chd.open_on_stream(std::make_unique<vorn_test::memory_stream>(data), false)) << name;
		EXPECT_EQ(AVHU, chd.compression(0)) << name;
		ASSERT_EQ(3u, chd.hunk_count()) << name;

		// The digest runs over the hunks in order and must match the raw SHA-1 in the header,
		// which checks every decoded byte without keeping the raw frames beside the fixtures.
		sha1_creator sha;
		bytes hunk(1024);
		for (std::uint32_t n = 0; n < 3; ++n)
		{
			ASSERT_FALSE(chd.load_hunk(n, hunk.data())) << name << " " << n;
			EXPECT_EQ(0, std::memcmp(hunk.data(), "chav", 4)) << name << " " << n;
			sha.append(hunk.data(), 1024);
		}
		EXPECT_EQ(chd.header_raw_sha1(), sha.finish()) << name;
	}
}

} // anonymous namespace
