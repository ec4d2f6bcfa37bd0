// IE15 processor speed: a loop of mixed instructions (loads, arithmetic,
// logic, rotates, a register decrement with its skip, a compare, a flag
// test, a port read and a jump) run from RAM, reported as emulated million
// instructions per second.  Every instruction is one cycle, so the figure
// is also the emulated clock the host keeps up with; the processor's own
// clock is 3.08 MHz.

#include "devices/cpu/ie15/ie15_test_system.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::vector<u8> const loop = {
	0x8f,           // 000 nop
	0x30, 0x10,     // 001 lca  #$10
	0x01,           // 003 add  r1
	0xa2,           // 004 xor  r2
	0x33,           // 005 ral
	0x43,           // 006 dsr  r3      skips the inc once in 256
	0x51,           // 007 inc
	0xe4,           // 008 sta  r4
	0xd4,           // 009 lda  r4
	0xb5,           // 00A cs   r5
	0x91,           // 00B and  r1
	0x8e,           // 00C sfs  #6
	0x5d,           // 00D com
	0x65,           // 00E lla  #$05
	0x10, 0x00,     // 00F jmp  $0001
};

void bm_ie15_loop(benchmark::State &state)
{
	auto system = std::make_unique<ie15_test::machine>();
	system->load(0, loop);
	system->cpu.set_reg(1, 0x0033);
	system->cpu.set_reg(2, 0x005a);
	// the port the loop reads, counted rather than logged
	long long port_reads = 0;
	system->cpu.space(AS_IO).install_read_handler(0x05, 0x05, emu::read_delegate_o<u8>([&port_reads] (offs_t) { ++port_reads; return u8(0x5a); }, "port5_r"));

	constexpr int SLICE = 10'000'000;
	long long instructions = 0;
	for (auto _ : state)
		instructions += system->cpu.run(SLICE);

	// the loop ran as written: no illegal opcode, the port read
	if (!system->log.empty() || !port_reads)
		state.SkipWithError("the program did not run as written");

	state.counters["emulated_Minstructions_per_s"] = benchmark::Counter(double(instructions) / 1e6, benchmark::Counter::kIsRate);
}

} // anonymous namespace

BENCHMARK(bm_ie15_loop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
