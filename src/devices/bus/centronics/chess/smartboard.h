// Tasc SmartBoard SB30: a chessboard that identifies each of its 32 pieces
// and has an LED at every square.  The host asks for a scan and clocks it
// out one bit at a time on two lines, or sets an LED between scans; the
// position and the user's moves live on an inductive sensor chessboard.
#pragma once

#include "bus/centronics/chess/sensorboard.h"

#include "device/devcb.h"
#include "device/device.h"
#include "device/devfind.h"

class output_record;

class tasc_sb30_device : public device_t
{
public:
	tasc_sb30_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	// the host's lines: only falling edges act
	void data0_w(int state);
	void data1_w(int state);

	auto data_out() { return m_data_out.bind(); }
	auto led_cb() { return m_led_callback.bind(); }

	sensorboard_device &board() const { return *m_board; }

	// the last scan, one bit per piece id per square
	u32 square_bits(int square) const { return m_squares[square & 63]; }

protected:
	void add_device_configuration(machine_config &config) override;
	ioport_constructor input_port_definition() const override;
	void on_start() override;

private:
	void init_cb(int state);
	u8 spawn_cb(offs_t offset);
	bool piece_available(u8 id);
	void write_led(int index, int level);

	required_device<sensorboard_device> m_board;
	required_ioport m_conf;
	devcb_write_line m_data_out;
	devcb_write8 m_led_callback;
	output_record *m_out_leds[64] = { };

	int m_data0 = 0;
	int m_data1 = 0;
	int m_output = 0;
	u8 m_scan_pending = 0;
	int m_pos = 0;
	u32 m_squares[64] = { };
};

DECLARE_DEVICE_TYPE(TASC_SB30, tasc_sb30_device)
