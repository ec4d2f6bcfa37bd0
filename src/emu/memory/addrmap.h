// Address maps: the declarative description of one address space of one
// device, an ordered list of ranges saying what serves reads and writes.
#pragma once

#include "memory/emumem.h"

#include <memory>

// what one half (read or write) of an entry declares
enum class map_handler_kind : int
{
	none = 0,
	ram,
	rom,
	nop,
	unmap,
	delegate_space_offset_mask,
	delegate_space_offset,
	delegate_offset_mask,
	delegate_offset,
	delegate_space,
	delegate_plain,
	port,
	bank,
	submap,
	view
};

char const *map_handler_kind_name(map_handler_kind kind);

struct map_handler_data
{
	map_handler_kind handlertype = map_handler_kind::none;
	u8 bits = 0;
	char const *name = nullptr;
	char const *tag = nullptr;
};

namespace emu::detail {

// one stored delegate per data width
template <template <typename> class D>
struct delegate_widths
{
	D<u8> d8;
	D<u16> d16;
	D<u32> d32;
	D<u64> d64;

	template <typename T> D<T> &get()
	{
		if constexpr (sizeof(T) == 1) return d8;
		else if constexpr (sizeof(T) == 2) return d16;
		else if constexpr (sizeof(T) == 4) return d32;
		else return d64;
	}

	void set_base(device_t &base)
	{
		d8.set_tag_reference(base);
		d16.set_tag_reference(base);
		d32.set_tag_reference(base);
		d64.set_tag_reference(base);
	}
};

} // namespace emu::detail

class address_map_entry
{
	friend class address_map;

public:
	address_map_entry(device_t &device, address_map &map, offs_t start, offs_t end);
	~address_map_entry();

	address_map_entry *next() const { return m_next; }
	address_map &map() const { return m_map; }
	device_t &device() const { return *m_devbase; }

	// builder operations; each returns the entry
	address_map_entry &mirror(offs_t bits) { m_addrmirror = bits; return *this; }
	address_map_entry &select(offs_t bits) { m_addrselect = bits; return *this; }
	address_map_entry &mask(offs_t bits) { m_addrmask = bits; return *this; }
	address_map_entry &umask16(u16 value) { m_mask = u64(value) * 0x0001000100010001ULL; return *this; }
	address_map_entry &umask32(u32 value) { m_mask = (u64(value) << 32) | value; return *this; }
	address_map_entry &umask64(u64 value) { m_mask = value; return *this; }
	address_map_entry &cswidth(int bits) { m_cswidth = bits; return *this; }
	address_map_entry &flags(u16 value) { m_flags = value; return *this; }
	// the device's answers whether a read or a write of the entry made now
	// would be quiet (emumem_quiet.h): member functions of the map's
	// device, or of the device the tag names
	template <class C>
	address_map_entry &quiet_r(bool (C::*func)(offs_t, u8 &), char const *name, char const *tag = nullptr)
	{
		m_quiet_read = quiet_read_query(*m_devbase, tag, func, name);
		return *this;
	}
	template <class C>
	address_map_entry &quiet_w(bool (C::*func)(offs_t, u8), char const *name, char const *tag = nullptr)
	{
		m_quiet_write = quiet_write_query(*m_devbase, tag, func, name);
		return *this;
	}

	// the device's run entries for the entry's writes and reads
	// (emumem_run.h): a
	// member function of the map's device, or of the device the tag names,
	// or a delegate made elsewhere
	template <class C>
	address_map_entry &run_w(u32 (C::*func)(offs_t, u8 const *, int, u32), char const *name, char const *tag = nullptr)
	{
		m_write_run = write_run_handler(*m_devbase, tag, func, name);
		return *this;
	}
	address_map_entry &run_w(write_run_handler run)
	{
		m_write_run = std::move(run);
		return *this;
	}
	// the same for the entry's reads
	template <class C>
	address_map_entry &run_r(u32 (C::*func)(offs_t, u8 *, int, u32), char const *name, char const *tag = nullptr)
	{
		m_read_run = read_run_handler(*m_devbase, tag, func, name);
		return *this;
	}
	address_map_entry &run_r(read_run_handler run)
	{
		m_read_run = std::move(run);
		return *this;
	}

	address_map_entry &rom() { m_read.handlertype = map_handler_kind::rom; return *this; }
	address_map_entry &ram() { m_read.handlertype = m_write.handlertype = map_handler_kind::ram; return *this; }
	address_map_entry &readonly() { m_read.handlertype = map_handler_kind::ram; return *this; }
	address_map_entry &writeonly() { m_write.handlertype = map_handler_kind::ram; return *this; }
	address_map_entry &nopr() { m_read.handlertype = map_handler_kind::nop; return *this; }
	address_map_entry &nopw() { m_write.handlertype = map_handler_kind::nop; return *this; }
	address_map_entry &noprw() { return nopr().nopw(); }
	address_map_entry &unmapr() { m_read.handlertype = map_handler_kind::unmap; return *this; }
	address_map_entry &unmapw() { m_write.handlertype = map_handler_kind::unmap; return *this; }
	address_map_entry &unmaprw() { return unmapr().unmapw(); }
	address_map_entry &region(char const *tag, offs_t offset) { m_region = tag; m_rgnoffs = offset; return *this; }
	address_map_entry &share(char const *tag) { m_share = tag; return *this; }
	address_map_entry &portr(char const *tag) { m_read.handlertype = map_handler_kind::port; m_read.tag = tag; return *this; }
	address_map_entry &portw(char const *tag) { m_write.handlertype = map_handler_kind::port; m_write.tag = tag; return *this; }
	address_map_entry &portrw(char const *tag) { return portr(tag).portw(tag); }
	address_map_entry &bankr(char const *tag) { m_read.handlertype = map_handler_kind::bank; m_read.tag = tag; return *this; }
	address_map_entry &bankw(char const *tag) { m_write.handlertype = map_handler_kind::bank; m_write.tag = tag; return *this; }
	address_map_entry &bankrw(char const *tag) { return bankr(tag).bankw(tag); }
	address_map_entry &m(char const *tag, address_map_delegate func);
	address_map_entry &m(device_t *device, address_map_delegate func);
	address_map_entry &view(memory_view &mv);

	// device handlers, by delegate kind
	template <typename T> address_map_entry &r(emu::read_delegate_som<T> func) { return set_read<T>(map_handler_kind::delegate_space_offset_mask, m_rsom, std::move(func)); }
	template <typename T> address_map_entry &r(emu::read_delegate_so<T> func) { return set_read<T>(map_handler_kind::delegate_space_offset, m_rso, std::move(func)); }
	template <typename T> address_map_entry &r(emu::read_delegate_om<T> func) { return set_read<T>(map_handler_kind::delegate_offset_mask, m_rom, std::move(func)); }
	template <typename T> address_map_entry &r(emu::read_delegate_o<T> func) { return set_read<T>(map_handler_kind::delegate_offset, m_ro, std::move(func)); }
	template <typename T> address_map_entry &r(emu::read_delegate_s<T> func) { return set_read<T>(map_handler_kind::delegate_space, m_rs, std::move(func)); }
	template <typename T> address_map_entry &r(emu::read_delegate_p<T> func) { return set_read<T>(map_handler_kind::delegate_plain, m_rp, std::move(func)); }
	template <typename T> address_map_entry &w(emu::write_delegate_som<T> func) { return set_write<T>(map_handler_kind::delegate_space_offset_mask, m_wsom, std::move(func)); }
	template <typename T> address_map_entry &w(emu::write_delegate_so<T> func) { return set_write<T>(map_handler_kind::delegate_space_offset, m_wso, std::move(func)); }
	template <typename T> address_map_entry &w(emu::write_delegate_om<T> func) { return set_write<T>(map_handler_kind::delegate_offset_mask, m_wom, std::move(func)); }
	template <typename T> address_map_entry &w(emu::write_delegate_o<T> func) { return set_write<T>(map_handler_kind::delegate_offset, m_wo, std::move(func)); }
	template <typename T> address_map_entry &w(emu::write_delegate_s<T> func) { return set_write<T>(map_handler_kind::delegate_space, m_ws, std::move(func)); }
	template <typename T> address_map_entry &w(emu::write_delegate_p<T> func) { return set_write<T>(map_handler_kind::delegate_plain, m_wp, std::move(func)); }

	// member functions of the map's current device (or of the device the
	// tag names, relative to it), deduced from the function's signature
	template <class C, typename R, typename... A>
	address_map_entry &r(R (C::*func)(A...), char const *name, char const *tag = nullptr)
	{
		return r(emu::device_delegate<R (A...)>(*m_devbase, tag, func, name));
	}
	template <class C, typename... A>
	address_map_entry &w(void (C::*func)(A...), char const *name, char const *tag = nullptr)
	{
		return w(emu::device_delegate<void (A...)>(*m_devbase, tag, func, name));
	}

	// the fields
	offs_t m_addrstart;
	offs_t m_addrend;
	offs_t m_addrmirror = 0;
	offs_t m_addrmask = 0;
	offs_t m_addrselect = 0;
	u64 m_mask = 0;
	int m_cswidth = 0;
	u16 m_flags = 0;
	quiet_read_query m_quiet_read;
	quiet_write_query m_quiet_write;
	write_run_handler m_write_run;
	read_run_handler m_read_run;
	map_handler_data m_read;
	map_handler_data m_write;
	char const *m_share = nullptr;
	char const *m_region = nullptr;
	offs_t m_rgnoffs = 0;
	device_t *m_submap_device = nullptr;
	address_map_delegate m_submap_delegate;
	memory_view *m_view = nullptr;
	u8 *m_memory = nullptr;

	// stored delegates, by kind and half
	emu::detail::delegate_widths<emu::read_delegate_som> m_rsom;
	emu::detail::delegate_widths<emu::read_delegate_so> m_rso;
	emu::detail::delegate_widths<emu::read_delegate_om> m_rom;
	emu::detail::delegate_widths<emu::read_delegate_o> m_ro;
	emu::detail::delegate_widths<emu::read_delegate_s> m_rs;
	emu::detail::delegate_widths<emu::read_delegate_p> m_rp;
	emu::detail::delegate_widths<emu::write_delegate_som> m_wsom;
	emu::detail::delegate_widths<emu::write_delegate_so> m_wso;
	emu::detail::delegate_widths<emu::write_delegate_om> m_wom;
	emu::detail::delegate_widths<emu::write_delegate_o> m_wo;
	emu::detail::delegate_widths<emu::write_delegate_s> m_ws;
	emu::detail::delegate_widths<emu::write_delegate_p> m_wp;

private:
	template <typename T, typename Store, typename Delegate>
	address_map_entry &set_read(map_handler_kind kind, Store &store, Delegate &&func)
	{
		m_read.handlertype = kind;
		m_read.bits = 8 * sizeof(T);
		m_read.name = func.name();
		if (!func.base_device())
			func.set_tag_reference(*m_devbase);
		store.template get<T>() = std::move(func);
		return *this;
	}
	template <typename T, typename Store, typename Delegate>
	address_map_entry &set_write(map_handler_kind kind, Store &store, Delegate &&func)
	{
		m_write.handlertype = kind;
		m_write.bits = 8 * sizeof(T);
		m_write.name = func.name();
		if (!func.base_device())
			func.set_tag_reference(*m_devbase);
		store.template get<T>() = std::move(func);
		return *this;
	}

	address_map_entry *m_next = nullptr;
	address_map &m_map;
	device_t *m_devbase;
};

class address_map
{
public:
	// the map of one space of a device (configured map first, then the internal one)
	address_map(device_t &device, int spacenum);
	// a one-entry map that imports a device's map into a range of a live space
	address_map(address_space &space, offs_t start, offs_t end, u64 unitmask, int cswidth, u16 flags, device_t &device, address_map_delegate submap_delegate);
	// the map of a view slot
	address_map(memory_view &view);
	~address_map();

	address_map(address_map const &) = delete;
	address_map &operator=(address_map const &) = delete;

	// adds an entry at the tail
	address_map_entry &operator()(offs_t start, offs_t end);

	void global_mask(offs_t mask) { m_globalmask = mask; }
	void unmap_value_low() { m_unmapval = 0; }
	void unmap_value_high() { m_unmapval = 0xff; }

	address_map_entry *first() const { return m_head; }
	u32 count() const { return m_count; }

	// replaces every submap entry by the entries of the map it names
	void import_submap(running_machine &machine, device_t &owner, int data_width, int endianness, int addr_shift);

	// checks the map for consistency (reports through the validity checker)
	void check_validity(validity_checker &valid, int spacenum) const;

	int m_spacenum;
	device_t *m_device;
	memory_view *m_view = nullptr;
	address_space_settings const *m_config = nullptr;
	u8 m_unmapval = 0;
	offs_t m_globalmask = 0;

private:
	// the temporary map of a device whose map is imported
	address_map(address_map const &parent, device_t &device);

	void append(address_map_entry *entry);
	void insert_after(address_map_entry *prev, address_map_entry *entry);
	void unlink(address_map_entry *entry);
	void clear();

	address_map_entry *m_head = nullptr;
	address_map_entry *m_tail = nullptr;
	u32 m_count = 0;
};
