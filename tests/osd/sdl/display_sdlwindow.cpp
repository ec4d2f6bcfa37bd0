// The SDL windows under a display: title, sizes, the kept aspect when the
// window is resized, Alt+Enter to and from full screen, pointer capture, and
// SDL events reaching the UI queue and the keyboard's items.
//
// The X server is another process: what it does in answer to the window's
// requests (map, resize, focus) reaches the program whenever the server gets
// to it.  The tests wait for those answers (a round trip to the server, then
// the events it sent) rather than for a time, so a loaded host makes them
// slower, never wrong.

#include "osd/sdl/sdl_machine_fixture.h"

#include "sdl/sdlevents.h"
#include "sdl/video.h"

#include "input/input.h"
#include "input/inputdev.h"
#include "input/uiinput.h"
#include "render/render.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// last: Xlib's macros (None, True, Bool...) would clash with the names above
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

using sdltest::sdl_machine_run;

sdl_window_info &first_window()
{
	return static_cast<sdl_window_info &>(*osd_window_list().front());
}

// the X connection and window under the first window; false (and a
// failure) when SDL drew it some other way
bool first_window_x11(SDL_SysWMinfo &info)
{
	SDL_VERSION(&info.version);
	if (SDL_GetWindowWMInfo(first_window().platform_window(), &info) && info.subsystem == SDL_SYSWM_X11)
		return true;
	ADD_FAILURE() << "the window is not an X11 window: " << SDL_GetError();
	return false;
}

// waits until the X server has carried out every request so far and the
// program has taken every event that came of them, including those its own
// answers to the events caused (a resize that the aspect rule corrects)
void settle(running_machine &machine)
{
	SDL_SysWMinfo x11;
	if (!first_window_x11(x11))
		return;
	for (;;)
	{
		XSync(x11.info.x11.display, 0);
		SDL_PumpEvents();
		if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
			return;
		pump_window_events(machine, true, false);
	}
}

// gives the first window the keyboard focus, as a click would, and returns
// once the X server has made it the focus and SDL has passed that on.  SDL
// passes a focus change on only some time after the server's event (it
// waits out quick flickers), and the focus a window loses when it goes full
// screen comes back the same way, so this asks and looks again until it
// holds, without a limit of its own: the test's timeout is the only bound.
void focus_first_window(running_machine &machine)
{
	SDL_Window *const window = first_window().platform_window();
	SDL_SysWMinfo x11;
	if (!first_window_x11(x11))
		return;
	for (;;)
	{
		SDL_SetWindowInputFocus(window);
		settle(machine);
		::Window focus = 0;
		int revert = 0;
		XGetInputFocus(x11.info.x11.display, &focus, &revert);
		if (focus == x11.info.x11.window && SDL_GetKeyboardFocus() == window)
			return;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

// one frame of input: events, then the modules when due
void input_frame(running_machine &machine)
{
	std::this_thread::sleep_for(std::chrono::milliseconds(12));
	machine.osd_layer()->poll_input();
	// the UI's pressed states are sampled once a frame, and the host's hot
	// keys looked at after them, as the frame notification does in a
	// running machine
	machine.fire_notification(MACHINE_NOTIFY_FRAME);
}

std::vector<ui_input_event> take_events(running_machine &machine)
{
	std::vector<ui_input_event> events;
	ui_input_event event;
	while (machine.ui_input().take_event(event))
		events.push_back(event);
	return events;
}

// the software renderer in a window of its own size
void windowed(sdl_machine_run &run)
{
	run.options().assign_value("video", "gdi", 100);
	run.options().assign_value("window", "1", 100);
	run.options().assign_value("maximize", "0", 100);
}

class display : public ::testing::Test
{
protected:
	void SetUp() override { windowed(run); }

	sdl_machine_run run;
};

TEST_F(display, window_title_and_sizes)
{
	std::string title;
	int minw = 0, minh = 0, w = 0, h = 0;
	Uint32 flags = 0;
	ASSERT_EQ(0, run.run([&] (running_machine &machine)
	{
		ASSERT_EQ(1U, osd_window_list().size());
		SDL_Window *const window = first_window().platform_window();
		ASSERT_NE(nullptr, window);
		settle(machine);
		title = SDL_GetWindowTitle(window);
		SDL_GetWindowMinimumSize(window, &minw, &minh);
		SDL_GetWindowSize(window, &w, &h);
		flags = SDL_GetWindowFlags(window);
	}));
	EXPECT_EQ(std::string("Host test system [hosttest] - VORN ") + build_version_string() + " (LP64)", title);
	EXPECT_EQ(200, minw);
	EXPECT_EQ(50, minh);
	// the smallest size that shows the view: a system without screens shows
	// "No screens attached" (280 x 150) at 640 x 480 at least, so 480 high
	// and 480 x 280 / 150 = 896 wide
	EXPECT_EQ(896, w);
	EXPECT_EQ(480, h);
	EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
	EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN_DESKTOP);
	EXPECT_TRUE(osd_window_list().empty());
}

TEST_F(display, resizing_keeps_the_aspect_unless_control_is_held)
{
	struct { int width, height; bool control; int expected_width, expected_height; } const cases[] =
	{
		{ 900, 500, false, 900, 482 },      // the 280 x 150 view: 900 * 150 / 280, rounded
		{ 400, 600, false, 640, 343 },      // never narrower than the view's native 640
		{ 900, 500, true, 900, 500 },
		{ 150, 40, true, 200, 50 },         // never below 200 x 50
	};
	std::vector<std::pair<int, int>> sizes;
	run.run([&] (running_machine &machine)
	{
		SDL_Window *const window = first_window().platform_window();
		for (auto const &c : cases)
		{
			// the server's notices of the last case's sizes are taken under
			// that case's modifiers, before this case's are set
			settle(machine);
			SDL_SetModState(c.control ? KMOD_LCTRL : KMOD_NONE);
			SDL_SetWindowSize(window, c.width, c.height);
			SDL_Event event{};
			event.type = SDL_WINDOWEVENT;
			event.window.event = SDL_WINDOWEVENT_RESIZED;
			event.window.windowID = first_window().window_id();
			event.window.data1 = c.width;
			event.window.data2 = c.height;
			SDL_PushEvent(&event);
			pump_window_events(machine, true, false);
			// the server reports the sizes asked of it on the way
			settle(machine);
			int w = 0, h = 0;
			SDL_GetWindowSize(window, &w, &h);
			sizes.emplace_back(w, h);
		}
		SDL_SetModState(KMOD_NONE);
	});
	ASSERT_EQ(std::size(cases), sizes.size());
	for (std::size_t i = 0; i < sizes.size(); ++i)
	{
		EXPECT_EQ(cases[i].expected_width, sizes[i].first) << i;
		EXPECT_EQ(cases[i].expected_height, sizes[i].second) << i;
	}
}

TEST_F(display, alt_enter_switches_to_full_screen_and_back)
{
	std::vector<bool> states;
	std::vector<bool> sdl_states;
	run.run([&] (running_machine &machine)
	{
		for (SDL_Scancode alt : { SDL_SCANCODE_LALT, SDL_SCANCODE_RALT })
		{
			// the keys count only while a window has the focus; the switch
			// hides and shows the window, which then takes it back
			focus_first_window(machine);
			push_key(alt, true);
			push_key(SDL_SCANCODE_RETURN, true);
			input_frame(machine);
			input_frame(machine);
			push_key(SDL_SCANCODE_RETURN, false);
			push_key(alt, false);
			input_frame(machine);
			input_frame(machine);
			states.push_back(first_window().fullscreen());
			sdl_states.push_back((SDL_GetWindowFlags(first_window().platform_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0);
		}
	});
	EXPECT_EQ((std::vector<bool>{ true, false }), states);
	EXPECT_EQ((std::vector<bool>{ true, false }), sdl_states);
}

TEST_F(display, keys_reach_the_keyboard_items)
{
	std::vector<s32> a_values, alt_values;
	run.run([&] (running_machine &machine)
	{
		focus_first_window(machine);
		input_device *const keyboard = machine.input().device_class(DEVICE_CLASS_KEYBOARD).device(0);
		ASSERT_NE(nullptr, keyboard);
		input_device_item &akey = *keyboard->item(ITEM_ID_A);
		input_device_item &altkey = *keyboard->item(ITEM_ID_LALT);

		push_key(SDL_SCANCODE_A, true);
		push_key(SDL_SCANCODE_LALT, true);      // an ordinary key on this host
		input_frame(machine);
		a_values.push_back(akey.read());
		alt_values.push_back(altkey.read());

		// a repeat is no new event, and a release between polls is seen
		SDL_Event repeat{};
		repeat.type = SDL_KEYDOWN;
		repeat.key.repeat = 1;
		repeat.key.keysym.scancode = SDL_SCANCODE_B;
		SDL_PushEvent(&repeat);
		push_key(SDL_SCANCODE_A, false);
		push_key(SDL_SCANCODE_LALT, false);
		input_frame(machine);
		a_values.push_back(akey.read());
		alt_values.push_back(altkey.read());
		a_values.push_back(keyboard->item(ITEM_ID_B)->read());
	});
	EXPECT_EQ((std::vector<s32>{ 1, 0, 0 }), a_values);
	EXPECT_EQ((std::vector<s32>{ 1, 0 }), alt_values);
}

TEST_F(display, events_reach_the_ui_queue)
{
	std::vector<ui_input_event> events;
	std::vector<bool> on_the_window;
	// two clicks make a double click when the second is taken within
	// DOUBLE_CLICK_MS of the first; a pass that the host held up longer than
	// that is run again on a new window, which has no click to remember
	bool quick = false;
	while (!quick)
	{
		sdl_machine_run attempt;
		windowed(attempt);
		attempt.run([&] (running_machine &machine)
		{
			render_target *const target = first_window().target();
			Uint32 const id = first_window().window_id();
			// what the window system itself sends: the window shown, its focus
			focus_first_window(machine);
			take_events(machine);

			SDL_Event text{};
			text.type = SDL_TEXTINPUT;
			text.text.windowID = id;
			std::strcpy(text.text.text, "a\xc3\xa9\xf0\x9f\x98\x80");     // a, e acute, a character beyond 16 bits
			SDL_PushEvent(&text);

			SDL_Event motion{};
			motion.type = SDL_MOUSEMOTION;
			motion.motion.windowID = id;
			motion.motion.x = 10;
			motion.motion.y = 20;
			SDL_PushEvent(&motion);

			// two clicks 3 pixels apart, then a third quick one
			for (int x : { 100, 103, 103 })
			{
				SDL_Event click{};
				click.type = SDL_MOUSEBUTTONDOWN;
				click.button.windowID = id;
				click.button.button = SDL_BUTTON_LEFT;
				click.button.x = x;
				click.button.y = 50;
				SDL_PushEvent(&click);
				click.type = SDL_MOUSEBUTTONUP;
				SDL_PushEvent(&click);
			}

			SDL_Event right{};
			right.type = SDL_MOUSEBUTTONDOWN;
			right.button.windowID = id;
			right.button.button = SDL_BUTTON_RIGHT;
			right.button.x = 7;
			right.button.y = 8;
			SDL_PushEvent(&right);

			SDL_Event leave{};
			leave.type = SDL_WINDOWEVENT;
			leave.window.windowID = id;
			leave.window.event = SDL_WINDOWEVENT_LEAVE;
			SDL_PushEvent(&leave);

			auto const start = std::chrono::steady_clock::now();
			pump_window_events(machine, true, false);
			quick = std::chrono::steady_clock::now() - start < std::chrono::milliseconds(DOUBLE_CLICK_MS);
			events = take_events(machine);
			on_the_window.clear();
			for (ui_input_event const &event : events)
				on_the_window.push_back(event.target == target);
		});
	}

	using t = ui_input_event::type;
	struct { t type; s32 x, y; char32_t ch; } const expected[] =
	{
		{ t::IME_CHAR, 0, 0, U'a' }, { t::IME_CHAR, 0, 0, 0xE9 }, { t::IME_CHAR, 0, 0, 0x1F600 },
		{ t::MOUSE_MOVE, 10, 20, 0 },
		{ t::MOUSE_DOWN, 100, 50, 0 }, { t::MOUSE_UP, 100, 50, 0 },
		{ t::MOUSE_DOWN, 103, 50, 0 }, { t::MOUSE_DOUBLE_CLICK, 103, 50, 0 }, { t::MOUSE_UP, 103, 50, 0 },
		{ t::MOUSE_DOWN, 103, 50, 0 }, { t::MOUSE_UP, 103, 50, 0 },       // the last click time was reset
		{ t::MOUSE_RDOWN, 7, 8, 0 },
		{ t::MOUSE_LEAVE, 0, 0, 0 },
	};
	ASSERT_EQ(std::size(expected), events.size());
	for (std::size_t i = 0; i < events.size(); ++i)
	{
		EXPECT_EQ(expected[i].type, events[i].event_type) << i;
		EXPECT_EQ(expected[i].x, events[i].mouse_x) << i;
		EXPECT_EQ(expected[i].y, events[i].mouse_y) << i;
		EXPECT_EQ(expected[i].ch, events[i].ch) << i;
		EXPECT_TRUE(on_the_window[i]) << i;
	}
}

TEST_F(display, closing_the_window_asks_the_machine_to_exit)
{
	bool exit_requested = false;
	bool window_kept = false;
	run.run([&] (running_machine &machine)
	{
		SDL_Event close{};
		close.type = SDL_WINDOWEVENT;
		close.window.windowID = first_window().window_id();
		close.window.event = SDL_WINDOWEVENT_CLOSE;
		SDL_PushEvent(&close);
		pump_window_events(machine, true, false);
		exit_requested = machine.exit_pending();
		window_kept = first_window().platform_window() != nullptr;
	});
	EXPECT_TRUE(exit_requested);
	EXPECT_TRUE(window_kept);
}

TEST_F(display, mouse_mode_captures_the_pointer)
{
	run.options().assign_value("mouse", "1", 100);
	bool captured = false, hidden = false;
	run.run([&] (running_machine &machine)
	{
		focus_first_window(machine);
		pump_window_events(machine, true, false);
		captured = SDL_GetRelativeMouseMode() == SDL_TRUE;
		hidden = SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE;
	});
	EXPECT_TRUE(captured);
	EXPECT_TRUE(hidden);
	// released with the windows
	EXPECT_EQ(SDL_FALSE, SDL_GetRelativeMouseMode());
}

TEST_F(display, renderer_fallbacks)
{
	struct { char const *video; } const cases[] = { { "bgfx" }, { "d3d" }, { "auto" }, { "opengl" } };
	for (auto const &c : cases)
	{
		sdl_machine_run other;
		other.options().assign_value("video", c.video, 100);
		other.options().assign_value("window", "1", 100);
		int mode = -1;
		ASSERT_EQ(0, other.run([&] (running_machine &) { mode = video_config.mode; })) << c.video;
		// bgfx and Direct3D never start here: OpenGL, or the software renderer without it
		EXPECT_TRUE(mode == VIDEO_MODE_OPENGL || mode == VIDEO_MODE_GDI) << c.video << " gave " << mode;
	}
}

} // anonymous namespace
