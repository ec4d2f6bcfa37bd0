// Icon files of the selection menus: which image of an icon file is read,
// which files are refused, and where icons are looked for.

#include "icons.h"
#include "ico_files.h"

#include "osd/scratch_folder.h"

#include "corefile.h"
#include "ioprocsfill.h"
#include "png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace ui_test::ico;

bitmap_argb32 loaded(std::vector<std::uint8_t> const &bytes)
{
	bitmap_argb32 bitmap(4, 4);
	auto const reader = util::make_memory_reader(bytes.data(), bytes.size());
	load_ico_file(*reader, bitmap);
	return bitmap;
}

TEST(IconFiles, TheLargestThenDeepestImageIsRead)
{
	// a 256 x 256 PNG wins over a 32 x 32 bitmap listed before it
	bitmap_argb32 const big = loaded(icon_file({ { 32, 32, dib_image(32, 0xff0000) }, { 256, 32, png_image(256, 0x00ff00) } }));
	ASSERT_EQ(256, big.width());
	ASSERT_EQ(256, big.height());
	EXPECT_EQ(0xff00ff00U, big.pix(100, 100));

	// at equal size the deeper one, at equal depth the first; a cursor file
	// reads the same way
	bitmap_argb32 const deeper = loaded(icon_file({ { 16, 8, dib_image(16, 0xff0000) }, { 16, 32, dib_image(16, 0x0000ff) } }, 2));
	ASSERT_EQ(16, deeper.width());
	EXPECT_EQ(0x0000ffU, deeper.pix(3, 3) & 0xffffff);
	bitmap_argb32 const first = loaded(icon_file({ { 16, 32, dib_image(16, 0xff0000) }, { 16, 32, dib_image(16, 0x0000ff) } }));
	EXPECT_EQ(0xff0000U, first.pix(3, 3) & 0xffffff);

	// an image that does not read gives way to the next
	std::vector<std::uint8_t> broken = dib_image(32, 0xff0000);
	broken[14] = 7;   // a bit depth no bitmap has
	bitmap_argb32 const fallback = loaded(icon_file({ { 32, 32, broken }, { 16, 32, dib_image(16, 0x0000ff) } }));
	EXPECT_EQ(16, fallback.width());
}

TEST(IconFiles, RefusedFilesLeaveNoImage)
{
	std::vector<std::uint8_t> const good = icon_file({ { 16, 32, dib_image(16, 0xff0000) } });
	std::vector<std::uint8_t> bad_type = good;
	bad_type[2] = 3;
	std::vector<std::uint8_t> reserved = good;
	reserved[0] = 1;
	std::vector<std::uint8_t> cut_directory(good.begin(), good.begin() + 14);
	std::vector<std::uint8_t> far_offset = good;
	far_offset[18] = 0xff;
	far_offset[19] = 0xff;
	std::vector<std::uint8_t> many = good;
	many[4] = 0xff;
	many[5] = 0xff;
	for (std::vector<std::uint8_t> const *bytes : { &bad_type, &reserved, &cut_directory, &far_offset, &many })
		EXPECT_FALSE(loaded(*bytes).valid());
	EXPECT_FALSE(loaded(icon_file({ })).valid());
	EXPECT_FALSE(loaded({ 0, 0, 1 }).valid());
	EXPECT_TRUE(loaded(good).valid());
}

TEST(IconFiles, WhereIconsAreLookedFor)
{
	EXPECT_EQ("icons;icons/icons", make_icon_paths("icons", nullptr));
	EXPECT_EQ("icons/flop;icons/flop/icons", make_icon_paths("icons", "flop"));
	EXPECT_EQ("a/;a/icons;icons", make_icon_paths("a/;", nullptr));

	vorn_test::scratch_folder folder;
	folder.write("upper/NABUPC.ICO", "x");
	folder.write("zip/icons.zip", "x");
	folder.write("lists/flop/game.ico", "x");
	EXPECT_FALSE(check_for_icons(folder.file("upper"), nullptr));
	EXPECT_TRUE(check_for_icons(folder.file("missing") + ";" + folder.file("zip"), nullptr));
	EXPECT_TRUE(check_for_icons(folder.file("lists"), "flop"));
	EXPECT_FALSE(check_for_icons(folder.file("lists"), nullptr));
}

} // anonymous namespace
