// Tests of the uPD78xx family as devices: the six types with their reset
// values, clocks, state entries, save items and internal memory; the
// execute loop with its cycle totals, skips and string suppression; and
// the interrupt system, HALT included.  Programs are byte tables with
// their source beside them; cycle totals are counted from the opcode maps.

#include "upd7810_test_system.h"

#include "runtime/save.h"

#include "emu/runtime/state_patch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace upd7810_test;

namespace {

constexpr u8 CY = 0x01, L0 = 0x04, L1 = 0x08, SK = 0x20, Z = 0x40;

// the processor's own items, from the first register on
std::vector<std::string> save_item_names(running_machine &machine, char const *tag)
{
	std::vector<std::string> names;
	bool started = false;
	for (auto const &item : machine.save().items())
	{
		if (item->tag != tag)
			continue;
		std::string const name = item->name.substr(item->name.rfind('/') + 1);
		if (name == "m_ppc.w.l")
			started = true;
		if (started)
			names.push_back(name);
		if (name == "m_halted")
			started = false;
	}
	return names;
}

std::vector<std::string> state_symbols(device_state_interface &state)
{
	std::vector<std::string> symbols;
	for (auto const &entry : state.state_entries())
		symbols.push_back(entry->symbol());
	return symbols;
}

template <class Probe>
void expect_common_reset(Probe &cpu)
{
	EXPECT_EQ(cpu.m_pc.w.l, 0u);
	EXPECT_EQ(cpu.m_sp.w.l, 0u);
	EXPECT_EQ(cpu.m_psw, 0u);
	EXPECT_EQ(cpu.m_ea.w.l, 0u);
	EXPECT_EQ(cpu.m_bc.w.l, 0u);
	EXPECT_EQ(cpu.m_iff, 0u);
	EXPECT_EQ(cpu.m_mb, 0xffu);
	EXPECT_EQ(cpu.m_mc, 0xffu);
	EXPECT_EQ(cpu.m_mf, 0xffu);
	EXPECT_EQ(cpu.m_tmm, 0xffu);
	EXPECT_EQ(cpu.m_etmm, 0xffu);
	EXPECT_EQ(cpu.m_panm, 0xffu);
	EXPECT_EQ(cpu.m_anm, 0x00u);
	EXPECT_EQ(cpu.m_mkl, 0xffu);
	EXPECT_EQ(cpu.m_mkh, 0xffu);
	EXPECT_EQ(cpu.m_mcc, 0x00u);
	EXPECT_EQ(cpu.m_eom, 0x00u);
	EXPECT_EQ(cpu.m_irr, 0u);
}

} // anonymous namespace


//**************************************************************************
//  TYPES
//**************************************************************************

TEST(Upd7810Types, ResetValuesAndClocks)
{
	{
		machine<upd7810_probe> m(UPD7810_PROBE);
		expect_common_reset(m.cpu);
		EXPECT_EQ(m.cpu.m_ma, 0xffu);
		EXPECT_EQ(m.cpu.v(), 0x00u);
		EXPECT_EQ(m.cpu.m_tm.b.l, 0x00u);
		EXPECT_EQ(m.cpu.m_int2, 1);
		EXPECT_EQ(m.cpu.convert_clocks_to_cycles(10), 4u);
		EXPECT_EQ(m.cpu.convert_cycles_to_clocks(4), 12u);
		EXPECT_EQ(m.cpu.input_line_count(), 2u);
	}
	{
		machine<upd78c10_probe> m(UPD78C10_PROBE);
		expect_common_reset(m.cpu);
		EXPECT_EQ(m.cpu.convert_clocks_to_cycles(10), 4u);
	}
	{
		machine<upd7807_probe> m(UPD7807_PROBE);
		expect_common_reset(m.cpu);
		EXPECT_EQ(m.cpu.convert_clocks_to_cycles(10), 4u);
	}
	{
		machine<upd7801_probe> m(UPD7801_PROBE);
		expect_common_reset(m.cpu);
		EXPECT_EQ(m.cpu.m_ma, 0x00u);
		EXPECT_EQ(m.cpu.m_ovc0, 0);
		EXPECT_EQ(m.cpu.m_int2, 0);
		EXPECT_EQ(m.cpu.convert_clocks_to_cycles(10), 5u);
		EXPECT_EQ(m.cpu.convert_cycles_to_clocks(4), 8u);
	}
	auto const check_78c05 = [] <class Probe> (device_type type)
	{
		machine<Probe> m(type);
		expect_common_reset(m.cpu);
		EXPECT_EQ(m.cpu.m_ma, 0x00u);
		EXPECT_EQ(m.cpu.v(), 0xffu);
		EXPECT_EQ(m.cpu.m_tm.b.l, 0xffu);
		EXPECT_EQ(m.cpu.m_ovc0, 0x7f80);
		EXPECT_EQ(m.cpu.convert_clocks_to_cycles(10), 3u);
		EXPECT_EQ(m.cpu.convert_cycles_to_clocks(4), 16u);
	};
	check_78c05.operator()<upd78c05_probe>(UPD78C05_PROBE);
	check_78c05.operator()<upd78c06_probe>(UPD78C06_PROBE);
}

TEST(Upd7810Types, StateEntriesSaveItemsAndFlagsText)
{
	machine<upd7810_probe> m(UPD7810_PROBE);
	std::vector<std::string> const symbols = state_symbols(m.state());
	ASSERT_GE(symbols.size(), 10u);
	EXPECT_EQ(std::vector<std::string>(symbols.begin(), symbols.begin() + 10),
			(std::vector<std::string>{ "PC", "SP", "PSW", "A", "V", "EA", "BC", "DE", "HL", "A'" }));
	EXPECT_EQ(symbols[symbols.size() - 5], "CO0");
	EXPECT_EQ(m.state().state_find_entry(55)->symbol(), std::string("CR0"));
	EXPECT_EQ(m.state().state_find_entry(53)->symbol(), std::string("TXB"));
	EXPECT_EQ(m.state().state_find_entry(34)->mask(), 0xffffu);
	EXPECT_FALSE(m.state().state_find_entry(STATE_GENFLAGS)->visible());

	m.cpu.m_psw = 0x61;
	EXPECT_EQ(m.state().state_string(STATE_GENFLAGS), "ZF:SK:--:--:--:CY");
	m.cpu.m_psw = 0x82;
	EXPECT_EQ(m.state().state_string(STATE_GENFLAGS), "--:--:--:--:--:--");
	m.cpu.m_psw = 0x1c;
	EXPECT_EQ(m.state().state_string(STATE_GENFLAGS), "--:--:HC:L1:L0:--");

	std::vector<std::string> const items = save_item_names(m.running, ":maincpu");
	ASSERT_EQ(items.size(), 86u);
	EXPECT_EQ(items[0], "m_ppc.w.l");
	EXPECT_EQ(items[8], "m_ea.w.l");
	EXPECT_EQ(items[18], "m_cnt.d");
	EXPECT_EQ(items[49], "m_cr");
	EXPECT_EQ(items[84], "m_adrange");
	EXPECT_EQ(items[85], "m_halted");

	// the short list of the uPD78C05 and 78C06
	machine<upd78c05_probe> c(UPD78C05_PROBE);
	EXPECT_EQ(state_symbols(c.state()), (std::vector<std::string>{
			"PC", "SP", "PSW", "A", "V", "EA", "BC", "DE", "HL", "CNT0", "CNT1", "TM0", "TM1",
			"ECNT", "ECPT", "ETM0", "ETM1", "MB", "TMM", "MKL", "GENPC", "CURPC", symbols.back() }));
}

TEST(Upd7810Types, InternalMemory)
{
	// the RAM sits at the top of the space: FF00 on the uPD7810, FF80 on
	// the uPD7801 and uPD78C05; the uPD78C06's mask ROM ignores writes
	machine<upd7810_probe> m(UPD7810_PROBE);
	m.poke(0xff00, 0x5a);
	EXPECT_EQ(m.peek(0xff00), 0x5au);

	machine<upd78c06_probe> r(UPD78C06_PROBE);
	memory_region *const rom = r.running.memory().region(":maincpu");
	ASSERT_NE(rom, nullptr);
	rom->base()[0x0123] = 0xa5;
	r.poke(0x0123, 0x00);
	EXPECT_EQ(r.peek(0x0123), 0xa5u);
	r.poke(0xff80, 0x11);
	EXPECT_EQ(r.peek(0xff80), 0x11u);
}


//**************************************************************************
//  EXECUTE LOOP
//**************************************************************************

TEST(Upd7810Loop, HandCountedProgram)
{
	machine<upd7810_probe> m(UPD7810_PROBE);
	m.start_at({
		0x69, 0x12,         // 1000 MVI A,12h      7
		0x69, 0x34,         // 1002 MVI A,34h      7   (L1 set: does not load)
		0x34, 0x00, 0x20,   // 1004 LXI HL,2000h  10
		0x6f, 0x55,         // 1007 MVI L,55h      7   (L0 set: does not load)
		0x6a, 0x07,         // 1009 MVI B,07h      7
		0x48, 0x0a,         // 100B SK CY          8   (CY clear: no skip)
		0x48, 0x2b,         // 100D STC            8
		0x48, 0x0a,         // 100F SK CY          8   (skips)
		0x64, 0x08, 0xf0,   // 1011 ANI PA,F0h    11   (skipped)
		0x00,               // 1014 NOP            4
	}, 0x1000);

	// a budget of 39 ends after the sixth instruction: 38 cycles leave 1
	EXPECT_EQ(m.cpu.run(39), 46);
	EXPECT_EQ(m.cpu.m_pc.w.l, 0x100du);
	EXPECT_EQ(m.cpu.a(), 0x12u);
	EXPECT_EQ(m.cpu.m_hl.w.l, 0x2000u);
	EXPECT_EQ(m.cpu.b(), 0x07u);

	EXPECT_EQ(m.cpu.run(24), 27);
	EXPECT_EQ(m.cpu.m_pc.w.l, 0x1014u);
	EXPECT_EQ(m.cpu.m_psw & SK, 0u);
	EXPECT_EQ(m.cpu.m_op2, 0x08u);   // the skipped instruction's second byte was read
	EXPECT_EQ(m.cpu.run(1), 4);
	EXPECT_EQ(m.cpu.m_pc.w.l, 0x1015u);
}

TEST(Upd7810Loop, SkippedAndExecutedCosts)
{
	struct skip_case { char const *what; device_type type; std::vector<u8> code; int executed; int skipped; u16 length; };
	skip_case const cases[] = {
		{ "ANI PA,byte", UPD7810_PROBE, { 0x64, 0x08, 0x00 }, 20, 11, 3 },
		{ "undefined prefix 64 cell", UPD7810_PROBE, { 0x64, 0x0c, 0x00 }, 11, 11, 3 },
		{ "CALL", UPD7810_PROBE, { 0x40, 0x00, 0x30 }, 16, 10, 3 },
		{ "SSPD", UPD7810_PROBE, { 0x70, 0x0e, 0x00, 0x30 }, 20, 14, 4 },
		{ "uPD7801 CALB", UPD7801_PROBE, { 0x63 }, 13, 13, 1 },
		{ "uPD78C06 ORIW", UPD78C06_PROBE, { 0x15, 0x00, 0x00 }, 22, 2, 3 },
		{ "uPD78C06 prefix 64 ANI PA", UPD78C06_PROBE, { 0x64, 0x88, 0x00 }, 23, 23, 3 },
	};
	auto const check = [] <class Probe> (skip_case const &c)
	{
		SCOPED_TRACE(c.what);
		machine<Probe> m(c.type);
		m.cpu.m_sp.w.l = 0xfff0;
		m.cpu.m_bc.w.l = 0x3000;
		m.start_at(c.code, 0x1000);
		EXPECT_EQ(m.cpu.run(1), c.executed);

		m.cpu.m_pc.w.l = 0x1000;
		m.cpu.m_psw = SK;
		EXPECT_EQ(m.cpu.run(1), c.skipped);
		EXPECT_EQ(m.cpu.m_pc.w.l, 0x1000u + c.length);
		EXPECT_EQ(m.cpu.m_psw & SK, 0u);
	};
	for (skip_case const &c : cases)
	{
		if (&c.type == &UPD7801_PROBE)
			check.operator()<upd7801_probe>(c);
		else if (&c.type == &UPD78C06_PROBE)
			check.operator()<upd78c06_probe>(c);
		else
			check.operator()<upd7810_probe>(c);
	}
}

TEST(Upd7810Loop, StringSuppression)
{
	machine<upd7810_probe> m(UPD7810_PROBE);
	m.start_at({
		0x69, 0x01,         // MVI A,01h
		0x69, 0x02,         // MVI A,02h    suppressed
		0x69, 0x03,         // MVI A,03h    suppressed
		0x6f, 0x10,         // MVI L,10h    loads (MVI A sets only L1)
		0x34, 0x00, 0x20,   // LXI HL,2000h suppressed by MVI L
		0x6f, 0x20,         // MVI L,20h    suppressed
		0x00,               // NOP          clears both
		0x69, 0x04,         // MVI A,04h    loads
	}, 0x1000);
	m.cpu.run(7 * 3 + 7 + 10 + 7);
	EXPECT_EQ(m.cpu.a(), 0x01u);
	EXPECT_EQ(m.cpu.m_hl.w.l, 0x0010u);
	EXPECT_EQ(m.cpu.m_pc.w.l, 0x100du);
	EXPECT_EQ(m.cpu.m_psw & (L0 | L1), L0);
	m.cpu.run(4 + 7);
	EXPECT_EQ(m.cpu.a(), 0x04u);
	EXPECT_EQ(m.cpu.m_psw & (L0 | L1), L1);

	// MVI A right after LXI HL clears the L0 that LXI HL set
	m.start_at({ 0x34, 0x00, 0x30, 0x69, 0x05, 0x6f, 0x99 }, 0x2000);
	m.cpu.m_psw = 0;
	m.cpu.run(10 + 7 + 7);
	EXPECT_EQ(m.cpu.m_hl.w.l, 0x3099u);
	EXPECT_EQ(m.cpu.a(), 0x05u);
}

TEST(Upd7810Loop, SoftiIsNeverSkipped)
{
	machine<upd7810_probe> m(UPD7810_PROBE);
	m.load({ 0x00, 0x62 }, 0x0060);   // 0060 NOP (skipped), 0061 RETI
	m.start_at({ 0x72 }, 0x1000);     // SOFTI
	m.cpu.m_sp.w.l = 0x0000;
	m.cpu.m_psw = SK | CY;
	EXPECT_EQ(m.cpu.run(1), 16);
	EXPECT_EQ(m.cpu.m_pc.w.l, 0x0060u);
	EXPECT_EQ(m.peek(0xffff), SK | CY);
	EXPECT_EQ(m.peek(0xfffe), 0x10u);
	EXPECT_EQ(m.peek(0xfffd), 0x01u);
	EXPECT_EQ(m.cpu.m_sp.w.l, 0xfffdu);
	EXPECT_EQ(m.cpu.run(1), 4);   // the NOP is passed over
	EXPECT_EQ(m.cpu.m_pc.w.l, 0x0061u);
	EXPECT_EQ(m.cpu.run(1), 13);  // RETI restores PC and the whole PSW
	EXPECT_EQ(m.cpu.m_pc.w.l, 0x1001u);
	EXPECT_EQ(m.cpu.m_psw, SK | CY);
	EXPECT_EQ(m.cpu.m_sp.w.l, 0x0000u);
}

TEST(Upd7810Loop, UndefinedOpcodesLogAndContinue)
{
	machine<upd7810_probe> m(UPD7810_PROBE);
	m.start_at({ 0x06, 0x4c, 0x00, 0x00 }, 0x2000);
	m.log.clear();
	EXPECT_EQ(m.cpu.run(1), 4);
	EXPECT_EQ(m.cpu.m_pc.w.l, 0x2001u);
	EXPECT_EQ(m.cpu.run(1), 8);
	EXPECT_EQ(m.cpu.m_pc.w.l, 0x2003u);
	ASSERT_EQ(m.log.size(), 2u);
	EXPECT_NE(m.log[0].find("uPD7810 ':maincpu': illegal opcode 06 at PC:2001"), std::string::npos);
	EXPECT_NE(m.log[1].find("uPD7810 ':maincpu': illegal opcode 4c 00 at PC:2003"), std::string::npos);

	// an input line the core does not have
	m.log.clear();
	m.cpu.line(5, ASSERT_LINE);
	ASSERT_EQ(m.log.size(), 1u);
	EXPECT_NE(m.log[0].find("upd7810_set_irq_line invalid irq line #5"), std::string::npos);
	EXPECT_EQ(m.cpu.m_irr, 0u);
}


//**************************************************************************
//  INTERRUPTS
//**************************************************************************

namespace {

// a core with a NOP sled at 1000, RETI at every vector and the stack at 8000
template <class Probe>
struct interrupt_rig
{
	explicit interrupt_rig(device_type type) : m(type)
	{
		for (u16 vector : { 0x0004, 0x0008, 0x0010, 0x0018, 0x0020, 0x0028, 0x0040 })
			m.poke(vector, 0x62);
		for (u16 a = 0x1000; a < 0x1100; ++a)
			m.poke(a, 0x00);
		m.cpu.m_pc.w.l = 0x1000;
		m.cpu.m_sp.w.l = 0x8000;
	}
	u16 stacked_pc() { return u16(m.peek(0x7ffd) | (m.peek(0x7ffe) << 8)); }
	machine<Probe> m;
};

} // anonymous namespace

TEST(Upd7810Interrupts, EiDelayAndDi)
{
	interrupt_rig<upd7810_probe> r(UPD7810_PROBE);
	r.m.load({ 0xaa, 0x00, 0x00 }, 0x1000);   // EI, NOP, NOP
	r.m.cpu.m_mkl = 0xfd;                      // FT0 unmasked
	r.m.cpu.m_irr = 0x0002;
	r.m.cpu.run(1);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x1001u);      // not after EI itself
	EXPECT_EQ(r.m.cpu.m_iff, 1u);
	r.m.cpu.run(1);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x0008u);      // after the instruction that follows
	EXPECT_EQ(r.stacked_pc(), 0x1002u);
	EXPECT_EQ(r.m.cpu.m_iff, 0u);
	EXPECT_EQ(r.m.cpu.m_irr, 0u);              // FT1 masked: the entry clears FT0

	// DI right after EI cancels the enable
	interrupt_rig<upd7810_probe> d(UPD7810_PROBE);
	d.m.load({ 0xaa, 0xba, 0x00, 0x00 }, 0x1000);   // EI, DI, NOP
	d.m.cpu.m_mkl = 0xfd;
	d.m.cpu.m_irr = 0x0002;
	d.m.cpu.run(4 + 4 + 4);
	EXPECT_EQ(d.m.cpu.m_pc.w.l, 0x1003u);
	EXPECT_EQ(d.m.cpu.m_irr, 0x0002u);
}

TEST(Upd7810Interrupts, PairedVectorsAndSkit)
{
	interrupt_rig<upd7810_probe> r(UPD7810_PROBE);
	r.m.load({ 0x48, 0x41, 0x00, 0x00 }, 0x0008);   // SKIT FT0 at the vector
	r.m.cpu.m_iff = r.m.cpu.m_iff_pending = 1;
	r.m.cpu.m_mkl = 0xf9;   // FT0 and FT1 both enabled
	r.m.cpu.m_irr = 0x0002;
	r.m.cpu.m_psw = Z | CY;
	r.m.cpu.m_pc.w.l = 0x1000;
	r.m.cpu.run(1);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x0008u);
	EXPECT_EQ(r.m.cpu.m_irr, 0x0002u);          // left for SKIT to tell apart
	EXPECT_EQ(r.m.peek(0x7fff), Z | CY);
	r.m.cpu.run(1);                             // SKIT FT0: skips and clears
	EXPECT_EQ(r.m.cpu.m_irr, 0u);
	EXPECT_EQ(r.m.cpu.m_psw & SK, SK);
	r.m.cpu.run(1);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x000bu);

	// SKNIT ER with ER clear skips; with it set it clears it and does not
	interrupt_rig<upd7810_probe> s(UPD7810_PROBE);
	s.m.load({ 0x48, 0x6b, 0x48, 0x6b }, 0x1000);
	s.m.cpu.run(1);
	EXPECT_EQ(s.m.cpu.m_psw & SK, SK);
	s.m.cpu.m_psw = 0;
	s.m.cpu.m_irr = 0x0800;
	s.m.cpu.run(1);
	EXPECT_EQ(s.m.cpu.m_psw & SK, 0u);
	EXPECT_EQ(s.m.cpu.m_irr, 0u);
}

TEST(Upd7810Interrupts, LinesAndEdges)
{
	interrupt_rig<upd7810_probe> r(UPD7810_PROBE);
	// NMI is taken with interrupts disabled, on its rising edge only
	r.m.cpu.line(INPUT_LINE_NMI, ASSERT_LINE);
	r.m.cpu.run(1);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x0004u);
	r.m.cpu.run(1);   // RETI
	r.m.cpu.line(INPUT_LINE_NMI, ASSERT_LINE);
	EXPECT_EQ(r.m.cpu.m_irr, 0u);
	r.m.cpu.line(INPUT_LINE_NMI, CLEAR_LINE);
	r.m.cpu.line(INPUT_LINE_NMI, ASSERT_LINE);
	EXPECT_EQ(r.m.cpu.m_irr, 0x0001u);

	// INT1 on the rising edge, INT2 on each clear-to-assert change
	interrupt_rig<upd7810_probe> l(UPD7810_PROBE);
	l.m.cpu.line(0, ASSERT_LINE);
	l.m.cpu.m_irr = 0;
	l.m.cpu.line(0, ASSERT_LINE);
	EXPECT_EQ(l.m.cpu.m_irr, 0u);
	l.m.cpu.line(1, ASSERT_LINE);
	EXPECT_EQ(l.m.cpu.m_irr, 0x0010u);
	EXPECT_EQ(l.m.cpu.m_int2, 0);
	l.m.cpu.m_irr = 0;
	l.m.cpu.line(1, ASSERT_LINE);
	EXPECT_EQ(l.m.cpu.m_irr, 0u);
	l.m.cpu.line(1, CLEAR_LINE);
	l.m.cpu.line(1, ASSERT_LINE);
	EXPECT_EQ(l.m.cpu.m_irr, 0x0010u);

	// F1 and F2 share 0010; with both enabled the flag stays for SKIT
	l.m.cpu.m_irr = 0x0008;
	l.m.cpu.m_mkl = 0xe7;
	l.m.cpu.m_iff = l.m.cpu.m_iff_pending = 1;
	l.m.cpu.run(1);
	EXPECT_EQ(l.m.cpu.m_pc.w.l, 0x0010u);
	EXPECT_EQ(l.m.cpu.m_irr, 0x0008u);
}

TEST(Upd7810Interrupts, HaltHoldsOnItsFirstByteAndResumesAfterIt)
{
	interrupt_rig<upd7810_probe> r(UPD7810_PROBE);
	r.m.load({ 0xaa, 0x48, 0x3b, 0x00 }, 0x1000);   // EI; HALT; NOP
	r.m.poke(0x3000, 0x77);
	r.m.cpu.m_hl.w.l = 0x3000;                       // what STAX (HL) would overwrite
	r.m.cpu.m_mkl = 0xf7;                            // F1 unmasked
	EXPECT_EQ(r.m.cpu.run(4 + 12 + 40), 4 + 12 + 40);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x1001u);
	EXPECT_EQ(r.m.cpu.m_cycles_left, 0);
	// HALT again: 12, then 88 of the 91 left; the 3 left run a third pass
	// that has nothing to burn
	EXPECT_EQ(r.m.cpu.run(103), 12 + 88 + 12);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x1001u);
	EXPECT_EQ(r.m.peek(0x3000), 0x77u);

	r.m.cpu.line(0, ASSERT_LINE);
	r.m.cpu.run(12);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x0010u);
	EXPECT_EQ(r.stacked_pc(), 0x1003u);              // the address after the HALT
	r.m.cpu.run(1);                                  // RETI
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x1003u);
	EXPECT_EQ(r.m.peek(0x3000), 0x77u);

	// the one-byte HALT of the uPD7801, with the timer running meanwhile
	interrupt_rig<upd7801_probe> h(UPD7801_PROBE);
	h.m.load({ 0x01, 0x00 }, 0x1000);
	EXPECT_EQ(h.m.cpu.run(10), 8 + 6);               // 8 of the 10 burned, then HALT's own 6
	EXPECT_EQ(h.m.cpu.m_cycles_left, -4);
	EXPECT_EQ(h.m.cpu.m_pc.w.l, 0x1000u);
	h.m.cpu.m_iff = h.m.cpu.m_iff_pending = 1;
	h.m.cpu.m_mkl = 0x00;
	h.m.cpu.m_irr = 0x0002;
	h.m.cpu.run(1);
	EXPECT_EQ(h.m.cpu.m_pc.w.l, 0x0008u);
	EXPECT_EQ(h.stacked_pc(), 0x1001u);
}

TEST(Upd7810Interrupts, Upd7801TakesOneRequestAtATime)
{
	interrupt_rig<upd7801_probe> r(UPD7801_PROBE);
	r.m.load({ 0x48, 0x20, 0x62 }, 0x0004);   // the F0 routine: EI; RETI
	r.m.cpu.m_iff = r.m.cpu.m_iff_pending = 1;
	r.m.cpu.m_mkl = 0x00;
	r.m.cpu.line(2, ASSERT_LINE);             // INT0: F0
	r.m.cpu.m_irr |= 0x0002;                  // FT
	r.m.cpu.run(1);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x0004u);
	EXPECT_EQ(r.m.cpu.m_irr, 0x0002u);        // FT waits
	r.m.cpu.run(1);                           // EI
	r.m.cpu.run(1);                           // RETI, then FT is taken
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x0008u);
	EXPECT_EQ(r.m.cpu.m_irr, 0u);

	// the INT2 edge follows MK bit 5
	interrupt_rig<upd7801_probe> e(UPD7801_PROBE);
	e.m.cpu.m_mkl = 0xff;
	e.m.cpu.line(1, ASSERT_LINE);
	EXPECT_EQ(e.m.cpu.m_irr, 0x0010u);
	e.m.cpu.m_irr = 0;
	e.m.cpu.m_mkl = 0x1f;
	e.m.cpu.line(1, CLEAR_LINE);
	EXPECT_EQ(e.m.cpu.m_irr, 0x0010u);
}


//**************************************************************************
//  SAVED STATES
//**************************************************************************

TEST(Upd7810States, HaltSkipAndEnableSurviveALoad)
{
	interrupt_rig<upd7810_probe> r(UPD7810_PROBE);
	r.m.load({ 0xaa, 0x48, 0x3b }, 0x1000);   // EI; HALT
	r.m.cpu.m_mkl = 0xf7;
	r.m.cpu.run(4 + 12);
	ASSERT_EQ(r.m.cpu.m_halted, 2u);
	r.m.cpu.m_psw = SK;
	r.m.cpu.m_iff_pending = 1;

	save_state_registry &save = r.m.running.save();
	save.set_registration_open(false);
	std::vector<u8> const state = state_patch::save(save);
	r.m.cpu.m_halted = 0;
	r.m.cpu.m_psw = 0;
	r.m.cpu.m_iff_pending = 0;
	ASSERT_EQ(state_patch::load(save, state).first, state_result::ok);
	EXPECT_EQ(r.m.cpu.m_halted, 2u);
	EXPECT_EQ(r.m.cpu.m_psw, SK);
	EXPECT_EQ(r.m.cpu.m_iff_pending, 1u);
}

TEST(Upd7810States, OutOfRangeValues)
{
	interrupt_rig<upd7810_probe> r(UPD7810_PROBE);
	save_state_registry &save = r.m.running.save();
	save.set_registration_open(false);
	std::vector<u8> state = state_patch::save(save);

	// indexes of the A/D converter are masked where they are used
	for (char const *field : { "m_adout", "m_adin", "m_adrange" })
		state = state_patch::patched(save, state, state_patch::item_name(save, ":maincpu", field), 0x7ffffff3);
	state = state_patch::patched(save, state, state_patch::item_name(save, ":maincpu", "m_anm"), 0x00);
	state = state_patch::patched(save, state, state_patch::item_name(save, ":maincpu", "m_panm"), 0x00);
	state = state_patch::patched(save, state, state_patch::item_name(save, ":maincpu", "m_shdone"), 0);
	ASSERT_EQ(state_patch::load(save, state).first, state_result::ok);
	EXPECT_GE(r.m.cpu.run(2000), 2000);
	EXPECT_LT(r.m.cpu.m_adout, 4);

	// an accumulator far beyond one period would keep the counters busy
	std::vector<u8> const busy = state_patch::patched(save, state_patch::save(save),
			state_patch::item_name(save, ":maincpu", "m_ovc0"), 0x7fffffff);
	EXPECT_NE(state_patch::load(save, busy).first, state_result::ok);
}
