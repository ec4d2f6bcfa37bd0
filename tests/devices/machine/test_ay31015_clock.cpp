// The AY-3-1015 on a clock device that skips the edges which change nothing
// (the NABU PC's set-up) against the same clock delivering every edge: the
// line, the status outputs and the bytes received must come at the same
// instants in both, through idle stretches, back-to-back characters, a
// false start, a framing error and a state save in the middle, in several
// word formats, with the line pushed in or read through the callback.

#include "machine/ay31015.h"
#include "machine/clock.h"

#include "devices/machine/chip_test_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr u32 PCLK = 10'738'635 / 6;

// the word format on the control pins, and how SI reaches the chip
struct line_setup
{
	char const *what;
	int data_bits;         // 5 to 8
	int parity;            // -1 none, 0 odd, 1 even
	bool two_stop_bits;
	bool pulled_input;     // SI read through the serial input callback
};

class Ay31015ClockTest : public chip_test::fixture
{
protected:
	void build_pair(bool skipping, line_setup const &setup, bool noting = false, bool so_changes = false)
	{
		m_log.clear();
		m_edges = 0;
		m_noted = 0;
		m_setup = setup;
		m_si = 1;
		build([this, skipping, noting, so_changes] (machine_config &config, device_t &owner) {
			auto &uart = add<ay31015_device>(config, owner, "uart", AY31015);
			uart.set_clear_dav_on_read(true);
			uart.set_serial_out_changes_only(so_changes);
			uart.serial_out_cb().set([this] (int s) { note("SO", s); });
			uart.data_available_cb().set([this] (int s) { note("DAV", s); if (s) note("RX", dev<ay31015_device>("uart").receive()); });
			uart.tx_buffer_empty_cb().set([this] (int s) { note("TBMT", s); });
			uart.framing_error_cb().set([this] (int s) { note("FE", s); });
			uart.parity_error_cb().set([this] (int s) { note("PE", s); });
			uart.end_of_char_cb().set([this] (int s) { note("EOC", s); });
			if (m_setup.pulled_input)
				uart.serial_in_cb().set([this] () { return m_si; });
			auto &pclk = add<clock_device>(config, owner, "pclk", CLOCK, PCLK);
			pclk.signal_handler().set([this] (int s) { ++m_edges; auto &u = dev<ay31015_device>("uart"); u.write_rcp(s); u.write_tcp(s); });
			if (skipping)
			{
				pclk.skip_query().set([this] () { return dev<ay31015_device>("uart").clock_skip_query(); });
				pclk.skipped_handler().set([this] (offs_t rising, u32 level) { dev<ay31015_device>("uart").clock_edges_skipped(rising, level); });
				uart.clock_wake_cb().set([this] (int s) { dev<clock_device>("pclk").wake(s); });
				if (noting)
					uart.clock_edges_cb().set([this] () { ++m_noted; return dev<clock_device>("pclk").rising_edges_skipped(); });
			}
		});
		ay31015_device &u = dev<ay31015_device>("uart");
		u.write_np(setup.parity < 0 ? 1 : 0);
		u.write_eps(setup.parity > 0 ? 1 : 0);
		u.write_nb2(((setup.data_bits - 5) >> 1) & 1);
		u.write_nb1((setup.data_bits - 5) & 1);
		u.write_tsb(setup.two_stop_bits ? 1 : 0);
		u.write_cs(1);
		u.write_swe(0);
	}

	// the line level: pushed through the pin, or left where the serial
	// input callback reads it (no pin change, so the clock is not woken)
	void drive_si(int level)
	{
		if (m_setup.pulled_input)
			m_si = level;
		else
			dev<ay31015_device>("uart").write_si(level);
	}

	void note(char const *what, int value)
	{
		m_log.push_back(std::to_string(now().as_attoseconds()) + " " + what + "=" + std::to_string(value));
	}

	// SI driven as a sender at 111,860 baud would, from a given instant, in
	// the set-up's word format; stop gives the level of the stop bits
	void send_at(attotime start, u8 data, int stop = 1)
	{
		attotime const bit(0, ATTOSECONDS_PER_SECOND / 111'860);
		attotime at = start;
		auto level = [&] (int l) { run_until(at); drive_si(l); at += bit; };
		level(0);
		int ones = 0;
		for (int b = 0; b < m_setup.data_bits; ++b)
		{
			level((data >> b) & 1);
			ones += (data >> b) & 1;
		}
		// even parity makes the count of ones even, odd parity odd
		if (m_setup.parity >= 0)
			level(((ones & 1) != 0) == (m_setup.parity == 1) ? 1 : 0);
		level(stop);
		if (m_setup.two_stop_bits)
			level(stop);
		level(1);
	}

	std::vector<std::string> scenario(bool skipping, bool save_in_the_middle, line_setup const &setup, bool noting = false, bool so_changes = false)
	{
		build_pair(skipping, setup, noting, so_changes);
		ay31015_device &u = dev<ay31015_device>("uart");
		run_until(attotime::from_usec(500));
		u.transmit(0x5a);
		send_at(attotime::from_nsec(700'123), 0xa5);
		u.transmit(0x01);
		u.transmit(0x02);  // dropped: the holding register is full
		run_until(attotime::from_usec(1'000));
		if (save_in_the_middle)
		{
			std::vector<u8> const state = save_state();
			run_for(attotime::from_usec(300));
			EXPECT_EQ(state_result::ok, load_state(state));
		}
		// a glitch shorter than half a bit is no start bit
		run_until(attotime::from_nsec(1'300'017));
		drive_si(0);
		run_until(attotime::from_nsec(1'301'500));
		drive_si(1);
		// a character without its stop bit, then the line held low a while
		send_at(attotime::from_nsec(1'500'333), 0x3c, 0);
		run_until(attotime::from_usec(1'700));
		drive_si(0);
		run_until(attotime::from_usec(1'900));
		drive_si(1);
		send_at(attotime::from_nsec(2'000'001), 0xff);
		u.transmit(0x80);
		run_until(attotime::from_usec(4'000));
		return m_log;
	}

	std::vector<std::string> m_log;
	int m_edges = 0;
	int m_noted = 0;      // changes of SI that asked the clock for its count
	line_setup m_setup{};
	int m_si = 1;
};

TEST_F(Ay31015ClockTest, SkippedEdgesChangeNothingThatCanBeSeen)
{
	line_setup const setups[] = {
		{ "8 bits, no parity, 1 stop bit", 8, -1, false, false },
		{ "7 bits, even parity, 2 stop bits", 7, 1, true, false },
		{ "5 bits, odd parity, 1.5 stop bits", 5, 0, true, false },
		{ "8 bits, no parity, SI read through its callback", 8, -1, false, true },
	};
	for (line_setup const &setup : setups)
		for (bool const save : { false, true })
		{
			SCOPED_TRACE(testing::Message() << setup.what << ", save " << save);
			std::vector<std::string> const every_edge = scenario(false, save, setup);
			int const delivered_every = m_edges;
			std::vector<std::string> const skipping = scenario(true, save, setup);
			// with the line pushed in, only the edges around a presented
			// byte or a bit sent are delivered; a line read through the
			// callback must be sampled on time, so only the counting edges
			// inside a character can pass
			EXPECT_LT(m_edges * (setup.pulled_input ? 1 : 20), delivered_every) << m_edges << " of " << delivered_every;
			EXPECT_EQ(every_edge, skipping);
			// the scenario did receive and send
			std::string all;
			for (auto const &l : every_edge)
				all += l + "\n";
			u8 const a5 = u8(0xa5 & ((1 << setup.data_bits) - 1));
			EXPECT_NE(std::string::npos, all.find("RX=" + std::to_string(a5)));
			EXPECT_NE(std::string::npos, all.find("SO=0"));
		}
}

// With the clock's count of skipped edges at hand, the chip notes the
// changes of a pushed SI inside a character instead of waking the clock;
// the skipped steps sample each level in turn, and what comes out is
// still what the clock delivering every edge gives, a state saved in the
// middle included.
TEST_F(Ay31015ClockTest, ChangesOfTheLineNotedWithinACharacterChangeNothingThatCanBeSeen)
{
	line_setup const setups[] = {
		{ "8 bits, no parity, 1 stop bit", 8, -1, false, false },
		{ "7 bits, even parity, 2 stop bits", 7, 1, true, false },
		{ "5 bits, odd parity, 1.5 stop bits", 5, 0, true, false },
		{ "6 bits, odd parity, 1 stop bit", 6, 0, false, false },
	};
	for (line_setup const &setup : setups)
		for (bool const save : { false, true })
		{
			SCOPED_TRACE(testing::Message() << setup.what << ", save " << save);
			std::vector<std::string> const every_edge = scenario(false, save, setup);
			std::vector<std::string> const noting = scenario(true, save, setup, true);
			EXPECT_EQ(every_edge, noting);
			// the data bits of the characters were noted, not woken for
			EXPECT_LE(4, m_noted);
		}
}

// With SO reported only where it changes, the clock also skips the bits
// that repeat the level: the line's changes and everything else come at
// the instants the chip reporting every bit on every edge gives them.
TEST_F(Ay31015ClockTest, ASerialOutputReportedAtItsChangesSkipsTheBitsThatRepeatIt)
{
	line_setup const setups[] = {
		{ "8 bits, no parity, 1 stop bit", 8, -1, false, false },
		{ "7 bits, even parity, 2 stop bits", 7, 1, true, false },
		{ "5 bits, odd parity, 1.5 stop bits", 5, 0, true, false },
		{ "6 bits, odd parity, 1 stop bit", 6, 0, false, false },
	};
	// the log with each SO report of a bit that repeats the level before it
	// left out (the framing resets of the set-up, at 0, report SO as ever)
	auto const so_changes_of = [] (std::vector<std::string> const &log)
	{
		std::vector<std::string> result;
		std::string level = "1";
		for (std::string const &line : log)
		{
			std::size_t const at = line.find(" SO=");
			if (at != std::string::npos && !line.starts_with("0 "))
			{
				std::string const now = line.substr(at + 4);
				if (now == level)
					continue;
				level = now;
			}
			result.push_back(line);
		}
		return result;
	};
	for (line_setup const &setup : setups)
		for (bool const save : { false, true })
		{
			SCOPED_TRACE(testing::Message() << setup.what << ", save " << save);
			std::vector<std::string> const every_bit = scenario(false, save, setup);
			int const delivered_every = m_edges;
			std::vector<std::string> const skipping = scenario(true, save, setup, true, true);
			int const delivered_skipping = m_edges;
			std::vector<std::string> const skipping_every_bit = scenario(true, save, setup, true, false);
			EXPECT_EQ(so_changes_of(every_bit), skipping);
			// fewer edges than with every bit reported
			EXPECT_LT(delivered_skipping, m_edges) << delivered_skipping << " of " << m_edges;
			EXPECT_EQ(every_bit, skipping_every_bit);
			EXPECT_LT(delivered_skipping * 20, delivered_every);
		}
}

} // anonymous namespace
