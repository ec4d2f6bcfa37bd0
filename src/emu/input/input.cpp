// The machine's host input manager: evaluation of codes and sequences, their
// tokens and display names, and device remapping.

#include "input/input.h"

#include "input/inputdev.h"

#include "emucore.h"
#include "osdepend.h"
#include "osdprint.h"
#include "runtime/machine.h"

#include <algorithm>
#include <cstring>

namespace {

// the fixed texts of device classes, modifiers and item classes, by number
struct class_texts { char const *token; char const *name; };

// The device class number is the index, so the order of the rows is fixed. Row 0 is no class and
// holds null texts. `token` is the spelling in configuration text, `name` the one shown to the
// user.
constexpr class_texts s_devclass_texts[] = {
	{ nullptr, nullptr },
	{ "KEYCODE", "Kbd" },
	{ "MOUSECODE", "Mouse" },
	{ "GUNCODE", "Gun" },
	{ "JOYCODE", "Joy" } };

// Indexed by item modifier, and find_token's result is cast straight back to one, so a row may not
// move without its number.
constexpr class_texts s_modifier_texts[] = {
	{ nullptr, nullptr },
	{ "REVERSE", "Reverse" },
	{ "POS", "+" },
	{ "NEG", "-" },
	{ "LEFT", "Left" },
	{ "RIGHT", "Right" },
	{ "UP", "Up" },
	{ "DOWN", "Down" } };

constexpr char const *s_itemclass_tokens[] = { nullptr, "SWITCH", "ABSOLUTE", "RELATIVE" };

// Row 0 is skipped because its token is null, and comparing a string_view with a null pointer is
// undefined. The match is exact, so callers fold the text to upper case first. No match gives -1.
template <std::size_t N>
int find_token(class_texts const (&table)[N], std::string_view token)
{
	for (std::size_t i = 1; i < N; ++i)
		if (token == table[i].token)
			return int(i);
	return -1;
}

int find_itemclass_token(std::string_view token)
{
	for (std::size_t i = 1; i < std::size(s_itemclass_tokens); ++i)
		if (token == s_itemclass_tokens[i])
			return int(i);
	return -1;
}

int find_standard_item_token(std::string_view token)
{
	// Ids without a standard token give null and are passed over. The result is an item id, or -1,
	// which code_from_token takes as the sign to search the device's own items.
	for (int id = ITEM_ID_FIRST_VALID; id <= ITEM_ID_ADD_RELATIVE16; ++id)
	{
		char const *const standard = input_item_standard_token(id);
		if (standard && token == standard)
			return id;
	}
	return -1;
}

// Folds the ASCII letters only, so the result does not depend on the locale as toupper's would.
char to_upper_ascii(char ch)
{
	return (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
}

bool is_space(char ch)
{
	return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
}

// A decimal integer with an optional sign at the start of a text, reduced
// modulo 256 as it is read so that no length of digits overflows; false
// when the text does not start with one.
bool leading_integer_mod256(std::string_view text, int &value)
{
	// "300" goes 3, 30, 300 % 256 = 44, and "-1" becomes 255. Text after the digits is ignored.
	std::size_t pos = 0;
	bool negative = false;
	if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
		negative = text[pos++] == '-';
	if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
		return false;
	int result = 0;
	while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
		result = (result * 10 + (text[pos++] - '0')) % 256;
	// The outer remainder matters for a result of 0: "-256" would otherwise give 256, outside
	// 0..255.
	value = negative ? ((256 - result) % 256) : result;
	return true;
}

// A decimal integer at the start of a text, held to 0..1000 (enough to tell
// 1-255 from everything else); false when the text does not start with one.
bool leading_integer_clamped(std::string_view text, int &value)
{
	// Unlike the reading modulo 256, a large number stays large here: "257" remains 257 and fails
	// the caller's range check instead of turning into 1. "99999" goes 9, 99, 999, 1000 and stays
	// at 1000.
	std::size_t pos = 0;
	bool negative = false;
	if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
		negative = text[pos++] == '-';
	if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
		return false;
	int result = 0;
	while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
		result = std::min(result * 10 + (text[pos++] - '0'), 1000);
	value = negative ? -result : result;
	return true;
}

} // anonymous namespace


input_manager::input_manager(running_machine &machine)
	: m_machine(machine)
{
	// A default input_code marks a free slot; code_pressed_once looks for it and writes it back on
	// release.
	m_pressed_once_codes.fill(input_code());

	// Slot 0 stays null, as it stands for no class. class_for never hands it out, and code that
	// indexes m_classes directly must have a number of 1 to 4.
	m_classes[DEVICE_CLASS_KEYBOARD] = std::make_unique<input_class_keyboard>(*this);
	m_classes[DEVICE_CLASS_MOUSE] = std::make_unique<input_class_mouse>(*this);
	m_classes[DEVICE_CLASS_LIGHTGUN] = std::make_unique<input_class_lightgun>(*this);
	m_classes[DEVICE_CLASS_JOYSTICK] = std::make_unique<input_class_joystick>(*this);
}

// Defined here because the header only forward-declares input_class, and destroying the
// unique_ptrs needs the complete type.
input_manager::~input_manager()
{
}

input_device &input_manager::register_host_device(input_device_class devclass, std::string_view name, std::string_view id, void *host_object)
{
	// Counted before the class is checked, so a registration that throws is counted too.
	note_setup_change();
	input_class *const cls = class_for(devclass);
	if (!cls)
		throw emu_fatalerror("Input: Cannot add %s: no such device class %d\n", std::string(name), int(devclass));
	return cls->add_device(name, id, host_object);
}

bool input_manager::has_devices() const
{
	// Slots may be empty below the highest index, so each one is tested.
	for (int devclass = DEVICE_CLASS_FIRST_VALID; devclass <= DEVICE_CLASS_LAST_VALID; ++devclass)
		if (input_class const *const cls = class_for(devclass))
			for (int index = 0; index <= cls->highest_index(); ++index)
				if (cls->device(index))
					return true;
	return false;
}

bool input_manager::host_state_changes(u64 &count) const
{
	if (osd_interface *const osd = m_machine.osd_layer())
		return osd->input_state_changes(count);
	// Without a host layer the count is always 0, and it may be relied on only when the result is
	// true, which here means that no device exists.
	count = 0;
	return !has_devices();
}


//**************************************************************************
//  DEVICE REMAPPING
//**************************************************************************

bool input_manager::apply_device_mapping(std::map<std::string, std::string> const &mapping)
{
	// Counted once for the whole call and ahead of the parsing, since entries applied before a
	// malformed one stay applied.
	note_setup_change();
	// The map is walked in the order of the device id texts, so that order decides which entries
	// take effect before a malformed one ends the call.
	for (auto const &[deviceid, controller] : mapping)
	{
		// "<class token>_<number>"; anything after a second "_" is ignored
		std::size_t const split = controller.find('_');
		if (split == std::string::npos)
			return false;
		// "joycode_2_x" gives the class token "JOYCODE" and the number part "2". Only the class
		// token is folded to upper case; the device id is passed on as it was written.
		std::string classtoken = controller.substr(0, split);
		for (char &ch : classtoken)
			ch = to_upper_ascii(ch);
		std::string_view numberpart = std::string_view(controller).substr(split + 1);
		numberpart = numberpart.substr(0, numberpart.find('_'));

		int const devclass = find_token(s_devclass_texts, classtoken);
		if (devclass < 0)
			return false;
		// The text counts devices from 1 and the class from 0, so JOYCODE_2 means index 1.
		// `number` is set only when the parse succeeds, hence the order of the tests.
		int number;
		if (!leading_integer_clamped(numberpart, number) || number < 1 || number > input_class::DEVICE_SLOTS)
			return false;

		input_class &cls = *m_classes[devclass];
		for (int index = 0; index <= cls.highest_index(); ++index)
		{
			input_device *const device = cls.device(index);
			// The first device that matches is moved and the search ends there, because the move
			// changes the indexes being walked. An id that matches no device is no error: the
			// entry just has no effect.
			if (device && device->matches_id(deviceid))
			{
				cls.remap_device_index(index, number - 1);
				osd_print_verbose("Input: Remapped %s #%d: %s (device id: %s)\n", cls.name(), number, device->name(), device->id());
				break;
			}
		}
	}
	return true;
}


//**************************************************************************
//  CODES
//**************************************************************************

namespace {

// Readings of an item.  The three item classes are final, so a switch on the
// item's own class turns the indirect call into a direct, inlinable one.
inline s32 switch_value(input_device_item &item, input_item_modifier modifier)
{
	switch (item.itemclass())
	{
	case ITEM_CLASS_SWITCH: return static_cast<input_device_switch_item &>(item).input_device_switch_item::value_as_switch(modifier);
	case ITEM_CLASS_ABSOLUTE: return static_cast<input_device_absolute_item &>(item).input_device_absolute_item::value_as_switch(modifier);
	default: return item.value_as_switch(modifier);
	}
}

inline s32 absolute_value(input_device_item &item, input_item_modifier modifier)
{
	if (item.itemclass() == ITEM_CLASS_ABSOLUTE)
		return static_cast<input_device_absolute_item &>(item).input_device_absolute_item::value_as_absolute(modifier);
	return item.value_as_absolute(modifier);
}

} // anonymous namespace

// hot path: every field's sequence is evaluated every frame
s32 input_manager::code_value(input_code code)
{
	// A class that is absent or turned off reads 0, the same as a released control, so a NOT in
	// front of such a code holds.
	input_class *const cls = class_for(code.device_class());
	if (!cls || !cls->enabled())
		return 0;

	// The device at the code's own index must exist even when the class is read as one; only then
	// are the others looked at.
	int const devindex = code.device_index();
	if (!cls->device(devindex))
		return 0;

	// a class read as one device answers only to index 0, with all its
	// devices together
	int startindex = devindex, stopindex = devindex;
	if (!cls->multi())
	{
		if (devindex != 0)
			return 0;
		// The start is already 0 here, so the loop covers every slot up to the highest, and the
		// empty ones are skipped below.
		stopindex = cls->highest_index();
	}

	s32 result = 0;
	input_item_modifier const modifier = code.item_modifier();
	for (int index = startindex; index <= stopindex; ++index)
	{
		input_device *const device = cls->device(index);
		if (!device)
			continue;
		input_device_item *const item = device->item(code.item_id());
		if (!item)
			continue;

		// The code's item class picks the kind of reading, not the item's own, so an absolute axis
		// can be read as a switch. Any other class leaves the result at 0.
		switch (code.item_class())
		{
		case ITEM_CLASS_SWITCH:
			// Values are or-ed, so the switch reads pressed while any of the devices holds it
			// down.
			result |= switch_value(*item, modifier);
			break;
		case ITEM_CLASS_ABSOLUTE:
			// the first axis that reads anything wins
			if (result == 0)
				result = absolute_value(*item, modifier);
			break;
		case ITEM_CLASS_RELATIVE:
			// motions add up
			result += item->value_as_relative(modifier);
			break;
		default:
			break;
		}
	}
	return result;
}

// Reports a press on the first call that sees it and then stays false until a call has seen the
// code released. The memory is shared by all callers: two that ask about the same code split its
// presses between them. A slot is freed only by asking again about its code.
bool input_manager::code_pressed_once(input_code code)
{
	bool const pressed = code_pressed(code);

	// The first free slot is only noted while the search goes on, since the code may be remembered
	// in a later slot and must not be stored twice.
	int empty = -1;
	for (std::size_t slot = 0; slot < m_pressed_once_codes.size(); ++slot)
	{
		if (m_pressed_once_codes[slot] == code)
		{
			// a remembered press is reported once; its release frees the slot
			if (!pressed)
				m_pressed_once_codes[slot] = input_code();
			return false;
		}
		if (empty < 0 && m_pressed_once_codes[slot] == input_code())
			empty = int(slot);
	}

	if (!pressed)
		return false;
	// With all 64 slots taken the press is still reported but not remembered, so the next call
	// reports it again while it is held.
	if (empty >= 0)
		m_pressed_once_codes[empty] = code;
	return true;
}

// The lowest class number wins, then the lowest device index. The code returned is the item's own,
// and a default input_code means that no device has the item.
input_code input_manager::code_from_itemid(int itemid) const
{
	for (int devclass = DEVICE_CLASS_FIRST_VALID; devclass <= DEVICE_CLASS_LAST_VALID; ++devclass)
	{
		input_class const &cls = *m_classes[devclass];
		for (int index = 0; index <= cls.highest_index(); ++index)
		{
			input_device *const device = cls.device(index);
			if (!device)
				continue;
			if (input_device_item *const item = device->item(itemid))
				return item->code();
		}
	}
	return input_code();
}

// Does not ask whether the class is turned on, so codes of a class that reads 0 still get their
// tokens and names.
input_device_item *input_manager::item_from_code(input_code code) const
{
	input_class *const cls = class_for(code.device_class());
	if (!cls)
		return nullptr;
	input_device *const device = cls->device(code.device_index());
	return device ? device->item(code.item_id()) : nullptr;
}


//**************************************************************************
//  SEQUENCES
//**************************************************************************

// hot path
bool input_manager::seq_pressed(osd::input_seq const &seq)
{
	// most sequences are one code, or none
	input_code const head = seq[0];
	if (seq[1] == osd::input_seq::end_marker && head != osd::input_seq::or_operator && head != osd::input_seq::not_operator)
		return head != osd::input_seq::end_marker && code_value(head) != 0;

	// Take "A NOT B OR C" with all three held. A makes the result true, NOT sets `invert`, and B
	// turns the result false. The OR therefore starts a new group, C makes the result true, and
	// the end marker returns it.
	bool result = false;
	bool first = true;
	bool invert = false;

	for (std::size_t slot = 0; slot < osd::input_seq::MAX_LENGTH; ++slot)
	{
		input_code const code = seq[slot];
		if (code == osd::input_seq::end_marker || code == osd::input_seq::or_operator)
		{
			// a group that held decides; otherwise the next group starts
			if (result || code == osd::input_seq::end_marker)
				return result;
			first = true;
			invert = false;
		}
		else if (code == osd::input_seq::not_operator)
		{
			invert = true;
		}
		else
		{
			// The first code of a group sets the result, and later ones can only take it away.
			// Once it is false the rest of the group is not read. A group without codes leaves it
			// false and so never holds.
			if (first)
				result = (code_value(code) != 0) != invert;
			else if (result)
				result = (code_value(code) != 0) != invert;
			first = false;
			// NOT applies to the next code alone.
			invert = false;
		}
	}
	return result;
}

input_manager::seq_groups input_manager::seq_group_states(osd::input_seq const &seq)
{
	// Does not stop at the first group that holds, as seq_pressed does, because the caller wants
	// the bits of the others too.
	seq_groups reading;
	// most sequences are one code, or none
	input_code const head = seq[0];
	if (seq[1] == osd::input_seq::end_marker && head != osd::input_seq::or_operator && head != osd::input_seq::not_operator)
	{
		if (head != osd::input_seq::end_marker && code_value(head) != 0)
			reading.keys = reading.holds = 1;
		return reading;
	}

	// a code whose value changes nothing is not read: once a key is up the
	// rest of its group neither holds nor has all its keys, as the input
	// manager reads a sequence
	int group = 0;
	bool holds = true, keys = true, any_key = false, any_code = false, invert = false;
	for (std::size_t slot = 0; slot < osd::input_seq::MAX_LENGTH; ++slot)
	{
		input_code const code = seq[slot];
		if (code == osd::input_seq::end_marker || code == osd::input_seq::or_operator)
		{
			// Later groups get no bit, since shifting a 32-bit value by 32 or more is undefined.
			// They are still walked to reach the end marker.
			if (group < 32)
			{
				// `holds` and `keys` start out true, so the any_ flags keep an empty group from
				// counting as held. A group of NOT codes alone can set its `holds` bit but never
				// its `keys` bit.
				if (any_code && holds)
					reading.holds |= u32(1) << group;
				if (any_key && keys)
					reading.keys |= u32(1) << group;
			}
			if (code == osd::input_seq::end_marker)
				break;
			++group;
			holds = keys = true;
			any_key = any_code = invert = false;
		}
		else if (code == osd::input_seq::not_operator)
		{
			invert = true;
		}
		else
		{
			// A NOT code touches `holds` only. For "F12 NOT ALT" with both down, `keys` is 1 and
			// `holds` is 0. When Alt is let go `holds` becomes 1, but `keys` was already 1 at the
			// reading before, so press_edge reports nothing.
			if (invert)
			{
				if (holds)
					holds = code_value(code) == 0;
			}
			else
			{
				any_key = true;
				if (keys)
					keys = code_value(code) != 0;
				// A key that is up ends both states, which also stops the NOT codes after it from
				// being read.
				holds = holds && keys;
			}
			any_code = true;
			invert = false;
		}
	}
	return reading;
}

// hot path
s32 input_manager::seq_axis_value(osd::input_seq const &seq, input_item_class &itemclass_out)
{
	// The result and its class carry on across OR, so the axes of all groups are combined; only
	// `enabled` and `invert` start afresh with each group.
	s32 result = 0;
	bool invert = false;
	bool enabled = true;
	input_item_class itemclass = ITEM_CLASS_INVALID;
	input_item_class first_idle = ITEM_CLASS_INVALID;

	for (std::size_t slot = 0; slot < osd::input_seq::MAX_LENGTH; ++slot)
	{
		input_code const code = seq[slot];
		if (code == osd::input_seq::not_operator)
		{
			invert = true;
		}
		else if (code == osd::input_seq::end_marker)
		{
			break;
		}
		else if (code == osd::input_seq::or_operator)
		{
			invert = false;
			enabled = true;
		}
		else if (enabled)
		{
			s32 const value = code_value(code);
			input_item_class const codeclass = code.item_class();
			if (codeclass == ITEM_CLASS_SWITCH)
			{
				// a switch gates the rest of its group
				enabled = (value != 0) != invert;
			}
			else if (codeclass == ITEM_CLASS_ABSOLUTE || codeclass == ITEM_CLASS_RELATIVE)
			{
				// Zero is tested before the class so that a centred absolute axis does not
				// displace relative motion. The class of the first idle axis is kept for the end.
				if (value == 0)
				{
					if (first_idle == ITEM_CLASS_INVALID)
						first_idle = codeclass;
				}
				else if (codeclass == ITEM_CLASS_ABSOLUTE)
				{
					// absolute positions add up and drop relative motion
					result = (itemclass == ITEM_CLASS_ABSOLUTE) ? (result + value) : value;
					itemclass = ITEM_CLASS_ABSOLUTE;
				}
				else if (itemclass != ITEM_CLASS_ABSOLUTE)
				{
					result += value;
					itemclass = ITEM_CLASS_RELATIVE;
				}
			}
			invert = false;
		}
	}

	// Two absolute readings of 0xC000 add up to 0x18000 and are held to 0x10000. Relative motion
	// has no such limit.
	if (itemclass == ITEM_CLASS_ABSOLUTE)
		result = std::clamp(result, -0x10000, 0x10000);
	// At zero the caller still learns what kind of axis the sequence has, from the first one that
	// read zero. It stays ITEM_CLASS_INVALID when there was none, as in a sequence of switches.
	if (result == 0)
		itemclass = first_idle;
	itemclass_out = itemclass;
	return result;
}

// Drops the codes whose device or item is absent, with the operators in front of them. When B is
// absent, "A OR NOT B" becomes "A", and "B OR A" also becomes "A", since an OR may not start the
// output.
osd::input_seq input_manager::seq_clean(osd::input_seq const &seq) const
{
	osd::input_seq result;
	auto last_internal = [&result]
	{
		std::size_t const length = result.length();
		return (length > 0) && result[length - 1].internal();
	};

	for (std::size_t slot = 0; slot < osd::input_seq::MAX_LENGTH; ++slot)
	{
		input_code const code = seq[slot];
		if (code == osd::input_seq::end_marker)
			break;

		if (code.internal())
		{
			// an operator may start the output only when it is NOT
			if (!result.empty() || code == osd::input_seq::not_operator)
				result.add_code(code);
			continue;
		}

		input_class *const cls = class_for(code.device_class());
		input_device *const device = cls ? cls->device(code.device_index()) : nullptr;
		// Index rule as in code_value: a class read as one device knows only index 0. Whether the
		// class is turned on is not asked, so its codes are kept.
		bool const valid = device && (code.device_index() == 0 || cls->multi()) && device->item(code.item_id());
		if (valid)
		{
			result.add_code(code);
		}
		else
		{
			// the operators that led to the code go with it
			while (last_internal())
				result.remove_last_code();
		}
	}
	return result;
}


//**************************************************************************
//  TOKENS AND NAMES
//**************************************************************************

std::string input_manager::code_to_token(input_code code) const
{
	// Writes the form that code_from_token reads. The range check comes first because the class
	// number indexes the text table.
	int const devclass = code.device_class();
	if (devclass < DEVICE_CLASS_FIRST_VALID || devclass > DEVICE_CLASS_LAST_VALID)
		return "INVALID";

	std::string result = s_devclass_texts[devclass].token;

	// the first keyboard carries no index
	if (devclass != DEVICE_CLASS_KEYBOARD || code.device_index() != 0)
		result.append("_").append(std::to_string(code.device_index() + 1));

	input_device_item *const item = item_from_code(code);
	result.append("_").append(item ? item->token() : std::string("UNKNOWN"));

	int const modifier = code.item_modifier();
	if (modifier > ITEM_MODIFIER_NONE && modifier < ITEM_MODIFIER_MAXIMUM)
		result.append("_").append(s_modifier_texts[modifier].token);

	// the item class only when it differs from the item's own
	int const itemclass = code.item_class();
	// An absent item has no class to compare with, so the class is then written out after
	// "UNKNOWN".
	if (!item || item->itemclass() != itemclass)
		if (itemclass > ITEM_CLASS_INVALID && itemclass < ITEM_CLASS_MAXIMUM)
			result.append("_").append(s_itemclass_tokens[itemclass]);
	return result;
}

input_code input_manager::code_from_token(std::string_view token) const
{
	// up to six parts separated by "_"
	std::string_view parts[6];
	// The longest valid form has five parts: class, index, item, modifier and item class. Room for
	// a sixth lets the final check notice a surplus part and refuse the token.
	int numparts = 0;
	while (numparts < 6)
	{
		std::size_t const split = token.find('_');
		parts[numparts++] = token.substr(0, split);
		if (split == std::string_view::npos)
			break;
		token.remove_prefix(split + 1);
	}

	int const devclass = find_token(s_devclass_texts, parts[0]);
	if (devclass < 0)
		return input_code();

	int curpart = 1;
	int devindex = 0;
	int number;
	// An index is looked for only when another part follows it, so in "KEYCODE_1" the "1" is the
	// item and not a device number.
	if (numparts > 2 && leading_integer_mod256(parts[1], number))
	{
		// Subtracts 1 and wraps without going negative: 1 gives 0, 2 gives 1, and 0 gives 255.
		devindex = (number + 255) % 256;
		curpart = 2;
	}
	if (curpart >= numparts)
		return input_code();

	// a standard item needs no device; any other is looked up on the device
	input_class const &cls = *m_classes[devclass];
	// Standard names are tried first, so such a code can be read from a configuration even while
	// its device is not connected.
	int itemid = find_standard_item_token(parts[curpart]);
	input_item_class itemclass = ITEM_CLASS_INVALID;
	if (itemid >= 0)
	{
		itemclass = cls.standard_item_class(itemid);
	}
	else
	{
		input_device *const device = cls.device(devindex);
		if (!device)
			return input_code();
		for (int id = ITEM_ID_FIRST_VALID; id <= device->highest_item_id(); ++id)
		{
			input_device_item *const item = device->item(id);
			if (item && parts[curpart] == item->token())
			{
				itemid = id;
				itemclass = item->itemclass();
				break;
			}
		}
		if (itemid < 0)
			return input_code();
	}
	++curpart;

	// then an optional modifier and an optional item class, and nothing else
	input_item_modifier modifier = ITEM_MODIFIER_NONE;
	if (curpart < numparts)
	{
		// A part that is no modifier is left in place and tried as an item class. The order is
		// fixed: after the item, "LEFT_SWITCH" is accepted, while in "SWITCH_LEFT" the last part
		// is left over and the token is refused.
		int const found = find_token(s_modifier_texts, parts[curpart]);
		if (found >= 0)
		{
			modifier = input_item_modifier(found);
			++curpart;
		}
	}
	if (curpart < numparts)
	{
		int const found = find_itemclass_token(parts[curpart]);
		if (found >= 0)
		{
			itemclass = input_item_class(found);
			++curpart;
		}
	}
	if (curpart != numparts)
		return input_code();

	return input_code(input_device_class(devclass), devindex, itemclass, modifier, itemid);
}

std::string input_manager::code_name(input_code code) const
{
	input_device_item *const item = item_from_code(code);
	if (!item)
		return std::string();
	// Finding the item has proved the class number valid, so the direct index cannot meet the null
	// slot.
	input_class const &cls = *m_classes[code.device_class()];

	// a single keyboard needs no class or index
	std::string result;
	bool const single_keyboard = (code.device_class() == DEVICE_CLASS_KEYBOARD) && (cls.highest_index() == 0);
	if (!single_keyboard)
	{
		result = s_devclass_texts[code.device_class()].name;
		// A class read as one device has no numbers to tell apart, so the index is left out.
		if (cls.multi())
			result.append(" ").append(std::to_string(code.device_index() + 1));
	}

	// a joystick direction is named by the direction alone
	int const modifier = code.item_modifier();
	// The range test needs the four directions to keep consecutive numbers, Left first and Down
	// last. Joystick index 1 pushed left reads "Joy 2 Left" when the class is read device by
	// device.
	bool const direction = (code.device_class() == DEVICE_CLASS_JOYSTICK) && (code.item_class() == ITEM_CLASS_SWITCH)
			&& (modifier >= ITEM_MODIFIER_LEFT) && (modifier <= ITEM_MODIFIER_DOWN);
	if (!direction && !item->name().empty())
		result.append(" ").append(item->name());

	if (modifier > ITEM_MODIFIER_NONE && modifier < ITEM_MODIFIER_MAXIMUM)
		result.append(" ").append(s_modifier_texts[modifier].name);

	// Every part is appended with a space in front, so a name without a class text starts with
	// one, which is cut here.
	std::size_t const first = result.find_first_not_of(' ');
	return (first == std::string::npos) ? std::string() : result.substr(first);
}

std::string input_manager::seq_to_tokens(osd::input_seq const &seq) const
{
	std::string result;
	for (std::size_t slot = 0; slot < osd::input_seq::MAX_LENGTH; ++slot)
	{
		input_code const code = seq[slot];
		if (code == osd::input_seq::end_marker)
			break;
		if (!result.empty())
			result += ' ';
		// Operators and the default marker are tested before code_to_token, which knows only
		// device codes. seq_from_tokens reads the same three words back.
		if (code == osd::input_seq::or_operator)
			result += "OR";
		else if (code == osd::input_seq::not_operator)
			result += "NOT";
		else if (code == osd::input_seq::default_marker)
			result += "DEFAULT";
		else
			result += code_to_token(code);
	}
	return result;
}

osd::input_seq input_manager::seq_from_tokens(std::string_view text) const
{
	osd::input_seq result;
	// In "KEYCODE_A OR NOT" followed by an unreadable token, `pending` reaches 2, and both
	// operators are removed again, which leaves KEYCODE_A alone.
	int pending = 0;
	std::size_t pos = 0;
	std::string token;

	while (true)
	{
		while (pos < text.size() && is_space(text[pos]))
			++pos;
		if (pos >= text.size())
			break;

		token.clear();
		while (pos < text.size() && !is_space(text[pos]))
			token += to_upper_ascii(text[pos++]);

		if (token == "OR" || token == "NOT")
		{
			// operators count as pending until a code follows them; one that
			// did not fit into a full sequence is not pending
			std::size_t const before = result.length();
			result.add_code((token == "OR") ? osd::input_seq::or_operator : osd::input_seq::not_operator);
			if (result.length() != before)
				++pending;
		}
		else
		{
			input_code const code = (token == "DEFAULT") ? osd::input_seq::default_marker : code_from_token(token);
			if (code.device_class() != DEVICE_CLASS_INVALID)
			{
				result.add_code(code);
			}
			else
			{
				osd_print_warning("Input: Dropping invalid input token %s\n", token);
				while (pending-- > 0)
					result.remove_last_code();
			}
			// The removal loop leaves the counter at -1, and a code that was kept has used up its
			// operators, so both cases need the reset.
			pending = 0;
		}

		// the character after the token
		if (pos < text.size())
			++pos;
	}
	return result;
}

std::string input_manager::seq_name(osd::input_seq const &seq) const
{
	// Only codes that exist now are named. "None" means that nothing is assigned, "n/a" that
	// something is but none of its devices or items is present.
	osd::input_seq const cleaned = seq_clean(seq);
	if (cleaned.empty())
		return seq.empty() ? "None" : "n/a";

	std::string result;
	for (std::size_t slot = 0; slot < osd::input_seq::MAX_LENGTH; ++slot)
	{
		input_code const code = cleaned[slot];
		if (code == osd::input_seq::end_marker)
			break;
		if (!result.empty())
			result += ' ';
		if (code == osd::input_seq::or_operator)
			result += "or";
		else if (code == osd::input_seq::not_operator)
			result += "not";
		else
			result += code_name(code);
	}
	return result;
}
