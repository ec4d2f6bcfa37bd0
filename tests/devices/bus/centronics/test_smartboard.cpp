// The SmartBoard card on the Centronics port: the SB30's scan clocked out on
// data line 7, LED writes, spawn lists with and without duplicate ids, and the
// lines that reach the board.

#include "bus/centronics/ctronics.h"
#include "bus/centronics/smartboard.h"
#include "bus/centronics/chess/sensorboard.h"
#include "bus/centronics/chess/smartboard.h"

#include "emu/bare_root_device.h"
#include "emu/device_test_support.h"
#include "input/ioport.h"

#include "media/romentry.h"
#include "runtime/output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(SMARTBOARD_TEST_ROOT, vorn_test::bare_root_device, "smartboard_test_root", "SmartBoard test root")

namespace {

compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };

game_driver const smartboard_test_system{
	SMARTBOARD_TEST_ROOT, "0", "2026", "VORN", &devtest::test_system_config, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "sbtest" };

class SmartBoardCard : public devtest::machine_test
{
protected:
	void SetUp() override
	{
		build_machine([this] (machine_config &config, device_t &owner) {
			auto &port = devtest::add_device<centronics_device>(config, owner, "centronics", CENTRONICS, 0);
			port.configure(centronics_options, "smartboard");
			port.busy_handler().set([this] (int state) { busy.push_back(state); }, "busy");
		}, smartboard_test_system);
		m_machine->start_machine();
		m_machine->ioport().set_safe_to_read(true);
		m_machine->soft_reset(0);
		busy.clear();
	}

	centronics_device &port() { return *m_machine->root_device().subdevice<centronics_device>("centronics"); }
	tasc_sb30_device &sb30() { return *m_machine->root_device().subdevice<tasc_sb30_device>("centronics:smartboard:smartboard"); }
	sensorboard_device &board() { return sb30().board(); }

	void clear_board()
	{
		for (u8 y = 0; y < 8; ++y)
			for (u8 x = 0; x < 8; ++x)
				board().place_piece(x, y, 0);
	}

	// a data line 7 (the board's data1) pulse: high, then low
	void pulse_data1()
	{
		port().write_data7(1);
		port().write_data7(0);
	}

	// a scan: data1 falls while data0 is high, then data0 falls
	void scan()
	{
		port().write_data0(1);
		pulse_data1();
		port().write_data0(0);
	}

	s32 out(char const *name)
	{
		output_record const *record = m_machine->output().lookup_item(name);
		return record ? record->value() : -1;
	}

	std::vector<int> busy;
};

} // anonymous namespace


TEST_F(SmartBoardCard, ScanClocksEachPieceBitOut)
{
	clear_board();
	board().place_piece(4, 0, 4);           // the white king on e1
	scan();
	for (int square = 0; square < 64; ++square)
		EXPECT_EQ(square == 31 ? 0x00000008u : 0u, sb30().square_bits(square)) << square;

	// bit plane 3, square 31: the 223rd pulse
	busy.clear();
	int ones = 0, at = 0;
	for (int pulse = 1; pulse <= 2048 + 223; ++pulse)
	{
		pulse_data1();
		if (!busy.empty() && busy.back() == 1)
		{
			++ones;
			at = at ? at : pulse;
		}
		busy.clear();
	}
	EXPECT_EQ(223, at);
	EXPECT_EQ(2, ones) << "the position wraps after 64 squares by 32 planes";
}

TEST_F(SmartBoardCard, ScanReadsTheStartPositionAndIgnoresBadIds)
{
	// a hand-made position with an id beyond 32 reads as an empty square
	board().place_piece(0, 0, 40);
	scan();
	EXPECT_EQ(0u, sb30().square_bits(63)) << "a1";
	EXPECT_EQ(1u << 7, sb30().square_bits(0)) << "h8 holds the black rook 8";
	EXPECT_EQ(1u << 3, sb30().square_bits(31)) << "e1 holds the white king";

	// a data1 fall while data0 is low never asks for a scan
	port().write_data0(0);
	pulse_data1();
	board().place_piece(4, 0, 0);
	port().write_data0(1);
	port().write_data0(0);
	EXPECT_EQ(1u << 3, sb30().square_bits(31)) << "no new scan";
}

TEST_F(SmartBoardCard, LedWritesBetweenScans)
{
	scan();
	for (int pulse = 0; pulse < 64; ++pulse)
		pulse_data1();
	port().write_data7(1);
	port().write_data0(1);
	port().write_data0(0);
	EXPECT_EQ(1, out("sb30_led_0.0")) << "position 64 is LED 0";

	pulse_data1();                          // LED 1 (h7) off, 2 on
	port().write_data0(1);
	port().write_data0(0);
	EXPECT_EQ(0, out("sb30_led_1.0"));
	pulse_data1();
	port().write_data7(1);
	port().write_data0(1);
	port().write_data0(0);
	EXPECT_EQ(1, out("sb30_led_2.0"));
	EXPECT_EQ(0, out("sb30_led_3.0"));
}

TEST_F(SmartBoardCard, SpawnListsFollowDuplicateIds)
{
	auto spawn = [this] (int point)
	{
		ioport_port &spawns = *m_machine->ioport().port(":centronics:smartboard:smartboard:board:SPAWN");
		for (auto const &field : spawns.fields())
			if (field->mask() == (1u << (point - 1)))
			{
				field->set_value(1);
				m_machine->ioport().frame_update();
				field->clear_value();
				m_machine->ioport().frame_update();
			}
		return board().hand();
	};

	// both white knights stand on the board
	EXPECT_EQ(0, spawn(2));
	board().place_piece(6, 0, 0);
	EXPECT_EQ(2, spawn(2)) << "the knight no longer on the board";
	EXPECT_EQ(2, spawn(13)) << "a spawn point beyond the count leaves the hand";

	ioport_field &duplicates = *m_machine->ioport().port(":centronics:smartboard:smartboard:CONF")->fields().front();
	duplicates.step_setting_forward();
	m_machine->ioport().frame_update();
	EXPECT_EQ(1, spawn(2));
	EXPECT_EQ(17, spawn(1));
}

TEST_F(SmartBoardCard, OnlyDataZeroAndSevenReachTheBoard)
{
	clear_board();
	board().place_piece(7, 7, 1);           // knight 1 on h8: bit 0 of square 0
	port().write_data0(1);
	port().write_strobe(0);
	port().write_data1(1);
	port().write_data1(0);
	port().write_init(0);
	for (auto line : { &centronics_device::write_data2, &centronics_device::write_data3, &centronics_device::write_data4,
			&centronics_device::write_data5, &centronics_device::write_data6 })
	{
		(port().*line)(1);
		(port().*line)(0);
	}
	port().write_data0(0);
	EXPECT_EQ(0u, sb30().square_bits(0)) << "no scan was asked for";
	EXPECT_TRUE(busy.empty());

	scan();
	EXPECT_EQ(1u, sb30().square_bits(0));
	ASSERT_FALSE(busy.empty());
	EXPECT_EQ(1, busy.back()) << "the board's data bit is the busy line";
}
