// Loading a 16 MiB file into a region with groups of 2 bytes, reversed, with
// 2 bytes skipped after each group: a whole machine start whose time is
// nearly all the load (the file's hashes are checked too).

#include "media/romentry.h"

#include "device/device.h"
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
	void on_machine_start() override { machine().request_exit(); }
};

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

void bm_load_group2_reverse_skip2(benchmark::State &state)
{
	vorn_test::scratch_folder folder;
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

	emu_options options;
	options.assign_value("rompath", folder.file("roms"), 151);
	options.assign_value("cfg_directory", folder.file("cfg"), 151);
	options.assign_value("nvram_directory", folder.file("nvram"), 151);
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
