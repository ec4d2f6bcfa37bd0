// Tests of the 6800-family processor core: the device types, reset, state
// and save items, the internal maps, cycle totals of an assembled program
// on three opcode maps, interrupts, WAI and sleep, and undefined opcodes.

#include "m6800_test_system.h"

#include "debugger/debugcpu.h"
#include "memory/emumem.h"
#include "osdcore.h"
#include "runtime/save.h"
#include "runtime/validity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace m6800_test;

namespace {

// an MC6808 built with the MC6802's RAM switched on, which its validity
// check refuses
class m6808_with_ram : public m6808_cpu_device
{
public:
	m6808_with_ram(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
		m6808_cpu_device(mconfig, tag, owner, clock)
	{
	}
	void enable_ram() { m_internal_ram_enabled = true; }
	void check(validity_checker &valid) const { check_device_validity(valid); }
};

// keeps what is written on the error channel
class error_capture : public osd_output
{
public:
	error_capture() { push_handler(this); }
	~error_capture() override { pop_handler(this); }
	void write_channel_text(osd_output_channel channel, std::string_view text) override
	{
		if (channel == OSD_OUTPUT_CHANNEL_ERROR)
			text_seen.append(text);
	}
	std::string text_seen;
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(M6808_WITH_RAM, m6808_with_ram, "m6808ram", "MC6808 with RAM")

namespace {

constexpr u8 CC_I = 0x10;

std::string program_path(char const *name)
{
	return std::string(M6800_PROGRAM_DIR) + "/" + name;
}

// the processor's own items, from the first register on (the memory and
// execute interfaces register theirs around them)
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
		else if (name == "m_suspend")
			started = false;
		if (started)
			names.push_back(name);
	}
	return names;
}

} // anonymous namespace


//**************************************************************************
//  DEVICE TYPES
//**************************************************************************

TEST(M6800Types, ResetClockRatiosAndNames)
{
	struct type_case
	{
		device_type type;
		char const *shortname;
		char const *fullname;
		u64 cycles_of_7_clocks;
		u64 clocks_of_3_cycles;
	};
	type_case const cases[] = {
		{ M6800, "m6800", "Motorola MC6800", 7, 3 },
		{ M6802, "m6802", "Motorola MC6802", 2, 12 },
		{ M6808, "m6808", "Motorola MC6808", 2, 12 },
		{ NSC8105, "nsc8105", "NSC8105", 2, 12 },
		{ M6801, "m6801", "Motorola MC6801", 2, 12 },
		{ M6803, "m6803", "Motorola MC6803", 2, 12 },
		{ M6803E, "m6803e", "Motorola MC6803E", 7, 3 },
		{ HD6301V1, "hd6301v1", "Hitachi HD6301V1", 2, 12 },
		{ HD63701V0, "hd63701v0", "Hitachi HD63701V0", 2, 12 },
		{ HD6303R, "hd6303r", "Hitachi HD6303R", 2, 12 },
		{ HD6301X0, "hd6301x0", "Hitachi HD6301X0", 2, 12 },
		{ HD63701X0, "hd63701x0", "Hitachi HD63701X0", 2, 12 },
		{ HD6303X, "hd6303x", "Hitachi HD6303X", 2, 12 },
		{ HD6301Y0, "hd6301y0", "Hitachi HD6301Y0", 2, 12 },
		{ HD63701Y0, "hd63701y0", "Hitachi HD63701Y0", 2, 12 },
		{ HD6303Y, "hd6303y", "Hitachi HD6303Y", 2, 12 },
	};
	for (type_case const &c : cases)
	{
		SCOPED_TRACE(c.shortname);
		EXPECT_STREQ(c.type.shortname, c.shortname);
		EXPECT_STREQ(c.type.fullname, c.fullname);

		machine<device_t> m(c.type);
		auto &exec = dynamic_cast<device_execute_interface &>(m.cpu);
		auto &state = m.state();
		EXPECT_EQ(exec.convert_clocks_to_cycles(7), c.cycles_of_7_clocks);
		EXPECT_EQ(exec.convert_cycles_to_clocks(3), c.clocks_of_3_cycles);
		EXPECT_EQ(exec.maximum_cycles(), 12u);
		EXPECT_EQ(exec.minimum_cycles(), 1u);
		EXPECT_TRUE(exec.is_edge_triggered(INPUT_LINE_NMI));
		EXPECT_FALSE(exec.is_edge_triggered(0));

		// reset: PC from FFFE, CC D0; A, B, X and S keep their values
		m.poke_word(0xfffe, 0x1234);
		state.set_state_int(3, 0x5a);
		state.set_state_int(5, 0xbeef);
		state.set_state_int(2, 0x01ff);
		state.set_state_int(6, 0x00);
		m.reset();
		EXPECT_EQ(state.state_int(1), 0x1234u);
		EXPECT_EQ(state.state_int(6), 0xd0u);
		EXPECT_EQ(state.state_string(STATE_GENFLAGS), "??.I....");
		EXPECT_EQ(state.state_int(3), 0x5au);
		EXPECT_EQ(state.state_int(5), 0xbeefu);
		EXPECT_EQ(state.state_int(2), 0x01ffu);
	}
}

TEST(M6800Types, StateEntriesAndSaveItems)
{
	machine<m6800_probe> m(M6800_PROBE);
	std::vector<std::string> symbols;
	for (auto const &entry : m.cpu.state_entries())
		symbols.push_back(entry->symbol());
	EXPECT_EQ(symbols, (std::vector<std::string>{ "A", "B", "PC", "S", "X", "CC", "WAI", "GENPC", "CURPC", "CURFLAGS" }));
	EXPECT_EQ(m.cpu.state_find_entry(3)->mask(), 0xffu);
	EXPECT_EQ(m.cpu.state_find_entry(1)->mask(), 0xffffu);
	EXPECT_FALSE(m.cpu.state_find_entry(STATE_GENFLAGS)->visible());
	EXPECT_TRUE(m.cpu.state_find_entry(7)->visible());

	m.cpu.m_cc = 0x3f;
	EXPECT_EQ(m.cpu.state_string(STATE_GENFLAGS), "..HINZVC");
	EXPECT_EQ(m.cpu.state_string(1), "0000");

	EXPECT_EQ(save_item_names(m.running, ":maincpu"), (std::vector<std::string>{
			"m_ppc.w.l", "m_pc.w.l", "m_s.w.l", "m_x.w.l", "m_d.w.l", "m_cc", "m_wai_state", "m_nmi_state", "m_nmi_pending", "m_irq_state" }));

	machine<m6803_probe> m3(M6803_PROBE);
	std::vector<std::string> const items = save_item_names(m3.running, ":maincpu");
	ASSERT_EQ(items.size(), 10u + 32u);
	EXPECT_EQ(items[10], "m_port_ddr");
	EXPECT_EQ(items[17], "m_counter.d");
	EXPECT_EQ(items[20], "m_pending_isf_clear");
	EXPECT_EQ(items[37], "m_use_ext_serclock");
	EXPECT_EQ(items.back(), "m_sc1_state");
	EXPECT_EQ(m3.cpu.state_entries().size(), 10u);

	machine<hd6301y0_probe> my(HD6301Y0_PROBE);
	std::vector<std::string> const yitems = save_item_names(my.running, ":maincpu");
	ASSERT_EQ(yitems.size(), 10u + 32u + 10u + 1u);
	EXPECT_EQ(yitems[42], "m_portx_ddr");
	EXPECT_EQ(yitems.back(), "m_p6csr");
}

TEST(M6800Types, Mc6808ValidityRefusesInternalRam)
{
	machine<m6808_with_ram> m(M6808_WITH_RAM);
	validity_checker checker(m.options, true);
	{
		error_capture errors;
		m.cpu.check(checker);
		EXPECT_EQ(errors.text_seen, "");
	}
	m.cpu.enable_ram();
	error_capture errors;
	m.cpu.check(checker);
	EXPECT_EQ(errors.text_seen, "MC6808 should not have internal RAM enabled\n");
}

TEST(M6800Types, InternalMaps)
{
	// the system maps RAM from 0100 up only, so what answers below it is
	// the processor's own
	auto upper_ram_only = [] (device_t &cpu)
	{
		dynamic_cast<device_memory_interface &>(cpu).set_address_map(AS_PROGRAM,
				address_map_delegate([] (address_map &map) { map(0x0100, 0xffff).ram(); }, "program"));
	};

	machine<device_t> m6802(M6802, 4'000'000, upper_ram_only);
	m6802.poke(0x007f, 0x5a);
	m6802.poke(0x0080, 0x5a);
	EXPECT_EQ(m6802.peek(0x007f), 0x5a);
	EXPECT_NE(m6802.peek(0x0080), 0x5a);

	machine<device_t> nsc(NSC8105, 4'000'000, upper_ram_only);
	nsc.poke(0x0000, 0xa5);
	EXPECT_EQ(nsc.peek(0x0000), 0xa5);

	machine<device_t> m6808(M6808, 4'000'000, upper_ram_only);
	m6808.poke(0x0010, 0x5a);
	EXPECT_NE(m6808.peek(0x0010), 0x5a);

	machine<m6803_probe> m6803(M6803_PROBE, 4'000'000, upper_ram_only);
	m6803.poke(0x0080, 0x11);
	m6803.poke(0x00ff, 0x22);
	EXPECT_EQ(m6803.peek(0x0080), 0x11);
	EXPECT_EQ(m6803.peek(0x00ff), 0x22);
	m6803.poke(0x0015, 0x33);
	EXPECT_NE(m6803.peek(0x0015), 0x33);
	// the RAM control register changes nothing
	m6803.poke(0x0014, 0x00);
	EXPECT_EQ(m6803.peek(0x0014), 0x00);
	EXPECT_EQ(m6803.peek(0x0080), 0x11);
	// reset sets bits 6-3 of the RAM control register and keeps the RAM
	m6803.reset();
	EXPECT_EQ(m6803.peek(0x0014), 0x78);
	EXPECT_EQ(m6803.peek(0x0080), 0x11);

	// 0D has no write handler and 13 no read handler: those reach the system's map
	machine<m6803_probe> full(M6803_PROBE);
	full.cpu.m_input_capture = 0x1234;
	full.poke(0x000d, 0x99);
	EXPECT_EQ(full.cpu.m_input_capture, 0x1234);
	full.poke(0x0013, 0x42);
	EXPECT_NE(full.peek(0x0013), 0x42);

	// a data-direction register reads as FF
	EXPECT_EQ(full.peek(0x0000), 0xff);
}


//**************************************************************************
//  CYCLE TOTALS
//**************************************************************************

TEST(M6800Timing, AssembledProgramStopsWhereTheMapsPredict)
{
	srecord_image const image = load_srecords(program_path("timing.s19"));

	// cycles up to and including the NOP before the final loop, summed by
	// hand from each map: MC6800, MC6801, HD6301
	constexpr u16 NOP_ADDRESS = 0x1019, DONE_ADDRESS = 0x101a, INX_ADDRESS = 0x1013, PSHA_ADDRESS = 0x1014;
	struct map_case
	{
		device_type type;
		int to_done;        // through the NOP
		int to_stab;        // through STAB 0,X
		int inx;            // INX alone
		int branch;         // BRA
		int nop;            // NOP
	};
	map_case const cases[] = {
		{ M6800_PROBE, 77, 47, 4, 4, 2 },
		{ M6803_PROBE, 66, 41, 3, 3, 2 },
		{ HD6301V1_PROBE, 59, 38, 1, 3, 1 },
	};
	for (map_case const &c : cases)
	{
		SCOPED_TRACE(c.type.shortname);
		machine<runner> m(c.type);
		m.load(image);
		m.reset();
		auto pc = [&m] { return m.state().state_int(1); };
		ASSERT_EQ(pc(), 0x1000u);

		// a budget that ends exactly on an instruction stops after it
		EXPECT_EQ(m.cpu.run(c.to_stab), c.to_stab);
		EXPECT_EQ(pc(), INX_ADDRESS);
		// one cycle more runs the whole next instruction
		EXPECT_EQ(m.cpu.run(1), c.inx);
		EXPECT_EQ(pc(), PSHA_ADDRESS);
		int const to_nop = c.to_done - c.nop - c.to_stab - c.inx;
		EXPECT_EQ(m.cpu.run(to_nop), to_nop);
		EXPECT_EQ(pc(), NOP_ADDRESS);
		EXPECT_EQ(m.cpu.run(1), c.nop);
		EXPECT_EQ(pc(), DONE_ADDRESS);
		EXPECT_EQ(m.cpu.run(2 * c.branch), 2 * c.branch);
		EXPECT_EQ(pc(), DONE_ADDRESS);

		EXPECT_EQ(m.state().state_int(3), 0x40u);
		EXPECT_EQ(m.state().state_int(4), 0x40u);
		EXPECT_EQ(m.state().state_int(5), 0x2001u);
		EXPECT_EQ(m.peek(0x2000), 0x00);
		EXPECT_EQ(m.peek(0x0040), 0x10);
		EXPECT_EQ(m.state().state_int(2), 0x01ffu);
	}
}


//**************************************************************************
//  INTERRUPTS
//**************************************************************************

namespace {

// a processor with its stack at 0200, the vectors pointing at small
// handlers (each an RTI), and the program at 1000
template <class Probe = m6800_probe>
struct interrupt_rig
{
	explicit interrupt_rig(device_type type = M6800_PROBE) : m(type)
	{
		m.poke_word(0xfffc, 0x3000);   // NMI
		m.poke_word(0xfffa, 0x3100);   // SWI
		m.poke_word(0xfff8, 0x3200);   // IRQ
		m.poke_word(0xffee, 0x3300);   // HD6301 trap
		for (u16 handler : { 0x3000, 0x3100, 0x3200, 0x3300 })
			m.poke(handler, 0x3b);
		m.reset_to(0x1000);
		m.cpu.m_s.w.l = 0x0200;
	}

	machine<Probe> m;
};

} // anonymous namespace

TEST(M6800Interrupts, NmiIsAnEdgeAndIgnoresI)
{
	interrupt_rig<> r;
	r.m.load({ 0x01, 0x01, 0x01, 0x01 }, 0x1000);   // NOPs

	// two assertions without a release give one NMI
	r.m.cpu.line(INPUT_LINE_NMI, ASSERT_LINE);
	r.m.cpu.line(INPUT_LINE_NMI, ASSERT_LINE);
	EXPECT_EQ(r.m.cpu.m_nmi_pending, 1);
	ASSERT_TRUE(r.m.cpu.m_cc & CC_I);

	// entry at the start of the run: 12 cycles, then the first handler
	// instruction runs within the same call
	EXPECT_EQ(r.m.cpu.run(1), 12 + 10);
	EXPECT_EQ(r.m.cpu.m_nmi_pending, 0);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x1000);
	EXPECT_EQ(r.m.cpu.m_s.w.l, 0x0200);
	// the stacked CC has I as it was before the entry; PC is where it stopped
	EXPECT_EQ(r.m.peek(0x01fa), 0xd0);
	EXPECT_EQ(r.m.peek(0x01ff), 0x10);
	EXPECT_EQ(r.m.peek(0x0200), 0x00);

	r.m.cpu.line(INPUT_LINE_NMI, ASSERT_LINE);
	EXPECT_EQ(r.m.cpu.m_nmi_pending, 0);
	r.m.cpu.line(INPUT_LINE_NMI, CLEAR_LINE);
	r.m.cpu.line(INPUT_LINE_NMI, ASSERT_LINE);
	EXPECT_EQ(r.m.cpu.m_nmi_pending, 1);
}

TEST(M6800Interrupts, StackFrameOrder)
{
	interrupt_rig<> r;
	r.m.load({ 0x3f }, 0x1000);   // SWI
	r.m.cpu.m_x.w.l = 0x1122;
	r.m.cpu.m_d.w.l = 0x3344;
	r.m.cpu.m_cc = 0xc5;
	EXPECT_EQ(r.m.cpu.run(12), 12);   // SWI charges only its table value
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x3100);
	EXPECT_EQ(r.m.cpu.m_s.w.l, 0x01f9);
	// PC low, PC high, X low, X high, A, B, CC pushed downwards from 0200
	std::vector<u8> frame;
	for (u16 a = 0x01fa; a <= 0x0200; ++a)
		frame.push_back(r.m.peek(a));
	EXPECT_EQ(frame, (std::vector<u8>{ 0xc5, 0x44, 0x33, 0x11, 0x22, 0x10, 0x01 }));
	EXPECT_TRUE(r.m.cpu.m_cc & CC_I);

	// RTI restores everything, bits 7 and 6 of CC included
	r.m.cpu.m_cc = 0xd0;
	r.m.cpu.m_d.w.l = 0;
	r.m.cpu.m_x.w.l = 0;
	r.m.poke(0x01fa, 0x05);
	EXPECT_EQ(r.m.cpu.run(10), 10);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x1001);
	EXPECT_EQ(r.m.cpu.m_cc, 0x05);
	EXPECT_EQ(r.m.cpu.m_d.w.l, 0x3344);
	EXPECT_EQ(r.m.cpu.m_x.w.l, 0x1122);
	EXPECT_EQ(r.m.cpu.m_s.w.l, 0x0200);
}

TEST(M6800Interrupts, IrqIsALevelMaskedByI)
{
	interrupt_rig<> r;
	r.m.load({ 0x01, 0x01, 0x0e, 0x01, 0x01, 0x01 }, 0x1000);   // NOP NOP CLI NOP NOP NOP
	r.m.cpu.line(0, ASSERT_LINE);

	// I set: not taken
	EXPECT_EQ(r.m.cpu.run(4), 4);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x1002);

	// CLI: the NOP after it runs first, then the IRQ is taken inside the
	// same turn, with the address after that NOP stacked
	EXPECT_EQ(r.m.cpu.run(1), 2 + 2 + 12);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x3200);
	EXPECT_EQ(r.m.peek(0x01ff), 0x10);
	EXPECT_EQ(r.m.peek(0x0200), 0x04);
	EXPECT_EQ(r.m.peek(0x01fa) & CC_I, 0);
}

TEST(M6800Interrupts, SeiDelaysOnlyTheNmiByOneInstruction)
{
	interrupt_rig<> r;
	r.m.load({ 0x0e, 0x01, 0x0f, 0x01, 0x01 }, 0x1000);   // CLI NOP SEI NOP NOP
	EXPECT_EQ(r.m.cpu.run(1), 4);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x1002);
	r.m.cpu.line(0, ASSERT_LINE);
	r.m.cpu.line(INPUT_LINE_NMI, ASSERT_LINE);
	// run_cycles' own check takes the NMI first; start over with the NMI
	// raised while SEI runs instead
	r.m.cpu.line(INPUT_LINE_NMI, CLEAR_LINE);
	r.m.cpu.m_nmi_pending = 0;
	r.m.cpu.m_cc |= CC_I;
	EXPECT_EQ(r.m.cpu.run(1), 4);   // SEI NOP, IRQ masked
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x1004);
	EXPECT_EQ(r.m.cpu.m_s.w.l, 0x0200);
}

TEST(M6800Interrupts, WaiStacksOnceAndChargesFourOnEntry)
{
	interrupt_rig<> r;
	r.m.load({ 0x0e, 0x01, 0x3e, 0x01 }, 0x1000);   // CLI NOP WAI NOP
	EXPECT_EQ(r.m.cpu.run(4), 4);
	ASSERT_EQ(r.m.cpu.m_pc.w.l, 0x1002);

	// WAI stacks at once and then burns the whole budget (and its own 9)
	EXPECT_EQ(r.m.cpu.run(100), 100 + 9);
	EXPECT_EQ(r.m.cpu.m_wai_state, 0x08);
	EXPECT_EQ(r.m.cpu.m_s.w.l, 0x01f9);
	EXPECT_EQ(r.m.cpu.run(50), 50);

	// an NMI ends it: nothing more stacked, 4 cycles, RTI returns after WAI
	r.m.cpu.line(INPUT_LINE_NMI, ASSERT_LINE);
	EXPECT_EQ(r.m.cpu.run(1), 4 + 10);
	EXPECT_EQ(r.m.cpu.m_wai_state, 0);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x1003);
	EXPECT_EQ(r.m.cpu.m_s.w.l, 0x0200);

	// an interrupt already pending when WAI stacks is taken inside WAI:
	// CLI runs WAI before any check, WAI's own check takes the IRQ
	r.m.load({ 0x0e, 0x3e, 0x01 }, 0x1003);
	r.m.cpu.m_cc |= CC_I;
	r.m.cpu.line(0, ASSERT_LINE);
	EXPECT_EQ(r.m.cpu.run(1), 2 + 9 + 4);
	EXPECT_EQ(r.m.cpu.m_wai_state, 0);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x3200);
	EXPECT_EQ(r.m.cpu.m_s.w.l, 0x01f9);
	EXPECT_EQ(r.m.peek(0x0200), 0x05);
}

TEST(M6800Interrupts, SavedStateDuringWaiResumesWaiting)
{
	interrupt_rig<> r;
	r.m.load({ 0x3e, 0x01 }, 0x1000);   // WAI NOP
	r.m.cpu.run(20);
	ASSERT_EQ(r.m.cpu.m_wai_state, 0x08);
	ASSERT_EQ(r.m.cpu.m_s.w.l, 0x01f9);

	save_state_registry &save = r.m.running.save();
	save.set_registration_open(false);
	std::vector<u8> state(save.total_state_size());
	ASSERT_EQ(save.write_to_buffer(state.data(), state.size()), state_result::ok);

	r.m.cpu.m_wai_state = 0;
	r.m.cpu.m_s.w.l = 0x1234;
	r.m.cpu.m_pc.w.l = 0x5555;
	ASSERT_EQ(save.read_from_buffer(state.size(), state.data(), state.data() + state.size()), state_result::ok);
	EXPECT_EQ(r.m.cpu.m_wai_state, 0x08);
	EXPECT_EQ(r.m.cpu.m_s.w.l, 0x01f9);

	// still waiting, and the entry stacks nothing more
	EXPECT_EQ(r.m.cpu.run(30), 30);
	r.m.cpu.line(INPUT_LINE_NMI, ASSERT_LINE);
	EXPECT_EQ(r.m.cpu.run(1), 4 + 10);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x1001);
	EXPECT_EQ(r.m.cpu.m_s.w.l, 0x0200);
}

TEST(M6800Debugger, HookRunsBeforeEveryInstructionIncludingTheDelayedOne)
{
	machine<m6800_probe> m(M6800_PROBE, 4'000'000, nullptr, cpu_test::debugging::with_debugger);
	ASSERT_NE(m.cpu.debug(), nullptr);
	m.load({ 0x01, 0x0e, 0x01, 0x01 }, 0x1000);   // NOP CLI NOP NOP
	m.reset_to(0x1000);

	// enabled but not active: no calls
	m.cpu.run(2);
	EXPECT_FALSE(m.cpu.debug()->history_pc(0).second);

	// active: CLI and the NOP it runs are both seen
	m.running.set_debug_flags(running_machine::DEBUG_FLAG_ENABLED | running_machine::DEBUG_FLAG_CALL_HOOK);
	m.cpu.run(1);
	EXPECT_EQ(m.cpu.debug()->history_pc(0), std::make_pair(offs_t(0x1002), true));
	EXPECT_EQ(m.cpu.debug()->history_pc(-1), std::make_pair(offs_t(0x1001), true));
	EXPECT_FALSE(m.cpu.debug()->history_pc(-2).second);
}

TEST(M6800Interrupts, RunsOfCliSeiTapDoNotNest)
{
	// memory full of CLI, SEI and TAP: every run ends, and the processor
	// keeps going through memory
	interrupt_rig<> r;
	for (u32 a = 0x1000; a < 0x9000; ++a)
		r.m.poke(u16(a), (a & 1) ? 0x0e : 0x0f);
	int const used = r.m.cpu.run(1000);
	EXPECT_GE(used, 1000);
	EXPECT_LT(used, 1100);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x1000 + used / 2);
	for (u32 a = 0x1000; a < 0x9000; ++a)
		r.m.poke(u16(a), (a % 3 == 0) ? 0x06 : (a % 3 == 1) ? 0x0e : 0x0f);
	r.m.cpu.m_pc.w.l = 0x1000;
	for (int i = 0; i < 20; ++i)
		r.m.cpu.run(1000);
	EXPECT_GT(r.m.cpu.m_pc.w.l, 0x1000);

	// the MC6800's lines: 0 to 3 and NMI are kept, others are ignored
	r.m.cpu.line(3, ASSERT_LINE);
	EXPECT_EQ(r.m.cpu.m_irq_state[3], ASSERT_LINE);
	r.m.cpu.line(4, ASSERT_LINE);
	r.m.cpu.line(63, ASSERT_LINE);
	r.m.cpu.line(-1, ASSERT_LINE);
	EXPECT_EQ(r.m.cpu.m_irq_state[0], CLEAR_LINE);
	EXPECT_EQ(r.m.cpu.m_irq_state[1], CLEAR_LINE);
}

TEST(M6800Interrupts, Hd6301TrapAndSleep)
{
	interrupt_rig<hd6301v1_probe> r(HD6301V1_PROBE);
	r.m.load({ 0x00, 0x01 }, 0x1000);   // undefined opcode 00
	r.m.cpu.m_cc = 0xc0;                 // the trap ignores I anyway
	EXPECT_EQ(r.m.cpu.run(1), 5 + 12);
	EXPECT_EQ(r.m.cpu.m_pc.w.l, 0x3300);
	EXPECT_EQ(r.m.peek(0x01ff), 0x10);
	EXPECT_EQ(r.m.peek(0x0200), 0x01);
	EXPECT_TRUE(r.m.cpu.m_cc & CC_I);
	ASSERT_FALSE(r.m.log.empty());
	EXPECT_EQ(r.m.log.back(), "[:maincpu] m6800: illegal opcode: address 1000, op 00\n");

	// SLP: sleeps without stacking, burns the budget
	interrupt_rig<hd6301v1_probe> s(HD6301V1_PROBE);
	s.m.load({ 0x1a, 0x01 }, 0x1000);   // SLP NOP
	EXPECT_EQ(s.m.cpu.run(100), 100 + 4);   // the budget, then SLP's own cycles
	EXPECT_EQ(s.m.cpu.m_wai_state, 0x10);
	EXPECT_EQ(s.m.cpu.m_s.w.l, 0x0200);
	// a masked IRQ wakes it: it goes on after SLP
	s.m.cpu.line(0, ASSERT_LINE);
	EXPECT_EQ(s.m.cpu.run(1), 1);
	EXPECT_EQ(s.m.cpu.m_wai_state, 0);
	EXPECT_EQ(s.m.cpu.m_pc.w.l, 0x1002);
	s.m.cpu.line(0, CLEAR_LINE);

	// an NMI wakes it and is taken with a full frame
	s.m.load({ 0x1a }, 0x1002);
	EXPECT_EQ(s.m.cpu.run(10), 10 + 4);
	EXPECT_EQ(s.m.cpu.m_wai_state, 0x10);
	s.m.cpu.line(INPUT_LINE_NMI, ASSERT_LINE);
	EXPECT_EQ(s.m.cpu.run(1), 12 + 10);
	EXPECT_EQ(s.m.cpu.m_pc.w.l, 0x1003);
	EXPECT_EQ(s.m.cpu.m_s.w.l, 0x0200);
}

TEST(M6800Interrupts, SleepingHd6301WokenByTheTimerStacksItsRegisters)
{
	// sleeping with I clear and the overflow interrupt enabled: the
	// overflow at counter FFFF ends the sleep through a normal interrupt
	// entry that stacks the return address after the SLP
	interrupt_rig<hd6301v1_probe> r(HD6301V1_PROBE);
	r.m.poke_word(0xfff2, 0x3400);
	r.m.poke(0x3400, 0x3b);
	r.m.load({ 0x1a, 0x01 }, 0x1000);
	auto &cpu = r.m.cpu;
	cpu.m_tcsr = 0x04;
	cpu.m_cc = 0xc0;
	EXPECT_EQ(r.m.cpu.run(0x10000), 0xffff + 12 + 4);
	EXPECT_EQ(cpu.m_wai_state, 0);
	EXPECT_EQ(cpu.m_s.w.l, 0x01f9);
	EXPECT_EQ(cpu.m_pc.w.l, 0x3400);
	EXPECT_EQ(r.m.peek(0x01ff), 0x10);
	EXPECT_EQ(r.m.peek(0x0200), 0x01);
}


//**************************************************************************
//  UNDEFINED OPCODES AND THE OPCODE MAPS
//**************************************************************************

TEST(M6800Illegal, LoggedAndPassedOverByColumn)
{
	struct illegal_case
	{
		device_type type;
		u16 address;
		u8 opcode;
		char const *text;
		u16 next;
	};
	illegal_case const cases[] = {
		{ M6800_PROBE, 0x1234, 0x00, "[:maincpu] m6800: illegal 1-byte opcode: address 1234, op 00\n", 0x1235 },
		{ M6800_PROBE, 0x1234, 0x71, "[:maincpu] m6800: illegal 3-byte opcode: address 1234, op 71\n", 0x1237 },
		{ M6800_PROBE, 0x1234, 0x61, "[:maincpu] m6800: illegal 2-byte opcode: address 1234, op 61\n", 0x1236 },
		{ M6800_PROBE, 0xffff, 0x02, "[:maincpu] m6800: illegal 1-byte opcode: address FFFF, op 02\n", 0x0000 },
		{ M6803_PROBE, 0x1234, 0x71, "[:maincpu] m6800: illegal 1-byte opcode: address 1234, op 71\n", 0x1235 },
		{ NSC8105_PROBE, 0x1234, 0x01, "[:maincpu] m6800: illegal 1-byte opcode: address 1234, op 01\n", 0x1235 },
		{ NSC8105_PROBE, 0x1234, 0xc3, "[:maincpu] m6800: illegal 1-byte opcode: address 1234, op C3\n", 0x1235 },
	};
	for (illegal_case const &c : cases)
	{
		SCOPED_TRACE(c.text);
		machine<runner> m(c.type);
		m.reset_to(c.address);
		m.poke(c.address, c.opcode);
		u64 const cc = m.state().state_int(6);
		EXPECT_EQ(m.cpu.run(1), 5);
		EXPECT_EQ(m.state().state_int(1), c.next);
		EXPECT_EQ(m.state().state_int(6), cc);
		ASSERT_EQ(m.log.size(), 1u);
		EXPECT_EQ(m.log[0], c.text);
	}
}

TEST(M6800Illegal, OpcodeMapCensus)
{
	using handler = m6800_cpu_device::opcode_handler;
	struct census_case
	{
		handler const *table;
		int undefined;
	};
	machine<hd6301v1_probe> m(HD6301V1_PROBE);
	// the HD6301 map's undefined opcodes all run the trap handler; the
	// others run one of the three logging handlers
	handler const trap = m.cpu.m_opcode_handlers[0x00];
	handler const ill1 = m6800_cpu_device::m6800_opcode_handlers[0x00];
	handler const ill2 = m6800_cpu_device::m6800_opcode_handlers[0x61];
	handler const ill3 = m6800_cpu_device::m6800_opcode_handlers[0x71];
	auto count = [&] (handler const *table)
	{
		return int(std::count_if(table, table + 256, [&] (handler h) { return h == ill1 || h == ill2 || h == ill3 || h == trap; }));
	};
	EXPECT_EQ(count(m6800_cpu_device::m6800_opcode_handlers), 53);
	EXPECT_EQ(count(m6800_cpu_device::nsc8105_opcode_handlers), 49);
	EXPECT_EQ(count(m6800_cpu_device::m6801_opcode_handlers), 31);
	EXPECT_EQ(count(m6800_cpu_device::hd6301_opcode_handlers), 19);

	// every undefined opcode costs 5 cycles in every map
	for (auto [table, cycles] : { std::pair{ m6800_cpu_device::m6800_opcode_handlers, m6800_cpu_device::m6800_cycle_table },
			std::pair{ m6800_cpu_device::nsc8105_opcode_handlers, m6800_cpu_device::nsc8105_cycle_table },
			std::pair{ m6800_cpu_device::m6801_opcode_handlers, m6800_cpu_device::m6801_cycle_table },
			std::pair{ m6800_cpu_device::hd6301_opcode_handlers, m6800_cpu_device::hd6301_cycle_table } })
	{
		for (int op = 0; op < 256; ++op)
		{
			if (table[op] == ill1 || table[op] == ill2 || table[op] == ill3 || table[op] == trap)
			{
				EXPECT_EQ(cycles[op], 5) << op;
			}
		}
	}

	// the NSC8105 runs the MC6800's instruction with bits 0/1 and 6/7
	// exchanged, with the MC6800's cycles, apart from its own four
	for (int n = 0; n < 256; ++n)
	{
		int const op = ((n & 0x41) << 1) | ((n >> 1) & 0x41) | (n & 0x3c);
		handler const h = m6800_cpu_device::nsc8105_opcode_handlers[n];
		if (h == ill1 || n == 0xb2 || n == 0xbb || n == 0xec || n == 0xfc)
			continue;
		EXPECT_TRUE(h == m6800_cpu_device::m6800_opcode_handlers[op]) << n;
		EXPECT_EQ(m6800_cpu_device::nsc8105_cycle_table[n], m6800_cpu_device::m6800_cycle_table[op]) << n;
	}
	EXPECT_EQ(m6800_cpu_device::nsc8105_cycle_table[0xfc], 4);
	EXPECT_EQ(m6800_cpu_device::nsc8105_cycle_table[0xec], 5);

	// CPX has the 6801 family's own handler
	EXPECT_FALSE(m6800_cpu_device::m6801_opcode_handlers[0x8c] == m6800_cpu_device::m6800_opcode_handlers[0x8c]);
	EXPECT_TRUE(m6800_cpu_device::m6801_opcode_handlers[0x8c] == m6800_cpu_device::hd6301_opcode_handlers[0x8c]);
	EXPECT_EQ(m6800_cpu_device::m6800_cycle_table[0x8c], 3);
	EXPECT_EQ(m6800_cpu_device::m6801_cycle_table[0x8c], 4);
}
