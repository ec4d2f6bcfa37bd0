// RS-232 loopback plugs: passive test plugs that wire some of the host's
// outputs back to its inputs, as diagnostics expect.  Levels the host
// drives before the plug has started are not reflected.
#pragma once

#include "bus/rs232/rs232.h"

// TxD to RxD; DTR to DSR and DCD; RTS to RI, SI and CTS
class rs232_loopback_device : public device_t, public device_rs232_port_interface
{
public:
	rs232_loopback_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void receive_txd(int state) override;
	void receive_dtr(int state) override;
	void receive_rts(int state) override;

protected:
	void on_start() override { }
};

// the DEC 12-15336-00 plug: TxD to RxD and TxC; DTR to DSR and RI; RTS to
// CTS and DCD; SpdS to SI and RxC
class dec_rs232_loopback_device : public device_t, public device_rs232_port_interface
{
public:
	dec_rs232_loopback_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void receive_txd(int state) override;
	void receive_dtr(int state) override;
	void receive_rts(int state) override;
	void receive_spds(int state) override;

protected:
	void on_start() override { }
};

DECLARE_DEVICE_TYPE(RS232_LOOPBACK, rs232_loopback_device)
DECLARE_DEVICE_TYPE(DEC_RS232_LOOPBACK, dec_rs232_loopback_device)
