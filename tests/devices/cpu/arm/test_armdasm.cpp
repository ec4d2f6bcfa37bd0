// Tests of the ARM disassembler: exact texts with the eight-column pad,
// and the length and step flags returned with them.

#include "cpu/arm/armdasm.h"

#include "osdcomm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

using dasm = util::disasm_interface;

constexpr u32 OK = dasm::SUPPORTED | 4;
constexpr u32 OVER = dasm::STEP_OVER;
// Expected where R15 is loaded from R14 or by a block load; MOV R15, R0 also writes R15 but
// expects no step flag.
constexpr u32 OUT = dasm::STEP_OUT;
// Expected only on conditional entries that change the flow: BEQ has it, while LDRNEBT, though
// conditional, expects plain OK.
constexpr u32 COND = dasm::CONDITIONAL;

// one word at one address, read little-endian
class word_buffer : public dasm::data_buffer
{
public:
	word_buffer(u32 pc, u32 word) : m_pc(pc), m_word(word) { }

	u8 r8(u32 pc) const override
	{
		// The subtraction is unsigned, so an address below m_pc wraps to a huge offset and the
		// single test below rejects both sides: 0xfc against 0x100 gives 0xfffffffc.
		u32 const offset = pc - m_pc;
		// Offset 0 is the lowest byte: for 0xe1a0f00e, offset 1 yields 0xf0. Bytes outside the
		// word read as zero.
		return (offset < 4) ? u8(m_word >> (8 * offset)) : 0;
	}
	// The wider reads are all built on r8, so they share its byte order and its zeros past the
	// word.
	u16 r16(u32 pc) const override { return u16(r8(pc) | (r8(pc + 1) << 8)); }
	// Without the cast the u16 would promote to int, and shifting a half such as 0xe1a0 by 16
	// would overflow it.
	u32 r32(u32 pc) const override { return r16(pc) | (u32(r16(pc + 2)) << 16); }
	u64 r64(u32 pc) const override { return r32(pc) | (u64(r32(pc + 4)) << 32); }

private:
	u32 m_pc;
	u32 m_word;
};

// The table fills this by position, so the field order must match its rows.
struct dasm_case
{
	// Matters for texts with a computed address, which counts from pc + 8: ADR at 0x100 with
	// offset 4 gives 0x10C.
	u32 pc;
	u32 insn;
	char const *text;
	u32 result;
};

// Builds a new disassembler for each call, so no case depends on an earlier one; the flags and
// length come back through result.
std::string disassemble(u32 pc, u32 insn, u32 &result)
{
	arm_disassembler d;
	word_buffer const buffer(pc, insn);
	std::ostringstream out;
	// The one buffer serves both data arguments.
	result = d.disassemble(out, pc, buffer, buffer);
	return out.str();
}

// texts worked out by hand from the instruction fields
dasm_case const cases[] = {
	// data processing, with the step flags of a return and the ADR form
	{ 0x000, 0xe1a0f00e, "MOV     R15, R14", OK | OUT },
	{ 0x000, 0x01a0f00e, "MOVEQ   R15, R14", OK | OUT | COND },
	{ 0x000, 0xe1a0f000, "MOV     R15, R0", OK },
	{ 0x000, 0xe3a0f000, "MOV     R15, #&0", OK },
	{ 0x000, 0xe3a00000, "MOV     R0, #&0", OK },
	{ 0x100, 0xe28f0004, "ADR     R0, &000010C", OK },
	{ 0x100, 0xe24f0004, "ADR     R0, &0000104", OK },
	{ 0x000, 0xe1b00001, "MOVS    R0, R1", OK },
	{ 0x000, 0xe13ff000, "TEQP    R15, R0", OK },
	{ 0x000, 0xe1100001, "TST     R0, R1", OK },
	{ 0x000, 0xe3500001, "CMP     R0, #&1", OK },
	{ 0x000, 0xe0812003, "ADD     R2, R1, R3", OK },
	{ 0x000, 0xe3a004ff, "MOV     R0, #&FF000000", OK },
	{ 0x000, 0xe1e00001, "MVN     R0, R1", OK },
	{ 0x000, 0xe0812203, "ADD     R2, R1, R3, LSL #4", OK },
	{ 0x000, 0xe1a00021, "MOV     R0, R1, LSR #32", OK },
	{ 0x000, 0xe1a00041, "MOV     R0, R1, ASR #32", OK },
	{ 0x000, 0xe1a00061, "MOV     R0, R1, RRX", OK },
	{ 0x000, 0xe1a00231, "MOV     R0, R1, LSR R2", OK },
	{ 0x000, 0xe1a00e61, "MOV     R0, R1, ROR #28", OK },
	// multiply
	{ 0x000, 0xe0000291, "MUL     R0, R1, R2", OK },
	{ 0x000, 0xe0303291, "MLAS    R0, R1, R2, R3", OK },
	// single transfers
	{ 0x100, 0xe59f1004, "LDR     R1, &000010C", OK },
	{ 0x000, 0xe5910000, "LDR     R0, [R1]", OK },
	{ 0x000, 0xe5b10004, "LDR     R0, [R1, #&4]!", OK },
	{ 0x000, 0xe4110004, "LDR     R0, [R1], -#&4", OK },
	{ 0x000, 0xe4b10004, "LDRT    R0, [R1], #&4", OK },
	{ 0x000, 0xe5c10000, "STRB    R0, [R1]", OK },
	{ 0x000, 0xe7910102, "LDR     R0, [R1, R2, LSL #2]", OK },
	{ 0x000, 0xe7110002, "LDR     R0, [R1, -R2]", OK },
	{ 0x000, 0x14f10001, "LDRNEBT R0, [R1], #&1", OK },
	// block transfers
	{ 0x000, 0xe8bd8001, "LDMFD   R13!, {R0, R15}", OK | OUT },
	{ 0x000, 0xe92d4003, "STMFD   R13!, {R0-R1, R14}", OK },
	{ 0x000, 0x08bd8001, "LDMEQFD R13!, {R0, R15}", OK | OUT | COND },
	{ 0x000, 0xe8910006, "LDMIA   R1, {R1-R2}", OK },
	{ 0x000, 0xe9110006, "LDMDB   R1, {R1-R2}", OK },
	{ 0x000, 0xe9ddc000, "LDMED   R13, {R14-R15}^", OK | OUT },
	{ 0x000, 0xe8000000, "STMDA   R0, {}", OK },
	{ 0x000, 0xe880ffff, "STMIA   R0, {R0-R15}", OK },
	{ 0x000, 0xe8808005, "STMIA   R0, {R0, R2, R15}", OK },
	{ 0x000, 0x08fdb6db, "LDMEQFD R13!, {R0-R1, R3-R4, R6-R7, R9-R10, R12-R13, R15}^", OK | OUT | COND },
	// branches
	{ 0x000, 0xeb000000, "BL      &0000008", OK | OVER },
	{ 0x000, 0x0a000000, "BEQ     &0000008", OK | COND },
	{ 0x000, 0xeafffffe, "B       &0000000", OK },
	{ 0x000, 0xeafffffd, "B       &3FFFFFC", OK },
	{ 0x000, 0x1bfffffe, "BLNE    &0000000", OK | OVER | COND },
	// coprocessor and software interrupt
	{ 0x000, 0xee101f10, "MRC     R1, CR0 {CRM0, q0}", OK },
	{ 0x000, 0xee021f30, "MCR     R1, CR2 {CRM0, q1}", OK },
	{ 0x000, 0xee000000, "CDP     R0, CR0 {CRM0, q0}", OK },
	{ 0x000, 0xee100000, "???     R0, CR0 {CRM0, q0}", OK },
	{ 0x000, 0xef000011, "SWI     &11", OK | OVER },
	{ 0x000, 0x4f123456, "SWIMI   &123456", OK | OVER | COND },
	// coprocessor data transfers
	{ 0x000, 0xec000000, "Undefined", OK },
	{ 0x000, 0xed912300, "Undefined", OK },
};

TEST(ArmDisassembler, TextsAndStepFlags)
{
	for (dasm_case const &c : cases)
	{
		u32 result;
		std::string const text = disassemble(c.pc, c.insn, result);
		// The longest name takes 21 bytes: eight digits, " at ", up to eight more digits and the
		// terminator.
		char name[32];
		std::snprintf(name, sizeof(name), "%08x at %x", c.insn, c.pc);
		// Compares contents, since one side is a std::string. A mismatch doesn't stop the loop, so
		// name identifies the failing row.
		EXPECT_EQ(c.text, text) << name;
		EXPECT_EQ(c.result, result) << name;
	}
}

TEST(ArmDisassembler, AlignmentIsOneWord)
{
	EXPECT_EQ(4u, arm_disassembler().instruction_alignment());
}

} // anonymous namespace
