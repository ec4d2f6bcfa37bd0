// A test system for the graphics viewer: a 320 x 240 screen, a palette of
// 16 pens (pen p is red p x 16, green 0x40, blue 0x80), a graphics decoder
// whose element 0 holds raw 8 x 8 tiles of four colours, and optionally one
// tilemap of those tiles.  The system's video start installs the tiles and
// creates the map with the sizes set before the machine starts:
//
//     gfx_test::tile_set tiles(256, 64, 64);   // 64 x 64 tiles of map
//     h.start(gfx_test::system());
#pragma once

#include "emu/device_test_support.h"
#include "emu/bare_root_device.h"

#include "display/drawgfx.h"
#include "display/emupal.h"
#include "display/tilemap.h"
#include "runtime/driver.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "screen.h"

#include <memory>
#include <vector>

namespace gfx_test {

class tile_set;

// the root device: its video start hands over to the current tile set
class root_device : public driver_device
{
public:
	root_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: driver_device(mconfig, mconfig.gamedrv().type, tag)
	{
	}

	static inline tile_set *s_tiles = nullptr;

protected:
	void on_video_start() override;
};

} // namespace gfx_test

DEFINE_DEVICE_TYPE(GFXVIEW_ROOT, gfx_test::root_device, "gfxviewtest", "Graphics Viewer Test System")

namespace gfx_test {

// a black 320 x 240 screen
inline void add_screen(machine_config &config, device_t &owner)
{
	auto &screen = devtest::add_device<screen_device>(config, owner, "screen", SCREEN);
	screen.set_refresh(ATTOSECONDS_PER_SECOND / 60).set_size(320, 240).set_visible_area(0, 319, 0, 239);
	screen.set_screen_update(screen_update_rgb32_delegate([] (screen_device &, bitmap_rgb32 &bitmap, pixel_rect const &clip) -> u32 {
		bitmap.fill(0xff000000, clip);
		return 0;
	}, "gfxtest::update"));
}

inline void configuration(machine_config &config, device_t &owner)
{
	add_screen(config, owner);
	devtest::add_device<palette_device>(config, owner, "pal", PALETTE).set_entries(16);
	devtest::add_device<gfxdecode_device>(config, owner, "gfx", GFXDECODE).set_palette("^pal");
}

inline game_driver const &system()
{
	static game_driver const driver{ GFXVIEW_ROOT, "0", "2026", "Tests", &configuration, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "gfxviewtest" };
	return driver;
}

inline rgb_t pen_colour(u32 pen) { return rgb_t(0xff, u8(pen * 16), 0x40, 0x80); }

class tile_set
{
public:
	// the tiles and map of the next machine started
	tile_set(u32 tiles, u32 map_cols = 0, u32 map_rows = 0) : m_tiles(tiles), m_cols(map_cols), m_rows(map_rows) { root_device::s_tiles = this; }
	~tile_set() { if (root_device::s_tiles == this) root_device::s_tiles = nullptr; }

	void start(running_machine &machine)
	{
		install(machine, m_tiles);
		if (m_cols)
			add_tilemap(machine, m_cols, m_rows);
	}

	// tile k is filled with pixel value k % 4, except pixel (1, 0), which
	// is 3 - k % 4, a mark that shows where the tile's corner went
	graphics_element &install(running_machine &machine, u32 tiles)
	{
		m_layout = graphics_layout{ 8, 8, tiles, 2, { GFX_RAW }, { 0 }, { 8 * 8 }, 8 * 8 * 8, nullptr, nullptr };
		m_pixels.assign(std::size_t(tiles) * 64, 0);
		for (u32 k = 0; k < tiles; ++k)
		{
			std::fill_n(m_pixels.begin() + k * 64, 64, u8(k % 4));
			m_pixels[k * 64 + 1] = u8(3 - k % 4);
		}
		palette_device &palette = dynamic_cast<palette_device &>(*machine.root_device().subdevice("pal"));
		for (u32 pen = 0; pen < 16; ++pen)
			palette.set_pen_color(pen, pen_colour(pen));
		decoder(machine).set_gfx(0, std::make_unique<graphics_element>(&palette, m_layout, m_pixels.data(), 0, 4, 0));
		return *decoder(machine).gfx(0);
	}

	// a map of cols x rows tiles: the tile at (c, r) has code c + r and
	// colour r % 4
	tilemap_t &add_tilemap(running_machine &machine, u32 cols, u32 rows)
	{
		return machine.tilemap().create(decoder(machine), tilemap_get_info_delegate([cols] (tilemap_t &, tile_data &info, u32 index) {
			u32 const col = index % cols, row = index / cols;
			info.set(0, col + row, row % 4, 0);
		}, "gfxtest::info"), TILEMAP_SCAN_ROWS, 8, 8, cols, rows);
	}

	static gfxdecode_device &decoder(running_machine &machine) { return dynamic_cast<gfxdecode_device &>(*machine.root_device().subdevice("gfx")); }

private:
	u32 m_tiles, m_cols, m_rows;
	graphics_layout m_layout{};
	std::vector<u8> m_pixels;
};

inline void root_device::on_video_start()
{
	if (s_tiles)
		s_tiles->start(machine());
}

} // namespace gfx_test
