// The Windows sound, font, input, output and debugger-window providers on a
// real Windows host (Wine under a virtual X server in the cross build):
// what each prints and does when it starts, and what it sees of input sent
// with SendInput.  Devices a host lacks (pads, a sound endpoint) make the
// provider report itself the way it does without them.

#include "emu/input/input_fixture.h"
#include "osd/output_capture.h"

#include "bitmap.h"
#include "input/input.h"
#include "input/inputdev.h"
#include "runtime/output.h"

#include "modules/host_window.h"
#include "modules/input/input_module.h"
#include "modules/provider_creators.h"
#include "sdl/sdloptions.h"
#include "sdl/sdlevents.h"

#include <gtest/gtest.h>

// the host's headers last: they define words the core uses as names
#include "modules/debugger/debugwin_base_windows.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include <iostream>
#include <string>

namespace {

//**************************************************************************
//  A WINDOW OF THE TEST
//**************************************************************************

struct window_counts
{
	int position_changes = 0;
	int show_changes = 0;
	std::vector<std::pair<WPARAM, LPARAM>> posted;   // registered messages received
	std::vector<std::string> copied;                 // WM_COPYDATA blocks
};

window_counts g_counts;

LRESULT CALLBACK test_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
	switch (message)
	{
	case WM_WINDOWPOSCHANGING:
		{
			auto const *const pos = reinterpret_cast<WINDOWPOS const *>(lparam);
			if (!(pos->flags & SWP_NOMOVE) || !(pos->flags & SWP_NOSIZE))
				++g_counts.position_changes;
		}
		break;
	case WM_SHOWWINDOW:
		++g_counts.show_changes;
		break;
	case WM_COPYDATA:
		{
			auto const *const copy = reinterpret_cast<COPYDATASTRUCT const *>(lparam);
			g_counts.copied.emplace_back(static_cast<char const *>(copy->lpData), copy->cbData);
		}
		return TRUE;
	default:
		if (message >= 0xc000)
			g_counts.posted.emplace_back(wparam, lparam);
		break;
	}
	return DefWindowProcW(window, message, wparam, lparam);
}

HWND make_test_window(bool visible)
{
	static bool registered = false;
	if (!registered)
	{
		WNDCLASSW wc{};
		wc.lpfnWndProc = &test_window_proc;
		wc.hInstance = GetModuleHandleW(nullptr);
		wc.lpszClassName = L"VORNProviderTest";
		registered = RegisterClassW(&wc) != 0;
	}
	HWND const window = CreateWindowExW(0, L"VORNProviderTest", L"provider test", WS_OVERLAPPEDWINDOW, 10, 10, 320, 240, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
	if (window && visible)
	{
		ShowWindow(window, SW_SHOW);
		SetForegroundWindow(window);
		SetFocus(window);
	}
	return window;
}

HWND g_first_window = nullptr;

// the first window of the providers is the test's
struct first_window_guard
{
	explicit first_window_guard(bool visible = true)
	{
		g_first_window = make_test_window(visible);
		host_window_queries queries;
		queries.first_window_handle = [] () -> void * { return g_first_window; };
		set_host_window_queries(queries);
	}
	~first_window_guard()
	{
		set_host_window_queries(host_window_queries());
		DestroyWindow(g_first_window);
		g_first_window = nullptr;
	}
};

// handles the window messages that arrive within the time, each offered to
// the handler first
template <typename Handler>
void pump_for(DWORD milliseconds, Handler &&handler)
{
	DWORD const start = GetTickCount();
	while ((GetTickCount() - start) < milliseconds)
	{
		MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
		MSG msg;
		while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
		{
			if (handler(msg))
				return;
			TranslateMessage(&msg);
			DispatchMessageW(&msg);
		}
	}
}

void send_key(WORD scancode, bool up)
{
	INPUT input{};
	input.type = INPUT_KEYBOARD;
	// the key by both its codes, as a keyboard driver reports it
	input.ki.wVk = WORD(MapVirtualKeyW(scancode, MAPVK_VSC_TO_VK));
	input.ki.wScan = scancode;
	input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
	SendInput(1, &input, sizeof(input));
}


//**************************************************************************
//  SOUND
//**************************************************************************

// a sound provider at 48000 Hz and latency 2, started; its start result
int start_sound(osd_module &module, char const *label)
{
	auto &sound = dynamic_cast<sound_module &>(module);
	sound.m_sample_rate = 48000;
	sound.m_audio_latency = 2;
	int const result = module.start(sdl_options());
	std::cout << label << " start: " << result << "\n";
	return result;
}

// a few blocks of 20 ms
void play_blocks(osd_module &module, int count)
{
	auto &sound = dynamic_cast<sound_module &>(module);
	std::vector<s16> block(960 * 2, 0x100);
	for (int i = 0; i < count; ++i)
		sound.stream_frame(true, block.data(), 960);
}

TEST(WindowsSound, XAudio2StartsWithItsBuffersOrReportsFailure)
{
	osd_module::ptr module = make_sound_xaudio2();
	ASSERT_TRUE(module->is_available()) << "no XAudio2 library";
	vorn_test::output_capture capture;
	int const result = start_sound(*module, "xaudio2");
	std::cout << capture.all();
	EXPECT_NE(std::string::npos, capture.verbose().find("Sound: XAudio2 created initial buffers. total size: 46080, count 10, size each 4608\n"));
	if (result == 0)
	{
		EXPECT_NE(std::string::npos, capture.verbose().find("Sound: XAudio2 initialized. "));
		// far more than the voice can queue: the submitter flushes while the
		// engine ends buffers, and neither may wait on the other
		play_blocks(*module, 400);
		dynamic_cast<sound_module &>(*module).set_attenuation(-16);
		module->stop();
	}
	else
	{
		// without an endpoint: the failure, then the stop that start ran
		EXPECT_EQ(1, result);
		EXPECT_NE(std::string::npos, capture.error().find("failed with error 0x"));
	}
	EXPECT_NE(std::string::npos, capture.verbose().find("Sound: XAudio2 deinitialized\n"));
}

TEST(WindowsSound, DirectSoundPrimaryBuffer)
{
	first_window_guard window;
	osd_module::ptr module = make_sound_direct_sound();
	vorn_test::output_capture capture;
	int const result = start_sound(*module, "dsound");
	std::cout << capture.all();
	if (result == 0)
	{
		EXPECT_NE(std::string::npos, capture.verbose().find("DirectSound: Primary buffer: 48000 Hz, 16 bits, 2 channels\n"));
		play_blocks(*module, 10);
		dynamic_cast<sound_module &>(*module).set_attenuation(-10);
	}
	else
	{
		EXPECT_NE(std::string::npos, capture.error().find("DirectSound"));
	}
	module->stop();
}


//**************************************************************************
//  FONTS
//**************************************************************************

// every pixel of a glyph is white with full or no ink
bool white_ink_only(bitmap_argb32 const &bitmap)
{
	for (int y = 0; y < bitmap.height(); ++y)
		for (int x = 0; x < bitmap.width(); ++x)
			if ((bitmap.pix(y, x) != 0xffffffffu) && (bitmap.pix(y, x) != 0x00ffffffu))
				return false;
	return true;
}

TEST(WindowsFonts, GdiOpensTahomaAndDrawsA)
{
	osd_module::ptr module = make_font_win();
	ASSERT_EQ(0, module->start(sdl_options()));
	auto &fonts = dynamic_cast<font_module &>(*module);
	osd_font::ptr font = fonts.make_font();
	int height = 0;
	ASSERT_TRUE(font->open_face("", "default", height));
	EXPECT_EQ(200, height);

	bitmap_argb32 glyph;
	s32 width = 0, xoffs = 0, yoffs = 0;
	ASSERT_TRUE(font->render_glyph(U'A', glyph, width, xoffs, yoffs));
	EXPECT_GT(width, 0);
	EXPECT_GT(glyph.width(), 0);
	EXPECT_GT(glyph.height(), 150);
	EXPECT_TRUE(white_ink_only(glyph));
	std::cout << "A: " << glyph.width() << "x" << glyph.height() << " advance " << width << " offsets " << xoffs << "," << yoffs << "\n";

	bitmap_argb32 blank;
	s32 space = 0;
	EXPECT_FALSE(font->render_glyph(U' ', blank, space, xoffs, yoffs));
	EXPECT_GT(space, 0);
	EXPECT_FALSE(blank.valid());

	EXPECT_TRUE(font->open_face("", "tahoma[b][I]", height));
	EXPECT_FALSE(font->open_face("", "default[B]", height));
	EXPECT_FALSE(font->open_face("", "No Such Face Anywhere", height));

	std::vector<std::pair<std::string, std::string>> families{ { "left over", "left over" } };
	ASSERT_TRUE(fonts.list_families("", families));
	EXPECT_NE(families.end(), std::find(families.begin(), families.end(), std::make_pair(std::string("Tahoma"), std::string("Tahoma"))));
	for (auto const &family : families)
		EXPECT_NE('@', family.first.empty() ? 0 : family.first[0]);
	EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
}

TEST(WindowsFonts, DirectWriteFindsFamiliesByName)
{
	osd_module::ptr module = make_font_dwrite();
	ASSERT_TRUE(module->is_available()) << "no DirectWrite";
	auto &fonts = dynamic_cast<font_module &>(*module);

	// without a factory there is nothing to list
	std::vector<std::pair<std::string, std::string>> families;
	EXPECT_FALSE(fonts.list_families("", families));

	vorn_test::output_capture capture;
	ASSERT_EQ(0, module->start(sdl_options()));
	EXPECT_NE(std::string::npos, capture.verbose().find("FontProvider: DirectWrite initialized successfully.\n"));

	osd_font::ptr font = fonts.make_font();
	int height = 0;
	bool const segoe = font->open_face("", "default", height);
	std::cout << "dwrite default: " << segoe << "\n" << capture.error();
	if (!segoe)
	{
		EXPECT_NE(std::string::npos, capture.error().find("Font with family name Segoe UI does not exist.\n"));
	}

	families.assign({ { "Zzz kept", "Zzz kept" } });
	ASSERT_TRUE(fonts.list_families("", families));
	EXPECT_NE(families.end(), std::find(families.begin(), families.end(), std::make_pair(std::string("Zzz kept"), std::string("Zzz kept"))));
	EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
	std::cout << families.size() << " families:";
	for (auto const &family : families)
		std::cout << " [" << family.first << "]";
	std::cout << "\n";

	// Tahoma where the host has it, else the first family it has
	std::string face = "Tahoma";
	if ((families.end() == std::find(families.begin(), families.end(), std::make_pair(face, face))) && (families.front().first != "Zzz kept"))
		face = families.front().first;
	std::cout << "dwrite opens " << face << "\n";
	ASSERT_TRUE(font->open_face("", face, height));
	EXPECT_EQ(222, height);
	bitmap_argb32 glyph;
	s32 width = 0, xoffs = 0, yoffs = 0;
	bool const drawn = font->render_glyph(U'A', glyph, width, xoffs, yoffs);
	std::cout << "dwrite A: " << drawn << " " << glyph.width() << "x" << glyph.height() << " advance " << width << "\n" << capture.error();
	EXPECT_GT(width, 0);
	EXPECT_TRUE(drawn);
	if (drawn)
	{
		EXPECT_GT(glyph.width(), 0);
		EXPECT_GT(glyph.height(), 150);
	}
}


//**************************************************************************
//  INPUT
//**************************************************************************

// a provider started and enumerated while a machine starts, with the test
// given the machine in between
void run_provider(osd_module::ptr (*creator)(), std::function<void (input_module_base &, running_machine &)> const &body)
{
	input_test::input_test_system system;
	osd_module::ptr module = creator();
	sdl_options options;
	system.host().register_devices = [&] (running_machine &machine)
	{
		ASSERT_EQ(0, module->start(options));
		auto &input = static_cast<input_module_base &>(*module);
		input.enumerate_devices(machine);
		body(input, machine);
		module->stop();
	};
	system.run();
	std::cout << system.output();
}

TEST(WindowsInput, RawInputKeyboardSeesAKey)
{
	first_window_guard window;
	set_focus_any_window(true);
	run_provider(&make_keyboard_input_rawinput, [] (input_module_base &module, running_machine &machine)
	{
		std::cout << module.devices().size() << " raw input keyboards\n";
		if (module.devices().empty())
			return;
		auto &input = static_cast<wininput_module &>(module);
		send_key(0x1e, false);
		bool seen = false;
		pump_for(5000, [&] (MSG const &msg)
		{
			if (msg.message == WM_INPUT)
				seen = input.consume_window_event(window_input_event::RAWINPUT, reinterpret_cast<void const *>(msg.lParam)) || seen;
			return seen;
		});
		send_key(0x1e, true);
		EXPECT_TRUE(seen);
		if (seen)
		{
			device_info &keyboard = *module.devices().front();
			input_device_item *const key = keyboard.core_device()->item(ITEM_ID_A);
			ASSERT_NE(nullptr, key);
			// the poll that shows the key counts one change, the next none
			std::uint64_t const before = keyboard.changes();
			keyboard.poll_state();
			EXPECT_EQ(1, key->read());
			EXPECT_EQ(before + 1, keyboard.changes());
			keyboard.poll_state();
			EXPECT_EQ(before + 1, keyboard.changes());
		}
	});
	set_focus_any_window(false);
}

// A DirectInput keyboard in the foreground mode reads keys only while its
// window is in the foreground, which the window system may report some
// messages after the window asked for it (late on a loaded X server): the
// messages are handled until it is, for five seconds at most.
void wait_for_the_foreground(HWND window)
{
	DWORD const start = GetTickCount();
	while (GetForegroundWindow() != window && (GetTickCount() - start) < 5000)
	{
		SetForegroundWindow(window);
		MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
		MSG msg;
		while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
		{
			TranslateMessage(&msg);
			DispatchMessageW(&msg);
		}
	}
}

TEST(WindowsInput, DirectInputKeyboardSeesAKey)
{
	first_window_guard window;
	set_focus_any_window(true);
	wait_for_the_foreground(g_first_window);
	run_provider(&make_keyboard_input_dinput, [] (input_module_base &module, running_machine &machine)
	{
		std::cout << module.devices().size() << " DirectInput keyboards; the test window is " << ((GetForegroundWindow() == g_first_window) ? "" : "not ") << "in the foreground\n";
		ASSERT_FALSE(module.devices().empty());
		input_device_item *const key = module.devices().front()->core_device()->item(ITEM_ID_A);
		ASSERT_NE(nullptr, key);
		// the first read acquires the device; keys pressed before that are
		// not its input
		device_info &keyboard = *module.devices().front();
		keyboard.poll_state();
		EXPECT_EQ(0, key->read());
		// the polls until the key shows, and until its release does, count
		// one change each: the one that sees it
		for (bool const up : { false, true })
		{
			std::uint64_t const before = keyboard.changes();
			send_key(0x1e, up);
			bool seen = false;
			DWORD const start = GetTickCount();
			while (!seen && ((GetTickCount() - start) < 5000))
			{
				MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
				MSG msg;
				while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
				{
					TranslateMessage(&msg);
					DispatchMessageW(&msg);
				}
				keyboard.poll_state();
				seen = key->read() == (up ? 0 : 1);
			}
			if (!up)
				std::cout << "key state seen by the window system: " << std::hex << GetAsyncKeyState('A') << std::dec << "\n";
			EXPECT_TRUE(seen) << (up ? "release" : "press");
			EXPECT_EQ(before + 1, keyboard.changes()) << (up ? "release" : "press");
			keyboard.poll_state();
			EXPECT_EQ(before + 1, keyboard.changes()) << (up ? "release" : "press") << ", polled again";
		}
	});
	set_focus_any_window(false);
}

TEST(WindowsInput, XInputStartsWithoutPadsAndStaysLoaded)
{
	run_provider(&make_xinput_joystick_module, [] (input_module_base &module, running_machine &machine)
	{
		EXPECT_TRUE(module.devices().empty());
	});
	// XInput's own worker thread may still be ending when the provider
	// goes: the library must not be unloaded under it
	EXPECT_TRUE(::GetModuleHandleW(L"xinput1_4.dll") || ::GetModuleHandleW(L"xinput9_1_0.dll"));
}

TEST(WindowsInput, HybridRunsItsDeviceQuery)
{
	first_window_guard window;
	osd_module::ptr probe = make_winhybrid_joystick_module();
	vorn_test::output_capture capture;
	bool const available = probe->is_available();
	std::cout << "winhybrid available: " << available << "\n" << capture.all();
	if (!available)
		return;
	run_provider(&make_winhybrid_joystick_module, [] (input_module_base &module, running_machine &machine)
	{
		// no pad exists here: whatever the query found, no XInput device
		for (auto const &device : module.devices())
			EXPECT_EQ(std::string::npos, device->name().find("XInput Player"));
	});
}

// Every Windows provider's devices count their changes, so the core can
// tell a frame in which no input changed; polls with nothing new to read
// count none.
TEST(WindowsInput, EveryProviderCountsAndAQuietPollCountsNone)
{
	first_window_guard window;
	set_focus_any_window(true);
	osd_module::ptr (*const creators[])() = {
		&make_keyboard_input_rawinput, &make_mouse_input_rawinput, &make_lightgun_input_rawinput,
		&make_keyboard_input_dinput, &make_mouse_input_dinput, &make_joystick_input_dinput,
		&make_keyboard_input_win32, &make_lightgun_input_win32, &make_xinput_joystick_module };
	for (auto creator : creators)
	{
		run_provider(creator, [] (input_module_base &module, running_machine &machine)
		{
			std::string const what = module.type() + " " + module.name();
			std::cout << what << ": " << module.devices().size() << " devices\n";
			for (auto const &device : module.devices())
				EXPECT_TRUE(device->counts_changes()) << what << ": " << device->name();
			auto const poll = [&module] { for (auto const &device : module.devices()) device->poll_state(); };
			std::uint64_t settled = 0, later = 0;
			// the first reads acquire the devices; then nothing moves
			poll();
			EXPECT_TRUE(module.state_changes(settled)) << what;
			poll();
			poll();
			EXPECT_TRUE(module.state_changes(later)) << what;
			EXPECT_EQ(settled, later) << what;
		});
	}
	set_focus_any_window(false);
}

// the input modules' clock stands still while one lives, so that a poll
// just made is not due again
struct still_input_clock
{
	static std::int64_t now() { return 1'000'000'000; }
	still_input_clock() { input_module_base::set_clock(&now); }
	~still_input_clock() { input_module_base::set_clock(nullptr); }
};

// A key pressed and let go before the next poll shows held at that poll
// and released at the one after: each counts one change.  The clock stands
// still, so that only the test's polls run, not one its reads find due.
TEST(WindowsInput, RawInputKeyTappedBetweenPollsIsSeenHeldOnce)
{
	still_input_clock clock;
	first_window_guard window;
	set_focus_any_window(true);
	run_provider(&make_keyboard_input_rawinput, [] (input_module_base &module, running_machine &machine)
	{
		if (module.devices().empty())
			return;
		auto &input = static_cast<wininput_module &>(module);
		device_info &keyboard = *module.devices().front();
		input_device_item *const key = keyboard.core_device()->item(ITEM_ID_A);
		ASSERT_NE(nullptr, key);
		module.poll_if_due(machine);
		send_key(0x1e, false);
		send_key(0x1e, true);
		int taken = 0;
		pump_for(5000, [&] (MSG const &msg)
		{
			if (msg.message == WM_INPUT && input.consume_window_event(window_input_event::RAWINPUT, reinterpret_cast<void const *>(msg.lParam)))
				++taken;
			return taken == 2;
		});
		ASSERT_EQ(2, taken);
		struct { int a; std::uint64_t changes; } const polls[] = { { 1, 1 }, { 0, 1 }, { 0, 0 } };
		for (auto const &p : polls)
		{
			std::uint64_t const before = keyboard.changes();
			keyboard.poll_state();
			EXPECT_EQ(p.a, key->read());
			EXPECT_EQ(before + p.changes, keyboard.changes());
		}
	});
	set_focus_any_window(false);
}

// A key pressed and let go within one poll interval, read through the core's
// item as the interface reads it once a frame, with the host's own clock:
// the poll that shows the press holds it, and the next poll, one interval
// (10 ms) on, lets it go.  Held much longer, a menu's key repeat would take
// the tap for a key held down.  For the window-message keyboard (fed the
// window's key messages as the message pump feeds it) and the raw input one.
// The polls' own stamps are judged, against the real time around the reads
// that made them, so that a test thread the host runs late shifts no bound.
TEST(WindowsInput, KeyTappedWithinAPollIntervalIsHeldForOnePollOfTheHostClock)
{
	first_window_guard window;
	set_focus_any_window(true);
	struct provider { osd_module::ptr (*creator)(); char const *name; };
	provider const providers[] = { { &make_keyboard_input_win32, "win32" }, { &make_keyboard_input_rawinput, "rawinput" } };
	for (provider const &p : providers)
	{
		run_provider(p.creator, [&p] (input_module_base &module, running_machine &machine)
		{
			if (module.devices().empty())
			{
				std::cout << p.name << ": no keyboard\n";
				return;
			}
			auto &input = static_cast<wininput_module &>(module);
			device_info &keyboard = *module.devices().front();
			input_device_item *const key = keyboard.core_device()->item(ITEM_ID_A);
			ASSERT_NE(nullptr, key) << p.name;
			EXPECT_EQ(0, key->read()) << p.name;

			send_key(0x1e, false);
			send_key(0x1e, true);
			int taken = 0;
			pump_for(5000, [&] (MSG const &msg)
			{
				bool took = false;
				if (msg.message == WM_INPUT)
					took = input.consume_window_event(window_input_event::RAWINPUT, reinterpret_cast<void const *>(msg.lParam));
				else if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP)
				{
					KeyPressEventArgs args;
					args.event_id = (msg.message == WM_KEYDOWN) ? 0 : 1;
					args.vkey = u8(msg.wParam);
					args.scancode = u8(((msg.lParam >> 16) & 0x7f) | ((msg.lParam & 0x01000000) ? 0x80 : 0));
					took = input.consume_window_event(args.event_id ? window_input_event::KEYUP : window_input_event::KEYDOWN, &args);
				}
				taken += took ? 1 : 0;
				return taken == 2;
			});
			ASSERT_EQ(2, taken) << p.name;

			// reads until the first due poll shows the key held, then until
			// one shows it released (for five seconds at most each); each
			// read between two looks at the real clock, and the polls' clock
			// before it
			using clock = std::chrono::steady_clock;
			struct read_span
			{
				clock::time_point before, after;
				std::int64_t poll = 0;
				std::int64_t last_miss = INT64_MIN; // the polls' clock before the last read that did not show it
			};
			auto const read_until = [&] (std::int32_t wanted, read_span &span)
			{
				clock::time_point const start = clock::now();
				do
				{
					std::int64_t const polls_clock = input_module_base::now();
					span.before = clock::now();
					std::int32_t const value = key->read();
					span.after = clock::now();
					if (value == wanted)
					{
						span.poll = module.last_poll();
						return true;
					}
					span.last_miss = polls_clock;
				}
				while ((span.after - start) < std::chrono::seconds(5));
				return false;
			};
			std::uint64_t const before = keyboard.changes();
			read_span press{}, release{};
			ASSERT_TRUE(read_until(1, press)) << p.name << ": the tap was never seen";
			ASSERT_TRUE(read_until(0, release)) << p.name << ": the tap was never let go";
			// two polls changed the key: the one that pressed it, the next
			EXPECT_EQ(before + 2, keyboard.changes()) << p.name;
			// the next poll is the first one due, one interval on by the
			// host's clock, and that clock keeps real time: the polls' span
			// lies between the real time from the press's read to the
			// release's and the time between those reads (a millisecond
			// either way for the clocks' steps)
			using std::chrono::nanoseconds;
			std::int64_t const held = release.poll - press.poll;
			std::int64_t const outer = std::chrono::duration_cast<nanoseconds>(release.after - press.before).count();
			std::int64_t const inner = std::chrono::duration_cast<nanoseconds>(release.before - press.after).count();
			std::cout << p.name << ": the tap was held " << held / 1000 << " us by the polls' clock, "
					<< inner / 1000 << " to " << outer / 1000 << " us by the real one" << std::endl;
			EXPECT_GE(held, input_module_base::POLL_INTERVAL_NS) << p.name;
			EXPECT_LE(held, outer + 1'000'000) << p.name;
			EXPECT_GE(held, inner - 1'000'000) << p.name;
			// and no read made once the next poll was due still showed it
			EXPECT_LT(release.last_miss, press.poll + input_module_base::POLL_INTERVAL_NS) << p.name;
		});
	}
	set_focus_any_window(false);
}

TEST(WindowsInput, Win32MouseAndGunsTakeButtonsAndAimNowhereWithoutAWindow)
{
	still_input_clock clock;
	input_test::input_test_system system;
	sdl_options options;
	for (char const *name : { "mouse", "lightgun", "dual_lightgun" })
		options.assign_value(name, "1", OPTION_PRIORITY_CMDLINE);
	// the machine's mouse and light gun input on too: each poll takes them
	system.options().assign_value("mouse", "1", OPTION_PRIORITY_CMDLINE);
	system.options().assign_value("lightgun", "1", OPTION_PRIORITY_CMDLINE);
	osd_module::ptr mouse = make_mouse_input_win32();
	osd_module::ptr guns = make_lightgun_input_win32();
	system.host().register_devices = [&] (running_machine &machine)
	{
		std::vector<input_module_base *> const modules = { &static_cast<input_module_base &>(*mouse), &static_cast<input_module_base &>(*guns) };
		for (input_module_base *module : modules)
		{
			ASSERT_EQ(0, module->start(options));
			module->enumerate_devices(machine);
			module->poll_if_due(machine);
		}
		ASSERT_EQ(1u, modules[0]->devices().size());
		EXPECT_EQ("Win32 Mouse 1", modules[0]->devices()[0]->name());
		ASSERT_EQ(2u, modules[1]->devices().size());
		EXPECT_EQ("Win32 Gun 1", modules[1]->devices()[0]->name());
		EXPECT_EQ("Win32 Gun 2", modules[1]->devices()[1]->name());

		// a left press at the window's corner: the mouse's first button and
		// gun 1's trigger, which has no window to aim over; the poll that
		// takes it counts one change for each, none for gun 2
		MouseButtonEventArgs const press{ 0, 1, 0, 0 };
		for (input_module_base *module : modules)
		{
			std::vector<std::uint64_t> before;
			for (auto const &device : module->devices())
			{
				EXPECT_TRUE(device->counts_changes()) << device->name();
				before.push_back(device->changes());
			}
			EXPECT_TRUE(static_cast<wininput_module &>(*module).consume_window_event(window_input_event::MOUSE_BUTTON, &press));
			for (std::size_t i = 0; i < module->devices().size(); ++i)
			{
				device_info &device = *module->devices()[i];
				device.poll_state();
				device.poll_state();
				EXPECT_EQ(before[i] + ((i == 0) ? 1 : 0), device.changes()) << device.name();
			}
		}
		EXPECT_EQ(0x80, static_cast<window_mouse_device &>(*modules[0]->devices()[0]).m_buttons[0]);
		auto const &gun1 = static_cast<window_lightgun_device &>(*modules[1]->devices()[0]);
		auto const &gun2 = static_cast<window_lightgun_device &>(*modules[1]->devices()[1]);
		EXPECT_EQ(0x80, gun1.m_buttons[0]);
		EXPECT_EQ(0, gun1.m_x);
		EXPECT_EQ(0, gun1.m_y);
		EXPECT_EQ(0x00, gun2.m_buttons[0]);

		// a cleared mouse has no re-centre point yet: the hidden pointer far
		// from the screen's corner reads no movement, not its distance from it
		auto &mouse_device = static_cast<window_mouse_device &>(*modules[0]->devices()[0]);
		::ShowCursor(FALSE);
		::SetCursorPos(300, 200);
		CURSORINFO cursor{};
		cursor.cbSize = sizeof(cursor);
		if (::GetCursorInfo(&cursor) && !(cursor.flags & CURSOR_SHOWING))
		{
			mouse_device.clear_state();
			mouse_device.poll_state();
			EXPECT_EQ(0, mouse_device.m_x);
			EXPECT_EQ(0, mouse_device.m_y);
		}
		::ShowCursor(TRUE);

		for (input_module_base *module : modules)
			module->stop();
	};
	system.run();
}


//**************************************************************************
//  OUTPUT NOTIFICATIONS
//**************************************************************************

TEST(WindowsOutput, RegisteredClientReceivesUpdates)
{
	input_test::input_test_system system;
	system.host().register_devices = [] (running_machine &machine)
	{
		g_counts = window_counts();
		machine.output().set_named_value("led0", 3);
		osd_module::ptr module = make_output_win32();
		auto &output = dynamic_cast<output_module &>(*module);
		output.set_machine(&machine);
		ASSERT_EQ(0, module->start(sdl_options()));
		HWND const provider = FindWindowW(L"VORNOutput", L"VORNOutput");
		ASSERT_NE(nullptr, provider);
		HWND const client = make_test_window(false);
		UINT const reg = RegisterWindowMessageW(L"VORNOutputRegister");
		UINT const unreg = RegisterWindowMessageW(L"VORNOutputUnregister");
		UINT const getid = RegisterWindowMessageW(L"VORNOutputGetIDString");
		UINT const update = RegisterWindowMessageW(L"VORNOutputUpdateState");

		EXPECT_EQ(0, SendMessageW(provider, reg, WPARAM(client), 77));
		EXPECT_EQ(1, SendMessageW(provider, reg, WPARAM(client), 77));   // again: replaced
		output.report_output("led0", 5);
		u32 const led = machine.output().id_by_name("led0");
		int updates = 0;
		bool changed = false;
		pump_for(2000, [&] (MSG const &msg)
		{
			if ((msg.hwnd == client) && (msg.message == update))
			{
				++updates;
				changed = changed || ((msg.wParam == led) && (msg.lParam == 5));
			}
			return changed && (updates >= 3);
		});
		// each registration sent the full state (led0 = 3), then the change
		EXPECT_TRUE(changed);
		EXPECT_GE(updates, 3);

		EXPECT_EQ(0, SendMessageW(provider, getid, WPARAM(client), 0));
		ASSERT_EQ(1u, g_counts.copied.size());
		EXPECT_EQ(std::string("\0\0\0\0inputtest\0\0\0\0\0", 18), g_counts.copied[0]);
		EXPECT_EQ(0, SendMessageW(provider, getid, WPARAM(client), LPARAM(led)));
		ASSERT_EQ(2u, g_counts.copied.size());
		EXPECT_EQ(4u + 4u + 5u, g_counts.copied[1].size());

		EXPECT_EQ(1, SendMessageW(provider, unreg, 0, 78));
		EXPECT_EQ(0, SendMessageW(provider, unreg, 0, 77));
		module->stop();
		DestroyWindow(client);
	};
	system.run();
}


//**************************************************************************
//  DEBUGGER WINDOW BASE
//**************************************************************************

class placement_probe : public osd::debugger::win::debugbase_info
{
public:
	using debugbase_info::set_window_position_relative;
	using debugbase_info::show_window_if_changed;
};

TEST(WindowsDebuggerBase, ChangesOnlyWhatDiffers)
{
	HWND const parent = make_test_window(true);
	HWND const child = make_test_window(false);
	RECT outer{};
	GetWindowRect(parent, &outer);
	SetWindowPos(child, nullptr, outer.left + 20, outer.top + 30, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);

	g_counts = window_counts();
	placement_probe::set_window_position_relative(child, parent, RECT{ 20, 30, 220, 130 });
	EXPECT_EQ(0, g_counts.position_changes);     // already there
	placement_probe::set_window_position_relative(child, parent, RECT{ 20, 30, 250, 130 });
	EXPECT_EQ(1, g_counts.position_changes);     // resized
	RECT now{};
	GetWindowRect(child, &now);
	EXPECT_EQ(230, now.right - now.left);
	EXPECT_EQ(outer.left + 20, now.left);
	placement_probe::set_window_position_relative(child, nullptr, RECT{ 5, 6, 235, 106 });
	EXPECT_EQ(2, g_counts.position_changes);     // moved, screen coordinates
	GetWindowRect(child, &now);
	EXPECT_EQ(5, now.left);
	EXPECT_EQ(6, now.top);

	g_counts = window_counts();
	placement_probe::show_window_if_changed(child, false);   // hidden already
	EXPECT_EQ(0, g_counts.show_changes);
	placement_probe::show_window_if_changed(child, true);
	EXPECT_EQ(1, g_counts.show_changes);
	EXPECT_TRUE(IsWindowVisible(child));
	placement_probe::show_window_if_changed(child, true);
	EXPECT_EQ(1, g_counts.show_changes);
	placement_probe::show_window_if_changed(child, false);
	EXPECT_EQ(2, g_counts.show_changes);
	DestroyWindow(child);
	DestroyWindow(parent);
}

} // anonymous namespace
