// The 8251's receiver reading its clock as a value, the edges that change
// nothing unseen (the NABU PC's keyboard set-up), against the same clock delivering
// every edge: ready, status and the bytes received must come at the same
// instants in both, through idle stretches, back-to-back characters, a
// false start, a framing error, an overrun, a mode change, the receiver
// switched off and on, and a state save in the middle.

#include "machine/clock.h"
#include "machine/i8251.h"

#include "devices/machine/chip_test_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

DECLARE_DEVICE_TYPE(TEST_USART, test_usart_device)

// The USART counting the edges its receive clock input is given; a clock
// on that input skips on the chip's answers.
class test_usart_device : public i8251_device
{
public:
	test_usart_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: i8251_device(mconfig, TEST_USART, tag, owner, clock)
	{
	}

	void write_clock(int state)
	{
		if (on_edge)
			on_edge();
		write_rxc(state);
	}
	bool reads_clock_as_value(devcb_write_line const &line) override { return line.drives(*this, &test_usart_device::write_clock); }
	// an edge the chip reading its clock as a value runs on its time
	void clock_edge(int level) override
	{
		if (on_edge)
			on_edge();
		i8251_device::clock_edge(level);
	}

	std::function<void ()> on_edge;
};

DEFINE_DEVICE_TYPE(TEST_USART, test_usart_device, "test_usart", "8251 counting its receive clock edges")

constexpr u32 SCLK = 10'738'635 / 96;
constexpr u8 MODE_ASYNC_X16_8N1 = 0x4e;
constexpr u8 MODE_ASYNC_X64_8N1 = 0x4f;
constexpr u8 CMD_RXE = 0x04, CMD_ER = 0x10, CMD_IR = 0x40;

class I8251ClockTest : public chip_test::fixture
{
protected:
	void build_pair(bool skipping)
	{
		m_log.clear();
		m_edges = 0;
		build([this, skipping] (machine_config &config, device_t &owner) {
			auto &uart = add<test_usart_device>(config, owner, "uart", TEST_USART);
			uart.on_edge = [this] () { ++m_edges; };
			uart.rxrdy_handler().set([this] (int s) {
				note("RXRDY", s);
				if (s)
				{
					auto &u = dev<i8251_device>("uart");
					note("ST", u.status() & 0x3a);
				}
			});
			auto &sclk = add<clock_device>(config, owner, "sclk", CLOCK, SCLK);
			// the chip reads the clock as a value when its line goes to its clock input;
			// through anything else it delivers every edge
			if (skipping)
				sclk.signal_handler().set("uart", VORN_FUNC(test_usart_device::write_clock));
			else
				sclk.signal_handler().set([this] (int s) { dev<test_usart_device>("uart").write_clock(s); });
		});
	}

	i8251_device &uart() { return dev<i8251_device>("uart"); }

	void note(char const *what, int value)
	{
		m_log.push_back(std::to_string(now().as_attoseconds()) + " " + what + "=" + std::to_string(value));
	}

	void read_byte_at(attotime at)
	{
		run_until(at);
		note("RX", uart().read(0));
	}

	// RxD driven as a sender at a given rate would, from a given instant;
	// stop gives the level of the stop bit
	void send_at(attotime start, u8 data, u32 baud, int stop = 1)
	{
		attotime const bit(0, ATTOSECONDS_PER_SECOND / baud);
		attotime at = start;
		auto level = [&] (int l) { run_until(at); uart().write_rxd(l); at += bit; };
		level(0);
		for (int b = 0; b < 8; ++b)
			level((data >> b) & 1);
		level(stop);
		level(1);
	}

	std::vector<std::string> scenario(bool skipping, bool save_in_the_middle)
	{
		build_pair(skipping);
		constexpr u32 baud16 = SCLK / 16;
		run_until(attotime::from_usec(100));
		uart().write(1, MODE_ASYNC_X16_8N1);
		uart().write(1, CMD_RXE);
		send_at(attotime::from_nsec(400'123), 0xa5, baud16);
		read_byte_at(attotime::from_usec(2'200));
		// back to back, the first left unread: an overrun
		send_at(attotime::from_nsec(2'300'017), 0x3c, baud16);
		send_at(attotime::from_nsec(2'300'017) + attotime(0, 10 * (ATTOSECONDS_PER_SECOND / baud16)), 0xc3, baud16);
		if (save_in_the_middle)
		{
			std::vector<u8> const state = save_state();
			run_for(attotime::from_usec(300));
			EXPECT_EQ(state_result::ok, load_state(state));
		}
		read_byte_at(attotime::from_usec(6'000));
		uart().write(1, CMD_RXE | CMD_ER);
		// a glitch shorter than half a bit is no start bit
		run_until(attotime::from_nsec(6'300'017));
		uart().write_rxd(0);
		run_until(attotime::from_nsec(6'301'500));
		uart().write_rxd(1);
		// a character without its stop bit, then the line held low a while
		send_at(attotime::from_nsec(6'500'333), 0x5a, baud16, 0);
		run_until(attotime::from_usec(8'200));
		uart().write_rxd(0);
		run_until(attotime::from_usec(8'400));
		uart().write_rxd(1);
		read_byte_at(attotime::from_usec(8'500));
		// the receiver off, within the frame the low line began: a character
		// passes unseen, and the frame goes on from where it was once the
		// receiver is back
		uart().write(1, CMD_ER);
		send_at(attotime::from_nsec(8'600'001), 0x11, baud16);
		uart().write(1, CMD_RXE);
		read_byte_at(attotime::from_usec(11'500));
		uart().write(1, CMD_RXE | CMD_ER);
		send_at(attotime::from_nsec(11'600'001), 0x22, baud16);
		read_byte_at(attotime::from_usec(13'500));
		// a slower clock factor after an internal reset
		uart().write(1, CMD_IR);
		uart().write(1, MODE_ASYNC_X64_8N1);
		uart().write(1, CMD_RXE);
		send_at(attotime::from_nsec(13'700'007), 0x96, SCLK / 64);
		read_byte_at(attotime::from_usec(21'000));
		return m_log;
	}

	std::vector<std::string> m_log;
	int m_edges = 0;
};

TEST_F(I8251ClockTest, SkippedEdgesChangeNothingThatCanBeSeen)
{
	for (bool const save : { false, true })
	{
		std::vector<std::string> const every_edge = scenario(false, save);
		int const delivered_every = m_edges;
		std::vector<std::string> const skipping = scenario(true, save);
		// most edges of the 21 ms were skipped
		EXPECT_LT(m_edges * 4, delivered_every) << m_edges << " of " << delivered_every;
		EXPECT_EQ(every_edge, skipping) << "save " << save;
		std::string all;
		for (auto const &l : every_edge)
			all += l + "\n";
		// every byte sent while the receiver listened arrived, and the
		// overrun and framing error were seen
		for (char const *rx : { "RX=165", "RX=195", "RX=90", "RX=34", "RX=150" })
			EXPECT_NE(std::string::npos, all.find(rx)) << rx << "\n" << all;
		EXPECT_EQ(std::string::npos, all.find("RX=17")) << all;
		EXPECT_NE(std::string::npos, all.find("ST=18")) << all;  // ready, overrun
		EXPECT_NE(std::string::npos, all.find("ST=34")) << all;  // ready, framing error
	}
}

} // anonymous namespace
