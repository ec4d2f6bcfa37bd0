// A generic sensor chessboard: the position as a piece id per square, moved
// by clicking squares, read by the owner's firmware through push buttons,
// reed switches under magnetic pieces or coils that identify each piece, shown
// as named outputs (or through a callback) and kept in an undo history of
// 1000 positions.  The owner decides which pieces exist, the initial position
// and what each spawn point gives; the board knows no chess rules.
#pragma once

#include "device/devcb.h"
#include "device/device.h"
#include "device/devfind.h"
#include "device/dinvram.h"

class ioport_field;
class output_record;
class scheduler_timer;

using ioport_value = u32;

class sensorboard_device : public device_t, public device_nvram_interface
{
public:
	enum sensor_type
	{
		no_sensors = 0,
		buttons,
		magnets,
		inductive
	};

	static constexpr unsigned HISTORY_SIZE = 1000;

	sensorboard_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	// configuration
	sensorboard_device &select_sensor_type(sensor_type type);
	sensorboard_device &set_size(u8 width, u8 height) { m_width = width; m_height = height; return *this; }
	sensorboard_device &set_spawnpoints(u8 count) { m_maxspawn = count; return *this; }
	sensorboard_device &set_max_id(u8 id) { m_maxid = id; return *this; }
	sensorboard_device &set_delay(attotime const &delay) { m_sensordelay = delay; return *this; }
	sensorboard_device &set_nvram_enable(bool enable) { m_nvram_auto = enable ? 1 : 0; return *this; }
	sensorboard_device &set_ui_enable(u8 groups) { m_ui_enabled = groups; return *this; }

	auto init_cb() { return m_init_callback.bind(); }
	auto sensor_cb() { return m_sensor_callback.bind(); }
	auto spawn_cb() { return m_spawn_callback.bind(); }
	auto output_cb() { return m_output_callback.bind(); }

	// what the sensor at (x, y) reports now
	u8 read_sensor(u8 x, u8 y);

	u8 piece_at(u8 x, u8 y) const { return m_curstate[y * m_width + x]; }
	void place_piece(u8 x, u8 y, u8 id) { m_curstate[y * m_width + x] = id; }

	// brings every display value up to date and records a changed position
	void refresh();

	// input changes: a click on a square, the spawn points, "Remove Piece",
	// the undo buttons, "Board Clear"/"Board Reset" and "Show Pieces"
	void sensor(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval);
	void ui_spawn(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval);
	void ui_hand(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval);
	void ui_undo(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval);
	void ui_init(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval);
	void ui_refresh(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval) { refresh(); }

	// the custom-read fields
	ioport_value check_sensor_busy() { return (m_sensorpos != -1) ? 1 : 0; }
	ioport_value check_bs_mask() { return m_bs_mask; }
	ioport_value check_ss_mask() { return m_ss_mask; }
	ioport_value check_ui_enabled() { return m_ui_enabled; }

	// for the owner and tests
	u8 hand() const { return m_hand; }
	s32 hand_position() const { return m_handpos; }
	bool remembers_position();

protected:
	void check_device_validity(validity_checker &valid) const override;
	ioport_constructor input_port_definition() const override;
	void on_start() override;
	void on_reset() override;
	void on_after_load() override { refresh(); }

	void load_default_contents() override;
	bool read_contents(util::read_stream &file) override;
	bool write_contents(util::write_stream &file) override;
	bool has_contents_to_save() override { return remembers_position(); }

private:
	void undo_tick(s32 param);
	void sensor_off(s32 param = 0);
	void clear_hand_square();
	void output_value(u16 offset, u8 x, u8 y, s32 value);
	void write_output(output_record *record, u16 offset, s32 value);
	u32 ui_bits() const;
	u8 board_squares() const { return u8(m_width * m_height); }

	devcb_write_line m_init_callback;
	devcb_read8 m_sensor_callback;
	devcb_read8 m_spawn_callback;
	devcb_write16 m_output_callback;

	required_ioport_array<10> m_inp_rank;
	required_ioport m_inp_spawn;
	required_ioport m_inp_ui;
	required_ioport m_inp_conf;

	// named outputs, when no output callback is bound
	output_record *m_out_piece[16][16] = { };
	output_record *m_out_pui[33] = { };
	output_record *m_out_count[2] = { };

	scheduler_timer *m_undotimer = nullptr;
	scheduler_timer *m_sensortimer = nullptr;

	u8 m_nosensors = 0;
	u8 m_magnets = 0;
	u8 m_inductive = 0;
	u8 m_width = 8;
	u8 m_height = 8;
	u32 m_bs_mask = 0;
	u32 m_ss_mask = 0;
	u8 m_maxspawn = 12;
	u8 m_maxid = 12;
	u8 m_hand = 0;
	s32 m_handpos = -1;
	s32 m_droppos = -1;
	s32 m_sensorpos = -1;
	u8 m_ui_enabled = 7;
	u8 m_curstate[0x100] = { };
	u8 m_history[HISTORY_SIZE][0x100] = { };
	u8 m_uselect = 0;
	u32 m_upointer = 0;
	u32 m_ufirst = 0;
	u32 m_ulast = 0;
	u32 m_usize = HISTORY_SIZE;
	u8 m_nvram_auto = 0;
	attotime m_sensordelay = attotime::never;
};

DECLARE_DEVICE_TYPE(SENSORBOARD, sensorboard_device)
