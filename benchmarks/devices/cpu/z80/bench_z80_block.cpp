// Z80 block instructions: host instructions per byte moved, compared or
// transferred by LDIR, LDDR, CPIR, INIR, OTIR, INDR and OTDR over plain RAM
// and a port handler with no tap.  Each program sets up its registers, runs
// one block instruction over a whole block, counts the block in memory (so
// that no round repeats the last one and the waiting-loop detector never
// takes the program for a wait) and starts again: a few instructions per
// block besides the block instruction.
//
// Where the host counts retired instructions (Linux perf events) the figure
// is the counter `host_instructions_per_byte`; elsewhere run under
// `valgrind --tool=callgrind --instr-atstart=no` (only the measured stretch is
// instrumented) and divide the total by the counter `bytes`.

#include "devices/cpu/z80/z80_bench_programs.h"
#include "host_instructions.h"

#include <benchmark/benchmark.h>

#include <vector>


namespace {

struct block_program
{
	std::vector<u8> setup;   // register loads before the block instruction
	u8 opcode;               // the second byte after ED
	int setup_tstates;       // the setup's T-states and the JR back
	int bytes;               // bytes per block
};

// T-states of a repeated block instruction: 21 for each byte but the last,
// 16 for the last
constexpr int BLOCK_REPEAT_TSTATES = 21;
constexpr int BLOCK_LAST_TSTATES = 16;
constexpr int LD_RR_NN_TSTATES = 10;
constexpr int LD_R_N_TSTATES = 7;
constexpr int JR_TSTATES = 12;
// LD HL,(nn); INC HL; LD (nn),HL
constexpr int COUNT_TSTATES = 16 + 6 + 16;
constexpr u16 COUNTER = 0x3000;

constexpr u8 LD_BC = 0x01, LD_DE = 0x11, LD_HL = 0x21, LD_A = 0x3e, JR = 0x18, ED = 0xed;
constexpr u16 SOURCE = 0x4000, TARGET = 0x8000, BLOCK = 0x1000;
// B = 0 repeats a port block instruction 256 times
constexpr u16 PORT_BC = 0x0010;

block_program memory_to_memory(u8 opcode, bool descending)
{
	u16 const from = descending ? SOURCE + BLOCK - 1 : SOURCE;
	u16 const to = descending ? TARGET + BLOCK - 1 : TARGET;
	return { { LD_HL, u8(from), u8(from >> 8), LD_DE, u8(to), u8(to >> 8), LD_BC, u8(BLOCK), u8(BLOCK >> 8) },
		opcode, 3 * LD_RR_NN_TSTATES + JR_TSTATES, BLOCK };
}

// CPIR looks for a byte the zeroed block never holds
block_program compare_block()
{
	return { { LD_HL, u8(SOURCE), u8(SOURCE >> 8), LD_BC, u8(BLOCK), u8(BLOCK >> 8), LD_A, 0x55 },
		0xb1, 2 * LD_RR_NN_TSTATES + LD_R_N_TSTATES + JR_TSTATES, BLOCK };
}

block_program port_block(u8 opcode, bool descending)
{
	u16 const at = descending ? SOURCE + 0xff : SOURCE;
	return { { LD_HL, u8(at), u8(at >> 8), LD_BC, u8(PORT_BC), u8(PORT_BC >> 8) },
		opcode, 2 * LD_RR_NN_TSTATES + JR_TSTATES, 256 };
}

z80_bench::image program_image(block_program const &p)
{
	z80_bench::image memory{};
	u16 at = z80_bench::START_ADDRESS;
	u8 const count[] = { 0x2a, u8(COUNTER), u8(COUNTER >> 8), 0x23, 0x22, u8(COUNTER), u8(COUNTER >> 8) };
	for (u8 const b : count)
		memory[at++] = b;
	for (u8 const b : p.setup)
		memory[at++] = b;
	memory[at++] = ED;
	memory[at++] = p.opcode;
	memory[at] = JR;
	memory[at + 1] = u8(z80_bench::START_ADDRESS - (at + 2));
	return memory;
}

void run_block(benchmark::State &state, block_program const &p)
{
	z80_bench::pin_to_one_core();
	auto system = std::make_unique<z80_test::machine>();
	z80_bench::image const memory = program_image(p);
	for (std::size_t i = 0; i < memory.size(); ++i)
		system->program().write_8(offs_t(i), memory[i]);
	system->cpu.m_pc.d = z80_bench::START_ADDRESS;

	bench::host_instructions counter;
	long long tstates = 0;
	for (auto _ : state)
	{
		counter.start();
		tstates += system->cpu.run(z80_bench::SLICE);
		counter.stop();
	}
	long long const block_tstates = COUNT_TSTATES + p.setup_tstates + (p.bytes - 1) * BLOCK_REPEAT_TSTATES + BLOCK_LAST_TSTATES;
	double const bytes = double(tstates) * p.bytes / double(block_tstates);
	state.counters["bytes"] = bytes;
	state.counters["bytes_per_second"] = benchmark::Counter(bytes, benchmark::Counter::kIsRate);
	if (auto const count = counter.count(); count && bytes > 0)
		state.counters["host_instructions_per_byte"] = double(*count) / bytes;
}

void bm_ldir(benchmark::State &state) { run_block(state, memory_to_memory(0xb0, false)); }
void bm_lddr(benchmark::State &state) { run_block(state, memory_to_memory(0xb8, true)); }
void bm_cpir(benchmark::State &state) { run_block(state, compare_block()); }
void bm_inir(benchmark::State &state) { run_block(state, port_block(0xb2, false)); }
void bm_otir(benchmark::State &state) { run_block(state, port_block(0xb3, false)); }
void bm_indr(benchmark::State &state) { run_block(state, port_block(0xba, true)); }
void bm_otdr(benchmark::State &state) { run_block(state, port_block(0xbb, true)); }

// a fixed number of slices, so that a callgrind run measures the same work
// each time
BENCHMARK(bm_ldir)->Iterations(20);
BENCHMARK(bm_lddr)->Iterations(20);
BENCHMARK(bm_cpir)->Iterations(20);
BENCHMARK(bm_inir)->Iterations(20);
BENCHMARK(bm_otir)->Iterations(20);
BENCHMARK(bm_indr)->Iterations(20);
BENCHMARK(bm_otdr)->Iterations(20);

} // anonymous namespace
