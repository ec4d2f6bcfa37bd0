// Fuzzing harness for the cassette container and its WAV format, run by
// hand.  Each input is opened as a WAV tape; when it opens, the whole tape
// is read back and saved into memory.  Nothing may stop the host, hang, or
// allocate without bound.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or with -n COUNT that many pseudo-random WAV files.

#include "media_formats/fuzz/fuzz_main.h"

#include "cassimg.h"
#include "wavfile.h"

#include "utility/memory_stream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

void exercise(std::uint8_t const *data, std::size_t size)
{
	auto file = std::make_shared<bytes>(data, data + size);
	cassette_container::ptr tape;
	if (cassette_container::open(std::make_unique<vorn_test::memory_stream>(file), "wav", nullptr, CASSETTE_FLAG_READONLY, tape))
		return;

	cassette_info const info = tape->info();
	std::vector<std::int16_t> samples(4096);
	double const length = double(tape->sample_count()) / tape->sample_frequency();
	tape->get_samples(-1, 0.0, length, samples.size(), 2, samples.data(), CASSETTE_WAVEFORM_16BIT);
	if (info.sample_count * info.channels < (1 << 22))
		wavfile_save(*tape, info);
}

// a WAV file with random header fields and chunks
[[maybe_unused]] bytes random_wav(std::mt19937 &rng)
{
	bytes b;
	auto u16 = [&b] (unsigned v) { b.push_back(std::uint8_t(v)); b.push_back(std::uint8_t(v >> 8)); };
	auto u32 = [&u16] (std::uint32_t v) { u16(v & 0xffff); u16(v >> 16); };
	auto tag = [&b] (char const *t) { for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(t[i])); };
	tag("RIFF");
	u32((rng() & 1) ? rng() : 1000);
	tag("WAVE");
	unsigned const chunks = rng() % 4;
	for (unsigned i = 0; i < chunks; ++i)
	{
		switch (rng() % 3)
		{
		case 0:
			{
				tag("fmt ");
				u32((rng() & 3) ? 16 : rng() % 64);
				unsigned const channels = rng() % 4, bits = 8 << (rng() % 3);
				std::uint32_t const rate = (rng() & 1) ? 8000 : rng();
				u16((rng() & 7) ? 1 : rng());
				u16(channels);
				u32(rate);
				u32((rng() & 3) ? channels * bits * rate / 8 : rng());
				u16(channels * bits / 8);
				u16((rng() & 7) ? bits : rng() % 64);
			}
			break;
		case 1:
			{
				tag("data");
				std::uint32_t const length = rng() % 600;
				u32((rng() & 3) ? length : rng());
				for (std::uint32_t n = 0; n < length; ++n)
					b.push_back(std::uint8_t(rng()));
			}
			break;
		default:
			tag("LIST");
			u32(rng() % 16);
			break;
		}
	}
	if (!b.empty() && (rng() % 4 == 0))
		b.resize(rng() % b.size());
	return b;
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	exercise(data, size);
	return 0;
}

#if !defined(VORN_LIBFUZZER)
int main(int argc, char **argv)
{
	return vorn_fuzz::plain_main(argc, argv, 54321, random_wav, exercise);
}
#endif
