// The graphics viewer's palette page on the NABU PC (the V9938's palette):
// opening and closing with the key, pausing, the column zoom, scrolling,
// the text under the pointer, and a machine with nothing to show.

#include "ui_harness.h"

#include "gfxview.h"
#include "vorn/nabu/nabupc.h"

#include "device/device.h"
#include "display/dipalette.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class GfxViewer : public ::testing::Test
{
protected:
	void start_nabu()
	{
		roms.write("nabupc/nabupc-u53-90020060-reva-2732.bin", std::string(0x1000, '\0'));
		h.options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
		h.options.assign_value("ui_active", "1", OPTION_PRIORITY_CMDLINE);
		h.start(driver_nabupc);
	}

	gfx_viewer *viewer() { return h.ui().find_stored<gfx_viewer>(); }

	vorn_test::scratch_folder roms;
	ui_test::ui_harness h;
};

TEST_F(GfxViewer, TheNabuPcOpensOnItsVideoChipsPalette)
{
	std::filesystem::create_directories("ui_pictures");
	start_nabu();
	ASSERT_FALSE(h.machine().paused());
	h.press(ITEM_ID_F4);
	EXPECT_EQ(vorn_ui_manager::handler_kind::viewer, h.ui().current_handler_kind());
	EXPECT_TRUE(h.machine().paused());
	ASSERT_NE(nullptr, viewer());
	ASSERT_NE(nullptr, viewer()->palette());

	// the first palette of the tree is the video chip's
	device_palette_interface *first = nullptr;
	visit_devices(h.machine().root_device(), [&first] (device_t &device)
	{
		device_palette_interface *palette = nullptr;
		if (!first && device.interface(palette))
			first = palette;
	});
	EXPECT_EQ(first, viewer()->palette());
	EXPECT_THAT(viewer()->title(), StartsWith("[root" + std::string(first->device().tag()) + "]"));
	ASSERT_TRUE(h.save_png("ui_pictures/gfxview_palette.png"));

	// the key again closes it, and the machine runs on
	h.press(ITEM_ID_F4);
	EXPECT_EQ(vorn_ui_manager::handler_kind::general, h.ui().current_handler_kind());
	EXPECT_FALSE(h.machine().paused());
}

TEST_F(GfxViewer, ColumnsZoomBetweenFourAndSixtyFour)
{
	start_nabu();
	h.press(ITEM_ID_F4);
	ASSERT_NE(nullptr, viewer());
	EXPECT_EQ(16, viewer()->columns());
	for (int expected : { 32, 64, 64 })
	{
		h.press(ITEM_ID_MINUS);
		EXPECT_EQ(expected, viewer()->columns());
	}
	h.press(ITEM_ID_0);
	EXPECT_EQ(16, viewer()->columns());
	for (int expected : { 8, 4, 4 })
	{
		h.press(ITEM_ID_EQUALS);
		EXPECT_EQ(expected, viewer()->columns());
	}

	// the state is kept for the next opening
	h.press(ITEM_ID_ESC);
	EXPECT_EQ(vorn_ui_manager::handler_kind::general, h.ui().current_handler_kind());
	h.press(ITEM_ID_F4);
	EXPECT_EQ(4, viewer()->columns());
}

TEST_F(GfxViewer, ScrollingStopsAtTheLastRow)
{
	start_nabu();
	h.press(ITEM_ID_F4);
	ASSERT_NE(nullptr, viewer());
	int const total = int(viewer()->palette()->entries());
	h.press(ITEM_ID_EQUALS);   // 8 columns, 64 cells a screen
	h.press(ITEM_ID_END);
	int const limit = ((total + 7) / 8) * 8;
	EXPECT_EQ(std::max(limit - 64, 0), viewer()->offset());
	h.press(ITEM_ID_HOME);
	EXPECT_EQ(0, viewer()->offset());
	h.press(ITEM_ID_UP);
	EXPECT_EQ(0, viewer()->offset());
}

TEST_F(GfxViewer, ThePointerNamesTheCell)
{
	start_nabu();
	h.press(ITEM_ID_F4);
	ASSERT_NE(nullptr, viewer());
	// the first cell begins 6.5 digits from the left and 4 lines from the top
	float const cw = h.ui().char_width(U'0');
	float const ch = h.ui().line_height();
	auto const [px, py] = h.pixel_of(6.5f * cw + 0.01f, 4.0f * ch + 0.01f);
	h.machine().ui_input().queue_mouse_move(h.target, px, py);
	h.frame(2);
	EXPECT_THAT(viewer()->title(), HasSubstr(" #0 "));
	EXPECT_THAT(viewer()->title(), HasSubstr("(A:"));
}

TEST_F(GfxViewer, NothingToShowEndsAtOnce)
{
	h.start(ui_test::test_system());
	ASSERT_FALSE(h.machine().paused());
	h.press(ITEM_ID_F4);
	h.frame();
	EXPECT_EQ(vorn_ui_manager::handler_kind::general, h.ui().current_handler_kind());
	EXPECT_FALSE(h.machine().paused());
}

} // anonymous namespace
