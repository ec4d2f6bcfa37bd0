// Object finders.

#include "device/devfind.h"

#include "device/device.h"
#include "device/dimemory.h"
#include "memory/emumem.h"
#include "input/ioport.h"
#include "emucore.h"
#include "runtime/mconfig.h"
#include "osdprint.h"
#include "runtime/output.h"
#include "media/romentry.h"
#include "strformat.h"
#include "runtime/validity.h"

namespace {

// the device tree is walked at most this deep
constexpr int MAX_DEVICE_DEPTH = 255;

// whether a ROM definition of the device or one of its descendants declares
// a non-empty region of that absolute tag
bool rom_region_declared(device_t &device, std::string const &fulltag, int depth)
{
	compact_rom_entry const *entry = device.rom_definition();
	if (entry)
	{
		for ( ; (entry->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_END; ++entry)
		{
			if ((entry->flags & ROMENTRY_TYPEMASK) != ROMENTRYTYPE_REGION)
				continue;
			// An entry's name is relative to the device whose table holds it, so it is expanded
			// there before the comparison: "gfx" in the table of ":video" is ":video:gfx". A null
			// name counts as empty and expands to the device's own tag.
			if (device.expand_subtag(entry->name ? entry->name : "") == fulltag)
			{
				// an empty region does not count, and ends this device's walk
				if (entry->length != 0)
					return true;
				break;
			}
		}
	}

	// The children are searched even when this device's own entry was empty, so a descendant can
	// still supply the region. The first match ends the whole search.
	if (depth < MAX_DEVICE_DEPTH)
	{
		for (device_t *child = device.first_child(); child; child = child->next())
			if (rom_region_declared(*child, fulltag, depth + 1))
				return true;
	}
	return false;
}

} // anonymous namespace


// The header's earlier extern declaration gives this const array external linkage. Without it each
// source file would have its own copy, and is_placeholder(), which compares addresses, would fail
// across files.
char const finder_dummy_tag[] = "finder_dummy_tag";


//**************************************************************************
//  FINDER BASE
//**************************************************************************

finder_base::finder_base(device_t &base, char const *tag)
	: m_next(base.push_finder(*this))
	, m_base(&base)
	, m_tag(tag)
{
}

finder_base::~finder_base() = default;

void finder_base::retarget(char const *tag)
{
	// While a device is being configured the tag is read relative to that device, not to the one
	// the finder was built with. With no current device the base stays as it is. Only the pointer
	// is stored, so the text must outlive the finder.
	device_t *const current = m_base->mconfig().current_device();
	if (current)
		m_base = current;
	m_tag = tag;
}

std::string finder_base::absolute_tag() const
{
	return m_base->expand_subtag(tag_view());
}

// The result is whether the machine may go on, not whether the object exists: an optional finder
// is satisfied either way. A required finder still on the placeholder tag fails first, whatever
// found says. An optional one left on the placeholder passes without a message, since nobody asked
// for an object.
bool finder_base::diagnose_missing(bool found, char const *objname, bool required) const
{
	if (required && is_placeholder())
	{
		osd_print_error("Tag not defined for required %s\n", objname);
		return false;
	}
	if (found)
		return true;

	std::string const fulltag = absolute_tag();
	if (required)
	{
		osd_print_error("Required %s '%s' not found\n", objname, fulltag);
		return false;
	}
	if (!is_placeholder())
		osd_print_verbose("Optional %s '%s' not found\n", objname, fulltag);
	return true;
}

// Here width counts bytes, while locate_shared_memory() counts bits. Each failure sets length to 0
// along with the null result, so a finder never keeps a length without data.
void *finder_base::find_memory_block(u8 width, u32 &length, bool required) const
{
	memory_region *const region = m_tag ? m_base->find_memory_region(m_tag) : nullptr;
	if (!region)
	{
		length = 0;
		return nullptr;
	}

	// A region of another element width is treated as missing, because indexing it as the wrong
	// type would read the wrong elements. A required finder then fails in diagnose_missing() as
	// well, after this warning.
	if (region->bytewidth() != width)
	{
		if (required)
			osd_print_warning("Region '%s' found but is width %d, not %d as requested\n", m_tag, int(region->bitwidth()), width * 8);
		length = 0;
		return nullptr;
	}

	// Bytes become elements: 0x8000 bytes at width 2 give a length of 0x4000.
	length = region->bytes() / width;
	return region->base();
}

void *finder_base::locate_shared_memory(u8 width, std::size_t &bytes, bool required) const
{
	// A null tag must not reach the lookup, where it would be turned into a string view. It simply
	// finds nothing.
	memory_share *const share = m_tag ? m_base->find_memory_share(m_tag) : nullptr;
	if (!share)
		return nullptr;

	// Width 0 skips the check and accepts a share of any width. On both failure paths bytes is
	// left untouched, so the caller has to give it a value beforehand.
	if (width != 0 && share->bitwidth() != width)
	{
		osd_print_warning("Shared ptr '%s' found but is width %d, not %d as requested\n", m_tag, int(share->bitwidth()), int(width));
		return nullptr;
	}

	bytes = share->bytes();
	return share->ptr();
}

bool finder_base::locate_memory_region(bool required) const
{
	// The search starts at the root and not at the base device, because any device in the
	// configuration may declare a region with this absolute tag. Only ROM tables are read, so no
	// machine is needed.
	std::string const fulltag = absolute_tag();
	bool const found = rom_region_declared(m_base->mconfig().root_device(), fulltag, 0);
	return diagnose_missing(found, "memory region", required);
}


device_t &finder_base::add_device(machine_config &config, device_type_record const &type, u32 clock)
{
	// The finder's tag names the new device. The reference returned is valid as long as the
	// configuration keeps the device, and a null result becomes a fatal error, so callers need no
	// check.
	device_t *const device = config.add_device_by_type(tag_view(), type, clock);
	if (!device)
		throw emu_fatalerror("Device %s could not be added to %s\n", tag_view(), m_base->tag());
	return *device;
}

device_t &finder_base::lookup_device() const
{
	// An empty tag names the base device itself, as subdevice() defines it, while a null tag
	// counts as not found and throws.
	device_t *const device = m_tag ? m_base->subdevice(m_tag) : nullptr;
	if (!device)
		throw emu_fatalerror("Device %s not found in %s\n", tag_view(), m_base->tag());
	return *device;
}


//**************************************************************************
//  DEVICE FINDER
//**************************************************************************

void report_device_of_incorrect_type(char const *tag, device_t const &found)
{
	osd_print_warning("Device '%s' found but is of incorrect type (actual type is %s)\n", tag, found.name());
}

void throw_device_of_incorrect_type(char const *tag, device_t const &found)
{
	throw emu_fatalerror("Device '%s' found but is of incorrect type (actual type is %s)\n", tag, found.name());
}


//**************************************************************************
//  I/O PORT FINDER
//**************************************************************************

template <bool Required>
bool ioport_finder<Required>::find_target(validity_checker *valid)
{
	// Without a machine there is no port to point at, so the checker is asked by absolute tag. Its
	// answer is true when the port is missing, hence the negation. The target is not touched in
	// this mode.
	if (valid)
		return this->diagnose_missing(!valid->report_missing_port(this->absolute_tag()), "I/O port", Required);

	this->m_resolved = true;
	this->m_target = this->m_tag ? this->m_base->find_ioport(this->m_tag) : nullptr;
	return this->diagnose_missing(this->m_target != nullptr, "I/O port", Required);
}

// The header declares these two instantiations extern, so other source files do not generate
// find_target() themselves and link to the code made here. Removing one breaks every user of that
// variant at link time.
template class ioport_finder<false>;
template class ioport_finder<true>;


//**************************************************************************
//  MEMORY REGION FINDER
//**************************************************************************

template <bool Required>
bool memory_region_finder<Required>::find_target(validity_checker *valid)
{
	if (valid)
		return this->locate_memory_region(Required);

	// m_resolved records that the lookup was tried, not that it succeeded. An optional finder can
	// be resolved and still have a null target.
	this->m_resolved = true;
	this->m_target = this->m_tag ? this->m_base->find_memory_region(this->m_tag) : nullptr;
	return this->diagnose_missing(this->m_target != nullptr, "memory region", Required);
}

template class memory_region_finder<false>;
template class memory_region_finder<true>;


//**************************************************************************
//  MEMORY BANK FINDER
//**************************************************************************

template <bool Required>
bool memory_bank_finder<Required>::find_target(validity_checker *valid)
{
	// banks are made by the memory system while the machine starts
	if (valid)
		return true;

	this->m_resolved = true;
	this->m_target = this->m_tag ? this->m_base->find_memory_bank(this->m_tag) : nullptr;
	return this->diagnose_missing(this->m_target != nullptr, "memory bank", Required);
}

template class memory_bank_finder<false>;
template class memory_bank_finder<true>;


//**************************************************************************
//  ADDRESS SPACE FINDER
//**************************************************************************

template <bool Required>
bool address_space_finder<Required>::find_target(validity_checker *valid)
{
	if (!valid)
		this->m_resolved = true;

	// The device tree exists in both modes, so the device is looked up either way. Only the
	// question put to its memory interface differs.
	device_t *const device = this->m_tag ? this->m_base->subdevice(this->m_tag) : nullptr;
	device_memory_interface *memory = nullptr;
	bool found = false;
	this->m_target = nullptr;
	if (device && device->interface(memory))
	{
		// In validity mode only the declaration of the space can be checked, so the answer goes
		// into found and the target stays null. At run time has_space() is asked before space(),
		// and the target itself shows the result.
		if (valid)
			found = memory->has_configuration(m_spacenum);
		else if (memory->has_space(m_spacenum))
			this->m_target = &memory->space(m_spacenum);
	}
	return this->diagnose_missing(valid ? found : (this->m_target != nullptr), "address space", Required);
}

template class address_space_finder<false>;
template class address_space_finder<true>;


//**************************************************************************
//  ARRAYS OF FINDERS
//**************************************************************************

std::string finder_array_tag(char const *format, unsigned index)
{
	// The format comes from the finder array and must take exactly one unsigned number: "ROW%u"
	// with 3 gives "ROW3".
	return util::string_format(format, index);
}

std::string finder_array_tag(char const *format, unsigned index1, unsigned index2)
{
	return util::string_format(format, index1, index2);
}


//**************************************************************************
//  OUTPUT FINDERS
//**************************************************************************

s32 output_entry_finder::value() const
{
	// An output reads as 0 until find_target() has run, and again after clear_target().
	return m_target ? m_target->value() : 0;
}

void output_entry_finder::store_value(s32 value)
{
	// an output set before the machine has started has nowhere to go
	if (m_target)
		m_target->store_value(value);
}

bool output_entry_finder::find_target(validity_checker *valid)
{
	// outputs are made on demand, so nothing can be missing
	if (valid)
		return true;

	m_resolved = true;
	// The name is passed as it stands, without absolute_tag(), because output names are not
	// relative to a device. Two finders with the same name therefore ask for the same output.
	m_target = &output_manager::lookup_or_add_output(*m_base, tag_view());
	return true;
}
