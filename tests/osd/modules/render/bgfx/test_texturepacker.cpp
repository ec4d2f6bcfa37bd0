// The atlas packer: split choice, pre-order bins, free space and failure.

#include "modules/render/bgfx/texturepacker.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

atlas_source source(std::uint32_t hash, std::int32_t width, std::int32_t height)
{
	return atlas_source{ hash, 0x30, width, height, width, nullptr, nullptr };
}

struct rect { std::uint32_t hash; std::int32_t x, y, width, height; };

void expect_bin(std::vector<atlas_entry> const &bin, std::vector<rect> const &expected)
{
	ASSERT_EQ(expected.size(), bin.size());
	for (std::size_t i = 0; i < expected.size(); ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(expected[i].hash, bin[i].hash);
		EXPECT_EQ(expected[i].x, bin[i].x);
		EXPECT_EQ(expected[i].y, bin[i].y);
		EXPECT_EQ(expected[i].width, bin[i].width);
		EXPECT_EQ(expected[i].height, bin[i].height);
	}
}

TEST(atlas_packer, one_square_source_leaves_full_width_below_then_the_strip_beside)
{
	atlas_packer packer;
	std::vector<std::vector<atlas_entry>> bins;
	ASSERT_TRUE(packer.pack({ source(7, 16, 16) }, bins, 1024));
	ASSERT_EQ(1u, bins.size());
	// A and B have 16,128 texels, C and D 1,032,192: a tie goes to D then B
	expect_bin(bins[0], { { 7, 0, 0, 16, 16 }, { 0xffffffff, 0, 16, 1024, 1008 }, { 0xffffffff, 16, 0, 1008, 16 } });
}

TEST(atlas_packer, a_wide_source_keeps_the_full_height_column_when_it_is_larger)
{
	// 600 x 100 in 1024: A = 600 x 924 (554,400), C = 424 x 1024 (434,176),
	// B = 424 x 100, D = 1024 x 924 (946,176); B/D wins, D first
	atlas_packer packer;
	std::vector<std::vector<atlas_entry>> bins;
	ASSERT_TRUE(packer.pack({ source(1, 600, 100) }, bins, 1024));
	expect_bin(bins[0], { { 1, 0, 0, 600, 100 }, { 0xffffffff, 0, 100, 1024, 924 }, { 0xffffffff, 600, 0, 424, 100 } });

	// 100 x 600: A = 100 x 424, C = 924 x 1024 (946,176) beats B = 924 x 600
	// and D = 1024 x 424: A/C, C first
	ASSERT_TRUE(packer.pack({ source(2, 100, 600) }, bins, 1024));
	expect_bin(bins[0], { { 2, 0, 0, 100, 600 }, { 0xffffffff, 100, 0, 924, 1024 }, { 0xffffffff, 0, 600, 100, 424 } });
}

TEST(atlas_packer, empty_and_impossible_inputs)
{
	atlas_packer packer;
	std::vector<std::vector<atlas_entry>> bins(3);
	EXPECT_TRUE(packer.pack({}, bins, 1024));
	EXPECT_TRUE(bins.empty());

	bins.assign(1, std::vector<atlas_entry>(2));
	EXPECT_FALSE(packer.pack({ source(1, 1025, 1) }, bins, 1024));
	// the bins keep what they held
	ASSERT_EQ(1u, bins.size());
	EXPECT_EQ(2u, bins[0].size());
}

TEST(atlas_packer, a_source_of_the_bin_size_leaves_two_empty_free_entries)
{
	atlas_packer packer;
	std::vector<std::vector<atlas_entry>> bins;
	ASSERT_TRUE(packer.pack({ source(5, 1024, 1024) }, bins, 1024));
	ASSERT_EQ(1u, bins.size());
	expect_bin(bins[0], { { 5, 0, 0, 1024, 1024 }, { 0xffffffff, 0, 1024, 1024, 0 }, { 0xffffffff, 1024, 0, 0, 1024 } });
}

TEST(atlas_packer, largest_first_filling_each_remainder_before_its_sibling)
{
	// in 64: 32 x 32 at the origin splits into D (0, 32, 64, 32) then B
	// (32, 0, 32, 32); D takes the next largest, 32 x 16, whose remainders
	// are filled before B is
	atlas_packer packer;
	std::vector<std::vector<atlas_entry>> bins;
	ASSERT_TRUE(packer.pack({ source(3, 16, 16), source(1, 32, 32), source(2, 32, 16) }, bins, 64));
	ASSERT_EQ(1u, bins.size());
	std::vector<atlas_entry> placed;
	for (atlas_entry const &entry : bins[0])
		if (entry.hash != 0xffffffff)
			placed.push_back(entry);
	ASSERT_EQ(3u, placed.size());
	EXPECT_EQ(1u, placed[0].hash);
	EXPECT_EQ(0, placed[0].x);
	EXPECT_EQ(0, placed[0].y);
	EXPECT_EQ(2u, placed[1].hash);
	EXPECT_EQ(0, placed[1].x);
	EXPECT_EQ(32, placed[1].y);
	// 32 x 16 at (0, 32) in 64 x 32: A = 32 x 16 and C = 32 x 32 tie with
	// B = 32 x 16 and D = 64 x 16 (1,024 each): B/D, D (0, 48) first, which
	// takes 16 x 16
	EXPECT_EQ(3u, placed[2].hash);
	EXPECT_EQ(0, placed[2].x);
	EXPECT_EQ(48, placed[2].y);
}

TEST(atlas_packer, sources_beyond_one_bin_open_more_bins_without_overlap)
{
	atlas_packer packer;
	std::vector<atlas_source> sources;
	for (std::uint32_t i = 0; i < 5; ++i)
		sources.push_back(source(i + 1, 512, 512));
	std::vector<std::vector<atlas_entry>> bins;
	ASSERT_TRUE(packer.pack(sources, bins, 1024));
	ASSERT_EQ(2u, bins.size());

	std::set<std::uint32_t> seen;
	std::size_t in_first = 0;
	for (std::size_t b = 0; b < bins.size(); ++b)
	{
		std::vector<atlas_entry> placed;
		for (atlas_entry const &entry : bins[b])
			if (entry.hash != 0xffffffff)
			{
				EXPECT_LE(entry.x + entry.width, 1024);
				EXPECT_LE(entry.y + entry.height, 1024);
				for (atlas_entry const &other : placed)
					EXPECT_TRUE(entry.x >= other.x + other.width || other.x >= entry.x + entry.width
							|| entry.y >= other.y + other.height || other.y >= entry.y + entry.height);
				placed.push_back(entry);
				EXPECT_TRUE(seen.insert(entry.hash).second);
			}
		if (b == 0)
			in_first = placed.size();
	}
	EXPECT_EQ(5u, seen.size());
	EXPECT_EQ(4u, in_first);
}

} // anonymous namespace
