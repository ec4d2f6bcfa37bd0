// The NABU PC high-level keyboard on a keyboard port, read by a UART at
// 6,993 baud: key codes in the three planes with Caps Lock, release codes
// of the special keys, joystick reports, the status bytes' times, several
// keys in one row, and a burst larger than the transmit queue.  Keys are
// pressed as a user presses them: host keys held on a fake host keyboard,
// read into the fields by the ports' frame update.

#include "bus/nabu/keyboard/hlekeyboard.h"
#include "bus/rs232/rs232.h"
#include "input/ioport.h"

#include "emu/bare_root_device.h"
#include "devices/bus/bus_test_support.h"
#include "emu/runtime/state_patch.h"

#include "device/diserial.h"
#include "media/romentry.h"
#include "runtime/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// the NABU's side: a UART that takes the keyboard's bytes with their times
class kbd_uart_device : public device_t, public device_serial_interface
{
public:
	kbd_uart_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, *s_type, tag, owner, clock), device_serial_interface(mconfig, *this) { }

	void rxd_w(int state) { set_receive_line(state); }

	struct byte_seen { u8 value; attotime when; };
	std::vector<byte_seen> bytes;
	static device_type_record const *s_type;

protected:
	void on_start() override { }
	void on_reset() override
	{
		configure_frame(1, 8, PARITY_NONE, STOP_BITS_1);
		set_receive_rate(attotime(0, ATTOSECONDS_PER_SECOND / 6993));
		set_transmit_rate(attotime(0, ATTOSECONDS_PER_SECOND / 6993));
	}
	void receive_complete() override { extract_received_byte(); bytes.push_back({ get_received_byte(), machine().time() }); }
};
device_type_record const *kbd_uart_device::s_type = nullptr;

} // anonymous namespace

DEFINE_DEVICE_TYPE(KBD_TEST_ROOT, vorn_test::bare_root_device, "kbd_test_root", "Keyboard test root")
DEFINE_DEVICE_TYPE(KBD_UART, kbd_uart_device, "kbd_uart", "Keyboard test UART")

namespace {

compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };

game_driver const kbd_test_system{
	KBD_TEST_ROOT, "0", "2026", "VORN", &devtest::test_system_config, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "kbdtest" };

void kbd_cards(device_slot_interface &slot)
{
	slot.add_card_option("nabu_hle", NABU_HLE_KEYBOARD);
}

// the host key of each matrix position, row by row, bit 0 first
input_item_id const matrix_keys[64] = {
	ITEM_ID_INVALID, ITEM_ID_8, ITEM_ID_G, ITEM_ID_N,
	ITEM_ID_ESC, ITEM_ID_2, ITEM_ID_TAB, ITEM_ID_C,
	ITEM_ID_RIGHT, ITEM_ID_UP, ITEM_ID_F2, ITEM_ID_PGDN,
	ITEM_ID_P, ITEM_ID_EQUALS, ITEM_ID_L, ITEM_ID_STOP,
	ITEM_ID_W, ITEM_ID_4, ITEM_ID_A, ITEM_ID_B,
	ITEM_ID_R, ITEM_ID_6, ITEM_ID_D, ITEM_ID_Z,
	ITEM_ID_I, ITEM_ID_0, ITEM_ID_J, ITEM_ID_M,
	ITEM_ID_CLOSEBRACE, ITEM_ID_F3, ITEM_ID_QUOTE, ITEM_ID_INVALID,
	ITEM_ID_U, ITEM_ID_7, ITEM_ID_SPACE, ITEM_ID_H,
	ITEM_ID_Q, ITEM_ID_1, ITEM_ID_X, ITEM_ID_Y,
	ITEM_ID_LEFT, ITEM_ID_F1, ITEM_ID_PGUP, ITEM_ID_DOWN,
	ITEM_ID_OPENBRACE, ITEM_ID_MINUS, ITEM_ID_SLASH, ITEM_ID_COLON,
	ITEM_ID_E, ITEM_ID_3, ITEM_ID_V, ITEM_ID_S,
	ITEM_ID_T, ITEM_ID_5, ITEM_ID_INVALID, ITEM_ID_F,
	ITEM_ID_O, ITEM_ID_9, ITEM_ID_COMMA, ITEM_ID_K,
	ITEM_ID_BACKSPACE, ITEM_ID_PAUSE, ITEM_ID_F4, ITEM_ID_ENTER };

class HleKeyboard : public bustest::machine_test
{
protected:
	void SetUp() override
	{
		kbd_uart_device::s_type = &KBD_UART;
		build_machine([this] (machine_config &config, device_t &owner) {
			auto &port = devtest::add_device<rs232_port_device>(config, owner, "kbd", RS232_PORT, 0);
			port.configure(kbd_cards, "nabu_hle");
			port.rxd_handler().set([this] (int s) { if (uart) uart->rxd_w(s); }, "rxd");
			devtest::add_device(config, owner, "uart", KBD_UART, 0);
		}, kbd_test_system);
		start();
		uart = m_machine->root_device().subdevice<kbd_uart_device>("uart");
		// past the first status byte
		run_until(attotime::from_msec(600));
		uart->bytes.clear();
	}

	// the keyboard's ports
	ioport_port &row(int r) { static char const hex[] = "0123456789ABCDEF"; return port(std::string("kbd:nabu_hle:ROW") + hex[r]); }
	ioport_port &modifiers() { return port("kbd:nabu_hle:MODIFIERS"); }

	// a host key held or let go, then a frame: the field follows the key
	void key(input_item_id id, bool down)
	{
		host_input.key(id, down);
		host_input.frame();
	}

	// runs the machine with a frame update every 1/60 s, as the video does
	void run_frames(attotime const &duration)
	{
		attotime const end = now() + duration;
		attotime const frame = attotime(0, ATTOSECONDS_PER_SECOND / 60);
		while (now() < end)
		{
			run_for(std::min(frame, end - now()));
			host_input.frame();
		}
	}

	// Caps Lock is a toggle: one press and release flips it
	void caps_lock()
	{
		key(ITEM_ID_CAPSLOCK, true);
		key(ITEM_ID_CAPSLOCK, false);
	}

	// presses with the modifiers' host keys held, holds for 10 ms, releases,
	// waits 10 ms; the bytes sent
	std::vector<u8> stroke(input_item_id id, ioport_value mods = 0)
	{
		uart->bytes.clear();
		if (mods & CAPS)
			caps_lock();
		host_input.key(ITEM_ID_RCONTROL, mods & CTRL);
		host_input.key(ITEM_ID_LSHIFT, mods & SHIFT);
		key(id, true);
		run_frames(attotime::from_msec(10));
		key(id, false);
		run_frames(attotime::from_msec(10));
		host_input.key(ITEM_ID_RCONTROL, false);
		host_input.key(ITEM_ID_LSHIFT, false);
		host_input.frame();
		if (mods & CAPS)
			caps_lock();
		return values();
	}

	static constexpr ioport_value CTRL = 1, SHIFT = 2, CAPS = 4;

	std::vector<u8> values() const
	{
		std::vector<u8> result;
		for (auto const &b : uart->bytes)
			if (b.value != 0x94)
				result.push_back(b.value);
		return result;
	}

	// the keyboard's scan timer
	scheduler_timer const *scan_timer()
	{
		for (scheduler_timer const *list : { sched().first_active_timer(), sched().first_idle_timer() })
			for (scheduler_timer const *t = list; t; t = device_scheduler::next_timer(*t))
				if (t->name() && std::string(t->name()).find("scan_row") != std::string::npos)
					return t;
		return nullptr;
	}

	kbd_uart_device *uart = nullptr;
};

TEST_F(HleKeyboard, KeyTable)
{
	struct row { input_item_id key; ioport_value mods; std::vector<u8> bytes; char const *what; };
	row const rows[] = {
		{ ITEM_ID_A, 0, { 0x61 }, "a" },
		{ ITEM_ID_A, CAPS, { 0x41 }, "Caps Lock a" },
		{ ITEM_ID_A, SHIFT, { 0x41 }, "Shift a" },
		{ ITEM_ID_A, SHIFT | CAPS, { 0x41 }, "Shift Caps Lock a" },
		{ ITEM_ID_A, CTRL, { 0x01 }, "Control a" },
		{ ITEM_ID_A, CTRL | SHIFT, { 0x01 }, "Control wins over Shift" },
		{ ITEM_ID_2, CTRL, { 0x00 }, "Control 2" },
		{ ITEM_ID_2, SHIFT, { 0x40 }, "Shift 2" },
		{ ITEM_ID_2, CAPS, { 0x32 }, "Caps Lock leaves digits" },
		{ ITEM_ID_RIGHT, 0, { 0xe0, 0xf0 }, "Right" },
		{ ITEM_ID_F3, 0, { 0xea, 0xfa }, "TV" },
		{ ITEM_ID_PAUSE, SHIFT, { 0xe9, 0xf9 }, "Pause" },
		{ ITEM_ID_OPENBRACE, SHIFT, { 0x5b }, "Shift [" },
		{ ITEM_ID_OPENBRACE, 0, { 0x5b }, "[" },
		{ ITEM_ID_BACKSPACE, 0, { 0x7f }, "Delete" },
		{ ITEM_ID_ENTER, 0, { 0x0d }, "Go" },
		{ ITEM_ID_ESC, CTRL, { 0x1b }, "Esc" },
		// keys the players' sticks and buttons use by default type only
		// their characters: the sticks are on the keypad
		{ ITEM_ID_UP, 0, { 0xe2, 0xf2 }, "Up" },
		{ ITEM_ID_D, 0, { 0x64 }, "d" },
		{ ITEM_ID_LCONTROL, 0, { }, "Control alone" },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.bytes, stroke(r.key, r.mods)) << r.what;
}

TEST_F(HleKeyboard, KeyPressesGoThroughTheFieldsLiveState)
{
	// the frame update reads the host key into the field; the port read,
	// which the keyboard's scan makes, gives it; releasing the host key
	// releases the field at the next frame
	key(ITEM_ID_B, true);
	EXPECT_EQ(0x08u, row(4).read());
	EXPECT_EQ(0x00u, row(5).read());
	run_frames(attotime::from_msec(10));
	key(ITEM_ID_B, false);
	EXPECT_EQ(0x00u, row(4).read());
	run_frames(attotime::from_msec(10));
	EXPECT_EQ((std::vector<u8>{ 0x62 }), values());

	// Caps Lock stays on after its key is let go, and off after the next press
	caps_lock();
	EXPECT_EQ(0x04u, modifiers().read());
	caps_lock();
	EXPECT_EQ(0x00u, modifiers().read());
}

TEST_F(HleKeyboard, ModifiersAreThoseOfEachEvent)
{
	// a pressed with Control and released plain sends only 0x01
	uart->bytes.clear();
	host_input.key(ITEM_ID_LCONTROL, true);
	key(ITEM_ID_A, true);
	run_frames(attotime::from_msec(10));
	host_input.key(ITEM_ID_LCONTROL, false);
	key(ITEM_ID_A, false);
	run_frames(attotime::from_msec(10));
	EXPECT_EQ((std::vector<u8>{ 0x01 }), values());
}

TEST_F(HleKeyboard, HeldKeyDoesNotRepeat)
{
	uart->bytes.clear();
	key(ITEM_ID_SPACE, true);
	run_frames(attotime::from_msec(1500));
	EXPECT_EQ((std::vector<u8>{ 0x20 }), values());
}

TEST_F(HleKeyboard, TwoKeysOfOneRowInTheSameTickLowerColumnFirst)
{
	uart->bytes.clear();
	host_input.key(ITEM_ID_B, true);
	key(ITEM_ID_A, true);      // one frame: A and B
	run_frames(attotime::from_msec(20));
	ASSERT_EQ((std::vector<u8>{ 0x61, 0x62 }), values());
	// one after the other on the line: the second frame starts right
	// after the first (11 bit times with the line's extra high bit)
	double const gap = (uart->bytes[1].when - uart->bytes[0].when).as_double();
	EXPECT_NEAR(11.0 / 6993, gap, 0.2 / 6993);
}

TEST_F(HleKeyboard, PortBitsBeyondTheMatrixAreNoKeys)
{
	// a recording played back may give a row's port any value: only the
	// row's four keys count (Delete, Pause, Sym, Go), in column order
	uart->bytes.clear();
	row(15).live().digital = 0xffffffff;
	// as the frame update does after setting a port from a recording
	row(15).update_writers(row(15).read());
	// within the frame: the machine's next frame update reads the host's
	// keys again
	run_for(attotime::from_msec(15));
	EXPECT_EQ((std::vector<u8>{ 0x7f, 0xe9, 0xe8, 0x0d }), values());
}

TEST_F(HleKeyboard, JoystickReports)
{
	// the first stick on the keypad; the second has no host input, and
	// the host's first pad drives neither
	uart->bytes.clear();
	key(ITEM_ID_4_PAD, true);     // left
	run_frames(attotime::from_msec(10));
	key(ITEM_ID_4_PAD, false);
	run_frames(attotime::from_msec(10));
	key(ITEM_ID_ENTER_PAD, true);  // fire
	run_frames(attotime::from_msec(10));
	key(ITEM_ID_ENTER_PAD, false);
	run_frames(attotime::from_msec(10));
	host_input.joystick1.state[ITEM_ID_BUTTON1] = 1;
	host_input.joystick2.state[ITEM_ID_BUTTON1] = 1;
	host_input.joystick2.state[ITEM_ID_XAXIS] = -65536;
	run_frames(attotime::from_msec(10));
	EXPECT_EQ((std::vector<u8>{ 0x80, 0xa1, 0x80, 0xa0, 0x80, 0xb0, 0x80, 0xa0 }), values());

	// the second stick is the second player's: set by program, it reports
	uart->bytes.clear();
	port("kbd:nabu_hle:JOYSTICK2").field(0x10)->set_value(1);
	host_input.frame();
	run_frames(attotime::from_msec(10));
	EXPECT_EQ((std::vector<u8>{ 0x81, 0xb0 }), values());
	EXPECT_EQ(2, port("kbd:nabu_hle:JOYSTICK2").field(0x10)->player() + 1);
}

TEST_F(HleKeyboard, StatusBytesAtTheirTimes)
{
	// a fresh reset: 0x95 at 0.5 s, 0x94 at 1.0, 4.7 and 8.4 s
	m_machine->root_device().reset_with_children();
	attotime const t0 = now();
	uart->bytes.clear();
	run_for(attotime::from_msec(8500));
	ASSERT_EQ(4u, uart->bytes.size());
	u8 const expected[] = { 0x95, 0x94, 0x94, 0x94 };
	double const at[] = { 0.5, 1.0, 4.7, 8.4 };
	// a byte is complete 9.5 bit times after its start bit
	double const frame = 9.5 / 6993;
	for (int i = 0; i < 4; i++)
	{
		EXPECT_EQ(expected[i], uart->bytes[i].value);
		EXPECT_NEAR(at[i] + frame, (uart->bytes[i].when - t0).as_double(), 1.0 / 6993) << i;
	}
}

TEST_F(HleKeyboard, BurstLargerThanTheQueueIsDelayedNotDropped)
{
	// all 61 keys at once: 61 codes within one scan of 2.3 ms, far more
	// than the 16-byte queue takes; then all up: 11 release codes
	uart->bytes.clear();
	for (input_item_id id : matrix_keys)
		if (id != ITEM_ID_INVALID)
			host_input.key(id, true);
	run_frames(attotime::from_msec(200));
	// the three unused positions never read as pressed
	for (int r = 0; r < 16; r++)
		EXPECT_EQ((r == 0) ? 0x0eu : (r == 7) ? 0x07u : (r == 13) ? 0x0bu : 0x0fu, row(r).read()) << r;
	for (input_item_id id : matrix_keys)
		if (id != ITEM_ID_INVALID)
			host_input.key(id, false);
	run_frames(attotime::from_msec(100));

	std::vector<u8> expected;
	for (int r = 0; r < 16; r++)
		for (int c = 0; c < 4; c++)
			if (!((r == 0 && c == 0) || (r == 7 && c == 3) || (r == 13 && c == 2)))
				expected.push_back(bus::nabu::keyboard::hle_keyboard_device::hle_key_codes[r * 4 + c]);
	for (u8 code : { 0xf0, 0xf2, 0xf6, 0xf4, 0xfa, 0xf1, 0xf7, 0xf5, 0xf3, 0xf9, 0xf8 })
		expected.push_back(code);
	// rows held back while the queue was full come at a later pass of the
	// scan, so the order follows the scan; every code comes exactly once,
	// and every release after all the presses
	std::vector<u8> got = values();
	ASSERT_EQ(72u, got.size());
	std::vector<u8> downs(got.begin(), got.begin() + 61), ups(got.begin() + 61, got.end());
	std::vector<u8> expected_downs(expected.begin(), expected.begin() + 61), expected_ups(expected.begin() + 61, expected.end());
	std::sort(downs.begin(), downs.end());
	std::sort(expected_downs.begin(), expected_downs.end());
	std::sort(ups.begin(), ups.end());
	std::sort(expected_ups.begin(), expected_ups.end());
	EXPECT_EQ(expected_downs, downs);
	EXPECT_EQ(expected_ups, ups);
	EXPECT_EQ(std::string::npos, m_log.find("FIFO overrun")) << m_log;
}

TEST_F(HleKeyboard, RestingScanSendsAsAScanOfEveryRow)
{
	// The same presses after a reset, once with the scan timer firing on
	// every row and once with it resting while nothing changes: the bytes
	// (the status bytes among them) and their times since the reset are the
	// same.  Presses fall between rows, on a row's own tick (from outside
	// and from inside a timer's callback), after a rest of over ten seconds
	// (past what attoseconds in 64 bits hold), with a key held, as a burst
	// that fills the queue, and on the sticks.
	auto &kbd = *m_machine->root_device().subdevice<bus::nabu::keyboard::hle_keyboard_device>("kbd:nabu_hle");
	attotime const row = attotime(0, ATTOSECONDS_PER_SECOND / 6993);
	ASSERT_NE(nullptr, scan_timer());

	struct sent { u8 value; attotime when; bool operator==(sent const &) const = default; };
	auto const run = [&] (bool rests, bool &rested) {
		kbd.set_scan_rests(rests);
		m_machine->root_device().reset_with_children();
		attotime const t0 = now();
		uart->bytes.clear();
		rested = false;
		auto const idle = [&] (attotime const &duration) {
			run_frames(duration);
			rested = rested || !scan_timer()->enabled();
		};
		auto const stroke = [&] (input_item_id id) {
			key(id, true);
			idle(attotime::from_msec(30));
			key(id, false);
			idle(attotime::from_msec(30));
		};

		idle(attotime::from_msec(700));
		run_for(row * 3 + attotime(0, 12345));
		stroke(ITEM_ID_A);
		// on the tick of the key's own row (tick n scans row (n - 1) mod
		// 16), from outside every callback: the row was scanned just before
		run_until(t0 + row * 9008);
		stroke(ITEM_ID_ENTER);
		// on a tick, from a timer's callback as the video's frame update
		// (and the row's scan comes after it)
		u32 const tick = (u32((now() - t0).as_double() * 6993) + 100) / 16 * 16 + 10;
		sched().schedule_after(t0 + row * tick - now(), timer_expired_delegate([this] (s32) { key(ITEM_ID_Q, true); }, "press"));
		run_for(attotime::from_msec(30));
		EXPECT_EQ(0x01u, this->row(9).read()) << "Q pressed on its tick";
		key(ITEM_ID_Q, false);
		idle(attotime::from_msec(30));
		// a long rest, then a key held over a rest with another pressed
		idle(attotime::from_seconds(10) + attotime(0, 777777777));
		key(ITEM_ID_RIGHT, true);
		idle(attotime::from_msec(300));
		stroke(ITEM_ID_5);
		key(ITEM_ID_RIGHT, false);
		idle(attotime::from_msec(30));
		// more keys than the queue holds
		for (input_item_id id : matrix_keys)
			if (id != ITEM_ID_INVALID)
				host_input.key(id, true);
		host_input.frame();
		idle(attotime::from_msec(200));
		for (input_item_id id : matrix_keys)
			if (id != ITEM_ID_INVALID)
				host_input.key(id, false);
		host_input.frame();
		idle(attotime::from_msec(100));
		stroke(ITEM_ID_4_PAD);

		std::vector<sent> result;
		for (auto const &b : uart->bytes)
			result.push_back({ b.value, b.when - t0 });
		return result;
	};

	bool rested_every_row = false, rested = false;
	std::vector<sent> const every_row = run(false, rested_every_row);
	std::vector<sent> const resting = run(true, rested);
	EXPECT_FALSE(rested_every_row);
	EXPECT_TRUE(rested);
	// 0x95, four 0x94, a, Go, q, Right, 5, its release, 61 down, 11 up, two stick reports
	ASSERT_EQ(1u + 4u + 3u + 3u + 61u + 11u + 4u, every_row.size());
	ASSERT_EQ(every_row.size(), resting.size());
	for (size_t i = 0; i < every_row.size(); i++)
	{
		EXPECT_EQ(every_row[i].value, resting[i].value) << i;
		EXPECT_EQ(every_row[i].when, resting[i].when) << i << ": " << every_row[i].when.as_text(18) << " against " << resting[i].when.as_text(18);
	}

	// a key is seen on the first tick of its row after the press: A (row
	// 4) pressed 0.7 s + 3 rows + a bit after the reset, with ticks of row
	// r at (16 m + r + 1) rows; its byte completes a fixed time after it
	// leaves, as for the status byte at 0.5 s (which leaves at once)
	double const bit = 1.0 / 6993;
	EXPECT_EQ(0x95, every_row[0].value);
	EXPECT_EQ(0x61, every_row[1].value);
	double const pressed = 0.7 + 3 * bit;
	double const first_tick = (std::floor((pressed / bit - 5.0) / 16.0) + 1.0) * 16.0 + 5.0;
	double const after_status = every_row[0].when.as_double() - 0.5;
	EXPECT_NEAR(first_tick * bit + after_status, every_row[1].when.as_double(), 0.75 * bit);
}

TEST_F(HleKeyboard, TheRestingScanWakesForWhatItCanSee)
{
	// The keyboard hears of every change of its ports; a modifier alone
	// gives the scan nothing to see and leaves it resting, a key or a stick
	// wakes it, and it rests again once it has reported them.
	ASSERT_NE(nullptr, scan_timer());
	ASSERT_FALSE(scan_timer()->enabled()) << "resting after the status byte";
	host_input.key(ITEM_ID_LSHIFT, true);
	host_input.frame();
	caps_lock();
	EXPECT_FALSE(scan_timer()->enabled()) << "Shift and Caps Lock";
	key(ITEM_ID_B, true);
	EXPECT_TRUE(scan_timer()->enabled()) << "a key";
	run_frames(attotime::from_msec(10));
	EXPECT_FALSE(scan_timer()->enabled()) << "the key reported";
	key(ITEM_ID_8_PAD, true);
	EXPECT_TRUE(scan_timer()->enabled()) << "a stick";
	run_frames(attotime::from_msec(10));
	EXPECT_FALSE(scan_timer()->enabled()) << "the stick reported";
	EXPECT_EQ((std::vector<u8>{ 0x42, 0x80, 0xa8 }), values());
}

TEST_F(HleKeyboard, StateSavedWhileTheScanRestsIsTheScanOfEveryRow)
{
	// Saved at the same time after a reset, a resting scan's state holds
	// the matrix, the row and the scan timer's next tick of a scan of every
	// row (only the time the timer was last armed is the save's); loaded
	// again after other keys went by, the resting machine sends from the
	// save on what the scan of every row sends.
	auto &kbd = *m_machine->root_device().subdevice<bus::nabu::keyboard::hle_keyboard_device>("kbd:nabu_hle");
	save_state_registry &registry = m_machine->save();
	attotime const row = attotime(0, ATTOSECONDS_PER_SECOND / 6993);
	struct sent { u8 value; attotime when; bool operator==(sent const &) const = default; };
	struct saved_state { std::vector<u8> bytes; attotime t0; attotime at; };
	auto const run = [&] (bool rests, bool reload, saved_state &state) {
		kbd.set_scan_rests(rests);
		m_machine->root_device().reset_with_children();
		state.t0 = now();
		run_frames(attotime::from_msec(700));
		run_for(row * 7 + attotime(0, 4321));
		state.at = now();
		state.bytes = state_patch::save(registry);
		if (reload)
		{
			key(ITEM_ID_B, true);
			run_frames(attotime::from_msec(30));
			key(ITEM_ID_B, false);
			run_frames(attotime::from_msec(30));
			EXPECT_EQ(state_result::ok, state_patch::load(registry, state.bytes).first);
			EXPECT_EQ(state.at, now());
		}
		uart->bytes.clear();
		run_for(row * 5);
		key(ITEM_ID_A, true);
		run_frames(attotime::from_msec(30));
		key(ITEM_ID_A, false);
		run_frames(attotime::from_msec(600));
		std::vector<sent> result;
		for (auto const &b : uart->bytes)
			result.push_back({ b.value, b.when - state.t0 });
		return result;
	};

	saved_state every_row_state, resting_state;
	std::vector<sent> const every_row = run(false, false, every_row_state);
	std::vector<sent> const resting = run(true, true, resting_state);
	// a, then the status byte at 1.0 s
	ASSERT_EQ(2u, every_row.size());
	EXPECT_EQ(0x61, every_row[0].value);
	EXPECT_EQ(0x94, every_row[1].value);
	EXPECT_TRUE(every_row == resting);

	// the saved bytes of the items whose names end so
	auto const item = [&] (saved_state const &state, char const *tag, std::string const &suffix) {
		u64 offset = save_state_registry::HEADER_SIZE;
		for (auto const &i : registry.items())
		{
			if (i->name.ends_with(suffix) && (!tag || i->tag == tag))
				return std::vector<u8>(state.bytes.begin() + offset, state.bytes.begin() + offset + i->state_size());
			offset += i->state_size();
		}
		ADD_FAILURE() << "no item " << suffix;
		return std::vector<u8>();
	};
	// a time saved as its seconds and attoseconds, from the reset
	auto const time_of = [&] (saved_state const &state, std::string const &name) {
		std::vector<u8> const seconds = item(state, nullptr, name + ".seconds");
		std::vector<u8> const attoseconds = item(state, nullptr, name + ".attoseconds");
		s32 sec = 0;
		attoseconds_t atto = 0;
		EXPECT_EQ(sizeof(sec), seconds.size());
		EXPECT_EQ(sizeof(atto), attoseconds.size());
		std::memcpy(&sec, seconds.data(), std::min(sizeof(sec), seconds.size()));
		std::memcpy(&atto, attoseconds.data(), std::min(sizeof(atto), attoseconds.size()));
		return attotime(sec, atto) - state.t0;
	};
	for (char const *field : { "/m_key_states", "/m_next_row", "/m_processing", "/m_typematic_row", "/m_typematic_column" })
		EXPECT_EQ(item(every_row_state, ":kbd:nabu_hle", field), item(resting_state, ":kbd:nabu_hle", field)) << field;
	std::string const timer = "scan_row/0/";
	for (char const *field : { "m_param", "m_enabled", "m_period.seconds", "m_period.attoseconds" })
		EXPECT_EQ(item(every_row_state, nullptr, timer + field), item(resting_state, nullptr, timer + field)) << field;
	EXPECT_EQ(time_of(every_row_state, timer + "m_expire"), time_of(resting_state, timer + "m_expire"));
	EXPECT_EQ(resting_state.at - resting_state.t0, time_of(resting_state, timer + "m_start"));
	EXPECT_EQ(time_of(every_row_state, timer + "m_expire") - row, time_of(every_row_state, timer + "m_start"));
}

} // anonymous namespace

TEST_F(HleKeyboard, KeysDefaultToTheHostKeysOfTheSamePlace)
{
	constexpr input_code OR = osd::input_seq::or_operator;
	auto field_seq = [] (ioport_port &port, ioport_value mask) -> osd::input_seq
	{
		for (auto const &field : port.fields())
			if (field->mask() == mask)
				return field->default_input_seq();
		return osd::input_seq();
	};
	struct { int row; int column; osd::input_seq expected; } const cases[] = {
		{ 0x4, 2, osd::input_seq{ keycode(ITEM_ID_A) } },
		{ 0xf, 3, osd::input_seq{ keycode(ITEM_ID_ENTER) } },      // Go
		{ 0xa, 1, osd::input_seq{ keycode(ITEM_ID_F1) } },         // Yes
		{ 0x2, 3, osd::input_seq{ keycode(ITEM_ID_PGDN) } },       // |||>
		{ 0xb, 3, osd::input_seq{ keycode(ITEM_ID_COLON) } },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.expected, field_seq(row(c.row), ioport_value(1) << c.column)) << c.row << "/" << c.column;

	EXPECT_EQ((osd::input_seq{ keycode(ITEM_ID_LCONTROL), OR, keycode(ITEM_ID_RCONTROL) }), field_seq(modifiers(), 0x01));
	EXPECT_EQ((osd::input_seq{ keycode(ITEM_ID_LSHIFT), OR, keycode(ITEM_ID_RSHIFT) }), field_seq(modifiers(), 0x02));
	EXPECT_EQ(osd::input_seq{ keycode(ITEM_ID_CAPSLOCK) }, field_seq(modifiers(), 0x04));
}
