// Fuzzing harness for the GDB stub, run by hand: each input is a client's
// byte stream, handed to the stub's receiver and packet handler over a fake
// connection and the NABU PC's Z80.  Whatever arrives, the stub answers or
// ignores it and never stops the host or hangs.  Console commands that a
// "qRcmd" packet runs write their files into a scratch folder.

#include "vorn/nabu/gdbstub_fixture.h"

#include "utility/fuzz/fuzz_runner.h"

#include "runtime/machine.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

void exercise(std::uint8_t const *data, std::size_t size)
{
	static gdbstub_test::stub_machine m;
	// files that console commands write stay in the scratch folder
	static bool const in_folder = [] { std::filesystem::current_path(m.folder.path()); return true; }();
	(void)in_folder;

	// every input is a new client on a stopped machine
	m.connection->closed = false;
	m.connection->events.push_back(gdbstub_connection::status::accepted);
	m.stop();
	std::string_view const bytes(reinterpret_cast<char const *>(data), size);
	std::string const sent = m.send_raw(bytes);
	// every reply is framed after its acknowledgement
	for (std::size_t at = sent.find('$'); at != std::string::npos; at = sent.find('$', at + 1))
	{
		std::size_t const hash = sent.find('#', at);
		if ((hash == std::string::npos) || (hash + 3 > sent.size()))
			std::abort();
	}
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
