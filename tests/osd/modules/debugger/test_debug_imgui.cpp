// The ImGui debugger without a display: the colours of view cells, the
// typed commands that count as running the machine, the command line's
// history, the keys and characters handed to its frames, the mount dialog's file list, the create dialog's formats and
// overwrite check, the refusal to start without the
// OpenGL renderer, and "auto" choosing no front end on a host without a
// display.

#include "modules/debugger/debug_imgui.h"

#include "devices/imagedev/floppy_test_system.h"
#include "osd/scratch_folder.h"
#include "osd/sdl/sdl_machine_fixture.h"

#include "debugger/debugvw.h"
#include "input/inputcode.h"
#include "dsk_dsk.h"
#include "mfm_dsk.h"
#include "nabupc_dsk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace imgui_debugger;
namespace attr = debug_view_attribute;

TEST(debug_imgui, CellColoursFollowTheAttributeBits)
{
	struct colour_case { u8 attrib; u32 background; u32 foreground; char const *what; };
	colour_case const cases[] = {
		{ 0, 0xe6ffffff, 0xff000000, "plain" },
		{ attr::auxiliary, 0xccd0d0d0, 0xff000000, "auxiliary" },
		{ attr::selected, 0xccff8080, 0xff000000, "selected" },
		{ attr::current | attr::selected | attr::auxiliary, 0xccffff00, 0xff000000, "current wins over selected" },
		{ attr::changed, 0xe6ffffff, 0xffff0000, "changed" },
		{ attr::highlight | attr::changed, 0xe6ffffff, 0xff0000ff, "highlight wins over changed" },
		{ attr::comment | attr::changed, 0xe6ffffff, 0xff008000, "comment wins over changed" },
		{ attr::comment | attr::auxiliary, 0xccd0d0d0, 0xff008000, "comment column" },
		// dimmed: halfway between foreground and background, alpha kept
		{ attr::dimmed, 0xe6ffffff, 0xff7f7f7f, "dimmed" },
		{ attr::dimmed | attr::changed | attr::auxiliary, 0xccd0d0d0, 0xffe76868, "dimmed changed on auxiliary" },
		{ attr::visited, 0xe6ffffff, 0xff000000, "visited has no colour" },
	};
	for (colour_case const &c : cases)
	{
		EXPECT_EQ(c.background, cell_background(c.attrib)) << c.what;
		EXPECT_EQ(c.foreground, cell_foreground(c.attrib)) << c.what;
	}
}

TEST(debug_imgui, RunCommandsAreTheGoFamily)
{
	for (char const *line : { "g", "go", "gi", "gint", "gt", "gtime", "n", "next", "g 1234", "go 0", "gi 1", "gint 0", "gt 100", "gtime 5" })
		EXPECT_TRUE(is_run_command(line)) << line;
	for (char const *line : { "gv", "gvblank", "gex", "step", "s", "print 1234", "g1", "go1", "", " g", "nexts" })
		EXPECT_FALSE(is_run_command(line)) << line;
}

// What each frame sees of a burst of keys and characters given at once, as
// the host delivers them between two of the debugger's frames: a key held
// or let go, a press, the characters.  A key acted on changes once a frame
// (a tap is held in one frame and let go in the next), and a character typed after
// the press of a key the debugger acts on waits for the frame after (the
// command line takes a frame's characters before its keys); a letter
// without Control changes as often as it comes.
TEST(debug_imgui, KeysReachTheFramesInTheirOrder)
{
	struct key_event { int item; bool down; char32_t ch; };
	auto K = [] (int item, bool down) { return key_event{ item, down, 0 }; };
	auto C = [] (char32_t ch) { return key_event{ 0, false, ch }; };
	// per frame: the key looked at, whether it reads held and pressed, and
	// the characters
	struct frame { bool down; bool pressed; char const *chars; };
	struct burst_case
	{
		char const *what;
		std::vector<key_event> events;
		int item;
		std::vector<frame> frames;
	};
	burst_case const cases[] = {
		{ "Return tapped: held in one frame, let go in the next", { K(ITEM_ID_ENTER, true), K(ITEM_ID_ENTER, false) }, ITEM_ID_ENTER,
			{ { true, true, "" }, { false, false, "" } } },
		{ "a command typed, Return tapped, the next one begun", { C('g'), K(ITEM_ID_ENTER, true), K(ITEM_ID_ENTER, false), C('p') }, ITEM_ID_ENTER,
			{ { true, true, "g" }, { false, false, "p" } } },
		{ "the character after Return waits even while Return is held", { K(ITEM_ID_ENTER, true), C('p') }, ITEM_ID_ENTER,
			{ { true, true, "" }, { true, false, "p" } } },
		{ "letters typed, one twice, then Return: the letters in one frame",
			{ K(ITEM_ID_P, true), C('p'), K(ITEM_ID_P, false), K(ITEM_ID_R, true), C('r'), K(ITEM_ID_R, false), K(ITEM_ID_P, true), C('p'), K(ITEM_ID_P, false),
			  K(ITEM_ID_ENTER, true), K(ITEM_ID_ENTER, false) }, ITEM_ID_ENTER,
			{ { true, true, "prp" }, { false, false, "" } } },
		{ "a letter with Control held is a key: its second change waits", { K(ITEM_ID_LCONTROL, true), K(ITEM_ID_D, true), K(ITEM_ID_D, false), K(ITEM_ID_D, true) },
			ITEM_ID_D, { { true, true, "" }, { false, false, "" }, { true, true, "" } } },
		{ "a key tapped twice is two presses", { K(ITEM_ID_F10, true), K(ITEM_ID_F10, false), K(ITEM_ID_F10, true), K(ITEM_ID_F10, false) }, ITEM_ID_F10,
			{ { true, true, "" }, { false, false, "" }, { true, true, "" }, { false, false, "" } } },
		{ "Alt+Enter, Enter let go first: Enter never reads held", { K(ITEM_ID_LALT, true), K(ITEM_ID_ENTER, true), K(ITEM_ID_ENTER, false), K(ITEM_ID_LALT, false) },
			ITEM_ID_ENTER, { { false, false, "" }, { false, false, "" } } },
		{ "Alt+Enter, Alt let go first: Enter reads let go until let go", { K(ITEM_ID_RALT, true), K(ITEM_ID_ENTER, true), K(ITEM_ID_RALT, false), K(ITEM_ID_ENTER, false), K(ITEM_ID_ENTER, true) },
			ITEM_ID_ENTER, { { false, false, "" }, { false, false, "" }, { true, true, "" } } },
	};
	for (burst_case const &c : cases)
	{
		key_queue keys;
		for (key_event const &e : c.events)
		{
			if (e.item)
				keys.key(e.item, e.down);
			else
				keys.character(e.ch);
		}
		for (std::size_t at = 0; at < c.frames.size(); ++at)
		{
			keys.next_frame();
			std::u32string const expected(c.frames[at].chars, c.frames[at].chars + std::strlen(c.frames[at].chars));
			EXPECT_EQ(c.frames[at].down, keys.down(c.item)) << c.what << ", frame " << at;
			EXPECT_EQ(c.frames[at].pressed, keys.pressed(c.item)) << c.what << ", frame " << at;
			EXPECT_TRUE(expected == keys.characters()) << c.what << ", frame " << at;
		}
		EXPECT_FALSE(keys.pending()) << c.what;
	}
}

// A frame in which the command line takes the keyboard back takes no
// characters: they wait, and the keys before them still come.
TEST(debug_imgui, CharactersWaitForTheFrameAfterALineTakesTheKeyboard)
{
	key_queue keys;
	keys.key(ITEM_ID_ENTER, false);
	keys.character('p');
	keys.character('r');
	keys.next_frame(false);
	EXPECT_TRUE(keys.characters().empty());
	EXPECT_TRUE(keys.pending());
	keys.next_frame(true);
	EXPECT_TRUE(keys.characters() == U"pr");
	EXPECT_FALSE(keys.pending());
}

// The break key's press while the machine runs types nothing: the character
// that comes right after it is dropped, the key itself still comes, and the
// characters after it are typed; the same key at a stop types its character.
TEST(debug_imgui, TheBreakKeysCharacterIsNotTyped)
{
	key_queue keys;
	keys.key(ITEM_ID_TILDE, true, true);
	keys.character('`');
	keys.key(ITEM_ID_TILDE, false);
	keys.key(ITEM_ID_P, true);
	keys.character('p');
	keys.next_frame();
	EXPECT_TRUE(keys.characters() == U"p");
	EXPECT_TRUE(keys.pressed(ITEM_ID_TILDE));
	keys.key(ITEM_ID_TILDE, true);
	keys.character('`');
	keys.next_frame();
	EXPECT_TRUE(keys.characters() == U"`");
	// its release drops nothing that comes after it
	keys.key(ITEM_ID_TILDE, true, true);
	keys.key(ITEM_ID_TILDE, false);
	keys.character('x');
	keys.next_frame();
	EXPECT_TRUE(keys.characters() == U"x");
}

// Where events were lost the keys follow the host's polls, held without a
// press, until their next event; what was queued goes.
TEST(debug_imgui, KeysFollowTheHostAfterLostEventsUntilTheirNextEvent)
{
	key_queue keys;
	keys.character('x');
	bool enter_held = true;
	auto const host = [&enter_held] (int item) { return item == ITEM_ID_ENTER && enter_held; };
	keys.follow_host(host);
	EXPECT_FALSE(keys.pending());
	keys.next_frame();
	EXPECT_TRUE(keys.down(ITEM_ID_ENTER));
	EXPECT_FALSE(keys.pressed(ITEM_ID_ENTER));
	EXPECT_TRUE(keys.characters().empty());
	enter_held = false;
	keys.update_from_host(host);
	keys.next_frame();
	EXPECT_FALSE(keys.down(ITEM_ID_ENTER));
	// its own event again: the host's polls no longer decide
	keys.key(ITEM_ID_ENTER, true);
	keys.update_from_host(host);
	keys.next_frame();
	EXPECT_TRUE(keys.pressed(ITEM_ID_ENTER));
	keys.update_from_host(host);
	keys.next_frame();
	EXPECT_TRUE(keys.down(ITEM_ID_ENTER));
	// a key held with Alt as the host shows it is a chord's
	keys.key(ITEM_ID_LALT, true);
	keys.next_frame();
	keys.follow_host([] (int item) { return item == ITEM_ID_LALT; });
	keys.update_from_host([] (int item) { return item == ITEM_ID_LALT || item == ITEM_ID_F12; });
	keys.next_frame();
	EXPECT_FALSE(keys.down(ITEM_ID_F12));
}

// A hand-over to the line (a click, taken as the host queues it) starts the
// queue afresh: what was queued or lost before goes, the keys typed after it
// in the same pass reach the next frame, and a key with no event since
// follows the host as that frame reads it.
TEST(debug_imgui, KeysTypedAfterAHandOverReachTheNextFrame)
{
	key_queue keys;
	keys.character('m');
	keys.drop();
	keys.follow_host_from_here();
	EXPECT_FALSE(keys.lost());
	EXPECT_FALSE(keys.pending());
	keys.key(ITEM_ID_P, true);
	keys.character('p');
	keys.key(ITEM_ID_P, false);
	// the host's last poll: Enter held since before the click, P's tap
	// already let go
	keys.update_from_host([] (int item) { return item == ITEM_ID_ENTER; });
	keys.next_frame();
	EXPECT_EQ(keys.characters(), std::u32string(U"p"));
	EXPECT_TRUE(keys.pressed(ITEM_ID_P));
	EXPECT_FALSE(keys.down(ITEM_ID_P));
	EXPECT_TRUE(keys.down(ITEM_ID_ENTER));
	EXPECT_FALSE(keys.pressed(ITEM_ID_ENTER));
}

// Each event keeps where it came among the host's input events: what the
// frames took ends before the first event none took, and the frame that
// takes the key that runs a command (Return) ends with it, so a letter
// typed after it in the same pass is not the frame's.
TEST(debug_imgui, TheFramesTakeTheHostsEventsUpToTheFirstLeft)
{
	key_queue keys;
	EXPECT_EQ(7u, keys.host_events_taken(7));
	// as the host gives them: "g", Return pressed, "y", then Return let
	// go; each key comes to the debugger right before its input device
	// gets it, each character after its key
	keys.host_events_before(0); keys.key(ITEM_ID_G, true);
	keys.host_events_before(1); keys.character('g');
	keys.host_events_before(1); keys.key(ITEM_ID_G, false);
	keys.host_events_before(2); keys.key(ITEM_ID_ENTER, true);
	keys.host_events_before(3); keys.key(ITEM_ID_Y, true);
	keys.host_events_before(4); keys.character('y');
	keys.host_events_before(4); keys.key(ITEM_ID_Y, false);
	keys.host_events_before(5); keys.key(ITEM_ID_ENTER, false);
	EXPECT_EQ(0u, keys.host_events_taken(6));
	keys.next_frame();
	EXPECT_TRUE(keys.characters() == U"g");
	EXPECT_TRUE(keys.pressed(ITEM_ID_ENTER));
	EXPECT_FALSE(keys.pressed(ITEM_ID_Y));
	// the keyboards' g and Return presses were the frames', y's press not
	EXPECT_EQ(3u, keys.host_events_taken(6));
	keys.next_frame();
	EXPECT_TRUE(keys.pressed(ITEM_ID_Y));
	EXPECT_TRUE(keys.characters() == U"y");
	EXPECT_FALSE(keys.pending());
	EXPECT_EQ(6u, keys.host_events_taken(6));
}

// More than the queue holds, given while no frame takes them: the rest is
// refused, and the keys then follow the host from a queue emptied.
TEST(debug_imgui, AQueueThatOverflowsFollowsTheHost)
{
	key_queue keys;
	for (std::size_t i = 0; i < key_queue::MAX_QUEUED; ++i)
		keys.character('a');
	EXPECT_FALSE(keys.lost());
	keys.key(ITEM_ID_ENTER, true);
	EXPECT_TRUE(keys.lost());
	keys.follow_host([] (int item) { return item == ITEM_ID_ENTER; });
	EXPECT_FALSE(keys.lost());
	EXPECT_FALSE(keys.pending());
	keys.next_frame();
	EXPECT_TRUE(keys.down(ITEM_ID_ENTER));
	EXPECT_FALSE(keys.pressed(ITEM_ID_ENTER));
}

TEST(debug_imgui, HistoryKeepsRepeatsOnceAndWalksToAnEmptyLine)
{
	command_history history;
	std::string line = "typed";
	// an empty history changes nothing
	EXPECT_FALSE(history.up(line));
	EXPECT_FALSE(history.down(line));
	EXPECT_EQ("typed", line);

	history.add("print 1");
	history.add("print 1");
	history.add("bp 10");
	EXPECT_EQ((std::vector<std::string>{ "print 1", "bp 10" }), history.entries());
	EXPECT_EQ(2, history.position());

	EXPECT_TRUE(history.up(line));
	EXPECT_EQ("bp 10", line);
	EXPECT_TRUE(history.up(line));
	EXPECT_EQ("print 1", line);
	EXPECT_TRUE(history.up(line));
	EXPECT_EQ("print 1", line);
	EXPECT_TRUE(history.down(line));
	EXPECT_EQ("bp 10", line);
	EXPECT_TRUE(history.down(line));
	EXPECT_EQ("", line);
	EXPECT_TRUE(history.down(line));
	EXPECT_EQ("", line);

	// a command that differs from the last is kept again
	history.add("print 1");
	EXPECT_EQ(3u, history.entries().size());
}

// the lines the file list shows, prefix and name, as the dialog draws them
std::vector<std::string> shown_lines(mount_dialog const &dialog)
{
	std::vector<std::string> lines;
	for (imgui_file_entry const &entry : dialog.file_list())
		lines.push_back(file_entry_prefix(entry.type) + entry.basename);
	return lines;
}

int index_of(mount_dialog const &dialog, std::string const &name)
{
	auto const &files = dialog.file_list();
	for (int i = 0; i < int(files.size()); i++)
		if (files[i].basename == name)
			return i;
	return -1;
}

// a folder with files and folders whose names differ in case and prefix
class debug_imgui_mount : public ::testing::Test
{
protected:
	void SetUp() override
	{
		folder.write("b.dsk", "x");
		folder.write("B.dsk", "x");
		folder.write("ab", "x");
		folder.write("adir/inner.dsk", "x");
		folder.write("Zdir/deep/keep", "x");
		dialog.set_path(folder.path());
		dialog.refresh_file_list = true;
		dialog.list_directory();
	}

	vorn_test::scratch_folder folder;
	mount_dialog dialog;
};

TEST_F(debug_imgui_mount, DrivesComeFirstThenNamesSortedByByteValue)
{
	EXPECT_FALSE(dialog.refresh_file_list);
	// this host has one root; ".." leads up and sorts before letters;
	// upper case sorts before lower case, folders and files mixed
	std::vector<std::string> const expected = {
		"[DRIVE] /", "[DIR]   ..", "[FILE]  B.dsk", "[DIR]   Zdir", "[FILE]  ab", "[DIR]   adir", "[FILE]  b.dsk" };
	EXPECT_EQ(expected, shown_lines(dialog));
	EXPECT_EQ("/", dialog.file_list()[0].fullpath);
	EXPECT_EQ(folder.file("ab"), dialog.file_list()[index_of(dialog, "ab")].fullpath);
	EXPECT_EQ(std::filesystem::path(folder.path()).parent_path().string() + "/", dialog.file_list()[1].fullpath);
	EXPECT_EQ(-1, dialog.selected());
}

TEST_F(debug_imgui_mount, OpeningEntersFoldersAndMountsFiles)
{
	// nothing selected: nothing happens
	EXPECT_EQ(mount_dialog::open_result::nothing, dialog.open_selected_entry());
	EXPECT_EQ(folder.path(), dialog.path());

	dialog.select(index_of(dialog, "Zdir"));
	EXPECT_EQ(mount_dialog::open_result::entered_folder, dialog.open_selected_entry());
	EXPECT_EQ(folder.file("Zdir"), dialog.path());
	EXPECT_TRUE(dialog.refresh_file_list);
	dialog.list_directory();
	EXPECT_EQ((std::vector<std::string>{ "[DRIVE] /", "[DIR]   ..", "[DIR]   deep" }), shown_lines(dialog));

	// ".." leads back to the folder above
	dialog.select(index_of(dialog, ".."));
	EXPECT_EQ(mount_dialog::open_result::entered_folder, dialog.open_selected_entry());
	dialog.list_directory();
	EXPECT_EQ(7u, dialog.file_list().size());

	// a file closes the dialog (there is no image to mount it on here)
	dialog.open = true;
	dialog.select(index_of(dialog, "b.dsk"));
	EXPECT_EQ(mount_dialog::open_result::mounted_file, dialog.open_selected_entry());
	EXPECT_FALSE(dialog.open);
}

TEST_F(debug_imgui_mount, FolderThatVanishedKeepsTheListing)
{
	std::filesystem::remove_all(folder.file("adir"));
	dialog.select(index_of(dialog, "adir"));
	EXPECT_EQ(mount_dialog::open_result::nothing, dialog.open_selected_entry());
	EXPECT_EQ(folder.path(), dialog.path());
	EXPECT_FALSE(dialog.refresh_file_list);
	EXPECT_EQ(7u, dialog.file_list().size());
}

TEST_F(debug_imgui_mount, PathThatIsNoFolderListsNothing)
{
	for (std::string const &path : { folder.file("missing"), folder.file("ab"), std::string() })
	{
		dialog.set_path(folder.path());
		dialog.list_directory();
		dialog.select(1);
		dialog.set_path(path);
		dialog.list_directory();
		EXPECT_TRUE(dialog.file_list().empty()) << path;
		EXPECT_EQ(-1, dialog.selected()) << path;
	}
}

TEST(debug_imgui, MountPathIsCutToItsBuffer)
{
	mount_dialog dialog;
	std::string const longer(3000, 'a');
	dialog.set_path(longer);
	EXPECT_EQ(mount_dialog::PATH_SIZE - 1, std::strlen(dialog.path()));
	EXPECT_EQ(longer.substr(0, 1023), dialog.path());
	dialog.set_path("/tmp");
	EXPECT_STREQ("/tmp", dialog.path());
	// an entry type of no kind shows no prefix
	EXPECT_STREQ("", file_entry_prefix(imgui_file_entry_type(3)));
}

TEST(debug_imgui, CreateOffersOnlyFormatsThatSave)
{
	create_dialog dialog;
	dialog.list_output_formats({ &FLOPPY_DSK_FORMAT, &FLOPPY_NABUPC_CPM_FORMAT, &FLOPPY_MFM_FORMAT });
	ASSERT_FALSE(FLOPPY_DSK_FORMAT.supports_save());
	ASSERT_EQ(2u, dialog.format_list().size());
	EXPECT_EQ(&FLOPPY_NABUPC_CPM_FORMAT, dialog.format_list()[0].format);
	EXPECT_EQ(FLOPPY_NABUPC_CPM_FORMAT.name(), dialog.format_list()[0].shortname);
	EXPECT_EQ(FLOPPY_NABUPC_CPM_FORMAT.description(), dialog.format_list()[0].longname);
	EXPECT_EQ(&FLOPPY_MFM_FORMAT, dialog.format_list()[1].format);

	// a selection past a shorter list falls back to the first format
	dialog.selected_format = 1;
	dialog.list_output_formats({ &FLOPPY_MFM_FORMAT });
	EXPECT_EQ(0, dialog.selected_format);
	dialog.list_output_formats({ &FLOPPY_DSK_FORMAT });
	EXPECT_TRUE(dialog.format_list().empty());
}

TEST(debug_imgui, CreateAsksBeforeOverwritingAFile)
{
	vorn_test::scratch_folder folder;
	folder.write("old.dsk", "x");
	folder.write("sub/keep", "x");
	struct path_case { std::string path; create_dialog::path_check check; bool pending; };
	path_case const cases[] = {
		{ folder.file("new.dsk"), create_dialog::path_check::create, false },
		{ folder.file("old.dsk"), create_dialog::path_check::confirm, true },
		{ folder.file("sub"), create_dialog::path_check::nothing, false },
	};
	for (path_case const &c : cases)
	{
		create_dialog dialog;
		dialog.open = true;
		dialog.set_path(c.path);
		EXPECT_EQ(c.check, dialog.accept()) << c.path;
		EXPECT_EQ(c.pending, dialog.confirm_overwrite) << c.path;
		// with no image to create on, creation fails and the dialog stays
		EXPECT_TRUE(dialog.open) << c.path;
		dialog.cancel();
		EXPECT_FALSE(dialog.open);
		EXPECT_FALSE(dialog.confirm_overwrite);
	}
	EXPECT_EQ("x", folder.read("old.dsk"));
	EXPECT_FALSE(folder.exists("new.dsk"));
}

} // anonymous namespace

DEFINE_DEVICE_TYPE(IMGUI_MEDIA_ROOT, vorn_test::bare_root_device, "imgui_media_root", "ImGui Media Test System")

namespace {

game_driver const s_media_driver{
	IMGUI_MEDIA_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "imguimedia" };

// the dialogs on a NABU PC floppy drive
class debug_imgui_media : public floppytest::floppy_machine_test
{
protected:
	void SetUp() override
	{
		build_machine([] (machine_config &config, device_t &owner) { floppytest::add_nabu_connector(config, owner, "0"); }, s_media_driver);
		start();
	}
	floppy_image_device &drive() { return dev("0:525dd"); }
};

TEST_F(debug_imgui_media, CreateWritesTheChosenFormatAndAsksBeforeOverwriting)
{
	floppy_image_device &d = drive();
	d.set_working_directory(m_folder.path());
	create_dialog dialog;
	dialog.begin(d);
	EXPECT_TRUE(dialog.open);
	EXPECT_EQ(&d, dialog.target);
	EXPECT_EQ(m_folder.path(), dialog.path());
	int cpm = -1;
	for (int i = 0; i < int(dialog.format_list().size()); i++)
	{
		EXPECT_TRUE(dialog.format_list()[i].format->supports_save());
		if (dialog.format_list()[i].shortname == "nabupc_cpm")
			cpm = i;
	}
	ASSERT_NE(-1, cpm);
	dialog.selected_format = cpm;

	// a new name is created and mounted, then saved at once in the chosen
	// format: 40 tracks of five 1024-byte sectors on one side
	std::string const path = m_folder.file("new.img");
	dialog.set_path(path);
	EXPECT_EQ(create_dialog::path_check::create, dialog.accept());
	EXPECT_FALSE(dialog.open);
	EXPECT_TRUE(d.exists());
	EXPECT_EQ(path, d.filename());
	EXPECT_EQ(40u * 5 * 1024, std::filesystem::file_size(path));

	// the same name again waits for the confirmation, then creates
	d.unload();
	dialog.begin(d);
	dialog.set_path(path);
	EXPECT_EQ(create_dialog::path_check::confirm, dialog.accept());
	EXPECT_TRUE(dialog.open);
	EXPECT_TRUE(dialog.create_media());
	EXPECT_FALSE(dialog.open);
	EXPECT_FALSE(dialog.confirm_overwrite);
	EXPECT_TRUE(d.exists());

	// creation that fails (no folder to hold the file) keeps the dialog open
	dialog.begin(d);
	dialog.set_path(m_folder.file("missing/x.img"));
	dialog.accept();
	EXPECT_TRUE(dialog.open);
}

TEST_F(debug_imgui_media, MountStartsInTheMountedFilesFolderAndMountsTheChosenFile)
{
	floppy_image_device &d = drive();
	m_folder.write("disks/a.img", floppytest::nabu_file(204'800));
	m_folder.write("disks/b.img", floppytest::nabu_file(204'800, 1));
	ASSERT_FALSE(d.load(m_folder.file("disks/a.img")));

	mount_dialog dialog;
	dialog.begin(d);
	EXPECT_TRUE(dialog.open);
	EXPECT_TRUE(dialog.refresh_file_list);
	EXPECT_EQ(m_folder.file("disks/"), dialog.path());
	dialog.list_directory();
	dialog.select(index_of(dialog, "b.img"));
	EXPECT_EQ(mount_dialog::open_result::mounted_file, dialog.open_selected_entry());
	EXPECT_FALSE(dialog.open);
	EXPECT_EQ(m_folder.file("disks/b.img"), d.filename());

	// a file gone between listing and mounting: the drive reports it, the
	// dialog closes all the same
	dialog.begin(d);
	dialog.list_directory();
	dialog.select(index_of(dialog, "a.img"));
	std::filesystem::remove(m_folder.file("disks/a.img"));
	EXPECT_EQ(mount_dialog::open_result::mounted_file, dialog.open_selected_entry());
	EXPECT_FALSE(dialog.open);
	EXPECT_FALSE(d.exists());
}

// "Mount..." on a drive that gives no folder that lists: one that never held
// media (the machine's first folder for media, here the current folder, as
// no "software" folder is there) and one whose folder is gone.  Each opens
// on the current folder, listed.
TEST_F(debug_imgui_media, MountOpensOnTheCurrentFolderWhenTheDriveGivesNone)
{
	floppy_image_device &d = drive();
	m_folder.write("a.img", floppytest::nabu_file(204'800));
	m_folder.write("gone/keep", "x");
	std::filesystem::path const before = std::filesystem::current_path();
	std::filesystem::current_path(m_folder.path());
	std::string const current = std::filesystem::current_path().string();

	struct start { char const *what; std::function<void ()> prepare; };
	start const starts[] = {
		{ "never held media", [] { } },
		{ "folder gone", [&] { d.set_working_directory(m_folder.file("gone")); std::filesystem::remove_all(m_folder.file("gone")); } },
	};
	for (start const &s : starts)
	{
		SCOPED_TRACE(s.what);
		s.prepare();
		mount_dialog dialog;
		dialog.begin(d);
		EXPECT_EQ(current, dialog.path());
		dialog.list_directory();
		EXPECT_NE(-1, index_of(dialog, "a.img"));
	}
	// the first folder for media becomes the drive's working directory
	mount_dialog dialog;
	d.set_working_directory("");
	dialog.begin(d);
	EXPECT_EQ(current, d.working_directory());
	std::filesystem::current_path(before);
}

class debug_imgui_start : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// no display: the host runs headless whatever the video mode
		if (char const *const display = std::getenv("DISPLAY"))
			m_display = display;
		unsetenv("DISPLAY");
		run.options().assign_value("debug", "1", OPTION_PRIORITY_CMDLINE);
	}
	void TearDown() override
	{
		if (!m_display.empty())
			setenv("DISPLAY", m_display.c_str(), 1);
	}

	sdltest::sdl_machine_run run;
	std::string m_display;
};

TEST_F(debug_imgui_start, RefusesToStartWithoutTheOpenGLRenderer)
{
	run.options().assign_value("debugger", "imgui", OPTION_PRIORITY_CMDLINE);
	run.options().assign_value("video", "none", OPTION_PRIORITY_CMDLINE);
	EXPECT_NE(0, run.run(nullptr));
	EXPECT_NE(std::string::npos, run.error().find("Error: ImGui debugger requires the BGFX renderer.\n")) << run.error();
}

TEST_F(debug_imgui_start, AutoIsTheNullFrontEndWithoutADisplay)
{
	for (char const *video : { "none", "opengl", "auto" })
	{
		sdltest::sdl_machine_run headless;
		headless.options().assign_value("debug", "1", OPTION_PRIORITY_CMDLINE);
		headless.options().assign_value("debugger", "auto", OPTION_PRIORITY_CMDLINE);
		headless.options().assign_value("video", video, OPTION_PRIORITY_CMDLINE);
		EXPECT_EQ(0, headless.run(nullptr)) << video;
		EXPECT_EQ("", headless.error()) << video;
	}
}

} // anonymous namespace
