// NABU PC keyboard, high-level model.
//
// A row is scanned every bit time (1/6,993 s), so the whole matrix every
// 2.29 ms.  A key going down sends its code from the plain, Shift or
// Control plane (Control wins); Caps Lock shifts a to z.  A key whose code
// is 0xE0 or above sends code | 0x10 when it goes up.  Joystick changes
// send 0x80 or 0x81 and the port's value after every full scan.  0x95 goes
// out 0.5 s after reset, then 0x94 0.5 s later and every 3.7 s.
//
// Key reporting pauses while the transmit queue is full and resumes as it
// drains, so a burst of keys is delayed, never dropped.
//
// While the matrix and the sticks read what the scan last saw, the scan
// timer rests; a change of the keyboard's ports at a frame update wakes it,
// at the row and time a timer firing on every row would have reached.

#include "bus/nabu/keyboard/hlekeyboard.h"

#include "input/inputcode.h"
#include "input/ioport.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

DEFINE_DEVICE_TYPE(NABU_HLE_KEYBOARD, bus::nabu::keyboard::hle_keyboard_device, "nabu_hle_kbd", "NABU PC Keyboard (HLE)")

namespace bus::nabu::keyboard {

namespace {

constexpr u32 BAUD = 6993;

// the bit period of the keyboard line
attotime bit_period()
{
	return attotime(0, ATTOSECONDS_PER_SECOND / BAUD);
}

// the natural-keyboard code of a host key
constexpr char32_t host_key(input_item_id item) { return char32_t(0x100002 + item); }
constexpr char32_t SHIFT_MODIFIER = 0x100000;

// one matrix position: its host key (none for an unused position) and name
struct key_info
{
	input_item_id item;
	char const *name;
};

key_info const key_matrix[64] = {
	// ROW0
	{ ITEM_ID_INVALID, nullptr }, { ITEM_ID_8, nullptr }, { ITEM_ID_G, nullptr }, { ITEM_ID_N, nullptr },
	// ROW1
	{ ITEM_ID_ESC, "Esc" }, { ITEM_ID_2, nullptr }, { ITEM_ID_TAB, "Tab" }, { ITEM_ID_C, nullptr },
	// ROW2
	{ ITEM_ID_RIGHT, "Right" }, { ITEM_ID_UP, "Up" }, { ITEM_ID_F2, "NO" }, { ITEM_ID_PGDN, "|||>" },
	// ROW3
	{ ITEM_ID_P, nullptr }, { ITEM_ID_EQUALS, nullptr }, { ITEM_ID_L, nullptr }, { ITEM_ID_STOP, nullptr },
	// ROW4
	{ ITEM_ID_W, nullptr }, { ITEM_ID_4, nullptr }, { ITEM_ID_A, nullptr }, { ITEM_ID_B, nullptr },
	// ROW5
	{ ITEM_ID_R, nullptr }, { ITEM_ID_6, nullptr }, { ITEM_ID_D, nullptr }, { ITEM_ID_Z, nullptr },
	// ROW6
	{ ITEM_ID_I, nullptr }, { ITEM_ID_0, nullptr }, { ITEM_ID_J, nullptr }, { ITEM_ID_M, nullptr },
	// ROW7
	{ ITEM_ID_CLOSEBRACE, nullptr }, { ITEM_ID_F3, "TV" }, { ITEM_ID_QUOTE, nullptr }, { ITEM_ID_INVALID, nullptr },
	// ROW8
	{ ITEM_ID_U, nullptr }, { ITEM_ID_7, nullptr }, { ITEM_ID_SPACE, nullptr }, { ITEM_ID_H, nullptr },
	// ROW9
	{ ITEM_ID_Q, nullptr }, { ITEM_ID_1, nullptr }, { ITEM_ID_X, nullptr }, { ITEM_ID_Y, nullptr },
	// ROWA
	{ ITEM_ID_LEFT, "Left" }, { ITEM_ID_F1, "Yes" }, { ITEM_ID_PGUP, "<|||" }, { ITEM_ID_DOWN, "Down" },
	// ROWB
	{ ITEM_ID_OPENBRACE, nullptr }, { ITEM_ID_MINUS, nullptr }, { ITEM_ID_SLASH, nullptr }, { ITEM_ID_COLON, nullptr },
	// ROWC
	{ ITEM_ID_E, nullptr }, { ITEM_ID_3, nullptr }, { ITEM_ID_V, nullptr }, { ITEM_ID_S, nullptr },
	// ROWD
	{ ITEM_ID_T, nullptr }, { ITEM_ID_5, nullptr }, { ITEM_ID_INVALID, nullptr }, { ITEM_ID_F, nullptr },
	// ROWE
	{ ITEM_ID_O, nullptr }, { ITEM_ID_9, nullptr }, { ITEM_ID_COMMA, nullptr }, { ITEM_ID_K, nullptr },
	// ROWF
	{ ITEM_ID_BACKSPACE, "Delete" }, { ITEM_ID_PAUSE, "Pause" }, { ITEM_ID_F4, "SYM" }, { ITEM_ID_ENTER, "Go" },
};

char const *const row_tags[16] = {
	"ROW0", "ROW1", "ROW2", "ROW3", "ROW4", "ROW5", "ROW6", "ROW7",
	"ROW8", "ROW9", "ROWA", "ROWB", "ROWC", "ROWD", "ROWE", "ROWF" };

bool printable(u8 code) { return code > 0x20 && code < 0x7f; }

void keyboard_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	u8 const *const codes = hle_keyboard_device::hle_key_codes;

	for (int row = 0; row < 16; row++)
	{
		b.begin_port(row_tags[row]);
		for (int column = 0; column < 4; column++)
		{
			int const index = row * 4 + column;
			key_info const &key = key_matrix[index];
			ioport_value const mask = ioport_value(1) << column;
			if (key.item == ITEM_ID_INVALID)
			{
				b.alloc_field(IPT_UNUSED, 0, mask);
				continue;
			}
			// the host key of the same place is the field's default
			b.alloc_field(IPT_KEYBOARD, 0, mask, key.name).add_field_code(SEQ_TYPE_STANDARD, keycode(key.item));

			u8 const plain = codes[index];
			u8 const shifted = codes[64 + index];
			if (row == 0xb && column == 0)
			{
				// its Shift code is "[" as well: only that character types on it
				b.add_field_char({ U'[' });
			}
			else if (key.item == ITEM_ID_TAB || key.item == ITEM_ID_SPACE || key.item == ITEM_ID_ENTER)
			{
				b.add_field_char({ char32_t(plain) });
			}
			else if (printable(plain) && printable(shifted))
			{
				b.add_field_char({ char32_t(plain) });
				b.add_field_char({ char32_t(shifted) });
			}
			else
			{
				b.add_field_char({ host_key(key.item) });
			}
		}
	}

	b.begin_port("MODIFIERS");
	b.alloc_field(IPT_KEYBOARD, 0, 0x01, "Control").add_field_char({ host_key(ITEM_ID_LCONTROL) })
			.add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_LCONTROL)).add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_RCONTROL));
	b.alloc_field(IPT_KEYBOARD, 0, 0x02, "Shift").add_field_char({ SHIFT_MODIFIER })
			.add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_LSHIFT)).add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_RSHIFT));
	b.alloc_field(IPT_KEYBOARD, 0, 0x04, "Caps Lock").field_add_flags(ioport_field::FIELD_FLAG_TOGGLE).add_field_char({ host_key(ITEM_ID_CAPSLOCK) })
			.add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_CAPSLOCK));

	// the first stick on the host's keypad; the second has no host input
	// until the user gives it one (the players' usual keys are typing keys)
	for (int stick = 0; stick < 2; stick++)
	{
		u8 const player = u8(stick);
		auto const host = [stick] (input_item_id item) { return stick ? input_code() : keycode(item); };
		b.begin_port(stick ? "JOYSTICK2" : "JOYSTICK1");
		b.alloc_field(IPT_JOYSTICK_LEFT, 0, 0x01).field_set_player(player).add_field_code(SEQ_TYPE_STANDARD, host(ITEM_ID_4_PAD));
		b.alloc_field(IPT_JOYSTICK_DOWN, 0, 0x02).field_set_player(player).add_field_code(SEQ_TYPE_STANDARD, host(ITEM_ID_2_PAD));
		b.alloc_field(IPT_JOYSTICK_RIGHT, 0, 0x04).field_set_player(player).add_field_code(SEQ_TYPE_STANDARD, host(ITEM_ID_6_PAD));
		b.alloc_field(IPT_JOYSTICK_UP, 0, 0x08).field_set_player(player).add_field_code(SEQ_TYPE_STANDARD, host(ITEM_ID_8_PAD));
		b.alloc_field(IPT_BUTTON1, 0, 0x10).field_set_player(player).add_field_code(SEQ_TYPE_STANDARD, host(ITEM_ID_ENTER_PAD));
		b.alloc_field(IPT_UNUSED, 0x20, 0x20);
		b.alloc_field(IPT_UNUSED, 0x00, 0x40);
		b.alloc_field(IPT_UNUSED, 0x80, 0x80);
	}
}

} // anonymous namespace

u8 const hle_keyboard_device::hle_key_codes[3 * 64] = {
	// plain
	0x00, 0x38, 0x67, 0x6e,  0x1b, 0x32, 0x09, 0x63,  0xe0, 0xe2, 0xe6, 0xe4,  0x70, 0x3d, 0x6c, 0x2e,
	0x77, 0x34, 0x61, 0x62,  0x72, 0x36, 0x64, 0x7a,  0x69, 0x30, 0x6a, 0x6d,  0x5d, 0xea, 0x27, 0x00,
	0x75, 0x37, 0x20, 0x68,  0x71, 0x31, 0x78, 0x79,  0xe1, 0xe7, 0xe5, 0xe3,  0x5b, 0x2d, 0x2f, 0x3b,
	0x65, 0x33, 0x76, 0x73,  0x74, 0x35, 0x00, 0x66,  0x6f, 0x39, 0x2c, 0x6b,  0x7f, 0xe9, 0xe8, 0x0d,
	// Shift
	0x00, 0x2a, 0x47, 0x4e,  0x1b, 0x40, 0x09, 0x43,  0xe0, 0xe2, 0xe6, 0xe4,  0x50, 0x2b, 0x4c, 0x3e,
	0x57, 0x24, 0x41, 0x42,  0x52, 0x5e, 0x44, 0x5a,  0x49, 0x29, 0x4a, 0x4d,  0x7d, 0xea, 0x22, 0x00,
	0x55, 0x26, 0x20, 0x48,  0x51, 0x21, 0x58, 0x59,  0xe1, 0xe7, 0xe5, 0xe3,  0x5b, 0x5f, 0x3f, 0x3a,
	0x45, 0x23, 0x56, 0x53,  0x54, 0x25, 0x00, 0x46,  0x4f, 0x28, 0x3c, 0x4b,  0x7f, 0xe9, 0xe8, 0x0d,
	// Control
	0x00, 0x38, 0x07, 0x0e,  0x1b, 0x00, 0x09, 0x03,  0xe0, 0xe2, 0xe6, 0xe4,  0x10, 0x3d, 0x0c, 0x2e,
	0x17, 0x34, 0x01, 0x02,  0x12, 0x1e, 0x04, 0x1a,  0x09, 0x30, 0x0a, 0x0d,  0x1d, 0xea, 0x27, 0x00,
	0x15, 0x37, 0x20, 0x08,  0x11, 0x31, 0x18, 0x19,  0xe1, 0xe7, 0xe5, 0xe3,  0x1b, 0x1f, 0x2f, 0x3b,
	0x05, 0x33, 0x16, 0x13,  0x14, 0x35, 0x00, 0x06,  0x0f, 0x39, 0x1c, 0x0b,  0x7f, 0xe9, 0xe8, 0x0d,
};

hle_keyboard_device::hle_keyboard_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, NABU_HLE_KEYBOARD, tag, owner, clock)
	, device_buffered_serial_interface<16U>(mconfig, *this)
	, device_rs232_port_interface(mconfig, *this)
	, device_matrix_keyboard_interface<16U>(mconfig, *this, "ROW%X")
	, m_modifiers(*this, "MODIFIERS")
	, m_joystick1(*this, "JOYSTICK1")
	, m_joystick2(*this, "JOYSTICK2")
{
}

ioport_constructor hle_keyboard_device::input_port_definition() const
{
	return &keyboard_ports;
}

void hle_keyboard_device::on_start()
{
	m_watchdog_timer = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(hle_keyboard_device::watchdog_tick), this));
	// the watchdog's one period (watchdog_tick)
	m_watchdog_timer->set_shortest_period(attotime::from_msec(3700));
	save_item(m_prev_gameport1, "m_prev_gameport1");
	save_item(m_prev_gameport2, "m_prev_gameport2");
	set_scan_rests(true);
}

void hle_keyboard_device::on_reset()
{
	m_prev_gameport1 = 0xa0;
	m_prev_gameport2 = 0xa0;

	clear_transmit_queue();
	configure_frame(1, 8, PARITY_NONE, STOP_BITS_1);
	set_receive_rate(bit_period());
	set_transmit_rate(bit_period());
	reset_receiver();
	reset_transmitter();

	m_watchdog_timer->arm(attotime::from_msec(500), 1);

	reset_key_state();
	start_processing(bit_period());
}

void hle_keyboard_device::transmit_bit_ready()
{
	output_rxd(next_transmit_bit());
}

void hle_keyboard_device::transmit_complete()
{
	device_buffered_serial_interface<16U>::transmit_complete();
	// room again: the keys held back are reported at their next scan
	if (!is_processing() && transmit_queue_free() > 0)
		set_processing(true);
}

void hle_keyboard_device::send(u8 byte)
{
	queue_transmit_byte(byte);
	if (transmit_queue_free() == 0)
		set_processing(false);
}

// the matrix has 16 rows of 4 keys; the code table has a plane of 64 codes
// for each of plain, Shift and Control
bool hle_keyboard_device::is_key(u8 row, u8 column)
{
	return row < 16 && column < 4;
}

u8 hle_keyboard_device::translate(u8 row, u8 column)
{
	u32 const modifiers = m_modifiers->read();
	int const plane = (modifiers & 0x01) ? 2 : (modifiers & 0x02) ? 1 : 0;
	u8 code = hle_key_codes[plane * 64 + row * 4 + column];
	if ((modifiers & 0x04) && code >= 0x61 && code <= 0x7a)
		code -= 0x20;
	return code;
}

void hle_keyboard_device::on_key_down(u8 row, u8 column)
{
	if (is_key(row, column))
		send(translate(row, column));
}

void hle_keyboard_device::on_key_up(u8 row, u8 column)
{
	if (!is_key(row, column))
		return;
	u8 const code = translate(row, column);
	if ((code & 0xe0) == 0xe0)
		send(code | 0x10);
}

void hle_keyboard_device::after_full_scan()
{
	// a report takes two bytes; without room it waits for a later scan
	u8 const stick1 = u8(m_joystick1->read());
	if (stick1 != m_prev_gameport1 && transmit_queue_free() >= 2)
	{
		m_prev_gameport1 = stick1;
		send(0x80);
		send(stick1);
	}
	u8 const stick2 = u8(m_joystick2->read());
	if (stick2 != m_prev_gameport2 && transmit_queue_free() >= 2)
	{
		m_prev_gameport2 = stick2;
		send(0x81);
		send(stick2);
	}
}

// a full scan sends nothing while both sticks read as last reported
bool hle_keyboard_device::scan_can_rest()
{
	return u8(m_joystick1->read()) == m_prev_gameport1 && u8(m_joystick2->read()) == m_prev_gameport2;
}

void hle_keyboard_device::watchdog_tick(s32 param)
{
	if (param == 1)
	{
		send(0x95);
		m_watchdog_timer->arm(attotime::from_msec(500), 0, attotime::from_msec(3700));
	}
	else
	{
		send(0x94);
	}
}

} // namespace bus::nabu::keyboard
