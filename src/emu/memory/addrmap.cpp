// Address maps: entries, builders and the import of submaps.

#include "memory/addrmap.h"

#include "device/device.h"
#include "device/dimemory.h"
#include "emucore.h"
#include "runtime/mconfig.h"
#include "osdprint.h"
#include "media/romentry.h"
#include "runtime/validity.h"

#include <bit>

// Builds the ordered list of address ranges of a memory space, replaces its submap entries by the
// entries of the devices they refer to, and checks the result. Constructing a map for a device's
// space runs the configured map function and then the internal one, which add entries through
// operator(). import_submap later flattens the list, scaling and clipping what it brings in. The
// map owns its entries in a singly linked list, so one is unlinked before it moves to another map.
// Construction and import throw on failure, while check_validity prints each problem and goes on.
char const *map_handler_kind_name(map_handler_kind kind)
{
	switch (kind)
	{
	case map_handler_kind::none: return "none";
	case map_handler_kind::ram: return "ram";
	case map_handler_kind::rom: return "rom";
	case map_handler_kind::nop: return "nop";
	case map_handler_kind::unmap: return "unmap";
	case map_handler_kind::delegate_space_offset_mask:
	case map_handler_kind::delegate_space_offset:
	case map_handler_kind::delegate_offset_mask:
	case map_handler_kind::delegate_offset:
	case map_handler_kind::delegate_space:
	case map_handler_kind::delegate_plain: return "delegate";
	case map_handler_kind::port: return "port";
	case map_handler_kind::bank: return "bank";
	case map_handler_kind::submap: return "submap";
	default: return "unknown";
	}
}


//**************************************************************************
//  ENTRIES
//**************************************************************************

address_map_entry::address_map_entry(device_t &device, address_map &map, offs_t start, offs_t end)
	: m_addrstart(start)
	, m_addrend(end)
	, m_map(map)
	, m_devbase(&device)
{
	// Each delegate form gets the base device, because a delegate bound by tag is looked up
	// relative to it, as delegate_device_exists does.
	m_rsom.set_base(device); m_rso.set_base(device); m_rom.set_base(device);
	m_ro.set_base(device); m_rs.set_base(device); m_rp.set_base(device);
	m_wsom.set_base(device); m_wso.set_base(device); m_wom.set_base(device);
	m_wo.set_base(device); m_ws.set_base(device); m_wp.set_base(device);
}

address_map_entry::~address_map_entry()
{
}

// Marks both halves, and import_submap later replaces the whole entry. The tag is kept as a
// pointer, so its text must outlive the entry. The device is cleared because import_submap prefers
// a device to a tag.
address_map_entry &address_map_entry::m(char const *tag, address_map_delegate func)
{
	m_read.handlertype = m_write.handlertype = map_handler_kind::submap;
	m_read.tag = m_write.tag = tag;
	m_submap_device = nullptr;
	m_submap_delegate = std::move(func);
	return *this;
}

// With a device given, import_submap makes no tag lookup. If it is null, the cleared tag makes the
// import use its owner device.
address_map_entry &address_map_entry::m(device_t *device, address_map_delegate func)
{
	m_read.handlertype = m_write.handlertype = map_handler_kind::submap;
	m_read.tag = m_write.tag = nullptr;
	m_submap_device = device;
	m_submap_delegate = std::move(func);
	return *this;
}

address_map_entry &address_map_entry::view(memory_view &mv)
{
	// The view is recorded in the read half alone; the write half's kind is left as it was.
	m_read.handlertype = map_handler_kind::view;
	m_view = &mv;
	// the view learns its space and range from the map that declares it,
	// so its slots know the bus before the view is installed
	if (m_map.m_config && !mv.space())
		mv.set_settings_and_range(*m_map.m_config, m_addrstart, m_addrend);
	return *this;
}


//**************************************************************************
//  MAPS
//**************************************************************************

address_map::address_map(device_t &device, int spacenum)
	: m_spacenum(spacenum)
	, m_device(&device)
{
	device_memory_interface *const memintf = device.memory_interface();
	if (!memintf)
		throw emu_fatalerror("No memory interface defined for device '%s'\n", device.tag());

	m_config = memintf->space_config(spacenum);
	if (!m_config)
		throw emu_fatalerror("No memory address space configuration found for device '%s', space %d\n", device.tag(), spacenum);

	try
	{
		// the configured map resolves its tags against the device that configured it
		address_map_delegate const *const configured = memintf->address_map_for(spacenum);
		if (configured && !configured->isnull())
		{
			// operator() hands *m_device to each new entry, so it must be the owner while the
			// configured map runs; the root device has no owner and stands in for itself. It is
			// put back before the internal map, whose tags are relative to the device.
			m_device = device.owner() ? device.owner() : &device;
			(*configured)(*this);
			m_device = &device;
		}

		if (!m_config->internal_map().isnull())
		{
			// Late binding is done on a copy, so the delegate held in the space configuration
			// stays unbound.
			address_map_delegate internal(m_config->internal_map());
			if (!internal.has_object() && internal.has_late_binder())
				internal.bind_to_instance(device);
			internal(*this);
		}
	}
	catch (...)
	{
		// A constructor that throws never has its destructor run, so the entries added so far must
		// be freed here.
		clear();
		throw;
	}
}

// Wraps one submap function as a map with a single entry, so that import_submap can scale, clip
// and place it just like a submap declared within a larger map.
address_map::address_map(address_space &space, offs_t start, offs_t end, u64 unitmask, int cswidth, u16 flags, device_t &device, address_map_delegate submap_delegate)
	: m_spacenum(space.spacenum())
	, m_device(&device)
	, m_config(&space.space_config())
	, m_unmapval(u8(space.unmap()))
	, m_globalmask(space.addrmask())
{
	address_map_entry &entry = (*this)(start, end);
	entry.m_read.handlertype = entry.m_write.handlertype = map_handler_kind::submap;
	entry.m_read.tag = entry.m_write.tag = "";
	entry.m_submap_delegate = std::move(submap_delegate);
	entry.m_mask = unitmask;
	entry.m_cswidth = cswidth;
	entry.m_flags = flags;
}

// The map of a view has no space number, hence -1. The settings are taken as the view has them,
// unchecked; address_map_entry::view tests m_config before using it.
address_map::address_map(memory_view &view)
	: m_spacenum(-1)
	, m_device(&view.owner())
	, m_view(&view)
	, m_config(view.space_settings())
{
}

address_map::~address_map()
{
	clear();
}

// The map owns the new entry. The reference ends when the map is cleared or when import_submap
// replaces the entry.
address_map_entry &address_map::operator()(offs_t start, offs_t end)
{
	auto *const entry = new address_map_entry(*m_device, *this, start, end);
	append(entry);
	return *entry;
}

// Ownership passes to the map. The entry must not be in a list already, since its link is
// overwritten.
void address_map::append(address_map_entry *entry)
{
	entry->m_next = nullptr;
	if (m_tail)
		m_tail->m_next = entry;
	else
		m_head = entry;
	m_tail = entry;
	++m_count;
}

// A null prev means the front; otherwise prev must be in this map. The tail moves whenever the new
// entry ends up last, which also covers an empty map.
void address_map::insert_after(address_map_entry *prev, address_map_entry *entry)
{
	if (!prev)
	{
		entry->m_next = m_head;
		m_head = entry;
	}
	else
	{
		entry->m_next = prev->m_next;
		prev->m_next = entry;
	}
	if (!entry->m_next)
		m_tail = entry;
	++m_count;
}

// Takes the entry out without deleting it, so the caller owns it afterwards. Finding the
// predecessor means walking from the head; an entry that is not in the map changes nothing.
void address_map::unlink(address_map_entry *entry)
{
	address_map_entry *prev = nullptr;
	for (address_map_entry *cur = m_head; cur; prev = cur, cur = cur->m_next)
	{
		if (cur == entry)
		{
			if (prev)
				prev->m_next = cur->m_next;
			else
				m_head = cur->m_next;
			// prev is null when the entry was also the first, which leaves an empty map with no
			// tail.
			if (m_tail == cur)
				m_tail = prev;
			cur->m_next = nullptr;
			--m_count;
			return;
		}
	}
}

void address_map::clear()
{
	while (m_head)
	{
		// The link lies in the entry about to be freed, so it is read first.
		address_map_entry *const next = m_head->m_next;
		delete m_head;
		m_head = next;
	}
	m_tail = nullptr;
	m_count = 0;
}


//**************************************************************************
//  SUBMAPS
//**************************************************************************

void address_map::import_submap(running_machine &machine, device_t &owner, int data_width, int endianness, int addr_shift)
{
	// Shifting a u64 by 64 is undefined, so the widest bus has its own branch. A 16-bit bus gives
	// 0xffff.
	u64 const full = (data_width >= 64) ? ~u64(0) : ((u64(1) << data_width) - 1);

	// prev is the last entry in front of the one examined. Imported entries go in after it one by
	// one, so they take the submap's place and the order of the map is kept.
	address_map_entry *prev = nullptr;
	address_map_entry *entry = m_head;
	while (entry)
	{
		if (entry->m_read.handlertype != map_handler_kind::submap)
		{
			prev = entry;
			entry = entry->m_next;
			continue;
		}

		// the device whose map is imported
		device_t *mapdevice = entry->m_submap_device;
		// A device stored in the entry wins over the tag, and without a tag the owner itself is
		// meant.
		if (!mapdevice)
		{
			char const *const tag = entry->m_read.tag;
			mapdevice = (tag && *tag) ? owner.subdevice(tag) : &owner;
			if (!mapdevice)
				throw emu_fatalerror("Attempted to submap a non-existent device '%s' in space %d of device '%s'\n", owner.expand_subtag(tag ? tag : ""), m_spacenum, m_device->basetag());
		}

		// build its map
		address_map submap(*this, *mapdevice);
		// The function fills the temporary map, whose addresses are relative to the start of the
		// window.
		address_map_delegate func(entry->m_submap_delegate);
		if (!func.has_object() && func.has_late_binder())
			func.bind_to_instance(*mapdevice);
		func(submap);
		// Nested submaps are resolved before anything moves over, so the entries inserted below
		// need no second visit.
		submap.import_submap(machine, *mapdevice, data_width, endianness, addr_shift);

		// The highest offset inside the window, not its size: 0x1000-0x10ff gives 0xff.
		offs_t const range = entry->m_addrend - entry->m_addrstart;
		address_map_entry *const following = entry->m_next;

		if (!entry->m_mask || (entry->m_mask & full) == full)
		{
			while (address_map_entry *sub = submap.m_head)
			{
				// Unlinking hands the entry over; left in the submap, it would be deleted by that
				// map's destructor.
				submap.unlink(sub);
				if (addr_shift > 0)
				{
					sub->m_addrstart <<= addr_shift;
					// The end is inclusive, so the address after it is shifted and 1 taken off
					// again. With a shift of 1, 0x10-0x1f becomes 0x20-0x3f; shifting the end
					// alone would give 0x3e and lose an address.
					sub->m_addrend = ((sub->m_addrend + 1) << addr_shift) - 1;
					sub->m_addrmirror <<= addr_shift;
					sub->m_addrmask <<= addr_shift;
					sub->m_addrselect <<= addr_shift;
				}
				else if (addr_shift < 0)
				{
					sub->m_addrstart >>= -addr_shift;
					sub->m_addrend >>= -addr_shift;
					sub->m_addrmirror >>= -addr_shift;
					sub->m_addrmask >>= -addr_shift;
					sub->m_addrselect >>= -addr_shift;
				}
				// Clips relative to the window, before the base is added: with range 0xff,
				// 0x80-0x17f becomes 0x80-0xff. An entry that starts past the window is dropped by
				// the start test below.
				if (sub->m_addrend > range)
					sub->m_addrend = range;
				sub->m_addrstart += entry->m_addrstart;
				sub->m_addrend += entry->m_addrstart;
				sub->m_addrmirror |= entry->m_addrmirror;
				sub->m_addrmask |= entry->m_addrmask;
				sub->m_addrselect |= entry->m_addrselect;
				if (sub->m_addrstart > entry->m_addrend)
				{
					delete sub;
					continue;
				}
				insert_after(prev, sub);
				prev = sub;
			}
		}
		else
		{
			// the unit mask scales the imported map: each bus unit holds
			// fewer of the device's units
			int const active = std::popcount(entry->m_mask & full);
			// A mask with bits only above the bus width would divide by zero below.
			if (!active)
				throw emu_fatalerror("import_submap: In range %x-%x mask %x mirror %x select %x of device %s, the import unitmask of %016x has no bit inside the %d-bit bus.\n",
						entry->m_addrstart, entry->m_addrend, entry->m_addrmask, entry->m_addrmirror, entry->m_addrselect, entry->m_read.tag ? entry->m_read.tag : "",
						entry->m_mask, data_width);
			// The number of addresses here that one device address covers, before any shift. On a
			// 16-bit bus the mask 0x00ff has 8 active bits and gives 16 / 8 = 2.
			u32 ratio = u32(data_width / active);
			offs_t rng = range;
			// With a negative shift one address holds several bytes, so the range is first widened
			// to bytes: at -1, 0xff becomes 0x1ff. The results are shifted back when the addresses
			// are written.
			if (addr_shift > 0)
				ratio <<= addr_shift;
			else if (addr_shift < 0)
				rng = ((rng + 1) << -addr_shift) - 1;
			// The last device address that fits: range 0xff with ratio 2 gives 0x100 / 2 - 1 =
			// 0x7f.
			offs_t const top = (rng + 1) / ratio - 1;

			while (address_map_entry *sub = submap.m_head)
			{
				submap.unlink(sub);
				// Zero and all ones both mean that the entry has no mask of its own, so it takes
				// the import's mask whole.
				if (!sub->m_mask || sub->m_mask == ~u64(0))
					sub->m_mask = entry->m_mask;
				else
				{
					int const subactive = std::popcount(sub->m_mask & full);
					// The zero test comes first to protect the division. The two ratios multiply,
					// and the product may not exceed the bytes on the bus: on 32 bits with no
					// shift, import mask 0x00ff00ff (ratio 2) and an entry mask of 8 bits (ratio
					// 4) give 8, more than 4, and are refused.
					if (!subactive || u32(data_width / subactive) * ratio > u32(data_width / 8))
					{
						// The message reads sub, which no list owns any more, so the error is
						// built first, then the entry is freed, then the error is thrown.
						emu_fatalerror const err("import_submap: In range %x-%x mask %x mirror %x select %x of device %s, the import unitmask of %0*x combined with an entry unitmask of %0*x does not fit in %d bits.\n",
								sub->m_addrstart, sub->m_addrend, sub->m_addrmask, sub->m_addrmirror, sub->m_addrselect, entry->m_read.tag ? entry->m_read.tag : "",
								data_width / 4, entry->m_mask, data_width / 4, sub->m_mask, data_width);
						delete sub;
						throw err;
					}
					// Deals the bits of the entry's mask, lowest first, to the positions set in
					// the import mask. On a 64-bit bus with import mask 0x00ff00ff00ff00ff, entry
					// mask 0x00ff00ff keeps bits 0-7 in place and sends bits 16-23 to 32-39,
					// giving 0x000000ff000000ff.
					u64 spread = 0;
					int k = 0;
					for (int p = 0; p < data_width; ++p)
					{
						if ((entry->m_mask >> p) & 1)
						{
							if ((sub->m_mask >> k) & 1)
								spread |= u64(1) << p;
							++k;
						}
					}
					sub->m_mask = spread;
				}
				// The larger value wins, so an import can raise it but not lower it.
				if (entry->m_cswidth > sub->m_cswidth)
					sub->m_cswidth = entry->m_cswidth;
				sub->m_flags |= entry->m_flags;
				if (sub->m_addrend > top)
					sub->m_addrend = top;

				offs_t const s = sub->m_addrstart;
				offs_t const e = sub->m_addrend;
				offs_t const base = entry->m_addrstart;
				if (addr_shift < 0)
				{
					int const sh = -addr_shift;
					// The products are in bytes, and the right shift turns them back into
					// addresses. With ratio 2 and shift -1, 0x00-0xff keeps its place: (0x100 * 2
					// - 1) >> 1 is 0xff.
					sub->m_addrstart = base + ((s * ratio) >> sh);
					sub->m_addrend = base + (((e + 1) * ratio - 1) >> sh);
					sub->m_addrmirror = ((sub->m_addrmirror / ratio) << sh) | entry->m_addrmirror;
					sub->m_addrmask = ((sub->m_addrmask / ratio) << sh) | entry->m_addrmask;
					sub->m_addrselect = ((sub->m_addrselect / ratio) << sh) | entry->m_addrselect;
				}
				else
				{
					// With base 0x1000 and ratio 2, device addresses 0x02-0x03 become
					// 0x1004-0x1007; the end is (3 + 1) * 2 - 1 = 7, so the last unit is covered
					// whole.
					sub->m_addrstart = base + s * ratio;
					sub->m_addrend = base + (e + 1) * ratio - 1;
					sub->m_addrmirror = (sub->m_addrmirror / ratio) | entry->m_addrmirror;
					sub->m_addrmask = (sub->m_addrmask / ratio) | entry->m_addrmask;
					sub->m_addrselect = (sub->m_addrselect / ratio) | entry->m_addrselect;
				}
				// The entry is in no list at this point, so dropping it is a plain delete and prev
				// stays as it is.
				if (sub->m_addrstart > entry->m_addrend)
				{
					delete sub;
					continue;
				}
				insert_after(prev, sub);
				prev = sub;
			}
		}

		// The submap entry goes last, because its range and masks are read for each imported
		// entry. Going on from the saved successor steps over what was just inserted.
		unlink(entry);
		delete entry;
		entry = following;
	}
}

// the temporary map of an imported device
address_map::address_map(address_map const &parent, device_t &device)
	: m_spacenum(0)
	, m_device(&device)
	, m_config(parent.m_config)
{
}

namespace {

// the device a stored delegate of the half's kind and width is bound to by
// tag: returns false with the tag as expanded when that device is missing
template <typename Store>
bool delegate_device_exists(Store const &store, u8 bits, std::string &missing)
{
	// A delegate without a tag or base device has nothing to look up and counts as present.
	// missing is written only on failure.
	auto check = [&missing] (auto const &d) -> bool
	{
		char const *const tag = d.device_tag();
		device_t *const base = d.base_device();
		if (!tag || !base)
			return true;
		if (base->subdevice(tag))
			return true;
		missing = base->expand_subtag(tag);
		return false;
	};
	switch (bits)
	{
	case 8: return check(store.d8);
	case 16: return check(store.d16);
	case 32: return check(store.d32);
	case 64: return check(store.d64);
	default: return true;
	}
}

bool delegate_bits_valid(u8 bits)
{
	return bits == 8 || bits == 16 || bits == 32 || bits == 64;
}

// A range test on the enumerators, so the delegate kinds must stay next to each other with these
// two as first and last.
bool is_delegate_kind(map_handler_kind kind)
{
	return kind >= map_handler_kind::delegate_space_offset_mask && kind <= map_handler_kind::delegate_plain;
}

// the bits that vary inside a range: start XOR end spread to every lower bit
offs_t changing_bits(offs_t start, offs_t end)
{
	offs_t const diff = start ^ end;
	// For 0x1001-0x1004 the XOR is 5 and the result 7, as bit 1 is equal at both ends but changes
	// on the way. Equal ends need their own 0, since the shift would be by 32, which is undefined.
	return diff ? (0xffffffffU >> std::countl_zero(diff)) : 0;
}

} // anonymous namespace

namespace {

// What the checks of one map's entries share: the space's settings, its
// masks, and the conversions between addresses and bytes.
struct map_check
{
	char const *spacename;
	int databits;
	int shift;
	int endianness;
	// Addresses spanned by one access of the full bus width; alignment falls back on it.
	u64 busunit;
	offs_t fullmask;
	offs_t globalmask;

	map_check(address_space_settings const &settings, offs_t mapmask) :
		spacename(settings.name()),
		databits(settings.data_width()),
		shift(settings.addr_shift()),
		endianness(settings.endianness())
	{
		int const addrbits = settings.addr_width();
		busunit = spanned(u64(databits / 8));
		// Both limits are guarded because a shift by 32 is undefined. Sixteen address bits give
		// 0xffffffff >> 16 = 0xffff.
		fullmask = (addrbits >= 32) ? 0xffffffffU : (addrbits <= 0) ? 0 : (0xffffffffU >> (32 - addrbits));
		// A map mask of 0 counts as not set, and the full address width applies.
		globalmask = mapmask ? mapmask : fullmask;
	}

	// addresses to bytes, and bytes of a handler to the addresses they span
	u64 shifted(u64 value) const { return (shift < 0) ? (value << -shift) : (value >> shift); }
	// A negative shift means several bytes per address, a positive one several addresses per byte.
	// At -1, 0x10 addresses are 0x20 bytes, and 2 bytes span 1 address. The 64-bit type lets the
	// size of a whole 32-bit range, 0x100000000, fit.
	u64 spanned(u64 bytes) const { return (shift < 0) ? (bytes >> -shift) : (bytes << shift); }

	void ranges(address_map_entry const &entry) const;
	void alignment(address_map_entry const &entry) const;
	void address_bits(address_map_entry const &entry) const;
	void memory_behind(address_map_entry const &entry, char const *region) const;
	void region_fits(address_map_entry const &entry, char const *region, u64 regionoffset, device_t &root, device_t const *mapdevice) const;
	void delegate_devices(address_map_entry const &entry) const;
};

// ranges against the global mask
void map_check::ranges(address_map_entry const &entry) const
{
	offs_t const start = entry.m_addrstart;
	offs_t const end = entry.m_addrend;
	offs_t const mirror = entry.m_addrmirror;
	offs_t const mask = entry.m_addrmask;
	offs_t const select = entry.m_addrselect;
	if (end < start)
		osd_print_error("Wrong %s memory read handler start = %08x > end = %08x\n", spacename, start, end);
	if (start & ~globalmask)
		osd_print_error("In %s memory range %x-%x, start address is outside of the global address mask %x\n", spacename, start, end, globalmask);
	if (end & ~globalmask)
		osd_print_error("In %s memory range %x-%x, end address is outside of the global address mask %x\n", spacename, start, end, globalmask);
	if (mask & ~globalmask)
		osd_print_error("In %s range %x-%x mask %x mirror %x select %x, mask is outside of the global address mask %x, did you mean %x ?\n", spacename, start, end, mask, mirror, select, globalmask, mask & globalmask);
	// A mirror beyond the global mask is accepted if it fills all the address bits the mask leaves
	// out. With a full mask of 0xffffff and a global mask of 0x0fffff, mirror 0xf00000 passes and
	// 0x100000 is reported.
	if ((mirror & ~globalmask) && ((mirror | globalmask) != fullmask))
		osd_print_error("In %s range %x-%x mask %x mirror %x select %x, mirror is outside of the global address mask %x, did you mean %x ?\n", spacename, start, end, mask, mirror, select, globalmask, mirror & globalmask);
	if (select & ~globalmask)
		osd_print_error("In %s range %x-%x mask %x mirror %x select %x, select is outside of the global address mask %x, did you mean %x ?\n", spacename, start, end, mask, mirror, select, globalmask, select & globalmask);
}

// alignment to the handler width
void map_check::alignment(address_map_entry const &entry) const
{
	offs_t const start = entry.m_addrstart;
	offs_t const end = entry.m_addrend;
	// A handler with no width, or one narrower than a single address, yields 0 here and is held to
	// the bus unit instead.
	auto const unit_of = [this] (map_handler_data const &half) -> u64
	{
		u64 const unit = spanned(u64(half.bits / 8));
		return unit ? unit : busunit;
	};
	if (entry.m_read.handlertype != map_handler_kind::none)
	{
		u64 const unit = unit_of(entry.m_read);
		// For a unit that is a power of two, unit - 1 selects the low bits: all clear in the start
		// and all set in the end. With unit 2, 0x100-0x1ff passes and 0x100-0x1fe does not.
		if ((start & (unit - 1)) || ((end & (unit - 1)) != (unit - 1)))
			osd_print_error("Wrong %s memory read handler start = %08x, end = %08x ALIGN = %d\n", spacename, start, end, int(unit));
	}
	if (entry.m_write.handlertype != map_handler_kind::none)
	{
		u64 const unit = unit_of(entry.m_write);
		if ((start & (unit - 1)) || ((end & (unit - 1)) != (unit - 1)))
			osd_print_error("Wrong %s memory write handler start = %08x, end = %08x ALIGN = %d\n", spacename, start, end, int(unit));
	}
}

// mask, mirror and select against the bits of the range
void map_check::address_bits(address_map_entry const &entry) const
{
	offs_t const start = entry.m_addrstart;
	offs_t const end = entry.m_addrend;
	offs_t const mirror = entry.m_addrmirror;
	offs_t const mask = entry.m_addrmask;
	offs_t const select = entry.m_addrselect;
	// For 0x1000-0x17ff, changing is 0x7ff and setbits is 0x17ff. A mirror of 0x800 passes both
	// tests, while 0x1000 fails the second, because that bit is already 1 throughout the range.
	offs_t const changing = changing_bits(start, end);
	offs_t const setbits = start | end;
	if (mask & ~changing)
		osd_print_error("In %s memory range %x-%x, mask %x is trying to unmask an unchanging address bit (%x)\n", spacename, start, end, mask, mask & ~changing);
	if (mirror & changing)
		osd_print_error("In %s memory range %x-%x, mirror %x touches a changing address bit (%x)\n", spacename, start, end, mirror, mirror & changing);
	if (select & changing)
		osd_print_error("In %s memory range %x-%x, select %x touches a changing address bit (%x)\n", spacename, start, end, select, select & changing);
	if (mirror & setbits)
		osd_print_error("In %s memory range %x-%x, mirror %x touches a set address bit (%x)\n", spacename, start, end, mirror, mirror & setbits);
	if (select & setbits)
		osd_print_error("In %s memory range %x-%x, select %x touches a set address bit (%x)\n", spacename, start, end, select, select & setbits);
	if (mirror & select)
		osd_print_error("In %s memory range %x-%x, mirror %x touches a select bit (%x)\n", spacename, start, end, mirror, mirror & select);
}

// ROM and RAM need memory behind them
void map_check::memory_behind(address_map_entry const &entry, char const *region) const
{
	offs_t const start = entry.m_addrstart;
	offs_t const end = entry.m_addrend;
	map_handler_kind const rkind = entry.m_read.handlertype;
	map_handler_kind const wkind = entry.m_write.handlertype;
	if (region && entry.m_share)
		osd_print_error("%s space memory map entry %X-%X has both .region() and .share()\n", spacename, start, end);

	// A ROM read is content with a region or a share. With RAM on the write half only a share will
	// do, and RAM on both halves needs neither.
	if (rkind == map_handler_kind::rom)
	{
		if (wkind == map_handler_kind::ram)
		{
			if (!entry.m_share)
				osd_print_error("%s space memory map entry %X-%X has .writeonly() but no .share()\n", spacename, start, end);
		}
		else if (!entry.m_share && !region)
		{
			osd_print_error("%s space memory map entry %X-%X has .rom() but no .region() or .share()\n", spacename, start, end);
		}
	}
	else if (rkind != map_handler_kind::ram && wkind == map_handler_kind::ram && !entry.m_share)
	{
		osd_print_error("%s space memory map entry %X-%X has .writeonly() but no .share()\n", spacename, start, end);
	}
}

// the region named must exist, be large enough and match the bus
void map_check::region_fits(address_map_entry const &entry, char const *region, u64 regionoffset, device_t &root, device_t const *mapdevice) const
{
	offs_t const start = entry.m_addrstart;
	offs_t const end = entry.m_addrend;
	map_handler_kind const rkind = entry.m_read.handlertype;
	map_handler_kind const wkind = entry.m_write.handlertype;
	if (rkind != map_handler_kind::rom && rkind != map_handler_kind::ram)
		osd_print_error("%s space memory map entry %X-%X references memory region %s, but can't read it\n", spacename, start, end, region);
	if (wkind == map_handler_kind::ram)
		osd_print_error("%s space memory map entry %X-%X references memory region %s, but wants to write to it\n", spacename, start, end, region);

	// Regions are compared by full tag, since the entry names one relative to its own device and a
	// declaring device relative to itself.
	std::string const full = entry.device().expand_subtag(region);
	bool found = false;
	// Any device in the tree may declare the region, so the walk starts at the root.
	visit_devices(root, [&] (device_t &declaring)
	{
		for (rom_entry const &rom : build_rom_entry_list(declaring.rom_definition()))
		{
			if ((rom.flags() & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_REGION)
				continue;
			std::string const regiontag = declaring.expand_subtag(rom.name());
			if (regiontag != full)
				continue;
			// Set before the early continue below, so a device's own region also counts as found.
			found = true;

			// The 1 is added in 64 bits, so a full range does not wrap to 0. With no shift,
			// 0x0000-0x7fff at offset 0x8000 needs a region of at least 0x10000 bytes.
			u64 const bytes = shifted(u64(end - start) + 1);
			if (regionoffset + bytes > rom.length())
				osd_print_error("%s space memory map entry %X-%X extends beyond region '%s' size (%X)\n", spacename, start, end, region, rom.length());

			// A region can bear the tag of a device. When that is the device whose map is checked,
			// width and byte order are not compared.
			device_t *const owner = declaring.subdevice(rom.name());
			if (owner == mapdevice)
				continue;
			// Bits 8 and 9 of the flags give the width as 8 shifted left by 0 to 3, so 8, 16, 32
			// or 64; bit 10 marks big-endian.
			int regionwidth = 8 << ((rom.flags() >> 8) & 3);
			int regionendian = (rom.flags() & 0x400) ? ENDIANNESS_BIG : ENDIANNESS_LITTLE;
			// If the region's device has a memory space 0, that space's width and byte order
			// replace the ones from the flags.
			if (owner && owner->memory_interface())
			{
				if (address_space_settings const *const other = owner->memory_interface()->space_config(0))
				{
					regionwidth = other->data_width();
					regionendian = other->endianness();
				}
			}
			if (regionwidth != databits)
				osd_print_error("%s space is %d-bit but references %d-bit region '%s'\n", spacename, databits, regionwidth, regiontag.c_str());
			// Single bytes have no order, so an 8-bit region skips this comparison.
			if (regionwidth != 8)
			{
				if (regionendian == ENDIANNESS_BIG && endianness == ENDIANNESS_LITTLE)
					osd_print_error("%s space is little-endian but references big-endian region '%s'\n", spacename, regiontag.c_str());
				else if (regionendian == ENDIANNESS_LITTLE && endianness == ENDIANNESS_BIG)
					osd_print_error("%s space is big-endian but references little-endian region '%s'\n", spacename, regiontag.c_str());
			}
		}
	});
	if (!found)
		osd_print_error("%s space memory map entry %X-%X references nonexistent region '%s'\n", spacename, start, end, region);
}

// devices that delegates are bound to by tag
void map_check::delegate_devices(address_map_entry const &entry) const
{
	map_handler_kind const rkind = entry.m_read.handlertype;
	map_handler_kind const wkind = entry.m_write.handlertype;
	std::string missing;
	// Only the delegate selected by both kind and width is looked up. The default branch takes
	// delegate_plain, the last kind that is_delegate_kind accepts.
	if (is_delegate_kind(rkind) && delegate_bits_valid(entry.m_read.bits))
	{
		bool ok = true;
		switch (rkind)
		{
		case map_handler_kind::delegate_space_offset_mask: ok = delegate_device_exists(entry.m_rsom, entry.m_read.bits, missing); break;
		case map_handler_kind::delegate_space_offset: ok = delegate_device_exists(entry.m_rso, entry.m_read.bits, missing); break;
		case map_handler_kind::delegate_offset_mask: ok = delegate_device_exists(entry.m_rom, entry.m_read.bits, missing); break;
		case map_handler_kind::delegate_offset: ok = delegate_device_exists(entry.m_ro, entry.m_read.bits, missing); break;
		case map_handler_kind::delegate_space: ok = delegate_device_exists(entry.m_rs, entry.m_read.bits, missing); break;
		default: ok = delegate_device_exists(entry.m_rp, entry.m_read.bits, missing); break;
		}
		if (!ok)
			osd_print_error("%s space memory map entry reads from nonexistent device '%s'\n", spacename, missing.c_str());
	}
	// The halves are checked apart, as a range can read from one device and write to another.
	if (is_delegate_kind(wkind) && delegate_bits_valid(entry.m_write.bits))
	{
		bool ok = true;
		switch (wkind)
		{
		case map_handler_kind::delegate_space_offset_mask: ok = delegate_device_exists(entry.m_wsom, entry.m_write.bits, missing); break;
		case map_handler_kind::delegate_space_offset: ok = delegate_device_exists(entry.m_wso, entry.m_write.bits, missing); break;
		case map_handler_kind::delegate_offset_mask: ok = delegate_device_exists(entry.m_wom, entry.m_write.bits, missing); break;
		case map_handler_kind::delegate_offset: ok = delegate_device_exists(entry.m_wo, entry.m_write.bits, missing); break;
		case map_handler_kind::delegate_space: ok = delegate_device_exists(entry.m_ws, entry.m_write.bits, missing); break;
		default: ok = delegate_device_exists(entry.m_wp, entry.m_write.bits, missing); break;
		}
		if (!ok)
			osd_print_error("%s space memory map entry writes to nonexistent device '%s'\n", spacename, missing.c_str());
	}
}

} // anonymous namespace

void address_map::check_validity(validity_checker &valid, int spacenum) const
{
	// An empty map passes at once, without even a comparison of space numbers.
	if (!m_head)
		return;

	map_check const check(*m_config, m_globalmask);
	if (m_spacenum != spacenum)
		osd_print_error("Space %d has address space %d handlers!\n", spacenum, m_spacenum);

	device_t &root = m_device->mconfig().root_device();

	for (address_map_entry const *entry = m_head; entry; entry = entry->m_next)
	{
		check.ranges(*entry);
		check.alignment(*entry);
		check.address_bits(*entry);

		// a ROM of the first space without memory of its own reads the
		// device's own region (the map is a temporary: nothing is kept)
		char const *region = entry->m_region;
		u64 regionoffset = entry->m_rgnoffs;
		std::string implied;
		// The implied offset is the entry's start in bytes, so with no shift a range at 0x4000
		// must find its data at byte 0x4000 of the region. The string is declared outside the
		// branch because region points into it during the checks below.
		if (spacenum == 0 && entry->m_read.handlertype == map_handler_kind::rom && !region && !entry->m_share)
		{
			implied = m_device->tag();
			region = implied.c_str();
			regionoffset = check.shifted(u64(entry->m_addrstart));
		}

		// Receives the implied region too, so such a ROM is not reported as having no memory;
		// region_fits then decides whether the region exists and is large enough.
		check.memory_behind(*entry, region);
		if (region)
			check.region_fits(*entry, region, regionoffset, root, m_device);
		check.delegate_devices(*entry);

		// bank and share tags must be well formed
		if (entry->m_read.handlertype == map_handler_kind::bank)
			valid.check_tag(entry->m_read.tag);
		if (entry->m_write.handlertype == map_handler_kind::bank)
			valid.check_tag(entry->m_write.tag);
		// Only the form of the tag is checked; no lookup of the share is made here.
		if (entry->m_share)
			valid.check_tag(entry->m_share);
	}
}
