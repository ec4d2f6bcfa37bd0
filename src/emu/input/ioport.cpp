// The emulated machine's inputs: ports, fields and their definitions.

#include "input/ioport.h"

#include "input/input.h"

#include "device/device.h"
#include "emucore.h"
#include "runtime/machine.h"
#include "osdepend.h"
#include "osdcore.h"
#include "strformat.h"

#include "language.h"
#include "unicode.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

// the texts of the built-in setting names, by number from 1
char const *const s_builtin_strings[INPUT_STRING_COUNT] = {
		"Off", "On", "No", "Yes", "Lives", "Bonus Life", "Difficulty", "Demo Sounds", "Coinage", "Coin A", "Coin B",
		"9 Coins/1 Credit", "8 Coins/1 Credit", "7 Coins/1 Credit", "6 Coins/1 Credit", "5 Coins/1 Credit",
		"4 Coins/1 Credit", "3 Coins/1 Credit", "8 Coins/3 Credits", "4 Coins/2 Credits", "5 Coins/2 Credits",
		"2 Coins/1 Credit", "5 Coins/3 Credits", "3 Coins/2 Credits", "4 Coins/3 Credits", "4 Coins/4 Credits",
		"3 Coins/3 Credits", "2 Coins/2 Credits", "1 Coin/1 Credit", "3 Coins/5 Credits", "4 Coins/5 Credits",
		"3 Coins/4 Credits", "2 Coins/3 Credits", "4 Coins/7 Credits", "2 Coins/4 Credits", "1 Coin/2 Credits",
		"2 Coins/5 Credits", "2 Coins/6 Credits", "1 Coin/3 Credits", "2 Coins/7 Credits", "2 Coins/8 Credits",
		"1 Coin/4 Credits", "1 Coin/5 Credits", "1 Coin/6 Credits", "1 Coin/7 Credits", "1 Coin/8 Credits",
		"1 Coin/9 Credits", "Free Play", "Cabinet", "Upright", "Cocktail", "Flip Screen", "Service Mode", "Pause",
		"Test", "Tilt", "Version", "Region", "International", "Japan", "USA", "Europe", "Asia", "China",
		"Hong Kong", "Korea", "Southeast Asia", "Taiwan", "World", "Language", "English", "Japanese", "Chinese",
		"French", "German", "Italian", "Korean", "Spanish", "Very Easy", "Easiest", "Easier", "Easy",
		"Medium Easy", "Normal", "Medium", "Medium Hard", "Hard", "Harder", "Hardest", "Very Hard",
		"Medium Difficult", "Difficult", "Very Difficult", "Very Low", "Low", "High", "Higher", "Highest",
		"Very High", "Players", "Controls", "Dual", "Single", "Game Time", "Continue Price", "Controller",
		"Light Gun", "Joystick", "Trackball", "Continues", "Allow Continue", "Level Select", "Infinite", "Stereo",
		"Mono", "Unused", "Unknown", "Standard", "Reverse", "Alternate", "None" };

} // anonymous namespace


//**************************************************************************
//  CONDITIONS AND SETTINGS
//**************************************************************************

void ioport_condition::initialize(device_t &device)
{
	// A condition declared without a tag leaves m_port alone. With one, the tag is resolved
	// relative to the given device, and compare_port relies on the port found here.
	if (m_tag)
		m_port = device.find_ioport(m_tag);
}

// Needs m_port to be resolved by initialize first, since the port is read before the kind of
// condition is looked at.
bool ioport_condition::compare_port() const
{
	// The masked bits are compared in place, not shifted down, so m_value has to be written in the
	// port's own bit positions. With mask 0xF0 and value 0x30, a port reading 0x35 gives 0x30 and
	// EQUALS holds.
	ioport_value const value = m_port->read() & m_mask;
	switch (m_condition)
	{
	case EQUALS:            return value == m_value;
	case NOTEQUALS:         return value != m_value;
	case GREATERTHAN:       return value > m_value;
	case NOTGREATERTHAN:    return value <= m_value;
	case LESSTHAN:          return value < m_value;
	case NOTLESSTHAN:       return value >= m_value;
	// A kind without a comparison of its own counts as met, so the field or setting stays enabled.
	default:                return true;
	}
}

// Two conditions are equal when they would test the same thing. insert_field uses this to tell a
// replacement from an alternative, so the resolved port pointer plays no part.
bool ioport_condition::operator==(ioport_condition const &that) const
{
	if (m_condition != that.m_condition || m_mask != that.m_mask || m_value != that.m_value)
		return false;
	// strcmp must not see a null tag. Two missing tags are equal, and a missing one differs from a
	// given one.
	if (!m_tag || !that.m_tag)
		return m_tag == that.m_tag;
	// The tags are compared by text, because the same tag written in two places may have two
	// addresses.
	return std::strcmp(m_tag, that.m_tag) == 0;
}

ioport_setting::ioport_setting(ioport_field &field, ioport_value value, char const *name)
	: m_field(field)
	, m_value(value)
	, m_name(name)
{
}


//**************************************************************************
//  FIELDS
//**************************************************************************

ioport_field::ioport_field(ioport_port &port, ioport_type type, ioport_value defvalue, ioport_value mask, char const *name)
	: m_port(port)
	, m_modcount(port.modcount())
	, m_mask(mask)
	, m_defvalue(defvalue & mask)
	, m_type(type)
	, m_name(port_definition_builder::builtin_string_or_token(name))
	, m_max(mask)
{
	// A sequence marked default means "not declared here" and makes default_input_seq go on to the
	// input type's own sequence. An empty sequence would instead mean that no host input is
	// assigned.
	for (osd::input_seq &seq : m_seq)
		seq.set_default();

	// the functions are members of the declaring device unless they name
	// another one
	m_read.set_tag_reference(port.device());
	m_write.set_tag_reference(port.device());
	m_crosshair_mapper.set_tag_reference(port.device());

	// These two types are set by the user rather than held down, which is why they alone get the
	// toggle flag here and can take their default from the device's table.
	if (type == IPT_DIPSWITCH || type == IPT_CONFIG)
	{
		// a configuration (a slot card option, say) may give the switches
		// of its device other defaults
		device_t &owner = port.device();
		// The table ends at a row with a null tag, and a device without a table gives a null
		// pointer, which ends the loop as well.
		auto const *row = static_cast<input_device_default const *>(owner.input_default_table());
		for ( ; row && row->tag; ++row)
			if (owner.expand_subtag(row->tag) == port.tag() && row->mask == mask)
				m_defvalue = row->defvalue & mask;
		// Set whether or not a row of the table matched.
		m_flags |= FIELD_FLAG_TOGGLE;
	}
}

ioport_field::~ioport_field()
{
}

device_t &ioport_field::device() const
{
	return m_port.device();
}

ioport_manager &ioport_field::manager() const
{
	return m_port.manager();
}

running_machine &ioport_field::machine() const
{
	return m_port.machine();
}

// The result stops at the first zero in the slot, so it holds just the codes that were declared
// and is empty for an unused slot.
std::vector<char32_t> ioport_field::keyboard_codes(int which) const
{
	// A bad index is a programming error and ends in an exception, while an unused but valid slot
	// gives an empty list.
	if (which < 0 || which >= int(CHAR_SLOTS))
		throw emu_fatalerror("Tried to access keyboard_code with out-of-range index %d\n", which);

	std::vector<char32_t> result;
	for (char32_t ch : m_chars[which])
	{
		if (!ch)
			break;
		result.push_back(ch);
	}
	return result;
}


// Names the key by the first code of the slot; a second code has no influence. Control codes and
// host keys are looked up first, then the numbered ranges, then the character itself.
std::string ioport_field::key_name(int which) const
{
	std::vector<char32_t> const codes = keyboard_codes(which);
	char32_t const ch = codes.empty() ? 0 : codes[0];

	// the keys that have names of their own
	switch (ch)
	{
	case 8:         return "Backspace";
	case 9:         return "Tab";
	case 12:        return "Clear";
	case 13:        return "Enter";
	case 27:        return "Esc";
	// Has to come before the printable range below, which would otherwise return a single blank as
	// the name.
	case 32:        return "Space";
	case UCHAR_SHIFT_1: return "Shift";
	case UCHAR_SHIFT_2: return "Ctrl";
	case host_key_char(ITEM_ID_ESC):        return "Esc";
	case host_key_char(ITEM_ID_INSERT):     return "Insert";
	case host_key_char(ITEM_ID_DEL):        return "Delete";
	case host_key_char(ITEM_ID_HOME):       return "Home";
	case host_key_char(ITEM_ID_END):        return "End";
	case host_key_char(ITEM_ID_PGUP):       return "Page Up";
	case host_key_char(ITEM_ID_PGDN):       return "Page Down";
	case host_key_char(ITEM_ID_LEFT):       return "Cursor Left";
	case host_key_char(ITEM_ID_RIGHT):      return "Cursor Right";
	case host_key_char(ITEM_ID_UP):         return "Cursor Up";
	case host_key_char(ITEM_ID_DOWN):       return "Cursor Down";
	case host_key_char(ITEM_ID_SLASH_PAD):  return "Keypad /";
	case host_key_char(ITEM_ID_ASTERISK):   return "Keypad *";
	case host_key_char(ITEM_ID_MINUS_PAD):  return "Keypad -";
	case host_key_char(ITEM_ID_PLUS_PAD):   return "Keypad +";
	case host_key_char(ITEM_ID_DEL_PAD):    return "Keypad .";
	case host_key_char(ITEM_ID_ENTER_PAD):  return "Keypad Enter";
	case host_key_char(ITEM_ID_BS_PAD):     return "Keypad Backspace";
	case host_key_char(ITEM_ID_TAB_PAD):    return "Keypad Tab";
	case host_key_char(ITEM_ID_00_PAD):     return "Keypad 00";
	case host_key_char(ITEM_ID_000_PAD):    return "Keypad 000";
	case host_key_char(ITEM_ID_COMMA_PAD):  return "Keypad ,";
	case host_key_char(ITEM_ID_EQUALS_PAD): return "Keypad =";
	case host_key_char(ITEM_ID_PRTSCR):     return "Print Screen";
	case host_key_char(ITEM_ID_PAUSE):      return "Pause";
	case host_key_char(ITEM_ID_LSHIFT):     return "Left Shift";
	case host_key_char(ITEM_ID_RSHIFT):     return "Right Shift";
	case host_key_char(ITEM_ID_LCONTROL):   return "Left Ctrl";
	case host_key_char(ITEM_ID_RCONTROL):   return "Right Ctrl";
	case host_key_char(ITEM_ID_LALT):       return "Left Alt";
	case host_key_char(ITEM_ID_RALT):       return "Right Alt";
	case host_key_char(ITEM_ID_SCRLOCK):    return "Scroll Lock";
	case host_key_char(ITEM_ID_NUMLOCK):    return "Num Lock";
	case host_key_char(ITEM_ID_CAPSLOCK):   return "Caps Lock";
	case host_key_char(ITEM_ID_LWIN):       return "Left Win";
	case host_key_char(ITEM_ID_RWIN):       return "Right Win";
	case host_key_char(ITEM_ID_MENU):       return "Menu";
	case host_key_char(ITEM_ID_CANCEL):     return "Break";
	default:        break;
	}

	// function keys and keypad digits
	if (ch >= host_key_char(ITEM_ID_F1) && ch <= host_key_char(ITEM_ID_F20))
		return util::string_format("F%d", int(ch - host_key_char(ITEM_ID_F1) + 1));
	// Counts on the ten keypad digit items being consecutive, as the function keys above must be:
	// the name is the distance from the first one, so the item three after ITEM_ID_0_PAD gives
	// "Keypad 3".
	if (ch >= host_key_char(ITEM_ID_0_PAD) && ch <= host_key_char(ITEM_ID_9_PAD))
		return util::string_format("Keypad %d", int(ch - host_key_char(ITEM_ID_0_PAD)));

	// plain characters
	if (ch < 128)
		return (ch >= 0x20 && ch < 0x7f) ? std::string(1, char(ch)) : std::string("???");
	// Codes from 128 up that no case or range claimed are returned as their UTF-8 text.
	return utf8_from_codepoint(ch);
}

// Finds the sequence without the user's override for this field: first what the definition
// declared, then the input type's. The result is a reference into the field or the type table, so
// a later change there shows through it.
osd::input_seq const &ioport_field::default_input_seq(int kind) const
{
	// Static so that the returned reference stays valid after the call.
	static osd::input_seq const empty;
	if (kind < 0 || kind >= SEQ_TYPE_TOTAL)
		return empty;
	if (!m_seq[kind].is_default())
		return m_seq[kind];

	// the type's current sequence, so that a user's reassignment applies
	input_type_entry const *const entry = manager().type_entry(m_type, m_player);
	// A type and player pair without a row has no default input at all.
	return entry ? entry->seq(kind) : empty;
}

// The top of three layers: the user's sequence for this field, the field's declared one, the
// type's current one. A layer marked default passes the question down. An empty sequence that is
// not marked default stops it, so a user can leave a field without input.
osd::input_seq const &ioport_field::input_seq(int kind) const
{
	static osd::input_seq const empty;
	if (kind < 0 || kind >= SEQ_TYPE_TOTAL)
		return empty;
	// Before the live state exists there can be no override, and the declared default answers.
	if (m_live && !m_live->seq[kind].is_default())
		return m_live->seq[kind];
	return default_input_seq(kind);
}

std::string ioport_field::name() const
{
	// a name given at run time, or built for a keyboard key
	if (m_live && !m_live->name.empty())
		return m_live->name;

	// the declared name, with the player label for player controls
	if (m_name)
	{
		// The group depends on the type and the player together, so the row for this field's own
		// player is asked.
		int const group = manager().type_group(m_type, m_player);
		if (group >= IPG_PLAYER1 && group <= IPG_PLAYER10)
			return expand_player_placeholder(m_name, m_player);
		// Outside the player groups the text is returned untouched, so a "%p" in it would stay
		// visible.
		return m_name;
	}

	// the type's name
	if (input_type_entry const *const entry = manager().type_entry(m_type, m_player))
	{
		// The row's name already has its player label filled in, so it is not expanded again here.
		std::string name = entry->name();
		if (!name.empty())
			return name;
	}
	return lang_translate_in_context("input-name", "???");
}

// Sorts the field into one class; the first test that holds decides. The player groups are tested
// first, so a type that sits in such a group is a controller whatever else it might match.
int ioport_field::type_class() const
{
	int const group = manager().type_group(m_type, m_player);
	if (group >= IPG_PLAYER1 && group <= IPG_PLAYER10)
		return CLASS_CONTROLLER;
	if (m_type == IPT_KEYPAD || m_type == IPT_KEYBOARD)
		return CLASS_KEYBOARD;
	if (m_type == IPT_CONFIG)
		return CLASS_CONFIG;
	if (m_type == IPT_DIPSWITCH)
		return CLASS_DIPSWITCH;
	// A type without a row still counts as miscellaneous when the definition gave it a name, since
	// there is something to show. Without a name it falls through to internal.
	if (group == IPG_OTHER || (group == IPG_INVALID && m_name))
		return CLASS_MISC;
	return CLASS_INTERNAL;
}

// Fills m_diplocations from text such as "SW1:1,2,!3", which yields SW1 switch 1, SW1 switch 2 and
// SW1 switch 3 inverted, enough for a mask of three bits. Problems are added to errorbuf and
// parsing goes on, so one call can report several.
void ioport_field::parse_dip_locations(char const *location, std::string &errorbuf)
{
	// No text leaves an existing list as it is; the list is cleared only once there is something
	// to replace it.
	if (!location)
		return;
	m_diplocations.clear();

	// entries separated by commas; a name before a colon holds for the
	// entries after it
	std::string_view const whole(location);
	std::string_view rest(whole);
	std::string lastname;
	bool named = false;
	while (!rest.empty())
	{
		std::size_t const comma = rest.find(',');
		// Without a comma find returns npos, and substr then takes the whole remainder as the last
		// entry.
		std::string_view entry = rest.substr(0, comma);
		rest = (comma == std::string_view::npos) ? std::string_view() : rest.substr(comma + 1);

		std::size_t const colon = entry.find(':');
		std::string name;
		if (colon != std::string_view::npos)
		{
			// Kept outside the loop body so that the entries after this one inherit it until
			// another colon replaces it.
			lastname = std::string(entry.substr(0, colon));
			named = true;
			entry.remove_prefix(colon + 1);
			name = lastname;
		}
		else if (named)
		{
			name = lastname;
		}
		else
		{
			errorbuf += util::string_format("Switch location '%s' missing switch name!\n", location);
			// The entry is still recorded under a substitute name, so a missing name does not also
			// upset the bit count checked at the end.
			name = "UNK";
		}

		// The exclamation mark stands after the colon and before the number, so it is looked for
		// once the name has been removed.
		bool const inverted = !entry.empty() && entry.front() == '!';
		if (inverted)
			entry.remove_prefix(1);

		// a decimal number after optional blanks; what does not parse is -1
		while (!entry.empty() && std::isspace(u8(entry.front())))
			entry.remove_prefix(1);
		std::string_view digits = entry;
		bool negative = false;
		if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
		{
			negative = digits.front() == '-';
			digits.remove_prefix(1);
		}
		int number = -1;
		if (!digits.empty() && std::isdigit(u8(digits.front())))
		{
			// Unsigned arithmetic wraps on a very long number, where a signed overflow would be
			// undefined behaviour.
			u32 value = 0;
			while (!digits.empty() && std::isdigit(u8(digits.front())))
			{
				value = value * 10 + u32(digits.front() - '0');
				digits.remove_prefix(1);
			}
			number = int(negative ? (0u - value) : value);
		}
		else
		{
			errorbuf += util::string_format("Switch location '%s' has invalid format!\n", location);
		}

		// An entry whose number did not parse is kept too, with -1 narrowed to 255 in the u8.
		m_diplocations.push_back(ioport_diplocation{ name, u8(number), inverted });
	}

	// Each set bit of the mask needs one location: mask 0x0C has two set bits and wants two
	// entries. A mismatch is reported but the list is kept.
	int const bits = std::popcount(m_mask);
	if (int(m_diplocations.size()) != bits)
		errorbuf += util::string_format("Switch location '%s' does not describe enough bits for mask %X\n", location, m_mask);
}

// Changes the live value directly, so the live state must exist. With settings 0, 1 and 2 where 1
// is disabled, stepping from 0 gives 2, and stepping from 2 wraps to 0.
void ioport_field::step_setting_forward()
{
	// the enabled setting after the current one, else the first enabled
	ioport_setting const *first = nullptr;
	bool found_current = false;
	for (ioport_setting const &setting : m_settings)
	{
		// A disabled setting is skipped before anything is noted, so it can be neither the target
		// nor the current one.
		if (!setting.enabled())
			continue;
		if (!first)
			first = &setting;
		if (found_current)
		{
			m_live->value = setting.value();
			return;
		}
		// Tested after the check for found_current, so that the current setting is not taken as
		// its own successor.
		if (setting.value() == m_live->value)
			found_current = true;
	}
	// Reached when the current setting is the last enabled one or is not among them. With no
	// enabled setting the value stays.
	if (first)
		m_live->value = first->value();
}

void ioport_field::step_setting_backward()
{
	// the enabled setting before the current one; the first wraps to the
	// last, and no current setting selects the first
	ioport_setting const *first = nullptr;
	ioport_setting const *previous = nullptr;
	ioport_setting const *last = nullptr;
	bool wrap = false;
	for (ioport_setting const &setting : m_settings)
	{
		if (!setting.enabled())
			continue;
		if (!first)
			first = &setting;
		// The test for wrap lets just the first match decide, so a later setting with the same
		// value cannot end the search for the last one.
		if (!wrap && setting.value() == m_live->value)
		{
			if (previous)
			{
				m_live->value = previous->value();
				return;
			}
			// The current setting is the first enabled one. The loop has to run on to its end,
			// because the last enabled setting is not known yet.
			wrap = true;
		}
		previous = &setting;
		last = &setting;
	}
	if (wrap && last)
		m_live->value = last->value();
	else if (first)
		m_live->value = first->value();
}

// Unlike the step itself this does not count the wrap: it is false on the last enabled setting,
// and also when the current value matches no enabled setting.
bool ioport_field::can_step_setting_forward() const
{
	bool found_current = false;
	for (ioport_setting const &setting : m_settings)
	{
		if (!setting.enabled())
			continue;
		if (found_current)
			return true;
		if (setting.value() == m_live->value)
			found_current = true;
	}
	return false;
}

// Looks at the first enabled setting alone. A value that matches no enabled setting therefore
// gives true, where can_step_setting_forward gives false.
bool ioport_field::can_step_setting_backward() const
{
	for (ioport_setting const &setting : m_settings)
		if (setting.enabled())
			return setting.value() != m_live->value;
	return false;
}

char const *ioport_field::current_setting_name() const
{
	for (ioport_setting const &setting : m_settings)
		if (setting.enabled() && setting.value() == m_live->value)
			return setting.name();
	// The live value may match no enabled setting, for instance after a condition has switched its
	// setting off.
	return "INVALID";
}

// Copies the live state into a structure the caller can edit and hand back to set_user_settings.
// Requires the live state to exist.
void ioport_field::get_user_settings(ioport_field_user_settings &settings) const
{
	settings = ioport_field_user_settings();
	for (int kind = SEQ_TYPE_STANDARD; kind < SEQ_TYPE_TOTAL; ++kind)
	{
		// Takes the sequence in effect with all defaults resolved, while the configuration text
		// beside it is the field's own.
		settings.seq[kind] = input_seq(kind);
		settings.cfg[kind] = m_live->cfg[kind];
	}
	if (!m_settings.empty() || m_type == IPT_ADJUSTER)
		settings.value = m_live->value;
	// A live field has either analog parameters or a toggle flag. The structure was reset above,
	// so the half that does not apply holds its initial values.
	if (m_live->analog)
	{
		settings.sensitivity = m_live->analog->sensitivity();
		settings.delta = m_live->analog->delta();
		settings.centerdelta = m_live->analog->centerdelta();
		settings.reverse = m_live->analog->reverse();
	}
	else
	{
		settings.toggle = m_live->toggle;
	}
}

// The counterpart of get_user_settings: the same conditions decide which members are used, so
// members that do not apply to this field are ignored.
void ioport_field::set_user_settings(ioport_field_user_settings const &settings)
{
	note_outside_change();
	for (int kind = SEQ_TYPE_STANDARD; kind < SEQ_TYPE_TOTAL; ++kind)
	{
		// A default sequence removes the field's override, and input_seq then follows the
		// declaration or the type again.
		if (settings.seq[kind].is_default())
			m_live->seq[kind].set_default();
		else
			m_live->seq[kind] = settings.seq[kind];
		m_live->cfg[kind] = settings.cfg[kind];
	}
	if (!m_settings.empty() || m_type == IPT_ADJUSTER)
	{
		// the port reads the new setting at once, not from the next frame
		// on: a reset in the same frame (a configuration input that a
		// device reads at its reset) sees it
		m_live->value = settings.value;
		// A port that has no live state yet has no default bits to refresh.
		if (m_port.has_live())
			m_port.update_default_bits();
	}
	if (m_live->analog)
	{
		m_live->analog->set_sensitivity(settings.sensitivity);
		m_live->analog->set_delta(settings.delta);
		m_live->analog->set_centerdelta(settings.centerdelta);
		m_live->analog->set_reverse(settings.reverse);
	}
	else
	{
		m_live->toggle = settings.toggle;
	}
}

// Sets the input from code rather than from a host device. An analog field takes the number as a
// signed position; a digital one keeps just whether it is nonzero, so 1 and 0x80 have the same
// effect.
void ioport_field::set_value(ioport_value value)
{
	// Until the live state exists no field is known as analog, and the value goes to the digital
	// flag.
	if (m_live && m_live->analog)
		m_live->analog->set_value(s32(value));
	else
		m_digital_value = (value != 0);
	note_outside_change();
}

// Undoes set_value: an analog field drops the value it was given, a digital one reads as not
// pressed from this source.
void ioport_field::clear_value()
{
	if (m_live && m_live->analog)
		m_live->analog->clear_value();
	else
		m_digital_value = false;
	note_outside_change();
}

// Tells the live port's manager that an input was changed from outside. Without a live port or a
// manager there is nobody to tell, and the call does nothing.
void ioport_field::note_outside_change()
{
	if (m_port.has_live() && m_port.live().manager)
		m_port.live().manager->note_outside_change();
}


//**************************************************************************
//  PORTS
//**************************************************************************

ioport_port::ioport_port(device_t &owner, std::string tag)
	: m_device(owner)
	, m_tag(std::move(tag))
	, m_live(std::make_unique<ioport_port_live>(*this))
{
}

ioport_port::~ioport_port()
{
	// the live state refers to the fields
	m_live.reset();
	m_fields.clear();
}

ioport_manager &ioport_port::manager() const
{
	return m_device.machine().ioport();
}

running_machine &ioport_port::machine() const
{
	return m_device.machine();
}

// Returns the first field that shares at least one bit with the mask, whether or not its condition
// holds. A mask of 0 finds nothing.
ioport_field *ioport_port::field(ioport_value mask) const
{
	for (auto const &field : m_fields)
		if (field->mask() & mask)
			return field.get();
	return nullptr;
}

// Several fields may share bits under different conditions; this picks the first one whose
// condition holds now, so the answer can change while the machine runs.
ioport_field *ioport_port::first_active_field_for_mask(ioport_value mask) const
{
	for (auto const &field : m_fields)
		if ((field->mask() & mask) && field->enabled())
			return field.get();
	return nullptr;
}

// Takes ownership of the new field and places it among the others. The caller carries
// disallowedbits from one call to the next, which is how a duplicate within one batch of fields is
// noticed.
void ioport_port::insert_field(std::unique_ptr<ioport_field> &&newfield, ioport_value &disallowedbits, std::string &errorbuf)
{
	// an always-enabled field may not take bits another one holds already
	if (newfield->condition().none())
	{
		// The clash is reported, not refused: the new field still goes in and displaces the older
		// one below.
		if (newfield->mask() & disallowedbits)
			errorbuf += util::string_format("INPUT_TOKEN_FIELD specifies duplicate port bits (port=%s mask=%X)\n", m_tag, newfield->mask());
		// Fields with a condition neither check nor mark their bits, since sharing bits is what
		// alternatives are for.
		disallowedbits |= newfield->mask();
	}

	// earlier fields it overlaps go, unless both are alternatives under
	// different conditions
	std::erase_if(
			m_fields,
			[&newfield] (std::unique_ptr<ioport_field> const &field)
			{
				if (!(field->mask() & newfield->mask()))
					return false;
				// With different conditions on both sides the two are alternatives and stay
				// together. If either is unconditional, or the conditions are equal, both could be
				// enabled at once on the same bits, so the older one goes.
				return field->condition().none() || newfield->condition().none() || (field->condition() == newfield->condition());
			});

	// ordered by the lowest bit of each mask
	ioport_value const lowbit = newfield->mask() & (~newfield->mask() + 1);
	auto const position = std::find_if(
			m_fields.begin(),
			m_fields.end(),
			[lowbit] (std::unique_ptr<ioport_field> const &field) { return field->mask() > lowbit; });
	m_fields.insert(position, std::move(newfield));
}

// Rebuilds m_fields in declaration order through insert_field, which settles the overlaps. It
// works on a detached list because insert_field removes from and adds to m_fields itself.
void ioport_port::collapse_fields(std::string &errorbuf)
{
	std::vector<std::unique_ptr<ioport_field>> detached;
	detached.swap(m_fields);

	// fields added by a later modification of the port replace what they
	// overlap instead of counting as duplicates
	ioport_value disallowedbits = 0;
	int lastmodcount = -1;
	for (auto &field : detached)
	{
		// A new modification count starts a new batch. If a field on bit 0x01 has count 0 and a
		// later one on the same bit has count 1, the bits taken so far are forgotten and the
		// second replaces the first without an error.
		if (field->modcount() != lastmodcount)
			disallowedbits = 0;
		// Has to be read before the field is moved away in the next statement.
		lastmodcount = field->modcount();
		insert_field(std::move(field), disallowedbits, errorbuf);
	}
}

// Fields under a condition are left out, as their share depends on another port's current value.
ioport_value ioport_port::default_value() const
{
	ioport_value result = 0;
	for (auto const &field : m_fields)
		if (field->condition().none())
			result |= field->defvalue();
	return result;
}

// Runs the device's port definition, if it has one, and then settles the fields. Ports collected
// earlier from other devices pass through collapse_fields again, which is harmless to those
// without overlaps.
void ioport_list::collect_device_ports(device_t &device, std::string &errorbuf)
{
	ioport_constructor const constructor = device.input_port_definition();
	if (!constructor)
		return;

	// The buffer holds the errors of this device alone, so the caller has to take the text before
	// collecting the next one. A device without a definition leaves it unchanged.
	errorbuf.clear();
	constructor(device, *this, errorbuf);
	for (auto &port : *this)
		port.second->collapse_fields(errorbuf);
}


//**************************************************************************
//  PORT DEFINITIONS
//**************************************************************************

port_definition_builder::port_definition_builder(device_t &owner, ioport_list &portlist, std::string &errorbuf)
	: m_owner(owner)
	, m_portlist(portlist)
	, m_errorbuf(errorbuf)
{
}

// Numbers start at 1, so 1 gives "Off" and 3 gives "No"; 0 and numbers past the table give null.
char const *port_definition_builder::builtin_string(unsigned index)
{
	return (index >= 1 && index <= INPUT_STRING_COUNT) ? s_builtin_strings[index - 1] : nullptr;
}

// A name is either a real text or a small number carried in the pointer. Values from 1 to
// INPUT_STRING_COUNT select a built-in text, which relies on no real string lying at such a low
// address.
char const *port_definition_builder::builtin_string_or_token(char const *name)
{
	std::uintptr_t const value = reinterpret_cast<std::uintptr_t>(name);
	if (value == 0)
		return nullptr;
	if (value <= INPUT_STRING_COUNT)
		return s_builtin_strings[value - 1];
	return name;
}

// Starts a new port and makes it the target of the calls that follow. Field calls throw until
// alloc_field has been called, since no field is current yet.
port_definition_builder &port_definition_builder::begin_port(char const *tag)
{
	std::string fulltag = m_owner.expand_subtag(tag ? tag : "");
	// A port may be declared once; changing an existing one goes through select_port_to_modify.
	if (m_portlist.find(fulltag) != m_portlist.end())
		throw tag_add_exception(fulltag);

	auto port = std::make_unique<ioport_port>(m_owner, fulltag);
	// The plain pointer is taken before the owner moves into the list. Moving a unique_ptr does
	// not move the port, so it stays valid.
	m_curport = port.get();
	m_portlist.emplace(std::move(fulltag), std::move(port));
	m_curfield = nullptr;
	m_cursetting = nullptr;
	return *this;
}

port_definition_builder &port_definition_builder::select_port_to_modify(char const *tag)
{
	std::string const fulltag = m_owner.expand_subtag(tag ? tag : "");
	auto const found = m_portlist.find(fulltag);
	if (found == m_portlist.end())
		throw emu_fatalerror("Requested to modify nonexistent port '%s'", fulltag);

	m_curport = found->second.get();
	// Fields allocated from here on copy the raised count, by which collapse_fields knows them as
	// replacements rather than duplicates.
	++m_curport->m_modcount;
	m_curfield = nullptr;
	m_cursetting = nullptr;
	return *this;
}

port_definition_builder &port_definition_builder::alloc_field(ioport_type type, ioport_value defval, ioport_value mask, char const *name)
{
	if (!m_curport)
		throw emu_fatalerror("alloc_field called with no active port (mask=%X defval=%X)\n", mask, defval);

	// Unused and unknown bits stay out of the port's active mask.
	if (type != IPT_UNUSED && type != IPT_UNKNOWN)
		m_curport->m_active |= mask;
	// Appended without a check for overlaps; collapse_fields sorts those out once the whole
	// definition has run.
	m_curport->m_fields.emplace_back(std::make_unique<ioport_field>(*m_curport, type, defval, mask, name));
	m_curfield = m_curport->m_fields.back().get();
	// Conditions that follow belong to the new field until it gets a setting.
	m_cursetting = nullptr;
	return *this;
}

// Builds the field and its two settings in one call. The default state is the one named Off: mask
// 0x04 with default 0x04 gives Off the value 0x04 and On the value 0, and default 0 swaps the
// values.
port_definition_builder &port_definition_builder::add_onoff_dipswitch(char const *name, ioport_value defval, ioport_value mask, char const *location)
{
	alloc_field(IPT_DIPSWITCH, defval, mask, name);
	if (location)
		m_curfield->parse_dip_locations(location, m_errorbuf);
	alloc_setting(defval & mask, input_string_token(INPUT_STRING_Off));
	alloc_setting(mask & ~defval, input_string_token(INPUT_STRING_On));
	// A condition given after this call should apply to the whole switch, not to its On setting.
	m_cursetting = nullptr;
	return *this;
}

port_definition_builder &port_definition_builder::alloc_setting(ioport_value value, char const *name)
{
	// Resolved first because the exception text below prints it, and a number in the pointer could
	// not be printed as a string.
	char const *const text = builtin_string_or_token(name);
	if (!m_curfield)
		throw emu_fatalerror("alloc_setting called with no active field (value=%X name=%s)\n", value, text ? text : "");

	m_curfield->m_settings.emplace_back(*m_curfield, value & m_curfield->mask(), text);
	// Taken anew after each addition, so it points at the newest setting even if the container has
	// moved its elements.
	m_cursetting = &m_curfield->m_settings.back();
	return *this;
}

port_definition_builder &port_definition_builder::set_field_condition(int kind, char const *tag, ioport_value mask, ioport_value value)
{
	// The most recent item gets the condition: the current setting if there is one, otherwise the
	// field itself.
	ioport_condition &target = m_cursetting ? m_cursetting->condition() : require_field("set_field_condition").condition();
	target.set(kind, tag, mask, value);
	return *this;
}

// Each call fills the first free slot with up to two codes, so the order of the calls gives the
// slot index that keyboard_codes and key_name take.
port_definition_builder &port_definition_builder::add_field_char(std::initializer_list<char32_t> chars)
{
	ioport_field &field = require_field("add_field_char");
	for (ioport_field::char_slot &slot : field.m_chars)
	{
		// A zero first code marks a free slot, which is why a declared character has to begin with
		// a nonzero code.
		if (slot[0] == 0)
		{
			auto it = chars.begin();
			slot[0] = (it != chars.end()) ? *it++ : 0;
			slot[1] = (it != chars.end()) ? *it : 0;
			return *this;
		}
	}

	std::string codes;
	char const *separator = "";
	for (char32_t ch : chars)
	{
		codes += util::string_format("%s%d", separator, int(ch));
		separator = ",";
	}
	throw emu_fatalerror("PORT_CHAR(%s) could not be added - maximum amount exceeded\n", codes);
}

// Repeated calls for one kind join their codes with "or", so each of them works the input by
// itself. A kind outside the three is ignored.
port_definition_builder &port_definition_builder::add_field_code(int kind, input_code code)
{
	ioport_field &field = require_field("add_field_code");
	if (kind >= SEQ_TYPE_STANDARD && kind < SEQ_TYPE_TOTAL)
		field.m_seq[kind].add_code_with_or(code);
	return *this;
}

// Unlike most setters this one uses the field's mask, to compare the number of locations with the
// number of bits. Errors in the text are collected, not thrown.
port_definition_builder &port_definition_builder::field_set_diplocation(char const *location)
{
	require_field("field_set_diplocation").parse_dip_locations(location, m_errorbuf);
	return *this;
}

port_definition_builder &port_definition_builder::field_set_crosshair(crosshair_axis_t axis, float scale, float offset, float altaxis)
{
	ioport_field &field = require_field("field_set_crosshair");
	field.m_crosshair_axis = axis;
	field.m_crosshair_scale = scale;
	field.m_crosshair_offset = offset;
	field.m_crosshair_altaxis = altaxis;
	return *this;
}

port_definition_builder &port_definition_builder::field_set_crossmapper(ioport_field_crossmap_delegate mapper)
{
	ioport_field &field = require_field("field_set_crossmapper");
	field.m_crosshair_mapper = std::move(mapper);
	// A mapper that names no device is bound to the one whose ports are being built, like the read
	// and write functions below.
	if (!field.m_crosshair_mapper.base_device())
		field.m_crosshair_mapper.set_tag_reference(m_owner);
	return *this;
}

port_definition_builder &port_definition_builder::field_set_full_turn_count(u16 count)
{
	require_field("field_set_full_turn_count").m_full_turn_count = count;
	return *this;
}

// Keeps just the pointer, so the table must live as long as the field does.
port_definition_builder &port_definition_builder::field_set_remap_table(ioport_value const *table)
{
	require_field("field_set_remap_table").m_remap_table = table;
	return *this;
}

port_definition_builder &port_definition_builder::field_set_dynamic_read(ioport_field_read_delegate read)
{
	ioport_field &field = require_field("field_set_dynamic_read");
	field.m_read = std::move(read);
	if (!field.m_read.base_device())
		field.m_read.set_tag_reference(m_owner);
	return *this;
}

// The parameter is stored beside the function, so one function can serve several fields and tell
// them apart.
port_definition_builder &port_definition_builder::field_set_dynamic_write(ioport_field_write_delegate write, u32 param)
{
	ioport_field &field = require_field("field_set_dynamic_write");
	field.m_write = std::move(write);
	field.m_write_param = param;
	if (!field.m_write.base_device())
		field.m_write.set_tag_reference(m_owner);
	return *this;
}

// Replaces the name given to alloc_field, and accepts a built-in text number as well.
port_definition_builder &port_definition_builder::field_set_name(char const *name)
{
	require_field("field_set_name").m_name = builtin_string_or_token(name);
	return *this;
}

// The index counts from 0 for the first player. Together with the type it selects the row that
// supplies the default sequences, the group and the fallback name.
port_definition_builder &port_definition_builder::field_set_player(u8 player)
{
	require_field("field_set_player").m_player = player;
	return *this;
}

// Flags are added to those already set, such as the toggle flag of a switch, and cannot be removed
// this way.
port_definition_builder &port_definition_builder::field_add_flags(u32 flags)
{
	require_field("field_add_flags").m_flags |= flags;
	return *this;
}

port_definition_builder &port_definition_builder::field_set_impulse(u8 impulse)
{
	require_field("field_set_impulse").m_impulse = impulse;
	return *this;
}

// Replaces the initial maximum, which is the field's whole mask. The bounds are stored as given,
// without being masked.
port_definition_builder &port_definition_builder::field_set_min_max(ioport_value minval, ioport_value maxval)
{
	ioport_field &field = require_field("field_set_min_max");
	field.m_min = minval;
	field.m_max = maxval;
	return *this;
}

port_definition_builder &port_definition_builder::field_set_sensitivity(s32 sensitivity)
{
	require_field("field_set_sensitivity").m_sensitivity = sensitivity;
	return *this;
}

port_definition_builder &port_definition_builder::field_set_delta(s32 delta)
{
	require_field("field_set_delta").m_delta = delta;
	return *this;
}

port_definition_builder &port_definition_builder::field_set_centerdelta(s32 delta)
{
	require_field("field_set_centerdelta").m_centerdelta = delta;
	return *this;
}

port_definition_builder &port_definition_builder::field_set_way(u8 way)
{
	require_field("field_set_way").m_way = way;
	return *this;
}

// The gate for calls that act on the current field. Throwing with the operation's name points at a
// definition that sets an attribute before declaring a field.
ioport_field &port_definition_builder::require_field(char const *operation) const
{
	if (!m_curfield)
		throw emu_fatalerror("%s called with no active field\n", operation);
	return *m_curfield;
}


//**************************************************************************
//  PORT MANAGER
//**************************************************************************

//**************************************************************************
//  INPUT TYPES
//**************************************************************************

void ioport_manager::build_type_table()
{
	// the core rows, as the host layer wants them, with their defaults
	// current and each (type, player) entered in the lookup
	m_typelist.clear();
	// The host layer may change the list afterwards, so the lookup is filled last. It holds
	// pointers into m_typelist, which must not grow or shrink from then on without a new build.
	build_core_type_table(m_typelist);
	if (osd_interface *const osd = m_machine.osd_layer())
		osd->adjust_input_type_list(m_typelist);

	// Pointers from an earlier build would refer to rows that were cleared above.
	for (auto &row : m_type_to_entry)
		row.fill(nullptr);
	for (input_type_entry &entry : m_typelist)
	{
		entry.restore_default_seq();
		// A row outside the lookup's range stays in the list, where its token can still be found,
		// but type_entry does not return it. Of two rows with the same type and player the later
		// one wins.
		if (entry.type() >= 0 && entry.type() < int(IPT_COUNT) && entry.player() < MAX_PLAYERS)
			m_type_to_entry[entry.type()][entry.player()] = &entry;
	}
}

input_type_entry *ioport_manager::type_entry(int type, int player) const
{
	// a pair outside the lookup, such as one read from a configuration
	// file, has no row
	if (type < 0 || type >= int(IPT_COUNT) || player < 0 || player >= MAX_PLAYERS)
		return nullptr;
	return m_type_to_entry[type][player];
}

// Writes a pair that has no row as "TYPE_OTHER(5,1)", a form token_to_input_type reads back to the
// same pair.
std::string ioport_manager::input_type_to_token(int type, int player) const
{
	if (input_type_entry const *const entry = type_entry(type, player))
		return entry->token();
	return util::string_format("TYPE_OTHER(%d,%d)", type, player);
}

// Sets player on every path. The numeric form is tried first, then the table, and a token that
// matches neither gives IPT_UNKNOWN with player 0.
ioport_type ioport_manager::token_to_input_type(std::string_view token, int &player) const
{
	// "TYPE_OTHER(type,player)" names a pair without a row
	auto parse_int = [] (std::string_view &text, int &value)
	{
		while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
			text.remove_prefix(1);
		bool negative = false;
		if (!text.empty() && (text.front() == '+' || text.front() == '-'))
		{
			negative = text.front() == '-';
			text.remove_prefix(1);
		}
		if (text.empty() || text.front() < '0' || text.front() > '9')
			return false;
		s64 result = 0;
		while (!text.empty() && text.front() >= '0' && text.front() <= '9')
		{
			// Held at 2^31 after each digit, so a long number cannot overflow the 64-bit sum. That
			// limit is just large enough for the smallest int once negated; a positive one is
			// clamped to the largest int below.
			result = std::min<s64>(result * 10 + (text.front() - '0'), s64(1) << 31);
			text.remove_prefix(1);
		}
		result = negative ? -result : result;
		value = int(std::clamp<s64>(result, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
		return true;
	};
	std::string_view const prefix = "TYPE_OTHER(";
	if (token.substr(0, prefix.size()) == prefix)
	{
		std::string_view rest = token.substr(prefix.size());
		int type, which;
		// Reads the type and needs a comma after it. Text that does not fit the form falls through
		// to the search of the table.
		if (parse_int(rest, type) && !rest.empty() && rest.front() == ',')
		{
			rest.remove_prefix(1);
			if (parse_int(rest, which))
			{
				player = which;
				return ioport_type(type);
			}
		}
	}

	for (input_type_entry const &entry : m_typelist)
	{
		if (token == entry.token())
		{
			player = entry.player();
			return ioport_type(entry.type());
		}
	}

	player = 0;
	return IPT_UNKNOWN;
}

// IPG_INVALID tells a pair without a row from one in a real group; type_class depends on that
// difference.
int ioport_manager::type_group(int type, int player) const
{
	input_type_entry const *const entry = type_entry(type, player);
	return entry ? entry->group() : IPG_INVALID;
}

std::string ioport_manager::type_name(int type, int player) const
{
	if (input_type_entry const *const entry = type_entry(type, player))
	{
		std::string name = entry->name();
		if (!name.empty())
			return name;
	}
	return lang_translate_in_context("input-name", "???");
}

// Tests the standard sequence as it is currently assigned. A pair without a row has the empty
// sequence.
bool ioport_manager::type_pressed(int type, int player)
{
	return m_machine.input().seq_pressed(type_seq(type, player, SEQ_TYPE_STANDARD));
}

osd::input_seq const &ioport_manager::type_seq(int type, int player, int kind) const
{
	static osd::input_seq const empty;
	input_type_entry const *const entry = type_entry(type, player);
	if (!entry || kind < 0 || kind >= SEQ_TYPE_TOTAL)
		return empty;
	return entry->seq(kind);
}

// Reassigns a type's input for one player. Fields that declare no sequence and have no override
// follow at once, as they read the row on each query.
void ioport_manager::set_type_seq(int type, int player, int kind, osd::input_seq const &seq)
{
	note_outside_change();
	input_type_entry *const entry = type_entry(type, player);
	if (!entry || kind < 0 || kind >= SEQ_TYPE_TOTAL)
		return;

	// Going back to the default copies the default sequence and empties the configuration text,
	// which marks the row as not changed by the user.
	if (seq.is_default())
	{
		entry->seq(kind) = entry->defseq(kind);
		entry->cfg(kind).clear();
	}
	else
	{
		entry->seq(kind) = seq;
		// An empty sequence is written as "NONE", because an empty text already stands for the
		// default.
		entry->cfg(kind) = seq.empty() ? std::string("NONE") : m_machine.input().seq_to_tokens(seq);
	}
}
