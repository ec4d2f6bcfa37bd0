// The Direct3D 9 renderer over a device in memory: texture sizes and
// conversions, the vertex buffer and batches, cached blend states, lines,
// the full-screen mode choice and gamma ramp, device loss and reset, and
// the post-processing hand-offs through a stand-in post processor.

#include "d3d_stub.h"

#include "modules/render/d3d/d3dtexture.h"

#include "osd/output_capture.h"

#include "emucore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using d3dstub::fixture;
using vorn_test::output_capture;

// The flags of a screen's bitmap. The screen mark is what brings prescaling and the window's
// filter setting into play in the tests below.
constexpr u32 SCREEN_ARGB = PRIMFLAG_SCREENTEX_MASK | PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32);

// a texture over caller pixels
texture_info texture_over(void const *base, u32 width, u32 height, u32 rowpixels, u64 id = 1)
{
	// The pixels are not copied here, so the caller's buffer must outlive the frames drawn from
	// it. The row length is given apart from the width.
	texture_info info;
	info.base = base;
	info.rowpixels = rowpixels;
	info.width = width;
	info.height = height;
	// The sequence number tells the cache whether the pixels are new. It stays at 1 until a test
	// raises it.
	info.seqid = 1;
	// The identity is 1 unless the caller gives another, so two bitmaps in one list need two
	// numbers.
	info.unique_id = id;
	info.old_id = ~u64(0);
	return info;
}

// Finds the first cache record made over the given pixels, or null. One bitmap can have several
// records, one per blend mode, so this suits only bitmaps drawn in a single way. The record
// belongs to the cache.
d3d9_texture const *record_for(renderer_d3d9 const &renderer, void const *base)
{
	for (auto const &texture : renderer.texture_cache()->textures())
		if (texture->texinfo().base == base)
			return texture.get();
	return nullptr;
}

float distance(d3d9_vertex const &a, d3d9_vertex const &b)
{
	return std::hypot(a.x - b.x, a.y - b.y);
}


//**************************************************************************
//  start-up and the device
//**************************************************************************

TEST(d3d9_renderer, window_device_is_made_on_the_first_frame_at_the_client_size)
{
	output_capture out;
	// With the fixture's defaults the window is 640 x 480 and not full screen. Then create() makes
	// no device; the first frame does.
	fixture f;
	// a window that paints before the renderer is made gets nothing drawn
	EXPECT_EQ(1, f.renderer->render_frame(0));
	// create() returns true for a failure, and render_frame() returns 0 when all went well.
	ASSERT_FALSE(f.renderer->create());
	EXPECT_EQ(0, f.d3d->devices_asked);

	// the frame that makes the device draws nothing
	EXPECT_EQ(0, f.renderer->render_frame(0));
	ASSERT_NE(nullptr, f.renderer->device());
	EXPECT_TRUE(f.log.draws.empty());
	EXPECT_EQ(640u, f.d3d->last_params.back_buffer_width);
	EXPECT_EQ(480u, f.d3d->last_params.back_buffer_height);
	EXPECT_TRUE(f.d3d->last_params.windowed);
	EXPECT_EQ(1u, f.d3d->last_params.back_buffer_count);
	EXPECT_EQ(d3d::PRESENT_INTERVAL_IMMEDIATE, f.d3d->last_params.presentation_interval);
	// The device's largest texture size is handed on to the window.
	EXPECT_EQ(std::make_pair(4096, 4096), f.window->texture_limit);

	std::vector<std::string> const expected = {
		"Direct3D: Initialize\n",
		"Direct3D: Configuring adapter #0 = Stand-in adapter\n",
		"Direct3D: YUV format = UYVY\n",
		"Direct3D: Max texture size = 4096x4096\n",
		"Direct3D: Device created at 640x480\n",
	};
	// The whole list is compared, so a further message or another order of the start-up steps
	// shows here.
	EXPECT_EQ(expected, out.messages(OSD_OUTPUT_CHANNEL_VERBOSE));

	// the next frame draws; a frame after a resize makes a new device
	f.add_quad(0, 0, 10, 10);
	EXPECT_EQ(0, f.renderer->render_frame(0));
	EXPECT_EQ(1u, f.log.draws.size());
	f.window->width = 800;
	f.window->height = 600;
	// A changed client size makes a second device instead of resetting the first.
	EXPECT_EQ(0, f.renderer->render_frame(0));
	EXPECT_EQ(2, f.d3d->devices_asked);
	EXPECT_NE(std::string::npos, out.verbose().find("Direct3D: Device created at 800x600\n"));
}

TEST(d3d9_renderer, resize_in_progress_waits_and_a_pending_one_ends_at_the_same_size)
{
	fixture f;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);

	// The value 1 means the user is still dragging: the width differs already, but no device is
	// made until the resize has ended.
	f.window->resize = 1;
	f.window->width = 700;
	EXPECT_EQ(0, f.renderer->render_frame(0));
	EXPECT_EQ(1, f.d3d->devices_asked);

	// The value 2 is a resize waiting to be taken up. The frame makes the device for 700 and sets
	// the field back to 0.
	f.window->resize = 2;
	EXPECT_EQ(0, f.renderer->render_frame(0));
	EXPECT_EQ(2, f.d3d->devices_asked);
	EXPECT_EQ(0, f.window->resize);

	// Pending again but at an unchanged size: the field must still return to 0, or the resize
	// would stay pending, and no third device is needed.
	f.window->resize = 2;
	EXPECT_EQ(0, f.renderer->render_frame(0));
	EXPECT_EQ(0, f.window->resize);
	EXPECT_EQ(2, f.d3d->devices_asked);
}

TEST(d3d9_renderer, minimised_window_has_no_primitives)
{
	fixture f;
	ASSERT_FALSE(f.renderer->create());
	// The renderer hands out the window's own list after telling the window the size to lay it out
	// for.
	EXPECT_EQ(&f.list, f.renderer->prepare_primitives());
	EXPECT_EQ(std::make_pair(640, 480), f.window->target_size);
	// the adapter's refresh while the window has none of its own
	EXPECT_EQ(60, f.window->max_update_rate);
	f.window->minimised = true;
	EXPECT_EQ(nullptr, f.renderer->prepare_primitives());
}

TEST(d3d9_renderer, missing_capabilities_refuse_the_device)
{
	// Each case takes one needed capability away through its function and names a part of the
	// message that must follow.
	struct { char const *name; void (*spoil)(d3d9_caps &); char const *message; } const cases[] = {
		{ "pow2", [] (d3d9_caps &c) { c.texture_caps |= d3d::PTEXTURECAPS_POW2; }, "does not support non-power-of-two textures.\n" },
		{ "square", [] (d3d9_caps &c) { c.texture_caps |= d3d::PTEXTURECAPS_SQUAREONLY; }, "does not support non-square textures.\n" },
		{ "modulate", [] (d3d9_caps &c) { c.texture_op_caps = 0; }, "does not support modulate-type blending.\n" },
		{ "flip", [] (d3d9_caps &c) { c.dev_caps &= ~d3d::DEVCAPS_CANRENDERAFTERFLIP; }, "rendering after a page\n" },
	};
	for (auto const &c : cases)
	{
		output_capture out;
		fixture f;
		c.spoil(f.d3d->caps);
		// In full screen create() makes the device itself, so a refusal shows in its result and
		// not in a later frame.
		f.window->full_screen = true;
		EXPECT_TRUE(f.renderer->create()) << c.name;
		EXPECT_NE(std::string::npos, out.error().find(c.message)) << c.name;
		EXPECT_NE(std::string::npos, out.error().find("This feature or features are required to use the Direct3D renderer. Please\n")) << c.name;
		EXPECT_NE(std::string::npos, out.error().find("Unable to initialize Direct3D 9\n")) << c.name;
		// The capabilities are looked at before a device is asked for.
		EXPECT_EQ(0, f.d3d->devices_asked) << c.name;
	}

	// too few shader slots only turn the post-processing off
	output_capture out;
	fixture f;
	// Shader slots are not among the needed capabilities: the device is still made, and only the
	// runtime's post-processing flag goes down.
	f.d3d->caps.max_pixel_shader30_instruction_slots = 256;
	EXPECT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);
	EXPECT_NE(nullptr, f.renderer->device());
	EXPECT_FALSE(f.runtime.post_fx_available);
}

TEST(d3d9_renderer, unsupported_desktop_format_and_missing_runtime_fail_the_start)
{
	{
		output_capture out;
		fixture f;
		// This format for the desktop makes the start fail, and the message names the display.
		f.d3d->desktop.format = d3d::FMT_A8R8G8B8;
		EXPECT_TRUE(f.renderer->create());
		EXPECT_NE(std::string::npos, out.error().find("Device \\\\.\\DISPLAY1 currently in an unsupported mode\n"));
	}
	{
		output_capture out;
		// Without a runtime create() fails, and a frame asked for afterwards must return 1 and not
		// reach for a device.
		renderer_d3d9 renderer(nullptr, std::make_unique<d3dstub::host>());
		EXPECT_TRUE(renderer.create());
		EXPECT_EQ("Unable to initialize Direct3D 9\n", out.error());
		EXPECT_EQ(1, renderer.render_frame(0));
	}
}

TEST(d3d9_renderer, lost_device_at_creation_is_retried_ten_frames)
{
	output_capture out;
	fixture f;
	// Eleven refusals: the first ten frames pass quietly with 0, and the eleventh reports the
	// error and returns 1. The results are then used up, so the twelfth attempt gets its device.
	f.d3d->create_results.assign(11, d3d::ERR_DEVICELOST);
	ASSERT_FALSE(f.renderer->create());
	for (int frame = 0; frame < 10; frame++)
		EXPECT_EQ(0, f.renderer->render_frame(0)) << frame;
	EXPECT_EQ("", out.error());
	EXPECT_EQ(1, f.renderer->render_frame(0));
	// The number is the code of a lost device in hexadecimal.
	EXPECT_EQ("Unable to create the Direct3D device (88760868)\n", out.error());
	// the window goes on trying
	EXPECT_EQ(0, f.renderer->render_frame(0));
	EXPECT_NE(nullptr, f.renderer->device());
}

// device loss cannot be caused on a real runtime at will: the stand-in
// answers the cooperative-level test as a lost device would
TEST(d3d9_renderer, lost_device_skips_frames_and_a_resettable_one_is_reset)
{
	output_capture out;
	fixture f;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);
	// Something to draw, so that a frame that wrongly goes on would leave a trace in the log.
	f.add_quad(0, 0, 8, 8);

	f.log.cooperative = d3d::ERR_DEVICELOST;
	// Frames of a lost device must stop before the clear; the counter shows it even where no quad
	// is drawn.
	int const clears = f.log.clears;
	EXPECT_EQ(1, f.renderer->render_frame(0));
	EXPECT_EQ(1, f.renderer->render_frame(0));
	EXPECT_EQ(clears, f.log.clears);
	EXPECT_TRUE(f.log.draws.empty());

	// The device may now be reset. The same frame resets it, makes the resources again and draws,
	// so no further frame is lost.
	f.log.cooperative = d3d::ERR_DEVICENOTRESET;
	EXPECT_EQ(0, f.renderer->render_frame(0));
	EXPECT_EQ(1, f.log.resets);
	EXPECT_NE(std::string::npos, out.verbose().find("Direct3D: resetting device\n"));
	// the resources were made again: a new vertex buffer, a new default texture
	EXPECT_EQ(2, f.log.vertex_buffers);
	ASSERT_NE(nullptr, f.renderer->default_texture());
	EXPECT_EQ(1u, f.log.draws.size());
	// nothing of the old resources lives on besides the new ones
	EXPECT_EQ(int(f.renderer->texture_cache()->textures().size()), f.log.live_textures);
}

TEST(d3d9_renderer, failing_reset_is_reported_and_tried_again)
{
	output_capture out;
	fixture f;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);

	f.log.cooperative = d3d::ERR_DEVICENOTRESET;
	// The reset itself is refused. Direct3D 9 wants the resources of the default pool released
	// before a reset, so the vertex buffer is already gone when the refusal comes back.
	f.log.reset_result = d3d::ERR_INVALIDCALL;
	EXPECT_EQ(1, f.renderer->render_frame(0));
	EXPECT_NE(std::string::npos, out.error().find("Unable to reset, result 8876086C\n"));
	EXPECT_EQ(nullptr, f.renderer->vertex_buffer());

	f.log.reset_result = d3d::OK;
	// The cooperative level still asks for a reset, so the next frame tries a second time and
	// makes the vertex buffer anew.
	EXPECT_EQ(0, f.renderer->render_frame(0));
	EXPECT_EQ(2, f.log.resets);
	EXPECT_NE(nullptr, f.renderer->vertex_buffer());
}


//**************************************************************************
//  full screen
//**************************************************************************

TEST(d3d9_renderer, switchres_picks_the_configured_mode_and_sets_the_gamma_ramp)
{
	// A full-screen window with mode switching chooses its mode and makes its device within
	// create(), in contrast to a plain window.
	output_capture out;
	fixture f;
	f.window->full_screen = true;
	f.window->settings.switchres = true;
	f.window->config_width = 640;
	f.window->config_height = 480;
	f.window->config_refresh = 60;
	f.window->options["full_screen_gamma"] = 2.0f;
	// One mode fits in size, refresh and format. Each of the others misses by one property: the
	// first by its size, the third by its format, the last by its refresh.
	f.d3d->modes = {
		{ 1024, 768, 60, d3d::FMT_X8R8G8B8 },
		{ 640, 480, 60, d3d::FMT_X8R8G8B8 },
		{ 640, 480, 60, d3d::FMT_R5G6B5 },
		{ 640, 480, 75, d3d::FMT_X8R8G8B8 },
	};
	ASSERT_FALSE(f.renderer->create());
	ASSERT_NE(nullptr, f.renderer->device());
	EXPECT_NE(std::string::npos, out.verbose().find("   640x 480@ 60Hz -> 4000.000000\n"));
	EXPECT_NE(std::string::npos, out.verbose().find("Direct3D: Mode selected =  640x 480@ 60Hz\n"));
	EXPECT_FALSE(f.d3d->last_params.windowed);
	EXPECT_EQ(60u, f.d3d->last_params.fullscreen_refresh_rate);
	EXPECT_EQ(1, f.log.gamma_ramps);
	// The ends of the ramp do not depend on the gamma, since 0 and 1 raised to any power stay what
	// they are. Entry 255 is 255 in the high byte, 0xff00.
	EXPECT_EQ(0, f.log.last_ramp.red[0]);
	EXPECT_EQ(0xff00, f.log.last_ramp.blue[255]);
	// a full-screen device draws at once
	f.add_quad(0, 0, 4, 4);
	EXPECT_EQ(0, f.renderer->render_frame(0));
	EXPECT_EQ(1u, f.log.draws.size());
}

TEST(d3d9_renderer, full_screen_without_switchres_or_with_a_menu_keeps_the_desktop)
{
	// The two cases differ in the device they lead to: without mode switching it is a full-screen
	// one at the desktop's size, with a menu a windowed one.
	struct { bool switchres, menu; bool windowed; } const cases[] = {
		{ false, false, false },
		// a menu bar keeps the desktop mode and a windowed device
		{ true, true, true },
	};
	for (auto const &c : cases)
	{
		fixture f;
		f.window->full_screen = true;
		f.window->settings.switchres = c.switchres;
		f.window->menu = c.menu;
		f.window->width = 1024;
		f.window->height = 768;
		// A mode that would be there to choose. The width of 1024 and the refresh of 0 below show
		// that it was left alone.
		f.d3d->modes = { { 640, 480, 60, d3d::FMT_X8R8G8B8 } };
		ASSERT_FALSE(f.renderer->create());
		EXPECT_EQ(1024, f.renderer->width()) << c.menu;
		EXPECT_EQ(0, f.renderer->refresh()) << c.menu;
		EXPECT_EQ(c.windowed, f.d3d->last_params.windowed) << c.menu;
		// the ramp stays as it is at 1.0
		EXPECT_EQ(0, f.log.gamma_ramps);
	}
}

//**************************************************************************
//  textures
//**************************************************************************

TEST(d3d9_textures, aspect_limit_widens_the_short_side)
{
	// The last four values are the size of the texture made and the part of it that the bitmap
	// fills.
	struct { u32 width, height, aspect; int rawwidth, rawheight; float ustop, vstop; } const cases[] = {
		{ 256, 1024, 2, 512, 1024, 0.5f, 1.0f },
		{ 1024, 256, 2, 1024, 512, 1.0f, 0.5f },
		// 1000 / 100 = 10 and 1000 / 200 = 5 both pass 4: twice doubled
		{ 100, 1000, 4, 400, 1000, 0.25f, 1.0f },
		{ 256, 1024, 4, 256, 1024, 1.0f, 1.0f },
		{ 64, 64, 1, 64, 64, 1.0f, 1.0f },
	};
	// For 256 x 1024 and a limit of 2 the ratio is 4, so the width doubles to 512 and the ratio is
	// 2. The bitmap then fills 256 / 512 = 0.5 of the width, which is ustop. At a limit of 4 the
	// same bitmap passes unchanged.
	for (auto const &c : cases)
	{
		fixture f;
		// The limit is set before create(), so that the start-up already sees it.
		f.d3d->caps.max_texture_aspect_ratio = c.aspect;
		ASSERT_FALSE(f.renderer->create());
		f.renderer->render_frame(0);
		std::vector<u32> pixels(c.width * c.height, 0xff00ff00);
		f.add_quad(0, 0, 100, 100, PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32)).texture = texture_over(pixels.data(), c.width, c.height, c.width);
		f.renderer->render_frame(0);
		d3d9_texture const *const texture = record_for(*f.renderer, pixels.data());
		ASSERT_NE(nullptr, texture);
		EXPECT_EQ(c.rawwidth, texture->rawwidth()) << c.width << "x" << c.height;
		EXPECT_EQ(c.rawheight, texture->rawheight()) << c.width << "x" << c.height;
		EXPECT_FLOAT_EQ(c.ustop, texture->ustop());
		EXPECT_FLOAT_EQ(c.vstop, texture->vstop());
		// the quad's texture coordinates end at the texture's rectangle
		d3dstub::texture const *const made = f.log.texture_with_size(c.rawwidth, c.rawheight);
		ASSERT_NE(nullptr, made);
		EXPECT_EQ(0xff00ff00u, made->pixel32(0, 0));
		// A bitmap that is not a screen goes into the managed pool, whose textures live through a
		// device reset.
		EXPECT_EQ(d3d::POOL_MANAGED, made->record().pool);
	}
}

TEST(d3d9_textures, too_big_warns_once_per_run_and_keeps_the_size)
{
	// The note that the warning has been given belongs to the class and not to a renderer, so an
	// earlier test may have left it set.
	d3d9_texture::reset_messages();
	output_capture out;
	fixture f;
	f.d3d->caps.max_texture_width = 256;
	f.d3d->caps.max_texture_height = 256;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);
	// The first bitmap is too large in its width alone, the second in both directions.
	std::vector<u32> first(512 * 16), second(300 * 300);
	f.add_quad(0, 0, 10, 10, PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32)).texture = texture_over(first.data(), 512, 16, 512, 1);
	f.add_quad(0, 0, 10, 10, PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32)).texture = texture_over(second.data(), 300, 300, 300, 2);
	f.renderer->render_frame(0);
	// Exact equality: the second bitmap adds no warning of its own.
	EXPECT_EQ("Texture too big! (wanted: 512x16, max is 256x256)\n", out.warning());
	// The sizes are asked of the device unchanged, not cut down to the limit.
	EXPECT_NE(nullptr, f.log.texture_with_size(512, 16));
	EXPECT_NE(nullptr, f.log.texture_with_size(300, 300));
	// Clears the note again so that a later test gets its warning.
	d3d9_texture::reset_messages();
}

TEST(d3d9_textures, records_are_per_bitmap_and_blend_mode_and_refresh_on_a_new_sequence)
{
	fixture f;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);
	std::vector<u32> pixels(16, 0xff112233);
	texture_info const info = texture_over(pixels.data(), 4, 4, 4);
	// Both quads carry the same texture data and differ only in blend mode, which must be enough
	// for two records.
	f.add_quad(0, 0, 4, 4, PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32) | PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA)).texture = info;
	render_primitive &other = f.add_quad(4, 0, 8, 4, PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32) | PRIMFLAG_BLENDMODE(BLENDMODE_ADD));
	other.texture = info;
	f.renderer->render_frame(0);
	// the default texture and two records of the bitmap
	ASSERT_EQ(3u, f.renderer->texture_cache()->textures().size());
	// The two records do not share a texture of the device either.
	EXPECT_NE(f.log.draws[0].texture, f.log.draws[1].texture);

	// the same sequence is not uploaded again; a new one is
	d3dstub::texture const *const made = static_cast<d3dstub::texture const *>(record_for(*f.renderer, pixels.data())->source_tex());
	// An upload shows as a lock of the texture: the count stays at 1 from the first frame while
	// the sequence number is the same.
	f.renderer->render_frame(0);
	EXPECT_EQ(1u, made->lock_flags.size());
	pixels[0] = 0xff445566;
	// Changing the pixels alone would go unseen; the new sequence number is what makes the cache
	// read them again.
	f.list.first()->texture.seqid = 2;
	f.renderer->render_frame(0);
	EXPECT_EQ(2u, made->lock_flags.size());
	EXPECT_EQ(0xff445566u, made->pixel32(0, 0));
	// The new pixels go into the record that was there, so the number of records stays at three.
	EXPECT_EQ(3u, f.renderer->texture_cache()->textures().size());
}

TEST(d3d9_textures, yuy16_to_argb)
{
	// Each word has the brightness in its high byte and a colour part in the low one; two
	// neighbouring pixels share the pair of colour parts. 0x80 is neutral colour.
	u16 const grey[2] = { 0x8080, 0x8080 };
	u32 out[3] = { 0, 0, 0xdeadbeef };
	convert_yuy16_to_argb(out, grey, 2, nullptr);
	// Brightness runs from 16 for black to 235 for white. 128 is 112 steps above black, and 112 x
	// 255 / 219 = 130.4, hence 0x82 in all three channels.
	EXPECT_EQ(0xff828282u, out[0]);
	EXPECT_EQ(0xff828282u, out[1]);

	// black and white at the ends of the video range, with their own Y
	u16 const ends[2] = { 0x1080, 0xeb80 };
	convert_yuy16_to_argb(out, ends, 2, nullptr);
	EXPECT_EQ(0xff000000u, out[0]);
	EXPECT_EQ(0xffffffffu, out[1]);

	// Y through the palette's low byte: 0x10 maps to 0xeb
	std::vector<rgb_t> palette(256, rgb_t(0));
	// With a palette the brightness is looked up before it is converted, so the black pixel 0x1080
	// comes out white.
	palette[0x10] = rgb_t(0x000000eb);
	convert_yuy16_to_argb(out, ends, 2, palette.data());
	EXPECT_EQ(0xffffffffu, out[0]);

	// an odd last pixel stays within the row, with a neutral Cr
	u16 const odd[3] = { 0x8080, 0x8080, 0x8080 };
	// The last word lies past the row and guards it: a conversion that writes pixels in pairs
	// would overwrite it at an odd width.
	u32 wide[4] = { 0, 0, 0, 0xdeadbeef };
	convert_yuy16_to_argb(wide, odd, 3, nullptr);
	EXPECT_EQ(0xff828282u, wide[2]);
	EXPECT_EQ(0xdeadbeefu, wide[3]);
}

TEST(d3d9_textures, yuy16_screens_follow_the_device_yuv_format)
{
	// The formats are tried in the order UYVY, YUY2, RGB. Each case refuses the ones before the
	// format it expects.
	struct { char const *name; std::vector<u32> refused; u32 format; char const *message; u16 first; u32 first_argb; } const cases[] = {
		{ "uyvy", {}, d3d::FMT_UYVY, "Direct3D: YUV format = UYVY\n", 0x8050, 0 },
		{ "yuy2", { d3d::FMT_UYVY }, d3d::FMT_YUY2, "Direct3D: YUV format = YUY2\n", 0x5080, 0 },
		{ "rgb", { d3d::FMT_UYVY, d3d::FMT_YUY2 }, d3d::FMT_A8R8G8B8, "Direct3D: YUV format = RGB\n", 0, 0xff828282 },
	};
	// The word 0x8050 is stored as it is for UYVY and with its bytes exchanged, 0x5080, for YUY2.
	// In the RGB case the pixels are converted.
	for (auto const &c : cases)
	{
		output_capture out;
		fixture f;
		std::vector<u32> const refused = c.refused;
		// The list is captured by value, so the function kept by the runtime has a copy of its
		// own.
		f.d3d->format_supported = [refused] (u32 usage, u32 format) { return std::find(refused.begin(), refused.end(), format) == refused.end(); };
		ASSERT_FALSE(f.renderer->create());
		f.renderer->render_frame(0);
		EXPECT_NE(std::string::npos, out.verbose().find(c.message)) << c.name;

		// The first pair has colour parts other than 0x80. The last two pixels are neutral grey,
		// which is why the RGB case checks pixel 2, whose result of 0x82 is known from the
		// conversion test.
		u16 const pixels[4] = { 0x8050, 0x80b0, 0x8080, 0x8080 };
		f.add_quad(0, 0, 10, 10, PRIMFLAG_SCREENTEX_MASK | PRIMFLAG_TEXFORMAT(TEXFORMAT_YUY16)).texture = texture_over(pixels, 4, 1, 4);
		f.renderer->render_frame(0);
		d3d9_texture const *const texture = record_for(*f.renderer, pixels);
		ASSERT_NE(nullptr, texture);
		d3dstub::texture const *const made = static_cast<d3dstub::texture const *>(texture->source_tex());
		ASSERT_NE(nullptr, made) << c.name;
		EXPECT_EQ(c.format, made->record().format) << c.name;
		EXPECT_EQ(d3d::USAGE_DYNAMIC, made->record().usage) << c.name;
		// One lock for the frame, with the old contents given up: a screen's texture is dynamic
		// and wholly rewritten.
		EXPECT_EQ(std::vector<u32>{ d3d::LOCK_DISCARD }, made->lock_flags) << c.name;
		if (c.format == d3d::FMT_A8R8G8B8)
			EXPECT_EQ(c.first_argb, made->pixel32(2, 0)) << c.name;
		else
			EXPECT_EQ(c.first, made->pixel16(0, 0)) << c.name;
	}
}

TEST(d3d9_textures, palette_lookups)
{
	fixture f;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);

	// the RGB tables: blue 0..255, green 256..511, red 512..767
	std::vector<rgb_t> tables(768);
	for (int i = 0; i < 256; i++)
	{
		// Every table runs backwards, so a lookup turns v into 255 - v. A channel read from the
		// wrong table would also land in the wrong byte.
		tables[i] = rgb_t(u32(255 - i));
		tables[256 + i] = rgb_t(u32(255 - i) << 8);
		tables[512 + i] = rgb_t(u32(255 - i) << 16);
	}
	u32 const rgb[2] = { 0x00102030, 0x80ff0000 };
	texture_info info = texture_over(rgb, 2, 1, 2, 1);
	info.palette = tables.data();
	f.add_quad(0, 0, 1, 1, PRIMFLAG_TEXFORMAT(TEXFORMAT_RGB32)).texture = info;
	texture_info argb = info;
	// The same pixels under another identity and another format: one bitmap then gives both an
	// opaque and an alpha result.
	argb.unique_id = 2;
	f.add_quad(0, 0, 1, 1, PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32) | PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA)).texture = argb;

	std::vector<rgb_t> palette(4);
	palette[3] = rgb_t(0x00abcdef);
	u16 const indices[2] = { 3, 0 };
	texture_info indexed = texture_over(indices, 2, 1, 2, 3);
	indexed.palette = palette.data();
	f.add_quad(0, 0, 1, 1, PRIMFLAG_TEXFORMAT(TEXFORMAT_PALETTE16)).texture = indexed;
	f.renderer->render_frame(0);

	// Two records share the RGB pixels, so record_for() would not tell them apart; this search
	// takes the format as well. It gives 0 when nothing matches, which equals none of the colours
	// expected below.
	auto const pixel = [&f] (void const *base, u32 format, int x)
	{
		for (auto const &texture : f.renderer->texture_cache()->textures())
			if (texture->texinfo().base == base && PRIMFLAG_GET_TEXFORMAT(texture->flags()) == format)
				return static_cast<d3dstub::texture const *>(texture->source_tex())->pixel32(x, 0);
		return 0u;
	};
	// Red 0x10 becomes 0xef, green 0x20 becomes 0xdf and blue 0x30 becomes 0xcf, while the alpha
	// is set to 0xff whatever the pixel holds.
	EXPECT_EQ(0xffefdfcfu, pixel(rgb, TEXFORMAT_RGB32, 0));
	EXPECT_EQ(0xff00ffffu, pixel(rgb, TEXFORMAT_RGB32, 1));
	// ARGB keeps its alpha
	EXPECT_EQ(0x8000ffffu, pixel(rgb, TEXFORMAT_ARGB32, 1));
	EXPECT_EQ(0xffabcdefu, pixel(indices, TEXFORMAT_PALETTE16, 0));
}

TEST(d3d9_textures, screens_are_prescaled_within_twice_the_back_buffer)
{
	output_capture out;
	fixture f;
	// Three times in both directions is the wish; each screen may get less, and x and y are
	// settled apart.
	f.window->window_prescale = 3;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);

	// 640x480 back buffer: 2 x 640 <= 3 x 256 does not hold, 2 x 640 <= 3 x 512 does
	std::vector<u32> small(256 * 200), large(512 * 100);
	// 256 x 3 = 768 and 200 x 3 = 600 stay within the limits of 1280 and 960. For the second
	// screen 512 x 3 = 1536 is too wide and x falls to 2, while 100 x 3 = 300 leaves y at 3.
	f.add_quad(0, 0, 10, 10, SCREEN_ARGB).texture = texture_over(small.data(), 256, 200, 256, 1);
	f.add_quad(0, 0, 10, 10, SCREEN_ARGB).texture = texture_over(large.data(), 512, 100, 512, 2);
	f.renderer->render_frame(0);

	d3d9_texture const *const a = record_for(*f.renderer, small.data());
	d3d9_texture const *const b = record_for(*f.renderer, large.data());
	ASSERT_TRUE(a && b);
	EXPECT_EQ(3, a->xprescale());
	EXPECT_EQ(3, a->yprescale());
	EXPECT_EQ(2, b->xprescale());
	EXPECT_EQ(3, b->yprescale());
	// A prescaled screen has two textures, the bitmap as uploaded and the enlarged copy that the
	// quads use. The copying is one draw for each screen, which with the two quads makes four.
	EXPECT_NE(a->source_tex(), a->final_tex());
	EXPECT_NE(nullptr, f.log.texture_with_size(768, 600));
	EXPECT_NE(std::string::npos, out.verbose().find("Direct3D: adjusting prescale from 3x3 to 2x3\n"));
	// the prescale draws through the device before the frame's quads
	EXPECT_EQ(4u, f.log.draws.size());
}

TEST(d3d9_textures, a_screen_without_textures_after_both_attempts_is_not_drawn)
{
	fixture f;
	f.window->window_prescale = 2;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);
	// Refuses textures with any usage flag, which hits the screen's dynamic and prescale textures
	// and lets through those without one.
	f.log.texture_fails = [] (d3dstub::texture_record const &r) { return r.usage != 0; };

	std::vector<u32> pixels(64 * 64);
	f.add_quad(0, 0, 10, 10, SCREEN_ARGB).texture = texture_over(pixels.data(), 64, 64, 64);
	f.add_quad(20, 20, 30, 30);
	f.renderer->render_frame(0);

	// prescaled, then plain: both refused
	d3d9_texture const *const screen = record_for(*f.renderer, pixels.data());
	ASSERT_NE(nullptr, screen);
	// The record stays in the cache with no texture in it, so a null here has to be expected by
	// whoever draws from it.
	EXPECT_EQ(nullptr, screen->final_tex());
	EXPECT_EQ(1, screen->xprescale());
	EXPECT_EQ(3u, f.log.textures.size());
	// only the untextured quad is drawn
	ASSERT_EQ(1u, f.log.draws.size());
	// The skipped screen took no vertices: the remaining quad begins at vertex 0, and its x is 20
	// less the half pixel.
	EXPECT_EQ(0u, f.log.draws[0].start);
	EXPECT_FLOAT_EQ(19.5f, f.log.buffer->vertices()[0].x);
}

TEST(d3d9_textures, failed_plain_texture_turns_post_processing_off)
{
	output_capture out;
	fixture f;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);
	// Set after the first frame, by which time the default texture has been made, so only the new
	// bitmap meets the refusal.
	f.log.texture_fails = [] (d3dstub::texture_record const &r) { return r.pool == d3d::POOL_MANAGED; };
	std::vector<u32> pixels(16);
	f.add_quad(0, 0, 10, 10, PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32)).texture = texture_over(pixels.data(), 4, 4, 4);
	f.renderer->render_frame(0);
	// The failure lowers the runtime's flag, and with it post-processing, but render_frame() does
	// not throw.
	EXPECT_FALSE(f.runtime.post_fx_available);
	EXPECT_NE(std::string::npos, out.error().find("Direct3D: Critical warning: A texture failed to allocate. Expect things to get bad quickly.\n"));
}


//**************************************************************************
//  vertices and batches
//**************************************************************************

TEST(d3d9_batches, reservations_beyond_the_buffer_are_refused)
{
	fixture f;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);

	// A request for the whole length is refused too: the largest that fits is one vertex less, as
	// shown below.
	EXPECT_EQ(nullptr, f.renderer->reserve_vertices(renderer_d3d9::VERTEX_BUFFER_LENGTH));
	EXPECT_EQ(nullptr, f.renderer->reserve_vertices(renderer_d3d9::VERTEX_BUFFER_LENGTH + 10));
	// A refused request must leave the fill level as it was.
	EXPECT_EQ(0, f.renderer->vertices_used());
	ASSERT_NE(nullptr, f.renderer->reserve_vertices(4));
	// a request that would pass the end flushes first, then fits
	ASSERT_NE(nullptr, f.renderer->reserve_vertices(renderer_d3d9::VERTEX_BUFFER_LENGTH - 1));
	EXPECT_EQ(renderer_d3d9::VERTEX_BUFFER_LENGTH - 1, f.renderer->vertices_used());
	// Flushing hands the batches to the device and starts the buffer from 0 again.
	f.renderer->flush_batches();
	EXPECT_EQ(0, f.renderer->vertices_used());
}

// A frame with more vertices than the buffer holds must be drawn in several fills without losing a
// quad at the seam.
TEST(d3d9_batches, a_frame_of_40962_quads_flushes_once_and_draws_them_all)
{
	fixture f;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);
	for (int i = 0; i < 40962; i++)
		f.add_quad(float(i % 640), float(i / 640), float(i % 640 + 1), float(i / 640 + 1));
	// The buffer has been locked before by earlier work, so the test counts only the locks added
	// by this frame: one for each fill.
	int const locks_before = f.log.buffer->locks;
	f.renderer->render_frame(0);

	EXPECT_EQ(2, f.log.buffer->locks - locks_before);
	EXPECT_EQ(40962, f.log.quads_drawn());
	// the first fill holds 40,960 quads, the second the last two
	ASSERT_EQ(40962u, f.log.draws.size());
	// Quad 40,959 begins at vertex 40,959 x 4 = 163,836. The next one starts at 0 again, since the
	// buffer was flushed between them.
	EXPECT_EQ(163836u, f.log.draws[40959].start);
	EXPECT_EQ(0u, f.log.draws[40960].start);
	EXPECT_EQ(4u, f.log.draws[40961].start);
	EXPECT_EQ(0, f.renderer->vertices_used());
}

TEST(d3d9_batches, quad_vertices_and_texture_coordinates)
{
	fixture f;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);
	std::vector<u32> pixels(100 * 100);
	render_primitive &prim = f.add_quad(10, 20, 30, 60, PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32));
	// The order is alpha, red, green, blue. 0.5 x 255 = 127.5 is cut to 0x7f and 0.25 x 255 =
	// 63.75 to 0x3f, which gives 0x7fff3f00.
	prim.color = { 0.5f, 1.0f, 0.25f, 0.0f };
	prim.texture = texture_over(pixels.data(), 100, 100, 100);
	// a texture turned by 90 degrees
	prim.texcoords = { { 0.0f, 1.0f }, { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 1.0f, 0.0f } };
	f.renderer->render_frame(0);

	d3d9_vertex const *const v = f.log.buffer->vertices();
	// Both coordinates are half a pixel less than the bounds, because Direct3D 9 puts pixel
	// centres at whole numbers. The corners go top-left, top-right, bottom-left, bottom-right, the
	// order a triangle strip needs.
	float const expected[4][4] = { { 9.5f, 19.5f, 0.0f, 1.0f }, { 29.5f, 19.5f, 0.0f, 0.0f }, { 9.5f, 59.5f, 1.0f, 1.0f }, { 29.5f, 59.5f, 1.0f, 0.0f } };
	for (int i = 0; i < 4; i++)
	{
		EXPECT_FLOAT_EQ(expected[i][0], v[i].x) << i;
		EXPECT_FLOAT_EQ(expected[i][1], v[i].y) << i;
		EXPECT_FLOAT_EQ(expected[i][2], v[i].u0) << i;
		EXPECT_FLOAT_EQ(expected[i][3], v[i].v0) << i;
		EXPECT_EQ(0.0f, v[i].z);
		EXPECT_EQ(1.0f, v[i].rhw);
		EXPECT_EQ(0x7fff3f00u, v[i].color) << i;
	}
	ASSERT_EQ(1u, f.log.draws.size());
	EXPECT_EQ(d3d::PT_TRIANGLESTRIP, f.log.draws[0].type);
	// The count is in triangles: four vertices of a strip make two.
	EXPECT_EQ(2u, f.log.draws[0].count);
}

TEST(d3d9_batches, line_width_plain_and_vector)
{
	fixture f;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);
	// The width of 0.5 lies below the least width of either kind, so each line shows the limit
	// that applies to it.
	f.add_line(10, 10, 110, 10, 0.5f);
	f.add_line(10, 50, 110, 50, 0.5f, PRIMFLAG_VECTOR_MASK);
	f.renderer->render_frame(0);

	d3d9_vertex const *const v = f.log.buffer->vertices();
	// plain: at least one pixel wide, no length added, no half-pixel offset
	EXPECT_FLOAT_EQ(1.0f, distance(v[0], v[1]));
	EXPECT_FLOAT_EQ(100.0f, distance(v[1], v[3]));
	EXPECT_FLOAT_EQ(10.0f, std::min({ v[0].x, v[1].x, v[2].x, v[3].x }));
	// vector: at least two pixels wide, longer by the width, offset by half a pixel
	d3d9_vertex const *const w = v + 4;
	EXPECT_FLOAT_EQ(2.0f, distance(w[0], w[1]));
	// The length of 100 grows by the width of 2, one pixel at each end. The smallest x is
	// therefore 10 - 1 - 0.5 = 8.5.
	EXPECT_FLOAT_EQ(102.0f, distance(w[1], w[5]));
	EXPECT_FLOAT_EQ(8.5f, std::min({ w[0].x, w[1].x, w[2].x, w[5].x }));
	// The second pair of texture coordinates carries the length and width of the line in pixels.
	EXPECT_FLOAT_EQ(102.0f, w[0].u1);
	EXPECT_FLOAT_EQ(2.0f, w[0].v1);

	ASSERT_EQ(2u, f.log.draws.size());
	EXPECT_EQ(d3d::PT_TRIANGLESTRIP, f.log.draws[0].type);
	EXPECT_EQ(d3d::PT_TRIANGLELIST, f.log.draws[1].type);
	EXPECT_EQ(2u, f.log.draws[1].count);
}

// Vector lines are gathered into one batch at the place of the first of them, so the second line
// is drawn ahead of a quad that stands before it in the list.
TEST(d3d9_batches, vector_lines_form_one_batch_where_the_first_stands)
{
	fixture f;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);
	f.add_quad(0, 0, 5, 5);
	f.add_line(0, 0, 10, 10, 1.0f, PRIMFLAG_VECTOR_MASK);
	f.add_quad(100, 100, 105, 105);
	f.add_line(20, 20, 30, 30, 1.0f, PRIMFLAG_VECTOR_MASK);
	f.renderer->render_frame(0);

	ASSERT_EQ(3u, f.log.draws.size());
	EXPECT_EQ(d3d::PT_TRIANGLESTRIP, f.log.draws[0].type);
	EXPECT_EQ(d3d::PT_TRIANGLELIST, f.log.draws[1].type);
	// Two lines of two triangles each. They fill vertices 4 to 15, behind the first quad's four,
	// and so the second quad begins at 16.
	EXPECT_EQ(4u, f.log.draws[1].count);
	EXPECT_EQ(4u, f.log.draws[1].start);
	EXPECT_EQ(16u, f.log.draws[2].start);
	EXPECT_FLOAT_EQ(99.5f, f.log.buffer->vertices()[16].x);
}

TEST(d3d9_batches, blend_modes_and_cached_states)
{
	// The last row is a mode number without a meaning of its own; it must behave like no blending.
	// With blending off the factors are those of the alpha mode.
	struct { int mode; u32 enable, src, dst; } const cases[] = {
		{ BLENDMODE_NONE, 0, d3d::BLEND_SRCALPHA, d3d::BLEND_INVSRCALPHA },
		{ BLENDMODE_ALPHA, 1, d3d::BLEND_SRCALPHA, d3d::BLEND_INVSRCALPHA },
		{ BLENDMODE_RGB_MULTIPLY, 1, d3d::BLEND_DESTCOLOR, d3d::BLEND_ZERO },
		{ BLENDMODE_ADD, 1, d3d::BLEND_SRCALPHA, d3d::BLEND_ONE },
		{ 7, 0, d3d::BLEND_SRCALPHA, d3d::BLEND_INVSRCALPHA },
	};
	fixture f;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);
	for (auto const &c : cases)
		f.add_quad(0, 0, 1, 1, PRIMFLAG_BLENDMODE(c.mode));
	f.renderer->render_frame(0);
	ASSERT_EQ(std::size(cases), f.log.draws.size());
	for (std::size_t i = 0; i < std::size(cases); i++)
	{
		EXPECT_EQ(cases[i].enable, f.log.draws[i].blend_enable) << cases[i].mode;
		EXPECT_EQ(cases[i].src, f.log.draws[i].src_blend) << cases[i].mode;
		EXPECT_EQ(cases[i].dst, f.log.draws[i].dst_blend) << cases[i].mode;
	}

	// many quads of one kind set each state once, and the next frame keeps them
	f.list.release_all();
	for (int i = 0; i < 50; i++)
		f.add_quad(0, 0, 1, 1, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
	// Clearing the logs, and not the renderer's cached states, leaves only the real changes to be
	// counted.
	f.log.render_states.clear();
	f.log.sampler_states.clear();
	f.renderer->render_frame(0);
	f.renderer->render_frame(0);
	// The last quad before had blending off, so it is switched on once for 100 quads in two
	// frames. The factors were already those of the alpha mode, so none is set.
	EXPECT_EQ(1, f.log.count_render_state(d3d::RS_ALPHABLENDENABLE));
	EXPECT_EQ(0, f.log.count_render_state(d3d::RS_SRCBLEND));
	EXPECT_EQ(0, f.log.count_render_state(d3d::RS_BLENDOP));
	// the default texture's sampler states were set in the first frame already
	EXPECT_TRUE(f.log.sampler_states.empty());
}

TEST(d3d9_batches, screen_filter_and_wrap_follow_the_flags)
{
	fixture f;
	f.window->settings.filter = true;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);
	std::vector<u32> pixels(16);
	f.add_quad(0, 0, 4, 4, SCREEN_ARGB | PRIMFLAG_TEXWRAP_MASK).texture = texture_over(pixels.data(), 4, 4, 4);
	// The first frame has set up the states for the default texture; only what the screen's quad
	// changes is compared.
	f.log.sampler_states.clear();
	f.renderer->render_frame(0);
	using state = std::pair<u32, u32>;
	std::vector<state> const expected = {
		{ d3d::SAMP_MINFILTER, d3d::TEXF_LINEAR }, { d3d::SAMP_MAGFILTER, d3d::TEXF_LINEAR },
		{ d3d::SAMP_MINFILTER, d3d::TEXF_LINEAR }, { d3d::SAMP_MAGFILTER, d3d::TEXF_LINEAR },
		{ d3d::SAMP_ADDRESSU, d3d::TADDRESS_WRAP }, { d3d::SAMP_ADDRESSV, d3d::TADDRESS_WRAP },
		{ d3d::SAMP_ADDRESSU, d3d::TADDRESS_WRAP }, { d3d::SAMP_ADDRESSV, d3d::TADDRESS_WRAP },
	};
	EXPECT_EQ(expected, f.log.sampler_states);
}

TEST(d3d9_batches, unknown_primitive_type_is_fatal)
{
	fixture f;
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);
	// A value that is neither a line nor a quad. The error must leave render_frame() as an
	// exception and not be swallowed or skipped over.
	f.add_quad(0, 0, 1, 1).type = render_primitive::primitive_type(7);
	EXPECT_THROW(f.renderer->render_frame(0), emu_fatalerror);
}


//**************************************************************************
//  post-processing hand-offs
//**************************************************************************

// a post processor that reports itself started and enabled, and counts
class active_post_processor : public hlsl_post_processor
{
public:
	// Returns true only for the first start. A second call changes nothing and returns false, so
	// the renderer pointer stays the one given first; it is borrowed and not owned.
	bool init(d3d9_runtime *runtime, running_machine *machine, renderer_d3d9 *renderer) override
	{
		if (m_initialized)
			return false;
		m_initialized = true;
		m_renderer = renderer;
		return true;
	}
	// Takes the six vertices at the head of the buffer when the test asks for it. Left out, it
	// makes the gap that the skipping test needs.
	void init_fullscreen_quad() override
	{
		if (take_quad)
			m_renderer->reserve_vertices(6);
	}
	bool initialized() const override { return m_initialized; }
	bool enabled() const override { return m_enabled; }
	void set_enable(bool enable) override { m_enabled = enable; }
	// A result other than 0 reports a failure. The call is counted before that, so refused
	// attempts are counted as well.
	int create_resources() override { creates++; return fail_resources ? 1 : 0; }
	void delete_resources() override { deletes++; }
	// Notes the first vertex of the batch and draws nothing, so a batch that got this far shows in
	// quads and not in the device's log.
	void render_quad(d3d9_batch *batch, int vertnum) override { quads.push_back(vertnum); }

	renderer_d3d9 *m_renderer = nullptr;
	bool m_initialized = false;
	bool m_enabled = true;
	bool take_quad = false;
	bool fail_resources = false;
	int creates = 0;
	int deletes = 0;
	std::vector<int> quads;
};

TEST(d3d9_post_processing, failing_resources_turn_post_processing_off_and_the_device_goes_on)
{
	output_capture out;
	fixture f;
	auto post = std::make_unique<active_post_processor>();
	post->fail_resources = true;
	// The renderer takes over the object in the next line. This reference stays good as long as
	// the renderer keeps it, and lets the test read the counters.
	active_post_processor &shaders = *post;
	// Handed over before create(), so that it is in place when the device and its resources are
	// made.
	f.renderer->set_post_processor(std::move(post));
	ASSERT_FALSE(f.renderer->create());
	// The frame counts as a success although the post processor's resources failed: the device and
	// its vertex buffer are kept.
	EXPECT_EQ(0, f.renderer->render_frame(0));

	EXPECT_NE(std::string::npos, out.verbose().find("Direct3D: failed to create HLSL resources for device\n"));
	EXPECT_FALSE(f.runtime.post_fx_available);
	EXPECT_FALSE(f.renderer->post_fx_active());
	ASSERT_NE(nullptr, f.renderer->device());
	ASSERT_NE(nullptr, f.renderer->vertex_buffer());
	// the frames draw directly
	f.add_quad(0, 0, 2, 2);
	// With post-processing off the batch goes straight to the device and does not reach
	// render_quad().
	EXPECT_EQ(0, f.renderer->render_frame(0));
	EXPECT_EQ(1u, f.log.draws.size());
	EXPECT_TRUE(shaders.quads.empty());
}

TEST(d3d9_post_processing, batches_past_the_vertices_written_are_skipped)
{
	output_capture out;
	fixture f;
	auto post = std::make_unique<active_post_processor>();
	active_post_processor &shaders = *post;
	f.renderer->set_post_processor(std::move(post));
	ASSERT_FALSE(f.renderer->create());
	f.renderer->render_frame(0);
	// The test says something only if the post processor is in use, since otherwise drawing would
	// begin at vertex 0.
	ASSERT_TRUE(f.renderer->post_fx_active());

	// the post processor took no full-screen quad, yet drawing starts at
	// vertex 6: the quad's batch would read vertices never written
	f.add_quad(0, 0, 2, 2);
	// The quad wrote four vertices, and a batch read from 6 would need 6 + 4 = 10. It is reported
	// and skipped, yet the frame itself returns 0.
	EXPECT_EQ(0, f.renderer->render_frame(0));
	EXPECT_NE(std::string::npos, out.error().find("Error: vertnum (6) plus poly vertex count (4) > 4\n"));
	EXPECT_TRUE(shaders.quads.empty());
	EXPECT_TRUE(f.log.draws.empty());

	// with the six vertices taken the batch reaches the post processor
	shaders.take_quad = true;
	// The same list again: six vertices taken first and four for the quad make ten, so the batch
	// from vertex 6 ends just within them.
	EXPECT_EQ(0, f.renderer->render_frame(0));
	EXPECT_EQ(std::vector<int>{ 6 }, shaders.quads);
}

TEST(d3d9_post_processing, toggle_switches_only_a_started_post_processor)
{
	{
		// the inactive one never starts: the toggle leaves it off
		fixture f;
		ASSERT_FALSE(f.renderer->create());
		f.renderer->render_frame(0);
		// The toggle only asks for the change; the next frame carries it out and makes the
		// device's resources again, which the second vertex buffer shows.
		f.renderer->toggle_effects();
		EXPECT_EQ(0, f.renderer->render_frame(0));
		EXPECT_FALSE(f.renderer->post_fx_active());
		EXPECT_TRUE(f.renderer->has_slider_changes());
		EXPECT_EQ(2, f.log.vertex_buffers);
	}
	{
		fixture f;
		auto post = std::make_unique<active_post_processor>();
		active_post_processor &shaders = *post;
		f.renderer->set_post_processor(std::move(post));
		ASSERT_FALSE(f.renderer->create());
		f.renderer->render_frame(0);
		EXPECT_TRUE(f.renderer->has_slider_changes());
		f.renderer->slider_list();
		f.renderer->toggle_effects();
		f.renderer->render_frame(0);
		EXPECT_FALSE(shaders.enabled());
		// Once for the new device and once more when the toggle was carried out.
		EXPECT_EQ(2, shaders.creates);
		// A second toggle must lead back to the enabled state.
		f.renderer->toggle_effects();
		f.renderer->render_frame(0);
		EXPECT_TRUE(shaders.enabled());
	}
}

} // anonymous namespace
