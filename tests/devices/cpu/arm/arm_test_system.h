// A bare system around one ARM processor for the tests: 1 MiB of RAM at 0
// and 64 KiB at the top of the 26-bit space, the log captured, and the
// processor's registers and timeslice reachable directly.  Programs are
// tables of hand-assembled instruction words.
//
// Include from one source per program: it defines device types.
#pragma once

#include "cpu/arm/arm.h"

#include "media/romentry.h"
#include "memory/addrmap.h"
#include "memory/emumem.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"

#include "emu/machine_builder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace arm_test {

class probe : public arm_cpu_device
{
public:
	using arm_cpu_device::arm_cpu_device;

	// runs whole instructions for a budget of cycles; returns the cycles used
	int run(int budget)
	{
		m_icount = budget;
		run_cycles();
		return budget - m_icount;
	}
	void line(int linenum, int state) { apply_input_line(linenum, state); }

	u32 &r(unsigned n) { return m_sArmRegister[n]; }
	u32 &slot(unsigned n) { return m_sArmRegister[n]; }
	u32 &copro(unsigned n) { return m_coproRegister[n]; }
	u8 pending_irq() const { return m_pendingIrq; }
	u8 pending_fiq() const { return m_pendingFiq; }

	using arm_cpu_device::input_line_count;
	using arm_cpu_device::minimum_cycles;
	using arm_cpu_device::maximum_cycles;
	using arm_cpu_device::is_edge_triggered;
};

class system_state : public driver_device
{
public:
	system_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	std::vector<std::string> rom_search_paths() const override { return std::vector<std::string>(); }

	static void configure(machine_config &config, device_t &owner);

	// what the next machine is built with
	static inline arm_cpu_device::coprocessor_type s_copro = arm_cpu_device::coprocessor_type::generic;
};

} // namespace arm_test

DEFINE_DEVICE_TYPE(ARM_TEST_SYSTEM, arm_test::system_state, "armtestsys", "ARM test system")
DEFINE_DEVICE_TYPE(ARM_PROBE, arm_test::probe, "armprobe", "ARM probe")

namespace arm_test {

inline system_state::system_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	driver_device(mconfig, ARM_TEST_SYSTEM, tag)
{
}

inline void system_state::configure(machine_config &config, device_t &owner)
{
	config.set_current_device(&owner);
	device_t *const cpu = config.add_device_by_type("maincpu", ARM_PROBE, 15'000'000);
	dynamic_cast<arm_cpu_device &>(*cpu).select_coprocessor(s_copro);
	auto &memory = dynamic_cast<device_memory_interface &>(*cpu);
	memory.set_address_map(AS_PROGRAM, address_map_delegate([] (address_map &map)
			{
				map(0x0000000, 0x00fffff).ram();
				map(0x3ff0000, 0x3ffffff).ram();
			}, "program"));
}

inline compact_rom_entry const no_roms[] = {
	{ nullptr, nullptr, 0, 0, 2 }
};

inline game_driver const driver_armtestsys{
	ARM_TEST_SYSTEM, "0", "2026", "VORN", &system_state::configure, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "armtestsys" };

// the machine, started; the processor is reset and ready to run
struct machine
{
	explicit machine(arm_cpu_device::coprocessor_type copro = arm_cpu_device::coprocessor_type::generic) :
		options(emu_options::general_options_only),
		config((system_state::s_copro = copro, driver_armtestsys), vorn_test::unthrottled(options)),
		running_owner(vorn_test::machine_builder(config)
				.log([this] (char const *text) { log.emplace_back(text); })
				.start()),
		running(*running_owner),
		cpu(*dynamic_cast<probe *>(config.root_device().subdevice("maincpu")))
	{
		reset();
	}

	void reset() { cpu.reset_with_children(); }

	address_space &program() { return cpu.space(AS_PROGRAM); }
	device_state_interface &state() { return cpu; }
	u32 peek(u32 address) { return program().read_32(address); }
	void poke(u32 address, u32 data) { program().write_32(address, data); }
	void load(u32 address, std::vector<u32> const &words)
	{
		for (std::size_t i = 0; i < words.size(); ++i)
			poke(u32(address + 4 * i), words[i]);
	}
	// R15 with the PC field at address and the status kept
	void jump(u32 address) { cpu.r(15) = (cpu.r(15) & arm_cpu_device::STATUS_MASK) | address; }
	// runs one instruction (a budget of 1 stops after the first)
	int step() { return cpu.run(1); }

	// the log comes first: the machine logs while it starts
	std::vector<std::string> log;
	emu_options options;
	machine_config config;
	std::unique_ptr<running_machine> running_owner;
	running_machine &running;
	probe &cpu;
};

} // namespace arm_test
