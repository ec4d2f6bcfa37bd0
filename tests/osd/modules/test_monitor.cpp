// The choice of a window's monitor from the "screen" and "aspect" options,
// the list the host's displays make, and the stand-in monitor.

#include "modules/monitor/monitor_module.h"
#include "modules/provider_creators.h"
#include "osdoptions.h"

#include "../output_capture.h"

#include <gtest/gtest.h>

namespace {

// Feeds made-up monitor lists to the shared provider base and checks what it chooses. A test
// starts a provider, which enumerates its monitors into the base's list, and then asks for one by
// handle or window index under the "screen" and "aspect" options. One provider adds finished
// monitor objects with a fixed aspect; the other hands over display areas and lets the base work
// out the rest. The last test runs the SDL provider without a display.
class fake_monitors : public monitor_module_base
{
public:
	fake_monitors(std::vector<char const *> names) : monitor_module_base("monitorprovider", "fake"), m_names(names) { }

	int enumerate_monitors() override
	{
		// Handles follow list order from 100, so the third name gets 102.
		u64 handle = 100;
		for (char const *name : m_names)
		{
			// 1.5 differs from the 16:9 shape of the area below, so a test can tell an untouched
			// aspect from a computed one.
			auto monitor = std::make_shared<osd_monitor_info>(*this, handle++, name, 1.5f);
			monitor->m_position = osd_rect{ 0, 0, 1920, 1080 };
			add_monitor(std::move(monitor));
		}
		++enumerations;
		return 0;
	}
	monitor_ptr find_by_rect(osd_rect const &rect) override { return nullptr; }
	monitor_ptr find_for_window(osd_window const &window) override { return nullptr; }

	int enumerations = 0;

private:
	// Holds pointers without copying the text, so the names must outlive the provider; the tests
	// pass literals.
	std::vector<char const *> m_names;
};

TEST(MonitorChoice, ScreenNamesAndIndexRule)
{
	osd_options options;
	fake_monitors monitors({ "left", "", "right" });
	EXPECT_EQ(nullptr, monitors.find_by_handle(100));   // not started
	monitors.start(options);
	// A second start without a stop must not enumerate again, or the list would hold each monitor
	// twice.
	monitors.start(options);
	EXPECT_EQ(1, monitors.enumerations);
	EXPECT_EQ("UNKNOWN", monitors.list()[1]->devicename());
	EXPECT_EQ(monitors.list()[2], monitors.find_by_handle(102));
	EXPECT_EQ(nullptr, monitors.find_by_handle(7));

	// no name matches: window index modulo the monitor count
	EXPECT_EQ(monitors.list()[0], monitors.choose_monitor(options, 0));
	EXPECT_EQ(monitors.list()[1], monitors.choose_monitor(options, 1));
	// 3 modulo 3 monitors is 0, so the fourth window wraps to the first monitor.
	EXPECT_EQ(monitors.list()[0], monitors.choose_monitor(options, 3));

	options.assign_value("screen", "right", 200);
	EXPECT_EQ(monitors.list()[2], monitors.choose_monitor(options, 0));
	options.assign_value("screen1", "UNKNOWN", 200);
	EXPECT_EQ(monitors.list()[1], monitors.choose_monitor(options, 1));
	// "screen" still says "right", yet window 1 gets monitor 1 by index: its own option replaces
	// the common one even when it matches nothing.
	options.assign_value("screen1", "nowhere", 200);
	EXPECT_EQ(monitors.list()[1], monitors.choose_monitor(options, 1));

	monitors.stop();
	EXPECT_TRUE(monitors.list().empty());
	EXPECT_EQ(nullptr, monitors.find_by_handle(100));
}

TEST(MonitorChoice, AspectOptions)
{
	// The window's own value wins unless it is "auto". "5" is reported but still gives 5.0, while
	// "x" is reported and leaves 1.5. A zero or negative part leaves 1.5 silently, and a number
	// too large for an int counts as 2147483647.
	struct row { char const *common; char const *own; float aspect; char const *error; };
	row const rows[] =
	{
		{ "auto", "auto", 1.5f, "" },
		{ "16:9", "auto", 16.0f / 9.0f, "" },
		{ "16:9", "4:3", 4.0f / 3.0f, "" },
		{ "auto", "5", 5.0f, "Illegal aspect ratio value = 5\n" },
		{ "auto", "x", 1.5f, "Illegal aspect ratio value = x\n" },
		{ "auto", "4:0", 1.5f, "" },
		{ "auto", "-4:3", 1.5f, "" },
		{ "auto", "99999999999999999999:1", 2147483647.0f, "" },
	};
	for (row const &r : rows)
	{
		osd_options options;
		options.assign_value("aspect", r.common, 200);
		options.assign_value("aspect1", r.own, 200);
		fake_monitors monitors({ "a", "b" });
		monitors.start(options);
		vorn_test::output_capture capture;
		auto const monitor = monitors.choose_monitor(options, 1);
		ASSERT_TRUE(monitor);
		EXPECT_FLOAT_EQ(r.aspect, monitor->aspect()) << r.common << " " << r.own;
		EXPECT_EQ(r.error, capture.error()) << r.common << " " << r.own;
	}
}

TEST(MonitorChoice, EmptyListChoosesNothing)
{
	osd_options options;
	fake_monitors monitors({});
	monitors.start(options);
	EXPECT_EQ(nullptr, monitors.choose_monitor(options, 2));
}

// host displays given by their areas, the first one primary
class display_monitors : public monitor_module_base
{
public:
	display_monitors(std::vector<osd_rect> areas) : monitor_module_base("monitorprovider", "displays"), m_areas(areas) { }

	int enumerate_monitors() override
	{
		// The work area loses 40 rows at the top, which keeps it distinct from the full area in
		// the checks.
		for (std::size_t i = 0; i < m_areas.size(); ++i)
			add_monitor(u64(10 + i), "Display", m_areas[i], osd_rect{ m_areas[i].x, m_areas[i].y + 40, m_areas[i].width, m_areas[i].height - 40 }, i == 0);
		finish_list();
		return 0;
	}
	monitor_ptr find_by_rect(osd_rect const &rect) override { return nullptr; }
	monitor_ptr find_for_window(osd_window const &window) override { return nullptr; }

private:
	std::vector<osd_rect> m_areas;
};

TEST(MonitorList, HostDisplaysTakeTheirShapeAsAspect)
{
	osd_options options;
	display_monitors monitors({ osd_rect{ 0, 0, 1920, 1080 }, osd_rect{ 1920, 0, 1280, 1024 }, osd_rect{ -800, 0, 800, 0 } });
	ASSERT_EQ(0, monitors.start(options));
	ASSERT_EQ(3u, monitors.list().size());
	// The aspect comes from the full area: 1920 by 1080 is 16:9, where the work area of 1920 by
	// 1040 would give about 1.85. 1280 by 1024 is 5:4.
	struct { u64 handle; float aspect; bool primary; s32 work_top; } const expected[] =
	{
		{ 10, 16.0f / 9.0f, true, 40 },
		{ 11, 5.0f / 4.0f, false, 40 },
		{ 12, 4.0f / 3.0f, false, 40 },   // no height: 4:3
	};
	for (std::size_t i = 0; i < std::size(expected); ++i)
	{
		auto const &monitor = *monitors.list()[i];
		EXPECT_EQ(expected[i].handle, monitor.oshandle()) << i;
		EXPECT_FLOAT_EQ(expected[i].aspect, monitor.aspect()) << i;
		EXPECT_EQ(expected[i].primary, monitor.is_primary()) << i;
		EXPECT_EQ(expected[i].work_top, monitor.work_area().y) << i;
		EXPECT_EQ("Display", monitor.devicename()) << i;
	}
	EXPECT_EQ(monitors.list()[1], monitors.find_by_handle(11));
	EXPECT_EQ(1280, monitors.list()[1]->position().width);
}

TEST(MonitorList, NoDisplayGivesOnePrimaryStandIn)
{
	osd_options options;
	display_monitors monitors({});
	ASSERT_EQ(0, monitors.start(options));
	ASSERT_EQ(1u, monitors.list().size());
	auto const &monitor = *monitors.list()[0];
	EXPECT_TRUE(monitor.is_primary());
	EXPECT_EQ("UNKNOWN", monitor.devicename());
	EXPECT_EQ(0u, monitor.oshandle());
	EXPECT_EQ(1024, monitor.work_area().width);
	EXPECT_EQ(768, monitor.work_area().height);
	EXPECT_FLOAT_EQ(4.0f / 3.0f, monitor.aspect());
	EXPECT_EQ(monitors.list()[0], monitors.choose_monitor(options, 2));
}

TEST(SdlMonitors, HeadlessGivesOnePrimaryMonitor)
{
	osd_options options;
	// Must be set before start, which reads the options when it builds the list.
	options.assign_value("video", "none", 200);
	osd_module::ptr module = make_sdl_monitor_module();
	auto *const monitors = dynamic_cast<monitor_module_base *>(module.get());
	ASSERT_NE(nullptr, monitors);
	EXPECT_EQ(0, monitors->start(options));
	ASSERT_EQ(1u, monitors->list().size());
	auto const &monitor = *monitors->list()[0];
	EXPECT_TRUE(monitor.is_primary());
	// Reads the stored name directly, because devicename() turns an empty name into "UNKNOWN".
	EXPECT_EQ("", monitor.m_name);
	EXPECT_EQ(1024, monitor.position().width);
	EXPECT_EQ(768, monitor.position().height);
	EXPECT_EQ(monitors->list()[0], monitors->choose_monitor(options, 3));
	// The rectangle lies wholly outside the 1024 by 768 monitor, yet the lookup returns that
	// monitor and not null.
	EXPECT_EQ(monitors->list()[0], monitors->find_by_rect(osd_rect{ 5000, 5000, 10, 10 }));
	monitors->stop();
}

} // anonymous namespace
