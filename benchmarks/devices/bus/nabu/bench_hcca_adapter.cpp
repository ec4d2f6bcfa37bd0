// The network adapter's CRC-16 over a full segment buffer, the whole NABU
// PC while its homebrew boot ROM loads a 65,536-byte segment (67 packets,
// about 9 emulated seconds) from the local adapter, and the NABU PC sending
// on its HCCA line without pause to the null modem, unthrottled.  The
// machine figures are reported as "x_real_time": emulated seconds per host
// second, and "host_instructions_per_s": host instructions per emulated
// second, where the host counts them (see host_instructions.h for the same
// figure from callgrind).

#include "nabu/nabupc.h"
#include "vorn/nabu/nabupc_bench_machine.h"

#include "bus/nabu/hcca_adapter.h"
#include "cpu/z80/z80.h"
#include "input/ioport.h"
#include "render/render.h"

#include "devices/bus/loopback_peer.h"
#include "osd/scratch_folder.h"

#include "emucore.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

#include "host_instructions.h"
#include "nabupc_build_files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// the figure per emulated second, where the host counted the instructions
void report_instructions(benchmark::State &state, bench::host_instructions const &counter, double emulated)
{
	if (auto const count = counter.count(); count && emulated > 0)
		state.counters["host_instructions_per_s"] = benchmark::Counter(double(*count) / emulated);
}

void BM_Crc16Genibus(benchmark::State &state)
{
	std::vector<u8> data(65536);
	for (std::size_t i = 0; i < data.size(); i++)
		data[i] = u8(i * 131 + (i >> 7));
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(data.data());
		u16 const crc = bus::nabu::crc16_genibus(data.data(), data.size());
		benchmark::DoNotOptimize(crc);
	}
	state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}
BENCHMARK(BM_Crc16Genibus);

#if defined(VORN_NABUPC_BOOT_ROM)

void BM_NabuPCLoads64KSegment(benchmark::State &state)
{
	vorn_test::scratch_folder folder;
	// segment 1: two header bytes, a jump to itself where the ROM enters
	// it, then filler; the ROM keeps what fits
	std::string segment(65536, '\0');
	segment[2] = char(0x18);
	segment[3] = char(0xfe);
	for (std::size_t i = 4; i < segment.size(); i++)
		segment[i] = char(i * 7);
	folder.write("m/000001.nabu", segment);
	std::string const command = "cd '" + folder.path() + "/m' && zip -q ../big.npz 000001.nabu";
	if (std::system(command.c_str()) != 0)
	{
		state.SkipWithError("the zip tool failed");
		return;
	}
	folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", vorn_test::read_file(VORN_NABUPC_BOOT_ROM));

	double emulated = 0;
	double emulated_all = 0;
	bench::host_instructions counter;
	for (auto _ : state)
	{
		nabupc_bench::machine nabupc(folder.file("roms"),
				[] (emu_options &options) { options.slot_option_by_name("hcca")->specify("hcca_local"); },
				[&folder] (emu_options &options) { options.image_option_by_name("npz_file").assign_value(folder.file("big.npz")); });
		running_machine &machine = *nabupc;
		// headless, as a run without a display: nothing sees the screen
		machine.render().set_no_display(true);
		address_space &program = machine.root_device().subdevice<z80_device>("maincpu")->space(AS_PROGRAM);

		// the moment the ROM reports the segment loaded, to the cycle: unlike
		// the time the loop below stops at, it does not depend on how many
		// time slices the machine's timers make; the host's clock and its
		// instruction count stop there too, so that the figures are those of
		// the loading alone (the program waits in a loop after it)
		attotime loaded_at = attotime::never;
		auto start = std::chrono::steady_clock::now();
		auto loaded_host = start;
		memory_passthrough_handler const tap = program.install_write_tap(0xc006, 0xc006, 0, "loaded",
				tap_function<u8>([&] (offs_t, u8 &data, u8) {
					if (data == 2 && loaded_at.is_never())
					{
						loaded_at = machine.time();
						loaded_host = std::chrono::steady_clock::now();
						counter.stop();
					}
				}));

		counter.start();
		start = std::chrono::steady_clock::now();
		attotime const begin = machine.time();
		// loading until the ROM jumps to the segment, or 20 emulated seconds
		// (looked at every 4,096 time slices)
		while (program.read_8(0xc006) != 2 && machine.time() < attotime::from_seconds(20))
			for (int i = 0; i < 4096; i++)
				machine.scheduler().run_timeslice();
		if (loaded_at.is_never())
		{
			counter.stop();
			loaded_host = std::chrono::steady_clock::now();
		}
		double const seconds = std::chrono::duration<double>(loaded_host - start).count();
		state.SetIterationTime(seconds);
		emulated = ((loaded_at.is_never() ? machine.time() : loaded_at) - begin).as_double();
		emulated_all += emulated;
		if (program.read_8(0xc006) != 2 || program.read_8(0xc008) != 67)
			state.SkipWithError(("the segment did not load: status " + std::to_string(program.read_8(0xc006)) + ", packets " + std::to_string(program.read_8(0xc008)) + ", " + std::to_string(emulated) + " s").c_str());
		state.counters["x_real_time"] = benchmark::Counter(emulated / seconds);
		state.counters["loaded_at_s"] = (loaded_at - begin).as_double();
		// in full, for comparing builds
		state.SetLabel(std::string("loaded at ") + (loaded_at - begin).as_text(18) + " s");
	}
	report_instructions(state, counter, emulated_all);
}
BENCHMARK(BM_NabuPCLoads64KSegment)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

#endif

void BM_NabuPCSendsWithoutPause(benchmark::State &state)
{
	// a program that sends a byte on the HCCA line about every 109 us (389
	// T-states a round, a little longer than a 10-bit frame at 111,860
	// baud) and counts the bytes at 0xC000; the null modem passes them to
	// an in-process loopback peer, which reads them every 4,096 time slices
	std::string rom = {
		char(0xf3),                         // di
		char(0x31), char(0xf0), char(0xbf), // ld sp, 0xbff0
		char(0x21), char(0x00), char(0x00), // ld hl, 0
		char(0x22), char(0x00), char(0xc0), // ld (0xc000), hl
		char(0x7d),                         // loop: ld a, l
		char(0xd3), char(0x80),             // out (0x80), a
		char(0x23),                         // inc hl
		char(0x22), char(0x00), char(0xc0), // ld (0xc000), hl
		char(0x06), char(0x1a),             // ld b, 26
		char(0x10), char(0xfe),             // djnz $
		char(0x18), char(0xf3) };           // jr loop
	rom.resize(0x1000, '\0');
	vorn_test::scratch_folder folder;
	folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", rom);
	bustest::loopback_peer peer;

	double emulated = 0;
	double host = 0;
	bench::host_instructions counter;
	for (auto _ : state)
	{
		nabupc_bench::machine nabupc(folder.file("roms"), nullptr, nabupc_bench::machine::on_bitbanger(peer.path()));
		running_machine &machine = *nabupc;
		// headless, as a run without a display: nothing sees the screen
		machine.render().set_no_display(true);
		address_space &program = machine.root_device().subdevice<z80_device>("maincpu")->space(AS_PROGRAM);
		if (!peer.accept())
		{
			state.SkipWithError("the machine did not connect");
			return;
		}

		counter.start();
		auto const start = std::chrono::steady_clock::now();
		attotime const begin = machine.time();
		attotime const end = begin + attotime::from_seconds(10);
		std::size_t received = 0;
		while (machine.time() < end)
		{
			for (int i = 0; i < 4096; i++)
				machine.scheduler().run_timeslice();
			received += peer.receive().size();
		}
		double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		counter.stop();
		state.SetIterationTime(seconds);
		emulated += (machine.time() - begin).as_double();
		host += seconds;
		// a round every 389 T-states at 3,579,545 a second, since the reset
		unsigned const count = program.read_8(0xc000) | (program.read_8(0xc001) << 8);
		unsigned const rounds = unsigned(machine.time().as_double() * 3579545.0 / 389.0);
		unsigned const apart = (rounds - count) & 0xffff;
		if (std::min(apart, 0x10000 - apart) > 20)
			state.SkipWithError(("the program sent " + std::to_string(count) + " bytes (modulo 65,536), not " + std::to_string(rounds)).c_str());
		received += peer.receive().size();
		if (received < 92000)
			state.SkipWithError(("the peer received " + std::to_string(received) + " bytes").c_str());
		peer.close_peer();
	}
	// over all iterations
	state.counters["x_real_time"] = benchmark::Counter(emulated / host);
	state.counters["emulated_s"] = emulated;
	report_instructions(state, counter, emulated);
}
BENCHMARK(BM_NabuPCSendsWithoutPause)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);


} // anonymous namespace
