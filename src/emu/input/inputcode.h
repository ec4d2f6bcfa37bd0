// Host input codes and sequences.
//
// Every host input the emulator can read (a key, a mouse button, a joystick
// axis or half of one, a light gun trigger) is named by a 32-bit code:
//
//     bits 28-31  device class   (keyboard, mouse, lightgun, joystick, internal)
//     bits 20-27  device index   (0 for the first device of its class)
//     bits 16-19  item class     (switch, absolute axis, relative axis)
//     bits 12-15  item modifier  (how the item is read: half axis, direction...)
//     bits  0-11  item id        (which key, axis or button)
//
// A binding is a sequence of up to 16 codes joined by OR and NOT operators;
// the internal class carries the operators and the end and default markers.
#pragma once

#include "osdcomm.h"

#include <array>
#include <cstddef>
#include <initializer_list>


enum input_device_class : int
{
	DEVICE_CLASS_INVALID = 0,
	DEVICE_CLASS_FIRST_VALID = 1,
	DEVICE_CLASS_KEYBOARD = 1,
	DEVICE_CLASS_MOUSE = 2,
	DEVICE_CLASS_LIGHTGUN = 3,
	DEVICE_CLASS_JOYSTICK = 4,
	DEVICE_CLASS_LAST_VALID = 4,
	DEVICE_CLASS_INTERNAL = 5,
	DEVICE_CLASS_MAXIMUM = 6
};

enum input_item_class : int
{
	ITEM_CLASS_INVALID = 0,
	ITEM_CLASS_SWITCH = 1,
	ITEM_CLASS_ABSOLUTE = 2,
	ITEM_CLASS_RELATIVE = 3,
	ITEM_CLASS_MAXIMUM = 4
};

enum input_item_modifier : int
{
	ITEM_MODIFIER_NONE = 0,
	ITEM_MODIFIER_REVERSE = 1,
	ITEM_MODIFIER_POS = 2,
	ITEM_MODIFIER_NEG = 3,
	ITEM_MODIFIER_LEFT = 4,
	ITEM_MODIFIER_RIGHT = 5,
	ITEM_MODIFIER_UP = 6,
	ITEM_MODIFIER_DOWN = 7,
	ITEM_MODIFIER_MAXIMUM = 8
};

// One numbering of items for every device class.
enum input_item_id : int
{
	ITEM_ID_INVALID = 0,
	ITEM_ID_FIRST_VALID = 1,

	// keys
	ITEM_ID_A = 1, ITEM_ID_B, ITEM_ID_C, ITEM_ID_D, ITEM_ID_E, ITEM_ID_F, ITEM_ID_G, ITEM_ID_H, ITEM_ID_I,
	ITEM_ID_J, ITEM_ID_K, ITEM_ID_L, ITEM_ID_M, ITEM_ID_N, ITEM_ID_O, ITEM_ID_P, ITEM_ID_Q, ITEM_ID_R,
	ITEM_ID_S, ITEM_ID_T, ITEM_ID_U, ITEM_ID_V, ITEM_ID_W, ITEM_ID_X, ITEM_ID_Y, ITEM_ID_Z,
	ITEM_ID_0, ITEM_ID_1, ITEM_ID_2, ITEM_ID_3, ITEM_ID_4, ITEM_ID_5, ITEM_ID_6, ITEM_ID_7, ITEM_ID_8, ITEM_ID_9,
	ITEM_ID_F1, ITEM_ID_F2, ITEM_ID_F3, ITEM_ID_F4, ITEM_ID_F5, ITEM_ID_F6, ITEM_ID_F7, ITEM_ID_F8, ITEM_ID_F9,
	ITEM_ID_F10, ITEM_ID_F11, ITEM_ID_F12, ITEM_ID_F13, ITEM_ID_F14, ITEM_ID_F15, ITEM_ID_F16, ITEM_ID_F17,
	ITEM_ID_F18, ITEM_ID_F19, ITEM_ID_F20,
	ITEM_ID_ESC, ITEM_ID_TILDE, ITEM_ID_MINUS, ITEM_ID_EQUALS, ITEM_ID_BACKSPACE, ITEM_ID_TAB,
	ITEM_ID_OPENBRACE, ITEM_ID_CLOSEBRACE, ITEM_ID_ENTER, ITEM_ID_COLON, ITEM_ID_QUOTE, ITEM_ID_BACKSLASH,
	ITEM_ID_BACKSLASH2, ITEM_ID_COMMA, ITEM_ID_STOP, ITEM_ID_SLASH, ITEM_ID_SPACE, ITEM_ID_INSERT, ITEM_ID_DEL,
	ITEM_ID_HOME, ITEM_ID_END, ITEM_ID_PGUP, ITEM_ID_PGDN, ITEM_ID_LEFT, ITEM_ID_RIGHT, ITEM_ID_UP, ITEM_ID_DOWN,
	ITEM_ID_0_PAD, ITEM_ID_1_PAD, ITEM_ID_2_PAD, ITEM_ID_3_PAD, ITEM_ID_4_PAD, ITEM_ID_5_PAD, ITEM_ID_6_PAD,
	ITEM_ID_7_PAD, ITEM_ID_8_PAD, ITEM_ID_9_PAD,
	ITEM_ID_SLASH_PAD, ITEM_ID_ASTERISK, ITEM_ID_MINUS_PAD, ITEM_ID_PLUS_PAD, ITEM_ID_DEL_PAD,
	ITEM_ID_ENTER_PAD, ITEM_ID_BS_PAD, ITEM_ID_TAB_PAD, ITEM_ID_00_PAD, ITEM_ID_000_PAD,
	ITEM_ID_COMMA_PAD, ITEM_ID_EQUALS_PAD,    // 104 and 105: no token of their own
	ITEM_ID_PRTSCR, ITEM_ID_PAUSE, ITEM_ID_LSHIFT, ITEM_ID_RSHIFT, ITEM_ID_LCONTROL, ITEM_ID_RCONTROL,
	ITEM_ID_LALT, ITEM_ID_RALT, ITEM_ID_SCRLOCK, ITEM_ID_NUMLOCK, ITEM_ID_CAPSLOCK, ITEM_ID_LWIN, ITEM_ID_RWIN,
	ITEM_ID_MENU, ITEM_ID_CANCEL,

	// axes
	ITEM_ID_XAXIS = 121, ITEM_ID_YAXIS, ITEM_ID_ZAXIS, ITEM_ID_RXAXIS, ITEM_ID_RYAXIS, ITEM_ID_RZAXIS,
	ITEM_ID_SLIDER1, ITEM_ID_SLIDER2,

	// buttons
	ITEM_ID_BUTTON1 = 129, ITEM_ID_BUTTON2, ITEM_ID_BUTTON3, ITEM_ID_BUTTON4, ITEM_ID_BUTTON5, ITEM_ID_BUTTON6,
	ITEM_ID_BUTTON7, ITEM_ID_BUTTON8, ITEM_ID_BUTTON9, ITEM_ID_BUTTON10, ITEM_ID_BUTTON11, ITEM_ID_BUTTON12,
	ITEM_ID_BUTTON13, ITEM_ID_BUTTON14, ITEM_ID_BUTTON15, ITEM_ID_BUTTON16, ITEM_ID_BUTTON17, ITEM_ID_BUTTON18,
	ITEM_ID_BUTTON19, ITEM_ID_BUTTON20, ITEM_ID_BUTTON21, ITEM_ID_BUTTON22, ITEM_ID_BUTTON23, ITEM_ID_BUTTON24,
	ITEM_ID_BUTTON25, ITEM_ID_BUTTON26, ITEM_ID_BUTTON27, ITEM_ID_BUTTON28, ITEM_ID_BUTTON29, ITEM_ID_BUTTON30,
	ITEM_ID_BUTTON31, ITEM_ID_BUTTON32,
	ITEM_ID_START = 161, ITEM_ID_SELECT,

	// hats
	ITEM_ID_HAT1UP = 163, ITEM_ID_HAT1DOWN, ITEM_ID_HAT1LEFT, ITEM_ID_HAT1RIGHT,
	ITEM_ID_HAT2UP, ITEM_ID_HAT2DOWN, ITEM_ID_HAT2LEFT, ITEM_ID_HAT2RIGHT,
	ITEM_ID_HAT3UP, ITEM_ID_HAT3DOWN, ITEM_ID_HAT3LEFT, ITEM_ID_HAT3RIGHT,
	ITEM_ID_HAT4UP, ITEM_ID_HAT4DOWN, ITEM_ID_HAT4LEFT, ITEM_ID_HAT4RIGHT,

	// additional switches, absolute and relative axes
	ITEM_ID_ADD_SWITCH1 = 179, ITEM_ID_ADD_SWITCH16 = 194,
	ITEM_ID_ADD_ABSOLUTE1 = 195, ITEM_ID_ADD_ABSOLUTE16 = 210,
	ITEM_ID_ADD_RELATIVE1 = 211, ITEM_ID_ADD_RELATIVE16 = 226,

	// asked for by the host layer for an item without a standard id; the
	// item gets the first free id from ITEM_ID_FIRST_EXTRA up
	ITEM_ID_OTHER_SWITCH = 227,
	ITEM_ID_OTHER_AXIS_ABSOLUTE = 228,
	ITEM_ID_OTHER_AXIS_RELATIVE = 229,

	ITEM_ID_LAST_STANDARD = 230,
	ITEM_ID_FIRST_EXTRA = 231,
	ITEM_ID_MAXIMUM = 4095,
	ITEM_ID_COUNT = 4096,

	// the item ids of the internal codes
	ITEM_ID_SEQ_END = 231,
	ITEM_ID_SEQ_DEFAULT = 232,
	ITEM_ID_SEQ_NOT = 233,
	ITEM_ID_SEQ_OR = 234
};

// the largest device index a code can carry; the classes hold devices 0 to
// DEVICE_INDEX_MAXIMUM - 1
constexpr int DEVICE_INDEX_MAXIMUM = 0xff;


class input_code
{
public:
	constexpr input_code() noexcept = default;
	constexpr explicit input_code(u32 raw) noexcept : m_internal(raw) { }
	constexpr input_code(input_device_class devclass, int devindex, input_item_class itemclass, input_item_modifier modifier, int itemid) noexcept
		: m_internal((u32(devclass & 0xf) << 28) | (u32(devindex & 0xff) << 20) | (u32(itemclass & 0xf) << 16) | (u32(modifier & 0xf) << 12) | u32(itemid & 0xfff))
	{
	}

	constexpr bool operator==(input_code const &that) const noexcept = default;

	constexpr u32 raw() const noexcept { return m_internal; }
	constexpr input_device_class device_class() const noexcept { return input_device_class((m_internal >> 28) & 0xf); }
	constexpr int device_index() const noexcept { return (m_internal >> 20) & 0xff; }
	constexpr input_item_class item_class() const noexcept { return input_item_class((m_internal >> 16) & 0xf); }
	constexpr input_item_modifier item_modifier() const noexcept { return input_item_modifier((m_internal >> 12) & 0xf); }
	constexpr int item_id() const noexcept { return m_internal & 0xfff; }
	constexpr bool internal() const noexcept { return device_class() == DEVICE_CLASS_INTERNAL; }

	constexpr void set_device_class(input_device_class devclass) noexcept { m_internal = (m_internal & ~0xf0000000u) | (u32(devclass & 0xf) << 28); }
	constexpr void set_device_index(int devindex) noexcept { m_internal = (m_internal & ~0x0ff00000u) | (u32(devindex & 0xff) << 20); }
	constexpr void set_item_class(input_item_class itemclass) noexcept { m_internal = (m_internal & ~0x000f0000u) | (u32(itemclass & 0xf) << 16); }
	constexpr void set_item_modifier(input_item_modifier modifier) noexcept { m_internal = (m_internal & ~0x0000f000u) | (u32(modifier & 0xf) << 12); }
	constexpr void set_item_id(int itemid) noexcept { m_internal = (m_internal & ~0x00000fffu) | u32(itemid & 0xfff); }

private:
	u32 m_internal = 0;
};


// Shorthands for the codes bindings are written with.
constexpr input_code keycode(int itemid, int index = 0) { return input_code(DEVICE_CLASS_KEYBOARD, index, ITEM_CLASS_SWITCH, ITEM_MODIFIER_NONE, itemid); }
constexpr input_code mousecode(int itemid, int index = 0, input_item_class itemclass = ITEM_CLASS_SWITCH) { return input_code(DEVICE_CLASS_MOUSE, index, itemclass, ITEM_MODIFIER_NONE, itemid); }
constexpr input_code guncode(int itemid, int index = 0, input_item_class itemclass = ITEM_CLASS_SWITCH) { return input_code(DEVICE_CLASS_LIGHTGUN, index, itemclass, ITEM_MODIFIER_NONE, itemid); }
constexpr input_code joycode(int itemid, int index = 0, input_item_class itemclass = ITEM_CLASS_SWITCH, input_item_modifier modifier = ITEM_MODIFIER_NONE) { return input_code(DEVICE_CLASS_JOYSTICK, index, itemclass, modifier, itemid); }


namespace osd {

// Up to 16 codes: the codes before the first end marker are the sequence,
// every slot after it holds the end marker.  The OR operator separates
// groups, all codes of a group must hold together, and the NOT operator
// before a switch asks for it to be released.
class input_seq
{
public:
	static constexpr std::size_t MAX_LENGTH = 16;

	static constexpr input_code end_marker{ input_code(DEVICE_CLASS_INTERNAL, 0, ITEM_CLASS_INVALID, ITEM_MODIFIER_NONE, ITEM_ID_SEQ_END) };
	static constexpr input_code default_marker{ input_code(DEVICE_CLASS_INTERNAL, 0, ITEM_CLASS_INVALID, ITEM_MODIFIER_NONE, ITEM_ID_SEQ_DEFAULT) };
	static constexpr input_code not_operator{ input_code(DEVICE_CLASS_INTERNAL, 0, ITEM_CLASS_INVALID, ITEM_MODIFIER_NONE, ITEM_ID_SEQ_NOT) };
	static constexpr input_code or_operator{ input_code(DEVICE_CLASS_INTERNAL, 0, ITEM_CLASS_INVALID, ITEM_MODIFIER_NONE, ITEM_ID_SEQ_OR) };

	constexpr input_seq() noexcept { reset(); }
	// the codes in order; codes beyond the sixteenth are dropped
	constexpr input_seq(std::initializer_list<input_code> codes) noexcept
	{
		reset();
		for (input_code code : codes)
			add_code(code);
	}

	constexpr bool operator==(input_seq const &that) const noexcept = default;

	// slot i; outside 0-15 the end marker
	constexpr input_code operator[](std::size_t index) const noexcept { return (index < MAX_LENGTH) ? m_code[index] : end_marker; }

	constexpr void reset() noexcept { m_code.fill(end_marker); }
	constexpr void set_default() noexcept { m_code[0] = default_marker; m_code[1] = end_marker; }
	constexpr bool empty() const noexcept { return m_code[0] == end_marker; }
	constexpr bool is_default() const noexcept { return m_code[0] == default_marker; }

	constexpr std::size_t length() const noexcept
	{
		for (std::size_t i = 0; i < MAX_LENGTH; ++i)
			if (m_code[i] == end_marker)
				return i;
		return MAX_LENGTH;
	}

	// nothing happens when the sequence is full
	constexpr input_seq &add_code(input_code code) noexcept
	{
		std::size_t const len = length();
		if (len < MAX_LENGTH)
		{
			m_code[len] = code;
			if (len + 1 < MAX_LENGTH)
				m_code[len + 1] = end_marker;
		}
		return *this;
	}

	// a default sequence becomes the code alone; otherwise the OR operator
	// and the code are added when both fit (after the last code, even when
	// there is none)
	constexpr input_seq &add_code_with_or(input_code code) noexcept
	{
		if (is_default())
		{
			reset();
			m_code[0] = code;
			return *this;
		}
		std::size_t const len = length();
		if (len + 2 <= MAX_LENGTH)
		{
			m_code[len] = or_operator;
			m_code[len + 1] = code;
			if (len + 2 < MAX_LENGTH)
				m_code[len + 2] = end_marker;
		}
		return *this;
	}

	constexpr input_seq &remove_last_code() noexcept
	{
		std::size_t const len = length();
		if (len > 0)
			m_code[len - 1] = end_marker;
		return *this;
	}

	constexpr input_seq &replace_code(input_code oldcode, input_code newcode) noexcept
	{
		for (input_code &code : m_code)
			if (code == oldcode)
				code = newcode;
		return *this;
	}

	// whether the sequence follows the rules of groups and operators
	bool is_valid() const noexcept;

private:
	std::array<input_code, MAX_LENGTH> m_code;
};

} // namespace osd


// the standard token of an item id ("A", "0PAD", "XAXIS", "BUTTON1"), null
// for ids without one (104, 105 and everything above 226)
char const *input_item_standard_token(int itemid) noexcept;
