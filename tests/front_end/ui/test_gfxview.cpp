// The graphics viewer: the palette page on the NABU PC (the V9938's
// palette): opening and closing with the key, pausing, the column zoom,
// scrolling, the text under the pointer, and a machine with nothing to
// show; the graphics and tilemap pages on a test system of raw tiles.

#include "ui_harness.h"
#include "gfx_test_system.h"

#include "gfxview.h"
#include "nabu/nabupc.h"

#include "device/device.h"
#include "display/dipalette.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using ::testing::EndsWith;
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

// a palette of 4 pens over 8 indirect colours: the colours past the pen
// count have no pen to name
void indirect_configuration(machine_config &config, device_t &owner)
{
	gfx_test::add_screen(config, owner);
	devtest::add_device<palette_device>(config, owner, "pal", PALETTE).set_entries(4, 8);
}

TEST(GfxViewerIndirect, ColoursPastThePenCountHaveNoArrow)
{
	static game_driver const driver{ GFXVIEW_ROOT, "0", "2026", "Tests", &indirect_configuration, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "gfxviewind" };
	ui_test::ui_harness h;
	h.start(driver);
	palette_device &palette = dynamic_cast<palette_device &>(*h.machine().root_device().subdevice("pal"));
	for (int colour = 0; colour < 8; ++colour)
		palette.set_indirect_color(colour, rgb_t(0xff, u8(colour * 0x10), 0x20, 0x30));
	palette.set_pen_indirect(1, 6);
	h.press(ITEM_ID_F4);
	gfx_viewer *const viewer = h.ui().find_stored<gfx_viewer>();
	ASSERT_NE(nullptr, viewer);
	EXPECT_EQ(16, viewer->columns());

	// the cells start 6.5 digits from the left and 4 lines from the top and
	// share the rest of the screen less a digit and a line, 16 by 16
	float const cw = h.ui().char_width(U'0');
	float const ch = h.ui().line_height();
	float const cell_w = (1.0f - 7.5f * cw) / 16.0f;
	float const cell_h = (1.0f - 5.0f * ch) / 16.0f;
	auto point_at_cell = [&] (int index)
	{
		auto const [px, py] = h.pixel_of(6.5f * cw + (float(index) + 0.5f) * cell_w, 4.0f * ch + 0.5f * cell_h);
		h.machine().ui_input().queue_mouse_move(h.target, px, py);
		h.frame(2);
	};

	// the pens first; the next group is the indirect colours
	EXPECT_EQ("[root:pal] pens", viewer->title());
	point_at_cell(1);
	EXPECT_THAT(viewer->title(), EndsWith(" #1 (A:FF R:60 G:20 B:30)"));
	h.press(ITEM_ID_CLOSEBRACE);
	EXPECT_THAT(viewer->title(), StartsWith("[root:pal] colors"));
	point_at_cell(1);
	EXPECT_THAT(viewer->title(), EndsWith(" #1 \u2192 6 (A:FF R:10 G:20 B:30)"));
	// colour 5 has no pen 5: the same text without the arrow
	point_at_cell(5);
	EXPECT_THAT(viewer->title(), EndsWith(" #5 (A:FF R:50 G:20 B:30)"));
	// past the last colour nothing is named
	point_at_cell(9);
	EXPECT_EQ("[root:pal] colors", viewer->title());
}

// the test system with its tiles and, when asked, a tilemap; the viewer
// opens on the palette page and Enter turns to the graphics page
class GfxViewerPages : public ::testing::Test
{
protected:
	void start(u32 tiles, u32 map_cols = 0, u32 map_rows = 0)
	{
		tiles_set = std::make_unique<gfx_test::tile_set>(tiles, map_cols, map_rows);
		h.start(gfx_test::system());
		h.press(ITEM_ID_F4);
		ASSERT_NE(nullptr, viewer());
		EXPECT_EQ(0, viewer()->page());
		h.press(ITEM_ID_ENTER);
		EXPECT_EQ(1, viewer()->page());
	}

	gfx_viewer *viewer() { return h.ui().find_stored<gfx_viewer>(); }

	// the textured quad the page draws its bitmap into
	ui_test::item_dump cells()
	{
		for (ui_test::item_dump const &item : h.items())
			if (item.textured && item.texture == viewer()->texture())
				return item;
		ADD_FAILURE() << "no bitmap drawn";
		return { };
	}

	u32 pixel(int x, int y) { return viewer()->bitmap().pix(y, x); }
	u32 pen(u32 number) const { return u32(gfx_test::pen_colour(number)) | 0xff000000; }

	void point_at(float x, float y)
	{
		auto const [px, py] = h.pixel_of(x, y);
		h.machine().ui_input().queue_mouse_move(h.target, px, py);
		h.frame(2);
	}

	std::unique_ptr<gfx_test::tile_set> tiles_set;
	ui_test::ui_harness h;
};

TEST_F(GfxViewerPages, GraphicsPageDrawsEachTileWithAGap)
{
	std::filesystem::create_directories("ui_pictures");
	start(256);
	EXPECT_THAT(viewer()->title(), StartsWith("[root:gfx] 0/0 8\u00d78 color 0/4"));
	int const n = viewer()->element().columns;
	ASSERT_GE(n, 2);
	// cells are 9 x 9 pixels, the ninth row and column being the gap
	EXPECT_EQ(n * 9, viewer()->bitmap().width());
	EXPECT_EQ(0, viewer()->bitmap().height() % 9);
	// tile 1 is pen 1 with its mark (1, 0) in pen 2; the gap stays clear
	EXPECT_EQ(pen(1), pixel(9 + 0, 0));
	EXPECT_EQ(pen(2), pixel(9 + 1, 0));
	EXPECT_EQ(pen(1), pixel(9 + 7, 7));
	EXPECT_EQ(0u, pixel(8, 0));
	EXPECT_EQ(0u, pixel(9, 8));
	ASSERT_TRUE(h.save_png("ui_pictures/gfxview_graphics.png"));

	// colours step within the element's four, wrapping at both ends
	h.press(ITEM_ID_RIGHT);
	EXPECT_EQ(1u, viewer()->element().colour);
	EXPECT_EQ(pen(4 + 1), pixel(9 + 0, 0));
	h.press(ITEM_ID_LEFT);
	h.press(ITEM_ID_LEFT);
	EXPECT_EQ(3u, viewer()->element().colour);
	EXPECT_EQ(pen(12 + 1), pixel(9 + 0, 0));
}

TEST_F(GfxViewerPages, RotationTurnsTheTilesAQuarterAtATime)
{
	start(16);
	u8 const start_rotation = viewer()->element().rotation;
	// a clockwise quarter turn takes tile 0's mark from (1, 0) to (7, 1)
	h.press(ITEM_ID_R);
	EXPECT_EQ(ORIENTATION_SWAP_XY | ORIENTATION_FLIP_X, viewer()->element().rotation);
	EXPECT_EQ(pen(3), pixel(7, 1));
	EXPECT_EQ(pen(0), pixel(1, 0));
	h.press(ITEM_ID_R);
	EXPECT_EQ(ORIENTATION_FLIP_X | ORIENTATION_FLIP_Y, viewer()->element().rotation);
	EXPECT_EQ(pen(3), pixel(6, 7));
	h.press(ITEM_ID_R);
	h.press(ITEM_ID_R);
	EXPECT_EQ(start_rotation, viewer()->element().rotation);
	EXPECT_EQ(pen(3), pixel(1, 0));
}

TEST_F(GfxViewerPages, GraphicsColumnsZoomAndTheOffsetStopsAtTheLastRow)
{
	start(256);
	EXPECT_EQ(16, viewer()->element().columns);
	h.press(ITEM_ID_MINUS);
	EXPECT_EQ(17, viewer()->element().columns);
	h.press(ITEM_ID_EQUALS);
	h.press(ITEM_ID_EQUALS);
	EXPECT_EQ(15, viewer()->element().columns);
	h.press(ITEM_ID_0);
	EXPECT_EQ(16, viewer()->element().columns);

	// 256 tiles in 16 columns are 16 rows; the end shows the last screen
	int const rows_shown = viewer()->bitmap().height() / 9;
	h.press(ITEM_ID_END);
	EXPECT_EQ(std::max(16 - rows_shown, 0) * 16, viewer()->element().offset);
	h.press(ITEM_ID_HOME);
	EXPECT_EQ(0, viewer()->element().offset);
	h.press(ITEM_ID_DOWN);
	EXPECT_EQ((rows_shown < 16) ? 16 : 0, viewer()->element().offset);
}

TEST_F(GfxViewerPages, IntegerScaleDropsColumnsThatWouldScaleToNothing)
{
	tiles_set = std::make_unique<gfx_test::tile_set>(256);
	h.start(gfx_test::system(), false, 150, 120);
	h.press(ITEM_ID_F4);
	h.press(ITEM_ID_ENTER);
	ASSERT_NE(nullptr, viewer());
	// W / (n x 9) pixels a tile pixel: below 1, whole-number scaling gives
	// 0 and the columns shrink until a tile pixel is a screen pixel
	float const space_w = 150.0f * (1.0f - 7.5f * h.ui().char_width(U'0'));
	int const fitting = int(space_w / 9.0f);
	ASSERT_LT(fitting, 17);
	ASSERT_GE(fitting, 2);
	h.hold(ITEM_ID_LSHIFT);
	h.press(ITEM_ID_MINUS);
	h.hold(ITEM_ID_LSHIFT, false);
	h.frame();
	EXPECT_TRUE(viewer()->element().integer_scale);
	EXPECT_EQ(std::min(fitting, 17), viewer()->element().columns);
	// without shift the fractional scale keeps the column asked for
	int const before = viewer()->element().columns;
	h.press(ITEM_ID_MINUS);
	EXPECT_FALSE(viewer()->element().integer_scale);
	EXPECT_EQ(before + 1, viewer()->element().columns);
}

TEST_F(GfxViewerPages, ThePointerNamesTheTilePixelAndPen)
{
	start(256);
	ui_test::item_dump const area = cells();
	int const n = viewer()->element().columns;
	float const pixel_w = (area.x1 - area.x0) / float(n * 9);
	int const m = viewer()->bitmap().height() / 9;
	float const pixel_h = (area.y1 - area.y0) / float(m * 9);

	// tile 1's mark: pixel (1, 0) in pen 2
	point_at(area.x0 + pixel_w * 10.5f, area.y0 + pixel_h * 0.5f);
	EXPECT_THAT(viewer()->title(), EndsWith(" #1:0 (1 0) = 2"));
	// on the gap between tiles: the element's size and colours
	point_at(area.x0 + pixel_w * 8.5f, area.y0 + pixel_h * 0.5f);
	EXPECT_THAT(viewer()->title(), EndsWith(" 8\u00d78 color 0/4"));
}

TEST_F(GfxViewerPages, TheBitmapFollowsARunningMachineOnly)
{
	start(16);
	palette_device &palette = dynamic_cast<palette_device &>(*h.machine().root_device().subdevice("pal"));
	ASSERT_TRUE(h.machine().paused());
	// paused, nothing changed: the bitmap is not redrawn
	palette.set_pen_color(1, rgb_t(0xff, 0x11, 0x22, 0x33));
	h.frame();
	EXPECT_EQ(pen(1), pixel(9, 0));
	// running, every frame redraws it
	h.press(ITEM_ID_P);
	ASSERT_FALSE(h.machine().paused());
	EXPECT_EQ(0xff112233u, pixel(9, 0));
	// and leaving resumes the machine that ran before the viewer opened
	h.press(ITEM_ID_P);
	h.press(ITEM_ID_ESC);
	EXPECT_FALSE(h.machine().paused());
}

TEST_F(GfxViewerPages, ATargetWithoutPixelsGetsTheBoxOnly)
{
	start(16, 8, 8);
	for (int page : { 1, 2 })
	{
		h.target->set_size(0, 0, 1.0f);
		h.frame(2);
		EXPECT_EQ(page, viewer()->page());
		for (ui_test::item_dump const &item : h.items())
			EXPECT_FALSE(item.textured && item.texture == viewer()->texture()) << "page " << page;
		h.target->set_size(640, 480, 1.0f);
		h.press(ITEM_ID_ENTER);
	}
}

TEST_F(GfxViewerPages, SelectSkipsTheMissingTilemapPage)
{
	start(16);
	h.press(ITEM_ID_ENTER);
	EXPECT_EQ(0, viewer()->page());
	EXPECT_THAT(viewer()->title(), StartsWith("[root:pal]"));
}

TEST_F(GfxViewerPages, TilemapZoomSteps)
{
	std::filesystem::create_directories("ui_pictures");
	start(16, 64, 64);
	h.press(ITEM_ID_ENTER);
	ASSERT_EQ(2, viewer()->page());
	EXPECT_THAT(viewer()->title(), StartsWith("Tilemap 1/1  512\u00d7512 origin (0 0)"));
	ASSERT_TRUE(h.save_png("ui_pictures/gfxview_tilemap.png"));
	gfx_viewer::tilemap_settings const &settings = viewer()->tilemaps()[0];
	ASSERT_TRUE(settings.expand_to_fit);

	// a 512-pixel map fits a 640 x 480 target at scale 1: zoom out halves
	h.press(ITEM_ID_MINUS);
	EXPECT_FALSE(settings.expand_to_fit);
	EXPECT_EQ("Zoom = 1/2", vorn_ui_manager::popup_text());
	for (u32 divisor = 3; divisor <= 8; ++divisor)
	{
		h.press(ITEM_ID_MINUS);
		EXPECT_EQ(divisor, settings.zoom);
		EXPECT_EQ("Zoom = 1/" + std::to_string(divisor), vorn_ui_manager::popup_text());
	}
	h.machine().clear_popup_message();
	h.press(ITEM_ID_MINUS);
	EXPECT_EQ(8u, settings.zoom);
	EXPECT_TRUE(settings.zoom_is_divisor);
	EXPECT_FALSE(h.ui().popup_showing());

	// back in from 1/2: 1, then 2 up to 8
	for (int i = 0; i < 6; ++i)
		h.press(ITEM_ID_EQUALS);
	EXPECT_EQ("Zoom = 1/2", vorn_ui_manager::popup_text());
	h.press(ITEM_ID_EQUALS);
	EXPECT_EQ("Zoom = 1", vorn_ui_manager::popup_text());
	EXPECT_FALSE(settings.zoom_is_divisor);
	for (u32 zoom = 2; zoom <= 8; ++zoom)
	{
		h.press(ITEM_ID_EQUALS);
		EXPECT_EQ(zoom, settings.zoom);
	}
	h.press(ITEM_ID_EQUALS);
	EXPECT_EQ(8u, settings.zoom);

	h.press(ITEM_ID_0);
	EXPECT_TRUE(settings.expand_to_fit);
	EXPECT_EQ("Expand to fit", vorn_ui_manager::popup_text());
}

TEST_F(GfxViewerPages, ZoomOutFromAFittedScaleStepsDownByOne)
{
	// a 128-pixel map fitted into the space the target leaves
	start(16, 16, 16);
	h.press(ITEM_ID_ENTER);
	float const cw = h.ui().char_width(U'0');
	float const ch = h.ui().line_height();
	u32 const space_w = u32(640.0f * (1.0f - 2.0f * cw));
	u32 const space_h = u32(480.0f * (1.0f - 3.5f * ch));
	u32 const fitted = std::max<u32>(std::min(space_w / 128, space_h / 128), 1);
	ASSERT_GT(fitted, 1u);
	h.press(ITEM_ID_MINUS);
	gfx_viewer::tilemap_settings const &settings = viewer()->tilemaps()[0];
	EXPECT_EQ(fitted - 1, settings.zoom);
	EXPECT_FALSE(settings.zoom_is_divisor);
	// the bitmap holds the map at scale 1
	EXPECT_EQ(128, viewer()->bitmap().width());
}

TEST_F(GfxViewerPages, TilemapScrollingWrapsAndCategoriesStep)
{
	start(16, 64, 64);
	h.press(ITEM_ID_ENTER);
	gfx_viewer::tilemap_settings const &settings = viewer()->tilemaps()[0];
	h.press(ITEM_ID_LEFT);
	EXPECT_EQ(504, settings.x_offset);
	h.hold(ITEM_ID_LSHIFT);
	h.press(ITEM_ID_RIGHT);
	EXPECT_EQ(505, settings.x_offset);
	h.hold(ITEM_ID_LSHIFT, false);
	h.hold(ITEM_ID_LCONTROL);
	h.press(ITEM_ID_UP);
	EXPECT_EQ(448, settings.y_offset);
	h.hold(ITEM_ID_LCONTROL, false);
	h.frame();
	EXPECT_THAT(viewer()->title(), EndsWith(" origin (505 448)"));
	h.press(ITEM_ID_HOME);
	EXPECT_EQ(0, settings.x_offset);
	EXPECT_EQ(0, settings.y_offset);

	h.press(ITEM_ID_PGUP);
	EXPECT_EQ(gfx_viewer::ALL_CATEGORIES, settings.categories);
	h.press(ITEM_ID_PGDN);
	EXPECT_EQ(0u, settings.categories);
	EXPECT_EQ("Category 0", vorn_ui_manager::popup_text());
	EXPECT_THAT(viewer()->title(), StartsWith("Tilemap 1/1 category 0"));
	h.press(ITEM_ID_PGUP);
	EXPECT_EQ(gfx_viewer::ALL_CATEGORIES, settings.categories);
	EXPECT_EQ("All categories", vorn_ui_manager::popup_text());
}

TEST_F(GfxViewerPages, ThePointerNamesTheMapTile)
{
	start(16, 64, 64);
	h.press(ITEM_ID_ENTER);
	ui_test::item_dump const area = cells();
	// at scale 1 one map pixel is one target pixel: tile (2, 1) starts at (16, 8)
	point_at(area.x0 + 20.5f / 640.0f, area.y0 + 12.5f / 480.0f);
	EXPECT_THAT(viewer()->title(), EndsWith(" (16 8) = GFX0 #3:1"));
}

} // anonymous namespace
