// A wd2797 at 1 MHz reading sectors without pause from a 409,600-byte NABU
// disk, the host answering every DRQ at once: emulated seconds per host
// second should be 25 or more.

#include "emu/bare_root_device.h"

#include "imagedev/floppy.h"
#include "machine/wd_fdc.h"
#include "nabupc_dsk.h"

#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

// Builds a machine from one floppy connector and one controller, mounts a scratch image and times
// sector reads. The benchmark loop issues a new read whenever the controller is idle, then steps
// the scheduler; bytes come back through the DRQ callback, which reads and discards them. Both
// sides share g_fdc, which must be set before the first command.
DEFINE_DEVICE_TYPE(WDBENCH_ROOT, vorn_test::bare_root_device, "wdbench_root", "WD Controller Benchmark System")

namespace {

wd_fdc_device_base *g_fdc;

void bench_config(machine_config &config, device_t &owner)
{
	config.set_current_device(&owner);
	auto &con = dynamic_cast<floppy_connector &>(*config.add_device_by_type("0", FLOPPY_CONNECTOR, 0));
	con.add_card_option("525dd", FLOPPY_525_DD);
	con.set_default_option("525dd");
	con.set_formats([] (format_registration &fr) { fr.add(FLOPPY_NABUPC_CPM_FORMAT); });
	auto &fdc = dynamic_cast<wd_fdc_device_base &>(*config.add_device_by_type("fdc", WD2797, 1'000'000));
	fdc.set_ready_forced(true);
	fdc.drq_wr_callback().set([] (int state) { if (state) g_fdc->read_register(3); });
	config.set_current_device(nullptr);
}

game_driver const s_driver{
	WDBENCH_ROOT, "0", "2026", "Bench", &bench_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "wdbench" };

void BM_Wd2797ReadSectors(benchmark::State &state)
{
	std::string const path = (std::filesystem::temp_directory_path() / "vorn_wdbench.img").string();
	{
		std::ofstream out(path, std::ios::binary);
		// The value wraps at 8 bits, so the pattern repeats every 256 bytes.
		for (int i = 0; i < 409'600; i++)
			out.put(char(i * 7));
	}
	emu_options options;
	machine_config config(s_driver, options);
	running_machine machine(config);
	machine.start_every_device();
	machine.root_device().reset_with_children();
	g_fdc = dynamic_cast<wd_fdc_device_base *>(machine.root_device().subdevice("fdc"));
	// The tag joins the connector "0" and its default card option, "525dd".
	auto *drive = dynamic_cast<floppy_image_device *>(machine.root_device().subdevice("0:525dd"));
	drive->load(path);
	g_fdc->set_floppy(drive);
	drive->mon_w(0);
	device_scheduler &sched = machine.scheduler();

	attotime const slice = attotime::from_msec(100);
	double emulated = 0;
	int sector = 1;
	for (auto _ : state)
	{
		attotime const end = sched.current_time() + slice;
		bool reached = false;
		// The lambda holds a reference to a local flag; the inner loop ends only once it has
		// fired, so no pending timer outlives the flag.
		sched.schedule_after(slice, timer_expired_delegate([&reached] (s32) { reached = true; }));
		while (!reached)
		{
			// Status bit 0 is busy.
			if (!(g_fdc->read_register(0) & 0x01))
			{
				g_fdc->write_register(2, u8(sector));
				// Sectors cycle 1 to 5: 4 gives 5, then 5 gives 1.
				sector = sector % 5 + 1;
				g_fdc->write_register(0, 0x88);
			}
			sched.run_timeslice();
		}
		emulated += slice.as_double();
		(void)end;
	}
	// Each iteration adds 0.1 s, so 25 means 4 ms of host time per iteration.
	state.counters["emulated_s_per_host_s"] = benchmark::Counter(emulated, benchmark::Counter::kIsRate);
	drive->unload();
	std::remove(path.c_str());
}
BENCHMARK(BM_Wd2797ReadSectors)->Unit(benchmark::kMillisecond);

} // anonymous namespace
