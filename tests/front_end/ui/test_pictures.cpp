// Pictures of the UI as the software rasteriser draws the UI target: the
// main menu, a scrolling text menu and the quit confirmation, written as
// PNGs into "ui_pictures" beside the test programs for a person to look at,
// and read back to check that they show the boxes.

#include "ui_harness.h"

#include "mainmenu.h"
#include "textbox.h"

#include "png.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class Pictures : public ::testing::Test
{
protected:
	Pictures()
	{
		std::filesystem::create_directories("ui_pictures");
		h.options.assign_value("confirm_quit", "1", OPTION_PRIORITY_CMDLINE);
		h.start(ui_test::test_system());
	}

	// the picture written, read back: its size and how many of its pixels
	// have the colour (alpha ignored)
	void check_picture(std::string const &name, u32 rgb, int at_least)
	{
		std::string const path = "ui_pictures/" + name;
		ASSERT_TRUE(h.save_png(path)) << path;
		util::core_file::ptr file;
		ASSERT_FALSE(util::core_file::open_file(path, OPEN_FLAG_FOR_READ, file));
		bitmap_argb32 picture;
		ASSERT_FALSE(read_png_into_bitmap(*file, picture));
		EXPECT_EQ(640, picture.width());
		EXPECT_EQ(480, picture.height());
		int count = 0;
		for (int y = 0; y < picture.height(); ++y)
			for (int x = 0; x < picture.width(); ++x)
				count += ((picture.pix(y, x) & 0xffffff) == rgb) ? 1 : 0;
		EXPECT_GE(count, at_least) << name;
	}

	ui_test::ui_harness h;
};

TEST_F(Pictures, MainMenu)
{
	h.press(ITEM_ID_TAB);
	h.frame();
	check_picture("main_menu.png", 0xffffff, 100);   // white text and border
}

TEST_F(Pictures, TextMenu)
{
	ui::menu::push_new_menu<ui::menu_game_info>(h.ui(), h.container());
	h.ui().activate_menu_ui();
	h.frame();
	check_picture("system_information.png", 0xffffff, 100);
}

TEST_F(Pictures, QuitBox)
{
	h.press(ITEM_ID_ESC);
	h.frame();
	check_picture("quit_box.png", 0xffffff, 100);
}

} // anonymous namespace
