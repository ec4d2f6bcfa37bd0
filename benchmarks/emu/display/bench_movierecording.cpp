// One AVI movie frame at 640 x 480: a 640 x 480 rgb32 screen drawn bilinear
// through the software rasteriser into the snapshot bitmap, then appended
// to the movie with the frame's 800 stereo samples at 48 kHz and 60 Hz.
// The movie goes to a scratch file that is started afresh (outside the
// timing) every 200 frames.  The rate is frames a second.

#include "display/rendersw.h"
#include "render/render.h"

#include "aviio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

avi_movie_info movie_info()
{
	avi_movie_info info;
	info.video_timescale = 60000;
	info.video_sampletime = 1000;
	info.video_width = 640;
	info.video_height = 480;
	info.video_depth = 24;
	info.audio_timescale = 48000;
	info.audio_sampletime = 1;
	info.audio_channels = 2;
	info.audio_samplebits = 16;
	info.audio_samplerate = 48000;
	return info;
}

void BM_AviFrameBilinear640x480(benchmark::State &state)
{
	std::vector<u32> screen(640 * 480);
	for (s32 y = 0; y < 480; y++)
		for (s32 x = 0; x < 640; x++)
			screen[y * 640 + x] = 0xff000000 | (u32(x * 7) << 16) | (u32(y * 13) << 8) | u32(x ^ y);
	primitive_list list;
	render_primitive &prim = *list.alloc(render_primitive::QUAD);
	prim.bounds = { 0.0f, 0.0f, 640.0f, 480.0f };
	prim.color = { 1.0f, 1.0f, 1.0f, 1.0f };
	prim.flags = PRIMFLAG_TEXFORMAT(TEXFORMAT_RGB32) | PRIMFLAG_BLENDMODE(BLENDMODE_NONE) | PRIMFLAG_SCREENTEX_MASK | PRIMFLAG_TYPE_QUAD;
	prim.texture.base = screen.data();
	prim.texture.rowpixels = 640;
	prim.texture.width = 640;
	prim.texture.height = 480;
	prim.texcoords = render_orientation_texcoords[0];
	list.append(prim);

	bitmap_rgb32 snapshot(640, 480);
	std::vector<s16> sound(800 * 2, 100);
	std::string const path = "/tmp/vorn_bench_movie_" + std::to_string(getpid()) + ".avi";
	avi_file::ptr avi;
	int frames = 0;
	for (auto _ : state)
	{
		if (!avi || frames == 200)
		{
			state.PauseTiming();
			avi.reset();
			if (avi_file::create_file(path, movie_info(), avi) != avi_file::error::NONE)
			{
				state.SkipWithError("cannot create the movie");
				break;
			}
			frames = 0;
			state.ResumeTiming();
		}
		list.acquire_lock();
		snapshot_rasteriser_bilinear::draw_primitives(list, &snapshot.pix(0), 640, 480, snapshot.rowpixels());
		list.release_lock();
		if (avi->append_rgb_frame(snapshot) != avi_file::error::NONE
			|| avi->append_sound(0, &sound[0], 800, 1) != avi_file::error::NONE
			|| avi->append_sound(1, &sound[1], 800, 1) != avi_file::error::NONE)
		{
			state.SkipWithError("append failed");
			break;
		}
		frames++;
	}
	// after the timed loop
	avi.reset();
	std::remove(path.c_str());
	state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_AviFrameBilinear640x480)->Unit(benchmark::kMicrosecond);

} // anonymous namespace
