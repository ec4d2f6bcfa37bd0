// The memory system's machine-level objects.

#include "emumem.h"

#include "device.h"
#include "machine.h"
#include "save.h"

// Builds the memory objects and files them in the manager's maps. The alloc methods create an
// object holding its own copy of the tag, store it under that tag and return a raw pointer the
// manager still owns; region, share and bank find it again later. A view takes another path: it
// hands itself to its device on construction, and its two integers reach the save registry when
// register_for_save runs.
memory_region::memory_region(running_machine &machine, std::string name, u32 length, u8 width, bool big_endian)
	: m_machine(machine)
	, m_name(std::move(name))
	, m_buffer(length)
	, m_bitwidth(u8(width * 8))
	, m_bytewidth(width)
	, m_big_endian(big_endian)
{
}

memory_share::memory_share(std::string name, void *ptr, std::size_t bytes, u8 width, bool big_endian)
	: m_name(std::move(name))
	, m_ptr(ptr)
	, m_bytes(bytes)
	, m_bitwidth(width)
	, m_big_endian(big_endian)
{
}

memory_view::memory_view(device_t &device, std::string name)
	: m_device(device)
	, m_name(std::move(name))
{
	// Runs after the members are set, so the device can already read name() during this call.
	device.add_memory_view(*this);
}

void memory_view::register_for_save()
{
	save_state_registry &save = m_device.machine().save();
	// The view's name prefixes each item: a view "v" registers "v/m_cur_slot" and "v/m_cur_id",
	// which keeps differently named views of one device apart.
	save.register_item(&m_device, m_device.name(), m_device.tag(), 0, (m_name + "/m_cur_slot").c_str(), &m_cur_slot, sizeof(m_cur_slot), 1, 1, sizeof(m_cur_slot));
	save.register_item(&m_device, m_device.name(), m_device.tag(), 0, (m_name + "/m_cur_id").c_str(), &m_cur_id, sizeof(m_cur_id), 1, 1, sizeof(m_cur_id));
}

memory_manager::memory_manager(running_machine &machine)
	: m_machine(machine)
{
}

memory_manager::~memory_manager()
{
}

template <typename Map>
static auto find_by_tag(Map const &map, std::string const &tag)
{
	// An unknown tag yields null rather than an exception, so callers must test the result.
	auto const found = map.find(tag);
	return (found != map.end()) ? found->second.get() : nullptr;
}

memory_region *memory_manager::region(std::string const &tag) const { return find_by_tag(m_regionlist, tag); }
memory_share *memory_manager::share(std::string const &tag) const { return find_by_tag(m_sharelist, tag); }
memory_bank *memory_manager::bank(std::string const &tag) const { return find_by_tag(m_banklist, tag); }

memory_region *memory_manager::region_alloc(std::string name, u32 length, u8 width, bool big_endian)
{
	auto region = std::make_unique<memory_region>(m_machine, name, length, width, big_endian);
	// A name already present has its old region destroyed here, which invalidates pointers handed
	// out for it earlier.
	return m_regionlist.insert_or_assign(std::move(name), std::move(region)).first->second.get();
}

memory_share *memory_manager::share_alloc(std::string name, void *ptr, std::size_t bytes, u8 width, bool big_endian)
{
	auto share = std::make_unique<memory_share>(name, ptr, bytes, width, big_endian);
	// Replacing a share destroys only the old descriptor; the memory behind its pointer is
	// untouched.
	return m_sharelist.insert_or_assign(std::move(name), std::move(share)).first->second.get();
}

memory_bank *memory_manager::bank_alloc(std::string tag)
{
	auto bank = std::make_unique<memory_bank>(tag);
	return m_banklist.insert_or_assign(std::move(tag), std::move(bank)).first->second.get();
}
