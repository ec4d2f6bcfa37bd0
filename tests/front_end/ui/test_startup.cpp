// The start-up screens of a first machine and the warning bookkeeping kept
// in the system's configuration file, on the fake wall clock.

#include "ui_systems.h"

#include "sysinfo.h"

#include "runtime/config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

constexpr s64 DAY = 86400;

// the non-empty lines of a text, as the screen shows them
std::string shown_lines(std::string const &text)
{
	std::string result, line;
	for (char const ch : text + "\n")
	{
		if (ch != '\n')
		{
			line += ch;
			continue;
		}
		while (!line.empty() && (line.back() == ' '))
			line.pop_back();
		if (!line.empty())
			result += line + "\n";
		line.clear();
	}
	return result;
}

// The "Driver:" line holds the test system's source path, which lies where
// the checkout does: the screen wraps it where it is long, anywhere in the
// path and even right after "Driver:".  A text's driver line ends at the
// "CPU:" heading after it.
std::size_t const npos = std::string::npos;

// a text without its driver line
std::string without_driver(std::string text)
{
	std::size_t const driver = text.find("Driver:");
	std::size_t const cpu = text.find("CPU:\n", driver);
	if ((driver != npos) && (cpu != npos))
		text.erase(driver, cpu - driver);
	return text;
}

// what the driver line says, without the white space that wrapping adds or
// takes away
std::string driver_words(std::string const &text)
{
	std::size_t const driver = text.find("Driver:");
	std::size_t const cpu = text.find("CPU:\n", driver);
	std::string words;
	if ((driver != npos) && (cpu != npos))
		for (char const ch : text.substr(driver, cpu - driver))
			if ((ch != ' ') && (ch != '\n'))
				words += ch;
	return words;
}

TEST(StartupScreens, TheInformationScreenWaitsForAKey)
{
	ui_test::ui_harness h;
	ui_test::screen_presser presser(h);
	h.start(ui_test::test_system(), true);
	ASSERT_EQ(1u, presser.screens.size());
	std::string const expected = h.ui().flags_info()->system_info_text() + "\n\nPress any key to continue";
	EXPECT_EQ(without_driver(shown_lines(expected)), without_driver(presser.screens[0]));
	EXPECT_THAT(presser.screens[0], HasSubstr("UI Test System\n2026 Tests\nDriver:"));
	std::string const source = ui_test::test_system().type.source;
	EXPECT_EQ(driver_words("Driver: " + source + "\nCPU:\n"), driver_words(presser.screens[0]));
	EXPECT_EQ(vorn_ui_manager::handler_kind::general, h.ui().current_handler_kind());
	EXPECT_FALSE(h.ui().has_warnings());
	EXPECT_FALSE(h.machine().exit_pending());
}

TEST(StartupScreens, SomeRunsShowNoScreens)
{
	struct { char const *option; char const *value; } const cases[] =
	{
		{ "seconds_to_run", "60" },
		{ "video", "none" },
		{ "skip_gameinfo", "1" }
	};
	for (auto const &c : cases)
	{
		ui_test::ui_harness h;
		if (!h.options.has_option("video"))
		{
			option_table_row const video{ "video", "auto", core_options::kind_string, "video output method" };
			h.options.add_table_entry(video);
		}
		h.options.assign_value(c.option, c.value, OPTION_PRIORITY_CMDLINE);
		ui_test::screen_presser presser(h);
		h.start(ui_test::imperfect_system(), true);
		EXPECT_EQ((std::string(c.option) == "skip_gameinfo") ? 1u : 0u, presser.screens.size()) << c.option;
	}
}

TEST(StartupScreens, CancelEndsTheRunAndConfigureOpensTheMainMenuFirst)
{
	{
		ui_test::ui_harness h;
		ui_test::screen_presser presser(h, ITEM_ID_ESC);
		h.start(ui_test::imperfect_system(), true);
		EXPECT_EQ(1u, presser.screens.size()) << "the warnings are not shown after an exit request";
		EXPECT_TRUE(h.machine().exit_pending());
	}
	{
		ui_test::ui_harness h;
		ui_test::screen_presser presser(h, ITEM_ID_TAB);
		h.start(ui_test::test_system(), true);
		EXPECT_EQ(1u, presser.screens.size());
		EXPECT_GE(presser.menus_seen, 1) << "the main menu before the machine runs";
		EXPECT_FALSE(h.ui().menu_showing());
	}
}

// Tab tapped at the information screen and Escape tapped right after it,
// before the menu Tab opens has come: the screen leads straight to the
// menu, Escape closes it, and the machine runs.
TEST(StartupScreens, EscapeTypedRightAfterTabClosesTheMenuTabOpens)
{
	ui_test::ui_harness h;
	int step = 0;
	int frames_after = 0;
	bool menu_drawn = false;
	bool escape_again = false;
	h.osd.on_frame = [&] (int)
	{
		if (!h.manager || !h.manager->ui)
			return;
		vorn_ui_manager::handler_kind const kind = h.manager->ui->current_handler_kind();
		if ((step > 0) && (h.text().find("Input Settings") != std::string::npos))
			menu_drawn = true;
		if ((step == 0) && (kind == vorn_ui_manager::handler_kind::modal))
		{
			h.hold(ITEM_ID_TAB, true);
			step = 1;
		}
		else if (step == 1)
		{
			h.hold(ITEM_ID_TAB, false);
			h.hold(ITEM_ID_ESC, true);
			step = 2;
		}
		else if (step == 2)
		{
			h.hold(ITEM_ID_ESC, false);
			step = 3;
		}
		else if ((step == 3) && (++frames_after > 20) && (kind != vorn_ui_manager::handler_kind::general))
		{
			// the Escape was lost: the menu is closed for the run to end
			escape_again = true;
			h.hold(ITEM_ID_ESC, true);
			step = 2;
		}
	};
	h.start(ui_test::test_system(), true);
	h.osd.on_frame = nullptr;
	EXPECT_TRUE(menu_drawn) << "the main menu came";
	EXPECT_FALSE(escape_again) << "the Escape typed right after Tab was lost";
	EXPECT_FALSE(h.ui().menu_showing());
	EXPECT_FALSE(h.machine().exit_pending());
}

// Tab held as the machine starts, with no screen to show: the frames
// between the screens read it as the in-game key it is, and the main menu
// it opens shows before the machine runs, as from a screen.
TEST(StartupScreens, TabHeldAsTheMachineStartsOpensTheMainMenuFirst)
{
	ui_test::ui_harness h;
	int menus_seen = 0;
	bool escape = false;
	// the menu is closed by a tap of Esc, as a user closes it
	h.osd.on_frame = [&h, &menus_seen, &escape] (int)
	{
		if (!h.manager || !h.manager->ui)
			return;
		if (escape || (h.manager->ui->current_handler_kind() != vorn_ui_manager::handler_kind::menu))
			escape = false;
		else
		{
			menus_seen++;
			h.hold(ITEM_ID_TAB, false);
			escape = true;
		}
		h.hold(ITEM_ID_ESC, escape);
	};
	h.hold(ITEM_ID_TAB, true);
	h.start(ui_test::test_system(), false);
	h.osd.on_frame = nullptr;
	EXPECT_GE(menus_seen, 1) << "the main menu before the machine runs";
	EXPECT_FALSE(h.ui().menu_showing());
	EXPECT_FALSE(h.machine().exit_pending());
}

TEST(StartupScreens, ASevereSystemAlwaysWarnsInRedAndKeepsNoBookkeeping)
{
	ui_test::ui_harness h;
	h.options.assign_value("skip_gameinfo", "1", OPTION_PRIORITY_CMDLINE);
	h.ini.write("ui.ini", "skip_warnings 1\n");
	ui_test::screen_presser presser(h);
	h.start(ui_test::broken_system(), true);
	ASSERT_EQ(1u, presser.screens.size());
	EXPECT_THAT(presser.screens[0], HasSubstr("Completely unemulated features: graphics, sound\n"));
	EXPECT_THAT(presser.screens[0], HasSubstr("Press any key to continue\n"));
	EXPECT_TRUE(h.ui().has_warnings());
	// the launch is noted, but without a warning time nothing is stored
	EXPECT_EQ(-1, h.ui().last_warning_time());

	h.machine().configuration().write_all_files();
	EXPECT_THAT(h.ini.read("cfg/uibroken.cfg"), ::testing::Not(HasSubstr("ui_warnings")));
}

// the system's configuration file with a bookkeeping element
std::string bookkeeping_file(s64 launched, s64 warned, char const *features)
{
	return util::string_format(
			"<?xml version=\"1.0\"?>\n<vornconfig version=\"10\">\n<system name=\"uiimperfect\">\n"
			"<ui_warnings launched=\"%d\" warned=\"%d\">%s</ui_warnings>\n</system>\n</vornconfig>\n",
			launched, warned, features);
}

TEST(WarningBookkeeping, RepeatedWarningsFollowTheSevenAndFourteenDayRules)
{
	char const *const same = "<feature device=\"uiimperfect\" type=\"timing\" status=\"imperfect\"/>"
			"<feature device=\"uiimperfect\" type=\"sound\" status=\"broken\"/>"
			"<feature device=\"uiimperfect\" status=\"imperfect\"/>";
	char const *const changed = "<feature device=\"uiimperfect\" type=\"graphics\" status=\"imperfect\"/>";
	struct
	{
		char const *what;
		bool stored;
		s64 launched_ago, warned_ago;
		char const *features;
		bool skip_warnings;
		bool shown;
	} const cases[] =
	{
		{ "first launch", false, 0, 0, "", true, true },
		{ "the next day", true, DAY, DAY, same, true, false },
		{ "without skip_warnings", true, DAY, DAY, same, false, true },
		{ "launched 8 days ago", true, 8 * DAY, DAY, same, true, true },
		{ "launched 6 days ago", true, 6 * DAY, 13 * DAY, same, true, false },
		{ "warned 15 days ago", true, DAY, 15 * DAY, same, true, true },
		{ "a feature changed", true, DAY, DAY, changed, true, true }
	};
	for (auto const &c : cases)
	{
		ui_test::ui_harness h;
		s64 const now = 1'800'000'000;
		h.options.assign_value("skip_gameinfo", "1", OPTION_PRIORITY_CMDLINE);
		h.ini.write("ui.ini", c.skip_warnings ? "skip_warnings 1\n" : "skip_warnings 0\n");
		if (c.stored)
			h.ini.write("cfg/uiimperfect.cfg", bookkeeping_file(now - c.launched_ago, now - c.warned_ago, c.features));
		ui_test::screen_presser presser(h);
		h.start(ui_test::imperfect_system(), true);
		ASSERT_EQ(now, h.manager->wall_seconds);
		EXPECT_EQ(c.shown ? 1u : 0u, presser.screens.size()) << c.what;
		EXPECT_TRUE(h.ui().has_warnings()) << c.what;
		EXPECT_EQ(now, h.ui().last_launch_time()) << c.what;
		EXPECT_EQ(c.shown ? now : (now - c.warned_ago), h.ui().last_warning_time()) << c.what;
		if (c.shown)
		{
			EXPECT_THAT(presser.screens[0], HasSubstr("Imperfectly emulated features: timing\n")) << c.what;
		}

		// saved with the system's configuration
		h.machine().configuration().write_all_files();
		std::string const saved = h.ini.read("cfg/uiimperfect.cfg");
		EXPECT_THAT(saved, HasSubstr(util::string_format("<ui_warnings launched=\"%d\" warned=\"%d\">", now, c.shown ? now : (now - c.warned_ago)))) << c.what;
		EXPECT_THAT(saved, HasSubstr("<feature device=\"uiimperfect\" type=\"timing\" status=\"imperfect\" />")) << c.what;
		EXPECT_THAT(saved, ::testing::Not(HasSubstr("graphics"))) << c.what;
	}
}

} // anonymous namespace
