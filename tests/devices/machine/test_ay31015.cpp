// The AY-3-1015 UART at its pins: transmitter timing in TCP pulses,
// receiver sampling on RCP, the error flags, the status word enable and the
// control strobe, and a loopback of both halves over several frame formats.

#include "machine/ay31015.h"

#include "devices/machine/chip_test_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pin = ay31015_device;

class Ay31015Test : public chip_test::fixture
{
protected:
	ay31015_device &build_uart(device_type type = AY31015, bool loopback = false)
	{
		build([this, &type, loopback] (machine_config &config, device_t &owner) {
			auto &uart = add<ay31015_device>(config, owner, "uart", type);
			uart.set_clear_dav_on_read(m_auto_rdav);
			uart.serial_out_cb().set([this] (int s) { m_so = s; m_so_calls++; });
			uart.data_available_cb().set([this] (int s) { m_log += "DAV" + std::to_string(s) + " "; });
			uart.tx_buffer_empty_cb().set([this] (int s) { m_log += "TBMT" + std::to_string(s) + " "; });
			uart.framing_error_cb().set([this] (int s) { m_log += "FE" + std::to_string(s) + " "; });
			uart.overrun_cb().set([this] (int s) { m_log += "OR" + std::to_string(s) + " "; });
			uart.parity_error_cb().set([this] (int s) { m_log += "PE" + std::to_string(s) + " "; });
			uart.end_of_char_cb().set([this] (int s) { m_log += "EOC" + std::to_string(s) + " "; });
			if (loopback)
				uart.serial_in_cb().set([this] () { return m_so; });
		});
		return dev<ay31015_device>("uart");
	}

	ay31015_device &uart() { return dev<ay31015_device>("uart"); }

	// the NABU PC's set-up: 8 data bits, no parity, one stop bit
	void configure(int nb = 8, bool np = true, bool eps = false, bool tsb = false)
	{
		ay31015_device &u = uart();
		u.drive_input_pin(pin::NP, np);
		u.drive_input_pin(pin::TSB, tsb);
		u.drive_input_pin(pin::NB2, ((nb - 5) >> 1) & 1);
		u.drive_input_pin(pin::NB1, (nb - 5) & 1);
		u.drive_input_pin(pin::EPS, eps);
		u.drive_input_pin(pin::CS, 1);
		u.drive_input_pin(pin::SWE, 0);
	}

	void tcp_pulse() { uart().write_tcp(1); uart().write_tcp(0); }
	void rcp_pulse() { uart().write_rcp(0); uart().write_rcp(1); }

	// one bit on SI for 16 receiver pulses
	void rx_bit(int level, int pulses = 16)
	{
		uart().write_si(level);
		for (int i = 0; i < pulses; ++i)
			rcp_pulse();
	}
	void rx_frame(u8 data, int stop = 1)
	{
		rx_bit(0);
		for (int bit = 0; bit < 8; ++bit)
			rx_bit((data >> bit) & 1);
		rx_bit(stop);
		rx_bit(1, 4);
	}

	bool m_auto_rdav = false;
	int m_so = 1;
	int m_so_calls = 0;
	std::string m_log;
};

TEST_F(Ay31015Test, EightN1CharacterTakes160PulsesAndAQueuedByteFollowsAtOnce)
{
	ay31015_device &u = build_uart();
	configure();
	EXPECT_EQ(ay31015_device::STATUS_TBMT | ay31015_device::STATUS_EOC, u.status());

	u.transmit(0x41);
	EXPECT_EQ(0, u.pin_level(pin::TBMT));
	// one pulse to leave IDLE, one of preparation; nothing on the line yet
	tcp_pulse();
	tcp_pulse();
	EXPECT_EQ(1, m_so);

	std::vector<int> line;
	for (int p = 0; p < 170; ++p)
	{
		tcp_pulse();
		line.push_back(m_so);
		if (p == 0)
		{
			// the byte moved into the shift register: the buffer is free
			EXPECT_EQ(1, u.pin_level(pin::TBMT));
			EXPECT_EQ(0, u.pin_level(pin::EOC));
			u.transmit(0x80);
		}
		if (p == 158)
		{
			EXPECT_EQ(0, u.pin_level(pin::EOC));
		}
		if (p == 159)
		{
			EXPECT_EQ(1, u.pin_level(pin::EOC)) << "the character ends on its 160th pulse";
		}
	}
	std::vector<int> expected;
	auto const bit = [&expected] (int level) { expected.insert(expected.end(), 16, level); };
	bit(0);
	for (int b = 0; b < 8; ++b)
		bit((0x41 >> b) & 1);
	bit(1);
	// the queued byte's start bit on the very next pulse
	expected.insert(expected.end(), 10, 0);
	EXPECT_EQ(expected, line);
}

TEST_F(Ay31015Test, ReceivesAByteAndRaisesDav)
{
	m_auto_rdav = true;
	ay31015_device &u = build_uart();
	configure();
	rx_bit(1, 3);
	m_log.clear();
	rx_frame(0xa6);
	EXPECT_EQ("DAV1 ", m_log);
	EXPECT_EQ(ay31015_device::STATUS_DAV, u.status() & (ay31015_device::STATUS_DAV | ay31015_device::STATUS_FE | ay31015_device::STATUS_OR | ay31015_device::STATUS_PE));
	{
		// a debugger read leaves DAV alone
		auto const quiet = m_machine->disable_side_effects();
		EXPECT_EQ(0xa6, u.receive());
	}
	EXPECT_EQ(1, u.pin_level(pin::DAV));
	EXPECT_EQ(0xa6, u.receive());
	EXPECT_EQ(0, u.pin_level(pin::DAV));
	EXPECT_EQ("DAV1 DAV0 ", m_log);
}

TEST_F(Ay31015Test, FalseStartChangesNothing)
{
	ay31015_device &u = build_uart();
	configure();
	rx_bit(1, 3);
	u8 const before = u.status();
	m_log.clear();
	rx_bit(0, 5);      // back to 1 before the middle of the start bit
	rx_bit(1, 8);
	EXPECT_EQ(ay31015_device::IDLE, u.rx_state());
	EXPECT_EQ(before, u.status());
	EXPECT_EQ("", m_log);
	// a real frame still comes through afterwards
	rx_frame(0x5a);
	EXPECT_EQ(0x5a, u.receive());
}

TEST_F(Ay31015Test, MissingStopBitSetsFeWithoutDavAndWaitsForMark)
{
	ay31015_device &u = build_uart();
	configure();
	rx_bit(1, 3);
	m_log.clear();
	rx_bit(0);
	for (int b = 0; b < 8; ++b)
		rx_bit((0x3c >> b) & 1);
	rx_bit(0);   // stop bit sampled 0
	EXPECT_EQ("FE1 ", m_log);
	EXPECT_EQ(0x3c, u.receive());
	EXPECT_EQ(0, u.pin_level(pin::DAV));
	// the line held low is ignored until it returns to 1
	rx_bit(0, 40);
	EXPECT_EQ(ay31015_device::WAIT, u.rx_state());
	rx_bit(1, 2);
	rx_frame(0x3d);
	EXPECT_EQ(0x3d, u.receive());
	EXPECT_EQ(1, u.pin_level(pin::DAV));
	EXPECT_EQ(0, u.pin_level(pin::FE));
}

TEST_F(Ay31015Test, UnreadByteIsOverrunAndReplaced)
{
	ay31015_device &u = build_uart();
	configure();
	rx_bit(1, 3);
	rx_frame(0x11);
	EXPECT_EQ(0, u.pin_level(pin::OR));
	rx_frame(0x22);
	EXPECT_EQ(1, u.pin_level(pin::OR));
	EXPECT_EQ(0x22, u.receive());
	// RDAV low clears DAV; the next byte arrives without overrun
	u.write_rdav(0);
	u.write_rdav(1);
	EXPECT_EQ(0, u.pin_level(pin::DAV));
	rx_frame(0x33);
	EXPECT_EQ(0, u.pin_level(pin::OR));
}

TEST_F(Ay31015Test, FiveBitsWithTwoStopBitsSendOneAndAHalf)
{
	ay31015_device &u = build_uart();
	configure(5, true, false, true);
	u.transmit(0x1f);
	tcp_pulse();
	tcp_pulse();
	int pulses = 0;
	do
	{
		tcp_pulse();
		++pulses;
	} while (!u.pin_level(pin::EOC) && pulses < 1000);
	// start 16, five bits 80, first stop 16, second stop 8
	EXPECT_EQ(16 + 80 + 16 + 8, pulses);

	// with 8 bits, two whole stop bits
	configure(8, true, false, true);
	u.transmit(0x00);
	tcp_pulse();
	tcp_pulse();
	pulses = 0;
	do
	{
		tcp_pulse();
		++pulses;
	} while (!u.pin_level(pin::EOC) && pulses < 1000);
	EXPECT_EQ(16 + 128 + 32, pulses);
}

TEST_F(Ay31015Test, SweHoldsFiveOutputsButNotEoc)
{
	ay31015_device &u = build_uart();
	configure();
	u.write_swe(1);
	m_log.clear();
	u.transmit(0x00);
	for (int p = 0; p < 5; ++p)
		tcp_pulse();
	rx_bit(1, 3);
	rx_frame(0x77);
	// TBMT fell and rose, DAV rose: all unseen; EOC fell
	EXPECT_EQ("EOC0 ", m_log);
	EXPECT_EQ(ay31015_device::STATUS_DAV | ay31015_device::STATUS_TBMT, u.status() & (ay31015_device::STATUS_DAV | ay31015_device::STATUS_TBMT));
	m_log.clear();
	u.write_swe(0);
	EXPECT_EQ("DAV1 ", m_log);   // TBMT is 1 again, as its pin was
}

TEST_F(Ay31015Test, ControlPinsActOnlyWithCs)
{
	ay31015_device &u = build_uart();
	configure();
	u.transmit(0x55);
	tcp_pulse();
	tcp_pulse();
	tcp_pulse();
	EXPECT_EQ(ay31015_device::START_BIT, u.tx_state());

	// a change with CS low waits
	u.drive_input_pin(pin::CS, 0);
	u.drive_input_pin(pin::NB1, 0);
	EXPECT_EQ(0x13, u.control());
	EXPECT_EQ(ay31015_device::START_BIT, u.tx_state());
	// CS high again with the same value: no framing reset
	u.drive_input_pin(pin::NB1, 1);
	u.drive_input_pin(pin::CS, 1);
	EXPECT_EQ(ay31015_device::START_BIT, u.tx_state());
	// a real change with CS high resets the framing at once
	u.drive_input_pin(pin::NB1, 0);
	EXPECT_EQ(0x12, u.control());
	EXPECT_EQ(ay31015_device::IDLE, u.tx_state());
	EXPECT_EQ(ay31015_device::STATUS_TBMT | ay31015_device::STATUS_EOC, u.status());
	// pins that are not inputs are not stored
	u.drive_input_pin(pin::DAV, 1);
	u.drive_input_pin(3, 1);
	EXPECT_EQ(0, u.pin_level(pin::DAV));
	EXPECT_EQ(0, u.pin_level(3));
}

TEST_F(Ay31015Test, LoopbackOverFrameFormats)
{
	struct format_case
	{
		char const *name;
		int bits;
		bool np, eps, tsb;
	};
	format_case const formats[] = {
		{ "8N1", 8, true, false, false },
		{ "8E1", 8, false, true, false },
		{ "8O2", 8, false, false, true },
		{ "7E1", 7, false, true, false },
		{ "5N1.5", 5, true, false, true },
		{ "6O1", 6, false, false, false },
	};
	for (format_case const &f : formats)
	{
		SCOPED_TRACE(f.name);
		ay31015_device &u = build_uart(AY31015, true);
		configure(f.bits, f.np, f.eps, f.tsb);
		u8 const mask = u8((1 << f.bits) - 1);
		for (u8 data : { 0x00, 0xff, 0xa5, 0x5a, 0x01, 0x80, 0x3c })
		{
			SCOPED_TRACE(int(data));
			u.transmit(data);
			// one clock drives both halves, as on the NABU PC: RCP rises,
			// then TCP falls
			for (int p = 0; p < 260; ++p)
			{
				u.write_rcp(1);
				u.write_tcp(1);
				u.write_rcp(0);
				u.write_tcp(0);
			}
			EXPECT_EQ(data & mask, u.receive());
			EXPECT_EQ(ay31015_device::STATUS_DAV, u.status() & (ay31015_device::STATUS_DAV | ay31015_device::STATUS_PE | ay31015_device::STATUS_FE | ay31015_device::STATUS_OR));
			u.write_rdav(0);
			u.write_rdav(1);
		}
	}
}

TEST_F(Ay31015Test, ParityBitOnTheLineAndParityErrors)
{
	// 8 bits, even parity: 0x07 has three ones, so the parity bit is 1
	ay31015_device &u = build_uart();
	configure(8, false, true, false);
	u.transmit(0x07);
	tcp_pulse();
	tcp_pulse();
	std::vector<int> line;
	for (int p = 0; p < 16 * 11; ++p)
	{
		tcp_pulse();
		line.push_back(m_so);
	}
	EXPECT_EQ(1, line[16 * 9]);
	EXPECT_EQ(1, line[16 * 10]);

	// a received frame whose parity bit is wrong sets PE
	rx_bit(1, 3);
	rx_bit(0);
	for (int b = 0; b < 8; ++b)
		rx_bit((0x07 >> b) & 1);
	rx_bit(0);   // wrong for even parity
	rx_bit(1);
	rx_bit(1, 4);
	EXPECT_EQ(1, u.pin_level(pin::PE));
	EXPECT_EQ(0x07, u.receive());
}

TEST_F(Ay31015Test, FramingResetOfTheTwoTypes)
{
	struct type_case { device_type type; char const *item; u8 kept; };
	for (type_case const &c : { type_case{ AY31015, "AY-3-1015 UART/:uart/0/m_rx_data", 0x00 }, type_case{ AY51013, "AY-5-1013 UART/:uart/0/m_rx_data", 0x2a } })
	{
		SCOPED_TRACE(c.type.shortname);
		ay31015_device &u = build_uart(c.type);
		configure();
		rx_bit(1, 3);
		// stop before the stop bit: the shift byte holds the character
		rx_bit(0);
		for (int b = 0; b < 8; ++b)
			rx_bit((0x2a >> b) & 1);
		save_state_item const *const item = find_item(c.item);
		ASSERT_NE(nullptr, item);
		EXPECT_EQ(0x2a, *static_cast<u8 const *>(item->base));
		u.write_xr(1);
		u.write_xr(0);
		EXPECT_EQ(ay31015_device::WAIT, u.rx_state());
		EXPECT_EQ(ay31015_device::IDLE, u.tx_state());
		EXPECT_EQ(c.kept, *static_cast<u8 const *>(item->base));
		// nothing reaches the holding register
		rx_bit(1, 20);
		EXPECT_EQ(0, u.receive());
		EXPECT_EQ(0, u.pin_level(pin::DAV));
	}
}

} // anonymous namespace
