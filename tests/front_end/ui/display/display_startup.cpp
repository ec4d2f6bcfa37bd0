// The start-up screens in the window of the vorn program itself, started
// as a user starts the NABU PC: the build's homebrew boot ROM (whose
// checksum is not the genuine BIOS's, so the warnings screen comes up) and
// the demo program from the local network adapter.  Before any key the
// window shows the warning's box with its text; after one key (real X
// input through xdotool) it shows the NABU PC's screen.  The pictures are
// saved as "ui_pictures/display_startup_warnings.png" and
// "ui_pictures/display_startup_running.png".
//
// The test follows the X server's events: the window being mapped, then
// each redraw of it (the DAMAGE extension).  A picture that never comes
// ends the wait after a number of redraws, never after a time.

#include "osd/scratch_folder.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// last: Xlib's macros (None, True, Bool...) would clash with the names above
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include "osd/sdl/x11_error_trap.h"

namespace {

// redraws of the window that the test looks at before it gives up on a
// picture: a few seconds of frames on any host
constexpr int REDRAW_LIMIT = 300;

struct picture
{
	int width = 0;
	int height = 0;
	std::vector<unsigned> pixels;   // 0xRRGGBB

	unsigned at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// the pictures as binary PPM files, which ImageMagick turns into PNG
void save_picture(picture const &p, std::string const &path)
{
	std::filesystem::create_directories("ui_pictures");
	std::string const ppm = path + ".ppm";
	{
		std::ofstream out(ppm, std::ios::binary);
		out << "P6\n" << p.width << ' ' << p.height << "\n255\n";
		for (unsigned const pixel : p.pixels)
		{
			char const rgb[3] = { char(pixel >> 16), char(pixel >> 8), char(pixel) };
			out.write(rgb, 3);
		}
	}
	if (std::system(("convert '" + ppm + "' '" + path + "' 2>/dev/null").c_str()) == 0)
		std::filesystem::remove(ppm);
}

bool is_white(unsigned pixel) { return ((pixel >> 16) & 0xff) > 0xe0 && ((pixel >> 8) & 0xff) > 0xe0 && (pixel & 0xff) > 0xe0; }

// the UI's box background: a dark blue-grey, blue well above red and green
bool is_ui_background(unsigned pixel)
{
	unsigned const r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
	return r < 0x30 && g < 0x30 && b >= 0x20 && b < 0x60 && b > r + 0x10;
}

// the V9938's backdrop as the demo sets it (colour 4, blue)
bool is_nabu_blue(unsigned pixel)
{
	unsigned const r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
	return b > 0xc0 && r < 0x60 && g < 0x60;
}

// what one picture shows, counted over the window
struct findings
{
	int box_rows = 0;          // rows where the UI's box spans most of the width
	int box_text = 0;          // white pixels on those rows
	int blue = 0;              // pixels of the NABU PC's backdrop
	int middle_text = 0;       // white pixels from 30 to 45 % down the backdrop's rows
};

findings look_at(picture const &p)
{
	findings f;
	std::vector<int> white_in_row(p.height, 0);
	int blue_top = -1, blue_bottom = -1;
	for (int y = 0; y < p.height; ++y)
	{
		int background = 0, white = 0, blue = 0;
		for (int x = 0; x < p.width; ++x)
		{
			unsigned const pixel = p.at(x, y);
			background += is_ui_background(pixel) ? 1 : 0;
			white += is_white(pixel) ? 1 : 0;
			blue += is_nabu_blue(pixel) ? 1 : 0;
		}
		white_in_row[y] = white;
		// the warning's line of text is long: its box spans most of the window
		if (background > p.width * 6 / 10)
		{
			f.box_rows++;
			f.box_text += white;
		}
		f.blue += blue;
		if (blue > p.width / 2)
		{
			blue_top = (blue_top < 0) ? y : blue_top;
			blue_bottom = y;
		}
	}
	// the demo's first line stands on text row 8 of 24, about a third of
	// the way down the screen with its borders; the boot ROM's own "NABU"
	// on row 0 lies above that band
	if (blue_top >= 0)
	{
		int const height = blue_bottom - blue_top + 1;
		for (int y = blue_top + height * 30 / 100; y < blue_top + height * 45 / 100; ++y)
			f.middle_text += white_in_row[y];
	}
	return f;
}

class startup_window : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_display = XOpenDisplay(nullptr);
		ASSERT_NE(nullptr, m_display) << "no X display";
		int error_base = 0;
		ASSERT_TRUE(XDamageQueryExtension(m_display, &m_damage_event, &error_base)) << "the X server has no DAMAGE extension";
		XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
		XSync(m_display, 0);
	}

	void TearDown() override
	{
		if (m_child > 0)
		{
			::kill(m_child, SIGTERM);
			int status = 0;
			while ((::waitpid(m_child, &status, 0) < 0) && (errno == EINTR)) { }
		}
		if (m_display)
			XCloseDisplay(m_display);
		if (HasFailure())
			std::fprintf(stderr, "the program wrote:\n%s\n", vorn_test::read_file(m_folder.path() + "/vorn.log").c_str());
	}

	void start(std::vector<std::string> const &args)
	{
		std::vector<char *> argv;
		for (std::string const &a : args)
			argv.push_back(const_cast<char *>(a.c_str()));
		argv.push_back(nullptr);
		std::string const log = m_folder.path() + "/vorn.log";
		m_child = ::fork();
		ASSERT_GE(m_child, 0);
		if (m_child == 0)
		{
			if (::chdir(m_folder.path().c_str()) != 0 || !std::freopen(log.c_str(), "w", stdout) || !std::freopen(log.c_str(), "a", stderr))
				::_exit(126);
			::execv(argv[0], argv.data());
			::_exit(127);
		}
	}

	// the next X event; false when the program ended first
	bool next_event(XEvent &event)
	{
		while (!XPending(m_display))
		{
			if (::waitpid(m_child, nullptr, WNOHANG) == m_child)
			{
				m_child = -1;
				return false;
			}
			// the connection's descriptor wakes the wait at the server's
			// next event; the timeout only lets the program's end be seen
			pollfd fd{ ConnectionNumber(m_display), POLLIN, 0 };
			::poll(&fd, 1, 1000);
		}
		XNextEvent(m_display, &event);
		return true;
	}

	// the program's window: the first mapped window whose process is the
	// child; a window gone before it was asked about is passed over
	bool wait_for_window()
	{
		Atom const pid_atom = XInternAtom(m_display, "_NET_WM_PID", 0);
		XEvent event;
		while (next_event(event))
		{
			if (event.type != MapNotify)
				continue;
			vorn_test::x11_error_trap trap(m_display);
			Atom type = 0;
			int format = 0;
			unsigned long count = 0, after = 0;
			unsigned char *data = nullptr;
			if (XGetWindowProperty(m_display, event.xmap.window, pid_atom, 0, 1, 0, XA_CARDINAL, &type, &format, &count, &after, &data) == Success && data)
			{
				bool const ours = (format == 32) && (count == 1) && (pid_t(*reinterpret_cast<unsigned long *>(data)) == m_child);
				XFree(data);
				if (ours)
				{
					Damage const damage = XDamageCreate(m_display, event.xmap.window, XDamageReportNonEmpty);
					if (trap.failed())
						continue;
					m_window = event.xmap.window;
					m_damage = damage;
					return true;
				}
			}
		}
		return false;
	}

	// the window's picture; an empty one when the X server has no such
	// window (any more)
	picture grab()
	{
		picture result;
		vorn_test::x11_error_trap trap(m_display);
		XWindowAttributes attributes;
		if (!XGetWindowAttributes(m_display, m_window, &attributes))
			return result;
		XImage *const image = XGetImage(m_display, m_window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
		if (!image)
			return result;
		result.width = attributes.width;
		result.height = attributes.height;
		result.pixels.reserve(std::size_t(result.width) * result.height);
		for (int y = 0; y < result.height; ++y)
			for (int x = 0; x < result.width; ++x)
			{
				// 24-bit colour in 32-bit pixels, read straight; any other
				// form through Xlib
				if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst)
					result.pixels.push_back(reinterpret_cast<unsigned const *>(image->data + std::size_t(y) * image->bytes_per_line)[x] & 0xffffff);
				else
					result.pixels.push_back(unsigned(XGetPixel(image, x, y)) & 0xffffff);
			}
		XDestroyImage(image);
		return result;
	}

	// the window's pictures, one after each redraw, until one satisfies the
	// check; an empty picture when none did within the limit
	picture wait_for_picture(std::function<bool (findings const &)> const &check)
	{
		XEvent event;
		picture last;
		for (int redraws = 0; redraws < REDRAW_LIMIT && next_event(event); )
		{
			if (event.type != m_damage_event + XDamageNotify)
				continue;
			XDamageSubtract(m_display, m_damage, 0, 0);
			redraws++;
			last = grab();
			if (!last.pixels.empty() && check(look_at(last)))
				return last;
		}
		if (!last.pixels.empty())
			save_picture(last, "ui_pictures/display_startup_last.png");
		return picture();
	}

	// gives the window the keyboard focus as the X server sees it
	void focus()
	{
		XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
		XSync(m_display, 0);
	}

	vorn_test::scratch_folder m_folder;
	Display *m_display = nullptr;
	int m_damage_event = 0;
	pid_t m_child = -1;
	::Window m_window = 0;
	Damage m_damage = 0;
};

} // anonymous namespace


TEST_F(startup_window, TheWarningsScreenIsDrawnBeforeAKeyAndTheMachineAfterIt)
{
	start({ VORN_PROGRAM, "nabupc", "-rompath", VORN_BUILD_DIR, "-hcca", "hcca_local", "-npz", VORN_NABUPC_HELLO_NPZ,
			"-window", "-sound", "none", "-skip_gameinfo", "-noreadconfig" });
	ASSERT_TRUE(wait_for_window()) << "the program ended before its window came up";

	// the warning, with its text, while the machine waits for a key; the
	// NABU PC has not run yet, so none of its screen is there
	picture const warnings = wait_for_picture([] (findings const &f) { return f.box_rows > 20 && f.box_text > 200; });
	ASSERT_FALSE(warnings.pixels.empty()) << "no warning came up in the window";
	save_picture(warnings, "ui_pictures/display_startup_warnings.png");
	EXPECT_EQ(0, look_at(warnings).blue);

	// one key, held until the window changes: the screen polls the keys
	// once a frame
	focus();
	ASSERT_EQ(0, std::system("xdotool keydown space"));
	picture const running = wait_for_picture([] (findings const &f) { return f.box_rows == 0 && f.middle_text > 200; });
	EXPECT_EQ(0, std::system("xdotool keyup space"));
	ASSERT_FALSE(running.pixels.empty()) << "the NABU PC's screen did not come after the key";
	save_picture(running, "ui_pictures/display_startup_running.png");
	findings const f = look_at(running);
	EXPECT_GT(f.blue, running.width * running.height / 2);
}
