// Tilemaps: a clean 512 x 512 map (64 x 64 tiles of 8 x 8, every tile
// already rendered into the cached maps) copied opaque onto a bitmap, in
// pixels a second.  The goal is at least 200 million.

#include "video_bench_machine.h"

#include "display/drawgfx.h"
#include "display/emupal.h"
#include "display/tilemap.h"
#include "memory/emumem.h"

#include <benchmark/benchmark.h>

namespace {

using namespace video_bench;

// 8 x 8, one plane, one byte per row
graphics_layout const s_tiles{
	8, 8, RGN_FRAC(1, 1), 1, { 0 },
	{ 0, 1, 2, 3, 4, 5, 6, 7 },
	{ 0, 8, 16, 24, 32, 40, 48, 56 },
	64, nullptr, nullptr };

graphics_decode_entry const s_table[] = { { "tiles", 0, &s_tiles, 0, 4, 0 }, { nullptr, 0, nullptr, 0, 0, 0 } };

// the machine: a palette of 8, a decoder of four tiles, one 64 x 64 map
struct tile_machine : video_bench::machine
{
	tile_machine() : video_bench::machine([] (machine_config &config, device_t &owner) {
			add<palette_device>(config, owner, "pal", PALETTE).set_entries(8);
			auto &decoder = add<gfxdecode_device>(config, owner, "gfx", GFXDECODE);
			decoder.set_info(s_table);
			decoder.set_palette("^pal");
		})
	{
		u8 *const tiles = running->memory().region_alloc(":tiles", 4 * 8, 1, ENDIANNESS_LITTLE)->base();
		for (int row = 0; row < 8; row++)
		{
			tiles[8 + row] = 0xff;
			tiles[16 + row] = 0xf0;
			tiles[24 + row] = u8(0x55 << (row & 1));
		}
		running->start_machine();
		palette_device &palette = dynamic_cast<palette_device &>(*running->root_device().subdevice("pal"));
		for (u32 pen = 0; pen < 8; pen++)
			palette.set_pen_color(pen, rgb_t(u8(pen * 16), 0x20, 0x40));
		auto &decoder = dynamic_cast<gfxdecode_device &>(*running->root_device().subdevice("gfx"));
		tilemap = &running->tilemap().create(decoder, tilemap_get_info_delegate([] (tilemap_t &, tile_data &info, u32 index) {
			info.set(0, index & 3, (index >> 2) & 3, 0);
		}, "bench::get_info"), TILEMAP_SCAN_ROWS, 8, 8, 64, 64);
	}

	tilemap_t *tilemap = nullptr;
};

void bm_tilemap_clean_copy_512(benchmark::State &state)
{
	tile_machine machine;
	tilemap_t &tilemap = *machine.tilemap;
	tilemap.pixmap_update();

	bitmap_rgb32 dest(512, 512);
	tilemap_blit_params blit;
	blit.bitmap = &dest;
	blit.cliprect = dest.cliprect();
	blit.tilemap_priority_code = 0xff00;   // no priority bitmap to write
	for (auto _ : state)
	{
		tilemap.blit_instance(blit, 0, 0);
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * 512 * 512);
	state.counters["Mpixel_per_s"] = benchmark::Counter(double(state.iterations()) * 512 * 512 / 1e6, benchmark::Counter::kIsRate);
}

BENCHMARK(bm_tilemap_clean_copy_512);

} // anonymous namespace
