// Tests of the Z80 engine's timing, interrupts, HALT, WAIT and prefix
// handling: the bus events of each case, with the T-state at which they
// happen, against the processor's documented machine cycles.

#include "z80_test_compare.h"
#include "z80_test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <array>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using ev = z80_test_host::event_kind;
using event = z80_test_host::bus_event;

// one instruction from 0x0000 with the given bytes; returns the T-states
int run_one(z80_test_host &cpu, std::initializer_list<u8> bytes)
{
	cpu.load(0x0000, bytes);
	return cpu.run(1);
}

// the same program on a host that records every bus cycle and on one that
// records nothing, where rounds of a loop may be counted at once
struct seen_and_unseen
{
	seen_and_unseen()
	{
		unseen.record = false;
		unseen.record_cycles = false;
	}

	// one budget on both: the T-states spent and every register that the
	// rounds counted at once move must agree
	void run_both(int budget)
	{
		EXPECT_EQ(seen.run(budget), unseen.run(budget)) << "budget " << budget;
		z80_test::expect_same_registers(seen, unseen, budget);
		EXPECT_EQ(seen.refresh_address(), unseen.refresh_address()) << "budget " << budget;
		EXPECT_EQ(seen.m_prvpc.d, unseen.m_prvpc.d) << "budget " << budget;
		EXPECT_EQ(seen.memory, unseen.memory) << "budget " << budget;
	}

	z80_test_host seen;
	z80_test_host unseen;
};

// a host that records nothing, in interrupt mode 1 with its handler at
// 0x0038 (INC B; RET), about to run the given program from 0x1000
void set_up_mode_1(z80_test_host &cpu, u16 sp, std::initializer_list<u8> program)
{
	cpu.record = false;
	cpu.record_cycles = false;
	cpu.m_im = 1;
	cpu.m_sp.d = sp;
	cpu.load(0x0038, { 0x04, 0xc9 });
	cpu.load(0x1000, program);
	cpu.m_pc.d = 0x1000;
}

} // anonymous namespace


TEST(Z80Timing, NopFetchAndRefresh)
{
	z80_test_host cpu;
	cpu.m_i = 0x12;
	cpu.m_r = 0x34;
	cpu.load(0, { 0x00 });
	cpu.run(4);
	EXPECT_EQ(cpu.m_icount, 0);
	EXPECT_EQ(cpu.m_pc.w.l, 1);
	EXPECT_EQ(cpu.m_r, 0x35);
	EXPECT_EQ(cpu.events, (std::vector<event>{ { ev::opcode, 0x0000, 0x00, 0 }, { ev::refresh, 0x1234, 0, 2 } }));
}

TEST(Z80Timing, BusCyclesOfInstructions)
{
	// each case: bytes at 0x0000, registers, the total and the memory and
	// internal cycles that follow the M1 fetch, with their T-states
	struct timing_case
	{
		char const *name;
		std::initializer_list<u8> bytes;
		int total;
		std::vector<event> cycles;
	};
	timing_case const cases[] = {
		{ "LD BC,nn", { 0x01, 0x34, 0x12 }, 10,
			{ { ev::read, 0x0001, 0x34, 4 }, { ev::read, 0x0002, 0x12, 7 } } },
		// the write takes the last three T-states
		{ "LD (HL),n", { 0x36, 0x5a }, 10,
			{ { ev::read, 0x0001, 0x5a, 4 }, { ev::write, 0x4000, 0x5a, 7 } } },
		{ "INC (HL)", { 0x34 }, 11,
			{ { ev::read, 0x4000, 0x7f, 4 }, { ev::no_mreq, 0x4000, 0, 7 }, { ev::write, 0x4000, 0x80, 8 } } },
		{ "PUSH BC", { 0xc5 }, 11,
			{ { ev::no_mreq, 0x0001, 0, 4 }, { ev::write, 0x7fff, 0xbe, 5 }, { ev::write, 0x7ffe, 0xef, 8 } } },
		{ "CALL nn", { 0xcd, 0x00, 0x20 }, 17,
			{ { ev::read, 0x0001, 0x00, 4 }, { ev::read, 0x0002, 0x20, 7 }, { ev::no_mreq, 0x0002, 0, 10 },
			  { ev::write, 0x7fff, 0x00, 11 }, { ev::write, 0x7ffe, 0x03, 14 } } },
		{ "EX (SP),HL", { 0xe3 }, 19,
			{ { ev::read, 0x8000, 0x11, 4 }, { ev::read, 0x8001, 0x22, 7 }, { ev::no_mreq, 0x8001, 0, 10 },
			  { ev::write, 0x8001, 0x40, 11 }, { ev::write, 0x8000, 0x00, 14 },
			  { ev::no_mreq, 0x8000, 0, 17 }, { ev::no_mreq, 0x8000, 0, 18 } } },
		// RR (HL): read 8 T-states into the instruction, internal at 11, write at 12
		{ "RR (HL)", { 0xcb, 0x1e }, 15,
			{ { ev::read, 0x4000, 0x7f, 8 }, { ev::no_mreq, 0x4000, 0, 11 }, { ev::write, 0x4000, 0x3f, 12 } } },
		{ "LD (nn),HL", { 0x22, 0x00, 0x50 }, 16,
			{ { ev::read, 0x0001, 0x00, 4 }, { ev::read, 0x0002, 0x50, 7 }, { ev::write, 0x5000, 0x00, 10 }, { ev::write, 0x5001, 0x40, 13 } } },
		{ "LD (IX+d),n", { 0xdd, 0x36, 0x02, 0x99 }, 19,
			{ { ev::read, 0x0002, 0x02, 8 }, { ev::read, 0x0003, 0x99, 11 }, { ev::no_mreq, 0x0003, 0, 14 },
			  { ev::no_mreq, 0x0003, 0, 15 }, { ev::write, 0x1002, 0x99, 16 } } },
		{ "RLC (IX+d)", { 0xdd, 0xcb, 0x01, 0x06 }, 23,
			{ { ev::read, 0x0002, 0x01, 8 }, { ev::read, 0x0003, 0x06, 11 }, { ev::no_mreq, 0x0003, 0, 14 }, { ev::no_mreq, 0x0003, 0, 15 },
			  { ev::read, 0x1001, 0x00, 16 }, { ev::no_mreq, 0x1001, 0, 19 }, { ev::write, 0x1001, 0x00, 20 } } },
	};

	for (auto const &c : cases)
	{
		z80_test_host cpu;
		cpu.m_hl.d = 0x4000;
		cpu.m_bc.d = 0xbeef;
		cpu.m_sp.d = 0x8000;
		cpu.m_ix.d = 0x1000;
		cpu.memory[0x4000] = 0x7f;
		cpu.memory[0x8000] = 0x11;
		cpu.memory[0x8001] = 0x22;
		EXPECT_EQ(run_one(cpu, c.bytes), c.total) << c.name;
		EXPECT_EQ(cpu.m_icount, cpu.m_icount_end) << c.name;   // nothing is left owed
		EXPECT_EQ(cpu.events_of({ ev::read, ev::write, ev::no_mreq }), c.cycles) << c.name;
	}
}

TEST(Z80Timing, ConditionalAndRepeatedCounts)
{
	struct count_case
	{
		char const *name;
		std::initializer_list<u8> bytes;
		u8 f;
		u8 b;
		int total;
	};
	count_case const cases[] = {
		{ "JR NZ taken", { 0x20, 0x05 }, 0x00, 0, 12 },
		{ "JR NZ not taken", { 0x20, 0x05 }, 0x40, 0, 7 },
		{ "DJNZ taken", { 0x10, 0x05 }, 0x00, 2, 13 },
		{ "DJNZ falls through", { 0x10, 0x05 }, 0x00, 1, 8 },
		{ "RET NZ taken", { 0xc0 }, 0x00, 0, 11 },
		{ "RET NZ not taken", { 0xc0 }, 0x40, 0, 5 },
		{ "CALL Z taken", { 0xcc, 0x00, 0x10 }, 0x40, 0, 17 },
		{ "CALL Z not taken", { 0xcc, 0x00, 0x10 }, 0x00, 0, 10 },
		{ "DD prefix on JR C taken", { 0xdd, 0x38, 0x05 }, 0x01, 0, 16 },
		{ "LDIR repeating", { 0xed, 0xb0 }, 0x00, 0, 21 },
		{ "BIT 0,(IX+d)", { 0xdd, 0xcb, 0x00, 0x46 }, 0x00, 0, 20 },
		{ "ED 77", { 0xed, 0x77 }, 0x00, 0, 8 },
		{ "DD 64", { 0xdd, 0x64 }, 0x00, 0, 8 },
		{ "DD 01 nn", { 0xdd, 0x01, 0x34, 0x12 }, 0x00, 0, 14 },
		{ "DD DD 21 nn", { 0xdd, 0xdd, 0x21, 0x34, 0x12 }, 0x00, 0, 18 },
	};
	for (auto const &c : cases)
	{
		z80_test_host cpu;
		cpu.m_af.b.l = c.f;
		cpu.m_bc.d = u16((c.b << 8) | 0x05);
		cpu.m_sp.d = 0x8000;
		EXPECT_EQ(run_one(cpu, c.bytes), c.total) << c.name;
	}
}

TEST(Z80Timing, JumpRelativeToItself)
{
	z80_test_host cpu;
	cpu.record = false;
	cpu.load(0x0100, { 0x18, 0xfe });
	cpu.m_pc.d = 0x0100;
	EXPECT_EQ(cpu.run(120), 120);
	EXPECT_EQ(cpu.m_pc.w.l, 0x0100);
	EXPECT_EQ(cpu.m_wz.w.l, 0x0100);
}

TEST(Z80Halt, FetchesWhileHaltedAndWakesOnInterrupt)
{
	z80_test_host cpu;
	cpu.m_sp.d = 0x8000;
	cpu.load(0x1000, { 0x76, 0x3c });
	cpu.m_pc.d = 0x1000;
	cpu.run(4);
	EXPECT_EQ(cpu.m_halt, 1);
	EXPECT_EQ(cpu.m_pc.w.l, 0x1001);
	EXPECT_EQ(cpu.events_of({ ev::halt }), (std::vector<event>{ { ev::halt, 0, 1, 4 } }));

	// 100 T-states halted: 25 real fetches of the byte after HALT, R counts on
	cpu.events.clear();
	u8 const r = cpu.m_r;
	EXPECT_EQ(cpu.run(100), 100);
	auto const fetches = cpu.events_of({ ev::opcode });
	EXPECT_EQ(fetches.size(), 25u);
	for (auto const &f : fetches)
		EXPECT_EQ(f.address, 0x1001);
	EXPECT_EQ(cpu.events_of({ ev::refresh }).size(), 25u);
	EXPECT_EQ(u8(cpu.m_r - r), 25);
	EXPECT_EQ(cpu.m_pc.w.l, 0x1001);
	EXPECT_EQ(cpu.m_af.b.h, 0x00);

	// an interrupt ends HALT and pushes the address after HALT
	cpu.m_im = 1;
	cpu.m_iff1 = cpu.m_iff2 = 1;
	cpu.m_irq_state = 1;
	cpu.events.clear();
	cpu.run(1);
	EXPECT_EQ(cpu.m_halt, 0);
	EXPECT_EQ(cpu.memory[0x7ffe] | (cpu.memory[0x7fff] << 8), 0x1001);
	EXPECT_EQ(cpu.events_of({ ev::halt }).front().data, 0);
}

// A halted processor whose fetches nobody sees counts all but the first at
// once; it must end every run exactly where one that makes each fetch does.
TEST(Z80Halt, UnseenFetchesAreCountedAtOnceWithTheSameOutcome)
{
	enum class wake { none, irq, irq_before_halt, nmi };
	struct step { int budget; wake event; };
	struct scenario
	{
		char const *name;
		std::vector<u8> program;             // at 0x1000
		int nop_cycles;                      // the table's T-states of a NOP
		u8 r;                                // R at the start
		std::vector<step> steps;
	};
	std::vector<scenario> const scenarios = {
		{ "EI; HALT, woken later", { 0xfb, 0x76, 0x3c }, 4, 0x10, { { 8, wake::none }, { 100, wake::none }, { 101, wake::none }, { 3, wake::none }, { 1, wake::none }, { 0, wake::none }, { 50, wake::irq }, { 40, wake::none } } },
		{ "EI; HALT with the interrupt already pending", { 0xfb, 0x76, 0x3c }, 4, 0x00, { { 0, wake::irq_before_halt }, { 5, wake::none }, { 30, wake::none } } },
		{ "DI; HALT: an interrupt cannot wake it", { 0xf3, 0x76, 0x3c }, 4, 0x7d, { { 8, wake::none }, { 1000, wake::irq }, { 77, wake::none } } },
		{ "DI; HALT, woken by NMI", { 0xf3, 0x76, 0x3c }, 4, 0xfe, { { 9, wake::none }, { 333, wake::none }, { 20, wake::nmi }, { 10, wake::none } } },
		{ "a NOP that takes five T-states", { 0xf3, 0x76, 0x3c }, 5, 0x7f, { { 9, wake::none }, { 101, wake::none }, { 4, wake::none }, { 60, wake::nmi } } },
	};

	for (scenario const &sc : scenarios)
	{
		SCOPED_TRACE(sc.name);
		std::array<u8, 256> nop_table;
		z80_test_host seen;
		z80_test_host unseen;
		unseen.record = false;
		for (z80_test_host *cpu : { &seen, &unseen })
		{
			std::copy_n(cpu->m_cycles_op, 256, nop_table.begin());
			nop_table[0x00] = u8(sc.nop_cycles);
			cpu->m_cycles_op = nop_table.data();
			cpu->m_sp.d = 0x8000;
			cpu->m_im = 1;
			cpu->m_r = sc.r;
			cpu->m_r2 = sc.r;
			std::copy(sc.program.begin(), sc.program.end(), cpu->memory.begin() + 0x1000);
			cpu->load(0x0038, { 0xc9 });       // RET
			cpu->load(0x0066, { 0xc9 });
			cpu->m_pc.d = 0x1000;
		}
		for (step const &st : sc.steps)
		{
			for (z80_test_host *cpu : { &seen, &unseen })
			{
				if (st.event == wake::irq || st.event == wake::irq_before_halt)
					cpu->m_irq_state = 1;
				if (st.event == wake::nmi)
					cpu->m_nmi_pending = 1;
			}
			int const before = unseen.opcode_reads;
			bool const halted = unseen.m_halt && st.event == wake::none;
			EXPECT_EQ(seen.run(st.budget), unseen.run(st.budget)) << "budget " << st.budget;
			// a halted run makes its first fetch and counts the others
			if (halted)
			{
				EXPECT_LE(unseen.opcode_reads - before, 1) << "budget " << st.budget;
			}
			EXPECT_EQ(seen.m_r, unseen.m_r);
			EXPECT_EQ(seen.m_pc.d, unseen.m_pc.d);
			EXPECT_EQ(seen.m_prvpc.d, unseen.m_prvpc.d);
			EXPECT_EQ(seen.m_sp.d, unseen.m_sp.d);
			EXPECT_EQ(seen.m_halt, unseen.m_halt);
			EXPECT_EQ(seen.m_iff1, unseen.m_iff1);
			EXPECT_EQ(seen.m_after_ei, unseen.m_after_ei);
			EXPECT_EQ(seen.m_af.d, unseen.m_af.d);
			EXPECT_EQ(seen.refresh_address(), unseen.refresh_address());
			EXPECT_EQ(seen.memory, unseen.memory);
		}
	}
}

// A DJNZ to itself that nobody watches runs its rounds at once: against a
// host that sees every bus cycle, the T-states, B, R, PC, PRVPC and WZ come
// out the same for counts that end inside a slice, on its last T-state and
// past it, for B from 1 to 256, where an interrupt is due between rounds
// or a prefix makes it another instruction (no rounds at once), and where
// the run loop fetched it otherwise than from a window of memory (at the
// top of memory, where no three-byte window lies).
TEST(Z80Timing, DjnzToItselfRunsItsRoundsAtOnceWithTheSameOutcome)
{
	struct scenario
	{
		char const *name;
		std::vector<u8> program;
		u8 b;
		bool irq;                            // IRQ asserted, IM 1, EI first
		std::vector<int> budgets;
		u16 at = 0x2000;                     // where the program lies (wrapping)
	};
	std::vector<scenario> const scenarios = {
		{ "B = 1: falls through at once", { 0x10, 0xfe, 0x3c, 0x18, 0xfe }, 1, false, { 8, 1, 30 } },
		{ "B = 2", { 0x10, 0xfe, 0x3c, 0x18, 0xfe }, 2, false, { 13, 1, 20 } },
		{ "B = 3, a slice ending inside", { 0x10, 0xfe, 0x3c, 0x18, 0xfe }, 3, false, { 14, 1, 12, 40 } },
		{ "B = 26, the benchmark's delay", { 0x10, 0xfe, 0x3c, 0x18, 0xfe }, 26, false, { 100, 117, 118, 130, 1, 3, 400 } },
		{ "B = 0 counts 256 rounds", { 0x10, 0xfe, 0x3c, 0x18, 0xfe }, 0, false, { 13 * 255, 7, 1, 8, 100 } },
		{ "an interrupt due between rounds", { 0xfb, 0x10, 0xfe, 0x3c, 0x18, 0xfe }, 9, true, { 60, 200 } },
		{ "DD 10 FD loops to its prefix", { 0xdd, 0x10, 0xfd, 0x3c, 0x18, 0xfe }, 5, false, { 50, 100 } },
		{ "at the top of memory, fetched apart", { 0x10, 0xfe, 0x3c, 0x18, 0xfe }, 26, false, { 100, 117, 118, 1, 400 }, 0xfffe },
	};
	for (scenario const &sc : scenarios)
	{
		SCOPED_TRACE(sc.name);
		seen_and_unseen pair;
		for (z80_test_host *cpu : { &pair.seen, &pair.unseen })
		{
			cpu->m_sp.d = 0x8000;
			cpu->m_im = 1;
			cpu->m_r = 0x7c;
			cpu->m_r2 = 0x7c;
			cpu->m_bc.b.h = sc.b;
			cpu->load(0x0038, { 0xc9 });       // RET
			for (std::size_t i = 0; i < sc.program.size(); i++)
				cpu->memory[u16(sc.at + i)] = sc.program[i];
			cpu->m_pc.d = sc.at;
			if (sc.irq)
				cpu->m_irq_state = 1;
		}
		for (int const budget : sc.budgets)
			pair.run_both(budget);
	}

	// fetched apart, the rounds are counted all the same: B = 26 at 0xFFFE
	// reaches INC A at 0x0000 after 337 T-states with few fetches
	z80_test_host top;
	top.record = false;
	top.record_cycles = false;
	top.load(0x0000, { 0x3c, 0x76 });
	top.memory[0xfffe] = 0x10;
	top.memory[0xffff] = 0xfe;
	top.m_pc.d = 0xfffe;
	top.m_bc.b.h = 26;
	EXPECT_EQ(337, top.run(337));
	EXPECT_EQ(0x0001u, top.m_pc.d);
	EXPECT_GT(10, top.opcode_reads);

	// by hand: B = 26 from 0x2000 takes 25 rounds of 13 and one of 8, then
	// INC A (4): 337 T-states; R counts 27 fetches
	z80_test_host cpu;
	cpu.record = false;
	cpu.record_cycles = false;
	cpu.load(0x2000, { 0x10, 0xfe, 0x3c, 0x76 });
	cpu.m_pc.d = 0x2000;
	cpu.m_bc.b.h = 26;
	cpu.m_r = 0;
	EXPECT_EQ(337, cpu.run(337));
	EXPECT_EQ(0, cpu.m_bc.b.h);
	EXPECT_EQ(0x2003u, cpu.m_pc.d);
	EXPECT_EQ(27, cpu.m_r);
	// and the rounds were counted, not fetched
	EXPECT_GT(10, cpu.opcode_reads);
}

// RETI that sets IFF1 again lets an interrupt already asserted in right
// after it; RETI with IFF1 as it was calls for no look, and a line
// asserted later is taken before the next instruction all the same: as on
// the host that looks at every instruction, in the T-states, the
// registers and the stack.
TEST(Z80Timing, AnInterruptAfterRetiIsTakenAsWhenEveryInstructionIsLookedAt)
{
	struct scenario
	{
		char const *name;
		std::vector<u8> program;             // at 0x1000; RETI returns to 0x2000
		u8 iff1, iff2;
		bool irq;                            // asserted from the start
		std::vector<int> budgets;            // the line is asserted after the first, if not already
	};
	std::vector<scenario> const scenarios = {
		{ "EI; RETI with the line asserted", { 0xfb, 0xed, 0x4d }, 0, 0, true, { 60, 20 } },
		{ "EI; RETI, the slice ending at EI", { 0xfb, 0xed, 0x4d }, 0, 0, true, { 4, 60 } },
		{ "RETI from an NMI handler sets IFF1 again", { 0xed, 0x4d }, 0, 1, true, { 60, 20 } },
		{ "RETI with IFF1 set all along, the line asserted later", { 0xed, 0x4d }, 1, 1, false, { 14, 5, 40 } },
		{ "RETI with interrupts off", { 0xed, 0x4d }, 0, 0, true, { 60 } },
	};
	for (scenario const &sc : scenarios)
	{
		SCOPED_TRACE(sc.name);
		seen_and_unseen pair;
		for (z80_test_host *cpu : { &pair.seen, &pair.unseen })
		{
			cpu->m_im = 1;
			cpu->m_iff1 = sc.iff1;
			cpu->m_iff2 = sc.iff2;
			cpu->m_sp.d = 0x7ffe;
			cpu->load(0x7ffe, { 0x00, 0x20 });
			cpu->load(0x0038, { 0x04, 0xc9 });   // INC B; RET
			cpu->load(0x2000, { 0x3c, 0x3c, 0x3c, 0x3c, 0x18, 0xfe });
			for (std::size_t i = 0; i < sc.program.size(); i++)
				cpu->memory[0x1000 + i] = sc.program[i];
			cpu->m_pc.d = 0x1000;
			cpu->m_irq_state = sc.irq ? 1 : 0;
		}
		for (std::size_t i = 0; i < sc.budgets.size(); i++)
		{
			pair.run_both(sc.budgets[i]);
			if (i == 0)
				for (z80_test_host *cpu : { &pair.seen, &pair.unseen })
					cpu->m_irq_state = 1;
		}
		// whether the interrupt was taken: INC B ran
		EXPECT_EQ(pair.seen.m_bc.b.h, pair.unseen.m_bc.b.h);
	}

	// by hand: EI (4), RETI (14), then the interrupt (13 in mode 1) before
	// the first INC A, whose return address is pushed; INC B (4), RET (10)
	z80_test_host cpu;
	set_up_mode_1(cpu, 0x7ffe, { 0xfb, 0xed, 0x4d });
	cpu.load(0x7ffe, { 0x00, 0x20 });
	cpu.load(0x2000, { 0x3c, 0x76 });
	cpu.m_irq_state = 1;
	EXPECT_EQ(4 + 14 + 13 + 4 + 10, cpu.run(4 + 14 + 13 + 4 + 10));
	EXPECT_EQ(1, cpu.m_bc.b.h);
	EXPECT_EQ(0x2000u, cpu.m_pc.d);
	EXPECT_EQ(0x8000u, cpu.m_sp.d);
}

// EI with no line asserted clears its latch in the run loop, without the
// look before the next instruction: an interrupt asserted afterwards (at
// the end of EI's slice, or of a later one) still waits for the
// instruction after EI, and one already asserted or an NMI pending keeps
// the look; as on the host that looks at every instruction, in the
// T-states, the registers, the latch and the stack.
TEST(Z80Timing, EiWithNoLineAssertedHoldsAnInterruptOffAsWhenEveryInstructionIsLookedAt)
{
	enum class line { none, irq, nmi };
	struct scenario
	{
		char const *name;
		line from_start;                     // asserted before the first slice
		std::vector<int> budgets;            // the IRQ is asserted after the first
	};
	std::vector<scenario> const scenarios = {
		{ "the slice ends at EI", line::none, { 4, 40 } },
		{ "the slice ends one T-state into the next instruction", line::none, { 5, 40 } },
		{ "the slice ends after the instruction after EI", line::none, { 8, 40 } },
		{ "the slice goes on well past EI", line::none, { 30, 40 } },
		{ "the line asserted before EI", line::irq, { 40, 40 } },
		{ "an NMI pending before EI", line::nmi, { 40, 40 } },
	};
	for (scenario const &sc : scenarios)
	{
		SCOPED_TRACE(sc.name);
		seen_and_unseen pair;
		for (z80_test_host *cpu : { &pair.seen, &pair.unseen })
		{
			cpu->m_im = 1;
			cpu->m_sp.d = 0x8000;
			cpu->load(0x0038, { 0x04, 0xc9 });   // INC B; RET
			cpu->load(0x0066, { 0x0c, 0xc9 });   // INC C; RET
			// EI; INC A; INC A ...; JR $
			cpu->load(0x1000, { 0xfb, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c, 0x18, 0xfe });
			cpu->m_pc.d = 0x1000;
			cpu->m_irq_state = sc.from_start == line::irq ? 1 : 0;
			cpu->m_nmi_pending = sc.from_start == line::nmi ? 1 : 0;
		}
		for (std::size_t i = 0; i < sc.budgets.size(); i++)
		{
			pair.run_both(sc.budgets[i]);
			EXPECT_EQ(pair.seen.m_after_ei, pair.unseen.m_after_ei) << "slice " << i;
			EXPECT_EQ(pair.seen.m_sp.d, pair.unseen.m_sp.d) << "slice " << i;
			if (i == 0)
				for (z80_test_host *cpu : { &pair.seen, &pair.unseen })
					cpu->m_irq_state = 1;
		}
		EXPECT_EQ(pair.seen.m_bc.d, pair.unseen.m_bc.d);
		EXPECT_EQ(pair.seen.m_af.b.h, pair.unseen.m_af.b.h);
	}

	// by hand: the slice ends at EI (4) with the latch set; the line
	// asserted then lets INC A (4) run before the interrupt (13 in mode 1),
	// INC B (4) and RET (10)
	z80_test_host cpu;
	set_up_mode_1(cpu, 0x8000, { 0xfb, 0x3c, 0x76 });
	EXPECT_EQ(4, cpu.run(4));
	EXPECT_EQ(1, cpu.m_after_ei);
	cpu.m_irq_state = 1;
	EXPECT_EQ(4 + 13 + 4 + 10, cpu.run(4 + 13 + 4 + 10));
	EXPECT_EQ(1, cpu.m_af.b.h);
	EXPECT_EQ(1, cpu.m_bc.b.h);
	EXPECT_EQ(0x1002u, cpu.m_pc.d);
	EXPECT_EQ(0x8000u, cpu.m_sp.d);

	// and in a longer slice the latch is gone after the instruction after EI
	z80_test_host on;
	on.record = false;
	on.record_cycles = false;
	on.load(0x1000, { 0xfb, 0x3c, 0x3c, 0x3c });
	on.m_pc.d = 0x1000;
	EXPECT_EQ(8, on.run(8));
	EXPECT_EQ(0, on.m_after_ei);
	EXPECT_EQ(1, on.m_iff1);
}

// A loop that waits on memory nobody changes, on a processor nobody
// watches, counts its rounds at once once it has come round alike: the
// T-states, R, PC and every register come out as on the host that sees
// each bus cycle, with the slice ending in the same place of the round.
// Loops that change a register each round, write memory or meet an
// interrupt run round by round.
TEST(Z80Timing, WaitingLoopsCountTheirRoundsAtOnceWithTheSameOutcome)
{
	struct scenario
	{
		char const *name;
		std::vector<u8> program;             // at 0x3000
		bool irq;                            // IRQ asserted, IM 1
		bool skips;                          // rounds are counted at once
		std::vector<int> budgets;
	};
	// wait: LD A,(0x8000); LD HL,0x8001; CP (HL); JR Z,wait (42 T-states)
	std::vector<u8> const wait = { 0x3a, 0x00, 0x80, 0x21, 0x01, 0x80, 0xbe, 0x28, 0xf7 };
	std::vector<scenario> const scenarios = {
		{ "waiting on two equal bytes", wait, false, true, { 1000, 1, 41, 42, 43, 5000, 257, 300 } },
		{ "JR to itself", { 0x18, 0xfe }, false, true, { 999, 12, 4000 } },
		{ "a counter that changes each round", { 0x3c, 0x20, 0xfd, 0x76 }, false, false, { 1000, 3000 } },
		{ "a loop that writes", { 0x32, 0x00, 0x90, 0x18, 0xfb }, false, false, { 1000, 2000 } },
		{ "an interrupt taken in the wait", { 0xfb, 0x3a, 0x00, 0x80, 0x21, 0x01, 0x80, 0xbe, 0x28, 0xf7 }, true, false, { 1000, 2000 } },
		// LD C,40; count: DEC C; JR NZ,count; then the wait: the counting
		// rounds give the look up for the rest of the slice, the next slice
		// looks again
		{ "a counting loop, then the wait", { 0x0e, 0x28, 0x0d, 0x20, 0xfd, 0x3a, 0x00, 0x80, 0x21, 0x01, 0x80, 0xbe, 0x28, 0xf7 }, false, true, { 900, 5000, 77, 3000 } },
	};
	for (scenario const &sc : scenarios)
	{
		SCOPED_TRACE(sc.name);
		seen_and_unseen pair;
		for (z80_test_host *cpu : { &pair.seen, &pair.unseen })
		{
			cpu->m_sp.d = 0x8800;
			cpu->m_im = 1;
			cpu->m_r = 0x33;
			cpu->m_r2 = 0x80;
			cpu->memory[0x8000] = 0x5a;
			cpu->memory[0x8001] = 0x5a;
			std::copy(sc.program.begin(), sc.program.end(), cpu->memory.begin() + 0x3000);
			cpu->load(0x0038, { 0xfb, 0xc9 });      // EI; RET
			cpu->m_pc.d = 0x3000;
			if (sc.irq)
				cpu->m_irq_state = 1;
		}
		for (int const budget : sc.budgets)
		{
			int const reads = pair.unseen.opcode_reads;
			pair.run_both(budget);
			if (sc.skips && budget >= 1000)
			{
				EXPECT_GT(budget / 20, pair.unseen.opcode_reads - reads) << "budget " << budget;
			}
		}
	}

	// by hand: 10,000 T-states of the wait from its start are 238 whole
	// rounds and 4 T-states into the next, its LD A,(nn) (13) begun: the
	// slice ends after 239 rounds' first instruction, R counted 4 a round
	z80_test_host cpu;
	cpu.record = false;
	cpu.record_cycles = false;
	std::copy(wait.begin(), wait.end(), cpu.memory.begin() + 0x3000);
	cpu.m_pc.d = 0x3000;
	cpu.m_r = 0;
	EXPECT_EQ(238 * 42 + 13, cpu.run(10'000));
	EXPECT_EQ(0x3003u, cpu.m_pc.d);
	EXPECT_EQ(u8(239 * 4 - 3), cpu.m_r);
	EXPECT_GT(60, cpu.opcode_reads);
}

// A waiting loop that polls a port has its rounds broken each time, and
// then backward jumps are left alone for the rest of the slice; once the
// loop stops polling, a later slice finds it and counts its rounds at once,
// with the same outcome as a host that sees every cycle.  Both through the
// same jump (the poll skipped once a byte is clear) and through another
// loop after it.
TEST(Z80Timing, ALoopThatStopsPollingIsCountedAtOnceInALaterSlice)
{
	struct scenario
	{
		char const *name;
		std::vector<u8> program;             // at 0x3000
	};
	std::vector<scenario> const scenarios = {
		// back: LD A,(0x8000); OR A; JR Z,skip; IN A,(0x10); skip: JR back
		{ "the same jump", { 0x3a, 0x00, 0x80, 0xb7, 0x28, 0x02, 0xdb, 0x10, 0x18, 0xf6 } },
		// poll: IN A,(0x10); OR A; JR NZ,poll; wait: LD A,(0x8000); OR A; JR Z,wait
		{ "another loop after it", { 0xdb, 0x10, 0xb7, 0x20, 0xfb, 0x3a, 0x00, 0x80, 0xb7, 0x28, 0xfa } },
	};
	for (scenario const &sc : scenarios)
	{
		SCOPED_TRACE(sc.name);
		seen_and_unseen pair;
		for (z80_test_host *cpu : { &pair.seen, &pair.unseen })
		{
			std::copy(sc.program.begin(), sc.program.end(), cpu->memory.begin() + 0x3000);
			cpu->memory[0x8000] = 0x01;
			cpu->m_pc.d = 0x3000;
			// the port reads 1 until its 400th read, which clears the byte
			// the loop looks at
			cpu->port_reader = [cpu, reads = 0] (u16) mutable {
				if (++reads < 400)
					return u8(0x01);
				cpu->memory[0x8000] = 0x00;
				return u8(0x00);
			};
		}
		// polling: a few dozen rounds a slice, every one of them run
		for (int i = 0; i < 20; ++i)
			pair.run_both(997);
		ASSERT_EQ(0x00, pair.unseen.memory[0x8000]);
		// waiting: the slices after the poll has stopped count their rounds
		pair.run_both(1000);
		for (int const budget : { 5000, 5003, 20000 })
		{
			int const reads = pair.unseen.opcode_reads;
			pair.run_both(budget);
			EXPECT_GT(budget / 50, pair.unseen.opcode_reads - reads) << "budget " << budget;
		}
	}
}

// A chip behind two ports, shaped like a sound chip's: 0x41 selects one
// of 16 registers, 0x40 reads or writes the selected one.  It answers as a
// device does whether an access made again would change nothing: a select
// of the register already selected, a read (only while the registers'
// source is steady) that would give what was read; a data write never.  It
// counts the accesses that changed it.
struct select_chip
{
	u8 latch = 0;
	u8 regs[16] = { };
	bool steady = true;
	int changes = 0;

	u8 read(u16 port) const { return ((port & 0xff) == 0x40) ? regs[latch] : 0xff; }
	void write(u16 port, u8 data)
	{
		if ((port & 0xff) == 0x41)
		{
			changes += (latch != (data & 0x0f)) ? 1 : 0;
			latch = data & 0x0f;
		}
		else
		{
			regs[latch] = data;
			++changes;
		}
	}
	bool repeats(u16 port, u8 data, bool write) const
	{
		if (write)
			return (port & 0xff) == 0x41 && latch == data;
		return steady && read(port) == data;
	}
	bool operator==(select_chip const &that) const
	{
		return latch == that.latch && changes == that.changes && std::equal(std::begin(regs), std::end(regs), std::begin(that.regs));
	}
};

// A waiting loop that selects the chip's status register and reads it
// until bit 0 is set, with interrupts off, as a BIOS's idle wait does:
// when the chip answers that every access of a round made again would
// change nothing, the rounds are counted at once; the T-states, R, every register, memory and the chip's
// state come out as on the host that sees each access, also when the
// status comes in between two slices and the loop serves it.  A round that
// selects another register first, a status whose source is not steady, or
// ports that something installed anew in the round, is run round by round.
TEST(Z80Timing, AWaitOnQuietPortsIsCountedAtOnceWithTheSameOutcome)
{
	// wait: LD A,15; OUT (0x41),A; IN A,(0x40); RRCA; JR NC,wait (45 T-states);
	// then LD HL,0x8000; INC (HL); XOR A; OUT (0x40),A (status cleared); JR wait
	std::vector<u8> const wait = { 0x3e, 0x0f, 0xd3, 0x41, 0xdb, 0x40, 0x0f, 0x30, 0xf7, 0x21, 0x00, 0x80, 0x34, 0xaf, 0xd3, 0x40, 0x18, 0xee };
	// the same, with register 14 selected first each round
	std::vector<u8> const reselect = { 0x3e, 0x0e, 0xd3, 0x41, 0x3e, 0x0f, 0xd3, 0x41, 0xdb, 0x40, 0x0f, 0x30, 0xf3,
		0x21, 0x00, 0x80, 0x34, 0xaf, 0xd3, 0x40, 0x18, 0xea };
	struct scenario
	{
		char const *name;
		std::vector<u8> program;             // at 0x3000
		bool steady;
		bool remaps;                         // each select changes what serves the ports
		bool skips;                          // rounds are counted at once
	};
	std::vector<scenario> const scenarios = {
		{ "quiet select and read", wait, true, false, true },
		{ "a status that is not steady", wait, false, false, false },
		{ "another register selected first", reselect, true, false, false },
		{ "the ports changed in each round", wait, true, true, false },
	};
	for (scenario const &sc : scenarios)
	{
		SCOPED_TRACE(sc.name);
		seen_and_unseen pair;
		select_chip seen_chip, unseen_chip;
		for (auto const &side : { std::pair{ &pair.seen, &seen_chip }, std::pair{ &pair.unseen, &unseen_chip } })
		{
			// named copies: a lambda may not capture a structured binding before C++20's rules reached every compiler
			auto *const cpu = side.first;
			select_chip *const chip = side.second;
			std::copy(sc.program.begin(), sc.program.end(), cpu->memory.begin() + 0x3000);
			cpu->m_pc.d = 0x3000;
			cpu->m_r = 0x11;
			chip->steady = sc.steady;
			chip->regs[15] = 0x0e;
			cpu->port_reader = [chip] (u16 port) { return chip->read(port); };
			cpu->port_writer = [chip, cpu, remaps = sc.remaps] (u16 port, u8 data) { chip->write(port, data); cpu->ports_generation += remaps ? 1 : 0; };
			cpu->port_repeats = [chip] (u16 port, u8 data, bool write) { return chip->repeats(port, data, write); };
		}
		auto const run_both = [&] (int budget)
		{
			int const reads = pair.unseen.opcode_reads;
			pair.run_both(budget);
			EXPECT_TRUE(seen_chip == unseen_chip) << "budget " << budget;
			if (sc.skips && budget >= 5000)
			{
				EXPECT_GT(budget / 45 / 4, pair.unseen.opcode_reads - reads) << "budget " << budget;
			}
			else if (budget >= 5000)
			{
				EXPECT_LT(budget / 45 * 4, pair.unseen.opcode_reads - reads) << "budget " << budget;
			}
		};
		for (int const budget : { 1000, 5000, 5003, 20000 })
			run_both(budget);
		// the status comes in between two slices: served once, then waited for
		seen_chip.regs[15] |= 0x01;
		unseen_chip.regs[15] |= 0x01;
		for (int const budget : { 997, 5000, 20000 })
			run_both(budget);
		EXPECT_EQ(1, pair.unseen.memory[0x8000]);
		EXPECT_EQ(0x00, unseen_chip.regs[15]);
	}

	// by hand: 10,000 T-states of the wait from its start are 222 whole
	// rounds and 10 T-states into the next, whose OUT (11) is begun: the
	// slice ends after it, R counted 5 a round; the chip changed once, at
	// the first select
	z80_test_host cpu;
	select_chip chip;
	cpu.record = false;
	cpu.record_cycles = false;
	std::copy(wait.begin(), wait.end(), cpu.memory.begin() + 0x3000);
	cpu.m_pc.d = 0x3000;
	cpu.m_r = 0;
	cpu.port_reader = [&chip] (u16 port) { return chip.read(port); };
	cpu.port_writer = [&chip] (u16 port, u8 data) { chip.write(port, data); };
	cpu.port_repeats = [&chip] (u16 port, u8 data, bool write) { return chip.repeats(port, data, write); };
	EXPECT_EQ(222 * 45 + 7 + 11, cpu.run(10'000));
	EXPECT_EQ(0x3004u, cpu.m_pc.d);
	EXPECT_EQ(u8(222 * 5 + 2), cpu.m_r);
	EXPECT_EQ(15, chip.latch);
	EXPECT_EQ(1, chip.changes);
	EXPECT_GT(60, cpu.opcode_reads);
}

TEST(Z80Timing, StackAndWordWritesInOneStepWithTheSameOutcome)
{
	// LD HL,0x1234; PUSH HL; CALL sub; POP DE; LD (0x0fff),HL; LD (0xffff),HL;
	// JR back; sub: EX (SP),HL; INC HL; EX (SP),HL; RET (to past the POP, so
	// that the stack moves down a word a round)
	std::vector<u8> const program = {
		0x21, 0x34, 0x12, 0xe5, 0xcd, 0x10, 0x30, 0xd1, 0x22, 0xff, 0x0f, 0x22, 0xff, 0xff, 0x18, 0xf0,
		0xe3, 0x23, 0xe3, 0xc9 };
	// the stack in the middle of memory, and where a push or a pop wraps
	// round the top of memory
	for (u16 const sp : { 0x8800, 0x0000, 0x0001, 0x0002, 0x0003 })
	{
		SCOPED_TRACE(testing::Message() << "SP " << sp);
		seen_and_unseen pair;
		for (z80_test_host *cpu : { &pair.seen, &pair.unseen })
		{
			std::copy(program.begin(), program.end(), cpu->memory.begin() + 0x3000);
			cpu->m_pc.d = 0x3000;
			cpu->m_sp.d = sp;
		}
		for (int const budget : { 1, 10, 11, 21, 38, 100, 1000, 2000 })
			pair.run_both(budget);
		if (sp == 0x8800)
		{
			EXPECT_EQ(0x34, pair.unseen.memory[0x0fff]);
			EXPECT_EQ(0x12, pair.unseen.memory[0x1000]);
			EXPECT_EQ(0x34, pair.unseen.memory[0xffff]);
			EXPECT_EQ(0x12, pair.unseen.memory[0x0000]);
		}
	}
}

TEST(Z80Timing, InstructionsFetchedAtOnceHaveTheSameOutcome)
{
	// LD A,0x12; OUT (0x40),A; LD HL,0x1234; INC HL; LD (HL),0x56;
	// CALL sub; IN A,(0x41); ADD A,0x03; JR NZ,back; JP back; sub: RET.
	// The unseen run takes each instruction with its operands at once,
	// but one that would wrap round the top of memory: put so that every
	// instruction in turn wraps there, the two runs must agree
	std::vector<u8> const program = {
		0x3e, 0x12, 0xd3, 0x40, 0x21, 0x34, 0x12, 0x23, 0x36, 0x56, 0xcd, 0x00, 0x40, 0xdb, 0x41,
		0xc6, 0x03, 0x20, 0xed, 0xc3, 0x00, 0x00 };
	for (int const origin : { 0x3000, 0xffec, 0xffed, 0xfff0, 0xfff2, 0xfff5, 0xfff7, 0xfff8, 0xfffb, 0xfffc, 0xfffd, 0xfffe, 0xffff })
	{
		SCOPED_TRACE(testing::Message() << "origin " << origin);
		seen_and_unseen pair;
		for (z80_test_host *cpu : { &pair.seen, &pair.unseen })
		{
			for (std::size_t i = 0; i < program.size(); ++i)
				cpu->memory[(origin + i) & 0xffff] = program[i];
			cpu->memory[(origin + 20) & 0xffff] = u8(origin);
			cpu->memory[(origin + 21) & 0xffff] = u8(origin >> 8);
			cpu->memory[0x4000] = 0xc9;
			u8 in = 0;
			cpu->port_reader = [in] (u16) mutable { return in += 0x21; };
			cpu->m_pc.d = u16(origin);
			cpu->m_sp.d = 0x8000;
		}
		for (int const budget : { 1, 7, 18, 40, 77, 300, 1000 })
			pair.run_both(budget);
		EXPECT_EQ(0x56, pair.unseen.memory[0x1235]);
		EXPECT_LT(10u, pair.seen.events_of({ ev::port_read, ev::port_write }).size());
	}
}

TEST(Z80Timing, AccessesKeepTheirTStatesWhileNobodyWatchesTheInternalCycles)
{
	// The base page of the run loop itself, which runs while nobody watches
	// the internal T-states, against the one run instruction by instruction
	// for someone who does: every access made apart, every port access and
	// a slice cut from within a port handler must come at the same T-state.
	// LD HL,0x5000; LD (HL),0x11; INC (HL); LD A,(HL); OUT (0x40),A;
	// LD (0x5002),HL; LD HL,(0x5002); PUSH HL; CALL sub; POP BC;
	// IN A,(0x41); INC BC; ADD HL,BC; PUSH HL; EX (SP),HL; POP HL; RST 28h;
	// LD B,3; loop: OUT (0x42),A; DJNZ loop; INC IX; NEG; SLA A; AND 0;
	// JR NZ,+0; JR Z,+0; JR back; sub: LD (0x5010),A; OR A; RET NZ; RET
	std::vector<u8> const program = {
		0x21, 0x00, 0x50, 0x36, 0x11, 0x34, 0x7e, 0xd3, 0x40, 0x22, 0x02, 0x50, 0x2a, 0x02, 0x50, 0xe5,
		0xcd, 0x30, 0x30, 0xc1, 0xdb, 0x41, 0x03, 0x09, 0xe5, 0xe3, 0xe1, 0xef, 0x06, 0x03, 0xd3, 0x42,
		0x10, 0xfc, 0xdd, 0x23, 0xed, 0x44, 0xcb, 0x27, 0xe6, 0x00, 0x20, 0x00, 0x28, 0x00, 0x18, 0xd0,
		0x32, 0x10, 0x50, 0xb7, 0xc0, 0xc9 };
	struct port_access
	{
		u16 port;
		u8 data;
		int tstate;
		bool operator==(port_access const &) const = default;
	};
	// watched: the base page out of line; apart: the run loop's base page
	// with every access made apart (recorded); in place: the same with
	// plain memory read and written in place, its ports noted here
	z80_test_host watched, apart, in_place;
	apart.record_cycles = false;
	in_place.record = false;
	in_place.record_cycles = false;
	std::array<std::vector<port_access>, 3> ports;
	std::array<int, 3> budgets{};
	std::array<bool, 3> cut{};
	std::array<z80_test_host *, 3> const cpus = { &watched, &apart, &in_place };
	for (std::size_t i = 0; i < cpus.size(); ++i)
	{
		z80_test_host &cpu = *cpus[i];
		std::copy(program.begin(), program.end(), cpu.memory.begin() + 0x3000);
		cpu.memory[0x0028] = 0xc9;
		cpu.m_pc.d = 0x3000;
		cpu.m_sp.d = 0x8000;
		auto const now = [&cpu, &budget = budgets[i]] { return budget - cpu.m_icount; };
		cpu.port_reader = [&ports = ports[i], now, in = u8(0)] (u16 port) mutable
		{
			ports.push_back({ port, in += 0x31, now() });
			return in;
		};
		cpu.port_writer = [&cpu, &ports = ports[i], &cut = cut[i], now, writes = 0] (u16 port, u8 data) mutable
		{
			ports.push_back({ port, data, now() });
			// every seventh write cuts the slice as the scheduler does:
			// the rest of the count taken back, the instruction's start
			// and what it owes moved with it
			if (++writes % 7 == 0)
			{
				int const rest = cpu.m_icount;
				cpu.m_icount -= rest;
				cpu.m_start_icount -= rest;
				cpu.m_icount_end -= rest;
				cut = true;
			}
		};
	}
	auto const bus = [] (z80_test_host const &cpu) { return cpu.events_of({ ev::opcode, ev::read, ev::write, ev::port_read, ev::port_write }); };
	for (int const budget : { 1, 9, 30, 77, 200, 450, 1000, 3000, 3000, 3000, 3000 })
	{
		std::array<int, 3> spent{};
		for (std::size_t i = 0; i < cpus.size(); ++i)
		{
			budgets[i] = budget;
			cut[i] = false;
			std::size_t const before = ports[i].size();
			spent[i] = cpus[i]->run(budget);
			// a cut ends the slice with its instruction, an OUT (n),A
			// whose port cycle of 4 T-states comes last
			if (cut[i])
			{
				EXPECT_EQ(budget + 4, spent[i]) << "budget " << budget << ", run " << i;
				EXPECT_EQ(0xd3, cpus[i]->memory[u16(cpus[i]->m_pc.d - 2)]) << "budget " << budget << ", run " << i;
				EXPECT_LT(before, ports[i].size());
			}
		}
		for (std::size_t i = 1; i < cpus.size(); ++i)
		{
			SCOPED_TRACE(testing::Message() << "budget " << budget << ", run " << i);
			EXPECT_EQ(spent[0], spent[i]);
			EXPECT_EQ(ports[0], ports[i]);
			EXPECT_EQ(watched.m_pc.d, cpus[i]->m_pc.d);
			EXPECT_EQ(watched.m_prvpc.d, cpus[i]->m_prvpc.d);
			EXPECT_EQ(watched.m_start_icount, cpus[i]->m_start_icount);
			EXPECT_EQ(watched.m_af.d, cpus[i]->m_af.d);
			EXPECT_EQ(watched.m_bc.d, cpus[i]->m_bc.d);
			EXPECT_EQ(watched.m_hl.d, cpus[i]->m_hl.d);
			EXPECT_EQ(watched.m_sp.d, cpus[i]->m_sp.d);
			EXPECT_EQ(watched.m_ix.d, cpus[i]->m_ix.d);
			EXPECT_EQ(watched.m_wz.d, cpus[i]->m_wz.d);
			EXPECT_EQ(watched.m_r, cpus[i]->m_r);
			EXPECT_EQ(watched.memory, cpus[i]->memory);
		}
		EXPECT_EQ(bus(watched), bus(apart)) << "budget " << budget;
	}
	// the program went round a few times, and slices were cut
	EXPECT_LT(40u, ports[0].size());
	EXPECT_LT(2, std::count_if(watched.events.begin(), watched.events.end(), [] (event const &e) { return e.kind == ev::opcode && e.address == 0x3000; }));
}

TEST(Z80Timing, EveryBasePageOpcodeRunsAlikeInTheInnerLoopAndApart)
{
	// Each opcode of the base page, with its conditions both holding and
	// not, once through the inner loop's own cases (nothing watched, plain
	// memory in place) and once through the page apart for someone who
	// watches every cycle: the same registers, memory, port accesses and
	// T-states.  A case reached through the wrong label, or one that
	// charges or settles its T-states otherwise, shows here.
	struct port_access
	{
		u16 port;
		u8 data;
		int tstate;
		bool operator==(port_access const &) const = default;
	};
	for (int op = 0; op < 0x100; ++op)
		for (u8 const flags : { u8(0x00), u8(0xff) })
		{
			SCOPED_TRACE(testing::Message() << "opcode " << std::hex << op << ", F " << int(flags));
			z80_test_host watched, in_place;
			in_place.record = false;
			in_place.record_cycles = false;
			std::array<std::vector<port_access>, 2> ports;
			std::array<z80_test_host *, 2> const cpus = { &watched, &in_place };
			std::array<int, 2> spent{};
			for (std::size_t i = 0; i < cpus.size(); ++i)
			{
				z80_test_host &cpu = *cpus[i];
				u32 seed = 12345;
				for (u8 &byte : cpu.memory)
				{
					seed = seed * 1103515245 + 12345;
					byte = u8(seed >> 16);
				}
				// after the opcode a prefixed page finds a NOP, and a
				// jump an offset or target of its own
				cpu.load(0x4000, { u8(op), 0x00, 0x12 });
				cpu.m_pc.d = 0x4000;
				cpu.m_af.d = 0x5a00 | flags;
				cpu.m_bc.d = 0x1234;
				cpu.m_de.d = 0x5678;
				cpu.m_hl.d = 0x6000;
				cpu.m_sp.d = 0x7000;
				cpu.m_ix.d = 0x8000;
				cpu.m_iy.d = 0x9000;
				cpu.m_iff1 = cpu.m_iff2 = 1;
				auto const now = [&cpu] { return 1 - cpu.m_icount; };
				cpu.port_reader = [&ports = ports[i], now] (u16 port)
				{
					ports.push_back({ port, 0x31, now() });
					return u8(0x31);
				};
				cpu.port_writer = [&ports = ports[i], now] (u16 port, u8 data) { ports.push_back({ port, data, now() }); };
				spent[i] = cpu.run(1);
			}
			EXPECT_EQ(spent[0], spent[1]);
			EXPECT_EQ(ports[0], ports[1]);
			EXPECT_EQ(watched.m_pc.d, in_place.m_pc.d);
			EXPECT_EQ(watched.m_prvpc.d, in_place.m_prvpc.d);
			EXPECT_EQ(watched.m_start_icount, in_place.m_start_icount);
			EXPECT_EQ(watched.m_af.d, in_place.m_af.d);
			EXPECT_EQ(watched.m_bc.d, in_place.m_bc.d);
			EXPECT_EQ(watched.m_de.d, in_place.m_de.d);
			EXPECT_EQ(watched.m_hl.d, in_place.m_hl.d);
			EXPECT_EQ(watched.m_sp.d, in_place.m_sp.d);
			EXPECT_EQ(watched.m_ix.d, in_place.m_ix.d);
			EXPECT_EQ(watched.m_iy.d, in_place.m_iy.d);
			EXPECT_EQ(watched.m_wz.d, in_place.m_wz.d);
			EXPECT_EQ(watched.m_af2.d, in_place.m_af2.d);
			EXPECT_EQ(watched.m_hl2.d, in_place.m_hl2.d);
			EXPECT_EQ(watched.m_r, in_place.m_r);
			EXPECT_EQ(watched.m_iff1, in_place.m_iff1);
			EXPECT_EQ(watched.m_halt, in_place.m_halt);
			EXPECT_EQ(watched.memory, in_place.memory);
		}
}

TEST(Z80Interrupts, EiDelaysTheInterruptByOneInstruction)
{
	z80_test_host cpu;
	cpu.m_sp.d = 0x8000;
	cpu.m_im = 1;
	cpu.m_irq_state = 1;
	cpu.load(0x0000, { 0xfb, 0x00, 0x00 });     // EI; NOP; NOP
	cpu.load(0x0038, { 0x00 });
	cpu.run(4);                                  // EI
	EXPECT_EQ(cpu.m_pc.w.l, 1);
	cpu.run(1);                                  // NOP runs, not the interrupt
	EXPECT_EQ(cpu.m_pc.w.l, 2);
	EXPECT_TRUE(cpu.events_of({ ev::irq_ack }).empty());
	cpu.run(1);                                  // interrupt, then its first instruction
	EXPECT_EQ(cpu.m_pc.w.l, 0x0039);
	EXPECT_EQ(cpu.memory[0x7ffe], 0x02);
	EXPECT_EQ(cpu.events_of({ ev::irq_ack }).size(), 1u);
	EXPECT_EQ(cpu.m_iff1, 0);
	EXPECT_EQ(cpu.m_iff2, 0);
}

TEST(Z80Interrupts, ModesAndVectors)
{
	// each case runs the acceptance and one NOP at the handler (4 T-states)
	struct irq_case
	{
		char const *name;
		u8 im;
		u32 vector;
		u16 handler;
		int tstates;   // acceptance alone
		bool pushes;
	};
	irq_case const cases[] = {
		{ "mode 1", 1, 0xff, 0x0038, 13, true },
		{ "mode 2 reads the table at I:vector", 2, 0x21, 0x5678, 19, true },
		{ "mode 2 keeps vector bit 0", 2, 0x22, 0x3456, 19, true },
		{ "mode 0 CALL", 0, 0xcd1234, 0x1234, 19, true },
		{ "mode 0 JP", 0, 0xc31234, 0x1234, 12, false },
		{ "mode 0 RST 38h", 0, 0xff, 0x0038, 13, true },
		{ "mode 0 RST 10h", 0, 0xd7, 0x0010, 13, true },
		{ "mode 0 with no instruction", 0, 0x00, 0x0200, 2, false },
	};
	for (auto const &c : cases)
	{
		z80_test_host cpu;
		cpu.m_pc.d = 0x0200;
		cpu.m_sp.d = 0x8000;
		cpu.m_i = 0x80;
		cpu.load(0x8021, { 0x78, 0x56, 0x34 });
		cpu.m_im = c.im;
		cpu.vector = c.vector;
		cpu.m_iff1 = cpu.m_iff2 = 1;
		cpu.m_irq_state = 1;
		u8 const r = cpu.m_r;
		EXPECT_EQ(cpu.run(1), c.tstates + 4) << c.name;
		EXPECT_EQ(cpu.m_pc.w.l, u16(c.handler + 1)) << c.name;
		EXPECT_EQ(cpu.m_wz.w.l, c.handler) << c.name;
		EXPECT_EQ(cpu.m_iff1 | cpu.m_iff2, 0) << c.name;
		EXPECT_EQ(u8(cpu.m_r - r), 2) << c.name;      // the acknowledge and the NOP
		EXPECT_EQ(cpu.m_sp.w.l, c.pushes ? 0x7ffe : 0x8000) << c.name;
		if (c.pushes)
		{
			EXPECT_EQ(cpu.memory[0x7ffe] | (cpu.memory[0x7fff] << 8), 0x0200) << c.name;
		}
		EXPECT_EQ(cpu.events_of({ ev::irq_ack }).size(), 1u) << c.name;
	}
}

TEST(Z80Interrupts, NmiKeepsIff2AndBeatsEi)
{
	z80_test_host cpu;
	cpu.m_sp.d = 0x8000;
	cpu.m_iff1 = cpu.m_iff2 = 1;
	cpu.m_after_ei = 1;
	cpu.m_nmi_pending = 1;
	cpu.m_pc.d = 0x1234;
	EXPECT_EQ(cpu.run(1), 11 + 4);
	EXPECT_EQ(cpu.m_pc.w.l, 0x0067);
	EXPECT_EQ(cpu.m_wz.w.l, 0x0066);
	EXPECT_EQ(cpu.m_iff1, 0);
	EXPECT_EQ(cpu.m_iff2, 1);
	EXPECT_EQ(cpu.m_nmi_pending, 0);
	EXPECT_EQ(cpu.memory[0x7ffe] | (cpu.memory[0x7fff] << 8), 0x1234);
	EXPECT_TRUE(cpu.events_of({ ev::irq_ack }).empty());

	// RETN brings IFF1 back from IFF2
	cpu.load(0x0067, { 0xed, 0x45 });
	cpu.run(1);
	EXPECT_EQ(cpu.m_pc.w.l, 0x1234);
	EXPECT_EQ(cpu.m_iff1, 1);
	EXPECT_TRUE(cpu.events_of({ ev::reti }).empty());
}

// a maskable interrupt held while IFF1 is clear is taken within the same
// run once an instruction sets IFF1: after RETN at once, after EI one
// instruction later
TEST(Z80Interrupts, AHeldInterruptIsTakenOnceAnInstructionEnablesIt)
{
	struct enable_case { char const *name; u8 iff2; std::initializer_list<u8> program; int budget; u16 pushed; };
	enable_case const cases[] = {
		// NOP; RETN (to 2000h)
		{ "RETN", 1, { 0x00, 0xed, 0x45 }, 4 + 14 + 1, 0x2000 },
		// EI; NOP; NOP
		{ "EI", 0, { 0xfb, 0x00, 0x00 }, 4 + 4 + 1, 0x1002 },
	};
	for (auto const &c : cases)
	{
		z80_test_host cpu;
		cpu.m_pc.d = 0x1000;
		cpu.m_sp.d = 0x7ffe;
		cpu.load(0x7ffe, { 0x00, 0x20 });
		cpu.load(0x1000, c.program);
		cpu.load(0x0038, { 0x76 });     // HALT
		cpu.m_im = 1;
		cpu.m_iff1 = 0;
		cpu.m_iff2 = c.iff2;
		cpu.m_irq_state = 1;
		cpu.run(c.budget);
		EXPECT_EQ(cpu.events_of({ ev::irq_ack }).size(), 1u) << c.name;
		EXPECT_EQ(cpu.m_pc.w.l, 0x0039) << c.name;
		EXPECT_EQ(cpu.m_iff1, 0) << c.name;
		EXPECT_EQ(cpu.memory[cpu.m_sp.w.l] | (cpu.memory[cpu.m_sp.w.l + 1] << 8), c.pushed) << c.name;
	}
}

TEST(Z80Interrupts, Nsc800RstInputsByPriority)
{
	struct rst_case { u8 a, b, c; u16 handler; };
	rst_case const cases[] = {
		{ 1, 0, 1, 0x003c },
		{ 0, 1, 1, 0x0034 },
		{ 0, 0, 1, 0x002c },
	};
	for (auto const &c : cases)
	{
		z80_test_host cpu;
		cpu.m_nsc800 = true;
		cpu.m_sp.d = 0x8000;
		cpu.m_pc.d = 0x0300;
		cpu.m_iff1 = cpu.m_iff2 = 1;
		cpu.m_irq_state = 1;     // an RST input goes before the maskable interrupt
		cpu.m_nsc800_irq_state[1] = c.a;
		cpu.m_nsc800_irq_state[2] = c.b;
		cpu.m_nsc800_irq_state[3] = c.c;
		u8 const r = cpu.m_r;
		EXPECT_EQ(cpu.run(1), 13 + 4);
		EXPECT_EQ(cpu.m_pc.w.l, c.handler + 1);
		EXPECT_EQ(u8(cpu.m_r - r), 1);           // only the handler's NOP
		EXPECT_TRUE(cpu.events_of({ ev::irq_ack }).empty());
		EXPECT_EQ(cpu.memory[0x7ffe] | (cpu.memory[0x7fff] << 8), 0x0300);
	}
}

TEST(Z80Interrupts, WaitHoldsTheProcessor)
{
	z80_test_host cpu;
	cpu.m_wait_state = 1;
	cpu.m_nmi_pending = 1;
	cpu.run(100);
	EXPECT_EQ(cpu.m_icount, 0);
	EXPECT_TRUE(cpu.events.empty());
	EXPECT_EQ(cpu.m_pc.w.l, 0);
	EXPECT_EQ(cpu.m_nmi_pending, 1);
}

TEST(Z80Prefixes, IllegalIndexPrefixesAreLogged)
{
	struct prefix_case
	{
		char const *name;
		std::initializer_list<u8> bytes;
		std::vector<std::string> log;
		u16 ix, iy, bc;
		u8 r;
	};
	prefix_case const cases[] = {
		{ "DD 21 loads IX silently", { 0xdd, 0x21, 0x34, 0x12 }, { }, 0x1234, 0xffff, 0x0000, 2 },
		{ "DD 01 runs LD BC", { 0xdd, 0x01, 0x34, 0x12 }, { "Z80 ill. opcode $01 $34 ($0101)\n" }, 0xffff, 0xffff, 0x1234, 2 },
		{ "DD DD 21", { 0xdd, 0xdd, 0x21, 0x34, 0x12 }, { "Z80 ill. opcode $dd $21 ($0101)\n" }, 0x1234, 0xffff, 0x0000, 3 },
		{ "DD FD 21: the last prefix wins", { 0xdd, 0xfd, 0x21, 0x34, 0x12 }, { "Z80 ill. opcode $fd $21 ($0101)\n" }, 0xffff, 0x1234, 0x0000, 3 },
		{ "FD DD 21", { 0xfd, 0xdd, 0x21, 0x34, 0x12 }, { "Z80 ill. opcode $dd $21 ($0101)\n" }, 0x1234, 0xffff, 0x0000, 3 },
		{ "DD 64 does nothing", { 0xdd, 0x64 }, { }, 0xffff, 0xffff, 0x0000, 2 },
		{ "ED 77 is undefined", { 0xed, 0x77 }, { "Z80 ill. opcode $ed $77\n" }, 0xffff, 0xffff, 0x0000, 2 },
		{ "DD CB counts two refreshes", { 0xdd, 0xcb, 0x00, 0x46 }, { }, 0xffff, 0xffff, 0x0000, 2 },
	};
	for (auto const &c : cases)
	{
		z80_test_host cpu;
		cpu.load(0x0100, c.bytes);
		cpu.m_pc.d = 0x0100;
		cpu.run(1);
		EXPECT_EQ(cpu.log, c.log) << c.name;
		EXPECT_EQ(cpu.m_ix.w.l, c.ix) << c.name;
		EXPECT_EQ(cpu.m_iy.w.l, c.iy) << c.name;
		EXPECT_EQ(cpu.m_bc.w.l, c.bc) << c.name;
		EXPECT_EQ(cpu.m_r, c.r) << c.name;
	}
}

TEST(Z80Prefixes, IndexedLdirRestartsWithoutThePrefix)
{
	z80_test_host cpu;
	cpu.record = false;
	cpu.load(0x0100, { 0xdd, 0xed, 0xb0 });
	cpu.load(0x2000, { 1, 2, 3 });
	cpu.m_pc.d = 0x0100;
	cpu.m_hl.d = 0x2000;
	cpu.m_de.d = 0x3000;
	cpu.m_bc.d = 3;
	EXPECT_EQ(cpu.run(1), 4 + 21);
	EXPECT_EQ(cpu.m_pc.w.l, 0x0101);     // the ED byte
	EXPECT_EQ(cpu.m_wz.w.l, 0x0102);
	EXPECT_EQ(cpu.log.size(), 1u);
	EXPECT_EQ(cpu.run(1), 21);
	EXPECT_EQ(cpu.run(1), 16);
	EXPECT_EQ(cpu.m_pc.w.l, 0x0103);
	EXPECT_EQ(cpu.log.size(), 1u);
	EXPECT_EQ(cpu.memory[0x3000], 1);
	EXPECT_EQ(cpu.memory[0x3002], 3);
}

TEST(Z80Block, RepeatsAndCounts)
{
	// LDIR from BC = 0 copies the whole 64 KiB
	z80_test_host cpu;
	cpu.record = false;
	cpu.load(0x0000, { 0xed, 0xb0 });
	for (int i = 2; i < 0x10000; ++i)
		cpu.memory[i] = u8(i * 7);
	cpu.m_hl.d = 0x8000;
	cpu.m_de.d = 0x8000;
	cpu.m_bc.d = 0x0000;
	long long total = 0;
	int instructions = 0;
	do
	{
		total += cpu.run(1);
		++instructions;
	} while (cpu.m_pc.w.l == 0);
	EXPECT_EQ(instructions, 65536);
	EXPECT_EQ(total, 65535LL * 21 + 16);
	EXPECT_EQ(cpu.m_bc.w.l, 0);
	EXPECT_FALSE(cpu.m_af.b.l & 0x04);

	// OTIR entered with B = 1 transfers once; the port address carries the
	// decremented B
	z80_test_host out;
	out.load(0x0000, { 0xed, 0xb3 });
	out.m_hl.d = 0x4000;
	out.memory[0x4000] = 0xa5;
	out.m_bc.d = 0x0142;
	EXPECT_EQ(out.run(1), 16);
	EXPECT_EQ(out.events_of({ ev::port_write }), (std::vector<event>{ { ev::port_write, 0x0042, 0xa5, 12 } }));
	EXPECT_EQ(out.m_pc.w.l, 2);

	// INIR reads from the port with the old B
	z80_test_host in;
	in.port_reader = [] (u16) -> u8 { return 0x5a; };
	in.load(0x0000, { 0xed, 0xb2 });
	in.m_hl.d = 0x4000;
	in.m_bc.d = 0x0242;
	EXPECT_EQ(in.run(1), 21);
	EXPECT_EQ(in.events_of({ ev::port_read }).front().address, 0x0242);
	EXPECT_EQ(in.m_pc.w.l, 0);
	EXPECT_EQ(in.memory[0x4000], 0x5a);
}

// A host for the block instruction tests: memory filled with a pattern,
// the program at 1000h, a RET at 38h for the interrupts (mode 1), R with
// its top bit set
namespace {
void start_block_host(z80_test_host &cpu, std::vector<u8> const &program)
{
	for (int i = 0; i < 0x10000; ++i)
		cpu.memory[i] = u8(i * 13 + (i >> 8));
	std::copy(program.begin(), program.end(), cpu.memory.begin() + 0x1000);
	cpu.load(0x0038, { 0xc9 });            // RET, leaving interrupts off
	cpu.m_pc.d = 0x1000;
	cpu.m_sp.d = 0x8000;
	cpu.m_im = 1;
	cpu.m_r = 0x7e;
	cpu.m_r2 = 0x80;
}
} // anonymous namespace

// Block instructions whose rounds nothing sees run them within the
// instruction: T-states, R, flags, WZ, memory and where a slice ends come
// out as on the host that sees every bus cycle, which runs each round as
// its own instruction.  Rounds that meet an interrupt, a handler that calls
// for attention or a write over the instruction itself end as they would.
TEST(Z80Block, RoundsWithinTheInstructionHaveTheSameOutcome)
{
	struct scenario
	{
		char const *name;
		std::vector<u8> program;             // at 0x1000, then INC A; JR back
		u16 hl, de, bc;
		u8 a;
		bool irq;                            // IRQ asserted, IM 1 (the program enables it)
		bool port_irq;                       // the 5th port access asserts IRQ
		std::vector<int> budgets;
		u32 block_at = 0x1000;               // where the block instruction is
	};
	std::vector<int> const budgets = { 1, 20, 21, 22, 37, 100, 1000, 4000, 9000 };
	std::vector<scenario> const scenarios = {
		{ "LDIR of 300 bytes", { 0xed, 0xb0, 0x3c, 0x18, 0xfd }, 0x4000, 0x6000, 300, 0x11, false, false, budgets },
		{ "LDDR", { 0xed, 0xb8, 0x3c, 0x18, 0xfd }, 0x40ff, 0x60ff, 200, 0x80, false, false, budgets },
		{ "LDIR filling forward", { 0xed, 0xb0, 0x3c, 0x18, 0xfd }, 0x4000, 0x4001, 400, 0x00, false, false, budgets },
		{ "LDIR across the top of memory", { 0xed, 0xb0, 0x3c, 0x18, 0xfd }, 0xff80, 0xffc0, 0x100, 0x00, false, false, budgets },
		{ "LDIR over its own opcode", { 0xed, 0xb0, 0x3c, 0x18, 0xfd }, 0x4000, 0x0ff0, 0x40, 0x00, false, false, budgets },
		{ "LDIR with BC = 1", { 0xed, 0xb0, 0x3c, 0x18, 0xfd }, 0x4000, 0x6000, 1, 0x00, false, false, { 1, 100 } },
		{ "CPIR finding its byte", { 0xed, 0xb1, 0x3c, 0x18, 0xfd }, 0x4000, 0x0000, 500, 0x37, false, false, budgets },
		{ "CPIR running out", { 0xed, 0xb1, 0x3c, 0x18, 0xfd }, 0x4000, 0x0000, 150, 0xfe, false, false, budgets },
		{ "CPDR", { 0xed, 0xb9, 0x3c, 0x18, 0xfd }, 0x41ff, 0x0000, 0x180, 0x01, false, false, budgets },
		{ "LDIR with an interrupt due", { 0xfb, 0xed, 0xb0, 0x3c, 0x18, 0xfd }, 0x4000, 0x6000, 100, 0x00, true, false, budgets, 0x1001 },
		{ "OTIR", { 0xed, 0xb3, 0x3c, 0x18, 0xfd }, 0x4000, 0x0000, 0x0042, 0x00, false, false, budgets },
		{ "OTDR", { 0xed, 0xbb, 0x3c, 0x18, 0xfd }, 0x40ff, 0x0000, 0x8010, 0x00, false, false, budgets },
		{ "INIR", { 0xed, 0xb2, 0x3c, 0x18, 0xfd }, 0x5000, 0x0000, 0x0020, 0x00, false, false, budgets },
		{ "INDR", { 0xed, 0xba, 0x3c, 0x18, 0xfd }, 0x50ff, 0x0000, 0x0020, 0x00, false, false, budgets },
		{ "INIR over its own opcode", { 0xed, 0xb2, 0x3c, 0x18, 0xfd }, 0x0ff8, 0x0000, 0x1040, 0x00, false, false, budgets },
		{ "OTIR whose port asserts IRQ", { 0xfb, 0xed, 0xb3, 0x3c, 0x18, 0xfd }, 0x4000, 0x0000, 0x3042, 0x00, true, true, budgets, 0x1001 },
	};
	for (scenario const &sc : scenarios)
	{
		SCOPED_TRACE(sc.name);
		seen_and_unseen pair;
		// the port accesses each host made, with the T-state of each and
		// where its instruction began (a device catches up to that)
		std::array<std::vector<std::tuple<u16, int, int>>, 2> accesses;
		int host = 0;
		for (z80_test_host *cpu : { &pair.seen, &pair.unseen })
		{
			start_block_host(*cpu, sc.program);
			cpu->memory[0x4000 + 0x123] = 0x37;
			cpu->memory[0x4000 + 0x77] = 0x01;
			cpu->m_hl.d = sc.hl;
			cpu->m_de.d = sc.de;
			cpu->m_bc.d = sc.bc;
			cpu->m_af.b.h = sc.a;
			cpu->m_af.b.l = 0xc5;
			cpu->m_irq_state = sc.irq && !sc.port_irq;
			auto &seen_ports = accesses[host++];
			cpu->port_reader = [cpu, &seen_ports] (u16 port) {
				seen_ports.emplace_back(port, cpu->m_icount, cpu->m_start_icount);
				return u8(port * 7 + seen_ports.size());
			};
			cpu->port_writer = [cpu, &seen_ports, port_irq = sc.port_irq] (u16 port, u8) {
				seen_ports.emplace_back(port, cpu->m_icount, cpu->m_start_icount);
				if (port_irq && seen_ports.size() == 5)
				{
					cpu->m_irq_state = 1;
					cpu->call_attention();
				}
			};
		}
		for (int const budget : sc.budgets)
		{
			pair.run_both(budget);
			// a slice that ends in the block instruction ends with its round
			if (pair.seen.m_prvpc.d == sc.block_at)
			{
				EXPECT_EQ(pair.seen.m_start_icount, pair.unseen.m_start_icount) << "budget " << budget;
			}
		}
		EXPECT_EQ(accesses[0], accesses[1]);
	}

	// by hand: LDIR of 100 bytes takes 99 rounds of 21 T-states and one of
	// 16, R counts two fetches a round; the rounds were not fetched
	z80_test_host cpu;
	cpu.record = false;
	cpu.record_cycles = false;
	cpu.load(0x1000, { 0xed, 0xb0, 0x76 });
	for (int i = 0; i < 100; ++i)
		cpu.memory[0x4000 + i] = u8(i + 1);
	cpu.m_pc.d = 0x1000;
	cpu.m_hl.d = 0x4000;
	cpu.m_de.d = 0x6000;
	cpu.m_bc.d = 100;
	cpu.m_r = 0;
	EXPECT_EQ(99 * 21 + 16, cpu.run(99 * 21 + 16));
	EXPECT_EQ(0x1002u, cpu.m_pc.d);
	EXPECT_EQ(0, cpu.m_bc.w.l);
	EXPECT_EQ(0x6064u, cpu.m_de.d);
	EXPECT_EQ(200, cpu.m_r);
	EXPECT_EQ(0x1001u, cpu.m_wz.d);
	EXPECT_EQ(100, cpu.memory[0x6063]);
	EXPECT_EQ(0, cpu.memory[0x6064]);
	EXPECT_GT(10, cpu.opcode_reads);
}

// OTIR and OTDR whose port takes runs of bytes, and INIR and INDR whose
// port gives them: after any budget the T-states, registers, R, WZ and
// flags, memory, and every byte with the port it came through, are those of
// the rounds made one by one, whether the port takes whole runs, part of
// each or none, or takes a run only right after a byte that came alone (as
// a video chip whose picture is drawn must first run its lines due), and
// for instructions of few rounds made again and again
TEST(Z80Block, PortRunsHaveTheSameOutcome)
{
	struct scenario
	{
		char const *name;
		std::vector<u8> program;             // at 0x1000, then INC A; JR back
		u16 hl, bc;
		u32 takes;                           // the most bytes the port takes of a run
		bool irq;                            // IRQ asserted, IM 1 (the program enables it)
		u32 block_at = 0x1000;
		bool after_a_lone_byte = false;      // a run only right after a byte that came alone
		bool runs_asked = true;              // the rounds are few enough for a run to be asked
	};
	// LD HL,4000h (INIR: 5000h); LD B,n; the instruction; JR back to the LD HL
	auto const again_and_again = [] (u8 op, u8 rounds) {
		return std::vector<u8>{ 0x21, 0x00, u8((op == 0xb2) ? 0x50 : 0x40), 0x06, rounds, 0xed, op, 0x18, 0xf7 };
	};
	std::vector<scenario> const scenarios = {
		{ "OTIR, whole runs", { 0xed, 0xb3, 0x3c, 0x18, 0xfd }, 0x4000, 0x4298, 0x10000, false },
		{ "OTIR of 256 bytes", { 0xed, 0xb3, 0x3c, 0x18, 0xfd }, 0x4000, 0x0098, 0x10000, false },
		{ "OTDR, whole runs", { 0xed, 0xbb, 0x3c, 0x18, 0xfd }, 0x40ff, 0x8010, 0x10000, false },
		{ "OTIR, seven bytes of a run", { 0xed, 0xb3, 0x3c, 0x18, 0xfd }, 0x4000, 0xc198, 7, false },
		{ "OTDR, two bytes of a run", { 0xed, 0xbb, 0x3c, 0x18, 0xfd }, 0x40ff, 0x9010, 2, false },
		{ "OTIR, one byte of a run", { 0xed, 0xb3, 0x3c, 0x18, 0xfd }, 0x4000, 0x3098, 1, false },
		{ "OTIR, no run taken", { 0xed, 0xb3, 0x3c, 0x18, 0xfd }, 0x4000, 0x5098, 0, false },
		{ "OTIR across the top of memory", { 0xed, 0xb3, 0x3c, 0x18, 0xfd }, 0xffd0, 0x8098, 0x10000, false },
		{ "OTDR across the bottom of memory", { 0xed, 0xbb, 0x3c, 0x18, 0xfd }, 0x0020, 0x8098, 0x10000, false },
		{ "OTIR with an interrupt due", { 0xfb, 0xed, 0xb3, 0x3c, 0x18, 0xfd }, 0x4000, 0x6098, 0x10000, true, 0x1001 },
		{ "INIR, whole runs", { 0xed, 0xb2, 0x3c, 0x18, 0xfd }, 0x5000, 0x4298, 0x10000, false },
		{ "INDR, whole runs", { 0xed, 0xba, 0x3c, 0x18, 0xfd }, 0x50ff, 0x8010, 0x10000, false },
		{ "INIR, three bytes of a run", { 0xed, 0xb2, 0x3c, 0x18, 0xfd }, 0x5000, 0xc198, 3, false },
		{ "INIR, no run given", { 0xed, 0xb2, 0x3c, 0x18, 0xfd }, 0x5000, 0x5098, 0, false },
		{ "INIR up to its own opcode", { 0xed, 0xb2, 0x3c, 0x18, 0xfd }, 0x0fc0, 0x8098, 0x10000, false },
		{ "INDR down to its own opcode", { 0xed, 0xba, 0x3c, 0x18, 0xfd }, 0x1040, 0x8098, 0x10000, false },
		{ "INIR across the top of memory", { 0xed, 0xb2, 0x3c, 0x18, 0xfd }, 0xffd0, 0x8098, 0x10000, false },
		{ "OTIR, runs only after a lone byte", { 0xed, 0xb3, 0x3c, 0x18, 0xfd }, 0x4000, 0xc198, 0x10000, false, 0x1000, true },
		{ "INIR, runs only after a lone byte", { 0xed, 0xb2, 0x3c, 0x18, 0xfd }, 0x5000, 0xc198, 0x10000, false, 0x1000, true },
		{ "OTIR of three bytes again and again", again_and_again(0xb3, 3), 0, 0x0098, 0x10000, false, 0x1005 },
		{ "OTIR of three bytes again and again, runs only after a lone byte", again_and_again(0xb3, 3), 0, 0x0098, 0x10000, false, 0x1005, true },
		{ "OTIR of three bytes again and again, no run taken", again_and_again(0xb3, 3), 0, 0x0098, 0, false, 0x1005 },
		{ "INIR of three bytes again and again, runs only after a lone byte", again_and_again(0xb2, 3), 0, 0x0098, 0x10000, false, 0x1005, true },
		{ "OTIR of two bytes again and again", again_and_again(0xb3, 2), 0, 0x0098, 0x10000, false, 0x1005, false, false },
		{ "INIR of two bytes again and again", again_and_again(0xb2, 2), 0, 0x0098, 0x10000, false, 0x1005, false, false },
	};
	std::vector<int> const budgets = { 1, 20, 21, 22, 37, 100, 1000, 4000, 9000 };
	for (scenario const &sc : scenarios)
	{
		SCOPED_TRACE(sc.name);
		seen_and_unseen pair;
		// every byte sent and the port it reached, on each host
		std::array<std::vector<std::pair<u16, u8>>, 2> sent;
		u32 in_runs = 0;
		int host = 0;
		for (z80_test_host *cpu : { &pair.seen, &pair.unseen })
		{
			start_block_host(*cpu, sc.program);
			cpu->m_hl.d = sc.hl;
			cpu->m_bc.d = sc.bc;
			cpu->m_af.d = 0x00c5;
			cpu->m_irq_state = sc.irq;
			auto *const bytes = &sent[host++];
			cpu->port_writer = [bytes] (u16 port, u8 data) { bytes->emplace_back(port, data); };
			// the n-th byte read through a port
			cpu->port_reader = [bytes] (u16 port) { u8 const data = u8(port * 7 + bytes->size() * 3); bytes->emplace_back(port, data); return data; };
		}
		// a byte that came alone through the port since the last run
		bool lone = false;
		pair.unseen.port_writer = [was = pair.unseen.port_writer, &lone] (u16 port, u8 data) { was(port, data); lone = true; };
		pair.unseen.port_reader = [was = pair.unseen.port_reader, &lone] (u16 port) { lone = true; return was(port); };
		auto const taken_of = [&lone, takes = sc.takes, after = sc.after_a_lone_byte] (u32 count) {
			if (after && !lone)
				return u32(0);
			lone = false;
			return std::min(count, takes);
		};
		pair.unseen.port_run = [bytes = &sent[1], &in_runs, &taken_of] (u16 port, u8 const *data, int step, u32 count) {
			u32 const taken = taken_of(count);
			for (u32 i = 0; i < taken; ++i)
				bytes->emplace_back(u16(port - 0x100 * i), data[std::ptrdiff_t(step) * i]);
			in_runs += taken;
			return taken;
		};
		// each round's port is BC before B counts down
		pair.unseen.port_read_run = [bytes = &sent[1], &in_runs, &taken_of] (u16 port, u8 *data, int step, u32 count) {
			u32 const taken = taken_of(count);
			for (u32 i = 0; i < taken; ++i)
			{
				u16 const at = u16(port - 0x100 * i);
				u8 const byte = u8(at * 7 + bytes->size() * 3);
				data[std::ptrdiff_t(step) * i] = byte;
				bytes->emplace_back(at, byte);
			}
			in_runs += taken;
			return taken;
		};
		for (int const budget : budgets)
		{
			pair.run_both(budget);
			if (pair.seen.m_prvpc.d == sc.block_at)
			{
				EXPECT_EQ(pair.seen.m_start_icount, pair.unseen.m_start_icount) << "budget " << budget;
			}
		}
		EXPECT_EQ(sent[0], sent[1]);
		// a port that takes whole runs has most bytes in runs; two rounds
		// are made one by one without asking
		if (sc.takes == 0 || !sc.runs_asked)
		{
			EXPECT_EQ(0u, in_runs);
		}
		else
		{
			EXPECT_LT((sc.takes > 0xff) ? sent[1].size() / 2 : 0, in_runs);
		}
	}

	// by hand: OTIR of 100 bytes, 99 rounds of 21 T-states and one of 16,
	// in one slice or in a slice of ten rounds and one of the rest: each
	// slice's rounds are one run, the first round with them (the port of a
	// round is BC after B counts down); R counts two fetches a round
	struct slices
	{
		char const *name;
		std::vector<int> budgets;
		std::vector<u32> runs;       // each run's first port and its count
	};
	for (slices const &sl : { slices{ "one slice", { 99 * 21 + 16 }, { 0x6398'0064 } },
			slices{ "two slices", { 10 * 21, 89 * 21 + 16 }, { 0x6398'000a, 0x5998'005a } } })
	{
		SCOPED_TRACE(sl.name);
		z80_test_host cpu;
		cpu.record = false;
		cpu.record_cycles = false;
		cpu.load(0x1000, { 0xed, 0xb3, 0x76 });
		cpu.m_pc.d = 0x1000;
		cpu.m_hl.d = 0x4000;
		cpu.m_bc.d = 0x6498;
		cpu.m_r = 0;
		std::vector<u32> runs;
		cpu.port_run = [&runs] (u16 port, u8 const *, int, u32 count) { runs.push_back((u32(port) << 16) | count); return count; };
		for (int const budget : sl.budgets)
			EXPECT_EQ(budget, cpu.run(budget));
		EXPECT_EQ(sl.runs, runs);
		EXPECT_EQ(0x1002u, cpu.m_pc.d);
		EXPECT_EQ(0x0098u, cpu.m_bc.d);
		EXPECT_EQ(0x4064u, cpu.m_hl.d);
		EXPECT_EQ(200, cpu.m_r);
	}
}

// OTIR begun again at each slice, at a port whose handler declines every
// run that begins with the instruction's first round (as a video chip whose
// picture is drawn must first run its lines due) and takes the run after
// that round: the first round's run is tried at the first two such
// instructions, then passed over for 5, 10, 20, 40, 80 and then 160 at a
// time; once the handler takes it again, it is tried again after the
// instructions being passed over, and a decline alone after that passes
// nothing over
TEST(Z80Block, PortRunTriesPassedOverWhileThePortDeclinesThem)
{
	z80_test_host cpu;
	cpu.record = false;
	cpu.record_cycles = false;
	// LD B,0; OTIR; JR back to the LD
	cpu.load(0x1000, { 0x06, 0x00, 0xed, 0xb3, 0x18, 0xfa });
	cpu.m_pc.d = 0x1000;
	cpu.m_hl.d = 0x4000;
	cpu.m_bc.d = 0x0098;
	enum class port { DECLINES_TRIES, TAKES, DECLINES_ONE_TRY };
	port mode = port::DECLINES_TRIES;
	// since the slice began: a byte came alone, a run was declined, a byte
	// came first in a run
	bool lone = false, declined = false, began_in_a_run = false, any = false;
	cpu.port_writer = [&] (u16, u8) { lone = true; any = true; };
	cpu.port_run = [&] (u16, u8 const *, int, u32 count) {
		bool const take = mode == port::TAKES || lone || (mode == port::DECLINES_ONE_TRY && declined);
		if (!take)
		{
			declined = true;
			return u32(0);
		}
		if (!any)
			began_in_a_run = true;
		any = true;
		lone = false;
		return count;
	};
	// the slices of ten rounds that begin inside the OTIR with three rounds
	// or more to go, counted from 1; what the first round of each did
	std::vector<int> tried;                  // declined (DECLINES_TRIES)
	std::vector<int> alone;                  // came alone (TAKES, DECLINES_ONE_TRY)
	int counted = 0;
	while (counted < 720)
	{
		bool const inside = cpu.m_pc.w.l == 0x1002 && cpu.m_bc.b.h >= 3;
		if (inside)
		{
			++counted;
			mode = (counted <= 500) ? port::DECLINES_TRIES : (counted == 701) ? port::DECLINES_ONE_TRY : port::TAKES;
		}
		lone = declined = began_in_a_run = any = false;
		cpu.run(10 * 21);
		if (!inside)
			continue;
		if (mode == port::DECLINES_TRIES && declined)
			tried.push_back(counted);
		if (mode != port::DECLINES_TRIES && !began_in_a_run)
			alone.push_back(counted);
		if (mode == port::DECLINES_ONE_TRY)
		{
			EXPECT_TRUE(declined);
		}
	}
	EXPECT_EQ((std::vector<int>{ 1, 2, 8, 19, 40, 81, 162, 323, 484 }), tried);
	// passed over up to 644 (160 after the decline at 484); the one decline
	// at 701 makes its first round alone and passes nothing over
	std::vector<int> expected_alone;
	for (int n = 501; n <= 644; ++n)
		expected_alone.push_back(n);
	expected_alone.push_back(701);
	EXPECT_EQ(expected_alone, alone);
}

TEST(Z80Registers, RefreshRegisterKeepsItsWrittenTopBit)
{
	z80_test_host cpu;
	cpu.record = false;
	cpu.m_af.b.h = 0xff;
	cpu.load(0x0000, { 0xed, 0x4f });    // LD R,A
	cpu.run(1);
	EXPECT_EQ(cpu.m_r, 0xff);
	EXPECT_EQ(cpu.m_r2, 0x80);
	// 0x81 more fetches wrap bits 0-6 but leave bit 7 as written
	cpu.run(0x81 * 4 - 1);
	EXPECT_EQ((cpu.m_r & 0x7f) | (cpu.m_r2 & 0x80), 0x80);
	cpu.load(0x0000 + 2 + 0x81, { 0xed, 0x5f });   // LD A,R
	cpu.run(1);
	EXPECT_EQ(cpu.m_af.b.h, 0x82);
	EXPECT_EQ(cpu.m_after_ldair, 1);
}

TEST(Z80Registers, RetiNotifiesTheChainInEveryEncoding)
{
	for (u8 op : { 0x4d, 0x5d, 0x6d, 0x7d })
	{
		z80_test_host cpu;
		cpu.m_sp.d = 0x8000;
		cpu.load(0x8000, { 0x34, 0x12 });
		cpu.m_iff2 = 1;
		cpu.load(0x0000, { 0xed, op });
		EXPECT_EQ(cpu.run(1), 14);
		EXPECT_EQ(cpu.m_pc.w.l, 0x1234);
		EXPECT_EQ(cpu.m_iff1, 1);
		EXPECT_EQ(cpu.events_of({ ev::reti }).size(), 1u);
	}
}
