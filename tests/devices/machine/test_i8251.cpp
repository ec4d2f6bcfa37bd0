// The 8251 USART driven through its ports and clock inputs, and the V5X
// serial control unit's port layout.

#include "machine/i8251.h"

#include "devices/machine/chip_test_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr u8 MODE_ASYNC_X16_8N1 = 0x4e;
constexpr u8 CMD_TXEN = 0x01, CMD_DTR = 0x02, CMD_RXE = 0x04, CMD_SBRK = 0x08, CMD_ER = 0x10, CMD_RTS = 0x20, CMD_IR = 0x40, CMD_EH = 0x80;
constexpr u8 ST_TXRDY = 0x01, ST_RXRDY = 0x02, ST_TXEMPTY = 0x04, ST_PE = 0x08, ST_OE = 0x10, ST_FE = 0x20, ST_SYNDET = 0x40;

class I8251Test : public chip_test::fixture
{
protected:
	i8251_device &build_uart(device_type type = I8251)
	{
		build([this, &type] (machine_config &config, device_t &owner) {
			auto &uart = add<i8251_device>(config, owner, "uart", type);
			uart.txd_handler().set([this] (int s) { m_txd.push_back(s); });
			uart.rxrdy_handler().set([this] (int s) { m_rxrdy = s; });
			uart.txrdy_handler().set([this] (int s) { m_txrdy = s; });
			uart.txempty_handler().set([this] (int s) { m_txempty = s; });
			uart.rts_handler().set([this] (int s) { m_rts = s; });
			uart.dtr_handler().set([this] (int s) { m_dtr = s; });
			uart.syndet_handler().set([this] (int s) { m_syndet = s; });
		});
		return dev<i8251_device>("uart");
	}

	i8251_device &uart() { return dev<i8251_device>("uart"); }
	void rxc_edge() { uart().write_rxc(1); uart().write_rxc(0); }
	void txc_edge() { uart().write_txc(1); uart().write_txc(0); }

	// mode 0x4E and the given command, after reset
	i8251_device &async_uart(u8 command)
	{
		i8251_device &u = build_uart();
		u.write(1, MODE_ASYNC_X16_8N1);
		u.write(1, command);
		return u;
	}

	// one 8N1 frame on RxD at 16 clock edges per bit, the line held at the
	// bit's level only on its sampling edge (24 edges after the start bit's
	// edge, then every 16) and at the opposite level on every other edge,
	// so only exact sampling reads the byte
	void receive_frame(u8 data, int stop = 1, bool sampling = true)
	{
		uart().write_rxd(0);
		rxc_edge();
		if (sampling)
		{
			EXPECT_EQ(24, uart().rxc_count());
		}
		for (int bit = 0; bit < 9; ++bit)
		{
			int const level = (bit < 8) ? ((data >> bit) & 1) : stop;
			int const edges = (bit == 0) ? 24 : 16;
			for (int e = 1; e <= edges; ++e)
			{
				uart().write_rxd((e == edges) ? level : !level);
				rxc_edge();
			}
		}
		uart().write_rxd(1);
		for (int e = 0; e < 8; ++e)
			rxc_edge();
	}

	std::vector<int> m_txd;
	int m_rxrdy = -1, m_txrdy = -1, m_txempty = -1, m_rts = -1, m_dtr = -1, m_syndet = -1;
};

TEST_F(I8251Test, ResetStatusThenModeThenCommands)
{
	i8251_device &u = build_uart();
	EXPECT_EQ(0x85, u.read(1));
	EXPECT_EQ(1, m_txempty);
	EXPECT_EQ(0, m_rxrdy);
	EXPECT_EQ(0, m_txrdy);
	EXPECT_EQ(1, m_rts);
	EXPECT_EQ(1, m_dtr);

	// the first control byte is the mode, the second a command
	u.write(1, MODE_ASYNC_X16_8N1);
	EXPECT_EQ(MODE_ASYNC_X16_8N1, u.mode_byte());
	EXPECT_EQ(0, u.command());
	u.write(1, CMD_RTS | CMD_DTR | CMD_RXE);
	EXPECT_EQ(CMD_RTS | CMD_DTR | CMD_RXE, u.command());
	EXPECT_EQ(MODE_ASYNC_X16_8N1, u.mode_byte());
	EXPECT_EQ(0, m_rts);
	EXPECT_EQ(0, m_dtr);
	// another command, then internal reset: the next byte is a mode again
	u.write(1, CMD_IR);
	EXPECT_EQ(1, m_rts);
	u.write(1, 0x4f);
	EXPECT_EQ(0x4f, u.mode_byte());
	EXPECT_EQ(0x85, u.read(1));   // DSR reads 1 from construction
	// any offset but 0 is the control port
	u.write(7, CMD_RXE);
	EXPECT_EQ(CMD_RXE, u.command());
}

TEST_F(I8251Test, AsyncReceiveSamplesMidBitAndRaisesRxRdy)
{
	i8251_device &u = async_uart(CMD_RXE);
	for (int e = 0; e < 5; ++e)
		rxc_edge();   // idle line
	receive_frame(0xa5);
	EXPECT_EQ(1, m_rxrdy);
	EXPECT_EQ(ST_RXRDY, u.read(1) & (ST_RXRDY | ST_PE | ST_OE | ST_FE));
	EXPECT_EQ(0xa5, u.read(0));
	EXPECT_EQ(0, m_rxrdy);
	EXPECT_EQ(0, u.read(1) & ST_RXRDY);

	receive_frame(0x3c);
	EXPECT_EQ(0x3c, u.read(0));
}

TEST_F(I8251Test, OverrunAndFramingErrorsUntilErrorReset)
{
	i8251_device &u = async_uart(CMD_RXE);
	receive_frame(0x11);
	receive_frame(0x22);
	EXPECT_EQ(ST_OE | ST_RXRDY, u.read(1) & (ST_OE | ST_RXRDY | ST_FE));
	EXPECT_EQ(0x22, u.read(0));

	receive_frame(0x33, 0);   // stop bit 0
	EXPECT_EQ(ST_FE, u.read(1) & ST_FE);

	u.write(1, CMD_RXE | CMD_ER);
	EXPECT_EQ(0, u.read(1) & (ST_PE | ST_OE | ST_FE));
}

TEST_F(I8251Test, ReceiverIgnoresTheLineWithoutRxE)
{
	i8251_device &u = async_uart(0);
	receive_frame(0x5a, 1, false);
	EXPECT_EQ(0, u.read(1) & ST_RXRDY);
	EXPECT_EQ(0, m_rxrdy);
}

TEST_F(I8251Test, DebuggerReadKeepsRxRdy)
{
	i8251_device &u = async_uart(CMD_RXE);
	receive_frame(0x42);
	{
		auto const quiet = m_machine->disable_side_effects();
		EXPECT_EQ(0x42, u.read(0));
	}
	EXPECT_EQ(ST_RXRDY, u.read(1) & ST_RXRDY);
	EXPECT_EQ(1, m_rxrdy);
}

TEST_F(I8251Test, TransmitStartsAtOnceWithCtsLowAndShiftsOnTxc)
{
	i8251_device &u = async_uart(CMD_TXEN | CMD_RTS);
	u.write_cts(0);
	EXPECT_EQ(1, m_txrdy);
	m_txd.clear();
	u.write(0, 0x96);
	// the idle transmitter takes the byte at once
	EXPECT_EQ(ST_TXRDY, u.read(1) & (ST_TXRDY | ST_TXEMPTY));
	EXPECT_EQ(0, m_txempty);

	// the line changes every 16 falling TxC edges: start bit, 8 data bits
	// from bit 0, one stop bit
	m_txd.clear();
	std::vector<int> bits;
	for (int bit = 0; bit < 10; ++bit)
	{
		for (int e = 0; e < 16; ++e)
			txc_edge();
		ASSERT_EQ(std::size_t(bit + 1), m_txd.size());
		bits.push_back(m_txd.back());
	}
	EXPECT_EQ((std::vector<int>{ 0, 0, 1, 1, 0, 1, 0, 0, 1, 1 }), bits);

	// the serial layer holds the stop level one more bit; then the register
	// is empty, and with nothing waiting TxEMPTY rises
	for (int e = 0; e < 16; ++e)
		txc_edge();
	EXPECT_EQ(1, m_txd.back());
	EXPECT_EQ(0, m_txempty);
	for (int e = 0; e < 16; ++e)
		txc_edge();
	EXPECT_EQ(ST_TXRDY | ST_TXEMPTY, u.read(1) & (ST_TXRDY | ST_TXEMPTY));
	EXPECT_EQ(1, m_txempty);
}

// Characters written back to back, each as soon as TxRDY says the one
// before has moved into the transmitter: a frame of mode 0x4E is a start
// bit, 8 data bits and the stop level for two bits, and the next
// character's start bit follows on the tick that empties the register, 11
// bit times (176 falling TxC edges) after the one before.  0xFF leaves one
// falling edge of the line per character, at its start bit.
TEST_F(I8251Test, CharactersWrittenBackToBackStartElevenBitTimesApart)
{
	i8251_device &u = async_uart(CMD_TXEN | CMD_RTS);
	u.write_cts(0);
	m_txd.clear();
	int written = 0;
	u.write(0, 0xff);
	++written;
	int level = 1;
	std::vector<int> falls, rises;
	for (int edge = 1; edge <= 5 * 176; ++edge)
	{
		if ((written < 4) && (u.read(1) & ST_TXRDY))
		{
			u.write(0, 0xff);
			++written;
		}
		txc_edge();
		if (!m_txd.empty() && (m_txd.back() != level))
		{
			level = m_txd.back();
			(level ? rises : falls).push_back(edge);
		}
	}
	// the first character went into the idle transmitter at once and sends
	// its start bit on the first tick
	ASSERT_EQ(4u, falls.size());
	EXPECT_EQ((std::vector<int>{ 16, 16 + 176, 16 + 2 * 176, 16 + 3 * 176 }), falls);
	ASSERT_EQ(4u, rises.size());
	for (std::size_t i = 0; i < rises.size(); ++i)
		EXPECT_EQ(16, rises[i] - falls[i]) << "start bit " << i;
	EXPECT_EQ(ST_TXRDY | ST_TXEMPTY, u.read(1) & (ST_TXRDY | ST_TXEMPTY));
}

TEST_F(I8251Test, CtsHighHoldsAWrittenByte)
{
	i8251_device &u = async_uart(CMD_TXEN);
	u.write(0, 0x55);
	EXPECT_EQ(ST_TXEMPTY, u.read(1) & (ST_TXRDY | ST_TXEMPTY));
	EXPECT_EQ(0, m_txrdy);
	u.write_cts(0);
	EXPECT_EQ(ST_TXRDY, u.read(1) & (ST_TXRDY | ST_TXEMPTY));
	EXPECT_EQ(1, m_txrdy);
	EXPECT_EQ(0, m_txempty);
}

TEST_F(I8251Test, BreakDrivesTxdLow)
{
	i8251_device &u = async_uart(CMD_TXEN);
	m_txd.clear();
	u.write(1, CMD_TXEN | CMD_SBRK);
	ASSERT_FALSE(m_txd.empty());
	EXPECT_EQ(0, m_txd.back());
	u.write(1, CMD_TXEN);
	EXPECT_EQ(1, m_txd.back());
}

TEST_F(I8251Test, SyncHuntFindsTheSyncCharacter)
{
	i8251_device &u = build_uart();
	// synchronous, 8 bits, no parity, internal SYNDET, one sync character
	u.write(1, 0x8c);
	u.write(1, 0x16);
	u.write(1, CMD_RXE | CMD_EH);
	EXPECT_EQ(0, m_syndet);

	// noise, then 0x16 from bit 0
	std::vector<int> line{ 1, 1, 0, 1 };
	for (int bit = 0; bit < 8; ++bit)
		line.push_back((0x16 >> bit) & 1);
	for (std::size_t i = 0; i < line.size(); ++i)
	{
		u.write_rxd(line[i]);
		rxc_edge();
		if (i + 1 < line.size())
		{
			EXPECT_EQ(0, u.status() & ST_SYNDET) << i;
		}
	}
	EXPECT_EQ(1, m_syndet);
	EXPECT_EQ(ST_SYNDET, u.status() & ST_SYNDET);
	EXPECT_EQ(0, u.status() & ST_RXRDY);   // the sync character is not data

	// the next 8 bits are a character
	for (int bit = 0; bit < 8; ++bit)
	{
		u.write_rxd((0xc3 >> bit) & 1);
		rxc_edge();
	}
	EXPECT_EQ(1, m_rxrdy);
	EXPECT_EQ(ST_SYNDET | ST_RXRDY, u.read(1) & (ST_SYNDET | ST_RXRDY));
	// reading the status drops SYNDET
	EXPECT_EQ(0, m_syndet);
	EXPECT_EQ(0xc3, u.read(0));
}

TEST_F(I8251Test, V5xPortLayout)
{
	i8251_device &u = build_uart(V5X_SCU);
	EXPECT_EQ(0x03, u.read(3));
	EXPECT_EQ(0x00, u.read(2));
	EXPECT_EQ(0x85, u.read(1));
	// offset 2 is the mode byte whatever the control port expects
	u.write(1, MODE_ASYNC_X16_8N1);
	u.write(1, CMD_RXE);
	u.write(2, 0x4f);
	EXPECT_EQ(0x4f, u.mode_byte());
	EXPECT_EQ(CMD_RXE, u.command());
	u.write(3, 0x01);
	EXPECT_EQ(0x01, u.read(3));
	u.write(5, 0xff);   // nothing there
	EXPECT_EQ(0, u.read(5));
}

TEST_F(I8251Test, StateLoadRefusesBadCounts)
{
	i8251_device &u = async_uart(CMD_RXE);
	std::vector<u8> state = save_state();
	EXPECT_EQ(state_result::ok, load_state(state));

	// corrupt the character length inside the saved image
	save_state_item const *item = find_item("Intel 8251 USART/:uart/0/m_data_bits_count");
	ASSERT_NE(nullptr, item);
	u8 *const live = static_cast<u8 *>(item->base);
	u8 const good = *live;
	*live = 40;
	std::vector<u8> const bad = save_state();
	*live = good;
	EXPECT_NE(state_result::ok, load_state(bad));
	EXPECT_EQ(8, 5 + ((u.mode_byte() >> 2) & 3));
	EXPECT_EQ(good, *live);
}

} // anonymous namespace
