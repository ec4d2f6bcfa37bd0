// The graphics viewer's pages redrawn every frame, as they are while the
// machine runs: the graphics page with 4,096 8 x 8 tiles in view (at least
// 200 frames a second) and the tilemap page with a 512 x 512 map (at least
// 200 frames a second).

#include "front_end/ui/ui_harness.h"
#include "front_end/ui/gfx_test_system.h"

#include "gfxview.h"

#include <benchmark/benchmark.h>

namespace {

// the viewer open on the given page over a running machine
gfx_viewer &open_page(ui_test::ui_harness &h, int page)
{
	h.press(ITEM_ID_F4);
	gfx_viewer &viewer = *h.ui().find_stored<gfx_viewer>();
	while (viewer.page() != page)
		h.press(ITEM_ID_ENTER);
	h.machine().leave_pause();
	return viewer;
}

void BM_GraphicsPage4096Tiles(benchmark::State &state)
{
	gfx_test::tile_set tiles(4096);
	ui_test::ui_harness h;
	h.start(gfx_test::system(), false, 1024, 1280);
	gfx_viewer &viewer = open_page(h, 1);
	while (viewer.element().columns < 64)
		h.press(ITEM_ID_MINUS);
	h.frame();
	int const shown = (viewer.bitmap().width() / 9) * (viewer.bitmap().height() / 9);
	if (shown < 4096)
	{
		state.SkipWithError("fewer than 4,096 tiles in view");
		return;
	}
	for (auto _ : state)
		h.frame();
	state.counters["tiles"] = double(shown);
	state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GraphicsPage4096Tiles)->Unit(benchmark::kMillisecond);

void BM_TilemapPage512(benchmark::State &state)
{
	gfx_test::tile_set tiles(256, 64, 64);
	ui_test::ui_harness h;
	h.start(gfx_test::system(), false, 1024, 1024);
	gfx_viewer &viewer = open_page(h, 2);
	h.frame();
	if (viewer.bitmap().width() != 512)
	{
		state.SkipWithError("the map is not drawn whole");
		return;
	}
	for (auto _ : state)
		h.frame();
	state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TilemapPage512)->Unit(benchmark::kMillisecond);

} // anonymous namespace
