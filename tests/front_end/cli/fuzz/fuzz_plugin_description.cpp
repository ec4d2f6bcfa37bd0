// Fuzzing harness for plugin descriptions, run by hand.  Each input is read
// as a plugin.json from memory; whatever it holds, the reader must take it as
// one description or refuse it with a message: never stop the host or hang.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option PLUGINDESC_LIBFUZZER) it is a libFuzzer target; built without, it
// runs the files named on its command line, or with -n COUNT that many
// pseudo-random changes of each seed file named.

#include "osd/quiet_output.h"
#include "pluginopt.h"

#include "osdcore.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using vorn_test::quiet_output;

void exercise(std::uint8_t const *data, std::size_t size)
{
	quiet_output quiet;
	plugin_options plugins;
	bool const accepted = plugins.load_plugin_description_text(std::string_view(reinterpret_cast<char const *>(data), size), "fuzz/plugin.json");
	if (accepted != (plugins.plugins().size() == 1))
	{
		std::fprintf(stderr, "a description was taken without being accepted\n");
		std::abort();
	}
	// what was read writes as plugin.ini text
	plugins.ini_text();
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
