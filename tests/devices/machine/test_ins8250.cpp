// The INS8250 family: the register file, interrupt identification, modem
// status, loopback transfers through the serial engine, and the NS16550's
// FIFOs, trigger levels and character time-out.

#include "machine/ins8250.h"

#include "devices/machine/chip_test_system.h"

#include "runtime/schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr offs_t RBR = 0, THR = 0, DLL = 0, IER = 1, DLM = 1, IIR = 2, FCR = 2, LCR = 3, MCR = 4, LSR = 5, MSR = 6, SCR = 7;
constexpr u32 CLOCK = 1'843'200;

class Ins8250Test : public chip_test::fixture
{
protected:
	ins8250_uart_device &build_uart(device_type type = INS8250)
	{
		build([this, &type] (machine_config &config, device_t &owner) {
			auto &uart = add<ins8250_uart_device>(config, owner, "uart", type, CLOCK);
			uart.int_cb().set([this] (int s) { m_int = s; ++m_int_calls; });
			uart.txd_cb().set([this] (int s) { m_txd = s; });
			uart.out1_cb().set([this] (int s) { m_out1 = s; });
		});
		return dev<ins8250_uart_device>("uart");
	}

	ins8250_uart_device &uart() { return dev<ins8250_uart_device>("uart"); }
	u8 r(offs_t o) { return uart().ins8250_r(o); }
	void w(offs_t o, u8 d) { uart().ins8250_w(o, d); }

	// 9600 baud (divisor 12), 8N1, loopback
	void loopback_8n1()
	{
		w(LCR, 0x83);
		w(DLL, 12);
		w(DLM, 0);
		w(LCR, 0x03);
		w(MCR, 0x10);
	}

	// one character time of the serial engine: start, 8 data, the stop bit
	// and the extra stop level it holds
	static attotime char_time() { return attotime::from_ticks(11 * 12 * 16, CLOCK); }

	int m_int = -1, m_int_calls = 0, m_txd = -1, m_out1 = -1;
};

TEST_F(Ins8250Test, ResetStateAndScratch)
{
	build_uart();
	EXPECT_EQ(0x60, r(LSR));
	EXPECT_EQ(0x01, r(IIR));
	EXPECT_EQ(0, m_int);
	EXPECT_EQ(1, m_txd);
	w(SCR, 0xa5);
	EXPECT_EQ(0xa5, r(SCR));
	EXPECT_EQ(0xff, r(8));
}

TEST_F(Ins8250Test, DlabReachesOnlyTheDivisor)
{
	ins8250_uart_device &u = build_uart();
	w(IER, 0x05);
	w(LCR, 0x80);
	w(DLL, 0x34);
	w(DLM, 0x12);
	EXPECT_EQ(0x1234, u.divisor());
	EXPECT_EQ(0x34, r(DLL));
	EXPECT_EQ(0x12, r(DLM));
	w(LCR, 0x03);
	EXPECT_EQ(0x05, r(IER));
	EXPECT_EQ(0x60, r(LSR));    // nothing was written to THR
	// IER reads show bits 0-3 only
	w(IER, 0xf5);
	EXPECT_EQ(0x05, r(IER));
}

TEST_F(Ins8250Test, DivisorZeroStopsTheBitRates)
{
	ins8250_uart_device &u = build_uart();
	w(LCR, 0x80);
	w(DLL, 12);
	EXPECT_EQ(attotime::from_ticks(12 * 16, CLOCK) / 2, u.transmit_rate());
	w(DLL, 0);
	EXPECT_TRUE(u.transmit_rate().is_never());
	EXPECT_TRUE(u.receive_rate().is_never());
}

TEST_F(Ins8250Test, ThrEmptyInterruptAndIirReads)
{
	build_uart();
	// enabling the THR-empty interrupt with THRE set raises it at once
	w(IER, 0x02);
	EXPECT_EQ(1, m_int);
	EXPECT_EQ(0x02, r(IIR));    // the read clears this cause
	EXPECT_EQ(0, m_int);
	EXPECT_EQ(0x01, r(IIR));

	// a line-status cause is not cleared by reading IIR
	w(IER, 0x04);
	w(LSR, 0x02);               // overrun written by software
	EXPECT_EQ(0x06, r(IIR));
	EXPECT_EQ(0x06, r(IIR));
	EXPECT_EQ(0x62, r(LSR));    // THRE and TEMT cannot be written; the read clears OE
	EXPECT_EQ(0x01, r(IIR));

	// writing DR raises received data although nothing arrived
	w(IER, 0x01);
	w(LSR, 0x01);
	EXPECT_EQ(0x04, r(IIR));
	EXPECT_EQ(1, m_int);
}

TEST_F(Ins8250Test, ModemStatusDeltas)
{
	ins8250_uart_device &u = build_uart();
	w(IER, 0x08);
	// CTS asserted (low): CTS set, delta CTS
	u.write_cts(0);
	EXPECT_EQ(1, m_int);
	// a second change before the read replaces the deltas
	u.write_dsr(0);
	EXPECT_EQ(0x32, r(MSR));
	EXPECT_EQ(0, m_int);
	EXPECT_EQ(0x30, r(MSR));

	// loopback: OUT1 drives RI; only its falling edge sets the RI delta
	w(MCR, 0x10);
	r(MSR);
	w(MCR, 0x14);
	EXPECT_EQ(0x40, r(MSR));
	w(MCR, 0x10);
	EXPECT_EQ(0x04, r(MSR));
	// the output pins rest inactive in loopback
	EXPECT_EQ(1, m_out1);
}

TEST_F(Ins8250Test, LoopbackCarriesAByteThroughTheSerialEngine)
{
	build_uart();
	loopback_8n1();
	w(IER, 0x01);
	m_txd = -1;
	w(THR, 0x5a);
	EXPECT_EQ(0x20, r(LSR) & 0x61);   // THRE back at once, TEMT busy
	run_for(char_time() + char_time());
	EXPECT_EQ(-1, m_txd);             // nothing leaves the pin in loopback
	EXPECT_EQ(0x61, r(LSR) & 0x61);
	EXPECT_EQ(1, m_int);
	EXPECT_EQ(0x04, r(IIR));
	EXPECT_EQ(0x5a, r(RBR));
	EXPECT_EQ(0, m_int);
	EXPECT_EQ(0x60, r(LSR));

	// a second byte not read before a third: overrun
	w(THR, 0x11);
	run_for(char_time() + char_time());
	w(THR, 0x22);
	run_for(char_time() + char_time());
	EXPECT_EQ(0x63, r(LSR));
	EXPECT_EQ(0x22, r(RBR));
}

TEST_F(Ins8250Test, Ns16550TriggerLevelFour)
{
	ins8250_uart_device &u = build_uart(NS16550);
	loopback_8n1();
	w(FCR, 0x41);
	EXPECT_EQ(4, dynamic_cast<ns16550_device &>(u).trigger_level());
	EXPECT_EQ(0xc1, r(IIR));
	w(IER, 0x01);
	for (u8 b = 1; b <= 4; ++b)
	{
		w(THR, b);
		run_for(char_time() + char_time());
		if (b < 4)
		{
			EXPECT_EQ(0, m_int) << int(b);
		}
	}
	EXPECT_EQ(1, m_int);
	EXPECT_EQ(0xc4, r(IIR));
	EXPECT_EQ(1, r(RBR));
	EXPECT_EQ(0, m_int);          // three bytes left, below the trigger
	EXPECT_EQ(2, r(RBR));
	EXPECT_EQ(3, r(RBR));
	EXPECT_EQ(4, r(RBR));
	EXPECT_EQ(0x60, r(LSR));
}

TEST_F(Ins8250Test, Ns16550TimeoutReportsAFewWaitingBytes)
{
	ins8250_uart_device &u = build_uart(NS16550);
	loopback_8n1();
	w(FCR, 0x81);                 // trigger 8
	w(IER, 0x01);
	w(THR, 0x42);
	run_for(char_time() + char_time());
	EXPECT_EQ(0, m_int);
	// the time-out comes four character times after the byte
	run_for(char_time() * 3);
	EXPECT_EQ(1, m_int);
	EXPECT_EQ(1, m_int);
	EXPECT_EQ(0xcc, r(IIR));
	EXPECT_EQ(0x42, r(RBR));
	EXPECT_EQ(0, m_int);
	EXPECT_FALSE(dynamic_cast<ns16550_device &>(u).timeout_timer()->enabled() && !dynamic_cast<ns16550_device &>(u).timeout_timer()->expire().is_never());
}

TEST_F(Ins8250Test, Ns16550TransmitFifoKeepsSixteenAndDropsMore)
{
	ins8250_uart_device &u = build_uart(NS16550);
	ns16550_device &fifo = dynamic_cast<ns16550_device &>(u);
	loopback_8n1();
	w(FCR, 0x01);
	// the first byte goes straight to the shift register, sixteen wait, the
	// eighteenth is dropped
	for (u8 b = 1; b <= 18; ++b)
		w(THR, b);
	EXPECT_EQ(16, fifo.transmit_count());
	std::vector<u8> received;
	for (int i = 0; i < 40; ++i)
	{
		run_for(char_time());
		while (r(LSR) & 0x01)
			received.push_back(r(RBR));
	}
	std::vector<u8> expected;
	for (u8 b = 1; b <= 17; ++b)
		expected.push_back(b);
	EXPECT_EQ(expected, received);
}

TEST_F(Ins8250Test, Ns16550ErrorsShowWhenTheirByteReachesTheHead)
{
	ins8250_uart_device &u = build_uart(NS16550);
	w(LCR, 0x83);
	w(DLL, 12);
	w(LCR, 0x03);
	w(FCR, 0x01);
	attotime const bit = attotime::from_ticks(12 * 16, CLOCK);
	// frames on the RxD pin: the line levels of start, data and stop
	auto const frame = [&] (u8 data, int stop) {
		std::vector<int> levels{ 0 };
		for (int i = 0; i < 8; ++i)
			levels.push_back((data >> i) & 1);
		levels.push_back(stop);
		for (int level : levels)
		{
			u.write_rxd(level);
			run_for(bit);
		}
		u.write_rxd(1);
		run_for(bit * 2);
	};
	frame(0x31, 1);
	frame(0x32, 0);               // framing error behind a good byte
	EXPECT_EQ(0x01, r(LSR) & 0x09);
	EXPECT_EQ(0x31, r(RBR));
	EXPECT_EQ(0x09, r(LSR) & 0x09);
	EXPECT_EQ(0x32, r(RBR));

	// into an empty FIFO the error shows at once
	frame(0x33, 0);
	EXPECT_EQ(0x09, r(LSR) & 0x09);
	EXPECT_EQ(0x33, r(RBR));
}

TEST_F(Ins8250Test, Ns16550DivisorZeroLeavesTheTimeoutStopped)
{
	ins8250_uart_device &u = build_uart(NS16550);
	loopback_8n1();
	w(FCR, 0x81);
	w(THR, 1);
	run_for(char_time() + char_time());
	w(THR, 2);
	run_for(char_time() + char_time());
	w(LCR, 0x83);
	w(DLL, 0);
	w(LCR, 0x03);
	EXPECT_EQ(1, r(RBR));
	scheduler_timer *const timer = dynamic_cast<ns16550_device &>(u).timeout_timer();
	EXPECT_TRUE(timer->expire().is_never());
	EXPECT_EQ(2, r(RBR));
}

TEST_F(Ins8250Test, StateLoadRefusesBadFifoIndices)
{
	build_uart(NS16550);
	std::vector<u8> const good = save_state();
	EXPECT_EQ(state_result::ok, load_state(good));
	for (char const *name : { "m_rhead", "m_rnum", "m_ttail", "m_tnum", "m_rintlvl" })
	{
		SCOPED_TRACE(name);
		save_state_item const *const item = find_item(std::string("National Semiconductor NS16550 UART/:uart/0/") + name);
		ASSERT_NE(nullptr, item);
		s32 &live = *static_cast<s32 *>(item->base);
		s32 const keep = live;
		live = 17;
		std::vector<u8> const bad = save_state();
		live = keep;
		EXPECT_NE(state_result::ok, load_state(bad));
	}
}

} // anonymous namespace
