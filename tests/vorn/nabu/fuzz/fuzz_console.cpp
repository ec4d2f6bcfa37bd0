// Fuzzing harness for the debugger console's command lines, run by hand:
// each input is checked as a line (split, looked up and counted, nothing
// run) and must give a known error kind at a position inside the line, never
// stop the host or hang.

#include "debugger_fuzz_machine.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void exercise(std::uint8_t const *data, std::size_t size)
{
	static vorn_fuzz::debugger_machine m;
	std::string_view const line(reinterpret_cast<char const *>(data), size);
	command_error const result = m.console().process_command_line(line, false);
	u16 const kind = command_error_kind_of(result);
	u16 const position = command_error_position_of(result);
	if ((kind > CMDERR_EXPRESSION_ERROR) || ((kind != CMDERR_EXPRESSION_ERROR) && (position > size)))
	{
		std::fprintf(stderr, "error kind %u at %u out of range\n", kind, position);
		std::abort();
	}
	if (m.console().error_text(result).empty() != (kind == CMDERR_NONE))
		std::abort();
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
