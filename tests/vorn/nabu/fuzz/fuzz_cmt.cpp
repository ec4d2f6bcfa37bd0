// Fuzzing harness for the debugger's comment file, run by hand: each input
// is written as the system's ".cmt" file and loaded, listed and loaded into
// the devices; a damaged file is refused or taken in part, never stops the
// host.

#include "debugger_fuzz_machine.h"

#include "utility/fuzz/fuzz_runner.h"

#include <string>

namespace {

void exercise(std::uint8_t const *data, std::size_t size)
{
	static vorn_fuzz::debugger_machine m;
	m.folder.write("comments/nabupc.cmt", std::string(reinterpret_cast<char const *>(data), size));
	debugger_cpu &cpu = m.machine->debugger().cpu();
	cpu.load_comments(false);
	cpu.load_comments(true);
	m.console().get_console_textbuf()->clear();
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
