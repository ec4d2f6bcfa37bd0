// Machine configuration: device tree construction and editing.

#include "runtime/mconfig.h"

#include "device/device.h"
#include "device/dislot.h"
#include "runtime/driver.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "osdprint.h"
#include "device/xtal.h"

namespace {

// erases every entry of a tag-keyed map that belongs to the device of that
// tag or one of its descendants; a sibling that merely shares a prefix stays
template <typename Map>
void erase_tag_and_descendants(Map &map, std::string const &tag)
{
	// Keys sharing the tag as a prefix sit together in the ordered map, so the walk starts at the
	// first possible match and ends at the first key without the prefix.
	for (auto it = map.lower_bound(tag); it != map.end(); )
	{
		std::string const &key = it->first;
		if (key.compare(0, tag.size(), tag) != 0)
			break;
		// A non-matching key must be stepped over, not end the loop: '1' sorts before ':', so for
		// tag ":a" the order is ":a", ":a1", ":a:b", and ":a:b" still has to go after ":a1" is
		// kept.
		if (key.size() == tag.size() || key[tag.size()] == ':')
			it = map.erase(it);
		else
			++it;
	}
}

} // anonymous namespace


// The order matters: slots can only be filled once the root has built its tree, and completion
// comes last so that it also reaches the cards plugged into those slots. No device is current yet,
// so "root" resolves to a null owner and the device becomes the root.
machine_config::machine_config(game_driver const &gamedrv, emu_options &options)
	: m_gamedrv(gamedrv)
	, m_options(options)
{
	// the root device is the system's driver class, tag "root", clock 0
	auto [tag, owner] = resolve_owner_and_tag("root");
	add_device_instance(gamedrv.type.creator(*this, tag.c_str(), owner, 0), owner);

	apply_slot_options();
	complete_all(*m_root_device, 0);
}

// The root goes last, so the device tree is destroyed while the configuration object and its
// members still exist.
machine_config::~machine_config()
{
	m_perfect_quantum_tag.clear();
	m_minimum_quanta.clear();
	m_default_layouts.clear();
	m_root_device.reset();
}

device_t *machine_config::add_device_by_type(std::string_view tag, device_type_record const &type, u32 clock)
{
	// The path is resolved before the device is created, so a bad tag throws with the tree
	// unchanged.
	auto [basetag, owner] = resolve_owner_and_tag(tag);
	return add_device_instance(type.creator(*this, basetag.c_str(), owner, clock), owner);
}

device_t *machine_config::add_device_by_crystal(std::string_view tag, device_type_record const &type, crystal_value const &clock)
{
	std::string context("Instantiating device ");
	context.append(tag);
	// The check runs before anything is created and receives the tag in its context text, so that
	// a complaint can name the device.
	clock.check_known(context);
	return add_device_by_type(tag, type, clock.value());
}

device_t &machine_config::add_device_under(device_t &owner, std::string_view tag, device_type_record const &type, u32 clock)
{
	// The owner has to be current because the tag is resolved from the current device. The scope
	// gives the previous one back even when adding throws.
	current_device_scope const scope(*this, &owner);
	return *add_device_by_type(tag, type, clock);
}

void machine_config::throw_device_of_other_class(std::string_view tag, device_t const &device)
{
	throw emu_fatalerror("Device '%s' found but is of incorrect type (actual type is %s)\n", tag, device.name());
}

// Takes ownership of the device and links it into the tree before applying its configuration. No
// device is current when that configuration begins, and the caller's current device returns
// afterwards, also on an exception. A null owner means the device replaces the root.
device_t *machine_config::add_device_instance(std::unique_ptr<device_t> &&device, device_t *owner)
{
	struct current_device_restorer
	{
		machine_config &config;
		device_t *saved;
		~current_device_restorer() { config.m_current_device = saved; }
	} const restorer{ *this, m_current_device };
	m_current_device = nullptr;

	device_t *added;
	if (owner)
	{
		added = &owner->m_children.append(std::move(device));
	}
	else
	{
		m_root_device = std::move(device);
		added = m_root_device.get();
	}
	added->apply_configuration(*this);
	return added;
}

// Walks every part but the last down from the current device; the parts on the way must already
// exist. With "board:cpu", "board" is looked up among the current device's children and the result
// is "cpu" with the board as owner. Without a current device only a plain tag can succeed.
std::pair<std::string, device_t *> machine_config::resolve_owner_and_tag(std::string_view tag) const
{
	device_t *owner = m_current_device;
	if (tag.empty() || tag.front() == ':' || tag.front() == '^')
		throw emu_fatalerror("Attempting to add device with tag containing parent references '%s'\n", tag);

	std::string_view rest = tag;
	for (auto colon = rest.find(':'); colon != std::string_view::npos; colon = rest.find(':'))
	{
		std::string_view const part = rest.substr(0, colon);
		device_t *const next = owner ? owner->subdevices().find(part) : nullptr;
		if (!next)
			throw emu_fatalerror("Could not find '%s' when looking up path for device '%s'\n", part, tag);
		owner = next;
		rest.remove_prefix(colon + 1);
		if (!rest.empty() && rest.front() == '^')
			throw emu_fatalerror("Attempting to add device with tag containing parent references '%s'\n", tag);
	}
	return { std::string(rest), owner };
}

void machine_config::remove_device(std::string_view tag)
{
	device_t *const current = m_current_device;
	device_t *device = nullptr;
	if (current)
	{
		// An empty tag means the current device itself. Otherwise a direct child is tried first,
		// then the more general subdevice lookup. Without a current device nothing is found, and
		// the call ends in the warning.
		if (tag.empty())
			device = current;
		else if (!(device = current->subdevices().find(tag)))
			device = current->subdevice(tag);
	}

	if (!device)
	{
		osd_print_warning("Warning: attempting to remove non-existent device '%s'\n", tag);
		return;
	}

	// This comes before the tree changes because it needs the device's tag and may throw, in which
	// case the device stays in place.
	drop_references_to(*device);

	// edits that follow must not start from a device that is gone
	for (device_t *scan = m_current_device; scan; scan = scan->owner())
	{
		if (scan == device)
		{
			m_current_device = nullptr;
			break;
		}
	}

	if (device->owner())
		device->owner()->m_children.remove_device(*device);
	else if (device == m_root_device.get())
		m_root_device.reset();
}

void machine_config::drop_references_to(device_t &device)
{
	if (&device == m_perfect_quantum_device)
		throw emu_fatalerror("Removing %s device %s would make the perfect quantum device target invalid\n", device.type_shortname(), device.tag());

	std::string const tag(device.tag());
	erase_tag_and_descendants(m_default_layouts, tag);
	erase_tag_and_descendants(m_minimum_quanta, tag);
}

void machine_config::set_device_layout(internal_layout const &layout)
{
	// The entry is keyed by the current device's tag, so a device must be current, and a second
	// call for it replaces the first. Only the address is kept: the layout must outlive this
	// configuration.
	m_default_layouts[m_current_device->tag()] = &layout;
}

void machine_config::set_minimum_quantum(attotime const &quantum)
{
	// Each device holds one limit, the last one set. A device must be current here.
	m_minimum_quanta[m_current_device->tag()] = quantum;
}

// There is one such target for the whole machine, so a later call replaces an earlier one. The tag
// is not looked up until interleave_device, which lets the target be added after the request.
void machine_config::set_perfect_quantum(device_t &base, std::string tag)
{
	m_perfect_quantum_device = &base;
	m_perfect_quantum_tag = std::move(tag);
}

attotime machine_config::smallest_quantum(attotime const &default_quantum) const
{
	// The default acts as a ceiling: with a default of 50 us, limits of 100 us and 20 us give 20
	// us, while 100 us alone gives 50 us.
	attotime result = default_quantum;
	for (auto const &entry : m_minimum_quanta)
		if (entry.second < result)
			result = entry.second;
	return result;
}

// Null means that no device was requested. A request that names an absent device, or one that
// cannot execute, is a fatal error instead.
device_execute_interface *machine_config::interleave_device() const
{
	if (!m_perfect_quantum_device)
		return nullptr;

	device_t *found = m_perfect_quantum_device;
	if (!m_perfect_quantum_tag.empty())
	{
		found = m_perfect_quantum_device->subdevices().find(m_perfect_quantum_tag);
		if (!found)
			found = m_perfect_quantum_device->subdevice(m_perfect_quantum_tag);
		if (!found)
			throw emu_fatalerror("Device %s relative to %s specified for perfect interleave is not present!\n", m_perfect_quantum_tag, m_perfect_quantum_device->tag());
	}

	if (!found->execute_interface())
		throw emu_fatalerror("Device %s (%s) specified for perfect interleave does not implement device_execute_interface!\n", found->tag(), found->type_shortname());
	return found->execute_interface();
}

void machine_config::apply_slot_options()
{
	apply_slot_options_below(*m_root_device, 0);
}

void machine_config::apply_slot_options_below(device_t &device, int depth)
{
	device_slot_interface *slot;
	if (device.interface(slot))
	{
		// the slot name is the device's path below the root
		std::string const name(device.tag() + 1);

		// the value named in the options wins; without one, the slot's default
		bool specified = false;
		std::string value;
		// Once the options hold an entry for this slot, the slot's own default is not consulted,
		// so an entry with an empty value leaves the slot empty.
		if (slot_option const *const setting = m_options.slot_option_by_name(name))
		{
			value = setting->current_value();
			specified = setting->specified();
		}
		else if (char const *const default_option = slot->default_option())
		{
			value = default_option;
		}

		if (!value.empty())
		{
			device_slot_interface::slot_option const *const option = slot->card_option_or_null(value.c_str());
			// An option that is not selectable may still be plugged as a default; it is refused
			// only when the value was explicitly specified.
			if (!option || (specified && !option->selectable()))
				throw emu_fatalerror("Unknown slot option '%s' in slot '%s'", value, name);

			// the card becomes a child of the slot device
			m_current_device = &device;
			// Clears the current device on leaving the block, also by exception, so the next slot
			// visited does not start with this one as owner.
			struct current_device_clearer
			{
				machine_config &config;
				~current_device_clearer() { config.m_current_device = nullptr; }
			} const clearer{ *this };

			// The option's name serves as the card's tag, resolved with the slot as current
			// device. The slot is current again once add_device_instance returns, so it is the
			// current device while the card configuration below runs.
			auto [basetag, owner] = resolve_owner_and_tag(option->name());
			device_t *const card = add_device_instance(option->devtype().creator(*this, basetag.c_str(), owner, option->clock()), owner);
			slot->set_card_device(card);

			// These settings follow the card's own configuration, which add_device_instance has
			// already applied, so they adjust a card that is set up.
			if (option->default_bios())
				card->set_default_bios_tag(option->default_bios());
			if (option->card_configuration())
				option->card_configuration()(*card);
			if (option->input_device_defaults())
				card->set_input_default_table(option->input_device_defaults());
		}
	}

	// the card just plugged is among the children, so its own slots are filled in this pass
	if (depth < 255)
		for (device_t *child = device.first_child(); child; child = child->next())
			apply_slot_options_below(*child, depth + 1);
}

// Completes a parent before its children. The root is at depth 0, and devices at depth 255 are
// completed but their children are not visited.
void machine_config::complete_all(device_t &device, int depth)
{
	if (!device.configured())
		device.complete_configuration();
	if (depth < 255)
		for (device_t *child = device.first_child(); child; child = child->next())
			complete_all(*child, depth + 1);
}
