// Tasc ChessMachine EC interface: the ChessMachine board on the printer
// port.  Data line 0 and data line 7 feed the board's input latch (line 7
// also its FIQ), data line 1 holds the ARM in reset, and the board's output
// latch drives busy.
#pragma once

#include "bus/centronics/chess/chessmachine.h"
#include "bus/centronics/ctronics.h"

#include "device/devfind.h"

class centronics_chessmec_device : public device_t, public device_centronics_peripheral_interface
{
public:
	centronics_chessmec_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void receive_data0(int state) override { if (started()) m_chessm->data0_w(state); }
	void receive_data1(int state) override { if (started()) m_chessm->reset_w(state); }
	void receive_data7(int state) override { if (started()) m_chessm->data1_w(state); }
	bool provides_pin35_5v() override { return false; }

protected:
	void add_device_configuration(machine_config &config) override;
	void on_start() override { }

private:
	void board_busy(int state) { output_busy(state); }

	required_device<chessmachine_device> m_chessm;
};

DECLARE_DEVICE_TYPE(CENTRONICS_CHESSMEC, centronics_chessmec_device)
