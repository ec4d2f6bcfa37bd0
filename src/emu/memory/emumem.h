// The memory system: address space settings, the handler objects every
// access ends at, the machine-level memory objects (regions, shares, banks,
// views) and their manager, the address space interface with its typed
// accessors and installers, and the accessor objects processor cores keep.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"
#include "device/devdelegate.h"
#include "notifier.h"
#include "memory/emumem_quiet.h"
#include "memory/emumem_run.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class address_map;
class address_map_entry;
class address_space;
class handler_entry;
class handler_reference_tally;
class memory_manager;
class memory_passthrough_handler;
class memory_view;
class memory_view_slot;

using address_map_delegate = delegate<void (address_map &)>;

// byte order of a bus
enum endianness_t : int
{
	ENDIANNESS_LITTLE = 0,
	ENDIANNESS_BIG = 1
};

std::string_view endianness_name(int endianness);

// the usual space numbers
constexpr int AS_PROGRAM = 0;
constexpr int AS_DATA = 1;
constexpr int AS_IO = 2;
constexpr int AS_OPCODES = 3;

// what changed in a space, for change notifiers
enum read_or_write : int
{
	READ = 1,
	WRITE = 2,
	READWRITE = 3
};


//**************************************************************************
//  DELEGATE KINDS OF DEVICE HANDLERS
//**************************************************************************

namespace emu {

// Read handlers: (space, offset, mem_mask), (space, offset), (offset, mem_mask),
// (offset), (space) and ().
template <typename T> using read_delegate_som = device_delegate<T (address_space &, offs_t, T)>;
template <typename T> using read_delegate_so = device_delegate<T (address_space &, offs_t)>;
template <typename T> using read_delegate_om = device_delegate<T (offs_t, T)>;
template <typename T> using read_delegate_o = device_delegate<T (offs_t)>;
template <typename T> using read_delegate_s = device_delegate<T (address_space &)>;
template <typename T> using read_delegate_p = device_delegate<T ()>;

// Write handlers take the data after the offset and before the mem_mask.
template <typename T> using write_delegate_som = device_delegate<void (address_space &, offs_t, T, T)>;
template <typename T> using write_delegate_so = device_delegate<void (address_space &, offs_t, T)>;
template <typename T> using write_delegate_om = device_delegate<void (offs_t, T, T)>;
template <typename T> using write_delegate_o = device_delegate<void (offs_t, T)>;
template <typename T> using write_delegate_s = device_delegate<void (address_space &, T)>;
template <typename T> using write_delegate_p = device_delegate<void (T)>;

namespace detail {

template <int Width> struct handler_entry_size;
template <> struct handler_entry_size<0> { using uX = u8; };
template <> struct handler_entry_size<1> { using uX = u16; };
template <> struct handler_entry_size<2> { using uX = u32; };
template <> struct handler_entry_size<3> { using uX = u64; };
template <int Width> using handler_entry_size_t = typename handler_entry_size<Width>::uX;

// the number of address bits inside one bus unit
constexpr int unit_shift(int width, int addrshift) { return (width + addrshift) < 0 ? 0 : (width + addrshift); }

class memory_passthrough_handler_impl;

// the makers of the classes of each (width, shift) pair, one instance per pair
template <int Width, int AddrShift> address_space *make_address_space(memory_manager &manager, device_memory_interface &memory, int spacenum, int level, int endianness, int addrwidth);
template <int Width, int AddrShift> std::pair<handler_entry *, handler_entry *> make_view_roots(address_space &space, memory_view &view, int bits);

} // namespace detail
} // namespace emu

// The function of a tap, called on every access that reaches the tap.  It
// keeps its own copy of any callable taking (offset, data, mask) and calls
// it through one plain function pointer that takes the data by value and
// returns it, so the data stays in a register: that call is all the work
// an access through a tap adds to the handler behind it.
// Copies copy the callable.  An empty one throws std::bad_function_call
// when called.
template <typename T>
class tap_function
{
public:
	tap_function() noexcept = default;

	template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, tap_function> && std::is_invocable_v<std::decay_t<F> &, offs_t, T &, T>>>
	tap_function(F &&callable)
		: m_call(&call_as<std::decay_t<F>>)
		, m_object(new std::decay_t<F>(std::forward<F>(callable)))
		, m_ops(&ops_for<std::decay_t<F>>)
	{
	}
	tap_function(tap_function const &that)
		: m_call(that.m_call)
		, m_object(that.m_object ? that.m_ops->clone(that.m_object) : nullptr)
		, m_ops(that.m_ops)
	{
	}
	tap_function(tap_function &&that) noexcept
		: m_call(std::exchange(that.m_call, &call_empty))
		, m_object(std::exchange(that.m_object, nullptr))
		, m_ops(std::exchange(that.m_ops, nullptr))
	{
	}
	tap_function &operator=(tap_function that) noexcept
	{
		std::swap(m_call, that.m_call);
		std::swap(m_object, that.m_object);
		std::swap(m_ops, that.m_ops);
		return *this;
	}
	~tap_function()
	{
		if (m_object)
			m_ops->destroy(m_object);
	}

	explicit operator bool() const noexcept { return m_object != nullptr; }

	// hot path: one indirect call
	void operator()(offs_t offset, T &data, T mask) const { data = m_call(m_object, offset, data, mask); }
	// the data as the function leaves it
	T call(offs_t offset, T data, T mask) const { return m_call(m_object, offset, data, mask); }

private:
	using call_type = T (*)(void *, offs_t, T, T);
	struct ops
	{
		void *(*clone)(void const *);
		void (*destroy)(void *);
	};

	template <typename F> static T call_as(void *object, offs_t offset, T data, T mask)
	{
		(*static_cast<F *>(object))(offset, data, mask);
		return data;
	}
	[[noreturn]] static T call_empty(void *, offs_t, T, T) { throw std::bad_function_call(); }
	template <typename F> static constexpr ops ops_for{
			[] (void const *object) -> void * { return new F(*static_cast<F const *>(object)); },
			[] (void *object) { delete static_cast<F *>(object); } };

	call_type m_call = &call_empty;
	void *m_object = nullptr;
	ops const *m_ops = nullptr;
};


//**************************************************************************
//  ADDRESS SPACE SETTINGS
//**************************************************************************

// The configuration of one address space as a device declares it.
class address_space_settings
{
public:
	address_space_settings();
	address_space_settings(char const *name, int endianness, u8 datawidth, u8 addrwidth, s8 addrshift = 0, address_map_delegate internal = address_map_delegate());
	address_space_settings(char const *name, int endianness, u8 datawidth, u8 addrwidth, s8 addrshift, u8 logwidth, u8 pageshift, address_map_delegate internal = address_map_delegate());

	char const *name() const { return m_name; }
	int endianness() const { return m_endianness; }
	int data_width() const { return m_data_width; }
	int addr_width() const { return m_addr_width; }
	int addr_shift() const { return m_addr_shift; }
	int logaddr_width() const { return m_logaddr_width; }
	int page_shift() const { return m_page_shift; }
	bool is_octal() const { return m_is_octal; }
	void set_octal(bool octal) { m_is_octal = octal; }
	address_map_delegate const &internal_map() const { return m_internal_map; }

	// bytes spanned by an address range, 64 bits so that a whole 32-bit range does not wrap
	u64 addr2byte(offs_t address) const;
	u64 range_bytes(offs_t start, offs_t end) const;

private:
	char const *m_name;
	int m_endianness;
	u8 m_data_width;
	u8 m_addr_width;
	s8 m_addr_shift;
	u8 m_logaddr_width;
	u8 m_page_shift;
	bool m_is_octal = false;
	address_map_delegate m_internal_map;
};


//**************************************************************************
//  HANDLER ENTRIES
//**************************************************************************

// One line of a map dump: the range, the handler serving it and the views
// crossed on the way (slot -1 for a view's disabled copy).
struct memory_entry_context
{
	memory_view *view;
	bool disabled;
	int slot;
};

struct memory_entry
{
	offs_t start, end;
	handler_entry *entry;
	std::vector<memory_entry_context> context;
};

// Base of every handler: owning space, reference count and flags word.
class handler_entry
{
public:
	// kind bits of the flags word; the low 16 bits are installation flags
	static constexpr u32 F_UNMAP = 0x00010000;
	static constexpr u32 F_DISPATCH = 0x00020000;
	static constexpr u32 F_UNITS = 0x00040000;
	static constexpr u32 F_PASSTHROUGH = 0x00080000;
	static constexpr u32 F_VIEW = 0x00100000;
	// a device handler whose device answers whether an access would be
	// quiet (emumem_quiet.h): taps, passthroughs and every other handler
	// are never asked
	static constexpr u32 F_QUIET = 0x00200000;

	// the range recorded beside a handler in a dispatch level
	struct range
	{
		offs_t start;
		offs_t end;

		void set(offs_t s, offs_t e) { start = s; end = e; }
		void intersect(offs_t s, offs_t e)
		{
			if (s > start)
				start = s;
			if (e < end)
				end = e;
		}
	};

	handler_entry(address_space *space, u32 flags) : m_space(space), m_refcount(1), m_flags(flags) { }
	handler_entry(handler_entry const &) = delete;
	handler_entry &operator=(handler_entry const &) = delete;
	virtual ~handler_entry() = default;

	void add_references(u32 count = 1) { m_refcount += count; }
	void release_reference()
	{
		if (!--m_refcount)
			delete this;
	}
	u32 reference_count() const { return m_refcount; }
	u32 flags() const { return m_flags; }
	address_space *space() const { return m_space; }

	bool is_dispatch() const { return m_flags & F_DISPATCH; }
	bool is_view() const { return m_flags & F_VIEW; }
	bool is_units() const { return m_flags & F_UNITS; }
	bool is_passthrough() const { return m_flags & F_PASSTHROUGH; }
	bool is_unmapped() const { return m_flags & F_UNMAP; }

	virtual void dump_map(std::vector<memory_entry> &map) const;
	virtual std::string handler_name() const = 0;
	// what a handler is, told by its type and identity rather than by its
	// name: the host memory of a plain RAM or ROM handler (none for any
	// other); the handler behind a passthrough and the installation the
	// passthrough belongs to (none for any other handler)
	virtual void const *plain_memory_base() const { return nullptr; }
	virtual handler_entry const *passthrough_next() const { return nullptr; }
	virtual emu::detail::memory_passthrough_handler_impl const *passthrough_owner() const { return nullptr; }
	virtual void collect_references(handler_reference_tally &tally) const { }
	virtual void select_a(int slot);
	virtual void select_u(int slot);
	virtual offs_t dispatch_entry(offs_t address) const;

protected:
	address_space *m_space;
	u32 m_refcount;
	u32 m_flags;
};

// Holds a reference on a handler for the length of a scope, so that a
// handler whose device callback remaps its own range is freed only after the
// access that reached it has returned, exception or not.
class handler_entry_hold
{
public:
	explicit handler_entry_hold(handler_entry const &entry) : m_entry(const_cast<handler_entry &>(entry)) { m_entry.add_references(); }
	~handler_entry_hold() { m_entry.release_reference(); }
	handler_entry_hold(handler_entry_hold const &) = delete;
	handler_entry_hold &operator=(handler_entry_hold const &) = delete;

private:
	handler_entry &m_entry;
};

// The debugging recount of every reference reachable from a space.
class handler_reference_tally
{
public:
	void add(handler_entry const *handler);
	void walk();
	// reports every difference on the standard error stream; returns the
	// number of handlers whose stored count is wrong
	unsigned report() const;
	// reports, then ends the process when anything was wrong
	void check() const;
	u32 count_of(handler_entry const *handler) const;

private:
	std::unordered_map<handler_entry const *, u32> m_counts;
	std::unordered_set<handler_entry const *> m_seen;
	std::unordered_set<handler_entry const *> m_pending;
};

template <int Width, int AddrShift> class handler_entry_read_passthrough;
template <int Width, int AddrShift> class handler_entry_write_passthrough;
template <int Width, int AddrShift> class handler_entry_read_units;
template <int Width, int AddrShift> class handler_entry_write_units;
template <int Width, int AddrShift> class access_unit_descriptor;
template <int Width, int AddrShift> class handler_entry_read;
template <int Width, int AddrShift> class handler_entry_write;

// What the read and the write handlers of one bus layout have in common:
// the operations that build and inspect dispatch levels (they throw on
// handlers that do not dispatch) and the replacement records of an
// installation.  entry_type is handler_entry_read or handler_entry_write.
template <int Width, int AddrShift, bool Write>
class handler_entry_sided : public handler_entry
{
public:
	using entry_type = std::conditional_t<Write, handler_entry_write<Width, AddrShift>, handler_entry_read<Width, AddrShift>>;
	using uX = emu::detail::handler_entry_size_t<Width>;
	using passthrough_type = std::conditional_t<Write, handler_entry_write_passthrough<Width, AddrShift>, handler_entry_read_passthrough<Width, AddrShift>>;
	using units_type = std::conditional_t<Write, handler_entry_write_units<Width, AddrShift>, handler_entry_read_units<Width, AddrShift>>;
	static constexpr u32 NATIVE_MASK = (u32(1) << emu::detail::unit_shift(Width, AddrShift)) - 1;

	// one splitter made during an installation, reused by every slot that
	// held the same handler and needs the same lanes
	struct units_replacement
	{
		handler_entry const *replaced;
		entry_type *replacement;
		u8 lane_key;
	};
	// one passthrough clone made during an installation
	struct passthrough_replacement
	{
		entry_type *replaced;
		entry_type *clone;
	};

	using handler_entry::handler_entry;

	virtual u16 flags_lookup(offs_t offset, uX mem_mask) const { return u16(m_flags); }
	virtual void *direct_pointer(offs_t offset) const { return nullptr; }
	// Plain memory only: narrows [start, end] (a lookup's window around the
	// address) to the part whose units follow each other in host memory,
	// and returns the host address of the unit at the new start; null for
	// every other handler, whose accesses must go through its calls.
	virtual void *memory_window(offs_t address, offs_t &start, offs_t &end) const { return nullptr; }
	virtual void lookup(offs_t address, offs_t &start, offs_t &end, entry_type *&handler) const;
	virtual void populate_unmirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, entry_type *handler);
	virtual void populate_mirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, offs_t mirror, entry_type *handler);
	virtual void populate_mismatched_unmirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, access_unit_descriptor<Width, AddrShift> const &descriptor, u8 rkey, std::vector<units_replacement> &replacements);
	virtual void populate_mismatched_mirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, offs_t mirror, access_unit_descriptor<Width, AddrShift> const &descriptor, std::vector<units_replacement> &replacements);
	virtual void populate_passthrough_unmirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, passthrough_type *handler, std::vector<passthrough_replacement> &replacements);
	virtual void populate_passthrough_mirrored(offs_t start, offs_t end, offs_t ostart, offs_t oend, offs_t mirror, passthrough_type *handler, std::vector<passthrough_replacement> &replacements);
	virtual void detach(std::unordered_set<handler_entry *> const &handlers);
	virtual entry_type *const *get_dispatch() const;
	virtual void init_handlers(offs_t start_entry, offs_t end_entry, u32 lowbits, offs_t ostart, offs_t oend, entry_type **dispatch, handler_entry::range *ranges);
	virtual entry_type *duplicate();

	// entry operations on a root or view root: widen to whole bus units and populate
	void populate(offs_t start, offs_t end, offs_t mirror, entry_type *handler);
	void populate_mismatched(offs_t start, offs_t end, offs_t mirror, access_unit_descriptor<Width, AddrShift> const &descriptor);
	void populate_passthrough(offs_t start, offs_t end, offs_t mirror, passthrough_type *handler);
};

// Base of every read handler of one bus layout.
template <int Width, int AddrShift>
class handler_entry_read : public handler_entry_sided<Width, AddrShift, false>
{
public:
	using uX = emu::detail::handler_entry_size_t<Width>;

	using handler_entry_sided<Width, AddrShift, false>::handler_entry_sided;

	virtual uX read_data(offs_t offset, uX mem_mask) const = 0;
	virtual std::pair<uX, u16> read_data_flags(offs_t offset, uX mem_mask) const = 0;
	// a handler with F_QUIET: whether a read of the address made now would
	// change nothing and give the data (quiet_read_query); false for others
	virtual bool read_repeats_quietly(offs_t address, uX data) const { return false; }
	// a run of units read from the address one after another into data[0],
	// data[step], ..., as far as the device behind the handler takes them
	// at once (read_run_handler): how many it took from the first.  A tap,
	// a passthrough and every handler without a device's run entry take none
	virtual u32 read_run(offs_t address, uX *data, int step, u32 count) const { return 0; }
};

// Base of every write handler of one bus layout.
template <int Width, int AddrShift>
class handler_entry_write : public handler_entry_sided<Width, AddrShift, true>
{
public:
	using uX = emu::detail::handler_entry_size_t<Width>;

	using handler_entry_sided<Width, AddrShift, true>::handler_entry_sided;

	virtual void write_data(offs_t offset, uX data, uX mem_mask) const = 0;
	// a handler with F_QUIET: whether a write of the data to the address
	// made now would change nothing (quiet_write_query); false for others
	virtual bool write_repeats_quietly(offs_t address, uX data) const { return false; }
	virtual u16 write_data_flags(offs_t offset, uX data, uX mem_mask) const = 0;
	// a run of units written to the address one after another (data[0],
	// data[step], ...), as far as the device behind the handler takes them
	// at once (write_run_handler): how many it took from the first.  A tap,
	// a passthrough and every handler without a device's run entry take none
	virtual u32 write_run(offs_t address, uX const *data, int step, u32 count) const { return 0; }
};


//**************************************************************************
//  TAPS
//**************************************************************************

namespace emu::detail {

// The owner of the taps placed by one or more tap installations.
class memory_passthrough_handler_impl
{
public:
	explicit memory_passthrough_handler_impl(address_space &space) : m_space(space) { }
	memory_passthrough_handler_impl(memory_passthrough_handler_impl const &) = delete;

	address_space &space() const { return m_space; }
	void add_handler(handler_entry *handler) { m_handlers.insert(handler); }
	void remove_handler(handler_entry *handler) { m_handlers.erase(handler); }
	std::unordered_set<handler_entry *> const &handlers() const { return m_handlers; }

	// takes every tap of this owner out of every chain of the space
	void remove();

private:
	address_space &m_space;
	std::unordered_set<handler_entry *> m_handlers;
};

} // namespace emu::detail

// The handle a tap installation returns; it names the owner of the taps.
class memory_passthrough_handler
{
public:
	memory_passthrough_handler() = default;
	explicit memory_passthrough_handler(std::shared_ptr<emu::detail::memory_passthrough_handler_impl> const &impl) : m_impl(impl) { }

	bool active() const { return !m_impl.expired(); }
	std::shared_ptr<emu::detail::memory_passthrough_handler_impl> impl() const { return m_impl.lock(); }
	void remove();

private:
	std::weak_ptr<emu::detail::memory_passthrough_handler_impl> m_impl;
};


//**************************************************************************
//  MEMORY OBJECTS
//**************************************************************************

class memory_region
{
public:
	memory_region(running_machine &machine, std::string name, u32 length, u8 width, int endianness);

	running_machine &machine() const { return m_machine; }
	std::string const &name() const { return m_name; }
	u8 *base() { return m_buffer.get(); }
	u8 *end() { return base() + m_length; }
	u32 bytes() const { return m_length; }
	int endianness() const { return m_endianness; }
	u8 bitwidth() const { return m_bitwidth; }
	u8 bytewidth() const { return m_bytewidth; }
	bool big_endian() const { return m_endianness == ENDIANNESS_BIG; }

private:
	running_machine &m_machine;
	struct free_buffer { void operator()(u8 *buffer) const noexcept; };

	std::string m_name;
	// zero-filled by the allocator: large regions get pages that are zero
	// already instead of being cleared byte by byte
	std::unique_ptr<u8[], free_buffer> m_buffer;
	u32 m_length;
	int m_endianness;
	u8 m_bitwidth;
	u8 m_bytewidth;
};

class memory_share
{
public:
	memory_share(std::string name, void *ptr, u64 bytes, int endianness, u8 bitwidth);

	std::string const &name() const { return m_name; }
	void *ptr() const { return m_ptr; }
	u64 bytes() const { return m_bytes; }
	int endianness() const { return m_endianness; }
	u8 bitwidth() const { return m_bitwidth; }
	u8 bytewidth() const { return m_bytewidth; }
	bool big_endian() const { return m_endianness == ENDIANNESS_BIG; }

	// empty when the share matches, else the first difference
	std::string compare(u8 width, u64 bytes, int endianness) const;

private:
	std::string m_name;
	void *m_ptr;
	u64 m_bytes;
	int m_endianness;
	u8 m_bitwidth;
	u8 m_bytewidth;
};

class memory_bank
{
public:
	memory_bank(device_t &device, std::string tag);

	running_machine &machine() const { return m_machine; }
	std::string const &tag() const { return m_tag; }
	std::string const &name() const { return m_name; }
	int entry() const { return m_curentry; }
	int entry_count() const { return int(m_entries.size()); }

	// the block the bank shows now; null while no entry is configured
	void *base() const { return m_entries.empty() ? nullptr : m_entries[m_curentry]; }

	void set_entry(int entrynum);
	void set_base(void *base);
	void configure_entry(int entrynum, void *base);
	void configure_entries(int startentry, int numentries, void *base, offs_t stride);

	// refuses a loaded entry number that names no configured entry
	std::string check_load() const;

private:
	running_machine &m_machine;
	std::vector<void *> m_entries;
	s32 m_curentry = 0;
	std::string m_name;
	std::string m_tag;
};


//**************************************************************************
//  MEMORY VIEWS
//**************************************************************************

// One alternative contents of a view: its own address map, installed into
// its own copy of the view's roots.
class memory_view_slot
{
public:
	memory_view_slot(memory_view &view, int slot, int id);
	~memory_view_slot();

	memory_view &view() const { return m_view; }
	int slot() const { return m_slot; }
	int id() const { return m_id; }
	address_map *map() const { return m_map.get(); }

	// adds an entry to the slot's map
	address_map_entry &operator()(offs_t start, offs_t end);

	// installs the slot's map into the roots' update copy of this slot
	void populate_slot(void *context);

private:
	memory_view &m_view;
	int m_slot;
	int m_id;
	std::unique_ptr<address_map> m_map;
};

class memory_view
{
	friend class memory_view_slot;

public:
	memory_view(device_t &device, std::string name);
	~memory_view();

	device_t &owner() const { return m_owner; }
	std::string const &name() const { return m_view_name; }
	int slot() const { return m_cur_slot; }
	int id() const { return m_cur_id; }
	address_space *space() const { return m_installed_space; }
	address_space_settings const *space_settings() const { return m_space_settings; }
	offs_t range_start() const { return m_range_start; }
	offs_t range_end() const { return m_range_end; }
	handler_entry *read_root() const { return m_handler_read; }
	handler_entry *write_root() const { return m_handler_write; }
	std::string const &population_context() const { return m_population_context; }

	// the slot of that number, made on first use
	memory_view_slot &operator[](int slot);

	void select_slot(int slot);
	void select_none();
	int id_to_slot(int id) const;

	// records the settings and range before installation
	void set_settings_and_range(address_space_settings const &settings, offs_t start, offs_t end);

	std::pair<handler_entry *, handler_entry *> install_into_space(address_space &space, offs_t start, offs_t end);
	void populate_entries(std::string context);
	void register_for_save();
	// refuses a loaded selection that names no slot
	std::string check_load() const;

private:
	device_t &m_owner;
	std::string m_view_name;
	std::map<int, int> m_slot_to_id;
	std::vector<std::unique_ptr<memory_view_slot>> m_slot_entries;
	address_space_settings const *m_space_settings = nullptr;
	offs_t m_range_start = 0;
	offs_t m_range_end = 0;
	address_space *m_installed_space = nullptr;
	handler_entry *m_handler_read = nullptr;
	handler_entry *m_handler_write = nullptr;
	int m_cur_id = -1;
	int m_cur_slot = -1;
	std::string m_population_context;
};


//**************************************************************************
//  MEMORY MANAGER
//**************************************************************************

class memory_manager
{
public:
	explicit memory_manager(running_machine &machine);
	~memory_manager();

	running_machine &machine() const { return m_machine; }

	// builds, prepares and populates every space of the machine
	void initialize_spaces();
	void allocate_spaces(device_memory_interface &memory);
	bool initializing() const { return m_initializing; }

	void *allocate_memory(device_t &dev, int spacenum, std::string name, u8 width, u64 bytes);
	void *anonymous_alloc(address_space &space, u64 bytes, u8 width, offs_t start, offs_t end, std::string const &key = std::string());

	memory_bank *bank_alloc(device_t &device, std::string tag);
	memory_bank *bank_find(std::string const &tag) const;
	memory_share *share_alloc(device_t &device, std::string name, u8 width, u64 bytes, int endianness);
	memory_share *share_find(std::string const &name) const;
	memory_region *region_alloc(std::string name, u32 length, u8 width, int endianness);
	void region_free(std::string const &name);

	// the lookups the device model uses
	memory_region *region(std::string const &tag) const;
	memory_share *share(std::string const &tag) const { return share_find(tag); }
	memory_bank *bank(std::string const &tag) const { return bank_find(tag); }

	std::unordered_map<std::string, std::unique_ptr<memory_bank>> const &banks() const { return m_banklist; }
	std::unordered_map<std::string, std::unique_ptr<memory_share>> const &shares() const { return m_sharelist; }
	std::unordered_map<std::string, std::unique_ptr<memory_region>> const &regions() const { return m_regionlist; }

private:
	running_machine &m_machine;
	std::vector<std::unique_ptr<u8[]>> m_datablocks;
	std::unordered_map<std::string, std::unique_ptr<memory_bank>> m_banklist;
	std::unordered_map<std::string, std::unique_ptr<memory_share>> m_sharelist;
	std::unordered_map<std::string, std::unique_ptr<memory_region>> m_regionlist;
	bool m_initializing = false;
};


//**************************************************************************
//  ADDRESS SPACES
//**************************************************************************

// Generates the 24 handler-installation overloads of one operation: six
// delegate kinds, each for 64, 32, 16 and 8 bits.
#define VORN_MEMORY_HANDLER_KINDS(MACRO, dir) \
	MACRO(dir, som, u64) MACRO(dir, som, u32) MACRO(dir, som, u16) MACRO(dir, som, u8) \
	MACRO(dir, so, u64) MACRO(dir, so, u32) MACRO(dir, so, u16) MACRO(dir, so, u8) \
	MACRO(dir, om, u64) MACRO(dir, om, u32) MACRO(dir, om, u16) MACRO(dir, om, u8) \
	MACRO(dir, o, u64) MACRO(dir, o, u32) MACRO(dir, o, u16) MACRO(dir, o, u8) \
	MACRO(dir, s, u64) MACRO(dir, s, u32) MACRO(dir, s, u16) MACRO(dir, s, u8) \
	MACRO(dir, p, u64) MACRO(dir, p, u32) MACRO(dir, p, u16) MACRO(dir, p, u8)

#define VORN_DECLARE_INSTALL_HANDLER(dir, kind, T) \
	virtual void install_##dir##_handler(offs_t addrstart, offs_t addrend, offs_t addrmask, offs_t addrmirror, offs_t addrselect, emu::dir##_delegate_##kind<T> handler, u64 unitmask = 0, int cswidth = 0, u16 flags = 0) = 0; \
	void install_##dir##_handler(offs_t addrstart, offs_t addrend, emu::dir##_delegate_##kind<T> handler, u64 unitmask = 0, int cswidth = 0, u16 flags = 0) \
	{ install_##dir##_handler(addrstart, addrend, 0, 0, 0, std::move(handler), unitmask, cswidth, flags); }

#define VORN_DECLARE_INSTALL_RW_HANDLER(dir, kind, T) \
	virtual void install_readwrite_handler(offs_t addrstart, offs_t addrend, offs_t addrmask, offs_t addrmirror, offs_t addrselect, emu::read_delegate_##kind<T> rhandler, emu::write_delegate_##kind<T> whandler, u64 unitmask = 0, int cswidth = 0, u16 flags = 0) = 0; \
	void install_readwrite_handler(offs_t addrstart, offs_t addrend, emu::read_delegate_##kind<T> rhandler, emu::write_delegate_##kind<T> whandler, u64 unitmask = 0, int cswidth = 0, u16 flags = 0) \
	{ install_readwrite_handler(addrstart, addrend, 0, 0, 0, std::move(rhandler), std::move(whandler), unitmask, cswidth, flags); }

// The installation interface every address space offers.
class address_space_installer
{
public:
	virtual void install_readwrite_port(offs_t addrstart, offs_t addrend, offs_t addrmirror, u16 flags, std::string rtag, std::string wtag) = 0;
	virtual void install_device_delegate(offs_t addrstart, offs_t addrend, device_t &device, address_map_delegate &map, u64 unitmask = 0, int cswidth = 0, u16 flags = 0) = 0;

	virtual memory_passthrough_handler install_read_tap(offs_t addrstart, offs_t addrend, offs_t addrmirror, std::string name, tap_function<u64> tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler install_read_tap(offs_t addrstart, offs_t addrend, offs_t addrmirror, std::string name, tap_function<u32> tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler install_read_tap(offs_t addrstart, offs_t addrend, offs_t addrmirror, std::string name, tap_function<u16> tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler install_read_tap(offs_t addrstart, offs_t addrend, offs_t addrmirror, std::string name, tap_function<u8> tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler install_write_tap(offs_t addrstart, offs_t addrend, offs_t addrmirror, std::string name, tap_function<u64> tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler install_write_tap(offs_t addrstart, offs_t addrend, offs_t addrmirror, std::string name, tap_function<u32> tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler install_write_tap(offs_t addrstart, offs_t addrend, offs_t addrmirror, std::string name, tap_function<u16> tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler install_write_tap(offs_t addrstart, offs_t addrend, offs_t addrmirror, std::string name, tap_function<u8> tap, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler install_readwrite_tap(offs_t addrstart, offs_t addrend, offs_t addrmirror, std::string name, tap_function<u64> tapr, tap_function<u64> tapw, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler install_readwrite_tap(offs_t addrstart, offs_t addrend, offs_t addrmirror, std::string name, tap_function<u32> tapr, tap_function<u32> tapw, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler install_readwrite_tap(offs_t addrstart, offs_t addrend, offs_t addrmirror, std::string name, tap_function<u16> tapr, tap_function<u16> tapw, memory_passthrough_handler *mph = nullptr);
	virtual memory_passthrough_handler install_readwrite_tap(offs_t addrstart, offs_t addrend, offs_t addrmirror, std::string name, tap_function<u8> tapr, tap_function<u8> tapw, memory_passthrough_handler *mph = nullptr);

	virtual void install_view(offs_t addrstart, offs_t addrend, offs_t addrmirror, memory_view &view) = 0;

	VORN_MEMORY_HANDLER_KINDS(VORN_DECLARE_INSTALL_HANDLER, read)
	VORN_MEMORY_HANDLER_KINDS(VORN_DECLARE_INSTALL_HANDLER, write)
	VORN_MEMORY_HANDLER_KINDS(VORN_DECLARE_INSTALL_RW_HANDLER, rw)

	virtual void unmap_generic(offs_t addrstart, offs_t addrend, offs_t addrmirror, u16 flags, read_or_write readorwrite, bool quiet) = 0;
	virtual void install_ram_generic(offs_t addrstart, offs_t addrend, offs_t addrmirror, u16 flags, read_or_write readorwrite, void *baseptr) = 0;
	virtual void install_bank_generic(offs_t addrstart, offs_t addrend, offs_t addrmirror, u16 flags, memory_bank *rbank, memory_bank *wbank) = 0;

	// shorthands
	void install_rom(offs_t addrstart, offs_t addrend, void *baseptr, offs_t addrmirror = 0, u16 flags = 0) { install_ram_generic(addrstart, addrend, addrmirror, flags, READ, baseptr); }
	void install_writeonly(offs_t addrstart, offs_t addrend, void *baseptr, offs_t addrmirror = 0, u16 flags = 0) { install_ram_generic(addrstart, addrend, addrmirror, flags, WRITE, baseptr); }
	void install_ram(offs_t addrstart, offs_t addrend, void *baseptr, offs_t addrmirror = 0, u16 flags = 0) { install_ram_generic(addrstart, addrend, addrmirror, flags, READWRITE, baseptr); }
	void unmap_read(offs_t addrstart, offs_t addrend, offs_t addrmirror = 0, u16 flags = 0) { unmap_generic(addrstart, addrend, addrmirror, flags, READ, false); }
	void unmap_write(offs_t addrstart, offs_t addrend, offs_t addrmirror = 0, u16 flags = 0) { unmap_generic(addrstart, addrend, addrmirror, flags, WRITE, false); }
	void unmap_readwrite(offs_t addrstart, offs_t addrend, offs_t addrmirror = 0, u16 flags = 0) { unmap_generic(addrstart, addrend, addrmirror, flags, READWRITE, false); }
	void nop_read(offs_t addrstart, offs_t addrend, offs_t addrmirror = 0, u16 flags = 0) { unmap_generic(addrstart, addrend, addrmirror, flags, READ, true); }
	void nop_write(offs_t addrstart, offs_t addrend, offs_t addrmirror = 0, u16 flags = 0) { unmap_generic(addrstart, addrend, addrmirror, flags, WRITE, true); }
	void nop_readwrite(offs_t addrstart, offs_t addrend, offs_t addrmirror = 0, u16 flags = 0) { unmap_generic(addrstart, addrend, addrmirror, flags, READWRITE, true); }
	void install_read_bank(offs_t addrstart, offs_t addrend, memory_bank *bank, offs_t addrmirror = 0, u16 flags = 0) { install_bank_generic(addrstart, addrend, addrmirror, flags, bank, nullptr); }
	void install_write_bank(offs_t addrstart, offs_t addrend, memory_bank *bank, offs_t addrmirror = 0, u16 flags = 0) { install_bank_generic(addrstart, addrend, addrmirror, flags, nullptr, bank); }
	void install_readwrite_bank(offs_t addrstart, offs_t addrend, memory_bank *bank, offs_t addrmirror = 0, u16 flags = 0) { install_bank_generic(addrstart, addrend, addrmirror, flags, bank, bank); }
	void install_read_port(offs_t addrstart, offs_t addrend, std::string rtag, offs_t addrmirror = 0, u16 flags = 0) { install_readwrite_port(addrstart, addrend, addrmirror, flags, std::move(rtag), std::string()); }
	void install_write_port(offs_t addrstart, offs_t addrend, std::string wtag, offs_t addrmirror = 0, u16 flags = 0) { install_readwrite_port(addrstart, addrend, addrmirror, flags, std::string(), std::move(wtag)); }
	void install_view(offs_t addrstart, offs_t addrend, memory_view &view) { install_view(addrstart, addrend, 0, view); }

protected:
	// the wrong-width tap refusals
	[[noreturn]] void refuse_tap(char const *kind, int tapbits) const;
	virtual int installer_data_width() const = 0;
};

#undef VORN_DECLARE_INSTALL_HANDLER
#undef VORN_DECLARE_INSTALL_RW_HANDLER

// The typed accesses of one space as plain functions, for callers that want
// no virtual call; each takes the space it was filled from.
struct fast_access_table
{
	u8 (*read_8)(address_space &space, offs_t address);
	u16 (*read_16)(address_space &space, offs_t address);
	u16 (*read_16_masked)(address_space &space, offs_t address, u16 mask);
	u32 (*read_32)(address_space &space, offs_t address);
	u32 (*read_32_masked)(address_space &space, offs_t address, u32 mask);
	u64 (*read_64)(address_space &space, offs_t address);
	u64 (*read_64_masked)(address_space &space, offs_t address, u64 mask);
	void (*write_8)(address_space &space, offs_t address, u8 data);
	void (*write_16)(address_space &space, offs_t address, u16 data);
	void (*write_16_masked)(address_space &space, offs_t address, u16 data, u16 mask);
	void (*write_32)(address_space &space, offs_t address, u32 data);
	void (*write_32_masked)(address_space &space, offs_t address, u32 data, u32 mask);
	void (*write_64)(address_space &space, offs_t address, u64 data);
	void (*write_64_masked)(address_space &space, offs_t address, u64 data, u64 mask);
};

template <int Width, int AddrShift, int Endian> class cached_space_accessor;
template <int Level, int Width, int AddrShift, int Endian> class direct_space_accessor;

// One address space of a device.
class address_space : public address_space_installer
{
	friend class memory_manager;
	friend class memory_view;
	friend class memory_view_slot;
	friend class memory_passthrough_handler;
	template <int Width, int AddrShift, int Endian> friend class cached_space_accessor;
	template <int Level, int Width, int AddrShift, int Endian> friend class direct_space_accessor;

protected:
	address_space(memory_manager &manager, device_memory_interface &memory, int spacenum);

public:
	virtual ~address_space();

	// configuration
	address_space_settings const &space_config() const { return m_config; }
	memory_manager &manager() const { return m_manager; }
	device_t &device() const { return m_device; }
	running_machine &machine() const;
	char const *name() const { return m_name; }
	int spacenum() const { return m_spacenum; }
	address_map *map() const { return m_map.get(); }
	int data_width() const { return m_config.data_width(); }
	int addr_width() const { return m_config.addr_width(); }
	int logaddr_width() const { return m_config.logaddr_width(); }
	int addr_shift() const { return m_config.addr_shift(); }
	int endianness() const { return m_config.endianness(); }
	bool is_octal() const { return m_config.is_octal(); }
	offs_t addrmask() const { return m_addrmask; }
	offs_t logaddrmask() const { return m_logaddrmask; }
	u8 addrchars() const { return m_addrchars; }
	u8 logaddrchars() const { return m_logaddrchars; }
	u64 unmap() const { return m_unmap; }
	void set_unmap(u64 value) { m_unmap = value; }
	bool log_unmap() const { return m_log_unmap; }
	void set_log_unmap(bool log) { m_log_unmap = log; }

	// bytes of a range of addresses, in 64 bits
	u64 address_to_byte(offs_t address) const { return m_config.addr2byte(address); }

	// change notification
	util::notifier_subscription add_change_notifier(delegate<void (read_or_write)> &&n);
	void invalidate_caches(read_or_write mode);
	// true while a change that only put taps (passthroughs) in front of the
	// handlers or took them away is being announced: everything else
	// installed stays as it was, so a notifier that keeps passthroughs of
	// its own in place has nothing to lay again
	bool passthroughs_changing() const { return m_passthroughs_changing; }
	unsigned change_notifier_count() const { return m_notifiers.live_count(); }

	// range checks (messages begin with the installing operation's name)
	void validate_range(char const *name, offs_t addrstart, offs_t addrend) const;
	void validate_range_mirror(char const *name, offs_t addrstart, offs_t addrend, offs_t addrmirror, offs_t &nstart, offs_t &nend, offs_t &nmask, offs_t &nmirror) const;
	void validate_range_full(char const *name, int handlerbits, offs_t addrstart, offs_t addrend, offs_t addrmask, offs_t addrmirror, offs_t addrselect, u64 unitmask, int cswidth,
			offs_t &nstart, offs_t &nend, offs_t &nmask, offs_t &nmirror, u64 &nunitmask, int &ncswidth) const;

	// maps
	void prepare_map();
	// key: what the names of anonymous blocks begin with (the slot of a
	// view, so that slots with memory at the same range keep apart)
	void prepare_map_memory(address_map &map, bool allow_alloc, std::string const &key = std::string());
	void apply_address_map(address_map *map = nullptr);
	void apply_map_entry(address_map_entry &entry, read_or_write readorwrite);

	// passthrough owners
	std::shared_ptr<emu::detail::memory_passthrough_handler_impl> make_passthrough_owner(memory_passthrough_handler *mph);

	// inspection and bookkeeping
	virtual void check_reference_counts() const = 0;
	virtual unsigned reference_count_errors() const = 0;
	virtual void detach_passthroughs(std::unordered_set<handler_entry *> const &handlers) = 0;
	virtual std::string handler_name_at(read_or_write readorwrite, offs_t address) const = 0;
	virtual std::pair<std::vector<memory_entry>, std::vector<memory_entry>> dump_maps() const = 0;
	virtual void fill_accessors(fast_access_table &table) const = 0;
	virtual void *read_pointer(offs_t address) const = 0;
	virtual void *write_pointer(offs_t address) const = 0;

	// typed accessors
	virtual u8 read_8(offs_t address) = 0;
	virtual u16 read_16_masked(offs_t address, u16 mask) = 0;
	virtual u16 read_16(offs_t address) = 0;
	virtual u16 read_16_unaligned_masked(offs_t address, u16 mask) = 0;
	virtual u16 read_16_unaligned(offs_t address) = 0;
	virtual u32 read_32_masked(offs_t address, u32 mask) = 0;
	virtual u32 read_32(offs_t address) = 0;
	virtual u32 read_32_unaligned_masked(offs_t address, u32 mask) = 0;
	virtual u32 read_32_unaligned(offs_t address) = 0;
	virtual u64 read_64_masked(offs_t address, u64 mask) = 0;
	virtual u64 read_64(offs_t address) = 0;
	virtual u64 read_64_unaligned_masked(offs_t address, u64 mask) = 0;
	virtual u64 read_64_unaligned(offs_t address) = 0;
	virtual void write_8(offs_t address, u8 data) = 0;
	virtual void write_16_masked(offs_t address, u16 data, u16 mask) = 0;
	virtual void write_16(offs_t address, u16 data) = 0;
	virtual void write_16_unaligned_masked(offs_t address, u16 data, u16 mask) = 0;
	virtual void write_16_unaligned(offs_t address, u16 data) = 0;
	virtual void write_32_masked(offs_t address, u32 data, u32 mask) = 0;
	virtual void write_32(offs_t address, u32 data) = 0;
	virtual void write_32_unaligned_masked(offs_t address, u32 data, u32 mask) = 0;
	virtual void write_32_unaligned(offs_t address, u32 data) = 0;
	virtual void write_64_masked(offs_t address, u64 data, u64 mask) = 0;
	virtual void write_64(offs_t address, u64 data) = 0;
	virtual void write_64_unaligned_masked(offs_t address, u64 data, u64 mask) = 0;
	virtual void write_64_unaligned(offs_t address, u64 data) = 0;

	// the roots and the top-level arrays (as untyped handler pointers)
	virtual std::pair<handler_entry *, handler_entry *> root_handlers() const = 0;
	// gives the device handlers that serve [start, end] their device's
	// answers (address_map_entry::quiet_r and quiet_w); returns how many
	// handlers took one
	virtual int set_quiet_queries(offs_t start, offs_t end, quiet_read_query const *read, quiet_write_query const *write) = 0;
	// gives the device write handlers that serve [start, end] their
	// device's run entry (address_map_entry::run_w); returns how many
	// handlers took it
	virtual int set_write_runs(offs_t start, offs_t end, write_run_handler const &run) = 0;
	virtual int set_read_runs(offs_t start, offs_t end, read_run_handler const &run) = 0;
	virtual std::pair<void const *, void const *> dispatch_tables() const = 0;

	// accessor objects for processor cores
	template <int Width, int AddrShift, int Endian> void cache(cached_space_accessor<Width, AddrShift, Endian> &accessor);
	template <int Level, int Width, int AddrShift, int Endian> void specific(direct_space_accessor<Level, Width, AddrShift, Endian> &accessor);

	// the fallback handlers
	handler_entry *unmapped_read_handler() const { return m_unmap_r; }
	handler_entry *unmapped_write_handler() const { return m_unmap_w; }
	handler_entry *nop_read_handler() const { return m_nop_r; }
	handler_entry *nop_write_handler() const { return m_nop_w; }

	// while a view slot is populated, installations go to the slot's copy of the view's roots
	virtual void set_install_target(handler_entry *rroot, handler_entry *wroot) = 0;

protected:
	int installer_data_width() const override { return data_width(); }
	// invalidate_caches for a change that only placed or removed passthroughs
	void invalidate_caches_for_passthroughs(read_or_write mode);
	void announce_change(read_or_write mode, bool passthroughs_only);
	void check_cache_settings(int width, int shift, int endian) const;
	void check_specific_settings(int level, int width, int shift, int endian) const;

	address_space_settings const &m_config;
	memory_manager &m_manager;
	offs_t m_addrmask;
	offs_t m_logaddrmask;
	u8 m_addrchars;
	u8 m_logaddrchars;
	device_t &m_device;
	std::unique_ptr<address_map> m_map;
	u64 m_unmap = 0;
	int m_spacenum;
	bool m_log_unmap = true;
	char const *m_name;
	handler_entry *m_unmap_r = nullptr;
	handler_entry *m_unmap_w = nullptr;
	handler_entry *m_nop_r = nullptr;
	handler_entry *m_nop_w = nullptr;
	std::vector<std::shared_ptr<emu::detail::memory_passthrough_handler_impl>> m_mphs;
	util::notifier<read_or_write> m_notifiers;
	u32 m_in_notification = 0;
	bool m_passthroughs_changing = false;
	std::vector<memory_view *> m_installed_views;
	// the roots of the view slots being populated, innermost last
	std::vector<std::pair<handler_entry *, handler_entry *>> m_install_targets;
};


//**************************************************************************
//  ACCESSOR OBJECTS
//**************************************************************************

namespace emu::detail {

// the bit position of an address's byte within its bus unit, by byte order
template <int Width, int AddrShift, int Endian>
constexpr u32 byte_lane_shift(offs_t address)
{
	offs_t const byteaddr = (AddrShift >= 0) ? (address >> AddrShift) : (address << -AddrShift);
	u32 const lane = byteaddr & ((1 << Width) - 1);
	return 8 * ((Endian == ENDIANNESS_LITTLE) ? lane : ((1 << Width) - 1 - lane));
}

// a byte access through an accessor's unit accesses, on the byte's lane
// a write of plain memory: the lanes of the mask take the data, the others
// keep their bits; a byte bus with byte units always writes the whole unit
template <int Width, int AddrShift>
inline void merge_unit(handler_entry_size_t<Width> &unit, handler_entry_size_t<Width> data, handler_entry_size_t<Width> mask)
{
	if constexpr (Width == 0 && AddrShift == 0)
		unit = data;
	else
		unit = (unit & ~mask) | (data & mask);
}

template <int Width, int AddrShift, int Endian, typename Accessor>
u8 read_byte_lane(Accessor &accessor, offs_t address)
{
	using uX = handler_entry_size_t<Width>;
	if constexpr (Width == 0)
		return accessor.read_native(address);
	else
	{
		u32 const sh = byte_lane_shift<Width, AddrShift, Endian>(address);
		return u8(accessor.read_native(address & ~Accessor::NATIVE_MASK, uX(0xff) << sh) >> sh);
	}
}

template <int Width, int AddrShift, int Endian, typename Accessor>
void write_byte_lane(Accessor &accessor, offs_t address, u8 data)
{
	using uX = handler_entry_size_t<Width>;
	if constexpr (Width == 0)
		accessor.write_native(address, data);
	else
	{
		u32 const sh = byte_lane_shift<Width, AddrShift, Endian>(address);
		accessor.write_native(address & ~Accessor::NATIVE_MASK, uX(data) << sh, uX(0xff) << sh);
	}
}

} // namespace emu::detail

// Remembers the handler serving the window around the last address read, and
// forgets it when the space tells of a change.
template <int Width, int AddrShift, int Endian>
class cached_space_accessor
{
	friend class address_space;

public:
	using uX = emu::detail::handler_entry_size_t<Width>;
	using read_type = handler_entry_read<Width, AddrShift>;
	using write_type = handler_entry_write<Width, AddrShift>;
	static constexpr u32 NATIVE_MASK = read_type::NATIVE_MASK;

	cached_space_accessor() = default;
	cached_space_accessor(cached_space_accessor const &) = delete;

	address_space &space() const { return *m_space; }
	offs_t read_start() const { return m_addrstart_r; }
	offs_t read_end() const { return m_addrend_r; }
	offs_t write_start() const { return m_addrstart_w; }
	offs_t write_end() const { return m_addrend_w; }
	bool subscribed() const { return m_subscription.active(); }

	static constexpr int UNIT_SHIFT = emu::detail::unit_shift(Width, AddrShift);

	// hot path: one mask and two compares; inside a window of plain memory
	// the unit is read in place, any other handler is called
	uX read_native(offs_t address, uX mask = ~uX(0))
	{
		address &= m_addrmask;
		if (address < m_addrstart_r || address > m_addrend_r) [[unlikely]]
			lookup_read(address);
		if (m_memory_r) [[likely]]
			return m_memory_r[(address - m_addrstart_r) >> UNIT_SHIFT];
		return m_cache_r->read_data(address, mask);
	}

	void write_native(offs_t address, uX data, uX mask = ~uX(0))
	{
		address &= m_addrmask;
		if (address < m_addrstart_w || address > m_addrend_w) [[unlikely]]
			lookup_write(address);
		if (m_memory_w) [[likely]]
			emu::detail::merge_unit<Width, AddrShift>(m_memory_w[(address - m_addrstart_w) >> UNIT_SHIFT], data, mask);
		else
			m_cache_w->write_data(address, data, mask);
	}

	// bytes, with the lane chosen by the space's byte order
	u8 read_byte(offs_t address) { return emu::detail::read_byte_lane<Width, AddrShift, Endian>(*this, address); }
	void write_byte(offs_t address, u8 data) { emu::detail::write_byte_lane<Width, AddrShift, Endian>(*this, address, data); }

	// hot path: the unit at the address, read in place when it lies in the
	// current window of plain memory; false when it does not (then nothing
	// was read).  Masked false: the caller's address lies within the space's
	// address mask already.
	template <bool Masked = true>
	[[gnu::always_inline]] bool read_in_place(offs_t address, uX &value) const
	{
		offs_t const offset = (Masked ? (address & m_addrmask) : address) - m_addrstart_r;
		if (offset >= m_plain_extent_r)
			return false;
		value = m_memory_r[offset >> UNIT_SHIFT];
		return true;
	}

	// hot path: the unit at the address and the next one, read in place
	// when both lie in the current window of plain memory; false when they
	// do not (then nothing was read)
	[[gnu::always_inline]] bool read_pair_in_place(offs_t address, uX &first, uX &second) const
	{
		uX const *const unit = pair_in_place(address);
		if (!unit)
			return false;
		first = unit[0];
		second = unit[1];
		return true;
	}

	// hot path: where the unit at the address lies when it and the next
	// one lie in the current window of plain memory read in place, as
	// read_pair_in_place would read them; null when they do not.  The
	// units stay there while generation() stays the same
	[[gnu::always_inline]] uX const *pair_in_place(offs_t address) const
	{
		static_assert(UNIT_SHIFT == 0, "units one address apart");
		offs_t const offset = address - m_addrstart_r;
		if (u64(offset) + 1 >= m_plain_extent_r)
			return nullptr;
		// a window with an extent has its memory: the caller's test of the
		// result is the comparison above
		uX const *const unit = m_memory_r + offset;
		if (!unit)
			__builtin_unreachable();
		return unit;
	}

	// hot path: where the unit at the address lies when it and the units
	// after it that make up the span (set_in_place_span) lie in the
	// current window of plain memory read in place; null when they do not
	// or no span is set.  The caller reads the units as it needs them,
	// with no call and no further test
	[[gnu::always_inline]] uX const *span_in_place(offs_t address) const
	{
		static_assert(UNIT_SHIFT == 0, "units one address apart");
		offs_t const offset = address - m_addrstart_r;
		if (offset >= m_span_extent_r)
			return nullptr;
		// a window with an extent has its memory: the caller's test of the
		// result is the comparison above
		uX const *const unit = m_memory_r + offset;
		if (!unit)
			__builtin_unreachable();
		return unit;
	}

	// the units span_in_place finds at once; 0 (the default) finds none
	void set_in_place_span(offs_t units)
	{
		m_span_units = units;
		space_changed(READ);
	}

	// with in-place reads off, read_in_place, read_pair_in_place and
	// span_in_place find nothing and every read goes through read_native (a caller that must
	// see each of its reads)
	void set_in_place_reads(bool on)
	{
		m_in_place_reads = on;
		space_changed(READ);
	}

	// a read at the address is served in place by plain memory: no handler
	// and no tap sees it
	bool reads_plain_memory(offs_t address)
	{
		address &= m_addrmask;
		if (address < m_addrstart_r || address > m_addrend_r)
			lookup_read(address);
		return m_memory_r != nullptr;
	}

	// counts the changes of the space seen by this accessor, and the
	// changes to its in-place reads
	u32 generation() const { return m_generation; }

	void space_changed(read_or_write kind)
	{
		++m_generation;
		if (kind & READ)
		{
			m_addrstart_r = 1;
			m_addrend_r = 0;
			m_cache_r = nullptr;
			m_memory_r = nullptr;
			m_plain_extent_r = 0;
			m_span_extent_r = 0;
		}
		if (kind & WRITE)
		{
			m_addrstart_w = 1;
			m_addrend_w = 0;
			m_cache_w = nullptr;
			m_memory_w = nullptr;
		}
	}

private:
	void lookup_read(offs_t address)
	{
		m_root_read->lookup(address, m_addrstart_r, m_addrend_r, m_cache_r);
		m_memory_r = static_cast<uX const *>(m_cache_r->memory_window(address, m_addrstart_r, m_addrend_r));
		// a window of the whole 32-bit range has no extent that fits, and
		// is read through read_native alone
		m_plain_extent_r = (m_memory_r && m_in_place_reads) ? offs_t(m_addrend_r - m_addrstart_r + 1) : 0;
		// the offsets from which a whole span lies in the window
		m_span_extent_r = (m_span_units && m_plain_extent_r >= m_span_units) ? m_plain_extent_r - (m_span_units - 1) : 0;
	}

	void lookup_write(offs_t address)
	{
		m_root_write->lookup(address, m_addrstart_w, m_addrend_w, m_cache_w);
		m_memory_w = static_cast<uX *>(m_cache_w->memory_window(address, m_addrstart_w, m_addrend_w));
	}

	void attach_to_space(address_space &space, std::pair<handler_entry *, handler_entry *> roots)
	{
		m_space = &space;
		m_addrmask = space.addrmask();
		util::notifier_subscription subscription = space.add_change_notifier(
				delegate<void (read_or_write)>([this] (read_or_write kind) { space_changed(kind); }, "cached_space_accessor::space_changed"));
		m_subscription = std::move(subscription);
		m_root_read = static_cast<read_type *>(roots.first);
		m_root_write = static_cast<write_type *>(roots.second);
		space_changed(READWRITE);
	}

	address_space *m_space = nullptr;
	offs_t m_addrmask = 0;
	offs_t m_addrstart_r = 1;
	offs_t m_addrend_r = 0;
	offs_t m_addrstart_w = 1;
	offs_t m_addrend_w = 0;
	read_type *m_cache_r = nullptr;
	write_type *m_cache_w = nullptr;
	uX const *m_memory_r = nullptr;     // the window's first unit, when the window is plain memory
	offs_t m_plain_extent_r = 0;        // the window's length when it is plain memory read in place, else 0
	offs_t m_span_units = 0;            // the units span_in_place finds at once, or 0
	offs_t m_span_extent_r = 0;         // the offsets in the window where a whole span starts, or 0
	bool m_in_place_reads = true;
	u32 m_generation = 0;
	uX *m_memory_w = nullptr;
	read_type *m_root_read = nullptr;
	write_type *m_root_write = nullptr;
	util::notifier_subscription m_subscription;
};

// Indexes the space's top-level dispatch arrays on every access.
template <int Level, int Width, int AddrShift, int Endian>
class direct_space_accessor
{
	friend class address_space;

public:
	using uX = emu::detail::handler_entry_size_t<Width>;
	using read_type = handler_entry_read<Width, AddrShift>;
	using write_type = handler_entry_write<Width, AddrShift>;
	static constexpr u32 NATIVE_MASK = read_type::NATIVE_MASK;
	static constexpr int INDEX_SHIFT = (Level == 0) ? emu::detail::unit_shift(Width, AddrShift) : 14;

	static constexpr int UNIT_SHIFT = emu::detail::unit_shift(Width, AddrShift);
	// plain memory is found in pieces of 4 KiB under the 16 KiB top-level
	// entries: a small ROM over RAM leaves the rest of its entry in place
	static constexpr int MEMORY_SHIFT = (Level == 0) ? INDEX_SHIFT : 12;
	static constexpr offs_t MEMORY_ENTRY_MASK = (offs_t(1) << MEMORY_SHIFT) - 1;
	// spaces of more pieces than this take every access through the
	// handlers
	static constexpr std::size_t MAX_MEMORY_ENTRIES = 256;

	direct_space_accessor() = default;
	direct_space_accessor(direct_space_accessor const &) = delete;
	direct_space_accessor &operator=(direct_space_accessor const &) = delete;

	address_space &space() const { return *m_space; }

	// hot path: one mask, one shift and one load; a piece that is wholly
	// plain memory is read in place, any other through its handler
	uX read_native(offs_t address, uX mask = ~uX(0)) const
	{
		address &= m_addrmask;
		if (uX const *const memory = m_memory_read[(address >> MEMORY_SHIFT) & m_memory_mask]) [[likely]]
			return memory[(address & MEMORY_ENTRY_MASK) >> UNIT_SHIFT];
		if (m_stale) [[unlikely]]
			refresh_memory_entries();
		return m_dispatch_read[address >> INDEX_SHIFT]->read_data(address, mask);
	}

	// hot path: the unit at the address when its piece is plain memory;
	// false leaves the read to read_native (then nothing was read).  Here
	// and below, Masked false: the caller's address lies within the space's
	// address mask already.
	template <bool Masked = true>
	[[gnu::always_inline]] bool read_in_place(offs_t address, uX &value) const
	{
		if (Masked)
			address &= m_addrmask;
		if (uX const *const memory = m_memory_read[(address >> MEMORY_SHIFT) & m_memory_mask]) [[likely]]
		{
			value = memory[(address & MEMORY_ENTRY_MASK) >> UNIT_SHIFT];
			return true;
		}
		return false;
	}

	void write_native(offs_t address, uX data, uX mask = ~uX(0)) const
	{
		address &= m_addrmask;
		if (uX *const memory = m_memory_write[(address >> MEMORY_SHIFT) & m_memory_mask]) [[likely]]
		{
			emu::detail::merge_unit<Width, AddrShift>(memory[(address & MEMORY_ENTRY_MASK) >> UNIT_SHIFT], data, mask);
			return;
		}
		if (m_stale) [[unlikely]]
			refresh_memory_entries();
		m_dispatch_write[address >> INDEX_SHIFT]->write_data(address, data, mask);
	}

	// hot path: the unit at the address and the next one, read in place
	// when both lie in one piece of plain memory; false when they do not
	// (then nothing was read)
	template <bool Masked = true>
	[[gnu::always_inline]] bool read_pair_in_place(offs_t address, uX &first, uX &second) const
	{
		static_assert(UNIT_SHIFT == 0, "units one address apart");
		if (Masked)
			address &= m_addrmask;
		if ((address & MEMORY_ENTRY_MASK) == MEMORY_ENTRY_MASK)
			return false;
		if (uX const *const memory = m_memory_read[(address >> MEMORY_SHIFT) & m_memory_mask]) [[likely]]
		{
			uX const *const unit = memory + (address & MEMORY_ENTRY_MASK);
			first = unit[0];
			second = unit[1];
			return true;
		}
		return false;
	}

	// hot path: the unit at the address, written in place when its piece is
	// plain memory; false when it is not (then nothing was written)
	template <bool Masked = true>
	[[gnu::always_inline]] bool write_in_place(offs_t address, uX value) const
	{
		if (Masked)
			address &= m_addrmask;
		if (uX *const memory = m_memory_write[(address >> MEMORY_SHIFT) & m_memory_mask]) [[likely]]
		{
			memory[(address & MEMORY_ENTRY_MASK) >> UNIT_SHIFT] = value;
			return true;
		}
		return false;
	}

	// hot path: the unit at the address and the next one, written in place
	// when both lie in one piece of plain memory; false when they do not
	// (then nothing was written)
	template <bool Masked = true>
	[[gnu::always_inline]] bool write_pair_in_place(offs_t address, uX first, uX second) const
	{
		static_assert(UNIT_SHIFT == 0, "units one address apart");
		if (Masked)
			address &= m_addrmask;
		if ((address & MEMORY_ENTRY_MASK) == MEMORY_ENTRY_MASK)
			return false;
		if (uX *const memory = m_memory_write[(address >> MEMORY_SHIFT) & m_memory_mask]) [[likely]]
		{
			uX *const unit = memory + (address & MEMORY_ENTRY_MASK);
			unit[0] = first;
			unit[1] = second;
			return true;
		}
		return false;
	}

	u8 read_byte(offs_t address) const { return emu::detail::read_byte_lane<Width, AddrShift, Endian>(*this, address); }
	void write_byte(offs_t address, u8 data) const { emu::detail::write_byte_lane<Width, AddrShift, Endian>(*this, address, data); }

	// a whole unit through its handler, without looking for plain memory
	// first: for spaces that seldom hold any (port spaces); plain memory
	// reached this way is read and written by its own handler.  A space of
	// no more than MAX_HANDLER_ENTRIES addresses keeps each address's own
	// handler, found through the levels once after every change, and calls
	// it straight; a larger one remembers the handler it last found down
	// the levels with the range of addresses that handler serves, and calls
	// it straight for an address in that range
	uX read_through_handler(offs_t address) const
	{
		address &= m_addrmask;
		if (read_type *const *const handlers = m_handler_read) [[likely]]
			return handlers[address]->read_data(address, ~uX(0));
		if (address - m_recent_read_start < m_recent_read_extent) [[likely]]
			return m_recent_read->read_data(address, ~uX(0));
		return read_through_levels(address);
	}
	void write_through_handler(offs_t address, uX data) const
	{
		address &= m_addrmask;
		if (write_type *const *const handlers = m_handler_write) [[likely]]
			return handlers[address]->write_data(address, data, ~uX(0));
		if (address - m_recent_write_start < m_recent_write_extent) [[likely]]
			return m_recent_write->write_data(address, data, ~uX(0));
		write_through_levels(address, data);
	}
	// the same, and the handler that served the access when its device can
	// be asked whether the access made again would be quiet (F_QUIET), else
	// null.  A handler given out stays valid while generation() stays the
	// same: no installation has changed the space since
	uX read_through_handler(offs_t address, read_type const *&asked) const
	{
		address &= m_addrmask;
		read_type const *const handler = read_handler_at(address);
		asked = (handler->flags() & handler_entry::F_QUIET) ? handler : nullptr;
		return handler->read_data(address, ~uX(0));
	}
	void write_through_handler(offs_t address, uX data, write_type const *&asked) const
	{
		address &= m_addrmask;
		write_type const *const handler = write_handler_at(address);
		asked = (handler->flags() & handler_entry::F_QUIET) ? handler : nullptr;
		handler->write_data(address, data, ~uX(0));
	}
	// a run of units written to one address through its handler, each as
	// write_through_handler would write it, as far as the handler's device
	// takes them at once (handler_entry_write::write_run): how many it took
	// from the first, the rest left to write_through_handler
	u32 write_run_through_handler(offs_t address, uX const *data, int step, u32 count) const
	{
		address &= m_addrmask;
		write_type const *const handler = write_handler_at(address);
		return handler->write_run(address, data, step, count);
	}
	// the same for a run of reads (handler_entry_read::read_run)
	u32 read_run_through_handler(offs_t address, uX *data, int step, u32 count) const
	{
		address &= m_addrmask;
		read_type const *const handler = read_handler_at(address);
		return handler->read_run(address, data, step, count);
	}
	// the address bits the space tells apart
	offs_t addrmask() const { return m_addrmask; }
	// where the unit at the address is written in place when its piece is
	// plain memory, with how many units of the piece lie from it on in the
	// direction of the step, itself counted; null when it is not
	template <bool Masked = true>
	[[gnu::always_inline]] uX *write_run_in_place(offs_t address, int step, u32 &units) const
	{
		if (Masked)
			address &= m_addrmask;
		uX *const memory = m_memory_write[(address >> MEMORY_SHIFT) & m_memory_mask];
		if (!memory)
			return nullptr;
		offs_t const unit = (address & MEMORY_ENTRY_MASK) >> UNIT_SHIFT;
		units = (step > 0) ? u32((MEMORY_ENTRY_MASK >> UNIT_SHIFT) - unit + 1) : u32(unit + 1);
		return memory + unit;
	}
	// where the unit at the address lies when its piece is plain memory,
	// with how many units of the piece lie from it on in the direction of
	// the step (+1 or -1), the unit itself counted; null when the piece is
	// not plain memory
	template <bool Masked = true>
	[[gnu::always_inline]] uX const *read_run_in_place(offs_t address, int step, u32 &units) const
	{
		if (Masked)
			address &= m_addrmask;
		uX const *const memory = m_memory_read[(address >> MEMORY_SHIFT) & m_memory_mask];
		if (!memory)
			return nullptr;
		offs_t const unit = (address & MEMORY_ENTRY_MASK) >> UNIT_SHIFT;
		units = (step > 0) ? u32((MEMORY_ENTRY_MASK >> UNIT_SHIFT) - unit + 1) : u32(unit + 1);
		return memory + unit;
	}
	// counts the changes of the space seen by this accessor
	u32 generation() const { return m_generation; }
	// the questions to a handler given out above, for an access of the
	// address made again now
	bool read_repeats_quietly(read_type const *handler, offs_t address, uX data) const { return handler->read_repeats_quietly(address & m_addrmask, data); }
	bool write_repeats_quietly(write_type const *handler, offs_t address, uX data) const { return handler->write_repeats_quietly(address & m_addrmask, data); }
	static constexpr std::size_t MAX_HANDLER_ENTRIES = 256;

private:
	// the handler of a masked address
	[[gnu::always_inline]] read_type const *read_handler_at(offs_t address) const
	{
		if (read_type *const *const handlers = m_handler_read) [[likely]]
			return handlers[address];
		if (address - m_recent_read_start < m_recent_read_extent) [[likely]]
			return m_recent_read;
		return read_handler_found(address);
	}
	[[gnu::always_inline]] write_type const *write_handler_at(offs_t address) const
	{
		if (write_type *const *const handlers = m_handler_write) [[likely]]
			return handlers[address];
		if (address - m_recent_write_start < m_recent_write_extent) [[likely]]
			return m_recent_write;
		return write_handler_found(address);
	}

	// After any change to the space every entry goes through its handler
	// until the next access that misses, which finds the entries that are
	// plain memory again; the handlers kept for each address and the one
	// remembered with its range are forgotten.
	void space_changed(read_or_write)
	{
		++m_generation;
		m_memory_read = s_no_memory_read;
		m_memory_write = s_no_memory_write;
		m_memory_mask = 0;
		m_stale = m_entry_count != 0;
		m_handler_read = nullptr;
		m_handler_write = nullptr;
		m_recent_read_extent = 0;
		m_recent_write_extent = 0;
	}

	// the handler of an address that neither the handlers kept for each
	// address nor the one remembered serve: all of them found again after
	// a change, when the space is small enough to keep them, else the
	// handler found down the levels, remembered with the range it serves.
	// A range of the whole 32-bit space has no extent that fits, and its
	// handler is looked up on every access
	[[gnu::noinline]] read_type *read_handler_found(offs_t address) const
	{
		if (m_handler_count)
		{
			refresh_handler_entries();
			return m_handler_read[address];
		}
		offs_t start, end;
		m_root_read->lookup(address, start, end, m_recent_read);
		m_recent_read_start = start;
		m_recent_read_extent = end - start + 1;
		return m_recent_read;
	}
	[[gnu::noinline]] write_type *write_handler_found(offs_t address) const
	{
		if (m_handler_count)
		{
			refresh_handler_entries();
			return m_handler_write[address];
		}
		offs_t start, end;
		m_root_write->lookup(address, start, end, m_recent_write);
		m_recent_write_start = start;
		m_recent_write_extent = end - start + 1;
		return m_recent_write;
	}
	[[gnu::noinline]] uX read_through_levels(offs_t address) const
	{
		return read_handler_found(address)->read_data(address, ~uX(0));
	}
	[[gnu::noinline]] void write_through_levels(offs_t address, uX data) const
	{
		write_handler_found(address)->write_data(address, data, ~uX(0));
	}
	void refresh_handler_entries() const
	{
		for (std::size_t address = 0; address < m_handler_count; ++address)
		{
			offs_t start, end;
			m_root_read->lookup(offs_t(address), start, end, m_read_handlers[address]);
			m_root_write->lookup(offs_t(address), start, end, m_write_handlers[address]);
		}
		m_handler_read = m_read_handlers.get();
		m_handler_write = m_write_handlers.get();
	}

	void refresh_memory_entries() const
	{
		m_stale = false;
		for (std::size_t entry = 0; entry < m_entry_count; ++entry)
		{
			offs_t const first = offs_t(entry) << MEMORY_SHIFT;
			offs_t const last = first | MEMORY_ENTRY_MASK;
			m_read_entries[entry] = memory_entry(m_root_read, first, last);
			m_write_entries[entry] = memory_entry(m_root_write, first, last);
		}
		m_memory_read = m_read_entries.get();
		m_memory_write = m_write_entries.get();
		m_memory_mask = offs_t(m_entry_count - 1);
	}

	// the host address of the entry's first unit when the whole entry is
	// one window of plain memory
	template <typename Root>
	static uX *memory_entry(Root *root, offs_t first, offs_t last)
	{
		offs_t start, end;
		typename Root::entry_type *handler;
		root->lookup(first, start, end, handler);
		uX *const memory = static_cast<uX *>(handler->memory_window(first, start, end));
		if (!memory || start > first || end < last)
			return nullptr;
		return memory + ((first - start) >> UNIT_SHIFT);
	}

	void attach_to_space(address_space &space, std::pair<void const *, void const *> tables, std::pair<handler_entry *, handler_entry *> roots)
	{
		m_space = &space;
		m_addrmask = space.addrmask();
		m_dispatch_read = static_cast<read_type *const *>(tables.first);
		m_dispatch_write = static_cast<write_type *const *>(tables.second);
		m_root_read = static_cast<read_type *>(roots.first);
		m_root_write = static_cast<write_type *>(roots.second);
		std::size_t const entries = std::size_t(m_addrmask >> MEMORY_SHIFT) + 1;
		m_entry_count = (entries <= MAX_MEMORY_ENTRIES) ? entries : 0;
		m_read_entries = std::make_unique<uX const *[]>(m_entry_count ? m_entry_count : 1);
		m_write_entries = std::make_unique<uX *[]>(m_entry_count ? m_entry_count : 1);
		std::size_t const addresses = std::size_t(m_addrmask) + 1;
		m_handler_count = (addresses <= MAX_HANDLER_ENTRIES) ? addresses : 0;
		if (m_handler_count)
		{
			m_read_handlers = std::make_unique<read_type *[]>(m_handler_count);
			m_write_handlers = std::make_unique<write_type *[]>(m_handler_count);
		}
		m_subscription = space.add_change_notifier(
				delegate<void (read_or_write)>([this] (read_or_write kind) { space_changed(kind); }, "direct_space_accessor::space_changed"));
		space_changed(READWRITE);
	}

	static inline uX const *const s_no_memory_read[1] = { nullptr };
	static inline uX *const s_no_memory_write[1] = { nullptr };

	address_space *m_space = nullptr;
	offs_t m_addrmask = 0;
	read_type *const *m_dispatch_read = nullptr;
	write_type *const *m_dispatch_write = nullptr;
	read_type *m_root_read = nullptr;
	write_type *m_root_write = nullptr;
	// per piece: the host address of its first unit, or null
	mutable uX const *const *m_memory_read = s_no_memory_read;
	mutable uX *const *m_memory_write = s_no_memory_write;
	mutable offs_t m_memory_mask = 0;
	mutable bool m_stale = false;
	u32 m_generation = 0;
	std::size_t m_entry_count = 0;
	std::unique_ptr<uX const *[]> m_read_entries;
	std::unique_ptr<uX *[]> m_write_entries;
	// per address of a small space: its handler, or null after a change
	mutable read_type *const *m_handler_read = nullptr;
	mutable write_type *const *m_handler_write = nullptr;
	std::size_t m_handler_count = 0;
	std::unique_ptr<read_type *[]> m_read_handlers;
	std::unique_ptr<write_type *[]> m_write_handlers;
	// of a larger space: the handler found last down the levels and the
	// range of addresses it serves (its start and length), none after a
	// change
	mutable read_type *m_recent_read = nullptr;
	mutable write_type *m_recent_write = nullptr;
	mutable offs_t m_recent_read_start = 0;
	mutable offs_t m_recent_read_extent = 0;
	mutable offs_t m_recent_write_start = 0;
	mutable offs_t m_recent_write_extent = 0;
	util::notifier_subscription m_subscription;
};

template <int Width, int AddrShift, int Endian>
void address_space::cache(cached_space_accessor<Width, AddrShift, Endian> &accessor)
{
	check_cache_settings(8 << Width, AddrShift, Endian);
	accessor.attach_to_space(*this, root_handlers());
}

template <int Level, int Width, int AddrShift, int Endian>
void address_space::specific(direct_space_accessor<Level, Width, AddrShift, Endian> &accessor)
{
	check_specific_settings(Level, 8 << Width, AddrShift, Endian);
	accessor.attach_to_space(*this, dispatch_tables(), root_handlers());
}

// the handler bases are instantiated once per (width, shift) pair, in the
// emumem_inst_*.cpp files
#define VORN_EXTERN_MEMORY_PAIR(W, S) \
	extern template class handler_entry_sided<W, S, false>; \
	extern template class handler_entry_sided<W, S, true>; \
	extern template class handler_entry_read<W, S>; \
	extern template class handler_entry_write<W, S>;
VORN_EXTERN_MEMORY_PAIR(0, 1) VORN_EXTERN_MEMORY_PAIR(0, 0)
VORN_EXTERN_MEMORY_PAIR(1, 3) VORN_EXTERN_MEMORY_PAIR(1, 0) VORN_EXTERN_MEMORY_PAIR(1, -1)
VORN_EXTERN_MEMORY_PAIR(2, 3) VORN_EXTERN_MEMORY_PAIR(2, 0) VORN_EXTERN_MEMORY_PAIR(2, -1) VORN_EXTERN_MEMORY_PAIR(2, -2)
VORN_EXTERN_MEMORY_PAIR(3, 0) VORN_EXTERN_MEMORY_PAIR(3, -1) VORN_EXTERN_MEMORY_PAIR(3, -2) VORN_EXTERN_MEMORY_PAIR(3, -3)
#undef VORN_EXTERN_MEMORY_PAIR
