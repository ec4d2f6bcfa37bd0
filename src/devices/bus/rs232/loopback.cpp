// RS-232 loopback plugs.

#include "bus/rs232/loopback.h"

// Forwards a level the host drives straight back to host inputs within the same call, storing
// nothing. The started() guard drops a level that arrives too early, and nothing replays it, so
// the inputs concerned wait for the next call of that handler.
DEFINE_DEVICE_TYPE(RS232_LOOPBACK, rs232_loopback_device, "rs232_loopback", "RS232 Loopback")
DEFINE_DEVICE_TYPE(DEC_RS232_LOOPBACK, dec_rs232_loopback_device, "dec_rs232_loopback", "RS232 Loopback (DEC 12-15336-00)")

rs232_loopback_device::rs232_loopback_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, RS232_LOOPBACK, tag, owner, clock)
	, device_rs232_port_interface(mconfig, *this)
{
}

void rs232_loopback_device::receive_txd(int state)
{
	if (started())
		output_rxd(state);
}

void rs232_loopback_device::receive_dtr(int state)
{
	if (started())
	{
		// DSR is driven first, so whatever the host runs on the DSR change happens before DCD has
		// followed.
		output_dsr(state);
		output_dcd(state);
	}
}

void rs232_loopback_device::receive_rts(int state)
{
	if (started())
	{
		output_ri(state);
		output_si(state);
		output_cts(state);
	}
}


dec_rs232_loopback_device::dec_rs232_loopback_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, DEC_RS232_LOOPBACK, tag, owner, clock)
	, device_rs232_port_interface(mconfig, *this)
{
}

void dec_rs232_loopback_device::receive_txd(int state)
{
	if (started())
	{
		output_rxd(state);
		// This clock input follows the data line and so moves with the data bits, not at a steady
		// rate.
		output_txc(state);
	}
}

void dec_rs232_loopback_device::receive_dtr(int state)
{
	if (started())
	{
		output_dsr(state);
		output_ri(state);
	}
}

void dec_rs232_loopback_device::receive_rts(int state)
{
	if (started())
	{
		output_cts(state);
		output_dcd(state);
	}
}

void dec_rs232_loopback_device::receive_spds(int state)
{
	if (started())
	{
		output_si(state);
		output_rxc(state);
	}
}
