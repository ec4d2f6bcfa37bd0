// The natural keyboard: builds, per emulated keyboard, the map from
// characters to the keys that type them, and types queued text one key per
// timer tick.

#include "input/natkeyboard.h"
#include "input/ioport.h"

#include "input/input.h"
#include "input/inputcode.h"

#include "device/device.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/schedule.h"
#include "osdcore.h"
#include "osdepend.h"
#include "strformat.h"
#include "unicode.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

// the queue grows in steps of this many characters
constexpr u32 QUEUE_CHUNK = 4096;

// key names text may give in braces
struct coded_key_name
{
	// Names must be in upper case, since post_coded_text folds only the posted text before it
	// compares.
	char const *name;
	// What type_char receives: a plain control character such as 13 for ENTER, or the code that
	// host_key_char gives a host key.
	char32_t ch;
};

// Several names may share one character, and row order doesn't matter even where one name begins
// another (F1 and F10), because a match also needs the closing brace right after the name.
coded_key_name const s_coded_key_names[] = {
	{ "BACKSPACE", 8 },
	{ "BS", 8 },
	{ "BKSP", 8 },
	{ "DEL", host_key_char(ITEM_ID_DEL) },
	{ "DELETE", host_key_char(ITEM_ID_DEL) },
	{ "END", host_key_char(ITEM_ID_END) },
	{ "ENTER", 13 },
	{ "ESC", 27 },
	{ "HOME", host_key_char(ITEM_ID_HOME) },
	{ "INS", host_key_char(ITEM_ID_INSERT) },
	{ "INSERT", host_key_char(ITEM_ID_INSERT) },
	{ "PGDN", host_key_char(ITEM_ID_PGDN) },
	{ "PGUP", host_key_char(ITEM_ID_PGUP) },
	{ "SPACE", 32 },
	{ "TAB", 9 },
	{ "F1", host_key_char(ITEM_ID_F1) },
	{ "F2", host_key_char(ITEM_ID_F2) },
	{ "F3", host_key_char(ITEM_ID_F3) },
	{ "F4", host_key_char(ITEM_ID_F4) },
	{ "F5", host_key_char(ITEM_ID_F5) },
	{ "F6", host_key_char(ITEM_ID_F6) },
	{ "F7", host_key_char(ITEM_ID_F7) },
	{ "F8", host_key_char(ITEM_ID_F8) },
	{ "F9", host_key_char(ITEM_ID_F9) },
	{ "F10", host_key_char(ITEM_ID_F10) },
	{ "F11", host_key_char(ITEM_ID_F11) },
	{ "F12", host_key_char(ITEM_ID_F12) },
	{ "QUOTE", '"' } };

// what a character a keyboard cannot type may be typed as instead, by code
// point (UTF-8 texts)
struct char_replacement
{
	char32_t ch;
	// May hold more than one character; type_char uses the text only if each of them has a key of
	// its own.
	char const *text;
};

// a code point's UTF-8 bytes, ended by a zero
struct utf8_text
{
	// Four bytes are the longest UTF-8 sequence, and the fifth holds the ending zero. The zero
	// initializer puts that zero after shorter sequences too, so utf8_of need not write it.
	char bytes[5]{};
};

// Evaluated at compile time so that a host key code can stand in s_replacements as ordinary text.
// The lead byte carries the length mark and the top bits, and each later byte carries 0x80 and six
// bits. For example 0x20A9 takes the three-byte branch: 0xE0 | 2, 0x80 | 2, 0x80 | 0x29, which
// gives E2 82 A9.
constexpr utf8_text utf8_of(char32_t ch)
{
	utf8_text text;
	auto const put = [&text] (int at, unsigned value) { text.bytes[at] = char(value); };
	if (ch < 0x80)
	{
		put(0, ch);
	}
	else if (ch < 0x800)
	{
		put(0, 0xc0 | (ch >> 6));
		put(1, 0x80 | (ch & 0x3f));
	}
	else if (ch < 0x10000)
	{
		put(0, 0xe0 | (ch >> 12));
		put(1, 0x80 | ((ch >> 6) & 0x3f));
		put(2, 0x80 | (ch & 0x3f));
	}
	else
	{
		put(0, 0xf0 | (ch >> 18));
		put(1, 0x80 | ((ch >> 12) & 0x3f));
		put(2, 0x80 | ((ch >> 6) & 0x3f));
		put(3, 0x80 | (ch & 0x3f));
	}
	return text;
}

// the key that carries the host's Backspace key
constexpr utf8_text s_backspace_key = utf8_of(host_key_char(ITEM_ID_BACKSPACE));

// Rows must stay in ascending order of ch with no code point twice, because find_replacement
// searches by halves. A row out of order could make its neighbours impossible to find as well.
constexpr char_replacement s_replacements[] = {
	// Backspace, which the host's Backspace key types, on the key that
	// carries the host key Backspace where no key has the character itself
	{ 0x000008, s_backspace_key.bytes },
	{ 0x000009, "    " },
	{ 0x000061, "A" },
	{ 0x000062, "B" },
	{ 0x000063, "C" },
	{ 0x000064, "D" },
	{ 0x000065, "E" },
	{ 0x000066, "F" },
	{ 0x000067, "G" },
	{ 0x000068, "H" },
	{ 0x000069, "I" },
	{ 0x00006a, "J" },
	{ 0x00006b, "K" },
	{ 0x00006c, "L" },
	{ 0x00006d, "M" },
	{ 0x00006e, "N" },
	{ 0x00006f, "O" },
	{ 0x000070, "P" },
	{ 0x000071, "Q" },
	{ 0x000072, "R" },
	{ 0x000073, "S" },
	{ 0x000074, "T" },
	{ 0x000075, "U" },
	{ 0x000076, "V" },
	{ 0x000077, "W" },
	{ 0x000078, "X" },
	{ 0x000079, "Y" },
	{ 0x00007a, "Z" },
	{ 0x0000a0, " " },
	{ 0x0000a1, "!" },
	{ 0x0000a6, "|" },
	{ 0x0000a9, "(c)" },
	{ 0x0000ab, "<<" },
	{ 0x0000ae, "(r)" },
	{ 0x0000bb, ">>" },
	{ 0x0000bc, "1/4" },
	{ 0x0000bd, "1/2" },
	{ 0x0000be, "3/4" },
	{ 0x0000bf, "?" },
	{ 0x0000c0, "A" },
	{ 0x0000c1, "A" },
	{ 0x0000c2, "A" },
	{ 0x0000c3, "A" },
	{ 0x0000c4, "A" },
	{ 0x0000c5, "A" },
	{ 0x0000c6, "AE" },
	{ 0x0000c7, "C" },
	{ 0x0000c8, "E" },
	{ 0x0000c9, "E" },
	{ 0x0000ca, "E" },
	{ 0x0000cb, "E" },
	{ 0x0000cc, "I" },
	{ 0x0000cd, "I" },
	{ 0x0000ce, "I" },
	{ 0x0000cf, "I" },
	{ 0x0000d0, "D" },
	{ 0x0000d1, "N" },
	{ 0x0000d2, "O" },
	{ 0x0000d3, "O" },
	{ 0x0000d4, "O" },
	{ 0x0000d5, "O" },
	{ 0x0000d6, "O" },
	{ 0x0000d7, "X" },
	{ 0x0000d8, "O" },
	{ 0x0000d9, "U" },
	{ 0x0000da, "U" },
	{ 0x0000db, "U" },
	{ 0x0000dc, "U" },
	{ 0x0000dd, "Y" },
	{ 0x0000df, "SS" },
	{ 0x0000e0, "a" },
	{ 0x0000e1, "a" },
	{ 0x0000e2, "a" },
	{ 0x0000e3, "a" },
	{ 0x0000e4, "a" },
	{ 0x0000e5, "a" },
	{ 0x0000e6, "ae" },
	{ 0x0000e7, "c" },
	{ 0x0000e8, "e" },
	{ 0x0000e9, "e" },
	{ 0x0000ea, "e" },
	{ 0x0000eb, "e" },
	{ 0x0000ec, "i" },
	{ 0x0000ed, "i" },
	{ 0x0000ee, "i" },
	{ 0x0000ef, "i" },
	{ 0x0000f0, "d" },
	{ 0x0000f1, "n" },
	{ 0x0000f2, "o" },
	{ 0x0000f3, "o" },
	{ 0x0000f4, "o" },
	{ 0x0000f5, "o" },
	{ 0x0000f6, "o" },
	{ 0x0000f8, "o" },
	{ 0x0000f9, "u" },
	{ 0x0000fa, "u" },
	{ 0x0000fb, "u" },
	{ 0x0000fc, "u" },
	{ 0x0000fd, "y" },
	{ 0x0000ff, "y" },
	{ 0x002010, "-" },
	{ 0x002011, "-" },
	{ 0x002012, "-" },
	{ 0x002013, "-" },
	{ 0x002014, "-" },
	{ 0x002015, "-" },
	{ 0x002018, "'" },
	{ 0x002019, "'" },
	{ 0x00201a, "'" },
	{ 0x00201b, "'" },
	{ 0x00201c, "\"" },
	{ 0x00201d, "\"" },
	{ 0x00201e, "\"" },
	{ 0x00201f, "\"" },
	{ 0x002024, "." },
	{ 0x002025, ".." },
	{ 0x002026, "..." },
	{ 0x002047, "??" },
	{ 0x002048, "?!" },
	{ 0x002049, "!?" },
	{ 0x00ff01, "!" },
	{ 0x00ff02, "\"" },
	{ 0x00ff03, "#" },
	{ 0x00ff04, "$" },
	{ 0x00ff05, "%" },
	{ 0x00ff06, "&" },
	{ 0x00ff07, "'" },
	{ 0x00ff08, "(" },
	{ 0x00ff09, ")" },
	{ 0x00ff0a, "*" },
	{ 0x00ff0b, "+" },
	{ 0x00ff0c, "," },
	{ 0x00ff0d, "-" },
	{ 0x00ff0e, "." },
	{ 0x00ff0f, "/" },
	{ 0x00ff10, "0" },
	{ 0x00ff11, "1" },
	{ 0x00ff12, "2" },
	{ 0x00ff13, "3" },
	{ 0x00ff14, "4" },
	{ 0x00ff15, "5" },
	{ 0x00ff16, "6" },
	{ 0x00ff17, "7" },
	{ 0x00ff18, "8" },
	{ 0x00ff19, "9" },
	{ 0x00ff1a, ":" },
	{ 0x00ff1b, ";" },
	{ 0x00ff1c, "<" },
	{ 0x00ff1d, "=" },
	{ 0x00ff1e, ">" },
	{ 0x00ff1f, "?" },
	{ 0x00ff20, "@" },
	{ 0x00ff21, "A" },
	{ 0x00ff22, "B" },
	{ 0x00ff23, "C" },
	{ 0x00ff24, "D" },
	{ 0x00ff25, "E" },
	{ 0x00ff26, "F" },
	{ 0x00ff27, "G" },
	{ 0x00ff28, "H" },
	{ 0x00ff29, "I" },
	{ 0x00ff2a, "J" },
	{ 0x00ff2b, "K" },
	{ 0x00ff2c, "L" },
	{ 0x00ff2d, "M" },
	{ 0x00ff2e, "N" },
	{ 0x00ff2f, "O" },
	{ 0x00ff30, "P" },
	{ 0x00ff31, "Q" },
	{ 0x00ff32, "R" },
	{ 0x00ff33, "S" },
	{ 0x00ff34, "T" },
	{ 0x00ff35, "U" },
	{ 0x00ff36, "V" },
	{ 0x00ff37, "W" },
	{ 0x00ff38, "X" },
	{ 0x00ff39, "Y" },
	{ 0x00ff3a, "Z" },
	{ 0x00ff3b, "[" },
	{ 0x00ff3c, "\\" },
	{ 0x00ff3d, "]" },
	{ 0x00ff3e, "^" },
	{ 0x00ff3f, "_" },
	{ 0x00ff40, "`" },
	{ 0x00ff41, "a" },
	{ 0x00ff42, "b" },
	{ 0x00ff43, "c" },
	{ 0x00ff44, "d" },
	{ 0x00ff45, "e" },
	{ 0x00ff46, "f" },
	{ 0x00ff47, "g" },
	{ 0x00ff48, "h" },
	{ 0x00ff49, "i" },
	{ 0x00ff4a, "j" },
	{ 0x00ff4b, "k" },
	{ 0x00ff4c, "l" },
	{ 0x00ff4d, "m" },
	{ 0x00ff4e, "n" },
	{ 0x00ff4f, "o" },
	{ 0x00ff50, "p" },
	{ 0x00ff51, "q" },
	{ 0x00ff52, "r" },
	{ 0x00ff53, "s" },
	{ 0x00ff54, "t" },
	{ 0x00ff55, "u" },
	{ 0x00ff56, "v" },
	{ 0x00ff57, "w" },
	{ 0x00ff58, "x" },
	{ 0x00ff59, "y" },
	{ 0x00ff5a, "z" },
	{ 0x00ff5b, "{" },
	{ 0x00ff5c, "|" },
	{ 0x00ff5d, "}" },
	{ 0x00ff5e, "~" },
	{ 0x00ff5f, "((" },
	{ 0x00ff60, "))" },
	{ 0x00ffe0, "\xc2\xa2" },
	{ 0x00ffe1, "\xc2\xa3" },
	{ 0x00ffe4, "\xc2\xa6" },
	{ 0x00ffe5, "\xc2\xa5" },
	{ 0x00ffe6, "\xe2\x82\xa9" },
	{ 0x00ffe9, "\xe2\x86\x90" },
	{ 0x00ffea, "\xe2\x86\x91" },
	{ 0x00ffeb, "\xe2\x86\x92" },
	{ 0x00ffec, "\xe2\x86\x93" },
	{ 0x00ffed, "\xe2\x96\xaa" },
	{ 0x00ffee, "\xe2\x97\xa6" },
	{ 0x10003b, "\x1b" },
	{ 0x10004d, "\x08" },
	{ 0x10004e, "\x0c" },
	{ 0x100056, "0" },
	{ 0x100057, "1" },
	{ 0x100058, "2" },
	{ 0x100059, "3" },
	{ 0x10005a, "4" },
	{ 0x10005b, "5" },
	{ 0x10005c, "6" },
	{ 0x10005d, "7" },
	{ 0x10005e, "8" },
	{ 0x10005f, "9" },
	{ 0x100060, "/" },
	{ 0x100061, "*" },
	{ 0x100062, "-" },
	{ 0x100063, "+" },
	{ 0x100064, "." },
	{ 0x100065, "\x0d" },
	{ 0x100066, "\x08" },
	{ 0x100067, "\x09" },
	{ 0x100068, "00" },
	{ 0x100069, "000" },
	{ 0x10006a, "," },
	{ 0x10006b, "=" },
};

// Adding or removing a row means changing this number too, so the build stops on a row lost or
// gained by accident.
static_assert(std::size(s_replacements) == 252);

char const *find_replacement(char32_t ch)
{
	// lower_bound gives the first row not below ch, which may belong to a larger code point: 0x7F
	// lands on the row for 0xA0. Hence the equality test after it, and the end test before the row
	// is read.
	auto const found = std::lower_bound(std::begin(s_replacements), std::end(s_replacements), ch,
			[] (char_replacement const &row, char32_t key) { return row.ch < key; });
	return (found != std::end(s_replacements) && found->ch == ch) ? found->text : nullptr;
}

// one character of UTF-8 text; an invalid sequence is "?" and one byte
char32_t next_utf8(std::string_view &text)
{
	char32_t ch;
	// The text must not be empty, since the failure branch drops one byte without looking; both
	// callers loop while text remains. Each call removes at least one byte, so those loops come to
	// an end.
	int const used = utf8_decode_char(&ch, text);
	if (used <= 0)
	{
		text.remove_prefix(1);
		return '?';
	}
	text.remove_prefix(std::size_t(used));
	return ch;
}

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION
//**************************************************************************

natural_keyboard::natural_keyboard(running_machine &machine)
	: m_machine(machine)
{
	// This comes first: whether any keyboard was found decides if there is a queue and a timer at
	// all. Without one the queue stays empty, full() reports true and internal_post drops what it
	// is given before it would touch the timer.
	build_codes();
	if (!m_keyboards.empty())
	{
		m_queue.resize(QUEUE_CHUNK);
		m_pace_timer = &machine.scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(natural_keyboard::timer), this));
	}

	// Done after build_codes, because switching the mode sets the lockout on the fields collected
	// there.
	if (machine.options().natural_keyboard())
		change_in_use(true);
}

natural_keyboard::~natural_keyboard()
{
}

void natural_keyboard::build_codes()
{
	// the keyboard fields of each device
	for (auto const &port : m_machine.ioport().ports())
	{
		for (auto const &fieldptr : port.second->fields())
		{
			ioport_field &field = *fieldptr;
			if (field.type() != IPT_KEYBOARD && field.type() != IPT_KEYPAD)
				continue;

			device_t &device = port.second->device();
			// Fields are grouped by the device that owns their port, so keys spread over several
			// ports of one device form a single keyboard entry.
			auto found = std::find_if(m_keyboards.begin(), m_keyboards.end(), [&device] (keyboard_entry const &kbd) { return kbd.device == &device; });
			if (found == m_keyboards.end())
			{
				m_keyboards.emplace_back();
				m_keyboards.back().device = &device;
				// Adding an entry can move the others and invalidate iterators, so the position is
				// taken anew instead of kept from the search.
				found = std::prev(m_keyboards.end());
			}
			found->keyfields.push_back(&field);
			if (field.type() == IPT_KEYBOARD)
				found->has_keyboard = true;
			else
				found->has_keypad = true;
		}
	}
	// Sorting by tag comes before the enabling below, as it settles which full keyboard counts as
	// the first. It also fixes the order in which find_key asks the keyboards, and the index that
	// set_keyboard_enabled takes.
	std::sort(m_keyboards.begin(), m_keyboards.end(),
			[] (keyboard_entry const &a, keyboard_entry const &b) { return std::string_view(a.device->tag()) < std::string_view(b.device->tag()); });

	// the first full keyboard and every keypad take part
	bool seen_keyboard = false;
	for (keyboard_entry &kbd : m_keyboards)
	{
		// A device with both kinds of field counts as a full keyboard, so if it isn't the first
		// one its keypad is disabled along with it. A device with keypad fields only is enabled
		// wherever it stands in the order.
		kbd.enabled = !(kbd.has_keyboard && seen_keyboard);
		if (kbd.has_keyboard)
			seen_keyboard = true;
	}

	for (keyboard_entry &kbd : m_keyboards)
	{
		// the keys that select the shift states
		std::array<ioport_field *, 2> shift{ };
		// This pass has to finish before any mapping is made, because a shift key may come later
		// in keyfields than the keys it modifies. If several keys carry the same shift code, the
		// last one is used.
		for (ioport_field *field : kbd.keyfields)
		{
			if (field->type() != IPT_KEYBOARD)
				continue;
			std::vector<char32_t> const codes = field->keyboard_codes(0);
			if (!codes.empty() && codes[0] == UCHAR_SHIFT_1)
				shift[0] = field;
			else if (!codes.empty() && codes[0] == UCHAR_SHIFT_2)
				shift[1] = field;
		}

		for (ioport_field *field : kbd.keyfields)
		{
			// Done before the type test so that keypad fields are locked out too. Natural mode
			// isn't considered here; change_in_use applies the lockout again when it turns the
			// mode on.
			field->live().lockout = !kbd.enabled;
			field->note_outside_change();
			if (field->type() != IPT_KEYBOARD)
				continue;

			// The state number is a bit mask: bit 0 stands for the first shift key and bit 1 for
			// the second. State 3 therefore needs both keys, and state 0 is the key alone.
			for (unsigned state = 0; state < ioport_field::CHAR_SLOTS; ++state)
			{
				// a state needs a key for each of its shift bits
				if (((state & 1) && !shift[0]) || ((state & 2) && !shift[1]))
					continue;
				for (char32_t const ch : field->keyboard_codes(int(state)))
				{
					// The shift keys' own codes are markers, not characters to type, so they get
					// no entry in the map.
					if (ch == UCHAR_SHIFT_1 || ch == UCHAR_SHIFT_2)
						continue;
					// Set by any keyboard with a character key, including one that is disabled.
					m_has_char_keys = true;
					key_mapping mapping;
					std::size_t used = 0;
					if (state & 1)
						mapping.fields[used++] = shift[0];
					if (state & 2)
						mapping.fields[used++] = shift[1];
					// The key follows its shift keys, since timer presses the fields in array
					// order and a shift must be down first. For state 2 the result is the second
					// shift key, then this key. The slots after it must be null, as timer and dump
					// take the first null as the end.
					mapping.fields[used] = field;
					mapping.shift = state;
					// Kept to be tested at lookup time, so one character can have several mappings
					// of which only those whose condition holds at that moment are used.
					mapping.condition = field->condition();
					kbd.codemap[ch].push_back(mapping);
				}
			}
		}

		// The lowest shift state comes first, so find_key prefers a key that needs no shift. The
		// sort is stable, which keeps keys of equal state in field order.
		for (auto &entry : kbd.codemap)
			std::stable_sort(entry.second.begin(), entry.second.end(), [] (key_mapping const &a, key_mapping const &b) { return a.shift < b.shift; });
		// Needs the finished and sorted codemap, because it builds on the first suitable way of
		// typing each letter.
		build_control_codes(kbd);
	}
}

// A typist makes a control code (0x01 to 0x1F) with Control held and the
// key of its letter (Ctrl+C is 0x03); a keyboard that has no key of the
// code's own is typed so: its Control key (the second shift modifier, or
// the key that carries the left or right Control host key), then the keys
// of the code's lower-case letter, or else of the character 0x40 above it
// ([, \, ], ^ and _).
void natural_keyboard::build_control_codes(keyboard_entry &keyboard)
{
	ioport_field *control = nullptr;
	for (ioport_field *field : keyboard.keyfields)
	{
		if (field->type() != IPT_KEYBOARD)
			continue;
		std::vector<char32_t> const codes = field->keyboard_codes(0);
		// Only the first code of the unshifted state is looked at, and the first key that fits is
		// taken.
		if (!codes.empty() && (codes[0] == UCHAR_SHIFT_2 || codes[0] == host_key_char(ITEM_ID_LCONTROL) || codes[0] == host_key_char(ITEM_ID_RCONTROL)))
		{
			control = field;
			break;
		}
	}
	if (!control)
		return;

	for (char32_t code = 0x01; code < 0x20; ++code)
	{
		// A code with a key of its own in the codemap gets no Control mapping, even if that key's
		// condition doesn't hold just now.
		if (keyboard.codemap.count(code))
			continue;
		// For code 0x03 the candidates are 0x63 (c) and then 0x43 (C). For 0x1B the first would be
		// 0x7B, which is past z and skipped, leaving 0x5B ([).
		for (char32_t const letter : { code + 0x60, code + 0x40 })
		{
			if (letter > U'z')
				continue;
			auto const found = keyboard.codemap.find(letter);
			if (found == keyboard.codemap.end())
				continue;
			// the first way of typing the letter that leaves room for Control
			auto const way = std::find_if(found->second.begin(), found->second.end(), [control] (key_mapping const &mapping)
			{
				// The keys move up one slot to make room for Control, so the last slot must be
				// free or a key would be lost. A way that already holds the Control key is
				// refused, as that key can't be pressed a second time to mean something else.
				return !mapping.fields.back() && (std::find(mapping.fields.begin(), mapping.fields.end(), control) == mapping.fields.end());
			});
			if (way == found->second.end())
				continue;
			key_mapping mapping;
			mapping.fields[0] = control;
			// Control goes down first, then the letter's own keys in their order. The source's
			// last slot, known to be null, is the one left out, so the copy doesn't run past the
			// end.
			std::copy(way->fields.begin(), std::prev(way->fields.end()), std::next(mapping.fields.begin()));
			mapping.shift = way->shift | 2;
			mapping.condition = way->condition;
			// Kept apart from codemap so that find_key doesn't see it: type_char can then try a
			// replacement text before it falls back on Control. The break below makes the
			// lower-case letter win over the character 0x40 above.
			keyboard.control_codes.emplace(code, mapping);
			break;
		}
	}
}


//**************************************************************************
//  MODES AND ENABLES
//**************************************************************************

void natural_keyboard::apply_lockout(keyboard_entry &keyboard)
{
	// a disabled keyboard, or a full keyboard in natural mode, ignores the
	// host's keys but still takes programmatic presses
	for (ioport_field *field : keyboard.keyfields)
	{
		// Keypad fields of an enabled keyboard go on taking the host's keys in natural mode; only
		// the full keyboard's fields are cut off.
		field->live().lockout = !keyboard.enabled || (field->type() == IPT_KEYBOARD && m_natural_mode);
		field->note_outside_change();
	}
}

void natural_keyboard::change_in_use(bool on)
{
	if (on == m_natural_mode)
		return;
	// Must be set before the loop, since apply_lockout reads it.
	m_natural_mode = on;
	// Keeps the option in step with the mode actually in use.
	m_machine.options().assign_value("natural", on ? "1" : "0", OPTION_PRIORITY_CMDLINE);

	for (keyboard_entry &kbd : m_keyboards)
	{
		apply_lockout(kbd);
		// keys the natural keyboard held are let go
		if (!on)
			for (ioport_field *field : kbd.keyfields)
				if (field->type() == IPT_KEYBOARD)
					field->set_value(0);
	}
}

void natural_keyboard::set_keyboard_enabled(std::size_t index, bool enable)
{
	// An index past the end is ignored, and so is a call that changes nothing.
	if (index >= m_keyboards.size() || m_keyboards[index].enabled == enable)
		return;
	// Set before apply_lockout, which reads it. Lookups read it as well, so characters already
	// queued can no longer be typed on a keyboard that has just been disabled.
	m_keyboards[index].enabled = enable;
	apply_lockout(m_keyboards[index]);
}


//**************************************************************************
//  POSTING
//**************************************************************************

bool natural_keyboard::full() const
{
	// An empty queue means that no keyboard was found. Returning here also keeps the remainder
	// below from dividing by zero.
	if (m_queue.empty())
		return true;
	u32 const size = u32(m_queue.size());
	// One slot stays unused, because equal read and write positions mean an empty ring.
	// internal_post enlarges the ring as soon as a write brings it to this state.
	return ((m_queue_write + 1) % size) == m_queue_read;
}

natural_keyboard::key_mapping const *natural_keyboard::find_code(char32_t ch) const
{
	// A real key on any enabled keyboard wins over a Control combination on any of them, which is
	// why the control codes get a second pass of their own.
	if (key_mapping const *const key = find_key(ch))
		return key;
	// a control code no key types of its own, with Control
	for (keyboard_entry const &kbd : m_keyboards)
	{
		if (!kbd.enabled)
			continue;
		auto const found = kbd.control_codes.find(ch);
		if ((found != kbd.control_codes.end()) && found->second.condition.holds())
			return &found->second;
	}
	return nullptr;
}

natural_keyboard::key_mapping const *natural_keyboard::find_key(char32_t ch) const
{
	for (keyboard_entry const &kbd : m_keyboards)
	{
		if (!kbd.enabled)
			continue;
		auto const found = kbd.codemap.find(ch);
		if (found == kbd.codemap.end())
			continue;
		// The order set by build_codes decides: keyboards by tag, then mappings by shift state,
		// and the first whose condition holds is returned. The pointer leads into the keyboard's
		// own map, so the caller doesn't own it.
		for (key_mapping const &mapping : found->second)
			if (mapping.condition.holds())
				return &mapping;
	}
	return nullptr;
}

void natural_keyboard::post(char const *text, std::size_t length, attotime const &rate)
{
	if (!text)
		return;
	// A length of 0 means that the text ends at its first NUL, so an empty string posts nothing.
	// With a length given, NULs inside the text are part of it.
	post_text(std::string_view(text, length ? length : std::char_traits<char>::length(text)), rate);
}

void natural_keyboard::post_coded(char const *text, std::size_t length, attotime const &rate)
{
	if (!text)
		return;
	post_coded_text(std::string_view(text, length ? length : std::char_traits<char>::length(text)), rate);
}

void natural_keyboard::post_text(std::string_view text, attotime const &rate)
{
	// There is one rate for the whole queue, so a new post also changes the pace of characters
	// still waiting from an earlier one. Zero selects the default delays in choose_delay.
	m_post_rate = rate;
	while (!text.empty())
	{
		char32_t ch = next_utf8(text);
		if (apply_line_end_rule(ch))
			type_char(ch);
	}
}

void natural_keyboard::post_coded_text(std::string_view text, attotime const &rate)
{
	m_post_rate = rate;
	while (!text.empty())
	{
		if (text.front() == '{')
		{
			// a key name in braces stands for its key
			bool matched = false;
			for (coded_key_name const &key : s_coded_key_names)
			{
				std::size_t const namelength = std::char_traits<char>::length(key.name);
				// The name needs two more characters for its braces, and the size test must come
				// first to keep the index in range. For "{F10}" the row F1 fails because position
				// 3 holds 0 and not the brace; the row F10 finds the brace at position 4.
				if (text.size() < namelength + 2 || text[namelength + 1] != '}')
					continue;
				std::string_view const candidate = text.substr(1, namelength);
				// Only the posted text is folded to upper case, so "{enter}" works like "{ENTER}".
				// The cast to u8 matters because toupper must not be given a negative value.
				bool const equal = std::equal(candidate.begin(), candidate.end(), key.name,
						[] (char a, char b) { return std::toupper(u8(a)) == u8(b); });
				if (equal)
				{
					type_char(key.ch);
					text.remove_prefix(namelength + 2);
					matched = true;
					break;
				}
			}
			// The break above leaves only the search for the name; this goes back to the outer
			// loop, which tests again for the end of the text. With no match the brace is typed as
			// an ordinary character.
			if (matched)
				continue;
		}

		if (text.front() == '\0')
		{
			// NULs are skipped here, while post_text passes them on to type_char.
			text.remove_prefix(1);
			continue;
		}

		// other text is UTF-8, as in plain posting
		type_char(next_utf8(text));
	}
}

void natural_keyboard::queue_char(char32_t ch, bool normalize_crlf)
{
	// Without normalizing, the character goes on unchanged and m_after_cr keeps its value.
	if (!normalize_crlf || apply_line_end_rule(ch))
		type_char(ch);
}

void natural_keyboard::paste()
{
	// a machine without a host layer has no clipboard to paste
	osd_interface *const osd = machine().osd_layer();
	if (!osd)
		return;
	std::string const text = osd->clipboard_text();
	// A zero rate gives pasted text the default delays.
	post_text(text, attotime::zero);
}

bool natural_keyboard::apply_line_end_rule(char32_t &ch)
{
	// CR LF is one line end; a lone LF becomes CR
	if (ch == '\n')
	{
		// The flag outlives a call, so a CR that ends one post and an LF that starts the next
		// still make one line end. CR LF LF gives two CRs: the first LF is dropped and clears the
		// flag, and the second is turned into a CR.
		bool const after_cr = m_after_cr;
		m_after_cr = false;
		if (after_cr)
			return false;
		// m_after_cr stays false for a CR made here. If it were set, the second of two LFs would
		// be dropped and an empty line lost.
		ch = '\r';
		return true;
	}
	m_after_cr = (ch == '\r');
	return true;
}

void natural_keyboard::type_char(char32_t ch)
{
	// The order of the three attempts matters: a key of its own, then a replacement, then Control.
	// A character that fails all three is dropped without a message.
	if (find_key(ch))
	{
		internal_post(ch);
		return;
	}

	// a similar text, when every character of it has a key of its own (a
	// replacement is never typed with Control: the host's Delete key,
	// replaced by Backspace, types nothing where Backspace is Ctrl+H only)
	if (char const *const replacement = find_replacement(ch))
	{
		std::u32string const chars = utf8_to_codepoints(replacement);
		// All characters are checked before any is queued, so a replacement is typed whole or not
		// at all: 0xBD becomes 1/2 only if 1, / and 2 all have keys. Replacements aren't
		// themselves replaced.
		if (std::all_of(chars.begin(), chars.end(), [this] (char32_t each) { return find_key(each) != nullptr; }))
		{
			for (char32_t const each : chars)
				internal_post(each);
			return;
		}
	}

	// else a control code with Control (the host's Backspace stays the
	// key its replacement names)
	if (find_code(ch))
		internal_post(ch);
}

void natural_keyboard::internal_post(char32_t ch)
{
	if (m_queue.empty())
		return;

	// Must be tested before the character is stored. While the queue holds something, timer
	// re-arms itself; only the first character into an empty queue has to start it, from a clean
	// press state.
	if (empty())
	{
		m_pace_timer->arm(choose_delay(ch));
		m_key_step = 0;
		m_releasing = false;
	}

	u32 const size = u32(m_queue.size());
	m_queue[m_queue_write] = ch;
	m_queue_write = (m_queue_write + 1) % size;

	// the ring grows before it fills, keeping the characters in order
	if (((m_queue_write + 1) % size) == m_queue_read)
	{
		// Copied out before the assign below wipes the ring. With 4096 slots this happens at 4095
		// waiting characters; they move to the front of 8192 slots, with the read position at 0
		// and the write position at 4095.
		std::u32string const pending = queued();
		m_queue.assign(size + QUEUE_CHUNK, 0);
		std::copy(pending.begin(), pending.end(), m_queue.begin());
		m_queue_read = 0;
		m_queue_write = u32(pending.size());
	}
}

attotime natural_keyboard::choose_delay(char32_t ch) const
{
	if (m_post_rate != attotime::zero)
		return m_post_rate;
	// This is the delay for one tick, not for one character. A character that needs a shift key
	// takes three ticks (shift down, key down, both up), so 150 ms at the default pace. A carriage
	// return waits 200 ms before its press and again before its release.
	return attotime::from_msec((ch == '\r') ? 200 : 50);
}

std::u32string natural_keyboard::queued() const
{
	std::u32string result;
	if (m_queue.empty())
		return result;
	for (u32 index = m_queue_read; index != m_queue_write; index = (index + 1) % u32(m_queue.size()))
		result.push_back(m_queue[index]);
	return result;
}

void natural_keyboard::timer(s32 param)
{
	if (empty())
		return;

	// The key is looked up when its turn comes, not when it was posted, so keyboards enabled or
	// conditions changed in between are taken into account. A character with no key by then
	// presses nothing and passes through its press and release ticks idle.
	if (m_key_step == 0)
		m_current_mapping = find_code(m_queue[m_queue_read]);

	bool done = true;
	if (m_current_mapping)
	{
		if (!m_releasing)
		{
			// one key per tick: the shift keys, then the key itself
			ioport_field *const field = m_current_mapping->fields[m_key_step];
			// A toggle field changes state with each press, so its value is inverted here and the
			// release step leaves it alone.
			if (field->live().toggle)
				field->set_value(field->digital_value() ? 0 : 1);
			else
				field->set_value(1);
			++m_key_step;
			// The press phase ends at the end of the array or at the first null slot; the bound is
			// tested first so the index stays in range.
			done = (m_key_step >= int(m_current_mapping->fields.size())) || !m_current_mapping->fields[m_key_step];
		}
		else
		{
			// all of them let go together
			for (ioport_field *field : m_current_mapping->fields)
				if (field && !field->live().toggle)
					field->set_value(0);
		}
	}

	if (done)
	{
		// Each character goes through this twice: after its last key is down the phase turns to
		// releasing, and after the release it turns back and the character leaves the queue. Until
		// then it stays at the front, which keeps empty() false.
		m_key_step = 0;
		m_releasing = !m_releasing;
		if (!m_releasing)
			m_queue_read = (m_queue_read + 1) % u32(m_queue.size());
	}

	// The delay follows the character now at the front, which may be the next one. With nothing
	// left the timer isn't armed, and the next internal_post starts it again.
	if (!empty())
		m_pace_timer->arm(choose_delay(m_queue[m_queue_read]));
}


//**************************************************************************
//  DUMP
//**************************************************************************

std::string natural_keyboard::unicode_to_string(char32_t ch) const
{
	switch (ch)
	{
	case 0:     return "\\0";
	case 9:     return "\\t";
	case 10:    return "\\n";
	case 13:    return "\\r";
	default:    break;
	}
	if (ch >= 32 && ch <= 127)
		return std::string(1, char(ch));
	if (ch > UCHAR_SHIFT_2)
	{
		// Turns a code made by host_key_char back into its item number, by its distance from the
		// code for item 0, so that the input system can name the key. If the name comes back
		// empty, the hexadecimal form below is used.
		input_code const code(DEVICE_CLASS_KEYBOARD, 0, ITEM_CLASS_SWITCH, ITEM_MODIFIER_NONE, int((ch - host_key_char(0)) % 4096));
		std::string name = m_machine.input().code_name(code);
		if (!name.empty())
			return name;
	}
	return util::string_format("U+%04X", unsigned(ch));
}

std::string natural_keyboard::dump() const
{
	constexpr int LEFT_COLUMN_WIDTH = 24;
	std::string result;
	bool first = true;
	for (keyboard_entry const &kbd : m_keyboards)
	{
		if (!first)
			result += '\n';
		first = false;
		result += util::string_format("%s(%s) - %s%s%s %sabled\n",
				kbd.device->type_shortname(), kbd.device->tag(),
				kbd.has_keyboard ? "keyboard" : "", (kbd.has_keyboard && kbd.has_keypad) ? "/" : "", kbd.has_keypad ? "keypad" : "",
				kbd.enabled ? "en" : "dis");

		// characters in order, for a dump that reads the same every time
		std::vector<char32_t> chars;
		// Only codemap is listed; the combinations in control_codes don't appear in the dump.
		for (auto const &entry : kbd.codemap)
			chars.push_back(entry.first);
		std::sort(chars.begin(), chars.end());
		for (char32_t const ch : chars)
		{
			bool firstmapping = true;
			for (key_mapping const &mapping : kbd.codemap.at(ch))
			{
				// Only a character's first mapping shows its code; further ones get blanks of the
				// same width so the key names line up. For a lower-case a the column is "00000061
				// (a) ", 13 characters padded to 24.
				std::string const column = firstmapping ? util::string_format("%08X (%s) ", unsigned(ch), unicode_to_string(ch)) : std::string();
				result += util::string_format("%-*s", LEFT_COLUMN_WIDTH, column);
				firstmapping = false;
				char const *separator = "";
				for (ioport_field *field : mapping.fields)
				{
					if (!field)
						break;
					result += util::string_format("%s'%s'", separator, field->name());
					separator = ", ";
				}
				result += '\n';
			}
		}
	}
	return result;
}
