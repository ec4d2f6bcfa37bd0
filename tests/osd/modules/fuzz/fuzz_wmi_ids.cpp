// Fuzzing harness for the Plug and Play device id parser that finds XInput
// pads' product keys, run by hand: the bytes are taken as UTF-16 text of
// any length, with or without the "IG_", "VID_" and "PID_" markers.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option HOST_LIBFUZZER) it is a libFuzzer target; built without, it runs the
// files named on its command line, or with -n COUNT that many pseudo-random
// changes of each seed file named.

#include "modules/input/xinput_state.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

void exercise(std::uint8_t const *data, std::size_t size)
{
	std::u16string id(size / 2, u'\0');
	if (!id.empty())
		std::memcpy(id.data(), data, id.size() * 2);
	xinput_product_key_from_device_id(id);
	// and cut short at every marker's end
	for (std::size_t at = id.find(u'_'); at != std::u16string::npos; at = id.find(u'_', at + 1))
		xinput_product_key_from_device_id(std::u16string_view(id).substr(0, at + 1));
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
