// ARM speed: a hand-assembled loop in RAM that mixes data processing (with
// a shifted operand), LDR and STR, STMFD and LDMFD on a stack and taken and
// untaken branches, reported as emulated million cycles per second.

#include "devices/cpu/arm/arm_test_system.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

std::vector<u32> const program = {
	0xe3a0d902,   // 1000 MOV R13, #&8000
	0xe3a01a02,   // 1004 MOV R1, #&2000
	0xe3a02000,   // 1008 MOV R2, #0
	0xe2822001,   // 100C loop: ADD R2, R2, #1
	0xe5913000,   // 1010 LDR R3, [R1]
	0xe0833082,   // 1014 ADD R3, R3, R2, LSL #1
	0xe5813004,   // 1018 STR R3, [R1, #4]
	0xe92d000e,   // 101C STMFD R13!, {R1-R3}
	0xe0234002,   // 1020 EOR R4, R3, R2
	0xe8bd000e,   // 1024 LDMFD R13!, {R1-R3}
	0xe31200ff,   // 1028 TST R2, #&FF
	0x1afffff6,   // 102C BNE loop
	0xeafffff5,   // 1030 B loop
};

void bm_arm_loop(benchmark::State &state)
{
	auto system = std::make_unique<arm_test::machine>();
	system->load(0x1000, program);
	system->jump(0x1000);

	constexpr int SLICE = 10'000'000;
	long long cycles = 0;
	for (auto _ : state)
		cycles += system->cpu.run(SLICE);

	// the loop must have run as written: the stack balanced, the counter
	// moving and PC inside the loop
	auto &cpu = system->cpu;
	u32 const pc = cpu.r(15) & arm_cpu_device::PC_MASK;
	bool const ran = system->log.empty() && cpu.slot(25) == 0x8000 && cpu.r(2) != 0 && pc >= 0x100c && pc <= 0x1030;
	if (!ran)
		state.SkipWithError("the program did not run as written");

	state.counters["emulated_Mcycles_per_s"] = benchmark::Counter(double(cycles) / 1e6, benchmark::Counter::kIsRate);
}

} // anonymous namespace

BENCHMARK(bm_arm_loop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
