// The sensor chessboard on a bare test system: clicks that lift, move and
// replace pieces, what each sensor type reports, spawn points, the undo
// history, the board buttons and settings, and the NVRAM file.

#include "bus/centronics/chess/sensorboard.h"

#include "devices/machine/chip_test_system.h"

#include "input/ioport.h"
#include "ioprocs.h"
#include "ioprocsfill.h"
#include "runtime/output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// a piece id per square of rank 1 and 2, as a small starting position
constexpr u8 START_RANK1[8] = { 4, 2, 3, 5, 6, 3, 2, 4 };

class sensorboard_test : public chip_test::fixture
{
protected:
	// a board of the type, with a starting position of ranks 1 and 2 and
	// the given configuration of its own
	sensorboard_device &make(sensorboard_device::sensor_type type, std::function<void (sensorboard_device &)> setup = nullptr)
	{
		m_marker = nullptr;
		m_machine.reset();
		vorn_test::unthrottled(m_options);
		build_machine([this, type, setup] (machine_config &config, device_t &owner)
		{
			auto &board = devtest::add_device<sensorboard_device>(config, owner, "board", SENSORBOARD);
			board.select_sensor_type(type);
			board.init_cb().set([this] (int state) { init_calls.push_back(state); place_start(); }, "init");
			if (setup)
				setup(board);
		}, chip_test::s_driver);
		m_machine->start_machine();
		m_marker = &sched().allocate_timer(timer_expired_delegate([] (s32) { }, "chip_test::marker"));
		m_machine->ioport().set_safe_to_read(true);
		m_machine->soft_reset(0);
		return board();
	}

	sensorboard_device &board() { return *m_machine->root_device().subdevice<sensorboard_device>("board"); }

	void place_start()
	{
		for (u8 x = 0; x < 8; ++x)
		{
			board().place_piece(x, 0, START_RANK1[x]);
			board().place_piece(x, 1, 1);
		}
	}

	ioport_field &field(char const *port, ioport_value mask)
	{
		for (auto const &each : m_machine->ioport().port(std::string(":board:") + port)->fields())
			if (each->mask() == mask)
				return *each;
		throw std::runtime_error("no such field");
	}

	// presses or lets go of an input, as a frame of the input system sees it
	void set(char const *port, ioport_value mask, bool down)
	{
		if (down)
			field(port, mask).set_value(1);
		else
			field(port, mask).clear_value();
		m_machine->ioport().frame_update();
	}

	void click(int x, int y)
	{
		std::string const rank = "RANK." + std::to_string(y + 1);
		set(rank.c_str(), 1u << x, true);
		set(rank.c_str(), 1u << x, false);
	}

	// an undo button pressed and let go: its step runs from a timer
	void undo(ioport_value mask)
	{
		set("UI", mask, true);
		settle();
		set("UI", mask, false);
	}

	s32 out(char const *name)
	{
		output_record const *record = m_machine->output().lookup_item(name);
		return record ? record->value() : -1;
	}

	std::vector<int> init_calls;
};

} // anonymous namespace


TEST_F(sensorboard_test, ClicksLiftMoveAndReplacePieces)
{
	sensorboard_device &b = make(sensorboard_device::buttons);
	EXPECT_EQ((std::vector<int>{ 0 }), init_calls) << "a reset that does not remember the position sets it up";
	EXPECT_EQ(4, out("piece_a1"));
	EXPECT_EQ(1, out("piece_e2"));

	// lifting shows the piece as id + the highest id; dropping moves it
	click(4, 1);
	EXPECT_EQ(1, b.hand());
	EXPECT_EQ(1 + 12, out("piece_e2"));
	click(4, 3);
	EXPECT_EQ(0, out("piece_e2"));
	EXPECT_EQ(1, out("piece_e4"));
	EXPECT_EQ(0, b.hand());

	// put back on its own square: unchanged
	click(4, 3);
	click(4, 3);
	EXPECT_EQ(1, out("piece_e4"));

	// dropped on an occupied square, it replaces the piece there
	click(4, 3);
	click(0, 0);
	EXPECT_EQ(1, out("piece_a1"));
	EXPECT_EQ(0, out("piece_e4"));

	// a button board reads only what is pressed
	EXPECT_EQ(0, b.read_sensor(0, 0));
	set("RANK.3", 1u << 2, true);
	EXPECT_EQ(1, b.read_sensor(2, 2));
	EXPECT_EQ(0, b.read_sensor(2, 3));
	set("RANK.3", 1u << 2, false);
	EXPECT_EQ(0, b.read_sensor(2, 2));

	// outside the board: nothing
	EXPECT_EQ(0, b.read_sensor(8, 0));
	EXPECT_EQ(-1, out("piece_i1")) << "no output beyond the board";
}

TEST_F(sensorboard_test, SensorTypesReadThePosition)
{
	sensorboard_device &inductive = make(sensorboard_device::inductive);
	EXPECT_EQ(4, inductive.read_sensor(0, 0));
	EXPECT_EQ(0, inductive.read_sensor(0, 3));
	click(0, 0);
	EXPECT_EQ(0, inductive.read_sensor(0, 0)) << "a lifted piece's square reads empty";
	click(0, 2);
	EXPECT_EQ(4, inductive.read_sensor(0, 2));

	sensorboard_device &magnets = make(sensorboard_device::magnets);
	EXPECT_EQ(1, magnets.read_sensor(3, 1));
	EXPECT_EQ(0, magnets.read_sensor(3, 2));
	// holding "Force Sensor" and pressing a square inverts its reading
	set("UI", 0x0001, true);
	set("RANK.2", 1u << 3, true);
	EXPECT_EQ(0, magnets.read_sensor(3, 1));
	EXPECT_EQ(0, magnets.read_sensor(4, 1) ^ 1);
}

TEST_F(sensorboard_test, SensorDelayHoldsTheClickedSquare)
{
	sensorboard_device &b = make(sensorboard_device::buttons, [] (sensorboard_device &board) { board.set_delay(attotime::from_msec(100)); });
	click(1, 1);
	EXPECT_EQ(1, b.read_sensor(1, 1));
	EXPECT_EQ(1, field("UI", 0x0004).port().read() >> 2 & 1) << "busy while the delay runs";
	click(1, 3);
	EXPECT_EQ(1 + 12, out("piece_b2")) << "clicks during the delay are ignored";
	run_until(attotime::from_msec(150));
	EXPECT_EQ(0, b.read_sensor(1, 1));
	click(1, 3);
	EXPECT_EQ(1, out("piece_b4"));
}

TEST_F(sensorboard_test, SpawnPointsGiveCopiesOnlyWhereThePiecesLookAlike)
{
	sensorboard_device &b = make(sensorboard_device::buttons);
	set("SPAWN", 1u << 2, true);
	EXPECT_EQ(3, b.hand());
	click(0, 4);
	click(1, 4);
	click(2, 4);
	set("SPAWN", 1u << 2, false);
	EXPECT_EQ(3, b.hand()) << "letting go keeps the piece in hand";
	click(3, 4);
	EXPECT_EQ(0, b.hand());
	for (char const *square : { "piece_a5", "piece_b5", "piece_c5", "piece_d5" })
		EXPECT_EQ(3, out(square)) << square;

	make(sensorboard_device::inductive);
	set("SPAWN", 1u << 2, true);
	click(0, 4);
	EXPECT_EQ(0, board().hand()) << "the first drop empties the hand";
	click(1, 4);
	EXPECT_EQ(0, out("piece_b5"));
	set("SPAWN", 1u << 12, true);
	EXPECT_EQ(0, board().hand()) << "spawn points beyond the count do nothing";
}

TEST_F(sensorboard_test, HistoryStepsBackAndDropsItsOldest)
{
	make(sensorboard_device::buttons);
	EXPECT_EQ(0, out("count_ui1"));
	click(0, 1);
	click(0, 2);
	click(0, 2);
	click(0, 3);
	click(0, 3);
	click(0, 4);
	EXPECT_EQ(3, out("count_ui0"));
	EXPECT_EQ(3, out("count_ui1"));

	undo(0x0020);                   // previous
	undo(0x0020);
	EXPECT_EQ(1, out("count_ui0"));
	EXPECT_EQ(1, out("piece_a3"));
	EXPECT_EQ(0, out("piece_a5"));

	// a move now discards the two newer positions
	click(1, 1);
	click(1, 2);
	EXPECT_EQ(2, out("count_ui0"));
	EXPECT_EQ(2, out("count_ui1"));

	// a full ring drops its oldest entry
	for (int i = 0; i < 1100; ++i)
	{
		click(1, 2 + (i & 1));
		click(1, 3 - (i & 1));
	}
	EXPECT_EQ(999, out("count_ui1"));
	EXPECT_EQ(999, out("count_ui0"));
	undo(0x0010);                   // first
	EXPECT_EQ(0, out("count_ui0"));
}

TEST_F(sensorboard_test, BoardButtonsAndSettings)
{
	make(sensorboard_device::buttons);
	set("UI", 0x0100, true);        // Board Clear
	set("UI", 0x0100, false);
	EXPECT_EQ(0, out("piece_a1"));

	// reset with Force Piece held: the position turned by 180 degrees
	set("UI", 0x0002, true);
	set("UI", 0x0200, true);
	set("UI", 0x0200, false);
	set("UI", 0x0002, false);
	EXPECT_EQ(4, out("piece_h8"));
	EXPECT_EQ(2, out("piece_g8"));
	EXPECT_EQ(5, out("piece_e8"));
	EXPECT_EQ(0, out("piece_a1"));

	// with Force Sensor held the history starts over
	set("UI", 0x0001, true);
	set("UI", 0x0200, true);
	set("UI", 0x0200, false);
	set("UI", 0x0001, false);
	EXPECT_EQ(0, out("count_ui0"));
	EXPECT_EQ(0, out("count_ui1"));

	// "Remove Piece" deletes the piece in hand
	click(3, 0);
	set("UI", 0x0008, true);
	set("UI", 0x0008, false);
	EXPECT_EQ(0, out("piece_d1"));
	EXPECT_EQ(0, board().hand());

	// "Show Pieces" No: every output 0, the position kept
	field("CONF", 0x04).step_setting_backward();
	m_machine->ioport().frame_update();
	EXPECT_EQ(0, out("piece_a1"));
	EXPECT_EQ(4, board().piece_at(0, 0));
}

TEST_F(sensorboard_test, RememberPositionAtReset)
{
	make(sensorboard_device::buttons);
	click(0, 1);
	click(0, 3);
	init_calls.clear();

	struct { ioport_value setting; bool kept; } const cases[] = { { 0x02, true }, { 0x01, false }, { 0x00, false } };
	for (auto const &c : cases)
	{
		ioport_field &remember = field("CONF", 0x03);
		while (remember.can_step_setting_backward())
			remember.step_setting_backward();
		m_machine->ioport().frame_update();
		for (int i = 0; i < 3 && (remember.port().read() & 0x03) != c.setting; ++i)
		{
			remember.step_setting_forward();
			m_machine->ioport().frame_update();
		}
		ASSERT_EQ(c.setting, remember.port().read() & 0x03);
		EXPECT_EQ(c.setting != 0x01 && c.setting != 0x00, board().remembers_position());
		click(7, 1);
		click(7, 3);
		init_calls.clear();
		m_machine->root_device().reset_with_children();
		EXPECT_EQ(c.kept ? 1 : 0, out("piece_h4")) << c.setting;
		EXPECT_EQ(c.kept ? std::vector<int>{} : std::vector<int>{ 0 }, init_calls) << c.setting;
	}
}

TEST_F(sensorboard_test, NvramHoldsTheSquares)
{
	sensorboard_device &b = make(sensorboard_device::inductive);
	device_nvram_interface &nvram = b;

	// any 256 bytes read back; a short file fails
	std::vector<u8> bytes(256);
	for (int i = 0; i < 256; ++i)
		bytes[i] = u8(i * 37);
	auto reader = util::make_memory_reader(bytes.data(), bytes.size());
	ASSERT_TRUE(nvram.read_contents(*reader));
	EXPECT_EQ(u8(9 * 37), b.piece_at(1, 1));
	auto shorter = util::make_memory_reader(bytes.data(), 255);
	EXPECT_FALSE(nvram.read_contents(*shorter));

	init_calls.clear();
	nvram.load_default_contents();
	EXPECT_EQ((std::vector<int>{ 1 }), init_calls);
	EXPECT_EQ(4, b.piece_at(0, 0));
	EXPECT_EQ(0, b.piece_at(0, 4));
}
