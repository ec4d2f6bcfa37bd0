// The save-state registry: registration, closing, the layout signature and
// the byte swap of items.  The state format itself is in savefile.cpp.

#include "runtime/save.h"

#include "runtime/driver.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/rewind.h"

#include "hashing.h"
#include "osdprint.h"
#include "strformat.h"

#include <algorithm>
#include <utility>

namespace {

// Shared by the add functions below: it takes over the delegate and appends it to the given list,
// whose order is the order the callbacks later run in. A delegate equal to one already in the same
// list is a fatal error; the same delegate in two different lists is accepted, as each list is
// searched alone.
template <typename Delegate>
void add_callback(std::vector<std::unique_ptr<Delegate>> &list, Delegate &&callback, bool registration_open)
{
	// Unlike a late item, which some machines tolerate, a late callback is fatal on every machine.
	if (!registration_open)
		throw emu_fatalerror("Attempt to register callback function after state registration is closed!\n");
	for (auto const &existing : list)
	{
		if (*existing == callback)
			throw emu_fatalerror("Duplicate save state function (%s/%s)\n",
					existing->name() ? existing->name() : "",
					callback.name() ? callback.name() : "");
	}
	list.push_back(std::make_unique<Delegate>(std::move(callback)));
}

} // anonymous namespace


save_state_registry::save_state_registry(running_machine &machine)
	: m_machine(machine)
{
	emu_options &options = machine.config().options();
	// The buffer gets a reference to this registry while the registry is still being built; its
	// constructor only stores that reference, and its first use of the items comes from
	// check_capacity once registration closes. The capacity is in megabytes.
	m_rewind = std::make_unique<rewind_buffer>(*this, options.value_integer("rewind") != 0, options.value_integer("rewind_capacity"));
}

// Defined here, where rewind_buffer is a complete type, as deleting the buffer that m_rewind owns
// requires.
save_state_registry::~save_state_registry()
{
}


//-------------------------------------------------
//  register_item - one block of memory, or a
//  series of equal blocks at a fixed stride
//-------------------------------------------------

void save_state_registry::register_item(device_t *owner, char const *module, char const *tag, u32 index, char const *name, void *base, u8 element_size, u32 element_count, u32 block_count, u32 stride)
{
	char const *const module_text = module ? module : "";
	if (!m_registration_open)
	{
		// A late item is fatal only on a machine flagged as supporting save states. Elsewhere it
		// is left out of m_items and counted, and the count makes rewind_buffer::step_back refuse
		// to load. Callers that go on to change the new item must therefore first check that the
		// list has grown.
		if (m_machine.allow_logging())
			m_machine.logerror("Attempt to register save state entry after state registration is closed!\nModule %s tag %s name %s\n", module_text, tag ? tag : "", name);
		if (m_machine.system().flags & MACHINE_SUPPORTS_SAVE)
			throw emu_fatalerror("Attempt to register save state entry after state registration is closed!\nModule %s tag %s name %s\n", module_text, tag ? tag : "", name);
		++m_late_item_count;
		return;
	}

	auto item = std::make_unique<save_state_item>();
	item->base = base;
	// The full name is what sorts the items and enters the layout signature, so changing any part
	// of it changes the signature. The index is in hexadecimal: module "timer", tag ":cpu", index
	// 10 and name "count" give "timer/:cpu/A/count", or "timer/A/count" with a null tag.
	item->name = tag
			? util::string_format("%s/%s/%X/%s", module_text, tag, index, name)
			: util::string_format("%s/%X/%s", module_text, index, name);
	// every reader of the registry (the state writers and loaders, a
	// debugger's memory view, a script's saved items) reads and writes an
	// item's storage as it finds it: an item of any data has its storage
	// from registration on
	if (!base && u64(element_size) * element_count * block_count != 0)
		throw emu_fatalerror("Save state entry %s registered without storage\n", item->name);
	item->owner = owner;
	item->module = module_text;
	item->tag = tag ? tag : "";
	item->index = index;
	item->element_size = element_size;
	item->element_count = element_count;
	item->block_count = block_count;
	item->stride = stride;
	m_items.push_back(std::move(item));
}

void save_state_registry::register_item(device_t *owner, char const *module, char const *tag, u32 index, char const *name, save_shape const &shape, save_range const &range)
{
	// The size is compared because the base registration may return without adding an item;
	// m_items.back() would then be some earlier item, or nothing at all on an empty list.
	std::size_t const items_before = m_items.size();
	register_item(owner, module, tag, index, name, shape.base, shape.element_size, shape.element_count, shape.block_count, shape.stride);
	if (m_items.size() == items_before)
		return;
	save_state_item &item = *m_items.back();
	item.is_signed = shape.is_signed;
	item.is_float = shape.is_float;
	// A range whose any() holds is not set, so it does not turn on m_has_checked_items either.
	if (!range.any())
		set_range(item, range);
}

void save_state_registry::register_optional_item(device_t *owner, char const *module, char const *tag, u32 index, char const *name, save_shape const &shape, save_range const &range, int generation)
{
	std::size_t const items_before = m_items.size();
	register_item(owner, module, tag, index, name, shape, range);
	if (m_items.size() == items_before)
		return;
	// Zero marks an ordinary item, which belongs to every layout, so a generation below 1 is
	// raised to 1 to keep the item optional. m_generations follows the highest one in use, and
	// layout_crc clamps requests to it.
	m_items.back()->optional = std::max(generation, 1);
	m_generations = std::max(m_generations, m_items.back()->optional);
}

void save_state_registry::register_retired_item(char const *module, char const *tag, u32 index, char const *name, u32 element_size, u32 element_count)
{
	// Only the name and sizes are kept, for retired_layout_crc; there is no storage behind a
	// retired item. The name must be built exactly as register_item builds it, or the signature of
	// the old layout would not come out the same.
	std::string const full = tag
			? util::string_format("%s/%s/%X/%s", module, tag, index, name)
			: util::string_format("%s/%X/%s", module, index, name);
	m_retired_items.push_back(retired_item{ full, element_size, element_count });
}

void save_state_registry::set_generation_on_demand(int generation)
{
	// With several calls the lowest generation wins: 3 and then 2 leaves 2, and a later 4 changes
	// nothing.
	m_on_demand_generation = std::min(m_on_demand_generation, std::max(generation, 1));
}

void save_state_registry::write_generation(int generation)
{
	// This can only raise the limit for the state being written. The state_writing constructor
	// sets the limit before it runs its callbacks, so a callback that calls this is not
	// overwritten.
	m_writing_generations = std::max(m_writing_generations, generation);
}

void save_state_registry::set_item_range(std::string_view name, save_range const &range)
{
	// The name is the full one made at registration, with module, tag and index. The search is
	// linear and does not rely on the sorting, so it works before and after registration closes.
	for (auto const &item : m_items)
	{
		if (item->name == name)
		{
			set_range(*item, range);
			return;
		}
	}
	throw emu_fatalerror("No saved item %s to give a range\n", std::string(name));
}

void save_state_registry::set_range(save_state_item &item, save_range const &range)
{
	// a range compares whole numbers; a float's bytes are not one
	if (item.is_float)
		throw emu_fatalerror("Saved item %s holds floating-point values and cannot have a range\n", item.name);
	item.range = range;
	m_has_checked_items = true;
}

void save_state_registry::register_attotime_item(device_t *owner, char const *module, char const *tag, u32 index, attotime &value, char const *name, save_range const &seconds)
{
	std::size_t const items_before = m_items.size();
	register_attotime_item(owner, module, tag, index, value, name);
	// Growth by two means both halves were registered; the seconds are registered last, so they
	// are the item at the back.
	if (!seconds.any() && (m_items.size() == items_before + 2))
		set_range(*m_items.back(), seconds);
}

void save_state_registry::register_attotime_item(device_t *owner, char const *module, char const *tag, u32 index, attotime &value, char const *name)
{
	// each field of the time is its own item, so that either can be
	// byte-swapped by its own size
	std::string const base(name);
	std::size_t const items_before = m_items.size();
	// The stride is that of the whole attotime although there is a single block. It enters the
	// layout signature, so it cannot be altered without changing the signature.
	register_item(owner, module, tag, index, (base + ".attoseconds").c_str(), &value.m_attoseconds, sizeof(value.m_attoseconds), 1, 1, sizeof(attotime));
	register_item(owner, module, tag, index, (base + ".seconds").c_str(), &value.m_seconds, sizeof(value.m_seconds), 1, 1, sizeof(attotime));

	// every loaded time is checked: its fraction must stay below one second
	// and it may not lie before the start, or the time arithmetic overflows
	if (m_items.size() != items_before)
	{
		char const *const module_text = module ? module : "";
		std::string const time_name = tag
				? util::string_format("%s/%s/%X/%s", module_text, tag, index, name)
				: util::string_format("%s/%X/%s", module_text, index, name);
		// The first new item is the attoseconds and the second the seconds, which depends on the
		// order of the two registrations above. Both get the same time_name, without the field's
		// suffix.
		for (std::size_t i = items_before; i < m_items.size(); ++i)
		{
			m_items[i]->is_signed = true;
			m_items[i]->time = (i == items_before) ? save_state_item::time_field::attoseconds : save_state_item::time_field::seconds;
			m_items[i]->time_name = time_name;
		}
		m_has_checked_items = true;
	}
}

void save_state_registry::add_before_save_callback(save_prepost_delegate callback)
{
	add_callback(m_before_save_callbacks, std::move(callback), m_registration_open);
}

void save_state_registry::add_state_writing_callbacks(save_prepost_delegate before_writing, save_prepost_delegate after_writing)
{
	// Each pair goes in at the same position of its list, which lets state_writing undo them in
	// reverse: pairs A and B run before-A, before-B, then after-B, after-A.
	add_callback(m_before_writing_callbacks, std::move(before_writing), m_registration_open);
	add_callback(m_after_writing_callbacks, std::move(after_writing), m_registration_open);
}

void save_state_registry::add_before_load_callback(save_prepost_delegate callback)
{
	add_callback(m_before_load_callbacks, std::move(callback), m_registration_open);
}

void save_state_registry::add_after_load_callback(save_prepost_delegate callback)
{
	add_callback(m_after_load_callbacks, std::move(callback), m_registration_open);
}

void save_state_registry::add_load_check_callback(save_check_delegate callback)
{
	add_callback(m_load_check_callbacks, std::move(callback), m_registration_open);
}


//-------------------------------------------------
//  set_registration_open - closing sorts the
//  items by name and refuses duplicates
//-------------------------------------------------

void save_state_registry::set_registration_open(bool open)
{
	m_registration_open = open;
	// Opening lets items be added and closing reorders them, so signatures kept from before no
	// longer hold in either case.
	std::fill(std::begin(m_layout_known), std::end(m_layout_known), false);
	if (open)
		return;

	// Sorting makes the layout independent of the order in which devices registered, and puts
	// equal names side by side for the check below. Positions given to item_at change here, but
	// the items themselves do not move in memory.
	std::stable_sort(m_items.begin(), m_items.end(),
			[] (std::unique_ptr<save_state_item> const &a, std::unique_ptr<save_state_item> const &b) { return a->name < b->name; });

	// All duplicates are printed before the fatal error, so one run shows the full list. A name
	// registered three times counts as two.
	int duplicates = 0;
	for (std::size_t i = 1; i < m_items.size(); ++i)
	{
		if (m_items[i - 1]->name == m_items[i]->name)
		{
			osd_print_error("Duplicate save state registration entry (%s)\n", m_items[i]->name);
			++duplicates;
		}
	}
	if (duplicates)
		throw emu_fatalerror("%d duplicate save state entries found.\n", duplicates);

	// This has to come last: the size of a state is known only when all items are in. It may
	// switch rewind off.
	m_rewind->check_capacity();
}


//-------------------------------------------------
//  layout_crc - signature of the item names and
//  shapes in list order
//-------------------------------------------------

namespace {

u32 crc_of_item(u32 crc, std::string const &name, u32 element_size, u32 element_count, u32 block_count, u32 stride)
{
	crc = crc32_update(crc, name.data(), u32(name.size()));
	// The shape is fed in as bytes, lowest first, so hosts of either byte order get the same
	// signature: 0x00010002 becomes 02 00 01 00.
	u32 const shape[4] = { element_size, element_count, block_count, stride };
	u8 bytes[16];
	for (int field = 0; field < 4; ++field)
		for (int byte = 0; byte < 4; ++byte)
			bytes[field * 4 + byte] = u8(shape[field] >> (8 * byte));
	return crc32_update(crc, bytes, sizeof(bytes));
}

} // anonymous namespace

u32 save_state_registry::layout_crc(int generations) const
{
	// once registration is closed the items are what they stay: every
	// state written or read (each frame's capture of a rewind, a script's
	// saves) reads the signature worked out once
	int const effective = std::max(std::min(generations, m_generations), 0);
	// Requests above m_generations select the same items and share a slot: with m_generations 2,
	// asking for 5 uses slot 2. A value of -1 means there is no slot, and the signature is worked
	// out on each call.
	int const kept = (effective < KEPT_LAYOUTS) ? effective : -1;
	if (!m_registration_open && kept >= 0 && m_layout_known[kept])
		return m_layout_crc[kept];
	u32 crc = 0;
	for (auto const &item : m_items)
	{
		if (item->optional > generations)
			continue;
		crc = crc_of_item(crc, item->name, item->element_size, item->element_count, item->block_count, item->stride);
	}
	if (!m_registration_open && kept >= 0)
	{
		m_layout_crc[kept] = crc;
		m_layout_known[kept] = true;
	}
	return crc;
}

u32 save_state_registry::retired_layout_crc() const
{
	// Zero stands for having no retired layout.
	if (m_retired_items.empty())
		return 0;
	// in name order, as the items of that layout were written; a retired
	// item was one block with its elements side by side
	struct entry
	{
		std::string const *name;
		u32 element_size, element_count, block_count, stride;
	};
	// The entries point at names owned by the two item lists, neither of which changes during this
	// function. Optional items are left out, so the result covers the ordinary items plus the
	// retired ones.
	std::vector<entry> entries;
	for (auto const &item : m_items)
		if (!item->optional)
			entries.push_back(entry{ &item->name, item->element_size, item->element_count, item->block_count, item->stride });
	// A retired item of 8 elements of 2 bytes counts as one block with a stride of 16.
	for (auto const &item : m_retired_items)
		entries.push_back(entry{ &item.name, item.element_size, item.element_count, 1, item.element_size * item.element_count });
	// m_items may already be sorted, but the retired items were appended after them and must move
	// to their places by name.
	std::stable_sort(entries.begin(), entries.end(), [] (entry const &a, entry const &b) { return *a.name < *b.name; });
	u32 crc = 0;
	for (entry const &e : entries)
		crc = crc_of_item(crc, *e.name, e.element_size, e.element_count, e.block_count, e.stride);
	return crc;
}

u64 save_state_registry::total_state_size(int generations) const
{
	// The total must select items by the same rule as layout_crc: ordinary ones, with optional at
	// 0, and those up to the given generation.
	u64 total = HEADER_SIZE;
	for (auto const &item : m_items)
		if (item->optional <= generations)
			total += item->state_size();
	return total;
}

std::optional<save_state_item_info> save_state_registry::item_at(int index) const
{
	// An index past the end gives no value rather than an error, so a caller can count up from 0
	// until nothing comes back. The base in the result is the item's live storage.
	if ((index < 0) || (std::size_t(index) >= m_items.size()))
		return std::nullopt;
	save_state_item const &item = *m_items[index];
	return save_state_item_info{ item.name, item.base, item.element_size, item.element_count, item.block_count, item.stride };
}

void save_state_registry::call_before_save_callbacks()
{
	for (auto const &callback : m_before_save_callbacks)
		(*callback)();
}

save_state_registry::state_writing::state_writing(save_state_registry &registry, bool every_generation)
	: m_registry(registry)
{
	// The limit is set before the callbacks so that they can raise it with write_generation. The
	// before-save callbacks run ahead of the before-writing ones, which therefore see what the
	// former have prepared.
	registry.m_writing_generations = every_generation ? ALL_GENERATIONS : registry.ordinary_generations();
	registry.call_before_save_callbacks();
	for (auto const &callback : registry.m_before_writing_callbacks)
		(*callback)();
}

save_state_registry::state_writing::~state_writing()
{
	// in the opposite order, so that each puts back what it found
	auto const &callbacks = m_registry.m_after_writing_callbacks;
	for (auto callback = callbacks.rbegin(); callback != callbacks.rend(); ++callback)
		(**callback)();
	m_registry.m_writing_generations = ALL_GENERATIONS;
}

void save_state_registry::call_after_load_callbacks()
{
	for (auto const &callback : m_after_load_callbacks)
		(*callback)();
}


//-------------------------------------------------
//  swap_byte_order - reverse every element of
//  every block; gaps between blocks stay
//-------------------------------------------------

void save_state_item::swap_byte_order()
{
	// Single bytes have no order to swap, and elements of any other size are left as they are.
	if ((element_size != 2) && (element_size != 4) && (element_size != 8))
		return;
	for (u32 block = 0; block < block_count; ++block)
	{
		// Each block starts from its own base, since the stride may exceed the bytes its elements
		// fill. A 4-byte element 12 34 56 78 becomes 78 56 34 12, and a second call restores it.
		u8 *data = block_base(block);
		for (u32 element = 0; element < element_count; ++element, data += element_size)
			std::reverse(data, data + element_size);
	}
}
