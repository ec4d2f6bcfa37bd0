// Fuzzing harness for the host layer's text parsers, run by hand: the
// requests output clients send over TCP, and the "resolution" option.  Each
// input must be taken or refused, never stop the host, hang or read past the
// text.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option HOST_LIBFUZZER) it is a libFuzzer target; built without, it runs the
// files named on its command line, or with -n COUNT that many pseudo-random
// changes of each seed file named.

#include "modules/output/output_network.h"
#include "sdl/video.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

void exercise(std::uint8_t const *data, std::size_t size)
{
	// the request parser sees the bytes as received, without a terminator
	std::string const text(reinterpret_cast<char const *>(data), size);
	int id = 0, value = 0;
	parse_output_request(std::string_view(text.data(), text.size()), id, value);

	// option values are C strings
	std::string const option = text.substr(0, text.find('\0'));
	screen_window_settings window{ };
	parse_resolution_option("auto", option.c_str(), window, false);
	parse_resolution_option(option.c_str(), "auto", window, false);
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
