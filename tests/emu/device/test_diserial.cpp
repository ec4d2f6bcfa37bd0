// Tests of the serial interface: frame layout, the transmit and receive
// shift registers with parity and framing checks, external clocks, and a
// pair of devices that talk to each other through the clock timers in
// emulated time with the transmit queue.

#include "device/diserial.h"

#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

#include "emu/bare_root_device.h"
#include "emu/runtime/state_patch.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <functional>
#include <vector>

DECLARE_DEVICE_TYPE(SERIAL_TEST_RAW, serial_test_raw_device)
DECLARE_DEVICE_TYPE(SERIAL_TEST_PORT, serial_test_port_device)
DECLARE_DEVICE_TYPE(SERIAL_TEST_CHANGES, serial_test_changes_device)
DECLARE_DEVICE_TYPE(SERIAL_TEST_AHEAD, serial_test_ahead_device)

namespace {

// 10000 bits per second: the clock timers tick every 50 microseconds
constexpr attotime us(int n) { return attotime(0, n * ATTOSECONDS_PER_MICROSECOND); }
constexpr attotime BIT_PERIOD = us(100);

} // anonymous namespace


//**************************************************************************
//  FIXTURE DEVICES
//**************************************************************************

// The bare interface: the bits it sends and the completions it sees are
// recorded; its clocks are fed by the test unless rates are set.
class serial_test_raw_device : public device_t, public device_serial_interface
{
public:
	serial_test_raw_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, SERIAL_TEST_RAW, tag, owner, clock)
		, device_serial_interface(mconfig, *this)
	{
	}

	std::vector<int> bits_out;
	int transmit_completes = 0;
	int receive_completes = 0;

protected:
	void on_start() override { }
	void transmit_bit_ready() override { bits_out.push_back(next_transmit_bit()); }
	void transmit_complete() override { ++transmit_completes; }
	void receive_complete() override { ++receive_completes; }
};

// A serial port with a transmit queue, eight data bits, no parity and one
// stop bit at 10000 bits per second; its output drives the receive line of
// its peer.
class serial_test_port_device : public device_t, public device_buffered_serial_interface<16>
{
public:
	serial_test_port_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: serial_test_port_device(mconfig, SERIAL_TEST_PORT, tag, owner, clock)
	{
	}

	serial_test_port_device *peer = nullptr;
	std::vector<std::pair<attotime, int>> line;         // levels driven, with their times
	std::vector<std::pair<attotime, u8>> received;

protected:
	serial_test_port_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, type, tag, owner, clock)
		, device_buffered_serial_interface<16>(mconfig, *this)
	{
	}

	void on_start() override
	{
		configure_frame(1, 8, PARITY_NONE, STOP_BITS_1);
		set_receive_rate(BIT_PERIOD);
		set_transmit_rate(BIT_PERIOD);
	}

	void transmit_bit_ready() override
	{
		int const bit = next_transmit_bit();
		line.emplace_back(machine().time(), bit);
		if (peer)
			peer->set_receive_line(bit);
	}

	void byte_received(u8 byte) override
	{
		received.emplace_back(machine().time(), byte);
	}
};

// The same port with its clock timers firing only where the line changes
// and where a frame ends.
class serial_test_changes_device : public serial_test_port_device
{
public:
	serial_test_changes_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: serial_test_port_device(mconfig, SERIAL_TEST_CHANGES, tag, owner, clock)
	{
		set_line_changes_only(true);
	}

	// the changes this receiver keeps, recorded on the line of the port
	// that wrote them (a port handing changes ahead)
	serial_test_port_device *writer = nullptr;
	int handed = 0;

	bool line_changes_ahead(std::span<serial_line::change const> changes) override
	{
		bool const reads = serial_test_port_device::line_changes_ahead(changes);
		if (writer && reads)
			for (serial_line::change const &change : changes)
				writer->line.emplace_back(change.when, change.level);
		if (reads)
			handed += int(changes.size());
		return reads;
	}
	void line_cut_after(attotime const &after) override
	{
		if (writer)
			std::erase_if(writer->line, [&after] (auto const &change) { return change.first > after; });
		serial_test_port_device::line_cut_after(after);
	}
};

// The port timed at line changes, with frames ending without a timer event,
// that hands each frame's changes to its peer at the frame's first bit.
class serial_test_ahead_device : public serial_test_port_device
{
public:
	serial_test_ahead_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: serial_test_port_device(mconfig, SERIAL_TEST_AHEAD, tag, owner, clock)
		, m_serial_line(*this)
	{
		set_line_changes_only(true);
		set_quiet_frame_end(true);
		set_transmit_line(&m_serial_line);
	}

	// the peer reads the line this port writes ahead
	void connect_peer(serial_test_changes_device &p)
	{
		peer = &p;
		p.writer = this;
		m_serial_line.connect(&p);
	}
	serial_line &serial_out() { return m_serial_line; }

private:
	serial_line m_serial_line;
};

DEFINE_DEVICE_TYPE(SERIAL_TEST_ROOT, vorn_test::plain_root_device, "serial_test_root", "Serial Test System")
DEFINE_DEVICE_TYPE(SERIAL_TEST_RAW, serial_test_raw_device, "serial_test_raw", "Serial Test Raw Device")
DEFINE_DEVICE_TYPE(SERIAL_TEST_PORT, serial_test_port_device, "serial_test_port", "Serial Test Port")
DEFINE_DEVICE_TYPE(SERIAL_TEST_CHANGES, serial_test_changes_device, "serial_test_changes", "Serial Test Port Timed At Line Changes")
DEFINE_DEVICE_TYPE(SERIAL_TEST_AHEAD, serial_test_ahead_device, "serial_test_ahead", "Serial Test Port Handing Changes Ahead")

namespace {

void serial_system(machine_config &config, device_t &owner)
{
	config.add_device_by_type("raw", SERIAL_TEST_RAW, 0);
	config.add_device_by_type("a", SERIAL_TEST_PORT, 0);
	config.add_device_by_type("b", SERIAL_TEST_PORT, 0);
	config.add_device_by_type("c", SERIAL_TEST_CHANGES, 0);
	config.add_device_by_type("d", SERIAL_TEST_CHANGES, 0);
	config.add_device_by_type("e", SERIAL_TEST_AHEAD, 0);
	config.add_device_by_type("f", SERIAL_TEST_CHANGES, 0);
}

game_driver const s_serial_driver{
	SERIAL_TEST_ROOT, "0", "2026", "Tests", &serial_system, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "serialtest" };

using parity_t = device_serial_interface::parity_t;
using stop_bits_t = device_serial_interface::stop_bits_t;

class SerialTest : public ::testing::Test
{
protected:
	SerialTest()
	{
		m_config = std::make_unique<machine_config>(s_serial_driver, m_options);
		m_machine = vorn_test::machine_builder(*m_config).construct();
		m_machine->add_logerror_callback([this] (char const *text) { m_log += text; });
		m_machine->start_every_device();
		m_machine->root_device().reset_with_children();
		a().peer = &b();
		c().peer = &d();
		e().connect_peer(f());
	}

	serial_test_raw_device &raw() { return dynamic_cast<serial_test_raw_device &>(*m_machine->root_device().subdevice("raw")); }
	serial_test_port_device &a() { return dynamic_cast<serial_test_port_device &>(*m_machine->root_device().subdevice("a")); }
	serial_test_port_device &b() { return dynamic_cast<serial_test_port_device &>(*m_machine->root_device().subdevice("b")); }
	serial_test_port_device &c() { return dynamic_cast<serial_test_port_device &>(*m_machine->root_device().subdevice("c")); }
	serial_test_port_device &d() { return dynamic_cast<serial_test_port_device &>(*m_machine->root_device().subdevice("d")); }
	serial_test_changes_device &f() { return dynamic_cast<serial_test_changes_device &>(*m_machine->root_device().subdevice("f")); }
	serial_test_ahead_device &e() { return dynamic_cast<serial_test_ahead_device &>(*m_machine->root_device().subdevice("e")); }
	device_scheduler &sched() { return m_machine->scheduler(); }

	// a timeslice ends only at a due timer, so a timer marks the end
	void run_until(attotime const &when)
	{
		if (!m_end_timer)
			m_end_timer = &sched().allocate_timer(timer_expired_delegate([] (s32) { }, "serial_test::end"));
		m_end_timer->arm(when - sched().current_time());
		while (sched().current_time() < when)
			sched().run_timeslice();
	}

	// clocks the raw device's transmitter until its register is empty
	std::vector<int> clock_out()
	{
		raw().bits_out.clear();
		for (int edge = 0; edge < 40 && !raw().is_transmit_register_empty(); ++edge)
		{
			raw().set_transmit_clock(0);
			raw().set_transmit_clock(1);
		}
		return raw().bits_out;
	}

	// idles the raw device's receive line, sends the start bit and clocks
	// in the given bits, sampling each one on a falling clock edge
	void clock_in(std::vector<int> const &bits)
	{
		raw().set_receive_line(1);
		raw().set_receive_line(0);
		for (int bit : bits)
		{
			raw().set_receive_line(bit);
			raw().set_receive_clock(1);
			raw().set_receive_clock(0);
		}
	}

	emu_options m_options;
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
	std::string m_log;
	scheduler_timer *m_end_timer = nullptr;
};

// the levels of a line where they change
std::vector<std::pair<attotime, int>> changes(std::vector<std::pair<attotime, int>> const &line, int idle = 1)
{
	std::vector<std::pair<attotime, int>> result;
	int level = idle;
	for (auto const &[when, bit] : line)
		if (bit != level)
		{
			result.emplace_back(when, bit);
			level = bit;
		}
	return result;
}

// the bits of a byte, least significant first
std::vector<int> data_bits(u8 byte, int count)
{
	std::vector<int> result;
	for (int i = 0; i < count; ++i)
		result.push_back((byte >> i) & 1);
	return result;
}

std::vector<int> concat(std::initializer_list<std::vector<int>> parts)
{
	std::vector<int> result;
	for (auto const &part : parts)
		result.insert(result.end(), part.begin(), part.end());
	return result;
}

} // anonymous namespace


//**************************************************************************
//  FRAME LAYOUT AND TRANSMIT REGISTER
//**************************************************************************

// The wait from a start bit to its first sample in 64 bits gives what the
// time's own arithmetic gives, an odd product's half attosecond rounded up,
// on both sides of the largest span it takes (a third of a second).
TEST(SerialFirstSampleTest, OneAndAHalfSpansRoundAsTheTimesArithmetic)
{
	attoseconds_t const largest = (ATTOSECONDS_PER_SECOND - 1) / 3;
	struct c
	{
		attotime span;
		attotime expected;
	} const cases[] = {
		{ attotime::zero, attotime::zero },
		{ attotime(0, 1), attotime(0, 2) },   // 1.5 rounds up
		{ attotime(0, 2), attotime(0, 3) },
		{ attotime(0, 4'470'272'686'525), attotime(0, 6'705'409'029'788) },   // half a bit at 111,860 baud
		{ attotime(0, largest), attotime(0, (3 * largest + 1) / 2) },
		{ attotime(0, largest + 1), attotime(0, 500'000'000'000'000'001) },   // a second and 2 as, halved
		{ attotime(1, 1), attotime(1, 500'000'000'000'000'002) },
	};
	for (c const &each : cases)
	{
		SCOPED_TRACE(each.span.as_text(18));
		EXPECT_EQ(each.expected, device_serial_interface::one_and_a_half(each.span));
		EXPECT_EQ(each.span * 3 / 2, device_serial_interface::one_and_a_half(each.span));
	}
}

TEST_F(SerialTest, FrameSettingsGiveStopBitsAndReceiveCount)
{
	struct frame_case { int start, data; parity_t parity; stop_bits_t stop; u8 stop_count, receive_count; };
	frame_case const cases[] = {
		{ 1, 8, device_serial_interface::PARITY_NONE, device_serial_interface::STOP_BITS_1, 1, 9 },
		{ 1, 7, device_serial_interface::PARITY_EVEN, device_serial_interface::STOP_BITS_1_5, 2, 10 },
		{ 1, 5, device_serial_interface::PARITY_ODD, device_serial_interface::STOP_BITS_2, 2, 8 },
		{ 2, 6, device_serial_interface::PARITY_MARK, device_serial_interface::STOP_BITS_0, 0, 7 },
		{ 1, 8, device_serial_interface::PARITY_SPACE, stop_bits_t(7), 0, 9 },
	};
	for (frame_case const &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.data << " data bits, stop kind " << int(c.stop));
		raw().configure_frame(c.start, c.data, c.parity, c.stop);
		EXPECT_EQ(c.start, raw().start_bit_count());
		EXPECT_EQ(c.data, raw().word_length());
		EXPECT_EQ(c.parity, raw().parity());
		EXPECT_EQ(c.stop_count, raw().stop_bit_count());
		EXPECT_EQ(c.receive_count, raw().receive_bit_count());
	}
}

TEST_F(SerialTest, ByteIsSentAsStartDataParityAndStopBits)
{
	struct transmit_case { int data; parity_t parity; stop_bits_t stop; u8 byte; std::vector<int> bits; };
	transmit_case const cases[] = {
		// 0x41: start, 1,0,0,0,0,0,1,0, then one stop bit held for two clocks
		{ 8, device_serial_interface::PARITY_NONE, device_serial_interface::STOP_BITS_1, 0x41, { 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1 } },
		// 0x03 has two one bits: odd parity sends 1, even parity 0
		{ 8, device_serial_interface::PARITY_ODD, device_serial_interface::STOP_BITS_1, 0x03, { 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1 } },
		{ 8, device_serial_interface::PARITY_EVEN, device_serial_interface::STOP_BITS_1, 0x03, { 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1 } },
		// 0x07 has three: odd parity sends 0, even parity 1
		{ 8, device_serial_interface::PARITY_ODD, device_serial_interface::STOP_BITS_1, 0x07, { 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1 } },
		{ 8, device_serial_interface::PARITY_EVEN, device_serial_interface::STOP_BITS_1, 0x07, { 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1 } },
		// seven data bits, mark parity, two stop bits sent as three 1-bits
		{ 7, device_serial_interface::PARITY_MARK, device_serial_interface::STOP_BITS_2, 0x55, { 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1 } },
		// five data bits, space parity, no stop bits at all
		{ 5, device_serial_interface::PARITY_SPACE, device_serial_interface::STOP_BITS_0, 0x1f, { 0, 1, 1, 1, 1, 1, 0 } },
		// one and a half stop bits go out as two
		{ 8, device_serial_interface::PARITY_NONE, device_serial_interface::STOP_BITS_1_5, 0x80, { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1 } },
	};
	for (transmit_case const &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "byte " << int(c.byte) << " parity " << int(c.parity));
		raw().configure_frame(1, c.data, c.parity, c.stop);
		raw().transmit_completes = 0;
		raw().load_transmit_byte(c.byte);
		EXPECT_FALSE(raw().is_transmit_register_empty());
		EXPECT_EQ(c.bits.size(), raw().transmit_bit_count());
		EXPECT_EQ(c.bits, clock_out());
		EXPECT_TRUE(raw().is_transmit_register_empty());
		EXPECT_EQ(1, raw().transmit_completes);
	}
}

TEST_F(SerialTest, TransmitRegisterHoldsTheFrameFirstBitHighest)
{
	raw().configure_frame(1, 8, device_serial_interface::PARITY_NONE, device_serial_interface::STOP_BITS_1);
	raw().load_transmit_byte(0x41);
	// 0 1000 0010 11 read from the top: binary 010 0000 1011
	EXPECT_EQ(0x20b, raw().transmit_register());
	EXPECT_EQ(0, raw().next_transmit_bit());
	EXPECT_EQ(1, raw().next_transmit_bit());

	// a reset empties the register whatever is left in it
	raw().reset_transmitter();
	EXPECT_TRUE(raw().is_transmit_register_empty());
}

TEST_F(SerialTest, TransmitClockActsOnlyOnRisingEdges)
{
	raw().configure_frame(1, 8, device_serial_interface::PARITY_NONE, device_serial_interface::STOP_BITS_1);
	raw().load_transmit_byte(0x41);
	raw().set_transmit_clock(1);
	raw().set_transmit_clock(1);        // unchanged: ignored
	raw().set_transmit_clock(0);        // falling: nothing
	EXPECT_EQ(std::vector<int>{ 0 }, raw().bits_out);
	raw().set_transmit_clock(1);
	EXPECT_EQ((std::vector<int>{ 0, 1 }), raw().bits_out);
}


//**************************************************************************
//  RECEIVE REGISTER
//**************************************************************************

TEST_F(SerialTest, FramesAreReceivedWithParityAndFramingChecks)
{
	struct receive_case
	{
		char const *what;
		int data;
		parity_t parity;
		stop_bits_t stop;
		std::vector<int> bits;      // after the start bit
		u8 byte;
		bool framing_error;
		bool parity_error;
	};
	auto const d8 = [] (u8 byte) { return data_bits(byte, 8); };
	receive_case const cases[] = {
		{ "8N1", 8, device_serial_interface::PARITY_NONE, device_serial_interface::STOP_BITS_1, concat({ d8(0x41), { 1 } }), 0x41, false, false },
		{ "8N1 stop bit low", 8, device_serial_interface::PARITY_NONE, device_serial_interface::STOP_BITS_1, concat({ d8(0x41), { 0 } }), 0x41, true, false },
		{ "8O1 right parity", 8, device_serial_interface::PARITY_ODD, device_serial_interface::STOP_BITS_1, concat({ d8(0x03), { 1, 1 } }), 0x03, false, false },
		{ "8O1 wrong parity", 8, device_serial_interface::PARITY_ODD, device_serial_interface::STOP_BITS_1, concat({ d8(0x03), { 0, 1 } }), 0x03, false, true },
		{ "8E1 right parity", 8, device_serial_interface::PARITY_EVEN, device_serial_interface::STOP_BITS_1, concat({ d8(0x03), { 0, 1 } }), 0x03, false, false },
		{ "8E1 wrong parity", 8, device_serial_interface::PARITY_EVEN, device_serial_interface::STOP_BITS_1, concat({ d8(0x07), { 0, 1 } }), 0x07, false, true },
		{ "7M1 mark low", 7, device_serial_interface::PARITY_MARK, device_serial_interface::STOP_BITS_1, concat({ data_bits(0x55, 7), { 0, 1 } }), 0x55, false, true },
		{ "7M1 mark high", 7, device_serial_interface::PARITY_MARK, device_serial_interface::STOP_BITS_1, concat({ data_bits(0x55, 7), { 1, 1 } }), 0x55, false, false },
		{ "7S1 space high", 7, device_serial_interface::PARITY_SPACE, device_serial_interface::STOP_BITS_1, concat({ data_bits(0x2a, 7), { 1, 1 } }), 0x2a, false, true },
		{ "8N2 second stop bit low", 8, device_serial_interface::PARITY_NONE, device_serial_interface::STOP_BITS_2, concat({ d8(0xc5), { 1, 0 } }), 0xc5, true, false },
		{ "5N1 upper bits dropped", 5, device_serial_interface::PARITY_NONE, device_serial_interface::STOP_BITS_1, { 1, 0, 1, 1, 0, 1 }, 0x0d, false, false },
	};
	for (receive_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		raw().configure_frame(1, c.data, c.parity, c.stop);
		raw().reset_receiver();
		raw().receive_completes = 0;

		clock_in(std::vector<int>(c.bits.begin(), c.bits.end() - 1));
		EXPECT_FALSE(raw().is_receive_register_full());
		EXPECT_EQ(0, raw().receive_completes);
		raw().set_receive_line(c.bits.back());
		raw().set_receive_clock(1);
		raw().set_receive_clock(0);
		EXPECT_TRUE(raw().is_receive_register_full());
		EXPECT_EQ(1, raw().receive_completes);

		raw().extract_received_byte();
		EXPECT_FALSE(raw().is_receive_register_full());
		EXPECT_EQ(c.byte, raw().get_received_byte());
		EXPECT_EQ(c.framing_error, raw().is_receive_framing_error());
		EXPECT_EQ(c.parity_error, raw().is_receive_parity_error());
	}
}

TEST_F(SerialTest, NextStartBitClearsBothErrors)
{
	raw().configure_frame(1, 8, device_serial_interface::PARITY_ODD, device_serial_interface::STOP_BITS_1);
	raw().reset_receiver();
	clock_in(concat({ data_bits(0x03, 8), { 0, 0 } }));
	raw().extract_received_byte();
	ASSERT_TRUE(raw().is_receive_framing_error());
	ASSERT_TRUE(raw().is_receive_parity_error());

	// the errors stay until a start bit is seen
	raw().set_receive_line(1);
	EXPECT_TRUE(raw().is_receive_framing_error());
	EXPECT_TRUE(raw().is_receive_parity_error());
	raw().set_receive_line(0);
	EXPECT_FALSE(raw().is_receive_framing_error());
	EXPECT_FALSE(raw().is_receive_parity_error());
	EXPECT_EQ(device_serial_interface::RECEIVE_REGISTER_SYNCHRONISED, raw().receive_flags());
}

TEST_F(SerialTest, ReceiveClockSamplesOnlyOnFallingEdges)
{
	raw().configure_frame(1, 8, device_serial_interface::PARITY_NONE, device_serial_interface::STOP_BITS_1);
	raw().reset_receiver();
	raw().set_receive_line(1);
	raw().set_receive_line(0);
	u16 const after_start = raw().receive_register();

	raw().set_receive_line(1);
	raw().set_receive_clock(1);
	raw().set_receive_clock(1);
	EXPECT_EQ(after_start, raw().receive_register());
	raw().set_receive_clock(0);
	raw().set_receive_clock(0);         // unchanged: no second sample
	EXPECT_EQ(u16(0x8000 | (after_start >> 1)), raw().receive_register());
}

TEST_F(SerialTest, LineChangesWithinAFrameDoNotShiftBits)
{
	serial_test_port_device &port = b();
	port.set_receive_line(1);
	port.set_receive_line(0);
	ASSERT_EQ(device_serial_interface::RECEIVE_REGISTER_SYNCHRONISED, port.receive_flags());
	u16 const after_start = port.receive_register();

	// the first sample comes one and a half bit times after the start edge
	scheduler_timer &timer = *port.receive_timer();
	EXPECT_EQ(sched().current_time() + us(75), timer.expire());
	EXPECT_EQ(us(50), timer.period());

	for (int level : { 1, 0, 1, 1, 0 })
		port.set_receive_line(level);
	EXPECT_EQ(after_start, port.receive_register());
	EXPECT_EQ(device_serial_interface::RECEIVE_REGISTER_SYNCHRONISED, port.receive_flags());
}

TEST_F(SerialTest, StepBackMakesTheStartBitEdgeTheFirstSample)
{
	// an external clock whose first falling edge comes with the start bit
	raw().configure_frame(1, 8, device_serial_interface::PARITY_NONE, device_serial_interface::STOP_BITS_1);
	raw().reset_receiver();
	raw().set_step_back_on_start_bit(true);
	raw().receive_completes = 0;

	raw().set_receive_line(1);
	raw().set_receive_line(0);
	raw().set_receive_clock(1);
	raw().set_receive_clock(0);         // samples the start bit itself
	for (int bit : concat({ data_bits(0x5a, 8), { 1 } }))
	{
		EXPECT_EQ(0, raw().receive_completes);
		raw().set_receive_line(bit);
		raw().set_receive_clock(1);
		raw().set_receive_clock(0);
	}
	EXPECT_EQ(1, raw().receive_completes);
	raw().extract_received_byte();
	EXPECT_EQ(0x5a, raw().get_received_byte());
	EXPECT_FALSE(raw().is_receive_framing_error());
}

TEST_F(SerialTest, WithoutStartBitsTheReceiverIsAlwaysInAFrame)
{
	raw().configure_frame(0, 8, device_serial_interface::PARITY_NONE, device_serial_interface::STOP_BITS_0);
	raw().reset_receiver();
	EXPECT_EQ(device_serial_interface::RECEIVE_REGISTER_SYNCHRONISED, raw().receive_flags());
	for (int bit : data_bits(0xa7, 8))
		raw().shift_in_bit(bit);
	EXPECT_TRUE(raw().is_receive_register_full());
	raw().extract_received_byte();
	EXPECT_EQ(0xa7, raw().get_received_byte());
	EXPECT_EQ(device_serial_interface::RECEIVE_REGISTER_SYNCHRONISED, raw().receive_flags());
}


//**************************************************************************
//  TWO PORTS IN EMULATED TIME
//**************************************************************************

TEST_F(SerialTest, BytesTravelBitByBitBetweenTwoPortsOnTheClockTimers)
{
	a().queue_transmit_byte(0x48);
	a().queue_transmit_byte(0x49);
	run_until(us(3000));

	// The transmit clock rises half a bit after the byte is loaded, then
	// every bit.  The next byte is loaded as the last stop bit goes out; its
	// clock starts high, so its start bit follows one bit later: the frames
	// are 11 bits apart.
	std::vector<std::pair<attotime, int>> expected;
	auto const frame = [&expected] (int first_us, u8 byte)
	{
		std::vector<int> const bits = concat({ { 0 }, data_bits(byte, 8), { 1, 1 } });
		for (std::size_t k = 0; k < bits.size(); ++k)
			expected.emplace_back(us(first_us + 100 * int(k)), bits[k]);
	};
	frame(50, 0x48);
	frame(1150, 0x49);
	EXPECT_EQ(expected, a().line);

	// The receiver samples a quarter into each bit: its first sample comes
	// 125 us after the start edge, the stop bit's 800 us later.
	EXPECT_EQ((std::vector<std::pair<attotime, u8>>{ { us(975), 0x48 }, { us(2075), 0x49 } }), b().received);
	EXPECT_FALSE(b().is_receive_framing_error());

	// both clocks rest once the line is idle
	EXPECT_TRUE(a().transmit_timer()->expire().is_never());
	EXPECT_TRUE(b().receive_timer()->expire().is_never());
	EXPECT_TRUE(a().is_transmit_register_empty());
	EXPECT_TRUE(a().transmit_queue_empty());
	EXPECT_TRUE(a().received.empty());
}

// The transmit clock's level decides when a newly loaded byte starts: half
// a bit after the load from a low clock, a whole bit from a high one.  A
// rate set in the middle of a frame stops the clock where it is.
TEST_F(SerialTest, ALoadedByteStartsOnTheClocksNextRisingEdge)
{
	std::vector<std::pair<attotime, int>> expected;
	auto const bits = [&expected] (int first_us, u8 byte, std::size_t count)
	{
		std::vector<int> const frame = concat({ { 0 }, data_bits(byte, 8), { 1, 1 } });
		for (std::size_t k = 0; k < count; ++k)
			expected.emplace_back(us(first_us + 100 * int(k)), frame[k]);
	};

	// the first byte from a low clock; it rests high after the last stop bit
	a().queue_transmit_byte(0x48);
	bits(50, 0x48, 11);
	run_until(us(1500));
	a().queue_transmit_byte(0x49);
	bits(1600, 0x49, 2);
	// 1760 us: 10 us into the low half after the edge at 1700
	run_until(us(1760));
	a().set_transmit_rate(BIT_PERIOD);
	a().queue_transmit_byte(0x4a);
	bits(1810, 0x4a, 2);
	// 1930 us: 20 us into the high half after the edge at 1910
	run_until(us(1930));
	a().set_transmit_rate(BIT_PERIOD);
	a().queue_transmit_byte(0x4b);
	bits(2030, 0x4b, 11);
	run_until(us(4000));

	EXPECT_EQ(expected, a().line);
	EXPECT_TRUE(a().transmit_timer()->expire().is_never());
}

TEST_F(SerialTest, SeventeenthQueuedByteIsDroppedAndTheQueueDrainsInOrder)
{
	// the first byte goes straight to the shift register, sixteen wait
	for (int byte = 0; byte <= 0x11; ++byte)
		a().queue_transmit_byte(u8(byte));
	EXPECT_EQ("[:a] FIFO overrun (byte = 0x11)", m_log);

	run_until(us(20000));
	std::vector<u8> bytes;
	for (auto const &r : b().received)
		bytes.push_back(r.second);
	std::vector<u8> expected;
	for (int byte = 0; byte <= 0x10; ++byte)
		expected.push_back(u8(byte));
	EXPECT_EQ(expected, bytes);
	// seventeen frames of 11 bits each, back to back
	EXPECT_EQ(us(975 + 16 * 1100), b().received.back().first);

	// with the queue empty again, a byte is taken at once
	m_log.clear();
	a().queue_transmit_byte(0x55);
	EXPECT_FALSE(a().is_transmit_register_empty());
	EXPECT_TRUE(m_log.empty());
}

TEST_F(SerialTest, SettingARateStopsItsTimerUntilTheNextByteOrStartBit)
{
	serial_test_port_device &port = a();
	port.queue_transmit_byte(0x33);
	scheduler_timer &transmit = *port.transmit_timer();
	EXPECT_EQ(sched().current_time() + us(50), transmit.expire());

	port.set_transmit_rate(BIT_PERIOD * 2);
	EXPECT_TRUE(transmit.expire().is_never());
	EXPECT_TRUE(transmit.period().is_never());
	EXPECT_TRUE(port.is_transmit_register_empty());
	EXPECT_EQ(us(100), port.transmit_rate());
	port.queue_transmit_byte(0x34);
	EXPECT_EQ(sched().current_time() + us(100), transmit.expire());
	EXPECT_EQ(us(200), transmit.period());  // a timer firing on the rising edges only

	port.set_receive_line(1);
	port.set_receive_line(0);
	scheduler_timer &receive = *port.receive_timer();
	EXPECT_FALSE(receive.expire().is_never());
	port.set_receive_rate(BIT_PERIOD);
	EXPECT_TRUE(receive.expire().is_never());
	EXPECT_EQ(device_serial_interface::RECEIVE_REGISTER_WAITING_FOR_START_BIT, port.receive_flags());
	port.set_receive_line(1);
	port.set_receive_line(0);
	EXPECT_EQ(sched().current_time() + us(75), receive.expire());
}


// A port whose timers fire only where its line changes and where a frame
// ends puts every change on the line, and receives every frame, at the
// instant a port whose timers fire on every edge does: with runs of equal
// bits and many changes, loads from a low and a high clock, a rate set in
// the middle of a frame, parity and two stop bits.
TEST_F(SerialTest, APortTimedOnlyAtLineChangesSendsAndReceivesOnTheSameInstants)
{
	std::vector<serial_test_port_device *> const senders = { &a(), &c() };
	auto const each = [&] (auto const &action) { for (serial_test_port_device *port : senders) action(*port); };

	each([] (auto &port) { for (u8 byte : { 0x00, 0xff, 0x55, 0x0f, 0x80, 0x10 }) port.queue_transmit_byte(byte); });
	run_until(us(7010));
	each([] (auto &port) { port.queue_transmit_byte(0x3c); });
	// 7480 us: within the frame, in the low half before an edge
	run_until(us(7480));
	each([] (auto &port) { port.set_transmit_rate(BIT_PERIOD); port.queue_transmit_byte(0xc3); });
	run_until(us(8930));
	each([] (auto &port) { port.queue_transmit_byte(0xe7); });
	run_until(us(10500));
	for (serial_test_port_device *port : { &a(), &b(), &c(), &d() })
		port->configure_frame(1, 7, device_serial_interface::PARITY_EVEN, device_serial_interface::STOP_BITS_2);
	each([] (auto &port) { for (u8 byte : { 0x7f, 0x01, 0x40 }) port.queue_transmit_byte(byte); });
	run_until(us(16000));

	EXPECT_EQ(changes(a().line), changes(c().line));
	EXPECT_EQ(b().received, d().received);
	EXPECT_EQ(b().is_receive_framing_error(), d().is_receive_framing_error());
	EXPECT_EQ(b().is_receive_parity_error(), d().is_receive_parity_error());
	// the script did send
	ASSERT_LE(6u, d().received.size());
	for (std::size_t i = 0; i < 6; ++i)
		EXPECT_EQ((std::array<u8, 6>{ 0x00, 0xff, 0x55, 0x0f, 0x80, 0x10 })[i], d().received[i].second);
	// the timers fired on far fewer edges
	EXPECT_LT(c().line.size() * 3, a().line.size() * 2) << c().line.size() << " of " << a().line.size();
	EXPECT_TRUE(c().transmit_timer()->expire().is_never());
	EXPECT_TRUE(d().receive_timer()->expire().is_never());
}

// A line slow enough that half a bit lasts longer than a 32nd of a second
// (five bits a second) counts its passed edges in whole times: it still
// matches the port that fires on every edge, byte for byte and instant for
// instant, with line changes that come inside a frame.
TEST_F(SerialTest, ASlowPortTimedOnlyAtLineChangesMatchesThePortTimedAtEveryEdge)
{
	attotime const slow = attotime(0, 200 * ATTOSECONDS_PER_MILLISECOND);
	for (serial_test_port_device *port : { &a(), &b(), &c(), &d() })
	{
		port->set_receive_rate(slow);
		port->set_transmit_rate(slow);
	}
	for (serial_test_port_device *port : { &a(), &c() })
		for (u8 byte : { 0x00, 0xa5, 0xff, 0x3c })
			port->queue_transmit_byte(byte);
	run_until(attotime::from_seconds(10));

	EXPECT_EQ(changes(a().line), changes(c().line));
	EXPECT_EQ(b().received, d().received);
	ASSERT_EQ(4u, d().received.size());
	for (std::size_t i = 0; i < 4; ++i)
		EXPECT_EQ((std::array<u8, 4>{ 0x00, 0xa5, 0xff, 0x3c })[i], d().received[i].second);
}

// Saved in the middle of a frame, the port timed at line changes holds the
// counts, registers and clock levels the other port holds, and a state
// loaded there goes on as the run that was never interrupted.
TEST_F(SerialTest, AStateSavedWithinAFrameOfAPortTimedAtChangesMatchesAndGoesOn)
{
	for (serial_test_port_device *port : { &a(), &c() })
		for (u8 byte : { 0x0f, 0xf0, 0x81 })
			port->queue_transmit_byte(byte);

	// 1500 us: the second frame (0xF0) began at 1150 us; its start bit and
	// three of its four low data bits are out (the timer timed at changes
	// last fired on the start bit), and the receivers have sampled them at
	// 1275, 1375 and 1475 us
	run_until(us(1500));
	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);
	std::vector<u8> const state = state_patch::save(save);
	EXPECT_EQ(4, state_patch::item_value<u8>(save, ":c", "m_tra_bit_count_transmitted"));
	EXPECT_EQ(3, state_patch::item_value<u8>(save, ":d", "m_rcv_bit_count_received"));
	for (char const *field : { "m_tra_bit_count_transmitted", "m_tra_flags" })
		EXPECT_EQ(state_patch::item_value<u8>(save, ":a", field), state_patch::item_value<u8>(save, ":c", field)) << field;
	for (char const *field : { "m_rcv_bit_count_received", "m_rcv_flags", "m_rcv_line" })
		EXPECT_EQ(state_patch::item_value<u8>(save, ":b", field), state_patch::item_value<u8>(save, ":d", field)) << field;
	EXPECT_EQ(state_patch::item_value<int>(save, ":a", "m_tra_clock_state"), state_patch::item_value<int>(save, ":c", "m_tra_clock_state"));
	EXPECT_EQ(state_patch::item_value<int>(save, ":b", "m_rcv_clock_state"), state_patch::item_value<int>(save, ":d", "m_rcv_clock_state"));
	EXPECT_EQ(b().receive_register(), d().receive_register());

	auto const line_then = c().line;
	auto const received_then = d().received;
	run_until(us(5000));
	auto const line_on = c().line;
	auto const received_on = d().received;
	ASSERT_EQ(3u, received_on.size());
	EXPECT_EQ(changes(a().line), changes(line_on));
	EXPECT_EQ(b().received, received_on);

	ASSERT_EQ(state_result::ok, state_patch::load(save, state).first);
	c().line = line_then;
	d().received = received_then;
	run_until(us(5000));
	EXPECT_EQ(line_on, c().line);
	EXPECT_EQ(received_on, d().received);
}


// Frames that end without a timer event of their own (the port timed at
// line changes, its transmit_complete only loading the queue): the line
// changes and the received frames come on the same instants as from the
// port timed on every edge, the register is empty from the same instants,
// and a byte queued before, on or after the last edge of a frame goes out
// as from that port.  With a bit of 100 us a byte queued at 0 goes out from
// 50 us; 0x0F's last change is its stop bit at 950 us and its last edge is
// at 1050 us, and 0xF0 queued behind it at 1000 us starts at 1150 us, its
// last change at 1650 us, its last edge at 2150 us.
TEST_F(SerialTest, FramesEndingWithoutATimerEventGoOutAndEmptyOnTheSameInstants)
{
	c().set_quiet_frame_end(true);
	auto const both = [&] (u8 byte) { a().queue_transmit_byte(byte); c().queue_transmit_byte(byte); };
	auto const empties_alike = [&] (int at)
	{
		run_until(us(at));
		EXPECT_EQ(a().is_transmit_register_empty(), c().is_transmit_register_empty()) << at << " us";
		EXPECT_EQ(a().transmit_queue_free(), c().transmit_queue_free()) << at << " us";
	};

	both(0x0f);
	empties_alike(1000);
	EXPECT_FALSE(c().is_transmit_register_empty());
	// after the last change no timer is due until the frame's end has passed
	EXPECT_TRUE(c().transmit_timer()->expire().is_never());
	both(0xf0);
	EXPECT_EQ(us(1050), c().transmit_timer()->expire());
	empties_alike(1100);
	empties_alike(2000);
	empties_alike(2100);
	// queued on the last edge itself, and long after a frame
	run_until(us(2150));
	both(0x81);
	empties_alike(2200);
	empties_alike(4000);
	EXPECT_TRUE(c().is_transmit_register_empty());
	both(0x00);
	both(0x10);
	empties_alike(5000);
	empties_alike(7000);

	EXPECT_EQ(changes(a().line), changes(c().line));
	EXPECT_EQ(b().received, d().received);
	ASSERT_EQ(5u, d().received.size());
	for (std::size_t i = 0; i < 5; ++i)
		EXPECT_EQ((std::array<u8, 5>{ 0x0f, 0xf0, 0x81, 0x00, 0x10 })[i], d().received[i].second);
	// 0x0F's stop bit and 0xF0's first bit come where the counts above say
	auto const c_changes = changes(c().line);
	EXPECT_NE(c_changes.end(), std::find(c_changes.begin(), c_changes.end(), std::make_pair(us(950), 1)));
	EXPECT_NE(c_changes.end(), std::find(c_changes.begin(), c_changes.end(), std::make_pair(us(1150), 0)));
}

// A state saved after a frame's last change, before its quiet end, holds
// the transmit timer armed for that end, and a state loaded there goes on
// as the run that was never interrupted.
TEST_F(SerialTest, AStateSavedBeforeAQuietFrameEndHoldsTheTimerAndGoesOn)
{
	c().set_quiet_frame_end(true);
	c().queue_transmit_byte(0x0f);
	run_until(us(1000));
	ASSERT_TRUE(c().transmit_timer()->expire().is_never());

	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);
	std::vector<u8> const state = state_patch::save(save);
	EXPECT_EQ(us(1050), c().transmit_timer()->expire());
	EXPECT_EQ(state_patch::item_value<u8>(save, ":c", "m_tra_flags"), u8(0));

	c().queue_transmit_byte(0x55);
	auto const line_then = c().line;
	auto const received_then = d().received;
	run_until(us(4000));
	auto const line_on = c().line;
	auto const received_on = d().received;
	ASSERT_EQ(2u, received_on.size());

	ASSERT_EQ(state_result::ok, state_patch::load(save, state).first);
	c().queue_transmit_byte(0x55);
	c().line = line_then;
	d().received = received_then;
	run_until(us(4000));
	EXPECT_EQ(line_on, c().line);
	EXPECT_EQ(received_on, d().received);
}


//**************************************************************************
//  LIFE CYCLE
//**************************************************************************

TEST_F(SerialTest, TimersAndSaveItemsAreRegisteredAtStart)
{
	EXPECT_STREQ("device_serial_interface::rcv_clock", a().receive_timer()->name());
	EXPECT_STREQ("device_serial_interface::tra_clock", a().transmit_timer()->name());
	EXPECT_NE(a().receive_timer(), b().receive_timer());

	std::vector<std::string> names;
	for (auto const &item : m_machine->save().items())
		if (item->owner == &a())
			names.push_back(item->name.substr(item->name.rfind('/') + 1));
	std::vector<std::string> const expected = {
		"m_df_start_bit_count", "m_df_word_length", "m_df_parity", "m_df_stop_bit_count",
		"m_rcv_register_data", "m_rcv_flags", "m_rcv_bit_count_received", "m_rcv_bit_count",
		"m_rcv_byte_received", "m_rcv_framing_error", "m_rcv_parity_error",
		"m_tra_register_data", "m_tra_flags", "m_tra_bit_count_transmitted", "m_tra_bit_count",
		"m_rcv_rate.attoseconds", "m_rcv_rate.seconds", "m_tra_rate.attoseconds", "m_tra_rate.seconds",
		"m_rcv_line", "m_tra_clock_state", "m_rcv_clock_state",
		"m_fifo", "m_head", "m_tail", "m_empty" };
	// the interface's items in registration order: the base items, then the
	// queue's
	auto const first = std::find(names.begin(), names.end(), expected.front());
	ASSERT_NE(names.end(), first);
	ASSERT_LE(expected.size(), std::size_t(names.end() - first));
	EXPECT_EQ(expected, std::vector<std::string>(first, first + expected.size()));

	// the plain interface has no queue
	std::vector<std::string> raw_names;
	for (auto const &item : m_machine->save().items())
		if (item->owner == &raw())
			raw_names.push_back(item->name.substr(item->name.rfind('/') + 1));
	EXPECT_EQ(raw_names.end(), std::find(raw_names.begin(), raw_names.end(), "m_fifo"));
	EXPECT_NE(raw_names.end(), std::find(raw_names.begin(), raw_names.end(), "m_rcv_clock_state"));
}

TEST_F(SerialTest, DelegatesOfTheInterfaceBindLateToSerialDevicesOnly)
{
	delegate<void (int)> line(VORN_FUNC(device_serial_interface::set_receive_line));
	line.bind_to_instance(b());
	line(1);
	line(0);
	EXPECT_EQ(device_serial_interface::RECEIVE_REGISTER_SYNCHRONISED, b().receive_flags());

	EXPECT_THROW(line.bind_to_instance(m_machine->root_device()), binding_type_exception);
	// the delegate still points at the device it had
	EXPECT_EQ(static_cast<void *>(static_cast<device_serial_interface *>(&b())), line.object());
}

TEST_F(SerialTest, LoadsRefuseFramesAndQueuePositionsThatDoNotFit)
{
	// one byte in the shift register, two in the queue (head 0, tail 2)
	for (u8 byte : { 0x41, 0x42, 0x43 })
		a().queue_transmit_byte(byte);
	run_until(sched().current_time());
	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);
	std::vector<u8> const state = state_patch::save(save);
	ASSERT_EQ(state_result::ok, state_patch::load(save, state).first);

	struct { char const *field; s64 value; char const *message; } const bad[] = {
		{ "m_head", 16, "serial ':a': transmit queue positions 16 and 2 are outside its 16 bytes" },
		{ "m_tail", -1, "serial ':a': transmit queue positions 0 and -1 are outside its 16 bytes" },
		{ "m_empty", 2, "serial ':a': transmit queue empty flag 2 does not match its positions" },
		{ "m_empty", 1, "serial ':a': transmit queue empty flag 1 does not match its positions" },
		{ "m_df_word_length", 17, "serial ':a': frame of 1 start, 17 data and 1 stop bits with parity 0 is not a frame" },
		{ "m_df_start_bit_count", -3, "serial ':a': frame of -3 start, 8 data and 1 stop bits with parity 0 is not a frame" },
		{ "m_df_parity", 5, "serial ':a': frame of 1 start, 8 data and 1 stop bits with parity 5 is not a frame" },
		{ "m_rcv_bit_count", 40, "serial ':a': receive length 40 does not match the frame (9 bits)" },
		{ "m_rcv_bit_count_received", 10, "serial ':a': 10 of 9 receive bits do not fit the register" },
		{ "m_tra_bit_count", 200, "serial ':a': 0 of 200 transmit bits do not fit the register" },
		{ "m_tra_bit_count_transmitted", 12, "serial ':a': 12 of 11 transmit bits do not fit the register" },
		{ "m_rcv_flags", 0x80, "serial ':a': unknown register flags" } };
	for (auto const &[field, value, message] : bad)
	{
		auto const [result, error] = state_patch::load(save, state_patch::patched(save, state, state_patch::item_name(save, ":a", field), value));
		EXPECT_EQ(state_result::read_failed, result) << field;
		EXPECT_EQ(message, error);
	}

	// the port sends on as it was: all three bytes arrive
	run_until(us(5000));
	std::vector<u8> bytes;
	for (auto const &r : b().received)
		bytes.push_back(r.second);
	EXPECT_EQ((std::vector<u8>{ 0x41, 0x42, 0x43 }), bytes);
}

// A receiver timed at line changes takes changes of its line handed in
// ahead of their time: the bytes come at the instants, and with the
// errors, of a receiver that sees each change at its time and samples on
// every edge.  The script hands in a frame's bits at its start bit, a whole
// frame (start bit included) before the line leaves idle, and a frame whose
// changes after a moment are taken back and then driven at their times
// with a different tail.
TEST_F(SerialTest, LineChangesHandedInAheadAreReceivedAtTheirInstants)
{
	// the changes of a frame of 8N1 starting at `start`, from bit `from` on
	auto const frame = [] (attotime start, u8 byte, int from = 0)
	{
		std::vector<std::pair<attotime, int>> result;
		std::vector<int> const bits = concat({ { 0 }, data_bits(byte, 8), { 1 } });
		int level = 1;
		for (int i = 0; i < int(bits.size()); ++i)
		{
			if (bits[i] != level && i >= from)
				result.emplace_back(start + BIT_PERIOD * u32(i), bits[i]);
			level = bits[i];
		}
		return result;
	};
	struct step
	{
		attotime at;
		std::function<void ()> act;
	};
	std::vector<step> steps;
	// the line to d, written by hand
	serial_line to_d(d());
	to_d.connect(&d());
	// b sees every change at its time
	auto const live = [&] (std::vector<std::pair<attotime, int>> const &line, bool to_d)
	{
		for (auto const &[when, level] : line)
			steps.push_back({ when, [this, level = level, to_d] { b().set_receive_line(level); if (to_d) d().set_receive_line(level); } });
	};
	auto const ahead = [&] (attotime at, std::vector<std::pair<attotime, int>> const &line)
	{
		steps.push_back({ at, [&to_d, line] {
			auto const room = to_d.room_ahead();
			unsigned count = 0;
			for (auto const &[when, level] : line)
				room[count++] = serial_line::change{ when, level };
			EXPECT_TRUE(to_d.write_ahead(count));
		} });
	};

	// 0x5a: the start bit at its time, the rest handed in with it
	live({ { us(1000), 0 } }, true);
	live(frame(us(1000), 0x5a, 1), false);
	ahead(us(1000), frame(us(1000), 0x5a, 1));
	// 0x81: handed in whole half a millisecond before it starts
	live(frame(us(2500), 0x81), false);
	ahead(us(2000), frame(us(2500), 0x81));
	// 0x33 handed in at its start bit; from 4,550 us on the sender takes its
	// changes back and holds the line low to 5,000 us: data bits 5 to 7 and
	// the stop bit read 0, a frame of 0x13 with a framing error
	live({ { us(4000), 0 } }, true);
	auto const cut = frame(us(4000), 0x33, 1);
	ahead(us(4000), cut);
	for (auto const &change : cut)
		if (change.first <= us(4550))
			live({ change }, false);
	steps.push_back({ us(4550), [&to_d] { to_d.cut_after(us(4550)); } });
	live({ { us(4550), 0 }, { us(5000), 1 } }, true);
	// a frame handed in ahead and taken back whole before it starts
	ahead(us(5500), frame(us(6000), 0x00));
	steps.push_back({ us(5800), [&to_d] { to_d.cut_after(us(5800)); } });

	std::stable_sort(steps.begin(), steps.end(), [] (step const &x, step const &y) { return x.at < y.at; });
	for (step const &s : steps)
	{
		run_until(s.at);
		s.act();
	}
	run_until(us(8000));

	std::vector<u8> bytes;
	for (auto const &r : d().received)
		bytes.push_back(r.second);
	EXPECT_EQ((std::vector<u8>{ 0x5a, 0x81, 0x13 }), bytes);
	EXPECT_EQ(b().received, d().received);
	EXPECT_TRUE(d().is_receive_framing_error());
	EXPECT_EQ(b().is_receive_framing_error(), d().is_receive_framing_error());
}

// A port that hands each frame's changes to its peer at the frame's first
// bit puts the same changes on the line at the same instants as the port
// timed on every edge, and its peer receives the same bytes at the same
// instants: through back-to-back frames, a frame in whose middle a state
// is saved (the port cuts the line after then, and the rest goes out at
// its times), a frame cut short by a transmitter reset (its changes still
// to come are cut), and a rate set in the middle of a frame.
TEST_F(SerialTest, APortHandingFramesAheadPutsTheSameLineOutAtTheSameInstants)
{
	std::vector<serial_test_port_device *> const senders = { &a(), &e() };
	auto const each = [&] (auto const &action) { for (serial_test_port_device *port : senders) action(*port); };

	each([] (auto &port) { for (u8 byte : { 0x00, 0xff, 0x55, 0x0f }) port.queue_transmit_byte(byte); });
	// in the third frame, after its fourth bit: a state is saved, before
	// which the line is cut and the rest goes out at its times
	run_until(us(2450));
	m_machine->save().set_registration_open(false);
	state_patch::save(m_machine->save());
	// in the fourth frame, in the low bits: the transmitter is reset
	run_until(us(3620));
	each([] (auto &port) { port.reset_transmitter(); });
	run_until(us(4500));
	each([] (auto &port) { port.clear_transmit_queue(); for (u8 byte : { 0x96, 0x3c }) port.queue_transmit_byte(byte); });
	// a rate set in the middle of the second of them
	run_until(us(6340));
	each([] (auto &port) { port.set_transmit_rate(BIT_PERIOD); port.queue_transmit_byte(0xa5); });
	run_until(us(9000));

	std::sort(e().line.begin(), e().line.end(), [] (auto const &x, auto const &y) { return x.first < y.first; });
	EXPECT_EQ(changes(a().line), changes(e().line));
	EXPECT_EQ(b().received, f().received);
	EXPECT_EQ(b().is_receive_framing_error(), f().is_receive_framing_error());
	// the script did send, and handed changes ahead
	ASSERT_LE(3u, f().received.size());
	EXPECT_EQ(0x00, f().received[0].second);
	EXPECT_EQ(0xff, f().received[1].second);
	EXPECT_EQ(0x55, f().received[2].second);
	EXPECT_LE(10, f().handed);
	EXPECT_TRUE(e().transmit_timer()->expire().is_never());
}

// Frames handed ahead across the turn of a second: each edge's time carries
// into the seconds where the port timed at every edge crosses them too.
// With a bit of 100 us, bytes loaded 250 us before the second put changes
// on both sides of it, and a byte loaded just after it starts after it.
TEST_F(SerialTest, FramesHandedAheadAcrossASecondPutOutTheSameInstants)
{
	std::vector<serial_test_port_device *> const senders = { &a(), &e() };
	auto const each = [&] (auto const &action) { for (serial_test_port_device *port : senders) action(*port); };

	attotime const second = attotime::from_seconds(1);
	run_until(second - us(250));
	each([] (auto &port) { for (u8 byte : { 0x5a, 0x00, 0xa5 }) port.queue_transmit_byte(byte); });
	run_until(second + us(5000));
	each([] (auto &port) { port.queue_transmit_byte(0x3c); });
	run_until(second + us(8000));

	std::sort(e().line.begin(), e().line.end(), [] (auto const &x, auto const &y) { return x.first < y.first; });
	auto const line = changes(e().line);
	EXPECT_EQ(changes(a().line), line);
	EXPECT_EQ(b().received, f().received);
	// the first frame's changes lie on both sides of the second
	ASSERT_FALSE(line.empty());
	EXPECT_LT(line.front().first, second);
	EXPECT_GT(line.back().first, second);
	std::vector<u8> bytes;
	for (auto const &r : f().received)
		bytes.push_back(r.second);
	EXPECT_EQ((std::vector<u8>{ 0x5a, 0x00, 0xa5, 0x3c }), bytes);
	EXPECT_LE(4, f().handed);
}

// A line slow enough that a bit lasts longer than a sixteenth of a second
// (five bits a second) times the edges it hands ahead in whole times: they
// are the instants the port timed at every edge puts out, and the bytes
// arrive as they do there.
TEST_F(SerialTest, ASlowPortHandingFramesAheadPutsOutTheSameInstants)
{
	attotime const slow = attotime(0, 200 * ATTOSECONDS_PER_MILLISECOND);
	for (serial_test_port_device *port : std::initializer_list<serial_test_port_device *>{ &a(), &b(), &e(), &f() })
	{
		port->set_receive_rate(slow);
		port->set_transmit_rate(slow);
	}
	for (serial_test_port_device *port : std::initializer_list<serial_test_port_device *>{ &a(), &e() })
		for (u8 byte : { 0x00, 0xa5, 0xff, 0x3c })
			port->queue_transmit_byte(byte);
	run_until(attotime::from_seconds(10));

	std::sort(e().line.begin(), e().line.end(), [] (auto const &x, auto const &y) { return x.first < y.first; });
	EXPECT_EQ(changes(a().line), changes(e().line));
	EXPECT_EQ(b().received, f().received);
	ASSERT_EQ(4u, f().received.size());
	for (std::size_t i = 0; i < 4; ++i)
		EXPECT_EQ((std::array<u8, 4>{ 0x00, 0xa5, 0xff, 0x3c })[i], f().received[i].second);
	EXPECT_LE(4, f().handed);
}

// A port handing frames ahead writes a byte's whole frame, start bit
// included, when the byte is loaded, and its timer waits for the frame's
// end.  Before that first bit goes out the frame may be saved, reset or cut
// by a new rate: the line, the bytes received and a state saved there are
// those of the port timed at every edge.  With a bit of 100 us, 0x5A queued
// at 100 us starts at 150 us; the state is saved at 120 us.
TEST_F(SerialTest, AFrameHandedAheadBeforeItsFirstBitIsSavedResetOrCutAsOnEveryEdge)
{
	std::vector<serial_test_port_device *> const senders = { &a(), &e() };
	auto const each = [&] (auto const &action) { for (serial_test_port_device *port : senders) action(*port); };

	run_until(us(100));
	each([] (auto &port) { port.queue_transmit_byte(0x5a); });
	EXPECT_LE(1, f().handed);
	run_until(us(120));
	save_state_registry &save = m_machine->save();
	save.set_registration_open(false);
	std::vector<u8> const state = state_patch::save(save);
	for (char const *field : { "m_tra_bit_count_transmitted", "m_tra_flags" })
		EXPECT_EQ(state_patch::item_value<u8>(save, ":a", field), state_patch::item_value<u8>(save, ":e", field)) << field;
	EXPECT_EQ(state_patch::item_value<int>(save, ":a", "m_tra_clock_state"), state_patch::item_value<int>(save, ":e", "m_tra_clock_state"));
	// both timers wait for the first bit
	EXPECT_EQ(us(150), e().transmit_timer()->expire());
	EXPECT_EQ(a().transmit_timer()->expire(), e().transmit_timer()->expire());
	EXPECT_EQ(a().transmit_timer()->param(), e().transmit_timer()->param());

	// a reset before the first bit, and a byte loaded before the edge the
	// first bit would have gone out on
	run_until(us(2000));
	each([] (auto &port) { port.queue_transmit_byte(0x3c); });
	run_until(us(2020));
	each([] (auto &port) { port.reset_transmitter(); });
	run_until(us(2030));
	each([] (auto &port) { port.queue_transmit_byte(0x81); });
	// a new rate before the first bit
	run_until(us(4000));
	each([] (auto &port) { port.queue_transmit_byte(0x42); });
	run_until(us(4010));
	each([] (auto &port) { port.set_transmit_rate(BIT_PERIOD); port.queue_transmit_byte(0xe7); });
	run_until(us(7000));

	auto const line_on = e().line;
	auto const received_on = f().received;
	std::sort(e().line.begin(), e().line.end(), [] (auto const &x, auto const &y) { return x.first < y.first; });
	EXPECT_EQ(changes(a().line), changes(e().line));
	EXPECT_EQ(b().received, f().received);
	std::vector<u8> bytes;
	for (auto const &r : f().received)
		bytes.push_back(r.second);
	EXPECT_EQ((std::vector<u8>{ 0x5a, 0x81, 0xe7 }), bytes);

	// the state saved before the first bit goes on to the same line
	ASSERT_EQ(state_result::ok, state_patch::load(save, state).first);
	e().line.clear();
	f().received.clear();
	a().line.clear();
	b().received.clear();
	run_until(us(1500));
	std::sort(e().line.begin(), e().line.end(), [] (auto const &x, auto const &y) { return x.first < y.first; });
	EXPECT_EQ(changes(a().line), changes(e().line));
	ASSERT_EQ(1u, f().received.size());
	EXPECT_EQ(0x5a, f().received[0].second);
	EXPECT_EQ(b().received, f().received);
}

// A frame whose changes are handed in ahead at its start bit is sampled up
// to its last sample in one pass: the changes first, then the edges after
// the last of them.  Each case's frame is received as by a receiver timed at
// line changes that sees each change at its time, and as by one sampling on
// every edge: the same bytes at the same instants, the same framing error
// and the same register.  With a bit of 100 us the receive clock of a
// frame starting at t has its first edge at t + 75 us, and the frame is
// sampled at t + 125 us, ..., t + 925 us (its stop bit).
TEST_F(SerialTest, FramesHandedInAheadAreSampledToTheirEndAsChangeByChange)
{
	struct frame_case
	{
		char const *name;
		// the changes after the start bit, in microseconds from it
		std::vector<std::pair<int, int>> changes;
		u8 byte;
		bool framing_error;
	};
	std::vector<frame_case> const cases = {
		// the data bits after the fourth repeat the stop bit: five samples after the last change
		{ "0xF0", { { 500, 1 } }, 0xf0, false },
		// every bit but the start bit high: eight samples after the first change
		{ "0xFF", { { 100, 1 } }, 0xff, false },
		// the stop bit as the last change, one sample after it
		{ "0x0F", { { 100, 1 }, { 500, 0 }, { 900, 1 } }, 0x0f, false },
		// changes 20 us before the samples, and a glitch between the stop bit's rising edge and its sample
		{ "off the bit edges", { { 105, 1 }, { 305, 0 }, { 605, 1 }, { 880, 0 }, { 900, 1 } }, 0xe3, false },
		// the stop bit low until after its sample: the change after the frame stays on the line
		{ "late stop bit", { { 100, 1 }, { 200, 0 }, { 960, 1 } }, 0x01, true },
		// a glitch on the stop bit after the last change: sampled low
		{ "low at the stop sample", { { 300, 1 }, { 910, 0 }, { 940, 1 } }, 0xfc, true },
		// the next frame's start bit and a data bit handed in with this one
		{ "next frame behind", { { 100, 1 }, { 1000, 0 }, { 1100, 1 } }, 0xff, false },
	};

	serial_line to_d(d());
	to_d.connect(&d());
	attotime start = us(1000);
	for (frame_case const &fc : cases)
	{
		SCOPED_TRACE(fc.name);
		b().received.clear();
		c().received.clear();
		d().received.clear();
		run_until(start);
		for (serial_test_port_device *port : { &b(), &c(), &d() })
			port->set_receive_line(0);
		// d takes the rest ahead
		auto const room = to_d.room_ahead();
		unsigned count = 0;
		for (auto const &[offset, level] : fc.changes)
			room[count++] = serial_line::change{ start + us(offset), level };
		ASSERT_TRUE(to_d.write_ahead(count));
		// b and c see each change at its time; the frames are compared
		// between its end and the changes after it
		bool checked = false;
		auto const check = [&]
		{
			run_until(start + us(950));
			checked = true;
			ASSERT_EQ(1u, d().received.size());
			EXPECT_EQ(start + us(925), d().received[0].first);
			EXPECT_EQ(fc.byte, d().received[0].second);
			EXPECT_EQ(fc.framing_error, d().is_receive_framing_error());
			for (serial_test_port_device *port : { &b(), &c() })
			{
				EXPECT_EQ(port->received, d().received);
				EXPECT_EQ(port->is_receive_framing_error(), d().is_receive_framing_error());
				EXPECT_EQ(port->receive_register(), d().receive_register());
				EXPECT_EQ(port->receive_flags(), d().receive_flags());
			}
		};
		for (auto const &[offset, level] : fc.changes)
		{
			if (offset > 950 && !checked)
				check();
			run_until(start + us(offset));
			b().set_receive_line(level);
			c().set_receive_line(level);
		}
		if (!checked)
			check();
		run_until(start + us(1500));
		// the line rests high before the next case
		for (serial_test_port_device *port : { &b(), &c(), &d() })
			port->set_receive_line(1);
		run_until(start + us(3000));
		d().reset_receiver();
		b().reset_receiver();
		c().reset_receiver();
		start += us(5000);
	}
}
