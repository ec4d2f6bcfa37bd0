// WAV cassette images: loading 8-, 16- and 32-bit PCM, refusing what is not
// usable PCM, cutting a "data" chunk to the file, and saving the 16-bit
// header (read back by Python's wave module) with its failures reported.

#include "wavfile.h"

#include "osd/scratch_folder.h"
#include "utility/memory_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;
using vorn_test::memory_stream;

// Assembles WAV files from little-endian helpers, opens them through the cassette container on a
// memory stream, and compares samples in the container's 32-bit scale. The chunk builders write
// into one vector that is wrapped in a RIFF header last, since the header needs the total size.
// They can also write contradictory fields, which the refusal cases depend on. The saving tests go
// the other way: a tape is created over a shared byte vector, filled, saved, and the vector is
// then inspected or loaded again.
void add_u16(bytes &b, unsigned v) { b.push_back(std::uint8_t(v)); b.push_back(std::uint8_t(v >> 8)); }
void add_u32(bytes &b, std::uint32_t v) { add_u16(b, v & 0xffff); add_u16(b, v >> 16); }
void add_tag(bytes &b, char const *tag) { for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(tag[i])); }

// The defaults describe 8-bit mono PCM at 8000 Hz, so a test only spells out the fields it is
// about. The order of the members matters, as the tests fill them by position.
struct wav_fmt
{
	unsigned tag = 1, channels = 1;
	std::uint32_t rate = 8000;
	unsigned bits = 8;
	std::uint32_t byte_rate = 0;   // 0: worked out from the others
};

void add_fmt(bytes &b, wav_fmt const &f)
{
	add_tag(b, "fmt ");
	add_u32(b, 16);
	add_u16(b, f.tag);
	add_u16(b, f.channels);
	add_u32(b, f.rate);
	// For 2 channels of 16 bits at 22050 Hz this gives 88200. An explicit value lets a test
	// contradict the other fields, or keep this one non-zero when the rate or the channel count is
	// 0.
	add_u32(b, f.byte_rate ? f.byte_rate : f.channels * f.bits * f.rate / 8);
	add_u16(b, f.channels * f.bits / 8);
	add_u16(b, f.bits);
}

// A non-zero claimed size is written in place of the real one, so the chunk can promise more than
// follows. No padding byte is added after an odd number of samples.
void add_data(bytes &b, bytes const &samples, std::uint32_t claimed = 0)
{
	add_tag(b, "data");
	add_u32(b, claimed ? claimed : std::uint32_t(samples.size()));
	b.insert(b.end(), samples.begin(), samples.end());
}

bytes riff(bytes const &chunks)
{
	bytes b;
	add_tag(b, "RIFF");
	// The size counts everything after itself: the four letters of "WAVE" and the chunks.
	add_u32(b, std::uint32_t(chunks.size() + 4));
	add_tag(b, "WAVE");
	b.insert(b.end(), chunks.begin(), chunks.end());
	return b;
}

bytes simple_wav(wav_fmt const &f, bytes const &samples)
{
	bytes chunks;
	add_fmt(chunks, f);
	add_data(chunks, samples);
	return riff(chunks);
}

// Returns the container's error code, 0 for success. The stream works on its own copy of the file,
// so the caller's bytes stay as they were.
int open_wav(bytes const &file, cassette_container::ptr &tape, int flags = CASSETTE_FLAG_READONLY, std::shared_ptr<bytes> *shared = nullptr)
{
	auto data = std::make_shared<bytes>(file);
	if (shared)
		*shared = data;
	return cassette_container::open(std::make_unique<memory_stream>(data), "wav", nullptr, flags, tape);
}

std::int32_t sample(cassette_container &tape, int channel, std::uint64_t position)
{
	// A recognisable start value, so that a call that writes nothing is not mistaken for silence.
	std::int32_t s = 0x55555555;
	// The container is addressed by time, so the frame number is divided by the rate; the period
	// of 0 asks for a single point.
	EXPECT_EQ(0, tape.get_sample(channel, double(position) / tape.sample_frequency(), 0.0, s));
	return s;
}


TEST(WavLoad, EightBitUnsignedSamples)
{
	cassette_container::ptr tape;
	ASSERT_EQ(0, open_wav(simple_wav({}, { 0x80, 0xff, 0x00, 0x81 }), tape));
	EXPECT_EQ(&wavfile_format, tape->format());
	EXPECT_EQ(1, tape->channels());
	EXPECT_EQ(8000, tape->sample_frequency());
	EXPECT_EQ(4u, tape->sample_count());
	EXPECT_FALSE(tape->flags() & CASSETTE_FLAG_DIRTY);
	// Unsigned bytes have their middle at 0x80: it is subtracted and the rest moved to the top
	// byte. So 0xff becomes 0x7f000000 and 0x00 becomes the most negative value.
	EXPECT_EQ(0, sample(*tape, 0, 0));
	EXPECT_EQ(0x7f000000, sample(*tape, 0, 1));
	EXPECT_EQ(std::int32_t(0x80000000), sample(*tape, 0, 2));
	EXPECT_EQ(0x01000000, sample(*tape, 0, 3));
}

TEST(WavLoad, StereoSixteenAndThirtyTwoBits)
{
	bytes samples;
	// Each line is one frame, left channel first. The 16-bit values end up in the upper half of
	// the 32-bit sample, sign included.
	add_u16(samples, 0x1234); add_u16(samples, 0xfedc);
	add_u16(samples, 0x0001); add_u16(samples, 0x8000);
	cassette_container::ptr tape;
	ASSERT_EQ(0, open_wav(simple_wav({ 1, 2, 22050, 16 }, samples), tape));
	EXPECT_EQ(2u, tape->sample_count());
	EXPECT_EQ(0x12340000, sample(*tape, 0, 0));
	EXPECT_EQ(std::int32_t(0xfedc0000), sample(*tape, 1, 0));
	EXPECT_EQ(0x00010000, sample(*tape, 0, 1));
	EXPECT_EQ(std::int32_t(0x80000000), sample(*tape, 1, 1));

	bytes wide;
	add_u32(wide, 0x12345678);
	ASSERT_EQ(0, open_wav(simple_wav({ 1, 1, 1000, 32 }, wide), tape));
	// Samples of 32 bits already have the container's scale and pass unchanged.
	EXPECT_EQ(0x12345678, sample(*tape, 0, 0));
}

TEST(WavLoad, ChunksSkippedAndADataChunkCutToTheFile)
{
	bytes chunks;
	add_tag(chunks, "LIST");
	// The next chunk starts right after the three bytes, so a loader that rounded odd lengths up
	// would miss the "fmt " tag by one byte.
	add_u32(chunks, 3);                    // odd length, not padded
	chunks.insert(chunks.end(), { 1, 2, 3 });
	add_fmt(chunks, {});
	add_data(chunks, { 0x90, 0xa0, 0xb0 }, 1000000);
	cassette_container::ptr tape;
	ASSERT_EQ(0, open_wav(riff(chunks), tape));
	// The chunk claims 1000000 bytes but only three are there. The last one, 0xb0, is 0x30 above
	// the middle, which gives 0x30000000.
	EXPECT_EQ(3u, tape->sample_count());
	EXPECT_EQ(0x30000000, sample(*tape, 0, 2));

	// a format and no samples: an empty tape
	bytes only_fmt;
	add_fmt(only_fmt, {});
	ASSERT_EQ(0, open_wav(riff(only_fmt), tape));
	EXPECT_EQ(0u, tape->sample_count());
}

TEST(WavLoad, UnusableFilesAreNotIdentified)
{
	// Each entry has one defect and is otherwise plausible. The cases without channels or with
	// rate 0 pass a byte rate of 8000, since the computed one would be 0 as well; 4000 channels
	// have matching derived fields, so the count alone must cause the refusal. The short "fmt "
	// chunk states 14 bytes although 16 follow.
	struct { char const *what; std::function<bytes ()> make; } const cases[] = {
		{ "24 bits", [] { return simple_wav({ 1, 1, 8000, 24 }, bytes(6)); } },
		{ "not PCM", [] { return simple_wav({ 3, 1, 8000, 32 }, bytes(4)); } },
		{ "no channels", [] { return simple_wav({ 1, 0, 8000, 8, 8000 }, bytes(4)); } },
		{ "rate 0", [] { return simple_wav({ 1, 1, 0, 8, 8000 }, bytes(4)); } },
		{ "4000 channels", [] { return simple_wav({ 1, 4000, 8000, 8 }, bytes(8000)); } },
		{ "byte rate", [] { return simple_wav({ 1, 1, 8000, 8, 8001 }, bytes(4)); } },
		{ "data first", [] { bytes c; add_data(c, bytes(4)); add_fmt(c, {}); return riff(c); } },
		{ "two fmt", [] { bytes c; add_fmt(c, {}); add_fmt(c, {}); return riff(c); } },
		{ "short fmt", [] { bytes c; add_tag(c, "fmt "); add_u32(c, 14); c.resize(c.size() + 16); return riff(c); } },
		{ "no fmt", [] { bytes c; add_tag(c, "LIST"); add_u32(c, 0); return riff(c); } },
		{ "not RIFF", [] { bytes w = simple_wav({}, bytes(4)); w[0] = 'X'; return w; } },
		{ "not WAVE", [] { bytes w = simple_wav({}, bytes(4)); w[8] = 'X'; return w; } },
		{ "too short", [] { return bytes{ 'R', 'I', 'F', 'F' }; } },
	};
	for (auto const &c : cases)
	{
		cassette_container::ptr tape;
		EXPECT_EQ(CASSETTE_ERROR_INVALID_IMAGE, open_wav(c.make(), tape)) << c.what;
		// After a refusal the caller must be left with no container.
		EXPECT_FALSE(tape) << c.what;
	}
}


// The test framework builds a new fixture for each test, so the tests do not share a folder.
class WavSave : public ::testing::Test
{
protected:
	vorn_test::scratch_folder m_scratch;
};

TEST_F(WavSave, HeaderAndSixteenBitSamplesReadByPython)
{
	auto data = std::make_shared<bytes>();
	{
		cassette_options const opts{ 2, 16, 22050 };
		cassette_container::ptr tape;
		ASSERT_EQ(0, cassette_container::create(std::make_unique<memory_stream>(data), wavfile_format, &opts, CASSETTE_FLAG_SAVEONEXIT, tape));
		ASSERT_EQ(0, tape->put_sample(0, 0.0, 1.0, 0x7f000000));    // 22050 frames
		// The right channel is written only for the second half. In 16 bits, -0x10000 becomes -1,
		// or 0xffff.
		ASSERT_EQ(0, tape->put_sample(1, 0.5, 0.5, -0x10000));
	}
	bytes const &f = *data;
	// A header of 44 bytes and 22050 frames of 4 bytes each.
	ASSERT_EQ(44u + 22050 * 4, f.size());
	bytes expected_header;
	// The size field leaves out the tag and itself, so it is 8 less than the file: 44 - 8 = 36
	// plus the samples.
	add_tag(expected_header, "RIFF"); add_u32(expected_header, 22050 * 4 + 36); add_tag(expected_header, "WAVE");
	add_tag(expected_header, "fmt "); add_u32(expected_header, 16); add_u16(expected_header, 1); add_u16(expected_header, 2);
	add_u32(expected_header, 22050); add_u32(expected_header, 22050 * 4); add_u16(expected_header, 4); add_u16(expected_header, 16);
	add_tag(expected_header, "data"); add_u32(expected_header, 22050 * 4);
	EXPECT_EQ(expected_header, bytes(f.begin(), f.begin() + 44));
	EXPECT_EQ(0x00, f[44]);          // left 0x7f00, little-endian
	EXPECT_EQ(0x7f, f[45]);
	EXPECT_EQ(0x00, f[46]);          // right still silent
	// Frame 22049 is the last one, and the right sample sits 2 bytes into it.
	EXPECT_EQ(0xff, f[44 + 22049 * 4 + 2]);   // right -1 at the end
	EXPECT_EQ(0xff, f[44 + 22049 * 4 + 3]);

	std::string const path = m_scratch.file("saved.wav");
	{
		std::ofstream out(path, std::ios::binary);
		out.write(reinterpret_cast<char const *>(f.data()), f.size());
	}
	// The error output is merged into the pipe so that the shell's "not found" message can be read
	// below. The hex of the first frame is 007f for the left channel and 0000 for the right.
	std::string const command = "python3 -c \"import wave; w = wave.open('" + path +
			"', 'rb'); print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(), w.readframes(1).hex())\" 2>&1";
	FILE *const pipe = ::popen(command.c_str(), "r");
	ASSERT_TRUE(pipe);
	// Zeroed, so that a command without output leaves an empty string to compare.
	char line[256] = { };
	std::fgets(line, sizeof(line), pipe);
	int const status = ::pclose(pipe);
	// Only a missing interpreter skips the test, and with it the loading check below. Any other
	// failure goes on to the comparison, which then shows the error text.
	if (status != 0 && std::string(line).find("not found") != std::string::npos)
		GTEST_SKIP() << "no python3";
	EXPECT_EQ("2 2 22050 22050 007f0000\n", std::string(line));

	// and it loads back as what was saved
	cassette_container::ptr tape;
	ASSERT_EQ(0, open_wav(f, tape));
	EXPECT_EQ(0x7f000000, sample(*tape, 0, 100));
	EXPECT_EQ(-0x10000, sample(*tape, 1, 22049));
}

TEST_F(WavSave, FailuresAreReportedAndTheTapeStaysModified)
{
	// A limit of 20 falls inside the 44-byte header, and 1000 falls among the samples. An empty
	// condition stands for a write that merely comes up short, which must count as a failure just
	// like a reported error.
	struct { char const *what; std::uint64_t limit; std::error_condition err; } const cases[] = {
		{ "short header", 20, std::error_condition() },
		{ "short samples", 1000, std::error_condition() },
		{ "failing samples", 1000, std::error_condition(std::errc::no_space_on_device) },
	};
	for (auto const &c : cases)
	{
		auto data = std::make_shared<bytes>();
		auto stream = std::make_unique<memory_stream>(data);
		stream->limit_writes(c.limit, c.err);
		cassette_container::ptr tape;
		ASSERT_EQ(0, cassette_container::create(std::move(stream), wavfile_format, nullptr, 0, tape));
		ASSERT_EQ(0, tape->put_sample(0, 0.0, 0.1, 1 << 20));
		EXPECT_EQ(CASSETTE_ERROR_IO, tape->save()) << c.what;
		// The modified flag has to survive a failed save, otherwise the tape would look as if it
		// had been stored.
		EXPECT_TRUE(tape->flags() & CASSETTE_FLAG_DIRTY) << c.what;
	}

	// more samples than the 32-bit sizes hold: 2^31 mono samples need 2^32 bytes
	cassette_container::ptr tape;
	cassette_options const opts{ 1, 16, 1000 };
	ASSERT_EQ(0, cassette_container::create(std::make_unique<memory_stream>(std::make_shared<bytes>()), wavfile_format, &opts, 0, tape));
	// At 1000 Hz this time is frame 2147483647, so writing one sample there brings the count to
	// 2^31 without filling the tape. At 2 bytes each that is 2^32, one more than a 32-bit size can
	// hold.
	ASSERT_EQ(0, tape->put_sample(0, 2147483647.0 / 1000, 0.0005, 1));
	EXPECT_EQ(2147483648u, tape->sample_count());
	// A different code from the write failures above: the format cannot express the length,
	// whatever the stream accepts.
	EXPECT_EQ(CASSETTE_ERROR_UNSUPPORTED, tape->save());
	EXPECT_TRUE(tape->flags() & CASSETTE_FLAG_DIRTY);
}

} // anonymous namespace
