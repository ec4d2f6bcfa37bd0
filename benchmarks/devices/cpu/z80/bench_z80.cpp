// Z80 speed: the documented-flags instruction exerciser running on the Z80
// device through the memory system (cached and direct accessors on a 16-bit
// RAM space), reported as emulated MHz.  Each iteration runs the next slice
// of the exerciser; the machine is built once.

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


} // anonymous namespace
