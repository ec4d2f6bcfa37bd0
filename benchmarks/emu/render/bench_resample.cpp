// High-quality resampling, one thread: enlarging 640 x 480 to 1920 x 1440
// (bilinear) and shrinking 1920 x 1440 to 640 x 480 (averaging).  The rate
// is destination pixels a second.

#include "render/rendutil.h"

#include <benchmark/benchmark.h>

namespace {

void fill_pattern(bitmap_argb32 &bitmap)
{
	for (s32 y = 0; y < bitmap.height(); y++)
		for (s32 x = 0; x < bitmap.width(); x++)
			bitmap.pix(y, x) = 0xff000000 | (u32(x * 7) << 16) | (u32(y * 13) << 8) | u32(x ^ y);
}

void resample(benchmark::State &state, int sw, int sh, int dw, int dh)
{
	bitmap_argb32 source(sw, sh), dest(dw, dh);
	fill_pattern(source);
	render_color const white{ 1.0f, 1.0f, 1.0f, 1.0f };
	for (auto _ : state)
	{
		resample_argb_hq(dest, source, white);
		benchmark::DoNotOptimize(dest.pix(dh / 2, dw / 2));
	}
	state.SetItemsProcessed(state.iterations() * s64(dw) * dh);
}

void BM_ResampleBilinear640To1920(benchmark::State &state) { resample(state, 640, 480, 1920, 1440); }
void BM_ResampleAverage1920To640(benchmark::State &state) { resample(state, 1920, 1440, 640, 480); }

BENCHMARK(BM_ResampleBilinear640To1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleAverage1920To640)->Unit(benchmark::kMillisecond);

} // anonymous namespace
