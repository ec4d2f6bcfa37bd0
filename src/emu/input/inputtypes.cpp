// The core table of input types, generated over players and families in
// the order the input menus and the configuration files walk it.

#include "input/inputtypes.h"

#include "input/ioport.h"

#include "language.h"
#include "strformat.h"

#include <mutex>
#include <set>

namespace {

// The two operators that shape a sequence. Codes placed side by side must hold together, OR starts
// a new alternative, and NOT applies to the one code that follows it.
constexpr input_code OR = osd::input_seq::or_operator;
constexpr input_code NOT = osd::input_seq::not_operator;

// key of keyboard 1 (or of another keyboard by index)
constexpr input_code key(int itemid, int index = 0) { return keycode(itemid, index); }

// joystick n's axis read as a direction switch
constexpr input_code joydir(int player, int axis, input_item_modifier direction) { return joycode(axis, player, ITEM_CLASS_SWITCH, direction); }
// Unlike the axis helpers around it, this one passes no item class or modifier and takes the
// defaults of joycode. The player number doubles as the joystick index, so player 0 reads the
// first joystick.
constexpr input_code joybutton(int player, int itemid) { return joycode(itemid, player); }
// The absolute class makes the code read a stick position, from -65536 to 65536. The modifier lets
// a caller take just half of the axis, as the pedals do.
constexpr input_code joyaxis(int player, int axis, input_item_modifier modifier = ITEM_MODIFIER_NONE) { return joycode(axis, player, ITEM_CLASS_ABSOLUTE, modifier); }
// Mouse axes are asked for as relative motion, whereas joystick and gun axes are asked for as
// positions. The two kinds meet as alternatives in the same sequence in analog().
constexpr input_code mouseaxis(int player, int axis) { return mousecode(axis, player, ITEM_CLASS_RELATIVE); }
constexpr input_code gunaxis(int player, int axis) { return guncode(axis, player, ITEM_CLASS_ABSOLUTE); }

// alternatives joined by OR; invalid codes (0) leave a gap out
osd::input_seq any_of(std::initializer_list<input_code> codes)
{
	// An OR is put in only when something already precedes it, so a skipped code never leaves a
	// leading, trailing or doubled operator. For player 5's button 4 the list is { none, joystick
	// button, none, none } and the result is the joystick button alone. If every code is invalid,
	// the sequence stays empty.
	osd::input_seq result;
	for (input_code code : codes)
	{
		// A default-constructed code marks a missing alternative. Callers pass it instead of
		// branching over every combination of key, joystick, mouse and gun.
		if (code == input_code())
			continue;
		if (!result.empty())
			result.add_code(OR);
		result.add_code(code);
	}
	return result;
}

// Generated tokens and names live as long as the program; each text is
// kept once however often the table is built.
char const *keep_text(std::string text)
{
	// The lock covers both the search and the insertion, because the set is shared by every caller
	// in the process.
	static std::mutex lock;
	static std::set<std::string> texts;
	std::lock_guard<std::mutex> guard(lock);
	// Inserting a text that is already there returns the existing element, so equal texts share
	// one pointer. A std::set never moves its nodes, so pointers handed out earlier stay valid as
	// it grows. A container that relocates its strings would break rows that are already built,
	// and so would erasing from this one.
	return texts.insert(std::move(text)).first->c_str();
}

// Players count from 0 in the code but from 1 in tokens: player 0 with "START" gives "P1_START",
// and player 9 gives "P10_START".
char const *player_token(int player, char const *suffix)
{
	return keep_text(util::string_format("P%d_%s", player + 1, suffix));
}

// Appends rows to a vector owned by the caller, in the order in which its methods are called. It
// holds just a reference, so the vector has to outlive the builder. The methods share no other
// state, which means that changing the order of calls changes the order of the rows and nothing
// else.
class table_builder
{
public:
	explicit table_builder(std::vector<input_type_entry> &list) : m_list(list) { }

	// For rows with a standard sequence only. The row is given the token and name pointers as they
	// are, so both must be literals or come from keep_text; a temporary string's c_str() would
	// dangle. The name may be null.
	void add(int type, int group, int player, char const *token, char const *name, osd::input_seq const &standard)
	{
		m_list.emplace_back(type, group, player, token, name, standard);
	}

	// For analog rows. The decrement sequence comes before the increment one, and since both have
	// the same type, the compiler won't notice if they are swapped: the control would simply step
	// the wrong way.
	void add(int type, int group, int player, char const *token, char const *name, osd::input_seq const &standard, osd::input_seq const &decrement, osd::input_seq const &increment)
	{
		m_list.emplace_back(type, group, player, token, name, standard, decrement, increment);
	}

	// Adds 30 rows for one player: twelve stick directions, sixteen buttons, start and select.
	// Every player gets all of them, so types without a default still have a row that can be
	// configured.
	void player_digital(int player);
	void mahjong(int player);
	void hanafuda(int player);
	void gambling();
	void machine_switches();
	void analog();
	void user_interface();
	void special();

private:
	std::vector<input_type_entry> &m_list;
};


//-------------------------------------------------
//  player digital controls
//-------------------------------------------------

void table_builder::player_digital(int player)
{
	// Player groups are consecutive, so the zero-based player number serves as an offset from the
	// first one.
	int const group = IPG_PLAYER1 + player;
	// The invalid code, which any_of drops from its result.
	auto none = input_code();

	// main stick: keys of players 1 to 4, then joystick n's axes as switches
	static constexpr int stickkeys[4][4] = {
		{ ITEM_ID_UP, ITEM_ID_DOWN, ITEM_ID_LEFT, ITEM_ID_RIGHT },
		{ ITEM_ID_R, ITEM_ID_F, ITEM_ID_D, ITEM_ID_G },
		{ ITEM_ID_I, ITEM_ID_K, ITEM_ID_J, ITEM_ID_L },
		{ ITEM_ID_8_PAD, ITEM_ID_2_PAD, ITEM_ID_4_PAD, ITEM_ID_6_PAD } };
	// In all the direction tables of this method the second index runs up, down, left, right. It
	// is also added to the first type of each stick, so the enumerators have to follow that same
	// order. Reordering one table alone would bind a direction to another one's key or name.
	static constexpr char const *sticksuffix[3][4] = {
		{ "JOYSTICK_UP", "JOYSTICK_DOWN", "JOYSTICK_LEFT", "JOYSTICK_RIGHT" },
		{ "JOYSTICKRIGHT_UP", "JOYSTICKRIGHT_DOWN", "JOYSTICKRIGHT_LEFT", "JOYSTICKRIGHT_RIGHT" },
		{ "JOYSTICKLEFT_UP", "JOYSTICKLEFT_DOWN", "JOYSTICKLEFT_LEFT", "JOYSTICKLEFT_RIGHT" } };
	// The %p stays in the stored name and is replaced by the player label when the name is asked
	// for. That way all players share these literals.
	static constexpr char const *stickname[3][4] = {
		{ "%p Up", "%p Down", "%p Left", "%p Right" },
		{ "%p Right Stick/Up", "%p Right Stick/Down", "%p Right Stick/Left", "%p Right Stick/Right" },
		{ "%p Left Stick/Up", "%p Left Stick/Down", "%p Left Stick/Left", "%p Left Stick/Right" } };
	// Up and down are both taken from the Y axis, and left and right from the X axis. The
	// direction modifier tells the two codes of an axis apart.
	input_code const axisdir[4] = {
		joydir(player, ITEM_ID_YAXIS, ITEM_MODIFIER_UP), joydir(player, ITEM_ID_YAXIS, ITEM_MODIFIER_DOWN),
		joydir(player, ITEM_ID_XAXIS, ITEM_MODIFIER_LEFT), joydir(player, ITEM_ID_XAXIS, ITEM_MODIFIER_RIGHT) };

	// Players 5 to 10 have no row in the key table. The test on the player keeps the index in
	// range and leaves them with the joystick direction alone.
	for (int dir = 0; dir < 4; ++dir)
		add(IPT_JOYSTICK_UP + dir, group, player, player_token(player, sticksuffix[0][dir]), stickname[0][dir],
				any_of({ (player < 4) ? key(stickkeys[player][dir]) : none, axisdir[dir] }));

	// only player 1's right and left sticks have defaults
	static constexpr int rightkeys[4] = { ITEM_ID_I, ITEM_ID_K, ITEM_ID_J, ITEM_ID_L };
	// The right stick's joystick default is four buttons rather than an axis: button 2 is up, 3 is
	// down, 1 is left and 4 is right.
	static constexpr int rightbuttons[4] = { ITEM_ID_BUTTON2, ITEM_ID_BUTTON3, ITEM_ID_BUTTON1, ITEM_ID_BUTTON4 };
	// E, D, S and F are up, down, left and right. The D and F keys are also player 2's main stick
	// defaults for left and down, so the two sets overlap on a shared keyboard.
	static constexpr int leftkeys[4] = { ITEM_ID_E, ITEM_ID_D, ITEM_ID_S, ITEM_ID_F };
	for (int dir = 0; dir < 4; ++dir)
		add(IPT_JOYSTICKRIGHT_UP + dir, group, player, player_token(player, sticksuffix[1][dir]), stickname[1][dir],
				(player == 0) ? any_of({ key(rightkeys[dir]), joybutton(0, rightbuttons[dir]) }) : osd::input_seq());
	// Player 1's left stick reuses the axis directions of the main stick, so pushing joystick 1 up
	// satisfies the defaults of both JOYSTICK_UP and JOYSTICKLEFT_UP.
	for (int dir = 0; dir < 4; ++dir)
		add(IPT_JOYSTICKLEFT_UP + dir, group, player, player_token(player, sticksuffix[2][dir]), stickname[2][dir],
				(player == 0) ? any_of({ key(leftkeys[dir]), axisdir[dir] }) : osd::input_seq());

	// buttons: keys, joystick n's button, then mouse and gun buttons
	static constexpr int buttonkeys[4][16] = {
		{ ITEM_ID_LCONTROL, ITEM_ID_LALT, ITEM_ID_SPACE, ITEM_ID_LSHIFT, ITEM_ID_Z, ITEM_ID_X, ITEM_ID_C, ITEM_ID_V,
		  ITEM_ID_B, ITEM_ID_N, ITEM_ID_M, ITEM_ID_COMMA, ITEM_ID_STOP, ITEM_ID_SLASH, ITEM_ID_RSHIFT, 0 },
		{ ITEM_ID_A, ITEM_ID_S, ITEM_ID_Q, ITEM_ID_W, ITEM_ID_E },
		{ ITEM_ID_RCONTROL, ITEM_ID_RSHIFT, ITEM_ID_ENTER },
		{ ITEM_ID_0_PAD, ITEM_ID_DEL_PAD, ITEM_ID_ENTER_PAD } };
	// button 2 takes mouse button 3, button 3 mouse button 2
	static constexpr int mousebuttons[3] = { ITEM_ID_BUTTON1, ITEM_ID_BUTTON3, ITEM_ID_BUTTON2 };
	// A button takes up to four alternatives. Player 1's button 2 becomes left Alt, joystick
	// button 2, mouse button 3 or gun button 2, while player 5's button 2 keeps only the joystick
	// button.
	for (int button = 0; button < 16; ++button)
	{
		// The rows for players 2 to 4 list fewer than 16 keys, and the language fills the rest
		// with zeros. A zero therefore means that the button has no key, and it must be turned
		// into the invalid code below instead of being passed to key().
		int const keyid = (player < 4) ? buttonkeys[player][button] : 0;
		// Mouse defaults stop at two players and three buttons. The button test also keeps the
		// index inside the three-entry table.
		input_code const mouse = (player < 2 && button < 3) ? mousecode(mousebuttons[button], player) : none;
		// Gun defaults cover three players and two buttons, with no swap like the one for the
		// mouse.
		input_code const gun = (player < 3 && button < 2) ? guncode(ITEM_ID_BUTTON1 + button, player) : none;
		// The doubled percent sign survives formatting as a single one, so button index 2 stores
		// the name "%p Button 3". The player label is filled in later, which lets all ten players
		// share one kept name.
		add(IPT_BUTTON1 + button, group, player, player_token(player, keep_text(util::string_format("BUTTON%d", button + 1))),
				keep_text(util::string_format("%%p Button %d", button + 1)),
				any_of({ keyid ? key(keyid) : none, joybutton(player, ITEM_ID_BUTTON1 + button), mouse, gun }));
	}

	// start and select of players 1 to 4
	add(IPT_START, group, player, player_token(player, "START"), "%p Start",
			(player < 4) ? any_of({ key(ITEM_ID_1 + player), joybutton(player, ITEM_ID_START) }) : osd::input_seq());
	// Keys 5 to 8 go to players 1 to 4, which relies on the number keys having consecutive ids.
	// The same key and joystick button are the defaults of COIN1 to COIN4, just as the start
	// defaults match START1 to START4.
	add(IPT_SELECT, group, player, player_token(player, "SELECT"), "%p Select",
			(player < 4) ? any_of({ key(ITEM_ID_5 + player), joybutton(player, ITEM_ID_SELECT) }) : osd::input_seq());
}


//-------------------------------------------------
//  mahjong, hanafuda, gambling, poker and reels
//-------------------------------------------------

void table_builder::mahjong(int player)
{
	// The row holds no type. Its position gives the type, as an offset from the first mahjong
	// type.
	struct row { char const *suffix; char const *name; int key; };
	static constexpr row rows[] = {
		{ "MAHJONG_A", "%p Mahjong A", ITEM_ID_A }, { "MAHJONG_B", "%p Mahjong B", ITEM_ID_B },
		{ "MAHJONG_C", "%p Mahjong C", ITEM_ID_C }, { "MAHJONG_D", "%p Mahjong D", ITEM_ID_D },
		{ "MAHJONG_E", "%p Mahjong E", ITEM_ID_E }, { "MAHJONG_F", "%p Mahjong F", ITEM_ID_F },
		{ "MAHJONG_G", "%p Mahjong G", ITEM_ID_G }, { "MAHJONG_H", "%p Mahjong H", ITEM_ID_H },
		{ "MAHJONG_I", "%p Mahjong I", ITEM_ID_I }, { "MAHJONG_J", "%p Mahjong J", ITEM_ID_J },
		{ "MAHJONG_K", "%p Mahjong K", ITEM_ID_K }, { "MAHJONG_L", "%p Mahjong L", ITEM_ID_L },
		{ "MAHJONG_M", "%p Mahjong M", ITEM_ID_M }, { "MAHJONG_N", "%p Mahjong N", ITEM_ID_N },
		{ "MAHJONG_O", "%p Mahjong O", ITEM_ID_O }, { "MAHJONG_P", "%p Mahjong P", ITEM_ID_COLON },
		{ "MAHJONG_Q", "%p Mahjong Q", ITEM_ID_Q }, { "MAHJONG_KAN", "%p Mahjong Kan", ITEM_ID_LCONTROL },
		{ "MAHJONG_PON", "%p Mahjong Pon", ITEM_ID_LALT }, { "MAHJONG_CHI", "%p Mahjong Chi", ITEM_ID_SPACE },
		{ "MAHJONG_REACH", "%p Mahjong Reach", ITEM_ID_LSHIFT }, { "MAHJONG_RON", "%p Mahjong Ron", ITEM_ID_Z },
		{ "MAHJONG_FLIP_FLOP", "%p Mahjong Flip Flop", ITEM_ID_Y }, { "MAHJONG_BET", "%p Mahjong Bet", ITEM_ID_3 },
		{ "MAHJONG_SCORE", "%p Mahjong Take Score", ITEM_ID_RCONTROL },
		{ "MAHJONG_DOUBLE_UP", "%p Mahjong Double Up", ITEM_ID_RSHIFT },
		{ "MAHJONG_BIG", "%p Mahjong Big", ITEM_ID_ENTER }, { "MAHJONG_SMALL", "%p Mahjong Small", ITEM_ID_BACKSPACE },
		{ "MAHJONG_LAST_CHANCE", "%p Mahjong Last Chance", ITEM_ID_RALT } };
	// Catches a row added or removed without its type, but not two rows in the wrong order. The
	// rows must follow the enumerators: MAHJONG_KAN comes after the 17 letters A to Q, so it has
	// index 17 and becomes IPT_MAHJONG_A + 17.
	static_assert(std::size(rows) == IPT_MAHJONG_LAST_CHANCE - IPT_MAHJONG_A + 1);

	// player n's keys are on keyboard n
	for (std::size_t i = 0; i < std::size(rows); ++i)
		add(IPT_MAHJONG_A + int(i), IPG_PLAYER1 + player, player, player_token(player, rows[i].suffix), rows[i].name, { key(rows[i].key, player) });
}

// Built like the mahjong panel: position selects the type, and the player number selects the
// keyboard. Player 2's keys are therefore the same letters as player 1's, but on the second
// keyboard.
void table_builder::hanafuda(int player)
{
	struct row { char const *suffix; char const *name; int key; };
	static constexpr row rows[] = {
		{ "HANAFUDA_A", "%p Hanafuda A/1", ITEM_ID_A }, { "HANAFUDA_B", "%p Hanafuda B/2", ITEM_ID_B },
		{ "HANAFUDA_C", "%p Hanafuda C/3", ITEM_ID_C }, { "HANAFUDA_D", "%p Hanafuda D/4", ITEM_ID_D },
		{ "HANAFUDA_E", "%p Hanafuda E/5", ITEM_ID_E }, { "HANAFUDA_F", "%p Hanafuda F/6", ITEM_ID_F },
		{ "HANAFUDA_G", "%p Hanafuda G/7", ITEM_ID_G }, { "HANAFUDA_H", "%p Hanafuda H/8", ITEM_ID_H },
		{ "HANAFUDA_YES", "%p Hanafuda Yes", ITEM_ID_M }, { "HANAFUDA_NO", "%p Hanafuda No", ITEM_ID_N } };
	// The count has to match the range of types, because the loop below computes each type from
	// the row's position.
	static_assert(std::size(rows) == IPT_HANAFUDA_NO - IPT_HANAFUDA_A + 1);

	for (std::size_t i = 0; i < std::size(rows); ++i)
		add(IPT_HANAFUDA_A + int(i), IPG_PLAYER1 + player, player, player_token(player, rows[i].suffix), rows[i].name, { key(rows[i].key, player) });
}

// These rows exist for player 1 only, so the tokens are written out with their P1_ prefix. Each
// row names its own type, so the order here is free of the order of the enumerators.
void table_builder::gambling()
{
	// Several keys serve two rows, since the poker and reel controls overlap: X is both Hold 2 and
	// Stop Reel 1, and Z is both Hold 1 and Stop All Reels.
	struct row { int type; char const *token; char const *name; int key; };
	static constexpr row rows[] = {
		{ IPT_GAMBLE_KEYIN, "P1_GAMBLE_KEYIN", "Key In", ITEM_ID_Q },
		{ IPT_GAMBLE_KEYOUT, "P1_GAMBLE_KEYOUT", "Key Out", ITEM_ID_W },
		{ IPT_GAMBLE_SERVICE, "P1_GAMBLE_SERVICE", "Service", ITEM_ID_9 },
		{ IPT_GAMBLE_BOOK, "P1_GAMBLE_BOOK", "Book-Keeping", ITEM_ID_0 },
		{ IPT_GAMBLE_DOOR, "P1_GAMBLE_DOOR", "Door", ITEM_ID_O },
		{ IPT_GAMBLE_PAYOUT, "P1_GAMBLE_PAYOUT", "Payout", ITEM_ID_I },
		{ IPT_GAMBLE_BET, "P1_GAMBLE_BET", "Bet", ITEM_ID_M },
		{ IPT_GAMBLE_DEAL, "P1_GAMBLE_DEAL", "Deal", ITEM_ID_2 },
		{ IPT_GAMBLE_STAND, "P1_GAMBLE_STAND", "Stand", ITEM_ID_L },
		{ IPT_GAMBLE_TAKE, "P1_GAMBLE_TAKE", "Take Score", ITEM_ID_4 },
		{ IPT_GAMBLE_D_UP, "P1_GAMBLE_D_UP", "Double Up", ITEM_ID_3 },
		{ IPT_GAMBLE_HALF, "P1_GAMBLE_HALF", "Half Gamble", ITEM_ID_D },
		{ IPT_GAMBLE_HIGH, "P1_GAMBLE_HIGH", "High", ITEM_ID_A },
		{ IPT_GAMBLE_LOW, "P1_GAMBLE_LOW", "Low", ITEM_ID_S },
		{ IPT_POKER_HOLD1, "P1_POKER_HOLD1", "Hold 1", ITEM_ID_Z },
		{ IPT_POKER_HOLD2, "P1_POKER_HOLD2", "Hold 2", ITEM_ID_X },
		{ IPT_POKER_HOLD3, "P1_POKER_HOLD3", "Hold 3", ITEM_ID_C },
		{ IPT_POKER_HOLD4, "P1_POKER_HOLD4", "Hold 4", ITEM_ID_V },
		{ IPT_POKER_HOLD5, "P1_POKER_HOLD5", "Hold 5", ITEM_ID_B },
		{ IPT_POKER_CANCEL, "P1_POKER_CANCEL", "Cancel", ITEM_ID_N },
		{ IPT_SLOT_STOP1, "P1_SLOT_STOP1", "Stop Reel 1", ITEM_ID_X },
		{ IPT_SLOT_STOP2, "P1_SLOT_STOP2", "Stop Reel 2", ITEM_ID_C },
		{ IPT_SLOT_STOP3, "P1_SLOT_STOP3", "Stop Reel 3", ITEM_ID_V },
		{ IPT_SLOT_STOP4, "P1_SLOT_STOP4", "Stop Reel 4", ITEM_ID_B },
		{ IPT_SLOT_STOP_ALL, "P1_SLOT_STOP_ALL", "Stop All Reels", ITEM_ID_Z } };

	// The rows belong to player 1's group, so their names pass through the placeholder expansion.
	// They hold no percent sign and come out unchanged.
	for (row const &r : rows)
		add(r.type, IPG_PLAYER1, 0, r.token, r.name, { key(r.key) });
}


//-------------------------------------------------
//  machine-wide switches
//-------------------------------------------------

void table_builder::machine_switches()
{
	// All eight start types get a row, but only the first four get defaults: number key i + 1 or
	// the start button of joystick i + 1. The first name is singular, "1 Player Start", and the
	// next is "2 Players Start".
	for (int i = 0; i < 8; ++i)
		add(IPT_START1 + i, IPG_OTHER, 0, keep_text(util::string_format("START%d", i + 1)),
				keep_text(util::string_format((i == 0) ? "%d Player Start" : "%d Players Start", i + 1)),
				(i < 4) ? any_of({ key(ITEM_ID_1 + i), joybutton(i, ITEM_ID_START) }) : osd::input_seq());
	// Twelve coin slots, of which the first four default to keys 5 to 8 or to the select button of
	// the matching joystick.
	for (int i = 0; i < 12; ++i)
		add(IPT_COIN1 + i, IPG_OTHER, 0, keep_text(util::string_format("COIN%d", i + 1)),
				keep_text(util::string_format("Coin %d", i + 1)),
				(i < 4) ? any_of({ key(ITEM_ID_5 + i), joybutton(i, ITEM_ID_SELECT) }) : osd::input_seq());
	add(IPT_BILL1, IPG_OTHER, 0, "BILL1", "Bill 1", { key(ITEM_ID_BACKSPACE) });

	// The minus and equals keys are also the volume defaults further down, so Service 3 and Volume
	// Down share a key until one of them is reassigned.
	static constexpr int servicekeys[4] = { ITEM_ID_9, ITEM_ID_0, ITEM_ID_MINUS, ITEM_ID_EQUALS };
	for (int i = 0; i < 4; ++i)
		add(IPT_SERVICE1 + i, IPG_OTHER, 0, keep_text(util::string_format("SERVICE%d", i + 1)),
				keep_text(util::string_format("Service %d", i + 1)), { key(servicekeys[i]) });
	// Only the first tilt has a key, the same T as the plain TILT row. The sequence type is
	// spelled out because a bare braced list can't be an operand of the conditional operator.
	for (int i = 0; i < 4; ++i)
		add(IPT_TILT1 + i, IPG_OTHER, 0, keep_text(util::string_format("TILT%d", i + 1)),
				keep_text(util::string_format("Tilt %d", i + 1)), (i == 0) ? osd::input_seq{ key(ITEM_ID_T) } : osd::input_seq());

	add(IPT_POWER_ON, IPG_OTHER, 0, "POWER_ON", "Power On", { key(ITEM_ID_F1) });
	add(IPT_POWER_OFF, IPG_OTHER, 0, "POWER_OFF", "Power Off", { key(ITEM_ID_F2) });
	add(IPT_SERVICE, IPG_OTHER, 0, "SERVICE", "Service", { key(ITEM_ID_F2) });
	add(IPT_TILT, IPG_OTHER, 0, "TILT", "Tilt", { key(ITEM_ID_T) });
	add(IPT_INTERLOCK, IPG_OTHER, 0, "INTERLOCK", "Door Interlock", osd::input_seq());
	add(IPT_MEMORY_RESET, IPG_OTHER, 0, "MEMORY_RESET", "Memory Reset", { key(ITEM_ID_F1) });
	add(IPT_VOLUME_DOWN, IPG_OTHER, 0, "VOLUME_DOWN", "Volume Down", { key(ITEM_ID_MINUS) });
	add(IPT_VOLUME_UP, IPG_OTHER, 0, "VOLUME_UP", "Volume Up", { key(ITEM_ID_EQUALS) });
}


//-------------------------------------------------
//  analog controls
//-------------------------------------------------

void table_builder::analog()
{
	// Says which devices and keys a family reads by default, so families that differ only in type
	// and name share a case below. The three pedals must stay first and in this order: the name
	// test compares with PEDAL3, and the pedal number is computed by subtracting PEDAL1.
	enum axis_kind { PEDAL1, PEDAL2, PEDAL3, X_JOY_FIRST, Y_JOY_FIRST, X_MOUSE_FIRST, Y_MOUSE_FIRST, Z_STICK, X_GUN, Y_GUN, X_MOUSE, Y_MOUSE };
	// Adding an analog family takes one more row here, plus a new kind only if no existing one has
	// the right defaults.
	struct family { int type; char const *suffix; char const *name; axis_kind kind; };
	static constexpr family families[] = {
		{ IPT_PEDAL, "PEDAL", "%p Pedal 1", PEDAL1 },
		{ IPT_PEDAL2, "PEDAL2", "%p Pedal 2", PEDAL2 },
		{ IPT_PEDAL3, "PEDAL3", "%p Pedal 3", PEDAL3 },
		{ IPT_PADDLE, "PADDLE", "Paddle", X_JOY_FIRST },
		{ IPT_PADDLE_V, "PADDLE_V", "Paddle V", Y_JOY_FIRST },
		{ IPT_POSITIONAL, "POSITIONAL", "Positional", X_MOUSE_FIRST },
		{ IPT_POSITIONAL_V, "POSITIONAL_V", "Positional V", Y_MOUSE_FIRST },
		{ IPT_DIAL, "DIAL", "Dial", X_MOUSE_FIRST },
		{ IPT_DIAL_V, "DIAL_V", "Dial V", Y_MOUSE_FIRST },
		{ IPT_TRACKBALL_X, "TRACKBALL_X", "Track X", X_MOUSE_FIRST },
		{ IPT_TRACKBALL_Y, "TRACKBALL_Y", "Track Y", Y_MOUSE_FIRST },
		{ IPT_AD_STICK_X, "AD_STICK_X", "AD Stick X", X_JOY_FIRST },
		{ IPT_AD_STICK_Y, "AD_STICK_Y", "AD Stick Y", Y_JOY_FIRST },
		{ IPT_AD_STICK_Z, "AD_STICK_Z", "AD Stick Z", Z_STICK },
		{ IPT_LIGHTGUN_X, "LIGHTGUN_X", "Lightgun X", X_GUN },
		{ IPT_LIGHTGUN_Y, "LIGHTGUN_Y", "Lightgun Y", Y_GUN },
		{ IPT_MOUSE_X, "MOUSE_X", "Mouse X", X_MOUSE },
		{ IPT_MOUSE_Y, "MOUSE_Y", "Mouse Y", Y_MOUSE } };

	// keys that step the X and Y families of players 1 to 3
	static constexpr int xkeys[3][2] = { { ITEM_ID_LEFT, ITEM_ID_RIGHT }, { ITEM_ID_D, ITEM_ID_G }, { ITEM_ID_J, ITEM_ID_L } };
	// The first entry of each pair decrements and the second increments. Up and left thus lower
	// the value, and down and right raise it.
	static constexpr int ykeys[3][2] = { { ITEM_ID_UP, ITEM_ID_DOWN }, { ITEM_ID_R, ITEM_ID_F }, { ITEM_ID_I, ITEM_ID_K } };
	// pedal k steps up with the key of the player's button k
	static constexpr int pedalkeys[4][3] = {
		{ ITEM_ID_LCONTROL, ITEM_ID_LALT, ITEM_ID_SPACE },
		{ ITEM_ID_A, ITEM_ID_S, ITEM_ID_Q },
		{ ITEM_ID_RCONTROL, ITEM_ID_RSHIFT, ITEM_ID_ENTER },
		{ ITEM_ID_0_PAD, ITEM_ID_DEL_PAD, ITEM_ID_ENTER_PAD } };

	// The families form the outer loop, so the rows of one family stand together for all players,
	// unlike the digital controls, which are grouped by player.
	for (family const &f : families)
	{
		for (int player = 0; player < MAX_PLAYERS; ++player)
		{
			// the pedals carry the player label, the others a number
			char const *const name = (f.kind <= PEDAL3 || player == 0) ? f.name : keep_text(util::string_format("%s %d", f.name, player + 1));

			// Fresh and empty for each row. Whatever a case below doesn't assign stays without a
			// default.
			osd::input_seq standard, decrement, increment;
			// Fills both step sequences from one of the key tables. Players past the third are
			// left with empty ones, and the test also keeps the index within the table.
			auto keys = [&] (int const (&table)[3][2])
			{
				if (player < 3)
				{
					decrement = osd::input_seq{ key(table[player][0]) };
					increment = osd::input_seq{ key(table[player][1]) };
				}
			};
			switch (f.kind)
			{
			case PEDAL1:
			case PEDAL2:
			case PEDAL3:
			{
				// Gives 0 to 2, used both as the column in the key table and as the offset from
				// joystick button 1.
				int const pedal = f.kind - PEDAL1;
				// The NEG modifier spreads the negative half of the axis over the full range: a
				// shaped value of 0 reads -65536, -32768 reads 0, and -65536 reads 65536. The
				// third pedal has no axis, so its standard sequence stays empty.
				if (f.kind == PEDAL1)
					standard = osd::input_seq{ joyaxis(player, ITEM_ID_ZAXIS, ITEM_MODIFIER_NEG) };
				else if (f.kind == PEDAL2)
					standard = osd::input_seq{ joyaxis(player, ITEM_ID_RZAXIS, ITEM_MODIFIER_NEG) };
				// Pedals get no decrement keys. The joystick button is offered to every player,
				// the key only to the first four.
				increment = any_of({ (player < 4) ? key(pedalkeys[player][pedal]) : input_code(), joybutton(player, ITEM_ID_BUTTON1 + pedal) });
				break;
			}
			case X_JOY_FIRST:
				standard = any_of({ joyaxis(player, ITEM_ID_XAXIS), mouseaxis(player, ITEM_ID_XAXIS) });
				keys(xkeys);
				break;
			case Y_JOY_FIRST:
				standard = any_of({ joyaxis(player, ITEM_ID_YAXIS), mouseaxis(player, ITEM_ID_YAXIS) });
				keys(ykeys);
				break;
			case X_MOUSE_FIRST:
				standard = any_of({ mouseaxis(player, ITEM_ID_XAXIS), joyaxis(player, ITEM_ID_XAXIS) });
				keys(xkeys);
				break;
			case Y_MOUSE_FIRST:
				standard = any_of({ mouseaxis(player, ITEM_ID_YAXIS), joyaxis(player, ITEM_ID_YAXIS) });
				keys(ykeys);
				break;
			case Z_STICK:
				// The whole Z axis in both directions, with no modifier. Pedal 1 uses the negative
				// half of this same axis. Only player 1 gets step keys.
				standard = osd::input_seq{ joyaxis(player, ITEM_ID_ZAXIS) };
				if (player == 0)
				{
					decrement = osd::input_seq{ key(ITEM_ID_A) };
					increment = osd::input_seq{ key(ITEM_ID_Z) };
				}
				break;
			case X_GUN:
				// Guns accept all three kinds of pointing device, so a mouse or a stick also works
				// by default.
				standard = any_of({ gunaxis(player, ITEM_ID_XAXIS), mouseaxis(player, ITEM_ID_XAXIS), joyaxis(player, ITEM_ID_XAXIS) });
				keys(xkeys);
				break;
			case Y_GUN:
				standard = any_of({ gunaxis(player, ITEM_ID_YAXIS), mouseaxis(player, ITEM_ID_YAXIS), joyaxis(player, ITEM_ID_YAXIS) });
				keys(ykeys);
				break;
			case X_MOUSE:
				standard = osd::input_seq{ mouseaxis(player, ITEM_ID_XAXIS) };
				keys(xkeys);
				break;
			case Y_MOUSE:
				standard = osd::input_seq{ mouseaxis(player, ITEM_ID_YAXIS) };
				keys(ykeys);
				break;
			}
			add(f.type, IPG_PLAYER1 + player, player, player_token(player, f.suffix), name, standard, decrement, increment);
		}
	}
}


//-------------------------------------------------
//  user interface and host commands
//-------------------------------------------------

void table_builder::user_interface()
{
	input_code const lshift = key(ITEM_ID_LSHIFT), rshift = key(ITEM_ID_RSHIFT);
	input_code const lalt = key(ITEM_ID_LALT), ralt = key(ITEM_ID_RALT);
	input_code const lctrl = key(ITEM_ID_LCONTROL), rctrl = key(ITEM_ID_RCONTROL);
	// The key with neither shift held. Excluding both shifts is what lets the same key carry
	// another command in its shifted form.
	auto unshifted = [&] (int itemid) { return osd::input_seq{ key(itemid), NOT, lshift, NOT, rshift }; };
	// The key is repeated because OR separates complete combinations: key with left shift, or key
	// with right shift. Written once, the second alternative would be the right shift alone.
	auto shifted = [&] (int itemid) { return osd::input_seq{ key(itemid), lshift, OR, key(itemid), rshift }; };
	// Modifiers are not looked at here, so the command also responds while shift, control or Alt
	// is held.
	auto single = [&] (int itemid) { return osd::input_seq{ key(itemid) }; };

	add(IPT_UI_ON_SCREEN_DISPLAY, IPG_UI, 0, "UI_ON_SCREEN_DISPLAY", "On Screen Display", unshifted(ITEM_ID_TILDE));
	add(IPT_UI_DEBUG_BREAK, IPG_UI, 0, "UI_DEBUG_BREAK", "Break in Debugger", unshifted(ITEM_ID_TILDE));
	add(IPT_UI_CONFIGURE, IPG_UI, 0, "UI_CONFIGURE", "Config Menu", single(ITEM_ID_TAB));
	add(IPT_UI_PAUSE, IPG_UI, 0, "UI_PAUSE", "Pause", unshifted(ITEM_ID_P));
	add(IPT_UI_PAUSE_SINGLE, IPG_UI, 0, "UI_PAUSE_SINGLE", "Pause - Single Step", shifted(ITEM_ID_P));
	// Only left shift counts here. It shares its key with the two unshifted commands above, which
	// exclude both shifts.
	add(IPT_UI_REWIND_SINGLE, IPG_UI, 0, "UI_REWIND_SINGLE", "Rewind - Single Step", { key(ITEM_ID_TILDE), lshift });
	add(IPT_UI_RESET_MACHINE, IPG_UI, 0, "UI_RESET_MACHINE", "Reset Machine", shifted(ITEM_ID_F3));
	add(IPT_UI_SOFT_RESET, IPG_UI, 0, "UI_SOFT_RESET", "Soft Reset", unshifted(ITEM_ID_F3));
	add(IPT_UI_SHOW_GFX, IPG_UI, 0, "UI_SHOW_GFX", "Show Decoded Graphics", single(ITEM_ID_F4));
	add(IPT_UI_FRAMESKIP_DEC, IPG_UI, 0, "UI_FRAMESKIP_DEC", "Frameskip Dec", single(ITEM_ID_F8));
	add(IPT_UI_FRAMESKIP_INC, IPG_UI, 0, "UI_FRAMESKIP_INC", "Frameskip Inc", single(ITEM_ID_F9));
	add(IPT_UI_THROTTLE, IPG_UI, 0, "UI_THROTTLE", "Throttle", single(ITEM_ID_F10));
	add(IPT_UI_FAST_FORWARD, IPG_UI, 0, "UI_FAST_FORWARD", "Fast Forward", single(ITEM_ID_INSERT));
	// Excludes left shift because that combination belongs to the profiler row below. Right shift
	// with F11 still matches this one.
	add(IPT_UI_SHOW_FPS, IPG_UI, 0, "UI_SHOW_FPS", "Show FPS", { key(ITEM_ID_F11), NOT, lshift });
	// The three F12 commands are kept apart by left shift and left control: no shift saves a
	// snapshot, shift without control records MNG, and shift with control records AVI. Without the
	// NOT in the MNG row, the AVI combination would satisfy both.
	add(IPT_UI_SNAPSHOT, IPG_UI, 0, "UI_SNAPSHOT", "Save Snapshot", { key(ITEM_ID_F12), NOT, lshift });
	add(IPT_UI_RECORD_MNG, IPG_UI, 0, "UI_RECORD_MNG", "Record MNG", { key(ITEM_ID_F12), lshift, NOT, lctrl });
	add(IPT_UI_RECORD_AVI, IPG_UI, 0, "UI_RECORD_AVI", "Record AVI", { key(ITEM_ID_F12), lshift, lctrl });
	add(IPT_UI_TOGGLE_CHEAT, IPG_UI, 0, "UI_TOGGLE_CHEAT", "Toggle Cheat", single(ITEM_ID_F6));
	add(IPT_UI_UP, IPG_UI, 0, "UI_UP", "UI Up", { key(ITEM_ID_UP), OR, joydir(0, ITEM_ID_YAXIS, ITEM_MODIFIER_UP) });
	add(IPT_UI_DOWN, IPG_UI, 0, "UI_DOWN", "UI Down", { key(ITEM_ID_DOWN), OR, joydir(0, ITEM_ID_YAXIS, ITEM_MODIFIER_DOWN) });
	add(IPT_UI_LEFT, IPG_UI, 0, "UI_LEFT", "UI Left", { key(ITEM_ID_LEFT), OR, joydir(0, ITEM_ID_XAXIS, ITEM_MODIFIER_LEFT) });
	add(IPT_UI_RIGHT, IPG_UI, 0, "UI_RIGHT", "UI Right", { key(ITEM_ID_RIGHT), OR, joydir(0, ITEM_ID_XAXIS, ITEM_MODIFIER_RIGHT) });
	add(IPT_UI_HOME, IPG_UI, 0, "UI_HOME", "UI Home", single(ITEM_ID_HOME));
	add(IPT_UI_END, IPG_UI, 0, "UI_END", "UI End", single(ITEM_ID_END));
	add(IPT_UI_PAGE_UP, IPG_UI, 0, "UI_PAGE_UP", "UI Page Up", single(ITEM_ID_PGUP));
	add(IPT_UI_PAGE_DOWN, IPG_UI, 0, "UI_PAGE_DOWN", "UI Page Down", single(ITEM_ID_PGDN));
	add(IPT_UI_FOCUS_NEXT, IPG_UI, 0, "UI_FOCUS_NEXT", "UI Focus Next", unshifted(ITEM_ID_TAB));
	add(IPT_UI_FOCUS_PREV, IPG_UI, 0, "UI_FOCUS_PREV", "UI Focus Previous", shifted(ITEM_ID_TAB));
	// The two exclusions belong to the first alternative only. Main Enter is ignored while either
	// Alt is held, but joystick button 1 and keypad Enter select regardless.
	add(IPT_UI_SELECT, IPG_UI, 0, "UI_SELECT", "UI Select",
			{ key(ITEM_ID_ENTER), NOT, lalt, NOT, ralt, OR, joybutton(0, ITEM_ID_BUTTON1), OR, key(ITEM_ID_ENTER_PAD) });
	add(IPT_UI_CANCEL, IPG_UI, 0, "UI_CANCEL", "UI Cancel", single(ITEM_ID_ESC));
	add(IPT_UI_DISPLAY_COMMENT, IPG_UI, 0, "UI_DISPLAY_COMMENT", "UI Display Comment", single(ITEM_ID_SPACE));
	add(IPT_UI_CLEAR, IPG_UI, 0, "UI_CLEAR", "UI Clear", single(ITEM_ID_DEL));
	add(IPT_UI_ZOOM_IN, IPG_UI, 0, "UI_ZOOM_IN", "UI Zoom In", single(ITEM_ID_EQUALS));
	add(IPT_UI_ZOOM_OUT, IPG_UI, 0, "UI_ZOOM_OUT", "UI Zoom Out", single(ITEM_ID_MINUS));
	add(IPT_UI_ZOOM_DEFAULT, IPG_UI, 0, "UI_ZOOM_DEFAULT", "UI Default Zoom", single(ITEM_ID_0));
	add(IPT_UI_PREV_GROUP, IPG_UI, 0, "UI_PREV_GROUP", "UI Previous Group", single(ITEM_ID_OPENBRACE));
	add(IPT_UI_NEXT_GROUP, IPG_UI, 0, "UI_NEXT_GROUP", "UI Next Group", single(ITEM_ID_CLOSEBRACE));
	add(IPT_UI_ROTATE, IPG_UI, 0, "UI_ROTATE", "UI Rotate", single(ITEM_ID_R));
	add(IPT_UI_SHOW_PROFILER, IPG_UI, 0, "UI_SHOW_PROFILER", "Show Profiler", { key(ITEM_ID_F11), lshift });
	add(IPT_UI_TOGGLE_UI, IPG_UI, 0, "UI_TOGGLE_UI", "UI Toggle", unshifted(ITEM_ID_SCRLOCK));
	// Both codes are modifier keys, used here as ordinary switches: right control and right Alt
	// together, with no other key.
	add(IPT_UI_RELEASE_POINTER, IPG_UI, 0, "UI_RELEASE_POINTER", "UI Release Pointer", { rctrl, ralt });
	add(IPT_UI_PASTE, IPG_UI, 0, "UI_PASTE", "UI Paste Text", shifted(ITEM_ID_SCRLOCK));
	add(IPT_UI_SAVE_STATE, IPG_UI, 0, "UI_SAVE_STATE", "Save State", shifted(ITEM_ID_F7));
	add(IPT_UI_LOAD_STATE, IPG_UI, 0, "UI_LOAD_STATE", "Load State", unshifted(ITEM_ID_F7));
	add(IPT_UI_TAPE_START, IPG_UI, 0, "UI_TAPE_START", "UI (First) Tape Start", unshifted(ITEM_ID_F2));
	// The counterpart of the row above it. Left shift stops and no shift starts, while right shift
	// with F2 matches neither.
	add(IPT_UI_TAPE_STOP, IPG_UI, 0, "UI_TAPE_STOP", "UI (First) Tape Stop", { key(ITEM_ID_F2), lshift });
	add(IPT_UI_DATS, IPG_UI, 0, "UI_DATS", "UI External DAT View", { lalt, key(ITEM_ID_D) });
	add(IPT_UI_FAVORITES, IPG_UI, 0, "UI_FAVORITES", "UI Add/Remove favorite", { lalt, key(ITEM_ID_F) });
	add(IPT_UI_EXPORT, IPG_UI, 0, "UI_EXPORT", "UI Export List", { lalt, key(ITEM_ID_E) });
	add(IPT_UI_AUDIT, IPG_UI, 0, "UI_AUDIT", "UI Audit Media", unshifted(ITEM_ID_F1));

	// slots the host layer may name and bind
	for (int i = 0; i < 16; ++i)
		add(IPT_OSD_1 + i, IPG_UI, 0, keep_text(util::string_format("OSD_%d", i + 1)), nullptr, osd::input_seq());
}

// Types that are not controls a player would bind. They have tokens but neither default sequences
// nor names, so name() returns an empty string for them.
void table_builder::special()
{
	add(IPT_UNKNOWN, IPG_INVALID, 0, "UNKNOWN", nullptr, osd::input_seq());
	add(IPT_UNUSED, IPG_INVALID, 0, "UNUSED", nullptr, osd::input_seq());
	add(IPT_SPECIAL, IPG_INVALID, 0, "SPECIAL", nullptr, osd::input_seq());
	add(IPT_OTHER, IPG_INVALID, 0, "OTHER", nullptr, osd::input_seq());
	add(IPT_ADJUSTER, IPG_INVALID, 0, "ADJUSTER", nullptr, osd::input_seq());
	add(IPT_DIPSWITCH, IPG_INVALID, 0, "DIPSWITCH", nullptr, osd::input_seq());
	add(IPT_CONFIG, IPG_INVALID, 0, "CONFIG", nullptr, osd::input_seq());
}

} // anonymous namespace


//**************************************************************************
//  ROWS
//**************************************************************************

input_type_entry::input_type_entry(int type, int group, int player, char const *token, char const *name, osd::input_seq const &standard) noexcept
	: m_type(type)
	, m_group(group)
	, m_player(u8(player))
	, m_token(token)
	, m_name(name)
{
	// The current sequence starts out equal to the default, which is kept in its own array. The
	// step sequences are left as their members initialize them.
	m_defseq[SEQ_TYPE_STANDARD] = m_seq[SEQ_TYPE_STANDARD] = standard;
}

input_type_entry::input_type_entry(int type, int group, int player, char const *token, char const *name, osd::input_seq const &standard, osd::input_seq const &decrement, osd::input_seq const &increment) noexcept
	: m_type(type)
	, m_group(group)
	, m_player(u8(player))
	, m_token(token)
	, m_name(name)
{
	// Each step sequence goes to its own slot, in the current and the default array alike. The
	// parameters arrive with decrement first, but the slots are chosen by name.
	m_defseq[SEQ_TYPE_STANDARD] = m_seq[SEQ_TYPE_STANDARD] = standard;
	m_defseq[SEQ_TYPE_INCREMENT] = m_seq[SEQ_TYPE_INCREMENT] = increment;
	m_defseq[SEQ_TYPE_DECREMENT] = m_seq[SEQ_TYPE_DECREMENT] = decrement;
}

// Builds the display name on every call from the stored text. The text is translated with its %p
// still in it and expanded afterwards, so a single translation of "%p Up" serves all ten players.
std::string input_type_entry::name() const
{
	// Rows without a name, such as the host slots and the special types, must stop here, before
	// the null pointer reaches the translation.
	if (!m_name)
		return std::string();
	// Only the player groups expand placeholders. In other groups a percent sign in the name is
	// passed on as it is.
	if (m_group >= IPG_PLAYER1 && m_group <= IPG_PLAYER10)
		return expand_player_placeholder(lang_translate_in_context("input-name", m_name), m_player);
	return lang_translate_in_context("input-name", m_name);
}

// Copies the text, replacing %p with the player's label and %% with one percent sign. For player
// 0, "%p Button 3" becomes "P1 Button 3". A null text gives an empty string.
std::string expand_player_placeholder(char const *text, int player)
{
	std::string result;
	if (!text)
		return result;
	for (char const *ch = text; *ch; ++ch)
	{
		// Ordinary characters and a percent sign at the very end are copied as they are. Looking
		// at ch[1] stays inside the text, because ch is not yet at the terminator.
		if (*ch != '%' || !ch[1])
		{
			result += *ch;
		}
		else if (ch[1] == 'p')
		{
			// The label is translated too, so a language can write it differently. The player
			// number counts from 0 and is shown from 1.
			result += util::string_format(lang_translate_in_context("input-name", "P%1$u"), unsigned(player + 1));
			// Steps over the letter, as the loop's own increment only passes the percent sign.
			++ch;
		}
		else if (ch[1] == '%')
		{
			result += '%';
			++ch;
		}
		else
		{
			// An unknown sequence keeps its percent sign, and the next pass copies the character
			// after it, so "%d" stays "%d".
			result += *ch;
		}
	}
	return result;
}


//**************************************************************************
//  THE CORE TABLE
//**************************************************************************

void build_core_type_table(std::vector<input_type_entry> &typelist)
{
	// Reserving up front avoids moving rows while they are added. Rows are appended, so a list
	// that already has content keeps it, and calling this twice on one list would double the
	// table.
	if (typelist.capacity() < CORE_TYPE_COUNT)
		typelist.reserve(CORE_TYPE_COUNT);

	table_builder builder(typelist);

	// players 1 to 4 with their panels, then players 5 to 10
	builder.player_digital(0);
	// The panels stand between the digital controls of one player and the next: mahjong for four
	// players, hanafuda for two and gambling for the first only. Moving a call moves its rows in
	// everything that walks the table.
	builder.mahjong(0);
	builder.hanafuda(0);
	builder.gambling();
	builder.player_digital(1);
	builder.mahjong(1);
	builder.hanafuda(1);
	builder.player_digital(2);
	builder.mahjong(2);
	builder.player_digital(3);
	builder.mahjong(3);
	for (int player = 4; player < MAX_PLAYERS; ++player)
		builder.player_digital(player);

	builder.machine_switches();
	builder.analog();
	// Two single rows without defaults, added directly so that they fall between the analog
	// controls and the user interface.
	builder.add(IPT_KEYPAD, IPG_OTHER, 0, "KEYPAD", "Keypad", osd::input_seq());
	builder.add(IPT_KEYBOARD, IPG_OTHER, 0, "KEYBOARD", "Keyboard", osd::input_seq());
	builder.user_interface();
	builder.special();
}
