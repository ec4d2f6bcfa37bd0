// Reading the post-processed picture back: read-only locks, rows at the
// surface's pitch, and the failure paths.

#include "osd/output_capture.h"

#include "osd/scratch_folder.h"

#include "modules/render/d3d/hlslcapture.h"

#include "media/fileio.h"

#include "corefile.h"
#include "png.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// a 3 x 2 surface whose rows are 5 pixels apart
class fake_surface : public hlsl_readback_source
{
public:
	fake_surface() : pixels(10)
	{
		for (int y = 0; y < 2; ++y)
			for (int x = 0; x < 5; ++x)
				pixels[y * 5 + x] = (x < 3) ? u32(0xff000000 | (y << 8) | x) : 0xdeadbeef;
	}

	std::int32_t get_render_target_data() override { return data_result; }
	std::int32_t lock(std::uint32_t flags, void const *&bits, int &pitch) override
	{
		lock_flags.push_back(flags);
		bits = pixels.data();
		pitch = 5 * 4;
		return lock_result;
	}
	std::int32_t unlock() override { ++unlocks; return unlock_result; }

	std::vector<u32> pixels;
	std::vector<std::uint32_t> lock_flags;
	int unlocks = 0;
	std::int32_t data_result = 0;
	std::int32_t lock_result = 0;
	std::int32_t unlock_result = 0;
};

TEST(hlsl_read_back, copies_rows_at_the_pitch_under_a_read_only_lock)
{
	fake_surface surface;
	bitmap_rgb32 bitmap(3, 2);
	bitmap.fill(0);
	vorn_test::output_capture capture;
	ASSERT_TRUE(hlsl_read_back(surface, bitmap));
	// read-only (0x10), never discard (0x2000), which leaves the contents undefined
	EXPECT_EQ(std::vector<std::uint32_t>{ 0x10 }, surface.lock_flags);
	EXPECT_EQ(1, surface.unlocks);
	for (int y = 0; y < 2; ++y)
		for (int x = 0; x < 3; ++x)
			EXPECT_EQ(u32(0xff000000 | (y << 8) | x), bitmap.pix(y, x)) << x << "," << y;
	EXPECT_EQ("", capture.all());
}

TEST(hlsl_read_back, failures_skip_the_frame_and_a_failed_unlock_is_reported)
{
	bitmap_rgb32 bitmap(3, 2);
	{
		fake_surface surface;
		surface.data_result = std::int32_t(0x88760868u);
		vorn_test::output_capture capture;
		EXPECT_FALSE(hlsl_read_back(surface, bitmap));
		EXPECT_TRUE(surface.lock_flags.empty());
		EXPECT_EQ("", capture.all());
	}
	{
		fake_surface surface;
		surface.lock_result = std::int32_t(0x8876086cu);
		vorn_test::output_capture capture;
		EXPECT_FALSE(hlsl_read_back(surface, bitmap));
		EXPECT_EQ(0, surface.unlocks);
		EXPECT_EQ("", capture.all());
	}
	{
		fake_surface surface;
		surface.unlock_result = std::int32_t(0x8876086cu);
		vorn_test::output_capture capture;
		EXPECT_TRUE(hlsl_read_back(surface, bitmap));
		EXPECT_EQ("Direct3D: Error 8876086C during texture UnlockRect call\n", capture.verbose());
	}
	{
		// no bitmap (its allocation failed): nothing is read
		fake_surface surface;
		bitmap_rgb32 empty;
		EXPECT_FALSE(hlsl_read_back(surface, empty));
		EXPECT_TRUE(surface.lock_flags.empty());
	}
}

} // anonymous namespace

namespace {

TEST(hlsl_texture_bitmap, loads_a_png_and_leaves_missing_or_broken_ones_empty)
{
	vorn_test::scratch_folder folder;
	{
		bitmap_argb32 picture(4, 2);
		picture.fill(0xff336699);
		util::core_file::ptr out;
		ASSERT_FALSE(util::core_file::open_file(folder.file("shadow-mask.png"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, out));
		ASSERT_FALSE(write_png_image(*out, nullptr, picture, 0, nullptr));
	}
	std::string const good = vorn_test::read_file(folder.file("shadow-mask.png"));
	folder.write("broken.png", good.substr(0, good.size() / 2));
	folder.write("not-a-png.png", "plain text");

	vorn_test::output_capture capture;
	emu_file file(folder.path(), OPEN_FLAG_FOR_READ);
	bitmap_argb32 bitmap;
	hlsl_load_texture_bitmap(file, "shadow-mask.png", bitmap);
	ASSERT_TRUE(bitmap.valid());
	EXPECT_EQ(4, bitmap.width());
	EXPECT_EQ(2, bitmap.height());
	EXPECT_EQ(0xff336699u, bitmap.pix(1, 3));

	EXPECT_EQ("", capture.all());

	// a missing file is quiet; a broken one only has the reader's message
	struct { char const *name; char const *message; } const cases[] = {
		{ "missing.png", "" }, { "", "" },
		{ "broken.png", "Error reading PNG file\n" }, { "not-a-png.png", "Error reading PNG file\n" },
	};
	for (auto const &c : cases)
	{
		capture.clear();
		bitmap_argb32 other(8, 8);   // a previous picture does not survive
		hlsl_load_texture_bitmap(file, c.name, other);
		EXPECT_FALSE(other.valid()) << c.name;
		EXPECT_EQ(c.message, capture.all()) << c.name;
	}
}

} // anonymous namespace
