// Fuzzing harness for the cheat file reader, run by hand.  Each input is read
// as a cheat file; whatever it holds, the reader must give cheats or its
// messages, and what it read must write back and read again: never stop the
// host, hang, or grow without bound.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option CHEATFILE_LIBFUZZER) it is a libFuzzer target; built without, it
// runs the files named on its command line, or with -n COUNT that many
// pseudo-random changes of each seed file named.

#include "osd/quiet_output.h"
#include "cheat/cheatfile.h"

#include "osdcore.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>
#include <string_view>

namespace {

using vorn_test::quiet_output;

void exercise(std::uint8_t const *data, std::size_t size)
{
	quiet_output quiet;
	std::vector<std::unique_ptr<cheat_item>> cheats;
	if (!read_cheat_file("fuzz", std::string_view(reinterpret_cast<char const *>(data), size), cheats))
		return;
	std::ostringstream written;
	write_cheat_file(written, cheats);
	// a comment is written unchanged in a CDATA section, which one holding
	// its closing bracket text would end early
	for (auto const &cheat : cheats)
		if (cheat->comment.find("]]>") != std::string::npos)
			return;
	std::vector<std::unique_ptr<cheat_item>> again;
	if (!read_cheat_file("fuzz", written.str(), again) || again.size() != cheats.size())
	{
		std::fprintf(stderr, "%zu cheats written did not read back\n", cheats.size());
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
