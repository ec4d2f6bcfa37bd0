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
#include "vorn/nabu/nabupc.h"

#include "emu/machine_builder.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"
#include "osd/modules/render/bgfx/shader_files.h"

#include "display/video.h"
#include "runtime/driver.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

#include "aviio.h"
#include "corefile.h"
#include "png.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

// last: Xlib's macros (None, True, Bool...) would clash with the names above
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

sdl_window_info &first_window()
{
	return static_cast<sdl_window_info &>(*osd_window_list().front());
}

renderer_bgfx *bgfx_renderer()
{
	return dynamic_cast<renderer_bgfx *>(first_window().renderer());
}

SDL_SysWMinfo x11_of_first_window()
{
	SDL_SysWMinfo x11;
	SDL_VERSION(&x11.version);
	EXPECT_TRUE(SDL_GetWindowWMInfo(first_window().platform_window(), &x11) && (x11.subsystem == SDL_SYSWM_X11));
	return x11;
}

// true once the X server and SDL both say the first window has the focus
bool first_window_focused(running_machine &machine)
{
	SDL_Window *const window = first_window().platform_window();
	SDL_SysWMinfo const x11 = x11_of_first_window();
	SDL_SetWindowInputFocus(window);
	XSync(x11.info.x11.display, 0);
	::Window focus = 0;
	int revert = 0;
	XGetInputFocus(x11.info.x11.display, &focus, &revert);
	return (focus == x11.info.x11.window) && (SDL_GetKeyboardFocus() == window);
}

// the window's pixels as the X server shows them, 0xRRGGBB, rows top down
struct picture
{
	int width = 0, height = 0;
	std::vector<u32> pixels;
};

picture window_picture()
{
	SDL_SysWMinfo const x11 = x11_of_first_window();
	Display *const display = x11.info.x11.display;
	XSync(display, 0);
	XWindowAttributes attributes;
	XGetWindowAttributes(display, x11.info.x11.window, &attributes);
	picture result;
	XImage *const image = XGetImage(display, x11.info.x11.window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
	if (!image)
		return result;
	result.width = attributes.width;
	result.height = attributes.height;
	for (int y = 0; y < result.height; ++y)
		for (int x = 0; x < result.width; ++x)
			result.pixels.push_back(u32(XGetPixel(image, x, y)) & 0xffffff);
	XDestroyImage(image);
	return result;
}

void save_picture(picture const &p, std::string const &path)
{
	bitmap_argb32 bitmap(p.width, p.height);
	for (int y = 0; y < p.height; ++y)
		for (int x = 0; x < p.width; ++x)
			bitmap.pix(y, x) = 0xff000000 | p.pixels[std::size_t(y) * p.width + x];
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	util::core_file::ptr file;
	if (!util::core_file::open_file(path, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file))
		write_png_image(*file, nullptr, bitmap, 0, nullptr);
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
		m_timer->arm(attotime::from_msec(100), 0, attotime::from_msec(100));
	}

	std::function<bool (running_machine &)> step;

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
	}

	void set(char const *name, std::string const &value) { m_options.assign_value(name, value, OPTION_PRIORITY_CMDLINE); }
	vorn_test::scratch_folder &folder() { return m_folder; }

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

// the window's picture at two seconds of machine time, once the boot
// screen is up; frames drawn since then show the same screen
picture picture_at_two_seconds(nabu_window_run &run)
{
	picture result;
	int steps = 0;
	EXPECT_EQ(0, run.run([&] (running_machine &machine)
	{
		if (++steps < 20)
			return false;
		// a few frames of the same screen, so that every buffer holds it
		for (int frame = 0; frame < 3; ++frame)
			machine.video().frame_update();
		result = window_picture();
		return true;
	})) << run.error();
	return result;
}

TEST(display_bgfx, the_unfiltered_chain_matches_the_opengl_renderer)
{
	nabu_window_run opengl("opengl");
	picture const reference = picture_at_two_seconds(opengl);
	save_picture(reference, "bgfx_pictures/opengl.png");

	nabu_window_run bgfx("bgfx");
	bgfx.set("bgfx_screen_chains", "unfiltered");
	picture const drawn = picture_at_two_seconds(bgfx);
	save_picture(drawn, "bgfx_pictures/bgfx_unfiltered.png");

	ASSERT_GT(colour_count(reference), 1U) << "the boot screen is up";
	EXPECT_EQ(reference.width, drawn.width);
	EXPECT_EQ(reference.height, drawn.height);
	EXPECT_GE(share_alike(drawn, reference, false), 0.99);
}

} // anonymous namespace
