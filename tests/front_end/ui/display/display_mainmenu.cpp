// The UI in a real window: the NABU PC in a software-drawn ("gdi") window
// with its UI controls on, Tab pushed as an SDL key event, and the window's
// pixels saved as "ui_pictures/display_main_menu.png"; the placeholder
// system's selection menu, typed into, saved as
// "ui_pictures/display_system_selection.png"; and the selection menu driven
// by real key events (xdotool): its selected row, the audit's box and the
// export menu of Alt+E, saved as "ui_pictures/display_selection_*.png" and
// "ui_pictures/display_export_menu.png"; the file selector's type-ahead
// and its pop-up under real keys, "ui_pictures/display_file_selector_*.png";
// Backspace in the selection search, the type-ahead and the new image's
// name, "ui_pictures/display_backspace_*.png".
//
// The X server is another process: the test waits for its answers (focus,
// events) rather than for a time, so a loaded host makes it slower, never
// wrong.

#include "sdl/sdlosd.h"
#include "sdl/sdlwindow.h"
#include "sdl/sdlevents.h"

#include "exportmenu.h"
#include "filecreate.h"
#include "filesel.h"
#include "mainmenu.h"
#include "selgame.h"
#include "vornui.h"
#include "nabu/nabupc.h"

#include "emu/machine_builder.h"
#include "front_end/forged_roms.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "display/video.h"
#include "render/render.h"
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

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// frames run until the condition holds; the limit only turns a hang into a
// failure.  It is the host's time, not a count of frames: the key events
// the X server delivers take their time whatever the frames' pace, and a
// software-drawn window makes its frames in a fraction of a millisecond
void frames_until(running_machine &machine, std::function<bool ()> const &condition)
{
	auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	while (!condition() && (std::chrono::steady_clock::now() < deadline))
		machine.video().frame_update();
}

void run_frames(running_machine &machine, int count)
{
	for (int frame = 0; frame < count; ++frame)
		machine.video().frame_update();
}

// the window's pixels, opaque
bitmap_argb32 window_bitmap()
{
	SDL_Surface *const surface = SDL_GetWindowSurface(first_window().platform_window());
	EXPECT_NE(nullptr, surface);
	if (!surface)
		return bitmap_argb32();
	bitmap_argb32 picture(surface->w, surface->h);
	for (int y = 0; y < surface->h; ++y)
	{
		SDL_ConvertPixels(surface->w, 1, surface->format->format, static_cast<u8 const *>(surface->pixels) + y * surface->pitch, surface->pitch,
				SDL_PIXELFORMAT_ARGB8888, &picture.pix(y, 0), surface->w * 4);
		for (int x = 0; x < surface->w; ++x)
			picture.pix(y, x) |= 0xff000000;
	}
	return picture;
}

// the window's pixels saved as a picture; the count of its white pixels
int save_window_picture(char const *path)
{
	bitmap_argb32 const picture = window_bitmap();
	if (!picture.valid())
		return 0;
	int white = 0;
	for (int y = 0; y < picture.height(); ++y)
		for (int x = 0; x < picture.width(); ++x)
			white += ((picture.pix(y, x) & 0xffffff) == 0xffffff) ? 1 : 0;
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

// the system in a window of those options, the callback at the first
// timeslice of the running machine, with its UI
void run_in_window(game_driver const &system, sdl_options &options, std::function<void (running_machine &, vorn_ui_manager &)> const &on_run)
{
	sdl_osd_interface osd(options);
	vorn_test::output_capture capture;
	osd.register_modules();
	display_manager manager(options, osd);
	manager.on_run = [&] (running_machine &machine) { on_run(machine, *manager.ui); };
	machine_config config(system, options);
	std::unique_ptr<running_machine> machine = vorn_test::machine_builder(config).manager(manager).construct();
	EXPECT_EQ(0, machine->run(true)) << capture.error();
}

TEST(display, tab_opens_the_main_menu_in_a_gdi_window)
{
	vorn_test::scratch_folder folder;
	folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", std::string(0x1000, '\0'));
	sdl_options options;
	window_options(options, folder);

	bool menu_shown = false;
	bool main_menu = false;
	int white = 0;
	run_in_window(driver_nabupc, options, [&] (running_machine &machine, vorn_ui_manager &user_interface)
	{
		focus_first_window(machine);
		push_key(SDL_SCANCODE_TAB, true);
		// the UI samples the key at the end of a frame and acts in the next
		frames_until(machine, [&user_interface] { return user_interface.menu_showing(); });
		push_key(SDL_SCANCODE_TAB, false);
		run_frames(machine, 3);
		menu_shown = user_interface.menu_showing();
		main_menu = dynamic_cast<ui::menu_main *>(ui::menu::get_global_state(user_interface).top()) != nullptr;

		white = save_window_picture("ui_pictures/display_main_menu.png");
	});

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

	bool selection = false;
	std::string search;
	std::size_t listed = 0;
	int white = 0;
	run_in_window(driver____empty, options, [&] (running_machine &machine, vorn_ui_manager &user_interface)
	{
		focus_first_window(machine);
		auto *const menu = dynamic_cast<ui::menu_select_game *>(ui::menu::get_global_state(user_interface).top());
		selection = menu != nullptr;
		if (!menu)
			return;
		SDL_Event event{};
		event.type = SDL_TEXTINPUT;
		event.text.windowID = first_window().window_id();
		std::strcpy(event.text.text, "nab");
		SDL_PushEvent(&event);
		frames_until(machine, [menu] { return menu->search_text() == "nab"; });
		// the list repopulates in the next frame, which the window shows in
		// a later one
		run_frames(machine, 4);
		search = menu->search_text();
		listed = menu->displayed().size();
		white = save_window_picture("ui_pictures/display_system_selection.png");
	});

	EXPECT_TRUE(selection);
	EXPECT_EQ("nab", search);
	EXPECT_EQ(1U, listed) << "NABU PC";
	EXPECT_GT(white, 200) << "the menu's white text and borders";
}

// the first quad of the UI container drawn with the texture in that
// colour, in window pixels; false when there is none
bool quad_of(running_machine &machine, render_texture const *texture, u32 argb, render_bounds &bounds)
{
	SDL_Surface *const surface = SDL_GetWindowSurface(first_window().platform_window());
	for (container_item const *item = machine.render().ui_container().first_item(); surface && item; item = item->next())
	{
		render_color const &c = item->color;
		u32 const colour = (u32(std::lround(c.a * 255.0f)) << 24) | (u32(std::lround(c.r * 255.0f)) << 16) | (u32(std::lround(c.g * 255.0f)) << 8) | u32(std::lround(c.b * 255.0f));
		if ((item->type != container_item::LINE) && (item->texture == texture) && (colour == argb))
		{
			bounds = { item->bounds.x0 * surface->w, item->bounds.y0 * surface->h, item->bounds.x1 * surface->w, item->bounds.y1 * surface->h };
			return true;
		}
	}
	return false;
}

// keys as the X server gets them from a keyboard (xdotool), to the window
// that has the focus: held while frames run until the condition holds (the
// UI reads the keys once a frame), then let go
bool press_until(running_machine &machine, char const *keys, std::function<bool ()> const &condition)
{
	if (std::system((std::string("xdotool keydown ") + keys).c_str()) != 0)
		return false;
	frames_until(machine, condition);
	if (std::system((std::string("xdotool keyup ") + keys).c_str()) != 0)
		return false;
	// the window shows what the last frame drew in the next one
	run_frames(machine, 3);
	return condition();
}

// The system selection as a user meets it with one BIOS file of the five,
// driven by real key events: the selected row is yellow on the blue
// gradient; Enter gives the audit's red box, which stands inside the
// window; a key dismisses it; Alt+E opens the export menu and types nothing
// into the search.
TEST(display, the_selection_menu_under_real_keys)
{
	if (std::system("command -v xdotool >/dev/null") != 0)
		GTEST_SKIP() << "xdotool is not installed";
	vorn_test::scratch_folder folder;
	vorn_test::nabupc_rom const &rom = vorn_test::nabupc_roms[0];
	folder.write("roms/nabupc/" + std::string(rom.name), vorn_test::forged(rom.crc, rom.length));
	folder.write("ini/ui.ini", "ui_path " + folder.file("ui") + "\nskip_warnings 1\n");
	sdl_options options;
	window_options(options, folder);
	options.assign_value("seconds_to_run", "60", OPTION_PRIORITY_CMDLINE);

	run_in_window(driver____empty, options, [&] (running_machine &machine, vorn_ui_manager &user_interface)
	{
		focus_first_window(machine);
		ui::menu::global_state &menus = ui::menu::get_global_state(user_interface);
		auto *const menu = dynamic_cast<ui::menu_select_game *>(menus.top());
		ASSERT_NE(nullptr, menu);
		run_frames(machine, 4);

		render_bounds row{};
		ASSERT_TRUE(quad_of(machine, menus.gradient_texture(), 0xffffffff, row)) << "the selected row";
		bitmap_argb32 const listed = window_bitmap();
		save_window_picture("ui_pictures/display_selection_row.png");
		rgb_t const under(listed.pix(int((row.y0 + row.y1) / 2), int(row.x0) + 3));
		EXPECT_LT(under.r(), 0x40) << std::hex << u32(under);
		EXPECT_LT(under.g(), 0xc0) << std::hex << u32(under);
		EXPECT_GT(under.b(), 0x80) << std::hex << u32(under);

		ASSERT_TRUE(press_until(machine, "Return", [menu] { return menu->error_shown(); }));
		render_bounds box{};
		ASSERT_TRUE(quad_of(machine, nullptr, 0xefb20000, box)) << "the audit's box";
		bitmap_argb32 const failed = window_bitmap();
		save_window_picture("ui_pictures/display_selection_audit_failure.png");
		// the box's white border shows on both sides, inside the window
		EXPECT_GT(box.x0, 1.0f);
		EXPECT_LT(box.x1, float(failed.width() - 2));
		int const mid = int((box.y0 + box.y1) / 2);
		EXPECT_EQ(0xffffffU, failed.pix(mid, int(std::lround(box.x0))) & 0xffffff);
		EXPECT_EQ(0xffffffU, failed.pix(mid, int(std::lround(box.x1))) & 0xffffff);

		ASSERT_TRUE(press_until(machine, "space", [menu] { return !menu->error_shown(); }));
		EXPECT_TRUE(press_until(machine, "alt+e", [&menus] { return dynamic_cast<ui::menu_export *>(menus.top()) != nullptr; }));
		EXPECT_EQ("", menu->search_text());
		save_window_picture("ui_pictures/display_export_menu.png");
	});

}

// the NABU PC in a window, a file selector open over a folder of two disk
// images, alpha.dsk and beta.dsk; the test's body gets the selector at the
// first timeslice of the running machine
void run_file_selector(std::function<void (running_machine &, vorn_ui_manager &, ui::menu_file_selector *)> const &body)
{
	vorn_test::scratch_folder folder;
	folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", std::string(0x1000, '\0'));
	folder.write("disks/alpha.dsk", "a");
	folder.write("disks/beta.dsk", "b");
	sdl_options options;
	window_options(options, folder);

	run_in_window(driver_nabupc, options, [&] (running_machine &machine, vorn_ui_manager &user_interface)
	{
		focus_first_window(machine);
		std::string directory = folder.file("disks");
		std::string file;
		s32 result = -1;
		ui::menu::global_state &menus = ui::menu::get_global_state(user_interface);
		menus.push_menu(std::make_unique<ui::menu_file_selector>(user_interface, machine.render().ui_container(), directory, file, false, false, false, result));
		user_interface.activate_menu_ui();
		auto *const selector = dynamic_cast<ui::menu_file_selector *>(menus.top());
		ASSERT_NE(nullptr, selector);
		body(machine, user_interface, selector);
	});
}

// The file selector's type-ahead as a user meets it, by real key events: a
// typed letter shows in a pop-up at the bottom of the window; Esc clears it,
// and the window's bottom is as it was before the typing, no empty box left.
TEST(display, esc_clears_the_file_selectors_type_ahead_and_its_popup)
{
	if (std::system("command -v xdotool >/dev/null") != 0)
		GTEST_SKIP() << "xdotool is not installed";
	run_file_selector([] (running_machine &machine, vorn_ui_manager &user_interface, ui::menu_file_selector *selector)
	{
		ui::menu::global_state &menus = ui::menu::get_global_state(user_interface);
		run_frames(machine, 4);

		// the bottom eighth of the window, where the pop-up stands
		auto const bottom = [] (bitmap_argb32 const &picture)
		{
			std::vector<u32> pixels;
			for (int y = picture.height() * 7 / 8; y < picture.height(); ++y)
				for (int x = 0; x < picture.width(); ++x)
					pixels.push_back(picture.pix(y, x));
			return pixels;
		};
		std::vector<u32> const before = bottom(window_bitmap());

		ASSERT_TRUE(press_until(machine, "b", [selector] { return selector->typed_text() == "b"; }));
		EXPECT_TRUE(user_interface.popup_showing());
		save_window_picture("ui_pictures/display_file_selector_typed.png");
		EXPECT_NE(before, bottom(window_bitmap())) << "the typed letter's pop-up";

		ASSERT_TRUE(press_until(machine, "Escape", [selector] { return selector->typed_text().empty(); }));
		ASSERT_EQ(selector, menus.top()) << "the first Esc only clears the typing";
		EXPECT_FALSE(user_interface.popup_showing());
		save_window_picture("ui_pictures/display_file_selector_cleared.png");
		EXPECT_EQ(before, bottom(window_bitmap())) << "an empty pop-up box";
	});

}

// keys pressed and let go at once, as a user types (xdotool), to the
// window that has the focus; frames run until the condition holds.  A
// character comes from the key's event, so a press shorter than a frame
// still types it.
bool type_until(running_machine &machine, char const *keys, std::function<bool ()> const &condition)
{
	if (std::system((std::string("xdotool key --delay 30 ") + keys).c_str()) != 0)
		return false;
	frames_until(machine, condition);
	// the window shows what the last frame drew in the next one
	run_frames(machine, 3);
	return condition();
}

// Backspace in the system selection's search, as a user types: each press
// takes the last character off, Control+Backspace too, and typing goes on
// after it.
TEST(display, backspace_edits_the_selection_search)
{
	if (std::system("command -v xdotool >/dev/null") != 0)
		GTEST_SKIP() << "xdotool is not installed";
	vorn_test::scratch_folder folder;
	folder.write("roms/.keep", "");
	folder.write("ini/ui.ini", "ui_path " + folder.file("ui") + "\nskip_warnings 1\n");
	sdl_options options;
	window_options(options, folder);
	options.assign_value("seconds_to_run", "60", OPTION_PRIORITY_CMDLINE);

	run_in_window(driver____empty, options, [&] (running_machine &machine, vorn_ui_manager &user_interface)
	{
		focus_first_window(machine);
		auto *const menu = dynamic_cast<ui::menu_select_game *>(ui::menu::get_global_state(user_interface).top());
		ASSERT_NE(nullptr, menu);
		auto const search_is = [menu] (char const *text) { return [menu, text] { return menu->search_text() == text; }; };
		ASSERT_TRUE(type_until(machine, "n a b x y", search_is("nabxy")));
		save_window_picture("ui_pictures/display_backspace_search_typed.png");
		EXPECT_TRUE(type_until(machine, "BackSpace", search_is("nabx"))) << menu->search_text();
		EXPECT_TRUE(type_until(machine, "ctrl+BackSpace", search_is("nab"))) << menu->search_text();
		EXPECT_TRUE(type_until(machine, "u", search_is("nabu"))) << menu->search_text();
		save_window_picture("ui_pictures/display_backspace_search_edited.png");
		EXPECT_TRUE(type_until(machine, "BackSpace BackSpace BackSpace BackSpace BackSpace", search_is(""))) << menu->search_text();
		// Alt+Backspace is a shortcut, not an edit
		ASSERT_TRUE(type_until(machine, "n", search_is("n")));
		type_until(machine, "alt+BackSpace u", search_is("nu"));
		EXPECT_EQ("nu", menu->search_text());
	});
}

// Backspace in the file selector's type-ahead takes back the last letter
// typed, and the list follows.
TEST(display, backspace_edits_the_file_selectors_type_ahead)
{
	if (std::system("command -v xdotool >/dev/null") != 0)
		GTEST_SKIP() << "xdotool is not installed";
	run_file_selector([] (running_machine &machine, vorn_ui_manager &user_interface, ui::menu_file_selector *selector)
	{
		ui::menu::global_state &menus = ui::menu::get_global_state(user_interface);
		auto const typed_is = [selector] (char const *text) { return [selector, text] { return selector->typed_text() == text; }; };
		ASSERT_TRUE(type_until(machine, "b e", typed_is("be")));
		EXPECT_TRUE(type_until(machine, "BackSpace", typed_is("b"))) << selector->typed_text();
		EXPECT_TRUE(type_until(machine, "BackSpace", typed_is(""))) << selector->typed_text();
		ASSERT_EQ(selector, menus.top()) << "Backspace leaves the menu open";
		EXPECT_TRUE(type_until(machine, "a", typed_is("a"))) << selector->typed_text();
	});
}

// The new image's name, offered as the mounted image's: a user takes it
// back with Backspace, types another and Enter takes it.
TEST(display, backspace_edits_the_new_image_name)
{
	if (std::system("command -v xdotool >/dev/null") != 0)
		GTEST_SKIP() << "xdotool is not installed";
	vorn_test::scratch_folder folder;
	folder.write("roms/nabupc/nabupc-u53-90020060-reva-2732.bin", std::string(0x1000, '\0'));
	sdl_options options;
	window_options(options, folder);

	std::string directory = folder.file("disks");
	std::string file = folder.file("disks/old.dsk");
	bool accepted = false;
	run_in_window(driver_nabupc, options, [&] (running_machine &machine, vorn_ui_manager &user_interface)
	{
		focus_first_window(machine);
		ui::menu::global_state &menus = ui::menu::get_global_state(user_interface);
		menus.push_menu(std::make_unique<ui::menu_file_create>(user_interface, machine.render().ui_container(), directory, file, accepted));
		user_interface.activate_menu_ui();
		auto *const create = dynamic_cast<ui::menu_file_create *>(menus.top());
		ASSERT_NE(nullptr, create);
		auto const name_is = [create] (char const *text) { return [create, text] { return create->name_text() == text; }; };
		run_frames(machine, 4);
		ASSERT_EQ("old.dsk", create->name_text());
		save_window_picture("ui_pictures/display_backspace_name_offered.png");

		EXPECT_TRUE(type_until(machine, "BackSpace BackSpace BackSpace", name_is("old."))) << create->name_text();
		EXPECT_TRUE(type_until(machine, "ctrl+BackSpace BackSpace BackSpace BackSpace", name_is(""))) << create->name_text();
		// nothing left: a further Backspace changes nothing
		EXPECT_TRUE(type_until(machine, "BackSpace n e w period d s k", name_is("new.dsk"))) << create->name_text();
		save_window_picture("ui_pictures/display_backspace_name_typed.png");
		EXPECT_TRUE(press_until(machine, "Return", [&menus, create] { return menus.top() != create; }));
	});
	EXPECT_TRUE(accepted);
	EXPECT_EQ("new.dsk", file);
}

} // anonymous namespace
