// The AY-3-1015 on a clock device that skips the edges which change nothing
// (the NABU PC's set-up) against the same clock delivering every edge: the
// line, the status outputs and the bytes received must come at the same
// instants in both, through idle stretches, back-to-back characters, a
// false start, a framing error and a state save in the middle.

#include "machine/ay31015.h"
#include "machine/clock.h"

#include "devices/machine/chip_test_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr u32 PCLK = 10'738'635 / 6;

class Ay31015ClockTest : public chip_test::fixture
{
protected:
	void build_pair(bool skipping)
	{
		m_log.clear();
		m_edges = 0;
		build([this, skipping] (machine_config &config, device_t &owner) {
			auto &uart = add<ay31015_device>(config, owner, "uart", AY31015);
			uart.set_clear_dav_on_read(true);
			uart.serial_out_cb().set([this] (int s) { note("SO", s); });
			uart.data_available_cb().set([this] (int s) { note("DAV", s); if (s) note("RX", dev<ay31015_device>("uart").receive()); });
			uart.tx_buffer_empty_cb().set([this] (int s) { note("TBMT", s); });
			uart.framing_error_cb().set([this] (int s) { note("FE", s); });
			uart.end_of_char_cb().set([this] (int s) { note("EOC", s); });
			auto &pclk = add<clock_device>(config, owner, "pclk", CLOCK, PCLK);
			pclk.signal_handler().set([this] (int s) { ++m_edges; auto &u = dev<ay31015_device>("uart"); u.write_rcp(s); u.write_tcp(s); });
			if (skipping)
			{
				pclk.skip_query().set([this] () { return dev<ay31015_device>("uart").clock_skip_query(); });
				pclk.skipped_handler().set([this] (offs_t rising, u32 level) { dev<ay31015_device>("uart").clock_edges_skipped(rising, level); });
				uart.clock_wake_cb().set([this] (int s) { dev<clock_device>("pclk").wake(s); });
			}
		});
		ay31015_device &u = dev<ay31015_device>("uart");
		u.write_np(1);
		u.write_nb2(1);
		u.write_nb1(1);
		u.write_eps(0);
		u.write_tsb(0);
		u.write_cs(1);
		u.write_swe(0);
	}

	void note(char const *what, int value)
	{
		m_log.push_back(std::to_string(now().as_attoseconds()) + " " + what + "=" + std::to_string(value));
	}

	// SI driven as a sender at 111,860 baud would, from a given instant;
	// stop gives the level of the stop bit
	void send_at(attotime start, u8 data, int stop = 1)
	{
		attotime const bit(0, ATTOSECONDS_PER_SECOND / 111'860);
		attotime at = start;
		auto level = [&] (int l) { run_until(at); dev<ay31015_device>("uart").write_si(l); at += bit; };
		level(0);
		for (int b = 0; b < 8; ++b)
			level((data >> b) & 1);
		level(stop);
		level(1);
	}

	std::vector<std::string> scenario(bool skipping, bool save_in_the_middle)
	{
		build_pair(skipping);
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
		u.write_si(0);
		run_until(attotime::from_nsec(1'301'500));
		u.write_si(1);
		// a character without its stop bit, then the line held low a while
		send_at(attotime::from_nsec(1'500'333), 0x3c, 0);
		run_until(attotime::from_usec(1'700));
		u.write_si(0);
		run_until(attotime::from_usec(1'900));
		u.write_si(1);
		send_at(attotime::from_nsec(2'000'001), 0xff);
		u.transmit(0x80);
		run_until(attotime::from_usec(4'000));
		return m_log;
	}

	std::vector<std::string> m_log;
	int m_edges = 0;
};

TEST_F(Ay31015ClockTest, SkippedEdgesChangeNothingThatCanBeSeen)
{
	for (bool const save : { false, true })
	{
		std::vector<std::string> const every_edge = scenario(false, save);
		int const delivered_every = m_edges;
		std::vector<std::string> const skipping = scenario(true, save);
		// most edges of the 4 ms were skipped
		EXPECT_LT(m_edges * 4, delivered_every) << m_edges << " of " << delivered_every;
		EXPECT_EQ(every_edge, skipping) << "save " << save;
		// the scenario did receive and send
		EXPECT_NE(std::string::npos, [&] { std::string all; for (auto const &l : every_edge) all += l + "\n"; return all; }().find("RX=165"));
	}
}

} // anonymous namespace
