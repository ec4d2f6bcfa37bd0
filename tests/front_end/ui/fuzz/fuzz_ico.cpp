// Fuzzing harness of the icon file reader, run by hand.  Each input is read
// as an .ico file from memory; whatever its sizes and offsets say, the
// reader must give an image or none: never crash, hang or allocate without
// bound.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option ICO_LIBFUZZER) it is a libFuzzer target; built without, it runs the
// files named on its command line, or with -n COUNT that many pseudo-random
// changes of each seed file named.

#include "osd/quiet_output.h"

#include "icons.h"

#include "ioprocsfill.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdio>
#include <cstdlib>

namespace {

void exercise(std::uint8_t const *data, std::size_t size)
{
	vorn_test::quiet_output quiet;
	auto const reader = util::make_memory_reader(data, size);
	if (!reader)
		return;
	bitmap_argb32 bitmap;
	load_ico_file(*reader, bitmap);
	if (bitmap.valid() && ((bitmap.width() > 256) || (bitmap.height() > 65536)))
	{
		std::fprintf(stderr, "an image of %d x %d\n", bitmap.width(), bitmap.height());
		std::abort();
	}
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
	return vorn_test::run_fuzz_inputs(argc, argv, exercise);
}
#endif
