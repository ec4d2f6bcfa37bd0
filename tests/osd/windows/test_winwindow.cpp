// The Win32 emulation window of a test system (a real window under the
// host's window manager, or Wine's): sized by the layout and shown at that
// size as a normal window, the maximize command toggling between the
// largest and smallest sizes, the pause while Windows runs a size/move or
// menu loop with its redraw timer, refused screen savers, and full screen
// over the monitor and back.

#include "osd/host_machine_fixture.h"

#include "windows/host/winosd.h"
#include "windows/host/winwindow.h"

#include "runtime/machine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using win_machine_run = hosttest::host_machine_run<windows_osd_interface>;

struct window_facts
{
	RECT window{}, client{}, work{}, monitor{};
	bool zoomed = true;
	bool at_max = false;
};

window_facts facts_of(win_window_info &window)
{
	window_facts f;
	HWND const wnd = window.platform_window();
	::GetWindowRect(wnd, &f.window);
	::GetClientRect(wnd, &f.client);
	MONITORINFO info{};
	info.cbSize = sizeof(info);
	::GetMonitorInfoW(::MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST), &info);
	f.work = info.rcWork;
	f.monitor = info.rcMonitor;
	f.zoomed = ::IsZoomed(wnd);
	window.update_size_state();
	f.at_max = window.at_maximum();
	return f;
}

bool same(RECT const &a, RECT const &b)
{
	return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(WinWindow, SizingMaximizeAndFullScreen)
{
	win_machine_run run;
	run.options().assign_value("video", "gdi", 100);
	run.options().assign_value("window", "1", 100);
	run.options().assign_value("seconds_to_run", "5", 100);
	window_facts started, shrunk, again, full, back;
	LRESULT screensaver = 0;
	std::vector<bool> paused;
	UINT_PTR first_timer = 0;
	bool ran = false;
	run.run([&] (running_machine &machine)
	{
		ASSERT_EQ(1U, osd_window_list().size());
		auto &window = static_cast<win_window_info &>(*osd_window_list().front());
		HWND const wnd = window.platform_window();
		ASSERT_NE(nullptr, wnd);
		ran = true;
		started = facts_of(window);

		// the maximize command: the smallest size from the largest, and back
		::SendMessageW(wnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
		shrunk = facts_of(window);
		::SendMessageW(wnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
		again = facts_of(window);

		screensaver = ::SendMessageW(wnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0);

		// a size/move loop with a menu loop inside it holds the machine
		// from the first enter to the last exit; while it runs a timer of
		// the window redraws it (a guard timer ends the wait if none comes)
		::SendMessageW(wnd, WM_ENTERSIZEMOVE, 0, 0);
		paused.push_back(machine.paused());
		::SendMessageW(wnd, WM_ENTERMENULOOP, FALSE, 0);
		::SendMessageW(wnd, WM_EXITMENULOOP, FALSE, 0);
		paused.push_back(machine.paused());
		UINT_PTR const guard = ::SetTimer(nullptr, 0, 5000, nullptr);
		MSG msg;
		while (::GetMessageW(&msg, nullptr, WM_TIMER, WM_TIMER) > 0)
		{
			if ((msg.hwnd == wnd && msg.wParam == win_window_info::MODAL_LOOP_TIMER_ID) || (!msg.hwnd && msg.wParam == guard))
			{
				first_timer = msg.hwnd ? msg.wParam : 0;
				::DispatchMessageW(&msg);
				break;
			}
		}
		::KillTimer(nullptr, guard);
		::SendMessageW(wnd, WM_EXITSIZEMOVE, 0, 0);
		paused.push_back(machine.paused());

		// full screen covers the monitor without a frame; back in a window
		// the window has its place again
		toggle_full_screen();
		full = facts_of(window);
		LONG_PTR const full_style = ::GetWindowLongPtrW(wnd, GWL_STYLE);
		EXPECT_TRUE(full_style & WS_POPUP);
		EXPECT_FALSE(full_style & WS_CAPTION);
		toggle_full_screen();
		back = facts_of(window);
		EXPECT_TRUE(::GetWindowLongPtrW(wnd, GWL_STYLE) & WS_CAPTION);
	});
	ASSERT_TRUE(ran) << run.error();

	// at start: as large as the layout allows inside the work area, centred
	// across it, and a normal window (no host maximized state)
	EXPECT_FALSE(started.zoomed);
	EXPECT_TRUE(started.at_max);
	EXPECT_GE(started.window.left, started.work.left);
	EXPECT_GE(started.window.top, started.work.top);
	EXPECT_LE(started.window.right, started.work.right);
	EXPECT_LE(started.window.bottom, started.work.bottom);
	EXPECT_LE(std::abs((started.window.left - started.work.left) - (started.work.right - started.window.right)), 1);
	EXPECT_LE(std::abs((started.window.top - started.work.top) - (started.work.bottom - started.window.bottom)), 1);
	// one of the sides reaches the work area's edges
	EXPECT_TRUE(started.window.left == started.work.left || started.window.top == started.work.top);

	// shrunk: smaller, the corner kept; then as large as at start
	EXPECT_FALSE(shrunk.at_max);
	EXPECT_LT(shrunk.client.right, started.client.right);
	EXPECT_EQ(started.window.left, shrunk.window.left);
	EXPECT_EQ(started.window.top, shrunk.window.top);
	EXPECT_TRUE(again.at_max);
	EXPECT_TRUE(same(started.window, again.window));

	EXPECT_EQ(1, screensaver);
	EXPECT_EQ((std::vector<bool>{ true, true, false }), paused);
	EXPECT_EQ(win_window_info::MODAL_LOOP_TIMER_ID, first_timer);

	EXPECT_TRUE(same(full.monitor, full.window));
	EXPECT_EQ(full.monitor.right - full.monitor.left, full.client.right);
	EXPECT_TRUE(same(again.window, back.window));
}

} // anonymous namespace
