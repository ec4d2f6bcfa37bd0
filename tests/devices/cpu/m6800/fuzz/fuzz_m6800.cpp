// Fuzzing harness for the 6800-family cores, run by hand.  Each input
// fills the 64 KiB of memory (repeated over the whole space), and every
// variant is reset from that memory and run for a fixed budget with its
// interrupt lines toggled by the input; nothing may stop the host.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or a number of pseudo-random memories when given none.

#include "devices/cpu/m6800/m6800_test_system.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using namespace m6800_test;

struct variant_machines
{
	std::vector<std::unique_ptr<machine<runner>>> machines;

	variant_machines()
	{
		for (device_type_record const *type : { &M6800_PROBE, &M6802_PROBE, &NSC8105_PROBE, &M6801_PROBE, &M6803_PROBE,
				&M6803E_PROBE, &HD6301V1_PROBE, &HD6301X0_PROBE, &HD6301Y0_PROBE })
			machines.push_back(std::make_unique<machine<runner>>(*type));
	}
};

void run_input(std::uint8_t const *data, std::size_t size)
{
	static variant_machines all;
	if (size == 0)
		return;
	for (auto &m : all.machines)
	{
		for (u32 a = 0; a < 0x10000; ++a)
			m->poke(u16(a), data[a % size]);
		m->reset();
		for (int slice = 0; slice < 64; ++slice)
		{
			u8 const lines = data[slice % size];
			m->cpu.line(0, lines & 1);
			m->cpu.line(1, (lines >> 1) & 1);
			m->cpu.line(2, (lines >> 2) & 1);
			m->cpu.line(3, (lines >> 3) & 1);
			m->cpu.line(INPUT_LINE_NMI, (lines >> 4) & 1);
			m->cpu.run(2000);
		}
		m->log.clear();
	}
}

} // anonymous namespace

VORN_FUZZ_LIBFUZZER_ENTRY(run_input)

#ifndef VORN_LIBFUZZER
int main(int argc, char **argv)
{
	return vorn_test::run_memory_images(argc, argv, 32, run_input);
}
#endif
