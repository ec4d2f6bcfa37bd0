// Generic ASCII keyboard.
//
// One row of the matrix is read every 1/2400 s, the whole matrix 600 times
// a second.  Ctrl selects the control plane over everything; otherwise Shift
// and Caps Lock (on letters only) cancel each other out.  Meta sets bit 7.
// A held key repeats after the typematic delay at the typematic rate; a
// modifier pressed or released while a key repeats starts the delay again.

#include "bus/rs232/terminals/generic_keyboard.h"

#include "input/inputcode.h"
#include "input/ioport.h"
#include "runtime/save.h"

#include <array>

// Turns presses and repeats on a key matrix into 8-bit characters for a callback. A single key
// list feeds both the constant lookup table and the input port fields, so the two agree on where a
// key sits and what it types. Reset clears the key state and starts the row scan; the matrix base
// class then calls on_key_down, on_key_repeat and before_row_scan. The first two translate the key
// through lookup_char and pass the result to emit_char, while the third watches the modifiers.
// Configuration and modifier ports are read afresh at each of these steps, so no translated
// character is kept between them.
DEFINE_DEVICE_TYPE(GENERIC_KEYBOARD, generic_keyboard_device, "generic_keyboard", "Generic Keyboard")

namespace {

// Marks a place that gives no character. It has to differ from NUL, which is a real character
// here: Ctrl with Space sends 0x00.
constexpr u8 NONE = 0xff;
constexpr u8 BS = 0x08, TAB = 0x09, LF = 0x0a, CR = 0x0d, ESC = 0x1b, SP = 0x20, DEL = 0x7f, NUL = 0x00;

// the modifier bits of "GENKBD_MOD"
constexpr ioport_value MOD_CTRL = 0x01;
constexpr ioport_value MOD_SHIFT = 0x02;
// The field behind this bit is a toggle, so the bit stays set after the key is let go, unlike the
// other three.
constexpr ioport_value MOD_CAPS = 0x04;
constexpr ioport_value MOD_META = 0x08;

// the layout bit of "GENKBD_CFG"
constexpr ioport_value CFG_JIS = 0x01;

// One key of the matrix: its place, default host key, the name its field
// shows (none: the input system names it from the key), the characters of
// the plain, Shift and Control planes in the ANSI and JIS layouts, and
// whether Caps Lock shifts it.  The lookup table and the port fields are
// both made from this list.
struct key_entry
{
	// Row is 0 to 3 and column 0 to 15. Both are used unchecked to index the table and to build
	// the port mask, so a value outside these ranges would land on another key's place or outside
	// the table.
	u8 row, column;
	input_item_id item;
	char const *name;
	// The order plain, Shift, Control must match PLANE_PLAIN, PLANE_SHIFT and PLANE_CTRL, because
	// the position in this array becomes the plane number.
	u8 ansi[3];
	u8 jis[3];
	bool caps;
};

// Each row and column pair occurs once. A second entry for the same pair would overwrite the first
// in the table, yet both would still get port fields on the same bit.
constexpr key_entry keys[] = {
	{ 0, 0, ITEM_ID_TILDE, nullptr, { '`', '~', NUL }, { '\\', '|', 0x1c }, false },
	{ 0, 1, ITEM_ID_1, nullptr, { '1', '!', '1' }, { '1', '!', '1' }, false },
	{ 0, 2, ITEM_ID_2, nullptr, { '2', '@', '2' }, { '2', '"', '2' }, false },
	{ 0, 3, ITEM_ID_3, nullptr, { '3', '#', '3' }, { '3', '#', '3' }, false },
	{ 0, 4, ITEM_ID_4, nullptr, { '4', '$', '4' }, { '4', '$', '4' }, false },
	{ 0, 5, ITEM_ID_5, nullptr, { '5', '%', '5' }, { '5', '%', '5' }, false },
	{ 0, 6, ITEM_ID_6, nullptr, { '6', '^', '6' }, { '6', '&', '6' }, false },
	{ 0, 7, ITEM_ID_7, nullptr, { '7', '&', '7' }, { '7', '\'', '7' }, false },
	{ 0, 8, ITEM_ID_8, nullptr, { '8', '*', '8' }, { '8', '(', '8' }, false },
	{ 0, 9, ITEM_ID_9, nullptr, { '9', '(', '9' }, { '9', ')', '9' }, false },
	{ 0, 10, ITEM_ID_0, nullptr, { '0', ')', '0' }, { '0', NONE, '0' }, false },
	{ 0, 11, ITEM_ID_MINUS, nullptr, { '-', '_', 0x1f }, { '-', '=', 0x1f }, false },
	{ 0, 12, ITEM_ID_EQUALS, nullptr, { '=', '+', 0x1e }, { '^', '~', 0x1e }, false },
	{ 0, 13, ITEM_ID_BACKSPACE, "Backspace", { BS, BS, BS }, { BS, BS, BS }, false },
	{ 0, 14, ITEM_ID_DEL, "Del", { DEL, DEL, DEL }, { DEL, DEL, DEL }, false },
	{ 0, 15, ITEM_ID_ESC, "Escape", { ESC, ESC, ESC }, { ESC, ESC, ESC }, false },

	{ 1, 0, ITEM_ID_TAB, nullptr, { TAB, TAB, TAB }, { TAB, TAB, TAB }, false },
	{ 1, 1, ITEM_ID_Q, nullptr, { 'q', 'Q', 0x11 }, { 'q', 'Q', 0x11 }, true },
	{ 1, 2, ITEM_ID_W, nullptr, { 'w', 'W', 0x17 }, { 'w', 'W', 0x17 }, true },
	{ 1, 3, ITEM_ID_E, nullptr, { 'e', 'E', 0x05 }, { 'e', 'E', 0x05 }, true },
	{ 1, 4, ITEM_ID_R, nullptr, { 'r', 'R', 0x12 }, { 'r', 'R', 0x12 }, true },
	{ 1, 5, ITEM_ID_T, nullptr, { 't', 'T', 0x14 }, { 't', 'T', 0x14 }, true },
	{ 1, 6, ITEM_ID_Y, nullptr, { 'y', 'Y', 0x19 }, { 'y', 'Y', 0x19 }, true },
	{ 1, 7, ITEM_ID_U, nullptr, { 'u', 'U', 0x15 }, { 'u', 'U', 0x15 }, true },
	{ 1, 8, ITEM_ID_I, nullptr, { 'i', 'I', TAB }, { 'i', 'I', TAB }, true },
	{ 1, 9, ITEM_ID_O, nullptr, { 'o', 'O', 0x0f }, { 'o', 'O', 0x0f }, true },
	{ 1, 10, ITEM_ID_P, nullptr, { 'p', 'P', 0x10 }, { 'p', 'P', 0x10 }, true },
	{ 1, 11, ITEM_ID_OPENBRACE, nullptr, { '[', '{', ESC }, { '@', '`', NUL }, false },
	{ 1, 12, ITEM_ID_CLOSEBRACE, nullptr, { ']', '}', 0x1d }, { '[', '{', ESC }, false },
	{ 1, 13, ITEM_ID_BACKSLASH, nullptr, { '\\', '|', 0x1c }, { ']', '}', 0x1d }, false },

	{ 2, 1, ITEM_ID_A, nullptr, { 'a', 'A', 0x01 }, { 'a', 'A', 0x01 }, true },
	{ 2, 2, ITEM_ID_S, nullptr, { 's', 'S', 0x13 }, { 's', 'S', 0x13 }, true },
	{ 2, 3, ITEM_ID_D, nullptr, { 'd', 'D', 0x04 }, { 'd', 'D', 0x04 }, true },
	{ 2, 4, ITEM_ID_F, nullptr, { 'f', 'F', 0x06 }, { 'f', 'F', 0x06 }, true },
	{ 2, 5, ITEM_ID_G, nullptr, { 'g', 'G', 0x07 }, { 'g', 'G', 0x07 }, true },
	{ 2, 6, ITEM_ID_H, nullptr, { 'h', 'H', BS }, { 'h', 'H', BS }, true },
	{ 2, 7, ITEM_ID_J, nullptr, { 'j', 'J', LF }, { 'j', 'J', LF }, true },
	{ 2, 8, ITEM_ID_K, nullptr, { 'k', 'K', 0x0b }, { 'k', 'K', 0x0b }, true },
	{ 2, 9, ITEM_ID_L, nullptr, { 'l', 'L', 0x0c }, { 'l', 'L', 0x0c }, true },
	{ 2, 10, ITEM_ID_COLON, nullptr, { ';', ':', ';' }, { ';', '+', ';' }, false },
	{ 2, 11, ITEM_ID_QUOTE, nullptr, { '\'', '"', '\'' }, { ':', '*', ':' }, false },
	{ 2, 12, ITEM_ID_ENTER, "Return", { CR, CR, CR }, { CR, CR, CR }, false },
	{ 2, 15, ITEM_ID_INSERT, "Linefeed", { LF, LF, LF }, { LF, LF, LF }, false },

	{ 3, 1, ITEM_ID_BACKSLASH2, nullptr, { '\\', '_', 0x1c }, { '\\', '_', 0x1c }, false },
	{ 3, 2, ITEM_ID_Z, nullptr, { 'z', 'Z', 0x1a }, { 'z', 'Z', 0x1a }, true },
	{ 3, 3, ITEM_ID_X, nullptr, { 'x', 'X', 0x18 }, { 'x', 'X', 0x18 }, true },
	{ 3, 4, ITEM_ID_C, nullptr, { 'c', 'C', 0x03 }, { 'c', 'C', 0x03 }, true },
	{ 3, 5, ITEM_ID_V, nullptr, { 'v', 'V', 0x16 }, { 'v', 'V', 0x16 }, true },
	{ 3, 6, ITEM_ID_B, nullptr, { 'b', 'B', 0x02 }, { 'b', 'B', 0x02 }, true },
	{ 3, 7, ITEM_ID_N, nullptr, { 'n', 'N', 0x0e }, { 'n', 'N', 0x0e }, true },
	{ 3, 8, ITEM_ID_M, nullptr, { 'm', 'M', CR }, { 'm', 'M', CR }, true },
	{ 3, 9, ITEM_ID_COMMA, nullptr, { ',', '<', ',' }, { ',', '<', ',' }, false },
	{ 3, 10, ITEM_ID_STOP, nullptr, { '.', '>', '.' }, { '.', '>', '.' }, false },
	{ 3, 11, ITEM_ID_SLASH, nullptr, { '/', '?', 0x1f }, { '/', '?', 0x1f }, false },
	{ 3, 15, ITEM_ID_SPACE, nullptr, { SP, SP, NUL }, { SP, SP, NUL }, false },
};

// the 384-byte lookup table followed by the 64 caps marks
constexpr std::array<u8, 3 * 2 * 64 + 64> key_table = []
{
	std::array<u8, 3 * 2 * 64 + 64> table{};
	// Only the 384 character bytes are filled with NONE; the caps marks after them keep the zero
	// of the initializer, meaning not shifted by Caps Lock. Without this fill, empty places such
	// as row 2, column 0 would type NUL.
	for (unsigned i = 0; i < 3 * 2 * 64; ++i)
		table[i] = NONE;
	for (key_entry const &k : keys)
	{
		// The offset within a 64-byte block, the same number as the (row << 4) | column code given
		// to lookup_char. Q, at row 1, column 1, is 17.
		unsigned const place = k.row * 16 + k.column;
		for (unsigned plane = 0; plane < 3; ++plane)
		{
			// Blocks run plain ANSI, plain JIS, Shift ANSI, Shift JIS, Control ANSI, Control JIS.
			// Shifted Q in ANSI is at (1 * 2 + 0) * 64 + 17 = 145. table_entry repeats this
			// formula, so the two must change together.
			table[(plane * 2 + 0) * 64 + place] = k.ansi[plane];
			table[(plane * 2 + 1) * 64 + place] = k.jis[plane];
		}
		table[3 * 2 * 64 + place] = k.caps ? 1 : 0;
	}
	return table;
}();

// the natural-keyboard code of a host key
constexpr char32_t host_key(input_item_id item) { return char32_t(0x100002 + item); }
constexpr char32_t SHIFT_CODE = 0x100000;

// Excludes control codes and DEL, so a shifted character of that sort is not offered to the
// natural keyboard.
constexpr bool printable(u8 c) { return c >= 0x20 && c < 0x7f; }

// the field of one key in one layout; the natural-keyboard characters are
// the layout's plain and shifted ones
void add_key_field(port_definition_builder &b, key_entry const &k, u8 const (&chars)[3], int layout)
{
	// The bit within the row port is the column number, which is how a port bit and a table place
	// refer to the same key.
	ioport_value const mask = ioport_value(1) << k.column;
	b.alloc_field(IPT_KEYBOARD, 0, mask, k.name).add_field_code(SEQ_TYPE_STANDARD, keycode(k.item));
	// A negative layout means the field serves both layouts and gets no condition; 0 ties it to
	// ANSI and 1 to JIS.
	if (layout >= 0)
		b.set_field_condition(ioport_condition::EQUALS, "GENKBD_CFG", CFG_JIS, layout ? CFG_JIS : 0);
	// These three are registered by host key code instead of by the character they send, so they
	// leave before the character steps below.
	if (k.item == ITEM_ID_DEL || k.item == ITEM_ID_ESC || k.item == ITEM_ID_INSERT)
	{
		b.add_field_char({ host_key(k.item) });
		return;
	}
	b.add_field_char({ char32_t(chars[0]) });
	// Skips a shifted character that is missing, as on the JIS 0 key, or that repeats the plain
	// one, as on Space.
	if (chars[1] != NONE && chars[1] != chars[0] && printable(chars[1]))
		b.add_field_char({ char32_t(chars[1]) });
}

char const *const rate_labels[32] = {
	"2.0cps", "2.1cps", "2.5cps", "2.7cps", "2.0cps", "2.1cps", "2.5cps", "2.7cps",
	"3.3cps", "3.8cps", "4.0cps", "4.3cps", "4.6cps", "5.0cps", "5.5cps", "6.0cps",
	"8.0cps", "8.6cps", "9.2cps", "10.0cps", "10.9cps", "12.0cps", "13.3cps", "15.0cps",
	"16.0cps", "17.1cps", "18.5cps", "20.0cps", "21.8cps", "24.0cps", "26.7cps", "30.0cps" };

// These names must match the "GENKBD_ROW%u" pattern that the constructor gives to the matrix
// interface, with rows counted from 0.
char const *const row_tags[4] = { "GENKBD_ROW0", "GENKBD_ROW1", "GENKBD_ROW2", "GENKBD_ROW3" };

void keyboard_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder builder(owner, portlist, errorbuf);
	generic_keyboard_device::declare_ports(builder);
}

} // anonymous namespace

// Static and working on the caller's builder, so a derived keyboard can add these ports to its own
// list. The last port begun is row 3, so a caller has to begin a port of its own before adding
// more fields.
void generic_keyboard_device::declare_ports(port_definition_builder &b)
{
	b.begin_port("GENKBD_CFG");
	b.alloc_field(IPT_CONFIG, 0x00, 0x01, "Layout");
	b.alloc_setting(0x00, "ANSI").alloc_setting(0x01, "JIS");
	// Bits 1 and 2 hold the delay step. The default 0x04 is step 2, which typematic_delay turns
	// into 250 * (1 + 2) = 750 ms.
	b.alloc_field(IPT_CONFIG, 0x04, 0x06, "Typematic Delay");
	b.alloc_setting(0x00, "0.25s").alloc_setting(0x02, "0.5s").alloc_setting(0x04, "0.75s").alloc_setting(0x06, "1.0s");
	// Bits 3 to 7 hold the rate. The default 0x98 is setting 19, ten characters a second.
	b.alloc_field(IPT_CONFIG, 0x98, 0xf8, "Typematic Rate");
	for (unsigned i = 0; i < 32; ++i)
		b.alloc_setting(i << 3, rate_labels[i]);

	b.begin_port("GENKBD_MOD");
	// The left and right host keys share one bit, so the translation cannot tell them apart. Shift
	// and Meta work the same way.
	b.alloc_field(IPT_KEYBOARD, 0, MOD_CTRL, "Ctrl").add_field_char({ host_key(ITEM_ID_LCONTROL) })
			.add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_LCONTROL)).add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_RCONTROL));
	b.alloc_field(IPT_KEYBOARD, 0, MOD_SHIFT, "Shift").add_field_char({ SHIFT_CODE })
			.add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_LSHIFT)).add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_RSHIFT));
	b.alloc_field(IPT_KEYBOARD, 0, MOD_CAPS, "Caps Lock").field_add_flags(ioport_field::FIELD_FLAG_TOGGLE)
			.add_field_char({ host_key(ITEM_ID_CAPSLOCK) }).add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_CAPSLOCK));
	b.alloc_field(IPT_KEYBOARD, 0, MOD_META, "Meta").add_field_char({ host_key(ITEM_ID_LALT) })
			.add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_LALT)).add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_RALT));

	for (unsigned row = 0; row < 4; ++row)
	{
		b.begin_port(row_tags[row]);
		u16 used = 0;
		for (key_entry const &k : keys)
		{
			if (k.row != row)
				continue;
			used |= u16(1U << k.column);
			// The Control plane is left out of the comparison because the fields carry just the
			// plain and shifted characters.
			bool const same = k.ansi[0] == k.jis[0] && k.ansi[1] == k.jis[1];
			if (same)
			{
				add_key_field(b, k, k.ansi, -1);
			}
			else
			{
				// Both fields use the same mask bit, but their conditions are opposite, so one of
				// them applies at a time.
				add_key_field(b, k, k.ansi, 0);
				add_key_field(b, k, k.jis, 1);
			}
		}
		// Columns without a key are declared unused, so all 16 bits of the row are accounted for.
		// In row 1 these are columns 14 and 15.
		for (unsigned column = 0; column < 16; ++column)
			if (!(used & (1U << column)))
				b.alloc_field(IPT_UNUSED, 0, ioport_value(1) << column);
	}
}

u8 generic_keyboard_device::table_entry(unsigned plane, unsigned layout, unsigned row, unsigned column)
{
	// Out-of-range arguments wrap instead of reading past the characters: the highest index is (2
	// * 2 + 1) * 64 + 63 = 383, just below the caps marks.
	return key_table[((plane % 3) * 2 + (layout & 1)) * 64 + (row & 3) * 16 + (column & 15)];
}

bool generic_keyboard_device::caps_applies(unsigned row, unsigned column)
{
	return key_table[3 * 2 * 64 + (row & 3) * 16 + (column & 15)] != 0;
}

attotime generic_keyboard_device::typematic_delay(ioport_value cfg)
{
	return attotime::from_msec(250 * (1 + ((cfg >> 1) & 3)));
}

attotime generic_keyboard_device::typematic_period(ioport_value cfg)
{
	// (8 + (7 - k)) x 2^e / 240 s: the mantissa and exponent of the rate field
	u32 const k = (cfg >> 3) & 7;
	// The exponent is inverted, so a larger field means a shorter period. For 0x98, k is 3 and e
	// is 1, giving (8 + 4) << 1 = 24 ticks of 1/240 s, or 0.1 s. The whole range runs from 120
	// ticks (0.5 s) down to 8 (1/30 s).
	u32 const e = 3 - ((cfg >> 6) & 3);
	return attotime::from_ticks(u64(8 + (7 - k)) << e, 240);
}

generic_keyboard_device::generic_keyboard_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: generic_keyboard_device(mconfig, GENERIC_KEYBOARD, tag, owner, clock)
{
}

// For derived keyboards, which pass their own device type; the public constructor comes through
// here too.
generic_keyboard_device::generic_keyboard_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
	, device_matrix_keyboard_interface<4U>(mconfig, *this, "GENKBD_ROW%u")
	, m_config(*this, "GENKBD_CFG")
	, m_modifiers(*this, "GENKBD_MOD")
{
}

ioport_constructor generic_keyboard_device::input_port_definition() const
{
	return &keyboard_ports;
}

void generic_keyboard_device::on_start()
{
	// A derived class that overrides on_start has to call this one, or the callback stays
	// unresolved and the modifier snapshot is not registered for saving.
	m_keyboard_cb.bind_by_tag();
	save_item(m_last_modifiers, "m_last_modifiers");
}

void generic_keyboard_device::on_reset()
{
	reset_key_state();
	// If a modifier is already on at reset, such as a latched Caps Lock, the first row scan sees a
	// change from 0 and restarts the typematic delay.
	m_last_modifiers = 0;
	start_processing(attotime::from_frequency(2400));
	typematic_stop();
}

void generic_keyboard_device::emit_char(u8 ch)
{
	if (m_keyboard_cb)
		m_keyboard_cb(ch);
}

// Returns false and leaves ch untouched when the key has no character in the chosen plane, so
// callers must test the result before using ch.
bool generic_keyboard_device::lookup_char(u16 code, u8 &ch)
{
	unsigned const layout = (m_config->read() & CFG_JIS) ? 1 : 0;
	ioport_value const mods = m_modifiers->read();
	unsigned const row = (code >> 4) & 3;
	unsigned const column = code & 15;

	bool const caps = (mods & MOD_CAPS) && caps_applies(row, column);
	// Shift and the caps mark are compared as booleans, so they act as an exclusive or: with Caps
	// Lock on, A gives 'A' and Shift with A gives 'a'. On a digit caps is false and Shift alone
	// decides.
	unsigned const plane = (mods & MOD_CTRL) ? PLANE_CTRL : (((mods & MOD_SHIFT) != 0) != caps) ? PLANE_SHIFT : PLANE_PLAIN;

	u8 const entry = table_entry(plane, layout, row, column);
	// This test has to come before bit 7 is added: Meta with Del gives 0x7f | 0x80 = 0xff, a valid
	// character equal to NONE.
	if (entry == NONE)
		return false;
	ch = (mods & MOD_META) ? u8(entry | 0x80) : entry;
	return true;
}

void generic_keyboard_device::on_key_down(u8 row, u8 column)
{
	u8 ch;
	if (lookup_char(u16((row << 4) | column), ch))
		emit_char(ch);
	ioport_value const cfg = m_config->read();
	// Repeat starts even if the key gave no character, since a later change of modifiers may give
	// it one. The times are taken from the configuration now, so a new setting waits for the next
	// press or modifier change.
	typematic_start(row, column, typematic_delay(cfg), typematic_period(cfg));
}

void generic_keyboard_device::on_key_repeat(u8 row, u8 column)
{
	u8 ch;
	// The key is translated again on each repeat, so pressing Shift while A is held turns the
	// repeats from 'a' into 'A'.
	if (lookup_char(u16((row << 4) | column), ch))
		emit_char(ch);
}

void generic_keyboard_device::before_row_scan(u8 row)
{
	u16 const mods = u16(m_modifiers->read());
	if (mods != m_last_modifiers)
	{
		// a modifier changed while a key repeats: the delay starts again
		ioport_value const cfg = m_config->read();
		typematic_restart(typematic_delay(cfg), typematic_period(cfg));
	}
	// Must follow the comparison; stored earlier, it would hide every change.
	m_last_modifiers = mods;
}
