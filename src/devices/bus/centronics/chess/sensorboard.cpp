// Sensor chessboard.
//
// Squares are addressed by file x (0 = A) and rank y (0 = rank 1); a square's
// position code is y * 16 + x, and the position array keeps square (x, y) at
// y * width + x.  A lifted piece stays in the array while it is in the hand
// and is shown as its id plus the highest id, so the artwork can draw it
// lifted.

#include "bus/centronics/chess/sensorboard.h"

#include "input/ioport.h"
#include "ioprocs.h"
#include "runtime/machine.h"
#include "runtime/output.h"
#include "runtime/schedule.h"

#include "osdprint.h"
#include "strformat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

// Turns square presses, spawn buttons and undo buttons into a board position, and turns that
// position back into sensor readings and display outputs. A press runs sensor(), which lifts or
// drops a piece in m_curstate; read_sensor() then derives what the emulated machine sees from that
// array, the hand, the latest drop and the held modifiers. Changes to the position end in
// refresh(), which publishes the outputs and appends the position to a ring of snapshots when it
// differs from the current one. The undo timer walks that ring. A second timer, stopped by
// sensor_off(), limits how long a press stays visible.
DEFINE_DEVICE_TYPE(SENSORBOARD, sensorboard_device, "sensorboard", "Sensorboard")

namespace {

// A board may be 16 files wide, but files past the twelfth get no press input, and read_sensor()
// takes their live bit as 0.
constexpr int FILES_WITH_INPUTS = 12;
constexpr int RANKS_WITH_INPUTS = 10;
constexpr int SPAWN_INPUTS = 16;

// "UI" port bits
constexpr u32 UI_FORCE_SENSOR = 0x0001;
// The modifiers depend on context. In read_sensor() this one shows a just dropped piece at once on
// magnet boards and silences plain sensors; in ui_init() it turns the position round.
constexpr u32 UI_FORCE_PIECE = 0x0002;
constexpr u32 UI_REMOVE_PIECE = 0x0008;
// Covers the four undo buttons, 0x10 to 0x80, so the masked value is non-zero while one of them is
// held.
constexpr u32 UI_UNDO_BUTTONS = 0x00f0;

// "CONF" port
constexpr u32 CONF_REMEMBER = 0x03;
// The bit set means hidden, which is why the "Show Pieces" setting gives 0x04 to No and 0 to Yes.
constexpr u32 CONF_HIDE_PIECES = 0x04;

// The stride is 16 whatever the board width, so a code is not an array index: C4 (x 2, y 3) has
// code 0x32, but index 26 on a board 8 wide. Codes are never negative, which leaves -1 free for
// "no square".
constexpr s32 position_code(int x, int y) { return (y & 15) * 16 + (x & 15); }

// the field names live as long as the program: the ports keep pointers
struct board_field_names
{
	std::array<std::string, FILES_WITH_INPUTS * RANKS_WITH_INPUTS> sensors;
	std::array<std::string, SPAWN_INPUTS> spawns;

	board_field_names()
	{
		for (int y = 0; y < RANKS_WITH_INPUTS; ++y)
			for (int x = 0; x < FILES_WITH_INPUTS; ++x)
				sensors[y * FILES_WITH_INPUTS + x] = util::string_format("Sensor %c%d", 'A' + x, y + 1);
		for (int i = 0; i < SPAWN_INPUTS; ++i)
			spawns[i] = util::string_format("Spawn Piece %d", i + 1);
	}
};

board_field_names const &field_names()
{
	// Built at the first call and shared by all boards; the strings never change afterwards, so
	// their c_str() pointers stay valid.
	static board_field_names const names;
	return names;
}

char const *const rank_tags[RANKS_WITH_INPUTS] = { "RANK.1", "RANK.2", "RANK.3", "RANK.4", "RANK.5", "RANK.6", "RANK.7", "RANK.8", "RANK.9", "RANK.10" };

void sensorboard_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	using board = sensorboard_device;
	port_definition_builder b(owner, portlist, errorbuf);
	auto const changed = [&owner] (auto function, char const *name) { return ioport_field_write_delegate(owner, nullptr, function, name); };
	auto const reader = [&owner] (auto function, char const *name) { return ioport_field_read_delegate(owner, nullptr, function, name); };
	board_field_names const &names = field_names();

	for (int y = 0; y < RANKS_WITH_INPUTS; ++y)
	{
		b.begin_port(rank_tags[y]);
		// Bit x of a rank's port is file x, as read_sensor() expects, and the parameter hands
		// sensor() the position code. The condition needs both the rank bit (16 + y) and the file
		// bit (x) of BS_CHECK to be clear.
		for (int x = 0; x < FILES_WITH_INPUTS; ++x)
			b.alloc_field(IPT_OTHER, 0, 1u << x, names.sensors[y * FILES_WITH_INPUTS + x].c_str())
					.field_set_dynamic_write(changed(&board::sensor, "sensorboard_device::sensor"), u32(position_code(x, y)))
					.set_field_condition(ioport_condition::EQUALS, "BS_CHECK", (1u << (16 + y)) | (1u << x), 0);
	}

	b.begin_port("SPAWN");
	// Counting from 1 keeps 0 free to mean "no spawn" in ui_spawn(); the port bit is one less than
	// the number.
	for (int i = 1; i <= SPAWN_INPUTS; ++i)
		b.alloc_field(IPT_OTHER, 0, 1u << (i - 1), names.spawns[i - 1].c_str())
				.field_set_dynamic_write(changed(&board::ui_spawn, "sensorboard_device::ui_spawn"), u32(i))
				.set_field_condition(ioport_condition::EQUALS, "SS_CHECK", 1u << (i - 1), 0);

	// UI_CHECK switches groups of fields: bit 0 the modifiers, bit 1 the buttons, bit 2 the
	// configuration settings.
	b.begin_port("UI");
	b.alloc_field(IPT_OTHER, 0, 0x0001, "Modifier 2 / Force Sensor")
			.add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_LSHIFT))
			.add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_RSHIFT))
			.set_field_condition(ioport_condition::NOTEQUALS, "UI_CHECK", 1, 0);
	b.alloc_field(IPT_OTHER, 0, 0x0002, "Modifier 1 / Force Piece")
			.add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_LCONTROL))
			.add_field_code(SEQ_TYPE_STANDARD, keycode(ITEM_ID_RCONTROL))
			.set_field_condition(ioport_condition::NOTEQUALS, "UI_CHECK", 1, 0);
	b.alloc_field(IPT_UNKNOWN, 0, 0x0004).field_set_dynamic_read(reader(&board::check_sensor_busy, "sensorboard_device::check_sensor_busy"));
	// The last column tells one handler its buttons apart: undo_tick() takes 0 to 3 as first,
	// previous, next and last, and ui_init() takes 1 to set up the pieces after clearing.
	struct { u32 mask; char const *name; void (board::*function)(ioport_field &, u32, ioport_value, ioport_value); char const *function_name; u32 param; } const buttons[] =
	{
		{ 0x0008, "Remove Piece", &board::ui_hand, "sensorboard_device::ui_hand", 0 },
		{ 0x0010, "Undo Buffer First", &board::ui_undo, "sensorboard_device::ui_undo", 0 },
		{ 0x0020, "Undo Buffer Previous", &board::ui_undo, "sensorboard_device::ui_undo", 1 },
		{ 0x0040, "Undo Buffer Next", &board::ui_undo, "sensorboard_device::ui_undo", 2 },
		{ 0x0080, "Undo Buffer Last", &board::ui_undo, "sensorboard_device::ui_undo", 3 },
		{ 0x0100, "Board Clear", &board::ui_init, "sensorboard_device::ui_init", 0 },
		{ 0x0200, "Board Reset", &board::ui_init, "sensorboard_device::ui_init", 1 },
	};
	for (auto const &button : buttons)
		b.alloc_field(IPT_OTHER, 0, button.mask, button.name)
				.field_set_dynamic_write(changed(button.function, button.function_name), button.param)
				.set_field_condition(ioport_condition::NOTEQUALS, "UI_CHECK", 2, 0);

	b.begin_port("CONF");
	b.alloc_field(IPT_CONFIG, 0x00, CONF_REMEMBER, "Remember Position").set_field_condition(ioport_condition::NOTEQUALS, "UI_CHECK", 4, 0);
	b.alloc_setting(0x01, port_definition_builder::builtin_string(INPUT_STRING_No));
	b.alloc_setting(0x02, port_definition_builder::builtin_string(INPUT_STRING_Yes));
	b.alloc_setting(0x00, "Auto");
	b.alloc_field(IPT_CONFIG, 0x00, CONF_HIDE_PIECES, "Show Pieces")
			.field_set_dynamic_write(changed(&board::ui_refresh, "sensorboard_device::ui_refresh"))
			.set_field_condition(ioport_condition::NOTEQUALS, "UI_CHECK", 4, 0);
	b.alloc_setting(0x04, port_definition_builder::builtin_string(INPUT_STRING_No));
	b.alloc_setting(0x00, port_definition_builder::builtin_string(INPUT_STRING_Yes));

	// These three ports carry no player input; they exist so that the field conditions above have
	// something to test.
	b.begin_port("BS_CHECK");
	b.alloc_field(IPT_UNKNOWN, 0, 0xffffffff).field_set_dynamic_read(reader(&board::check_bs_mask, "sensorboard_device::check_bs_mask"));
	b.begin_port("SS_CHECK");
	b.alloc_field(IPT_UNKNOWN, 0, 0xffffffff).field_set_dynamic_read(reader(&board::check_ss_mask, "sensorboard_device::check_ss_mask"));
	b.begin_port("UI_CHECK");
	b.alloc_field(IPT_UNKNOWN, 0, 0xffffffff).field_set_dynamic_read(reader(&board::check_ui_enabled, "sensorboard_device::check_ui_enabled"));
}

} // anonymous namespace


sensorboard_device::sensorboard_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SENSORBOARD, tag, owner, clock)
	, device_nvram_interface(mconfig, *this)
	, m_init_callback(*this)
	, m_sensor_callback(*this)
	, m_spawn_callback(*this)
	, m_output_callback(*this)
	, m_inp_rank(*this, "RANK.%u", 1)
	, m_inp_spawn(*this, "SPAWN")
	, m_inp_ui(*this, "UI")
	, m_inp_conf(*this, "CONF")
{
}

// An inductive board also counts as a magnet board, so code that tests m_magnets covers both and
// only then asks for m_inductive.
sensorboard_device &sensorboard_device::select_sensor_type(sensor_type type)
{
	m_nosensors = (type == no_sensors) ? 1 : 0;
	m_magnets = (type == magnets || type == inductive) ? 1 : 0;
	m_inductive = (type == inductive) ? 1 : 0;
	return *this;
}

void sensorboard_device::check_device_validity(validity_checker &valid) const
{
	// the ports give 12 x 10 sensors and 16 spawn points, the outputs 16 x 16
	// squares, the position 256 bytes
	if (m_width == 0 || m_width > 16 || m_height == 0 || m_height > RANKS_WITH_INPUTS || m_width * m_height > 256)
		osd_print_error("Invalid sensorboard size %dx%d\n", int(m_width), int(m_height));
	if (m_maxspawn > SPAWN_INPUTS)
		osd_print_error("Invalid sensorboard spawn count %d\n", int(m_maxspawn));
}

ioport_constructor sensorboard_device::input_port_definition() const
{
	return &sensorboard_ports;
}

void sensorboard_device::on_start()
{
	m_init_callback.bind_targets();
	m_sensor_callback.bind_targets();
	m_spawn_callback.bind_targets();
	m_output_callback.bind_targets();

	// Named output items are created only when no callback takes the outputs; write_output() makes
	// the same choice.
	if (!m_output_callback.has_targets())
	{
		output_manager &output = machine().output();
		for (int x = 0; x < m_width; ++x)
			for (int y = 0; y < m_height; ++y)
				m_out_piece[x][y] = &output.lookup_or_add_item(util::string_format("piece_%c%d", 'a' + x, y + 1), 0);
		// Runs up to and including m_maxspawn because entry 0 shows the piece in the hand and the
		// spawn pieces start at 1.
		for (int i = 0; i <= m_maxspawn; ++i)
			m_out_pui[i] = &output.lookup_or_add_item(util::string_format("piece_ui%d", i), 0);
		for (int i = 0; i < 2; ++i)
			m_out_count[i] = &output.lookup_or_add_item(util::string_format("count_ui%d", i), 0);
	}

	device_scheduler &sched = machine().scheduler();
	m_undotimer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(sensorboard_device::undo_tick), this));
	m_sensortimer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(sensorboard_device::sensor_off), this));
	m_sensortimer->set_enabled(false);

	// 0 would be square A1, so -1 marks that no square is meant.
	m_droppos = -1;
	m_sensorpos = -1;
	m_uselect = 0;
	// Set bits mark ranks (upper half) and files (lower half) beyond the board. For 8 x 8 each
	// half is 0xff00, giving 0xff00ff00, so the field for file I, testing bit 8, is off.
	m_bs_mask = (u32(u16(0xffff << m_height)) << 16) | u16(0xffff << m_width);
	// Shifting a 32-bit value by 32 or more is undefined, hence the separate case. With 12 spawn
	// pieces the mask is 0xfffff000.
	m_ss_mask = (m_maxspawn >= 32) ? 0 : (~u32(0) << m_maxspawn);
	m_usize = HISTORY_SIZE;
	m_upointer = m_ufirst = m_ulast = 0;

	save_item(m_nosensors, "m_nosensors");
	save_item(m_magnets, "m_magnets");
	save_item(m_inductive, "m_inductive");
	save_item(m_width, "m_width");
	save_item(m_height, "m_height");
	save_item(m_bs_mask, "m_bs_mask");
	save_item(m_ss_mask, "m_ss_mask");
	save_item(m_maxspawn, "m_maxspawn");
	save_item(m_maxid, "m_maxid");
	save_item(m_hand, "m_hand");
	save_item(m_handpos, "m_handpos");
	save_item(m_droppos, "m_droppos");
	save_item(m_sensorpos, "m_sensorpos");
	save_item(m_ui_enabled, "m_ui_enabled");
	save_item(m_curstate, "m_curstate");
	save_item(m_history, "m_history");
	save_item(m_uselect, "m_uselect");
	save_item(m_upointer, "m_upointer");
	save_item(m_ufirst, "m_ufirst");
	save_item(m_ulast, "m_ulast");
	save_item(m_usize, "m_usize");
	save_item(m_nvram_auto, "m_nvram_auto");
	save_item(m_sensordelay, "m_sensordelay");
}

bool sensorboard_device::remembers_position()
{
	switch (m_inp_conf->read() & CONF_REMEMBER)
	{
	case 0x01: return false;
	case 0x02: return true;
	default: return m_nvram_auto != 0;
	}
}

void sensorboard_device::on_reset()
{
	// Stops a press still running from before the reset, so its square does not go on reading as
	// pressed or just dropped.
	sensor_off();
	m_hand = 0;
	m_handpos = -1;
	if (!remembers_position())
	{
		std::memset(m_curstate, 0, sizeof(m_curstate));
		m_init_callback(0);
	}
	// The history restarts with the current position as its only entry. Since the two are then
	// equal, refresh() records nothing.
	std::memcpy(m_history[0], m_curstate, sizeof(m_curstate));
	m_upointer = m_ufirst = m_ulast = 0;
	refresh();
}


//**************************************************************************
//  NVRAM
//**************************************************************************

void sensorboard_device::load_default_contents()
{
	std::memset(m_curstate, 0, sizeof(m_curstate));
	// The argument is 1 here, for default NVRAM contents, and 0 from on_reset() and ui_init().
	m_init_callback(1);
}

bool sensorboard_device::read_contents(util::read_stream &file)
{
	std::size_t actual = 0;
	std::error_condition const err = file.read(m_curstate, sizeof(m_curstate), actual);
	// A short file counts as a failure, since the whole array is always stored, whatever the board
	// size.
	return !err && actual == sizeof(m_curstate);
}

bool sensorboard_device::write_contents(util::write_stream &file)
{
	std::size_t actual = 0;
	std::error_condition const err = file.write(m_curstate, sizeof(m_curstate), actual);
	return !err && actual == sizeof(m_curstate);
}


//**************************************************************************
//  SENSORS
//**************************************************************************

u32 sensorboard_device::ui_bits() const
{
	return m_inp_ui->read();
}

u8 sensorboard_device::read_sensor(u8 x, u8 y)
{
	if (x >= m_width || y >= m_height)
		return 0;
	u8 const live = (x < FILES_WITH_INPUTS) ? u8((m_inp_rank[y]->read() >> x) & 1) : 0;
	s32 const pos = position_code(x, y);

	if (m_magnets)
	{
		u32 const ui = ui_bits();
		u8 const piece = m_curstate[y * m_width + x];
		// A lifted piece is still in the array, so its square must be excluded here. A just
		// dropped piece stays unseen until sensor_off(), so a capture, with the square occupied
		// before and after, still shows as a change.
		bool const on = piece && pos != m_handpos && ((ui & UI_FORCE_PIECE) || pos != m_droppos);
		if (m_inductive)
			return on ? piece : 0;
		// With the sensor modifier held, a press inverts the square: an occupied one reads 1 ^ 1 =
		// 0, an empty one 1.
		return u8(((ui & UI_FORCE_SENSOR) ? live : 0) ^ (on ? 1 : 0));
	}

	u32 const ui = ui_bits();
	if (ui & UI_FORCE_SENSOR)
		return live;
	if (ui & UI_FORCE_PIECE)
		return 0;
	// With a delay configured, the reading comes from the latched square, not the input, so a
	// short click lasts the full delay.
	if (!m_sensordelay.is_never())
		return (pos == m_sensorpos) ? 1 : 0;
	return live;
}

void sensorboard_device::sensor_off(s32 param)
{
	// Serves as the timer's callback and as a direct call from handlers that replace the position
	// or the hand, so the timer has to be stopped here too.
	m_sensortimer->set_enabled(false);
	m_droppos = -1;
	m_sensorpos = -1;
}

void sensorboard_device::clear_hand_square()
{
	// A spawned piece has no square of origin, so there is nothing to erase for it.
	if (m_handpos != -1)
	{
		int const x = m_handpos & 15, y = m_handpos >> 4;
		m_curstate[y * m_width + x] = 0;
		m_handpos = -1;
	}
}

void sensorboard_device::sensor(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval)
{
	// Releases do nothing, and a new press is ignored until the latched one has timed out.
	if (!newval || m_sensorpos != -1)
		return;
	u32 const ui = ui_bits();
	// With this modifier the press only works the sensor, without moving a piece. Inductive boards
	// and boards without sensors have no use for that and carry on.
	if ((ui & UI_FORCE_SENSOR) && !m_inductive && !m_nosensors)
		return;
	s32 const pos = s32(param);
	int const x = pos & 15, y = pos >> 4;
	if (x >= m_width || y >= m_height)
		return;

	// Magnet boards latch every press. Others skip it when the piece goes back to its own square
	// or the piece modifier is held, so that the piece moves without a sensor press.
	if (!m_sensordelay.is_never() && (m_magnets || (pos != m_handpos && !(ui & UI_FORCE_PIECE))))
	{
		m_sensorpos = pos;
		m_sensortimer->arm(m_sensordelay);
	}

	// Bit 0 of the result forbids dropping and bit 1 forbids lifting; without a callback both are
	// allowed.
	u8 const flags = m_sensor_callback.has_targets() ? m_sensor_callback(offs_t(pos)) : 0;
	u8 &square = m_curstate[y * m_width + x];
	if (m_hand)
	{
		if (!(flags & 1))
		{
			u8 const piece = m_hand;
			// a spawn point still held drops copies on a board that cannot
			// tell pieces apart
			bool const keep = m_handpos == -1 && !m_inductive && ((m_inp_spawn->read() >> ((m_hand - 1) & 31)) & 1);
			if (!keep)
			{
				// The origin is erased before the piece is written below. In the other order, a
				// piece put back on its own square would be wiped out.
				m_hand = 0;
				clear_hand_square();
			}
			square = piece;
			if (!m_sensordelay.is_never())
				m_droppos = pos;
		}
	}
	else if (!(flags & 2) && square)
	{
		// Lifting only notes the piece and its square; the array keeps it until the drop, so
		// abandoning the hand puts the piece back.
		m_hand = square;
		m_handpos = pos;
		if (ui & UI_REMOVE_PIECE)
		{
			m_hand = 0;
			square = 0;
			m_handpos = -1;
		}
	}
	refresh();
}

void sensorboard_device::ui_hand(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval)
{
	if (!newval)
		return;
	sensor_off();
	m_hand = 0;
	// This takes the piece off the board for good, unlike a reset of m_hand and m_handpos alone,
	// which returns it to its square.
	clear_hand_square();
	refresh();
}

void sensorboard_device::ui_init(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval)
{
	if (!newval)
		return;
	sensor_off();
	m_hand = 0;
	m_handpos = -1;
	std::memset(m_curstate, 0, sizeof(m_curstate));
	if (param)
		m_init_callback(0);

	u32 const ui = ui_bits();
	// Reversing the array turns the board by 180 degrees: with 64 squares, index 0 (A1) swaps with
	// 63 (H8).
	if (ui & UI_FORCE_PIECE)
		std::reverse(m_curstate, m_curstate + board_squares());
	// Restarts the history at this position. Without the modifier, refresh() adds the new position
	// as an entry, and the clear or reset can be undone.
	if (ui & UI_FORCE_SENSOR)
	{
		std::memcpy(m_history[0], m_curstate, sizeof(m_curstate));
		m_upointer = m_ufirst = m_ulast = 0;
	}
	refresh();
}

void sensorboard_device::ui_spawn(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval)
{
	u32 n = param;
	if (!newval)
	{
		// On a release, the highest spawn button still held takes over: bits 0 and 2 held give
		// piece 3. If none is held, the hand stays as it is.
		u32 const held = m_inp_spawn->read() & 0xffff;
		n = 0;
		for (int bit = SPAWN_INPUTS - 1; bit >= 0; --bit)
			if ((held >> bit) & 1)
			{
				n = u32(bit + 1);
				break;
			}
	}
	if (n == 0 || n > m_maxspawn)
		return;
	sensor_off();
	m_hand = u8(n);
	// A piece lifted earlier stays on its square, and the later drop erases nothing.
	m_handpos = -1;
	if (m_spawn_callback.has_targets())
		m_hand = m_spawn_callback(offs_t(n));
	refresh();
}


//**************************************************************************
//  UNDO HISTORY
//**************************************************************************

void sensorboard_device::ui_undo(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval)
{
	if (newval)
	{
		// The first step comes from the timer at zero delay; undo_tick() then repeats it for as
		// long as a button is held.
		m_uselect = u8(param);
		m_undotimer->arm(attotime::zero, s32(param));
	}
	else if (!((ui_bits() & UI_UNDO_BUTTONS) && param != m_uselect))
	{
		// Releasing the selected button stops the stepping; releasing another one does not while
		// an undo button is still held.
		m_undotimer->set_enabled(false);
	}
}

void sensorboard_device::undo_tick(s32 param)
{
	// Equal ends mean a single entry, so there is nowhere to step.
	if (m_ufirst == m_ulast)
		return;
	// Indices that have wrapped are raised by the ring size so they compare in order. In a ring of
	// 8 with first 6, last 2 and pointer 1, last becomes 10 and p 9; "next" gives 10, stored as 10
	// % 8 = 2.
	u32 const last = m_ulast + ((m_ulast < m_ufirst) ? m_usize : 0);
	u32 p = m_upointer + ((m_upointer < m_ufirst) ? m_usize : 0);
	switch (param)
	{
	case 0: p = m_ufirst; break;
	case 1: if (p > m_ufirst) --p; break;
	case 2: if (p < last) ++p; break;
	default: p = last; break;
	}

	u32 const n = p % m_usize;
	if (n != m_upointer)
	{
		sensor_off();
		m_hand = 0;
		m_handpos = -1;
		std::memcpy(m_curstate, m_history[n], board_squares());
		// Must be set before refresh(), which would otherwise compare with the old entry, record
		// the restored position as new and discard the later ones.
		m_upointer = n;
		refresh();
	}

	// a held button steps on every half second
	if (ui_bits() & UI_UNDO_BUTTONS)
		m_undotimer->arm(attotime::from_msec(500), param);
}


//**************************************************************************
//  DISPLAY
//**************************************************************************

void sensorboard_device::write_output(output_record *record, u16 offset, s32 value)
{
	// Offsets up to 0xff are position codes, 0x100 is the hand, the spawn pieces follow it, and
	// 0x200 and 0x201 are the history counters.
	if (m_output_callback.has_targets())
		m_output_callback(offset, u16(value), 0xffff);
	else if (record)
		record->store_value(value);
}

void sensorboard_device::refresh()
{
	// Handlers may run before the machine reaches its reset phase; nothing is shown or recorded
	// until then.
	if (machine().phase() < MACHINE_PHASE_RESETTING)
		return;

	for (int i = 1; i <= m_maxspawn; ++i)
		write_output(m_out_pui[i], u16(0x100 + i), i);
	write_output(m_out_pui[0], 0x100, m_hand);

	// Hiding only sends 0 for the squares; the position, sensors and history carry on as usual.
	bool const hide = (m_inp_conf->read() & CONF_HIDE_PIECES) != 0;
	for (int x = 0; x < m_width; ++x)
		for (int y = 0; y < m_height; ++y)
		{
			s32 const pos = position_code(x, y);
			u8 const piece = m_curstate[y * m_width + x];
			s32 value = 0;
			if (!hide)
				value = piece + ((piece && pos == m_handpos) ? m_maxid : 0);
			write_output(m_out_piece[x][y], u16(pos), value);
		}

	// a changed position becomes the newest history entry, discarding any
	// newer ones and, when the ring is full, the oldest
	if (std::memcmp(m_curstate, m_history[m_upointer], board_squares()))
	{
		m_upointer = (m_upointer + 1) % m_usize;
		m_ulast = m_upointer;
		std::memcpy(m_history[m_upointer], m_curstate, board_squares());
		// The new entry has landed on the oldest one, so the start moves on. In a ring of 4 with
		// first 0 and last 3, the new last is 0 and first becomes 1, keeping four entries.
		if (m_ufirst == m_ulast)
			m_ufirst = (m_ufirst + 1) % m_usize;
	}

	u32 const last = m_ulast + ((m_ulast < m_ufirst) ? m_usize : 0);
	u32 const p = m_upointer + ((m_upointer < m_ufirst) ? m_usize : 0);
	// Both counters start from 0 at the oldest entry: first 6, pointer 1 and last 2 in a ring of 8
	// give 3 and 4.
	write_output(m_out_count[0], 0x200, s32(p - m_ufirst));
	write_output(m_out_count[1], 0x201, s32(last - m_ufirst));
}
