// Synchronous I/O card: supplies the host's receive and transmit clocks at
// a chosen rate, shifts the host's TxD into bytes for a byte stream and
// shifts the stream's bytes out on RxD, least significant bit first, with
// no start or stop bits.  RTS can make the link half duplex.
#pragma once

#include "bus/rs232/rs232.h"

#include "device/devfind.h"
#include "input/ioport.h"

class bitbanger_device;
class scheduler_timer;

class rs232_sync_io_device : public device_t, public device_rs232_port_interface
{
public:
	rs232_sync_io_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void receive_txd(int state) override { m_txd = state ? 1 : 0; }
	void receive_rts(int state) override { m_rts = state ? 1 : 0; }

	// applies "RS232_BAUD": two clock ticks a bit
	void update_serial(ioport_field &field, u32 param, ioport_value oldval, ioport_value newval);

	scheduler_timer &clock_timer() const { return *m_clock; }

protected:
	void add_device_configuration(machine_config &config) override;
	ioport_constructor input_port_definition() const override;
	void on_start() override;
	void on_reset() override;

private:
	void apply_rate();
	void clock_tick(s32 param);

	required_device<bitbanger_device> m_stream;
	required_ioport m_rs232_baud;
	required_ioport m_rtsduplex;
	required_ioport m_txcontrol;
	required_ioport m_rxcontrol;
	scheduler_timer *m_clock = nullptr;

	u8 m_clk = 0;
	u8 m_txd = 1;
	u8 m_rts = 1;
	u8 m_tx_enabled = 0;
	u8 m_rx_enabled = 0;
	u8 m_tx_byte = 0;
	u8 m_rx_byte = 0xff;
	u8 m_tx_counter = 0;
	u8 m_rx_counter = 0;
};

DECLARE_DEVICE_TYPE(RS232_SYNC_IO, rs232_sync_io_device)
