// The RS-232 port and its stream cards: idle levels of an empty port, card
// lines passing through, the null modem between a host UART and a loopback
// TCP peer at 9,600 and 111,900 baud, XON/XOFF, a peer that closes or stops
// reading, and the serial-settings tables.

#include "bus/rs232/null_modem.h"
#include "bus/rs232/rs232.h"
#include "bus/rs232/serial_settings.h"
#include "imagedev/bitbngr.h"
#include "input/ioport.h"

#include "devices/bus/loopback_peer.h"
#include "devices/bus/rs232/rs232_port_fixture.h"

#include "device/diserial.h"
#include "media/romentry.h"
#include "runtime/machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using rs232_test::host_uart_device;

// a card that drives its lines on request
class line_card_device : public device_t, public device_rs232_port_interface
{
public:
	line_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	void receive_txd(int state) override { txd.push_back(state); }
	using device_rs232_port_interface::output_cts;
	std::vector<int> txd;

protected:
	void on_start() override { }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(LINE_CARD, line_card_device, "line_card", "Line card")

namespace {

line_card_device::line_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, LINE_CARD, tag, owner, clock)
	, device_rs232_port_interface(mconfig, *this)
{
}

void test_cards(device_slot_interface &slot)
{
	rs232_port_options(slot);
	slot.add_card_option("lines", LINE_CARD);
}

// the HCCA settings: 111,900 baud both ways
input_device_default const hcca_defaults[] = {
	{ "RS232_RXBAUD", 0xff, 0x16 },
	{ "RS232_TXBAUD", 0xff, 0x16 },
	{ "RS232_DATABITS", 0xff, 0x03 },
	{ "RS232_PARITY", 0xff, 0x00 },
	{ "RS232_STOPBITS", 0xff, 0x01 },
	{ "FLOW_CONTROL", 0x07, 0x00 },
	{ nullptr, 0, 0 } };

class Rs232Port : public rs232_test::port_fixture
{
protected:
	void build(char const *card, bool hcca_rates = false)
	{
		build_port(test_cards, card, [hcca_rates] (rs232_port_device &port) {
			if (hcca_rates)
				port.card_option("null_modem").input_device_defaults(hcca_defaults);
		});
	}

	void start_all()
	{
		port_fixture::start_all();
		host->set_rate(m_baud);
	}

	// a setting of the null modem as the user would change it
	void port_value(char const *tag, ioport_value value) { set_setting(std::string("port:null_modem:").append(tag), value); }

	bitbanger_device &stream() { return sub<bitbanger_device>("port:null_modem:stream"); }
	null_modem_device &modem() { return sub<null_modem_device>("port:null_modem"); }

	// sends from the peer and gives the host's loopback a moment to deliver,
	// so that the card's next poll finds the bytes
	void send_delivered(std::string const &bytes)
	{
		peer.send(bytes);
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}

	// runs until the host has received the count of bytes or the time is up
	void run_until_received(std::size_t count, attotime const &limit)
	{
		attotime const end = now() + limit;
		while (host->received.size() < count && now() < end)
			run_for(attotime::from_usec(200));
	}

	u32 m_baud = 9600;
	bustest::loopback_peer peer;
};

TEST_F(Rs232Port, EmptyPortIgnoresTheHostAndShowsIdleLevels)
{
	build(nullptr);
	start_all();
	port().write_txd(0);
	port().write_rts(0);
	std::vector<std::pair<std::string, int>> const expected = {
		{ "rxd", 1 }, { "dcd", 1 }, { "dsr", 1 }, { "ri", 1 }, { "si", 1 }, { "cts", 1 } };
	EXPECT_EQ(expected, levels());
	EXPECT_EQ(0, port().rxc_r());
	EXPECT_EQ(0, port().txc_r());
}

TEST_F(Rs232Port, CardLinesReachTheHostEveryTime)
{
	build("lines");
	start_all();
	auto &card = dynamic_cast<line_card_device &>(*port().card());
	changes.clear();
	card.output_cts(0);
	card.output_cts(0);
	EXPECT_EQ((std::vector<std::pair<std::string, int>>{ { "cts", 0 }, { "cts", 0 } }), levels());
	port().write_txd(0);
	port().write_txd(1);
	EXPECT_EQ((std::vector<int>{ 0, 1 }), card.txd);
	// a reset re-sends the stored levels
	changes.clear();
	m_machine->root_device().reset_with_children();
	EXPECT_EQ((std::pair<std::string, int>{ "cts", 0 }), levels()[5]);
}

TEST_F(Rs232Port, NullModemCarriesBothWaysAt9600)
{
	build("null_modem");
	start_all();
	// the card asserts carrier, data set ready and clear to send at reset
	EXPECT_EQ(0, port().dcd_r());
	EXPECT_EQ(0, port().dsr_r());
	EXPECT_EQ(0, port().cts_r());

	ASSERT_FALSE(stream().load(peer.path()));
	ASSERT_TRUE(peer.accept());
	peer.send("Hi!");
	run_until_received(3, attotime::from_msec(50));
	EXPECT_EQ("Hi!", host->received);
	// three frames back to back: start bits 10 bit times apart
	ASSERT_GE(host->edges.size(), 2u);
	double const bit = 1.0 / 9600;
	// 'H' 0x48: start 0, data 0 0 0 1 0 0 1 0, stop 1: the first rise is 4 bits in
	EXPECT_NEAR(4 * bit, (host->edges[1] - host->edges[0]).as_double(), bit / 100);

	host->send("ok");
	run_for(attotime::from_msec(5));
	EXPECT_EQ("ok", peer.receive());
}

TEST_F(Rs232Port, HccaDefaultsRunAt111900Baud)
{
	m_baud = 111900;
	build("null_modem", true);
	start_all();
	EXPECT_EQ(attotime(0, ATTOSECONDS_PER_SECOND / 111900) / 2, modem().transmit_rate());
	ASSERT_FALSE(stream().load(peer.path()));
	ASSERT_TRUE(peer.accept());
	std::string block;
	for (int i = 0; i < 200; i++)
		block.push_back(char(i * 7));
	peer.send(block);
	run_until_received(block.size(), attotime::from_msec(100));
	EXPECT_EQ(block, host->received);
	// back to back, each frame holds the line high one bit past its stop
	// bit (11 bit times a frame): 200 frames span just under 2,200 bits
	double const span = (host->edges.back() - host->edges.front()).as_double();
	EXPECT_LT(span, 2200.0 / 111900);
	EXPECT_GT(span, 2189.0 / 111900);
}

TEST_F(Rs232Port, NullModemSettingsChangedWhileRunningApplyAtOnce)
{
	build("null_modem");
	start_all();
	EXPECT_EQ(attotime(0, ATTOSECONDS_PER_SECOND / 9600) / 2, modem().transmit_rate());

	// as the settings menu changes them: through the fields' user settings
	for (char const *tag : { "RS232_TXBAUD", "RS232_RXBAUD" })
	{
		ioport_field &field = *port(std::string("port:null_modem:") + tag).fields().front();
		ioport_field_user_settings settings;
		field.get_user_settings(settings);
		settings.value = 4;   // 1,200 baud
		field.set_user_settings(settings);
	}
	// the ports take the new values at the next frame
	m_machine->ioport().frame_update();
	EXPECT_EQ(attotime(0, ATTOSECONDS_PER_SECOND / 1200) / 2, modem().transmit_rate());

	// and bytes pass at the new rate
	host->set_rate(1200);
	ASSERT_FALSE(stream().load(peer.path()));
	ASSERT_TRUE(peer.accept());
	peer.send("ok");
	run_until_received(2, attotime::from_msec(100));
	EXPECT_EQ("ok", host->received);
}

TEST_F(Rs232Port, XonXoffHoldsAndResumesWithoutPassingTheControlBytes)
{
	build("null_modem");
	start_all();
	port_value("FLOW_CONTROL", 4);
	ASSERT_FALSE(stream().load(peer.path()));
	ASSERT_TRUE(peer.accept());

	host->send("\x13");
	run_for(attotime::from_msec(2));
	peer.send("abcdef");
	run_for(attotime::from_msec(20));
	EXPECT_EQ("", host->received);

	host->send("\x11x");
	run_until_received(6, attotime::from_msec(30));
	EXPECT_EQ("abcdef", host->received);
	run_for(attotime::from_msec(3));
	EXPECT_EQ("x", peer.receive());

	// with flow control off the same bytes are data
	port_value("FLOW_CONTROL", 0);
	host->send("\x13\x11");
	run_for(attotime::from_msec(5));
	EXPECT_EQ("\x13\x11", peer.receive());
}

TEST_F(Rs232Port, AQuietStreamIsPolledLessOftenOnTheBitGrid)
{
	build("null_modem");
	start_all();
	ASSERT_FALSE(stream().load(peer.path()));
	ASSERT_TRUE(peer.accept());
	double const bit = 1.0 / 9600;

	// 'a' 0x61 on the line: start 0, data 1 0 0 0 0 1 1 0, stop 1: six edges
	peer.send("a");
	run_until_received(1, attotime::from_msec(20));
	ASSERT_EQ(6u, host->edges.size());
	attotime const first = host->edges[0];

	// a second of quiet: the card polls at most 1/64 s apart, on the grid of
	// whole bit times from the last frame; a byte found starts on the
	// transmit clock's next bit, one bit time after the poll
	run_for(attotime::from_seconds(1));
	attotime const sent = now();
	send_delivered("b");
	run_until_received(2, attotime::from_msec(40));
	ASSERT_EQ("ab", host->received);
	attotime const second = host->edges[6];
	double const bits = (second - first).as_double() / bit;
	EXPECT_NEAR(std::round(bits), bits, 1e-6);
	EXPECT_LE((second - sent).as_double(), 1.0 / 64 + 2 * bit);

	// half a millisecond after a byte the card still polls every character
	// time (ten bits): the next poll within ten bits, the start bit one bit
	// later
	run_for(attotime::from_usec(500));
	attotime const replied = now();
	send_delivered("c");
	run_until_received(3, attotime::from_msec(20));
	ASSERT_EQ("abc", host->received);
	attotime const third = host->edges[12];
	EXPECT_LE((third - replied).as_double(), 11 * bit * 1.001);
	double const bits3 = (third - first).as_double() / bit;
	EXPECT_NEAR(std::round(bits3), bits3, 1e-6);
}

// While the board sends without a pause, the card looks for the host's
// reply only as often as on a quiet line, but the host is still heard
// within 1/64 s; what the board sends reaches the host whole and in order,
// a host write for many bytes.
TEST_F(Rs232Port, ABoardSendingWithoutAPauseStillHearsTheHostAndIsHeardWhole)
{
	m_baud = 111900;
	build("null_modem", true);
	start_all();
	ASSERT_FALSE(stream().load(peer.path()));
	ASSERT_TRUE(peer.accept());
	double const bit = 1.0 / 111900;

	// 3,000 bytes back to back take 268 ms
	std::string sent;
	for (int i = 0; i < 3000; ++i)
		sent.push_back(char(i * 7 + (i >> 8)));
	host->send(sent);
	run_for(attotime::from_msec(50));
	attotime const asked = now();
	send_delivered("r");
	run_until_received(1, attotime::from_msec(40));
	ASSERT_EQ("r", host->received);
	// the poll within 1/64 s, the start bit on the transmit clock's next bit
	EXPECT_LE((host->edges[0] - asked).as_double(), 1.0 / 64 + 2 * bit);

	std::string heard;
	for (int i = 0; i < 40 && heard.size() < sent.size(); ++i)
	{
		run_for(attotime::from_msec(10));
		heard += peer.receive();
	}
	EXPECT_EQ(sent, heard);
}

TEST_F(Rs232Port, WithoutAStreamTheCardNeverSends)
{
	build("null_modem");
	start_all();
	host->send("lost");
	run_for(attotime::from_msec(10));
	EXPECT_EQ("", host->received);
	EXPECT_EQ(1, port().rxd_r());
}

TEST_F(Rs232Port, PeerThatClosesOrStopsReadingIsSurvived)
{
	m_baud = 111900;
	build("null_modem", true);
	start_all();
	ASSERT_FALSE(stream().load(peer.path()));
	ASSERT_TRUE(peer.accept());
	peer.shrink_buffers();

	// a peer that stops reading for 20 s while the host sends without a
	// pause (over 200 KB): the host's buffers fill and the rest is dropped,
	// never waited for
	devtest::output_capture output;
	std::string const chunk(1000, 'z');
	for (int i = 0; i < 200; i++)
	{
		host->send(chunk);
		run_for(attotime::from_msec(100));
	}
	EXPECT_GT(peer.receive().size(), 0u);

	// then it goes away mid-stream
	peer.send("par");
	peer.close_peer();
	run_until_received(3, attotime::from_msec(20));
	EXPECT_EQ("par", host->received);
	host->send("after close");
	run_for(attotime::from_msec(20));
	host->send("and again");
	run_for(attotime::from_msec(20));
	std::string const errors = output.text(OSD_OUTPUT_CHANNEL_ERROR);
	std::size_t lines = 0;
	for (char c : errors)
		lines += (c == '\n');
	EXPECT_LE(lines, 1u) << errors;
}

TEST(SerialSettings, TablesAndValuesPastThem)
{
	struct row { ioport_value setting; u32 rate; };
	row const rates[] = { { 0, 110 }, { 7, 9600 }, { 13, 115200 }, { 14, 50 }, { 16, 134 }, { 22, 111900 }, { 23, 9600 }, { 0xff, 9600 } };
	for (row const &r : rates)
		EXPECT_EQ(r.rate, rs232_settings::baud_rate(r.setting)) << "setting " << r.setting;
	EXPECT_EQ(attotime(0, 143'000'143'000'143LL), attotime(0, ATTOSECONDS_PER_SECOND / 6993));
	EXPECT_EQ(attotime(0, 8'936'550'491'510LL), rs232_settings::bit_period(22));
	EXPECT_EQ(5, rs232_settings::data_bits(0));
	EXPECT_EQ(8, rs232_settings::data_bits(3));
	EXPECT_EQ(8, rs232_settings::data_bits(9));
	EXPECT_EQ(device_serial_interface::PARITY_SPACE, rs232_settings::parity(4));
	EXPECT_EQ(device_serial_interface::PARITY_NONE, rs232_settings::parity(5));
	EXPECT_EQ(device_serial_interface::STOP_BITS_2, rs232_settings::stop_bits(3));
	EXPECT_EQ(device_serial_interface::STOP_BITS_1, rs232_settings::stop_bits(200));
}

TEST(SerialSettings, QuietStreamsArePolledAfterASixteenthOfTheQuietInWholeBits)
{
	// bit periods: 9600 baud 104,166,666,666,666 as, 111,900 baud
	// 8,936,550,491,510 as, 50 baud 2e16 as
	struct row { ioport_value setting; attotime quiet; attoseconds_t wait; };
	row const rows[] = {
		// just after a byte: a character, ten bits
		{ 7, attotime::zero, 10 * 104'166'666'666'666LL },
		// 1.6 ms: a sixteenth is under ten bits
		{ 7, attotime::from_usec(1600), 10 * 104'166'666'666'666LL },
		// 100 ms at 111,900 baud: 6.25 ms is 699.38 bits, 699 whole ones
		{ 22, attotime::from_msec(100), 699 * 8'936'550'491'510LL },
		// 10 s at 9,600 baud: capped at 1/64 s, 150 bits
		{ 7, attotime::from_seconds(10), 150 * 104'166'666'666'666LL },
		// 50 baud: a character is longer than the cap and wins
		{ 14, attotime::from_seconds(1), 200'000'000'000'000'000LL } };
	for (row const &r : rows)
		EXPECT_EQ(attotime(0, r.wait), rs232_settings::idle_poll_period(r.setting, r.quiet)) << "setting " << r.setting << ", quiet " << r.quiet.as_double();
}

} // anonymous namespace
