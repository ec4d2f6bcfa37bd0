// Tests of the Z80 and NSC800 devices: start and reset state, debugger
// state entries, input lines, address spaces and a program run through the
// memory system.

#include "cpu/z80/z80.h"
#include "debugger/debugcpu.h"

#include "runtime/driver.h"
#include "emucore.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "memory/addrmap.h"
#include "media/romentry.h"
#include "runtime/save.h"

#include "emu/machine_builder.h"
#include "emu/runtime/state_patch.h"
#include "z80_test_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// a Z80 whose timeslice a test can run directly
class z80_probe : public z80_device
{
public:
	z80_probe(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	int run(int budget)
	{
		m_icount = budget;
		run_cycles();
		return budget - m_icount;
	}
	void line(int linenum, int state) { apply_input_line(linenum, state); }
	using z80_device::input_line_count;
	using z80_engine<z80_device>::m_pc;
	using z80_engine<z80_device>::m_af;
	using z80_engine<z80_device>::m_bc;
	using z80_engine<z80_device>::m_de;
	using z80_engine<z80_device>::m_hl;
	using z80_engine<z80_device>::m_ix;
	using z80_engine<z80_device>::m_iy;
	using z80_engine<z80_device>::m_sp;
	using z80_engine<z80_device>::m_wz;
	using z80_engine<z80_device>::m_r;
	using z80_engine<z80_device>::m_r2;
	using z80_engine<z80_device>::m_im;
	using z80_engine<z80_device>::m_iff1;
	using z80_engine<z80_device>::m_iff2;
	using z80_engine<z80_device>::m_nmi_pending;
	using z80_engine<z80_device>::m_irq_state;
	using z80_engine<z80_device>::m_prvpc;
	using z80_engine<z80_device>::m_halt;
	using z80_engine<z80_device>::m_after_ei;
};

// a daisy-chained peripheral whose interrupt state the test sets
class chained_peripheral : public device_t, public device_z80daisy_interface
{
public:
	chained_peripheral(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	void on_start() override { }

	int interrupt_state() override { return state; }
	int acknowledge_interrupt() override { ++acknowledged; state = Z80_DAISY_IEO; return 0x10; }
	void return_from_interrupt() override { ++retis; state = 0; }

	int state = 0;
	int acknowledged = 0;
	int retis = 0;
};

class z80_test_state : public driver_device
{
public:
	z80_test_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	std::vector<std::string> rom_search_paths() const override { return std::vector<std::string>(); }

	static void configure(machine_config &config, device_t &owner);
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(Z80_TEST_STATE, z80_test_state, "z80test", "Z80 test system")
DEFINE_DEVICE_TYPE(Z80_PROBE, z80_probe, "z80probe", "Z80 probe")
DEFINE_DEVICE_TYPE(Z80_CHAINED, chained_peripheral, "z80chained", "Z80 chained peripheral")

namespace {

z80_probe::z80_probe(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	z80_device(mconfig, Z80_PROBE, tag, owner, clock)
{
}

chained_peripheral::chained_peripheral(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	device_t(mconfig, Z80_CHAINED, tag, owner, clock),
	device_z80daisy_interface(mconfig, *this)
{
}

z80_test_state::z80_test_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	driver_device(mconfig, Z80_TEST_STATE, tag)
{
}

void z80_test_state::configure(machine_config &config, device_t &owner)
{
	config.set_current_device(&owner);
	auto &cpu = *static_cast<z80_probe *>(config.add_device_by_type("maincpu", Z80_PROBE, 3'579'545));
	cpu.set_address_map(AS_PROGRAM, address_map_delegate([] (address_map &map) { map(0x0000, 0xffff).ram(); }, "program"));
	cpu.set_address_map(AS_IO, address_map_delegate([] (address_map &map) { map(0x0000, 0xffff).ram(); }, "io"));
	static z80_daisy_config const chain[] = { { "^periph" }, { nullptr } };
	cpu.set_chain_config(chain);
	config.add_device_by_type("periph", Z80_CHAINED, 0);
	config.add_device_by_type("nsc", NSC800, 2'000'000);
	// opcodes from a space of their own, operands from the program space
	auto &split = *static_cast<z80_probe *>(config.add_device_by_type("splitcpu", Z80_PROBE, 3'579'545));
	split.set_address_map(AS_PROGRAM, address_map_delegate([] (address_map &map) { map(0x0000, 0xffff).ram(); }, "program"));
	split.set_address_map(AS_OPCODES, address_map_delegate([] (address_map &map) { map(0x0000, 0xffff).ram(); }, "opcodes"));
	split.set_address_map(AS_IO, address_map_delegate([] (address_map &map) { map(0x0000, 0xffff).ram(); }, "io"));
}

inline compact_rom_entry const no_roms[] = {
	{ nullptr, nullptr, 0, 0, 2 }
};

game_driver const driver_z80test{
	Z80_TEST_STATE, "0", "2026", "VORN", &z80_test_state::configure, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "z80test" };

class Z80DeviceTest : public ::testing::Test
{
protected:
	Z80DeviceTest() :
		options(emu_options::general_options_only),
		config(driver_z80test, vorn_test::unthrottled(options)),
		machine_owner(vorn_test::machine_builder(config).log([this] (char const *text) { log.emplace_back(text); }).start()),
		machine(*machine_owner)
	{
		cpu.device_t::reset_with_children();
	}

	// the log comes first: the machine logs while it starts
	std::vector<std::string> log;
	emu_options options;
	machine_config config;
	std::unique_ptr<running_machine> machine_owner;
	running_machine &machine;
	z80_probe &cpu = *config.root_device().subdevice<z80_probe>("maincpu");
};

} // anonymous namespace


TEST_F(Z80DeviceTest, StartAndResetState)
{
	EXPECT_EQ(cpu.m_af.w.l, 0x0040);
	EXPECT_EQ(cpu.m_ix.w.l, 0xffff);
	EXPECT_EQ(cpu.m_iy.w.l, 0xffff);
	EXPECT_EQ(cpu.m_pc.w.l, 0);
	EXPECT_EQ(cpu.m_sp.w.l, 0);
	EXPECT_EQ(cpu.m_im, 0);
	EXPECT_EQ(cpu.state_string(STATE_GENFLAGS), ".Z......");

	// reset keeps the interrupt mode and the stack pointer
	cpu.m_im = 2;
	cpu.m_sp.d = 0x1234;
	cpu.m_pc.d = 0x4000;
	cpu.m_iff1 = cpu.m_iff2 = 1;
	cpu.device_t::reset_with_children();
	EXPECT_EQ(cpu.m_im, 2);
	EXPECT_EQ(cpu.m_sp.w.l, 0x1234);
	EXPECT_EQ(cpu.m_pc.w.l, 0);
	EXPECT_EQ(cpu.m_iff1 | cpu.m_iff2, 0);
}

TEST_F(Z80DeviceTest, StateEntries)
{
	// the listed order, with WZ before R
	std::vector<std::string> symbols;
	for (auto const &entry : cpu.state_entries())
		symbols.push_back(entry->symbol());
	EXPECT_EQ(symbols, (std::vector<std::string>{ "PC", "CURPC", "SP", "CURFLAGS", "A", "B", "C", "D", "E", "H", "L",
			"AF", "BC", "DE", "HL", "IX", "IY", "AF2", "BC2", "DE2", "HL2", "WZ", "R", "I", "IM", "IFF1", "IFF2", "HALT" }));

	cpu.m_af.b.l = 0x41;
	EXPECT_EQ(cpu.state_string(STATE_GENFLAGS), ".Z.....C");

	// R: bits 0-6 count, bit 7 stays as written
	cpu.set_state_int(19, 0xff);
	EXPECT_EQ(cpu.m_r, 0x7f);
	EXPECT_EQ(cpu.m_r2, 0x80);
	cpu.m_r += 0x81;
	EXPECT_EQ(cpu.state_int(19), 0x80u);

	// PC and CURPC follow each other
	cpu.set_state_int(STATE_GENPC, 0x1234);
	EXPECT_EQ(cpu.state_int(STATE_GENPCBASE), 0x1234u);
	cpu.set_state_int(STATE_GENPCBASE, 0x4321);
	EXPECT_EQ(cpu.state_int(STATE_GENPC), 0x4321u);

	EXPECT_EQ(cpu.state_find_entry(21)->mask(), 3u);
	EXPECT_EQ(cpu.state_find_entry(22)->mask(), 1u);
	EXPECT_FALSE(cpu.state_find_entry(2)->visible());
	EXPECT_TRUE(cpu.state_find_entry(9)->visible());
}

TEST_F(Z80DeviceTest, InputLines)
{
	device_execute_interface const &exec = cpu;
	EXPECT_EQ(exec.input_line_count(), 4u);
	EXPECT_TRUE(exec.is_edge_triggered(INPUT_LINE_NMI));
	EXPECT_FALSE(exec.is_edge_triggered(INPUT_LINE_IRQ0));
	EXPECT_EQ(exec.default_interrupt_vector(0), 0xff);

	// one NMI per rising edge
	cpu.line(INPUT_LINE_NMI, 1);
	EXPECT_EQ(cpu.m_nmi_pending, 1);
	cpu.m_nmi_pending = 0;
	cpu.line(INPUT_LINE_NMI, 1);
	EXPECT_EQ(cpu.m_nmi_pending, 0);
	cpu.line(INPUT_LINE_NMI, 0);
	cpu.line(INPUT_LINE_NMI, 1);
	EXPECT_EQ(cpu.m_nmi_pending, 1);

	cpu.line(INPUT_LINE_IRQ0, 1);
	EXPECT_EQ(cpu.m_irq_state, 1);
	cpu.line(INPUT_LINE_IRQ0, 0);
	EXPECT_EQ(cpu.m_irq_state, 0);

	auto *nsc = dynamic_cast<device_execute_interface *>(config.root_device().subdevice("nsc"));
	ASSERT_NE(nsc, nullptr);
	EXPECT_EQ(nsc->input_line_count(), 7u);
}

// a line asserted by a device during an instruction (here a port write)
// is looked at before the next one, in the same timeslice
TEST_F(Z80DeviceTest, AnInterruptAssertedDuringAnInstructionIsTakenAfterIt)
{
	cpu.space(AS_IO).install_write_handler(0x0010, 0x0010,
			emu::write_delegate_o<u8>([this] (offs_t, u8) { cpu.line(INPUT_LINE_IRQ0, 1); }, "irq_w"));
	// EI; NOP; OUT (10h),A; NOP; NOP, with a HALT at 0038h
	static u8 const program[] = { 0xfb, 0x00, 0xd3, 0x10, 0x00, 0x00 };
	address_space &space = cpu.space(AS_PROGRAM);
	for (unsigned i = 0; i < sizeof(program); ++i)
		space.write_8(0x0100 + i, program[i]);
	space.write_8(0x0038, 0x76);
	cpu.m_pc.d = 0x0100;
	cpu.m_sp.d = 0x9000;
	cpu.m_im = 1;
	cpu.run(4 + 4 + 11 + 1);
	EXPECT_EQ(cpu.m_pc.w.l, 0x0039);
	EXPECT_EQ(cpu.m_iff1, 0);
	EXPECT_EQ(space.read_8(0x8ffe) | (space.read_8(0x8fff) << 8), 0x0104);
}

// words that wrap from FFFFh to 0000h: the stack and LD (nn),rr, through
// the memory system
TEST_F(Z80DeviceTest, WordsWrapRoundTheTopOfMemory)
{
	// LD HL,1234h; PUSH HL; POP DE; LD HL,5678h; LD (FFFFh),HL;
	// LD BC,(FFFFh); HALT
	static u8 const program[] = { 0x21, 0x34, 0x12, 0xe5, 0xd1, 0x21, 0x78, 0x56, 0x22, 0xff, 0xff, 0xed, 0x4b, 0xff, 0xff, 0x76 };
	address_space &space = cpu.space(AS_PROGRAM);
	for (unsigned i = 0; i < sizeof(program); ++i)
		space.write_8(0x0100 + i, program[i]);
	cpu.m_pc.d = 0x0100;
	cpu.m_sp.d = 0x0001;
	EXPECT_EQ(cpu.run(10 + 11 + 10 + 10 + 16 + 20 + 4), 10 + 11 + 10 + 10 + 16 + 20 + 4);
	EXPECT_EQ(cpu.m_de.w.l, 0x1234);
	EXPECT_EQ(cpu.m_sp.w.l, 0x0001);
	EXPECT_EQ(space.read_8(0xffff), 0x78);
	EXPECT_EQ(space.read_8(0x0000), 0x56);
	EXPECT_EQ(cpu.m_bc.w.l, 0x5678);
}

TEST_F(Z80DeviceTest, SpacesAndSaveItems)
{
	// no map for the opcode space, so no opcode space
	EXPECT_TRUE(cpu.has_space(AS_PROGRAM));
	EXPECT_TRUE(cpu.has_space(AS_IO));
	EXPECT_FALSE(cpu.has_space(AS_OPCODES));

	// the NSC800's own item follows every Z80 item
	std::vector<std::string> nsc_items;
	for (auto const &item : machine.save().items())
		if (item->tag == ":nsc")
			nsc_items.push_back(item->name.substr(item->name.rfind('/') + 1));
	auto const first = std::find(nsc_items.begin(), nsc_items.end(), "m_prvpc.w.l");
	ASSERT_LE(first + 29, nsc_items.end());
	EXPECT_EQ(first[1], "PC");
	EXPECT_EQ(first[27], "m_after_ldair");
	EXPECT_EQ(first[28], "m_nsc800_irq_state");
}

TEST_F(Z80DeviceTest, RunsThroughTheAddressSpaces)
{
	// LD SP,8000h; LD A,55h; LD (4000h),A; OUT (34h),A; IN A,(12h); INC A;
	// PUSH AF; LD HL,4000h; INC (HL); DD 01 34 12 (logged, LD BC); HALT
	static u8 const program[] = {
		0x31, 0x00, 0x80, 0x3e, 0x55, 0x32, 0x00, 0x40, 0xd3, 0x34, 0xdb, 0x12, 0x3c,
		0xf5, 0x21, 0x00, 0x40, 0x34, 0xdd, 0x01, 0x34, 0x12, 0x76 };
	address_space &program_space = cpu.space(AS_PROGRAM);
	for (unsigned i = 0; i < sizeof(program); ++i)
		program_space.write_8(i, program[i]);
	address_space &io_space = cpu.space(AS_IO);
	io_space.write_8(0x5512, 0x7f);

	int const tstates = cpu.run(10 + 7 + 13 + 11 + 11 + 4 + 11 + 10 + 11 + 14 + 4);
	EXPECT_EQ(tstates, 106);
	EXPECT_EQ(cpu.m_pc.w.l, sizeof(program));
	EXPECT_EQ(program_space.read_8(0x4000), 0x56);
	EXPECT_EQ(io_space.read_8(0x5534), 0x55);
	EXPECT_EQ(cpu.m_af.b.h, 0x80);
	EXPECT_EQ(program_space.read_8(0x7fff), 0x80);
	EXPECT_EQ(cpu.m_bc.w.l, 0x1234);
	EXPECT_EQ(cpu.state_int(24), 1u);
	ASSERT_FALSE(log.empty());
	EXPECT_NE(log.back().find("Z80 ill. opcode $01 $34 ($0013)"), std::string::npos);

	// the disassembler comes from the device
	EXPECT_EQ(cpu.disassembler().instruction_alignment(), 1u);
}

// with an opcodes space the opcodes come from it and every operand from
// the program space, also where the opcode and its operands lie in plain
// memory of their own space
TEST_F(Z80DeviceTest, OperandsComeFromTheProgramSpaceBesideAnOpcodesSpace)
{
	z80_probe &split = *config.root_device().subdevice<z80_probe>("splitcpu");
	split.device_t::reset_with_children();
	ASSERT_TRUE(split.has_space(AS_OPCODES));
	// opcodes: LD A,n; LD HL,nn; OUT (n),A; JR e (to itself, 12 T-states
	// a round); the program space holds other bytes at the opcodes'
	// addresses and the operands at theirs
	static u8 const opcodes[] = { 0x3e, 0xee, 0x21, 0xee, 0xee, 0xd3, 0xee, 0x18, 0xee };
	static u8 const operands[] = { 0x00, 0x42, 0x00, 0x34, 0x12, 0x00, 0x99, 0x00, 0xfe };
	for (unsigned i = 0; i < sizeof(opcodes); ++i)
	{
		split.space(AS_OPCODES).write_8(i, opcodes[i]);
		split.space(AS_PROGRAM).write_8(i, operands[i]);
	}
	EXPECT_EQ(7 + 10 + 11 + 12, split.run(7 + 10 + 11 + 12));
	EXPECT_EQ(0x42, split.m_af.b.h);
	EXPECT_EQ(0x1234, split.m_hl.w.l);
	EXPECT_EQ(0x42, split.space(AS_IO).read_8(0x4299));
	EXPECT_EQ(0x0007, split.m_pc.w.l);
}

TEST_F(Z80DeviceTest, HaltedFetchesCountOnAndATapOnTheByteSeesEachOne)
{
	address_space &program_space = cpu.space(AS_PROGRAM);
	program_space.write_8(0x0000, 0xf3);         // DI
	program_space.write_8(0x0001, 0x76);         // HALT
	EXPECT_EQ(cpu.run(8), 8);
	ASSERT_EQ(cpu.m_halt, 1);

	// nobody sees the fetches: 26 of 4 T-states end the budget of 101
	u8 const r = cpu.m_r;
	EXPECT_EQ(cpu.run(101), 104);
	EXPECT_EQ(u8(cpu.m_r - r), 26);
	EXPECT_EQ(cpu.m_pc.w.l, 2);

	// a tap on the byte after HALT sees every fetch
	int seen = 0;
	memory_passthrough_handler tap = program_space.install_read_tap(0x0002, 0x0002, 0, "halted", [&seen] (offs_t, u8 &, u8) { ++seen; });
	EXPECT_EQ(cpu.run(100), 100);
	EXPECT_EQ(seen, 25);
	EXPECT_EQ(u8(cpu.m_r - r), 51);
	EXPECT_EQ(cpu.m_pc.w.l, 2);
}

TEST_F(Z80DeviceTest, DaisyChainSuppliesTheVectorAndHearsReti)
{
	auto &periph = *config.root_device().subdevice<chained_peripheral>("periph");
	ASSERT_TRUE(cpu.chain_present());

	// the chain's request holds the IRQ state whatever the line says
	periph.state = device_z80daisy_interface::Z80_DAISY_INT;
	cpu.line(INPUT_LINE_IRQ0, 0);
	EXPECT_EQ(cpu.m_irq_state, 1);

	// mode 2: the peripheral's vector selects the table entry at I:10h;
	// the handler is RETI
	address_space &program = cpu.space(AS_PROGRAM);
	program.write_8(0x8010, 0x00);
	program.write_8(0x8011, 0x30);
	program.write_8(0x3000, 0xed);
	program.write_8(0x3001, 0x4d);
	cpu.set_state_int(20, 0x80);
	cpu.m_im = 2;
	cpu.m_iff1 = cpu.m_iff2 = 1;
	cpu.m_sp.d = 0x9000;
	EXPECT_EQ(cpu.run(1), 19 + 14);
	EXPECT_EQ(periph.acknowledged, 1);
	EXPECT_EQ(periph.retis, 1);
	EXPECT_EQ(cpu.m_pc.w.l, 0x0000);
}

TEST_F(Z80DeviceTest, AcknowledgeCallbackGivesTheVector)
{
	// no chained device requests, so the execute interface's acknowledge
	// answers, here through the configured callback
	int calls = 0;
	cpu.set_irq_acknowledge_callback(device_execute_interface::irq_acknowledge_delegate(
			[&calls] (device_t &, int line) -> int { ++calls; return (line == 0) ? 0x20 : 0; }, "irq_ack"));
	address_space &program = cpu.space(AS_PROGRAM);
	program.write_8(0x8020, 0x34);
	program.write_8(0x8021, 0x12);
	cpu.set_state_int(20, 0x80);
	cpu.m_im = 2;
	cpu.m_iff1 = cpu.m_iff2 = 1;
	cpu.m_sp.d = 0x9000;
	cpu.line(INPUT_LINE_IRQ0, 1);
	EXPECT_EQ(cpu.run(1), 19 + 4);
	EXPECT_EQ(calls, 1);
	EXPECT_EQ(cpu.m_pc.w.l, 0x1235);
	EXPECT_EQ(program.read_8(0x8ffe) | (program.read_8(0x8fff) << 8), 0x0000);
}

TEST(Z80DebuggerTest, BeforeInstructionCallsOnlyWhileTheDebuggerIsActive)
{
	// NOP; NOP; LD A,1 (at 0002); HALT (at 0004)
	static u8 const program[] = { 0x00, 0x00, 0x3e, 0x01, 0x76 };
	emu_options options(emu_options::general_options_only);
	machine_config config(driver_z80test, vorn_test::unthrottled(options));
	auto const owner = vorn_test::machine_builder(config)
			.before_start([] (running_machine &machine) { machine.set_debug_flags(running_machine::DEBUG_FLAG_ENABLED); })
			.start();
	running_machine &machine = *owner;
	z80_probe &cpu = *config.root_device().subdevice<z80_probe>("maincpu");
	cpu.device_t::reset_with_children();
	ASSERT_NE(nullptr, cpu.debug());

	address_space &space = cpu.space(AS_PROGRAM);
	for (unsigned i = 0; i < sizeof(program); ++i)
		space.write_8(i, program[i]);

	// enabled but not active: no calls
	cpu.run(4);
	EXPECT_FALSE(cpu.debug()->history_pc(0).second);

	// active: one call per instruction, with the address about to be fetched
	machine.set_debug_flags(running_machine::DEBUG_FLAG_ENABLED | running_machine::DEBUG_FLAG_CALL_HOOK);
	cpu.run(4 + 7);
	EXPECT_EQ(std::make_pair(offs_t(0x0002), true), cpu.debug()->history_pc(0));
	EXPECT_EQ(std::make_pair(offs_t(0x0001), true), cpu.debug()->history_pc(-1));
	EXPECT_FALSE(cpu.debug()->history_pc(-2).second);
}


TEST_F(Z80DeviceTest, LoadsRefuseUnusableRegisterValues)
{
	save_state_registry &save = machine.save();
	save.set_registration_open(false);
	cpu.m_im = 1;
	cpu.m_iff1 = cpu.m_iff2 = 1;
	cpu.m_pc.d = 0x1234;
	std::vector<u8> const state = state_patch::save(save);
	cpu.m_im = 2;
	cpu.m_iff1 = cpu.m_iff2 = 0;
	cpu.m_pc.d = 0x4321;

	// the processor's own latches, and the clock and input lines every
	// executing device saves
	std::string const z80 = util::string_format("%s ':maincpu': ", cpu.name());
	auto const bits = [] (double value) { s64 result; std::memcpy(&result, &value, sizeof(result)); return result; };
	struct { char const *field; s64 value; std::string message; } const bad[] = {
		{ "m_im", 3, z80 + "interrupt mode 3 does not exist" },
		{ "m_iff1", 2, z80 + "IFF1 latch 2 is neither 0 nor 1" },
		{ "m_halt", 0x80, z80 + "HALT latch 128 is neither 0 nor 1" },
		{ "m_after_ei", 2, z80 + "after EI latch 2 is neither 0 nor 1" },
		{ "m_clock_scale", bits(std::numeric_limits<double>::quiet_NaN()), "device ':maincpu': clock 3579545 scaled by nan is not a clock" },
		{ "m_clock_scale", bits(-1.0), "device ':maincpu': clock 3579545 scaled by -1 is not a clock" },
		{ "m_clock_scale", bits(1e10), "device ':maincpu': clock 3579545 scaled by 1e+10 is not a clock" },
		{ "m_input.m_curstate", 3, "device ':maincpu': input line 0 has state 3" },
		{ "m_eatcycles", 2, "device ':maincpu': cycle-eating flag 2 is neither 0 nor 1" } };
	for (auto const &[field, value, message] : bad)
	{
		auto const [result, error] = state_patch::load(save, state_patch::patched(save, state, state_patch::item_name(save, ":maincpu", field), value));
		EXPECT_EQ(state_result::read_failed, result) << field;
		EXPECT_EQ(message, error);
		EXPECT_EQ(2, cpu.m_im);
		EXPECT_EQ(0, cpu.m_iff1);
		EXPECT_EQ(0x4321, cpu.m_pc.w.l);
		EXPECT_EQ(3'579'545U, cpu.clock());
	}

	// the processor runs on from where it was: a NOP at 4321h
	EXPECT_EQ(4, cpu.run(1));
	EXPECT_EQ(0x4322, cpu.m_pc.w.l);

	EXPECT_EQ(state_result::ok, state_patch::load(save, state).first);
	EXPECT_EQ(1, cpu.m_im);
	EXPECT_EQ(1, cpu.m_iff1);
	EXPECT_EQ(0x1234, cpu.m_pc.w.l);
}


// every bus output of the processor, bound in the configuration
namespace {

struct bus_write { offs_t offset; u8 data; u8 mask; bool operator==(bus_write const &) const = default; };
struct bus_record
{
	std::vector<bus_write> refresh;
	std::vector<bus_write> no_mreq;
	std::vector<int> halt;
	std::vector<int> irq_ack;
};
bus_record s_bus;

void configure_bus_outputs(machine_config &config, device_t &owner)
{
	config.set_current_device(&owner);
	auto &cpu = *static_cast<z80_probe *>(config.add_device_by_type("maincpu", Z80_PROBE, 3'579'545));
	cpu.set_address_map(AS_PROGRAM, address_map_delegate([] (address_map &map) { map(0x0000, 0xffff).ram(); }, "program"));
	cpu.set_address_map(AS_IO, address_map_delegate([] (address_map &map) { map(0x0000, 0xffff).ram(); }, "io"));
	cpu.refresh_cb().set([] (offs_t offset, u8 data, u8 mask) { s_bus.refresh.push_back({ offset, data, mask }); }, "refresh");
	cpu.nomreq_cb().set([] (offs_t offset, u8 data, u8 mask) { s_bus.no_mreq.push_back({ offset, data, mask }); }, "nomreq");
	cpu.halt_cb().set([] (int state) { s_bus.halt.push_back(state); }, "halt");
	cpu.irqack_cb().set([] (int state) { s_bus.irq_ack.push_back(state); }, "irqack");
}

game_driver const driver_z80bus{
	Z80_TEST_STATE, "0", "2026", "VORN", &configure_bus_outputs, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "z80bus" };

} // anonymous namespace

TEST(Z80BusOutputs, EveryOutputReceivesWhatTheBusCarries)
{
	s_bus = bus_record();
	emu_options options(emu_options::general_options_only);
	machine_config config(driver_z80bus, vorn_test::unthrottled(options));
	auto const owner = vorn_test::machine_builder(config).start();
	z80_probe &cpu = *config.root_device().subdevice<z80_probe>("maincpu");
	cpu.device_t::reset_with_children();

	// LD HL,4000h; INC (HL); HALT, with I = 12h and R = 0
	static u8 const program[] = { 0x21, 0x00, 0x40, 0x34, 0x76 };
	address_space &space = cpu.space(AS_PROGRAM);
	for (unsigned i = 0; i < sizeof(program); ++i)
		space.write_8(i, program[i]);
	cpu.set_state_int(20, 0x12);
	EXPECT_EQ(10 + 11 + 4, cpu.run(10 + 11 + 4));

	// one refresh address per M1 cycle, R counting; the internal T-state of
	// INC (HL) puts HL on the bus; HALT raises its output
	EXPECT_EQ((std::vector<bus_write>{ { 0x1200, 0, 0xff }, { 0x1201, 0, 0xff }, { 0x1202, 0, 0xff } }), s_bus.refresh);
	EXPECT_EQ((std::vector<bus_write>{ { 0x4000, 0, 0xff } }), s_bus.no_mreq);
	EXPECT_EQ(std::vector<int>{ 1 }, s_bus.halt);
	EXPECT_TRUE(s_bus.irq_ack.empty());

	// a maskable interrupt in mode 1 ends the HALT and is acknowledged
	cpu.m_im = 1;
	cpu.m_iff1 = cpu.m_iff2 = 1;
	cpu.m_sp.d = 0x9000;
	cpu.line(INPUT_LINE_IRQ0, 1);
	cpu.run(1);
	EXPECT_EQ((std::vector<int>{ 1, 0 }), s_bus.halt);
	EXPECT_EQ(std::vector<int>{ 1 }, s_bus.irq_ack);
	EXPECT_EQ(0x0039, cpu.m_pc.w.l);     // after the NOP at 0038h
}


// A device's release of IRQ in the middle of a run (a handler's read of the
// device that asked for the interrupt) is made at once; the run goes on as
// it does where every instruction is looked at before it runs (a processor
// whose internal T-states someone watches): the same registers, T-states
// and interrupts taken, slice after slice.  The line is asked for by a port
// write and released by a port read, with interrupts off and on.
namespace {

// a processor without a daisy chain, its internal T-states watched or not
template <bool Watched>
void configure_unchained(machine_config &config, device_t &owner)
{
	config.set_current_device(&owner);
	auto &cpu = *static_cast<z80_probe *>(config.add_device_by_type("maincpu", Z80_PROBE, 3'579'545));
	cpu.set_address_map(AS_PROGRAM, address_map_delegate([] (address_map &map) { map(0x0000, 0xffff).ram(); }, "program"));
	cpu.set_address_map(AS_IO, address_map_delegate([] (address_map &map) { map(0x0000, 0xffff).ram(); }, "io"));
	if (Watched)
		cpu.nomreq_cb().set([] (offs_t, u8, u8) { }, "nomreq");
}

game_driver const driver_z80unchained{
	Z80_TEST_STATE, "0", "2026", "VORN", &configure_unchained<false>, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "z80unchained" };
game_driver const driver_z80watched{
	Z80_TEST_STATE, "0", "2026", "VORN", &configure_unchained<true>, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "z80watched" };

} // anonymous namespace

TEST(Z80InputLines, AReleaseDuringARunGoesOnAsWhenEveryInstructionIsLookedAt)
{
	emu_options options(emu_options::general_options_only);
	machine_config fast_config(driver_z80unchained, vorn_test::unthrottled(options));
	machine_config slow_config(driver_z80watched, vorn_test::unthrottled(options));
	auto const fast_owner = vorn_test::machine_builder(fast_config).start();
	auto const slow_owner = vorn_test::machine_builder(slow_config).start();
	z80_probe &fast = *fast_config.root_device().subdevice<z80_probe>("maincpu");
	z80_probe &slow = *slow_config.root_device().subdevice<z80_probe>("maincpu");

	// 0100h: DI; OUT (10h),A (asks); IN A,(20h) (releases); EI; NOP; NOP;
	// OUT (10h),A (asks, taken after it); INC B; JR 0100h
	// 0038h: INC C; IN A,(20h) (releases); INC D; EI; RETI
	static u8 const program[] = { 0xf3, 0xd3, 0x10, 0xdb, 0x20, 0xfb, 0x00, 0x00, 0xd3, 0x10, 0x04, 0x18, 0xf3 };
	static u8 const handler[] = { 0x0c, 0xdb, 0x20, 0x14, 0xfb, 0xed, 0x4d };
	int releases[2] = { 0, 0 };
	for (z80_probe *cpu : { &fast, &slow })
	{
		cpu->device_t::reset_with_children();
		address_space &space = cpu->space(AS_PROGRAM);
		for (unsigned i = 0; i < sizeof(program); ++i)
			space.write_8(0x0100 + i, program[i]);
		for (unsigned i = 0; i < sizeof(handler); ++i)
			space.write_8(0x0038 + i, handler[i]);
		int &released = releases[cpu == &slow];
		cpu->space(AS_IO).install_write_handler(0x0010, 0x0010,
				emu::write_delegate_o<u8>([cpu] (offs_t, u8) { cpu->line(INPUT_LINE_IRQ0, ASSERT_LINE); }, "ask_w"));
		cpu->space(AS_IO).install_read_handler(0x0020, 0x0020,
				emu::read_delegate_o<u8>([cpu, &released] (offs_t) -> u8 { ++released; cpu->line(INPUT_LINE_IRQ0, CLEAR_LINE); return 0x00; }, "release_r"));
		cpu->m_pc.d = 0x0100;
		cpu->m_sp.d = 0x9000;
		cpu->m_im = 1;
		// A, the high half of every port address, stays 0
		cpu->m_af.b.h = 0x00;
	}

	int total = 0;
	for (int const budget : { 1, 4, 11, 19, 23, 50, 97, 100, 333, 1000, 2 })
	{
		int const ran = fast.run(budget);
		EXPECT_EQ(ran, slow.run(budget)) << "budget " << budget;
		total += ran;
		z80_test::expect_same_registers(fast, slow, budget);
		EXPECT_EQ(fast.m_iff2, slow.m_iff2) << "budget " << budget;
		EXPECT_EQ(fast.m_irq_state, slow.m_irq_state) << "budget " << budget;
		EXPECT_EQ(releases[0], releases[1]) << "budget " << budget;
	}
	// a round of 115 T-states: DI 4, OUT 11, IN 11 (released at 26), EI 4,
	// NOP 4, NOP 4, OUT 11, the acceptance 13, INC C (done at 66), IN 11
	// (released at 77), INC D 4, EI 4, RETI 14, INC B (done at 103), JR 12;
	// the request made with interrupts off is never taken
	int const rounds = total / 115;
	int const at = total % 115;
	EXPECT_EQ(fast.m_bc.b.l, u8(rounds + (at >= 66)));
	EXPECT_EQ(fast.m_de.b.h, u8(rounds + (at >= 81)));
	EXPECT_EQ(fast.m_bc.b.h, u8(rounds + (at >= 103)));
	EXPECT_EQ(releases[0], 2 * rounds + (at >= 26) + (at >= 77));
}
