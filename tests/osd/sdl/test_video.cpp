// Reading the video options: resolution syntax, per-screen overrides, the
// video mode with its fallbacks, prescale limits and GLSL shader lists.

#include "sdl/video.h"

#include "osd/output_capture.h"

#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ok = core_options;

// the rows of the host option table the video settings read
class video_options : public core_options
{
public:
	// Stands in for the full host table: only options registered here exist, which lets a test ask
	// for a name that is absent, such as resolution4.
	video_options()
	{
		// A semicolon separates the alternative names of one option, parentheses after a name give
		// its range, and the row of null pointers ends the table.
		static option_table_row const rows[] =
		{
			{ "window;w", "0", ok::kind_boolean, "" },
			{ "prescale", "1", ok::kind_integer, "" },   // no range: the settings check it themselves
			{ "filter;glfilter;flt", "1", ok::kind_boolean, "" },
			{ "numscreens(1-4)", "1", ok::kind_integer, "" },
			{ "resolution;r", "auto", ok::kind_string, "" },
			{ "resolution0;r0", "auto", ok::kind_string, "" },
			{ "resolution1;r1", "auto", ok::kind_string, "" },
			{ "resolution2;r2", "auto", ok::kind_string, "" },
			{ "resolution3;r3", "auto", ok::kind_string, "" },
			{ "video", "auto", ok::kind_string, "" },
			{ "seconds_to_run;str", "0", ok::kind_integer, "" },
			{ "waitvsync;vs", "0", ok::kind_boolean, "" },
			{ "syncrefresh;srf", "0", ok::kind_boolean, "" },
			{ "triplebuffer;tb", "0", ok::kind_boolean, "" },
			{ "switchres", "0", ok::kind_boolean, "" },
			{ "gl_forcepow2texture", "0", ok::kind_boolean, "" },
			{ "gl_notexturerect", "0", ok::kind_boolean, "" },
			{ "gl_vbo", "1", ok::kind_boolean, "" },
			{ "gl_pbo", "1", ok::kind_boolean, "" },
			{ "gl_glsl", "0", ok::kind_boolean, "" },
			{ "gl_glsl_filter", "1", ok::kind_string, "" },
			{ nullptr, nullptr, ok::kind_end, nullptr }
		};
		add_entry_table(rows);
		// These twenty names differ only in their digit, 0 to 9, so they are built here instead of
		// listed as rows. Their default "none" counts as no shader.
		for (int i = 0; i < 10; ++i)
		{
			create_entry({ "glsl_shader_vorn" + std::to_string(i) }, "", ok::kind_string, "none");
			create_entry({ "glsl_shader_screen" + std::to_string(i) }, "", ok::kind_string, "none");
		}
	}

	// Every call uses the same priority, 100, so a later value replaces an earlier one; the shader
	// test relies on this when it turns "scan" back into "none".
	void set(char const *name, char const *value) { assign_value(name, value, 100); }
};

TEST(video_config, resolution_syntax)
{
	// A bad value is reported but not thrown away: "800" still gives width 800, and "640x480@fast"
	// keeps 640 by 480 with refresh 0.
	struct { char const *common; char const *specific; int width, height, depth, refresh; char const *error; } const cases[] =
	{
		{ "auto", "auto", 0, 0, 0, 0, "" },
		{ "800x600", "auto", 800, 600, 0, 0, "" },                    // the common value fills in
		{ "800x600", "1024x768@60", 1024, 768, 0, 60, "" },           // the per-screen value wins
		{ "auto", "640x480x32", 640, 480, 32, 0, "" },
		{ "auto", "640x480x16@75", 640, 480, 16, 75, "" },
		{ "800", "auto", 800, 0, 0, 0, "Illegal resolution value = 800\n" },
		{ "auto", "x", 0, 0, 0, 0, "Illegal resolution value = x\n" },
		{ "auto", "640x480@", 640, 480, 0, 0, "Illegal refresh rate in resolution value = 640x480@\n" },
		{ "auto", "640x480@fast", 640, 480, 0, 0, "Illegal refresh rate in resolution value = 640x480@fast\n" },
	};
	for (auto const &c : cases)
	{
		// A fresh capture for each row, made before the call, keeps one row's error text out of
		// the next comparison.
		vorn_test::output_capture capture;
		screen_window_settings window;
		// 99 is a value no row expects, so a 0 in the results proves the parser wrote the field
		// and did not just leave it alone.
		window.width = window.height = window.depth = window.refresh = 99;
		parse_resolution_option(c.common, c.specific, window, true);
		EXPECT_EQ(c.width, window.width) << c.common << " / " << c.specific;
		EXPECT_EQ(c.height, window.height) << c.common << " / " << c.specific;
		EXPECT_EQ(c.depth, window.depth) << c.common << " / " << c.specific;
		EXPECT_EQ(c.refresh, window.refresh) << c.common << " / " << c.specific;
		// Rows with an empty error text also check that a valid value prints no error.
		EXPECT_EQ(c.error, capture.error()) << c.common << " / " << c.specific;
	}

	// without reporting nothing is printed, and what was read stays
	vorn_test::output_capture capture;
	screen_window_settings window;
	parse_resolution_option("auto", "800", window, false);
	EXPECT_EQ(800, window.width);
	EXPECT_EQ("", capture.all());
}

TEST(video_config, per_screen_resolution_and_option_names)
{
	video_options options;
	options.set("resolution", "800x600");
	options.set("resolution1", "1024x768@60");
	// The results land in the global video_config, which outlives each test, so a check is only
	// about the read_video_options call just before it.
	read_video_options(options, false);
	EXPECT_EQ(800, video_config.window[0].width);
	EXPECT_EQ(600, video_config.window[0].height);
	EXPECT_EQ(1024, video_config.window[1].width);
	EXPECT_EQ(768, video_config.window[1].height);
	EXPECT_EQ(60, video_config.window[1].refresh);
	// The 60 given for screen 1 must not leak into a screen that takes the common value.
	EXPECT_EQ(0, video_config.window[0].refresh);
	// Screen 3 is filled in although numscreens is still 1: the settings of a screen do not depend
	// on how many are in use.
	EXPECT_EQ(800, video_config.window[3].width);

	// Despite its name the function returns the option's value, looked up under the name with the
	// index appended (resolution1). It returns null when no such option is registered.
	EXPECT_STREQ("1024x768@60", per_screen_option_name(options, "resolution", 1));
	EXPECT_EQ(nullptr, per_screen_option_name(options, "resolution", 4));
	EXPECT_EQ(nullptr, per_screen_option_name(options, "nosuch", 0));
}

TEST(video_config, video_modes_and_warnings)
{
	// an unknown word takes gdi, and the record says it was unknown (the
	// debugger's refusal then names the word, not a display without OpenGL)
	struct { char const *video; int seconds; int mode; char const *warning; bool unknown = false; } const cases[] =
	{
		{ "auto", 0, VIDEO_MODE_D3D, "" },
		{ "d3d", 0, VIDEO_MODE_D3D, "" },
		{ "gdi", 0, VIDEO_MODE_GDI, "" },
		{ "bgfx", 0, VIDEO_MODE_BGFX, "" },
		{ "opengl", 0, VIDEO_MODE_OPENGL, "" },
		{ "none", 0, VIDEO_MODE_NONE, "Warning: -video none doesn't make much sense without -seconds_to_run\n" },
		{ "none", 2, VIDEO_MODE_NONE, "" },
		{ "foo", 0, VIDEO_MODE_GDI, "Invalid video value foo; reverting to gdi\n", true },
		{ "OpenGL", 0, VIDEO_MODE_GDI, "Invalid video value OpenGL; reverting to gdi\n", true },
		{ "soft", 0, VIDEO_MODE_GDI, "Invalid video value soft; reverting to gdi\n", true },
	};
	for (auto const &c : cases)
	{
		video_options options;
		options.set("video", c.video);
		// Set in every row because the "none" warning depends on it: 0 seconds warns, 2 seconds
		// does not.
		options.assign_value_int("seconds_to_run", c.seconds, 100);
		vorn_test::output_capture capture;
		read_video_options(options, false);
		EXPECT_EQ(c.mode, video_config.mode) << c.video;
		// The mode alone cannot tell a requested gdi from the fallback, since both are
		// VIDEO_MODE_GDI. Words are matched by case, so "OpenGL" is unknown while "opengl" is not.
		EXPECT_EQ(c.unknown, video_config.mode_word_unknown) << c.video;
		EXPECT_EQ(c.warning, capture.warning()) << c.video;
	}
}

TEST(video_config, prescale_window_and_debugger)
{
	// Both edges of the accepted range 1 to 8, and the first value outside each; 0 and 9 become 1
	// with a warning.
	struct { int prescale; int expected; bool warns; } const cases[] = { { 1, 1, false }, { 8, 8, false }, { 9, 1, true }, { 0, 1, true } };
	for (auto const &c : cases)
	{
		video_options options;
		options.set("video", "gdi");
		options.assign_value_int("prescale", c.prescale, 100);
		vorn_test::output_capture capture;
		read_video_options(options, false);
		EXPECT_EQ(c.expected, video_config.prescale) << c.prescale;
		EXPECT_EQ(c.warns ? "Invalid prescale option, reverting to '1'\n" : "", capture.warning()) << c.prescale;
	}

	video_options options;
	options.set("video", "gdi");
	read_video_options(options, false);
	EXPECT_FALSE(video_config.windowed);
	EXPECT_TRUE(video_config.filter);
	EXPECT_TRUE(video_config.vbo);
	// The setting is the inverse of its option: gl_notexturerect "0" allows rectangle textures,
	// "1" further down forbids them.
	EXPECT_TRUE(video_config.allowtexturerect);
	// the host debugger needs windows
	read_video_options(options, true);
	// The window option is still "0" here, so the second argument alone turns windowed mode on.
	EXPECT_TRUE(video_config.windowed);
	options.set("gl_notexturerect", "1");
	options.set("triplebuffer", "1");
	read_video_options(options, false);
	EXPECT_FALSE(video_config.allowtexturerect);
	EXPECT_TRUE(video_config.triplebuf);
}

TEST(video_config, glsl_shader_lists)
{
	video_options options;
	options.set("video", "opengl");
	options.set("glsl_shader_vorn0", "crt");
	options.set("glsl_shader_vorn3", "");
	options.set("glsl_shader_vorn5", "scan");
	options.set("glsl_shader_screen9", "post");
	options.set("gl_glsl_filter", "2");

	// off: every shader option is ignored
	read_video_options(options, false);
	// The filter option holds "2" at this point, yet 0 is stored while gl_glsl is off.
	EXPECT_EQ(0, video_config.glsl_filter);
	EXPECT_EQ(0, video_config.glsl_shader_vorn_num);
	for (char const *name : video_config.glsl_shader_vorn)
		EXPECT_EQ(nullptr, name);

	options.set("gl_glsl", "1");
	read_video_options(options, false);
	EXPECT_EQ(2, video_config.glsl_filter);
	// The count is of stored names, not the highest index plus one: slots 0 and 5 are filled, so
	// it is 2, and each name keeps the slot of its option's digit.
	EXPECT_EQ(2, video_config.glsl_shader_vorn_num);
	EXPECT_STREQ("crt", video_config.glsl_shader_vorn[0]);
	EXPECT_EQ(nullptr, video_config.glsl_shader_vorn[3]);      // empty stores nothing
	EXPECT_EQ(nullptr, video_config.glsl_shader_vorn[1]);      // "none" stores nothing
	EXPECT_STREQ("scan", video_config.glsl_shader_vorn[5]);
	EXPECT_EQ(1, video_config.glsl_shader_scrn_num);
	EXPECT_STREQ("post", video_config.glsl_shader_scrn[9]);

	// a second read replaces the lists, not adds to them
	options.set("glsl_shader_vorn5", "none");
	read_video_options(options, false);
	// Only "crt" is left. A count carried over from the previous read would give 2 + 1 = 3, and a
	// slot not cleared would still hold "scan".
	EXPECT_EQ(1, video_config.glsl_shader_vorn_num);
	EXPECT_EQ(nullptr, video_config.glsl_shader_vorn[5]);
}

} // anonymous namespace
