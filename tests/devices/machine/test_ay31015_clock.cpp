// The AY-3-1015 reading its clock as a value, the edges that change nothing
// unseen (the NABU PC's set-up), against the same clock delivering every edge: the
// line, the status outputs and the bytes received must come at the same
// instants in both, through idle stretches, back-to-back characters, a
// false start, a framing error and a state save in the middle, in several
// word formats, with the line pushed in or read through the callback.

#include "machine/ay31015.h"
#include "machine/clock.h"

#include "devices/cpu/z80/z80_test_system.h"
#include "devices/machine/chip_test_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// a log's lines, each ended by a newline, as one text to search
std::string joined_lines(std::vector<std::string> const &lines)
{
	std::string all;
	for (auto const &l : lines)
		all += l + "\n";
	return all;
}

DECLARE_DEVICE_TYPE(TEST_UART, test_uart_device)
DECLARE_DEVICE_TYPE(TEST_COUNTING_CLOCK, counting_clock_device)
DECLARE_DEVICE_TYPE(TEST_SO_LINE, so_line_device)
DECLARE_DEVICE_TYPE(TEST_SI_SENDER, si_sender_device)

// The chip with one clock input for both clock pins that counts the edges
// it is given; a clock on that input skips on the chip's answers.
class test_uart_device : public ay31015_device
{
public:
	test_uart_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: ay31015_device(mconfig, TEST_UART, tag, owner, clock)
	{
	}

	void write_clock(int state)
	{
		if (on_edge)
			on_edge();
		write_rcp(state);
		write_tcp(state);
	}
	bool reads_clock_as_value(devcb_write_line const &line) override { return line.drives(*this, &test_uart_device::write_clock); }
	// an edge the chip reading its clock as a value runs on its time
	void clock_edge(int level) override
	{
		if (on_edge)
			on_edge();
		ay31015_device::clock_edge(level);
	}

	std::function<void ()> on_edge;
};

// A clock that counts the times its reader arms an edge.
class counting_clock_device : public clock_device
{
public:
	counting_clock_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: clock_device(mconfig, TEST_COUNTING_CLOCK, tag, owner, clock)
	{
	}

	attotime arm_reader_event(attotime const &synced, int level, u64 edges) override
	{
		if (on_count)
			on_count();
		return clock_device::arm_reader_event(synced, level, edges);
	}

	std::function<void ()> on_count;
};

// The far end of SO, which may read its changes ahead.
class so_line_device : public device_t, public serial_line::end, public serial_line::reader
{
public:
	so_line_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, TEST_SO_LINE, tag, owner, clock)
	{
	}

	void write(int state) { on_level(state); }
	serial_line::reader *line_reader(devcb_write_line const &line) override { return line.drives(*this, &so_line_device::write) ? this : nullptr; }
	bool line_changes_ahead(std::span<serial_line::change const> changes) override
	{
		if (!reads())
			return false;
		for (serial_line::change const &change : changes)
			take(change.when, change.level);
		return true;
	}
	void line_cut_after(attotime const &after) override { retract(after); }

	std::function<void (int)> on_level;
	std::function<bool ()> reads;
	std::function<void (attotime const &, int)> take;
	std::function<void (attotime const &)> retract;

protected:
	void on_start() override { }
};

// The sender at the near end of SI, which writes changes ahead on the
// line and cuts it after now before a state is saved.
class si_sender_device : public device_t
{
public:
	si_sender_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, TEST_SI_SENDER, tag, owner, clock)
		, m_line(*this)
		, m_serial_line(*this)
	{
	}

	auto line() { return m_line.bind(); }
	// writes one change ahead: whether the far end reads it
	bool write_ahead(attotime const &when, int level)
	{
		m_serial_line.room_ahead()[0] = serial_line::change{ when, level };
		return m_serial_line.write_ahead(1);
	}
	void cut_after(attotime const &after) { m_serial_line.cut_after(after); }

	// before a state is saved: the sender cuts the line after now
	std::function<void (attotime const &)> on_save;

protected:
	void bind_device_objects() override
	{
		m_line.bind_targets();
		m_serial_line.connect(m_line);
	}
	void on_start() override
	{
		machine().save().add_before_save_callback(save_prepost_delegate([this] () { on_save(machine().time()); }, "si_sender::on_save"));
	}

private:
	devcb_write_line m_line;
	serial_line m_serial_line;
};

DEFINE_DEVICE_TYPE(TEST_UART, test_uart_device, "test_uart", "AY-3-1015 counting its clock edges")
DEFINE_DEVICE_TYPE(TEST_COUNTING_CLOCK, counting_clock_device, "test_counting_clock", "Clock counting its edge count requests")
DEFINE_DEVICE_TYPE(TEST_SO_LINE, so_line_device, "test_so_line", "Line taking SO ahead")
DEFINE_DEVICE_TYPE(TEST_SI_SENDER, si_sender_device, "test_si_sender", "Sender handing SI ahead")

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
	void build_pair(bool skipping, line_setup const &setup, bool so_changes = false, bool ahead = false, bool si_ahead = false)
	{
		m_si_live.clear();
		m_si_handed = 0;
		m_cuts = 0;
		m_log.clear();
		m_ahead.clear();
		m_edges = 0;
		m_armed = 0;
		m_si_changes = 0;
		m_setup = setup;
		m_si = 1;
		build([this, skipping, so_changes, ahead, si_ahead] (machine_config &config, device_t &owner) {
			auto &uart = add<test_uart_device>(config, owner, "uart", TEST_UART);
			uart.set_clear_dav_on_read(true);
			uart.set_serial_out_changes_only(so_changes);
			uart.on_edge = [this] () { ++m_edges; };
			if (!ahead)
				uart.serial_out_cb().set([this] (int s) { note("SO", s); });
			uart.data_available_cb().set([this] (int s) { note("DAV", s); if (s && m_read_on_dav) note("RX", dev<ay31015_device>("uart").receive()); });
			uart.overrun_cb().set([this] (int s) { if (m_note_overrun) note("OR", s); });
			uart.tx_buffer_empty_cb().set([this] (int s) { note("TBMT", s); });
			uart.framing_error_cb().set([this] (int s) { note("FE", s); });
			uart.parity_error_cb().set([this] (int s) { note("PE", s); });
			if (m_eoc_heard)
				uart.end_of_char_cb().set([this] (int s) { note("EOC", s); });
			if (m_setup.pulled_input)
				uart.serial_in_cb().set([this] () { return m_si; });
			auto &pclk = add<counting_clock_device>(config, owner, "pclk", TEST_COUNTING_CLOCK, PCLK);
			pclk.on_count = [this] () { ++m_armed; };
			// the chip reads the clock as a value when its line goes to its clock input;
			// through anything else it delivers every edge
			if (skipping)
				pclk.signal_handler().set("uart", VORN_FUNC(test_uart_device::write_clock));
			else
				pclk.signal_handler().set([this] (int s) { dev<test_uart_device>("uart").write_clock(s); });
			if (si_ahead)
			{
				// the changes cut before a save go out at their times
				auto &sender = add<si_sender_device>(config, owner, "si_sender", TEST_SI_SENDER);
				sender.line().set("uart", VORN_FUNC(ay31015_device::write_si));
				sender.on_save = [this] (attotime const &after) {
					if (std::none_of(m_si_ahead_sent.begin(), m_si_ahead_sent.end(), [&after] (auto const &c) { return c.first > after; }))
						return;
					++m_cuts;
					dev<si_sender_device>("si_sender").cut_after(after);
					for (auto it = m_si_ahead_sent.begin(); it != m_si_ahead_sent.end(); )
						if (it->first > after)
						{
							m_si_live.push_back(*it);
							it = m_si_ahead_sent.erase(it);
						}
						else
							++it;
					std::stable_sort(m_si_live.begin(), m_si_live.end(), [] (auto const &x, auto const &y) { return x.first < y.first; });
				};
			}
			if (ahead)
			{
				// the line reads the changes ahead while m_so_read_ahead
				auto &line = add<so_line_device>(config, owner, "so_line", TEST_SO_LINE);
				uart.serial_out_cb().set("so_line", VORN_FUNC(so_line_device::write));
				line.on_level = [this] (int s) { note("SO", s); };
				line.reads = [this] () { return m_so_read_ahead; };
				line.take = [this] (attotime const &when, int level) {
					if (!m_ahead.empty() && m_ahead.back().first > when)
						ADD_FAILURE() << "a change handed ahead out of order";
					if (when <= now())
						ADD_FAILURE() << "a change handed ahead for a moment gone by";
					m_ahead.emplace_back(when, level);
				};
				line.retract = [this] (attotime const &after) {
					while (!m_ahead.empty() && m_ahead.back().first > after)
						m_ahead.pop_back();
				};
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
		{
			ay31015_device &uart = dev<ay31015_device>("uart");
			if (uart.pin_level(ay31015_device::SI) != (level ? 1 : 0))
				++m_si_changes;
			uart.write_si(level);
		}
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

	std::vector<std::string> scenario(bool skipping, bool save_in_the_middle, line_setup const &setup, bool so_changes = false, bool ahead = false)
	{
		build_pair(skipping, setup, so_changes, ahead);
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

	// A character on SI from a sender at 111,860 baud: the start bit is
	// driven at its time, the other changes handed in ahead where the chip
	// reads them, else (and when cut before a save) driven at their times.
	void send_character(attotime start, u8 data, int stop, bool ahead, bool start_ahead = false)
	{
		attotime const bit(0, ATTOSECONDS_PER_SECOND / 111'860);
		std::vector<int> bits{ 0 };
		int ones = 0;
		for (int b = 0; b < m_setup.data_bits; ++b)
		{
			bits.push_back((data >> b) & 1);
			ones += (data >> b) & 1;
		}
		if (m_setup.parity >= 0)
			bits.push_back(((ones & 1) != 0) == (m_setup.parity == 1) ? 1 : 0);
		bits.push_back(stop);
		if (m_setup.two_stop_bits)
			bits.push_back(stop);
		bits.push_back(1);
		drive_line_until(start_ahead ? now() : start);
		bool handing = ahead;
		int level = 1;
		for (std::size_t i = 0; i < bits.size(); ++i)
		{
			if (i == 0 && !start_ahead)
			{
				dev<ay31015_device>("uart").write_si(0);
				level = 0;
				continue;
			}
			if (bits[i] == level)
				continue;
			level = bits[i];
			attotime const when = start + bit * u32(i);
			if (handing && dev<si_sender_device>("si_sender").write_ahead(when, level))
			{
				++m_si_handed;
				m_si_ahead_sent.emplace_back(when, level);
				continue;
			}
			handing = false;
			m_si_live.emplace_back(when, level);
		}
	}

	// runs to a moment, driving SI's changes due by then at their times
	void drive_line_until(attotime const &when)
	{
		while (!m_si_live.empty() && m_si_live.front().first <= when)
		{
			auto const change = m_si_live.front();
			m_si_live.erase(m_si_live.begin());
			run_until(change.first);
			dev<ay31015_device>("uart").write_si(change.second);
		}
		run_until(when);
	}

	std::vector<std::string> si_scenario(bool skipping, bool save_in_the_middle, line_setup const &setup, bool ahead)
	{
		build_pair(skipping, setup, false, false, ahead);
		m_si_ahead_sent.clear();
		ay31015_device &u = dev<ay31015_device>("uart");
		drive_line_until(attotime::from_usec(500));
		u.transmit(0x5a);
		send_character(attotime::from_nsec(700'123), 0xa5, 1, ahead);
		// the data bus wakes the clock in the middle of a character
		send_character(attotime::from_nsec(1'000'333), 0x3c, 1, ahead);
		drive_line_until(attotime::from_nsec(1'040'000));
		u.transmit(0x01);
		send_character(attotime::from_nsec(1'400'777), 0x66, 1, ahead);
		drive_line_until(attotime::from_nsec(1'430'000));
		if (save_in_the_middle)
		{
			std::vector<u8> const state = save_state();
			EXPECT_EQ(state_result::ok, load_state(state));
		}
		// no stop bit, the line held low a while
		send_character(attotime::from_nsec(1'800'333), 0x3c, 0, ahead);
		drive_line_until(attotime::from_nsec(1'895'000));
		u.write_si(0);
		drive_line_until(attotime::from_usec(2'000));
		u.write_si(1);
		send_character(attotime::from_nsec(2'200'001), 0xff, 1, ahead);
		drive_line_until(attotime::from_usec(3'000));
		return m_log;
	}

	// the log with the changes handed ahead (and not cut) at their instants
	std::vector<std::string> merged_log() const
	{
		std::vector<std::pair<attoseconds_t, std::string>> lines;
		for (std::string const &line : m_log)
			lines.emplace_back(std::stoll(line), line);
		for (auto const &[when, level] : m_ahead)
			lines.emplace_back(when.as_attoseconds(), std::to_string(when.as_attoseconds()) + " SO=" + std::to_string(level));
		std::stable_sort(lines.begin(), lines.end(), [] (auto const &a, auto const &b) { return a.first < b.first; });
		std::vector<std::string> result;
		for (auto const &line : lines)
			result.push_back(line.second);
		return result;
	}

	std::vector<std::string> m_log;
	std::vector<std::pair<attotime, int>> m_ahead;
	std::vector<std::pair<attotime, int>> m_si_live;        // SI's changes still to drive
	std::vector<std::pair<attotime, int>> m_si_ahead_sent;  // and those handed in ahead
	int m_si_handed = 0;
	int m_cuts = 0;
	bool m_so_read_ahead = true;
	int m_edges = 0;
	int m_armed = 0;      // edges the chip armed at its clock
	int m_si_changes = 0; // changes of SI pushed in
	line_setup m_setup{};
	int m_si = 1;
	bool m_eoc_heard = true;
	bool m_read_on_dav = true;
	bool m_note_overrun = false;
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
			std::string const all = joined_lines(every_edge);
			u8 const a5 = u8(0xa5 & ((1 << setup.data_bits) - 1));
			EXPECT_NE(std::string::npos, all.find("RX=" + std::to_string(a5)));
			EXPECT_NE(std::string::npos, all.find("SO=0"));
		}
}

// A receiver at rest on a line that keeps its level, idle on a high line or
// waiting on a low one after a character without its stop bit: its steps
// only count, and the registers the chip skipping the edges saves are
// those of the chip on every edge.
TEST_F(Ay31015ClockTest, ARestingReceiverCountsItsSkippedStepsAsOnEveryEdge)
{
	line_setup const setups[] = {
		{ "8 bits, no parity, 1 stop bit", 8, -1, false, false },
		{ "7 bits, even parity, 2 stop bits", 7, 1, true, false },
		{ "8 bits, no parity, SI read through its callback", 8, -1, false, true },
	};
	// the chip's saved items, its edges taken in first (a control pin
	// driven again at its level takes them in and changes nothing else)
	auto const registers = [this] (line_setup const &setup) {
		ay31015_device &u = dev<ay31015_device>("uart");
		u.write_np(setup.parity < 0 ? 1 : 0);
		std::map<std::string, std::vector<u8>> items;
		for (auto const &item : m_machine->save().items())
			if (item->owner == &u)
				for (u32 block = 0; block < item->block_count; ++block)
					items[item->name].insert(items[item->name].end(), item->block_base(block), item->block_base(block) + item->block_size());
		return items;
	};
	for (line_setup const &setup : setups)
	{
		SCOPED_TRACE(setup.what);
		std::vector<std::map<std::string, std::vector<u8>>> seen[2];
		for (bool const skipping : { false, true })
		{
			build_pair(skipping, setup);
			ay31015_device &u = dev<ay31015_device>("uart");
			run_until(attotime::from_nsec(300'017));
			seen[skipping].push_back(registers(setup));
			EXPECT_EQ(ay31015_device::IDLE, u.rx_state());
			// the line held low: a character of zeros without its stop bit
			run_until(attotime::from_usec(400));
			drive_si(0);
			run_until(attotime::from_nsec(600'041));
			seen[skipping].push_back(registers(setup));
			EXPECT_EQ(ay31015_device::WAIT, u.rx_state());
			EXPECT_EQ(1, u.pin_level(ay31015_device::FE));
			run_until(attotime::from_nsec(700'003));
			seen[skipping].push_back(registers(setup));
			drive_si(1);
			run_until(attotime::from_nsec(900'029));
			seen[skipping].push_back(registers(setup));
			EXPECT_EQ(ay31015_device::IDLE, u.rx_state());
		}
		EXPECT_EQ(seen[0], seen[1]);
		// the counter moved between the looks at rest
		EXPECT_NE(seen[1][1], seen[1][2]);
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
			std::vector<std::string> const noting = scenario(true, save, setup);
			EXPECT_EQ(every_edge, noting);
			// the data bits of the characters were noted, not woken for: a
			// change woken for arms the clock again, as does every edge run
			EXPECT_LE(m_armed + 4, m_si_changes + m_edges) << m_armed << " arms, " << m_si_changes << " changes, " << m_edges << " edges";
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
			std::vector<std::string> const skipping = scenario(true, save, setup, true);
			int const delivered_skipping = m_edges;
			std::vector<std::string> const skipping_every_bit = scenario(true, save, setup, false);
			EXPECT_EQ(so_changes_of(every_bit), skipping);
			// fewer edges than with every bit reported
			EXPECT_LT(delivered_skipping, m_edges) << delivered_skipping << " of " << m_edges;
			EXPECT_EQ(every_bit, skipping_every_bit);
			EXPECT_LT(delivered_skipping * 20, delivered_every);
		}
}

// With a line that takes SO's changes ahead, a character's changes go to it
// at the start bit with the instants of their edges, and the clock need not
// stop at them: the line sees every change at the instant the chip
// reporting each change at its edge gives it, whether the line reads
// them ahead or not just then, with a state saved in the middle (before
// which the chip cuts the line after now).
TEST_F(Ay31015ClockTest, ChangesOfSoHandedAheadReachTheLineAtTheirInstants)
{
	line_setup const setups[] = {
		{ "8 bits, no parity, 1 stop bit", 8, -1, false, false },
		{ "7 bits, even parity, 2 stop bits", 7, 1, true, false },
		{ "5 bits, odd parity, 1.5 stop bits", 5, 0, true, false },
	};
	for (line_setup const &setup : setups)
		for (bool const reads : { true, false })
			for (bool const save : { false, true })
			{
				SCOPED_TRACE(testing::Message() << setup.what << ", read ahead " << reads << ", save " << save);
				m_so_read_ahead = reads;
				std::vector<std::string> const change_by_change = scenario(true, save, setup, true);
				int const delivered = m_edges;
				scenario(true, save, setup, true, true);
				EXPECT_EQ(reads, !m_ahead.empty());
				EXPECT_EQ(change_by_change, merged_log());
				if (reads)
				{
					EXPECT_LT(m_edges, delivered);
				}
			}
	m_so_read_ahead = true;
}

// With nothing on EOC, the end of a character changes nothing outside the
// chip: the clock skips past it, and the flag and the transmitter's state
// a look at the chip finds (SWE driven, which catches the clock up) are
// those of the clock delivering every edge, a byte written before the end
// of a character, back-to-back characters and a save in the middle included.
TEST_F(Ay31015ClockTest, AnEndOfCharacterNobodyHearsIsCaughtUpWhenTheChipIsLookedAt)
{
	line_setup const setups[] = {
		{ "8 bits, no parity, 1 stop bit", 8, -1, false, false },
		{ "7 bits, even parity, 2 stop bits", 7, 1, true, false },
		{ "5 bits, odd parity, 1.5 stop bits", 5, 0, true, false },
	};
	auto const run = [&] (bool skipping, bool save, line_setup const &setup)
	{
		build_pair(skipping, setup, true, true);
		ay31015_device &u = dev<ay31015_device>("uart");
		std::vector<std::string> looks;
		auto const look = [&] (attoseconds_t at_ns)
		{
			run_until(attotime::from_nsec(at_ns));
			u.write_swe(0);
			looks.push_back(std::to_string(at_ns) + " status=" + std::to_string(u.status()) + " tx=" + std::to_string(u.tx_state()) + " EOC=" + std::to_string(u.pin_level(ay31015_device::EOC)));
		};
		run_until(attotime::from_usec(100));
		u.transmit(0x5a);
		look(150'000);
		// the next byte waits in the holding register through the end
		u.transmit(0xc3);
		look(189'441);
		look(190'500);
		if (save)
		{
			run_until(attotime::from_usec(230));
			std::vector<u8> const state = save_state();
			EXPECT_EQ(state_result::ok, load_state(state));
		}
		// on and about the end of the second character, and long after it
		for (attoseconds_t const at : { 270'000, 279'700, 279'990, 281'000, 300'000, 900'000 })
			look(at);
		u.transmit(0x81);
		run_until(attotime::from_usec(1'300));
		look(1'300'000);
		std::vector<std::string> result = merged_log();
		result.insert(result.end(), looks.begin(), looks.end());
		return result;
	};
	for (line_setup const &setup : setups)
		for (bool const save : { false, true })
		{
			SCOPED_TRACE(testing::Message() << setup.what << ", save " << save);
			m_eoc_heard = true;
			run(true, save, setup);
			int const delivered_heard = m_edges;
			m_eoc_heard = false;
			std::vector<std::string> const every_edge = run(false, save, setup);
			std::vector<std::string> const skipping = run(true, save, setup);
			EXPECT_EQ(every_edge, skipping);
			// the flag did rise and fall where it was looked at
			std::string const all = joined_lines(skipping);
			EXPECT_NE(std::string::npos, all.find("EOC=0"));
			EXPECT_NE(std::string::npos, all.find("EOC=1"));
			// the ends of the characters took no edge of their own
			EXPECT_LT(m_edges, delivered_heard) << m_edges << " of " << delivered_heard;
		}
	m_eoc_heard = true;
}

// Changes handed ahead that a character cut short never puts out are taken
// back: by a framing reset from the control pins or XR in the middle of a
// character, and when the clock's wave changes in the middle of one.
TEST_F(Ay31015ClockTest, ChangesOfSoHandedAheadAreTakenBackWhenTheCharacterChanges)
{
	line_setup const setup{ "8 bits, no parity, 1 stop bit", 8, -1, false, false };
	auto const run = [&] (bool ahead)
	{
		build_pair(true, setup, true, ahead);
		ay31015_device &u = dev<ay31015_device>("uart");
		run_until(attotime::from_usec(100));
		u.transmit(0x55);
		// XR in the fourth bit
		run_until(attotime::from_usec(133));
		u.write_xr(1);
		u.write_xr(0);
		run_until(attotime::from_usec(300));
		u.transmit(0xa3);
		// seven data bits instead of eight, set in the middle of a character
		run_until(attotime::from_usec(341));
		u.write_nb1(0);
		run_until(attotime::from_usec(500));
		u.transmit(0x0f);
		// the clock twice as fast from the third bit on
		run_until(attotime::from_usec(527));
		dev<clock_device>("pclk").change_clock(PCLK * 2);
		run_until(attotime::from_usec(800));
		u.transmit(0x5a);
		// and back to its rate between two characters, the line idle
		run_until(attotime::from_usec(1'000));
		dev<clock_device>("pclk").change_clock(PCLK);
		run_until(attotime::from_usec(1'100));
		u.transmit(0xc6);
		run_until(attotime::from_usec(1'500));
		return ahead ? merged_log() : m_log;
	};
	std::vector<std::string> const change_by_change = run(false);
	std::vector<std::string> const ahead = run(true);
	EXPECT_EQ(change_by_change, ahead);
	// every character handed some changes ahead
	EXPECT_LE(5u, m_ahead.size());
}

// A sender that hands a character's changes of SI in at its start bit gets
// the bytes, status and line read at the instants of a sender driving each
// change at its time into the chip on every edge, the data bus waking
// the clock in the middle of a character included, and so does the chip
// on a clock that delivers every edge, reading the line at each edge;
// before a state is saved the sender cuts the line after now and drives
// the changes still to come at their times.
TEST_F(Ay31015ClockTest, ChangesOfSiHandedInAheadAreSampledAsTheyWouldBeAtTheirInstants)
{
	line_setup const setups[] = {
		{ "8 bits, no parity, 1 stop bit", 8, -1, false, false },
		{ "7 bits, even parity, 2 stop bits", 7, 1, true, false },
		{ "5 bits, odd parity, 1.5 stop bits", 5, 0, true, false },
	};
	for (line_setup const &setup : setups)
		for (bool const save : { false, true })
		{
			SCOPED_TRACE(testing::Message() << setup.what << ", save " << save);
			std::vector<std::string> const every_edge = si_scenario(false, save, setup, false);
			std::vector<std::string> const every_edge_ahead = si_scenario(false, save, setup, true);
			EXPECT_EQ(every_edge, every_edge_ahead);
			EXPECT_LE(8, m_si_handed);
			std::vector<std::string> const ahead = si_scenario(true, save, setup, true);
			EXPECT_EQ(every_edge, ahead);
			EXPECT_LE(8, m_si_handed);
			EXPECT_EQ(save ? 1 : 0, m_cuts);
			std::string const all = joined_lines(ahead);
			u8 const a5 = u8(0xa5 & ((1 << setup.data_bits) - 1));
			EXPECT_NE(std::string::npos, all.find("RX=" + std::to_string(a5)));
		}
}

// Whole characters handed in ahead from their start bits, as the network
// adapter sends them: the skipping clock passes the end of a character
// that changes no pin, so a read of the byte between that end and the
// data available flag, or a state saved there, must see the byte as a
// chip on every edge does; a character that overruns one not read raises
// OR at its own edge.
TEST_F(Ay31015ClockTest, AByteReadBeforeItsFlagRisesIsTheOneJustReceived)
{
	line_setup const plain{ "8 bits, no parity, 1 stop bit", 8, -1, false, false };
	line_setup const even{ "7 bits, even parity, 1 stop bit", 7, 1, false, false };
	attotime const bit(0, ATTOSECONDS_PER_SECOND / 111'860);
	attotime const first = attotime::from_nsec(300'123);
	struct read_case
	{
		char const *what;
		line_setup const &setup;
		bool read_on_dav;   // the byte is taken when DAV rises (else it overruns)
		bool save;          // a state saved and loaded just before the reads
		int sent_parity;    // the parity the sender uses
		u32 read_from;      // the reads begin this many bits after a start bit
	};
	// (the first stop bit's sample falls 9.5 bits after the start bit;
	// reads from 10.5 bits on see each end on its edge)
	read_case const cases[] = {
		{ "read when it comes", plain, true, false, -1, 9 },
		{ "read when it comes, saved", plain, true, true, -1, 9 },
		{ "left unread", plain, false, false, -1, 9 },
		{ "left unread, saved", plain, false, true, -1, 9 },
		{ "even parity", even, true, false, 1, 9 },
		{ "even parity, sent odd", even, true, false, 0, 9 },
		{ "even parity, sent odd, read late", even, true, false, 0, 10 },
	};
	for (read_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		attotime const around = first + bit * c.read_from;
		std::vector<std::string> logs[2];
		for (bool const skipping : { false, true })
		{
			m_read_on_dav = c.read_on_dav;
			m_note_overrun = true;
			build_pair(skipping, c.setup, false, false, true);
			m_setup.parity = c.sent_parity;
			m_si_ahead_sent.clear();
			ay31015_device &u = dev<ay31015_device>("uart");
			drive_line_until(attotime::from_usec(200));
			send_character(first, 0x5a, 1, true, true);
			send_character(first + bit * 11, 0xc3, 1, true, true);
			drive_line_until(around);
			if (c.save)
			{
				std::vector<u8> const state = save_state();
				EXPECT_EQ(state_result::ok, load_state(state));
			}
			// reads every tenth of a clock cycle across the first stop bit
			// of each character, which do not take DAV back
			for (attotime const start : { around, around + bit * 11 })
				for (int i = 0; i < 200; ++i)
				{
					drive_line_until(start + attotime(0, ATTOSECONDS_PER_SECOND / PCLK / 10) * u32(i));
					u8 byte;
					{
						auto const quiet = m_machine->disable_side_effects();
						byte = u.receive();
					}
					note("BUS", byte);
				}
			drive_line_until(first + bit * 30);
			logs[skipping] = m_log;
			EXPECT_LE(8, m_si_handed);
		}
		m_read_on_dav = true;
		m_note_overrun = false;
		EXPECT_EQ(logs[0], logs[1]);
		std::string const all = joined_lines(logs[1]);
		u8 const mask = u8((1 << c.setup.data_bits) - 1);
		EXPECT_NE(std::string::npos, all.find("BUS=" + std::to_string(0x5a & mask)));
		EXPECT_NE(std::string::npos, all.find("BUS=" + std::to_string(0xc3 & mask)));
		EXPECT_EQ(!c.read_on_dav, all.find("OR=1") != std::string::npos);
		// 0x5A sent with odd parity in place of even
		EXPECT_EQ(c.sent_parity == 0, all.find("PE=1") != std::string::npos);
	}
}

// Characters handed in ahead whole, back to back, in every word format and
// with what goes wrong on a line: the skipping chip steps each character
// once where it can and in strides over the data bits, and what it
// decodes, the status it shows when its pins wake it in the middle of a
// character, and the state the receiver is in then, are what the chip on
// every edge gives.
TEST_F(Ay31015ClockTest, CharactersHandedInAheadDecodeAsOnEveryEdgeWhereverThePinsWakeTheChip)
{
	attotime const bit(0, ATTOSECONDS_PER_SECOND / 111'860);
	line_setup const s8n1{ "8 bits, no parity, 1 stop bit", 8, -1, false, false };
	line_setup const s7e2{ "7 bits, even parity, 2 stop bits", 7, 1, true, false };
	line_setup const s5o15{ "5 bits, odd parity, 1.5 stop bits", 5, 0, true, false };
	line_setup const s6n2{ "6 bits, no parity, 2 stop bits", 6, -1, true, false };
	line_setup const s6o1{ "6 bits, odd parity, 1 stop bit", 6, 0, false, false };
	enum odd_one : int { NONE, WRONG_PARITY, NO_STOP_BIT, BREAK, GLITCH_ON_SAMPLE, GLITCH_OFF_SAMPLE };
	struct line_case
	{
		char const *what;
		line_setup const &setup;
		odd_one odd;                    // what the middle character has
		bool read_on_dav;               // else the bytes overrun
		std::vector<double> wakes;      // bits after its start bit
		double next = 13;               // the last one's start bit, as many bits after
	};
	line_case const cases[] = {
		{ "plain", s8n1, NONE, true, { 0.3, 0.55, 3.5, 8.45, 9.6, 9.95 } },
		{ "left unread", s8n1, NONE, false, { 2.1, 9.5 } },
		// each wake reads the changes up to it: those after it are counted
		// again from the edge it leaves
		{ "woken in every bit", s8n1, NONE, true, { 0.2, 1.3, 2.45, 3.5, 4.6, 5.75, 6.8, 7.9, 8.3, 9.1, 9.5, 11.2, 12.9 } },
		{ "woken in every bit, parity", s7e2, WRONG_PARITY, false, { 0.7, 1.5, 2.2, 3.9, 4.1, 5.5, 6.3, 7.6, 8.8, 9.2, 10.4, 11.6 } },
		{ "parity, two stop bits", s7e2, NONE, true, { 1.2, 8.1, 9.55, 10.7 } },
		{ "parity wrong", s7e2, WRONG_PARITY, true, { 8.6, 9.6 } },
		{ "parity wrong, odd, one stop bit", s6o1, WRONG_PARITY, false, { } },
		{ "1.5 stop bits", s5o15, NONE, true, { 0.6, 6.8, 7.3 } },
		{ "no stop bit", s6n2, NO_STOP_BIT, true, { 7.5, 8.2, 12.0 } },
		{ "no stop bit, unread", s8n1, NO_STOP_BIT, false, { } },
		{ "break", s8n1, BREAK, true, { 4.0, 9.6, 20.0 } },
		{ "a glitch over a sample", s8n1, GLITCH_ON_SAMPLE, true, { 3.52 } },
		{ "a glitch between samples", s7e2, GLITCH_OFF_SAMPLE, true, { } },
		// the last character's start bit cuts the stop bit short: the line
		// is low when the receiver comes to rest after the stop bit's sample
		{ "the next start bit within the stop bit", s8n1, NONE, true, { 8.9 }, 9.7 },
		{ "the next start bit within the stop bit, unread", s8n1, NONE, false, { }, 9.55 },
	};
	for (line_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		attotime const first = attotime::from_nsec(300'123);
		attotime const middle = first + bit * 13;
		// the line's changes: three characters, the middle one the odd one
		std::vector<std::pair<attotime, int>> groups[3];
		std::vector<std::pair<attotime, int>> *changes = &groups[0];
		int level = 1;
		auto const to = [&] (attotime const &when, int l) {
			if (l != level)
				changes->emplace_back(when, l);
			level = l;
		};
		auto const character = [&] (attotime const &start, u8 data, odd_one odd) {
			std::vector<int> bits{ 0 };
			int ones = 0;
			for (int b = 0; b < c.setup.data_bits; ++b)
			{
				bits.push_back((data >> b) & 1);
				ones += (data >> b) & 1;
			}
			if (c.setup.parity >= 0)
			{
				bool const even = (c.setup.parity == 1) != (odd == WRONG_PARITY);
				bits.push_back(((ones & 1) != 0) == even ? 1 : 0);
			}
			int const stop = (odd == NO_STOP_BIT || odd == BREAK) ? 0 : 1;
			bits.push_back(stop);
			if (c.setup.two_stop_bits)
				bits.push_back(stop);
			if (odd == BREAK)
			{
				to(start, 0);
				to(start + bit * 25, 1);
				return;
			}
			for (std::size_t i = 0; i < bits.size(); ++i)
			{
				attotime const at = start + bit * u32(i);
				if (i == 3 && (odd == GLITCH_ON_SAMPLE || odd == GLITCH_OFF_SAMPLE))
				{
					// a quarter of a bit at the other level, over the middle
					// of the bit where it is sampled, or clear of it
					attotime const from = at + bit / ((odd == GLITCH_ON_SAMPLE) ? 3 : 16);
					to(at, bits[i]);
					to(from, bits[i] ^ 1);
					to(from + bit / 4, bits[i]);
					continue;
				}
				to(at, bits[i]);
			}
			to(start + bit * u32(bits.size()), 1);
		};
		character(first, 0x5a, NONE);
		changes = &groups[1];
		character(middle, 0xa5, c.odd);
		changes = &groups[2];
		character(middle + attotime::from_double(bit.as_double() * ((c.odd == BREAK) ? 30 : c.next)), 0x3c, NONE);

		std::vector<std::string> logs[2];
		for (bool const skipping : { false, true })
		{
			m_read_on_dav = c.read_on_dav;
			m_note_overrun = true;
			build_pair(skipping, c.setup, false, false, true);
			m_si_ahead_sent.clear();
			ay31015_device &u = dev<ay31015_device>("uart");
			drive_line_until(attotime::from_usec(200));
			// each character's changes handed in ahead half a bit before
			// its start bit, as far as the line takes them, the rest driven
			// at their times
			for (auto const &group : groups)
			{
				drive_line_until(group.front().first - bit / 2);
				bool handing = true;
				for (auto const &change : group)
				{
					handing = handing && dev<si_sender_device>("si_sender").write_ahead(change.first, change.second);
					if (handing)
					{
						++m_si_handed;
						m_si_ahead_sent.push_back(change);
					}
					else
						m_si_live.push_back(change);
				}
				if (&group != &groups[1])
					continue;
				for (double const wake : c.wakes)
				{
					drive_line_until(middle + attotime::from_double(bit.as_double() * wake));
					u.write_swe(1);
					note("STATUS", u.status());
					note("STATE", u.rx_state());
					u.write_swe(0);
				}
			}
			drive_line_until(middle + bit * 60);
			note("STATUS", u.status());
			logs[skipping] = m_log;
			EXPECT_LE(4, m_si_handed);
		}
		m_read_on_dav = true;
		m_note_overrun = false;
		EXPECT_EQ(logs[0], logs[1]);
		std::string const all = joined_lines(logs[1]);
		// what the chip on every edge made of the line, as worked out by hand
		u8 const mask = u8((1 << c.setup.data_bits) - 1);
		EXPECT_NE(std::string::npos, all.find("DAV=1"));
		EXPECT_EQ(c.odd == WRONG_PARITY, all.find("PE=1") != std::string::npos);
		EXPECT_EQ(c.odd == NO_STOP_BIT || c.odd == BREAK, all.find("FE=1") != std::string::npos);
		EXPECT_EQ(!c.read_on_dav, all.find("OR=1") != std::string::npos);
		if (c.read_on_dav)
		{
			EXPECT_NE(std::string::npos, all.find("RX=" + std::to_string(0x5a & mask)));
			EXPECT_NE(std::string::npos, all.find("RX=" + std::to_string(0x3c & mask)));
			if (c.odd == NONE || c.odd == GLITCH_OFF_SAMPLE || c.odd == WRONG_PARITY)
			{
				EXPECT_NE(std::string::npos, all.find("RX=" + std::to_string(0xa5 & mask)));
			}
			// bit 2 of 0xA5 (1) sampled low in the glitch
			if (c.odd == GLITCH_ON_SAMPLE)
			{
				EXPECT_NE(std::string::npos, all.find("RX=" + std::to_string(0xa1 & mask)));
			}
		}
	}
}

// A serial link wired as a system wires it, with level lines alone: each
// chip's clock on its clock input, A's SO on B's SI.  The clocks and the
// chips find each other through those lines and skip the edges between
// characters (A hands its characters' changes to B ahead when it reports
// SO at its changes, and B reads them at its own steps, its own data bus
// waking it in the middle of one included); B receives every byte at the instant it does with every
// edge delivered, and between characters the scheduler has next to
// nothing to do.  A line bound to anything but the chip's one clock input,
// or inverted, gets every edge.
class SerialLinkTest : public chip_test::fixture
{
protected:
	enum class wiring { level_lines, through_calls, separate_pins, inverted };

	void build_link(wiring how, bool so_changes)
	{
		m_log.clear();
		build([this, how, so_changes] (machine_config &config, device_t &owner) {
			auto &a = add<ay31015_device>(config, owner, "a", AY31015);
			auto &b = add<ay31015_device>(config, owner, "b", AY31015);
			a.set_serial_out_changes_only(so_changes);
			b.set_clear_dav_on_read(true);
			b.data_available_cb().set([this] (int s) { if (s) note("RX", dev<ay31015_device>("b").receive()); });
			b.framing_error_cb().set([this] (int s) { note("FE", s); });
			a.tx_buffer_empty_cb().set([this] (int s) { note("TBMT", s); });
			auto &ca = add<clock_device>(config, owner, "ca", CLOCK, PCLK);
			// B's clock 1% fast, so that its edges do not fall on A's
			auto &cb = add<clock_device>(config, owner, "cb", CLOCK, PCLK + PCLK / 97);
			switch (how)
			{
			case wiring::level_lines:
				ca.signal_handler().set("a", VORN_FUNC(ay31015_device::write_rcp_tcp));
				cb.signal_handler().set("b", VORN_FUNC(ay31015_device::write_rcp_tcp));
				a.serial_out_cb().set("b", VORN_FUNC(ay31015_device::write_si));
				break;
			case wiring::through_calls:
				ca.signal_handler().set([this] (int s) { dev<ay31015_device>("a").write_rcp_tcp(s); });
				cb.signal_handler().set([this] (int s) { dev<ay31015_device>("b").write_rcp_tcp(s); });
				a.serial_out_cb().set([this] (int s) { dev<ay31015_device>("b").write_si(s); });
				break;
			case wiring::separate_pins:
				ca.signal_handler().set("a", VORN_FUNC(ay31015_device::write_rcp));
				ca.signal_handler().append().set("a", VORN_FUNC(ay31015_device::write_tcp));
				cb.signal_handler().set("b", VORN_FUNC(ay31015_device::write_rcp));
				cb.signal_handler().append().set("b", VORN_FUNC(ay31015_device::write_tcp));
				a.serial_out_cb().set("b", VORN_FUNC(ay31015_device::write_si));
				break;
			case wiring::inverted:
				// two inversions keep the wave's sense, but neither line
				// hands the level on unchanged
				ca.signal_handler().set("a", VORN_FUNC(ay31015_device::write_rcp_tcp)).invert();
				cb.signal_handler().set("b", VORN_FUNC(ay31015_device::write_rcp_tcp)).invert();
				a.serial_out_cb().set("b", VORN_FUNC(ay31015_device::write_si));
				break;
			}
		});
		for (char const *tag : { "a", "b" })
		{
			ay31015_device &u = dev<ay31015_device>(tag);
			// 8 bits, no parity, one stop bit
			u.write_np(1);
			u.write_eps(0);
			u.write_nb2(1);
			u.write_nb1(1);
			u.write_tsb(0);
			u.write_cs(1);
			u.write_swe(0);
		}
	}

	void note(char const *what, int value)
	{
		m_log.push_back(std::to_string(now().as_attoseconds()) + " " + what + "=" + std::to_string(value));
	}

	// runs to a moment, counting the scheduler's timeslices on the way:
	// one for each instant at which a timer fires
	int run_counting(attotime const &when)
	{
		m_marker->arm(when - now());
		int slices = 0;
		while (sched().base_time() < when)
		{
			sched().run_timeslice();
			++slices;
		}
		return slices;
	}

	// four characters, each sent from A after a pause; the timeslices of
	// the pauses after the first
	int exchange()
	{
		int quiet = 0;
		u8 const bytes[] = { 0x41, 0x10, 0xff, 0x00 };
		attotime at = attotime::from_usec(100);
		for (std::size_t i = 0; i < std::size(bytes); ++i)
		{
			int const slices = run_counting(at);
			if (i)
				quiet += slices;
			dev<ay31015_device>("a").transmit(bytes[i]);
			if (i == 1)
			{
				// B's data bus wakes B's clock within the character (0x10,
				// before its one): B reads the changes A handed ahead on,
				// caught up and on time
				run_until(at + attotime::from_nsec(43'217));
				dev<ay31015_device>("b").transmit(0x5a);
			}
			// a character at 16 pulses a bit takes 160 pulses, under 90 us
			run_until(at + attotime::from_usec(150));
			at += attotime::from_usec(1'000);
		}
		run_until(at);
		return quiet;
	}

	std::vector<std::string> m_log;
};

TEST_F(SerialLinkTest, ALinkWiredWithLevelLinesAloneSkipsTheEdgesBetweenCharacters)
{
	struct link_case
	{
		char const *what;
		wiring how;
		bool skips;
	};
	link_case const cases[] = {
		{ "level lines", wiring::level_lines, true },
		{ "clock pins on separate lines", wiring::separate_pins, false },
		{ "inverted clock lines", wiring::inverted, false },
	};
	for (bool const so_changes : { false, true })
	{
		build_link(wiring::through_calls, so_changes);
		int const every_edge_quiet = exchange();
		std::vector<std::string> const every_edge = m_log;
		// a pause of 850 us at 1.79 MHz is over 1,500 cycles of two edges
		// on each clock
		ASSERT_LT(3 * 2 * 2 * 1'500, every_edge_quiet);
		std::string const all = joined_lines(every_edge);
		EXPECT_NE(std::string::npos, all.find("RX=65"));
		EXPECT_NE(std::string::npos, all.find("RX=255"));
		for (link_case const &c : cases)
		{
			SCOPED_TRACE(testing::Message() << c.what << (so_changes ? ", SO at its changes" : ", SO every bit"));
			build_link(c.how, so_changes);
			int const quiet = exchange();
			if (c.skips)
			{
				EXPECT_EQ(every_edge, m_log);
				// a few instants per pause at most, not one per edge
				EXPECT_GT(30, quiet);
			}
			else
			{
				EXPECT_LT(every_edge_quiet / 2, quiet);
			}
		}
	}
}

// A processor writes the transmit register from inside its timeslices, as
// the NABU PC's does (SO at its changes, nothing on EOC): sometimes while a
// character goes out, sometimes with the transmitter at rest, and after a
// pause now and then.  The clock catches up to the processor's moment and
// skips on from there; SO and TBMT change at the instants the same writes
// from outside any timeslice give them.
TEST_F(Ay31015ClockTest, AWriteFromInsideAProcessorsTimesliceActsAsOneFromOutsideAtItsInstant)
{
	// writes a counter to port 0x80, waits 20 to 27 rounds of DJNZ, and
	// every eighth byte 256 rounds more
	u8 const program[] = {
		0xf3,                   // di
		0x21, 0x00, 0x00,       // ld hl, 0
		0x7d,                   // loop: ld a, l
		0xd3, 0x80,             // out (0x80), a
		0x23,                   // inc hl
		0x7d,                   // ld a, l
		0xe6, 0x07,             // and 7
		0xc6, 0x14,             // add a, 20
		0x47,                   // ld b, a
		0x10, 0xfe,             // djnz $
		0x7d,                   // ld a, l
		0xe6, 0x07,             // and 7
		0x20, 0xef,             // jr nz, loop
		0x10, 0xfe,             // djnz $ (b is 0: 256 rounds)
		0x18, 0xeb };           // jr loop
	// the processor runs for 4 ms, to the end of the timeslice under way then
	attotime end = attotime::from_msec(4);
	// what the chip shows after the run, looked at through SWE
	auto const look = [] (ay31015_device &u) { u.write_swe(0); return "status=" + std::to_string(u.status()) + " tx=" + std::to_string(u.tx_state()); };
	std::vector<std::pair<attotime, u8>> writes;
	std::vector<std::string> on_processor;
	{
		ay31015_device *uart = nullptr;
		z80_test::machine m(z80_test::setup().devices([&] (machine_config &config, device_t &) {
			auto &u = *static_cast<ay31015_device *>(config.add_device_by_type("uart", AY31015, 0));
			uart = &u;
			u.set_serial_out_changes_only(true);
			auto const note = [&on_processor, &u] (char const *what, int s) { on_processor.push_back(std::to_string(u.machine().time().as_attoseconds()) + " " + what + "=" + std::to_string(s)); };
			u.serial_out_cb().set([note] (int s) { note("SO", s); });
			u.tx_buffer_empty_cb().set([note] (int s) { note("TBMT", s); });
			config.add_device_by_type("pclk", CLOCK, PCLK);
			dynamic_cast<clock_device &>(*config.root_device().subdevice("pclk")).signal_handler().set("uart", VORN_FUNC(ay31015_device::write_rcp_tcp));
		}));
		uart->write_np(1);
		uart->write_nb2(1);
		uart->write_nb1(1);
		uart->write_eps(0);
		uart->write_tsb(0);
		uart->write_cs(1);
		uart->write_swe(0);
		m.port_writer = [&] (u16 port, u8 data)
		{
			ASSERT_TRUE(m.running.scheduler().currently_executing());
			writes.emplace_back(m.running.time(), data);
			uart->transmit(data);
		};
		for (std::size_t i = 0; i < sizeof(program); ++i)
			m.program().write_8(offs_t(i), program[i]);
		while (m.running.time() < end)
			m.running.scheduler().run_timeslice();
		end = m.running.time();
		on_processor.erase(std::remove_if(on_processor.begin(), on_processor.end(), [] (std::string const &l) { return l.starts_with("0 "); }), on_processor.end());
		on_processor.push_back(look(*uart));
	}

	m_eoc_heard = false;
	build_pair(true, line_setup{ "8 bits, no parity, 1 stop bit", 8, -1, false, false }, true);
	ay31015_device &u = dev<ay31015_device>("uart");
	for (auto const &[when, data] : writes)
	{
		run_until(when);
		u.transmit(data);
	}
	run_until(end);
	std::vector<std::string> from_outside = m_log;
	from_outside.erase(std::remove_if(from_outside.begin(), from_outside.end(), [] (std::string const &l) { return l.starts_with("0 "); }), from_outside.end());
	from_outside.push_back(look(u));
	m_eoc_heard = true;

	EXPECT_EQ(from_outside, on_processor);
	// 22 bytes in 4 ms, characters back to back and apart
	EXPECT_LE(20u, writes.size());
	EXPECT_LT(60u, on_processor.size());
}

} // anonymous namespace
