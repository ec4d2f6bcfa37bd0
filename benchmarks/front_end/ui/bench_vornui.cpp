// The UI's frame: the main menu open, and a menu of 10,000 entries scrolled
// by the wheel every frame (drawing and event handling).  The aims are 5,000
// and 100 frames a second.

#include "front_end/ui/ui_harness.h"

#include "menu.h"

#include <benchmark/benchmark.h>

namespace {

class long_menu : public ui::menu
{
public:
	long_menu(vorn_ui_manager &ui, render_container &container) : ui::menu(ui, container) { }

protected:
	void populate(float &extra_top, float &extra_bottom) override
	{
		for (int i = 0; i < 10000; ++i)
			add_item(util::string_format("Entry number %d", i), util::string_format("%d", i * 7), 0, reinterpret_cast<void *>(std::uintptr_t(i + 1)));
	}
	void handle(ui::menu_action const *action) override { }
};

void BM_FrameWithMainMenu(benchmark::State &state)
{
	ui_test::ui_harness h;
	h.start(ui_test::test_system());
	h.press(ITEM_ID_TAB);
	render_container &container = h.container();
	for (auto _ : state)
		h.ui().frame_update_and_draw(container);
	state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameWithMainMenu);

void BM_FrameWithTenThousandEntries(benchmark::State &state)
{
	ui_test::ui_harness h;
	h.start(ui_test::test_system());
	ui::menu::push_new_menu<long_menu>(h.ui(), h.container());
	h.ui().activate_menu_ui();
	h.frame();
	render_container &container = h.container();
	ui_input_manager &input = h.machine().ui_input();
	for (auto _ : state)
	{
		input.queue_mouse_wheel(h.target, 320, 240, -120, 3);
		h.ui().frame_update_and_draw(container);
	}
	state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameWithTenThousandEntries);

} // anonymous namespace
