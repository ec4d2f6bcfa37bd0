// The keyboard key table, the SDL scancode translation, axis scaling and
// the bounded event queue of event-fed devices.

#include "modules/input/input_common.h"

#include "input/inputcode.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <set>
#include <vector>

namespace {

TEST(keyboard_key_table, lookups_take_the_first_matching_row)
{
	keyboard_key_table const &table = keyboard_key_table::instance();
	ASSERT_EQ(128U, table.size());

	struct { int scancode; int item; } const scans[] =
	{
		{ 0x01, 57 },       // Escape, not the INVALID row that repeats its code
		{ 0x00, 120 },      // the first row with code 0 is CANCEL
		{ 0x1C, 65 },       // Enter
		{ 0x9C, 99 },       // keypad Enter (E0 1C)
		{ 0x38, 112 },      // left Alt
		{ 0xB8, 113 },      // right Alt (E0 38)
		{ 0x56, 69 },       // the ISO key beside left Shift
		{ 0xA0, 227 },      // mute: an other switch
		{ 0x7F, 227 },      // no row
	};
	for (auto const &s : scans)
		EXPECT_EQ(s.item, table.item_for_scancode(s.scancode)) << s.scancode;

	EXPECT_EQ(114, table.item_for_name("ITEM_ID_SCRLOCK"));
	EXPECT_EQ(0, table.item_for_name("item_id_scrlock"));
	EXPECT_EQ(0, table.item_for_name("ITEM_ID_NOSUCH"));
	EXPECT_EQ(65, table.item_for_name("ITEM_ID_ENTER"));

	// keyboard switch codes: class 1 in bits 28-31, switch 1 in bits 16-19
	EXPECT_EQ(0xAD, table.vkey_for_code(0x10010000 | 227));                   // first row with id 227
	EXPECT_EQ(0x0D, table.vkey_for_code(0x10010000 | 65));
	EXPECT_EQ(0x0D, table.vkey_for_code(0x10310000 | 65));                    // the device index is ignored
	EXPECT_EQ(0, table.vkey_for_code(0x20010000 | 129));                      // a mouse button
	EXPECT_EQ(0, table.vkey_for_code(0x10020000 | 65));                       // not a switch
	EXPECT_EQ(0, table.vkey_for_code(0x10010000 | 121));                      // no row with that id
}

TEST(keyboard_key_table, item_names_match_the_core_ids)
{
	// every row's item name is the name of its id, so a typo in the table
	// shows here
	keyboard_key_table const &table = keyboard_key_table::instance();
	struct { char const *name; int id; } const ids[] =
	{
		{ "ITEM_ID_ESC", ITEM_ID_ESC }, { "ITEM_ID_TILDE", ITEM_ID_TILDE }, { "ITEM_ID_LCONTROL", 110 },
		{ "ITEM_ID_LSHIFT", 108 }, { "ITEM_ID_LALT", 112 }, { "ITEM_ID_RALT", 113 }, { "ITEM_ID_F5", 41 },
		{ "ITEM_ID_F12", 48 }, { "ITEM_ID_TAB", 62 }, { "ITEM_ID_DEL", 75 }, { "ITEM_ID_PAUSE", 107 },
		{ "ITEM_ID_EQUALS_PAD", 105 }, { "ITEM_ID_COMMA_PAD", 104 }, { "ITEM_ID_MENU", 119 },
	};
	for (auto const &i : ids)
		EXPECT_EQ(i.id, table.item_for_name(i.name)) << i.name;
}

TEST(sdl_scancodes, translate_to_set_one_indexes)
{
	struct { int sdl; int index; } const keys[] =
	{
		{ SDL_SCANCODE_ESCAPE, 0x01 }, { SDL_SCANCODE_A, 0x1E }, { SDL_SCANCODE_Z, 0x2C }, { SDL_SCANCODE_1, 0x02 },
		{ SDL_SCANCODE_0, 0x0B }, { SDL_SCANCODE_RETURN, 0x1C }, { SDL_SCANCODE_KP_ENTER, 0x9C },
		{ SDL_SCANCODE_LCTRL, 0x1D }, { SDL_SCANCODE_RCTRL, 0x9D }, { SDL_SCANCODE_LALT, 0x38 },
		{ SDL_SCANCODE_RALT, 0xB8 }, { SDL_SCANCODE_LSHIFT, 0x2A }, { SDL_SCANCODE_RSHIFT, 0x36 },
		{ SDL_SCANCODE_F1, 0x3B }, { SDL_SCANCODE_F10, 0x44 }, { SDL_SCANCODE_F11, 0x57 }, { SDL_SCANCODE_F12, 0x58 },
		{ SDL_SCANCODE_UP, 0xC8 }, { SDL_SCANCODE_DOWN, 0xD0 }, { SDL_SCANCODE_LEFT, 0xCB }, { SDL_SCANCODE_RIGHT, 0xCD },
		{ SDL_SCANCODE_HOME, 0xC7 }, { SDL_SCANCODE_DELETE, 0xD3 }, { SDL_SCANCODE_KP_DIVIDE, 0xB5 },
		{ SDL_SCANCODE_KP_MULTIPLY, 0x37 }, { SDL_SCANCODE_KP_0, 0x52 }, { SDL_SCANCODE_KP_PERIOD, 0x53 },
		{ SDL_SCANCODE_NONUSBACKSLASH, 0x56 }, { SDL_SCANCODE_PRINTSCREEN, 0xB7 }, { SDL_SCANCODE_PAUSE, 0xC5 },
		{ SDL_SCANCODE_LGUI, 0xDB }, { SDL_SCANCODE_APPLICATION, 0xDD }, { SDL_SCANCODE_GRAVE, 0x29 },
		{ SDL_SCANCODE_MUTE, 0xA0 }, { SDL_SCANCODE_KP_EQUALS, 0x8D },
		{ SDL_SCANCODE_UNKNOWN, 0 }, { SDL_SCANCODE_F24, 0 }, { -1, 0 }, { 100000, 0 },
	};
	for (auto const &k : keys)
		EXPECT_EQ(k.index, sdl_scancode_to_index(k.sdl)) << k.sdl;

	// every main key of the table is reachable from some SDL key, and the
	// reverse map leads back to the same index
	keyboard_key_table const &table = keyboard_key_table::instance();
	for (std::size_t i = 0; i < table.size(); ++i)
	{
		int const code = table[i].scan_code;
		if (code == 0 || table[i].item_id == ITEM_ID_INVALID)
			continue;
		int const sdl = index_to_sdl_scancode(code);
		EXPECT_NE(0, sdl) << table[i].item_name;
		EXPECT_EQ(code, sdl_scancode_to_index(sdl)) << table[i].item_name;
	}
}

TEST(scale_to_absolute_range, maps_around_the_centre)
{
	struct { double raw, lo, hi; int expected; } const cases[] =
	{
		{ 0, 0, 65536, -65536 },
		{ 65535, 0, 65536, 65534 },        // 65534.0
		{ 32768, 0, 65536, 0 },
		{ 70000, 0, 65536, 65536 },        // limited
		{ -5, 0, 65536, -65536 },
		{ 0, 0, 65535, -65536 },           // centre 32767.5
		{ 32767, 0, 65535, -1 },
		{ 32768, 0, 65535, 1 },
		{ 65535, 0, 65535, 65536 },
		{ -32767, -32767, 32767, -65536 },
		{ -32768, -32767, 32767, -65536 }, // beyond the range
		{ 1000, 5, 5, 1000 },              // empty range: the raw value
		{ -7, 9, 3, -7 },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.expected, scale_to_absolute_range(c.raw, c.lo, c.hi)) << c.raw << " in " << c.lo << ".." << c.hi;
}

TEST(default_names, axes_and_buttons)
{
	std::vector<std::string> const axes = { "X", "Y", "Z", "RX", "RY", "RZ", "SL1", "SL2" };
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(axes[i], default_axis_name(i));
	EXPECT_EQ("Button 1", default_button_name(1));
	EXPECT_EQ("Button 128", default_button_name(128));
}

} // anonymous namespace
