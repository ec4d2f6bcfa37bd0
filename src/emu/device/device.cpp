// The device object: type registry, device tree, tags, clocks, BIOS
// selection, logging and the life-cycle sequences.

#include "device/device.h"

#include "debugger/debugcpu.h"
#include "device/devfind.h"
#include "device/devcb.h"
#include "runtime/driver.h"
#include "emucore.h"
#include "memory/emumem.h"
#include "input/ioport.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "osdprint.h"
#include "media/romentry.h"
#include "runtime/save.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// These three start from constants, so they are set before any dynamic initialiser runs. A static
// constructor in another source file can therefore append a type whatever the initialisation
// order.
device_type_record const *s_type_head = nullptr;
device_type_record const *s_type_tail = nullptr;
std::size_t s_type_count = 0;

// strips trailing colons, keeping at least one character
void strip_trailing_colons(std::string &text)
{
	// A lone ":" is the root's absolute tag and must survive, which is why the last character is
	// never removed.
	while (text.size() > 1 && text.back() == ':')
		text.pop_back();
}

// a ratio clock is the multiplier times the owner's clock (wrapping in 32
// bits) over the divider
u32 derive_ratio_clock(u32 configured, u32 owner_clock)
{
	// Bits 12 to 23 hold the multiplier and bits 0 to 11 the divider. For 0xff001002 they are 1
	// and 2, so an owner at 8000000 Hz gives 4000000 Hz. A divider of 0 gives a stopped clock
	// instead of a division by zero.
	u32 const multiplier = (configured >> 12) & 0xfff;
	u32 const divider = configured & 0xfff;
	if (divider == 0)
		return 0;
	return u32(multiplier * owner_clock) / divider;
}

// A top byte of 0xff marks a ratio, so the highest plain frequency that can be configured is
// 0xfeffffff Hz.
bool is_ratio_clock(u32 clock)
{
	return clock > 0xfeffffffU;
}

} // anonymous namespace


//**************************************************************************
//  DEVICE TYPE REGISTRY
//**************************************************************************

void device_type_registry::append(device_type_record const &type)
{
	// Records are linked through their own next field, so nothing is allocated and each record
	// must outlive the registry's use. Append a record only once: doing it again would cut off its
	// successors or link the tail to itself.
	type.next = nullptr;
	if (s_type_tail)
		s_type_tail->next = &type;
	else
		s_type_head = &type;
	s_type_tail = &type;
	++s_type_count;
}

device_type_record const *device_type_registry::first()
{
	return s_type_head;
}

std::size_t device_type_registry::count()
{
	return s_type_count;
}


//**************************************************************************
//  DEVICE TAG REFERENCE
//**************************************************************************

void device_tag_reference::retarget(char const *tag)
{
	device_t *const current = m_base->mconfig().current_device();
	if (current)
		m_base = current;
	m_tag = tag;
}

device_t &device_tag_reference::resolve() const
{
	// An empty or null tag means the base device. Otherwise a direct child is tried by its plain
	// name first, and only a miss pays for expanding the tag and walking down from the root.
	if (!m_tag || !*m_tag)
		return *m_base;
	device_t *found = m_base->subdevices().find(m_tag);
	if (!found)
		found = m_base->find_subdevice(m_tag);
	if (!found)
		throw emu_fatalerror("Unable to locate device '%s' relative to '%s'\n", m_tag, m_base->tag());
	return *found;
}


//**************************************************************************
//  DEVICE INTERFACE
//**************************************************************************

device_interface::device_interface(device_t &device, char const *type)
	: m_device(device)
	, m_type(type)
{
	// append at the tail, so interfaces are listed in construction order
	device_interface **tail = &device.m_interface_list;
	while (*tail)
		tail = &(*tail)->m_interface_next;
	*tail = this;
}

device_interface::~device_interface()
{
}


//**************************************************************************
//  CHILD DEVICE LIST
//**************************************************************************

device_t *device_t::child_device_list::find(std::string_view base_tag) const
{
	auto const found = m_map.find(base_tag);
	return (found != m_map.end()) ? found->second : nullptr;
}

device_t &device_t::child_device_list::append(std::unique_ptr<device_t> &&device)
{
	// The list owns its devices through raw pointers: the unique_ptr gives up ownership here, and
	// remove_device() or clear() deletes the device later.
	device_t *const added = device.release();
	added->m_next_sibling = nullptr;
	if (m_tail)
		m_tail->m_next_sibling = added;
	else
		m_head = added;
	m_tail = added;
	++m_count;
	// emplace() does not replace an existing entry, so among siblings of the same name the first
	// one added is the one find() returns. remove_device() keeps to this order.
	m_map.emplace(added->m_base_tag, added);
	return *added;
}

void device_t::child_device_list::remove_device(device_t &device)
{
	// The map entry may belong to an earlier sibling of the same name. It is dropped only if it
	// points at this very device, so removing the second of two "cpu" children leaves the first
	// one reachable.
	auto const found = m_map.find(device.m_base_tag);
	if (found != m_map.end() && found->second == &device)
	{
		m_map.erase(found);
		// a later sibling of the same name takes over the map entry
		for (device_t *scan = m_head; scan; scan = scan->m_next_sibling)
		{
			if (scan != &device && scan->m_base_tag == device.m_base_tag)
			{
				m_map.emplace(scan->m_base_tag, scan);
				break;
			}
		}
	}

	// The list is singly linked, so the predecessor is tracked along the way. The device is
	// unlinked, and head, tail and count are corrected, before its destructor runs. A device that
	// is not in the list changes nothing here.
	device_t *prev = nullptr;
	for (device_t *scan = m_head; scan; prev = scan, scan = scan->m_next_sibling)
	{
		if (scan == &device)
		{
			if (prev)
				prev->m_next_sibling = scan->m_next_sibling;
			else
				m_head = scan->m_next_sibling;
			if (m_tail == scan)
				m_tail = prev;
			--m_count;
			delete scan;
			return;
		}
	}
}

void device_t::child_device_list::clear()
{
	// The map goes first, so no lookup can reach a device that is being destroyed. Each child is
	// then unlinked before its deletion, which keeps the list walkable if a destructor looks at
	// its siblings.
	m_map.clear();
	while (m_head)
	{
		device_t *const doomed = m_head;
		m_head = doomed->m_next_sibling;
		if (!m_head)
			m_tail = nullptr;
		--m_count;
		delete doomed;
	}
	m_tail = nullptr;
	m_count = 0;
}


//**************************************************************************
//  DEVICE: CONSTRUCTION
//**************************************************************************

device_t::device_t(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: m_type(type)
	, m_owner(owner)
	, m_configuration(mconfig)
	, m_base_tag(tag ? tag : "")
{
	// The owner's tag and the base tag are joined by one colon: ":" and "cpu" give ":cpu", then
	// ":cpu" and "snd" give ":cpu:snd". A device without an owner is ":" whatever tag it was
	// given.
	if (owner)
	{
		m_absolute_tag = owner->m_absolute_tag;
		if (m_absolute_tag != ":")
			m_absolute_tag += ':';
		m_absolute_tag += m_base_tag;
	}
	else
	{
		m_absolute_tag = ":";
	}
	// This comes last because a ratio clock is worked out from the owner's effective clock. No
	// hooks or virtual members run from here, since the device has not started.
	change_clock(clock);
}

device_t::~device_t()
{
	// the device's own state goes first, the children last in list order
	m_debug.reset();
	m_rom_entry_cache.reset();
	m_children.clear();
}


//**************************************************************************
//  DEVICE: CLOCKS
//**************************************************************************

void device_t::change_clock(u32 clock)
{
	// The value is kept in its configured form, ratio or not, because recompute_ratio_clock()
	// needs the ratio again whenever the owner's clock changes. A ratio without an owner gives 0.
	m_clock_as_configured = clock;
	if (is_ratio_clock(clock))
		clock = m_owner ? derive_ratio_clock(clock, m_owner->m_effective_clock) : 0;
	apply_base_clock(clock, false);
}

void device_t::apply_base_clock(u32 clock, bool sync_on_new_clock_domain)
{
	// Stopping on an unchanged clock also ends the walk down the tree early, as the descendants
	// then have nothing to recompute.
	if (clock == m_unscaled_clock)
		return;
	m_unscaled_clock = clock;
	// The product is cut to whole hertz and the period to whole attoseconds: 1000000 Hz at scale
	// 1.5 gives 1500000 Hz and 666666666666 attoseconds. A clock of 0 gets period 0 to avoid
	// dividing by zero.
	m_effective_clock = u32(s64(double(m_unscaled_clock) * m_clock_scale));
	m_clock_period = m_effective_clock ? attoseconds_t(u64(ATTOSECONDS_PER_SECOND) / m_effective_clock) : 0;

	// Children with ratio clocks follow at once, and each passes the change on to its own children
	// through this same method. This happens before the device's own hooks run, so those see a
	// subtree that is already up to date.
	for (device_t *child = m_children.first(); child; child = child->next())
		child->recompute_ratio_clock();

	// Before the start only the numbers change. start_device() later announces the clock once, so
	// hooks never run on a device that is not set up.
	if (m_started)
	{
		for (device_interface *intf = m_interface_list; intf; intf = intf->interface_next())
			intf->hook_clock_changed(sync_on_new_clock_domain);
		on_clock_change();
	}
}

void device_t::change_clock_scale(double clockscale)
{
	if (clockscale == m_clock_scale)
		return;
	m_clock_scale = clockscale;
	// The unscaled clock stays as it was, so the scale can be changed repeatedly without rounding
	// errors adding up. Ratio children follow the scaled clock, because they are derived from the
	// owner's effective clock.
	m_effective_clock = u32(s64(double(m_unscaled_clock) * m_clock_scale));
	m_clock_period = m_effective_clock ? attoseconds_t(u64(ATTOSECONDS_PER_SECOND) / m_effective_clock) : 0;

	for (device_t *child = m_children.first(); child; child = child->next())
		child->recompute_ratio_clock();

	if (m_started)
		notify_clock_changed();
}

void device_t::recompute_ratio_clock()
{
	// Children with a fixed clock ignore changes of the owner.
	if (is_ratio_clock(m_clock_as_configured) && m_owner)
		apply_base_clock(derive_ratio_clock(m_clock_as_configured, m_owner->m_effective_clock), false);
}

void device_t::notify_clock_changed()
{
	for (device_interface *intf = m_interface_list; intf; intf = intf->interface_next())
		intf->hook_clock_changed(false);
	on_clock_change();
}

u64 device_t::clocks_in_time(attotime const &duration) const
{
	// A stopped device has period 0, so this test also guards the division below.
	if (m_effective_clock == 0)
		return 0;
	// Whole seconds and the fraction are converted apart, which keeps the fraction within 64 bits.
	// At 1000000 Hz, 2.5 seconds give 500000 from the fraction and 2000000 from the seconds.
	return u64(duration.attoseconds()) / u64(m_clock_period) + u64(duration.seconds()) * m_effective_clock;
}

attotime device_t::time_of_clocks(u64 numclocks) const
{
	if (m_effective_clock == 0)
		return attotime::never;
	// Less than a second's worth of clocks needs no division. Otherwise the count is split:
	// 2500000 clocks at 1000000 Hz are 2 seconds and 500000 periods, so the product stays below
	// one second's attoseconds.
	if (numclocks < m_effective_clock)
		return attotime(0, attoseconds_t(numclocks) * m_clock_period);
	u32 const remainder = u32(numclocks % m_effective_clock);
	s32 const seconds = s32(numclocks / m_effective_clock);
	return attotime(seconds, attoseconds_t(remainder) * m_clock_period);
}


//**************************************************************************
//  DEVICE: TAGS AND LOOKUPS
//**************************************************************************

std::string device_t::expand_subtag(std::string_view tag) const
{
	std::string result;
	// A leading colon makes the tag absolute. Otherwise it continues from this device's tag, with
	// a colon added so that names can be appended directly.
	if (!tag.empty() && tag.front() == ':')
	{
		result = ":";
		tag.remove_prefix(1);
	}
	else
	{
		result = m_absolute_tag;
		if (result != ":")
			result += ':';
	}

	// Each round copies the text before a separator and then handles that separator. From
	// ":cpu:snd", "^rom" first builds ":cpu:snd:", climbs to ":cpu:" and ends as ":cpu:rom".
	for (auto sep = tag.find_first_of("^:"); sep != std::string_view::npos; sep = tag.find_first_of("^:"))
	{
		result.append(tag.substr(0, sep));
		char const which = tag[sep];
		tag.remove_prefix(sep + 1);
		if (which == '^')
		{
			// climb one level
			strip_trailing_colons(result);
			// At the root there is nothing to climb to, so a further "^" has no effect. Elsewhere
			// the last name is cut but its colon kept, ready for the next name.
			if (result != ":")
			{
				auto const lastcolon = result.rfind(':');
				if (lastcolon != std::string::npos)
					result.resize(lastcolon + 1);
			}
		}
		else
		{
			// runs of colons collapse to one
			if (result.empty() || result.back() != ':')
				result += ':';
			while (!tag.empty() && tag.front() == ':')
				tag.remove_prefix(1);
		}
	}
	result.append(tag);
	// An empty tag leaves the colon added at the start. Dropping it here makes the result equal to
	// the device's own absolute tag.
	strip_trailing_colons(result);
	return result;
}

device_t *device_t::subdevice(std::string_view tag) const
{
	if (tag.empty())
		return const_cast<device_t *>(this);
	// The plain name is tried among the direct children first, which spares the common case the
	// string building in find_subdevice().
	device_t *const child = m_children.find(tag);
	return child ? child : find_subdevice(tag);
}

device_t *device_t::find_subdevice(std::string_view tag) const
{
	std::string const fulltag = expand_subtag(tag);
	// The walk uses the configuration's tree and not the machine, so it also works before a
	// machine exists.
	device_t *current = &m_configuration.root_device();
	if (fulltag == ":")
		return current;

	std::string_view rest(fulltag);
	rest.remove_prefix(1);
	// One name is taken per level: ":cpu:snd" looks up "cpu" in the root and "snd" in the result.
	// A missing level makes current null, which ends the loop and is the answer.
	while (current)
	{
		auto const colon = rest.find(':');
		current = current->m_children.find(rest.substr(0, colon));
		if (colon == std::string_view::npos)
			break;
		rest.remove_prefix(colon + 1);
	}
	return current;
}

ioport_port *device_t::find_ioport(std::string_view tag) const
{
	// This lookup and the ones below go through the machine, so unlike subdevice() they need
	// bind_machine() to have run. Tags are made absolute first, so "^" and relative names work
	// here too.
	return machine().ioport().port(expand_subtag(tag));
}

memory_region *device_t::find_memory_region(std::string_view tag) const
{
	return machine().memory().region(expand_subtag(tag));
}

memory_share *device_t::find_memory_share(std::string_view tag) const
{
	return machine().memory().share(expand_subtag(tag));
}

memory_bank *device_t::find_memory_bank(std::string_view tag) const
{
	return machine().memory().bank(expand_subtag(tag));
}

std::string device_t::find_parameter(std::string_view tag) const
{
	return machine().parameters().value_of(expand_subtag(tag));
}


//**************************************************************************
//  DEVICE: ROMS AND BIOS
//**************************************************************************

std::vector<std::string> device_t::rom_search_paths() const
{
	std::vector<std::string> result;
	// The search starts at the owner, so a driver does not find itself, and the nearest driver
	// above the device supplies the base list.
	for (device_t const *scan = m_owner; scan; scan = scan->m_owner)
	{
		if (auto const *driver = dynamic_cast<driver_device const *>(scan))
		{
			result = driver->searchpath();
			break;
		}
	}
	// Both names go in at the front, the device's own name last, so the order is the device, its
	// parent type, then the driver's paths.
	if (m_type.parent_rom)
		result.insert(result.begin(), m_type.parent_rom->shortname);
	result.insert(result.begin(), m_type.shortname);
	return result;
}

std::vector<rom_entry> const &device_t::rom_entries()
{
	// The list is built on the first call and kept, so later calls return the same vector.
	if (!m_rom_entry_cache)
		m_rom_entry_cache = std::make_unique<std::vector<rom_entry>>(build_rom_entry_list(rom_definition()));
	return *m_rom_entry_cache;
}

void device_t::select_default_bios()
{
	compact_rom_entry const *const roms = rom_definition();
	if (!roms)
		return;

	// A number other than 0 has already been chosen and is kept, so 0 serves as "none yet"
	// throughout.
	if (m_default_bios_number == 0)
	{
		std::string wanted = m_default_bios_name;
		bool have_wanted = !wanted.empty();
		bool bios_before_name = false;
		u8 first_bios = 0;

		// A configured name takes precedence, otherwise the table's first default entry supplies
		// it. The loop stops at the first matching BIOS, whose number sits in the top eight bits
		// of the flags: 0x02000000 is BIOS 2.
		for (compact_rom_entry const *rom = roms; (rom->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END && !m_default_bios_number; ++rom)
		{
			u32 const kind = rom->flags & ROMENTRY_TYPEMASK;
			if (kind == ROMENTRYTYPE_SYSTEM_BIOS)
			{
				u8 const number = u8(rom->flags >> 24);
				if (!first_bios)
					first_bios = number;
				if (have_wanted)
				{
					if (rom->name && wanted == rom->name)
						m_default_bios_number = number;
				}
				else
				{
					// This BIOS was passed while no name was known, so it could not be compared.
					// The flag tells the code below that a second pass is worthwhile.
					bios_before_name = true;
				}
			}
			else if (kind == ROMENTRYTYPE_DEFAULT_BIOS && !have_wanted)
			{
				wanted = rom->name ? rom->name : "";
				have_wanted = true;
			}
		}

		if (first_bios && !m_default_bios_number)
		{
			// With BIOS 1 "a" and BIOS 2 "b" followed by a default of "a", the first pass matches
			// nothing and this one finds 1. A configured name was compared with every BIOS
			// already, so it needs no second pass.
			if (have_wanted && bios_before_name)
			{
				for (compact_rom_entry const *rom = roms; (rom->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++rom)
				{
					if ((rom->flags & ROMENTRY_TYPEMASK) == ROMENTRYTYPE_SYSTEM_BIOS && rom->name && wanted == rom->name)
					{
						m_default_bios_number = u8(rom->flags >> 24);
						break;
					}
				}
			}
			// A name that no BIOS has falls back to the first BIOS in the table. A table without
			// any BIOS leaves the number at 0.
			if (!m_default_bios_number)
				m_default_bios_number = first_bios;
		}
	}
	m_bios_in_use = m_default_bios_number;
}


//**************************************************************************
//  DEVICE: LIFE CYCLE
//**************************************************************************

void device_t::bind_machine(running_machine &machine)
{
	// start_device() uses the save manager without a check, so this has to be called before it.
	m_machine = &machine;
	m_save = &machine.save();
}

finder_base *device_t::push_finder(finder_base &finder)
{
	// New finders go to the front and keep the previous head as their next, so the list runs in
	// reverse order of construction. The finder is only linked, not owned.
	finder_base *const previous = m_finder_list;
	m_finder_list = &finder;
	return previous;
}

void device_t::apply_configuration(machine_config &config)
{
	// The guard resets the current device on every way out, including an exception from the
	// configuration code. Otherwise a later retarget() would attach finders to the wrong device.
	struct current_device_clearer
	{
		machine_config &config;
		~current_device_clearer() { config.set_current_device(nullptr); }
	} const clearer{ config };

	config.set_current_device(this);
	add_device_configuration(config);
	// Targets set while adding devices served the configuration code only, and later changes could
	// leave them stale. run_finders() or resolve_finders_and_bind() looks them up again.
	for (finder_base *finder = m_finder_list; finder; finder = finder->next())
		finder->clear_target();
}

void device_t::complete_configuration()
{
	// The BIOS is chosen before the hooks run, so they can already rely on it.
	select_default_bios();
	for (device_interface *intf = m_interface_list; intf; intf = intf->interface_next())
		intf->hook_config_complete();
	on_config_complete();
	m_configuration_complete = true;
}

void device_t::check_validity(validity_checker &valid) const
{
	for (devcb_base *callback : m_callback_list)
		callback->check_validity(valid);
	for (device_interface *intf = m_interface_list; intf; intf = intf->interface_next())
		intf->hook_validity_check(valid);
	check_device_validity(valid);
}

bool device_t::run_finders(validity_checker *valid)
{
	bool allfound = true;
	for (finder_base *finder = m_finder_list; finder; finder = finder->next())
	{
		// Null and malformed tags are caught here only in validity mode. Such a finder is skipped
		// and the loop goes on, so one run reports every problem.
		if (valid)
		{
			char const *const tag = finder->finder_tag();
			if (!tag)
			{
				osd_print_error("Finder tag is null!\n");
				allfound = false;
				continue;
			}
			if (tag[0] == '^' && tag[1] == ':')
			{
				osd_print_error("Malformed finder tag: %s\n", tag);
				allfound = false;
				continue;
			}
		}
		allfound &= finder->find_target(valid);
	}
	return allfound;
}

void device_t::resolve_finders_and_bind()
{
	bool allfound = true;
	// The &= operator does not short-circuit, so every finder runs and prints its message before
	// the single fatal error is thrown. Binding is reached only when all required objects exist.
	for (finder_base *finder = m_finder_list; finder; finder = finder->next())
		allfound &= finder->find_target(nullptr);
	if (!allfound)
		throw emu_fatalerror("Missing some required objects, unable to proceed");
	bind_device_objects();
}

void device_t::prepare_log_buffer()
{
	// the buffer keeps its capacity from message to message, so growing it
	// once here spares the first log lines their allocations
	if (m_machine && m_machine->allow_logging())
		m_log_text_buffer.reserve(1024);
}

namespace {

// the lowest limit a loaded clock has, whatever the device started with
constexpr u64 MAX_SAVED_CLOCK_FLOOR = 100'000'000;

} // anonymous namespace

void device_t::start_device()
{
	prepare_log_buffer();

	for (device_interface *intf = m_interface_list; intf; intf = intf->interface_next())
		intf->hook_before_start();

	// The count is taken after the interfaces' early hooks and compared right after on_start().
	// Items registered by those hooks, or the clock items saved further down, therefore cannot
	// hide a device that registers nothing itself.
	std::size_t const items_before = m_save->item_count();

	on_start();

	// Only devices that execute or produce sound are expected to have state, and the speaker type
	// is exempt. It is a log line unless the system claims save support, when it becomes fatal.
	if (m_save->item_count() == items_before && (m_execute_interface || has_interface_type("sound")) && std::strcmp(m_type.shortname, "speaker") != 0)
	{
		logerror("Device did not register any state to save!\n");
		if (machine().system().flags & MACHINE_SUPPORTS_SAVE)
			throw emu_fatalerror("Device '%s' did not register any state to save!\n", tag());
	}

	for (device_interface *intf = m_interface_list; intf; intf = intf->interface_next())
		intf->hook_after_start();

	// Clock changes before this point were not announced, because m_started is still false. This
	// call gives the interfaces and the device their first clock.
	notify_clock_changed();

	if (machine().debugger_enabled())
	{
		// the state goes to the machine's debugger; a machine whose devices
		// are started one by one has none
		if (machine().debugger_ptr())
			m_debug = std::make_unique<device_debug>(*this);
		for (device_interface *intf = m_interface_list; intf; intf = intf->interface_next())
			intf->hook_debugger_setup();
		on_debugger_setup();
	}

	// A state may give the device a clock up to sixteen times the one it
	// started with (and 100 MHz whatever that was): a clock far beyond makes
	// every emulated second take the host minutes.
	u64 const clock_limit = std::max<u64>(u64(m_unscaled_clock) * 16, MAX_SAVED_CLOCK_FLOOR);
	// A device started at 20 MHz may load up to 320 MHz, one at 1 MHz up to the 100 MHz floor. The
	// upper cap keeps the limit within the 32-bit clock, which 16 times 300 MHz would exceed.
	save_item(m_unscaled_clock, "m_unscaled_clock", save_range::up_to(s64(std::min<u64>(clock_limit, 0xffffffffU))));
	save_item(m_clock_scale, "m_clock_scale");
	if (m_save->registration_open())
	{
		// the loaded clock and scale make the effective clock, which must
		// be a clock a device can have
		m_save->add_load_check_callback(save_check_delegate(
				[this] () -> std::string
				{
					double const scaled = double(m_unscaled_clock) * m_clock_scale;
					// 4294967296 is 2 to the 32nd, the first value the 32-bit effective clock
					// cannot hold. Writing the comparison negated also rejects a product that is
					// not a number.
					if (!std::isfinite(m_clock_scale) || (m_clock_scale < 0.0) || !(scaled < 4294967296.0))
						return util::string_format("device '%s': clock %u scaled by %g is not a clock", tag(), m_unscaled_clock, m_clock_scale);
					return std::string();
				},
				"device_t::check_clock"));
	}

	if (!m_memory_views.empty())
	{
		osd_print_verbose("%s: Registering %d views\n", tag(), int(m_memory_views.size()));
		for (memory_view *view : m_memory_views)
			view->register_for_save();
	}

	// Set last, so an exception anywhere above leaves the device marked as not started. From here
	// on, clock changes reach the hooks directly.
	m_started = true;
}

void device_t::register_saved(char const *name, save_shape const &shape, save_range const &range)
{
	m_save->register_item(this, this->name(), tag(), 0, name, shape, range);
}

void device_t::save_item(attotime &value, char const *name, save_range const &seconds)
{
	m_save->register_attotime_item(this, this->name(), tag(), 0, value, name, seconds);
}

void device_t::reset_with_children()
{
	// The owner resets before its children, so a child's reset can override what the owner did to
	// it. on_children_reset() and the after hooks run once the whole subtree is done.
	for (device_interface *intf = m_interface_list; intf; intf = intf->interface_next())
		intf->hook_before_reset();
	on_reset();
	for (device_t *child = m_children.first(); child; child = child->next())
		child->reset_with_children();
	on_children_reset();
	for (device_interface *intf = m_interface_list; intf; intf = intf->interface_next())
		intf->hook_after_reset();
}

void device_t::stop_device()
{
	for (device_interface *intf = m_interface_list; intf; intf = intf->interface_next())
		intf->hook_before_stop();
	on_stop();
	for (device_interface *intf = m_interface_list; intf; intf = intf->interface_next())
		intf->hook_after_stop();

	// Debugger state and the machine pointer are dropped only after all stop hooks, which may
	// still need them. From then on log_enabled() answers false.
	m_debug.reset();
	m_machine = nullptr;
	m_started = false;
}

void device_t::prepare_for_save()
{
	for (device_interface *intf = m_interface_list; intf; intf = intf->interface_next())
		intf->hook_before_save();
	on_before_save();
}

void device_t::finish_load()
{
	// the clock and its scale come back from the state
	u32 const loaded = u32(s64(double(m_unscaled_clock) * m_clock_scale));
	// Loading writes the clock and scale fields directly, bypassing apply_base_clock(), so the
	// derived values can be out of date. They are rebuilt before the load hooks run, which then
	// see the right clock.
	if (loaded != m_effective_clock)
	{
		m_effective_clock = loaded;
		m_clock_period = m_effective_clock ? attoseconds_t(u64(ATTOSECONDS_PER_SECOND) / m_effective_clock) : 0;
		for (device_t *child = m_children.first(); child; child = child->next())
			child->recompute_ratio_clock();
		notify_clock_changed();
	}

	for (device_interface *intf = m_interface_list; intf; intf = intf->interface_next())
		intf->hook_after_load();
	on_after_load();
}


//**************************************************************************
//  DEVICE: LOGGING
//**************************************************************************

bool device_t::has_interface_type(char const *type) const
{
	for (device_interface const *intf = m_interface_list; intf; intf = intf->interface_next())
		if (!std::strcmp(intf->interface_type(), type))
			return true;
	return false;
}

bool device_t::log_enabled() const
{
	return m_machine && m_machine->allow_logging();
}

void device_t::begin_log_line() const
{
	// The first call empties the text of the previous message, the second resets the stream's
	// error flags. Both are needed, as a stream left in a failed state would drop all further
	// output.
	m_log_text_buffer.rdbuf()->clear();
	m_log_text_buffer.clear();
	util::format_to_stream(m_log_text_buffer, "[%s] ", tag());
}

void device_t::end_log_line() const
{
	// The text is handed over as a plain character pointer, so it needs its own terminator. The
	// machine is used without a check, so a line may be ended only while log_enabled() holds.
	m_log_text_buffer.put('\0');
	m_machine->emit_log_text(m_log_text_buffer.contents().data());
}
