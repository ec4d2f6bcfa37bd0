// uPD7810 speed: a hand-assembled loop of moves, ALU operations on
// registers, memory and port A, skips, a call and a jump, run from RAM
// through the memory system with timer 0, the event counter and the A/D
// converter running, reported as emulated million cycles per second.

#include "devices/cpu/upd7810/upd7810_test_system.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

std::vector<u8> const program = {
	0x04, 0x00, 0x80,        // 1000 LXI SP,8000h
	0x64, 0x85, 0x00,        // 1003 MVI TMM,00h        timers counting every 4 cycles
	0x69, 0xc8,              // 1006 MVI A,C8h
	0x4d, 0xda,              // 1008 MOV TM0,A          timer 0 matches every 800 cycles
	0x64, 0x80, 0x01,        // 100A MVI ANM,01h        A/D converting AN0
	0x44, 0x00, 0x01,        // 100D LXI EA,0100h
	0x48, 0xd3,              // 1010 DMOV ETM1,EA
	0x69, 0x0c,              // 1012 MVI A,0Ch
	0x4d, 0xcc,              // 1014 MOV ETMM,A         event counter every 4 cycles, cleared at ETM1
	0x34, 0x00, 0x20,        // 1016 LXI HL,2000h
	0x24, 0x00, 0x30,        // 1019 LXI DE,3000h
	0x6a, 0x00,              // 101C MVI B,00h
	0x2d,                    // 101E loop: LDAX (HL+)
	0x60, 0xc2,              // 101F ADD A,B
	0x3a,                    // 1021 STAX (DE)
	0x74, 0xc0, 0x10,        // 1022 ADDW 10h
	0x70, 0x9b,              // 1025 ORAX (HL)
	0x4c, 0xc0,              // 1027 MOV A,PA
	0x64, 0x18, 0x01,        // 1029 ORI PA,01h
	0x42,                    // 102C INR B              skips when B wraps
	0x00,                    // 102D NOP
	0x47, 0x80,              // 102E ONI A,80h          skips when bit 7 is set
	0x60, 0x91,              // 1030 XRA A,A
	0x40, 0x36, 0x10,        // 1032 CALL 1036h
	0xe8,                    // 1035 JR loop
	0x20, 0x50,              // 1036 INRW 50h           counts the passes; skips when it wraps
	0x00,                    // 1038 NOP
	0xb8,                    // 1039 RET
};

void bm_upd7810_loop(benchmark::State &state)
{
	auto system = std::make_unique<upd7810_test::machine<upd7810_test::upd7810_probe>>(UPD7810_PROBE);
	system->start_at(program, 0x1000);

	constexpr int SLICE = 10'000'000;
	long long cycles = 0;
	for (auto _ : state)
		cycles += system->cpu.run(SLICE);

	// the loop must have run as written: no undefined opcode, the pass count
	// moving, the peripherals configured, and PC inside the loop
	auto &cpu = system->cpu;
	bool const ran = system->log.empty() && system->peek(0x0050) != 0 && cpu.m_tmm == 0x00 && cpu.m_etmm == 0x0c
			&& cpu.m_anm == 0x01 && cpu.m_pc.w.l >= 0x101e && cpu.m_pc.w.l < 0x103a;
	if (!ran)
		state.SkipWithError("the program did not run as written");

	state.counters["emulated_Mcycles_per_s"] = benchmark::Counter(double(cycles) / 1e6, benchmark::Counter::kIsRate);
}

} // anonymous namespace

BENCHMARK(bm_upd7810_loop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
