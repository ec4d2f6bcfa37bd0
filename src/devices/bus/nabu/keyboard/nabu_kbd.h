// NABU PC keyboard at the chip level: an MC6803 runs the keyboard's 2 KiB
// firmware and its serial transmitter drives the port's received-data line.
// The model has no key matrix: port 1 reads back what the firmware wrote
// and the game-port bytes read 0xFF.
#pragma once

#include "bus/rs232/rs232.h"
#include "device/devfind.h"

class m6803_cpu_device;
class address_map;

namespace bus::nabu::keyboard {

class nabu_keyboard_device : public device_t, public device_rs232_port_interface
{
public:
	nabu_keyboard_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	compact_rom_entry const *rom_definition() const override;

	u8 port1_r() { return m_port1; }
	void port1_w(u8 data) { m_port1 = data & 0x7f; }
	u8 gameport_r(offs_t offset) { return m_gameport[(offset >> 8) & 3]; }

	m6803_cpu_device &mcu() const { return *m_mcu; }

protected:
	void add_device_configuration(machine_config &config) override;
	void on_start() override;
	void on_reset() override;

private:
	void mcu_map(address_map &map);
	void serial_tx_w(int state) { output_rxd(state); }

	required_device<m6803_cpu_device> m_mcu;
	u8 m_port1 = 0;
	u8 m_gameport[4] = { 0xff, 0xff, 0xff, 0xff };
};

} // namespace bus::nabu::keyboard

extern device_type_record const &NABU_KEYBOARD;
