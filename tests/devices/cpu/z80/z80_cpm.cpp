// z80_cpm FILE.com: runs a CP/M-80 program on the Z80 (program at 0x0100,
// BDOS functions 2 and 9 through 0x0005, stop at a jump to 0x0000), copies
// its console output to stdout and ends with a line giving the T-states
// executed, the host seconds and the emulated MHz.  The processor is the
// Z80 device, reaching its RAM through the memory system.

#include "memory/emumem.h"
#include "z80_test_system.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// port numbers of the two traps placed in low memory
constexpr u8 BDOS_TRAP_PORT = 0xff;
constexpr u8 EXIT_TRAP_PORT = 0xfe;
constexpr u16 BDOS_ADDRESS = 0xfe00;

} // anonymous namespace

int main(int argc, char *argv[])
{
	if (argc != 2)
	{
		std::fprintf(stderr, "usage: %s FILE.com\n", argv[0]);
		return 2;
	}
	std::error_code ec;
	if (!std::filesystem::is_regular_file(argv[1], ec))
	{
		std::fprintf(stderr, "%s: test data file %s is missing\n", argv[0], argv[1]);
		return 2;
	}
	std::ifstream in(argv[1], std::ios::binary);
	std::vector<char> const program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (!in.good() && !in.eof())
	{
		std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
		return 2;
	}
	if (program.empty() || program.size() > BDOS_ADDRESS - 0x100)
	{
		std::fprintf(stderr, "%s: %s is empty or does not fit below the BDOS\n", argv[0], argv[1]);
		return 2;
	}

	z80_test::machine system;
	z80_test::probe_device &cpu = system.cpu;
	address_space &memory = system.program();
	auto const load = [&memory] (u16 address, std::initializer_list<u8> bytes)
	{
		for (u8 b : bytes)
			memory.write_8(address++, b);
	};
	for (std::size_t i = 0; i < program.size(); ++i)
		memory.write_8(offs_t(0x100 + i), u8(program[i]));

	// warm boot at 0x0000: leave the program; BDOS entry at 0x0005 jumps to
	// the BDOS, whose address at 0x0006 also tells the program where its
	// memory ends
	load(0x0000, { 0xd3, EXIT_TRAP_PORT });                                 // OUT (EXIT),A
	load(0x0005, { 0xc3, u8(BDOS_ADDRESS), u8(BDOS_ADDRESS >> 8) });       // JP BDOS
	load(BDOS_ADDRESS, { 0xd3, BDOS_TRAP_PORT, 0xc9 });                    // OUT (BDOS),A; RET
	cpu.m_pc.d = 0x0100;
	cpu.m_sp.d = BDOS_ADDRESS;

	bool finished = false;
	system.port_writer = [&cpu, &memory, &finished] (u16 port, u8 data)
	{
		switch (u8(port))
		{
		case BDOS_TRAP_PORT:
			if (cpu.m_bc.b.l == 2)
			{
				std::putchar(cpu.m_de.b.l);
			}
			else if (cpu.m_bc.b.l == 9)
			{
				// the string ends at '$'; a string that runs past the end of
				// memory is cut there
				for (u32 address = cpu.m_de.w.l; address < 0x10000; ++address)
				{
					u8 const c = memory.read_8(address);
					if (c == '$')
						break;
					std::putchar(c);
				}
			}
			std::fflush(stdout);
			break;

		case EXIT_TRAP_PORT:
			finished = true;
			cpu.stop();
			break;
		}
	};

	long long total = 0;
	auto const start = std::chrono::steady_clock::now();
	while (!finished)
		total += cpu.run(1'000'000);
	double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

	std::printf("\n%lld T-states in %.3f s: %.1f emulated MHz\n", total, seconds, (seconds > 0) ? total / seconds / 1e6 : 0.0);
	return 0;
}
