// Fuzzing harness of the 2- and 3-item vector options, run by hand.  Each
// input is parsed as a 2-item and as a 3-item value with reporting on;
// whatever the text holds, the parse must stay inside its destination,
// leave the components after a stop untouched, report exactly when it
// stopped early, and never crash or hang.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option HLSL_VECTOR_LIBFUZZER) it is a libFuzzer target; built without, it
// runs the files named on its command line, or with -n COUNT that many
// pseudo-random changes of each seed file named.

#include "osd/output_capture.h"

#include "modules/render/d3d/hlslsettings.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool condition, char const *what)
{
	if (!condition)
	{
		std::fprintf(stderr, "%s\n", what);
		std::abort();
	}
}

constexpr std::uint32_t untouched_bits = 0x7fa5a5a5;

bool untouched(float value)
{
	std::uint32_t bits;
	std::memcpy(&bits, &value, sizeof(bits));
	return bits == untouched_bits;
}

void exercise(std::uint8_t const *data, std::size_t size)
{
	// the option value is a C string: it ends at the first NUL
	std::string const text(reinterpret_cast<char const *>(data), size);
	char const *const value = text.c_str();
	for (int count = 2; count <= 3; ++count)
	{
		// every slot starts as a NaN with a payload no parse gives, so an
		// untouched slot is known by its bits; the outer two are guards
		float dest[5];
		for (float &slot : dest)
			std::memcpy(&slot, &untouched_bits, sizeof(slot));
		vorn_test::output_capture capture;
		bool const complete = parse_vector_option(value, count, dest + 1, true);
		check(untouched(dest[0]) && untouched(dest[4]), "wrote outside the components");
		if (count == 2)
			check(untouched(dest[3]), "wrote a third component of a 2-item value");
		std::string const message = "Illegal " + std::to_string(count) + "-item vector value = " + value + "\n";
		check(complete ? capture.error().empty() : capture.error() == message, "report does not match the stop");
		if (!complete)
		{
			// the components up to the stop are written, the rest are not
			int first_untouched = 1;
			while (first_untouched <= count && !untouched(dest[first_untouched]))
				++first_untouched;
			check(first_untouched > 1, "a stop before the first number left it unwritten");
			for (int i = first_untouched; i <= count; ++i)
				check(untouched(dest[i]), "a component after the stop was changed");
		}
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
