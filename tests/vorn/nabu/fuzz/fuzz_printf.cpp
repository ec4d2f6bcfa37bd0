// Fuzzing harness for the debugger's printf, run by hand: each input is a
// format text given two values; it must format or report too few values,
// never stop the host, and never print more than its widths allow.

#include "debugger_fuzz_machine.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdlib>
#include <sstream>
#include <string_view>

namespace {

void exercise(std::uint8_t const *data, std::size_t size)
{
	static vorn_fuzz::debugger_machine m;
	u64 const values[2] = { 0x8000000000000001, 0x41 };
	std::ostringstream out;
	m.machine->debugger().commands().format_console_text(out, std::string_view(reinterpret_cast<char const *>(data), size), 2, values);
	// each input byte gives at most a field of a few hundred thousand
	if (out.str().size() > (size + 1) * 200000)
		std::abort();
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
