// The close-match search of a software list: 20,000 items of one part each
// with Unicode long names, searched with an interface and a filter that
// every part passes.  The figure is parts considered per second.

#include "softlist_dev.h"

#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/mconfig.h"

#include "emu/bare_root_device.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// Builds a configuration whose only added device is a software list filled in memory, then times
// the approximate search on it. Constructing machine_config from s_driver runs system_config, so
// the list and its items exist before the benchmark looks the device up by tag. No running_machine
// is created.
DEFINE_DEVICE_TYPE(SLBENCH_ROOT, vorn_test::bare_root_device, "slbench_root", "Software list benchmark system")

namespace {

constexpr int ITEMS = 20000;

void system_config(machine_config &config, device_t &owner)
{
	config.set_current_device(&owner);
	auto &list = dynamic_cast<software_list_device &>(*config.add_device_by_type("softlist", SOFTWARE_LIST, 0));
	config.set_current_device(nullptr);
	list.set_list_name("bench");
	list.set_filter("NTSC");
	for (int i = 0; i < ITEMS; ++i)
	{
		std::string const n = std::to_string(i);
		// The literal is split after \x9c because the b and e of "ber" are hex digits and would be
		// read as part of the escape.
		software_item &item = list.add_item("game" + n, "Caf\xc3\xa9 Adventure \xc3\x9c" "ber " + n + " (Disk Edition)");
		software_part_info &part = item.add_part("flop1", "floppy");
		// Must contain the NTSC filter set above, or the parts would not pass it.
		part.features()["compatibility"] = "PAL,NTSC";
	}
}

game_driver const s_driver{
	SLBENCH_ROOT, "0", "2026", "Benchmarks", &system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "slbench" };

void BM_FindApproximateMatches(benchmark::State &state)
{
	emu_options options(emu_options::general_options_only);
	options.assign_value("hashpath", "/nonexistent/vorn-bench", OPTION_PRIORITY_CMDLINE);
	machine_config config(s_driver, options);
	auto &list = dynamic_cast<software_list_device &>(*config.root_device().subdevices().find("softlist"));
	// Loaded ahead of the loop, so its cost stays out of the timing.
	list.load_list();

	// Sized to match the count of 16 passed to the search.
	software_item const *results[16];
	for (auto _ : state)
	{
		list.find_approximate_matches("cafe adventure uber 1234", 16, results, "floppy,cart");
		benchmark::DoNotOptimize(results);
	}
	// Ten iterations count as 200,000 parts.
	state.SetItemsProcessed(std::int64_t(state.iterations()) * ITEMS);
}
BENCHMARK(BM_FindApproximateMatches)->Unit(benchmark::kMillisecond);

} // anonymous namespace
