// The HLSL settings: vector options, loading from the options, the kept
// copy across device resets and systems, the jitter frame counter.

#include "osd/output_capture.h"

#include "modules/render/d3d/hlslsettings.h"

#include "sdl/sdloptions.h"

#include "options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Checks how option text becomes a float vector, and how a kept settings record moves through
// select, load, store and restore. Table rows drive the parser and the frame counter, while the
// load tests share a fixture holding the options, the record and the captured output. Selecting a
// system comes before loading, because the selection decides whether the loaded mark survives and
// the load follows that mark. The captured message then tells which path a load took.
struct vector_case
{
	char const *text;
	int count;
	float expected[3];      // 9 marks a component that must stay untouched
	bool complete;
};

TEST(hlsl_parse_vector_option, reads_what_it_can_and_reports_the_rest)
{
	// The text decides between an untouched component and a zero. With "0.5" and a count of 2
	// there is no comma, so the second read is never tried and 9 stays. With "1,2," and a count of
	// 3 the last comma leads to a read that finds nothing, so the third component becomes 0.
	vector_case const cases[] = {
		{ "0.5", 2, { 0.5f, 9.0f, 9.0f }, false },          // second number never read: untouched
		{ "1 , 2,3,4", 3, { 1.0f, 2.0f, 3.0f }, true },     // blanks around the comma, extra dropped
		{ "  -1.5e1,0.25", 2, { -15.0f, 0.25f, 9.0f }, true },
		{ "1;2", 2, { 1.0f, 9.0f, 9.0f }, false },          // wrong separator stops before the second
		{ "1,x,3", 3, { 1.0f, 0.0f, 9.0f }, false },        // the number whose read failed becomes 0
		{ "", 3, { 0.0f, 9.0f, 9.0f }, false },
		{ "abc", 2, { 0.0f, 9.0f, 9.0f }, false },
		{ "1,2,", 3, { 1.0f, 2.0f, 0.0f }, false },
		{ "4,5 junk", 2, { 4.0f, 5.0f, 9.0f }, true },
	};
	for (vector_case const &c : cases)
	{
		SCOPED_TRACE(c.text);
		// None of the inputs holds a 9, so a 9 found afterwards proves that the component was not
		// written.
		float dest[3] = { 9.0f, 9.0f, 9.0f };
		vorn_test::output_capture capture;
		EXPECT_EQ(c.complete, parse_vector_option(c.text, c.count, dest, true));
		for (int i = 0; i < 3; ++i)
			EXPECT_EQ(c.expected[i], dest[i]) << "component " << i;
		std::string const message = c.complete ? std::string() : "Illegal " + std::to_string(c.count) + "-item vector value = " + c.text + "\n";
		EXPECT_EQ(message, capture.error());
	}
}

TEST(hlsl_parse_vector_option, stays_quiet_without_report)
{
	float dest[2] = { 9.0f, 9.0f };
	vorn_test::output_capture capture;
	// Only the message is switched off: the result is still false and the number that could be
	// read is still stored.
	EXPECT_FALSE(parse_vector_option("0.5", 2, dest, false));
	EXPECT_EQ(0.5f, dest[0]);
	EXPECT_EQ("", capture.all());
}

class hlsl_settings_load : public testing::Test
{
protected:
	// The members are built before this body runs, so the options object exists when its entries
	// are added.
	hlsl_settings_load() : saved(std::make_unique<saved_hlsl_settings_record>()) { add_sdl_option_entries(options); }

	core_options options;
	std::unique_ptr<saved_hlsl_settings_record> saved;
	vorn_test::output_capture capture;
};

TEST_F(hlsl_settings_load, reads_every_option_into_the_kept_copy)
{
	hlsl_select_system(*saved, "nabupc");
	hlsl_settings *const live = hlsl_load_settings(*saved, options);
	// The load hands back the address of the kept record itself, so a later write through the
	// pointer changes the kept copy directly.
	ASSERT_EQ(&saved->settings, live);
	EXPECT_EQ("Direct3D: First store options\n", capture.verbose());
	EXPECT_EQ("", capture.error());
	EXPECT_EQ(1, live->loaded);
	EXPECT_STREQ("shadow-mask.png", live->shadow_mask_texture);
	EXPECT_STREQ("lut-default.png", live->lut_texture);
	EXPECT_STREQ("lut-default.png", live->ui_lut_texture);
	EXPECT_EQ(6, live->shadow_mask_x_count);
	EXPECT_EQ(4, live->shadow_mask_y_count);
	EXPECT_EQ(0.1875f, live->shadow_mask_usize);
	EXPECT_EQ(1.0f, live->scanline_size);
	EXPECT_EQ(0.64f, live->chroma_a[0]);
	EXPECT_EQ(0.33f, live->chroma_a[1]);
	EXPECT_EQ(0.0722f, live->chroma_y_gain[2]);
	EXPECT_EQ(1.0f, live->red_ratio[0]);
	EXPECT_EQ(1.0f, live->grn_ratio[1]);
	EXPECT_EQ(1.0f, live->blu_ratio[2]);
	EXPECT_EQ(3, live->chroma_mode);
	EXPECT_EQ(0, live->yiq_enable);
	EXPECT_EQ(3.57954545f, live->yiq_cc);
	EXPECT_EQ(52.6f, live->yiq_scan_time);
	EXPECT_EQ(2, live->yiq_phase_count);
	EXPECT_EQ(0.5f, live->vector_length_ratio);
	float const weights[9] = { 1.0f, 0.64f, 0.32f, 0.16f, 0.08f, 0.06f, 0.04f, 0.02f, 0.01f };
	for (int level = 0; level < 9; ++level)
		EXPECT_EQ(weights[level], live->bloom_level_weight[level]) << level;
	EXPECT_EQ(1.0f, live->bloom_overdrive[1]);
}

TEST_F(hlsl_settings_load, malformed_vector_and_overlong_text_still_load)
{
	options.assign_value("defocus", "0.5", OPTION_PRIORITY_CMDLINE);
	options.assign_value("lut_enable", "1", OPTION_PRIORITY_CMDLINE);
	// The text is cut to fit its field: text_size - 1 characters stay and the last place holds the
	// terminator that strlen needs.
	options.assign_value("shadow_mask_texture", std::string(3000, 'm'), OPTION_PRIORITY_CMDLINE);
	hlsl_settings *const live = hlsl_load_settings(*saved, options);
	EXPECT_EQ("Illegal 2-item vector value = 0.5\n", capture.error());
	EXPECT_EQ(0.5f, live->defocus[0]);
	// A malformed vector does not stop the load. The second number is never read, so its component
	// keeps the zero it had.
	EXPECT_EQ(0.0f, live->defocus[1]);
	EXPECT_EQ(1, live->lut_enable);
	EXPECT_EQ(hlsl_settings::text_size - 1, std::strlen(live->shadow_mask_texture));
	EXPECT_EQ(1, live->loaded);
}

// the whole life of the kept copy: device resets keep slider changes, the
// same system again takes the kept copy, another system reads the options
TEST_F(hlsl_settings_load, kept_copy_survives_resets_and_belongs_to_one_system)
{
	hlsl_select_system(*saved, "nabupc");
	hlsl_settings *live = hlsl_load_settings(*saved, options);
	live->scanline_alpha = 0.75f;   // a slider moved

	capture.clear();
	// The live pointer already points at the kept record, so source and destination are the same
	// object here and the changed value has to survive that.
	hlsl_store_settings(*saved, live);
	live = hlsl_restore_settings(*saved, live);
	EXPECT_EQ("Direct3D: Store options\nDirect3D: Restore options\n", capture.verbose());
	EXPECT_EQ(0.75f, live->scanline_alpha);

	capture.clear();
	// Selecting the same name leaves the loaded mark set, which makes the next load skip the
	// options and keep 0.75.
	hlsl_select_system(*saved, "nabupc");
	live = hlsl_load_settings(*saved, options);
	EXPECT_EQ("Direct3D: First restore options\n", capture.verbose());
	EXPECT_EQ(0.75f, live->scanline_alpha);

	capture.clear();
	hlsl_select_system(*saved, "othersys");
	EXPECT_STREQ("othersys", saved->system_name);
	live = hlsl_load_settings(*saved, options);
	EXPECT_EQ("Direct3D: First store options\n", capture.verbose());
	// The new name cleared the loaded mark, so the options were read again and the slider's 0.75
	// gave way to their 0.
	EXPECT_EQ(0.0f, live->scanline_alpha);
}

TEST_F(hlsl_settings_load, restore_without_a_loaded_copy_keeps_the_live_record)
{
	hlsl_settings own{};
	// With nothing loaded the caller's own pointer comes back and nothing is logged.
	EXPECT_EQ(&own, hlsl_restore_settings(*saved, &own));
	EXPECT_EQ("", capture.verbose());
}

TEST(hlsl_select_system, keeps_at_most_sixteen_characters)
{
	auto saved = std::make_unique<saved_hlsl_settings_record>();
	// The mark is set by hand, so that a change of system shows as its return to 0.
	saved->settings.loaded = 1;
	hlsl_select_system(*saved, "a_very_long_system_name");
	EXPECT_STREQ("a_very_long_syst", saved->system_name);
	EXPECT_EQ(0, saved->settings.loaded);
	saved->settings.loaded = 1;
	// The full name is longer than the kept sixteen characters, so the match has to be made on the
	// shortened form. Comparing the whole name would see a new system on each call and drop the
	// loaded copy.
	hlsl_select_system(*saved, "a_very_long_system_name");
	EXPECT_EQ(1, saved->settings.loaded);
}

TEST(hlsl_frame_counter, counts_modulo_the_phase_count_and_never_divides_by_zero)
{
	// The result is counter plus one, modulo the phases: 2 with 3 phases gives 3 % 3 = 0. A phase
	// count of zero or less gives 0 without a division. The largest counter must step to
	// 2147483648 without signed overflow, and that modulo 2 is 0.
	struct { std::int32_t counter, phases, next; } const cases[] = {
		{ 0, 2, 1 }, { 1, 2, 0 }, { 2, 3, 0 }, { 0, 1, 0 },
		{ 5, 0, 0 }, { 7, -3, 0 }, { 0x7fffffff, 2, 0 },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.next, hlsl_next_frame_counter(c.counter, c.phases)) << c.counter << " % " << c.phases;
}

} // anonymous namespace
