// Pixel buffer hot paths: row fills and per-pixel writes through pix().

#include "bitmap.h"

#include <benchmark/benchmark.h>


namespace {

// Times whole-bitmap fills and single-pixel writes on 640 by 480 bitmaps built once outside the
// timed loops. The value written changes on every pass, and throughput counts pixels.
void bm_fill_rgb32(benchmark::State &state)
{
	bitmap_rgb32 bitmap(640, 480, 16, 16);
	std::uint32_t value = 0xff102030;
	for (auto _ : state)
	{
		bitmap.fill(value++);
		benchmark::DoNotOptimize(bitmap.pix(0, 0));
	}
	state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(bm_fill_rgb32);

void bm_plot_pixels_ind16(benchmark::State &state)
{
	bitmap_ind16 bitmap(640, 480, 16, 16);
	std::uint16_t pen = 0;
	for (auto _ : state)
	{
		for (std::int32_t y = 0; y < 480; y++)
			for (std::int32_t x = 0; x < 640; x++)
				bitmap.pix(y, x) = std::uint16_t(pen + x);
		pen++;
		// Makes the compiler treat the pixels as read here, so it cannot drop stores that the next
		// pass overwrites.
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(bm_plot_pixels_ind16);

} // anonymous namespace
