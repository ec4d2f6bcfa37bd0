// The bgfx renderer's building blocks on their hot paths: packing the
// atlas, converting screen textures to BGRA8 on the processor (beside the
// OpenGL renderer's conversion of the same palette bitmap) and decoding
// YUY16.

#include "modules/render/bgfx/screen_texture.h"
#include "modules/render/bgfx/texturepacker.h"
#include "modules/render/kit/bgfx.h"
#include "modules/render/ogltexture.h"

#include "render/render.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr u32 WIDTH = 512;
constexpr u32 HEIGHT = 424;

// the kit on its no-op back end while a benchmark runs; its blocks are
// freed by handing them to a call
class noop_kit
{
public:
	noop_kit()
	{
		bgfx::Init init;
		init.type = bgfx::RendererType::Noop;
		bgfx::init(init);
	}
	~noop_kit() { bgfx::shutdown(); }
	static void release(bgfx::Memory const *memory) { bgfx::updateTexture2D(bgfx::TextureHandle{}, 0, 0, 0, 0, 1, 1, memory); }
};

std::vector<u16> palette_bitmap()
{
	std::vector<u16> source(WIDTH * HEIGHT);
	for (std::size_t i = 0; i < source.size(); ++i)
		source[i] = u16(i * 7 & 0xff);
	return source;
}

std::vector<rgb_t> grey_palette()
{
	std::vector<rgb_t> palette(256);
	for (int i = 0; i < 256; ++i)
		palette[i] = rgb_t(u32(i * 0x010101));
	return palette;
}

void BM_atlas_pack_1000_sources(benchmark::State &state)
{
	// 1,000 sources of 1 x 1 to 32 x 32 in a fixed pseudo-random mix
	std::vector<atlas_source> sources;
	u32 seed = 12345;
	for (u32 i = 0; i < 1000; ++i)
	{
		seed = seed * 1664525 + 1013904223;
		std::int32_t const width = std::int32_t((seed >> 8) % 32 + 1);
		std::int32_t const height = std::int32_t((seed >> 20) % 32 + 1);
		sources.push_back(atlas_source{ i + 1, 0x30, width, height, width, nullptr, nullptr });
	}
	atlas_packer packer;
	std::vector<std::vector<atlas_entry>> bins;
	for (auto _ : state)
	{
		bool const packed = packer.pack(sources, bins, 1024);
		benchmark::DoNotOptimize(packed);
	}
	state.SetItemsProcessed(state.iterations());
	state.counters["bins"] = double(bins.size());
}
BENCHMARK(BM_atlas_pack_1000_sources)->Unit(benchmark::kMicrosecond);

void BM_texture_to_bgra_palette16(benchmark::State &state)
{
	noop_kit kit;
	std::vector<u16> const source = palette_bitmap();
	std::vector<rgb_t> const palette = grey_palette();
	for (auto _ : state)
	{
		bgfx::Memory const *const memory = texture_to_bgra(0x10, WIDTH, HEIGHT, WIDTH, palette.data(), source.data());
		benchmark::DoNotOptimize(memory->data);
		benchmark::ClobberMemory();
		noop_kit::release(memory);
	}
	state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(BM_texture_to_bgra_palette16);

// the OpenGL renderer's conversion of the same bitmap, for comparison
void BM_opengl_convert_palette16(benchmark::State &state)
{
	std::vector<u16> const source = palette_bitmap();
	std::vector<rgb_t> const palette = grey_palette();
	ogl_texture_info texture;
	texture.rawwidth = WIDTH;
	texture.rawheight = HEIGHT;
	texture_info info;
	info.base = source.data();
	info.width = WIDTH;
	info.height = HEIGHT;
	info.rowpixels = WIDTH;
	info.palette = palette.data();
	std::vector<u32> dest(WIDTH * HEIGHT);
	for (auto _ : state)
	{
		ogl_convert_texture(texture, info, PRIMFLAG_TEXFORMAT(TEXFORMAT_PALETTE16), dest.data());
		benchmark::DoNotOptimize(dest.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(BM_opengl_convert_palette16);

void BM_texture_to_bgra_yuy16(benchmark::State &state)
{
	noop_kit kit;
	std::vector<u16> source(WIDTH * HEIGHT);
	for (std::size_t i = 0; i < source.size(); ++i)
		source[i] = u16(i * 0x9e37);
	for (auto _ : state)
	{
		bgfx::Memory const *const memory = texture_to_bgra(0x40, WIDTH, HEIGHT, WIDTH, nullptr, source.data());
		benchmark::DoNotOptimize(memory->data);
		benchmark::ClobberMemory();
		noop_kit::release(memory);
	}
	state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(BM_texture_to_bgra_yuy16);

} // anonymous namespace
