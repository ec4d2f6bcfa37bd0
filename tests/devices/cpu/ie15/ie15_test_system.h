// A bare system around one IE15 processor for the tests and benchmarks:
// 4 KiB of RAM at 0 (the rest of the program space reads 0xFF), every I/O
// port a byte of a table the test fills with its reads and writes logged,
// the log captured, and the processor's registers and timeslice reachable
// directly.  Programs are tables of hand-assembled bytes.
//
// Include from one source per program: it defines device types.
#pragma once

#include "cpu/ie15/ie15.h"

#include "media/romentry.h"
#include "memory/addrmap.h"
#include "memory/emumem.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"

#include "emu/machine_builder.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ie15_test {

class probe : public ie15_cpu_device
{
public:
	using ie15_cpu_device::ie15_cpu_device;

	// runs instructions for a budget of cycles; returns the cycles used
	int run(int budget)
	{
		m_icount = budget;
		run_cycles();
		return budget - m_icount;
	}

	void set_a(u8 a) { m_A = a; }
	void set_cf(u8 cf) { m_CF = cf; }
	void set_reg(unsigned index, u16 value) { m_REGS[index] = value; }
	void set_pc(u32 pc) { m_PC = pc; }
	u32 raw_pc() const { return m_PC; }

	std::string flags_text()
	{
		std::string text;
		export_state_text(*state_find_entry(STATE_GENFLAGS), text);
		return text;
	}
};

class system_state : public driver_device
{
public:
	system_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	std::vector<std::string> rom_search_paths() const override { return std::vector<std::string>(); }

	static void configure(machine_config &config, device_t &owner);
};

} // namespace ie15_test

DEFINE_DEVICE_TYPE(IE15_TEST_SYSTEM, ie15_test::system_state, "ie15testsys", "IE15 test system")
DEFINE_DEVICE_TYPE(IE15_PROBE, ie15_test::probe, "ie15probe", "IE15 probe")

namespace ie15_test {

inline system_state::system_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	driver_device(mconfig, IE15_TEST_SYSTEM, tag)
{
}

inline void system_state::configure(machine_config &config, device_t &owner)
{
	config.set_current_device(&owner);
	device_t *const cpu = config.add_device_by_type("maincpu", IE15_PROBE, 3'080'000);
	auto &memory = dynamic_cast<device_memory_interface &>(*cpu);
	// 4 KiB of RAM; the rest of the 14-bit space reads 0xFF
	memory.set_address_map(AS_PROGRAM, address_map_delegate([] (address_map &map)
			{
				map.unmap_value_high();
				map(0x0000, 0x0fff).ram();
			}, "program"));
}

inline compact_rom_entry const no_roms[] = {
	{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END }
};

inline game_driver const driver_ie15testsys{
	IE15_TEST_SYSTEM, "0", "2026", "VORN", &system_state::configure, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "ie15testsys" };

// the machine, started; the processor reset, every port reading 0
struct machine
{
	machine() :
		options(emu_options::general_options_only),
		config(driver_ie15testsys, vorn_test::unthrottled(options)),
		running_owner(vorn_test::machine_builder(config)
				.log([this] (char const *text) { log += text; })
				.start()),
		running(*running_owner),
		cpu(*dynamic_cast<probe *>(config.root_device().subdevice("maincpu")))
	{
		ports.fill(0);
		address_space &io = cpu.space(AS_IO);
		io.install_read_handler(0x00, 0xff, emu::read_delegate_o<u8>([this] (offs_t port) { reads.push_back(u8(port)); return ports[port]; }, "port_r"));
		io.install_write_handler(0x00, 0xff, emu::write_delegate_o<u8>([this] (offs_t port, u8 data) { writes.emplace_back(u8(port), data); }, "port_w"));
		cpu.reset_with_children();
	}

	void load(offs_t address, std::vector<u8> const &bytes)
	{
		for (std::size_t i = 0; i < bytes.size(); ++i)
			cpu.space(AS_PROGRAM).write_8(offs_t(address + i), bytes[i]);
	}

	std::string log;
	std::array<u8, 256> ports;
	std::vector<u8> reads;
	std::vector<std::pair<u8, u8>> writes;
	emu_options options;
	machine_config config;
	std::unique_ptr<running_machine> running_owner;
	running_machine &running;
	probe &cpu;
};

} // namespace ie15_test
