// Fuzzing harness for the PNG reader, run by hand.  Each input is read into
// an ARGB bitmap; a malformed file must give one of the reader's errors,
// never stop the host, hang, or allocate without bound.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option PNG_LIBFUZZER) it is a libFuzzer target; built without, it runs the
// files named on its command line, or with -n COUNT that many
// pseudo-random changes of each seed file named.

#include "png.h"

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
	vorn_test::memory_stream stream(file);
	bitmap_argb32 bitmap;
	if (!read_png_into_bitmap(stream, bitmap) && bitmap.valid())
	{
		// a decoded image is whole: touch its last pixel
		volatile std::uint32_t const last = bitmap.pix(bitmap.height() - 1, bitmap.width() - 1);
		(void)last;
	}
}

bytes read_file(char const *path)
{
	std::ifstream in(path, std::ios::binary);
	return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
	// fuzz_png -n COUNT SEED_FILE... : COUNT random changes of each seed
	// fuzz_png FILE...               : each file once
	if (argc > 2 && !std::strcmp(argv[1], "-n"))
	{
		unsigned long const count = std::strtoul(argv[2], nullptr, 10);
		std::mt19937 rng(12345);
		for (int i = 3; i < argc; ++i)
		{
			bytes const seed = read_file(argv[i]);
			for (unsigned long n = 0; n < count; ++n)
			{
				bytes input = seed;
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
		bytes const input = read_file(argv[i]);
		exercise(input.data(), input.size());
	}
	return 0;
}
#endif
