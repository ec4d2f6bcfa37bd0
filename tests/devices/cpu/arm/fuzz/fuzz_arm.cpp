// Fuzzing harness for the ARM core and disassembler, run by hand.  Each
// input fills the first 64 KiB of RAM (repeated) and every register, and
// the core then runs a fixed budget in both coprocessor configurations
// with its two input lines toggled by the input.  The disassembler decodes
// every word of the input; its text must stay within the longest form,
// a block transfer of many short runs of registers:
// "LDMEQFD R13!, {R0-R1, R3-R4, R6-R7, R9-R10, R12-R13, R15}^" (58
// characters).
// Nothing may stop the host.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or a number of pseudo-random memories when given none.

#include "devices/cpu/arm/arm_test_system.h"

#include "cpu/arm/armdasm.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using namespace arm_test;

constexpr std::size_t LONGEST_TEXT = 58;

u32 word_at(std::uint8_t const *data, std::size_t size, std::size_t pos)
{
	u32 value = 0;
	for (int i = 0; i < 4; ++i)
		value |= u32(data[(pos + i) % size]) << (8 * i);
	return value;
}

void run_input(std::uint8_t const *data, std::size_t size)
{
	static machine generic(arm_cpu_device::coprocessor_type::generic);
	static machine vl86c020(arm_cpu_device::coprocessor_type::vl86c020);
	if (size == 0)
		return;
	for (machine *m : { &generic, &vl86c020 })
	{
		for (u32 a = 0; a < 0x10000; a += 4)
			m->poke(a, word_at(data, size, a));
		m->reset();
		for (unsigned r = 0; r < 27; ++r)
			m->cpu.slot(r) = word_at(data, size, 4 * r + 1);
		for (int slice = 0; slice < 64; ++slice)
		{
			u8 const lines = data[(slice + 3) % size];
			m->cpu.line(0, lines & 1);
			m->cpu.line(1, (lines >> 1) & 1);
			m->cpu.run(2000);
		}
		m->log.clear();
	}

	arm_disassembler dasm;
	for (std::size_t pos = 0; pos + 4 <= size; pos += 4)
	{
		std::ostringstream text;
		std::uint32_t const result = arm_disassembler::disassemble_word(text, u32(pos), word_at(data, size, pos));
		if ((result & 0xffff) != 4 || text.str().size() > LONGEST_TEXT)
		{
			std::fprintf(stderr, "%s\n", text.str().c_str());
			std::abort();
		}
	}
}

} // anonymous namespace

VORN_FUZZ_LIBFUZZER_ENTRY(run_input)

#ifndef VORN_LIBFUZZER
int main(int argc, char **argv)
{
	if (argc > 1)
		return vorn_test::run_memory_images(argc, argv, 0, run_input);
	vorn_test::run_memory_images(argc, argv, 16, run_input);
	// every encoding class with every field pattern: the texts' bounds
	for (u32 high = 0; high < 0x1000; ++high)
	{
		for (u32 low : { 0x00000u, 0xfffffu, 0x0f0f0u, 0x8000fu, 0xf0090u, 0x0ff9fu })
		{
			std::ostringstream text;
			arm_disassembler::disassemble_word(text, 0x3fffffc, (high << 20) | low);
			if (text.str().size() > LONGEST_TEXT)
			{
				std::printf("%08x: %s\n", (high << 20) | low, text.str().c_str());
				return 1;
			}
		}
	}
	return 0;
}
#endif
