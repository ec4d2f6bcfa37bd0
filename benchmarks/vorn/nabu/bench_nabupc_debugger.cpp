// The NABU PC idle as bench_nabupc runs it (the null modem on an in-process
// loopback peer that never answers, the boot ROM polling for the reply),
// without the debugger, with it on and running with no point, with 100
// breakpoints at addresses the ROM never reaches, with a write watchpoint
// on RAM it never touches, and with 5,000 breakpoints it never reaches.
// Reported as "x_real_time": emulated seconds per host second.  Then the
// time to set (and clear) 5,000 and 50,000 breakpoints, one at a time as a
// command file sets them, and the same for 100 and 1,000 read/write
// watchpoints on RAM, each on its own byte or all on one byte.

#include "nabu/nabupc.h"
#include "vorn/nabu/nabupc_bench_machine.h"

#include "devices/bus/loopback_peer.h"
#include "osd/scratch_folder.h"

#include "debugger/debugcpu.h"
#include "device/device.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/schedule.h"

#include "nabupc_build_files.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

#if defined(VORN_NABUPC_BOOT_ROM)

enum debugger_case : int { DEBUGGER_OFF = 0, DEBUGGER_RUNNING, DEBUGGER_BREAKPOINTS, DEBUGGER_WATCHPOINT, DEBUGGER_MANY_BREAKPOINTS };

void BM_NabuPCIdleWithDebugger(benchmark::State &state)
{
	int const which = int(state.range(0));
	vorn_test::scratch_folder folder;
	folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", vorn_test::read_file(VORN_NABUPC_BOOT_ROM));
	bustest::loopback_peer peer;

	double emulated = 0;
	double host = 0;
	for (auto _ : state)
	{
		auto const debug = [which] (emu_options &options)
		{
			if (which != DEBUGGER_OFF)
				options.assign_value("debug", "1", OPTION_PRIORITY_CMDLINE);
		};
		nabupc_bench::machine nabupc(folder.file("roms"), debug, nabupc_bench::machine::on_bitbanger(peer.path()));
		running_machine &machine = *nabupc;
		if (!peer.accept())
		{
			state.SkipWithError("the machine did not connect");
			return;
		}

		device_t &cpu = *machine.root_device().subdevice("maincpu");
		if (which == DEBUGGER_BREAKPOINTS)
			for (offs_t address = 0x8000; address < 0x8000 + 100; address++)
				cpu.debug()->add_breakpoint(address, nullptr, "");
		if (which == DEBUGGER_MANY_BREAKPOINTS)
			for (offs_t address = 0x8000; address < 0x8000 + 5000; address++)
				cpu.debug()->add_breakpoint(address, nullptr, "");
		if (which == DEBUGGER_WATCHPOINT)
			cpu.debug()->add_watchpoint(cpu.memory_interface()->space(AS_PROGRAM), WRITE, 0xe000, 1, nullptr, "");

		// past the boot: the request is sent and the ROM polls
		auto const [span, seconds] = nabupc_bench::run_timed(machine, attotime::from_seconds(1), attotime::from_seconds(10));
		state.SetIterationTime(seconds);
		emulated += span;
		host += seconds;
		peer.close_peer();
	}
	state.counters["x_real_time"] = benchmark::Counter(emulated / host);
}
BENCHMARK(BM_NabuPCIdleWithDebugger)->ArgName("case")->DenseRange(DEBUGGER_OFF, DEBUGGER_MANY_BREAKPOINTS)
		->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NabuPCSetBreakpoints(benchmark::State &state)
{
	offs_t const count = offs_t(state.range(0));
	vorn_test::scratch_folder folder;
	folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", vorn_test::read_file(VORN_NABUPC_BOOT_ROM));
	bustest::loopback_peer peer;
	nabupc_bench::machine nabupc(folder.file("roms"), [] (emu_options &options) { options.assign_value("debug", "1", OPTION_PRIORITY_CMDLINE); },
			nabupc_bench::machine::on_bitbanger(peer.path()));
	device_debug &debug = *nabupc->root_device().subdevice("maincpu")->debug();
	for (auto _ : state)
	{
		// every address once, then again from the start, as a long command
		// file of "bp" lines would
		for (offs_t i = 0; i < count; i++)
			debug.add_breakpoint(i & 0xffff, nullptr, "");
		debug.enable_all_breakpoints(false);
		debug.remove_all_breakpoints();
	}
	state.counters["breakpoints"] = double(count);
}
BENCHMARK(BM_NabuPCSetBreakpoints)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// one byte each, every fourth from 9000, as a command file of "wp" lines
// would set them, or all of them on 9000; the setting or the clearing
// timed
void set_and_clear_watchpoints(benchmark::State &state, bool time_clearing)
{
	offs_t const count = offs_t(state.range(0));
	bool const overlapping = state.range(1) != 0;
	vorn_test::scratch_folder folder;
	folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", vorn_test::read_file(VORN_NABUPC_BOOT_ROM));
	bustest::loopback_peer peer;
	nabupc_bench::machine nabupc(folder.file("roms"), [] (emu_options &options) { options.assign_value("debug", "1", OPTION_PRIORITY_CMDLINE); },
			nabupc_bench::machine::on_bitbanger(peer.path()));
	device_t &cpu = *nabupc->root_device().subdevice("maincpu");
	device_debug &debug = *cpu.debug();
	address_space &program = cpu.memory_interface()->space(AS_PROGRAM);
	for (auto _ : state)
	{
		if (time_clearing)
			state.PauseTiming();
		for (offs_t i = 0; i < count; i++)
			debug.add_watchpoint(program, READWRITE, overlapping ? 0x9000 : (0x9000 + 4 * i), 1, nullptr, "");
		if (time_clearing)
			state.ResumeTiming();
		else
			state.PauseTiming();
		debug.remove_all_watchpoints();
		if (!time_clearing)
			state.ResumeTiming();
	}
	state.counters["watchpoints"] = double(count);
}

void BM_NabuPCSetWatchpoints(benchmark::State &state) { set_and_clear_watchpoints(state, false); }
void BM_NabuPCClearWatchpoints(benchmark::State &state) { set_and_clear_watchpoints(state, true); }
BENCHMARK(BM_NabuPCSetWatchpoints)->ArgNames({ "count", "overlapping" })->Args({ 100, 0 })->Args({ 1000, 0 })->Args({ 1000, 1 })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NabuPCClearWatchpoints)->ArgNames({ "count", "overlapping" })->Args({ 100, 0 })->Args({ 1000, 0 })->Args({ 1000, 1 })->Unit(benchmark::kMillisecond);

#endif

} // anonymous namespace
