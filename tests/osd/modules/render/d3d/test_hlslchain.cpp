// The HLSL pass chain as plain logic: target sizes, bloom levels, the
// target list, the back colour and the passes drawn for given settings,
// recorded through a device double.

#include "osd/output_capture.h"

#include "modules/render/d3d/hlslchain.h"

#include "render/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Turns an image reference into the short text the tests compare. The index is kept for the kinds
// that come in numbered sets, so a TARGET with index 1 becomes "T1"; the other kinds drop it.
std::string image_name(hlsl_image image)
{
	switch (image.kind)
	{
	case hlsl_image::NONE: return "none";
	case hlsl_image::BACK_BUFFER: return "back";
	case hlsl_image::SOURCE: return "S" + std::to_string(image.index);
	case hlsl_image::TARGET: return "T" + std::to_string(image.index);
	case hlsl_image::CACHE: return "C";
	case hlsl_image::BLOOM: return "B" + std::to_string(image.index);
	case hlsl_image::BLACK: return "black";
	case hlsl_image::SHADOW: return "shadow";
	case hlsl_image::SCREEN_LUT: return "lut";
	case hlsl_image::UI_LUT: return "uilut";
	}
	// Reached only for a kind that matches no case, so such a value shows up as a mismatch in an
	// expected list.
	return "?";
}

// records each draw as "effect -> destination" and every parameter set
class recording_device : public hlsl_pass_device
{
public:
	// Only remembered here; blit() puts it in the draw's text. An effect must therefore be
	// selected before its blit, or the draw is recorded under the previous one.
	void select_effect(hlsl_effect_id effect) override { m_effect = effect; }
	void update_uniforms() override { }
	void set_technique(char const *name) override { technique = name; }
	// The maps keep the last value per name and are not cleared between passes. After a whole
	// chain has run, a test sees what the last pass to set that name gave it.
	void set_texture(char const *name, hlsl_image image) override { textures[name] = image_name(image); }
	void set_float(char const *name, float value) override { floats[name] = value; }
	void set_int(char const *name, int value) override { ints[name] = value; }
	void set_bool(char const *name, bool value) override { bools[name] = value; }
	// Copies count floats out of the caller's array, so the record stays valid after the caller's
	// array is gone.
	void set_vector(char const *name, int count, float const *values) override { vectors[name].assign(values, values + count); }
	void blit(hlsl_image into, bool clear, bool draw_batch) override
	{
		// The effect id is used directly as an index into hlsl_effect_files, so the enumerators
		// and that table must stay in the same order.
		std::string draw = std::string(hlsl_effect_files[int(m_effect)]) + " -> " + image_name(into);
		if (clear)
			draw += " (clear)";
		if (draw_batch)
			draw += " (batch)";
		draws.push_back(draw);
	}
	// Goes into the same list as the draws, so that its place between them is checked too.
	void restore_back_buffer() override { draws.push_back("back buffer restored"); }
	void apply_blend_mode() override { }
	// Appended rather than overwritten, unlike the parameters, because the tests check the
	// sequence of modes.
	void set_addressing(addressing_t mode) override { addressing.push_back(mode); }
	void capture_screen_pass() override { ++captures; }

	std::vector<std::string> draws;
	std::string technique;
	std::map<std::string, std::string> textures;
	std::map<std::string, float> floats;
	std::map<std::string, int> ints;
	std::map<std::string, bool> bools;
	std::map<std::string, std::vector<float>> vectors;
	std::vector<addressing_t> addressing;
	int captures = 0;

private:
	hlsl_effect_id m_effect = hlsl_effect_id::PRIMARY;
};

// the settings as the options give them by default
std::unique_ptr<hlsl_settings> default_settings()
{
	auto s = std::make_unique<hlsl_settings>();
	// The diagonal of the colour matrix: each output channel takes its own input channel in full.
	// With scale, power and saturation at 1 the colour passes through unchanged.
	s->red_ratio[0] = s->grn_ratio[1] = s->blu_ratio[2] = 1.0f;
	s->scale[0] = s->scale[1] = s->scale[2] = 1.0f;
	s->power[0] = s->power[1] = s->power[2] = 1.0f;
	s->saturation = 1.0f;
	s->chroma_mode = 3;
	s->yiq_phase_count = 2;
	s->bloom_overdrive[0] = s->bloom_overdrive[1] = s->bloom_overdrive[2] = 1.0f;
	return s;
}

// a target whose images are made until a given bloom level fails
class fake_target : public hlsl_render_target
{
public:
	// The default failing level of -1 equals no level, as levels count from 0, so every level
	// succeeds; 0 makes the very first one fail.
	explicit fake_target(int failing_level = -1, bool images = true) : m_failing_level(failing_level), m_images(images) { }

protected:
	bool make_images() override { return m_images; }
	bool make_bloom_level(int level, int, int) override { return level != m_failing_level; }

private:
	int m_failing_level;
	bool m_images;
};

// One set of settings, layout, state and device for a single run. The state holds plain pointers
// to the other members, so a fixture has to stay where it was built; in return, a test can change
// settings or layout after construction and the state refers to the changed values.
struct chain_fixture
{
	chain_fixture() : settings(default_settings())
	{
		layout.width = 320;
		layout.height = 240;
		state.settings = settings.get();
		state.target = &layout;
	}

	std::unique_ptr<hlsl_settings> settings;
	hlsl_target_layout layout;
	hlsl_pass_state state;
	recording_device device;
};

TEST(hlsl_target_sizes, come_from_the_bounds_with_oversampling_and_swap)
{
	render_bounds const full{ 10.2f, 5.0f, 650.6f, 485.49f };   // 640.4 x 480.49
	hlsl_size size = hlsl_texture_target_size(full, false, false);
	EXPECT_EQ(640, size.width);
	EXPECT_EQ(480, size.height);
	// Doubling the exact extents gives 1280.8 x 960.98; rounding after the doubling would give
	// 1281 x 961, which these checks rule out.
	size = hlsl_texture_target_size(full, true, false);
	EXPECT_EQ(1280, size.width);
	EXPECT_EQ(960, size.height);
	// The swap exchanges the sides of the oversampled size, so 1280 x 960 becomes 960 x 1280.
	size = hlsl_texture_target_size(full, true, true);
	EXPECT_EQ(960, size.width);
	EXPECT_EQ(1280, size.height);

	// reversed bounds count by their extent
	size = hlsl_vector_source_size(render_bounds{ 400.0f, 300.0f, 0.0f, 0.0f }, false);
	EXPECT_EQ(400, size.width);
	EXPECT_EQ(300, size.height);

	size = hlsl_snapshot_size(2048, 1536, true);
	EXPECT_EQ(1536, size.width);
	EXPECT_EQ(2048, size.height);
	size = hlsl_snapshot_size(2048, 1536, false);
	EXPECT_EQ(2048, size.width);
	EXPECT_EQ(1536, size.height);
}

TEST(hlsl_bloom_levels, shrink_by_three_quarters_down_to_two_pixels)
{
	std::vector<hlsl_size> const levels = hlsl_bloom_levels(320.0f, 240.0f, false);
	// The fraction is carried from level to level and dropped only in the reported size. The
	// height runs 135, 101.25, 75.94, 56.95, 42.71, 32.04, which ends at 32; shrinking the
	// truncated 42 instead would end at 31.
	int const expected[8][2] = { { 320, 240 }, { 240, 180 }, { 180, 135 }, { 135, 101 }, { 101, 75 }, { 75, 56 }, { 56, 42 }, { 42, 32 } };
	ASSERT_EQ(8u, levels.size());
	for (int k = 0; k < 8; ++k)
	{
		EXPECT_EQ(expected[k][0], levels[k].width) << k;
		EXPECT_EQ(expected[k][1], levels[k].height) << k;
	}
	// a vector machine goes on to 15 levels while the smaller side allows
	EXPECT_EQ(15u, hlsl_bloom_levels(1024.0f, 768.0f, true).size());
	// The two-pixel limit plays no part in either count: 768 shrunk 14 times is still about 13.7.
	// So 15 and 8 are the caps for vector and other machines.
	EXPECT_EQ(8u, hlsl_bloom_levels(1024.0f, 768.0f, false).size());
	// 4, 3, 2.25, then 1.69: three levels
	EXPECT_EQ(3u, hlsl_bloom_levels(4.0f, 100.0f, true).size());
	// One side under two pixels is enough for an empty list, whichever side it is and however
	// large the other.
	EXPECT_TRUE(hlsl_bloom_levels(1.0f, 240.0f, false).empty());
	EXPECT_TRUE(hlsl_bloom_levels(320.0f, 1.9f, false).empty());
}

TEST(hlsl_render_target, keeps_the_levels_made_before_a_failure)
{
	fake_target good;
	ASSERT_TRUE(good.init(320, 240, 640, 480, 1, false));
	EXPECT_EQ(8, good.layout().bloom_count);
	// Level 7 of the 320 x 240 source, already truncated to whole pixels although stored as float.
	// Levels built from 640 x 480 would have a width of 85 here.
	EXPECT_EQ(42.0f, good.layout().bloom_size[7][0]);
	EXPECT_EQ(32.0f, good.layout().bloom_size[7][1]);
	EXPECT_EQ(1, good.layout().screen_index);

	fake_target failing(3);
	EXPECT_FALSE(failing.init(320, 240, 640, 480, 0, false));
	// Levels 0, 1 and 2 were made before level 3 was refused. The count covers just those, even
	// though init() returned false.
	EXPECT_EQ(3, failing.layout().bloom_count);

	fake_target no_images(-1, false);
	EXPECT_FALSE(no_images.init(320, 240, 640, 480, 0, false));
}

TEST(hlsl_target_list, finds_by_source_size_and_screen_and_checks_the_target_size)
{
	vorn_test::output_capture capture;
	hlsl_target_list list;
	ASSERT_TRUE(list.add(std::make_unique<fake_target>(), 320, 240, 640, 480, 0, false));
	ASSERT_TRUE(list.add(std::make_unique<fake_target>(), 320, 240, 640, 480, 1, false));
	EXPECT_EQ(2u, list.size());
	// Source size and screen form the key; the last two arguments are the target size, compared
	// once the key has matched. The leading text serves the log message.
	hlsl_render_target *const first = list.find("texture", 320, 240, 0, 640, 480);
	ASSERT_NE(nullptr, first);
	EXPECT_EQ(0, first->layout().screen_index);
	EXPECT_NE(first, list.find("texture", 320, 240, 1, 640, 480));
	EXPECT_EQ("", capture.verbose());

	EXPECT_EQ(nullptr, list.find("texture", 320, 240, 2, 640, 480));
	EXPECT_EQ("Direct3D: Get texture target - not found - 320x240:2\n", capture.verbose());
	capture.clear();
	// The key 320x240:0 is in the list, but its target is 640 x 480. That counts as a wrong size,
	// not as a missing target, and still gives null.
	EXPECT_EQ(nullptr, list.find("vector", 320, 240, 0, 800, 600));
	EXPECT_EQ("Direct3D: Get vector target - invalid size\n", capture.verbose());

	// the same key again replaces; a target that cannot be made is not kept
	ASSERT_TRUE(list.add(std::make_unique<fake_target>(), 320, 240, 800, 600, 0, false));
	EXPECT_EQ(2u, list.size());
	EXPECT_NE(nullptr, list.find("texture", 320, 240, 0, 800, 600));
	// Level 0 fails, so add() returns false. The key is new, so a target kept by mistake would
	// raise the count to 3.
	EXPECT_FALSE(list.add(std::make_unique<fake_target>(0), 256, 192, 512, 384, 0, false));
	EXPECT_EQ(2u, list.size());
}

TEST(hlsl_passes, defaults_draw_colour_prescale_post_twice_chroma_and_screen)
{
	chain_fixture f;
	hlsl_pass_chain(f.device, f.state).raster_screen();
	// The post pass draws twice: first into the source image whose index matches the target its
	// second draw fills, here S1 and then T1. Each later pass takes the target its predecessor did
	// not write.
	std::vector<std::string> const expected = {
		"color.fx -> S1",
		"prescale.fx -> T0",
		"post.fx -> S1",
		"post.fx -> T1",
		"chroma.fx -> T0",
		"primary.fx -> back (batch)",
	};
	EXPECT_EQ(expected, f.device.draws);
	EXPECT_EQ("ScreenTechnique", f.device.technique);
	// The final draw reads T0, the image the chroma pass has just filled.
	EXPECT_EQ("T0", f.device.textures["Diffuse"]);
	EXPECT_EQ("none", f.device.textures["LutTexture"]);
	EXPECT_EQ(1, f.device.captures);
	std::vector<hlsl_pass_device::addressing_t> const addressing = { hlsl_pass_device::ADDRESS_MIRROR, hlsl_pass_device::ADDRESS_CLAMP };
	EXPECT_EQ(addressing, f.device.addressing);
}

TEST(hlsl_passes, every_effect_on_runs_the_whole_chain)
{
	chain_fixture f;
	hlsl_settings &s = *f.settings;
	s.yiq_enable = 1;
	s.converge_y[2] = 0.5f;
	s.scanline_alpha = 0.5f;
	s.defocus[1] = 0.1f;
	s.bloom_scale = 0.25f;
	s.phosphor_life[0] = 0.4f;
	s.round_corner = 0.1f;
	// The layout is filled by hand instead of through init(), so this count alone decides the
	// downsample draws: 2 gives B0 and B1.
	f.layout.bloom_count = 2;
	f.state.texture_wraps = true;
	f.state.has_screen_lut = true;
	hlsl_pass_chain(f.device, f.state).raster_screen();
	// The extra ntsc draw takes S1 and moves the colour pass to S0. Each optional pass that writes
	// a target also flips T0 and T1 for those after it, so adding or removing one changes the
	// later destinations.
	std::vector<std::string> const expected = {
		"ntsc.fx -> S1",
		"color.fx -> S0",
		"prescale.fx -> T1",
		"deconverge.fx -> T0",
		"scanline.fx -> T1",
		"focus.fx -> T0",
		"post.fx -> S1",
		"downsample.fx -> B0",
		"downsample.fx -> B1",
		"post.fx -> T1",
		"bloom.fx -> T0",
		"phosphor.fx -> T1",
		"phosphor.fx -> C",
		"chroma.fx -> T0",
		"distortion.fx -> T1",
		"primary.fx -> back (batch)",
	};
	EXPECT_EQ(expected, f.device.draws);
	EXPECT_EQ("lut", f.device.textures["LutTexture"]);
	EXPECT_EQ(hlsl_pass_device::ADDRESS_WRAP, f.device.addressing.back());
	// the phosphor pass's second draw passes this frame into the cache
	EXPECT_TRUE(f.device.bools["Passthrough"]);
	// T1 is what the first phosphor draw wrote, so the cache receives the finished frame for use
	// as the previous one.
	EXPECT_EQ("T1", f.device.textures["LastPass"]);
}

TEST(hlsl_passes, one_value_is_enough_to_turn_an_optional_pass_on)
{
	// Each case changes one field from its default. The negative values show that a pass is turned
	// on by being non-zero, not by being positive.
	struct { char const *name; void (*set)(hlsl_settings &); char const *draw; } const cases[] = {
		{ "radial convergence", [] (hlsl_settings &s) { s.radial_converge_x[1] = -0.1f; }, "deconverge.fx -> T1" },
		{ "scanlines", [] (hlsl_settings &s) { s.scanline_alpha = 0.01f; }, "scanline.fx -> T1" },
		{ "defocus", [] (hlsl_settings &s) { s.defocus[0] = 1.0f; }, "focus.fx -> T1" },
		{ "phosphor", [] (hlsl_settings &s) { s.phosphor_life[2] = 0.1f; }, "phosphor.fx -> C" },
		{ "smooth border", [] (hlsl_settings &s) { s.smooth_border = 0.2f; }, "distortion.fx -> T1" },
		{ "vignetting", [] (hlsl_settings &s) { s.vignetting = 0.2f; }, "distortion.fx -> T1" },
		{ "cubic distortion", [] (hlsl_settings &s) { s.cubic_distortion = -0.2f; }, "distortion.fx -> T1" },
	};
	for (auto const &c : cases)
	{
		chain_fixture f;
		c.set(*f.settings);
		hlsl_pass_chain(f.device, f.state).raster_screen();
		EXPECT_NE(f.device.draws.end(), std::find(f.device.draws.begin(), f.device.draws.end(), c.draw)) << c.name;
		// The defaults give six draws and an optional pass adds one, making 7. Phosphor adds two,
		// its target and the cache, so one is taken off its 8 before comparing.
		EXPECT_EQ(7u, f.device.draws.size() - (std::string(c.draw) == "phosphor.fx -> C" ? 1 : 0)) << c.name;
	}
}

TEST(hlsl_passes, bloom_binds_its_levels_and_black_for_the_rest)
{
	chain_fixture f;
	f.settings->bloom_scale = 1.0f;
	f.settings->bloom_level_weight[8] = 0.01f;
	f.layout.bloom_count = 8;
	hlsl_pass_chain(f.device, f.state).bloom_pass(0);
	// The letter gives the level, from A for B0 to G for B6. The names from H to N are expected to
	// be black even with eight levels in the layout.
	for (char letter = 'A'; letter <= 'G'; ++letter)
		EXPECT_EQ("B" + std::to_string(letter - 'A'), f.device.textures[std::string("BloomTexture") + letter]) << letter;
	for (char letter = 'H'; letter <= 'N'; ++letter)
		EXPECT_EQ("black", f.device.textures[std::string("BloomTexture") + letter]) << letter;
	EXPECT_EQ(0.01f, f.device.floats["Level8Weight"]);
	EXPECT_EQ(1.0f, f.device.floats["BloomScale"]);

	// a source under 2 pixels has no levels: black everywhere, no downsampling
	chain_fixture tiny;
	tiny.settings->bloom_scale = 1.0f;
	tiny.layout.bloom_count = 0;
	hlsl_pass_chain chain(tiny.device, tiny.state);
	// With no levels the pass hands back the index it was given, so the next pass still reads the
	// right target.
	EXPECT_EQ(1, chain.downsample_pass(1));
	EXPECT_TRUE(tiny.device.draws.empty());
	chain.bloom_pass(1);
	for (char letter = 'A'; letter <= 'N'; ++letter)
		EXPECT_EQ("black", tiny.device.textures[std::string("BloomTexture") + letter]) << letter;
}

TEST(hlsl_passes, jitter_and_screen_adjustment_reach_their_parameters)
{
	chain_fixture f;
	f.settings->scanline_alpha = 1.0f;
	f.settings->scanline_jitter = 0.25f;
	f.settings->yiq_enable = 1;
	f.settings->yiq_jitter = 0.5f;
	f.state.container_scale[0] = 2.0f;
	f.state.container_scale[1] = 4.0f;
	f.state.container_offset[0] = 0.125f;
	f.state.container_offset[1] = -0.25f;
	f.state.time_seconds = 1.5;
	f.state.frame_counter = 0;
	hlsl_pass_chain(f.device, f.state).raster_screen();
	// The jitter is scaled by the frame: frame 0 gives no offset, and frame 1 below gives the full
	// 0.25 and 0.5.
	EXPECT_EQ(0.0f, f.device.floats["ScanlineOffset"]);
	EXPECT_EQ(0.0f, f.device.floats["SignalOffset"]);
	// The scale is inverted, 1 / 2 and 1 / 4, while the offset only changes sign and is not
	// divided by the scale. These fractions are exact in binary, so plain equality holds.
	EXPECT_EQ((std::vector<float>{ 0.5f, 0.25f }), f.device.vectors["ScreenScale"]);
	EXPECT_EQ((std::vector<float>{ -0.125f, 0.25f }), f.device.vectors["ScreenOffset"]);
	EXPECT_EQ(1500.0f, f.device.floats["TimeMilliseconds"]);

	chain_fixture odd;
	odd.settings->scanline_alpha = 1.0f;
	odd.settings->scanline_jitter = 0.25f;
	odd.settings->yiq_enable = 1;
	odd.settings->yiq_jitter = 0.5f;
	odd.state.frame_counter = 1;
	hlsl_pass_chain(odd.device, odd.state).raster_screen();
	EXPECT_EQ(0.25f, odd.device.floats["ScanlineOffset"]);
	EXPECT_EQ(0.5f, odd.device.floats["SignalOffset"]);
}

TEST(hlsl_passes, vector_screen_draws_lines_then_processes_the_buffer)
{
	chain_fixture f;
	f.settings->scanline_alpha = 1.0f;   // never for vectors
	f.settings->yiq_enable = 1;
	f.settings->vector_length_ratio = 0.5f;
	hlsl_pass_chain chain(f.device, f.state);
	// The lines have to be drawn first: they fill T0, and the buffer step on the same chain then
	// moves on to T1.
	chain.vector_lines();
	EXPECT_EQ(0.5f, f.device.floats["LengthRatio"]);
	chain.vector_buffer();
	// Although yiq_enable is set, no ntsc draw is expected. Starting from T1, the post pass uses
	// S0 and T0, the mirror image of the raster order.
	std::vector<std::string> const expected = {
		"vector.fx -> T0 (clear) (batch)",
		"back buffer restored",
		"primary.fx -> T1 (clear)",
		"post.fx -> S0",
		"post.fx -> T0",
		"chroma.fx -> T1",
		"primary.fx -> back (batch)",
	};
	EXPECT_EQ(expected, f.device.draws);
	// without a texture the addressing stays mirrored
	EXPECT_EQ(std::vector<hlsl_pass_device::addressing_t>{ hlsl_pass_device::ADDRESS_MIRROR }, f.device.addressing);
}

TEST(hlsl_passes, ui_is_one_draw_of_the_batch)
{
	chain_fixture f;
	f.state.has_ui_lut = true;
	hlsl_pass_chain(f.device, f.state).ui();
	// The destination is NONE and nothing is cleared. Unlike the raster chain, the UI draw also
	// takes no screen capture.
	EXPECT_EQ(std::vector<std::string>{ "primary.fx -> none (batch)" }, f.device.draws);
	EXPECT_EQ("UiTechnique", f.device.technique);
	EXPECT_EQ("uilut", f.device.textures["LutTexture"]);
	EXPECT_EQ(0, f.device.captures);
}

TEST(hlsl_back_color, goes_through_matrix_scale_offset_and_saturation)
{
	auto s = default_settings();
	// defaults leave a colour as it is, give or take the truncation of a
	// float that lands just under the integer; alpha becomes opaque
	rgb_t const same = hlsl_apply_color_controls(*s, rgb_t(0x00, 0x12, 0x80, 0xfe));
	EXPECT_NEAR(0x12, same.r(), 1);
	EXPECT_NEAR(0x80, same.g(), 1);
	EXPECT_NEAR(0xfe, same.b(), 1);
	EXPECT_EQ(0xff, same.a());
	EXPECT_EQ(rgb_t(0xff, 0, 0, 0), hlsl_apply_color_controls(*s, rgb_t(0xff, 0, 0, 0)));

	// red from green only, doubled, then offset: (0, 1, 0) -> R 2 + 0.1 clamps
	s->red_ratio[0] = 0.0f;
	// Index 1 of the red row is green's share, so red now follows the green input while green and
	// blue keep their own rows.
	s->red_ratio[1] = 1.0f;
	s->scale[0] = 2.0f;
	s->offset[0] = 0.1f;
	EXPECT_EQ(rgb_t(0xff, 0xff, 0xff, 0x00), hlsl_apply_color_controls(*s, rgb_t(0xff, 0x00, 0xff, 0x00)));

	// saturation 0 gives the luma: 0.299 * 255 = 76.245 -> 76 in every channel
	auto grey = default_settings();
	grey->saturation = 0.0f;
	EXPECT_EQ(rgb_t(0xff, 76, 76, 76), hlsl_apply_color_controls(*grey, rgb_t(0xff, 0xff, 0x00, 0x00)));

	// a negative result clamps to 0, not a number too
	auto odd = default_settings();
	// 0x40 is about 0.25, so green comes to about -1.75. Blue becomes not a number, which fails
	// every ordered comparison, so a clamp has to handle it explicitly; converting it to an
	// integer would be undefined.
	odd->offset[1] = -2.0f;
	odd->scale[2] = std::numeric_limits<float>::quiet_NaN();
	rgb_t const result = hlsl_apply_color_controls(*odd, rgb_t(0xff, 0x40, 0x40, 0x40));
	EXPECT_EQ(0, result.g());
	EXPECT_EQ(0, result.b());
	EXPECT_EQ(0xff, result.a());
}

} // anonymous namespace
