// The 6845 family: power-on validity, derived timing and sync widths, the
// cursor rules, row/column addressing, mode control support, and the
// MOS 8563's row drawing, font addressing and block engine.

#include "video/mc6845.h"
#include "video/mos8563.h"

#include "devices/machine/chip_test_system.h"

#include "screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 CLOCK = 1'000'000;

class Mc6845Test : public chip_test::fixture
{
protected:
	struct row_call { u16 ma; u8 ra; u16 y; s8 cursor_x; int de; };

	mc6845_device &build_crtc(device_type type)
	{
		build([this, &type] (machine_config &config, device_t &owner) {
			add<screen_device>(config, owner, "screen", SCREEN).set_raw(CLOCK * 8, 800, 0, 640, 216, 0, 200)
					.set_screen_update(screen_update_rgb32_delegate([] (screen_device &, bitmap_rgb32 &, pixel_rect const &) -> u32 { return 0; }, "test::update"));
			auto &crtc = add<mc6845_device>(config, owner, "crtc", type, CLOCK);
			crtc.set_char_width(8);
			crtc.set_show_border_area(false);
			crtc.bind_screen_tag("screen");
			crtc.set_row_draw_cb(mc6845_device::row_draw_delegate([this] (bitmap_rgb32 &, pixel_rect const &, u16 ma, u8 ra, u16 y, u8, s8 cursor_x, int de, int, int) {
				m_rows.push_back({ ma, ra, y, cursor_x, de });
			}, "test::row"));
			crtc.set_timing_changed_cb(mc6845_device::timing_changed_delegate([this] (int, int, pixel_rect const &, attoseconds_t) { ++m_timing_changes; }, "test::timing"));
			crtc.vsync_cb().set([this] (int s) { m_vsync.push_back({ now(), s }); });
			crtc.hsync_cb().set([this] (int s) { m_hsync.push_back({ now(), s }); });
		});
		return crtc();
	}

	mc6845_device &crtc() { return dev<mc6845_device>("crtc"); }

	void reg(int r, u8 v)
	{
		crtc().address_w(u8(r));
		crtc().register_w(v);
	}

	// 100 x 31 characters of 8 x 8 and 2 more lines, 80 x 25 shown, sync
	// at 82 and row 26
	void program_80x25(u8 r3)
	{
		u8 const values[] = { 99, 80, 82, r3, 30, 2, 25, 26, 0, 7, 0, 7 };
		for (int r = 0; r < 12; ++r)
			reg(r, values[r]);
	}

	// one scan line: 100 characters of one device clock each
	static attotime line_time() { return attotime::from_ticks(100, CLOCK); }

	void draw_frame()
	{
		bitmap_rgb32 bitmap(800, 240);
		pixel_rect const clip(0, 799, 0, 239);
		crtc().screen_update(dev<screen_device>("screen"), bitmap, clip);
	}

	struct edge { attotime when; int level; };
	std::vector<row_call> m_rows;
	std::vector<edge> m_vsync, m_hsync;
	int m_timing_changes = 0;
};

TEST_F(Mc6845Test, PowerOnParametersAreInvalidAndDrawNothing)
{
	build_crtc(MC6845);
	EXPECT_FALSE(crtc().has_valid_parameters());
	m_log.clear();
	draw_frame();
	draw_frame();
	EXPECT_EQ("[:crtc] M6845: Invalid screen parameters - display disabled!!!\n", m_log);
	EXPECT_TRUE(m_rows.empty());

	program_80x25(0x0c);
	EXPECT_TRUE(crtc().has_valid_parameters());
	m_log.clear();
	draw_frame();
	EXPECT_EQ("[:crtc] M6845: Valid screen parameters - display reenabled!!!\n", m_log);
	EXPECT_EQ(240u, m_rows.size());
}

TEST_F(Mc6845Test, DerivedTimingAndSyncWidths)
{
	struct sync_case { device_type type; u8 r3; int hchars; int vrasters; };
	sync_case const cases[] = {
		{ MC6845, 0x00, 16, 16 },
		{ MC6845, 0x3a, 10, 16 },      // the plain MC6845 ignores bits 4-7
		{ MC6845_1, 0x3a, 10, 3 },
		{ MC6845_1, 0x0a, 10, 16 },    // 0 means 16
	};
	for (sync_case const &c : cases)
	{
		SCOPED_TRACE(util::string_format("%s %02X", c.type.shortname, c.r3));
		build_crtc(c.type);
		program_80x25(c.r3);
		EXPECT_EQ(800, crtc().horiz_pix_total());
		EXPECT_EQ(31 * 8 + 2, crtc().vert_pix_total());
		EXPECT_EQ(639, crtc().max_visible_x());
		EXPECT_EQ(199, crtc().max_visible_y());
		EXPECT_EQ(82 * 8, crtc().hsync_on_pos());
		EXPECT_EQ(c.hchars * 8, crtc().hsync_off_pos() - crtc().hsync_on_pos());
		EXPECT_EQ(c.vrasters, crtc().vsync_off_pos() - crtc().vsync_on_pos());

		// the running chip holds vertical sync for as many scan lines
		m_vsync.clear();
		m_hsync.clear();
		run_for(line_time() * (250 * 2 + 10));
		ASSERT_GE(m_vsync.size(), 2u);
		ASSERT_EQ(1, m_vsync[0].level);
		ASSERT_EQ(0, m_vsync[1].level);
		EXPECT_EQ(line_time() * c.vrasters, m_vsync[1].when - m_vsync[0].when);
		ASSERT_GE(m_hsync.size(), 2u);
		EXPECT_EQ(attotime::from_ticks(c.hchars, CLOCK), m_hsync[1].when - m_hsync[0].when);
	}
}

TEST_F(Mc6845Test, CursorRules)
{
	struct cursor_case
	{
		device_type type;
		u8 r10, r11;
		std::vector<int> rasters;
	};
	cursor_case const cases[] = {
		{ MC6845, 0x05, 0x02, { 0, 1, 2, 5, 6, 7 } },     // wrapping
		{ HD6845S, 0x05, 0x02, { } },                     // strict: never
		{ MC6845, 0x02, 0x05, { 2, 3, 4, 5 } },
		{ HD6845S, 0x02, 0x05, { 2, 3, 4, 5 } },
		{ MC6845, 0x03, 0x1f, { 0, 1, 2, 3, 4, 5, 6, 7 } },  // R11 past the row: every raster
		{ MC6845, 0x09, 0x0a, { } },                      // starts past the row
		{ MC6845, 0x22, 0x05, { } },                      // blink mode 1 hides it
	};
	for (cursor_case const &c : cases)
	{
		SCOPED_TRACE(util::string_format("%s %02X %02X", c.type.shortname, c.r10, c.r11));
		build_crtc(c.type);
		program_80x25(0x0c);
		reg(10, c.r10);
		reg(11, c.r11);
		reg(14, 0x00);
		reg(15, 0x05);
		run_for(line_time() * 260);   // a frame start sets the blink state
		std::vector<int> shown;
		for (int ra = 0; ra < 8; ++ra)
			if (crtc().cursor_visible(ra, 0))
				shown.push_back(ra);
		EXPECT_EQ(c.rasters, shown);
		// never outside the row's characters
		EXPECT_FALSE(crtc().cursor_visible(3, 80));
	}
}

TEST_F(Mc6845Test, CursorColumnPassedToTheRow)
{
	build_crtc(MC6845);
	program_80x25(0x0c);
	reg(10, 0x00);
	reg(11, 0x07);
	reg(14, 0x00);
	reg(15, 80 + 7);          // row 1, column 7
	run_for(line_time() * 260);
	draw_frame();
	ASSERT_GE(m_rows.size(), 17u);
	EXPECT_EQ(-1, m_rows[0].cursor_x);
	EXPECT_EQ(7, m_rows[8].cursor_x);
	EXPECT_EQ(80, m_rows[8].ma);
	EXPECT_EQ(0, m_rows[8].ra);
	EXPECT_EQ(-1, m_rows[16].cursor_x);
}

TEST_F(Mc6845Test, RowColumnAddressing)
{
	build_crtc(MC6845);
	program_80x25(0x0c);
	reg(12, 0x01);
	reg(13, 0x00);
	draw_frame();
	ASSERT_GE(m_rows.size(), 25u);
	EXPECT_EQ(0x100 + 3 * 80, m_rows[24].ma);   // linear: row 3 follows three rows of 80
	m_rows.clear();
	reg(8, 0x04);
	draw_frame();
	EXPECT_EQ(0x400, m_rows[24].ma);              // row 3 x 256 + 0x100
	EXPECT_EQ(0, m_rows[24].ra);
	EXPECT_EQ(1, m_rows[199].de);
	EXPECT_EQ(0, m_rows[200].de);
}

TEST_F(Mc6845Test, ModeControlSupportAndUnchangedTiming)
{
	build_crtc(MC6845);
	program_80x25(0x0c);
	m_log.clear();
	reg(8, 0x08);
	EXPECT_EQ("[:crtc] M6845: Mode Control 08 is not supported!!!\n", m_log);

	build_crtc(R6545_1);
	program_80x25(0x0c);
	m_log.clear();
	reg(8, 0x08);
	EXPECT_EQ("", m_log);

	// a write that changes none of the derived values leaves the screen be
	int before = m_timing_changes;
	reg(10, 0x45);
	reg(2, 82);
	EXPECT_EQ(before, m_timing_changes);
	reg(2, 83);
	EXPECT_EQ(before + 1, m_timing_changes);

	// the pixels per column may change while running
	before = m_timing_changes;
	crtc().set_char_width(9);
	EXPECT_EQ(before + 1, m_timing_changes);
	EXPECT_EQ(900, crtc().horiz_pix_total());
	EXPECT_EQ(719, crtc().max_visible_x());
}

TEST_F(Mc6845Test, TransparentUpdateNeedsItsHandler)
{
	build_crtc(R6545_1);
	program_80x25(0x0c);
	reg(8, 0x88);                 // transparent update at once
	EXPECT_EQ("M6845: transparent memory mode without handler\n", devtest::fatal_text([this] { reg(18, 0x01); }));

	// with the handler, each dummy access of register 31 asks for the next address
	std::vector<std::pair<int, int>> updates;
	build([&updates] (machine_config &config, device_t &owner) {
		auto &crtc = config.add_device<mc6845_device>(owner, "crtc", R6545_1, CLOCK);
		crtc.set_char_width(8);
		crtc.set_update_address_cb(mc6845_device::update_address_delegate([&updates] (int address, u8 strobe) { updates.push_back({ address, strobe }); }, "test::update_address"));
	});
	reg(8, 0xc8);                 // with the strobe flag
	reg(18, 0x01);
	reg(19, 0x23);
	crtc().address_w(31);
	crtc().register_r();
	settle();
	// each address register write asks at once; then the dummy access
	EXPECT_EQ((std::vector<std::pair<int, int>>{ { 0x100, 1 }, { 0x123, 1 }, { 0x124, 1 } }), updates);
}

TEST_F(Mc6845Test, ReadableRegisters)
{
	build_crtc(MC6845);
	reg(12, 0x3f);
	reg(13, 0x12);
	reg(14, 0xff);
	reg(15, 0x34);
	crtc().address_w(12);
	EXPECT_EQ(0, crtc().register_r());            // not readable on the MC6845
	crtc().address_w(14);
	EXPECT_EQ(0x3f, crtc().register_r());         // six bits kept
	crtc().address_w(15);
	EXPECT_EQ(0x34, crtc().register_r());
	crtc().address_w(1);
	EXPECT_EQ(0, crtc().register_r());

	build_crtc(MC6845_1);
	reg(12, 0x3f);
	reg(13, 0x12);
	crtc().address_w(12);
	EXPECT_EQ(0x3f, crtc().register_r());
	crtc().address_w(13);
	EXPECT_EQ(0x12, crtc().register_r());
}


//**************************************************************************
//  MOS 8563
//**************************************************************************

class Mos8563Test : public chip_test::fixture
{
protected:
	mos8563_device &build_vdc()
	{
		build([] (machine_config &config, device_t &owner) {
			auto &vdc = config.add_device<mos8563_device>(owner, "vdc", MOS8563, 16'000'000);
			vdc.set_char_width(8);
		});
		return dev<mos8563_device>("vdc");
	}

	mos8563_device &vdc() { return dev<mos8563_device>("vdc"); }

	// one row of two characters into a fresh bitmap
	bitmap_rgb32 draw(u16 ma, u8 ra, int de = 1, int hbp = 10, pixel_rect clip = pixel_rect(0, 99, 0, 19))
	{
		bitmap_rgb32 bitmap(100, 20);
		bitmap.fill(0x12345678);
		vdc().vdc_update_row(bitmap, clip, ma, ra, 0, 2, -1, de, hbp, 0);
		return bitmap;
	}

	u32 pen(int n) { return vdc().pen_color(n); }
};

TEST_F(Mos8563Test, StartContentsAndPalette)
{
	mos8563_device &v = build_vdc();
	EXPECT_EQ(0xff, v.vram_r(0x0000));
	EXPECT_EQ(0x00, v.vram_r(0x0001));
	EXPECT_EQ(0xff, v.vram_r(0xfffe));
	EXPECT_EQ(0x00, v.vram_r(0xffff));
	EXPECT_EQ(u32(rgb_t(0x55, 0x55, 0xff)), pen(3));
	EXPECT_EQ(u32(rgb_t(0xff, 0xff, 0xff)), pen(15));
	EXPECT_TRUE(v.block_done());
}

TEST_F(Mos8563Test, CharacterPitchAndWidth)
{
	mos8563_device &v = build_vdc();
	v.set_register(9, 7);
	v.set_register(0x17, 8);          // rasters shown
	v.set_register(0x1a, 0x10);       // pen 1 on pen 0
	v.set_register(0x1c, 0x20);       // fonts at 0x2000
	v.vram_w(0, 0x00);
	v.vram_w(1, 0x00);
	v.vram_w(0x2000, 0xff);           // code 0, raster 0: all set
	struct width_case { u8 r25; int pitch; int drawn; };
	for (width_case const &c : { width_case{ 0x00, 9, 8 }, width_case{ 0x10, 8, 7 } })
	{
		SCOPED_TRACE(int(c.r25));
		v.set_register(0x16, 0x87);
		v.set_register(0x19, c.r25);
		bitmap_rgb32 const b = draw(0, 0);
		// column 1 starts at hbp; column 0 lands one pitch to the left, all at hbp
		for (int x = 0; x < c.drawn; ++x)
			EXPECT_EQ(pen(1), b.pix(0, 10 + x)) << x;
		EXPECT_EQ(0x12345678u, b.pix(0, 10 + c.drawn));
		EXPECT_EQ(0x12345678u, b.pix(0, 9));
	}
}

TEST_F(Mos8563Test, FontAddressDependsOnRowHeight)
{
	mos8563_device &v = build_vdc();
	v.set_register(0x16, 0x87);
	v.set_register(0x17, 0x1f);
	v.set_register(0x1a, 0x10);
	v.set_register(0x1c, 0x20);
	v.vram_w(1, 0x41);
	for (offs_t a : { 0x2412u, 0x2822u, 0x0822u })
		v.vram_w(a, 0x00);
	v.vram_w(0x2412, 0xf0);           // (R28 & 0xE0) << 8 | 0x412
	v.vram_w(0x0822, 0x0f);           // (R28 & 0xC0) << 8 | 0x822
	v.set_register(9, 15);
	bitmap_rgb32 b = draw(0, 2);
	EXPECT_EQ(pen(1), b.pix(0, 10));
	EXPECT_EQ(pen(0), b.pix(0, 14));
	v.set_register(9, 16);
	b = draw(0, 2);
	EXPECT_EQ(pen(0), b.pix(0, 10));
	EXPECT_EQ(pen(1), b.pix(0, 14));
}

TEST_F(Mos8563Test, DisplayDisabledDrawsPenZeroAndRowsAreClipped)
{
	mos8563_device &v = build_vdc();
	v.set_register(9, 7);
	v.set_register(0x16, 0x87);
	v.set_register(0x17, 8);
	v.set_register(0x1a, 0xf3);
	v.vram_w(1, 0x00);
	v.vram_w(0x2000, 0xaa);
	v.set_register(0x1c, 0x20);
	bitmap_rgb32 const b = draw(0, 0, 0);
	for (int x = 10; x < 18; ++x)
		EXPECT_EQ(pen(0), b.pix(0, x)) << x;

	// a back porch past the bitmap and a line below it write nothing
	bitmap_rgb32 const far = draw(0, 0, 1, 200);
	for (int x = 0; x < 100; ++x)
		ASSERT_EQ(0x12345678u, far.pix(0, x)) << x;
	bitmap_rgb32 narrow(100, 20);
	narrow.fill(0x12345678);
	v.vdc_update_row(narrow, pixel_rect(0, 12, 0, 19), 0, 0, 0, 2, -1, 1, 10, 0);
	EXPECT_EQ(0x12345678u, narrow.pix(0, 13));
	v.vdc_update_row(narrow, pixel_rect(0, 99, 0, 19), 0, 0, 30, 2, -1, 1, 10, 0);   // line 30 of 20
}

TEST_F(Mos8563Test, BlockFillAndCopy)
{
	mos8563_device &v = build_vdc();
	// fill: R30 = 1 moves one byte
	v.set_register(0x1f, 0x77);
	v.start_block_operation(0x1000, 0, 1);
	run_for(attotime::from_usec(10));
	EXPECT_TRUE(v.block_done());
	EXPECT_EQ(0x77, v.vram_r(0x1000));
	EXPECT_EQ(0x00, v.vram_r(0x1001));
	// copy: R30 = 0 moves 256
	for (int i = 0; i < 300; ++i)
		v.vram_w(0x3000 + i, u8(i));
	v.set_register(0x18, 0x80);
	v.start_block_operation(0x5000, 0x3000, 0);
	run_for(attotime::from_usec(100));
	EXPECT_FALSE(v.block_done());
	run_for(attotime::from_usec(200));
	EXPECT_TRUE(v.block_done());
	EXPECT_EQ(0xff, v.vram_r(0x50ff));
	EXPECT_EQ(0x05, v.vram_r(0x5005));
	EXPECT_EQ(0xff, v.vram_r(0x5100));   // the 257th byte is untouched (even address)
}

} // anonymous namespace
