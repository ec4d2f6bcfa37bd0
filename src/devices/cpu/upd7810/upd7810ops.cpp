// NEC uPD78xx instructions.  Each operand form is its own handler, made
// from the templates below with its registers fixed; the execution tables
// at the end of this file (upd7810tbl.ipp) name them cell by cell.

#include "upd7810.h"

#include "emucore.h"


//**************************************************************************
//  OPERANDS
//**************************************************************************

template <int R>
inline u8 &upd7810_device::reg8()
{
	// V and A are the high and low bytes of VA, as B and C are of BC, so a write through the
	// returned reference also shows in the pair that reg16 returns.
	if constexpr (R == R_V) return m_va.b.h;
	else if constexpr (R == R_A) return m_va.b.l;
	else if constexpr (R == R_B) return m_bc.b.h;
	else if constexpr (R == R_C) return m_bc.b.l;
	else if constexpr (R == R_D) return m_de.b.h;
	else if constexpr (R == R_E) return m_de.b.l;
	else if constexpr (R == R_H) return m_hl.b.h;
	else if constexpr (R == R_L) return m_hl.b.l;
	else if constexpr (R == R_EAH) return m_ea.b.h;
	else return m_ea.b.l;
}

template <int P>
inline u16 &upd7810_device::reg16()
{
	if constexpr (P == P_BC) return m_bc.w.l;
	else if constexpr (P == P_DE) return m_de.w.l;
	else if constexpr (P == P_HL) return m_hl.w.l;
	else if constexpr (P == P_SP) return m_sp.w.l;
	else if constexpr (P == P_EA) return m_ea.w.l;
	else return m_va.w.l;
}

template <int S>
inline u8 upd7810_device::read_sr()
{
	// Codes above S_PT are on-chip registers that may lag behind by the batched cycles. Handing
	// those over first makes a read such as CR0 see conversions that have finished by now.
	if constexpr (S > S_PT)
		sync_peripherals();
	if constexpr (S <= S_PT) return read_port(S);
	else if constexpr (S == S_MKH) return m_mkh;
	else if constexpr (S == S_MKL) return m_mkl;
	else if constexpr (S == S_ANM) return m_anm;
	else if constexpr (S == S_SMH) return m_smh;
	else if constexpr (S == S_SML) return m_sml;
	else if constexpr (S == S_EOM) return u8(m_eom & 0x22);   // only LV0 and LV1 toggling read back
	else if constexpr (S == S_ETMM) return m_etmm;
	else if constexpr (S == S_TMM) return m_tmm;
	else if constexpr (S == S_RXB) return m_rxb;
	else if constexpr (S == S_CR0) return m_cr[0];
	else if constexpr (S == S_CR1) return m_cr[1];
	else if constexpr (S == S_CR2) return m_cr[2];
	else if constexpr (S == S_CR3) return m_cr[3];
	else static_assert(S == S_CR3, "register cannot be read");
}

template <int S>
inline void upd7810_device::write_sr(u8 data)
{
	// The cycles already spent must be counted under the old setting, so they are handed over
	// before the register changes.
	if constexpr (S > S_PF)
		sync_peripherals();
	// Writing TXB also sets m_txbuf, which marks a byte as waiting to be sent. The S_MC_7801 form
	// takes just the two low bits from the program and forces 0x84: 0xFF is stored as 0x87.
	if constexpr (S <= S_PF) write_port(S, data);
	else if constexpr (S == S_MKH) m_mkh = data;
	else if constexpr (S == S_MKL) m_mkl = data;
	else if constexpr (S == S_ANM) m_anm = data;
	else if constexpr (S == S_SMH) m_smh = data;
	else if constexpr (S == S_SML) m_sml = data;
	else if constexpr (S == S_EOM) { m_eom = data; update_eom(); }
	else if constexpr (S == S_ETMM) m_etmm = data;
	else if constexpr (S == S_TMM) m_tmm = data;
	else if constexpr (S == S_MM) m_mm = data;   // the ports show a new mode at their next write
	else if constexpr (S == S_MCC) write_mode_register(m_mcc, data, 2);
	else if constexpr (S == S_MA) write_mode_register(m_ma, data, 0);
	else if constexpr (S == S_MB) write_mode_register(m_mb, data, 1);
	else if constexpr (S == S_MC) write_mode_register(m_mc, data, 2);
	else if constexpr (S == S_MF) write_mode_register(m_mf, data, 4);
	else if constexpr (S == S_MT) m_mt = data;
	else if constexpr (S == S_TXB) { m_txb = data; m_txbuf = 1; }
	else if constexpr (S == S_TM0) m_tm.b.l = data;
	else if constexpr (S == S_TM1) m_tm.b.h = data;
	else if constexpr (S == S_ZCM) m_zcm = data;
	else if constexpr (S == S_MC_7801) m_mc = u8((data & 0x03) | 0x84);
	else static_assert(S == S_MC_7801, "register cannot be written");
	// With the deadlines at zero the next step_peripherals call flushes at once, so a deadline
	// worked out from the old setting cannot delay the effect of the new one.
	if constexpr (S > S_PF)
		peripherals_changed();
}

// the address of a memory operand; the pair forms step their pair after
template <int M>
inline u16 upd7810_device::memory_address()
{
	// Several forms change a pair or fetch an operand byte, so a handler must call this exactly
	// once per access. Offsets are unsigned and addresses wrap at 16 bits: HL = 0xFFFF with A = 2
	// gives 0x0001.
	if constexpr (M == M_BC) return m_bc.w.l;
	else if constexpr (M == M_DE) return m_de.w.l;
	else if constexpr (M == M_HL) return m_hl.w.l;
	else if constexpr (M == M_DE_INC) return m_de.w.l++;
	else if constexpr (M == M_HL_INC) return m_hl.w.l++;
	else if constexpr (M == M_DE_DEC) return m_de.w.l--;
	else if constexpr (M == M_HL_DEC) return m_hl.w.l--;
	else if constexpr (M == M_DE_BYTE) { u8 const offset = fetch(); return u16(m_de.w.l + offset); }
	else if constexpr (M == M_HL_A) return u16(m_hl.w.l + m_va.b.l);
	else if constexpr (M == M_HL_B) return u16(m_hl.w.l + m_bc.b.h);
	else if constexpr (M == M_HL_EA) return u16(m_hl.w.l + m_ea.w.l);
	else if constexpr (M == M_HL_BYTE) { u8 const offset = fetch(); return u16(m_hl.w.l + offset); }
	else if constexpr (M == M_DE_INC2) { u16 const address = m_de.w.l; m_de.w.l += 2; return address; }
	else { u16 const address = m_hl.w.l; m_hl.w.l += 2; return address; }
}


//**************************************************************************
//  FLAG RULES
//**************************************************************************

// addition: a result equal to the old value keeps the carry-in as carry;
// the half carry compares the low nibbles of the result and the old value
void upd7810_device::add_flags(u32 d, u32 r, int c, u32 mask)
{
	// The mask lets one routine serve both widths: 0xff for byte operations and 0xffff for those
	// on EA.
	d &= mask;
	r &= mask;
	u8 psw = u8(m_psw & ~(Z | CY | HC));
	if (r == 0)
		psw |= Z;
	// A sum that wrapped is lower than the old value. If it equals the old value although 1 was
	// carried in, the addend was all ones and the carry goes out again: 0x10 + 0xFF + 1 gives 0x10
	// with CY set.
	if (r != d ? (r < d) : (c != 0))
		psw |= CY;
	if ((r & 15) < (d & 15))
		psw |= HC;
	m_psw = psw;
}

// The mirror of add_flags, where d is the value before the subtraction and r the result.
void upd7810_device::sub_flags(u32 d, u32 r, int c, u32 mask)
{
	d &= mask;
	r &= mask;
	u8 psw = u8(m_psw & ~(Z | CY | HC));
	if (r == 0)
		psw |= Z;
	// A borrow wraps the result above the old value: 0x10 - 0x20 gives 0xF0, so CY is set. An
	// unchanged result with a borrow coming in means that all ones were subtracted, so the borrow
	// goes out too.
	if (r != d ? (d < r) : (c != 0))
		psw |= CY;
	if ((d & 15) < (r & 15))
		psw |= HC;
	m_psw = psw;
}

// one 8-bit operation on x and y: the result (x for the tests), with the
// flags and the skip flag set
template <int Op>
inline u8 upd7810_device::alu(u8 x, u8 y)
{
	if constexpr (Op == ALU_ADD || Op == ALU_ADDNC)
	{
		u8 const r = u8(x + y);
		add_flags(x, r, 0, 0xff);
		// ADDNC skips when there was no carry, so the test has to follow add_flags, which has just
		// replaced CY.
		if constexpr (Op == ALU_ADDNC)
			if (!(m_psw & CY))
				m_psw |= SK;
		return r;
	}
	else if constexpr (Op == ALU_ADC || Op == ALU_ADCX)
	{
		// CY is bit 0 of the PSW, so the masked value is already the 0 or 1 to add.
		int const c = m_psw & CY;
		u8 const r = u8(x + y + c);
		add_flags(x, r, c, 0xff);
		if constexpr (Op == ALU_ADCX)
			if (r == x)
				m_psw &= ~CY;   // the memory form carries only when the result is lower
		return r;
	}
	else if constexpr (Op == ALU_SUB || Op == ALU_SUBNB)
	{
		u8 const r = u8(x - y);
		sub_flags(x, r, 0, 0xff);
		// SUBNB skips when no borrow occurred, that is when x >= y.
		if constexpr (Op == ALU_SUBNB)
			if (!(m_psw & CY))
				m_psw |= SK;
		return r;
	}
	else if constexpr (Op == ALU_SBB)
	{
		int const c = m_psw & CY;
		u8 const r = u8(x - y - c);
		sub_flags(x, r, c, 0xff);
		return r;
	}
	else if constexpr (Op == ALU_ANA || Op == ALU_ORA || Op == ALU_XRA)
	{
		u8 const r = (Op == ALU_ANA) ? u8(x & y) : (Op == ALU_ORA) ? u8(x | y) : u8(x ^ y);
		set_z(r);
		return r;
	}
	else if constexpr (Op == ALU_GT)
	{
		// one more is subtracted, on 16 bits
		u16 const t = u16(x - y - 1);
		u8 psw = u8(m_psw & ~(Z | CY | HC));
		if (t == 0)
			psw |= Z;
		// For x <= y the difference wraps to a 16-bit value above any byte, so this one compare
		// decides both CY and the skip. 5 against 5 gives 0xFFFF and sets CY; 6 against 5 gives 0,
		// which sets Z and skips.
		if (x < t)
			psw |= CY;
		else
			psw |= SK;
		if ((x & 15) < (t & 15))
			psw |= HC;
		m_psw = psw;
		return x;
	}
	else if constexpr (Op == ALU_LT || Op == ALU_NE || Op == ALU_EQ)
	{
		u8 const d = u8(x - y);
		u8 psw = u8(m_psw & ~(Z | CY | HC));
		if (d == 0)
			psw |= Z;
		// The byte difference exceeds x just when y is greater than x: 3 - 5 gives 0xFE, a borrow.
		if (x < d)
			psw |= CY;
		if ((d & 15) > (x & 15))
			psw |= HC;
		// LT reads the borrow from the local psw, because m_psw still holds the old flags until
		// the store below.
		if ((Op == ALU_EQ && d == 0) || (Op == ALU_NE && d != 0) || (Op == ALU_LT && (psw & CY)))
			psw |= SK;
		m_psw = psw;
		return x;
	}
	else if constexpr (Op == ALU_ONA || Op == ALU_OFFA)
	{
		// These forms write Z along with SK, while CY and HC keep their values.
		if (x & y)
			m_psw = u8((m_psw & ~Z) | ((Op == ALU_ONA) ? SK : 0));
		else
			m_psw = u8(m_psw | Z | ((Op == ALU_OFFA) ? SK : 0));
		return x;
	}
	else if constexpr (Op == ALU_ONI)
	{
		// Unlike ONA and OFFA, the ONI and OFFI forms leave Z as it was and can change nothing but
		// SK.
		if (x & y)
			m_psw |= SK;
		return x;
	}
	else
	{
		static_assert(Op == ALU_OFFI);
		if (!(x & y))
			m_psw |= SK;
		return x;
	}
}


//**************************************************************************
//  UNDEFINED AND UNIMPLEMENTED INSTRUCTIONS
//**************************************************************************

void upd7810_device::illegal_opcode()
{
	// The opcode has no effect beyond this message. The PC printed is already past the opcode
	// byte.
	logerror("uPD7810 '%s': illegal opcode %02x at PC:%04x\n", tag(), m_op, m_pc.w.l);
}

void upd7810_device::illegal_opcode2()
{
	logerror("uPD7810 '%s': illegal opcode %02x %02x at PC:%04x\n", tag(), m_op, m_op2, m_pc.w.l);
}

void upd7810_device::log_in() { logerror("unimplemented instruction: IN\n"); }
void upd7810_device::log_out() { logerror("unimplemented instruction: OUT\n"); }
void upd7810_device::log_mov_s() { logerror("unimplemented instruction: MOV_A_S\n"); }
void upd7810_device::log_pen() { logerror("unimplemented instruction: PEN\n"); }
void upd7810_device::log_per() { logerror("unimplemented instruction: PER\n"); }
void upd7810_device::log_pex() { logerror("unimplemented instruction: PEX\n"); }
void upd7810_device::log_sio() { logerror("unimplemented instruction: SIO\n"); }
void upd7810_device::sknit_f0() { logerror("unimplemented instruction: SKNIT_F0\n"); }

void upd7810_device::nop()
{
}


//**************************************************************************
//  8-BIT ARITHMETIC, LOGIC, COMPARES AND BIT TESTS
//**************************************************************************

template <int Op, int D, int S>
void upd7810_device::alu_r_r()
{
	// Both operands are read before the store, so D and S may name the same register.
	u8 const r = alu<Op>(reg8<D>(), reg8<S>());
	if constexpr (alu_stores(Op))
		reg8<D>() = r;
}

template <int Op, int D>
void upd7810_device::alu_r_imm()
{
	u8 const y = fetch();
	u8 const r = alu<Op>(reg8<D>(), y);
	if constexpr (alu_stores(Op))
		reg8<D>() = r;
}

// a port or EOM is read before the immediate byte is fetched; a port is
// written back whatever the result
template <int Op, int S>
void upd7810_device::alu_sr_imm()
{
	u8 const x = read_sr<S>();
	u8 const y = fetch();
	u8 const r = alu<Op>(x, y);
	// Tests must not write back, since that would drive the port or restart the peripheral
	// deadlines. As the branch is discarded at compile time, write_sr is not instantiated either
	// for a test of a read-only code such as S_PT, where its static_assert would stop the build.
	if constexpr (alu_stores(Op))
		write_sr<S>(r);
}

template <int Op, int M>
void upd7810_device::alu_x()
{
	u8 const y = rm(memory_address<M>());
	u8 const r = alu<Op>(m_va.b.l, y);
	if constexpr (alu_stores(Op))
		m_va.b.l = r;
}

template <int Op>
void upd7810_device::alu_w()
{
	// The address takes V as its high byte and the operand as its low byte: V = 0x20 with operand
	// 0x34 reads 0x2034.
	u8 const y = rm(wa_address());
	u8 const r = alu<Op>(m_va.b.l, y);
	if constexpr (alu_stores(Op))
		m_va.b.l = r;
}

template <int Op>
void upd7810_device::alu_iw()
{
	// The address byte comes before the immediate in the instruction. Separate statements keep
	// that order, which C++ would not guarantee for two fetches inside one argument list.
	u16 const address = wa_address();
	u8 const y = fetch();
	u8 const r = alu<Op>(rm(address), y);
	if constexpr (alu_stores(Op))
		wm(address, r);
}

template <int R>
void upd7810_device::inr()
{
	// CY is left alone. 0x0F to 0x10 sets HC; 0xFF to 0x00 sets Z and HC and skips the next
	// instruction.
	u8 const old = reg8<R>();
	u8 const r = u8(old + 1);
	u8 psw = u8(m_psw & ~(Z | HC));
	if (r == 0)
		psw |= Z | SK;   // the carry is not stored, it skips
	if ((r & 15) < (old & 15))
		psw |= HC;
	m_psw = psw;
	reg8<R>() = r;
}

template <int R>
void upd7810_device::dcr()
{
	// The skip comes on the borrow and not on reaching zero: 1 to 0 sets Z without skipping, while
	// 0 to 0xFF skips. A loop counter loaded with n therefore runs n + 1 passes.
	u8 const old = reg8<R>();
	u8 const r = u8(old - 1);
	u8 psw = u8(m_psw & ~(Z | HC));
	if (r == 0)
		psw |= Z;
	if (old == 0)
		psw |= SK;   // the borrow is not stored, it skips
	if ((old & 15) < (r & 15))
		psw |= HC;
	m_psw = psw;
	reg8<R>() = r;
}

void upd7810_device::inrw()
{
	// The address is kept because wa_address fetches an operand byte; a second call for the write
	// would consume the next instruction's opcode.
	u16 const address = wa_address();
	u8 const old = rm(address);
	u8 const r = u8(old + 1);
	wm(address, r);
	u8 psw = u8(m_psw & ~(Z | HC));
	if (r == 0)
		psw |= Z | SK;
	if ((r & 15) < (old & 15))
		psw |= HC;
	m_psw = psw;
}

void upd7810_device::dcrw()
{
	// Flags and skip follow the rule of dcr, with the skip on 0 to 0xFF.
	u16 const address = wa_address();
	u8 const old = rm(address);
	u8 const r = u8(old - 1);
	wm(address, r);
	u8 psw = u8(m_psw & ~(Z | HC));
	if (r == 0)
		psw |= Z;
	if (old == 0)
		psw |= SK;
	if ((old & 15) < (r & 15))
		psw |= HC;
	m_psw = psw;
}

void upd7810_device::daa()
{
	u8 const a = m_va.b.l;
	u8 const lo = a & 0x0f;
	u8 const hi = a >> 4;
	bool const cy = m_psw & CY;
	u8 k;
	// k is the decimal correction. A half carry means the low digit has already overflowed,
	// although it now looks small: 0x19 + 0x28 leaves 0x41 with HC set, and adding 0x06 gives the
	// decimal 0x47.
	if (m_psw & HC)
	{
		if (lo <= 2)
			k = (hi >= 0x0a || cy) ? 0x66 : 0x06;
		else
			k = 0x00;
	}
	else
	{
		// Here a high digit of 9 already needs correcting, because the 6 added to the low digit
		// carries into it: 0x9A + 0x66 gives 0x00 with Z, HC and CY set.
		if (lo >= 0x0a)
			k = (hi >= 0x09 || cy) ? 0x66 : 0x06;
		else
			k = (hi >= 0x0a || cy) ? 0x60 : 0x00;
	}
	unsigned const sum = unsigned(a) + k;
	u8 const r = u8(sum);
	u8 psw = u8(m_psw & ~(Z | HC));
	if (r == 0)
		psw |= Z;
	if ((r & 0x0f) < lo)
		psw |= HC;
	if (sum > 0xff)
		psw |= CY;   // a set carry stays set
	m_psw = psw;
	m_va.b.l = r;
}

void upd7810_device::nega()
{
	// Two's complement with no flag changed; 0x00 and 0x80 are their own negatives.
	m_va.b.l = u8(0 - m_va.b.l);
}

void upd7810_device::stc()
{
	m_psw |= CY;
}

void upd7810_device::clc()
{
	m_psw &= ~CY;
}


//**************************************************************************
//  16-BIT OPERATIONS ON EA, MULTIPLY AND DIVIDE
//**************************************************************************

template <int Op, int P>
void upd7810_device::alu16()
{
	// Both operands are copied first, since some operations overwrite EA before their skip test.
	// The compares and bit tests leave EA unchanged.
	u16 const ea = m_ea.w.l;
	u16 const rp = reg16<P>();
	if constexpr (Op == D_ADD || Op == D_ADDNC)
	{
		u16 const r = u16(ea + rp);
		add_flags(ea, r, 0, 0xffff);
		m_ea.w.l = r;
		if constexpr (Op == D_ADDNC)
			if (!(m_psw & CY))
				m_psw |= SK;
	}
	else if constexpr (Op == D_ADC)
	{
		int const c = m_psw & CY;
		// The inner sum may wrap to zero: with the pair at 0xFFFF and a carry in, EA stays the
		// same, and add_flags then keeps CY set through its equal-value case.
		u16 const r = u16(ea + u16(rp + c));
		add_flags(ea, r, c, 0xffff);
		m_ea.w.l = r;
	}
	else if constexpr (Op == D_SUB || Op == D_SUBNB)
	{
		u16 const r = u16(ea - rp);
		sub_flags(ea, r, 0, 0xffff);
		m_ea.w.l = r;
		if constexpr (Op == D_SUBNB)
			if (!(m_psw & CY))
				m_psw |= SK;
	}
	else if constexpr (Op == D_SBB)
	{
		int const c = m_psw & CY;
		u16 const r = u16(u16(ea - c) - rp);
		sub_flags(ea, r, c, 0xffff);
		m_ea.w.l = r;
	}
	else if constexpr (Op == D_AN || Op == D_OR || Op == D_XR)
	{
		u16 const r = (Op == D_AN) ? u16(ea & rp) : (Op == D_OR) ? u16(ea | rp) : u16(ea ^ rp);
		set_z(r);
		m_ea.w.l = r;
	}
	else if constexpr (Op == D_EQ || Op == D_NE || Op == D_LT)
	{
		u16 const r = u16(ea - rp);
		sub_flags(ea, r, 0, 0xffff);
		// The test reads the flags that sub_flags has just stored, so it cannot move above that
		// call.
		if ((Op == D_EQ && (m_psw & Z)) || (Op == D_NE && !(m_psw & Z)) || (Op == D_LT && (m_psw & CY)))
			m_psw |= SK;
	}
	else if constexpr (Op == D_GT)
	{
		// A signed int holds the difference without wrapping, so t is negative exactly when EA <=
		// the pair. Equal values give -1: CY is set and nothing is skipped.
		int const t = int(ea) - int(rp) - 1;
		u8 psw = u8(m_psw & ~(Z | CY | HC));
		if (t == 0)
			psw |= Z;
		if (t < 0)
			psw |= CY;
		else
			psw |= SK;
		if ((ea & 15) < (t & 15))
			psw |= HC;
		m_psw = psw;
	}
	else if constexpr (Op == D_ON)
	{
		// DON skips on a common bit, DOFF on none; both leave CY and HC alone.
		if (ea & rp)
			m_psw = u8((m_psw & ~Z) | SK);
		else
			m_psw |= Z;
	}
	else
	{
		static_assert(Op == D_OFF);
		if (ea & rp)
			m_psw &= ~Z;
		else
			m_psw |= Z | SK;
	}
}

template <bool Add, int R>
void upd7810_device::ea_r()
{
	u16 const ea = m_ea.w.l;
	// The register is zero-extended, so it is added or subtracted as 0 to 255 and the carry is
	// that of the full 16 bits.
	u16 const r8 = reg8<R>();
	if constexpr (Add)
	{
		u16 const r = u16(ea + r8);
		add_flags(ea, r, 0, 0xffff);
		m_ea.w.l = r;
	}
	else
	{
		u16 const r = u16(ea - r8);
		sub_flags(ea, r, 0, 0xffff);
		m_ea.w.l = r;
	}
}

void upd7810_device::dsll()
{
	// Bit 15 lands in bit 0, which is CY: EA = 0x8001 becomes 0x0002 with CY set. Z and HC are not
	// touched by the four EA shifts.
	m_psw = u8((m_psw & ~CY) | (m_ea.w.l >> 15));
	m_ea.w.l = u16(m_ea.w.l << 1);
}

void upd7810_device::dslr()
{
	m_psw = u8((m_psw & ~CY) | (m_ea.w.l & 1));
	m_ea.w.l >>= 1;
}

void upd7810_device::drll()
{
	u16 const old = m_ea.w.l;
	// The old CY enters at bit 0 here, so it must be used before the next line replaces it with
	// the bit shifted out.
	m_ea.w.l = u16((old << 1) | (m_psw & CY));
	m_psw = u8((m_psw & ~CY) | (old >> 15));
}

void upd7810_device::drlr()
{
	u16 const old = m_ea.w.l;
	// The old CY enters at bit 15: EA = 0x0001 with CY set becomes 0x8000, and CY stays set from
	// bit 0.
	m_ea.w.l = u16((old >> 1) | ((m_psw & CY) << 15));
	m_psw = u8((m_psw & ~CY) | (old & 1));
}

template <int R>
void upd7810_device::mul()
{
	// The product of two bytes fits EA: 0xFF * 0xFF is 0xFE01. No flag changes.
	m_ea.w.l = u16(m_va.b.l * reg8<R>());
}

template <int R>
void upd7810_device::div()
{
	u8 const divisor = reg8<R>();
	if (divisor)
	{
		// The dividend is copied because the quotient overwrites EA before the remainder is taken:
		// EA = 1000 divided by 7 leaves 142 in EA and 6 in the divisor's register.
		u16 const ea = m_ea.w.l;
		m_ea.w.l = u16(ea / divisor);
		reg8<R>() = u8(ea % divisor);
	}
	else
	{
		// no trap: EA reads all ones, the divisor register takes EAL (A stays 0)
		if constexpr (R != R_A)
			reg8<R>() = m_ea.b.l;
		// This must come after the copy of EAL above, which would otherwise read 0xFF.
		m_ea.w.l = 0xffff;
	}
}

template <int D, int S>
void upd7810_device::dmov()
{
	reg16<D>() = reg16<S>();
}

// The low half of m_ecnt is read as ECNT and the high half as ECPT. Both are advanced in batches,
// so the outstanding cycles are handed over before the read.
void upd7810_device::dmov_ea_ecnt() { sync_peripherals(); m_ea.w.l = m_ecnt.w.l; }
void upd7810_device::dmov_ea_ecpt() { sync_peripherals(); m_ea.w.l = m_ecnt.w.h; }
// Elapsed cycles are first compared with the old match value; then the deadlines are dropped,
// because the new value may match sooner.
void upd7810_device::dmov_etm0_ea() { sync_peripherals(); m_etm.w.l = m_ea.w.l; peripherals_changed(); }
void upd7810_device::dmov_etm1_ea() { sync_peripherals(); m_etm.w.h = m_ea.w.l; peripherals_changed(); }


//**************************************************************************
//  SHIFTS AND ROTATES
//**************************************************************************

template <int Op, int R>
void upd7810_device::shift()
{
	u8 const old = reg8<R>();
	u8 r;
	u8 carry;
	if constexpr (Op == SH_RLL) { r = u8((old << 1) | (m_psw & CY)); carry = old >> 7; }
	else if constexpr (Op == SH_RLR) { r = u8((old >> 1) | ((m_psw & CY) << 7)); carry = old & 1; }
	else if constexpr (Op == SH_SLL || Op == SH_SLLC) { r = u8(old << 1); carry = old >> 7; }
	else { r = u8(old >> 1); carry = old & 1; }
	reg8<R>() = r;
	// The bit shifted out is 0 or 1 and so fits CY directly. RLL of 0x81 with CY clear gives 0x02
	// and sets CY; Z is not updated.
	m_psw = u8((m_psw & ~CY) | carry);
	if constexpr (Op == SH_SLLC || Op == SH_SLRC)
		if (carry)
			m_psw |= SK;
}

void upd7810_device::rld()
{
	u8 const m = rm(m_hl.w.l);
	u8 const a = m_va.b.l;
	// The digits rotate left through the low half of A, whose high half stays: A = 0x12 and memory
	// 0x34 become A = 0x13 and memory 0x42.
	m_va.b.l = u8((a & 0xf0) | (m >> 4));
	wm(m_hl.w.l, u8(((m << 4) & 0xf0) | (a & 0x0f)));
}

void upd7810_device::rrd()
{
	u8 const m = rm(m_hl.w.l);
	u8 const a = m_va.b.l;
	// The rotation runs the other way: A = 0x12 and memory 0x34 become A = 0x14 and memory 0x23.
	m_va.b.l = u8((a & 0xf0) | (m & 0x0f));
	wm(m_hl.w.l, u8(((a << 4) & 0xf0) | (m >> 4)));
}


//**************************************************************************
//  DATA TRANSFERS
//**************************************************************************

template <int D, int S>
void upd7810_device::mov_r_r()
{
	reg8<D>() = reg8<S>();
}

template <int S>
void upd7810_device::mov_a_sr()
{
	m_va.b.l = read_sr<S>();
}

template <int S>
void upd7810_device::mov_sr_a()
{
	write_sr<S>(m_va.b.l);
}

template <int R>
void upd7810_device::mvi_r()
{
	reg8<R>() = fetch();
}

// MVI A, MVI L and LXI HL load only the first of a run: L1 and L0 mark a
// load just done, and the tables clear them before any other instruction
void upd7810_device::mvi_a()
{
	// The operand still has to be stepped over, or it would run as the next opcode. After MVI A,1
	// and MVI A,2 in a row A holds 1, so a routine can have several entry points that each load
	// their own value.
	if (m_psw & L1)
		m_pc.w.l++;
	else
	{
		m_va.b.l = fetch();
		m_psw |= L1;
	}
}

void upd7810_device::mvi_l()
{
	// L0 is shared with lxi_hl, so an MVI L straight after an LXI HL is passed over as well.
	if (m_psw & L0)
		m_pc.w.l++;
	else
	{
		m_hl.b.l = fetch();
		m_psw |= L0;
	}
}

void upd7810_device::lxi_hl()
{
	// The operand here is a word, so two bytes are passed over.
	if (m_psw & L0)
		m_pc.w.l += 2;
	else
	{
		m_hl.w.l = fetch_word();
		m_psw |= L0;
	}
}

template <int S>
void upd7810_device::mvi_sr()
{
	write_sr<S>(fetch());
}

template <int P>
void upd7810_device::mvix()
{
	u8 const data = fetch();
	wm(reg16<P>(), data);
}

template <int M>
void upd7810_device::ldax()
{
	m_va.b.l = rm(memory_address<M>());
}

template <int M>
void upd7810_device::stax()
{
	wm(memory_address<M>(), m_va.b.l);
}

template <int M>
void upd7810_device::ldeax()
{
	m_ea.w.l = rm16(memory_address<M>());
}

template <int M>
void upd7810_device::steax()
{
	wm16(memory_address<M>(), m_ea.w.l);
}

void upd7810_device::ldaw()
{
	m_va.b.l = rm(wa_address());
}

void upd7810_device::staw()
{
	wm(wa_address(), m_va.b.l);
}

void upd7810_device::mviw()
{
	// The address byte must be consumed before the data byte that the next line fetches.
	u16 const address = wa_address();
	wm(address, fetch());
}

template <int R>
void upd7810_device::mov_r_mem()
{
	reg8<R>() = rm(fetch_word());
}

template <int R>
void upd7810_device::mov_mem_r()
{
	wm(fetch_word(), reg8<R>());
}

template <int P>
void upd7810_device::lxi()
{
	reg16<P>() = fetch_word();
}

template <int P>
void upd7810_device::lpair()
{
	reg16<P>() = rm16(fetch_word());
}

template <int P>
void upd7810_device::spair()
{
	wm16(fetch_word(), reg16<P>());
}

template <int P>
void upd7810_device::push_pair()
{
	u16 const value = reg16<P>();
	// The high byte goes first so that the pair lies in memory low byte first, as rm16 reads it:
	// with SP = 0x2000 the high byte goes to 0x1FFF and the low byte to 0x1FFE.
	push(u8(value >> 8));
	push(u8(value));
}

template <int P>
void upd7810_device::pop_pair()
{
	// The low byte gets a statement of its own because C++ does not fix which side of the | would
	// pop first.
	u8 const low = pop();
	reg16<P>() = u16(low | (pop() << 8));
}

template <int P>
void upd7810_device::inx()
{
	// The pair wraps from 0xFFFF to 0 and no flag shows it, unlike the byte form inr.
	reg16<P>()++;
}

template <int P>
void upd7810_device::dcx()
{
	reg16<P>()--;
}

// one byte per pass: the instruction runs again until C passes zero
void upd7810_device::block()
{
	// The whole progress of a transfer lies in DE, HL, C and PC, so nothing else has to be saved
	// between two passes.
	wm(m_de.w.l, rm(m_hl.w.l));
	m_de.w.l++;
	m_hl.w.l++;
	m_bc.b.l--;
	// C is tested after the decrement, so C + 1 bytes are copied: C = 0 moves one byte and C = 2
	// moves three. CY is set on the last pass alone.
	if (m_bc.b.l == 0xff)
		m_psw |= CY;
	else
	{
		m_psw &= ~CY;
		// Stepping PC back over the one-byte opcode makes the same instruction come up again.
		m_pc.w.l--;
	}
}

void upd7810_device::table()
{
	// PC already points past the instruction, and the extra 1 leaves room for a one-byte jump such
	// as JB between it and the data. With PC = 0x1002 and A = 4, C is read from 0x1007 and B from
	// 0x1008.
	u16 const address = u16(m_pc.w.l + 1 + m_va.b.l);
	m_bc.b.l = rm(address);
	m_bc.b.h = rm(u16(address + 1));
}

void upd7810_device::exa()
{
	// V goes with A, so the page used by the working-area instructions changes too.
	std::swap(m_ea.w.l, m_ea2.w.l);
	std::swap(m_va.w.l, m_va2.w.l);
}

void upd7810_device::exx()
{
	std::swap(m_bc.w.l, m_bc2.w.l);
	std::swap(m_de.w.l, m_de2.w.l);
	std::swap(m_hl.w.l, m_hl2.w.l);
}

void upd7810_device::exh()
{
	std::swap(m_hl.w.l, m_hl2.w.l);
}

void upd7810_device::exr()
{
	exa();
	exx();
}

void upd7810_device::stm_7801()
{
	set_to_output(1);
	// The count is 12 bits wide, with its top four from the low nibble of TM1, and is scaled by
	// 16: TM1 = 0x12 and TM0 = 0x34 load 0x234 * 16 = 9024.
	m_ovc0 = (((m_tm.b.h & 0x0f) << 8) + m_tm.b.l) * 16;
}

void upd7810_device::stm_78c05()
{
	// TMM bit 2 selects the scale: TM0 = 100 loads 800 when it is clear and 12800 when it is set.
	m_ovc0 = m_tm.b.l * ((m_tmm & 0x04) ? 128 : 8);
}


//**************************************************************************
//  CONTROL TRANSFERS
//**************************************************************************

void upd7810_device::jmp()
{
	m_pc.w.l = fetch_word();
}

void upd7810_device::jb()
{
	m_pc.w.l = m_bc.w.l;
}

void upd7810_device::jea()
{
	m_pc.w.l = m_ea.w.l;
}

void upd7810_device::jr()
{
	// a six-bit signed displacement in the opcode
	int const offset = (m_op & 0x1f) - ((m_op & 0x20) ? 0x20 : 0);
	// PC is already past the opcode, so low bits 0x3F (-1) jump back to the instruction itself;
	// the reach is -32 to +31.
	m_pc.w.l = u16(m_pc.w.l + offset);
}

void upd7810_device::jre()
{
	u8 const offset = fetch();
	// The low opcode bit acts as the sign of a nine-bit displacement, so the reach is -256 to +255
	// from the next instruction.
	m_pc.w.l = u16(m_pc.w.l + offset - ((m_op & 1) ? 0x100 : 0));
}

void upd7810_device::call()
{
	// The target is fetched before the pushes so that the saved PC points past the operand, where
	// RET has to resume.
	u16 const target = fetch_word();
	push(m_pc.b.h);
	push(m_pc.b.l);
	m_pc.w.l = target;
}

void upd7810_device::calf()
{
	u8 const low = fetch();
	push(m_pc.b.h);
	push(m_pc.b.l);
	// Three opcode bits and the operand form an 11-bit offset, so targets lie between 0x0800 and
	// 0x0FFF.
	m_pc.w.l = u16(0x0800 + ((m_op & 0x07) << 8) + low);
}

template <int Mask>
void upd7810_device::calt()
{
	push(m_pc.b.h);
	push(m_pc.b.l);
	// The table of two-byte targets starts at 0x0080, and Mask sets how many opcode bits index it:
	// index 3 reads its target from 0x0086.
	m_pc.w.l = rm16(u16(0x0080 + 2 * (m_op & Mask)));
}

void upd7810_device::calb()
{
	push(m_pc.b.h);
	push(m_pc.b.l);
	m_pc.w.l = m_bc.w.l;
}

void upd7810_device::softi()
{
	// PSW goes below the return address so that reti can pop PC through ret and then PSW. The
	// interrupt enable is left as it is.
	push(m_psw);
	push(m_pc.b.h);
	push(m_pc.b.l);
	m_pc.w.l = 0x0060;
}

void upd7810_device::ret()
{
	u8 const low = pop();
	m_pc.w.l = u16(low | (pop() << 8));
}

void upd7810_device::rets()
{
	ret();
	// SK is set after the return, so it applies to the instruction at the return address.
	m_psw |= SK;
}

void upd7810_device::reti()
{
	ret();
	// The whole PSW comes back, SK, L0 and L1 included, so a pending skip or a run of loads
	// continues where it was interrupted. m_iff is not changed here; a program needs EI for that.
	m_psw = pop();
}

void upd7810_device::ei()
{
	// This records a request and leaves m_iff itself unchanged.
	m_iff_pending = 1;
}

void upd7810_device::di()
{
	m_iff = 0;
	// The request is dropped too, or an EI just before this DI could still enable interrupts
	// afterwards.
	m_iff_pending = 0;
}


//**************************************************************************
//  SKIP TESTS
//**************************************************************************

template <u8 Flag, bool Set>
void upd7810_device::sk_flag()
{
	if (((m_psw & Flag) != 0) == Set)
		m_psw |= SK;
}

void upd7810_device::sk_nv()
{
}

void upd7810_device::skn_nv()
{
	// This skip is unconditional, while its counterpart sk_nv leaves SK alone.
	m_psw |= SK;
}

template <u16 Flag, bool Set>
void upd7810_device::skit()
{
	if (((m_irr & Flag) != 0) == Set)
		m_psw |= SK;
	// The request is cleared whether or not the skip is taken, so polling a flag also uses up its
	// interrupt request. The test above must come first.
	m_irr &= ~Flag;
}

template <u16 Flag, bool Set>
void upd7810_device::skit_itf()
{
	if (((m_itf & Flag) != 0) == Set)
		m_psw |= SK;
	// m_itf is a separate word from m_irr, with the same test-and-clear rule.
	m_itf &= ~Flag;
}

// SKIT NMI skips while the line was last set clear, SKNIT NMI while asserted
template <bool Set>
void upd7810_device::skit_nmi()
{
	// This reads the line's level and clears nothing, so repeated tests give the same answer while
	// the line holds.
	if ((m_nmi == 0) == Set)
		m_psw |= SK;
}

template <int N>
void upd7810_device::bit()
{
	if (rm(wa_address()) & (1 << N))
		m_psw |= SK;
}

// the uPD7807's bit operand: register code in bits 0-4, bit number above
u8 *upd7810_device::bit_register_7807(int code)
{
	// The caller gets a pointer to change the register in place, and must itself hand over the
	// pending cycles before and drop the deadlines after. Null stands for a code that is not one
	// of these registers, ports included.
	switch (code)
	{
	case 0x16: return &m_mkh;
	case 0x17: return &m_mkl;
	case 0x19: return &m_smh;
	case 0x1b: return &m_eom;
	case 0x1d: return &m_tmm;
	default: return nullptr;
	}
}

namespace {

// the port behind a uPD7807 bit-operand code, or -1
int bit_port_7807(int code)
{
	switch (code)
	{
	case 0x10: return 0;
	case 0x11: return 1;
	case 0x12: return 2;
	case 0x13: return 3;
	case 0x15: return 4;
	default: return -1;
	}
}

} // anonymous namespace

void upd7810_device::setb_7807()
{
	u8 const operand = fetch();
	int const code = operand & 0x1f;
	u8 const bit = u8(1 << (operand >> 5));
	// Operand 0x70 means code 0x10, port PA, and bit 3. Ports go through read_port and write_port
	// rather than a pointer, so that input and output reach the outside.
	if (int const port = bit_port_7807(code); port >= 0)
		write_port(port, read_port(port) | bit);
	else if (u8 *const reg = bit_register_7807(code))
	{
		sync_peripherals();
		*reg |= bit;
		peripherals_changed();
	}
	else
		logerror("uPD7810 '%s': illegal opcode %02x %02x at PC:%04x\n", tag(), m_op, operand, m_pc.w.l);
}

void upd7810_device::clr_7807()
{
	u8 const operand = fetch();
	int const code = operand & 0x1f;
	u8 const bit = u8(1 << (operand >> 5));
	if (int const port = bit_port_7807(code); port >= 0)
		write_port(port, read_port(port) & ~bit);
	else if (u8 *const reg = bit_register_7807(code))
	{
		// The old mode has to cover the cycles already spent, so they are handed over before the
		// bit is cleared.
		sync_peripherals();
		*reg &= ~bit;
		peripherals_changed();
	}
	else
		logerror("uPD7810 '%s': illegal opcode %02x %02x at PC:%04x\n", tag(), m_op, operand, m_pc.w.l);
}

template <bool Set>
void upd7810_device::sk_bit_7807()
{
	u8 const operand = fetch();
	int const code = operand & 0x1f;
	// An illegal code is logged and then tests as 0, so the form with Set false skips on it.
	u8 value = 0;
	if (int const port = bit_port_7807(code); port >= 0)
		value = read_port(port);
	else if (code == 0x1e)
		value = read_port(5);
	else if (u8 *const reg = bit_register_7807(code))
		value = *reg;
	else
		logerror("uPD7810 '%s': illegal opcode %02x %02x at PC:%04x\n", tag(), m_op, operand, m_pc.w.l);
	// The top three operand bits give the bit number: operand 0x5E tests bit 2 of PT, whose code
	// 0x1e is accepted by this test but not by SETB or CLR.
	if (((value >> (operand >> 5)) & 1) == (Set ? 1 : 0))
		m_psw |= SK;
}


//**************************************************************************
//  EXECUTION TABLES
//**************************************************************************

#include "upd7810tbl.ipp"
