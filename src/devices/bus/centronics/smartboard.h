// SmartBoard interface card: the Tasc SmartBoard SB30 chessboard on the
// printer port.  Data lines 0 and 7 are the board's two lines and its data
// bit is the port's busy line; the card brings the board's artwork.
#pragma once

#include "bus/centronics/ctronics.h"
#include "device/devfind.h"

class tasc_sb30_device;

class centronics_smartboard_device : public device_t, public device_centronics_peripheral_interface
{
public:
	centronics_smartboard_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void receive_data0(int state) override;
	void receive_data7(int state) override;
	bool provides_pin35_5v() override { return false; }

	tasc_sb30_device &board() const { return *m_smartboard; }

protected:
	void add_device_configuration(machine_config &config) override;
	void on_start() override { }

private:
	void board_data(int state) { output_busy(state); }

	required_device<tasc_sb30_device> m_smartboard;
};

DECLARE_DEVICE_TYPE(CENTRONICS_SMARTBOARD, centronics_smartboard_device)
