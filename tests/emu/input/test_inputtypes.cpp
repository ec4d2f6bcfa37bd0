// The input-type table: its rows in menu order with their tokens, names and
// default sequences, the host layer's adjustment, and the queries by type
// and player.

#include "emu/input/input_fixture.h"
#include "input/ioport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

using input_test::fake_device;
using input_test::input_test_system;

namespace {

// Each test gets its own system and a keyboard with four keys. The constructor only installs the
// callback that adds the keyboard; a test may set further host hooks, then calls run() to start
// the machine, and only after that uses row(), the port manager or the input manager. Key presses
// are simulated by writing to kbd.state.
class InputTypesTest : public ::testing::Test
{
protected:
	InputTypesTest()
	{
		// The callback captures this because it fills the kbd member later, during run(), when a
		// machine exists to attach it to. The keys are those whose state or codes the sequence
		// tests below rely on.
		system.host().register_devices = [this] (running_machine &machine)
		{
			kbd.attach(machine, DEVICE_CLASS_KEYBOARD, "Keyboard");
			for (int id : { ITEM_ID_TAB, ITEM_ID_LALT, ITEM_ID_RALT, ITEM_ID_A })
				kbd.add("Key", input_item_id(id));
		};
	}

	ioport_manager &run()
	{
		system.run();
		// A non-fatal check is needed here, since the ASSERT_ macros return without a value and so
		// do not compile in a function that returns a reference. The system's output is added to
		// the message to show why a start failed.
		EXPECT_EQ(0, system.exit_code()) << system.output();
		return system.machine().ioport();
	}

	// Finds a row the way a configuration reader would: the token gives a type and, through the
	// second argument, a zero-based player, and that pair selects the entry. The reference points
	// into the machine's own table, so it needs run() first.
	input_type_entry const &row(char const *token)
	{
		ioport_manager &ports = system.machine().ioport();
		int player;
		ioport_type const type = ports.token_to_input_type(token, player);
		input_type_entry const *const entry = ports.type_entry(type, player);
		EXPECT_NE(nullptr, entry) << token;
		return *entry;
	}

	input_test_system system;
	fake_device kbd;
};

} // anonymous namespace


TEST_F(InputTypesTest, RowsComeInMenuOrderWithEveryPairOnce)
{
	ioport_manager &ports = run();
	auto const &types = ports.types();
	// This check is fatal because the places below index the table up to 752, which would run past
	// the end of a shorter one.
	ASSERT_EQ(753u, types.size());

	// The places pin the size of each player's block. P1 has 94 rows (0 to 93), P2 has 69 (94 to
	// 162), P3 and P4 have 59 each, and P5 to P10 share 281 to 460, which is 30 each. Inserting a
	// row moves every later index. The analog rows run by type first instead: P1_PEDAL is at 498
	// and P10_MOUSE_Y at 677.
	struct { std::size_t index; char const *token; } const places[] = {
		{ 0, "P1_JOYSTICK_UP" }, { 29, "P1_SELECT" }, { 30, "P1_MAHJONG_A" }, { 59, "P1_HANAFUDA_A" },
		{ 69, "P1_GAMBLE_KEYIN" }, { 83, "P1_POKER_HOLD1" }, { 93, "P1_SLOT_STOP_ALL" }, { 94, "P2_JOYSTICK_UP" },
		{ 153, "P2_HANAFUDA_A" }, { 163, "P3_JOYSTICK_UP" }, { 252, "P4_MAHJONG_A" }, { 281, "P5_JOYSTICK_UP" },
		{ 460, "P10_SELECT" }, { 461, "START1" }, { 481, "BILL1" }, { 496, "VOLUME_DOWN" }, { 497, "VOLUME_UP" },
		{ 498, "P1_PEDAL" }, { 528, "P1_PADDLE" }, { 677, "P10_MOUSE_Y" }, { 678, "KEYPAD" },
		{ 680, "UI_ON_SCREEN_DISPLAY" }, { 682, "UI_CONFIGURE" }, { 729, "UI_AUDIT" }, { 730, "OSD_1" },
		{ 745, "OSD_16" }, { 746, "UNKNOWN" }, { 752, "CONFIG" } };
	for (auto const &p : places)
		EXPECT_STREQ(p.token, types[p.index].token()) << p.index;

	// emplace() reports false in second when the value is already there, so a repeated pair or
	// token fails at the row that repeats it.
	std::set<std::pair<int, int>> pairs;
	std::set<std::string> tokens;
	for (input_type_entry const &entry : types)
	{
		EXPECT_TRUE(pairs.emplace(entry.type(), entry.player()).second) << entry.token();
		EXPECT_TRUE(tokens.emplace(entry.token()).second) << entry.token();
		// a player row's group is its player + 1; the others have player 0
		if (entry.group() >= IPG_PLAYER1 && entry.group() <= IPG_PLAYER10)
			EXPECT_EQ(entry.group(), entry.player() + 1) << entry.token();
		else
			EXPECT_EQ(0, entry.player()) << entry.token();
		// Comparing addresses proves that the lookup leads to this very row, not to another one
		// with equal contents.
		EXPECT_EQ(&entry, ports.type_entry(entry.type(), entry.player()));
	}

	// 224 distinct type ids
	std::set<int> ids;
	// Rows of different players share a type id, which is why 753 pairs come down to far fewer
	// ids.
	for (auto const &p : pairs)
		ids.insert(p.first);
	EXPECT_EQ(224u, ids.size());
}

TEST_F(InputTypesTest, AnalogRowsHoldTheirCodesAtTheirKinds)
{
	run();
	input_type_entry const &p10 = row("P10_AD_STICK_X");
	EXPECT_EQ(IPT_AD_STICK_X, p10.type());
	EXPECT_EQ(9, p10.player());
	EXPECT_EQ(10, p10.group());
	// Player index 9 appears as the 09 in both device codes: joystick X axis, OR, mouse X axis.
	// The other thirteen slots must hold the end marker 0x500000E7, so the loop compares all
	// sixteen and not just the used ones.
	u32 const expected[16] = { 0x40920079, 0x500000EA, 0x20930079, 0x500000E7, 0x500000E7, 0x500000E7, 0x500000E7, 0x500000E7,
			0x500000E7, 0x500000E7, 0x500000E7, 0x500000E7, 0x500000E7, 0x500000E7, 0x500000E7, 0x500000E7 };
	for (int slot = 0; slot < 16; ++slot)
		EXPECT_EQ(expected[slot], p10.defseq(SEQ_TYPE_STANDARD)[slot].raw()) << slot;
	EXPECT_TRUE(p10.defseq(SEQ_TYPE_INCREMENT).empty());
	EXPECT_TRUE(p10.defseq(SEQ_TYPE_DECREMENT).empty());

	// Player 1 also has keys for the increment and decrement kinds, items 0x51 and 0x50, where
	// player 10 has none.
	input_type_entry const &p1 = row("P1_AD_STICK_X");
	EXPECT_EQ(0x10010051u, p1.defseq(SEQ_TYPE_INCREMENT)[0].raw());
	EXPECT_EQ(0x10010050u, p1.defseq(SEQ_TYPE_DECREMENT)[0].raw());
	EXPECT_EQ(1u, p1.defseq(SEQ_TYPE_INCREMENT).length());
	// the current sequences start as the defaults
	EXPECT_EQ(p1.defseq(SEQ_TYPE_DECREMENT), p1.seq(SEQ_TYPE_DECREMENT));
}

TEST_F(InputTypesTest, DefaultSequencesFollowTheirTables)
{
	run();
	// The expected texts are parsed by the running machine's input manager and compared code by
	// code. The fixture adds no joystick, mouse or gun, so their tokens must parse without such a
	// device. Codes side by side must hold together, OR starts an alternative, and NOT applies to
	// the code after it: UI_PAUSE_SINGLE is P with either shift key.
	input_manager &input = system.input();

	// (token, kind, default in token notation)
	struct { char const *token; int kind; char const *seq; } const cases[] = {
		{ "P1_JOYSTICK_UP", 0, "KEYCODE_UP OR JOYCODE_1_YAXIS_UP_SWITCH" },
		{ "P2_JOYSTICK_RIGHT", 0, "KEYCODE_G OR JOYCODE_2_XAXIS_RIGHT_SWITCH" },
		{ "P4_JOYSTICK_DOWN", 0, "KEYCODE_2PAD OR JOYCODE_4_YAXIS_DOWN_SWITCH" },
		{ "P7_JOYSTICK_LEFT", 0, "JOYCODE_7_XAXIS_LEFT_SWITCH" },
		{ "P1_JOYSTICKRIGHT_UP", 0, "KEYCODE_I OR JOYCODE_1_BUTTON2" },
		{ "P1_JOYSTICKLEFT_RIGHT", 0, "KEYCODE_F OR JOYCODE_1_XAXIS_RIGHT_SWITCH" },
		{ "P2_JOYSTICKRIGHT_UP", 0, "" },
		{ "P1_BUTTON1", 0, "KEYCODE_LCONTROL OR JOYCODE_1_BUTTON1 OR MOUSECODE_1_BUTTON1 OR GUNCODE_1_BUTTON1" },
		{ "P1_BUTTON2", 0, "KEYCODE_LALT OR JOYCODE_1_BUTTON2 OR MOUSECODE_1_BUTTON3 OR GUNCODE_1_BUTTON2" },
		{ "P2_BUTTON3", 0, "KEYCODE_Q OR JOYCODE_2_BUTTON3 OR MOUSECODE_2_BUTTON2" },
		{ "P3_BUTTON2", 0, "KEYCODE_RSHIFT OR JOYCODE_3_BUTTON2 OR GUNCODE_3_BUTTON2" },
		{ "P4_BUTTON1", 0, "KEYCODE_0PAD OR JOYCODE_4_BUTTON1" },
		{ "P1_BUTTON16", 0, "JOYCODE_1_BUTTON16" },
		{ "P10_BUTTON16", 0, "JOYCODE_10_BUTTON16" },
		{ "P4_START", 0, "KEYCODE_4 OR JOYCODE_4_START" },
		{ "P5_SELECT", 0, "" },
		{ "P4_MAHJONG_LAST_CHANCE", 0, "KEYCODE_4_RALT" },
		{ "P1_MAHJONG_P", 0, "KEYCODE_COLON" },
		{ "P2_HANAFUDA_NO", 0, "KEYCODE_2_N" },
		{ "P1_SLOT_STOP_ALL", 0, "KEYCODE_Z" },
		{ "START1", 0, "KEYCODE_1 OR JOYCODE_1_START" },
		{ "COIN4", 0, "KEYCODE_8 OR JOYCODE_4_SELECT" },
		{ "COIN5", 0, "" },
		{ "VOLUME_DOWN", 0, "KEYCODE_MINUS" },
		{ "P1_PEDAL", 0, "JOYCODE_1_ZAXIS_NEG" },
		{ "P1_PEDAL", 1, "KEYCODE_LCONTROL OR JOYCODE_1_BUTTON1" },
		{ "P5_PEDAL", 1, "JOYCODE_5_BUTTON1" },
		{ "P4_PEDAL3", 1, "KEYCODE_ENTERPAD OR JOYCODE_4_BUTTON3" },
		{ "P2_PEDAL2", 0, "JOYCODE_2_RZAXIS_NEG" },
		{ "P3_PEDAL3", 0, "" },
		{ "P1_PEDAL", 2, "" },
		{ "P3_DIAL", 0, "MOUSECODE_3_XAXIS OR JOYCODE_3_XAXIS" },
		{ "P3_DIAL", 2, "KEYCODE_J" },
		{ "P4_DIAL", 1, "" },
		{ "P2_TRACKBALL_Y", 1, "KEYCODE_F" },
		{ "P1_AD_STICK_Z", 2, "KEYCODE_A" },
		{ "P2_AD_STICK_Z", 1, "" },
		{ "P2_LIGHTGUN_Y", 0, "GUNCODE_2_YAXIS OR MOUSECODE_2_YAXIS OR JOYCODE_2_YAXIS" },
		{ "P1_MOUSE_X", 0, "MOUSECODE_1_XAXIS" },
		{ "UI_SELECT", 0, "KEYCODE_ENTER NOT KEYCODE_LALT NOT KEYCODE_RALT OR JOYCODE_1_BUTTON1 OR KEYCODE_ENTERPAD" },
		{ "UI_PAUSE_SINGLE", 0, "KEYCODE_P KEYCODE_LSHIFT OR KEYCODE_P KEYCODE_RSHIFT" },
		{ "UI_RECORD_MNG", 0, "KEYCODE_F12 KEYCODE_LSHIFT NOT KEYCODE_LCONTROL" },
		{ "UI_RELEASE_POINTER", 0, "KEYCODE_RCONTROL KEYCODE_RALT" },
		{ "UI_LEFT", 0, "KEYCODE_LEFT OR JOYCODE_1_XAXIS_LEFT_SWITCH" },
		{ "UI_AUDIT", 0, "KEYCODE_F1 NOT KEYCODE_LSHIFT NOT KEYCODE_RSHIFT" },
		{ "OSD_3", 0, "" },
		{ "CONFIG", 0, "" } };
	for (auto const &c : cases)
		EXPECT_EQ(input.seq_from_tokens(c.seq), row(c.token).defseq(c.kind)) << c.token << " " << c.kind;
}

TEST_F(InputTypesTest, NamesCarryThePlayerLabel)
{
	ioport_manager &ports = run();
	// The label takes two forms. Buttons, sticks and pedals start with it, as in "P7 Pedal 1",
	// while other analog rows end with a number from the second player on: "Mouse Y", then "Mouse
	// Y 2".
	struct { char const *token; char const *name; } const cases[] = {
		{ "P3_JOYSTICKRIGHT_UP", "P3 Right Stick/Up" },
		{ "P7_PEDAL", "P7 Pedal 1" },
		{ "P3_PEDAL2", "P3 Pedal 2" },
		{ "P10_AD_STICK_X", "AD Stick X 10" },
		{ "P1_MOUSE_Y", "Mouse Y" },
		{ "P2_MOUSE_Y", "Mouse Y 2" },
		{ "P10_BUTTON16", "P10 Button 16" },
		{ "P2_MAHJONG_KAN", "P2 Mahjong Kan" },
		{ "P1_GAMBLE_SERVICE", "Service" },
		{ "P1_TRACKBALL_X", "Track X" },
		{ "START2", "2 Players Start" },
		{ "UI_PAUSE", "Pause" },
		{ "OSD_1", "" },
		{ "UNKNOWN", "" } };
	for (auto const &c : cases)
		EXPECT_EQ(c.name, row(c.token).name()) << c.token;

	EXPECT_EQ("P3 Right Stick/Up", ports.type_name(IPT_JOYSTICKRIGHT_UP, 2));
	EXPECT_EQ("???", ports.type_name(IPT_OSD_5, 0));
	EXPECT_EQ("???", ports.type_name(IPT_MAHJONG_A, 6));
	EXPECT_EQ("???", ports.type_name(300, 1));

	// %p becomes P and the player index plus one, so index 9 gives P10, and %% becomes a single
	// percent sign. Any other use of the sign, even at the very end, stays as written.
	struct { char const *text; int player; char const *expanded; } const texts[] = {
		{ "%p Button 1", 1, "P2 Button 1" },
		{ "100%% Speed", 0, "100% Speed" },
		{ "%d kept", 0, "%d kept" },
		{ "ends with %", 0, "ends with %" },
		{ "%p%p", 9, "P10P10" },
		{ "", 0, "" } };
	for (auto const &t : texts)
		EXPECT_EQ(t.expanded, expand_player_placeholder(t.text, t.player)) << t.text;
}

TEST_F(InputTypesTest, QueriesAnswerForPairsWithoutARow)
{
	ioport_manager &ports = run();
	int player = -1;

	// TYPE_OTHER carries a pair that has no token of its own. Blanks before a number are skipped
	// and a number too large is held at 2147483647. A form without both numbers, or a token in the
	// wrong case, falls back to type 3 and player 0.
	struct { char const *token; int type, player; } const tokens[] = {
		{ "P3_BUTTON2", 65, 2 },
		{ "TYPE_OTHER(80,1)", 80, 1 },
		{ "TYPE_OTHER(300,1)", 300, 1 },
		{ "TYPE_OTHER( -4, 99999999999)", -4, 2147483647 },
		{ "TYPE_OTHER(80)", 3, 0 },
		{ "TYPE_OTHER(", 3, 0 },
		{ "p3_button2", 3, 0 },
		{ "BOGUS", 3, 0 },
		{ "", 3, 0 } };
	// The player variable is shared by all cases, so a failed lookup must write 0 itself: the case
	// after the oversized number would otherwise still see 2147483647.
	for (auto const &t : tokens)
	{
		EXPECT_EQ(t.type, int(ports.token_to_input_type(t.token, player))) << t.token;
		EXPECT_EQ(t.player, player) << t.token;
	}

	EXPECT_EQ("TYPE_OTHER(80,1)", ports.input_type_to_token(80, 1));
	EXPECT_EQ("P3_BUTTON2", ports.input_type_to_token(65, 2));
	EXPECT_EQ("TYPE_OTHER(300,1)", ports.input_type_to_token(300, 1));

	// Group 13 is the answer for pairs without a row, including a player index outside 0 to 9 for
	// a type that does have rows, as with 65 and 10 or -1.
	struct { int type, player, group; } const groups[] = {
		{ 65, 2, 3 }, { IPT_COIN1, 0, 11 }, { IPT_UI_PAUSE, 0, 0 }, { IPT_DIPSWITCH, 0, 13 },
		{ 80, 1, 13 }, { IPT_HANAFUDA_A, 2, 13 }, { 300, 1, 13 }, { IPT_OUTPUT, 0, 13 }, { -1, 0, 13 }, { 65, 10, 13 }, { 65, -1, 13 } };
	for (auto const &g : groups)
		EXPECT_EQ(g.group, ports.type_group(g.type, g.player)) << g.type << "," << g.player;

	// nothing to set, nothing to read, nothing pressed
	ports.set_type_seq(300, 1, SEQ_TYPE_STANDARD, osd::input_seq{ keycode(ITEM_ID_A) });
	EXPECT_TRUE(ports.type_seq(300, 1).empty());
	EXPECT_FALSE(ports.type_pressed(300, 1));
	// Sequence kind 7 is out of range even though the type has a row, and it must read as empty
	// too.
	EXPECT_TRUE(ports.type_seq(IPT_UI_PAUSE, 0, 7).empty());
}

TEST_F(InputTypesTest, SettingASequenceKeepsItsConfigurationText)
{
	ioport_manager &ports = run();
	// The entry is held by reference so that each cfg() check sees the latest change, while the
	// original sequence is copied for the comparison at the end.
	input_type_entry const &entry = *ports.type_entry(IPT_UI_CONFIGURE, 0);
	osd::input_seq const original = entry.defseq();

	// An empty sequence is a setting in its own right, "NONE", and differs from going back to the
	// default.
	ports.set_type_seq(IPT_UI_CONFIGURE, 0, SEQ_TYPE_STANDARD, osd::input_seq());
	EXPECT_TRUE(ports.type_seq(IPT_UI_CONFIGURE).empty());
	EXPECT_EQ("NONE", entry.cfg());

	ports.set_type_seq(IPT_UI_CONFIGURE, 0, SEQ_TYPE_STANDARD, osd::input_seq{ keycode(ITEM_ID_A), osd::input_seq::or_operator, keycode(ITEM_ID_TAB) });
	EXPECT_EQ("KEYCODE_A OR KEYCODE_TAB", entry.cfg());
	kbd.state[ITEM_ID_A] = 1;
	EXPECT_TRUE(ports.type_pressed(IPT_UI_CONFIGURE));

	osd::input_seq def;
	def.set_default();
	// The default marker is not stored as the sequence: the row's own default takes its place,
	// which is what type_seq() then returns.
	ports.set_type_seq(IPT_UI_CONFIGURE, 0, SEQ_TYPE_STANDARD, def);
	EXPECT_EQ(original, ports.type_seq(IPT_UI_CONFIGURE));
	EXPECT_EQ("", entry.cfg());
	// A is still held from the step above, so this shows that the earlier assignment is gone.
	// Pressing TAB then proves that the default works again.
	EXPECT_FALSE(ports.type_pressed(IPT_UI_CONFIGURE));
	kbd.state[ITEM_ID_TAB] = 1;
	EXPECT_TRUE(ports.type_pressed(IPT_UI_CONFIGURE));
}

TEST_F(InputTypesTest, TheHostLayerAdjustsRowsBeforeTheyAreLookedUp)
{
	// The hook must be set before run(), because the table is adjusted during startup, ahead of
	// the token lookup and the copying of defaults into the current sequences. It gets the rows by
	// reference and edits them in place.
	system.host().adjust_types = [] (std::vector<input_type_entry> &types)
	{
		constexpr input_code NOT = osd::input_seq::not_operator;
		for (input_type_entry &entry : types)
		{
			if (entry.type() == IPT_UI_CONFIGURE)
				entry.defseq() = osd::input_seq{ keycode(ITEM_ID_TAB), NOT, keycode(ITEM_ID_LALT), NOT, keycode(ITEM_ID_RALT) };
			if (entry.type() == IPT_OSD_1)
			{
				entry.set_osd_token_and_name("TOGGLE_FULLSCREEN", "Toggle Fullscreen");
				entry.defseq() = osd::input_seq{ keycode(ITEM_ID_ENTER), keycode(ITEM_ID_LALT) };
			}
		}
	};
	ioport_manager &ports = run();
	int player;

	// The new token replaces the old one in the lookup, so OSD_1 now resolves to IPT_UNKNOWN while
	// the type id stays the same.
	EXPECT_EQ(IPT_OSD_1, ports.token_to_input_type("TOGGLE_FULLSCREEN", player));
	EXPECT_EQ(IPT_UNKNOWN, ports.token_to_input_type("OSD_1", player));
	EXPECT_EQ("Toggle Fullscreen", ports.type_name(IPT_OSD_1, 0));
	EXPECT_EQ(2u, ports.type_seq(IPT_OSD_1).length());

	// the current sequence is the adjusted default
	kbd.state[ITEM_ID_TAB] = 1;
	EXPECT_TRUE(ports.type_pressed(IPT_UI_CONFIGURE));
	kbd.state[ITEM_ID_RALT] = 1;
	// TAB is still down, so only the negated right Alt key can turn the result to false.
	EXPECT_FALSE(ports.type_pressed(IPT_UI_CONFIGURE));
}
