// The keyboard key table and the SDL scancode translation.
//
// Keys are known by their PC set-1 scan code (0x80 added for the keys that
// send an E0 prefix), the numbering the keyboard devices keep their key
// states under.  SDL reports USB HID usages; a fixed table turns them into
// that numbering.

#include "input_common.h"

#include "input/inputcode.h"

#include <array>
#include <string_view>

namespace {

#define KTE(item, sc, vk, ch, key) { ITEM_ID_##item, sc, vk, ch, "ITEM_ID_" #item, key }

key_trans_entry const s_key_table[] =
{
	KTE(ESC, 0x01, 0x1B, 0x1B, "ESCAPE"),
	KTE(1, 0x02, 0x31, 0x31, "1"),
	KTE(2, 0x03, 0x32, 0x32, "2"),
	KTE(3, 0x04, 0x33, 0x33, "3"),
	KTE(4, 0x05, 0x34, 0x34, "4"),
	KTE(5, 0x06, 0x35, 0x35, "5"),
	KTE(6, 0x07, 0x36, 0x36, "6"),
	KTE(7, 0x08, 0x37, 0x37, "7"),
	KTE(8, 0x09, 0x38, 0x38, "8"),
	KTE(9, 0x0A, 0x39, 0x39, "9"),
	KTE(0, 0x0B, 0x30, 0x30, "0"),
	KTE(MINUS, 0x0C, 0xBD, 0x2D, "MINUS"),
	KTE(EQUALS, 0x0D, 0xBB, 0x3D, "EQUALS"),
	KTE(BACKSPACE, 0x0E, 0x08, 0x08, "BACKSPACE"),
	KTE(TAB, 0x0F, 0x09, 0x09, "TAB"),
	KTE(Q, 0x10, 0x51, 0x51, "Q"),
	KTE(W, 0x11, 0x57, 0x57, "W"),
	KTE(E, 0x12, 0x45, 0x45, "E"),
	KTE(R, 0x13, 0x52, 0x52, "R"),
	KTE(T, 0x14, 0x54, 0x54, "T"),
	KTE(Y, 0x15, 0x59, 0x59, "Y"),
	KTE(U, 0x16, 0x55, 0x55, "U"),
	KTE(I, 0x17, 0x49, 0x49, "I"),
	KTE(O, 0x18, 0x4F, 0x4F, "O"),
	KTE(P, 0x19, 0x50, 0x50, "P"),
	KTE(OPENBRACE, 0x1A, 0xDB, 0x5B, "OPENBRACE"),
	KTE(CLOSEBRACE, 0x1B, 0xDD, 0x5D, "CLOSEBRACE"),
	KTE(ENTER, 0x1C, 0x0D, 0x0D, "RETURN"),
	KTE(LCONTROL, 0x1D, 0xA2, 0, "LCONTROL"),
	KTE(A, 0x1E, 0x41, 0x41, "A"),
	KTE(S, 0x1F, 0x53, 0x53, "S"),
	KTE(D, 0x20, 0x44, 0x44, "D"),
	KTE(F, 0x21, 0x46, 0x46, "F"),
	KTE(G, 0x22, 0x47, 0x47, "G"),
	KTE(H, 0x23, 0x48, 0x48, "H"),
	KTE(J, 0x24, 0x4A, 0x4A, "J"),
	KTE(K, 0x25, 0x4B, 0x4B, "K"),
	KTE(L, 0x26, 0x4C, 0x4C, "L"),
	KTE(COLON, 0x27, 0xBA, 0x3B, "COLON"),
	KTE(QUOTE, 0x28, 0xDE, 0x27, "QUOTE"),
	KTE(TILDE, 0x29, 0xC0, 0x60, "TILDE"),
	KTE(LSHIFT, 0x2A, 0xA0, 0, "LSHIFT"),
	KTE(BACKSLASH, 0x2B, 0xDC, 0x5C, "BACKSLASH"),
	KTE(BACKSLASH2, 0x56, 0xE2, 0x3C, "BACKSLASH2"),
	KTE(Z, 0x2C, 0x5A, 0x5A, "Z"),
	KTE(X, 0x2D, 0x58, 0x58, "X"),
	KTE(C, 0x2E, 0x43, 0x43, "C"),
	KTE(V, 0x2F, 0x56, 0x56, "V"),
	KTE(B, 0x30, 0x42, 0x42, "B"),
	KTE(N, 0x31, 0x4E, 0x4E, "N"),
	KTE(M, 0x32, 0x4D, 0x4D, "M"),
	KTE(COMMA, 0x33, 0xBC, 0x2C, "COMMA"),
	KTE(STOP, 0x34, 0xBE, 0x2E, "STOP"),
	KTE(SLASH, 0x35, 0xBF, 0x2F, "SLASH"),
	KTE(RSHIFT, 0x36, 0xA1, 0, "RSHIFT"),
	KTE(ASTERISK, 0x37, 0x6A, 0x2A, "ASTERISK"),
	KTE(LALT, 0x38, 0xA4, 0, "LALT"),
	KTE(SPACE, 0x39, 0x20, 0x20, "SPACE"),
	KTE(CAPSLOCK, 0x3A, 0x14, 0, "CAPSLOCK"),
	KTE(F1, 0x3B, 0x70, 0, "F1"),
	KTE(F2, 0x3C, 0x71, 0, "F2"),
	KTE(F3, 0x3D, 0x72, 0, "F3"),
	KTE(F4, 0x3E, 0x73, 0, "F4"),
	KTE(F5, 0x3F, 0x74, 0, "F5"),
	KTE(F6, 0x40, 0x75, 0, "F6"),
	KTE(F7, 0x41, 0x76, 0, "F7"),
	KTE(F8, 0x42, 0x77, 0, "F8"),
	KTE(F9, 0x43, 0x78, 0, "F9"),
	KTE(F10, 0x44, 0x79, 0, "F10"),
	KTE(NUMLOCK, 0x45, 0x90, 0, "NUMLOCK"),
	KTE(SCRLOCK, 0x46, 0x91, 0, "SCRLOCK"),
	KTE(7_PAD, 0x47, 0x67, 0, "7_PAD"),
	KTE(8_PAD, 0x48, 0x68, 0, "8_PAD"),
	KTE(9_PAD, 0x49, 0x69, 0, "9_PAD"),
	KTE(MINUS_PAD, 0x4A, 0x6D, 0, "MINUS_PAD"),
	KTE(4_PAD, 0x4B, 0x64, 0, "4_PAD"),
	KTE(5_PAD, 0x4C, 0x65, 0, "5_PAD"),
	KTE(6_PAD, 0x4D, 0x66, 0, "6_PAD"),
	KTE(PLUS_PAD, 0x4E, 0x6B, 0, "PLUS_PAD"),
	KTE(1_PAD, 0x4F, 0x61, 0, "1_PAD"),
	KTE(2_PAD, 0x50, 0x62, 0, "2_PAD"),
	KTE(3_PAD, 0x51, 0x63, 0, "3_PAD"),
	KTE(0_PAD, 0x52, 0x60, 0, "0_PAD"),
	KTE(DEL_PAD, 0x53, 0x6E, 0, "DEL_PAD"),
	KTE(F11, 0x57, 0x7A, 0, "F11"),
	KTE(F12, 0x58, 0x7B, 0, "F12"),
	KTE(F13, 0x64, 0x7C, 0, "F13"),
	KTE(F14, 0x65, 0x7D, 0, "F14"),
	KTE(F15, 0x66, 0x7E, 0, "F15"),
	KTE(ENTER_PAD, 0x9C, 0x0D, 0, "ENTER_PAD"),
	KTE(RCONTROL, 0x9D, 0xA3, 0, "RCONTROL"),
	KTE(SLASH_PAD, 0xB5, 0x6F, 0, "SLASH_PAD"),
	KTE(PRTSCR, 0xB7, 0, 0, "PRTSCR"),
	KTE(RALT, 0xB8, 0xA5, 0, "RALT"),
	KTE(HOME, 0xC7, 0x24, 0, "HOME"),
	KTE(UP, 0xC8, 0x26, 0, "UP"),
	KTE(PGUP, 0xC9, 0x21, 0, "PGUP"),
	KTE(LEFT, 0xCB, 0x25, 0, "LEFT"),
	KTE(RIGHT, 0xCD, 0x27, 0, "RIGHT"),
	KTE(END, 0xCF, 0x23, 0, "END"),
	KTE(DOWN, 0xD0, 0x28, 0, "DOWN"),
	KTE(PGDN, 0xD1, 0x22, 0, "PGDN"),
	KTE(INSERT, 0xD2, 0x2D, 0, "INSERT"),
	KTE(DEL, 0xD3, 0x2E, 0, "DELETE"),
	KTE(LWIN, 0xDB, 0x5B, 0, "LWIN"),
	KTE(RWIN, 0xDC, 0x5C, 0, "RWIN"),
	KTE(MENU, 0xDD, 0x5D, 0, "MENU"),
	KTE(PAUSE, 0xC5, 0x13, 0, "PAUSE"),
	KTE(CANCEL, 0, 0, 0, "CANCEL"),
	KTE(BS_PAD, 0, 0, 0, "BS_PAD"),
	KTE(TAB_PAD, 0, 0, 0, "TAB_PAD"),
	KTE(00_PAD, 0, 0, 0, "00_PAD"),
	KTE(000_PAD, 0, 0, 0, "000_PAD"),
	KTE(COMMA_PAD, 0xB3, 0, 0, "COMMA_PAD"),
	KTE(EQUALS_PAD, 0x8D, 0, 0, "EQUALS_PAD"),
	KTE(OTHER_SWITCH, 0xA0, 0xAD, 0, "OTHER_SWITCH"),    // mute
	KTE(OTHER_SWITCH, 0xAE, 0xAE, 0, "OTHER_SWITCH"),    // volume down
	KTE(OTHER_SWITCH, 0xB0, 0xAF, 0, "OTHER_SWITCH"),    // volume up
	KTE(OTHER_SWITCH, 0xB2, 0xAC, 0, "OTHER_SWITCH"),    // browser home
	KTE(OTHER_SWITCH, 0xE5, 0xAA, 0, "OTHER_SWITCH"),    // browser search
	KTE(OTHER_SWITCH, 0xE6, 0xAB, 0, "OTHER_SWITCH"),    // browser favourites
	KTE(OTHER_SWITCH, 0xE7, 0xA8, 0, "OTHER_SWITCH"),    // browser refresh
	KTE(OTHER_SWITCH, 0xE8, 0xA9, 0, "OTHER_SWITCH"),    // browser stop
	KTE(OTHER_SWITCH, 0xE9, 0xA7, 0, "OTHER_SWITCH"),    // browser forward
	KTE(OTHER_SWITCH, 0xEA, 0xA6, 0, "OTHER_SWITCH"),    // browser back
	KTE(OTHER_SWITCH, 0xEC, 0xB4, 0, "OTHER_SWITCH"),    // mail
	KTE(OTHER_SWITCH, 0xED, 0xB5, 0, "OTHER_SWITCH"),    // media select
	KTE(INVALID, 0x01, 0, 0, "INVALID"),
};

#undef KTE

static_assert(std::size(s_key_table) == 128, "the key table has 128 rows");


// SDL scancodes (USB HID usages) to set-1 scan-code indexes.
struct sdl_key_pair { int sdl; int index; };

constexpr sdl_key_pair s_sdl_keys[] =
{
	{ 4, 0x1E }, { 5, 0x30 }, { 6, 0x2E }, { 7, 0x20 }, { 8, 0x12 }, { 9, 0x21 }, { 10, 0x22 },
	{ 11, 0x23 }, { 12, 0x17 }, { 13, 0x24 }, { 14, 0x25 }, { 15, 0x26 }, { 16, 0x32 }, { 17, 0x31 },
	{ 18, 0x18 }, { 19, 0x19 }, { 20, 0x10 }, { 21, 0x13 }, { 22, 0x1F }, { 23, 0x14 }, { 24, 0x16 },
	{ 25, 0x2F }, { 26, 0x11 }, { 27, 0x2D }, { 28, 0x15 }, { 29, 0x2C },                 // A-Z
	{ 30, 0x02 }, { 31, 0x03 }, { 32, 0x04 }, { 33, 0x05 }, { 34, 0x06 }, { 35, 0x07 },
	{ 36, 0x08 }, { 37, 0x09 }, { 38, 0x0A }, { 39, 0x0B },                               // 1-0
	{ 40, 0x1C }, { 41, 0x01 }, { 42, 0x0E }, { 43, 0x0F }, { 44, 0x39 },                 // return, escape, backspace, tab, space
	{ 45, 0x0C }, { 46, 0x0D }, { 47, 0x1A }, { 48, 0x1B }, { 49, 0x2B }, { 50, 0x2B },   // - = [ ] \ and the ISO #
	{ 51, 0x27 }, { 52, 0x28 }, { 53, 0x29 }, { 54, 0x33 }, { 55, 0x34 }, { 56, 0x35 },   // ; ' ` , . /
	{ 57, 0x3A },                                                                         // caps lock
	{ 58, 0x3B }, { 59, 0x3C }, { 60, 0x3D }, { 61, 0x3E }, { 62, 0x3F }, { 63, 0x40 },
	{ 64, 0x41 }, { 65, 0x42 }, { 66, 0x43 }, { 67, 0x44 }, { 68, 0x57 }, { 69, 0x58 },   // F1-F12
	{ 70, 0xB7 }, { 71, 0x46 }, { 72, 0xC5 },                                             // print screen, scroll lock, pause
	{ 73, 0xD2 }, { 74, 0xC7 }, { 75, 0xC9 }, { 76, 0xD3 }, { 77, 0xCF }, { 78, 0xD1 },   // insert, home, page up, delete, end, page down
	{ 79, 0xCD }, { 80, 0xCB }, { 81, 0xD0 }, { 82, 0xC8 },                               // right, left, down, up
	{ 83, 0x45 }, { 84, 0xB5 }, { 85, 0x37 }, { 86, 0x4A }, { 87, 0x4E }, { 88, 0x9C },   // num lock, pad / * - + enter
	{ 89, 0x4F }, { 90, 0x50 }, { 91, 0x51 }, { 92, 0x4B }, { 93, 0x4C }, { 94, 0x4D },
	{ 95, 0x47 }, { 96, 0x48 }, { 97, 0x49 }, { 98, 0x52 }, { 99, 0x53 },                 // pad 1-9, 0, .
	{ 100, 0x56 }, { 101, 0xDD }, { 102, 0xDE }, { 103, 0x8D },                           // ISO \, menu, power, pad =
	{ 104, 0x64 }, { 105, 0x65 }, { 106, 0x66 },                                          // F13-F15
	{ 127, 0xA0 }, { 128, 0xB0 }, { 129, 0xAE },                                          // mute, volume up, volume down
	{ 133, 0xB3 },                                                                        // pad comma
	{ 135, 0x73 }, { 136, 0x70 }, { 137, 0x7D }, { 138, 0x79 }, { 139, 0x7B },            // ro, kana, yen, convert, no convert
	{ 224, 0x1D }, { 225, 0x2A }, { 226, 0x38 }, { 227, 0xDB },                           // left control, shift, alt, GUI
	{ 228, 0x9D }, { 229, 0x36 }, { 230, 0xB8 }, { 231, 0xDC },                           // right control, shift, alt, GUI
	{ 258, 0x99 }, { 259, 0x90 }, { 260, 0xA4 }, { 261, 0xA2 }, { 262, 0xA0 },            // next, previous, stop, play, mute
	{ 263, 0xED }, { 265, 0xEC }, { 266, 0xA1 }, { 267, 0xEB },                           // media select, mail, calculator, computer
	{ 268, 0xE5 }, { 269, 0xB2 }, { 270, 0xEA }, { 271, 0xE9 }, { 272, 0xE8 },            // search, home, back, forward, stop
	{ 273, 0xE7 }, { 274, 0xE6 },                                                         // refresh, bookmarks
	{ 282, 0xDF },                                                                        // sleep
};

constexpr int SDL_SCANCODE_LIMIT = 512;

struct sdl_key_maps
{
	std::array<u8, SDL_SCANCODE_LIMIT> to_index{};
	std::array<u16, 256> to_sdl{};

	constexpr sdl_key_maps()
	{
		for (auto const &pair : s_sdl_keys)
		{
			to_index[pair.sdl] = u8(pair.index);
			if (!to_sdl[pair.index])
				to_sdl[pair.index] = u16(pair.sdl);
		}
	}
};

constexpr sdl_key_maps s_sdl_maps;

} // anonymous namespace


keyboard_key_table const &keyboard_key_table::instance()
{
	static keyboard_key_table const table(s_key_table, std::size(s_key_table));
	return table;
}

int keyboard_key_table::item_for_scancode(int scancode) const
{
	for (std::size_t i = 0; i < m_count; ++i)
		if (m_table[i].scan_code == scancode)
			return m_table[i].item_id;
	return ITEM_ID_OTHER_SWITCH;
}

int keyboard_key_table::item_for_name(std::string_view name) const
{
	for (std::size_t i = 0; i < m_count; ++i)
		if (name == m_table[i].item_name)
			return m_table[i].item_id;
	return 0;
}

int keyboard_key_table::vkey_for_code(input_code_value code) const
{
	// device class in bits 28-31, item class in bits 16-19, item id in 0-11
	if (((code >> 28) & 0xf) != DEVICE_CLASS_KEYBOARD || ((code >> 16) & 0xf) != ITEM_CLASS_SWITCH)
		return 0;
	int const itemid = code & 0xfff;
	key_trans_entry const *const entry = entry_for_item(itemid);
	return entry ? entry->virtual_key : 0;
}

key_trans_entry const *keyboard_key_table::entry_for_item(int itemid) const
{
	for (std::size_t i = 0; i < m_count; ++i)
		if (m_table[i].item_id == itemid)
			return &m_table[i];
	return nullptr;
}

int sdl_scancode_to_index(int sdl_scancode)
{
	if (sdl_scancode < 0 || sdl_scancode >= SDL_SCANCODE_LIMIT)
		return 0;
	return s_sdl_maps.to_index[sdl_scancode];
}

int index_to_sdl_scancode(int index)
{
	if (index < 0 || index > 255)
		return 0;
	return s_sdl_maps.to_sdl[index];
}
