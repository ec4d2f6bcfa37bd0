// Tests of the ARM processor core: reset and debugger state, conditions,
// data processing with the shifter and flags, multiply, branches, SWI,
// interrupts, undefined encodings, loads and stores, block transfers, the
// VL86C020 registers and the BCD coprocessor.  Programs are hand-assembled
// words; expected values are worked out by hand from the instruction rules.

#include "arm_test_system.h"

#include "device/distate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace arm_test;

namespace {

using copro = arm_cpu_device::coprocessor_type;

constexpr u32 N = 0x80000000, Z = 0x40000000, C = 0x20000000, V = 0x10000000, I = 0x08000000, F = 0x04000000;
constexpr u32 SVC = 3, IRQ = 2, FIQ = 1, USER = 0;

// slots of the banked registers
constexpr unsigned FIQ_R14 = 22, IRQ_R13 = 23, IRQ_R14 = 24, SVC_R13 = 25, SVC_R14 = 26;

bool log_has(machine const &m, std::string const &text)
{
	for (std::string const &line : m.log)
		if (line.find(text) != std::string::npos)
			return true;
	return false;
}

TEST(ArmCore, ResetStateAndFlagsText)
{
	machine m;
	EXPECT_EQ(0x0c000003u, m.cpu.r(15));
	EXPECT_EQ("----IF SVC ", m.cpu.state_string(STATE_GENFLAGS));
	EXPECT_EQ(0u, m.cpu.state_int(STATE_GENPC));
	m.cpu.r(15) = N | C | V | 0x1234 | IRQ;
	EXPECT_EQ("N-CV-- IRQ ", m.cpu.state_string(STATE_GENFLAGS));
	m.cpu.r(15) = Z | F | FIQ;
	EXPECT_EQ("-Z---F FIRQ", m.cpu.state_string(STATE_GENFLAGS));
	m.cpu.r(15) = USER;
	EXPECT_EQ("------ USER", m.cpu.state_string(STATE_GENFLAGS));
	m.cpu.r(15) = 0xfc001237;
	EXPECT_EQ(0x1234u, m.cpu.state_int(STATE_GENPC));
	EXPECT_EQ(0x1234u, m.cpu.state_int(0));

	EXPECT_EQ(3u, m.cpu.minimum_cycles());
	EXPECT_EQ(4u, m.cpu.maximum_cycles());
	EXPECT_EQ(2u, m.cpu.input_line_count());
	EXPECT_FALSE(m.cpu.is_edge_triggered(0));
}

TEST(ArmCore, ResetClearsRegistersCoprocessorAndLines)
{
	machine m;
	m.cpu.r(3) = 5;
	m.cpu.slot(SVC_R14) = 7;
	m.cpu.copro(4) = 9;
	m.cpu.line(0, 1);
	m.cpu.line(1, 1);
	m.reset();
	EXPECT_EQ(0u, m.cpu.r(3));
	EXPECT_EQ(0u, m.cpu.slot(SVC_R14));
	EXPECT_EQ(0u, m.cpu.copro(4));
	EXPECT_EQ(0, m.cpu.pending_irq());
	EXPECT_EQ(0, m.cpu.pending_fiq());
}

TEST(ArmCore, PcAsOperand)
{
	machine m;
	m.load(0x1000, { 0xe1a0000f, 0xe28f1000 });   // MOV R0, PC; ADD R1, PC, #0
	m.jump(0x1000);
	m.step();
	EXPECT_EQ(0x0c00100bu, m.cpu.r(0));   // R15 + 8 with the status bits
	m.step();
	EXPECT_EQ(0x100cu, m.cpu.r(1));       // PC field only, + 8
	EXPECT_EQ(0x0c001008u | SVC, m.cpu.r(15));
}

TEST(ArmCore, CycleCosts)
{
	struct cost_case { u32 insn; int cycles; char const *what; };
	cost_case const cases[] = {
		{ 0x0a000000, 1, "BEQ with Z clear" },
		{ 0xf1a00000, 1, "MOVNV" },
		{ 0xe1a00001, 1, "MOV R0, R1" },
		{ 0xe0000291, 2, "MUL R0, R1, R2" },
		{ 0xea000000, 3, "B" },
		{ 0xeb000000, 3, "BL" },
		{ 0xef000000, 3, "SWI" },
		{ 0xe1a00211, 2, "MOV R0, R1, LSL R2" },
		{ 0xe1a0f000, 3, "MOV PC, R0" },
		{ 0xe1b0f211, 4, "MOVS PC, R1, LSL R2" },
		{ 0xe13ff000, 3, "TEQP PC, R0" },
		{ 0xe1100001, 1, "TST R0, R1" },
		{ 0xec000000, 1, "LDC" },
	};
	for (cost_case const &c : cases)
	{
		machine m;
		m.cpu.r(0) = 0x2000;
		m.cpu.r(1) = 0x0c002003;
		m.load(0x1000, { c.insn });
		m.jump(0x1000);
		EXPECT_EQ(c.cycles, m.step()) << c.what;
	}
}

TEST(ArmCore, FailedConditionOnlyAdvances)
{
	machine m;
	m.load(0x1000, { 0x03a00005 });   // MOVEQ R0, #5
	m.jump(0x1000);
	m.step();
	EXPECT_EQ(0u, m.cpu.r(0));
	EXPECT_EQ(0x0c001007u, m.cpu.r(15));
}

TEST(ArmCore, Conditions)
{
	// each condition against flag sets where it passes and where it fails
	struct cond_case { unsigned cond; u32 flags; bool pass; };
	cond_case const cases[] = {
		{ 0x0, Z, true }, { 0x0, 0, false }, { 0x1, 0, true }, { 0x1, Z, false },
		{ 0x2, C, true }, { 0x2, 0, false }, { 0x3, 0, true }, { 0x3, C, false },
		{ 0x4, N, true }, { 0x4, 0, false }, { 0x5, 0, true }, { 0x5, N, false },
		{ 0x6, V, true }, { 0x6, 0, false }, { 0x7, 0, true }, { 0x7, V, false },
		{ 0x8, C, true }, { 0x8, C | Z, false }, { 0x8, 0, false },
		{ 0x9, 0, true }, { 0x9, C | Z, true }, { 0x9, C, false },
		{ 0xa, N | V, true }, { 0xa, 0, true }, { 0xa, N, false },
		{ 0xb, N, true }, { 0xb, V, true }, { 0xb, N | V, false },
		{ 0xc, 0, true }, { 0xc, N | V, true }, { 0xc, Z, false }, { 0xc, N, false },
		{ 0xd, Z, true }, { 0xd, V, true }, { 0xd, 0, false },
		{ 0xe, 0, true }, { 0xe, N | Z | C | V, true },
		{ 0xf, 0, false }, { 0xf, N | Z | C | V, false },
	};
	for (cond_case const &c : cases)
	{
		machine m;
		m.load(0x1000, { (c.cond << 28) | 0x03a00005 });   // MOV<cond> R0, #5
		m.cpu.r(15) = c.flags | 0x1000 | SVC;
		m.step();
		EXPECT_EQ(c.pass ? 5u : 0u, m.cpu.r(0)) << "condition " << c.cond << " flags " << std::hex << c.flags;
	}
}

// MOVS R0, R2, <shift>: the barrel shifter's result and carry-out
TEST(ArmCore, BarrelShifter)
{
	struct shift_case { u32 op2; u32 value; u32 amount; u32 c_in; u32 result; u32 c_out; char const *what; };
	shift_case const cases[] = {
		{ 0x002, 0x80000001, 0, C, 0x80000001, C, "LSL #0 keeps C" },
		{ 0x002, 0x80000001, 0, 0, 0x80000001, 0, "LSL #0 keeps C clear" },
		{ 0x082, 0x80000001, 0, 0, 0x00000002, C, "LSL #1" },
		{ 0xf82, 0x00000001, 0, 0, 0x80000000, 0, "LSL #31" },
		{ 0x112, 0x00000001, 32, 0, 0, C, "LSL R1=32 carries bit 0" },
		{ 0x112, 0x00000002, 32, C, 0, 0, "LSL R1=32 bit 0 clear" },
		{ 0x112, 0xffffffff, 33, C, 0, 0, "LSL R1=33" },
		{ 0x112, 0x12345678, 0, C, 0x12345678, C, "LSL R1=0 unchanged" },
		{ 0x112, 0x12345678, 0x100, 0, 0x12345678, 0, "only the low byte counts" },
		{ 0x022, 0x80000000, 0, 0, 0, C, "LSR #0 means 32" },
		{ 0x0a2, 0x00000003, 0, 0, 0x00000001, C, "LSR #1" },
		{ 0x132, 0x80000000, 32, 0, 0, C, "LSR R1=32" },
		{ 0x132, 0xffffffff, 40, C, 0, 0, "LSR R1=40" },
		{ 0x042, 0x80000000, 0, 0, 0xffffffff, C, "ASR #0 means 32" },
		{ 0x042, 0x7fffffff, 0, C, 0, 0, "ASR #32 positive" },
		{ 0x0c2, 0x80000001, 0, 0, 0xc0000000, C, "ASR #1" },
		{ 0x152, 0x80000000, 200, 0, 0xffffffff, C, "ASR R1=200" },
		{ 0x062, 0x00000001, 0, 0, 0x00000000, C, "RRX with C clear" },
		{ 0x062, 0x00000002, 0, C, 0x80000001, 0, "RRX with C set" },
		{ 0x0e2, 0x00000003, 0, 0, 0x80000001, C, "ROR #1" },
		{ 0x172, 0x80000001, 32, 0, 0x80000001, C, "ROR R1=32" },
		{ 0x172, 0x00000003, 33, 0, 0x80000001, C, "ROR R1=33" },
		{ 0x172, 0x00000003, 65, 0, 0x80000001, C, "ROR R1=65" },
	};
	for (shift_case const &c : cases)
	{
		machine m;
		m.load(0x1000, { 0xe1b00000 | c.op2 });
		m.cpu.r(15) = c.c_in | 0x1000 | SVC;
		m.cpu.r(1) = c.amount;
		m.cpu.r(2) = c.value;
		m.step();
		EXPECT_EQ(c.result, m.cpu.r(0)) << c.what;
		EXPECT_EQ(c.c_out, m.cpu.r(15) & C) << c.what;
		EXPECT_EQ(c.result ? 0u : Z, m.cpu.r(15) & Z) << c.what;
	}
}

TEST(ArmCore, ImmediateOperandCarry)
{
	machine m;
	m.load(0x1000, { 0xe3b00102, 0xe3b00001 });   // MOVS R0, #&80000000; MOVS R0, #1
	m.jump(0x1000);
	m.step();
	EXPECT_EQ(0x80000000u, m.cpu.r(0));
	EXPECT_EQ(N | C, m.cpu.r(15) & 0xf0000000);   // rotated: C from bit 31
	m.step();
	EXPECT_EQ(C, m.cpu.r(15) & 0xf0000000);       // not rotated: C kept, V kept
}

// <op>S R0, R1, R2: results and flags of the arithmetic operations
TEST(ArmCore, ArithmeticFlags)
{
	struct alu_case { u32 insn; u32 a; u32 b; u32 c_in; u32 result; u32 flags; char const *what; };
	alu_case const cases[] = {
		{ 0xe0910002, 0xffffffff, 1, 0, 0, Z | C, "ADDS carry out" },
		{ 0xe0910002, 0x7fffffff, 1, 0, 0x80000000, N | V, "ADDS overflow" },
		{ 0xe0910002, 0x80000000, 0x80000000, 0, 0, Z | C | V, "ADDS negative overflow" },
		{ 0xe0510002, 1, 1, 0, 0, Z | C, "SUBS equal" },
		{ 0xe0510002, 0, 1, C, 0xffffffff, N, "SUBS borrow" },
		{ 0xe0510002, 0x80000000, 1, 0, 0x7fffffff, C | V, "SUBS overflow" },
		{ 0xe0710002, 1, 0, 0, 0xffffffff, N, "RSBS borrow" },
		{ 0xe0710002, 1, 3, 0, 2, C, "RSBS" },
		{ 0xe0b10002, 0xffffffff, 0, C, 0, Z | C, "ADCS with carry in" },
		{ 0xe0b10002, 0x7fffffff, 0, C, 0x80000000, N | V, "ADCS overflow from carry in" },
		{ 0xe0d10002, 0, 0, 0, 0xffffffff, N, "SBCS with C clear" },
		{ 0xe0d10002, 5, 2, C, 3, C, "SBCS with C set" },
		{ 0xe0f10002, 2, 5, 0, 2, C, "RSCS with C clear" },
		{ 0xe1510002, 2, 3, 0, 0, N, "CMP writes nothing" },
		{ 0xe1710002, 0xffffffff, 1, 0, 0, Z | C, "CMN" },
		{ 0xe0110002, 0xf0f0f0f0, 0x80808080, V, 0x80808080, N | V, "ANDS keeps V" },
		{ 0xe0310002, 0xff, 0xff, 0, 0, Z, "EORS" },
		{ 0xe1910002, 0x1, 0x80000000, 0, 0x80000001, N, "ORRS" },
		{ 0xe1d10002, 0xff, 0x0f, 0, 0xf0, 0, "BICS" },
		{ 0xe1f00002, 0, 0, 0, 0xffffffff, N, "MVNS" },
	};
	for (alu_case const &c : cases)
	{
		machine m;
		m.load(0x1000, { c.insn });
		m.cpu.r(15) = c.c_in | 0x1000 | SVC;
		m.cpu.r(1) = c.a;
		m.cpu.r(2) = c.b;
		m.step();
		EXPECT_EQ(c.result, m.cpu.r(0)) << c.what;
		EXPECT_EQ(c.flags, m.cpu.r(15) & 0xf0000000) << c.what;
		EXPECT_EQ(0x1004u | SVC, m.cpu.r(15) & 0x0fffffff) << c.what;
	}
}

TEST(ArmCore, WritesOfR15)
{
	// MOVS PC, R14 in supervisor mode restores the whole word
	{
		machine m;
		m.load(0x1000, { 0xe1b0f00e });
		m.jump(0x1000);
		m.cpu.slot(SVC_R14) = 0xf0002000 | USER;
		m.step();
		EXPECT_EQ(0xf0002000u, m.cpu.r(15));
	}
	// in user mode only the flags and the PC change
	{
		machine m;
		m.load(0x1000, { 0xe1b0f00e });
		m.cpu.r(15) = 0x1000 | USER;
		m.cpu.r(14) = 0xfc002003;
		m.step();
		EXPECT_EQ(0xf0002000u, m.cpu.r(15));
	}
	// without S only the PC field changes
	{
		machine m;
		m.load(0x1000, { 0xe1a0f00e });
		m.jump(0x1000);
		m.cpu.slot(SVC_R14) = 0xf0002001;
		m.step();
		EXPECT_EQ(0x0c002003u, m.cpu.r(15));
	}
	// TEQP PC, R0: the PC field is read without status, the status written
	{
		machine m;
		m.load(0x1000, { 0xe13ff000 });
		m.cpu.r(15) = N | Z | C | V | 0x1000 | SVC;
		m.cpu.r(0) = 0x0c000003;
		m.step();
		EXPECT_EQ(0x0c001007u, m.cpu.r(15));
	}
	{
		machine m;
		m.load(0x1000, { 0xe13ff000 });
		m.cpu.r(15) = 0x1000 | USER;
		m.cpu.r(0) = 0xfc000003;
		m.step();
		EXPECT_EQ(0xf0001004u, m.cpu.r(15));
	}
}

TEST(ArmCore, Multiply)
{
	machine m;
	// MUL R0, R1, R2; MLAS R0, R1, R2, R3; MULS R4, R5, R5
	m.load(0x1000, { 0xe0000291, 0xe0303291, 0xe0140595 });
	m.cpu.r(15) = C | V | 0x1000 | SVC;
	m.cpu.r(1) = 3;
	m.cpu.r(2) = 4;
	m.cpu.r(3) = 5;
	m.cpu.r(5) = 0x10000;
	m.step();
	EXPECT_EQ(12u, m.cpu.r(0));
	m.step();
	EXPECT_EQ(17u, m.cpu.r(0));
	EXPECT_EQ(C | V, m.cpu.r(15) & 0xf0000000);
	m.step();
	EXPECT_EQ(0u, m.cpu.r(4));
	EXPECT_EQ(Z | C | V, m.cpu.r(15) & 0xf0000000);   // C and V unchanged
	EXPECT_EQ(0x100cu, m.cpu.r(15) & 0x3fffffc);
}

TEST(ArmCore, BranchesWrapAndLinkInCurrentMode)
{
	machine m;
	m.load(0x0, { 0xeafffffd });   // B -12: from 0 to 0x3fffffc
	m.cpu.r(15) = N | 0x0 | SVC;
	m.step();
	EXPECT_EQ(N | 0x3fffffc | SVC, m.cpu.r(15));

	m.load(0x3fffffc, { 0xeb000001 });   // BL +4: from 0x3fffffc to 8
	m.step();
	EXPECT_EQ(N | 0x8 | SVC, m.cpu.r(15));
	EXPECT_EQ(N | 0x0 | SVC, m.cpu.slot(SVC_R14));   // the return address wraps

	m.load(0x1000, { 0xeb000000 });
	m.cpu.r(15) = 0x1000 | IRQ;
	m.step();
	EXPECT_EQ(0x1004u | IRQ, m.cpu.slot(IRQ_R14));
	EXPECT_EQ(0u, m.cpu.r(14));
	EXPECT_EQ(0x1008u | IRQ, m.cpu.r(15));
}

TEST(ArmCore, ProgramCounterWrapsWithoutTouchingStatus)
{
	machine m;
	m.load(0x3fffffc, { 0xe1a00000 });   // MOV R0, R0
	m.cpu.r(15) = 0x3fffffc | SVC;
	m.step();
	EXPECT_EQ(0x0u | SVC, m.cpu.r(15));

	m.load(0x3fffffc, { 0xef000000 });   // SWI at the top of the space
	m.cpu.r(15) = C | 0x3fffffc | USER;
	m.step();
	EXPECT_EQ(C | 0x0u, m.cpu.slot(SVC_R14));
	EXPECT_EQ(C | I | 0x8 | SVC, m.cpu.r(15));
}

TEST(ArmCore, SoftwareInterrupt)
{
	machine m;
	m.load(0x1000, { 0xef123456 });
	m.cpu.r(15) = Z | F | 0x1000 | USER;
	m.step();
	EXPECT_EQ(Z | F | 0x1004u, m.cpu.slot(SVC_R14));
	EXPECT_EQ(Z | F | I | 0x8 | SVC, m.cpu.r(15));
}

TEST(ArmCore, InterruptEntry)
{
	// IRQ: the handler's first instruction runs in the same pass
	{
		machine m;
		m.load(0x18, { 0xe3a00001 });   // MOV R0, #1
		m.cpu.r(15) = C | 0x1000 | SVC;
		m.cpu.line(0, 1);
		m.step();
		EXPECT_EQ(C | 0x1004u | SVC, m.cpu.slot(IRQ_R14));
		EXPECT_EQ(1u, m.cpu.r(0));
		EXPECT_EQ(C | I | 0x1c | IRQ, m.cpu.r(15));
		EXPECT_EQ(1, m.cpu.pending_irq());   // the line stays pending
	}
	// both pending: FIQ wins
	{
		machine m;
		m.load(0x1c, { 0xe3a00002 });
		m.cpu.r(15) = C | 0x1000 | SVC;
		m.cpu.line(0, 1);
		m.cpu.line(1, 1);
		m.step();
		EXPECT_EQ(C | 0x1004u | SVC, m.cpu.slot(FIQ_R14));
		EXPECT_EQ(2u, m.cpu.r(0));
		EXPECT_EQ(C | I | F | 0x20 | FIQ, m.cpu.r(15));
	}
	// FIQ disabled: the IRQ is taken, F kept
	{
		machine m;
		m.load(0x18, { 0xe3a00001 });
		m.cpu.r(15) = F | 0x1000 | SVC;
		m.cpu.line(0, 1);
		m.cpu.line(1, 1);
		m.step();
		EXPECT_EQ(F | I | 0x1c | IRQ, m.cpu.r(15));
	}
	// masked lines wait; a handler that clears I re-enters at once
	{
		machine m;
		m.load(0x1000, { 0xe1a00000 });
		m.load(0x18, { 0xe33ff002 });   // TEQP PC, #2: I clear, IRQ mode
		m.jump(0x1000);
		m.cpu.line(0, 1);
		m.step();
		EXPECT_EQ(0x0c001007u, m.cpu.r(15));
		m.cpu.r(15) = 0x1000 | SVC;
		m.step();
		EXPECT_EQ(0x1cu | IRQ, m.cpu.r(15));   // I cleared by the TEQP
		m.step();
		EXPECT_EQ(0x20u | IRQ, m.cpu.slot(IRQ_R14));
		m.cpu.line(0, 0);
		EXPECT_EQ(0, m.cpu.pending_irq());
	}
}

TEST(ArmCore, UndefinedEncodingsAreLoggedAndSkipped)
{
	machine m;
	m.load(0x1000, { 0xec000000, 0xed912300 });
	m.jump(0x1000);
	EXPECT_EQ(1, m.step());
	EXPECT_TRUE(log_has(m, "0c001003:  Undefined instruction\n"));
	EXPECT_EQ(1, m.step());
	EXPECT_EQ(0x0c001008u | SVC, m.cpu.r(15));
}

TEST(ArmTransfers, SingleWordAndByte)
{
	machine m;
	m.poke(0x2000, 0x11223344);
	m.load(0x1000, {
		0xe5910000,   // LDR R0, [R1]        R1 = 0x2001: rotated by 8
		0xe5812000,   // STR R2, [R1]        stored unrotated at 0x2000
		0xe5d13000,   // LDRB R3, [R1]
		0xe5c14002,   // STRB R4, [R1, #2]: the top byte of 0x2000
	});
	m.jump(0x1000);
	m.cpu.r(1) = 0x2001;
	m.cpu.r(2) = 0xaabbccdd;
	m.cpu.r(4) = 0x12345699;
	EXPECT_EQ(3, m.step());
	EXPECT_EQ(0x44112233u, m.cpu.r(0));
	EXPECT_EQ(2, m.step());
	EXPECT_EQ(0xaabbccddu, m.peek(0x2000));
	m.step();
	EXPECT_EQ(0xccu, m.cpu.r(3));
	m.step();
	EXPECT_EQ(0x99bbccddu, m.peek(0x2000));
}

TEST(ArmTransfers, Writeback)
{
	struct wb_case { u32 insn; u32 r0; u32 r1; u32 mem; char const *what; };
	// R0 = 0x2000, R1 = 0x77; memory 0x2000 = 0x1111, 0x2004 = 0x2222
	wb_case const cases[] = {
		{ 0xe4900004, 0x1111, 0x77, 0x1111, "LDR R0, [R0], #4: no writeback" },
		{ 0xe4800004, 0x2000, 0x77, 0x2000, "STR R0, [R0], #4: no writeback" },
		{ 0xe5b01004, 0x2004, 0x2222, 0x1111, "LDR R1, [R0, #4]!" },
		{ 0xe5b00004, 0x2222, 0x77, 0x1111, "LDR R0, [R0, #4]!: loaded value stays" },
		{ 0xe4901004, 0x2004, 0x1111, 0x1111, "LDR R1, [R0], #4" },
		{ 0xe4101004, 0x1ffc, 0x1111, 0x1111, "LDR R1, [R0], #-4" },
		{ 0xe5901004, 0x2000, 0x2222, 0x1111, "LDR R1, [R0, #4]: no writeback" },
		{ 0xe7901102, 0x2000, 0x2222, 0x1111, "LDR R1, [R0, R2, LSL #2]" },
	};
	for (wb_case const &c : cases)
	{
		machine m;
		m.poke(0x2000, 0x1111);
		m.poke(0x2004, 0x2222);
		m.load(0x1000, { c.insn });
		m.jump(0x1000);
		m.cpu.r(0) = 0x2000;
		m.cpu.r(1) = 0x77;
		m.cpu.r(2) = 1;
		m.step();
		EXPECT_EQ(c.r0, m.cpu.r(0)) << c.what;
		EXPECT_EQ(c.r1, m.cpu.r(1)) << c.what;
		EXPECT_EQ(c.mem, m.peek(0x2000)) << c.what;
	}
}

TEST(ArmTransfers, PostIndexedWritebackIsLogged)
{
	machine m;
	m.load(0x1000, { 0xe4b01004 });   // LDRT R1, [R0], #4
	m.jump(0x1000);
	m.cpu.r(0) = 0x2000;
	m.step();
	EXPECT_EQ(0x2004u, m.cpu.r(0));
	EXPECT_TRUE(log_has(m, "0c001003:  RegisterWritebackIncrement 0 1 1\n"));
}

TEST(ArmTransfers, ProgramCounterLoadsAndStores)
{
	// LDR PC, [R0] on the VL86C020: continues at the loaded address, status kept
	{
		machine m(copro::vl86c020);
		m.poke(0x2000, 0xf0003001);
		m.load(0x1000, { 0xe590f000 });
		m.cpu.r(15) = C | 0x1000 | SVC;
		m.cpu.r(0) = 0x2000;
		EXPECT_EQ(5, m.step());
		EXPECT_EQ(C | 0x3000 | SVC, m.cpu.r(15));
	}
	// in the generic configuration a word with low bits set lands 4 further
	{
		machine m;
		m.poke(0x2000, 0x3001);
		m.load(0x1000, { 0xe590f000 });
		m.jump(0x1000);
		m.cpu.r(0) = 0x2000;
		m.step();
		EXPECT_EQ(0x0c003007u, m.cpu.r(15));
		m.poke(0x2000, 0x3000);
		m.jump(0x1000);
		m.step();
		EXPECT_EQ(0x0c003003u, m.cpu.r(15));
	}
	// STR PC stores the address + 8 with the status; STM stores + 12
	{
		machine m;
		m.load(0x1000, { 0xe580f000, 0xe8818000 });   // STR PC, [R0]; STMIA R1, {PC}
		m.jump(0x1000);
		m.cpu.r(0) = 0x2000;
		m.cpu.r(1) = 0x2010;
		m.step();
		EXPECT_EQ(0x0c00100bu, m.peek(0x2000));
		m.step();
		EXPECT_EQ(0x0c001013u, m.peek(0x2010));
		EXPECT_EQ(0x0c001008u | SVC, m.cpu.r(15));
	}
}

TEST(ArmTransfers, BlockLoads)
{
	// LDMIA R13!, {R0-R3}: R13 advances by 16, six cycles
	{
		machine m;
		m.load(0x2000, { 10, 11, 12, 13 });
		m.load(0x1000, { 0xe8bd000f });
		m.jump(0x1000);
		m.cpu.slot(SVC_R13) = 0x2000;
		EXPECT_EQ(6, m.step());
		EXPECT_EQ(10u, m.cpu.r(0));
		EXPECT_EQ(13u, m.cpu.r(3));
		EXPECT_EQ(0x2010u, m.cpu.slot(SVC_R13));
	}
	// LDMFD R13!, {R0, R13}: the loaded R13 stays
	{
		machine m;
		m.load(0x2000, { 10, 0x5550 });
		m.load(0x1000, { 0xe8bd2001 });
		m.jump(0x1000);
		m.cpu.slot(SVC_R13) = 0x2000;
		m.step();
		EXPECT_EQ(0x5550u, m.cpu.slot(SVC_R13));
	}
	// LDMDB R0!, {R0, R1}: the loaded R0 is decreased as well
	{
		machine m;
		m.load(0x2000, { 0x100, 0x200 });
		m.load(0x1000, { 0xe9300003 });
		m.jump(0x1000);
		m.cpu.r(0) = 0x2008;
		m.step();
		EXPECT_EQ(0xf8u, m.cpu.r(0));
		EXPECT_EQ(0x200u, m.cpu.r(1));
	}
	// LDMFD R13!, {R0, PC}^ restores the whole R15; without ^ the PC only
	{
		machine m;
		m.load(0x2000, { 7, 0xa0003000 | USER });
		m.load(0x1000, { 0xe8fd8001 });
		m.jump(0x1000);
		m.cpu.slot(SVC_R13) = 0x2000;
		EXPECT_EQ(6, m.step());
		EXPECT_EQ(0xa0003000u, m.cpu.r(15));
		EXPECT_EQ(0x2008u, m.cpu.slot(SVC_R13));
	}
	{
		machine m;
		m.load(0x2000, { 7, 0xa0003000 | USER });
		m.load(0x1000, { 0xe8bd8001 });
		m.jump(0x1000);
		m.cpu.slot(SVC_R13) = 0x2000;
		m.step();
		EXPECT_EQ(0x0c003000u | SVC, m.cpu.r(15));
	}
	// LDMDB with R15: the held-back PC lands after the writeback
	{
		machine m;
		m.load(0x2000, { 5, 0x3000 });
		m.load(0x1000, { 0xe9308001 });   // LDMDB R0!, {R0, PC}
		m.jump(0x1000);
		m.cpu.r(0) = 0x2008;
		m.step();
		EXPECT_EQ(5u - 8u, m.cpu.r(0));
		EXPECT_EQ(0x0c003000u | SVC, m.cpu.r(15));
	}
	// user bank: LDMIA R0, {R13, R14}^ in IRQ mode loads the user registers
	{
		machine m;
		m.load(0x2000, { 0x13, 0x14 });
		m.load(0x1000, { 0xe8d06000 });
		m.cpu.r(15) = 0x1000 | IRQ;
		m.cpu.r(0) = 0x2000;
		m.step();
		EXPECT_EQ(0x13u, m.cpu.r(13));
		EXPECT_EQ(0x14u, m.cpu.r(14));
		EXPECT_EQ(0u, m.cpu.slot(IRQ_R13));
		EXPECT_EQ(0x1004u | IRQ, m.cpu.r(15));
	}
}

TEST(ArmTransfers, BlockStores)
{
	// STMFD R13!, {R0-R1, R14}: lowest register at the lowest address
	{
		machine m;
		m.load(0x1000, { 0xe92d4003 });
		m.jump(0x1000);
		m.cpu.slot(SVC_R13) = 0x2010;
		m.cpu.r(0) = 0xa;
		m.cpu.r(1) = 0xb;
		m.cpu.slot(SVC_R14) = 0xe;
		EXPECT_EQ(4, m.step());
		EXPECT_EQ(0x2004u, m.cpu.slot(SVC_R13));
		EXPECT_EQ(0xau, m.peek(0x2004));
		EXPECT_EQ(0xbu, m.peek(0x2008));
		EXPECT_EQ(0xeu, m.peek(0x200c));
	}
	// STMFD R13, {R13, R14}^ in IRQ mode stores the user registers
	{
		machine m;
		m.load(0x1000, { 0xe94d6000 });
		m.cpu.r(15) = 0x1000 | IRQ;
		m.cpu.slot(IRQ_R13) = 0x2010;
		m.cpu.slot(IRQ_R14) = 0x99;
		m.cpu.r(13) = 0x1313;
		m.cpu.r(14) = 0x1414;
		m.step();
		EXPECT_EQ(0x1313u, m.peek(0x2008));
		EXPECT_EQ(0x1414u, m.peek(0x200c));
		EXPECT_EQ(0x2010u, m.cpu.slot(IRQ_R13));
		EXPECT_EQ(0x1004u | IRQ, m.cpu.r(15));
	}
	// STMIA R0!, {R0, R1}: the stored base is the one before the writeback
	{
		machine m;
		m.load(0x1000, { 0xe8a00003, 0xe9a00001 });   // STMIA R0!, {R0, R1}; STMIB R0!, {R0}
		m.jump(0x1000);
		m.cpu.r(0) = 0x2000;
		m.step();
		EXPECT_EQ(0x2000u, m.peek(0x2000));
		EXPECT_EQ(0x2008u, m.cpu.r(0));
		m.step();
		EXPECT_EQ(0x2008u, m.peek(0x200c));
		EXPECT_EQ(0x200cu, m.cpu.r(0));
	}
}

TEST(ArmCoprocessor, Vl86c020Registers)
{
	machine m(copro::vl86c020);
	m.load(0x1000, {
		0xee001f10,   // MCR R1 -> CR0 (ignored)
		0xee101f10,   // MRC R1 <- CR0
		0xee032f10,   // MCR R2 -> CR3
		0xee134f10,   // MRC R4 <- CR3
	});
	m.jump(0x1000);
	m.cpu.r(1) = 5;
	m.cpu.r(2) = 0x12345678;
	EXPECT_EQ(1, m.step());
	m.step();
	EXPECT_EQ(0x41560300u, m.cpu.r(1));
	m.step();
	m.step();
	EXPECT_EQ(0x12345678u, m.cpu.r(4));
	EXPECT_EQ(0u, m.cpu.copro(0));
}

TEST(ArmCoprocessor, BcdUnit)
{
	struct bcd_case { u32 cr0; u32 cr1; u32 command; u32 cr5; };
	bcd_case const cases[] = {
		{ 0x99, 0x1, 0, 0x100 },
		{ 0x1, 0x2, 3, 0x94967295 },
		{ 0x12, 0x12, 1, 0x144 },
		{ 0x99999999, 0x1, 0, 0x0 },
	};
	for (bcd_case const &c : cases)
	{
		machine m;
		m.load(0x1000, {
			0xee000010,   // MCR R0 -> CR0
			0xee011010,   // MCR R1 -> CR1
			0xee022010,   // MCR R2 -> CR2: the command
			0xee153010,   // MRC R3 <- CR5
		});
		m.jump(0x1000);
		m.cpu.r(0) = c.cr0;
		m.cpu.r(1) = c.cr1;
		m.cpu.r(2) = c.command;
		for (int i = 0; i < 4; ++i)
			m.step();
		EXPECT_EQ(c.cr5, m.cpu.r(3)) << "command " << c.command;
	}
}

TEST(ArmCoprocessor, BcdDivideAndUnknownCommand)
{
	machine m;
	m.load(0x1000, { 0xee000000, 0xee000000, 0xee022010 });   // CDP; CDP; MCR R2 -> CR2
	m.jump(0x1000);
	m.cpu.copro(0) = 17;
	m.cpu.copro(1) = 5;
	m.step();
	EXPECT_EQ(3u, m.cpu.copro(3));
	EXPECT_EQ(2u, m.cpu.copro(4));
	m.cpu.copro(1) = 0;
	m.step();
	EXPECT_EQ(0xffffffffu, m.cpu.copro(3));
	EXPECT_EQ(0xffffffffu, m.cpu.copro(4));
	m.cpu.r(2) = 7;
	m.cpu.copro(5) = 0x55;
	m.step();
	EXPECT_EQ(7u, m.cpu.copro(2));
	EXPECT_EQ(0x55u, m.cpu.copro(5));
	EXPECT_TRUE(log_has(m, "Unknown bcd copro command 00000007\n"));
}

TEST(ArmCoprocessor, BcdConversions)
{
	EXPECT_EQ(1234u, arm_cpu_device::bcd_to_integer(0x1234));
	EXPECT_EQ(15u, arm_cpu_device::bcd_to_integer(0xf));   // nibbles above 9 count their value
	EXPECT_EQ(0x4294967u, arm_cpu_device::integer_to_bcd(4294967));
	EXPECT_EQ(0x94967295u, arm_cpu_device::integer_to_bcd(0xffffffff));
}

// a small program: sum 1..10 in a loop with a subroutine call
TEST(ArmCore, LoopProgram)
{
	machine m;
	m.load(0x1000, {
		0xe3a00000,   // 1000 MOV R0, #0
		0xe3a0100a,   // 1004 MOV R1, #10
		0xeb000002,   // 1008 BL 1018
		0xe2511001,   // 100c SUBS R1, R1, #1
		0x1afffffc,   // 1010 BNE 1008
		0xeafffffe,   // 1014 B 1014
		0xe0800001,   // 1018 ADD R0, R0, R1
		0xe1a0f00e,   // 101c MOV PC, R14
	});
	m.jump(0x1000);
	m.cpu.run(400);
	EXPECT_EQ(55u, m.cpu.r(0));
	EXPECT_EQ(0x1014u, m.cpu.r(15) & 0x3fffffc);
}

} // anonymous namespace
