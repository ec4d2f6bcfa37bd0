// The texture and target registries: names per screen, PNG textures,
// cached frame textures and targets made anew with their screen's size.

#include "modules/render/bgfx/target.h"
#include "modules/render/bgfx/targetmanager.h"
#include "modules/render/bgfx/texture.h"
#include "modules/render/bgfx/texturemanager.h"

#include "noop_kit.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "bitmap.h"
#include "corefile.h"
#include "png.h"

#include <gtest/gtest.h>

namespace {

using bgfx::trace::call;

// Runs the texture and target registries on a no-op kit that records its calls, so a test can
// check both the objects returned and the kit work behind them. The target registry is built on
// the texture registry: a target made in it also appears there as a provider, under its name
// followed by its screen number. Sizes set per screen and style decide how large such targets
// become. Restarting the trace empties the record, so the counts after it cover only the step
// under test.
class registries : public vorn_test::noop_kit
{
protected:
	texture_registry textures;
	// Has to stand after the texture registry it is built from: members are destroyed in reverse
	// order, so the targets go while that registry still exists.
	target_registry targets{ textures };
};

TEST_F(registries, a_target_made_twice_for_a_screen_replaces_the_first)
{
	bgfx_target *const first = targets.create_target("output", bgfx::TextureFormat::BGRA8, 8, 8, TARGET_STYLE_NATIVE, false, false, 1, 1);
	// Leaves the first creation out of the record; the one frame buffer destroyed below is then
	// the replaced target's.
	bgfx::trace::start();
	bgfx_target *const second = targets.create_target("output", bgfx::TextureFormat::BGRA8, 8, 8, TARGET_STYLE_NATIVE, false, false, 1, 1);
	EXPECT_EQ(1u, calls_of(call::destroy_frame_buffer).size());
	EXPECT_EQ(second, targets.find_target(1, "output"));
	EXPECT_EQ(second, textures.provider("output1"));
	EXPECT_EQ(second->texture_handle().idx, textures.handle_of("output1").idx);
	// The target keeps its bare name; only the provider key carries the screen number.
	EXPECT_EQ("output", second->name());
	(void)first;

	// Takes name and screen apart, and drops the provider entry as well. Looking up a handle by a
	// name no longer known gives the invalid handle.
	targets.destroy_target("output", 1);
	EXPECT_EQ(nullptr, textures.provider("output1"));
	EXPECT_FALSE(bgfx::isValid(textures.handle_of("output1")));
}

TEST_F(registries, full_names_take_the_screen_in_unsigned_decimal)
{
	// A target of size 0 by 0 is still registered. Were the screen number written as signed, the
	// key would be "x-1".
	bgfx_target *const target = targets.create_target("x", bgfx::TextureFormat::BGRA8, 0, 0, TARGET_STYLE_GUEST, false, false, 1, 0xffffffff);
	EXPECT_EQ(target, textures.provider("x4294967295"));
}

TEST_F(registries, a_missing_target_warns_on_every_lookup)
{
	vorn_test::output_capture output;
	EXPECT_EQ(nullptr, targets.find_target(0, "nope"));
	EXPECT_EQ(nullptr, targets.find_target(0, "nope"));
	EXPECT_EQ("Warning: Attempting to retrieve a nonexistent target 'nope' for screen 0\n"
			"Warning: Attempting to retrieve a nonexistent target 'nope' for screen 0\n", output.verbose());
	EXPECT_EQ("", output.error());
}

TEST_F(registries, screen_sizes_grow_their_table_and_remake_the_targets_of_their_style)
{
	targets.set_screen_count(1);
	// No size is known for screen 0 yet, so its output target exists but holds no kit objects.
	EXPECT_FALSE(targets.find_target(0, "output")->initialized());
	// Screen 3 lies beyond the table, which grows to reach it; screens 0 to 2 in between read as
	// 0. The result true means that a size changed.
	EXPECT_TRUE(targets.set_screen_size(3, 640, 480, TARGET_STYLE_NATIVE));
	for (std::uint32_t screen : { 0u, 1u, 2u })
		EXPECT_EQ(0, targets.screen_width(TARGET_STYLE_NATIVE, screen));
	EXPECT_EQ(640, targets.screen_width(TARGET_STYLE_NATIVE, 3));
	EXPECT_EQ(480, targets.screen_height(TARGET_STYLE_NATIVE, 3));
	// Sizes are kept per style: a native size leaves the guest size of the same screen at 0.
	EXPECT_EQ(0, targets.screen_width(TARGET_STYLE_GUEST, 3));
	// A screen past the end of the table reads as 0 too.
	EXPECT_EQ(0, targets.screen_width(TARGET_STYLE_NATIVE, 4));
	// The same size again is no change, hence false.
	EXPECT_FALSE(targets.set_screen_size(3, 640, 480, TARGET_STYLE_NATIVE));
	EXPECT_FALSE(targets.set_screen_size(0, 10, 10, TARGET_STYLE_CUSTOM));

	// the screen's first native size remakes its output target at that size;
	// a guest target of the screen stays
	bgfx_target *const guest = targets.create_target("g", bgfx::TextureFormat::BGRA8, 4, 4, TARGET_STYLE_GUEST, true, true, 2, 0);
	EXPECT_TRUE(targets.set_screen_size(0, 320, 200, TARGET_STYLE_NATIVE));
	// Looked up anew, because remaking replaces the object and a pointer from before the size
	// change would dangle.
	bgfx_target *const output = targets.find_target(0, "output");
	ASSERT_NE(nullptr, output);
	EXPECT_TRUE(output->initialized());
	EXPECT_EQ(320, output->width());
	EXPECT_EQ(guest, targets.find_target(0, "g"));

	// a guest size remakes the guest target with its own settings
	EXPECT_TRUE(targets.set_screen_size(0, 100, 50, TARGET_STYLE_GUEST));
	bgfx_target *const remade = targets.find_target(0, "g");
	ASSERT_NE(nullptr, remade);
	// The scale of 2 given at creation is carried over: 100 * 2 = 200 wide and 50 * 2 = 100 high.
	EXPECT_EQ(200, remade->width());
	EXPECT_EQ(100, remade->height());
	EXPECT_TRUE(remade->double_buffered());
	EXPECT_TRUE(remade->filter());
	// The provider entry must follow to the new object, or the texture registry would hand out the
	// deleted one.
	EXPECT_EQ(remade, textures.provider("g0"));
}

TEST_F(registries, screen_count_makes_an_output_target_per_new_screen)
{
	// The size comes before the screen has any target; it is stored and picked up once the count
	// creates one.
	targets.set_screen_size(1, 64, 32, TARGET_STYLE_NATIVE);
	targets.set_screen_count(2);
	bgfx_target *const output1 = targets.find_target(1, "output");
	ASSERT_NE(nullptr, output1);
	EXPECT_EQ(64, output1->width());
	EXPECT_EQ(TARGET_STYLE_NATIVE, output1->style());
	EXPECT_NE(nullptr, targets.find_target(0, "output"));
	bgfx::trace::start();
	targets.set_screen_count(2);
	// An unchanged count makes nothing. Screen 1 is what this check rests on, as the target of
	// screen 0 has no size and would make no kit calls anyway.
	EXPECT_TRUE(calls_of(call::create_frame_buffer).empty());
}

TEST_F(registries, create_if_missing_uses_the_screen_size_of_the_style)
{
	targets.set_screen_size(0, 30, 20, TARGET_STYLE_GUEST);
	bgfx_target *const made = targets.create_if_missing(0, "blur", false, true, TARGET_STYLE_GUEST);
	ASSERT_NE(nullptr, made);
	EXPECT_EQ(30, made->width());
	// The second request returns the existing target instead of replacing it, unlike
	// create_target.
	EXPECT_EQ(made, targets.create_if_missing(0, "blur", false, true, TARGET_STYLE_GUEST));
	// The custom style has no screen size to take, so no target is made.
	EXPECT_EQ(nullptr, targets.create_if_missing(0, "custom", false, true, TARGET_STYLE_CUSTOM));
}

TEST_F(registries, png_textures_and_their_errors)
{
	vorn_test::scratch_folder folder;
	bitmap_argb32 bitmap;
	bitmap.allocate(3, 2);
	for (int y = 0; y < 2; ++y)
		for (int x = 0; x < 3; ++x)
			bitmap.pix(y, x) = 0xff000000 | (y << 8) | x;
	{
		// The inner block releases the file before load_png opens it for reading.
		util::core_file::ptr file;
		// The call returns an error condition, which is false on success.
		ASSERT_FALSE(util::core_file::open_file(folder.file("mask.png"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file));
		ASSERT_FALSE(write_png_image(*file, nullptr, bitmap, 0, nullptr));
	}

	vorn_test::output_capture output;
	bgfx_texture *const texture = textures.load_png(folder.path(), "mask.png", "mask", 0, 2);
	ASSERT_NE(nullptr, texture);
	EXPECT_EQ("mask2", texture->name());
	EXPECT_EQ(texture, textures.provider("mask2"));
	EXPECT_EQ(3, texture->width());
	auto const creates = calls_of(call::create_texture);
	ASSERT_EQ(1u, creates.size());
	// 3 * 2 pixels of 4 bytes make 24.
	EXPECT_EQ(24u, creates[0].args[3]);      // filled from the pixels
	EXPECT_EQ(std::uint32_t(bgfx::TextureFormat::BGRA8), creates[0].args[2]);

	EXPECT_EQ(nullptr, textures.load_png("art", "x.png", "x", 0, 0));
	folder.write("bad.png", "not a picture");
	EXPECT_EQ(nullptr, textures.load_png(folder.path(), "bad.png", "x", 0, 0));
	// (the PNG reader reports its own failure before)
	std::vector<std::string> const errors = output.messages(OSD_OUTPUT_CHANNEL_ERROR);
	// Only the first and last messages are compared, since the reader's own message for the bad
	// file falls between them.
	ASSERT_FALSE(errors.empty());
	EXPECT_EQ("Unable to load PNG 'x.png' from path 'art'\n", errors.front());
	EXPECT_EQ("Unable to load PNG 'bad.png' from path '" + folder.path() + "'\n", errors.back());
}

TEST_F(registries, frame_textures_move_with_their_id_and_upload_only_on_change)
{
	// Sixteen pixels, enough for the largest frame below, 8 by 2.
	std::uint32_t const pixels[8 * 2] = {};
	// The last two arguments are the texture's id and its previous id, with ~0 where there is
	// none; the 1 after the pixels is the sequence number that decides about uploads.
	bgfx::TextureHandle const first = textures.create_or_update_frame_texture(0x30, 4, 2, 4, nullptr, pixels, 1, 0, 100, ~0ull);
	ASSERT_TRUE(bgfx::isValid(first));
	EXPECT_EQ(1u, calls_of(call::create_texture).size());
	EXPECT_EQ(1u, calls_of(call::update_texture).size());

	// same id, same sequence: nothing; a new sequence: one upload
	bgfx::trace::start();
	EXPECT_EQ(first.idx, textures.create_or_update_frame_texture(0x30, 4, 2, 4, nullptr, pixels, 1, 0, 100, ~0ull).idx);
	EXPECT_TRUE(bgfx::trace::calls().empty());
	EXPECT_EQ(first.idx, textures.create_or_update_frame_texture(0x30, 4, 2, 4, nullptr, pixels, 2, 0, 100, ~0ull).idx);
	EXPECT_EQ(1u, calls_of(call::update_texture).size());
	EXPECT_TRUE(calls_of(call::create_texture).empty());

	// a new id with the old one given keeps the kit texture
	bgfx::trace::start();
	EXPECT_EQ(first.idx, textures.create_or_update_frame_texture(0x30, 4, 2, 4, nullptr, pixels, 2, 0, 200, 100).idx);
	EXPECT_TRUE(bgfx::trace::calls().empty());
	// The texture is now found by id 200 alone, without the old id.
	EXPECT_EQ(first.idx, textures.create_or_update_frame_texture(0x30, 4, 2, 4, nullptr, pixels, 2, 0, 200, ~0ull).idx);
	// the old id is forgotten: asking by it again gives the invalid handle
	EXPECT_FALSE(bgfx::isValid(textures.create_or_update_frame_texture(0x30, 4, 2, 4, nullptr, pixels, 2, 0, 100, ~0ull)));

	// another size: a new kit texture, the old one destroyed
	bgfx::trace::start();
	bgfx::TextureHandle const resized = textures.create_or_update_frame_texture(0x30, 8, 2, 8, nullptr, pixels, 3, 0, 200, ~0ull);
	EXPECT_TRUE(bgfx::isValid(resized));
	ASSERT_EQ(1u, calls_of(call::destroy_texture).size());
	// The size is part of the match: id 200 was 4 by 2, so asking for 8 by 2 cannot reuse its
	// texture.
	EXPECT_EQ(first.idx, calls_of(call::destroy_texture)[0].handle);
	ASSERT_EQ(1u, calls_of(call::create_texture).size());
	EXPECT_EQ(8u, calls_of(call::create_texture)[0].args[0]);

	// a palette texture is an R8 texture twice its row pixels wide
	bgfx::trace::start();
	std::uint16_t const indices[6] = {};
	textures.create_or_update_frame_texture(0x10, 3, 2, 3, nullptr, indices, 1, 0, 300, ~0ull);
	auto const creates = calls_of(call::create_texture);
	ASSERT_EQ(1u, creates.size());
	// Each index has 16 bits and an R8 texel 8, so a row of 3 indices needs 6 texels, which is
	// also the pitch of 6 bytes checked below.
	EXPECT_EQ(6u, creates[0].args[0]);
	EXPECT_EQ(std::uint32_t(bgfx::TextureFormat::R8), creates[0].args[2]);
	EXPECT_EQ(6u, calls_of(call::update_texture)[0].value);
}

TEST_F(registries, the_texture_registry_deletes_its_own_textures_only)
{
	bgfx::trace::start();
	{
		texture_registry own;
		// Declared second, so it is destroyed first and takes its target along before the texture
		// registry goes.
		target_registry own_targets(own);
		own.create_texture("plain", bgfx::TextureFormat::BGRA8, 2, 2, nullptr, 0);
		own_targets.create_target("t", bgfx::TextureFormat::BGRA8, 2, 2, TARGET_STYLE_GUEST, false, false, 1, 0);
		// A null provider can be registered and removed without harm to the registry.
		own.add_provider("none", nullptr);
		own.remove_provider("none");
		EXPECT_TRUE(own.provider("none") == nullptr);
	}
	// the plain texture, and the target's two textures and frame buffer once each
	EXPECT_EQ(3u, calls_of(call::destroy_texture).size());
	// The target was listed in the texture registry too; had both registries deleted it, the
	// counts would be higher.
	EXPECT_EQ(1u, calls_of(call::destroy_frame_buffer).size());
}

} // anonymous namespace
