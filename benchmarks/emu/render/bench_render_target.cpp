// One frame build of a 1920 x 1080 target showing a screen, 200 layout
// element items and 300 user-interface characters, in a machine that has
// reached its reset phase.  The counter "allocs/frame" counts operator new
// inside the measured loop after a few warm-up frames: a frame allocates
// nothing once its pools and scaled copies exist.  "primitives" is the
// length of the list built.

#include "emu/allocation_counter.h"

#include "render/render.h"
#include "render/rendfont.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "screen.h"

#include "strformat.h"
#include "xmlfile.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// runs the body once the machine is in its reset phase, then ends the run
std::function<void (running_machine &)> g_body;

class bench_root : public driver_device
{
public:
	bench_root(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: driver_device(mconfig, mconfig.gamedrv().type, tag)
	{
	}

protected:
	void on_machine_reset() override
	{
		if (g_body)
			g_body(machine());
		g_body = nullptr;
		machine().request_exit();
	}
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(RENDERBENCH_ROOT, bench_root, "renderbench_root", "Render Benchmark System")

namespace {

void bench_config(machine_config &config, device_t &owner)
{
	config.set_current_device(&owner);
	auto &screen = dynamic_cast<screen_device &>(*config.add_device_by_type("screen", SCREEN, 0));
	screen.set_refresh_hz(60u).set_size(256, 224).set_visible_area(0, 255, 0, 223);
	config.set_current_device(nullptr);
}

game_driver const s_bench_driver{
	RENDERBENCH_ROOT, "0", "2026", "Bench", &bench_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "renderbench" };

// a view with the screen above a band of 200 lamps in 20 columns
std::string bench_layout()
{
	std::string text = "<vornlayout version=\"2\">\n"
			"<element name=\"lamp\"><rect><color red=\"1.0\" green=\"0.2\" blue=\"0.1\" /></rect></element>\n"
			"<view name=\"Bench\">\n"
			"<screen index=\"0\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"3\" /></screen>\n";
	for (int i = 0; i < 200; i++)
		text += util::string_format("<element ref=\"lamp\"><bounds x=\"%f\" y=\"%f\" width=\"0.15\" height=\"0.08\" /></element>\n",
				0.2f * float(i % 20), 3.0f + 0.1f * float(i / 20));
	text += "</view>\n</vornlayout>\n";
	return text;
}

void BM_BuildPrimitives(benchmark::State &state)
{
	emu_options options;
	options.assign_value("throttle", "0", OPTION_PRIORITY_CMDLINE);
	machine_config config(s_bench_driver, options);
	running_machine machine(config);

	g_body = [&state] (running_machine &machine)
	{
		render_manager &render = machine.render();
		std::string const text = bench_layout();
		xml_tree_node *const document = xml_tree_node::load_from_text(text.c_str(), nullptr);
		render_target *const target = render.create_target(*document, TARGET_FLAG_SINGLE_FILE);
		document->free_document();
		render.resolve_item_tags();
		target->set_size(1920, 1080, 1.0f);

		// the screen's frame quad
		bitmap_rgb32 frame(256, 224);
		frame.fill(0xff204060);
		render_texture *const texture = render.texture_alloc();
		texture->assign_bitmap(frame, frame.cliprect(), TEXFORMAT_RGB32);
		render_container &screen = *render.screen_containers().front();
		screen.clear_items();
		screen.draw_quad(0.0f, 0.0f, 1.0f, 1.0f, rgb_t(0xff, 0xff, 0xff, 0xff), texture, PRIMFLAG_SCREENTEX_MASK);

		// 300 characters of the user interface
		std::unique_ptr<render_font> font = render.create_font();
		render_container &ui = render.ui_container();
		ui.clear_items();
		for (int i = 0; i < 300; i++)
			ui.draw_char(0.02f + 0.032f * float(i % 30), 0.05f + 0.04f * float(i / 30), 0.035f, 1.0f, rgb_t(0xff, 0xff, 0xff, 0xff), *font, char32_t('A' + i % 26));

		for (int i = 0; i < 8; i++)
			target->build_primitives();

		std::size_t const before = allocation_count;
		u32 count = 0;
		for (auto _ : state)
		{
			primitive_list *const list = target->build_primitives();
			count = list->count();
			benchmark::DoNotOptimize(list);
		}
		state.counters["allocs/frame"] = benchmark::Counter(double(allocation_count - before) / double(std::max<benchmark::IterationCount>(state.iterations(), 1)));
		state.counters["primitives"] = benchmark::Counter(double(count));
		state.counters["views"] = benchmark::Counter(double(target->views().size()));

		render.destroy_target(target);
		render.release_texture(texture);
	};
	machine.run(true);
	if (g_body)
		state.SkipWithError("the machine did not reach its reset phase");
}
BENCHMARK(BM_BuildPrimitives)->Unit(benchmark::kMicrosecond);

} // anonymous namespace
