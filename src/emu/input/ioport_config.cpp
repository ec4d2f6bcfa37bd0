// The "input" section of the configuration files: the sequences of the
// input types (every system's defaults), the running system's fields
// (sequences, values, toggles and analog settings), host device mappings,
// code remappings, keyboard enables and the entries of slot cards that are
// not plugged in.  Only what differs from the start is written.

#include "input/ioport.h"

#include "input/input.h"
#include "input/natkeyboard.h"

#include "device/device.h"
#include "device/dislot.h"
#include "runtime/config.h"
#include "runtime/machine.h"
#include "strformat.h"
#include "xmlfile.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// Indexed by sequence kind, so the order of the names has to follow the SEQ_TYPE_ values. Loading
// looks names up here without regard to case, and saving writes them exactly as spelled, so a
// changed spelling would orphan the sequences in existing files.
char const *const s_seqtypestrings[SEQ_TYPE_TOTAL] = { "standard", "increment", "decrement" };

bool equal_nocase(std::string_view a, std::string_view b)
{
	// The four-iterator form of std::equal returns false for different lengths instead of reading
	// past the shorter text. The cast to u8 matters because std::tolower is undefined for negative
	// char values.
	return std::equal(a.begin(), a.end(), b.begin(), b.end(), [] (char x, char y) { return std::tolower(u8(x)) == std::tolower(u8(y)); });
}

// integer attributes are 32-bit values; anything else keeps its low bits
ioport_value attribute_u32(xml_tree_node const &node, std::string_view name, ioport_value defvalue)
{
	// Going through u64 makes the narrowing wrap instead of clamp: 0x1000000ff becomes 0xff, and
	// -1 becomes a value with all bits set. Masks and port values are bit patterns, so the low
	// bits are what counts.
	return ioport_value(u64(node.attribute_as_integer(name, s64(defvalue))));
}

// Analog settings are quantities, not bit patterns, so an out-of-range number saturates here where
// attribute_u32 would wrap: 3000000000 is read as 2147483647 and keeps its sign.
s32 attribute_s32(xml_tree_node const &node, std::string_view name, s32 defvalue)
{
	s64 const value = node.attribute_as_integer(name, defvalue);
	return s32(std::clamp<s64>(value, std::numeric_limits<s32>::min(), std::numeric_limits<s32>::max()));
}

} // anonymous namespace


//**************************************************************************
//  LOADING
//**************************************************************************

void ioport_manager::load_config(config_pass cfg_type, config_match cfg_level, xml_tree_node const *parentnode)
{
	// sequences and settings may change in any pass
	note_outside_change();

	// the final pass makes the ports readable and gives them their values
	if (cfg_type == config_pass::FINAL)
	{
		// Set before frame_update, so that the ports already count as readable while that update
		// runs.
		m_safe_to_read = true;
		frame_update();
	}
	// Tested only after the final-pass work, so the ports become readable even when the
	// configuration has no input section.
	if (!parentnode)
		return;

	input_manager &input = m_machine.input();
	if (cfg_type == config_pass::CONTROLLER)
	{
		// Done before the port entries are read: remaps rewrite the sequences already in the type
		// list, while a sequence given explicitly by a port entry of the same file is stored
		// afterwards and is not remapped.
		load_remap_table(*parentnode);

		// host devices moved to the indexes the file names; the first entry
		// of a device id wins
		std::map<std::string, std::string> mapping;
		for (xml_tree_node const *node = parentnode->first_child_named("mapdevice"); node; node = node->next_sibling_named("mapdevice"))
		{
			char const *const devicename = node->attribute_text("device");
			char const *const controllername = node->attribute_text("controller");
			if (devicename && controllername)
				mapping.emplace(devicename, controllername);
		}
		if (!mapping.empty())
			input.apply_device_mapping(mapping);
	}

	for (xml_tree_node const *portnode = parentnode->first_child_named("port"); portnode; portnode = portnode->next_sibling_named("port"))
	{
		int player;
		int const type = token_to_input_type(portnode->attribute_text("type", ""), player);

		// kinds not given keep a first code of 0
		osd::input_seq newseq[SEQ_TYPE_TOTAL];
		std::string text[SEQ_TYPE_TOTAL];
		for (osd::input_seq &seq : newseq)
			seq = osd::input_seq{ input_code() };
		for (xml_tree_node const *seqnode = portnode->first_child_named("newseq"); seqnode; seqnode = seqnode->next_sibling_named("newseq"))
		{
			std::string_view const kindname = seqnode->attribute_text("type", "");
			int kind = -1;
			// A kind name that matches nothing leaves kind at -1 and the entry is skipped below.
			// When the same kind is given twice, the later usable text replaces the earlier one.
			for (int which = SEQ_TYPE_STANDARD; which < SEQ_TYPE_TOTAL; ++which)
				if (equal_nocase(kindname, s_seqtypestrings[which]))
					kind = which;
			std::string const &value = seqnode->get_value();
			// An empty text leaves the kind marked as not given, which is different from NONE:
			// that one resets the sequence to empty and so deliberately removes the assignment.
			if (kind < 0 || value.empty())
				continue;

			if (value == "NONE")
				newseq[kind].reset();
			else
				newseq[kind] = input.seq_from_tokens(value);
			// The text is kept exactly as read because saving writes this text back rather than
			// converting the sequence. Controller files leave it blank, so their assignments are
			// not copied into the saved configuration.
			if (cfg_type != config_pass::CONTROLLER)
				text[kind] = value;
		}

		// System entries address one field of one port. Controller entries may do so too, except
		// at the default level, where they change the type list like the entries of the remaining
		// passes.
		if (cfg_type == config_pass::SYSTEM)
			load_system_config(*portnode, type, player, newseq, text);
		else if (cfg_type == config_pass::CONTROLLER && cfg_level != config_match::DEFAULT)
			load_controller_config(*portnode, type, player, newseq);
		else
			load_default_config(type, player, newseq, text);
	}

	// This has to follow the loop over the port entries, so that defseq takes in both the remaps
	// and the sequences those entries set.
	if (cfg_type == config_pass::CONTROLLER)
	{
		// saving compares against what the controller file set
		for (input_type_entry &entry : m_typelist)
			for (int kind = SEQ_TYPE_STANDARD; kind < SEQ_TYPE_TOTAL; ++kind)
				entry.defseq(kind) = entry.seq(kind);
	}
	else if (cfg_type == config_pass::SYSTEM)
	{
		load_keyboard_enables(*parentnode);
	}
}

// a loaded sequence applies when it was given and is empty or keeps a code
// once the codes of absent devices are removed
static bool input_seq_is_usable(input_manager &input, osd::input_seq const &seq)
{
	// The marker for a kind that was not given is tested first, because an empty sequence is a
	// valid request to clear the assignment and must be told apart from it.
	if (seq[0] == input_code())
		return false;
	if (seq.empty())
		return true;
	// The cleaned copy is used for the test only; callers store the sequence as loaded. A sequence
	// naming a key or an absent gamepad's button is therefore stored whole, while one naming only
	// that button leaves the current assignment alone.
	return !input.seq_clean(seq).empty();
}

// Collects the pairs first, then applies them in file order to the current sequences of the type
// list. Each pair works on the result of the one before: with A to B followed by B to C, a
// sequence using A ends up using C.
void ioport_manager::load_remap_table(xml_tree_node const &parentnode)
{
	input_manager &input = m_machine.input();
	std::vector<std::pair<input_code, input_code>> remaps;
	for (xml_tree_node const *node = parentnode.first_child_named("remap"); node; node = node->next_sibling_named("remap"))
	{
		input_code const oldcode = input.code_from_token(node->attribute_text("origcode", ""));
		input_code const newcode = input.code_from_token(node->attribute_text("newcode", ""));
		// A pair is dropped when either token comes out as the blank code, since replacing from or
		// to that code would disturb the marker used for sequences that were not given.
		if (oldcode != input_code() && newcode != input_code())
			remaps.emplace_back(oldcode, newcode);
	}

	for (auto const &[oldcode, newcode] : remaps)
		for (input_type_entry &entry : m_typelist)
			for (int kind = SEQ_TYPE_STANDARD; kind < SEQ_TYPE_TOTAL; ++kind)
				entry.seq(kind).replace_code(oldcode, newcode);
}

// Updates the first type list entry with this type and player and stops there. The result is false
// when no entry matches, in which case nothing has changed.
bool ioport_manager::load_default_config(int type, int player, osd::input_seq const (&newseq)[SEQ_TYPE_TOTAL], std::string const (&text)[SEQ_TYPE_TOTAL])
{
	input_manager &input = m_machine.input();
	for (input_type_entry &entry : m_typelist)
	{
		if (entry.type() != type || entry.player() != player)
			continue;
		for (int kind = SEQ_TYPE_STANDARD; kind < SEQ_TYPE_TOTAL; ++kind)
		{
			if (input_seq_is_usable(input, newseq[kind]))
				entry.seq(kind) = newseq[kind];
			// Stored even when the sequence was not usable, so an assignment for a device that is
			// absent now survives the next save. A kind that was not given stores an empty text,
			// which also drops an older one.
			entry.cfg(kind) = text[kind];
		}
		return true;
	}
	return false;
}

// Finds the field by the same identity that save_system_config writes: type, player, mask and the
// default value within the mask. With mask 0x10, a field default of 0xff matches a stored 0x10, as
// both reduce to 0x10. The port keeps ownership of the returned field; null means no match.
ioport_field *ioport_manager::find_config_field(ioport_port &port, int type, int player, ioport_value mask, ioport_value defvalue) const
{
	for (auto const &field : port.fields())
		if (int(field->type()) == type && field->player() == player && field->mask() == mask && (mask & field->defvalue()) == (mask & defvalue))
			return field.get();
	return nullptr;
}

void ioport_manager::load_controller_config(xml_tree_node const &portnode, int type, int player, osd::input_seq const (&newseq)[SEQ_TYPE_TOTAL])
{
	char const *const tag = portnode.attribute_text("tag");
	// Without a tag the entry concerns the input type as a whole and goes to the type list. The
	// blank texts keep it from being saved as a user setting.
	if (!tag)
	{
		std::string const none[SEQ_TYPE_TOTAL];
		load_default_config(type, player, newseq, none);
		return;
	}

	ioport_port *const port = this->port(tag);
	if (!port)
		return;
	ioport_value const mask = attribute_u32(portnode, "mask", 0);
	ioport_value const defvalue = attribute_u32(portnode, "defvalue", 0);
	// A mask of 0, which is also what a missing attribute gives, selects no bits and so cannot
	// identify a field.
	if (!mask)
		return;
	ioport_field *const field = find_config_field(*port, type, player, mask, defvalue);
	if (!field)
		return;

	// a controller file's sequences become the field's own defaults
	input_manager &input = m_machine.input();
	for (int kind = SEQ_TYPE_STANDARD; kind < SEQ_TYPE_TOTAL; ++kind)
	{
		if (input_seq_is_usable(input, newseq[kind]))
		{
			// Both copies are set: the live one takes effect now, and the field's own one is the
			// default it is based on. Kinds without a usable sequence keep what they had in both
			// places.
			field->live().seq[kind] = newseq[kind];
			field->m_seq[kind] = newseq[kind];
		}
	}

	if (!field->is_analog())
	{
		std::string_view const toggle = portnode.attribute_text("toggle", "");
		if (toggle == "yes")
		{
			// The live state and the field's flag change together, so the file's choice becomes
			// the field's own setting and not just a temporary one. Any text other than yes or no
			// leaves both untouched.
			field->live().toggle = true;
			field->m_flags |= ioport_field::FIELD_FLAG_TOGGLE;
		}
		else if (toggle == "no")
		{
			field->live().toggle = false;
			field->m_flags &= ~ioport_field::FIELD_FLAG_TOGGLE;
		}
	}
}

void ioport_manager::load_system_config(xml_tree_node const &portnode, int type, int player, osd::input_seq const (&newseq)[SEQ_TYPE_TOTAL], std::string const (&text)[SEQ_TYPE_TOTAL])
{
	char const *const tag = portnode.attribute_text("tag");
	ioport_value const mask = attribute_u32(portnode, "mask", 0);
	ioport_value const defvalue = attribute_u32(portnode, "defvalue", 0);
	if (!tag || !mask)
		return;

	ioport_port *const port = this->port(tag);
	if (!port)
	{
		// A tag without a port may belong to a card that is not plugged in at present, so the
		// entry gets a chance to be kept. An entry whose port exists but whose field does not
		// match is dropped below.
		load_deselected_card_config(portnode);
		return;
	}
	ioport_field *const field = find_config_field(*port, type, player, mask, defvalue);
	if (!field)
		return;

	input_manager &input = m_machine.input();
	ioport_field_live &live = field->live();
	for (int kind = SEQ_TYPE_STANDARD; kind < SEQ_TYPE_TOTAL; ++kind)
	{
		if (input_seq_is_usable(input, newseq[kind]))
			live.seq[kind] = newseq[kind];
		// The text is kept whether or not the sequence was applied, since save_system_config
		// decides from it what to write.
		live.cfg[kind] = text[kind];
	}

	if (!live.analog)
	{
		// A missing value attribute means the field's default, which matches saving: the attribute
		// is written only when the value differs. A missing toggle attribute instead leaves the
		// live state as it is.
		live.value = attribute_u32(portnode, "value", field->defvalue());
		std::string_view const toggle = portnode.attribute_text("toggle", "");
		if (toggle == "yes")
			live.toggle = true;
		else if (toggle == "no")
			live.toggle = false;
	}
	else
	{
		// a sensitivity below 1 would divide by zero: such values are ignored
		analog_field_state &analog = *live.analog;
		// Each missing attribute falls back to the field's own setting, so an entry that holds
		// only a sensitivity puts both deltas back to their defaults.
		analog.set_delta(attribute_s32(portnode, "keydelta", field->delta()));
		analog.set_centerdelta(attribute_s32(portnode, "centerdelta", field->centerdelta()));
		s32 const sensitivity = attribute_s32(portnode, "sensitivity", field->sensitivity());
		if (sensitivity >= 1)
			analog.set_sensitivity(sensitivity);
		std::string_view const reverse = portnode.attribute_text("reverse", "");
		if (reverse == "yes")
			analog.set_reverse(true);
		else if (reverse == "no")
			analog.set_reverse(false);
	}
}

// Keeps a copy of an entry whose device is missing if a slot could supply that device. For the tag
// ":slot:card:keys" the missing device is ":slot:card", and the search for an existing ancestor
// starts at ":slot".
void ioport_manager::load_deselected_card_config(xml_tree_node const &portnode)
{
	// the device the port would belong to
	std::string_view const tag = portnode.attribute_text("tag", "");
	std::size_t const lastcolon = tag.rfind(':');
	// A colon at position 0 only means that the port sits directly on the root device, which is
	// never an absent card.
	if (tag.empty() || lastcolon == std::string_view::npos || lastcolon == 0)
		return;
	std::string_view const prefix = tag.substr(0, lastcolon);
	device_t &root = m_machine.root_device();
	// When the device itself exists, the card is plugged in and simply has no such port, so the
	// entry is stale and is not kept.
	if (root.subdevice(prefix))
		return;

	// the nearest ancestor that exists: is it a slot that offers the card?
	std::size_t end = prefix.rfind(':');
	while (end != std::string_view::npos && end != 0)
	{
		std::string_view const ancestor = prefix.substr(0, end);
		if (device_t *const device = root.subdevice(ancestor))
		{
			device_slot_interface *slot = nullptr;
			if (device->interface(slot))
			{
				std::string const option(tag.substr(end + 1, lastcolon - end - 1));
				if (slot->card_option_or_null(option.c_str()))
				{
					// The holding document is created for the first entry that needs it, so a null
					// pointer means that nothing is waiting.
					if (!m_deselected_card_config)
						m_deselected_card_config.reset(xml_tree_node::create_document());
					if (m_deselected_card_config)
						portnode.clone_into(*m_deselected_card_config);
				}
			}
			// The search ends at the nearest existing ancestor whether or not it is a suitable
			// slot; devices further up are not asked.
			return;
		}
		end = ancestor.rfind(':');
	}
}


//**************************************************************************
//  SAVING
//**************************************************************************

void ioport_manager::save_config(config_pass cfg_type, xml_tree_node *parentnode)
{
	if (!parentnode)
		return;
	// Only the default and system passes have something to write. The controller and final passes
	// leave the node untouched.
	if (cfg_type == config_pass::DEFAULT)
		save_default_inputs(*parentnode);
	else if (cfg_type == config_pass::SYSTEM)
		save_system_config(*parentnode);
}

void ioport_manager::save_default_inputs(xml_tree_node &parentnode)
{
	for (input_type_entry const &entry : m_typelist)
	{
		if (entry.type() >= int(IPT_UNUSED) && entry.type() <= 4)
			continue;
		// The stored texts alone decide whether an entry is written, so a type whose sequences
		// came from a controller file or from the built-in defaults produces no output.
		if (entry.cfg(0).empty() && entry.cfg(1).empty() && entry.cfg(2).empty())
			continue;

		xml_tree_node *const portnode = parentnode.append_child("port");
		if (!portnode)
			continue;
		portnode->store_attribute("type", input_type_to_token(entry.type(), entry.player()));
		for (int kind = SEQ_TYPE_STANDARD; kind < SEQ_TYPE_TOTAL; ++kind)
		{
			if (entry.cfg(kind).empty())
				continue;
			if (xml_tree_node *const seqnode = portnode->append_child("newseq", entry.cfg(kind).c_str()))
				seqnode->store_attribute("type", s_seqtypestrings[kind]);
		}
	}
}

void ioport_manager::save_system_config(xml_tree_node &parentnode)
{
	save_keyboard_enables(parentnode);

	for (auto const &port : m_portlist)
	{
		for (auto const &fieldptr : port.second->fields())
		{
			ioport_field const &field = *fieldptr;
			if (field.type() >= IPT_UNUSED && field.type() <= 4)
				continue;
			ioport_field_live const &live = field.live();

			// Any sequence text makes the field worth saving, even when its value and its other
			// settings are all at their defaults.
			bool const anytext = !live.cfg[0].empty() || !live.cfg[1].empty() || !live.cfg[2].empty();
			bool changed = anytext;
			analog_field_state const *const analog = live.analog;
			if (!analog)
			{
				// Only bits inside the mask count. With mask 0x0f, a live value of 0xf3 equals a
				// default of 0x03 and does not cause an entry by itself.
				changed = changed || ((live.value & field.mask()) != (field.defvalue() & field.mask())) || (live.toggle != field.toggle());
			}
			else
			{
				changed = changed || (analog->delta() != field.delta()) || (analog->centerdelta() != field.centerdelta())
						|| (analog->sensitivity() != field.sensitivity()) || (analog->reverse() != field.analog_reverse());
			}
			if (!changed)
				continue;

			xml_tree_node *const portnode = parentnode.append_child("port");
			if (!portnode)
				continue;
			// Tag, type, mask and masked default value together are the key by which loading finds
			// the field again, so they are written for every saved field, whatever caused the
			// entry.
			portnode->store_attribute("tag", port.first);
			portnode->store_attribute("type", input_type_to_token(field.type(), field.player()));
			portnode->store_attribute_integer("mask", field.mask());
			portnode->store_attribute_integer("defvalue", field.defvalue() & field.mask());
			for (int kind = SEQ_TYPE_STANDARD; kind < SEQ_TYPE_TOTAL; ++kind)
			{
				if (live.cfg[kind].empty())
					continue;
				if (xml_tree_node *const seqnode = portnode->append_child("newseq", live.cfg[kind].c_str()))
					seqnode->store_attribute("type", s_seqtypestrings[kind]);
			}

			if (!analog)
			{
				if ((live.value & field.mask()) != (field.defvalue() & field.mask()))
					portnode->store_attribute_integer("value", live.value & field.mask());
				if (live.toggle != field.toggle())
					portnode->store_attribute("toggle", live.toggle ? "yes" : "no");
			}
			else
			{
				// Settings still at the field's own value are left out, and loading then falls
				// back to that value. A later change of the built-in default thus reaches users
				// who never altered the setting.
				if (analog->delta() != field.delta())
					portnode->store_attribute_integer("keydelta", analog->delta());
				if (analog->centerdelta() != field.centerdelta())
					portnode->store_attribute_integer("centerdelta", analog->centerdelta());
				if (analog->sensitivity() != field.sensitivity())
					portnode->store_attribute_integer("sensitivity", analog->sensitivity());
				if (analog->reverse() != field.analog_reverse())
					portnode->store_attribute("reverse", analog->reverse() ? "yes" : "no");
			}
		}
	}

	// entries of absent slot cards wait for their card
	if (m_deselected_card_config)
		for (xml_tree_node const *node = m_deselected_card_config->get_first_child(); node; node = node->get_next_sibling())
			node->clone_into(parentnode);
}


//**************************************************************************
//  KEYBOARD ENABLES
//**************************************************************************

void ioport_manager::load_keyboard_enables(xml_tree_node const &parentnode)
{
	natural_keyboard &natkbd = m_machine.natkeyboard();
	std::size_t const count = natkbd.keyboard_count();
	std::vector<bool> mentioned;
	bool keyboard_enabled = false;
	bool missing_enabled = false;
	for (xml_tree_node const *node = parentnode.first_child_named("keyboard"); node; node = node->next_sibling_named("keyboard"))
	{
		char const *const tag = node->attribute_text("tag");
		s64 const enabled = node->attribute_as_integer("enabled", -1);
		// A missing enabled attribute reads as -1 and is skipped together with other negative
		// values, so only an explicit zero disables a keyboard.
		if (!tag || enabled < 0)
			continue;

		std::size_t index = 0;
		while (index < count && std::string_view(natkbd.keyboard_device(index).tag()) != tag)
			++index;
		if (index < count)
		{
			// Sized at the first match only, so an empty vector later means that no present
			// keyboard was named and the current enables stay as they are.
			if (mentioned.empty())
				mentioned.resize(count, false);
			mentioned[index] = true;
			natkbd.set_keyboard_enabled(index, enabled != 0);
			// Only real keyboards count here; an enabled device of another kind, such as a keypad,
			// does not stop a keyboard from being enabled below.
			if (enabled && natkbd.keyboard_is_keyboard(index))
				keyboard_enabled = true;
		}
		else if (enabled)
		{
			missing_enabled = true;
		}
	}

	// one real keyboard stays enabled when the named ones are gone, and of
	// keyboards new to the file only the first, when no other is enabled
	if (mentioned.empty())
		return;
	for (std::size_t index = 0; index < count; ++index)
	{
		if (!natkbd.keyboard_is_keyboard(index))
			continue;
		// This may override an explicit disable. If the file enables a keyboard that is gone and
		// disables keyboard 0, keyboard 0 is enabled again so that one remains usable.
		if (!keyboard_enabled && missing_enabled)
		{
			natkbd.set_keyboard_enabled(index, true);
			keyboard_enabled = true;
		}
		else if (!mentioned[index])
		{
			// Suppose keyboard 0 is named as disabled and 1 and 2 are new: 1 is enabled because
			// none is yet, and 2 is then disabled.
			natkbd.set_keyboard_enabled(index, !keyboard_enabled);
			keyboard_enabled = true;
		}
	}
}

// Writes every keyboard with its state, including disabled ones, because loading treats a keyboard
// that is not mentioned as new and may switch it on or off.
void ioport_manager::save_keyboard_enables(xml_tree_node &parentnode)
{
	natural_keyboard &natkbd = m_machine.natkeyboard();
	for (std::size_t index = 0; index < natkbd.keyboard_count(); ++index)
	{
		if (xml_tree_node *const node = parentnode.append_child("keyboard"))
		{
			node->store_attribute("tag", natkbd.keyboard_device(index).tag());
			node->store_attribute_integer("enabled", natkbd.keyboard_enabled(index) ? 1 : 0);
		}
	}
}
