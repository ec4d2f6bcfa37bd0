// The plain-program form of a fuzzing harness, for builds without libFuzzer:
//   NAME -n COUNT   COUNT pseudo-random inputs from the harness's generator
//   NAME FILE...    each file once

#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace vorn_fuzz {

inline std::vector<std::uint8_t> read_file(char const *path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// generate(rng) makes one input; exercise(data, size) runs it
template <class Generate, class Exercise>
int plain_main(int argc, char **argv, std::mt19937::result_type seed, Generate generate, Exercise exercise)
{
	if (argc > 2 && !std::strcmp(argv[1], "-n"))
	{
		unsigned long const count = std::strtoul(argv[2], nullptr, 10);
		std::mt19937 rng(seed);
		for (unsigned long n = 0; n < count; ++n)
		{
			std::vector<std::uint8_t> const input = generate(rng);
			exercise(input.data(), input.size());
		}
		std::printf("%lu inputs\n", count);
		return 0;
	}
	for (int i = 1; i < argc; ++i)
	{
		std::vector<std::uint8_t> const input = read_file(argv[i]);
		exercise(input.data(), input.size());
	}
	std::printf("%d files\n", argc - 1);
	return 0;
}

} // namespace vorn_fuzz
