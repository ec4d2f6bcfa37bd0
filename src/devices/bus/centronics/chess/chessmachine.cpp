// Tasc ChessMachine.
//
// After a machine reset the ARM is held in reset until the host releases
// it; it starts at 0 in the boot ROM.  The boot program reads 0x1800000,
// keeps running from the ROM for five more cycles and then finds RAM at 0.
// Raising the reset line again puts the ROM back over the RAM, whose first
// 128 bytes are hidden, not lost.

#include "bus/centronics/chess/chessmachine.h"

#include "media/romentry.h"
#include "memory/addrmap.h"
#include "memory/emumem.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

DEFINE_DEVICE_TYPE(CHESSMACHINE, chessmachine_device, "chessmachine", "Tasc ChessMachine")

namespace {

// four 32-byte PROMs, PROM n giving byte n - 1 of every little-endian word
compact_rom_entry const chessmachine_roms[] = {
	romdef::region("bootrom", 0x80, ROMREGION_32BIT),
	romdef::load("74s288.1", 0, 0x20, "R284114e2Sdf4037536d505d7240bb1d70dc58f59a34ab77b4", rom_skip(3)),
	romdef::load("74s288.2", 1, 0x20, "R9f239c75Saafaf30dac90f36b01f9ee89903649fc4ea0480d", rom_skip(3)),
	romdef::load("74s288.3", 2, 0x20, "R0455360bSf1486142330f2c39a4d6c479646030d31443d1c8", rom_skip(3)),
	romdef::load("74s288.4", 3, 0x20, "Rc7c9aba8Scbb5b12b5917e36679d45bcbc36ea9285223a75d", rom_skip(3)),
	romdef::end()
};

} // anonymous namespace

chessmachine_device::chessmachine_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	device_t(mconfig, CHESSMACHINE, tag, owner, clock),
	m_maincpu(*this, "maincpu"),
	m_bootrom(*this, "bootrom"),
	m_ram(*this, "ram"),
	m_disable_bootrom(*this, "disable_bootrom"),
	m_data_out(*this)
{
}

compact_rom_entry const *chessmachine_device::rom_definition() const
{
	return chessmachine_roms;
}

void chessmachine_device::add_device_configuration(machine_config &config)
{
	arm_cpu_device &cpu = m_maincpu(config, ARM, ratio_clock(1, 1));
	cpu.select_coprocessor(arm_cpu_device::coprocessor_type::vl86c020);
	cpu.set_address_map(AS_PROGRAM, address_map_delegate(VORN_FUNC(chessmachine_device::main_map), this));

	m_disable_bootrom(config, TIMER, 0).configure_generic(VORN_FUNC(chessmachine_device::disable_bootrom));
}

void chessmachine_device::main_map(address_map &map)
{
	map(0x0000000, 0x00fffff).ram().share("ram");
	map(0x0400000, 0x0400003).mirror(0x3ffffc)
			.r(VORN_FUNC(chessmachine_device::internal_r)).w(VORN_FUNC(chessmachine_device::internal_w)).umask32(0x000000ff);
	map(0x1800000, 0x1800003).r(VORN_FUNC(chessmachine_device::disable_bootrom_r));
}

void chessmachine_device::on_start()
{
	m_data_out.bind_targets();

	save_item(m_bootrom_enabled, "m_bootrom_enabled");
	save_item(m_latch, "m_latch");
}

void chessmachine_device::on_children_reset()
{
	// the ARM waits in reset until the host lets it go
	m_maincpu->set_input_line(INPUT_LINE_RESET, ASSERT_LINE);
	if (!m_bootrom_enabled)
		install_bootrom(true);
}

void chessmachine_device::on_after_load()
{
	install_bootrom(m_bootrom_enabled != 0);
}

void chessmachine_device::install_bootrom(bool on)
{
	address_space &program = m_maincpu->space(AS_PROGRAM);
	offs_t const rom_end = m_bootrom->bytes() - 1;
	program.unmap_readwrite(0, rom_end);
	if (on)
		program.install_rom(0, rom_end, m_bootrom->base());
	else
		program.install_ram(0, offs_t(m_ram.bytes() - 1), &m_ram[0]);
	m_bootrom_enabled = on ? 1 : 0;
}

void chessmachine_device::disable_bootrom(timer_device &timer, s32 param)
{
	install_bootrom(false);
}

u32 chessmachine_device::disable_bootrom_r()
{
	// the switch takes effect five ARM cycles after the read
	if (m_bootrom_enabled && !m_disable_bootrom->enabled() && !machine().side_effects_disabled())
		m_disable_bootrom->adjust(m_maincpu->cycles_to_attotime(5));
	return 0;
}

u8 chessmachine_device::internal_r()
{
	return m_latch[0];
}

void chessmachine_device::internal_w(u8 data)
{
	m_latch[1] = data & 1;
	m_data_out(m_latch[1]);
}


//**************************************************************************
//  HOST SIDE
//**************************************************************************

void chessmachine_device::data0_w(int state)
{
	machine().scheduler().schedule_now(timer_expired_delegate(VORN_FUNC(chessmachine_device::sync0_callback), this), state ? 1 : 0);
}

void chessmachine_device::data1_w(int state)
{
	machine().scheduler().schedule_now(timer_expired_delegate(VORN_FUNC(chessmachine_device::sync1_callback), this), state ? 0x80 : 0);
}

void chessmachine_device::sync0_callback(s32 param)
{
	m_latch[0] = u8((m_latch[0] & 0x80) | param);
}

void chessmachine_device::sync1_callback(s32 param)
{
	m_latch[0] = u8((m_latch[0] & 1) | param);
	m_maincpu->set_input_line(arm_cpu_device::ARM_FIRQ_LINE, param ? ASSERT_LINE : CLEAR_LINE);
}

void chessmachine_device::reset_w(int state)
{
	m_maincpu->set_input_line(INPUT_LINE_RESET, state ? ASSERT_LINE : CLEAR_LINE);
	if (state && !m_bootrom_enabled)
		install_bootrom(true);
}
