// Tasc SmartBoard SB30.
//
// Square index s (0-63) is file 7 - s / 8 and rank row 7 - s % 8: s = 0 is
// h8, s = 7 is h1, s = 63 is a1.  A scan leaves one 32-bit word per square
// with the bit of its piece id set; the host reads the words bit plane by
// bit plane, 64 squares to a plane.

#include "bus/centronics/chess/smartboard.h"

#include "input/ioport.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/output.h"

#include "strformat.h"

#include <array>
#include <initializer_list>

DEFINE_DEVICE_TYPE(TASC_SB30, tasc_sb30_device, "tasc_sb30", "Tasc SmartBoard SB30")

namespace {

void sb30_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	b.begin_port("CONF");
	b.alloc_field(IPT_CONFIG, 0, 0x01, "Duplicate Piece IDs");
	b.alloc_setting(0x00, port_definition_builder::builtin_string(INPUT_STRING_No));
	b.alloc_setting(0x01, port_definition_builder::builtin_string(INPUT_STRING_Yes));
}

// the starting position, rank by rank from rank 1 (0 = no piece there)
constexpr u8 START_POSITION[8][8] =
{
	{ 9, 1, 13, 6, 4, 14, 2, 10 },
	{ 17, 18, 19, 20, 21, 22, 23, 24 },
	{ }, { }, { }, { },
	{ 25, 26, 27, 28, 29, 30, 31, 32 },
	{ 7, 15, 11, 5, 3, 12, 16, 8 },
};

// the piece ids each spawn point hands out, first available first
struct spawn_list { u8 first, last; };
constexpr spawn_list SPAWN_LISTS[12] =
{
	{ 17, 24 }, { 1, 2 }, { 13, 14 }, { 9, 10 }, { 6, 6 }, { 4, 4 },
	{ 25, 32 }, { 15, 16 }, { 11, 12 }, { 7, 8 }, { 5, 5 }, { 3, 3 },
};

} // anonymous namespace


tasc_sb30_device::tasc_sb30_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, TASC_SB30, tag, owner, clock)
	, m_board(*this, "board")
	, m_conf(*this, "CONF")
	, m_data_out(*this)
	, m_led_callback(*this)
{
}

void tasc_sb30_device::add_device_configuration(machine_config &config)
{
	sensorboard_device &board = m_board(config, SENSORBOARD, 0);
	board.select_sensor_type(sensorboard_device::inductive);
	board.set_max_id(32);
	board.init_cb().set(*this, VORN_FUNC(tasc_sb30_device::init_cb));
	board.spawn_cb().set(*this, VORN_FUNC(tasc_sb30_device::spawn_cb));
}

ioport_constructor tasc_sb30_device::input_port_definition() const
{
	return &sb30_ports;
}

void tasc_sb30_device::on_start()
{
	m_led_callback.bind_targets();
	if (!m_led_callback.has_targets())
		for (int index = 0; index < 64; ++index)
			m_out_leds[index] = &machine().output().lookup_or_add_item(util::string_format("sb30_led_%d.%d", index % 8, index / 8), 0);
	m_data_out.bind_targets();

	m_data0 = m_data1 = m_output = 0;
	m_scan_pending = 0;
	m_pos = 0;
	std::fill(std::begin(m_squares), std::end(m_squares), 0);

	save_item(m_data0, "m_data0");
	save_item(m_data1, "m_data1");
	save_item(m_output, "m_output");
	save_item(m_scan_pending, "m_scan_pending");
	save_item(m_pos, "m_pos");
	save_item(m_squares, "m_squares");
}

void tasc_sb30_device::init_cb(int state)
{
	sensorboard_device &board = *m_board;
	for (u8 y = 0; y < 8; ++y)
		for (u8 x = 0; x < 8; ++x)
			board.place_piece(x, y, 0);
	for (u8 y = 0; y < 8; ++y)
		for (u8 x = 0; x < 8; ++x)
			if (START_POSITION[y][x])
				board.place_piece(x, y, START_POSITION[y][x]);
}

bool tasc_sb30_device::piece_available(u8 id)
{
	if (m_conf->read() & 1)
		return true;
	for (u8 y = 0; y < 8; ++y)
		for (u8 x = 0; x < 8; ++x)
			if (m_board->piece_at(x, y) == id)
				return false;
	return true;
}

u8 tasc_sb30_device::spawn_cb(offs_t offset)
{
	if (offset < 1 || offset > 12)
		return 0;
	spawn_list const &list = SPAWN_LISTS[offset - 1];
	for (u8 id = list.first; id <= list.last; ++id)
		if (piece_available(id))
			return id;
	return 0;
}

void tasc_sb30_device::write_led(int index, int level)
{
	if (m_led_callback.has_targets())
		m_led_callback(offs_t(index), u8(level), 0xff);
	else if (m_out_leds[index])
		m_out_leds[index]->store_value(level);
}

void tasc_sb30_device::data0_w(int state)
{
	if (!state && m_data0)
	{
		if (m_scan_pending)
		{
			// an id above 32 (a hand-made NVRAM file) reads as no piece
			for (int s = 0; s < 64; ++s)
			{
				u8 const id = m_board->read_sensor(u8(7 - s / 8), u8(7 - s % 8));
				m_squares[s] = (id && id <= 32) ? (u32(1) << (id - 1)) : 0;
			}
			m_scan_pending = 0;
			m_pos = 0;
			m_output = int(m_squares[0] & 1);
			m_data_out(m_output);
		}
		else
		{
			write_led(m_pos % 64, m_data1);
		}
	}
	m_data0 = state ? 1 : 0;
}

void tasc_sb30_device::data1_w(int state)
{
	if (!state && m_data1)
	{
		// 64 squares by 32 bit planes: the position wraps at 2048
		m_pos = (m_pos + 1) % 2048;
		if (m_data0)
			m_scan_pending = 1;
		m_output = int((m_squares[m_pos % 64] >> ((m_pos / 64) % 32)) & 1);
		m_data_out(m_output);
	}
	m_data1 = state ? 1 : 0;
}
