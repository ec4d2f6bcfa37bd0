// NEC V-series speed: one loop of moves, ALU operations on registers and
// memory, push and pop, a call and return, a conditional branch and a
// short REP MOVBKW, run from RAM through the memory system on the V20, the
// V30 and the V33, reported as emulated million cycles per second.  The
// loop is written in the 8086 syntax of nasm (cpu 186) and kept here as
// bytes with its source beside them.

#include "devices/cpu/nec/nec_test_system.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

std::vector<u8> const program = {
	0xb8, 0x00, 0x20,         // 0000 mov ax,0x2000
	0x8e, 0xd0,               // 0003 mov ss,ax
	0xbc, 0x00, 0x10,         // 0005 mov sp,0x1000
	0x8e, 0xd8,               // 0008 mov ds,ax
	0x8e, 0xc0,               // 000A mov es,ax
	0xfc,                     // 000C cld
	0xbb, 0x00, 0x01,         // 000D loop: mov bx,0x0100
	0x8b, 0x07,               // 0010 mov ax,[bx]
	0x01, 0xc8,               // 0012 add ax,cx
	0x89, 0x47, 0x02,         // 0014 mov [bx+2],ax
	0x31, 0xc2,               // 0017 xor dx,ax
	0x83, 0x47, 0x04, 0x03,   // 0019 add word [bx+4],3
	0x50,                     // 001D push ax
	0x52,                     // 001E push dx
	0xe8, 0x19, 0x00,         // 001F call sub
	0x5a,                     // 0022 pop dx
	0x58,                     // 0023 pop ax
	0xbe, 0x00, 0x02,         // 0024 mov si,0x0200
	0xbf, 0x00, 0x03,         // 0027 mov di,0x0300
	0xb9, 0x04, 0x00,         // 002A mov cx,4
	0xf3, 0xa5,               // 002D rep movsw
	0xff, 0x06, 0x10, 0x00,   // 002F inc word [0x0010]
	0x3d, 0x00, 0x80,         // 0033 cmp ax,0x8000
	0x72, 0x01,               // 0036 jb skip
	0x90,                     // 0038 nop
	0xeb, 0xd2,               // 0039 skip: jmp short loop
	0xd1, 0xe0,               // 003B sub: shl ax,1
	0x25, 0xff, 0x7f,         // 003D and ax,0x7fff
	0xc3,                     // 0040 ret
};

template <class Probe>
void run_loop(benchmark::State &state, device_type_record const &type)
{
	auto system = std::make_unique<nec_test::machine<Probe>>(type);
	system->load(program, 0x10000);
	system->cpu.sreg(nec_common_device::PS) = 0x1000;
	system->cpu.m_ip = 0;

	constexpr int SLICE = 10'000'000;
	long long cycles = 0;
	for (auto _ : state)
		cycles += system->cpu.run(SLICE);

	// the loop must have run as written: nothing logged, the pass count in
	// memory moving, IP inside the loop
	u16 const passes = u16(system->peek(0x20010) | (system->peek(0x20011) << 8));
	if (!system->log.empty() || passes == 0 || system->cpu.m_ip < 0x000d || system->cpu.m_ip > 0x0040)
		state.SkipWithError("the loop did not run as written");
	state.counters["emulated_Mcycles_per_s"] = benchmark::Counter(double(cycles) / 1e6, benchmark::Counter::kIsRate);
}

void bm_v20_loop(benchmark::State &state) { run_loop<nec_test::v20_probe>(state, V20_PROBE); }
void bm_v30_loop(benchmark::State &state) { run_loop<nec_test::v30_probe>(state, V30_PROBE); }
void bm_v33_loop(benchmark::State &state) { run_loop<nec_test::v33_probe>(state, V33_PROBE); }

} // anonymous namespace

BENCHMARK(bm_v20_loop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(bm_v30_loop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(bm_v33_loop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
