// The OSD object of this host without a display: benchmark and profile
// forcing, the headless video mode with its window stand-ins, the renderer
// fallbacks, the help text of "video" and the host's default keys.

#include "osd/sdl/sdl_machine_fixture.h"

#include "sdl/sdlevents.h"
#include "sdl/video.h"

#include "input/inputtypes.h"
#include "input/ioport.h"
#include "render/render.h"
#include "runtime/emuopts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using sdltest::sdl_machine_run;

// no display for the length of a test
class no_display
{
public:
	no_display()
	{
		save("DISPLAY", m_display);
		save("WAYLAND_DISPLAY", m_wayland);
		unsetenv("DISPLAY");
		unsetenv("WAYLAND_DISPLAY");
	}
	~no_display()
	{
		restore("DISPLAY", m_display);
		restore("WAYLAND_DISPLAY", m_wayland);
	}

private:
	static void save(char const *name, std::string &where) { char const *v = std::getenv(name); where = v ? v : "\x01"; }
	static void restore(char const *name, std::string const &value) { if (value != "\x01") setenv(name, value.c_str(), 1); }
	std::string m_display, m_wayland;
};

TEST(sdl_osd, bench_forces_a_flat_out_headless_run)
{
	no_display nodisplay;
	sdl_machine_run run;
	run.options().assign_value("bench", "10", 100);
	std::string video, sound, sleep, throttle;
	int seconds = 0;
	int windows = -1;
	int mode = -1;
	EXPECT_EQ(0, run.run([&] (running_machine &machine)
	{
		video = run.options().value_text("video");
		sound = run.options().value_text("sound");
		sleep = run.options().value_text("sleep");
		throttle = run.options().value_text("throttle");
		seconds = run.options().value_integer("seconds_to_run");
		windows = int(osd_window_list().size());
		mode = video_config.mode;
	}));
	EXPECT_EQ("none", video);
	EXPECT_EQ("none", sound);
	EXPECT_EQ("0", sleep);
	EXPECT_EQ("0", throttle);
	EXPECT_EQ(10, seconds);
	EXPECT_EQ(VIDEO_MODE_NONE, mode);
	// one window stands for the screen, without a host window
	EXPECT_EQ(1, windows);
	EXPECT_EQ("", run.warning());
	// the windows are gone with the machine
	EXPECT_TRUE(osd_window_list().empty());
}

TEST(sdl_osd, headless_windows_keep_their_size)
{
	no_display nodisplay;
	struct { char const *resolution; int width, height; } const cases[] = { { "auto", 640, 480 }, { "800x600", 800, 600 } };
	for (auto const &c : cases)
	{
		sdl_machine_run run;
		run.options().assign_value("video", "none", 100);
		run.options().assign_value("seconds_to_run", "1", 100);
		run.options().assign_value("resolution", c.resolution, 100);
		int width = 0, height = 0;
		std::string title;
		bool renderer = false, target = false;
		run.run([&] (running_machine &machine)
		{
			ASSERT_EQ(1U, osd_window_list().size());
			osd_window &window = *osd_window_list().front();
			window.client_size(width, height);
			title = window.title();
			renderer = window.renderer() != nullptr;
			target = window.target() != nullptr;
			// frames go on without a host window
			machine.osd_layer()->frame_update(false);
			machine.osd_layer()->poll_input();
		});
		EXPECT_EQ(c.width, width) << c.resolution;
		EXPECT_EQ(c.height, height) << c.resolution;
		EXPECT_TRUE(renderer);
		EXPECT_TRUE(target);
		EXPECT_EQ(std::string("Host test system [hosttest] - VORN ") + build_version_string() + " (LP64)", title);
	}
}

TEST(sdl_osd, window_geometry_keeps_the_aspect_and_the_bounds)
{
	// without a display: one 1024 x 768 monitor, square pixels, a 4:3 view
	// whose native size is 640 x 480, so a window of at least 512 x 384
	no_display nodisplay;
	sdl_machine_run run;
	run.options().assign_value("video", "none", 100);
	run.options().assign_value("seconds_to_run", "1", 100);
	run.options().assign_value("window", "1", 100);

	// the system has no screens: its view "No screens attached" is 280 x 150
	struct { osd_rect rect; int edge; osd_rect expected; } const cases[] =
	{
		{ { 100, 100, 900, 500 }, 8, { 100, 100, 900, 482 } },     // bottom-right: left and top stay
		{ { 100, 100, 800, 500 }, 1, { 100, 171, 800, 429 } },     // left: height follows, right and bottom stay
		{ { 100, 100, 800, 500 }, 4, { 100, 171, 800, 429 } },     // top-left: right and bottom stay
		{ { 100, 100, 800, 700 }, 5, { 100, 371, 800, 429 } },     // top-right: left and bottom stay
		{ { 100, 100, 1000, 600 }, 7, { 100, 100, 1000, 536 } },   // bottom-left: right and top stay
		{ { 0, 0, 100, 30 }, 8, { 0, 0, 512, 274 } },              // half the work area at least
		{ { 0, 0, 2000, 2000 }, 8, { 0, 0, 1024, 549 } },          // the work area at most
		{ { 5, 6, 7, 8 }, 9, { 5, 6, 7, 8 } },                     // no edge: unchanged
	};
	std::vector<osd_rect> results;
	osd_rect free_size;
	run.run([&] (running_machine &)
	{
		auto &window = static_cast<sdl_window_info &>(*osd_window_list().front());
		for (auto const &c : cases)
			results.push_back(window.constrain_to_aspect(c.rect, c.edge));
		// keep-aspect off: any size of the bounds
		window.target()->set_keepaspect(false);
		free_size = window.constrain_to_aspect(osd_rect{ 0, 0, 900, 500 }, 8);
	});
	ASSERT_EQ(std::size(cases), results.size());
	for (std::size_t i = 0; i < results.size(); ++i)
	{
		EXPECT_EQ(cases[i].expected.x, results[i].x) << i;
		EXPECT_EQ(cases[i].expected.y, results[i].y) << i;
		EXPECT_EQ(cases[i].expected.width, results[i].width) << i;
		EXPECT_EQ(cases[i].expected.height, results[i].height) << i;
	}
	EXPECT_EQ(900, free_size.width);
	EXPECT_EQ(500, free_size.height);
}

TEST(sdl_osd, modal_loops_pause_the_machine_once)
{
	no_display nodisplay;
	struct { bool paused_before; } const cases[] = { { false }, { true } };
	for (auto const &c : cases)
	{
		std::vector<bool> steps;
		sdl_machine_run run;
		run.options().assign_value("video", "none", 100);
		run.options().assign_value("seconds_to_run", "1", 100);
		run.run([&] (running_machine &machine)
		{
			if (c.paused_before)
				machine.enter_pause();
			modal_loop_pause pause;
			// a size/move loop with a menu loop inside it
			steps.push_back(pause.begin(machine));
			steps.push_back(machine.paused());
			steps.push_back(pause.begin(machine));
			steps.push_back(pause.end(machine));
			steps.push_back(machine.paused());
			steps.push_back(pause.end(machine));
			steps.push_back(machine.paused());
			// an end without a begin changes nothing
			steps.push_back(pause.end(machine));
			steps.push_back(machine.paused());
		});
		std::vector<bool> const expected = { true, true, false, false, true, true, c.paused_before, false, c.paused_before };
		EXPECT_EQ(expected, steps) << c.paused_before;
	}
}

TEST(sdl_osd, no_display_falls_back_to_no_windows)
{
	no_display nodisplay;
	for (char const *video : { "gdi", "opengl", "bgfx", "auto" })
	{
		sdl_machine_run run;
		run.options().assign_value("video", video, 100);
		int mode = -1;
		EXPECT_EQ(0, run.run([&] (running_machine &) { mode = video_config.mode; })) << video;
		EXPECT_EQ(VIDEO_MODE_NONE, mode) << video;
		EXPECT_EQ("Video: no display available, running without windows\n", run.warning()) << video;
	}
}

TEST(sdl_osd, numprocessors_and_profile)
{
	no_display nodisplay;
	sdl_machine_run run;
	run.options().assign_value("video", "none", 100);
	run.options().assign_value("seconds_to_run", "1", 100);
	run.options().assign_value("numprocessors", "0", 100);
	run.run([] (running_machine &) { });
	EXPECT_EQ("Warning: numprocessors < 1 doesn't make much sense. Assuming auto ...\n", run.warning());

	sdl_machine_run profiled;
	profiled.options().assign_value("video", "none", 100);
	profiled.options().assign_value("seconds_to_run", "1", 100);
	profiled.options().assign_value("profile", "2", 100);
	std::string throttle, numprocessors;
	profiled.run([&] (running_machine &)
	{
		throttle = profiled.options().value_text("throttle");
		numprocessors = profiled.options().value_text("numprocessors");
	});
	EXPECT_EQ("0", throttle);
	EXPECT_EQ("1", numprocessors);
}

TEST(sdl_osd, video_help_lists_the_host_modes)
{
	sdl_options options;
	sdl_osd_interface osd(options);
	osd.register_modules();
	EXPECT_STREQ("video output method: none, gdi, d3d, opengl or bgfx", options.description_of("video"));
}

TEST(sdl_osd, renderer_starts_and_fallbacks)
{
	EXPECT_TRUE(renderer_d3d9_start());
	// without SDL video OpenGL cannot load either
	EXPECT_TRUE(renderer_ogl_start());
	EXPECT_EQ(nullptr, osd_renderer::make_for_mode(VIDEO_MODE_SDL2ACCEL, nullptr));
	// a Direct3D window renderer exists, and fails its creation
	std::unique_ptr<osd_renderer> const d3d = osd_renderer::make_for_mode(VIDEO_MODE_D3D, nullptr);
	ASSERT_NE(nullptr, d3d);
	EXPECT_TRUE(d3d->create());
	// the bgfx renderer reads its window's options, so it is made for a real
	// window only (its own tests)
	EXPECT_EQ(nullptr, osd_renderer::make_for_mode(99, nullptr));
	EXPECT_NE(nullptr, osd_renderer::make_for_mode(VIDEO_MODE_NONE, nullptr));
}

TEST(sdl_osd, default_keys_of_the_host)
{
	using osd::input_seq;
	input_code const NOT = input_seq::not_operator;
	input_code const OR = input_seq::or_operator;
	auto key = [] (int item) { return keycode(item); };

	struct { int type; char const *token; input_seq expected; } const cases[] =
	{
		{ IPT_UI_CONFIGURE, nullptr, input_seq{ key(62), NOT, key(112), NOT, key(113) } },
		{ IPT_UI_SNAPSHOT, nullptr, input_seq{ key(48), NOT, key(108), NOT, key(112) } },
		{ IPT_UI_RECORD_MNG, nullptr, input_seq{ key(48), key(108), NOT, key(110), NOT, key(112) } },
		{ IPT_UI_RECORD_AVI, nullptr, input_seq{ key(48), key(108), key(110), NOT, key(112) } },
		{ IPT_OSD_1, "TOGGLE_FULLSCREEN", input_seq{ key(65), key(112), OR, key(65), key(113) } },
		{ IPT_OSD_2, "RENDER_SNAP", input_seq{ key(48), key(112), NOT, key(108) } },
		{ IPT_OSD_3, "RENDER_AVI", input_seq{ key(48), key(108), key(112) } },
		{ IPT_OSD_4, "POST_PROCESS", input_seq{ key(41), key(112), key(110) } },
	};

	no_display nodisplay;
	for (char const *uimodekey : { "auto", "SCRLOCK", "NOSUCHKEY" })
	{
		sdl_machine_run run;
		run.options().assign_value("video", "none", 100);
		run.options().assign_value("seconds_to_run", "1", 100);
		run.options().assign_value("uimodekey", uimodekey, 100);
		std::vector<input_type_entry> types;
		run.run([&] (running_machine &machine) { types = machine.ioport().types(); });
		for (auto const &c : cases)
		{
			auto const found = std::find_if(types.begin(), types.end(), [&] (input_type_entry const &e) { return e.type() == c.type; });
			ASSERT_NE(types.end(), found) << c.type;
			EXPECT_EQ(c.expected, found->defseq()) << c.type;
			if (c.token)
			{
				EXPECT_STREQ(c.token, found->token());
			}
		}
		auto const toggle = std::find_if(types.begin(), types.end(), [] (input_type_entry const &e) { return e.type() == IPT_UI_TOGGLE_UI; });
		ASSERT_NE(types.end(), toggle);
		if (!std::strcmp(uimodekey, "SCRLOCK"))
			EXPECT_EQ(input_seq{ key(114) }, toggle->defseq());
		else
			EXPECT_NE(input_seq{ key(114) }, toggle->defseq());   // unchanged
	}
}

} // anonymous namespace
