// A bare system around one ARM processor for the tests: 1 MiB of RAM at 0
// and 64 KiB at the top of the 26-bit space, the log captured, and the
// processor's registers and timeslice reachable directly.  Programs are
// tables of hand-assembled instruction words.
//
// Include from one source per program: it defines device types.
#pragma once

#include "cpu/arm/arm.h"

#include "memory/addrmap.h"
#include "memory/emumem.h"

#include "devices/cpu/cpu_test_system.h"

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

} // namespace arm_test

DEFINE_DEVICE_TYPE(ARM_PROBE, arm_test::probe, "armprobe", "ARM probe")

namespace arm_test {

// the processor with the coprocessor given, RAM at 0 and at the top
inline void configure(machine_config &config, device_t &owner, arm_cpu_device::coprocessor_type copro)
{
	device_t &cpu = cpu_test::add_cpu(config, owner, ARM_PROBE, 15'000'000);
	dynamic_cast<arm_cpu_device &>(cpu).select_coprocessor(copro);
	auto &memory = dynamic_cast<device_memory_interface &>(cpu);
	memory.set_address_map(AS_PROGRAM, address_map_delegate([] (address_map &map)
			{
				map(0x0000000, 0x00fffff).ram();
				map(0x3ff0000, 0x3ffffff).ram();
			}, "program"));
}

// the machine, started; the processor is reset and ready to run
struct machine : cpu_test::started_machine<probe, u32>
{
	explicit machine(arm_cpu_device::coprocessor_type copro = arm_cpu_device::coprocessor_type::generic) :
		cpu_test::started_machine<probe, u32>(
				[copro] (machine_config &config, device_t &owner) { configure(config, owner, copro); },
				cpu_test::debugging::off)
	{
	}

	// the program space is read and written in words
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
};

} // namespace arm_test
