// This host's option set: its own rows after the common host rows, aliases,
// ranges with a negative minimum and the stand-alone form.

#include "sdl/sdloptions.h"

#include "options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(sdl_options, rows_defaults_and_aliases)
{
	sdl_options options;

	// the alias after ';' reaches the same option
	options.assign_value("hlsl", "1", 100);
	EXPECT_EQ(1, options.value_integer("hlsl_enable"));
	options.assign_value("fs_dist", "-0.5", 100);
	EXPECT_FLOAT_EQ(-0.5f, options.value_float("distortion"));
	options.assign_value("tb", "1", 100);
	EXPECT_TRUE(options.triple_buffer());

	// no window to attach to: every window is the program's own
	EXPECT_STREQ("", options.attach_window());
	EXPECT_EQ(0, options.priority());
	EXPECT_EQ(0, options.profile());
	EXPECT_FALSE(options.menu());
	EXPECT_FALSE(options.global_inputs());
	EXPECT_FALSE(options.dual_lightgun());
	EXPECT_STREQ("shadow-mask.png", options.value_text("shadow_mask_texture"));
	EXPECT_FLOAT_EQ(3.57954545f, options.value_float("yiq_cc"));
	EXPECT_STREQ("0.299,0.587,0.114", options.value_text("chroma_conversion_gain"));
	EXPECT_STREQ("thread priority for the main game thread; range from -15 to 1", options.description_of("priority"));

	// the common host rows come first and are all there
	EXPECT_STREQ("auto", options.value_text("video"));
	EXPECT_TRUE(options.has_option("keyboardprovider"));
	// and the sections of this host
	for (char const *title : { "WINDOWS PERFORMANCE OPTIONS", "DIRECT3D POST-PROCESSING OPTIONS", "FULL SCREEN OPTIONS", "INPUT DEVICE OPTIONS" })
		EXPECT_TRUE(options.has_header(title)) << title;
}

TEST(sdl_options, ranges_with_a_negative_minimum)
{
	struct { char const *name; char const *value; bool taken; } const cases[] =
	{
		{ "priority", "-15", true },
		{ "priority", "1", true },
		{ "priority", "-16", false },
		{ "priority", "2", false },
		{ "distortion", "-1.0", true },
		{ "distortion", "-1.5", false },
		{ "shadow_mask_uoffset", "0.75", true },
		{ "shadow_mask_voffset", "1.25", false },
		{ "full_screen_gamma", "0.05", false },
		{ "full_screen_gamma", "3.0", true },
	};
	for (auto const &c : cases)
	{
		sdl_options options;
		std::string const before = options.value_text(c.name);
		bool taken = true;
		try
		{
			options.assign_value(c.name, c.value, 100);
		}
		catch (options_warning_exception const &)
		{
			taken = false;
		}
		EXPECT_EQ(c.taken, taken) << c.name << " = " << c.value;
		EXPECT_EQ(c.taken ? std::string(c.value) : before, options.value_text(c.name)) << c.name << " = " << c.value;
	}
}

TEST(sdl_options, stand_alone_option_sets_get_both_tables)
{
	core_options options;
	add_sdl_option_entries(options);
	EXPECT_TRUE(options.has_option("numscreens"));
	EXPECT_TRUE(options.has_option("dual_lightgun"));
	EXPECT_TRUE(options.has_option("dual"));
	EXPECT_FALSE(options.has_option("rompath"));        // not an emulator option set
}

} // anonymous namespace
