// The plain runner of the fuzzing harnesses built without libFuzzer:
//   harness -n COUNT SEED_FILE...   COUNT pseudo-random changes of each seed
//   harness FILE...                 each file once
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace vorn_test {

inline std::vector<std::uint8_t> read_fuzz_input(char const *path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <typename Exercise>
int run_fuzz_inputs(int argc, char **argv, Exercise &&exercise)
{
	if (argc > 2 && !std::strcmp(argv[1], "-n"))
	{
		unsigned long const count = std::strtoul(argv[2], nullptr, 10);
		std::mt19937 rng(12345);
		for (int i = 3; i < argc; ++i)
		{
			std::vector<std::uint8_t> const seed = read_fuzz_input(argv[i]);
			for (unsigned long n = 0; n < count; ++n)
			{
				std::vector<std::uint8_t> input = seed;
				unsigned const changes = 1 + rng() % 8;
				for (unsigned c = 0; c < changes && !input.empty(); ++c)
				{
					std::size_t const at = rng() % input.size();
					switch (rng() % 4)
					{
					case 0: input[at] = std::uint8_t(rng()); break;
					case 1: input[at] ^= std::uint8_t(1 << (rng() % 8)); break;
					case 2: input.resize(at); break;
					default: input[at] = (rng() & 1) ? 0xff : 0x00; break;
					}
				}
				exercise(input.data(), input.size());
			}
			std::printf("%s: %lu inputs\n", argv[i], count);
		}
		return 0;
	}
	for (int i = 1; i < argc; ++i)
	{
		std::vector<std::uint8_t> const input = read_fuzz_input(argv[i]);
		exercise(input.data(), input.size());
	}
	return 0;
}

// The runner of the harnesses whose input is a 64 KiB memory image (the CPU
// cores): the files named, or without any, the given number of rounds of
// pseudo-random images.
template <typename Exercise>
int run_memory_images(int argc, char **argv, int rounds, Exercise &&exercise)
{
	if (argc > 1)
	{
		for (int i = 1; i < argc; ++i)
		{
			std::vector<std::uint8_t> const input = read_fuzz_input(argv[i]);
			exercise(input.data(), input.size());
		}
		return 0;
	}
	std::vector<std::uint8_t> memory(0x10000);
	std::uint32_t seed = 1;
	for (int round = 0; round < rounds; ++round)
	{
		for (auto &b : memory)
		{
			seed = seed * 1664525 + 1013904223;
			b = std::uint8_t(seed >> 24);
		}
		exercise(memory.data(), memory.size());
		std::printf("round %d done\n", round);
	}
	return 0;
}

} // namespace vorn_test

// The two ways a harness runs: the libFuzzer entry point over one input,
// and, in the plain build, a main() that runs files or random changes of
// seed files (run_fuzz_inputs above).
#if defined(VORN_LIBFUZZER)
#define VORN_FUZZ_MAIN(exercise)
#else
#define VORN_FUZZ_MAIN(exercise) \
	int main(int argc, char **argv) { return vorn_test::run_fuzz_inputs(argc, argv, exercise); }
#endif
#define VORN_FUZZ_LIBFUZZER_ENTRY(exercise) \
	extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) \
	{ \
		exercise(data, size); \
		return 0; \
	}
#define VORN_FUZZ_ENTRY_POINTS(exercise) \
	extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) \
	{ \
		exercise(data, size); \
		return 0; \
	} \
	VORN_FUZZ_MAIN(exercise)
