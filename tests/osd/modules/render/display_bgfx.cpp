// The bgfx renderer in a real window: the NABU PC drawn through the kit's
// OpenGL back end under Mesa, compared with the OpenGL renderer's picture;
// a colour-inverting chain of the test's; and the "Record Rendered Video"
// key pressed twice as real X input (xdotool), which leaves an AVI file of
// the screen with its sound.
//
// A script of steps runs at every tenth of a second of machine time while
// the machine runs normally, so frames, input and sound go on between the
// steps.  The steps wait for what they need (focus, a recording) rather
// than for a time.

#include "sdl/sdlosd.h"
#include "sdl/sdlwindow.h"
#include "sdl/sdlevents.h"

#include "modules/render/aviwrite.h"
#include "modules/render/drawbgfx.h"
#include "modules/render/bgfx/targetmanager.h"
#include "modules/render/kit/shader_container.h"
#include "nabu/nabupc.h"
#include "vornui.h"

#include "emu/machine_builder.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"
#include "osd/modules/render/bgfx/shader_files.h"

#include "display/video.h"
#include "render/render.h"
#include "runtime/driver.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

#include "aviio.h"
#include "corefile.h"
#include "png.h"

#include "nabupc_build_files.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

// last: Xlib's macros (None, True, Bool...) would clash with the names above
#include "osd/sdl/x11_window.h"

namespace {

using vorn_test::picture;

sdl_window_info &first_window()
{
	return static_cast<sdl_window_info &>(*osd_window_list().front());
}

renderer_bgfx *bgfx_renderer()
{
	return dynamic_cast<renderer_bgfx *>(first_window().renderer());
}

// the share of pixels whose every channel differs by at most 2 from the
// other picture's, the other's channels inverted first when asked
double share_alike(picture const &a, picture const &b, bool invert)
{
	if (a.pixels.empty() || a.width != b.width || a.height != b.height)
		return 0.0;
	std::size_t alike = 0;
	for (std::size_t i = 0; i < a.pixels.size(); ++i)
	{
		u32 const other = invert ? (~b.pixels[i] & 0xffffff) : b.pixels[i];
		bool close = true;
		for (int shift = 0; shift < 24; shift += 8)
			close = close && std::abs(int((a.pixels[i] >> shift) & 0xff) - int((other >> shift) & 0xff)) <= 2;
		alike += close ? 1 : 0;
	}
	return double(alike) / double(a.pixels.size());
}

// the number of distinct colours, to tell a picture from a blank window
std::size_t colour_count(picture const &p)
{
	std::vector<u32> colours(p.pixels);
	std::sort(colours.begin(), colours.end());
	return std::size_t(std::unique(colours.begin(), colours.end()) - colours.begin());
}

// the machine manager of the test: a step of the script every tenth of a
// second of machine time, from the first one on, until a step says done
class script_manager : public machine_manager
{
public:
	using machine_manager::machine_manager;

	// the UI takes the host keys ("Record Rendered Video")
	ui_manager *create_user_interface(running_machine &machine) override
	{
		ui = std::make_unique<vorn_ui_manager>(machine);
		ui->setup();
		return ui.get();
	}
	void on_devices_started(running_machine &machine) override
	{
		m_timer = &machine.scheduler().allocate_timer(timer_expired_delegate([this, &machine] (s32)
		{
			if (!step || step(machine))
				machine.request_exit();
		}, "script_manager::step"));
	}
	void on_before_first_reset(running_machine &machine) override
	{
		ui->build_system_flags_info();
		ui->show_startup_screens(false);
		m_timer->arm(attotime::from_msec(100), 0, attotime::from_msec(100));
	}

	std::function<bool (running_machine &)> step;
	std::unique_ptr<vorn_ui_manager> ui;

private:
	scheduler_timer *m_timer = nullptr;
};

// the NABU PC with the boot ROM of the build in a window of its own size
class nabu_window_run
{
public:
	explicit nabu_window_run(char const *video)
	{
		m_folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", boot_rom());
		set("rompath", m_folder.file("roms"));
		set("cfg_directory", m_folder.file("cfg"));
		set("nvram_directory", m_folder.file("nvram"));
		set("inipath", m_folder.file("ini"));
		set("snapshot_directory", m_folder.file("snap"));
		set("sound", "none");
		set("video", video);
		set("window", "1");
		set("maximize", "0");
		set("resolution", "512x384");
		set("nofilter", "1");
		set("filter", "0");
		set("bgfx_path", VORN_BGFX_DIR);
		set("seconds_to_run", "120");
		// the host keys work while the UI has the keyboard, not the emulated one
		set("ui_active", "1");
	}

	void set(char const *name, std::string const &value) { m_options.assign_value(name, value, OPTION_PRIORITY_CMDLINE); }
	vorn_test::scratch_folder &folder() { return m_folder; }

#if defined(VORN_NABUPC_HELLO_NPZ)
	// the build's greeting program served by the local network adapter,
	// which puts text on the screen
	void serve_hello()
	{
		m_options.select_system(&driver_nabupc);
		m_options.slot_option_by_name("hcca")->specify("hcca_local");
		m_options.reevaluate_slot_and_image_options();
		m_options.image_option_by_name("npz_file").assign_value(VORN_NABUPC_HELLO_NPZ);
	}
#endif

	int run(std::function<bool (running_machine &)> step)
	{
		sdl_osd_interface osd(m_options);
		vorn_test::output_capture capture;
		osd.register_modules();
		script_manager manager(m_options, osd);
		manager.step = std::move(step);
		machine_config config(driver_nabupc, m_options);
		std::unique_ptr<running_machine> machine = vorn_test::machine_builder(config).manager(manager).construct();
		int const result = machine->run(true);
		m_error = capture.error();
		m_info = capture.text(OSD_OUTPUT_CHANNEL_INFO);
		return result;
	}

	std::string const &error() const { return m_error; }
	std::string const &info() const { return m_info; }

private:
	static std::string boot_rom()
	{
		std::ifstream file(VORN_NABUPC_BOOT_ROM, std::ios::binary);
		std::stringstream text;
		text << file.rdbuf();
		return text.str();
	}

	vorn_test::scratch_folder m_folder;
	sdl_options m_options;
	std::string m_error, m_info;
};

// the window's picture at a time of the machine's (in tenths of a second);
// frames drawn at that time show the same screen
picture picture_at(nabu_window_run &run, int tenths)
{
	picture result;
	int steps = 0;
	EXPECT_EQ(0, run.run([&] (running_machine &machine)
	{
		if (++steps < tenths)
			return false;
		// a few frames of the same screen, so that every buffer holds it
		for (int frame = 0; frame < 3; ++frame)
			machine.video().frame_update();
		result = vorn_test::window_picture(first_window().platform_window());
		return true;
	})) << run.error();
	return result;
}

// the window's picture at two seconds of machine time, once the boot
// screen is up
picture picture_at_two_seconds(nabu_window_run &run)
{
	return picture_at(run, 20);
}

TEST(display_bgfx, the_unfiltered_chain_matches_the_opengl_renderer)
{
	nabu_window_run opengl("opengl");
	picture const reference = picture_at_two_seconds(opengl);
	vorn_test::save_picture(reference, "bgfx_pictures/opengl.png");

	nabu_window_run bgfx("bgfx");
	bgfx.set("bgfx_screen_chains", "unfiltered");
	picture const drawn = picture_at_two_seconds(bgfx);
	vorn_test::save_picture(drawn, "bgfx_pictures/bgfx_unfiltered.png");

	ASSERT_GT(colour_count(reference), 1U) << "the boot screen is up";
	EXPECT_EQ(reference.width, drawn.width);
	EXPECT_EQ(reference.height, drawn.height);
	EXPECT_GE(share_alike(drawn, reference, false), 0.99);
}

#if defined(VORN_NABUPC_HELLO_NPZ)
// "default" scales the screen bilinearly, as the OpenGL renderer does with
// "filter" on, whatever the option says to bgfx; "unfiltered" does not
TEST(display_bgfx, the_default_chain_scales_as_the_filtered_opengl_renderer)
{
	// the greeting's text is on the screen at five seconds
	int const tenths = 50;
	nabu_window_run opengl("opengl");
	opengl.serve_hello();
	opengl.set("filter", "1");
	picture const reference = picture_at(opengl, tenths);
	save_picture(reference, "bgfx_pictures/opengl_filtered.png");

	nabu_window_run bgfx("bgfx");
	bgfx.serve_hello();
	bgfx.set("bgfx_screen_chains", "default");
	picture const drawn = picture_at(bgfx, tenths);
	save_picture(drawn, "bgfx_pictures/bgfx_default.png");

	nabu_window_run unfiltered("bgfx");
	unfiltered.serve_hello();
	unfiltered.set("bgfx_screen_chains", "unfiltered");
	picture const plain = picture_at(unfiltered, tenths);
	save_picture(plain, "bgfx_pictures/bgfx_unfiltered_text.png");

	// the greeting's white letters on the blue screen
	std::size_t const white = std::size_t(std::count_if(plain.pixels.begin(), plain.pixels.end(), [] (u32 p) { return (p & 0xc0c0c0) == 0xc0c0c0; }));
	ASSERT_GT(white, 1000U) << "the greeting is on the screen";
	EXPECT_GE(share_alike(drawn, reference, false), 0.99);
	// the blend between neighbouring screen pixels makes shades of its own
	EXPECT_LT(share_alike(drawn, plain, false), 0.99);
	EXPECT_GT(colour_count(drawn), colour_count(plain));
}
#endif

// the bounds of the screen in the window, from a list the target builds
render_bounds screen_bounds()
{
	render_bounds bounds{ 0, 0, 0, 0 };
	primitive_list *const list = first_window().target()->build_primitives();
	list->acquire_lock();
	for (render_primitive const *prim = list->first(); prim; prim = prim->next())
		if (prim->flags & PRIMFLAG_SCREENTEX_MASK)
			bounds = prim->bounds;
	list->release_lock();
	return bounds;
}

// the part of a picture inside the bounds, shrunk by a pixel at each side
// so that the edges' filtering does not count
picture inside(picture const &p, render_bounds const &b)
{
	picture result;
	int const x0 = int(std::ceil(b.x0)) + 1, y0 = int(std::ceil(b.y0)) + 1, x1 = int(b.x1) - 1, y1 = int(b.y1) - 1;
	result.width = std::max(0, x1 - x0);
	result.height = std::max(0, y1 - y0);
	for (int y = y0; y < y1; ++y)
		for (int x = x0; x < x1; ++x)
			result.pixels.push_back(p.pixels[std::size_t(y) * p.width + x]);
	return result;
}

TEST(display_bgfx, a_chain_of_its_own_inverts_the_screen_area)
{
	nabu_window_run unfiltered("bgfx");
	unfiltered.set("bgfx_screen_chains", "unfiltered");
	render_bounds bounds{};
	picture plain;
	int steps = 0;
	EXPECT_EQ(0, unfiltered.run([&] (running_machine &machine)
	{
		if (++steps < 20)
			return false;
		for (int frame = 0; frame < 3; ++frame)
			machine.video().frame_update();
		plain = vorn_test::window_picture(first_window().platform_window());
		bounds = screen_bounds();
		return true;
	})) << unfiltered.error();

	// the build's data and a chain whose one pass inverts every colour
	nabu_window_run inverted("bgfx");
	std::filesystem::copy(VORN_BGFX_DIR, inverted.folder().file("bgfx"), std::filesystem::copy_options::recursive);
	inverted.folder().write("bgfx/shaders/glsl/fs_invert_fixture.bin", vorn_test::shader_file(bgfx::container::STAGE_FRAGMENT,
			"#version 330\nin vec4 v_color0;\nin vec2 v_texcoord0;\nuniform sampler2D s_tex;\nout vec4 o_color;\n"
			"void main() { vec4 c = texture(s_tex, v_texcoord0); o_color = vec4(vec3(1.0) - c.rgb, 1.0); }\n"));
	inverted.folder().write("bgfx/effects/invert_fixture.json",
			"{ \"depth\": { \"function\": \"always\" }, \"cull\": { \"mode\": \"none\" }, \"write\": { \"rgb\": true, \"alpha\": true },"
			" \"vertex\": \"vs_gui\", \"fragment\": \"fs_invert_fixture\", \"uniforms\": [ { \"name\": \"s_tex\", \"type\": \"int\", \"values\": [ 0 ] } ] }");
	inverted.folder().write("bgfx/chains/invert_fixture.json",
			"{ \"name\": \"Invert\", \"author\": \"test\", \"passes\": [ { \"effect\": \"invert_fixture\", \"name\": \"Invert\", \"output\": \"output\","
			" \"input\": [ { \"sampler\": \"s_tex\", \"texture\": \"screen\", \"bilinear\": false } ] } ] }");
	inverted.set("bgfx_path", inverted.folder().file("bgfx"));
	inverted.set("bgfx_screen_chains", "invert_fixture");
	picture const drawn = picture_at_two_seconds(inverted);
	vorn_test::save_picture(drawn, "bgfx_pictures/bgfx_inverted.png");

	ASSERT_GT(bounds.x1 - bounds.x0, 16.0f);
	picture const screen_plain = inside(plain, bounds);
	picture const screen_drawn = inside(drawn, bounds);
	ASSERT_GT(colour_count(screen_plain), 0U);
	EXPECT_GE(share_alike(screen_drawn, screen_plain, true), 0.99);
	// outside the screen the artwork is drawn as it is
	EXPECT_EQ(plain.pixels[2 * plain.width + plain.width / 2], drawn.pixels[2 * drawn.width + drawn.width / 2]);
}

// "Record Rendered Video" as the X server's own key events
void hold_record_keys(bool down)
{
	EXPECT_EQ(0, std::system(down ? "xdotool keydown Shift_L Alt_L F12" : "xdotool keyup F12 Alt_L Shift_L"));
}

// the steps of a recording: focus, keys down until the recording is in the
// wanted state, keys up, then some machine time
class recording_script
{
public:
	// false while the script runs; recording is what the press should reach
	bool press(running_machine &machine, bool recording)
	{
		renderer_bgfx *const renderer = bgfx_renderer();
		if (!renderer)
			return true;
		switch (m_state)
		{
		case 0:
			if (vorn_test::window_focused(first_window().platform_window()))
			{
				hold_record_keys(true);
				m_state = 1;
			}
			return false;
		case 1:
			if (renderer->recording() != recording)
				return false;
			hold_record_keys(false);
			m_state = 2;
			m_wait = 0;
			return false;
		default:
			// a second of machine time with the keys up
			if (++m_wait < 10)
				return false;
			m_state = 0;
			return true;
		}
	}

private:
	int m_state = 0;
	int m_wait = 0;
};

struct avi_facts
{
	avi_movie_info info;
	bitmap_argb32 frame;
};

avi_facts read_avi(std::string const &path)
{
	avi_facts facts;
	avi_file::ptr file;
	EXPECT_EQ(avi_file::error::NONE, avi_file::open_file(path, file)) << path;
	if (!file)
		return facts;
	facts.info = file->movie_info();
	if (facts.info.video_numsamples)
	{
		EXPECT_EQ(avi_file::error::NONE, file->read_rgb_frame(facts.info.video_numsamples - 1, facts.frame));
	}
	return facts;
}

// how many pixels of a recorded frame match the window's picture
double share_of_frame_alike(bitmap_argb32 const &frame, picture const &p)
{
	picture recorded;
	recorded.width = frame.width();
	recorded.height = frame.height();
	for (int y = 0; y < recorded.height; ++y)
		for (int x = 0; x < recorded.width; ++x)
			recorded.pixels.push_back(frame.pix(y, x) & 0xffffff);
	return share_alike(recorded, p, false);
}

TEST(display_bgfx, the_record_key_twice_records_the_screen_and_its_sound)
{
	nabu_window_run run("bgfx");
	run.set("bgfx_screen_chains", "default");
	run.set("bgfx_avi_name", "first.avi");
	recording_script script;
	int stage = 0;
	picture shown_first, shown_second;
	EXPECT_EQ(0, run.run([&] (running_machine &machine)
	{
		switch (stage)
		{
		case 0:
			// two seconds in: the boot screen is up
			stage = (machine.time() > attotime::from_seconds(2)) ? 1 : 0;
			return false;
		case 1:
			if (script.press(machine, true))
				stage = 2;
			return false;
		case 2:
			shown_first = vorn_test::window_picture(first_window().platform_window());
			stage = 3;
			return false;
		case 3:
			if (script.press(machine, false))
			{
				// a new size between the recordings; the next takes the next
				// snapshot name
				SDL_SetWindowSize(first_window().platform_window(), 640, 400);
				machine.options().assign_value("bgfx_avi_name", "auto", OPTION_PRIORITY_CMDLINE);
				stage = 4;
			}
			return false;
		case 4:
			if (script.press(machine, true))
				stage = 5;
			return false;
		case 5:
			shown_second = vorn_test::window_picture(first_window().platform_window());
			stage = 6;
			return false;
		default:
			return script.press(machine, false);
		}
	})) << run.error();

	// two recordings, each stopped with its count
	std::string const &info = run.info();
	std::size_t const first = info.find("Stopping AVI recording after ");
	ASSERT_NE(std::string::npos, first) << info;
	EXPECT_NE(std::string::npos, info.find("Stopping AVI recording after ", first + 1)) << info;

	avi_facts const one = read_avi(run.folder().file("snap/first.avi"));
	EXPECT_EQ(u32(shown_first.width), one.info.video_width);
	EXPECT_EQ(u32(shown_first.height), one.info.video_height);
	EXPECT_EQ(24U, one.info.video_depth);
	EXPECT_GT(one.info.video_numsamples, 10U);
	EXPECT_EQ(2U, one.info.audio_channels);
	EXPECT_EQ(16U, one.info.audio_samplebits);
	EXPECT_GT(one.info.audio_numsamples, 0U);
	EXPECT_GE(share_of_frame_alike(one.frame, shown_first), 0.99) << "the recorded picture is the window's, the right way up";
	EXPECT_NE(std::string::npos, info.find("Stopping AVI recording after " + std::to_string(one.info.video_numsamples) + " frames.\n")) << info;

	// the second file is of the window's new size
	std::string second;
	for (auto const &entry : std::filesystem::recursive_directory_iterator(run.folder().file("snap")))
		if (entry.path().extension() == ".avi" && entry.path().filename() != "first.avi")
			second = entry.path().string();
	ASSERT_FALSE(second.empty());
	avi_facts const two = read_avi(second);
	EXPECT_EQ(640U, two.info.video_width);
	EXPECT_EQ(400U, two.info.video_height);
	EXPECT_GE(share_of_frame_alike(two.frame, shown_second), 0.99);
}

} // anonymous namespace
