// The Z80 device against Debian's z80ex library on the same guest programs
// (the documented-flags instruction exerciser and a wait loop shaped like a
// real BIOS's), each reported as emulated MHz.  The library runs through its
// public interface: memory and port callbacks over a flat 64 KiB image, one
// instruction a step.  Built only where the library is installed.

#include "devices/cpu/z80/z80_bench_programs.h"

#include <benchmark/benchmark.h>

#include <z80ex/z80ex.h>


namespace {

// the library's processor over a memory image of its own
struct library_cpu
{
	explicit library_cpu(z80_bench::image const &image) :
		memory(image),
		cpu(z80ex_create(&read_memory, this, &write_memory, this, &read_port, this, &write_port, this, &read_vector, this))
	{
		z80ex_set_reg(cpu, regPC, z80_bench::START_ADDRESS);
		z80ex_set_reg(cpu, regSP, z80_bench::BDOS_ADDRESS);
	}
	~library_cpu() { z80ex_destroy(cpu); }
	library_cpu(library_cpu const &) = delete;
	library_cpu &operator=(library_cpu const &) = delete;

	// whole steps until the budget is spent; returns the T-states run
	long long run(int budget)
	{
		long long tstates = 0;
		while (tstates < budget)
			tstates += z80ex_step(cpu);
		return tstates;
	}

	static Z80EX_BYTE read_memory(Z80EX_CONTEXT *, Z80EX_WORD address, int, void *self)
	{
		return static_cast<library_cpu *>(self)->memory[address];
	}
	static void write_memory(Z80EX_CONTEXT *, Z80EX_WORD address, Z80EX_BYTE value, void *self)
	{
		static_cast<library_cpu *>(self)->memory[address] = value;
	}
	static Z80EX_BYTE read_port(Z80EX_CONTEXT *, Z80EX_WORD, void *) { return 0xff; }
	// the exit trap starts the program again
	static void write_port(Z80EX_CONTEXT *cpu, Z80EX_WORD port, Z80EX_BYTE, void *)
	{
		if (u8(port) == z80_bench::EXIT_TRAP_PORT)
		{
			z80ex_set_reg(cpu, regPC, z80_bench::START_ADDRESS);
			z80ex_set_reg(cpu, regSP, z80_bench::BDOS_ADDRESS);
		}
	}
	static Z80EX_BYTE read_vector(Z80EX_CONTEXT *, void *) { return 0xff; }

	z80_bench::image memory;
	Z80EX_CONTEXT *cpu;
};

void run_on_library(benchmark::State &state, z80_bench::image const &image)
{
	z80_bench::pin_to_one_core();
	auto processor = std::make_unique<library_cpu>(image);
	long long tstates = 0;
	for (auto _ : state)
		tstates += processor->run(z80_bench::SLICE);
	z80_bench::report_emulated_mhz(state, tstates);
}

std::vector<char> exerciser()
{
	return z80_bench::load_exerciser(std::filesystem::path(VORN_SHARED_TESTDATA_DIR) / "z80");
}

void bm_zexdoc_device(benchmark::State &state)
{
	std::vector<char> const program = exerciser();
	if (program.empty())
		return state.SkipWithError("zexdoc.com not found in the shared test data");
	z80_bench::run_on_device(state, z80_bench::exerciser_image(program));
}

void bm_zexdoc_z80ex(benchmark::State &state)
{
	std::vector<char> const program = exerciser();
	if (program.empty())
		return state.SkipWithError("zexdoc.com not found in the shared test data");
	run_on_library(state, z80_bench::exerciser_image(program));
}

void bm_poll_loop_device(benchmark::State &state)
{
	z80_bench::run_on_device(state, z80_bench::poll_loop_image());
}

void bm_poll_loop_z80ex(benchmark::State &state)
{
	run_on_library(state, z80_bench::poll_loop_image());
}

BENCHMARK(bm_zexdoc_device)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(bm_zexdoc_z80ex)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(bm_poll_loop_device)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(bm_poll_loop_z80ex)->Unit(benchmark::kMillisecond)->MinTime(2.0);


} // anonymous namespace
