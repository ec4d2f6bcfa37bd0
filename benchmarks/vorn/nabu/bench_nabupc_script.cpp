// What a script that never looks at a picture costs a headless NABU PC: the
// benchmark programs as `vorn nabupc -hcca hcca_local -npz <program>
// -bench <seconds>` runs them (no display, unthrottled, the front end's
// machine manager with its Lua engine and user interface), without a
// script and with an `-autoboot_script` that holds one comment line, one
// that counts frames in a frame callback, and one that counts the calls of
// a periodic callback.  The programs: busy (`busy.npz`, changing its
// picture without a pause), idle (`idle.npz`), hello (`hello.npz`, a still
// picture), a busy guest loop (register arithmetic and a RAM store with
// interrupts off, made here as a network image), and three that change
// video memory nobody looks at: tiles (`tiles.npz`, a game's main loop
// sending a changed name table after each frame interrupt), stream_otir and
// stream_outi (`stream_otir.npz`, `stream_outi.npz`, 6 KiB of changed bytes
// a pass by OTIR and by unrolled OUTI), each timed from 2 s to
// 12 s after the start.  Reported as "x_real_time" and, where the host
// counts retired instructions, "host_instructions_per_s"; under callgrind
// the same figure is the total of a run started with
// `valgrind --tool=callgrind --instr-atstart=no` (only the timed spans are
// instrumented) over 10 emulated seconds a case.

#include "nabu/nabupc.h"
#include "vorn/nabu/nabupc_bench_machine.h"

#include "luaengine.h"
#include "vornmgr.h"

#include "cpu/z80/z80.h"
#include "render/render.h"

#include "front_end/quiet_host.h"
#include "osd/scratch_folder.h"

#include "emucore.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"

#include "host_instructions.h"
#include "nabupc_build_files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

#if defined(VORN_NABUPC_BOOT_ROM) && defined(VORN_NABUPC_BUSY_NPZ) && defined(VORN_NABUPC_IDLE_NPZ) && defined(VORN_NABUPC_HELLO_NPZ)

enum script_case : int { NO_SCRIPT = 0, EMPTY_SCRIPT, FRAME_COUNTER, PERIODIC_COUNTER };

char const *const SCRIPTS[] = {
	nullptr,
	"-- reads nothing\n",
	"local frames = 0\nemu.register_frame_done(function() frames = frames + 1 end)\n",
	"local calls = 0\nemu.register_periodic(function() calls = calls + 1 end)\n" };

// The busy guest loop's network image: at 0x140D, where the boot ROM
// enters the segment, DI, then INC A, ADD A,B, LD B,A, LD (0C100h),A and
// JR back to the INC, for ever.
std::string busy_loop_image(vorn_test::scratch_folder &folder)
{
	static unsigned char const segment[] = { 0x00, 0x00, 0xf3, 0x3c, 0x80, 0x47, 0x32, 0x00, 0xc1, 0x18, 0xf8 };
	folder.write("loop/000001.nabu", std::string(reinterpret_cast<char const *>(segment), sizeof(segment)));
	std::string const command = "cd '" + folder.path() + "/loop' && zip -q ../loop.npz 000001.nabu";
	if (std::system(command.c_str()) != 0)
		return std::string();
	return folder.file("loop.npz");
}

// the host of a -bench run: no window, no sound output
class bench_host : public vorn_test::quiet_host
{
public:
	bool sound_disabled() const override { return true; }
};

void program_with_script(benchmark::State &state, std::string const &npz)
{
	int const which = int(state.range(0));
	vorn_test::scratch_folder folder;
	folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", vorn_test::read_file(VORN_NABUPC_BOOT_ROM));
	if (SCRIPTS[which])
		folder.write("script.lua", SCRIPTS[which]);
	if (npz.empty())
	{
		state.SkipWithError("the zip tool failed");
		return;
	}

	double emulated = 0;
	double host = 0;
	bench::host_instructions counter;
	for (auto _ : state)
	{
		// the options as the command line leaves them: the system, its
		// slot and medium, the ROM folder, no throttle, the script, and a
		// run timed as -bench times it (which leaves out the start-up
		// screens), ending long after the span measured
		emu_options options;
		options.select_system(&driver_nabupc);
		options.slot_option_by_name("hcca")->specify("hcca_local");
		options.reevaluate_slot_and_image_options();
		options.image_option_by_name("npz_file").assign_value(npz);
		options.assign_value("rompath", folder.file("roms"), OPTION_PRIORITY_CMDLINE);
		options.assign_value_int("throttle", 0, OPTION_PRIORITY_CMDLINE);
		options.assign_value_int("seconds_to_run", 100, OPTION_PRIORITY_CMDLINE);
		if (SCRIPTS[which])
			options.assign_value("autoboot_script", folder.file("script.lua"), OPTION_PRIORITY_CMDLINE);

		bench_host osd;
		vorn_machine_manager *const manager = vorn_machine_manager::create_singleton(options, osd);
		manager->lua().initialize(manager, manager->plugins());
		{
			// the machine as the manager's loop runs it: the manager's
			// hooks (the user interface, the script loaded and its timer,
			// the engine attached) and no display
			machine_config const config(driver_nabupc, options);
			running_machine machine(config, *manager);
			manager->set_machine(&machine);
			machine.start_machine();
			machine.enter_running_phase();
			machine.render().set_no_display(true);

			counter.start();
			auto const [span, seconds] = nabupc_bench::run_timed(machine, attotime::from_seconds(2), attotime::from_seconds(10));
			counter.stop();
			state.SetIterationTime(seconds);
			emulated += span;
			host += seconds;
			// the boot ROM ran the segment, and the processor is in it
			offs_t const pc = machine.root_device().subdevice<z80_device>("maincpu")->pc();
			if (pc < 0x140d || pc >= 0x1800)
				state.SkipWithError(("the program is not running: PC " + std::to_string(pc)).c_str());
			// the end as the machine's run ends it: what the interface and
			// the scripts hold of the machine goes before the machine does
			machine.fire_notification(MACHINE_NOTIFY_EXIT);
			manager->lua().detach_running_machine();
			manager->set_machine(nullptr);
		}
		vorn_machine_manager::destroy_singleton();
	}
	state.counters["x_real_time"] = benchmark::Counter(emulated / host);
	if (auto const count = counter.count(); count && emulated > 0)
		state.counters["host_instructions_per_s"] = benchmark::Counter(double(*count) / emulated);
}

void BM_NabuPCBusyWithScript(benchmark::State &state) { program_with_script(state, VORN_NABUPC_BUSY_NPZ); }
void BM_NabuPCIdleWithScript(benchmark::State &state) { program_with_script(state, VORN_NABUPC_IDLE_NPZ); }
void BM_NabuPCHelloWithScript(benchmark::State &state) { program_with_script(state, VORN_NABUPC_HELLO_NPZ); }
void BM_NabuPCBusyLoopWithScript(benchmark::State &state)
{
	vorn_test::scratch_folder folder;
	program_with_script(state, busy_loop_image(folder));
}
#if defined(VORN_NABUPC_TILES_NPZ) && defined(VORN_NABUPC_STREAM_OTIR_NPZ) && defined(VORN_NABUPC_STREAM_OUTI_NPZ)
void BM_NabuPCTilesWithScript(benchmark::State &state) { program_with_script(state, VORN_NABUPC_TILES_NPZ); }
void BM_NabuPCStreamOtirWithScript(benchmark::State &state) { program_with_script(state, VORN_NABUPC_STREAM_OTIR_NPZ); }
void BM_NabuPCStreamOutiWithScript(benchmark::State &state) { program_with_script(state, VORN_NABUPC_STREAM_OUTI_NPZ); }
BENCHMARK(BM_NabuPCTilesWithScript)->ArgName("script")->DenseRange(NO_SCRIPT, PERIODIC_COUNTER)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NabuPCStreamOtirWithScript)->ArgName("script")->DenseRange(NO_SCRIPT, PERIODIC_COUNTER)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NabuPCStreamOutiWithScript)->ArgName("script")->DenseRange(NO_SCRIPT, PERIODIC_COUNTER)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
#endif
BENCHMARK(BM_NabuPCBusyWithScript)->ArgName("script")->DenseRange(NO_SCRIPT, PERIODIC_COUNTER)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NabuPCIdleWithScript)->ArgName("script")->DenseRange(NO_SCRIPT, PERIODIC_COUNTER)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NabuPCHelloWithScript)->ArgName("script")->DenseRange(NO_SCRIPT, PERIODIC_COUNTER)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NabuPCBusyLoopWithScript)->ArgName("script")->DenseRange(NO_SCRIPT, PERIODIC_COUNTER)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

#endif

} // anonymous namespace
