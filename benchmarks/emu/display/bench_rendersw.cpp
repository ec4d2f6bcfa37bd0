// The software rasteriser, one thread: a frame of one rgb32 screen quad
// (a 320 x 240 screen enlarged to fill 640 x 480) under 300 argb32 text
// characters blended with "alpha" (16 x 32 glyphs drawn 12 x 24), into a
// 640 x 480 destination, point-sampled and bilinear.  The rate is frames a
// second.

#include "display/rendersw.h"
#include "render/render.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Builds one fixed list of primitives and times how fast a rasteriser, given as a template
// argument, draws it. The constructor fills the source pixels and queues the quads, which point
// straight into the scene's own vectors, so those must not be resized afterwards. The timed loop
// only locks, draws and unlocks the list; nothing is rebuilt between frames.
struct frame_scene
{
	frame_scene()
	{
		for (s32 y = 0; y < 240; y++)
			for (s32 x = 0; x < 320; x++)
				screen[y * 320 + x] = 0xff000000 | (u32(x * 7) << 16) | (u32(y * 13) << 8) | u32(x ^ y);
		// Each glyph mixes three alpha cases: clear where (x + y) % 5 is below 2, otherwise opaque
		// in columns 4 to 11 and 0x80 outside them.
		for (s32 y = 0; y < 32; y++)
			for (s32 x = 0; x < 16; x++)
				glyph[y * 16 + x] = (((x + y) % 5) < 2) ? 0x00ffffff : ((x > 3 && x < 12) ? 0xffffffff : 0x80ffffff);

		auto add_quad = [this] (float x0, float y0, float x1, float y1, u32 flags, void const *base, u32 w, u32 h)
		{
			render_primitive &prim = *list.alloc(render_primitive::QUAD);
			prim.bounds = { x0, y0, x1, y1 };
			prim.color = { 1.0f, 1.0f, 1.0f, 1.0f };
			prim.flags = flags | PRIMFLAG_TYPE_QUAD;
			prim.texture.base = base;
			prim.texture.rowpixels = w;
			prim.texture.width = w;
			prim.texture.height = h;
			prim.texcoords = render_orientation_texcoords[0];
			list.append(prim);
		};
		// Queued first so that the characters land on top of it.
		add_quad(0.0f, 0.0f, 640.0f, 480.0f, PRIMFLAG_TEXFORMAT(TEXFORMAT_RGB32) | PRIMFLAG_BLENDMODE(BLENDMODE_NONE) | PRIMFLAG_SCREENTEX_MASK, screen.data(), 320, 240);
		// Six rows of 50: the last, i = 299, covers (608, 420) to (620, 444), still inside the
		// destination.
		for (int i = 0; i < 300; i++)
		{
			float const x = float((i % 50) * 12 + 20);
			float const y = float((i / 50) * 24 + 300);
			add_quad(x, y, x + 12.0f, y + 24.0f, PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32) | PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA), glyph.data(), 16, 32);
		}
	}

	std::vector<u32> screen = std::vector<u32>(320 * 240);
	std::vector<u32> glyph = std::vector<u32>(16 * 32);
	std::vector<u32> dest = std::vector<u32>(640 * 480);
	primitive_list list;
};

template <typename Raster>
void draw_frame(benchmark::State &state)
{
	frame_scene scene;
	for (auto _ : state)
	{
		scene.list.acquire_lock();
		Raster::draw_primitives(scene.list, scene.dest.data(), 640, 480, 640);
		scene.list.release_lock();
		// Using a pixel of the result keeps the drawing from being optimised away.
		benchmark::DoNotOptimize(scene.dest[240 * 640 + 320]);
	}
	state.SetItemsProcessed(state.iterations());
}

void BM_RasteriseFramePoint(benchmark::State &state) { draw_frame<snapshot_rasteriser_point>(state); }
void BM_RasteriseFrameBilinear(benchmark::State &state) { draw_frame<snapshot_rasteriser_bilinear>(state); }

BENCHMARK(BM_RasteriseFramePoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RasteriseFrameBilinear)->Unit(benchmark::kMicrosecond);

} // anonymous namespace
