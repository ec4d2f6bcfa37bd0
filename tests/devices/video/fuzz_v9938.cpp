// Fuzzing harness for the V9938 and V9958, run by hand: the input is a
// stream of port accesses and line-timer steps fed to a chip in the test
// system, the way emulated software would drive it.  Nothing may reach
// outside VRAM, the 544-pixel row, the sprite buffer or the bitmap, which
// the sanitizer build checks.
//
// In a build configured with clang it is a libFuzzer target:
//
//     CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVORN_SANITIZE=ON
//     ninja -C build-fuzz fuzz_v9938
//     build-fuzz/tests/fuzz_v9938 -max_total_time=600
//
// Built by another compiler it is a plain program that runs the files named
// on its command line, or a number of pseudo-random inputs when given none.
//
// Input: the first byte chooses the machine (bit 0 V9958, bits 1-2 the VRAM
// size 16, 64, 128 or 192 KB, bit 3 no screen), then records of two bytes:
//   0x80 | n, -    : n + 1 line-timer steps
//   0x00-0x03, d   : write d to port 0-3
//   0x04-0x07, -   : read port 0-3

#include "v9938_test_system.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<v9938_test::machine> &machine_for(u8 choice)
{
	static std::array<std::unique_ptr<v9938_test::machine>, 16> machines;
	std::unique_ptr<v9938_test::machine> &m = machines[choice & 15];
	if (!m)
	{
		static constexpr u32 sizes[4] = { 0x4000, 0x10000, 0x20000, 0x30000 };
		v9938_test::settings s;
		s.v9958 = choice & 1;
		s.vram_size = sizes[(choice >> 1) & 3];
		s.with_screen = !(choice & 8);
		m = std::make_unique<v9938_test::machine>(s);
	}
	return m;
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	if (size < 1)
		return 0;
	v9938_test::machine &m = *machine_for(data[0]);
	m.vdp.device_t::reset_with_children();
	m.log.clear();

	for (std::size_t i = 1; i + 1 < size; i += 2)
	{
		u8 const op = data[i], value = data[i + 1];
		if (op & 0x80)
			for (int n = 0; n <= (op & 0x7f); n++)
				m.vdp.step_line();
		else if (op & 0x04)
			m.vdp.read(op & 3);
		else
			m.vdp.write(op & 3, value);
	}
	// finish the frame so that every line of the current state is drawn
	m.to_scanline(0);
	return 0;
}

#ifndef VORN_LIBFUZZER
int main(int argc, char *argv[])
{
	if (argc > 1)
	{
		for (int i = 1; i < argc; i++)
		{
			std::ifstream in(argv[i], std::ios::binary);
			std::vector<std::uint8_t> const input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
			LLVMFuzzerTestOneInput(input.data(), input.size());
		}
		return 0;
	}

	// pseudo-random inputs: mostly writes, with the line steps short
	std::uint32_t seed = 1;
	auto next = [&seed] () { seed = seed * 1103515245 + 12345; return std::uint8_t(seed >> 16); };
	for (int run = 0; run < 3000; run++)
	{
		std::vector<std::uint8_t> input(1 + 2 * (next() | (next() << 2)));
		input[0] = next();
		for (std::size_t i = 1; i + 1 < input.size(); i += 2)
		{
			std::uint8_t const kind = next();
			input[i] = (kind < 24) ? (0x80 | (next() & 0x0f)) : (kind < 40) ? (0x04 | (next() & 3)) : (next() & 3);
			input[i + 1] = next();
		}
		LLVMFuzzerTestOneInput(input.data(), input.size());
	}
	std::printf("3000 inputs run\n");
	return 0;
}
#endif
