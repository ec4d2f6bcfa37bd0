// Graphics decoding and bitmap copies: region fractions, byte-swap masks,
// scaling, raw layouts, decode tables, validity messages, and the
// positioned and scrolling copies.

#include "emu/device_test_support.h"
#include "emu/bare_root_device.h"

#include "display/drawgfx.h"
#include "display/emupal.h"
#include "memory/emumem.h"
#include "runtime/validity.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(GFXTEST_ROOT, vorn_test::bare_root_device, "gfxtest_root", "Graphics Test System")

namespace {

using devtest::fatal_text;
using devtest::output_capture;

// The root is bare and the configuration empty; build() supplies the palette and decoder for each
// case.
game_driver const s_gfx_driver{
	GFXTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "gfxtest" };

// 8 x 8, two planes: each row is a byte of plane 0 then a byte of plane 1
graphics_layout const s_planar{
	8, 8, RGN_FRAC(1, 1), 2, { 0, 8 },
	{ 0, 1, 2, 3, 4, 5, 6, 7 },
	{ 0 * 16, 1 * 16, 2 * 16, 3 * 16, 4 * 16, 5 * 16, 6 * 16, 7 * 16 },
	16 * 8, nullptr, nullptr };

// 4 x 2 bytes per element, already one byte per pixel
graphics_layout const s_raw{
	4, 2, RGN_FRAC(1, 1), 8, { GFX_RAW }, { 0 }, { 4 * 8 }, 4 * 2 * 8, nullptr, nullptr };

// Each build() makes a fresh machine with a 16-entry palette and a decoder, then allocates the
// region and seeds it before the start, because starting is what resolves the region names in the
// table. References and pointers taken from one build must not be used after the next.
class GraphicsTest : public devtest::machine_test
{
protected:
	// a decoder over the table and a region of the given width and order
	gfxdecode_device &build(graphics_decode_entry const *table, u32 region_bytes = 4096, u8 width = 1, int endianness = ENDIANNESS_LITTLE, bool start_now = true)
	{
		// The palette tag is relative to the decoder, so "^pal" reaches its sibling. Region names
		// in a table resolve beside the decoder too: "tiles" becomes ":tiles", the tag allocated
		// below.
		build_machine([table] (machine_config &config, device_t &owner) {
			devtest::add_device<palette_device>(config, owner, "pal", PALETTE).set_entries(16);
			auto &decoder = devtest::add_device<gfxdecode_device>(config, owner, "gfx", GFXDECODE);
			decoder.set_info(table);
			decoder.set_palette("^pal");
		}, s_gfx_driver);
		// A size of zero allocates no region and leaves m_region as it was, null on a first build.
		if (region_bytes)
		{
			memory_region &region = *m_machine->memory().region_alloc(":tiles", region_bytes, width, endianness);
			m_region = region.base();
			// tile 0, row 0: plane 0 F0, plane 1 CC
			m_region[0] = 0xf0;
			// F0 is 11110000 and CC is 11001100. Plane 0 is the high bit of the pixel, so the row
			// reads 3 3 2 2 1 1 0 0. The tests count on the other bytes being zero.
			m_region[1] = 0xcc;
		}
		// Cases that expect a fatal error or only run the validity check leave the machine
		// unstarted.
		if (start_now)
			m_machine->start_machine();
		return decoder();
	}

	gfxdecode_device &decoder() { return dynamic_cast<gfxdecode_device &>(*m_config->root_device().subdevice("gfx")); }

	// Takes width() pixels at one byte each, so a scaled element returns its widened row.
	std::vector<int> row0(graphics_element &element, u32 code = 0)
	{
		u8 const *const data = element.get_data(code);
		return std::vector<int>(data, data + element.width());
	}

	u8 *m_region = nullptr;
};

TEST_F(GraphicsTest, PlanarDecodeAndByteSwapMasks)
{
	static graphics_decode_entry const table[] = { { "tiles", 0, &s_planar, 0, 4, 0 }, { nullptr, 0, nullptr, 0, 0, 0 } };
	struct swap_case { u8 width; int endianness; u32 flags; u32 xormask; std::vector<int> row; };
	// The mask is XORed into each bit offset. With 8, plane 0 reads byte 1 and plane 1 byte 0, so
	// pixel 2 takes 0 from CC and 1 from F0 and becomes 1. With 24 or 56 the first two bytes are
	// fetched from bytes 3 and 2, or 7 and 6, which are zero. With 7 the bits within a byte are
	// reversed.
	swap_case const cases[] = {
		{ 1, ENDIANNESS_LITTLE, 0, 0, { 3, 3, 2, 2, 1, 1, 0, 0 } },
		{ 2, ENDIANNESS_BIG, 0, 8, { 3, 3, 1, 1, 2, 2, 0, 0 } },
		{ 4, ENDIANNESS_BIG, 0, 24, { 0, 0, 0, 0, 0, 0, 0, 0 } },
		{ 8, ENDIANNESS_BIG, 0, 56, { 0, 0, 0, 0, 0, 0, 0, 0 } },
		{ 2, ENDIANNESS_LITTLE, 0, 0, { 3, 3, 2, 2, 1, 1, 0, 0 } },
		{ 1, ENDIANNESS_LITTLE, GFXENTRY_REVERSE, 7, { 0, 0, 1, 1, 2, 2, 3, 3 } },
	};
	for (swap_case const &c : cases)
	{
		graphics_decode_entry const entry[] = { { "tiles", 0, &s_planar, 0, 4, c.flags }, { nullptr, 0, nullptr, 0, 0, 0 } };
		build(entry, 4096, c.width, c.endianness);
		graphics_element &element = *decoder().gfx(0);
		EXPECT_EQ(c.xormask, element.xormask()) << int(c.width) << " bytes, flags " << c.flags;
		EXPECT_EQ(c.row, row0(element)) << int(c.width) << " bytes, flags " << c.flags;
	}

	// the element's pens and usage
	build(table);
	graphics_element &element = *decoder().gfx(0);
	// 4096 bytes at 16 bytes a tile make 256 elements, and two planes give a depth of 4 pens.
	EXPECT_EQ(256u, element.elements());
	EXPECT_EQ(4, element.depth());
	EXPECT_TRUE(element.dirty(0));
	// Asking for the usage decodes the element, which clears its dirty flag, so the check before
	// this line has to come first. Bits 0 to 3 stand for pens 0 to 3, all used by tile 0; tile 1
	// is blank and uses pen 0 alone.
	EXPECT_EQ(0xfu, element.pen_usage(0));
	EXPECT_FALSE(element.dirty(0));
	EXPECT_EQ(0x1u, element.pen_usage(1));
	u32 const seq = element.dirtyseq();
	element.mark_dirty(0);
	EXPECT_EQ(seq + 1, element.dirtyseq());
}

TEST_F(GraphicsTest, RegionFractions)
{
	// half the region's elements, and a plane in its second half
	static graphics_layout const half{
		8, 8, RGN_FRAC(1, 2), 2, { RGN_FRAC(1, 2), 0 },
		{ 0, 1, 2, 3, 4, 5, 6, 7 },
		{ 0, 8, 16, 24, 32, 40, 48, 56 },
		64, nullptr, nullptr };
	static graphics_decode_entry const table[] = { { "tiles", 0, &half, 0, 1, 0 }, { nullptr, 0, nullptr, 0, 0, 0 } };
	EXPECT_EQ(0x88800000u, RGN_FRAC(1, 1));
	// Half of 4096 bytes at 8 bytes an element is 256 elements, and the first plane starts at byte
	// 2048.
	build(table);
	m_region[2048] = 0x80;   // plane 0 of element 0, pixel 0
	m_region[0] = 0x01;      // plane 1 of element 0, pixel 7
	graphics_element &element = *decoder().gfx(0);
	EXPECT_EQ(256u, element.elements());
	// The region was changed after the start, so the element is marked to have its new bytes
	// decoded. Pixel 0 has the high plane set and gives 2, pixel 7 the low plane and gives 1.
	element.mark_dirty(0);
	EXPECT_EQ((std::vector<int>{ 2, 0, 0, 0, 0, 0, 0, 1 }), row0(element));
}

TEST_F(GraphicsTest, ScalingRepeatsEachPixel)
{
	// The two flags double the width and the height, turning 8 by 8 into 16 by 16.
	static graphics_decode_entry const table[] = { { "tiles", 0, &s_planar, 0, 4, 0x0001 | 0x0100 }, { nullptr, 0, nullptr, 0, 0, 0 } };
	build(table);
	graphics_element &element = *decoder().gfx(0);
	EXPECT_EQ(16, element.width());
	EXPECT_EQ(16, element.height());
	EXPECT_EQ((std::vector<int>{ 3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0 }), row0(element));
	u8 const *const data = element.get_data(0);
	// A row is now 16 bytes, so this is the first pixel of the second row. Source row 1 is blank,
	// so a 3 here can only come from repeating row 0.
	EXPECT_EQ(3, data[16]);   // row 1 repeats row 0
}

TEST_F(GraphicsTest, RawLayoutsShrinkToTheRegion)
{
	// 8 bytes per element from byte 10 of 30: elements 0 and 1 fit
	static graphics_decode_entry const table[] = { { "tiles", 10, &s_raw, 0, 1, 0 }, { nullptr, 0, nullptr, 0, 0, 0 } };
	build(table, 30);
	// Byte 23 is pixel 5 of element 1. It is written after the start and read back without
	// mark_dirty(), since raw elements are read straight from the region.
	m_region[10 + 8 + 5] = 0x42;
	graphics_element &element = *decoder().gfx(0);
	// The 20 bytes left after the offset hold two whole elements of 8; the remaining 4 bytes are
	// dropped.
	EXPECT_EQ(2u, element.elements());
	EXPECT_EQ(4u, element.rowbytes());
	EXPECT_EQ(0x42, element.get_data(1)[5]);
}

TEST_F(GraphicsTest, DecodeTablesEndAtANullLayoutOrAt32)
{
	// Entries 0 to 32 are all valid and the terminator is at 33, so a null gfx(32) shows the limit
	// at work and not the end of the table.
	std::vector<graphics_decode_entry> table(34, graphics_decode_entry{ "tiles", 0, &s_planar, 0, 1, 0 });
	table[33] = graphics_decode_entry{ nullptr, 0, nullptr, 0, 0, 0 };
	build(table.data());
	EXPECT_NE(nullptr, decoder().gfx(31));
	EXPECT_EQ(nullptr, decoder().gfx(32));

	// The region name stays set and valid entries follow, yet the null layout alone ends the
	// table.
	table[3].gfxlayout = nullptr;
	build(table.data());
	EXPECT_NE(nullptr, decoder().gfx(2));
	EXPECT_EQ(nullptr, decoder().gfx(3));
	EXPECT_EQ(nullptr, decoder().gfx(4));
}

TEST_F(GraphicsTest, MissingSourcesAndPalettesAreFatal)
{
	static graphics_decode_entry const table[] = { { "nosuch", 0, &s_planar, 0, 1, 0 }, { nullptr, 0, nullptr, 0, 0, 0 } };
	// Left unstarted so that the error is raised inside fatal_text().
	build(table, 0, 1, ENDIANNESS_LITTLE, false);
	EXPECT_EQ(":gfx: gfx[0] references nonexistent region ':nosuch'\n", fatal_text([this] { m_machine->start_machine(); }));

	// No table is set either: the missing palette is an error by itself.
	build_machine([] (machine_config &config, device_t &owner) {
		devtest::add_device<gfxdecode_device>(config, owner, "gfx", GFXDECODE);
	}, s_gfx_driver);
	EXPECT_EQ("No palette specified for device :gfx\n", fatal_text([this] { m_machine->start_machine(); }));

	build_machine([] (machine_config &config, device_t &owner) {
		devtest::add_device<gfxdecode_device>(config, owner, "gfx", GFXDECODE).set_palette("^nopal");
	}, s_gfx_driver);
	EXPECT_EQ("Device ':gfx' specifies nonexistent device '^nopal' relative to ':gfx' as palette\n", fatal_text([this] { m_machine->start_machine(); }));
}

TEST_F(GraphicsTest, ValidityMessages)
{
	// The layouts are copied so that one can be broken without touching the shared constants; the
	// table holds pointers to them.
	static graphics_layout wide = s_planar;
	wide.width = 40;
	wide.planes = 9;
	static graphics_layout raw_fixed = s_raw;
	raw_fixed.total = 16;
	static graphics_decode_entry const table[] = {
		{ "tiles", 0, &wide, 0, 1, 0 },
		{ "tiles", 0, &raw_fixed, 0, 1, 0x0001 },
		{ nullptr, 0, nullptr, 0, 0, 0 } };
	// The region allocated here belongs to the machine, and the check does not find it, so both
	// entries report it missing. The check still goes on to the layouts: 9 planes and a width of
	// 40 in the first, a fixed total and a scale flag in the second.
	build(table, 64, 1, ENDIANNESS_LITTLE, false);
	validity_checker checker(m_options, true);
	output_capture capture;
	decoder().check_validity(checker);
	EXPECT_EQ("gfx[0] references nonexistent region ':tiles'\n"
			"gfx[0] planes > 8\n"
			"gfx[0] width > 32 but missing extended xoffset info\n"
			"gfx[1] references nonexistent region ':tiles'\n"
			"gfx[1] RAW layouts can only be RGN_FRAC(1,1)\n"
			"gfx[1] RAW layouts do not support xscale/yscale\n", capture.error());
}


//**************************************************************************
//  BITMAP COPIES
//**************************************************************************

bitmap_rgb32 numbered(int width, int height)
{
	// Each pixel holds row * 1000 + column, so a value read from a destination tells where it came
	// from: 3007 is row 3, column 7. This holds for widths up to 1000.
	bitmap_rgb32 bitmap(width, height);
	for (int y = 0; y < height; y++)
		for (int x = 0; x < width; x++)
			bitmap.pix(y, x) = u32(y * 1000 + x);
	return bitmap;
}

TEST(BitmapCopyTest, PositionedCopiesClipAndMirror)
{
	bitmap_rgb32 const source = numbered(10, 4);
	bitmap_rgb32 dest(20, 10);
	dest.fill(0xdead);
	// Destination x takes source column x + 3 and y takes row y - 2, so (y 3, x 5) is row 1,
	// column 8. Column 9 would land on x = 6, which the inclusive clip edge at 5 cuts off. The
	// four source rows end at y = 5.
	copy_bitmap_scrolled(dest, source, false, false, -3, 2, pixel_rect(0, 5, 0, 9));
	EXPECT_EQ(3u, dest.pix(2, 0));
	EXPECT_EQ(1008u, dest.pix(3, 5));
	EXPECT_EQ(0xdeadu, dest.pix(3, 6));
	EXPECT_EQ(0xdeadu, dest.pix(6, 0));

	dest.fill(0xdead);
	// Mirrored both ways, x takes column 9 - x and y takes row 3 - y, so (y 0, x 2) shows 3007.
	// Clipping leaves x = 1 alone.
	copy_bitmap_scrolled(dest, source, true, true, 0, 0, pixel_rect(2, 19, 0, 9));
	EXPECT_EQ(3007u, dest.pix(0, 2));
	EXPECT_EQ(0u, dest.pix(3, 9));
	EXPECT_EQ(0xdeadu, dest.pix(0, 1));

	// wholly outside or an empty clip: nothing
	dest.fill(0xdead);
	// Clip edges are inclusive: x = 15 is the first column beyond 14, and a range from 5 to 4
	// holds nothing.
	copy_bitmap_scrolled(dest, source, false, false, 15, 0, pixel_rect(0, 14, 0, 9));
	copy_bitmap_scrolled(dest, source, false, false, 0, 0, pixel_rect(5, 4, 0, 9));
	EXPECT_EQ(0xdeadu, dest.pix(0, 0));

	// with a transparent value
	copy_bitmap_scrolled_trans(dest, source, false, false, 0, 0, dest.cliprect(), 1001);
	// 1001 occurs once in the source, at row 1, column 1. That pixel keeps the fill while its
	// neighbour is copied.
	EXPECT_EQ(1000u, dest.pix(1, 0));
	EXPECT_EQ(0xdeadu, dest.pix(1, 1));
}

TEST(BitmapCopyTest, ScrollListsWrapAround)
{
	bitmap_rgb32 const source = numbered(256, 4);
	bitmap_rgb32 dest(320, 4);
	s32 const rowscroll[] = { -1 };
	copy_bitmap_scroll_lists(dest, source, 1, rowscroll, 0, nullptr, dest.cliprect());
	// xs = 255: copies at x = -1 and 255
	EXPECT_EQ(1u, dest.pix(0, 0));
	// Destination x shows source column (x + 1) mod 256: 254 gives 255, 255 wraps to 0 and 319
	// gives 64.
	EXPECT_EQ(255u, dest.pix(0, 254));
	EXPECT_EQ(0u, dest.pix(0, 255));
	EXPECT_EQ(64u, dest.pix(0, 319));

	// columns with their own vertical scroll: runs of equal values
	bitmap_rgb32 const tall = numbered(8, 16);
	bitmap_rgb32 small(8, 16);
	// Four entries over 8 pixels make columns 2 wide, so the equal pairs cover x 0 to 3 and 4 to
	// 7. A scroll of 5 moves the image down: row 0 shows source row -5 mod 16 = 11, and a scroll
	// of 9 shows row 7.
	s32 const colscroll[] = { 5, 5, 9, 9 };
	copy_bitmap_scroll_lists(small, tall, 0, nullptr, 4, colscroll, small.cliprect());
	EXPECT_EQ(11000u + 0, small.pix(0, 0));
	EXPECT_EQ(11000u + 3, small.pix(0, 3));
	EXPECT_EQ(7000u + 4, small.pix(0, 4));
	EXPECT_EQ(7000u + 7, small.pix(0, 7));

	// rows and columns both scrolled draws nothing
	bitmap_rgb32 untouched(8, 16);
	untouched.fill(5);
	copy_bitmap_scroll_lists(untouched, tall, 2, colscroll, 2, colscroll, untouched.cliprect());
	EXPECT_EQ(5u, untouched.pix(0, 0));
}

} // anonymous namespace
