// The sizing moves every host's windows share, on a window kept in memory
// with a frame like a Win32 one and a monitor whose work area leaves room
// for a task bar: maximizing fills the work area (not the whole monitor),
// shrinking keeps the corner, and a new layout keeps the window's largest
// or smallest character.

#include "osd/sdl/sdl_machine_fixture.h"

#include "sdl/sizedwindow.h"

#include "modules/monitor/monitor_module.h"
#include "render/render.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using sdltest::sdl_machine_run;

// one monitor of 1024 x 768 with a task bar of 40 pixels at its top
class one_monitor : public monitor_module
{
public:
	one_monitor() : monitor_module("monitor", "test")
	{
		m_monitor = std::make_shared<osd_monitor_info>(*this, 1, "TEST", 4.0f / 3.0f);
		m_monitor->m_position = osd_rect{ 0, 0, 1024, 768 };
		m_monitor->m_work_area = osd_rect{ 0, 40, 1024, 728 };
		m_monitor->m_is_primary = true;
	}
	int start(osd_options const &) override { return 0; }
	monitor_ptr find_by_handle(u64) override { return m_monitor; }
	monitor_ptr find_by_rect(osd_rect const &) override { return m_monitor; }
	monitor_ptr find_for_window(osd_window const &) override { return m_monitor; }
	monitor_ptr choose_monitor(osd_options const &, int) override { return m_monitor; }
	int enumerate_monitors() override { return 1; }

	monitor_ptr m_monitor;
};

// a window whose frame adds 16 x 39 pixels and whose place is only a record
class memory_window : public sized_window
{
public:
	memory_window(running_machine &machine, std::shared_ptr<osd_monitor_info> monitor)
		: sized_window(machine, 1, std::move(monitor), screen_window_settings{})
	{
	}

	void client_size(int &width, int &height) const override { width = rect.width - 16; height = rect.height - 39; }
	void confine_pointer() override { }
	void unconfine_pointer() override { }
	void reveal_pointer() override { }
	void conceal_pointer() override { }
	void refresh() override { }
	void close_window() override { }
	bool menu_present() const override { return false; }
	s32 frame_extra_width() const override { return 16; }
	s32 frame_extra_height() const override { return 39; }
	osd_rect window_rect() const override { return rect; }
	void set_window_rect(osd_rect const &r) override { rect = r; ++moves; }

	osd_rect rect{ 20, 20, 100, 100 };
	int moves = 0;
};

void expect_rect(osd_rect const &expected, osd_rect const &actual, char const *what)
{
	EXPECT_EQ(expected.x, actual.x) << what;
	EXPECT_EQ(expected.y, actual.y) << what;
	EXPECT_EQ(expected.width, actual.width) << what;
	EXPECT_EQ(expected.height, actual.height) << what;
}

TEST(sized_window, maximizing_shrinking_and_a_new_layout)
{
	sdl_machine_run run;
	run.options().assign_value("video", "none", 100);
	run.options().assign_value("seconds_to_run", "1", 100);
	run.options().assign_value("window", "1", 100);
	one_monitor monitors;
	osd_rect maximized, kept_after_new_layout, shrunk, free_maximized;
	bool at_max = false, at_min_after_shrink = false, at_max_after_shrink = true;
	run.run([&] (running_machine &machine)
	{
		auto window = std::make_shared<memory_window>(machine, monitors.m_monitor);
		window->attach_render_target();
		window->remember_target_state();

		// the view of the test system keeps 28:15; the client area the work
		// area leaves is 1008 x 689, so 1008 x 540, 1024 x 579 with the
		// frame, centred in the work area below the task bar:
		// y = 40 + (728 - 579) / 2 (the whole monitor would give 94)
		window->maximize_to_work_area();
		maximized = window->rect;
		window->update_size_state();
		at_max = window->at_maximum();

		// an unchanged layout leaves the window alone
		int const moves = window->moves;
		window->follow_layout_change();
		kept_after_new_layout = window->rect;
		EXPECT_EQ(moves, window->moves);

		// keep-aspect off is a new layout: still maximized, now the whole
		// work area
		window->target()->set_keepaspect(false);
		window->follow_layout_change();
		free_maximized = window->rect;
		window->target()->set_keepaspect(true);
		window->remember_target_state();

		window->rect = osd_rect{ 10, 60, 1000, 560 };
		window->shrink_to_minimum();
		shrunk = window->rect;
		window->update_size_state();
		at_min_after_shrink = window->at_minimum();
		at_max_after_shrink = window->at_maximum();

		window->detach_and_close();
	});
	expect_rect(osd_rect{ 0, 114, 1024, 579 }, maximized, "maximized");
	EXPECT_TRUE(at_max);
	expect_rect(maximized, kept_after_new_layout, "same layout");
	expect_rect(osd_rect{ 0, 40, 1024, 728 }, free_maximized, "without keep-aspect");
	// the corner stays; the size is the smallest one
	EXPECT_EQ(10, shrunk.x);
	EXPECT_EQ(60, shrunk.y);
	EXPECT_LT(shrunk.width, 1000);
	EXPECT_LT(shrunk.height, 560);
	EXPECT_TRUE(at_min_after_shrink);
	EXPECT_FALSE(at_max_after_shrink);
}

TEST(sized_window, after_a_major_change_the_window_stays_in_the_work_area)
{
	sdl_machine_run run;
	run.options().assign_value("video", "none", 100);
	run.options().assign_value("seconds_to_run", "1", 100);
	run.options().assign_value("window", "1", 100);
	one_monitor monitors;
	// a window with a 560 x 300 (28:15) client area placed partly off the
	// work area on each side
	struct { osd_rect from; osd_rect expected; char const *what; } const cases[] = {
		{ { 900, 300, 576, 339 }, { 448, 300, 576, 339 }, "beyond the right" },
		{ { 100, 700, 576, 339 }, { 100, 429, 576, 339 }, "beyond the bottom" },
		{ { -50, 10, 576, 339 }, { 0, 40, 576, 339 }, "left of and above" },
		// the aspect first (edge bottom-right), then the place
		{ { 0, 500, 576, 500 }, { 0, 429, 576, 339 }, "too tall" },
	};
	std::vector<osd_rect> results;
	run.run([&] (running_machine &machine)
	{
		auto window = std::make_shared<memory_window>(machine, monitors.m_monitor);
		window->attach_render_target();
		for (auto const &c : cases)
		{
			window->rect = c.from;
			window->fit_after_major_change();
			results.push_back(window->rect);
		}
		window->detach_and_close();
	});
	ASSERT_EQ(std::size(cases), results.size());
	for (std::size_t i = 0; i < results.size(); ++i)
		expect_rect(cases[i].expected, results[i], cases[i].what);
}

} // anonymous namespace
