// The IE15 processor and its disassembler: short hand-assembled programs in
// RAM at 0, run a given number of instructions, with the I/O ports a table
// the test fills and a log of the writes; the results are the registers,
// flags and ports as the next instruction would see them.

#include "devices/cpu/ie15/ie15_test_system.h"

#include "cpu/ie15/ie15dasm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ie15_test::machine;
using bytes = std::vector<u8>;

//**************************************************************************
//  INSTRUCTIONS
//**************************************************************************

// A program from address 0, run for a number of instructions from a given
// accumulator and carry; R1 holds 0x0001 and R2 0x1200 (bank 0), R17 (bank
// 1.s R1) 0x0042.
struct program_case
{
	char const *name;
	bytes program;
	int instructions;
	u8 a, cf;
	// expected
	u8 exp_a, exp_cf, exp_zf;
	u16 exp_pc;
};

program_case const programs[] = {
	// add: carry out of bit 7; the zero flag is set by 0xFF
	{ "add wraps to 0", { 0x01 }, 1, 0xff, 0, 0x00, 1, 0, 0x001 },
	{ "add reaches 0xFF", { 0x01 }, 1, 0xfe, 1, 0xff, 0, 1, 0x001 },
	// lca and the rotates
	{ "lca", { 0x30, 0x7f }, 1, 0x00, 1, 0x7f, 1, 0, 0x002 },
	{ "lca 0xFF", { 0x30, 0xff }, 1, 0x00, 0, 0xff, 0, 1, 0x002 },
	{ "ral", { 0x33 }, 1, 0x81, 0, 0x03, 0, 0, 0x001 },
	{ "rar", { 0x35 }, 1, 0x81, 0, 0xc0, 0, 0, 0x001 },
	// increments and decrements with their skips
	{ "isn 0xFE skips", { 0x50, 0x30, 0x00 }, 1, 0xfe, 0, 0xff, 0, 1, 0x003 },
	{ "isn 0xFF carries", { 0x50 }, 1, 0xff, 0, 0x00, 1, 0, 0x001 },
	{ "ise skips unless 0xFF", { 0x58, 0x30, 0x00 }, 1, 0x10, 0, 0x11, 0, 0, 0x003 },
	{ "dsn 0 borrows and skips", { 0x52, 0x01 }, 1, 0x00, 0, 0xff, 1, 1, 0x002 },
	{ "dse 0 does not skip", { 0x5a, 0x01 }, 1, 0x00, 0, 0xff, 1, 1, 0x001 },
	{ "dec", { 0x5b }, 1, 0x05, 1, 0x04, 0, 0, 0x001 },
	{ "com", { 0x5d }, 1, 0x00, 1, 0xff, 1, 1, 0x001 },
	// clr clears the zero flag, though A becomes 0
	{ "clr", { 0x30, 0xff, 0x5f }, 2, 0x00, 1, 0x00, 1, 0, 0x003 },
	{ "and", { 0x91 }, 1, 0xff, 0, 0x01, 0, 0, 0x001 },
	{ "xor", { 0xa1 }, 1, 0xfe, 0, 0xff, 0, 1, 0x001 },
	{ "lda", { 0xd2 }, 1, 0x55, 0, 0x00, 0, 0, 0x001 },
	// cs: skip and ZF only when equal
	{ "cs equal", { 0xb1, 0x30, 0x00 }, 1, 0x01, 0, 0x01, 0, 1, 0x003 },
	{ "cs different", { 0xb1 }, 1, 0x02, 0, 0x02, 0, 0, 0x001 },
	// a skip over the 0x10-0x3F group steps over two bytes, even 0x33
	{ "skip over ral", { 0x87, 0x33, 0x01, 0x5b }, 2, 0x10, 0, 0x0f, 0, 0, 0x004 },
	{ "skip over illegal 0x31", { 0x87, 0x31, 0x01, 0x5b }, 2, 0x10, 0, 0x0f, 0, 0, 0x004 },
	{ "skip over dec", { 0x87, 0x5b, 0x5b }, 2, 0x10, 0, 0x0f, 0, 0, 0x003 },
	{ "nop never skips", { 0x8f, 0x5b }, 2, 0x10, 0, 0x0f, 0, 0, 0x002 },
	// flag 5 is bit 7 of A, flag 6 the carry
	{ "0x85 skips on A bit 7 clear", { 0x85, 0x5b, 0x5b }, 2, 0x10, 0, 0x0f, 0, 0, 0x003 },
	{ "0x85 runs on on A bit 7 set", { 0x85, 0x5b }, 2, 0x90, 0, 0x8f, 0, 0, 0x002 },
	{ "0x8E skips on carry", { 0x8e, 0x5b, 0x5b }, 2, 0x10, 1, 0x0f, 0, 0, 0x003 },
	// 0xC5 and 0xCD clear the carry
	{ "0xC5", { 0xc5 }, 1, 0x00, 1, 0x00, 0, 0, 0x001 },
	{ "0xCD", { 0xcd }, 1, 0x00, 1, 0x00, 0, 0, 0x001 },
	// port 7 reads 0xFF without an access
	{ "lla 7", { 0x67 }, 1, 0x00, 0, 0xff, 0, 1, 0x001 },
	// the other bank
	{ "bank 1 add", { 0xfe, 0x01 }, 2, 0x00, 0, 0x42, 0, 0, 0x002 },
	{ "bank 0 again", { 0xfe, 0xff, 0x01 }, 3, 0x00, 0, 0x01, 0, 0, 0x003 },
	// jumps: the target is the field plus one
	{ "jmp", { 0x10, 0x05 }, 1, 0x00, 0, 0x00, 0, 0, 0x006 },
	{ "jmp to 0x1000", { 0x1f, 0xff }, 1, 0x00, 0, 0x00, 0, 0, 0x1000 },
	{ "jmi", { 0x72 }, 1, 0x00, 0, 0x00, 0, 0, 0x1200 },
};

TEST(Ie15Cpu, ProgramsLeaveTheirRegistersAndFlags)
{
	for (program_case const &c : programs)
	{
		SCOPED_TRACE(c.name);
		machine m;
		m.load(0, c.program);
		m.cpu.set_a(c.a);
		m.cpu.set_cf(c.cf);
		m.cpu.set_reg(1, 0x0001);
		m.cpu.set_reg(2, 0x1200);
		m.cpu.set_reg(17, 0x0042);
		EXPECT_EQ(c.instructions, m.cpu.run(c.instructions));
		EXPECT_EQ(c.exp_a, m.cpu.a());
		EXPECT_EQ(c.exp_cf, m.cpu.cf());
		EXPECT_EQ(c.exp_zf, m.cpu.zf());
		EXPECT_EQ(c.exp_pc, m.cpu.raw_pc());
		EXPECT_EQ("", m.log);
	}
}

TEST(Ie15Cpu, RegisterLoadsTakeThePageOfTheirOperand)
{
	machine m;
	// jmp to 0x5A6: ldc r3 with its operand byte at 0x5A7
	m.load(0, { 0x15, 0xa5 });
	m.load(0x5a6, { 0x23, 0x12 });
	// sta r2 at 0x3C3: the next instruction is at 0x3C4
	m.load(0x5a8, { 0x13, 0xc2 });
	m.load(0x3c3, { 0xe2 });
	m.cpu.set_a(0x9e);
	EXPECT_EQ(4, m.cpu.run(4));
	EXPECT_EQ(0x0512, m.cpu.reg(3));
	EXPECT_EQ(0x039e, m.cpu.reg(2));
}

TEST(Ie15Cpu, DsrDecrementsTheLowByteAndSkipsAtFF)
{
	struct dsr_case { u16 reg; u16 result; u8 zf; u16 pc; };
	for (dsr_case const &c : { dsr_case{ 0x1200, 0x00ff, 1, 0x003 }, dsr_case{ 0x1205, 0x0004, 0, 0x001 } })
	{
		SCOPED_TRACE(c.reg);
		machine m;
		m.load(0, { 0x44, 0x30, 0x00 });
		m.cpu.set_reg(4, c.reg);
		m.cpu.run(1);
		EXPECT_EQ(c.result, m.cpu.reg(4));
		EXPECT_EQ(c.zf, m.cpu.zf());
		EXPECT_EQ(c.pc, m.cpu.raw_pc());
	}
}

TEST(Ie15Cpu, FetchesPastTheRamReadFFAndWrapTheCounter)
{
	machine m;
	// jmp to 0x1000: the fetch there is masked to 14 bits and reads 0xFF,
	// which selects bank 0; the counter then wraps to 0x001
	m.load(0, { 0xfe, 0x1f, 0xff });
	EXPECT_EQ(3, m.cpu.run(3));
	EXPECT_EQ(0, m.cpu.rf());
	EXPECT_EQ(0x001u, m.cpu.raw_pc());

	// jmi to 0x1234 reads 0xFF at 0x1234 (14 bits)
	machine m2;
	m2.load(0, { 0x70 });
	m2.cpu.set_reg(0, 0x5234);
	m2.cpu.run(1);
	EXPECT_EQ(0x5234u, m2.cpu.raw_pc());
	m2.cpu.set_a(0x12);
	m2.cpu.run(1);
	// 0xFF ran (bank 0), and the counter wrapped to 12 bits
	EXPECT_EQ(0x235u, m2.cpu.raw_pc());
}

TEST(Ie15Cpu, SkippedInstructionsCostNothing)
{
	machine m;
	// skp over dec, then two decs: three cycles run three instructions
	// and the skipped one
	m.load(0, { 0x87, 0x5b, 0x5b, 0x5b });
	m.cpu.set_a(0x10);
	EXPECT_EQ(3, m.cpu.run(3));
	EXPECT_EQ(0x0e, m.cpu.a());
	EXPECT_EQ(0x004u, m.cpu.raw_pc());
}

TEST(Ie15Cpu, PortsAndFlagLines)
{
	machine m;
	m.ports[0x05] = 0x3c;
	m.ports[0x12] = 0x01;       // flag 2 set
	m.ports[0x13] = 0x00;       // flag 3 clear
	m.load(0, {
		0x65,           // lla 5
		0xf9,           // ota 9
		0xca,           // sfl 2
		0xc3,           // cfl 3
		0x82, 0x5b,     // sfc 2: flag 2 set, no skip; dec runs
		0x8b, 0x5b,     // sfs 3: flag 3 clear, no skip; dec runs
		0x83, 0x5b,     // sfc 3: skips the dec
		0x8a, 0x5b,     // sfs 2: skips the dec
		0xfe,           // bank 1, no port written
	});
	EXPECT_EQ(11, m.cpu.run(11));
	EXPECT_EQ(0x3a, m.cpu.a());
	EXPECT_EQ((std::vector<std::pair<u8, u8>>{ { 0x09, 0x3c }, { 0x12, 0x01 }, { 0x13, 0x00 } }), m.writes);
	EXPECT_EQ((std::vector<u8>{ 0x05, 0x12, 0x13, 0x13, 0x12 }), m.reads);
	EXPECT_EQ(1, m.cpu.rf());
}

TEST(Ie15Cpu, IllegalOpcodesChangeNothing)
{
	machine m;
	m.running.set_debug_flags(running_machine::DEBUG_FLAG_ENABLED);
	bytes const illegal = { 0x31, 0x32, 0x34, 0x36, 0x3f, 0x53, 0x57, 0x59, 0x5c, 0x5e };
	m.load(0, illegal);
	m.cpu.set_a(0x5a);
	m.cpu.set_cf(1);
	EXPECT_EQ(int(illegal.size()), m.cpu.run(int(illegal.size())));
	EXPECT_EQ(0x5a, m.cpu.a());
	EXPECT_EQ(1, m.cpu.cf());
	EXPECT_EQ(0, m.cpu.zf());
	EXPECT_EQ(illegal.size(), m.cpu.raw_pc());
	EXPECT_TRUE(m.writes.empty());
	EXPECT_NE(std::string::npos, m.log.find("IE15 illegal instruction 0001 $31")) << m.log;
	EXPECT_NE(std::string::npos, m.log.find("IE15 illegal instruction 000A $5E")) << m.log;
}

TEST(Ie15Cpu, ResetAndDebuggerState)
{
	machine m;
	m.cpu.set_a(0x12);
	m.cpu.set_reg(20, 0x1234);
	m.cpu.set_pc(0x345);
	m.cpu.reset_with_children();
	EXPECT_EQ(0, m.cpu.a());
	EXPECT_EQ(0, m.cpu.reg(20));
	EXPECT_EQ(0u, m.cpu.raw_pc());

	// only the zero flag set
	m.load(0, { 0x30, 0xff });
	m.cpu.run(1);
	EXPECT_EQ(".Z.", m.cpu.flags_text());
	// the generic flags: carry in bit 3, zero in bit 2, bank in bit 1
	EXPECT_EQ(0x4u, m.cpu.state_int(STATE_GENFLAGS));
	m.cpu.set_state_int(STATE_GENFLAGS, 0xa);
	EXPECT_EQ(1, m.cpu.cf());
	EXPECT_EQ(0, m.cpu.zf());
	EXPECT_EQ(1, m.cpu.rf());
	EXPECT_EQ("C.R", m.cpu.flags_text());
	// the registers by name, both banks
	m.cpu.set_state_int(ie15_cpu_device::IE15_R0 + 17, 0xbeef);
	EXPECT_EQ(0xbeef, m.cpu.reg(17));
}

TEST(Ie15Cpu, StateEntriesAndSaveItemsInTheirOrder)
{
	machine m;
	std::vector<std::string> symbols;
	for (auto const &entry : m.cpu.state_entries())
		symbols.push_back(entry->symbol());
	ASSERT_EQ(37u, symbols.size());
	// the generic flags entry is always named "CURFLAGS"
	EXPECT_EQ((std::vector<std::string>{ "PC", "GENPC", "CURPC", "CURFLAGS", "A", "R0" }), std::vector<std::string>(symbols.begin(), symbols.begin() + 6));
	EXPECT_EQ("R31", symbols.back());
	EXPECT_EQ(0xfffu, m.cpu.state_find_entry(STATE_GENPC)->mask());
	EXPECT_FALSE(m.cpu.state_find_entry(STATE_GENFLAGS)->visible());
	EXPECT_EQ(0xffffu, m.cpu.state_find_entry(ie15_cpu_device::IE15_R0 + 31)->mask());

	// the processor's own items, after the program space's: the register
	// file is not saved
	std::vector<std::string> items;
	for (auto const &item : m.running.save().items())
		if (item->tag == ":maincpu")
			items.push_back(item->name.substr(item->name.rfind('/') + 1));
	auto const first = std::find(items.begin(), items.end(), "m_PC");
	ASSERT_GE(items.end() - first, 6);
	EXPECT_EQ((std::vector<std::string>{ "m_PC", "m_A", "m_CF", "m_ZF", "m_RF" }), std::vector<std::string>(first, first + 5));
	EXPECT_EQ(items.end(), std::find_if(items.begin(), items.end(), [] (std::string const &name) { return name.find("REGS") != std::string::npos; }));
}

//**************************************************************************
//  DISASSEMBLER
//**************************************************************************

class buffer : public util::disasm_interface::data_buffer
{
public:
	explicit buffer(bytes b) : m_bytes(std::move(b)) { }
	u8 r8(u32 pc) const override { return pc < m_bytes.size() ? m_bytes[pc] : 0; }
	u16 r16(u32 pc) const override { return r8(pc); }
	u32 r32(u32 pc) const override { return r8(pc); }
	u64 r64(u32 pc) const override { return r8(pc); }

private:
	bytes m_bytes;
};

TEST(Ie15Disassembler, TextsAndLengths)
{
	struct dasm_case { bytes code; char const *text; u32 result; };
	dasm_case const cases[] = {
		{ { 0x25, 0x7f }, "ldc  r5, #$7f", 0x80000002 },
		{ { 0x1a, 0x3c }, "jmp  $0a3d", 0x80000002 },
		{ { 0x1f, 0xff }, "jmp  $1000", 0x80000002 },
		{ { 0x30, 0x0a }, "lca  #$0a", 0x80000002 },
		{ { 0xcb }, "sfl  #3", 0x80000001 },
		{ { 0xc5 }, "cfl  #5", 0x80000001 },
		{ { 0xb5 }, "cs   r5", 0x80000001 },
		{ { 0x31 }, "illegal", 0x80000001 },
		{ { 0x5e }, "illegal", 0x80000001 },
		{ { 0x0c }, "add  r12", 0x80000001 },
		{ { 0x33 }, "ral", 0x80000001 },
		{ { 0x35 }, "rar", 0x80000001 },
		{ { 0x4f }, "dsr  r15", 0x80000001 },
		{ { 0x50 }, "isn", 0x80000001 },
		{ { 0x5a }, "dse", 0x80000001 },
		{ { 0x5f }, "clr", 0x80000001 },
		{ { 0x67 }, "lla  #$07", 0x80000001 },
		{ { 0x7e }, "jmi  r14", 0x80000001 },
		{ { 0x83 }, "sfc  #3", 0x80000001 },
		{ { 0x87 }, "skp", 0x80000001 },
		{ { 0x8e }, "sfs  #6", 0x80000001 },
		{ { 0x8f }, "nop", 0x80000001 },
		{ { 0x9a }, "and  r10", 0x80000001 },
		{ { 0xa0 }, "xor  r0", 0x80000001 },
		{ { 0xd1 }, "lda  r1", 0x80000001 },
		{ { 0xe9 }, "sta  r9", 0x80000001 },
		{ { 0xf3 }, "ota  #$03", 0x80000001 },
		{ { 0xfe }, "ota  #$0e", 0x80000001 },
		{ { 0xff }, "ota  #$0f", 0x80000001 },
	};
	ie15_disassembler dasm;
	EXPECT_EQ(0u, dasm.capability_flags());
	EXPECT_EQ(1u, dasm.instruction_alignment());
	for (dasm_case const &c : cases)
	{
		SCOPED_TRACE(c.text);
		buffer const b(c.code);
		std::ostringstream text;
		EXPECT_EQ(c.result, dasm.disassemble(text, 0, b, b));
		EXPECT_EQ(c.text, text.str());
	}
}

} // anonymous namespace
