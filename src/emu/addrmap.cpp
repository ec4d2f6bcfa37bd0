// Address maps: entries, builders and the import of submaps.

#include "addrmap.h"

#include "device.h"
#include "dimemory.h"
#include "emucore.h"
#include "osdcore.h"

#include <bit>

// Builds the list of address ranges that describes a space, and flattens ranges that stand for
// another device's map. A map owns its entries in a singly linked list; operator() appends one and
// the entry's own methods then fill it in. A submap entry only records a delegate and where to
// find its device. import_submap later runs that delegate on a temporary map, moves the resulting
// entries into the parent at the same place in the list, and deletes the placeholder. List order
// is preserved throughout.
char const *map_handler_kind_name(map_handler_kind kind)
{
	switch (kind)
	{
	case map_handler_kind::none: return "none";
	case map_handler_kind::ram: return "ram";
	case map_handler_kind::rom: return "rom";
	case map_handler_kind::nop: return "nop";
	case map_handler_kind::unmap: return "unmap";
	// The delegate signatures share one name, so the text does not tell them apart.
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
	// The base is whatever m_device the map holds when operator() runs; the constructor below
	// switches that device while it builds.
	m_rsom.set_base(device); m_rso.set_base(device); m_rom.set_base(device);
	m_ro.set_base(device); m_rs.set_base(device); m_rp.set_base(device);
	m_wsom.set_base(device); m_wso.set_base(device); m_wom.set_base(device);
	m_wo.set_base(device); m_ws.set_base(device); m_wp.set_base(device);
}

address_map_entry::~address_map_entry()
{
}

// Nothing is looked up yet: the tag is kept as a pointer and resolved by import_submap, relative
// to the owner passed there, so the string must outlive the entry.
address_map_entry &address_map_entry::m(char const *tag, address_map_delegate func)
{
	m_read.handlertype = m_write.handlertype = map_handler_kind::submap;
	m_read.tag = m_write.tag = tag;
	m_submap_device = nullptr;
	m_submap_delegate = std::move(func);
	return *this;
}

// A device given here takes precedence over any tag at import. A null one leaves neither, and
// import_submap then uses its owner.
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
	m_read.handlertype = map_handler_kind::view;
	m_view = &mv;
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

	// Set before either map function runs, since the internal map is read from it below.
	m_config = memintf->space_config(spacenum);
	if (!m_config)
		throw emu_fatalerror("No memory address space configuration found for device '%s', space %d\n", device.tag(), spacenum);

	try
	{
		// the configured map resolves its tags against the device that configured it
		address_map_delegate const *const configured = memintf->address_map_for(spacenum);
		if (configured && !configured->isnull())
		{
			// Entries copy m_device as their base when created, so the switch must surround the
			// whole call. A device without an owner serves as its own base.
			m_device = device.owner() ? device.owner() : &device;
			(*configured)(*this);
			// Switched back so that entries of the internal map, appended after the configured
			// ones, are based on the device itself.
			m_device = &device;
		}

		if (!m_config->internal_map().isnull())
		{
			// Works on a copy, so the binding to this device stays out of the shared
			// configuration.
			address_map_delegate internal(m_config->internal_map());
			if (!internal.has_object() && internal.has_late_binder())
				internal.bind_to_instance(device);
			internal(*this);
		}
	}
	catch (...)
	{
		// A constructor that throws never gets its destructor run, so the entries made so far have
		// to be freed here.
		clear();
		throw;
	}
}

// Makes a map of exactly one submap entry, carrying the caller's range, unit mask, width and
// flags. import_submap has to run on it before it holds the device's real ranges.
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

// Starts empty with space number -1, as the entries belong to a view and not to a numbered space.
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

// The map keeps ownership of the new entry. The returned reference is meant for chained setup; for
// a submap entry it dies once import_submap replaces it.
address_map_entry &address_map::operator()(offs_t start, offs_t end)
{
	auto *const entry = new address_map_entry(*m_device, *this, start, end);
	append(entry);
	return *entry;
}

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

// A null prev means the front of the list. The tail has to follow when the entry lands last, or
// the next append would cut it off.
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

// Searches from the head because entries have no back link. The entry is detached but not deleted,
// so the caller now owns it; one that is not in this list leaves everything unchanged.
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
		// The link must be read before the entry that holds it is deleted.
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
	// Shifting a 64-bit value by 64 is undefined, hence the separate case. A 16-bit bus gives
	// 0xffff.
	u64 const full = (data_width >= 64) ? ~u64(0) : ((u64(1) << data_width) - 1);

	// prev stays the last finished entry in front of the current one, which is where imported
	// entries go in.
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
		if (!mapdevice)
		{
			char const *const tag = entry->m_read.tag;
			// With neither a device nor a tag, the map function belongs to the owner itself.
			mapdevice = (tag && *tag) ? owner.subdevice(tag) : &owner;
			if (!mapdevice)
				throw emu_fatalerror("Attempted to submap a non-existent device '%s' in space %d of device '%s'\n", owner.expand_subtag(tag ? tag : ""), m_spacenum, m_device->basetag());
		}

		// build its map
		address_map submap(*this, *mapdevice);
		// The copy is bound to the device found, which leaves the entry's own delegate as it was.
		address_map_delegate func(entry->m_submap_delegate);
		if (!func.has_object() && func.has_late_binder())
			func.bind_to_instance(*mapdevice);
		func(submap);
		// Nested submaps are expanded first, so no entry moved below is itself a submap and the
		// walk need not revisit them.
		submap.import_submap(machine, *mapdevice, data_width, endianness, addr_shift);

		offs_t const range = entry->m_addrend - entry->m_addrstart;
		// Saved now because unlink clears the entry's link before the walk moves on.
		address_map_entry *const following = entry->m_next;

		// No mask, or one covering the whole bus, means the device's units fill the bus and no
		// spreading is needed.
		if (!entry->m_mask || (entry->m_mask & full) == full)
		{
			while (address_map_entry *sub = submap.m_head)
			{
				submap.unlink(sub);
				if (addr_shift > 0)
				{
					sub->m_addrstart <<= addr_shift;
					// Shifting the exclusive end keeps the last unit whole: with a shift of 1,
					// 0x0-0x7 becomes 0x0-0xf, where shifting 0x7 alone would give 0xe.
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
				// Clipped while still relative to the window, then moved to its base. For an entry
				// at 0x100-0x10f, a range of 0x0c-0x1f ends up as 0x10c-0x10f.
				if (sub->m_addrend > range)
					sub->m_addrend = range;
				sub->m_addrstart += entry->m_addrstart;
				sub->m_addrend += entry->m_addrstart;
				sub->m_addrmirror |= entry->m_addrmirror;
				sub->m_addrmask |= entry->m_addrmask;
				sub->m_addrselect |= entry->m_addrselect;
				// A range that began past the window is dropped. It has left the submap's list
				// already, so it must be deleted by hand.
				if (sub->m_addrstart > entry->m_addrend)
				{
					delete sub;
					continue;
				}
				insert_after(prev, sub);
				// Advancing prev makes the next import follow this one and keeps the submap's own
				// order.
				prev = sub;
			}
		}
		else
		{
			// the unit mask scales the imported map: each bus unit holds
			// fewer of the device's units
			int const active = std::popcount(entry->m_mask & full);
			// Bus addresses taken up by one device address. A 16-bit bus with mask 0x00ff has 8
			// active bits and a ratio of 2, so without a shift, device range 0-3 at base 0x100
			// covers 0x100-0x107.
			u32 ratio = u32(data_width / active);
			offs_t rng = range;
			if (addr_shift > 0)
				ratio <<= addr_shift;
			else if (addr_shift < 0)
				rng = ((rng + 1) << -addr_shift) - 1;
			// The last device address that fits the window: a range of 0xf with ratio 2 gives 7.
			offs_t const top = (rng + 1) / ratio - 1;

			while (address_map_entry *sub = submap.m_head)
			{
				submap.unlink(sub);
				// An entry without a mask of its own uses all of the lanes the import offers.
				if (!sub->m_mask || sub->m_mask == ~u64(0))
					sub->m_mask = entry->m_mask;
				else
				{
					int const subactive = std::popcount(sub->m_mask & full);
					if (!subactive || u32(data_width / subactive) * ratio > u32(data_width / 8))
					{
						// The message reads the entry's fields, so it is built before the delete.
						// The entry is in neither list here and would leak if the throw came
						// first.
						emu_fatalerror const err("import_submap: In range %x-%x mask %x mirror %x select %x of device %s, the import unitmask of %0*x combined with an entry unitmask of %0*x does not fit in %d bits.\n",
								sub->m_addrstart, sub->m_addrend, sub->m_addrmask, sub->m_addrmirror, sub->m_addrselect, entry->m_read.tag ? entry->m_read.tag : "",
								data_width / 4, entry->m_mask, data_width / 4, sub->m_mask, data_width);
						delete sub;
						throw err;
					}
					// Bit k of the entry's mask goes to the k-th set bit of the import mask. On a
					// 64-bit bus, 0x00ff00ff under 0x00ff00ff00ff00ff becomes 0x000000ff000000ff.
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
				// The wider of the two settings wins, while the flags of both are combined.
				if (entry->m_cswidth > sub->m_cswidth)
					sub->m_cswidth = entry->m_cswidth;
				sub->m_flags |= entry->m_flags;
				if (sub->m_addrend > top)
					sub->m_addrend = top;

				// Start and end are kept in device units, since the fields are overwritten below.
				offs_t const s = sub->m_addrstart;
				offs_t const e = sub->m_addrend;
				offs_t const base = entry->m_addrstart;
				if (addr_shift < 0)
				{
					int const sh = -addr_shift;
					sub->m_addrstart = base + ((s * ratio) >> sh);
					sub->m_addrend = base + (((e + 1) * ratio - 1) >> sh);
					sub->m_addrmirror = ((sub->m_addrmirror / ratio) << sh) | entry->m_addrmirror;
					sub->m_addrmask = ((sub->m_addrmask / ratio) << sh) | entry->m_addrmask;
					sub->m_addrselect = ((sub->m_addrselect / ratio) << sh) | entry->m_addrselect;
				}
				else
				{
					sub->m_addrstart = base + s * ratio;
					sub->m_addrend = base + (e + 1) * ratio - 1;
					sub->m_addrmirror = (sub->m_addrmirror / ratio) | entry->m_addrmirror;
					sub->m_addrmask = (sub->m_addrmask / ratio) | entry->m_addrmask;
					sub->m_addrselect = (sub->m_addrselect / ratio) | entry->m_addrselect;
				}
				if (sub->m_addrstart > entry->m_addrend)
				{
					delete sub;
					continue;
				}
				insert_after(prev, sub);
				prev = sub;
			}
		}

		// Removed only after its replacements are in place. If a step above throws, the
		// placeholder is still listed and is freed with the map.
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

// A range of one address, with start equal to end, passes. Each bad entry is reported and the loop
// goes on, so one run shows them all.
void address_map::check_validity(validity_checker &valid, int spacenum) const
{
	// ranges that cannot be meant are reported here; resolution of tags is
	// left to the start of the machine
	for (address_map_entry const *entry = m_head; entry; entry = entry->m_next)
	{
		if (entry->m_addrstart > entry->m_addrend)
			osd_print_error("Wrong %s memory read handler start = %08x > end = %08x\n", m_config ? m_config->name() : "?", entry->m_addrstart, entry->m_addrend);
	}
}
