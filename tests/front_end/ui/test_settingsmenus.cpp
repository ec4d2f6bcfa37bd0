// The sound options, the option submenus, the general settings hubs with
// "Save Settings", the per-system settings of the NABU PC and the BIOS
// selection of the running machine.

#include "ui_harness.h"
#include "ui_ports.h"
#include "osd/output_capture.h"

#include "catalog.h"
#include "gameopts.h"
#include "optsmenu.h"
#include "pluginmenu.h"
#include "selector.h"
#include "selstate.h"
#include "vornmgr.h"
#include "nabu/nabupc.h"

#include "device/dislot.h"
#include "media/romentry.h"
#include "runtime/emuopts.h"
#include "runtime/mconfig.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ui_test::index_of;
using ui_test::rows_of;

namespace bios_test {

// a card with two BIOS versions, the second its default
class bios_card_device : public device_t
{
public:
	bios_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	// Hands the card its own BIOS table, which is what gives it a row in the BIOS selection menu;
	// the bare root device and the slot have no such table here.
	compact_rom_entry const *rom_definition() const override;
protected:
	void on_start() override { }
};

class bios_slot_device : public device_t, public device_slot_interface
{
public:
	bios_slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
protected:
	void on_start() override { }
};

} // namespace bios_test

// The types stand between the two namespace blocks because they need the classes declared above,
// while the constructors below pass the types on to device_t.
DEFINE_DEVICE_TYPE(BIOSTEST_ROOT, vorn_test::bare_root_device, "biostest", "BIOS Test System")
DEFINE_DEVICE_TYPE(BIOSTEST_CARD, bios_test::bios_card_device, "bioscard", "BIOS Card")
DEFINE_DEVICE_TYPE(BIOSTEST_SLOT, bios_test::bios_slot_device, "biosslot", "BIOS Slot")

namespace bios_test {

// The BIOS versions count from 1 in this table, but the options count them from 0: "old" is number
// 1 here and "0" in the slot option, "new" is number 2 here and would be "1" there. The default is
// given by name and so does not depend on the order. There are no file entries, so the card asks
// for no ROM images.
compact_rom_entry const card_roms[] = {
	romdef::default_bios("new"),
	romdef::system_bios(1, "old", "Old firmware"),
	romdef::system_bios(2, "new", "New firmware"),
	romdef::end() };

bios_card_device::bios_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, BIOSTEST_CARD, tag, owner, clock)
{
}

compact_rom_entry const *bios_card_device::rom_definition() const { return card_roms; }

bios_slot_device::bios_slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, BIOSTEST_SLOT, tag, owner, clock)
	, device_slot_interface(mconfig, *this)
{
}

// Builds the smallest machine that has a BIOS choice below the root: one slot tagged "bus" holding
// the card "fw". The tag and the option name together give the menu row "bus:fw".
void configuration(machine_config &config, device_t &owner)
{
	// The device comes back as a general device pointer; the cast holds because BIOSTEST_SLOT is
	// the type defined for bios_slot_device.
	auto *const slot = static_cast<bios_slot_device *>(config.add_device_by_type("bus", BIOSTEST_SLOT, 0));
	slot->add_card_option("fw", BIOSTEST_CARD);
	// With a default the card is plugged in without any slot option being given, so the last test
	// finds it straight after the start.
	slot->set_default_option("fw");
}

game_driver const system{ BIOSTEST_ROOT, "0", "2026", "Tests", &configuration, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "biostest" };

} // namespace bios_test

namespace {

// Each test gets a fresh harness. The usual order is to set options through h.options, start a
// system, then open the menu under test, since the menus read the options of the running machine
// when they fill their rows.
class SettingsMenus : public ::testing::Test
{
protected:
	ui_test::ui_harness h;
};

// The flags of a row that can step both ways. A row at the end of its range has just one of them,
// so the flags also tell where a value lies in its range.
constexpr u32 ARROWS = ui::FLAG_LEFT_ARROW | ui::FLAG_RIGHT_ARROW;

// an INI file as plain lines: no byte order mark, no carriage returns
std::string plain_lines(std::string text)
{
	// Searching backwards from position 0 can match at position 0 alone, so a byte order mark is
	// removed only from the start of the text.
	if (text.rfind("\xef\xbb\xbf", 0) == 0)
		text.erase(0, 3);
	// Removing the carriage returns lets the tests look for "\n" around a line whichever line
	// ending the file was written with.
	std::erase(text, '\r');
	return text;
}


//**************************************************************************
//  SOUND
//**************************************************************************

TEST_F(SettingsMenus, SampleRateStepsWithinTheTableAndIsWrittenOnClose)
{
	// the host's option, as the host layer adds it
	h.options.create_entry({ "sound" }, "sound output method", core_options::kind_string, "auto");
	// This rate is deliberately not in the menu's table, so the rate shown and the rate stored
	// differ until the menu closes.
	h.options.assign_value("samplerate", "96000", OPTION_PRIORITY_CMDLINE);
	h.options.assign_value("sound", "sdl", OPTION_PRIORITY_CMDLINE);
	h.options.assign_value("compressor", "0", OPTION_PRIORITY_CMDLINE);
	h.options.assign_value("samples", "0", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	h.open_menu(std::make_unique<ui::menu_sound_options>(h.ui(), h.container()));
	// a rate the table lacks shows as 44100
	EXPECT_THAT(rows_of(*h.top_menu()), ElementsAre("Sound = On", "Compressor = Off", "Sample Rate = 44100", "Use External Samples = Off", "---", "Return to Previous Menu"));
	// 44100 has neighbours on both sides, hence both arrows.
	EXPECT_EQ(ARROWS, h.row_flags("Sample Rate"));

	ASSERT_TRUE(h.select_row("Sample Rate"));
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("48000", h.row_subtext("Sample Rate"));
	// 48000 is the last rate of the table, so the right arrow goes.
	EXPECT_EQ(ui::FLAG_LEFT_ARROW, h.row_flags("Sample Rate"));
	h.press(ITEM_ID_RIGHT);     // no arrow: nothing past the end
	h.frame();
	EXPECT_EQ("48000", h.row_subtext("Sample Rate"));
	// Four steps are enough to get from 48000 down to the lowest rate, where the left arrow goes.
	for (int i = 0; i < 4; ++i)
		h.press(ITEM_ID_LEFT);
	h.frame();
	EXPECT_EQ("11025", h.row_subtext("Sample Rate"));
	EXPECT_EQ(ui::FLAG_RIGHT_ARROW, h.row_flags("Sample Rate"));

	// the selector's choice shows at once; the option waits for the close
	ui::menu *const sound = h.top_menu();
	h.press(ITEM_ID_ENTER);
	ASSERT_NE(nullptr, dynamic_cast<ui::menu_selector *>(h.top_menu()));
	ASSERT_TRUE(h.select_row("22050"));
	h.press(ITEM_ID_ENTER);
	h.frame();
	// The same menu object is back on top, so the selector has closed itself and handed its choice
	// to the menu that opened it.
	ASSERT_EQ(sound, h.top_menu());
	EXPECT_EQ("22050", h.row_subtext("Sample Rate"));
	// Neither the arrows nor the selector have touched the option: it still holds the rate given
	// at the start.
	EXPECT_EQ(96000, h.machine().options().value_integer("samplerate"));

	// Closing the menu is the step that writes, so the option is checked after this key and not
	// before.
	h.press(ITEM_ID_ESC);
	EXPECT_EQ(22050, h.machine().options().value_integer("samplerate"));
	// a named sound module becomes "auto" while sound stays on
	EXPECT_STREQ("auto", h.machine().options().value_text("sound"));
}


//**************************************************************************
//  OPTION TABLES
//**************************************************************************

TEST_F(SettingsMenus, OptionRowsStepByTypeAndRange)
{
	// 10 is the upper end of the frame skip range, so the row starts with the left arrow alone;
	// one step down to 9 brings the right arrow back.
	h.options.assign_value("frameskip", "10", OPTION_PRIORITY_CMDLINE);
	h.options.assign_value("speed", "1.0", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	h.open_menu(std::make_unique<ui::submenu>(h.ui(), h.container(), ui::submenu::advanced_options_table()));
	ui::menu &menu = *h.top_menu();
	EXPECT_EQ("Performance Options", menu.items()[0].text);     // the first row is the heading
	EXPECT_EQ(ui::FLAG_LEFT_ARROW, h.row_flags("Frame skip"));
	ASSERT_TRUE(h.select_row("Frame skip"));
	h.press(ITEM_ID_LEFT);
	h.frame();
	EXPECT_EQ("9", h.row_subtext("Frame skip"));
	EXPECT_EQ(ARROWS, h.row_flags("Frame skip"));

	// without a range: both arrows, steps of one
	EXPECT_EQ(ARROWS, h.row_flags("Coin impulse"));
	ASSERT_TRUE(h.select_row("Coin impulse"));
	// The starting value is read and not written out, so a new default for the option does not
	// break the test.
	int const impulse = h.machine().options().value_integer("coin_impulse");
	h.press(ITEM_ID_RIGHT);
	h.frame();
	// Unlike the sound menu, this one writes the option at each step; the menu is still open here.
	EXPECT_EQ(impulse + 1, h.machine().options().value_integer("coin_impulse"));
	h.press(ITEM_ID_LEFT);
	// Two steps back from impulse + 1 end at impulse - 1, which shows that the value can also go
	// below where it started.
	h.press(ITEM_ID_LEFT);
	h.frame();
	EXPECT_EQ(impulse - 1, h.machine().options().value_integer("coin_impulse"));

	// floats step by the minimum, printed with %g
	ASSERT_TRUE(h.select_row("Speed"));
	// The step is 0.01, so 1.0 becomes 1.01.
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("1.01", h.row_subtext("Speed"));

	// select toggles a boolean as the arrows do
	std::string const throttle = h.row_subtext("Throttle");
	ASSERT_TRUE(h.select_row("Throttle"));
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_NE(throttle, h.row_subtext("Throttle"));
	// A change made in the menu gets command line priority, so it can replace a value given on the
	// command line, as it did with the frame skip of 10 above.
	EXPECT_EQ(OPTION_PRIORITY_CMDLINE, h.machine().options().find_entry("throttle")->priority());
}

TEST_F(SettingsMenus, DeviceAssignmentsStepThroughTheDescriptionsChoices)
{
	// "joystick" is the last choice for this option, so only the left arrow is offered; the step
	// to "lightgun" reaches a choice with neighbours on both sides.
	h.options.assign_value("lightgun_device", "joystick", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	h.open_menu(std::make_unique<ui::submenu>(h.ui(), h.container(), ui::submenu::input_device_options_table()));
	EXPECT_EQ(ui::FLAG_LEFT_ARROW, h.row_flags("Lightgun Device Assignment"));
	ASSERT_TRUE(h.select_row("Lightgun Device Assignment"));
	h.press(ITEM_ID_LEFT);
	h.frame();
	EXPECT_STREQ("lightgun", h.machine().options().value_text("lightgun_device"));
	EXPECT_EQ(ARROWS, h.row_flags("Lightgun Device Assignment"));
	// the host providers are not in this option set: their rows are left out
	EXPECT_EQ(-1, index_of(*h.top_menu(), "Keyboard Input Provider"));
	EXPECT_EQ("Return to Previous Menu", h.top_menu()->items().back().text);
}

TEST_F(SettingsMenus, TheSelectedOptionsDescriptionIsShownUnderTheMenu)
{
	h.start(ui_test::test_system());
	h.open_menu(std::make_unique<ui::submenu>(h.ui(), h.container(), ui::submenu::misc_options_table()));
	ASSERT_TRUE(h.select_row("Cheats"));
	// The description follows the selection, so the menu has to be drawn again after the selection
	// has moved.
	h.frame(2);
	char const *const description = h.machine().options().description_of("cheat");
	// A null pointer must stop the test here, because HasSubstr below would build a string from
	// it.
	ASSERT_NE(nullptr, description);
	EXPECT_THAT(h.text(), HasSubstr(description));
}


//**************************************************************************
//  GENERAL SETTINGS
//**************************************************************************

TEST_F(SettingsMenus, GeneralSettingsWithoutPlugins)
{
	// With plugins off the hub has no "Plugins" row, which the full list of rows below relies on.
	h.options.assign_value("plugins", "0", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	int closed = 0;
	// The handler counts its calls, so the check at the end also catches a second call.
	h.open_menu(std::make_unique<ui::menu_simple_game_options>(h.ui(), h.container(), [&closed] () { ++closed; }));
	EXPECT_THAT(rows_of(*h.top_menu()), ElementsAre("Video Options", "Sound Options", "Miscellaneous Options", "Input Device Options", "Input Assignments",
			"Advanced Options", "---", "Input Devices", "---", "Save Settings", "Return to Previous Menu"));

	// the input device options need no fresh selection screen; the others do
	selection_reload_requested = false;
	// The flag is a global that outlives the test, so it is cleared before it is checked and again
	// after the sound options have set it.
	ASSERT_TRUE(h.select_row("Input Device Options"));
	h.press(ITEM_ID_ENTER);
	EXPECT_FALSE(selection_reload_requested);
	h.press(ITEM_ID_ESC);
	ASSERT_TRUE(h.select_row("Sound Options"));
	h.press(ITEM_ID_ENTER);
	EXPECT_TRUE(selection_reload_requested);
	h.press(ITEM_ID_ESC);
	selection_reload_requested = false;

	h.frame();
	// The folder may be left from an earlier run; create_directories accepts one that exists
	// already.
	std::filesystem::create_directories("ui_pictures");
	ASSERT_TRUE(h.save_png("ui_pictures/general_settings.png"));

	// leaving writes ui.ini, then calls the opener's handler
	EXPECT_FALSE(h.ini.exists("ui.ini"));
	h.press(ITEM_ID_ESC);
	h.frame();
	EXPECT_TRUE(h.ini.exists("ui.ini"));
	EXPECT_EQ(1, closed);
}

TEST_F(SettingsMenus, GeneralSettingsWithPluginsOpenThePluginChoice)
{
	h.options.assign_value("plugins", "1", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	// An empty handler will do, as the test ends with the hub still open.
	h.open_menu(std::make_unique<ui::menu_simple_game_options>(h.ui(), h.container(), std::function<void ()>()));
	int const plugins = index_of(*h.top_menu(), "Plugins");
	// index_of gives -1 for a row that is not there. The left side is then at least 0, so a
	// missing "Plugins" row fails here too.
	ASSERT_EQ(index_of(*h.top_menu(), "Advanced Options") + 1, plugins);
	ASSERT_TRUE(h.select_row("Plugins"));
	h.press(ITEM_ID_ENTER);
	EXPECT_NE(nullptr, dynamic_cast<ui::menu_plugins_configure *>(h.top_menu()));
}

TEST_F(SettingsMenus, SaveSettingsKeepsTheOneRunOptionsOutOfTheIniFile)
{
	// One option of each kind: autoboot_delay counts for one run and must keep the file's 5
	// against the 9 given below, while speed is an ordinary setting and must change from 1.25 to
	// 1.5.
	h.ini.write("vorn.ini", "autoboot_delay            5\nspeed                     1.25\n");
	h.options.assign_value("autoboot_script", "once.lua", OPTION_PRIORITY_CMDLINE);
	h.options.assign_value("autoboot_delay", "9", OPTION_PRIORITY_CMDLINE);
	h.options.assign_value("seconds_to_run", "30", OPTION_PRIORITY_CMDLINE);
	h.options.assign_value("speed", "1.5", OPTION_PRIORITY_CMDLINE);
	h.options.assign_value("plugins", "0", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	h.open_menu(std::make_unique<ui::menu_simple_game_options>(h.ui(), h.container(), std::function<void ()>()));
	ASSERT_TRUE(h.select_row("Save Settings"));
	h.press(ITEM_ID_ENTER);
	EXPECT_EQ("\n    Settings saved    \n\n", vorn_ui_manager::popup_text());

	std::string const saved = plain_lines(h.ini.read("vorn.ini"));
	// The newline in front ties the match to the start of a line, so a longer option name that
	// ends in "speed" cannot satisfy it.
	EXPECT_THAT(saved, HasSubstr("\nspeed                     1.5\n"));
	// what the file held for a one-run option stays, and a one-run option
	// the file lacked keeps its default
	EXPECT_THAT(saved, HasSubstr("\nautoboot_delay            5\n"));
	EXPECT_THAT(saved, Not(HasSubstr("once.lua")));
	// This looks for the digits anywhere in the file, not just behind seconds_to_run, so another
	// option whose saved value contains "30" would fail the test as well.
	EXPECT_THAT(saved, Not(HasSubstr("30")));
}

TEST_F(SettingsMenus, SaveSettingsReportsAnIniFolderItCannotMake)
{
	// a file where the folder should be
	h.ini.write("plain", "");
	// The path names a plain file, so no folder can be made there and vorn.ini cannot be opened
	// inside it.
	h.options.assign_value("inipath", h.ini.file("plain"), OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	h.ui().save_system_settings();
	h.frame();
	EXPECT_EQ("**Error saving vorn.ini**", vorn_ui_manager::popup_text());
}

TEST_F(SettingsMenus, SaveSettingsLeavesAnIniFileWithErrorsAlone)
{
	// a command takes no value: an error, not a warning
	h.options.create_entry({ "verb" }, "a command", core_options::kind_command);
	// The first line is valid and differs from the speed set below, so a save that went ahead
	// despite the error would show as a changed file.
	std::string const broken = "speed 1.25\nverb 1\n";
	h.ini.write("vorn.ini", broken);
	h.options.assign_value("speed", "1.5", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	// Capturing starts after the system has started, so the output holds just what the save
	// prints.
	vorn_test::output_capture output;
	h.ui().save_system_settings();
	EXPECT_EQ("**Error loading vorn.ini**\n", output.error());
	// The file is compared as it was read, without plain_lines, since not a single byte may
	// change.
	EXPECT_EQ(broken, h.ini.read("vorn.ini"));
}

TEST_F(SettingsMenus, TheFullHubStepsTheSystemFilterAndStoresItOnClose)
{
	h.options.assign_value("plugins", "0", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	// The menu works on this set by reference. The set is destroyed at the end of the test, before
	// the harness, so the hub must be closed by then; the last Escape does that.
	system_filter_set filters;
	h.open_menu(std::make_unique<ui::menu_game_options>(h.ui(), h.container(), filters, std::function<void ()>()));
	EXPECT_EQ("System Filter", h.top_menu()->items()[0].text);
	EXPECT_EQ("Unfiltered", h.top_menu()->items()[0].subtext);
	EXPECT_EQ(ui::FLAG_RIGHT_ARROW, h.top_menu()->items()[0].flags);
	EXPECT_NE(-1, index_of(*h.top_menu(), "Customize UI"));
	EXPECT_NE(-1, index_of(*h.top_menu(), "Configure Folders"));

	ASSERT_TRUE(h.select_row("System Filter"));
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("Available", h.top_menu()->items()[0].subtext);
	// The row already shows "Available", but the set keeps its old type until the hub closes.
	EXPECT_EQ(ui::machine_filter::UNFILTERED, filters.current_type());

	h.press(ITEM_ID_ENTER);
	ASSERT_NE(nullptr, dynamic_cast<ui::menu_selector *>(h.top_menu()));
	ASSERT_TRUE(h.select_row("Custom Filter"));
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_EQ("Custom Filter", h.top_menu()->items()[0].subtext);
	// The custom filter is the last choice, so only the left arrow is left.
	EXPECT_EQ(ui::FLAG_LEFT_ARROW, h.top_menu()->items()[0].flags);
	h.press(ITEM_ID_ESC);
	h.frame();
	EXPECT_EQ(ui::machine_filter::CUSTOM, filters.current_type());
}


TEST_F(SettingsMenus, ConfiguringTheCustomFilterWritesItsFile)
{
	vorn_test::scratch_folder folder;
	h.options.assign_value("plugins", "0", OPTION_PRIORITY_CMDLINE);
	h.start(ui_test::test_system());
	// The UI options are reached through the running UI, so the path can be set only after the
	// start. It has to be set before the filter menu closes, or the file would go elsewhere.
	h.ui().options().assign_value("ui_path", folder.path(), OPTION_PRIORITY_CMDLINE);
	system_filter_set filters;
	// With the custom filter current, the hub has a second row for setting it up; the test opens
	// that row by its index.
	filters.set_current_type(ui::machine_filter::CUSTOM);
	h.open_menu(std::make_unique<ui::menu_game_options>(h.ui(), h.container(), filters, std::function<void ()>()));
	ui::menu *const hub = h.top_menu();
	ASSERT_EQ("<set up filters>", hub->items()[1].subtext);
	hub->set_selected_index(1);
	h.press(ITEM_ID_ENTER);
	ASSERT_NE(hub, h.top_menu());
	// Leaving the filter's own menu writes the file; the hub stays open below it.
	h.press(ITEM_ID_ESC);
	h.frame();
	EXPECT_EQ(hub, h.top_menu());
	EXPECT_TRUE(folder.exists("custom_vorn_filter.ini"));
	// the hub goes before the filter data it refers to
	h.menus().clear_stack();
	h.frame();
}

//**************************************************************************
//  PER-SYSTEM SETTINGS
//**************************************************************************

class NabuSettings : public SettingsMenus
{
protected:
	NabuSettings()
	{
		// The image is 0x1000, or 4096, zero bytes in a scratch folder that rompath points to, so
		// the tests need no real ROM files. This runs before the test body and so before the
		// system starts.
		roms.write("nabupc/nabupc-u53-90020060-reva-2732.bin", std::string(0x1000, '\0'));
		h.options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
	}

	vorn_test::scratch_folder roms;
};

TEST_F(NabuSettings, SystemSettingsOfTheNabuPc)
{
	// The system being configured is not the one that runs: the menu edits settings for the NABU
	// PC while the test system is running.
	h.start(ui_test::test_system());
	ui_system_info const nabu(driver_nabupc, 0, true);
	// Both start as true and are expected to be false, so the checks also fail if the handler is
	// never called.
	bool favourite = true, changed = true;
	h.open_menu(std::make_unique<ui::menu_machine_configure>(h.ui(), h.container(), nabu, [&] (bool f, bool c) { favourite = f; changed = c; }));
	// This menu marks the default BIOS in its text; the BIOS menu of the running machine shows the
	// same version without the mark.
	EXPECT_EQ("4k BIOS (default)", h.row_subtext("System"));
	EXPECT_EQ(ui::FLAG_RIGHT_ARROW, h.row_flags("System"));
	h.frame();
	EXPECT_THAT(h.text(), HasSubstr("System Settings:"));
	EXPECT_THAT(h.text(), HasSubstr("NABU PC"));

	ASSERT_TRUE(h.select_row("System"));
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("4k BIOS - Floppy support (V14)", h.row_subtext("System"));
	EXPECT_EQ(ARROWS, h.row_flags("System"));

	ASSERT_TRUE(h.select_row("Save System Settings"));
	h.press(ITEM_ID_ENTER);
	EXPECT_EQ("\n    Settings saved    \n\n", vorn_ui_manager::popup_text());
	// The file is named after the system. The BIOS is stored as a number counted from 0, so the
	// second choice is written as 1.
	std::string const saved = plain_lines(h.ini.read("nabupc.ini"));
	EXPECT_THAT(saved, HasSubstr("\nbios                      1\n"));
	// every option of the set, not only the changed one
	EXPECT_THAT(saved, HasSubstr("\nrompath "));

	// favourite toggled twice: nothing changed
	ASSERT_TRUE(h.select_row("Add To Favorites"));
	// The row changes its text with each toggle, so the second selection has to look for the new
	// text.
	h.press(ITEM_ID_ENTER);
	h.frame();
	ASSERT_TRUE(h.select_row("Remove From Favorites"));
	h.press(ITEM_ID_ENTER);
	h.frame();
	h.press(ITEM_ID_ESC);
	h.frame();
	EXPECT_FALSE(favourite);
	EXPECT_FALSE(changed);
}

TEST_F(NabuSettings, SaveSettingsLeavesTheSystemsSlotsOut)
{
	h.start(driver_nabupc);
	// as the command line does: the system's slots become options
	h.options.select_system(&driver_nabupc);
	// The slot option exists only once the system has been selected, so this must come after that
	// call. Giving it a card makes sure there is a value that could get into the file.
	h.options.slot_option_by_name("option1")->specify("fdc");
	ASSERT_TRUE(h.options.has_option("option1"));
	h.ui().save_system_settings();
	std::string const saved = plain_lines(h.ini.read("vorn.ini"));
	// An option that does belong in the file proves that the save wrote something; without it the
	// two checks below would pass on an empty file.
	EXPECT_THAT(saved, HasSubstr("\nrompath "));
	EXPECT_THAT(saved, Not(HasSubstr("option1")));
	EXPECT_THAT(saved, Not(HasSubstr("fdc")));
}

TEST_F(NabuSettings, BiosSelectionWrapsAndRestoresTheDefault)
{
	h.start(driver_nabupc);
	h.open_menu(std::make_unique<ui::menu_bios_selection>(h.ui(), h.container()));
	EXPECT_EQ("4k BIOS", h.row_subtext("System"));
	ASSERT_TRUE(h.select_row("System"));
	// Left from the first choice wraps to the last one.
	h.press(ITEM_ID_LEFT);
	h.frame();
	EXPECT_EQ("8k BIOS - Floppy support (Ver 29)", h.row_subtext("System"));
	// The device counts its BIOS versions from 1 and the option from 0, so the fifth and last
	// choice is 5 here and 4 in the option.
	EXPECT_EQ(5, h.machine().root_device().system_bios());
	EXPECT_EQ(4, h.machine().options().value_integer("bios"));
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("4k BIOS", h.row_subtext("System"));
	h.press(ITEM_ID_RIGHT);
	h.frame();
	// Right from the last choice wrapped to the first, and one more step leads to the second,
	// number 2 on the device.
	EXPECT_EQ(2, h.machine().root_device().system_bios());
	// Select on a BIOS row goes back to the default rather than opening a list, so the option
	// returns to 0.
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_EQ("4k BIOS", h.row_subtext("System"));
	EXPECT_EQ(0, h.machine().options().value_integer("bios"));
	// Changing the BIOS leaves the machine running as it is; the "Reset" row is what asks for the
	// hard reset.
	EXPECT_FALSE(h.machine().hard_reset_pending());
	ASSERT_TRUE(h.select_row("Reset"));
	h.press(ITEM_ID_ENTER);
	EXPECT_TRUE(h.machine().hard_reset_pending());
}

TEST_F(SettingsMenus, ACardsBiosGoesToItsSlotOption)
{
	// Selecting the system first creates the option for the slot "bus", which the menu needs as
	// the place to store the card's BIOS.
	h.options.select_system(&bios_test::system);
	h.start(bios_test::system);
	h.open_menu(std::make_unique<ui::menu_bios_selection>(h.ui(), h.container()));
	// the root has no BIOS choices: only the card is listed
	EXPECT_THAT(rows_of(*h.top_menu()), ElementsAre("bus:fw = New firmware", "---", "Reset", "Return to Previous Menu"));
	ASSERT_TRUE(h.select_row("bus:fw"));
	// The card starts on its default, the last of two versions, so one step right wraps to the
	// first.
	h.press(ITEM_ID_RIGHT);
	h.frame();
	EXPECT_EQ("Old firmware", h.row_subtext("bus:fw"));
	slot_option const *const slot = h.machine().options().slot_option_by_name("bus");
	ASSERT_NE(nullptr, slot);
	EXPECT_EQ("0", slot->bios());
	// The BIOS is kept beside the card's name, so choosing one leaves the card in its slot. The
	// option "bios" belongs to the root device and stays empty.
	EXPECT_EQ("fw", slot->specified_value());
	EXPECT_STREQ("", h.machine().options().value_text("bios"));
}

} // anonymous namespace
