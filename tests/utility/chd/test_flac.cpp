// FLAC: the encoder to memory with and without metadata (the flac tool
// checks the whole stream), the decoder over raw frames behind its own
// header, and the FLAC and CD FLAC codecs of CHD files, with a fixture
// whose frames the flac tool encoded.

#include "chd_test_helpers.h"
#include "flaccodec.h"

#include "cdcodec.h"
#include "chd.h"

#include "osd/scratch_folder.h"
#include "utility/memory_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

// The two helpers below match these tags against the entries of chd_codec_list().
constexpr std::uint32_t FLAC = chd_codec_tag('f', 'l', 'a', 'c');
constexpr std::uint32_t CDFL = chd_codec_tag('c', 'd', 'f', 'l');

using chd_test::chd_err;

using chd_test::thrown;

// interleaved stereo: two slow waves
std::vector<s16> waves(std::uint32_t pairs, std::uint32_t first = 0)
{
	// The result holds 2 * pairs values, left then right. The phase depends on n alone, so a
	// different first gives another stretch of the same waves, and the peaks of 9000 and 7000 stay
	// inside s16.
	std::vector<s16> out;
	for (std::uint32_t n = first; n < first + pairs; ++n)
	{
		out.push_back(s16(9000 * std::sin(n / 40.0)));
		out.push_back(s16(7000 * std::sin(n / 55.0 + 1)));
	}
	return out;
}

// Sizes are counted in stereo pairs, hence the division by 2. The buffer starts at full capacity
// and is cut to the length finish() reports, so capacity must exceed the encoded size.
bytes encode(std::vector<s16> const &samples, u32 block, bool strip, u32 capacity = 1 << 20)
{
	flac_encoder encoder;
	encoder.set_block_size(block);
	encoder.set_strip_metadata(strip);
	bytes out(capacity);
	EXPECT_TRUE(encoder.start(out.data(), capacity));
	EXPECT_TRUE(encoder.encode_samples(samples.data(), u32(samples.size() / 2)));
	out.resize(encoder.finish());
	return out;
}

std::unique_ptr<chd_compressor> compressor(std::uint32_t tag, std::uint32_t hunk)
{
	// One never-opened chd_file serves every call and, being static, outlives the codecs made with
	// it. The hunk size is passed separately. An unknown tag gives null, while an exception from
	// the factory reaches the caller.
	static chd_file owner;
	for (chd_codec_entry const &entry : chd_codec_list())
		if (entry.tag == tag)
			return entry.make_compressor(owner, hunk, false);
	return nullptr;
}

std::unique_ptr<chd_decompressor> decompressor(std::uint32_t tag, std::uint32_t hunk)
{
	static chd_file owner;
	for (chd_codec_entry const &entry : chd_codec_list())
		if (entry.tag == tag)
			return entry.make_decompressor(owner, hunk, false);
	return nullptr;
}


TEST(Flac, HeaderTemplate)
{
	auto const h = flac_decoder::header_template(44100, 2, 4096);
	// After "fLaC", 0x80 marks the last metadata block, type 0, and 0x22 is its length of 34.
	// 0x1000 twice is the block size 4096. 44100 is 0x0ac44 in 20 bits, followed by channels - 1
	// in three bits (001) and bits - 1 in five (01111), giving 0a c4 42 f0.
	bytes expected = { 0x66, 0x4c, 0x61, 0x43, 0x80, 0x00, 0x00, 0x22, 0x10, 0x00, 0x10, 0x00, 0, 0, 0, 0, 0, 0, 0x0a, 0xc4, 0x42, 0xf0 };
	// 4 + 4 + 34 = 42 bytes; the sample total and checksum stay zero, meaning unknown.
	expected.resize(42, 0);
	EXPECT_EQ(expected, bytes(h.begin(), h.end()));
}

TEST(Flac, StrippedFramesDecodeBehindTheTemplateAndFinishAtTheirEnd)
{
	// 5000 pairs in blocks of 1024 make four full frames and a last one of 904, so the short final
	// block is covered too.
	std::vector<s16> const samples = waves(5000);
	bytes const whole = encode(samples, 1024, false);
	bytes const frames = encode(samples, 1024, true);
	ASSERT_GE(whole.size(), 4u);
	EXPECT_EQ(0, std::memcmp(whole.data(), "fLaC", 4));
	ASSERT_FALSE(frames.empty());
	// A FLAC frame opens with its sync code, whose first byte is 0xff.
	EXPECT_EQ(0xff, frames[0]);
	EXPECT_LT(frames.size(), whole.size());

	// frames followed by other bytes: the decoder stops exactly at their end
	bytes input = frames;
	input.insert(input.end(), { 0x12, 0x34, 0x56, 0x78, 0x9a });
	flac_decoder decoder;
	ASSERT_TRUE(decoder.start(44100, 2, 1024, input.data(), u32(input.size())));
	EXPECT_EQ(44100u, decoder.sample_rate());
	EXPECT_EQ(2, decoder.channels());
	EXPECT_EQ(16, decoder.bits_per_sample());
	std::vector<s16> back(samples.size());
	ASSERT_TRUE(decoder.decode_samples(back.data(), 5000));
	EXPECT_EQ(samples, back);
	EXPECT_EQ(frames.size(), decoder.finish());

	// frames cut short: false, not a wait for more
	ASSERT_TRUE(decoder.start(44100, 2, 1024, frames.data(), u32(frames.size() - 40)));
	EXPECT_FALSE(decoder.decode_samples(back.data(), 5000));
	decoder.finish();

	// byte-swapped both ways comes back the same
	std::vector<s16> swapped(samples.size());
	ASSERT_TRUE(decoder.start(44100, 2, 1024, frames.data(), u32(frames.size())));
	ASSERT_TRUE(decoder.decode_samples(swapped.data(), 5000, true));
	decoder.finish();
	// The u16 casts keep a negative sample from spreading its sign into the shifted bits. Sample 7
	// is 6087, or 0x17c7, so it arrives as 0xc717 and is turned back here.
	EXPECT_EQ(u16(samples[7]), u16((u16(swapped[7]) << 8) | (u16(swapped[7]) >> 8)));

	// a buffer too small: every byte is counted, none written past it
	flac_encoder small;
	small.set_block_size(1024);
	small.set_strip_metadata(true);
	// The encoder is told of 100 bytes only; the other 100 hold 0xee as a guard area.
	bytes tiny(200, 0xee);
	ASSERT_TRUE(small.start(tiny.data(), 100));
	ASSERT_TRUE(small.encode_samples(samples.data(), 5000));
	// Running out of room is not reported as a failure, so a caller has to compare this count with
	// its capacity.
	EXPECT_EQ(frames.size(), small.finish());
	EXPECT_TRUE(std::all_of(tiny.begin() + 100, tiny.end(), [] (std::uint8_t b) { return b == 0xee; }));
}

TEST(Flac, TheFlacToolAcceptsAWholeStreamAndTheStreamDecoderReadsIt)
{
	std::vector<s16> const samples = waves(3000);
	bytes const whole = encode(samples, 576, false);

	vorn_test::scratch_folder folder;
	{
		std::ofstream out(folder.file("test.flac"), std::ios::binary);
		out.write(reinterpret_cast<char const *>(whole.data()), whole.size());
	}
	std::string const command = "flac -t -s '" + folder.file("test.flac") + "' 2>/dev/null";
	// This needs the flac tool on the path; without it the shell returns a nonzero status.
	EXPECT_EQ(0, std::system(command.c_str()));

	vorn_test::memory_stream stream(std::make_shared<bytes>(whole));
	flac_decoder decoder(stream);
	ASSERT_TRUE(decoder.ok());
	EXPECT_EQ(2, decoder.channels());
	std::vector<s16> back(samples.size());
	ASSERT_TRUE(decoder.decode_samples(back.data(), 3000));
	EXPECT_EQ(samples, back);
	// Here the count includes the metadata, since the decoder read it from the stream.
	EXPECT_EQ(whole.size(), decoder.finish());
}

TEST(ChdFlacCodecs, BlockSizes)
{
	// 19584 bytes are 4896 pairs, split into four blocks of 1224; 4096 bytes are 1024 pairs, a
	// single block.
	EXPECT_EQ(1224u, chd_flac_block_size(19584));
	EXPECT_EQ(1024u, chd_flac_block_size(4096));
	// A CD frame has 588 pairs: 8 frames give 4704, two blocks of 2352; 5 give 2940, two of 1470.
	EXPECT_EQ(2352u, chd_cd_flac_block_size(8));
	EXPECT_EQ(1470u, chd_cd_flac_block_size(5));
	EXPECT_EQ(588u, chd_cd_flac_block_size(1));
}

TEST(ChdFlacCodecs, ByteOrderMarkers)
{
	constexpr std::uint32_t hunk = 19584;
	auto c = compressor(FLAC, hunk);
	auto d = decompressor(FLAC, hunk);
	ASSERT_TRUE(c && d);
	bytes packed(hunk), back(hunk);

	// silence codes the same either way round: 'L'
	bytes const silence(hunk, 0);
	std::uint32_t length = c->compress(silence.data(), hunk, packed.data());
	EXPECT_EQ('L', packed[0]);
	d->decompress(packed.data(), length, back.data(), hunk);
	EXPECT_EQ(silence, back);

	// waves stored big-endian are smooth only when read so: 'B', and the
	// same bytes come back
	std::vector<s16> const samples = waves(hunk / 4);
	bytes big;
	for (s16 v : samples)
	{
		big.push_back(u8(u16(v) >> 8));
		big.push_back(u8(v));
	}
	length = c->compress(big.data(), hunk, packed.data());
	EXPECT_EQ('B', packed[0]);
	// Overwrites the previous result, so stale bytes cannot pass for decoded ones.
	std::fill(back.begin(), back.end(), 0xee);
	d->decompress(packed.data(), length, back.data(), hunk);
	EXPECT_EQ(big, back);

	// and little-endian ones: 'L'
	bytes little(hunk);
	std::memcpy(little.data(), samples.data(), hunk);
	length = c->compress(little.data(), hunk, packed.data());
	EXPECT_EQ('L', packed[0]);
	d->decompress(packed.data(), length, back.data(), hunk);
	EXPECT_EQ(little, back);

	// Copied while packed and length still describe the little-endian stream, so the marker is the
	// only difference.
	bytes bad = packed;
	bad[0] = 'X';
	EXPECT_EQ(chd_err(chd_error::DECOMPRESSION_ERROR), thrown([&] { d->decompress(bad.data(), length, back.data(), hunk); }));
	EXPECT_EQ(chd_err(chd_error::DECOMPRESSION_ERROR), thrown([&] { d->decompress(packed.data(), length / 2, back.data(), hunk); }));

	// noise does not get smaller
	bytes noise(hunk);
	std::uint32_t seed = 5;
	for (auto &b : noise)
		b = u8((seed = seed * 1103515245 + 12345) >> 16);
	EXPECT_EQ(chd_err(chd_error::COMPRESSION_ERROR), thrown([&] { c->compress(noise.data(), hunk, packed.data()); }));
}

TEST(ChdFlacCodecs, CdAudioFramesRoundTrip)
{
	for (std::uint32_t frames : { 1u, 5u, 8u })
	{
		// Each frame is 2352 bytes of audio plus 96 of subcode, 2448 together.
		std::uint32_t const hunk = frames * 2448;
		auto c = compressor(CDFL, hunk);
		auto d = decompressor(CDFL, hunk);
		std::vector<s16> const samples = waves(frames * 588, 100);
		bytes source;
		for (std::uint32_t i = 0; i < frames; ++i)
		{
			// sectors hold big-endian samples
			for (std::uint32_t s = 0; s < 1176; ++s)
			{
				s16 const v = samples[i * 1176 + s];
				source.push_back(u8(u16(v) >> 8));
				source.push_back(u8(v));
			}
			// The i * 5 term makes each frame's subcode different, so frames put back in the wrong
			// order would show.
			for (int b = 0; b < 96; ++b)
				source.push_back(u8((i * 5 + b) & 0x3f));
		}
		bytes packed(hunk), back(hunk);
		std::uint32_t const length = c->compress(source.data(), hunk, packed.data());
		d->decompress(packed.data(), length, back.data(), hunk);
		EXPECT_EQ(source, back) << frames;
		EXPECT_EQ(chd_err(chd_error::DECOMPRESSION_ERROR), thrown([&] { d->decompress(packed.data(), length - 3, back.data(), hunk); })) << frames;
	}
	// The factory itself throws when the hunk is not a whole number of 2448-byte frames: 4096
	// leaves 1648 over, and 7348 leaves 4.
	EXPECT_EQ(chd_err(chd_error::CODEC_ERROR), thrown([] { decompressor(CDFL, 4096); }));
	EXPECT_EQ(chd_err(chd_error::CODEC_ERROR), thrown([] { compressor(CDFL, 2448 * 3 + 4); }));
}

TEST(ChdFlacCodecs, FixtureFromTheFlacToolReadsBack)
{
	std::ifstream in(std::string(VORN_TEST_DATA_DIR) + "/chd/audio.chd", std::ios::binary);
	// If the file cannot be read, the vector is empty and the open below fails the test.
	auto data = std::make_shared<bytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	chd_file chd;
	ASSERT_FALSE(chd.open_on_stream(std::make_unique<vorn_test::memory_stream>(data), false));
	EXPECT_EQ(CDFL, chd.compression(0));
	EXPECT_EQ(FLAC, chd.compression(1));
	ASSERT_EQ(3u, chd.hunk_count());

	// Hunks are hashed in file order, because the header's SHA-1 covers the uncompressed data as
	// one run, here 3 * 19584 = 58752 bytes.
	sha1_creator sha;
	bytes hunk(19584);
	for (std::uint32_t n = 0; n < 3; ++n)
	{
		ASSERT_FALSE(chd.load_hunk(n, hunk.data())) << n;
		sha.append(hunk.data(), 19584);
	}
	EXPECT_EQ(chd.header_raw_sha1(), sha.finish());
}

} // anonymous namespace
