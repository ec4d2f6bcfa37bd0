// What the bare test systems around one processor share: a probe that runs
// the processor's timeslice and drives its input lines, and the started
// machine with the log captured and the processor's program space at hand.
// Each processor's own test system adds its registers, memory map and
// driver.
#pragma once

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

// adds the processor "maincpu" of the type and clock to the system, with
// 64 KiB of RAM over its program space, then lets extra finish it
inline void add_cpu_over_ram(machine_config &config, device_t &owner, device_type_record const &type, u32 clock, std::function<void (device_t &)> const &extra)
{
	config.set_current_device(&owner);
	device_t *const cpu = config.add_device_by_type("maincpu", type, clock);
	auto &memory = dynamic_cast<device_memory_interface &>(*cpu);
	memory.set_address_map(AS_PROGRAM, address_map_delegate([] (address_map &map) { map(0x0000, 0xffff).ram(); }, "program"));
	if (extra)
		extra(*cpu);
}

// The machine of a test system whose processor is "maincpu", started, with
// the processor reset and ready to run.  Address is the type of the
// addresses peek, poke and load take.  With debugger the machine runs with
// the debugger's hooks enabled.
template <class Probe, typename Address>
struct started_machine
{
	started_machine(game_driver const &driver, bool debugger) :
		options(emu_options::general_options_only),
		config(driver, vorn_test::unthrottled(options)),
		running_owner(vorn_test::machine_builder(config)
				.log([this] (char const *text) { log.emplace_back(text); })
				.before_start([debugger] (running_machine &running)
				{
					if (debugger)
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
	machine_config config;
	std::unique_ptr<running_machine> running_owner;
	running_machine &running;
	Probe &cpu;
};

} // namespace cpu_test
