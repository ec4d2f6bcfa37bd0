// The high-level Sun keyboards through the Sun keyboard adaptor on an
// RS-232 port, with a host UART at 1200 baud 8N1 on the port's lines: the
// reset answer, the commands, the codes of keys held on the host keyboard,
// the beeper and the LEDs, and what each model answers.

#include "bus/rs232/rs232.h"
#include "bus/sunkbd/hlekbd.h"
#include "bus/sunkbd/sunkbd.h"
#include "sound/beep.h"

#include "emu/bare_root_device.h"
#include "devices/bus/bus_test_support.h"

#include "device/diserial.h"
#include "input/inputcode.h"
#include "input/ioport.h"
#include "media/romentry.h"
#include "runtime/machine.h"
#include "runtime/output.h"
#include "runtime/schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

attotime const BIT_1200 = attotime::from_frequency(1200);

// the host: a UART at the rate given whose TxD drives the port and whose
// RxD the port drives; it keeps every byte with the time it was complete
class sun_host_uart_device : public device_t, public device_serial_interface
{
public:
	sun_host_uart_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void send(std::vector<u8> const &bytes) { pending.insert(pending.end(), bytes.begin(), bytes.end()); pump(); }
	void rxd_w(int state) { set_receive_line(state); }
	void set_rate(attotime const &bit)
	{
		set_transmit_rate(bit);
		set_receive_rate(bit);
	}

	std::vector<u8> received;
	std::vector<attotime> times;
	std::vector<u8> pending;
	rs232_port_device *port = nullptr;

protected:
	void on_start() override { }
	void on_reset() override
	{
		configure_frame(1, 8, PARITY_NONE, STOP_BITS_1);
		set_rate(BIT_1200);
	}
	void transmit_bit_ready() override { port->write_txd(next_transmit_bit()); }
	void transmit_complete() override { pump(); }
	void receive_complete() override
	{
		extract_received_byte();
		received.push_back(get_received_byte());
		times.push_back(machine().scheduler().current_time());
	}

private:
	void pump()
	{
		if (!pending.empty() && is_transmit_register_empty())
		{
			u8 const b = pending.front();
			pending.erase(pending.begin());
			load_transmit_byte(b);
		}
	}
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(SUNKBD_TEST_ROOT, vorn_test::bare_root_device, "sunkbd_test_root", "Sun keyboard test root")
DEFINE_DEVICE_TYPE(SUN_HOST_UART, sun_host_uart_device, "sun_host_uart", "Host UART")

namespace {

sun_host_uart_device::sun_host_uart_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SUN_HOST_UART, tag, owner, clock)
	, device_serial_interface(mconfig, *this)
{
}

compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };

game_driver const sunkbd_test_system{
	SUNKBD_TEST_ROOT, "0", "2026", "VORN", &devtest::test_system_config, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "sunkbdtest" };

using bytes = std::vector<u8>;

class SunKeyboard : public bustest::machine_test
{
protected:
	// the adaptor on the port with the keyboard given (none: an empty
	// keyboard port); the machine started and reset
	void build(char const *keyboard)
	{
		option = keyboard ? keyboard : "";
		build_machine([this, keyboard] (machine_config &config, device_t &owner) {
			auto &port = devtest::add_device<rs232_port_device>(config, owner, "port", RS232_PORT, 0);
			port.configure(rs232_port_options, "sunkbd");
			port.card_option("sunkbd").card_configuration([keyboard] (device_t &adaptor) {
				adaptor.subdevice<sun_keyboard_port_device>("keyboard")->set_default_option(keyboard);
			});
			port.rxd_handler().set([this] (int s) { if (host) host->rxd_w(s); }, "rxd");
			devtest::add_device(config, owner, "host", SUN_HOST_UART, 0);
		}, sunkbd_test_system);
		host = m_machine->root_device().subdevice<sun_host_uart_device>("host");
		host->port = m_machine->root_device().subdevice<rs232_port_device>("port");
		// the whole machine start, for the LED outputs
		m_machine->start_machine();
		host_input.attach(*m_machine);
		m_machine->ioport().set_safe_to_read(true);
		host_input.frame();
		m_machine->soft_reset(0);
	}

	std::string kbd_tag() const { return "port:sunkbd:keyboard:" + option; }
	bus::sunkbd::hle_device_base &kbd() { return sub<bus::sunkbd::hle_device_base>(kbd_tag()); }
	rs232_port_device &rs232() { return *host->port; }

	// runs until the host has n bytes in all, or a second has gone
	bytes receive(size_t n)
	{
		attotime const end = now() + attotime::from_seconds(1);
		while (host->received.size() < n && now() < end)
			run_for(BIT_1200);
		return host->received;
	}
	// the bytes the host got from now on, within the time given
	bytes next(attotime const &within)
	{
		size_t const first = host->received.size();
		run_for(within);
		return bytes(host->received.begin() + first, host->received.end());
	}
	// the reset answer is taken, nothing more is queued
	void settle()
	{
		run_for(attotime::from_msec(100));
		host->received.clear();
		host->times.clear();
	}

	// host keys held or let go, taken at the next frame update
	void keys(std::initializer_list<input_item_id> ids, bool down)
	{
		for (input_item_id id : ids)
			host_input.key(id, down);
		host_input.frame();
	}
	// one key pressed, held and let go; the codes the host got for it
	bytes tap(input_item_id id)
	{
		size_t const first = host->received.size();
		keys({ id }, true);
		run_for(attotime::from_msec(50));
		keys({ id }, false);
		run_for(attotime::from_msec(100));
		return bytes(host->received.begin() + first, host->received.end());
	}

	void set_dip(ioport_value value)
	{
		ioport_port &dip = port(kbd_tag() + ":DIP");
		for (auto const &field : dip.fields())
		{
			ioport_field_user_settings settings;
			field->get_user_settings(settings);
			settings.value = value & field->mask();
			field->set_user_settings(settings);
		}
		host_input.frame();
	}

	int led(int n) { return m_machine->output().value_by_name("led" + std::to_string(n)); }

	sun_host_uart_device *host = nullptr;
	std::string option;
};

//**************************************************************************
//  RESET AND COMMANDS
//**************************************************************************

struct model_case
{
	char const *option;
	u8 ident;
	u8 layout;       // the layout byte with the default switches
};

model_case const models[] = {
	{ "type3hle", 0x03, 0x00 },
	{ "type4hle", 0x04, 0x00 },
	{ "type5hle", 0x04, 0x21 },
	{ "type5gbhle", 0x04, 0x2e },
	{ "type5jphle", 0x04, 0x31 },
	{ "type5sehle", 0x04, 0x2b },
};

TEST_F(SunKeyboard, ResetAnswersWithIdentificationAndIdleOneFrameApart)
{
	for (model_case const &m : models)
	{
		SCOPED_TRACE(m.option);
		build(m.option);
		EXPECT_EQ((bytes{ 0xff, m.ident, 0x7f }), receive(3));
		ASSERT_EQ(3u, host->times.size());
		// back to back: a frame is ten bits of 1/1200 s, 8.333 ms; the
		// serial interface holds the line high one more bit before the
		// next start bit
		for (int i = 1; i < 3; ++i)
		{
			EXPECT_GE(host->times[i] - host->times[i - 1], BIT_1200 * 10) << i;
			EXPECT_LE(host->times[i] - host->times[i - 1], attotime::from_usec(9170)) << i;
		}
		EXPECT_EQ(bytes{}, next(attotime::from_msec(50)));

		// the reset command answers the same
		host->send({ 0x01 });
		EXPECT_EQ((bytes{ 0xff, m.ident, 0x7f }), next(attotime::from_msec(60)));

		// the layout command with the default switches
		host->send({ 0x0f });
		EXPECT_EQ((bytes{ 0xfe, m.layout }), next(attotime::from_msec(40)));
	}
}

TEST_F(SunKeyboard, ResetWithAKeyHeldSendsItsMakeCodeInsteadOfIdle)
{
	build("type4hle");
	settle();
	keys({ ITEM_ID_A }, true);
	EXPECT_EQ(bytes{ 0x4d }, next(attotime::from_msec(30)));
	host->send({ 0x01 });
	// A is 0x4D; the idle code waits for its release
	EXPECT_EQ((bytes{ 0xff, 0x04, 0x4d }), next(attotime::from_msec(80)));
	keys({ ITEM_ID_A }, false);
	EXPECT_EQ((bytes{ 0xcd, 0x7f }), next(attotime::from_msec(50)));
}

TEST_F(SunKeyboard, LedByteSetsTheFiveLeds)
{
	build("type5hle");
	settle();
	host->send({ 0x0e, 0x01 });
	run_for(attotime::from_msec(30));
	EXPECT_EQ(1, led(0));
	for (int n = 1; n < 5; ++n)
		EXPECT_EQ(0, led(n)) << n;

	// bits 5 to 7 light nothing more
	host->send({ 0x0e, 0xff });
	run_for(attotime::from_msec(30));
	for (int n = 0; n < 5; ++n)
		EXPECT_EQ(1, led(n)) << n;

	// after 0x0E any byte is the LED byte, even a command; then commands again
	host->send({ 0x0e, 0x0f, 0x0f });
	EXPECT_EQ((bytes{ 0xfe, 0x21 }), next(attotime::from_msec(60)));
	EXPECT_EQ(1, led(3));
	EXPECT_EQ(0, led(4));
	EXPECT_EQ(bytes{}, next(attotime::from_msec(20)));

	// a reset puts the LEDs out
	host->send({ 0x01 });
	run_for(attotime::from_msec(20));
	for (int n = 0; n < 5; ++n)
		EXPECT_EQ(0, led(n)) << n;
}

TEST_F(SunKeyboard, UnknownCommandIsLoggedAndChangesNothing)
{
	build("type4hle");
	settle();
	m_log.clear();
	host->send({ 0x04, 0x02 });
	run_for(attotime::from_msec(30));
	EXPECT_NE(std::string::npos, m_log.find("Unknown command: 0x04")) << m_log;
	EXPECT_EQ(bytes{}, host->received);
	// the byte after it is a command again
	EXPECT_EQ(0x01, kbd().beeper_state());
}

TEST_F(SunKeyboard, LayoutAnswersTheSwitchesAsTheyStandWithoutASetting)
{
	build("type4hle");
	settle();
	// 61 has no setting; bit 7 is "Identify as" and is not answered
	set_dip(0x80 | 61);
	host->send({ 0x0f });
	EXPECT_EQ((bytes{ 0xfe, 61 }), next(attotime::from_msec(40)));
	// identifying as a type 3 takes effect at the next reset
	host->send({ 0x01 });
	EXPECT_EQ((bytes{ 0xff, 0x03, 0x7f }), next(attotime::from_msec(60)));
}

//**************************************************************************
//  KEYS
//**************************************************************************

TEST_F(SunKeyboard, TwoKeysGiveMakesBreaksAndOneIdleCode)
{
	build("type4hle");
	settle();
	keys({ ITEM_ID_A }, true);
	run_for(attotime::from_msec(20));
	keys({ ITEM_ID_B }, true);
	run_for(attotime::from_msec(20));
	keys({ ITEM_ID_A }, false);
	run_for(attotime::from_msec(20));
	keys({ ITEM_ID_B }, false);
	run_for(attotime::from_msec(50));
	// A is 0x4D, B 0x68
	EXPECT_EQ((bytes{ 0x4d, 0x68, 0xcd, 0xe8, 0x7f }), host->received);
	EXPECT_EQ(0, kbd().make_count());
}

TEST_F(SunKeyboard, KeysBeyondTheQueueArriveInScanOrderAndTheIdleCodeIsKept)
{
	build("type4hle");
	settle();
	// twenty letters at once: more codes than the queue and the shift
	// register hold
	std::initializer_list<input_item_id> const held = {
		ITEM_ID_Q, ITEM_ID_W, ITEM_ID_E, ITEM_ID_R, ITEM_ID_T, ITEM_ID_Y, ITEM_ID_U, ITEM_ID_I, ITEM_ID_O, ITEM_ID_P,
		ITEM_ID_A, ITEM_ID_S, ITEM_ID_D, ITEM_ID_F, ITEM_ID_G, ITEM_ID_H, ITEM_ID_J, ITEM_ID_K, ITEM_ID_Z, ITEM_ID_X };
	// Seventeen codes fill the shift register and the queue at 0x53, in
	// row 5; scanning stops there and goes on with row 6 when a byte has
	// gone, one code each time: 0x64, then 0x54 when row 5 comes round
	// again, then 0x65.
	bytes const makes = { 0x36, 0x37, 0x38, 0x39, 0x3a, 0x3b, 0x3c, 0x3d, 0x3e, 0x3f,
			0x4d, 0x4e, 0x4f, 0x50, 0x51, 0x52, 0x53, 0x64, 0x54, 0x65 };
	m_log.clear();
	keys(held, true);
	EXPECT_EQ(makes, next(attotime::from_msec(300)));

	// all released at once, found in the same order: the last break code
	// fills the queue again and the idle code still follows it
	keys(held, false);
	bytes expected;
	for (u8 code : makes)
		expected.push_back(code | 0x80);
	expected.push_back(0x7f);
	EXPECT_EQ(expected, next(attotime::from_msec(300)));
	EXPECT_EQ(std::string::npos, m_log.find("overrun")) << m_log;
}

TEST_F(SunKeyboard, LayoutReplyWaitsForRoomBehindAFullQueue)
{
	build("type5hle");
	settle();
	std::initializer_list<input_item_id> const held = {
		ITEM_ID_Q, ITEM_ID_W, ITEM_ID_E, ITEM_ID_R, ITEM_ID_T, ITEM_ID_Y, ITEM_ID_U, ITEM_ID_I, ITEM_ID_O, ITEM_ID_P,
		ITEM_ID_A, ITEM_ID_S, ITEM_ID_D, ITEM_ID_F, ITEM_ID_G, ITEM_ID_H, ITEM_ID_J, ITEM_ID_K, ITEM_ID_Z, ITEM_ID_X };
	keys(held, true);
	// the layout command lands while the queue is full
	host->send({ 0x0f });
	bytes const got = next(attotime::from_msec(400));
	ASSERT_EQ(22u, got.size());
	// the reply stays in one piece, and every make code comes
	size_t const at = std::find(got.begin(), got.end(), 0xfe) - got.begin();
	ASSERT_LT(at + 1, got.size());
	EXPECT_EQ(0x21, got[at + 1]);
}

TEST_F(SunKeyboard, ClickSoundsFiveMillisecondsOnKeyDownOnly)
{
	build("type4hle");
	settle();
	EXPECT_EQ(2083u, m_machine->root_device().subdevice<beep_device>(kbd_tag() + ":beeper")->clock());
	host->send({ 0x0a });
	run_for(attotime::from_msec(10));
	EXPECT_TRUE(kbd().keyclick());

	keys({ ITEM_ID_A }, true);
	// the press is seen at the row's scan, within one full scan
	attotime const end = now() + attotime::from_msec(10);
	while (!kbd().beeper_state() && now() < end)
		run_for(attotime::from_usec(100));
	ASSERT_EQ(0x02, kbd().beeper_state());
	attotime const on = now();
	while (kbd().beeper_state() && now() < on + attotime::from_msec(10))
		run_for(attotime::from_usec(100));
	EXPECT_GE(now() - on, attotime::from_usec(4900));
	EXPECT_LE(now() - on, attotime::from_usec(5100));

	keys({ ITEM_ID_A }, false);
	for (int i = 0; i < 100; ++i)
	{
		run_for(attotime::from_usec(100));
		ASSERT_EQ(0, kbd().beeper_state()) << i;
	}
}

TEST_F(SunKeyboard, BellAndClickShareTheBeeper)
{
	build("type4hle");
	settle();
	host->send({ 0x0a, 0x02 });
	run_for(attotime::from_msec(30));
	EXPECT_EQ(0x01, kbd().beeper_state());
	// the click ends, the bell goes on
	keys({ ITEM_ID_A }, true);
	run_for(attotime::from_msec(30));
	EXPECT_EQ(0x01, kbd().beeper_state());

	// bell off while a click sounds: the beeper stays on until the click ends
	keys({ ITEM_ID_A }, false);
	run_for(attotime::from_msec(30));
	keys({ ITEM_ID_B }, true);
	host->send({ 0x03 });
	attotime const end = now() + attotime::from_msec(20);
	while (!(kbd().beeper_state() & 0x02) && now() < end)
		run_for(attotime::from_usec(50));
	// click off silences it at once
	host->send({ 0x0b });
	run_for(attotime::from_msec(40));
	EXPECT_EQ(0, kbd().beeper_state());
	EXPECT_FALSE(kbd().keyclick());
}

//**************************************************************************
//  MODELS
//**************************************************************************

TEST_F(SunKeyboard, ModelsPlaceTheirKeys)
{
	struct key_case
	{
		char const *option;
		input_item_id key;
		bytes codes;
	};
	key_case const cases[] = {
		{ "type3hle", ITEM_ID_F1, { 0x05, 0x85, 0x7f } },
		{ "type4hle", ITEM_ID_F1, { 0x05, 0x85, 0x7f } },
		{ "type5hle", ITEM_ID_F1, { 0x05, 0x85, 0x7f } },
		{ "type5gbhle", ITEM_ID_F1, { 0x05, 0x85, 0x7f } },
		{ "type5jphle", ITEM_ID_F1, { 0x05, 0x85, 0x7f } },
		{ "type5sehle", ITEM_ID_F1, { 0x05, 0x85, 0x7f } },
		// Alt Graph, or Kana on the Japan model; the type 3 has no key there
		{ "type3hle", ITEM_ID_RALT, { } },
		{ "type4hle", ITEM_ID_RALT, { 0x0d, 0x8d, 0x7f } },
		{ "type5hle", ITEM_ID_RALT, { 0x0d, 0x8d, 0x7f } },
		{ "type5jphle", ITEM_ID_RALT, { 0x0d, 0x8d, 0x7f } },
		// "KP =" on the type 4, "Insert" on the type 5
		{ "type4hle", ITEM_ID_INSERT, { 0x2d, 0xad, 0x7f } },
		{ "type5hle", ITEM_ID_INSERT, { 0x2c, 0xac, 0x7f } },
		{ "type5sehle", ITEM_ID_INSERT, { 0x2c, 0xac, 0x7f } },
		// the type 3's right-hand keys are where the type 4's keypad is
		{ "type3hle", ITEM_ID_NUMLOCK, { 0x2d, 0xad, 0x7f } },
		{ "type4hle", ITEM_ID_NUMLOCK, { 0x62, 0xe2, 0x7f } },
		// keys only the type 5 models have
		{ "type4hle", ITEM_ID_UP, { } },
		{ "type5hle", ITEM_ID_UP, { 0x14, 0x94, 0x7f } },
		{ "type5hle", ITEM_ID_PGUP, { 0x60, 0xe0, 0x7f } },
		{ "type5gbhle", ITEM_ID_BACKSLASH2, { 0x7c, 0xfc, 0x7f } },
		{ "type5jphle", ITEM_ID_BACKSLASH2, { 0x6f, 0xef, 0x7f } },
		{ "type5jphle", ITEM_ID_MENU, { 0x75, 0xf5, 0x7f } },
		{ "type5hle", ITEM_ID_BACKSLASH2, { } },
	};
	for (key_case const &c : cases)
	{
		SCOPED_TRACE(std::string(c.option) + " " + std::to_string(int(c.key)));
		build(c.option);
		settle();
		EXPECT_EQ(c.codes, tap(c.key));
	}
}

TEST_F(SunKeyboard, NoModelHasAKeyAtTheIdleCodeOrTheFreeCodes)
{
	for (model_case const &m : models)
	{
		SCOPED_TRACE(m.option);
		build(m.option);
		for (u8 code : { 0x00, 0x0f, 0x4b, 0x7e, 0x7f })
		{
			ioport_port &row = port(kbd_tag() + ":ROW" + std::to_string(code >> 4));
			ioport_field const *field = row.field(ioport_value(1) << (code & 15));
			EXPECT_TRUE(!field || field->type() == IPT_UNUSED) << int(code);
		}
	}
}

//**************************************************************************
//  ADAPTOR
//**************************************************************************

TEST_F(SunKeyboard, AdaptorWithoutAKeyboardIdlesWithControlLinesAsserted)
{
	build(nullptr);
	EXPECT_EQ(1, rs232().rxd_r());
	EXPECT_EQ(0, rs232().dcd_r());
	EXPECT_EQ(0, rs232().dsr_r());
	EXPECT_EQ(0, rs232().cts_r());
	host->send({ 0x01, 0x0f });
	rs232().write_dtr(0);
	rs232().write_rts(0);
	EXPECT_EQ(bytes{}, next(attotime::from_msec(50)));
	EXPECT_EQ(1, rs232().rxd_r());
}

TEST_F(SunKeyboard, BytesAtAnotherRateDoNoHarm)
{
	build("type5hle");
	settle();
	host->set_rate(attotime::from_frequency(9600));
	host->send({ 0x02, 0x0f, 0xff, 0x00, 0x55 });
	run_for(attotime::from_msec(50));
	host->set_rate(BIT_1200);
	settle();
	// back at 1200 baud the keyboard answers as before
	host->send({ 0x01 });
	EXPECT_EQ((bytes{ 0xff, 0x04, 0x7f }), next(attotime::from_msec(60)));
}

} // anonymous namespace
