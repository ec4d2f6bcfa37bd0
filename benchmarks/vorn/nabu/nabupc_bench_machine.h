// A NABU PC as the benchmarks run it: the system chosen, its slots and then
// its media set by the benchmark, the ROM folder given, built, started
// unthrottled and reset with the ports safe to read.
#pragma once

#include "nabu/nabupc.h"

#include "input/ioport.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace nabupc_bench {

class machine
{
public:
	machine(std::string const &rompath, std::function<void (emu_options &)> const &slots, std::function<void (emu_options &)> const &media)
	{
		m_options.select_system(&driver_nabupc);
		if (slots)
			slots(m_options);
		m_options.reevaluate_slot_and_image_options();
		if (media)
			media(m_options);
		m_options.assign_value("rompath", rompath, OPTION_PRIORITY_CMDLINE);
		m_options.assign_value_int("throttle", 0, OPTION_PRIORITY_CMDLINE);
		m_config = std::make_unique<machine_config>(driver_nabupc, m_options);
		m_machine = std::make_unique<running_machine>(*m_config);
		m_machine->start_machine();
		m_machine->ioport().set_safe_to_read(true);
		m_machine->soft_reset(0);
	}

	// the machine goes before its configuration
	~machine()
	{
		m_machine.reset();
		m_config.reset();
	}

	// media that put a host stream (a loopback peer's path) on the null modem
	static std::function<void (emu_options &)> on_bitbanger(std::string const &path)
	{
		return [path] (emu_options &options) { options.image_option_by_name("bitbanger").assign_value(path); };
	}

	running_machine &operator*() { return *m_machine; }
	running_machine *operator->() { return m_machine.get(); }

private:
	emu_options m_options;
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
};

// Runs the machine up to the given time, then for the given span timed:
// the emulated and the host seconds of the span.  A work given runs after
// every timeslice of the span, inside the timing.
inline std::pair<double, double> run_timed(running_machine &machine, attotime const &from, attotime const &span, std::function<void ()> const &after_slice = nullptr)
{
	while (machine.time() < from)
		machine.scheduler().run_timeslice();
	auto const start = std::chrono::steady_clock::now();
	attotime const begin = machine.time();
	attotime const end = begin + span;
	while (machine.time() < end)
	{
		machine.scheduler().run_timeslice();
		if (after_slice)
			after_slice();
	}
	double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	return { (machine.time() - begin).as_double(), seconds };
}

} // namespace nabupc_bench
