// The block port instructions (INIR, INDR, OTIR, OTDR) of the Z80 device
// over the memory system, against the same program on a machine that must
// make every round as an instruction of its own: there a read tap over the
// instruction's two bytes takes its fetches through the handlers.  Both
// machines run the same slices; every port access must come at the same
// T-state with the same registers, and after each slice the registers,
// flags and memory must agree, whatever the port's handler does meanwhile
// (call for an interrupt, change the memory map, write over the
// instruction or the bytes still to be sent).

#include "devices/cpu/z80/z80_test_compare.h"
#include "devices/cpu/z80/z80_test_system.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// what a device on the bus sees of the processor during an access
struct processor_view : z80_test::probe_device
{
	using z80_engine<z80_device>::m_icount;
	using z80_engine<z80_device>::m_start_icount;
	using z80_device::apply_input_line;
	using z80_device::counter_moved;
};

int icount_of(z80_test::probe_device &cpu) { return cpu.*(&processor_view::m_icount); }
int start_icount_of(z80_test::probe_device &cpu) { return cpu.*(&processor_view::m_start_icount); }
void assert_irq(z80_test::probe_device &cpu) { (cpu.*(&processor_view::apply_input_line))(INPUT_LINE_IRQ0, ASSERT_LINE); }
// what the scheduler does to the counters when it cuts the slice short
void cut_slice(z80_test::probe_device &cpu)
{
	int const remaining = icount_of(cpu);
	cpu.*(&processor_view::m_icount) -= remaining;
	cpu.*(&processor_view::m_start_icount) -= remaining;
	(cpu.*(&processor_view::counter_moved))(remaining);
}

// one port access as the port's handler saw it
struct access
{
	u16 port;
	u8 data;
	int icount;     // T-states left in the slice
	int start;      // the count where the instruction began
	u16 pc, hl;

	bool operator==(access const &) const = default;
};

std::ostream &operator<<(std::ostream &out, access const &a)
{
	return out << "port " << a.port << " data " << int(a.data) << " icount " << a.icount << " start " << a.start
			<< " pc " << a.pc << " hl " << a.hl;
}

constexpr u16 PROGRAM = 0x1000;
constexpr u16 BLOCK_AT = PROGRAM + 1;   // after EI
constexpr u8 INI = 0xa2, OUTI = 0xa3;

struct scenario
{
	char const *name;
	u8 op;                       // the opcode after ED
	u16 hl, bc;
	// at the port's n-th access (counted from 1; 0 never) its handler
	int irq_at = 0;              // asserts IRQ
	int remap_at = 0;            // puts other RAM over the 4 KiB piece at remap
	u16 remap = 0;
	int patch_at = 0;            // turns the instruction into OUTI or INI
	int poke_at = 0;             // writes the byte the next round sends or overwrites
	u16 write_tap = 0;           // a write tap over this 4 KiB piece from the start (0 none)
	int cut_at = 0;              // cuts the slice short
};

// a machine running the block instruction in a loop: EI; ED op; INC A;
// JR back to the block instruction, with RET at 38h (interrupts stay off
// after one is taken)
struct block_machine
{
	explicit block_machine(scenario const &sc, bool one_by_one) :
		other(0x1000)
	{
		address_space &space = m.program();
		for (int i = 0; i < 0x10000; ++i)
			space.write_8(offs_t(i), u8(i * 13 + (i >> 8)));
		u8 const program[] = { 0xfb, 0xed, sc.op, 0x3c, 0x18, 0xfb };
		for (unsigned i = 0; i < sizeof(program); ++i)
			space.write_8(PROGRAM + i, program[i]);
		space.write_8(0x0038, 0xc9);
		for (std::size_t i = 0; i < other.size(); ++i)
			other[i] = u8(0xa0 ^ (i * 5));
		z80_test::probe_device &cpu = m.cpu;
		cpu.m_pc.d = PROGRAM;
		cpu.m_sp.d = 0x8000;
		cpu.m_im = 1;
		cpu.m_r = 0x7e;
		cpu.m_r2 = 0x80;
		cpu.m_hl.d = sc.hl;
		cpu.m_bc.d = sc.bc;
		cpu.m_af.d = 0x00c5;
		if (one_by_one)
			instruction_tap = space.install_read_tap(BLOCK_AT, BLOCK_AT + 1, 0, "fetches", tap_function<u8>([this] (offs_t, u8 &, u8) { ++fetches; }));
		if (sc.write_tap)
			target_tap = space.install_write_tap(sc.write_tap, sc.write_tap + 0xfff, 0, "stores", tap_function<u8>([this] (offs_t, u8 &, u8) { ++stores; }));
		auto const seen = [this, &sc] (u16 port, u8 data) {
			z80_test::probe_device &cpu = m.cpu;
			accesses.push_back({ port, data, icount_of(cpu), start_icount_of(cpu), cpu.m_pc.w.l, cpu.m_hl.w.l });
			int const n = int(accesses.size());
			address_space &space = m.program();
			if (n == sc.irq_at)
				assert_irq(cpu);
			if (n == sc.remap_at)
				space.install_ram(sc.remap, sc.remap + 0xfff, other.data());
			if (n == sc.patch_at)
				space.write_8(BLOCK_AT + 1, (sc.op & 0x01) ? OUTI : INI);
			if (n == sc.cut_at)
				cut_slice(cpu);
			if (n == sc.poke_at)
				space.write_8(u16(cpu.m_hl.w.l + ((sc.op & 0x08) ? -1 : 1)), 0x99);
		};
		m.port_writer = seen;
		m.port_reader = [seen] (u16 port) { u8 const data = u8(port * 7 + (port >> 8)); seen(port, data); return data; };
	}

	z80_test::machine m;
	std::vector<u8> other;               // the RAM a remap puts in
	std::vector<access> accesses;
	memory_passthrough_handler instruction_tap;
	memory_passthrough_handler target_tap;
	int fetches = 0;
	int stores = 0;
};

// both machines' registers after a slice
void expect_same_state(block_machine &fast, block_machine &slow, int budget)
{
	z80_test::probe_device &a = fast.m.cpu;
	z80_test::probe_device &b = slow.m.cpu;
	z80_test::expect_same_registers(a, b, budget);
	EXPECT_EQ(start_icount_of(a), start_icount_of(b)) << "budget " << budget;
}

} // anonymous namespace

TEST(Z80BlockDevice, RoundsOverPlainMemoryMatchRoundsMadeOneByOne)
{
	scenario const scenarios[] = {
		{ "OTIR of 256 bytes in one piece", 0xb3, 0x4000, 0x0042 },
		{ "OTIR of part of a block", 0xb3, 0x4010, 0x3042 },
		{ "OTIR across two 4 KiB pieces", 0xb3, 0x4f80, 0x0042 },
		{ "OTDR across two 4 KiB pieces", 0xbb, 0x5040, 0x0042 },
		{ "OTIR across the top of memory", 0xb3, 0xffc0, 0x0042 },
		{ "OTDR across the bottom of memory", 0xbb, 0x0020, 0x0042 },
		{ "INIR across two 4 KiB pieces", 0xb2, 0x5f80, 0x0042 },
		{ "INDR across two 4 KiB pieces", 0xba, 0x6040, 0x0042 },
		{ "INIR across the top of memory", 0xb2, 0xffc0, 0x0042 },
		{ "INDR across the bottom of memory", 0xba, 0x0020, 0x0042 },
		{ "INIR up to its own opcode", 0xb2, BLOCK_AT - 0x40, 0x8042 },
		{ "INDR down to its own opcode", 0xba, BLOCK_AT + 0x41, 0x8042 },
		{ "INIR into a piece with a write tap", 0xb2, 0x6fc0, 0x8042, 0, 0, 0, 0, 0, 0x7000 },
		{ "OTIR whose port asserts IRQ", 0xb3, 0x4000, 0x0042, 40 },
		{ "INIR whose port asserts IRQ", 0xb2, 0x5000, 0x0042, 45 },
		{ "OTIR whose port changes the memory it sends from", 0xb3, 0x4000, 0x0042, 0, 40, 0x4000 },
		{ "INIR whose port changes the memory it stores to", 0xb2, 0x5000, 0x0042, 0, 40, 0x5000 },
		{ "OTIR whose port changes memory elsewhere", 0xb3, 0x4000, 0x0042, 0, 40, 0xa000 },
		{ "OTIR whose port turns it into OUTI", 0xb3, 0x4000, 0x0042, 0, 0, 0, 45 },
		{ "INDR whose port turns it into INI", 0xba, 0x50ff, 0x0042, 0, 0, 0, 45 },
		{ "OTIR whose port writes the next byte", 0xb3, 0x4000, 0x0042, 0, 0, 0, 0, 50 },
		{ "OTDR whose port writes the next byte", 0xbb, 0x40ff, 0x0042, 0, 0, 0, 0, 50 },
		{ "OTIR whose port cuts the slice short", 0xb3, 0x4000, 0x0042, 0, 0, 0, 0, 0, 0, 70 },
		{ "INIR whose port cuts the slice short", 0xb2, 0x5000, 0x0042, 0, 0, 0, 0, 0, 0, 70 },
	};
	int const budgets[] = { 1, 20, 21, 22, 37, 100, 1000, 4000, 9000, 20000 };
	for (scenario const &sc : scenarios)
	{
		SCOPED_TRACE(sc.name);
		auto const fast = std::make_unique<block_machine>(sc, false);
		auto const slow = std::make_unique<block_machine>(sc, true);
		for (int const budget : budgets)
		{
			EXPECT_EQ(fast->m.cpu.run(budget), slow->m.cpu.run(budget)) << "budget " << budget;
			expect_same_state(*fast, *slow, budget);
		}
		EXPECT_EQ(fast->accesses, slow->accesses);
		EXPECT_EQ(fast->stores, slow->stores);
		EXPECT_EQ(fast->other, slow->other);
		for (offs_t address = 0; address < 0x10000; ++address)
			if (fast->m.program().read_8(address) != slow->m.program().read_8(address))
			{
				ADD_FAILURE() << "memory differs at " << address;
				break;
			}
		// the machine with the tap fetched each round of the instruction
		EXPECT_LT(0, slow->fetches);
	}
}
