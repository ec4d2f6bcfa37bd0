// Loading a 16 MiB file into a region with groups of 2 bytes, reversed, with
// 2 bytes skipped after each group, the file's CRC-32 and SHA-1 checked: the
// loader alone on a machine that has started, and a whole machine start
// whose time is nearly all the load.

#include "media/romentry.h"
#include "media/romload.h"

#include "device/device.h"
#include "memory/emumem.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"

#include "hashing.h"
#include "osdepend.h"

#include "osd/scratch_folder.h"

#include <benchmark/benchmark.h>

#include <string>

DECLARE_DEVICE_TYPE(ROMBENCH_ROOT, rombench_state)

namespace {

constexpr u32 FILE_SIZE = 16 << 20;
std::string g_hash;
compact_rom_entry g_roms[3];
// the benchmark whose loop runs inside the started machine, if any
benchmark::State *g_inside = nullptr;

} // anonymous namespace

class rombench_state : public driver_device
{
public:
	rombench_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: driver_device(mconfig, ROMBENCH_ROOT, tag)
	{
	}
	compact_rom_entry const *rom_definition() const override { return g_roms; }

protected:
	void on_machine_start() override;
};

// The loader alone: the started machine's region is freed and loaded again
// by a new loader, which finds, reads, stores and checks the file.
void rombench_state::on_machine_start()
{
	if (g_inside)
	{
		for (auto _ : *g_inside)
		{
			machine().memory().region_free(":maincpu");
			rom_loader const loader(machine());
			if (loader.warnings() || loader.knownbad())
				g_inside->SkipWithError("the file did not load cleanly");
		}
	}
	machine().request_exit();
}

DEFINE_DEVICE_TYPE(ROMBENCH_ROOT, rombench_state, "rombench", "ROM Loading Benchmark")

namespace {

compact_rom_entry const no_roms[] = { romdef::end() };

game_driver const s_rombench_driver{
	ROMBENCH_ROOT, "0", "2026", "Benchmarks", [] (machine_config &, device_t &) { }, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "rombench" };

class bench_osd : public osd_interface
{
public:
	void init_machine(running_machine &machine) override { }
};

// the 16 MiB file of pseudo-random bytes and a definition that loads it
void make_rom(vorn_test::scratch_folder &folder, emu_options &options)
{
	std::string data(FILE_SIZE, '\0');
	std::uint32_t seed = 7;
	for (char &ch : data)
	{
		seed = seed * 1103515245 + 12345;
		ch = char(seed >> 16);
	}
	folder.write("roms/rombench/big.bin", data);
	g_hash = "R" + crc32_creator::simple(data.data(), FILE_SIZE).to_text() + "S" + sha1_creator::simple(data.data(), FILE_SIZE).to_text();
	g_roms[0] = romdef::region("maincpu", FILE_SIZE * 2);
	g_roms[1] = romdef::load("big.bin", 0, FILE_SIZE, g_hash.c_str(), rom_groupsize(2) | ROM_REVERSE | rom_skip(2));
	g_roms[2] = romdef::end();

	options.assign_value("rompath", folder.file("roms"), OPTION_PRIORITY_CMDLINE);
	options.assign_value("cfg_directory", folder.file("cfg"), OPTION_PRIORITY_CMDLINE);
	options.assign_value("nvram_directory", folder.file("nvram"), OPTION_PRIORITY_CMDLINE);
}

void bm_region_load_group2_reverse_skip2(benchmark::State &state)
{
	vorn_test::scratch_folder folder;
	emu_options options;
	make_rom(folder, options);
	bench_osd osd;
	machine_manager manager(options, osd);
	machine_config const config(s_rombench_driver, options);
	running_machine machine(config, manager);
	g_inside = &state;
	int const result = machine.run(true);
	g_inside = nullptr;
	if (result)
		state.SkipWithError("the machine did not start");
	state.SetBytesProcessed(state.iterations() * FILE_SIZE);
}
BENCHMARK(bm_region_load_group2_reverse_skip2)->Unit(benchmark::kMillisecond);

// A whole machine start around the same load.
void bm_load_group2_reverse_skip2(benchmark::State &state)
{
	vorn_test::scratch_folder folder;
	emu_options options;
	make_rom(folder, options);
	bench_osd osd;
	machine_manager manager(options, osd);
	for (auto _ : state)
	{
		machine_config const config(s_rombench_driver, options);
		running_machine machine(config, manager);
		if (machine.run(true))
			state.SkipWithError("the machine did not start");
	}
	state.SetBytesProcessed(state.iterations() * FILE_SIZE);
}
BENCHMARK(bm_load_group2_reverse_skip2)->Unit(benchmark::kMillisecond);

} // anonymous namespace
