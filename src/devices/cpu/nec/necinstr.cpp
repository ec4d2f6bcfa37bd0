// NEC V-series native instructions.  Each handler fetches its own operand
// bytes, charges its V20/V30/V33 cost and returns; the table at the end
// maps the 256 opcodes to them.

#include "nec.h"

#include "emucore.h"

namespace {

// the eight two-operand operations, by the opcode's bits 5-3 or the reg field
enum : int { OP_ADD = 0, OP_OR, OP_ADDC, OP_SUBC, OP_AND, OP_SUB, OP_XOR, OP_CMP };

// condition codes of the branches 70-7F
enum : int { C_V = 0, C_NV, C_C, C_NC, C_E, C_NE, C_NH, C_H, C_N, C_P, C_PE, C_PO, C_LT, C_GE, C_LE, C_GT };

// Packs three cycle counts into one word: V20 in bits 16-23, V30 in bits 8-15, V33 in bits 0-7, so
// T(24, 16, 7) is 0x181007. The fields are not masked, so a count above 255 would spill into its
// neighbour.
constexpr u32 T(u32 v20, u32 v30, u32 v33) { return (v20 << 16) | (v30 << 8) | v33; }
constexpr u32 ALL(u32 n) { return T(n, n, n); }

} // anonymous namespace

using nec = nec_common_device;


//**************************************************************************
//  00-3F: TWO-OPERAND OPERATIONS, SEGMENTS, ADJUSTS
//**************************************************************************

template <int Op>
u32 nec_common_device::alu_byte(u32 a, u32 b)
{
	// Op is fixed at compile time, so one case survives per instance. The helpers also update the
	// flags, which is why callers that throw the result away, such as compares, still have to make
	// the call.
	switch (Op)
	{
	case OP_ADD: return add_byte(a, b);
	case OP_OR: { u32 const r = (a | b) & 0xff; logic_byte(r); return r; }
	// The carry joins b before the call, so b = FF with carry set hands on 0x100. The sum has to
	// stay wider than a byte here; narrowed, it would become 0 and the carry would be lost.
	case OP_ADDC: return add_byte(a, b + (CF() ? 1 : 0));
	case OP_SUBC: return sub_byte(a, b + (CF() ? 1 : 0));
	case OP_AND: { u32 const r = a & b & 0xff; logic_byte(r); return r; }
	case OP_XOR: { u32 const r = (a ^ b) & 0xff; logic_byte(r); return r; }
	// OP_SUB and OP_CMP both land here, since they compute the same a - b. Whether the result is
	// kept is up to the caller: store in i_alu, the test against OP_CMP in i_group_imm.
	default: return sub_byte(a, b);
	}
}

template <int Op>
u32 nec_common_device::alu_word(u32 a, u32 b)
{
	switch (Op)
	{
	case OP_ADD: return add_word(a, b);
	case OP_OR: { u32 const r = (a | b) & 0xffff; logic_word(r); return r; }
	case OP_ADDC: return add_word(a, b + (CF() ? 1 : 0));
	case OP_SUBC: return sub_word(a, b + (CF() ? 1 : 0));
	case OP_AND: { u32 const r = a & b & 0xffff; logic_word(r); return r; }
	case OP_XOR: { u32 const r = (a ^ b) & 0xffff; logic_word(r); return r; }
	default: return sub_word(a, b);
	}
}

// Form is the opcode's low three bits. Forms 0 and 1 put the r/m operand first and write back to
// it, 2 and 3 put the register first, 4 and 5 use AL or AW with an immediate; odd forms work on
// words. Opcode 2B, for instance, is OP_SUB (5) in form 3.
template <int Op, int Form>
void nec_common_device::i_alu()
{
	// A compare keeps the flags and drops the result. The same constant picks its lower memory
	// cost, as no write cycle follows the read.
	constexpr bool store = Op != OP_CMP;
	if constexpr (Form == 0)
	{
		u8 const modrm = fetch_byte();
		u32 const r = alu_byte<Op>(read_rm_byte(modrm), reg_byte(modrm));
		// The write goes back to the operand the read has just located. Computing another
		// effective address in between would send the result elsewhere, and decoding the operand
		// twice would consume its displacement bytes twice.
		if constexpr (store)
			write_rm_byte(modrm, u8(r));
		clkm(modrm, ALL(2), store ? T(16, 16, 7) : T(11, 11, 6));
	}
	else if constexpr (Form == 1)
	{
		u8 const modrm = fetch_byte();
		u32 const r = alu_word<Op>(read_rm_word(modrm), reg_word(modrm));
		if constexpr (store)
			write_rm_word(modrm, u16(r));
		// clkw takes three costs: register operand, even address, odd address. ADD to a memory
		// word costs a V30 16 cycles when even and 24 when odd, while the V20 pays 24 for both.
		if constexpr (store)
			clkw(modrm, ALL(2), T(24, 16, 7), T(24, 24, 11));
		else
			clkw(modrm, ALL(2), T(15, 11, 6), T(15, 15, 8));
	}
	else if constexpr (Form == 2)
	{
		u8 const modrm = fetch_byte();
		u8 const b = read_rm_byte(modrm);
		// The register is the first operand in this form, the reverse of form 0. The order decides
		// the result and the borrow of OP_SUB, OP_SUBC and OP_CMP, so the arguments must not be
		// swapped.
		u32 const r = alu_byte<Op>(reg_byte(modrm), b);
		if constexpr (store)
			reg_byte(modrm) = u8(r);
		clkm(modrm, ALL(2), T(11, 11, 6));
	}
	else if constexpr (Form == 3)
	{
		u8 const modrm = fetch_byte();
		u16 const b = read_rm_word(modrm);
		u32 const r = alu_word<Op>(reg_word(modrm), b);
		if constexpr (store)
			reg_word(modrm) = u16(r);
		clkw(modrm, ALL(2), T(15, 11, 6), T(15, 15, 8));
	}
	else if constexpr (Form == 4)
	{
		u8 const b = fetch_byte();
		u32 const r = alu_byte<Op>(m_regs.b[AL], b);
		if constexpr (store)
			m_regs.b[AL] = u8(r);
		clk(T(4, 4, 2));
	}
	else
	{
		u16 const b = fetch_word();
		u32 const r = alu_word<Op>(m_regs.w[AW], b);
		if constexpr (store)
			m_regs.w[AW] = u16(r);
		clk(T(4, 4, 2));
	}
}

template <int Seg>
void nec_common_device::i_push_seg()
{
	push_word(m_sregs[Seg]);
	clk(T(12, 8, 3));
}

template <int Seg>
void nec_common_device::i_pop_seg()
{
	m_sregs[Seg] = pop_word();
	// A program that changes stacks loads SS and then SP. An interrupt taken between the two would
	// push its frame through the new segment with the old pointer, so it is held off after a load
	// of SS.
	if constexpr (Seg == SS)
		m_no_interrupt = 1;
	clk(T(12, 8, 5));
}

// the overriding segment holds for the instruction that follows, which the
// loop runs next within the same step
template <int Seg>
void nec_common_device::i_seg_prefix()
{
	// The prefix costs 2 cycles on each chip, so it skips the packed costs. The base is computed
	// now from the segment register's current value, and CHAIN_FETCH asks for another opcode byte
	// to be fetched within this step.
	m_cycles_left -= 2;
	m_override_active = 1;
	m_override_base = u32(m_sregs[Seg]) << 4;
	m_chain = CHAIN_FETCH;
}

void nec_common_device::i_adj4a()
{
	u8 al = m_regs.b[AL];
	// The low digit is corrected first because its carry can push the high digit out of range.
	// With AL = 9A the low nibble is 10, so 6 is added to give A0; that exceeds 9F, so 60 is added
	// too, leaving 00 with carry set.
	if (AF() || (al & 0x0f) > 9)
	{
		u16 const t = u16(al + 6);
		al = u8(t);
		m_AuxVal = 1;
		// Bit 8 catches a wrap of the byte: FA + 6 is 0x100, which leaves AL at 0. The second test
		// would then miss the high digit if the carry were not recorded here. The or keeps a carry
		// that was already set.
		m_CarryVal |= t & 0x100;
	}
	if (CF() || al > 0x9f)
	{
		al = u8(al + 0x60);
		m_CarryVal = 1;
	}
	m_regs.b[AL] = al;
	set_szp_byte(al);
	clk(T(3, 3, 2));
}

void nec_common_device::i_adj4s()
{
	u8 al = m_regs.b[AL];
	if (AF() || (al & 0x0f) > 9)
	{
		u16 const t = u16(al - 6);
		al = u8(t);
		m_AuxVal = 1;
		// Bit 8 is set when the subtraction goes below zero. AL = 03 with the auxiliary carry set
		// gives FFFD, so AL becomes FD and the carry makes the next step subtract 60, ending at
		// 9D.
		m_CarryVal |= t & 0x100;
	}
	if (CF() || al > 0x9f)
	{
		al = u8(al - 0x60);
		m_CarryVal = 1;
	}
	m_regs.b[AL] = al;
	set_szp_byte(al);
	clk(T(3, 3, 2));
}

void nec_common_device::i_adjba()
{
	if (AF() || (m_regs.b[AL] & 0x0f) > 9)
	{
		m_regs.b[AL] = u8(m_regs.b[AL] + 6);
		m_regs.b[AH] = u8(m_regs.b[AH] + ((m_regs.b[AL] > 0xf9) ? 2 : 1));
		m_AuxVal = m_CarryVal = 1;
	}
	else
		m_AuxVal = m_CarryVal = 0;
	// The high nibble goes in both paths, leaving one unpacked digit. AL = 0B becomes 11 after
	// adding 6, AH goes up by one and AL ends as 1, which reads as 11 in AH:AL.
	m_regs.b[AL] &= 0x0f;
	clk(T(7, 7, 4));
}

void nec_common_device::i_adjbs()
{
	if (AF() || (m_regs.b[AL] & 0x0f) > 9)
	{
		m_regs.b[AL] = u8(m_regs.b[AL] - 6);
		m_regs.b[AH] = u8(m_regs.b[AH] - ((m_regs.b[AL] >= 6) ? 1 : 2));
		m_AuxVal = m_CarryVal = 1;
	}
	else
		m_AuxVal = m_CarryVal = 0;
	// As in i_adjba, one digit is left whether or not a correction was made. For 5 - 7, AL is FE
	// with the auxiliary carry set: 6 less is F8, AH drops by one and AL ends as 8.
	m_regs.b[AL] &= 0x0f;
	clk(T(7, 7, 4));
}


//**************************************************************************
//  0F: THE NEC PAGE
//**************************************************************************

void nec_common_device::i_0f()
{
	u8 const code = fetch_byte();
	switch (code)
	{
	case 0x10: case 0x11: case 0x12: case 0x13: case 0x14: case 0x15: case 0x16: case 0x17:
	case 0x18: case 0x19: case 0x1a: case 0x1b: case 0x1c: case 0x1d: case 0x1e: case 0x1f:
	{
		// Bit 0 of the second opcode byte selects a word operand, bits 2-1 the operation and bit 3
		// an immediate bit number in place of CL.
		bool const word = code & 1;
		u8 const modrm = fetch_byte();
		u32 const x = word ? read_rm_word(modrm) : read_rm_byte(modrm);
		static constexpr u32 costs[16] = {
			T(3, 3, 4), T(3, 3, 4), T(5, 5, 4), T(5, 5, 4), T(4, 4, 4), T(4, 4, 4), T(4, 4, 4), T(4, 4, 4),
			T(4, 4, 4), T(4, 4, 4), T(6, 6, 4), T(6, 6, 4), T(5, 5, 4), T(5, 5, 4), T(5, 5, 4), T(5, 5, 4) };
		clk(costs[code & 0x0f]);
		// An immediate bit number comes after the operand's displacement in the instruction
		// stream, so it can be fetched only once read_rm has consumed those bytes.
		u8 const source = (code & 0x08) ? fetch_byte() : m_regs.b[CL];
		// The bit number wraps at the operand size instead of running off its end: 9 selects bit 1
		// of a byte but bit 9 of a word.
		int const bit = source & (word ? 0x0f : 0x07);
		u32 const mask = 1u << bit;
		switch ((code >> 1) & 3)
		{
		case 0:   // TEST1
			// m_ZeroVal works the other way round from the flag it stands for: 0 means zero. A
			// clear bit therefore stores 0 and a set bit stores 1.
			m_ZeroVal = (x & mask) ? 1 : 0;
			m_CarryVal = 0;
			m_OverVal = 0;
			return;
		case 1: if (word) write_rm_word(modrm, u16(x & ~mask)); else write_rm_byte(modrm, u8(x & ~mask)); return;
		case 2: if (word) write_rm_word(modrm, u16(x | mask)); else write_rm_byte(modrm, u8(x | mask)); return;
		default: if (word) write_rm_word(modrm, u16(x ^ mask)); else write_rm_byte(modrm, u8(x ^ mask)); return;
		}
	}

	case 0x20:   // ADD4S
	case 0x22:   // SUB4S
	case 0x26:   // CMP4S
	{
		if (m_override_active)
			logerror("%06x: Warning: seg_prefix defined for %s\n", linear_pc(), (code == 0x20) ? "add4s" : (code == 0x22) ? "sub4s" : "cmp4s");
		// CL counts digits, two to a byte, and an odd count is rounded up: 5 digits process 3
		// bytes, including the upper digit of the last one. The addition is done as int, so CL =
		// 255 gives 128. CL = 0 skips the loop.
		int const count = (m_regs.b[CL] + 1) >> 1;
		u32 const per_byte = (code == 0x26) ? T(19, 19, 14) : T(19, 19, 18);
		m_CarryVal = 0;
		// Starting from 0 means "zero so far". A non-zero result byte sets it to 1 and nothing in
		// the loop clears it again, so the flag covers the whole string and not just the last
		// byte.
		m_ZeroVal = 0;
		for (int i = 0; i < count; ++i)
		{
			clk(per_byte);
			// The source goes through segment_base while the destination is built from DS1
			// directly, so a prefix cannot move the destination. IX and IY are only read; the
			// offset i walks both strings from the low digits upwards.
			u32 const src = segment_base(DS0) + m_regs.w[IX] + i;
			u32 const dst = (u32(m_sregs[DS1]) << 4) + m_regs.w[IY] + i;
			if (code == 0x20)
			{
				u8 const s = read_mem_byte(src);
				u8 const d = read_mem_byte(dst);
				// Both bytes are turned from packed decimal into numbers and added along with the
				// carry of the previous byte. 47 + 85 makes 132, so the carry becomes 1 and the
				// remaining 32 is packed again as 0x32.
				int v = 10 * ((s >> 4) + (d >> 4)) + (s & 0x0f) + (d & 0x0f) + (m_CarryVal ? 1 : 0);
				m_CarryVal = (v > 99) ? 1 : 0;
				v %= 100;
				u8 const result = u8(((v / 10) << 4) | (v % 10));
				write_mem_byte(dst, result);
				if (result)
					m_ZeroVal = 1;
			}
			else
			{
				u8 const d = read_mem_byte(dst);
				u8 const s = read_mem_byte(src);
				int const dv = 10 * (d >> 4) + (d & 0x0f);
				int const sv = 10 * (s >> 4) + (s & 0x0f);
				int const carry = m_CarryVal ? 1 : 0;
				// The borrow is decided before subtracting, and adding 100 then brings the
				// difference back into two digits. 25 - 47 borrows and gives 78, stored as 0x78,
				// and the next byte pair subtracts the borrow.
				int const borrow = (dv < sv + carry) ? 1 : 0;
				int const r = dv - sv - carry + 100 * borrow;
				m_CarryVal = borrow;
				int const value = ((r / 10) << 4) | (r % 10);
				// CMP4S differs from SUB4S only in leaving the destination alone; the carry and
				// zero results are built the same way.
				if (code == 0x22)
					write_mem_byte(dst, u8(value));
				if (value)
					m_ZeroVal = 1;
			}
		}
		clk(T(7, 7, 2));
		return;
	}

	case 0x28:   // ROL4
	case 0x2a:   // ROR4
	{
		u8 const modrm = fetch_byte();
		u8 const x = read_rm_byte(modrm);
		u8 const al = m_regs.b[AL];
		if (code == 0x28)
		{
			// The three low digits move in a ring: AL's low digit enters the operand at the bottom
			// and the operand's top digit drops into AL. Operand 12 with AL = 34 gives 24 and AL =
			// 31; AL's high digit stays.
			write_rm_byte(modrm, u8((x << 4) | (al & 0x0f)));
			m_regs.b[AL] = u8((al & 0xf0) | (x >> 4));
			clkm(modrm, T(13, 13, 9), T(28, 28, 15));
		}
		else
		{
			// The ring turns the other way, with AL's low digit entering at the top. Operand 12
			// with AL = 34 gives 41 and AL = 32. Both results come from the copies in x and al, so
			// the order of the writes does not matter.
			write_rm_byte(modrm, u8(((al & 0x0f) << 4) | (x >> 4)));
			m_regs.b[AL] = u8((al & 0xf0) | (x & 0x0f));
			clkm(modrm, T(17, 17, 13), T(32, 32, 19));
		}
		return;
	}

	case 0x31:
		fetch_byte();
		logerror("%06x: Unimplemented bitfield INS\n", linear_pc());
		return;
	case 0x33:
		fetch_byte();
		logerror("%06x: Unimplemented bitfield EXT\n", linear_pc());
		return;

	case 0x39:   // INS r/m8, imm4
	{
		u8 const modrm = fetch_byte();
		int const offset = read_rm_byte(modrm) & 0x0f;
		// The immediate holds the length less one, so 0 to 15 stand for fields of 1 to 16 bits.
		int const length = (fetch_byte() & 0x0f) + 1;
		u32 const mask = (length == 16) ? 0xffff : ((1u << length) - 1);
		u32 const address = (u32(m_sregs[DS1]) << 4) + m_regs.w[IY];
		u16 const w = read_mem_word(address);
		// Only the field's own bits are replaced. The cast to u16 drops what reaches past bit 15,
		// and the block below puts those bits into the next word.
		write_mem_word(address, u16(((m_regs.w[AW] & mask) << offset) | (w & ~(mask << offset))));
		// A field that ends exactly at bit 15 enters this block as well. m2 is then 0, so the
		// second word is written back unchanged, but IY still moves on so that the next field
		// starts in a fresh word.
		if (offset + length > 15)
		{
			m_regs.w[IY] += 2;
			u32 const m2 = (1u << (offset + length - 16)) - 1;
			u32 const address2 = (u32(m_sregs[DS1]) << 4) + m_regs.w[IY];
			u16 const w2 = read_mem_word(address2);
			// With offset 12 and length 8, four bits went into bits 12-15 of the first word. Here
			// AW >> 4 supplies the other four and m2 = F limits them to bits 0-3 of the second
			// word.
			write_mem_word(address2, u16((w2 & ~m2) | ((m_regs.w[AW] >> (16 - offset)) & m2)));
		}
		// The operand gets the position just after the field, modulo 16, so that successive
		// inserts pack fields end to end. Offset 12 plus length 8 leaves 4, which fits the word IY
		// now points at.
		write_rm_byte(modrm, u8((offset + length) & 0x0f));
		clk((m_regs.w[IY] & 1) ? T(103, 103, 77) : T(103, 87, 69));
		return;
	}

	case 0x3b:   // EXT r/m8, imm4
	{
		u8 const modrm = fetch_byte();
		int const offset = read_rm_byte(modrm) & 0x0f;
		int const length = (fetch_byte() & 0x0f) + 1;
		u16 const w = read_mem_word(segment_base(DS0) + m_regs.w[IX]);
		// The shift puts the first bit of the field at bit 0. Bits above the field are still
		// present and are masked off at the end.
		m_regs.w[AW] = u16(w >> offset);
		u32 v = m_regs.w[AW];
		if (offset + length > 15)
		{
			m_regs.w[IX] += 2;
			u16 const w2 = read_mem_word(segment_base(DS0) + m_regs.w[IX]);
			// The second word supplies the upper part of the field. With offset 12 and length 8,
			// words A000 and 000B give 0A and B0, which combine to BA. At offset 0 the second word
			// lands wholly above bit 15 and is discarded.
			v = ((u32(w2) << (16 - offset)) | m_regs.w[AW]) & 0xffff;
		}
		m_regs.w[AW] = u16(v & ((length == 16) ? 0xffff : ((1u << length) - 1)));
		write_rm_byte(modrm, u8((offset + length) & 0x0f));
		clk((m_regs.w[IX] & 1) ? T(52, 52, 63) : T(52, 44, 62));
		return;
	}

	case 0xe0:   // BRKXA
	case 0xf0:   // RETXA
		if (is_v33())
		{
			u8 const vector = fetch_byte();
			enter_emulation_mode(vector);
			m_cycles_left -= 12;
			m_xa = (code == 0xe0) ? 1 : 0;
		}
		else
		{
			logerror("%06x: %sXA instruction is V33 exclusive\n", linear_pc(), (code == 0xe0) ? "BRK" : "RET");
			m_cycles_left -= 12;
		}
		return;

	case 0xff:   // BRKEM
		if (is_v33())
			logerror("%06x: BRKEM not supported on V33\n", linear_pc());
		else
			enter_emulation_mode(fetch_byte());
		m_cycles_left -= 50;
		return;

	default:
		logerror("%06x: Unknown V20 instruction\n", linear_pc());
		return;
	}
}


//**************************************************************************
//  40-6F: REGISTERS, STACK, MULTIPLY, PORT STRINGS
//**************************************************************************

template <int R>
void nec_common_device::i_inc_reg()
{
	m_regs.w[R] = inc_word(m_regs.w[R]);
	clk(ALL(2));
}

template <int R>
void nec_common_device::i_dec_reg()
{
	m_regs.w[R] = dec_word(m_regs.w[R]);
	clk(ALL(2));
}

template <int R>
void nec_common_device::i_push_reg()
{
	// PUSH SP stores the value after its own decrement
	push_word((R == SP) ? u16(m_regs.w[SP] - 2) : m_regs.w[R]);
	clk(T(12, 8, 3));
}

template <int R>
void nec_common_device::i_pop_reg()
{
	m_regs.w[R] = pop_word();
	clk(T(12, 8, 5));
}

void nec_common_device::i_push_r()
{
	// SP is saved before the first push because the frame holds the value from before the
	// instruction; each push_word below moves the register.
	u16 const sp = m_regs.w[SP];
	push_word(m_regs.w[AW]);
	push_word(m_regs.w[CW]);
	push_word(m_regs.w[DW]);
	push_word(m_regs.w[BW]);
	push_word(sp);
	push_word(m_regs.w[BP]);
	push_word(m_regs.w[IX]);
	push_word(m_regs.w[IY]);
	clk(T(67, 35, 20));
}

void nec_common_device::i_pop_r()
{
	m_regs.w[IY] = pop_word();
	m_regs.w[IX] = pop_word();
	m_regs.w[BP] = pop_word();
	// Registers come back in the reverse order of i_push_r. The saved SP is taken off the stack
	// but dropped, since loading it would move the stack under the pops that follow.
	pop_word();
	m_regs.w[BW] = pop_word();
	m_regs.w[DW] = pop_word();
	m_regs.w[CW] = pop_word();
	m_regs.w[AW] = pop_word();
	clk(T(75, 43, 22));
}

void nec_common_device::i_chkind()
{
	u8 const modrm = fetch_byte();
	u16 low;
	if (modrm >= 0xc0)
		low = rm_reg_word(modrm);
	else
	{
		compute_ea(modrm);
		low = read_mem_word(m_ea_address);
	}
	u16 const high = read_mem_word(second_word_address(m_ea_address));
	u16 const v = reg_word(modrm);
	if (v < low || v > high)
		enter_interrupt(5, 0);
	clk(ALL(20));
	logerror("%06x: bound %04x high %04x low %04x tmp\n", linear_pc(), high, low, v);
}

void nec_common_device::i_invalid()
{
	clk(ALL(10));
	log_at("Invalid Opcode\n");
}

void nec_common_device::i_push_imm16()
{
	u16 const data = fetch_word();
	push_word(data);
	clk((m_regs.w[SP] & 1) ? T(12, 12, 5) : T(12, 8, 5));
}

void nec_common_device::i_push_imm8()
{
	// The byte is sign-extended to a word before it is pushed, so FE goes onto the stack as FFFE.
	u16 const data = u16(s16(s8(fetch_byte())));
	push_word(data);
	clk((m_regs.w[SP] & 1) ? T(11, 11, 5) : T(11, 7, 3));
}

void nec_common_device::i_imul_imm16()
{
	u8 const modrm = fetch_byte();
	s32 const x = s16(read_rm_word(modrm));
	// The immediate lies behind the operand's displacement, so the operand has to be read first.
	// The product of two signed words fits in 32 bits, which lets the range check below see the
	// full value.
	s32 const p = x * s16(fetch_word());
	reg_word(modrm) = u16(p);
	// Both flags report that the signed product did not fit in the 16 bits kept. 300 * 200 is
	// 60000, so the register receives EA60 and both are set.
	m_CarryVal = m_OverVal = (p < -32768 || p > 32767) ? 1 : 0;
	clkm(modrm, ALL(38), ALL(47));
}

void nec_common_device::i_imul_imm8()
{
	u8 const modrm = fetch_byte();
	s32 const x = s16(read_rm_word(modrm));
	s32 const p = x * s8(fetch_byte());
	reg_word(modrm) = u16(p);
	m_CarryVal = m_OverVal = (p < -32768 || p > 32767) ? 1 : 0;
	clkm(modrm, ALL(31), ALL(39));
}


//**************************************************************************
//  STRINGS AND REPEATS
//**************************************************************************

// INMB, INMW, OUTMB, OUTMW
template <int Width, bool Out, bool Step>
void nec_common_device::i_string_port()
{
	// The step is the element size in bytes, negative when m_DF is set: plus or minus 1 for bytes,
	// 2 for words. Only the index register used by this direction moves, and CW is left to
	// i_repeat.
	int const step = (m_DF ? -1 : 1) * (Width / 8);
	if constexpr (!Out)
	{
		u32 const dst = (u32(m_sregs[DS1]) << 4) + m_regs.w[IY];
		if constexpr (Width == 8)
		{
			write_mem_byte(dst, port_read_8(m_regs.w[DW]));
			clk(ALL(8));
		}
		else
		{
			write_mem_word(dst, port_read_16(m_regs.w[DW]));
			clk(T(18, 10, 8));
		}
		m_regs.w[IY] += step;
	}
	else
	{
		u32 const src = segment_base(DS0) + m_regs.w[IX];
		if constexpr (Width == 8)
		{
			port_write_8(m_regs.w[DW], read_mem_byte(src));
			clk(ALL(8));
		}
		else
		{
			port_write_16(m_regs.w[DW], read_mem_word(src));
			clk(T(18, 10, 8));
		}
		m_regs.w[IX] += step;
	}
}

void nec_common_device::i_movbkb()
{
	// The source segment goes through segment_base and so can follow a prefix; the destination is
	// formed from DS1 itself and cannot. The other string handlers divide their operands in the
	// same way.
	write_mem_byte((u32(m_sregs[DS1]) << 4) + m_regs.w[IY], read_mem_byte(segment_base(DS0) + m_regs.w[IX]));
	m_regs.w[IY] += m_DF ? -1 : 1;
	m_regs.w[IX] += m_DF ? -1 : 1;
	clk(T(8, 8, 6));
}

void nec_common_device::i_movbkw()
{
	write_mem_word((u32(m_sregs[DS1]) << 4) + m_regs.w[IY], read_mem_word(segment_base(DS0) + m_regs.w[IX]));
	m_regs.w[IY] += m_DF ? -2 : 2;
	m_regs.w[IX] += m_DF ? -2 : 2;
	clk(T(16, 16, 10));
}

void nec_common_device::i_cmpbkb()
{
	u8 const d = read_mem_byte((u32(m_sregs[DS1]) << 4) + m_regs.w[IY]);
	u8 const s = read_mem_byte(segment_base(DS0) + m_regs.w[IX]);
	// Source minus destination, the reverse of the order in which they were read. The difference
	// is dropped and only the flags remain, for i_repeat or a later branch to test.
	sub_byte(s, d);
	m_regs.w[IX] += m_DF ? -1 : 1;
	m_regs.w[IY] += m_DF ? -1 : 1;
	clk(ALL(14));
}

void nec_common_device::i_cmpbkw()
{
	u16 const d = read_mem_word((u32(m_sregs[DS1]) << 4) + m_regs.w[IY]);
	u16 const s = read_mem_word(segment_base(DS0) + m_regs.w[IX]);
	sub_word(s, d);
	m_regs.w[IX] += m_DF ? -2 : 2;
	m_regs.w[IY] += m_DF ? -2 : 2;
	clk(ALL(14));
}

void nec_common_device::i_stmb()
{
	write_mem_byte((u32(m_sregs[DS1]) << 4) + m_regs.w[IY], m_regs.b[AL]);
	m_regs.w[IY] += m_DF ? -1 : 1;
	clk(T(4, 4, 3));
}

void nec_common_device::i_stmw()
{
	bool const odd = m_regs.w[IY] & 1;
	write_mem_word((u32(m_sregs[DS1]) << 4) + m_regs.w[IY], m_regs.w[AW]);
	m_regs.w[IY] += m_DF ? -2 : 2;
	clk(odd ? T(8, 8, 5) : T(8, 4, 3));
}

void nec_common_device::i_ldmb()
{
	m_regs.b[AL] = read_mem_byte(segment_base(DS0) + m_regs.w[IX]);
	m_regs.w[IX] += m_DF ? -1 : 1;
	clk(T(4, 4, 3));
}

void nec_common_device::i_ldmw()
{
	bool const odd = m_regs.w[IX] & 1;
	m_regs.w[AW] = read_mem_word(segment_base(DS0) + m_regs.w[IX]);
	m_regs.w[IX] += m_DF ? -2 : 2;
	clk(odd ? T(8, 8, 5) : T(8, 4, 3));
}

void nec_common_device::i_cmpmb()
{
	// The accumulator is the first operand, so a borrow means that AL is below the byte in memory.
	sub_byte(m_regs.b[AL], read_mem_byte((u32(m_sregs[DS1]) << 4) + m_regs.w[IY]));
	m_regs.w[IY] += m_DF ? -1 : 1;
	clk(T(4, 4, 3));
}

void nec_common_device::i_cmpmw()
{
	bool const odd = m_regs.w[IY] & 1;
	sub_word(m_regs.w[AW], read_mem_word((u32(m_sregs[DS1]) << 4) + m_regs.w[IY]));
	m_regs.w[IY] += m_DF ? -2 : 2;
	clk(odd ? T(8, 8, 5) : T(8, 4, 3));
}

// Runs one element of a string instruction, leaving CW alone. These cases must match the is_string
// test in i_repeat: the loop there ignores the return value, so an opcode accepted there but
// absent here would count CW down without doing anything.
bool nec_common_device::run_string_primitive(u8 op)
{
	switch (op)
	{
	case 0x6c: i_string_port<8, false, true>(); return true;
	case 0x6d: i_string_port<16, false, true>(); return true;
	case 0x6e: i_string_port<8, true, true>(); return true;
	case 0x6f: i_string_port<16, true, true>(); return true;
	case 0xa4: i_movbkb(); return true;
	case 0xa5: i_movbkw(); return true;
	case 0xa6: i_cmpbkb(); return true;
	case 0xa7: i_cmpbkw(); return true;
	case 0xaa: i_stmb(); return true;
	case 0xab: i_stmw(); return true;
	case 0xac: i_ldmb(); return true;
	case 0xad: i_ldmw(); return true;
	case 0xae: i_cmpmb(); return true;
	case 0xaf: i_cmpmw(); return true;
	default: return false;
	}
}

// REPE (F3), REPNE (F2), REPC (65), REPNC (64): the whole repetition runs
// in this one handler.  Before any other byte the prefix only logs, and the
// byte runs as the rest of the step.
template <int Kind>
void nec_common_device::i_repeat()
{
	static char const *const messages[4] = { "REPE invalid\n", "REPNE invalid\n", "REPC invalid\n", "REPNC invalid\n" };
	u8 op = fetch_byte();
	u16 n = m_regs.w[CW];
	if (op == 0x26 || op == 0x2e || op == 0x36 || op == 0x3e)
	{
		// Bits 4-3 of the prefix byte index this table: 26 gives 0 (DS1), 2E gives 1 (PS), 36
		// gives 2 (SS) and 3E gives 3 (DS0). One such prefix is accepted after the repeat.
		static constexpr int segs[4] = { DS1, PS, SS, DS0 };
		m_override_active = 1;
		m_override_base = u32(m_sregs[segs[(op >> 3) & 3]]) << 4;
		op = fetch_byte();
		m_cycles_left -= 2;
	}
	bool const is_string = (op >= 0x6c && op <= 0x6f) || (op >= 0xa4 && op <= 0xa7) || (op >= 0xaa && op <= 0xaf);
	if (!is_string)
	{
		log_at(messages[Kind]);
		// The byte has already been taken from the stream, so it is handed on with CHAIN_FETCHED,
		// unlike the CHAIN_FETCH of i_seg_prefix. Fetching again would skip it. An override set
		// above stays active for that instruction.
		m_chained_op = op;
		m_chain = CHAIN_FETCHED;
		return;
	}
	m_cycles_left -= 2;
	bool const compares = op == 0xa6 || op == 0xa7 || op == 0xae || op == 0xaf;
	// With CW = 0 nothing runs and the flags keep their values. The flag conditions are tested
	// only after an element, so what the flags held on entry cannot prevent the first one.
	while (n != 0)
	{
		run_string_primitive(op);
		// The count drops before the stop test, so the element that ended the loop is included.
		// REPNE CMPMB with CW = 5 and a match on the third byte leaves CW = 2, and the index is
		// already past the match.
		n--;
		bool stop = false;
		switch (Kind)
		{
		// The two zero conditions apply only to compares, as moves, stores and port transfers
		// produce no comparison to test. The two carry conditions below look at the carry after
		// whichever string operation ran.
		case 0: stop = compares && !ZF(); break;
		case 1: stop = compares && ZF(); break;
		case 2: stop = !CF(); break;
		default: stop = CF(); break;
		}
		if (stop)
			break;
	}
	m_regs.w[CW] = n;
	m_override_active = 0;
}


//**************************************************************************
//  70-9F: BRANCHES, GROUPS, MOVES
//**************************************************************************

template <int Cond>
void nec_common_device::i_jcc()
{
	s8 const disp = s8(fetch_byte());
	m_prefetch_reset = 1;
	bool taken;
	switch (Cond)
	{
	case C_V: taken = OF(); break;
	case C_NV: taken = !OF(); break;
	case C_C: taken = CF(); break;
	case C_NC: taken = !CF(); break;
	case C_E: taken = ZF(); break;
	case C_NE: taken = !ZF(); break;
	case C_NH: taken = CF() || ZF(); break;
	case C_H: taken = !CF() && !ZF(); break;
	case C_N: taken = SF(); break;
	case C_P: taken = !SF(); break;
	case C_PE: taken = PF(); break;
	case C_PO: taken = !PF(); break;
	// Signed order needs sign and overflow together. Comparing 80 with 01 gives 7F with the sign
	// clear but overflow set; they differ, so -128 counts as less than 1. The unsigned conditions
	// C_NH and C_H use carry and zero instead.
	case C_LT: taken = SF() != OF(); break;
	case C_GE: taken = SF() == OF(); break;
	case C_LE: taken = ZF() || (SF() != OF()); break;
	default: taken = !ZF() && (SF() == OF()); break;
	}
	if (taken)
	{
		// The displacement counts from the end of the instruction, where m_ip stands after the
		// fetches. At 0100 with displacement FE, m_ip is 0102 and the branch returns to 0100. The
		// cast wraps the target within the segment.
		m_ip = u16(m_ip + disp);
		clk(T(10, 10, 3));
	}
	else
		clk(T(4, 4, 3));
}

// 80-83: the eight operations with an immediate
template <int Width, bool Sext>
void nec_common_device::i_group_imm()
{
	u8 const modrm = fetch_byte();
	int const op = (modrm >> 3) & 7;
	if constexpr (Width == 8)
	{
		u32 const a = read_rm_byte(modrm);
		// The immediate follows any displacement, so this fetch must stay behind read_rm_byte; the
		// other way round, it would take a displacement byte as the operand.
		u32 const b = fetch_byte();
		u32 r;
		// The operation is known only at run time here, so the switch picks the matching template
		// instance. The reg field uses the same numbering as the OP_ constants, and their values
		// must not be rearranged.
		switch (op)
		{
		case OP_ADD: r = alu_byte<OP_ADD>(a, b); break;
		case OP_OR: r = alu_byte<OP_OR>(a, b); break;
		case OP_ADDC: r = alu_byte<OP_ADDC>(a, b); break;
		case OP_SUBC: r = alu_byte<OP_SUBC>(a, b); break;
		case OP_AND: r = alu_byte<OP_AND>(a, b); break;
		case OP_SUB: r = alu_byte<OP_SUB>(a, b); break;
		case OP_XOR: r = alu_byte<OP_XOR>(a, b); break;
		default: r = alu_byte<OP_CMP>(a, b); break;
		}
		if (op != OP_CMP)
			write_rm_byte(modrm, u8(r));
		clkm(modrm, T(4, 4, 2), (op == OP_CMP) ? T(13, 13, 6) : T(18, 18, 7));
	}
	else
	{
		u32 const a = read_rm_word(modrm);
		// The short form extends its byte by sign, so FF becomes FFFF and adding it subtracts 1.
		// One immediate byte is consumed in that case and two otherwise.
		u32 const b = Sext ? u16(s16(s8(fetch_byte()))) : fetch_word();
		u32 r;
		switch (op)
		{
		case OP_ADD: r = alu_word<OP_ADD>(a, b); break;
		case OP_OR: r = alu_word<OP_OR>(a, b); break;
		case OP_ADDC: r = alu_word<OP_ADDC>(a, b); break;
		case OP_SUBC: r = alu_word<OP_SUBC>(a, b); break;
		case OP_AND: r = alu_word<OP_AND>(a, b); break;
		case OP_SUB: r = alu_word<OP_SUB>(a, b); break;
		case OP_XOR: r = alu_word<OP_XOR>(a, b); break;
		default: r = alu_word<OP_CMP>(a, b); break;
		}
		if (op != OP_CMP)
			write_rm_word(modrm, u16(r));
		if (op == OP_CMP)
			clkw(modrm, T(4, 4, 2), T(17, 13, 6), T(17, 17, 8));
		else
			clkw(modrm, T(4, 4, 2), T(26, 18, 7), T(26, 26, 11));
	}
}

template <int Width>
void nec_common_device::i_test_rm()
{
	u8 const modrm = fetch_byte();
	if constexpr (Width == 8)
	{
		logic_byte(read_rm_byte(modrm) & reg_byte(modrm));
		clkm(modrm, ALL(2), T(10, 10, 6));
	}
	else
	{
		logic_word(read_rm_word(modrm) & reg_word(modrm));
		clkw(modrm, ALL(2), T(14, 10, 6), T(14, 14, 8));
	}
}

template <int Width>
void nec_common_device::i_xch_rm()
{
	u8 const modrm = fetch_byte();
	if constexpr (Width == 8)
	{
		// Both values are taken before either is replaced. The memory address is also settled by
		// this read, so exchanging a register with a word that it addresses itself still writes to
		// the old location.
		u8 const m = read_rm_byte(modrm);
		u8 const r = reg_byte(modrm);
		reg_byte(modrm) = m;
		write_rm_byte(modrm, r);
		clkm(modrm, ALL(3), T(16, 18, 8));
	}
	else
	{
		u16 const m = read_rm_word(modrm);
		u16 const r = reg_word(modrm);
		reg_word(modrm) = m;
		write_rm_word(modrm, r);
		clkw(modrm, ALL(3), T(24, 16, 8), T(24, 24, 12));
	}
}

// 88-8B
template <int Width, bool ToRm>
void nec_common_device::i_mov_rm()
{
	u8 const modrm = fetch_byte();
	if constexpr (ToRm)
	{
		// No read comes before the write here, so the address has to be computed explicitly. Forms
		// from C0 upwards name a register and have no address.
		if (modrm < 0xc0)
			compute_ea(modrm);
		if constexpr (Width == 8)
		{
			write_rm_byte(modrm, reg_byte(modrm));
			clkm(modrm, ALL(2), T(9, 9, 3));
		}
		else
		{
			write_rm_word(modrm, reg_word(modrm));
			clkw(modrm, ALL(2), T(13, 9, 3), T(13, 13, 5));
		}
	}
	else
	{
		if constexpr (Width == 8)
		{
			reg_byte(modrm) = read_rm_byte(modrm);
			clkm(modrm, ALL(2), T(11, 11, 5));
		}
		else
		{
			reg_word(modrm) = read_rm_word(modrm);
			clkw(modrm, ALL(2), T(15, 11, 5), T(15, 15, 7));
		}
	}
}

void nec_common_device::i_mov_rm_sreg()
{
	u8 const modrm = fetch_byte();
	int const seg = (modrm >> 3) & 7;
	if (seg >= 4)
	{
		log_at("MOV Sreg - Invalid register\n");
		return;
	}
	// As in i_mov_rm, a plain store has to compute the address itself before write_rm_word can use
	// it.
	if (modrm < 0xc0)
		compute_ea(modrm);
	// The reg field indexes m_sregs directly, so the array must keep the order of the instruction
	// encoding: DS1, PS, SS, DS0.
	write_rm_word(modrm, m_sregs[seg]);
	clkw(modrm, ALL(2), T(14, 10, 3), T(14, 14, 5));
}

void nec_common_device::i_ldea()
{
	u8 const modrm = fetch_byte();
	if (modrm >= 0xc0)
		logerror("LDEA invalid mode %Xh\n", modrm);
	else
	{
		compute_ea(modrm);
		// Only the offset is taken: the segment plays no part and memory is not read.
		reg_word(modrm) = m_ea_offset;
	}
	clk(T(4, 4, 2));
}

void nec_common_device::i_mov_sreg_rm()
{
	u8 const modrm = fetch_byte();
	u16 const v = read_rm_word(modrm);
	clkw(modrm, ALL(2), T(15, 11, 5), T(15, 15, 7));
	int const seg = (modrm >> 3) & 7;
	if (seg < 4)
		m_sregs[seg] = v;
	else
		log_at("MOV Sreg - Invalid register\n");
	// Interrupts are held off whichever segment register was named, not just for SS as in
	// i_pop_seg. This keeps a load of SS and the load of SP after it together.
	m_no_interrupt = 1;
}

void nec_common_device::i_pop_rm()
{
	u8 const modrm = fetch_byte();
	u16 const v = pop_word();
	if (modrm < 0xc0)
		compute_ea(modrm);
	write_rm_word(modrm, v);
	clk(ALL(21));
}

template <int R>
void nec_common_device::i_xch_aw()
{
	std::swap(m_regs.w[AW], m_regs.w[R]);
	clk(ALL(3));
}

void nec_common_device::i_nop()
{
	clk(ALL(3));
}

void nec_common_device::i_cvtbw()
{
	// Copies the sign of AL through AH, so 80 becomes FF80 and 7F becomes 007F. i_cvtwl does the
	// same from AW into DW.
	m_regs.b[AH] = (m_regs.b[AL] & 0x80) ? 0xff : 0x00;
	clk(ALL(2));
}

void nec_common_device::i_cvtwl()
{
	m_regs.w[DW] = (m_regs.w[AW] & 0x8000) ? 0xffff : 0x0000;
	clk(ALL(4));
}

void nec_common_device::i_call_far()
{
	u16 const offset = fetch_word();
	u16 const segment = fetch_word();
	// Both operand words are fetched by now, so m_ip is the address of the next instruction. The
	// segment is pushed first and the offset last, which is the order in which i_retf takes them
	// off again.
	push_word(m_sregs[PS]);
	push_word(m_ip);
	m_sregs[PS] = segment;
	m_ip = offset;
	m_prefetch_reset = 1;
	clk((m_regs.w[SP] & 1) ? T(29, 29, 13) : T(29, 21, 9));
}

void nec_common_device::i_poll()
{
	// Stepping back over the one-byte opcode makes POLL run again. It repeats at 5 cycles a turn
	// until m_poll_state is set, and other events can be handled between the turns.
	if (!m_poll_state)
		m_ip--;
	clk(ALL(5));
}

void nec_common_device::i_push_psw()
{
	push_word(compose_psw());
	clk(T(12, 8, 3));
}

void nec_common_device::i_pop_psw()
{
	expand_psw(pop_word());
	clk(T(12, 8, 5));
	if (m_TF)
		trap_after_next();
}

void nec_common_device::i_mov_psw_ah()
{
	// Only the low flag byte comes from AH, and D5 selects its sign, zero, auxiliary carry, parity
	// and carry bits. The high byte is put back as it was, so overflow, direction and interrupt
	// enable do not change.
	expand_psw(u16((compose_psw() & 0xff00) | (m_regs.b[AH] & 0xd5)));
	clk(T(3, 3, 2));
}

void nec_common_device::i_mov_ah_psw()
{
	// The inverse of i_mov_psw_ah. Bit 1 reads as 1, and bits 3 and 5 read as 0.
	m_regs.b[AH] = u8((SF() ? 0x80 : 0) | (ZF() ? 0x40 : 0) | (AF() ? 0x10 : 0) | (PF() ? 0x04 : 0) | 0x02 | (CF() ? 0x01 : 0));
	clk(T(3, 3, 2));
}


//**************************************************************************
//  A0-BF: DIRECT MOVES, STRINGS, IMMEDIATES
//**************************************************************************

template <int Width, bool Store>
void nec_common_device::i_mov_direct()
{
	u16 const disp = fetch_word();
	u32 const address = segment_base(DS0) + disp;
	// The segment base is a multiple of 16, so the displacement alone tells whether the address is
	// odd.
	bool const odd = disp & 1;
	if constexpr (Width == 8 && !Store)
	{
		m_regs.b[AL] = read_mem_byte(address);
		clk(T(10, 10, 5));
	}
	else if constexpr (Width == 16 && !Store)
	{
		m_regs.w[AW] = read_mem_word(address);
		clk(odd ? T(14, 14, 7) : T(14, 10, 5));
	}
	else if constexpr (Width == 8)
	{
		write_mem_byte(address, m_regs.b[AL]);
		clk(T(9, 9, 3));
	}
	else
	{
		write_mem_word(address, m_regs.w[AW]);
		clk(odd ? T(13, 13, 5) : T(13, 9, 3));
	}
}

template <int Width>
void nec_common_device::i_test_acc_imm()
{
	if constexpr (Width == 8)
		logic_byte(m_regs.b[AL] & fetch_byte());
	else
		logic_word(m_regs.w[AW] & fetch_word());
	clk(T(4, 4, 2));
}

template <int R>
void nec_common_device::i_mov_reg8_imm()
{
	// Byte registers are numbered differently in the opcode than in m_regs.b, so the number goes
	// through s_byte_index. Word registers are used as encoded.
	m_regs.b[s_byte_index[R]] = fetch_byte();
	clk(T(4, 4, 2));
}

template <int R>
void nec_common_device::i_mov_reg16_imm()
{
	m_regs.w[R] = fetch_word();
	clk(T(4, 4, 2));
}


//**************************************************************************
//  SHIFTS AND ROTATES
//**************************************************************************

// Count 0: by one (D0, D1); 1: by CL (D2, D3); 2: by an immediate (C0, C1)
template <int Width, int Count>
void nec_common_device::i_shift()
{
	u8 const opcode = (Width == 8) ? ((Count == 0) ? 0xd0 : (Count == 1) ? 0xd2 : 0xc0) : ((Count == 0) ? 0xd1 : (Count == 1) ? 0xd3 : 0xc1);
	u8 const modrm = fetch_byte();
	u32 const x = (Width == 8) ? read_rm_byte(modrm) : read_rm_word(modrm);
	// The count is used as given, up to 255, without being cut to the operand size. An immediate
	// count comes after the displacement, hence after the operand has been read.
	u32 const n = (Count == 0) ? 1 : (Count == 1) ? m_regs.b[CL] : fetch_byte();
	if constexpr (Count == 0)
		clkm(modrm, T(6, 6, 2), (Width == 8) ? T(16, 16, 7) : T(24, 16, 7));
	else
		clkm(modrm, T(7, 7, 2), (Width == 8) ? T(19, 19, 6) : T(27, 19, 6));
	// A count of zero changes neither the operand nor the flags, but the base cost has been
	// charged by this point.
	if (Count != 0 && n == 0)
		return;

	int const op = (modrm >> 3) & 7;
	if (op == 6)
	{
		logerror("%06x: Undefined opcode 0x%02x 0x30 (SHLA)\n", linear_pc(), opcode);
		return;
	}

	constexpr u32 msb = (Width == 8) ? 0x80 : 0x8000;
	constexpr u32 mask = (Width == 8) ? 0xff : 0xffff;
	u32 r = x;
	// The rotates through carry shift this value in on their first turn, so it has to start from
	// the current flag. The other operations overwrite it.
	u32 carry = CF() ? 1 : 0;
	for (u32 i = 0; i < n; ++i)
	{
		switch (op)
		{
		// Cases 0 and 1 feed the bit that leaves straight back in at the other end, as well as
		// into the carry. A byte of 81 rotated left becomes 03 with carry set.
		case 0: carry = (r & msb) ? 1 : 0; r = ((r << 1) | carry) & mask; break;
		case 1: carry = r & 1; r = (r >> 1) | (carry ? msb : 0); break;
		// Here the old carry goes in and the leaving bit takes its place, so the operand and the
		// carry turn as one 9-bit or 17-bit ring. 80 with carry set becomes 01 with carry set.
		case 2: { u32 const out = (r & msb) ? 1 : 0; r = ((r << 1) | carry) & mask; carry = out; break; }
		case 3: { u32 const out = r & 1; r = (r >> 1) | (carry ? msb : 0); carry = out; break; }
		case 4: carry = (r & msb) ? 1 : 0; r = (r << 1) & mask; break;
		case 5: carry = r & 1; r >>= 1; break;
		// The arithmetic right shift puts the sign bit back on each turn, so 84 becomes C2 and
		// then E1.
		default: carry = r & 1; r = (r >> 1) | (r & msb); break;
		}
	}
	m_CarryVal = carry;
	// Rotates, operations 0 to 3, leave sign, zero and parity as they were; only the shifts derive
	// them from the result.
	if (op >= 4)
	{
		if (Width == 8)
			set_szp_byte(r);
		else
			set_szp_word(r);
	}
	if constexpr (Count == 0)
	{
		// For a shift by one, overflow means that the top bit changed: 40 shifted left gives 80
		// and sets it. The arithmetic right shift preserves the sign, so it stores 0. The counted
		// forms do not touch m_OverVal.
		m_OverVal = (op == 7) ? 0 : ((r ^ x) & msb);
		if (op >= 4)
			m_cycles_left -= 1;
	}
	else
		m_cycles_left -= n;
	if (Width == 8)
		write_rm_byte(modrm, u8(r));
	else
		write_rm_word(modrm, u16(r));
}


//**************************************************************************
//  C0-DF: RETURNS, POINTER LOADS, FRAMES, BREAKS, CONVERSIONS
//**************************************************************************

void nec_common_device::i_ret_imm()
{
	// The count is fetched before the pop, because fetching reads at m_ip and the pop replaces it.
	// SP skips the caller's arguments only after the return address is off the stack.
	u16 const count = fetch_word();
	m_ip = pop_word();
	m_regs.w[SP] += count;
	m_prefetch_reset = 1;
	clk(T(24, 24, 10));
}

void nec_common_device::i_ret()
{
	m_ip = pop_word();
	m_prefetch_reset = 1;
	clk(T(19, 19, 10));
}

template <int Seg>
void nec_common_device::i_mov_pointer()
{
	u8 const modrm = fetch_byte();
	if (modrm >= 0xc0)
		reg_word(modrm) = rm_reg_word(modrm);
	else
	{
		// The offset is the first word of the pointer and the segment the second. The address is
		// kept in m_ea_address, so the second read still works when the register just loaded was
		// part of the address.
		compute_ea(modrm);
		reg_word(modrm) = read_mem_word(m_ea_address);
	}
	m_sregs[Seg] = read_mem_word(second_word_address(m_ea_address));
	clk((m_ea_address & 1) ? T(26, 26, 14) : T(26, 18, 10));
}

template <int Width>
void nec_common_device::i_mov_rm_imm()
{
	u8 const modrm = fetch_byte();
	// The address is computed before the immediate is fetched, since the displacement comes first
	// in the stream.
	if (modrm < 0xc0)
		compute_ea(modrm);
	if constexpr (Width == 8)
		write_rm_byte(modrm, fetch_byte());
	else
		write_rm_word(modrm, fetch_word());
	clkm(modrm, ALL(4), (Width == 8) ? ALL(11) : ALL(15));
}

void nec_common_device::i_prepare()
{
	u16 const size = fetch_word();
	clk(ALL(23));
	u8 const level = fetch_byte();
	// With level 0 this saves BP, makes it the frame base and reserves size bytes. From SP = 1000
	// and size 10, the old BP goes to 0FFE, BP becomes 0FFE and SP ends at 0FEE.
	push_word(m_regs.w[BP]);
	m_regs.w[BP] = m_regs.w[SP];
	m_regs.w[SP] -= size;
	for (int i = 1; i < level; ++i)
	{
		m_regs.w[SP] -= 2;
		u16 const word = read_mem_word(segment_base(SS) + m_regs.w[BP] - 2 * i);
		write_mem_word((u32(m_sregs[SS]) << 4) + m_regs.w[SP], word);
		clk(ALL(16));
	}
	if (level)
	{
		m_regs.w[SP] -= 2;
		write_mem_word((u32(m_sregs[SS]) << 4) + m_regs.w[SP], m_regs.w[BP]);
	}
}

void nec_common_device::i_dispose()
{
	u16 const bp = m_regs.w[BP];
	// SP is taken from BP and not from its current value, so locals and unbalanced pushes vanish
	// whatever their size. With BP = 0FFE, SP becomes 1000 and the caller's BP is read from 0FFE.
	m_regs.w[SP] = u16(bp + 2);
	m_regs.w[BP] = read_mem_word((u32(m_sregs[SS]) << 4) + bp);
	clk(ALL(8));
}

void nec_common_device::i_retf_imm()
{
	u16 const count = fetch_word();
	m_ip = pop_word();
	m_sregs[PS] = pop_word();
	m_regs.w[SP] += count;
	m_prefetch_reset = 1;
	clk(T(32, 32, 16));
}

void nec_common_device::i_retf()
{
	m_ip = pop_word();
	m_sregs[PS] = pop_word();
	m_prefetch_reset = 1;
	clk(T(29, 29, 16));
}

void nec_common_device::i_brk3()
{
	enter_interrupt(3, 0);
	clk(T(50, 50, 24));
}

void nec_common_device::i_brk()
{
	// The vector is fetched before the interrupt is entered, because m_ip must already be past it
	// when the return address is saved.
	u8 const vector = fetch_byte();
	enter_interrupt(vector, 0);
	clk(T(50, 50, 24));
}

void nec_common_device::i_brkv()
{
	if (OF())
	{
		enter_interrupt(4, 0);
		clk(T(52, 52, 26));
	}
	else
		clk(ALL(3));
}

void nec_common_device::i_reti()
{
	m_ip = pop_word();
	m_sregs[PS] = pop_word();
	// The flags are the last of the three words to come off. Sharing i_pop_psw keeps its trap
	// handling on this path too, and its cycles are charged in addition to those below.
	i_pop_psw();
	m_prefetch_reset = 1;
	clk(T(39, 39, 19));
}

void nec_common_device::i_cvtbd()
{
	fetch_byte();   // the base byte: always 10
	u8 const al = m_regs.b[AL];
	// Splits AL into two decimal digits, the tens in AH: 4F is 79, so AH = 7 and AL = 9. The
	// divisor is fixed, so the fetch above serves only to step over the byte.
	m_regs.b[AH] = al / 10;
	m_regs.b[AL] = al % 10;
	set_szp_word(m_regs.w[AW]);
	clk(T(15, 15, 12));
}

void nec_common_device::i_cvtdb()
{
	fetch_byte();
	// Joins the two digits again: AH = 7 and AL = 9 give 79, or 4F. The sum is cut to a byte.
	m_regs.b[AL] = u8(m_regs.b[AL] + m_regs.b[AH] * 10);
	m_regs.b[AH] = 0;
	set_szp_byte(m_regs.b[AL]);
	clk(T(7, 7, 8));
}

void nec_common_device::i_setalc()
{
	m_regs.b[AL] = CF() ? 0xff : 0x00;
	clk(ALL(3));
	log_at("Undefined opcode (SETALC)\n");
}

void nec_common_device::i_trans()
{
	// The cast keeps the table offset within the segment: BW = FFF0 with AL = 20 reads offset 0010
	// and does not run on past the segment's end.
	m_regs.b[AL] = read_mem_byte(segment_base(DS0) + u16(m_regs.w[BW] + m_regs.b[AL]));
	clk(T(9, 9, 5));
}

void nec_common_device::i_escape()
{
	u8 const modrm = fetch_byte();
	if (modrm < 0xc0)
	{
		// The operand is decoded even though no coprocessor acts on it. That consumes its
		// displacement, so the next fetch starts at the following instruction; the byte read is
		// discarded.
		compute_ea(modrm);
		read_mem_byte(m_ea_address);
	}
	clk(ALL(2));
	logerror("%06x: Unimplemented floating point control %04x\n", linear_pc(), modrm);
}


//**************************************************************************
//  E0-FF: COUNTED BRANCHES, PORTS, TRANSFERS, CONTROL, GROUPS
//**************************************************************************

// DBNZNE, DBNZE, DBNZ, BCWZ
template <int Kind>
void nec_common_device::i_loop()
{
	s8 const disp = s8(fetch_byte());
	bool taken;
	// BCWZ tests CW without changing it, so it can guard a loop against a count of zero.
	if constexpr (Kind == 3)
		taken = m_regs.w[CW] == 0;
	else
	{
		m_regs.w[CW]--;
		// CW is decremented first, so entering with 0 wraps to FFFF and the loop runs 65536 times.
		// Kind 0 also needs the zero condition clear and kind 1 needs it set; kind 2 ignores it.
		// The decrement does not touch the flags.
		taken = m_regs.w[CW] != 0 && (Kind == 2 || (Kind == 1) == ZF());
	}
	if (taken)
	{
		m_ip = u16(m_ip + disp);
		clk((Kind >= 2) ? T(13, 13, 6) : T(14, 14, 6));
	}
	else
		clk(T(5, 5, 3));
}

template <int Width, bool Out, bool Dw>
void nec_common_device::i_port()
{
	// The immediate form reaches ports 0 to FF only; the DW form covers all 65536.
	u16 const port = Dw ? m_regs.w[DW] : fetch_byte();
	bool const odd = port & 1;
	if constexpr (!Out && Width == 8)
	{
		m_regs.b[AL] = port_read_8(port);
		clk(Dw ? T(8, 8, 5) : T(9, 9, 5));
	}
	else if constexpr (!Out)
	{
		m_regs.w[AW] = port_read_16(port);
		if (Dw)
			clk(odd ? T(12, 12, 7) : T(12, 8, 5));
		else
			clk(odd ? T(13, 13, 7) : T(13, 9, 5));
	}
	else if constexpr (Width == 8)
	{
		port_write_8(port, m_regs.b[AL]);
		clk(T(8, 8, 3));
	}
	else
	{
		port_write_16(port, m_regs.w[AW]);
		clk(odd ? T(12, 12, 5) : T(12, 8, 3));
	}
}

void nec_common_device::i_call_near()
{
	u16 const disp = fetch_word();
	// The push comes after the displacement fetch, so it stores the address of the next
	// instruction. The displacement is unsigned but the sum wraps at 64K: from 0103, FFFD leads to
	// 0100.
	push_word(m_ip);
	m_ip = u16(m_ip + disp);
	m_prefetch_reset = 1;
	clk(ALL(24));
}

void nec_common_device::i_br_near()
{
	u16 const disp = fetch_word();
	m_ip = u16(m_ip + disp);
	m_prefetch_reset = 1;
	clk(ALL(15));
}

void nec_common_device::i_br_far()
{
	u16 const offset = fetch_word();
	u16 const segment = fetch_word();
	// Both words have to be in hand before m_ip and PS change, as the fetches depend on them.
	m_ip = offset;
	m_sregs[PS] = segment;
	m_prefetch_reset = 1;
	clk(ALL(27));
}

void nec_common_device::i_br_short()
{
	s8 const disp = s8(fetch_byte());
	m_ip = u16(m_ip + disp);
	clk(ALL(12));
}

void nec_common_device::i_buslock()
{
	log_at("Warning - BUSLOCK\n");
	clk(ALL(2));
	// The locked instruction runs as a step of its own, so interrupts are held off to keep the
	// prefix and that instruction together.
	m_no_interrupt = 1;
}

void nec_common_device::i_halt()
{
	log_at("HALT\n");
	m_halted = 1;
	// The rest of the time slice is given up, as a halted processor has nothing to run in it.
	m_cycles_left = 0;
}

// m_CarryVal can hold values other than 1, such as the 0x100 from i_adj4a. Inverting goes through
// CF() for that reason; flipping bit 0 would leave such a carry set.
void nec_common_device::i_not1_cy() { m_CarryVal = !CF(); clk(ALL(2)); }
void nec_common_device::i_clr1_cy() { m_CarryVal = 0; clk(ALL(2)); }
void nec_common_device::i_set1_cy() { m_CarryVal = 1; clk(ALL(2)); }
void nec_common_device::i_di() { m_IF = 0; clk(ALL(2)); }
void nec_common_device::i_ei() { m_IF = 1; clk(ALL(2)); }
void nec_common_device::i_clr1_dir() { m_DF = 0; clk(ALL(2)); }
void nec_common_device::i_set1_dir() { m_DF = 1; clk(ALL(2)); }

// F6 and F7: TEST, NOT, NEG, MULU, MUL, DIVU, DIV
template <int Width>
void nec_common_device::i_group_unary()
{
	constexpr bool word = Width == 16;
	u8 const modrm = fetch_byte();
	u32 const x = word ? read_rm_word(modrm) : read_rm_byte(modrm);
	switch ((modrm >> 3) & 7)
	{
	case 0:
	{
		// Only TEST carries an immediate, so it is fetched inside this case. A fetch shared by the
		// whole group would swallow the first byte of the next instruction.
		u32 const imm = word ? fetch_word() : fetch_byte();
		u32 const r = x & imm;
		m_CarryVal = m_OverVal = 0;
		if (word)
			set_szp_word(r);
		else
			set_szp_byte(r);
		clkm(modrm, ALL(4), ALL(11));
		break;
	}
	case 1:
		log_at(word ? "Undefined opcode 0xf7 0x08\n" : "Undefined opcode 0xf6 0x08\n");
		break;
	case 2:
		if (word)
			write_rm_word(modrm, u16(~x));
		else
			write_rm_byte(modrm, u8(~x));
		clkm(modrm, ALL(2), ALL(16));
		break;
	case 3:
	{
		u32 const r = 0 - x;
		// Negation is a subtraction from zero, which borrows for each value but zero itself.
		m_CarryVal = (x != 0) ? 1 : 0;
		if (word)
		{
			set_szp_word(r);
			write_rm_word(modrm, u16(r));
		}
		else
		{
			set_szp_byte(r);
			write_rm_byte(modrm, u8(r));
		}
		clkm(modrm, ALL(2), ALL(16));
		break;
	}
	case 4:
		if (word)
		{
			u32 const p = u32(m_regs.w[AW]) * x;
			m_regs.w[AW] = u16(p);
			m_regs.w[DW] = u16(p >> 16);
			// The flags report that the upper half of the product is in use. In the byte form
			// below, 20 * 10 gives 0200, so AH = 2 and both are set.
			m_CarryVal = m_OverVal = (m_regs.w[DW] != 0) ? 1 : 0;
		}
		else
		{
			m_regs.w[AW] = u16(m_regs.b[AL] * x);
			m_CarryVal = m_OverVal = (m_regs.b[AH] != 0) ? 1 : 0;
		}
		clkm(modrm, ALL(30), ALL(36));
		break;
	case 5:
		if (word)
		{
			s32 const p = s32(s16(m_regs.w[AW])) * s16(x);
			m_regs.w[AW] = u16(p);
			m_regs.w[DW] = u16(u32(p) >> 16);
			// For signed products the test is whether the low half alone, sign-extended, still
			// gives the full value. -1 * 1 fills DW with FFFF but fits, so both flags stay clear.
			m_CarryVal = m_OverVal = (p != s16(p)) ? 1 : 0;
		}
		else
		{
			s16 const p = s16(s8(m_regs.b[AL]) * s8(x));
			m_regs.w[AW] = u16(p);
			m_CarryVal = m_OverVal = (p != s8(p)) ? 1 : 0;
		}
		clkm(modrm, ALL(30), ALL(36));
		break;
	case 6:
		// The divisor is tested before the C++ division, which would be undefined for zero. Vector
		// 0 is raised and the dividend registers keep their contents.
		if (x == 0)
		{
			enter_interrupt(0, 0);
			clkm(modrm, ALL(43), ALL(53));
			break;
		}
		if (word)
		{
			u32 const dividend = (u32(m_regs.w[DW]) << 16) | m_regs.w[AW];
			u32 const q = dividend / x;
			// The quotient is checked before a register is written, so an overflow leaves AW and
			// DW intact for the interrupt routine. In the byte form, 0203 / 2 is 257, which does
			// not fit in AL and raises vector 0.
			if (q > 0xffff)
			{
				enter_interrupt(0, 0);
				break;
			}
			m_regs.w[DW] = u16(dividend % x);
			m_regs.w[AW] = u16(q);
		}
		else
		{
			u32 const dividend = m_regs.w[AW];
			u32 const q = dividend / x;
			if (q > 0xff)
			{
				enter_interrupt(0, 0);
				break;
			}
			m_regs.b[AH] = u8(dividend % x);
			m_regs.b[AL] = u8(q);
		}
		clkm(modrm, ALL(43), ALL(53));
		break;
	default:
		if (x == 0)
		{
			enter_interrupt(0, 0);
			clkm(modrm, ALL(43), ALL(53));
			break;
		}
		if (word)
		{
			// The division is done in 64 bits because 80000000 / -1 does not fit in 32. Here it
			// gives 2147483648, which the check below turns into a divide interrupt.
			s64 const dividend = s32((u32(m_regs.w[DW]) << 16) | m_regs.w[AW]);
			s64 const divisor = s16(x);
			s64 const q = dividend / divisor;
			if (q > 65535)
			{
				enter_interrupt(0, 0);
				break;
			}
			// C++ division truncates towards zero, so the remainder takes the sign of the
			// dividend: -7 / 2 leaves -3 in AW and -1 in DW.
			m_regs.w[DW] = u16(dividend % divisor);
			m_regs.w[AW] = u16(q);
		}
		else
		{
			s32 const dividend = s16(m_regs.w[AW]);
			s32 const divisor = s8(x);
			s32 const q = dividend / divisor;
			if (q > 255)
			{
				enter_interrupt(0, 0);
				break;
			}
			m_regs.b[AH] = u8(dividend % divisor);
			m_regs.b[AL] = u8(q);
		}
		clkm(modrm, ALL(43), ALL(53));
		break;
	}
}

void nec_common_device::i_group_fe()
{
	u8 const modrm = fetch_byte();
	u8 const x = read_rm_byte(modrm);
	switch ((modrm >> 3) & 7)
	{
	case 0: write_rm_byte(modrm, inc_byte(x)); clkm(modrm, ALL(2), T(16, 16, 7)); break;
	case 1: write_rm_byte(modrm, dec_byte(x)); clkm(modrm, ALL(2), T(16, 16, 7)); break;
	default: log_at("FE Pre with unimplemented mod\n"); break;
	}
}

void nec_common_device::i_group_ff()
{
	u8 const modrm = fetch_byte();
	u16 const x = read_rm_word(modrm);
	switch ((modrm >> 3) & 7)
	{
	case 0: write_rm_word(modrm, inc_word(x)); clkm(modrm, ALL(2), T(24, 16, 7)); break;
	case 1: write_rm_word(modrm, dec_word(x)); clkm(modrm, ALL(2), T(24, 16, 7)); break;
	case 2:
		// The operand was read and its displacement consumed before the switch, so m_ip already
		// points at the next instruction when it is pushed.
		push_word(m_ip);
		m_ip = x;
		m_prefetch_reset = 1;
		clkm(modrm, ALL(16), ALL(20));
		break;
	case 3:
	{
		// The segment word is read before the pushes, since they write to memory and could
		// overwrite a pointer that lies just below the stack top.
		u16 const segment = read_mem_word(second_word_address(m_ea_address));
		push_word(m_sregs[PS]);
		push_word(m_ip);
		m_ip = x;
		m_sregs[PS] = segment;
		m_prefetch_reset = 1;
		clkm(modrm, ALL(16), ALL(26));
		break;
	}
	case 4:
		m_ip = x;
		m_prefetch_reset = 1;
		clk(ALL(13));
		break;
	case 5:
		m_ip = x;
		m_sregs[PS] = read_mem_word(second_word_address(m_ea_address));
		m_prefetch_reset = 1;
		clk(ALL(15));
		break;
	case 6:
		push_word(x);
		clk(ALL(4));
		break;
	default:
		log_at("FF Pre with unimplemented mod\n");
		break;
	}
}


//**************************************************************************
//  THE NATIVE TABLE
//**************************************************************************

nec_common_device::handler const nec_common_device::native_opcode_table[256] = {
	// 00
	&nec::i_alu<OP_ADD, 0>, &nec::i_alu<OP_ADD, 1>, &nec::i_alu<OP_ADD, 2>, &nec::i_alu<OP_ADD, 3>,
	&nec::i_alu<OP_ADD, 4>, &nec::i_alu<OP_ADD, 5>, &nec::i_push_seg<DS1>, &nec::i_pop_seg<DS1>,
	&nec::i_alu<OP_OR, 0>, &nec::i_alu<OP_OR, 1>, &nec::i_alu<OP_OR, 2>, &nec::i_alu<OP_OR, 3>,
	&nec::i_alu<OP_OR, 4>, &nec::i_alu<OP_OR, 5>, &nec::i_push_seg<PS>, &nec::i_0f,
	// 10
	&nec::i_alu<OP_ADDC, 0>, &nec::i_alu<OP_ADDC, 1>, &nec::i_alu<OP_ADDC, 2>, &nec::i_alu<OP_ADDC, 3>,
	&nec::i_alu<OP_ADDC, 4>, &nec::i_alu<OP_ADDC, 5>, &nec::i_push_seg<SS>, &nec::i_pop_seg<SS>,
	&nec::i_alu<OP_SUBC, 0>, &nec::i_alu<OP_SUBC, 1>, &nec::i_alu<OP_SUBC, 2>, &nec::i_alu<OP_SUBC, 3>,
	&nec::i_alu<OP_SUBC, 4>, &nec::i_alu<OP_SUBC, 5>, &nec::i_push_seg<DS0>, &nec::i_pop_seg<DS0>,
	// 20
	&nec::i_alu<OP_AND, 0>, &nec::i_alu<OP_AND, 1>, &nec::i_alu<OP_AND, 2>, &nec::i_alu<OP_AND, 3>,
	&nec::i_alu<OP_AND, 4>, &nec::i_alu<OP_AND, 5>, &nec::i_seg_prefix<DS1>, &nec::i_adj4a,
	&nec::i_alu<OP_SUB, 0>, &nec::i_alu<OP_SUB, 1>, &nec::i_alu<OP_SUB, 2>, &nec::i_alu<OP_SUB, 3>,
	&nec::i_alu<OP_SUB, 4>, &nec::i_alu<OP_SUB, 5>, &nec::i_seg_prefix<PS>, &nec::i_adj4s,
	// 30
	&nec::i_alu<OP_XOR, 0>, &nec::i_alu<OP_XOR, 1>, &nec::i_alu<OP_XOR, 2>, &nec::i_alu<OP_XOR, 3>,
	&nec::i_alu<OP_XOR, 4>, &nec::i_alu<OP_XOR, 5>, &nec::i_seg_prefix<SS>, &nec::i_adjba,
	&nec::i_alu<OP_CMP, 0>, &nec::i_alu<OP_CMP, 1>, &nec::i_alu<OP_CMP, 2>, &nec::i_alu<OP_CMP, 3>,
	&nec::i_alu<OP_CMP, 4>, &nec::i_alu<OP_CMP, 5>, &nec::i_seg_prefix<DS0>, &nec::i_adjbs,
	// 40
	&nec::i_inc_reg<AW>, &nec::i_inc_reg<CW>, &nec::i_inc_reg<DW>, &nec::i_inc_reg<BW>,
	&nec::i_inc_reg<SP>, &nec::i_inc_reg<BP>, &nec::i_inc_reg<IX>, &nec::i_inc_reg<IY>,
	&nec::i_dec_reg<AW>, &nec::i_dec_reg<CW>, &nec::i_dec_reg<DW>, &nec::i_dec_reg<BW>,
	&nec::i_dec_reg<SP>, &nec::i_dec_reg<BP>, &nec::i_dec_reg<IX>, &nec::i_dec_reg<IY>,
	// 50
	&nec::i_push_reg<AW>, &nec::i_push_reg<CW>, &nec::i_push_reg<DW>, &nec::i_push_reg<BW>,
	&nec::i_push_reg<SP>, &nec::i_push_reg<BP>, &nec::i_push_reg<IX>, &nec::i_push_reg<IY>,
	&nec::i_pop_reg<AW>, &nec::i_pop_reg<CW>, &nec::i_pop_reg<DW>, &nec::i_pop_reg<BW>,
	&nec::i_pop_reg<SP>, &nec::i_pop_reg<BP>, &nec::i_pop_reg<IX>, &nec::i_pop_reg<IY>,
	// 60
	&nec::i_push_r, &nec::i_pop_r, &nec::i_chkind, &nec::i_invalid,
	&nec::i_repeat<3>, &nec::i_repeat<2>, &nec::i_invalid, &nec::i_invalid,
	&nec::i_push_imm16, &nec::i_imul_imm16, &nec::i_push_imm8, &nec::i_imul_imm8,
	&nec::i_string_port<8, false, true>, &nec::i_string_port<16, false, true>, &nec::i_string_port<8, true, true>, &nec::i_string_port<16, true, true>,
	// 70
	&nec::i_jcc<C_V>, &nec::i_jcc<C_NV>, &nec::i_jcc<C_C>, &nec::i_jcc<C_NC>,
	&nec::i_jcc<C_E>, &nec::i_jcc<C_NE>, &nec::i_jcc<C_NH>, &nec::i_jcc<C_H>,
	&nec::i_jcc<C_N>, &nec::i_jcc<C_P>, &nec::i_jcc<C_PE>, &nec::i_jcc<C_PO>,
	&nec::i_jcc<C_LT>, &nec::i_jcc<C_GE>, &nec::i_jcc<C_LE>, &nec::i_jcc<C_GT>,
	// 80
	&nec::i_group_imm<8, false>, &nec::i_group_imm<16, false>, &nec::i_group_imm<8, false>, &nec::i_group_imm<16, true>,
	&nec::i_test_rm<8>, &nec::i_test_rm<16>, &nec::i_xch_rm<8>, &nec::i_xch_rm<16>,
	&nec::i_mov_rm<8, true>, &nec::i_mov_rm<16, true>, &nec::i_mov_rm<8, false>, &nec::i_mov_rm<16, false>,
	&nec::i_mov_rm_sreg, &nec::i_ldea, &nec::i_mov_sreg_rm, &nec::i_pop_rm,
	// 90
	&nec::i_nop, &nec::i_xch_aw<CW>, &nec::i_xch_aw<DW>, &nec::i_xch_aw<BW>,
	&nec::i_xch_aw<SP>, &nec::i_xch_aw<BP>, &nec::i_xch_aw<IX>, &nec::i_xch_aw<IY>,
	&nec::i_cvtbw, &nec::i_cvtwl, &nec::i_call_far, &nec::i_poll,
	&nec::i_push_psw, &nec::i_pop_psw, &nec::i_mov_psw_ah, &nec::i_mov_ah_psw,
	// A0
	&nec::i_mov_direct<8, false>, &nec::i_mov_direct<16, false>, &nec::i_mov_direct<8, true>, &nec::i_mov_direct<16, true>,
	&nec::i_movbkb, &nec::i_movbkw, &nec::i_cmpbkb, &nec::i_cmpbkw,
	&nec::i_test_acc_imm<8>, &nec::i_test_acc_imm<16>, &nec::i_stmb, &nec::i_stmw,
	&nec::i_ldmb, &nec::i_ldmw, &nec::i_cmpmb, &nec::i_cmpmw,
	// B0
	&nec::i_mov_reg8_imm<0>, &nec::i_mov_reg8_imm<1>, &nec::i_mov_reg8_imm<2>, &nec::i_mov_reg8_imm<3>,
	&nec::i_mov_reg8_imm<4>, &nec::i_mov_reg8_imm<5>, &nec::i_mov_reg8_imm<6>, &nec::i_mov_reg8_imm<7>,
	&nec::i_mov_reg16_imm<AW>, &nec::i_mov_reg16_imm<CW>, &nec::i_mov_reg16_imm<DW>, &nec::i_mov_reg16_imm<BW>,
	&nec::i_mov_reg16_imm<SP>, &nec::i_mov_reg16_imm<BP>, &nec::i_mov_reg16_imm<IX>, &nec::i_mov_reg16_imm<IY>,
	// C0
	&nec::i_shift<8, 2>, &nec::i_shift<16, 2>, &nec::i_ret_imm, &nec::i_ret,
	&nec::i_mov_pointer<DS1>, &nec::i_mov_pointer<DS0>, &nec::i_mov_rm_imm<8>, &nec::i_mov_rm_imm<16>,
	&nec::i_prepare, &nec::i_dispose, &nec::i_retf_imm, &nec::i_retf,
	&nec::i_brk3, &nec::i_brk, &nec::i_brkv, &nec::i_reti,
	// D0
	&nec::i_shift<8, 0>, &nec::i_shift<16, 0>, &nec::i_shift<8, 1>, &nec::i_shift<16, 1>,
	&nec::i_cvtbd, &nec::i_cvtdb, &nec::i_setalc, &nec::i_trans,
	&nec::i_escape, &nec::i_escape, &nec::i_escape, &nec::i_escape,
	&nec::i_escape, &nec::i_escape, &nec::i_escape, &nec::i_escape,
	// E0
	&nec::i_loop<0>, &nec::i_loop<1>, &nec::i_loop<2>, &nec::i_loop<3>,
	&nec::i_port<8, false, false>, &nec::i_port<16, false, false>, &nec::i_port<8, true, false>, &nec::i_port<16, true, false>,
	&nec::i_call_near, &nec::i_br_near, &nec::i_br_far, &nec::i_br_short,
	&nec::i_port<8, false, true>, &nec::i_port<16, false, true>, &nec::i_port<8, true, true>, &nec::i_port<16, true, true>,
	// F0
	&nec::i_buslock, &nec::i_invalid, &nec::i_repeat<1>, &nec::i_repeat<0>,
	&nec::i_halt, &nec::i_not1_cy, &nec::i_group_unary<8>, &nec::i_group_unary<16>,
	&nec::i_clr1_cy, &nec::i_set1_cy, &nec::i_di, &nec::i_ei,
	&nec::i_clr1_dir, &nec::i_set1_dir, &nec::i_group_fe, &nec::i_group_ff,
};
