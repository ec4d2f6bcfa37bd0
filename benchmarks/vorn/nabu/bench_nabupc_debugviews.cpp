// The debugger's views over the NABU PC with the homebrew boot ROM, stopped
// before its first instruction: a recompute of the disassembly view
// following "curpc" (1000 Z80 lines disassembled and annotated, 50 rows
// drawn), and of an 80 x 50 memory view of the Z80's program space.
// Reported as recomputes per second.

#include "nabu/nabupc.h"
#include "vorn/nabu/nabupc_bench_machine.h"

#include "osd/scratch_folder.h"

#include "debugger/debugvw.h"
#include "debugger/debugvw_disasm.h"
#include "debugger/debugvw_memory.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "nabupc_build_files.h"

#include <benchmark/benchmark.h>

namespace {

#if defined(VORN_NABUPC_BOOT_ROM)

struct debug_machine
{
	debug_machine() :
		nabupc(rom_folder().file("roms"), [] (emu_options &options) { options.assign_value("debug", "1", OPTION_PRIORITY_CMDLINE); },
				nabupc_bench::machine::on_bitbanger(rom_folder().file("e.bin")))
	{
	}

	static vorn_test::scratch_folder &rom_folder()
	{
		static vorn_test::scratch_folder folder;
		// the ROM, and an empty stream on the network port
		static bool const written = [] {
			folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", vorn_test::read_file(VORN_NABUPC_BOOT_ROM));
			folder.write("e.bin", "");
			return true;
		}();
		(void)written;
		return folder;
	}

	nabupc_bench::machine nabupc;
};

void BM_DisassemblyViewRecompute(benchmark::State &state)
{
	debug_machine m;
	debug_view_collection &views = m.nabupc->debug_view();
	auto &view = static_cast<debug_view_disasm &>(*views.create_view(DVT_DISASSEMBLY, nullptr, nullptr));
	view.set_expression("curpc");
	view.set_visible_size({ 109, 50 });
	for (auto _ : state)
	{
		views.refresh_views(DVT_DISASSEMBLY);
		benchmark::DoNotOptimize(view.viewdata().data());
	}
	state.SetItemsProcessed(state.iterations());
	views.free_view(view);
}
BENCHMARK(BM_DisassemblyViewRecompute)->Unit(benchmark::kMillisecond);

void BM_MemoryViewRecompute(benchmark::State &state)
{
	debug_machine m;
	debug_view_collection &views = m.nabupc->debug_view();
	auto &view = static_cast<debug_view_memory &>(*views.create_view(DVT_MEMORY, nullptr, nullptr));
	view.set_visible_size({ 80, 50 });
	view.set_expression("0");
	for (auto _ : state)
	{
		views.refresh_views(DVT_MEMORY);
		benchmark::DoNotOptimize(view.viewdata().data());
	}
	state.SetItemsProcessed(state.iterations());
	views.free_view(view);
}
BENCHMARK(BM_MemoryViewRecompute)->Unit(benchmark::kMicrosecond);

#endif

} // anonymous namespace
