// Sweet Micro Systems Mockingboard D: a serially attached stereo synthesizer.
// An MC6803 runs the card's 2 KiB firmware, takes its commands from the
// host's TxD on port 2 bit 3 and answers through its serial transmitter on
// RxD; it drives two AY-3-8913, the first heard on the left, the second on
// the right, through a data latch and port 1.
#pragma once

#include "bus/rs232/rs232.h"

#include "device/devfind.h"

class m6803_cpu_device;
class ay8913_device;
class address_map;

class mockingboard_d_device : public device_t, public device_rs232_port_interface
{
public:
	mockingboard_d_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
	virtual ~mockingboard_d_device();

	void receive_txd(int state) override;

protected:
	compact_rom_entry const *rom_definition() const override;
	void add_device_configuration(machine_config &config) override;
	void on_start() override { }
	void on_reset() override;

private:
	void mbd_map(address_map &map);

	void c000_w(u8 data);
	void p1_w(u8 data);
	u8 p2_r();
	void ser_tx_w(int state);

	required_device<m6803_cpu_device> m_cpu;
	required_device<ay8913_device> m_ay1;
	required_device<ay8913_device> m_ay2;

	u8 m_rx_state = 1;   // the host's last TxD level, read on port 2 bit 3
	u8 m_latch = 0;      // the byte last written to C000
};

DECLARE_DEVICE_TYPE(SERIAL_MOCKINGBOARD_D, mockingboard_d_device)
