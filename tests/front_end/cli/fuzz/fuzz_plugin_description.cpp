// Fuzzing harness for plugin descriptions, run by hand.  Each input is read
// as a plugin.json from memory, then written as the plugin.json of a plugin
// folder and found by the same scan of the plugin path the program makes at
// every start; whatever it holds, the reader must take it as one description
// or refuse it with a message: never stop the host or hang.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option PLUGINDESC_LIBFUZZER) it is a libFuzzer target; built without, it
// runs the files named on its command line, or with -n COUNT that many
// pseudo-random changes of each seed file named.

#include "osd/quiet_output.h"
#include "osd/scratch_folder.h"
#include "pluginopt.h"

#include "osdcore.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace {

using vorn_test::quiet_output;

void check_taken(bool accepted, plugin_options const &plugins)
{
	if (accepted != (plugins.plugins().size() == 1))
	{
		std::fprintf(stderr, "a description was taken without being accepted\n");
		std::abort();
	}
	// what was read writes as plugin.ini text
	plugins.ini_text();
}

void exercise(std::uint8_t const *data, std::size_t size)
{
	std::string_view const json(reinterpret_cast<char const *>(data), size);
	quiet_output quiet;
	plugin_options from_text;
	bool const accepted = from_text.load_plugin_description_text(json, "fuzz/plugin.json");
	check_taken(accepted, from_text);

	// the plugin path as the program scans it
	static vorn_test::scratch_folder const folder;
	// the old file goes first: truncating it in place would make some file
	// systems write it out before every run
	std::error_code ignored;
	std::filesystem::remove(folder.file("plugins/fuzz/plugin.json"), ignored);
	folder.write("plugins/fuzz/plugin.json", std::string(json));
	plugin_options scanned;
	scanned.scan_plugin_folder(folder.file("plugins"), true);
	if (scanned.plugins().size() != from_text.plugins().size())
	{
		std::fprintf(stderr, "the scan and the text reader disagree\n");
		std::abort();
	}
	check_taken(accepted, scanned);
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
