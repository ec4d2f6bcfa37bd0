// Z80 speed: the documented-flags instruction exerciser running on the Z80
// device through the memory system (cached and direct accessors on a 16-bit
// RAM space), reported as emulated MHz.  Each iteration runs the next slice
// of the exerciser; the machine is built once.
//
// When Debian's z80ex library is installed, the same exerciser also runs on
// it in the same program, as a yardstick: a plain array for memory, the
// same two traps.  Both run on one host core.
//
// bm_zexdoc_whole_run_side_by_side runs the whole exerciser once on each
// processor (about 46.7 billion T-states each, a few minutes in all), the
// two taking turns in slices so that both meet the same host load; each
// side's figure counts only the thread CPU time of its own slices.

#include "devices/cpu/z80/z80_test_system.h"
#include "memory/emumem.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <time.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#if defined(VORN_HAVE_Z80EX)
#include <z80ex/z80ex.h>
#endif

namespace {

constexpr u8 BDOS_TRAP_PORT = 0xff;
constexpr u8 EXIT_TRAP_PORT = 0xfe;
constexpr u16 BDOS_ADDRESS = 0xfe00;
constexpr int SLICE = 10'000'000;

// the exerciser from the shared test data
std::vector<char> load_exerciser()
{
	std::filesystem::path const path = std::filesystem::path(VORN_SHARED_TESTDATA_DIR) / "z80" / "zexdoc.com";
	std::ifstream in(path, std::ios::binary);
	return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// both processors run on the host core the program started on, so that
// their figures compare
void pin_to_one_core()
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

// The program image at 0000h: the exit trap at 0 (OUT (FEh),A), the BDOS
// jump at 5, the exerciser at 100h and the BDOS trap (OUT (FFh),A; RET).
std::array<u8, 0x10000> memory_image(std::vector<char> const &program)
{
	std::array<u8, 0x10000> image{};
	for (std::size_t i = 0; i < program.size() && 0x100 + i < BDOS_ADDRESS; ++i)
		image[0x100 + i] = u8(program[i]);
	u8 const low[] = { 0xd3, EXIT_TRAP_PORT, 0x00, 0x00, 0x00, 0xc3, u8(BDOS_ADDRESS), u8(BDOS_ADDRESS >> 8) };
	for (unsigned i = 0; i < sizeof(low); ++i)
		image[i] = low[i];
	image[BDOS_ADDRESS] = 0xd3;
	image[BDOS_ADDRESS + 1] = BDOS_TRAP_PORT;
	image[BDOS_ADDRESS + 2] = 0xc9;
	return image;
}

// output is dropped; the exit trap starts the program again
void prepare(z80_test::machine &system, std::vector<char> const &program)
{
	auto const image = memory_image(program);
	address_space &memory = system.program();
	for (std::size_t i = 0; i < image.size(); ++i)
		memory.write_8(offs_t(i), image[i]);
	system.cpu.m_pc.d = 0x0100;
	system.cpu.m_sp.d = BDOS_ADDRESS;
	system.port_writer = [&system] (u16 port, u8 data)
	{
		if (u8(port) == EXIT_TRAP_PORT)
		{
			system.cpu.m_pc.d = 0x0100;
			system.cpu.m_sp.d = BDOS_ADDRESS;
		}
	};
}

void bm_z80_zexdoc(benchmark::State &state)
{
	std::vector<char> const program = load_exerciser();
	if (program.empty())
	{
		state.SkipWithError("zexdoc.com not found in the shared test data");
		return;
	}
	pin_to_one_core();
	auto system = std::make_unique<z80_test::machine>();
	prepare(*system, program);

	long long tstates = 0;
	for (auto _ : state)
		tstates += system->cpu.run(SLICE);

	// T-states per second of host time, in MHz
	state.counters["emulated_MHz"] = benchmark::Counter(double(tstates) / 1e6, benchmark::Counter::kIsRate);
}

BENCHMARK(bm_z80_zexdoc)->Unit(benchmark::kMillisecond)->MinTime(2.0);

#if defined(VORN_HAVE_Z80EX)

// the yardstick's machine: 64 KiB of RAM and the two trap ports
struct z80ex_system
{
	std::array<u8, 0x10000> ram{};
	Z80EX_CONTEXT *cpu = nullptr;
	bool *exit_flag = nullptr;     // set by the exit trap when given, else the program restarts

	static Z80EX_BYTE read_memory(Z80EX_CONTEXT *, Z80EX_WORD address, int, void *self) { return static_cast<z80ex_system *>(self)->ram[address]; }
	static void write_memory(Z80EX_CONTEXT *, Z80EX_WORD address, Z80EX_BYTE value, void *self) { static_cast<z80ex_system *>(self)->ram[address] = value; }
	static Z80EX_BYTE read_port(Z80EX_CONTEXT *, Z80EX_WORD, void *) { return 0xff; }
	static void write_port(Z80EX_CONTEXT *cpu, Z80EX_WORD port, Z80EX_BYTE, void *self)
	{
		if (u8(port) == EXIT_TRAP_PORT)
		{
			if (bool *const flag = static_cast<z80ex_system *>(self)->exit_flag)
				*flag = true;
			z80ex_set_reg(cpu, regPC, 0x0100);
			z80ex_set_reg(cpu, regSP, BDOS_ADDRESS);
		}
	}
	static Z80EX_BYTE interrupt_vector(Z80EX_CONTEXT *, void *) { return 0xff; }

	explicit z80ex_system(std::vector<char> const &program)
		: ram(memory_image(program))
		, cpu(z80ex_create(&read_memory, this, &write_memory, this, &read_port, this, &write_port, this, &interrupt_vector, this))
	{
		z80ex_set_reg(cpu, regPC, 0x0100);
		z80ex_set_reg(cpu, regSP, BDOS_ADDRESS);
	}
	~z80ex_system() { z80ex_destroy(cpu); }
};

// CPU time of this thread, in seconds: time spent preempted by other
// programs does not count against either processor
double thread_seconds()
{
	timespec now;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
	return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void bm_zexdoc_whole_run_side_by_side(benchmark::State &state)
{
	std::vector<char> const program = load_exerciser();
	if (program.empty())
	{
		state.SkipWithError("zexdoc.com not found in the shared test data");
		return;
	}
	pin_to_one_core();

	constexpr int TURN = 200'000'000;   // T-states per turn
	for (auto _ : state)
	{
		// ours: the exit trap ends the run
		auto ours = std::make_unique<z80_test::machine>();
		prepare(*ours, program);
		bool ours_done = false;
		int unused = 0;     // what the last turn had left when the exit trap ended it
		ours->port_writer = [&ours_done, &unused, &cpu = ours->cpu] (u16 port, u8)
		{
			if (u8(port) == EXIT_TRAP_PORT)
			{
				ours_done = true;
				unused = cpu.m_icount;
				cpu.stop();
			}
		};

		// the yardstick: the exit trap sets the flag it is given
		auto yardstick = std::make_unique<z80ex_system>(program);
		bool yardstick_done = false;
		yardstick->exit_flag = &yardstick_done;

		long long ours_tstates = 0, yardstick_tstates = 0;
		double ours_seconds = 0, yardstick_seconds = 0;
		while (!ours_done || !yardstick_done)
		{
			if (!ours_done)
			{
				double const start = thread_seconds();
				ours_tstates += ours->cpu.run(TURN);
				if (ours_done)
					ours_tstates -= unused;
				ours_seconds += thread_seconds() - start;
			}
			if (!yardstick_done)
			{
				double const start = thread_seconds();
				long long slice = 0;
				while (slice < TURN && !yardstick_done)
					slice += z80ex_step(yardstick->cpu);
				yardstick_tstates += slice;
				yardstick_seconds += thread_seconds() - start;
			}
		}

		state.counters["vorn_MHz"] = double(ours_tstates) / ours_seconds / 1e6;
		state.counters["z80ex_MHz"] = double(yardstick_tstates) / yardstick_seconds / 1e6;
		state.counters["ratio"] = (double(ours_tstates) / ours_seconds) / (double(yardstick_tstates) / yardstick_seconds);
		state.counters["vorn_Tstates"] = double(ours_tstates);
		state.counters["z80ex_Tstates"] = double(yardstick_tstates);
	}
}

BENCHMARK(bm_zexdoc_whole_run_side_by_side)->Unit(benchmark::kSecond)->Iterations(1);

void bm_z80ex_zexdoc(benchmark::State &state)
{
	std::vector<char> const program = load_exerciser();
	if (program.empty())
	{
		state.SkipWithError("zexdoc.com not found in the shared test data");
		return;
	}
	pin_to_one_core();
	auto system = std::make_unique<z80ex_system>(program);

	long long tstates = 0;
	for (auto _ : state)
	{
		long long slice = 0;
		while (slice < SLICE)
			slice += z80ex_step(system->cpu);
		tstates += slice;
	}
	state.counters["emulated_MHz"] = benchmark::Counter(double(tstates) / 1e6, benchmark::Counter::kIsRate);
}

BENCHMARK(bm_z80ex_zexdoc)->Unit(benchmark::kMillisecond)->MinTime(2.0);

#endif

} // anonymous namespace
