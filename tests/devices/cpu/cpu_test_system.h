// The bare test system around one processor, and what the processors' test
// programs share: a probe that runs the processor's timeslice and drives its
// input lines, the system whose configuration each machine brings along, and
// the started machine with the log captured and the processor's program
// space at hand.  Each processor's test header adds its probes' registers
// and its memory map.
//
// Include from one source per program: it defines a device type.
#pragma once

#include "media/romentry.h"
#include "memory/addrmap.h"
#include "memory/emumem.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"

#include "emu/machine_builder.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cpu_test {

// the timeslice and input lines of any processor, whatever its probe
class runner
{
public:
	virtual ~runner() = default;
	// runs whole instructions for a budget of cycles; returns the cycles used
	virtual int run(int budget) = 0;
	virtual void line(int linenum, int state) = 0;
};

// a processor device whose timeslice and input lines the tests drive
template <class Base, class Runner = runner>
class timeslice_probe : public Base, public Runner
{
public:
	using Base::Base;

	int run(int budget) override
	{
		this->m_cycles_left = budget;
		this->run_cycles();
		return budget - this->m_cycles_left;
	}
	void line(int linenum, int state) override { this->apply_input_line(linenum, state); }
};

// the root of the test system: a driver without ROM search paths, whose
// devices each machine's own configuration adds
class system_state : public driver_device
{
public:
	system_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	std::vector<std::string> rom_search_paths() const override { return std::vector<std::string>(); }
};

} // namespace cpu_test

DEFINE_DEVICE_TYPE(CPU_TEST_SYSTEM, cpu_test::system_state, "cputestsys", "Processor test system")

namespace cpu_test {

inline system_state::system_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	driver_device(mconfig, CPU_TEST_SYSTEM, tag)
{
}

inline compact_rom_entry const no_roms[] = {
	{ nullptr, nullptr, 0, 0, 2 }
};

// the test system's record, with the ROM regions given
inline game_driver system_record(compact_rom_entry const *roms = no_roms)
{
	return game_driver{ CPU_TEST_SYSTEM, "0", "2026", "VORN", nullptr, nullptr, nullptr, roms, nullptr, nullptr, 0, "cputestsys" };
}

// adds the processor "maincpu" of the type and clock to the system and
// returns it
inline device_t &add_cpu(machine_config &config, device_t &owner, device_type_record const &type, u32 clock)
{
	config.set_current_device(&owner);
	return *config.add_device_by_type("maincpu", type, clock);
}

// adds the processor "maincpu" of the type and clock to the system, with
// 64 KiB of RAM over its program space, then lets extra finish it
inline void add_cpu_over_ram(machine_config &config, device_t &owner, device_type_record const &type, u32 clock, std::function<void (device_t &)> const &extra)
{
	device_t &cpu = add_cpu(config, owner, type, clock);
	auto &memory = dynamic_cast<device_memory_interface &>(cpu);
	memory.set_address_map(AS_PROGRAM, address_map_delegate([] (address_map &map) { map(0x0000, 0xffff).ram(); }, "program"));
	if (extra)
		extra(cpu);
}

// with_debugger: the machine runs with the debugger's hooks enabled
enum class debugging { off, with_debugger };

// The machine of the test system, its processor "maincpu" added by the
// configuration given, started, with the processor reset and ready to run.
// Address is the type of the addresses peek, poke and load take.
template <class Probe, typename Address>
struct started_machine
{
	started_machine(vorn_test::system_configuration configure, debugging debug, compact_rom_entry const *roms = no_roms) :
		options(emu_options::general_options_only),
		system(system_record(roms), vorn_test::unthrottled(options), std::move(configure)),
		config(system.config()),
		running_owner(system
				.log([this] (char const *text) { log.emplace_back(text); })
				.before_start([debug] (running_machine &running)
				{
					if (debug == debugging::with_debugger)
						running.set_debug_flags(running_machine::DEBUG_FLAG_ENABLED);
				})
				.start()),
		running(*running_owner),
		cpu(*dynamic_cast<Probe *>(config.root_device().subdevice("maincpu")))
	{
		reset();
	}

	void reset() { dynamic_cast<device_t &>(cpu).reset_with_children(); }

	address_space &space(int spacenum) { return dynamic_cast<device_memory_interface &>(dynamic_cast<device_t &>(cpu)).space(spacenum); }
	address_space &program() { return space(AS_PROGRAM); }
	device_state_interface &state() { return dynamic_cast<device_state_interface &>(dynamic_cast<device_t &>(cpu)); }
	u8 peek(Address address) { return program().read_8(address); }
	void poke(Address address, u8 data) { program().write_8(address, data); }
	void load(std::vector<u8> const &bytes, Address address)
	{
		for (std::size_t i = 0; i < bytes.size(); ++i)
			poke(Address(address + i), bytes[i]);
	}

	// the log comes first: the machine logs while it starts
	std::vector<std::string> log;
	emu_options options;
	vorn_test::machine_builder system;
	machine_config const &config;
	std::unique_ptr<running_machine> running_owner;
	running_machine &running;
	Probe &cpu;
};

} // namespace cpu_test
