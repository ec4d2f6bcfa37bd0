// Cassette container: time spans, waveform sizes and flags, channel means,
// untouched regions, opening and creating through format lists, and saving
// on close.

#include "cassimg.h"

#include "utility/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;
using vorn_test::memory_stream;

// The stream is handed the only reference to its byte vector, so a test can't look at what was
// written. Saves are noticed through g_saved instead.
std::unique_ptr<util::random_read_write> empty_stream()
{
	return std::make_unique<memory_stream>(std::make_shared<bytes>());
}

// a format whose every hook is counted, saving only when asked to
int g_identified_a, g_identified_b, g_saved;
// The braces fill channels, bits per sample and sample frequency, in that order. The formats
// report different values, so a tape's properties tell which one opened it.
int identify_a(cassette_container &, cassette_options &opts) { ++g_identified_a; opts = { 2, 16, 8000 }; return 0; }
int identify_b(cassette_container &, cassette_options &opts) { ++g_identified_b; opts = { 1, 8, 11025 }; return 0; }
// This result makes open go on to the next format in the list, while other errors end the search.
int identify_none(cassette_container &, cassette_options &) { return CASSETTE_ERROR_INVALID_IMAGE; }
int load_ok(cassette_container &) { return 0; }
int save_count(cassette_container &, cassette_info const &) { ++g_saved; return 0; }

// The null save hook is what makes this format read-only: open refuses it without
// CASSETTE_FLAG_READONLY, and create refuses it outright.
cassette_format const read_only_format = { "tap", identify_a, load_ok, nullptr };
cassette_format const saving_format = { "tap,cas", identify_b, load_ok, save_count };
// It has a save hook, so only its identify result can rule it out.
cassette_format const never_format = { "tap", identify_none, load_ok, save_count };

// Builds a blank 16-bit tape with flags 0, so closing it doesn't ask for a save. EXPECT is used
// because a failing ASSERT returns without a value, which a function returning a pointer can't do.
cassette_container::ptr make_tape(int channels = 1, int frequency = 44100)
{
	cassette_options const opts{ channels, 16, frequency };
	cassette_container::ptr tape;
	EXPECT_EQ(0, cassette_container::create(empty_stream(), saving_format, &opts, 0, tape));
	return tape;
}


TEST(CassetteSamples, OneSecondCoversFrequencySamples)
{
	auto tape = make_tape();
	ASSERT_TRUE(tape);
	EXPECT_EQ(0, tape->put_sample(0, 0.0, 1.0, 0x12345678));
	EXPECT_EQ(44100u, tape->sample_count());
	EXPECT_TRUE(tape->flags() & CASSETTE_FLAG_DIRTY);

	// positions 0 to 44099 carry the value, 44100 does not
	std::int32_t s;
	// A zero period still reads the one sample at that time, unlike a write of zero duration.
	EXPECT_EQ(0, tape->get_sample(0, 0.0, 0.0, s));
	EXPECT_EQ(0x12345678, s);
	EXPECT_EQ(0, tape->get_sample(0, 44099.0 / 44100, 0.0, s));
	EXPECT_EQ(0x12345678, s);
	EXPECT_EQ(0, tape->get_sample(0, 1.0, 0.0, s));
	EXPECT_EQ(0, s);

	// a zero duration writes nothing
	EXPECT_EQ(0, tape->put_sample(0, 5.0, 0.0, 7));
	// Time 5.0 is position 220500, so the unchanged count shows that an empty write doesn't
	// lengthen the tape either.
	EXPECT_EQ(44100u, tape->sample_count());
}

TEST(CassetteSamples, UnwrittenRegionsReadAsZero)
{
	auto tape = make_tape();
	// The nonzero fill proves that get_samples stores zeros rather than leaving the buffer alone.
	std::vector<std::int16_t> got(100, 0x5555);
	EXPECT_EQ(0, tape->get_samples(0, 3600.0, 1.0, got.size(), 2, got.data(), CASSETTE_WAVEFORM_16BIT));
	EXPECT_EQ(std::vector<std::int16_t>(100, 0), got);
	EXPECT_EQ(0u, tape->sample_count());
}

TEST(CassetteSamples, WaveformSizesAndFlags)
{
	// Samples are held as signed 32-bit values with narrower ones in the top bits. Unsigned bytes
	// are first moved down by 0x80: 0xff becomes 0x7f and is held as 0x7f000000.
	struct { std::uint8_t raw[4]; int flags; std::int32_t expected; } const cases[] = {
		{ { 0x80 }, CASSETTE_WAVEFORM_8BIT | CASSETTE_WAVEFORM_UNSIGNED, 0 },
		{ { 0xff }, CASSETTE_WAVEFORM_8BIT | CASSETTE_WAVEFORM_UNSIGNED, 0x7f000000 },
		{ { 0x00 }, CASSETTE_WAVEFORM_8BIT | CASSETTE_WAVEFORM_UNSIGNED, std::int32_t(0x80000000) },
		{ { 0x80 }, CASSETTE_WAVEFORM_8BIT, std::int32_t(0x80000000) },
		{ { 0x7f }, CASSETTE_WAVEFORM_8BIT, 0x7f000000 },
		{ { 0x34, 0x92 }, CASSETTE_WAVEFORM_16BIT, std::int32_t(0x92340000) },
		{ { 0x92, 0x34 }, CASSETTE_WAVEFORM_16BIT | CASSETTE_WAVEFORM_ENDIAN_FLIP, std::int32_t(0x92340000) },
		{ { 0x78, 0x56, 0x34, 0x12 }, CASSETTE_WAVEFORM_32BIT, 0x12345678 },
		{ { 0x12, 0x34, 0x56, 0x78 }, CASSETTE_WAVEFORM_32BIT | CASSETTE_WAVEFORM_ENDIAN_FLIP, 0x12345678 },
	};
	for (auto const &c : cases)
	{
		// A new tape for each case keeps an earlier sample from satisfying a later check.
		auto tape = make_tape();
		ASSERT_EQ(0, tape->put_samples(0, 0.0, 1.0 / 44100, 1, 4, c.raw, c.flags)) << c.flags;
		std::int32_t s;
		ASSERT_EQ(0, tape->get_sample(0, 0.0, 0.0, s));
		EXPECT_EQ(c.expected, s) << int(c.raw[0]) << " flags " << c.flags;

		// and back out in the same size; 8-bit output is always signed
		std::uint8_t out[4] = { };
		ASSERT_EQ(0, tape->get_samples(0, 0.0, 0.0, 1, 4, out, c.flags & ~CASSETTE_WAVEFORM_UNSIGNED));
		// Bits 1 and 2 of the flags hold the size code: 0, 1 and 2 give 1, 2 and 4 bytes, so
		// memcmp covers just the bytes that count.
		int const size = 1 << ((c.flags >> 1) & 3);
		// Data put in as unsigned comes out signed, so 0x00 returns as 0x80, the subtraction
		// wrapping within a byte.
		if (c.flags & CASSETTE_WAVEFORM_UNSIGNED)
			EXPECT_EQ(std::uint8_t(c.raw[0] - 0x80), out[0]);
		else
			EXPECT_EQ(0, std::memcmp(out, c.raw, size)) << c.flags;
	}

	auto tape = make_tape();
	std::uint8_t raw[8] = { };
	// 0x06 is size code 3, which would mean 8-byte samples; both directions must refuse it.
	EXPECT_EQ(CASSETTE_ERROR_UNSUPPORTED, tape->put_samples(0, 0.0, 1.0, 1, 8, raw, 0x06));
	EXPECT_EQ(CASSETTE_ERROR_UNSUPPORTED, tape->get_samples(0, 0.0, 1.0, 1, 8, raw, 0x06));
}

TEST(CassetteSamples, StretchingAndTheMeanOfAllChannels)
{
	// At 10 Hz a second is just ten positions, few enough to check one by one.
	auto tape = make_tape(2, 10);
	// two source samples over 1 s (10 positions): five of each
	std::int16_t const two[2] = { 1000, -1000 };
	ASSERT_EQ(0, tape->put_samples(0, 0.0, 1.0, 2, 2, two, CASSETTE_WAVEFORM_16BIT));
	// A single sample is given at full 32-bit scale, so 3 << 16 equals a 16-bit sample of 3.
	ASSERT_EQ(0, tape->put_sample(1, 0.0, 1.0, 3 << 16));

	std::int16_t got[10];
	ASSERT_EQ(0, tape->get_samples(0, 0.0, 1.0, 10, 2, got, CASSETTE_WAVEFORM_16BIT));
	for (int i = 0; i < 10; ++i)
		EXPECT_EQ(i < 5 ? 1000 : -1000, got[i]) << i;

	// -1: the mean of both 32-bit channels, (1000 + 3) / 2 and
	// (-1000 + 3) / 2 in units of 0x10000, whose top 16 bits are 501.5 and
	// -498.5 taken down to 501 and -499
	ASSERT_EQ(0, tape->get_samples(-1, 0.0, 1.0, 10, 2, got, CASSETTE_WAVEFORM_16BIT));
	EXPECT_EQ(501, got[0]);
	EXPECT_EQ(-499, got[9]);

	// writing to every channel at once
	ASSERT_EQ(0, tape->put_sample(-1, 2.0, 0.1, 42));
	std::int32_t s;
	// Reading channel 1 shows that the write to -1 went beyond channel 0. Time 2.0 is position 20,
	// clear of the samples written above.
	ASSERT_EQ(0, tape->get_sample(1, 2.0, 0.0, s));
	EXPECT_EQ(42, s);
	EXPECT_EQ(CASSETTE_ERROR_UNSUPPORTED, tape->put_sample(2, 0.0, 1.0, 1));
}


TEST(CassetteOpen, FormatListRulesAndErrors)
{
	// Order matters here, as formats are tried from the front up to the null. never_format also
	// takes "tap", so each "tap" open has to get past it first.
	cassette_format const *const list[] = { &never_format, &read_only_format, &saving_format, nullptr };
	cassette_container::ptr tape;

	// the read-only format identifies first: opened for writing that is
	// error 5 and the next format is not tried
	g_identified_a = g_identified_b = 0;
	EXPECT_EQ(CASSETTE_ERROR_READ_WRITE_UNSUPPORTED, cassette_container::open(empty_stream(), "tap", list, 0, tape));
	EXPECT_FALSE(tape);
	EXPECT_EQ(1, g_identified_a);
	EXPECT_EQ(0, g_identified_b);

	ASSERT_EQ(0, cassette_container::open(empty_stream(), "TAP", list, CASSETTE_FLAG_READONLY, tape));
	// Formats are compared by address: the tape points at the very object from the list, not at a
	// copy.
	EXPECT_EQ(&read_only_format, tape->format());
	EXPECT_EQ(2, tape->channels());
	EXPECT_EQ(8000, tape->sample_frequency());

	// the extension picks the format; a leading dot and case do not matter
	ASSERT_EQ(0, cassette_container::open(empty_stream(), ".Cas", list, 0, tape));
	EXPECT_EQ(&saving_format, tape->format());
	// A format's extension string is a comma-separated list, but the caller's is matched as one
	// name, so the whole list finds nothing.
	EXPECT_EQ(CASSETTE_ERROR_INVALID_IMAGE, cassette_container::open(empty_stream(), "tap,cas", list, 0, tape));
	EXPECT_EQ(CASSETTE_ERROR_INVALID_IMAGE, cassette_container::open(empty_stream(), "wav", list, 0, tape));
	// Starting at list + 2 leaves saving_format as the sole candidate.
	ASSERT_EQ(0, cassette_container::open(empty_stream(), "", list + 2, 0, tape));
	EXPECT_EQ(&saving_format, tape->format());

	cassette_options const opts;
	EXPECT_EQ(CASSETTE_ERROR_INVALID_IMAGE, cassette_container::create(empty_stream(), saving_format, &opts, CASSETTE_FLAG_READONLY, tape));
	EXPECT_EQ(CASSETTE_ERROR_INVALID_IMAGE, cassette_container::create(empty_stream(), read_only_format, &opts, 0, tape));
	// Null options give the defaults. The 44100 below, where identify_b would report 11025, shows
	// that the format's identify result isn't used for a new tape.
	ASSERT_EQ(0, cassette_container::create(empty_stream(), saving_format, nullptr, 0, tape));
	EXPECT_EQ(1, tape->channels());
	EXPECT_EQ(44100, tape->sample_frequency());
}

TEST(CassetteOpen, SavedOnCloseOnlyWhenChangedAndAsked)
{
	cassette_format const *const list[] = { &saving_format, nullptr };
	// A save needs both the flag and a change; the second and third rows each take one away.
	struct { int flags; bool write; int saves; } const cases[] = {
		{ CASSETTE_FLAG_SAVEONEXIT, true, 1 },
		{ CASSETTE_FLAG_SAVEONEXIT, false, 0 },
		{ 0, true, 0 },
	};
	for (auto const &c : cases)
	{
		g_saved = 0;
		{
			// The tape lives in an inner block because the save happens when its pointer is
			// destroyed, which must come before g_saved is checked.
			cassette_container::ptr tape;
			ASSERT_EQ(0, cassette_container::open(empty_stream(), "cas", list, c.flags, tape));
			// Opening fills in the options but must not count as a change, or the unwritten case
			// would save too.
			EXPECT_FALSE(tape->flags() & CASSETTE_FLAG_DIRTY);
			if (c.write)
				tape->put_sample(0, 0.0, 1.0, 1);
			// identify_b reports 8 bits, yet a tape opened with CASSETTE_FLAG_SAVEONEXIT reports
			// 16, whether or not it was written to.
			EXPECT_EQ(c.flags & CASSETTE_FLAG_SAVEONEXIT ? 16 : 8, tape->info().bits_per_sample);
		}
		EXPECT_EQ(c.saves, g_saved) << c.flags << c.write;
	}
}

} // anonymous namespace
