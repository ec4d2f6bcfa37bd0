// Fuzzing harness for the PNG reader, run by hand.  Each input is read into
// an ARGB bitmap; a malformed file must give one of the reader's errors,
// never stop the host, hang, or allocate without bound.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option PNG_LIBFUZZER) it is a libFuzzer target; built without, it runs the
// files named on its command line, or with -n COUNT that many
// pseudo-random changes of each seed file named.

#include "png.h"

#include "utility/fuzz/fuzz_runner.h"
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


} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
