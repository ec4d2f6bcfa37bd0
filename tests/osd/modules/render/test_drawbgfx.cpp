// The bgfx renderer over the no-op kit: what a primitive list becomes in
// kit calls (batches, the atlas, lines, lone textures, screens), the start
// check and its messages, the window size table, and the slider list.  The
// window is a stand-in of the test's, without a host window, so the kit
// starts on its no-op back end; the shaders, effects and chains are the
// build's own (<build>/bgfx).

#include "osd/sdl/sdl_machine_fixture.h"

#include "osd/modules/render/sized_window.h"

#include "modules/render/drawbgfx.h"
#include "modules/render/bgfx/effect.h"
#include "modules/render/bgfx/effectmanager.h"
#include "modules/render/bgfx/target.h"
#include "modules/render/bgfx/targetmanager.h"
#include "modules/render/kit/kit_trace.h"

#include "render/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

using bgfx::trace::call;
using bgfx::trace::record;

using test_window = vorn_test::sized_window;

// Blend mode number 1 set in its field of the flags. The tests below expect it to select the
// gui_blend program, while flags of 0 select gui_opaque, so the two make neighbouring quads differ
// in mode.
constexpr u32 BLEND_ALPHA = 1 << PRIMFLAG_BLENDMODE_SHIFT;
constexpr u32 ARGB32 = TEXFORMAT_ARGB32 << PRIMFLAG_TEXFORMAT_SHIFT;
constexpr u32 RGB32 = TEXFORMAT_RGB32 << PRIMFLAG_TEXFORMAT_SHIFT;

// the primitives of one frame, built by hand
class frame
{
public:
	// The references that quad(), textured() and line() return point into this list, so they are
	// good only while the frame lives.
	~frame() { m_list.release_all(); }

	// Fills a white quad without a texture and appends it at once. The returned reference is the
	// primitive in the list, so a caller may still change it until the frame is drawn; textured()
	// relies on that.
	render_primitive &quad(float x0, float y0, float x1, float y1, u32 flags = 0)
	{
		render_primitive &prim = *m_list.alloc(render_primitive::QUAD);
		prim.bounds = prim.full_bounds = render_bounds{ x0, y0, x1, y1 };
		prim.color = render_color{ 1.0f, 1.0f, 1.0f, 1.0f };
		prim.flags = flags;
		// The corners run along the top edge and then along the bottom one, which shows the
		// texture unturned.
		prim.texcoords = quad_texcoords{ { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
		m_list.append(prim);
		return prim;
	}

	render_primitive &textured(float x0, float y0, float x1, float y1, void const *base, u32 width, u32 height, u32 flags)
	{
		render_primitive &prim = quad(x0, y0, x1, y1, flags);
		prim.texture.base = base;
		prim.texture.width = width;
		prim.texture.height = height;
		// The rows have no padding, so a buffer of width x height pixels is enough.
		prim.texture.rowpixels = width;
		prim.texture.seqid = 1;
		// The buffer's address serves as the identity: two quads over one buffer are the same
		// texture to the renderer, and two buffers are two textures even with equal pixels. With
		// the sequence number fixed at 1, a second draw of the same frame brings nothing new to
		// upload.
		prim.texture.unique_id = reinterpret_cast<std::uintptr_t>(base);
		// All bits set, a value no buffer address takes here, so it cannot match the identity of
		// another texture in the list.
		prim.texture.old_id = ~u64(0);
		return prim;
	}

	render_primitive &line(float x0, float y0, float x1, float y1, float width)
	{
		render_primitive &prim = *m_list.alloc(render_primitive::LINE);
		prim.bounds = prim.full_bounds = render_bounds{ x0, y0, x1, y1 };
		prim.color = render_color{ 1.0f, 1.0f, 1.0f, 1.0f };
		prim.width = width;
		m_list.append(prim);
		return prim;
	}

	primitive_list &list() { return m_list; }

private:
	primitive_list m_list;
};

// Picks the recorded kit calls of one kind, copied in the order they were made. draw() starts the
// record anew, so the result covers the last draw alone, and the copies stay usable after a later
// draw.
std::vector<record> calls_of(call what)
{
	std::vector<record> result;
	for (record const &r : bgfx::trace::calls())
		if (r.what == what)
			result.push_back(r);
	return result;
}

// the machine, a bgfx renderer on a test window, and the kit stopped after
class bgfx_renderer_run
{
public:
	bgfx_renderer_run()
	{
		// The options are set before the machine runs. A test may assign the same option again
		// ahead of go(), at the same priority, and its later value counts; the test without a
		// chain does so.
		m_run.options().assign_value("video", "none", OPTION_PRIORITY_CMDLINE);
		m_run.options().assign_value("bgfx_path", VORN_BGFX_DIR, OPTION_PRIORITY_CMDLINE);
		m_run.options().assign_value("bgfx_screen_chains", "unfiltered", OPTION_PRIORITY_CMDLINE);
	}

	sdl_options &options() { return m_run.options(); }
	sdltest::sdl_machine_run &run() { return m_run; }

	// Runs the body inside a running machine with a created renderer. A failed ASSERT in the body
	// leaves only that lambda, so the teardown after it still takes place. Tests that expect the
	// start or the creation to fail call run() directly, because this method expects both to
	// succeed.
	void go(std::function<void (running_machine &, renderer_bgfx &, test_window &)> body, int index = 0)
	{
		EXPECT_EQ(0, m_run.run([&] (running_machine &machine)
		{
			// Declared before the renderer, so the window outlives it.
			auto window = std::make_shared<test_window>(machine, index, 640, 480);
			auto renderer = std::make_unique<renderer_bgfx>(window);
			// create() returns true for a failure and false for success.
			EXPECT_FALSE(renderer->create());
			body(machine, *renderer, *window);
			// The order matters: the record ends first, so calls made by the teardown stay out of
			// it, then the renderer lets go of its kit objects while the kit still runs, and the
			// kit stops last.
			bgfx::trace::stop();
			renderer.reset();
			renderer_bgfx_stop();
		}));
	}

private:
	sdltest::sdl_machine_run m_run;
};

// one frame of the list through the renderer, with the kit calls recorded
void draw(renderer_bgfx &renderer, test_window &window, frame &f)
{
	// The window borrows the list for this one call. The pointer is cleared afterwards because the
	// frame, and its list with it, may be gone before the window is.
	window.set_pending_primlist(&f.list());
	bgfx::trace::start();
	renderer.render_frame(0);
	window.set_pending_primlist(nullptr);
}

// Looks the effect up through the renderer's own manager, so the handle can be compared with the
// one a submit recorded.
bgfx::ProgramHandle program_of(running_machine &machine, renderer_bgfx &renderer, char const *name)
{
	shader_effect *const effect = renderer.effects()->effect(machine.options(), name);
	return effect ? effect->program() : bgfx::ProgramHandle{};
}


TEST(bgfx_batching, quads_of_one_blend_mode_are_one_draw_and_a_mode_change_splits_it)
{
	bgfx_renderer_run run;
	run.go([] (running_machine &machine, renderer_bgfx &renderer, test_window &window)
	{
		frame one;
		// The quads lie at x = 0, 10 and 20 and do not touch: sharing a blend mode is enough to
		// join them, their positions play no part.
		for (int i = 0; i < 3; ++i)
			one.quad(10.0f * i, 0, 10.0f * i + 5, 5, BLEND_ALPHA);
		draw(renderer, window, one);
		std::vector<record> const submits = calls_of(call::submit);
		ASSERT_EQ(1U, submits.size());
		EXPECT_EQ(program_of(machine, renderer, "gui_blend").idx, submits[0].handle);
		std::vector<record> const buffers = calls_of(call::set_vertex_buffer);
		ASSERT_EQ(1U, buffers.size());
		// The recorded vertex count: 3 quads x 6 vertices, two separate triangles for each quad,
		// make 18.
		EXPECT_EQ(18U, buffers[0].args[1]);

		frame two;
		// Two quads that differ in nothing but position and blend mode, so the mode alone causes
		// the second draw. The draws must come in list order.
		two.quad(0, 0, 5, 5, 0);
		two.quad(10, 0, 15, 5, BLEND_ALPHA);
		draw(renderer, window, two);
		std::vector<record> const split = calls_of(call::submit);
		ASSERT_EQ(2U, split.size());
		EXPECT_EQ(program_of(machine, renderer, "gui_opaque").idx, split[0].handle);
		EXPECT_EQ(program_of(machine, renderer, "gui_blend").idx, split[1].handle);
	});
}

TEST(bgfx_batching, a_texture_too_large_for_the_atlas_is_drawn_alone_with_its_own)
{
	bgfx_renderer_run run;
	run.go([] (running_machine &machine, renderer_bgfx &renderer, test_window &window)
	{
		std::vector<u32> pixels(129 * 16, 0xff00ff00);
		frame f;
		f.quad(0, 0, 5, 5, BLEND_ALPHA);
		// Flagged as packable, yet its 129 columns keep it out of the atlas. It has the blend mode
		// of the quads around it, so a split can come only from the change of texture.
		f.textured(0, 0, 129, 16, pixels.data(), 129, 16, ARGB32 | PRIMFLAG_PACKABLE | BLEND_ALPHA);
		f.quad(0, 10, 5, 15, BLEND_ALPHA);
		draw(renderer, window, f);

		// The second primitive of the list is the large texture; its hash must have no entry in
		// the atlas map.
		EXPECT_EQ(0U, renderer.atlas_map().count(renderer_bgfx::texture_hash(*f.list().first()->next())));
		std::vector<record> const created = calls_of(call::create_texture);
		ASSERT_EQ(1U, created.size());
		EXPECT_EQ(129U, created[0].args[0]);
		EXPECT_EQ(16U, created[0].args[1]);
		// the white quad, the texture alone, the white quad
		std::vector<record> const submits = calls_of(call::submit);
		// The two white quads share texture and mode but are not joined across the large one,
		// since that would change the drawing order.
		ASSERT_EQ(3U, submits.size());
		std::vector<record> const textures = calls_of(call::set_texture);
		ASSERT_EQ(3U, textures.size());
		// The middle draw binds the texture just created.
		EXPECT_EQ(created[0].handle, textures[1].handle);
		// Six vertices are one quad, so no batch took in a neighbour.
		for (record const &buffer : calls_of(call::set_vertex_buffer))
			EXPECT_EQ(6U, buffer.args[1]);
	});
}

TEST(bgfx_batching, a_screen_without_a_chain_is_drawn_from_a_one_use_texture)
{
	bgfx_renderer_run run;
	// Replaces the "unfiltered" chain set by the constructor; it has to happen before go() starts
	// the machine.
	run.options().assign_value("bgfx_screen_chains", "none", OPTION_PRIORITY_CMDLINE);
	run.go([] (running_machine &machine, renderer_bgfx &renderer, test_window &window)
	{
		std::vector<u32> pixels(256 * 192, 0xff2020ff);
		frame f;
		f.textured(0, 0, 640, 480, pixels.data(), 256, 192, RGB32 | PRIMFLAG_SCREENTEX_MASK);
		draw(renderer, window, f);

		std::vector<record> const submits = calls_of(call::submit);
		ASSERT_EQ(1U, submits.size());
		EXPECT_EQ(program_of(machine, renderer, "screen_opaque").idx, submits[0].handle);
		std::vector<record> created;
		// Other textures may be created in the same frame, so the screen's is found by its size
		// and format.
		for (record const &r : calls_of(call::create_texture))
			if (r.args[0] == 256 && r.args[1] == 192 && r.args[2] == bgfx::TextureFormat::BGRA8)
				created.push_back(r);
		// Guards the back() below, which needs at least one element.
		ASSERT_FALSE(created.empty());
		std::vector<record> const destroyed = calls_of(call::destroy_texture);
		// The same handle is destroyed within the recorded frame, which is what makes the texture
		// a one-use one.
		EXPECT_TRUE(std::any_of(destroyed.begin(), destroyed.end(), [&] (record const &r) { return r.handle == created.back().handle; }));
	});
}

TEST(bgfx_batching, a_screen_with_a_chain_is_drawn_from_its_output_and_lists_its_sliders)
{
	bgfx_renderer_run run;
	run.go([] (running_machine &machine, renderer_bgfx &renderer, test_window &window)
	{
		std::vector<u32> pixels(256 * 192, 0xff2020ff);
		frame f;
		f.textured(0, 0, 640, 480, pixels.data(), 256, 192, RGB32 | PRIMFLAG_SCREENTEX_MASK);
		// Drawn twice, and the submits counted below are those of the second draw alone.
		draw(renderer, window, f);
		draw(renderer, window, f);

		bgfx_target *const output = renderer.targets()->find_target(0, "output");
		ASSERT_NE(nullptr, output);
		// The chain's output has the width of the window, 640, and not the 256 of the screen's
		// bitmap.
		EXPECT_EQ(640U, output->width());
		// the conversion pass, the chain's copy, the screen quad
		std::vector<record> const submits = calls_of(call::submit);
		ASSERT_EQ(3U, submits.size());
		EXPECT_EQ(program_of(machine, renderer, "screen_opaque").idx, submits[2].handle);
		// The kit runs its views in ascending order, so the chain's copy needs a lower view than
		// the quad that reads the result.
		EXPECT_LT(submits[1].view, submits[2].view);

		// The flag stays up until the slider list is fetched and drops with that fetch, so the
		// three lines must keep this order.
		EXPECT_TRUE(renderer.has_slider_changes());
		std::vector<menu_entry> const sliders = renderer.slider_list();
		EXPECT_FALSE(renderer.has_slider_changes());
		ASSERT_FALSE(sliders.empty());
		EXPECT_EQ("Window 0, Screen 0 Effect:", sliders[0].text);
		std::string text;
		// SLIDER_NOCHANGE asks for the text of the current value without moving the slider; the
		// answer is the name of the chain in use.
		static_cast<ui_slider *>(sliders[0].ref)->adjust(&text, SLIDER_NOCHANGE);
		EXPECT_EQ("unfiltered", text);
	});
}

TEST(bgfx_batching, a_batch_the_kit_has_no_vertices_for_is_skipped)
{
	bgfx_renderer_run run;
	run.go([] (running_machine &machine, renderer_bgfx &renderer, test_window &window)
	{
		// 60,000 quads of one mode need more vertices than a kit frame holds;
		// the next run of another mode still fits
		frame f;
		for (int i = 0; i < 60000; ++i)
			f.quad(0, 0, 1, 1, BLEND_ALPHA);
		f.quad(0, 0, 5, 5, 0);
		draw(renderer, window, f);
		std::vector<record> const submits = calls_of(call::submit);
		// The 360,000 vertices (60,000 x 6) are dropped as a whole, not drawn in part, and the
		// smaller batch behind them is still submitted.
		ASSERT_EQ(1U, submits.size());
		EXPECT_EQ(program_of(machine, renderer, "gui_opaque").idx, submits[0].handle);
		// The skipped batch does not keep the frame from being ended.
		EXPECT_EQ(1U, calls_of(call::frame).size());
	});
}

TEST(bgfx_atlas, packs_once_for_new_textures_and_every_frame_with_the_white_entry_alone)
{
	bgfx_renderer_run run;
	run.go([] (running_machine &machine, renderer_bgfx &renderer, test_window &window)
	{
		frame plain;
		plain.quad(0, 0, 5, 5);
		draw(renderer, window, plain);
		draw(renderer, window, plain);
		// The pack count adds up over the renderer's life, while the calls are those of the last
		// draw: two draws make two packings, and the second one made one upload.
		EXPECT_EQ(2U, renderer.atlas_pack_count());
		EXPECT_EQ(1U, calls_of(call::update_texture).size());

		std::vector<u32> glyph(8 * 12, 0xffffffff);
		frame text;
		text.textured(0, 0, 8, 12, glyph.data(), 8, 12, ARGB32 | PRIMFLAG_PACKABLE | BLEND_ALPHA);
		// The same buffer as the quad before, hence the same identity: both quads share one atlas
		// entry.
		text.textured(8, 0, 16, 12, glyph.data(), 8, 12, ARGB32 | PRIMFLAG_PACKABLE | BLEND_ALPHA);
		draw(renderer, window, text);
		EXPECT_EQ(3U, renderer.atlas_pack_count());
		// One upload with the white entry alone, two now that the glyph has joined it.
		EXPECT_EQ(2U, calls_of(call::update_texture).size());
		ASSERT_EQ(1U, calls_of(call::submit).size());
		// Both glyph quads are in one draw: 2 x 6 = 12 vertices.
		EXPECT_EQ(12U, calls_of(call::set_vertex_buffer)[0].args[1]);

		// nothing new: no packing, no upload
		draw(renderer, window, text);
		EXPECT_EQ(3U, renderer.atlas_pack_count());
		EXPECT_TRUE(calls_of(call::update_texture).empty());
	});
}

TEST(bgfx_atlas, a_list_that_needs_two_bins_is_drawn_without_the_atlas)
{
	bgfx_renderer_run run;
	run.go([] (running_machine &machine, renderer_bgfx &renderer, test_window &window)
	{
		// 72 textures of 128 x 128 are more than one 1024 x 1024 bin holds
		std::vector<std::vector<u32>> textures(72, std::vector<u32>(128 * 128, 0xffffffff));
		frame f;
		for (auto const &pixels : textures)
			f.textured(0, 0, 128, 128, pixels.data(), 128, 128, ARGB32 | PRIMFLAG_PACKABLE | BLEND_ALPHA);
		draw(renderer, window, f);
		// The map falls back to the white entry instead of keeping the textures that would have
		// fitted, so each texture is drawn alone.
		EXPECT_EQ(1U, renderer.atlas_map().size());
		EXPECT_EQ(1U, renderer.atlas_map().count(renderer_bgfx::WHITE_HASH));
		EXPECT_EQ(72U, calls_of(call::submit).size());
	});
}

TEST(bgfx_lines, fringed_quads_of_their_width)
{
	bgfx_renderer_run run;
	run.go([] (running_machine &machine, renderer_bgfx &renderer, test_window &window)
	{
		frame f;
		f.line(10, 10, 20, 10, 0.0f);
		draw(renderer, window, f);
		ASSERT_EQ(1U, calls_of(call::set_vertex_buffer).size());
		// Four fringe sides of 6 vertices and the inside of 6 more make 4 x 6 + 6 = 30.
		EXPECT_EQ(30U, calls_of(call::set_vertex_buffer)[0].args[1]);

		// the inner corners, by hand: half-width 0.01 for widths up to 1.02,
		// (w - 1) / 2 above; the diagonal for a line of no length
		struct { float x0, y0, x1, y1, width; float corner[4][2]; } const cases[] = {
			{ 10, 10, 20, 10, 0.0f, { { 9.99f, 10.01f }, { 9.99f, 9.99f }, { 20.01f, 9.99f }, { 20.01f, 10.01f } } },
			{ 10, 10, 20, 10, 3.0f, { { 9.0f, 11.0f }, { 9.0f, 9.0f }, { 21.0f, 9.0f }, { 21.0f, 11.0f } } },
			{ 5, 5, 5, 5, 0.0f, { { 4.985858f, 5.0f }, { 5.0f, 4.985858f }, { 5.014142f, 5.0f }, { 5.0f, 5.014142f } } },
		};
		// For width 3 the half-width is (3 - 1) / 2 = 1, added at the ends as well as the sides: x
		// runs from 9 to 21 and y from 9 to 11. For the line of no length the corners lie 0.01 x
		// 1.414214 = 0.014142 from the point, so 5 becomes 4.985858.
		for (auto const &c : cases)
		{
			// This primitive goes straight to put_line(), without a list or a frame, so the
			// vertices are read before any batching.
			render_primitive prim;
			prim.type = render_primitive::LINE;
			prim.bounds = render_bounds{ c.x0, c.y0, c.x1, c.y1 };
			prim.color = render_color{ 1.0f, 1.0f, 0.5f, 0.0f };
			prim.width = c.width;
			gui_vertex vertices[30];
			renderer.put_line(prim, vertices);
			// vertex 6k is the inner point k; 6k + 4 its outer point, clear
			for (int k = 0; k < 4; ++k)
			{
				EXPECT_NEAR(c.corner[k][0], vertices[6 * k].x, 1e-4f) << "width " << c.width << " corner " << k;
				EXPECT_NEAR(c.corner[k][1], vertices[6 * k].y, 1e-4f) << "width " << c.width << " corner " << k;
				// The bytes are alpha, blue, green, red from the top. Green 0.5 x 255 = 127.5 is
				// cut to 0x7f, and blue 0 gives 0x00.
				EXPECT_EQ(0xff007fffU, vertices[6 * k].rgba);
				// The outer point keeps the colour and loses only its alpha, so the edge fades out
				// without a change of hue.
				EXPECT_EQ(0x00007fffU, vertices[6 * k + 4].rgba);
			}
			// the fan of the inside: points 0, 1, 2 and 0, 2, 3
			EXPECT_EQ(vertices[0].x, vertices[24].x);
			// The last vertex of the inside is point 3, which the fringe holds at vertex 6 x 3 =
			// 18.
			EXPECT_EQ(vertices[18].y, vertices[29].y);
		}
	});
}

TEST(bgfx_atlas_quad, texture_coordinates_follow_the_orientation)
{
	bgfx_renderer_run run;
	run.go([] (running_machine &machine, renderer_bgfx &renderer, test_window &window)
	{
		std::vector<u32> glyph(8 * 4, 0xffffffff);
		frame f;
		render_primitive &prim = f.textured(0, 0, 8, 4, glyph.data(), 8, 4, ARGB32 | PRIMFLAG_PACKABLE);
		draw(renderer, window, f);
		// The texture must be in the atlas before put_atlas_quad() can place it, hence the draw
		// above. The hash is taken once and handed over, so the flag changes below do not disturb
		// the lookup.
		std::uint32_t const hash = renderer_bgfx::texture_hash(prim);
		ASSERT_EQ(1U, renderer.atlas_map().count(hash));
		atlas_entry const &entry = renderer.atlas_map().at(hash);
		// The coordinates point at texel centres in the 1024 x 1024 atlas. From the first centre
		// to the last are 7 steps for 8 columns and 3 steps for 4 rows, so the edges do not reach
		// into neighbouring entries.
		float const lu = (entry.x + 0.5f) / 1024, ru = lu + 7.0f / 1024, tv = (entry.y + 0.5f) / 1024, bv = tv + 3.0f / 1024;

		// the corners top-left, top-right, bottom-right, bottom-left (vertices 0, 1, 2, 4)
		struct { u32 orientation; float uv[4][2]; } const cases[] = {
			{ 0, { { lu, tv }, { ru, tv }, { ru, bv }, { lu, bv } } },
			{ ORIENT_FLIP_X, { { ru, tv }, { lu, tv }, { lu, bv }, { ru, bv } } },
			{ ORIENT_FLIP_Y, { { lu, bv }, { ru, bv }, { ru, tv }, { lu, tv } } },
			{ ORIENT_SWAP_XY, { { lu, tv }, { lu, bv }, { ru, bv }, { ru, tv } } },
		};
		// With ORIENT_SWAP_XY, for example, the top-right corner of the quad reads the bottom-left
		// of the glyph, as u and v change places.
		for (auto const &c : cases)
		{
			prim.flags = ARGB32 | PRIMFLAG_PACKABLE | c.orientation;
			gui_vertex v[6];
			renderer.put_atlas_quad(prim, hash, v);
			// The quad is two triangles of three vertices; vertices 3 and 5 repeat corners and are
			// not checked.
			int const at[4] = { 0, 1, 2, 4 };
			for (int k = 0; k < 4; ++k)
			{
				EXPECT_FLOAT_EQ(c.uv[k][0], v[at[k]].u) << "orientation " << c.orientation << " corner " << k;
				EXPECT_FLOAT_EQ(c.uv[k][1], v[at[k]].v) << "orientation " << c.orientation << " corner " << k;
			}
		}
	});
}

TEST(bgfx_windows, the_size_table_grows_with_the_window_index)
{
	bgfx_renderer_run run;
	// window 20 needs the kit of window 0, started here on its own
	run.go([] (running_machine &machine, renderer_bgfx &zero, test_window &)
	{
		// The index jumps from 0 to 20, so the table must grow by more than one place and still
		// keep the size of window 0.
		auto window = std::make_shared<test_window>(machine, 20, 320, 200);
		auto renderer = std::make_unique<renderer_bgfx>(window);
		EXPECT_FALSE(renderer->create());
		EXPECT_EQ(320U, renderer_bgfx::window_width(20));
		EXPECT_EQ(200U, renderer_bgfx::window_height(20));
		EXPECT_EQ(640U, renderer_bgfx::window_width(0));
		// An index past the table gives 0 instead of reading beyond it.
		EXPECT_EQ(0U, renderer_bgfx::window_width(21));
	});
}

// A window can be asked to paint between the making of its renderer and create(). That frame must
// make no submit and end no kit frame.
TEST(bgfx_windows, a_frame_asked_for_before_create_draws_nothing)
{
	bgfx_renderer_run run;
	run.go([] (running_machine &machine, renderer_bgfx &, test_window &)
	{
		// a second window, painted while it is shown and before its renderer
		// is made, at another size than the one it is made at
		auto window = std::make_shared<test_window>(machine, 1, 320, 200);
		auto renderer = std::make_unique<renderer_bgfx>(window);
		frame f;
		f.quad(0, 0, 5, 5);
		// The renderer was constructed at a width of 320, so the early paint also sees a changed
		// size.
		window->width = 400;
		draw(*renderer, *window, f);
		EXPECT_TRUE(calls_of(call::submit).empty());
		EXPECT_TRUE(calls_of(call::frame).empty());

		EXPECT_FALSE(renderer->create());
		draw(*renderer, *window, f);
		// The check reads this second draw alone. As the next test shows, a frame that finds a new
		// size submits nothing.
		draw(*renderer, *window, f);
		EXPECT_FALSE(calls_of(call::submit).empty()) << "made, the window draws";
	});
}

TEST(bgfx_windows, a_resized_window_skips_one_frame_and_still_ends_it)
{
	bgfx_renderer_run run;
	run.go([] (running_machine &machine, renderer_bgfx &renderer, test_window &window)
	{
		frame f;
		f.quad(0, 0, 5, 5);
		// Only the window's field changes and nobody tells the renderer: it finds the new width by
		// itself in the next frame, resets the kit to 800 and draws again from the frame after.
		window.width = 800;
		draw(renderer, window, f);
		EXPECT_TRUE(calls_of(call::submit).empty());
		EXPECT_EQ(1U, calls_of(call::frame).size());
		std::vector<record> const resets = calls_of(call::reset);
		ASSERT_EQ(1U, resets.size());
		EXPECT_EQ(800U, resets[0].args[0]);
		draw(renderer, window, f);
		EXPECT_EQ(1U, calls_of(call::submit).size());
	});
}

TEST(bgfx_start, the_checks_of_the_folder_the_effects_and_the_back_end_word)
{
	{
		vorn_test::scratch_folder folder;
		bgfx_renderer_run run;
		run.options().assign_value("bgfx_path", folder.file("missing"), OPTION_PRIORITY_CMDLINE);
		bool refused = false;
		// renderer_bgfx_start() returns true when it refuses. It is called without go(), whose
		// creation of a renderer is expected to succeed.
		EXPECT_EQ(0, run.run().run([&] (running_machine &machine) { refused = renderer_bgfx_start(machine); }));
		EXPECT_TRUE(refused);
		EXPECT_EQ("Unable to find the BGFX path " + folder.file("missing")
				+ ", please install it or fix the bgfx_path setting to use the BGFX renderer.\n", run.run().error());
	}
	{
		// a copy of the data without one required effect
		vorn_test::scratch_folder folder;
		// The effect is taken from a scratch copy, so the data of the build stay whole for the
		// other tests.
		std::filesystem::copy(VORN_BGFX_DIR, folder.file("bgfx"), std::filesystem::copy_options::recursive);
		std::filesystem::remove(folder.file("bgfx/effects/gui_add.json"));
		bgfx_renderer_run run;
		run.options().assign_value("bgfx_path", folder.file("bgfx"), OPTION_PRIORITY_CMDLINE);
		bool refused = false;
		EXPECT_EQ(0, run.run().run([&] (running_machine &machine) { refused = renderer_bgfx_start(machine); }));
		EXPECT_TRUE(refused);
		// Searched for and not compared whole, because other messages may stand before it.
		EXPECT_NE(std::string::npos, run.run().error().find("BGFX: Unable to load required shaders. Please update the "
				+ folder.file("bgfx") + " folder or adjust your bgfx_path setting.\n"));
	}
	{
		bgfx_renderer_run run;
		run.options().assign_value("bgfx_backend", "DX11", OPTION_PRIORITY_CMDLINE);
		run.options().assign_value("verbose", "1", OPTION_PRIORITY_CMDLINE);
		// Starts at the value the check rejects, so the test cannot pass without the body having
		// run.
		bool refused = true;
		run.go([&] (running_machine &machine, renderer_bgfx &, test_window &) { refused = renderer_bgfx_start(machine); });
		EXPECT_FALSE(refused);
		// An unknown back-end word is only reported; the start goes on with a choice of its own.
		EXPECT_NE(std::string::npos, run.run().verbose().find("Unknown backend type 'DX11', going with auto-detection.\n"));
	}
}

TEST(bgfx_start, a_kit_that_cannot_start_fails_the_creation_with_a_message)
{
	// OpenGL asked for a window that has no host window
	bgfx_renderer_run run;
	run.options().assign_value("bgfx_backend", "opengl", OPTION_PRIORITY_CMDLINE);
	bool failed = false;
	EXPECT_EQ(0, run.run().run([&] (running_machine &machine)
	{
		// Set up by hand because go() expects create() to succeed. The teardown keeps the same
		// order after the failure: the renderer first, then the kit.
		auto window = std::make_shared<test_window>(machine, 0, 640, 480);
		auto renderer = std::make_unique<renderer_bgfx>(window);
		failed = renderer->create();
		renderer.reset();
		renderer_bgfx_stop();
	}));
	EXPECT_TRUE(failed);
	EXPECT_NE(std::string::npos, run.run().error().find("BGFX: Unable to start the rendering kit\n")) << run.run().error();
}

} // anonymous namespace
