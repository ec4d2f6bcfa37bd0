// The UI manager of a running machine: ui.ini and the colours, the frame
// (pause dimming, pop-ups, the start-up status text), the in-game hot keys
// and the quit confirmation.

#include "ui_harness.h"

#include "mainmenu.h"
#include "sysinfo.h"
#include "nabu/nabupc.h"

#include "osd/output_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

//**************************************************************************
//  UI OPTIONS AND UI.INI
//**************************************************************************

TEST(UiOptions, ColoursAreEightHexDigitsElseTheDefault)
{
	// The length is checked first: only a value of eight characters reaches the hex reader, which
	// stops at the first other character. Eight wrong characters therefore give 0, fully
	// transparent, and not the default.
	struct { char const *value; u32 expected; } const cases[] =
	{
		{ "ff0000", 0xef101030 },     // six characters: the default
		{ "12345678", 0x12345678 },
		{ "FFEEDDCC", 0xffeeddcc },
		{ "zzzzzzzz", 0 },            // no digit at all
		{ "12zz5678", 0x12 },         // digits up to the first other character
		{ "ef1010301", 0xef101030 }   // nine characters: the default
	};
	for (auto const &c : cases)
	{
		// A new object for each row, so that no value is left over from the row before.
		ui_options options;
		options.assign_value("ui_bg_color", c.value, OPTION_PRIORITY_CMDLINE);
		EXPECT_EQ(c.expected, options.option_color("ui_bg_color")) << c.value;
	}

	ui_options defaults;
	ui_colors colours;
	// The colours take their values from the options here, and have to be refreshed before they
	// are read.
	colours.refresh(defaults);
	EXPECT_EQ(0xffffffffu, colours.border_color());
	EXPECT_EQ(0xef101030u, colours.background_color());
	EXPECT_EQ(0xef808000u, colours.selected_bg_color());
	EXPECT_EQ(0x70404000u, colours.mouseover_bg_color());
	EXPECT_EQ(0xff404040u, colours.unavailable_color());
	EXPECT_EQ(30, defaults.font_rows());
}

TEST(UiIni, BadLinesAreReportedAndTheValidOnesApply)
{
	ui_test::ui_harness h;
	// The second line lacks its value and the third names an unknown option. The valid lines stand
	// before and after them, so skip_warnings proves that reading went on past the errors.
	h.ini.write("ui.ini", "ui_bg_color 11223344\nfont_rows\nno_such_option 1\nskip_warnings 1\n");
	// Has to exist before start(), which reads ui.ini and reports the errors.
	vorn_test::output_capture output;
	h.start(ui_test::test_system());
	// Two bad lines still give just this one heading and nothing else.
	EXPECT_EQ("**Error loading ui.ini**\n", output.error());
	EXPECT_EQ(0x11223344u, h.ui().colors().background_color());
	EXPECT_TRUE(h.ui().options().skip_warnings());
	// The line without a value left the default of 30 rows, and the font height is 1 divided by
	// the rows.
	EXPECT_EQ(30, h.ui().options().font_rows());
	EXPECT_FLOAT_EQ(1.0f / 30.0f, h.ui().target_font_height());
}

TEST(UiIni, MissingFileKeepsTheDefaultsAndWritingRoundTrips)
{
	ui_test::ui_harness h;
	vorn_test::output_capture output;
	h.start(ui_test::test_system());
	// A missing ui.ini is no error.
	EXPECT_EQ("", output.error());
	EXPECT_EQ(0xef101030u, h.ui().colors().background_color());

	h.ui().options().assign_value("font_rows", "40", OPTION_PRIORITY_CMDLINE);
	// Assigning the option is followed by this call, which returns the rows now in use; the font
	// height is then 1/40 of the target.
	EXPECT_EQ(40, h.ui().apply_font_rows());
	EXPECT_FLOAT_EQ(1.0f / 40.0f, h.ui().target_font_height());
	h.ui().write_ui_ini();
	// the file layer writes text files with host line ends
	std::string written = h.ini.read("ui.ini");
	written.erase(std::remove(written.begin(), written.end(), '\r'), written.end());
	EXPECT_THAT(written, HasSubstr("#\n# UI OPTIONS\n#\n"));
	// Names are padded to 25 characters plus one space, so the values line up. A value that
	// contains a space is written in quotes, as in the last of these lines.
	EXPECT_THAT(written, HasSubstr("font_rows                 40\n"));
	EXPECT_THAT(written, HasSubstr("\nhistorypath               history;dats;.\n"));
	EXPECT_THAT(written, HasSubstr("\nartwork_preview_directory \"artwork preview;artpreview\"\n"));

	// read back by the next machine
	ui_test::ui_harness next;
	// The first harness is still alive here, so its ini folder still holds the file just written.
	next.options.assign_value("inipath", h.ini.path(), OPTION_PRIORITY_CMDLINE);
	next.start(ui_test::test_system());
	EXPECT_EQ(40, next.ui().options().font_rows());
}

TEST(UiIni, AnUnwritableFolderGivesAPopup)
{
	ui_test::ui_harness h;
	h.ini.write("blocker", "a file where a folder should be");
	// No folder can be made below a plain file, so saving fails whatever rights the user has.
	h.options.assign_value("inipath", h.ini.file("blocker") + "/ini", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	h.ui().write_ui_ini();
	EXPECT_TRUE(h.ui().popup_showing());
	EXPECT_EQ("**Error saving ui.ini**", vorn_ui_manager::popup_text());
	EXPECT_FALSE(std::filesystem::exists(h.ini.file("blocker") + "/ini/ui.ini"));
}


//**************************************************************************
//  THE FRAME
//**************************************************************************

class UiFrame : public ::testing::Test
{
protected:
	// Left unstarted, so that each test can assign its options before it calls start().
	ui_test::ui_harness h;
};

TEST_F(UiFrame, PauseDimmingFollowsThePauseBrightness)
{
	struct { char const *brightness; u32 colour; } const cases[] =
	{
		{ "0.65", 0x59000000 },   // (int)(0.35 x 255) = 89
		{ "1.0", 0x00000000 },
		{ "0.0", 0xff000000 }
	};
	for (auto const &c : cases)
	{
		// Each brightness needs a machine started with it, so the fixture's own harness is not
		// used here.
		ui_test::ui_harness run;
		run.options.assign_value("pause_brightness", c.brightness, OPTION_PRIORITY_CMDLINE);
		run.start(ui_test::test_system());
		run.frame();
		EXPECT_TRUE(run.items().empty() || (run.items()[0].x1 != 1.0f) || (run.items()[0].y1 != 1.0f)) << "running: no dimming";
		run.machine().enter_pause();
		run.frame();
		auto const drawn = run.items();
		ASSERT_FALSE(drawn.empty()) << c.brightness;
		// The dimming is drawn first, under everything else, so it is item 0. Its alpha is the
		// missing brightness times 255, cut to a whole number. At full brightness the rectangle is
		// still drawn, with alpha 0.
		EXPECT_EQ(c.colour, drawn[0].argb) << c.brightness;
		EXPECT_FLOAT_EQ(0.0f, drawn[0].x0);
		EXPECT_FLOAT_EQ(0.0f, drawn[0].y0);
		EXPECT_FLOAT_EQ(1.0f, drawn[0].x1);
		EXPECT_FLOAT_EQ(1.0f, drawn[0].y1);
	}
}

// a menu that is only there: for the root-menu rules
class still_menu : public ui::menu
{
public:
	// The root flag is the only thing the tests vary; the menu offers one row and ignores what is
	// done with it.
	still_menu(vorn_ui_manager &ui, render_container &container, bool root) : ui::menu(ui, container) { set_root_menu(root); }

protected:
	void populate(float &extra_top, float &extra_bottom) override { add_item("Only"); }
	void handle(ui::menu_action const *action) override { }
};

TEST_F(UiFrame, ARootMenuBlacksOutAPausedMachine)
{
	h.options.assign_value("pause_brightness", "0.65", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	h.menus().push_menu(std::make_unique<still_menu>(h.ui(), h.container(), true));
	h.machine().enter_pause();
	h.frame();
	ASSERT_FALSE(h.items().empty());
	// The brightness alone would give 0x59000000, as in the test above. The root menu replaces
	// that with solid black.
	EXPECT_EQ(0xff000000u, h.items()[0].argb);
}

TEST_F(UiFrame, FrameSkipKeysStepThroughTheLevels)
{
	h.start(ui_test::test_system());
	video_manager &video = h.machine().video();
	// The levels form a ring from -1 to 10. F9 goes up and F8 down, and each wraps at its end.
	ASSERT_EQ(0, video.frameskip());
	for (int level = 1; level <= 10; ++level)
	{
		h.press(ITEM_ID_F9);
		EXPECT_EQ(level, video.frameskip());
	}
	h.press(ITEM_ID_F9);
	EXPECT_EQ(-1, video.frameskip());
	// F11 was not pressed: the frame skip key itself brings up the speed text.
	EXPECT_TRUE(h.ui().show_fps());

	h.press(ITEM_ID_F8);
	EXPECT_EQ(10, video.frameskip());
	// Ten presses, from level 10 down to 0.
	for (int level = 9; level >= 0; --level)
		h.press(ITEM_ID_F8);
	EXPECT_EQ(0, video.frameskip());
	h.press(ITEM_ID_F8);
	EXPECT_EQ(-1, video.frameskip());
	h.press(ITEM_ID_F9);
	EXPECT_EQ(0, video.frameskip());
}

TEST_F(UiFrame, PopupsLastTheirSecondsOfHostTime)
{
	h.start(ui_test::test_system());
	// One second is 60 frames of host time. The text is still there after 1 + 58 = 59 frames and
	// gone after 61.
	h.ui().show_timed_popup(1, "Hello there");
	h.frame();
	EXPECT_THAT(h.text_lines(), Contains("Hello there"));
	h.frame(58);
	EXPECT_THAT(h.text_lines(), Contains("Hello there"));
	h.frame(2);
	EXPECT_THAT(h.text_lines(), ::testing::Not(Contains("Hello there")));
	EXPECT_FALSE(h.ui().popup_showing());
}

TEST_F(UiFrame, StartupTextIsRedrawnAtMostFourTimesASecond)
{
	h.start(ui_test::test_system());
	// The host counts the frames it is given, which tells a drawn text from one that was only
	// stored.
	int const before = h.osd.frames;
	h.ui().show_startup_text("Loading one", false);
	int const after_first = h.osd.frames;
	h.ui().show_startup_text("Loading two", false);
	EXPECT_EQ(after_first, h.osd.frames) << "within a quarter second: stored, not drawn";
	EXPECT_EQ("Loading two", vorn_ui_manager::startup_text());
	h.ui().show_startup_text("Loading done", true);
	// The true argument draws at once, even within the quarter second.
	EXPECT_EQ(after_first + 1, h.osd.frames);
	// Whether the very first text is drawn is left open; the test needs only the count that
	// follows it.
	EXPECT_LE(before, after_first);
}

TEST_F(UiFrame, TheNabuPcTogglesItsUiControlsWithScrollLock)
{
	vorn_test::scratch_folder roms;
	roms.write("nabupc/nabupc-u53-90020060-reva-2732.bin", std::string(0x1000, '\0'));
	h.options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
	h.start(driver_nabupc);
	ASSERT_TRUE(h.ui().flags_info()->has_keyboard());
	// A system with a keyboard starts with its UI controls off, so that its own keys reach it.
	ASSERT_FALSE(h.machine().ui_active());

	// with the UI controls off the configure key is the emulated keyboard's
	h.press(ITEM_ID_TAB);
	EXPECT_FALSE(h.ui().menu_showing());

	h.press(ITEM_ID_SCRLOCK);
	EXPECT_TRUE(h.machine().ui_active());
	// The name is asked for instead of written out, so the test holds whichever key is assigned.
	std::string const key = h.ui().general_input_setting(IPT_UI_TOGGLE_UI);
	EXPECT_THAT(key, ::testing::Not(HasSubstr("not")));
	EXPECT_EQ("UI controls enabled\nUse " + key + " to toggle", vorn_ui_manager::popup_text());
	EXPECT_THAT(h.text_lines(), Contains("UI controls enabled"));

	// two seconds (120 frames) from the frame that saw the key; press()
	// has run two frames since
	h.frame(117);
	// Two frames from press() and these 117 make 119, one short of the end; the next frame is the
	// 120th.
	EXPECT_TRUE(h.ui().popup_showing());
	h.frame(1);
	EXPECT_FALSE(h.ui().popup_showing());

	// The same key that did nothing above now opens the menu.
	h.press(ITEM_ID_TAB);
	EXPECT_TRUE(h.ui().menu_showing());
}

TEST_F(UiFrame, LineHeightWithoutATargetHeightIsTheWantedHeight)
{
	h.start(ui_test::test_system());
	// 30 rows ask for 1/30 of the height, which is 16 of 480 pixels. That differs from the font's
	// 22, so the two results can be told apart.
	float const wanted = h.ui().target_font_height();
	// the built-in font is 22 pixels high: on a 480-pixel target the line
	// is the native height when that is below 1/15 of the target
	EXPECT_FLOAT_EQ(22.0f / 480.0f, h.ui().line_height());
	h.target->set_size(640, 0, 1.0f);
	// With a height of 0 there is no pixel size to divide by, so the wanted height is returned as
	// it is.
	EXPECT_FLOAT_EQ(wanted, h.ui().line_height());
	h.target->set_size(640, 240, 1.0f);
	// 22/240 is about 0.092 and 1/15 about 0.067, so the native height is too large here.
	EXPECT_FLOAT_EQ(wanted, h.ui().line_height()) << "22 of 240 pixels is more than 1/15";
}

TEST_F(UiFrame, TheFpsKeyShowsTheSpeedText)
{
	h.start(ui_test::test_system());
	EXPECT_FALSE(h.ui().show_fps());
	h.press(ITEM_ID_F11);
	EXPECT_TRUE(h.ui().show_fps());
	EXPECT_TRUE(h.ui().fps_counter_visible());
	h.press(ITEM_ID_F11);
	EXPECT_FALSE(h.ui().show_fps());
}

// Without a display the in-game interface draws nothing and reads no key
// while nothing else can read it; a script, a menu or a display brings the
// reads back with the same hot keys.
// rewind's captures, steps and errors show as the machine's pop-ups
TEST_F(UiFrame, RewindShowsItsPopups)
{
	// The option has to be set before the machine starts.
	h.options.assign_value("rewind", "1", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	h.frame();
	ASSERT_TRUE(h.machine().rewind_capture_state());
	EXPECT_TRUE(h.ui().popup_showing());
	// Finding it at position 0 means that the pop-up begins with this text; what follows is left
	// open.
	EXPECT_EQ(0u, vorn_ui_manager::popup_text().find("Rewind state 1 captured.\n"));
	// The step after this single capture fails, and its error takes the place of the capture's
	// pop-up.
	EXPECT_FALSE(h.machine().rewind_one_step());
	EXPECT_EQ(0u, vorn_ui_manager::popup_text().find("Rewind error")) << vorn_ui_manager::popup_text();
}

TEST_F(UiFrame, HeadlessAndUnreadTheInGameUiReadsNoKeys)
{
	h.start(ui_test::test_system());
	h.machine().render().set_no_display(true);
	h.frame();
	// Taken after one headless frame. If the count has not moved after a key press, no key was
	// read at all, which is stronger than finding that F11 had no effect.
	int const reads = h.osd.host.keyboard.reads;
	// Five seconds are long enough for the text to be still waiting when the interface is drawn
	// again below.
	h.ui().show_timed_popup(5, "Nobody sees this");
	h.press(ITEM_ID_F11);
	EXPECT_EQ(reads, h.osd.host.keyboard.reads);
	EXPECT_FALSE(h.ui().show_fps());
	EXPECT_TRUE(h.items(true).empty());

	// while something reads the interface (a script that looked at it) it
	// runs as shown
	{
		// The interface counts as read for as long as this handle lives, that is until the end of
		// the block.
		consumer_handle const reading = h.machine().consumers().acquire(consumer_kind::ui);
		h.press(ITEM_ID_F11);
		EXPECT_LT(reads, h.osd.host.keyboard.reads);
		EXPECT_TRUE(h.ui().show_fps());
		EXPECT_THAT(h.text_lines(), Contains("Nobody sees this"));
	}

	// a menu reads its keys headless too
	h.press(ITEM_ID_F11);
	// The handle is gone, so this F11 was not read; otherwise it would have turned the speed text
	// off.
	EXPECT_TRUE(h.ui().show_fps()) << "unread again";
	h.ui().activate_menu_ui();
	ui::menu::push_new_menu<ui::menu_confirm_quit>(h.ui(), h.container());
	h.frame();
	// A new base count, taken with the menu already open, so that the increase comes from the
	// menu's own reads.
	int const menu_reads = h.osd.host.keyboard.reads;
	h.press(ITEM_ID_ESC);
	EXPECT_LT(menu_reads, h.osd.host.keyboard.reads);
	EXPECT_FALSE(h.ui().menu_showing());

	// with a display every frame reads the keys
	h.machine().render().set_no_display(false);
	h.frame();
	int const shown_reads = h.osd.host.keyboard.reads;
	h.press(ITEM_ID_F11);
	EXPECT_LT(shown_reads, h.osd.host.keyboard.reads);
	// The speed text was still on from the block above, so this F11 turned it off.
	EXPECT_FALSE(h.ui().show_fps());
}


//**************************************************************************
//  QUITTING
//**************************************************************************

TEST(UiQuit, ConfirmationPausesAndCancelResumes)
{
	ui_test::ui_harness h;
	h.options.assign_value("confirm_quit", "1", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	// The test needs a running machine, or the pause below could not be put down to the question.
	ASSERT_FALSE(h.machine().paused());

	h.press(ITEM_ID_ESC);
	EXPECT_TRUE(h.ui().menu_showing());
	EXPECT_TRUE(h.machine().paused());
	// Asking does not yet end anything; the exit is scheduled only once the question is confirmed.
	EXPECT_FALSE(h.machine().exit_pending());
	h.frame();
	std::string const shown = h.text();
	// the keys assigned now, whatever they are
	EXPECT_THAT(shown, HasSubstr("Are you sure you want to quit?\nPress " + h.ui().general_input_setting(IPT_UI_SELECT) + " to quit\n"));
	EXPECT_THAT(shown, HasSubstr("Press " + h.ui().general_input_setting(IPT_UI_CANCEL) + " to return to emulation\n"));
	// question() keeps the blank line after the first sentence, while the text collected from the
	// screen above has a single line end there.
	EXPECT_EQ("Are you sure you want to quit?\n\nPress " + h.ui().general_input_setting(IPT_UI_SELECT) + " to quit\nPress "
			+ h.ui().general_input_setting(IPT_UI_CANCEL) + " to return to emulation",
			static_cast<ui::menu_confirm_quit *>(h.top_menu())->question());
	// Looks for a filled rectangle in the red used for severe warnings. Lines are skipped, and its
	// place in the drawing order does not matter.
	bool red_box = false;
	for (auto const &item : h.items())
		red_box = red_box || (!item.line && (item.argb == 0xefb20000));
	EXPECT_TRUE(red_box);

	// With the question open, the same key means cancel. The pause is lifted because the question
	// had set it.
	h.press(ITEM_ID_ESC);
	EXPECT_FALSE(h.ui().menu_showing());
	EXPECT_FALSE(h.machine().paused());
	EXPECT_FALSE(h.machine().exit_pending());

	// a machine the user paused stays paused
	h.machine().enter_pause();
	// The first press opens the question and the second cancels it. The pause came before both, so
	// it has to outlast them.
	h.press(ITEM_ID_ESC);
	h.press(ITEM_ID_ESC);
	EXPECT_TRUE(h.machine().paused());

	// Resumed first, so that the last part starts from a running machine again.
	h.machine().leave_pause();
	h.press(ITEM_ID_ESC);
	h.press(ITEM_ID_ENTER);
	// The exit is only pending at this point, so the machine can still be asked about it.
	EXPECT_TRUE(h.machine().exit_pending());
}

TEST(UiQuit, WithoutConfirmationEscapeExits)
{
	ui_test::ui_harness h;
	h.options.assign_value("confirm_quit", "0", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	h.press(ITEM_ID_ESC);
	EXPECT_TRUE(h.machine().exit_pending());
	// The key that asks the question in the test above leads straight to the exit here.
	EXPECT_FALSE(h.ui().menu_showing());
}

} // anonymous namespace
