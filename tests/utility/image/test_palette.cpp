// Colour values, colour tables and their change trackers.

#include "palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>


namespace {

struct palette_releaser { void operator()(color_palette *p) const { p->release(); } };
using palette_ptr = std::unique_ptr<color_palette, palette_releaser>;

palette_ptr make_palette(std::uint32_t colors, std::uint32_t groups)
{
	return palette_ptr(color_palette::allocate(colors, groups));
}

// all indices whose bit is set in a tracker's words
std::vector<int> dirty_indices(const std::uint32_t *words, int count)
{
	std::vector<int> result;
	for (int i = 0; i < count; i++)
		if (words[i / 32] & (std::uint32_t(1) << (i % 32)))
			result.push_back(i);
	return result;
}


TEST(rgb_test, packs_channels_and_converts_to_555)
{
	const rgb_t c(0x80, 0x11, 0x22, 0x33);
	EXPECT_EQ(0x80112233U, std::uint32_t(c));
	EXPECT_EQ(0x80, c.a());
	EXPECT_EQ(0x11, c.r());
	EXPECT_EQ(0x22, c.g());
	EXPECT_EQ(0x33, c.b());
	EXPECT_EQ(0xff445566U, std::uint32_t(rgb_t(0x44, 0x55, 0x66)));
	// 0x11 >> 3 = 2, 0x22 >> 3 = 4, 0x33 >> 3 = 6
	EXPECT_EQ((2U << 10) | (4U << 5) | 6U, c.as_rgb15());
	EXPECT_EQ(0x7fffU, rgb_t::white().as_rgb15());
	EXPECT_EQ(0x80ff2233U, std::uint32_t(rgb_t(c).set_r(0xff)));
}


TEST(palette_test, new_palette_has_black_entries_then_black_and_white_pens)
{
	auto pal = make_palette(4, 2);
	EXPECT_EQ(1, pal->refcount());
	EXPECT_EQ(4U, pal->num_colors());
	EXPECT_EQ(2U, pal->num_groups());
	EXPECT_EQ(10U, pal->max_index());
	EXPECT_EQ(8U, pal->black_entry());
	EXPECT_EQ(9U, pal->white_entry());

	const rgb_t *adjusted = pal->entry_list_adjusted();
	const std::uint32_t *rgb15 = pal->entry_list_adjusted_rgb15();
	for (int i = 0; i < 8; i++)
	{
		EXPECT_EQ(0xff000000U, std::uint32_t(adjusted[i])) << i;
		EXPECT_EQ(0U, rgb15[i]) << i;
	}
	EXPECT_EQ(0xff000000U, std::uint32_t(adjusted[8]));
	EXPECT_EQ(0U, rgb15[8]);
	EXPECT_EQ(0xffffffffU, std::uint32_t(adjusted[9]));
	EXPECT_EQ(0x7fffU, rgb15[9]);

	for (int i = 0; i < 4; i++)
	{
		EXPECT_EQ(0xff000000U, std::uint32_t(pal->entry_color(i)));
		EXPECT_EQ(1.0f, pal->entry_contrast(i));
	}
	for (int i = 0; i < 256; i++)
		EXPECT_EQ(i, pal->gamma_map(std::uint8_t(i)));
}


TEST(palette_test, entry_colour_reaches_every_group_with_its_alpha)
{
	auto pal = make_palette(4, 3);
	pal->entry_set_color(1, 0x80112233);
	const rgb_t *adjusted = pal->entry_list_adjusted();
	for (int group = 0; group < 3; group++)
	{
		EXPECT_EQ(0x80112233U, std::uint32_t(adjusted[group * 4 + 1]));
		EXPECT_EQ(0x886U, pal->entry_list_adjusted_rgb15()[group * 4 + 1]);
		EXPECT_EQ(0xff000000U, std::uint32_t(adjusted[group * 4 + 0]));
	}

	// level setters replace one byte and keep the rest, alpha included
	pal->entry_set_red_level(1, 0xaa);
	pal->entry_set_green_level(1, 0xbb);
	pal->entry_set_blue_level(1, 0xcc);
	EXPECT_EQ(0x80aabbccU, std::uint32_t(pal->entry_color(1)));
	EXPECT_EQ(0x80aabbccU, std::uint32_t(adjusted[9]));
	// the fixed pens never move
	EXPECT_EQ(0xff000000U, std::uint32_t(adjusted[12]));
	EXPECT_EQ(0xffffffffU, std::uint32_t(adjusted[13]));
}


// Hand-computed: value = trunc(gamma[channel] x entry x group x global contrast
// + group offset + global offset), clamped to 0..255; offset = (b - 1) x 256.
TEST(palette_test, adjustments_combine_contrasts_and_brightness_offsets)
{
	struct adjust_case
	{
		const char *name;
		std::uint32_t base;
		float entry_contrast, group_contrast, contrast, group_brightness, brightness;
		std::uint32_t group0, group1;
	};
	const adjust_case cases[] = {
		// group 1 brightness 0.5: offset -128, so 0x80 becomes 0 there only
		{ "group brightness", 0xff808080, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f, 0xff808080, 0xff000000 },
		// global contrast 2: 100 -> 200, 200 -> 400 clamps to 255, 16 -> 32
		{ "global contrast clamps", 0xff64c810, 1.0f, 1.0f, 2.0f, 1.0f, 1.0f, 0xffc8ff20, 0xffc8ff20 },
		// 0.5 x 3 x 2 = 3 in group 1 only: 50 -> 150, 10 -> 30, 90 -> 270 -> 255;
		// group 0 has 0.5 x 2 = 1; plus group 1 brightness 1.25 (+64): 214, 94, 255
		{ "all factors", 0xff320a5a, 0.5f, 3.0f, 2.0f, 1.25f, 1.0f, 0xff320a5a, 0xffd65eff },
		// global brightness 0.75 (-64) and group 1 brightness 1.25 (+64) cancel in group 1
		{ "offsets add", 0x40504030, 1.0f, 1.0f, 1.0f, 1.25f, 0.75f, 0x40100000, 0x40504030 },
		// contrast 1.5: 3 -> 4.5 -> 4, 1 -> 1.5 -> 1, 255 -> 382 -> 255 (truncation toward zero)
		{ "truncates", 0xff0301ff, 1.0f, 1.0f, 1.5f, 1.0f, 1.0f, 0xff0401ff, 0xff0401ff },
	};

	for (const adjust_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		auto pal = make_palette(2, 2);
		pal->entry_set_color(1, c.base);
		pal->entry_set_contrast(1, c.entry_contrast);
		pal->group_set_contrast(1, c.group_contrast);
		pal->group_set_brightness(1, c.group_brightness);
		pal->set_contrast(c.contrast);
		pal->set_brightness(c.brightness);
		// group 0 keeps contrast 1 and brightness 1 of its own
		const std::uint32_t group0 = pal->entry_list_adjusted()[1];
		const std::uint32_t group1 = pal->entry_list_adjusted()[3];
		EXPECT_EQ(c.group0, group0);
		EXPECT_EQ(c.group1, group1);
		const rgb_t expected1(c.group1);
		EXPECT_EQ(expected1.as_rgb15(), pal->entry_list_adjusted_rgb15()[3]);
	}
}


TEST(palette_test, brightness_is_kept_as_an_offset)
{
	auto pal = make_palette(1, 2);
	pal->group_set_brightness(1, 0.5f);
	pal->set_brightness(1.5f);
	EXPECT_EQ(-128.0f, pal->group_brightness(1));
	EXPECT_EQ(0.0f, pal->group_brightness(0));
	EXPECT_EQ(128.0f, pal->brightness());
}


TEST(palette_test, gamma_two_builds_the_map_and_recomputes_colours)
{
	auto pal = make_palette(1, 1);
	pal->entry_set_color(0, 0xff7f8001);
	pal->set_gamma(2.0f);
	EXPECT_EQ(2.0f, pal->gamma());

	// sqrt(i / 255) x 255, truncated
	EXPECT_EQ(0, pal->gamma_map(0));
	EXPECT_EQ(15, pal->gamma_map(1));
	EXPECT_EQ(179, pal->gamma_map(127));
	EXPECT_EQ(180, pal->gamma_map(128));
	EXPECT_EQ(255, pal->gamma_map(255));
	EXPECT_EQ(0xffb3b40fU, std::uint32_t(pal->entry_list_adjusted()[0]));

	// back to 1.0 restores the identity
	pal->set_gamma(1.0f);
	for (int i = 0; i < 256; i++)
		EXPECT_EQ(i, pal->gamma_map(std::uint8_t(i)));
	EXPECT_EQ(0xff7f8001U, std::uint32_t(pal->entry_list_adjusted()[0]));
}


// Settings that make no sense must still give colours in range, without
// undefined float-to-integer conversions.
TEST(palette_test, extreme_settings_stay_in_range)
{
	auto pal = make_palette(1, 1);
	pal->entry_set_color(0, 0xff102030);

	pal->set_contrast(1e30f);
	EXPECT_EQ(0xffffffffU, std::uint32_t(pal->entry_list_adjusted()[0]));
	pal->set_contrast(-1e30f);
	EXPECT_EQ(0xff000000U, std::uint32_t(pal->entry_list_adjusted()[0]));
	pal->set_contrast(std::numeric_limits<float>::quiet_NaN());
	EXPECT_EQ(0xff000000U, std::uint32_t(pal->entry_list_adjusted()[0]));
	pal->set_contrast(1.0f);
	EXPECT_EQ(0xff102030U, std::uint32_t(pal->entry_list_adjusted()[0]));

	// a negative gamma sends every level (even 0, through 0 ^ -1 = infinity) to the top
	pal->set_gamma(-1.0f);
	EXPECT_EQ(255, pal->gamma_map(0));
	EXPECT_EQ(255, pal->gamma_map(128));
	pal->set_gamma(0.0f);
	EXPECT_EQ(0, pal->gamma_map(0));
	EXPECT_EQ(0, pal->gamma_map(254));
}


TEST(palette_test, impossible_size_throws)
{
	EXPECT_THROW(color_palette::allocate(0x10000, 0x10000), std::bad_alloc);
	// no colours at all is allowed: only the two pens
	auto pal = make_palette(0, 3);
	EXPECT_EQ(2U, pal->max_index());
	EXPECT_EQ(0xffffffffU, std::uint32_t(pal->entry_list_adjusted()[1]));
	palette_change_tracker tracker(*pal);
	std::int32_t lo, hi;
	EXPECT_EQ(nullptr, tracker.changed_entries(lo, hi));
	EXPECT_LT(hi, lo);
}


TEST(palette_tracker_test, starts_all_dirty_then_reports_nothing)
{
	auto pal = make_palette(256, 1);
	palette_change_tracker tracker(*pal);
	EXPECT_EQ(2, pal->refcount());

	std::int32_t lo = -5, hi = -5;
	const std::uint32_t *words = tracker.changed_entries(lo, hi);
	ASSERT_NE(nullptr, words);
	EXPECT_EQ(0, lo);
	EXPECT_EQ(255, hi);
	for (int w = 0; w < 8; w++)
		EXPECT_EQ(0xffffffffU, words[w]) << w;

	EXPECT_EQ(nullptr, tracker.changed_entries(lo, hi));
	EXPECT_LT(hi, lo);
}


TEST(palette_tracker_test, partial_last_word_has_only_entry_bits)
{
	auto pal = make_palette(10, 2);
	palette_change_tracker tracker(*pal);
	std::int32_t lo, hi;
	const std::uint32_t *words = tracker.changed_entries(lo, hi);
	ASSERT_NE(nullptr, words);
	EXPECT_EQ(0, lo);
	EXPECT_EQ(19, hi);
	EXPECT_EQ(0x000fffffU, words[0]);
}


TEST(palette_tracker_test, reports_only_entries_that_really_changed)
{
	auto pal = make_palette(32, 2);
	palette_change_tracker tracker(*pal);
	std::int32_t lo, hi;
	tracker.changed_entries(lo, hi);

	// one entry in both groups: indices 5 and 37
	pal->entry_set_color(5, 0xff101010);
	const std::uint32_t *words = tracker.changed_entries(lo, hi);
	ASSERT_NE(nullptr, words);
	EXPECT_EQ(5, lo);
	EXPECT_EQ(37, hi);
	EXPECT_EQ((std::vector<int>{ 5, 37 }), dirty_indices(words, 64));

	// the same colour again, or a contrast that leaves black entries black
	pal->entry_set_color(5, 0xff101010);
	EXPECT_EQ(nullptr, tracker.changed_entries(lo, hi));

	// group 1 contrast: only entry 5 of group 1 changes value (all others are black)
	pal->group_set_contrast(1, 2.0f);
	words = tracker.changed_entries(lo, hi);
	ASSERT_NE(nullptr, words);
	EXPECT_EQ(37, lo);
	EXPECT_EQ(37, hi);
	EXPECT_EQ((std::vector<int>{ 37 }), dirty_indices(words, 64));

	// the words handed out two calls ago are reused: they must come back clean
	pal->entry_set_color(0, 0xff000001);
	words = tracker.changed_entries(lo, hi);
	ASSERT_NE(nullptr, words);
	EXPECT_EQ(0, lo);
	EXPECT_EQ(32, hi);
	EXPECT_EQ((std::vector<int>{ 0, 32 }), dirty_indices(words, 64));

	pal->entry_set_contrast(31, 0.5f);   // black stays black
	pal->set_brightness(1.0f);           // unchanged setting
	EXPECT_EQ(nullptr, tracker.changed_entries(lo, hi));
}


TEST(palette_tracker_test, every_tracker_is_told_and_destruction_unlinks)
{
	auto pal = make_palette(4, 1);
	auto first = std::make_unique<palette_change_tracker>(*pal);
	palette_change_tracker second(*pal);
	auto third = std::make_unique<palette_change_tracker>(*pal);
	EXPECT_EQ(4, pal->refcount());
	std::int32_t lo, hi;
	first->changed_entries(lo, hi);
	second.changed_entries(lo, hi);
	third->changed_entries(lo, hi);

	// remove the oldest and the newest; the middle one still hears changes
	first.reset();
	third.reset();
	EXPECT_EQ(2, pal->refcount());
	pal->entry_set_color(2, 0xff00ff00);
	const std::uint32_t *words = second.changed_entries(lo, hi);
	ASSERT_NE(nullptr, words);
	EXPECT_EQ(2, lo);
	EXPECT_EQ(2, hi);
	EXPECT_EQ(0x4U, words[0]);
}


TEST(palette_tracker_test, tracker_keeps_palette_alive)
{
	color_palette *pal = color_palette::allocate(8, 1);
	{
		palette_change_tracker tracker(*pal);
		pal->release();                         // the owner lets go
		EXPECT_EQ(1, tracker.palette().refcount());
		tracker.palette().entry_set_color(3, 0xff123456);
		EXPECT_EQ(0xff123456U, std::uint32_t(tracker.palette().entry_list_adjusted()[3]));
	}   // the tracker's release frees it (checked by the sanitizer builds)
}

} // anonymous namespace
