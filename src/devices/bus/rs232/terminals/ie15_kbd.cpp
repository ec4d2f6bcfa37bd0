// IE15 keyboard.
//
// The code ROM holds sixteen planes of 16 bytes for columns 0-15, picked by
// the row, the alphabet flag (+4) and Shift (+8); columns 16-23 use the
// even bytes of the ROM's upper half at the same plane.  The matrix is
// scanned one row a millisecond.

#include "bus/rs232/terminals/ie15_kbd.h"

#include "input/inputcode.h"
#include "input/ioport.h"
#include "media/romentry.h"

// Turns host keys into the codes of a matrix keyboard and passes them to the board. The key table
// is expanded into one input port per row, with a bit for each column; the matrix base class scans
// these ports and calls on_key_down for a new key. That method combines row, modifiers and the
// alphabet flag into a ROM address and sends the resulting code through a callback. The SetUp key
// bypasses the matrix and drives a separate line.
DEFINE_DEVICE_TYPE(IE15_KEYBOARD, ie15_keyboard_device, "ie15kbd", "15WWW-97-006 Keyboard")

namespace {

using namespace romdef;

compact_rom_entry const ie15kbd_rom[] = {
	region("ie15kbd", 0x200),
	load("15bbb.rt5", 0x000, 0x200, "R" "e6a4226e" "S" "0ee46f5be1b01fa917a6d483bb51463106ae441f"),
	end()
};

// the modifier line
constexpr ioport_value MOD_CTRL = 0x01;
constexpr ioport_value MOD_SHIFT = 0x02;
// on_key_down does not test this bit: SetUp acts through dip_changed alone and leaves the codes of
// other keys as they are.
constexpr ioport_value MOD_SETUP = 0x04;

// the keypad digits and the cursor and editing block carry bit 13
constexpr u16 KEYPAD_BIT = 0x2000;
// The test looks at the column only, so it covers every row: "Next SetUp" in row 3, column 22
// carries the bit just like the cursor keys above it.
constexpr bool is_keypad_column(u8 column) { return (column >= 13 && column <= 15) || (column >= 21 && column <= 23); }

// natural-keyboard codes: a host key's private code, and the shift markers
constexpr char32_t host_key(input_item_id item) { return char32_t(0x100002 + item); }
// The two shift markers sit directly below the first host-key code, 0x100002, so the three kinds
// cannot collide.
constexpr char32_t FIRST_SHIFT = 0x100000;
constexpr char32_t SECOND_SHIFT = 0x100001;

// one key: its place, the name its field shows (none for legend keys), its
// host key and its characters (plain, Shift, Ctrl); HOST stands for the
// host key's private code, NONE for no character at all
constexpr char32_t HOST = 0xffffffff;
constexpr char32_t NONE = 0xfffffffe;

struct key_def
{
	u8 row, column;
	char const *name;
	input_item_id item;
	// An entry that lists fewer than three characters leaves the rest zero, and the port builder
	// takes the first zero as the end. A Ctrl character therefore needs a Shift character before
	// it, as J has.
	char32_t chars[3];
};

// Row and column are the position in the code ROM, so they decide what is sent; the host key and
// characters only decide how the user reaches it. Two entries must not share a position, since
// each one claims its own port bit.
key_def const keys[] = {
	{ 0, 0, nullptr, ITEM_ID_COLON, { ';', '+' } },
	{ 0, 1, nullptr, ITEM_ID_1, { '1', '!' } },
	{ 0, 2, nullptr, ITEM_ID_2, { '2', '"' } },
	{ 0, 3, nullptr, ITEM_ID_3, { '3', '#' } },
	{ 0, 4, nullptr, ITEM_ID_4, { '4', '$' } },
	{ 0, 5, nullptr, ITEM_ID_5, { '5', '%' } },
	{ 0, 6, nullptr, ITEM_ID_6, { '6', '&' } },
	{ 0, 7, nullptr, ITEM_ID_7, { '7', '\'' } },
	{ 0, 8, nullptr, ITEM_ID_8, { '8', '(' } },
	{ 0, 9, nullptr, ITEM_ID_9, { '9', ')' } },
	{ 0, 10, nullptr, ITEM_ID_0, { '0' } },
	{ 0, 11, nullptr, ITEM_ID_MINUS, { '-', '=' } },
	{ 0, 13, nullptr, ITEM_ID_7_PAD, { HOST } },
	{ 0, 14, nullptr, ITEM_ID_8_PAD, { HOST } },
	{ 0, 15, nullptr, ITEM_ID_9_PAD, { HOST } },
	{ 0, 16, "TAB (VT)", ITEM_ID_F11, { HOST } },
	{ 0, 17, nullptr, ITEM_ID_TAB, { 0x09 } },
	{ 0, 18, "SBR", ITEM_ID_F1, { HOST } },
	{ 0, 19, "STR", ITEM_ID_F2, { HOST } },
	{ 0, 20, "STS", ITEM_ID_F3, { HOST } },
	{ 0, 21, nullptr, ITEM_ID_ENTER_PAD, { HOST } },
	{ 0, 22, "Up", ITEM_ID_UP, { HOST } },
	{ 0, 23, "Home", ITEM_ID_HOME, { HOST } },

	{ 1, 0, nullptr, ITEM_ID_J, { 'J', 'j', 0x0a } },
	{ 1, 1, nullptr, ITEM_ID_C, { 'C', 'c' } },
	{ 1, 2, nullptr, ITEM_ID_U, { 'U', 'u' } },
	{ 1, 3, nullptr, ITEM_ID_K, { 'K', 'k' } },
	{ 1, 4, nullptr, ITEM_ID_E, { 'E', 'e' } },
	{ 1, 5, nullptr, ITEM_ID_N, { 'N', 'n' } },
	{ 1, 6, nullptr, ITEM_ID_G, { 'G', 'g' } },
	{ 1, 7, nullptr, ITEM_ID_OPENBRACE, { '[', '{' } },
	{ 1, 8, nullptr, ITEM_ID_CLOSEBRACE, { ']', '}' } },
	{ 1, 9, nullptr, ITEM_ID_Z, { 'Z', 'z' } },
	{ 1, 10, nullptr, ITEM_ID_H, { 'H', 'h' } },
	{ 1, 11, nullptr, ITEM_ID_QUOTE, { ':', '*' } },
	{ 1, 13, nullptr, ITEM_ID_4_PAD, { HOST } },
	{ 1, 14, nullptr, ITEM_ID_5_PAD, { HOST } },
	{ 1, 15, nullptr, ITEM_ID_6_PAD, { HOST } },
	{ 1, 16, "PS (LF)", ITEM_ID_F12, { HOST } },
	{ 1, 17, nullptr, ITEM_ID_ENTER, { 0x0d } },
	{ 1, 18, "AR1", ITEM_ID_F4, { HOST } },
	{ 1, 19, "S1", ITEM_ID_F5, { HOST } },
	{ 1, 20, "AR2 (Escape)", ITEM_ID_ESC, { HOST } },
	{ 1, 21, "Left", ITEM_ID_LEFT, { HOST } },
	{ 1, 22, "Begin", ITEM_ID_END, { HOST } },
	{ 1, 23, "Right", ITEM_ID_RIGHT, { HOST } },

	{ 2, 0, nullptr, ITEM_ID_F, { 'F', 'f' } },
	{ 2, 1, nullptr, ITEM_ID_Y, { 'Y', 'y' } },
	{ 2, 2, nullptr, ITEM_ID_W, { 'W', 'w' } },
	{ 2, 3, nullptr, ITEM_ID_A, { 'A', 'a' } },
	{ 2, 4, nullptr, ITEM_ID_P, { 'P', 'p' } },
	{ 2, 5, nullptr, ITEM_ID_R, { 'R', 'r' } },
	{ 2, 6, nullptr, ITEM_ID_O, { 'O', 'o' } },
	{ 2, 7, nullptr, ITEM_ID_L, { 'L', 'l' } },
	{ 2, 8, nullptr, ITEM_ID_D, { 'D', 'd' } },
	{ 2, 9, nullptr, ITEM_ID_V, { 'V', 'v' } },
	{ 2, 10, nullptr, ITEM_ID_BACKSLASH, { '\\', '|' } },
	{ 2, 11, nullptr, ITEM_ID_STOP, { '.', '>' } },
	{ 2, 12, "Backspace", ITEM_ID_BACKSPACE, { 0x08 } },
	{ 2, 13, nullptr, ITEM_ID_1_PAD, { HOST } },
	{ 2, 14, nullptr, ITEM_ID_2_PAD, { HOST } },
	{ 2, 15, nullptr, ITEM_ID_3_PAD, { HOST } },
	{ 2, 18, "PRD", ITEM_ID_F6, { HOST } },
	{ 2, 19, "PRM", ITEM_ID_F7, { HOST } },
	{ 2, 20, "PRS", ITEM_ID_F8, { HOST } },
	{ 2, 21, "Del", ITEM_ID_DEL, { HOST } },
	{ 2, 22, "Down", ITEM_ID_DOWN, { HOST } },
	{ 2, 23, "Ins", ITEM_ID_INSERT, { HOST } },

	{ 3, 0, nullptr, ITEM_ID_Q, { 'Q', 'q' } },
	{ 3, 1, nullptr, ITEM_ID_TILDE, { '^', '~' } },
	{ 3, 2, nullptr, ITEM_ID_S, { 'S', 's' } },
	{ 3, 3, nullptr, ITEM_ID_M, { 'M', 'm' } },
	{ 3, 4, nullptr, ITEM_ID_I, { 'I', 'i' } },
	{ 3, 5, nullptr, ITEM_ID_T, { 'T', 't' } },
	{ 3, 6, nullptr, ITEM_ID_X, { 'X', 'x' } },
	{ 3, 7, nullptr, ITEM_ID_B, { 'B', 'b' } },
	{ 3, 8, nullptr, ITEM_ID_SLASH_PAD, { '@', '`' } },
	{ 3, 9, nullptr, ITEM_ID_COMMA, { ',', '<' } },
	{ 3, 10, nullptr, ITEM_ID_SLASH, { '/', '?' } },
	{ 3, 11, nullptr, ITEM_ID_EQUALS, { '_' } },
	{ 3, 12, nullptr, ITEM_ID_SPACE, { ' ' } },
	{ 3, 13, nullptr, ITEM_ID_0_PAD, { HOST } },
	{ 3, 15, nullptr, ITEM_ID_DEL_PAD, { host_key(ITEM_ID_COMMA_PAD) } },
	{ 3, 16, "Lat (SO)", ITEM_ID_LALT, { NONE } },
	{ 3, 17, "Rus (SI)", ITEM_ID_RALT, { NONE } },
	{ 3, 21, "PgDn", ITEM_ID_PGDN, { HOST } },
	{ 3, 22, "Next SetUp", ITEM_ID_ASTERISK, { HOST } },
	{ 3, 23, "PgUp", ITEM_ID_PGUP, { HOST } },
};

// Builds the four row ports that the matrix scan reads through the "TERM_LINE%u" pattern, then the
// modifier port, which lies outside the matrix, so that holding Shift or Ctrl never counts as a
// key press.
void ie15kbd_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	static char const *const row_tags[4] = { "TERM_LINE0", "TERM_LINE1", "TERM_LINE2", "TERM_LINE3" };
	for (u8 row = 0; row < 4; ++row)
	{
		b.begin_port(row_tags[row]);
		ioport_value used = 0;
		for (key_def const &k : keys)
		{
			if (k.row != row)
				continue;
			// The bit number is the column, which is how the scan's column reaches on_key_down:
			// Enter, in column 17, is bit 0x20000.
			ioport_value const mask = ioport_value(1) << k.column;
			used |= mask;
			b.alloc_field(IPT_KEYBOARD, 0, mask, k.name).add_field_code(SEQ_TYPE_STANDARD, keycode(k.item));
			for (char32_t ch : k.chars)
			{
				if (!ch || ch == NONE)
					break;
				b.add_field_char({ (ch == HOST) ? host_key(k.item) : ch });
			}
		}
		// Claims the remaining bits of the 24 columns. Row 1 has no key in column 12, so its
		// unused mask is 0x1000.
		if (ioport_value const unused = 0x00ffffff & ~used)
			b.alloc_field(IPT_UNUSED, 0, unused);
	}

	b.begin_port("TERM_LINEC");
	b.alloc_field(IPT_KEYBOARD, 0, MOD_CTRL, "Ctrl").add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_LCONTROL))
			.add_field_char({ SECOND_SHIFT });
	b.alloc_field(IPT_KEYBOARD, 0, MOD_SHIFT, "Shift").add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_LSHIFT))
			.add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_RSHIFT)).add_field_char({ FIRST_SHIFT });
	// The toggle flag makes SetUp latch, so each press flips its state and dip_changed reports the
	// new one.
	b.alloc_field(IPT_KEYBOARD, 0, MOD_SETUP, "SetUp").add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_MINUS_PAD))
			.field_add_flags(ioport_field::FIELD_FLAG_TOGGLE)
			.field_set_dynamic_write(ioport_field_write_delegate(owner, nullptr, &ie15_keyboard_device::dip_changed, "ie15_keyboard_device::dip_changed"));
}

} // anonymous namespace

ie15_keyboard_device::ie15_keyboard_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, IE15_KEYBOARD, tag, owner, clock)
	, device_matrix_keyboard_interface<4U>(mconfig, *this, "TERM_LINE%u")
	, m_keyboard_cb(*this)
	, m_sdv_cb(*this)
	, m_modifiers(*this, "TERM_LINEC")
	, m_rom(*this, "ie15kbd")
{
}

compact_rom_entry const *ie15_keyboard_device::rom_definition() const
{
	return ie15kbd_rom;
}

ioport_constructor ie15_keyboard_device::input_port_definition() const
{
	return &ie15kbd_ports;
}

void ie15_keyboard_device::bind_device_objects()
{
	m_keyboard_cb.bind_targets_or_nothing();
	m_sdv_cb.bind_targets_or_nothing();
}

void ie15_keyboard_device::on_start()
{
}

void ie15_keyboard_device::on_reset()
{
	// The board's own reset also clears its copy of the alphabet flag, so the two agree when the
	// firmware starts.
	m_ruslat = 0;
	// Key state is cleared before the scan starts, so nothing left from before the reset affects
	// the first pass. At one row a millisecond, a full pass over the matrix takes 4 ms.
	reset_key_state();
	start_processing(attotime::from_msec(1));
}

void ie15_keyboard_device::dip_changed(ioport_field &field, u32 param, u32 oldval, u32 newval)
{
	// Reaches the board as kbd_sdv, which feeds both status port 0x0c and the sdv lamp.
	m_sdv_cb(newval ? 1 : 0);
}

void ie15_keyboard_device::on_key_down(u8 row, u8 column)
{
	// without a code ROM there is no code to send
	if (!m_rom.target() || m_rom.length() < 0x200)
		return;

	ioport_value const modifiers = m_modifiers->read();
	// The three parts use separate bits, so the plane runs from 0 to 15. Row 2 with Shift and the
	// alphabet flag clear gives 10.
	unsigned const plane = row + (m_ruslat ? 4 : 0) + ((modifiers & MOD_SHIFT) ? 8 : 0);
	// In plane 10, column 3 reads byte 163. Column 17 in plane 1 reads 16 + 34 + 224 = 274, an
	// even byte of the upper half. The highest address is 240 + 46 + 224 = 510, within the 0x200
	// bytes checked above.
	unsigned const address = (column < 16) ? (plane * 16 + column) : (plane * 16 + 2 * column + 224);
	u16 code = m_rom[address];
	// Ctrl keeps the low five bits, so 0x4a becomes 0x0a. This has to come before the keypad mark,
	// because the mask would wipe out bit 13.
	if (modifiers & MOD_CTRL)
		code &= 0x1f;
	if (is_keypad_column(column))
		code |= KEYPAD_BIT;
	// The board splits the word: the low byte is the key code, and bit 13 lands in its status byte
	// as 0x20, which kb_s_dk_r tests.
	m_keyboard_cb(0, code, 0xffff);
}
