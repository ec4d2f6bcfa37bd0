// The UI in a real window: the NABU PC in a software-drawn ("gdi") window
// with its UI controls on, Tab pushed as an SDL key event, and the window's
// pixels saved as "ui_pictures/display_main_menu.png"; the placeholder
// system's selection menu, typed into, saved as
// "ui_pictures/display_system_selection.png".
//
// The X server is another process: the test waits for its answers (focus,
// events) rather than for a time, so a loaded host makes it slower, never
// wrong.

#include "sdl/sdlosd.h"
#include "sdl/sdlwindow.h"
#include "sdl/sdlevents.h"

#include "mainmenu.h"
#include "selgame.h"
#include "vornui.h"
#include "vorn/nabu/nabupc.h"

#include "emu/machine_builder.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "display/video.h"
#include "input/uiinput.h"
#include "runtime/driver.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

#include "corefile.h"
#include "png.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

// last: Xlib's macros (None, True, Bool...) would clash with the names above
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

sdl_window_info &first_window()
{
	return static_cast<sdl_window_info &>(*osd_window_list().front());
}

// gives the window the keyboard focus and waits until the X server and SDL
// both say it has it
void focus_first_window(running_machine &machine)
{
	SDL_Window *const window = first_window().platform_window();
	SDL_SysWMinfo x11;
	SDL_VERSION(&x11.version);
	ASSERT_TRUE(SDL_GetWindowWMInfo(window, &x11) && (x11.subsystem == SDL_SYSWM_X11));
	for (;;)
	{
		SDL_SetWindowInputFocus(window);
		XSync(x11.info.x11.display, 0);
		SDL_PumpEvents();
		pump_window_events(machine, true, false);
		::Window focus = 0;
		int revert = 0;
		XGetInputFocus(x11.info.x11.display, &focus, &revert);
		if ((focus == x11.info.x11.window) && (SDL_GetKeyboardFocus() == window))
			return;
	}
}

void push_key(SDL_Scancode scancode, bool down)
{
	SDL_Event event{};
	event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
	event.key.windowID = first_window().window_id();
	event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
	event.key.keysym.scancode = scancode;
	SDL_PushEvent(&event);
}

// the window's pixels saved as a picture; the count of its white pixels
int save_window_picture(char const *path)
{
	int white = 0;
	SDL_Surface *const surface = SDL_GetWindowSurface(first_window().platform_window());
	EXPECT_NE(nullptr, surface);
	if (!surface)
		return 0;
	bitmap_argb32 picture(surface->w, surface->h);
	for (int y = 0; y < surface->h; ++y)
	{
		SDL_ConvertPixels(surface->w, 1, surface->format->format, static_cast<u8 const *>(surface->pixels) + y * surface->pitch, surface->pitch,
				SDL_PIXELFORMAT_ARGB8888, &picture.pix(y, 0), surface->w * 4);
		for (int x = 0; x < surface->w; ++x)
		{
			picture.pix(y, x) |= 0xff000000;
			white += ((picture.pix(y, x) & 0xffffff) == 0xffffff) ? 1 : 0;
		}
	}
	std::filesystem::create_directories("ui_pictures");
	util::core_file::ptr file;
	EXPECT_FALSE(util::core_file::open_file(path, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file));
	if (file)
	{
		EXPECT_FALSE(write_png_image(*file, nullptr, picture, 0, nullptr));
	}
	return white;
}

// the machine manager of the test: the on-screen UI, no start-up screens,
// and the test's callback at the first timeslice of the running machine
class display_manager : public machine_manager
{
public:
	using machine_manager::machine_manager;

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
			if (on_run)
				on_run(machine);
			machine.request_exit();
		}, "display_manager::run"));
	}
	void on_before_first_reset(running_machine &machine) override
	{
		ui->build_system_flags_info();
		ui->show_startup_screens(false);
		m_timer->arm(attotime::zero);
	}

	std::unique_ptr<vorn_ui_manager> ui;
	std::function<void (running_machine &)> on_run;

private:
	scheduler_timer *m_timer = nullptr;
};

// a software-drawn window of its own size, no sound, the files in the folder
void window_options(sdl_options &options, vorn_test::scratch_folder const &folder)
{
	options.assign_value("rompath", folder.file("roms"), OPTION_PRIORITY_CMDLINE);
	options.assign_value("cfg_directory", folder.file("cfg"), OPTION_PRIORITY_CMDLINE);
	options.assign_value("nvram_directory", folder.file("nvram"), OPTION_PRIORITY_CMDLINE);
	options.assign_value("inipath", folder.file("ini"), OPTION_PRIORITY_CMDLINE);
	options.assign_value("sound", "none", OPTION_PRIORITY_CMDLINE);
	options.assign_value("video", "gdi", OPTION_PRIORITY_CMDLINE);
	options.assign_value("window", "1", OPTION_PRIORITY_CMDLINE);
	options.assign_value("maximize", "0", OPTION_PRIORITY_CMDLINE);
	options.assign_value("ui_active", "1", OPTION_PRIORITY_CMDLINE);
}

TEST(display, tab_opens_the_main_menu_in_a_gdi_window)
{
	vorn_test::scratch_folder folder;
	folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", std::string(0x1000, '\0'));
	sdl_options options;
	window_options(options, folder);

	sdl_osd_interface osd(options);
	vorn_test::output_capture capture;
	osd.register_modules();
	display_manager manager(options, osd);

	bool menu_shown = false;
	bool main_menu = false;
	int white = 0;
	manager.on_run = [&] (running_machine &machine)
	{
		focus_first_window(machine);
		push_key(SDL_SCANCODE_TAB, true);
		// the UI samples the key at the end of a frame and acts in the next
		for (int frame = 0; (frame < 600) && !manager.ui->menu_showing(); ++frame)
			machine.video().frame_update();
		push_key(SDL_SCANCODE_TAB, false);
		for (int frame = 0; frame < 3; ++frame)
			machine.video().frame_update();
		menu_shown = manager.ui->menu_showing();
		main_menu = dynamic_cast<ui::menu_main *>(ui::menu::get_global_state(*manager.ui).top()) != nullptr;

		white = save_window_picture("ui_pictures/display_main_menu.png");
	};

	machine_config config(driver_nabupc, options);
	std::unique_ptr<running_machine> machine = vorn_test::machine_builder(config).manager(manager).construct();
	EXPECT_EQ(0, machine->run(true)) << capture.error();
	EXPECT_TRUE(menu_shown);
	EXPECT_TRUE(main_menu);
	EXPECT_GT(white, 200) << "the menu's white text and border";
}

TEST(display, the_placeholder_shows_the_system_selection_in_a_gdi_window)
{
	vorn_test::scratch_folder folder;
	folder.write("roms/.keep", "");
	folder.write("ini/ui.ini", "ui_path " + folder.file("ui") + "\nskip_warnings 1\n");
	sdl_options options;
	window_options(options, folder);
	// a bounded run: the menu leaves the machine running, so the test's
	// timer comes
	options.assign_value("seconds_to_run", "60", OPTION_PRIORITY_CMDLINE);

	sdl_osd_interface osd(options);
	vorn_test::output_capture capture;
	osd.register_modules();
	display_manager manager(options, osd);

	bool selection = false;
	std::string search;
	std::size_t listed = 0;
	int white = 0;
	manager.on_run = [&] (running_machine &machine)
	{
		focus_first_window(machine);
		auto *const menu = dynamic_cast<ui::menu_select_game *>(ui::menu::get_global_state(*manager.ui).top());
		selection = menu != nullptr;
		if (!menu)
			return;
		SDL_Event event{};
		event.type = SDL_TEXTINPUT;
		event.text.windowID = first_window().window_id();
		std::strcpy(event.text.text, "nab");
		SDL_PushEvent(&event);
		for (int frame = 0; (frame < 600) && (menu->search_text() != "nab"); ++frame)
			machine.video().frame_update();
		// the list repopulates in the next frame, which the window shows in
		// a later one
		for (int frame = 0; frame < 4; ++frame)
			machine.video().frame_update();
		search = menu->search_text();
		listed = menu->displayed().size();
		white = save_window_picture("ui_pictures/display_system_selection.png");
	};

	machine_config config(driver____empty, options);
	std::unique_ptr<running_machine> machine = vorn_test::machine_builder(config).manager(manager).construct();
	EXPECT_EQ(0, machine->run(true)) << capture.error();
	EXPECT_TRUE(selection);
	EXPECT_EQ("nab", search);
	EXPECT_EQ(1U, listed) << "NABU PC";
	EXPECT_GT(white, 200) << "the menu's white text and borders";
}

} // anonymous namespace
