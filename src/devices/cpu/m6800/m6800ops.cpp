// Motorola MC6800 family: the instructions of every variant and the four
// opcode maps (handler and cycle count per opcode).  Flags follow the
// datasheet's rules: N and Z from the result, V from the sign bits of the
// operands and the result, C from bit 8 (bit 16 for word operations), H
// from the carry out of bit 3.

#include "m6800.h"

#include "emucore.h"

namespace {

constexpr u8 CC_V = m6800_cpu_device::CC_V;
constexpr u8 CC_Z = m6800_cpu_device::CC_Z;
constexpr u8 CC_N = m6800_cpu_device::CC_N;

// masks that clear the flags an instruction defines
constexpr u8 CLR_NZVC = 0xf0;
constexpr u8 CLR_NZV = 0xf1;
constexpr u8 CLR_HNZVC = 0xd0;

// N, Z and V after an 8-bit increment or decrement, by the result
struct incdec_tables
{
	u8 inc[256];
	u8 dec[256];
};

constexpr incdec_tables make_incdec_tables()
{
	incdec_tables t{};
	for (int r = 0; r < 256; ++r)
	{
		u8 const nz = u8(((r & 0x80) ? CC_N : 0) | ((r == 0) ? CC_Z : 0));
		t.inc[r] = u8(nz | ((r == 0x80) ? CC_V : 0));
		t.dec[r] = u8(nz | ((r == 0x7f) ? CC_V : 0));
	}
	return t;
}

constexpr incdec_tables incdec_flags = make_incdec_tables();

// flag rules on an unmasked result r of a op b
constexpr u8 n8(u32 r) { return u8((r & 0x80) >> 4); }
constexpr u8 z8(u32 r) { return (r & 0xff) ? 0 : CC_Z; }
constexpr u8 v8(u32 a, u32 b, u32 r) { return u8(((a ^ b ^ r ^ (r >> 1)) & 0x80) >> 6); }
constexpr u8 c8(u32 r) { return u8((r & 0x100) >> 8); }
constexpr u8 h8(u32 a, u32 b, u32 r) { return u8(((a ^ b ^ r) & 0x10) << 1); }
constexpr u8 n16(u32 r) { return u8((r & 0x8000) >> 12); }
constexpr u8 z16(u32 r) { return (r & 0xffff) ? 0 : CC_Z; }
constexpr u8 v16(u32 a, u32 b, u32 r) { return u8(((a ^ b ^ r ^ (r >> 1)) & 0x8000) >> 14); }
constexpr u8 c16(u32 r) { return u8((r & 0x10000) >> 16); }

// V as N exclusive-or C, for the shifts and rotates
constexpr u8 v_from_nc(u8 cc) { return u8((((cc >> 3) ^ cc) & 1) << 1); }

} // anonymous namespace


//**************************************************************************
//  OPERANDS
//**************************************************************************

template <int Mode>
inline u16 m6800_cpu_device::effective_address()
{
	if constexpr (Mode == DIR)
		m_effective_address = fetch_byte();
	else if constexpr (Mode == IDX)
		m_effective_address = u16(m_x.w.l + fetch_byte());
	else
		m_effective_address = fetch_word();
	return m_effective_address;
}

template <int Mode>
inline u8 m6800_cpu_device::operand8()
{
	if constexpr (Mode == IMM)
		return fetch_byte();
	else
		return read_byte(effective_address<Mode>());
}

template <int Mode>
inline u16 m6800_cpu_device::operand16()
{
	if constexpr (Mode == IMM)
		return fetch_word();
	else
		return read_word(effective_address<Mode>());
}


//**************************************************************************
//  CONDITION CODES, TRANSFERS AND POINTER STEPS
//**************************************************************************

void m6800_cpu_device::nop() { }
void m6800_cpu_device::clv() { m_cc &= ~CC_V; }
void m6800_cpu_device::sev() { m_cc |= CC_V; }
void m6800_cpu_device::clc() { m_cc &= ~CC_C; }
void m6800_cpu_device::sec() { m_cc |= CC_C; }

// the instruction after CLI, SEI and TAP runs before an interrupt is taken
void m6800_cpu_device::cli()
{
	m_cc &= ~CC_I;
	run_delayed_instruction();
}

void m6800_cpu_device::sei()
{
	m_cc |= CC_I;
	run_delayed_instruction();
}

void m6800_cpu_device::tap()
{
	m_cc = m_d.b.h;
	run_delayed_instruction();
}

void m6800_cpu_device::tpa() { m_d.b.h = m_cc; }

void m6800_cpu_device::tab()
{
	m_d.b.l = m_d.b.h;
	m_cc = u8((m_cc & CLR_NZV) | n8(m_d.b.l) | z8(m_d.b.l));
}

void m6800_cpu_device::tba()
{
	m_d.b.h = m_d.b.l;
	m_cc = u8((m_cc & CLR_NZV) | n8(m_d.b.h) | z8(m_d.b.h));
}

void m6800_cpu_device::tsx() { m_x.w.l = u16(m_s.w.l + 1); }
void m6800_cpu_device::txs() { m_s.w.l = u16(m_x.w.l - 1); }
void m6800_cpu_device::ins() { m_s.w.l++; }
void m6800_cpu_device::des() { m_s.w.l--; }

void m6800_cpu_device::inx()
{
	m_x.w.l++;
	m_cc = u8((m_cc & ~CC_Z) | z16(m_x.w.l));
}

void m6800_cpu_device::dex()
{
	m_x.w.l--;
	m_cc = u8((m_cc & ~CC_Z) | z16(m_x.w.l));
}


//**************************************************************************
//  ACCUMULATOR ARITHMETIC
//**************************************************************************

void m6800_cpu_device::sba()
{
	u32 const a = m_d.b.h, b = m_d.b.l, r = (a - b) & 0xffff;
	m_cc = u8((m_cc & CLR_NZVC) | n8(r) | z8(r) | v8(a, b, r) | c8(r));
	m_d.b.h = u8(r);
}

void m6800_cpu_device::cba()
{
	u32 const a = m_d.b.h, b = m_d.b.l, r = (a - b) & 0xffff;
	m_cc = u8((m_cc & CLR_NZVC) | n8(r) | z8(r) | v8(a, b, r) | c8(r));
}

void m6800_cpu_device::aba()
{
	u32 const a = m_d.b.h, b = m_d.b.l, r = a + b;
	m_cc = u8((m_cc & CLR_HNZVC) | h8(a, b, r) | n8(r) | z8(r) | v8(a, b, r) | c8(r));
	m_d.b.h = u8(r);
}

void m6800_cpu_device::daa()
{
	u8 const a = m_d.b.h;
	u8 const lo = a & 0x0f, hi = a & 0xf0;
	u8 correction = 0;
	if (lo > 9 || (m_cc & CC_H))
		correction = 0x06;
	if (hi >= 0x90 && lo > 9)
		correction |= 0x60;
	if (hi >= 0xa0 || (m_cc & CC_C))
		correction |= 0x60;
	u32 const t = u32(a) + correction;
	m_d.b.h = u8(t);
	// C is set on a carry and never cleared
	m_cc = u8((m_cc & CLR_NZV) | n8(t) | z8(t) | c8(t));
}


//**************************************************************************
//  BRANCHES
//**************************************************************************

template <int Cond>
void m6800_cpu_device::branch()
{
	s8 const offset = s8(fetch_byte());
	u8 const cc = m_cc;
	bool const n = cc & CC_N, z = cc & CC_Z, v = cc & CC_V, c = cc & CC_C;
	bool taken;
	if constexpr (Cond == BR_BRA) taken = true;
	else if constexpr (Cond == BR_BRN) taken = false;
	else if constexpr (Cond == BR_BHI) taken = !c && !z;
	else if constexpr (Cond == BR_BLS) taken = c || z;
	else if constexpr (Cond == BR_BCC) taken = !c;
	else if constexpr (Cond == BR_BCS) taken = c;
	else if constexpr (Cond == BR_BNE) taken = !z;
	else if constexpr (Cond == BR_BEQ) taken = z;
	else if constexpr (Cond == BR_BVC) taken = !v;
	else if constexpr (Cond == BR_BVS) taken = v;
	else if constexpr (Cond == BR_BPL) taken = !n;
	else if constexpr (Cond == BR_BMI) taken = n;
	else if constexpr (Cond == BR_BGE) taken = n == v;
	else if constexpr (Cond == BR_BLT) taken = n != v;
	else if constexpr (Cond == BR_BGT) taken = !z && (n == v);
	else taken = z || (n != v);
	if (taken)
		m_pc.w.l = u16(m_pc.w.l + offset);
}


//**************************************************************************
//  STACK, RETURNS AND INTERRUPTS
//**************************************************************************

void m6800_cpu_device::psha() { push_byte(m_d.b.h); }
void m6800_cpu_device::pshb() { push_byte(m_d.b.l); }
void m6800_cpu_device::pula() { m_d.b.h = pull_byte(); }
void m6800_cpu_device::pulb() { m_d.b.l = pull_byte(); }
void m6800_cpu_device::rts() { m_pc.w.l = pull_word(); }

void m6800_cpu_device::rti()
{
	m_cc = pull_byte();
	m_d.b.l = pull_byte();
	m_d.b.h = pull_byte();
	m_x.w.l = pull_word();
	m_pc.w.l = pull_word();
	check_interrupt_lines();
}

void m6800_cpu_device::wai()
{
	m_wai_state |= WAI_WAITING;
	push_registers();
	check_interrupt_lines();
	if (m_wai_state & WAI_WAITING)
		burn_waiting_cycles();
}

void m6800_cpu_device::swi()
{
	push_registers();
	m_cc |= CC_I;
	m_pc.w.l = read_word(VECTOR_SWI);
}


//**************************************************************************
//  SINGLE-OPERAND INSTRUCTIONS ON A, B OR MEMORY
//**************************************************************************

#define RMW_BODY(compute) \
	if constexpr (Target == ACC_A || Target == ACC_B) \
	{ \
		u8 &reg = accumulator<Target>(); \
		u8 const m = reg; \
		reg = compute; \
	} \
	else \
	{ \
		u16 const ea = effective_address<Target>(); \
		u8 const m = read_byte(ea); \
		write_byte(ea, compute); \
	}

template <int Target>
void m6800_cpu_device::neg_op()
{
	auto const compute = [this] (u8 m) -> u8
	{
		u32 const r = (0u - m) & 0xffff;
		m_cc = u8((m_cc & CLR_NZVC) | n8(r) | z8(r) | v8(0, m, r) | c8(r));
		return u8(r);
	};
	RMW_BODY(compute(m))
}

template <int Target>
void m6800_cpu_device::com_op()
{
	auto const compute = [this] (u8 m) -> u8
	{
		u8 const r = u8(~m);
		m_cc = u8((m_cc & CLR_NZV) | n8(r) | z8(r) | CC_C);
		return r;
	};
	RMW_BODY(compute(m))
}

template <int Target>
void m6800_cpu_device::lsr_op()
{
	auto const compute = [this] (u8 m) -> u8
	{
		u8 const r = m >> 1;
		u8 const c = m & 1;
		m_cc = u8((m_cc & CLR_NZVC) | z8(r) | c | (c << 1));
		return r;
	};
	RMW_BODY(compute(m))
}

template <int Target>
void m6800_cpu_device::ror_op()
{
	auto const compute = [this] (u8 m) -> u8
	{
		u8 const r = u8(((m_cc & CC_C) << 7) | (m >> 1));
		u8 cc = u8((m_cc & CLR_NZVC) | n8(r) | z8(r) | (m & 1));
		m_cc = u8(cc | v_from_nc(cc));
		return r;
	};
	RMW_BODY(compute(m))
}

template <int Target>
void m6800_cpu_device::asr_op()
{
	auto const compute = [this] (u8 m) -> u8
	{
		u8 const r = u8((m >> 1) | (m & 0x80));
		u8 cc = u8((m_cc & CLR_NZVC) | n8(r) | z8(r) | (m & 1));
		m_cc = u8(cc | v_from_nc(cc));
		return r;
	};
	RMW_BODY(compute(m))
}

template <int Target>
void m6800_cpu_device::asl_op()
{
	auto const compute = [this] (u8 m) -> u8
	{
		u8 const r = u8(m << 1);
		u8 cc = u8((m_cc & CLR_NZVC) | n8(r) | z8(r) | (m >> 7));
		m_cc = u8(cc | v_from_nc(cc));
		return r;
	};
	RMW_BODY(compute(m))
}

template <int Target>
void m6800_cpu_device::rol_op()
{
	auto const compute = [this] (u8 m) -> u8
	{
		u8 const r = u8((m << 1) | (m_cc & CC_C));
		u8 cc = u8((m_cc & CLR_NZVC) | n8(r) | z8(r) | (m >> 7));
		m_cc = u8(cc | v_from_nc(cc));
		return r;
	};
	RMW_BODY(compute(m))
}

template <int Target>
void m6800_cpu_device::dec_op()
{
	auto const compute = [this] (u8 m) -> u8
	{
		u8 const r = u8(m - 1);
		m_cc = u8((m_cc & CLR_NZV) | incdec_flags.dec[r]);
		return r;
	};
	RMW_BODY(compute(m))
}

template <int Target>
void m6800_cpu_device::inc_op()
{
	auto const compute = [this] (u8 m) -> u8
	{
		u8 const r = u8(m + 1);
		m_cc = u8((m_cc & CLR_NZV) | incdec_flags.inc[r]);
		return r;
	};
	RMW_BODY(compute(m))
}

#undef RMW_BODY

template <int Target>
void m6800_cpu_device::tst_op()
{
	u8 m;
	if constexpr (Target == ACC_A || Target == ACC_B)
		m = accumulator<Target>();
	else
		m = read_byte(effective_address<Target>());
	m_cc = u8((m_cc & CLR_NZVC) | n8(m) | z8(m));
}

template <int Target>
void m6800_cpu_device::clr_op()
{
	// the memory forms write without reading first
	if constexpr (Target == ACC_A || Target == ACC_B)
		accumulator<Target>() = 0;
	else
		write_byte(effective_address<Target>(), 0);
	m_cc = u8((m_cc & CLR_NZVC) | CC_Z);
}

template <int Mode>
void m6800_cpu_device::jmp()
{
	m_pc.w.l = effective_address<Mode>();
}


//**************************************************************************
//  ACCUMULATOR INSTRUCTIONS
//**************************************************************************

template <int Reg, int Mode>
void m6800_cpu_device::sub8()
{
	u32 const m = operand8<Mode>();
	u8 &reg = accumulator<Reg>();
	u32 const a = reg, r = (a - m) & 0xffff;
	m_cc = u8((m_cc & CLR_NZVC) | n8(r) | z8(r) | v8(a, m, r) | c8(r));
	reg = u8(r);
}

template <int Reg, int Mode>
void m6800_cpu_device::cmp8()
{
	u32 const m = operand8<Mode>();
	u32 const a = accumulator<Reg>(), r = (a - m) & 0xffff;
	m_cc = u8((m_cc & CLR_NZVC) | n8(r) | z8(r) | v8(a, m, r) | c8(r));
}

template <int Reg, int Mode>
void m6800_cpu_device::sbc8()
{
	u32 const m = operand8<Mode>();
	u8 &reg = accumulator<Reg>();
	u32 const a = reg, r = (a - m - (m_cc & CC_C)) & 0xffff;
	m_cc = u8((m_cc & CLR_NZVC) | n8(r) | z8(r) | v8(a, m, r) | c8(r));
	reg = u8(r);
}

template <int Reg, int Mode>
void m6800_cpu_device::and8()
{
	u8 &reg = accumulator<Reg>();
	u8 const r = reg & operand8<Mode>();
	m_cc = u8((m_cc & CLR_NZV) | n8(r) | z8(r));
	reg = r;
}

template <int Reg, int Mode>
void m6800_cpu_device::bit8()
{
	u8 const r = accumulator<Reg>() & operand8<Mode>();
	m_cc = u8((m_cc & CLR_NZV) | n8(r) | z8(r));
}

template <int Reg, int Mode>
void m6800_cpu_device::ld8()
{
	u8 const r = operand8<Mode>();
	m_cc = u8((m_cc & CLR_NZV) | n8(r) | z8(r));
	accumulator<Reg>() = r;
}

template <int Reg, int Mode>
void m6800_cpu_device::st8()
{
	u8 const r = accumulator<Reg>();
	m_cc = u8((m_cc & CLR_NZV) | n8(r) | z8(r));
	u16 ea;
	if constexpr (Mode == IMM)
	{
		// the immediate form stores over its own operand byte
		ea = m_pc.w.l++;
		m_effective_address = ea;
	}
	else
	{
		ea = effective_address<Mode>();
	}
	write_byte(ea, r);
}

template <int Reg, int Mode>
void m6800_cpu_device::eor8()
{
	u8 &reg = accumulator<Reg>();
	u8 const r = reg ^ operand8<Mode>();
	m_cc = u8((m_cc & CLR_NZV) | n8(r) | z8(r));
	reg = r;
}

template <int Reg, int Mode>
void m6800_cpu_device::adc8()
{
	u32 const m = operand8<Mode>();
	u8 &reg = accumulator<Reg>();
	u32 const a = reg, r = a + m + (m_cc & CC_C);
	m_cc = u8((m_cc & CLR_HNZVC) | h8(a, m, r) | n8(r) | z8(r) | v8(a, m, r) | c8(r));
	reg = u8(r);
}

template <int Reg, int Mode>
void m6800_cpu_device::or8()
{
	u8 &reg = accumulator<Reg>();
	u8 const r = reg | operand8<Mode>();
	m_cc = u8((m_cc & CLR_NZV) | n8(r) | z8(r));
	reg = r;
}

template <int Reg, int Mode>
void m6800_cpu_device::add8()
{
	u32 const m = operand8<Mode>();
	u8 &reg = accumulator<Reg>();
	u32 const a = reg, r = a + m;
	m_cc = u8((m_cc & CLR_HNZVC) | h8(a, m, r) | n8(r) | z8(r) | v8(a, m, r) | c8(r));
	reg = u8(r);
}


//**************************************************************************
//  INDEX REGISTER, STACK POINTER AND SUBROUTINES
//**************************************************************************

// the MC6800 compares X by its high bytes for N and V, all 16 bits for Z
template <int Mode>
void m6800_cpu_device::cmpx_6800()
{
	u32 const w = operand16<Mode>();
	u32 const xh = m_x.b.h, wh = w >> 8;
	u32 const d = (xh - wh) & 0xffff;
	m_cc = u8((m_cc & CLR_NZV) | n8(d) | v8(xh, wh, d) | ((m_x.w.l == w) ? CC_Z : 0));
}

template <int Mode>
void m6800_cpu_device::lds()
{
	m_s.w.l = operand16<Mode>();
	m_cc = u8((m_cc & CLR_NZV) | n16(m_s.w.l) | z16(m_s.w.l));
}

template <int Mode>
void m6800_cpu_device::ldx()
{
	m_x.w.l = operand16<Mode>();
	m_cc = u8((m_cc & CLR_NZV) | n16(m_x.w.l) | z16(m_x.w.l));
}

template <int Mode>
void m6800_cpu_device::sts()
{
	m_cc = u8((m_cc & CLR_NZV) | n16(m_s.w.l) | z16(m_s.w.l));
	u16 ea;
	if constexpr (Mode == IMM)
	{
		ea = m_pc.w.l;
		m_pc.w.l += 2;
	}
	else
	{
		ea = effective_address<Mode>();
	}
	write_word(ea, m_s.w.l);
}

template <int Mode>
void m6800_cpu_device::stx()
{
	m_cc = u8((m_cc & CLR_NZV) | n16(m_x.w.l) | z16(m_x.w.l));
	u16 ea;
	if constexpr (Mode == IMM)
	{
		ea = m_pc.w.l;
		m_pc.w.l += 2;
	}
	else
	{
		ea = effective_address<Mode>();
	}
	write_word(ea, m_x.w.l);
}

void m6800_cpu_device::bsr()
{
	s8 const offset = s8(fetch_byte());
	push_word(m_pc.w.l);
	m_pc.w.l = u16(m_pc.w.l + offset);
}

template <int Mode>
void m6800_cpu_device::jsr()
{
	u16 const ea = effective_address<Mode>();
	push_word(m_pc.w.l);
	m_pc.w.l = ea;
}


//**************************************************************************
//  NSC8105 INSTRUCTIONS
//**************************************************************************

// adds a byte to X with the 8-bit flag rules on the 16-bit values
void m6800_cpu_device::adcx_imm()
{
	u32 const m = fetch_byte();
	u32 const x = m_x.w.l, r = x + m;
	m_cc = u8((m_cc & CLR_HNZVC) | h8(x, m, r) | n8(r) | z8(r) | v8(x, m, r) | c8(r));
	m_x.w.l = u16(r);
}

void m6800_cpu_device::addx_ext()
{
	u32 const w = read_word(effective_address<EXT>());
	u32 const x = m_x.w.l, r = x + w;
	m_cc = u8((m_cc & CLR_NZVC) | n16(r) | z16(r) | v16(x, w, r) | c16(r));
	m_x.w.l = u16(r);
}

void m6800_cpu_device::bitx_imm_idx()
{
	u8 const mask = fetch_byte();
	u8 const offset = fetch_byte();
	m_effective_address = u16(m_x.w.l + offset);
	u8 const r = read_byte(m_effective_address) & mask;
	m_cc = u8((m_cc & CLR_NZVC) | n8(r) | z8(r));
}

// stores an immediate byte at an indexed address; its operands are read
// as data
void m6800_cpu_device::stx_imm_idx()
{
	u8 const value = read_byte(m_pc.w.l++);
	u8 const offset = read_byte(m_pc.w.l++);
	m_effective_address = u16(m_x.w.l + offset);
	m_cc = u8((m_cc & CLR_NZV) | n8(value) | z8(value));
	write_byte(m_effective_address, value);
}


//**************************************************************************
//  MC6801 FAMILY INSTRUCTIONS
//**************************************************************************

void m6800_cpu_device::lsrd()
{
	u16 const d = m_d.w.l;
	u8 const c = d & 1;
	m_d.w.l = d >> 1;
	m_cc = u8((m_cc & CLR_NZVC) | z16(m_d.w.l) | c | (c << 1));
}

void m6800_cpu_device::asld()
{
	u32 const r = u32(m_d.w.l) << 1;
	m_cc = u8((m_cc & CLR_NZVC) | n16(r) | z16(r) | ((((r >> 16) ^ (r >> 15)) & 1) << 1) | c16(r));
	m_d.w.l = u16(r);
}

void m6800_cpu_device::pulx() { m_x.w.l = pull_word(); }
void m6800_cpu_device::pshx() { push_word(m_x.w.l); }
void m6800_cpu_device::abx() { m_x.w.l = u16(m_x.w.l + m_d.b.l); }

void m6800_cpu_device::mul()
{
	m_d.w.l = u16(m_d.b.h * m_d.b.l);
	// C lets the program round the high byte
	m_cc = u8((m_cc & ~CC_C) | ((m_d.b.l & 0x80) ? CC_C : 0));
}

template <int Mode>
void m6800_cpu_device::subd()
{
	u32 const w = operand16<Mode>();
	u32 const d = m_d.w.l, r = d - w;
	m_cc = u8((m_cc & CLR_NZVC) | n16(r) | z16(r) | v16(d, w, r) | c16(r));
	m_d.w.l = u16(r);
}

template <int Mode>
void m6800_cpu_device::addd()
{
	u32 const w = operand16<Mode>();
	u32 const d = m_d.w.l, r = d + w;
	m_cc = u8((m_cc & CLR_NZVC) | n16(r) | z16(r) | v16(d, w, r) | c16(r));
	m_d.w.l = u16(r);
}

template <int Mode>
void m6800_cpu_device::cmpx_6801()
{
	u32 const w = operand16<Mode>();
	u32 const x = m_x.w.l, r = x - w;
	m_cc = u8((m_cc & CLR_NZVC) | n16(r) | z16(r) | v16(x, w, r) | c16(r));
}

template <int Mode>
void m6800_cpu_device::ldd()
{
	m_d.w.l = operand16<Mode>();
	m_cc = u8((m_cc & CLR_NZV) | n16(m_d.w.l) | z16(m_d.w.l));
}

template <int Mode>
void m6800_cpu_device::stdd()
{
	m_cc = u8((m_cc & CLR_NZV) | n16(m_d.w.l) | z16(m_d.w.l));
	u16 ea;
	if constexpr (Mode == IMM)
	{
		ea = m_pc.w.l;
		m_pc.w.l += 2;
	}
	else
	{
		ea = effective_address<Mode>();
	}
	write_word(ea, m_d.w.l);
}


//**************************************************************************
//  HD6301 INSTRUCTIONS
//**************************************************************************

// adds the byte above the stack pointer to X
void m6800_cpu_device::asx()
{
	m_x.w.l = u16(m_x.w.l + read_byte(u16(m_s.w.l + 1)));
}

void m6800_cpu_device::xgdx()
{
	u16 const t = m_d.w.l;
	m_d.w.l = m_x.w.l;
	m_x.w.l = t;
}

void m6800_cpu_device::slp()
{
	m_wai_state |= WAI_SLEEPING;
	burn_waiting_cycles();
}

// bit manipulation: the mask byte comes first, then the address byte
template <int Mode>
void m6800_cpu_device::aim()
{
	u8 const mask = fetch_byte();
	u16 const ea = effective_address<Mode>();
	u8 const t = read_byte(ea) & mask;
	m_cc = u8((m_cc & CLR_NZV) | n8(t) | z8(t));
	write_byte(ea, t);
}

template <int Mode>
void m6800_cpu_device::oim()
{
	u8 const mask = fetch_byte();
	u16 const ea = effective_address<Mode>();
	u8 const t = read_byte(ea) | mask;
	m_cc = u8((m_cc & CLR_NZV) | n8(t) | z8(t));
	write_byte(ea, t);
}

template <int Mode>
void m6800_cpu_device::eim()
{
	u8 const mask = fetch_byte();
	u16 const ea = effective_address<Mode>();
	u8 const t = read_byte(ea) ^ mask;
	m_cc = u8((m_cc & CLR_NZV) | n8(t) | z8(t));
	write_byte(ea, t);
}

template <int Mode>
void m6800_cpu_device::tim()
{
	u8 const mask = fetch_byte();
	u8 const t = read_byte(effective_address<Mode>()) & mask;
	m_cc = u8((m_cc & CLR_NZV) | n8(t) | z8(t));
}

void m6800_cpu_device::trap()
{
	u16 const address = u16(m_pc.w.l - 1);
	u8 const opcode = m_operand_cache.read_byte(address);
	logerror("m6800: illegal opcode: address %04X, op %02X\n", address, opcode);
	take_trap();
}


//**************************************************************************
//  UNDEFINED OPCODES
//**************************************************************************

// logged, then passed over with the operand bytes their column would have
void m6800_cpu_device::illegal_1_byte()
{
	u16 const address = u16(m_pc.w.l - 1);
	logerror("m6800: illegal 1-byte opcode: address %04X, op %02X\n", address, m_operand_cache.read_byte(address));
}

void m6800_cpu_device::illegal_2_byte()
{
	u16 const address = u16(m_pc.w.l - 1);
	logerror("m6800: illegal 2-byte opcode: address %04X, op %02X\n", address, m_operand_cache.read_byte(address));
	m_pc.w.l += 1;
}

void m6800_cpu_device::illegal_3_byte()
{
	u16 const address = u16(m_pc.w.l - 1);
	logerror("m6800: illegal 3-byte opcode: address %04X, op %02X\n", address, m_operand_cache.read_byte(address));
	m_pc.w.l += 2;
}


//**************************************************************************
//  OPCODE MAPS
//**************************************************************************

// The NSC8105 numbers the MC6800's instructions with bits 0 and 1 and bits
// 6 and 7 exchanged, and puts four instructions of its own in holes of the
// map.  The MC6801 and HD6301 maps keep the MC6800's numbering.

m6800_cpu_device::opcode_handler const m6800_cpu_device::m6800_opcode_handlers[256] = {
	// 00-0F
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::nop, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::tap, &m6800_cpu_device::tpa,
	&m6800_cpu_device::inx, &m6800_cpu_device::dex, &m6800_cpu_device::clv, &m6800_cpu_device::sev,
	&m6800_cpu_device::clc, &m6800_cpu_device::sec, &m6800_cpu_device::cli, &m6800_cpu_device::sei,
	// 10-1F
	&m6800_cpu_device::sba, &m6800_cpu_device::cba, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::tab, &m6800_cpu_device::tba,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::daa, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::aba,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte,
	// 20-2F
	&m6800_cpu_device::branch<BR_BRA>, &m6800_cpu_device::branch<BR_BRN>, &m6800_cpu_device::branch<BR_BHI>, &m6800_cpu_device::branch<BR_BLS>,
	&m6800_cpu_device::branch<BR_BCC>, &m6800_cpu_device::branch<BR_BCS>, &m6800_cpu_device::branch<BR_BNE>, &m6800_cpu_device::branch<BR_BEQ>,
	&m6800_cpu_device::branch<BR_BVC>, &m6800_cpu_device::branch<BR_BVS>, &m6800_cpu_device::branch<BR_BPL>, &m6800_cpu_device::branch<BR_BMI>,
	&m6800_cpu_device::branch<BR_BGE>, &m6800_cpu_device::branch<BR_BLT>, &m6800_cpu_device::branch<BR_BGT>, &m6800_cpu_device::branch<BR_BLE>,
	// 30-3F
	&m6800_cpu_device::tsx, &m6800_cpu_device::ins, &m6800_cpu_device::pula, &m6800_cpu_device::pulb,
	&m6800_cpu_device::des, &m6800_cpu_device::txs, &m6800_cpu_device::psha, &m6800_cpu_device::pshb,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::rts, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::rti,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::wai, &m6800_cpu_device::swi,
	// 40-4F
	&m6800_cpu_device::neg_op<ACC_A>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::com_op<ACC_A>,
	&m6800_cpu_device::lsr_op<ACC_A>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::ror_op<ACC_A>, &m6800_cpu_device::asr_op<ACC_A>,
	&m6800_cpu_device::asl_op<ACC_A>, &m6800_cpu_device::rol_op<ACC_A>, &m6800_cpu_device::dec_op<ACC_A>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::inc_op<ACC_A>, &m6800_cpu_device::tst_op<ACC_A>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::clr_op<ACC_A>,
	// 50-5F
	&m6800_cpu_device::neg_op<ACC_B>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::com_op<ACC_B>,
	&m6800_cpu_device::lsr_op<ACC_B>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::ror_op<ACC_B>, &m6800_cpu_device::asr_op<ACC_B>,
	&m6800_cpu_device::asl_op<ACC_B>, &m6800_cpu_device::rol_op<ACC_B>, &m6800_cpu_device::dec_op<ACC_B>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::inc_op<ACC_B>, &m6800_cpu_device::tst_op<ACC_B>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::clr_op<ACC_B>,
	// 60-6F
	&m6800_cpu_device::neg_op<IDX>, &m6800_cpu_device::illegal_2_byte, &m6800_cpu_device::illegal_2_byte, &m6800_cpu_device::com_op<IDX>,
	&m6800_cpu_device::lsr_op<IDX>, &m6800_cpu_device::illegal_2_byte, &m6800_cpu_device::ror_op<IDX>, &m6800_cpu_device::asr_op<IDX>,
	&m6800_cpu_device::asl_op<IDX>, &m6800_cpu_device::rol_op<IDX>, &m6800_cpu_device::dec_op<IDX>, &m6800_cpu_device::illegal_2_byte,
	&m6800_cpu_device::inc_op<IDX>, &m6800_cpu_device::tst_op<IDX>, &m6800_cpu_device::jmp<IDX>, &m6800_cpu_device::clr_op<IDX>,
	// 70-7F
	&m6800_cpu_device::neg_op<EXT>, &m6800_cpu_device::illegal_3_byte, &m6800_cpu_device::illegal_3_byte, &m6800_cpu_device::com_op<EXT>,
	&m6800_cpu_device::lsr_op<EXT>, &m6800_cpu_device::illegal_3_byte, &m6800_cpu_device::ror_op<EXT>, &m6800_cpu_device::asr_op<EXT>,
	&m6800_cpu_device::asl_op<EXT>, &m6800_cpu_device::rol_op<EXT>, &m6800_cpu_device::dec_op<EXT>, &m6800_cpu_device::illegal_3_byte,
	&m6800_cpu_device::inc_op<EXT>, &m6800_cpu_device::tst_op<EXT>, &m6800_cpu_device::jmp<EXT>, &m6800_cpu_device::clr_op<EXT>,
	// 80-8F
	&m6800_cpu_device::sub8<ACC_A, IMM>, &m6800_cpu_device::cmp8<ACC_A, IMM>, &m6800_cpu_device::sbc8<ACC_A, IMM>, &m6800_cpu_device::illegal_2_byte,
	&m6800_cpu_device::and8<ACC_A, IMM>, &m6800_cpu_device::bit8<ACC_A, IMM>, &m6800_cpu_device::ld8<ACC_A, IMM>, &m6800_cpu_device::st8<ACC_A, IMM>,
	&m6800_cpu_device::eor8<ACC_A, IMM>, &m6800_cpu_device::adc8<ACC_A, IMM>, &m6800_cpu_device::or8<ACC_A, IMM>, &m6800_cpu_device::add8<ACC_A, IMM>,
	&m6800_cpu_device::cmpx_6800<IMM>, &m6800_cpu_device::bsr, &m6800_cpu_device::lds<IMM>, &m6800_cpu_device::sts<IMM>,
	// 90-9F
	&m6800_cpu_device::sub8<ACC_A, DIR>, &m6800_cpu_device::cmp8<ACC_A, DIR>, &m6800_cpu_device::sbc8<ACC_A, DIR>, &m6800_cpu_device::illegal_2_byte,
	&m6800_cpu_device::and8<ACC_A, DIR>, &m6800_cpu_device::bit8<ACC_A, DIR>, &m6800_cpu_device::ld8<ACC_A, DIR>, &m6800_cpu_device::st8<ACC_A, DIR>,
	&m6800_cpu_device::eor8<ACC_A, DIR>, &m6800_cpu_device::adc8<ACC_A, DIR>, &m6800_cpu_device::or8<ACC_A, DIR>, &m6800_cpu_device::add8<ACC_A, DIR>,
	&m6800_cpu_device::cmpx_6800<DIR>, &m6800_cpu_device::jsr<DIR>, &m6800_cpu_device::lds<DIR>, &m6800_cpu_device::sts<DIR>,
	// A0-AF
	&m6800_cpu_device::sub8<ACC_A, IDX>, &m6800_cpu_device::cmp8<ACC_A, IDX>, &m6800_cpu_device::sbc8<ACC_A, IDX>, &m6800_cpu_device::illegal_2_byte,
	&m6800_cpu_device::and8<ACC_A, IDX>, &m6800_cpu_device::bit8<ACC_A, IDX>, &m6800_cpu_device::ld8<ACC_A, IDX>, &m6800_cpu_device::st8<ACC_A, IDX>,
	&m6800_cpu_device::eor8<ACC_A, IDX>, &m6800_cpu_device::adc8<ACC_A, IDX>, &m6800_cpu_device::or8<ACC_A, IDX>, &m6800_cpu_device::add8<ACC_A, IDX>,
	&m6800_cpu_device::cmpx_6800<IDX>, &m6800_cpu_device::jsr<IDX>, &m6800_cpu_device::lds<IDX>, &m6800_cpu_device::sts<IDX>,
	// B0-BF
	&m6800_cpu_device::sub8<ACC_A, EXT>, &m6800_cpu_device::cmp8<ACC_A, EXT>, &m6800_cpu_device::sbc8<ACC_A, EXT>, &m6800_cpu_device::illegal_3_byte,
	&m6800_cpu_device::and8<ACC_A, EXT>, &m6800_cpu_device::bit8<ACC_A, EXT>, &m6800_cpu_device::ld8<ACC_A, EXT>, &m6800_cpu_device::st8<ACC_A, EXT>,
	&m6800_cpu_device::eor8<ACC_A, EXT>, &m6800_cpu_device::adc8<ACC_A, EXT>, &m6800_cpu_device::or8<ACC_A, EXT>, &m6800_cpu_device::add8<ACC_A, EXT>,
	&m6800_cpu_device::cmpx_6800<EXT>, &m6800_cpu_device::jsr<EXT>, &m6800_cpu_device::lds<EXT>, &m6800_cpu_device::sts<EXT>,
	// C0-CF
	&m6800_cpu_device::sub8<ACC_B, IMM>, &m6800_cpu_device::cmp8<ACC_B, IMM>, &m6800_cpu_device::sbc8<ACC_B, IMM>, &m6800_cpu_device::illegal_2_byte,
	&m6800_cpu_device::and8<ACC_B, IMM>, &m6800_cpu_device::bit8<ACC_B, IMM>, &m6800_cpu_device::ld8<ACC_B, IMM>, &m6800_cpu_device::st8<ACC_B, IMM>,
	&m6800_cpu_device::eor8<ACC_B, IMM>, &m6800_cpu_device::adc8<ACC_B, IMM>, &m6800_cpu_device::or8<ACC_B, IMM>, &m6800_cpu_device::add8<ACC_B, IMM>,
	&m6800_cpu_device::illegal_3_byte, &m6800_cpu_device::illegal_3_byte, &m6800_cpu_device::ldx<IMM>, &m6800_cpu_device::stx<IMM>,
	// D0-DF
	&m6800_cpu_device::sub8<ACC_B, DIR>, &m6800_cpu_device::cmp8<ACC_B, DIR>, &m6800_cpu_device::sbc8<ACC_B, DIR>, &m6800_cpu_device::illegal_2_byte,
	&m6800_cpu_device::and8<ACC_B, DIR>, &m6800_cpu_device::bit8<ACC_B, DIR>, &m6800_cpu_device::ld8<ACC_B, DIR>, &m6800_cpu_device::st8<ACC_B, DIR>,
	&m6800_cpu_device::eor8<ACC_B, DIR>, &m6800_cpu_device::adc8<ACC_B, DIR>, &m6800_cpu_device::or8<ACC_B, DIR>, &m6800_cpu_device::add8<ACC_B, DIR>,
	&m6800_cpu_device::illegal_2_byte, &m6800_cpu_device::illegal_2_byte, &m6800_cpu_device::ldx<DIR>, &m6800_cpu_device::stx<DIR>,
	// E0-EF
	&m6800_cpu_device::sub8<ACC_B, IDX>, &m6800_cpu_device::cmp8<ACC_B, IDX>, &m6800_cpu_device::sbc8<ACC_B, IDX>, &m6800_cpu_device::illegal_2_byte,
	&m6800_cpu_device::and8<ACC_B, IDX>, &m6800_cpu_device::bit8<ACC_B, IDX>, &m6800_cpu_device::ld8<ACC_B, IDX>, &m6800_cpu_device::st8<ACC_B, IDX>,
	&m6800_cpu_device::eor8<ACC_B, IDX>, &m6800_cpu_device::adc8<ACC_B, IDX>, &m6800_cpu_device::or8<ACC_B, IDX>, &m6800_cpu_device::add8<ACC_B, IDX>,
	&m6800_cpu_device::illegal_2_byte, &m6800_cpu_device::illegal_2_byte, &m6800_cpu_device::ldx<IDX>, &m6800_cpu_device::stx<IDX>,
	// F0-FF
	&m6800_cpu_device::sub8<ACC_B, EXT>, &m6800_cpu_device::cmp8<ACC_B, EXT>, &m6800_cpu_device::sbc8<ACC_B, EXT>, &m6800_cpu_device::illegal_3_byte,
	&m6800_cpu_device::and8<ACC_B, EXT>, &m6800_cpu_device::bit8<ACC_B, EXT>, &m6800_cpu_device::ld8<ACC_B, EXT>, &m6800_cpu_device::st8<ACC_B, EXT>,
	&m6800_cpu_device::eor8<ACC_B, EXT>, &m6800_cpu_device::adc8<ACC_B, EXT>, &m6800_cpu_device::or8<ACC_B, EXT>, &m6800_cpu_device::add8<ACC_B, EXT>,
	&m6800_cpu_device::illegal_3_byte, &m6800_cpu_device::illegal_3_byte, &m6800_cpu_device::ldx<EXT>, &m6800_cpu_device::stx<EXT>,
};

u8 const m6800_cpu_device::m6800_cycle_table[256] = {
	 5,  2,  5,  5,  5,  5,  2,  2,  4,  4,  2,  2,  2,  2,  2,  2,  // 00-0F
	 2,  2,  5,  5,  5,  5,  2,  2,  5,  2,  5,  2,  5,  5,  5,  5,  // 10-1F
	 4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  // 20-2F
	 4,  4,  4,  4,  4,  4,  4,  4,  5,  5,  5, 10,  5,  5,  9, 12,  // 30-3F
	 2,  5,  5,  2,  2,  5,  2,  2,  2,  2,  2,  5,  2,  2,  5,  2,  // 40-4F
	 2,  5,  5,  2,  2,  5,  2,  2,  2,  2,  2,  5,  2,  2,  5,  2,  // 50-5F
	 7,  5,  5,  7,  7,  5,  7,  7,  7,  7,  7,  5,  7,  7,  4,  7,  // 60-6F
	 6,  5,  5,  6,  6,  5,  6,  6,  6,  6,  6,  5,  6,  6,  3,  6,  // 70-7F
	 2,  2,  2,  5,  2,  2,  2,  3,  2,  2,  2,  2,  3,  8,  3,  4,  // 80-8F
	 3,  3,  3,  5,  3,  3,  3,  4,  3,  3,  3,  3,  4,  6,  4,  5,  // 90-9F
	 5,  5,  5,  5,  5,  5,  5,  6,  5,  5,  5,  5,  6,  8,  6,  7,  // A0-AF
	 4,  4,  4,  5,  4,  4,  4,  5,  4,  4,  4,  4,  5,  9,  5,  6,  // B0-BF
	 2,  2,  2,  5,  2,  2,  2,  3,  2,  2,  2,  2,  5,  5,  3,  4,  // C0-CF
	 3,  3,  3,  5,  3,  3,  3,  4,  3,  3,  3,  3,  5,  5,  4,  5,  // D0-DF
	 5,  5,  5,  5,  5,  5,  5,  6,  5,  5,  5,  5,  5,  5,  6,  7,  // E0-EF
	 4,  4,  4,  5,  4,  4,  4,  5,  4,  4,  4,  4,  5,  5,  5,  6,  // F0-FF
};

m6800_cpu_device::opcode_handler const m6800_cpu_device::nsc8105_opcode_handlers[256] = {
	// 00-0F
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::nop, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::tap, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::tpa,
	&m6800_cpu_device::inx, &m6800_cpu_device::clv, &m6800_cpu_device::dex, &m6800_cpu_device::sev,
	&m6800_cpu_device::clc, &m6800_cpu_device::cli, &m6800_cpu_device::sec, &m6800_cpu_device::sei,
	// 10-1F
	&m6800_cpu_device::sba, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::cba, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::tab, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::tba,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::daa, &m6800_cpu_device::aba,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte,
	// 20-2F
	&m6800_cpu_device::branch<BR_BRA>, &m6800_cpu_device::branch<BR_BHI>, &m6800_cpu_device::branch<BR_BRN>, &m6800_cpu_device::branch<BR_BLS>,
	&m6800_cpu_device::branch<BR_BCC>, &m6800_cpu_device::branch<BR_BNE>, &m6800_cpu_device::branch<BR_BCS>, &m6800_cpu_device::branch<BR_BEQ>,
	&m6800_cpu_device::branch<BR_BVC>, &m6800_cpu_device::branch<BR_BPL>, &m6800_cpu_device::branch<BR_BVS>, &m6800_cpu_device::branch<BR_BMI>,
	&m6800_cpu_device::branch<BR_BGE>, &m6800_cpu_device::branch<BR_BGT>, &m6800_cpu_device::branch<BR_BLT>, &m6800_cpu_device::branch<BR_BLE>,
	// 30-3F
	&m6800_cpu_device::tsx, &m6800_cpu_device::pula, &m6800_cpu_device::ins, &m6800_cpu_device::pulb,
	&m6800_cpu_device::des, &m6800_cpu_device::psha, &m6800_cpu_device::txs, &m6800_cpu_device::pshb,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::rts, &m6800_cpu_device::rti,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::wai, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::swi,
	// 40-4F
	&m6800_cpu_device::sub8<ACC_A, IMM>, &m6800_cpu_device::sbc8<ACC_A, IMM>, &m6800_cpu_device::cmp8<ACC_A, IMM>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::and8<ACC_A, IMM>, &m6800_cpu_device::ld8<ACC_A, IMM>, &m6800_cpu_device::bit8<ACC_A, IMM>, &m6800_cpu_device::st8<ACC_A, IMM>,
	&m6800_cpu_device::eor8<ACC_A, IMM>, &m6800_cpu_device::or8<ACC_A, IMM>, &m6800_cpu_device::adc8<ACC_A, IMM>, &m6800_cpu_device::add8<ACC_A, IMM>,
	&m6800_cpu_device::cmpx_6800<IMM>, &m6800_cpu_device::lds<IMM>, &m6800_cpu_device::bsr, &m6800_cpu_device::sts<IMM>,
	// 50-5F
	&m6800_cpu_device::sub8<ACC_A, DIR>, &m6800_cpu_device::sbc8<ACC_A, DIR>, &m6800_cpu_device::cmp8<ACC_A, DIR>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::and8<ACC_A, DIR>, &m6800_cpu_device::ld8<ACC_A, DIR>, &m6800_cpu_device::bit8<ACC_A, DIR>, &m6800_cpu_device::st8<ACC_A, DIR>,
	&m6800_cpu_device::eor8<ACC_A, DIR>, &m6800_cpu_device::or8<ACC_A, DIR>, &m6800_cpu_device::adc8<ACC_A, DIR>, &m6800_cpu_device::add8<ACC_A, DIR>,
	&m6800_cpu_device::cmpx_6800<DIR>, &m6800_cpu_device::lds<DIR>, &m6800_cpu_device::jsr<DIR>, &m6800_cpu_device::sts<DIR>,
	// 60-6F
	&m6800_cpu_device::sub8<ACC_A, IDX>, &m6800_cpu_device::sbc8<ACC_A, IDX>, &m6800_cpu_device::cmp8<ACC_A, IDX>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::and8<ACC_A, IDX>, &m6800_cpu_device::ld8<ACC_A, IDX>, &m6800_cpu_device::bit8<ACC_A, IDX>, &m6800_cpu_device::st8<ACC_A, IDX>,
	&m6800_cpu_device::eor8<ACC_A, IDX>, &m6800_cpu_device::or8<ACC_A, IDX>, &m6800_cpu_device::adc8<ACC_A, IDX>, &m6800_cpu_device::add8<ACC_A, IDX>,
	&m6800_cpu_device::cmpx_6800<IDX>, &m6800_cpu_device::lds<IDX>, &m6800_cpu_device::jsr<IDX>, &m6800_cpu_device::sts<IDX>,
	// 70-7F
	&m6800_cpu_device::sub8<ACC_A, EXT>, &m6800_cpu_device::sbc8<ACC_A, EXT>, &m6800_cpu_device::cmp8<ACC_A, EXT>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::and8<ACC_A, EXT>, &m6800_cpu_device::ld8<ACC_A, EXT>, &m6800_cpu_device::bit8<ACC_A, EXT>, &m6800_cpu_device::st8<ACC_A, EXT>,
	&m6800_cpu_device::eor8<ACC_A, EXT>, &m6800_cpu_device::or8<ACC_A, EXT>, &m6800_cpu_device::adc8<ACC_A, EXT>, &m6800_cpu_device::add8<ACC_A, EXT>,
	&m6800_cpu_device::cmpx_6800<EXT>, &m6800_cpu_device::lds<EXT>, &m6800_cpu_device::jsr<EXT>, &m6800_cpu_device::sts<EXT>,
	// 80-8F
	&m6800_cpu_device::neg_op<ACC_A>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::com_op<ACC_A>,
	&m6800_cpu_device::lsr_op<ACC_A>, &m6800_cpu_device::ror_op<ACC_A>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::asr_op<ACC_A>,
	&m6800_cpu_device::asl_op<ACC_A>, &m6800_cpu_device::dec_op<ACC_A>, &m6800_cpu_device::rol_op<ACC_A>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::inc_op<ACC_A>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::tst_op<ACC_A>, &m6800_cpu_device::clr_op<ACC_A>,
	// 90-9F
	&m6800_cpu_device::neg_op<ACC_B>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::com_op<ACC_B>,
	&m6800_cpu_device::lsr_op<ACC_B>, &m6800_cpu_device::ror_op<ACC_B>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::asr_op<ACC_B>,
	&m6800_cpu_device::asl_op<ACC_B>, &m6800_cpu_device::dec_op<ACC_B>, &m6800_cpu_device::rol_op<ACC_B>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::inc_op<ACC_B>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::tst_op<ACC_B>, &m6800_cpu_device::clr_op<ACC_B>,
	// A0-AF
	&m6800_cpu_device::neg_op<IDX>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::com_op<IDX>,
	&m6800_cpu_device::lsr_op<IDX>, &m6800_cpu_device::ror_op<IDX>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::asr_op<IDX>,
	&m6800_cpu_device::asl_op<IDX>, &m6800_cpu_device::dec_op<IDX>, &m6800_cpu_device::rol_op<IDX>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::inc_op<IDX>, &m6800_cpu_device::jmp<IDX>, &m6800_cpu_device::tst_op<IDX>, &m6800_cpu_device::clr_op<IDX>,
	// B0-BF
	&m6800_cpu_device::neg_op<EXT>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::stx_imm_idx, &m6800_cpu_device::com_op<EXT>,
	&m6800_cpu_device::lsr_op<EXT>, &m6800_cpu_device::ror_op<EXT>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::asr_op<EXT>,
	&m6800_cpu_device::asl_op<EXT>, &m6800_cpu_device::dec_op<EXT>, &m6800_cpu_device::rol_op<EXT>, &m6800_cpu_device::bitx_imm_idx,
	&m6800_cpu_device::inc_op<EXT>, &m6800_cpu_device::jmp<EXT>, &m6800_cpu_device::tst_op<EXT>, &m6800_cpu_device::clr_op<EXT>,
	// C0-CF
	&m6800_cpu_device::sub8<ACC_B, IMM>, &m6800_cpu_device::sbc8<ACC_B, IMM>, &m6800_cpu_device::cmp8<ACC_B, IMM>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::and8<ACC_B, IMM>, &m6800_cpu_device::ld8<ACC_B, IMM>, &m6800_cpu_device::bit8<ACC_B, IMM>, &m6800_cpu_device::st8<ACC_B, IMM>,
	&m6800_cpu_device::eor8<ACC_B, IMM>, &m6800_cpu_device::or8<ACC_B, IMM>, &m6800_cpu_device::adc8<ACC_B, IMM>, &m6800_cpu_device::add8<ACC_B, IMM>,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::ldx<IMM>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::stx<IMM>,
	// D0-DF
	&m6800_cpu_device::sub8<ACC_B, DIR>, &m6800_cpu_device::sbc8<ACC_B, DIR>, &m6800_cpu_device::cmp8<ACC_B, DIR>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::and8<ACC_B, DIR>, &m6800_cpu_device::ld8<ACC_B, DIR>, &m6800_cpu_device::bit8<ACC_B, DIR>, &m6800_cpu_device::st8<ACC_B, DIR>,
	&m6800_cpu_device::eor8<ACC_B, DIR>, &m6800_cpu_device::or8<ACC_B, DIR>, &m6800_cpu_device::adc8<ACC_B, DIR>, &m6800_cpu_device::add8<ACC_B, DIR>,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::ldx<DIR>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::stx<DIR>,
	// E0-EF
	&m6800_cpu_device::sub8<ACC_B, IDX>, &m6800_cpu_device::sbc8<ACC_B, IDX>, &m6800_cpu_device::cmp8<ACC_B, IDX>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::and8<ACC_B, IDX>, &m6800_cpu_device::ld8<ACC_B, IDX>, &m6800_cpu_device::bit8<ACC_B, IDX>, &m6800_cpu_device::st8<ACC_B, IDX>,
	&m6800_cpu_device::eor8<ACC_B, IDX>, &m6800_cpu_device::or8<ACC_B, IDX>, &m6800_cpu_device::adc8<ACC_B, IDX>, &m6800_cpu_device::add8<ACC_B, IDX>,
	&m6800_cpu_device::adcx_imm, &m6800_cpu_device::ldx<IDX>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::stx<IDX>,
	// F0-FF
	&m6800_cpu_device::sub8<ACC_B, EXT>, &m6800_cpu_device::sbc8<ACC_B, EXT>, &m6800_cpu_device::cmp8<ACC_B, EXT>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::and8<ACC_B, EXT>, &m6800_cpu_device::ld8<ACC_B, EXT>, &m6800_cpu_device::bit8<ACC_B, EXT>, &m6800_cpu_device::st8<ACC_B, EXT>,
	&m6800_cpu_device::eor8<ACC_B, EXT>, &m6800_cpu_device::or8<ACC_B, EXT>, &m6800_cpu_device::adc8<ACC_B, EXT>, &m6800_cpu_device::add8<ACC_B, EXT>,
	&m6800_cpu_device::addx_ext, &m6800_cpu_device::ldx<EXT>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::stx<EXT>,
};

u8 const m6800_cpu_device::nsc8105_cycle_table[256] = {
	 5,  5,  2,  5,  5,  2,  5,  2,  4,  2,  4,  2,  2,  2,  2,  2,  // 00-0F
	 2,  5,  2,  5,  5,  2,  5,  2,  5,  5,  2,  2,  5,  5,  5,  5,  // 10-1F
	 4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  // 20-2F
	 4,  4,  4,  4,  4,  4,  4,  4,  5,  5,  5, 10,  5,  9,  5, 12,  // 30-3F
	 2,  2,  2,  5,  2,  2,  2,  3,  2,  2,  2,  2,  3,  3,  8,  4,  // 40-4F
	 3,  3,  3,  5,  3,  3,  3,  4,  3,  3,  3,  3,  4,  4,  6,  5,  // 50-5F
	 5,  5,  5,  5,  5,  5,  5,  6,  5,  5,  5,  5,  6,  6,  8,  7,  // 60-6F
	 4,  4,  4,  5,  4,  4,  4,  5,  4,  4,  4,  4,  5,  5,  9,  6,  // 70-7F
	 2,  5,  5,  2,  2,  2,  5,  2,  2,  2,  2,  5,  2,  5,  2,  2,  // 80-8F
	 2,  5,  5,  2,  2,  2,  5,  2,  2,  2,  2,  5,  2,  5,  2,  2,  // 90-9F
	 7,  5,  5,  7,  7,  7,  5,  7,  7,  7,  7,  5,  7,  4,  7,  7,  // A0-AF
	 6,  5,  5,  6,  6,  6,  5,  6,  6,  6,  6,  5,  6,  3,  6,  6,  // B0-BF
	 2,  2,  2,  5,  2,  2,  2,  3,  2,  2,  2,  2,  5,  3,  5,  4,  // C0-CF
	 3,  3,  3,  5,  3,  3,  3,  4,  3,  3,  3,  3,  5,  4,  5,  5,  // D0-DF
	 5,  5,  5,  5,  5,  5,  5,  6,  5,  5,  5,  5,  5,  6,  5,  7,  // E0-EF
	 4,  4,  4,  5,  4,  4,  4,  5,  4,  4,  4,  4,  4,  5,  5,  6,  // F0-FF
};

m6800_cpu_device::opcode_handler const m6800_cpu_device::m6801_opcode_handlers[256] = {
	// 00-0F
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::nop, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::lsrd, &m6800_cpu_device::asld, &m6800_cpu_device::tap, &m6800_cpu_device::tpa,
	&m6800_cpu_device::inx, &m6800_cpu_device::dex, &m6800_cpu_device::clv, &m6800_cpu_device::sev,
	&m6800_cpu_device::clc, &m6800_cpu_device::sec, &m6800_cpu_device::cli, &m6800_cpu_device::sei,
	// 10-1F
	&m6800_cpu_device::sba, &m6800_cpu_device::cba, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::tab, &m6800_cpu_device::tba,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::daa, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::aba,
	&m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte,
	// 20-2F
	&m6800_cpu_device::branch<BR_BRA>, &m6800_cpu_device::branch<BR_BRN>, &m6800_cpu_device::branch<BR_BHI>, &m6800_cpu_device::branch<BR_BLS>,
	&m6800_cpu_device::branch<BR_BCC>, &m6800_cpu_device::branch<BR_BCS>, &m6800_cpu_device::branch<BR_BNE>, &m6800_cpu_device::branch<BR_BEQ>,
	&m6800_cpu_device::branch<BR_BVC>, &m6800_cpu_device::branch<BR_BVS>, &m6800_cpu_device::branch<BR_BPL>, &m6800_cpu_device::branch<BR_BMI>,
	&m6800_cpu_device::branch<BR_BGE>, &m6800_cpu_device::branch<BR_BLT>, &m6800_cpu_device::branch<BR_BGT>, &m6800_cpu_device::branch<BR_BLE>,
	// 30-3F
	&m6800_cpu_device::tsx, &m6800_cpu_device::ins, &m6800_cpu_device::pula, &m6800_cpu_device::pulb,
	&m6800_cpu_device::des, &m6800_cpu_device::txs, &m6800_cpu_device::psha, &m6800_cpu_device::pshb,
	&m6800_cpu_device::pulx, &m6800_cpu_device::rts, &m6800_cpu_device::abx, &m6800_cpu_device::rti,
	&m6800_cpu_device::pshx, &m6800_cpu_device::mul, &m6800_cpu_device::wai, &m6800_cpu_device::swi,
	// 40-4F
	&m6800_cpu_device::neg_op<ACC_A>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::com_op<ACC_A>,
	&m6800_cpu_device::lsr_op<ACC_A>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::ror_op<ACC_A>, &m6800_cpu_device::asr_op<ACC_A>,
	&m6800_cpu_device::asl_op<ACC_A>, &m6800_cpu_device::rol_op<ACC_A>, &m6800_cpu_device::dec_op<ACC_A>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::inc_op<ACC_A>, &m6800_cpu_device::tst_op<ACC_A>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::clr_op<ACC_A>,
	// 50-5F
	&m6800_cpu_device::neg_op<ACC_B>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::com_op<ACC_B>,
	&m6800_cpu_device::lsr_op<ACC_B>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::ror_op<ACC_B>, &m6800_cpu_device::asr_op<ACC_B>,
	&m6800_cpu_device::asl_op<ACC_B>, &m6800_cpu_device::rol_op<ACC_B>, &m6800_cpu_device::dec_op<ACC_B>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::inc_op<ACC_B>, &m6800_cpu_device::tst_op<ACC_B>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::clr_op<ACC_B>,
	// 60-6F
	&m6800_cpu_device::neg_op<IDX>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::com_op<IDX>,
	&m6800_cpu_device::lsr_op<IDX>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::ror_op<IDX>, &m6800_cpu_device::asr_op<IDX>,
	&m6800_cpu_device::asl_op<IDX>, &m6800_cpu_device::rol_op<IDX>, &m6800_cpu_device::dec_op<IDX>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::inc_op<IDX>, &m6800_cpu_device::tst_op<IDX>, &m6800_cpu_device::jmp<IDX>, &m6800_cpu_device::clr_op<IDX>,
	// 70-7F
	&m6800_cpu_device::neg_op<EXT>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::com_op<EXT>,
	&m6800_cpu_device::lsr_op<EXT>, &m6800_cpu_device::illegal_1_byte, &m6800_cpu_device::ror_op<EXT>, &m6800_cpu_device::asr_op<EXT>,
	&m6800_cpu_device::asl_op<EXT>, &m6800_cpu_device::rol_op<EXT>, &m6800_cpu_device::dec_op<EXT>, &m6800_cpu_device::illegal_1_byte,
	&m6800_cpu_device::inc_op<EXT>, &m6800_cpu_device::tst_op<EXT>, &m6800_cpu_device::jmp<EXT>, &m6800_cpu_device::clr_op<EXT>,
	// 80-8F
	&m6800_cpu_device::sub8<ACC_A, IMM>, &m6800_cpu_device::cmp8<ACC_A, IMM>, &m6800_cpu_device::sbc8<ACC_A, IMM>, &m6800_cpu_device::subd<IMM>,
	&m6800_cpu_device::and8<ACC_A, IMM>, &m6800_cpu_device::bit8<ACC_A, IMM>, &m6800_cpu_device::ld8<ACC_A, IMM>, &m6800_cpu_device::st8<ACC_A, IMM>,
	&m6800_cpu_device::eor8<ACC_A, IMM>, &m6800_cpu_device::adc8<ACC_A, IMM>, &m6800_cpu_device::or8<ACC_A, IMM>, &m6800_cpu_device::add8<ACC_A, IMM>,
	&m6800_cpu_device::cmpx_6801<IMM>, &m6800_cpu_device::bsr, &m6800_cpu_device::lds<IMM>, &m6800_cpu_device::sts<IMM>,
	// 90-9F
	&m6800_cpu_device::sub8<ACC_A, DIR>, &m6800_cpu_device::cmp8<ACC_A, DIR>, &m6800_cpu_device::sbc8<ACC_A, DIR>, &m6800_cpu_device::subd<DIR>,
	&m6800_cpu_device::and8<ACC_A, DIR>, &m6800_cpu_device::bit8<ACC_A, DIR>, &m6800_cpu_device::ld8<ACC_A, DIR>, &m6800_cpu_device::st8<ACC_A, DIR>,
	&m6800_cpu_device::eor8<ACC_A, DIR>, &m6800_cpu_device::adc8<ACC_A, DIR>, &m6800_cpu_device::or8<ACC_A, DIR>, &m6800_cpu_device::add8<ACC_A, DIR>,
	&m6800_cpu_device::cmpx_6801<DIR>, &m6800_cpu_device::jsr<DIR>, &m6800_cpu_device::lds<DIR>, &m6800_cpu_device::sts<DIR>,
	// A0-AF
	&m6800_cpu_device::sub8<ACC_A, IDX>, &m6800_cpu_device::cmp8<ACC_A, IDX>, &m6800_cpu_device::sbc8<ACC_A, IDX>, &m6800_cpu_device::subd<IDX>,
	&m6800_cpu_device::and8<ACC_A, IDX>, &m6800_cpu_device::bit8<ACC_A, IDX>, &m6800_cpu_device::ld8<ACC_A, IDX>, &m6800_cpu_device::st8<ACC_A, IDX>,
	&m6800_cpu_device::eor8<ACC_A, IDX>, &m6800_cpu_device::adc8<ACC_A, IDX>, &m6800_cpu_device::or8<ACC_A, IDX>, &m6800_cpu_device::add8<ACC_A, IDX>,
	&m6800_cpu_device::cmpx_6801<IDX>, &m6800_cpu_device::jsr<IDX>, &m6800_cpu_device::lds<IDX>, &m6800_cpu_device::sts<IDX>,
	// B0-BF
	&m6800_cpu_device::sub8<ACC_A, EXT>, &m6800_cpu_device::cmp8<ACC_A, EXT>, &m6800_cpu_device::sbc8<ACC_A, EXT>, &m6800_cpu_device::subd<EXT>,
	&m6800_cpu_device::and8<ACC_A, EXT>, &m6800_cpu_device::bit8<ACC_A, EXT>, &m6800_cpu_device::ld8<ACC_A, EXT>, &m6800_cpu_device::st8<ACC_A, EXT>,
	&m6800_cpu_device::eor8<ACC_A, EXT>, &m6800_cpu_device::adc8<ACC_A, EXT>, &m6800_cpu_device::or8<ACC_A, EXT>, &m6800_cpu_device::add8<ACC_A, EXT>,
	&m6800_cpu_device::cmpx_6801<EXT>, &m6800_cpu_device::jsr<EXT>, &m6800_cpu_device::lds<EXT>, &m6800_cpu_device::sts<EXT>,
	// C0-CF
	&m6800_cpu_device::sub8<ACC_B, IMM>, &m6800_cpu_device::cmp8<ACC_B, IMM>, &m6800_cpu_device::sbc8<ACC_B, IMM>, &m6800_cpu_device::addd<IMM>,
	&m6800_cpu_device::and8<ACC_B, IMM>, &m6800_cpu_device::bit8<ACC_B, IMM>, &m6800_cpu_device::ld8<ACC_B, IMM>, &m6800_cpu_device::st8<ACC_B, IMM>,
	&m6800_cpu_device::eor8<ACC_B, IMM>, &m6800_cpu_device::adc8<ACC_B, IMM>, &m6800_cpu_device::or8<ACC_B, IMM>, &m6800_cpu_device::add8<ACC_B, IMM>,
	&m6800_cpu_device::ldd<IMM>, &m6800_cpu_device::stdd<IMM>, &m6800_cpu_device::ldx<IMM>, &m6800_cpu_device::stx<IMM>,
	// D0-DF
	&m6800_cpu_device::sub8<ACC_B, DIR>, &m6800_cpu_device::cmp8<ACC_B, DIR>, &m6800_cpu_device::sbc8<ACC_B, DIR>, &m6800_cpu_device::addd<DIR>,
	&m6800_cpu_device::and8<ACC_B, DIR>, &m6800_cpu_device::bit8<ACC_B, DIR>, &m6800_cpu_device::ld8<ACC_B, DIR>, &m6800_cpu_device::st8<ACC_B, DIR>,
	&m6800_cpu_device::eor8<ACC_B, DIR>, &m6800_cpu_device::adc8<ACC_B, DIR>, &m6800_cpu_device::or8<ACC_B, DIR>, &m6800_cpu_device::add8<ACC_B, DIR>,
	&m6800_cpu_device::ldd<DIR>, &m6800_cpu_device::stdd<DIR>, &m6800_cpu_device::ldx<DIR>, &m6800_cpu_device::stx<DIR>,
	// E0-EF
	&m6800_cpu_device::sub8<ACC_B, IDX>, &m6800_cpu_device::cmp8<ACC_B, IDX>, &m6800_cpu_device::sbc8<ACC_B, IDX>, &m6800_cpu_device::addd<IDX>,
	&m6800_cpu_device::and8<ACC_B, IDX>, &m6800_cpu_device::bit8<ACC_B, IDX>, &m6800_cpu_device::ld8<ACC_B, IDX>, &m6800_cpu_device::st8<ACC_B, IDX>,
	&m6800_cpu_device::eor8<ACC_B, IDX>, &m6800_cpu_device::adc8<ACC_B, IDX>, &m6800_cpu_device::or8<ACC_B, IDX>, &m6800_cpu_device::add8<ACC_B, IDX>,
	&m6800_cpu_device::ldd<IDX>, &m6800_cpu_device::stdd<IDX>, &m6800_cpu_device::ldx<IDX>, &m6800_cpu_device::stx<IDX>,
	// F0-FF
	&m6800_cpu_device::sub8<ACC_B, EXT>, &m6800_cpu_device::cmp8<ACC_B, EXT>, &m6800_cpu_device::sbc8<ACC_B, EXT>, &m6800_cpu_device::addd<EXT>,
	&m6800_cpu_device::and8<ACC_B, EXT>, &m6800_cpu_device::bit8<ACC_B, EXT>, &m6800_cpu_device::ld8<ACC_B, EXT>, &m6800_cpu_device::st8<ACC_B, EXT>,
	&m6800_cpu_device::eor8<ACC_B, EXT>, &m6800_cpu_device::adc8<ACC_B, EXT>, &m6800_cpu_device::or8<ACC_B, EXT>, &m6800_cpu_device::add8<ACC_B, EXT>,
	&m6800_cpu_device::ldd<EXT>, &m6800_cpu_device::stdd<EXT>, &m6800_cpu_device::ldx<EXT>, &m6800_cpu_device::stx<EXT>,
};

u8 const m6800_cpu_device::m6801_cycle_table[256] = {
	 5,  2,  5,  5,  3,  3,  2,  2,  3,  3,  2,  2,  2,  2,  2,  2,  // 00-0F
	 2,  2,  5,  5,  5,  5,  2,  2,  5,  2,  5,  2,  5,  5,  5,  5,  // 10-1F
	 3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  // 20-2F
	 3,  3,  4,  4,  3,  3,  3,  3,  5,  5,  3, 10,  4, 10,  9, 12,  // 30-3F
	 2,  5,  5,  2,  2,  5,  2,  2,  2,  2,  2,  5,  2,  2,  5,  2,  // 40-4F
	 2,  5,  5,  2,  2,  5,  2,  2,  2,  2,  2,  5,  2,  2,  5,  2,  // 50-5F
	 6,  5,  5,  6,  6,  5,  6,  6,  6,  6,  6,  5,  6,  6,  3,  6,  // 60-6F
	 6,  5,  5,  6,  6,  5,  6,  6,  6,  6,  6,  5,  6,  6,  3,  6,  // 70-7F
	 2,  2,  2,  4,  2,  2,  2,  2,  2,  2,  2,  2,  4,  6,  3,  3,  // 80-8F
	 3,  3,  3,  5,  3,  3,  3,  3,  3,  3,  3,  3,  5,  5,  4,  4,  // 90-9F
	 4,  4,  4,  6,  4,  4,  4,  4,  4,  4,  4,  4,  6,  6,  5,  5,  // A0-AF
	 4,  4,  4,  6,  4,  4,  4,  4,  4,  4,  4,  4,  6,  6,  5,  5,  // B0-BF
	 2,  2,  2,  4,  2,  2,  2,  2,  2,  2,  2,  2,  3,  5,  3,  3,  // C0-CF
	 3,  3,  3,  5,  3,  3,  3,  3,  3,  3,  3,  3,  4,  4,  4,  4,  // D0-DF
	 4,  4,  4,  6,  4,  4,  4,  4,  4,  4,  4,  4,  5,  5,  5,  5,  // E0-EF
	 4,  4,  4,  6,  4,  4,  4,  4,  4,  4,  4,  4,  5,  5,  5,  5,  // F0-FF
};

m6800_cpu_device::opcode_handler const m6800_cpu_device::hd6301_opcode_handlers[256] = {
	// 00-0F
	&m6800_cpu_device::trap, &m6800_cpu_device::nop, &m6800_cpu_device::trap, &m6800_cpu_device::trap,
	&m6800_cpu_device::lsrd, &m6800_cpu_device::asld, &m6800_cpu_device::tap, &m6800_cpu_device::tpa,
	&m6800_cpu_device::inx, &m6800_cpu_device::dex, &m6800_cpu_device::clv, &m6800_cpu_device::sev,
	&m6800_cpu_device::clc, &m6800_cpu_device::sec, &m6800_cpu_device::cli, &m6800_cpu_device::sei,
	// 10-1F
	&m6800_cpu_device::sba, &m6800_cpu_device::cba, &m6800_cpu_device::asx, &m6800_cpu_device::asx,
	&m6800_cpu_device::trap, &m6800_cpu_device::trap, &m6800_cpu_device::tab, &m6800_cpu_device::tba,
	&m6800_cpu_device::xgdx, &m6800_cpu_device::daa, &m6800_cpu_device::slp, &m6800_cpu_device::aba,
	&m6800_cpu_device::trap, &m6800_cpu_device::trap, &m6800_cpu_device::trap, &m6800_cpu_device::trap,
	// 20-2F
	&m6800_cpu_device::branch<BR_BRA>, &m6800_cpu_device::branch<BR_BRN>, &m6800_cpu_device::branch<BR_BHI>, &m6800_cpu_device::branch<BR_BLS>,
	&m6800_cpu_device::branch<BR_BCC>, &m6800_cpu_device::branch<BR_BCS>, &m6800_cpu_device::branch<BR_BNE>, &m6800_cpu_device::branch<BR_BEQ>,
	&m6800_cpu_device::branch<BR_BVC>, &m6800_cpu_device::branch<BR_BVS>, &m6800_cpu_device::branch<BR_BPL>, &m6800_cpu_device::branch<BR_BMI>,
	&m6800_cpu_device::branch<BR_BGE>, &m6800_cpu_device::branch<BR_BLT>, &m6800_cpu_device::branch<BR_BGT>, &m6800_cpu_device::branch<BR_BLE>,
	// 30-3F
	&m6800_cpu_device::tsx, &m6800_cpu_device::ins, &m6800_cpu_device::pula, &m6800_cpu_device::pulb,
	&m6800_cpu_device::des, &m6800_cpu_device::txs, &m6800_cpu_device::psha, &m6800_cpu_device::pshb,
	&m6800_cpu_device::pulx, &m6800_cpu_device::rts, &m6800_cpu_device::abx, &m6800_cpu_device::rti,
	&m6800_cpu_device::pshx, &m6800_cpu_device::mul, &m6800_cpu_device::wai, &m6800_cpu_device::swi,
	// 40-4F
	&m6800_cpu_device::neg_op<ACC_A>, &m6800_cpu_device::trap, &m6800_cpu_device::trap, &m6800_cpu_device::com_op<ACC_A>,
	&m6800_cpu_device::lsr_op<ACC_A>, &m6800_cpu_device::trap, &m6800_cpu_device::ror_op<ACC_A>, &m6800_cpu_device::asr_op<ACC_A>,
	&m6800_cpu_device::asl_op<ACC_A>, &m6800_cpu_device::rol_op<ACC_A>, &m6800_cpu_device::dec_op<ACC_A>, &m6800_cpu_device::trap,
	&m6800_cpu_device::inc_op<ACC_A>, &m6800_cpu_device::tst_op<ACC_A>, &m6800_cpu_device::trap, &m6800_cpu_device::clr_op<ACC_A>,
	// 50-5F
	&m6800_cpu_device::neg_op<ACC_B>, &m6800_cpu_device::trap, &m6800_cpu_device::trap, &m6800_cpu_device::com_op<ACC_B>,
	&m6800_cpu_device::lsr_op<ACC_B>, &m6800_cpu_device::trap, &m6800_cpu_device::ror_op<ACC_B>, &m6800_cpu_device::asr_op<ACC_B>,
	&m6800_cpu_device::asl_op<ACC_B>, &m6800_cpu_device::rol_op<ACC_B>, &m6800_cpu_device::dec_op<ACC_B>, &m6800_cpu_device::trap,
	&m6800_cpu_device::inc_op<ACC_B>, &m6800_cpu_device::tst_op<ACC_B>, &m6800_cpu_device::trap, &m6800_cpu_device::clr_op<ACC_B>,
	// 60-6F
	&m6800_cpu_device::neg_op<IDX>, &m6800_cpu_device::aim<IDX>, &m6800_cpu_device::oim<IDX>, &m6800_cpu_device::com_op<IDX>,
	&m6800_cpu_device::lsr_op<IDX>, &m6800_cpu_device::eim<IDX>, &m6800_cpu_device::ror_op<IDX>, &m6800_cpu_device::asr_op<IDX>,
	&m6800_cpu_device::asl_op<IDX>, &m6800_cpu_device::rol_op<IDX>, &m6800_cpu_device::dec_op<IDX>, &m6800_cpu_device::tim<IDX>,
	&m6800_cpu_device::inc_op<IDX>, &m6800_cpu_device::tst_op<IDX>, &m6800_cpu_device::jmp<IDX>, &m6800_cpu_device::clr_op<IDX>,
	// 70-7F
	&m6800_cpu_device::neg_op<EXT>, &m6800_cpu_device::aim<DIR>, &m6800_cpu_device::oim<DIR>, &m6800_cpu_device::com_op<EXT>,
	&m6800_cpu_device::lsr_op<EXT>, &m6800_cpu_device::eim<DIR>, &m6800_cpu_device::ror_op<EXT>, &m6800_cpu_device::asr_op<EXT>,
	&m6800_cpu_device::asl_op<EXT>, &m6800_cpu_device::rol_op<EXT>, &m6800_cpu_device::dec_op<EXT>, &m6800_cpu_device::tim<DIR>,
	&m6800_cpu_device::inc_op<EXT>, &m6800_cpu_device::tst_op<EXT>, &m6800_cpu_device::jmp<EXT>, &m6800_cpu_device::clr_op<EXT>,
	// 80-8F
	&m6800_cpu_device::sub8<ACC_A, IMM>, &m6800_cpu_device::cmp8<ACC_A, IMM>, &m6800_cpu_device::sbc8<ACC_A, IMM>, &m6800_cpu_device::subd<IMM>,
	&m6800_cpu_device::and8<ACC_A, IMM>, &m6800_cpu_device::bit8<ACC_A, IMM>, &m6800_cpu_device::ld8<ACC_A, IMM>, &m6800_cpu_device::st8<ACC_A, IMM>,
	&m6800_cpu_device::eor8<ACC_A, IMM>, &m6800_cpu_device::adc8<ACC_A, IMM>, &m6800_cpu_device::or8<ACC_A, IMM>, &m6800_cpu_device::add8<ACC_A, IMM>,
	&m6800_cpu_device::cmpx_6801<IMM>, &m6800_cpu_device::bsr, &m6800_cpu_device::lds<IMM>, &m6800_cpu_device::sts<IMM>,
	// 90-9F
	&m6800_cpu_device::sub8<ACC_A, DIR>, &m6800_cpu_device::cmp8<ACC_A, DIR>, &m6800_cpu_device::sbc8<ACC_A, DIR>, &m6800_cpu_device::subd<DIR>,
	&m6800_cpu_device::and8<ACC_A, DIR>, &m6800_cpu_device::bit8<ACC_A, DIR>, &m6800_cpu_device::ld8<ACC_A, DIR>, &m6800_cpu_device::st8<ACC_A, DIR>,
	&m6800_cpu_device::eor8<ACC_A, DIR>, &m6800_cpu_device::adc8<ACC_A, DIR>, &m6800_cpu_device::or8<ACC_A, DIR>, &m6800_cpu_device::add8<ACC_A, DIR>,
	&m6800_cpu_device::cmpx_6801<DIR>, &m6800_cpu_device::jsr<DIR>, &m6800_cpu_device::lds<DIR>, &m6800_cpu_device::sts<DIR>,
	// A0-AF
	&m6800_cpu_device::sub8<ACC_A, IDX>, &m6800_cpu_device::cmp8<ACC_A, IDX>, &m6800_cpu_device::sbc8<ACC_A, IDX>, &m6800_cpu_device::subd<IDX>,
	&m6800_cpu_device::and8<ACC_A, IDX>, &m6800_cpu_device::bit8<ACC_A, IDX>, &m6800_cpu_device::ld8<ACC_A, IDX>, &m6800_cpu_device::st8<ACC_A, IDX>,
	&m6800_cpu_device::eor8<ACC_A, IDX>, &m6800_cpu_device::adc8<ACC_A, IDX>, &m6800_cpu_device::or8<ACC_A, IDX>, &m6800_cpu_device::add8<ACC_A, IDX>,
	&m6800_cpu_device::cmpx_6801<IDX>, &m6800_cpu_device::jsr<IDX>, &m6800_cpu_device::lds<IDX>, &m6800_cpu_device::sts<IDX>,
	// B0-BF
	&m6800_cpu_device::sub8<ACC_A, EXT>, &m6800_cpu_device::cmp8<ACC_A, EXT>, &m6800_cpu_device::sbc8<ACC_A, EXT>, &m6800_cpu_device::subd<EXT>,
	&m6800_cpu_device::and8<ACC_A, EXT>, &m6800_cpu_device::bit8<ACC_A, EXT>, &m6800_cpu_device::ld8<ACC_A, EXT>, &m6800_cpu_device::st8<ACC_A, EXT>,
	&m6800_cpu_device::eor8<ACC_A, EXT>, &m6800_cpu_device::adc8<ACC_A, EXT>, &m6800_cpu_device::or8<ACC_A, EXT>, &m6800_cpu_device::add8<ACC_A, EXT>,
	&m6800_cpu_device::cmpx_6801<EXT>, &m6800_cpu_device::jsr<EXT>, &m6800_cpu_device::lds<EXT>, &m6800_cpu_device::sts<EXT>,
	// C0-CF
	&m6800_cpu_device::sub8<ACC_B, IMM>, &m6800_cpu_device::cmp8<ACC_B, IMM>, &m6800_cpu_device::sbc8<ACC_B, IMM>, &m6800_cpu_device::addd<IMM>,
	&m6800_cpu_device::and8<ACC_B, IMM>, &m6800_cpu_device::bit8<ACC_B, IMM>, &m6800_cpu_device::ld8<ACC_B, IMM>, &m6800_cpu_device::st8<ACC_B, IMM>,
	&m6800_cpu_device::eor8<ACC_B, IMM>, &m6800_cpu_device::adc8<ACC_B, IMM>, &m6800_cpu_device::or8<ACC_B, IMM>, &m6800_cpu_device::add8<ACC_B, IMM>,
	&m6800_cpu_device::ldd<IMM>, &m6800_cpu_device::stdd<IMM>, &m6800_cpu_device::ldx<IMM>, &m6800_cpu_device::stx<IMM>,
	// D0-DF
	&m6800_cpu_device::sub8<ACC_B, DIR>, &m6800_cpu_device::cmp8<ACC_B, DIR>, &m6800_cpu_device::sbc8<ACC_B, DIR>, &m6800_cpu_device::addd<DIR>,
	&m6800_cpu_device::and8<ACC_B, DIR>, &m6800_cpu_device::bit8<ACC_B, DIR>, &m6800_cpu_device::ld8<ACC_B, DIR>, &m6800_cpu_device::st8<ACC_B, DIR>,
	&m6800_cpu_device::eor8<ACC_B, DIR>, &m6800_cpu_device::adc8<ACC_B, DIR>, &m6800_cpu_device::or8<ACC_B, DIR>, &m6800_cpu_device::add8<ACC_B, DIR>,
	&m6800_cpu_device::ldd<DIR>, &m6800_cpu_device::stdd<DIR>, &m6800_cpu_device::ldx<DIR>, &m6800_cpu_device::stx<DIR>,
	// E0-EF
	&m6800_cpu_device::sub8<ACC_B, IDX>, &m6800_cpu_device::cmp8<ACC_B, IDX>, &m6800_cpu_device::sbc8<ACC_B, IDX>, &m6800_cpu_device::addd<IDX>,
	&m6800_cpu_device::and8<ACC_B, IDX>, &m6800_cpu_device::bit8<ACC_B, IDX>, &m6800_cpu_device::ld8<ACC_B, IDX>, &m6800_cpu_device::st8<ACC_B, IDX>,
	&m6800_cpu_device::eor8<ACC_B, IDX>, &m6800_cpu_device::adc8<ACC_B, IDX>, &m6800_cpu_device::or8<ACC_B, IDX>, &m6800_cpu_device::add8<ACC_B, IDX>,
	&m6800_cpu_device::ldd<IDX>, &m6800_cpu_device::stdd<IDX>, &m6800_cpu_device::ldx<IDX>, &m6800_cpu_device::stx<IDX>,
	// F0-FF
	&m6800_cpu_device::sub8<ACC_B, EXT>, &m6800_cpu_device::cmp8<ACC_B, EXT>, &m6800_cpu_device::sbc8<ACC_B, EXT>, &m6800_cpu_device::addd<EXT>,
	&m6800_cpu_device::and8<ACC_B, EXT>, &m6800_cpu_device::bit8<ACC_B, EXT>, &m6800_cpu_device::ld8<ACC_B, EXT>, &m6800_cpu_device::st8<ACC_B, EXT>,
	&m6800_cpu_device::eor8<ACC_B, EXT>, &m6800_cpu_device::adc8<ACC_B, EXT>, &m6800_cpu_device::or8<ACC_B, EXT>, &m6800_cpu_device::add8<ACC_B, EXT>,
	&m6800_cpu_device::ldd<EXT>, &m6800_cpu_device::stdd<EXT>, &m6800_cpu_device::ldx<EXT>, &m6800_cpu_device::stx<EXT>,
};

u8 const m6800_cpu_device::hd6301_cycle_table[256] = {
	 5,  1,  5,  5,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  // 00-0F
	 1,  1,  5,  5,  5,  5,  1,  1,  2,  2,  4,  1,  5,  5,  5,  5,  // 10-1F
	 3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  // 20-2F
	 1,  1,  3,  3,  1,  1,  4,  4,  4,  5,  1, 10,  5,  7,  9, 12,  // 30-3F
	 1,  5,  5,  1,  1,  5,  1,  1,  1,  1,  1,  5,  1,  1,  5,  1,  // 40-4F
	 1,  5,  5,  1,  1,  5,  1,  1,  1,  1,  1,  5,  1,  1,  5,  1,  // 50-5F
	 6,  7,  7,  6,  6,  7,  6,  6,  6,  6,  6,  5,  6,  4,  3,  5,  // 60-6F
	 6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  4,  6,  4,  3,  5,  // 70-7F
	 2,  2,  2,  3,  2,  2,  2,  2,  2,  2,  2,  2,  3,  5,  3,  3,  // 80-8F
	 3,  3,  3,  4,  3,  3,  3,  3,  3,  3,  3,  3,  4,  5,  4,  4,  // 90-9F
	 4,  4,  4,  5,  4,  4,  4,  4,  4,  4,  4,  4,  5,  5,  5,  5,  // A0-AF
	 4,  4,  4,  5,  4,  4,  4,  4,  4,  4,  4,  4,  5,  6,  5,  5,  // B0-BF
	 2,  2,  2,  3,  2,  2,  2,  2,  2,  2,  2,  2,  3,  5,  3,  3,  // C0-CF
	 3,  3,  3,  4,  3,  3,  3,  3,  3,  3,  3,  3,  4,  4,  4,  4,  // D0-DF
	 4,  4,  4,  5,  4,  4,  4,  4,  4,  4,  4,  4,  5,  5,  5,  5,  // E0-EF
	 4,  4,  4,  5,  4,  4,  4,  4,  4,  4,  4,  4,  5,  5,  5,  5,  // F0-FF
};
