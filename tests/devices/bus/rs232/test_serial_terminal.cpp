// The serial terminal and serial keyboard cards on an RS-232 port, with a
// host UART on the other side: frame timing at 9,600 baud, the 16-byte
// transmit queue and its overrun, control codes from the host, settings
// changed while running, and a held key at 50 baud.

#include "bus/rs232/keyboard.h"
#include "bus/rs232/rs232.h"
#include "bus/rs232/terminals/generic_keyboard.h"
#include "bus/rs232/terminals/terminal.h"

#include "devices/bus/rs232/rs232_host_uart.h"
#include "devices/machine/chip_test_system.h"
#include "emu/input/fake_input.h"

#include "device/diserial.h"
#include "input/inputcode.h"
#include "input/ioport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rs232_test::host_uart_device;

// 9,600 baud: the bit period in attoseconds
constexpr attoseconds_t BIT_9600 = 104'166'666'666'666;

// the keyboard at 50 baud
input_device_default const slow_keyboard[] = {
	{ "RS232_TXBAUD", 0xff, 14 },
	{ nullptr, 0, 0 } };

class SerialCards : public chip_test::fixture
{
protected:
	void build_with(char const *card, bool slow = false)
	{
		m_marker = nullptr;
		m_machine.reset();
		build_machine([this, card, slow] (machine_config &config, device_t &owner) {
			auto &port = add<rs232_port_device>(config, owner, "port", RS232_PORT);
			port.configure(rs232_port_options, card);
			if (slow)
				port.card_option("keyboard").input_device_defaults(slow_keyboard);
			port.rxd_handler().set([this] (int s) { if (host) host->rxd_w(s); }, "rxd");
			add<host_uart_device>(config, owner, "host", HOST_UART);
		}, chip_test::s_driver);
		m_machine->start_machine();
		host_input.attach(*m_machine);
		// the cards read their settings at reset, as after the
		// configuration's final pass
		m_machine->ioport().set_safe_to_read(true);
		host_input.frame();
		m_machine->soft_reset(0);
		host = &dev<host_uart_device>("host");
		host->port = &dev<rs232_port_device>("port");
	}

	generic_terminal_device &terminal() { return dev<generic_terminal_device>("port:terminal"); }
	serial_keyboard_device &keyboard() { return dev<serial_keyboard_device>("port:keyboard"); }

	// a setting as the configuration menu changes it: taken at the next frame
	void set_setting(std::string const &tag, ioport_value value)
	{
		input_test::set_user_setting(*m_machine, tag, value);
		host_input.frame();
	}

	void key(input_item_id id, bool down)
	{
		host_input.key(id, down);
		host_input.frame();
	}

	std::string row_text(u32 row, u32 length)
	{
		std::string text;
		for (u32 c = 0; c < length; ++c)
			text.push_back(char(terminal().char_at(c, row)));
		return text;
	}

	input_test::fake_host_input host_input;
	host_uart_device *host = nullptr;
};

TEST_F(SerialCards, TypedCharacterTakesTenBitsOnTheHostsRxd)
{
	build_with("terminal");
	run_for(attotime::from_msec(1));
	host->edges.clear();
	terminal().kbd_put('a');
	terminal().kbd_put('a');
	run_for(attotime::from_msec(5));
	EXPECT_EQ("aa", host->received);

	// 'a' 0x61: start 0, data 1 0 0 0 0 1 1 0 (LSB first), stop 1; the
	// queued frame follows one bit time after the first one's stop bit,
	// as the serial interface loads the next byte on the following clock
	int const offsets[] = { 0, 1, 2, 6, 8, 9, 11, 12, 13, 17, 19, 20 };
	ASSERT_EQ(std::size(offsets), host->edges.size());
	attotime const start = host->edges[0];
	for (size_t i = 0; i < std::size(offsets); ++i)
		EXPECT_EQ(attotime(0, BIT_9600 * offsets[i]), host->edges[i] - start) << "edge " << i;
}

TEST_F(SerialCards, SeventeenthWaitingCharacterIsDropped)
{
	build_with("terminal");
	// one in the shift register, sixteen waiting, the next one dropped
	std::string const typed = "ABCDEFGHIJKLMNOPQR";
	for (char c : typed)
		terminal().kbd_put(u8(c));
	EXPECT_NE(std::string::npos, m_log.find("FIFO overrun (byte = 0x52)"));
	EXPECT_EQ(std::string::npos, m_log.find("FIFO overrun (byte = 0x51)"));
	run_for(attotime::from_msec(30));
	EXPECT_EQ(typed.substr(0, 17), host->received);
}

TEST_F(SerialCards, HostBytesAreDrawnAndObeyed)
{
	build_with("terminal");
	host->send("junk\x0cHi");
	run_for(attotime::from_msec(10));
	EXPECT_EQ("Hi  ", row_text(0, 4));
	EXPECT_EQ(2, terminal().cursor_x());
	EXPECT_EQ(0, terminal().cursor_y());

	// the bell rings from the line too
	host->send("\x07");
	run_for(attotime::from_msec(2));
	EXPECT_TRUE(terminal().bell_timer().enabled());
}

TEST_F(SerialCards, ASettingChangeEmptiesTheQueue)
{
	build_with("terminal");
	for (char c : std::string("12345678"))
		terminal().kbd_put(u8(c));
	run_for(attotime::from_usec(500));
	set_setting("port:terminal:RS232_TXBAUD", 4);   // 1,200 baud
	auto &serial = dynamic_cast<device_buffered_serial_interface<16U> &>(terminal());
	EXPECT_TRUE(serial.transmit_queue_empty());
	EXPECT_EQ(attotime(0, ATTOSECONDS_PER_SECOND / 1200) / 2, serial.transmit_rate());
	run_for(attotime::from_msec(50));
	// at most the frame that was half out, and none of the queue
	EXPECT_LE(host->received.size(), 1u);

	// and typing goes on at the new rate
	host->set_format(1200, 8);
	host->received.clear();
	terminal().kbd_put('z');
	run_for(attotime::from_msec(20));
	EXPECT_EQ("z", host->received);
}

TEST_F(SerialCards, KeyboardTypesOnTheLine)
{
	build_with("keyboard");
	key(ITEM_ID_A, true);
	run_for(attotime::from_msec(10));
	key(ITEM_ID_A, false);
	key(ITEM_ID_LSHIFT, true);
	key(ITEM_ID_B, true);
	run_for(attotime::from_msec(10));
	EXPECT_EQ("aB", host->received);
	// the card holds the control lines asserted
	EXPECT_EQ(0, host->port->cts_r());
	EXPECT_EQ(0, host->port->dcd_r());
	EXPECT_EQ(0, host->port->dsr_r());
}

TEST_F(SerialCards, HeldKeyAt50BaudOverflowsTheQueue)
{
	build_with("keyboard", true);
	host->set_format(50, 8);
	key(ITEM_ID_A, true);
	// ten a second in, five a second out: sixteen waiting after about 3.2 s of repeats
	run_for(attotime::from_seconds(3));
	EXPECT_EQ(std::string::npos, m_log.find("FIFO overrun"));
	run_for(attotime::from_seconds(2));
	EXPECT_NE(std::string::npos, m_log.find("FIFO overrun (byte = 0x61)"));
	key(ITEM_ID_A, false);
}

TEST_F(SerialCards, ChangingDataBitsResetsTheKeyboard)
{
	build_with("keyboard");
	key(ITEM_ID_A, true);
	run_for(attotime::from_msec(100));
	ASSERT_EQ("a", host->received);

	// 7 data bits: the held key is reported again at its row's next scan,
	// long before a repeat would come
	host->set_format(9600, 7);
	attotime const changed = now();
	set_setting("port:keyboard:RS232_DATABITS", 2);
	EXPECT_EQ(7, keyboard().word_length());
	run_for(attotime::from_msec(20));
	ASSERT_EQ("aa", host->received);
	EXPECT_LT((host->received_at[1] - changed).as_double(), 0.005);
	// and the full delay follows
	run_for(attotime::from_msec(700));
	EXPECT_EQ("aa", host->received);
	key(ITEM_ID_A, false);
}

TEST_F(SerialCards, BytesFromTheHostReachNeitherScreenNorLineOfTheKeyboard)
{
	build_with("keyboard");
	host->send("hello");
	run_for(attotime::from_msec(10));
	EXPECT_EQ("", host->received);
}

} // anonymous namespace
