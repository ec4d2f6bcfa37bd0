// SVG screens, one thread: a 640 x 480 LCD-style picture of 40 keyed
// segments (rounded bars over a grey background, some overlapping), drawn
// with 20 keys on; and the cache rebuild a new size costs.  The rate is
// frames a second.

#include "screen.h"

#include "strformat.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Generates an SVG document in memory and times its rendering both at a steady size and just after
// a change of size. The renderer gets a bare pointer to the document's bytes, so each benchmark
// declares the string before the renderer and thereby keeps it alive longer. Setup stays outside
// the loop or under a paused timer.
std::string lcd_document()
{
	std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\">"
			"<rect x=\"0\" y=\"0\" width=\"640\" height=\"480\" fill=\"#8a9a80\"/>";
	for (int i = 0; i < 40; i++)
	{
		int const x = 20 + (i % 8) * 76, y = 30 + (i / 8) * 88;
		// Each key names two shapes: the bar of its own cell and the wedge of the cell before,
		// with cell 39 wrapping to seg0. The wedge starts 10 below the top of a bar 24 high, so
		// they overlap.
		text += util::string_format(
				"<rect x=\"%d\" y=\"%d\" width=\"70\" height=\"24\" rx=\"6\" fill=\"#20282a\" fill-opacity=\"0.8\"><title>seg%d</title></rect>"
				"<path d=\"M%d %d l30 50 l-12 10 z\" fill=\"#402010\"><title>seg%d</title></path>",
				x, y, i, x + 40, y + 10, (i + 1) % 40);
	}
	return text + "</svg>";
}

std::unique_ptr<svg_screen_renderer> make_renderer(std::string const &document)
{
	return std::make_unique<svg_screen_renderer>("lcd", reinterpret_cast<u8 const *>(document.data()), document.size());
}

void BM_SvgFrame20KeysOn(benchmark::State &state)
{
	std::string const document = lcd_document();
	auto renderer = make_renderer(document);
	for (int i = 0; i < 40; i += 2)
		renderer->set_key_state(util::string_format("seg%d", i), 1);
	bitmap_rgb32 bitmap(640, 480);
	pixel_rect const clip(0, 639, 0, 479);
	// An untimed first draw takes the cost of building the cache for this size.
	renderer->render(nullptr, bitmap, clip);
	for (auto _ : state)
	{
		renderer->render(nullptr, bitmap, clip);
		benchmark::DoNotOptimize(bitmap.pix(240, 320));
	}
	state.SetItemsProcessed(state.iterations());
	state.counters["cache_entries"] = double(renderer->cache_entries());
}

void BM_SvgRebuild640x480(benchmark::State &state)
{
	std::string const document = lcd_document();
	auto renderer = make_renderer(document);
	bitmap_rgb32 small(320, 240), large(640, 480);
	pixel_rect const clip(0, 639, 0, 479);
	for (auto _ : state)
	{
		state.PauseTiming();
		// Drawing at the small size makes the next draw a new size again; otherwise only the first
		// pass would rebuild.
		renderer->render(nullptr, small, clip);
		state.ResumeTiming();
		renderer->render(nullptr, large, clip);
		benchmark::DoNotOptimize(large.pix(240, 320));
	}
}

BENCHMARK(BM_SvgFrame20KeysOn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SvgRebuild640x480)->Unit(benchmark::kMillisecond);

} // anonymous namespace
