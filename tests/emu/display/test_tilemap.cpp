// Tilemaps: the standard mappers, tile rendering into the cached maps,
// drawing with layers, alpha and priorities, map mirroring across a state
// load, the viewer's queries and the tilemap device's start.

#include "emu/device_test_support.h"
#include "emu/bare_root_device.h"

#include "display/drawgfx.h"
#include "display/emupal.h"
#include "display/tilemap.h"
#include "memory/emumem.h"
#include "runtime/save.h"

#include "emu/runtime/state_patch.h"

#include <gtest/gtest.h>

#include <vector>

// Builds a small emulated machine with a palette and a graphics decoder, then checks a tilemap by
// the pixels, flags and indices it gives back. Most tests go through the fixture's build(), which
// returns a tilemap whose info callback reads tile codes and colours from the fixture's vectors.
// The callback runs only when a tile is rendered, so a test can fill those vectors after build()
// and before the first draw, and can count the calls to see which tiles were rendered anew. The
// last test leaves build() aside and starts tilemap devices with more or less of their
// configuration set.
DEFINE_DEVICE_TYPE(TILETEST_ROOT, vorn_test::bare_root_device, "tiletest_root", "Tilemap Test System")

namespace {

using devtest::fatal_text;

game_driver const s_tile_driver{
	TILETEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "tiletest" };

// 8 x 8, one plane, one byte per row
graphics_layout const s_tiles{
	8, 8, RGN_FRAC(1, 1), 1, { 0 },
	{ 0, 1, 2, 3, 4, 5, 6, 7 },
	{ 0, 8, 16, 24, 32, 40, 48, 56 },
	64, nullptr, nullptr };

// Four colours of two pens each use exactly the 8 palette entries the fixture sets up. The second
// entry, with no layout, ends the list.
graphics_decode_entry const s_table[] = { { "tiles", 0, &s_tiles, 0, 4, 0 }, { nullptr, 0, nullptr, 0, 0, 0 } };

class TilemapTest : public devtest::machine_test
{
protected:
	// a 4 x 2 map of tiles: tile 0 blank, tile 1 solid, tile 2 left half
	tilemap_t &build(tilemap_standard_mapper mapper = TILEMAP_SCAN_ROWS, u32 cols = 4, u32 rows = 2)
	{
		build_machine([] (machine_config &config, device_t &owner) {
			devtest::add_device<palette_device>(config, owner, "pal", PALETTE).set_entries(8);
			auto &decoder = devtest::add_device<gfxdecode_device>(config, owner, "gfx", GFXDECODE);
			decoder.set_info(s_table);
			decoder.set_palette("^pal");
		}, s_tile_driver);
		// The region is made and filled between building and starting the machine, so the tile
		// data is in place when the devices start. Three tiles of 8 bytes: tile 1 starts at byte
		// 8, tile 2 at byte 16, and the bytes of tile 0 are not written here.
		u8 *const tiles = m_machine->memory().region_alloc(":tiles", 3 * 8, 1, ENDIANNESS_LITTLE)->base();
		for (int row = 0; row < 8; row++)
		{
			tiles[8 + row] = 0xff;
			// The highest bit is the leftmost pixel, so 0xf0 sets x 0 to 3 and leaves x 4 to 7 at
			// pen 0.
			tiles[16 + row] = 0xf0;
		}
		m_machine->start_machine();
		palette_device &palette = dynamic_cast<palette_device &>(*m_machine->root_device().subdevice("pal"));
		// Each pen has its own red level, so a drawn pixel tells which pen made it: pen 5 gives
		// 0x50.
		for (u32 pen = 0; pen < 8; pen++)
			palette.set_pen_color(pen, rgb_t(u8(pen * 16), 0x00, 0x00));
		// One entry per tile, in memory order. A test that assigns its own list must keep that
		// length, since the callback indexes without a range check.
		m_codes.assign(cols * rows, 0);
		m_colors.assign(cols * rows, 0);
		auto &decoder = dynamic_cast<gfxdecode_device &>(*m_machine->root_device().subdevice("gfx"));
		return m_machine->tilemap().create(decoder, tilemap_get_info_delegate([this] (tilemap_t &, tile_data &info, u32 index) {
			++m_info_calls;
			info.set(0, m_codes[index], m_colors[index], 0);
		}, "test::get_info"), mapper, 8, 8, cols, rows);
	}

	std::vector<u32> m_codes;
	std::vector<u32> m_colors;
	// Grows by one for each tile whose info is fetched.
	int m_info_calls = 0;
};

TEST_F(TilemapTest, StandardMappers)
{
	// The arguments are column, row, columns and rows. For column 5, row 2 in 64 x 32, a flip
	// turns the column into 63 - 5 = 58 or the row into 31 - 2 = 29; scan_cols_flip_xy then gives
	// 58 * 32 + 29 = 1885.
	struct mapper_case { u32 (tilemap_t::*mapper)(u32, u32, u32, u32); u32 expected; };
	mapper_case const cases[] = {
		{ &tilemap_t::scan_rows, 133 },
		{ &tilemap_t::scan_rows_flip_x, 2 * 64 + 58 },
		{ &tilemap_t::scan_rows_flip_y, 29 * 64 + 5 },
		{ &tilemap_t::scan_rows_flip_xy, 29 * 64 + 58 },
		{ &tilemap_t::scan_cols, 5 * 32 + 2 },
		{ &tilemap_t::scan_cols_flip_x, 58 * 32 + 2 },
		{ &tilemap_t::scan_cols_flip_y, 5 * 32 + 29 },
		{ &tilemap_t::scan_cols_flip_xy, 1885 },
	};
	// the mappers use nothing of the tilemap but their arguments
	tilemap_t &tilemap = build();
	for (mapper_case const &c : cases)
		EXPECT_EQ(c.expected, (tilemap.*c.mapper)(5, 2, 64, 32));
}

TEST_F(TilemapTest, MappingsFollowTheMapperAndTheFlips)
{
	tilemap_t &tilemap = build(TILEMAP_SCAN_COLS_FLIP_XY, 64, 32);
	EXPECT_EQ(1885u, tilemap.memory_index(5, 2));
	// The way back gives the row-major position, whatever the mapper: row 2, column 5.
	EXPECT_EQ(2u * 64 + 5, tilemap.logical_index(1885));
	EXPECT_EQ(512u, tilemap.width());
	EXPECT_EQ(256u, tilemap.height());

	EXPECT_EQ("Tilemap init unknown mapper 9", fatal_text([this, &tilemap] {
		m_machine->tilemap().create(tilemap.decoder(), tilemap_get_info_delegate([] (tilemap_t &, tile_data &, u32) { }, "test::none"), tilemap_standard_mapper(9), 8, 8, 2, 2);
	}));
}

TEST_F(TilemapTest, TilesRenderIntoTheCachedMaps)
{
	tilemap_t &tilemap = build();
	m_codes = { 0, 1, 2, 1, 2, 2, 0, 0 };
	m_colors = { 0, 1, 2, 3, 0, 0, 0, 0 };
	bitmap_rgb32 dest(32, 16);
	tilemap.draw_for_viewer(dest, 0, 0, 0x200);

	// pens: palette base = 2 x colour, plus the pen
	EXPECT_EQ(0u, tilemap.pixmap().pix(0, 0));
	EXPECT_EQ(3u, tilemap.pixmap().pix(0, 8));
	EXPECT_EQ(5u, tilemap.pixmap().pix(0, 16));
	EXPECT_EQ(4u, tilemap.pixmap().pix(0, 20));
	EXPECT_EQ(rgb_t(0x30, 0, 0) | 0xff000000, dest.pix(0, 8));
	EXPECT_EQ(rgb_t(0x50, 0, 0) | 0xff000000, dest.pix(7, 19));
	EXPECT_EQ(rgb_t(0x40, 0, 0) | 0xff000000, dest.pix(7, 23));

	// every pen in layer 0: uniform tiles, flags 0
	for (u32 i = 0; i < 8; i++)
		EXPECT_EQ(0, tilemap.tile_flag(i)) << i;
	EXPECT_EQ(8, m_info_calls);

	// clean tiles are not rendered again
	tilemap.draw_for_viewer(dest, 3, 0, 0x200);
	EXPECT_EQ(8, m_info_calls);
	// With a scroll of 3, screen x 5 shows map x 8, the first pixel of the tile with colour 1,
	// hence pen 3.
	EXPECT_EQ(dest.pix(0, 5), rgb_t(0x30, 0, 0) | 0xff000000);

	// the viewer's query
	int gfxnum;
	u32 code, color;
	tilemap.tile_info_at(3, 0, gfxnum, code, color);
	EXPECT_EQ(0, gfxnum);
	EXPECT_EQ(1u, code);
	EXPECT_EQ(3u, color);
}

TEST_F(TilemapTest, LayersDecideWhatIsDrawn)
{
	tilemap_t &tilemap = build();
	m_codes = { 2, 1, 0, 0, 0, 0, 0, 0 };
	// Pen 0 pixels drop out of layer 0, so this must come before the tiles are rendered and their
	// flags worked out.
	tilemap.set_transparent_pen(0);
	tilemap.pixmap_update();
	// a half-transparent tile has differing flags; the solid tile does not
	EXPECT_EQ(TILEMAP_PIXEL_LAYER0, tilemap.tile_flag(0));
	EXPECT_EQ(0, tilemap.tile_flag(1));

	bitmap_rgb32 dest(32, 16);
	// A background that no pen can produce, so untouched pixels can be told from drawn ones.
	dest.fill(0x123456);
	bitmap_ind8 priority(32, 16);
	tilemap_blit_params blit;
	blit.bitmap = &dest;
	blit.priority = &priority;
	blit.cliprect = dest.cliprect();
	blit.tilemap_priority_code = 0x0f02;
	// A pixel is drawn when its flags under the mask equal the value, here when it belongs to
	// layer 0.
	blit.mask = TILEMAP_PIXEL_LAYER0;
	blit.value = TILEMAP_PIXEL_LAYER0;
	tilemap.blit_instance(blit, 0, 0);
	EXPECT_EQ(0xff100000u, dest.pix(0, 0));
	EXPECT_EQ(0x123456u, dest.pix(0, 4));
	EXPECT_EQ(0xff100000u, dest.pix(7, 15));
	EXPECT_EQ(0x123456u, dest.pix(0, 16));
	// Drawn pixels take the 2 from the priority code; skipped ones keep their 0.
	EXPECT_EQ(2, priority.pix(0, 0));
	EXPECT_EQ(0, priority.pix(0, 4));

	// half alpha over what is there
	dest.fill(0xff000000);
	blit.alpha = 0x80;
	blit.tilemap_priority_code = 0xff00;
	tilemap.blit_instance(blit, 0, 0);
	// Pen 1 has red 0x10, and half of it over black gives 0x08.
	EXPECT_EQ(0xff080000u, dest.pix(0, 8));
}

TEST_F(TilemapTest, StatesWithUnusableScrollCountsAreRefused)
{
	// a 4 x 2 map: 16 rows and 32 columns of pixels to scroll
	tilemap_t &tilemap = build();
	// 16 is the most this map takes, 2 rows of 8 pixels, so the patched 17 below is the first
	// count too many.
	tilemap.set_scroll_rows(16);
	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);
	std::vector<u8> const state = state_patch::save(save);

	// Finds the full registered name of a tilemap field by its prefix and its last part; an empty
	// string means no such item.
	auto const item = [&save] (char const *field) {
		for (auto const &entry : save.items())
			if (entry->name.starts_with("tilemap/") && entry->name.ends_with(std::string("/") + field))
				return entry->name;
		return std::string();
	};
	struct { char const *field; s64 value; char const *message; } const bad[] = {
		{ "m_scrollrows", 17, "tilemap 1: 17 scroll rows is more than its 16 rows" },
		{ "m_scrollcols", 33, "tilemap 1: 33 scroll columns is more than its 32 columns" },
		{ "m_enable", 2, "tilemap 1: enable flag 2 is neither 0 nor 1" } };
	for (auto const &[field, value, message] : bad)
	{
		// Each patch starts from the same good state, so a single field is wrong at a time and the
		// message can only come from that one.
		auto const [result, error] = state_patch::load(save, state_patch::patched(save, state, item(field), value));
		EXPECT_EQ(state_result::read_failed, result) << field;
		EXPECT_EQ(message, error);
		EXPECT_TRUE(tilemap.enabled());
	}
	// The unpatched state still loads after the refusals, so it was the patched values that were
	// refused.
	EXPECT_EQ(state_result::ok, state_patch::load(save, state).first);
}

TEST_F(TilemapTest, MirroringIsKeptAcrossAStateLoad)
{
	tilemap_t &tilemap = build();
	m_codes = { 1, 0, 0, 0, 0, 0, 0, 0 };
	m_machine->save().set_registration_open(false);
	tilemap.set_flip(TILEMAP_FLIPX);
	// Mirrored, column 3 shows what column 0 held: 4 - 1 - 3 = 0.
	EXPECT_EQ(0u, tilemap.memory_index(3, 0));
	std::vector<u8> state(m_machine->save().total_state_size());
	ASSERT_EQ(state_result::ok, m_machine->save().write_to_buffer(state.data(), state.size()));

	tilemap.set_flip(0);
	// Leaves every tile clean and unmirrored, so that the 8 calls counted after the load come from
	// the load alone.
	tilemap.pixmap_update();
	int const calls = m_info_calls;
	ASSERT_EQ(state_result::ok, m_machine->save().read_from_buffer(state.size(), state.data(), state.data() + state.size()));
	// Reading the buffer does not stand for the whole load here: the callbacks are run as a
	// separate step before the flip, the mapping and the tiles are checked.
	m_machine->save().call_after_load_callbacks();
	EXPECT_EQ(TILEMAP_FLIPX, tilemap.flip());
	EXPECT_EQ(0u, tilemap.memory_index(3, 0));
	tilemap.pixmap_update();
	EXPECT_EQ(calls + 8, m_info_calls);
	// tile 1 now sits at the right end, mirrored
	EXPECT_EQ(1u, tilemap.pixmap().pix(0, 31));
	EXPECT_EQ(0u, tilemap.pixmap().pix(0, 0));
}

TEST_F(TilemapTest, DeviceStartNeedsItsCallbacks)
{
	build_machine([] (machine_config &config, device_t &owner) {
		devtest::add_device<palette_device>(config, owner, "pal", PALETTE).set_entries(8);
		devtest::add_device<gfxdecode_device>(config, owner, "gfx", GFXDECODE).set_palette("^pal");
		devtest::add_device<tilemap_device>(config, owner, "tm", TILEMAP).set_gfxdecode("^gfx");
	}, s_tile_driver);
	// Both callbacks are absent here, and the info callback is the one reported, so it is checked
	// before the mapper.
	EXPECT_EQ("Tilemap device ':tm' has no get info callback!", fatal_text([this] { m_machine->start_machine(); }));

	build_machine([] (machine_config &config, device_t &owner) {
		devtest::add_device<palette_device>(config, owner, "pal", PALETTE).set_entries(8);
		devtest::add_device<gfxdecode_device>(config, owner, "gfx", GFXDECODE).set_palette("^pal");
		devtest::add_device<tilemap_device>(config, owner, "tm", TILEMAP).set_gfxdecode("^gfx")
				.set_info_callback(tilemap_get_info_delegate([] (tilemap_t &, tile_data &, u32) { }, "test::info"));
	}, s_tile_driver);
	EXPECT_EQ("Tilemap device ':tm' has no mapper callback!", fatal_text([this] { m_machine->start_machine(); }));

	build_machine([] (machine_config &config, device_t &owner) {
		devtest::add_device<palette_device>(config, owner, "pal", PALETTE).set_entries(8);
		devtest::add_device<gfxdecode_device>(config, owner, "gfx", GFXDECODE).set_palette("^pal");
		devtest::add_device<tilemap_device>(config, owner, "tm", TILEMAP).set_gfxdecode("^gfx")
				.set_info_callback(tilemap_get_info_delegate([] (tilemap_t &, tile_data &, u32) { }, "test::info"))
				.set_layout(TILEMAP_SCAN_ROWS, 16, 8)
				.set_configured_transparent_pen(300);
	}, s_tile_driver);
	m_machine->start_machine();
	auto &device = dynamic_cast<tilemap_device &>(*m_machine->root_device().subdevice("tm"));
	// 16 columns of 8 pixels; the tile size is not set above, so 8 is the device's default width.
	EXPECT_EQ(128u, device.width());
	// The device is itself the tilemap on the manager's list, not the owner of a separate one.
	EXPECT_EQ(&device, static_cast<tilemap_device *>(m_machine->tilemap().first()));
}

} // anonymous namespace
