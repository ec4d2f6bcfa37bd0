// Tests of the MC6801 family's on-chip peripherals, driven through the
// MC6803's register block the way its firmware drives them: ports 1-4
// with their data-direction registers, the port 3 handshake, the
// free-running timer with its interrupts, and the serial interface.  The
// HD6301X and HD6301Y extensions have no register block and are driven
// through their internal state.

#include "m6800_test_system.h"

#include "runtime/save.h"
#include "runtime/schedule.h"

#include "emu/runtime/state_patch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace m6800_test;

namespace {

// what the processor's port and line callbacks saw
struct port_log
{
	struct write
	{
		int port;
		u8 data;
		u8 mask;
		bool operator==(write const &) const = default;
	};
	std::vector<write> writes;
	std::vector<int> sc2;
	std::vector<std::pair<attotime, int>> tx;
	u8 input[4] = { 0xff, 0xff, 0xff, 0xff };
	int reads[4] = { };
	running_machine *machine = nullptr;
};

port_log *g_log = nullptr;

void wire_ports(device_t &device)
{
	auto &cpu = dynamic_cast<m6801_cpu_device &>(device);
	cpu.in_p1_cb().set([] (offs_t, u8) -> u8 { ++g_log->reads[0]; return g_log->input[0]; });
	cpu.in_p2_cb().set([] (offs_t, u8) -> u8 { ++g_log->reads[1]; return g_log->input[1]; });
	cpu.in_p3_cb().set([] (offs_t, u8) -> u8 { ++g_log->reads[2]; return g_log->input[2]; });
	cpu.in_p4_cb().set([] (offs_t, u8) -> u8 { ++g_log->reads[3]; return g_log->input[3]; });
	cpu.out_p1_cb().set([] (offs_t, u8 data, u8 mask) { g_log->writes.push_back({ 1, data, mask }); });
	cpu.out_p2_cb().set([] (offs_t, u8 data, u8 mask) { g_log->writes.push_back({ 2, data, mask }); });
	cpu.out_p3_cb().set([] (offs_t, u8 data, u8 mask) { g_log->writes.push_back({ 3, data, mask }); });
	cpu.out_p4_cb().set([] (offs_t, u8 data, u8 mask) { g_log->writes.push_back({ 4, data, mask }); });
	cpu.out_sc2_cb().set([] (int state) { g_log->sc2.push_back(state); });
	cpu.out_ser_tx_cb().set([] (int state) { g_log->tx.emplace_back(g_log->machine->scheduler().current_time(), state); });
}

class M6801Test : public ::testing::Test
{
protected:
	M6801Test(u32 clock = 4'000'000) : m(M6803_PROBE, clock, wire_ports)
	{
		ports.machine = &m.running;
		// BRA * at 1000, stack at 01FF, the on-chip vectors to RTI handlers
		m.load({ 0x20, 0xfe }, 0x1000);
		for (u16 vector = 0xfff0; vector < 0xfffe; vector += 2)
		{
			u16 const handler = u16(0x3000 + (vector & 0x0f) * 0x10);
			m.poke_word(vector, handler);
			m.poke(handler, 0x3b);
		}
		m.reset_to(0x1000);
		m.cpu.m_s.w.l = 0x01ff;
		ports.writes.clear();
		ports.sc2.clear();
	}

	static port_log *install(port_log &log) { g_log = &log; return &log; }

	port_log ports;
	port_log *installed = install(ports);
	machine<m6803_probe> m;
	m6803_probe &cpu = m.cpu;
};

} // anonymous namespace


//**************************************************************************
//  PORTS
//**************************************************************************

TEST_F(M6801Test, Ports1And4FollowTheirDataDirection)
{
	using w = port_log::write;
	m.poke(0x0002, 0x5a);
	EXPECT_EQ(ports.writes, (std::vector<w>{ { 1, 0xff, 0x00 } }));
	ports.writes.clear();

	// a new direction is written out at once; the same one again is not
	m.poke(0x0000, 0xf0);
	m.poke(0x0000, 0xf0);
	EXPECT_EQ(ports.writes, (std::vector<w>{ { 1, 0x5f, 0xf0 } }));

	// reads mix latch and inputs by direction; all outputs skip the input
	ports.input[0] = 0xa5;
	m.poke(0x0002, 0x3c);
	m.poke(0x0000, 0x0f);
	EXPECT_EQ(m.peek(0x0002), 0xac);
	int const reads = ports.reads[0];
	m.poke(0x0000, 0xff);
	EXPECT_EQ(m.peek(0x0002), 0x3c);
	EXPECT_EQ(ports.reads[0], reads);

	ports.writes.clear();
	m.poke(0x0005, 0x81);
	m.poke(0x0007, 0x00);
	EXPECT_EQ(ports.writes, (std::vector<w>{ { 4, 0x7e, 0x81 }, { 4, 0x7e, 0x81 } }));
	ports.input[3] = 0x00;
	m.poke(0x0007, 0x81);
	EXPECT_EQ(m.peek(0x0007), 0x81);
}

TEST_F(M6801Test, Port2StaysSilentUntilWritten)
{
	using w = port_log::write;
	m.poke(0x0001, 0x1f);
	EXPECT_TRUE(ports.writes.empty());

	m.poke(0x0003, 0xe7);
	m.poke(0x0001, 0x01);
	EXPECT_EQ(ports.writes, (std::vector<w>{ { 2, 0x07, 0x1f }, { 2, 0x1f, 0x01 } }));

	// the transmitter owns bit 4
	ports.writes.clear();
	m.poke(0x0011, 0x02);
	m.poke(0x0003, 0x00);
	EXPECT_EQ(ports.writes, (std::vector<w>{ { 2, 0x1e, 0x11 } }));

	// bits 5-7 read back from the input as they are
	m.poke(0x0001, 0x00);
	ports.input[1] = 0xe8;
	EXPECT_EQ(m.peek(0x0003), 0xe8);
}

TEST_F(M6801Test, Port3Handshake)
{
	using w = port_log::write;
	// a read pulses SC2 while bit 4 is clear, a write while it is set
	m.poke(0x0004, 0x0f);
	ports.sc2.clear();
	ports.writes.clear();
	m.peek(0x0006);
	EXPECT_EQ(ports.sc2, (std::vector<int>{ 1, 0 }));
	m.poke(0x0006, 0x12);
	EXPECT_EQ(ports.sc2, (std::vector<int>{ 1, 0 }));
	EXPECT_EQ(ports.writes, (std::vector<w>{ { 3, 0xf2, 0x0f } }));
	m.poke(0x000f, 0x10);
	ports.sc2.clear();
	m.peek(0x0006);
	m.poke(0x0006, 0x34);
	EXPECT_EQ(ports.sc2, (std::vector<int>{ 1, 0 }));

	// latching: a rising SC1 takes the inputs once and sets IS3
	m.poke(0x0004, 0x00);
	m.poke(0x000f, 0x08);
	ports.input[2] = 0x5a;
	cpu.line(2, ASSERT_LINE);
	EXPECT_EQ(cpu.m_p3csr & 0x80, 0x80);
	EXPECT_EQ(cpu.m_port3_latched, 1);
	// a second rising strobe before the data is read changes nothing
	ports.input[2] = 0xa5;
	cpu.line(2, CLEAR_LINE);
	cpu.line(2, ASSERT_LINE);
	// held after asserted is not a new rising level
	cpu.line(2, HOLD_LINE);

	// a debugger read pulses nothing and keeps the latch
	{
		auto guard = m.running.disable_side_effects();
		ports.sc2.clear();
		EXPECT_EQ(m.peek(0x0006), 0x5a);
		EXPECT_TRUE(ports.sc2.empty());
		EXPECT_EQ(cpu.m_port3_latched, 1);
	}

	// a data read alone releases the latch but keeps IS3; the status read
	// with the flag set, then a data access, clear it
	EXPECT_EQ(m.peek(0x0006), 0x5a);
	EXPECT_EQ(cpu.m_port3_latched, 0);
	EXPECT_EQ(cpu.m_p3csr & 0x80, 0x80);
	EXPECT_EQ(m.peek(0x000f) & 0x80, 0x80);
	EXPECT_EQ(cpu.m_p3csr & 0x80, 0x80);
	m.peek(0x0006);
	EXPECT_EQ(cpu.m_p3csr & 0x80, 0x00);

	// a strobe while latching is off sets nothing
	cpu.line(2, CLEAR_LINE);
	m.poke(0x000f, 0x00);
	cpu.line(2, ASSERT_LINE);
	EXPECT_EQ(m.peek(0x000f), 0x00);
	EXPECT_EQ(m.peek(0x0006), 0xa5);
}


//**************************************************************************
//  TIMER
//**************************************************************************

TEST_F(M6801Test, OverflowAndCounterPresets)
{
	// BRA * takes 3 cycles; the counter starts at 0 on reset
	EXPECT_EQ(cpu.run(65532), 65532);
	EXPECT_EQ(cpu.m_tcsr & 0x20, 0);
	EXPECT_EQ(cpu.run(3), 3);
	EXPECT_EQ(cpu.m_tcsr & 0x20, 0x20);
	EXPECT_EQ(u16(cpu.m_counter.d), 0xffff);

	// the next overflow is 65536 cycles later
	EXPECT_EQ(m.peek(0x0008) & 0x20, 0x20);
	EXPECT_EQ(m.peek(0x0009), 0xff);
	EXPECT_EQ(cpu.m_tcsr & 0x20, 0);
	cpu.run(65535);
	EXPECT_EQ(cpu.m_tcsr & 0x20, 0);
	cpu.run(1);
	EXPECT_EQ(cpu.m_tcsr & 0x20, 0x20);

	// any write to the high byte presets FFF8; TOF 7 cycles later
	m.peek(0x0008);
	m.peek(0x0009);
	m.poke(0x0009, 0x12);
	EXPECT_EQ(u16(cpu.m_counter.d), 0xfff8);
	cpu.run(6);
	EXPECT_EQ(cpu.m_tcsr & 0x20, 0);
	cpu.run(1);
	EXPECT_EQ(cpu.m_tcsr & 0x20, 0x20);

	// high then low byte loads the counter
	m.poke(0x0009, 0x12);
	m.poke(0x000a, 0x34);
	EXPECT_EQ(m.peek(0x0009), 0x12);
	EXPECT_EQ(m.peek(0x000a), 0x34);
}

TEST_F(M6801Test, StatusFlagsClearOnlyAfterAStatusRead)
{
	cpu.run(0x10000);
	ASSERT_EQ(cpu.m_tcsr & 0x20, 0x20);

	// a counter read without a status read leaves TOF
	m.peek(0x0009);
	EXPECT_EQ(cpu.m_tcsr & 0x20, 0x20);
	// debugger reads clear nothing
	{
		auto guard = m.running.disable_side_effects();
		m.peek(0x0008);
		m.peek(0x0009);
	}
	EXPECT_EQ(cpu.m_tcsr & 0x20, 0x20);
	m.peek(0x0008);
	m.peek(0x0009);
	EXPECT_EQ(cpu.m_tcsr & 0x20, 0);

	// the flags cannot be written
	u8 const flags = cpu.m_tcsr & 0xe0;
	m.poke(0x0008, 0xff);
	EXPECT_EQ(cpu.m_tcsr, flags | 0x1f);
	cpu.m_cc |= 0x10;
	m.poke(0x0008, 0x00);
	cpu.m_tcsr = 0xe0;
	m.poke(0x0008, 0x00);
	EXPECT_EQ(cpu.m_tcsr, 0xe0);
}

TEST_F(M6801Test, OutputCompare)
{
	// compare at 9: three BRA instructions reach it
	m.poke(0x000b, 0x00);
	m.poke(0x000c, 0x09);
	cpu.run(6);
	EXPECT_EQ(cpu.m_tcsr & 0x40, 0);
	cpu.run(3);
	EXPECT_EQ(cpu.m_tcsr & 0x40, 0x40);

	// writing the compare register clears OCF only once the status was read
	m.poke(0x000c, 0x09);
	EXPECT_EQ(cpu.m_tcsr & 0x40, 0x40);
	m.peek(0x0008);
	m.poke(0x000b, 0x00);   // same high byte: clears, no new epoch
	EXPECT_EQ(cpu.m_tcsr & 0x40, 0);

	// the compare value equal to the counter matches at the end of the
	// writing instruction; the compare output level goes to port 2 bit 1
	using w = port_log::write;
	cpu.run(3);
	m.poke(0x0001, 0x02);
	m.poke(0x0008, 0x01);
	u16 const now = u16(cpu.m_counter.d);
	ASSERT_EQ(now, 12);
	m.poke(0x000b, u8(now >> 8));
	m.poke(0x000c, u8(now));
	ports.writes.clear();
	cpu.run(1);
	EXPECT_EQ(cpu.m_tcsr & 0x40, 0x40);
	EXPECT_EQ(ports.writes, (std::vector<w>{ { 2, 0x1f, 0x02 } }));
	// the next match is a whole counter period later
	m.peek(0x0008);
	m.poke(0x000c, u8(now));
	cpu.run(65535 - 3);
	EXPECT_EQ(cpu.m_tcsr & 0x40, 0);
}

TEST_F(M6801Test, TimerInterruptsByPriority)
{
	cpu.m_cc = 0xc0;
	// an output compare interrupt taken after the instruction that reached it
	m.poke(0x000b, 0x00);
	m.poke(0x000c, 0x06);
	m.poke(0x0008, 0x08);
	EXPECT_EQ(cpu.run(1), 3);
	EXPECT_EQ(cpu.m_pc.w.l, 0x1000);
	EXPECT_EQ(cpu.run(1), 3 + 12);
	EXPECT_EQ(cpu.m_pc.w.l, 0x3040);
	EXPECT_EQ(m.peek(0x01fe), 0x10);
	EXPECT_EQ(m.peek(0x01ff), 0x00);

	// with capture, compare and overflow all pending the capture goes first
	cpu.m_cc = 0xc0;
	cpu.m_s.w.l = 0x01ff;
	cpu.m_pc.w.l = 0x1000;
	cpu.m_tcsr = 0x60 | 0x1e;   // compare and overflow flags set, all enabled, rising capture
	cpu.m_pending_tcsr = 0;
	cpu.line(1, ASSERT_LINE);
	// the capture goes first; taking it clears no flag, so its RTI takes it again
	EXPECT_EQ(cpu.run(1), 12 + 10 + 12);
	EXPECT_EQ(cpu.m_pc.w.l, 0x3060);

	// capture: the counter at the edge, low byte at 0D, high byte at 0E
	cpu.m_counter.d = 0x1234;
	cpu.m_tcsr = 0x02;
	cpu.line(1, CLEAR_LINE);
	EXPECT_EQ(cpu.m_tcsr & 0x80, 0);
	cpu.line(1, ASSERT_LINE);
	cpu.line(1, ASSERT_LINE);
	EXPECT_EQ(cpu.m_input_capture, 0x1234);
	EXPECT_EQ(m.peek(0x000d), 0x34);
	EXPECT_EQ(m.peek(0x000e), 0x12);
	cpu.m_tcsr = 0x00;
	cpu.m_counter.d = 0x5678;
	cpu.line(1, CLEAR_LINE);
	EXPECT_EQ(cpu.m_input_capture, 0x5678);
	m.peek(0x0008);
	m.peek(0x000d);
	EXPECT_EQ(cpu.m_tcsr & 0x80, 0);
}

TEST_F(M6801Test, WaitEndsOnTheTimerEventCycle)
{
	// WAI with the overflow interrupt enabled: the wait burns up to the
	// overflow at counter FFFF, the entry charges 4 cycles on top, and the
	// run stops exactly there when the budget ends there
	m.load({ 0x0e, 0x3e, 0x20, 0xfe }, 0x1000);   // CLI, WAI, BRA *
	m.poke(0x0008, 0x04);
	EXPECT_EQ(cpu.run(65535 + 4 + 9 + 2), 65535 + 4 + 9 + 2);
	EXPECT_EQ(cpu.m_wai_state, 0);
	EXPECT_EQ(cpu.m_pc.w.l, 0x3020);
	EXPECT_EQ(cpu.m_s.w.l, 0x01f8);
}


//**************************************************************************
//  SERIAL INTERFACE
//**************************************************************************

namespace {

class M6801SerialTest : public M6801Test
{
protected:
	M6801SerialTest() : M6801Test(4'915'200) { }

	device_scheduler &sched() { return m.running.scheduler(); }

	void run_until(attotime const &when)
	{
		if (!m_end)
			m_end = &sched().allocate_timer(timer_expired_delegate([] (s32) { }, "m6801_test::end"));
		m_end->arm(when - sched().current_time());
		while (sched().current_time() < when)
			sched().run_timeslice();
	}

	scheduler_timer *m_end = nullptr;
};

} // anonymous namespace

TEST_F(M6801SerialTest, FrameAfterTenIdleBits)
{
	// 4.9152 MHz, 1.2288 MHz cycles, 16 cycles a bit: 76,800 bit/s
	attotime const bit = cpu.time_of_clocks(cpu.convert_cycles_to_clocks(16));
	EXPECT_NEAR(bit.as_double(), 1.0 / 76'800, 1e-12);

	attotime const start = sched().current_time();
	m.poke(0x0010, 0x04);
	m.poke(0x0011, 0x02);
	// a data write without a status read sends nothing
	m.poke(0x0013, 0x55);
	run_until(start + bit * 30 + bit / 2);
	EXPECT_TRUE(ports.tx.empty());
	EXPECT_EQ(cpu.m_trcsr & 0x20, 0x20);

	// restart the transmitter, read the status, write the data
	m.poke(0x0011, 0x00);
	m.poke(0x0011, 0x02);
	attotime const restart = sched().current_time();
	EXPECT_EQ(m.peek(0x0011) & 0x20, 0x20);
	m.poke(0x0013, 0x55);
	EXPECT_EQ(cpu.m_trcsr & 0x20, 0);
	run_until(restart + bit * 40);

	// start bit, 0x55 least significant bit first, stop bit: a change every
	// bit time; the first after ten idle bits
	ASSERT_EQ(ports.tx.size(), 10u);
	int level = 0;
	attotime const first = ports.tx[0].first;
	EXPECT_EQ(first, start + bit * 41);
	for (std::size_t i = 0; i < ports.tx.size(); ++i)
	{
		EXPECT_EQ(ports.tx[i].second, level) << i;
		EXPECT_EQ(ports.tx[i].first, start + bit * u32(41 + i)) << i;
		level ^= 1;
	}
	EXPECT_EQ(cpu.m_trcsr & 0x20, 0x20);
}

TEST_F(M6801SerialTest, StatesWithUnusableValuesAreRefused)
{
	// the transmitter half way through its ten idle bits
	attotime const bit = cpu.time_of_clocks(cpu.convert_cycles_to_clocks(16));
	m.poke(0x0010, 0x04);
	m.poke(0x0011, 0x02);
	run_until(sched().current_time() + bit * 5 + bit / 2);
	save_state_registry &save = m.running.save();
	save.set_registration_open(false);
	std::vector<u8> const state = state_patch::save(save);
	int const txbits = cpu.m_txbits;
	ASSERT_GT(txbits, 0);

	std::string const chip = util::string_format("%s ':maincpu': ", cpu.name());
	struct { char const *field; s64 value; std::string message; } const bad[] = {
		{ "m_txbits", 10, chip + "transmit bit count 10 is outside 0 to 9" },
		{ "m_rxbits", -1, chip + "receive bit count -1 is outside 0 to 9" },
		{ "m_txstate", 2, chip + "transmitter state 2 is neither 0 nor 1" },
		{ "m_tx", 2, chip + "transmit line 2 is neither 0 nor 1" },
		{ "m_port2_written", 2, chip + "port 2 written flag 2 is neither 0 nor 1" },
		{ "m_nmi_pending", 2, chip + "NMI pending latch 2 is neither 0 nor 1" },
		{ "m_irq_state", 3, chip + "input line state 3 is outside 0 to 2" },
		{ "m_wai_state", 0x01, chip + "wait state 01 has bits no state uses" } };
	for (auto const &[field, value, message] : bad)
	{
		auto const [result, error] = state_patch::load(save, state_patch::patched(save, state, state_patch::item_name(save, ":maincpu", field), value));
		EXPECT_EQ(state_result::read_failed, result) << field;
		EXPECT_EQ(message, error);
		EXPECT_EQ(txbits, cpu.m_txbits) << field;
		EXPECT_EQ(0, cpu.m_txstate) << field;
	}

	// the idle bits go on to the ready transmitter
	run_until(sched().current_time() + bit * 6);
	EXPECT_EQ(1, cpu.m_txstate);
}

TEST_F(M6801SerialTest, ReceiverFramesOverrunsAndErrors)
{
	m.poke(0x0011, 0x08);   // receive enabled, the clock off: bits are fed by hand
	auto frame = [this] (u8 data, int stop)
	{
		std::vector<int> bits = { 0 };
		for (int i = 0; i < 8; ++i)
			bits.push_back((data >> i) & 1);
		bits.push_back(stop);
		for (int b : bits)
		{
			ports.input[1] = b ? 0xff : 0xf7;
			cpu.sci_receive_bit();
		}
		ports.input[1] = 0xff;
	};

	// an idle line starts nothing
	for (int i = 0; i < 20; ++i)
		cpu.sci_receive_bit();
	EXPECT_EQ(cpu.m_trcsr & 0xc0, 0);

	frame(0xa5, 1);
	EXPECT_EQ(cpu.m_trcsr & 0xc0, 0x80);
	EXPECT_EQ(cpu.m_rdr, 0xa5);

	// a second frame while RDRF is set: overrun, the first byte stays
	frame(0x3c, 1);
	EXPECT_EQ(cpu.m_trcsr & 0xc0, 0xc0);
	EXPECT_EQ(cpu.m_rdr, 0xa5);

	// status read then data read clear both
	m.peek(0x0011);
	EXPECT_EQ(m.peek(0x0012), 0xa5);
	EXPECT_EQ(cpu.m_trcsr & 0xc0, 0);

	// a stop bit of 0: framing error, RDRF cleared
	frame(0x12, 0);
	EXPECT_EQ(cpu.m_trcsr & 0xc0, 0x40);
	EXPECT_EQ(cpu.m_rdr, 0x12);

	// rate register: writing the same value does not re-arm
	m.poke(0x0010, 0x05);
	EXPECT_EQ(m.peek(0x0010), 0x05);
}


//**************************************************************************
//  HD6301X AND HD6301Y
//**************************************************************************

TEST(Hd6301x, TimerTwo)
{
	machine<hd6301x0_probe> m(HD6301X0_PROBE);
	auto &cpu = m.cpu;
	struct t2_case
	{
		u8 count, constant;
		int ticks;
		u8 after;
		bool match;
	};
	t2_case const cases[] = {
		{ 1, 3, 2, 3, false },
		{ 3, 3, 1, 0, true },
		{ 0xf0, 0x10, 32, 0x10, false },
		{ 0xf0, 0x10, 40, 7, true },
	};
	for (t2_case const &c : cases)
	{
		cpu.m_t2cnt = c.count;
		cpu.m_tconr = c.constant;
		cpu.m_tcsr3 = 0x10;
		cpu.advance_timer2(c.ticks);
		EXPECT_EQ(cpu.m_t2cnt, c.after);
		EXPECT_EQ((cpu.m_tcsr3 & 0x80) != 0, c.match);
	}

	// clock select 1 counts every eighth cycle of the free-running counter
	cpu.m_t2cnt = 0;
	cpu.m_tconr = 0xff;
	cpu.m_tcsr3 = 0x11;
	cpu.m_counter.d = 6;
	cpu.consume_cycles(3);
	EXPECT_EQ(cpu.m_t2cnt, 1);

	// output control: 0C sets the output at the first match and keeps it;
	// 04 toggles it
	cpu.m_tout3 = 0;
	cpu.m_tconr = 0;
	cpu.m_t2cnt = 0;
	cpu.m_tcsr3 = 0x1c;
	cpu.advance_timer2(1);
	EXPECT_EQ(cpu.m_tout3, 1);
	cpu.advance_timer2(1);
	EXPECT_EQ(cpu.m_tout3, 1);
	cpu.m_tcsr3 = 0x14;
	cpu.advance_timer2(1);
	EXPECT_EQ(cpu.m_tout3, 0);
	cpu.advance_timer2(1);
	EXPECT_EQ(cpu.m_tout3, 1);

	// a compare-match with its interrupt enabled is taken through FFEC
	m.poke_word(0xffec, 0x3000);
	m.load({ 0x20, 0xfe }, 0x1000);
	cpu.m_pc.w.l = 0x1000;
	cpu.m_s.w.l = 0x01ff;
	cpu.m_cc = 0xc0;
	cpu.m_tcsr3 = 0x50;
	cpu.m_tconr = 0;
	cpu.m_t2cnt = 0;
	cpu.run(1);
	EXPECT_EQ(cpu.m_pc.w.l, 0x3000);
}

TEST(Hd6301x, SecondOutputCompareDrivesPort2Bit5)
{
	std::vector<std::pair<u8, u8>> writes;
	machine<hd6301x0_probe> m(HD6301X0_PROBE, 4'000'000, [&writes] (device_t &device)
	{
		dynamic_cast<hd6301x_cpu_device &>(device).out_p2_cb().set([&writes] (offs_t, u8 data, u8 mask) { writes.emplace_back(data, mask); });
	});
	auto &cpu = m.cpu;
	m.load({ 0x20, 0xfe }, 0x1000);
	cpu.m_pc.w.l = 0x1000;
	cpu.m_s.w.l = 0x01ff;
	cpu.m_output_compare2.d = 6;
	cpu.m_tcsr2 = 0x02 | 0x04 | 0x08;   // output enable 2, level 1, interrupt enable
	m.poke_word(0xfff4, 0x3000);
	m.load({ 0x20, 0xfe }, 0x3000);
	cpu.m_cc = 0xc0;
	EXPECT_EQ(cpu.run(6), 6 + 12);
	EXPECT_EQ(cpu.m_tcsr2 & 0x20, 0x20);
	ASSERT_FALSE(writes.empty());
	EXPECT_EQ(writes.front(), (std::pair<u8, u8>{ 0xff, 0x20 }));
	EXPECT_EQ(cpu.m_pc.w.l, 0x3000);
}

TEST(Hd6301y, PortSixStrobeAndPortFive)
{
	u8 p5 = 0x00, p6 = 0x0f;
	std::vector<std::pair<u8, u8>> p6_writes;
	machine<hd6301y0_probe> m(HD6301Y0_PROBE, 4'000'000, [&] (device_t &device)
	{
		auto &cpu = dynamic_cast<hd6301x_cpu_device &>(device);
		cpu.in_p5_cb().set([&p5] (offs_t, u8) -> u8 { return p5; });
		cpu.in_p6_cb().set([&p6] (offs_t, u8) -> u8 { return p6; });
		cpu.out_p6_cb().set([&p6_writes] (offs_t, u8 data, u8 mask) { p6_writes.emplace_back(data, mask); });
	});
	auto &cpu = m.cpu;
	EXPECT_EQ(cpu.m_p6csr, 7);

	// a falling strobe on line 3 sets the flag
	cpu.line(3, ASSERT_LINE);
	EXPECT_EQ(cpu.m_p6csr & 0x80, 0);
	// port 5 shows bit 4 high while the strobe is asserted
	EXPECT_EQ(cpu.read_port5(), 0x10);
	cpu.line(3, CLEAR_LINE);
	EXPECT_EQ(cpu.m_p6csr & 0x80, 0x80);
	EXPECT_EQ(cpu.read_port5(), 0x00);

	// port 6 by direction
	cpu.m_portx_ddr[1] = 0xf0;
	cpu.write_port6(0xa5);
	EXPECT_EQ(p6_writes.back(), (std::pair<u8, u8>{ 0xaf, 0xf0 }));
	EXPECT_EQ(cpu.read_port6(), 0xaf);

	// the strobe interrupt shares the IRQ vector
	m.poke_word(0xfff8, 0x3000);
	m.load({ 0x20, 0xfe }, 0x1000);
	m.load({ 0x20, 0xfe }, 0x3000);
	cpu.m_pc.w.l = 0x1000;
	cpu.m_s.w.l = 0x01ff;
	cpu.m_cc = 0xc0;
	cpu.m_p6csr |= 0x40;
	cpu.run(1);
	EXPECT_EQ(cpu.m_pc.w.l, 0x3000);

	// the flag clears on the port 6 access after a status read saw it
	cpu.m_p6csr_clear_pending = true;
	cpu.read_port6();
	EXPECT_EQ(cpu.m_p6csr & 0x80, 0);
}
