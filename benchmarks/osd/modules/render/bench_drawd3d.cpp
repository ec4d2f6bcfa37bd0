// The Direct3D 9 renderer's batch builder over a device in memory: a frame
// of 40,962 untextured quads and 1,000 lines turned into vertices in the
// dynamic buffer and drawn as batches (one flush falls in the middle, as
// the quads alone need more than one buffer).  Items are vertices.

#include "osd/modules/render/d3d_stub.h"

#include <benchmark/benchmark.h>

namespace {

void BM_d3d9_build_batches(benchmark::State &state)
{
	d3dstub::fixture f;
	f.log.record_calls = false;
	if (f.renderer->create() || f.renderer->render_frame(0) != 0)
	{
		state.SkipWithError("the stand-in device did not start");
		return;
	}

	for (int i = 0; i < 40962; i++)
	{
		float const x = float(i % 256) * 2.5f;
		float const y = float(i / 256) * 3.0f;
		render_primitive &quad = f.add_quad(x, y, x + 2.0f, y + 2.5f, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
		quad.color = { 0.75f, 1.0f, 0.5f, 0.25f };
	}
	for (int i = 0; i < 1000; i++)
		f.add_line(float(i % 640), 0.0f, float((i * 7) % 640), 480.0f, 1.0f, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));

	std::int64_t const vertices_per_frame = 40962 * 4 + 1000 * 4;
	for (auto _ : state)
	{
		f.renderer->build_batches(f.list);
		f.renderer->flush_batches();
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * vertices_per_frame);
}
BENCHMARK(BM_d3d9_build_batches)->Unit(benchmark::kMillisecond);

} // anonymous namespace
