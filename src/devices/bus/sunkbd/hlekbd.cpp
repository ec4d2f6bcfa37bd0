// High-level Sun keyboards.
//
// Host to keyboard, one byte a command:
//   0x01 reset: the whole reset below; answers 0xFF, the identification
//        byte, then 0x7F when no key is down
//   0x02 / 0x03 bell on / off
//   0x0A / 0x0B key click on / off
//   0x0E the next byte, whatever it is, sets led0 to led4 from bits 0 to 4
//   0x0F layout: answers 0xFE and the DIP switches AND 0x3F
// Anything else is logged and ignored.
//
// One row of the matrix is scanned every 1/1200 s, a byte time at 1200
// baud over ten bits.  Scanning stops while the 16-byte transmit queue is
// full and goes on when the transmitter takes the next byte out of it, so
// no make or break code is ever lost: the changes of a row are found again
// at its next scan.  A byte that follows another in the same step (the idle
// code after the last break, the layout byte, the reset answer) waits for
// room instead of being dropped.

#include "bus/sunkbd/hlekbd.h"

#include "sound/beep.h"

#include "input/inputcode.h"
#include "input/ioport.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"
#include "runtime/schedule.h"
#include "speaker.h"

#include <array>

namespace bus::sunkbd {

namespace {

// the keyboard's commands
constexpr u8 CMD_RESET = 0x01;
constexpr u8 CMD_BELL_ON = 0x02;
constexpr u8 CMD_BELL_OFF = 0x03;
constexpr u8 CMD_CLICK_ON = 0x0a;
constexpr u8 CMD_CLICK_OFF = 0x0b;
constexpr u8 CMD_LED = 0x0e;
constexpr u8 CMD_LAYOUT = 0x0f;

// what it sends besides make and break codes
constexpr u8 BREAK_BIT = 0x80;
// This value, 0xff and 0xfe share the number space of the key codes. 0x7f would be row 7, column
// 15, 0xff its break code and 0xfe the break of position 0x7e. No table below has a key at 0x7e or
// 0x7f, and a new one there could not be told from these answers.
constexpr u8 IDLE_CODE = 0x7f;
constexpr u8 RESET_CODE = 0xff;
constexpr u8 LAYOUT_CODE = 0xfe;

// the layout bits of the DIP switches answered to the layout command
constexpr ioport_value LAYOUT_MASK = 0x3f;

// bit 0 of the beeper state is the bell, bit 1 the key click
constexpr u8 BEEP_BELL = 0x01;
// The two sounds share one beeper but have separate bits, so that the end of a click does not cut
// off a bell that is still on.
constexpr u8 BEEP_CLICK = 0x02;

// one bit at 1200 baud; the matrix is scanned a row a bit time
attotime const BIT_TIME = attotime::from_frequency(1200);
// At the beeper's 2083 Hz, 5 ms is about ten cycles of tone.
attotime const CLICK_TIME = attotime::from_msec(5);

} // anonymous namespace

// The matrix interface finds its rows by the pattern "ROW%u". The same names are spelled out in
// declare_rows and built again in on_reset, so all three have to change together.
hle_device_base::hle_device_base(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
	, device_buffered_serial_interface<16U>(mconfig, *this)
	, device_sun_keyboard_port_interface(mconfig, *this)
	, device_matrix_keyboard_interface<8U>(mconfig, *this, "ROW%u")
	, m_dips(*this, "DIP")
	, m_beeper(*this, "beeper")
	, m_leds(*this, "led%u", 0U)
	, m_pending{ }
{
	// the line carries only the shift register's bits
	set_line_changes_only(true);
}

hle_device_base::~hle_device_base()
{
}

void hle_device_base::add_device_configuration(machine_config &config)
{
	config.add_device<speaker_device>(*this, "bell", SPEAKER, 0).set_position(0.0, 0.0, 1.0);
	beep_device &beeper = m_beeper(config, BEEP, 2083);
	beeper.add_output_route(device_sound_interface::ROUTE_ALL_OUTPUTS, "bell", 1.0);
}

void hle_device_base::on_start()
{
	// The timer serves the key click only; the bell stays on until the host turns it off.
	m_click_timer = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(hle_device_base::click_off), this));

	save_item(m_make_count, "m_make_count");
	// The limits matter when a state is loaded: m_rx_state has just the two values byte_received
	// knows, and m_pending_count is used as an index into m_pending, so a larger count would reach
	// past the array.
	save_item(m_rx_state, "m_rx_state", save_range::between(0, 1));
	save_item(m_keyclick, "m_keyclick");
	save_item(m_beeper_state, "m_beeper_state");
	save_item(m_pending, "m_pending");
	save_item(m_pending_count, "m_pending_count", save_range::up_to(std::size(m_pending)));
}

// Runs at power-up and again for the host's reset command. The order counts: old output is thrown
// away first, the line is set up next, and only then are the answers queued, so that the host sees
// 0xFF and the identification byte ahead of any key code.
void hle_device_base::on_reset()
{
	clear_transmit_queue();
	m_pending_count = 0;

	m_make_count = 0;
	m_rx_state = 0;
	m_keyclick = 0;
	m_beeper_state = 0;
	m_beeper->write_state(0);

	// One start bit, eight data bits and one stop bit make ten bits a byte, so at 1200 baud a byte
	// takes about 8.3 ms. All eight rows are scanned in 8/1200 s, about 6.7 ms.
	configure_frame(1, 8, PARITY_NONE, STOP_BITS_1);
	set_receive_rate(BIT_TIME);
	set_transmit_rate(BIT_TIME);
	reset_receiver();
	reset_transmitter();

	output_rxd(1);

	for (auto &led : m_leds)
		if (led != 0)
			led = 0;

	// A click cut short by the reset must not have its timer run out later.
	m_click_timer->set_enabled(false);

	// Forgetting the key state makes the scan report keys still held as new presses. m_make_count
	// was set to 0 above for the same reason: the two must start together, or the count would not
	// come back to 0 when the last key goes up.
	reset_key_state();
	// Scanning starts before the answers are sent, since send_byte may have to stop it again when
	// the queue fills.
	start_processing(BIT_TIME);

	send_byte(RESET_CODE);
	send_byte(ident_byte());

	// keys already down are found by the scan and answered with make codes
	bool all_up = true;
	for (unsigned row = 0; row < 8; ++row)
	{
		// Only the digit in the fourth place changes, giving ROW0 to ROW7. A row without a port
		// counts as up.
		char tag[8] = "ROW0";
		tag[3] = char('0' + row);
		ioport_port *const port = find_ioport(tag);
		if (port && (port->read() & port->active()))
			all_up = false;
	}
	// With a key held the idle code is left out here; on_key_up sends it once the last key is
	// released.
	if (all_up)
		send_byte(IDLE_CODE);
}


//**************************************************************************
//  SERIAL LINE
//**************************************************************************

void hle_device_base::byte_received(u8 byte)
{
	// The byte after the LED command is taken as data before the commands are looked at. So 0x0E
	// 0x01 lights led0 and does not reset the keyboard. The state waits for that byte however long
	// it takes, unless a reset clears it.
	if (m_rx_state == 1)
	{
		set_leds(byte);
		m_rx_state = 0;
		return;
	}

	switch (byte)
	{
	case CMD_RESET:
		reset_with_children();
		break;

	case CMD_BELL_ON:
		m_beeper_state |= BEEP_BELL;
		update_beeper();
		break;

	case CMD_BELL_OFF:
		m_beeper_state &= ~BEEP_BELL;
		update_beeper();
		break;

	case CMD_CLICK_ON:
		// This only enables the click; the sound itself starts in on_key_down.
		m_keyclick = 1;
		break;

	case CMD_CLICK_OFF:
		m_keyclick = 0;
		// A click under way is ended at once. Its timer is stopped and only its own bit is
		// cleared, so a bell that is on goes on sounding.
		m_click_timer->set_enabled(false);
		m_beeper_state &= ~BEEP_CLICK;
		update_beeper();
		break;

	case CMD_LED:
		m_rx_state = 1;
		break;

	case CMD_LAYOUT:
		// Two bytes leave in one step. If the first takes the last free place in the queue,
		// send_byte holds the second back and keeps their order.
		send_byte(LAYOUT_CODE);
		send_byte(u8(m_dips->read() & LAYOUT_MASK));
		break;

	default:
		logerror("Unknown command: 0x%02x\n", byte);
		break;
	}
}

// All output goes through here so that bytes leave in the order they were made. If the queue has
// one free place when the last key is released, the break code takes it, scanning stops, and the
// idle code goes to m_pending.
void hle_device_base::send_byte(u8 code)
{
	// Bytes already waiting force a new one to wait too, even if the queue has room by now;
	// otherwise it would overtake them.
	if (m_pending_count || !transmit_queue_free())
	{
		// the queue is full: the byte waits its turn behind the others
		if (m_pending_count < std::size(m_pending))
			m_pending[m_pending_count++] = code;
		else
			logerror("FIFO overrun (byte = 0x%02x)\n", code);
	}
	else
	{
		queue_transmit_byte(code);
	}

	// No further key changes are looked for while the queue is full. transmit_complete starts the
	// scan again.
	if (!transmit_queue_free())
		stop_processing();
}

void hle_device_base::transmit_complete()
{
	// The base class has to go first: it takes the next byte out of the queue, and that makes the
	// room tested for below.
	device_buffered_serial_interface<16U>::transmit_complete();

	// the bytes waiting go in as room comes free, in order
	unsigned taken = 0;
	// The bytes go directly into the queue. Passing them to send_byte would put them back at the
	// end of m_pending, because m_pending_count is not yet reduced.
	while ((taken < m_pending_count) && transmit_queue_free())
		queue_transmit_byte(m_pending[taken++]);
	if (taken)
	{
		// The rest move down to the front. With three waiting and one taken, entries 1 and 2
		// become 0 and 1, and the count becomes 2. Copying upwards from the lowest entry never
		// overwrites one that is still to be moved.
		for (unsigned i = taken; i < m_pending_count; ++i)
			m_pending[i - taken] = m_pending[i];
		m_pending_count -= u8(taken);
	}

	// scanning goes on once there is room for the next code
	if (!is_processing() && !m_pending_count && transmit_queue_free())
		start_processing(BIT_TIME);
}


//**************************************************************************
//  KEYS, BEEPER AND LEDS
//**************************************************************************

void hle_device_base::on_key_down(u8 row, u8 column)
{
	// The make code is the matrix position: the A key at row 4, column 13 sends 4 * 16 + 13 =
	// 0x4d. The highest position is 127, which leaves bit 7 free to mark a break, so letting A go
	// sends 0xcd.
	send_byte(u8(row * 16 + column));
	if (m_keyclick)
	{
		m_beeper_state |= BEEP_CLICK;
		m_beeper->write_state(1);
		// Only the delay is new; the timer's parameter and period are handed back as they were.
		m_click_timer->arm(CLICK_TIME, m_click_timer->param(), m_click_timer->period());
	}
	// Counts the keys held, for the idle code in on_key_up.
	++m_make_count;
}

void hle_device_base::on_key_up(u8 row, u8 column)
{
	// no click on release, and no typematic repeat to cancel
	send_byte(u8(BREAK_BIT | (row * 16 + column)));
	// The idle code follows the break code of the last key held. With two keys down, the first
	// release sends its break code alone and the second sends its break code and then 0x7F. Each
	// release must have had a counted press, or the count would pass zero.
	if (!--m_make_count)
		send_byte(IDLE_CODE);
}

void hle_device_base::click_off(s32)
{
	// Just the click's bit goes; update_beeper then leaves the tone on if the bell bit is still
	// set.
	m_beeper_state &= ~BEEP_CLICK;
	update_beeper();
}

void hle_device_base::update_beeper()
{
	m_beeper->write_state(m_beeper_state ? 1 : 0);
}

void hle_device_base::set_leds(u8 data)
{
	// Bits 5 to 7 are ignored: 0x11 lights led0 and led4 and puts out the other three. A lamp is
	// written only when its level changes.
	for (unsigned i = 0; i < 5; ++i)
	{
		int const level = (data >> i) & 1;
		if (m_leds[i] != level)
			m_leds[i] = level;
	}
}


//**************************************************************************
//  MODELS
//**************************************************************************

namespace {

// One position of a matrix: a key with a name (named keys) or with the
// characters of its legend (character keys), or no key at all.  The make
// code is the position, row * 16 + column.
struct key_def
{
	// declare_rows tests only for NONE, which in a list of changes takes away a key that an
	// earlier list placed. NAMED and CHARS are handled alike there; a CHARS key just has no name.
	enum kind_t : u8 { NAMED, CHARS, NONE };

	// Used directly as an index into a 128-entry table, so it must stay below 0x80.
	u8 code;
	kind_t kind;
	char const *name;
	input_item_id item;
	char32_t chars[3];     // plain, first shift, second shift; 0 ends them
};

// a named key's character is the natural-keyboard code of its host key
constexpr char32_t HOST_CODE = 0xffffffff;
// The codes from 0x100000 up lie in a private-use plane of Unicode, so they cannot clash with a
// character of a legend. HOST_CODE lies outside Unicode altogether and is only a marker that
// declare_rows replaces.
constexpr char32_t FIRST_SHIFT = 0x100000;
constexpr char32_t SECOND_SHIFT = 0x100001;
// The first two private codes are the shifts, so the host keys begin at 0x100002.
constexpr char32_t host_key_code(input_item_id item) { return char32_t(0x100002 + item); }

// a named key: the character of its host key, when it has one
constexpr key_def named(u8 code, char const *name, input_item_id item = ITEM_ID_INVALID)
{
	// A key without a host key, such as "Stop", gets neither a default key nor a character, but it
	// still has its place in the matrix.
	return key_def{ code, key_def::NAMED, name, item, { (item != ITEM_ID_INVALID) ? HOST_CODE : 0, 0, 0 } };
}
// a named key with a character of its own, or none (0)
constexpr key_def named_char(u8 code, char const *name, input_item_id item, char32_t ch)
{
	// Used where the host key and the character differ. "KP =" sits on the host's Insert key yet
	// carries the code of the keypad's equals key, and a 0, as for "Pause", gives the key no
	// character at all.
	return key_def{ code, key_def::NAMED, name, item, { ch, 0, 0 } };
}
constexpr key_def chars(u8 code, input_item_id item, char32_t plain, char32_t shift = 0, char32_t second = 0)
{
	// The characters are read up to the first 0, so a third one needs a second one before it.
	return key_def{ code, key_def::CHARS, nullptr, item, { plain, shift, second } };
}
constexpr key_def none(u8 code)
{
	return key_def{ code, key_def::NONE, nullptr, ITEM_ID_INVALID, { 0, 0, 0 } };
}

// Every model starts from this list, so an edit here reaches all of them except where their own
// changes replace the same code. Codes left out are positions without a key; some are filled by
// later lists, as 0x02 is by the type 5's "Vol-".
key_def const type4_keys[] = {
	named(0x01, "Stop"), named(0x03, "Again"), named(0x05, "F1", ITEM_ID_F1), named(0x06, "F2", ITEM_ID_F2),
	named(0x07, "F10", ITEM_ID_F10), named(0x08, "F3", ITEM_ID_F3), named(0x09, "F11", ITEM_ID_F11),
	named(0x0a, "F4", ITEM_ID_F4), named(0x0b, "F12", ITEM_ID_F12), named(0x0c, "F5", ITEM_ID_F5),
	named_char(0x0d, "Alt Graph", ITEM_ID_RALT, SECOND_SHIFT), named(0x0e, "F6", ITEM_ID_F6),

	named(0x10, "F7", ITEM_ID_F7), named(0x11, "F8", ITEM_ID_F8), named(0x12, "F9", ITEM_ID_F9),
	named(0x13, "Alt", ITEM_ID_LALT), named_char(0x15, "Pause", ITEM_ID_PAUSE, 0), named(0x16, "PrSc", ITEM_ID_PRTSCR),
	named(0x17, "Scroll Lock", ITEM_ID_SCRLOCK), named(0x19, "Props"), named(0x1a, "Undo"), named(0x1d, "Esc", ITEM_ID_ESC),
	chars(0x1e, ITEM_ID_1, '1', '!'), chars(0x1f, ITEM_ID_2, '2', U'\u0040'),

	chars(0x20, ITEM_ID_3, '3', '#'), chars(0x21, ITEM_ID_4, '4', '$'), chars(0x22, ITEM_ID_5, '5', '%'),
	chars(0x23, ITEM_ID_6, '6', '^'), chars(0x24, ITEM_ID_7, '7', '&'), chars(0x25, ITEM_ID_8, '8', '*'),
	chars(0x26, ITEM_ID_9, '9', '('), chars(0x27, ITEM_ID_0, '0', ')'), chars(0x28, ITEM_ID_MINUS, '-', '_'),
	chars(0x29, ITEM_ID_EQUALS, '=', '+'), chars(0x2a, ITEM_ID_TILDE, U'\u0060', '~'),
	named_char(0x2b, "Backspace", ITEM_ID_BACKSPACE, 0x08),
	named_char(0x2d, "KP =", ITEM_ID_INSERT, host_key_code(ITEM_ID_EQUALS_PAD)),
	named_char(0x2e, "KP /", ITEM_ID_SLASH_PAD, 0), named(0x2f, "KP *", ITEM_ID_ASTERISK),

	named(0x31, "Front"), named(0x32, "KP .", ITEM_ID_DEL_PAD), named(0x33, "Copy"),
	named_char(0x35, "Tab", ITEM_ID_TAB, 0x09),
	chars(0x36, ITEM_ID_Q, 'q', 'Q'), chars(0x37, ITEM_ID_W, 'w', 'W'), chars(0x38, ITEM_ID_E, 'e', 'E'),
	chars(0x39, ITEM_ID_R, 'r', 'R'), chars(0x3a, ITEM_ID_T, 't', 'T'), chars(0x3b, ITEM_ID_Y, 'y', 'Y'),
	chars(0x3c, ITEM_ID_U, 'u', 'U'), chars(0x3d, ITEM_ID_I, 'i', 'I'), chars(0x3e, ITEM_ID_O, 'o', 'O'),
	chars(0x3f, ITEM_ID_P, 'p', 'P'),

	chars(0x40, ITEM_ID_OPENBRACE, '[', '{'), chars(0x41, ITEM_ID_CLOSEBRACE, ']', '}'),
	named(0x42, "Delete", ITEM_ID_DEL), named(0x43, "Compose", ITEM_ID_RCONTROL),
	named(0x44, "KP 7", ITEM_ID_7_PAD), named(0x45, "KP 8", ITEM_ID_8_PAD), named(0x46, "KP 9", ITEM_ID_9_PAD),
	named(0x47, "KP -", ITEM_ID_MINUS_PAD), named(0x48, "Open"), named(0x49, "Paste"),
	named(0x4c, "Control", ITEM_ID_LCONTROL),
	chars(0x4d, ITEM_ID_A, 'a', 'A'), chars(0x4e, ITEM_ID_S, 's', 'S'), chars(0x4f, ITEM_ID_D, 'd', 'D'),

	chars(0x50, ITEM_ID_F, 'f', 'F'), chars(0x51, ITEM_ID_G, 'g', 'G'), chars(0x52, ITEM_ID_H, 'h', 'H'),
	chars(0x53, ITEM_ID_J, 'j', 'J'), chars(0x54, ITEM_ID_K, 'k', 'K'), chars(0x55, ITEM_ID_L, 'l', 'L'),
	chars(0x56, ITEM_ID_COLON, ';', ':'), chars(0x57, ITEM_ID_QUOTE, '\'', U'\u0022'),
	chars(0x58, ITEM_ID_BACKSLASH, '\\', '|'), named_char(0x59, "Return", ITEM_ID_ENTER, 0x0d),
	named_char(0x5a, "Enter", ITEM_ID_ENTER_PAD, 0), named(0x5b, "KP 4", ITEM_ID_4_PAD),
	named(0x5c, "KP 5", ITEM_ID_5_PAD), named(0x5d, "KP 6", ITEM_ID_6_PAD), named(0x5e, "KP 0", ITEM_ID_0_PAD),
	named(0x5f, "Find"),

	named(0x61, "Cut"), named(0x62, "Num Lock", ITEM_ID_NUMLOCK), named_char(0x63, "L Shift", ITEM_ID_LSHIFT, FIRST_SHIFT),
	chars(0x64, ITEM_ID_Z, 'z', 'Z'), chars(0x65, ITEM_ID_X, 'x', 'X'), chars(0x66, ITEM_ID_C, 'c', 'C'),
	chars(0x67, ITEM_ID_V, 'v', 'V'), chars(0x68, ITEM_ID_B, 'b', 'B'), chars(0x69, ITEM_ID_N, 'n', 'N'),
	chars(0x6a, ITEM_ID_M, 'm', 'M'), chars(0x6b, ITEM_ID_COMMA, ',', '<'), chars(0x6c, ITEM_ID_STOP, '.', '>'),
	chars(0x6d, ITEM_ID_SLASH, '/', '?'), named(0x6e, "R Shift", ITEM_ID_RSHIFT),
	named_char(0x6f, "Line Feed", ITEM_ID_INVALID, 0x0a),

	named(0x70, "KP 1", ITEM_ID_1_PAD), named(0x71, "KP 2", ITEM_ID_2_PAD), named(0x72, "KP 3", ITEM_ID_3_PAD),
	named(0x76, "Help"), named(0x77, "Caps Lock", ITEM_ID_CAPSLOCK), named(0x78, "Left Meta", ITEM_ID_LWIN),
	named_char(0x79, "Space", ITEM_ID_SPACE, 0x20), named(0x7a, "Right Meta", ITEM_ID_RWIN),
	named(0x7d, "KP +", ITEM_ID_PLUS_PAD),
};

// Removing a key can free its host key for another. Position 0x62 goes, and its Num Lock host key
// moves to "R4" at 0x2d.
key_def const type3_changes[] = {
	named(0x01, "L1"), named(0x03, "L2"), none(0x07), none(0x09), none(0x0b), none(0x0d),
	named_char(0x13, "Alternate", ITEM_ID_LALT, 0), named_char(0x15, "R1", ITEM_ID_PAUSE, 0),
	named(0x16, "R2", ITEM_ID_PRTSCR), named(0x17, "R3", ITEM_ID_SCRLOCK), named(0x19, "L3"), named(0x1a, "L4"),
	named(0x2d, "R4", ITEM_ID_NUMLOCK), named_char(0x2e, "R5", ITEM_ID_SLASH_PAD, 0), named(0x2f, "R6", ITEM_ID_ASTERISK),
	named(0x31, "L5"), none(0x32), named(0x33, "L6"),
	none(0x43), named(0x44, "R7", ITEM_ID_7_PAD), named(0x45, "R8", ITEM_ID_8_PAD), named(0x46, "R9", ITEM_ID_9_PAD),
	none(0x47), named(0x48, "L7"), named(0x49, "L8"),
	none(0x5a), named(0x5b, "R10", ITEM_ID_4_PAD), named(0x5c, "R11", ITEM_ID_5_PAD), named(0x5d, "R12", ITEM_ID_6_PAD),
	none(0x5e), named(0x5f, "L9"),
	named(0x61, "L10"), none(0x62),
	named(0x70, "R13", ITEM_ID_1_PAD), named(0x71, "R14", ITEM_ID_2_PAD), named(0x72, "R15", ITEM_ID_3_PAD),
	none(0x76), none(0x7d),
};

// The new "Insert" at 0x2c takes the host's Insert key, which the type 4 list gives to position
// 0x2d; that position becomes "Mute" with no host key. Line Feed at 0x6f is taken out, and the
// Japanese list later uses the place again.
key_def const type5_changes[] = {
	named(0x02, "Vol-"), named(0x04, "Vol+"),
	named(0x14, "Up", ITEM_ID_UP), named(0x16, "Print Screen", ITEM_ID_PRTSCR), named(0x18, "Left", ITEM_ID_LEFT),
	named(0x1b, "Down", ITEM_ID_DOWN), named(0x1c, "Right", ITEM_ID_RIGHT),
	named(0x2c, "Insert", ITEM_ID_INSERT), named(0x2d, "Mute"),
	named(0x30, "Pwr"), named(0x34, "Home", ITEM_ID_HOME),
	named(0x42, "Del", ITEM_ID_DEL), named(0x4a, "End", ITEM_ID_END),
	named(0x60, "Page Up", ITEM_ID_PGUP), none(0x6f),
	named(0x7b, "Page Down", ITEM_ID_PGDN),
};

// Position 0x7c is in neither of the lists applied before this one. The third character of 0x2a is
// reached with Alt Graph, which carries the second shift.
key_def const type5_gb_changes[] = {
	chars(0x1f, ITEM_ID_2, '2', U'\u0022'),
	chars(0x20, ITEM_ID_3, '3', U'\u00a3'), chars(0x2a, ITEM_ID_TILDE, U'\u0060', U'\u00ac', U'\u00a6'),
	chars(0x57, ITEM_ID_QUOTE, '\'', U'\u0040'), chars(0x58, ITEM_ID_BACKSLASH, '#', '~'),
	chars(0x7c, ITEM_ID_BACKSLASH2, '\\', '|'),
};

// "Kana" replaces Alt Graph at 0x0d and has no character, so this model has no second-shift key.
// That is why no entry here gives a third character.
key_def const type5_jp_changes[] = {
	named_char(0x0d, "Kana", ITEM_ID_RALT, 0),
	chars(0x1f, ITEM_ID_2, '2', U'\u0022'),
	chars(0x23, ITEM_ID_6, '6', '&'), chars(0x24, ITEM_ID_7, '7', '\''), chars(0x25, ITEM_ID_8, '8', '('),
	chars(0x26, ITEM_ID_9, '9', ')'), chars(0x27, ITEM_ID_0, '0'), chars(0x28, ITEM_ID_MINUS, '-', '='),
	chars(0x29, ITEM_ID_EQUALS, '^', '~'), chars(0x2a, ITEM_ID_TILDE, U'\u00a5', '|'),
	chars(0x40, ITEM_ID_OPENBRACE, U'\u0040', U'\u0060'), chars(0x41, ITEM_ID_CLOSEBRACE, '[', '{'),
	chars(0x56, ITEM_ID_COLON, ';', '+'), chars(0x57, ITEM_ID_QUOTE, ':', '*'), chars(0x58, ITEM_ID_BACKSLASH, ']', '}'),
	chars(0x6f, ITEM_ID_BACKSLASH2, '\\', '_'),
	named(0x73, "Kakutei"), named(0x74, "Henkan"), named_char(0x75, "Nihongo On-Off", ITEM_ID_MENU, 0),
};

// The third characters depend on Alt Graph, which this model keeps from the type 4 list: Alt Graph
// with 7 types an opening brace.
key_def const type5_se_changes[] = {
	chars(0x1f, ITEM_ID_2, '2', U'\u0022', U'\u0040'),
	chars(0x20, ITEM_ID_3, '3', '#', U'\u00a3'), chars(0x21, ITEM_ID_4, '4', U'\u00a4', '$'),
	chars(0x23, ITEM_ID_6, '6', '&'), chars(0x24, ITEM_ID_7, '7', '/', '{'), chars(0x25, ITEM_ID_8, '8', '(', '['),
	chars(0x26, ITEM_ID_9, '9', ')', ']'), chars(0x27, ITEM_ID_0, '0', '=', '}'),
	chars(0x28, ITEM_ID_MINUS, '+', '?', '\\'), chars(0x29, ITEM_ID_EQUALS, U'\u00b4', U'\u0060'),
	chars(0x2a, ITEM_ID_TILDE, U'\u00a7', U'\u00bd'),
	chars(0x40, ITEM_ID_OPENBRACE, U'\u00e5', U'\u00c5'), chars(0x41, ITEM_ID_CLOSEBRACE, U'\u00a8', '^', '~'),
	chars(0x56, ITEM_ID_COLON, U'\u00f6', U'\u00d6'), chars(0x57, ITEM_ID_QUOTE, U'\u00e4', U'\u00c4'),
	chars(0x58, ITEM_ID_BACKSLASH, '\'', '*', U'\u0060'),
	chars(0x6b, ITEM_ID_COMMA, ',', ';'), chars(0x6c, ITEM_ID_STOP, '.', ':'), chars(0x6d, ITEM_ID_SLASH, '-', '_'),
	chars(0x7c, ITEM_ID_BACKSLASH2, '<', '>', '|'),
};

// a model's matrix: the type 4 matrix, then its lists of changes in order
using key_list = std::initializer_list<std::pair<key_def const *, size_t>>;

// Takes the length from the array's type, so that tables of different sizes can go into one
// key_list and no count has to be kept by hand.
template <size_t N>
constexpr std::pair<key_def const *, size_t> changes(key_def const (&list)[N]) { return { list, N }; }

// Lays the lists over each other and turns the result into eight ports. For position 0x6f of the
// Japanese model the type 4 list places Line Feed, the type 5 list removes it, and the last list
// puts the backslash key there.
void declare_rows(port_definition_builder &b, key_list lists)
{
	std::array<key_def const *, 128> matrix{ };
	for (auto const &[list, count] : lists)
		for (size_t i = 0; i < count; ++i)
			matrix[list[i].code] = (list[i].kind == key_def::NONE) ? nullptr : &list[i];

	static char const *const row_tags[8] = { "ROW0", "ROW1", "ROW2", "ROW3", "ROW4", "ROW5", "ROW6", "ROW7" };
	for (unsigned row = 0; row < 8; ++row)
	{
		b.begin_port(row_tags[row]);
		ioport_value unused = 0;
		for (unsigned column = 0; column < 16; ++column)
		{
			// The column is the bit number: code 0x4d becomes bit 13, mask 0x2000, of ROW4. This
			// has to agree with the row and column on_key_down turns back into a code.
			ioport_value const mask = ioport_value(1) << column;
			key_def const *const key = matrix[row * 16 + column];
			if (!key)
			{
				// Positions without a key are gathered into one field after the loop. It reads 0,
				// the same as keys that are up.
				unused |= mask;
				continue;
			}
			b.alloc_field(IPT_KEYBOARD, 0, mask, key->name);
			if (key->item != ITEM_ID_INVALID)
				b.add_field_code(SEQ_TYPE_STANDARD, keycode(key->item));
			for (char32_t ch : key->chars)
			{
				if (!ch)
					break;
				// HOST_CODE is turned into the code of this key's own host key; other characters
				// go in unchanged.
				b.add_field_char({ (ch == HOST_CODE) ? host_key_code(key->item) : ch });
			}
		}
		if (unused)
			b.alloc_field(IPT_UNUSED, 0, unused);
	}
}

// the built-in setting name "Unused"
constexpr unsigned INPUT_STRING_Unused = 116;

// the type 4 layout settings; the type 5 keyboards take those from 33 on,
// at the value less 32
struct layout_setting { u8 value; char const *label; };
layout_setting const type4_layouts[] = {
	{ 0, "U.S.A. (US4.kt)" }, { 1, "U.S.A. (US4.kt)" }, { 2, "Belgium (FranceBelg4.kt)" }, { 3, "Canada (Canada4.kt)" },
	{ 4, "Denmark (Denmakr4.kt)" }, { 5, "Germany (Germany4.kt)" }, { 6, "Italy (Italy4.kt)" },
	{ 7, "The Netherlands (Netherland4.kt)" }, { 8, "Norway (Norway4.kt)" }, { 9, "Portugal (Portugal4.kt)" },
	{ 10, "Latin America/Spanish (SpainLatAm4.kt)" }, { 11, "Sweden (SwedenFin4.kt)" },
	{ 12, "Switzerland/French (Switzer_Fr4.kt)" }, { 13, "Switzerland/German (Switzer_Ge4.kt)" },
	{ 14, "Great Britain (UK4.kt)" }, { 16, "Korea (Korea4.kt)" }, { 17, "Taiwan (Taiwan4.kt)" },
	{ 33, "U.S.A. (US5.kt)" }, { 34, "U.S.A./UNIX (US_UNIX5.kt)" }, { 35, "France (France5.kt)" },
	{ 36, "Denmark (Denmark5.kt)" }, { 37, "Germany (Germany5.kt)" }, { 38, "Italy (Italy5.kt)" },
	{ 39, "The Netherlands (Netherland5.kt)" }, { 40, "Norway (Norway5.kt)" }, { 41, "Portugal (Portugal5.kt)" },
	{ 42, "Spain (Spain5.kt)" }, { 43, "Sweden (Sweden5.kt)" }, { 44, "Switzerland/French (Switzer_Fr5.kt)" },
	{ 45, "Switzerland/German (Switzer_Ge5.kt)" }, { 46, "Great Britain (UK5.kt)" }, { 47, "Korea (Korea5.kt)" },
	{ 48, "Taiwan (Taiwan5.kt)" }, { 49, "Japan (Japan5.kt)" }, { 50, "Canada/French (Canada_Fr5.kt)" },
	{ 51, "Hungary (Hungary5.kt)" }, { 52, "Poland (Poland5.kt)" }, { 53, "Czech (Czech5.kt)" },
	{ 54, "Russia (Russia5.kt)" }, { 55, "Latvia (Latvia5.kt)" }, { 56, "Turkey-Q5 (TurkeyQ5.kt)" },
	{ 57, "Greece (Greece5.kt)" }, { 58, "Arabic (Arabic5.kt)" }, { 59, "Lithuania (Lithuania5.kt)" },
	{ 60, "Belgium (Belgium5.kt)" }, { 62, "Turkey-F5 (TurkeyF5.kt)" }, { 63, "Canada/French (Canada_Fr5_TBITS5.kt)" },
};
// Adding or removing a layout means changing this number too.
static_assert(std::size(type4_layouts) == 47);

// "Identify as" Type 3: the type 4 and 5 keyboards answer a reset with 0x03
constexpr ioport_value IDENTIFY_AS_TYPE3 = 0x80;

void type3_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	declare_rows(b, { changes(type4_keys), changes(type3_changes) });
	b.begin_port("DIP");
	// A type 3 has no switches here, but byte_received reads the DIP port for every model, so the
	// port has to exist. The layout command is answered with 0xFE and 0x00.
	b.alloc_field(IPT_UNUSED, 0x00, 0xff);
}

void type4_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	declare_rows(b, { changes(type4_keys) });
	b.begin_port("DIP");
	// Bit 0 is switch 8 and bit 5 is switch 3, the reverse of the switch numbers. These six bits
	// are the ones LAYOUT_MASK lets through.
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x3f, "Layout").field_set_diplocation("DIP:8,7,6,5,4,3");
	for (layout_setting const &s : type4_layouts)
		b.alloc_setting(s.value, s.label);
	b.add_onoff_dipswitch(input_string_token(INPUT_STRING_Unused), 0x00, 0x40, "DIP:2");
	b.alloc_field(IPT_DIPSWITCH, 0x00, IDENTIFY_AS_TYPE3, "Identify as").field_set_diplocation("DIP:1");
	b.alloc_setting(0x00, "Type 4").alloc_setting(IDENTIFY_AS_TYPE3, "Type 3");
}

// the type 5 switches: five layout bits; the three above read 0x20
void type5_dips(port_definition_builder &b, ioport_value layout)
{
	b.begin_port("DIP");
	b.alloc_field(IPT_DIPSWITCH, layout, 0x1f, "Layout").field_set_diplocation("S:5,4,3,2,1");
	// Settings 33 to 63 become 1 to 31, which fit the five-bit field.
	for (layout_setting const &s : type4_layouts)
		if (s.value > 32)
			b.alloc_setting(s.value - 32, s.label);
	// The fixed 0x20 adds back the 32 taken off above, so the host receives the full setting
	// number. Bit 7 stays 0, so ident_byte answers 0x04 for the type 5 models.
	b.alloc_field(IPT_UNUSED, 0x20, 0xe0);
}

void type5_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	declare_rows(b, { changes(type4_keys), changes(type5_changes) });
	// Layout 1 with the fixed 0x20 is answered as 0x21, setting 33, "U.S.A. (US5.kt)".
	type5_dips(b, 0x01);
}

void type5_gb_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	declare_rows(b, { changes(type4_keys), changes(type5_changes), changes(type5_gb_changes) });
	// 0x0e and 0x20 make 46, the setting for Great Britain.
	type5_dips(b, 0x0e);
}

void type5_se_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	declare_rows(b, { changes(type4_keys), changes(type5_changes), changes(type5_se_changes) });
	// 0x0b and 0x20 make 43, the setting for Sweden.
	type5_dips(b, 0x0b);
}

void type5_jp_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	// The Japanese list must come last, or the type 5 list would remove its key at 0x6f.
	declare_rows(b, { changes(type4_keys), changes(type5_changes), changes(type5_jp_changes) });
	type5_dips(b, 0x11);
}

} // anonymous namespace

class hle_type3_device : public hle_device_base
{
public:
	hle_type3_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	ioport_constructor input_port_definition() const override { return &type3_ports; }
	// A fixed answer, as this model has no switch to change it.
	u8 ident_byte() override { return 0x03; }
};

// The type 4 and type 5 keyboards identify as a type 3 when the "Identify
// as" switch (bit 7) is set.
class hle_type4_device_base : public hle_device_base
{
protected:
	using hle_device_base::hle_device_base;

	// Called from on_reset, so moving the switch shows only at the next reset.
	u8 ident_byte() override { return (m_dips->read() & IDENTIFY_AS_TYPE3) ? 0x03 : 0x04; }
};

// the type 4 and the type 5 models differ only in their ports
#define SUNKBD_TYPE4_MODEL(Class, Ports) \
	class Class : public hle_type4_device_base \
	{ \
	public: \
		Class(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock); \
	protected: \
		ioport_constructor input_port_definition() const override { return &Ports; } \
	};

// Each line makes a class with its constructor declared but not defined. The constructors follow
// the device type definitions, since they pass those types on to the base class.
SUNKBD_TYPE4_MODEL(hle_type4_device, type4_ports)
SUNKBD_TYPE4_MODEL(hle_type5_device, type5_ports)
SUNKBD_TYPE4_MODEL(hle_type5_gb_device, type5_gb_ports)
SUNKBD_TYPE4_MODEL(hle_type5_se_device, type5_se_ports)
SUNKBD_TYPE4_MODEL(hle_type5_jp_device, type5_jp_ports)

} // namespace bus::sunkbd

DEFINE_DEVICE_TYPE(SUN_TYPE3_HLE_KEYBOARD, bus::sunkbd::hle_type3_device, "kbd_type3_hle", "Sun Type 3 Keyboard (HLE)")
DEFINE_DEVICE_TYPE(SUN_TYPE4_HLE_KEYBOARD, bus::sunkbd::hle_type4_device, "kbd_type4_hle", "Sun Type 4 Keyboard (HLE)")
DEFINE_DEVICE_TYPE(SUN_TYPE5_HLE_KEYBOARD, bus::sunkbd::hle_type5_device, "kbd_type5_hle_us", "Sun Type 5 Keyboard (U.S.A. - HLE)")
DEFINE_DEVICE_TYPE(SUN_TYPE5_GB_HLE_KEYBOARD, bus::sunkbd::hle_type5_gb_device, "kbd_type5_hle_gb", "Sun Type 5 Keyboard (Great Britain - HLE)")
DEFINE_DEVICE_TYPE(SUN_TYPE5_JP_HLE_KEYBOARD, bus::sunkbd::hle_type5_jp_device, "kbd_type5_hle_jp", "Sun Type 5 Keyboard (Japan - HLE)")
DEFINE_DEVICE_TYPE(SUN_TYPE5_SE_HLE_KEYBOARD, bus::sunkbd::hle_type5_se_device, "kbd_type5_hle_se", "Sun Type 5 Keyboard (Sweden - HLE)")

namespace bus::sunkbd {

hle_type3_device::hle_type3_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: hle_device_base(mconfig, SUN_TYPE3_HLE_KEYBOARD, tag, owner, clock)
{
}

hle_type4_device::hle_type4_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: hle_type4_device_base(mconfig, SUN_TYPE4_HLE_KEYBOARD, tag, owner, clock)
{
}

hle_type5_device::hle_type5_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: hle_type4_device_base(mconfig, SUN_TYPE5_HLE_KEYBOARD, tag, owner, clock)
{
}

hle_type5_gb_device::hle_type5_gb_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: hle_type4_device_base(mconfig, SUN_TYPE5_GB_HLE_KEYBOARD, tag, owner, clock)
{
}

hle_type5_se_device::hle_type5_se_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: hle_type4_device_base(mconfig, SUN_TYPE5_SE_HLE_KEYBOARD, tag, owner, clock)
{
}

hle_type5_jp_device::hle_type5_jp_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: hle_type4_device_base(mconfig, SUN_TYPE5_JP_HLE_KEYBOARD, tag, owner, clock)
{
}

} // namespace bus::sunkbd
