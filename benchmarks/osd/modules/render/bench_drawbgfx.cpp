// The bgfx renderer's frame over the no-op kit: a list of 1,000 untextured
// quads, 1,000 glyph quads from the atlas and 100 lines, batched and drawn
// (the kit's frame included), with the atlas already built.  The counter
// "atlas_uploads" is the number of atlas uploads of one more frame of the
// same list, which should be 0.

#include "osd/sdl/sdl_machine_fixture.h"

#include "osd/modules/render/sized_window.h"

#include "modules/render/drawbgfx.h"
#include "modules/render/kit/kit_trace.h"

#include "render/render.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_bgfx_frame_of_quads_glyphs_and_lines(benchmark::State &state)
{
	// 64 glyphs of 8 x 16, as a UI font gives them
	std::vector<std::vector<u32>> glyphs(64, std::vector<u32>(8 * 16, 0xffffffff));
	primitive_list list;
	auto const add = [&] (render_primitive::primitive_type type, float x, float y, u32 flags) -> render_primitive &
	{
		render_primitive &prim = *list.alloc(type);
		prim.bounds = prim.full_bounds = render_bounds{ x, y, x + 8, y + 16 };
		prim.color = render_color{ 1.0f, 1.0f, 1.0f, 1.0f };
		prim.flags = flags;
		prim.width = 1.0f;
		prim.texcoords = quad_texcoords{ { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
		list.append(prim);
		return prim;
	};
	u32 const alpha = 1 << PRIMFLAG_BLENDMODE_SHIFT;
	for (int i = 0; i < 1000; ++i)
		add(render_primitive::QUAD, float(i % 100) * 10, float(i / 100) * 20, alpha);
	for (int i = 0; i < 1000; ++i)
	{
		render_primitive &glyph = add(render_primitive::QUAD, float(i % 100) * 10, 300 + float(i / 100) * 20,
				alpha | PRIMFLAG_PACKABLE | (TEXFORMAT_ARGB32 << PRIMFLAG_TEXFORMAT_SHIFT));
		glyph.texture.base = glyphs[i % glyphs.size()].data();
		glyph.texture.width = 8;
		glyph.texture.height = 16;
		glyph.texture.rowpixels = 8;
	}
	for (int i = 0; i < 100; ++i)
		add(render_primitive::LINE, float(i) * 10, 600, alpha);

	sdltest::sdl_machine_run run;
	run.options().assign_value("video", "none", OPTION_PRIORITY_CMDLINE);
	run.options().assign_value("bgfx_path", VORN_BGFX_DIR, OPTION_PRIORITY_CMDLINE);
	run.run([&] (running_machine &machine)
	{
		auto window = std::make_shared<vorn_test::sized_window>(machine, 0, 1024, 768);
		auto renderer = std::make_unique<renderer_bgfx>(window);
		if (renderer->create())
		{
			state.SkipWithError("the renderer did not start");
			return;
		}
		window->set_pending_primlist(&list);
		renderer->render_frame(0);   // builds the atlas

		for (auto _ : state)
			renderer->render_frame(0);

		bgfx::trace::start();
		renderer->render_frame(0);
		std::size_t uploads = 0;
		for (bgfx::trace::record const &record : bgfx::trace::calls())
			uploads += (record.what == bgfx::trace::call::update_texture) ? 1 : 0;
		bgfx::trace::stop();
		state.counters["atlas_uploads"] = double(uploads);
		state.counters["lists_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);

		window->set_pending_primlist(nullptr);
		renderer.reset();
		renderer_bgfx_stop();
	});
	list.release_all();
}
BENCHMARK(BM_bgfx_frame_of_quads_glyphs_and_lines)->Unit(benchmark::kMicrosecond);

} // anonymous namespace
