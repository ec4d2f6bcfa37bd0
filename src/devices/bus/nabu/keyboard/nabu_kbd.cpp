// NABU PC keyboard (MC6803 firmware keyboard).

#include "bus/nabu/keyboard/nabu_kbd.h"
#include "memory/emumem.h"

#include "cpu/m6800/m6801.h"

#include "media/romentry.h"
#include "memory/addrmap.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"

DEFINE_DEVICE_TYPE(NABU_KEYBOARD, bus::nabu::keyboard::nabu_keyboard_device, "nabu_kb", "NABU PC keyboard")

namespace bus::nabu::keyboard {

namespace {

compact_rom_entry const keyboard_rom[] = {
	{ "mcu", nullptr, 0, 0x800, ROMENTRYTYPE_REGION },
	{ "nabukeyboard-90020070-reva-2716.bin", "R" "eead3abc" "S" "2f6ff63ca2f2ac90f3e03ef4f2b79883205e8a4e", 0, 0x800, ROMENTRYTYPE_ROM },
	{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END }
};

} // anonymous namespace

nabu_keyboard_device::nabu_keyboard_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, NABU_KEYBOARD, tag, owner, clock)
	, device_rs232_port_interface(mconfig, *this)
	, m_mcu(*this, "mcu")
{
}

compact_rom_entry const *nabu_keyboard_device::rom_definition() const
{
	return keyboard_rom;
}

void nabu_keyboard_device::add_device_configuration(machine_config &config)
{
	m6803_cpu_device &mcu = m_mcu(config, M6803, 3'579'545);
	mcu.set_address_map(AS_PROGRAM, address_map_delegate(VORN_FUNC(nabu_keyboard_device::mcu_map), this));
	mcu.in_p1_cb().set(*this, VORN_FUNC(nabu_keyboard_device::port1_r));
	mcu.out_p1_cb().set(*this, VORN_FUNC(nabu_keyboard_device::port1_w));
	mcu.out_ser_tx_cb().set(*this, &nabu_keyboard_device::serial_tx_w, "nabu_keyboard_device::output_rxd");
}

void nabu_keyboard_device::mcu_map(address_map &map)
{
	map(0x5000, 0x5300).r(VORN_FUNC(nabu_keyboard_device::gameport_r));
	map(0xf800, 0xffff).rom().region("mcu", 0);
}

void nabu_keyboard_device::on_start()
{
	save_item(m_port1, "m_port1");
	save_item(m_gameport, "m_gameport");
}

void nabu_keyboard_device::on_reset()
{
	m_port1 = 0;
	for (u8 &b : m_gameport)
		b = 0xff;
	output_rxd(1);
}

} // namespace bus::nabu::keyboard
