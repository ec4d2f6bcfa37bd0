// The file manager of the NABU PC with the floppy card in its first option
// slot: the images of the machine under the devices that own them, empty
// but for the network stream, with "Reset System" last; and the file
// selector of a drive, which offers the system's floppy software list.
// Pictures of both are written for a person to look at.

#include "ui_harness.h"

#include "filemngr.h"
#include "filesel.h"

#include "vorn/nabu/nabupc.h"

#include "osd/scratch_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(NabupcMedia, FileManagerWithTheFloppyCard)
{
	vorn_test::scratch_folder roms;
	roms.write("nabupc/nabupc-u53-90020060-reva-2732.bin", std::string(0x1000, '\0'));
	ui_test::ui_harness h;
	h.options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
	h.options.select_system(&driver_nabupc);
	h.options.slot_option_by_name("option1")->specify("fdc");
	h.options.reevaluate_slot_and_image_options();
	// the network adapter's stream goes to a file, not to a socket
	roms.write("stream.bin", "");
	h.options.image_option_by_name("bitbanger").assign_value(roms.file("stream.bin"));
	ASSERT_NO_THROW(h.start(driver_nabupc));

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

} // anonymous namespace
