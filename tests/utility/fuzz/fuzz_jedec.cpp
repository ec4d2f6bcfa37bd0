// Fuzzing harness for the JEDEC fuse map reader, run by hand.  Each input is
// parsed as JEDEC text; whatever it holds, the reader must give a table or a
// result code, and a table read must pack into its binary form within the
// size it announces: never stop the host, write outside the table or hang.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option JEDEC_LIBFUZZER) it is a libFuzzer target; built without, it runs
// the files named on its command line, or with -n COUNT that many
// pseudo-random changes of each seed file named.

#include "corefile.h"
#include "jedparse.h"
#include "osdfile.h"

#include "fuzz_runner.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void exercise(std::uint8_t const *data, std::size_t size)
{
	util::core_file::ptr file;
	if (util::core_file::open_memory(data, size, OPEN_FLAG_FOR_READ, file))
		return;
	auto table = std::make_unique<jedec_fuse_table>();
	int const result = parse_jedec_text(*file, *table);
	if ((result < JEDEC_OK) || (result > JEDEC_FUSE_SUM))
	{
		std::fprintf(stderr, "unknown result %d\n", result);
		std::abort();
	}
	if (result != JEDEC_OK)
		return;
	std::size_t const length = write_jedec_binary(*table, nullptr, 0);
	if ((length < 4) || (length > 4 + (JEDEC_MAX_FUSES / 8)))
	{
		std::fprintf(stderr, "packed form of %zu bytes\n", length);
		std::abort();
	}
	std::vector<std::uint8_t> packed(length);
	write_jedec_binary(*table, packed.data(), packed.size());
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
