// The tape control and barcode reader menus, the save-state and load-state
// menus with their hot keys and slot keys, the required-media start-up
// screen, the main menu's media rows, and pictures of the file selector, the
// name entry and the state menu.

#include "media_system.h"

#include "devctrl.h"
#include "filecreate.h"
#include "filemngr.h"
#include "filesel.h"
#include "imgcntrl.h"
#include "mainmenu.h"
#include "statemenu.h"

#include "input/input.h"

#include "png.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

using ui_test::media_fixture;

// Adds nothing to media_fixture. The class only gives the tape, barcode, main menu and
// required-media tests a common name, and each test gets a fresh fixture.
class DeviceControl : public media_fixture { };

TEST_F(DeviceControl, TapeWithoutAndWithATape)
{
	start();
	// With a null device the menu starts on the first deck: TwoDecksAreNumbered opens it the same
	// way and gets Cassette 1.
	ui::menu_tape_control &tape = open<ui::menu_tape_control>(nullptr);
	EXPECT_EQ(1, tape.device_count());
	EXPECT_EQ("Cassette", tape.device_display_name());   // one deck: no number
	// the list is rebuilt every frame: what the frame drew is what shows
	h.frame();
	EXPECT_TRUE(shows("No Tape Image loaded"));
	EXPECT_FALSE(shows("stopped"));
	EXPECT_FALSE(shows("Play"));

	// The second argument sets the length of the tape: 60 here gives the total in the 0000/0060
	// counter and the 60.0 at which fast forward stops.
	files.write("tape.wav", ui_test::silent_wav(1000, 60));
	ASSERT_EQ(IMAGE_INIT_PASS, deck().load(files.file("tape.wav")));
	h.frame();
	EXPECT_TRUE(shows("stopped"));
	EXPECT_TRUE(shows("0000/0060"));
	EXPECT_TRUE(shows("Fast Forward"));
	EXPECT_TRUE(shows(files.file("tape.wav")));

	// lines: 0 the deck, 1 the counter, 2 pause, 3 play, 4 record,
	// 5 rewind, 6 fast forward
	auto const go_to = [this] (int line)
	{
		// Home first makes the line number absolute, so go_to works from wherever the previous
		// step left the selection. go_to(6) is Home and then six times Down.
		h.press(ITEM_ID_HOME);
		for (int i = 0; i < line; ++i)
			h.press(ITEM_ID_DOWN);
	};
	go_to(1);
	h.press(ITEM_ID_RIGHT);
	EXPECT_EQ(1.0, deck().position());
	h.press(ITEM_ID_LEFT);
	// The first Left undoes the step to 1.0, and the second is pressed with the tape already at
	// 0.0.
	h.press(ITEM_ID_LEFT);
	EXPECT_EQ(0.0, deck().position());   // clamped at the start

	go_to(6);
	h.press(ITEM_ID_ENTER);
	EXPECT_EQ(30.0, deck().position());
	// Each press moves the tape by 30 here, so this one reaches 60 and the next would ask for 90.
	// Rewinding from the end then gives 30, which shows that no excess was stored.
	h.press(ITEM_ID_ENTER);
	h.press(ITEM_ID_ENTER);
	EXPECT_EQ(60.0, deck().position());  // clamped at the end
	EXPECT_TRUE(shows("0060/0060"));
	go_to(5);
	h.press(ITEM_ID_ENTER);
	EXPECT_EQ(30.0, deck().position());
	EXPECT_TRUE(shows("0030/0060"));

	go_to(3);
	h.press(ITEM_ID_ENTER);
	EXPECT_TRUE(deck().is_playing());
	EXPECT_TRUE(shows("playing"));
	// With the motor off the deck keeps its play state, but the menu puts it in parentheses. The
	// motor stays off from here on, which is why the record step below expects "(recording)" and
	// not the bare word.
	deck().set_motor(false);
	h.frame();
	EXPECT_TRUE(shows("(playing)"));
	go_to(4);
	h.press(ITEM_ID_ENTER);
	EXPECT_TRUE(shows("(recording)"));
	go_to(2);
	h.press(ITEM_ID_ENTER);
	EXPECT_TRUE(deck().is_stopped());

	// selecting the counter winds back to the start
	go_to(1);
	// The rewind above left the tape at 30, so a position of 0.0 afterwards shows that Enter on
	// the counter line moved it.
	h.press(ITEM_ID_ENTER);
	EXPECT_EQ(0.0, deck().position());
}

// Machine configuration for the two-deck test, handed to the game_driver below. The order of the
// tags sets the numbering in the menu: cass becomes Cassette 1 and cass2 becomes Cassette 2.
void two_decks(machine_config &config, device_t &owner)
{
	for (char const *tag : { "cass", "cass2" })
		devtest::add_device<cassette_image_device>(config, owner, tag, CASSETTE).set_default_state(CASSETTE_STOPPED | CASSETTE_MOTOR_ENABLED);
}

// with two decks the device line names them by number and steps between
// them; the first has only a right arrow and the last only a left one, so
// the keys stop at either end
TEST_F(DeviceControl, TwoDecksAreNumbered)
{
	// The driver is static because the fixture, with the running machine in it, is destroyed only
	// after the test body has returned. A plain local would be gone by then.
	static game_driver const system{ UIMEDIA_ROOT, "0", "2026", "Tests", &two_decks, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "uimedia" };
	start(system);
	ui::menu_tape_control &tape = open<ui::menu_tape_control>(nullptr);
	EXPECT_EQ(2, tape.device_count());
	EXPECT_EQ("Cassette 1", tape.device_display_name());
	h.frame();
	EXPECT_TRUE(shows("Cassette 1"));
	// Left and Right step between decks only on the device line, which is the first entry, so it
	// is selected before the arrow keys are tried.
	h.press(ITEM_ID_HOME);
	// The whole flag word is compared, not one bit of it, so a left arrow shown as well would fail
	// the test.
	EXPECT_EQ(u32(ui::FLAG_RIGHT_ARROW), tape.items()[0].flags);
	h.press(ITEM_ID_LEFT);
	EXPECT_EQ("Cassette 1", tape.device_display_name());
	h.press(ITEM_ID_RIGHT);
	EXPECT_EQ("Cassette 2", tape.device_display_name());
	EXPECT_EQ(":cass2", std::string(tape.current_device()->tag()));
	// The flags are read from the entry list, so a frame is drawn first to have the list rebuilt
	// for the second deck.
	h.frame();
	EXPECT_EQ(u32(ui::FLAG_LEFT_ARROW), tape.items()[0].flags);
	h.press(ITEM_ID_RIGHT);
	EXPECT_EQ("Cassette 2", tape.device_display_name());
	h.press(ITEM_ID_LEFT);
	EXPECT_EQ("Cassette 1", tape.device_display_name());
}

TEST_F(DeviceControl, BarcodeLengths)
{
	start();
	ui::menu_barcode_reader &menu = open<ui::menu_barcode_reader>(nullptr);
	// The second half of each pair is what stands beside the entry's text. For "New Barcode:" it
	// is the code typed so far, which is empty at first and "123" near the end of this test.
	EXPECT_THAT(entries(), ElementsAre(Pair("Barcode Reader", "barcode"), Pair("New Barcode:", ""), Pair("Enter Code", ""), Pair("---", ""), Pair("Return to Previous Menu", "")));

	// The accepted lengths are 8, 12 and 13. The refused ones lie between and around them, at 9,
	// 10, 11 and 14 digits, and the empty code is tried too.
	struct { char32_t const *digits; bool sent; } const cases[] =
	{
		{ U"12345670", true }, { U"036000291452", true }, { U"4006381333931", true },
		{ U"123456789", false }, { U"1234567890", false }, { U"12345678901", false }, { U"12345678901234", false }, { U"", false },
	};
	for (auto const &c : cases)
	{
		select("New Barcode:");
		type(c.digits);
		choose("Enter Code");
		std::u32string const typed(c.digits);
		if (c.sent)
		{
			// An accepted code is cleared from the menu, so the next case starts from an empty
			// line without help.
			EXPECT_EQ("", menu.code_text());
			// a UPC-A code goes in as EAN-13 with a leading 0
			std::size_t const first = (typed.size() == 12) ? 1 : 0;
			// The reader holds digit values, not characters, hence the subtraction of U'0'. For
			// 036000291452 first is 1, so the 3 at i = 1 is looked for in byte 2. Codes of 8 and
			// 13 digits start at byte 0.
			for (std::size_t i = 0; i < typed.size(); ++i)
				EXPECT_EQ(int(typed[i] - U'0'), int(reader().byte_data()[first + i])) << typed.size();
			EXPECT_EQ(1, reader().new_code());
		}
		else
		{
			EXPECT_EQ("Barcode length invalid!", vorn_ui_manager::popup_text()) << typed.size();
			// A refused code stays in the menu for correction: after 123456789 there are still
			// nine characters.
			EXPECT_EQ(typed.size(), menu.code_text().size());
			select("New Barcode:");
			// Without this the next case would be added to the refused digits: 123456789 followed
			// by 1234567890 would make a code of 19 digits.
			h.press(ITEM_ID_DEL);   // UI_CLEAR empties the code
			EXPECT_EQ("", menu.code_text());
		}
	}

	// only digits are typed; backspace removes one
	select("New Barcode:");
	type(U"1a2-3");
	EXPECT_EQ("123", menu.code_text());
	EXPECT_THAT(entries(), Contains(Pair("New Barcode:", "123")));
	type(U'\b');
	EXPECT_EQ("12", menu.code_text());
}

TEST_F(DeviceControl, MainMenuMediaRows)
{
	start();
	h.press(ITEM_ID_TAB);
	std::vector<std::string> const texts = entry_texts();
	EXPECT_THAT(texts, Contains("File Manager"));
	EXPECT_THAT(texts, Contains("Tape Control"));
	EXPECT_THAT(texts, Contains("Barcode Reader"));
	choose("File Manager");
	EXPECT_NE(nullptr, top<ui::menu_file_manager>());
	// Escape closes only the submenu. The main menu is on top again, so the next choose finds its
	// row there.
	h.press(ITEM_ID_ESC);
	choose("Tape Control");
	EXPECT_NE(nullptr, top<ui::menu_tape_control>());
	h.press(ITEM_ID_ESC);
	choose("Barcode Reader");
	EXPECT_NE(nullptr, top<ui::menu_barcode_reader>());
}


//**************************************************************************
//  STATES
//**************************************************************************

class StateMenus : public media_fixture
{
protected:
	// A slot's file is its name plus .sta in this folder, so slot 7 is sta/uimedia/7.sta.
	std::string state_folder() { return files.file("sta/uimedia"); }

	// a state file whose modification time is the given number of seconds
	// ago
	void state_file(std::string const &name, int seconds_ago)
	{
		// The file is written before its time is set, because last_write_time needs an existing
		// file and a later write would put the time back to now.
		files.write("sta/uimedia/" + name, "state");
		auto const when = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds_ago);
		std::filesystem::last_write_time(files.file("sta/uimedia/" + name), when);
	}

	// The expected label comes from the machine's own input code, so the tests don't fix any key's
	// spelling. It needs a running machine, so call it after start().
	std::string key_name(input_item_id id) { return h.machine().input().code_name(keycode(id)); }

	// the shifted hot key opens the save menu
	void press_save_key()
	{
		// Shift has to be down for the whole press of F7, since F7 alone opens the load menu
		// instead. The frame at the end lets the release be seen before a test presses a slot key.
		h.hold(ITEM_ID_LSHIFT);
		h.press(ITEM_ID_F7);
		h.hold(ITEM_ID_LSHIFT, false);
		h.frame();
	}
};

TEST_F(StateMenus, SaveBySlotKeyClosesOnRelease)
{
	start();
	press_save_key();
	ui::menu_save_state *const menu = top<ui::menu_save_state>();
	ASSERT_NE(nullptr, menu);
	// Opened by its hot key, the menu is one-shot: it has no menu to return to, its last entry
	// reads "Cancel", and the general handler is back once it closes.
	EXPECT_TRUE(menu->is_one_shot());
	EXPECT_TRUE(h.machine().paused());
	EXPECT_THAT(entry_texts(), ElementsAre("[no saved states found]", "---", "Cancel"));
	EXPECT_TRUE(shows("Press a key or joystick button, or select state to overwrite"));

	// The key is held and not pressed in one go, so that the state between the request and the
	// release can be checked.
	h.hold(ITEM_ID_7);
	h.frame(2);
	// the save is asked for, the menu stays while the key is held
	EXPECT_TRUE(h.machine().save_load_pending());
	EXPECT_EQ(menu, h.top_menu());
	h.hold(ITEM_ID_7, false);
	h.frame(2);
	EXPECT_EQ(nullptr, h.top_menu());
	EXPECT_EQ(vorn_ui_manager::handler_kind::general, h.ui().current_handler_kind());
	EXPECT_EQ("7", ui::menu_load_save_state_base::last_used_slot());

	// The menu only asks for the save. The file is written when the pending request is handled, so
	// 7.sta can be looked for only after this call.
	h.machine().handle_pending_save_load();
	EXPECT_TRUE(std::filesystem::exists(state_folder() + "/7.sta"));
}

TEST_F(StateMenus, LoadIgnoresSlotsWithoutAFile)
{
	start();
	h.press(ITEM_ID_F7);
	ui::menu_load_state *const menu = top<ui::menu_load_state>();
	ASSERT_NE(nullptr, menu);
	// No file q.sta exists, so the key neither closes the menu nor asks for a load.
	h.press(ITEM_ID_Q);
	h.frame();
	EXPECT_EQ(menu, h.top_menu());
	EXPECT_FALSE(h.machine().save_load_pending());
	choose("Cancel");
	h.frame();
	EXPECT_EQ(nullptr, h.top_menu());
	EXPECT_FALSE(h.machine().save_load_pending());
}

TEST_F(StateMenus, ListNewestFirstWithKeyNames)
{
	// The ages give the order a, mystate, Mine, b, and the files are written in another order so
	// that creation order can't pass for it. The extension counts in either case, while notes.txt
	// is the newest file and still left out.
	state_file("mystate.sta", 100);
	state_file("a.sta", 10);
	state_file("Mine.STA", 200);
	state_file("b.STA", 300);
	state_file("notes.txt", 0);
	start();
	// False opens the menu as a submenu, so its last entry reads "Return to Previous Menu". With
	// true it is one-shot and reads "Cancel".
	ui::menu_load_state &menu = open<ui::menu_load_state>(false);
	std::vector<std::string> const texts = entry_texts();
	ASSERT_EQ(6u, texts.size()) << ::testing::PrintToString(texts);   // four states, separator, return
	// Slots a and b match a key and are listed under its name. The other two have no key and show
	// the file name without its extension.
	std::vector<std::string> const names{ key_name(ITEM_ID_A), "mystate", "Mine", key_name(ITEM_ID_B) };
	for (std::size_t i = 0; i < names.size(); ++i)
		EXPECT_EQ(0u, texts[i].find(names[i] + ": ")) << texts[i];
	EXPECT_EQ("Return to Previous Menu", texts.back());
	EXPECT_TRUE(shows("Select state to load"));

	// no key reaches mystate, but selecting it loads it
	choose(texts[1]);
	EXPECT_TRUE(h.machine().save_load_pending());
	// The name is read through the class, not through an object, so it outlives the closed menu.
	// That lets the menu opened next select the same entry.
	EXPECT_EQ("mystate", ui::menu_load_save_state_base::last_used_slot());
	(void)menu;

	// reopened, the last slot used is selected
	open<ui::menu_load_state>(true);
	EXPECT_EQ(texts[1], selected_text());
}

TEST_F(StateMenus, LoadBySlotKeyAfterTheOpeningKeyIsReleased)
{
	state_file("a.sta", 10);
	start();
	// the hot key is still held when the menu opens: the A key must come
	// after a poll with nothing new
	h.hold(ITEM_ID_F7);
	h.frame(2);
	ASSERT_NE(nullptr, top<ui::menu_load_state>());
	h.frame(2);
	h.hold(ITEM_ID_A);
	h.frame(2);
	EXPECT_TRUE(h.machine().save_load_pending());
	EXPECT_EQ("a", ui::menu_load_save_state_base::last_used_slot());
	h.hold(ITEM_ID_A, false);
	// F7 has been down until now, so the slot key was recognised beside a key that was still held.
	h.hold(ITEM_ID_F7, false);
	h.frame(2);
	EXPECT_EQ(nullptr, h.top_menu());
}

TEST_F(StateMenus, DeleteAsksAndRemovesTheFile)
{
	state_file("c.sta", 10);
	state_file("d.sta", 20);
	start();
	open<ui::menu_load_state>(true);
	// c.sta is the newer of the two files, so it is entry 0.
	select(entry_texts()[0]);
	EXPECT_TRUE(shows("Press Del to delete") || shows("to delete"));
	h.press(ITEM_ID_DEL);
	ui::menu_load_state *const menu = top<ui::menu_load_state>();
	ASSERT_NE(nullptr, menu);
	EXPECT_EQ(0u, menu->confirmation_text().find("Delete saved state " + key_name(ITEM_ID_C) + "?\nPress "));

	// up and down do nothing while asking; cancel keeps the file
	int const selected = h.top_menu()->selected_index();
	h.press(ITEM_ID_DOWN);
	EXPECT_EQ(selected, h.top_menu()->selected_index());
	h.press(ITEM_ID_ESC);
	// Escape answers the question and does not close the menu. Only the confirmation text goes
	// away.
	EXPECT_EQ("", menu->confirmation_text());
	EXPECT_TRUE(std::filesystem::exists(state_folder() + "/c.sta"));
	EXPECT_EQ(menu, h.top_menu());

	h.press(ITEM_ID_DEL);
	// Enter would load the selected state in the plain list, but here it means yes to the
	// question. The last check of the test makes sure that no load was asked for as well.
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_FALSE(std::filesystem::exists(state_folder() + "/c.sta"));
	EXPECT_TRUE(std::filesystem::exists(state_folder() + "/d.sta"));
	EXPECT_EQ(menu, h.top_menu());
	// Three entries are left: the state in slot d, the separator and "Cancel".
	EXPECT_EQ(3u, entry_texts().size());
	EXPECT_FALSE(h.machine().save_load_pending());
}


TEST_F(StateMenus, AJoystickButtonNamesItsSlot)
{
	start();
	press_save_key();
	ASSERT_NE(nullptr, top<ui::menu_save_state>());
	// button 2 of the second joystick (device index 1)
	h.osd.host.joystick2.state[ITEM_ID_BUTTON2] = 1;
	h.frame(2);
	EXPECT_TRUE(h.machine().save_load_pending());
	// In the slot name the joystick is counted from 0 and the button from 1, so device index 1
	// with button 2 gives joy1-2.
	EXPECT_EQ("joy1-2", ui::menu_load_save_state_base::last_used_slot());
	h.osd.host.joystick2.state[ITEM_ID_BUTTON2] = 0;
	h.frame(2);
	EXPECT_EQ(nullptr, h.top_menu());
	// The load menu opened below lists files, so the pending save has to be carried out first.
	h.machine().handle_pending_save_load();
	ASSERT_TRUE(std::filesystem::exists(state_folder() + "/joy1-2.sta"));

	// listed under the button's name, and loaded by it
	ui::menu_load_state &menu = open<ui::menu_load_state>(true);
	std::string const button = h.machine().input().code_name(joycode(ITEM_ID_BUTTON2, 1));
	ASSERT_FALSE(entry_texts().empty());
	EXPECT_EQ(0u, entry_texts()[0].find(button + ": ")) << entry_texts()[0];
	EXPECT_NE(std::string::npos, button.find("Button 2")) << button;
	(void)menu;
}

TEST_F(StateMenus, AFileThatCannotBeDeletedIsReported)
{
	state_file("c.sta", 10);
	start();
	open<ui::menu_load_state>(true);
	select(entry_texts()[0]);
	h.press(ITEM_ID_DEL);
	ui::menu_load_state *const menu = top<ui::menu_load_state>();
	ASSERT_NE(nullptr, menu);
	ASSERT_NE("", menu->confirmation_text());
	// the file goes before the answer
	std::filesystem::remove(state_folder() + "/c.sta");
	h.press(ITEM_ID_ENTER);
	h.frame();
	EXPECT_EQ("Error removing saved state file " + state_folder() + "/c.sta", vorn_ui_manager::popup_text());
	EXPECT_EQ("", menu->confirmation_text());
	EXPECT_EQ(menu, h.top_menu());
	// The list is read again after the failure too, so the state whose file has vanished is no
	// longer offered.
	EXPECT_THAT(entry_texts(), ElementsAre("[no saved states found]", "---", "Cancel"));
}


//**************************************************************************
//  REQUIRED MEDIA
//**************************************************************************

TEST_F(DeviceControl, RequiredMediaOpensTheFileManagerAtStart)
{
	// Options are set before start, because the start-up screens are chosen there.
	h.options.assign_value("skip_gameinfo", "1", OPTION_PRIORITY_CMDLINE);
	files.write("tapes/tape.wav", ui_test::silent_wav(1000, 2));
	start(ui_test::required_media_system(), true);

	ui::menu_file_manager *const fm = top<ui::menu_file_manager>();
	ASSERT_NE(nullptr, fm);
	EXPECT_TRUE(fm->is_root());
	EXPECT_TRUE(h.machine().paused());
	EXPECT_EQ(vorn_ui_manager::handler_kind::menu, h.ui().current_handler_kind());
	h.frame();
	EXPECT_EQ("This system requires media images to be mounted for the following device(s): \"cassette\"", entry_texts().front());
	EXPECT_THAT(entry_texts(), ::testing::Not(Contains("Start System")));

	// Points the deck at the folder with the tape, so that the file selector opens there and
	// tape.wav can be chosen by name.
	deck().set_working_directory(files.file("tapes"));
	choose("cassette (cass)");
	h.frame();
	choose("tape.wav");
	h.frame();
	// Choosing a file closes the selector and uncovers the same file manager. "Start System"
	// appears only now that the required cassette is mounted.
	EXPECT_EQ(fm, h.top_menu());
	EXPECT_THAT(entry_texts(), Contains("Start System"));

	// cancelling a root menu ends the machine
	h.press(ITEM_ID_ESC);
	EXPECT_TRUE(h.machine().exit_pending());
}


// a timed run shows no screens, not even the required-media one
TEST_F(DeviceControl, ATimedRunSkipsTheRequiredMediaScreen)
{
	// The system and the start call are those of the test above, and skip_gameinfo is not set, so
	// the run length alone has to keep the screens away.
	h.options.assign_value("seconds_to_run", "60", OPTION_PRIORITY_CMDLINE);
	start(ui_test::required_media_system(), true);
	EXPECT_EQ(nullptr, h.top_menu());
	EXPECT_EQ(vorn_ui_manager::handler_kind::general, h.ui().current_handler_kind());
	EXPECT_FALSE(h.machine().paused());
}


//**************************************************************************
//  PICTURES
//**************************************************************************

class MediaPictures : public media_fixture
{
protected:
	// Saves the current frame as a PNG and reads it back from disk. There is no reference picture:
	// the test asks only for enough white pixels to show that something was drawn. A failed ASSERT
	// leaves this method, not the calling test.
	void picture(std::string const &name)
	{
		std::filesystem::create_directories("ui_pictures");
		h.frame();
		std::string const path = "ui_pictures/" + name;
		ASSERT_TRUE(h.save_png(path));
		util::core_file::ptr file;
		ASSERT_FALSE(util::core_file::open_file(path, OPEN_FLAG_FOR_READ, file));
		bitmap_argb32 bitmap;
		ASSERT_FALSE(read_png_into_bitmap(*file, bitmap));
		int white = 0;
		// The mask drops the alpha byte, so a pixel counts as white by its colour alone.
		for (int y = 0; y < bitmap.height(); ++y)
			for (int x = 0; x < bitmap.width(); ++x)
				white += ((bitmap.pix(y, x) & 0xffffff) == 0xffffff) ? 1 : 0;
		EXPECT_GT(white, 200) << name;
	}
};

TEST_F(MediaPictures, SelectorCreationAndStates)
{
	// Writing a file inside b creates the folder, so the selector has a folder, a disk image and a
	// zip to show.
	files.write("pics/b/x", "");
	files.write("pics/a.dsk", "");
	files.write("pics/c.zip", "");
	start();
	drive(0).set_working_directory(files.file("pics"));
	open<ui::menu_file_manager>(nullptr);
	picture("file_manager.png");
	choose("floppydisk1 (flop1)");
	picture("file_selector.png");
	choose("[create]");
	select("New Image Name:");
	type(U"disk.img");
	picture("image_name.png");

	h.menus().clear_stack();
	// One slot is named after a key and the other is not, so the picture shows both kinds of
	// entry. The files must be there before the menu is opened.
	files.write("sta/uimedia/a.sta", "");
	files.write("sta/uimedia/slot.sta", "");
	open<ui::menu_save_state>(true);
	picture("save_state.png");
}

} // anonymous namespace
