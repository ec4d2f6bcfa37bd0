// Tests of the uPD78xx on-chip peripherals and ports as the outside sees
// them through the callbacks: the timers and TO, the event counter with
// CO0 and CO1, the serial interface, the A/D converter, the single timers
// of the uPD7801 and uPD78C05, and the port reads and writes under their
// mode registers.

#include "upd7810_test_system.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

using namespace upd7810_test;

namespace {

// what the callbacks saw, with the cycle count at which they saw it
struct pin_log
{
	struct event
	{
		long cycle;
		int value;
		bool operator==(event const &) const = default;
	};
	std::vector<event> to, co0, co1, txd;
	std::vector<std::pair<u8, u8>> pa_writes;   // data, and nothing else
	std::vector<u8> pc_writes, pd_writes, pf_writes;
	std::vector<u8> pa_read_masks;
	std::deque<int> rxd;   // levels the receiver samples, 1 when empty
	u8 pa_input = 0xc3;
	u8 pd_input = 0x3c;
	u8 an0 = 0;
	int an0_reads = 0;
	std::vector<long> an0_read_at;
	long now = 0;
	// the stamp of the events: `now`, or the processor's own count while a
	// program runs
	std::function<long ()> clock;
	long stamp() const { return clock ? clock() : now; }
};

pin_log *g_pins = nullptr;

void wire_pins(device_t &device)
{
	auto &cpu = dynamic_cast<upd7810_device &>(device);
	cpu.to_func().set([] (int state) { g_pins->to.push_back({ g_pins->stamp(), state }); });
	cpu.co0_func().set([] (int state) { g_pins->co0.push_back({ g_pins->stamp(), state }); });
	cpu.co1_func().set([] (int state) { g_pins->co1.push_back({ g_pins->stamp(), state }); });
	cpu.txd_func().set([] (int state) { g_pins->txd.push_back({ g_pins->stamp(), state }); });
	cpu.rxd_func().set([] () -> int
	{
		if (g_pins->rxd.empty())
			return 1;
		int const level = g_pins->rxd.front();
		g_pins->rxd.pop_front();
		return level;
	});
	cpu.an_func<0>().set([] (offs_t, u8) -> u8 { g_pins->an0_reads++; g_pins->an0_read_at.push_back(g_pins->stamp()); return ++g_pins->an0; });
	cpu.pa_in_cb().set([] (offs_t, u8 mask) -> u8 { g_pins->pa_read_masks.push_back(mask); return g_pins->pa_input; });
	cpu.pd_in_cb().set([] (offs_t, u8) -> u8 { return g_pins->pd_input; });
	cpu.pa_out_cb().set([] (offs_t, u8 data, u8) { g_pins->pa_writes.emplace_back(data, 0); });
	cpu.pc_out_cb().set([] (offs_t, u8 data, u8) { g_pins->pc_writes.push_back(data); });
	cpu.pd_out_cb().set([] (offs_t, u8 data, u8) { g_pins->pd_writes.push_back(data); });
	cpu.pf_out_cb().set([] (offs_t, u8 data, u8) { g_pins->pf_writes.push_back(data); });
}

template <class Probe>
struct periph_rig
{
	explicit periph_rig(device_type type) : pins_installed((g_pins = &pins, true)), m(type, wire_pins)
	{
		for (u16 a = 0x1000; a < 0x1100; ++a)
			m.poke(a, 0x00);
		m.cpu.m_pc.w.l = 0x1000;
	}

	// advances the peripherals as the loop does, one instruction of
	// `step` cycles at a time, keeping the cycle count the log stamps
	void advance(long cycles, int step = 4)
	{
		for (long done = 0; done < cycles; done += step)
		{
			pins.now += step;
			m.cpu.advance_peripherals(step);
		}
	}

	pin_log pins;
	bool pins_installed;
	machine<Probe> m;
};

} // anonymous namespace


TEST(Upd7810Peripherals, TimersAndTo)
{
	periph_rig<upd7810_probe> r(UPD7810_PROBE);
	r.m.cpu.m_tmm = 0x00;          // both timers every 4 cycles, TO on timer 0
	r.m.cpu.m_tm.b.l = 10;
	r.m.cpu.m_tm.b.h = 0;
	r.advance(36);
	EXPECT_EQ(r.m.cpu.m_irr & 0x0002, 0u);
	r.advance(4);
	EXPECT_EQ(r.m.cpu.m_irr & 0x0002, 0x0002u);
	r.advance(40);
	EXPECT_EQ(r.pins.to, (std::vector<pin_log::event>{ { 40, 1 }, { 80, 0 } }));

	// TM0 = 0 matches every 256 counts
	periph_rig<upd7810_probe> z(UPD7810_PROBE);
	z.m.cpu.m_tmm = 0x00;
	z.m.cpu.m_tm.d = 0;
	z.advance(1020);
	EXPECT_TRUE(z.pins.to.empty());
	z.advance(4);
	EXPECT_EQ(z.pins.to, (std::vector<pin_log::event>{ { 1024, 1 } }));

	// timer 1 counting the matches of timer 0, TO following timer 1
	periph_rig<upd7810_probe> c(UPD7810_PROBE);
	c.m.cpu.m_tmm = 0x61;
	c.m.cpu.m_tm.b.l = 10;
	c.m.cpu.m_tm.b.h = 2;
	c.advance(40);
	EXPECT_EQ(c.m.cpu.m_irr & 0x0006, 0x0002u);
	c.m.cpu.m_irr = 0;
	c.advance(40);
	EXPECT_EQ(c.m.cpu.m_irr & 0x0006, 0x0006u);
	EXPECT_EQ(c.pins.to, (std::vector<pin_log::event>{ { 80, 1 } }));
}

TEST(Upd7810Peripherals, EventCounterAndEom)
{
	periph_rig<upd7810_probe> r(UPD7810_PROBE);
	r.m.cpu.m_etmm = 0x3c;   // clear after ETM1; CO0 at ETM0 or ETM1; CO1 at ETM1
	r.m.cpu.m_etm.w.l = 5;
	r.m.cpu.m_etm.w.h = 10;
	r.m.cpu.m_eom = 0x22;    // both outputs toggle their level
	r.advance(20);
	EXPECT_EQ(r.m.cpu.m_ecnt.w.l, 5u);
	EXPECT_EQ(r.m.cpu.m_irr & 0x0060, 0x0020u);
	r.advance(20);
	EXPECT_EQ(r.m.cpu.m_ecnt.w.l, 0u);
	EXPECT_EQ(r.m.cpu.m_irr & 0x0060, 0x0060u);
	EXPECT_EQ(r.pins.co0, (std::vector<pin_log::event>{ { 20, 0 }, { 40, 1 } }));
	EXPECT_EQ(r.pins.co1, (std::vector<pin_log::event>{ { 40, 0 } }));

	// overflow in the free-running mode that reports it
	r.m.cpu.m_etmm = 0xf4;
	r.m.cpu.m_ecnt.w.l = 0xffff;
	r.m.cpu.m_irr = 0;
	r.advance(4);
	EXPECT_EQ(r.m.cpu.m_irr, 0x1000u);

	// EOM 09h sets LV0 and drives it out at once; 0Ch does nothing
	periph_rig<upd7810_probe> e(UPD7810_PROBE);
	e.m.start_at({ 0x64, 0x83, 0x09, 0x64, 0x83, 0x0c }, 0x1000);
	e.m.cpu.run(14);
	EXPECT_EQ(e.m.cpu.m_lv0, 1u);
	EXPECT_EQ(e.m.cpu.m_co0, 1u);
	EXPECT_EQ(e.m.cpu.m_eom, 0x00u);
	ASSERT_EQ(e.pins.co0.size(), 1u);
	EXPECT_EQ(e.pins.co0[0].value, 1);
	e.m.cpu.run(14);
	EXPECT_EQ(e.m.cpu.m_eom, 0x0cu);
	EXPECT_EQ(e.pins.co0.size(), 1u);
}

TEST(Upd7810Peripherals, SerialTransmit)
{
	periph_rig<upd7810_probe> r(UPD7810_PROBE);
	r.m.cpu.m_smh = 0x05;    // base 384, transmitter on
	r.m.cpu.m_sml = 0x4e;    // x16, 8 data bits, no parity, one stop bit
	r.m.cpu.a() = 0x55;
	r.m.start_at({ 0x4d, 0xd8 }, 0x1000);   // MOV TXB,A
	r.m.cpu.run(1);
	EXPECT_EQ(r.m.cpu.m_txbuf, 1u);
	r.pins.now = 0;
	r.m.cpu.m_ovcs = 0;

	// edges every 1024 cycles: the frame loads at the first rising edge and
	// its bits leave at the following ones, 2048 cycles apart
	r.advance(3068);
	EXPECT_TRUE(r.pins.txd.empty());
	r.advance(9 * 2048 + 4);
	std::vector<pin_log::event> expected;
	int const bits[10] = { 0, 1, 0, 1, 0, 1, 0, 1, 0, 1 };
	for (int i = 0; i < 10; ++i)
		expected.push_back({ 3072 + 2048L * i, bits[i] });
	EXPECT_EQ(r.pins.txd, expected);
	EXPECT_EQ(r.m.cpu.m_irr & 0x0400, 0x0400u);
	EXPECT_EQ(r.m.cpu.m_txcnt, 0u);
}

TEST(Upd7810Peripherals, SerialReceive)
{
	// 7 data bits, odd parity, one stop bit: the character 41h has two
	// ones, so its parity bit is 1
	struct frame_case { char const *what; int stop; u16 errors; };
	frame_case const cases[] = {
		{ "good frame", 1, 0 },
		{ "stop bit 0", 0, 0x0800 },
	};
	for (frame_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		periph_rig<upd7810_probe> r(UPD7810_PROBE);
		r.m.cpu.m_smh = 0x09;    // base 384, receiver on
		r.m.cpu.m_sml = 0x7a;
		r.pins.rxd = { 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, c.stop };
		r.advance(2048L * 11);
		EXPECT_EQ(r.m.cpu.m_rxb, 0x41u);
		EXPECT_EQ(r.m.cpu.m_irr & 0x0a00, 0x0200u | c.errors);
	}

	// an invalid format starts no reception
	periph_rig<upd7810_probe> r(UPD7810_PROBE);
	r.m.cpu.m_smh = 0x09;
	r.m.cpu.m_sml = 0x02;
	r.pins.rxd = { 1, 0, 1, 0 };
	r.advance(2048L * 4);
	EXPECT_EQ(r.m.cpu.m_rxcnt, 0u);
	EXPECT_EQ(r.m.cpu.m_irr & 0x0e00, 0u);   // the A/D converter runs meanwhile
}

TEST(Upd7810Peripherals, AnalogToDigital)
{
	periph_rig<upd7810_probe> r(UPD7810_PROBE);
	r.advance(4);             // the first update restarts in scan mode
	r.pins.an0 = 0;
	r.pins.an0_reads = 0;
	r.m.cpu.m_anm = 0x01;     // select mode, AN0, 192 cycles
	r.advance(4);
	EXPECT_EQ(r.pins.an0_reads, 1);
	long waited = 0;
	while (!(r.m.cpu.m_irr & 0x0100) && waited < 4000)
	{
		r.advance(4);
		waited += 4;
	}
	EXPECT_EQ(r.m.cpu.m_cr[0], 1u);
	EXPECT_EQ(r.m.cpu.m_cr[1], 2u);
	EXPECT_EQ(r.m.cpu.m_cr[2], 3u);
	EXPECT_EQ(r.m.cpu.m_cr[3], 4u);
	EXPECT_EQ(r.pins.an0_reads, 4);
	// four conversions of 192 cycles, each done when more than 192 passed
	EXPECT_EQ(waited, 4 * 196 - 12);

	// the same mode written again changes nothing; another restarts at CR0
	r.m.cpu.m_anm = 0x01;
	r.advance(4);
	EXPECT_EQ(r.m.cpu.m_adcnt, 8u);
	r.m.cpu.m_anm = 0x03;     // AN1
	r.advance(4);
	EXPECT_EQ(r.m.cpu.m_adcnt, 0u);
	EXPECT_EQ(r.m.cpu.m_adout, 0);
	EXPECT_EQ(r.m.cpu.m_adin, 1);
}

TEST(Upd7810Peripherals, SingleTimers)
{
	// uPD7801: STM with TM1 = 0, TM0 = 1 expires after 16 cycles, then
	// every 8; TO goes to 1 at STM and to 0 at each expiry
	periph_rig<upd7801_probe> r(UPD7801_PROBE);
	r.m.cpu.m_tm.d = 0x0001;
	r.m.cpu.m_pc.w.l = 0x1000;
	r.m.poke(0x1000, 0x19);   // STM, then NOPs
	r.m.cpu.run(4);
	EXPECT_EQ(r.m.cpu.m_ovc0, 16);
	EXPECT_EQ(r.m.cpu.m_to, 1u);
	r.m.cpu.run(12);
	EXPECT_EQ(r.m.cpu.m_irr, 0u);
	r.m.cpu.run(4);
	EXPECT_EQ(r.m.cpu.m_irr, 0x0002u);
	EXPECT_EQ(r.m.cpu.m_to, 0u);
	EXPECT_EQ(r.m.cpu.m_ovc0, 8);
	ASSERT_EQ(r.pins.to.size(), 2u);
	EXPECT_EQ(r.pins.to[0].value, 1);
	EXPECT_EQ(r.pins.to[1].value, 0);

	// STM on the uPD7801 with TM1 = 12h, TM0 = 34h
	r.m.cpu.m_tm.d = 0x1234;
	r.m.start_at({ 0x19 }, 0x1000);
	r.m.cpu.run(1);
	EXPECT_EQ(r.m.cpu.m_ovc0, 0x2340);

	// uPD78C05: TM0 = 0 at expiry raises FT once and stops the timer
	periph_rig<upd78c05_probe> c(UPD78C05_PROBE);
	c.m.cpu.m_ovc0 = 8;
	c.m.cpu.m_tm.d = 0;
	c.m.cpu.m_tmm = 0x00;
	c.m.cpu.run(8);
	EXPECT_EQ(c.m.cpu.m_irr, 0x0002u);
	EXPECT_EQ(c.m.cpu.m_ovc0, 0);
	EXPECT_EQ(c.m.cpu.m_to, 1u);
	c.m.cpu.m_irr = 0;
	c.m.cpu.run(100);
	EXPECT_EQ(c.m.cpu.m_irr, 0u);

	// uPD78C05 STM: TM0 x 8, or x 128 with TMM bit 2
	c.m.cpu.m_tm.b.l = 0x10;
	c.m.start_at({ 0x19 }, 0x1000);
	c.m.cpu.run(1);
	EXPECT_EQ(c.m.cpu.m_ovc0, 0x80);
	c.m.cpu.m_tmm = 0x04;
	c.m.start_at({ 0x19 }, 0x1000);
	c.m.cpu.run(1);
	EXPECT_EQ(c.m.cpu.m_ovc0, 0x800);
}

TEST(Upd7810Ports, ModesAndMasks)
{
	periph_rig<upd7810_probe> r(UPD7810_PROBE);
	auto &cpu = r.m.cpu;

	// PA with MA = F0h: inputs from the callback, outputs from the latch
	cpu.m_ma = 0xf0;
	cpu.m_pa_out = 0x5a;
	EXPECT_EQ(cpu.read_port(0), 0xcau);
	EXPECT_EQ(r.pins.pa_read_masks, (std::vector<u8>{ 0xf0 }));
	cpu.write_port(0, 0x5a);
	ASSERT_EQ(r.pins.pa_writes.size(), 1u);
	EXPECT_EQ(r.pins.pa_writes[0].first, 0xfau);

	// MA = 00h reads the latch without asking outside
	cpu.m_ma = 0x00;
	EXPECT_EQ(cpu.read_port(0), 0x5au);
	EXPECT_EQ(r.pins.pa_read_masks.size(), 1u);

	// MOV MA,A: an equal value does nothing, another re-drives the latch
	r.pins.pa_writes.clear();
	cpu.a() = 0x00;
	r.m.start_at({ 0x4d, 0xd2, 0x4d, 0xd2 }, 0x1000);
	cpu.run(1);
	EXPECT_TRUE(r.pins.pa_writes.empty());
	cpu.a() = 0x0f;
	cpu.run(1);
	ASSERT_EQ(r.pins.pa_writes.size(), 1u);
	EXPECT_EQ(r.pins.pa_writes[0].first, 0x5fu);

	// TO on PC4 under MCC, on reads and on every change
	cpu.m_mcc = 0x10;
	cpu.m_mc = 0x00;
	cpu.m_pc_out = 0x00;
	cpu.m_to = 1;
	EXPECT_EQ(cpu.read_port(2), 0x10u);
	r.pins.pc_writes.clear();
	cpu.m_tmm = 0x02;   // TO toggles every cycle
	r.advance(2, 2);
	EXPECT_EQ(r.pins.pc_writes, (std::vector<u8>{ 0x00, 0x10 }));

	// port D and port F under MM
	cpu.m_mm = 0x01;
	cpu.m_pd_out = 0x77;
	EXPECT_EQ(cpu.read_port(3), 0x77u);
	cpu.write_port(3, 0x12);
	cpu.m_mm = 0x00;
	EXPECT_EQ(cpu.read_port(3), 0x3cu);
	cpu.write_port(3, 0x34);
	cpu.m_mm = 0x02;
	EXPECT_EQ(cpu.read_port(3), 0xffu);
	cpu.write_port(3, 0x56);
	EXPECT_EQ(r.pins.pd_writes, (std::vector<u8>{ 0x12, 0xff }));
	cpu.m_mf = 0x00;
	cpu.m_pf_out = 0x00;
	EXPECT_EQ(cpu.read_port(4), 0x0fu);
	cpu.write_port(4, 0x40);
	EXPECT_EQ(r.pins.pf_writes, (std::vector<u8>{ 0x4f }));

	// port 5 cannot be written
	r.m.log.clear();
	cpu.write_port(5, 0);
	ASSERT_EQ(r.m.log.size(), 1u);
	EXPECT_NE(r.m.log[0].find("uPD7810 internal error: RP() called with invalid port number"), std::string::npos);

	// the uPD7801's MOV MC,A keeps two bits and refreshes nothing
	periph_rig<upd7801_probe> s(UPD7801_PROBE);
	s.m.cpu.a() = 0xff;
	s.m.start_at({ 0x4d, 0xc5 }, 0x1000);
	s.m.cpu.run(1);
	EXPECT_EQ(s.m.cpu.m_mc, 0x87u);
	EXPECT_TRUE(s.pins.pc_writes.empty());
}

namespace {

// A program that keeps every peripheral of the uPD7810 busy under
// interrupts: timer 0 matching every 256 cycles with TO, timer 1 every 384,
// the event counter matching both compare registers with CO0 and CO1, the
// serial transmitter sending a frame after each FST, the A/D converter
// scanning AN0-AN3; the loop reads ECNT and CR1 and rewrites TMM every 32
// passes.  Run as one long slice or one instruction a slice, it must leave
// the same pins, at the same cycles, and the same state.
struct busy_trace
{
	std::vector<pin_log::event> to, co0, co1, txd;
	std::vector<long> an0_read_at;
	std::vector<u8> memory;
	std::vector<long> state;
	long cycles = 0;
};

busy_trace run_busy_program(long target, bool one_instruction_a_slice)
{
	periph_rig<upd7810_probe> r(UPD7810_PROBE);
	auto &cpu = r.m.cpu;
	r.m.load({ 0x20, 0x60, 0x00, 0xaa, 0x62 }, 0x0008);   // FT0: INRW 60h / NOP / EI / RETI
	r.m.load({ 0x20, 0x61, 0x00, 0xaa, 0x62 }, 0x0018);   // FE0: INRW 61h / NOP / EI / RETI
	r.m.load({ 0x54, 0x00, 0x02 }, 0x0020);         // FAD: JMP 0200h
	r.m.load({ 0x54, 0x00, 0x03 }, 0x0028);         // FST: JMP 0300h
	r.m.load({
		0xb0,                // 0200 PUSH VA
		0x4c, 0xe0,          // 0201 MOV A,CR0
		0x63, 0x62,          // 0203 STAW 62h
		0x4c, 0xe3,          // 0205 MOV A,CR3
		0x63, 0x63,          // 0207 STAW 63h
		0x20, 0x64,          // 0209 INRW 64h
		0x00,                // 020B NOP
		0xa0,                // 020C POP VA
		0xaa,                // 020D EI
		0x62,                // 020E RETI
	}, 0x0200);
	r.m.load({
		0xb0,                // 0300 PUSH VA
		0x01, 0x65,          // 0301 LDAW 65h
		0x41,                // 0303 INR A
		0x00,                // 0304 NOP
		0x63, 0x65,          // 0305 STAW 65h
		0x4d, 0xd8,          // 0307 MOV TXB,A      the next frame
		0xa0,                // 0309 POP VA
		0xaa,                // 030A EI
		0x62,                // 030B RETI
	}, 0x0300);
	std::vector<u8> program = {
		0x04, 0x00, 0x80,    // LXI SP,8000h
		0x69, 0x40,          // MVI A,40h
		0x4d, 0xda,          // MOV TM0,A
		0x69, 0x03,          // MVI A,03h
		0x4d, 0xdb,          // MOV TM1,A
		0x69, 0x20,          // MVI A,20h
		0x4d, 0xcd,          // MOV TMM,A        timer 0 every 4 cycles with TO, timer 1 every 128
		0x44, 0x30, 0x00,    // LXI EA,0030h
		0x48, 0xd2,          // DMOV ETM0,EA
		0x44, 0x50, 0x00,    // LXI EA,0050h
		0x48, 0xd3,          // DMOV ETM1,EA
		0x69, 0x3c,          // MVI A,3Ch
		0x4d, 0xcc,          // MOV ETMM,A       cleared at ETM1, CO0 at both, CO1 at ETM1
		0x69, 0x22,          // MVI A,22h
		0x4d, 0xcb,          // MOV EOM,A        both outputs toggle
		0x69, 0x4e,          // MVI A,4Eh
		0x4d, 0xca,          // MOV SML,A        x16, 8 data bits, one stop bit
		0x69, 0x06,          // MVI A,06h
		0x4d, 0xc9,          // MOV SMH,A        base 24, transmitter on
		0x69, 0x00,          // MVI A,00h
		0x4d, 0xc8,          // MOV ANM,A        scanning AN0-AN3
		0x69, 0xdd,          // MVI A,DDh
		0x4d, 0xc7,          // MOV MKL,A        FT0 and FE0
		0x69, 0xfa,          // MVI A,FAh
		0x4d, 0xc6,          // MOV MKH,A        FAD and FST
		0x34, 0x70, 0x00,    // LXI HL,0070h
		0x69, 0x41,          // MVI A,41h
		0x4d, 0xd8,          // MOV TXB,A        the first frame
		0xaa,                // EI
	};
	u16 const loop = u16(0x1000 + program.size());
	u16 const toggle = u16(loop + 26);
	program.insert(program.end(), {
		0x48, 0xc0,          // loop: DMOV EA,ECNT
		0x48, 0x93,          // STEAX (HL)
		0x4c, 0xe1,          // MOV A,CR1
		0x60, 0xc2,          // ADD A,B
		0x42,                // INR B
		0x00,                // NOP
		0x4c, 0xcd,          // MOV A,TMM
		0x01, 0x66,          // LDAW 66h
		0x41,                // INR A
		0x00,                // NOP
		0x63, 0x66,          // STAW 66h
		0x07, 0x1f,          // ANI A,1Fh
		0x48, 0x1c,          // SKN Z
		0x54, u8(toggle), u8(toggle >> 8),   // JMP toggle
		0x54, u8(loop), u8(loop >> 8),       // JMP loop
		0x4c, 0xcd,          // toggle: MOV A,TMM
		0x16, 0x01,          // XRI A,01h       TO from the other timer
		0x4d, 0xcd,          // MOV TMM,A
		0x54, u8(loop), u8(loop >> 8),       // JMP loop
	});
	r.m.start_at(program, 0x1000);

	long base = 0;
	int budget = 0;
	r.pins.clock = [&] { return base + budget - cpu.m_cycles_left; };
	while (base < target)
	{
		budget = one_instruction_a_slice ? 1 : int(std::min(target - base, 30'011L));
		base += cpu.run(budget);
		budget = 0;
		cpu.m_cycles_left = 0;
	}
	EXPECT_TRUE(r.m.log.empty()) << r.m.log.front();

	busy_trace t;
	t.to = r.pins.to;
	t.co0 = r.pins.co0;
	t.co1 = r.pins.co1;
	t.txd = r.pins.txd;
	t.an0_read_at = r.pins.an0_read_at;
	for (u16 a = 0x60; a < 0x72; ++a)
		t.memory.push_back(r.m.peek(a));
	t.state = { cpu.m_pc.w.l, cpu.m_sp.w.l, cpu.m_psw, cpu.m_va.w.l, cpu.m_bc.w.l, cpu.m_ea.w.l, cpu.m_irr, cpu.m_tmm,
			cpu.m_cnt.d, cpu.m_ecnt.d, cpu.m_ovc0, cpu.m_ovc1, cpu.m_ovce, cpu.m_ovcs, cpu.m_adcnt, cpu.m_adout, cpu.m_shdone,
			cpu.m_cr[0], cpu.m_cr[1], cpu.m_cr[2], cpu.m_cr[3], cpu.m_txcnt, cpu.m_txbuf, cpu.m_to, cpu.m_co0, cpu.m_co1 };
	t.cycles = base;
	return t;
}

} // anonymous namespace

TEST(Upd7810Peripherals, LongSlicesAndSingleInstructionsAgree)
{
	busy_trace const batched = run_busy_program(120'000, false);
	busy_trace const stepped = run_busy_program(batched.cycles, true);
	ASSERT_EQ(batched.cycles, stepped.cycles);

	// every peripheral did its work
	EXPECT_GT(batched.to.size(), 100u);
	EXPECT_GT(batched.co0.size(), 100u);
	EXPECT_GT(batched.co1.size(), 50u);
	EXPECT_GT(batched.txd.size(), 500u);
	EXPECT_GT(batched.an0_read_at.size(), 100u);
	EXPECT_NE(0, batched.memory[0]);   // FT0 entries
	EXPECT_NE(0, batched.memory[4]);   // FAD entries
	EXPECT_NE(0, batched.memory[5]);   // FST entries

	EXPECT_EQ(stepped.to, batched.to);
	EXPECT_EQ(stepped.co0, batched.co0);
	EXPECT_EQ(stepped.co1, batched.co1);
	EXPECT_EQ(stepped.txd, batched.txd);
	EXPECT_EQ(stepped.an0_read_at, batched.an0_read_at);
	EXPECT_EQ(stepped.memory, batched.memory);
	EXPECT_EQ(stepped.state, batched.state);
}
