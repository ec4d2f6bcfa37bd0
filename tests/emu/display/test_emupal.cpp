// Palettes: colour counts and groups, pens of indexed and RGB palettes,
// shadow tables, indirect colours, palette RAM and the saved colours.

#include "emu/device_test_support.h"
#include "emu/bare_root_device.h"

#include "display/emupal.h"
#include "memory/emumem.h"
#include "runtime/validity.h"

#include <gtest/gtest.h>

#include <string>

// Checks a palette device by building a one-palette machine for each case and reading back what
// the device computed. build() applies the test's settings and returns the device unstarted;
// start() then makes the tables and raises configuration errors as fatal text. Anything start-up
// must find, such as palette RAM shares, therefore goes between the two calls. A test that calls
// build() again moves on to the new device and no longer uses the earlier reference.
DEFINE_DEVICE_TYPE(PALTEST_ROOT, vorn_test::bare_root_device, "paltest_root", "Palette Test System")

namespace {

using devtest::fatal_text;
using devtest::output_capture;

game_driver const s_palette_driver{
	PALTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "paltest" };

class PaletteTest : public devtest::machine_test
{
protected:
	// The callback holds its own copy of setup. The device must be in the configuration by the
	// time build_machine() returns, because palette() looks it up straight away.
	palette_device &build(std::function<void (palette_device &)> setup)
	{
		build_machine([setup] (machine_config &config, device_t &owner) {
			setup(devtest::add_device<palette_device>(config, owner, "pal", PALETTE));
		}, s_palette_driver);
		return palette();
	}

	// Needs a prior build that added "pal" to m_config; a device of another type there makes the
	// reference cast throw std::bad_cast.
	palette_device &palette() { return dynamic_cast<palette_device &>(*m_config->root_device().subdevice("pal")); }
};

TEST_F(PaletteTest, ColourCountsWithShadowsAndHighlights)
{
	// three groups: 21845 entries make 65535 colours, 21846 make 65538
	palette_device &fits = build([] (palette_device &p) { p.set_entries(21845).enable_shadows().enable_highlights(); });
	start();
	EXPECT_EQ(21845u, fits.palette()->num_colors());
	EXPECT_EQ(3u, fits.palette()->num_groups());
	// shadows darken, highlights brighten
	EXPECT_FLOAT_EQ(0.6f, fits.palette()->group_contrast(1));
	EXPECT_FLOAT_EQ(1.6666666f, fits.palette()->group_contrast(2));

	build([] (palette_device &p) { p.set_entries(21846).enable_shadows().enable_highlights(); });
	// The setters accept the excess; only start-up multiplies entries by groups and refuses 3 x
	// 21846 = 65538.
	EXPECT_EQ("palette(:pal): Palette has more than 65536 colors.", fatal_text([this] { start(); }));

	// The limit is inclusive: one group of exactly 65536 colours starts.
	palette_device &single = build([] (palette_device &p) { p.set_entries(65536); });
	start();
	EXPECT_EQ(65536u, single.palette()->num_colors());
}

TEST_F(PaletteTest, BlackAndWhitePensFollowTheLastGroup)
{
	struct pen_case { u32 entries; u32 format; u32 black, white; };
	// Black and white take the two indexes after the last colour: 32768 entries give 32768 and
	// 32769. With 65535 entries one 16-bit index is left, so both share it. With 65536 none is
	// left, and they fall back to the first and last colours. An RGB format gives direct colour
	// values instead.
	for (pen_case const &c : { pen_case{ 32768, BITMAP_FORMAT_IND16, 32768, 32769 }, pen_case{ 65535, BITMAP_FORMAT_IND16, 65535, 65535 },
			pen_case{ 65536, BITMAP_FORMAT_IND16, 0, 65535 }, pen_case{ 16, BITMAP_FORMAT_RGB32, 0xff000000, 0xffffffff } })
	{
		palette_device &p = build([&c] (palette_device &p) { p.set_entries(c.entries); p.set_pen_format(c.format); });
		start();
		EXPECT_EQ(c.black, p.black_pen()) << c.entries;
		EXPECT_EQ(c.white, p.white_pen()) << c.entries;
	}
}

TEST_F(PaletteTest, PensOfIndexedAndRgbPalettes)
{
	palette_device &indexed = build([] (palette_device &p) { p.set_entries(8); p.set_pen_format(BITMAP_FORMAT_IND16); });
	start();
	// the eight start-up colours cycle through the primaries
	EXPECT_EQ(rgb_t(0xff000000), indexed.pen_color(0));
	EXPECT_EQ(rgb_t(0xffff0000), indexed.pen_color(1));
	EXPECT_EQ(rgb_t(0xff00ff00), indexed.pen_color(2));
	EXPECT_EQ(rgb_t(0xffffffff), indexed.pen_color(7));
	// Index 8 is one past the last entry and reads as black; the contrast of an index outside the
	// table reads as 1.0.
	EXPECT_EQ(rgb_t(0xff000000), indexed.pen_color(8));
	EXPECT_FLOAT_EQ(1.0f, indexed.pen_contrast(99));
	// An indexed pen is its own index, also for 8 and 9 just past the eight colours.
	for (u32 i = 0; i < 10; i++)
		EXPECT_EQ(i, indexed.pen(i));

	palette_device &rgb = build([] (palette_device &p) { p.set_entries(4); });
	start();
	rgb.set_pen_color(2, 0x12, 0x34, 0x56);
	EXPECT_EQ(0xff123456u, rgb.pen(2));
	// Replaces the red byte alone: 12 34 56 becomes 99 34 56.
	rgb.set_pen_red_level(2, 0x99);
	EXPECT_EQ(0xff993456u, rgb.pen(2));
}

TEST_F(PaletteTest, RgbShadowTables)
{
	palette_device &p = build([] (palette_device &p) { p.set_entries(16).enable_shadows().enable_highlights(); });
	start();
	// white at 0.6: 255 x 153 >> 8 = 152 in each component
	p.set_shadow_mode(0);
	// The RGB table is indexed by 15-bit colour, five bits a component, so 0x7fff is white and 0
	// is black.
	EXPECT_EQ(0xff989898u, p.shadow_table()[0x7fff]);
	EXPECT_EQ(0xff000000u, p.shadow_table()[0]);
	// at 1.6666666 white saturates
	p.set_shadow_mode(1);
	EXPECT_EQ(0xffffffffu, p.shadow_table()[0x7fff]);
	// the second halves are there but empty until configured
	p.set_shadow_mode(2);
	// A plain 0 marks an unfilled entry; a configured black would carry the opaque top byte,
	// 0xff000000.
	EXPECT_EQ(0u, p.shadow_table()[0x7fff]);
	p.configure_rgb_shadows(2, 0.5f);
	// 0.5 scales by 128: 255 x 128 >> 8 = 127, or 0x7f.
	EXPECT_EQ(0xff7f7f7fu, p.shadow_table()[0x7fff]);
}

TEST_F(PaletteTest, IndexedShadowTablesPointIntoTheirGroups)
{
	palette_device &p = build([] (palette_device &p) { p.set_entries(100).enable_shadows().enable_highlights(); p.set_pen_format(BITMAP_FORMAT_IND16); });
	start();
	p.set_shadow_mode(0);
	// Each group is 100 colours long, so pen 5 maps to 100 + 5 in the shadow group and 2 x 100 + 5
	// in the highlight group. Index 100 lies outside the base group and maps to itself.
	EXPECT_EQ(105u, p.shadow_table()[5]);
	EXPECT_EQ(100u, p.shadow_table()[100]);
	p.set_shadow_mode(3);
	EXPECT_EQ(205u, p.shadow_table()[5]);
}

TEST_F(PaletteTest, IndirectColours)
{
	palette_device &p = build([] (palette_device &p) { p.set_entries(16, 4); });
	start();
	// Sixteen pens start out cycling over four colours: 7 mod 4 = 3. Changing colour 3 must
	// therefore reach pens 3, 7, 11 and 15 and leave pen 2 green.
	EXPECT_EQ(3, p.pen_indirect(7));
	// The alpha given here is 0, yet the pens read back opaque.
	p.set_indirect_color(3, rgb_t(0x00, 0x11, 0x22, 0x33));
	for (u32 pen : { 3u, 7u, 11u, 15u })
		EXPECT_EQ(rgb_t(0xff112233), p.pen_color(pen)) << pen;
	EXPECT_EQ(rgb_t(0xff00ff00), p.pen_color(2));

	// the same colour again changes nothing, even a pen set directly
	p.set_pen_color(7, rgb_t(0xffabcdef));
	// Equal to the stored colour once that was made opaque, so the pens are not refreshed and pen
	// 7 keeps its direct value.
	p.set_indirect_color(3, rgb_t(0xff112233));
	EXPECT_EQ(rgb_t(0xffabcdef), p.pen_color(7));

	p.set_pen_indirect(2, 3);
	EXPECT_EQ(rgb_t(0xff112233), p.pen_color(2));

	// indexes outside the tables are ignored
	p.set_indirect_color(4, rgb_t(0xffffffff));
	p.set_indirect_color(-1, rgb_t(0xffffffff));
	p.set_pen_indirect(16, 0);
	p.set_pen_indirect(0, 4);
	// Pen 0 would have turned white had colour 4 been stored and linked to it.
	EXPECT_EQ(rgb_t(0xff000000), p.pen_color(0));
}

TEST_F(PaletteTest, MonochromeAndValidity)
{
	// Bypasses build() because the MONOCHROME argument has to reach the constructor.
	build_machine([] (machine_config &config, device_t &owner) {
		machine_config::current_device_scope const scope(config, &owner);
		config.add_device_instance(std::make_unique<palette_device>(config, "pal", &owner, palette_device::MONOCHROME), &owner);
	}, s_palette_driver);
	start();
	EXPECT_EQ(rgb_t(0xff000000), palette().pen_color(0));
	EXPECT_EQ(rgb_t(0xffffffff), palette().pen_color(1));

	palette_device &empty = build([] (palette_device &) { });
	validity_checker checker(m_options, true);
	output_capture capture;
	// Runs on the configuration alone; this machine is never started.
	empty.check_validity(checker);
	EXPECT_EQ("Palette has no entries specified\n", capture.error());
}

TEST_F(PaletteTest, PaletteRamInSharesNamedLikeTheDevice)
{
	palette_device &p = build([] (palette_device &p) { p.set_entries(8).set_format(2, [] (u32 raw) { return rgb_t(u8(raw), 0, 0); }); });
	// The shares are found by the device's own tag, so they must exist before start().
	memory_share &base = *m_machine->memory().share_alloc(m_machine->root_device(), ":pal", 8, 16, 0);
	m_machine->memory().share_alloc(m_machine->root_device(), ":pal_ext", 8, 16, 0);
	start();
	// a 2-byte format over a share and its extension: one byte in each
	EXPECT_EQ(1, p.basemem().bytes_per_entry());
	EXPECT_EQ(1, p.extmem().bytes_per_entry());
	// The device works on the share's memory itself, not on a copy.
	EXPECT_EQ(base.ptr(), p.basemem().base());

	palette_device &wrong = build([] (palette_device &p) { p.set_entries(8).set_format(2, nullptr).set_endianness(1); });
	// Shares belong to one machine, so each new build allocates them again.
	m_machine->memory().share_alloc(m_machine->root_device(), ":pal", 8, 16, 0);
	m_machine->memory().share_alloc(m_machine->root_device(), ":pal_ext", 8, 16, 0);
	EXPECT_EQ("palette_device(:pal): Improper use of MCFG_PALETTE_ENDIANNESS", fatal_text([this] { start(); }));
	(void)wrong;

	build([] (palette_device &p) { p.set_entries(8); });
	m_machine->memory().share_alloc(m_machine->root_device(), ":pal", 8, 16, 0);
	EXPECT_EQ("palette_device(:pal): Palette has memory share but no format specified", fatal_text([this] { start(); }));
}

TEST_F(PaletteTest, ColoursSurviveASaveAndLoad)
{
	palette_device &p = build([] (palette_device &p) { p.set_entries(4); });
	m_machine->start_machine();
	// Registration is closed before the state is measured, so the buffer size covers the final
	// list of saved items.
	m_machine->save().set_registration_open(false);
	p.set_pen_color(1, rgb_t(0xff445566));
	p.set_pen_contrast(1, 0.5f);
	std::vector<u8> state(m_machine->save().total_state_size());
	ASSERT_EQ(state_result::ok, m_machine->save().write_to_buffer(state.data(), state.size()));
	// Both values are overwritten so that only the load can bring them back.
	p.set_pen_color(1, rgb_t(0xff000000));
	p.set_pen_contrast(1, 1.0f);
	ASSERT_EQ(state_result::ok, m_machine->save().read_from_buffer(state.size(), state.data(), state.data() + state.size()));
	EXPECT_EQ(rgb_t(0xff445566), p.pen_color(1));
	EXPECT_FLOAT_EQ(0.5f, p.pen_contrast(1));
}

} // anonymous namespace
