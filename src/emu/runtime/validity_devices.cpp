// The validity checker: system records, the devices of a configuration with
// the cards their slots offer, and every registered device type.

#include "runtime/validity.h"
#include "runtime/validity_internal.h"

#include "device/device.h"
#include "device/dislot.h"
#include "runtime/drivenum.h"
#include "runtime/driver.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/mconfig.h"
#include "speaker.h"
#include "osdprint.h"
#include "strformat.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

// every feature bit that is defined; the sound feature among them
constexpr u32 FEATURE_ALL = 0x001fffff;
// Must stay one of the bits of FEATURE_ALL, or a system that declares it would be reported as
// having invalid flags.
constexpr u32 FEATURE_SOUND = 0x00000010;

// The messages for names that are too long spell out 16, and 32 for devices, so a change to either
// limit has to be made there too.
constexpr std::size_t MAX_SYSTEM_NAME_LENGTH = 16;
constexpr std::size_t MAX_DEVICE_NAME_LENGTH = 32;

bool is_name_char(char ch)
{
	return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch == '_');
}

// Finds a speaker anywhere in the subtree, types derived from speaker_device included. A device at
// the depth limit is still tested itself, but its children are not visited.
bool has_speaker(device_t &device, int depth)
{
	if (dynamic_cast<speaker_device *>(&device))
		return true;
	if (depth < VALIDITY_MAX_DEPTH)
		for (device_t *child = device.first_child(); child; child = child->next())
			if (has_speaker(*child, depth + 1))
				return true;
	return false;
}

// a compatible-with name that counts
bool names_system(char const *name)
{
	// Both a null pointer and the text "0" stand for no name.
	return name && std::strcmp(name, "0");
}

// the devices of a subtree, depth-first, for passes that add or remove
// nothing while they run
void collect_subtree(device_t &device, std::vector<device_t *> &list, int depth)
{
	list.push_back(&device);
	if (depth < VALIDITY_MAX_DEPTH)
		for (device_t *child = device.first_child(); child; child = child->next())
			collect_subtree(*child, list, depth + 1);
}

// adds a card the way the configuration plugs one into its slot
device_t *add_card(machine_config &config, device_t &slot_device, device_slot_interface::slot_option const &option)
{
	// The default BIOS is set before the configuration callback runs, so a callback that chooses
	// another BIOS has the last word.
	device_t *const card = &config.add_device(slot_device, option.name(), option.devtype(), option.clock());
	if (option.default_bios())
		card->set_default_bios_tag(option.default_bios());
	if (option.card_configuration())
		option.card_configuration()(*card);
	return card;
}

} // anonymous namespace


//**************************************************************************
//  SYSTEM RECORDS
//**************************************************************************

void validity_checker::check_system_record(device_t &root)
{
	// m_current_system must be set before this is called.
	game_driver const &system = *m_current_system;
	system_enumerator const &systems = *m_systems;

	// emplace leaves an existing entry alone, so the first system keeps the name and later ones
	// are reported against it. check_device_types looks up the same two maps to find devices that
	// clash with a system.
	auto const [name_entry, name_new] = m_system_names.emplace(system.name, &system);
	if (!name_new)
		osd_print_error("Driver name is a duplicate of %s(%s)\n", validity_file_name_part(name_entry->second->type.source), name_entry->second->name);

	char const *const description = system.type.fullname ? system.type.fullname : "";
	auto const [desc_entry, desc_new] = m_system_descriptions.emplace(description, &system);
	if (!desc_new)
		osd_print_error("Driver description is a duplicate of %s(%s)\n", validity_file_name_part(desc_entry->second->type.source), desc_entry->second->name);

	// a system whose parent is a BIOS set is a system of its own
	bool is_clone = system.parent && std::strcmp(system.parent, "0");
	int const parent_index = system.parent ? systems.find(system.parent) : -1;
	game_driver const *const parent = (parent_index >= 0) ? &systems.driver(parent_index) : nullptr;
	if (parent && (parent->flags & MACHINE_IS_BIOS_ROOT))
		is_clone = false;

	// a missing parent is only noticed in a list big enough to be the real one
	if ((systems.total() > 100) && is_clone && !parent)
		osd_print_error("Driver is a clone of nonexistent driver %s\n", system.parent);

	if (parent)
	{
		if (parent == &system)
			osd_print_error("Driver is a clone of itself\n");
		// One level of clones is allowed, plus a BIOS set above it: clone, parent, BIOS set
		// passes, while clone, parent, ordinary system is an error.
		int const grandparent = parent->parent ? systems.find(parent->parent) : -1;
		if ((grandparent >= 0) && !(systems.driver(grandparent).flags & MACHINE_IS_BIOS_ROOT))
			osd_print_error("Driver is a clone of a clone\n");
	}

	if (root.type().parent_rom)
		osd_print_error("Driver has parent ROM device type '%s'\n", root.type().parent_rom->shortname);

	std::string_view const name(system.name, strnlen(system.name, sizeof(system.name)));
	if (name.length() > MAX_SYSTEM_NAME_LENGTH)
	{
		if (is_clone)
			osd_print_error("Clone driver name must be 16 characters or less\n");
		else
			osd_print_error("Parent driver name must be 16 characters or less\n");
	}
	if (!std::all_of(name.begin(), name.end(), is_name_char))
		osd_print_error("Driver name contains invalid characters\n");

	char const *const year = system.year ? system.year : "";
	for (char const *ch = year; *ch; ++ch)
	{
		// The cast keeps characters above 127 from reaching isdigit as negative values, which is
		// undefined. Years such as "198?" and "1992+" pass; the break limits a bad year to one
		// message.
		if (!std::isdigit(u8(*ch)) && (*ch != '?') && (*ch != '+'))
		{
			osd_print_error("Driver has an invalid year '%s'\n", year);
			break;
		}
	}

	bool const has_compatible = names_system(system.compatible_with);
	if (has_compatible && (systems.find(system.compatible_with) < 0))
		osd_print_error("Driver is listed as compatible with nonexistent driver %s\n", system.compatible_with);
	// This tests parent and not is_clone, so a system whose parent is a BIOS set may not have a
	// compatible-with name either.
	if (parent && has_compatible)
		osd_print_error("Driver cannot be both a clone and listed as compatible with another system\n");

	// a chain longer than the list has come back on itself somewhere
	int compatible = system.compatible_with ? systems.find(system.compatible_with) : -1;
	// The bound matters for a loop that does not lead through this system. With a compatible with
	// b, b with c and c with b, the walk from a never meets a and ends at the bound without a
	// message; b and c are reported when they are checked themselves.
	for (std::size_t steps = 0; (compatible >= 0) && (steps <= systems.total()); ++steps)
	{
		game_driver const &next = systems.driver(compatible);
		if (&next == &system)
		{
			osd_print_error("Driver is recursively compatible with itself\n");
			break;
		}
		compatible = next.compatible_with ? systems.find(next.compatible_with) : -1;
	}

	// A speaker is demanded only of systems that should be heard: BIOS sets, machines without
	// sound hardware and those that declare sound unemulated are left out.
	if (!(system.flags & (MACHINE_IS_BIOS_ROOT | MACHINE_NO_SOUND_HW)) && !(system.type.unemulated_features & FEATURE_SOUND))
	{
		if (!has_speaker(root, 0))
			osd_print_error("Driver is missing MACHINE_NO_SOUND or MACHINE_NO_SOUND_HW flag\n");
	}

	u32 const unemulated = system.type.unemulated_features;
	u32 const imperfect = system.type.imperfect_features;
	// Masking leaves just the undefined bits for the message: 0x00200010 is reported as
	// 0x00200000.
	if (unemulated & ~FEATURE_ALL)
		osd_print_error("Driver has invalid unemulated feature flags (0x%08X)\n", unemulated & ~FEATURE_ALL);
	if (imperfect & ~FEATURE_ALL)
		osd_print_error("Driver has invalid imperfect feature flags (0x%08X)\n", imperfect & ~FEATURE_ALL);
	if (unemulated & imperfect)
		osd_print_error("Driver cannot have features that are both unemulated and imperfect (0x%08X)\n", unemulated & imperfect);
	if ((system.flags & MACHINE_NO_SOUND_HW) && ((unemulated | imperfect) & FEATURE_SOUND))
		osd_print_error("Machine without sound hardware cannot have unemulated/imperfect sound\n");
}


//**************************************************************************
//  DEVICES OF A CONFIGURATION
//**************************************************************************

void validity_checker::check_devices(machine_config &config)
{
	// One set serves the whole walk, so a repeated absolute tag is noticed wherever it turns up in
	// the tree.
	std::unordered_set<std::string> tags;
	check_devices_below(config.root_device(), tags, 0);
}

// Checks a device, then the optional cards of its slot, then its children. check_slot_cards has
// removed its cards again by the time the children are visited, so the walk covers the devices of
// the configuration itself.
void validity_checker::check_devices_below(device_t &device, std::unordered_set<std::string> &tags, int depth)
{
	m_current_device = &device;
	device.run_finders(this);
	check_tag(device.basetag());
	bool const duplicate = !tags.emplace(device.tag()).second;
	if (duplicate)
		osd_print_error("Multiple devices with the same tag defined\n");
	device.check_validity(*this);
	// Cleared before the slot is handled, as check_slot_cards sets the current device for each
	// device of a card and leaves it null.
	m_current_device = nullptr;

	device_slot_interface *slot;
	if (device.interface(slot) && !slot->fixed() && !duplicate)
		check_slot_cards(device.mconfig(), device, *slot);

	if (depth < VALIDITY_MAX_DEPTH)
		for (device_t *child = device.first_child(); child; child = child->next())
			check_devices_below(*child, tags, depth + 1);
}

// plugs every card a slot offers, other than its default, checks it and
// takes it out again
void validity_checker::check_slot_cards(machine_config &config, device_t &slot_device, device_slot_interface &slot)
{
	std::vector<device_slot_interface::slot_option const *> options;
	for (auto const &entry : slot.option_list())
		options.push_back(entry.second.get());
	// Sorting by name makes the order of the messages independent of the order of the option list.
	// In quick mode it also settles which of several options of one type gets checked.
	std::sort(options.begin(), options.end(),
			[] (auto const *a, auto const *b) { return std::strcmp(a->name(), b->name()) < 0; });

	for (device_slot_interface::slot_option const *option : options)
	{
		if (slot.default_option() && !std::strcmp(option->name(), slot.default_option()))
			continue;

		if (m_quick)
		{
			char const *const type_name = option->devtype().shortname ? option->devtype().shortname : "";
			// The set is a member and not local to the slot, so a type already met in another slot
			// is skipped here too. The name is entered before the check, so a card with errors is
			// not repeated either.
			if (!m_checked_card_types.emplace(type_name).second)
				continue;
		}

		// Stays set until the card has been removed, because report_missing_port must not complain
		// about ports of a host that the card cannot know.
		m_checking_card = true;
		device_t *const card = add_card(config, slot_device, *option);

		// fixed slots inside the card get their default cards; cards added
		// here are searched as well, as the walk goes on into them
		std::vector<device_t *> pending{ card };
		// A stack walk in which each device is completed with its inner card before its children
		// are listed, so the new card is visited in turn and its own fixed slots are filled as
		// well. A default naming no known option leaves the slot empty.
		while (!pending.empty())
		{
			device_t *const device = pending.back();
			pending.pop_back();
			device_slot_interface *inner;
			if (device->interface(inner) && inner->fixed() && inner->default_option())
			{
				if (device_slot_interface::slot_option const *const inner_option = inner->card_option_or_null(inner->default_option()))
					add_card(config, *device, *inner_option);
			}
			std::vector<device_t *> children;
			for (device_t *child = device->first_child(); child; child = child->next())
				children.push_back(child);
			// Pushed in reverse, so that the first child is popped first: children a and b go in
			// as b, a and come out as a, b.
			pending.insert(pending.end(), children.rbegin(), children.rend());
		}

		// Collected only now that the fixed slots are filled, so their cards are included. The
		// pointers stay good because nothing is removed before the end of the pass.
		std::vector<device_t *> subtree;
		// The whole subtree is completed before any device of it is checked, so a check that looks
		// at another device of the card finds it finished.
		collect_subtree(*card, subtree, 0);
		for (device_t *device : subtree)
			device->complete_configuration();

		check_roms(*card);

		for (device_t *device : subtree)
		{
			m_current_device = device;
			device->run_finders(this);
			check_tag(device->basetag());
			device->check_validity(*this);
			m_current_device = nullptr;
		}

		// The card was added under slot_device with its option name as tag, so the slot has to be
		// the current device for that bare name to lead to it. Removal must come last, as subtree
		// and card point into what it takes away.
		machine_config::current_device_scope const in_slot(config, &slot_device);
		config.remove_device(option->name());
		m_checking_card = false;
	}
}


//**************************************************************************
//  DEVICE TYPES
//**************************************************************************

void validity_checker::check_device_types()
{
	// report_item gets the counts from before the pass, and the texts are emptied, so the report
	// covers device types alone and not what was found earlier in the run.
	int const start_errors = m_errors;
	int const start_warnings = m_warnings;
	m_error_text.clear();
	m_warning_text.clear();
	m_verbose_text.clear();

	machine_config config(driver____empty, m_options);
	// Declared after config and so destroyed before it. The scope has to last through the loop,
	// where devices are added and removed relative to the root.
	machine_config::current_device_scope const at_root(config, &config.root_device());

	// the first type seen under each short name and full name
	std::map<std::string, device_type_record const *> short_names;
	// Each map keeps the first type that used a name, which is the one later duplicates are
	// reported against.
	std::map<std::string, device_type_record const *> full_names;

	// a second device of an earlier type, for the texts it reports
	auto const describe_other = [&config] (device_type_record const &other)
	{
		// The text is built as a string of its own before the removal, because dup is gone
		// afterwards. Removing it again also frees the tag for the next duplicate.
		device_t *const dup = config.add_device_by_type("_dup", other, 0);
		std::string const text = util::string_format("%s(%s)", validity_file_name_part(dup->type().source), dup->type_shortname() ? dup->type_shortname() : "");
		config.remove_device("_dup");
		return text;
	};

	for (device_type_record const *type = device_type_registry::first(); type; type = type->next)
	{
		char const *const tag_name = type->shortname ? type->shortname : "";
		auto const [basetag, owner] = config.resolve_owner_and_tag(tag_name);
		// One device at a time is made by the creator of its type, checked and removed at the end
		// of the pass, so types do not meet in the configuration.
		device_t *const device = config.add_device_instance(type->creator(config, basetag.c_str(), owner, 0), owner);

		// What the finished device reports about itself, kept apart from the registry record in
		// type so that the two can be compared below.
		device_type_record const &own = device->type();
		bool const has_short = own.shortname && *own.shortname;
		// Without a short name the C++ type name stands in, so that the messages about missing
		// names can still say which device they mean.
		std::string const name = has_short ? std::string(own.shortname) : std::string(type->class_type.name());
		bool const has_source = own.source && *own.source;
		std::string const description = has_source ? util::string_format("%s(%s)", validity_file_name_part(own.source), name) : name;

		if (m_verbose)
			write_to_next_output(util::string_format("Validating device %s...\n", description));

		if (has_short)
		{
			std::string_view const shortname(own.shortname);
			if (shortname.length() > MAX_DEVICE_NAME_LENGTH)
				osd_print_error("Device short name must be 32 characters or less\n");
			if (!std::all_of(shortname.begin(), shortname.end(), is_name_char))
				osd_print_error("Device %s short name contains invalid characters\n", description);

			auto const system = m_system_names.find(name);
			// The name is entered even if a system already has it, so a later type of the same
			// name still finds an entry. A clash with a system takes precedence, and one message
			// is printed, not two.
			auto const [entry, added] = short_names.emplace(name, type);
			if (system != m_system_names.end())
				osd_print_error("Device %s short name is a duplicate of %s(%s)\n", description, validity_file_name_part(system->second->type.source), system->second->name);
			else if (!added)
				osd_print_error("Device %s short name is a duplicate of %s\n", description, describe_other(*entry->second));
		}
		else
		{
			osd_print_error("Device %s does not have short name defined\n", description);
		}

		if (own.fullname && *own.fullname)
		{
			std::string const fullname(own.fullname);
			auto const system = m_system_descriptions.find(fullname);
			auto const [entry, added] = full_names.emplace(fullname, type);
			if (system != m_system_descriptions.end())
				osd_print_error("Device %s name '%s' is a duplicate of %s(%s)\n", description, fullname, validity_file_name_part(system->second->type.source), system->second->name);
			else if (!added)
				osd_print_error("Device %s name '%s' is a duplicate of %s\n", description, fullname, describe_other(*entry->second));
		}
		else
		{
			osd_print_error("Device %s does not have name defined\n", description);
		}

		if (!has_source)
			osd_print_error("Device %s does not have source defined\n", description);

		// Differs when a creator builds a device of another class than the one it is registered
		// for.
		if (own.class_type != type->class_type)
			osd_print_error("Device %s reports type '%s' (created with '%s')\n", description, own.class_type.name(), type->class_type.name());

		u32 const unemulated = type->unemulated_features;
		u32 const imperfect = type->imperfect_features;
		if (unemulated & ~FEATURE_ALL)
			osd_print_error("Device has invalid unemulated feature flags (0x%08X)\n", unemulated & ~FEATURE_ALL);
		if (imperfect & ~FEATURE_ALL)
			osd_print_error("Device has invalid imperfect feature flags (0x%08X)\n", imperfect & ~FEATURE_ALL);
		if (unemulated & imperfect)
			osd_print_error("Device cannot have features that are both unemulated and imperfect (0x%08X)\n", unemulated & imperfect);

		if (device_type_record const *const parent = type->parent_rom)
		{
			// The second test compares names, so it also catches a separate record that carries
			// the same short name.
			if ((parent == type) || (parent->shortname && (name == parent->shortname)))
				osd_print_error("Device has parent ROM set that identical to its type\n");
			// Parent ROM sets may be one level deep only: a type may name a parent, but that
			// parent may not name another.
			if (parent->parent_rom)
				osd_print_error("Device has parent ROM set '%s' which has parent ROM set '%s'\n", parent->shortname ? parent->shortname : "", parent->parent_rom->shortname ? parent->parent_rom->shortname : "");
		}

		check_roms(*device);
		check_input_ports(*device);

		// The device is about to be destroyed, so the pointers to it and its ports must go first.
		// Emptying the regions and port tags keeps the next type from being checked against those
		// of this one.
		m_current_device = nullptr;
		m_current_port = nullptr;
		m_region_lengths.clear();
		m_port_tags.clear();
		config.remove_device(tag_name);
	}

	report_item(start_errors, start_warnings, "");
}
