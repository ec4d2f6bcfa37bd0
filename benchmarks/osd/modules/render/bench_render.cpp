// The renderers' hot paths: the OpenGL upload conversions (one 640 x 480
// texture per iteration, per format) and a software renderer frame (a
// 544 x 466 RGB32 screen scaled to 1280 x 960 under 300 small alpha-blended
// UI quads).

#include "modules/render/drawgdi.h"
#include "modules/render/ogltexture.h"

#include "render/render.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Three benchmarks convert a 640 x 480 bitmap through run_conversion, each with its own source
// pattern and, where the format takes one, a lookup table. The fourth fills one primitive list and
// has the software renderer draw that same list into memory again and again. Sources, tables and
// the list are built before the timed loops, so only the conversion or the drawing is measured.
constexpr u32 WIDTH = 640;
constexpr u32 HEIGHT = 480;

// The caller must pair Pixel with texformat, as the source reaches the converter through an
// untyped pointer. It must hold WIDTH * HEIGHT pixels, because the rows follow each other without
// padding.
template <typename Pixel>
void run_conversion(benchmark::State &state, u32 texformat, std::vector<Pixel> const &source, rgb_t const *palette)
{
	ogl_texture_info texture;
	texture.rawwidth = WIDTH;
	texture.rawheight = HEIGHT;
	texture_info info;
	info.base = source.data();
	info.width = WIDTH;
	info.height = HEIGHT;
	info.rowpixels = WIDTH;
	info.palette = palette;
	std::vector<u32> dest(WIDTH * HEIGHT);
	for (auto _ : state)
	{
		ogl_convert_texture(texture, info, PRIMFLAG_TEXFORMAT(texformat), dest.data());
		// Letting the pointer escape and then clobbering memory makes the compiler treat the
		// stores to dest as observed; otherwise it could drop them.
		benchmark::DoNotOptimize(dest.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}

void BM_upload_palette16(benchmark::State &state)
{
	std::vector<u16> source(WIDTH * HEIGHT);
	// The product is taken before the mask, so indices stay within the 256 palette entries: i = 37
	// gives 259 & 0xff = 3.
	for (std::size_t i = 0; i < source.size(); ++i)
		source[i] = u16(i * 7 & 0xff);
	std::vector<rgb_t> palette(256);
	for (int i = 0; i < 256; ++i)
		palette[i] = rgb_t(u32(i * 0x010101));
	run_conversion(state, TEXFORMAT_PALETTE16, source, palette.data());
}
BENCHMARK(BM_upload_palette16);

void BM_upload_rgb32_tables(benchmark::State &state)
{
	std::vector<u32> source(WIDTH * HEIGHT);
	for (std::size_t i = 0; i < source.size(); ++i)
		source[i] = u32(i * 0x9e3779b1U);
	// Three tables of 256 stand end to end, one per colour byte, with entries already shifted into
	// place: tables[256 + 0x12] is 0x1200.
	std::vector<rgb_t> tables(768);
	for (int i = 0; i < 256; ++i)
	{
		tables[i] = rgb_t(u32(i));
		tables[256 + i] = rgb_t(u32(i) << 8);
		tables[512 + i] = rgb_t(u32(i) << 16);
	}
	run_conversion(state, TEXFORMAT_RGB32, source, tables.data());
}
BENCHMARK(BM_upload_rgb32_tables);

void BM_upload_yuy16(benchmark::State &state)
{
	std::vector<u16> source(WIDTH * HEIGHT);
	for (std::size_t i = 0; i < source.size(); ++i)
		source[i] = u16(i * 0x9e37U);
	run_conversion(state, TEXFORMAT_YUY16, source, nullptr);
}
BENCHMARK(BM_upload_yuy16);

void BM_software_frame(benchmark::State &state)
{
	std::vector<u32> screen(544 * 466);
	for (std::size_t i = 0; i < screen.size(); ++i)
		screen[i] = u32(i * 0x9e3779b1U) & 0xffffff;
	// The row length is even, so odd columns are opaque white and even ones fully transparent,
	// which gives the blend both extremes.
	std::vector<u32> glyph(16 * 16);
	for (std::size_t i = 0; i < glyph.size(); ++i)
		glyph[i] = (i & 1) ? 0xffffffff : 0x00000000;

	primitive_list list;
	auto const texcoords = [] (render_primitive &prim)
	{
		prim.texcoords.tl = { 0.0f, 0.0f };
		prim.texcoords.tr = { 1.0f, 0.0f };
		prim.texcoords.bl = { 0.0f, 1.0f };
		prim.texcoords.br = { 1.0f, 1.0f };
	};
	render_primitive &scr = *list.alloc(render_primitive::QUAD);
	scr.bounds = scr.full_bounds = render_bounds{ 0.0f, 0.0f, 1280.0f, 960.0f };
	scr.color = render_color{ 1.0f, 1.0f, 1.0f, 1.0f };
	scr.flags = PRIMFLAG_TEXFORMAT(TEXFORMAT_RGB32) | PRIMFLAG_BLENDMODE(BLENDMODE_NONE) | PRIMFLAG_SCREENTEX_MASK;
	scr.texture.base = screen.data();
	scr.texture.width = 544;
	scr.texture.height = 466;
	scr.texture.rowpixels = 544;
	texcoords(scr);
	list.append(scr);
	for (int i = 0; i < 300; ++i)
	{
		render_primitive &q = *list.alloc(render_primitive::QUAD);
		// Sixty quads go to a row: i = 299 lands in column 59 of row 4, at x = 1220 and y = 220,
		// so the last quad still ends inside the 1280 x 960 frame.
		float const x = float(40 + (i % 60) * 20), y = float(100 + (i / 60) * 30);
		q.bounds = q.full_bounds = render_bounds{ x, y, x + 12.0f, y + 20.0f };
		q.color = render_color{ 1.0f, 1.0f, 1.0f, 1.0f };
		q.flags = PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32) | PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA);
		q.texture.base = glyph.data();
		q.texture.width = q.texture.height = q.texture.rowpixels = 16;
		texcoords(q);
		list.append(q);
	}

	renderer_gdi renderer(nullptr);
	for (auto _ : state)
	{
		renderer.draw_into_buffer(&list, 1280, 960);
		benchmark::DoNotOptimize(renderer.buffer());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations());
	list.release_all();
}
BENCHMARK(BM_software_frame)->Unit(benchmark::kMillisecond);

} // anonymous namespace
