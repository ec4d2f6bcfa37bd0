// The guest programs of the Z80 speed benchmarks, as 64 KiB memory images:
// the documented-flags instruction exerciser from the shared test data, and
// a wait loop shaped like a real BIOS's.  Each processor under test gets the
// same image and runs it in slices, so their figures compare.
#pragma once

#include "devices/cpu/z80/z80_test_system.h"
#include "memory/emumem.h"
#include "osdcomm.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace z80_bench {

using image = std::array<u8, 0x10000>;

// both programs start at 100h
constexpr u16 START_ADDRESS = 0x0100;

// the exerciser's traps: OUT (FEh),A at 0 ends the program (the benchmark
// starts it again), OUT (FFh),A is its BDOS call, whose output is dropped
constexpr u8 BDOS_TRAP_PORT = 0xff;
constexpr u8 EXIT_TRAP_PORT = 0xfe;
constexpr u16 BDOS_ADDRESS = 0xfe00;

// the exerciser, from the folder of the shared Z80 test data; empty when
// it is not there
inline std::vector<char> load_exerciser(std::filesystem::path const &z80_data)
{
	std::ifstream in(z80_data / "zexdoc.com", std::ios::binary);
	return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The exerciser's image: the exit trap at 0 (OUT (FEh),A), the BDOS jump at
// 5, the program at 100h and the BDOS trap (OUT (FFh),A; RET).  The stack
// starts at the BDOS trap.
inline image exerciser_image(std::vector<char> const &program)
{
	image memory{};
	for (std::size_t i = 0; i < program.size() && START_ADDRESS + i < BDOS_ADDRESS; ++i)
		memory[START_ADDRESS + i] = u8(program[i]);
	u8 const low[] = { 0xd3, EXIT_TRAP_PORT, 0x00, 0x00, 0x00, 0xc3, u8(BDOS_ADDRESS), u8(BDOS_ADDRESS >> 8) };
	for (unsigned i = 0; i < sizeof(low); ++i)
		memory[i] = low[i];
	memory[BDOS_ADDRESS] = 0xd3;
	memory[BDOS_ADDRESS + 1] = BDOS_TRAP_PORT;
	memory[BDOS_ADDRESS + 2] = 0xc9;
	return memory;
}

// The wait loop: each round calls a countdown step, a routine that selects
// a sound chip register, writes its output port and reads its input port,
// and a 32-bit pass counter in RAM; it never ends.
//
//	0100 31 f0 bf    start:  ld sp, 0xbff0
//	0103 11 e8 03            ld de, 1000
//	0106 cd 11 01    loop:   call step
//	0109 cd 19 01            call poll_irq
//	010c cd 28 01            call count
//	010f 18 f5               jr loop
//	0111 1b          step:   dec de
//	0112 7a                  ld a, d
//	0113 b3                  or e
//	0114 c0                  ret nz
//	0115 11 e8 03            ld de, 1000
//	0118 c9                  ret
//	0119 3e 0e       poll_irq: ld a, 14
//	011b d3 41               out (0x41), a
//	011d 3e 10               ld a, 0x10
//	011f d3 40               out (0x40), a
//	0121 3e 0f               ld a, 15
//	0123 d3 41               out (0x41), a
//	0125 db 40               in a, (0x40)
//	0127 c9                  ret
//	0128 e5          count:  push hl
//	0129 2a 3d 01            ld hl, (passes)
//	012c 23                  inc hl
//	012d 22 3d 01            ld (passes), hl
//	0130 7c                  ld a, h
//	0131 b5                  or l
//	0132 20 07               jr nz, counted
//	0134 2a 3f 01            ld hl, (passes + 2)
//	0137 23                  inc hl
//	0138 22 3f 01            ld (passes + 2), hl
//	013b e1          counted: pop hl
//	013c c9                  ret
//	013d 00 00 00 00 passes: defw 0, 0
inline image poll_loop_image()
{
	static u8 const program[] = {
		0x31, 0xf0, 0xbf, 0x11, 0xe8, 0x03, 0xcd, 0x11, 0x01, 0xcd, 0x19, 0x01,
		0xcd, 0x28, 0x01, 0x18, 0xf5, 0x1b, 0x7a, 0xb3, 0xc0, 0x11, 0xe8, 0x03,
		0xc9, 0x3e, 0x0e, 0xd3, 0x41, 0x3e, 0x10, 0xd3, 0x40, 0x3e, 0x0f, 0xd3,
		0x41, 0xdb, 0x40, 0xc9, 0xe5, 0x2a, 0x3d, 0x01, 0x23, 0x22, 0x3d, 0x01,
		0x7c, 0xb5, 0x20, 0x07, 0x2a, 0x3f, 0x01, 0x23, 0x22, 0x3f, 0x01, 0xe1,
		0xc9, 0x00, 0x00, 0x00, 0x00 };
	image memory{};
	for (std::size_t i = 0; i < sizeof(program); ++i)
		memory[START_ADDRESS + i] = program[i];
	return memory;
}

// every processor runs on the host core the program started on, so that
// their figures compare
inline void pin_to_one_core()
{
	static bool const pinned = [] ()
	{
		int const core = sched_getcpu();
		if (core < 0)
			return false;
		cpu_set_t set;
		CPU_ZERO(&set);
		CPU_SET(core, &set);
		return sched_setaffinity(0, sizeof(set), &set) == 0;
	}();
	(void)pinned;
}

// the T-states of one iteration
constexpr int SLICE = 10'000'000;

// reports T-states per second of host time, in MHz
inline void report_emulated_mhz(benchmark::State &state, long long tstates)
{
	state.counters["emulated_MHz"] = benchmark::Counter(double(tstates) / 1e6, benchmark::Counter::kIsRate);
}

// Runs the image on this project's Z80 device through the memory system
// (cached and direct accessors on a 16-bit RAM space, the ports through a
// handler); each iteration runs the next slice.  The machine is built once.
inline void run_on_device(benchmark::State &state, image const &memory)
{
	pin_to_one_core();
	auto system = std::make_unique<z80_test::machine>();
	address_space &program = system->program();
	for (std::size_t i = 0; i < memory.size(); ++i)
		program.write_8(offs_t(i), memory[i]);
	system->cpu.m_pc.d = START_ADDRESS;
	system->cpu.m_sp.d = BDOS_ADDRESS;
	// the exit trap starts the program again
	system->port_writer = [&system = *system] (u16 port, u8)
	{
		if (u8(port) == EXIT_TRAP_PORT)
		{
			system.cpu.m_pc.d = START_ADDRESS;
			system.cpu.m_sp.d = BDOS_ADDRESS;
		}
	};

	long long tstates = 0;
	for (auto _ : state)
		tstates += system->cpu.run(SLICE);
	report_emulated_mhz(state, tstates);
}

} // namespace z80_bench
