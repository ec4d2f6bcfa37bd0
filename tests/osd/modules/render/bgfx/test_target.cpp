// Kit textures, render targets and orthographic views, through the calls
// they make on the no-op kit.

#include "modules/render/bgfx/target.h"
#include "modules/render/bgfx/texture.h"
#include "modules/render/bgfx/view.h"

#include "noop_kit.h"

#include "emucore.h"
#include "sdl/window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using bgfx::trace::call;
using kit_objects = vorn_test::noop_kit;

// Creates textures, targets and views on the no-op kit and checks the calls each one makes, with
// their sizes, handles and order. A target owns a colour and a depth texture and a frame buffer
// for each page, and offers one page for sampling while another is drawn into. A view takes its
// frame buffer from its target or its window, and notes in a list given to it which views have
// already been set up this frame.
TEST_F(kit_objects, texture_without_pixels_is_filled_with_zero_bytes)
{
	bgfx_texture texture("t", bgfx::TextureFormat::BGRA8, 4, 2, bgfx::BGFX_SAMPLER_POINT);
	EXPECT_TRUE(bgfx::isValid(texture.texture_handle()));
	EXPECT_FALSE(texture.is_render_target());
	// With no row length given, a row is as long as the texture is wide.
	EXPECT_EQ(4, texture.rowpixels());
	auto const creates = calls_of(call::create_texture);
	ASSERT_EQ(1u, creates.size());
	EXPECT_EQ(0u, creates[0].args[3]);          // made empty
	auto const updates = calls_of(call::update_texture);
	ASSERT_EQ(1u, updates.size());
	EXPECT_EQ(16u, updates[0].value);           // pitch 32 bytes / 2 rows
	EXPECT_EQ(4u, updates[0].args[2]);
	EXPECT_EQ(2u, updates[0].args[3]);
}

TEST_F(kit_objects, packed_texture_is_rowpixels_times_multiplier_over_divisor_wide)
{
	// The texture is 640 * 1 / 2 = 320 texels wide, at 4 bytes each, for 2 rows. The visible width
	// of 600 does not enter into it.
	bgfx::Memory const *const pixels = bgfx::alloc(320 * 4 * 2);
	bgfx_texture texture("yuy", bgfx::TextureFormat::BGRA8, 600, 2, pixels, 0, 1280, 640, 2, 1);
	auto const creates = calls_of(call::create_texture);
	ASSERT_EQ(1u, creates.size());
	EXPECT_EQ(320u, creates[0].args[0]);
	EXPECT_EQ(2u, creates[0].args[1]);
	EXPECT_EQ(600, texture.width());
	EXPECT_EQ(640, texture.rowpixels());
	EXPECT_EQ(2u, texture.width_divisor());

	texture.update(bgfx::alloc(320 * 4 * 2), 1280);
	auto const updates = calls_of(call::update_texture);
	// The first update is the constructor's own upload, so the one made here is at index 1.
	ASSERT_EQ(2u, updates.size());
	EXPECT_EQ(1280u, updates[1].value);
	// An update covers the packed width of 320, not the 600 or 640 pixels the texture reports.
	EXPECT_EQ(320u, updates[1].args[2]);
}

TEST_F(kit_objects, target_scales_its_size_and_makes_colour_and_depth_per_page)
{
	// Scale 2 doubles both sides: 320 by 240 becomes 640 by 480, and the depth texture has to
	// match the colour one in size.
	auto target = std::make_unique<bgfx_target>("t", bgfx::TextureFormat::BGRA8, 320, 240, TARGET_STYLE_GUEST, false, true, 2, 0);
	EXPECT_TRUE(target->initialized());
	EXPECT_EQ(640, target->width());
	EXPECT_EQ(480, target->height());
	EXPECT_EQ(640, target->rowpixels());
	EXPECT_TRUE(target->is_render_target());
	auto const creates = calls_of(call::create_texture);
	ASSERT_EQ(2u, creates.size());
	EXPECT_EQ(0x100000028au, creates[0].value);
	EXPECT_EQ(std::uint32_t(bgfx::TextureFormat::BGRA8), creates[0].args[2]);
	EXPECT_EQ(0x100000054au, creates[1].value);
	EXPECT_EQ(std::uint32_t(bgfx::TextureFormat::D32F), creates[1].args[2]);
	EXPECT_EQ(640u, creates[1].args[0]);
	ASSERT_EQ(1u, calls_of(call::create_frame_buffer).size());
	EXPECT_EQ(0u, calls_of(call::create_frame_buffer)[0].value);      // textures stay the target's

	bgfx_target point("p", bgfx::TextureFormat::BGRA8, 8, 8, TARGET_STYLE_NATIVE, false, false, 1, 0);
	// Index 2 is this target's colour texture, after the two of the first target. Without
	// filtering it gets the same flags as the depth texture above, where the filtered colour
	// texture had others.
	EXPECT_EQ(0x100000054au, calls_of(call::create_texture)[2].value);

	bgfx::trace::start();
	// The second target is still alive, so the record holds only the release of the first.
	target.reset();
	// frame buffer, then depth, then colour
	auto const &calls = bgfx::trace::calls();
	// The frame buffer refers to the textures, so it goes before them.
	ASSERT_EQ(3u, calls.size());
	EXPECT_EQ(call::destroy_frame_buffer, calls[0].what);
	EXPECT_EQ(call::destroy_texture, calls[1].what);
	EXPECT_EQ(call::destroy_texture, calls[2].what);
}

TEST_F(kit_objects, target_of_zero_width_is_empty)
{
	// One side of 0 is enough to make the target empty, whatever the other side is.
	bgfx_target target("t", bgfx::TextureFormat::BGRA8, 0, 240, TARGET_STYLE_NATIVE, true, false, 1, 0);
	EXPECT_FALSE(target.initialized());
	EXPECT_FALSE(bgfx::isValid(target.texture_handle()));
	EXPECT_FALSE(bgfx::isValid(target.frame_buffer()));
	// The page count still tells what was asked for, though no page has textures or a frame
	// buffer.
	EXPECT_EQ(2u, target.page_count());
	EXPECT_TRUE(bgfx::trace::calls().empty());
	target.swap_pages();
	// Swapping an empty target does not move the page, so it stays at 0.
	EXPECT_EQ(0u, target.current_page());
}

TEST_F(kit_objects, double_buffered_target_samples_the_page_not_drawn_into)
{
	bgfx_target target("t", bgfx::TextureFormat::BGRA8, 16, 16, TARGET_STYLE_GUEST, true, false, 1, 0);
	auto const creates = calls_of(call::create_texture);
	auto const buffers = calls_of(call::create_frame_buffer);
	// Two pages, each with a colour and a depth texture, make four textures and two frame buffers.
	ASSERT_EQ(4u, creates.size());
	ASSERT_EQ(2u, buffers.size());
	// page 0's colour and depth, then page 1's
	std::uint16_t const colour0 = creates[0].handle, colour1 = creates[2].handle;
	// Drawing starts in page 0 while page 1 is sampled. A swap exchanges the roles, so a pass
	// never samples the texture it is drawing into.
	EXPECT_EQ(colour1, target.texture_handle().idx);
	EXPECT_EQ(buffers[0].handle, target.frame_buffer().idx);
	target.swap_pages();
	EXPECT_EQ(colour0, target.texture_handle().idx);
	EXPECT_EQ(buffers[1].handle, target.frame_buffer().idx);

	bgfx_target single("s", bgfx::TextureFormat::BGRA8, 16, 16, TARGET_STYLE_GUEST, false, false, 1, 0);
	bgfx::TextureHandle const sampled = single.texture_handle();
	// With a single page there is nothing to exchange, and the sampled texture stays the same.
	single.swap_pages();
	EXPECT_EQ(sampled.idx, single.texture_handle().idx);
}

TEST_F(kit_objects, backbuffer_target_is_one_frame_buffer_over_the_window)
{
	// A null window handle and a width of 0 are enough here, as the no-op kit opens nothing.
	auto target = std::make_unique<bgfx_target>(nullptr, 0, 20);
	EXPECT_EQ("backbuffer", target->name());
	// It has a frame buffer but no pages: no textures of its own, and so no valid texture handle
	// to sample.
	EXPECT_EQ(0u, target->page_count());
	EXPECT_EQ(TARGET_STYLE_CUSTOM, target->style());
	EXPECT_EQ(0xffffffffu, target->screen_index());
	auto const buffers = calls_of(call::create_frame_buffer);
	ASSERT_EQ(1u, buffers.size());
	EXPECT_EQ(1u, buffers[0].args[0]);     // raised to 1
	EXPECT_EQ(std::uint32_t(bgfx::TextureFormat::D32F), buffers[0].args[3]);
	EXPECT_FALSE(bgfx::isValid(target->texture_handle()));
	bgfx::trace::start();
	target.reset();
	// With no textures to release, the frame buffer is the only thing destroyed.
	ASSERT_EQ(1u, bgfx::trace::calls().size());
	EXPECT_EQ(call::destroy_frame_buffer, bgfx::trace::calls()[0].what);
}

// a renderer with no window, for views
class windowless_renderer : public osd_renderer
{
public:
	// Passes an empty pointer as the window, so code that needs one must not be reached through
	// this renderer.
	windowless_renderer() : osd_renderer(std::shared_ptr<osd_window>()) { }
	bool create() override { return true; }
	int render_frame(int update) override { return 0; }
};

TEST_F(kit_objects, view_clears_once_per_frame_and_picks_its_frame_buffer_by_window)
{
	windowless_renderer renderer;
	bgfx_target target("t", bgfx::TextureFormat::BGRA8, 16, 16, TARGET_STYLE_GUEST, false, false, 1, 0);
	// Belongs to the caller and is indexed by view number, so it must outlive the view that refers
	// to it.
	std::vector<std::uint32_t> seen;
	bgfx_ortho_view view(renderer, 3, &target, seen);
	view.set_size(320, 200);
	bgfx::trace::start();
	view.configure_view();
	// View 3 lies beyond the empty list, which grows to 3 + 1 = 4 entries before entry 3 is
	// marked.
	ASSERT_EQ(4u, seen.size());
	EXPECT_EQ(1u, seen[3]);
	ASSERT_EQ(1u, calls_of(call::set_view_frame_buffer).size());
	// No window index has been set, so the view draws into its target.
	EXPECT_EQ(target.frame_buffer().idx, calls_of(call::set_view_frame_buffer)[0].handle);
	auto const rect = calls_of(call::set_view_rect);
	ASSERT_EQ(1u, rect.size());
	EXPECT_EQ(320u, rect[0].args[2]);
	EXPECT_EQ(200u, rect[0].args[3]);
	auto const clear = calls_of(call::set_view_clear);
	ASSERT_EQ(1u, clear.size());
	EXPECT_EQ(std::uint64_t(bgfx::BGFX_CLEAR_COLOR | bgfx::BGFX_CLEAR_DEPTH), clear[0].value);
	EXPECT_EQ(0u, clear[0].args[0]);
	ASSERT_EQ(1u, calls_of(call::set_view_mode).size());
	EXPECT_EQ(std::uint64_t(bgfx::ViewMode::Sequential), calls_of(call::set_view_mode)[0].value);
	EXPECT_EQ(1u, calls_of(call::set_view_transform).size());

	// seen this frame: only the transform again; window 0 draws into the
	// default back buffer
	bgfx::trace::start();
	view.set_window_index(0);
	view.configure_view();
	// The mark from the first call is still in the list; a second clear in the same frame would
	// wipe what was already drawn into the view.
	EXPECT_TRUE(calls_of(call::set_view_clear).empty());
	EXPECT_TRUE(calls_of(call::set_view_mode).empty());
	EXPECT_EQ(1u, calls_of(call::set_view_transform).size());
	// The invalid handle is how the kit is told to use its default back buffer, even though the
	// view still has a target.
	EXPECT_EQ(bgfx::kInvalidHandle, calls_of(call::set_view_frame_buffer)[0].handle);
}

TEST_F(kit_objects, following_a_window_that_is_gone_is_fatal)
{
	windowless_renderer renderer;
	std::vector<std::uint32_t> seen;
	bgfx_ortho_view view(renderer, 0, nullptr, seen);
	try
	{
		// An empty weak pointer cannot be locked, just like one whose window has been destroyed.
		view.follow_window({});
		// Reached only if nothing was thrown, which would otherwise pass unnoticed.
		FAIL() << "no error";
	}
	catch (emu_fatalerror const &error)
	{
		EXPECT_STREQ("osd_renderer::assert_window: Window weak_ptr is not available!", error.what());
	}
}

} // anonymous namespace
