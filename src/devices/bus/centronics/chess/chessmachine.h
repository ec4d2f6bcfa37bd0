// Tasc ChessMachine: an ARM at the board's clock with 1 MiB of RAM and a
// 128-byte boot program in four PROMs.  A host talks to it through a
// two-bit input latch (bits 0 and 7, bit 7 also raising FIQ), a one-bit
// output latch and the ARM's reset line.  A read of 0x1800000 maps RAM
// over the boot ROM five ARM cycles later.
#pragma once

#include "cpu/arm/arm.h"
#include "machine/timer.h"

#include "device/devcb.h"
#include "device/devfind.h"

class chessmachine_device : public device_t
{
public:
	chessmachine_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	auto data_out() { return m_data_out.bind(); }

	// host side
	void data0_w(int state);
	void data1_w(int state);
	void reset_w(int state);

protected:
	compact_rom_entry const *rom_definition() const override;
	void add_device_configuration(machine_config &config) override;
	void on_start() override;
	void on_children_reset() override;
	void on_after_load() override;

private:
	void main_map(address_map &map);

	u8 internal_r();
	void internal_w(u8 data);
	u32 disable_bootrom_r();

	void install_bootrom(bool on);
	void disable_bootrom(timer_device &timer, s32 param);
	void sync0_callback(s32 param);
	void sync1_callback(s32 param);

	required_device<arm_cpu_device> m_maincpu;
	required_memory_region m_bootrom;
	required_shared_ptr<u32> m_ram;
	required_device<timer_device> m_disable_bootrom;
	devcb_write_line m_data_out;

	u8 m_latch[2] = { 0, 0 };
	u8 m_bootrom_enabled = 0;
};

DECLARE_DEVICE_TYPE(CHESSMACHINE, chessmachine_device)
