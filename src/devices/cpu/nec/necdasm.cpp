// NEC V-series disassembler: row tables for the primary opcodes, the 0F
// page and the thirteen ModRM groups, the x87 escapes, and the 8080 listing
// of the emulation mode.

#include "necdasm.h"

#include "strformat.h"

#include <array>
#include <cstring>
#include <ostream>

namespace {

// operand kinds of a row
enum : int
{
	// NONE must stay 0, because table rows written with empty braces get zeros in op and rely on
	// that meaning no operand.
	NONE = 0, REG8, REG16, RMREG8, RMREG16, RM8, RM16, RM8PTR, RM16PTR, IMM3, IMM4, SIMM8, SIMM16, IMM8, IMM16,
	FARPTR, REL8, REL16, DIRECT16, SREG, SFR, CONST1,
	AL_, CL_, DL_, BL_, AH_, CH_, DH_, BH_, AW_, CW_, DW_, BW_, SP_, BP_, IX_, IY_
};

// row kinds
enum : int { PLAIN = 0, MODRM, GROUP, ESCAPE, PAGE_0F, PREFIX, SEG_PS, SEG_DS0, SEG_DS1, SEG_SS };

// The disassemblers OR these into the same 32-bit result as the instruction length, so they must
// stay clear of the low bits that hold it.
constexpr std::uint32_t COND = 0x10000000, OVER = 0x20000000, OUT = 0x40000000;

// One opcode's listing. For a row that is printed, text goes out padded to eight columns, then the
// operands in op, from left to right up to the first NONE. For a GROUP row, text is not printed
// but serves as the key that finds the group.
struct row
{
	char const *text;
	int kind;
	int op[3];
	std::uint32_t flags;
};

// Both register lists follow the order of the encoded 3-bit field. The enumerators AW_ to IY_ and
// AL_ to BH_ follow the same order, since operand() subtracts the first of each run to get an
// index and make_primary() adds a register number to it. Reordering one side alone would print
// wrong names.
char const *const reg16_names[8] = { "aw", "cw", "dw", "bw", "sp", "bp", "ix", "iy" };
char const *const reg8_names[8] = { "al", "cl", "dl", "bl", "ah", "ch", "dh", "bh" };
// Only four segment registers have names, but the index is a 3-bit field, so the upper four
// entries keep the lookup in bounds.
char const *const sreg_names[8] = { "ds1", "ps", "ss", "ds0", "???", "???", "???", "???" };

char const *sfr_name(std::uint8_t index)
{
	struct sfr { std::uint8_t index; char const *name; };
	static constexpr sfr names[] = {
		{ 0x00, "p0" }, { 0x01, "pm0" }, { 0x02, "pmc0" }, { 0x08, "p1" }, { 0x09, "pm1" }, { 0x0a, "pmc1" },
		{ 0x10, "p2" }, { 0x11, "pm2" }, { 0x12, "pmc2" }, { 0x38, "pt" }, { 0x3b, "pmt" }, { 0x40, "intm" },
		{ 0x44, "ems0" }, { 0x45, "ems1" }, { 0x46, "ems2" }, { 0x4c, "exic0" }, { 0x4d, "exic1" }, { 0x4e, "exic2" },
		{ 0x60, "rxb0" }, { 0x62, "txb0" }, { 0x65, "srms0" }, { 0x66, "stms0" }, { 0x68, "scm0" }, { 0x69, "scc0" },
		{ 0x6a, "brg0" }, { 0x6b, "scs0" }, { 0x6c, "seic0" }, { 0x6d, "sric0" }, { 0x6e, "stic0" }, { 0x70, "rxb1" },
		{ 0x72, "txb1" }, { 0x75, "srms1" }, { 0x76, "stms1" }, { 0x78, "scm1" }, { 0x79, "scc1" }, { 0x7a, "brg1" },
		{ 0x7b, "scs1" }, { 0x7c, "seic1" }, { 0x7d, "sric1" }, { 0x7e, "stic1" }, { 0x80, "tm0" }, { 0x82, "md0" },
		{ 0x88, "tm1" }, { 0x8a, "md1" }, { 0x90, "tmc0" }, { 0x91, "tmc1" }, { 0x94, "tmms0" }, { 0x95, "tmms1" },
		{ 0x96, "tmms2" }, { 0x9c, "tmic0" }, { 0x9d, "tmic1" }, { 0x9e, "tmic2" }, { 0xa0, "dmac0" }, { 0xa1, "dmam0" },
		{ 0xa2, "dmac1" }, { 0xa3, "dmam1" }, { 0xac, "dic0" }, { 0xad, "dic1" }, { 0xc0, "sar0l" }, { 0xc1, "sar0m" },
		{ 0xc2, "sar0h" }, { 0xc4, "dar0l" }, { 0xc5, "dar0m" }, { 0xc6, "dar0h" }, { 0xc8, "tc0l" }, { 0xc9, "tc0h" },
		{ 0xd0, "sar1l" }, { 0xd1, "sar1m" }, { 0xd2, "sar1h" }, { 0xd4, "dar1l" }, { 0xd5, "dar1m" }, { 0xd6, "dar1h" },
		{ 0xd8, "tc1l" }, { 0xd9, "tc1h" }, { 0xe0, "stbc" }, { 0xe1, "rfm" }, { 0xe8, "wtc" }, { 0xea, "flag" },
		{ 0xeb, "prc" }, { 0xec, "tbic" }, { 0xef, "irqs" }, { 0xfc, "ispr" }, { 0xff, "idb" } };
	for (sfr const &s : names)
		if (s.index == index)
			return s.name;
	return "???";
}

std::array<row, 256> make_primary()
{
	std::array<row, 256> t{};
	for (row &r : t)
		r = { "???", PLAIN, { NONE, NONE, NONE }, 0 };
	static char const *const alu[8] = { "add", "or", "addc", "subc", "and", "sub", "xor", "cmp" };
	// The eight arithmetic operations repeat every eight opcodes and fill the first six slots of
	// each block. For i = 5 the block starts at 0x28, so 0x2a is "sub" with a byte register as
	// destination. Slots 6 and 7 are left for the segment pushes, prefixes and decimal adjustments
	// set below.
	for (int i = 0; i < 8; ++i)
	{
		int const b = i * 8;
		t[b + 0] = { alu[i], MODRM, { RM8, REG8, NONE }, 0 };
		t[b + 1] = { alu[i], MODRM, { RM16, REG16, NONE }, 0 };
		t[b + 2] = { alu[i], MODRM, { REG8, RM8, NONE }, 0 };
		t[b + 3] = { alu[i], MODRM, { REG16, RM16, NONE }, 0 };
		t[b + 4] = { alu[i], PLAIN, { AL_, IMM8, NONE }, 0 };
		t[b + 5] = { alu[i], PLAIN, { AW_, IMM16, NONE }, 0 };
	}
	// Where the operand is fixed by the opcode it is part of the text, spaced by hand to the
	// column that the eight-wide padding gives other rows.
	t[0x06] = { "push    ds1", PLAIN, {}, 0 };
	t[0x07] = { "pop     ds1", PLAIN, {}, 0 };
	t[0x0e] = { "push    ps", PLAIN, {}, 0 };
	t[0x16] = { "push    ss", PLAIN, {}, 0 };
	t[0x17] = { "pop     ss", PLAIN, {}, 0 };
	t[0x1e] = { "push    ds0", PLAIN, {}, 0 };
	t[0x1f] = { "pop     ds0", PLAIN, {}, 0 };
	// This text is never printed: the row's kind sends the decoder on to the 0F table.
	t[0x0f] = { "two_byte", PAGE_0F, {}, 0 };
	// A segment row prints nothing of its own. Its kind is remembered, and the name appears inside
	// the memory operand that follows.
	t[0x26] = { "ds1:", SEG_DS1, {}, 0 };
	t[0x2e] = { "ps:", SEG_PS, {}, 0 };
	t[0x36] = { "ss:", SEG_SS, {}, 0 };
	t[0x3e] = { "ds0:", SEG_DS0, {}, 0 };
	t[0x27] = { "adj4a", PLAIN, {}, 0 };
	t[0x2f] = { "adj4s", PLAIN, {}, 0 };
	t[0x37] = { "adjba", PLAIN, {}, 0 };
	t[0x3f] = { "adjbs", PLAIN, {}, 0 };
	// Each operation covers eight opcodes, one for each word register: 0x53 is g = 2, r = 3, which
	// gives "push" with AW_ + 3, that is bw.
	static char const *const regops[4] = { "inc", "dec", "push", "pop" };
	for (int g = 0; g < 4; ++g)
		for (int r = 0; r < 8; ++r)
			t[0x40 + g * 8 + r] = { regops[g], PLAIN, { AW_ + r, NONE, NONE }, 0 };
	t[0x60] = { "push    r", PLAIN, {}, 0 };
	t[0x61] = { "pop     r", PLAIN, {}, 0 };
	t[0x62] = { "chkind", MODRM, { REG16, RM16, NONE }, 0 };
	t[0x63] = { "brkn", PLAIN, { IMM8, NONE, NONE }, OVER };
	t[0x64] = { "repnc", PREFIX, {}, 0 };
	t[0x65] = { "repc", PREFIX, {}, 0 };
	t[0x66] = { "fpo2    0", PLAIN, {}, 0 };
	t[0x67] = { "fpo2    1", PLAIN, {}, 0 };
	t[0x68] = { "push", PLAIN, { IMM16, NONE, NONE }, 0 };
	t[0x6a] = { "push", PLAIN, { SIMM8, NONE, NONE }, 0 };
	// The immediate is listed last because its bytes follow the ModRM byte and any displacement,
	// and operands are read in row order.
	t[0x69] = { "mul", MODRM, { REG16, RM16, IMM16 }, 0 };
	t[0x6b] = { "mul", MODRM, { REG16, RM16, SIMM8 }, 0 };
	t[0x6c] = { "inmb", PLAIN, {}, 0 };
	t[0x6d] = { "inmw", PLAIN, {}, 0 };
	t[0x6e] = { "outmb", PLAIN, {}, 0 };
	t[0x6f] = { "outmw", PLAIN, {}, 0 };
	static char const *const branches[16] = { "bv", "bnv", "bc", "bnc", "be", "bne", "bnh", "bh", "bn", "bp", "bpe", "bpo", "blt", "bge", "ble", "bgt" };
	for (int i = 0; i < 16; ++i)
		t[0x70 + i] = { branches[i], PLAIN, { REL8, NONE, NONE }, COND };
	// The text has to match a group name in make_groups() exactly. 0x80 and 0x82 share one group,
	// while 0x83 has its own because its byte immediate is sign-extended for a word operand.
	t[0x80] = { "immb", GROUP, {}, 0 };
	t[0x81] = { "immw", GROUP, {}, 0 };
	t[0x82] = { "immb", GROUP, {}, 0 };
	t[0x83] = { "immws", GROUP, {}, 0 };
	t[0x84] = { "test", MODRM, { RM8, REG8, NONE }, 0 };
	t[0x85] = { "test", MODRM, { RM16, REG16, NONE }, 0 };
	t[0x86] = { "xch", MODRM, { REG8, RM8, NONE }, 0 };
	t[0x87] = { "xch", MODRM, { REG16, RM16, NONE }, 0 };
	t[0x88] = { "mov", MODRM, { RM8, REG8, NONE }, 0 };
	t[0x89] = { "mov", MODRM, { RM16, REG16, NONE }, 0 };
	t[0x8a] = { "mov", MODRM, { REG8, RM8, NONE }, 0 };
	t[0x8b] = { "mov", MODRM, { REG16, RM16, NONE }, 0 };
	t[0x8c] = { "mov", MODRM, { RM16, SREG, NONE }, 0 };
	t[0x8d] = { "ldea", MODRM, { REG16, RM16, NONE }, 0 };
	t[0x8e] = { "mov", MODRM, { SREG, RM16, NONE }, 0 };
	t[0x8f] = { "pop", MODRM, { RM16, NONE, NONE }, 0 };
	t[0x90] = { "nop", PLAIN, {}, 0 };
	// Starts at 1 because 0x90, which would exchange aw with itself, is listed as nop.
	for (int r = 1; r < 8; ++r)
		t[0x90 + r] = { "xch", PLAIN, { AW_, AW_ + r, NONE }, 0 };
	t[0x98] = { "cvtbw", PLAIN, {}, 0 };
	t[0x99] = { "cvtwl", PLAIN, {}, 0 };
	t[0x9a] = { "call", PLAIN, { FARPTR, NONE, NONE }, OVER };
	t[0x9b] = { "poll", PLAIN, {}, 0 };
	t[0x9c] = { "push    psw", PLAIN, {}, 0 };
	t[0x9d] = { "pop     psw", PLAIN, {}, 0 };
	t[0x9e] = { "mov     psw,ah", PLAIN, {}, 0 };
	t[0x9f] = { "mov     ah,psw", PLAIN, {}, 0 };
	// These forms have no ModRM byte: the address follows the opcode directly, and the operand
	// code adds any segment prefix itself.
	t[0xa0] = { "mov", PLAIN, { AL_, DIRECT16, NONE }, 0 };
	t[0xa1] = { "mov", PLAIN, { AW_, DIRECT16, NONE }, 0 };
	t[0xa2] = { "mov", PLAIN, { DIRECT16, AL_, NONE }, 0 };
	t[0xa3] = { "mov", PLAIN, { DIRECT16, AW_, NONE }, 0 };
	t[0xa4] = { "movbkb", PLAIN, {}, 0 };
	t[0xa5] = { "movbkw", PLAIN, {}, 0 };
	t[0xa6] = { "cmpbkb", PLAIN, {}, 0 };
	t[0xa7] = { "cmpbkw", PLAIN, {}, 0 };
	t[0xa8] = { "test", PLAIN, { AL_, IMM8, NONE }, 0 };
	t[0xa9] = { "test", PLAIN, { AW_, IMM16, NONE }, 0 };
	t[0xaa] = { "stmb", PLAIN, {}, 0 };
	t[0xab] = { "stmw", PLAIN, {}, 0 };
	t[0xac] = { "ldmb", PLAIN, {}, 0 };
	t[0xad] = { "ldmw", PLAIN, {}, 0 };
	t[0xae] = { "cmpmb", PLAIN, {}, 0 };
	t[0xaf] = { "cmpmw", PLAIN, {}, 0 };
	for (int r = 0; r < 8; ++r)
	{
		t[0xb0 + r] = { "mov", PLAIN, { AL_ + r, IMM8, NONE }, 0 };
		t[0xb8 + r] = { "mov", PLAIN, { AW_ + r, IMM16, NONE }, 0 };
	}
	// The suffix tells where the shift count comes from: i is an immediate byte, v is cl, and no
	// suffix is a count of 1.
	t[0xc0] = { "shiftbi", GROUP, {}, 0 };
	t[0xc1] = { "shiftwi", GROUP, {}, 0 };
	t[0xd0] = { "shiftb", GROUP, {}, 0 };
	t[0xd1] = { "shiftw", GROUP, {}, 0 };
	t[0xd2] = { "shiftbv", GROUP, {}, 0 };
	t[0xd3] = { "shiftwv", GROUP, {}, 0 };
	t[0xc2] = { "ret", PLAIN, { SIMM16, NONE, NONE }, OUT };
	t[0xc3] = { "ret", PLAIN, {}, OUT };
	t[0xca] = { "retf", PLAIN, { SIMM16, NONE, NONE }, OUT };
	t[0xcb] = { "retf", PLAIN, {}, OUT };
	// The text already contains the first operand and its comma, and the two ModRM operands follow
	// it. Bytes c4 37 give reg = 6 and rm = 7, so the line reads "mov     ds1,ix,[bw]".
	t[0xc4] = { "mov     ds1,", MODRM, { REG16, RM16, NONE }, 0 };
	t[0xc5] = { "mov     ds0,", MODRM, { REG16, RM16, NONE }, 0 };
	// The PTR kinds print the operand size, which is needed here because an immediate, unlike a
	// register, does not show whether a byte or a word is stored.
	t[0xc6] = { "mov", MODRM, { RM8PTR, IMM8, NONE }, 0 };
	t[0xc7] = { "mov", MODRM, { RM16PTR, IMM16, NONE }, 0 };
	t[0xc8] = { "prepare", PLAIN, { SIMM16, IMM8, NONE }, 0 };
	t[0xc9] = { "dispose", PLAIN, {}, 0 };
	t[0xcc] = { "brk     3", PLAIN, {}, OVER };
	t[0xcd] = { "brk", PLAIN, { IMM8, NONE, NONE }, OVER };
	// Both flags apply: the trap behaves like a call that returns, and it is taken only under a
	// condition.
	t[0xce] = { "brkv", PLAIN, {}, OVER | COND };
	t[0xcf] = { "reti", PLAIN, {}, OUT };
	t[0xd4] = { "cvtbd", PLAIN, { SIMM8, NONE, NONE }, 0 };
	t[0xd5] = { "cvtdb", PLAIN, { SIMM8, NONE, NONE }, 0 };
	t[0xd6] = { "???", PLAIN, {}, 0 };
	t[0xd7] = { "trans", PLAIN, {}, 0 };
	// All eight values go to escape_text(), which uses the low three bits of the opcode together
	// with the next byte.
	for (int i = 0xd8; i <= 0xdf; ++i)
		t[i] = { "escape", ESCAPE, {}, 0 };
	t[0xe0] = { "dbnzne", PLAIN, { REL8, NONE, NONE }, COND };
	t[0xe1] = { "dbnze", PLAIN, { REL8, NONE, NONE }, COND };
	t[0xe2] = { "dbnz", PLAIN, { REL8, NONE, NONE }, COND };
	t[0xe3] = { "bcwz", PLAIN, { REL8, NONE, NONE }, COND };
	t[0xe4] = { "in", PLAIN, { AL_, IMM8, NONE }, 0 };
	t[0xe5] = { "in", PLAIN, { AW_, IMM8, NONE }, 0 };
	t[0xe6] = { "out", PLAIN, { IMM8, AL_, NONE }, 0 };
	t[0xe7] = { "out", PLAIN, { IMM8, AW_, NONE }, 0 };
	t[0xe8] = { "call", PLAIN, { REL16, NONE, NONE }, OVER };
	t[0xe9] = { "br", PLAIN, { REL16, NONE, NONE }, 0 };
	t[0xea] = { "br", PLAIN, { FARPTR, NONE, NONE }, 0 };
	t[0xeb] = { "br", PLAIN, { REL8, NONE, NONE }, 0 };
	t[0xec] = { "in", PLAIN, { AL_, DW_, NONE }, 0 };
	t[0xed] = { "in", PLAIN, { AW_, DW_, NONE }, 0 };
	t[0xee] = { "out", PLAIN, { DW_, AL_, NONE }, 0 };
	t[0xef] = { "out", PLAIN, { DW_, AW_, NONE }, 0 };
	t[0xf0] = { "buslock", PREFIX, {}, 0 };
	t[0xf2] = { "repne", PREFIX, {}, 0 };
	t[0xf3] = { "rep", PREFIX, {}, 0 };
	t[0xf1] = { "brks", PLAIN, { IMM8, NONE, NONE }, OVER };
	t[0xf4] = { "halt", PLAIN, {}, 0 };
	t[0xf5] = { "not1    cy", PLAIN, {}, 0 };
	t[0xf8] = { "clr1    cy", PLAIN, {}, 0 };
	t[0xf9] = { "set1    cy", PLAIN, {}, 0 };
	t[0xfa] = { "di", PLAIN, {}, 0 };
	t[0xfb] = { "ei", PLAIN, {}, 0 };
	t[0xfc] = { "clr1    dir", PLAIN, {}, 0 };
	t[0xfd] = { "set1    dir", PLAIN, {}, 0 };
	t[0xf6] = { "group1b", GROUP, {}, 0 };
	t[0xf7] = { "group1w", GROUP, {}, 0 };
	t[0xfe] = { "group2b", GROUP, {}, 0 };
	t[0xff] = { "group2w", GROUP, {}, 0 };
	return t;
}

std::array<row, 256> make_page_0f()
{
	std::array<row, 256> t{};
	for (row &r : t)
		r = { "???", PLAIN, { NONE, NONE, NONE }, 0 };
	static char const *const bits[4] = { "test1", "clr1", "set1", "not1" };
	// Each operation takes a byte and a word opcode in two ranges: from 0x10 the bit number is in
	// cl, and from 0x18 it is an immediate. For i = 2, 0x14 is set1 on a byte by cl and 0x1d is
	// set1 on a word by an immediate.
	for (int i = 0; i < 4; ++i)
	{
		t[0x10 + 2 * i] = { bits[i], MODRM, { RM8PTR, CL_, NONE }, 0 };
		t[0x11 + 2 * i] = { bits[i], MODRM, { RM16PTR, CL_, NONE }, 0 };
		t[0x18 + 2 * i] = { bits[i], MODRM, { RM8PTR, IMM3, NONE }, 0 };
		t[0x19 + 2 * i] = { bits[i], MODRM, { RM16PTR, IMM4, NONE }, 0 };
	}
	t[0x20] = { "add4s", PLAIN, {}, 0 };
	t[0x22] = { "sub4s", PLAIN, {}, 0 };
	t[0x25] = { "movspa", PLAIN, {}, 0 };
	t[0x26] = { "cmp4s", PLAIN, {}, 0 };
	t[0x28] = { "rol4", MODRM, { RM8PTR, NONE, NONE }, 0 };
	t[0x2a] = { "ror4", MODRM, { RM8PTR, NONE, NONE }, 0 };
	t[0x2d] = { "brkcs", MODRM, { RMREG16, NONE, NONE }, OVER };
	t[0x31] = { "ins", MODRM, { RMREG8, REG8, NONE }, 0 };
	t[0x33] = { "ext", MODRM, { RMREG8, REG8, NONE }, 0 };
	t[0x39] = { "ins", MODRM, { RMREG8, IMM4, NONE }, 0 };
	t[0x3b] = { "ext", MODRM, { RMREG8, IMM4, NONE }, 0 };
	t[0x91] = { "retrbi", PLAIN, {}, 0 };
	t[0x92] = { "fint", PLAIN, {}, 0 };
	t[0x9e] = { "stop", PLAIN, {}, 0 };
	t[0x94] = { "tsksw", MODRM, { RMREG16, NONE, NONE }, 0 };
	t[0x95] = { "movspb", MODRM, { RMREG16, NONE, NONE }, 0 };
	// Three operand bytes follow without a ModRM byte. The branch displacement has to come last,
	// because REL8 counts from the position after its own byte, which is then the end of the
	// instruction.
	t[0x9c] = { "btclr", PLAIN, { SFR, IMM3, REL8 }, COND };
	t[0xe0] = { "brkxa", PLAIN, { IMM8, NONE, NONE }, 0 };
	t[0xf0] = { "retxa", PLAIN, { IMM8, NONE, NONE }, 0 };
	t[0xff] = { "brkem", PLAIN, { IMM8, NONE, NONE }, 0 };
	return t;
}

// Eight instructions that share an opcode and are told apart by bits 3 to 5 of the ModRM byte,
// which index rows. The name is matched against the text of the opcode's row.
struct group
{
	char const *name;
	row rows[8];
};

std::array<group, 13> make_groups()
{
	std::array<group, 13> g{};
	static char const *const alu[8] = { "add", "or", "addc", "subc", "and", "sub", "xor", "cmp" };
	static char const *const shifts[8] = { "rol", "ror", "rolc", "rorc", "shl", "shr", "???", "shra" };
	auto const fill = [] (group &grp, char const *name, char const *const *texts, int a, int b)
	{
		grp.name = name;
		for (int i = 0; i < 8; ++i)
			grp.rows[i] = { texts[i], PLAIN, { a, b, NONE }, 0 };
	};
	// Bytes 80 f8 05 use this group: ModRM 0xf8 has bits 3 to 5 equal to 7 and rm = 0, so row 7
	// prints "cmp     al,5h".
	fill(g[0], "immb", alu, RM8PTR, IMM8);
	fill(g[1], "immw", alu, RM16PTR, IMM16);
	fill(g[2], "immws", alu, RM16PTR, SIMM8);
	fill(g[3], "shiftbi", shifts, RM8PTR, SIMM8);
	fill(g[4], "shiftwi", shifts, RM16PTR, SIMM8);
	fill(g[5], "shiftb", shifts, RM8PTR, CONST1);
	fill(g[6], "shiftw", shifts, RM16PTR, CONST1);
	fill(g[7], "shiftbv", shifts, RM8PTR, CL_);
	fill(g[8], "shiftwv", shifts, RM16PTR, CL_);
	static char const *const g1[8] = { "test", "???", "not", "neg", "mulu", "mul", "divu", "div" };
	for (int w = 0; w < 2; ++w)
	{
		group &grp = g[9 + w];
		grp.name = w ? "group1w" : "group1b";
		int const rm = w ? RM16PTR : RM8PTR;
		// Only test carries an immediate. The other defined rows have a single operand, so giving
		// them one here would make their length too long.
		grp.rows[0] = { g1[0], PLAIN, { rm, w ? IMM16 : IMM8, NONE }, 0 };
		grp.rows[1] = { g1[1], PLAIN, { NONE, NONE, NONE }, 0 };
		for (int i = 2; i < 8; ++i)
			grp.rows[i] = { g1[i], PLAIN, { rm, NONE, NONE }, 0 };
	}
	g[11].name = "group2b";
	g[11].rows[0] = { "inc", PLAIN, { RM8PTR, NONE, NONE }, 0 };
	g[11].rows[1] = { "dec", PLAIN, { RM8PTR, NONE, NONE }, 0 };
	for (int i = 2; i < 8; ++i)
		g[11].rows[i] = { "???", PLAIN, { NONE, NONE, NONE }, 0 };
	g[12].name = "group2w";
	g[12].rows[0] = { "inc", PLAIN, { RM16PTR, NONE, NONE }, 0 };
	g[12].rows[1] = { "dec", PLAIN, { RM16PTR, NONE, NONE }, 0 };
	g[12].rows[2] = { "call", PLAIN, { RM16PTR, NONE, NONE }, OVER };
	// Uses RM16 instead of RM16PTR because the text already ends in "far ptr "; the PTR kind would
	// add "word ptr " after it.
	g[12].rows[3] = { "call    far ptr ", PLAIN, { RM16, NONE, NONE }, OVER };
	g[12].rows[4] = { "br", PLAIN, { RM16PTR, NONE, NONE }, 0 };
	g[12].rows[5] = { "br      far ptr ", PLAIN, { RM16, NONE, NONE }, 0 };
	g[12].rows[6] = { "push", PLAIN, { RM16PTR, NONE, NONE }, 0 };
	g[12].rows[7] = { "???", PLAIN, { NONE, NONE, NONE }, 0 };
	return g;
}

std::array<row, 256> const primary = make_primary();
std::array<row, 256> const page_0f = make_page_0f();
std::array<group, 13> const groups = make_groups();

// hexadecimal with a trailing h, and a leading 0 before a letter
std::string hex_text(std::uint32_t value, int digits = 0)
{
	// A digits value of 0 means no padding. The extra zero keeps a number from looking like a
	// name: 0xab prints as "0ABh", while 0x1f prints as "1Fh".
	std::string text = digits ? util::string_format("%0*Xh", digits, value) : util::string_format("%Xh", value);
	if (!(text[0] >= '0' && text[0] <= '9'))
		text.insert(text.begin(), '0');
	return text;
}

std::string signed_text(std::int32_t value, bool plus)
{
	// The value is widened to 64 bits before it is negated, so the smallest 32-bit value does not
	// overflow. -16 prints as "-10h".
	if (value < 0)
		return "-" + hex_text(std::uint32_t(-std::int64_t(value)));
	return (plus ? "+" : "") + hex_text(std::uint32_t(value));
}

// the decoding of one native instruction
struct decoder
{
	// The decoder holds references to the caller's buffers, so it must not outlive the
	// disassemble() call that creates it.
	util::disasm_interface::data_buffer const &opcodes;
	util::disasm_interface::data_buffer const &params;
	std::uint32_t pc;
	// The address of the next unread byte. It starts at pc + 1, and pos - pc is the instruction
	// length once decoding ends.
	std::uint32_t pos;
	// May be null, in which case translate() returns opcodes unchanged.
	std::uint8_t const *translation;
	// Holds the row kind of the last segment prefix seen, or 0 for none.
	int segment = 0;
	std::uint8_t modrm = 0;
	std::string modrm_text;

	std::uint8_t read8(bool from_opcodes)
	{
		if (pos - pc + 1 > 8)
			return 0xff;
		std::uint8_t const value = from_opcodes ? opcodes.r8(pos) : params.r8(pos);
		pos++;
		return value;
	}
	std::uint16_t read16()
	{
		// The same limit for words, again without moving pos, but with 0x00ff as the filler.
		if (pos - pc + 1 > 8)
			return 0x00ff;
		std::uint16_t const value = params.r16(pos);
		pos += 2;
		return value;
	}
	// Applied to bytes looked up in the primary table only; the second byte after 0F, ModRM bytes
	// and immediates are used as read.
	std::uint8_t translate(std::uint8_t op) const { return translation ? translation[op] : op; }

	char const *segment_text() const
	{
		switch (segment)
		{
		case SEG_PS: return "ps:";
		case SEG_DS0: return "ds0:";
		case SEG_DS1: return "ds1:";
		case SEG_SS: return "ss:";
		default: return "";
		}
	}

	void read_modrm()
	{
		modrm_text.clear();
		if (pos - pc + 1 > 8)
		{
			// Past the limit the operand is treated as a register form, which needs no further
			// bytes.
			modrm = 0xff;
			return;
		}
		modrm = params.r8(pos++);
		// From 0xc0 up the operand is a register, and operand() names it from the low three bits.
		// modrm_text stays empty in that case.
		if (modrm >= 0xc0)
			return;
		int const mod = modrm >> 6;
		int const rm = modrm & 7;
		modrm_text = segment_text();
		modrm_text += "[";
		static char const *const bases[8] = { "bw+ix", "bw+iy", "bp+ix", "bp+iy", "ix", "iy", "bp", "bw" };
		// With mod = 0, rm = 6 does not mean [bp] but a plain 16-bit address, and no displacement
		// follows it.
		if (rm == 6 && mod == 0)
			modrm_text += hex_text(read16());
		else
			modrm_text += bases[rm];
		// The displacement is read here, before any immediate, matching the order of the bytes in
		// memory. Bytes 46 fe are mod = 1, rm = 6 and a displacement of -2, which prints as
		// "[bp-2h]".
		if (mod == 1)
			modrm_text += signed_text(std::int8_t(read8(false)), true);
		else if (mod == 2)
			modrm_text += signed_text(std::int16_t(read16()), true);
		modrm_text += "]";
	}

	std::string operand(int kind)
	{
		// The immediate, address and branch kinds consume bytes through read8() and read16(). Each
		// operand must therefore be asked for once and in row order, after read_modrm() has run
		// for rows that need it.
		switch (kind)
		{
		case REG8: return reg8_names[(modrm >> 3) & 7];
		case REG16: return reg16_names[(modrm >> 3) & 7];
		case RMREG8: return reg8_names[modrm & 7];
		case RMREG16: return reg16_names[modrm & 7];
		case RM8: case RM8PTR:
			if (modrm >= 0xc0)
				return reg8_names[modrm & 7];
			return (kind == RM8PTR ? "byte ptr " : "") + modrm_text;
		case RM16: case RM16PTR:
			if (modrm >= 0xc0)
				return reg16_names[modrm & 7];
			return (kind == RM16PTR ? "word ptr " : "") + modrm_text;
		// The whole byte is consumed, but only the bits that can number a bit of a byte operand
		// are shown: an immediate of 0x0b prints as 3.
		case IMM3: return util::string_format("%d", read8(false) & 7);
		case IMM4: return util::string_format("%d", read8(false) & 15);
		case SIMM8: return signed_text(std::int8_t(read8(false)), false);
		case SIMM16: return signed_text(std::int16_t(read16()), false);
		case IMM8: return hex_text(read8(false));
		case IMM16: return hex_text(read16());
		case FARPTR:
		{
			// The offset comes first in memory and the segment second, but they print the other
			// way round. Separate statements keep the reads in that order. Bytes 00 01 00 f0 print
			// as "0F000h:100h".
			std::uint16_t const offset = read16();
			std::uint16_t const seg = read16();
			return util::string_format("%s:", hex_text(seg, 4)) + hex_text(offset);
		}
		case REL8:
		{
			std::int8_t const disp = std::int8_t(read8(false));
			// pos is already past the displacement, which is the point the branch counts from.
			// Bytes eb fe at 0x100 leave pos at 0x102, and -2 leads back to 100h.
			return hex_text(pos + std::int32_t(disp));
		}
		case REL16:
		{
			std::int16_t const disp = std::int16_t(read16());
			std::uint32_t const s = pos + std::int32_t(disp);
			// The target wraps within its 64K block, as a 16-bit instruction pointer would. With
			// pos = 0x1fff0 and a displacement of 0x20 the sum is 0x20010, and the result shown is
			// 10010h.
			return hex_text((pos & ~0xffffu) | (s & 0xffff));
		}
		case DIRECT16: return std::string(segment_text()) + util::string_format("[%s]", hex_text(read16()));
		case SREG: return sreg_names[(modrm >> 3) & 7];
		case SFR: return sfr_name(read8(false));
		case CONST1: return "1";
		default:
			// The fixed-register kinds form two unbroken runs, so a subtraction turns each into an
			// index of its name table.
			if (kind >= AL_ && kind <= BH_)
				return reg8_names[kind - AL_];
			if (kind >= AW_ && kind <= IY_)
				return reg16_names[kind - AW_];
			return "";
		}
	}
};

// x87 escapes
std::string escape_text(decoder &d, std::uint8_t op)
{
	int const e = op & 7;
	std::uint8_t const m = d.read8(false);
	int const r = (m >> 3) & 7;
	int const i = m & 7;
	// Below 0xc0 the byte is an ordinary ModRM byte with a memory operand, so the step back lets
	// read_modrm() read it again and build the address text. At the length limit read8() returns
	// 0xff without advancing, which skips this branch, so pos is never moved back too far.
	if (m < 0xc0)
	{
		d.pos--;
		d.read_modrm();
		// Indexed by the low three bits of the opcode and then by bits 3 to 5 of the ModRM byte. A
		// null entry marks a combination without an instruction and must be tested before it is
		// used as a format.
		static char const *const mem[8][8] = {
			{ "fadd    dword ptr %s", "fmul    dword ptr %s", "fcom    dword ptr %s", "fcomp   dword ptr %s", "fsub    dword ptr %s", "fsubr   dword ptr %s", "fdiv    dword ptr %s", "fdivr   dword ptr %s" },
			{ "fld     dword ptr %s", nullptr, "fst     dword ptr %s", "fstp    dword ptr %s", "fldenv  word ptr %s", "fldcw   word ptr %s", "fstenv  word ptr %s", "fstcw   word ptr %s" },
			{ "fiadd   dword ptr %s", "fimul   dword ptr %s", "ficom   dword ptr %s", "ficomp  dword ptr %s", "fisub   dword ptr %s", "fisubr  dword ptr %s", "fidiv   dword ptr %s", "fidivr  dword ptr %s" },
			{ "fild    dword ptr %s", nullptr, "fist    dword ptr %s", "fistp   dword ptr %s", nullptr, "fld     tword ptr %s", nullptr, "fstp    tword ptr %s" },
			{ "fadd    qword ptr %s", "fmul    qword ptr %s", "fcom    qword ptr %s", "fcomp   qword ptr %s", "fsub    qword ptr %s", "fsubr   qword ptr %s", "fdiv    qword ptr %s", "fdivr   qword ptr %s" },
			{ "fld     qword ptr %s", nullptr, "fst     qword ptr %s", "fstp    qword ptr %s", "frstor  %s", nullptr, "fsave   %s", "fstsw   word ptr %s" },
			{ "fiadd   word ptr %s", "fimul   word ptr %s", "ficom   word ptr %s", "ficomp  word ptr %s", "fisub   word ptr %s", "fisubr  word ptr %s", "fidiv   word ptr %s", "fidivr  word ptr %s" },
			{ "fild    word ptr %s", nullptr, "fist    word ptr %s", "fistp   word ptr %s", "fbld    %s", "fild    qword ptr %s", "fbstp   %s", "fistp   qword ptr %s" } };
		char const *const format = mem[e][r];
		return format ? util::string_format(format, d.modrm_text) : "??? (FPU)";
	}
	// From here on both operands are registers, and each format passed in needs exactly one %d for
	// the stack index i.
	auto const with = [i] (char const *format) { return util::string_format(format, i); };
	switch (e)
	{
	case 0:
	{
		// Here bits 3 to 5 pick the operation and the low bits the register: bytes d8 c1 give r =
		// 0 and i = 1, so the text is "fadd    st(0),st(1)".
		static char const *const f[8] = { "fadd    st(0),st(%d)", "fmul    st(0),st(%d)", "fcom    st(0),st(%d)", "fcomp   st(0),st(%d)", "fsub    st(0),st(%d)", "fsubr   st(0),st(%d)", "fdiv    st(0),st(%d)", "fdivr   st(0),st(%d)" };
		return with(f[r]);
	}
	case 1:
	{
		if (m < 0xc8) return with("fld     st(0),st(%d)");
		if (m < 0xd0) return with("fxch    st(0),st(%d)");
		struct fixed { std::uint8_t m; char const *text; };
		static constexpr fixed texts[] = {
			{ 0xd0, "fnop" }, { 0xe0, "fchs" }, { 0xe1, "fabs" }, { 0xe4, "ftst" }, { 0xe5, "fxam" }, { 0xe8, "fld1" },
			{ 0xe9, "fldl2t" }, { 0xea, "fldl2e" }, { 0xeb, "fldpi" }, { 0xec, "fldlg2" }, { 0xed, "fldln2" }, { 0xee, "fldz" },
			{ 0xf0, "f2xm1" }, { 0xf1, "fyl2x" }, { 0xf2, "fptan" }, { 0xf3, "fpatan" }, { 0xf4, "fxtract" }, { 0xf5, "fprem1" },
			{ 0xf6, "fdecstp" }, { 0xf7, "fincstp" }, { 0xf8, "fprem" }, { 0xf9, "fyl2xp1" }, { 0xfa, "fsqrt" }, { 0xfb, "fsincos" },
			{ 0xfc, "frndint" }, { 0xfd, "fscale" }, { 0xfe, "fsin" }, { 0xff, "fcos" } };
		for (fixed const &f : texts)
			if (f.m == m)
				return f.text;
		return "??? (FPU)";
	}
	case 2:
		// Each test relies on the ones before it having failed, so the upper bounds alone cut the
		// range into blocks of eight registers.
		if (m < 0xc8) return with("fcmovb  st(0),st(%d)");
		if (m < 0xd0) return with("fcmove  st(0),st(%d)");
		if (m < 0xd8) return with("fcmovbe st(0),st(%d)");
		if (m < 0xe0) return with("fcmovu  st(0),st(%d)");
		return "??? (FPU)";
	case 3:
		if (m < 0xc8) return with("fcmovnb st(0),st(%d)");
		if (m < 0xd0) return with("fcmovne st(0),st(%d)");
		if (m < 0xd8) return with("fcmovnbe st(0),st(%d)");
		if (m < 0xe0) return with("fcmovnu st(0),st(%d)");
		// These two are single byte values in a range that is otherwise not listed, so they are
		// compared exactly and not by block.
		if (m == 0xe2) return "fclex";
		if (m == 0xe3) return "finit";
		if (m >= 0xe8 && m < 0xf0) return with("fucomi  st(0),st(%d)");
		if (m >= 0xf0 && m < 0xf8) return with("fcomi   st(0),st(%d)");
		return "??? (FPU)";
	case 4:
		// Masking off the register leaves the operation. The reversed forms sit the other way
		// round from case 0: 0xe0 is fsubr here but fsub there, because the destination is now
		// st(i).
		switch (m & 0xf8)
		{
		case 0xc0: return with("fadd    st(%d),st(0)");
		case 0xc8: return with("fmul    st(%d),st(0)");
		case 0xe0: return with("fsubr   st(%d),st(0)");
		case 0xe8: return with("fsub    st(%d),st(0)");
		case 0xf0: return with("fdivr   st(%d),st(0)");
		case 0xf8: return with("fdiv    st(%d),st(0)");
		default: return "??? (FPU)";
		}
	case 5:
		switch (m & 0xf8)
		{
		case 0xc0: return with("ffree   st(%d)");
		case 0xd0: return with("fst     st(%d)");
		case 0xd8: return with("fstp    st(%d)");
		case 0xe0: return with("fucom   st(%d), st(0)");
		case 0xe8: return with("fucomp  st(%d)");
		default: return "??? (FPU)";
		}
	case 6:
		// Has to be tested before the switch: the mask would turn 0xd9 into 0xd8, which has no
		// case.
		if (m == 0xd9) return "fcompp";
		switch (m & 0xf8)
		{
		case 0xc0: return with("faddp   st(%d)");
		case 0xc8: return with("fmulp   st(%d)");
		case 0xe0: return with("fsubrp  st(%d)");
		case 0xe8: return with("fsubp   st(%d)");
		case 0xf0: return with("fdivrp  st(%d), st(0)");
		case 0xf8: return with("fdivp   st(%d)");
		default: return "??? (FPU)";
		}
	default:
		if (m == 0xe0) return "fstsw   aw";
		if ((m & 0xf8) == 0xe8) return with("fucomip st(%d)");
		if ((m & 0xf8) == 0xf0) return with("fcomip  st(%d),st(0)");
		return "??? (FPU)";
	}
}

} // anonymous namespace


std::uint32_t nec_disassembler::disassemble(std::ostream &stream, std::uint32_t pc, data_buffer const &opcodes, data_buffer const &params)
{
	// The mode is asked for on each call, since the same bytes mean different instructions in the
	// two modes and the CPU can switch while it runs.
	if (m_config.current_mode() == 0)
		return disassemble_8080(stream, pc, opcodes, params);

	// The byte at pc is read separately as the opcode, so decoding of what follows begins at pc +
	// 1.
	decoder d{ opcodes, params, pc, pc + 1, m_opcode_translation, 0, 0, std::string() };
	std::uint8_t op = d.translate(opcodes.r8(pc));
	row const *r = &primary[op];
	// Each pass looks at the kind of the current row. Prefixes and the 0F page replace the row and
	// go round again; ModRM, group and plain rows leave the loop with the row to print; an escape
	// returns at once with text of its own.
	for (;;)
	{
		if (r->kind == MODRM)
		{
			d.read_modrm();
			break;
		}
		if (r->kind == GROUP)
		{
			d.read_modrm();
			group const *found = nullptr;
			for (group const &g : groups)
				if (!std::strcmp(g.name, r->text))
					found = &g;
			if (!found)
			{
				stream << "???";
				return (d.pos - pc) | SUPPORTED;
			}
			// The chosen row is printed directly and its kind is not examined again. The ModRM
			// byte has been read by now, so an immediate in the row is taken from the right place.
			r = &found->rows[(d.modrm >> 3) & 7];
			break;
		}
		if (r->kind == ESCAPE)
		{
			stream << escape_text(d, op);
			return (d.pos - pc) | SUPPORTED;
		}
		if (r->kind == PAGE_0F)
		{
			// Goes round again because rows of this page may need a ModRM byte themselves.
			r = &page_0f[d.read8(false)];
			continue;
		}
		if (r->kind == PREFIX)
		{
			// A prefix prints at once and the instruction it applies to follows on the same line,
			// as in "rep     movbkb". The byte after it comes from the opcode buffer and goes
			// through the translation, as the first opcode did.
			util::format_to_stream(stream, "%-8s", r->text);
			op = d.translate(d.read8(true));
			r = &primary[op];
			continue;
		}
		// Relies on the segment kinds being the last enumerators. Nothing is printed here, and
		// when several such prefixes follow each other the last one counts.
		if (r->kind >= SEG_PS)
		{
			d.segment = r->kind;
			op = d.translate(d.read8(true));
			r = &primary[op];
			continue;
		}
		break;
	}

	// The width is a minimum: short names are padded so that operands line up, and longer texts
	// such as "push    ds1" are printed whole.
	util::format_to_stream(stream, "%-8s", r->text);
	std::uint32_t const flags = r->flags;
	for (int i = 0; i < 3 && r->op[i] != NONE; ++i)
	{
		if (i)
			stream << ',';
		stream << d.operand(r->op[i]);
	}
	// Evaluated after the operands, since reading them moves pos. The low bits then carry the full
	// length, prefixes included.
	return (d.pos - pc) | flags | SUPPORTED;
}

std::uint32_t nec_disassembler::disassemble_8080(std::ostream &stream, std::uint32_t pc, data_buffer const &opcodes, data_buffer const &params)
{
	static char const *const regs[8] = { "ch", "cl", "dh", "dl", "bh", "bl", "m", "al" };
	static char const *const pairs[4] = { "cw", "dw", "bw", "bp" };
	std::uint8_t const op = opcodes.r8(pc);
	// The byte and word after the opcode are read before it is known whether the instruction has
	// an operand. Only length says how many of them belong to it, so each form that prints b1 or
	// w1 must also set length.
	std::uint8_t const b1 = params.r8(pc + 1);
	std::uint16_t const w1 = params.r16(pc + 1);
	// The same split as in i_8080(): mid is the operation, condition or destination, and lo the
	// source or the instruction family.
	int const mid = (op >> 3) & 7, lo = op & 7;
	std::uint32_t length = 1, flags = 0;

	if (op >= 0x40 && op < 0x80)
	{
		if (op == 0x76)
			stream << "hlt";
		else
			util::format_to_stream(stream, "mov  %s,%s", regs[mid], regs[lo]);
	}
	else if (op >= 0x80 && op < 0xc0)
	{
		static char const *const alu[8] = { "add  ", "adc  ", "sub  ", "sbb  ", "ana  ", "xra  ", "ora  ", "cmp  " };
		stream << alu[mid] << regs[lo];
	}
	else if (op < 0x40)
	{
		switch (lo)
		{
		case 0: stream << "nop"; break;
		case 1:
			// Odd values of mid are the one-byte additions, even ones the loads with a 16-bit
			// immediate; mid >> 1 is the register pair in both.
			if (mid & 1)
				util::format_to_stream(stream, "dad  %s", pairs[mid >> 1]);
			else
			{
				util::format_to_stream(stream, "lxi  %s,$%04x", pairs[mid >> 1], w1);
				length = 3;
			}
			break;
		case 2:
		{
			static char const *const texts[8] = { "stax cw", "ldax cw", "stax dw", "ldax dw", "shld $%04x", "lhld $%04x", "stax $%04x", "ldax $%04x" };
			// The first four texts use a register pair as the address and have no format field.
			// The other four print the address that follows, and so take three bytes.
			if (mid < 4)
				stream << texts[mid];
			else
			{
				util::format_to_stream(stream, texts[mid], w1);
				length = 3;
			}
			break;
		}
		case 3: util::format_to_stream(stream, "%s  %s", (mid & 1) ? "dcx" : "inx", pairs[mid >> 1]); break;
		case 4: util::format_to_stream(stream, "inr  %s", regs[mid]); break;
		case 5: util::format_to_stream(stream, "dcr  %s", regs[mid]); break;
		case 6: util::format_to_stream(stream, "mvi  %s,$%02x", regs[mid], b1); length = 2; break;
		default:
		{
			static char const *const texts[8] = { "rlc", "rrc", "ral", "rar", "daa", "cma", "stc", "cmc" };
			stream << texts[mid];
			break;
		}
		}
	}
	else
	{
		// One-letter conditions carry a trailing space so that the addresses line up in the
		// listing.
		static char const *const cc[8] = { "nz", "z ", "nc", "c ", "po", "pe", "p ", "m " };
		switch (lo)
		{
		case 0:
		{
			static char const *const texts[8] = { "rnz", "rz", "rnc", "rc", "rpo", "rpe", "rp", "rm" };
			stream << texts[mid];
			// A conditional return carries both flags, as it leaves the routine only when its
			// condition holds.
			flags = OUT | COND;
			break;
		}
		case 1:
		{
			static char const *const texts[8] = { "pop  cw", "ret", "pop  dw", "shlx d (*)", "pop  bw", "pchl", "pop  psw", "sphl" };
			stream << texts[mid];
			if (mid == 1)
				flags = OUT;
			break;
		}
		case 2: util::format_to_stream(stream, "j%s  $%04x", cc[mid], w1); length = 3; flags = COND; break;
		case 3:
			switch (mid)
			{
			case 0: case 1: util::format_to_stream(stream, "jmp  $%04x", w1); length = 3; break;
			case 2: util::format_to_stream(stream, "out  $%02x", b1); length = 2; break;
			case 3: util::format_to_stream(stream, "in   $%02x", b1); length = 2; break;
			case 4: stream << "xthl"; break;
			case 5: stream << "xchg"; break;
			case 6: stream << "di"; break;
			default: stream << "ei"; break;
			}
			break;
		case 4: util::format_to_stream(stream, "c%s  $%04x", cc[mid], w1); length = 3; flags = OVER | COND; break;
		case 5:
			if (mid == 5)
			{
				// b1 is also the low byte of w1, so the call form below prints its target from w1
				// without another read. Bytes ed 34 12 print "call $1234".
				if (b1 == 0xed)
				{
					util::format_to_stream(stream, "calln $%02x", params.r8(pc + 2));
					length = 3;
					flags = OVER;
				}
				else if (b1 == 0xfd)
				{
					util::format_to_stream(stream, "retem $%02x", b1);
					length = 2;
					flags = OUT;
				}
				else
				{
					util::format_to_stream(stream, "call $%04x", w1);
					length = 3;
					flags = OVER;
				}
			}
			else if (mid & 1)
			{
				util::format_to_stream(stream, "call $%04x", w1);
				length = 3;
				flags = OVER;
			}
			else
			{
				static char const *const texts[4] = { "push cw", "push dw", "push bw", "push psw" };
				// Only even values of mid get here, so halving 0, 2, 4 and 6 gives the index 0 to
				// 3.
				stream << texts[mid >> 1];
			}
			break;
		case 6:
		{
			static char const *const texts[8] = { "adi", "aci", "sui", "sbi", "ani", "xri", "ori", "cpi" };
			util::format_to_stream(stream, "%s  $%02x", texts[mid], b1);
			length = 2;
			break;
		}
		default:
			// Prints the restart number and not its address: "rst  7" is the call to 0x0038.
			util::format_to_stream(stream, "rst  %d", mid);
			flags = OVER;
			break;
		}
	}
	return length | flags | SUPPORTED;
}
