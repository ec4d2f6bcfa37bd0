// The input module framework without a display: the 10 ms polling rule, a
// frame's reads polled once, the clearing of every device while no program
// window has focus, a module that never started, the bounded event queue, the devices and items the
// SDL providers register, and the light guns aimed over the first window.

#include "modules/input/input_module.h"
#include "modules/provider_creators.h"
#include "sdl/sdloptions.h"

#include "emu/input/input_fixture.h"

#include "input/input.h"
#include "input/inputdev.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using input_test::input_test_system;

std::int64_t g_now = 0;
std::int64_t fake_clock() { return g_now; }

class clock_guard
{
public:
	clock_guard() { input_module_base::set_clock(&fake_clock); g_now = 1'000'000'000; }
	~clock_guard() { input_module_base::set_clock(nullptr); }
};

// one provider started with host options and enumerated while the machine starts
struct provider_run
{
	explicit provider_run(osd_module::ptr (*creator)(), std::function<void (sdl_options &)> setup = nullptr)
	{
		module = creator();
		if (setup)
			setup(host_options);
		system.options().assign_value("mouse", host_options.value_text("mouse"), OPTION_PRIORITY_CMDLINE);
		system.options().assign_value("lightgun", host_options.value_text("lightgun"), OPTION_PRIORITY_CMDLINE);
		system.host().register_devices = [this] (running_machine &machine)
		{
			if (start)
				start_result = module->start(host_options);
			static_cast<input_module &>(*module).enumerate_devices(machine);
		};
		system.run();
	}

	input_module_base &base() { return static_cast<input_module_base &>(*module); }
	wininput_module &windowed() { return static_cast<wininput_module &>(*module); }

	input_device *device(input_device_class devclass, int index = 0) { return system.input().device_class(devclass).device(index); }

	bool start = true;
	int start_result = -1;
	sdl_options host_options;
	input_test_system system;
	osd_module::ptr module;
};

TEST(input_module, polls_at_most_every_ten_milliseconds)
{
	clock_guard clock;
	provider_run run(&make_sdl_keyboard_module);
	ASSERT_EQ(0, run.start_result);
	input_module_base &module = run.base();
	input_device *const keyboard = run.device(DEVICE_CLASS_KEYBOARD);
	ASSERT_NE(nullptr, keyboard);
	input_device_item *const akey = keyboard->item(ITEM_ID_A);
	ASSERT_NE(nullptr, akey);

	struct { std::int64_t advance_ms; std::int64_t expected_poll_ms; } const steps[] =
	{
		{ 0, 1000 },        // the first read polls
		{ 5, 1000 },        // 5 ms later: no new poll
		{ 4, 1000 },        // 9 ms after the poll: still none
		{ 1, 1010 },        // 10 ms after it: due
		{ 100, 1110 },
	};
	for (auto const &s : steps)
	{
		g_now += s.advance_ms * 1'000'000;
		akey->read();
		EXPECT_EQ(s.expected_poll_ms * 1'000'000, module.last_poll()) << "after " << s.advance_ms << " ms";
	}
}

TEST(input_module, a_frames_reads_look_at_the_clock_once)
{
	clock_guard clock;
	provider_run run(&make_sdl_keyboard_module);
	ASSERT_EQ(0, run.start_result);
	input_module_base &module = run.base();
	input_manager &input = run.system.input();
	input_device_item *const akey = run.device(DEVICE_CLASS_KEYBOARD)->item(ITEM_ID_A);
	ASSERT_NE(nullptr, akey);

	akey->read();
	EXPECT_EQ(1000 * 1'000'000, module.last_poll());
	// within one frame's reads only the first looks at the clock, however
	// long the others take
	input.begin_frame_reads();
	g_now += 5 * 1'000'000;
	akey->read();
	g_now += 20 * 1'000'000;
	akey->read();
	input.end_frame_reads();
	EXPECT_EQ(1000 * 1'000'000, module.last_poll());
	// the next frame's first read polls, as does any read between frames
	input.begin_frame_reads();
	akey->read();
	EXPECT_EQ(1025 * 1'000'000, module.last_poll());
	input.end_frame_reads();
	g_now += 10 * 1'000'000;
	akey->read();
	EXPECT_EQ(1035 * 1'000'000, module.last_poll());

	// the frame's notifiers read inside one pair and the port update opens
	// its own inside it: the inner pair neither starts a frame nor ends the
	// outer one, so a reader after it (the interface's keys, a script)
	// still sees the frame's one poll, however slow the readers before it
	{
		input_manager::frame_read_scope const frame(&input);
		g_now += 10 * 1'000'000;
		akey->read();
		EXPECT_EQ(1045 * 1'000'000, module.last_poll());
		{
			input_manager::frame_read_scope const ports(&input);
			g_now += 30 * 1'000'000;
			akey->read();
		}
		g_now += 30 * 1'000'000;
		akey->read();
		EXPECT_EQ(1045 * 1'000'000, module.last_poll());
	}
	akey->read();
	EXPECT_EQ(1105 * 1'000'000, module.last_poll());

	// the reads before a frame's poll (the interface's keys, before the
	// pacing wait) see the last one and take none, however long since; the
	// frame's own reads after them poll
	{
		input_manager::frame_read_scope const last(&input, true);
		g_now += 30 * 1'000'000;
		akey->read();
		EXPECT_EQ(1105 * 1'000'000, module.last_poll());
	}
	{
		input_manager::frame_read_scope const frame(&input);
		akey->read();
		EXPECT_EQ(1135 * 1'000'000, module.last_poll());
	}
}

// While no window has the focus every poll clears the devices, but for a
// keyboard whose window layer keeps the keys held as the focus left (SDL's,
// on X11): it reads its events, which then are the releases of those keys.
osd_module::ptr make_keyboard_kept_without_focus()
{
	return std::make_unique<window_keyboard_module>("kept", "Kept Keyboard 1", [] (int index) { return std::to_string(index); }, true);
}
osd_module::ptr make_keyboard_cleared_without_focus()
{
	return std::make_unique<window_keyboard_module>("cleared", "Cleared Keyboard 1", [] (int index) { return std::to_string(index); }, false);
}

TEST(input_module, without_focus_every_poll_clears_the_devices)
{
	for (auto *creator : { &make_keyboard_cleared_without_focus, &make_keyboard_kept_without_focus })
	{
		bool const kept = creator == &make_keyboard_kept_without_focus;
		clock_guard clock;
		provider_run run(creator);
		input_device_item *const akey = run.device(DEVICE_CLASS_KEYBOARD)->item(ITEM_ID_A);
		EXPECT_FALSE(run.base().may_poll_devices());

		KeyPressEventArgs const down{ 0, 0x41, 0x1E }, up{ 1, 0x41, 0x1E };
		EXPECT_TRUE(run.windowed().consume_window_event(window_input_event::KEYDOWN, &down));
		EXPECT_EQ(kept ? 1 : 0, akey->read()) << kept;
		EXPECT_TRUE(run.windowed().consume_window_event(window_input_event::KEYUP, &up));
		g_now += 10 * 1'000'000;
		EXPECT_EQ(0, akey->read()) << kept;
	}
}

TEST(input_module, a_module_that_never_started)
{
	clock_guard clock;
	provider_run run(&make_sdl_keyboard_module, nullptr);
	input_module_base &module = run.base();
	module.stop();     // the devices go with the stop; start once more unstarted
	EXPECT_FALSE(module.started());

	KeyPressEventArgs const down{ 0, 0x41, 0x1E };
	EXPECT_FALSE(run.windowed().consume_window_event(window_input_event::KEYDOWN, &down));
	// never records a poll time, so every request is due
	module.poll_if_due(run.system.machine());
	module.poll_if_due(run.system.machine());
	EXPECT_EQ(0, module.last_poll());
	EXPECT_FALSE(module.wants_pointer_hidden());
}

TEST(input_module, keyboard_items_cover_every_scan_code)
{
	clock_guard clock;
	provider_run run(&make_sdl_keyboard_module);
	input_device *const keyboard = run.device(DEVICE_CLASS_KEYBOARD);
	ASSERT_NE(nullptr, keyboard);
	EXPECT_EQ("SDL Keyboard 1", keyboard->name());
	EXPECT_EQ("SDL Keyboard 1", keyboard->id());

	struct { int item; char const *name; } const keys[] =
	{
		{ ITEM_ID_A, "A" }, { ITEM_ID_ENTER, "Return" }, { ITEM_ID_ENTER_PAD, "Keypad Enter" },
		{ ITEM_ID_LALT, "Left Alt" }, { ITEM_ID_RALT, "Right Alt" }, { ITEM_ID_ESC, "Escape" },
	};
	for (auto const &k : keys)
	{
		ASSERT_NE(nullptr, keyboard->item(k.item)) << k.name;
		EXPECT_EQ(k.name, keyboard->item(k.item)->name());
	}
	// scan codes no key has still get an item, named by number
	bool numbered = false;
	for (int id = ITEM_ID_FIRST_EXTRA; id <= keyboard->highest_item_id(); ++id)
		if (keyboard->item(id) && keyboard->item(id)->name() == "Scan127")
			numbered = true;
	EXPECT_TRUE(numbered);
}

TEST(input_module, mouse_only_when_enabled)
{
	clock_guard clock;
	MouseButtonEventArgs const click{ 0, 1, 10, 10 };

	provider_run off(&make_sdl_mouse_module);
	EXPECT_EQ(nullptr, off.device(DEVICE_CLASS_MOUSE));
	EXPECT_FALSE(off.windowed().consume_window_event(window_input_event::MOUSE_BUTTON, &click));

	provider_run on(&make_sdl_mouse_module, [] (sdl_options &options) { options.assign_value("mouse", "1", 100); });
	input_device *const mouse = on.device(DEVICE_CLASS_MOUSE);
	ASSERT_NE(nullptr, mouse);
	EXPECT_EQ("SDL Mouse 1", mouse->name());
	for (int id : { ITEM_ID_XAXIS, ITEM_ID_YAXIS, ITEM_ID_BUTTON1, ITEM_ID_BUTTON2 })
		EXPECT_NE(nullptr, mouse->item(id)) << id;
	EXPECT_EQ(nullptr, mouse->item(ITEM_ID_BUTTON3));
	EXPECT_EQ(ITEM_CLASS_RELATIVE, mouse->item(ITEM_ID_XAXIS)->itemclass());
	EXPECT_TRUE(on.windowed().consume_window_event(window_input_event::MOUSE_BUTTON, &click));
	// the left press reaches its button with the next poll; buttons past
	// the eighth are dropped
	MouseButtonEventArgs const far{ 8, 1, 10, 10 };
	EXPECT_TRUE(on.windowed().consume_window_event(window_input_event::MOUSE_BUTTON, &far));
	// (a poll just made, so that the press asks for none)
	on.base().poll_if_due(on.system.machine());
	auto &state = static_cast<window_mouse_device &>(*on.base().devices().front());
	state.poll_state();
	EXPECT_EQ((std::array<u8, 8>{ 0x80, 0, 0, 0, 0, 0, 0, 0 }), state.m_buttons);
	// key events are the keyboard's
	KeyPressEventArgs const key{ 0, 0x41, 0x1E };
	EXPECT_FALSE(on.windowed().consume_window_event(window_input_event::KEYDOWN, &key));
}

TEST(input_module, light_guns_one_or_two)
{
	clock_guard clock;
	provider_run single(&make_x11_lightgun_module);
	ASSERT_NE(nullptr, single.device(DEVICE_CLASS_LIGHTGUN));
	EXPECT_EQ("X11 Gun 1", single.device(DEVICE_CLASS_LIGHTGUN)->name());
	EXPECT_EQ(nullptr, single.device(DEVICE_CLASS_LIGHTGUN, 1));
	// light gun input off: button events are left to the others
	MouseButtonEventArgs const click{ 0, 1, 10, 10 };
	EXPECT_FALSE(single.windowed().consume_window_event(window_input_event::MOUSE_BUTTON, &click));

	provider_run dual(&make_x11_lightgun_module, [] (sdl_options &options) { options.assign_value("dual_lightgun", "1", 100); options.assign_value("lightgun", "1", 100); });
	ASSERT_NE(nullptr, dual.device(DEVICE_CLASS_LIGHTGUN, 1));
	EXPECT_EQ("X11 Gun 2", dual.device(DEVICE_CLASS_LIGHTGUN, 1)->name());
	EXPECT_TRUE(dual.windowed().consume_window_event(window_input_event::MOUSE_BUTTON, &click));
}

// a first window of 200 x 100 pixels, the pointer at (g_pointer_x, g_pointer_y)
bool g_window = true;
std::int32_t g_pointer_x = 0;
std::int32_t g_pointer_y = 0;

bool fake_client_size(std::int32_t &width, std::int32_t &height)
{
	width = 200;
	height = 100;
	return g_window;
}

bool fake_pointer(std::int32_t &x, std::int32_t &y, std::int32_t &width, std::int32_t &height)
{
	x = g_pointer_x;
	y = g_pointer_y;
	return fake_client_size(width, height);
}

osd_module::ptr make_test_lightgun_module()
{
	return std::make_unique<window_lightgun_module>("test", "Test Gun", &fake_client_size, &fake_pointer);
}

window_lightgun_device &gun(provider_run &run, int index)
{
	return static_cast<window_lightgun_device &>(*run.base().devices()[index]);
}

TEST(input_module, two_light_guns_share_the_buttons_and_move_when_they_fire)
{
	clock_guard clock;
	g_window = true;
	provider_run run(&make_test_lightgun_module, [] (sdl_options &options) { options.assign_value("dual_lightgun", "1", 100); options.assign_value("lightgun", "1", 100); });
	ASSERT_EQ(2U, run.base().devices().size());
	EXPECT_EQ("Test Gun 1", run.device(DEVICE_CLASS_LIGHTGUN, 0)->name());
	EXPECT_EQ("Test Gun 2", run.device(DEVICE_CLASS_LIGHTGUN, 1)->name());

	// the pointer does not move two guns
	g_pointer_x = 20;
	g_pointer_y = 20;
	// positions over 200 x 100: x 150 is half way right of the centre
	// (32768), y 25 half way up (-32768), the far corner the full range
	struct { MouseButtonEventArgs event; int gun; int button; u8 state; std::int32_t x, y; } const steps[] =
	{
		{ { 0, 1, 150, 25 }, 0, 0, 0x80, 32768, -32768 },   // left: gun 1's trigger
		{ { 3, 1, 200, 100 }, 1, 1, 0x80, 65536, 65536 },   // extra: gun 2's second button
		{ { 2, 1, 0, 0 }, 1, 0, 0x80, -65536, -65536 },      // middle: gun 2's trigger
		{ { 0, 0, 100, 50 }, 0, 0, 0x00, 32768, -32768 },    // a release keeps the aim
		{ { 1, 1, 100, 50 }, 0, 1, 0x80, 0, 0 },              // right: gun 1, aimed at the centre
	};
	for (auto const &s : steps)
	{
		ASSERT_TRUE(run.windowed().consume_window_event(window_input_event::MOUSE_BUTTON, &s.event));
		gun(run, 0).poll_state();
		gun(run, 1).poll_state();
		window_lightgun_device &fired = gun(run, s.gun);
		EXPECT_EQ(s.state, fired.m_buttons[s.button]) << "button " << s.event.button;
		EXPECT_EQ(s.x, fired.m_x) << "button " << s.event.button;
		EXPECT_EQ(s.y, fired.m_y) << "button " << s.event.button;
	}

	// a fifth button is no gun's; without a window a press aims nowhere
	MouseButtonEventArgs const fifth{ 4, 1, 10, 10 };
	run.windowed().consume_window_event(window_input_event::MOUSE_BUTTON, &fifth);
	g_window = false;
	MouseButtonEventArgs const blind{ 0, 1, 0, 0 };
	run.windowed().consume_window_event(window_input_event::MOUSE_BUTTON, &blind);
	gun(run, 0).poll_state();
	gun(run, 1).poll_state();
	EXPECT_EQ(0x80, gun(run, 0).m_buttons[0]);
	EXPECT_EQ(0, gun(run, 0).m_x);
	EXPECT_EQ(0, gun(run, 0).m_y);
	EXPECT_EQ((std::array<u8, 8>{ 0x80, 0x80, 0, 0, 0, 0, 0, 0 }), gun(run, 1).m_buttons);
	g_window = true;
}

TEST(input_module, one_light_gun_follows_the_pointer)
{
	clock_guard clock;
	g_window = true;
	provider_run run(&make_test_lightgun_module, [] (sdl_options &options) { options.assign_value("lightgun", "1", 100); });
	ASSERT_EQ(1U, run.base().devices().size());
	window_lightgun_device &single = gun(run, 0);

	g_pointer_x = 50;
	g_pointer_y = 75;
	single.poll_state();
	EXPECT_EQ(-32768, single.m_x);
	EXPECT_EQ(32768, single.m_y);

	// every button of the eight is its own; the press does not aim
	MouseButtonEventArgs const extra{ 3, 1, 200, 100 };
	run.windowed().consume_window_event(window_input_event::MOUSE_BUTTON, &extra);
	g_pointer_x = 300;      // outside the window: held at the edge
	g_pointer_y = -10;
	single.poll_state();
	EXPECT_EQ(0x80, single.m_buttons[3]);
	EXPECT_EQ(65536, single.m_x);
	EXPECT_EQ(-65536, single.m_y);

	// a pointer that cannot be read aims at the centre
	g_window = false;
	single.poll_state();
	EXPECT_EQ(0, single.m_x);
	EXPECT_EQ(0, single.m_y);
	g_window = true;
}

// A gun counts a poll once when its aim or a button reads differently
// after it, the pointer read after the events; a pointer that comes back
// to where it was still counts, as the poll between saw it elsewhere.
TEST(input_module, light_guns_count_each_poll_that_changes_their_aim_or_buttons)
{
	clock_guard clock;
	g_window = true;
	g_pointer_x = 100;
	g_pointer_y = 50;
	provider_run run(&make_test_lightgun_module, [] (sdl_options &options) { options.assign_value("lightgun", "1", 100); });
	window_lightgun_device &single = gun(run, 0);
	EXPECT_TRUE(single.counts_changes());
	single.poll_state();

	struct { char const *what; std::int32_t x, y; std::vector<MouseButtonEventArgs> events; bool window; std::uint64_t changes; } const polls[] =
	{
		{ "at the centre still", 100, 50, { }, true, 0 },
		{ "moved", 150, 50, { }, true, 1 },
		{ "moved back", 100, 50, { }, true, 1 },
		{ "pressed and moved", 150, 25, { { 0, 1, 0, 0 } }, true, 1 },
		{ "the press of a held button", 150, 25, { { 0, 1, 0, 0 } }, true, 0 },
		{ "a click of another button within the poll", 150, 25, { { 1, 1, 0, 0 }, { 1, 0, 0, 0 } }, true, 0 },
		{ "beyond the edge, held there", 400, 25, { }, true, 1 },
		{ "further beyond", 500, 25, { }, true, 0 },
		{ "released", 500, 25, { { 0, 0, 0, 0 } }, true, 1 },
		{ "no pointer: the centre", 500, 25, { }, false, 1 },
		{ "still none", 0, 0, { }, false, 0 },
		{ "the centre again", 100, 50, { }, true, 0 },
	};
	for (auto const &p : polls)
	{
		std::uint64_t const before = single.changes();
		g_pointer_x = p.x;
		g_pointer_y = p.y;
		g_window = p.window;
		single.queue_events(p.events.data(), p.events.size());
		single.poll_state();
		EXPECT_EQ(p.changes, single.changes() - before) << p.what;
	}
	g_window = true;

	// the module's count is its devices' and its own
	std::uint64_t total = 0;
	ASSERT_TRUE(run.base().state_changes(total));
	g_pointer_x = 0;
	single.poll_state();
	std::uint64_t moved = 0;
	ASSERT_TRUE(run.base().state_changes(moved));
	EXPECT_EQ(total + 1, moved);
}

// Two guns move only when they fire: the pointer's motion counts for none.
TEST(input_module, two_light_guns_count_their_presses_not_the_pointer)
{
	clock_guard clock;
	g_window = true;
	provider_run run(&make_test_lightgun_module, [] (sdl_options &options) { options.assign_value("dual_lightgun", "1", 100); options.assign_value("lightgun", "1", 100); });
	ASSERT_EQ(2U, run.base().devices().size());
	std::uint64_t const before[2] = { gun(run, 0).changes(), gun(run, 1).changes() };
	g_pointer_x = 10;
	gun(run, 0).poll_state();
	gun(run, 1).poll_state();
	EXPECT_EQ(before[0], gun(run, 0).changes());
	EXPECT_EQ(before[1], gun(run, 1).changes());
	// the middle button aims and fires gun 2 alone
	MouseButtonEventArgs const middle{ 2, 1, 150, 25 };
	run.windowed().consume_window_event(window_input_event::MOUSE_BUTTON, &middle);
	gun(run, 0).poll_state();
	gun(run, 1).poll_state();
	EXPECT_EQ(before[0], gun(run, 0).changes());
	EXPECT_EQ(before[1] + 1, gun(run, 1).changes());
}

TEST(input_module, none_providers_do_nothing)
{
	for (auto creator : { &make_keyboard_input_none, &make_mouse_input_none, &make_lightgun_input_none, &make_joystick_input_none })
	{
		osd_module::ptr module = creator();
		sdl_options options;
		EXPECT_TRUE(module->is_available());
		EXPECT_EQ(0, module->start(options));
		EXPECT_EQ("none", module->name());
		EXPECT_EQ(nullptr, dynamic_cast<wininput_module *>(module.get()));
	}
	EXPECT_EQ("keyboardprovider", make_keyboard_input_none()->type());
	EXPECT_EQ("joystickprovider", make_sdl_joystick_module()->type());
	EXPECT_EQ("x11", make_x11_lightgun_module()->name());
}


// A device fed by events whose state records the order they came in.
struct recording_device : event_based_device<KeyPressEventArgs>
{
	using event_based_device::event_based_device;
	void clear_state() override { applied.clear(); }
	void apply_event(KeyPressEventArgs const &event) override { applied.push_back(event.scancode); }
	std::vector<int> applied;
};

// The queue holds a burst of 128 taps (a text typed faster than the polls
// take it); beyond its bound the oldest events go.
TEST(event_based_device, keeps_the_newest_events_in_order)
{
	input_test_system system;
	system.run();
	osd_module::ptr module = make_keyboard_input_none();
	recording_device device(system.machine(), "Recorder", "Recorder", DEVICE_CLASS_KEYBOARD, static_cast<input_module &>(*module));
	std::size_t const bound = recording_device::MAX_QUEUED;
	EXPECT_GE(bound, 256U);

	std::vector<KeyPressEventArgs> events;
	for (std::size_t i = 1; i <= bound + 1; ++i)
		events.push_back(KeyPressEventArgs{ 0, 0, u8(i) });
	device.queue_events(events.data(), 10);
	device.queue_events(events.data() + 10, bound + 1 - 10);
	EXPECT_EQ(bound, device.queued());

	device.poll_state();
	std::vector<int> expected;
	for (std::size_t i = 2; i <= bound + 1; ++i)
		expected.push_back(u8(i));
	EXPECT_EQ(expected, device.applied);
	EXPECT_EQ(0U, device.queued());

	// a tap between two polls: both events, in order
	device.applied.clear();
	KeyPressEventArgs const tap[] = { { 0, 0, 0x1E }, { 1, 0, 0x1E } };
	device.queue_events(tap, 2);
	device.poll_state();
	EXPECT_EQ((std::vector<int>{ 0x1E, 0x1E }), device.applied);
}

// A keyboard shows a key tapped between two polls held in the first and let
// go in the next, so that a reader polling once a frame never misses it; a
// release of a key held since an earlier poll is not held back, and what
// follows a held-back release keeps its order.
TEST(window_keyboard_device, a_tap_between_two_polls_is_seen_held_once)
{
	input_test_system system;
	system.run();
	osd_module::ptr module = make_keyboard_input_none();
	window_keyboard_device keyboard(system.machine(), "Keys", "Keys", DEVICE_CLASS_KEYBOARD, static_cast<input_module &>(*module));
	auto const held = [&keyboard] (u8 scancode) { return *keyboard.key(scancode) == 0x80; };
	u8 const A = 0x1E, B = 0x30;

	// A tapped, then B tapped, all before one poll
	KeyPressEventArgs const taps[] = { { 0, 0, A }, { 1, 0, A }, { 0, 0, B }, { 1, 0, B } };
	keyboard.queue_events(taps, 4);
	struct { bool a, b; std::size_t left; } const polls[] = {
		{ true, false, 3 },     // A down; its release and all after it wait
		{ false, true, 1 },     // A up, B down; B's release waits
		{ false, false, 0 },
		{ false, false, 0 } };
	for (std::size_t i = 0; i < std::size(polls); ++i)
	{
		keyboard.poll_state();
		EXPECT_EQ(polls[i].a, held(A)) << "poll " << i;
		EXPECT_EQ(polls[i].b, held(B)) << "poll " << i;
		EXPECT_EQ(polls[i].left, keyboard.queued()) << "poll " << i;
	}

	// held over a poll, the release applies at the next poll with the press
	// of another key that comes after it
	KeyPressEventArgs const down{ 0, 0, A };
	keyboard.queue_events(&down, 1);
	keyboard.poll_state();
	EXPECT_TRUE(held(A));
	KeyPressEventArgs const release_and_press[] = { { 1, 0, A }, { 0, 0, B } };
	keyboard.queue_events(release_and_press, 2);
	keyboard.poll_state();
	EXPECT_FALSE(held(A));
	EXPECT_TRUE(held(B));
	EXPECT_EQ(0U, keyboard.queued());
}

// A catch-up takes every event queued at once, the taps a poll would hand on
// one a poll included: the keyboard then shows the keys as the host holds
// them (a key still held reads held), and a poll after it has nothing left.
TEST(window_keyboard_device, a_catch_up_applies_every_event_held_back)
{
	input_test_system system;
	system.run();
	osd_module::ptr module = make_keyboard_input_none();
	window_keyboard_device keyboard(system.machine(), "Keys", "Keys", DEVICE_CLASS_KEYBOARD, static_cast<input_module &>(*module));
	auto const held = [&keyboard] (u8 scancode) { return *keyboard.key(scancode) == 0x80; };
	u8 const A = 0x1E, B = 0x30, C = 0x2E;

	// A and B tapped, A tapped again, C pressed and still held
	KeyPressEventArgs const typed[] = { { 0, 0, A }, { 1, 0, A }, { 0, 0, B }, { 1, 0, B }, { 0, 0, A }, { 1, 0, A }, { 0, 0, C } };
	keyboard.queue_events(typed, std::size(typed));
	keyboard.poll_state();
	EXPECT_TRUE(held(A));
	EXPECT_EQ(6U, keyboard.queued());
	std::uint64_t const before = keyboard.changes();
	keyboard.catch_up_state();
	EXPECT_FALSE(held(A));
	EXPECT_FALSE(held(B));
	EXPECT_TRUE(held(C));
	EXPECT_EQ(0U, keyboard.queued());
	EXPECT_EQ(before + 1, keyboard.changes());
	keyboard.poll_state();
	EXPECT_TRUE(held(C));
	EXPECT_EQ(before + 1, keyboard.changes());
}

// A catch-up up to one of the host's events takes the events queued up to
// it at once and leaves the later ones, a tap among them, to the polls, one
// change a poll as they came; a limit on the polls keeps them from the
// events after it until a catch-up lifts it.
TEST(window_keyboard_device, a_catch_up_up_to_an_event_leaves_the_later_ones_to_the_polls)
{
	input_test_system system;
	system.run();
	osd_module::ptr module = make_keyboard_input_none();
	window_keyboard_device keyboard(system.machine(), "Keys", "Keys", DEVICE_CLASS_KEYBOARD, static_cast<input_module &>(*module));
	auto const held = [&keyboard] (u8 scancode) { return *keyboard.key(scancode) == 0x80; };
	u8 const G = 0x22, ENTER = 0x1C, Y = 0x15;

	// "g" tapped and Return pressed (the command's), then Return let go and
	// y tapped
	std::uint64_t const first = host_input_events_queued() + 1;
	KeyPressEventArgs const typed[] = { { 0, 0, G }, { 1, 0, G }, { 0, 0, ENTER }, { 1, 0, ENTER }, { 0, 0, Y }, { 1, 0, Y } };
	keyboard.queue_events(typed, std::size(typed));
	EXPECT_EQ(first + 5, host_input_events_queued());
	limit_host_input_polls(first + 2);
	keyboard.poll_state();
	keyboard.poll_state();
	keyboard.poll_state();
	EXPECT_TRUE(held(ENTER));
	EXPECT_FALSE(held(G));
	EXPECT_EQ(3U, keyboard.queued());
	limit_host_input_polls(device_info::EVERY_EVENT);
	keyboard.catch_up_state(first + 2);
	EXPECT_EQ(3U, keyboard.queued());
	keyboard.poll_state();
	EXPECT_FALSE(held(ENTER));
	EXPECT_TRUE(held(Y));
	keyboard.poll_state();
	EXPECT_FALSE(held(Y));
	EXPECT_EQ(0U, keyboard.queued());
}

// A chord tapped at once, as xdotool's "key alt+Return" sends it: Alt held
// since one poll, then Enter down, Alt up and Enter up before the next.
// No release follows a press within one poll, so the next poll shows both
// keys held together and the one after both let go; a poll that let Alt go
// with Enter's press would show Enter alone, and the chord would never be
// seen.
TEST(window_keyboard_device, a_chord_tapped_between_two_polls_is_seen_held_together)
{
	input_test_system system;
	system.run();
	osd_module::ptr module = make_keyboard_input_none();
	window_keyboard_device keyboard(system.machine(), "Keys", "Keys", DEVICE_CLASS_KEYBOARD, static_cast<input_module &>(*module));
	auto const held = [&keyboard] (u8 scancode) { return *keyboard.key(scancode) == 0x80; };
	u8 const ALT = 0x38, ENTER = 0x1C;

	KeyPressEventArgs const alt_down{ 0, 0, ALT }, enter_down{ 0, 0, ENTER }, alt_up{ 1, 0, ALT }, enter_up{ 1, 0, ENTER };
	struct { char const *what; std::vector<KeyPressEventArgs> before, between; } const chords[] = {
		{ "Alt seen alone first", { alt_down }, { enter_down, alt_up, enter_up } },
		{ "all four between two polls", { }, { alt_down, enter_down, alt_up, enter_up } } };
	for (auto const &chord : chords)
	{
		keyboard.queue_events(chord.before.data(), chord.before.size());
		keyboard.poll_state();
		EXPECT_EQ(!chord.before.empty(), held(ALT)) << chord.what;
		EXPECT_FALSE(held(ENTER)) << chord.what;
		keyboard.queue_events(chord.between.data(), chord.between.size());
		keyboard.poll_state();
		EXPECT_TRUE(held(ALT) && held(ENTER)) << chord.what;
		keyboard.poll_state();
		EXPECT_FALSE(held(ALT) || held(ENTER)) << chord.what;
		EXPECT_EQ(0U, keyboard.queued()) << chord.what;
	}
}

// The keys read the host's own states: a modifier let go reads let go at
// the next poll, whatever key went down with it.  "He" typed with rollover
// (Shift down, H down, Shift up, E down, H up, E up), a poll after each
// step or all of it between two polls: E is never seen with Shift held, as
// the emulated keyboard would type it shifted.  Alt let go a poll before
// F12 reads let go at once too.
TEST(window_keyboard_device, a_modifier_let_go_reads_let_go_at_the_next_poll)
{
	input_test_system system;
	system.run();
	osd_module::ptr module = make_keyboard_input_none();
	window_keyboard_device keyboard(system.machine(), "Keys", "Keys", DEVICE_CLASS_KEYBOARD, static_cast<input_module &>(*module));
	auto const held = [&keyboard] (u8 scancode) { return *keyboard.key(scancode) == 0x80; };
	u8 const SHIFT = 0x2A, H = 0x23, E = 0x12, ALT = 0x38, F12 = 0x58;
	auto const down = [] (u8 key) { return KeyPressEventArgs{ 0, 0, key }; };
	auto const up = [] (u8 key) { return KeyPressEventArgs{ 1, 0, key }; };

	struct poll { std::vector<KeyPressEventArgs> events; bool shift, h, e; };
	struct { char const *what; std::vector<poll> polls; } const cases[] = {
		{ "a poll after each step", {
			{ { down(SHIFT) }, true, false, false },
			{ { down(H) }, true, true, false },
			{ { up(SHIFT) }, false, true, false },
			{ { down(E) }, false, true, true },
			{ { up(H) }, false, false, true },
			{ { up(E) }, false, false, false } } },
		// the releases wait for a poll without a press
		{ "all six between two polls", {
			{ { down(SHIFT), down(H), up(SHIFT), down(E), up(H), up(E) }, true, true, false },
			{ { }, false, true, true },
			{ { }, false, false, false } } },
		{ "Shift up with E down", {
			{ { down(SHIFT), down(H) }, true, true, false },
			{ { up(SHIFT), down(E) }, false, true, true },
			{ { up(H), up(E) }, false, false, false } } } };
	for (auto const &c : cases)
	{
		for (std::size_t i = 0; i < c.polls.size(); ++i)
		{
			poll const &p = c.polls[i];
			keyboard.queue_events(p.events.data(), p.events.size());
			keyboard.poll_state();
			EXPECT_EQ(p.shift, held(SHIFT)) << c.what << ", poll " << i;
			EXPECT_EQ(p.h, held(H)) << c.what << ", poll " << i;
			EXPECT_EQ(p.e, held(E)) << c.what << ", poll " << i;
		}
		EXPECT_EQ(0U, keyboard.queued()) << c.what;
	}

	KeyPressEventArgs const chord[] = { down(ALT), down(F12) };
	keyboard.queue_events(chord, 2);
	keyboard.poll_state();
	KeyPressEventArgs const alt_up = up(ALT);
	keyboard.queue_events(&alt_up, 1);
	keyboard.poll_state();
	EXPECT_FALSE(held(ALT));
	EXPECT_TRUE(held(F12));
}

// A key let go and pressed again between two polls is seen let go by one
// of them: "l" typed five times faster than the polls come shows five
// presses, each at a poll of its own with a release between.  Another
// key's press does not wait for a release, nor does a repeat of a held key.
TEST(window_keyboard_device, a_key_typed_again_between_two_polls_is_seen_twice)
{
	input_test_system system;
	system.run();
	osd_module::ptr module = make_keyboard_input_none();
	window_keyboard_device keyboard(system.machine(), "Keys", "Keys", DEVICE_CLASS_KEYBOARD, static_cast<input_module &>(*module));
	auto const held = [&keyboard] (u8 scancode) { return *keyboard.key(scancode) == 0x80; };
	u8 const L = 0x26, O = 0x18;

	std::vector<KeyPressEventArgs> taps;
	for (int i = 0; i < 5; ++i)
	{
		taps.push_back({ 0, 0, L });
		taps.push_back({ 1, 0, L });
	}
	keyboard.queue_events(taps.data(), taps.size());
	int presses = 0;
	bool last = false;
	for (int poll = 0; poll < 10; ++poll)
	{
		keyboard.poll_state();
		EXPECT_NE(last, held(L)) << "poll " << poll;
		last = held(L);
		presses += last ? 1 : 0;
	}
	EXPECT_EQ(5, presses);
	EXPECT_EQ(0U, keyboard.queued());

	// L let go and O pressed in one poll; L pressed again waits
	KeyPressEventArgs const l_down{ 0, 0, L }, l_up{ 1, 0, L }, o_down{ 0, 0, O }, o_up{ 1, 0, O };
	keyboard.queue_events(&l_down, 1);
	keyboard.poll_state();
	KeyPressEventArgs const roll[] = { l_up, o_down, l_down, l_down };
	keyboard.queue_events(roll, 4);
	keyboard.poll_state();
	EXPECT_FALSE(held(L));
	EXPECT_TRUE(held(O));
	EXPECT_EQ(2U, keyboard.queued());
	keyboard.poll_state();
	EXPECT_TRUE(held(L));
	EXPECT_EQ(0U, keyboard.queued());
	KeyPressEventArgs const ends[] = { l_up, o_up };
	keyboard.queue_events(ends, 2);
	keyboard.poll_state();
	EXPECT_FALSE(held(L) || held(O));
}

// A keyboard counts a poll that changes a key's state once, whatever the
// number of its events; a repeat of a held key, a poll without events and a
// clear of released keys count none.  A tap counts twice: held at one poll,
// released at the next.
TEST(window_keyboard_device, counts_each_poll_that_changes_its_keys)
{
	input_test_system system;
	system.run();
	osd_module::ptr module = make_keyboard_input_none();
	window_keyboard_device keyboard(system.machine(), "Keys", "Keys", DEVICE_CLASS_KEYBOARD, static_cast<input_module &>(*module));
	EXPECT_TRUE(keyboard.counts_changes());
	u8 const A = 0x1E, B = 0x30;

	struct { char const *what; std::vector<KeyPressEventArgs> events; std::uint64_t changes; } const polls[] =
	{
		{ "nothing", { }, 0 },
		{ "A down", { { 0, 0, A } }, 1 },
		{ "A repeats", { { 0, 0, A }, { 0, 0, A } }, 0 },
		{ "A up, B down", { { 1, 0, A }, { 0, 0, B } }, 1 },
		{ "B up, B down again: B down waits", { { 1, 0, B }, { 0, 0, B } }, 1 },
		{ "B down", { }, 1 },
		{ "B up", { { 1, 0, B } }, 1 },
		{ "A tapped: held", { { 0, 0, A }, { 1, 0, A } }, 1 },
		{ "A tapped: released", { }, 1 },
		{ "nothing", { }, 0 },
	};
	for (auto const &p : polls)
	{
		std::uint64_t const before = keyboard.changes();
		keyboard.queue_events(p.events.data(), p.events.size());
		keyboard.poll_state();
		EXPECT_EQ(p.changes, keyboard.changes() - before) << p.what;
	}

	// a clear counts when it releases a key
	std::uint64_t const before = keyboard.changes();
	keyboard.clear_state();
	EXPECT_EQ(before, keyboard.changes());
	KeyPressEventArgs const down{ 0, 0, B };
	keyboard.queue_events(&down, 1);
	keyboard.poll_state();
	keyboard.clear_state();
	EXPECT_EQ(before + 2, keyboard.changes());
}

} // anonymous namespace
