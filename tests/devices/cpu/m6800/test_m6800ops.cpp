// Instruction vectors for the 6800 family: one instruction run from a set
// register and memory state, with the registers, condition codes and memory
// it must leave.  Results are worked by hand from the datasheet's flag
// rules.

#include "m6800_test_system.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace m6800_test;

namespace {

// Doubles as the key of the fixture's machine map and the selector in type_of, so a new enumerator
// needs its own case there or it will run on the HD6301V1 probe.
enum variant { MC6800, NSC, MC6803, HD6301 };

// state entry indices
enum { PC = 1, S = 2, A = 3, B = 4, X = 5, CC = 6 };

// Lies outside the 8-bit and 16-bit register ranges, so an expected result of 0 stays distinct
// from "no change expected".
constexpr int SAME = -1;

// An aggregate filled with designated initialisers, which C++ accepts only in declaration order.
// Moving a field breaks the tables below, and a new field needs a default if existing rows are to
// stay as they are.
struct op_case
{
	char const *name;
	variant type;
	// The length matters as well as the content: pc plus the size is the PC expected when epc is
	// left out.
	std::vector<u8> program;        // at pc
	// In cc, 0x20 is H, 0x10 I, 0x08 N, 0x04 Z, 0x02 V and 0x01 C. The default 0xc0 has all six
	// clear and the two unused top bits set, so 0xcb reads as N, V and C.
	int a = 0, b = 0, x = 0, s = 0x0200, cc = 0xc0;
	std::vector<std::pair<u16, u8>> memory = { };
	// Leaving one of these out is still a check: the register must then equal its starting value.
	// An instruction that disturbs a flag or register the row does not mention fails.
	int ea = SAME, eb = SAME, ex = SAME, es = SAME, ecc = SAME;
	// Needed for taken branches, jumps and returns. An untaken branch can leave it out, because PC
	// then just moves past the operand.
	int epc = SAME;                 // default: after the instruction bytes
	std::vector<std::pair<u16, u8>> expect_memory = { };
	u16 pc = 0x1000;
};

device_type_record const &type_of(variant v)
{
	switch (v)
	{
	case MC6800: return M6800_PROBE;
	case NSC: return NSC8105_PROBE;
	case MC6803: return M6803_PROBE;
	// Serves HD6301 and also gives the function a return on every path.
	default: return HD6301V1_PROBE;
	}
}

// GoogleTest builds a new fixture object for each TEST_F, so machines are shared by the rows of
// one table but not between tests. Rows therefore run on a machine that earlier rows have used,
// and run_case has to set up everything a row depends on.
class M6800Ops : public ::testing::Test
{
protected:
	// Builds the machine for a variant on first request and returns the same one afterwards, so a
	// table of many rows constructs each type only once.
	machine<runner> &get(variant v)
	{
		// Indexing inserts a null pointer for a new key. Binding by reference makes the assignment
		// below fill the map entry itself rather than a copy.
		auto &slot = m_machines[v];
		if (!slot)
			slot = std::make_unique<machine<runner>>(type_of(v));
		return *slot;
	}

	// Order matters: clear the scratch area, load the program, apply the row's memory, set the
	// registers, run, then compare. Clearing any later would wipe the row's operands.
	void run_case(op_case const &c)
	{
		SCOPED_TRACE(c.name);
		machine<runner> &m = get(c.type);
		device_state_interface &st = m.state();
		// Covers 0x0100 to 0x02ff, which holds the default stack at 0x0200 and most operand
		// addresses. Bytes outside it, such as 0x0040 or 0x0000, keep what earlier rows left, so a
		// row that reads them must list them in memory.
		for (u32 a = 0x0100; a < 0x0300; ++a)
			m.poke(u16(a), 0);
		m.load(c.program, c.pc);
		for (auto const &[address, data] : c.memory)
			m.poke(address, data);
		// All six registers are written for every row, so no value from the previous row can leak
		// into this one.
		st.set_state_int(PC, c.pc);
		st.set_state_int(A, c.a);
		st.set_state_int(B, c.b);
		st.set_state_int(X, c.x);
		st.set_state_int(S, c.s);
		st.set_state_int(CC, c.cc);

		// The call must stop after the instruction under test, since a further one would move PC
		// past the expected value. The "tap tpa" row is the exception: it expects PC at 0x1002, so
		// the instruction following TAP has to run within the same call.
		m.cpu.run(1);

		// SAME is replaced by the starting value while still an int. Converting first would turn
		// -1 into a huge unsigned number that no register could match.
		auto expect = [&st] (int index, int expected, int before, char const *what)
		{
			EXPECT_EQ(st.state_int(index), u64(expected == SAME ? before : expected)) << what;
		};
		expect(A, c.ea, c.a, "A");
		expect(B, c.eb, c.b, "B");
		expect(X, c.ex, c.x, "X");
		expect(S, c.es, c.s, "S");
		expect(CC, c.ecc, c.cc, "CC");
		// The cast wraps the sum at 64K as PC does. In "branch wraps", two bytes at 0xfffe bring
		// PC to 0x0000, and the offset of 1 then gives the row's epc of 0x0001.
		expect(PC, c.epc, u16(c.pc + c.program.size()), "PC");
		// Only listed addresses are compared. To show that an instruction leaves its operand
		// alone, a row lists the old value again, as "tst extended" does with 0x80.
		for (auto const &[address, data] : c.expect_memory)
			EXPECT_EQ(m.peek(address), data) << "memory at " << address;
	}

	std::map<variant, std::unique_ptr<machine<runner>>> m_machines;
};

} // anonymous namespace


// Several rows start with flags set to show which ones survive. INC and DEC leave C alone, so
// "inca 7f" goes from 0xc1 to 0xcb, while TST clears V and C, taking 0xc3 to 0xc4 for a zero.
// Stack rows fix the convention that S points at the next free byte: PSHA stores at 0x0200 and
// then drops S to 0x01ff, and TSX yields S plus one.
TEST_F(M6800Ops, InherentBranchStackAndReadModifyWrite)
{
	// DAA example: 0x9a needs 0x06 for the low digit and 0x60 for the high one, so 0x9a + 0x66 =
	// 0x100 leaves A at 0x00 with Z and C set, hence 0xc5. Branch offsets are signed and count
	// from the byte after the operand: 0x80 at 0x1000 gives 0x1002 - 0x80 = 0x0f82. "fetch wraps"
	// puts the opcode at 0xffff and its operand at 0x0000, so it must set epc itself.
	op_case const cases[] = {
		{ .name = "daa after 19+28", .type = MC6800, .program = { 0x19 }, .a = 0x41, .cc = 0xe0, .ea = 0x47, .ecc = 0xe0 },
		{ .name = "daa after 99+01", .type = MC6800, .program = { 0x19 }, .a = 0x9a, .cc = 0xc0, .ea = 0x00, .ecc = 0xc5 },
		{ .name = "daa keeps C", .type = MC6800, .program = { 0x19 }, .a = 0x12, .cc = 0xc1, .ea = 0x72, .ecc = 0xc1 },
		{ .name = "nega 80", .type = MC6800, .program = { 0x40 }, .a = 0x80, .cc = 0xc0, .ea = 0x80, .ecc = 0xcb },
		{ .name = "nega 00", .type = MC6800, .program = { 0x40 }, .a = 0x00, .cc = 0xc1, .ea = 0x00, .ecc = 0xc4 },
		{ .name = "inca 7f", .type = MC6800, .program = { 0x4c }, .a = 0x7f, .cc = 0xc1, .ea = 0x80, .ecc = 0xcb },
		{ .name = "deca 80", .type = MC6800, .program = { 0x4a }, .a = 0x80, .cc = 0xc1, .ea = 0x7f, .ecc = 0xc3 },
		{ .name = "decb 01", .type = MC6800, .program = { 0x5a }, .b = 0x01, .cc = 0xca, .eb = 0x00, .ecc = 0xc4 },
		{ .name = "lsra 01", .type = MC6800, .program = { 0x44 }, .a = 0x01, .cc = 0xc8, .ea = 0x00, .ecc = 0xc7 },
		{ .name = "asla 40", .type = MC6800, .program = { 0x48 }, .a = 0x40, .cc = 0xc1, .ea = 0x80, .ecc = 0xca },
		{ .name = "asla 80", .type = MC6800, .program = { 0x48 }, .a = 0x80, .cc = 0xc0, .ea = 0x00, .ecc = 0xc7 },
		{ .name = "rora with C", .type = MC6800, .program = { 0x46 }, .a = 0x00, .cc = 0xc1, .ea = 0x80, .ecc = 0xca },
		{ .name = "rola 80", .type = MC6800, .program = { 0x49 }, .a = 0x80, .cc = 0xc0, .ea = 0x00, .ecc = 0xc7 },
		{ .name = "asra 81", .type = MC6800, .program = { 0x47 }, .a = 0x81, .cc = 0xc0, .ea = 0xc0, .ecc = 0xc9 },
		{ .name = "coma 00", .type = MC6800, .program = { 0x43 }, .a = 0x00, .cc = 0xc2, .ea = 0xff, .ecc = 0xc9 },
		{ .name = "tsta 00", .type = MC6800, .program = { 0x4d }, .a = 0x00, .cc = 0xc3, .ecc = 0xc4 },
		{ .name = "clrb", .type = MC6800, .program = { 0x5f }, .b = 0x55, .cc = 0xeb, .eb = 0x00, .ecc = 0xe4 },
		{ .name = "neg indexed", .type = MC6800, .program = { 0x60, 0x10 }, .x = 0x0100, .cc = 0xc0, .memory = { { 0x0110, 0x01 } }, .ecc = 0xc9, .expect_memory = { { 0x0110, 0xff } } },
		{ .name = "inc extended", .type = MC6800, .program = { 0x7c, 0x01, 0x20 }, .cc = 0xc1, .memory = { { 0x0120, 0xff } }, .ecc = 0xc5, .expect_memory = { { 0x0120, 0x00 } } },
		{ .name = "clr extended", .type = MC6800, .program = { 0x7f, 0x01, 0x20 }, .cc = 0xcb, .memory = { { 0x0120, 0x99 } }, .ecc = 0xc4, .expect_memory = { { 0x0120, 0x00 } } },
		{ .name = "tst extended", .type = MC6800, .program = { 0x7d, 0x01, 0x20 }, .cc = 0xc3, .memory = { { 0x0120, 0x80 } }, .ecc = 0xc8, .expect_memory = { { 0x0120, 0x80 } } },
		{ .name = "indexed wraps", .type = MC6800, .program = { 0x6c, 0x02 }, .x = 0xffff, .cc = 0xc0, .memory = { { 0x0001, 0x41 } }, .ecc = 0xc0, .expect_memory = { { 0x0001, 0x42 } } },
		{ .name = "tab 80", .type = MC6800, .program = { 0x16 }, .a = 0x80, .b = 0x00, .cc = 0xc2, .eb = 0x80, .ecc = 0xc8 },
		{ .name = "tba 00", .type = MC6800, .program = { 0x17 }, .a = 0x80, .b = 0x00, .cc = 0xc2, .ea = 0x00, .ecc = 0xc4 },
		{ .name = "tsx", .type = MC6800, .program = { 0x30 }, .s = 0x01ff, .ex = 0x0200 },
		{ .name = "txs", .type = MC6800, .program = { 0x35 }, .x = 0x0000, .es = 0xffff },
		{ .name = "inx to 0", .type = MC6800, .program = { 0x08 }, .x = 0xffff, .cc = 0xcb, .ex = 0x0000, .ecc = 0xcf },
		{ .name = "dex to 0", .type = MC6800, .program = { 0x09 }, .x = 0x0001, .cc = 0xc0, .ex = 0x0000, .ecc = 0xc4 },
		{ .name = "ins des", .type = MC6800, .program = { 0x31 }, .s = 0xffff, .es = 0x0000 },
		{ .name = "sba borrow", .type = MC6800, .program = { 0x10 }, .a = 0x00, .b = 0x01, .cc = 0xe0, .ea = 0xff, .ecc = 0xe9 },
		{ .name = "cba equal", .type = MC6800, .program = { 0x11 }, .a = 0x42, .b = 0x42, .cc = 0xc9, .ecc = 0xc4 },
		{ .name = "aba 7f+01", .type = MC6800, .program = { 0x1b }, .a = 0x7f, .b = 0x01, .cc = 0xc0, .ea = 0x80, .ecc = 0xea },
		{ .name = "bge taken", .type = MC6800, .program = { 0x2c, 0x10 }, .cc = 0xca, .epc = 0x1012 },
		{ .name = "bgt not taken on Z", .type = MC6800, .program = { 0x2e, 0x10 }, .cc = 0xc4 },
		{ .name = "ble taken", .type = MC6800, .program = { 0x2f, 0x10 }, .cc = 0xc8, .epc = 0x1012 },
		{ .name = "bhi not taken", .type = MC6800, .program = { 0x22, 0x10 }, .cc = 0xc1 },
		{ .name = "bls taken", .type = MC6800, .program = { 0x23, 0x10 }, .cc = 0xc4, .epc = 0x1012 },
		{ .name = "brn", .type = MC6800, .program = { 0x21, 0x10 }, .cc = 0xc0 },
		{ .name = "bra to itself", .type = MC6800, .program = { 0x20, 0xfe }, .epc = 0x1000 },
		{ .name = "bra backwards", .type = MC6800, .program = { 0x20, 0x80 }, .epc = 0x0f82 },
		{ .name = "branch wraps", .type = MC6800, .program = { 0x20, 0x01 }, .epc = 0x0001, .pc = 0xfffe },
		{ .name = "fetch wraps", .type = MC6800, .program = { 0x86 }, .memory = { { 0x0000, 0x5a } }, .ea = 0x5a, .ecc = 0xc0, .epc = 0x0001, .pc = 0xffff },
		{ .name = "psha", .type = MC6800, .program = { 0x36 }, .a = 0x77, .s = 0x0200, .es = 0x01ff, .expect_memory = { { 0x0200, 0x77 } } },
		{ .name = "pulb", .type = MC6800, .program = { 0x33 }, .s = 0x01ff, .cc = 0xc0, .memory = { { 0x0200, 0x80 } }, .eb = 0x80, .es = 0x0200, .ecc = 0xc0 },
		{ .name = "rts", .type = MC6800, .program = { 0x39 }, .s = 0x01fd, .memory = { { 0x01fe, 0x12 }, { 0x01ff, 0x34 } }, .es = 0x01ff, .epc = 0x1234 },
		{ .name = "jmp indexed", .type = MC6800, .program = { 0x6e, 0x10 }, .x = 0x2000, .epc = 0x2010 },
		{ .name = "tap tpa", .type = MC6800, .program = { 0x06, 0x07 }, .a = 0x00, .cc = 0xd0, .ea = 0x00, .ecc = 0x00, .epc = 0x1002 },
		{ .name = "clv sev clc sec", .type = MC6800, .program = { 0x0b }, .cc = 0xc0, .ecc = 0xc2 },
		{ .name = "nsc tsta", .type = NSC, .program = { 0x8e }, .a = 0x80, .cc = 0xc3, .ecc = 0xc8 },
		{ .name = "nsc nop", .type = NSC, .program = { 0x02 }, .cc = 0xc3 },
	};
	// The checks are EXPECT rather than ASSERT, so a failing row is reported under its name and
	// the remaining rows still run.
	for (op_case const &c : cases)
		run_case(c);
}

// Subtraction leaves H as it was, so "suba" keeps 0x20 from 0xe0 and ends at 0xe9, whereas
// additions recompute it. A store with an immediate operand writes over its own operand bytes:
// "sta immediate" turns the 0x55 at 0x1001 into 0x00. The NSC rows use another opcode map: 0x8e is
// LDS here on the 6800 but TSTA in the previous table.
TEST_F(M6800Ops, AccumulatorAndIndexRegister)
{
	// CPX on the 6800 takes N and V from the high bytes alone, Z from all 16 bits, and leaves C.
	// For 0x1234 against 0x1235 the high bytes are equal, so 0xcf becomes 0xc1 with only the old C
	// left. BSR at 0x1000 pushes the return address 0x1002 low byte first: 0x02 at 0x01ff, 0x10 at
	// 0x01fe.
	op_case const cases[] = {
		{ .name = "adda 7f+01", .type = MC6800, .program = { 0x8b, 0x01 }, .a = 0x7f, .cc = 0xc0, .ea = 0x80, .ecc = 0xea },
		{ .name = "sbca 0-0-C", .type = MC6800, .program = { 0x82, 0x00 }, .a = 0x00, .cc = 0xe1, .ea = 0xff, .ecc = 0xe9 },
		{ .name = "adca ff+0+C", .type = MC6800, .program = { 0x89, 0x00 }, .a = 0xff, .cc = 0xc1, .ea = 0x00, .ecc = 0xe5 },
		{ .name = "cmpa like suba", .type = MC6800, .program = { 0x81, 0x01 }, .a = 0x00, .cc = 0xe0, .ecc = 0xe9 },
		{ .name = "suba", .type = MC6800, .program = { 0x80, 0x01 }, .a = 0x00, .cc = 0xe0, .ea = 0xff, .ecc = 0xe9 },
		{ .name = "subb overflow", .type = MC6800, .program = { 0xc0, 0x01 }, .b = 0x80, .cc = 0xc0, .eb = 0x7f, .ecc = 0xc2 },
		{ .name = "bita clears V", .type = MC6800, .program = { 0x85, 0xf0 }, .a = 0x0f, .cc = 0xe3, .ecc = 0xe5 },
		{ .name = "anda clears V", .type = MC6800, .program = { 0x84, 0xf0 }, .a = 0x8f, .cc = 0xe3, .ea = 0x80, .ecc = 0xe9 },
		{ .name = "ora", .type = MC6800, .program = { 0x8a, 0x80 }, .a = 0x01, .cc = 0xc0, .ea = 0x81, .ecc = 0xc8 },
		{ .name = "eora", .type = MC6800, .program = { 0x88, 0xff }, .a = 0xff, .cc = 0xc2, .ea = 0x00, .ecc = 0xc4 },
		{ .name = "ldb direct", .type = MC6800, .program = { 0xd6, 0x40 }, .cc = 0xc2, .memory = { { 0x0040, 0x80 } }, .eb = 0x80, .ecc = 0xc8 },
		{ .name = "ldaa indexed", .type = MC6800, .program = { 0xa6, 0x01 }, .x = 0x0140, .cc = 0xc0, .memory = { { 0x0141, 0x00 } }, .ea = 0x00, .ecc = 0xc4 },
		{ .name = "addb extended", .type = MC6800, .program = { 0xfb, 0x01, 0x40 }, .b = 0x08, .cc = 0xc0, .memory = { { 0x0140, 0x08 } }, .eb = 0x10, .ecc = 0xe0 },
		{ .name = "sta immediate", .type = MC6800, .program = { 0x87, 0x55 }, .a = 0x00, .cc = 0xc1, .ecc = 0xc5, .expect_memory = { { 0x1001, 0x00 } } },
		{ .name = "stb direct", .type = MC6800, .program = { 0xd7, 0x40 }, .b = 0x80, .cc = 0xc2, .ecc = 0xc8, .expect_memory = { { 0x0040, 0x80 } } },
		{ .name = "sts immediate", .type = MC6800, .program = { 0x8f, 0x00, 0x00 }, .s = 0x8001, .cc = 0xc0, .ecc = 0xc8, .expect_memory = { { 0x1001, 0x80 }, { 0x1002, 0x01 } } },
		{ .name = "stx extended", .type = MC6800, .program = { 0xff, 0x01, 0x50 }, .x = 0x0000, .cc = 0xcb, .ecc = 0xc5, .expect_memory = { { 0x0150, 0x00 }, { 0x0151, 0x00 } } },
		{ .name = "lds immediate", .type = MC6800, .program = { 0x8e, 0x80, 0x00 }, .cc = 0xc3, .es = 0x8000, .ecc = 0xc9 },
		{ .name = "ldx direct", .type = MC6800, .program = { 0xde, 0x40 }, .cc = 0xc0, .memory = { { 0x0040, 0x12 }, { 0x0041, 0x34 } }, .ex = 0x1234, .ecc = 0xc0 },
		{ .name = "cpx 6800 low byte", .type = MC6800, .program = { 0x8c, 0x12, 0x35 }, .x = 0x1234, .cc = 0xcf, .ecc = 0xc1 },
		{ .name = "cpx 6800 high bytes", .type = MC6800, .program = { 0x8c, 0x80, 0x00 }, .x = 0x7f00, .cc = 0xc0, .ecc = 0xca },
		{ .name = "cpx 6800 equal", .type = MC6800, .program = { 0x8c, 0x12, 0x34 }, .x = 0x1234, .cc = 0xc9, .ecc = 0xc5 },
		{ .name = "bsr", .type = MC6800, .program = { 0x8d, 0xfe }, .s = 0x01ff, .es = 0x01fd, .epc = 0x1000, .expect_memory = { { 0x01ff, 0x02 }, { 0x01fe, 0x10 } } },
		{ .name = "jsr indexed wraps", .type = MC6800, .program = { 0xad, 0x02 }, .x = 0xffff, .s = 0x01ff, .es = 0x01fd, .epc = 0x0001, .expect_memory = { { 0x01ff, 0x02 }, { 0x01fe, 0x10 } } },
		{ .name = "jsr extended", .type = MC6800, .program = { 0xbd, 0x20, 0x00 }, .s = 0x01ff, .es = 0x01fd, .epc = 0x2000, .expect_memory = { { 0x01ff, 0x03 }, { 0x01fe, 0x10 } } },
		{ .name = "nsc lda immediate", .type = NSC, .program = { 0x45, 0x80 }, .cc = 0xc0, .ea = 0x80, .ecc = 0xc8 },
		{ .name = "nsc adcx no change", .type = NSC, .program = { 0xec, 0x00 }, .x = 0x0100, .cc = 0xc0, .ecc = 0xc7 },
		{ .name = "nsc adcx carry", .type = NSC, .program = { 0xec, 0x01 }, .x = 0x00ff, .cc = 0xc0, .ex = 0x0100, .ecc = 0xe5 },
		{ .name = "nsc addx", .type = NSC, .program = { 0xfc, 0x01, 0x40 }, .x = 0xffff, .cc = 0xe0, .memory = { { 0x0140, 0x00 }, { 0x0141, 0x01 } }, .ex = 0x0000, .ecc = 0xe5 },
		{ .name = "nsc bitx", .type = NSC, .program = { 0xbb, 0x80, 0x10 }, .x = 0x0130, .cc = 0xc7, .memory = { { 0x0140, 0xff } }, .ecc = 0xc8, .expect_memory = { { 0x0140, 0xff } } },
		{ .name = "nsc stx immediate indexed", .type = NSC, .program = { 0xb2, 0x00, 0x10 }, .x = 0x0130, .cc = 0xcb, .memory = { { 0x0140, 0x77 } }, .ecc = 0xc5, .expect_memory = { { 0x0140, 0x00 } } },
		{ .name = "nsc bsr", .type = NSC, .program = { 0x4e, 0x10 }, .s = 0x01ff, .es = 0x01fd, .epc = 0x1012 },
	};
	for (op_case const &c : cases)
		run_case(c);
}

// Here CPX sets its flags from the full 16-bit difference, so 0x1234 against 0x1235 gives N and C,
// 0xc9, where the 6800 left C untouched. Opcode 0x71 also depends on the type: the MC6803 row
// expects it to change no register but PC, while on the HD6301 it is AIM with a mask and an
// address.
TEST_F(M6800Ops, SingleChipAndHitachiExtensions)
{
	// MUL changes only C, which copies bit 7 of the low result byte: 0x10 * 0x08 = 0x0080 sets it,
	// 0x80 * 0x02 = 0x0100 clears it. For AIM, OIM, EIM and TIM the mask comes before the address
	// or offset: in "aim direct", 0xf0 & 0x8f = 0x80 sets N, clears V and keeps C, so 0xc3 becomes
	// 0xc9. PSHX pushes the low byte first, leaving X in memory high byte first.
	op_case const cases[] = {
		{ .name = "lsrd 0001", .type = MC6803, .program = { 0x04 }, .a = 0x00, .b = 0x01, .cc = 0xc8, .ea = 0x00, .eb = 0x00, .ecc = 0xc7 },
		{ .name = "asld 8000", .type = MC6803, .program = { 0x05 }, .a = 0x80, .b = 0x00, .cc = 0xc0, .ea = 0x00, .eb = 0x00, .ecc = 0xc7 },
		{ .name = "asld 4000", .type = MC6803, .program = { 0x05 }, .a = 0x40, .b = 0x00, .cc = 0xc1, .ea = 0x80, .eb = 0x00, .ecc = 0xca },
		{ .name = "mul 80*02", .type = MC6803, .program = { 0x3d }, .a = 0x80, .b = 0x02, .cc = 0xc1, .ea = 0x01, .eb = 0x00, .ecc = 0xc0 },
		{ .name = "mul 0b*0b", .type = MC6803, .program = { 0x3d }, .a = 0x0b, .b = 0x0b, .cc = 0xc0, .ea = 0x00, .eb = 0x79, .ecc = 0xc0 },
		{ .name = "mul ff*ff", .type = MC6803, .program = { 0x3d }, .a = 0xff, .b = 0xff, .cc = 0xc0, .ea = 0xfe, .eb = 0x01, .ecc = 0xc0 },
		{ .name = "mul 10*08", .type = MC6803, .program = { 0x3d }, .a = 0x10, .b = 0x08, .cc = 0xcc, .ea = 0x00, .eb = 0x80, .ecc = 0xcd },
		{ .name = "addd ffff+1", .type = MC6803, .program = { 0xc3, 0x00, 0x01 }, .a = 0xff, .b = 0xff, .cc = 0xc0, .ea = 0x00, .eb = 0x00, .ecc = 0xc5 },
		{ .name = "subd 8000-1", .type = MC6803, .program = { 0x83, 0x00, 0x01 }, .a = 0x80, .b = 0x00, .cc = 0xc0, .ea = 0x7f, .eb = 0xff, .ecc = 0xc2 },
		{ .name = "cpx 6801", .type = MC6803, .program = { 0x8c, 0x12, 0x35 }, .x = 0x1234, .cc = 0xc0, .ecc = 0xc9 },
		{ .name = "cpx 6801 equal", .type = HD6301, .program = { 0x8c, 0x12, 0x34 }, .x = 0x1234, .cc = 0xcb, .ecc = 0xc4 },
		{ .name = "ldd", .type = MC6803, .program = { 0xcc, 0x80, 0x01 }, .cc = 0xc2, .ea = 0x80, .eb = 0x01, .ecc = 0xc8 },
		{ .name = "std immediate", .type = MC6803, .program = { 0xcd, 0x00, 0x00 }, .a = 0x12, .b = 0x34, .cc = 0xc0, .ecc = 0xc0, .expect_memory = { { 0x1001, 0x12 }, { 0x1002, 0x34 } } },
		{ .name = "std extended", .type = MC6803, .program = { 0xfd, 0x01, 0x40 }, .a = 0x00, .b = 0x00, .cc = 0xc0, .ecc = 0xc4, .expect_memory = { { 0x0140, 0x00 }, { 0x0141, 0x00 } } },
		{ .name = "pshx", .type = MC6803, .program = { 0x3c }, .x = 0xabcd, .s = 0x0200, .es = 0x01fe, .expect_memory = { { 0x01ff, 0xab }, { 0x0200, 0xcd } } },
		{ .name = "pulx", .type = MC6803, .program = { 0x38 }, .x = 0x0000, .s = 0x01fe, .memory = { { 0x01ff, 0xab }, { 0x0200, 0xcd } }, .ex = 0xabcd, .es = 0x0200 },
		{ .name = "abx", .type = MC6803, .program = { 0x3a }, .b = 0xff, .x = 0xff01, .ex = 0x0000, .ecc = 0xc0 },
		{ .name = "6801 undefined 71", .type = MC6803, .program = { 0x71 }, .cc = 0xc0, .ecc = 0xc0 },
		{ .name = "xgdx", .type = HD6301, .program = { 0x18 }, .a = 0x12, .b = 0x34, .x = 0xabcd, .ea = 0xab, .eb = 0xcd, .ex = 0x1234 },
		{ .name = "asx1 wraps", .type = HD6301, .program = { 0x12 }, .x = 0x0100, .s = 0xffff, .memory = { { 0x0000, 0x20 } }, .ex = 0x0120 },
		{ .name = "asx2", .type = HD6301, .program = { 0x13 }, .x = 0xfff0, .s = 0x01ff, .memory = { { 0x0200, 0x20 } }, .ex = 0x0010 },
		{ .name = "tim selects nothing", .type = HD6301, .program = { 0x7b, 0x0f, 0x40 }, .cc = 0xc2, .memory = { { 0x0040, 0xf0 } }, .ecc = 0xc4, .expect_memory = { { 0x0040, 0xf0 } } },
		{ .name = "aim direct", .type = HD6301, .program = { 0x71, 0x8f, 0x40 }, .cc = 0xc3, .memory = { { 0x0040, 0xf0 } }, .ecc = 0xc9, .expect_memory = { { 0x0040, 0x80 } } },
		{ .name = "oim indexed", .type = HD6301, .program = { 0x62, 0x01, 0x10 }, .x = 0x0130, .cc = 0xc4, .memory = { { 0x0140, 0x80 } }, .ecc = 0xc8, .expect_memory = { { 0x0140, 0x81 } } },
		{ .name = "eim direct", .type = HD6301, .program = { 0x75, 0xff, 0x40 }, .cc = 0xc0, .memory = { { 0x0040, 0xff } }, .ecc = 0xc4, .expect_memory = { { 0x0040, 0x00 } } },
		{ .name = "tim indexed", .type = HD6301, .program = { 0x6b, 0x80, 0x10 }, .x = 0x0130, .cc = 0xc2, .memory = { { 0x0140, 0x80 } }, .ecc = 0xc8 },
	};
	// Rows may mix types freely, because run_case fetches the machine by the row's own type.
	for (op_case const &c : cases)
		run_case(c);
}

// every opcode of every map runs from random memory without stopping the
// host: undefined opcodes are logged or trapped
TEST(M6800Robustness, RandomMemoryRunsOnEveryMap)
{
	// Names the probe types directly because two of them, HD6301X0 and HD6301Y0, have no entry in
	// variant.
	for (device_type_record const *type : { &M6800_PROBE, &NSC8105_PROBE, &M6803_PROBE, &HD6301V1_PROBE, &HD6301X0_PROBE, &HD6301Y0_PROBE })
	{
		SCOPED_TRACE(type->shortname);
		machine<runner> m(*type);
		// Seeded inside the loop with a constant, so every type gets the same memory image and a
		// failure can be repeated.
		u32 seed = 12345;
		// The counter has to be wider than 16 bits: a u16 would wrap to 0 before reaching 0x10000
		// and the loop would never end.
		for (u32 a = 0; a < 0x10000; ++a)
		{
			// A linear congruential step that relies on u32 wrapping modulo 2^32. The byte is
			// taken from bits 16 to 23 because the lowest bits of such a generator repeat after
			// very short cycles.
			seed = seed * 1103515245 + 12345;
			m.poke(u16(a), u8(seed >> 16));
		}
		// Must follow the fill, since the 6800 family loads PC on reset from the vector at 0xfffe,
		// which is random data by then.
		m.reset();
		// No register or memory result is compared. Each call only has to return and report a
		// positive amount run, whatever the random bytes make the CPU do, and later calls carry on
		// from the state the earlier ones left.
		for (int i = 0; i < 200; ++i)
			EXPECT_GT(m.cpu.run(5000), 0);
	}
}
