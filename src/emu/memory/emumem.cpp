// The memory system: what does not depend on the bus layout.  The memory
// manager and its objects, views, the range checks, map preparation and
// population, change notification and the reference tally.

#include "memory/emumem.h"

#include "memory/addrmap.h"
#include "device/device.h"
#include "device/dimemory.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "osdcore.h"
#include "runtime/save.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <new>

// Any value other than ENDIANNESS_LITTLE reads as "big". The views point at string literals, so
// they stay valid for the whole run and can go straight into error texts.
std::string_view endianness_name(int endianness)
{
	return (endianness == ENDIANNESS_LITTLE) ? std::string_view("little") : std::string_view("big");
}

namespace emu::detail {

std::string memory_log_context(running_machine &machine)
{
	return machine.context_description();
}

bool memory_side_effects_disabled(running_machine &machine)
{
	return machine.side_effects_disabled();
}

} // namespace emu::detail


//**************************************************************************
//  ADDRESS SPACE SETTINGS
//**************************************************************************

address_space_settings::address_space_settings()
	: m_name("unknown")
	, m_endianness(ENDIANNESS_LITTLE)
	, m_data_width(0)
	, m_addr_width(0)
	, m_addr_shift(0)
	, m_logaddr_width(0)
	, m_page_shift(0)
{
}

// The short form is for a bus without address translation: the logical width equals the physical
// width and the page shift is 0. The longer form below takes both values from the caller.
address_space_settings::address_space_settings(char const *name, int endianness, u8 datawidth, u8 addrwidth, s8 addrshift, address_map_delegate internal)
	: m_name(name)
	, m_endianness(endianness)
	, m_data_width(datawidth)
	, m_addr_width(addrwidth)
	, m_addr_shift(addrshift)
	, m_logaddr_width(addrwidth)
	, m_page_shift(0)
	, m_internal_map(std::move(internal))
{
}

address_space_settings::address_space_settings(char const *name, int endianness, u8 datawidth, u8 addrwidth, s8 addrshift, u8 logwidth, u8 pageshift, address_map_delegate internal)
	: m_name(name)
	, m_endianness(endianness)
	, m_data_width(datawidth)
	, m_addr_width(addrwidth)
	, m_addr_shift(addrshift)
	, m_logaddr_width(logwidth)
	, m_page_shift(pageshift)
	, m_internal_map(std::move(internal))
{
}

// Converts a bus address into a byte offset. A negative shift means one address covers several
// bytes, a positive one that several addresses share a byte. With shift -1, address 0x10 becomes
// byte 0x20; with shift 3, where addresses count bits, 0x40 becomes byte 8.
u64 address_space_settings::addr2byte(offs_t address) const
{
	return (m_addr_shift < 0) ? (u64(address) << -m_addr_shift) : (u64(address) >> m_addr_shift);
}

u64 address_space_settings::range_bytes(offs_t start, offs_t end) const
{
	// Both ends are inclusive and the sum is made in 64 bits: the full range 0 to ffffffff with
	// shift 0 yields 0x100000000 bytes, which would wrap to 0 in 32 bits.
	u64 const count = u64(end) - u64(start) + 1;
	return (m_addr_shift < 0) ? (count << -m_addr_shift) : (count >> m_addr_shift);
}


//**************************************************************************
//  HANDLER ENTRIES
//**************************************************************************

void handler_entry::dump_map(std::vector<memory_entry> &map) const
{
	// The base versions of dump_map, select_a, select_u and dispatch_entry stand for handler kinds
	// that have no such operation. Reaching one means that the caller took a plain handler for a
	// dispatching one or a view, so it ends in a fatal error instead of a silent no-op.
	throw emu_fatalerror("dump_map called on non-dispatching class\n");
}

void handler_entry::select_a(int slot)
{
	throw emu_fatalerror("select_a called on non-view\n");
}

void handler_entry::select_u(int slot)
{
	throw emu_fatalerror("select_u called on non-view\n");
}

offs_t handler_entry::dispatch_entry(offs_t address) const
{
	throw emu_fatalerror("dispatch_entry called on non-dispatching class\n");
}

// Records one reference found to the handler. The count rises at each call, but the handler is
// queued for walking only the first time it is seen, so a handler shared by several parents is
// counted several times and walked once.
void handler_reference_tally::add(handler_entry const *handler)
{
	++m_counts[handler];
	if (m_seen.insert(handler).second)
		m_pending.insert(handler);
}

void handler_reference_tally::walk()
{
	// Takes queued handlers until none is left. collect_references may call add() and so grow
	// m_pending during the loop, which is why the code takes begin() anew each round instead of
	// holding an iterator. Since m_seen lets a handler in once, the walk also ends when handlers
	// refer to each other in a circle.
	while (!m_pending.empty())
	{
		handler_entry const *const handler = *m_pending.begin();
		m_pending.erase(m_pending.begin());
		handler->collect_references(*this);
	}
}

u32 handler_reference_tally::count_of(handler_entry const *handler) const
{
	// A handler that no add() has named counts as 0; looking it up with find leaves m_counts
	// unchanged.
	auto const found = m_counts.find(handler);
	return (found != m_counts.end()) ? found->second : 0;
}

unsigned handler_reference_tally::report() const
{
	// Compares the references found by the walk with the count each handler stores, prints every
	// mismatch and returns how many there were. It makes sense only after all roots were added and
	// walk() has run, because a reference not yet visited shows up as an error.
	unsigned errors = 0;
	for (auto const &[handler, count] : m_counts)
	{
		if (count != handler->reference_count())
		{
			std::fprintf(stderr, "Reference count error on handler \"%s\" stored %u real %u.\n", handler->handler_name().c_str(), handler->reference_count(), count);
			++errors;
		}
	}
	return errors;
}

void handler_reference_tally::check() const
{
	// A wrong count means a handler may be freed while still in use or kept for ever, so the
	// program stops here, after report() has printed every mismatch.
	if (report())
		std::abort();
}


//**************************************************************************
//  TAPS
//**************************************************************************

void emu::detail::memory_passthrough_handler_impl::remove()
{
	// a snapshot: the set shrinks while the taps are taken out
	std::unordered_set<handler_entry *> const handlers = m_handlers;
	// With no taps installed there is nothing to detach and the space is left alone, so calling
	// remove() twice does no harm.
	if (!handlers.empty())
		m_space.detach_passthroughs(handlers);
}

void memory_passthrough_handler::remove()
{
	// The handle holds a weak reference, so it may outlive the space that owns the implementation.
	// In that case lock() gives null and there is nothing left to remove.
	std::shared_ptr<emu::detail::memory_passthrough_handler_impl> const impl = m_impl.lock();
	if (!impl)
		return;
	// the owner stays with its space: installing again with this handle
	// gives the new taps to the same owner
	impl->remove();
}


//**************************************************************************
//  REGIONS, SHARES AND BANKS
//**************************************************************************

memory_region::memory_region(running_machine &machine, std::string name, u32 length, u8 width, int endianness)
	: m_machine(machine)
	, m_name(std::move(name))
	, m_buffer(length ? static_cast<u8 *>(std::calloc(length, 1)) : nullptr)
	, m_length(length)
	, m_endianness(endianness)
	, m_bitwidth(u8(width * 8))
	, m_bytewidth(width)
{
	// A null buffer is the normal state of a region of length 0; for any other length it means
	// that calloc failed.
	if (length && !m_buffer)
		throw std::bad_alloc();
}

void memory_region::free_buffer::operator()(u8 *buffer) const noexcept
{
	// The buffer comes from calloc, so it must go back through free and not through delete.
	std::free(buffer);
}

memory_share::memory_share(std::string name, void *ptr, u64 bytes, int endianness, u8 bitwidth)
	: m_name(std::move(name))
	, m_ptr(ptr)
	, m_bytes(bytes)
	, m_endianness(endianness)
	, m_bitwidth(bitwidth)
	, m_bytewidth((bitwidth <= 8) ? 1 : (bitwidth <= 16) ? 2 : (bitwidth <= 32) ? 4 : 8)
{
}

// Checks an existing share against what another user of the same name expects. The result is an
// empty string on a match and otherwise the text of the first difference, in the order width,
// size, endianness. The width is in bits and the size in bytes.
std::string memory_share::compare(u8 width, u64 bytes, int endianness) const
{
	if (width != m_bitwidth)
		return util::string_format("share %s found with unexpected width (expected %d, found %d)", m_name, int(width), int(m_bitwidth));
	if (bytes != m_bytes)
		return util::string_format("share %s found with unexpected size (expected %x, found %x)", m_name, bytes, m_bytes);
	// Byte order has no meaning for 8-bit data, so a little-endian and a big-endian space may
	// share an 8-bit block.
	if (endianness != m_endianness && m_bitwidth != 8)
		return util::string_format("share %s found with unexpected endianness (expected %s, found %s)", m_name, endianness_name(endianness), endianness_name(m_endianness));
	return std::string();
}

memory_bank::memory_bank(device_t &device, std::string tag)
	: m_machine(device.machine())
	, m_name(util::string_format("Bank '%s'", tag))
	, m_tag(std::move(tag))
{
	// The entry number is what gets saved, not the memory pointer, since pointers differ from run
	// to run. The item is named by the bank's tag under the device that owns it.
	save_state_registry &save = m_machine.save();
	save.register_item(&device, "memory", m_tag.c_str(), 0, "m_curentry", save_shape_of(m_curentry).with_stride(0));
	if (save.registration_open())
		save.add_load_check_callback(save_check_delegate(VORN_FUNC(memory_bank::check_load), this));
}

// The loaded entry number indexes the entry list on every access through
// the bank: it must name a configured entry.  Entry 0 is where every bank
// starts, so it is taken even while it has no memory yet.
std::string memory_bank::check_load() const
{
	// The range must be checked before the null test below, which indexes the list. With four
	// entries the numbers 0 to 3 pass and 4 or -1 is refused; with no entries 0 alone passes.
	if (m_entries.empty() ? (m_curentry != 0) : ((m_curentry < 0) || (m_curentry >= int(m_entries.size()))))
		return util::string_format("bank '%s': entry %d is out of range (%d entries)", m_tag, m_curentry, int(m_entries.size()));
	if (m_curentry != 0 && !m_entries[m_curentry])
		return util::string_format("bank '%s': entry %d has no memory", m_tag, m_curentry);
	return std::string();
}

// Switches the bank by changing the index; the entry list stays as it is. Each check comes before
// the assignment, so a refused call leaves the old selection in force.
void memory_bank::set_entry(int entrynum)
{
	// Asking for entry -1 on a bank that has no entries yet is accepted and changes nothing. Once
	// entries exist, -1 is out of range like any other negative number.
	if (entrynum == -1 && m_entries.empty())
		return;
	if (entrynum < 0 || entrynum >= int(m_entries.size()))
		throw emu_fatalerror("memory_bank::set_entry called for bank '%s' with out-of-range entry %d", m_tag, entrynum);
	// Growing the list in configure_entry can leave gaps with a null base. Selecting such a gap
	// would make accesses go through a null pointer.
	if (!m_entries[entrynum])
		throw emu_fatalerror("memory_bank::set_entry called for bank '%s' with invalid bank entry %d", m_tag, entrynum);
	m_curentry = entrynum;
}

void memory_bank::configure_entry(int entrynum, void *base)
{
	if (entrynum < 0)
		throw emu_fatalerror("memory_bank::configure_entry called with out-of-range entry %d", entrynum);
	// The list grows to reach the new number and fills the gap with null. Configuring entry 3 of
	// an empty bank gives four entries of which 0 to 2 are null, and set_entry refuses those until
	// they are configured. Configuring an existing entry replaces its base.
	if (std::size_t(entrynum) >= m_entries.size())
		m_entries.resize(entrynum + 1, nullptr);
	m_entries[entrynum] = base;
}

void memory_bank::configure_entries(int startentry, int numentries, void *base, offs_t stride)
{
	// The stride is in bytes, and the product is made in size_t so that a large bank set does not
	// wrap at 32 bits. Start 4, count 2 and stride 0x4000 put base into entry 4 and base + 0x4000
	// into entry 5. A count of zero or less does nothing.
	for (int i = 0; i < numentries; ++i)
		configure_entry(startentry + i, static_cast<u8 *>(base) + std::size_t(i) * stride);
}

// For banks used with one movable pointer instead of numbered entries. The first call creates
// entry 0, which is where the selection starts; later calls overwrite the base of whichever entry
// is selected.
void memory_bank::set_base(void *base)
{
	if (m_entries.empty())
		m_entries.push_back(base);
	else
		m_entries[m_curentry] = base;
}


//**************************************************************************
//  VIEWS
//**************************************************************************

memory_view_slot::memory_view_slot(memory_view &view, int slot, int id)
	: m_view(view)
	, m_slot(slot)
	, m_id(id)
	, m_map(std::make_unique<address_map>(view))
{
}

// Defined here, where address_map is a complete type, because destroying m_map needs its
// destructor.
memory_view_slot::~memory_view_slot()
{
}

// Records a range in the slot's own map and returns the entry for the builder calls. Nothing
// reaches the space until populate_slot applies the map, so the entry must be filled in before
// then.
address_map_entry &memory_view_slot::operator()(offs_t start, offs_t end)
{
	return (*m_map)(start, end);
}

// Installs the slot's map into its copy of the view's roots. The view must have been installed
// first, because the space and both roots used here are set by install_into_space.
void memory_view_slot::populate_slot(void *context)
{
	address_space &space = *m_view.m_installed_space;
	// Chooses which slot's copy the installations below change. It must come before the map is
	// applied, or the entries would land in the copy of the slot populated before this one.
	m_view.m_handler_read->select_u(m_id);
	m_view.m_handler_write->select_u(m_id);
	m_map->m_config = &space.space_config();

	// Installations made now go to this slot's copy of the roots.  A view
	// inside this slot redirects them to its own slots while it populates,
	// and gives them back to this slot afterwards.
	auto &targets = space.m_install_targets;
	// The install targets form a stack. If slot 0 of an outer view contains an inner view, the
	// stack holds outer then inner while the inner slots populate; popping the inner one makes the
	// outer roots the target again. An empty stack means that installations go to the space's own
	// roots.
	targets.emplace_back(m_view.m_handler_read, m_view.m_handler_write);
	auto const restore = [&space, &targets] ()
	{
		// The pop has to come first, so that back() is the enclosing view and not the one just
		// finished.
		targets.pop_back();
		if (targets.empty())
			space.set_install_target(nullptr, nullptr);
		else
			space.set_install_target(targets.back().first, targets.back().second);
	};
	space.set_install_target(m_view.m_handler_read, m_view.m_handler_write);
	try
	{
		// memory for the slot can be made while the machine may still
		// register what it saves
		bool const allow = space.manager().initializing() || space.machine().save().registration_open();
		// The key holds the view's full tag and the slot number, for instance "tag[2]:". Two slots
		// may map RAM at the same addresses, and without the key both blocks would be registered
		// for saving under the same name.
		std::string const key = util::string_format("%s[%d]:", m_view.m_owner.expand_subtag(m_view.m_view_name), m_slot);
		// Memory first, installation second: apply_address_map hands entry.m_memory to the RAM
		// handlers, and that pointer is filled in by prepare_map_memory.
		space.prepare_map_memory(*m_map, allow, key);
		space.apply_address_map(m_map.get());
	}
	catch (...)
	{
		// The target must be given back on failure too, or later installations into the space
		// would still go to this slot.
		restore();
		throw;
	}
	restore();
}

memory_view::memory_view(device_t &device, std::string name)
	: m_owner(device)
	, m_view_name(std::move(name))
{
	device.add_memory_view(*this);
}

memory_view::~memory_view()
{
	// Gives back the references that install_into_space took. Both pointers are null for a view
	// that was never installed.
	if (m_handler_read)
		m_handler_read->release_reference();
	if (m_handler_write)
		m_handler_write->release_reference();
}

// Finds a slot by its number or creates it on first use. The numbers are free and may have gaps,
// while ids are dense and follow creation order: using slot 5 and then slot 2 gives them ids 0 and
// 1. Slots are held by pointer, so a returned reference stays valid when more are added.
memory_view_slot &memory_view::operator[](int slot)
{
	auto const found = m_slot_to_id.find(slot);
	if (found != m_slot_to_id.end())
		return *m_slot_entries[found->second];
	// Slots are populated in one pass over the list after installation, so a slot added later
	// would have no contents in the roots. Looking up an existing slot is still allowed.
	if (m_installed_space)
		throw emu_fatalerror("A memory_view slot cannot be added after installation.");
	int const id = int(m_slot_entries.size());
	m_slot_to_id.emplace(slot, id);
	m_slot_entries.push_back(std::make_unique<memory_view_slot>(*this, slot, id));
	return *m_slot_entries.back();
}

void memory_view::set_settings_and_range(address_space_settings const &settings, offs_t start, offs_t end)
{
	// Fixes the place of the view while the map is being prepared. install_into_space later
	// refuses any other range.
	m_space_settings = &settings;
	m_range_start = start;
	m_range_end = end;
}

// Builds the read and write roots of the view for the given range and ties the view to the space.
// It returns the roots for the caller to place; the slots still have to be filled by
// populate_entries.
std::pair<handler_entry *, handler_entry *> memory_view::install_into_space(address_space &space, offs_t start, offs_t end)
{
	// a second installation, even at the same place, would populate the
	// roots again without references of their own
	if (m_installed_space)
		throw emu_fatalerror("A memory_view can be installed only once.");
	if (m_space_settings)
	{
		if (start != m_range_start || end != m_range_end)
			throw emu_fatalerror("A memory_view must be installed at its configuration address.");
	}
	else
	{
		// No map fixed the range beforehand, so the view takes the settings and range of this
		// installation as its own.
		m_space_settings = &space.space_config();
		m_range_start = start;
		m_range_end = end;
	}

	// Counts the low address bits that the view has to decode. For 4000 to 7fff the ends differ by
	// 3fff, which has 18 leading zeros, so 14 bits are needed. Equal ends are handled apart and
	// give 0.
	int const bits = (start == end) ? 0 : (32 - std::countl_zero(start ^ end));
	int const width = m_space_settings->data_width();
	int const shift = m_space_settings->addr_shift();
	int const code = (width == 8) ? 0 : (width == 16) ? 1 : (width == 32) ? 2 : 3;
	// The number of levels must not fall below the width code: a view of a single address on a
	// 32-bit bus has 0 changing bits and still gets 2.
	int const levelbits = std::max(bits, code);

	std::pair<handler_entry *, handler_entry *> roots;
	// Turns run-time width and shift into template arguments. The high digit is the width code,
	// the low digit the shift in four-bit two's complement, so 16 bits with shift -1 is 0x1f. A
	// pair missing from this list ends in the fatal error; a newly supported pair also needs its
	// cases in memory_manager::allocate_spaces.
	switch ((code << 4) | (shift & 0xf))
	{
	case 0x01: roots = emu::detail::make_view_roots<0, 1>(space, *this, levelbits); break;
	case 0x00: roots = emu::detail::make_view_roots<0, 0>(space, *this, levelbits); break;
	case 0x13: roots = emu::detail::make_view_roots<1, 3>(space, *this, levelbits); break;
	case 0x10: roots = emu::detail::make_view_roots<1, 0>(space, *this, levelbits); break;
	case 0x1f: roots = emu::detail::make_view_roots<1, -1>(space, *this, levelbits); break;
	case 0x23: roots = emu::detail::make_view_roots<2, 3>(space, *this, levelbits); break;
	case 0x20: roots = emu::detail::make_view_roots<2, 0>(space, *this, levelbits); break;
	case 0x2f: roots = emu::detail::make_view_roots<2, -1>(space, *this, levelbits); break;
	case 0x2e: roots = emu::detail::make_view_roots<2, -2>(space, *this, levelbits); break;
	case 0x30: roots = emu::detail::make_view_roots<3, 0>(space, *this, levelbits); break;
	case 0x3f: roots = emu::detail::make_view_roots<3, -1>(space, *this, levelbits); break;
	case 0x3e: roots = emu::detail::make_view_roots<3, -2>(space, *this, levelbits); break;
	case 0x3d: roots = emu::detail::make_view_roots<3, -3>(space, *this, levelbits); break;
	default: throw emu_fatalerror("Unhandled width %d/shift %d for a memory_view\n", width, shift);
	}

	// Set only after the switch has produced roots, so a refused width and shift pair leaves the
	// view uninstalled.
	m_installed_space = &space;
	m_handler_read = roots.first;
	m_handler_write = roots.second;
	// The view keeps references of its own, because it goes on selecting slots through these
	// pointers for as long as it lives. The destructor releases them.
	m_handler_read->add_references();
	m_handler_write->add_references();
	return roots;
}

void memory_view::populate_entries(std::string context)
{
	m_population_context = std::move(context);
	// The slots go in id order, which is creation order. Each one selects its own copy before
	// installing, so the order does not affect what a slot contains.
	for (auto &entry : m_slot_entries)
		entry->populate_slot(nullptr);
}

int memory_view::id_to_slot(int id) const
{
	// The table maps slot to id, so the way back is a linear search. At most one slot matches,
	// since each id is handed out once.
	for (auto const &[slot, slotid] : m_slot_to_id)
		if (slotid == id)
			return slot;
	throw emu_fatalerror("memory_view::id_to_slot on unknown id %d\n", id);
}

// Makes one slot visible. Both failure checks come before the state changes, so a refused call
// leaves the old selection. The caller uses the slot number; the roots work with the id.
void memory_view::select_slot(int slot)
{
	auto const found = m_slot_to_id.find(slot);
	if (found == m_slot_to_id.end())
		throw emu_fatalerror("memory_view::select_slot on unknown slot %d\n", slot);
	if (!m_handler_read)
		throw emu_fatalerror("memory_view::select_slot on a view that was never installed\n");
	m_cur_slot = slot;
	m_cur_id = found->second;
	m_handler_read->select_a(m_cur_id);
	m_handler_write->select_a(m_cur_id);
	// Caches may hold handlers looked up under the old selection. Without this call they would
	// keep reaching the previous slot's memory.
	m_installed_space->invalidate_caches(READWRITE);
}

void memory_view::select_none()
{
	// Only the id is set to -1; m_cur_slot keeps the last number, and check_load accepts that
	// combination. Unlike select_slot, this may be called before the view is installed, when there
	// are no roots to update.
	m_cur_id = -1;
	if (!m_handler_read)
		return;
	m_handler_read->select_a(-1);
	m_handler_write->select_a(-1);
	m_installed_space->invalidate_caches(READWRITE);
}

// The loaded selection picks a copy of the view's roots after the load: the
// id must be that of a slot (or -1 for none), and the slot number must be
// the slot of that id.  A disabled view keeps the slot it had last.
std::string memory_view::check_load() const
{
	std::string const tag = m_owner.expand_subtag(m_view_name);
	if (m_cur_id == -1)
	{
		// With nothing selected the slot number is either -1 or a slot that exists; anything else
		// cannot come from select_slot followed by select_none.
		if (m_cur_slot != -1 && !m_slot_to_id.count(m_cur_slot))
			return util::string_format("view '%s': slot %d does not exist", tag, m_cur_slot);
		return std::string();
	}
	auto const found = m_slot_to_id.find(m_cur_slot);
	if (found == m_slot_to_id.end())
		return util::string_format("view '%s': slot %d does not exist", tag, m_cur_slot);
	// Slot and id must belong together. If slot 5 has id 0 and slot 2 has id 1, a loaded pair of
	// slot 2 and id 1 passes while slot 2 and id 0 is refused.
	if (found->second != m_cur_id)
		return util::string_format("view '%s': selection id %d is not that of slot %d", tag, m_cur_id, m_cur_slot);
	return std::string();
}

void memory_view::register_for_save()
{
	std::string const tag = m_owner.expand_subtag(m_view_name);
	save_state_registry &save = m_owner.machine().save();
	// Both numbers are saved: the id is what the roots are given after a load, and the slot number
	// lets check_load notice when ids were handed out in another order than when the state was
	// written.
	save.save_item(&m_owner, "view", tag.c_str(), 0, m_cur_slot, "m_cur_slot");
	save.save_item(&m_owner, "view", tag.c_str(), 0, m_cur_id, "m_cur_id");
	if (save.registration_open())
		save.add_load_check_callback(save_check_delegate(VORN_FUNC(memory_view::check_load), this));
	// Loading writes the two numbers directly, without passing through select_slot. The roots and
	// the caches would still show the selection from before the load, so this callback applies the
	// loaded id to them. An id of -1 disables the view again.
	save.add_after_load_callback(save_prepost_delegate(
			[this] ()
			{
				// a view that was never installed has no roots to reselect
				if (m_handler_read)
				{
					m_handler_read->select_a(m_cur_id);
					m_handler_write->select_a(m_cur_id);
					m_installed_space->invalidate_caches(READWRITE);
				}
			},
			"[this]() { m_handler_read->select_a(m_cur_id); m_handler_write->select_a(m_cur_id); }"));
}


//**************************************************************************
//  MEMORY MANAGER
//**************************************************************************

memory_manager::memory_manager(running_machine &machine)
	: m_machine(machine)
{
}

memory_manager::~memory_manager()
{
	// The data blocks go last because the shares hold raw pointers into them. Regions own their
	// buffers, and each is freed together with its region.
	m_regionlist.clear();
	m_sharelist.clear();
	m_banklist.clear();
	m_datablocks.clear();
}

// Brings up the address spaces of the whole machine in phases, each finished for all devices
// before the next begins. When the first entry is installed, each space exists and the shares and
// memory of each space's own map have been made.
void memory_manager::initialize_spaces()
{
	// While this is set, populate_slot may allocate memory for view slots. It has to be cleared on
	// the way out in both cases, or late allocations would be taken for early ones.
	m_initializing = true;
	try
	{
		// every space of every device, then every map, then every population
		std::vector<device_memory_interface *> memories;
		// Visits the device tree from the root, a parent before its children. The lambda receives
		// itself as an argument because a lambda has no name by which to call itself. Devices
		// deeper than level 255 are not visited.
		auto const walk = [&] (auto const &self, device_t &device, int depth) -> void
		{
			if (device_memory_interface *const memory = device.memory_interface())
			{
				memories.push_back(memory);
				allocate_spaces(*memory);
			}
			if (depth < 255)
				for (device_t *child = device.first_child(); child; child = child->next())
					self(self, *child, depth + 1);
		};
		walk(walk, m_machine.root_device(), 0);

		// Space numbers may have gaps, for example a device with spaces 0 and 2 only, so has_space
		// is asked before each access.
		for (device_memory_interface *memory : memories)
			for (int spacenum = 0; spacenum < memory->space_count(); ++spacenum)
				if (memory->has_space(spacenum))
					memory->space(spacenum).prepare_map();

		for (device_memory_interface *memory : memories)
			for (int spacenum = 0; spacenum < memory->space_count(); ++spacenum)
				if (memory->has_space(spacenum))
					memory->space(spacenum).apply_address_map();

		// unmapped accesses are logged only when somebody may read the log:
		// an error log file, the host's diagnostic output or the debugger
		emu_options const &options = m_machine.options();
		// Runs after population and reaches the spaces that exist now. Any one of the three
		// conditions is enough to keep the logging on.
		if (!options.value_integer("log") && !options.value_integer("oslog") && !m_machine.debugger_enabled())
			for (device_memory_interface *memory : memories)
				for (int spacenum = 0; spacenum < memory->space_count(); ++spacenum)
					if (memory->has_space(spacenum))
						memory->space(spacenum).set_log_unmap(false);
	}
	catch (...)
	{
		m_initializing = false;
		throw;
	}
	m_initializing = false;
}

// Creates the spaces a device has configured. Numbers without a configuration are skipped and stay
// empty. Width and shift select one of the template instances, and a pair outside the supported
// list is a fatal error.
void memory_manager::allocate_spaces(device_memory_interface &memory)
{
	for (int spacenum = 0; spacenum < memory.max_space_count(); ++spacenum)
	{
		address_space_settings const *const config = memory.space_config(spacenum);
		if (!config)
			continue;

		int const addrwidth = config->addr_width();
		// The level follows from the address width: up to 14 bits is level 0 and 15 to 32 bits is
		// level 1. Wider buses get level 2 or 3, which the check below refuses.
		// check_specific_settings uses the same limits, so the two must change together.
		int const level = (addrwidth > 48) ? 3 : (addrwidth > 32) ? 2 : (addrwidth > 14) ? 1 : 0;
		int const width = config->data_width();
		int const shift = config->addr_shift();
		int const endian = (config->endianness() == ENDIANNESS_BIG) ? ENDIANNESS_BIG : ENDIANNESS_LITTLE;

		// the selection key is checked whole, so that no bad pair aliases a good one
		u32 const key = ((endian == ENDIANNESS_BIG) ? 0x1000 : 0) | (u32(level) << 8) | u32(width & 0xff) | u32((shift + 4) & 0xff);
		bool valid = level <= 1 && shift >= -4;
		// The low byte joins width and shift + 4 with OR, so different pairs can meet in one key.
		// Width 8 with shift 0 gives 08 | 04 = 0c, and so does width 12 with shift 0, as 0c | 04.
		// Each case therefore compares width and shift again.
		switch (key & 0xff)
		{
		case 0x0c: valid = valid && width == 8 && shift == 0; break;
		case 0x0d: valid = valid && width == 8 && shift == 1; break;
		case 0x17: valid = valid && width == 16 && shift == 3; break;
		case 0x14: valid = valid && width == 16 && shift == 0; break;
		case 0x13: valid = valid && width == 16 && shift == -1; break;
		case 0x27: valid = valid && width == 32 && shift == 3; break;
		case 0x24: valid = valid && width == 32 && shift == 0; break;
		case 0x23: valid = valid && width == 32 && shift == -1; break;
		case 0x22: valid = valid && width == 32 && shift == -2; break;
		case 0x44: valid = valid && width == 64 && shift == 0; break;
		case 0x43: valid = valid && width == 64 && shift == -1; break;
		case 0x42: valid = valid && width == 64 && shift == -2; break;
		case 0x41: valid = valid && width == 64 && shift == -3; break;
		default: valid = false; break;
		}
		if (!valid)
			throw emu_fatalerror(0, "Invalid width %d/shift %d specified for address_space::allocate", width, shift);

		// The list grows just far enough for this number; places in between stay empty for spaces
		// without a configuration.
		if (memory.m_addrspace.size() <= std::size_t(spacenum))
			memory.m_addrspace.resize(spacenum + 1);

		address_space *space = nullptr;
		// The cases must match those of the check above. A key accepted there but absent here
		// would leave the pointer null.
		switch (key & 0xff)
		{
		case 0x0c: space = emu::detail::make_address_space<0, 0>(*this, memory, spacenum, level, endian, addrwidth); break;
		case 0x0d: space = emu::detail::make_address_space<0, 1>(*this, memory, spacenum, level, endian, addrwidth); break;
		case 0x17: space = emu::detail::make_address_space<1, 3>(*this, memory, spacenum, level, endian, addrwidth); break;
		case 0x14: space = emu::detail::make_address_space<1, 0>(*this, memory, spacenum, level, endian, addrwidth); break;
		case 0x13: space = emu::detail::make_address_space<1, -1>(*this, memory, spacenum, level, endian, addrwidth); break;
		case 0x27: space = emu::detail::make_address_space<2, 3>(*this, memory, spacenum, level, endian, addrwidth); break;
		case 0x24: space = emu::detail::make_address_space<2, 0>(*this, memory, spacenum, level, endian, addrwidth); break;
		case 0x23: space = emu::detail::make_address_space<2, -1>(*this, memory, spacenum, level, endian, addrwidth); break;
		case 0x22: space = emu::detail::make_address_space<2, -2>(*this, memory, spacenum, level, endian, addrwidth); break;
		case 0x44: space = emu::detail::make_address_space<3, 0>(*this, memory, spacenum, level, endian, addrwidth); break;
		case 0x43: space = emu::detail::make_address_space<3, -1>(*this, memory, spacenum, level, endian, addrwidth); break;
		case 0x42: space = emu::detail::make_address_space<3, -2>(*this, memory, spacenum, level, endian, addrwidth); break;
		case 0x41: space = emu::detail::make_address_space<3, -3>(*this, memory, spacenum, level, endian, addrwidth); break;
		}
		// The device takes ownership of the space; from here on the raw pointer is only borrowed.
		memory.set_space(spacenum, std::unique_ptr<address_space>(space));
	}
}

// Allocates a zeroed block, registers it for saving and returns its address. The manager owns the
// block until its own destruction, so handlers, shares and map entries can hold the raw pointer
// without releasing it.
void *memory_manager::allocate_memory(device_t &dev, int spacenum, std::string name, u8 width, u64 bytes)
{
	if (bytes > std::size_t(-1) / 2)
		throw emu_fatalerror("Cannot allocate %u bytes of memory for '%s'\n", bytes, name);
	auto block = std::make_unique<u8[]>(std::size_t(bytes));
	std::fill_n(block.get(), std::size_t(bytes), u8(0));
	// Taken before the move into the list. Moving the owner, or growing the list later, does not
	// move the bytes themselves.
	u8 *const base = block.get();
	m_datablocks.push_back(std::move(block));

	// Saving works in bus-wide elements: 0x800 bytes at width 16 are registered as 0x400 elements
	// of 2 bytes. The maximum keeps the division below valid for widths under 8.
	u32 const elemsize = std::max<u32>(1, width / 8);
	m_machine.save().register_item(&dev, "memory", dev.tag(), u32(spacenum), name.c_str(), base, u8(elemsize), u32(bytes / elemsize), 1, 0);
	return base;
}

void *memory_manager::anonymous_alloc(address_space &space, u64 bytes, u8 width, offs_t start, offs_t end, std::string const &key)
{
	// Memory without a share is named after its range, so that its saved data finds its place
	// again: a key of "v[1]:" and the range c000 to dfff give "v[1]:c000-dfff". Changing a range
	// in a map therefore changes the name in saved states as well.
	std::string const name = util::string_format("%s%x-%x", key, start, end);
	return allocate_memory(space.device(), space.spacenum(), name, width, bytes);
}

// The manager owns the bank, and the returned pointer stays valid while other banks are added
// because the bank sits behind its own pointer. Code that may meet an existing bank has to ask
// bank_find first, as apply_map_entry does.
memory_bank *memory_manager::bank_alloc(device_t &device, std::string tag)
{
	if (m_banklist.find(tag) != m_banklist.end())
		throw emu_fatalerror("bank_alloc called with duplicate bank name \"%s\"\n", tag);
	auto bank = std::make_unique<memory_bank>(device, tag);
	memory_bank *const result = bank.get();
	m_banklist.emplace(std::move(tag), std::move(bank));
	return result;
}

memory_bank *memory_manager::bank_find(std::string const &tag) const
{
	auto const found = m_banklist.find(tag);
	return (found != m_banklist.end()) ? found->second.get() : nullptr;
}

// Makes a named block that several spaces and devices can use. The size is in bytes and the width
// in bits. The name must be the full tag, since share_find compares it as it stands.
memory_share *memory_manager::share_alloc(device_t &device, std::string name, u8 width, u64 bytes, int endianness)
{
	if (m_sharelist.find(name) != m_sharelist.end())
		throw emu_fatalerror("share_alloc called with duplicate share name \"%s\"\n", name);
	// The block is saved under space number 0 whichever space asks for it, because the share
	// belongs to its name and not to one space.
	void *const block = allocate_memory(device, 0, name, width, bytes);
	auto share = std::make_unique<memory_share>(name, block, bytes, endianness, width);
	memory_share *const result = share.get();
	m_sharelist.emplace(std::move(name), std::move(share));
	return result;
}

memory_share *memory_manager::share_find(std::string const &name) const
{
	auto const found = m_sharelist.find(name);
	return (found != m_sharelist.end()) ? found->second.get() : nullptr;
}

// The length and width of a region are in bytes, unlike the width of a share, which is in bits. A
// region owns a zeroed buffer that is not among the manager's data blocks, and it is not
// registered for saving here.
memory_region *memory_manager::region_alloc(std::string name, u32 length, u8 width, int endianness)
{
	if (m_regionlist.find(name) != m_regionlist.end())
		throw emu_fatalerror("region_alloc called with duplicate region name \"%s\"\n", name);
	auto region = std::make_unique<memory_region>(m_machine, name, length, width, endianness);
	memory_region *const result = region.get();
	m_regionlist.emplace(std::move(name), std::move(region));
	return result;
}

void memory_manager::region_free(std::string const &name)
{
	// Destroys the region and its buffer, so pointers taken from it, such as the m_memory of a map
	// entry, must no longer be in use. An unknown name does nothing.
	m_regionlist.erase(name);
}

memory_region *memory_manager::region(std::string const &tag) const
{
	auto const found = m_regionlist.find(tag);
	return (found != m_regionlist.end()) ? found->second.get() : nullptr;
}


//**************************************************************************
//  ADDRESS SPACE BASE
//**************************************************************************

memory_passthrough_handler address_space_installer::install_read_tap(offs_t, offs_t, offs_t, std::string, tap_function<u64>, memory_passthrough_handler *) { refuse_tap("read", 64); }
memory_passthrough_handler address_space_installer::install_read_tap(offs_t, offs_t, offs_t, std::string, tap_function<u32>, memory_passthrough_handler *) { refuse_tap("read", 32); }
memory_passthrough_handler address_space_installer::install_read_tap(offs_t, offs_t, offs_t, std::string, tap_function<u16>, memory_passthrough_handler *) { refuse_tap("read", 16); }
memory_passthrough_handler address_space_installer::install_read_tap(offs_t, offs_t, offs_t, std::string, tap_function<u8>, memory_passthrough_handler *) { refuse_tap("read", 8); }
memory_passthrough_handler address_space_installer::install_write_tap(offs_t, offs_t, offs_t, std::string, tap_function<u64>, memory_passthrough_handler *) { refuse_tap("write", 64); }
memory_passthrough_handler address_space_installer::install_write_tap(offs_t, offs_t, offs_t, std::string, tap_function<u32>, memory_passthrough_handler *) { refuse_tap("write", 32); }
memory_passthrough_handler address_space_installer::install_write_tap(offs_t, offs_t, offs_t, std::string, tap_function<u16>, memory_passthrough_handler *) { refuse_tap("write", 16); }
memory_passthrough_handler address_space_installer::install_write_tap(offs_t, offs_t, offs_t, std::string, tap_function<u8>, memory_passthrough_handler *) { refuse_tap("write", 8); }
memory_passthrough_handler address_space_installer::install_readwrite_tap(offs_t, offs_t, offs_t, std::string, tap_function<u64>, tap_function<u64>, memory_passthrough_handler *) { refuse_tap("read/write", 64); }
memory_passthrough_handler address_space_installer::install_readwrite_tap(offs_t, offs_t, offs_t, std::string, tap_function<u32>, tap_function<u32>, memory_passthrough_handler *) { refuse_tap("read/write", 32); }
memory_passthrough_handler address_space_installer::install_readwrite_tap(offs_t, offs_t, offs_t, std::string, tap_function<u16>, tap_function<u16>, memory_passthrough_handler *) { refuse_tap("read/write", 16); }
memory_passthrough_handler address_space_installer::install_readwrite_tap(offs_t, offs_t, offs_t, std::string, tap_function<u8>, tap_function<u8>, memory_passthrough_handler *) { refuse_tap("read/write", 8); }

// Does not return. The tap overloads above have no return statement of their own and depend on the
// throw here.
void address_space_installer::refuse_tap(char const *kind, int tapbits) const
{
	// the 32-bit read/write text keeps the system's own spelling
	if (tapbits == 32 && std::string_view(kind) == "read/write")
		throw emu_fatalerror("Tryingw to install a 32-bits wide bus read/write tap in a %d-bits wide bus\n", installer_data_width());
	throw emu_fatalerror("Trying to install a %d-bits wide bus %s tap in a %d-bits wide bus\n", tapbits, kind, installer_data_width());
}

// A 16-bit address width gives the mask (1 << 16) - 1 = ffff; from 32 bits up the expression is 0
// - 1, which is ffffffff, since 1 << 32 would not fit. The digit counts round up to whole hex
// digits, so 20 bits need 5 and 21 bits need 6.
address_space::address_space(memory_manager &manager, device_memory_interface &memory, int spacenum)
	: m_config(*memory.space_config(spacenum))
	, m_manager(manager)
	, m_addrmask(offs_t((m_config.addr_width() < 32) ? (u64(1) << m_config.addr_width()) : 0) - 1)
	, m_logaddrmask(offs_t((m_config.logaddr_width() < 32) ? (u64(1) << m_config.logaddr_width()) : 0) - 1)
	, m_addrchars(u8((m_config.addr_width() + 3) >> 2))
	, m_logaddrchars(u8((m_config.logaddr_width() + 3) >> 2))
	, m_device(memory.device())
	, m_spacenum(spacenum)
	, m_name(m_config.name())
{
}

// The space holds one reference to each of its unmap and nop handlers. They may be null if
// construction stopped before they were made.
address_space::~address_space()
{
	if (m_unmap_r)
		m_unmap_r->release_reference();
	if (m_unmap_w)
		m_unmap_w->release_reference();
	if (m_nop_r)
		m_nop_r->release_reference();
	if (m_nop_w)
		m_nop_w->release_reference();
}

running_machine &address_space::machine() const
{
	return m_manager.machine();
}

util::notifier_subscription address_space::add_change_notifier(delegate<void (read_or_write)> &&n)
{
	return m_notifiers.subscribe(std::move(n));
}

void address_space::invalidate_caches(read_or_write mode)
{
	announce_change(mode, false);
}

// The same announcement, but marked as caused by taps alone. While the notifiers run,
// m_passthroughs_changing tells them which of the two causes applies.
void address_space::invalidate_caches_for_passthroughs(read_or_write mode)
{
	announce_change(mode, true);
}

void address_space::announce_change(read_or_write mode, bool passthroughs_only)
{
	// a change made by a notifier while the notification of the same kind
	// runs is not announced again
	u32 const pending = u32(mode) & ~m_in_notification;
	if (!pending)
		return;
	// every notifier hears the whole kind, not only its new part; a change
	// announced from inside another one tells its own cause, and the outer
	// cause holds again once it is told
	bool const outer_passthroughs_only = m_passthroughs_changing;
	m_in_notification |= pending;
	m_passthroughs_changing = passthroughs_only;
	try
	{
		m_notifiers(mode);
	}
	catch (...)
	{
		// Clears just the bits set by this call. The bits of an outer announcement stay set,
		// because that one is still going through its notifiers. The same clean-up runs when a
		// notifier throws, as a bit left set would silence later changes of that kind.
		m_in_notification &= ~pending;
		m_passthroughs_changing = outer_passthroughs_only;
		throw;
	}
	m_in_notification &= ~pending;
	m_passthroughs_changing = outer_passthroughs_only;
}

std::shared_ptr<emu::detail::memory_passthrough_handler_impl> address_space::make_passthrough_owner(memory_passthrough_handler *mph)
{
	if (mph)
	{
		// A handle used before in this space keeps its owner, so several taps can be removed
		// together through one handle. A handle that belongs to another space gets a new owner
		// here, since an owner detaches its taps from a single space.
		std::shared_ptr<emu::detail::memory_passthrough_handler_impl> impl = mph->impl();
		if (impl && &impl->space() == this)
			return impl;
	}
	auto impl = std::make_shared<emu::detail::memory_passthrough_handler_impl>(*this);
	// The list holds the shared pointer that keeps the owner alive; handles hold weak ones.
	m_mphs.push_back(impl);
	return impl;
}

// Width, shift and byte order must match the configuration exactly. A cache made for other values
// would compute wrong offsets or lanes on each access, so the request fails at once.
void address_space::check_cache_settings(int width, int shift, int endian) const
{
	if (shift != addr_shift())
		throw emu_fatalerror("Requesting cache() with address shift %d while the config says %d\n", shift, addr_shift());
	if (width != data_width())
		throw emu_fatalerror("Requesting cache() with data width %d while the config says %d\n", width, data_width());
	if (endian != endianness())
		throw emu_fatalerror("Requesting cache() with endianness %s while the config says %s\n", endianness_name(endian), endianness_name(endianness()));
}

void address_space::check_specific_settings(int level, int width, int shift, int endian) const
{
	int const w = addr_width();
	// The level must be the one allocate_spaces picks for this address width: 14 bits belongs to
	// level 0, while 15 to 32 bits belong to level 1.
	if ((level == 0 && w > 14) || (level == 1 && (w < 15 || w > 32)))
		throw emu_fatalerror("Requesting specific() with wrong level, bad address width (the config says %d)\n", w);
	if (shift != addr_shift())
		throw emu_fatalerror("Requesting specific() with address shift %d while the config says %d\n", shift, addr_shift());
	if (width != data_width())
		throw emu_fatalerror("Requesting specific() with data width %d while the config says %d\n", width, data_width());
	if (endian != endianness())
		throw emu_fatalerror("Requesting spefific() with endianness %s while the config says %s\n", endianness_name(endian), endianness_name(endianness()));
}


//**************************************************************************
//  RANGE CHECKS
//**************************************************************************

namespace {

// the smallest aligned power-of-two block holding both ends, minus one
offs_t changing_bits(offs_t start, offs_t end)
{
	// Smears the highest differing bit down to bit 0. For 4000 to 5fff the difference is 1fff and
	// stays so. For 3ff0 to 4010 it is 7fe0 and becomes 7fff, as both ends lie in the block from 0
	// to 7fff. Equal ends give 0.
	offs_t c = start ^ end;
	c |= c >> 1;
	c |= c >> 2;
	c |= c >> 4;
	c |= c >> 8;
	c |= c >> 16;
	return c;
}

// grows a range over mirror copies that lie directly above it
void fold_mirror(offs_t &nstart, offs_t &nend, offs_t &nmirror, offs_t changing)
{
	// Folding is right only for a range that fills its whole block, with all changing bits clear
	// at the start and set at the end. Otherwise there would be a hole between the range and its
	// first copy.
	if (!nmirror || (nstart & changing) || ((nend & changing) != changing))
		return;
	// Takes mirror bits from just above the range for as long as they are adjacent. The range 0 to
	// 7ff with mirror 1800 first becomes 0 to fff with mirror 1000, then 0 to 1fff without a
	// mirror. One large range replaces four copies; the callers compute the address mask
	// beforehand, so offsets still repeat every 800.
	offs_t p = changing + 1;
	while (nmirror & p)
	{
		offs_t const q = nmirror & p;
		nmirror &= ~q;
		nend |= q;
		changing |= q;
		p = changing + 1;
	}
}

} // anonymous namespace

void address_space::validate_range(char const *name, offs_t addrstart, offs_t addrend) const
{
	offs_t const g = m_addrmask;
	// The address bits inside one bus unit. A 16-bit bus gives 1 with shift 0, f with shift 3 and
	// 0 with shift -1. A range must cover whole units, so these bits have to be clear at the start
	// and set at the end.
	offs_t const n = offs_t((u64(data_width()) >> (3 - addr_shift())) - 1);
	if (addrstart > addrend)
		throw emu_fatalerror("%s: In range %x-%x, start address is after the end address.\n", name, addrstart, addrend);
	if (addrstart & ~g)
		throw emu_fatalerror("%s: In range %x-%x, start address is outside of the global address mask %x, did you mean %x ?\n", name, addrstart, addrend, g, addrstart & g);
	if (addrend & ~g)
		throw emu_fatalerror("%s: In range %x-%x, end address is outside of the global address mask %x, did you mean %x ?\n", name, addrstart, addrend, g, addrend & g);
	if (addrstart & n)
		throw emu_fatalerror("%s: In range %x-%x, start address has low bits set, did you mean %x ?\n", name, addrstart, addrend, addrstart & ~n);
	if ((addrend & n) != n)
		throw emu_fatalerror("%s: In range %x-%x, end address has low bits unset, did you mean %x ?\n", name, addrstart, addrend, addrend | n);
}

// Checks a range with mirrors and returns it in normal form. The outputs are written after all
// checks have passed, so they are untouched when an error is thrown.
void address_space::validate_range_mirror(char const *name, offs_t addrstart, offs_t addrend, offs_t addrmirror, offs_t &nstart, offs_t &nend, offs_t &nmask, offs_t &nmirror) const
{
	offs_t const g = m_addrmask;
	offs_t const n = offs_t((u64(data_width()) >> (3 - addr_shift())) - 1);
	if (addrstart > addrend)
		throw emu_fatalerror("%s: In range %x-%x mirror %x, start address is after the end address.\n", name, addrstart, addrend, addrmirror);
	if (addrstart & ~g)
		throw emu_fatalerror("%s: In range %x-%x mirror %x, start address is outside of the global address mask %x, did you mean %x ?\n", name, addrstart, addrend, addrmirror, g, addrstart & g);
	if (addrend & ~g)
		throw emu_fatalerror("%s: In range %x-%x mirror %x, end address is outside of the global address mask %x, did you mean %x ?\n", name, addrstart, addrend, addrmirror, g, addrend & g);
	if (addrstart & n)
		throw emu_fatalerror("%s: In range %x-%x mirror %x, start address has low bits set, did you mean %x ?\n", name, addrstart, addrend, addrmirror, addrstart & ~n);
	if ((addrend & n) != n)
		throw emu_fatalerror("%s: In range %x-%x mirror %x, end address has low bits unset, did you mean %x ?\n", name, addrstart, addrend, addrmirror, addrend | n);
	if (addrmirror & ~g)
		throw emu_fatalerror("%s: In range %x-%x mirror %x, mirror is outside of the global address mask %x, did you mean %x ?\n", name, addrstart, addrend, addrmirror, g, addrmirror & g);
	// A mirror bit means that the address line is ignored. It cannot also be a line that tells
	// addresses within the range apart, nor one that is set in the range itself, since the copies
	// are made by setting the bit.
	offs_t const c = changing_bits(addrstart, addrend);
	if (addrmirror & c)
		throw emu_fatalerror("%s: In range %x-%x mirror %x, mirror touches a changing address bit, did you mean %x ?\n", name, addrstart, addrend, addrmirror, addrmirror & ~c);
	offs_t const t = addrstart | addrend;
	if (addrmirror & t)
		throw emu_fatalerror("%s: In range %x-%x mirror %x, mirror touches a set address bit, did you mean %x ?\n", name, addrstart, addrend, addrmirror, addrmirror & ~t);

	nstart = addrstart;
	nend = addrend;
	// Taken from the range before folding, so the handler sees the same offsets in each of the
	// merged copies.
	nmask = c;
	nmirror = addrmirror;
	fold_mirror(nstart, nend, nmirror, c);
}

// The complete check for device handlers, adding mask, select, unit mask and chip select width to
// the range and mirror. Zero stands for a default in several arguments: a zero address mask passes
// all changing bits, a zero unit mask uses the whole bus, and a zero cswidth means the handler's
// own width.
void address_space::validate_range_full(char const *name, int handlerbits, offs_t addrstart, offs_t addrend, offs_t addrmask, offs_t addrmirror, offs_t addrselect, u64 unitmask, int cswidth,
		offs_t &nstart, offs_t &nend, offs_t &nmask, offs_t &nmirror, u64 &nunitmask, int &ncswidth) const
{
	offs_t const g = m_addrmask;
	int const dw = data_width();
	int const shift = addr_shift();
	offs_t const n = offs_t((u64(dw) >> (3 - shift)) - 1);

	if (addrstart > addrend)
		throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, start address is after the end address.\n", name, addrstart, addrend, addrmask, addrmirror, addrselect);
	if (addrstart & ~g)
		throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, start address is outside of the global address mask %x, did you mean %x ?\n", name, addrstart, addrend, addrmask, addrmirror, addrselect, g, addrstart & g);
	if (addrend & ~g)
		throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, end address is outside of the global address mask %x, did you mean %x ?\n", name, addrstart, addrend, addrmask, addrmirror, addrselect, g, addrend & g);
	if (handlerbits > dw)
		throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, cannot install a %d-bits wide handler in a %d-bits wide address space.\n", name, addrstart, addrend, addrmask, addrmirror, addrselect, handlerbits, dw);

	// A narrow handler on a byte-addressed bus may start and end inside a bus unit: an 8-bit
	// handler on a 16-bit bus may sit at an odd address, as its alignment mask is 0. With any
	// other shift, or when no handler width is given, whole bus units are required.
	offs_t const align = (handlerbits && !shift) ? offs_t(handlerbits / 8 - 1) : n;
	if (addrstart & align)
		throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, start address has low bits set, did you mean %x ?\n", name, addrstart, addrend, addrmask, addrmirror, addrselect, addrstart & ~align);
	if ((addrend & align) != align)
		throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, end address has low bits unset, did you mean %x ?\n", name, addrstart, addrend, addrmask, addrmirror, addrselect, addrend | align);
	if (addrmask & ~g)
		throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, mask is outside of the global address mask %x, did you mean %x ?\n", name, addrstart, addrend, addrmask, addrmirror, addrselect, g, addrmask & g);
	if (addrselect & ~g)
		throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, select is outside of the global address mask %x, did you mean %x ?\n", name, addrstart, addrend, addrmask, addrmirror, addrselect, g, addrselect & g);

	offs_t c = changing_bits(addrstart, addrend);
	offs_t const t = addrstart | addrend;
	// The mask can only hide bits that change within the range; a constant bit tells the handler
	// nothing.
	if (addrmask & ~c)
		throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, mask is trying to unmask an unchanging address bit, did you mean %x ?\n", name, addrstart, addrend, addrmask, addrmirror, addrselect, addrmask & c);
	if (addrmirror & c)
		throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, mirror touches a changing address bit, did you mean %x ?\n", name, addrstart, addrend, addrmask, addrmirror, addrselect, addrmirror & ~c);
	if (addrselect & c)
		throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, select touches a changing address bit, did you mean %x ?\n", name, addrstart, addrend, addrmask, addrmirror, addrselect, addrselect & ~c);
	if (addrmirror & t)
		throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, mirror touches a set address bit, did you mean %x ?\n", name, addrstart, addrend, addrmask, addrmirror, addrselect, addrmirror & ~t);
	if (addrselect & t)
		throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, select touches a set address bit, did you mean %x ?\n", name, addrstart, addrend, addrmask, addrmirror, addrselect, addrselect & ~t);
	// Both kinds of bit repeat the range, but the handler sees select bits in its offset and does
	// not see mirror bits. One bit cannot be both.
	if (addrselect & addrmirror)
		throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, mirror touches a select bit, did you mean %x ?\n", name, addrstart, addrend, addrmask, addrmirror, addrselect, addrmirror & ~addrselect);
	if (cswidth > dw)
		throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, the cswidth of %d is too large for a %d-bit space.\n", name, addrstart, addrend, addrmask, addrmirror, addrselect, cswidth, dw);
	if (handlerbits && (cswidth % handlerbits))
		throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, the cswidth of %d is not a multiple of handler size %d.\n", name, addrstart, addrend, addrmask, addrmirror, addrselect, cswidth, handlerbits);

	// Each chip select group of the unit mask must be empty or hold exactly one full handler lane.
	// With an 8-bit handler and cswidth 16, the group 00ff or ff00 passes, while 0ff0 is refused
	// for straddling two lanes and ffff for filling both.
	ncswidth = cswidth ? cswidth : handlerbits;
	if (handlerbits && ncswidth > 0)
	{
		u64 const lane = (handlerbits >= 64) ? ~u64(0) : ((u64(1) << handlerbits) - 1);
		for (int s = 0; s < 64; s += ncswidth)
		{
			u64 v = unitmask >> s;
			if (ncswidth < 64)
				v &= (u64(1) << ncswidth) - 1;
			if (!v)
				continue;
			// Moves the lowest used lane down to bit 0. The loop ends because v is not zero at
			// this point.
			while (!(v & lane))
				v >>= handlerbits;
			if (v != lane)
				throw emu_fatalerror("%s: In range %x-%x mask %x mirror %x select %x, the unitmask of %016x has incorrect granularity for %d-bit chip selection.\n", name, addrstart, addrend, addrmask, addrmirror, addrselect, unitmask, cswidth);
		}
	}

	u64 const busmask = (dw >= 64) ? ~u64(0) : ((u64(1) << dw) - 1);
	nunitmask = unitmask ? (unitmask & busmask) : busmask;
	nstart = addrstart;
	nend = addrend;
	// Select bits go into both results: in the mirror they make the range answer at each
	// combination, and in the mask they let the handler see which combination was used.
	nmask = (addrmask ? addrmask : c) | addrselect;
	nmirror = (addrmirror & g) | addrselect;

	// A mirror or select bit below the bus unit cannot be decoded as an address, because one
	// access covers the whole unit. The range therefore lies inside a single unit here: it is
	// widened to that unit and its position is expressed through the unit mask.
	if (nmirror & n)
	{
		// mirror bits inside one bus unit become lanes of the unit mask
		nstart = addrstart & ~n;
		nend = addrend | n;
		int const s = 3 - shift;
		// The range as bit positions within the unit, from sb up to but not including eb.
		// Little-endian counts them from bit 0 upwards, big-endian from the top of the bus
		// downwards.
		int const sb = int(addrstart - nstart) << s;
		int const eb = int(addrend - nstart + 1) << s;
		auto const ones = [] (int bits) -> u64 { return (bits >= 64) ? ~u64(0) : ((u64(1) << bits) - 1); };
		u64 keep;
		if (endianness() == ENDIANNESS_LITTLE)
			keep = ones(eb) & ~ones(sb);
		else
			keep = ones(dw - sb) & ~ones(dw - eb);
		nunitmask &= keep;
		for (int bit = 0; bit < 32; ++bit)
		{
			if (!((nmirror & n) >> bit & 1))
				continue;
			// Each mirror bit copies the lanes by the distance it stands for. On a little-endian
			// 16-bit bus, an 8-bit handler at 100 with mirror 1 starts with lane 00ff; bit 0
			// stands for 8 bits, so the mask becomes ffff and the range 100 to 101.
			int const by = 1 << (bit + s);
			if (endianness() == ENDIANNESS_LITTLE)
				nunitmask |= (by >= 64) ? 0 : (nunitmask << by);
			else
				nunitmask |= (by >= 64) ? 0 : (nunitmask >> by);
		}
		nunitmask &= busmask;
		nmirror &= ~n;
		// The range is now one whole unit, so fold_mirror must start from the unit's bits instead
		// of the narrower range given by the caller.
		c = nstart ^ nend;
	}

	fold_mirror(nstart, nend, nmirror, c);
}


//**************************************************************************
//  MAP PREPARATION AND POPULATION
//**************************************************************************

void address_space::prepare_map()
{
	m_map.reset();
	m_map = std::make_unique<address_map>(m_device, m_spacenum);
	// Submap tags are resolved from the owner of the device, or from the device itself when it is
	// the root and has no owner.
	device_t &base = m_device.owner() ? *m_device.owner() : m_device;
	// Submaps have to be replaced before any memory is prepared, so that their entries go through
	// the same masking and allocation as the map's own. apply_map_entry treats a submap entry that
	// is still there as an error.
	m_map->import_submap(machine(), base, data_width(), endianness(), addr_shift());

	m_unmap = m_map->m_unmapval ? ~u64(0) : 0;
	// A global mask narrows the address mask of the whole space and may not reach beyond the bus
	// width. It must be set before prepare_map_memory, which cuts the entries down to it. A mask
	// of 0 means that none was given.
	if (m_map->m_globalmask)
	{
		if (m_map->m_globalmask & ~m_addrmask)
			throw emu_fatalerror("Can't set a global address mask of %08x on a %d-bits address width bus.\n", m_map->m_globalmask, addr_width());
		m_addrmask = m_map->m_globalmask;
	}
	prepare_map_memory(*m_map, true);
}

// Gives each entry of the map the memory that its handlers will use: a share, part of a region, or
// an anonymous block. With allow_alloc false it can still attach existing shares and regions, but
// creating memory is an error.
void address_space::prepare_map_memory(address_map &map, bool allow_alloc, std::string const &key)
{
	// the device's own region serves ROM entries of space 0 that name nothing
	u64 devregionsize = 0;
	if (m_spacenum == 0)
		if (memory_region *const devregion = m_manager.region(m_device.tag()))
			devregionsize = devregion->bytes();

	for (address_map_entry *entry = map.first(); entry; entry = entry->next())
	{
		// Entries are reduced to the addresses the space decodes. With a global mask of 7fff, an
		// entry from 8000 to 8fff becomes 0 to fff. Mirror bits are cleared from both ends, as the
		// range checks refuse a mirror bit that is set in the range. The size is taken afterwards,
		// from the reduced range.
		entry->m_addrmask &= m_addrmask;
		entry->m_addrstart &= m_addrmask & ~entry->m_addrmirror;
		entry->m_addrend &= m_addrmask & ~entry->m_addrmirror;
		u64 const bytes = m_config.range_bytes(entry->m_addrstart, entry->m_addrend);

		// a view declared by this map is installed at the range as masked
		if (entry->m_read.handlertype == map_handler_kind::view && entry->m_view && !entry->m_view->space())
			entry->m_view->set_settings_and_range(m_config, entry->m_addrstart, entry->m_addrend);

		// The first map that names a share creates it and later ones attach to the same block. All
		// users must agree on size, width and, above 8 bits, byte order.
		if (entry->m_share)
		{
			std::string const fulltag = entry->device().expand_subtag(entry->m_share);
			memory_share *share = m_manager.share_find(fulltag);
			if (!share)
			{
				if (!allow_alloc)
					throw emu_fatalerror("Trying to create share '%s' too late\n", fulltag);
				share = m_manager.share_alloc(m_device, fulltag, u8(data_width()), bytes, endianness());
			}
			else
			{
				std::string const result = share->compare(u8(data_width()), bytes, endianness());
				if (!result.empty())
					throw emu_fatalerror("%s\n", result);
			}
			entry->m_memory = static_cast<u8 *>(share->ptr());
		}

		if (m_spacenum == 0 && entry->m_read.handlertype == map_handler_kind::rom && !entry->m_region && !entry->m_share && u64(entry->m_addrend) < devregionsize)
		{
			entry->m_region = m_device.tag();
			// The default offset is the byte position of the range's start, so the region is laid
			// out like the address space itself. On a bus with shift -1, an entry at 100 begins at
			// byte 200 of the region.
			entry->m_rgnoffs = offs_t(m_config.addr2byte(entry->m_addrstart));
		}

		if (entry->m_region)
		{
			std::string const fulltag = entry->device().expand_subtag(entry->m_region);
			memory_region *const region = m_manager.region(fulltag);
			if (!region)
				throw emu_fatalerror("device '%s' %s space memory map entry %X-%X references nonexistent region \"%s\"\n", m_device.tag(), m_name, entry->m_addrstart, entry->m_addrend, entry->m_region);
			// 64-bit sums: a large offset must not wrap past the check
			if (u64(entry->m_rgnoffs) + bytes > region->bytes())
				throw emu_fatalerror("device '%s' %s space memory map entry %X-%X extends beyond region \"%s\" size (%X)\n", m_device.tag(), m_name, entry->m_addrstart, entry->m_addrend, entry->m_region, region->bytes());
			// A region and a share would each supply the memory pointer, and one would silently
			// replace the other.
			if (entry->m_share)
				throw emu_fatalerror("device '%s' %s space memory map entry %X-%X has both .region() and .share()\n", m_device.tag(), m_name, entry->m_addrstart, entry->m_addrend);
			entry->m_memory = region->base() ? (region->base() + entry->m_rgnoffs) : nullptr;
		}

		// Reached with no share or region behind the entry. Both halves use the one m_memory
		// pointer, so an entry with RAM on both sides reads back what was written. RAM on one half
		// alone also gets a block, which a share would make reachable from elsewhere.
		if (!entry->m_memory && (entry->m_read.handlertype == map_handler_kind::ram || entry->m_write.handlertype == map_handler_kind::ram))
		{
			if (!allow_alloc)
				throw emu_fatalerror("Trying to create memory in range %X-%X too late\n", entry->m_addrstart, entry->m_addrend);
			entry->m_memory = static_cast<u8 *>(m_manager.anonymous_alloc(*this, bytes, u8(data_width()), entry->m_addrstart, entry->m_addrend, key));
		}

		// a ROM with nothing behind it would be read through a null pointer
		if (!entry->m_memory && entry->m_read.handlertype == map_handler_kind::rom)
			throw emu_fatalerror("device '%s' %s space memory map entry %X-%X has .rom() but no .region() or .share()\n", m_device.tag(), m_name, entry->m_addrstart, entry->m_addrend);
	}
}

void address_space::apply_address_map(address_map *map)
{
	// A null map stands for the space's own map; a view slot passes its own map instead. A space
	// that has not been prepared has no map, and nothing happens.
	if (!map)
		map = m_map.get();
	if (!map)
		return;
	// Entries are installed in list order, so where two ranges overlap the later entry is put over
	// the earlier one. The order of entries in a map therefore matters.
	for (address_map_entry *entry = map->first(); entry; entry = entry->next())
	{
		apply_map_entry(*entry, READ);
		apply_map_entry(*entry, WRITE);
	}
}

// Installs one half of an entry. prepare_map_memory must have run on the map, since the RAM and
// ROM cases pass on entry.m_memory as it stands. Quiet queries and run handlers are used with
// delegate kinds alone; on RAM, port or bank entries they have no effect.
void address_space::apply_map_entry(address_map_entry &entry, read_or_write readorwrite)
{
	map_handler_data const &data = (readorwrite == READ) ? entry.m_read : entry.m_write;
	offs_t const start = entry.m_addrstart;
	offs_t const end = entry.m_addrend;
	offs_t const mirror = entry.m_addrmirror;
	offs_t const mask = entry.m_addrmask;
	offs_t const select = entry.m_addrselect;
	u64 const umask = entry.m_mask;
	int const csw = entry.m_cswidth;
	u16 const flags = entry.m_flags;

	// the stored delegate of the half's kind and width
	auto const delegate_install = [&] (auto &store)
	{
		// The delegate is taken by value: the copy can be moved into the handler while the entry
		// keeps its own. Its return type tells the halves apart, void for a write and a value for
		// a read, so one lambda serves all delegate kinds.
		auto install = [&] (auto delegate)
		{
			if constexpr (std::is_void_v<typename decltype(delegate)::return_type>)
			{
				install_write_handler(start, end, mask, mirror, select, std::move(delegate), umask, csw, flags);
				if (entry.m_quiet_write)
				{
					// The query is copied before it is bound, which leaves the entry's own copy as
					// declared. It is attached after the handler for the range is in place. Run
					// handlers are treated the same way.
					quiet_write_query query = entry.m_quiet_write;
					query.bind_by_tag();
					set_quiet_queries(start, end, nullptr, &query);
				}
				if (entry.m_write_run)
				{
					write_run_handler run = entry.m_write_run;
					run.bind_by_tag();
					set_write_runs(start, end, run);
				}
			}
			else
			{
				install_read_handler(start, end, mask, mirror, select, std::move(delegate), umask, csw, flags);
				if (entry.m_quiet_read)
				{
					quiet_read_query query = entry.m_quiet_read;
					query.bind_by_tag();
					set_quiet_queries(start, end, &query, nullptr);
				}
				if (entry.m_read_run)
				{
					read_run_handler run = entry.m_read_run;
					run.bind_by_tag();
					set_read_runs(start, end, run);
				}
			}
		};
		// The width was recorded by set_read or set_write together with the delegate, so it names
		// the one member of the store that was filled. An 8-bit handler on a wider bus is stored
		// and installed as 8 bits.
		switch (data.bits)
		{
		case 8: install(store.d8); break;
		case 16: install(store.d16); break;
		case 32: install(store.d32); break;
		case 64: install(store.d64); break;
		default: break;
		}
	};

	switch (data.handlertype)
	{
	case map_handler_kind::ram:
		install_ram_generic(start, end, mirror, flags, readorwrite, entry.m_memory);
		break;
	// ROM installs its read half and nothing for writes, so a write reaches whatever the map put
	// there separately.
	case map_handler_kind::rom:
		if (readorwrite == READ)
			install_ram_generic(start, end, mirror, flags, READ, entry.m_memory);
		break;
	// The nop and unmap kinds share one routine; the last argument tells them apart.
	case map_handler_kind::nop:
		unmap_generic(start, end, mirror, flags, readorwrite, true);
		break;
	case map_handler_kind::unmap:
		unmap_generic(start, end, mirror, flags, readorwrite, false);
		break;
	case map_handler_kind::delegate_space_offset_mask:
		if (readorwrite == READ) delegate_install(entry.m_rsom); else delegate_install(entry.m_wsom);
		break;
	case map_handler_kind::delegate_space_offset:
		if (readorwrite == READ) delegate_install(entry.m_rso); else delegate_install(entry.m_wso);
		break;
	case map_handler_kind::delegate_offset_mask:
		if (readorwrite == READ) delegate_install(entry.m_rom); else delegate_install(entry.m_wom);
		break;
	case map_handler_kind::delegate_offset:
		if (readorwrite == READ) delegate_install(entry.m_ro); else delegate_install(entry.m_wo);
		break;
	case map_handler_kind::delegate_space:
		if (readorwrite == READ) delegate_install(entry.m_rs); else delegate_install(entry.m_ws);
		break;
	case map_handler_kind::delegate_plain:
		if (readorwrite == READ) delegate_install(entry.m_rp); else delegate_install(entry.m_wp);
		break;
	// The tag is resolved relative to the entry's device. Each pass names the port for its own
	// half and leaves the other tag empty.
	case map_handler_kind::port:
	{
		std::string const tag = entry.device().expand_subtag(data.tag ? data.tag : "");
		if (readorwrite == READ)
			install_readwrite_port(start, end, mirror, flags, tag, std::string());
		else
			install_readwrite_port(start, end, mirror, flags, std::string(), tag);
		break;
	}
	case map_handler_kind::bank:
	{
		// The bank is created at its first use and found again afterwards. For an entry with
		// bankrw, the read pass creates it and the write pass gets the same one, so both halves
		// switch together.
		std::string const tag = entry.device().expand_subtag(data.tag ? data.tag : "");
		memory_bank *bank = m_manager.bank_find(tag);
		if (!bank)
			bank = m_manager.bank_alloc(entry.device(), tag);
		if (readorwrite == READ)
			install_bank_generic(start, end, mirror, flags, bank, nullptr);
		else
			install_bank_generic(start, end, mirror, flags, nullptr, bank);
		break;
	}
	case map_handler_kind::submap:
		throw emu_fatalerror("Internal mapping error: leftover mapping of '%s'.\n", data.tag ? data.tag : "");
	case map_handler_kind::view:
		// One installation gives the view both a read and a write root, so the read pass does it
		// all. A second attempt from the write pass would be refused by install_into_space.
		if (readorwrite == READ)
			install_view(start, end, mirror, *entry.m_view);
		break;
	default:
		break;
	}
}
