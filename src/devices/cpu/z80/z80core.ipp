// The Z80 instruction engine's member functions.  Included by the source
// file of the device that owns the engine, which instantiates it once.
//
// Cycle accounting: every page adds its cycle-table entry to what the
// instruction owes after its M1 fetch (m_icount_end moves down by it);
// every bus access and internal T-state charges m_icount at the moment it
// happens; a memory write first settles what is still owed so that it
// lands in the last three T-states of its instruction; what is left at the
// end of the instruction is charged then.  One counter moves per access.
// Devices that look at the scheduler's time during an access see it at its
// own T-state.

#include "z80core.h"

#include <algorithm>
#include <array>
#include <utility>

namespace z80_detail {

constexpr u8 CF = 0x01, NF = 0x02, PF = 0x04, VF = 0x04, XF = 0x08, HF = 0x10, YF = 0x20, ZF = 0x40, SF = 0x80;

// flag tables over one byte
constexpr std::array<u8, 256> make_sz(bool bit_form)
{
	std::array<u8, 256> t{};
	for (int i = 0; i < 256; ++i)
	{
		u8 f = (i == 0) ? (bit_form ? (ZF | PF) : ZF) : u8(i & SF);
		f |= u8(i & (YF | XF));
		t[i] = f;
	}
	return t;
}

constexpr std::array<u8, 256> sz_flags = make_sz(false);
constexpr std::array<u8, 256> sz_bit_flags = make_sz(true);

constexpr std::array<u8, 256> szp_flags = [] {
	std::array<u8, 256> t{};
	for (int i = 0; i < 256; ++i)
		t[i] = sz_flags[i] | ((std::popcount(unsigned(i)) & 1) ? 0 : PF);
	return t;
}();

constexpr std::array<u8, 256> inc_flags = [] {
	std::array<u8, 256> t{};
	for (int i = 0; i < 256; ++i)
		t[i] = sz_flags[i] | ((i == 0x80) ? VF : 0) | (((i & 0x0f) == 0) ? HF : 0);
	return t;
}();

constexpr std::array<u8, 256> dec_flags = [] {
	std::array<u8, 256> t{};
	for (int i = 0; i < 256; ++i)
		t[i] = sz_flags[i] | NF | ((i == 0x7f) ? VF : 0) | (((i & 0x0f) == 0x0f) ? HF : 0);
	return t;
}();

// the two 128 KiB tables, indexed by carry * 65536 + old * 256 + result;
// built at the first start of any Z80
inline u8 addition_flags[2 * 256 * 256];
inline u8 subtraction_flags[2 * 256 * 256];
inline bool flag_tables_built = false;

// cycle tables
constexpr std::array<u8, 256> cycles_op = [] {
	std::array<u8, 256> t{};
	u8 const low[64] = {
		 4, 10,  7,  6,  4,  4,  7,  4,   4, 11,  7,  6,  4,  4,  7,  4,
		 8, 10,  7,  6,  4,  4,  7,  4,  12, 11,  7,  6,  4,  4,  7,  4,
		 7, 10, 16,  6,  4,  4,  7,  4,   7, 11, 16,  6,  4,  4,  7,  4,
		 7, 10, 13,  6, 11, 11, 10,  4,   7, 11, 13,  6,  4,  4,  7,  4 };
	u8 const high[64] = {
		 5, 10, 10, 10, 10, 11,  7, 11,   5, 10, 10,  4, 10, 17,  7, 11,
		 5, 10, 10, 11, 10, 11,  7, 11,   5,  4, 10, 11, 10,  4,  7, 11,
		 5, 10, 10, 19, 10, 11,  7, 11,   5,  4, 10,  4, 10,  4,  7, 11,
		 5, 10, 10,  4, 10, 11,  7, 11,   5,  6, 10,  4, 10,  4,  7, 11 };
	for (int i = 0; i < 64; ++i)
	{
		t[i] = low[i];
		t[0xc0 + i] = high[i];
	}
	for (int op = 0x40; op < 0xc0; ++op)
		t[op] = ((op & 7) == 6 || (op < 0x80 && ((op >> 3) & 7) == 6)) ? 7 : 4;
	t[0x76] = 4;
	return t;
}();

constexpr std::array<u8, 256> cycles_cb = [] {
	std::array<u8, 256> t{};
	for (int op = 0; op < 256; ++op)
		t[op] = ((op & 7) != 6) ? 4 : ((op & 0xc0) == 0x40) ? 8 : 11;
	return t;
}();

constexpr std::array<u8, 256> cycles_ed = [] {
	std::array<u8, 256> t{};
	for (auto &c : t)
		c = 4;
	u8 const io[8] = { 8, 8, 11, 16, 4, 10, 4, 5 };
	for (int op = 0x40; op < 0x80; ++op)
		t[op] = io[op & 7];
	t[0x67] = t[0x6f] = 14;
	t[0x77] = t[0x7f] = 4;
	for (int op = 0xa0; op < 0xc0; ++op)
		t[op] = ((op & 7) < 4) ? 12 : 4;
	return t;
}();

constexpr std::array<u8, 256> cycles_xy = [] {
	std::array<u8, 256> t = cycles_op;
	t[0x34] = t[0x35] = 19;
	t[0x36] = 15;
	for (u8 op : { 0x46, 0x4e, 0x56, 0x5e, 0x66, 0x6e, 0x7e, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x77,
			0x86, 0x8e, 0x96, 0x9e, 0xa6, 0xae, 0xb6, 0xbe })
		t[op] = 15;
	t[0xcb] = 7;
	return t;
}();

constexpr std::array<u8, 256> cycles_xycb = [] {
	std::array<u8, 256> t{};
	for (int op = 0; op < 256; ++op)
		t[op] = ((op & 0xc0) == 0x40) ? 9 : 12;
	return t;
}();

constexpr std::array<u8, 256> cycles_ex = [] {
	std::array<u8, 256> t{};
	t[0x10] = 5;
	for (u8 op : { 0x20, 0x28, 0x30, 0x38, 0xb0, 0xb1, 0xb2, 0xb3, 0xb8, 0xb9, 0xba, 0xbb })
		t[op] = 5;
	for (int cc = 0; cc < 8; ++cc)
	{
		t[0xc0 + cc * 8] = 6;
		t[0xc4 + cc * 8] = 7;
		t[0xc7 + cc * 8] = 2;
	}
	return t;
}();

} // namespace z80_detail


//**************************************************************************
//  TABLES
//**************************************************************************

template <class Host>
void z80_engine<Host>::build_flag_tables()
{
	using namespace z80_detail;
	if (flag_tables_built)
		return;
	for (int c = 0; c < 2; ++c)
		for (int o = 0; o < 256; ++o)
			for (int n = 0; n < 256; ++n)
			{
				int const index = c * 65536 + o * 256 + n;

				// addition: v is the operand that was added
				int const va = (n - o - c) & 0xff;
				u8 f = sz_flags[n];
				if (c == 0 ? (n & 0x0f) < (o & 0x0f) : (n & 0x0f) <= (o & 0x0f))
					f |= HF;
				if (c == 0 ? n < o : n <= o)
					f |= CF;
				if (((va ^ o) & 0x80) == 0 && ((n ^ o) & 0x80) != 0)
					f |= VF;
				addition_flags[index] = f;

				// subtraction: v is the operand that was subtracted
				int const vs = (o - n - c) & 0xff;
				f = sz_flags[n] | NF;
				if (c == 0 ? (n & 0x0f) > (o & 0x0f) : (n & 0x0f) >= (o & 0x0f))
					f |= HF;
				if (c == 0 ? n > o : n >= o)
					f |= CF;
				if (((vs ^ o) & 0x80) != 0 && ((n ^ o) & 0x80) != 0)
					f |= VF;
				subtraction_flags[index] = f;
			}
	flag_tables_built = true;
}

template <class Host>
void z80_engine<Host>::select_default_cycle_tables(z80_engine &engine)
{
	using namespace z80_detail;
	engine.m_cycles_op = cycles_op.data();
	engine.m_cycles_cb = cycles_cb.data();
	engine.m_cycles_ed = cycles_ed.data();
	engine.m_cycles_xy = cycles_xy.data();
	engine.m_cycles_xycb = cycles_xycb.data();
	engine.m_cycles_ex = cycles_ex.data();
	engine.m_icount_end = engine.m_icount;
}


//**************************************************************************
//  BUS PRIMITIVES
//**************************************************************************

template <class Host>
inline void z80_engine<Host>::internal_cycle(u16 address)
{
	host().bus_no_mreq(address);
	charge(1);
}

template <class Host>
inline void z80_engine<Host>::internal_cycles(u16 address, int count)
{
	// with nobody watching the bus the cycles are charged at once
	if (!host().bus_no_mreq_watched()) [[likely]]
	{
		charge(count);
		return;
	}
	internal_cycles_watched(address, count);
}

// with IR on the address bus: the refresh address is worked out only for
// someone who watches the cycles
template <class Host>
inline void z80_engine<Host>::internal_cycles_ir(int count)
{
	if (!host().bus_no_mreq_watched()) [[likely]]
	{
		charge(count);
		return;
	}
	internal_cycles_watched(refresh_address(), count);
}

// the same with the base page's counters: a watched cycle goes through
// the members, as its callback may look at the time; the run loop's own
// base page runs only while nobody watches, so there the test goes away
template <class Host>
inline void z80_engine<Host>::internal_cycle(run_counters &c, u16 address)
{
	if (!c.internal_watched) [[likely]]
	{
		c.icount -= 1;
		return;
	}
	c.store();
	internal_cycle(address);
	c.load();
}

template <class Host>
inline void z80_engine<Host>::internal_cycles(run_counters &c, u16 address, int count)
{
	if (!c.internal_watched) [[likely]]
	{
		c.icount -= count;
		return;
	}
	c.store();
	internal_cycles_watched(address, count);
	c.load();
}

template <class Host>
inline void z80_engine<Host>::internal_cycles_ir(run_counters &c, int count)
{
	if (!c.internal_watched) [[likely]]
	{
		c.icount -= count;
		return;
	}
	c.store();
	internal_cycles_watched(refresh_address(), count);
	c.load();
}

// out of line, so that the callers of the cycles nobody watches stay small
template <class Host>
void z80_engine<Host>::internal_cycles_watched(u16 address, int count)
{
	for (int i = 0; i < count; ++i)
		internal_cycle(address);
}

template <class Host>
inline u8 z80_engine<Host>::fetch_opcode_m1()
{
	// what the previous page still owes is charged before the next M1
	m_icount = m_icount_end;
	return fetch_opcode_m1_settled();
}

// the M1 fetch when nothing is owed: in place where the host can, or apart
template <class Host>
inline u8 z80_engine<Host>::fetch_opcode_m1_settled()
{
	u8 op;
	if (host().bus_read_opcode_in_place(m_pc.w.l, op)) [[likely]]
		charge(4);
	else
		op = fetch_opcode_m1_apart();
	m_pc.w.l++;
	m_r++;
	return op;
}

// an M1 fetch the host does not make in place, with its refresh cycle
template <class Host>
u8 z80_engine<Host>::fetch_opcode_m1_apart()
{
	u8 const op = host().bus_read_opcode(m_pc.w.l);
	if (host().bus_refresh_watched())
	{
		charge(2);
		host().bus_refresh(refresh_address());
		charge(2);
	}
	else
		charge(4);
	return op;
}

template <class Host>
inline u8 z80_engine<Host>::fetch_operand_byte()
{
	u8 const value = host().bus_read_operand(m_pc.w.l);
	charge(3);
	m_pc.w.l++;
	return value;
}

template <class Host>
inline u16 z80_engine<Host>::fetch_operand_word()
{
	// two reads of plain memory, which nothing sees, are made as one
	u8 low, high;
	if (host().bus_read_operand_pair(m_pc.w.l, low, high)) [[likely]]
	{
		charge(6);
		m_pc.w.l += 2;
		return u16(low | (high << 8));
	}
	return fetch_operand_word_apart();
}

// The operands of a base-page instruction fetched at once with its opcode
// (at, where the opcode lies; null when they were not): read from there at
// their fixed places, the byte or word right after the opcode, each
// charged and counted in PC as its own read would be
template <class Host>
inline u8 z80_engine<Host>::fetch_operand_byte(run_counters &c, u8 const *at)
{
	if (at) [[likely]]
	{
		c.icount -= 3;
		m_pc.w.l++;
		return at[1];
	}
	c.store();
	u8 const value = fetch_operand_byte();
	c.load();
	return value;
}

template <class Host>
inline u16 z80_engine<Host>::fetch_operand_word(run_counters &c, u8 const *at)
{
	if (at) [[likely]]
	{
		c.icount -= 6;
		m_pc.w.l += 2;
		return u16(at[1] | (at[2] << 8));
	}
	c.store();
	u16 const value = fetch_operand_word();
	c.load();
	return value;
}

template <class Host>
u16 z80_engine<Host>::fetch_operand_word_apart()
{
	u8 const low = fetch_operand_byte();
	return u16(low | (fetch_operand_byte() << 8));
}

template <class Host>
inline u8 z80_engine<Host>::read_memory_byte(u16 address)
{
	u8 const value = host().bus_read_memory(address);
	charge(3);
	return value;
}

// two reads of plain memory, which nothing sees, are made as one
template <class Host>
inline u16 z80_engine<Host>::read_memory_word(u16 address)
{
	u8 low, high;
	if (host().bus_read_memory_pair(address, low, high)) [[likely]]
	{
		charge(6);
		return u16(low | (high << 8));
	}
	return read_memory_word_apart(address);
}

template <class Host>
u16 z80_engine<Host>::read_memory_word_apart(u16 address)
{
	u8 const low = read_memory_byte(address);
	return u16(low | (read_memory_byte(u16(address + 1)) << 8));
}

// The base page's accesses with the run loop's counters: plain memory in
// place, anything else through the members.  A write in place lands in the
// instruction's last three T-states as any write does, so the instruction
// then owes nothing more.
template <class Host>
inline u8 z80_engine<Host>::read_memory_byte(run_counters &c, u16 address)
{
	u8 value;
	if (host().bus_read_memory_in_place(address, value)) [[likely]]
	{
		c.icount -= 3;
		return value;
	}
	c.store();
	value = read_memory_byte(address);
	c.load();
	return value;
}

template <class Host>
inline u16 z80_engine<Host>::read_memory_word(run_counters &c, u16 address)
{
	u8 low, high;
	if (host().bus_read_memory_pair(address, low, high)) [[likely]]
	{
		c.icount -= 6;
		return u16(low | (high << 8));
	}
	c.store();
	u16 const value = read_memory_word_apart(address);
	c.load();
	return value;
}

template <class Host>
inline void z80_engine<Host>::write_memory_byte(run_counters &c, u16 address, u8 value)
{
	if (host().bus_write_memory_in_place(address, value)) [[likely]]
	{
		forget_loop();
		c.icount = c.end;
		return;
	}
	c.store();
	write_memory_byte(address, value);
	c.load();
}

template <class Host>
inline void z80_engine<Host>::write_memory_word(run_counters &c, u16 address, u16 value)
{
	if (host().bus_write_memory_pair(address, u8(value), u8(value >> 8))) [[likely]]
	{
		forget_loop();
		c.icount = c.end;
		return;
	}
	c.store();
	write_memory_word_apart(address, value);
	c.load();
}

template <class Host>
inline void z80_engine<Host>::push_word(run_counters &c, u16 value)
{
	u16 const address = u16(m_sp.w.l - 2);
	if (host().bus_write_memory_pair(address, u8(value), u8(value >> 8))) [[likely]]
	{
		m_sp.w.l = address;
		forget_loop();
		c.icount = c.end;
		return;
	}
	c.store();
	push_word_apart(value);
	c.load();
}

template <class Host>
inline void z80_engine<Host>::push_word_delayed(run_counters &c, u16 value)
{
	internal_cycles_ir(c, 1);
	push_word(c, value);
}

template <class Host>
inline u16 z80_engine<Host>::pop_word(run_counters &c)
{
	u8 low, high;
	if (host().bus_read_memory_pair(m_sp.w.l, low, high)) [[likely]]
	{
		c.icount -= 6;
		m_sp.w.l += 2;
		return u16(low | (high << 8));
	}
	c.store();
	u16 const value = pop_word_apart();
	c.load();
	return value;
}

// ports go to their handlers, which may look at the time or cut the slice.
// A base-page instruction makes its port access last: its T-states are
// charged in the locals, and what the instruction still owes is settled
// there too (finish_page), so that nothing is left to compare at its end.
template <class Host>
inline u8 z80_engine<Host>::read_port(run_counters &c, u16 port)
{
	c.store();
	u8 value;
	if (m_loop_noted) [[unlikely]]
		value = read_port_noted(port);
	else
		value = host().bus_read_port(port);
	c.load();
	c.icount -= 4;
	if (c.icount > c.end)
		c.icount = c.end;
	c.end = c.icount;
	return value;
}

template <class Host>
inline void z80_engine<Host>::write_port(run_counters &c, u16 port, u8 value)
{
	c.store();
	if (m_loop_noted) [[unlikely]]
		write_port_noted(port, value);
	else
		host().bus_write_port(port, value);
	c.load();
	c.icount -= 4;
	if (c.icount > c.end)
		c.icount = c.end;
	c.end = c.icount;
}

// what a base-page instruction owes, from the built-in table that
// m_cycles_op points to
template <class Host>
inline void z80_engine<Host>::owe_base(run_counters &c, u8 op)
{
	c.end -= z80_detail::cycles_op[op];
}

// what a condition or a repeat adds when it holds, from the built-in table
// that m_cycles_ex points to
template <class Host>
inline void z80_engine<Host>::owe_extra(run_counters &c, u8 op)
{
	c.end -= z80_detail::cycles_ex[op];
}

template <class Host>
inline u8 z80_engine<Host>::read_memory_byte_delayed(u16 address)
{
	u8 const value = read_memory_byte(address);
	internal_cycle(address);
	return value;
}

template <class Host>
inline void z80_engine<Host>::write_memory_byte(u16 address, u8 value)
{
	// the write takes the last three T-states of the instruction
	m_icount = m_icount_end + 3;
	forget_loop();
	host().bus_write_memory(address, value);
	charge(3);
}

template <class Host>
inline void z80_engine<Host>::write_memory_word(u16 address, u16 value)
{
	// two writes of plain memory, which nothing sees, are made as one; the
	// T-states come out as those of the two writes
	if (host().bus_write_memory_pair(address, u8(value), u8(value >> 8))) [[likely]]
	{
		forget_loop();
		m_icount = m_icount_end;
		return;
	}
	write_memory_word_apart(address, value);
}

template <class Host>
void z80_engine<Host>::write_memory_word_apart(u16 address, u16 value)
{
	owe(-3);
	write_memory_byte(address, u8(value));
	owe(3);
	write_memory_byte(u16(address + 1), u8(value >> 8));
}

template <class Host>
inline void z80_engine<Host>::push_word(u16 value)
{
	// as two writes of plain memory, the high byte first
	u16 const address = u16(m_sp.w.l - 2);
	if (host().bus_write_memory_pair(address, u8(value), u8(value >> 8))) [[likely]]
	{
		m_sp.w.l = address;
		forget_loop();
		m_icount = m_icount_end;
		return;
	}
	push_word_apart(value);
}

template <class Host>
void z80_engine<Host>::push_word_apart(u16 value)
{
	m_sp.w.l--;
	owe(-3);
	write_memory_byte(m_sp.w.l, u8(value >> 8));
	owe(3);
	m_sp.w.l--;
	write_memory_byte(m_sp.w.l, u8(value));
}

template <class Host>
inline void z80_engine<Host>::push_word_delayed(u16 value)
{
	internal_cycles_ir(1);
	push_word(value);
}

template <class Host>
inline u16 z80_engine<Host>::pop_word()
{
	u8 low, high;
	if (host().bus_read_memory_pair(m_sp.w.l, low, high)) [[likely]]
	{
		charge(6);
		m_sp.w.l += 2;
		return u16(low | (high << 8));
	}
	return pop_word_apart();
}

template <class Host>
u16 z80_engine<Host>::pop_word_apart()
{
	u8 const low = read_memory_byte(m_sp.w.l);
	u8 const high = read_memory_byte(u16(m_sp.w.l + 1));
	m_sp.w.l += 2;
	return u16(low | (high << 8));
}

// A port access breaks a waiting loop unless the device behind it can be
// asked, before the rounds are counted, whether the access made again
// would change anything; while a loop is noted the accesses of its round
// are kept for that question (note_port_access).
template <class Host>
inline u8 z80_engine<Host>::read_port(u16 port)
{
	u8 value;
	if (m_loop_noted) [[unlikely]]
		value = read_port_noted(port);
	else
		value = host().bus_read_port(port);
	charge(4);
	return value;
}

template <class Host>
inline void z80_engine<Host>::write_port(u16 port, u8 value)
{
	if (m_loop_noted) [[unlikely]]
		write_port_noted(port, value);
	else
		host().bus_write_port(port, value);
	charge(4);
}

template <class Host>
u8 z80_engine<Host>::read_port_noted(u16 port)
{
	void const *asked;
	u8 const value = host().bus_read_port(port, asked);
	note_port_access(asked, port, value, false);
	return value;
}

template <class Host>
void z80_engine<Host>::write_port_noted(u16 port, u8 value)
{
	void const *asked;
	host().bus_write_port(port, value, asked);
	note_port_access(asked, port, value, true);
}

template <class Host>
inline void z80_engine<Host>::finish_page()
{
	if (m_icount > m_icount_end)
		m_icount = m_icount_end;
	m_icount_end = m_icount;
}

template <class Host>
inline u8 &z80_engine<Host>::reg8(int code)
{
	switch (code)
	{
	case 0: return m_bc.b.h;
	case 1: return m_bc.b.l;
	case 2: return m_de.b.h;
	case 3: return m_de.b.l;
	case 4: return m_hl.b.h;
	case 5: return m_hl.b.l;
	default: return m_af.b.h;
	}
}


//**************************************************************************
//  RUN LOOP AND INTERRUPTS
//**************************************************************************

// hot path: one pass per instruction
template <class Host>
inline void z80_engine<Host>::execute_cycles()
{
	// without a debugger no instruction hook can be asked for within the
	// slice
	bool const debugging = host().bus_debugger_possible();
	// someone who watches the internal T-states sees every one of them
	bool const internal_watched = host().bus_no_mreq_watched();

	// nothing is owed between instructions: every page, halted fetch and
	// accepted interrupt leaves m_icount_end at m_icount
	set_owed(0);
	// between slices anything may have changed
	forget_loop();
	look_for_loops();
	call_attention();
	for (;;)
	{
		// something called for attention: looked at before the next
		// instruction
		if (attend(debugging))
		{
			if (m_icount <= 0)
				return;
			continue;
		}
		if (internal_watched) [[unlikely]]
		{
			// instruction by instruction, each looked at before it, with
			// the base page out of line: the inner loop's own base page
			// charges the internal T-states at once
			u8 const *const at = host().bus_instruction_in_window(m_pc.w.l);
			u8 op;
			if (at)
			{
				op = at[0];
				charge(4);
				m_pc.w.l++;
				m_r++;
			}
			else
				op = fetch_opcode_m1_settled();
			run_main_apart(op, at);
			finish_page();
			call_attention();
			if (m_icount <= 0)
				return;
			continue;
		}
		// then ordinary instructions, with one test between them, until
		// something calls again
		run_base_page();
		if (m_icount <= 0)
			return;
	}
}

// Before an instruction, when something called for attention: WAIT, the
// interrupts, the latches that last one instruction, the debugger's hook
// and the halted state.  True when the step is done without an instruction
// (WAIT ends the slice; a halted fetch ran a NOP).
template <class Host>
inline bool z80_engine<Host>::attend(bool debugging)
{
	m_attention_icount = 0;
	if (m_wait_state)
	{
		// WAIT holds the bus: nothing runs for the rest of the timeslice
		m_icount = 0;
		call_attention();
		return true;
	}

	// interrupts are looked at before every instruction; the owner
	// decides which one to take.  The instruction starts where the
	// interrupt's acknowledge does.
	if (m_nmi_pending || (irq_lines() && m_iff1 && !m_after_ei))
	{
		int const start = m_icount;
		forget_loop();
		host().service_pending_interrupts();
		set_owed(0);
		m_start_icount = start;
	}
	else
		m_start_icount = m_icount;

	m_prvpc.d = m_pc.w.l;
	m_after_ei = 0;
	m_after_ldair = 0;

	// A line changed from within the hook (the debugger stopped there)
	// ends the timeslice: the counters move together, so this instruction
	// is the last of the slice, and an interrupt it asked for is taken
	// before the next one, as it would be without the debugger
	if (debugging && host().bus_debugger_active())
		host().bus_debugger_instruction(m_pc.w.l);

	if (m_halt)
	{
		// halted: the fetch is real, but a NOP runs in place of the byte
		fetch_opcode_m1_settled();
		m_pc.w.l--;
		finish_halted_fetch();
		call_attention();
		return true;
	}

	// an interrupt that waited for the instruction after EI, or one that
	// came in with the acknowledge, is taken before the next one; the
	// debugger looks at every instruction
	if (m_nmi_pending || (irq_lines() && m_iff1) || debugging)
		call_attention();
	return false;
}

// A halted fetch runs a NOP in place of its byte.  With no interrupt to take
// at the next one and nothing that sees the fetches, every fetch to the end
// of the slice would do the same and count R on, and nothing in between can
// wake the processor: they are counted at once.  Out of line, so that the
// loop of the running processor stays as it is.
template <class Host>
void z80_engine<Host>::finish_halted_fetch()
{
	owe(m_cycles_op[0x00]);
	finish_page();
	if (m_icount <= 0 || m_nmi_pending || (irq_lines() && m_iff1)
			|| host().bus_debugger_active() || !host().bus_fetches_are_quiet(m_pc.w.l))
		return;
	int const per_fetch = std::max(4, int(m_cycles_op[0x00]));
	int const fetches = (m_icount + per_fetch - 1) / per_fetch;
	m_prvpc.d = m_pc.w.l;
	m_after_ei = 0;
	m_after_ldair = 0;
	m_r = u8(m_r + fetches);
	m_icount -= fetches * per_fetch;
	m_icount_end = m_icount;
}

// A DJNZ that jumps to itself, taken just now, runs again at once while the
// slice lasts: with no interrupt to take before it and nothing that sees
// its fetches or its internal cycles, each round does the same but count B
// down and R on, and nothing in between can change that (as for halted
// fetches).  The rounds are counted at once: 13 T-states each while B
// stays above zero, 8 for the last one, which goes on past the loop.
template <class Host>
void z80_engine<Host>::repeat_djnz_in_place()
{
	u16 const pc = m_pc.w.l;
	if (m_cycles_op[0x10] != 8 || m_cycles_ex[0x10] != 5 || m_wait_state || m_nmi_pending || (irq_lines() && m_iff1)
			|| host().bus_no_mreq_watched() || host().bus_debugger_active())
		return;
	// Found in the window the run loop fetches from, the opcode and its
	// displacement are plain memory read in place, which nobody watches the
	// refresh of (in-place reads are off then): then only the bytes are
	// looked at.  Else the fetches are asked about and the bytes read.
	if (u8 const *const at = host().bus_instruction_in_window(pc))
	{
		if (at[0] != 0x10 || at[1] != 0xfe)
			return;
	}
	else if (!djnz_to_itself_apart(pc))
		return;
	finish_page();
	if (m_icount <= 0)
		return;
	// rounds still to start: one per 13 T-states left, at most B of them
	u32 const left = m_bc.b.h;
	u32 const rounds = std::min<u32>(left, u32((m_icount + 12) / 13));
	int last = 13;
	if (rounds == left)
	{
		// the last round falls through
		m_icount -= 13 * int(rounds - 1) + 8;
		m_bc.b.h = 0;
		m_pc.w.l = u16(pc + 2);
		last = 8;
	}
	else
	{
		m_icount -= 13 * int(rounds);
		m_bc.b.h = u8(left - rounds);
	}
	m_r = u8(m_r + rounds);
	m_start_icount = m_icount + last;
	m_icount_end = m_icount;
}

// the DJNZ to itself at the address, fetched by the run loop otherwise
// than from a window: its fetches reach plain memory alone, nobody watches
// their refresh, and the bytes there are still the instruction; apart, so
// that the common case calls nothing
template <class Host>
bool z80_engine<Host>::djnz_to_itself_apart(u16 pc)
{
	return host().bus_fetches_are_quiet(pc) && host().bus_operands_are_quiet(u16(pc + 1))
			&& host().bus_read_opcode(pc) == 0x10 && host().bus_read_operand(u16(pc + 1)) == 0xfe;
}

// A port access in the round of a noted loop: kept, when its device can be
// asked about it, else the loop is broken.
template <class Host>
void z80_engine<Host>::note_port_access(void const *handler, u16 port, u8 data, bool write)
{
	if (!handler || m_loop_port_count == LOOP_PORT_ACCESSES)
	{
		forget_loop();
		return;
	}
	m_loop_ports[m_loop_port_count++] = loop_port_access{ handler, port, data, write };
}

// The port accesses of the round just run, each made again now, would
// change nothing and read what they read: then so would the next round,
// which starts from the same registers.  No installation may have changed
// the ports since (the handlers kept would be gone).
template <class Host>
bool z80_engine<Host>::loop_ports_repeat_quietly()
{
	if (!m_loop_port_count)
		return true;
	if (host().bus_ports_generation() != m_loop_port_generation)
		return false;
	for (int i = 0; i < m_loop_port_count; ++i)
	{
		loop_port_access const &access = m_loop_ports[i];
		if (!host().bus_port_repeats_quietly(access.handler, access.port, access.data, access.write))
			return false;
	}
	return true;
}

// a round of the noted loop begins: no port access kept yet
template <class Host>
inline void z80_engine<Host>::begin_loop_round()
{
	m_loop_port_count = 0;
	m_loop_port_generation = host().bus_ports_generation();
}

template <class Host>
void z80_engine<Host>::loop_rest_now(loop_registers_rest &rest) const
{
	rest.pairs[0] = m_af2.d;
	rest.pairs[1] = m_bc2.d;
	rest.pairs[2] = m_de2.d;
	rest.pairs[3] = m_hl2.d;
	u8 const bytes[16] = { m_r2, m_iff1, m_iff2, m_halt, m_im, m_i, m_nmi_state, m_nmi_pending, m_irq_state, m_after_ei, m_after_ldair,
			m_nsc800_irq_state[0], m_nsc800_irq_state[1], m_nsc800_irq_state[2], m_nsc800_irq_state[3], u8((m_wait_state ? 1 : 0) | (m_busrq_state ? 2 : 0)) };
	std::memcpy(rest.bytes, bytes, sizeof(bytes));
}

// At a backward relative jump, taken.  The main registers are noted; when
// the jump comes round with them alike, the others are noted too; when it
// comes round once more with all of them alike and nothing in between
// broke the loop, the rounds that fit into the slice but its last are
// counted at once (their T-states and refreshes), and the last round runs
// as ever, so that the slice ends where it would.
template <class Host>
void z80_engine<Host>::note_backward_jump()
{
	// the T-states as the instruction leaves them (the caller found enough
	// of the slice left by what the jump owes; a round that does not fit
	// is not counted at once)
	int const count = std::min(m_icount, m_icount_end);
	loop_registers now;
	loop_registers_now(now);
	bool const alike = m_loop_noted && now == m_loop_registers;
	if (!alike && m_prvpc.w.l == m_loop_registers.at)
	{
		// broken again, or come round with other registers (a loop that
		// counts or walks through memory): after a few such rounds in a row
		// the jump is left alone for the rest of the slice, and the next
		// slice looks at two rounds before it gives up again
		if (++m_loop_breaks >= LOOP_BREAKS_BEFORE_BACKOFF)
		{
			m_loop_breaks = LOOP_BREAKS_BEFORE_BACKOFF - 2;
			m_loop_look_icount = std::numeric_limits<int>::max();
			return;
		}
	}
	else
		m_loop_breaks = 0;
	if (!alike)
	{
		m_loop_noted = 1;
		m_loop_registers = now;
		m_loop_icount = count;
		m_loop_r = m_r;
		begin_loop_round();
		return;
	}
	loop_registers_rest rest;
	loop_rest_now(rest);
	int const round = m_loop_icount - count;
	u8 const refreshes = u8(m_r - m_loop_r);
	if (m_loop_noted == 2 && rest == m_loop_rest && round > 0 && count > round
			&& !m_nmi_pending && !(irq_lines() && m_iff1) && !m_wait_state
			&& host().bus_loops_are_quiet() && !host().bus_debugger_active() && loop_ports_repeat_quietly())
	{
		finish_page();
		int const rounds = (m_icount - 1) / round;
		m_icount -= rounds * round;
		m_icount_end = m_icount;
		m_r = u8(m_r + refreshes * u32(rounds));
	}
	m_loop_noted = 2;
	m_loop_rest = rest;
	m_loop_icount = std::min(m_icount, m_icount_end);
	m_loop_r = m_r;
	begin_loop_round();
}

template <class Host>
void z80_engine<Host>::leave_halt()
{
	if (m_halt)
	{
		m_halt = 0;
		host().bus_halt(0);
	}
}

template <class Host>
void z80_engine<Host>::accept_nmi()
{
	leave_halt();
	m_r++;
	m_iff1 = 0;
	m_icount -= 5;
	set_owed(6);
	push_word(m_pc.w.l);
	m_pc.d = 0x0066;
	m_wz.d = 0x0066;
	m_nmi_pending = 0;
	set_owed(0);
}

template <class Host>
void z80_engine<Host>::accept_maskable_interrupt()
{
	leave_halt();
	m_iff1 = m_iff2 = 0;
	host().bus_irq_acknowledge();
	m_r++;

	u32 const vector = host().bus_interrupt_vector();
	set_owed(0);
	m_icount -= m_cycles_ex[0xff];

	if (m_im == 2)
	{
		m_icount -= 5;
		set_owed(6);
		push_word(m_pc.w.l);
		set_owed(6);
		u16 const address = u16((m_i << 8) | (vector & 0xff));
		u8 const low = read_memory_byte(address);
		u8 const high = read_memory_byte(u16(address + 1));
		m_pc.d = u16(low | (high << 8));
	}
	else if (m_im == 1)
	{
		m_icount -= 5;
		set_owed(6);
		push_word(m_pc.w.l);
		m_pc.d = 0x0038;
	}
	else if (vector != 0)
	{
		// mode 0: the vector stands for the instruction on the data bus
		u8 const opcode = u8(vector >> 16);
		if (opcode == 0xc3)
		{
			m_icount -= m_cycles_op[0xc3];
			m_pc.d = vector & 0xffff;
		}
		else if (opcode == 0xcd)
		{
			m_icount -= 11;
			set_owed(6);
			push_word(m_pc.w.l);
			m_pc.d = vector & 0xffff;
		}
		else
		{
			m_icount -= 5;
			set_owed(6);
			push_word(m_pc.w.l);
			m_pc.d = vector & 0x38;
		}
	}
	set_owed(0);
	m_wz.d = m_pc.w.l;
}

template <class Host>
void z80_engine<Host>::accept_nsc800_rst_interrupt()
{
	leave_halt();
	m_iff1 = m_iff2 = 0;
	m_icount -= 7;
	set_owed(6);
	push_word(m_pc.w.l);
	set_owed(0);
	if (m_nsc800_irq_state[1])
		m_pc.d = 0x003c;
	else if (m_nsc800_irq_state[2])
		m_pc.d = 0x0034;
	else
		m_pc.d = 0x002c;
	m_wz.d = m_pc.w.l;
}


//**************************************************************************
//  SHARED OPERATIONS
//**************************************************************************

template <class Host>
inline void z80_engine<Host>::alu_add(u8 value)
{
	u8 const a = m_af.b.h;
	u8 const result = u8(a + value);
	m_af.b.l = z80_detail::addition_flags[(a << 8) | result];
	m_af.b.h = result;
}

template <class Host>
inline void z80_engine<Host>::alu_adc(u8 value)
{
	u8 const a = m_af.b.h;
	int const c = m_af.b.l & CF;
	u8 const result = u8(a + value + c);
	m_af.b.l = z80_detail::addition_flags[(c << 16) | (a << 8) | result];
	m_af.b.h = result;
}

template <class Host>
inline void z80_engine<Host>::alu_sub(u8 value)
{
	u8 const a = m_af.b.h;
	u8 const result = u8(a - value);
	m_af.b.l = z80_detail::subtraction_flags[(a << 8) | result];
	m_af.b.h = result;
}

template <class Host>
inline void z80_engine<Host>::alu_sbc(u8 value)
{
	u8 const a = m_af.b.h;
	int const c = m_af.b.l & CF;
	u8 const result = u8(a - value - c);
	m_af.b.l = z80_detail::subtraction_flags[(c << 16) | (a << 8) | result];
	m_af.b.h = result;
}

template <class Host>
inline void z80_engine<Host>::alu_and(u8 value)
{
	m_af.b.h &= value;
	m_af.b.l = z80_detail::szp_flags[m_af.b.h] | HF;
}

template <class Host>
inline void z80_engine<Host>::alu_xor(u8 value)
{
	m_af.b.h ^= value;
	m_af.b.l = z80_detail::szp_flags[m_af.b.h];
}

template <class Host>
inline void z80_engine<Host>::alu_or(u8 value)
{
	m_af.b.h |= value;
	m_af.b.l = z80_detail::szp_flags[m_af.b.h];
}

template <class Host>
inline void z80_engine<Host>::alu_cp(u8 value)
{
	// Y and X come from the operand, not from the difference
	u8 const a = m_af.b.h;
	u8 const result = u8(a - value);
	m_af.b.l = (z80_detail::subtraction_flags[(a << 8) | result] & ~(YF | XF)) | (value & (YF | XF));
}

template <class Host>
inline u8 z80_engine<Host>::alu_inc(u8 value)
{
	u8 const result = u8(value + 1);
	m_af.b.l = (m_af.b.l & CF) | z80_detail::inc_flags[result];
	return result;
}

template <class Host>
inline u8 z80_engine<Host>::alu_dec(u8 value)
{
	u8 const result = u8(value - 1);
	m_af.b.l = (m_af.b.l & CF) | z80_detail::dec_flags[result];
	return result;
}

template <class Host>
inline u8 z80_engine<Host>::rotate_shift(int operation, u8 value)
{
	u8 result;
	u8 carry;
	switch (operation)
	{
	case 0: result = u8((value << 1) | (value >> 7)); carry = value >> 7; break;               // RLC
	case 1: result = u8((value >> 1) | (value << 7)); carry = value & 1; break;                // RRC
	case 2: result = u8((value << 1) | (m_af.b.l & CF)); carry = value >> 7; break;           // RL
	case 3: result = u8((value >> 1) | ((m_af.b.l & CF) << 7)); carry = value & 1; break;     // RR
	case 4: result = u8(value << 1); carry = value >> 7; break;                                // SLA
	case 5: result = u8((value >> 1) | (value & 0x80)); carry = value & 1; break;              // SRA
	case 6: result = u8((value << 1) | 1); carry = value >> 7; break;                          // SLL
	default: result = u8(value >> 1); carry = value & 1; break;                                // SRL
	}
	m_af.b.l = z80_detail::szp_flags[result] | carry;
	return result;
}

template <class Host>
inline void z80_engine<Host>::bit_test(int bit, u8 value, u8 xy_source)
{
	m_af.b.l = (m_af.b.l & CF) | HF | (z80_detail::sz_bit_flags[value & (1 << bit)] & ~(YF | XF)) | (xy_source & (YF | XF));
}

template <class Host>
void z80_engine<Host>::add_hl_word(z80_pair &dest, u16 source)
{
	internal_cycles_ir(7);
	u32 const d = dest.w.l;
	u32 const sum = d + source;
	m_wz.d = u16(d + 1);
	m_af.b.l = (m_af.b.l & (SF | ZF | PF)) | (((d ^ source ^ sum) >> 8) & HF) | ((sum >> 16) & CF) | ((sum >> 8) & (YF | XF));
	dest.d = u16(sum);
}

template <class Host>
inline void z80_engine<Host>::add_hl_word(run_counters &c, z80_pair &dest, u16 source)
{
	internal_cycles_ir(c, 7);
	u32 const d = dest.w.l;
	u32 const sum = d + source;
	m_wz.d = u16(d + 1);
	m_af.b.l = (m_af.b.l & (SF | ZF | PF)) | (((d ^ source ^ sum) >> 8) & HF) | ((sum >> 16) & CF) | ((sum >> 8) & (YF | XF));
	dest.d = u16(sum);
}

template <class Host>
void z80_engine<Host>::adc_hl_word(u16 source)
{
	internal_cycles_ir(7);
	u32 const hl = m_hl.w.l;
	u32 const result = hl + source + (m_af.b.l & CF);
	m_wz.d = u16(hl + 1);
	m_af.b.l = ((result >> 8) & (SF | YF | XF)) | ((result & 0xffff) ? 0 : ZF) | (((hl ^ source ^ result) >> 8) & HF)
			| ((((hl ^ source ^ 0x8000) & (source ^ result)) & 0x8000) ? VF : 0) | ((result >> 16) & CF);
	m_hl.d = u16(result);
}

template <class Host>
void z80_engine<Host>::sbc_hl_word(u16 source)
{
	internal_cycles_ir(7);
	u32 const hl = m_hl.w.l;
	u32 const result = hl - source - (m_af.b.l & CF);
	m_wz.d = u16(hl + 1);
	m_af.b.l = ((result >> 8) & (SF | YF | XF)) | ((result & 0xffff) ? 0 : ZF) | (((hl ^ source ^ result) >> 8) & HF) | NF
			| ((((hl ^ source) & (hl ^ result)) & 0x8000) ? VF : 0) | ((result >> 16) & CF);
	m_hl.d = u16(result);
}

template <class Host>
inline void z80_engine<Host>::jump_relative(run_counters &c, u8 const *at)
{
	s8 const offset = s8(fetch_operand_byte(c, at));
	internal_cycles(c, u16(m_pc.w.l - 1), 5);
	m_pc.w.l += offset;
	m_wz.d = m_pc.w.l;
}

// a relative jump, with a loop noted where it goes back
template <class Host>
inline void z80_engine<Host>::jump_relative_back_noted(run_counters &c, u8 const *at)
{
	jump_relative(c, at);
	// with little of the slice left there is nothing to gain (what the
	// jump owes tells, as the look itself takes the T-states as the
	// instruction leaves them); once a jump's rounds keep being broken (a
	// loop that polls a port or writes memory) no jump is looked at until
	// the next slice, so that such a loop costs one comparison a round: the
	// shortcut fires later or not at all, and a round counted at once is
	// the same round
	if (c.end >= m_loop_look_icount && m_pc.w.l <= m_prvpc.w.l) [[unlikely]]
	{
		c.store();
		note_backward_jump();
		c.load();
	}
}

template <class Host>
inline void z80_engine<Host>::decrement_jump_nonzero(run_counters &c, u8 const *at)
{
	internal_cycles_ir(c, 1);
	if (--m_bc.b.h != 0)
	{
		owe_extra(c, 0x10);
		jump_relative(c, at);
		// DJNZ to itself: a delay loop
		if (m_pc.w.l == m_prvpc.w.l) [[unlikely]]
		{
			c.store();
			repeat_djnz_in_place();
			c.load();
		}
	}
	else
	{
		fetch_operand_byte(c, at);
	}
}

template <class Host>
inline void z80_engine<Host>::call_absolute(run_counters &c, u8 const *at)
{
	u16 const target = fetch_operand_word(c, at);
	m_ea = target;
	internal_cycle(c, u16(m_pc.w.l - 1));
	m_wz.d = target;
	push_word(c, m_pc.w.l);
	m_pc.d = target;
}

template <class Host>
inline void z80_engine<Host>::call_conditional(run_counters &c, bool condition, u8 op, u8 const *at)
{
	if (condition)
	{
		owe_extra(c, op);
		call_absolute(c, at);
	}
	else
	{
		m_wz.d = fetch_operand_word(c, at);
	}
}

// RST p: each its own case, so that the target is a constant there
template <class Host>
inline void z80_engine<Host>::restart(run_counters &c, u16 target)
{
	push_word_delayed(c, m_pc.w.l);
	m_pc.d = target;
	m_wz.d = target;
}

template <class Host>
inline void z80_engine<Host>::return_conditional(run_counters &c, bool condition, u8 op)
{
	internal_cycles_ir(c, 1);
	if (condition)
	{
		owe_extra(c, op);
		m_pc.d = pop_word(c);
		m_wz.d = m_pc.w.l;
	}
}

template <class Host>
void z80_engine<Host>::exchange_stack_word(z80_pair &pair)
{
	u8 const low = read_memory_byte(m_sp.w.l);
	u8 const high = read_memory_byte(u16(m_sp.w.l + 1));
	m_sp.w.l += 2;
	internal_cycle(u16(m_sp.w.l - 1));
	owe(-2);
	push_word(pair.w.l);
	owe(2);
	internal_cycles(m_sp.w.l, 2);
	pair.d = u16(low | (high << 8));
	m_wz.d = pair.w.l;
}

template <class Host>
void z80_engine<Host>::decimal_adjust()
{
	u8 const a = m_af.b.h;
	u8 const f = m_af.b.l;
	bool const low = (a & 0x0f) > 9 || (f & HF);
	bool const high = (f & CF) || a > 0x99;
	u8 const adjust = (low ? 0x06 : 0) | (high ? 0x60 : 0);
	u8 const result = (f & NF) ? u8(a - adjust) : u8(a + adjust);
	m_af.b.l = z80_detail::szp_flags[result] | ((a ^ result) & HF) | (f & (NF | CF)) | ((a > 0x99) ? CF : 0);
	m_af.b.h = result;
}

template <class Host>
inline void z80_engine<Host>::out_port_immediate(run_counters &c, u8 const *at)
{
	u8 const n = fetch_operand_byte(c, at);
	u8 const a = m_af.b.h;
	write_port(c, u16((a << 8) | n), a);
	m_wz.d = u16(((n + 1) & 0xff) | (a << 8));
}

template <class Host>
inline void z80_engine<Host>::in_port_immediate(run_counters &c, u8 const *at)
{
	u8 const n = fetch_operand_byte(c, at);
	u16 const port = u16((m_af.b.h << 8) | n);
	m_af.b.h = read_port(c, port);
	m_wz.d = u16(port + 1);
}

template <class Host>
void z80_engine<Host>::execute_retn()
{
	m_pc.d = pop_word();
	m_wz.d = m_pc.w.l;
	m_iff1 = m_iff2;
	call_attention();
}

// RETI calls for attention only where IFF1 changes: an interrupt enabled
// all along was looked at before this instruction, and a line that changes
// since calls for attention itself (the owner calls for it where the RETI
// reaches a daisy chain)
template <class Host>
void z80_engine<Host>::execute_reti()
{
	m_pc.d = pop_word();
	m_wz.d = m_pc.w.l;
	if (m_iff1 != m_iff2)
		call_attention();
	m_iff1 = m_iff2;
	host().bus_reti();
}


//**************************************************************************
//  BASE PAGE
//**************************************************************************

// the unprefixed opcodes after a prefix that changes nothing: the prefix's
// page owes what the instruction takes already, so the base page's own
// entry is handed back before the case owes it
template <class Host>
void z80_engine<Host>::execute_main(u8 op)
{
	owe(-int(z80_detail::cycles_op[op]));
	run_main_apart(op, nullptr);
}

// the base page out of line, its counters in the members before and after
template <class Host>
void z80_engine<Host>::run_main_apart(u8 op, u8 const *at)
{
	run_counters c{ *this, m_icount, m_icount_end, host().bus_no_mreq_watched() };
	run_main_page(c, op, at);
	c.store();
}

// the unprefixed opcodes as one switch, for the base page apart (the
// watched processor's way, and an opcode after a prefix that changes
// nothing); the inner loop runs the same cases through its labels
// (run_base_page).  Each case owes its own entry of the cycle table: there
// the opcode is known, the entry a constant, and what the instruction
// charges and owes folds into one count.
template <class Host>
inline void z80_engine<Host>::run_main_page(run_counters &c, u8 op, u8 const *at)
{
	u8 &A = m_af.b.h;
	u8 &F = m_af.b.l;

#define Z80_OP(n) case n: { [[maybe_unused]] constexpr u8 op = n;
#define Z80_NEXT break; }
#define Z80_NEXT_AFTER_EI call_attention(); Z80_NEXT
	switch (op)
	{
#include "z80base.ipp"
	}
#undef Z80_OP
#undef Z80_NEXT
#undef Z80_NEXT_AFTER_EI
}


// hot path: ordinary instructions of the base page, one after another,
// until the slice ends or something calls for attention.  The counters stay
// in locals meanwhile, and nothing is owed before the first instruction.
// Each case ends with the next instruction's fetch and its own jump
// through the table of the cases' labels, so that every case keeps a jump
// of its own instead of one shared by all.
template <class Host>
void z80_engine<Host>::run_base_page()
{
	static void *const cases[256] = {
		&&op_0x00, &&op_0x01, &&op_0x02, &&op_0x03, &&op_0x04, &&op_0x05, &&op_0x06, &&op_0x07, &&op_0x08, &&op_0x09, &&op_0x0a, &&op_0x0b, &&op_0x0c, &&op_0x0d, &&op_0x0e, &&op_0x0f,
		&&op_0x10, &&op_0x11, &&op_0x12, &&op_0x13, &&op_0x14, &&op_0x15, &&op_0x16, &&op_0x17, &&op_0x18, &&op_0x19, &&op_0x1a, &&op_0x1b, &&op_0x1c, &&op_0x1d, &&op_0x1e, &&op_0x1f,
		&&op_0x20, &&op_0x21, &&op_0x22, &&op_0x23, &&op_0x24, &&op_0x25, &&op_0x26, &&op_0x27, &&op_0x28, &&op_0x29, &&op_0x2a, &&op_0x2b, &&op_0x2c, &&op_0x2d, &&op_0x2e, &&op_0x2f,
		&&op_0x30, &&op_0x31, &&op_0x32, &&op_0x33, &&op_0x34, &&op_0x35, &&op_0x36, &&op_0x37, &&op_0x38, &&op_0x39, &&op_0x3a, &&op_0x3b, &&op_0x3c, &&op_0x3d, &&op_0x3e, &&op_0x3f,
		&&op_0x40, &&op_0x41, &&op_0x42, &&op_0x43, &&op_0x44, &&op_0x45, &&op_0x46, &&op_0x47, &&op_0x48, &&op_0x49, &&op_0x4a, &&op_0x4b, &&op_0x4c, &&op_0x4d, &&op_0x4e, &&op_0x4f,
		&&op_0x50, &&op_0x51, &&op_0x52, &&op_0x53, &&op_0x54, &&op_0x55, &&op_0x56, &&op_0x57, &&op_0x58, &&op_0x59, &&op_0x5a, &&op_0x5b, &&op_0x5c, &&op_0x5d, &&op_0x5e, &&op_0x5f,
		&&op_0x60, &&op_0x61, &&op_0x62, &&op_0x63, &&op_0x64, &&op_0x65, &&op_0x66, &&op_0x67, &&op_0x68, &&op_0x69, &&op_0x6a, &&op_0x6b, &&op_0x6c, &&op_0x6d, &&op_0x6e, &&op_0x6f,
		&&op_0x70, &&op_0x71, &&op_0x72, &&op_0x73, &&op_0x74, &&op_0x75, &&op_0x76, &&op_0x77, &&op_0x78, &&op_0x79, &&op_0x7a, &&op_0x7b, &&op_0x7c, &&op_0x7d, &&op_0x7e, &&op_0x7f,
		&&op_0x80, &&op_0x81, &&op_0x82, &&op_0x83, &&op_0x84, &&op_0x85, &&op_0x86, &&op_0x87, &&op_0x88, &&op_0x89, &&op_0x8a, &&op_0x8b, &&op_0x8c, &&op_0x8d, &&op_0x8e, &&op_0x8f,
		&&op_0x90, &&op_0x91, &&op_0x92, &&op_0x93, &&op_0x94, &&op_0x95, &&op_0x96, &&op_0x97, &&op_0x98, &&op_0x99, &&op_0x9a, &&op_0x9b, &&op_0x9c, &&op_0x9d, &&op_0x9e, &&op_0x9f,
		&&op_0xa0, &&op_0xa1, &&op_0xa2, &&op_0xa3, &&op_0xa4, &&op_0xa5, &&op_0xa6, &&op_0xa7, &&op_0xa8, &&op_0xa9, &&op_0xaa, &&op_0xab, &&op_0xac, &&op_0xad, &&op_0xae, &&op_0xaf,
		&&op_0xb0, &&op_0xb1, &&op_0xb2, &&op_0xb3, &&op_0xb4, &&op_0xb5, &&op_0xb6, &&op_0xb7, &&op_0xb8, &&op_0xb9, &&op_0xba, &&op_0xbb, &&op_0xbc, &&op_0xbd, &&op_0xbe, &&op_0xbf,
		&&op_0xc0, &&op_0xc1, &&op_0xc2, &&op_0xc3, &&op_0xc4, &&op_0xc5, &&op_0xc6, &&op_0xc7, &&op_0xc8, &&op_0xc9, &&op_0xca, &&op_0xcb, &&op_0xcc, &&op_0xcd, &&op_0xce, &&op_0xcf,
		&&op_0xd0, &&op_0xd1, &&op_0xd2, &&op_0xd3, &&op_0xd4, &&op_0xd5, &&op_0xd6, &&op_0xd7, &&op_0xd8, &&op_0xd9, &&op_0xda, &&op_0xdb, &&op_0xdc, &&op_0xdd, &&op_0xde, &&op_0xdf,
		&&op_0xe0, &&op_0xe1, &&op_0xe2, &&op_0xe3, &&op_0xe4, &&op_0xe5, &&op_0xe6, &&op_0xe7, &&op_0xe8, &&op_0xe9, &&op_0xea, &&op_0xeb, &&op_0xec, &&op_0xed, &&op_0xee, &&op_0xef,
		&&op_0xf0, &&op_0xf1, &&op_0xf2, &&op_0xf3, &&op_0xf4, &&op_0xf5, &&op_0xf6, &&op_0xf7, &&op_0xf8, &&op_0xf9, &&op_0xfa, &&op_0xfb, &&op_0xfc, &&op_0xfd, &&op_0xfe, &&op_0xff
	};
	u8 &A = m_af.b.h;
	u8 &F = m_af.b.l;
	run_counters c{ *this, m_icount, m_icount, false };
	u8 const *at;
	u8 next;

	// the opcode and the operands after it from one window of plain memory
	// when it holds them, else fetch by fetch
#define Z80_FETCH \
	at = host().bus_instruction_in_window(m_pc.w.l); \
	if (!at) [[unlikely]] \
		goto fetch_apart; \
	next = at[0]; \
	m_pc.w.l++; \
	m_r++; \
	goto *cases[next];
	Z80_FETCH

fetch_apart:
	// the fetch made apart charges its M1 cycle in the members (a cut
	// slice moves both counters alike): the instruction began 4 T-states
	// above
	c.store();
	next = fetch_opcode_m1_settled();
	c.icount = m_icount + 4;
	goto *cases[next];

	// nothing is owed before the M1 cycle, which each case charges first:
	// one count stands for both counters when the case begins, so that
	// what it charges and owes folds into one.  At its end what the
	// instruction still owes is charged (finish_page), and the next one
	// follows unless something calls for attention
#define Z80_OP(n) op_##n: { [[maybe_unused]] constexpr u8 op = n; c.end = c.icount; c.icount -= 4;
#define Z80_NEXT \
	if (c.icount > c.end) \
		c.icount = c.end; \
	c.end = c.icount; \
	if (c.icount <= m_attention_icount) [[unlikely]] \
		goto leave; \
	m_start_icount = c.icount; \
	m_prvpc.d = m_pc.w.l; \
	Z80_FETCH }
	// EI: the look before the next instruction would find nothing to do
	// but clear the latch when nothing else called for attention and no
	// line is asserted (an NMI pending or a debugger that looks at every
	// instruction keeps attention called): the latch is cleared here when
	// the slice goes on, and stays for the next slice's look when it ends
#define Z80_NEXT_AFTER_EI \
	if (m_attention_icount || m_nmi_pending || irq_lines()) \
		call_attention(); \
	else if (std::min(c.icount, c.end) > 0) \
		m_after_ei = 0; \
	Z80_NEXT
#include "z80base.ipp"
#undef Z80_OP
#undef Z80_NEXT
#undef Z80_NEXT_AFTER_EI
#undef Z80_FETCH

leave:
	c.store();
}

//**************************************************************************
//  CB PAGE
//**************************************************************************

template <class Host>
void z80_engine<Host>::execute_prefix_cb()
{
	u8 const op = fetch_opcode_m1();
	owe(m_cycles_cb[op]);

	int const code = op & 7;
	int const n = (op >> 3) & 7;
	if (code != 6)
	{
		u8 &reg = reg8(code);
		switch (op >> 6)
		{
		case 0: reg = rotate_shift(n, reg); break;
		case 1: bit_test(n, reg, reg); break;
		case 2: reg &= ~(1 << n); break;
		case 3: reg |= 1 << n; break;
		}
	}
	else
	{
		u16 const address = m_hl.w.l;
		u8 const value = read_memory_byte_delayed(address);
		switch (op >> 6)
		{
		case 0: write_memory_byte(address, rotate_shift(n, value)); break;
		case 1: bit_test(n, value, m_wz.b.h); break;
		case 2: write_memory_byte(address, value & ~(1 << n)); break;
		case 3: write_memory_byte(address, value | (1 << n)); break;
		}
	}
	finish_page();
}


//**************************************************************************
//  ED PAGE
//**************************************************************************

template <class Host>
void z80_engine<Host>::block_ldi(int step)
{
	u8 const value = read_memory_byte(m_hl.w.l);
	u16 const de = m_de.w.l;
	owe(-2);
	write_memory_byte(de, value);
	owe(2);
	internal_cycles(de, 2);
	ldi_registers(value, step);
}

// LDI's and LDD's registers and flags once the byte has moved
template <class Host>
inline void z80_engine<Host>::ldi_registers(u8 value, int step)
{
	u8 &F = m_af.b.l;
	u8 const n = u8(m_af.b.h + value);
	F = (F & (SF | ZF | CF)) | ((n & 0x02) ? YF : 0) | (n & XF);
	m_hl.w.l += step;
	m_de.w.l += step;
	m_bc.w.l--;
	if (m_bc.w.l != 0)
		F |= VF;
}

template <class Host>
void z80_engine<Host>::block_cpi(int step)
{
	u16 const hl = m_hl.w.l;
	u8 const value = read_memory_byte(hl);
	internal_cycles(hl, 5);
	cpi_registers(value, step);
}

// CPI's and CPD's registers and flags once the byte is read
template <class Host>
inline void z80_engine<Host>::cpi_registers(u8 value, int step)
{
	u8 const a = m_af.b.h;
	u8 const result = u8(a - value);
	m_wz.w.l += step;
	m_hl.w.l += step;
	m_bc.w.l--;
	u8 f = (z80_detail::sz_flags[result] & (SF | ZF)) | ((a ^ value ^ result) & HF) | NF | (m_af.b.l & CF);
	u8 const n = (f & HF) ? u8(result - 1) : result;
	f |= ((n & 0x02) ? YF : 0) | (n & XF);
	if (m_bc.w.l != 0)
		f |= VF;
	m_af.b.l = f;
}

template <class Host>
void z80_engine<Host>::block_ini(int step)
{
	internal_cycles_ir(1);
	u16 const bc = m_bc.w.l;
	u8 const value = read_port(bc);
	m_wz.d = u16(bc + step);
	m_bc.b.h--;
	write_memory_byte(m_hl.w.l, value);
	m_hl.w.l += step;
	unsigned const t = unsigned(u8(m_bc.b.l + step)) + value;
	u8 const b = m_bc.b.h;
	m_af.b.l = z80_detail::sz_flags[b] | ((value & 0x80) ? NF : 0) | ((t > 0xff) ? (HF | CF) : 0) | (z80_detail::szp_flags[(t & 7) ^ b] & PF);
}

template <class Host>
void z80_engine<Host>::block_outi(int step)
{
	internal_cycles_ir(1);
	u8 const value = read_memory_byte(m_hl.w.l);
	m_bc.b.h--;
	m_wz.d = u16(m_bc.w.l + step);
	write_port(m_bc.w.l, value);
	m_hl.w.l += step;
	unsigned const t = unsigned(m_hl.b.l) + value;
	u8 const b = m_bc.b.h;
	m_af.b.l = z80_detail::sz_flags[b] | ((value & 0x80) ? NF : 0) | ((t > 0xff) ? (HF | CF) : 0) | (z80_detail::szp_flags[(t & 7) ^ b] & PF);
}

template <class Host>
void z80_engine<Host>::block_repeat(u8 op, u16 address, bool set_wz)
{
	// the same instruction is fetched again; each repetition is a separate
	// instruction for the run loop, so interrupts come between them
	owe(m_cycles_ex[op]);
	internal_cycles(address, 5);
	m_pc.w.l -= 2;
	if (set_wz)
		m_wz.d = u16(m_pc.w.l + 1);
}

// LDIR, LDDR, CPIR and CPDR over plain memory, taken just now with a round
// to come: each round is a separate instruction for the run loop, but
// while nothing calls for attention (no interrupt can be taken, no debugger
// looks), nobody watches the fetches, the refresh or the internal T-states,
// and every byte read or written is plain memory, nothing can see a round
// but through its outcome.  The rounds that the slice still starts are then
// made here, each charged, counted in R and left as the run loop would leave
// it; a round whose bytes are not plain memory, or whose write would reach
// the instruction itself, is left to the run loop.
template <class Host>
void z80_engine<Host>::repeat_block_in_place(u8 op)
{
	// the round just made ends as the run loop ends it
	finish_page();
	u16 const pc = m_pc.w.l;
	if (m_icount <= m_attention_icount || host().bus_no_mreq_watched()
			|| !host().bus_fetches_are_quiet(pc) || !host().bus_fetches_are_quiet(u16(pc + 1))
			|| host().bus_peek_opcode(pc) != 0xed || host().bus_peek_opcode(u16(pc + 1)) != op)
		return;
	bool const copy = !(op & 0x01);
	int const step = (op & 0x08) ? -1 : 1;
	int const repeat_cost = block_round_cycles(op, true);
	int const last_cost = block_round_cycles(op, false);
	// the rounds run on copies of the registers, which nothing else reads
	// meanwhile
	int icount = m_icount;
	int start = m_start_icount;
	u16 hl = m_hl.w.l;
	u16 de = m_de.w.l;
	u16 bc = m_bc.w.l;
	u8 const a = m_af.b.h;
	u8 value = 0;
	u32 rounds = 0;
	bool again = true;
	do
	{
		u8 byte;
		if (!host().bus_read_memory_in_place(hl, byte))
			break;
		if (copy)
		{
			if (de == pc || de == u16(pc + 1) || !host().bus_write_memory_in_place(de, byte))
				break;
			de += step;
		}
		value = byte;
		hl += step;
		--bc;
		again = bc != 0 && (copy || byte != a);
		start = icount;
		icount -= again ? repeat_cost : last_cost;
		++rounds;
	} while (again && icount > 0);
	if (!rounds)
		return;
	// the last round's flags and WZ; R counts two fetches a round
	m_start_icount = start;
	m_icount = m_icount_end = icount;
	m_r = u8(m_r + 2 * rounds);
	// the registers as the last round found them, which it then moves on
	if (copy)
	{
		m_de.w.l = u16(de - step);
		m_hl.w.l = u16(hl - step);
		m_bc.w.l = u16(bc + 1);
		ldi_registers(value, step);
		forget_loop();
	}
	else
	{
		m_hl.w.l = u16(hl - step);
		m_bc.w.l = u16(bc + 1);
		m_wz.d = u16(pc + 1);
		cpi_registers(value, step);
	}
	if (again)
		m_wz.d = u16(pc + 1);
	else
		m_pc.w.l = u16(pc + 2);
}

// The T-states of one round of a repeating block instruction over memory
// (LDIR, LDDR, CPIR, CPDR) that is not watched, one that repeats or the
// last, worked out as the round's accesses charge them: its two M1 fetches,
// the read, then the write with the two internal T-states after it or the
// five of the compare, and the five of a repeat
template <class Host>
int z80_engine<Host>::block_round_cycles(u8 op, bool repeats) const
{
	int icount = 0;
	int end = 0;
	icount -= 4;
	end -= m_cycles_op[0xed];
	icount = end;
	icount -= 4;
	end -= m_cycles_ed[op];
	icount -= 3;
	if (!(op & 0x01))
	{
		end += 2;
		icount = end + 3;
		icount -= 3;
		end -= 2;
		icount -= 2;
	}
	else
		icount -= 5;
	if (repeats)
	{
		end -= m_cycles_ex[op];
		icount -= 5;
	}
	return -std::min(icount, end);
}

// INIR, INDR, OTIR and OTDR, taken just now with a round to come: while
// nothing calls for attention, the instruction is still fetched from plain
// memory that nobody watches and nobody watches the internal T-states, the
// next rounds are run here.  Each makes its port access at its T-state,
// with the instruction's start, PC, B and HL and the counters as the run
// loop would show them; the byte it sends or stores is read or written in
// place (a byte to store that plain memory does not take is stored apart,
// and the rounds end there), and R, WZ and the flags are left as the last
// round leaves them.  Whatever calls for attention meanwhile (a handler
// that changes a line, a slice cut short, a change to the memory map) ends
// the rounds as it ends the run loop's.  With RunFirst, the rounds begin
// with a run asked of the port's handler (the first round made one by one
// where the handler declines it), or none is made where no run can be
// asked.  Returns the rounds made.
template <class Host>
template <bool RunFirst>
u32 z80_engine<Host>::repeat_block_port(u8 op)
{
	finish_page();
	if (host().bus_no_mreq_watched())
		return 0;
	int const step = (op & 0x08) ? -1 : 1;
	u8 value = 0;
	u32 rounds;
	switch (op)
	{
	case 0xb2: rounds = port_rounds<0xb2>(value, RunFirst); break;   // INIR
	case 0xb3: rounds = port_rounds<0xb3>(value, RunFirst); break;   // OTIR
	case 0xba: rounds = port_rounds<0xba>(value, RunFirst); break;   // INDR
	default: rounds = port_rounds<0xbb>(value, RunFirst); break;     // OTDR
	}
	if (!rounds)
		return 0;
	// the registers and flags as the last round leaves them; R counts two
	// fetches a round
	m_r = u8(m_r + 2 * rounds);
	u8 const b = m_bc.b.h;
	u8 const c = m_bc.b.l;
	unsigned const t = ((op & 0x01) ? unsigned(m_hl.b.l) : unsigned(u8(c + step))) + value;
	m_wz.d = u16(((op & 0x01) ? m_bc.w.l : u16(((b + 1) << 8) | c)) + step);
	m_af.b.l = z80_detail::sz_flags[b] | ((value & 0x80) ? NF : 0) | ((t > 0xff) ? (HF | CF) : 0) | (z80_detail::szp_flags[(t & 7) ^ b] & PF);
	return rounds;
}

// INIR, INDR, OTIR or OTDR just fetched with more than one round to go: its
// first round goes into a run handed to the port's handler with the rounds
// after it, as a round that repeats would (a slice that begins inside such
// an instruction would otherwise make that round alone, the rest as a run).
// The two fetches' T-states and R's count are given back and PC stands at
// the instruction again, so that the rounds begin where the instruction
// did.  A handler that declines the run has the first round made among the
// rounds here, one by one as a round that repeats is made, and is asked
// again after it, as it would be after the round made alone; where no run
// can be asked, everything stands as the fetches left it and the round is
// made as the instruction makes it (false).  Only an instruction whose two
// bytes were its only fetches, four T-states each: after a prefix that the
// instruction's start counts in, none.  What would make no run anyway or
// cannot pay for the try (attention called, as a debugger that looks at
// every instruction calls it; two rounds or fewer; the port whose handler
// declined the last two tries: first_round_in_a_run; a port that takes no
// runs; the internal T-states watched) is looked at first, so that such
// an instruction pays next to nothing for it.
template <class Host>
bool z80_engine<Host>::run_block_port_from_its_first_round(u8 op)
{
	int const fetched = 2 * 4;
	if (m_start_icount - m_icount != fetched || !host().bus_port_runs_possible() || host().bus_no_mreq_watched())
		return false;
	int const icount = m_icount, icount_end = m_icount_end;
	m_icount = m_icount_end = m_start_icount;
	m_r = u8(m_r - 2);
	m_pc.w.l = u16(m_pc.w.l - 2);
	if (repeat_block_port<true>(op))
		return true;
	m_icount = icount;
	m_icount_end = icount_end;
	m_r = u8(m_r + 2);
	m_pc.w.l = u16(m_pc.w.l + 2);
	return false;
}

namespace z80_detail {

// The T-states of a round of INIR/INDR or OTIR/OTDR (Op, the second opcode
// byte) from its start as its accesses charge them: the two M1 fetches
// (the second settles what the prefix owes), the internal T-state and,
// before an output, the memory read come before the port access
template <u8 Op>
struct port_round_costs
{
	static constexpr bool Input = !(Op & 0x01);
	static constexpr int owed = int(cycles_op[0xed]) + int(cycles_ed[Op]);
	static constexpr int to_access = int(cycles_op[0xed]) + 4 + 1 + (Input ? 0 : 3);
	static constexpr int repeat_owed = int(cycles_ex[Op]);
	// a whole round as its accesses and what it owes leave the counters:
	// the last (an input's write takes its last three T-states), and one
	// that repeats after its five internal T-states
	static constexpr int last_cost = Input ? owed : std::max(owed, to_access + 4);
	static constexpr int repeat_cost = last_cost + std::max(repeat_owed, 5);
};

} // namespace z80_detail

// A run of the rounds to come handed to the port's handler at once, when
// their bytes lie in one piece of plain memory (from data on, units of them,
// stopping short of the instruction itself for an input) and the handler
// takes runs: NONE when the handler was not asked, DECLINED when it took
// nothing, else the counters, HL, B and the byte last moved as the last
// round taken leaves them, with MORE rounds to come or the instruction
// FINISHED.  Kept apart from the rounds made one by one, so that their loop
// stays as small as it was without runs.
template <class Host>
template <u8 Op>
typename z80_engine<Host>::port_run z80_engine<Host>::port_run_of(u16 pc, u8 &value, u8 const *data, u8 *stored, u32 units)
{
	using costs = z80_detail::port_round_costs<Op>;
	constexpr bool Input = costs::Input;
	constexpr int step = (Op & 0x08) ? -1 : 1;
	if (!data)
		return port_run::NONE;
	// the rounds the slice still starts, each with more T-states left than
	// the count that calls for attention (which the count is above now)
	int const start = m_icount;
	u32 const slice_rounds = (u32(start) - u32(m_attention_icount) - 1) / u32(costs::repeat_cost) + 1;
	u32 const count = std::min({ u32(m_bc.b.h), slice_rounds, units });
	if (count <= 1)
		return port_run::NONE;
	u32 taken;
	if constexpr (Input)
		taken = host().bus_read_port_run(m_bc.w.l, stored, step, count);
	else
	{
		// the handler may place each round's byte in time: the first round
		// begins now, the others one round's cost apart
		m_start_icount = start;
		host().bus_port_run_round_cycles(u32(costs::repeat_cost));
		taken = host().bus_write_port_run(u16(((m_bc.b.h - 1) << 8) | m_bc.b.l), data, step, count);
		host().bus_port_run_round_cycles(0);
	}
	if (!taken)
		return port_run::DECLINED;
	value = data[std::ptrdiff_t(step) * std::ptrdiff_t(taken - 1)];
	m_bc.b.h = u8(m_bc.b.h - taken);
	m_hl.w.l = u16(m_hl.w.l + step * int(taken));
	int const last_start = start - costs::repeat_cost * int(taken - 1);
	m_start_icount = last_start;
	if (m_bc.b.h == 0)
	{
		m_pc.w.l = u16(pc + 2);
		m_icount = m_icount_end = last_start - costs::last_cost;
		return port_run::FINISHED;
	}
	m_icount = m_icount_end = last_start - costs::repeat_cost;
	return port_run::MORE;
}

// The rounds themselves, from the instruction at pc, in stretches over
// the bytes from HL on that lie in one piece of plain memory: where the
// instruction's two bytes and the piece lie is looked up once a stretch,
// and each round then checks the instruction's bytes and reads or stores
// its own byte there.  A stretch ends at the end of its piece, at a round
// that calls for attention, changes the instruction or changes the memory
// map (then the bytes may lie elsewhere, and the next stretch looks
// again).  A byte to store where no piece of plain memory takes it is
// stored apart, and the rounds end there.  With Runs, a run is asked of
// the port's handler first and after each round made one by one between
// two runs, until the handler takes none (a handler that takes none of a
// run from the instruction's first round, run_first, is asked once more
// after that round).
template <class Host>
template <u8 Op, bool Runs>
[[gnu::always_inline]] inline void z80_engine<Host>::run_port_rounds(u16 pc, u8 &value, bool run_first)
{
	using costs = z80_detail::port_round_costs<Op>;
	constexpr bool Input = costs::Input;
	constexpr u8 op = Op;
	constexpr int step = (Op & 0x08) ? -1 : 1;
	constexpr int owed = costs::owed;
	constexpr int to_access = costs::to_access;
	// the instruction's two bytes as one little-endian word, compared at once
	constexpr u16 instruction_bytes = u16((op << 8) | 0xed);
	auto const still_there = [] (u8 const *at) {
		u16 bytes;
		std::memcpy(&bytes, at, sizeof(bytes));
		return bytes == instruction_bytes;
	};
	bool runs = Runs;
	bool run_now = Runs;
	for (;;)
	{
		u8 const *const instruction = host().bus_instruction_in_place(pc);
		if (m_icount <= m_attention_icount || !instruction || !still_there(instruction))
			break;
		u32 units = 0;
		u8 const *data;
		u8 *stored = nullptr;
		if constexpr (Input)
		{
			// the bytes stored in place stop short of the instruction
			// itself; a round that would store there, or where no plain
			// memory lies, stores its byte apart
			u16 const hl = m_hl.w.l;
			stored = host().bus_memory_write_run_in_place(hl, step, units);
			if (stored)
				units = std::min({ units, u32(u16((pc - hl) * step)), u32(u16((pc + 1 - hl) * step)) });
			if (!stored || !units)
			{
				stored = nullptr;
				units = 1;
			}
			data = stored;
		}
		else
			data = host().bus_memory_run_in_place(m_hl.w.l, step, units);
		if (Runs && run_now)
		{
			run_now = false;
			port_run const run = port_run_of<Op>(pc, value, data, stored, units);
			if (run_first)
			{
				// no run asked: the instruction makes its first round.  A
				// handler that declined the first round is asked again
				// after it, as after a first round made alone
				if (run == port_run::NONE)
					return;
				run_first = false;
				port_took_a_try(run != port_run::DECLINED);
			}
			else if (run == port_run::DECLINED)
				runs = false;
			if (run == port_run::FINISHED)
				break;
			if (run == port_run::MORE)
				continue;
		}
		else if (run_first)
			return;
		if (!Input && !data)
			break;
		// the memory map the pointers were found in: a handler that declines
		// a run makes no access.  A stretch of one round between two runs
		// has no later round of its output to look at it for
		u32 const generation = (Input || !(Runs && runs)) ? host().bus_memory_generation() : 0;
		// PC stands after the instruction while each round makes its
		// access, and at the instruction again between the rounds
		m_pc.w.l = u16(pc + 2);
		u8 byte = 0;
		for (;;)
		{
			if constexpr (!Input)
			{
				byte = *data;
				data += step;
			}
			int const start = m_icount;
			m_start_icount = start;
			m_icount = start - to_access;
			if constexpr (Input)
			{
				// the port is BC before B counts down; the write takes the
				// round's last three T-states, in place while the port's
				// handler left the memory map as it was, else as a round
				// made alone would store it
				byte = host().bus_read_port(m_bc.w.l);
				--m_bc.b.h;
				u16 const hl = m_hl.w.l;
				if (stored && generation == host().bus_memory_generation()) [[likely]]
				{
					*stored = byte;
					stored += step;
				}
				else if (hl == pc || hl == u16(pc + 1) || !host().bus_write_memory_in_place(hl, byte))
				{
					value = byte;
					m_icount_end = m_icount + to_access - owed;
					write_memory_byte(hl, byte);
					m_hl.w.l = u16(hl + step);
					if (m_bc.b.h != 0)
						block_repeat(op, m_hl.w.l, false);
					finish_page();
					return;
				}
				else
					units = 1;
				m_hl.w.l = u16(hl + step);
			}
			else
			{
				--m_bc.b.h;
				host().bus_write_port(m_bc.w.l, byte);
				m_hl.w.l += step;
			}
			// the round ends with the write's last three T-states after an
			// input, four after an output, and what it owes is settled then;
			// the same instruction is fetched again after five internal
			// T-states.  Whatever moved the count during the access (a slice
			// cut short) moved what the round owes along with it
			// (counter_moved), so the round's start moved as the count did
			int const moved_start = m_icount + to_access;
			if (m_bc.b.h == 0)
			{
				value = byte;
				m_icount = m_icount_end = moved_start - costs::last_cost;
				return;
			}
			m_icount = m_icount_end = moved_start - costs::repeat_cost;
			// (an input looked at the memory map after its port's handler)
			if ((Runs && runs) || --units == 0 || m_icount <= m_attention_icount
					|| (!Input && generation != host().bus_memory_generation()) || !still_there(instruction))
				break;
		}
		value = byte;
		m_pc.w.l = pc;
		run_now = runs;
	}
}

template <class Host>
template <u8 Op>
void z80_engine<Host>::run_port_rounds_without_runs(u16 pc, u8 &value)
{
	run_port_rounds<Op, false>(pc, value);
}

// The rounds of INIR/INDR or OTIR/OTDR (Op, the second opcode byte): the
// number run, and the byte the last one moved.  HL and B move as each
// round moves them, so that the port's address is BC as the bus shows it.
// The T-states come from the built-in tables that the cycle-table pointers
// point to, constants for each instruction.
template <class Host>
template <u8 Op>
[[gnu::always_inline]] inline u32 z80_engine<Host>::port_rounds(u8 &value, bool run_first)
{
	u16 const pc = m_pc.w.l;
	// each round counts B down from where it is (not 0: this round repeated)
	u8 const b_before = m_bc.b.h;
	u32 const prvpc = m_prvpc.d;
	m_prvpc.d = pc;
	forget_loop();
	// rounds whose bytes lie in one piece of plain memory are handed to
	// the port's handler as one run when it takes them at once; where no
	// handler can, the rounds go one by one without asking
	if (host().bus_port_runs_possible())
		run_port_rounds<Op, true>(pc, value, run_first);
	else if (!run_first)
		run_port_rounds_without_runs<Op>(pc, value);
	u32 const rounds = u8(b_before - m_bc.b.h);
	if (!rounds)
		m_prvpc.d = prvpc;
	return rounds;
}

template <class Host>
void z80_engine<Host>::execute_prefix_ed()
{
	u8 const op = fetch_opcode_m1();
	owe(m_cycles_ed[op]);

	u8 &A = m_af.b.h;
	u8 &F = m_af.b.l;

	switch (op)
	{
	case 0x40: case 0x48: case 0x50: case 0x58: case 0x60: case 0x68: case 0x70: case 0x78:   // IN r,(C)
	{
		u16 const port = m_bc.w.l;
		u8 const value = read_port(port);
		F = (F & CF) | z80_detail::szp_flags[value];
		if (op != 0x70)
			reg8((op >> 3) & 7) = value;
		m_wz.d = u16(port + 1);
		break;
	}
	case 0x41: case 0x49: case 0x51: case 0x59: case 0x61: case 0x69: case 0x71: case 0x79:   // OUT (C),r
		write_port(m_bc.w.l, (op == 0x71) ? 0 : reg8((op >> 3) & 7));
		m_wz.d = u16(m_bc.w.l + 1);
		break;

	case 0x42: sbc_hl_word(m_bc.w.l); break;
	case 0x52: sbc_hl_word(m_de.w.l); break;
	case 0x62: sbc_hl_word(m_hl.w.l); break;
	case 0x72: sbc_hl_word(m_sp.w.l); break;
	case 0x4a: adc_hl_word(m_bc.w.l); break;
	case 0x5a: adc_hl_word(m_de.w.l); break;
	case 0x6a: adc_hl_word(m_hl.w.l); break;
	case 0x7a: adc_hl_word(m_sp.w.l); break;

	case 0x43: case 0x53: case 0x63: case 0x73:                                                // LD (nn),rr
	{
		m_ea = fetch_operand_word();
		z80_pair const &pair = (op == 0x43) ? m_bc : (op == 0x53) ? m_de : (op == 0x63) ? m_hl : m_sp;
		write_memory_word(m_ea, pair.w.l);
		m_wz.d = u16(m_ea + 1);
		break;
	}
	case 0x4b: case 0x5b: case 0x6b: case 0x7b:                                                // LD rr,(nn)
	{
		m_ea = fetch_operand_word();
		z80_pair &pair = (op == 0x4b) ? m_bc : (op == 0x5b) ? m_de : (op == 0x6b) ? m_hl : m_sp;
		pair.d = read_memory_word(m_ea);
		m_wz.d = u16(m_ea + 1);
		break;
	}

	case 0x44: case 0x4c: case 0x54: case 0x5c: case 0x64: case 0x6c: case 0x74: case 0x7c:   // NEG
		A = u8(0 - A);
		F = z80_detail::subtraction_flags[A];
		break;

	case 0x45: case 0x55: case 0x65: case 0x75: execute_retn(); break;
	case 0x4d: case 0x5d: case 0x6d: case 0x7d: execute_reti(); break;

	case 0x46: case 0x4e: case 0x66: case 0x6e: m_im = 0; break;
	case 0x56: case 0x76: m_im = 1; break;
	case 0x5e: case 0x7e: m_im = 2; break;

	case 0x47: internal_cycles_ir(1); m_i = A; break;                                         // LD I,A
	case 0x4f: internal_cycles_ir(1); m_r = A; m_r2 = A & 0x80; break;                        // LD R,A
	case 0x57:                                                                                 // LD A,I
		internal_cycles_ir(1);
		A = m_i;
		F = (F & CF) | z80_detail::sz_flags[A] | (m_iff2 ? PF : 0);
		m_after_ldair = 1;
		call_attention();
		break;
	case 0x5f:                                                                                 // LD A,R
		internal_cycles_ir(1);
		A = (m_r & 0x7f) | (m_r2 & 0x80);
		F = (F & CF) | z80_detail::sz_flags[A] | (m_iff2 ? PF : 0);
		m_after_ldair = 1;
		call_attention();
		break;

	case 0x67:                                                                                 // RRD
	{
		u16 const hl = m_hl.w.l;
		u8 const value = read_memory_byte(hl);
		m_wz.d = u16(hl + 1);
		internal_cycles(hl, 4);
		write_memory_byte(hl, u8((A << 4) | (value >> 4)));
		A = (A & 0xf0) | (value & 0x0f);
		F = (F & CF) | z80_detail::szp_flags[A];
		break;
	}
	case 0x6f:                                                                                 // RLD
	{
		u16 const hl = m_hl.w.l;
		u8 const value = read_memory_byte(hl);
		m_wz.d = u16(hl + 1);
		internal_cycles(hl, 4);
		write_memory_byte(hl, u8((value << 4) | (A & 0x0f)));
		A = (A & 0xf0) | (value >> 4);
		F = (F & CF) | z80_detail::szp_flags[A];
		break;
	}

	case 0xa0: block_ldi(1); break;
	case 0xa8: block_ldi(-1); break;
	case 0xa1: block_cpi(1); break;
	case 0xa9: block_cpi(-1); break;
	case 0xa2: block_ini(1); break;
	case 0xaa: block_ini(-1); break;
	case 0xa3: block_outi(1); break;
	case 0xab: block_outi(-1); break;

	case 0xb0: case 0xb8:                                                                      // LDIR, LDDR
		block_ldi((op == 0xb0) ? 1 : -1);
		if (m_bc.w.l != 0)
		{
			block_repeat(op, m_de.w.l, true);
			repeat_block_in_place(op);
		}
		break;
	case 0xb1: case 0xb9:                                                                      // CPIR, CPDR
		block_cpi((op == 0xb1) ? 1 : -1);
		if (m_bc.w.l != 0 && !(F & ZF))
		{
			block_repeat(op, m_hl.w.l, true);
			repeat_block_in_place(op);
		}
		break;
	case 0xb2: case 0xba:                                                                      // INIR, INDR
		if (first_round_in_a_run(op))
			break;
		block_ini((op == 0xb2) ? 1 : -1);
		if (m_bc.b.h != 0)
		{
			block_repeat(op, m_hl.w.l, false);
			repeat_block_port(op);
		}
		break;
	case 0xb3: case 0xbb:                                                                      // OTIR, OTDR
		if (first_round_in_a_run(op))
			break;
		block_outi((op == 0xb3) ? 1 : -1);
		if (m_bc.b.h != 0)
		{
			block_repeat(op, m_bc.w.l, false);
			repeat_block_port(op);
		}
		break;

	default:
		// undefined: an eight T-state no-operation, logged
		host().bus_log_illegal_ed(host().bus_peek_opcode(u16(m_pc.w.l - 1)));
		break;
	}
	finish_page();
}


//**************************************************************************
//  DD AND FD PAGES
//**************************************************************************

template <class Host>
void z80_engine<Host>::log_illegal_opcode()
{
	u16 const pc = m_pc.w.l;
	host().bus_log_illegal(host().bus_peek_opcode(u16(pc - 1)), host().bus_peek_opcode(pc), u16(pc - 1));
}

template <class Host>
template <bool IY>
void z80_engine<Host>::execute_prefix_xy()
{
	z80_pair &xy = IY ? m_iy : m_ix;
	u8 &xh = xy.b.h;
	u8 &xl = xy.b.l;
	u8 &A = m_af.b.h;

	u8 const op = fetch_opcode_m1();
	owe(m_cycles_xy[op]);

	// effective address of an (IX+d) form, with its internal T-states on
	// the address of the displacement
	auto const displaced = [this, &xy] (int internal) -> u16
	{
		s8 const d = s8(fetch_operand_byte());
		m_ea = u16(xy.w.l + d);
		m_wz.d = m_ea;
		if (internal)
			internal_cycles(u16(m_pc.w.l - 1), internal);
		return m_ea;
	};

	switch (op)
	{
	case 0x09: add_hl_word(xy, m_bc.w.l); break;
	case 0x19: add_hl_word(xy, m_de.w.l); break;
	case 0x29: add_hl_word(xy, xy.w.l); break;
	case 0x39: add_hl_word(xy, m_sp.w.l); break;
	case 0x21: xy.d = fetch_operand_word(); break;
	case 0x22: m_ea = fetch_operand_word(); write_memory_word(m_ea, xy.w.l); m_wz.d = u16(m_ea + 1); break;
	case 0x2a:
		m_ea = fetch_operand_word();
		xy.d = read_memory_word(m_ea);
		m_wz.d = u16(m_ea + 1);
		break;
	case 0x23: internal_cycles_ir(2); xy.w.l++; break;
	case 0x2b: internal_cycles_ir(2); xy.w.l--; break;
	case 0x24: xh = alu_inc(xh); break;
	case 0x2c: xl = alu_inc(xl); break;
	case 0x25: xh = alu_dec(xh); break;
	case 0x2d: xl = alu_dec(xl); break;
	case 0x26: xh = fetch_operand_byte(); break;
	case 0x2e: xl = fetch_operand_byte(); break;

	case 0x34:
	case 0x35:
	{
		u16 const address = displaced(5);
		u8 value = read_memory_byte(address);
		internal_cycle(address);
		value = (op == 0x34) ? alu_inc(value) : alu_dec(value);
		write_memory_byte(address, value);
		break;
	}
	case 0x36:
	{
		s8 const d = s8(fetch_operand_byte());
		m_ea = u16(xy.w.l + d);
		m_wz.d = m_ea;
		u8 const value = fetch_operand_byte();
		internal_cycles(u16(m_pc.w.l - 1), 2);
		write_memory_byte(m_ea, value);
		break;
	}

	case 0x44: m_bc.b.h = xh; break;
	case 0x4c: m_bc.b.l = xh; break;
	case 0x54: m_de.b.h = xh; break;
	case 0x5c: m_de.b.l = xh; break;
	case 0x7c: A = xh; break;
	case 0x45: m_bc.b.h = xl; break;
	case 0x4d: m_bc.b.l = xl; break;
	case 0x55: m_de.b.h = xl; break;
	case 0x5d: m_de.b.l = xl; break;
	case 0x7d: A = xl; break;
	case 0x60: xh = m_bc.b.h; break;
	case 0x61: xh = m_bc.b.l; break;
	case 0x62: xh = m_de.b.h; break;
	case 0x63: xh = m_de.b.l; break;
	case 0x67: xh = A; break;
	case 0x68: xl = m_bc.b.h; break;
	case 0x69: xl = m_bc.b.l; break;
	case 0x6a: xl = m_de.b.h; break;
	case 0x6b: xl = m_de.b.l; break;
	case 0x6f: xl = A; break;
	case 0x65: xh = xl; break;
	case 0x6c: xl = xh; break;
	case 0x64: case 0x6d: break;

	case 0x46: case 0x4e: case 0x56: case 0x5e: case 0x66: case 0x6e: case 0x7e:
		reg8((op >> 3) & 7) = read_memory_byte(displaced(5));
		break;
	case 0x70: case 0x71: case 0x72: case 0x73: case 0x74: case 0x75: case 0x77:
		write_memory_byte(displaced(5), reg8(op & 7));
		break;

	case 0x84: alu_add(xh); break;
	case 0x85: alu_add(xl); break;
	case 0x8c: alu_adc(xh); break;
	case 0x8d: alu_adc(xl); break;
	case 0x94: alu_sub(xh); break;
	case 0x95: alu_sub(xl); break;
	case 0x9c: alu_sbc(xh); break;
	case 0x9d: alu_sbc(xl); break;
	case 0xa4: alu_and(xh); break;
	case 0xa5: alu_and(xl); break;
	case 0xac: alu_xor(xh); break;
	case 0xad: alu_xor(xl); break;
	case 0xb4: alu_or(xh); break;
	case 0xb5: alu_or(xl); break;
	case 0xbc: alu_cp(xh); break;
	case 0xbd: alu_cp(xl); break;
	case 0x86: alu_add(read_memory_byte(displaced(5))); break;
	case 0x8e: alu_adc(read_memory_byte(displaced(5))); break;
	case 0x96: alu_sub(read_memory_byte(displaced(5))); break;
	case 0x9e: alu_sbc(read_memory_byte(displaced(5))); break;
	case 0xa6: alu_and(read_memory_byte(displaced(5))); break;
	case 0xae: alu_xor(read_memory_byte(displaced(5))); break;
	case 0xb6: alu_or(read_memory_byte(displaced(5))); break;
	case 0xbe: alu_cp(read_memory_byte(displaced(5))); break;

	case 0xcb: execute_prefix_xycb(xy.w.l); break;
	case 0xe1: xy.d = pop_word(); break;
	case 0xe3: exchange_stack_word(xy); break;
	case 0xe5: push_word_delayed(xy.w.l); break;
	case 0xe9: m_pc.d = xy.w.l; break;
	case 0xf9: internal_cycles_ir(2); m_sp.d = xy.w.l; break;

	default:
		// the prefix changes nothing here: logged, then the opcode runs as
		// it would without it (another prefix starts its own page)
		log_illegal_opcode();
		execute_main(op);
		break;
	}
	finish_page();
}


//**************************************************************************
//  DD CB AND FD CB PAGE
//**************************************************************************

template <class Host>
void z80_engine<Host>::execute_prefix_xycb(u16 index)
{
	s8 const d = s8(fetch_operand_byte());
	m_ea = u16(index + d);
	m_wz.d = m_ea;
	// the operation byte is read as data: no M1 cycle and no refresh
	u8 const op = fetch_operand_byte();
	internal_cycles(u16(m_pc.w.l - 1), 2);
	owe(m_cycles_xycb[op]);

	int const code = op & 7;
	int const n = (op >> 3) & 7;
	u8 const value = read_memory_byte(m_ea);
	internal_cycle(m_ea);
	u8 result;
	switch (op >> 6)
	{
	case 0: result = rotate_shift(n, value); break;
	case 1:
		bit_test(n, value, m_ea >> 8);
		finish_page();
		return;
	case 2: result = value & ~(1 << n); break;
	default: result = value | (1 << n); break;
	}
	if (code != 6)
		reg8(code) = result;
	write_memory_byte(m_ea, result);
	finish_page();
}
