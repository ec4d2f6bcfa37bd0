// Fuzzing harness for the translation catalogue reader, run by hand.  Each
// input is loaded as a "strings.mo"; whatever it holds, the reader must load
// it or refuse it with its messages, and lookups afterwards must give a text:
// never stop the host, read outside the file or hang.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option MO_LIBFUZZER) it is a libFuzzer target; built without, it runs the
// files named on its command line, or with -n COUNT that many pseudo-random
// changes of each seed file named.

#include "osd/quiet_output.h"
#include "corefile.h"
#include "language.h"
#include "osdcore.h"
#include "osdfile.h"

#include "fuzz_runner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

using vorn_test::quiet_output;

void exercise(std::uint8_t const *data, std::size_t size)
{
	quiet_output quiet;
	util::core_file::ptr file;
	if (util::core_file::open_memory(data, size, OPEN_FLAG_FOR_READ, file))
		return;
	load_translation_file(*file);
	for (char const *message : { "Hello", "", "All" })
	{
		if (!lang_translate(message) || !lang_translate_in_context("machine-filter", message))
		{
			std::fprintf(stderr, "a lookup gave no text\n");
			std::abort();
		}
	}
	unload_translation_file();
	if (std::strcmp(lang_translate("Hello"), "Hello"))
	{
		std::fprintf(stderr, "a text stayed translated after the catalogue was dropped\n");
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
