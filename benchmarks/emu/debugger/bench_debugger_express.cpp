// The debugger's hot paths: a breakpoint condition executed against the NABU
// PC Z80's registers and memory, and console output printed into a full
// text ring.  Both count the heap allocations per execution, which must be
// zero.

#include "debugger/express.h"
#include "debugger/textbuf.h"

#include "nabu/nabupc.h"

#include "osd/scratch_folder.h"

#include "device/distate.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "emu/allocation_counter.h"
#include "emu/machine_builder.h"

#include "nabupc_build_files.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

#if defined(VORN_NABUPC_BOOT_ROM)

std::string lower(std::string text)
{
	for (char &c : text)
		if (c >= 'A' && c <= 'Z')
			c = char(c - 'A' + 'a');
	return text;
}

void BM_ConditionOnNabuPCZ80(benchmark::State &state)
{
	vorn_test::scratch_folder roms;
	std::string rom = vorn_test::read_file(VORN_NABUPC_BOOT_ROM);
	rom.resize(0x1000, '\0');
	roms.write("nabupc/nabupc-u53-90020060-reva-2732.bin", rom);
	emu_options options;
	options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
	options.assign_value_int("throttle", 0, OPTION_PRIORITY_CMDLINE);
	machine_config config(driver_nabupc, options);
	std::unique_ptr<running_machine> machine = vorn_test::machine_builder(config).start();
	device_t &cpu = *machine->root_device().subdevice("maincpu");
	device_state_interface *registers = nullptr;
	cpu.interface(registers);

	// the Z80's table as the debugger builds it: its registers over a global table
	symbol_table global(*machine);
	symbol_table table(*machine, &global, &cpu);
	for (auto const &entry : registers->state_entries())
	{
		int const index = entry->index();
		table.add_integer(lower(entry->symbol()),
				[registers, index] () { return registers->state_int(index); },
				[registers, index] (u64 value) { registers->set_state_int(index, value); });
	}
	parsed_expression condition(table, "hl==c004 && b@c000!=0");

	u64 total = 0;
	std::size_t const before = allocation_count;
	for (auto _ : state)
		total += condition.execute();
	std::size_t const allocations = allocation_count - before;
	benchmark::DoNotOptimize(total);
	state.counters["allocations_per_execution"] = benchmark::Counter(double(allocations) / double(state.iterations()));
	state.counters["executions_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConditionOnNabuPCZ80);

#endif

void BM_TextBufferPrintIntoFullRing(benchmark::State &state)
{
	std::unique_ptr<text_buffer> buffer = text_buffer::create(1048576, 52428);
	std::string const line = std::string(39, 'x') + "\n";
	// fill the ring first, so that every print drops old lines
	for (int i = 0; i < 60000; i++)
		buffer->print(line);

	std::size_t const before = allocation_count;
	for (auto _ : state)
		buffer->print(line);
	std::size_t const allocations = allocation_count - before;
	state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(line.size()));
	state.counters["allocations_per_print"] = benchmark::Counter(double(allocations) / double(state.iterations()));
	state.counters["characters_per_second"] = benchmark::Counter(double(state.iterations()) * double(line.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextBufferPrintIntoFullRing);

} // anonymous namespace
