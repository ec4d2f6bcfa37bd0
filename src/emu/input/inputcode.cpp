// Host input codes and sequences: the standard item tokens and the
// validity rules of sequences.

#include "input/inputcode.h"

#include <algorithm>
#include <array>

namespace {

// the standard tokens by item id, from 1
constexpr char const *s_item_tokens[] = {
	"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
	"U", "V", "W", "X", "Y", "Z",
	"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
	"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "F13", "F14", "F15", "F16",
	"F17", "F18", "F19", "F20",
	"ESC", "TILDE", "MINUS", "EQUALS", "BACKSPACE", "TAB", "OPENBRACE", "CLOSEBRACE", "ENTER", "COLON",
	"QUOTE", "BACKSLASH", "BACKSLASH2", "COMMA", "STOP", "SLASH", "SPACE", "INSERT", "DEL", "HOME", "END",
	"PGUP", "PGDN", "LEFT", "RIGHT", "UP", "DOWN",
	"0PAD", "1PAD", "2PAD", "3PAD", "4PAD", "5PAD", "6PAD", "7PAD", "8PAD", "9PAD",
	"SLASHPAD", "ASTERISK", "MINUSPAD", "PLUSPAD", "DELPAD", "ENTERPAD", "BSPAD", "TABPAD", "00PAD", "000PAD",
	nullptr, nullptr,
	"PRTSCR", "PAUSE", "LSHIFT", "RSHIFT", "LCONTROL", "RCONTROL", "LALT", "RALT", "SCRLOCK", "NUMLOCK",
	"CAPSLOCK", "LWIN", "RWIN", "MENU", "CANCEL",
	"XAXIS", "YAXIS", "ZAXIS", "RXAXIS", "RYAXIS", "RZAXIS", "SLIDER1", "SLIDER2",
	"BUTTON1", "BUTTON2", "BUTTON3", "BUTTON4", "BUTTON5", "BUTTON6", "BUTTON7", "BUTTON8",
	"BUTTON9", "BUTTON10", "BUTTON11", "BUTTON12", "BUTTON13", "BUTTON14", "BUTTON15", "BUTTON16",
	"BUTTON17", "BUTTON18", "BUTTON19", "BUTTON20", "BUTTON21", "BUTTON22", "BUTTON23", "BUTTON24",
	"BUTTON25", "BUTTON26", "BUTTON27", "BUTTON28", "BUTTON29", "BUTTON30", "BUTTON31", "BUTTON32",
	"START", "SELECT",
	"HAT1UP", "HAT1DOWN", "HAT1LEFT", "HAT1RIGHT", "HAT2UP", "HAT2DOWN", "HAT2LEFT", "HAT2RIGHT",
	"HAT3UP", "HAT3DOWN", "HAT3LEFT", "HAT3RIGHT", "HAT4UP", "HAT4DOWN", "HAT4LEFT", "HAT4RIGHT",
	"ADDSW1", "ADDSW2", "ADDSW3", "ADDSW4", "ADDSW5", "ADDSW6", "ADDSW7", "ADDSW8",
	"ADDSW9", "ADDSW10", "ADDSW11", "ADDSW12", "ADDSW13", "ADDSW14", "ADDSW15", "ADDSW16",
	"ADDAXIS1", "ADDAXIS2", "ADDAXIS3", "ADDAXIS4", "ADDAXIS5", "ADDAXIS6", "ADDAXIS7", "ADDAXIS8",
	"ADDAXIS9", "ADDAXIS10", "ADDAXIS11", "ADDAXIS12", "ADDAXIS13", "ADDAXIS14", "ADDAXIS15", "ADDAXIS16",
	"ADDREL1", "ADDREL2", "ADDREL3", "ADDREL4", "ADDREL5", "ADDREL6", "ADDREL7", "ADDREL8",
	"ADDREL9", "ADDREL10", "ADDREL11", "ADDREL12", "ADDREL13", "ADDREL14", "ADDREL15", "ADDREL16" };

static_assert(std::size(s_item_tokens) == ITEM_ID_ADD_RELATIVE16, "one token slot per standard item id");

} // anonymous namespace


char const *input_item_standard_token(int itemid) noexcept
{
	if (itemid < ITEM_ID_FIRST_VALID || itemid > ITEM_ID_ADD_RELATIVE16)
		return nullptr;
	return s_item_tokens[itemid - 1];
}


namespace osd {

bool input_seq::is_valid() const noexcept
{
	// the default marker is valid only as the whole sequence
	if (m_code[0] == default_marker)
		return m_code[1] == end_marker;

	// the positive and negated codes of the current group
	std::array<input_code, MAX_LENGTH> positive, negative;
	std::size_t npositive = 0, nnegative = 0;
	input_code lastcode;

	auto contains = [] (auto const &list, std::size_t count, input_code code)
	{
		return std::find(list.begin(), list.begin() + count, code) != list.begin() + count;
	};

	for (input_code const code : m_code)
	{
		if (code == input_code())
			return false;

		if (code == end_marker || code == or_operator)
		{
			// a group needs a code that must be pressed, and no operator
			// may stand just before its end
			if (npositive == 0 || lastcode.internal())
				return false;
			if (code == end_marker)
				return true;
			npositive = nnegative = 0;
		}
		else if (code == not_operator)
		{
			if (lastcode == not_operator)
				return false;
		}
		else if (lastcode == not_operator)
		{
			// only switches can be negated, and never one the group asks for
			if (code.item_class() != ITEM_CLASS_SWITCH || contains(positive, npositive, code))
				return false;
			negative[nnegative++] = code;
		}
		else
		{
			if (contains(negative, nnegative, code))
				return false;
			positive[npositive++] = code;
		}
		lastcode = code;
	}

	// sixteen codes without an end
	return false;
}

} // namespace osd
