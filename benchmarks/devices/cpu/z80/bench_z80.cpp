// Z80 speed: the documented-flags instruction exerciser and a wait loop
// shaped like a real BIOS's, running on the Z80 device through the memory
// system, reported as emulated MHz.

#include "devices/cpu/z80/z80_bench_programs.h"

#include <benchmark/benchmark.h>


namespace {

void bm_z80_zexdoc(benchmark::State &state)
{
	std::vector<char> const program = z80_bench::load_exerciser(std::filesystem::path(VORN_SHARED_TESTDATA_DIR) / "z80");
	if (program.empty())
	{
		state.SkipWithError("zexdoc.com not found in the shared test data");
		return;
	}
	z80_bench::run_on_device(state, z80_bench::exerciser_image(program));
}

void bm_z80_poll_loop(benchmark::State &state)
{
	z80_bench::run_on_device(state, z80_bench::poll_loop_image());
}

BENCHMARK(bm_z80_zexdoc)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(bm_z80_poll_loop)->Unit(benchmark::kMillisecond)->MinTime(2.0);


} // anonymous namespace
