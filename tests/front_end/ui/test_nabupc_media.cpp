// The file manager of the NABU PC with the floppy card in its first option
// slot: the images of the machine under the devices that own them, empty
// but for the network stream, with "Reset System" last; and the file
// selector of a drive, which offers the system's floppy software list.
// Pictures of both are written for a person to look at.

#include "ui_harness.h"

#include "filemngr.h"
#include "filesel.h"
#include "statemenu.h"

#include "device/device.h"
#include "media/diimage.h"
#include "runtime/schedule.h"

#include "nabu/nabupc.h"

#include "osd/scratch_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// the NABU PC with the floppy card in its first option slot, its network
// stream going to a file
void start_with_floppy_card(ui_test::ui_harness &h, vorn_test::scratch_folder &roms)
{
	roms.write("nabupc/nabupc-u53-90020060-reva-2732.bin", std::string(0x1000, '\0'));
	h.options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
	h.options.select_system(&driver_nabupc);
	h.options.slot_option_by_name("option1")->specify("fdc");
	h.options.reevaluate_slot_and_image_options();
	// the network adapter's stream goes to a file, not to a socket
	roms.write("stream.bin", "");
	h.options.image_option_by_name("bitbanger").assign_value(roms.file("stream.bin"));
	ASSERT_NO_THROW(h.start(driver_nabupc));
}

int index_starting(ui::menu const &menu, std::string const &start)
{
	for (int i = 0; i < menu.item_count(); ++i)
		if (menu.items()[i].text.rfind(start, 0) == 0)
			return i;
	return -1;
}

TEST(NabupcMedia, FileManagerWithTheFloppyCard)
{
	vorn_test::scratch_folder roms;
	ui_test::ui_harness h;
	start_with_floppy_card(h, roms);

	ui::menu::push_new_menu<ui::menu_file_manager>(h.ui(), h.container(), nullptr);
	h.ui().activate_menu_ui();
	h.frame();

	std::vector<menu_entry> const &items = h.top_menu()->items();
	ASSERT_GE(items.size(), 4u);
	// headings and image lines; every image is empty, each under a heading
	bool heading_before = false;
	int floppies = 0;
	for (std::size_t i = 0; i + 3 < items.size(); ++i)
	{
		menu_entry const &e = items[i];
		if (e.flags & ui::FLAG_HEADING)
		{
			EXPECT_EQ(0u, e.text.find("[root:")) << e.text;
			heading_before = true;
			continue;
		}
		EXPECT_TRUE(heading_before) << e.text;
		EXPECT_EQ((e.text.rfind("bitbanger", 0) == 0) ? "stream.bin" : "---", e.subtext) << e.text;
		EXPECT_NE(std::string::npos, e.text.find(" (")) << e.text;
		if (e.text.rfind("floppydisk", 0) == 0)
			++floppies;
	}
	EXPECT_GE(floppies, 1);
	EXPECT_EQ("Reset System", items[items.size() - 2].text);

	std::filesystem::create_directories("ui_pictures");
	h.frame();
	EXPECT_TRUE(h.save_png("ui_pictures/nabupc_file_manager.png"));

	// a drive's selector offers the software list
	for (std::size_t i = 0; i < items.size(); ++i)
	{
		if (items[i].text.rfind("floppydisk1", 0) == 0)
		{
			h.top_menu()->set_selected_index(int(i));
			h.press(ITEM_ID_ENTER);
			break;
		}
	}
	h.frame();
	ASSERT_NE(nullptr, dynamic_cast<ui::menu_file_selector *>(h.top_menu()));
	std::vector<std::string> texts;
	for (menu_entry const &e : h.top_menu()->items())
		texts.push_back(e.text);
	EXPECT_THAT(texts, ::testing::Contains("[software list]"));
	EXPECT_THAT(texts, ::testing::Contains("[create]"));
	EXPECT_TRUE(h.save_png("ui_pictures/nabupc_file_selector.png"));
}

// a disk chosen in the file manager mounts on the card's first drive, and
// its full path shows under the list
TEST(NabupcMedia, ADiskChosenMountsAndShowsItsPath)
{
	vorn_test::scratch_folder roms;
	ui_test::ui_harness h;
	start_with_floppy_card(h, roms);
	roms.write("disks/boot.img", std::string(204'800, '\xe5'));
	device_image_interface *drive = nullptr;
	visit_devices(h.machine().root_device(), [&drive] (device_t &device)
	{
		device_image_interface *image = nullptr;
		if (!drive && device.interface(image) && (image->instance_name() == "floppydisk1"))
			drive = image;
	});
	ASSERT_NE(nullptr, drive);
	drive->set_working_directory(roms.file("disks"));

	ui::menu::push_new_menu<ui::menu_file_manager>(h.ui(), h.container(), nullptr);
	h.ui().activate_menu_ui();
	h.frame();
	ui::menu *const manager = h.top_menu();
	manager->set_selected_index(index_starting(*manager, "floppydisk1 ("));
	h.press(ITEM_ID_ENTER);
	h.frame();
	ui::menu &selector = *h.top_menu();
	selector.set_selected_index(index_starting(selector, "boot.img"));
	h.press(ITEM_ID_ENTER);
	h.frame();
	ui::menu &access = *h.top_menu();
	access.set_selected_index(index_starting(access, "Read-write"));
	h.press(ITEM_ID_ENTER);
	h.frame(2);

	ASSERT_EQ(manager, h.top_menu());
	EXPECT_EQ(roms.file("disks") + "/boot.img", drive->filename());
	int const row = index_starting(*manager, "floppydisk1 (");
	EXPECT_EQ("boot.img", manager->items()[row].subtext);
	EXPECT_EQ(row, manager->selected_index());
	EXPECT_THAT(h.text_lines(), ::testing::Contains(roms.file("disks") + "/boot.img"));
}

// the shifted save key, then 7: the state goes to the system's folder (the
// system has a keyboard, so the UI keys are on only with the UI active)
TEST(NabupcMedia, SaveStateBySlotKey)
{
	vorn_test::scratch_folder roms, states;
	ui_test::ui_harness h;
	h.options.assign_value("state_directory", states.path(), OPTION_PRIORITY_CMDLINE);
	h.options.assign_value("ui_active", "1", OPTION_PRIORITY_CMDLINE);
	start_with_floppy_card(h, roms);
	h.hold(ITEM_ID_LSHIFT);
	h.press(ITEM_ID_F7);
	h.hold(ITEM_ID_LSHIFT, false);
	h.frame();
	ASSERT_NE(nullptr, dynamic_cast<ui::menu_save_state *>(h.top_menu()));
	h.hold(ITEM_ID_7);
	h.frame(2);
	h.hold(ITEM_ID_7, false);
	h.frame(2);
	EXPECT_EQ(nullptr, h.top_menu());
	EXPECT_TRUE(h.machine().save_load_pending());
	// the save waits for the timers the start left in flight
	for (int i = 0; (i < 1000) && !h.machine().scheduler().state_saving_allowed(); ++i)
		h.machine().scheduler().run_timeslice();
	h.machine().handle_pending_save_load();
	EXPECT_TRUE(std::filesystem::exists(states.file("nabupc/7.sta"))) << vorn_ui_manager::popup_text();
}

} // anonymous namespace
