// The sound chain of the NABU PC, measured: an AY-3-8910 at 1,789,772 Hz
// with a single output (tone, noise and envelope all running), resampled to
// 48 kHz, a speaker and the sound manager with its compressor.  The counter
// "emulated_s_per_s" is emulated seconds per host second, machine start and
// exit included.  The second benchmark times the mixing alone: a 48 kHz
// source straight into a speaker, per 20 ms update, measured between the
// first and the last update.

#include "emu/audio/sound_test_machine.h"

#include "sound/ay8910.h"

#include "osdcore.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace sound_test;

// runs the configuration for the given emulated seconds; returns host
// seconds, counted from the first to the last sound update when asked
double run_for(int seconds, std::function<void (machine_config &, device_t &)> config, std::function<void (running_machine &)> setup, bool updates_only = false)
{
	emu_options options;
	options.assign_value("cfg_directory", "/nonexistent/vorn-bench", OPTION_PRIORITY_CMDLINE);
	options.assign_value_int("nvram_save", 0, OPTION_PRIORITY_CMDLINE);
	// measure the chain, not the real-time pacing of the video manager
	options.assign_value_int("throttle", 0, OPTION_PRIORITY_CMDLINE);
	host host_layer;
	host_layer.streamed.reserve(2 * 960 * 50 * (seconds + 1));
	host_layer.block_sizes.reserve(50 * (seconds + 1));
	manager machine_manager_object(options, host_layer);
	std::chrono::steady_clock::time_point first, last;
	machine_manager_object.on_update = [&machine_manager_object, &first, &last]
	{
		if (machine_manager_object.sound_updates == 1)
			first = std::chrono::steady_clock::now();
		last = std::chrono::steady_clock::now();
	};
	vorn_test::test_system const system(s_driver, with_steps(std::move(config), { { attotime::from_usec(100), std::move(setup) }, { attotime::from_seconds(seconds), nullptr } }));
	machine_config mconfig(system.driver(), options);
	running_machine machine(mconfig, machine_manager_object);
	auto const start = std::chrono::steady_clock::now();
	machine.run(true);
	auto const stop = std::chrono::steady_clock::now();
	if (updates_only)
		return std::chrono::duration<double>(last - first).count() * double(machine_manager_object.sound_updates) / double(machine_manager_object.sound_updates - 1);
	return std::chrono::duration<double>(stop - start).count();
}

void write(ay8910_device &chip, u8 reg, u8 value)
{
	chip.write_register_bus(0, reg);
	chip.write_register_bus(1, value);
}

void BM_NabuSoundChain(benchmark::State &state)
{
	int const seconds = 20;
	double host_seconds = 0.0;
	for (auto _ : state)
	{
		host_seconds = run_for(seconds, [] (machine_config &config, device_t &owner)
		{
			add<speaker_device>(config, owner, "speaker", SPEAKER).front_center();
			auto &psg = add<ay8910_device>(config, owner, "psg", AY8910, 1'789'772);
			psg.set_flags(ay8910_device::AY8910_SINGLE_STREAM);
			route(config, owner, psg, device_sound_interface::ROUTE_ALL_OUTPUTS, "speaker", 0.3);
		}, [] (running_machine &machine)
		{
			ay8910_device &chip = dynamic_cast<ay8910_device &>(*machine.root_device().subdevice("psg"));
			write(chip, 0, 0x40);
			write(chip, 2, 0x55);
			write(chip, 4, 0x99);
			write(chip, 6, 0x0f);
			write(chip, 7, 0x30);           // three tones, noise on A
			write(chip, 8, 0x10);           // A on the envelope
			write(chip, 9, 0x0f);
			write(chip, 10, 0x0a);
			write(chip, 12, 0x02);
			write(chip, 13, 0x0e);          // triangle
		});
		state.SetIterationTime(host_seconds);
	}
	state.counters["emulated_s_per_s"] = double(seconds) / host_seconds;
}
BENCHMARK(BM_NabuSoundChain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MixingPerUpdate(benchmark::State &state)
{
	int const seconds = 50;
	double host_seconds = 0.0;
	for (auto _ : state)
	{
		host_seconds = run_for(seconds, [] (machine_config &config, device_t &owner)
		{
			add<speaker_device>(config, owner, "speaker", SPEAKER).front_center();
			auto &src = add<source_device>(config, owner, "src", SOUND_TEST_SOURCE, 48000);
			src.set_generator(nullptr);
			route(config, owner, src, 0, "speaker", 1.0);
		}, nullptr, true);
		state.SetIterationTime(host_seconds);
	}
	// 50 updates per emulated second
	state.counters["us_per_update"] = host_seconds * 1e6 / (seconds * 50.0);
}
BENCHMARK(BM_MixingPerUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // anonymous namespace
