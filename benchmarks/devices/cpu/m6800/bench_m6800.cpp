// MC6803 speed: the crasm-assembled loop of loads, stores, arithmetic and
// branches over the internal RAM and external RAM, reading the
// free-running counter as it goes, reported as emulated million cycles per
// second.  The program is assembled with the tests; the benchmark finds it
// in the build tree beside its own folder.

#include "devices/cpu/m6800/m6800_test_system.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

std::filesystem::path program_path()
{
	std::error_code error;
	std::filesystem::path const self = std::filesystem::read_symlink("/proc/self/exe", error);
	return self.parent_path() / ".." / "tests" / "devices" / "cpu" / "m6800" / "bench.s19";
}

template <class Probe>
void run_program(benchmark::State &state, device_type_record const &type)
{
	std::filesystem::path const path = program_path();
	if (!std::filesystem::exists(path))
	{
		state.SkipWithError("bench.s19 not found: build the tests first");
		return;
	}
	auto system = std::make_unique<m6800_test::machine<Probe>>(type, 3'579'545);
	system->load(m6800_test::load_srecords(path.string()));
	system->reset();

	constexpr int SLICE = 10'000'000;
	long long cycles = 0;
	for (auto _ : state)
		cycles += system->cpu.run(SLICE);

	// the loop must have run as written: no undefined opcode, the
	// subroutine's count moving
	if (!system->log.empty() || system->peek(0x0400) == 0)
		state.SkipWithError("the program did not run as written");

	state.counters["emulated_Mcycles_per_s"] = benchmark::Counter(double(cycles) / 1e6, benchmark::Counter::kIsRate);
}

void bm_m6803_loop(benchmark::State &state)
{
	run_program<m6800_test::m6803_probe>(state, M6803_PROBE);
}

} // anonymous namespace

BENCHMARK(bm_m6803_loop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
