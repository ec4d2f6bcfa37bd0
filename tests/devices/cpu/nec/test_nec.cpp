// Tests of the NEC V-series cores: the four types with their spaces, reset,
// state and save items; timing with the prefetch queue; interrupts, HALT
// and POLL; the NEC page; the 8080 emulation mode; and runs of prefix
// bytes, which end their timeslice.  Programs are byte tables with their
// source beside them; expected values are worked out by hand.

#include "nec_test_system.h"

#include "debugger/debugcpu.h"
#include "runtime/save.h"

#include "emu/runtime/state_patch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nec_test;

namespace {

enum { AW = 0, CW, DW, BW, SP, BP, IX, IY };
enum { AL = 0, AH, CL, CH, DL, DH, BL, BH };
enum { DS1 = 0, PS, SS, DS0 };

std::vector<std::string> save_item_names(running_machine &machine)
{
	std::vector<std::string> names;
	bool started = false;
	for (auto const &item : machine.save().items())
	{
		if (item->tag != ":maincpu")
			continue;
		std::string const name = item->name.substr(item->name.rfind('/') + 1);
		if (name == "m_regs.w")
			started = true;
		if (started)
			names.push_back(name);
		if (name == "m_xa")
			started = false;
	}
	return names;
}

// a core at 1000:0000 with SS:SP = 0000:2000 and the program there
template <class Probe>
struct rig
{
	explicit rig(device_type type, std::vector<u8> const &code = {}) : m(type)
	{
		m.cpu.sreg(PS) = 0x1000;
		m.cpu.m_ip = 0;
		m.cpu.sreg(SS) = 0;
		m.cpu.reg(SP) = 0x2000;
		m.load(code, 0x10000);
		m.cpu.m_prefetch_count = 6;
		m.cpu.m_prefetch_reset = 0;
	}
	u16 stacked(int n) { u32 const a = (u32(m.cpu.sreg(SS)) << 4) + m.cpu.reg(SP) + 2 * n; return u16(m.peek(a) | (m.peek(a + 1) << 8)); }
	machine<Probe> m;
};

} // anonymous namespace


//**************************************************************************
//  TYPES
//**************************************************************************

TEST(NecTypes, SpacesResetAndState)
{
	machine<v20_probe> v20(V20_PROBE);
	EXPECT_EQ(v20.program().data_width(), 8);
	EXPECT_EQ(v20.program().addr_width(), 20);
	EXPECT_EQ(v20.io().addr_width(), 16);
	machine<v33_probe> v33(V33_PROBE);
	EXPECT_EQ(v33.program().data_width(), 16);
	EXPECT_EQ(v33.program().addr_width(), 24);
	EXPECT_EQ(v33.program().space_config().page_shift(), 14);
	EXPECT_EQ(v33.io().addr_width(), 16);

	EXPECT_EQ(v20.cpu.sreg(PS), 0xffffu);
	EXPECT_EQ(v20.cpu.m_ip, 0u);
	EXPECT_EQ(v20.cpu.compose_psw(), 0xf002u);
	EXPECT_EQ(v20.state().state_string(STATE_GENFLAGS), "N???............");

	// XA and m_xa only on the V33 family
	EXPECT_EQ(v20.state().state_find_entry(22), nullptr);
	ASSERT_NE(v33.state().state_find_entry(22), nullptr);
	EXPECT_EQ(v33.state().state_find_entry(22)->symbol(), "XA");
	std::vector<std::string> const items = save_item_names(v20.running);
	ASSERT_GE(items.size(), 22u);
	EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 22), (std::vector<std::string>{
			"m_regs.w", "m_sregs", "m_ip", "m_prev_ip", "m_TF", "m_IF", "m_DF", "m_MF", "m_SignVal", "m_AuxVal", "m_OverVal",
			"m_ZeroVal", "m_CarryVal", "m_ParityVal", "m_pending_irq", "m_nmi_state", "m_irq_state", "m_poll_state",
			"m_no_interrupt", "m_halted", "m_prefetch_count", "m_prefetch_reset" }));
	EXPECT_EQ(items[22], "m_native_lock");
	EXPECT_EQ(std::count(items.begin(), items.end(), "m_xa"), 0);
	std::vector<std::string> const v33_items = save_item_names(v33.running);
	EXPECT_EQ(v33_items.back(), "m_xa");

	// GENPC folds a linear address into PS:IP
	v20.cpu.sreg(PS) = 0x1000;
	v20.state().set_state_int(STATE_GENPC, 0x12345);
	EXPECT_EQ(v20.cpu.sreg(PS), 0x1000u);
	EXPECT_EQ(v20.cpu.m_ip, 0x2345u);
	v20.state().set_state_int(STATE_GENPC, 0x0fff0);
	EXPECT_EQ(v20.cpu.sreg(PS), 0x0fffu);
	EXPECT_EQ(v20.cpu.m_ip, 0x0000u);

	// PSW 0000 leaves the mode flag on while the native lock holds
	v20.state().set_state_int(21, 0x0000);
	EXPECT_EQ(v20.cpu.m_MF, 1u);
	EXPECT_EQ(v20.cpu.compose_psw(), 0xf002u);
	v20.state().set_state_int(21, 0x08d5);
	EXPECT_EQ(v20.cpu.compose_psw(), 0xf8d7u);
}


//**************************************************************************
//  TIMING
//**************************************************************************

TEST(NecTiming, CostsAndPrefetchQueue)
{
	// ADD AL,1 (04 01) with an empty queue: two bytes beyond the queue; the
	// instruction hides the first on the V30 and V33, none on the V20
	struct queue_case { char const *what; device_type type; int cost; };
	queue_case const cases[] = {
		{ "V20", V20_PROBE, 4 + 4 + 4 },
		{ "V30", V30_PROBE, 4 + 2 },
		{ "V33", V33_PROBE, 2 + 1 },
	};
	auto const check = [] <class Probe> (queue_case const &c)
	{
		SCOPED_TRACE(c.what);
		rig<Probe> r(c.type, { 0x04, 0x01 });
		r.m.cpu.m_prefetch_count = 0;
		EXPECT_EQ(r.m.cpu.run(1), c.cost);
		EXPECT_EQ(r.m.cpu.m_prefetch_count, 1);
	};
	check.template operator()<v20_probe>(cases[0]);
	check.template operator()<v30_probe>(cases[1]);
	check.template operator()<v33_probe>(cases[2]);

	// odd-address costs: ADD [BW],AW on a V30
	rig<v30_probe> r(V30_PROBE, { 0x01, 0x07, 0x01, 0x07 });
	r.m.cpu.sreg(DS0) = 0x3000;
	r.m.cpu.reg(BW) = 0x0101;
	EXPECT_EQ(r.m.cpu.run(1), 24);
	r.m.cpu.m_prefetch_count = 6;
	r.m.cpu.reg(BW) = 0x0100;
	EXPECT_EQ(r.m.cpu.run(1), 16);

	// REP MOVBKW with CW = 3 downwards: 2 + 3 x 16 on the V30
	rig<v30_probe> s(V30_PROBE, { 0xf3, 0xa5 });
	s.m.cpu.reg(CW) = 3;
	s.m.cpu.m_DF = 1;
	s.m.cpu.reg(IX) = 0x0100;
	s.m.cpu.reg(IY) = 0x0200;
	EXPECT_EQ(s.m.cpu.step(), 2 + 3 * 16);
	EXPECT_EQ(s.m.cpu.reg(CW), 0u);
	EXPECT_EQ(s.m.cpu.reg(IX), 0x00fau);
	EXPECT_EQ(s.m.cpu.reg(IY), 0x01fau);

	// HALT ends the timeslice
	rig<v30_probe> h(V30_PROBE, { 0xf4, 0x90 });
	EXPECT_EQ(h.m.cpu.run(1000), 1000);
	EXPECT_EQ(h.m.cpu.m_halted, 1u);
	EXPECT_EQ(h.m.cpu.m_ip, 1u);
}


//**************************************************************************
//  INTERRUPTS
//**************************************************************************

TEST(NecInterrupts, LinesWindowsAndVectors)
{
	rig<v20_probe> r(V20_PROBE, { 0x90, 0x90, 0x17, 0x90, 0x90, 0xf4, 0x90 });
	r.m.load({ 0x00, 0x30, 0x00, 0x00 }, 0x3fc);   // vector FF: 0000:3000
	r.m.load({ 0x00, 0x40, 0x00, 0x00 }, 0x008);    // NMI: 0000:4000
	r.m.load({ 0x90 }, 0x3000);

	// INT is held off while IF is clear, then taken through vector FF
	r.m.cpu.line(0, ASSERT_LINE);
	r.m.cpu.step();
	EXPECT_EQ(r.m.cpu.m_ip, 1u);
	r.m.cpu.m_IF = 1;
	r.m.cpu.step();
	EXPECT_EQ(r.m.cpu.sreg(PS), 0x0000u);
	EXPECT_EQ(r.m.cpu.m_ip, 0x3001u);   // the handler's first instruction ran in the same step
	EXPECT_EQ(r.m.cpu.m_pending_irq, 0u);

	// NMI on the edge only, whatever IF says
	rig<v20_probe> n(V20_PROBE, { 0x90, 0x90, 0x90, 0x90 });
	n.m.load({ 0x00, 0x40, 0x00, 0x00 }, 0x008);
	n.m.load({ 0x90 }, 0x4000);
	n.m.cpu.line(INPUT_LINE_NMI, ASSERT_LINE);
	n.m.cpu.step();
	EXPECT_EQ(n.m.cpu.m_ip, 0x4001u);
	EXPECT_EQ(n.stacked(0), 0x0000u);   // IP pushed
	EXPECT_EQ(n.stacked(1), 0x1000u);   // PS
	EXPECT_EQ(n.stacked(2), 0xf002u);   // PSW
	n.m.cpu.line(INPUT_LINE_NMI, ASSERT_LINE);
	EXPECT_EQ(n.m.cpu.m_pending_irq, 0u);

	// no interrupt right after POP SS
	rig<v30_probe> p(V30_PROBE, { 0x16, 0x17, 0x90, 0x90 });   // PUSH SS; POP SS; NOP
	p.m.load({ 0x00, 0x30, 0x00, 0x00 }, 0x3fc);
	p.m.cpu.m_IF = 1;
	p.m.cpu.step();
	p.m.cpu.step();
	p.m.cpu.line(0, ASSERT_LINE);
	p.m.cpu.step();
	EXPECT_EQ(p.m.cpu.sreg(PS), 0x1000u);
	EXPECT_EQ(p.m.cpu.m_ip, 3u);
	p.m.cpu.step();
	EXPECT_EQ(p.m.cpu.sreg(PS), 0x0000u);

	// HALT with IF clear: an INT assertion resumes after the HALT
	rig<v30_probe> h(V30_PROBE, { 0xf4, 0x90 });
	h.m.cpu.run(100);
	h.m.cpu.line(0, ASSERT_LINE);
	h.m.cpu.step();
	EXPECT_EQ(h.m.cpu.sreg(PS), 0x1000u);
	EXPECT_EQ(h.m.cpu.m_ip, 2u);

	// POLL waits while the line is clear
	rig<v30_probe> w(V30_PROBE, { 0x9b, 0x90 });
	w.m.cpu.line(20, CLEAR_LINE);
	EXPECT_EQ(w.m.cpu.step(), 5);
	EXPECT_EQ(w.m.cpu.m_ip, 0u);
	w.m.cpu.line(20, ASSERT_LINE);
	w.m.cpu.step();
	EXPECT_EQ(w.m.cpu.m_ip, 1u);
}

TEST(NecInterrupts, TrapAfterPopPsw)
{
	// POP PSW with the trap bit runs one more instruction, then vector 1
	rig<v30_probe> r(V30_PROBE, { 0x9d, 0x40, 0x90 });   // POP PSW; INC AW; NOP
	r.m.load({ 0x00, 0x50, 0x00, 0x00 }, 0x004);
	r.m.load({ 0x00, 0x01 }, 0x2000);                     // the word popped: TF
	r.m.cpu.step();
	EXPECT_EQ(r.m.cpu.reg(AW), 1u);
	EXPECT_EQ(r.m.cpu.m_ip, 0x5000u);
	EXPECT_EQ(r.m.cpu.sreg(PS), 0u);
	EXPECT_EQ(r.m.cpu.m_TF, 0u);
	EXPECT_EQ(r.stacked(0), 2u);                          // after the INC
	EXPECT_EQ(r.stacked(2) & 0x0100, 0x0100u);            // the pushed PSW keeps TF
}


//**************************************************************************
//  PREFIX RUNS
//**************************************************************************

TEST(NecPrefixes, RunsOfPrefixesEndTheTimeslice)
{
	for (u8 prefix : { u8(0x26), u8(0xf3), u8(0x64) })
	{
		SCOPED_TRACE(prefix);
		machine<v20_probe> m(V20_PROBE);
		for (u32 a = 0; a < 0x100000; ++a)
			m.poke(a, prefix);
		m.cpu.sreg(PS) = 0;
		m.cpu.m_ip = 0;
		int const used = m.cpu.run(1000);
		EXPECT_GE(used, 1000);
		EXPECT_LT(used, 1100);
		EXPECT_GT(m.cpu.m_ip, 10u);
	}

	// a prefix still applies to its instruction: ES:[BW] through DS1
	rig<v30_probe> r(V30_PROBE, { 0x26, 0x8a, 0x07 });   // MOV AL,DS1:[BW]
	r.m.cpu.sreg(DS1) = 0x5000;
	r.m.cpu.reg(BW) = 0x0010;
	r.m.poke(0x50010, 0x77);
	r.m.cpu.step();
	EXPECT_EQ(r.m.cpu.reg8(AL), 0x77u);
	EXPECT_EQ(r.m.cpu.m_ip, 3u);
}


//**************************************************************************
//  NEC PAGE
//**************************************************************************

TEST(NecPage, BitNibbleDecimalAndFieldInstructions)
{
	rig<v30_probe> r(V30_PROBE, {
		0x0f, 0x10, 0xc0,   // TEST1 AL,CL
		0x0f, 0x28, 0xc3,   // ROL4 BL
		0x0f, 0x2a, 0xc3,   // ROR4 BL
		0x0f, 0x20,         // ADD4S
		0x0f, 0x00,         // unknown
		0x90 });
	r.m.cpu.reg8(AL) = 0x04;
	r.m.cpu.reg8(CL) = 0x0a;
	r.m.cpu.step();
	EXPECT_EQ(r.m.cpu.compose_psw() & 0x0841, 0x0000u);   // bit 2 set: zero clear

	r.m.cpu.reg8(AL) = 0x12;
	r.m.cpu.reg8(BL) = 0x34;
	r.m.cpu.step();
	EXPECT_EQ(r.m.cpu.reg8(BL), 0x42u);
	EXPECT_EQ(r.m.cpu.reg8(AL), 0x13u);
	r.m.cpu.reg8(AL) = 0x12;
	r.m.cpu.reg8(BL) = 0x34;
	r.m.cpu.step();
	EXPECT_EQ(r.m.cpu.reg8(BL), 0x23u);
	EXPECT_EQ(r.m.cpu.reg8(AL), 0x14u);

	// 0199 + 0001 in packed decimal, three digits: two bytes
	r.m.cpu.reg8(CL) = 3;
	r.m.cpu.sreg(DS0) = 0x3000;
	r.m.cpu.reg(IX) = 0;
	r.m.cpu.sreg(DS1) = 0x4000;
	r.m.cpu.reg(IY) = 0;
	r.m.load({ 0x01, 0x00 }, 0x30000);
	r.m.load({ 0x99, 0x00 }, 0x40000);
	r.m.cpu.step();
	EXPECT_EQ(r.m.peek(0x40000), 0x00u);
	EXPECT_EQ(r.m.peek(0x40001), 0x01u);
	EXPECT_EQ(r.m.cpu.compose_psw() & 0x0041, 0x0000u);   // no carry, not zero

	r.m.log.clear();
	r.m.cpu.step();
	ASSERT_EQ(r.m.log.size(), 1u);
	EXPECT_NE(r.m.log[0].find("Unknown V20 instruction"), std::string::npos);
	// it costs nothing, so the one cycle of the step also runs the NOP after it
	EXPECT_EQ(r.m.cpu.m_ip, 14u);

	// INS with offset 12 and length 8 spills into the next word
	rig<v30_probe> i(V30_PROBE, { 0x0f, 0x39, 0xc1, 0x07 });   // INS CL,8
	i.m.cpu.reg8(CL) = 12;
	i.m.cpu.reg(AW) = 0x00ab;
	i.m.cpu.sreg(DS1) = 0x4000;
	i.m.cpu.reg(IY) = 0;
	i.m.cpu.step();
	EXPECT_EQ(i.m.peek(0x40001), 0xb0u);
	EXPECT_EQ(i.m.peek(0x40002), 0x0au);
	EXPECT_EQ(i.m.cpu.reg(IY), 2u);
	EXPECT_EQ(i.m.cpu.reg8(CL), 4u);
}

TEST(NecPage, DecimalSubtractAndFieldExtract)
{
	// 00 - 01 in packed decimal: 99 with a borrow; CMP4S the same without the write
	rig<v30_probe> r(V30_PROBE, { 0x0f, 0x22, 0x0f, 0x26 });
	r.m.cpu.reg8(CL) = 2;
	r.m.cpu.sreg(DS0) = 0x3000;
	r.m.cpu.sreg(DS1) = 0x4000;
	r.m.load({ 0x01 }, 0x30000);
	r.m.load({ 0x00 }, 0x40000);
	r.m.cpu.step();
	EXPECT_EQ(r.m.peek(0x40000), 0x99u);
	EXPECT_EQ(r.m.cpu.compose_psw() & 0x0041, 0x0001u);
	r.m.load({ 0x00 }, 0x40000);
	r.m.cpu.step();
	EXPECT_EQ(r.m.peek(0x40000), 0x00u);
	EXPECT_EQ(r.m.cpu.compose_psw() & 0x0041, 0x0001u);

	// EXT with offset 12 and length 8 takes 4 bits of each word
	rig<v30_probe> e(V30_PROBE, { 0x0f, 0x3b, 0xc1, 0x07 });   // EXT CL,8
	e.m.cpu.reg8(CL) = 12;
	e.m.cpu.sreg(DS0) = 0x3000;
	e.m.cpu.reg(IX) = 0;
	e.m.load({ 0x00, 0xb0, 0x0a, 0x00 }, 0x30000);
	e.m.cpu.step();
	EXPECT_EQ(e.m.cpu.reg(AW), 0x00abu);
	EXPECT_EQ(e.m.cpu.reg(IX), 2u);
	EXPECT_EQ(e.m.cpu.reg8(CL), 4u);
}

TEST(NecPage, ExtendedAddressingOnTheV33)
{
	rig<v33_probe> r(V33_PROBE, { 0x0f, 0xe0, 0x20 });   // BRKXA 20h
	r.m.load({ 0x00, 0x01, 0x00, 0x10 }, 0x80);            // vector 20: 1000:0100
	for (int page = 0; page < 64; ++page)
		r.m.io().write_16(0xff00 + 2 * page, u16(page));
	r.m.io().write_16(0xff00 + 2 * 4, 0x0040);             // page 4 (10000-13FFF) to 100000
	r.m.load({ 0x0f, 0xf0, 0x21 }, 0x100100);              // RETXA 21h, translated
	r.m.load({ 0x00, 0x02, 0x00, 0x10 }, 0x84);            // vector 21: 1000:0200
	EXPECT_EQ(r.m.io().read_16(0xff80), 0u);
	r.m.cpu.step();
	EXPECT_EQ(r.m.cpu.m_xa, 1u);
	EXPECT_EQ(r.m.io().read_16(0xff80), 1u);
	EXPECT_EQ(r.m.cpu.v33_translate(0x10100), 0x100100u);
	EXPECT_EQ(r.m.cpu.m_ip, 0x0100u);
	EXPECT_EQ(r.m.cpu.reg(SP), 0x2000u);                   // nothing pushed
	r.m.cpu.step();
	EXPECT_EQ(r.m.cpu.m_xa, 0u);
	EXPECT_EQ(r.m.cpu.m_ip, 0x0200u);

	// the V33 refuses BRKEM
	rig<v33_probe> e(V33_PROBE, { 0x0f, 0xff, 0x40 });
	e.m.log.clear();
	e.m.cpu.step();
	ASSERT_FALSE(e.m.log.empty());
	EXPECT_NE(e.m.log[0].find("BRKEM not supported on V33"), std::string::npos);
	EXPECT_EQ(e.m.cpu.m_MF, 1u);
}


//**************************************************************************
//  8080 EMULATION MODE
//**************************************************************************

TEST(NecEmulation, BrkemProgramAndRetem)
{
	rig<v20_probe> r(V20_PROBE, { 0x0f, 0xff, 0x40, 0x90 });   // BRKEM 40h; NOP
	r.m.load({ 0x00, 0x00, 0x00, 0x20 }, 0x100);              // vector 40: 2000:0000
	r.m.load({
		0xaf,               // XRA A
		0xf5,               // PUSH PSW
		0x3e, 0x08,         // MVI A,08h
		0xc6, 0x08,         // ADI 08h
		0x27,               // DAA
		0x21, 0x00, 0x80,   // LXI H,8000h
		0x29,               // DAD H
		0xed, 0xed, 0x50,   // CALLN 50h
		0xed, 0xfd }, 0x20000);   // RETEM
	r.m.load({ 0x00, 0x00, 0x00, 0x30 }, 0x140);              // vector 50: 3000:0000
	r.m.load({ 0x43, 0xcf }, 0x30000);                        // INC BW; RETI
	r.m.cpu.sreg(DS0) = 0x4000;
	r.m.cpu.reg(BP) = 0x0100;

	r.m.cpu.step();
	EXPECT_EQ(r.m.cpu.m_MF, 0u);
	EXPECT_EQ(r.m.cpu.sreg(PS), 0x2000u);
	r.m.cpu.step();
	r.m.cpu.step();   // PUSH PSW on the 8080 stack in DS0
	EXPECT_EQ(r.m.peek(0x400fe), 0x46u);
	EXPECT_EQ(r.m.peek(0x400ff), 0x00u);
	r.m.cpu.step();
	r.m.cpu.step();
	r.m.cpu.step();   // 08 + 08 = 10 with AC, DAA makes 16
	EXPECT_EQ(r.m.cpu.reg8(AL), 0x16u);
	r.m.cpu.step();
	r.m.cpu.step();   // DAD H: 8000 + 8000
	EXPECT_EQ(r.m.cpu.reg(BW), 0x0000u);
	EXPECT_EQ(r.m.cpu.compose_psw() & 1, 1u);

	// CALLN runs a native routine whose RETI comes back to the mode
	r.m.cpu.step();
	EXPECT_EQ(r.m.cpu.m_MF, 1u);
	EXPECT_EQ(r.m.cpu.sreg(PS), 0x3000u);
	r.m.cpu.step();
	r.m.cpu.step();
	EXPECT_EQ(r.m.cpu.m_MF, 0u);
	EXPECT_EQ(r.m.cpu.reg(BW), 0x0001u);
	EXPECT_EQ(r.m.cpu.m_ip, 14u);

	// RETEM returns to the byte after BRKEM's vector, in native mode
	r.m.cpu.step();
	EXPECT_EQ(r.m.cpu.m_MF, 1u);
	EXPECT_EQ(r.m.cpu.m_native_lock, 1u);
	EXPECT_EQ(r.m.cpu.sreg(PS), 0x1000u);
	EXPECT_EQ(r.m.cpu.m_ip, 3u);
	EXPECT_EQ(r.m.cpu.reg(SP), 0x2000u);
}

TEST(NecEmulation, InterruptsReturnToTheMode)
{
	rig<v20_probe> r(V20_PROBE, { 0x0f, 0xff, 0x40 });
	r.m.load({ 0x00, 0x00, 0x00, 0x20 }, 0x100);
	r.m.load({ 0xfb, 0x00, 0x00, 0x00 }, 0x20000);           // EI; NOP...
	r.m.load({ 0x00, 0x30, 0x00, 0x00 }, 0x3fc);             // vector FF: 0000:3000
	r.m.load({ 0x90, 0xcf }, 0x3000);                        // NOP; RETI
	r.m.cpu.step();
	r.m.cpu.step();                                          // EI takes effect at once
	r.m.cpu.line(0, ASSERT_LINE);
	r.m.cpu.step();                                          // entry, then the NOP
	EXPECT_EQ(r.m.cpu.m_MF, 1u);
	EXPECT_EQ(r.m.cpu.m_ip, 0x3001u);
	EXPECT_EQ(r.stacked(2) & 0x8000, 0u);                    // the PSW pushed in 8080 mode
	r.m.cpu.step();                                          // RETI
	EXPECT_EQ(r.m.cpu.m_MF, 0u);
	EXPECT_EQ(r.m.cpu.sreg(PS), 0x2000u);
	EXPECT_EQ(r.m.cpu.m_ip, 1u);
}

TEST(NecEmulation, TheLockIsSaved)
{
	rig<v20_probe> r(V20_PROBE, { 0x0f, 0xff, 0x40 });
	r.m.load({ 0x00, 0x00, 0x00, 0x20 }, 0x100);
	r.m.cpu.step();
	ASSERT_EQ(r.m.cpu.m_native_lock, 0u);

	save_state_registry &save = r.m.running.save();
	save.set_registration_open(false);
	std::vector<u8> const state = state_patch::save(save);
	r.m.cpu.m_native_lock = 1;
	r.m.cpu.m_MF = 1;
	ASSERT_EQ(state_patch::load(save, state).first, state_result::ok);
	EXPECT_EQ(r.m.cpu.m_native_lock, 0u);
	EXPECT_EQ(r.m.cpu.m_MF, 0u);

	// a mode flag out of range is refused
	std::vector<u8> const bad = state_patch::patched(save, state, state_patch::item_name(save, ":maincpu", "m_MF"), 7);
	EXPECT_NE(state_patch::load(save, bad).first, state_result::ok);
}
