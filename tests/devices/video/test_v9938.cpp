// The V9938 and V9958 as the processor sees them: the four ports, the
// register file, VRAM addressing and sizing, the palette, the status
// registers, the interrupt line and the saved state.

#include "v9938_test_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

using v9938_test::machine;
using v9938_test::settings;

namespace {

settings with_vram(u32 size, bool v9958 = false)
{
	settings s;
	s.vram_size = size;
	s.v9958 = v9958;
	return s;
}

TEST(V9938Registers, WritesKeepOnlyTheRegistersBits)
{
	struct row { int reg; u8 mask; };
	static row const rows[] = {
		{ 0, 0x7e }, { 1, 0x7b }, { 2, 0x7f }, { 4, 0x3f }, { 6, 0x3f }, { 8, 0xfb }, { 9, 0xbf }, { 10, 0x07 },
		{ 11, 0x03 }, { 14, 0x07 }, { 15, 0x0f }, { 16, 0x0f }, { 17, 0xbf }, { 24, 0x00 }, { 28, 0xff }, { 45, 0xff } };
	for (bool v9958 : { false, true })
	{
		machine m(with_vram(0x4000, v9958));
		for (row const &r : rows)
		{
			m.reg_w(r.reg, 0xff);
			EXPECT_EQ(r.mask, m.vdp.control_register(r.reg)) << "R#" << r.reg;
			m.reg_w(r.reg, 0);
		}
		// the scroll registers exist only on the V9958
		m.reg_w(25, 0xff);
		m.reg_w(26, 0xff);
		m.reg_w(27, 0xff);
		EXPECT_EQ(v9958 ? 0x7f : 0x00, m.vdp.control_register(25));
		EXPECT_EQ(v9958 ? 0x3f : 0x00, m.vdp.control_register(26));
		EXPECT_EQ(v9958 ? 0x07 : 0x00, m.vdp.control_register(27));
	}
}

TEST(V9938Registers, V9958OnlyRegistersAndMissingRegistersAreLogged)
{
	machine m;
	m.reg_w(25, 0x55);
	EXPECT_TRUE(m.logged("Attempting to write 55h to R#25 (invalid on v9938)"));
	EXPECT_EQ(0, m.vdp.control_register(25));

	// R#47 is reached only through the indirect port
	m.reg_w(17, 47);
	m.indirect_w(0x12);
	EXPECT_TRUE(m.logged("Attempted to write to non-existent R#47"));
	EXPECT_EQ(0, m.vdp.control_register(47));
}

TEST(V9938Ports, ControlPairingRestartsAfterStatusAndDataAccesses)
{
	machine m;
	// each access between the two bytes makes the next byte a first byte
	for (int access = 0; access < 3; access++)
	{
		m.reg_w(7, 0);
		m.control_w(0x33);
		if (access == 0)
			m.status_r();
		else if (access == 1)
			m.data_r();
		else
			m.data_w(0);
		m.reg_w(7, 0x21);
		EXPECT_EQ(0x21, m.vdp.control_register(7)) << "access " << access;
	}

	// a second byte with bits 7 and 6 set is no register write
	m.control_w(0x44);
	m.control_w(0xc7);
	EXPECT_EQ(0x21, m.vdp.control_register(7));
	// and the pairing starts over after it
	m.reg_w(7, 0x12);
	EXPECT_EQ(0x12, m.vdp.control_register(7));
}

TEST(V9938Ports, IndirectPortSkipsItsOwnPointerAndAutoIncrements)
{
	machine m;
	m.reg_w(17, 16);
	m.indirect_w(0x05);   // R#16
	m.indirect_w(0x3f);   // R#17 itself: skipped, the pointer still moves on
	m.indirect_w(0x22);   // R#18
	EXPECT_EQ(0x05, m.vdp.control_register(16));
	EXPECT_EQ(0x13, m.vdp.control_register(17));
	EXPECT_EQ(0x22, m.vdp.control_register(18));

	// AII keeps the pointer
	m.reg_w(17, 0x80 | 7);
	m.indirect_w(0x01);
	m.indirect_w(0x02);
	EXPECT_EQ(0x02, m.vdp.control_register(7));
	EXPECT_EQ(0x87, m.vdp.control_register(17));
}

TEST(V9938Vram, SixteenKilobytesDropWritesAboveAndReadAsFF)
{
	machine m;
	m.vram_fill(0x3ffe, { 0x11, 0x22 });
	m.vram_fill(0x4000, { 0x33, 0x44 });
	m.vram_fill(0x1ffff, { 0x55 });
	EXPECT_EQ(0x11, m.vram_at(0x3ffe));
	EXPECT_EQ(0x22, m.vram_at(0x3fff));
	EXPECT_EQ(0xff, m.vram_at(0x4000));
	EXPECT_EQ(0xff, m.vram_at(0x4001));
	EXPECT_EQ(0xff, m.vram_at(0x1ffff));
	EXPECT_EQ(0xff, m.vram_at(0x2ffff));

	m.set_read_address(0x3fff);
	EXPECT_EQ(0x22, m.data_r());
	m.set_read_address(0x4000);
	EXPECT_EQ(0xff, m.data_r());
	EXPECT_EQ(0xff, m.data_r());
	// outside the bitmap modes the address wraps within 16 KB
	m.set_read_address(0x3fff);
	m.data_r();
	EXPECT_EQ(0x00, m.data_r());

	// expansion RAM is not there either
	m.reg_w(45, 0x40);
	m.vram_fill(0x0000, { 0x99 });
	m.set_read_address(0x0000);
	EXPECT_EQ(0xff, m.data_r());
	EXPECT_EQ(0xff, m.vram_at(0x20000));
}

TEST(V9938Vram, ReadAheadAndAddressCarry)
{
	machine m(with_vram(0x20000));
	m.vram_fill(0x0100, { 0xa1, 0xa2, 0xa3 });

	// the first read after a read set-up returns the byte at the address
	m.set_read_address(0x0101);
	EXPECT_EQ(0xa2, m.data_r());
	EXPECT_EQ(0xa3, m.data_r());
	// a write set-up fetches nothing: the next read returns the old read-ahead
	m.set_write_address(0x0100);
	u8 const held = m.data_r();
	EXPECT_NE(0xa1, held);

	// the 14-bit latch carries into R#14 only in the bitmap modes
	m.vram_fill(0x3fff, { 0x01, 0x02 });
	EXPECT_EQ(0x02, m.vram_at(0x0000));
	EXPECT_EQ(0, m.vdp.control_register(14));
	m.reg_w(0, 0x06);            // GRAPHIC 4
	m.reg_w(1, 0x00);
	ASSERT_EQ(v99x8_device::MODE_GRAPHIC4, m.vdp.display_mode());
	m.vram_fill(0x3fff, { 0x03, 0x04 });
	EXPECT_EQ(0x04, m.vram_at(0x4000));
	EXPECT_EQ(1, m.vdp.control_register(14));
}

TEST(V9938Vram, Graphic7InterleavesTheBanks)
{
	machine m(with_vram(0x20000));
	m.reg_w(0, 0x0e);            // GRAPHIC 7: M3, M4, M5
	m.reg_w(1, 0x00);
	ASSERT_EQ(v99x8_device::MODE_GRAPHIC7, m.vdp.display_mode());
	m.vram_fill(0x0000, { 0x10, 0x11, 0x12, 0x13 });
	EXPECT_EQ(0x10, m.vram_at(0x00000));
	EXPECT_EQ(0x11, m.vram_at(0x10000));
	EXPECT_EQ(0x12, m.vram_at(0x00001));
	EXPECT_EQ(0x13, m.vram_at(0x10001));
	m.set_read_address(0x0001);
	EXPECT_EQ(0x11, m.data_r());
}

TEST(V9938Vram, ExpansionRamWithMxc)
{
	machine m(with_vram(0x30000));
	m.reg_w(45, 0x40);
	m.vram_fill(0x0010, { 0x5a });
	EXPECT_EQ(0x5a, m.vram_at(0x20010));
	EXPECT_EQ(0x00, m.vram_at(0x00010));
	m.set_read_address(0x0010);
	EXPECT_EQ(0x5a, m.data_r());
	// the expansion holds 64 KB: bit 16 reads 0xFF and drops writes
	m.vram_fill(0x10010, { 0x77 });
	m.set_read_address(0x10010);
	EXPECT_EQ(0xff, m.data_r());
	EXPECT_EQ(0x00, m.vram_at(0x10010));
}

// A run of bytes handed to the data port lands as the same bytes written
// one by one: in every addressing (the latch wrapping alone or carrying
// into R#14, a bank wrapping, bytes past a small VRAM landing nowhere, the
// interleaved modes, the expansion RAM), in both directions through the
// run's bytes, bytes VRAM already holds among them; what the run leaves is
// written one by one, and the run takes nothing but the data port's bytes.
TEST(V9938Vram, RunsOfBytesLandAsTheBytesOneByOne)
{
	struct run_case
	{
		char const *name;
		u32 vram_size;
		u8 r0;                  // the mode's low register
		u8 r45;                 // MXC
		u32 address;
		int step;
		u32 count;
	};
	run_case const cases[] = {
		{ "GRAPHIC 1, the latch wrapping", 0x4000, 0x00, 0x00, 0x3ff0, 1, 40 },
		{ "GRAPHIC 4, carrying into R#14", 0x20000, 0x06, 0x00, 0x3ff0, 1, 40 },
		{ "GRAPHIC 4, the bank wrapping", 0x20000, 0x06, 0x00, 0x1fff0, 1, 40 },
		{ "GRAPHIC 4, past 16 KB of VRAM", 0x4000, 0x06, 0x00, 0x3ff0, 1, 40 },
		{ "GRAPHIC 7, interleaved", 0x20000, 0x0e, 0x00, 0x0ff0, 1, 40 },
		{ "the expansion RAM, past its 64 KB", 0x30000, 0x00, 0x40, 0xfff0, 1, 40 },
		{ "GRAPHIC 1, from the run's end", 0x4000, 0x00, 0x00, 0x0100, -1, 64 },
	};
	for (run_case const &c : cases)
	{
		SCOPED_TRACE(c.name);
		machine runs(with_vram(c.vram_size));
		machine bytes(with_vram(c.vram_size));
		std::vector<u8> data(c.count);
		for (u32 i = 0; i < c.count; i++)
			data[i] = u8(i * 37 + 5);
		for (machine *m : { &runs, &bytes })
		{
			// every third byte is held already
			for (u32 a = 0; a < 0x30000; a++)
				m->vram_set(a, (a % 3) ? 0xee : u8((a - c.address) * 37 + 5));
			m->reg_w(0, c.r0);
			m->reg_w(1, 0x00);
			m->reg_w(45, c.r45);
			m->set_write_address(c.address);
		}
		u8 const *const first = (c.step > 0) ? data.data() : data.data() + c.count - 1;
		EXPECT_EQ(0u, runs.vdp.write_run(1, first, c.step, c.count));
		u32 const taken = runs.vdp.write_run(0, first, c.step, c.count);
		EXPECT_EQ(c.count, taken);
		for (u32 i = 0; i < c.count; i++)
		{
			u8 const byte = first[std::ptrdiff_t(c.step) * i];
			if (i >= taken)
				runs.data_w(byte);
			bytes.data_w(byte);
		}
		for (u32 a = 0; a < 0x30000; a++)
			ASSERT_EQ(bytes.vram_at(a), runs.vram_at(a)) << std::hex << a;
		EXPECT_EQ(bytes.vdp.control_register(14), runs.vdp.control_register(14));
		EXPECT_TRUE(bytes.save_state() == runs.save_state());
	}
}

// The chip stores its bytes straight into VRAM while nothing else stands in
// front of it; a tap installed there (a debugger's watchpoint, a script's
// tap, which may change the byte) sees every store the data port makes, in
// the expansion RAM too, and once it is removed the bytes go straight in
// again.
TEST(V9938Vram, StoresReachATapInFrontOfVram)
{
	machine m(with_vram(0x30000));
	m.vram_fill(0x0100, { 0x01, 0x02, 0x03 });
	EXPECT_EQ(0x03, m.vram_at(0x0102));

	std::vector<std::pair<offs_t, u8>> seen;
	memory_passthrough_handler tap = m.vdp.space(AS_DATA).install_write_tap(0x00100, 0x2ffff, 0, "watch",
			tap_function<u8>([&seen] (offs_t address, u8 &data, u8) { seen.emplace_back(address, data); if (address == 0x0102) data ^= 0xff; }));
	m.vram_fill(0x0100, { 0x04, 0x05, 0x06 });
	// a byte VRAM already holds still reaches the tap
	m.vram_fill(0x0101, { 0x05 });
	m.reg_w(45, 0x40);              // MXC: the expansion RAM
	m.vram_fill(0x0200, { 0x07 });
	m.reg_w(45, 0x00);
	std::vector<std::pair<offs_t, u8>> const expected = { { 0x0100, 0x04 }, { 0x0101, 0x05 }, { 0x0102, 0x06 }, { 0x0101, 0x05 }, { 0x20200, 0x07 } };
	EXPECT_EQ(expected, seen);
	EXPECT_EQ(0x05, m.vram_at(0x0101));
	EXPECT_EQ(0xf9, m.vram_at(0x0102));
	EXPECT_EQ(0x07, m.vram_at(0x20200));

	tap.remove();
	m.vram_fill(0x0100, { 0x08, 0x09, 0x0a });
	EXPECT_EQ(5u, seen.size());
	EXPECT_EQ(0x0a, m.vram_at(0x0102));
}

TEST(V9938Palette, PortWritesPairsAndExpandsLevels)
{
	machine m;
	m.reg_w(16, 2);
	m.palette_w(0x70);
	m.palette_w(0x07);
	EXPECT_EQ(0xffffff00U, m.vdp.pen(2));
	EXPECT_EQ(3, m.vdp.control_register(16));

	// levels 0..7 spread as 0, 36, 73, 109, 146, 182, 219, 255; entry 0 is transparent
	static u8 const levels[8] = { 0, 36, 73, 109, 146, 182, 219, 255 };
	for (int v = 0; v < 8; v++)
	{
		m.reg_w(16, 5);
		m.palette_w((v << 4) | (7 - v));
		m.palette_w(v);
		EXPECT_EQ(0xff000000U | (levels[v] << 16) | (levels[v] << 8) | levels[7 - v], m.vdp.pen(5));
	}
	m.reg_w(16, 0);
	m.palette_w(0x77);
	m.palette_w(0x07);
	EXPECT_EQ(0x00ffffffU, m.vdp.pen(0));

	// writing R#15 restarts the palette pairing
	m.reg_w(16, 4);
	m.palette_w(0x11);
	m.reg_w(15, 1);
	m.palette_w(0x70);
	m.palette_w(0x00);
	EXPECT_EQ(0xffff0000U, m.vdp.pen(4));
}

TEST(V9938Palette, ResetLoadsTheDefaultColours)
{
	machine m;
	EXPECT_EQ(0x00000000U, m.vdp.pen(0));
	EXPECT_EQ(0xff000000U, m.vdp.pen(1));
	EXPECT_EQ(0xff2424ffU, m.vdp.pen(4));      // G1 R1 B7
	EXPECT_EQ(0xffffffffU, m.vdp.pen(15));
	// the fixed colours: GGGRRRBB
	EXPECT_EQ(0x00000000U, m.vdp.pen(16));
	EXPECT_EQ(0xff0000ffU, m.vdp.pen(16 + 0x03));
	EXPECT_EQ(0xffff0000U, m.vdp.pen(16 + 0x1c));
	EXPECT_EQ(0xff00ff00U, m.vdp.pen(16 + 0xe0));
	EXPECT_EQ(0xff000049U, m.vdp.pen(16 + 0x01));
	EXPECT_EQ(0xff000000U, m.vdp.pen(272));
}

TEST(V9938Status, ResetValuesAndChipIdentification)
{
	for (bool v9958 : { false, true })
	{
		machine m(with_vram(0x4000, v9958));
		EXPECT_EQ(0x00, m.status(0));
		EXPECT_EQ(v9958 ? 0x04 : 0x00, m.status(1));
		EXPECT_EQ(0x0c, m.status(2) & ~0x20);
		EXPECT_EQ(0xfe, m.status(4));
		EXPECT_EQ(0xfc, m.status(6));
		// registers beyond S#9 read 0xFF
		EXPECT_EQ(0xff, m.status(10));
		EXPECT_EQ(0xff, m.status(15));
	}
}

TEST(V9938Status, FrameFlagDrivesTheInterruptUntilRead)
{
	machine m;
	m.reg_w(1, 0x20);           // IE0
	// run to the end of the active display: F is raised there
	while (!(m.vdp.status_register(0) & 0x80))
		m.lines(1);
	EXPECT_EQ(1, m.vdp.interrupt_state());
	EXPECT_EQ(0x80, m.status_r() & 0x80);    // R#15 = 0: S#0
	EXPECT_EQ(0, m.vdp.interrupt_state());
	EXPECT_EQ(0, m.status_r() & 0x80);

	// without IE0 the flag is there but the line stays low
	m.reg_w(1, 0x00);
	m.frames(1);
	m.to_scanline(230);
	EXPECT_EQ(0x80, m.vdp.status_register(0) & 0x80);
	EXPECT_EQ(0, m.vdp.interrupt_state());
	m.reg_w(1, 0x20);
	EXPECT_EQ(1, m.vdp.interrupt_state());
}

TEST(V9938Status, InterruptOutputIsDrivenOnlyWhenItsLevelChanges)
{
	std::vector<int> levels;
	settings s;
	s.interrupt_probe = [&levels] (int level) { levels.push_back(level); };
	machine m(s);
	levels.clear();                     // what the reset drove
	m.reg_w(1, 0x20);                   // IE0
	m.reg_w(0, 0x10);                   // IE1, line interrupt at display line 100
	m.reg_w(19, 100);
	// three frames; the processor answers each interrupt with a read of
	// the status register that raised it a few lines later
	for (int line = 0; line < 3 * 262; line++)
	{
		m.lines(1);
		if (m.vdp.interrupt_state() && (line % 5) == 0)
		{
			(void)m.status(1);
			(void)m.status(0);
		}
	}
	// rises and falls alternate: a frame and a line interrupt per frame
	ASSERT_EQ(12u, levels.size());
	for (std::size_t i = 0; i < levels.size(); i++)
		EXPECT_EQ(int(i % 2 == 0), levels[i]) << i;
}

TEST(V9938Status, MouseReportingThroughS1S3S5)
{
	machine m;
	m.vdp.add_mouse_movement(5, -3, 0x40);
	EXPECT_EQ(0x00, m.status(3));
	m.reg_w(8, 0x80);
	EXPECT_EQ(0x40, m.status(1) & 0xc0);
	EXPECT_EQ(0x05, m.status(3));
	EXPECT_EQ(0x00, m.status(3));
	EXPECT_EQ(0xfd, m.status(5));
}

TEST(V9938State, RefusesOutOfRangeGeometry)
{
	machine m;
	m.lines(100);
	std::vector<u8> const good = m.save_state();
	ASSERT_FALSE(good.empty());

	struct row { char const *item; s32 value; };
	static row const rows[] = {
		{ "m_mode", 11 }, { "m_mode", -1 }, { "m_offset_x", 17 }, { "m_height", 300 }, { "m_scanline", 262 },
		{ "m_vblank_start", 250 }, { "m_scanline_start", 1000 }, { "m_visible_y", 200 } };
	for (row const &r : rows)
	{
		std::vector<u8> bad = good;
		std::size_t const offset = m.state_offset(r.item);
		ASSERT_LE(offset + sizeof(r.value), bad.size()) << r.item;
		std::memcpy(&bad[offset], &r.value, sizeof(r.value));
		EXPECT_EQ(state_result::read_failed, m.load_state(bad)) << r.item;
		EXPECT_FALSE(m.running.save().last_load_error().empty());
		EXPECT_EQ(100, m.vdp.scanline());
	}
	std::vector<u8> bad = good;
	ASSERT_LT(m.state_offset("m_mmc.CM"), bad.size());
	bad[m.state_offset("m_mmc.CM")] = 16;
	EXPECT_EQ(state_result::read_failed, m.load_state(bad));

	EXPECT_EQ(state_result::ok, m.load_state(good));
}

// The frames a state carries the changes of (the one under way and the
// two before it) each say how many visible lines they had; a drawing of
// them again places the retrace there, so a value other than the chip's
// 192 and 212 is refused as the chip's own is, near the largest int too.
TEST(V9938State, RefusesFramesOfOutOfRangeVisibleLines)
{
	machine m;
	m.frames(3);
	m.lines(100);
	std::vector<u8> const good = m.save_state();
	ASSERT_FALSE(good.empty());
	u32 older = 0;
	std::memcpy(&older, &good[m.state_offset("m_state_older_count")], sizeof(older));
	ASSERT_EQ(2u, older);

	struct row { char const *item; s32 value; };
	static row const rows[] = {
		{ "m_state_frame.visible_y", 2147483647 }, { "m_state_frame.visible_y", 200 }, { "m_state_frame.visible_y", -1 },
		{ "m_state_older[0].visible_y", 2147483647 }, { "m_state_older[1].visible_y", 2147483647 },
		{ "m_state_older[1].visible_y", 0 }, { "m_state_older[0].visible_y", -2147483647 - 1 } };
	for (row const &r : rows)
	{
		std::vector<u8> bad = good;
		std::size_t const offset = m.state_offset(r.item);
		ASSERT_LE(offset + sizeof(r.value), bad.size()) << r.item;
		std::memcpy(&bad[offset], &r.value, sizeof(r.value));
		EXPECT_EQ(state_result::read_failed, m.load_state(bad)) << r.item << " " << r.value;
		EXPECT_NE(std::string::npos, m.running.save().last_load_error().find("visible lines")) << m.running.save().last_load_error();
		EXPECT_EQ(100, m.vdp.scanline());
	}
	// both of the chip's counts load, in every frame
	for (s32 const lines : { 192, 212 })
	{
		std::vector<u8> fine = good;
		for (char const *item : { "m_state_frame.visible_y", "m_state_older[0].visible_y", "m_state_older[1].visible_y" })
			std::memcpy(&fine[m.state_offset(item)], &lines, sizeof(lines));
		EXPECT_EQ(state_result::ok, m.load_state(fine)) << lines << ": " << m.running.save().last_load_error();
	}
}

// The picture rows a state may carry (626 rows of 544 pixels) have their
// storage from the start, for every reader of the saved items (a
// debugger's memory view, a script): zero until a state carries them.
// States whose changes draw the picture again keep the ordinary size (a
// moment in the first frame after a soft reset among them, which holds the
// frames the reset ended); the first that cannot (a frame under way with
// more changes than a state holds) carries the rows.
TEST(V9938State, PictureRowsHaveStorageForEveryReader)
{
	machine m;
	auto const rows_item = [&m] () -> std::optional<save_state_item_info>
	{
		for (int i = 0; auto const item = m.running.save().item_at(i); i++)
			if (item->name.ends_with("/m_state_picture_rows"))
				return item;
		ADD_FAILURE() << "no m_state_picture_rows item";
		return std::nullopt;
	};
	auto const item = rows_item();
	ASSERT_TRUE(item);
	ASSERT_NE(nullptr, item->base);
	EXPECT_EQ(626U * 544U, item->element_count * item->block_count);
	u32 const *const rows = static_cast<u32 const *>(item->base);
	EXPECT_TRUE(std::all_of(rows, rows + 626 * 544, [] (u32 pixel) { return pixel == 0; }));
	m.frames(3);
	m.lines(100);
	memory_snapshot ordinary(m.running.save());
	ASSERT_EQ(state_result::ok, ordinary.capture());
	EXPECT_EQ(m.running.save().total_state_size(m.running.save().ordinary_generations()), ordinary.size());
	// a state of the first frame after a soft reset does not carry them
	m.running.root_device().reset_with_children();
	m.lines(100);
	memory_snapshot after_reset(m.running.save());
	ASSERT_EQ(state_result::ok, after_reset.capture());
	EXPECT_EQ(ordinary.size(), after_reset.size());
	EXPECT_TRUE(std::all_of(rows, rows + 626 * 544, [] (u32 pixel) { return pixel == 0; }));
	// one whose frame under way changed more bytes than a state holds does
	std::vector<u8> bytes(5000);
	for (std::size_t i = 0; i < bytes.size(); i++)
		bytes[i] = u8(i ^ 0xa5);
	m.vram_fill(0, bytes);
	memory_snapshot with_rows(m.running.save());
	ASSERT_EQ(state_result::ok, with_rows.capture());
	EXPECT_LT(ordinary.size() + 626 * 544 * 4, with_rows.size());
	EXPECT_EQ(item->base, rows_item()->base);
	// and all load
	for (memory_snapshot *state : { &ordinary, &after_reset, &with_rows })
	{
		state->stream().clear();
		state->stream().seekg(0);
		EXPECT_EQ(state_result::ok, m.running.save().read_from_stream(state->stream()));
	}
}

} // anonymous namespace
