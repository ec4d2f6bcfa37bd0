// A bare system around one Z80 device for the test programs: 64 KiB of RAM
// in the program space and an I/O space whose reads and writes go to
// functions the program sets.  The processor's timeslice is run directly.
//
// Include from one source per program: it defines device types.
#pragma once

#include "cpu/z80/z80.h"

#include "memory/addrmap.h"
#include "runtime/driver.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "media/romentry.h"

#include "emu/machine_builder.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace z80_test {

// a Z80 whose registers and timeslice the test programs reach directly
class probe_device : public z80_device
{
public:
	probe_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// runs whole instructions for a budget of T-states; returns the
	// T-states consumed
	int run(int budget)
	{
		m_icount = budget;
		run_cycles();
		return budget - m_icount;
	}

	// ends the run after the current instruction
	void stop() { m_icount = 0; }

	using z80_engine<z80_device>::m_pc;
	using z80_engine<z80_device>::m_sp;
	using z80_engine<z80_device>::m_af;
	using z80_engine<z80_device>::m_bc;
	using z80_engine<z80_device>::m_de;
	using z80_engine<z80_device>::m_hl;
	using z80_engine<z80_device>::m_ix;
	using z80_engine<z80_device>::m_iy;
	using z80_engine<z80_device>::m_wz;
	using z80_engine<z80_device>::m_af2;
	using z80_engine<z80_device>::m_bc2;
	using z80_engine<z80_device>::m_de2;
	using z80_engine<z80_device>::m_hl2;
	using z80_engine<z80_device>::m_i;
	using z80_engine<z80_device>::m_r;
	using z80_engine<z80_device>::m_r2;
	using z80_engine<z80_device>::m_im;
	using z80_engine<z80_device>::m_iff1;
	using z80_engine<z80_device>::m_iff2;
	using z80_engine<z80_device>::m_halt;
};

class system_state : public driver_device
{
public:
	system_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	std::vector<std::string> rom_search_paths() const override { return std::vector<std::string>(); }

	// the processor over 64 KiB of RAM, then what the test adds
	static void configure(machine_config &config, device_t &owner, vorn_test::system_configuration const &extra);
};

} // namespace z80_test

DEFINE_DEVICE_TYPE(Z80_TEST_SYSTEM, z80_test::system_state, "z80testsys", "Z80 test system")
DEFINE_DEVICE_TYPE(Z80_TEST_PROBE, z80_test::probe_device, "z80testcpu", "Z80 test processor")

namespace z80_test {

inline probe_device::probe_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	z80_device(mconfig, Z80_TEST_PROBE, tag, owner, clock)
{
}

inline system_state::system_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	driver_device(mconfig, Z80_TEST_SYSTEM, tag)
{
}

inline void system_state::configure(machine_config &config, device_t &owner, vorn_test::system_configuration const &extra)
{
	config.set_current_device(&owner);
	device_t *const cpu = config.add_device_by_type("maincpu", Z80_TEST_PROBE, 3'579'545);
	auto &memory = dynamic_cast<device_memory_interface &>(*cpu);
	memory.set_address_map(AS_PROGRAM, address_map_delegate([] (address_map &map) { map(0x0000, 0xffff).ram(); }, "program"));
	if (extra)
	{
		config.set_current_device(&owner);
		extra(config, owner);
	}
}

inline compact_rom_entry const no_roms[] = {
	{ nullptr, nullptr, 0, 0, 2 }
};

inline game_driver const driver_z80testsys{
	Z80_TEST_SYSTEM, "0", "2026", "VORN", nullptr, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "z80testsys" };

// what a test adds to the system and sees of its start: devices beside the
// processor (a peripheral on the I/O ports), a sink that takes every line the
// machine logs, and a hook that sees the started machine before it enters its
// running phase, while timers and saved items may still be added
struct setup
{
	setup &devices(vorn_test::system_configuration add) { extra_devices = std::move(add); return *this; }
	setup &log(std::function<void (char const *)> sink) { log_sink = std::move(sink); return *this; }
	setup &before_running(std::function<void (running_machine &)> hook) { before_running_hook = std::move(hook); return *this; }

	vorn_test::system_configuration extra_devices;
	std::function<void (char const *)> log_sink;
	std::function<void (running_machine &)> before_running_hook;
};

// the machine, started whole and running; the processor is reset and ready
// to run
struct machine
{
	explicit machine(setup given = {}) :
		options(emu_options::general_options_only),
		system(driver_z80testsys, vorn_test::unthrottled(options),
				[extra = std::move(given.extra_devices)] (machine_config &config, device_t &owner) { system_state::configure(config, owner, extra); }),
		config(system.config()),
		running_owner(vorn_test::machine_builder(config).log(std::move(given.log_sink)).start()),
		running(*running_owner),
		cpu(*config.root_device().subdevice<probe_device>("maincpu"))
	{
		cpu.space(AS_IO).install_readwrite_handler(0x0000, 0xffff,
				emu::read_delegate_o<u8>([this] (offs_t port) -> u8 { return port_reader ? port_reader(u16(port)) : 0xff; }, "port_r"),
				emu::write_delegate_o<u8>([this] (offs_t port, u8 data) { if (port_writer) port_writer(u16(port), data); }, "port_w"));
		if (given.before_running_hook)
			given.before_running_hook(running);
		running.enter_running_phase();
		cpu.device_t::reset_with_children();
	}

	address_space &program() { return cpu.space(AS_PROGRAM); }

	emu_options options;
	vorn_test::machine_builder system;
	machine_config const &config;
	std::unique_ptr<running_machine> running_owner;
	running_machine &running;
	probe_device &cpu;
	std::function<u8 (u16)> port_reader;
	std::function<void (u16, u8)> port_writer;
};

} // namespace z80_test
