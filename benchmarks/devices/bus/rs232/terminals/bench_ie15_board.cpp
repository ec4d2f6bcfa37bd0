// IE15 terminal board speed: the whole board headless (processor, line
// timer at 30,800 line events a second, keyboard scan, serial clocks) with
// a synthetic firmware that moves the display start on every line, and the
// frame copied to a screen bitmap once per frame as the screen update does.
// Reported as emulated seconds per host second (times real time).

#include "bus/rs232/terminals/ie15.h"

#include "emu/bare_root_device.h"
#include "emu/machine_builder.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "media/romentry.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"
#include "screen.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

DEFINE_DEVICE_TYPE(IE15_BENCH_ROOT, vorn_test::bare_root_device, "ie15_bench_root", "IE15 benchmark root")

namespace {

void configure(machine_config &config, device_t &owner)
{
	config.add_device<ie15_device>(owner, "ie15", IE15, 0);
}

compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };

game_driver const ie15_bench_system{
	IE15_BENCH_ROOT, "0", "2026", "VORN", &configure, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "ie15bench" };

// video on, then for every line: wait for its blanking, step A and make it
// the display start's high byte, wait for the blanking to end
std::string firmware()
{
	static u8 const program[] = {
		0xc8,           // 000 sfl  #0        video on
		0x88,           // 001 sfs  #0        in blanking: skip the jump
		0x10, 0x00,     // 002 jmp  $0001
		0x51,           // 004 inc
		0xf2,           // 005 ota  #$02      display start moves
		0x80,           // 006 sfc  #0        blanking over: skip the jump
		0x10, 0x05,     // 007 jmp  $0006
		0x10, 0x00,     // 009 jmp  $0001
	};
	std::string rom(0x1000, char(0xff));
	rom.replace(0, sizeof(program), reinterpret_cast<char const *>(program), sizeof(program));
	return rom;
}

void bm_ie15_board(benchmark::State &state)
{
	vorn_test::scratch_folder roms;
	roms.write("ie15_device/dump1.bin", firmware());
	std::string glyphs(0x800, '\0');
	for (unsigned i = 0; i < glyphs.size(); ++i)
		glyphs[i] = char(i * 37);
	roms.write("ie15_device/chargen-15ie.bin", glyphs);
	roms.write("ie15kbd/15bbb.rt5", std::string(0x200, '\0'));

	emu_options options(emu_options::general_options_only);
	options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
	auto config = std::make_unique<machine_config>(ie15_bench_system, vorn_test::unthrottled(options));
	std::unique_ptr<running_machine> machine;
	{
		vorn_test::output_capture output;      // the checksum warnings
		machine = vorn_test::machine_builder(*config).running();
	}
	ie15_device &board = *machine->root_device().subdevice<ie15_device>("ie15");
	screen_device &screen = *machine->root_device().subdevice<screen_device>("ie15:screen");
	bitmap_rgb32 bitmap(1000, 308);
	device_scheduler &sched = machine->scheduler();

	attotime const frame = attotime::from_frequency(50);
	constexpr int FRAMES = 50;
	double emulated = 0;
	for (auto _ : state)
	{
		attotime const start = sched.current_time();
		for (int f = 1; f <= FRAMES; ++f)
		{
			attotime const until = start + frame * f;
			while (sched.current_time() < until)
				sched.run_timeslice();
			board.screen_update(screen, bitmap, screen.visible_area());
		}
		emulated += (sched.current_time() - start).as_double();
	}

	// the firmware moved the display start
	if (board.display_addr() == 0)
		state.SkipWithError("the firmware did not run as written");
	state.counters["times_real_time"] = benchmark::Counter(emulated, benchmark::Counter::kIsRate);
}

} // anonymous namespace

BENCHMARK(bm_ie15_board)->Unit(benchmark::kMillisecond)->MinTime(2.0);
