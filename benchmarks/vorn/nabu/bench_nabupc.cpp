// The whole NABU PC headless and unthrottled with its default cards: the
// null modem on the HCCA port connected to an in-process loopback peer that
// never answers, the homebrew boot ROM in its main loop (it has sent its
// segment request and polls for the reply) with the video and keyboard
// interrupts on.  Reported as "x_real_time": emulated seconds per host
// second.

#include "nabu/nabupc.h"
#include "vorn/nabu/nabupc_bench_machine.h"

#include "cpu/z80/z80.h"

#include "display/rendersw.h"
#include "render/render.h"
#include "screen.h"

#include "devices/bus/loopback_peer.h"
#include "osd/scratch_folder.h"

#include "input/ioport.h"

#include "emucore.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

#include "nabupc_build_files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

#if defined(VORN_NABUPC_BOOT_ROM)

// The idle machine on the null modem, timed from 1 s to 11 s after the
// start; the watcher given, when any, is set up on each new machine and
// its work runs after every timeslice of the timed span.
void idle_on_null_modem(benchmark::State &state, std::function<std::function<void ()> (running_machine &)> const &watcher = nullptr)
{
	vorn_test::scratch_folder folder;
	folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", vorn_test::read_file(VORN_NABUPC_BOOT_ROM));
	bustest::loopback_peer peer;

	double emulated = 0;
	double host = 0;
	for (auto _ : state)
	{
		nabupc_bench::machine nabupc(folder.file("roms"), nullptr, nabupc_bench::machine::on_bitbanger(peer.path()));
		running_machine &machine = *nabupc;
		if (!peer.accept())
		{
			state.SkipWithError("the machine did not connect");
			return;
		}
		std::function<void ()> const after_slice = watcher ? watcher(machine) : nullptr;

		// past the boot: the request is sent and the ROM polls
		auto const [span, seconds] = nabupc_bench::run_timed(machine, attotime::from_seconds(1), attotime::from_seconds(10), after_slice);
		state.SetIterationTime(seconds);
		emulated += span;
		host += seconds;
		if (peer.receive().substr(0, 1) != "\x84")
			state.SkipWithError("the boot program sent no segment request");
		peer.close_peer();
	}
	// over all iterations
	state.counters["x_real_time"] = benchmark::Counter(emulated / host);
}

void BM_NabuPCIdleOnNullModem(benchmark::State &state)
{
	idle_on_null_modem(state);
}
BENCHMARK(BM_NabuPCIdleOnNullModem)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

// The same idle machine shown in a window: a render target at the size a
// window opens at (the view's minimum size) shows the screen, and after
// every frame its primitive list is built and used as a window uses it.
//  - BM_NabuPCShownInAWindow: a window drawn by graphics hardware.  Its host
//    side is the list and a copy of each texture's texels into the window's
//    own texture store whenever the texture's sequence number moved on,
//    which a screen's texture does at every frame.
//  - BM_NabuPCShownInASoftwareWindow: the host's software renderer, which
//    rasterises the whole list into a frame buffer of the window's size.
// "frames" counts the frames drawn, "uploads" the texture copies, both per
// iteration.
template <bool Software>
void shown_in_a_window(benchmark::State &state)
{
	struct uploaded
	{
		u64 id = 0;
		u32 seqid = 0;
		std::vector<u32> texels;
	};
	double frames = 0;
	double uploads = 0;
	std::vector<u32> window;
	std::vector<uploaded> textures;
	idle_on_null_modem(state, [&] (running_machine &machine) -> std::function<void ()>
	{
		render_target &target = *machine.render().create_target(0);
		s32 width = 0, height = 0;
		target.minimum_size(width, height);
		window.assign(std::size_t(width) * height, 0);
		textures.clear();
		screen_device &screen = *machine.root_device().subdevice<screen_device>("screen");
		return [&, width, height, shown = screen.frame_number()] () mutable
		{
			// a new frame is out
			if (screen.frame_number() == shown)
				return;
			shown = screen.frame_number();
			target.set_size(width, height, 1.0f);
			primitive_list &list = *target.build_primitives();
			list.acquire_lock();
			if constexpr (Software)
				snapshot_rasteriser_point::draw_primitives(list, window.data(), width, height, width);
			else
			{
				for (render_primitive const *prim = list.first(); prim; prim = prim->next())
				{
					texture_info const &tex = prim->texture;
					if (!tex.base)
						continue;
					auto found = std::find_if(textures.begin(), textures.end(), [&tex] (uploaded const &kept) { return kept.id == tex.unique_id; });
					if (found == textures.end())
						found = textures.insert(textures.end(), uploaded{ tex.unique_id, tex.seqid - 1, { } });
					if (found->seqid == tex.seqid)
						continue;
					found->seqid = tex.seqid;
					found->texels.resize(std::size_t(tex.width) * tex.height);
					for (u32 y = 0; y < tex.height; y++)
						std::memcpy(&found->texels[std::size_t(y) * tex.width], static_cast<u32 const *>(tex.base) + std::size_t(y) * tex.rowpixels, tex.width * sizeof(u32));
					uploads++;
				}
			}
			list.release_lock();
			frames++;
		};
	});
	state.counters["frames"] = benchmark::Counter(frames / state.iterations());
	state.counters["uploads"] = benchmark::Counter(uploads / state.iterations());
}

void BM_NabuPCShownInAWindow(benchmark::State &state) { shown_in_a_window<false>(state); }
void BM_NabuPCShownInASoftwareWindow(benchmark::State &state) { shown_in_a_window<true>(state); }
BENCHMARK(BM_NabuPCShownInAWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_NabuPCShownInASoftwareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

// The same machine on a host file as `vorn nabupc -bitbanger <file>` runs it
// once the file holds what earlier runs sent: the boot program reads its own
// segment requests back as replies, gives up and halts, and the processor
// waits in HALT with the video and keyboard interrupts on.
void BM_NabuPCHaltedOnHostFile(benchmark::State &state)
{
	vorn_test::scratch_folder folder;
	folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", vorn_test::read_file(VORN_NABUPC_BOOT_ROM));
	std::string requests;
	for (int i = 0; i < 27; i++)
		requests += std::string("\x84\x00\x01\x00\x00", 5);

	double emulated = 0;
	double host = 0;
	for (auto _ : state)
	{
		folder.write("line.bin", requests);
		nabupc_bench::machine nabupc(folder.file("roms"), nullptr, nabupc_bench::machine::on_bitbanger(folder.file("line.bin")));
		running_machine &machine = *nabupc;

		// past the boot and the failed load
		auto const [span, seconds] = nabupc_bench::run_timed(machine, attotime::from_seconds(1), attotime::from_seconds(30));
		state.SetIterationTime(seconds);
		emulated += span;
		host += seconds;
		// the boot program's status byte: 0xff, it gave up
		address_space &program = machine.root_device().subdevice<z80_device>("maincpu")->space(AS_PROGRAM);
		if (program.read_8(0xc006) != 0xff)
			state.SkipWithError("the boot program did not give up");
	}
	// over all iterations
	state.counters["x_real_time"] = benchmark::Counter(emulated / host);
}
BENCHMARK(BM_NabuPCHaltedOnHostFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

#if defined(VORN_NABUPC_POLL_NPZ) && defined(VORN_NABUPC_BUSY_NPZ) && defined(VORN_NABUPC_POLL_GRAPHIC1_NPZ) \
		&& defined(VORN_NABUPC_BUSY_TEXT1_NPZ) && defined(VORN_NABUPC_IDLE_NPZ)

// The benchmark programs as `vorn nabupc -hcca hcca_local -npz <program>
// -bench <seconds>` runs them: headless (no display shows the screen),
// loaded by the boot ROM from the local network adapter, then timed from
// 2 s to 12 s after the start.
//  - BM_NabuPCPollProgram: a BIOS-like wait loop (calls, the sound chip's
//    ports, a pass counter in RAM) with the frame interrupt on, the screen
//    in TEXT 1; BM_NabuPCPollGraphic1Program the same in Graphic 1 with
//    the sprites off.
//  - BM_NabuPCBusyProgram: copies, arithmetic, video memory and sound chip
//    writes without a pause, the screen in Graphic 1 with the sprites off;
//    BM_NabuPCBusyText1Program the same in TEXT 1.
//  - BM_NabuPCIdleProgram: a BIOS-like idle wait with interrupts off,
//    polling the interrupt status through the sound chip's port and
//    serving the frame flag by hand, the screen in TEXT 1.
void program_on_local_adapter(benchmark::State &state, char const *npz)
{
	vorn_test::scratch_folder folder;
	folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", vorn_test::read_file(VORN_NABUPC_BOOT_ROM));

	double emulated = 0;
	double host = 0;
	for (auto _ : state)
	{
		nabupc_bench::machine nabupc(folder.file("roms"),
				[] (emu_options &options) { options.slot_option_by_name("hcca")->specify("hcca_local"); },
				[npz] (emu_options &options) { options.image_option_by_name("npz_file").assign_value(npz); });
		running_machine &machine = *nabupc;
		machine.render().set_no_display(true);
		auto const [span, seconds] = nabupc_bench::run_timed(machine, attotime::from_seconds(2), attotime::from_seconds(10));
		state.SetIterationTime(seconds);
		emulated += span;
		host += seconds;
		// the boot ROM ran the segment, and the processor is in it
		z80_device &cpu = *machine.root_device().subdevice<z80_device>("maincpu");
		offs_t const pc = cpu.pc();
		if (cpu.space(AS_PROGRAM).read_8(0xc006) != 2 || pc < 0x140d || pc >= 0x1600)
			state.SkipWithError("the program is not running");
	}
	// over all iterations
	state.counters["x_real_time"] = benchmark::Counter(emulated / host);
}

void BM_NabuPCPollProgram(benchmark::State &state) { program_on_local_adapter(state, VORN_NABUPC_POLL_NPZ); }
void BM_NabuPCPollGraphic1Program(benchmark::State &state) { program_on_local_adapter(state, VORN_NABUPC_POLL_GRAPHIC1_NPZ); }
void BM_NabuPCBusyProgram(benchmark::State &state) { program_on_local_adapter(state, VORN_NABUPC_BUSY_NPZ); }
void BM_NabuPCBusyText1Program(benchmark::State &state) { program_on_local_adapter(state, VORN_NABUPC_BUSY_TEXT1_NPZ); }
void BM_NabuPCIdleProgram(benchmark::State &state) { program_on_local_adapter(state, VORN_NABUPC_IDLE_NPZ); }
BENCHMARK(BM_NabuPCPollProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_NabuPCPollGraphic1Program)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_NabuPCBusyProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_NabuPCBusyText1Program)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_NabuPCIdleProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

#endif

#endif

} // anonymous namespace
