// The cheat engine's frame work: 200 running cheats, each with a one-action
// run script that writes the machine's RAM, run by one frame_update call.

#include "cheat/cheatmgr.h"

#include "runtime/emuopts.h"

#include "emu/memory/emumem_fixture.h"
#include "osd/scratch_folder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Writes a cheat file of 200 entries to a scratch folder, loads it into a cheat_manager on a
// started test machine and times frame_update alone. The options must be set before the machine
// starts and the manager is built. Each cheat names its own address, and all of these lie inside
// the RAM mapped up to 0x7fff. The entry count is checked first, and every cheat is then moved on
// one state so that its run script is active.
void bm_frame_update(benchmark::State &state)
{
	vorn_test::scratch_folder folder;
	std::string body = "<?xml version=\"1.0\"?>\n<vorncheat version=\"1\">\n";
	for (int index = 0; index < 200; ++index)
		body += "<cheat desc=\"cheat " + std::to_string(index) + "\"><script state=\"run\"><action>:.b@" + std::to_string(index) + " = frame</action></script></cheat>\n";
	body += "</vorncheat>\n";
	folder.write("memtest.xml", body);

	memtest::test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), [] (address_map &map) { map(0x0000, 0x7fff).ram(); } } });
	tm.options().assign_value("cheatpath", folder.path(), OPTION_PRIORITY_CMDLINE);
	tm.options().assign_value("cheat", "1", OPTION_PRIORITY_CMDLINE);
	tm.machine().start_machine();
	cheat_manager cheats(tm.machine());
	if (cheats.entries().size() != 200)
	{
		state.SkipWithError("the cheats did not load");
		return;
	}
	for (auto const &cheat : cheats.entries())
		cheat->next_state();

	for (auto _ : state)
		cheats.frame_update();
	state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(bm_frame_update);

} // anonymous namespace
