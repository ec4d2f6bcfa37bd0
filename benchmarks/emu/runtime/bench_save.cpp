// Save states of a machine about the size of the NABU PC: 64 KiB of main
// RAM, 128 KiB of video RAM and a hundred small device fields.  Measures an
// in-memory snapshot (the rewind path) and a compressed state file, each
// written and read back.

#include "corefile.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "media/romentry.h"
#include "runtime/save.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Measures saving and loading through a save_state_registry that bench_machine fills by hand,
// using a driver device that adds nothing to the machine. The registry is given the addresses of
// the RAM, video RAM and field buffers, so these must keep their size and place while it is in
// use. The snapshot benchmarks work in memory, while the file benchmarks go through a temporary
// file that they remove at the end. All four report their rate from the registry's total state
// size.
class bench_save_state : public driver_device
{
public:
	bench_save_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	std::vector<std::string> rom_search_paths() const override { return std::vector<std::string>(); }
	static void configure(machine_config &config, device_t &owner) { }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(BENCH_SAVE_STATE, bench_save_state, "benchsave", "Save State Benchmark")

namespace {

// The constructor is defined only here because it passes BENCH_SAVE_STATE to its base, and the
// macro that defines that name needs the class first.
bench_save_state::bench_save_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: driver_device(mconfig, BENCH_SAVE_STATE, tag)
{
}

compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, 2 } };

game_driver const bench_driver{
	BENCH_SAVE_STATE, "0", "2026", "VORN", &bench_save_state::configure, nullptr, nullptr, no_roms, nullptr, nullptr,
	MACHINE_SUPPORTS_SAVE, "benchsave" };

struct bench_machine
{
	bench_machine()
		: options(emu_options::general_options_only)
		, ram(65536)
		, vram(131072)
		, fields(100)
	{
		// contents that compress as a running program's memory might:
		// repeating code-like runs with some variation
		for (std::size_t i = 0; i < ram.size(); ++i)
			ram[i] = u8((i * 7) ^ (i >> 5));
		// One byte in 64 carries the low eight bits of its block number and the rest are 0x20:
		// vram[64] is 1, vram[65] is 0x20, and vram[16384] is 0 again.
		for (std::size_t i = 0; i < vram.size(); ++i)
			vram[i] = u8((i & 0x3f) ? 0x20 : i >> 6);
		for (std::size_t i = 0; i < fields.size(); ++i)
			fields[i] = u32(i * 2654435761U);

		config = std::make_unique<machine_config>(bench_driver, options);
		machine = std::make_unique<running_machine>(*config);
		registry = std::make_unique<save_state_registry>(*machine);
		registry->register_item(nullptr, "ram", ":ram", 0, "m_pointer", ram.data(), 1, u32(ram.size()), 1, u32(ram.size()));
		registry->register_item(nullptr, "v9938", ":vdp", 0, "m_vram", vram.data(), 1, u32(vram.size()), 1, u32(vram.size()));
		// The fields share one tag and name, so the index tells them apart. With 65,536 and
		// 131,072 bytes of memory and 100 fields of 4 bytes, the registered data comes to 197,008
		// bytes.
		for (std::size_t i = 0; i < fields.size(); ++i)
			registry->register_item(nullptr, "device", ":dev", u32(i), "m_field", &fields[i], 4, 1, 1, 4);
		registry->set_registration_open(false);
	}

	// Members are destroyed in reverse order, so the registry goes before the machine, and both go
	// before the buffers and options they were set up with.
	emu_options options;
	std::vector<u8> ram;
	std::vector<u8> vram;
	std::vector<u32> fields;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
	std::unique_ptr<save_state_registry> registry;
};

// The process number in the name keeps two runs at the same time from sharing a file.
std::string temporary_path()
{
	return (std::filesystem::temp_directory_path() / ("vorn_bench_save_" + std::to_string(::getpid()) + ".sta")).string();
}


void BM_snapshot_capture(benchmark::State &state)
{
	bench_machine m;
	memory_snapshot snapshot(*m.registry);
	for (auto _ : state)
		benchmark::DoNotOptimize(snapshot.capture());
	state.SetBytesProcessed(state.iterations() * s64(m.registry->total_state_size()));
}
BENCHMARK(BM_snapshot_capture);

void BM_snapshot_load(benchmark::State &state)
{
	bench_machine m;
	memory_snapshot snapshot(*m.registry);
	snapshot.capture();
	for (auto _ : state)
	{
		// The previous read leaves the stream past the data, so each iteration goes back to the
		// start.
		snapshot.stream().seekg(0);
		benchmark::DoNotOptimize(m.registry->read_from_stream(snapshot.stream()));
	}
	state.SetBytesProcessed(state.iterations() * s64(m.registry->total_state_size()));
}
BENCHMARK(BM_snapshot_load);

void BM_state_file_save(benchmark::State &state)
{
	bench_machine m;
	std::string const path = temporary_path();
	std::error_condition open_error;
	for (auto _ : state)
		benchmark::DoNotOptimize(m.registry->save_state_to_path(path, open_error));
	state.SetBytesProcessed(state.iterations() * s64(m.registry->total_state_size()));
	// The size is taken from the last file written, before it is removed; it shows the compressed
	// length, while the byte rate counts the state itself.
	state.counters["file_bytes"] = double(std::filesystem::file_size(path));
	std::remove(path.c_str());
}
BENCHMARK(BM_state_file_save)->Unit(benchmark::kMicrosecond);

void BM_state_file_load(benchmark::State &state)
{
	bench_machine m;
	std::string const path = temporary_path();
	std::error_condition open_error;
	m.registry->save_state_to_path(path, open_error);
	for (auto _ : state)
	{
		// Each iteration opens the file again, so reading starts at its beginning and the time
		// includes the opening.
		util::core_file::ptr file;
		util::core_file::open_file(path, OPEN_FLAG_FOR_READ, file);
		benchmark::DoNotOptimize(m.registry->read_state_file(*file));
	}
	state.SetBytesProcessed(state.iterations() * s64(m.registry->total_state_size()));
	std::remove(path.c_str());
}
BENCHMARK(BM_state_file_load)->Unit(benchmark::kMicrosecond);

} // anonymous namespace
