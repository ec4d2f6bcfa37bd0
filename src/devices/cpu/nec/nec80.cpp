// NEC V20/V30 8080 emulation mode: the 8080 registers live in the native
// register file (A in AL, BC in CW, DE in DW, HL in BW, SP in BP), data and
// stack in DS0, code in PS.  Every opcode value has an entry; ED leads to
// CALLN, RETEM and an undocumented call.

#include "nec.h"

#include <array>
#include <utility>

using nec = nec_common_device;

namespace {

// the byte registers by 8080 register number (6, M, is memory)
constexpr int reg8080[8] = { 3, 2, 5, 4, 7, 6, -1, 0 };   // CH CL DH DL BH BL - AL (byte indexes)

} // anonymous namespace

// The 8080's whole decoder stays one function on purpose: it is the opcode
// map, split by the fields hi/mid/lo of the opcode, and each of the 256
// instantiations keeps only its own opcode's branch of it.
// hot path: one instantiation runs per emulated 8080 instruction
template <int Op>
void nec_common_device::i_8080()
{
	// Operand number 6 means the memory byte at DS0:BW. The test has to come before the table
	// lookup here and in set, since entry 6 of reg8080 is -1 and no valid index.
	auto const get = [this] (int r) -> u8
	{
		if (r == 6)
			return read_mem_byte(segment_base(DS0) + m_regs.w[BW]);
		return m_regs.b[reg8080[r]];
	};
	auto const set = [this] (int r, u8 v)
	{
		if (r == 6)
			write_mem_byte(segment_base(DS0) + m_regs.w[BW], v);
		else
			m_regs.b[reg8080[r]] = v;
	};
	// Returns a reference so that LXI, INX, DCX and POP write straight into the register. Pair 3
	// is BP; PUSH and POP with mid = 6 mean A and the flags instead, and branch off before they
	// get here.
	auto const pair = [this] (int p) -> u16 & { static constexpr int words[4] = { CW, DW, BW, BP }; return m_regs.w[words[p]]; };
	// Uses m_sregs[DS0] and not segment_base(), so an active override moves data accesses but not
	// the 8080 stack.
	auto const push80 = [this] (u16 v) { m_regs.w[BP] -= 2; write_mem_word((u32(m_sregs[DS0]) << 4) + m_regs.w[BP], v); };
	auto const pop80 = [this] () -> u16 { u16 const v = read_mem_word((u32(m_sregs[DS0]) << 4) + m_regs.w[BP]); m_regs.w[BP] += 2; return v; };
	// The argument is the opcode's mid field, and even numbers test a flag clear where the odd one
	// after tests it set. 0xca has mid = 1, so it jumps when m_ZeroVal is 0, meaning the zero flag
	// is set.
	auto const condition = [this] (int cc) -> bool
	{
		switch (cc)
		{
		case 0: return m_ZeroVal != 0;
		case 1: return m_ZeroVal == 0;
		case 2: return m_CarryVal == 0;
		case 3: return m_CarryVal != 0;
		case 4: return !PF();
		case 5: return PF();
		case 6: return m_SignVal >= 0;
		default: return m_SignVal < 0;
		}
	};
	auto const flags80 = [this] () -> u8 { return u8(compose_psw() & 0xff); };

	// Splits the opcode into its octal digits. 0x86 is 10 000 110 in binary, so hi = 2, mid = 0
	// and lo = 6: add the memory byte to A.
	constexpr int hi = Op >> 6, mid = (Op >> 3) & 7, lo = Op & 7;
	int cost = 1;

	// 0x76 falls where a move from memory to memory would be, so it has to be caught before the hi
	// == 1 branch. The early return skips the cycle charge at the end.
	if constexpr (Op == 0x76)
	{
		i_halt();
		return;
	}
	else if constexpr (hi == 1)
	{
		// MOV r,s
		if constexpr (mid != lo)
			set(mid, get(lo));
	}
	else if constexpr (hi == 2)
	{
		u8 const s = get(lo);
		u8 &a = m_regs.b[AL];
		switch (mid)
		{
		case 0: a = u8(add_byte(a, s)); break;
		// The carry is added to the operand before the call, and the sum may reach 0x100. It must
		// stay wider than a byte: narrowed to u8, 0xff plus carry would become 0 and the carry out
		// would be lost.
		case 1: a = u8(add_byte(a, s + (CF() ? 1 : 0))); break;
		case 2: a = u8(sub_byte(a, s)); break;
		case 3: a = u8(sub_byte(a, s + (CF() ? 1 : 0))); break;
		case 4: a &= s; logic_byte(a); break;
		case 5: a ^= s; logic_byte(a); break;
		case 6: a |= s; logic_byte(a); break;
		// A compare runs the subtraction for its flags and drops the result.
		default: sub_byte(a, s); break;
		}
	}
	else if constexpr (hi == 0)
	{
		switch (lo)
		{
		case 0: break;   // NOP and its aliases
		case 1:
			if constexpr (mid & 1)
			{
				// DAD
				u32 const t = u32(m_regs.w[BW]) + pair(mid >> 1);
				// Bit 16 of the sum becomes the carry, and no other flag changes: 0x9000 + 0x8000
				// = 0x11000 leaves BW = 0x1000 with carry set.
				m_regs.w[BW] = u16(t);
				m_CarryVal = t & 0x10000;
			}
			else
				pair(mid >> 1) = fetch_word();
			break;
		case 2:
			switch (mid)
			{
			case 0: write_mem_byte(segment_base(DS0) + m_regs.w[CW], m_regs.b[AL]); break;
			case 1: m_regs.b[AL] = read_mem_byte(segment_base(DS0) + m_regs.w[CW]); break;
			case 2: write_mem_byte(segment_base(DS0) + m_regs.w[DW], m_regs.b[AL]); break;
			case 3: m_regs.b[AL] = read_mem_byte(segment_base(DS0) + m_regs.w[DW]); break;
			case 4: write_mem_word(segment_base(DS0) + fetch_word(), m_regs.w[BW]); break;
			case 5: m_regs.w[BW] = read_mem_word(segment_base(DS0) + fetch_word()); break;
			case 6: write_mem_byte(segment_base(DS0) + fetch_word(), m_regs.b[AL]); break;
			default: m_regs.b[AL] = read_mem_byte(segment_base(DS0) + fetch_word()); break;
			}
			break;
		case 3:
			if constexpr (mid & 1)
				pair(mid >> 1)--;
			else
				pair(mid >> 1)++;
			break;
		case 4: set(mid, inc_byte(get(mid))); break;
		case 5: set(mid, dec_byte(get(mid))); break;
		case 6: set(mid, fetch_byte()); break;
		default:
		{
			u8 &a = m_regs.b[AL];
			switch (mid)
			{
			// The carry is taken from the old value, so it must be set before a is rotated. 0x81
			// sets carry and becomes 0x03.
			case 0: m_CarryVal = a & 0x80; a = u8((a << 1) | (a >> 7)); break;
			case 1: m_CarryVal = a & 1; a = u8((a >> 1) | (a << 7)); break;
			case 2: { u32 const t = a * 2 + (CF() ? 1 : 0); a = u8(t); m_CarryVal = t & 0x100; break; }
			// The old carry enters as bit 8 and the shift brings it down to bit 7. With a = 0x01
			// and carry set, t is 0x101, a becomes 0x80 and carry stays set.
			case 3: { u32 const t = (CF() ? 0x100 : 0) + a; a = u8(t >> 1); m_CarryVal = t & 1; break; }
			case 4:
				// The low digit is adjusted first because its carry can push the high digit out of
				// range. 0x9b becomes 0xa1, which is above 0x9f, so 0x60 is added too: the result
				// is 0x01 with carry set.
				if (m_AuxVal || (a & 0x0f) > 9)
				{
					u32 const t = a + 6;
					a = u8(t);
					m_CarryVal |= t & 0x100;
					m_AuxVal = 1;
				}
				if (m_CarryVal || a > 0x9f)
				{
					a = u8(a + 0x60);
					m_CarryVal = 1;
				}
				set_szp_byte(a);
				break;
			case 5: a ^= 0xff; break;
			case 6: m_CarryVal = 1; break;
			default: m_CarryVal = m_CarryVal ? 0 : 1; break;
			}
			break;
		}
		}
	}
	else
	{
		switch (lo)
		{
		case 0:   // Rcc
			if (condition(mid))
			{
				m_ip = pop80();
				m_prefetch_reset = 1;
			}
			break;
		case 1:
			if constexpr (mid == 1 || mid == 3)
			{
				m_ip = pop80();
				m_prefetch_reset = 1;
			}
			else if constexpr (mid == 5)
			{
				m_ip = m_regs.w[BW];
				m_prefetch_reset = 1;
			}
			else if constexpr (mid == 7)
				m_regs.w[BP] = m_regs.w[BW];
			else if constexpr (mid == 6)
			{
				// Takes apart the word that PUSH PSW builds, with A in the high byte and the flags
				// in the low one. Zero and parity are stored as 0 when their bit is set, to suit
				// ZF() and PF(). Overflow keeps its state, as it is not taken from this word.
				u16 const w = pop80();
				m_regs.b[AL] = u8(w >> 8);
				m_CarryVal = w & 1;
				m_ParityVal = (w & 0x04) ? 0 : 1;
				m_AuxVal = w & 0x10;
				m_ZeroVal = (w & 0x40) ? 0 : 1;
				m_SignVal = (w & 0x80) ? -1 : 0;
				m_OverVal = m_OverVal ? 0x800 : 0;
				m_MF = (m_MF || m_native_lock) ? 1 : 0;
				cost = 0;
			}
			else
			{
				pair(mid >> 1) = pop80();
				cost = 0;
			}
			break;
		case 2:   // Jcc
		{
			// The target is fetched even when the jump is not taken, so that m_ip moves past its
			// two bytes.
			u16 const target = fetch_word();
			if (condition(mid))
			{
				m_ip = target;
				m_prefetch_reset = 1;
			}
			break;
		}
		case 3:
			switch (mid)
			{
			case 0: case 1: m_ip = fetch_word(); m_prefetch_reset = 1; break;
			case 2: port_write_8(fetch_byte(), m_regs.b[AL]); break;
			case 3: m_regs.b[AL] = port_read_8(fetch_byte()); break;
			// The pop and the push cancel out in BP, so the word on top of the stack is exchanged
			// in place.
			case 4: { u16 const t = pop80(); push80(m_regs.w[BW]); m_regs.w[BW] = t; break; }
			case 5: std::swap(m_regs.w[BW], m_regs.w[DW]); break;
			case 6: m_IF = 0; break;
			default: m_IF = 1; break;
			}
			break;
		case 4:   // Ccc
		{
			u16 const target = fetch_word();
			if (condition(mid))
			{
				// m_ip is already past the operand here, so it is the return address.
				push80(m_ip);
				m_ip = target;
				m_prefetch_reset = 1;
			}
			break;
		}
		case 5:
			if constexpr (mid == 5)
			{
				// ED: CALLN, RETEM, or a call
				u8 const b = fetch_byte();
				// The byte after ED is either a selector or the low half of a call target. A
				// target whose low byte is 0xed or 0xfd can therefore not be called this way.
				if (b == 0xed)
				{
					enter_interrupt(fetch_byte(), 0);
					return;
				}
				if (b == 0xfd)
				{
					// Must come before i_pop_psw(), which restores the flags word. IP and PS come
					// off the native stack at SS:SP through pop_word(), not off the 8080 stack in
					// BP.
					m_native_lock = 1;
					m_ip = pop_word();
					m_sregs[PS] = pop_word();
					i_pop_psw();
					m_prefetch_reset = 1;
					break;
				}
				u8 const h = fetch_byte();
				push80(m_ip);
				m_ip = u16((h << 8) | b);
				m_prefetch_reset = 1;
			}
			else if constexpr (mid & 1)
			{
				// CALL and its aliases DD, FD
				u16 const target = fetch_word();
				push80(m_ip);
				m_ip = target;
				m_prefetch_reset = 1;
			}
			else if constexpr (mid == 6)
			{
				push80(u16((m_regs.b[AL] << 8) | flags80()));
				cost = 0;
			}
			else
			{
				push80(pair(mid >> 1));
				cost = 0;
			}
			break;
		case 6:
		{
			u8 const s = fetch_byte();
			u8 &a = m_regs.b[AL];
			switch (mid)
			{
			case 0: a = u8(add_byte(a, s)); break;
			case 1: a = u8(add_byte(a, s + (CF() ? 1 : 0))); break;
			case 2: a = u8(sub_byte(a, s)); break;
			case 3: a = u8(sub_byte(a, s + (CF() ? 1 : 0))); break;
			case 4: a &= s; logic_byte(a); break;
			case 5: a ^= s; logic_byte(a); break;
			case 6: a |= s; logic_byte(a); break;
			default: sub_byte(a, s); break;
			}
			break;
		}
		default:   // RST
			push80(m_ip);
			// The restart number is the mid field, so 0xff (mid = 7) goes to 0x0038.
			m_ip = u16(mid * 8);
			m_prefetch_reset = 1;
			break;
		}
	}
	m_cycles_left -= cost;
}

template <std::size_t... I>
constexpr std::array<nec::handler, 256> nec_common_device::emulation_table_of(std::index_sequence<I...>)
{
	// The pack expands in index order, which places the handler for opcode n at entry n and
	// instantiates all 256.
	return { { &nec::i_8080<int(I)>... } };
}

std::array<nec::handler, 256> const nec_common_device::emulation_opcode_table = emulation_table_of(std::make_index_sequence<256>());
