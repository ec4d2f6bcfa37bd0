// The handlers that do not dispatch: unmapped and silent, memory and bank,
// device delegates and ports, taps, and the sub-unit splitters with the
// descriptor they are built from.  Included by the files that instantiate
// the memory system, not by devices.
#pragma once

#include "memory/emumem.h"

#include "device/device.h"
#include "emucore.h"
#include "input/ioport.h"
#include "runtime/machine.h"
#include "strformat.h"

#include <algorithm>
#include <array>
#include <map>
#include <typeinfo>
#include <utility>

namespace emu::detail {

// the context text of unmapped-access log lines
std::string memory_log_context(running_machine &machine);
// whether the debugger has side effects of memory accesses switched off
bool memory_side_effects_disabled(running_machine &machine);

// the handler base of one direction of a bus layout
template <int Width, int AddrShift, bool Write>
using handler_entry_dir = std::conditional_t<Write, handler_entry_write<Width, AddrShift>, handler_entry_read<Width, AddrShift>>;

} // namespace emu::detail


//**************************************************************************
//  BASE DEFAULTS
//**************************************************************************

template <int Width, int AddrShift, bool Write>
void handler_entry_sided<Width, AddrShift, Write>::lookup(offs_t, offs_t &, offs_t &, entry_type *&) const
{
	// These base bodies throw, so a leaf handler overrides just the operations it supports. A tree
	// walk that ends up on a leaf by mistake stops here with a fatal error rather than returning
	// with its three output references unset.
	throw emu_fatalerror("lookup called on non-dispatching class\n");
}

template <int Width, int AddrShift, bool Write>
void handler_entry_sided<Width, AddrShift, Write>::populate_unmirrored(offs_t, offs_t, offs_t, offs_t, entry_type *)
{
	throw emu_fatalerror("populate called on non-dispatching class\n");
}

template <int Width, int AddrShift, bool Write>
void handler_entry_sided<Width, AddrShift, Write>::populate_mirrored(offs_t, offs_t, offs_t, offs_t, offs_t, entry_type *)
{
	throw emu_fatalerror("populate called on non-dispatching class\n");
}

template <int Width, int AddrShift, bool Write>
void handler_entry_sided<Width, AddrShift, Write>::populate_mismatched_unmirrored(offs_t, offs_t, offs_t, offs_t, access_unit_descriptor<Width, AddrShift> const &, u8, std::vector<units_replacement> &)
{
	throw emu_fatalerror("populate_mismatched called on non-dispatching class\n");
}

template <int Width, int AddrShift, bool Write>
void handler_entry_sided<Width, AddrShift, Write>::populate_mismatched_mirrored(offs_t, offs_t, offs_t, offs_t, offs_t, access_unit_descriptor<Width, AddrShift> const &, std::vector<units_replacement> &)
{
	throw emu_fatalerror("populate_mismatched called on non-dispatching class\n");
}

template <int Width, int AddrShift, bool Write>
void handler_entry_sided<Width, AddrShift, Write>::populate_passthrough_unmirrored(offs_t, offs_t, offs_t, offs_t, passthrough_type *, std::vector<passthrough_replacement> &)
{
	throw emu_fatalerror("populate_passthrough called on non-dispatching class\n");
}

template <int Width, int AddrShift, bool Write>
void handler_entry_sided<Width, AddrShift, Write>::populate_passthrough_mirrored(offs_t, offs_t, offs_t, offs_t, offs_t, passthrough_type *, std::vector<passthrough_replacement> &)
{
	throw emu_fatalerror("populate_passthrough called on non-dispatching class\n");
}

template <int Width, int AddrShift, bool Write>
void handler_entry_sided<Width, AddrShift, Write>::detach(std::unordered_set<handler_entry *> const &)
{
	// Passthroughs override this to clean their chain. Any other leaf keeps the throwing body, so
	// test is_passthrough() before calling detach on a handler that may be plain.
	throw emu_fatalerror("detach called on non-dispatching class\n");
}

template <int Width, int AddrShift, bool Write>
typename handler_entry_sided<Width, AddrShift, Write>::entry_type *const *handler_entry_sided<Width, AddrShift, Write>::get_dispatch() const
{
	throw emu_fatalerror("get_dispatch called on non-dispatching class\n");
}

template <int Width, int AddrShift, bool Write>
void handler_entry_sided<Width, AddrShift, Write>::init_handlers(offs_t, offs_t, u32, offs_t, offs_t, entry_type **, handler_entry::range *)
{
	throw emu_fatalerror("init_handlers called on non-view class\n");
}

// A plain handler is shared rather than copied: its duplicate is the same object with one more
// reference, which the holder of the result has to release. The splitters override this with a
// real copy, because their set of sub-units belongs to the single object.
template <int Width, int AddrShift, bool Write>
typename handler_entry_sided<Width, AddrShift, Write>::entry_type *handler_entry_sided<Width, AddrShift, Write>::duplicate()
{
	this->add_references();
	return static_cast<entry_type *>(this);
}

template <int Width, int AddrShift, bool Write>
void handler_entry_sided<Width, AddrShift, Write>::populate(offs_t start, offs_t end, offs_t mirror, entry_type *handler)
{
	// The range is widened to whole bus units before it goes down the tree. With a NATIVE_MASK of
	// 3, 0x1001-0x1002 becomes 0x1000-0x1003. The range is passed on twice, and both pairs start
	// out equal here.
	start &= ~NATIVE_MASK;
	end |= NATIVE_MASK;
	if (mirror)
		populate_mirrored(start, end, start, end, mirror, handler);
	else
		populate_unmirrored(start, end, start, end, handler);
}

template <int Width, int AddrShift, bool Write>
void handler_entry_sided<Width, AddrShift, Write>::populate_mismatched(offs_t start, offs_t end, offs_t mirror, access_unit_descriptor<Width, AddrShift> const &descriptor)
{
	// The widening loses where the range really begins and ends inside its first and last bus
	// unit. The descriptor has kept that in its position keys, so it must be built from the
	// unwidened range.
	start &= ~NATIVE_MASK;
	end |= NATIVE_MASK;
	// The list starts empty for each call and goes down by reference, so replacements noted while
	// one range is populated are not carried over to the next.
	std::vector<units_replacement> replacements;
	if (mirror)
		populate_mismatched_mirrored(start, end, start, end, mirror, descriptor, replacements);
	else
		populate_mismatched_unmirrored(start, end, start, end, descriptor, 3, replacements);
}

template <int Width, int AddrShift, bool Write>
void handler_entry_sided<Width, AddrShift, Write>::populate_passthrough(offs_t start, offs_t end, offs_t mirror, passthrough_type *handler)
{
	start &= ~NATIVE_MASK;
	end |= NATIVE_MASK;
	// As for the mismatched case, the list of replacements lives for this one call and is shared
	// by whatever the call descends into.
	std::vector<passthrough_replacement> replacements;
	if (mirror)
		populate_passthrough_mirrored(start, end, start, end, mirror, handler, replacements);
	else
		populate_passthrough_unmirrored(start, end, start, end, handler, replacements);
}



//**************************************************************************
//  UNMAPPED AND SILENT
//**************************************************************************

namespace emu::detail {

// The log line of an unmapped access; out of the access path.
template <int Width>
void log_unmapped(address_space const &space, char const *hexform, char const *octform, offs_t offset, handler_entry_size_t<Width> data, handler_entry_size_t<Width> mem_mask, bool write)
{
	running_machine &machine = space.device().machine();
	// Both tests come before the context text is built, so a suppressed line costs no string work.
	// The second one keeps debugger views from filling the log with accesses the emulated program
	// did not make.
	if (!machine.allow_logging())
		return;
	if (memory_side_effects_disabled(machine))
		return;
	std::string const context = memory_log_context(machine);
	// Two hex digits per byte of the bus: Width 0 gives 2 and Width 2 gives 8.
	int const datachars = 2 << Width;
	// The argument list has to match the format string. The write form takes the data and its
	// width ahead of the mask, the other form has no data field. The caller's flag therefore
	// describes the format, not just the direction of the access.
	if (write)
		space.device().logerror(space.is_octal() ? octform : hexform, context, space.name(), int(space.addrchars()), offset, datachars, data, datachars, mem_mask);
	else
		space.device().logerror(space.is_octal() ? octform : hexform, context, space.name(), int(space.addrchars()), offset, datachars, mem_mask);
}

} // namespace emu::detail

// Reads as the space's unmap value like the unmapped handler below, but without a log line. It is
// for ranges where an access is expected and of no interest.
template <int Width, int AddrShift>
class handler_entry_read_nop : public handler_entry_read<Width, AddrShift>
{
public:
	using uX = typename handler_entry_read<Width, AddrShift>::uX;
	handler_entry_read_nop(address_space *space, u32 flags) : handler_entry_read<Width, AddrShift>(space, flags) { }

	// The unmap value is asked for at each read and cut to the bus width, so no copy of it in the
	// handler can go stale.
	uX read_data(offs_t, uX) const override { return uX(this->m_space->unmap()); }
	std::pair<uX, u16> read_data_flags(offs_t, uX) const override { return { uX(this->m_space->unmap()), u16(this->m_flags) }; }
	std::string handler_name() const override { return "nop"; }
};

// Drops the data silently. The flags variant still reports the handler's flags, since a caller may
// depend on them even where no data is stored.
template <int Width, int AddrShift>
class handler_entry_write_nop : public handler_entry_write<Width, AddrShift>
{
public:
	using uX = typename handler_entry_write<Width, AddrShift>::uX;
	handler_entry_write_nop(address_space *space, u32 flags) : handler_entry_write<Width, AddrShift>(space, flags) { }

	void write_data(offs_t, uX, uX) const override { }
	u16 write_data_flags(offs_t, uX, uX) const override { return u16(this->m_flags); }
	std::string handler_name() const override { return "nop"; }
};

template <int Width, int AddrShift>
class handler_entry_read_unmapped : public handler_entry_read<Width, AddrShift>
{
public:
	using uX = typename handler_entry_read<Width, AddrShift>::uX;
	handler_entry_read_unmapped(address_space *space, u32 flags) : handler_entry_read<Width, AddrShift>(space, flags) { }

	uX read_data(offs_t offset, uX mem_mask) const override
	{
		// The switch is tested on each access, so turning the logging on or off takes effect
		// without rebuilding the map. With logging off the cost is this one test.
		if (this->m_space->log_unmap()) [[unlikely]]
			emu::detail::log_unmapped<Width>(*this->m_space, "%s: unmapped %s memory read from %0*X & %0*X\n", "%s: unmapped %s memory read from %0*o & %0*o\n", offset, 0, mem_mask, false);
		return uX(this->m_space->unmap());
	}
	std::pair<uX, u16> read_data_flags(offs_t offset, uX mem_mask) const override
	{
		// Going through read_data gives the flags variant the same value and the same single log
		// line as a plain read.
		return { read_data(offset, mem_mask), u16(this->m_flags) };
	}
	u16 flags_lookup(offs_t offset, uX mem_mask) const override
	{
		// A lookup moves no data but still counts as touching an unmapped address. It has its own
		// wording, so the log tells it apart from a real read.
		if (this->m_space->log_unmap()) [[unlikely]]
			emu::detail::log_unmapped<Width>(*this->m_space, "%s: unmapped %s memory read flags lookup from %0*X & %0*X\n", "%s: unmapped %s memory read flags lookup from %0*o & %0*o\n", offset, 0, mem_mask, false);
		return u16(this->m_flags);
	}
	std::string handler_name() const override { return "unmapped"; }
};

template <int Width, int AddrShift>
class handler_entry_write_unmapped : public handler_entry_write<Width, AddrShift>
{
public:
	using uX = typename handler_entry_write<Width, AddrShift>::uX;
	handler_entry_write_unmapped(address_space *space, u32 flags) : handler_entry_write<Width, AddrShift>(space, flags) { }

	void write_data(offs_t offset, uX data, uX mem_mask) const override
	{
		if (this->m_space->log_unmap()) [[unlikely]]
			emu::detail::log_unmapped<Width>(*this->m_space, "%s: unmapped %s memory write to %0*X = %0*X & %0*X\n", "%s: unmapped %s memory write to %0*o = %0*o & %0*o\n", offset, data, mem_mask, true);
	}
	u16 write_data_flags(offs_t offset, uX data, uX mem_mask) const override
	{
		// The write is delegated for its log line alone; nothing is stored.
		write_data(offset, data, mem_mask);
		return u16(this->m_flags);
	}
	u16 flags_lookup(offs_t offset, uX mem_mask) const override
	{
		// The last argument is false although this is the write side: the lookup's format has no
		// data field, and true would pass two arguments more than it names.
		if (this->m_space->log_unmap()) [[unlikely]]
			emu::detail::log_unmapped<Width>(*this->m_space, "%s: unmapped %s write flags lookup from %0*X & %0*X\n", "%s: unmapped %s write flags lookup from %0*o & %0*o\n", offset, 0, mem_mask, false);
		return u16(this->m_flags);
	}
	std::string handler_name() const override { return "unmapped"; }
};


//**************************************************************************
//  MEMORY AND BANKS
//**************************************************************************

// The handlers that reach a unit by its offset from the start of their
// range, in either direction.
template <int Width, int AddrShift, bool Write>
class handler_entry_address_base : public emu::detail::handler_entry_dir<Width, AddrShift, Write>
{
public:
	using base_type = emu::detail::handler_entry_dir<Width, AddrShift, Write>;
	static constexpr int UNIT_SHIFT = emu::detail::unit_shift(Width, AddrShift);
	using base_type::base_type;

	// Must be set before the handler serves accesses. With the initial zero mask unit_index gives
	// 0 for any address, so the whole range would fall onto the first unit.
	void set_address_base_and_mask(offs_t base, offs_t mask) { m_address_base = base; m_address_mask = mask; }
	offs_t address_base() const { return m_address_base; }
	offs_t address_mask() const { return m_address_mask; }

protected:
	// The base is subtracted first, then the mask folds mirrors together, then the address bits
	// inside a unit are dropped. With base 0x2000, mask 0x7ff and a UNIT_SHIFT of 1, both 0x2004
	// and 0x2804 give unit 2. The subtraction may wrap below the base; the mask is applied to the
	// wrapped value.
	offs_t unit_index(offs_t offset) const { return ((offset - m_address_base) & m_address_mask) >> UNIT_SHIFT; }

	// The units of plain memory follow each other in host memory within
	// each aligned block of the mask's low run of ones (counted from the
	// address base): narrows [start, end] to the block around the address
	// and returns the unit at the new start.
	template <typename Unit>
	Unit *linear_window(Unit *base, offs_t address, offs_t &start, offs_t &end) const
	{
		// Adding 1 carries through the low ones, so the expression keeps just the unbroken run at
		// the bottom: mask 0x17ff gives 0x7ff. A mask of all ones wraps to 0 and stays whole, and
		// a mask with bit 0 clear gives 0.
		offs_t const low = m_address_mask & ~(m_address_mask + 1);
		// If the run does not cover one bus unit, neighbouring addresses need not be neighbouring
		// memory, and no window can be offered. Null tells the caller to use ordinary accesses.
		if ((low & base_type::NATIVE_MASK) != base_type::NATIVE_MASK)
			return nullptr;
		// Signed 64-bit arithmetic, because a block may reach below address 0 or past the top.
		// Address 0x10 with base 0x80 and a run of 0xff lies 0x90 into its block, which starts at
		// -0x80 and ends at 0x7f. In unsigned 32 bits that start would look like a huge address
		// and wrongly raise the caller's start.
		s64 const block_start = s64(address) - s64((address - m_address_base) & low);
		s64 const block_end = block_start + s64(low);
		// The limits only move inwards, so the window stays within the range the caller passed in,
		// which may end sooner than the memory block does.
		if (block_start > s64(start))
			start = offs_t(block_start);
		if (block_end < s64(end))
			end = offs_t(block_end);
		// The returned pointer stands for a whole unit, so the new start has to lie on a unit
		// boundary counted from the base. When null comes back here, start and end may already
		// have been narrowed and are not to be used.
		if ((start - m_address_base) & base_type::NATIVE_MASK)
			return nullptr;
		// The start, not the address, is converted. With base 0x1000, mask 0x17ff and address
		// 0x1a10 the block is 0x1800-0x1fff. Bit 11 is outside the mask, so the pointer is to unit
		// 0: the window shows the mirror of the first block.
		return base + unit_index(start);
	}

	offs_t m_address_base = 0;
	offs_t m_address_mask = 0;
};

template <int Width, int AddrShift>
class handler_entry_read_address : public handler_entry_address_base<Width, AddrShift, false>
{
public:
	using uX = typename handler_entry_read<Width, AddrShift>::uX;
	using handler_entry_address_base<Width, AddrShift, false>::handler_entry_address_base;

	// the device's answer for its reads (a device handler of a bus of
	// bytes only)
	void set_quiet_query(quiet_read_query const &query)
	{
		// The query and the flag are set together, so F_QUIET in the flags tells a caller that
		// asking read_repeats_quietly is worth the call.
		m_quiet = std::make_unique<quiet_read_query>(query);
		this->m_flags |= handler_entry::F_QUIET;
	}
	bool read_repeats_quietly(offs_t address, uX data) const override
	{
		// Queries deal in bytes, so on wider buses the whole test is compiled out and the answer
		// is a plain no, which makes the caller do the read.
		if constexpr (Width == 0)
		{
			u8 now;
			// True needs three things in this order: a query is set, the query agrees, and the
			// value it reports equals the one the caller saw last. The variable is compared only
			// after the query returned true, so a query that declines need not fill it.
			return m_quiet && (*m_quiet)(this->unit_index(address), now) && now == data;
		}
		return false;
	}
	// the device's run entry for its reads (a device handler of a bus of
	// bytes only)
	void set_read_run(read_run_handler const &run) { m_run = std::make_unique<read_run_handler>(run); }
	bool has_read_run() const { return bool(m_run); }
	// The start address is turned into a unit index, while step and count go to the device's entry
	// unchanged. Without an entry, or on a wider bus, the result is 0 and the data buffer is left
	// untouched.
	u32 read_run(offs_t address, uX *data, int step, u32 count) const override
	{
		if constexpr (Width == 0)
			return m_run ? (*m_run)(this->unit_index(address), data, step, count) : 0;
		return 0;
	}

private:
	// Held through pointers, so a handler without these extras carries two null pointers. It also
	// makes the class non-copyable, which fits the shared form of duplicate().
	std::unique_ptr<quiet_read_query> m_quiet;
	std::unique_ptr<read_run_handler> m_run;
};

template <int Width, int AddrShift>
class handler_entry_write_address : public handler_entry_address_base<Width, AddrShift, true>
{
public:
	using uX = typename handler_entry_write<Width, AddrShift>::uX;
	using handler_entry_address_base<Width, AddrShift, true>::handler_entry_address_base;

	// the device's answer for its writes (a device handler of a bus of
	// bytes only)
	void set_quiet_query(quiet_write_query const &query)
	{
		// Set together with the flag, as on the read side.
		m_quiet = std::make_unique<quiet_write_query>(query);
		this->m_flags |= handler_entry::F_QUIET;
	}
	bool write_repeats_quietly(offs_t address, uX data) const override
	{
		// There is no value to compare here: the data goes into the query, and the device decides
		// whether writing it again would change nothing.
		if constexpr (Width == 0)
			return m_quiet && (*m_quiet)(this->unit_index(address), u8(data));
		return false;
	}
	// the device's run entry for its writes (a device handler of a bus of
	// bytes only)
	void set_write_run(write_run_handler const &run) { m_run = std::make_unique<write_run_handler>(run); }
	bool has_write_run() const { return bool(m_run); }
	// Mirrors read_run: one index conversion for the start, step and count handed through, and 0
	// when no entry is set or the bus is wider than a byte.
	u32 write_run(offs_t address, uX const *data, int step, u32 count) const override
	{
		if constexpr (Width == 0)
			return m_run ? (*m_run)(this->unit_index(address), data, step, count) : 0;
		return 0;
	}

private:
	std::unique_ptr<quiet_write_query> m_quiet;
	std::unique_ptr<write_run_handler> m_run;

protected:
	// the lanes of the mask take the data, the others keep their bits; a
	// byte bus with byte units always writes the whole unit
	static void merge(uX &unit, uX data, uX mem_mask)
	{
		// For unit 0x1234, data 0xabcd and mask 0x00ff the result is 0x12cd. The shortcut saves
		// the load and the masking, and is limited to the bus whose smallest access is the whole
		// unit.
		if constexpr (Width == 0 && AddrShift == 0)
			unit = data;
		else
			unit = (unit & ~mem_mask) | (data & mem_mask);
	}
};

template <int Width, int AddrShift>
class handler_entry_read_memory : public handler_entry_read_address<Width, AddrShift>
{
public:
	using uX = typename handler_entry_read<Width, AddrShift>::uX;
	// The memory is seen as an array of bus-wide units, so it has to be aligned for uX and must
	// reach as far as the largest index the address mask allows.
	handler_entry_read_memory(address_space *space, u16 flags, void *base) : handler_entry_read_address<Width, AddrShift>(space, flags), m_base(static_cast<uX *>(base)) { }

	// hot path: a subtraction, a mask, a shift and a load
	uX read_data(offs_t offset, uX) const override { return m_base[this->unit_index(offset)]; }
	std::pair<uX, u16> read_data_flags(offs_t offset, uX) const override { return { m_base[this->unit_index(offset)], u16(this->m_flags) }; }
	// Points at the whole unit that holds the address, not at a byte inside it; a caller that
	// wants one lane has to pick it out itself.
	void *direct_pointer(offs_t offset) const override { return m_base + this->unit_index(offset); }
	// The base pointer is fixed for the handler's life, so a window can be handed out for direct
	// use. The bank handlers do not offer one, as their base can change at any time.
	void *memory_window(offs_t address, offs_t &start, offs_t &end) const override { return this->linear_window(m_base, address, start, end); }
	std::string handler_name() const override { return util::string_format("memory@%x", this->m_address_base); }
	void const *plain_memory_base() const override { return m_base; }

private:
	// Borrowed, not owned: nothing here frees it, so the memory must outlive the handler.
	uX *m_base;
};

template <int Width, int AddrShift>
class handler_entry_write_memory : public handler_entry_write_address<Width, AddrShift>
{
public:
	using uX = typename handler_entry_write<Width, AddrShift>::uX;
	handler_entry_write_memory(address_space *space, u16 flags, void *base) : handler_entry_write_address<Width, AddrShift>(space, flags), m_base(static_cast<uX *>(base)) { }

	// hot path: a subtraction, a mask, a shift and a merge
	void write_data(offs_t offset, uX data, uX mem_mask) const override
	{
		// Reads the unit back when the mask is partial, which is harmless for plain memory as its
		// loads have no side effects.
		this->merge(m_base[this->unit_index(offset)], data, mem_mask);
	}
	u16 write_data_flags(offs_t offset, uX data, uX mem_mask) const override
	{
		// The write has no way to change this handler's flags, so unlike in the delegate handlers
		// the order of the two steps does not matter.
		write_data(offset, data, mem_mask);
		return u16(this->m_flags);
	}
	void *direct_pointer(offs_t offset) const override { return m_base + this->unit_index(offset); }
	void *memory_window(offs_t address, offs_t &start, offs_t &end) const override { return this->linear_window(m_base, address, start, end); }
	std::string handler_name() const override { return util::string_format("memory@%x", this->m_address_base); }
	void const *plain_memory_base() const override { return m_base; }

private:
	// Borrowed as on the read side. If a read and a write handler are given the same base, they
	// share the memory with no further coupling.
	uX *m_base;
};

template <int Width, int AddrShift>
class handler_entry_read_memory_bank : public handler_entry_read_address<Width, AddrShift>
{
public:
	using uX = typename handler_entry_read<Width, AddrShift>::uX;
	handler_entry_read_memory_bank(address_space *space, u16 flags, memory_bank &bank) : handler_entry_read_address<Width, AddrShift>(space, flags), m_bank(bank) { }

	// a bank without any entry reads as the space's unmap value
	uX read_data(offs_t offset, uX) const override
	{
		// The base is fetched from the bank on each access, so a bank switch is seen by the next
		// access without touching the memory map. It is fetched once into a local, so the null
		// test and the load use the same pointer.
		uX const *const base = static_cast<uX const *>(m_bank.base());
		return base ? base[this->unit_index(offset)] : uX(this->m_space->unmap());
	}
	std::pair<uX, u16> read_data_flags(offs_t offset, uX mem_mask) const override { return { read_data(offset, mem_mask), u16(this->m_flags) }; }
	// The pointer belongs to the entry selected at the time of the call. It does not follow a
	// later bank switch, so it must not be kept across one. Null means that the bank has no entry.
	void *direct_pointer(offs_t offset) const override
	{
		uX *const base = static_cast<uX *>(m_bank.base());
		return base ? base + this->unit_index(offset) : nullptr;
	}
	std::string handler_name() const override { return m_bank.name(); }

private:
	// A reference, not a copy: the bank must outlive the handler, and switches made through any
	// other holder of the bank show up here.
	memory_bank &m_bank;
};

template <int Width, int AddrShift>
class handler_entry_write_memory_bank : public handler_entry_write_address<Width, AddrShift>
{
public:
	using uX = typename handler_entry_write<Width, AddrShift>::uX;
	handler_entry_write_memory_bank(address_space *space, u16 flags, memory_bank &bank) : handler_entry_write_address<Width, AddrShift>(space, flags), m_bank(bank) { }

	// a bank without any entry drops the write
	void write_data(offs_t offset, uX data, uX mem_mask) const override
	{
		// Fetched once per write for the same reason as on the read side: the current entry takes
		// the data, and the null test covers the pointer that is really used.
		uX *const base = static_cast<uX *>(m_bank.base());
		if (!base)
			return;
		this->merge(base[this->unit_index(offset)], data, mem_mask);
	}
	u16 write_data_flags(offs_t offset, uX data, uX mem_mask) const override
	{
		// A write dropped for want of an entry still returns the flags, so the caller cannot tell
		// from the result that nothing was stored.
		write_data(offset, data, mem_mask);
		return u16(this->m_flags);
	}
	void *direct_pointer(offs_t offset) const override
	{
		uX *const base = static_cast<uX *>(m_bank.base());
		return base ? base + this->unit_index(offset) : nullptr;
	}
	std::string handler_name() const override { return m_bank.name(); }

private:
	memory_bank &m_bank;
};


//**************************************************************************
//  DEVICE DELEGATES AND PORTS
//**************************************************************************

template <int Width, int AddrShift, typename READ>
class handler_entry_read_delegate : public handler_entry_read_address<Width, AddrShift>
{
public:
	using uX = typename handler_entry_read<Width, AddrShift>::uX;
	handler_entry_read_delegate(address_space *space, u16 flags, READ const &delegate) : handler_entry_read_address<Width, AddrShift>(space, flags), m_delegate(delegate) { }

	// hot path: the offset rule and one call, arguments chosen at build time
	uX read_data(offs_t offset, uX mem_mask) const override
	{
		// The first signature the delegate accepts wins, with forms of more arguments tried before
		// those of fewer. A callable that accepts several forms therefore gets the fuller one, and
		// reordering the tests could silently take the mask or the offset away from it. The
		// delegate sees a unit index counted from the range's base, not the bus address.
		if constexpr (std::is_invocable_v<READ const &, address_space &, offs_t, uX>)
			return m_delegate(*this->m_space, this->unit_index(offset), mem_mask);
		else if constexpr (std::is_invocable_v<READ const &, address_space &, offs_t>)
			return m_delegate(*this->m_space, this->unit_index(offset));
		else if constexpr (std::is_invocable_v<READ const &, offs_t, uX>)
			return m_delegate(this->unit_index(offset), mem_mask);
		else if constexpr (std::is_invocable_v<READ const &, offs_t>)
			return m_delegate(this->unit_index(offset));
		else if constexpr (std::is_invocable_v<READ const &, address_space &>)
			return m_delegate(*this->m_space);
		else
			return m_delegate();
	}
	// the flags are read before the device runs: it may remap its own range
	std::pair<uX, u16> read_data_flags(offs_t offset, uX mem_mask) const override
	{
		// A braced list is evaluated left to right, so naming m_flags directly in the return would
		// read it after the device had run. The local keeps the earlier value.
		u16 const flags = u16(this->m_flags);
		return { read_data(offset, mem_mask), flags };
	}
	// A std::string must not be built from a null pointer, so a delegate without a name gives an
	// empty string.
	std::string handler_name() const override { return m_delegate.name() ? m_delegate.name() : ""; }

private:
	// A copy of the delegate, so the object passed at construction may go away; whatever the
	// delegate is bound to must stay alive.
	READ m_delegate;
};

template <int Width, int AddrShift, typename WRITE>
class handler_entry_write_delegate : public handler_entry_write_address<Width, AddrShift>
{
public:
	using uX = typename handler_entry_write<Width, AddrShift>::uX;
	handler_entry_write_delegate(address_space *space, u16 flags, WRITE const &delegate) : handler_entry_write_address<Width, AddrShift>(space, flags), m_delegate(delegate) { }

	// hot path: the offset rule and one call, arguments chosen at build time
	void write_data(offs_t offset, uX data, uX mem_mask) const override
	{
		// The same selection as for reads, with the data in each form. A delegate that takes no
		// mask cannot tell a partial write from a full one: it receives the whole data word,
		// including lanes the access did not drive.
		if constexpr (std::is_invocable_v<WRITE const &, address_space &, offs_t, uX, uX>)
			m_delegate(*this->m_space, this->unit_index(offset), data, mem_mask);
		else if constexpr (std::is_invocable_v<WRITE const &, address_space &, offs_t, uX>)
			m_delegate(*this->m_space, this->unit_index(offset), data);
		else if constexpr (std::is_invocable_v<WRITE const &, offs_t, uX, uX>)
			m_delegate(this->unit_index(offset), data, mem_mask);
		else if constexpr (std::is_invocable_v<WRITE const &, offs_t, uX>)
			m_delegate(this->unit_index(offset), data);
		else if constexpr (std::is_invocable_v<WRITE const &, address_space &, uX>)
			m_delegate(*this->m_space, data);
		else
			m_delegate(data);
	}
	// the flags are read before the device runs: it may remap its own range
	u16 write_data_flags(offs_t offset, uX data, uX mem_mask) const override
	{
		// The local has to be taken ahead of the call; returning m_flags afterwards would report
		// what the device's own remapping left behind.
		u16 const flags = u16(this->m_flags);
		write_data(offset, data, mem_mask);
		return flags;
	}
	std::string handler_name() const override { return m_delegate.name() ? m_delegate.name() : ""; }

private:
	WRITE m_delegate;
};

// Built on the plain handler base without an address base or mask: a port has no offset, so any
// unit of the range reads the same port, and the mask is ignored.
template <int Width, int AddrShift>
class handler_entry_read_ioport : public handler_entry_read<Width, AddrShift>
{
public:
	using uX = typename handler_entry_read<Width, AddrShift>::uX;
	handler_entry_read_ioport(address_space *space, u16 flags, ioport_port &port) : handler_entry_read<Width, AddrShift>(space, flags), m_port(port) { }

	uX read_data(offs_t, uX) const override { return uX(m_port.read()); }
	std::pair<uX, u16> read_data_flags(offs_t offset, uX mem_mask) const override
	{
		// Read ahead of the port for the same reason as in the delegate handlers: reading a port
		// can run code of the driver.
		u16 const flags = u16(this->m_flags);
		return { read_data(offset, mem_mask), flags };
	}
	std::string handler_name() const override { return m_port.tag(); }

private:
	ioport_port &m_port;
};

template <int Width, int AddrShift>
class handler_entry_write_ioport : public handler_entry_write<Width, AddrShift>
{
public:
	using uX = typename handler_entry_write<Width, AddrShift>::uX;
	handler_entry_write_ioport(address_space *space, u16 flags, ioport_port &port) : handler_entry_write<Width, AddrShift>(space, flags), m_port(port) { }

	// The mask travels with the data, so it is left to the port to apply it. Both are widened from
	// the bus width to the port's value type.
	void write_data(offs_t, uX data, uX mem_mask) const override { m_port.write(ioport_value(data), ioport_value(mem_mask)); }
	u16 write_data_flags(offs_t offset, uX data, uX mem_mask) const override
	{
		u16 const flags = u16(this->m_flags);
		write_data(offset, data, mem_mask);
		return flags;
	}
	std::string handler_name() const override { return m_port.tag(); }

private:
	ioport_port &m_port;
};


//**************************************************************************
//  PASSTHROUGHS AND TAPS
//**************************************************************************

// What a passthrough does in either direction: hold the next handler of the
// chain and take chained passthroughs out of it.  Own is the class named per
// direction.
template <int Width, int AddrShift, bool Write, typename Own>
class handler_entry_passthrough_base : public emu::detail::handler_entry_dir<Width, AddrShift, Write>
{
public:
	using base_type = emu::detail::handler_entry_dir<Width, AddrShift, Write>;
	using uX = typename base_type::uX;

	// The prototype form, with no handler behind it. It takes no reference and does not register
	// with its owner; it exists to be cloned through clone_with_next, and accesses must not be
	// sent to it.
	handler_entry_passthrough_base(address_space *space, emu::detail::memory_passthrough_handler_impl &mph)
		: base_type(space, handler_entry::F_PASSTHROUGH), m_mph(mph), m_next(nullptr)
	{
	}
	handler_entry_passthrough_base(address_space *space, emu::detail::memory_passthrough_handler_impl &mph, base_type *next)
		: base_type(space, handler_entry::F_PASSTHROUGH), m_mph(mph), m_next(next)
	{
		// The chain holds its own reference on the handler behind, and the owner learns of this
		// link so that it can be found and removed later. The destructor undoes both steps.
		next->add_references();
		mph.add_handler(this);
	}
	~handler_entry_passthrough_base()
	{
		// A null next marks the prototype, which was neither registered nor given a reference, so
		// there is nothing to undo.
		if (m_next)
		{
			m_mph.remove_handler(this);
			m_next->release_reference();
		}
	}

	// Makes a link of the same kind in front of another handler. One prototype can thus be placed
	// before each different handler found in a range, with every clone holding its own next.
	virtual Own *clone_with_next(base_type *next) const = 0;

	base_type *next() const { return m_next; }
	handler_entry const *passthrough_next() const override { return m_next; }
	emu::detail::memory_passthrough_handler_impl const *passthrough_owner() const override { return &m_mph; }
	// A passthrough adds no flags of its own; the answer is that of the handler behind. This
	// dereferences m_next, so it needs a link made with a next handler.
	u16 flags_lookup(offs_t offset, uX mem_mask) const override { return m_next->flags_lookup(offset, mem_mask); }

	// takes every passthrough of the set out of the chain behind this one,
	// stacked ones included
	void detach(std::unordered_set<handler_entry *> const &handlers) override
	{
		// With A in front of B, C and memory and a set of B and C, the loop run on A drops B, then
		// C, and leaves A before the memory. It does not check whether A itself is in the set;
		// that is up to the caller.
		while (m_next->is_passthrough() && handlers.find(m_next) != handlers.end())
		{
			// The cast relies on is_passthrough() having been true: handlers with that flag in
			// this direction and width are built on this class.
			auto *const np = static_cast<handler_entry_passthrough_base *>(m_next);
			m_next = np->m_next;
			// The new reference comes first. Releasing np may destroy it, and its destructor
			// releases the handler behind, which could otherwise lose its last reference while
			// m_next still points to it. An access still inside a held np can finish, as np keeps
			// its own next pointer.
			m_next->add_references();
			np->release_reference();
		}
		// The loop stopped at a link that stays. That link then cleans the part of the chain
		// behind it in the same way, so a set holding only C is served through B.
		if (m_next->is_passthrough())
			m_next->detach(handlers);
	}

	// the reference on the next handler counts like any other
	void collect_references(handler_reference_tally &tally) const override
	{
		// The prototype has no next handler and so nothing to count.
		if (m_next)
			tally.add(m_next);
	}

protected:
	emu::detail::memory_passthrough_handler_impl &m_mph;
	base_type *m_next;
};

// Passing the class as Own lets clone_with_next return this direction's type, which the taps below
// narrow further to their own.
template <int Width, int AddrShift>
class handler_entry_read_passthrough : public handler_entry_passthrough_base<Width, AddrShift, false, handler_entry_read_passthrough<Width, AddrShift>>
{
public:
	using handler_entry_passthrough_base<Width, AddrShift, false, handler_entry_read_passthrough>::handler_entry_passthrough_base;
};

template <int Width, int AddrShift>
class handler_entry_write_passthrough : public handler_entry_passthrough_base<Width, AddrShift, true, handler_entry_write_passthrough<Width, AddrShift>>
{
public:
	using handler_entry_passthrough_base<Width, AddrShift, true, handler_entry_write_passthrough>::handler_entry_passthrough_base;
};

// What a tap holds in either direction: its name and its function, shown in
// front of the name of the handler it stands before.
template <typename Passthrough>
class handler_entry_tap_base : public Passthrough
{
public:
	using base_type = typename Passthrough::base_type;
	using uX = typename base_type::uX;

	// Name and function are taken by value and moved in, so a caller that passes temporaries pays
	// for no extra copy.
	handler_entry_tap_base(address_space *space, emu::detail::memory_passthrough_handler_impl &mph, std::string name, tap_function<uX> tap)
		: Passthrough(space, mph), m_name(std::move(name)), m_tap(std::move(tap))
	{
	}
	handler_entry_tap_base(address_space *space, emu::detail::memory_passthrough_handler_impl &mph, base_type *next, std::string name, tap_function<uX> tap)
		: Passthrough(space, mph, next), m_name(std::move(name)), m_tap(std::move(tap))
	{
	}

	std::string handler_name() const override
	{
		// A tap named wp before memory at 0x1000 shows as "(wp) memory@1000", and stacked taps
		// list themselves from the front to the back. A prototype shows just its own name in
		// brackets.
		return '(' + m_name + ") " + (this->m_next ? this->m_next->handler_name() : std::string());
	}

protected:
	std::string m_name;
	tap_function<uX> m_tap;
};

template <int Width, int AddrShift>
class handler_entry_read_tap : public handler_entry_tap_base<handler_entry_read_passthrough<Width, AddrShift>>
{
public:
	using tap_base = handler_entry_tap_base<handler_entry_read_passthrough<Width, AddrShift>>;
	using typename tap_base::base_type;
	using typename tap_base::uX;
	using tap_base::tap_base;

	// hot path: the hold, the handler behind and one call of the function;
	// the hold keeps this tap and its function alive when either removes it
	uX read_data(offs_t offset, uX mem_mask) const override
	{
		handler_entry_hold const hold(*this);
		// The handler behind is read first and its data handed to the function; what the function
		// returns is what the bus sees. It can therefore replace the value, but it cannot prevent
		// the read or its side effects.
		return this->m_tap.call(offset, this->m_next->read_data(offset, mem_mask), mem_mask);
	}
	std::pair<uX, u16> read_data_flags(offs_t offset, uX mem_mask) const override
	{
		handler_entry_hold const hold(*this);
		// The flags come from the handler behind and pass through untouched; the function has a
		// say in the data alone.
		auto result = this->m_next->read_data_flags(offset, mem_mask);
		result.first = this->m_tap.call(offset, result.first, mem_mask);
		return result;
	}
	// Defined further down, because its body names the memory variant of the tap, which derives
	// from this class.
	handler_entry_read_tap *clone_with_next(base_type *next) const override;
};

template <int Width, int AddrShift>
class handler_entry_write_tap : public handler_entry_tap_base<handler_entry_write_passthrough<Width, AddrShift>>
{
public:
	using tap_base = handler_entry_tap_base<handler_entry_write_passthrough<Width, AddrShift>>;
	using typename tap_base::base_type;
	using typename tap_base::uX;
	using tap_base::tap_base;

	// hot path: as for reads, the function before the handler behind.  The
	// handler behind is read after the function ran: a function that took
	// the taps behind this one out of the chain (a watchpoint's action, a
	// script) has them skipped, not called after they went.
	void write_data(offs_t offset, uX data, uX mem_mask) const override
	{
		handler_entry_hold const hold(*this);
		// The result needs its own statement. Nested as an argument of the next call, the function
		// would run after m_next had already been loaded for that call, and a handler just taken
		// out of the chain would still be reached.
		uX const tapped = this->m_tap.call(offset, data, mem_mask);
		this->m_next->write_data(offset, tapped, mem_mask);
	}
	u16 write_data_flags(offs_t offset, uX data, uX mem_mask) const override
	{
		handler_entry_hold const hold(*this);
		// Kept apart from the next call for the same reason as in write_data. The flags are those
		// of the handler that is behind once the function has run.
		uX const tapped = this->m_tap.call(offset, data, mem_mask);
		return this->m_next->write_data_flags(offset, tapped, mem_mask);
	}
	handler_entry_write_tap *clone_with_next(base_type *next) const override;
};

// A tap standing straight before plain memory calls the memory's own access
// without the virtual dispatch: the tap path is then one call shorter.  The
// handler behind such a tap is never a passthrough, so it stays the same
// for the tap's whole life.
template <int Width, int AddrShift>
class handler_entry_read_tap_memory final : public handler_entry_read_tap<Width, AddrShift>
{
public:
	using tap_type = handler_entry_read_tap<Width, AddrShift>;
	using memory_type = handler_entry_read_memory<Width, AddrShift>;
	using typename tap_type::uX;
	using tap_type::tap_type;

	// hot path: the hold, the memory's load and one call of the function
	uX read_data(offs_t offset, uX mem_mask) const override
	{
		handler_entry_hold const hold(*this);
		// The qualified name makes this a direct call that can be inlined. The cast is unchecked,
		// so this class must be created only where the next handler is known to be exactly
		// memory_type, as clone_with_next does. The flags variant is not overridden and takes the
		// general path.
		return this->m_tap.call(offset, static_cast<memory_type const *>(this->m_next)->memory_type::read_data(offset, mem_mask), mem_mask);
	}
};

template <int Width, int AddrShift>
class handler_entry_write_tap_memory final : public handler_entry_write_tap<Width, AddrShift>
{
public:
	using tap_type = handler_entry_write_tap<Width, AddrShift>;
	using memory_type = handler_entry_write_memory<Width, AddrShift>;
	using typename tap_type::uX;
	using tap_type::tap_type;

	// hot path: the hold, one call of the function and the memory's store
	void write_data(offs_t offset, uX data, uX mem_mask) const override
	{
		handler_entry_hold const hold(*this);
		// Here the function's result may be nested in the call: the memory behind is not a
		// passthrough, detach leaves it in place, and loading m_next before the function runs
		// gives the same pointer as after.
		static_cast<memory_type const *>(this->m_next)->memory_type::write_data(offset, this->m_tap.call(offset, data, mem_mask), mem_mask);
	}
};

template <int Width, int AddrShift>
handler_entry_read_tap<Width, AddrShift> *handler_entry_read_tap<Width, AddrShift>::clone_with_next(base_type *next) const
{
	// typeid compares the exact dynamic type. A class derived from the memory handler may override
	// its access, which the direct call would skip, so a dynamic_cast test would be too generous.
	// The next handler must not be null.
	if (typeid(*next) == typeid(handler_entry_read_memory<Width, AddrShift>))
		return new handler_entry_read_tap_memory<Width, AddrShift>(this->m_space, this->m_mph, next, this->m_name, this->m_tap);
	// The clone shares the owner and gets copies of the name and function. Its constructor adds
	// the reference and registers it, so the caller has neither to do.
	return new handler_entry_read_tap(this->m_space, this->m_mph, next, this->m_name, this->m_tap);
}

template <int Width, int AddrShift>
handler_entry_write_tap<Width, AddrShift> *handler_entry_write_tap<Width, AddrShift>::clone_with_next(base_type *next) const
{
	// The same exact-type test as for reads; everything else, banks and devices included, gets the
	// tap that dispatches virtually.
	if (typeid(*next) == typeid(handler_entry_write_memory<Width, AddrShift>))
		return new handler_entry_write_tap_memory<Width, AddrShift>(this->m_space, this->m_mph, next, this->m_name, this->m_tap);
	return new handler_entry_write_tap(this->m_space, this->m_mph, next, this->m_name, this->m_tap);
}


//**************************************************************************
//  ACCESS UNIT DESCRIPTOR
//**************************************************************************

// How a handler narrower than the bus sits in the bus word: for each kind
// of bus unit of the range (first, last, both, inside) the lanes it serves,
// their chip-select groups and the offsets each lane gets.
template <int Width, int AddrShift>
class access_unit_descriptor
{
public:
	using uX = emu::detail::handler_entry_size_t<Width>;
	static constexpr int BUS_BITS = 8 << Width;

	struct sub_unit_entry
	{
		// The bits that wake the handler, at least its own lane. With a chip-select group wider
		// than the lane, an access to a neighbouring lane calls the handler too.
		uX chip_select_mask;
		// The bits that carry the handler's data.
		uX lane_mask;
		// Zero or positive shifts the bus offset right, negative shifts it left by the opposite
		// amount.
		s8 offset_shift;
		u8 lane_shift;
		// The lane's place among the active lanes in address order, added to the shifted offset.
		u8 ordinal;
	};

	access_unit_descriptor(u8 handler_width, int endianness, handler_entry *target, offs_t start, offs_t end, offs_t mask, uX unitmask, int cswidth);

	offs_t handler_address_base() const { return m_handler_address_base; }
	offs_t handler_address_mask() const { return m_handler_address_mask; }
	handler_entry *target_handler() const { return m_target_handler; }
	// Lets one descriptor be used again for another handler of the same shape. The masks and
	// offsets do not depend on the target, so nothing is recomputed.
	void set_target_handler(handler_entry *target) { m_target_handler = target; }
	u8 handler_width() const { return m_handler_width; }
	u8 position_key(int index) const { return m_position_keys[index]; }
	// The key must be one of the position keys. The search result is used without a test, and the
	// constructor makes a list for each of those four keys, even if the list is empty.
	std::vector<sub_unit_entry> const &entries_for_key(u8 key) const { return m_entry_lists.find(key)->second; }

	// the lane key of a bus-width mask: one bit per non-zero byte
	static u8 lane_key(uX mask)
	{
		// For a 32-bit bus the mask 0xff00ff00 gives 0xa. A byte with any bit set counts as
		// present, and the widest bus has eight bytes, so the key fits a u8.
		u8 key = 0;
		for (int b = 0; b < (1 << Width); ++b)
			if ((mask >> (8 * b)) & 0xff)
				key |= u8(1 << b);
		return key;
	}

private:
	// Shifting by the full width of the type is undefined, so that case is answered separately. A
	// count of 0 gives an empty mask.
	static uX ones(int n) { return (n >= BUS_BITS) ? ~uX(0) : uX((uX(1) << n) - 1); }
	void generate(u8 key, uX unitmask, uX posmask, int cswidth, int lanebits, int offset_shift, int active);

	// Lists are filed under the lane key rather than the position, so positions that serve the
	// same lanes share one.
	std::map<u8, std::vector<sub_unit_entry>> m_entry_lists;
	offs_t m_handler_address_base;
	offs_t m_handler_address_mask;
	// Held without a reference. The splitters take theirs when they are built, so the target must
	// stay alive until then.
	handler_entry *m_target_handler;
	std::array<u8, 4> m_position_keys;
	u8 m_handler_width;
	int m_endianness;
};

template <int Width, int AddrShift>
access_unit_descriptor<Width, AddrShift>::access_unit_descriptor(u8 handler_width, int endianness, handler_entry *target, offs_t start, offs_t end, offs_t mask, uX unitmask, int cswidth)
	: m_target_handler(target)
	, m_handler_width(handler_width)
	, m_endianness(endianness)
{
	// Width is counted in powers of two bytes: 0 is 8 bits and 1 is 16.
	int const lanebits = 8 << handler_width;
	// With byte addresses on a 32-bit bus (Width 2, AddrShift 0) there are 4 addresses to a word
	// and 8 bits to an address. With AddrShift -2 each address is one whole word of 32 bits.
	constexpr int ADDR_PER_WORD = 1 << (Width + AddrShift);
	constexpr int BITS_PER_STEP = 1 << (3 - AddrShift);

	// Finds how many bits of the first word lie before the range, and how many of the last word
	// lie up to its end. For 0x1001-0x1006 on a 32-bit bus with byte addresses, the words start at
	// 0x1000 and 0x1004, startbits is 8 and endbits is 24.
	offs_t const ustart = start & ~offs_t(ADDR_PER_WORD - 1);
	offs_t const uend = end & ~offs_t(ADDR_PER_WORD - 1);
	int const startbits = int(start - ustart) * BITS_PER_STEP;
	int const endbits = int(end - uend + 1) * BITS_PER_STEP;

	uX smask, emask;
	// The lowest address sits in the low bits on a little-endian bus and in the high bits on a
	// big-endian one. For startbits 8 and endbits 24 the little-endian masks are 0xffffff00 and
	// 0x00ffffff; the big-endian ones are the same two swapped.
	if (endianness == ENDIANNESS_LITTLE)
	{
		smask = uX(~ones(startbits));
		emask = ones(endbits);
	}
	else
	{
		smask = ones(BUS_BITS - startbits);
		emask = uX(~ones(BUS_BITS - endbits));
	}

	// The index is the kind of bus unit: 0 inside the range, 1 the first, 2 the last, 3 a unit
	// that is both. Callers of position_key rely on this order.
	uX const posmask[4] = { unitmask, uX(unitmask & smask), uX(unitmask & emask), uX(unitmask & smask & emask) };
	for (int i = 0; i != 4; ++i)
		m_position_keys[i] = lane_key(posmask[i]);

	// Counts the handler-wide slices the unit mask touches at all. It uses the full unit mask, not
	// the cut ones, because the offsets must come out the same at the edges of the range as in the
	// middle.
	int active = 0;
	for (int k = 0; k * lanebits < BUS_BITS; ++k)
		if (unitmask & (ones(lanebits) << (k * lanebits)))
			++active;
	// Offsets are made by shifting, which needs a power of two: three slices to a word would call
	// for a multiplication by 3.
	if (active != 1 && active != 2 && active != 4 && active != 8)
		throw emu_fatalerror("Unit mask %0*X for a %d-bit handler has %d active slices, which cannot be served\n", BUS_BITS / 4, u64(unitmask), lanebits, active);
	int const lg = (active == 1) ? 0 : (active == 2) ? 1 : (active == 4) ? 2 : 3;

	// One bus word must advance the handler by as many offsets as it has active lanes. With byte
	// addresses on a 32-bit bus, four active lanes give shift 0, two give 1 and one gives 2. With
	// word addresses (AddrShift -2) and four lanes the shift is -2, so address 5 covers offsets 20
	// to 23.
	int const offset_shift = Width + AddrShift - lg;
	if (offset_shift >= 0)
	{
		m_handler_address_base = start >> offset_shift;
		m_handler_address_mask = mask >> offset_shift;
	}
	else
	{
		m_handler_address_base = start << -offset_shift;
		// Shifting left leaves zeros at the bottom, exactly where the lane's ordinal is added.
		// They have to be ones in the mask or all the lanes would fall onto offset 0 of their
		// word: mask 0xff with shift -2 becomes 0x3ff.
		m_handler_address_mask = (mask << -offset_shift) | ((offs_t(1) << -offset_shift) - 1);
	}

	// Lanes are whole bytes, so equal keys select equal lanes and the list needs building once.
	// For a range that starts and ends on word boundaries the four keys are the same and one list
	// serves them all.
	for (int i = 0; i != 4; ++i)
		if (m_entry_lists.find(m_position_keys[i]) == m_entry_lists.end())
			generate(m_position_keys[i], unitmask, posmask[i], cswidth, lanebits, offset_shift, active);
}

template <int Width, int AddrShift>
void access_unit_descriptor<Width, AddrShift>::generate(u8 key, uX unitmask, uX posmask, int cswidth, int lanebits, int offset_shift, int active)
{
	// The lookup creates the list, so a position without any lane still has an empty one for
	// entries_for_key to return.
	std::vector<sub_unit_entry> &list = m_entry_lists[key];
	// A zero chip-select width means that each lane is selected on its own.
	int const csw = cswidth ? cswidth : lanebits;
	uX const groupmask = ones(csw);
	uX const laneones = ones(lanebits);
	int k = 0;
	for (int p = 0; p < BUS_BITS; p += lanebits)
	{
		uX const lanemask = uX(laneones << p);
		if (posmask & lanemask)
		{
			// Rounds the lane's position down to the start of its group. An 8-bit lane at bit 24
			// with 16-bit groups starts at 16, so its select mask is 0xffff0000.
			int const groupstart = p - (p % csw);
			list.push_back(sub_unit_entry{
					uX(groupmask << groupstart),
					lanemask,
					s8(offset_shift),
					u8(p),
					u8((m_endianness == ENDIANNESS_BIG) ? (active - 1 - k) : k) });
		}
		// Counted by the unit mask, also for lanes the edge of the range cuts off. If the first
		// word loses its lane 0, lane 1 still has ordinal 1 and so reaches the same register as in
		// the words that follow.
		if (unitmask & lanemask)
			++k;
	}
}


//**************************************************************************
//  SUB-UNIT SPLITTERS
//**************************************************************************

namespace emu::detail {

template <typename Handler, typename uX>
struct sub_unit
{
	// Kept as the common base type because sub-units of one splitter may differ in width;
	// sub_width tells which type to cast back to before a call.
	Handler *sub_handler;
	uX chip_select_mask;
	uX lane_mask;
	s8 offset_shift;
	u8 ordinal;
	u8 lane_shift;
	u8 sub_width;

	offs_t sub_offset(offs_t offset) const
	{
		// Offset 0x1004 with shift 1 and ordinal 1 gives 0x803. Offset 5 with shift -2 and ordinal
		// 3 gives 23.
		return ((offset_shift >= 0) ? (offset >> offset_shift) : (offset << -offset_shift)) + ordinal;
	}
};

// the bit range of a mask by whole bytes, high bit first
template <typename uX>
std::string units_bit_range(uX mask)
{
	// Looks at the lowest bit of each byte going up, then at the highest bit of each byte going
	// down. 0x00ffff00 gives "23-8". Holes do not show, so 0xff0000ff gives "31-0", and an empty
	// mask gives the question marks.
	constexpr int BITS = 8 * sizeof(uX);
	int low = -1, high = -1;
	for (int b = 0; b < BITS; b += 8)
		if ((mask >> b) & 1)
		{
			low = b;
			break;
		}
	for (int b = BITS - 1; b >= 0; b -= 8)
		if ((mask >> b) & 1)
		{
			high = b;
			break;
		}
	if (low < 0 || high < 0)
		return "???";
	return util::string_format("%d-%d", high, low);
}

} // namespace emu::detail

// What a splitter does in either direction: build its sub-units from a
// descriptor (keeping an existing splitter's other lanes), name them, count
// their references, copy them and reach each sub-handler at its own width.
// Own is the class named per direction.
template <int Width, int AddrShift, bool Write, typename Own>
class handler_entry_units_base : public emu::detail::handler_entry_dir<Width, AddrShift, Write>
{
public:
	using base_type = emu::detail::handler_entry_dir<Width, AddrShift, Write>;
	using uX = typename base_type::uX;
	using descriptor = access_unit_descriptor<Width, AddrShift>;
	using sub_unit = emu::detail::sub_unit<handler_entry, uX>;
	// One slot per byte of the bus. The narrowest lane is a byte and the lanes of one splitter do
	// not overlap, so the array cannot run out.
	static constexpr int SLOTS = 1 << Width;

	handler_entry_units_base(descriptor const &desc, u8 key, address_space *space)
		: base_type(space, handler_entry::F_UNITS)
	{
		append_sub_units(desc, desc.entries_for_key(key));
		sort();
	}

	handler_entry_units_base(descriptor const &desc, u8 key, handler_entry_units_base const *existing)
		: base_type(existing->m_space, handler_entry::F_UNITS)
	{
		// The new lanes are gathered first, so the old sub-units can be tested against all of
		// them. An old one that overlaps by as little as a byte is left out whole; keeping it
		// would put two handlers on the same data bits.
		uX newlanes = 0;
		for (auto const &e : desc.entries_for_key(key))
			newlanes |= e.lane_mask;
		for (int i = 0; i != existing->m_count; ++i)
		{
			sub_unit const &su = existing->m_subunits[i];
			if (!(su.lane_mask & newlanes))
			{
				m_subunits[m_count++] = su;
				// The existing splitter keeps and later releases its own references, so the kept
				// sub-units need one more each for this object.
				su.sub_handler->add_references();
			}
		}
		// Added after the kept ones, because the unmapped bits are worked out there from all
		// sub-units present at that point.
		append_sub_units(desc, desc.entries_for_key(key));
		sort();
	}

	~handler_entry_units_base()
	{
		// One release per slot, even when the same handler fills several, matching how the
		// references were taken.
		for (int i = 0; i != m_count; ++i)
			m_subunits[i].sub_handler->release_reference();
	}

	int sub_unit_count() const { return m_count; }
	sub_unit const &sub_units(int index) const { return m_subunits[index]; }

	u16 flags_lookup(offs_t offset, uX mem_mask) const override
	{
		// A sub-handler may change the map and so drop the last reference on this splitter. The
		// hold keeps the object and its sub-units valid until the loop is done.
		handler_entry_hold const hold(*this);
		u16 flags = 0;
		for (int i = 0; i != m_count; ++i)
		{
			sub_unit const &su = m_subunits[i];
			// The select mask decides, not the lane mask. With lane 0x00ff in group 0xffff, an
			// access with mask 0xff00 still calls the handler, which then sees a mask of 0. The
			// flags of all handlers reached are combined.
			if (mem_mask & su.chip_select_mask)
				flags |= on_sub(su, u16(0), [offset = su.sub_offset(offset), mask = mem_mask >> su.lane_shift] (auto *h) { return h->flags_lookup(offset, lane(h, mask)); });
		}
		return flags;
	}

	std::string handler_name() const override
	{
		std::string result;
		for (int i = 0; i != m_count; ++i)
		{
			sub_unit const &su = m_subunits[i];
			if (!result.empty())
				result += ' ';
			// An 8-bit handler on bits 15-8 with shift 0 and ordinal 1 shows as "15-8:15-8:0:1:8:"
			// and its name. Entries are separated by a space.
			result += util::string_format("%s:%s:%d:%d:%d:%s", emu::detail::units_bit_range(su.chip_select_mask), emu::detail::units_bit_range(su.lane_mask),
					int(su.offset_shift), int(su.ordinal), int(su.lane_shift), su.sub_handler->handler_name());
		}
		return result;
	}

	void collect_references(handler_reference_tally &tally) const override
	{
		// Counts a handler once for each slot it fills, so the tally agrees with the references
		// this object really holds.
		for (int i = 0; i != m_count; ++i)
			tally.add(m_subunits[i].sub_handler);
	}

	base_type *duplicate() override
	{
		// The copy needs the type named per direction, whose copy constructor is private and open
		// to this class through the friend declaration.
		return new Own(static_cast<Own const &>(*this));
	}

protected:
	// a copy holds a duplicate of every sub-handler
	handler_entry_units_base(handler_entry_units_base const &src)
		: base_type(src.m_space, handler_entry::F_UNITS), m_unmap(src.m_unmap), m_count(src.m_count)
	{
		for (int i = 0; i != m_count; ++i)
		{
			// The whole entry is copied before the duplication, as on_sub reads sub_width from it.
			// A plain sub-handler is then shared with one more reference, while a nested splitter
			// becomes a copy that can change on its own.
			m_subunits[i] = src.m_subunits[i];
			m_subunits[i].sub_handler = on_sub(m_subunits[i], static_cast<handler_entry *>(nullptr), [] (auto *h) -> handler_entry * { return h->duplicate(); });
			// Null means that the width is none of those on_sub knows. The copy then shares the
			// source's handler, with a reference of its own to match the release in the
			// destructor.
			if (!m_subunits[i].sub_handler)
			{
				m_subunits[i].sub_handler = src.m_subunits[i].sub_handler;
				m_subunits[i].sub_handler->add_references();
			}
		}
	}

	// a value cut to the sub-handler's width
	template <typename Handler>
	static typename Handler::uX lane(Handler *, uX value)
	{
		// The pointer argument only serves to name the handler's type. Bits above the lane, left
		// over from the shift down, are cut off here.
		return typename Handler::uX(value);
	}

	// calls f with the sub-handler at its own width, the narrow pairs (w, -w);
	// otherwise when the width is none of them
	template <typename R, typename F>
	static R on_sub(sub_unit const &su, R otherwise, F const &f)
	{
		// The casts are unchecked, so sub_width has to match how the handler was built. In each
		// pair the two numbers cancel out, which makes one address stand for one unit: the result
		// of sub_offset is already the number such a handler expects.
		switch (su.sub_width)
		{
		case 0: return R(f(static_cast<emu::detail::handler_entry_dir<0, 0, Write> *>(su.sub_handler)));
		case 1: return R(f(static_cast<emu::detail::handler_entry_dir<1, -1, Write> *>(su.sub_handler)));
		case 2: return R(f(static_cast<emu::detail::handler_entry_dir<2, -2, Write> *>(su.sub_handler)));
		default: return otherwise;
		}
	}

	std::array<sub_unit, SLOTS> m_subunits{};
	uX m_unmap = 0; // the bits no sub-unit reads, from the space's unmapped value
	u8 m_count = 0;

private:
	void append_sub_units(descriptor const &desc, std::vector<typename descriptor::sub_unit_entry> const &entries)
	{
		// One reference per slot, taken in one step; an empty list takes none. The destructor
		// releases them slot by slot.
		desc.target_handler()->add_references(u32(entries.size()));
		for (auto const &e : entries)
			m_subunits[m_count++] = sub_unit{ desc.target_handler(), e.chip_select_mask, e.lane_mask, e.offset_shift, e.ordinal, e.lane_shift, desc.handler_width() };
		if constexpr (!Write)
		{
			// Worked out afresh over all slots, kept and new. With an unmap value of 0xffffffff
			// and lanes 0x00ff00ff, 0xff00ff00 remains. The lane bits have to be 0 here, because
			// reads OR the handlers' data on top.
			m_unmap = uX(this->m_space->unmap());
			for (int i = 0; i != m_count; ++i)
				m_unmap &= ~m_subunits[i].lane_mask;
		}
	}

	void sort()
	{
		// Sub-handlers are called in order of their offset, so on a big-endian bus the upper lane
		// goes first. The stable sort keeps kept sub-units ahead of new ones with the same
		// ordinal.
		std::stable_sort(m_subunits.begin(), m_subunits.begin() + m_count, [] (sub_unit const &a, sub_unit const &b) { return a.ordinal < b.ordinal; });
	}
};

template <int Width, int AddrShift>
class handler_entry_read_units : public handler_entry_units_base<Width, AddrShift, false, handler_entry_read_units<Width, AddrShift>>
{
	using units_base = handler_entry_units_base<Width, AddrShift, false, handler_entry_read_units>;
	// Lets the shared duplicate() reach the private copy constructor below.
	friend units_base;

public:
	using typename units_base::uX;
	using typename units_base::sub_unit;
	using units_base::units_base;

	uX read_data(offs_t offset, uX mem_mask) const override
	{
		handler_entry_hold const hold(*this);
		// Starts from the bits nobody drives and ORs each lane into place: on a 16-bit bus, 0x34
		// from the low lane and 0x12 from the high one give 0x1234. A lane that the access does
		// not select contributes 0, not the unmap value.
		uX result = this->m_unmap;
		for (int i = 0; i != this->m_count; ++i)
		{
			sub_unit const &su = this->m_subunits[i];
			if (mem_mask & su.chip_select_mask)
				result |= uX(this->on_sub(su, u64(0), [offset = su.sub_offset(offset), mask = mem_mask >> su.lane_shift] (auto *h) { return h->read_data(offset, units_base::lane(h, mask)); })) << su.lane_shift;
		}
		return result;
	}

	std::pair<uX, u16> read_data_flags(offs_t offset, uX mem_mask) const override
	{
		handler_entry_hold const hold(*this);
		uX result = this->m_unmap;
		u16 flags = 0;
		for (int i = 0; i != this->m_count; ++i)
		{
			sub_unit const &su = this->m_subunits[i];
			if (mem_mask & su.chip_select_mask)
			{
				// Sub-handlers return pairs of different types by width; the wide pair is the
				// common form that on_sub can return. Data and flags come from the same single
				// call, so a device is not read twice.
				auto const r = this->on_sub(su, std::pair<u64, u16>(0, 0), [offset = su.sub_offset(offset), mask = mem_mask >> su.lane_shift] (auto *h) { auto const p = h->read_data_flags(offset, units_base::lane(h, mask)); return std::pair<u64, u16>(p.first, p.second); });
				result |= uX(r.first) << su.lane_shift;
				flags |= r.second;
			}
		}
		return { result, flags };
	}

private:
	handler_entry_read_units(handler_entry_read_units const &) = default;
};

template <int Width, int AddrShift>
class handler_entry_write_units : public handler_entry_units_base<Width, AddrShift, true, handler_entry_write_units<Width, AddrShift>>
{
	using units_base = handler_entry_units_base<Width, AddrShift, true, handler_entry_write_units>;
	friend units_base;

public:
	using typename units_base::uX;
	using typename units_base::sub_unit;
	using units_base::units_base;

	void write_data(offs_t offset, uX data, uX mem_mask) const override
	{
		handler_entry_hold const hold(*this);
		for (int i = 0; i != this->m_count; ++i)
		{
			sub_unit const &su = this->m_subunits[i];
			// Data and mask are shifted down together so that they stay aligned, then cut to the
			// lane. The 0 returned by the lambda is there because on_sub passes on a value.
			if (mem_mask & su.chip_select_mask)
				this->on_sub(su, 0, [offset = su.sub_offset(offset), data = data >> su.lane_shift, mask = mem_mask >> su.lane_shift] (auto *h) { h->write_data(offset, units_base::lane(h, data), units_base::lane(h, mask)); return 0; });
		}
	}

	u16 write_data_flags(offs_t offset, uX data, uX mem_mask) const override
	{
		handler_entry_hold const hold(*this);
		u16 flags = 0;
		for (int i = 0; i != this->m_count; ++i)
		{
			sub_unit const &su = this->m_subunits[i];
			// Each selected handler is called once and returns its own flags; the caller gets all
			// of them combined and cannot tell which lane set one.
			if (mem_mask & su.chip_select_mask)
				flags |= this->on_sub(su, u16(0), [offset = su.sub_offset(offset), data = data >> su.lane_shift, mask = mem_mask >> su.lane_shift] (auto *h) { return h->write_data_flags(offset, units_base::lane(h, data), units_base::lane(h, mask)); });
		}
		return flags;
	}

private:
	handler_entry_write_units(handler_entry_write_units const &) = default;
};
