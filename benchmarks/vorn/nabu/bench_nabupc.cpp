// The whole NABU PC headless and unthrottled with its default cards: the
// null modem on the HCCA port connected to an in-process loopback peer that
// never answers, the homebrew boot ROM in its main loop (it has sent its
// segment request and polls for the reply) with the video and keyboard
// interrupts on.  Reported as "x_real_time": emulated seconds per host
// second.

#include "vorn/nabu/nabupc.h"
#include "vorn/nabu/nabupc_bench_machine.h"

#include "cpu/z80/z80.h"

#include "devices/bus/loopback_peer.h"
#include "osd/scratch_folder.h"

#include "input/ioport.h"

#include "emucore.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

#if defined(VORN_NABUPC_BOOT_ROM)

void BM_NabuPCIdleOnNullModem(benchmark::State &state)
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

		// past the boot: the request is sent and the ROM polls
		auto const [span, seconds] = nabupc_bench::run_timed(machine, attotime::from_seconds(1), attotime::from_seconds(10));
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
BENCHMARK(BM_NabuPCIdleOnNullModem)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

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

#endif

} // anonymous namespace
