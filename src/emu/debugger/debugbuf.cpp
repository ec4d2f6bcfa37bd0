// The disassembly buffer and its data buffers.  Each data buffer's layout
// (address shift, byte order, instruction alignment, PC model) is fixed when
// it is set up: its readers, loader and formatters are chosen then, and a
// layout that has no reader is refused there rather than when a disassembler
// first reads.

#include "debugger/debugbuf.h"

#include "debugger/express.h"

#include "emucore.h"
#include "device/device.h"
#include "device/didisasm.h"
#include "device/dimemory.h"
#include "memory/emumem.h"
#include "runtime/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// Feeds a device's disassembler with opcodes and parameters from windows of memory that grow on
// demand. A read asks ensure_window for its addresses, the loader fills in what the window lacks,
// and the reader assembles the value from stored units. A loader takes its data either from an
// address space or, value by value, from another buffer through the disassembler's decryption. The
// debug_disasm_buffer constructor wires up one to three such buffers and picks the functions that
// step and print the PC. A buffer needs its source set before any read, and ensure_window does not
// reload units it already holds, so they keep the contents of their first load.
constexpr u32 FLAG_NONLINEAR = util::disasm_interface::NONLINEAR_PC;
constexpr u32 FLAG_PAGED = util::disasm_interface::PAGED;
constexpr u32 FLAG_PAGED2 = util::disasm_interface::PAGED_TWO_LEVELS;
constexpr u32 FLAG_DECRYPTS = util::disasm_interface::DECRYPTS;
constexpr u32 FLAG_SPLIT = util::disasm_interface::SPLIT_DECRYPTION;

// a unit value as hexadecimal or octal text of its width
void append_unit(std::string &text, u64 value, int bits, bool octal)
{
	// The longest text is a 64-bit value in octal, 22 digits, which leaves room for the
	// terminator.
	char buf[32];
	if (octal)
		std::snprintf(buf, sizeof(buf), "%0*llo", (bits == 8) ? 3 : (bits == 16) ? 6 : (bits == 32) ? 11 : 22, (unsigned long long)value);
	else
		std::snprintf(buf, sizeof(buf), "%0*llX", bits / 4, (unsigned long long)value);
	text += buf;
}

} // anonymous namespace


//**************************************************************************
//  data buffers
//**************************************************************************

debug_disasm_buffer::debug_data_buffer::debug_data_buffer(util::disasm_interface &intf) :
	m_intf(intf)
{
}

debug_disasm_buffer::debug_data_buffer::~debug_data_buffer() = default;

// Makes this buffer the end of a chain, reading the space itself. Only the pointer is kept, so the
// space has to outlive the buffer.
void debug_disasm_buffer::debug_data_buffer::set_source(address_space &space)
{
	m_space = &space;
	setup_methods();
}

// Puts this buffer behind another one, with opcode passed on to each decrypt call. The other
// buffer needs its own source first: setup_methods looks for the address space through it and
// throws when there is none.
void debug_disasm_buffer::debug_data_buffer::set_source(debug_data_buffer &back, bool opcode)
{
	m_back = &back;
	m_opcode = opcode;
	setup_methods();
}

// Follows the chain of buffers back to the one set over a space; null when no buffer in the chain
// has one.
address_space *debug_disasm_buffer::debug_data_buffer::get_underlying_space() const
{
	return m_space ? m_space : m_back ? m_back->get_underlying_space() : nullptr;
}

// the unit of an address in the window (for shift 3, the word holding it)
u64 debug_disasm_buffer::debug_data_buffer::unit_at(u32 address) const
{
	// The distance from the window's start is taken modulo the address space, so a window across
	// the top works too: with a start of 0xfffe and a mask of 0xffff, address 0x0001 has index 3.
	u32 index = (address - m_window_start) & m_pc_mask;
	if (m_shift == 3)
		index >>= 4;
	size_t const offset = size_t(index) * m_unit_bytes;
	// An address outside the loaded window reads as 0, which is why the readers call ensure_window
	// first.
	if (offset + m_unit_bytes > m_buffer.size())
		return 0;
	switch (m_unit_bytes)
	{
	// The units lie in the host's byte order, as store_unit writes them; memcpy avoids any
	// alignment demand on the byte vector.
	case 1: return m_buffer[offset];
	case 2: { u16 v; std::memcpy(&v, &m_buffer[offset], 2); return v; }
	case 4: { u32 v; std::memcpy(&v, &m_buffer[offset], 4); return v; }
	default: { u64 v; std::memcpy(&v, &m_buffer[offset], 8); return v; }
	}
}

void debug_disasm_buffer::debug_data_buffer::store_unit(u32 address, u64 value) const
{
	// Has to compute the same offset as unit_at. It depends on m_window_start, so the window's
	// bounds must be up to date before a loader runs.
	u32 index = (address - m_window_start) & m_pc_mask;
	if (m_shift == 3)
		index >>= 4;
	size_t const offset = size_t(index) * m_unit_bytes;
	// A unit beyond the buffer is dropped; the buffer is sized by ensure_window, never here.
	if (offset + m_unit_bytes > m_buffer.size())
		return;
	switch (m_unit_bytes)
	{
	case 1: m_buffer[offset] = u8(value); break;
	case 2: { u16 const v = u16(value); std::memcpy(&m_buffer[offset], &v, 2); break; }
	case 4: { u32 const v = u32(value); std::memcpy(&m_buffer[offset], &v, 4); break; }
	default: std::memcpy(&m_buffer[offset], &value, 8); break;
	}
}

// the layout of the buffer's source, fixed when it is set up
struct debug_disasm_buffer::debug_data_buffer::data_layout
{
	// Says what one address covers: 0 is a byte, -1, -2 and -3 are 16, 32 and 64 bits, and 3 is a
	// single bit within 16-bit words.
	int shift;
	int endian;
	bool octal;
	// Counted in addresses, not bytes: 2 with a shift of -1 is 32 bits.
	u32 alignment;
	bool nonlinear;
	bool big;
	int unitbits;       // bits per unit as the readers assemble them
	// The bits of an address that lie within its page, 0xff for 8 page bits; 0 means that the PC
	// is not paged.
	u32 page_mask;
	u32 pc_mask;
};

void debug_disasm_buffer::debug_data_buffer::setup_methods()
{
	address_space *const space = get_underlying_space();
	if (!space)
		throw emu_fatalerror("debug_disasm_buffer::debug_data_buffer::setup_methods: no address space\n");
	// The masks and the shift go into members as well as the layout, because ensure_window,
	// unit_at and store_unit, and some of the chosen functions, read them on each call.
	u32 const flags = m_intf.capability_flags();
	m_pc_mask = space->logaddrmask();
	m_page_mask = (flags & FLAG_PAGED) ? ((1u << m_intf.page_address_bits()) - 1) : 0;
	m_shift = space->addr_shift();

	data_layout l;
	l.shift = m_shift;
	l.endian = space->endianness();
	l.octal = space->is_octal();
	l.alignment = m_intf.instruction_alignment();
	l.nonlinear = flags & FLAG_NONLINEAR;
	l.big = l.endian == ENDIANNESS_BIG;
	l.page_mask = m_page_mask;
	l.pc_mask = m_pc_mask;
	// Comes before the choose_ calls: they depend on unitbits and on the combinations refused
	// here.
	l.unitbits = check_layout(l);

	choose_advance(l);
	if (m_space)
		choose_space_loader(l);
	else
		choose_decrypting_loader(l);
	choose_readers(l);
	choose_formatters(l);
}

// The layouts that have readers and formatters; the rest are refused now.
// Sets the unit size and gives the bits of a unit.
int debug_disasm_buffer::debug_data_buffer::check_layout(data_layout const &l)
{
	int const shift = l.shift;
	u32 const alignment = l.alignment;
	switch (shift)
	{
	// m_units_to_bytes turns a count of addresses into a buffer size. With a shift of 3, 32 bit
	// addresses give 4 bytes, two 16-bit units.
	case 0: m_unit_bytes = 1; m_units_to_bytes = [] (u32 n) { return n; }; break;
	case -1: m_unit_bytes = 2; m_units_to_bytes = [] (u32 n) { return n << 1; }; break;
	case -2: m_unit_bytes = 4; m_units_to_bytes = [] (u32 n) { return n << 2; }; break;
	case -3: m_unit_bytes = 8; m_units_to_bytes = [] (u32 n) { return n << 3; }; break;
	case 3: m_unit_bytes = 2; m_units_to_bytes = [] (u32 n) { return n >> 3; }; break;
	default:
		throw emu_fatalerror("debug_disasm_buffer::debug_data_buffer::setup_methods: Abnormal address bus shift\n");
	}
	if (l.nonlinear && shift != 0 && shift != -1)
		throw emu_fatalerror("debug_disasm_buffer::debug_data_buffer::setup_methods: nonlinear PC on a bus of address shift %d\n", shift);
	// An aligned group of units has to fit a 64-bit read, so the limit falls as units widen: 8
	// bytes, 4 words or 2 double words. Shifts of -3 and 3 go one unit at a time whatever the
	// alignment, so any value passes.
	bool const aligned_ok =
			(shift == 0) ? (alignment == 1 || alignment == 2 || alignment == 4 || alignment == 8) :
			(shift == -1) ? (alignment == 1 || alignment == 2 || alignment == 4) :
			(shift == -2) ? (alignment == 1 || alignment == 2) : true;
	if (!aligned_ok)
		throw emu_fatalerror("debug_disasm_buffer::debug_data_buffer::setup_methods: instruction alignment %d on a bus of address shift %d\n", int(alignment), shift);
	// Byte order is not consulted for shifts of -3 and 3: the first has a single unit per read and
	// the second puts the first word lowest.
	if (l.endian != ENDIANNESS_LITTLE && l.endian != ENDIANNESS_BIG && shift != -3 && shift != 3)
		throw emu_fatalerror("debug_disasm_buffer::debug_data_buffer::setup_methods: byte order %d\n", l.endian);
	return (shift == 3) ? 16 : int(m_unit_bytes) * 8;
}

// stepping from unit to unit: in the page for paged and nonlinear PCs
void debug_disasm_buffer::debug_data_buffer::choose_advance(data_layout const &l)
{
	util::disasm_interface &intf = m_intf;
	u32 const page_mask = l.page_mask;
	u32 const pc_mask = l.pc_mask;
	// The offset wraps while the page stays: with a page mask of 0xff, 0x12fe plus 4 is 0x1202,
	// not 0x1302. A nonlinear PC goes through its linear form, as only there does adding a count
	// reach the following units.
	if (l.nonlinear)
		m_advance_wrap = [&intf, page_mask] (u32 pc, u32 count) { u32 const linear = intf.pc_real_to_linear(pc); return intf.pc_linear_to_real((page_mask & (linear + count)) | (linear & ~page_mask)); };
	else if (page_mask)
		m_advance_wrap = [page_mask] (u32 pc, u32 count) { return (page_mask & (pc + count)) | (pc & ~page_mask); };
	else
		m_advance_wrap = [pc_mask] (u32 pc, u32 count) { return (pc + count) & pc_mask; };
}

// the loader of a buffer over an address space: the units read without
// side effects, through the device's fetch translation
void debug_disasm_buffer::debug_data_buffer::choose_space_loader(data_layout const &l)
{
	util::disasm_interface &intf = m_intf;
	bool const nonlinear = l.nonlinear;
	u32 const pc_mask = l.pc_mask;
	u32 const step = (l.shift == 3) ? 16 : 1;
	address_space &src = *m_space;
	// The function captures this, as do the decrypting loader, the readers and the formatters, so
	// a buffer must stay at its address once its source is set.
	m_loader = [this, &src, &intf, nonlinear, step, pc_mask] (u32 from, u32 to)
	{
		// Held for the whole load, so that looking at memory does not trigger what a read by the
		// running device would.
		auto guard = src.machine().disable_side_effects();
		device_memory_interface *const memory = src.device().memory_interface();
		for (u32 a = from; a != to; a = (a + step) & pc_mask)
		{
			// Translation may change address, but the unit is stored under a, the window's own
			// position. That keeps the window contiguous however memory is mapped.
			offs_t address = nonlinear ? intf.pc_linear_to_real(a) : a;
			address_space *target = nullptr;
			u64 value = 0;
			// Without a memory interface the address is used untranslated. Where translation fails
			// nothing is read and the unit is stored as 0.
			if (!memory || memory->memory_translate(src.spacenum(), debugger_translate::FETCH, address, target))
			{
				switch (m_shift)
				{
				case 0: value = src.read_8(address); break;
				case -1: case 3: value = src.read_16(address); break;
				case -2: value = src.read_32(address); break;
				default: value = src.read_64(address); break;
				}
			}
			store_unit(a, value);
			// a bit-addressed window ends inside its last word
			if (step > 1 && ((to - a) & pc_mask) < step)
				break;
		}
	};
}

// the loader of a decrypting buffer: each step decrypts one value of the
// buffer behind it
void debug_disasm_buffer::debug_data_buffer::choose_decrypting_loader(data_layout const &l)
{
	util::disasm_interface &intf = m_intf;
	int const shift = l.shift;
	u32 const alignment = l.alignment;
	int const unitbits = l.unitbits;
	bool const big = l.big;
	u32 const pc_mask = l.pc_mask;
	// One decryption covers a whole aligned group. Bytes with an alignment of 2 give readbits 16,
	// units 2 and stride 2.
	u32 const readbits = (shift == 3) ? 16 : (shift == -3) ? 64 : unitbits * alignment;
	u32 const units = (shift == 3 || shift == -3) ? 1 : alignment;
	if (readbits > 64)
		throw emu_fatalerror("debug_disasm_buffer::debug_data_buffer::setup_methods: instruction alignment %d on a bus of address shift %d\n", int(alignment), shift);
	u32 const stride = (shift == 3) ? 16 : units;
	debug_data_buffer &back = *m_back;
	bool const opcode = m_opcode;
	m_loader = [this, &back, &intf, readbits, units, stride, unitbits, big, opcode, pc_mask] (u32 from, u32 to)
	{
		// Counting the addresses done, instead of comparing with the end, lets the loop finish
		// when the length is not a multiple of the stride and the last step passes the end.
		u32 const length = (to - from) & pc_mask;
		for (u32 a = from, done = 0; done < length; )
		{
			u64 value;
			switch (readbits)
			{
			// Reading from the buffer behind makes it extend its own window as needed, so loads
			// ripple down the chain to the address space.
			case 8: value = intf.decrypt8(back.r8(a), a, opcode); break;
			case 16: value = intf.decrypt16(back.r16(a), a, opcode); break;
			case 32: value = intf.decrypt32(back.r32(a), a, opcode); break;
			default: value = intf.decrypt64(back.r64(a), a, opcode); break;
			}
			// Shifting a 64-bit value by 64 is undefined, so full-width units get their mask
			// separately.
			u64 const unitmask = (unitbits == 64) ? ~u64(0) : ((u64(1) << unitbits) - 1);
			for (u32 i = 0; i < units; i++)
			{
				u32 const address = (a + i) & pc_mask;
				// only the addresses asked for are stored
				if (((address - from) & pc_mask) >= length)
					break;
				// In big-endian order the first address holds the top lane: 0x1234 split into two
				// bytes stores 0x12 at a and 0x34 at a + 1; in little-endian order it is the other
				// way round.
				u32 const lane = big ? (units - 1 - i) : i;
				store_unit(address, (value >> (lane * unitbits)) & unitmask);
			}
			a = (a + stride) & pc_mask;
			done += stride;
		}
	};
}

// the readers: the first unit at the PC, the following ones stepping as
// the PC model steps
void debug_disasm_buffer::debug_data_buffer::choose_readers(data_layout const &l)
{
	util::disasm_interface &intf = m_intf;
	bool const nonlinear = l.nonlinear;
	int const unitbits = l.unitbits;
	bool const big = l.big;
	u32 const page_mask = l.page_mask;
	u32 const pc_mask = l.pc_mask;
	// Later units wrap within the page of the first one, so an instruction that starts at a page's
	// end continues at that page's start.
	auto unit_address = [nonlinear, page_mask, pc_mask] (u32 first, u32 index) -> u32
	{
		if (nonlinear || page_mask)
			return (page_mask & (first + index)) | (first & ~page_mask);
		return (first + index) & pc_mask;
	};
	// Takes the number of units to join and the number of addresses they span; these differ only
	// for bit addresses, where 2 units span 32.
	auto assemble = [this, &intf, nonlinear, unitbits, big, unit_address] (u32 pc, u32 units, u32 addresses) -> u64
	{
		u32 const first = nonlinear ? intf.pc_real_to_linear(pc) : pc;
		// The window is kept in linear addresses, hence the conversion before this call. It must
		// precede unit_at, which gives 0 for whatever is not loaded.
		ensure_window(first, addresses);
		u64 result = 0;
		u32 const stride = (m_shift == 3) ? 16 : 1;
		for (u32 i = 0; i < units; i++)
		{
			u64 const unit = unit_at(unit_address(first, i * stride));
			// Bytes 0x12, 0x34 join to 0x1234 in big-endian order and to 0x3412 in little-endian
			// order. With a shift of 3 the first word is the low one in either order.
			u32 const lane = (m_shift == 3 || !big) ? i : (units - 1 - i);
			result |= unit << (lane * unitbits);
		}
		return result;
	};

	// A read narrower than the bus unit throws when it is called, not at setup, since a
	// disassembler may never ask for it. The return after each call is not reached and only
	// satisfies the lambda's return type.
	auto refuse = [] (char const *text) { throw emu_fatalerror("%s", text); };
	switch (l.shift)
	{
	case 0:
		m_read8 = [assemble] (u32 pc) { return u8(assemble(pc, 1, 1)); };
		m_read16 = [assemble] (u32 pc) { return u16(assemble(pc, 2, 2)); };
		m_read32 = [assemble] (u32 pc) { return u32(assemble(pc, 4, 4)); };
		m_read64 = [assemble] (u32 pc) { return assemble(pc, 8, 8); };
		break;
	case -1:
		m_read8 = [refuse] (u32) -> u8 { refuse("debug_disasm_buffer::debug_data_buffer: r8 access on 16-bits granularity bus\n"); return 0; };
		m_read16 = [assemble] (u32 pc) { return u16(assemble(pc, 1, 1)); };
		m_read32 = [assemble] (u32 pc) { return u32(assemble(pc, 2, 2)); };
		m_read64 = [assemble] (u32 pc) { return assemble(pc, 4, 4); };
		break;
	case -2:
		m_read8 = [refuse] (u32) -> u8 { refuse("debug_disasm_buffer::debug_data_buffer: r8 access on 32-bits granularity bus\n"); return 0; };
		m_read16 = [refuse] (u32) -> u16 { refuse("debug_disasm_buffer::debug_data_buffer: r16 access on 32-bits granularity bus\n"); return 0; };
		m_read32 = [assemble] (u32 pc) { return u32(assemble(pc, 1, 1)); };
		m_read64 = [assemble] (u32 pc) { return assemble(pc, 2, 2); };
		break;
	case -3:
		m_read8 = [refuse] (u32) -> u8 { refuse("debug_disasm_buffer::debug_data_buffer: r8 access on 64-bits granularity bus\n"); return 0; };
		m_read16 = [refuse] (u32) -> u16 { refuse("debug_disasm_buffer::debug_data_buffer: r16 access on 64-bits granularity bus\n"); return 0; };
		m_read32 = [refuse] (u32) -> u32 { refuse("debug_disasm_buffer::debug_data_buffer: r32 access on 64-bits granularity bus\n"); return 0; };
		m_read64 = [assemble] (u32 pc) { return assemble(pc, 1, 1); };
		break;
	default:
		m_read8 = [refuse] (u32) -> u8 { refuse("debug_disasm_buffer::debug_data_buffer: r8 access on 1-bit/16 wide granularity bus\n"); return 0; };
		m_read16 = [assemble] (u32 pc) { return u16(assemble(pc, 1, 16)); };
		m_read32 = [assemble] (u32 pc) { return u32(assemble(pc, 2, 32)); };
		m_read64 = [assemble] (u32 pc) { return assemble(pc, 4, 64); };
		break;
	}
}

// the text and the bytes of an instruction's units
void debug_disasm_buffer::debug_data_buffer::choose_formatters(data_layout const &l)
{
	int const shift = l.shift;
	bool const octal = l.octal;
	int const unitbits = l.unitbits;
	// Text is grouped by aligned instruction unit: byte addresses with an alignment of 2 and a
	// size of 4 print as two 16-bit groups. A size that ends inside a group still prints that
	// group whole.
	u32 const fstep = (shift == 3) ? 16 : (shift == -3) ? 1 : l.alignment;
	int const fbits = (shift == 3) ? 16 : (shift == -3) ? 64 : unitbits * int(l.alignment);
	m_format_units = [this, fstep, fbits, octal] (u32 pc, u32 size)
	{
		std::string text;
		for (u32 covered = 0; covered < size; covered += fstep)
		{
			u64 value;
			switch (fbits)
			{
			case 8: value = m_read8(pc); break;
			case 16: value = m_read16(pc); break;
			case 32: value = m_read32(pc); break;
			default: value = m_read64(pc); break;
			}
			if (covered)
				text += ' ';
			append_unit(text, value, fbits, octal);
			pc = m_advance_wrap(pc, fstep);
		}
		return text;
	};
	m_collect_bytes = [this, unitbits] (u32 pc, u32 size, std::vector<u8> &data)
	{
		// For bit addresses the size is in bits, so 32 gives two words; a remainder below 16 adds
		// nothing.
		u32 const count = (m_shift == 3) ? (size >> 4) : size;
		u32 const advance = (m_shift == 3) ? 16 : 1;
		for (u32 i = 0; i < count; i++)
		{
			u64 value;
			switch (unitbits)
			{
			case 8: value = m_read8(pc); break;
			case 16: value = m_read16(pc); break;
			case 32: value = m_read32(pc); break;
			default: value = m_read64(pc); break;
			}
			// The low byte goes out first whatever the byte order of the space: a 16-bit unit of
			// 0x1234 appends 0x34, then 0x12. The bytes are added to data, which data_get has
			// cleared.
			for (int b = 0; b < unitbits / 8; b++)
				data.push_back(u8(value >> (8 * b)));
			pc = m_advance_wrap(pc, advance);
		}
	};
}

// Makes sure that the size addresses from pc on are loaded. One contiguous window is kept,
// possibly across the top of the space, so a request apart from it also loads the gap between
// them; the choices below look for the shorter gap. Bounds are half open: the end address is not
// part of the window.
void debug_disasm_buffer::debug_data_buffer::ensure_window(u32 pc, u32 size) const
{
	u32 const pc_mask = m_pc_mask;
	u32 end = (pc + size) & pc_mask;
	// Readers wrap within a page, so the page's start is needed as well. With a page mask of 0xff,
	// 4 units from 0x12fe end at 0x1302, and the request becomes 0x1200 up to 0x1400.
	if (m_page_mask && ((end ^ pc) & ~m_page_mask))
	{
		// a request that ends in another page takes in its first page whole
		pc &= ~m_page_mask;
		end = (((end - 1) | m_page_mask) + 1) & pc_mask;
	}

	if (m_buffer.empty())
	{
		m_window_start = pc;
		m_window_end = end;
		m_window_wraps = end < pc;
		m_buffer.resize(m_units_to_bytes((end - pc) & pc_mask));
		m_loader(pc, end);
		return;
	}
	if (m_window_start == m_window_end)
		return;
	// True when the request already lies inside the window. The distances are modulo the space, so
	// this holds for wrapped windows too: in 0x100 to 0x120, a request for 0x110 to 0x118 gives
	// 0x10 + 8 <= 0x20 and loads nothing.
	if (((pc - m_window_start) & pc_mask) + ((end - pc) & pc_mask) <= ((m_window_end - m_window_start) & pc_mask))
		return;

	u32 start = m_window_start;
	u32 stop = m_window_end;
	bool const request_wraps = pc > end;
	if (request_wraps && m_window_wraps)
	{
		start = std::min(pc, m_window_start);
		stop = std::max(m_window_end, end);
	}
	else if (request_wraps || m_window_wraps)
	{
		// Gaps on either side, 0 where the ranges meet or overlap. For a window of 0x8000 to
		// 0x9000 and a request from 0xfff0 round to 0x10, after is 0x6ff0 and before is 0x7ff0, so
		// the window grows upwards and ends at 0x10.
		u32 const after = (pc > m_window_end) ? (pc - m_window_end) : 0;
		u32 const before = (m_window_start > end) ? (m_window_start - end) : 0;
		if (request_wraps)
		{
			if (after < before)
			{
				stop = end;
				start = std::min(pc, m_window_start);
			}
			else
			{
				start = pc;
				stop = std::max(m_window_end, end);
			}
			m_window_wraps = true;
		}
		else if (after < before)
		{
			stop = end;
		}
		else
		{
			start = pc;
		}
	}
	else if (end >= m_window_start && pc < m_window_end)
	{
		start = std::min(pc, m_window_start);
		stop = std::max(m_window_end, end);
	}
	else
	{
		// Neither range wraps and they do not overlap, so the gap can be filled directly or across
		// the top. With a mask of 0xffff, a window of 0 to 0x100 and a request for 0xff00 to
		// 0xff10, straight is 0xfe00 and around is 0xf0: the window becomes 0xff00 round to 0x100.
		u32 straight, around;
		if (pc > m_window_start)
		{
			straight = pc - m_window_end;
			around = (m_window_start - end) & pc_mask;
		}
		else
		{
			straight = m_window_start - end;
			around = (pc - m_window_end) & pc_mask;
		}
		if (straight < around)
		{
			start = std::min(pc, m_window_start);
			stop = std::max(m_window_end, end);
		}
		else
		{
			// shorter the way round the top of the space
			start = std::max(m_window_start, pc);
			stop = std::min(m_window_end, end);
			m_window_wraps = true;
		}
	}

	if (start != m_window_start)
	{
		// Room is made at the front and the start moved before loading, because store_unit
		// measures from m_window_start. Only the added stretch is loaded.
		u32 const old_start = m_window_start;
		m_buffer.insert(m_buffer.begin(), m_units_to_bytes((old_start - start) & pc_mask), 0);
		m_window_start = start;
		m_loader(start, old_start);
	}
	if (stop != m_window_end)
	{
		u32 const old_end = m_window_end;
		// Growing at the back leaves the stored units in place. The size counts from the start as
		// it stands now, so this follows the step above.
		m_buffer.resize(m_units_to_bytes((stop - m_window_start) & pc_mask));
		m_window_end = stop;
		m_loader(old_end, stop);
	}
}


//**************************************************************************
//  the disassembly buffer
//**************************************************************************

namespace {

// Runs from the constructor's initializer list, so a device without a disassembler or without
// space 0 is turned away before any buffer is set up. The constructor relies on this when it uses
// space 0 unchecked.
util::disasm_interface &disassembler_of(device_t &device)
{
	device_disasm_interface *disasm = nullptr;
	if (!device.interface(disasm))
		throw emu_fatalerror("debug_disasm_buffer: device '%s' has no disassembler\n", device.tag());
	if (!device.memory_interface() || !device.memory_interface()->has_space(0))
		throw emu_fatalerror("debug_disasm_buffer: device '%s' has no program space\n", device.tag());
	return disasm->disassembler();
}

} // anonymous namespace

debug_disasm_buffer::debug_disasm_buffer(device_t &device) :
	m_intf(disassembler_of(device)),
	m_memory(device.memory_interface()),
	m_buf_raw(m_intf),
	m_buf_opcodes(m_intf),
	m_buf_params(m_intf),
	m_flags(m_intf.capability_flags())
{
	address_space &program = m_memory->space(0);
	if (m_flags & FLAG_DECRYPTS)
	{
		// The raw buffer gets its source first, as the buffer behind it finds the address space
		// through it. Parameters get their own decrypted buffer only if the disassembler splits
		// decryption; otherwise m_buf_params stays without a source.
		m_buf_raw.set_source(program);
		m_buf_opcodes.set_source(m_buf_raw, true);
		if ((m_flags & (FLAG_DECRYPTS | FLAG_SPLIT)) == (FLAG_DECRYPTS | FLAG_SPLIT))
			m_buf_params.set_source(m_buf_raw, false);
	}
	else if (m_memory->space_count() > 3 && m_memory->has_space(3))
	{
		// Space 3, where the device has one, supplies the opcodes while the parameters come from
		// space 0.
		m_buf_opcodes.set_source(m_memory->space(3));
		m_buf_params.set_source(program);
	}
	else
	{
		m_buf_opcodes.set_source(program);
	}

	m_pc_mask = program.logaddrmask();
	m_page_mask = (m_flags & FLAG_PAGED) ? ((1u << m_intf.page_address_bits()) - 1) : 0;
	u32 const pc_mask = m_pc_mask;
	u32 const page_mask = m_page_mask;
	util::disasm_interface &intf = m_intf;

	if (m_flags & FLAG_NONLINEAR)
	{
		// A step past the page's end lands on the first address of the next page, whatever the
		// excess: in linear terms with a page mask of 0xff, 0x12fe plus 4 gives 0x1300. The
		// wrapping variant below gives 0x1202.
		m_next_pc = [&intf, pc_mask, page_mask] (u32 pc, u32 size)
		{
			u32 const l = intf.pc_real_to_linear(pc);
			u32 n = l + size;
			if ((n ^ l) & ~page_mask)
				n = (l | page_mask) + 1;
			return intf.pc_linear_to_real(n & pc_mask);
		};
		m_next_pc_wrap = [&intf, page_mask] (u32 pc, u32 size)
		{
			u32 const l = intf.pc_real_to_linear(pc);
			return intf.pc_linear_to_real((page_mask & (l + size)) | (l & ~page_mask));
		};
	}
	else if (m_flags & FLAG_PAGED)
	{
		m_next_pc = [pc_mask, page_mask] (u32 pc, u32 size)
		{
			u32 n = pc + size;
			if ((n ^ pc) & ~page_mask)
				n = (pc | page_mask) + 1;
			// The mask brings a step off the last page back to address 0.
			return n & pc_mask;
		};
		m_next_pc_wrap = [page_mask] (u32 pc, u32 size) { return (page_mask & (pc + size)) | (pc & ~page_mask); };
	}
	else
	{
		m_next_pc = [pc_mask] (u32 pc, u32 size) { return (pc + size) & pc_mask; };
		m_next_pc_wrap = m_next_pc;
	}

	// the PC in the program space's own address format
	int const width = program.logaddr_width();
	bool const octal = program.is_octal();
	int const b1 = (m_flags & FLAG_PAGED) ? int(m_intf.page_address_bits()) : 0;
	int const b2 = ((m_flags & FLAG_PAGED) && (m_flags & FLAG_PAGED2)) ? int(m_intf.page2_address_bits()) : 0;
	// Rounds up to whole digits: 16 bits take 4 in hexadecimal or 6 in octal. The maximum with 0
	// covers page bits that exceed the address width.
	auto digits = [octal] (int bits) { return std::max(0, octal ? (bits + 2) / 3 : (bits + 3) / 4); };
	auto field = [octal] (std::string &text, int count, u32 value)
	{
		char buf[24];
		std::snprintf(buf, sizeof(buf), octal ? "%0*o" : "%0*X", count, value);
		text += buf;
	};
	// A 32-bit value must not be shifted by 32, so that width is handled apart here, as it is in
	// the page shifts below.
	auto low_mask = [] (int bits) { return (bits >= 32) ? ~u32(0) : ((u32(1) << bits) - 1); };
	if (b2)
	{
		// Prints page, subpage and offset. With 16 address bits, 6 offset bits and 4 subpage bits,
		// 0x1234 becomes 04:8:34 in hexadecimal.
		m_pc_to_string = [=] (u32 pc)
		{
			std::string text;
			field(text, digits(width - b2 - b1), (b1 + b2 >= 32) ? 0 : (pc >> (b1 + b2)));
			text += ':';
			field(text, digits(b2), (pc >> b1) & low_mask(b2));
			text += ':';
			field(text, digits(b1), pc & low_mask(b1));
			return text;
		};
	}
	else if (m_flags & FLAG_PAGED)
	{
		m_pc_to_string = [=] (u32 pc)
		{
			std::string text;
			field(text, digits(width - b1), (b1 >= 32) ? 0 : (pc >> b1));
			text += ':';
			field(text, digits(b1), pc & low_mask(b1));
			return text;
		};
	}
	else
	{
		m_pc_to_string = [=] (u32 pc)
		{
			std::string text;
			field(text, digits(width), pc);
			return text;
		};
	}
}

// Disassembles one instruction, loading memory as the disassembler reads. next_pc comes from the
// stepping that moves on to the next page, not the one that wraps.
void debug_disasm_buffer::disassemble(u32 pc, std::string &instruction, u32 &next_pc, u32 &size, u32 &info) const
{
	std::ostringstream stream;
	info = m_intf.disassemble(stream, pc, m_buf_opcodes, params());
	// a length of 0 would leave every walk over instructions where it is
	if (!(info & util::disasm_interface::LENGTH_MASK))
		info |= 1;
	instruction = std::move(stream).str();
	size = info & util::disasm_interface::LENGTH_MASK;
	next_pc = m_next_pc(pc, size);
}

// Gives the info word alone and discards the text. It applies the same minimum length of 1 as
// disassemble, so that walks using either one agree.
u32 debug_disasm_buffer::disassemble_info(u32 pc) const
{
	std::ostringstream stream;
	u32 info = m_intf.disassemble(stream, pc, m_buf_opcodes, params());
	if (!(info & util::disasm_interface::LENGTH_MASK))
		info |= 1;
	return info;
}

// Without a parameter buffer a request for parameters gives an empty string, not the opcodes.
std::string debug_disasm_buffer::data_to_string(u32 pc, u32 size, bool opcode) const
{
	if (opcode)
		return m_buf_opcodes.data_to_string(pc, size);
	return m_buf_params.active() ? m_buf_params.data_to_string(pc, size) : std::string();
}

void debug_disasm_buffer::data_get(u32 pc, u32 size, bool opcode, std::vector<u8> &data) const
{
	// Cleared first because the buffers append; with no parameter buffer the caller therefore gets
	// an empty vector.
	data.clear();
	if (opcode)
		m_buf_opcodes.data_get(pc, size, data);
	else if (m_buf_params.active())
		m_buf_params.data_get(pc, size, data);
}
