// Tests of the uPD78xx instructions through the execute loop: the flag
// rules of the 8-bit and 16-bit arithmetic, compares and tests as tables
// of vectors, and the moves, memory forms, jumps and calls.  Every
// expected value is worked out by hand from the instruction rules.

#include "upd7810_test_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace upd7810_test;

namespace {

constexpr u8 CY = 0x01, HC = 0x10, SK = 0x20, Z = 0x40;
constexpr u16 MEM = 0x3000;   // where HL points in the vectors

struct byte_case
{
	char const *what;
	std::vector<u8> code;
	u8 a, b, psw, mem;           // before (HL = 3000, the memory byte there)
	u8 a_out, b_out, psw_out;    // after one instruction
};

// 8-bit flag rules; PSW never holds SK before (the instruction would be skipped)
byte_case const byte_cases[] = {
	{ "ACI A,0Fh half-carry quirk", { 0x56, 0x0f }, 0x05, 0, CY, 0, 0x15, 0, 0 },
	{ "ADI A,0Fh carries out of bit 3", { 0x46, 0x0f }, 0x05, 0, 0, 0, 0x14, 0, HC },
	{ "ADC A,B with FFh and carry", { 0x60, 0xd2 }, 0x37, 0xff, CY, 0, 0x37, 0xff, CY },
	{ "ADC A,B with FFh and carry, A zero", { 0x60, 0xd2 }, 0x00, 0xff, CY, 0, 0x00, 0xff, Z | CY },
	{ "ADCX (HL) with FFh and carry", { 0x70, 0xd3 }, 0x37, 0, CY, 0xff, 0x37, 0, 0 },
	{ "ADCX (HL) carrying", { 0x70, 0xd3 }, 0xf0, 0, CY, 0x20, 0x11, 0, CY },
	{ "SBB A,B with FFh and borrow", { 0x60, 0xf2 }, 0x37, 0xff, CY, 0, 0x37, 0xff, CY },
	{ "SUB A,A keeps bits 1 and 6", { 0x60, 0xe1 }, 0x9c, 0, 0x53, 0, 0x00, 0, 0x42 },
	{ "SUBNB A,A skips", { 0x60, 0xb1 }, 0x9c, 0, 0x53, 0, 0x00, 0, 0x62 },
	{ "SBB A,A without borrow", { 0x60, 0xf1 }, 0x35, 0, 0, 0, 0x00, 0, Z },
	{ "SBB A,A with borrow", { 0x60, 0xf1 }, 0x35, 0, CY, 0, 0xff, 0, CY | HC },
	{ "SBB A,A with borrow, low nibble F", { 0x60, 0xf1 }, 0x3f, 0, CY, 0, 0xff, 0, CY },
	{ "ADD A,A", { 0x60, 0xc1 }, 0x88, 0, 0, 0, 0x10, 0, CY | HC },
	{ "ADD A,A of 80h", { 0x60, 0xc1 }, 0x80, 0, 0, 0, 0x00, 0, Z | CY },
	{ "ADDNC A,A skips", { 0x60, 0xa1 }, 0x48, 0, 0, 0, 0x90, 0, HC | SK },
	{ "ADDNC A,B with carry does not skip", { 0x60, 0xa2 }, 0x80, 0x80, 0, 0, 0x00, 0x80, Z | CY },
	{ "SUI A,01h borrowing", { 0x66, 0x01 }, 0x00, 0, 0, 0, 0xff, 0, CY | HC },
	{ "ADD B,A", { 0x60, 0x42 }, 0x01, 0x0f, 0, 0, 0x01, 0x10, HC },
	{ "GTA A,B 01h 00h", { 0x60, 0xaa }, 0x01, 0x00, 0, 0, 0x01, 0x00, Z | SK },
	{ "GTA A,B 00h FFh", { 0x60, 0xaa }, 0x00, 0xff, 0, 0, 0x00, 0xff, CY },
	{ "GTA A,B FFh FFh", { 0x60, 0xaa }, 0xff, 0xff, 0, 0, 0xff, 0xff, CY },
	{ "GTA A,B 05h 05h", { 0x60, 0xaa }, 0x05, 0x05, 0, 0, 0x05, 0x05, CY | HC },
	{ "GTA A,B 23h 1Fh", { 0x60, 0xaa }, 0x23, 0x1f, Z | CY | HC, 0, 0x23, 0x1f, SK },
	{ "LTA A,B 00h 01h", { 0x60, 0xba }, 0x00, 0x01, 0, 0, 0x00, 0x01, CY | HC | SK },
	{ "LTI A,00h never skips", { 0x37, 0x00 }, 0x00, 0, 0, 0, 0x00, 0, Z },
	{ "NEI A,byte equal", { 0x67, 0x42 }, 0x42, 0, CY | HC, 0, 0x42, 0, Z },
	{ "EQA A,A skips", { 0x60, 0xf9 }, 0x42, 0, 0, 0, 0x42, 0, Z | SK },
	{ "ONI A,byte none set keeps flags", { 0x47, 0x0f }, 0xf0, 0, Z | CY | HC, 0, 0xf0, 0, Z | CY | HC },
	{ "ONA A,B none set", { 0x60, 0xca }, 0xf0, 0x0f, CY | HC, 0, 0xf0, 0x0f, Z | CY | HC },
	{ "ONA A,B some set", { 0x60, 0xca }, 0xf0, 0x10, Z, 0, 0xf0, 0x10, SK },
	{ "OFFA A,A zero", { 0x60, 0xd9 }, 0x00, 0, 0, 0, 0x00, 0, Z | SK },
	{ "OFFA A,A not zero", { 0x60, 0xd9 }, 0x01, 0, Z, 0, 0x01, 0, 0 },
	{ "ANI A,0Fh", { 0x07, 0x0f }, 0xf0, 0, CY, 0, 0x00, 0, Z | CY },
	{ "XRA A,A", { 0x60, 0x91 }, 0x5a, 0, CY | HC, 0, 0x00, 0, Z | CY | HC },
	{ "ORAX (HL)", { 0x70, 0x9b }, 0x01, 0, Z, 0x80, 0x81, 0, 0 },
	{ "DAA 9Ah", { 0x61 }, 0x9a, 0, 0, 0, 0x00, 0, Z | CY | HC },
	{ "DAA 12h after 09h+09h", { 0x61 }, 0x12, 0, HC, 0, 0x18, 0, 0 },
	{ "DAA 13h with half carry", { 0x61 }, 0x13, 0, HC, 0, 0x13, 0, 0 },
	{ "DAA 00h with carry", { 0x61 }, 0x00, 0, CY, 0, 0x60, 0, CY },
	{ "INR A at FFh", { 0x41 }, 0xff, 0, CY, 0, 0x00, 0, Z | HC | CY | SK },
	{ "DCR B at 00h", { 0x52 }, 0x00, 0x00, 0, 0, 0x00, 0xff, HC | SK },
	{ "DCR B at 10h", { 0x52 }, 0x00, 0x10, 0, 0, 0x00, 0x0f, HC },
	{ "NEGA 80h", { 0x48, 0x3a }, 0x80, 0, 0, 0, 0x80, 0, 0 },
	{ "SLLC A", { 0x48, 0x05 }, 0x81, 0, 0, 0, 0x02, 0, CY | SK },
	{ "RLR A", { 0x48, 0x31 }, 0x02, 0, CY, 0, 0x81, 0, 0 },
	{ "RLD", { 0x48, 0x38 }, 0x12, 0, 0, 0x34, 0x13, 0, 0 },
	{ "BIT 2,wa", { 0x5a, 0x00 }, 0x30, 0, 0, 0x04, 0x30, 0, SK },
};

struct word_case
{
	char const *what;
	std::vector<u8> code;
	u16 ea, pair;                // the pair is BC, DE or HL as the opcode names
	u8 psw;
	u16 ea_out;
	u8 psw_out;
};

word_case const word_cases[] = {
	{ "DADD EA,BC wrapping", { 0x74, 0xc5 }, 0xffff, 0x0001, 0, 0x0000, Z | CY | HC },
	{ "DADD EA,BC of zero", { 0x74, 0xc5 }, 0xffff, 0x0000, CY | HC, 0xffff, 0 },
	{ "DADC EA,BC FFFFh with carry", { 0x74, 0xd5 }, 0x1234, 0xffff, CY, 0x1234, CY },
	{ "DADC EA,BC zero without carry", { 0x74, 0xd5 }, 0x1234, 0x0000, 0, 0x1234, 0 },
	{ "DSBB EA,DE FFFFh with borrow", { 0x74, 0xf6 }, 0x1234, 0xffff, CY, 0x1234, CY },
	{ "DSUB EA,HL borrowing", { 0x74, 0xe7 }, 0x0000, 0x0001, 0, 0xffff, CY | HC },
	{ "DADDNC EA,BC skips", { 0x74, 0xa5 }, 0x0001, 0x0001, 0, 0x0002, SK },
	{ "DSUBNB EA,BC skips", { 0x74, 0xb5 }, 0x0002, 0x0001, 0, 0x0001, SK },
	{ "DEQ EA,BC equal", { 0x74, 0xfd }, 0x5555, 0x5555, 0, 0x5555, Z | SK },
	{ "DNE EA,BC equal", { 0x74, 0xed }, 0x5555, 0x5555, 0, 0x5555, Z },
	{ "DLT EA,DE less", { 0x74, 0xbe }, 0x0001, 0x0002, 0, 0x0001, CY | HC | SK },
	{ "DLT EA,DE equal", { 0x74, 0xbe }, 0x0002, 0x0002, CY, 0x0002, Z },
	{ "DGT EA,DE by one", { 0x74, 0xae }, 0x0003, 0x0002, 0, 0x0003, Z | SK },
	{ "DGT EA,DE equal", { 0x74, 0xae }, 0x0005, 0x0005, 0, 0x0005, CY | HC },
	{ "DGT EA,DE 0000h FFFFh", { 0x74, 0xae }, 0x0000, 0xffff, 0, 0x0000, CY },
	{ "DON EA,HL none", { 0x74, 0xcf }, 0x00f0, 0x0f00, 0, 0x00f0, Z },
	{ "DOFF EA,HL none", { 0x74, 0xdf }, 0x00f0, 0x0f00, 0, 0x00f0, Z | SK },
	{ "DAN EA,BC", { 0x74, 0x8d }, 0x00f0, 0x0f00, CY, 0x0000, Z | CY },
	{ "DRLL EA", { 0x48, 0xb4 }, 0x8000, 0, 0, 0x0000, CY },
	{ "DRLL EA again", { 0x48, 0xb4 }, 0x0000, 0, CY, 0x0001, 0 },
	{ "DSLR EA", { 0x48, 0xa0 }, 0x0001, 0, Z, 0x0000, Z | CY },
	{ "EADD EA,A", { 0x70, 0x41 }, 0x00ff, 0, 0, 0x0100, HC },
};

// a uPD7810 with HL at the memory byte of the vectors
struct op_rig
{
	op_rig() : m(UPD7810_PROBE)
	{
		m.cpu.m_sp.w.l = 0x8000;
	}
	int run_one(std::vector<u8> const &code)
	{
		m.start_at(code, 0x1000);
		return m.cpu.run(1);
	}
	machine<upd7810_probe> m;
};

} // anonymous namespace


TEST(Upd7810Ops, ByteFlagRules)
{
	for (byte_case const &c : byte_cases)
	{
		SCOPED_TRACE(c.what);
		op_rig r;
		r.m.cpu.a() = c.a;
		r.m.cpu.b() = c.b;
		r.m.cpu.v() = 0x30;
		r.m.cpu.m_psw = c.psw;
		r.m.cpu.m_hl.w.l = MEM;
		r.m.poke(MEM, c.mem);
		r.run_one(c.code);
		EXPECT_EQ(r.m.cpu.a(), c.a_out);
		EXPECT_EQ(r.m.cpu.b(), c.b_out);
		EXPECT_EQ(r.m.cpu.m_psw, c.psw_out);
	}
}

TEST(Upd7810Ops, WordFlagRules)
{
	for (word_case const &c : word_cases)
	{
		SCOPED_TRACE(c.what);
		op_rig r;
		r.m.cpu.m_ea.w.l = c.ea;
		r.m.cpu.m_bc.w.l = r.m.cpu.m_de.w.l = r.m.cpu.m_hl.w.l = c.pair;
		r.m.cpu.a() = 0x01;
		r.m.cpu.m_psw = c.psw;
		r.run_one(c.code);
		EXPECT_EQ(r.m.cpu.m_ea.w.l, c.ea_out);
		EXPECT_EQ(r.m.cpu.m_psw, c.psw_out);
	}
}

TEST(Upd7810Ops, SpecialRegisterOperands)
{
	// ADI EOM,01h with EOM = FFh: the old value is 22h, 23h is stored, and
	// the EOM action drives CO0 and toggles LV0, leaving 22h
	op_rig r;
	r.m.cpu.m_eom = 0xff;
	r.run_one({ 0x64, 0xc3, 0x01 });
	EXPECT_EQ(r.m.cpu.m_psw, 0u);
	EXPECT_EQ(r.m.cpu.m_eom, 0x22u);
	EXPECT_EQ(r.m.cpu.m_lv0, 1u);

	// SUINB EOM,01h with EOM = 02h stores 01h, runs CO0 and skips
	r.m.cpu.m_eom = 0x02;
	r.m.cpu.m_psw = 0;
	r.run_one({ 0x64, 0xb3, 0x01 });
	EXPECT_EQ(r.m.cpu.m_eom, 0x00u);
	EXPECT_EQ(r.m.cpu.m_psw, SK);

	// EQI EOM,22h skips with EOM = FFh, which reads as 22h
	r.m.cpu.m_eom = 0xff;
	r.m.cpu.m_psw = 0;
	r.run_one({ 0x64, 0xfb, 0x22 });
	EXPECT_EQ(r.m.cpu.m_psw, Z | SK);

	// ANI EOM,FFh and MOV A,EOM read only bits 1 and 5
	r.m.cpu.m_eom = 0xff;
	r.m.cpu.m_psw = 0;
	r.run_one({ 0x64, 0x8b, 0xff });
	EXPECT_EQ(r.m.cpu.m_eom, 0x22u);
	r.m.cpu.m_eom = 0xff;
	r.run_one({ 0x4c, 0xcb });
	EXPECT_EQ(r.m.cpu.a(), 0x22u);

	// ADINC PA,01h with PA reading FFh writes 00h and does not skip
	r.m.cpu.m_ma = 0x00;
	r.m.cpu.m_pa_out = 0xff;
	r.m.cpu.m_psw = 0;
	r.run_one({ 0x64, 0x20, 0x01 });
	EXPECT_EQ(r.m.cpu.m_pa_out, 0x00u);
	EXPECT_EQ(r.m.cpu.m_psw, Z | CY | HC);

	// ORI MKL,byte changes the mask and nothing else
	r.m.cpu.m_mkl = 0x0f;
	r.run_one({ 0x64, 0x1f, 0x30 });
	EXPECT_EQ(r.m.cpu.m_mkl, 0x3fu);
}

TEST(Upd7810Ops, MultiplyAndDivide)
{
	op_rig r;
	r.m.cpu.a() = 0xff;
	r.m.cpu.b() = 0xff;
	r.m.cpu.m_psw = Z | CY;
	r.run_one({ 0x48, 0x2e });   // MUL B
	EXPECT_EQ(r.m.cpu.m_ea.w.l, 0xfe01u);
	EXPECT_EQ(r.m.cpu.m_psw, Z | CY);

	r.m.cpu.m_ea.w.l = 0x1234;
	r.m.cpu.c() = 0x10;
	r.run_one({ 0x48, 0x3f });   // DIV C
	EXPECT_EQ(r.m.cpu.m_ea.w.l, 0x0123u);
	EXPECT_EQ(r.m.cpu.c(), 0x04u);

	r.m.cpu.m_ea.w.l = 0x1234;
	r.m.cpu.c() = 0x00;
	r.run_one({ 0x48, 0x3f });   // DIV C by zero
	EXPECT_EQ(r.m.cpu.m_ea.w.l, 0xffffu);
	EXPECT_EQ(r.m.cpu.c(), 0x34u);

	r.m.cpu.m_ea.w.l = 0x1234;
	r.m.cpu.a() = 0x00;
	r.run_one({ 0x48, 0x3d });   // DIV A by zero
	EXPECT_EQ(r.m.cpu.m_ea.w.l, 0xffffu);
	EXPECT_EQ(r.m.cpu.a(), 0x00u);
}

TEST(Upd7810Ops, MemoryForms)
{
	op_rig r;
	r.m.poke(0x0010, 0x11);
	r.m.cpu.m_hl.w.l = 0xfff0;
	r.m.cpu.a() = 0x20;
	r.run_one({ 0xac });         // LDAX (HL+A) wraps
	EXPECT_EQ(r.m.cpu.a(), 0x11u);

	r.m.poke(0x10f0, 0x22);
	r.m.cpu.m_de.w.l = 0x1000;
	r.run_one({ 0xab, 0xf0 });   // LDAX (DE+byte) is not sign-extended
	EXPECT_EQ(r.m.cpu.a(), 0x22u);

	r.m.poke(0x0000, 0x33);
	r.m.cpu.m_de.w.l = 0x0000;
	r.run_one({ 0x2e });         // LDAX (DE-)
	EXPECT_EQ(r.m.cpu.a(), 0x33u);
	EXPECT_EQ(r.m.cpu.m_de.w.l, 0xffffu);

	r.m.poke(0xffff, 0x44);
	r.m.poke(0x0000, 0x55);
	r.run_one({ 0x48, 0x84 });   // LDEAX (DE++) across the wrap
	EXPECT_EQ(r.m.cpu.m_ea.w.l, 0x5544u);
	EXPECT_EQ(r.m.cpu.m_de.w.l, 0x0001u);

	r.m.cpu.m_hl.w.l = 0xffff;
	r.m.cpu.a() = 0x66;
	r.run_one({ 0x3d });         // STAX (HL+)
	EXPECT_EQ(r.m.peek(0xffff), 0x66u);
	EXPECT_EQ(r.m.cpu.m_hl.w.l, 0x0000u);

	r.m.cpu.m_sp.w.l = 0x0000;
	r.m.cpu.m_bc.w.l = 0xbbcc;
	r.run_one({ 0xb1 });         // PUSH BC
	EXPECT_EQ(r.m.peek(0xffff), 0xbbu);
	EXPECT_EQ(r.m.peek(0xfffe), 0xccu);
	EXPECT_EQ(r.m.cpu.m_sp.w.l, 0xfffeu);

	r.m.cpu.v() = 0x12;
	r.m.poke(0x1234, 0x77);
	r.run_one({ 0x01, 0x34 });   // LDAW 34h
	EXPECT_EQ(r.m.cpu.a(), 0x77u);

	r.m.cpu.m_hl.w.l = 0x0000;
	r.m.poke(0x0000, 0x0f);
	r.m.cpu.a() = 0xff;
	r.run_one({ 0x70, 0x8f });   // ANAX (HL-)
	EXPECT_EQ(r.m.cpu.a(), 0x0fu);
	EXPECT_EQ(r.m.cpu.m_hl.w.l, 0xffffu);
}

TEST(Upd7810Ops, BlockTableAndExchanges)
{
	op_rig r;
	r.m.load({ 1, 2, 3, 4 }, 0x2000);
	r.m.cpu.m_hl.w.l = 0x2000;
	r.m.cpu.m_de.w.l = 0x2100;
	r.m.cpu.c() = 0x02;
	r.m.start_at({ 0x31, 0x00 }, 0x1000);   // BLOCK; NOP
	EXPECT_EQ(r.m.cpu.run(1), 13);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x1000u);
	EXPECT_EQ(r.m.cpu.m_psw & CY, 0u);
	r.m.cpu.run(26);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x1001u);
	EXPECT_EQ(r.m.cpu.c(), 0xffu);
	EXPECT_EQ(r.m.cpu.m_psw & CY, CY);
	EXPECT_EQ(r.m.peek(0x2100), 1u);
	EXPECT_EQ(r.m.peek(0x2102), 3u);
	EXPECT_EQ(r.m.peek(0x2103), 0u);

	// TABLE reads 3 bytes past its first byte on the uPD7810...
	r.m.load({ 0x48, 0xa8 }, 0x1000);
	r.m.load({ 0xc0, 0xb0 }, 0x1008);
	r.m.cpu.m_pc.w.l = 0x1000;
	r.m.cpu.a() = 0x05;
	r.m.cpu.run(1);
	EXPECT_EQ(r.m.cpu.c(), 0xc0u);
	EXPECT_EQ(r.m.cpu.b(), 0xb0u);

	// ...and 2 on the uPD7801
	machine<upd7801_probe> m(UPD7801_PROBE);
	m.load({ 0x21 }, 0x1000);
	m.load({ 0xc1, 0xb1 }, 0x1007);
	m.cpu.m_pc.w.l = 0x1000;
	m.cpu.a() = 0x05;
	m.cpu.run(1);
	EXPECT_EQ(m.cpu.c(), 0xc1u);
	EXPECT_EQ(m.cpu.b(), 0xb1u);

	// EXR swaps all five pairs; 48 AC runs EXA on the uPD7810
	r.m.cpu.m_ea.w.l = 0x1111;
	r.m.cpu.m_va.w.l = 0x2222;
	r.m.cpu.m_hl.w.l = 0x3333;
	r.m.cpu.m_ea2.w.l = 0xaaaa;
	r.run_one({ 0x48, 0xad });
	EXPECT_EQ(r.m.cpu.m_ea.w.l, 0xaaaau);
	EXPECT_EQ(r.m.cpu.m_hl2.w.l, 0x3333u);
	r.run_one({ 0x48, 0xac });
	EXPECT_EQ(r.m.cpu.m_ea.w.l, 0x1111u);
	EXPECT_EQ(r.m.cpu.m_va.w.l, 0x2222u);
	EXPECT_EQ(r.m.cpu.m_hl.w.l, 0x0000u);
}

TEST(Upd7810Ops, JumpsCallsAndReturns)
{
	struct jump_case { char const *what; std::vector<u8> code; u16 target; };
	jump_case const cases[] = {
		{ "JR FF", { 0xff }, 0x1000 },
		{ "JR E0", { 0xe0 }, 0x0fe1 },
		{ "JR DF", { 0xdf }, 0x1020 },
		{ "JRE 4F 00", { 0x4f, 0x00 }, 0x0f02 },
		{ "JRE 4E FF", { 0x4e, 0xff }, 0x1101 },
		{ "JMP", { 0x54, 0x34, 0x12 }, 0x1234 },
		{ "CALF 7F FF", { 0x7f, 0xff }, 0x0fff },
		{ "CALL", { 0x40, 0x78, 0x56 }, 0x5678 },
	};
	for (jump_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		op_rig r;
		r.run_one(c.code);
		EXPECT_EQ(r.m.cpu.m_pc.w.l, c.target);
	}

	// CALF leaves its return address below SP, low byte first
	op_rig r;
	r.run_one({ 0x7f, 0xff });
	EXPECT_EQ(r.m.peek(0x7ffe), 0x02u);
	EXPECT_EQ(r.m.peek(0x7fff), 0x10u);

	// CALT 9F reads 00BE on the uPD7810, CALT BF reads 00FE on the uPD7801
	r.m.load({ 0x00, 0x40 }, 0x00be);
	r.run_one({ 0x9f });
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x4000u);
	machine<upd7801_probe> m(UPD7801_PROBE);
	m.cpu.m_sp.w.l = 0x8000;
	m.load({ 0x00, 0x50 }, 0x00fe);
	m.start_at({ 0xbf }, 0x1000);
	EXPECT_EQ(m.cpu.run(1), 19);
	EXPECT_EQ(m.cpu.m_pc.w.l, 0x5000u);

	// RETS returns and skips the next instruction
	r.m.load({ 0x02, 0x20 }, 0x7ffe);
	r.m.cpu.m_sp.w.l = 0x7ffe;
	r.m.load({ 0x41, 0x00 }, 0x2002);   // INR A (skipped); NOP
	r.m.cpu.a() = 0;
	r.run_one({ 0xb9 });
	r.m.cpu.run(1);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x2003u);
	EXPECT_EQ(r.m.cpu.a(), 0u);
}

TEST(Upd7810Ops, Upd7807BitInstructions)
{
	machine<upd7807_probe> m(UPD7807_PROBE, [] (device_t &device)
	{
		dynamic_cast<upd7810_device &>(device).pt_in_cb().set([] (offs_t, u8) -> u8 { return 0x02; });
	});
	m.start_at({ 0x5d, 0x3e }, 0x1000);   // SK PT,1
	EXPECT_EQ(m.cpu.run(1), 10);
	EXPECT_EQ(m.cpu.m_psw & SK, SK);

	m.cpu.m_psw = 0;
	m.cpu.m_ma = 0x00;
	m.cpu.m_pa_out = 0x00;
	m.start_at({ 0x58, 0x30 }, 0x1000);   // SETB PA,1
	EXPECT_EQ(m.cpu.run(1), 13);
	EXPECT_EQ(m.cpu.m_pa_out, 0x02u);
	m.start_at({ 0x5b, 0x30 }, 0x1000);   // CLR PA,1
	m.cpu.run(1);
	EXPECT_EQ(m.cpu.m_pa_out, 0x00u);
	m.cpu.m_mkl = 0xff;
	m.start_at({ 0x5b, 0x17 }, 0x1000);   // CLR MKL,0
	m.cpu.run(1);
	EXPECT_EQ(m.cpu.m_mkl, 0xfeu);

	m.log.clear();
	m.start_at({ 0x58, 0x3e }, 0x1000);   // SETB PT,1 is not accepted
	m.cpu.run(1);
	ASSERT_EQ(m.log.size(), 1u);
	EXPECT_NE(m.log[0].find("illegal opcode 58 3e at PC:1002"), std::string::npos);

	// the bit instructions replace BLOCK and BIT: 10 and 31 are undefined
	m.log.clear();
	m.start_at({ 0x10 }, 0x1000);
	EXPECT_EQ(m.cpu.run(1), 13);
	EXPECT_EQ(m.log.size(), 1u);
}

TEST(Upd7810Ops, LoggedInstructions)
{
	machine<upd7801_probe> m(UPD7801_PROBE);
	m.log.clear();
	m.start_at({ 0x4c, 0x00, 0x4d, 0xc8, 0x48, 0x2c, 0x48, 0x3c, 0x09, 0x48, 0x10 }, 0x1000);
	m.cpu.run(10 + 10 + 11 + 11 + 4 + 8);
	std::vector<std::string> const texts = {
		"unimplemented instruction: IN", "unimplemented instruction: MOV_A_S", "unimplemented instruction: PEN",
		"unimplemented instruction: PER", "unimplemented instruction: SIO", "unimplemented instruction: SKNIT_F0" };
	ASSERT_EQ(m.log.size(), texts.size());
	for (std::size_t i = 0; i < texts.size(); ++i)
		EXPECT_NE(m.log[i].find(texts[i]), std::string::npos) << m.log[i];
	EXPECT_EQ(m.cpu.m_pc.w.l, 0x100bu);
}
