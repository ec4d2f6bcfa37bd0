// Tasc ChessMachine EC interface.

#include "bus/centronics/chessmec.h"

#include "runtime/mconfig.h"

DEFINE_DEVICE_TYPE(CENTRONICS_CHESSMEC, centronics_chessmec_device, "centronics_chessmec", "Tasc ChessMachine EC Interface")

centronics_chessmec_device::centronics_chessmec_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	device_t(mconfig, CENTRONICS_CHESSMEC, tag, owner, clock),
	device_centronics_peripheral_interface(mconfig, *this),
	m_chessm(*this, "chessm")
{
}

void centronics_chessmec_device::add_device_configuration(machine_config &config)
{
	// the ARM runs at the board's 15 MHz
	m_chessm(config, CHESSMACHINE, 15'000'000).data_out().set(*this, VORN_FUNC(centronics_chessmec_device::board_busy));
}
