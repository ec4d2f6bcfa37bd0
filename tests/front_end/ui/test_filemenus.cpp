// The file manager and the image control flow on a system with two floppy
// drives, a cassette deck and a software list: the list of images, the file
// selector over a scratch folder (drives, folders, archives, type-ahead, the
// path header), mounting and emptying, creating a new image (name checks,
// overwrite question, directories, floppy formats and contents), the floppy
// access modes, and the software list, item and part menus; the favourites
// of a running system with software items mounted from its list.

#include "media_system.h"

#include "favorites.h"
#include "filecreate.h"
#include "filemngr.h"
#include "filesel.h"
#include "imgcntrl.h"
#include "swlist.h"
#include "uioptions.h"

#include "flopimg.h"
#include "zippath.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using ::testing::ElementsAre;
using ::testing::Contains;
using ::testing::Pair;

namespace {

using ui_test::media_fixture;

constexpr std::size_t NABU_SSDD_SIZE = 204'800;

class FileMenus : public media_fixture
{
protected:
	FileMenus()
	{
		files.write("disks/b/inner.dsk", "x");
		files.write("disks/a.dsk", "a");
		files.write("disks/boot.img", std::string(NABU_SSDD_SIZE, '\xe5'));
		files.write("disks/c/member.dsk", "m");
		files.write("disks/c/other.img", "o");
		std::string const command = "cd '" + files.file("disks/c") + "' && zip -q ../c.zip member.dsk other.img";
		EXPECT_EQ(0, std::system(command.c_str()));
		std::filesystem::remove_all(files.file("disks/c"));
	}

	// the file selector of the first floppy drive, on the folder of disks
	void open_selector(int drive_index = 0)
	{
		ui::menu_file_manager &fm = open<ui::menu_file_manager>(nullptr);
		(void)fm;
		drive(drive_index).set_working_directory(files.file("disks"));
		choose(ui::menu_file_manager::describe_image(drive(drive_index)).first);
		h.frame();
	}

	std::string disks() { return files.file("disks"); }

	// the image control under the menu on top
	ui::menu_control_device_image *control()
	{
		for (ui::menu *m = h.top_menu(); m; m = m->parent())
			if (auto *const found = dynamic_cast<ui::menu_control_device_image *>(m))
				return found;
		return nullptr;
	}
	std::string browse_directory() { return control() ? control()->browse_directory() : std::string("(none)"); }
};

TEST_F(FileMenus, FileManagerListsImagesUnderTheirOwners)
{
	start();
	open<ui::menu_file_manager>(nullptr);
	EXPECT_THAT(entries(), ElementsAre(
			Pair("[root:]", ""),
			Pair("cassette (cass)", "---"),
			Pair("[root:flop0]", ""),
			Pair("floppydisk1 (flop1)", "---"),
			Pair("[root:flop1]", ""),
			Pair("floppydisk2 (flop2)", "---"),
			Pair("---", ""),
			Pair("Reset System", ""),
			Pair("Return to Previous Menu", "")));
	EXPECT_TRUE(shows("File Manager"));
	EXPECT_TRUE(shows("floppydisk1 (flop1)"));

	// "Reset System" restarts the machine with what is mounted
	choose("Reset System");
	EXPECT_TRUE(h.machine().hard_reset_pending());
}

TEST_F(FileMenus, ChoosingAFileMountsItAndShowsItsPath)
{
	start();
	open_selector();
	ASSERT_NE(nullptr, top<ui::menu_file_selector>());
	// the directory is shown above the list
	EXPECT_TRUE(shows(disks()));

	choose("boot.img");
	// a floppy asks how to use it; the file is writable and its format saves
	ASSERT_NE(nullptr, top<ui::menu_select_rw>());
	EXPECT_THAT(entry_texts(), ElementsAre("Select access mode", "Read-only", "Read-write",
			"Read this image, write to another image", "Read this image, write to diff", "Return to Previous Menu"));
	choose("Read-write");
	h.frame();

	ui::menu_file_manager *const fm = top<ui::menu_file_manager>();
	ASSERT_NE(nullptr, fm);
	EXPECT_EQ(disks() + "/boot.img", drive(0).filename());
	EXPECT_THAT(entries(), Contains(Pair("floppydisk1 (flop1)", "boot.img")));
	// the same line stays selected, and the full path is shown below
	EXPECT_EQ("floppydisk1 (flop1)", selected_text());
	EXPECT_TRUE(shows(disks() + "/boot.img"));
}

TEST_F(FileMenus, SelectorListsSpecialEntriesDrivesAndTheFolderInNameOrder)
{
	start();
	open_selector();
	std::vector<std::pair<std::string, std::string>> const list = entries();
	EXPECT_THAT(list, ElementsAre(
			Pair("[empty slot]", ""),
			Pair("[create]", ""),
			Pair("[software list]", ""),
			Pair("/", "[DRIVE]"),
			Pair("..", "[DIR]"),
			Pair("a.dsk", "[FILE]"),
			Pair("b", "[DIR]"),
			Pair("boot.img", "[FILE]"),
			Pair("c.zip", "[DIR]"),
			Pair("Return to Previous Menu", "")));
	// the software list entry is the one selected first
	EXPECT_EQ("[software list]", selected_text());
	EXPECT_TRUE(shows("[DRIVE]"));

	// an archive is entered like a folder, and offers no creation inside it
	choose("c.zip");
	EXPECT_THAT(entry_texts(), ElementsAre("[empty slot]", "[software list]", "/", "..", "member.dsk", "other.img", "Return to Previous Menu"));
	EXPECT_EQ(disks() + "/c.zip", browse_directory());
	// a floppy format is identified from a host file only: a member of an
	// archive is reported and nothing mounts
	choose("member.dsk");
	h.frame();
	EXPECT_EQ(0u, vorn_ui_manager::popup_text().find("Error: ")) << vorn_ui_manager::popup_text();
	EXPECT_FALSE(drive(0).exists());
	EXPECT_NE(nullptr, top<ui::menu_file_manager>());
}

TEST_F(FileMenus, TypingSelectsTheClosestNameAndCancelClearsItFirst)
{
	start();
	open_selector();
	type(U'A');
	EXPECT_EQ("a.dsk", selected_text());
	EXPECT_EQ("A", vorn_ui_manager::popup_text());
	EXPECT_EQ("A", top<ui::menu_file_selector>()->typed_text());

	// Backspace to nothing ends the pop-up; "bo" goes on to boot.img, the
	// earliest of equal matches winning
	type(U'\b');
	EXPECT_FALSE(h.ui().popup_showing());
	type(U"bo");
	EXPECT_EQ("boot.img", selected_text());
	type(U"x");   // no longer a whole match: the longest prefix still wins
	EXPECT_EQ("boot.img", selected_text());

	// control characters are not typed
	type(U'\x01');
	EXPECT_EQ("box", top<ui::menu_file_selector>()->typed_text());

	// the first cancel clears the text and its pop-up, leaving no empty box
	// behind, the second closes the selector
	EXPECT_TRUE(h.ui().popup_showing());
	h.press(ITEM_ID_ESC);
	ASSERT_NE(nullptr, top<ui::menu_file_selector>());
	EXPECT_EQ("", top<ui::menu_file_selector>()->typed_text());
	EXPECT_FALSE(h.ui().popup_showing());
	std::filesystem::create_directories("ui_pictures");
	ASSERT_TRUE(h.save_png("ui_pictures/file_selector_type_ahead_cleared.png"));
	for (ui_test::item_dump const &item : h.items())
		EXPECT_FALSE(!item.line && (item.y0 > 0.8f) && (item.argb == h.ui().colors().background_color())) << "a pop-up box at " << item.y0;
	h.press(ITEM_ID_ESC);
	h.frame();
	EXPECT_EQ(nullptr, top<ui::menu_file_selector>());
	EXPECT_NE(nullptr, top<ui::menu_file_manager>());
}

TEST_F(FileMenus, UnreadableFoldersAreReportedAndTheListStays)
{
	start();
	open_selector();
	// the folder vanishes after it was listed
	std::filesystem::remove_all(files.file("disks/b"));
	choose("b");
	EXPECT_EQ("Error accessing " + disks() + "/b", vorn_ui_manager::popup_text());
	EXPECT_NE(nullptr, top<ui::menu_file_selector>());
	EXPECT_EQ(disks(), browse_directory());

	// a shown folder that cannot be listed leaves the special entries and
	// drives, without "[create]"
	ui::menu::global_state &menus = h.menus();
	menus.pop_menu();
	std::string directory = files.file("missing");
	std::string file;
	s32 result = -1;
	open<ui::menu_file_selector>(directory, file, true, true, true, result);
	EXPECT_THAT(entry_texts(), ElementsAre("[empty slot]", "[software list]", "/", "Return to Previous Menu"));
}

// a tape inside a ZIP or a 7-Zip archive is listed under the archive and
// mounts from it
TEST_F(FileMenus, ATapeMountsFromInsideAZipOrSevenZipArchive)
{
	files.write("tapes/pack/tape.wav", ui_test::silent_wav(1000, 2));
	std::string const pack = files.file("tapes/pack");
	ASSERT_EQ(0, std::system(("cd '" + pack + "' && zip -q ../t.zip tape.wav && 7zz a -bd -y ../t.7z tape.wav > /dev/null").c_str()));
	std::filesystem::remove_all(pack);
	start();
	for (char const *archive : { "t.zip", "t.7z" })
	{
		h.menus().clear_stack();
		deck().unload();
		open<ui::menu_file_manager>(nullptr);
		deck().set_working_directory(files.file("tapes"));
		choose("cassette (cass)");
		h.frame();
		EXPECT_THAT(entries(), Contains(Pair(archive, "[DIR]")));
		choose(archive);
		h.frame();
		// inside an archive: no "[create]" (and a deck has no software list)
		EXPECT_THAT(entry_texts(), ElementsAre("[empty slot]", "/", "..", "tape.wav", "Return to Previous Menu")) << archive;
		choose("tape.wav");
		h.frame();
		EXPECT_TRUE(deck().exists()) << archive;
		EXPECT_EQ(files.file("tapes") + "/" + archive + "/tape.wav", deck().filename());
		EXPECT_NE(nullptr, top<ui::menu_file_manager>());
	}
}

// a file named like an archive that is none, or is cut short, lists as a
// folder and cannot be entered
TEST_F(FileMenus, ADamagedArchiveCannotBeEntered)
{
	files.write("disks/fake.zip", "not an archive");
	files.write("disks/fake.7z", "7z\xbc\xaf\x27\x1c");
	std::string const zip = files.read("disks/c.zip");
	files.write("disks/short.zip", zip.substr(0, zip.size() / 2));
	start();
	open_selector();
	for (char const *name : { "fake.zip", "fake.7z", "short.zip" })
	{
		EXPECT_THAT(entries(), Contains(Pair(name, "[DIR]")));
		choose(name);
		h.frame();
		EXPECT_EQ("Error accessing " + disks() + "/" + name, vorn_ui_manager::popup_text()) << name;
		EXPECT_EQ(disks(), browse_directory());
	}
}

// names with control characters or that are not UTF-8 are listed as they
// stand among the others, and the type-ahead still finds a plain name
TEST_F(FileMenus, OddFileNamesAreListed)
{
	files.write("odd/a\x01b.dsk", "x");
	files.write("odd/\xff\xfe.dsk", "x");
	files.write("odd/\xc3.dsk", "x");
	files.write("odd/plain.dsk", "x");
	start();
	open<ui::menu_file_manager>(nullptr);
	drive(0).set_working_directory(files.file("odd"));
	choose(ui::menu_file_manager::describe_image(drive(0)).first);
	h.frame();
	std::vector<std::string> const texts = entry_texts();
	for (char const *name : { "a\x01b.dsk", "\xff\xfe.dsk", "\xc3.dsk", "plain.dsk" })
		EXPECT_THAT(texts, Contains(name));
	type(U"pl");
	EXPECT_EQ("plain.dsk", selected_text());
}

TEST(FileSelectorHelpers, PathHeaderComponents)
{
	struct { char const *path; std::size_t start, count; char const *prefix; std::size_t hl_start, hl_count; } const cases[] =
	{
		{ "/home/user/disks", 6, 1, "/home/user/", 6, 4 },    // "user": its folder
		{ "/home/user/disks", 1, 2, "/home/", 1, 4 },         // "ho" inside "home"
		{ "/home/user/disks", 12, 1, "", 11, 5 },             // the last component highlights only
		{ "/home/user/disks", 0, 1, "/", 0, 1 },              // the root lists "/"
		{ "/home/user/disks", 5, 1, "", 0, 0 },               // a separator is nothing
		{ "/", 0, 1, "", 0, 0 },                              // the root shown now
		{ "disks", 0, 2, "", 0, 5 },                          // one component, no separator
		{ "/a", 9, 1, "", 0, 0 },                             // past the end
	};
	for (auto const &c : cases)
	{
		ui::path_component const got = ui::path_component_at(c.path, c.start, c.count);
		EXPECT_EQ(c.prefix, got.prefix) << c.path << " " << c.start;
		EXPECT_EQ(c.hl_start, got.highlight_start) << c.path << " " << c.start;
		EXPECT_EQ(c.hl_count, got.highlight_count) << c.path << " " << c.start;
	}
}

TEST(FileSelectorHelpers, TypeAheadAndNameOrder)
{
	EXPECT_EQ(2u, ui::type_ahead_match_length("Boot.img", "bOx"));
	EXPECT_EQ(0u, ui::type_ahead_match_length("a", ""));
	EXPECT_EQ(1u, ui::type_ahead_match_length("a", "ab"));
	// UTF-16 code units: an upper-case letter before a lower-case one, and
	// a character above U+FFFF (a surrogate pair) before U+FFFD
	EXPECT_TRUE(ui::name_order_less(ui::name_order_key("Zeta"), ui::name_order_key("alpha")));
	EXPECT_TRUE(ui::name_order_less(ui::name_order_key("\xf0\x9f\x98\x80"), ui::name_order_key("\xef\xbf\xbd")));
	std::string text = "a\xc3\xa9";
	EXPECT_TRUE(ui::erase_last_utf8_char(text));
	EXPECT_EQ("a", text);
	text = "\x80\x80";
	EXPECT_TRUE(ui::erase_last_utf8_char(text));
	EXPECT_EQ("\x80", text);
	text.clear();
	EXPECT_FALSE(ui::erase_last_utf8_char(text));
}

TEST_F(FileMenus, EmptySlotUnmounts)
{
	start();
	ASSERT_EQ(IMAGE_INIT_PASS, drive(0).load(disks() + "/boot.img"));
	open<ui::menu_file_manager>(nullptr);
	choose("floppydisk1 (flop1)");
	h.frame();
	// the selector opens on the mounted file's folder; a full path names
	// no entry, so the software list entry is selected
	EXPECT_EQ("[software list]", selected_text());
	EXPECT_TRUE(shows(disks()));
	choose("[empty slot]");
	h.frame();
	EXPECT_FALSE(drive(0).exists());
	EXPECT_THAT(entries(), Contains(Pair("floppydisk1 (flop1)", "---")));
}

TEST(NewImageName, Validity)
{
	struct { char const *name; bool valid; } const cases[] =
	{
		{ "disk", false }, { "disk.", false }, { "", false }, { ".", false },
		{ "disk.img", true }, { ".img", true }, { "a.b.", true }, { "x.y", true },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.valid, ui::new_image_name_valid(c.name)) << c.name;
}

TEST_F(FileMenus, NameEntryRefusesNamesWithoutExtensionAndForbiddenCharacters)
{
	start();
	std::string directory = disks(), file;
	bool accepted = false;
	ui::menu_file_create &create = open<ui::menu_file_create>(directory, file, accepted);
	EXPECT_TRUE(accepted);
	EXPECT_THAT(entry_texts(), ElementsAre("New Image Name:", "---", "Create", "Return to Previous Menu"));
	EXPECT_TRUE(shows(disks()));

	// the name entry takes only what a file name may hold
	type(U"di/:\\*?\"<>|sk");
	EXPECT_EQ("disk", create.name_text());
	choose("Create");
	EXPECT_EQ("Please enter a file extension too", vorn_ui_manager::popup_text());
	EXPECT_EQ(&create, h.top_menu());

	select("New Image Name:");
	type(U'.');
	choose("Create");
	EXPECT_EQ(&create, h.top_menu());   // "disk." has nothing after its dot

	select("New Image Name:");
	type(U"img");
	EXPECT_EQ("disk.img", create.name_text());
	EXPECT_THAT(entries(), Contains(Pair("New Image Name:", "disk.img")));
	choose("Create");
	h.frame();
	EXPECT_EQ("disk.img", file);
	EXPECT_TRUE(accepted);
}

// a paste (shift and scroll lock) into the name and into the type-ahead
// keeps what may be typed: no separators, wildcards or controls, and no
// bytes that are not UTF-8
TEST_F(FileMenus, PastedNamesKeepWhatMayBeTyped)
{
	start();
	auto paste = [this] (std::string const &text)
	{
		h.osd.clipboard = text;
		h.hold(ITEM_ID_LSHIFT);
		h.press(ITEM_ID_SCRLOCK);
		h.hold(ITEM_ID_LSHIFT, false);
		h.frame();
	};

	std::string directory = disks(), file;
	bool accepted = false;
	ui::menu_file_create &create = open<ui::menu_file_create>(directory, file, accepted);
	select("New Image Name:");
	paste("my/di\\sk\x01\xff:*.img\n");
	EXPECT_EQ("mydisk.img", create.name_text());

	h.menus().clear_stack();
	open_selector();
	paste("\x80" "bo\x07");
	EXPECT_EQ("bo", top<ui::menu_file_selector>()->typed_text());
	EXPECT_EQ("boot.img", selected_text());
}

TEST_F(FileMenus, OverwriteQuestionAndCancelledName)
{
	start();
	bool accepted = true;
	open<ui::menu_confirm_save_as>(accepted);
	EXPECT_FALSE(accepted);
	EXPECT_THAT(entry_texts(), ElementsAre("File Already Exists - Override?", "---", "No", "Yes", "Return to Previous Menu"));
	choose("No");
	EXPECT_FALSE(accepted);

	open<ui::menu_confirm_save_as>(accepted);
	choose("Yes");
	EXPECT_TRUE(accepted);

	open<ui::menu_confirm_save_as>(accepted);
	h.press(ITEM_ID_ESC);
	EXPECT_FALSE(accepted);

	std::string directory = disks(), file = "x.img";
	open<ui::menu_file_create>(directory, file, accepted);
	h.press(ITEM_ID_ESC);
	EXPECT_FALSE(accepted);
}

TEST_F(FileMenus, CreatingOverAFileAsksAndOverAFolderRefuses)
{
	start();
	open_selector();
	choose("[create]");
	ASSERT_NE(nullptr, top<ui::menu_file_create>());
	select("New Image Name:");
	type(U"a.dsk");
	choose("Create");
	h.frame();
	// a.dsk exists: the question, and "No" goes back to the selector
	ASSERT_NE(nullptr, top<ui::menu_confirm_save_as>());
	choose("No");
	h.frame();
	ASSERT_NE(nullptr, top<ui::menu_file_selector>());

	// a folder of that name is refused for five seconds
	choose("[create]");
	select("New Image Name:");
	type(U"\b\b\b\b\bb");
	files.write("disks/b.d/x", "");
	type(U".d");
	choose("Create");
	h.frame();
	EXPECT_EQ("Cannot save over directory", vorn_ui_manager::popup_text());
	ASSERT_NE(nullptr, top<ui::menu_file_selector>());
	h.frame(4 * 60);
	EXPECT_TRUE(h.ui().popup_showing());
	h.frame(2 * 60);
	EXPECT_FALSE(h.ui().popup_showing());
}

TEST_F(FileMenus, FloppyCreationOffersMatchingFormatsFirstAndSkipsASingleContent)
{
	start();
	open_selector();
	choose("[create]");
	select("New Image Name:");
	type(U"new.img");
	choose("Create");
	h.frame();

	// the formats that save, those of the name's extension first
	ASSERT_NE(nullptr, top<ui::menu_select_format>());
	std::vector<std::string> expected{ "Select image format" };
	std::vector<floppy_image_format_t const *> saving;
	for (floppy_image_format_t const *f : drive(0).get_formats())
		if (f->supports_save() && f->has_extension("new.img"))
			expected.push_back(f->description());
	std::size_t const matching = expected.size() - 1;
	for (floppy_image_format_t const *f : drive(0).get_formats())
		if (f->supports_save() && !f->has_extension("new.img"))
			expected.push_back(f->description());
	ASSERT_EQ(1u, matching);
	ASSERT_GT(expected.size(), 2u);
	expected.insert(expected.begin() + 2, "---");   // the separator after the matching ones
	expected.push_back("Return to Previous Menu");
	EXPECT_EQ(expected, entry_texts());
	EXPECT_EQ("NABU PC CPM Disk Image", expected[1]);

	// the drive offers one initial content: no content menu
	ASSERT_EQ(1u, drive(0).get_fs_choices().size());
	choose("NABU PC CPM Disk Image");
	h.frame();
	EXPECT_NE(nullptr, top<ui::menu_file_manager>());
	EXPECT_EQ(disks() + "/new.img", drive(0).filename());
	EXPECT_TRUE(drive(0).is_created());
	EXPECT_TRUE(files.exists("disks/new.img"));
}

TEST_F(FileMenus, InitialContentChoiceTellsTheFirstFromACancel)
{
	start();
	floppy_image_device::fs_choice const blank{ nullptr, nullptr, 0, "blank", 1, "Blank disk" };
	floppy_image_device::fs_choice const other{ nullptr, nullptr, 0, "other", 2, "Other disk" };
	s32 result = -1;
	open<ui::menu_select_floppy_init>(std::vector<floppy_image_device::fs_choice const *>{ &blank, &other }, result);
	EXPECT_THAT(entries(), ElementsAre(Pair("Select initial contents", ""), Pair("Blank disk", "blank"), Pair("Other disk", "other"), Pair("Return to Previous Menu", "")));
	choose("Blank disk");
	EXPECT_EQ(0, result);

	result = -1;
	open<ui::menu_select_floppy_init>(std::vector<floppy_image_device::fs_choice const *>{ &blank, &other }, result);
	h.press(ITEM_ID_ESC);
	EXPECT_EQ(-1, result);
	open<ui::menu_select_floppy_init>(std::vector<floppy_image_device::fs_choice const *>{ &blank, &other }, result);
	choose("Other disk");
	EXPECT_EQ(1, result);
}

TEST_F(FileMenus, FloppyAccessModes)
{
	start();
	// read-only: mounted, and nothing is written back
	open_selector();
	choose("boot.img");
	choose("Read-only");
	h.frame();
	EXPECT_EQ(disks() + "/boot.img", drive(0).filename());
	// with no save format a commit leaves the file as it is now; drive 2
	// mounted read-write writes its disk back over the same change
	files.write("disks/boot.img", std::string(NABU_SSDD_SIZE, 'x'));
	drive(0).commit_image();
	EXPECT_EQ(std::string(NABU_SSDD_SIZE, 'x'), files.read("disks/boot.img"));
	h.menus().clear_stack();
	files.write("disks/boot.img", std::string(NABU_SSDD_SIZE, '\xe5'));
	open_selector(1);
	choose("boot.img");
	choose("Read-write");
	h.frame();
	files.write("disks/boot.img", std::string(NABU_SSDD_SIZE, 'x'));
	drive(1).commit_image();
	EXPECT_EQ(std::string(NABU_SSDD_SIZE, '\xe5'), files.read("disks/boot.img"));
	drive(1).unload();

	// a diff is not offered yet
	h.menus().clear_stack();
	open_selector(1);
	choose("boot.img");
	choose("Read this image, write to diff");
	h.frame();
	EXPECT_EQ("Sorry, diffs are not supported yet\n", vorn_ui_manager::popup_text());
	EXPECT_FALSE(drive(1).exists());

	// a file the format cannot save is offered no read-write
	h.menus().clear_stack();
	files.write("disks/ro.img", std::string(NABU_SSDD_SIZE, '\0'));
	std::filesystem::permissions(files.file("disks/ro.img"), std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
	open_selector(1);
	choose("ro.img");
	ASSERT_NE(nullptr, top<ui::menu_select_rw>());
	bool const writable_anyway = std::system(("test -w '" + files.file("disks/ro.img") + "'").c_str()) == 0;
	if (!writable_anyway)
	{
		EXPECT_THAT(entry_texts(), ElementsAre("Select access mode", "Read-only", "Read this image, write to another image", "Read this image, write to diff", "Return to Previous Menu"));
	}

	// a file no format recognises is reported with the reason a load gives,
	// also after a load that failed for another reason
	h.menus().clear_stack();
	open_selector(1);
	choose("a.dsk");
	h.frame();
	EXPECT_EQ("Error: Unable to identify the image format\n", vorn_ui_manager::popup_text());
	EXPECT_FALSE(drive(1).exists());
	EXPECT_NE(IMAGE_INIT_PASS, drive(1).load(files.file("disks/missing.img")));
	EXPECT_NE("", drive(1).error_text());
	h.menus().clear_stack();
	open_selector(1);
	choose("a.dsk");
	h.frame();
	EXPECT_EQ("Error: Unable to identify the image format\n", vorn_ui_manager::popup_text());
	EXPECT_FALSE(drive(1).exists());
}

TEST_F(FileMenus, WritingToAnotherFileMountsTheSourceWithTheTargetOpen)
{
	start();
	open_selector();
	choose("boot.img");
	choose("Read this image, write to another image");
	ASSERT_NE(nullptr, top<ui::menu_file_create>());
	select("New Image Name:");
	type(U"\b\b\b\b\b\b\b\bcopy.img");
	choose("Create");
	h.frame();
	ASSERT_NE(nullptr, top<ui::menu_select_format>());
	choose("NABU PC CPM Disk Image");
	h.frame();
	// boot.img is read; the drive now writes to copy.img
	EXPECT_EQ(disks() + "/copy.img", drive(0).filename());
	EXPECT_NE(nullptr, drive(0).get_image());
	EXPECT_FALSE(drive(0).is_readonly());
	EXPECT_TRUE(files.exists("disks/copy.img"));
	EXPECT_EQ(std::string(NABU_SSDD_SIZE, '\xe5'), files.read("disks/boot.img"));
}

TEST_F(FileMenus, BackAtTheSelectorACreateMakesABlankImage)
{
	start();
	open_selector();
	choose("boot.img");
	// the access question is cancelled: back to the selector
	h.press(ITEM_ID_ESC);
	h.frame();
	ASSERT_NE(nullptr, top<ui::menu_file_selector>());
	ui::menu_control_floppy_image *const control = dynamic_cast<ui::menu_control_floppy_image *>(h.top_menu()->parent());
	ASSERT_NE(nullptr, control);
	EXPECT_EQ("", control->source_path());

	choose("[create]");
	select("New Image Name:");
	type(U"\b\b\b\b\b\b\b\bblank.img");
	choose("Create");
	h.frame();
	choose("NABU PC CPM Disk Image");
	h.frame();
	// a new image, not boot.img under another name
	EXPECT_EQ(disks() + "/blank.img", drive(0).filename());
	EXPECT_TRUE(drive(0).is_created());
}

TEST_F(FileMenus, APlainFileThatFailsToLoadIsReported)
{
	files.write("tapes/bad.wav", "not a tape");
	start();
	deck().set_working_directory(files.file("tapes"));
	open<ui::menu_file_manager>(nullptr);
	choose("cassette (cass)");
	h.frame();
	// a cassette has no software list interface here and cannot be created
	// by name only when the device says so
	choose("bad.wav");
	h.frame();
	EXPECT_EQ(0u, vorn_ui_manager::popup_text().find("Error: ")) << vorn_ui_manager::popup_text();
	EXPECT_FALSE(deck().exists());
	EXPECT_NE(nullptr, top<ui::menu_file_manager>());
}


//**************************************************************************
//  SOFTWARE LISTS
//**************************************************************************

class SoftwareMenus : public media_fixture
{
protected:
	SoftwareMenus()
	{
		files.write("hash/demo.xml",
				"<softwarelist name=\"demo\" description=\"Demo disks\">\n"
				"  <software name=\"zork\"><description>Adventure</description><year>1984</year><publisher>A</publisher>\n"
				"    <part name=\"flop1\" interface=\"floppy_5_25\"><feature name=\"part_id\" value=\"Boot disk\"/>"
				"<dataarea name=\"flop\" size=\"204800\"><rom name=\"zork1.img\" size=\"204800\" crc=\"5393ef6f\" sha1=\"492aad5fd1edb12cccddfa375cb6628534ad4499\"/></dataarea></part>\n"
				"    <part name=\"flop2\" interface=\"floppy_5_25\"><dataarea name=\"flop\" size=\"9\"><rom name=\"zork2.img\" size=\"9\" crc=\"cbf43926\" sha1=\"f7c3bc1d808e04732adf679965ccc34ca7ae3441\"/></dataarea></part>\n"
				"  </software>\n"
				"  <software name=\"basic\"><description>Basic</description><year>1984</year><publisher>B</publisher>\n"
				"    <part name=\"flop1\" interface=\"floppy_5_25\"><dataarea name=\"flop\" size=\"9\"><rom name=\"basic.img\" size=\"9\" crc=\"cbf43926\" sha1=\"f7c3bc1d808e04732adf679965ccc34ca7ae3441\"/></dataarea></part>\n"
				"  </software>\n"
				"  <software name=\"single\"><description>Single disk</description><year>1985</year><publisher>D</publisher>\n"
				"    <part name=\"flop1\" interface=\"floppy_5_25\"><dataarea name=\"flop\" size=\"204800\"><rom name=\"single.img\" size=\"204800\" crc=\"5393ef6f\" sha1=\"492aad5fd1edb12cccddfa375cb6628534ad4499\"/></dataarea></part>\n"
				"  </software>\n"
				"  <software name=\"aardvark\"><description>Zoo</description><year>1984</year><publisher>C</publisher>\n"
				"    <part name=\"cass\" interface=\"cass\"><dataarea name=\"cass\" size=\"9\"><rom name=\"a.wav\" size=\"9\" crc=\"cbf43926\" sha1=\"f7c3bc1d808e04732adf679965ccc34ca7ae3441\"/></dataarea></part>\n"
				"  </software>\n"
				"</softwarelist>\n");
	}
};

TEST_F(SoftwareMenus, ListItemAndPartChoice)
{
	start();
	software_list_device *chosen = nullptr;
	open<ui::menu_software>(drive(0).softlist_interface_name(), chosen);
	EXPECT_THAT(entry_texts(), ElementsAre("Demo disks", "---", "Return to Previous Menu"));   // the related list is empty
	choose("Demo disks");
	ASSERT_NE(nullptr, chosen);

	// the item list: by description; the tape-only item is not offered
	std::string name;
	ui::menu_software_list &list = open<ui::menu_software_list>(chosen, drive(0).softlist_interface_name(), name);
	EXPECT_THAT(entries(), ElementsAre(Pair("Switch Item Ordering", ""), Pair("Adventure", "zork"), Pair("Basic", "basic"), Pair("Single disk", "single"),
			Pair("---", ""), Pair("Return to Previous Menu", "")));
	select("Basic");
	choose("Switch Item Ordering");
	EXPECT_TRUE(list.by_short_name());
	EXPECT_EQ("Switched Order: entries now ordered by shortname", vorn_ui_manager::popup_text());
	EXPECT_THAT(entry_texts(), ElementsAre("Switch Item Ordering", "Basic", "Single disk", "Adventure", "---", "Return to Previous Menu"));
	choose("Switch Item Ordering");
	EXPECT_EQ("Switched Order: entries now ordered by description", vorn_ui_manager::popup_text());

	// type-ahead by description; in short-name order punctuation is ignored
	type(U"ba");
	EXPECT_EQ("Basic", selected_text());
	h.press(ITEM_ID_ESC);
	EXPECT_EQ("", list.typed_text());
	EXPECT_EQ(&list, h.top_menu());
	choose("Switch Item Ordering");
	type(U"z.!");
	EXPECT_EQ("z", list.typed_text());
	EXPECT_EQ("Adventure", selected_text());

	choose("Adventure");
	EXPECT_EQ("zork", name);

	// two parts fit: the part menu shows their part_id
	software_item const *const item = chosen->find_item("zork");
	ASSERT_NE(nullptr, item);
	software_part_info const *part = nullptr;
	s32 result = -1;
	open<ui::menu_software_parts>(item, drive(0).softlist_interface_name(), part, true, result);
	EXPECT_THAT(entries(), ElementsAre(Pair("[empty slot]", ""), Pair("[file manager]", ""), Pair("[software list]", ""),
			Pair("zork", "flop1 (Boot disk)"), Pair("zork", "flop2"), Pair("---", ""), Pair("Return to Previous Menu", "")));
	h.top_menu()->set_selected_index(4);
	h.press(ITEM_ID_ENTER);
	EXPECT_EQ(ui::SOFTWARE_PARTS_PART, result);
	ASSERT_NE(nullptr, part);
	EXPECT_EQ("flop2", part->name());
}

TEST_F(SoftwareMenus, RelatedListsComeLastAndTheFilterRulesOutItems)
{
	auto const item = [] (char const *name, char const *description, char const *interface, char const *features)
	{
		return std::string("<software name=\"") + name + "\"><description>" + description + "</description><year>1985</year><publisher>R</publisher>"
				"<part name=\"flop1\" interface=\"" + interface + "\">" + features + "<dataarea name=\"flop\" size=\"1\"><rom name=\"x.img\" size=\"1\" crc=\"00000000\"/></dataarea></part></software>\n";
	};
	files.write("hash/related.xml", "<softwarelist name=\"related\" description=\"Related disks\">\n"
			+ item("ntsc", "For NTSC", "floppy_5_25", "<feature name=\"compatibility\" value=\"NTSC,PAL\"/>")
			+ item("pal", "For PAL only", "floppy_5_25", "<feature name=\"compatibility\" value=\"PAL\"/>")
			+ item("notntsc", "Not for NTSC", "floppy_5_25", "<feature name=\"incompatibility\" value=\"NTSC\"/>")
			+ item("any", "Anywhere", "floppy_5_25", "")
			+ "</softwarelist>\n");
	start();
	software_list_device *chosen = nullptr;
	open<ui::menu_software>(drive(0).softlist_interface_name(), chosen);
	EXPECT_THAT(entry_texts(), ElementsAre("Demo disks", "[compatible lists]", "Related disks", "---", "Return to Previous Menu"));
	// the heading cannot be chosen
	EXPECT_EQ(u32(ui::FLAG_DISABLE), h.top_menu()->items()[1].flags);

	// nothing fits a cassette: only the separator
	open<ui::menu_software>(deck().softlist_interface_name(), chosen);
	EXPECT_THAT(entry_texts(), ElementsAre("---", "Return to Previous Menu"));

	std::string name;
	open<ui::menu_software_list>(h.machine().root_device().subdevice<software_list_device>("related"), drive(0).softlist_interface_name(), name);
	EXPECT_THAT(entry_texts(), ElementsAre("Switch Item Ordering", "Anywhere", "For NTSC", "---", "Return to Previous Menu"));
}

TEST_F(SoftwareMenus, MissingFilesAreReportedAndPresentOnesMount)
{
	start();
	drive(0).set_working_directory(files.path());
	open<ui::menu_file_manager>(nullptr);
	choose("floppydisk1 (flop1)");
	h.frame();
	choose("[software list]");
	h.frame();
	choose("Demo disks");
	h.frame();
	choose("Basic");
	h.frame();
	// basic.img is nowhere: the audit stops the load and the item list
	// comes back
	EXPECT_EQ("The software selected is missing one or more required ROM or CHD images.\nPlease acquire the correct files or select a different one.",
			vorn_ui_manager::popup_text());
	EXPECT_NE(nullptr, top<ui::menu_software_list>());
	EXPECT_FALSE(drive(0).exists());

	// cancelling the item list returns to the list choice, cancelling that
	// closes the image control
	h.press(ITEM_ID_ESC);
	h.frame();
	EXPECT_NE(nullptr, top<ui::menu_software>());
	h.press(ITEM_ID_ESC);
	h.frame();
	EXPECT_NE(nullptr, top<ui::menu_file_manager>());
}

TEST_F(SoftwareMenus, AnItemWhoseFilesArePresentMountsWithoutAPartMenu)
{
	files.write("roms/demo/single/single.img", std::string(NABU_SSDD_SIZE, '\xe5'));
	start();
	drive(1).set_working_directory(files.path());
	open<ui::menu_file_manager>(nullptr);
	choose("floppydisk2 (flop2)");
	h.frame();
	choose("[software list]");
	h.frame();
	choose("Demo disks");
	h.frame();
	devtest::output_capture quiet;
	choose("Single disk");
	h.frame();
	ASSERT_NE(nullptr, top<ui::menu_file_manager>());
	EXPECT_TRUE(drive(1).loaded_through_softlist());
	EXPECT_THAT(entries(), Contains(Pair("floppydisk2 (flop2)", "single (flop1)")));
}

TEST_F(SoftwareMenus, FileManagerShowsThePartOfASoftwareItem)
{
	start();
	files.write("roms/demo/zork/zork1.img", std::string(NABU_SSDD_SIZE, '\xe5'));
	devtest::output_capture quiet;
	ASSERT_EQ(IMAGE_INIT_PASS, drive(0).load_software("demo:zork:flop1"));
	auto const [text, subtext] = ui::menu_file_manager::describe_image(drive(0));
	EXPECT_EQ("floppydisk1 (flop1)", text);
	EXPECT_EQ("zork (flop1: Boot disk)", subtext);

	// an image from a list opens on its part menu with the extra choices
	open<ui::menu_file_manager>(nullptr);
	choose("floppydisk1 (flop1)");
	h.frame();
	EXPECT_THAT(entry_texts(), ElementsAre("[empty slot]", "[file manager]", "[software list]", "zork", "zork", "---", "Return to Previous Menu"));
	choose("[file manager]");
	h.frame();
	EXPECT_NE(nullptr, top<ui::menu_file_selector>());
}

TEST_F(SoftwareMenus, FavouritesOfTheRunningSystem)
{
	std::string const rom = "<dataarea name=\"flop\" size=\"204800\"><rom name=\"d.img\" size=\"204800\" crc=\"5393ef6f\" sha1=\"492aad5fd1edb12cccddfa375cb6628534ad4499\"/></dataarea>";
	files.write("hash/demo.xml",
			"<softwarelist name=\"demo\" description=\"Demo disks\">\n"
			"  <software name=\"orig\"><description>Original</description><year>1984</year><publisher>A</publisher>\n"
			"    <part name=\"flop1\" interface=\"floppy_5_25\">" + rom + "</part></software>\n"
			"  <software name=\"copy\" cloneof=\"orig\"><description>Copy</description><year>1985</year><publisher>B</publisher>\n"
			"    <part name=\"flop1\" interface=\"floppy_5_25\">" + rom + "</part></software>\n"
			"</softwarelist>\n");
	files.write("roms/demo/orig/d.img", std::string(NABU_SSDD_SIZE, '\xe5'));
	files.write("roms/demo/copy/d.img", std::string(NABU_SSDD_SIZE, '\xe5'));
	start();
	ui_options ui;
	ui.assign_value("ui_path", files.file("ui"), OPTION_PRIORITY_CMDLINE);
	favorites_store store(ui);

	// nothing mounted from a list: the system itself
	store.add_running_system(h.machine());
	EXPECT_TRUE(store.contains_system(ui_test::media_system()));
	EXPECT_TRUE(store.is_running_system_favorite(h.machine()));
	store.remove_running_system(h.machine());
	EXPECT_TRUE(store.entries().empty());

	devtest::output_capture quiet;
	ASSERT_EQ(IMAGE_INIT_PASS, drive(0).load_software("demo:copy:flop1"));
	ASSERT_EQ(IMAGE_INIT_PASS, drive(1).load_software("demo:orig:flop1"));
	EXPECT_FALSE(store.is_running_system_favorite(h.machine()));

	// one entry per drive, the clone's with its parent's title
	store.add_running_system(h.machine());
	ASSERT_EQ(2U, store.entries().size());
	EXPECT_FALSE(store.contains_system(ui_test::media_system()));
	EXPECT_TRUE(store.is_running_system_favorite(h.machine()));
	ui_software_info const &copy = *store.entries().begin();
	EXPECT_EQ("copy", copy.shortname);
	EXPECT_EQ("orig", copy.parentname);
	EXPECT_EQ("Original", copy.parentlongname);
	EXPECT_EQ("demo", copy.listname);
	EXPECT_EQ("flop1", copy.part);
	EXPECT_EQ("floppydisk1", copy.instance);
	EXPECT_EQ(&ui_test::media_system(), copy.driver);
	EXPECT_TRUE(copy.available);
	EXPECT_EQ(0, copy.startempty);

	// removing takes the first drive's entry only
	store.remove_running_system(h.machine());
	ASSERT_EQ(1U, store.entries().size());
	EXPECT_EQ("orig", store.entries().begin()->shortname);
	EXPECT_TRUE(store.is_running_system_favorite(h.machine()));
	store.remove_running_system(h.machine());
	EXPECT_TRUE(store.entries().empty());
	EXPECT_FALSE(store.is_running_system_favorite(h.machine()));
}

} // anonymous namespace
