// Pixel buffers: owned memory with slop, views, caller memory, fills.

#include "bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>


namespace {

// pixel (x, y) counted from the start of an owned bitmap's allocation
template <typename Bitmap>
std::ptrdiff_t byte_offset(const Bitmap &bitmap, std::int32_t y, std::int32_t x, std::int32_t xslop, std::int32_t yslop)
{
	// Row -yslop, column -xslop is the first pixel of the allocation, so left and top slop count
	// towards the offset. Coordinates come as y, x but slop as xslop, yslop; a swapped pair still
	// compiles.
	return static_cast<std::uint8_t *>(bitmap.raw_pixptr(y, x)) - static_cast<std::uint8_t *>(bitmap.raw_pixptr(-yslop, -xslop));
}

// checks every pixel of an owned bitmap, slop included
template <typename Bitmap, typename Expect>
void check_all_pixels(const Bitmap &bitmap, std::int32_t xslop, std::int32_t yslop, Expect &&expected)
{
	// Negative coordinates reach the slop through pix, so xslop and yslop must not exceed what the
	// bitmap was made with, or the loop reads outside its memory. The callback gets x first, pix
	// gets y first. Widening to 64 bits lets one comparison serve each pixel type. ASSERT_EQ
	// leaves this helper at the first mismatch, but the calling test goes on.
	for (std::int32_t y = -yslop; y < bitmap.height() + yslop; y++)
		for (std::int32_t x = -xslop; x < bitmap.width() + xslop; x++)
			ASSERT_EQ(expected(x, y), std::uint64_t(bitmap.pix(y, x))) << "x=" << x << " y=" << y;
}

// Taking the base class lets one check serve the typed bitmaps. The clip rectangle 0..-1 ends one
// below its start, so its width is 0. Format and palette are not looked at here; callers that care
// check them separately.
void check_empty(const bitmap_t &bitmap)
{
	EXPECT_FALSE(bitmap.valid());
	EXPECT_EQ(0, bitmap.width());
	EXPECT_EQ(0, bitmap.height());
	EXPECT_EQ(0, bitmap.rowpixels());
	EXPECT_EQ(0U, bitmap.allocation_size());
	EXPECT_EQ(pixel_rect(0, -1, 0, -1), bitmap.cliprect());
}


TEST(bitmap_test, typed_bitmaps_fix_format_and_pixel_width)
{
	struct format_case { bitmap_format expected; bitmap_format format; int bpp; };
	const format_case cases[] = {
		{ BITMAP_FORMAT_IND8, bitmap_ind8().format(), bitmap_ind8().bpp() },
		{ BITMAP_FORMAT_IND16, bitmap_ind16().format(), bitmap_ind16().bpp() },
		{ BITMAP_FORMAT_IND32, bitmap_ind32().format(), bitmap_ind32().bpp() },
		{ BITMAP_FORMAT_IND64, bitmap_ind64().format(), bitmap_ind64().bpp() },
		{ BITMAP_FORMAT_RGB32, bitmap_rgb32().format(), bitmap_rgb32().bpp() },
		{ BITMAP_FORMAT_ARGB32, bitmap_argb32().format(), bitmap_argb32().bpp() },
		{ BITMAP_FORMAT_YUY16, bitmap_yuy16().format(), bitmap_yuy16().bpp() },
	};
	const int expected_bpp[] = { 8, 16, 32, 64, 32, 32, 16 };
	for (int i = 0; i < 7; i++)
	{
		// Pins the enumerators to 1 to 7 in table order, so inserting a format between them or
		// reordering them fails here.
		EXPECT_EQ(std::uint32_t(i + 1), std::uint32_t(cases[i].expected));
		EXPECT_EQ(cases[i].expected, cases[i].format);
		EXPECT_EQ(expected_bpp[i], cases[i].bpp);
	}

	bitmap_ind16 empty;
	check_empty(empty);
	EXPECT_EQ(nullptr, empty.palette());
}


TEST(bitmap_test, owned_bitmap_with_slop_is_zeroed_and_laid_out)
{
	bitmap_ind16 bitmap(100, 50, 8, 4);
	ASSERT_TRUE(bitmap.valid());
	// (50 + 8) x 16 x (100 + 16) / 8
	EXPECT_EQ(13456U, bitmap.allocation_size());
	EXPECT_EQ(116, bitmap.rowpixels());
	EXPECT_EQ(232, bitmap.rowbytes());
	EXPECT_EQ(100, bitmap.width());
	EXPECT_EQ(50, bitmap.height());
	EXPECT_EQ(pixel_rect(0, 99, 0, 49), bitmap.cliprect());
	// base lies (8 + 4 x 116) x 2 bytes into the allocation
	EXPECT_EQ(944, byte_offset(bitmap, 0, 0, 8, 4));
	// The bottom right slop pixel is row 49 + 4, column 99 + 8: ((53 + 4) x 116 + 107 + 8) x 2 =
	// 13454, the last two bytes of the allocation.
	EXPECT_EQ(13456 - 2, byte_offset(bitmap, 53, 107, 8, 4));
	check_all_pixels(bitmap, 8, 4, [] (int, int) { return 0U; });

	// pixel addressing: one row is rowpixels pixels further on
	bitmap.pix(1, 0) = 0xbeef;
	EXPECT_EQ(0xbeef, *reinterpret_cast<std::uint16_t *>(static_cast<std::uint8_t *>(bitmap.raw_pixptr(0)) + 232));
	EXPECT_EQ(0xbeef, bitmap.pixt<std::uint16_t>(1));
}


TEST(bitmap_test, bad_sizes_give_an_empty_bitmap)
{
	struct size_case { const char *name; std::int32_t width, height, xslop, yslop; };
	// The last three rows need arithmetic wider than 32 bits. The pitch is 2147483647 + 2, above
	// the signed maximum; 40000 x 40000 pixels fit, but at 4 bytes each they take 6400000000;
	// 0x10000 x 0x10001 would wrap to 0x10000 pixels, which looks like an ordinary small size.
	const size_case cases[] = {
		{ "zero width", 0, 10, 0, 0 },
		{ "negative height", 10, -1, 0, 0 },
		{ "negative slop", 10, 10, -1, 0 },
		{ "row pitch beyond 32 bits", std::numeric_limits<std::int32_t>::max(), 1, 1, 0 },
		{ "bytes beyond 32 bits", 40000, 40000, 0, 0 },
		{ "pixels beyond 32 bits", 0x10000, 0x10001, 0, 0 },
	};
	for (const size_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		bitmap_rgb32 bitmap(c.width, c.height, c.xslop, c.yslop);
		check_empty(bitmap);
		bitmap.fill(0x12345678);   // must not write anywhere

		// This one starts with memory of its own, so a failed allocate must also give up the old
		// pixels instead of keeping them.
		bitmap_rgb32 other(4, 4);
		other.allocate(c.width, c.height, c.xslop, c.yslop);
		check_empty(other);
	}
}


TEST(bitmap_test, resize_reuses_memory_when_large_enough)
{
	bitmap_ind16 bitmap(100, 50, 8, 4);
	color_palette *pal = color_palette::allocate(16);
	bitmap.attach_palette(pal);
	// The palette comes with one reference and attaching adds another. Giving up the first leaves
	// the bitmap as sole holder, so pal may be used below as long as it stays attached.
	pal->release();
	EXPECT_EQ(1, pal->refcount());

	const void *const start = bitmap.raw_pixptr(-4, -8);
	bitmap.pix(0, 0) = 0x1234;   // byte 944 of the allocation

	// 50 x 25: row pixels 66, base (8 + 4 x 66) x 2 = 544 bytes in; byte 944
	// is pixel 472 = 7 x 66 + 10 from the start, which is (x 2, y 3) now
	bitmap.resize(50, 25, 8, 4);
	// The new layout needs (25 + 8) x 66 x 2 = 4356 bytes, which fit into 13456. Start address and
	// reported size therefore stay, and the old contents are neither moved nor cleared, merely
	// seen through the new pitch.
	EXPECT_EQ(start, bitmap.raw_pixptr(-4, -8));
	EXPECT_EQ(13456U, bitmap.allocation_size());
	EXPECT_EQ(66, bitmap.rowpixels());
	EXPECT_EQ(544, byte_offset(bitmap, 0, 0, 8, 4));
	EXPECT_EQ(pixel_rect(0, 49, 0, 24), bitmap.cliprect());
	EXPECT_EQ(0x1234, bitmap.pix(3, 2));
	EXPECT_EQ(pal, bitmap.palette());

	// 200 x 200: new zeroed memory, palette kept with its single reference
	bitmap.resize(200, 200, 8, 4);
	EXPECT_EQ((208U * 216U) * 2U, bitmap.allocation_size());
	EXPECT_EQ(216, bitmap.rowpixels());
	EXPECT_EQ(pixel_rect(0, 199, 0, 199), bitmap.cliprect());
	check_all_pixels(bitmap, 8, 4, [] (int, int) { return 0U; });
	EXPECT_EQ(pal, bitmap.palette());
	EXPECT_EQ(1, pal->refcount());

	// a non-positive size means 0 x 0 and keeps the memory
	bitmap.resize(-3, 10);
	// The height becomes 0 too, although 10 was valid. check_empty does not suit this state, as it
	// also demands an allocation size of 0.
	EXPECT_EQ(0, bitmap.width());
	EXPECT_EQ(0, bitmap.height());
	EXPECT_TRUE(bitmap.cliprect().empty());
	EXPECT_EQ((208U * 216U) * 2U, bitmap.allocation_size());

	// a bad slop cannot be laid out: empty, palette still attached
	bitmap.resize(10, 10, -2, 0);
	EXPECT_FALSE(bitmap.valid());
	EXPECT_EQ(pal, bitmap.palette());
}


TEST(bitmap_test, allocate_detaches_palette_and_reset_releases_it)
{
	color_palette *pal = color_palette::allocate(4);
	bitmap_ind8 bitmap(8, 8);
	bitmap.attach_palette(pal);
	EXPECT_EQ(2, pal->refcount());
	bitmap.attach_palette(pal);            // same palette again: still one reference
	EXPECT_EQ(2, pal->refcount());
	// Unlike resize, allocate lets go of the palette, so the count falls from 2 to the test's own
	// 1.
	bitmap.allocate(4, 4);
	EXPECT_EQ(nullptr, bitmap.palette());
	EXPECT_EQ(1, pal->refcount());

	bitmap.attach_palette(pal);
	bitmap.reset();
	check_empty(bitmap);
	EXPECT_EQ(BITMAP_FORMAT_IND8, bitmap.format());
	EXPECT_EQ(8, bitmap.bpp());
	EXPECT_EQ(nullptr, bitmap.palette());
	EXPECT_EQ(1, pal->refcount());
	pal->release();
}


TEST(bitmap_test, attached_palette_outlives_its_owner)
{
	color_palette *pal = color_palette::allocate(4);
	pal->entry_set_color(2, 0xff405060);
	{
		bitmap_ind16 bitmap(4, 4);
		bitmap.attach_palette(pal);
		pal->release();                    // the owner lets go
		ASSERT_EQ(pal, bitmap.palette());
		EXPECT_EQ(1, bitmap.palette()->refcount());
		EXPECT_EQ(0xff405060U, std::uint32_t(bitmap.palette()->entry_list_adjusted()[2]));
	}   // the bitmap's release frees it (checked by the sanitizer builds)
}


// Every pixel of the allocation, slop included, is compared with what the
// clipped rectangle should have written.
TEST(bitmap_test, fill_writes_exactly_the_clipped_rectangle)
{
	// rect is what the caller asks for, written what may change after clipping to 0..7 by 0..5. A
	// default pixel_rect is empty and contains no point, so those cases expect no write.
	struct fill_case { const char *name; pixel_rect rect; pixel_rect written; };
	const fill_case cases[] = {
		{ "inside", pixel_rect(2, 4, 1, 3), pixel_rect(2, 4, 1, 3) },
		{ "whole", pixel_rect(0, 7, 0, 5), pixel_rect(0, 7, 0, 5) },
		{ "over left and top", pixel_rect(-3, 1, -2, 0), pixel_rect(0, 1, 0, 0) },
		{ "over right and bottom", pixel_rect(6, 20, 4, 9), pixel_rect(6, 7, 4, 5) },
		{ "huge", pixel_rect(-100, 100, -100, 100), pixel_rect(0, 7, 0, 5) },
		{ "extreme", pixel_rect(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 2, 2), pixel_rect(0, 7, 2, 2) },
		{ "left of clip", pixel_rect(-5, -1, 0, 5), pixel_rect() },
		{ "below clip", pixel_rect(0, 7, 6, 8), pixel_rect() },
		{ "inverted", pixel_rect(5, 2, 5, 2), pixel_rect() },
	};

	for (const fill_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		for (std::uint32_t value : { 0xff00ff00U, 0U })
		{
			// Two slop pixels a side give (8 + 4) x (6 + 4) x 4 = 480 bytes. A fill that overruns
			// the visible edge by a pixel or two lands in the slop, where the check finds it.
			bitmap_argb32 bitmap(8, 6, 2, 2);
			// start from a pattern so that a zero fill is visible too
			std::memset(bitmap.raw_pixptr(-2, -2), 0xaa, bitmap.allocation_size());
			bitmap.fill(value, c.rect);
			check_all_pixels(bitmap, 2, 2, [&] (int x, int y) {
				return c.written.contains(x, y) ? value : 0xaaaaaaaaU;
			});
		}
	}
}


TEST(bitmap_test, fill_cuts_the_value_to_the_pixel_width)
{
	bitmap_ind8 b8(3, 2, 1, 1);
	// The qualified name calls the base class's fill with a value wider than a pixel. The low bits
	// are kept: 0x1ff becomes 0xff, and 0x12345 below becomes 0x2345.
	b8.bitmap_t::fill(0x1ff);
	check_all_pixels(b8, 1, 1, [&] (int x, int y) { return b8.cliprect().contains(x, y) ? 0xffU : 0U; });

	bitmap_ind16 b16(3, 2, 1, 1);
	b16.bitmap_t::fill(0x12345);
	check_all_pixels(b16, 1, 1, [&] (int x, int y) { return b16.cliprect().contains(x, y) ? 0x2345U : 0U; });

	bitmap_ind32 b32(3, 2);
	b32.bitmap_t::fill(0x1'0000'0000ULL);   // low 32 bits are zero
	// Fresh pixels are zero already, so one is set to 7 first; its return to 0 then has to come
	// from the rectangle fill that follows.
	b32.pix(1, 1) = 7;
	b32.bitmap_t::fill(0x1'0000'0000ULL, pixel_rect(1, 1, 1, 1));
	EXPECT_EQ(0U, b32.pix(1, 1));

	bitmap_ind64 b64(3, 2, 1, 1);
	b64.fill(0x8000'0000'0000'0001ULL);
	check_all_pixels(b64, 1, 1, [&] (int x, int y) { return b64.cliprect().contains(x, y) ? 0x8000'0000'0000'0001ULL : 0ULL; });

	bitmap_rgb32 rgb(2, 2);
	rgb.fill(rgb_t(0x10, 0x20, 0x30));
	EXPECT_EQ(0xff102030U, rgb.pix(1, 1));
	rgb.pix(0, 1) = rgb_t(0x01, 0x02, 0x03, 0x04);
	EXPECT_EQ(0x01020304U, rgb.pix(0, 1));
}


TEST(bitmap_test, plot_box_fills_the_clipped_box)
{
	struct box_case { const char *name; std::int32_t x, y, width, height; pixel_rect written; };
	// Width and height count pixels, so the last column is x + width - 1: -2 + 4 - 1 = 1 in the
	// first case. In the last case 5 + 2147483647 - 1 = 2147483651 does not fit a signed 32-bit
	// value; wrapped, it would turn negative and the box would vanish instead of reaching the
	// right edge.
	const box_case cases[] = {
		{ "over the corner", -2, -2, 4, 4, pixel_rect(0, 1, 0, 1) },
		{ "zero width", 0, 0, 0, 5, pixel_rect() },
		{ "negative height", 1, 1, 3, -1, pixel_rect() },
		{ "one pixel", 3, 2, 1, 1, pixel_rect(3, 3, 2, 2) },
		{ "far corner beyond 32 bits", 5, 4, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(), pixel_rect(5, 7, 4, 5) },
	};
	for (const box_case &c : cases)
	{
		SCOPED_TRACE(c.name);
		bitmap_ind16 bitmap(8, 6, 1, 1);
		bitmap.plot_box(c.x, c.y, c.width, c.height, 0x77);
		check_all_pixels(bitmap, 1, 1, [&] (int x, int y) { return c.written.contains(x, y) ? 0x77U : 0U; });
	}
}


TEST(bitmap_test, caller_memory_uses_its_own_row_pitch)
{
	// a 6 x 3 bitmap inside a 10-pixel-wide buffer of 4 rows
	std::vector<std::uint16_t> buffer(40, 0x5555);
	// The last argument is the pitch in pixels, not bytes: row 2 starts at buffer[20], so pix(2,
	// 5) is buffer[25]. The bitmap works directly in the buffer, which must therefore outlive its
	// use.
	bitmap_ind16 bitmap(buffer.data(), 6, 3, 10);
	EXPECT_TRUE(bitmap.valid());
	EXPECT_EQ(0U, bitmap.allocation_size());
	EXPECT_EQ(10, bitmap.rowpixels());
	EXPECT_EQ(pixel_rect(0, 5, 0, 2), bitmap.cliprect());

	bitmap.fill(0x0102);
	bitmap.pix(2, 5) = 0x0a0b;
	for (int y = 0; y < 4; y++)
		for (int x = 0; x < 10; x++)
		{
			const std::uint16_t expected = (y == 2 && x == 5) ? 0x0a0b : (y < 3 && x < 6) ? 0x0102 : 0x5555;
			EXPECT_EQ(expected, buffer[y * 10 + x]) << "x=" << x << " y=" << y;
		}

	// the caller keeps its memory: reset and destruction only forget it
	bitmap.reset();
	check_empty(bitmap);
	EXPECT_EQ(0x0102, buffer[0]);

	bitmap_ind16 nothing(nullptr, 6, 3, 10);
	check_empty(nothing);
	nothing.fill(1);
}


TEST(bitmap_test, views_address_the_source_rectangle)
{
	bitmap_ind32 source(10, 8, 2, 1);
	color_palette *pal = color_palette::allocate(4);
	source.attach_palette(pal);

	// The limits are inclusive, x 3..6 and y 2..4, so the view is 4 x 3 and its pixel (x, y) is
	// source pixel (x + 3, y + 2). It borrows the source's memory and must not be used once that
	// is freed.
	bitmap_ind32 view(source, pixel_rect(3, 6, 2, 4));
	ASSERT_TRUE(view.valid());
	EXPECT_EQ(&source.pix(2, 3), &view.pix(0, 0));
	EXPECT_EQ(4, view.width());
	EXPECT_EQ(3, view.height());
	EXPECT_EQ(14, view.rowpixels());
	EXPECT_EQ(0U, view.allocation_size());
	EXPECT_EQ(pixel_rect(0, 3, 0, 2), view.cliprect());
	EXPECT_EQ(nullptr, view.palette());
	EXPECT_EQ(2, pal->refcount());

	// a fill of the whole view changes only the viewed part of the source
	view.fill(9);
	check_all_pixels(source, 2, 1, [] (int x, int y) {
		return (x >= 3 && x <= 6 && y >= 2 && y <= 4) ? 9U : 0U;
	});

	// wrap takes the source's palette with a reference of its own
	bitmap_ind32 wrapped(5, 5);
	wrapped.wrap(source, pixel_rect(0, 0, 7, 7));
	EXPECT_EQ(&source.pix(7, 0), &wrapped.pix(0, 0));
	EXPECT_EQ(0U, wrapped.allocation_size());
	EXPECT_EQ(pal, wrapped.palette());
	EXPECT_EQ(3, pal->refcount());
	// Without a rectangle the visible 10 x 8 area is wrapped. Wrapping again must not count the
	// palette twice, so 3 remains: test, source and wrapped.
	wrapped.wrap(source);
	EXPECT_EQ(10, wrapped.width());
	EXPECT_EQ(8, wrapped.height());
	EXPECT_EQ(&source.pix(0, 0), &wrapped.pix(0, 0));
	EXPECT_EQ(3, pal->refcount());

	// resizing a view to a real size gives it memory of its own
	wrapped.resize(2, 2);
	// A view owns 0 bytes, so the 2 x 2 x 4 = 16 needed here cannot be found in place and new
	// memory is required.
	EXPECT_EQ(16U, wrapped.allocation_size());
	EXPECT_NE(&source.pix(0, 0), &wrapped.pix(0, 0));
	EXPECT_EQ(0U, wrapped.pix(0, 0));
	EXPECT_EQ(pal, wrapped.palette());

	wrapped.reset();
	source.reset();
	EXPECT_EQ(1, pal->refcount());
	pal->release();
}


TEST(bitmap_test, bad_view_rectangles_give_an_empty_view)
{
	bitmap_ind8 source(10, 8, 4, 4);
	// A view must lie within the visible 0..9 by 0..7; slop does not count, though it is
	// allocated. The last entry is 2^32 pixels wide, which would wrap to 0 in 32 bits.
	const pixel_rect bad[] = {
		pixel_rect(-1, 3, 0, 3),      // into the slop
		pixel_rect(5, 10, 0, 3),      // past the right edge
		pixel_rect(0, 3, 6, 8),       // past the bottom
		pixel_rect(4, 3, 0, 3),       // empty
		pixel_rect(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 0, 0),
	};
	for (const pixel_rect &rect : bad)
	{
		SCOPED_TRACE(testing::Message() << rect.min_x << ".." << rect.max_x << ", " << rect.min_y << ".." << rect.max_y);
		bitmap_ind8 view(source, rect);
		check_empty(view);
		// This must write nothing; the check after the loop sees that the source is still zero,
		// slop included.
		view.fill(0xff);
		bitmap_ind8 wrapped(2, 2);
		wrapped.wrap(source, rect);
		check_empty(wrapped);
	}
	check_all_pixels(source, 4, 4, [] (int, int) { return 0U; });

	bitmap_ind8 empty_source;
	bitmap_ind8 view(empty_source, pixel_rect(0, 0, 0, 0));
	check_empty(view);

	// wrapping itself must not free what it would show
	source.pix(0, 0) = 3;
	source.wrap(source);
	EXPECT_EQ(10, source.width());
	EXPECT_EQ(3, source.pix(0, 0));
}


TEST(bitmap_test, move_transfers_everything_and_empties_the_source)
{
	color_palette *pal = color_palette::allocate(4);
	bitmap_ind16 source(6, 4, 1, 1);
	source.attach_palette(pal);
	source.pix(3, 5) = 0x4242;
	// Taken before the move: finding the pixel at the same address afterwards shows that the
	// memory was handed over, not copied.
	std::uint16_t *const pixel = &source.pix(3, 5);
	EXPECT_EQ(2, pal->refcount());

	bitmap_ind16 moved(std::move(source));
	EXPECT_EQ(pixel, &moved.pix(3, 5));
	EXPECT_EQ(0x4242, moved.pix(3, 5));
	EXPECT_EQ(pal, moved.palette());
	EXPECT_EQ(2, pal->refcount());
	EXPECT_EQ(pixel_rect(0, 5, 0, 3), moved.cliprect());
	EXPECT_EQ(8U * 6U * 2U, moved.allocation_size());
	// Reading a moved-from object is intended: the test holds the class to leaving it empty with
	// its format intact.
	check_empty(source);
	EXPECT_EQ(nullptr, source.palette());
	EXPECT_EQ(BITMAP_FORMAT_IND16, source.format());

	// move assignment releases what the target held
	bitmap_ind16 target(3, 3);
	color_palette *other = color_palette::allocate(2);
	target.attach_palette(other);
	target = std::move(moved);
	EXPECT_EQ(1, other->refcount());
	EXPECT_EQ(pixel, &target.pix(3, 5));
	EXPECT_EQ(pal, target.palette());
	EXPECT_EQ(2, pal->refcount());
	check_empty(moved);

	target.reset();
	EXPECT_EQ(1, pal->refcount());
	pal->release();
	other->release();
}


TEST(pixel_rect_test, intersection_and_containment)
{
	const pixel_rect a(0, 9, 0, 4);
	EXPECT_EQ(pixel_rect(5, 9, 2, 4), a & pixel_rect(5, 20, 2, 30));
	// The rectangles lie side by side: x 0..9 and 10..20 intersect to 10..9, which is empty.
	EXPECT_TRUE((a & pixel_rect(10, 20, 0, 4)).empty());
	EXPECT_TRUE(a.contains(9, 4));
	EXPECT_FALSE(a.contains(10, 4));
	EXPECT_TRUE(a.contains(pixel_rect(1, 2, 3, 4)));
	EXPECT_FALSE(a.contains(pixel_rect(-1, 2, 3, 4)));
	EXPECT_EQ(10, a.width());
	EXPECT_EQ(5, a.height());
	EXPECT_TRUE(pixel_rect().empty());
	// 2147483647 + 2147483648 + 1 = 4294967296, so the width has to be computed and returned in
	// more than 32 bits.
	EXPECT_EQ(std::int64_t(1) << 32, pixel_rect(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 0, 0).width());
}

} // anonymous namespace
