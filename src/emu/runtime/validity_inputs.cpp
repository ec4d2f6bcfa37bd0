// The validity checker: input ports.  The ports are built exactly as a
// running machine builds them, then their tags, fields, analog settings,
// DIP switch settings, conditions and keyboard characters are checked.

#include "runtime/validity.h"
#include "runtime/validity_internal.h"

#include "device/device.h"
#include "input/ioport.h"
#include "osdprint.h"
#include "strformat.h"

#include "unicode.h"

#include <bit>
#include <cstring>

namespace {

// port tags may use upper case and '-', unlike device tags
constexpr char VALID_PORT_TAG_CHARS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.:^$";

// The test covers the block of builtin strings from 9C_1C to 1C_9C, both ends included, and relies
// on the coinage strings lying together in the enumeration. Its result also guards the write into
// coinage_used in check_dip_settings, whose last element is 1C_9C.
bool is_coinage(int index)
{
	return (index >= int(INPUT_STRING_9C_1C)) && (index <= int(INPUT_STRING_1C_9C));
}

// This is a range over enumerator values with IPT_POSITIONAL_V as its upper end, so it overlaps
// is_positional. That is why check_analog_field asks is_positional first.
bool is_absolute_analog(ioport_type type)
{
	return (type >= IPT_AD_STICK_X) && (type <= IPT_POSITIONAL_V);
}

bool is_positional(ioport_type type)
{
	return (type == IPT_POSITIONAL) || (type == IPT_POSITIONAL_V);
}

} // anonymous namespace


void validity_checker::check_input_ports(device_t &root)
{
	check_device_ports(root, 0);
}

// Checks the ports of one device, then recurses into its children. The root has depth 0; a device
// at depth 255 is still checked, but its children are not visited. m_port_tags is not emptied
// between devices, so a tag also clashes with one collected from a device visited earlier in the
// walk.
void validity_checker::check_device_ports(device_t &device, int depth)
{
	if (device.input_port_definition())
	{
		m_current_device = &device;

		ioport_list portlist;
		std::string errors;
		portlist.collect_device_ports(device, errors);
		if (!errors.empty())
			osd_print_error("I/O port error during construction:\n%s\n", errors);

		// The tags are entered before the first field is looked at, so that a condition can name a
		// port that comes later in the same list.
		for (auto const &port : portlist)
		{
			if (!m_port_tags.emplace(port.first).second)
				osd_print_error("Multiple I/O ports with the same tag '%s' defined\n", port.first);
		}

		for (auto const &port : portlist)
		{
			// m_current_port borrows the characters of a key owned by portlist. It is cleared at
			// the end of each pass and so does not outlive the list.
			m_current_port = port.first.c_str();

			for (char const ch : port.first)
			{
				if (ch == ' ')
				{
					osd_print_error("Tag '%s' contains spaces\n", port.first);
					break;
				}
				// strchr also matches the terminating zero of the list of valid characters, so a
				// zero character inside the tag has to be caught separately. The scan stops at the
				// first bad character, which limits a tag to one message.
				if (!ch || !std::strchr(VALID_PORT_TAG_CHARS, ch))
				{
					osd_print_error("Tag '%s' contains invalid character '%c'\n", port.first, ch);
					break;
				}
			}

			for (auto const &fieldptr : port.second->fields())
			{
				ioport_field const &field = *fieldptr;
				ioport_type const type = field.type();
				char const *const name = field.specific_name();

				if (field.is_analog())
					check_analog_field(field);
				if (type == IPT_INVALID)
					osd_print_error("Field has an invalid type (0); use IPT_OTHER instead\n");
				if (type == IPT_SPECIAL)
					osd_print_error("Field has an invalid type IPT_SPECIAL\n");
				if (type == IPT_DIPSWITCH)
				{
					if (!name)
						osd_print_error("DIP switch has no specific name\n");
					check_dip_settings(field);
				}
				if ((type == IPT_CONFIG) && !name)
					osd_print_error("Config switch has no specific name\n");

				if (name)
				{
					// The empty case has to be tested first, because for "" the index strlen(name)
					// - 1 would wrap around and read outside the string.
					if (!*name)
						osd_print_error("Field name is an empty string\n");
					else if (name[std::strlen(name) - 1] == ' ')
						osd_print_error("Field '%s' has trailing spaces\n", name);
					if (!utf8_text_is_valid(name))
						osd_print_error("Field '%s' has invalid characters\n", name);
				}

				if (!field.condition().none())
					check_condition(field.condition(), device);
				for (ioport_setting const &setting : field.settings())
					if (!setting.condition().none())
						check_condition(setting.condition(), device);

				for (unsigned slot = 0; slot < ioport_field::CHAR_SLOTS; ++slot)
				{
					for (char32_t const ch : field.keyboard_codes(slot))
					{
						if (!unicode_char_is_valid(ch))
							osd_print_error("Field '%s' has non-character U+%04X in PORT_CHAR(%d)\n", name ? name : "", u32(ch), int(slot));
					}
				}
			}

			m_current_port = nullptr;
		}

		m_current_device = nullptr;
	}

	if (depth < VALIDITY_MAX_DEPTH)
		for (device_t *child = device.first_child(); child; child = child->next())
			check_device_ports(*child, depth + 1);
}

// The tag is expanded relative to the device that owns the field, so the same short tag can mean
// different ports on different devices. Only ports collected so far are known: those of this
// device and of devices visited before it.
void validity_checker::check_condition(ioport_condition const &condition, device_t &device) const
{
	char const *const tag = condition.tag() ? condition.tag() : "";
	if (m_port_tags.find(device.expand_subtag(tag)) == m_port_tags.end())
		osd_print_error("Condition referencing non-existent ioport tag '%s'\n", tag);
}

void validity_checker::check_analog_field(ioport_field const &field) const
{
	ioport_type const type = field.type();
	ioport_value const mask = field.mask();
	ioport_value const defvalue = field.defvalue();
	ioport_value const minval = field.minval();
	ioport_value const maxval = field.maxval();

	if (field.sensitivity() == 0)
		osd_print_error("Analog port with zero sensitivity\n");

	if (defvalue & ~mask)
		osd_print_error("Analog port with a default value (%X) out of the bitmask range (%X)\n", defvalue, mask);

	// Positional ports are judged by size alone: maxval is a count of positions here, not a
	// largest value. With mask 0x70 the shift is 4 and 0x7 + 1 gives 8 positions, so a maxval of 8
	// passes and 9 is reported. A mask of 0 counts as one position.
	if (is_positional(type))
	{
		// the number of positions the mask can hold; taken wide so that a
		// full mask does not wrap to 0
		int const shift = mask ? std::countr_zero(mask) : 0;
		if ((u64(mask >> shift) + 1) < u64(maxval))
			osd_print_error("Analog port with a positional port size bigger then the mask size\n");
	}
	else if (is_absolute_analog(type))
	{
		// The stored values are read as signed 32-bit numbers and then widened, so that negating
		// the smallest one below cannot overflow.
		s64 const minimum = s32(minval);
		s64 const maximum = s32(maxval);
		s64 value = s32(defvalue);

		// a reversed range runs from minus the minimum to the maximum
		bool in_range;
		if (minimum <= maximum)
		{
			in_range = (value >= minimum) && (value <= maximum);
		}
		else
		{
			// With minimum 100, maximum 20 and default 60, the default lies above the maximum and
			// becomes -60, which is inside -100 to 20. A default of 10 is not above the maximum
			// and is compared as it stands.
			if (value > maximum)
				value = -value;
			in_range = (value >= -minimum) && (value <= maximum);
		}
		if (!in_range)
			osd_print_error("Analog port with a default value (%X) out of PORT_MINMAX range (%X-%X)\n", defvalue, minval, maxval);

		if ((minval & ~mask) || (maxval & ~mask))
			osd_print_error("Analog port with a PORT_MINMAX (%X-%X) value out of the bitmask range (%X)\n", minval, maxval, mask);
		if (field.analog_reset())
			osd_print_error("Absolute analog port using PORT_RESET\n");
		if (field.analog_wraps())
			osd_print_error("Absolute analog port using PORT_WRAPS\n");
	}
	else
	{
		// A relative port has no range of its own, so the values expected here are the ones that
		// span the whole mask: minimum 0 and maximum equal to the mask.
		if ((minval != 0) || (maxval != mask))
			osd_print_error("Relative port using PORT_MINMAX\n");
		if (defvalue != 0)
			osd_print_error("Relative port using non-0 default value\n");
		if (field.analog_wraps())
			osd_print_error("Absolute analog port using PORT_WRAPS\n");
	}
}

// Walks the settings once, comparing each with its successor, so the order rules concern
// neighbours and not the list as a whole. A field without settings passes silently.
void validity_checker::check_dip_settings(ioport_field const &field)
{
	std::vector<ioport_setting> const &settings = field.settings();
	if (settings.empty())
		return;

	char const *const field_name = field.specific_name() ? field.specific_name() : "";
	bool const demo_sounds = field.specific_name() == port_definition_builder::builtin_string(INPUT_STRING_Demo_Sounds);
	bool const flip_screen = field.specific_name() == port_definition_builder::builtin_string(INPUT_STRING_Flip_Screen);

	// Indexed directly by builtin string number, hence one element more than the highest coinage
	// index.
	bool coinage_used[INPUT_STRING_1C_9C + 1] = { false };
	bool coin_error = false;

	for (std::size_t index = 0; index < settings.size(); ++index)
	{
		ioport_setting const &setting = settings[index];
		char const *const setting_name = setting.name() ? setting.name() : "";
		int const strindex = builtin_string_index(setting.name(), false);

		if (is_coinage(strindex))
			coinage_used[strindex] = true;

		if (demo_sounds)
		{
			// The setting named On is the one whose value must equal the field's default; a switch
			// that has no On setting does not trigger this message.
			if ((strindex == INPUT_STRING_On) && (setting.value() != field.defvalue()))
				osd_print_error("Demo Sounds must default to On\n");
			if ((strindex == INPUT_STRING_No) || (strindex == INPUT_STRING_Yes))
				osd_print_error("Demo Sounds option must be Off/On, not %s\n", setting_name);
		}
		if (flip_screen && ((strindex == INPUT_STRING_No) || (strindex == INPUT_STRING_Yes)))
			osd_print_error("Flip Screen option must be Off/On, not %s\n", setting_name);

		if ((index + 1) < settings.size())
		{
			ioport_setting const &next = settings[index + 1];
			// The lookup of the successor is quiet because the next pass looks the same name up
			// again with messages enabled; otherwise its message would appear twice.
			int const next_index = builtin_string_index(next.name(), true);
			// These tests form one chain, so a pair yields at most one message. Coinage must
			// strictly rise in enumeration order: 1C_9C followed by 9C_1C is reported, and so is
			// the same coinage twice. Pairs with different conditions are exempt from the coinage
			// test.
			if ((strindex == INPUT_STRING_On) && (next_index == INPUT_STRING_Off))
				osd_print_error("%s option must have Off/On options in the order: Off, On\n", field_name);
			else if ((strindex == INPUT_STRING_Yes) && (next_index == INPUT_STRING_No))
				osd_print_error("%s option must have Yes/No options in the order: No, Yes\n", field_name);
			else if ((strindex == INPUT_STRING_Cocktail) && (next_index == INPUT_STRING_Upright))
				osd_print_error("%s option must have Upright/Cocktail options in the order: Upright, Cocktail\n", field_name);
			else if (is_coinage(strindex) && is_coinage(next_index) && (strindex >= next_index) && (setting.condition() == next.condition()))
			{
				osd_print_error("%s option has unsorted coinage %s > %s\n", field_name, setting_name, next.name() ? next.name() : "");
				coin_error = true;
			}
		}
	}

	// the order is a hint for whoever fixes the definition, not a finding
	if (coin_error)
	{
		write_to_next_output("   Note proper coin sort order should be:\n");
		// Walking the enumeration gives the sorted order directly, and a coinage used by several
		// settings is listed once.
		for (int index = INPUT_STRING_9C_1C; index <= int(INPUT_STRING_1C_9C); ++index)
			if (coinage_used[index])
				write_to_next_output(util::string_format("      %s\n", port_definition_builder::builtin_string(index)));
	}
}

// Maps a setting's text to its builtin string number. Both a null text and an unknown one give 0,
// so callers can compare the result with the constants they need without a separate test.
int validity_checker::builtin_string_index(char const *text, bool quiet) const
{
	if (!text)
		return 0;
	auto const found = m_builtin_strings.find(text);
	if (found == m_builtin_strings.end())
		return 0;
	if (!quiet && (port_definition_builder::builtin_string(found->second) != text))
		osd_print_error("Must use DEF_STR( %s )\n", text);
	return found->second;
}
