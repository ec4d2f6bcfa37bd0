// Loading a layout whose repeats make 1,000 elements and 1,000 items (lamps
// bound to outputs, each with bounds and a colour), from its text: parsing,
// reading the elements, expanding the view, recomputing it and binding the
// outputs.  The machine has one screen, which the view shows too.

#include "emu/bare_root_device.h"

#include "render/rendlay.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "screen.h"

#include "osdepend.h"
#include "xmlfile.h"

#include <benchmark/benchmark.h>

#include <memory>

// Starts a machine with one screen once, then repeatedly turns the text in s_layout into an XML
// tree and that tree into a layout_file bound to the machine's root device. Starting the machine
// is not timed, and neither is tearing down a finished layout. The machine has to be started first
// and outlive the loop, because each layout is built on its devices.
DEFINE_DEVICE_TYPE(LAYBENCH_ROOT, vorn_test::bare_root_device, "laybench_root", "Layout Benchmark System")

namespace {

void system_config(machine_config &config, device_t &owner)
{
	config.set_current_device(&owner);
	auto &screen = dynamic_cast<screen_device &>(*config.add_device_by_type("screen", SCREEN, 0));
	// The visible area is given by its first and last pixels, so 0 to 639 and 0 to 479 cover the
	// full 640 x 480.
	screen.set_refresh_hz(60u).set_size(640, 480).set_visible_area(0, 639, 0, 479);
	config.set_current_device(nullptr);
}

game_driver const s_driver{
	LAYBENCH_ROOT, "0", "2026", "Benchmarks", &system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "laybench" };

class host : public osd_interface
{
public:
	void init_machine(running_machine &machine) override { }
	void frame_update(bool skip_redraw) override { }
	void poll_input() override { }
};

// Rows 0 to 9 and columns 0 to 99 give the names lamp0_0 to lamp9_99, and the view repeats the
// same ranges so that every reference finds its element. The screen ends at y 75; row 0 lies at y
// 76 and row 9 at 76 + 9 * 2 = 94, so no lamp covers it.
char const s_layout[] =
	"<vornlayout version=\"2\">"
	"<repeat count=\"10\"><param name=\"row\" start=\"0\" increment=\"1\">"
	"</param><repeat count=\"100\"><param name=\"col\" start=\"0\" increment=\"1\"/>"
	"<element name=\"lamp~row~_~col~\" defstate=\"0\">"
	"<disk state=\"0\"><color red=\"0.2\" green=\"0.1\" blue=\"0.1\"/></disk>"
	"<disk state=\"1\"><color red=\"1.0\" green=\"0.2\" blue=\"0.2\"/></disk>"
	"<text string=\"~col~\"><bounds x=\"0.2\" y=\"0.3\" width=\"0.6\" height=\"0.4\"/></text>"
	"</element></repeat></repeat>"
	"<view name=\"Lamps\">"
	"<screen index=\"0\"><bounds x=\"0\" y=\"0\" width=\"100\" height=\"75\"/></screen>"
	"<repeat count=\"10\"><param name=\"row\" start=\"0\" increment=\"1\"/><param name=\"y\" start=\"76\" increment=\"2\"/>"
	"<repeat count=\"100\"><param name=\"col\" start=\"0\" increment=\"1\"/>"
	"<element ref=\"lamp~row~_~col~\" name=\"lamp~row~_~col~\"><bounds x=\"~col~\" y=\"~y~\" width=\"0.9\" height=\"0.9\"/><color alpha=\"0.9\"/></element>"
	"</repeat></repeat></view>"
	"</vornlayout>";

void BM_LoadLayoutOfThousandLamps(benchmark::State &state)
{
	emu_options options;
	options.assign_value("cfg_directory", "/nonexistent/vorn-bench", OPTION_PRIORITY_CMDLINE);
	host host_layer;
	machine_config mconfig(s_driver, options);
	machine_manager manager(options, host_layer);
	running_machine machine(mconfig, manager);
	machine.start_machine();

	for (auto _ : state)
	{
		xml_tree_node *const doc = xml_tree_node::load_from_text(s_layout, nullptr);
		{
			layout_file file(machine.root_device(), *doc, nullptr, nullptr);
			file.resolve_tags();
			benchmark::DoNotOptimize(file.views().front().visible_items().size());
			// The timer stops as the last step of the inner block, so the layout_file is destroyed
			// at the closing brace without being counted. The tree is freed after that, and timing
			// resumes for the next load.
			state.PauseTiming();
		}
		doc->free_document();
		state.ResumeTiming();
	}
}

BENCHMARK(BM_LoadLayoutOfThousandLamps)->Unit(benchmark::kMillisecond);

} // anonymous namespace
